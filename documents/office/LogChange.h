#pragma once
// What a change-log entry says changed: two words of bits. The first word
// means the same for every kind of change; the second word's bits depend on
// the kind the caller chose. Also the names of the archive files the log is
// written out to.

#include <string>

#include "framework/core/CString.h"

struct LogChange {
  unsigned long first = 0;
  unsigned long second = 0;
};

// Kind names and change descriptions.
constexpr short kLogKindNames = 2085;
constexpr short kLogChangeNames = 2086;

// Adds the bits to the second word when `second` is not 0, else to the first.
void MergeLogChange(LogChange* change, long second, unsigned long bits);
void ResetLogChange(LogChange* change);
[[nodiscard]] bool NoLogChange(const LogChange* change);
// Whether any of the bits is set in the chosen word.
[[nodiscard]] bool HasChange(const LogChange* change, long second, unsigned long bits);

// The entries of the change descriptions for the set bits, joined by commas
// without blanks: the first word's, then the second word's as the kind reads
// it. Kind 9 always names its one entry; kinds without a meaning for the
// second word add nothing for it.
[[nodiscard]] CString GetChangeDesc(long kind, const LogChange* change);
// Appends one entry of the change descriptions, after a comma when the text
// is not empty.
void AppendStrindex(std::string* text, short index);
// Appends the number with at least two digits, then `suffix` unless it is 0.
void AppendNumToName(std::string* name, long number, char suffix);

// "Log 07 20261214 09-05-03.zlg": the archive's number, then the date and
// time (local) of its newest entry, every number two digits at least.
[[nodiscard]] std::string LogArchiveFileName(long archiveNumber, long long newestTime);
// The number that forms the second blank-separated word of an archive
// file's name; -1 when there is none (such files sort last).
[[nodiscard]] long LogArchiveNumberOfName(const std::string& name);

/*
 * Collects change bits in two words, turns them into a comma-joined description drawn from a
 * string list, and builds and reads back archive file names. MergeLogChange gathers the bits over
 * time, and GetChangeDesc later looks each one up through the tables here, so the caller must give
 * it the same kind under which the second word was filled.
 */
#include "documents/office/LogChange.h"

#include <cstdlib>

#include "platform/resources/Resources.h"
#include "util/dates/DateTime.h"

namespace {

constexpr short kFirstWordEntries[] = {1, 2};  // bits 1 and 2
constexpr short kKindNineEntry = 3;

// Entries for the second word's bits 1, 2, 4 … of each kind; 0 ends a row.
struct KindBits {
  long kind;
  short entries[14];
};
constexpr KindBits kKindBits[] = {
    {1, {18, 19}},
    {2, {20, 21, 22, 23, 24, 25, 26, 27}},
    {3, {25, 30, 31}},
    {4, {25, 30, 31}},
    {5, {25, 30, 31}},
    {6, {28}},
    {7, {29}},
    {10, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {32, {32}},
};

// Bit i of the word selects entries[i]. The count ends a row that fills all 14 places, as kind 10
// does, since such a row has no closing 0.
void AppendBits(std::string* text, unsigned long bits, const short* entries, int count) {
  for (int i = 0; i < count && entries[i] != 0; ++i)
    if (bits & (1UL << i)) AppendStrindex(text, entries[i]);
}

}  // namespace

void MergeLogChange(LogChange* change, long second, unsigned long bits) {
  if (second) change->second |= bits;
  else change->first |= bits;
}

void ResetLogChange(LogChange* change) { *change = LogChange{}; }

bool NoLogChange(const LogChange* change) { return change->first == 0 && change->second == 0; }

bool HasChange(const LogChange* change, long second, unsigned long bits) {
  return ((second ? change->second : change->first) & bits) != 0;
}

void AppendStrindex(std::string* text, short index) {
  if (!text->empty()) *text += ',';
  *text += plat::IndString(kLogChangeNames, index);
}

void AppendNumToName(std::string* name, long number, char suffix) {
  // A negative number gets no padding, as a zero before its minus sign would spoil it.
  if (number >= 0 && number < 10) *name += '0';
  *name += std::to_string(number);
  if (suffix) *name += suffix;
}

// With kind 3, first word 2 and second word 5, the entries are 2, then 25 and 31 for bits 1 and 4.
CString GetChangeDesc(long kind, const LogChange* change) {
  std::string text;
  AppendBits(&text, change->first, kFirstWordEntries, 2);
  if (kind == 9) {
    AppendStrindex(&text, kKindNineEntry);
  } else {
    for (const KindBits& row : kKindBits)
      if (row.kind == kind) AppendBits(&text, change->second, row.entries, 14);
  }
  return CString(text.c_str());
}

std::string LogArchiveFileName(long archiveNumber, long long newestTime) {
  const LongDateRec d = MyLongSecondsToDate(newestTime);
  std::string name = "Log ";
  // The suffixes are the separators: year, month and day run together because the first two get
  // none.
  AppendNumToName(&name, archiveNumber, ' ');
  AppendNumToName(&name, d.year, 0);
  AppendNumToName(&name, d.month, 0);
  AppendNumToName(&name, d.day, ' ');
  AppendNumToName(&name, d.hour, '-');
  AppendNumToName(&name, d.minute, '-');
  AppendNumToName(&name, d.second, 0);
  return name + ".zlg";
}

long LogArchiveNumberOfName(const std::string& name) {
  const auto blank = name.find(' ');
  if (blank == std::string::npos) return -1;
  const char* start = name.c_str() + blank + 1;
  char* end = nullptr;
  // Base 10 is given outright so that a leading zero, as in "08", is not read as octal.
  const long number = std::strtol(start, &end, 10);
  // The number must fill the whole word: "Log 07 2026" gives 7, "Log 7x" gives -1.
  if (end == start || (*end != ' ' && *end != '.' && *end != 0)) return -1;
  return number;
}

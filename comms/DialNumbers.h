#pragma once
// A telephone number as a user wrote it ("Office +44 20 7946 0018") and
// what of it is dialled.

#include <string>
#include <string_view>

// Characters that are dialled: digits, "#", "*" and "," (a pause).
bool ValidPhoneDigit(char c);
// Characters a user may also write in a number: a space, "+" and "-".
bool ValidUserPhoneDigit(char c);

struct SplitNumber {
  std::string label;   // the line up to a "+" just before the number
  std::string number;  // dialled characters, with spaces once it began
  std::string prefix;  // the outside-line prefix, then the international one
  bool international = false;
};

// Splits a line of a customer's phone field.
SplitNumber SplitNumberLine(std::string_view line, std::string_view outsidePrefix,
                            std::string_view internationalPrefix);

// "ATDT" ("ATDP" with pulse dialling) and the dialled characters of
// `number`; empty when it has none. Nothing but dialled characters reaches
// the modem, whatever the line held.
std::string GetModemNumberString(std::string_view number, bool pulse);

// A call's length as the dial window's timer shows it: minutes and
// seconds of two digits each, with the hours in front when there are any
// ("05:07", "1:02:03").
std::string CallTimerText(long seconds);
// The length a memo of the call records: with `wholeMinutes` (the
// office's switch for charging by the minute) rounded up to a minute.
long MemoDurationSeconds(long seconds, bool wholeMinutes);

/*
 * Stateless helpers for a phone call: one takes a written line apart, one filters a number down to
 * a modem command, and two turn a call's seconds into timer text and a memo length. Since nothing
 * is kept between calls, they can be used in any order.
 */
#include "comms/DialNumbers.h"

#include <cstdio>

bool ValidPhoneDigit(char c) { return (c >= '0' && c <= '9') || c == '#' || c == '*' || c == ','; }

bool ValidUserPhoneDigit(char c) { return ValidPhoneDigit(c) || c == ' ' || c == '+' || c == '-'; }

SplitNumber SplitNumberLine(std::string_view line, std::string_view outsidePrefix,
                            std::string_view internationalPrefix) {
  SplitNumber split;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (ValidPhoneDigit(c) || (c == ' ' && !split.number.empty())) {
      // Runs only for the first dialled character: in "Office +44" the 4 at index 8 follows the
      // "+", so the label becomes "Office " with its trailing space. A digit earlier in the line
      // starts the number and leaves the label empty.
      if (split.number.empty() && i > 0 && line[i - 1] == '+') split.label = std::string(line.substr(0, i - 1));
      split.number += c;
    } else if (c == '+') {
      split.international = true;
    }
  }
  split.prefix = std::string(outsidePrefix);
  if (split.international) split.prefix += internationalPrefix;
  return split;
}

std::string GetModemNumberString(std::string_view number, bool pulse) {
  std::string dialled;
  for (char c : number)
    if (ValidPhoneDigit(c)) dialled += c;
  if (dialled.empty()) return {};
  return (pulse ? "ATDP" : "ATDT") + dialled;
}

std::string CallTimerText(long seconds) {
  if (seconds < 0) seconds = 0;
  const long hours = seconds / 3600;
  char text[32];
  if (hours > 0)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", hours, seconds / 60 % 60, seconds % 60);
  else
    std::snprintf(text, sizeof text, "%02ld:%02ld", seconds / 60, seconds % 60);
  return text;
}

long MemoDurationSeconds(long seconds, bool wholeMinutes) {
  if (!wholeMinutes || seconds % 60 == 0) return seconds;
  // 61 seconds gives (1 + 1) * 60 = 120.
  return (seconds / 60 + 1) * 60;
}

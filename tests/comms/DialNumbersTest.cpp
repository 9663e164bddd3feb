// Numbers as users write them, split for the dial window and turned into
// the modem's dial command.

#include "comms/DialNumbers.h"

#include <string>

#include <gtest/gtest.h>

namespace dial_numbers_test {

// SplitNumberLine cuts a written line into label, number and dial prefix, and GetModemNumberString
// turns prefix and number into one command, dropping what the modem should not get. The number
// keeps its spaces for display, and they go only in the second step. The last test covers the call
// timer and the charged length of a memo.
TEST(DialNumbers, ALineSplitsIntoLabelNumberAndPrefix) {
  struct Case {
    const char* line;
    const char* label;
    const char* number;
    const char* prefix;
    bool pulse;
    const char* command;  // with the dial suffix ";"
  };
  // A plus adds the international "00" to the outside-line "9,", giving "9,00", and the text
  // before it becomes the label. Without a plus the label stays empty.
  const Case cases[] = {
      {"Office +44 20 7946 0018", "Office ", "44 20 7946 0018", "9,00", false, "ATDT9,00442079460018;"},
      {"555-0101", "", "5550101", "9,", false, "ATDT9,5550101;"},
      {"Home 555 0101", "", "555 0101", "9,", false, "ATDT9,5550101;"},
      {"Home 555 0101", "", "555 0101", "9,", true, "ATDP9,5550101;"},
      {"+1 (212) 555-0199 ext. 12", "", "1 212 5550199  12", "9,00", false, "ATDT9,00121255501991" "2;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const SplitNumber split = SplitNumberLine(c.line, "9,", "00");
    EXPECT_EQ(split.label, c.label);
    EXPECT_EQ(split.number, c.number);
    EXPECT_EQ(split.prefix, c.prefix);
    EXPECT_EQ(GetModemNumberString(split.prefix + split.number, c.pulse) + ";", c.command);
  }
}

TEST(DialNumbers, OnlyDialledCharactersReachTheModem) {
  EXPECT_EQ(GetModemNumberString("", false), "");
  EXPECT_EQ(GetModemNumberString("J SMITH\rATH", false), "") << "no digit: nothing to dial";
  // The semicolon, the letters and the carriage return are dropped and the rest keeps its order,
  // so "ATZ" cannot start a second command.
  EXPECT_EQ(GetModemNumberString("12;ATZ\r*#,", false), "ATDT12*#,");
  for (char c : std::string("0123456789#*,")) EXPECT_TRUE(ValidPhoneDigit(c)) << c;
  for (char c : std::string(" +-;A\r")) EXPECT_FALSE(ValidPhoneDigit(c)) << c;
  for (char c : std::string(" +-0#")) EXPECT_TRUE(ValidUserPhoneDigit(c)) << c;
  EXPECT_FALSE(ValidUserPhoneDigit('('));
}

}  // namespace dial_numbers_test

namespace dial_timer_test {

TEST(DialNumbers, TheTimerAndTheMemosLengthFollowTheCall) {
  struct Case {
    long seconds;
    const char* timer;
    long memo;  // charged by the minute
  };
  // The memo rounds up to whole minutes: 65 seconds become 120 and 3723 become 63 minutes, 3780,
  // while 60 and 0 stay as they are. The timer shows hours only once there is one.
  const Case cases[] = {{65, "01:05", 120}, {307, "05:07", 360}, {3723, "1:02:03", 3780}, {60, "01:00", 60}, {0, "00:00", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(CallTimerText(c.seconds), c.timer);
    EXPECT_EQ(MemoDurationSeconds(c.seconds, true), c.memo);
    EXPECT_EQ(MemoDurationSeconds(c.seconds, false), c.seconds);
  }
}

}  // namespace dial_timer_test

// Find tests: the modes and their negations over texts, numbers, dates and
// yes/no values, and the plain three-way comparisons.

#include "util/find/MatchTests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/app/CIdleAlert.h"
#include "framework/app/ClassIdsApp.h"
#include "framework/core/CException.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "util/dates/DateTime.h"
#include "util/services/StandardDialogService.h"
#include "util/text/NumberSettings.h"

namespace match_tests_test {

// Calls the find comparisons directly, mostly from tables that pair a criterion, a value and a
// mode with the expected answer. The fixture puts a fixed clock, default number settings, two word
// lists and a recording dialog service in place before each test, and the comparisons reach these
// through global settings, not arguments. A criterion that can't be read surfaces as a CException,
// which CancelCode turns into a number. Its message is then looked for in the recorded dialogs for
// numbers, or in the queue of the application object for dates.
class RecordingDialogs : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr) override { ++alerts; }
  void AlertDialogString(short listId, short index) override { shown.push_back({listId, index}); }
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return false; }
  int alerts = 0;
  std::vector<std::pair<short, short>> shown;
};

class QueueingApp : public CApplication {
 public:
  // Takes ownership of the chore, so it is still there to examine after the comparison has thrown.
  void AssignIdleChore(CChore* chore) override { queued.emplace_back(chore); }
  std::vector<std::unique_ptr<CChore>> queued;
};

class MatchTests : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStandardDialogService(&dialogs);
    // Set again before each test, so the comma format that the number test switches to does not
    // carry over to the next test of this fixture.
    SetNumberSettings({});
    // Noon on 15 March 2024 is "now".
    SetDateTimeSource([] { return LongDateToSeconds(2024, 3, 15, 12, 0, 0); });
    nlohmann::json words = nlohmann::json::array();
    // The loop counts from 1, as the string list does. The empty fillers only keep the four words
    // at positions 59, 60, 72 and 73.
    for (int i = 1; i <= 73; ++i) {
      words.push_back(i == 59 ? "Yes" : i == 60 ? "No" : i == 72 ? "True" : i == 73 ? "False" : "");
    }
    plat::AddResource({FourCC("STR#"), kBooleanWordsList, "", words});
    plat::AddResource({FourCC("STR#"), kFindMessagesList, "",
                       {"", "", "", "", "", "", "The number cannot be read.", "The date cannot be read."}});
  }
  // The dialogs object dies with the fixture, so the global pointer to it has to be cleared here.
  void TearDown() override {
    SetStandardDialogService(nullptr);
    SetDateTimeSource({});
    plat::RemoveResource(FourCC("STR#"), kBooleanWordsList);
    plat::RemoveResource(FourCC("STR#"), kFindMessagesList);
  }
  // Gives 0 when nothing is thrown. Exceptions of other types pass through and fail the test.
  static short CancelCode(const std::function<void()>& f) {
    try {
      f();
    } catch (const CException& e) {
      return short(e.Code());
    }
    return 0;
  }

  RecordingDialogs dialogs;
};

TEST_F(MatchTests, TextModesAndTheirNegations) {
  struct Case {
    const char* criterion;
    const char* value;
    short mode;
    bool match;
  };
  // Modes 6 to 10 negate 1 to 5, but not for empty text throughout. "smith" is contained in
  // "Smithson" (mode 1), so mode 6 fails. Yet "x" against an empty value fails in both, and an
  // empty criterion against "apple" fails even in mode 7. Mode 3 accepts a shared beginning either
  // way round, so "smith" matches "Smi". Modes 4 and 5 ask whether the value sorts at or before,
  // or at or after, the criterion: "apple" is at or before "m".
  const Case cases[] = {
      {"smith", "Smithson", 1, true},   {"smith", "Smithson", 2, false}, {"smith", "Smithson", 3, true},
      {"smith", "Smi", 3, true},        {"smith", "Smithson", 6, false}, {"smith", "Smithson", 8, false},
      {"smith", "SMITH", 2, true},      {"smith", "Smyth", 3, false},    {"ith", "Smithson", 1, true},
      {"m", "apple", 4, true},          {"m", "apple", 5, false},        {"m", "apple", 9, false},
      {"m", "apple", 10, true},         {"app", "apple", 5, true},       {"apple", "app", 4, true},
      {"", "apple", 1, false},          {"", "apple", 6, false},         {"", "apple", 7, false},
      {"x", "", 1, false},              {"x", "", 6, false},             {"x", "", 3, false},
      {"", "", 2, true},                {"", "", 7, false},              {"x", "", 2, false},
      {"x", "", 7, true},               {"a", "apple", 11, true},        {"a", "apple", 0, false},
      // Accented letters sort with their base letter, not after z.
      {"f", "\xC3\xA9t\xC3\xA9", 4, true},  {"e", "\xC3\xA9t\xC3\xA9", 5, true},
      {"\xC3\xA9T\xC3\xA9", "\xC3\xA9t\xC3\xA9", 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareStringMatch(c.criterion, c.value, c.mode), c.match)
        << '"' << c.criterion << "\" against \"" << c.value << "\" in mode " << c.mode;
  }
}

TEST_F(MatchTests, NumberModesReadTheCriterionInTheLocalesFormat) {
  struct Case {
    const char* criterion;
    double value;
    short mode;
    bool match;
  };
  // Mode 4 reads "10" as a number, and 9.5 is not above it. As text "9.5" would sort after "10".
  // Modes 1 and 3 work on the written number instead: ".5" occurs in "9.5" and "9." begins it. An
  // empty criterion matches in neither mode 2 nor its negation 7.
  const Case cases[] = {
      {"10", 9.5, 4, true},  {"10", 9.5, 5, false}, {"10", 9.5, 9, false}, {"9.5", 9.5, 2, true},
      {"9,5", 9.5, 1, false}, {"9.", 9.5, 3, true},  {".5", 9.5, 1, true},   {"", 9.5, 7, false},
      {"", 9.5, 2, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareNumberMatch(c.criterion, c.value, c.mode), c.match)
        << c.criterion << " against " << c.value << " in mode " << c.mode;
  }
  // With the separators exchanged, "1.000" has to read as one thousand and not as 1.
  SetNumberSettings({.decimalSeparator = ",", .thousandsSeparator = "."});
  EXPECT_TRUE(CompareNumberMatch("9,5", 9.5, 2));
  EXPECT_TRUE(CompareNumberMatch("1.000", 1000, 2));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MatchTests, UnreadableNumberIsShownOnceAndEndsTheFindAsACancel) {
  EXPECT_EQ(CancelCode([] { CompareNumberMatch("ten", 9.5, 2); }), 1);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0], (std::pair<short, short>{kFindMessagesList, kBadNumberCriterion}));
  // The text modes never read the criterion as a number.
  EXPECT_FALSE(CompareNumberMatch("ten", 9.5, 1));
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(MatchTests, DateCriteriaStandForMidnightAndTheWordsForDays) {
  // Only this test needs the day words, so it adds the list itself and removes it at the end.
  plat::AddResource({FourCC("STR#"), 2340, "",
                     {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "today",
                      "yesterday", "tomorrow"}});
  const LongDateTime noonToday = LongDateToSeconds(2024, 3, 15, 12, 0, 0);
  const LongDateTime midnightToday = LongDateToSeconds(2024, 3, 15);
  struct Case {
    const char* criterion;
    LongDateTime value;
    short mode;
    short kind;
    bool match;
  };
  // "today" stands for 0:00 on 15 March, so a value at noon is not equal to it (mode 2) but lies
  // at or after it (mode 5). "tomorrow" is 0:00 on the 16th, and noon today comes before that. For
  // times of day the value is seconds since midnight: 12 * 3600 = 43200 is below 1 pm, which is
  // 46800.
  const Case cases[] = {
      {"today", noonToday, 2, 1, false},
      {"today", noonToday, 5, 1, true},
      {"today", midnightToday, 2, 1, true},
      {"tomorrow", noonToday, 4, 1, true},
      {"yesterday", noonToday, 5, 1, true},
      {"3/15/2024", midnightToday, 2, 1, true},
      {"3/15/2024", midnightToday, 7, 1, false},
      {"3/16/2024", noonToday, 4, 1, true},
      {"1 pm", 12 * 3600, 4, kMatchTimeOfDay, true},
      {"12:00", 12 * 3600, 2, kMatchTimeOfDay, true},
      {"March", noonToday, 1, 1, true},
      {"", noonToday, 7, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareDateMatch(c.criterion, c.value, c.mode, c.kind), c.match)
        << c.criterion << " in mode " << c.mode;
  }
  plat::RemoveResource(FourCC("STR#"), 2340);
}

TEST_F(MatchTests, UnreadableDateQueuesAnIdleAlertAndFailsWithACancel) {
  // The application is not passed to the comparison. Constructing it is enough for the alert to
  // arrive in its queue.
  QueueingApp app;
  EXPECT_EQ(CancelCode([] { CompareDateMatch("someday", 0, 2, 1); }), 1);
  ASSERT_EQ(app.queued.size(), 1u);
  // The queue holds plain chores, so the alert is asked for by class id and checked for null
  // before its text is read.
  auto* alert = static_cast<CIdleAlert*>(app.queued[0]->GetBasedOn(kClassCIdleAlert));
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->GetText(), "The date cannot be read.");
  EXPECT_TRUE(dialogs.shown.empty()) << "nothing is shown from where the find runs";
}

TEST_F(MatchTests, YesAndNoMatchEitherPairOfWords) {
  struct Case {
    const char* criterion;
    bool value;
    short mode;
    bool match;
  };
  // A true value answers to "Yes" and to "True", so both "y" and "t" begin one of its words. For a
  // false value "yes" equals neither word, which makes mode 7 match.
  const Case cases[] = {
      {"yes", true, 2, true},  {"True", true, 2, true},  {"no", true, 2, false}, {"false", false, 2, true},
      {"y", true, 3, true},    {"t", true, 3, true},     {"n", true, 3, false},  {"yes", false, 7, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareBooleanMatch(c.criterion, c.value, c.mode), c.match)
        << c.criterion << " against " << c.value << " in mode " << c.mode;
  }
}

TEST_F(MatchTests, ThreeWayComparisons) {
  EXPECT_EQ(CompareLongs(2, 1), 1);
  EXPECT_EQ(CompareLongs(-5, 3), -1);
  EXPECT_EQ(CompareLongs(4, 4), 0);
  EXPECT_EQ(CompareDoubles(9.5, 10), -1);
  EXPECT_EQ(CompareDoubles(10, 9.5), 1);
  const LongDateTime earlier = LongDateToSeconds(2024, 1, 1);
  const LongDateTime later = LongDateToSeconds(2024, 6, 1);
  // Dates answer the other way round from numbers: the later one counts as first, so an earlier
  // first argument gives 1.
  EXPECT_EQ(CompareDates(earlier, later), 1);
  EXPECT_EQ(CompareDates(later, earlier), -1);
  EXPECT_EQ(CompareDates(later, later), 0);

  struct Case {
    const char* a;
    const char* b;
    bool ignoreCase;
    short result;
  };
  // The accent counts at the first character. By base letters alone "émile" would come before
  // "Eve", since m precedes v, but é sorts after e and the result is 1. A text that begins a
  // longer one comes first, and a space sorts before a letter.
  const Case cases[] = {
      {"", "a", true, -1},          {"a", "", true, 1},           {"", "", true, 0},
      {"Smi", "Smith", true, -1},   {"smith", "SMITH", true, 0},  {"smith", "SMITH", false, -1},
      {"\xC3\xA9mile", "Frank", true, -1}, {"\xC3\xA9mile", "Eve", true, 1},  {"zoe", "\xC3\xA9mile", true, 1},
      {"a b", "ab", true, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareCStrings(c.a, c.b, c.ignoreCase), c.result) << c.a << " against " << c.b;
  }
}

}  // namespace match_tests_test

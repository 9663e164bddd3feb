/*
 * Runs the spelling helper against a real dictionary. Text goes in as a handle, the check is
 * stepped until no error is left, and the ranges it recorded are read back, shifted by a
 * replacement or offered in a pop-up menu worked by a scripted mouse. Offsets count characters,
 * not bytes. The dictionary path and the ignored words outlive any one helper, so a test that
 * changes the path has to put it back before another helper is made.
 */
#include "ui/text/CSpellingHelper_Mac.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "platform/draw/GrafPort.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "platform/spelling/Spelling.h"
#include "tests/ui/controls/PopupFixture.h"

namespace uitest {
namespace c_spelling_helper_test {

// A text handle as the panes hand it over: the bytes alone.
struct TextHandle {
  // Copies the bytes into a new handle with no length byte or terminator, so the handle's size
  // alone says where the text ends.
  explicit TextHandle(const std::string& text) {
    plat::PtrToHand(text.data(), &h, plat::Size(text.size()));
  }
  // The struct owns the handle, so it has to stay in scope for as long as a test passes h to the
  // helper.
  ~TextHandle() { plat::DisposeHandle(h); }
  Handle h = nullptr;
};

// A half-open range: end is one past the last character, so "brwn" at 10 is {10, 14}.
struct Found {
  long start, end;
  friend bool operator==(const Found&, const Found&) = default;
};

// Carries on from wherever the check stands, so errors already fetched from this helper are not in
// the result.
std::vector<Found> CheckAll(CSpellingHelper& helper) {
  std::vector<Found> found;
  long start = -1, end = -1;
  while (helper.GetNextError(&start, &end)) found.push_back({start, end});
  return found;
}

TEST(CSpellingHelper, CheckingFindsEachMisspeltWordOnceInCharacterOffsets) {
  // Stops the test here, since without a dictionary the helper's constructor throws.
  ASSERT_TRUE(HasSpellChecker()) << "the en_US dictionary of hunspell-en-us is installed";
  struct Case {
    const char* text;
    std::vector<Found> errors;
  };
  // The accented rows tell characters from bytes: "résumé" is six characters in eight bytes, so
  // "wrold" after it starts at 7, not 9. The carriage return counts as one character too.
  const Case cases[] = {
      {"", {}},
      {"Nothing wrong here, is there?", {}},
      {"The quick brwn fox jumpd over résumé.", {{10, 14}, {19, 24}, {30, 36}}},
      {"résumé wrold\rnext lne", {{0, 6}, {7, 12}, {18, 21}}},
      {"Call 555-1234 now, don't wait", {}},
      {"\xFF\xFE wrold", {{3, 8}}},  // each byte that is no character counts as one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CSpellingHelper_Mac helper;
    EXPECT_FALSE(helper.CanLearn());
    TextHandle text(c.text);
    helper.SetTextCopy(text.h);
    EXPECT_EQ(CheckAll(helper), c.errors);
    EXPECT_TRUE(helper.FinishedChecking());
    long start = 0, end = 0;
    EXPECT_FALSE(helper.GetNextError(&start, &end)) << "a finished check stays finished";
    EXPECT_EQ(helper.GetErrorRangeCount(), long(c.errors.size()));
    // Error ranges are numbered from 1, the expected vector from 0.
    for (long i = 1; i <= helper.GetErrorRangeCount(); ++i) {
      helper.GetErrorRange(i, &start, &end);
      // The extra parentheses keep the comma inside the braces from splitting the macro's
      // arguments.
      EXPECT_EQ((Found{start, end}), c.errors[std::size_t(i - 1)]);
    }
  }
}

TEST(CSpellingHelper, ErrorRangesHoldBothEndsAndMoveWithReplacedText) {
  CSpellingHelper_Mac helper;
  TextHandle text("The quick brwn fox jumpd over résumé.");
  helper.SetTextCopy(text.h);
  EXPECT_TRUE(helper.MatchesText(text.h));
  long start = 0, end = 0;
  // Three calls find the three errors, so each range looked up below has been recorded.
  ASSERT_TRUE(helper.GetNextError(&start, &end));
  ASSERT_TRUE(helper.GetNextError(&start, &end));
  ASSERT_TRUE(helper.GetNextError(&start, &end));

  struct Case {
    long offset;
    bool inside;
    Found range;
  };
  // A range answers for its end as well as its start: 14, just past "brwn", is inside, while 15 is
  // not.
  const Case cases[] = {
      {9, false, {}}, {10, true, {10, 14}}, {14, true, {10, 14}}, {15, false, {}},
      {19, true, {19, 24}}, {24, true, {19, 24}}, {36, true, {30, 36}}, {37, false, {}},
  };
  for (const Case& c : cases) {
    // Cleared on each pass so that a range left by the previous case cannot pass for an answer.
    start = end = -1;
    EXPECT_EQ(helper.CharIsInErrorRange(c.offset, &start, &end), c.inside) << c.offset;
    if (c.inside) {
      EXPECT_EQ((Found{start, end}), c.range) << c.offset;
    }
  }

  // Five characters become seven (nine bytes): the later range moves by two.
  helper.ReplaceText(19, 24, "jümpeds");
  EXPECT_EQ(helper.TextCopy(), "The quick brwn fox jümpeds over résumé.");
  EXPECT_FALSE(helper.MatchesText(text.h));
  TextHandle changed("The quick brwn fox jümpeds over résumé.");
  EXPECT_TRUE(helper.MatchesText(changed.h));
  std::vector<Found> ranges;
  for (long i = 1; i <= helper.GetErrorRangeCount(); ++i) {
    helper.GetErrorRange(i, &start, &end);
    ranges.push_back({start, end});
  }
  // The replaced range keeps its old end, 24, though the new word runs to 26. Only the range after
  // it shifts, from 30 and 36 to 32 and 38.
  EXPECT_EQ(ranges, (std::vector<Found>{{10, 14}, {19, 24}, {32, 38}}));

  // Checking again from the start reads the copy as it now stands.
  helper.RestartCheck();
  ASSERT_TRUE(helper.GetNextError(&start, &end));
  EXPECT_EQ((Found{start, end}), (Found{10, 14}));
  ASSERT_TRUE(helper.GetNextError(&start, &end));
  // The new check measures the word afresh, which gives the end of 26 that the replacement had not
  // recorded.
  EXPECT_EQ((Found{start, end}), (Found{19, 26}));

  helper.SetTextCopy(nullptr);
  EXPECT_TRUE(helper.FinishedChecking());
  EXPECT_EQ(helper.GetErrorRangeCount(), 0);
  EXPECT_FALSE(helper.MatchesText(text.h));
}

TEST(CSpellingHelper, WithoutADictionaryThereIsNoCheckerAndConstructionFails) {
  plat::SetSpellingDictionary("/nonexistent/dictionary/en_US");
  EXPECT_FALSE(HasSpellChecker());
  try {
    CSpellingHelper_Mac helper;
    ADD_FAILURE() << "made without a checker";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kErrNoSpellChecker);
  }
  // The path is shared by the whole process, and later tests need a working checker.
  plat::SetSpellingDictionary("/usr/share/hunspell/en_US");
  EXPECT_TRUE(HasSpellChecker());
}

class SpellingMenuTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // The menu and its no-guesses line are the program's own resources.
    ASSERT_EQ(plat::LoadResourceFolder(std::filesystem::path(VQ_SOURCE_DIR) / "resources"), plat::noErr);
  }
  // Where the helper's menu shows its items: Ignore, the separator, then
  // the lines after them, in the menu's font.
  Rect ItemRect(Point click, const std::vector<std::string>& lines, short item) {
    // The port and font are set before the mirror menu is measured, because item sizes depend on
    // them.
    w->Prepare();
    plat::TextFont(3);
    GUITextSize(9);
    plat::MenuRef mirror = plat::NewMenu(999, "mirror");
    plat::AppendMenuItemText(mirror, "Ignore");
    plat::AppendMenu(mirror, "-");
    // Adds each line as plain text, so characters that AppendMenu would read as item codes stay
    // part of the word.
    for (const std::string& line : lines) plat::AppendMenuItemText(mirror, line);
    // Puts item 1 twelve pixels below the click: for a click at v 200, h 300 the top is 212 and
    // the left 300.
    const Rect frame = plat::PopUpMenuFrame(mirror, short(click.v + 12), click.h, 1);
    const Rect r = plat::MenuItemRect(mirror, item, frame);
    plat::DisposeMenu(mirror);
    return r;
  }
};

TEST_F(SpellingMenuTest, TheReplacementMenuOffersIgnoreAndTheGuessesAndIsAlwaysDeleted) {
  const Point click{200, 300};
  struct Case {
    const char* what;
    const char* text;
    short item;  // 0: released outside the menu
    short result;
    const char* chosen;
  };
  // Asked of the checker rather than written out, so the rows hold whichever guesses the
  // dictionary gives. The vector must outlive the cases, which point into its strings.
  const std::vector<std::string> wroldGuesses = plat::WordGuesses("wrold");
  ASSERT_GE(wroldGuesses.size(), 2u);
  // Item 1 is Ignore and item 2 the separator, so the first guess is item 3.
  const Case cases[] = {
      {"the first guess", "I sea a wrold.", 3, kSpellChoseGuess, wroldGuesses[0].c_str()},
      {"the second guess", "I sea a wrold.", 4, kSpellChoseGuess, wroldGuesses[1].c_str()},
      {"nothing", "I sea a wrold.", 0, kSpellChoseNothing, ""},
      {"the disabled no-guesses line", "I sea a xkcdqwv.", 3, kSpellChoseNothing, ""},
      {"ignore", "I sea a blorftq.", 1, kSpellChoseIgnore, "blorftq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSpellingHelper_Mac helper;
    TextHandle text(c.text);
    helper.SetTextCopy(text.h);
    long start = 0, end = 0;
    ASSERT_TRUE(helper.GetNextError(&start, &end));
    // Character offsets serve as byte offsets here only because these texts are plain ASCII:
    // "wrold" is characters 8 to 13.
    const std::string word = helper.TextCopy().substr(std::size_t(start), std::size_t(end - start));
    std::vector<std::string> lines = plat::WordGuesses(word);
    // The mirror needs the same line as the real menu, or its frame and item places would differ.
    if (lines.empty()) lines = {"No Guesses Found"};
    const Point release = c.item ? Center(ItemRect(click, lines, c.item)) : Point{590, 20};
    // The mouse starts at v 214, h 304, just inside the menu's first item, and ends where the
    // button is released.
    plat::ScriptMouse(Through({Point{short(click.v + 14), short(click.h + 4)}, release}));
    CString chosen = "untouched";
    EXPECT_EQ(helper.ChooseErrorReplacement(click, start, end, chosen), c.result);
    // No samples left means the menu followed the mouse to the end of its path.
    EXPECT_EQ(plat::ScriptedMouseSamplesLeft(), 0u);
    if (c.result != kSpellChoseNothing) {
      EXPECT_EQ(std::string(chosen), c.chosen);
    }
    EXPECT_EQ(gBartender->FindMacMenu(kSpellingMenu), nullptr) << "the menu is deleted";
  }
  // The ignored word is no longer misspelt, in any text.
  CSpellingHelper_Mac helper;
  TextHandle text("blorftq and blorftq");
  helper.SetTextCopy(text.h);
  EXPECT_TRUE(CheckAll(helper).empty());
}

}  // namespace c_spelling_helper_test
}  // namespace uitest

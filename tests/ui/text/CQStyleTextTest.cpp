// The spell-checked styled pane as a user meets it: words marked in dark
// red once the user pauses, marks gone at the next change, a click on a
// marked word offering guesses, the format menus' changes undone and
// redone, and the stored styled text it exports and imports.

#include "ui/text/CQStyleText.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/CSwitchboard.h"
#include "platform/draw/GrafPort.h"
#include "platform/spelling/Spelling.h"
#include "store/stream/CDBStream.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/menus/FormatMenus.h"
#include "ui/text/CDBStyledText.h"
#include "ui/text/CQTextStyleTask.h"
#include "ui/text/CSpellingHelper.h"

namespace edittest {
namespace cq_style_text_test {

// Corners run top, left, bottom, right, so the window is 300 pixels high and 460 wide. RedPixels
// photographs this same rectangle and subtracts its corner to turn global points into picture
// pixels.
constexpr Rect kContent{100, 100, 400, 560};
constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kMarkRed{0xC000, 0, 0};
constexpr RGBColor kBlue{0, 0, 0xFFFF};

// The explicit length keeps zero bytes in the result, so comparing two of these strings compares
// the whole stored record byte for byte.
std::string Stored(CDBStyledText& styled) {
  CDBStream stream(kStreamVersion);
  styled.StoreDB(&stream);
  return std::string(*stream.GetDBHandle(), std::size_t(stream.GetStoredLength()));
}

// A checker that finds the words it is given and lets four ticks of the
// test clock pass for each, as a slow dictionary would.
class SlowSpelling : public CSpellingHelper {
 public:
  // The words must be in ascending order, since GetNextError takes the first one that starts at or
  // after checkPosition.
  explicit SlowSpelling(std::vector<SpellRange> words) : words(std::move(words)) {}
  bool GetNextError(long* start, long* end) override {
    // A negative position means the text has been checked to its end, and every further call
    // answers false until the position is set again.
    if (checkPosition < 0) return false;
    for (const SpellRange& w : words) {
      // After {0, 2} the position is 2, so the next call skips that word and finds {3, 5}.
      if (w.start < checkPosition) continue;
      // The clock moves before the word is returned, so the caller already sees the cost when it
      // decides whether its slice is used up.
      plat::AdvanceTicks(4);
      SpellRange found = w;
      errorRanges.Add(&found);
      checkPosition = w.end;
      *start = w.start;
      *end = w.end;
      return true;
    }
    checkPosition = -1;
    return false;
  }
  void GetWordGuesses(CArray&, CString&) override {}
  void IgnoreWord(const char*) override {}
  void AddWordToDictionary(const char*) override {}
  std::vector<SpellRange> words;
};

class SlowCheckedPane : public CQStyleText {
 public:
  using CQStyleText::CQStyleText;
  // Copied into the helper at the moment the pane asks for one, so a test fills it before turning
  // the checker on.
  std::vector<SpellRange> words;

 protected:
  std::unique_ptr<CSpellingHelper> NewSpellingHelper() override { return std::make_unique<SlowSpelling>(words); }
};

class QStyleTextTest : public EditTextTest {
 protected:
  void SetUp() override {
    EditTextTest::SetUp();
    // A failed assertion here leaves SetUp at once and GoogleTest skips the test body, though
    // TearDown still runs.
    ASSERT_TRUE(HasSpellChecker()) << "the en_US dictionary of hunspell-en-us is installed";
    InitFontFormatMenus();
  }
  void TearDown() override {
    // The menu state is global and outlives the fixture, so it is reset here to keep one test's
    // menus from reaching the next.
    gFontColours.clear();
    gFontMenusInstalled = false;
    EditTextTest::TearDown();
  }
  template <class Pane = CQStyleText>
  Pane* MakePane(const std::string& text = "") {
    // The window comes first because the pane's constructor takes the window and director.
    MakeWindow(kContent, kProcZoomDocument);
    auto* pane = new Pane(window, director, 400, 200, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, 0, false, false, false);
    if (!text.empty()) pane->SetTextCString(text.c_str());
    // Typed keys reach the pane only once it is the gopher. This is an EXPECT because GoogleTest's
    // ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(pane->BecomeGopher(true));
    return pane;
  }
  // Reads the style record, not the screen; RedPixels is the check that a mark was really drawn.
  static RGBColor ColourAt(CQStyleText* pane, long offset) {
    TextStyle style;
    pane->GetCharStyle(offset, &style);
    return style.tsColor;
  }
  // The user leaves the pane alone for `ticks` and the program idles.
  void Pause(plat::UInt32 ticks) {
    // Advancing the clock checks nothing by itself; the empty run gives the program its idle turn.
    // Successive pauses add up as long as no user event comes between them.
    plat::AdvanceTicks(ticks);
    RunWith([] {});
  }
  // The window's pixels, as a PNG written and read back.
  struct Png {
    explicit Png(const std::filesystem::path& file) : surface(cairo_image_surface_create_from_png(file.c_str())) {}
    ~Png() { cairo_surface_destroy(surface); }
    plat::UInt32 Pixel(int h, int v) const {
      // The stride counts bytes, so the row is found through a byte pointer before it is read as
      // 32-bit pixels. The mask drops the top byte and leaves red, green and blue.
      const unsigned char* row = cairo_image_surface_get_data(surface) + v * cairo_image_surface_get_stride(surface);
      return reinterpret_cast<const plat::UInt32*>(row)[h] & 0xFFFFFF;
    }
    cairo_surface_t* surface;
  };
  // How many pixels of the pane's characters start..end are dark red, in
  // a picture of the window.
  int RedPixels(CQStyleText* pane, long start, long end, const std::string& name) {
    // Each call in a test passes its own name, so one picture does not overwrite another.
    const auto file = std::filesystem::path(::testing::TempDir()) / name;
    EXPECT_EQ(plat::SaveScreenPNG(file, kContent), plat::noErr);
    Png png(file);
    LongPt from, to;
    pane->GetCharPoint(start, &from);
    pane->GetCharPoint(end, &to);
    // Both characters must lie on one line: only the first point's height is used, and the columns
    // run from the first point to the second.
    const Point a = GlobalOf(pane, from.h, from.v), b = GlobalOf(pane, to.h, to.v);
    int red = 0;
    for (int v = a.v - 14; v <= a.v + 4; ++v)
      for (int h = a.h; h < b.h; ++h) {
        const plat::UInt32 p = png.Pixel(h - kContent.left, v - kContent.top);
        // Full mark red has a red byte of 0xC0 and passes. Black fails on red and white fails on
        // green; an edge pixel mixed half with white has green near 0x7F and is not counted
        // either.
        if ((p >> 16) >= 0x80 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40) ++red;
      }
    return red;
  }
};

TEST_F(QStyleTextTest, AUserTypesPausesSeesTheWordRedChoosesAGuessAndTheStoredTextIsClean) {
  CQStyleText* pane = MakePane();
  pane->UseSpellChecker(true);
  const std::string sentence = "We sent the wrold a price list.";
  RunWith([&] { PostText(sentence); });
  ASSERT_EQ(Text(pane), sentence);
  // Offsets are half open: the misspelt word fills 12 to 16, and 17 is the space after it. The
  // checks at 11 and 17 prove the mark does not spill over.
  const long word = 12, wordEnd = 17;

  // The two pauses make 30 and then 61 idle ticks, one on each side of the sixty-tick wait.
  Pause(30);
  EXPECT_EQ(ColourAt(pane, word), kBlack) << "half a second after typing, nothing is checked yet";
  Pause(31);
  EXPECT_EQ(ColourAt(pane, word), kMarkRed);
  EXPECT_EQ(ColourAt(pane, word - 1), kBlack);
  EXPECT_EQ(ColourAt(pane, wordEnd), kBlack);
  EXPECT_GT(RedPixels(pane, word, wordEnd, "spelling-marked.png"), 10);
  EXPECT_EQ(RedPixels(pane, 0, 11, "spelling-marked-start.png"), 0);

  // Exporting while the word shows red stores it black, as one range.
  std::unique_ptr<CDBStyledText> marked = pane->ExportDBStyleObject();
  // One range proves the red word was rejoined with the text on both sides. The pane itself has
  // lost its marks too, so the test must pause again before it can click a marked word.
  EXPECT_EQ(marked->GetStyleRangeCount(), 1);
  EXPECT_EQ(ColourAt(pane, word), kBlack);
  Pause(61);
  ASSERT_EQ(ColourAt(pane, word), kMarkRed) << "the marks come back at the next idle check";

  // A click on the word; the user goes down the menu to the first guess.
  const std::vector<std::string> guesses = plat::WordGuesses("wrold");
  ASSERT_FALSE(guesses.empty());
  LongPt at;
  pane->GetCharPoint(word + 2, &at);
  const Point click = GlobalOf(pane, at.h + 1, at.v - 4);
  window->Prepare();
  plat::TextFont(3);
  GUITextSize(9);
  // A copy of the menu the pane will pop up, laid out only to learn where its items will fall. The
  // items must match in order: Ignore is 1, the divider 2 and the first guess 3. Port, font and
  // size are set beforehand so that the copy is measured with them.
  plat::MenuRef mirror = plat::NewMenu(999, "mirror");
  plat::AppendMenuItemText(mirror, "Ignore");
  plat::AppendMenu(mirror, "-");
  for (const std::string& g : guesses) plat::AppendMenuItemText(mirror, g);
  const Rect frame = plat::PopUpMenuFrame(mirror, short(click.v + 12), click.h, 1);
  const Point first = wintest::WindowsTest::Center(plat::MenuItemRect(mirror, 3, frame));
  plat::DisposeMenu(mirror);
  // The mouse script is laid down before the mouse-down is posted, so it is ready when the menu
  // starts tracking: press on the word, drag into the menu, go to the guess, release there.
  RunWith([&] {
    plat::ScriptMouse({{click, true}, {Point{short(click.v + 14), short(click.h + 4)}, true}, {first, true},
                       {first, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = click});
  });
  const std::string fixed = "We sent the " + guesses[0] + " a price list.";
  ASSERT_EQ(Text(pane), fixed);
  for (long i = 0; i < long(fixed.size()); ++i) EXPECT_EQ(ColourAt(pane, i), kBlack) << i;

  std::unique_ptr<CDBStyledText> exported = pane->ExportDBStyleObject();
  TextStyle style;
  pane->GetCharStyle(0, &style);
  // Built by hand with one range over the whole text, so any leftover mark or split run in the
  // export would change the bytes.
  CDBStyledText expected;
  expected.SetText(fixed.c_str());
  expected.AddStyleRange(&style, 0, long(fixed.size()));
  EXPECT_EQ(Stored(*exported), Stored(expected));
}

TEST_F(QStyleTextTest, CheckingWaitsForSixtyIdleTicksAndWorksInSlicesOfTenTicks) {
  auto* pane = MakePane<SlowCheckedPane>("aa bb cc dd ee");
  pane->words = {{0, 2}, {3, 5}, {6, 8}, {9, 11}, {12, 14}};
  pane->UseSpellChecker(true);
  // Starting well above zero keeps the unsigned subtraction of idle ticks below from wrapping
  // round.
  plat::SetTicks(1000);
  const auto marked = [&] {
    int n = 0;
    // Each word is two letters and a space, so word w starts at offset w * 3.
    for (long w = 0; w < 5; ++w) n += ColourAt(pane, w * 3) == kMarkRed;
    return n;
  };
  struct Case {
    plat::UInt32 idleTicks;  // since the user's last action, at the idle turn
    int marked;
  };
  // Each word costs four ticks: a slice of ten takes three words.
  const Case cases[] = {{0, 0}, {59, 0}, {60, 3}, {61, 5}};
  // The cases share one pane and build on each other. At 60 idle ticks the slice has spent 4, 8,
  // then 12 ticks and stops after three words; the next turn resumes there and marks the last two,
  // making five.
  for (const Case& c : cases) {
    // Worked back from the present clock each time, because the slow checker has moved it during
    // the previous case.
    gLastUserActionTicks = plat::TickCount() - c.idleTicks;
    // Starts far above the limit, so a value of 60 or less can only come from Dawdle lowering it.
    long sleep = 1000;
    pane->Dawdle(&sleep);
    EXPECT_EQ(marked(), c.marked) << c.idleTicks;
    EXPECT_LE(sleep, 60) << "idle time comes back while checking waits or goes on";
  }
}

TEST_F(QStyleTextTest, AUserColouredWordStaysAndAnyChangeButCopyClearsEveryMark) {
  // Spaces at the end to change, away from every word.
  CQStyleText* pane = MakePane("I sea a wrold and a blorftq here.    ");
  pane->UseSpellChecker(true);
  // The user coloured the second misspelt word blue.
  pane->SetSelection(20, 27, false);
  TextStyle blue;
  blue.tsColor = kBlue;
  pane->SetStyle(doColor, &blue, true, true);
  // Drops the selection so that the later checks start from a plain insertion point.
  pane->SetSelection(0, 0, false);

  struct Case {
    const char* what;
    long command;  // 0: a typed space
    bool clears;
  };
  const Case cases[] = {
      {"Copy", cmdCopy, false}, {"a typed space", 0, true}, {"Cut", cmdCut, true},
      {"Paste", cmdPaste, true}, {"Clear", cmdClear, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round makes the pane idle for 61 ticks and checks it again, so the marks are present
    // before every command and a clearing seen afterwards belongs to that command.
    gLastUserActionTicks = plat::TickCount();
    plat::AdvanceTicks(61);
    long sleep = 1000;
    pane->Dawdle(&sleep);
    ASSERT_FALSE(pane->MarksCleared());
    ASSERT_EQ(ColourAt(pane, 8), kMarkRed);
    EXPECT_EQ(ColourAt(pane, 20), kBlue) << "a word the user coloured is not marked";
    EXPECT_EQ(ColourAt(pane, 2), kBlack) << "'sea' is a word";

    // Read afresh each round because Cut and Clear shorten the text. The selection is one trailing
    // space every time, so the words keep their offsets; Cut comes before Paste and leaves a space
    // to paste.
    const long length = pane->GetLength();
    pane->SetSelection(length - 1, length, false);
    if (c.command == 0) pane->TypeChar(' ', 0);
    else pane->DoCommand(c.command);
    // First, middle and last letter of the misspelt word: all must be black if the command clears
    // marks, and none if it does not.
    for (long word : {8L, 10L, 12L}) EXPECT_EQ(ColourAt(pane, word) == kBlack, c.clears) << word;
    EXPECT_EQ(pane->MarksCleared(), c.clears);
    EXPECT_EQ(ColourAt(pane, 20), kBlue);
  }
}

TEST_F(QStyleTextTest, IgnoreClearsTheMarksAndCheckingStartsAgainWithoutThatWord) {
  // Words of their own: an ignored word stays ignored while the program runs.
  CQStyleText* pane = MakePane("one frobnizzle, two glimbraxt");
  pane->UseSpellChecker(true);
  Pause(61);
  ASSERT_EQ(ColourAt(pane, 4), kMarkRed);
  ASSERT_EQ(ColourAt(pane, 20), kMarkRed);
  LongPt at;
  pane->GetCharPoint(6, &at);
  const Point click = GlobalOf(pane, at.h, at.v - 4);
  window->Prepare();
  plat::TextFont(3);
  GUITextSize(9);
  plat::MenuRef mirror = plat::NewMenu(999, "mirror");
  // Ignore is the first item, so a menu holding it alone is enough to find its row.
  plat::AppendMenuItemText(mirror, "Ignore");
  const Rect frame = plat::PopUpMenuFrame(mirror, short(click.v + 12), click.h, 1);
  const Point ignore = wintest::WindowsTest::Center(plat::MenuItemRect(mirror, 1, frame));
  plat::DisposeMenu(mirror);
  RunWith([&] {
    plat::ScriptMouse({{click, true}, {ignore, true}, {ignore, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = click});
  });
  EXPECT_EQ(Text(pane), "one frobnizzle, two glimbraxt");
  // Both words lose their marks although only one was ignored; the next idle check marks the other
  // again.
  EXPECT_EQ(ColourAt(pane, 4), kBlack);
  EXPECT_EQ(ColourAt(pane, 20), kBlack);
  EXPECT_EQ(Selection(pane), (std::pair<long, long>{0, 0})) << "the click went to the menu, not the text";
  Pause(61);
  EXPECT_EQ(ColourAt(pane, 4), kBlack) << "an ignored word stays unmarked";
  EXPECT_EQ(ColourAt(pane, 20), kMarkRed);
  // The ignored word outlasts this pane, so the dictionary is set again before other tests run.
  plat::SetSpellingDictionary("/usr/share/hunspell/en_US");
}

TEST_F(QStyleTextTest, ExportMergesEqualRunsAndAnEmptyPaneExportsNothing) {
  CQStyleText* pane = MakePane();
  std::unique_ptr<CDBStyledText> empty = pane->ExportDBStyleObject();
  EXPECT_EQ(std::string(empty->GetText()), "");
  EXPECT_EQ(empty->GetStyleRangeCount(), 0);

  // Two lines are two runs of the engine; bold in the middle of the second.
  pane->SetTextCString("first line\rsecond line");
  // The first line and its return fill 0 to 10, so the second line starts at 11 and its first word
  // ends at 17.
  pane->SetSelection(11, 17, false);
  TextStyle bold;
  bold.tsFace = 1;
  pane->SetStyle(doFace, &bold, true, false);
  std::unique_ptr<CDBStyledText> styled = pane->ExportDBStyleObject();
  struct Expected {
    long start, end;
    short face;
  };
  const Expected expected[] = {{0, 11, 0}, {11, 17, 1}, {17, 22, 0}};
  ASSERT_EQ(styled->GetStyleRangeCount(), 3);
  // Style ranges are numbered from 1, the expected table from 0.
  for (long i = 1; i <= 3; ++i) {
    TextStyle style;
    long start = 0, end = 0;
    styled->GetStyleRange(i, &style, &start, &end);
    EXPECT_EQ(start, expected[i - 1].start) << i;
    EXPECT_EQ(end, expected[i - 1].end) << i;
    EXPECT_EQ(style.tsFace, expected[i - 1].face) << i;
  }
}

TEST_F(QStyleTextTest, ImportClampsDamagedRangesToTheTextAndPutsTheInsertionPointAtZero) {
  CQStyleText* pane = MakePane("old text that goes");
  // A selection away from zero, so that finding it at 0 after the import proves it was moved.
  pane->SetSelection(5, 8, false);
  CDBStyledText styled;
  styled.SetText("hello world");
  struct Range {
    long start, end;
    unsigned char face;
  };
  // A record damaged on disk: ranges past the end, reversed and empty.
  const Range ranges[] = {{0, 5, 1}, {6, 400, 2}, {-3, 1, 4}, {9, 3, 8}, {50, 60, 16}, {2, 2, 32}};
  for (const Range& r : ranges) {
    auto* range = new CDBTextStyle;
    range->size = 12;
    range->face = r.face;
    range->start = r.start;
    range->end = r.end;
    styled.GetStyleList()->Append(range);
  }
  pane->ImportDBStyleObject(&styled);
  EXPECT_EQ(Text(pane), "hello world");
  EXPECT_EQ(Selection(pane), (std::pair<long, long>{0, 0}));
  struct Case {
    long offset;
    plat::Style face;
  };
  // The range to 400 is cut to 6..11. The one from -3 becomes 0..1 and, coming later, replaces
  // face 1 at offset 0 with 4. Offset 5 lies in no range and stays plain; the reversed, empty and
  // wholly outside ranges leave no trace.
  const Case cases[] = {{0, 4}, {1, 1}, {4, 1}, {5, 0}, {6, 2}, {10, 2}};
  for (const Case& c : cases) {
    TextStyle style;
    pane->GetCharStyle(c.offset, &style);
    EXPECT_EQ(style.tsFace, c.face) << c.offset;
  }

  CDBStyledText nothing;
  pane->ImportDBStyleObject(&nothing);
  EXPECT_EQ(pane->GetLength(), 0);
}

TEST_F(QStyleTextTest, SizeAndColourFromTheFormatMenusAreUndoneAndRedone) {
  CQStyleText* pane = MakePane("small and black");
  pane->SetSelection(0, 5, false);
  TextStyle before;
  pane->GetCharStyle(0, &before);
  // Looks the command up by the item's text, so the test does not depend on menu positions. The
  // assertion below rejects a command of 0 before it is sent.
  const auto item = [](short menu, const char* text) {
    return gBartender->FindCmdNumber(menu, gBartender->FindItemText(menu, text));
  };
  struct Case {
    const char* what;
    long command;
    short size;
    RGBColor colour;
  };
  // The menu's blue is 0xFF00, not the 0xFFFF of kBlue, so the constant cannot be used here.
  const Case cases[] = {
      {"size 24", item(kFontSizeMenu, "24"), 24, before.tsColor},
      {"blue", item(kColourMenu, "Blue"), before.tsSize, RGBColor{0, 0, 0xFF00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.command, 0);
    pane->DoCommand(c.command);
    auto* task = dynamic_cast<CQTextStyleTask*>(pane->GetLastTask());
    ASSERT_NE(task, nullptr);
    TextStyle now, outside;
    pane->GetCharStyle(2, &now);
    // Offset 8 lies in the second word, beyond the selected 0 to 5.
    pane->GetCharStyle(8, &outside);
    EXPECT_EQ(now.tsSize, c.size);
    EXPECT_EQ(now.tsColor, c.colour);
    EXPECT_EQ(outside.tsSize, before.tsSize) << "only the selection changes";
    EXPECT_EQ(outside.tsColor, before.tsColor);
    task->Undo();
    pane->GetCharStyle(2, &now);
    EXPECT_EQ(now.tsSize, before.tsSize);
    EXPECT_EQ(now.tsColor, before.tsColor);
    task->Redo();
    pane->GetCharStyle(2, &now);
    EXPECT_EQ(now.tsSize, c.size);
    EXPECT_EQ(now.tsColor, c.colour);
    // Leaves the original style in place for the next case, which expects the old size beside the
    // new colour.
    task->Undo();
  }
}

TEST_F(QStyleTextTest, AFormatWithSeveralAttributesAppliesTheStrongestOnly) {
  CQStyleText* pane = MakePane("some words");
  pane->SetSelection(0, 4, false);
  TextStyle before;
  pane->GetCharStyle(0, &before);
  // Must differ from the pane's present font, or the font check would hold even when nothing was
  // applied.
  const short otherFont = before.tsFont == plat::kFontTimes ? plat::kFontHelvetica : plat::kFontTimes;
  struct Case {
    const char* what;
    // Bits that say which fields of the format count. The rows show 1 for the font, 4 for the
    // style and 16 for the colour; with all five bits set the size wins.
    unsigned char valid;
    bool size, font, colour, bold;
  };
  const Case cases[] = {
      {"size before everything", 31, true, false, false, false},
      {"font before colour and style", 1 | 4 | 16, false, true, false, false},
      {"colour before style", 4 | 16, false, false, true, false},
      {"style last", 4, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every field is filled in for every case, so only the valid bits decide what is applied.
    MenuFontFormat format{.fontFamily = static_cast<unsigned short>(otherFont), .size = 30, .style = 1,
                          .command = cmdBold, .colour = kBlue, .valid = c.valid};
    CQTextStyleTask task(pane, cmdBold, format, CQStyleText::kStyleTaskIndex);
    task.Do();
    TextStyle now;
    pane->GetCharStyle(1, &now);
    // All four attributes are compared each time, so a weaker one applied alongside the strongest
    // fails too.
    EXPECT_EQ(now.tsSize == 30, c.size);
    EXPECT_EQ(now.tsFont == otherFont, c.font);
    EXPECT_EQ(now.tsColor == kBlue, c.colour);
    EXPECT_EQ(now.tsFace == 1, c.bold);
    task.Undo();
    pane->GetCharStyle(1, &now);
    EXPECT_EQ(now, before);
  }
}

TEST_F(QStyleTextTest, FormatMenusAreDisabledForAPaneThatTakesNoStyles) {
  CQStyleText* pane = MakePane("text");
  for (bool stylable : {true, false}) {
    pane->Specify(true, true, stylable);
    // The menus start the other way round from what the update should leave.
    for (short menu : {kColourMenu, kFontSizeMenu}) {
      if (stylable) gBartender->DisableMenu(menu);
      else gBartender->EnableMenu(menu);
    }
    pane->UpdateMenus();
    // Item 0 stands for the menu as a whole, not for one of its items.
    for (short menu : {kColourMenu, kFontSizeMenu})
      EXPECT_EQ(plat::IsMenuItemEnabled(gBartender->FindMacMenu(menu), 0), stylable) << menu << " " << stylable;
  }
}

TEST_F(QStyleTextTest, TextAnsweredAsACStringStaysValidAfterManyLaterCalls) {
  CQStyleText* pane = MakePane();
  std::vector<CString> answers;
  for (int i = 0; i < 7; ++i) {
    pane->SetTextCString(("text " + std::to_string(i)).c_str());
    answers.push_back(pane->GetTextCString());
  }
  // Checked only after all seven texts have been set, so an answer that shared storage with a
  // later one would show the wrong number.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(std::string(answers[std::size_t(i)]), "text " + std::to_string(i));
  pane->SetTextCString("");
  EXPECT_EQ(std::string(pane->GetTextCString()), "");
}

}  // namespace cq_style_text_test
}  // namespace edittest

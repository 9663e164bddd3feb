/*
 * Drives CAbstractText through FakeText and compares text, selection, scrolling, page breaks, undo
 * and port state with literal values. The fixture puts one pane in a window with an UndoSlot as
 * its supervisor. Keys and commands go straight to the pane, the pane hands its tasks to the slot,
 * and the slot undoes or redoes the last one and keeps the change records. Tests of geometry build
 * panes of their own instead. Text is passed in with a length in bytes, while selections and
 * offsets count characters.
 */
#include "ui/text/CAbstractText.h"

#include <gtest/gtest.h>

#include <memory>
#include <cstring>
#include <sstream>

#include "framework/documents/CPrinter.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/views/CScrollPane.h"
#include "platform/menus/Menus.h"
#include "platform/clipboard/Scrap.h"
#include "platform/sound/Beep.h"
#include "tests/framework/views/ViewFixture.h"
#include "tests/ui/text/FakeText.h"
#include "ui/text/CTextStyleTask.h"
#include "ui/text/TXNPrepare.h"

namespace texttest {
namespace c_abstract_text_test {

// A printer that notes the pagination it is given.
class PageLog : public CPrinter {
 public:
  // Calls are appended in the order they come, so one string comparison checks their order as well
  // as their values.
  void ResetPagination() override { log << "reset;"; }
  void SetStrips(short rows, short columns) override { log << "strips " << rows << "x" << columns << ";"; }
  void SetHorizPageBreak(short column, long position) override { log << "h" << column << "@" << position << ";"; }
  void SetVertPageBreak(short row, long position) override { log << "v" << row << "@" << position << ";"; }
  void SetAllStripWidths(short width) override { log << "w" << width << ";"; }
  void SetAllStripHeights(short height) override { log << "ht" << height << ";"; }
  std::ostringstream log;
};

class AbstractTextTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The scrap and the beep count outlive a single test, so both are reset before anything here
    // can read them.
    plat::ClearCurrentScrap();
    plat::ResetBeepCount();
    clipboard = std::make_unique<CClipboard>(false);
    slot = std::make_unique<UndoSlot>();
    // The slot has to exist first, because the pane is given it as its supervisor.
    pane = new FakeText(win, slot.get(), 200, 100);
  }
  void TearDown() override {
    slot.reset();  // the tasks go before their pane
    ViewTest::TearDown();
    // Goes last, so that the clipboard is still there while the window and its pane are torn down.
    clipboard.reset();
  }
  void Type(const std::string& s) {
    // Each decoded character is narrowed to a char, so this suits ASCII text. Key code 0 stands
    // for no special key.
    for (char32_t c : Decode(s)) Key(char(c), 0);
  }
  void Key(char c, unsigned char keyCode, plat::UInt32 modifiers = 0) {
    plat::Event e;
    e.eventClass = plat::kEventClassKeyboard;
    e.kind = plat::kEventRawKeyDown;
    // Goes through unsigned char so that a character above 0x7F does not become a huge value by
    // sign extension.
    e.character = static_cast<unsigned char>(c);
    e.keyCode = keyCode;
    e.modifiers = modifiers;
    // Calls the pane directly, so the result does not depend on which view has the keyboard focus.
    pane->DoKeyDown(c, keyCode, &e);
  }
  std::string Clip() {
    Handle h = nullptr;
    // A clipboard without text gives this marker, which keeps it distinct from one that holds an
    // empty string.
    if (!gClipboard->GetData(FourCC("TEXT"), &h)) return "<none>";
    std::string s = HandleText(h);
    // The text has been copied out by now, and the handle is this function's to dispose of.
    plat::DisposeHandle(h);
    return s;
  }
  void PutClip(const std::string& s) {
    // Emptied first so that nothing from an earlier copy stays beside the new text.
    gClipboard->EmptyScrap();
    Handle h = nullptr;
    plat::PtrToHand(s.data(), &h, plat::Size(s.size()));
    gClipboard->PutData(FourCC("TEXT"), h);
    plat::DisposeHandle(h);
  }

  std::unique_ptr<CClipboard> clipboard;
  std::unique_ptr<UndoSlot> slot;
  FakeText* pane = nullptr;  // owned by the window
};

TEST_F(AbstractTextTest, ConstructionAndWhatThePaneAllows) {
  // An exact comparison, so it also shows that horizontal scrolling is off unless the last
  // constructor argument asks for it.
  EXPECT_EQ(pane->GetTextFlags(), CAbstractText::kUniformLines | CAbstractText::kEditable | CAbstractText::kStylable);
  EXPECT_TRUE(pane->GetWantsClicks());
  EXPECT_TRUE(pane->CanBeGopher());
  FakeText scrolling(win, slot.get(), 50, 50, true);
  EXPECT_TRUE(scrolling.GetTextFlags() & CAbstractText::kHScroll);

  struct Case {
    bool editable, selectable, stylable;
    bool outEditable, outStylable;
  };
  // Editing and styling both need a selectable pane: the first case asks for both without
  // selection and gets neither. With selection on, each of the two is granted as asked.
  const Case cases[] = {
      {true, false, true, false, false},
      {true, true, false, true, false},
      {false, true, true, false, true},
  };
  for (const Case& c : cases) {
    pane->Specify(c.editable, c.selectable, c.stylable);
    // These start out true, so a false result must really have been written by GetSpecification.
    bool e = true, sel = true, sty = true;
    pane->GetSpecification(&e, &sel, &sty);
    EXPECT_EQ(e, c.outEditable);
    EXPECT_EQ(sel, c.selectable);
    EXPECT_EQ(sty, c.outStylable);
    EXPECT_EQ(pane->GetWantsClicks(), c.selectable);
  }
}

TEST_F(AbstractTextTest, UndoNameIndexes) {
  struct Case {
    long command;
    bool style;
    short index;
  };
  // The edit commands 18 to 21 map to command - 16, so 18 gives 2 and 21 gives 5, and command 0
  // gives 1. Style tasks share index 6 whatever their command.
  const Case cases[] = {{0, false, 1}, {18, false, 2}, {19, false, 3}, {20, false, 4},
                        {21, false, 5}, {31, true, 6},  {50, true, 6}};
  for (const Case& c : cases) {
    std::unique_ptr<CTask> task(c.style ? pane->MakeStyleTask(c.command) : pane->MakeEditTask(c.command));
    EXPECT_EQ(task->GetNameIndex(), c.index) << c.command;
  }
  // With a first index of 0 or less every task takes it as it is.
  CTextEditTask none(pane, 20, 0);
  EXPECT_EQ(none.GetNameIndex(), 0);
  CTextEditTask negative(pane, 18, -2);
  EXPECT_EQ(negative.GetNameIndex(), -2);
}

TEST_F(AbstractTextTest, CharactersBeforeAndAfterAreWhole) {
  pane->SetTextPtr("a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x99\x82", 10);  // a é 日 🙂
  struct Case {
    bool before;
    long offset;
    long offsetAfter;
    std::string bytes;
  };
  // Reading backwards moves the offset down by one character: from 4 it returns the four-byte
  // character and leaves 3. Reading forwards leaves the offset alone. At the end of the text (4),
  // beyond it (5) and below zero (-1) the result is empty and the offset is unchanged.
  const Case cases[] = {
      {true, 0, 0, ""},     {true, 1, 0, "a"}, {true, 2, 1, "\xC3\xA9"}, {true, 4, 3, "\xF0\x9F\x99\x82"},
      {false, 4, 4, ""},    {false, 5, 5, ""}, {false, 0, 0, "a"},        {false, 2, 2, "\xE6\x97\xA5"},
      {true, -1, -1, ""},
  };
  for (const Case& c : cases) {
    // The result is a Pascal string with its length in the first byte. The 99 makes sure that an
    // empty result is written as length 0 and not just left alone.
    unsigned char buf[8] = {99};
    long offset = c.offset;
    if (c.before) pane->GetCharBefore(&offset, buf);
    else pane->GetCharAfter(&offset, buf);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf + 1), buf[0]), c.bytes) << c.before << " " << c.offset;
    EXPECT_EQ(offset, c.offsetAfter);
  }
  // Empty text has no character after offset 0, so the length byte must still be set to 0.
  pane->SetTextPtr("", 0);
  unsigned char buf[8];
  long offset = 0;
  pane->GetCharAfter(&offset, buf);
  EXPECT_EQ(buf[0], 0);
}

TEST_F(AbstractTextTest, AnUnknownFontNameChangesNothing) {
  Str255 name;
  plat::SetPString(name, "No Such Family Anywhere");
  pane->SetFontName(name);
  // 3 is the font the pane had before the call, so a failed lookup must not fall back to some
  // other font.
  EXPECT_EQ(pane->font, 3);
  plat::SetPString(name, "Monaco");
  pane->SetFontName(name);
  EXPECT_EQ(pane->font, plat::kFontMonaco);
}

TEST_F(AbstractTextTest, WholeLinesWithUniformHeights) {
  struct Case {
    long frameHeight, lineHeight, expected;
  };
  // The height is rounded down to a multiple of the line height, but never below one line: 95 / 10
  // gives 9 lines and 90, 35 / 12 gives 2 lines and 24, and 5 / 10 gives 0 lines, so the frame
  // grows to 10.
  const Case cases[] = {{100, 10, 100}, {95, 10, 90}, {35, 12, 24}, {5, 10, 10}, {9, 10, 10}};
  for (const Case& c : cases) {
    FakeText p(win, slot.get(), 100, c.frameHeight);
    p.heights = {c.lineHeight};
    p.SetWholeLines(true);
    EXPECT_EQ(p.Frame().bottom - p.Frame().top, c.expected) << c.frameHeight << " " << c.lineHeight;
    EXPECT_TRUE(p.GetWholeLines());
    p.SetWholeLines(false);
    // Switching it off brings back the height from before the rounding, so the pane has to
    // remember it: 90 returns to 95.
    EXPECT_EQ(p.Frame().bottom - p.Frame().top, c.frameHeight);
  }
}

TEST_F(AbstractTextTest, WholeLinesWithLinesOfTheirOwnHeights) {
  struct Case {
    std::vector<long> heights;
    long frameHeight, expected;
  };
  // The line heights are added up from the top until the next would pass the frame: 10 + 20 is 30,
  // and another 30 would make 60, too much for 45. Unlike with uniform lines, a frame too short
  // for its first line is not enlarged.
  const Case cases[] = {
      {{10, 20, 30, 40}, 45, 30},   // lines 1 and 2 fit, line 3 would not
      {{10, 20, 30, 40}, 60, 60},   // three lines exactly
      {{10, 20, 30, 40}, 100, 100}, // all four fit; the frame stays
      {{50, 10}, 40, 40},           // not even the first line fits: nothing to shorten
  };
  for (const Case& c : cases) {
    FakeText p(win, slot.get(), 100, c.frameHeight);
    // Without this the pane would take one height for all lines and not look at the list.
    p.SetFlags(p.GetTextFlags() & ~CAbstractText::kUniformLines);
    p.heights = c.heights;
    std::string t;
    // Returns separate the lines, so the text has exactly as many lines as there are heights.
    for (std::size_t i = 0; i < c.heights.size(); ++i) t += i ? "\rxxxx" : "xxxx";
    p.SetTextPtr(t.data(), long(t.size()));
    p.SetWholeLines(true);
    EXPECT_EQ(p.Frame().bottom - p.Frame().top, c.expected) << c.frameHeight;
  }
}

TEST_F(AbstractTextTest, ScrollToSelectionBringsTheSelectedLinesIntoTheFrame) {
  // Twenty lines of 10 in a frame 100 high, five characters a line.
  std::string t;
  for (int i = 0; i < 20; ++i) t += i ? "\rabcde" : "abcde";
  struct Case {
    long position, selStart, selEnd;
    long expected;
    bool hidden;
  };
  const Case cases[] = {
      {0, 0, 0, 0, false},      // line 0 showing: nothing moves
      {0, 60, 60, 10, true},    // line 10's bottom at 110: scrolled until it is the last line shown
      {0, 57, 57, 0, false},    // line 9's bottom is the frame's bottom: stays
      {80, 12, 30, 50, true},   // above the frame: the end's line (top 50) comes to the top
      {150, 6, 6, 10, true},    // above the frame: its line comes to the top
  };
  for (const Case& c : cases) {
    FakeText p(win, slot.get(), 200, 100);
    p.SetTextPtr(t.data(), long(t.size()));
    p.Place(c.position);
    p.SetSelection(c.selStart, c.selEnd, false);
    p.ScrollToSelection();
    EXPECT_EQ(p.Position().v, c.expected) << c.position << " " << c.selStart;
    EXPECT_EQ(!p.hideCalls.empty(), c.hidden);
    if (c.hidden) {
      // The selection is hidden once before the scroll and shown once after it. Without a scroll
      // neither call is made.
      EXPECT_EQ(p.hideCalls, (std::vector<bool>{true, false}));
    }
  }
}

TEST_F(AbstractTextTest, ScrollToSelectionWithHorizontalScrolling) {
  FakeText p(win, slot.get(), 100, 100, true);
  const std::string t = "abcdefghijklmnopqrstuvwxyz";
  p.SetTextPtr(t.data(), long(t.size()));
  p.SetSelection(25, 25, false);
  p.ScrollToSelection();
  // Characters are 10 wide here, so 250 less the frame's width of 100 leaves 150.
  EXPECT_EQ(p.Position().h, 150);  // character 25 at 250 comes to the right edge
  p.SetSelection(3, 3, false);
  p.ScrollToSelection();
  // Character 3 at 30 lies left of the frame, and the text goes all the way back to 0, not just to
  // 30.
  EXPECT_EQ(p.Position().h, 0);
}

TEST_F(AbstractTextTest, PaginateBreaksAtTheTopOfTheFirstLineThatDoesNotFit) {
  struct Case {
    std::vector<long> heights;
    short pageHeight;
    const char* expected;
  };
  // Pages fill with whole lines, and the final break is the last page's top plus a full page
  // height, not the end of the text. With ten lines of 10 and pages of 35 the breaks come at 30,
  // 60 and 90, then at 90 + 35 = 125. An oversized first line of 60 breaks at 60, and the next
  // page ends at 60 + 40 = 100.
  const Case cases[] = {
      {std::vector<long>(10, 10), 35, "reset;h1@500;v1@30;v2@60;v3@90;v4@125;"},
      {std::vector<long>(10, 10), 100, "reset;h1@500;v1@100;"},
      {{10, 30, 10, 30}, 40, "reset;h1@500;v1@40;v2@80;"},
      {{60, 10}, 40, "reset;h1@500;v1@60;v2@100;"},  // a line taller than a page gets one of its own
  };
  for (const Case& c : cases) {
    FakeText p(win, slot.get(), 200, 100);
    // Uniform lines would be paginated in equal strips, as the next test shows, and not with
    // single breaks.
    p.SetFlags(p.GetTextFlags() & ~CAbstractText::kUniformLines);
    p.heights = c.heights;
    std::string t;
    for (std::size_t i = 0; i < c.heights.size(); ++i) t += i ? "\rx" : "x";
    p.SetTextPtr(t.data(), long(t.size()));
    PageLog printer;
    p.Paginate(&printer, 500, c.pageHeight);
    EXPECT_EQ(printer.log.str(), c.expected) << c.pageHeight;
  }
}

TEST_F(AbstractTextTest, PaginateWithUniformLinesCutsWholeLinePages) {
  FakeText p(win, slot.get(), 200, 100);
  // The rectangle runs top, left, bottom, right, so the text is 100 high and 640 wide.
  LongRect bounds{0, 0, 100, 640};
  p.SetBounds(&bounds);
  p.heights = {12};
  PageLog printer;
  p.Paginate(&printer, 300, 50);
  // 50 rounds down to 48: 100 / 48 takes 3 strips down, 640 / 300 takes 3 across.
  EXPECT_EQ(printer.log.str(), "strips 3x3;w300;ht48;");
}

TEST_F(AbstractTextTest, KeysRouteByKindAndEditability) {
  pane->SetTextPtr("hello", 5);
  pane->SetSelection(2, 2, false);
  // The right arrow moves the insertion point from 2 to 3, which the supervisor hears of as a
  // selection change and not as a task.
  Key(29, kRightArrowKey);
  EXPECT_EQ(pane->selStart, 3);
  EXPECT_EQ(slot->notifies, 0);  // arrows make no task
  EXPECT_EQ(slot->selectionNotices, 1);

  // Now selectable but not editable: neither the arrow nor the letter may have an effect.
  pane->Specify(false, true, true);
  Key(28, kLeftArrowKey);
  Key('x', 7);
  EXPECT_EQ(pane->selStart, 3);  // a read-only pane ignores arrows
  EXPECT_EQ(pane->Text(), "hello");
  EXPECT_EQ(slot->notifies, 0);
  EXPECT_EQ(pane->typed, 1);

  // Editable again, so that what follows is ignored because of the key itself and not because the
  // pane is read-only.
  pane->Specify(true, true, true);
  Key('c', 8, plat::cmdKey);  // Command keys are not typed
  Key(0, kHelpKey);
  Key(0, kEndKey);  // without a scroll pane nothing happens
  EXPECT_EQ(pane->Text(), "hello");
  EXPECT_EQ(pane->Position(), (LongPt{0, 0}));
}

TEST_F(AbstractTextTest, TypingAfterUndoStartsANewTask) {
  Type("ab");
  CTextEditTask* first = pane->GetTypingTask();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(slot->last, first);
  // Both characters go into one task, and the supervisor is told of it once, when it is made.
  EXPECT_EQ(slot->notifies, 1);
  slot->UndoOrRedo();
  EXPECT_EQ(pane->Text(), "");
  // An undone task must not take more typing, or its record of old and new text would no longer
  // match the pane.
  EXPECT_FALSE(first->CanStillType());
  Type("c");
  EXPECT_EQ(slot->notifies, 3);  // Notify(null) dropped the undone task, then the new one
  EXPECT_NE(pane->GetTypingTask(), nullptr);
  EXPECT_EQ(slot->last, pane->GetTypingTask());
  EXPECT_EQ(pane->Text(), "c");
  // This undo takes back just the c; the undone "ab" is gone with its task.
  slot->UndoOrRedo();
  EXPECT_EQ(pane->Text(), "");
}

TEST_F(AbstractTextTest, ADestroyedTaskLetsGoOfThePanesPointers) {
  Type("a");
  ASSERT_NE(pane->GetTypingTask(), nullptr);
  // The slot owns the task and deletes it here. The pane keeps plain pointers to it, so these must
  // become null or the next key would reach freed memory.
  slot->Notify(nullptr);  // the application drops its last task
  EXPECT_EQ(pane->GetTypingTask(), nullptr);
  EXPECT_EQ(pane->GetLastTask(), nullptr);
  // The same check for a style task, which the pane holds as its last task.
  pane->DoCommand(cmdBold);
  ASSERT_NE(pane->GetLastTask(), nullptr);
  slot->Notify(nullptr);
  EXPECT_EQ(pane->GetLastTask(), nullptr);
}

TEST_F(AbstractTextTest, ATaskOutlivingItsPaneTouchesNothing) {
  Type("ab");
  delete pane;
  pane = nullptr;
  // The slot still holds the typing task, so one undo and one redo run without a pane. Getting
  // through both without a crash is the whole test.
  slot->UndoOrRedo();
  slot->UndoOrRedo();
  SUCCEED();
}

TEST_F(AbstractTextTest, ReadOnlyAndNonStylablePanes) {
  pane->SetTextPtr("hello", 5);
  pane->SetSelection(1, 3, false);
  PutClip("clip");
  pane->Specify(false, true, false);
  // Cut, paste and clear would change the text, so each is refused with a beep and makes no task.
  for (long command : {18L, 20L, 21L}) pane->DoCommand(command);
  EXPECT_EQ(plat::BeepCount(), 3u);
  EXPECT_EQ(pane->Text(), "hello");
  EXPECT_EQ(Clip(), "clip");
  EXPECT_EQ(slot->last, nullptr);

  pane->DoCommand(19);  // copying from a read-only pane is allowed, and clean
  EXPECT_EQ(Clip(), "el");
  // The supervisor gets the copy as a clean task, which is counted apart from the notifies checked
  // below.
  EXPECT_EQ(slot->cleanNotifies, 1);

  for (long command : {cmdPlain, cmdBold, cmdAlignCenter, cmdDoubleSpace, MenuItemCommand(kFontMenuID, 2),
                       MenuItemCommand(kSizeMenuID, 1)})
    pane->DoCommand(command);
  // Still the three beeps from before: style commands on a pane that can't be styled are dropped
  // silently.
  EXPECT_EQ(plat::BeepCount(), 3u);
  EXPECT_EQ(pane->face, 0);
  EXPECT_EQ(pane->align, cmdAlignLeft);
  EXPECT_EQ(pane->spacing, cmdSingleSpace);
  EXPECT_EQ(slot->notifies, 0);
}

TEST_F(AbstractTextTest, SelectAllSelectsEverythingAndTellsTheDependents) {
  pane->SetTextPtr("h\xC3\xA9llo", 6);
  pane->DoCommand(cmdSelectAll);
  EXPECT_EQ(pane->selStart, 0);
  // Six bytes but five characters, as the accented letter takes two bytes.
  EXPECT_EQ(pane->selEnd, 5);
  EXPECT_EQ(slot->selectionNotices, 1);
}

// ---- the undo tasks, as scripts of user actions

struct Script {
  const char* name;
  const char* text;
  long selStart, selEnd;
  const char* clip;
  // Run in order. A second "undo" in a row redoes, because the slot switches its last task back
  // and forth.
  std::vector<std::string> steps;
  const char* expectedText;
  long expectedStart, expectedEnd;
  const char* expectedClip;
  int textChanges;  // "ABS1" notices
};

// Takes the whole fixture and adds the script as a parameter, so every script starts with a fresh
// pane, slot and clipboard.
class TaskScriptTest : public AbstractTextTest, public ::testing::WithParamInterface<Script> {};

TEST_P(TaskScriptTest, Runs) {
  const Script& s = GetParam();
  pane->SetTextPtr(s.text, long(std::strlen(s.text)));
  pane->SetSelection(s.selStart, s.selEnd, false);
  if (s.clip) PutClip(s.clip);
  for (const std::string& step : s.steps) {
    if (step == "undo") slot->UndoOrRedo();
    else if (step == "bs") Key(8, 0x33);
    else if (step == "del") Key(0x7F, kFwdDeleteKey);
    else if (step == "cut") pane->DoCommand(18);
    else if (step == "copy") pane->DoCommand(19);
    else if (step == "paste") pane->DoCommand(20);
    else if (step == "clear") pane->DoCommand(21);
    else if (step == "left") Key(28, kLeftArrowKey);
    else if (step.rfind("type ", 0) == 0) Type(step.substr(5));
  }
  EXPECT_EQ(pane->Text(), s.expectedText);
  EXPECT_EQ(pane->selStart, s.expectedStart);
  EXPECT_EQ(pane->selEnd, s.expectedEnd);
  EXPECT_EQ(Clip(), s.expectedClip);
  // Setting the initial text is not counted: a script whose one key does nothing expects 0.
  EXPECT_EQ(int(slot->changes.size()), s.textChanges);
}

// Every typed or deleted character is one text change, and so is each undo or redo: "type abc"
// with an undo makes 4. Backspacing past the start of the typing extends the task's old text, so
// after a, three backspaces and an undo "0123" is whole again. Copying changes no text, yet its
// undo puts the old clipboard back. The arrow script types ab, moves left and types c for "acb";
// the undo leaves "ab" because the arrow had closed the first task.
const Script kScripts[] = {
    {"TypeThenUndo", "01XYZ9", 2, 5, nullptr, {"type abc", "undo"}, "01XYZ9", 2, 5, "<none>", 4},
    {"TypeUndoRedo", "01XYZ9", 2, 5, nullptr, {"type abc", "undo", "undo"}, "01abc9", 5, 5, "<none>", 5},
    {"BackspacePastTheStart", "0123", 2, 2, nullptr, {"type a", "bs", "bs"}, "023", 1, 1, "<none>", 3},
    {"BackspacePastTheStartUndone", "0123", 2, 2, nullptr, {"type a", "bs", "bs", "bs", "undo"}, "0123", 2, 2,
     "<none>", 5},
    {"BackspaceAtZeroRecordsNothing", "ab", 0, 0, nullptr, {"bs"}, "ab", 0, 0, "<none>", 0},
    {"ForwardDeleteAppendsToTheOldText", "0123", 1, 1, nullptr, {"type x", "del", "del", "undo"}, "0123", 1, 1,
     "<none>", 4},
    {"ForwardDeleteKeepsWhatWasTyped", "0123", 1, 1, nullptr, {"type xy", "del", "undo", "undo"}, "0xy23", 3, 3,
     "<none>", 5},
    {"ForwardDeleteAtTheEnd", "ab", 2, 2, nullptr, {"del"}, "ab", 2, 2, "<none>", 0},
    {"CutThenUndo", "hello", 1, 4, "old", {"cut", "undo"}, "hello", 1, 4, "old", 2},
    {"CutUndoRedo", "hello", 1, 4, "old", {"cut", "undo", "undo"}, "ho", 1, 1, "ell", 3},
    {"CutFromAnEmptyClipboardThenUndo", "hello", 0, 2, nullptr, {"cut", "undo"}, "hello", 0, 2, "<none>", 2},
    {"CopyThenUndoRestoresOnlyTheClipboard", "hello", 1, 4, "old", {"copy", "undo"}, "hello", 1, 4, "old", 0},
    {"PasteThenUndo", "hello", 1, 4, "J", {"paste", "undo"}, "hello", 1, 4, "J", 2},
    {"PasteUndoRedo", "hello", 1, 4, "\xC3\xA9t\xC3\xA9", {"paste", "undo", "undo"}, "h\xC3\xA9t\xC3\xA9o", 4, 4,
     "\xC3\xA9t\xC3\xA9", 3},
    {"ClearThenUndo", "hello", 0, 5, nullptr, {"clear", "undo"}, "hello", 0, 5, "<none>", 2},
    {"AnArrowEndsTheTypingTask", "", 0, 0, nullptr, {"type ab", "left", "type c", "undo"}, "ab", 1, 1, "<none>", 4},
    {"BackspaceTakesAWholeCharacter", "\xC3\xA9\xE6\x97\xA5x", 2, 2, nullptr, {"type a", "bs", "bs", "undo"},
     "\xC3\xA9\xE6\x97\xA5x", 2, 2, "<none>", 4},
};

// The script's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, TaskScriptTest, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AbstractTextTest, TheChangeRecordCarriesBothRangesInOrder) {
  pane->SetTextPtr("01XYZ9", 6);
  pane->SetSelection(2, 5, false);
  Type("ab");
  slot->UndoOrRedo();
  // One record for a, one for b and one for the undo.
  ASSERT_EQ(slot->changes.size(), 3u);
  // The second record covers the whole task and not just the b: the range 2 to 4 now stands where
  // XYZ was at 2 to 5, and the selection before is the one from before the first key.
  const UndoSlot::Change& typed = slot->changes[1];
  EXPECT_EQ(typed.oldText, "XYZ");
  EXPECT_EQ((std::vector<long>{typed.newStart, typed.newEnd, typed.oldStart, typed.oldEnd, typed.selBeforeStart,
                               typed.selBeforeEnd}),
            (std::vector<long>{2, 4, 2, 5, 2, 5}));
  EXPECT_TRUE(typed.done);
  const UndoSlot::Change& undone = slot->changes[2];
  EXPECT_EQ(undone.newText, "ab");
  // The insertion point after the typed "ab", that is 2 + 2, which a redo has to restore.
  EXPECT_EQ(undone.selAfterStart, 4);
  EXPECT_EQ(undone.selAfterEnd, 4);
  EXPECT_FALSE(undone.done);
}

TEST_F(AbstractTextTest, StyleTasksSwapTheKeptStyle) {
  struct Case {
    const char* name;
    std::vector<long> commands;
    int undos;
    plat::Style face;
    long align, spacing;
  };
  // An odd number of undos leaves the last command undone, an even number leaves it done. Bold
  // toggles, so bold twice and one undo ends in bold. Only the last command is taken back: undoing
  // plain returns bold and italic together, not the state before them.
  const Case cases[] = {
      {"BoldTwiceThenUndo", {cmdBold, cmdBold}, 1, plat::bold, cmdAlignLeft, cmdSingleSpace},
      {"BoldThenUndo", {cmdBold}, 1, 0, cmdAlignLeft, cmdSingleSpace},
      {"BoldUndoRedo", {cmdBold}, 2, plat::bold, cmdAlignLeft, cmdSingleSpace},
      {"UndoOfPlainBringsTheFaceBack", {cmdBold, cmdBold + 1, cmdPlain}, 1, plat::bold | plat::italic,
       cmdAlignLeft, cmdSingleSpace},
      {"PlainUndoRedo", {cmdBold, cmdPlain}, 2, 0, cmdAlignLeft, cmdSingleSpace},
      {"AlignmentUndone", {cmdAlignCenter}, 1, 0, cmdAlignLeft, cmdSingleSpace},
      {"AlignmentRedone", {cmdAlignRight}, 2, 0, cmdAlignRight, cmdSingleSpace},
      {"SpacingUndone", {cmdDoubleSpace}, 1, 0, cmdAlignLeft, cmdSingleSpace},
  };
  for (const Case& c : cases) {
    // The pane is shared by the cases, so its style is reset directly, which makes no task.
    pane->face = 0;
    pane->align = cmdAlignLeft;
    pane->spacing = cmdSingleSpace;
    for (long command : c.commands) pane->DoCommand(command);
    for (int i = 0; i < c.undos; ++i) slot->UndoOrRedo();
    EXPECT_EQ(pane->face, c.face) << c.name;
    EXPECT_EQ(pane->align, c.align) << c.name;
    EXPECT_EQ(pane->spacing, c.spacing) << c.name;
    ASSERT_NE(slot->last, nullptr);
    EXPECT_EQ(slot->last->GetNameIndex(), 6);
  }
}

TEST_F(AbstractTextTest, FontAndSizeMenuItemsAreUndoable) {
  plat::InitMenus();
  // The font and size commands name a menu and an item in it, so the menus must exist with these
  // texts before a command is sent. Items count from 1.
  plat::MenuRef fonts = plat::NewMenu(kFontMenuID, "Font");
  plat::AppendMenuItemText(fonts, "Monaco");
  plat::AppendMenuItemText(fonts, "No Such Family Anywhere");
  plat::InsertMenu(fonts, 0);
  plat::MenuRef sizes = plat::NewMenu(kSizeMenuID, "Size");
  plat::AppendMenuItemText(sizes, "9");
  plat::AppendMenuItemText(sizes, "24");
  plat::InsertMenu(sizes, 0);

  struct Case {
    long command;
    short font, size;
    short undoneFont, undoneSize;
  };
  // Font and size are separate: a command for one must leave the other alone, both when done and
  // when undone.
  const Case cases[] = {
      {MenuItemCommand(kFontMenuID, 1), plat::kFontMonaco, 12, 3, 12},
      {MenuItemCommand(kFontMenuID, 2), 3, 12, 3, 12},  // an unknown family changes nothing
      {MenuItemCommand(kSizeMenuID, 2), 3, 24, 3, 12},
      {MenuItemCommand(kSizeMenuID, 1), 3, 9, 3, 12},
  };
  for (const Case& c : cases) {
    pane->font = 3;
    pane->size = 12;
    pane->DoCommand(c.command);
    EXPECT_EQ(pane->font, c.font) << c.command;
    EXPECT_EQ(pane->size, c.size) << c.command;
    // Undo, then redo, with both values checked after each, as either direction could lose one of
    // them.
    slot->UndoOrRedo();
    EXPECT_EQ(pane->font, c.undoneFont) << c.command;
    EXPECT_EQ(pane->size, c.undoneSize) << c.command;
    slot->UndoOrRedo();
    EXPECT_EQ(pane->font, c.font) << c.command;
    EXPECT_EQ(pane->size, c.size) << c.command;
  }
  // Removes this test's menus, so that later tests do not find them.
  plat::InitMenus();
}

TEST_F(AbstractTextTest, EndScrollsToTheLastFrameOfTextOnlyInAScrollPane) {
  struct Case {
    long textHeight;
    long expected;
  };
  // The target is text height less frame height, but not below 0: 500 - 100 gives 400, while 40 -
  // 100 would be negative and gives 0.
  const Case cases[] = {{500, 400}, {100, 0}, {40, 0}};
  for (const Case& c : cases) {
    auto* scroll = new CScrollPane(win, slot.get(), 200, 100, 0, 0, sizFIXEDLEFT, sizFIXEDTOP, false, false, false);
    auto* p = new FakeText(scroll, slot.get(), 200, 100);
    scroll->InstallPanorama(p);
    LongRect bounds{0, 0, std::int32_t(c.textHeight), 600};
    p->SetBounds(&bounds);
    // Must follow the new bounds, since the scroll range depends on the height of the text.
    scroll->AdjustScrollMax();
    // Scrolled 30 sideways at first, so the test also shows that End returns to the left edge.
    LongPt somewhere{0, 30};
    p->SetPosition(&somewhere);
    plat::Event e;
    p->DoKeyDown(0, kEndKey, &e);
    EXPECT_EQ(p->Position(), (LongPt{std::int32_t(c.expected), 0})) << c.textHeight;
    delete scroll;
  }
}

TEST_F(AbstractTextTest, TXNPrepareSetsUpTheWindowPortAndAlwaysGivesItBack) {
  auto* p = new FakeText(win, slot.get(), 100, 50);
  p->Place(0);
  p->Offset(30, 20, false);  // at (30, 20) in the window
  // The port's origin must be at 0, 0 so that drawing uses window coordinates. The clip is the
  // pane's own frame there: from top 20 and left 30, 50 high and 100 wide, to bottom 70 and right
  // 130.
  auto check = [&] {
    EXPECT_EQ(plat::GetPort(), win->port);
    EXPECT_EQ(win->port->portRect.top, 0);
    EXPECT_EQ(win->port->portRect.left, 0);
    plat::RgnHandle clip = plat::NewRgn();
    plat::GetClip(clip);
    EXPECT_EQ(plat::GetRegionBounds(clip), (Rect{20, 30, 70, 130}));
    plat::DisposeRgn(clip);
  };
  // Makes the pane the prepared view beforehand, so that the null checked below can come only from
  // TXNPrepare having gone.
  p->Prepare();
  {
    TXNPrepare prepare(p);
    check();
  }
  // With no view marked as prepared, the next Prepare sets the port up afresh and does not rely on
  // the state left behind.
  EXPECT_EQ(CView::cPreparedView, nullptr);

  p->Prepare();
  try {
    TXNPrepare prepare(p);
    check();
    // Throws while the object is alive, so its destructor has to do the cleaning up as the stack
    // unwinds.
    Failure(-50, 0);
  } catch (const CException&) {
  }
  EXPECT_EQ(CView::cPreparedView, nullptr);  // also when a failure passed
}

}  // namespace c_abstract_text_test
}  // namespace texttest

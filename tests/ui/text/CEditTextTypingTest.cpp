/*
 * Drives a text pane in a window with clicks, typing, commands and the wheel, and checks its text,
 * selection, clipboard, change notices, styles, menus and cursor. Typically a test makes a pane
 * with the fixture's helpers, posts events from a lambda given to RunWith, and reads the pane once
 * that returns; other tests call the pane or its text engine directly. Offsets and lengths count
 * characters, while the strings and the sizes given to SetTextPtr are UTF-8 bytes. The tests share
 * globals: gGopher is the target that keys go to, and the clipboard is cleared before the cases
 * that depend on its contents.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/app/CSwitchboard.h"
#include "framework/core/CException.h"
#include "framework/menus/CBartender.h"
#include "framework/views/ViewGlobals.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Screen.h"
#include "platform/text/Utf8.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/text/TextClassIds.h"
#include "util/system/SystemServices.h"

namespace edittest {
namespace c_edit_text_typing_test {

// The key code posted beside character 8, so that a Backspace carries both halves of a key press.
constexpr plat::UInt32 kBackspaceKey = 0x33;

std::filesystem::path PictureFile(const char* name) { return std::filesystem::path(::testing::TempDir()) / name; }

// The steps run on one pane and each builds on the state the last one left, so a step put in the
// middle shifts every offset expected after it. The typed text is 24 bytes but 15 characters:
// words of 5, 4 and 2, the emoji, and 3 spaces.
TEST_F(EditTextTest, AUserTypesEditsAndUndoesInAWindow) {
  CEditText* pane = PaneInScrollPane(kContent, 300, 150);
  ChangeLog log;
  log.DependUpon(pane);

  RunWith([&] {
    // The click comes first because it makes the pane the target; the keys posted next go to
    // whatever gGopher names.
    PostClick(GlobalOf(pane, 5, 5));
    PostText("na\xC3\xAFve caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x99\x82");
  });
  EXPECT_EQ(gGopher, pane);
  EXPECT_EQ(Text(pane), "na\xC3\xAFve caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x99\x82");
  // A caret is a selection with equal ends. 15 shows that the emoji counts as one character; in
  // UTF-16 units it would take two and the caret would be at 16.
  EXPECT_EQ(Selection(pane), (std::pair<long, long>{15, 15}));
  EXPECT_EQ(pane->GetLength(), 15);
  ASSERT_EQ(log.changes.size(), 15u);  // one notice a keystroke, all of one typing task
  // The notices of one typing run keep their start and stretch their end, so the last one covers 0
  // to 15 and not just the final keystroke.
  EXPECT_EQ(log.changes.back().newStart, 0);
  EXPECT_EQ(log.changes.back().newEnd, 15);
  EXPECT_TRUE(log.changes.back().done);
  EXPECT_EQ(gLastMouseUp.what, plat::mouseUp);
  EXPECT_EQ(plat::SaveScreenPNG(PictureFile("text-pane-window.png"), kContent), plat::noErr);

  RunWith([&] { PostKey(8, kBackspaceKey); });
  EXPECT_EQ(Text(pane), "na\xC3\xAFve caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC ");  // the emoji goes whole
  EXPECT_EQ(Selection(pane), (std::pair<long, long>{14, 14}));

  // Each Shift-Left moves one end back by a character: 14..14 becomes 13..14, then 12..14, which
  // takes in the second ideograph and the space after it.
  RunWith([&] {
    PostKey(28, plat::kTextKeyLeftArrow, plat::shiftKey);
    PostKey(28, plat::kTextKeyLeftArrow, plat::shiftKey);
  });
  EXPECT_EQ(Selection(pane), (std::pair<long, long>{12, 14}));

  // Taken here so that the check below counts the cut's notices alone: two characters go, but in
  // one notice.
  const std::size_t before = log.changes.size();
  RunWith([&] { PostKey('x', 7, plat::cmdKey); });
  EXPECT_EQ(Text(pane), "na\xC3\xAFve caf\xC3\xA9 \xE6\x97\xA5");
  EXPECT_EQ(Clip(), "\xE6\x9C\xAC ");
  ASSERT_EQ(log.changes.size(), before + 1);
  EXPECT_EQ(log.changes.back().oldText, "\xE6\x9C\xAC ");
  // The old range 12..14 is what was removed. The new range closes up at 12, since a cut puts
  // nothing in its place.
  EXPECT_EQ(log.changes.back().oldStart, 12);
  EXPECT_EQ(log.changes.back().oldEnd, 14);
  EXPECT_EQ(log.changes.back().newEnd, 12);

  RunWith([&] { PostKey('v', 9, plat::cmdKey); });
  EXPECT_EQ(Text(pane), "na\xC3\xAFve caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC ");
  EXPECT_EQ(Selection(pane), (std::pair<long, long>{14, 14}));
  EXPECT_EQ(log.changes.back().newStart, 12);
  EXPECT_EQ(log.changes.back().newEnd, 14);

  RunWith([&] { PostKey('z', 6, plat::cmdKey); });  // undo the paste
  EXPECT_EQ(Text(pane), "na\xC3\xAFve caf\xC3\xA9 \xE6\x97\xA5");
  EXPECT_EQ(Selection(pane), (std::pair<long, long>{12, 12}));
  // Undo sends a notice as well, with done false and the pasted text still in newText, so a
  // listener can tell which change was taken back.
  EXPECT_FALSE(log.changes.back().done);
  EXPECT_EQ(log.changes.back().newText, "\xE6\x9C\xAC ");
  // Undoing a paste leaves the clipboard alone. Undoing a cut or a copy, as the script cases below
  // show, brings its earlier contents back.
  EXPECT_EQ(Clip(), "\xE6\x9C\xAC ");

  RunWith([&] { PostKey('z', 6, plat::cmdKey); });  // and redo it
  EXPECT_EQ(Text(pane), "na\xC3\xAFve caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC ");
  EXPECT_EQ(Selection(pane), (std::pair<long, long>{14, 14}));
  EXPECT_TRUE(log.changes.back().done);
  // The log is a local that ends with this body while the pane is still there, so the dependency
  // is cut first.
  log.CancelDependency(pane);
}

// Each case gets its own pane, text, selection and clipboard, plays its steps through the event
// loop and compares all three results. A new case needs only a row in the table.
TEST_F(EditTextTest, EditScriptsThroughTheLoop) {
  // A kType step posts its text and any other step posts a key from the three numbers. Those
  // default to 0, so {Step::kType, "abc"} is complete as it stands.
  struct Step {
    enum Kind { kType, kKey, kCommand } kind;
    std::string text;
    plat::UInt32 character = 0, keyCode = 0, modifiers = 0;
  };
  struct Case {
    const char* name;
    const char* text;
    long selStart, selEnd;
    const char* clip;
    std::vector<Step> steps;
    const char* expected;
    long expectedStart, expectedEnd;
    const char* expectedClip;
  };
  // Command-Z toggles. With 2..5 of "01XYZ9" selected, typing "abc" gives "01abc9"; the first undo
  // returns "01XYZ9" with 2..5 selected, and a second one gives "01abc9" again with the caret at
  // 5.
  const Step undo{Step::kKey, "", 'z', 6, plat::cmdKey};
  const Step bs{Step::kKey, "", 8, kBackspaceKey};
  const Step del{Step::kKey, "", 0x7F, plat::kTextKeyForwardDelete};
  const Step cut{Step::kKey, "", 'x', 7, plat::cmdKey};
  const Step copy{Step::kKey, "", 'c', 8, plat::cmdKey};
  // Typing and the deletions after it undo as one step. In "backspace past the typed start" the
  // caret is at 2 in "0123": "a" gives "01a23", three Backspaces give "0123", "023" and "23", and
  // a single undo returns "0123" with the caret at 2. CR and LF count as two offsets, so 4 in
  // "ab\r\ncd" is just after the pair, and one Backspace there leaves "abcd" with the caret at 2.
  // The bytes C4 88 are U+0108, whose low byte is 8.
  const Case cases[] = {
      {"typing then undo restores the selection", "01XYZ9", 2, 5, nullptr, {{Step::kType, "abc"}, undo}, "01XYZ9", 2,
       5, "<none>"},
      {"and redo types it again", "01XYZ9", 2, 5, nullptr, {{Step::kType, "abc"}, undo, undo}, "01abc9", 5, 5,
       "<none>"},
      {"backspace past the typed start", "0123", 2, 2, nullptr, {{Step::kType, "a"}, bs, bs, bs, undo}, "0123", 2, 2,
       "<none>"},
      {"backspace at 0", "ab", 0, 0, nullptr, {bs}, "ab", 0, 0, "<none>"},
      {"forward delete", "0123", 1, 1, nullptr, {{Step::kType, "x"}, del, del, undo}, "0123", 1, 1, "<none>"},
      {"cut then undo", "hello", 1, 4, "old", {cut, undo}, "hello", 1, 4, "old"},
      {"copy then undo", "hello", 1, 4, "old", {copy, undo}, "hello", 1, 4, "old"},
      {"a character whose code ends in the byte of Backspace", "ab", 1, 1, nullptr,
       {{Step::kType, "\xC4\x88"}}, "a\xC4\x88" "b", 2, 2, "<none>"},
      {"and its undo", "ab", 1, 1, nullptr, {{Step::kType, "\xC4\x88"}, undo}, "ab", 1, 1, "<none>"},
      {"a multi-byte selection typed over", "\xE6\x97\xA5\xE6\x9C\xAC!", 0, 2, nullptr,
       {{Step::kType, "\xC3\xA9"}, undo}, "\xE6\x97\xA5\xE6\x9C\xAC!", 0, 2, "<none>"},
      // The engine takes a CR LF line break as one: Undo puts both back.
      {"backspace after a CR LF, undone", "ab\r\ncd", 4, 4, nullptr, {bs, undo}, "ab\r\ncd", 4, 4, "<none>"},
      {"and redone", "ab\r\ncd", 4, 4, nullptr, {bs, undo, undo}, "abcd", 2, 2, "<none>"},
      {"forward delete before a CR LF, undone", "ab\r\ncd", 2, 2, nullptr, {del, undo}, "ab\r\ncd", 2, 2,
       "<none>"},
      {"and redone", "ab\r\ncd", 2, 2, nullptr, {del, undo, undo}, "abcd", 2, 2, "<none>"},
      {"typing, then backspace past its start over a CR LF", "ab\r\ncd", 4, 4, nullptr,
       {{Step::kType, "x"}, bs, bs, undo}, "ab\r\ncd", 4, 4, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEditText* pane = PaneInScrollPane(kContent, 300, 150);
    pane->SetTextPtr(c.text, long(std::strlen(c.text)));
    pane->SetSelection(c.selStart, c.selEnd, true);
    plat::ClearCurrentScrap();
    if (c.clip) {
      Handle h = nullptr;
      // PtrToHand makes a new handle with a copy of the bytes, without the closing null. The test
      // owns that handle and frees it after handing the text to the clipboard.
      plat::PtrToHand(c.clip, &h, plat::Size(std::strlen(c.clip)));
      gClipboard->PutData(FourCC("TEXT"), h);
      plat::DisposeHandle(h);
    }
    // Made the target by a call and not by a click, because a click would move the selection set
    // above.
    pane->BecomeGopher(true);
    RunWith([&] {
      for (const Step& s : c.steps) {
        if (s.kind == Step::kType) PostText(s.text);
        else PostKey(s.character, s.keyCode, s.modifiers);
      }
    });
    EXPECT_EQ(Text(pane), c.expected);
    EXPECT_EQ(Selection(pane), (std::pair<long, long>{c.expectedStart, c.expectedEnd}));
    EXPECT_EQ(Clip(), c.expectedClip);
  }
}

// The clipboard is filled by a program call and not by a cut or copy in a pane. The paste has to
// insert just that text between the two letters: 1 + 5 + 1 = 7 characters.
TEST_F(EditTextTest, TextTheProgramPutOnTheClipboardPastesAsItIs) {
  CEditText* pane = PaneInScrollPane(kContent, 300, 150);
  pane->SetTextPtr("ab", 2);
  pane->SetSelection(1, 1, true);
  pane->BecomeGopher(true);
  CopyTextToClip("Smith");  // as the merge fields' names are copied
  RunWith([] { PostKey('v', 9, plat::cmdKey); });
  EXPECT_EQ(Text(pane), "aSmithb");
  EXPECT_EQ(pane->GetLength(), 7);
}

// TypeChar is called directly, so the pane has a character but no event to read the typed text
// from. The key code is 0 in every case, so the character alone decides between inserting,
// deleting and moving the caret.
TEST_F(EditTextTest, TypingWithoutARawKeyEvent) {
  struct Case {
    char c;
    const char* expected;
    long caret;
  };
  // The selection is the first letter, 0..1. Typing 'a' over it leaves the same text, so that case
  // shows only in the caret, which ends at 1..1. 0xE9 becomes the two bytes C3 A9 but still moves
  // the caret by one.
  const Case cases[] = {
      {'a', "abc", 1},              // a letter replaces the selection as text
      {'5', "5bc", 1},              // a digit goes through the engine's keys
      {char(0xE9), "\xC3\xA9" "bc", 1},  // a byte above 127 is that Latin-1 character
      {8, "bc", 0},                 // Backspace deletes the selection
      {29, "abc", 1},               // an arrow moves the caret
  };
  for (const Case& c : cases) {
    CEditText* pane = PaneInWindow(kContent, 200, 100, 10, 10);
    pane->SetTextPtr("abc", 3);
    pane->SetSelection(0, 1, false);
    // The condition this test depends on: an event left in gKeyDownEvent would mean a raw key is
    // there after all.
    ASSERT_EQ(gKeyDownEvent, nullptr);
    pane->TypeChar(c.c, 0);
    // The code is printed as a number because 8 and 29 have no visible form. 0xE9 prints as -23
    // where char is signed.
    EXPECT_EQ(Text(pane), c.expected) << int(c.c);
    EXPECT_EQ(Selection(pane), (std::pair<long, long>{c.caret, c.caret})) << int(c.c);
    delete pane;
  }
}

TEST_F(EditTextTest, AReadOnlyTargetLeftWithoutASelectionHandsOverTheTarget) {
  CEditText* pane = PaneInWindow(kContent, 200, 100, 10, 10);
  pane->SetTextPtr("read only", 9);
  // The first flag turns editing off. The second stays on, unlike in the static field of the modal
  // window test, where all three are false.
  pane->Specify(false, true, false);
  RunWith([&] { pane->BecomeGopher(true); });
  ASSERT_EQ(gGopher, pane);
  RunWith([&] { PostClick(GlobalOf(pane, 150, 60)); });  // below the text: no selection
  EXPECT_EQ(gGopher, director);
  EXPECT_EQ(gLastMouseUp.what, plat::mouseUp);

  // The click above gave the target to the director, so the pane has to take it back before the
  // arrow key can reach it.
  RunWith([&] {
    pane->BecomeGopher(true);
    PostKey(29, plat::kTextKeyRightArrow);
  });
  EXPECT_EQ(Selection(pane).first, 0);  // arrows do not move in a read-only pane
  EXPECT_EQ(pane->GetLastTask(), nullptr);
}

TEST_F(EditTextTest, StylesOfTheWholeText) {
  CEditText* pane = PaneInWindow(kContent, 300, 100, 10, 10);
  pane->SetTextPtr("styled", 6);
  pane->SetSelection(0, 6, false);
  // Face commands add up: bold, then bold with italic from the next command number. Plain clears
  // both bits at once, and its undo has to bring both back.
  pane->DoCommand(cmdBold);
  short mode = doAll;
  TextStyle style;
  pane->GetTextStyle(&mode, &style);
  EXPECT_EQ(style.tsFace, plat::bold);
  pane->DoCommand(cmdBold + 1);
  pane->GetTextStyle(&mode, &style);
  EXPECT_EQ(style.tsFace, plat::bold | plat::italic);
  pane->DoCommand(cmdPlain);
  pane->GetTextStyle(&mode, &style);
  EXPECT_EQ(style.tsFace, plat::normal);
  CTask* plain = pane->GetLastTask();
  ASSERT_NE(plain, nullptr);
  plain->Undo();
  pane->GetTextStyle(&mode, &style);
  EXPECT_EQ(style.tsFace, plat::bold | plat::italic);  // Undo of Plain brings the face back

  pane->SetFontSize(18);
  EXPECT_EQ(pane->GetFontSize(), 18);
  Str255 name;
  plat::SetPString(name, "Monaco");
  pane->SetFontName(name);
  EXPECT_EQ(pane->GetFontNumber(), plat::kFontMonaco);
  // A family that cannot be found leaves the font as it was, so the number is still Monaco's.
  plat::SetPString(name, "No Such Family Anywhere");
  pane->SetFontName(name);
  EXPECT_EQ(pane->GetFontNumber(), plat::kFontMonaco);

}

// A pane standing for the styled one: its engine keeps several styles.
class StyledPane : public CEditText {
 public:
  // IEditText is called from this body and not through a CEditText constructor that takes the same
  // arguments. Virtual calls made here already reach StyledPane::GetBasedOn; during a base
  // constructor they would still reach CEditText's, and the pane would be set up as a plain one.
  StyledPane(CView* enclosure, CBureaucrat* supervisor) {
    IEditText(enclosure, supervisor, 300, 100, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, 0, false, false, false);
  }
  void* GetBasedOn(short classId) override {
    return classId == kClassCStyleText ? this : CEditText::GetBasedOn(classId);
  }
};

// A pane that answers for kClassCStyleText gets an engine without the monostyled option; the plain
// pane made at the end is the contrast, with the option on.
TEST_F(EditTextTest, OnlyAStyledPanesEngineKeepsSeveralStyles) {
  MakeWindow(kContent, kProcZoomDocument);
  auto* styled = new StyledPane(window, director);
  EXPECT_EQ(styled->GetTextObject()->GetOptions() & plat::kTextMonostyled, 0u);
  styled->SetTextPtr("two fonts", 9);
  TextStyle times;
  times.tsFont = plat::kFontTimes;
  // Set on the engine itself over "two" only, which leaves 3..9 in the default font and gives the
  // text two runs.
  ASSERT_EQ(styled->GetTextObject()->SetStyle(plat::kTextDoFont, times, 0, 3), plat::noErr);
  struct Case {
    long start, end;
    short fontBit;
  };
  const Case cases[] = {{0, 9, 0}, {0, 3, doFont}, {4, 9, doFont}};
  for (const Case& c : cases) {
    styled->SetSelection(c.start, c.end, false);
    // The mode is both question and answer: the bits set here ask for font and face, and a bit
    // stays set only if the whole selection agrees. 0..9 mixes two fonts and loses doFont; the
    // face is the same everywhere, so doFace stays.
    short mode = doFont | doFace;
    TextStyle style;
    styled->GetTextStyle(&mode, &style);
    EXPECT_EQ(mode & doFont, c.fontBit) << c.start << ".." << c.end;
    EXPECT_EQ(mode & doFace, doFace);
  }
  // A run's style comes back with the selection left where it was.
  styled->SetSelection(1, 2, false);
  // These go in as the range to look at and come back as the bounds of the run. Runs count from 0:
  // run 0 is the Times stretch 0..3, so run 1 is 3..9.
  unsigned long start = 0, end = 9;
  TextStyle run;
  styled->GetTXNRunTextStyle(1, &start, &end, &run);
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, 9u);
  EXPECT_NE(run.tsFont, plat::kFontTimes);
  EXPECT_EQ(Selection(styled), (std::pair<long, long>{1, 2}));

  CEditText* plain = new CEditText(window, director, 300, 100, 10, 150, sizFIXEDLEFT, sizFIXEDTOP, 0, false, false,
                                   false);
  EXPECT_NE(plain->GetTextObject()->GetOptions() & plat::kTextMonostyled, 0u);
}

// The same promise for a plain pane. With one style the whole text is run 0, so 0..6 comes back,
// and the selection must still be 1..2 afterwards.
TEST_F(EditTextTest, RunStylesPutTheSelectionBack) {
  MakeWindow(kContent, kProcZoomDocument);
  CEditText* pane = new CEditText(window, director, 300, 100, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, 0, false, false,
                                  false);
  pane->SetTextPtr("abcdef", 6);
  pane->SetSelection(1, 2, false);
  unsigned long start = 0, end = 6;
  TextStyle style;
  pane->GetTXNRunTextStyle(0, &start, &end, &style);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 6u);
  EXPECT_EQ(Selection(pane), (std::pair<long, long>{1, 2}));
}

TEST_F(EditTextTest, AStaticFieldInAModalWindowIsDrawnGrey) {
  // A static field and an editable one, both white, in one modal window.
  CEditText* field = PaneInWindow(kContent, 300, 40, 20, 20, kProcModalDialog);
  auto* editable = new CEditText(window, director, 300, 40, 20, 80, sizFIXEDLEFT, sizFIXEDTOP, 0, false, false, false);
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  for (CEditText* pane : {field, editable}) {
    pane->SetTextPtr("Static", 6);
    pane->SetBackgroundColour(&white);
  }
  field->Specify(false, false, false);
  RunWith([&] {
    field->Refresh();
    editable->Refresh();
  });
  // 250 pixels across is well to the right of the short word, so the sample is background and not
  // a letter. A point off the screen would read as 0 and fail both checks.
  const Point blankField = GlobalOf(field, 250, 20);
  const Point blankEditable = GlobalOf(editable, 250, 20);
  EXPECT_EQ(plat::ScreenPixel(blankField.h, blankField.v).value_or(0), 0xEEEEEEu);
  EXPECT_EQ(plat::ScreenPixel(blankEditable.h, blankEditable.v).value_or(0), 0xFFFFFFu);
  EXPECT_EQ(plat::SaveScreenPNG(PictureFile("static-field-modal.png"), kContent), plat::noErr);
}

TEST_F(EditTextTest, EngineAnswersThroughThePane) {
  CEditText* pane = PaneInWindow(kContent, 300, 100, 10, 10);
  pane->SetTextPtr("first line\rsecond", 17);
  pane->SetSelection(2, 4, false);
  // Replacing the text does not reset the selection. The 2..4 set above is checked again after the
  // engine error further down, so steps added between must not move it.
  pane->SetTextPtr("another text", 12);  // the selection's offsets stay
  EXPECT_EQ(Selection(pane), (std::pair<long, long>{2, 4}));
  EXPECT_EQ(pane->GetLength(), 12);

  // Steps: twice the widest character across, the first line's height down.
  short h = 0, v = 0;
  pane->GetSteps(&h, &v);
  plat::FontInfo info;
  pane->GetTEFontInfo(&info);
  EXPECT_EQ(h, 2 * info.widMax);
  EXPECT_EQ(v, pane->Get1Height(1));
  EXPECT_GT(v, 0);

  // Nothing under a point below the text; lines count from 1.
  LongPt below{90, 5};
  // LongPt lists v before h, so the point is 90 down and 5 across, far under the single line of
  // text.
  EXPECT_EQ(pane->GetCharOffset(&below), -1);
  EXPECT_EQ(pane->FindLine(0), 1);
  LongPt atStart;
  pane->GetCharPoint(0, &atStart);
  // One pixel up and one right of the point reported for character 0, which brings it inside that
  // character.
  LongPt onFirstLine{atStart.v - 1, atStart.h + 1};
  EXPECT_EQ(pane->GetCharOffset(&onFirstLine), 0);

  // Idle time blinks the caret and asks to come back after its interval.
  pane->BecomeGopher(true);
  // Starts far above any blink interval, so the equality below shows that Dawdle brought it down.
  long sleep = 100000;
  pane->Dawdle(&sleep);
  EXPECT_EQ(sleep, long(pane->GetTextObject()->GetSleepTicks()));

  // An engine error is raised with its code.
  unsigned long start = 0, end = 12;
  TextStyle style;
  // The text has one run, so index 5 is out of range. ADD_FAILURE is reached only when nothing is
  // thrown.
  try {
    pane->GetTXNRunTextStyle(5, &start, &end, &style);
    ADD_FAILURE() << "no failure raised";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), plat::kTextInvalidRunIndexErr);
  }
  // The selection is put back on the failing path too, not just when the run is found.
  EXPECT_EQ(Selection(pane), (std::pair<long, long>{2, 4}));

  // Moving the pane moves what the engine shows with it.
  const Rect view = pane->GetTextObject()->GetViewRect();
  const plat::TextRect dest = pane->GetTextObject()->GetDestRect();
  // Offset takes the horizontal amount first, while Rect lists top first, hence 7 on top and
  // bottom and 5 on left and right. The view and destination rectangles must shift together or the
  // text would slide within the pane.
  pane->Offset(5, 7, false);
  const Rect moved = pane->GetTextObject()->GetViewRect();
  EXPECT_EQ(moved, (Rect{short(view.top + 7), short(view.left + 5), short(view.bottom + 7), short(view.right + 5)}));
  EXPECT_EQ(pane->GetTextObject()->GetDestRect().left, dest.left + 5);
  EXPECT_EQ(pane->GetTextObject()->GetDestRect().top, dest.top + 7);
}

TEST_F(EditTextTest, TheCursorIsTheEnginesChoice) {
  CEditText* pane = PaneInWindow(kContent, 300, 100, 10, 10, kProcZoomDocument, false, true);
  pane->SetTextPtr("text", 4);
  struct Case {
    const char* where;
    short h, v;
    plat::SInt16 cursor;
  };
  const Case cases[] = {
      {"over the text", 20, 10, plat::kIBeamCursor},
      {"over the engine's bar", 292, 40, plat::kArrowCursor},
  };
  for (const Case& c : cases) {
    // An id that neither case expects, so a cursor left over from the case before cannot pass the
    // check.
    plat::SetCursorID(-1);
    LongPt f{c.v, c.h};
    Point inWindow;
    pane->FrameToWind(&f, &inWindow);
    plat::RgnHandle rgn = plat::NewRgn();
    pane->AdjustCursor(inWindow, rgn);
    plat::DisposeRgn(rgn);
    EXPECT_EQ(plat::GetCursorID(), c.cursor) << c.where;
  }
}

// Whether the command's item is enabled, and whether it carries a mark.
std::pair<bool, bool> ItemState(long command) {
  short menu = 0, item = 0;
  plat::MenuRef m = nullptr;
  gBartender->FindMenuItem(command, &menu, &m, &item);
  if (!m || item < 1) return {false, false};
  plat::UInt16 mark = 0;
  plat::GetItemMark(m, item, &mark);
  return {plat::IsMenuItemEnabled(m, item), mark != 0};
}

TEST_F(EditTextTest, TheMenusFollowTheTargetPane) {
  CEditText* pane = PaneInScrollPane(kContent, 300, 150);
  pane->SetTextPtr("menus", 5);
  pane->SetAlignCmd(cmdAlignCenter);
  RunWith([&] { pane->BecomeGopher(true); });
  ASSERT_EQ(gGopher, pane);
  // Item 0 stands for the menu as a whole, so this asks whether the menu itself is enabled.
  for (short menu : {kFontMenuID, kSizeMenuID, kStyleMenuID})
    EXPECT_TRUE(plat::IsMenuItemEnabled(gBartender->FindMacMenu(menu), 0)) << menu;

  struct Case {
    const char* why;
    long selStart, selEnd;
    bool editable, clip;
    std::vector<long> enabled, disabled;
  };
  // Command 23 is on in all four states. 19 needs only a selection, so it works in a read-only
  // pane; 18 and 21 need a selection and editing; 20 needs text on the clipboard and editing.
  const Case cases[] = {
      {"an insertion point", 2, 2, true, false, {23}, {18, 19, 20, 21}},
      {"a selection", 1, 3, true, false, {23, 18, 19, 21}, {20}},
      {"text on the clipboard", 2, 2, true, true, {23, 20}, {18, 19, 21}},
      {"read-only", 1, 3, false, true, {23, 19}, {18, 20, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    plat::ClearCurrentScrap();
    if (c.clip) {
      Handle h = nullptr;
      plat::PtrToHand("x", &h, 1);
      gClipboard->PutData(FourCC("TEXT"), h);
      plat::DisposeHandle(h);
    }
    pane->Specify(c.editable, true, true);
    pane->SetSelection(c.selStart, c.selEnd, false);
    // Called directly, since the flags and selection were changed by calls and the menus have to
    // be worked out again before their items are read.
    TheMenuBarLayer().UpdateAllMenus();
    for (long command : c.enabled) EXPECT_TRUE(ItemState(command).first) << command;
    for (long command : c.disabled) EXPECT_FALSE(ItemState(command).first) << command;
    // The marks describe the text's style and alignment, so they must be the same in every state
    // of the table.
    EXPECT_TRUE(ItemState(cmdPlain).second);
    EXPECT_FALSE(ItemState(cmdBold).second);
    EXPECT_TRUE(ItemState(cmdAlignCenter).second);
    EXPECT_FALSE(ItemState(cmdAlignLeft).second);
    EXPECT_TRUE(ItemState(cmdSingleSpace).second);
  }
  // The size's item is checked by its number, the font's by its family name.
  const short size = pane->GetFontSize() ? pane->GetFontSize() : plat::kSystemFontSize;
  const short sizeItem = gBartender->FindItemText(kSizeMenuID, std::to_string(size));
  ASSERT_GT(sizeItem, 0);
  EXPECT_TRUE(ItemState(gBartender->FindCmdNumber(kSizeMenuID, sizeItem)).second);
  pane->SetFontNumber(plat::kFontMonaco);
  pane->DoCommand(cmdBold);
  TheMenuBarLayer().UpdateAllMenus();
  EXPECT_TRUE(ItemState(cmdBold).second);
  EXPECT_FALSE(ItemState(cmdPlain).second);
  const short fontItem = gBartender->FindItemText(kFontMenuID, plat::FontFamilyName(plat::kFontMonaco));
  // The check applies only where the font menu lists Monaco; otherwise there is no item to look
  // at.
  if (fontItem > 0) {
    EXPECT_TRUE(ItemState(gBartender->FindCmdNumber(kFontMenuID, fontItem)).second);
  }

  // Once the director is the target, no text pane answers for these menus and they must go off as
  // a whole.
  RunWith([&] { director->BecomeGopher(true); });
  for (short menu : {kFontMenuID, kSizeMenuID, kStyleMenuID})
    EXPECT_FALSE(plat::IsMenuItemEnabled(gBartender->FindMacMenu(menu), 0)) << menu;
}

// The same wheel turn is given to a pane without and with the engine's own bar. Either way the
// pane's position and the engine's scroll position must agree, or the text drawn would not match
// the position reported.
TEST_F(EditTextTest, TheWheelGoesToTheEngineOnlyWithItsOwnBar) {
  std::string lines;
  for (int i = 0; i < 60; ++i) lines += "line " + std::to_string(i) + "\r";
  struct Case {
    bool engineBar;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    CEditText* pane = PaneInScrollPane(kContent, 300, 150, c.engineBar);
    pane->SetTextPtr(lines.data(), long(lines.size()));
    plat::Event wheel{.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseWheelMoved,
                      .where = GlobalOf(pane, 20, 20), .wheelDelta = -3, .wheelAxis = 1};
    // Three lines down: the event holds -3, where negative is down, and the call gives the amount
    // as 3 with a direction flag.
    pane->DoMouseWheel(&wheel, 3, true);
    plat::SInt32 v = 0, h = 0;
    pane->GetTextObject()->GetScrollPosition(&v, &h);
    LongPt pos;
    pane->GetPosition(&pos);
    EXPECT_GT(pos.v, 0) << c.engineBar;  // the panorama moved either way
    EXPECT_EQ(v, pos.v) << c.engineBar;   // and the engine with it
  }
}

}  // namespace c_edit_text_typing_test
}  // namespace edittest

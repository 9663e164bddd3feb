// A to-do drawn in a list: its cells (the done mark, the type icons and
// text, the due alarm before the text), the colour and face of its text by
// file, kind and priority, and a picture of a few rows.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/draw/GrafPort.h"
#include "platform/draw/Icons.h"
#include "platform/draw/Screen.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "tests/ui/UiFixture.h"
#include "todo/records/CTodo.h"
#include "todo/records/CTodoDoc.h"
#include "todo/records/TodoRecords.h"
#include "ui/tables/CDragTable.h"
#include "util/dates/DateTime.h"

namespace todo_drawing_test {

using uitest::kWhite;

// Draws to-dos into a pane of a real window and judges the result by reading pixels back, so
// places, icons and colours are tested as they appear on screen. The fixture sets up two to-do
// files, the local user's own and one owned by another user, and points the global preferences and
// to-do file at its members. Draw puts a to-do's field into a numbered row, after which the pixel
// helpers look for ink, a colour or a known icon. The colour test also calls SetDrawTextMode
// directly and reads the settings left in the port.
constexpr unsigned long kOtherUser = 7;
// Row n starts at n * 20 from the top, which is where the literal rectangles come from: the alarm
// in row 4 has its top at 80 + 2 = 82.
constexpr short kRow = 20;
// Sixteen pixels square, below the rows the tests draw, so a reference icon cannot cover a cell
// under test.
constexpr Rect kScratch{180, 300, 196, 316};  // where reference icons are plotted

// Colour parts have 16 bits and pixels 8, so only the high byte counts: 50000 is 0xC350 and
// becomes 0xC3.
plat::UInt32 Rgb(const RGBColor& c) {
  return plat::UInt32(c.red >> 8) << 16 | plat::UInt32(c.green >> 8) << 8 | plat::UInt32(c.blue >> 8);
}

class TodoDrawingTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    for (const char* file : {"fields.json", "dates.json", "application.json", "custhistory.json", "toolbar.json",
                             "todo.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/" + file), plat::noErr) << file;
    RegisterTodoRecords();
    // The user number is shared by the whole program; it is kept here so that TearDown can put it
    // back.
    localBefore = CMultiUserDoc::LocalUserNumber();
    CMultiUserDoc::SetLocalUserNumber(3);
    prefs = std::make_unique<CUserPrefs>();
    prefs->CreateNewPrefs();
    prefs->Fields().prefAttr[0] |= kTodoDetailsSwitch;
    gUserPrefs = prefs.get();
    own.SetOwnFile(true);
    gTodoDoc = &own;
    theirs.Fields().owner = kOtherUser;
    theirs.Fields().remoteViewBits = kTodoAllRemoteBits;
    window = PlainWindow();
    table = new CDragTable(window, window->GetDirector(), 400, 200, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    window->Prepare();
  }
  // The globals point at members of the fixture, so they are cleared before those members are
  // destroyed.
  void TearDown() override {
    gTodoDoc = nullptr;
    gUserPrefs = nullptr;
    CMultiUserDoc::SetLocalUserNumber(localBefore);
    UiTest::TearDown();
  }

  CTodo* Todo(CTodoDoc& doc, const char* notes, bool automatic = false) {
    CTodo* todo = automatic ? new CTodoAuto(&doc) : new CTodo(&doc);
    todo->SetNotes(notes);
    doc.AppendTodo(todo);
    return todo;
  }
  // Draws the to-do's field into the cell of `row` from `left` to `right`.
  Rect Draw(CTodo* todo, short row, short left, short right, short field, bool alarm = true, short height = kRow) {
    // The top follows from the row alone; the height changes only the bottom, so a lower cell
    // still starts where its row does.
    Rect cell{short(row * kRow), left, short(row * kRow + height), right};
    window->Prepare();
    // The period passed is today, from midnight to its last second.
    todo->DrawCell(table, {row, 0}, &cell, field, StartOfToday(), StartOfToday() + kSecondsPerDay - 1, alarm);
    return cell;
  }
  // Whether any pixel of the window's rectangle is not white.
  bool Inked(Rect r) {
    for (short v = r.top; v < r.bottom; ++v)
      for (short h = r.left; h < r.right; ++h)
        if (Px(window, h, v) != kWhite) return true;
    return false;
  }
  // Goes column by column, so the first hit is the leftmost ink whatever its height. An empty
  // rectangle gives its right edge.
  short FirstInkedColumn(Rect r) {
    for (short h = r.left; h < r.right; ++h)
      for (short v = r.top; v < r.bottom; ++v)
        if (Px(window, h, v) != kWhite) return h;
    return r.right;
  }
  bool HasColour(Rect r, plat::UInt32 colour) {
    for (short v = r.top; v < r.bottom; ++v)
      for (short h = r.left; h < r.right; ++h)
        if (Px(window, h, v) == colour) return true;
    return false;
  }
  // The icon at the window's square equals the icon plotted alone.
  ::testing::AssertionResult SameIcon(Rect at, short icon) {
    window->Prepare();
    // Plotting an icon may leave pixels untouched, and without erasing, the icon of an earlier
    // call would show through there.
    plat::EraseRect(&kScratch);
    (void)plat::PlotIconID(&kScratch, 0, 0, icon);
    for (short v = 0; v < 16; ++v)
      for (short h = 0; h < 16; ++h)
        if (Px(window, at.left + h, at.top + v) != Px(window, kScratch.left + h, kScratch.top + v))
          return ::testing::AssertionFailure() << "icon " << icon << " differs at " << h << "," << v;
    return ::testing::AssertionSuccess();
  }

  unsigned long localBefore = 0;
  std::unique_ptr<CUserPrefs> prefs;
  CTodoDoc own, theirs;
  CWindow* window = nullptr;
  CDragTable* table = nullptr;  // a pane of the window
};

TEST_F(TodoDrawingTest, CellsShowTheDoneMarkTheTypeIconsAndTheDueAlarm) {
  CTodo* done = Todo(own, "Filed");
  done->SetDone(1);
  CTodo* open = Todo(own, "Open");
  CTodo* meeting = Todo(own, "Meet Bo");
  meeting->SetType(6);
  CTodo* plain = Todo(own, "Plain");
  CTodo* due = Todo(own, "Ring Ann");
  due->SetDateDependant(1);
  // One minute past due, so the alarm applies at once.
  due->SetDue(GetLongDateTime() - 60);
  CTodo* dueQuiet = Todo(own, "Ring Bo");
  dueQuiet->SetDateDependant(1);
  dueQuiet->SetDue(GetLongDateTime() - 60);

  Draw(done, 0, 0, 20, kTodoFieldDone);
  Draw(open, 1, 0, 20, kTodoFieldDone);
  EXPECT_TRUE(SameIcon({1, 1, 17, 17}, kTodoDoneIcon)) << "the done mark one pixel in";
  EXPECT_FALSE(Inked({20, 0, 40, 20})) << "an open to-do has no mark";

  Draw(meeting, 2, 20, 200, kTodoFieldType);
  EXPECT_TRUE(SameIcon({42, 21, 58, 37}, 1100));
  // The icons are 16 pixels wide with one between them, so the second starts at 21 + 17 = 38.
  // Another 17 gives 55, and the gap of 2 puts the text at 57.
  EXPECT_TRUE(SameIcon({42, 38, 58, 54}, 1130)) << "the second kind 17 pixels on";
  EXPECT_FALSE(Inked({40, 55, 60, 57})) << "a gap of 2 before the text";
  EXPECT_TRUE(Inked({40, 57, 60, 200})) << "the type's text";
  Draw(plain, 3, 20, 200, kTodoFieldType);
  EXPECT_TRUE(SameIcon({62, 21, 78, 37}, kTodoPlainIcon));

  Draw(due, 4, 20, 200, kTodoFieldText, true);
  EXPECT_TRUE(SameIcon({82, 21, 98, 37}, kTodoDueIcon)) << "the alarm before the text";
  Draw(dueQuiet, 5, 20, 200, kTodoFieldText, false);
  // The place is kept so that the text does not jump as the alarm flashes: it starts at 21 + 16 +
  // 2 = 39 whether the icon shows or not.
  EXPECT_FALSE(Inked({100, 20, 120, 39})) << "the alarm's place stays empty between flashes";
  EXPECT_TRUE(Inked({100, 39, 120, 200})) << "the text after the alarm's place";

  // A to-do of another user's file is never due here; a cell too low for
  // a line draws nothing.
  CTodo* theirsDue = Todo(theirs, "Theirs");
  // Set up exactly like the due to-do above; only the file it belongs to differs.
  theirsDue->SetDateDependant(1);
  theirsDue->SetDue(GetLongDateTime() - 60);
  Draw(theirsDue, 6, 20, 200, kTodoFieldText);
  EXPECT_LT(FirstInkedColumn({120, 20, 140, 200}), 26) << "no alarm: the text at the cell's start";
  // One pixel under the limit. The same to-do would show its text in a full row, so the empty row
  // comes from the height alone.
  Draw(open, 7, 20, 200, kTodoFieldText, true, kTodoCellMinHeight - 1);
  EXPECT_FALSE(Inked({140, 0, 160, 400}));

  Rect bounds;
  window->GetBounds(&bounds);
  // The picture is for looking at; the test only asks that it can be written.
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "todo-cells.png", bounds),
            plat::noErr);
}

TEST_F(TodoDrawingTest, TheTextTakesTheColourOfItsKindAndFileAndTheFaceOfItsPriority) {
  const auto& colours = prefs->Fields().todoColours;
  const RGBColor black{0, 0, 0};
  struct Case {
    const char* what;
    CTodoDoc* doc;
    bool automatic;
    unsigned char priority;
    // Bits per pixel: 32 has colour, 1 is black and white.
    short depth;
    short colour;  // 1-based, 0 unchanged
    plat::Style face;
  };
  // Priority picks the face: 1 italic, 2 normal, 3 bold. On a screen without colour an automatic
  // to-do is underlined instead of coloured, and the underline adds to the bold of a high
  // priority. A plain to-do of another user gets no such substitute and still sets its colour.
  const Case cases[] = {
      {"plain, own file", &own, false, 2, 32, 0, plat::normal},
      {"plain, own file, low", &own, false, 1, 32, 0, plat::italic},
      {"plain, own file, high", &own, false, 3, 32, 0, plat::bold},
      {"automatic, own file", &own, true, 2, 32, kTodoColourAutoOwn, plat::normal},
      {"automatic, another user's file", &theirs, true, 3, 32, kTodoColourAutoOthers, plat::bold},
      {"plain, another user's file", &theirs, false, 1, 32, kTodoColourOthers, plat::italic},
      {"automatic without colour", &own, true, 2, 1, 0, plat::underline},
      {"automatic without colour, high", &theirs, true, 3, 1, 0, plat::underline | plat::bold},
      {"plain of another user without colour", &theirs, false, 2, 1, kTodoColourOthers, plat::normal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(plat::SetScreenDepth(c.depth), plat::noErr);
    CTodo* todo = Todo(*c.doc, "Text", c.automatic);
    todo->SetPriority(c.priority);
    window->Prepare();
    // The port keeps its colour and face from one case to the next, so both are reset; otherwise a
    // case that should leave them unchanged would find those of the case before.
    plat::RGBForeColor(&black);
    plat::TextFace(plat::normal);
    todo->SetDrawTextMode(table);
    RGBColor fore{};
    plat::GetForeColor(&fore);
    // The colour numbers count from 1 and the array from 0. A 0 means the black set above must
    // still be there.
    EXPECT_EQ(Rgb(fore), c.colour ? Rgb(colours[std::size_t(c.colour - 1)]) : 0u);
    EXPECT_EQ(plat::GetPortTextFace(plat::GetPort()), c.face);
  }
  // The last case leaves the screen at one bit per pixel, where the exact colour looked for below
  // could not appear.
  ASSERT_EQ(plat::SetScreenDepth(32), plat::noErr);

  // Drawn, the text shows in that colour and the port is left as it was.
  CTodo* automatic = Todo(own, "Automatic call", true);
  window->Prepare();
  plat::RGBForeColor(&black);
  const Rect cell = Draw(automatic, 1, 0, 300, kTodoFieldText);
  EXPECT_TRUE(HasColour(cell, Rgb(colours[kTodoColourAutoOwn - 1])));
  RGBColor after{};
  plat::GetForeColor(&after);
  // DrawCell has to undo its colour and face, or whatever is drawn next in the window would take
  // them on.
  EXPECT_EQ(Rgb(after), 0u);
  EXPECT_EQ(plat::GetPortTextFace(plat::GetPort()), plat::normal);
}

TEST_F(TodoDrawingTest, ALineBreakInTheTextCellShowsAsOneCharacter) {
  CTodo* todo = Todo(own, "Call Ann\rabout the roof");
  // The carriage return becomes the sign U+00AC, two bytes in UTF-8. The literal is split after it
  // because a and b are hex digits, and the compiler would otherwise read them as part of the
  // escape.
  EXPECT_STREQ(todo->GetRowsColText(0, 0, kTodoFieldText, 0, 0), "Call Ann\xC2\xAC" "about the roof");
}

}  // namespace todo_drawing_test

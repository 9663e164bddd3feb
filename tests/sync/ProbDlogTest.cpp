// The conflict dialog driven as a user drives it: three conflicts, the
// second resolved first (the row before it is shown next), then the rest,
// after which the dialog closes by itself; each choice reaches the two
// sides.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "documents/shared/CSynchRecord.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "store/objects/CObjectList.h"
#include "sync/CProbDlog.h"
#include "sync/CSynchProblem.h"
#include "tests/framework/windows/WindowsFixture.h"
#include "tests/sync/MemoryDoc.h"
#include "tests/ui/dialogs/ChooserDriver.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/dialogs/PhaseChore.h"
#include "ui/controls/CButton.h"
#include "ui/dialogs/CDialog.h"

namespace prob_dlog_test {

using synchtest::Header;
using synchtest::MemoryDoc;
using uitest::chooser::PostClick;

// Runs the modal dialog with a queue of phases worked through by an idle chore. A phase checks
// what the previous click did and then posts the next one, because the test body itself is blocked
// inside DoModalDialog until the dialog ends.
class ProbDlogTest : public uitest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (const char* file : {"/resources/synchronisation.json", "/resources/waiting.json",
                             "/resources/standarddialogs.json", "/resources/menutexts.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr) << file;
    gApplication->AssignIdleChore(&chore);
  }
  void TearDown() override {
    // The chore is a member of the fixture, so the application must let go of it before the
    // fixture is destroyed.
    gApplication->CancelIdleChore(&chore);
    // Conflicts can be left over, as in the OK test, which ends with one still in the list.
    problems.DisposeItems();
    DialogTest::TearDown();
  }

  // Gives null when there is no desktop, no window, or the top window belongs to another kind of
  // director.
  static CProbDlog* Front() {
    CWindow* w = gDesktop ? gDesktop->GetTopWindow() : nullptr;
    return w ? dynamic_cast<CProbDlog*>(w->GetDirector()) : nullptr;
  }
  // A missing button and an invisible one both read as "<hidden>", so a failed title check shows
  // the cause instead of crashing.
  static std::string Title(CProbDlog* dlog, short item) {
    auto* button = dynamic_cast<CButton*>(dlog->GetWindow()->FindViewByID(item));
    if (!button || !button->IsVisible()) return "<hidden>";
    Str255 t;
    button->GetTitle(t);
    return std::string(plat::PStringView(t));
  }
  // Maps the dialog's default button back to a command: item 2 is the first choice, item 3 the
  // second. Zero means there is no default button or it is some other item.
  static long DefaultCommand(CProbDlog* dlog) {
    auto* dialog = dynamic_cast<CDialog*>(dlog->GetWindow());
    CButton* button = dialog ? dialog->GetDefaultButton() : nullptr;
    if (!button) return 0;
    for (long command : {cmdSynchFirstChoice, cmdSynchSecondChoice})
      if (dialog->FindViewByID(command == cmdSynchFirstChoice ? 2 : 3) == button) return command;
    return 0;
  }
  static void ClickRow(CProbDlog* dlog, long row) {
    LongRect cell;
    dlog->GetTable()->GetCellRect({row, 2}, &cell);
    PostClick(dlog->GetTable(), cell);
  }
  static void ClickItem(CProbDlog* dlog, short item) {
    auto* pane = dynamic_cast<CPane*>(dlog->GetWindow()->FindViewByID(item));
    // A fatal assertion leaves only this helper; the phase that called it carries on.
    ASSERT_NE(pane, nullptr) << item;
    LongRect frame;
    pane->GetFrame(&frame);
    PostClick(pane, frame);
  }
  // Whether the screen shows the default ring just left of the button: the
  // ring lies outside the button, where only the ring paints.
  static bool RingDrawnAround(CProbDlog* dlog, short item) {
    auto* button = dynamic_cast<CButton*>(dlog->GetWindow()->FindViewByID(item));
    if (!button) return false;
    // The control's bounds are relative to the window's content, so the content's screen position
    // is added below. The sample is taken two pixels left of the button at half its height.
    const Rect r = plat::GetControlBounds(button->GetMacControl());
    Rect c;
    plat::GetWindowBounds(dlog->GetWindow()->GetMacWindow(), plat::kWindowContentRgn, &c);
    // A pixel that cannot be read counts as white, which means no ring.
    const plat::UInt32 px = plat::ScreenPixel(c.left + r.left - 2, c.top + (r.top + r.bottom) / 2).value_or(0xFFFFFF);
    const int light = int((px >> 16) & 0xFF) + int((px >> 8) & 0xFF) + int(px & 0xFF);
    // The three channels must add up to less than 288: white gives 765 and fails, black gives 0
    // and passes.
    return light < 3 * 96;
  }
  // The stamps used here are above 2,147,483,647, so they have to travel in unsigned types to stay
  // positive.
  static CSynchRecord Entry(const char* type, long id, unsigned long stamp, const char* name) {
    CSynchRecord entry(plat::FourCCFrom(type), id);
    entry.stamp = plat::UInt32(stamp);
    entry.SetName(name);
    return entry;
  }

  uitest::PhaseChore chore;
  CObjectList problems{true, false, false, false};
  MemoryDoc local, partner;
};

TEST_F(ProbDlogTest, ResolvingRowsSelectsTheOneBeforeAndTheLastClosesTheDialog) {
  // Kind 1: on the partner only; kind 2: here only; kind 3: changed on
  // both, the partner's change the newer.
  CSynchRecord lone = Entry("aDOb", 11, 3'000'000'000, "Ann Lee");
  CSynchRecord mine = Entry("mMOb", 12, 3'000'000'100, "Call about prices");
  CSynchRecord ours = Entry("pLOb", 13, 3'000'000'200, "Widget");
  // The stamp is 86,400 higher than that of the local entry with the same type and id, which makes
  // the partner's change the newer one and the first choice the expected default.
  CSynchRecord theirs = Entry("pLOb", 13, 3'000'086'600, "Widget");
  partner.records[{lone.type, 11}] = Header(80, 2, {"Ann Lee"});
  local.records[{mine.type, 12}] = Header(80, 2, {"Call about prices"});
  local.records[{ours.type, 13}] = Header(80, 2, {"Widget"});
  partner.records[{ours.type, 13}] = Header(80, 2, {"Widget, blue"});
  // For a lone record the side that holds it is passed first and the side that lacks it second;
  // the conflict changed on both sides takes local first, then partner.
  problems.Append(new CSynchProblem(kProblemOnlyOnPartner, kSynchConflictLabel, &lone, &partner, &local));
  problems.Append(new CSynchProblem(kProblemOnlyLocal, kSynchConflictLabel, &mine, &local, &partner));
  problems.Append(
      new CSynchProblem(kProblemBothChanged, kSynchConflictLabel, &ours, &theirs, &local, &partner));

  CProbDlog* dlog = nullptr;
  std::string shot;
  chore.phases.push_back([&] {
    dlog = Front();
    ASSERT_NE(dlog, nullptr);
    EXPECT_EQ(dlog->GetTable()->SelectedRow(), 0) << "the first conflict is not selected";
    EXPECT_EQ(Title(dlog, 2), "Delete");
    EXPECT_EQ(Title(dlog, 3), "Keep");
    EXPECT_EQ(DefaultCommand(dlog), cmdSynchSecondChoice) << "a lone record is not kept by default";
    EXPECT_EQ(dlog->GetTable()->GetCellText({0, 0}, 100), "Conflict");
    EXPECT_EQ(dlog->GetTable()->GetCellText({0, 1}, 100), "Only on the partner");
    EXPECT_EQ(dlog->GetTable()->GetCellText({0, 2}, 100), "Address \"Ann Lee\"");
    // Starts with the middle row, so that resolving it leaves a row on either side and shows which
    // one gets selected.
    ClickRow(dlog, 1);
  });
  chore.phases.push_back([&] {
    EXPECT_EQ(dlog->GetTable()->SelectedRow(), 1);
    EXPECT_FALSE(dlog->GetWindow()->FindViewByID(8)->IsVisible()) << "a lone record shows a second date";
    // For record 12, held locally, this should reach the partner as "add 12".
    ClickItem(dlog, 3);  // keep it on both sides
  });
  chore.phases.push_back([&] {
    // With the middle row gone, the conflict changed on both sides has moved up from row 2 to row
    // 1, which is the row clicked next.
    EXPECT_EQ(problems.GetNumItems(), 2);
    EXPECT_EQ(dlog->GetTable()->SelectedRow(), 0) << "the row before the resolved one is not shown";
    EXPECT_EQ(Title(dlog, 3), "Keep");
    ClickRow(dlog, 1);
  });
  chore.phases.push_back([&] {
    EXPECT_EQ(Title(dlog, 2), "Take Partner’s");
    EXPECT_EQ(Title(dlog, 3), "Keep This One");
    EXPECT_TRUE(dlog->GetWindow()->FindViewByID(7)->IsVisible());
    EXPECT_TRUE(dlog->GetWindow()->FindViewByID(8)->IsVisible());
    // The default has moved from the second choice to the first, so the ring must move too, which
    // the picture phase checks.
    EXPECT_EQ(DefaultCommand(dlog), cmdSynchFirstChoice) << "the newer change is not the default";
  });
  // The picture once the window has drawn what the selection changed.
  std::function<void()> picture = [&] {
    plat::Region waiting;
    plat::GetWindowRegion(dlog->GetWindow()->GetMacWindow(), plat::kWindowUpdateRgn, &waiting);
    if (!plat::EmptyRgn(&waiting)) {
      // While an area still waits to be redrawn, the phase puts itself back at the front, so it
      // runs again before any later phase and the ring is not sampled from a stale screen.
      chore.phases.push_front(picture);
      return;
    }
    shot = (std::filesystem::temp_directory_path() / "vq-synch-conflict.png").string();
    Rect bounds;
    plat::GetWindowBounds(dlog->GetWindow()->GetMacWindow(), plat::kWindowStructureRgn, &bounds);
    EXPECT_EQ(plat::SaveScreenPNG(shot, bounds), plat::noErr);
    EXPECT_TRUE(RingDrawnAround(dlog, 2)) << "the default choice has no ring on the screen";
    // Item 3 was the default for the lone records shown before, so a ring left there would mean
    // the old one was not erased.
    EXPECT_FALSE(RingDrawnAround(dlog, 3)) << "the earlier default keeps its ring";
    ClickItem(dlog, 2);  // take the partner's version
  };
  // The queue holds a copy, but that copy refers to the picture variable by reference when it
  // requeues itself, so the variable must outlive the modal loop.
  chore.phases.push_back(picture);
  chore.phases.push_back([&] {
    EXPECT_EQ(problems.GetNumItems(), 1);
    EXPECT_EQ(dlog->GetTable()->SelectedRow(), 0);
    // This resolves the last conflict, so no click on OK follows; the dialog has to end by itself
    // for DoModalDialog to return.
    ClickItem(dlog, 2);  // delete the lone record where it is
  });
  auto dir = std::make_unique<CProbDlog>(&problems);
  const long command = dir->DoModalDialog(cmdOK);
  EXPECT_EQ(command, cmdOK);
  // Phases still queued would mean their checks never ran, and the test could otherwise pass
  // without them.
  EXPECT_TRUE(chore.phases.empty()) << "the dialog ended before every step";
  EXPECT_EQ(problems.GetNumItems(), 0);
  // file_size throws if the file does not exist, so a picture that was never saved fails here as
  // well.
  EXPECT_GT(std::filesystem::file_size(shot), 0u);
  // Kept on both sides, taken from the partner, deleted where it was.
  EXPECT_EQ(partner.calls, (std::vector<std::string>{"add 12", "remove 11"}));
  // Record 13 was taken from the partner, so only the local side is written for it. The partner's
  // log starts with 12 because that conflict was resolved first.
  EXPECT_EQ(local.calls, (std::vector<std::string>{"update 13"}));
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ((local.records[{ours.type, 13}]), Header(80, 2, {"Widget, blue"}));
}

// Item 1 closes the dialog at once: the conflict must stay in the list and neither side may be
// written to, even though a default choice was on offer.
TEST_F(ProbDlogTest, OKLeavesTheConflictsUnresolved) {
  CSynchRecord lone = Entry("aDOb", 11, 3'000'000'000, "Ann Lee");
  partner.records[{lone.type, 11}] = Header(80, 2, {"Ann Lee"});
  problems.Append(new CSynchProblem(kProblemOnlyOnPartner, kSynchConflictLabel, &lone, &partner, &local));
  chore.phases.push_back([&] { ClickItem(Front(), 1); });
  auto dir = std::make_unique<CProbDlog>(&problems);
  EXPECT_EQ(dir->DoModalDialog(cmdOK), cmdOK);
  EXPECT_EQ(problems.GetNumItems(), 1);
  EXPECT_TRUE(partner.calls.empty());
  EXPECT_TRUE(local.calls.empty());
}

}  // namespace prob_dlog_test

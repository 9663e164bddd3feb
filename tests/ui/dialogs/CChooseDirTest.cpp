/*
 * Runs the choose dialog through its modal loop and checks when OK is active, what a
 * double-clicked row yields and where the message text ends up. Each test queues phases before
 * DoModalDialog; the loop's callback runs the next one when no posted event is left, so a phase
 * sees the outcome of earlier clicks. The last phase must bring the dialog to an end.
 */
#include "ui/dialogs/CChooseDir.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/CVoidPtrArray.h"
#include "framework/views/CScrollPane.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/text/CAbstractText.h"

namespace uitest {
namespace c_choose_dir_test {

// A choose dialog that runs scripted phases once everything posted before
// each has been handled.
class ScriptedChoose : public CChooseDir {
 public:
  using CChooseDir::CChooseDir;
  void ProcessEventLoopCallback() override {
    if (phases.empty() || plat::PendingEventCount() > 0) return;
    // Taken off the queue before it runs, so a nested pass of the event loop cannot start the same
    // phase twice.
    auto phase = std::move(phases.front());
    phases.pop_front();
    phase();
  }
  std::deque<std::function<void()>> phases;
};

class CChooseDirTest : public DialogTest {
 protected:
  void TearDown() override {
    delete dir;
    DialogTest::TearDown();
  }
  // Posts a press and release at the middle of a row of the list.
  void PostRowClick(CChoosePane* pane, short row) {
    LongRect frame;
    pane->GetCellRect({row, 0}, &frame);
    Rect r;
    pane->FrameToWindR(&frame, &r);
    const Rect c = Bounds(dir->GetWindow());
    const Point p{short(c.top + (r.top + r.bottom) / 2), short(c.left + (r.left + r.right) / 2)};
    // The posted events deliver the click, while the script answers code that follows the mouse
    // after the press; both use the same global point.
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
  }

  ScriptedChoose* dir = nullptr;
};

TEST_F(CChooseDirTest, OKFollowsTheSelectionAndADoubleClickChoosesTheLine) {
  dir = new ScriptedChoose(0, 0, false, nullptr);
  CView* ok = dir->GetWindow()->FindViewByID(1);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(dir->GetSelectedLine(), -1) << "no list yet";
  EXPECT_EQ(dir->GetSelectedObject(), nullptr);

  auto* scroll = dynamic_cast<CScrollPane*>(dir->GetScrollingField());
  ASSERT_NE(scroll, nullptr);
  auto* pane = new CChoosePane(scroll, dir);
  EXPECT_EQ(pane->GetSelectedLine(), 0) << "no list in the pane";
  int items[3] = {10, 20, 30};
  auto list = std::make_unique<CVoidPtrArray>(short(4));
  for (int& i : items) list->Add(&i);
  pane->SetArray(list.get(), false);
  EXPECT_EQ(pane->GetSelectedLine(), -1) << "nothing selected";
  dir->SetMessage("Which one?");

  bool activeBefore = true, activeAfterClick = false;
  dir->phases.push_back([&] {
    activeBefore = ok->IsActive();
    PostRowClick(pane, 1);
  });
  dir->phases.push_back([&] {
    activeAfterClick = ok->IsActive();
    plat::AdvanceTicks(1);
    PostRowClick(pane, 1);
    PostRowClick(pane, 1);
  });
  EXPECT_EQ(dir->DoModalDialog(100), 100);
  EXPECT_FALSE(activeBefore) << "OK waits for a choice";
  EXPECT_TRUE(activeAfterClick) << "a selected row activates OK";
  EXPECT_EQ(dir->GetSelectedLine(), 2);
  EXPECT_EQ(dir->GetSelectedObject(), &items[1]);
  // The list dies with this function, but the pane lives until TearDown deletes the dialog, so it
  // has to let go of the array first.
  pane->SetArray(nullptr, false);
}

TEST_F(CChooseDirTest, OKAlwaysEnabledStaysActiveAndTheMessageGoesToItem4) {
  dir = new ScriptedChoose(0, 0, true, nullptr);
  CView* ok = dir->GetWindow()->FindViewByID(1);
  bool active = false;
  dir->phases.push_back([&] {
    active = ok->IsActive();
    dir->EndDialog(cmdCancel, false);
  });
  dir->DoModalDialog(100);
  EXPECT_TRUE(active);
  auto* message = dynamic_cast<CAbstractText*>(dir->GetWindow()->FindViewByID(4));
  ASSERT_NE(message, nullptr);
  // A Pascal string starts with its length, here 9 for the nine characters that follow.
  const unsigned char pascal[] = "\x09Pick one.";
  dir->SetMessage(pascal);
  Handle h = message->GetTextHandle();
  ASSERT_TRUE(h && *h);
  EXPECT_EQ(std::string(*h, std::size_t(plat::GetHandleSize(h))), "Pick one.");
}

}  // namespace c_choose_dir_test
}  // namespace uitest

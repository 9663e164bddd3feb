// A long sort below the windows shows in the wait dialog and stops when the
// user cancels it there.

#include "ui/dialogs/WaiterBridge.h"

#include "framework/core/CException.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/CWaitStatus.h"
#include "util/find/Sorting.h"

namespace uitest {
namespace waiter_bridge_test {

class Preferences : public UserPreferences {
 public:
  CCollaborator* GetPrefsProvider() override { return nullptr; }
  Point GetWaitDialogPosition() override { return {}; }
  void SetWaitDialogPosition(Point) override {}
  CChore* GetSyncProgressChore() override { return nullptr; }
};

class WaiterBridgeTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/waiting.json"), plat::noErr);
    gUserPreferences = &prefs;
  }
  void TearDown() override {
    SetWaiterService(nullptr);
    delete gWaiter;
    gWaiter = nullptr;
    gUserPreferences = nullptr;
    plat::FlushEvents();
    DialogTest::TearDown();
  }
  static int CompareLongs(void* a, void* b, void*) {
    return *static_cast<long*>(a) < *static_cast<long*>(b) ? -1 : *static_cast<long*>(a) > *static_cast<long*>(b);
  }
  Preferences prefs;
};

TEST_F(WaiterBridgeTest, CommandPeriodInTheWaitDialogStopsASort) {
  long values[] = {5, 4, 3, 2, 1};
  CVoidPtrArray array(8);
  for (long& v : values) array.Add(&v);
  // With no wait dialog shown the stages go nowhere and the sort runs.
  EXPECT_FALSE(SortIt(&array, CompareLongs, nullptr, false)) << "already in descending order";

  // Making the waiter connects it to the work below the windows.
  auto* waiter = new CWaitStatus(short(1), CWaitStatus::kCancellable, false, short(0));
  gWaiter = waiter;
  plat::AdvanceTicks(120);
  waiter->DoWait();
  ASSERT_NE(waiter->GetStatusDialog(), nullptr);
  plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .modifiers = plat::cmdKey,
                   .character = '.', .keyCode = 47});
  short code = 0;
  try {
    SortIt(&array, CompareLongs, nullptr, true);
  } catch (const CException& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, 18) << "the user's cancel reaches the sort's caller";
  EXPECT_EQ(waiter->GetStatusDialog(), nullptr);
}

}  // namespace waiter_bridge_test
}  // namespace uitest

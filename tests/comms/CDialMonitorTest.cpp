// The serial ports as the settings list them, the caller-identification
// monitor a user's settings make, and the caller log's Window menu item.

#include "comms/CDialMonitor.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comms/SerialDrivers.h"
#include "platform/serial/SerialPorts.h"
#include "platform/text/Utf8.h"
#include "tests/ui/menus/MenusFixture.h"

namespace dial_monitor_test {

namespace fs = std::filesystem;

TEST(SerialDriversTest, PortsAreNamedOneByOneUntilTheNameIsEmpty) {
  const fs::path none = fs::path(::testing::TempDir()) / "no-tty-class";
  fs::create_directories(none);
  // With the class folder pointing at a folder made for the test, the list holds just the two
  // ports added below.
  plat::SetSerialClassFolder(none);
  plat::AddSerialPort("Modem A", "/dev/pts/91");
  plat::AddSerialPort("Modem B", "/dev/pts/92");
  std::vector<std::string> names, devices;
  // Ports count from 1. The upper bound ends the loop even if the empty name never comes; here the
  // third call returns it.
  for (short n = 1; n < 10; ++n) {
    Str255 name{}, device{};
    GetSerialDriverData(n, name, device);
    if (name[0] == 0) {
      EXPECT_EQ(device[0], 0) << "no device past the last port";
      break;
    }
    names.emplace_back(plat::PStringView(name));
    devices.emplace_back(plat::PStringView(device));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Modem A", "Modem B"}));
  EXPECT_EQ(devices, (std::vector<std::string>{"/dev/pts/91", "/dev/pts/92"}));
  Str255 name{};
  GetSerialDriverData(1, name, nullptr);
  EXPECT_EQ(plat::PStringView(name), "Modem A") << "the device may be left out";
  // The added ports and the class folder are shared by the whole process, so both are undone for
  // the tests that follow.
  plat::ClearAddedSerialPorts();
  plat::SetSerialClassFolder({});
}

class CallerMenuTest : public menustest::MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    NewUser();
    saved = gUserPrefs;
    gUserPrefs = prefs.get();
    // The code under test reaches the menu through this global, so it must point at the fixture's
    // menu before a test runs.
    gWindowMenu = windowMenu.get();
  }
  void TearDown() override {
    gWindowMenu = nullptr;
    gUserPrefs = saved;
    prefs.reset();
    MenusTest::TearDown();
  }
  void NewUser() {
    // The assignment destroys the previous preferences together with their monitor and caller log,
    // so gUserPrefs has to be set again straight after it.
    prefs = std::make_unique<CUserPrefs>();
    gUserPrefs = prefs.get();
  }
  // Counts by command number and not by item text, so an item added twice shows as 2.
  short CallerItems() {
    short count = 0;
    plat::MenuRef menu = Menu(kWindowMenuID);
    for (short i = 1; i <= plat::CountMenuItems(menu); ++i)
      if (gBartender->FindCmdNumber(kWindowMenuID, i) == kCmdShowCallerLog) ++count;
    return count;
  }
  std::unique_ptr<CUserPrefs> prefs;
  CUserPrefs* saved = nullptr;
};

TEST_F(CallerMenuTest, TheMonitorKeepsWhatTheUserChoseAndStopsWhenDeleted) {
  UserPrefsData& fields = prefs->Fields();
  fields.callerIdSource = "Modem A";
  fields.phoneText4 = "Modem with Caller ID";
  fields.phoneText6 = "Rang";
  // Monitors are counted relative to this number, so any that are already alive do not disturb the
  // test.
  const int before = CDialMonitor::LiveMonitors();
  prefs->dialMonitor = std::make_unique<CDialMonitor>(prefs.get());
  auto* monitor = static_cast<CDialMonitor*>(prefs->dialMonitor.get());
  EXPECT_EQ(monitor->GetPortName(), "Modem A");
  EXPECT_EQ(monitor->GetDeviceName(), "Modem with Caller ID");
  EXPECT_EQ(monitor->GetMemoText(), "Rang");
  // The monitor was built from the earlier value; a change to the settings afterwards must not
  // reach it.
  fields.callerIdSource = "Other";
  EXPECT_EQ(monitor->GetPortName(), "Modem A") << "its own copy";
  EXPECT_EQ(CDialMonitor::LiveMonitors(), before + 1);
  // The preferences own the monitor, so the plain pointer above is no longer valid after this.
  prefs->dialMonitor.reset();
  EXPECT_EQ(CDialMonitor::LiveMonitors(), before);
}

TEST_F(CallerMenuTest, TheCallerLogItemComesOnceWithAMonitorOrALog) {
  struct Case {
    const char* what;
    bool monitor;
    bool log;
    short items;
  };
  const Case cases[] = {
      {"neither", false, false, 0},
      {"a monitor", true, false, 1},
      {"a caller log", false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewUser();
    // Taken afresh in each case, because the menu is rebuilt at the end of the loop.
    const short firstWindow = windowMenu->GetFirstWindowItem();
    const short count = plat::CountMenuItems(Menu(kWindowMenuID));
    if (c.monitor) prefs->dialMonitor = std::make_unique<CDialMonitor>(prefs.get());
    // An empty log entry is enough: the item depends on the log having entries, not on what they
    // say.
    if (c.log) prefs->Fields().callerLog.push_back(CallerLogEntry{});
    // Called twice on purpose: the second call must notice the item is already there and add
    // nothing, so the counts below rise by one at most.
    CheckAddCallerMenuitem();
    CheckAddCallerMenuitem();
    EXPECT_EQ(CallerItems(), c.items);
    // The item goes in above the window list, so the index of the first window must grow with it;
    // otherwise a menu choice would be matched to the wrong window.
    EXPECT_EQ(windowMenu->GetFirstWindowItem(), firstWindow + c.items) << "the windows' items move down";
    EXPECT_EQ(plat::CountMenuItems(Menu(kWindowMenuID)), count + c.items);
    if (c.items) {
      EXPECT_EQ(gBartender->FindCmdNumber(kWindowMenuID, 6), kCmdShowCallerLog) << "after the fifth item";
      EXPECT_EQ(plat::GetMenuItemText(Menu(kWindowMenuID), 6), plat::IndString(2030, 52));
    }
    // As the program starts again: no item, the Window menu made afresh.
    gBartender->RemoveMenuCmd(kCmdShowCallerLog);
    // The old menu object is destroyed by this assignment, so the global must be pointed at the
    // new one before the next case uses it.
    windowMenu = std::make_unique<CWindowMenu>();
    gWindowMenu = windowMenu.get();
  }
}

}  // namespace dial_monitor_test

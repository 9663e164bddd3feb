// The synchronisation page driven as a user drives it: the user's seven
// switches and the machine's two shown in their senses, each box writing
// back only its own switch on OK, and nothing on Cancel.

#include "prefs/window/PrefSyncPage.h"

#include <string>

#include "prefs/CApplPrefs.h"
#include "prefs/CLocale.h"
#include "tests/prefs/window/PrefWindowFixture.h"

namespace prefwindowtest {
namespace pref_sync_page_test {

constexpr unsigned char kWord = 3;

// A box, the switch it shows and its sense; a mask of 0 is the machine's.
struct Box {
  short item;
  unsigned long userMask;
  unsigned char machineMask;
  bool inverted;  // checked while the switch is off
};
const Box kBoxes[] = {
    {1, 0x400, 0, false},    {2, 0x200, 0, false},    {3, 0x1000, 0, false}, {4, 0x800, 0, true},
    {5, 0x400000, 0, false}, {6, 0, kQuietOfficeMoves, true}, {7, 0x800000, 0, true}, {8, 0x200000, 0, true},
    {9, 0, kAskResolveAliases, false},
};

class SyncPageTest : public PrefWindowTest {
 protected:
  static short Shown(short item) {
    auto* box = dynamic_cast<CControl*>(PageItem(item));
    EXPECT_NE(box, nullptr) << "item " << item;
    return box ? box->GetValue() : -1;
  }
  bool On(CUserPrefs* record, const Box& b) const {
    return b.userMask ? record->GetPrefAttr(kWord, b.userMask) : machine->GetAppPrefAttr(b.machineMask);
  }
  void Set(const Box& b, bool on) {
    if (b.userMask)
      prefs->SetPrefAttr(kWord, b.userMask, on);
    else
      machine->SetAppPrefAttr(b.machineMask, on);
  }
  // What the page shows of every box, then Cancel.
  std::vector<short> ShownBoxes() {
    std::vector<short> shown;
    user.steps.push_back([&](CWindow*) {
      for (const Box& b : kBoxes) shown.push_back(Shown(b.item));
      PressCancel();
    });
    RunWindowAt(kPrefSyncPage);
    return shown;
  }
};

TEST_F(SyncPageTest, ANewRecordShowsTheBoxesOfSwitchesThatAreOff) {
  ASSERT_EQ(CLocale::Current(), machine.get()) << "the machine's preferences are the locale";
  for (const Box& b : kBoxes) {
    if (b.userMask) {
      ASSERT_FALSE(prefs->GetPrefAttr(kWord, b.userMask)) << "a new record, item " << b.item;
    }
  }
  machine->SetAppPrefAttr(kQuietOfficeMoves, false);
  machine->SetAppPrefAttr(kAskResolveAliases, false);
  EXPECT_EQ(ShownBoxes(), (std::vector<short>{0, 0, 0, 1, 0, 1, 1, 1, 0}));

  // Every switch on: the other way round.
  for (const Box& b : kBoxes) Set(b, true);
  EXPECT_EQ(ShownBoxes(), (std::vector<short>{1, 1, 1, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(notices.bits.size(), 0u) << "nothing accepted";
}

TEST_F(SyncPageTest, EachBoxWritesItsOwnSwitchOnOK) {
  for (const Box& clicked : kBoxes) {
    SCOPED_TRACE(clicked.item);
    for (const Box& b : kBoxes) Set(b, false);
    prefs->StorePrefs();
    user.steps.push_back([&](CWindow*) { ClickPageItem(clicked.item); });
    user.steps.push_back([&](CWindow*) { PressOK(); });
    ASSERT_TRUE(RunWindowAt(kPrefSyncPage));
    std::unique_ptr<CUserPrefs> stored = StoredPrefs();
    for (const Box& b : kBoxes) {
      // Clicking a box shown checked (a switch that is off, inverted)
      // unchecks it, which turns the switch on: every click turns its own on.
      EXPECT_EQ(On(stored.get(), b), &b == &clicked) << "item " << b.item;
    }
  }
}

TEST_F(SyncPageTest, UncheckingTheOfficeMessageBoxTurnsTheMachineSwitchOnAtOnceAndCancelKeepsIt) {
  machine->SetAppPrefAttr(kQuietOfficeMoves, false);
  const std::string before = FileBytes(PropsPath());
  user.steps.push_back([&](CWindow*) { ClickPageItem(kSyncQuietOfficeMovesItem); });
  user.steps.push_back([&](CWindow*) { ClickPageItem(4); });
  user.steps.push_back([&](CWindow*) { PressCancel(); });
  EXPECT_FALSE(RunWindowAt(kPrefSyncPage));
  EXPECT_FALSE(machine->GetAppPrefAttr(kQuietOfficeMoves));
  EXPECT_FALSE(prefs->GetPrefAttr(kWord, 0x800));
  EXPECT_EQ(FileBytes(PropsPath()), before);

  WhenDrawn([&] {
    SaveWindowPNG("sync-page.png");
    ClickPageItem(kSyncQuietOfficeMovesItem);
  });
  user.steps.push_back([&](CWindow*) { PressOK(); });
  EXPECT_TRUE(RunWindowAt(kPrefSyncPage));
  EXPECT_TRUE(machine->GetAppPrefAttr(kQuietOfficeMoves)) << "read by the next leaving of the office";
}

}  // namespace pref_sync_page_test
}  // namespace prefwindowtest

/*
 * Simulates a user working a popup and builds a test fixture on that: SetUp loads the resource
 * files, makes a fresh temporary directory, points the preferences folder into it and installs the
 * dialogs object. Gestures are only scripted and posted here, so nothing happens until the program
 * next handles events. The helpers look items up by number in the window they are given. TearDown
 * undoes the global settings, which other tests in the process share, before it deletes the
 * directory.
 */
#pragma once
// The preference records' dialogs in a running application whose user
// posts clicks and keys: the machine preferences (the locale) in a
// Preferences folder of the test's own, the dialogs installed as the
// records' dialogs, and the user's gestures on buttons, check boxes,
// popups and list rows.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "documents/office/CPricePrefsBase.h"
#include "documents/office/PropsLayerObjects.h"
#include "documents/shared/CMultiUserDoc.h"
#include "platform/files/PreferencesFolder.h"
#include "platform/intl/IntlSettings.h"
#include "platform/menus/Menus.h"
#include "prefs/CApplPrefs.h"
#include "prefs/PrefsRegistration.h"
#include "prefs/window/PrefsWindowDialogs.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"

namespace prefswindowtest {

// Presses the popup, moves down its menu to `menuItem` and lets go there.
inline void PostPopupChoice(CBroadcastPop* pop, short menuItem) {
  const Point press = uitest::PaneCentreOnScreen(pop);
  pop->Prepare();
  const Point at = pop->CalcPopupPoint(pop->GetTextStart(), 1, 0);
  plat::MenuRef menu = pop->GetMenu()->GetMacMenu();
  // The frame depends on the current selection as well as the anchor point, so the target has to
  // be worked out afresh for each choice.
  const Rect frame = plat::PopUpMenuFrame(menu, at.v, at.h, pop->GetMenu()->GetHighlightSelection());
  const Point target = uitest::Centre(plat::MenuItemRect(menu, menuItem, frame));
  // The script holds the button from the popup to the target and releases it there. Only the press
  // is posted as an event; the drag and release exist in the script alone, whereas ClickAt posts
  // both.
  plat::ScriptMouse({{press, true}, {target, true}, {target, true}, {target, false}});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = press});
}

class PrefsWindowTest : public uitest::StandardDialogsTest {
 protected:
  void SetUp() override {
    StandardDialogsTest::SetUp();
    for (const char* file : {"/resources/preferences.json", "/resources/officefiles.json", "/resources/waiting.json",
                             "/resources/plugins.json", "/resources/store.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-prefswin-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the pattern must be a writable string, and it holds
    // the real directory name only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    plat::SetIntlSettings(plat::Intl0Rec{});
    plat::SetNumberParts(plat::NumberParts{});
    plat::SetPreferencesFolder(root / "config" / "vendiquill");
    RegisterPrefsClasses();
    gPrefsDialogs = &dialogs;
    gChangeGST = false;
  }
  // gPrefsDialogs points at a member of this fixture, so it must be cleared before the fixture is
  // destroyed.
  void TearDown() override {
    gPrefsDialogs = nullptr;
    gChangeGST = false;
    SetUserPrefsMaker({});
    SetSeveralTaxesSetter({});
    plat::SetPreferencesFolder({});
    plat::UseProcessIntlSettings();
    CMultiUserDoc::SetLocalUserNumber(0);
    StandardDialogsTest::TearDown();
    // With an error_code, a failed deletion does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // A missing item fails the test but still returns a default point, because ASSERT cannot be used
  // in a function that returns a value.
  static Point Middle(CWindow* w, short item) {
    auto* pane = w ? dynamic_cast<CPane*>(w->FindViewByID(item)) : nullptr;
    EXPECT_NE(pane, nullptr) << "item " << item;
    return pane ? uitest::PaneCentreOnScreen(pane) : Point{};
  }
  static void ClickAt(Point p) {
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
  }
  static void ClickItem(CWindow* w, short item) { ClickAt(Middle(w, item)); }
  // Presses the popup, moves down its menu to `menuItem` and lets go there.
  static void ChooseFromPopup(CWindow* w, short item, short menuItem) {
    auto* pop = dynamic_cast<CBroadcastPop*>(w->FindViewByID(item));
    ASSERT_NE(pop, nullptr);
    PostPopupChoice(pop, menuItem);
  }
  static std::vector<std::string> MenuItems(CWindow* w, short item) {
    std::vector<std::string> items;
    auto* pop = dynamic_cast<CBroadcastPop*>(w->FindViewByID(item));
    if (!pop) return items;
    // Menu items count from 1, so a two-item menu is read at 1 and 2.
    for (short i = 1; i <= pop->GetMenu()->GetNumItems(); ++i) items.push_back(pop->GetMenu()->GetItemString(i));
    return items;
  }
  static short Chosen(CWindow* w, short item) {
    auto* pop = dynamic_cast<CBroadcastPop*>(w->FindViewByID(item));
    return pop ? pop->GetMenu()->GetHighlightSelection() : 0;
  }
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::string FileBytes(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const std::filesystem::path& path, const std::string& bytes) const {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes can be read back at
    // once.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::filesystem::path root;
  PrefsWindowDialogs dialogs;
};

}  // namespace prefswindowtest

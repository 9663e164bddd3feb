#pragma once
// The preferences window in a running program, driven as a user drives it:
// every resource of the program loaded, a properties file of the test's
// own holding the user's record, the record made the program's, and the
// window opened through the record's ShowDialogue (as command 2031 does)
// at a page of the test's choice. Steps queued on `user` run while the
// window waits for input; they click items of the current page by item
// number, type into fields, choose popup items, click the switcher and
// press OK or Cancel. Afterwards the test reads the stored record and the
// properties file back as another program would.
//
//   user.steps.push_back([&](CWindow*) { ClickPageItem(3); });
//   user.steps.push_back([&](CWindow*) { PressOK(); });
//   RunWindowAt(kPrefCatPage);
//   EXPECT_TRUE(StoredPrefs()->GetPrefAttr(2, 0x40));

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/app/CApplication.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/CBureaucrat.h"
#include "framework/views/CControl.h"
#include "framework/views/ViewClassIds.h"
#include "platform/resources/Resource.h"
#include "platform/draw/Screen.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefsWindowDialogs.h"
#include "tests/prefs/UserPrefsFixture.h"
#include "tests/prefs/window/KeepRunningApplication.h"
#include "tests/prefs/window/PrefsWindowFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/ui/text/SwitcherPoints.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/CTabbedPanel.h"
#include "ui/text/CTogglePane.h"
#include "ui/text/CToggleSwitcher.h"
#include "ui/text/PagedClassIds.h"
#include "ui/text/TextClassIds.h"

namespace prefwindowtest {

// The program's answers that the paged window asks of the preferences:
// the switcher style is the user's record's switch, as in the program.
class RecordPreferences : public UserPreferences {
 public:
  CCollaborator* GetPrefsProvider() override { return gUserPrefs; }
  Point GetWaitDialogPosition() override { return {}; }
  void SetWaitDialogPosition(Point) override {}
  CChore* GetSyncProgressChore() override { return nullptr; }
  bool GetPrefAttr(short word, unsigned long mask) override {
    return gUserPrefs && gUserPrefs->GetPrefAttr(static_cast<unsigned char>(word), mask);
  }
};

// Hears the record's notice 2008 and the bits it carries.
class AcceptedNotices : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void* info) override {
    if (reason == kUserPrefsAccepted) bits.push_back(*static_cast<unsigned long*>(info));
  }
  std::vector<unsigned long> bits;
};

// The item list of the window tests' stand-in pages.
constexpr short kTestPageItems = 7691;

class PrefWindowTest : public prefstest::UserPrefsTest {
 protected:
  void SetUp() override {
    UserPrefsTest::SetUp();
    // Every page's items, labels and icons, whoever made them.
    ASSERT_EQ(plat::LoadResourceFolder(std::string(VQ_SOURCE_DIR) + "/resources"), plat::noErr);
    // Pages whose items another part of the program brings are shown
    // empty until it does.
    for (short page = 0; page < kPrefPagesForAdministrator; ++page) {
      const short items = GetPrefPageDescription(page).items;
      if (!plat::GetResource(plat::FourCC("DITL"), items))
        plat::AddResource({plat::FourCC("DITL"), items, "", {{"items", nlohmann::json::array()}}});
    }
    props = NewProps(kPropsName);
    prefs = PrefsOf(props);
    prefs->LoadPrefs(prefstest::kMe);
    prefs->StorePrefs();
    savedUserPrefs = gUserPrefs;
    gUserPrefs = prefs;
    savedPreferences = gUserPreferences;
    gUserPreferences = &preferences;
    gPrefsDialogs = &dialogs;
    gPrefContext = kDefaultPrefContext;
    gPrefCommand = 0;
    notices.DependUpon(prefs);
    // Not the first run unless a test says so.
    machine->SetFirstRun(false);
  }
  void TearDown() override {
    gPrefPageMakerForTests = nullptr;
    gPrefsDialogs = nullptr;
    gUserPreferences = savedPreferences;
    gUserPrefs = savedUserPrefs;
    gPrefContext = kDefaultPrefContext;
    gPrefCommand = 0;
    UserPrefsTest::TearDown();
  }

  // ---- Opening.

  // Opens the window at `page` (kDefaultPrefContext: as without a context)
  // and runs it until the queued steps close it; true when accepted (the
  // record's 2008 was heard).
  bool RunWindowAt(short page, long command = 0) {
    gPrefContext = page;
    gPrefCommand = command;
    const std::size_t heard = notices.bits.size();
    prefs->ShowDialogue();
    EXPECT_TRUE(user.steps.empty()) << "the window closed before every step ran";
    return notices.bits.size() > heard;
  }
  // The record's change bits of the last accepted window, 0 when none.
  unsigned long AcceptedBits() const { return notices.bits.empty() ? 0 : notices.bits.back(); }

  // Makes `page` a stand-in page of the window's own tests, whatever the
  // program makes for it: a bare page over items of its own, a check box
  // (1), a field (2) and a popup of two items (3).
  void GiveTestPage(short page) {
    plat::AddResource({plat::FourCC("MENU"), kTestMenu, "",
                       {{"title", ""}, {"items", nlohmann::json::parse(R"([{"text":"One"},{"text":"Two"}])")}}});
    plat::AddResource({plat::FourCC("DITL"), kTestPageItems, "",
                       {{"items", nlohmann::json::parse(R"([
        {"kind":"checkbox","rect":[10,10,28,250],"text":"A switch"},
        {"kind":"edit","rect":[40,10,56,250],"text":"@\u00A3"},
        {"kind":"text","rect":[70,10,90,250],"text":"@%$7690"}])")}}});
    testPages.push_back(page);
    gPrefPageMakerForTests = [this](short made, CPrefWindow* window) -> CTogglePane* {
      return std::ranges::find(testPages, made) != testPages.end() ? new CTogglePane(window, kTestPageItems) : nullptr;
    };
  }
  static constexpr short kTestMenu = 7690;
  // The test items' field may stay empty (it is required as the list makes it).
  static void TestFieldOptional() {
    if (CPrefWindow* w = Window()) SetFieldReqd(w->GetCurrentPane(), 2, false);
  }

  // ---- The window while it runs.

  static CPrefWindow* Window() {
    CWindow* front = TheWindowLayer().TopWindow();
    return front ? static_cast<CPrefWindow*>(front->GetBasedOn(kClassCPrefWindow)) : nullptr;
  }
  static CPrefsDoc* Doc() {
    CPrefWindow* w = Window();
    CBureaucrat* sup = w ? w->GetSupervisor() : nullptr;
    return sup ? static_cast<CPrefsDoc*>(sup->GetBasedOn(kClassCPrefsDoc)) : nullptr;
  }
  static short CurrentPage() { return Window() ? Window()->GetPageNum() : short(-1); }
  // A view of the current page by its item number.
  static CView* PageItem(short item) {
    CPrefWindow* w = Window();
    CTogglePane* page = w ? w->GetCurrentPane() : nullptr;
    return page ? page->FindMyViewByID(item) : nullptr;
  }
  // The page object of `page`, null while it has not been made.
  static CTogglePane* MadePage(short page) {
    paneInfoStruct info;
    if (CPrefWindow* w = Window()) w->GetPaneInfo(page, &info);
    return info.pane;
  }
  static bool OKActive() {
    CDialog* d = Window();
    CButton* ok = d ? d->FindButton(cmdOK) : nullptr;
    return ok && ok->IsActive();
  }

  // ---- The user's gestures (each posts events; the next step sees their result).

  static void ClickAt(Point p) {
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
  }
  static void ClickView(CView* view) {
    auto* pane = view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr;
    ASSERT_NE(pane, nullptr);
    ClickAt(uitest::PaneCentreOnScreen(pane));
  }
  // A click in the middle of item `item` of the current page.
  static void ClickPageItem(short item) {
    CView* view = PageItem(item);
    ASSERT_NE(view, nullptr) << "item " << item << " of page " << CurrentPage();
    ClickView(view);
  }
  // A click on the window's own buttons.
  static void PressOK() { ClickView(Window() ? Window()->FindButton(cmdOK) : nullptr); }
  static void PressCancel() { ClickView(Window() ? Window()->FindButton(cmdCancel) : nullptr); }
  static void PressHelp() { ClickView(Window() ? Window()->FindButton(kPrefsHelpCommand) : nullptr); }
  // Queues the way out after a failed step: Escape closes whatever dialog
  // stands in front of the window, then the window is cancelled.
  void CloseAll() {
    user.steps.push_back([this](CWindow*) {
      if (Window()) {
        PressCancel();
        return;
      }
      PostEscape();
      CloseAll();
    });
  }
  // Clicks into field `item` of the current page, selects what it holds
  // and types `text` over it.
  static void TypeIntoPageItem(short item, const std::string& text) {
    CView* view = PageItem(item);
    ASSERT_NE(view, nullptr) << "item " << item;
    ClickView(view);
    if (auto* field = static_cast<CAbstractText*>(view->GetBasedOn(kClassCAbstractText))) {
      field->BecomeGopher(true);
      field->SelectAll(true);
    }
    for (char c : text)
      plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                       .kind = plat::kEventRawKeyDown,
                       .character = plat::UInt32(static_cast<unsigned char>(c))});
  }
  // Presses popup `item` of the current page, moves down its menu to
  // `menuItem` and lets go there.
  static void ChoosePageItemPopup(short item, short menuItem) {
    auto* pop = dynamic_cast<CBroadcastPop*>(PageItem(item));
    ASSERT_NE(pop, nullptr) << "popup " << item;
    prefswindowtest::PostPopupChoice(pop, menuItem);
  }
  // The global point in the middle of the switcher's place for `page`; the
  // icon column scrolls the icon into view first, as a user would.
  static Point SwitcherPoint(short page) {
    CPrefWindow* w = Window();
    return w ? SwitcherPointAt(w->PaneToOffset(page)) : Point{};
  }
  // The same for the switcher's `position`th place, counted as the user
  // sees them.
  static Point SwitcherPointAt(short position) {
    CPrefWindow* w = Window();
    CToggleSwitcher* s = w ? w->GetSwitcher() : nullptr;
    if (!s) return {};
    if (!s->GetBasedOn(kClassCTabbedPanel)) {
      short hScale = 1, vScale = 1;
      s->GetScales(&hScale, &vScale);
      LongRect r, aperture;
      s->GetCellRect(TableCell{position, 0}, &r);
      s->GetAperture(&aperture);
      LongPt top{0, 0};
      s->GetPosition(&top);
      const long step = std::max<short>(vScale, 1);
      if (r.top < aperture.top) top.v -= (aperture.top - r.top + step - 1) / step;
      if (r.bottom > aperture.bottom) top.v += (r.bottom - aperture.bottom + step - 1) / step;
      s->ScrollTo(&top, true);
    }
    return uitest::SwitcherPoint(w, position);
  }
  static void ClickSwitcher(short page) { ClickAt(SwitcherPoint(page)); }

  // Runs `step` once the window has drawn everything it was asked to.
  void WhenDrawn(std::function<void()> step) {
    user.steps.push_back([this, step](CWindow*) { RunOnceDrawn(step); });
  }
  // The window as the screen shows it, as a PNG in the test's output folder.
  static void SaveWindowPNG(const std::string& name) {
    Rect bounds;
    Window()->GetBounds(&bounds);
    EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / name, bounds), plat::noErr) << name;
  }

  // ---- Afterwards.

  // The user's record as the properties file holds it, read afresh.
  std::unique_ptr<CUserPrefs> StoredPrefs() {
    propstest::PropsFile* doc = OpenProps(kPropsName);
    auto reader = std::make_unique<CUserPrefs>();
    reader->SetResID(prefstest::kMe);
    EXPECT_TRUE(doc->Read1Object(reader.get())) << "the record is stored";
    return reader;
  }
  // The properties file opened again as another program would open it.
  propstest::PropsFile* ReopenProps() { return OpenProps(kPropsName); }
  std::filesystem::path PropsPath() const { return folder / kPropsName; }

  static constexpr const char* kPropsName = "props";
  propstest::PropsFile* props = nullptr;
  CUserPrefs* prefs = nullptr;
  PrefsWindowDialogs dialogs;
  RecordPreferences preferences;
  AcceptedNotices notices;
  // The pages GiveTestPage made stand-ins.
  std::vector<short> testPages;

 private:
  void RunOnceDrawn(const std::function<void()>& step) {
    CWindow* w = Window();
    plat::Region waiting;
    if (w) plat::GetWindowRegion(w->GetMacWindow(), plat::kWindowUpdateRgn, &waiting);
    if (w && !plat::EmptyRgn(&waiting)) {
      user.steps.push_front([this, step](CWindow*) { RunOnceDrawn(step); });
      return;
    }
    step();
  }

  CUserPrefs* savedUserPrefs = nullptr;
  UserPreferences* savedPreferences = nullptr;
};

}  // namespace prefwindowtest

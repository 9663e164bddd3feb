#pragma once
// Paged windows in a running program (the application, its menu bar and
// the program's resources): a dialog resource whose item 1 is the page
// area, pages built from one item list, page labels and icons, a test
// preferences object that chooses tabs or icons, and helpers to click a
// switcher position as a user would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/core/GUIScale.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "store/objects/StoreIds.h"
#include "tests/ui/text/EditTextFixture.h"
#include "tests/ui/text/SwitcherPoints.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CIconPanel.h"
#include "ui/text/CTabbedPanel.h"
#include "ui/text/CTogglePane.h"
#include "ui/text/CToggleWind.h"
#include "ui/text/PagedClassIds.h"

namespace pagedtest {

using plat::FourCC;

constexpr short kDialog = 7600;         // 420 × 300, fixed size, plain page area with a frame
constexpr short kTallDialog = 7602;     // 400 × 490, page area from 20 down
constexpr short kResizeDialog = 7604;   // a resizable window whose page area scrolls
constexpr short kNoAreaDialog = 7606;   // item 1 makes no view
constexpr short kPageItems = 7610;      // two edit fields
constexpr short kLabels = 7620;
constexpr short kFirstIcon = 7630;
// The program's own page icons: address, history, links, linked documents.
constexpr short kPageIcons[] = {1032, 1035, 1037, 1034};
constexpr plat::UInt32 kWhite = 0xFFFFFF;
constexpr plat::UInt32 kBlack = 0x000000;

// Tabs or icons, as a test asks; every other preference as if none were loaded.
class TestPrefs : public UserPreferences {
 public:
  CCollaborator* GetPrefsProvider() override { return nullptr; }
  Point GetWaitDialogPosition() override { return {}; }
  void SetWaitDialogPosition(Point) override {}
  CChore* GetSyncProgressChore() override { return nullptr; }
  bool GetPrefAttr(short word, unsigned long mask) override {
    return tabs && word == kPrefTabsWord && (mask & ~kPrefTabsMask) == 0;
  }
  bool tabs = false;
};

// A page that writes down when it is filled and collected. Its second
// field accepts being empty; its first only unless the test keeps it
// required.
class TestPage : public CTogglePane {
 public:
  TestPage(CToggleWind* window, int number, std::vector<std::string>* log, bool required)
      : CTogglePane(window, kPageItems), number(number), log(log) {
    SetFieldReqd(this, 1, required);
    SetFieldReqd(this, 2, false);
  }
  void DisplayData() override { log->push_back("display " + std::to_string(number)); }
  void CollectData() override { log->push_back("collect " + std::to_string(number)); }
  CDialogText* Field(short id) { return dynamic_cast<CDialogText*>(FindMyViewByID(id)); }

  int number;
  std::vector<std::string>* log;
};

// Hears the window's page changes.
class PageListener : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void* info) override {
    if (reason == kPageChanged) pages.push_back(*static_cast<short*>(info));
  }
  std::vector<short> pages;
};

// A director that answers as the document base does.
class DocDirector : public wintest::LogDirector {
 public:
  using LogDirector::LogDirector;
  void* GetBasedOn(short classId) override {
    return classId == kClassCBaseDoc ? this : LogDirector::GetBasedOn(classId);
  }
};

class PagedWindowTest : public edittest::EditTextTest {
 protected:
  void SetUp() override {
    EditTextTest::SetUp();
    savedPrefs = gUserPreferences;
    gUserPreferences = &prefs;
    plat::ClearAlertsShown();
    using plat::AddResource;
    auto dialog = [](short id, short kind, short items, std::vector<int> bounds) {
      AddResource({FourCC("DLOG"), id, "",
                   {{"bounds", bounds}, {"kind", kind}, {"closeBox", true}, {"items", items}, {"title", "Paged"}}});
    };
    auto items = [](short id, const char* json) {
      AddResource({FourCC("DITL"), id, "", {{"items", nlohmann::json::parse(json)}}});
    };
    dialog(kDialog, 4, kDialog + 1, {100, 100, 400, 520});
    items(kDialog + 1, R"([
        {"kind":"text","rect":[10,10,250,410],"text":"@\u221E$t$t"},
        {"kind":"button","rect":[265,310,285,390],"text":"OK#100"}])");
    dialog(kTallDialog, 4, kTallDialog + 1, {60, 100, 550, 500});
    items(kTallDialog + 1, R"([
        {"kind":"text","rect":[20,10,480,390],"text":"@\u221E$f$t"},
        {"kind":"text","rect":[482,20,488,40],"text":"@!"}])");
    dialog(kResizeDialog, 8, kResizeDialog + 1, {100, 100, 400, 520});
    items(kResizeDialog + 1, R"([{"kind":"text","rect":[0,0,300,420],"text":"@\u221E$f$f"}])");
    dialog(kNoAreaDialog, 4, kNoAreaDialog + 1, {100, 100, 400, 520});
    items(kNoAreaDialog + 1, R"([{"kind":"text","rect":[10,10,30,200],"text":""}])");
    items(kPageItems, R"([
        {"kind":"edit","rect":[10,10,26,200],"text":"@\u00A3"},
        {"kind":"edit","rect":[40,10,56,200],"text":"@\u00A3"}])");
    AddResource({FourCC("STR#"), kLabels, "",
                 {"Contact", "Addresses", "Telephone numbers", "Notes and history", "Sales", "Files", "Letters",
                  "Quotes", "Invoices", "To-dos"}});
    for (short i = 0; i < 10; ++i) AddResource({FourCC("ICN#"), short(kFirstIcon + i), "", {{"hex", Icon(i)}}});
  }
  void TearDown() override {
    gUserPreferences = savedPrefs;
    plat::ClearAlertsShown();
    EditTextTest::TearDown();
  }

  // A filled square framed in black, a different size for each icon.
  static std::string Icon(int n) {
    std::string bits, mask;
    for (int row = 0; row < 32; ++row) {
      unsigned long word = 0, m = 0xFFFFFFFFul;
      const int inset = 2 + n % 6;
      if (row >= inset && row < 32 - inset) word = (0xFFFFFFFFul >> inset) & (0xFFFFFFFFul << inset);
      char hex[9];
      std::snprintf(hex, sizeof hex, "%08lX", word);
      bits += hex;
      std::snprintf(hex, sizeof hex, "%08lX", m);
      mask += hex;
    }
    return bits + mask;
  }

  // A window of `count` pages with tabs or icons, shown and in front
  // unless `show` is false; its pages are labelled by LabelPages.
  CToggleWind* Make(short count, bool tabs, short dialogID = kDialog, bool show = true) {
    prefs.tabs = tabs;
    director = Director("paged", app.get());
    auto* made = dialogID == kResizeDialog ? new CToggleResizeWind(count, dialogID, director, 1)
                                           : new CToggleWind(count, dialogID, director, 1);
    director->SetWindow(made);
    window = made;
    if (show) made->Select();
    return made;
  }
  // Every page labelled from the label list, with one of the program's page
  // icons; `required` keeps page n's fields required.
  void LabelPages(CToggleWind* w, short count, short required = -1, bool icons = true) {
    for (short page = 0; page < count; ++page)
      w->SetPaneInfo(page, new TestPage(w, page, &pageLog, page == required), kLabels, short(page % 10 + 1),
                     icons ? kPageIcons[page % std::size(kPageIcons)] : 0, nullptr);
  }
  static TestPage* Page(CToggleWind* w, short page) {
    paneInfoStruct info;
    w->GetPaneInfo(page, &info);
    return static_cast<TestPage*>(info.pane);
  }
  // The global point in the middle of switcher position `position`.
  static Point SwitcherPoint(CToggleWind* w, long position) { return uitest::SwitcherPoint(w, position); }
  // The screen pixel at a point of the window's content.
  static plat::UInt32 Px(CWindow* w, int h, int v) {
    const Rect c = Bounds(w);
    return plat::ScreenPixel(c.left + h, c.top + v).value_or(0xBADBAD);
  }
  TestPrefs prefs;
  UserPreferences* savedPrefs = nullptr;
  std::vector<std::string> pageLog;
};

}  // namespace pagedtest

/*
 * Runs the paged preferences dialog. CPrefWindow makes pages on demand, guards the administration
 * page and filters change marks; CPrefsDoc directs it, choosing the opening page, turning control
 * reports into change marks and checking entries before a page switch. The two meet through the
 * supervisor link: GoPage asks the director to validate and tells it of the to-do and price pages.
 * RunPreferencesWindow sets the order: construct, loop until a closing command, then collect if
 * that was OK.
 */
#include "prefs/window/CPrefsDoc.h"

#include <memory>
#include <string>

#include "documents/base/CBaseDoc.h"
#include "documents/office/CPropsDoc.h"
#include "framework/views/CScrollBar.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/cursors/Cursors.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CApplPrefs.h"
#include "prefs/CLocale.h"
#include "prefs/CUserPrefs.h"
#include "prefs/window/PrefPricePage.h"
#include "prefs/window/PrefTodoPages.h"
#include "ui/KeyChars.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/controls/CTimeBaseMgr.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CTogglePane.h"
#include "util/help/HelpLauncher.h"

long gPrefCommand = 0;
std::function<CTogglePane*(short page, CPrefWindow* window)> gPrefPageMakerForTests;

namespace {

// Indexed by page number, so the rows must stay in PrefPage order. Row 1, for instance, gives the
// layout page label 42, icon 132, items 1219 and no help section.
constexpr PrefPageDescription kPrefPageTable[kPrefPagesForAdministrator] = {
    {5, 1041, 1201, 214},  {42, 132, 1219, 0},   {6, 1040, 1202, 215},  {8, 141, 1205, 43},
    {27, 154, 1209, 53},   {38, 154, 1217, 216}, {41, 154, 1218, 219},  {25, 2160, 1207, 220},
    {11, 1031, 1212, 36},  {22, 1030, 1210, 51}, {7, 131, 1213, 38},    {23, 137, 1214, 37},
    {9, 135, 1203, 221},   {10, 1042, 1204, 222}, {12, 1044, 1211, 223}, {24, 3031, 1206, 224},
    {36, 1045, 1216, 225}, {26, 2171, 1208, 226},
};

// Shows the page area again however making a page ends.
class HiddenPageArea {
 public:
  // A null area is accepted, and both ends then do nothing.
  explicit HiddenPageArea(CPane* area) : area(area) {
    if (area) area->Hide();
  }
  ~HiddenPageArea() {
    if (area) area->Show();
  }
  HiddenPageArea(const HiddenPageArea&) = delete;
  HiddenPageArea& operator=(const HiddenPageArea&) = delete;

 private:
  CPane* area;
};

}  // namespace

// The numbers are pages, not positions: page 16 is described right after page 7, and page 17 comes
// last.
const short kPrefPageDescribeOrder[kPrefPagesForAdministrator] = {0, 1, 2, 3, 4, 5, 6, 7, 16, 8, 9, 10, 11, 12, 13, 14, 15, 17};

const PrefPageDescription& GetPrefPageDescription(short page) {
  return page >= 0 && page < kPrefPagesForAdministrator ? kPrefPageTable[page] : kPrefPageTable[0];
}

// ---- the window

bool CPrefWindow::OffersAdministration() {
  // Without a user record or a properties document the answer is no, so the administration page
  // appears only for a confirmed master user.
  CPropsDoc* props = gUserPrefs ? gUserPrefs->GetPropsDoc() : nullptr;
  return props && props->IsMasterUser();
}

CPrefWindow::CPrefWindow(CDirector* director)
    : CToggleWind(OffersAdministration() ? kPrefPagesForAdministrator : kPrefPagesForUsers, kPrefsDialog, director,
                  0) {
  passwordAccepted = false;
  const short count = CountPages();
  for (short page : kPrefPageDescribeOrder) {
    // The page count is settled when the window is constructed. Without administration it is 17,
    // so page 17 is passed over here.
    if (page >= count) continue;
    const PrefPageDescription& d = kPrefPageTable[page];
    SetPaneInfo(page, nullptr, kPrefsPageLabels, d.label, d.icon, nullptr);
  }
}

void* CPrefWindow::GetBasedOn(short classId) {
  return classId == kClassCPrefWindow ? this : CToggleWind::GetBasedOn(classId);
}

void CPrefWindow::Select() {
  CToggleWind::Select();
  if (CPane* area = GetPageArea()) area->Refresh();
}

void CPrefWindow::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  // The key is swallowed only when the window is modal and its OK button is inactive; otherwise
  // the base class handles it.
  if ((charCode == kReturnChar || charCode == kEnterChar) && IsModal()) {
    CButton* ok = FindButton(cmdOK);
    if (ok && !ok->IsActive()) {
      plat::ModalDialogRefusedEnd(GetMacWindow(), GetDialogResID());
      return;
    }
  }
  CToggleWind::DoKeyDown(charCode, keyCode, event);
}

bool CPrefWindow::CheckPassword() {
  // Only acceptance is remembered; after a refusal the next attempt asks again.
  if (passwordAccepted) return true;
  passwordAccepted = gUserPrefs && gUserPrefs->CheckPassword(false, nullptr);
  return passwordAccepted;
}

void CPrefWindow::GoPage(short page) {
  if (!InList(page)) return;
  // Once the window shows, leaving a page needs valid entries, and a failed check keeps the
  // current page. Before that, as while the director picks the opening page, there is nothing
  // typed to check.
  if (IsVisible() && supervisor) {
    auto* doc = static_cast<CPrefsDoc*>(supervisor->GetBasedOn(kClassCPrefsDoc));
    if (doc && !doc->Validate()) return;
  }
  // A page is built on its first visit and kept, so later visits skip both the password and the
  // making.
  if (!pages[std::size_t(page)].pane) {
    // The password comes before anything of the page is made; refused,
    // the user lands on the first page instead.
    if (page == kPrefPrivPage && !CheckPassword()) {
      // This nested call cannot come back to this branch, as the general page is not the guarded
      // one.
      GoPage(kPrefGeneralPage);
      return;
    }
    // This guard and the flag below undo themselves on any exit from the block, an exception
    // included: the flag drops first, then the area shows again.
    HiddenPageArea hidden(GetPageArea());
    plat::SetCursorID(plat::kWatchCursor);
    struct Making {
      bool& flag;
      explicit Making(bool& f) : flag(f) { flag = true; }
      ~Making() { flag = false; }
    } making(makingPage);
    CTogglePane* pane = gPrefPageMakerForTests ? gPrefPageMakerForTests(page, this) : nullptr;
    if (!pane) pane = MakePrefPage(page, this);
    SetPane(page, pane);
    // The director needs these two pages for its Validate. The casts give null for any other page
    // class, which is then not remembered.
    if (auto* doc = supervisor ? static_cast<CPrefsDoc*>(supervisor->GetBasedOn(kClassCPrefsDoc)) : nullptr) {
      if (auto* todo = dynamic_cast<CPrefTodoPane*>(pane)) doc->RememberTodoPage(todo);
      if (auto* price = dynamic_cast<CPrefPricePane*>(pane)) doc->RememberPricePage(price);
    }
  }
  CToggleWind::GoPage(page);
}

void CPrefWindow::SetChanged(bool changed) {
  // Only marks are dropped while a page is being made; clearing the state still passes through.
  if (changed && makingPage) return;
  CToggleWind::SetChanged(changed);
}

// Works during the making of a page as well, because the direct base call also goes past the
// makingPage test in SetChanged.
void CPrefWindow::MarkPageChanged(short page) {
  SetPaneChanged(page, true);
  // Past the window's own marking, which would mark the page shown before.
  CDLOGExtra::SetChanged(true);
}

// ---- the director

CPrefsDoc::CPrefsDoc() {
  window = new CPrefWindow(this);
  SetDLOGWindow(window);
  std::string title;
  if (plat::GetIndString(title, kDialogTitlesList, kPrefsTitleIndex) && !title.empty()) {
    // A Str255 keeps its length in one byte, so at most 255 bytes of title fit after it.
    const std::string_view cut = plat::Utf8Cut(title, 255);
    Str255 p;
    p[0] = static_cast<unsigned char>(cut.size());
    std::copy(cut.begin(), cut.end(), p + 1);
    window->SetTitle(p);
  }
  // The request is taken over, and the globals reset, only when the page exists here. Page 17
  // asked for in a window of 17 pages fails the test 17 < 17 and ends in the else branch.
  const short context = gPrefContext;
  if (context != kDefaultPrefContext && context >= 0 && context < window->CountPages()) {
    window->GoPage(context);
    contextCommand = gPrefCommand;
    gPrefContext = kDefaultPrefContext;
    gPrefCommand = 0;
  } else {
    // A page this machine does not have: the first page, and the request
    // stays for whoever can honour it.
    window->GoPage(kPrefGeneralPage);
  }
  // Null when the current locale is not a CApplPrefs; the run then counts as not the first, and no
  // flag is cleared.
  auto* machine = dynamic_cast<CApplPrefs*>(CLocale::Current());
  const bool firstRun = machine && machine->IsFirstRun();
  // OK starts inactive, unless the page shown had to change what it shows.
  bool pageChanged = false;
  for (short page = 0; page < window->CountPages(); ++page) {
    paneInfoStruct info;
    window->GetPaneInfo(page, &info);
    pageChanged = pageChanged || info.changed;
  }
  // On a first run OK is active at once, so the settings can be accepted as they stand.
  if (!firstRun && !pageChanged) window->SetCmdEnable(cmdOK, false);
  // Cleared only after it was read above, so the next window opened starts with OK inactive unless
  // a page is marked changed.
  if (machine) machine->SetFirstRun(false);
  if (gDecorator) gDecorator->CenterWindow(window);
}

CPrefsDoc::~CPrefsDoc() = default;

void* CPrefsDoc::GetBasedOn(short classId) {
  return classId == kClassCPrefsDoc ? this : CDLOGExtraDir::GetBasedOn(classId);
}

void CPrefsDoc::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Reports that arrive before the window shows or while a page is being made do not count as
  // edits. The base class gets every report either way.
  if (window && window->IsVisible() && !window->MakingPage()) {
    bool edits = false;
    switch (reason) {
      // A report without a provider counts as an edit, since it cannot be told to be a scroll
      // bar's.
      case kControlValueChanged:
        // Scrolling a list edits nothing.
        edits = !provider || !provider->GetBasedOn(kClassCScrollBar);
        break;
      case kPopupChanged:
      case kIconButtonStateChanged:
      case kTimeFieldChanged:
        edits = true;
        break;
      default:
        break;
    }
    if (edits) window->SetChanged(true);
  }
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}

void CPrefsDoc::SetChanged(bool changed) {
  // A change turns OK on; clearing the state does not turn it off here.
  if (changed && window) window->SetCmdEnable(cmdOK, true);
  CDLOGExtraDir::SetChanged(changed);
}

void CPrefsDoc::DoCommand(long command) {
  if (command != kPrefsHelpCommand) {
    CDLOGExtraDir::DoCommand(command);
    return;
  }
  // Without a window, help opens at the general page's section.
  const short page = window ? window->GetPageNum() : short(kPrefGeneralPage);
  // The layout page has no section of its own: the chapter's start.
  GoToHelp(kPrefsHelpChapter, GetPrefPageDescription(page).helpSection, 0);
}

bool CPrefsDoc::Validate() {
  // A page not yet visited has a null pointer and is skipped. The first check that fails ends the
  // test, so the later ones do not run.
  if (openToDoPage && !openToDoPage->Validate()) return false;
  if (openPricePage && !openPricePage->Validate()) return false;
  return CDLOGExtraDir::Validate();
}

void CPrefsDoc::ProcessEventLoopCallback() {
  CDLOGExtraDir::ProcessEventLoopCallback();
  // A document opened behind the window meanwhile (a file handed to the
  // program as it starts) must not keep the keys typed into the window.
  if (window && window->IsModal() && window->IsVisible() && !ViewContainsGopher(window))
    window->SetFirstPaneGopher(true);
  SendContextCommand();
}

void CPrefsDoc::SendContextCommand() {
  if (contextCommand == 0) return;
  const long command = contextCommand;
  // Cleared before sending, so that the command does not go out twice should handling it lead back
  // here.
  contextCommand = 0;
  if (gGopher)
    gGopher->DoCommand(command);
  else
    DoCommand(command);
}

void CPrefsDoc::CollectData() {
  if (window) window->CollectData();
}

bool RunPreferencesWindow() {
  // The document must outlive the collecting, because the values are read from its window's pages.
  auto doc = std::make_unique<CPrefsDoc>();
  const bool accepted = doc->DoModalDialog(cmdOK) == cmdOK;
  // A failure here leaves through the director's deletion: the caller
  // stores nothing and tells no one.
  if (accepted) doc->CollectData();
  return accepted;
}

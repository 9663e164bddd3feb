#pragma once
// The preferences window: one modal, paged dialog over the user's record,
// a few machine preferences and the office-wide settings of the properties
// file. Pages are made on their first visit; OK collects only the pages
// marked changed, Cancel collects nothing.

#include <functional>

#include "framework/core/CString.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/text/CToggleWind.h"

class CPrefPricePane;
class CPrefTodoPane;
class CTogglePane;

// The page numbers other windows name in gPrefContext.
enum PrefPage : short {
  kPrefGeneralPage = 0,
  kPrefLayoutPage = 1,
  kPrefMePage = 2,
  kPrefContactPage = 3,
  kPrefEMailPage = 4,
  kPrefEMailAccountsPage = 5,
  kPrefEMailRulesPage = 6,
  kPrefPhonePage = 7,
  kPrefQuotePage = 8,
  kPrefInvoicePage = 9,
  kPrefCatPage = 10,
  kPrefPricePage = 11,
  kPrefTodoPage = 12,
  kPrefNotifyPage = 13,
  kPrefFinancePage = 14,
  kPrefFolderPage = 15,
  kPrefSyncPage = 16,
  kPrefPrivPage = 17,
};

constexpr short kClassCPrefWindow = 7200;
constexpr short kClassCPrefsDoc = 7201;

constexpr short kPrefsDialog = 1200;
constexpr short kPrefsPageLabels = 2041;
// The window's title in the dialog titles (2006).
constexpr short kPrefsTitleIndex = 10;
// Items of dialog 1200 around the page area (item 1).
constexpr short kPrefsOKItem = 2;
constexpr short kPrefsCancelItem = 3;
constexpr short kPrefsHelpItem = 4;
// The help command and the manual's chapter on preferences.
constexpr long kPrefsHelpCommand = 1998;
constexpr short kPrefsHelpChapter = 213;
// Every page but the administration page; that one is the administrator's.
constexpr short kPrefPagesForUsers = 17;
constexpr short kPrefPagesForAdministrator = 18;

// What the window shows of a page: its label (an index of 2041), its
// switcher icon, its dialog items and its help section (0: none).
struct PrefPageDescription {
  short label;
  short icon;
  short items;
  short helpSection;
};
// The description of a page 0…17; page 0's for any other number.
const PrefPageDescription& GetPrefPageDescription(short page);
// The order in which the pages are described to the window.
extern const short kPrefPageDescribeOrder[kPrefPagesForAdministrator];

// The command sent to the current target once the window has opened at
// gPrefContext; 0 means none.
extern long gPrefCommand;

class CPrefWindow : public CToggleWind {
 public:
  explicit CPrefWindow(CDirector* director);
  ~CPrefWindow() override = default;

  void* GetBasedOn(short classId) override;
  void Select() override;
  void GoPage(short page) override;
  // Return while OK is inactive ends nothing; whoever answers for the user
  // is told, as for any refused end.
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  // A page being made fills its views, which reports as edits: none of it
  // is the user's.
  void SetChanged(bool changed) override;
  bool MakingPage() const { return makingPage; }
  // A page whose stored data no longer holds what it shows (a port that is
  // gone) is changed from the start, so that OK stores what it shows.
  void MarkPageChanged(short page);
  // True once the program password has been given in this opening.
  bool CheckPassword();

  // Whether this opening offers the administration page.
  static bool OffersAdministration();

 private:
  bool passwordAccepted = false;
  bool makingPage = false;
};

class CPrefsDoc : public CDLOGExtraDir {
 public:
  CPrefsDoc();
  ~CPrefsDoc() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void SetChanged(bool changed) override;
  void DoCommand(long command) override;
  bool Validate() override;
  // The command of gPrefCommand goes to the target once the page shows,
  // that is on the first turn of the modal loop.
  void ProcessEventLoopCallback() override;
  void CollectData();

  CPrefWindow* GetPrefWindow() const { return window; }
  // The two pages whose own checks run before every switch and on OK.
  void RememberTodoPage(CPrefTodoPane* page) { openToDoPage = page; }
  void RememberPricePage(CPrefPricePane* page) { openPricePage = page; }
  // Sends the command the opening context asked for, once.
  void SendContextCommand();

 private:
  CPrefWindow* window = nullptr;
  CPrefTodoPane* openToDoPage = nullptr;
  CPrefPricePane* openPricePage = nullptr;
  long contextCommand = 0;
};

// The page object of the page table's class for `page`, made in `window`.
CTogglePane* MakePrefPage(short page, CPrefWindow* window);

// For the window's own tests only: when set, the window asks it first for
// every page it makes, and a page it answers (not null) stands in for the
// page table's class, so those tests need no real page.
extern std::function<CTogglePane*(short page, CPrefWindow* window)> gPrefPageMakerForTests;

// Runs the window modally; true after OK, with the changed pages
// collected. A failure while collecting passes on after the window has
// gone. The pages add their change bits to the user record's own.
bool RunPreferencesWindow();

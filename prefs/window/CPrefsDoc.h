#pragma once
// The preferences window: one modal, paged dialog over the user's record,
// a few machine preferences and the office-wide settings of the properties
// file. Pages are made on their first visit; OK collects only the pages
// marked changed, Cancel collects nothing.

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

constexpr short kPrefsDialog = 1200;
constexpr short kPrefsPageLabels = 2041;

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
  // True once the program password has been given in this opening.
  bool CheckPassword();

 private:
  bool passwordAccepted = false;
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
  void CollectData();

  CPrefWindow* GetPrefWindow() const { return window; }
  // The two pages whose own checks run before every switch and on OK.
  void RememberTodoPage(CPrefTodoPane* page) { openToDoPage = page; }
  void RememberPricePage(CPrefPricePane* page) { openPricePage = page; }

 private:
  CPrefWindow* window = nullptr;
  CPrefTodoPane* openToDoPage = nullptr;
  CPrefPricePane* openPricePage = nullptr;
};

// The page object of the page table's class for `page`, made in `window`.
CTogglePane* MakePrefPage(short page, CPrefWindow* window);

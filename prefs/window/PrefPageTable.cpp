/*
 * Turns a page number into a newly built pane of the class that edits that page, so the code
 * opening pages needs to know only the common base class. Every listed number has its own case,
 * and a new page needs both a constant and a case here.
 */
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefContactPages.h"
#include "prefs/window/PrefEMailAccountsPage.h"
#include "prefs/window/PrefEMailPage.h"
#include "prefs/window/PrefEMailRulesPage.h"
#include "prefs/window/PrefFinancePage.h"
#include "prefs/window/PrefFolderPages.h"
#include "prefs/window/PrefGeneralPages.h"
#include "prefs/window/PrefPricePage.h"
#include "prefs/window/PrefPrivPage.h"
#include "prefs/window/PrefQuotePages.h"
#include "prefs/window/PrefSyncPage.h"
#include "prefs/window/PrefTodoPages.h"

// Each call builds another pane, even for a page made before; keeping one pane per page is up to
// the caller.
CTogglePane* MakePrefPage(short page, CPrefWindow* window) {
  switch (page) {
    case kPrefGeneralPage: return new CPrefGeneralPane(window);
    case kPrefLayoutPage: return new CPrefLayoutPane(window);
    case kPrefMePage: return new CPrefMePane(window);
    case kPrefContactPage: return new CPrefContactPane(window);
    case kPrefEMailPage: return new CPrefEMailPane(window);
    case kPrefEMailAccountsPage: return new CPrefEMailAccountsPane(window);
    case kPrefEMailRulesPage: return new CPrefEMailRulesPane(window);
    case kPrefPhonePage: return new CPrefPhonePane(window);
    case kPrefQuotePage: return new CPrefQuotePane(window);
    case kPrefInvoicePage: return new CPrefInvoicePane(window);
    case kPrefCatPage: return new CPrefCatPane(window);
    case kPrefPricePage: return new CPrefPricePane(window);
    case kPrefTodoPage: return new CPrefTodoPane(window);
    case kPrefNotifyPage: return new CPrefNotifyPane(window);
    case kPrefFinancePage: return new CPrefFinancePane(window);
    case kPrefFolderPage: return new CPrefFolderPane(window);
    case kPrefSyncPage: return new CPrefSyncPane(window);
    case kPrefPrivPage: return new CPrefPrivPane(window);
    // A number without a case is no error here, so the result has to be tested before it is used.
    default: return nullptr;
  }
}

#include "contacts/records/CustomerNumbers.h"

#include <climits>
#include <set>
#include <string>

#include "app/CKeelixApp.h"

#include "contacts/records/CContactList.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/RecordTexts.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsDocDefs.h"
#include "framework/core/CException.h"
#include "framework/core/ErrorAlert.h"
#include "platform/cursors/Cursors.h"
#include "prefs/CUserPrefs.h"

CString GetNextCustNum(CPropsDoc* props, CUserPrefs* prefs, CCustomerDoc* contactList) {
  // The codes are gathered before the file is locked: a large contact list
  // takes longer than other users should wait for the lock.
  std::set<std::string> held;
  if (contactList && contactList->GetCustList()) {
    CObjectList* list = contactList->GetCustList();
    for (long i = 1; i <= list->GetNumItems(); ++i) {
      CString code = static_cast<CCustomer*>(list->NthItem(i))->GetCode();
      if (!code.IsEmpty()) held.insert(std::string(static_cast<const char*>(code)));
    }
  }
  long& userLast = prefs->Fields().lastCustNum;
  long taken = -1;
  auto raise = [&](long officeLast) {
    long last = std::max(userLast, officeLast);
    if (last == -1) return -1L;
    do {
      last = last >= LONG_MAX ? 1 : last + 1;
    } while (held.count(std::to_string(last)));
    return last;
  };
  if (!props) {
    taken = raise(-1);
  } else {
    // Read fresh, raised and written back in one go under the exclusive
    // lock, into a record of its own so that this user's unsaved changes of
    // the defaults (labels, switches) are neither lost nor written early.
    CPropsDocDefs onFile(props);
    props->UpdateRecord(&onFile, [&] {
      taken = raise(onFile.word);
      if (taken == -1) return false;
      onFile.word = taken;
      return true;
    });
    if (taken != -1) props->GetDefaults()->word = taken;
  }
  if (taken == -1) return CString();
  userLast = taken;
  return CString(std::to_string(taken).c_str());
}

std::set<std::string> CContactList::HeldNumbers(bool invoice) {
  // Read from the entries the list already holds: no customer's file is
  // opened to answer.
  std::set<std::string> held;
  CObjectList* list = GetCustList();
  for (long i = 1; list && i <= list->GetNumItems(); ++i)
    for (std::string& number : static_cast<CCustomer*>(list->NthItem(i))->GetEntryDocNumbers(invoice))
      held.insert(std::move(number));
  return held;
}

namespace customer_numbers {

constexpr short kNumberMessages = 2073;
constexpr short kNoListForNumber = 45;

}  // namespace customer_numbers

CString GetNewInvQteNum(unsigned char invoice) {
  using namespace customer_numbers;
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  if (!props) return CString();
  plat::SetCursorID(plat::kWatchCursor);
  // Without the list a number a customer already holds could be given
  // again, so no number is given rather than a doubtful one.
  std::string why;
  if (!gCustomerDoc) {
    try {
      gKeelixApp->OpenCustList(false);
    } catch (const CException& e) {
      why = ErrorMessageText(e.Code(), e.message);
    }
  }
  auto* list = gCustomerDoc ? static_cast<CContactList*>(gCustomerDoc->GetBasedOn(kClassCContactList)) : nullptr;
  if (!list) {
    AlertListString(kNumberMessages, kNoListForNumber, why);
    return CString();
  }
  return props->GetNextInvoiceQuoteNum(list, invoice != 0);
}

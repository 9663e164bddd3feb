/*
 * Turns a caller's number into an entry of the call log in the user's preferences. LookUpCaller
 * blanks out what is not a digit, opens the customer list if there is none yet, searches it and
 * builds one CallerCall, which every way out passes to AddCallerLog. For a contact it also tries
 * to open the customer's document, then shows the line that matched or adds a memo. While the
 * search runs, the global gWaiter shows it.
 */
#include "comms/CallerLog.h"

#include <memory>

#include "app/CKeelixApp.h"
#include "comms/CallerContacts.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustWindow.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "ui/dialogs/CProgressStatus.h"
#include "util/dates/DateTime.h"
#include "util/files/FileRefs.h"

namespace {

constexpr short kCallerLookUpTexts = 2310;
constexpr short kLookingForCallerText = 6;

// The global waiter showing the search for a caller; one of our own only
// while there is none, taken away again as soon as the search is over.
class CallerWaiter {
 public:
  explicit CallerWaiter(const std::string& shown) {
    const std::string message = ReplaceParam(plat::IndString(kCallerLookUpTexts, kLookingForCallerText), shown, 0);
    // A waiter already up just gets the new text; `own` stays empty, so Remove later leaves that
    // one standing.
    if (gWaiter) {
      gWaiter->SetMessage(message.c_str());
      return;
    }
    own = std::make_unique<CProgressStatus>(message.c_str(), 0, false, 0);
    gWaiter = own.get();
  }
  ~CallerWaiter() { Remove(); }
  CallerWaiter(const CallerWaiter&) = delete;
  CallerWaiter& operator=(const CallerWaiter&) = delete;
  void Remove() {
    // The global is cleared before the object goes, or it would point at a destroyed waiter. With
    // `own` empty, a second call changes nothing.
    if (own && gWaiter == own.get()) gWaiter = nullptr;
    own.reset();
  }

 private:
  std::unique_ptr<CProgressStatus> own;
};

// The customer's window forward on the address of the call with its line
// selected.
void ShowCallerLine(CCustInfo* doc, long addressId, long line, bool fax) {
  // A null window fails the cast too, so this one test covers both cases.
  auto* link = dynamic_cast<CCustWindowLink*>(doc->GetCustWindow());
  if (!link) return;
  link->GoPage(kCustAddressPage);
  link->ShowAddressID(addressId);
  if (CCustAddress* page = link->GetAddressPage()) page->SelectPhoneFax(line, fax ? 1 : 0);
}

}  // namespace

void AddCallerLog(CallerCall call) {
  CUserPrefs* prefs = gUserPrefs;
  if (!prefs) return;
  call.time = static_cast<std::uint32_t>(GetLongDateTime());
  std::vector<CallerLogEntry>& log = prefs->Fields().callerLog;
  log.insert(log.begin(), EncodeCallerCall(call));
  prefs->StorePrefs();
}

void LookUpCaller(const std::string& received, const std::string& name, const std::string& memoText) {
  CallerCall call;
  call.number = received;
  for (char& c : call.number)
    if (c < '0' || c > '9') c = ' ';
  std::string shown = call.number;
  // "555-1234#" has become "555 1234 " and is shown as "555 1234". Without a single digit, npos +
  // 1 is 0 and the text ends up empty.
  shown.erase(shown.find_last_not_of(' ') + 1);
  CallerWaiter waiter(shown);
  if (!gCustomerDoc && gKeelixApp) {
    try {
      gKeelixApp->OpenCustList(false);
    } catch (const CException& failure) {
      // Without the list nobody is found: the call is logged as unknown.
      ErrorAlert(failure.Code(), failure.message);
    }
  }
  long address = 0, line = 0;
  bool fax = false;
  CCustomer* found = FindContactByPhone(&call.number, &address, &line, &fax);
  waiter.Remove();
  if (!found) {
    call.kind = kCallUnknown;
    call.text = name;
    AddCallerLog(call);
    return;
  }
  call.kind = kCallContact;
  call.actions = kCallActionWindowShown;
  long sub = 0;
  found->GetFileSpec(&call.file, &sub);
  call.recordId = std::int32_t(sub);
  try {
    plat::FSSpec spec{};
    CCustInfo* doc = FileRef2FSSpec(call.file, &spec) ? FindOrOpenSubContactDoc(spec, sub) : nullptr;
    // `found` stands in when the file cannot be resolved or the document holds no customer.
    CCustomer* customer = doc && doc->GetCustObject() ? doc->GetCustObject() : found;
    std::string digits;
    for (char c : call.number)
      if (c >= '0' && c <= '9') digits += c;
    // Searched again in the customer chosen above: the first search's address and line are
    // positions within `found`, which may be another object.
    FindInContact(digits, customer, &address, &line, fax);
    call.addressId = std::int32_t(customer->GetAddrIDByIndex(address));
    call.text = std::string(static_cast<const char*>(customer->GetWholeContact(address))) + ", " +
                static_cast<const char*>(customer->GetName());
    if (doc && memoText.empty())
      ShowCallerLine(doc, call.addressId, line, fax);
    else if (doc && NewCustMemo(doc, call.addressId, GetLongDateTime()))
      call.actions = kCallActionMemoAdded;
  } catch (const CException& failure) {
    call.actions = kCallActionWindowShown;
    // The contact was found, so the call is logged even now, with the fields filled before the
    // failure, and ahead of the alert.
    AddCallerLog(call);
    ErrorAlert(failure.Code(), failure.message);
    return;
  }
  AddCallerLog(call);
}

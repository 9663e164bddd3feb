/*
 * Matches a caller's number against the open contact list and files the memo of a call.
 * FindContactByPhone reduces the number to its digits and hands one customer after another to
 * FindInContact, which tests the lines of each address through CallerLineMatches. NewCustMemo
 * works apart from the search, on a document the caller supplies, and changes nothing until the
 * right has been granted.
 */
#include "comms/CallerContacts.h"

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CCustomerList.h"
#include "contacts/records/CMemo.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustWindow.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "ui/dialogs/CWaitStatus.h"

namespace {

constexpr short kCallerTexts = 2310;
constexpr short kFaxMatchText = 14;
// Fewer digits than this would match half the contact list.
constexpr std::size_t kLeastDigitsSought = 4;

// Punctuation, blanks and a leading plus all go: "+49 (30) 12" becomes "493012".
std::string CallerDigitsOf(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// Whether one of the CR-separated lines of `field` begins with `digits`
// once its other characters are left out; its 1-based number.
bool CallerLineMatches(const std::string& field, const std::string& digits, long* line) {
  long number = 1;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = field.find('\r', from);
    const std::string lineDigits =
        CallerDigitsOf(field.substr(from, end == std::string::npos ? std::string::npos : end - from));
    // The line must begin with all the digits sought: "555-1234 ext 9" gives "55512349" and
    // matches "5551234", while a line with fewer digits than the number does not. Empty digits
    // would match every line, so FindInContact turns them away first.
    if (lineDigits.compare(0, digits.size(), digits) == 0) {
      *line = number;
      return true;
    }
    if (end == std::string::npos) return false;
    from = end + 1;
    ++number;
  }
}

}  // namespace

bool FindInContact(const std::string& digits, CCustomer* customer, long* address, long* phone, bool fax) {
  if (!customer || digits.empty()) return false;
  for (long index = customer->GetNumAddresses(); index >= 1; --index) {
    const CString field = fax ? customer->GetFax(index) : customer->GetPhone(index);
    long line = 0;
    if (CallerLineMatches(static_cast<const char*>(field), digits, &line)) {
      if (address) *address = index;
      if (phone) *phone = line;
      return true;
    }
  }
  return false;
}

// On null, address and phone keep what they held; only fax is reset at the start, so callers must
// test the result before using the other two.
CCustomer* FindContactByPhone(std::string* number, long* address, long* phone, bool* fax) {
  if (fax) *fax = false;
  CCustomerList* customers = gCustomerDoc ? gCustomerDoc->GetCustList() : nullptr;
  if (!customers || !number) return nullptr;
  const std::string digits = CallerDigitsOf(*number);
  if (digits.size() < kLeastDigitsSought) return nullptr;
  const long count = customers->GetNumItems();
  // Every phone line in the list is tried before any fax line, so a phone match in the last
  // customer wins over a fax match in the first.
  for (int pass = 0; pass < 2; ++pass) {
    const bool faxes = pass == 1;
    for (long i = 1; i <= count; ++i) {
      // Both passes share one scale: with 50 customers the fax pass runs from 51 to 100 of 100.
      if (gWaiter) gWaiter->SetStage(0, i + pass * count, 2 * count);
      auto* customer = static_cast<CCustomer*>(customers->NthItem(i));
      if (!FindInContact(digits, customer, address, phone, faxes)) continue;
      if (faxes) *number += plat::IndString(kCallerTexts, kFaxMatchText);
      if (fax) *fax = faxes;
      return customer;
    }
  }
  return nullptr;
}

bool NewCustMemo(CCustInfo* doc, long addressId, long long when) {
  CCustomer* customer = doc ? doc->GetCustObject() : nullptr;
  if (!customer) return false;
  // Filing a memo changes the customer's history as the history page's New
  // Memo does, so it needs the same right.
  if (!doc->CanChangeFile(kHistPrivMemos, 1)) return false;
  auto memo = std::make_unique<CMemo>();
  if (gUserPrefs) memo->SetNotes(gUserPrefs->Fields().phoneText6);
  memo->SetDate(when);
  memo->SetDone(1);
  memo->SetAddressID(addressId);
  // The memo stays with the unique_ptr until AppendMemo has returned, so an exception there still
  // frees it. Only then is it released to the customer's history.
  customer->AppendMemo(memo.get());
  CMemo* filed = memo.release();
  doc->SelectHistoryObject(filed);
  doc->SetChanged(true);
  // The cast gives null when there is no window or it is of another kind, and the history page may
  // be absent too. The memo is filed in either case.
  if (auto* link = dynamic_cast<CCustWindowLink*>(doc->GetCustWindow()))
    if (CCustHistory* history = link->History()) history->SetChanged(true);
  return true;
}

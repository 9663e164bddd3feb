/*
 * Makes contact records, dialogs and quiet documents for callers that hold only base types,
 * casting back to the concrete classes where it needs them. The constructor registers this one
 * object for both custom property services and its own updater for the customer summaries. Remove
 * undoes those registrations, and the destructor runs it again.
 */
#include "app/main/CQuoteCustomerServices.h"

#include "contacts/records/CContactList.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CustomerSummaryUpdate.h"
#include "contacts/window/CEditPropDlog.h"
#include "contacts/window/CPropValueEditor.h"
#include "framework/core/Failures.h"
#include "ui/dialogs/CDialog.h"

CQuoteCustomerServices::CQuoteCustomerServices() : summaries(std::make_unique<CCustomerSummaryUpdater>()) {
  SetCustPropContacts(this);
  SetCustPropWindows(this);
  SetCustomerSummaryService(summaries.get());
}

CQuoteCustomerServices::~CQuoteCustomerServices() { Remove(); }

void CQuoteCustomerServices::Remove() {
  // Only what is still ours: a test may have put its own in place since.
  if (GetCustPropContacts() == this) SetCustPropContacts(nullptr);
  if (GetCustPropWindows() == this) SetCustPropWindows(nullptr);
  // The destructor's body runs before its members are destroyed, so this registration is withdrawn
  // while the updater still exists.
  if (CustomerSummaryService() == summaries.get()) SetCustomerSummaryService(nullptr);
}

CCustPropValueBase* CQuoteCustomerServices::MakeCustPropValue() { return new CCustPropValue; }

CCustomerBase* CQuoteCustomerServices::MakeCustomer() { return new CCustomer(false); }

long CQuoteCustomerServices::RunEditPropDlog(CCustPropBase* prop, CObjectList* props, CPropsDoc* doc) {
  // The leading :: reaches the free function; without it the name would find this method, which
  // would call itself without end.
  return ::RunEditPropDlog(prop, props, doc);
}

CPropValueEditorBase* CQuoteCustomerServices::MakePropValueEditor(CView* enclosure, short editorID,
                                                                  unsigned char flags) {
  if (!enclosure) return nullptr;
  return new CPropValueEditor(enclosure, editorID, flags);
}

bool CQuoteCustomerServices::ContactListOpen() { return ContactList() != nullptr; }

bool CQuoteCustomerServices::RemovePropertyFromAllCusts(CCustPropBase* prop) {
  CContactList* list = ContactList();
  auto* own = dynamic_cast<CCustProp*>(prop);
  // A missing list, a null property or one that is not a CCustProp gives false before anything is
  // removed.
  return list && own && list->RemovePropertyFromAllCusts(own);
}

CQuietCustomerDoc* CQuoteCustomerServices::MakeQuietCustomerDoc(CCustomerBase* customer) {
  auto* own = dynamic_cast<CCustomer*>(customer);
  // The caller has already given the customer up, so one of another class is deleted here before
  // FailNIL raises the failure. A null customer takes the same path, where the delete does
  // nothing.
  if (!own) {
    delete customer;
    FailNIL(nullptr);
  }
  try {
    auto* doc = new CCustInfo(own, kLoadMaskFull, false, true, true);
    doc->SetAlerts(false);
    return doc;
  } catch (const CException&) {
    delete own;
    throw;
  }
}

// A customer as scripts see it: its history elements and window, a few
// properties, new memos, and selecting it in the contact list. A customer
// met in a list is only a list entry; once its document is open the
// document's working copy, which holds the loaded lists, answers for it.

#include <memory>
#include <string>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/CustListTable.h"
#include "documents/base/CBaseDoc.h"
#include "framework/core/Failures.h"
#include "framework/core/TextCase.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/windows/CWindow.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "platform/types.h"
#include "store/objects/CObjectList.h"
#include "ui/dialogs/StandardDialogs.h"

namespace customer_scripting {

constexpr DescType kElementQuoteHeaders = FourCC("qteH");
constexpr DescType kElementInvoiceHeaders = FourCC("invH");
constexpr DescType kElementDocLinks = FourCC("fLnK");
constexpr DescType kElementWindows = FourCC("cwin");
constexpr DescType kPropFileSpec = FourCC("fSpc");
constexpr DescType kPropIsOpen = FourCC("iOpn");
// Pages as scripts number them, 1 to 4; the document counts from 0.
constexpr DescType kPropPage = FourCC("tglP");
constexpr long kFirstScriptPage = 1;
constexpr long kLastScriptPage = 4;
constexpr short kHistoryPage = 1;
// Where a customer with a document shows, for a drag onto it.
constexpr Point kDocumentDropPoint{40, 300};
// Failure 1 of list 2201: the customer is not among the listed ones.
constexpr short kErrNotListed = 1;

// The slot of a history element class, or -1.
short HistorySlot(DescType cls) {
  switch (cls) {
    case kElementQuoteHeaders: return kCustListQuoteHeaders;
    case kElementInvoiceHeaders: return kCustListInvoiceHeaders;
    case kClassMemo: return kCustListMemos;
    case kElementDocLinks: return kCustListDocLinks;
    default: return -1;
  }
}

CCustInfo* AsCustInfo(CBaseDoc* doc) {
  return doc ? static_cast<CCustInfo*>(doc->GetBasedOn(kClassCCustInfo)) : nullptr;
}

CCustInfo* RequireDocument(CCustomer* customer) {
  CCustInfo* doc = customer->GetOpenDocument();
  if (!doc) Failure(kErrNoCustomerDoc, SpecifyMsg(kTableErrorList, kErrNoCustomerDoc));
  return doc;
}

// The working copy that answers for `customer`, or null when it answers
// itself (no document, or a quiet one working on the customer itself).
CCustomer* StandIn(CCustomer* customer) {
  CCustInfo* doc = AsCustInfo(customer->GetInfoDoc());
  if (!doc) return nullptr;
  CCustomer* working = doc->GetCustObject();
  return working != customer ? working : nullptr;
}

bool IsWindowName(ConstStringPtr name) {
  if (!name) return false;
  std::string own;
  plat::GetIndString(own, kRecordWindowNameList, 1);
  std::string asked(reinterpret_cast<const char*>(name + 1), name[0]);
  ToLower(own.data(), long(own.size()));
  ToLower(asked.data(), long(asked.size()));
  return !own.empty() && own == asked;
}

// The centre of the customer's row in the contact list's table, scrolled
// into view.
Point ListedRowCentre(CCustomer* customer) {
  const long row = gCustomerDoc->GetDisplayList()->Offset(customer);
  LongRect cell;
  CCustListTable* table = gCustomerDoc->GetTable();
  if (row < 0 || !table || !table->ShowRowCell(row, &cell))
    Failure(kErrNotListed, SpecifyMsg(kTableErrorList, kErrNotListed));
  // A point holds 16 bits a side: the centre is cut to them.
  return Point{short(cell.top + (cell.bottom - cell.top) / 2), short(cell.left + (cell.right - cell.left) / 2)};
}

}  // namespace customer_scripting

using namespace customer_scripting;

CCustInfo* CCustomer::GetOpenDocument() {
  if (CCustInfo* doc = GetFileSaveDoc()) return doc;
  return AsCustInfo(GetInfoDoc());
}

long CCustomer::CountObjects(DescType desiredClass) {
  if (CCustomer* other = StandIn(this)) return other->CountObjects(desiredClass);
  if (const short slot = HistorySlot(desiredClass); slot >= 0) {
    RequireDocument(this);
    CObjectList* list = itsLists ? itsLists->GetList(slot) : nullptr;
    return list ? list->NumLiveObjects() : 0;
  }
  if (desiredClass == kElementWindows) return RequireDocument(this)->GetWindow() ? 1 : 0;
  return CResMatchDocObj::CountObjects(desiredClass);
}

void CCustomer::GetElementByIndex(DescType desiredClass, long index, AEDesc* token) {
  if (CCustomer* other = StandIn(this)) return other->GetElementByIndex(desiredClass, index, token);
  if (const short slot = HistorySlot(desiredClass); slot >= 0) {
    AERangeFail(index, 1, CountObjects(desiredClass));
    itsLists->GetList(slot)->NthLiveObject(index)->MakeToken(token);
    return;
  }
  if (desiredClass == kElementWindows) {
    AERangeFail(index, 1, CountObjects(desiredClass));
    RequireDocument(this)->GetWindow()->MakeToken(token);
    return;
  }
  CResMatchDocObj::GetElementByIndex(desiredClass, index, token);
}

void CCustomer::GetElementByName(DescType desiredClass, ConstStringPtr name, AEDesc* token) {
  if (desiredClass == kElementWindows && IsWindowName(name) && CountObjects(desiredClass) == 1) {
    CBaseDoc* doc = GetOpenDocument();
    if (!doc || !doc->GetWindow()) doc = GetInfoDoc();
    if (CWindow* window = doc ? doc->GetWindow() : nullptr) return window->MakeToken(token);
  }
  CResMatchDocObj::GetElementByName(desiredClass, name, token);
}

void CCustomer::GetElementName(Str255 out) { plat::SetPString(out, static_cast<const char*>(GetName())); }

void CCustomer::DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) {
  if (CCustomer* other = StandIn(this)) return other->DoPropertyGetDataEvent(property, requestedType, result);
  switch (property) {
    case kPropFileSpec: {
      // The platform's own file specification, as the open events carry it.
      // A customer not yet saved has no file to name.
      if (!HasFileName()) FailOSErr(plat::fnfErr);
      plat::FSSpec spec{};
      GetFileSpec(&spec, nullptr);
      return CreateDesc(plat::typeFSS, &spec, sizeof spec, result);
    }
    case kPropDragDocument:
      if (!gCustomerDoc) break;
      return gCustomerDoc->MakeSelfSpecifier(result);
    case kPropDragDestination: {
      Point where = kDocumentDropPoint;
      if (!GetOpenDocument()) {
        if (!gCustomerDoc) break;
        where = ListedRowCentre(this);
      }
      return CreateDesc(plat::typeQDPoint, &where, sizeof where, result);
    }
    case kPropIsOpen:
      return CreateBooleanDesc(GetInfoDoc() != nullptr || GetFileSaveDoc() != nullptr, result);
    case kPropPage:
      return CreateLongDesc(plat::typeSInt32, RequireDocument(this)->GetPage() + kFirstScriptPage, result);
    default:
      break;
  }
  CResMatchDocObj::DoPropertyGetDataEvent(property, requestedType, result);
}

void CCustomer::DoPropertySetDataEvent(DescType property, const AEDesc* data) {
  if (CCustomer* other = StandIn(this)) return other->DoPropertySetDataEvent(property, data);
  if (property != kPropPage) return CResMatchDocObj::DoPropertySetDataEvent(property, data);
  const long value = GetDescLong(data);
  AERangeFail(value, kFirstScriptPage, kLastScriptPage);
  RequireDocument(this)->GoPage(short(value - kFirstScriptPage));
}

CAppleEventObject* CCustomer::DoQEventGetInfo() {
  if (CCustInfo* doc = GetOpenDocument()) {
    if (CWindow* window = doc->GetWindow()) window->Select();
    return doc;
  }
  return OpenInfoDoc(nullptr, true);
}

CAppleEventObject* CCustomer::DoQEventNew(OSType elementClass, CAppleEvent* event) {
  if (itsDataDepth != kCustDepthFull) {
    OpenInfoDoc(nullptr, true);
    if (itsDataDepth != kCustDepthFull) Failure(kErrNoCustomerDoc, SpecifyMsg(kTableErrorList, kErrNoCustomerDoc));
  }
  if (CCustomer* other = StandIn(this)) return other->DoQEventNew(elementClass, event);
  // Quote and invoice headers are made here too once their records exist.
  if (elementClass != kClassMemo) return CResMatchDocObj::DoQEventNew(elementClass, event);
  CCustInfo* doc = RequireDocument(this);
  doc->GoPage(kHistoryPage);
  auto memo = std::make_unique<CMemo>();
  memo->LoadAE(event);
  doc->AppendNewObject(memo.get());
  return memo.release();
}

void CCustomer::AESelectObject(unsigned char select) {
  if (!gCustomerDoc) return CResMatchDocObj::AESelectObject(select);
  CCustInfo* doc = GetOpenDocument();
  CCustomer* listed = doc ? doc->GetMasterObject() : this;
  CCustListTable* table = gCustomerDoc->GetTable();
  if (!table) return;
  if (select)
    table->SelectCustomer(listed, true);
  else
    table->DeselectCustomer(listed);
}

void CCustomer::DoAppleEvent(CAppleEvent* event, AEDesc* result) {
  if (event && event->GetEventClass() == kAECoreSuite) {
    CCustInfo* doc = GetOpenDocument();
    if (event->GetEventID() == kAEClose && doc) return doc->DoCloseEvent(event, result);
    if (event->GetEventID() == kAESave) {
      if (doc) doc->DoSaveEvent(event, result);
      return;
    }
  }
  CResMatchDocObj::DoAppleEvent(event, result);
}

// The customer document's side of what a script, a hot link or a drop does
// to the customer's window: the page it shows, the history record it
// selects, the new records appended through it, and the objects dropped on
// it or pasted into it, each handed to the page that takes it.

#include <memory>

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CMemo.h"
#include "documents/base/CBaseDoc.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileLink.h"
#include "documents/links/LinkIds.h"
#include "documents/links/LinkServices.h"
#include "documents/office/CMailbox.h"
#include "documents/office/CustPropLayers.h"
#include "documents/office/PropsLayerObjects.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/CApplication.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/Failures.h"
#include "framework/windows/CWindow.h"
#include "mail/records/CEMail.h"
#include "mail/records/MailIds.h"
#include "products/records/CPriceObject.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/CDragCats.h"
#include "ui/drag/CExternalDragFile.h"

namespace cust_info_pages {

constexpr short kLastPage = 3;
constexpr short kAddressPage = 0;
constexpr short kHistoryPage = 1;

// Functions whose rights a drop asks: changing this customer's records of
// a kind, seeing the source's records of a kind.
constexpr long kRightMemos = 2002;
constexpr long kRightQuotes = 2003;
constexpr long kRightInvoices = 2004;
constexpr long kRightDocLinks = 2005;
constexpr long kRightEMails = 2006;
constexpr long kRightProfile = 3000;
constexpr long kRightOthersEMails = 5001;
constexpr long kRightNobodysEMails = 5002;

// The tags of the quote parts that are no product or line of their own.
constexpr unsigned short kPartCatObject = 54;
constexpr unsigned short kPartBundleEntry = 56;
constexpr unsigned short kPartCatBundle = 57;
constexpr unsigned short kPartQuoteBundle = 65;
constexpr unsigned short kPartStickyQuote = 81;
constexpr unsigned short kPartQuoteVariation = 120;

// An e-mail copied into a customer is filed there.
constexpr long kEMailFiledLocation = 7;

// Drag flavours the window takes besides its pages' own.
constexpr OSType kHotLinkFlavours[] = {FourCC("HotM"), FourCC("HotQ"), FourCC("HotI"), FourCC("HotE"),
                                       FourCC("TdoO")};
constexpr OSType kQuotePartFlavours[] = {FourCC("QEyO"), FourCC("CatO"), FourCC("HSQu"), FourCC("PceO")};

bool CarriesAny(CDragCats* task, const OSType* flavours, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (task->HasClipType(flavours[i])) return true;
  return false;
}

bool ShownWhenAppended(unsigned short tag) {
  return tag == kTagMemo || tag == kTagQuoteHeader || tag == kTagInvoiceHeader || tag == kTagEMail;
}

// The right to see a record of the kind.
long SeeRightOf(unsigned short tag) {
  switch (tag) {
    case kTagMemo: return kRightMemos;
    case kTagQuoteHeader: return kRightQuotes;
    case kTagInvoiceHeader: return kRightInvoices;
    case kTagEMail: return kRightEMails;
    default: return 0;
  }
}

// A hot link of one of the kinds a drop copies, made empty to be read.
std::unique_ptr<CCustBitHotLink> MakeRecordLink(unsigned short tag) {
  if (tag == kTagCMemoHotLink) return std::make_unique<CMemoHotLink>();
  if (tag == kTagCQuoteHotLink) return std::make_unique<CQuoteHotLink>();
  return nullptr;
}

}  // namespace cust_info_pages

using namespace cust_info_pages;

void CCustInfo::GoPage(short newPage) {
  if (newPage < 0 || newPage > kLastPage) return;
  page = newPage;
  if (custWindow) custWindow->GoPage(newPage);
}

CDBResObject* CCustInfo::GetSelectedHistoryObject() {
  if (custWindow && custWindow->HasHistoryPane()) return custWindow->GetSelectedHistoryObject();
  if (!working || !selectedTag || working->GetDataDepth() == kCustDepthListEntry) return nullptr;
  switch (selectedTag) {
    case kTagMemo: return working->FindMemoByID(selectedID);
    case kTagCFileLink: return working->FindDocByID(selectedID);
    case kTagQuoteHeader: return working->FindQuoteHeaderByID(selectedID);
    case kTagInvoiceHeader: return working->FindInvoiceHeaderByID(selectedID);
    case kTagEMail: return working->FindEMailByID(selectedID);
    default: return nullptr;
  }
}

void CCustInfo::SelectHistoryObject(CDBResObject* record) {
  if (!record) return;
  const bool address = record->GetBlockStart() == kTagAddress;
  if (!address) {
    selectedTag = record->GetBlockStart();
    selectedID = record->GetDBElementID();
  }
  page = address ? kAddressPage : kHistoryPage;
  if (!custWindow) return;
  if (address) {
    custWindow->ShowAddressID(record->GetDBElementID());
    if (window) window->Update();
    return;
  }
  custWindow->SelectHistoryObject(record);
  if (window) window->Update();
  // The table takes the keys now, or when the window is next activated.
  CBureaucrat* table = custWindow->GetHistoryTarget();
  if (!table) return;
  if (IsActive())
    table->BecomeGopher(true);
  else
    SetGopher(table);
}

void CCustInfo::DeselectHistoryObject(CDBResObject* record) {
  if (!record) return;
  if (record->GetBlockStart() == selectedTag && record->GetDBElementID() == selectedID) selectedTag = 0;
  if (custWindow) custWindow->DeselectHistoryObject(record);
}

bool CCustInfo::AddNewToWorking(CDBResObject* object) {
  FailNIL(object);
  FailNIL(working);
  const unsigned short tag = object->GetBlockStart();
  object->SetResID(0);
  switch (tag) {
    case kTagQuoteObject: {
      auto* body = static_cast<CQuoteObject*>(object);
      body->SetCustomer(working);
      working->AppendQuote(body, body->GetHeader());
      return true;
    }
    case kTagInvoice: {
      auto* body = static_cast<CInvoice*>(object);
      body->SetCustomer(working);
      working->AppendInvoice(body, dynamic_cast<CInvoiceHeader*>(body->GetHeader()));
      return true;
    }
    case kTagMemo: working->AppendMemo(static_cast<CMemo*>(object)); return true;
    case kTagQuoteHeader: working->AppendQuoteHeader(static_cast<CQuoteHeader*>(object)); return true;
    case kTagInvoiceHeader: working->AppendInvoiceHeader(static_cast<CInvoiceHeader*>(object)); return true;
    case kTagEMail: working->AppendEMail(object); return true;
    default: return false;
  }
}

void CCustInfo::AppendNewObject(CDBResObject* object) {
  if (!AddNewToWorking(object)) return;
  SetChanged(true);
  if (ShownWhenAppended(object->GetBlockStart())) SelectHistoryObject(object);
}

bool CCustInfo::QuotePartBlockStart(unsigned short tag) {
  switch (tag) {
    case kTagPriceObject:
    case kPartCatObject:
    case kTagQuoteEntry:
    case kPartBundleEntry:
    case kPartCatBundle:
    case kPartQuoteBundle:
    case kPartStickyQuote:
    case kPartQuoteVariation: return true;
    default: return false;
  }
}

// ---- Drops and pastes.

bool CCustInfo::DragIsValid(Point where, CDragCats* task) {
  if (!custWindow || !task) return false;
  if (custWindow->DocLinksDragIsValid(where, task) || custWindow->ProfileDragIsValid(where, task) ||
      custWindow->LinksDragIsValid(where, task))
    return true;
  if (CarriesAny(task, kHotLinkFlavours, std::size(kHotLinkFlavours))) return true;
  if (CarriesAny(task, kQuotePartFlavours, std::size(kQuotePartFlavours)))
    return custWindow->HistoryDragIsValid(where, task);
  return false;
}

void CCustInfo::DragNotValid(CDragCats* task) {
  if (custWindow) custWindow->HistoryDragNotValid(task);
}

void CCustInfo::InstallClones(CDBStream* cloneData, Point where, long context) {
  bool quotePart = false;
  if (cloneData && custWindow && cloneData->CanReadMore(2)) {
    unsigned char bytes[2];
    cloneData->LookNextPart(bytes, 2);
    quotePart = QuotePartBlockStart(static_cast<unsigned short>((bytes[0] << 8) | bytes[1]));
  }
  if (!quotePart) return CSubMultiFile::InstallClones(cloneData, where, context);
  custWindow->QuotePreInstallClones();
  CSubMultiFile::InstallClones(cloneData, where, context);
  if (custWindow) custWindow->QuotePostInstallClones();
}

CDBObject* CCustInfo::Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) {
  if (!custWindow || !stream) return nullptr;
  switch (tag) {
    case kTagCFileHotLink:
    case kTagCAddressHotLink:
      if (custWindow->LinksPageVisible()) custWindow->LinksInstall1Clone(tag, where, context, stream);
      return nullptr;
    case kTagCFileLink:
    case kTagExternalDragFile:
    case kTagCDocHotLink:
    case kTagCFileExternalHotLink: return InstallDocLink(tag, where, context, stream);
    case kTagCustProp:
    case kTagCustPropValue:
      if (!CanChangeFile(kRightProfile, true)) Failure(kFailCancelled, 0);
      custWindow->ProfileInstall1Clone(tag, where, context, stream);
      return nullptr;
    case kTagTodo: InstallTodo(stream); return nullptr;
    case kTagCMemoHotLink:
    case kTagCEMailHotLink:
    case kTagCQuoteHotLink: InstallHotLinkCopy(tag, stream); return nullptr;
    default: break;
  }
  if (!QuotePartBlockStart(tag)) return nullptr;
  if (!CanChangeFile(kRightQuotes, true)) Failure(kFailCancelled, 0);
  return Install1QuotePart(tag, where, context, stream);
}

CDBObject* CCustInfo::InstallDocLink(unsigned short tag, Point* where, long* context, CDBStream* stream) {
  if (!CanChangeFile(kRightDocLinks, true)) Failure(kFailCancelled, 0);
  // A refused history says so and cancels.
  GetHist();
  std::unique_ptr<CDBObject> made(custWindow->DocLinksInstall1Clone(tag, where, context, stream));
  auto* link = dynamic_cast<CFileLink*>(made.get());
  if (!link || !working) return nullptr;
  CObjectList* links = working->GetDocLinkList();
  link->SetResID(0);
  link->SetContainer(working);
  link->SetElementID(working->NewElementID(links));
  links->Append(link);
  made.release();
  SetChanged(true);
  SelectHistoryObject(link);
  return link;
}

void CCustInfo::InstallTodo(CDBStream* /*stream*/) {
  if (!CanChangeFile(kRightMemos, true)) Failure(kFailCancelled, 0);
  // The to-do records read no clip of a to-do yet, so the to-do a clip
  // stands for is never found: the installation ends as it does for a
  // to-do that went.
  Failure(kFailCancelled, 0);
}

void CCustInfo::InstallHotLinkCopy(unsigned short tag, CDBStream* stream) {
  std::unique_ptr<CFileHotLink> link;
  if (tag == kTagCEMailHotLink)
    link = std::make_unique<CEMailHotLink>();
  else
    link = MakeRecordLink(tag);
  FailNIL(link.get());
  link->SetClipData(stream);

  // Copying a record into this customer changes its file: the right of the
  // record's kind is asked before the link opens anything.
  long changeRight = tag == kTagCMemoHotLink ? kRightMemos : kRightEMails;
  unsigned short wanted = tag == kTagCMemoHotLink ? kTagMemo : kTagEMail;
  if (tag == kTagCQuoteHotLink) {
    unsigned char isQuote = true;
    long id = 0;
    short stage = 0;
    static_cast<CQuoteHotLink*>(link.get())->GetSourceObj(&isQuote, &id, &stage);
    changeRight = isQuote ? kRightQuotes : kRightInvoices;
    wanted = isQuote ? kTagQuoteHeader : kTagInvoiceHeader;
  }
  if (!CanChangeFile(changeRight, true)) Failure(kFailCancelled, 0);

  link->SetContainerDocument(this);
  auto* source = dynamic_cast<CDBResObject*>(link->OpenLink(false));
  // An e-mail summary is made whole from the document that holds it.
  CMultiUserDoc* sourceStore = nullptr;
  if (source && tag == kTagCEMailHotLink) {
    plat::FSSpec spec{};
    long sub = 0;
    link->GetFileSpec(&spec, &sub);
    if (CLinkApplication* app = LinkApplication())
      sourceStore = dynamic_cast<CMultiUserDoc*>(app->FindDoc(spec));
  }
  link.reset();
  if (!source || source->GetBlockStart() != wanted) return;

  // The source is another customer's (or this one's) record: only one the
  // user may see there is copied, as the history would list it.
  if (!CanSeeFile(SeeRightOf(wanted), true)) Failure(kFailCancelled, 0);
  if (wanted == kTagEMail) {
    const unsigned long owner = static_cast<CEMail*>(source)->GetSalesmanNum();
    if (owner == 0 && !CanSeeFile(kRightNobodysEMails, true)) Failure(kFailCancelled, 0);
    if (owner != 0 && owner != CMultiUserDoc::LocalUserNumber() && !CanSeeFile(kRightOthersEMails, true))
      Failure(kFailCancelled, 0);
  }

  std::unique_ptr<CDBResObject> copy(static_cast<CDBResObject*>(source->Copy()));
  if (wanted == kTagEMail) {
    auto* mail = static_cast<CEMail*>(copy.get());
    if (mail->GetLoadDepth() == kEMailSummaryDepth) mail->SetLoadDepth(kEMailFullDepth, sourceStore);
  }
  // The source body is read before anything is added, so that a body that
  // cannot be read leaves no header behind.
  std::unique_ptr<CQuoteObject> bodyCopy;
  if (wanted == kTagQuoteHeader || wanted == kTagInvoiceHeader)
    if (CQuoteObject* body = static_cast<CQuoteHeader*>(source)->GetBindersObject()) bodyCopy.reset(body->Copy());

  CDBResObject* added = copy.get();
  if (!AddNewToWorking(added)) return;
  copy.release();
  SetChanged(true);
  if (wanted == kTagEMail) static_cast<CEMail*>(added)->SetLocation(kEMailFiledLocation);
  if (bodyCopy) {
    bodyCopy->SetElementID(added->GetDBElementID());
    if (AddNewToWorking(bodyCopy.get())) bodyCopy.release();
  }
  SelectHistoryObject(added);
  if (window) window->Select();
}

CDBObject* CCustInfo::Install1QuotePart(unsigned short tag, Point* where, long* context, CDBStream* stream) {
  if (!GetFileRequired()) Failure(kFailCancelled, 0);
  if (!custWindow || !working) return nullptr;
  GetHist();
  CDBResObject* target = nullptr;
  CDBResObject* row = nullptr;
  if (where && custWindow->HistoryTableAt(*where, &row)) {
    if (row && row->GetBlockStart() == kTagQuoteHeader) target = row;
  } else {
    target = custWindow->GetShownQuoteTarget();
  }
  if (!target) {
    CQuoteHeader* header = working->AddNewQuoteHeader();
    SetChanged(true);
    target = header;
    if (where) *where = Point{-1, -1};
    if (gApplication && gApplication->Factoring()) SendMakeEventAfterMake(header);
  }
  if (!IsActive()) SetGopher(this);
  SelectHistoryObject(target);
  return custWindow->QuoteInstall1Clone(tag, where, context, stream);
}

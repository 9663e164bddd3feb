#include "contacts/records/CCustInfo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/NewCustomer.h"
#include "documents/links/CFileLink.h"
#include "documents/links/LinkIds.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "contacts/records/ContactRecordServices.h"
#include "contacts/records/CustomerRegistry.h"
#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/core/ThreadSafe.h"
#include "platform/appleevents/AEManager.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "store/objects/StoreIds.h"
#include "todo/records/CTodoDoc.h"
#include "ui/controls/CDecimalText.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/menus/CRecentMenu.h"
#include "ui/text/CToggleWind.h"
#include "util/files/FileRefs.h"

namespace cust_info {

// Every customer document of the main thread, in the order they were made:
// the first that accepts reuse shows another customer instead of a new one
// opening. A worker's document (a quiet update) shows nothing and stays out.
std::vector<CCustInfo*>& Alive() {
  static std::vector<CCustInfo*> docs;
  return docs;
}

// Cache sizes of a customer's file: small, as one customer's records are.
constexpr long kCustFileSlack = 200;
constexpr long kCustIndexGrowth = 5;
constexpr long kCustHistoryLimit = 300;
constexpr short kCustCompaction = 5;
// The document's own context menu.
constexpr long kCustDocContextMenu = 7;

// The lists of the load mask in the order they are registered: each with
// its bit, the bit that reads it at opening (0: the same), its slot and
// its records' class tag.
struct MaskedList {
  long bit;
  long loadBit;
  short slot;
  unsigned short tag;
};
constexpr MaskedList kMaskedLists[] = {
    {kLoadAddresses, 0, kCustListAddresses, 82},
    {kLoadEMails, 0, kCustListEMails, 16723},
    {kLoadQuoteHeaders, 0, kCustListQuoteHeaders, 83},
    {kLoadInvoiceHeaders, 0, kCustListInvoiceHeaders, 84},
    {kLoadQuotes | kLoadQuotesAtOpen, kLoadQuotesAtOpen, kCustListQuotes, 50},
    {kLoadInvoices | kLoadInvoicesAtOpen, kLoadInvoicesAtOpen, kCustListInvoices, 80},
    {kLoadMemos, 0, kCustListMemos, 77},
    {kLoadDocLinks, 0, kCustListDocLinks, 71},
    {kLoadPropValues, 0, kCustListPropValues, 87},
    {kLoadChildLinks, 0, kCustListChildLinks, 16979},
};

bool HasAll(long mask, long bits) { return (mask & bits) == bits; }

CPropsDoc* Props() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

}  // namespace cust_info

using namespace cust_info;

CCustInfo* CCustomer_FindCustInfo() {
  for (CCustInfo* doc : Alive())
    if (doc->GetReuse()) return doc;
  return nullptr;
}

CCustInfo::CCustInfo(CCustomer* customer, long mask, unsigned char window, unsigned char quietDoc,
                     unsigned char owner)
    : CSubMultiFile(1, 0, customer && customer->GetSubFileIndexID() ? kGroupFileType : kCustFileType,
                    customer ? customer->GetSubFileIndexID() : -1),
      loadMask(mask),
      buildWindow(window),
      ownsCustomer(owner) {
  SetBuildsWindow(window != 0);
  SetCompactionThreshold(kCustCompaction);
  SetCacheSizes(kCustFileSlack, kCustIndexGrowth, kCustHistoryLimit);
  SetMenuID(kCustDocContextMenu);
  try {
    SetCustomer(customer, quietDoc);
  } catch (const CException&) {
    // The maker keeps its customer when the document could not be made.
    if (working && working != master) delete working;
    working = nullptr;
    if (master) {
      if (master->GetInfoDoc() == this) master->SetInfoDoc(nullptr);
      else if (master->GetMatchDoc() == this) master->SetMatchDoc(nullptr);
      CancelDependency(master);
    }
    master = nullptr;
    throw;
  }
  if (OnMainThread()) Alive().push_back(this);
}

CCustInfo::~CCustInfo() {
  if (OnMainThread()) std::erase(Alive(), this);
  for (MultiDocList& entry : registeredLists) entry = MultiDocList{};
  if (custWindow) custWindow->CancelCustomerDependency();
  custWindow.reset();
  filePrivs.reset();
  if (working && working != master) delete working;
  working = nullptr;
  // Close hands the listed customer on once the document is gone; an owned
  // one is deleted here and nothing is handed on.
  CCustomer* listed = ownsCustomer ? nullptr : master;
  ReleaseMaster(false);
  if (leftAside) *leftAside = listed;
}

void* CCustInfo::GetBasedOn(short classId) {
  return classId == kClassCCustInfo ? this : CSubMultiFile::GetBasedOn(classId);
}

void CCustInfo::CustomerGoing(CCustomer* customer) {
  if (!customer) return;
  if (working == customer) {
    for (MultiDocList& entry : registeredLists) entry = MultiDocList{};
    working = nullptr;
  }
  if (master == customer) {
    CancelDependency(master);
    master = nullptr;
  }
}

void CCustInfo::ReleaseMaster(bool deleteFile) {
  if (!master) return;
  CCustomer* old = master;
  master = nullptr;
  if (old->GetInfoDoc() == this) old->SetInfoDoc(nullptr);
  else if (old->GetMatchDoc() == this) old->SetMatchDoc(nullptr);
  CancelDependency(old);
  if (old->GetFileSaveDoc() == this) old->SetFileSaveDoc(nullptr);
  if (deleteFile && file) {
    delete file;
    file = nullptr;
  }
  if (ownsCustomer) delete old;
}

void CCustInfo::SetCustomer(CCustomer* customer, unsigned char quietDoc) {
  if (customer && customer == master) return;
  if (working) {
    for (MultiDocList& entry : registeredLists) entry = MultiDocList{};
    if (custWindow) custWindow->CancelCustomerDependency();
    if (working != master) delete working;
    working = nullptr;
  }
  CCustomer* old = master;
  ReleaseMaster(true);
  // A window's customer goes unless a list still holds it.
  if (old && custWindow && !ownsCustomer) custregistry::CustWindClosed(old);
  filePrivs.reset();
  quiet = quietDoc != 0;
  if (!customer) return;
  master = customer;
  // A second document of the customer is its match document; a third
  // (a quiet one while two windows show it) leaves both in place.
  if (!master->GetInfoDoc()) master->SetInfoDoc(this);
  else if (!master->GetMatchDoc()) master->SetMatchDoc(this);
  DependUpon(master);
  SetSubFileID(master->GetSubFileIndexID());
  fileType = master->GetSubFileIndexID() ? kGroupFileType : kCustFileType;
  SetCacheSizes(kCustFileSlack, kCustIndexGrowth, kCustHistoryLimit);
  if (quiet) {
    working = master;
  } else {
    working = master->Copy();
    working->SetFileSaveDoc(this);
  }
  const bool full = HasAll(loadMask, kLoadMaskFull) || (HasAll(loadMask, kLoadMaskSummary) && !buildWindow);
  long depth = full ? kCustDepthFull : kCustDepthPartial;
  if (working->GetDataDepth() == kCustDepthReference) depth = kCustDepthFull;
  if (working->GetDataDepth() != depth) working->SetDataDepth(depth);
  SetContainers();
  RegisterLists();
  if (!custWindow) return;
  // The window shows the new customer: its file is read again.
  plat::FSSpec spec{};
  long sub = 0;
  master->GetFileSpec(&spec, &sub);
  SetSubFileID(sub);
  fileType = sub ? kGroupFileType : kCustFileType;
  OpenFSFile(&spec);
  custWindow->DependUponCustomer(working);
}

void CCustInfo::RegisterLists() {
  for (const MaskedList& entry : kMaskedLists) {
    if (!(loadMask & entry.bit)) continue;
    CObjectList* list = entry.slot == kCustListEMails ? working->GetEMailList((loadMask & kLoadEMailSummaries) != 0)
                                                       : working->GetLists()->GetList(entry.slot);
    if (!list) {
      switch (entry.slot) {
        case kCustListAddresses: list = working->GetAddressList(); break;
        case kCustListQuoteHeaders: list = working->GetQuoteHeaderList(); break;
        case kCustListInvoiceHeaders: list = working->GetInvoiceHeaderList(); break;
        case kCustListQuotes: list = working->GetQuoteList(); break;
        case kCustListInvoices: list = working->GetInvoiceList(); break;
        case kCustListMemos: list = working->GetMemoList(); break;
        case kCustListDocLinks: list = working->GetDocLinkList(); break;
        case kCustListPropValues: list = working->GetPropValueList(); break;
        default: list = working->GetChildLinkList(); break;
      }
    }
    const bool load = entry.loadBit == 0 || (loadMask & entry.loadBit) != 0;
    RegisterObjsList(list, entry.tag, load);
  }
}

CCustomer* CCustInfo::GetCustObject() {
  FailNIL(working);
  return working;
}

CCustomer* CCustInfo::GetMasterObject() {
  FailNIL(master);
  return master;
}


void CCustInfo::SetChanged(bool changed) { CSubMultiFile::SetChanged(changed); }
bool CCustInfo::GetChanged() { return CSubMultiFile::GetChanged(); }


bool CCustInfo::GetSubContactEntry(long* subContactID, std::string* name) {
  if (!working || GetSubFileID() == 0) return false;
  if (subContactID) *subContactID = GetSubFileID();
  if (name) *name = static_cast<const char*>(working->GetName());
  return true;
}

// ---- The links' questions.

CAppleEventObject* CCustInfo::GetScriptingPart() { return GetCustObject(); }
CString CCustInfo::GetCustomerName() { return GetCustObject()->GetName(); }
CString CCustInfo::GetWholeContact(long addressIndex) { return GetCustObject()->GetWholeContact(addressIndex); }
CString CCustInfo::GetPhone(long addressIndex) { return GetCustObject()->GetPhone(addressIndex); }

long CCustInfo::GetAddrIndexByID(long addressID) {
  if (addressID == 0 || !working->GetAddressByID(addressID)) return 0;
  return working->GetAddrIndexByID(addressID);
}

CDBResObject* CCustInfo::FindQuoteHeaderByID(long id) { return GetCustObject()->FindQuoteHeaderByID(id); }
CDBResObject* CCustInfo::FindInvoiceHeaderByID(long id) { return GetCustObject()->FindInvoiceHeaderByID(id); }
CDBResObject* CCustInfo::FindMemoByID(long id) { return GetCustObject()->FindMemoByID(id); }
CFileLink* CCustInfo::FindDocByID(long id) { return GetCustObject()->FindDocByID(id); }

CDBResObject* CCustInfo::FindEMailByExternalID(unsigned char kind, const char* id) {
  return GetCustObject()->FindEMailByExternalID(kind, id);
}

CDBResObject* CCustInfo::FindPropValueByID(long id) { return GetCustObject()->FindPropValueByID(id); }

CString CCustInfo::GetHeaderName(CDBResObject* header) { return header ? header->GetName() : CString(); }

CString CCustInfo::GetMemoSubject(CDBResObject* memo) {
  auto* found = dynamic_cast<CMemo*>(memo);
  return found ? found->GetSubject(true, true) : CString();
}

long CCustInfo::GetMemoAddressID(CDBResObject* memo) {
  auto* found = dynamic_cast<CMemo*>(memo);
  return found ? found->GetAddressID() : 0;
}

long CCustInfo::GetPropValueAddressID(CDBResObject* value) {
  auto* found = dynamic_cast<CCustPropValue*>(value);
  return found ? found->GetAddressID() : 0;
}

// ---- The window maker.

namespace cust_info {
CustInfoWindowMaker& WindowMaker() {
  static CustInfoWindowMaker maker = nullptr;
  return maker;
}
}  // namespace cust_info

long CCustInfoWindow::AskSaveBeforeOther(ConstStringPtr message, short otherButton, short saveButton,
                                         short cancelButton) {
  return Choose2Dialog(message, otherButton, saveButton, cancelButton);
}

void SetCustInfoWindowMaker(CustInfoWindowMaker maker) { WindowMaker() = maker; }
CustInfoWindowMaker GetCustInfoWindowMaker() { return WindowMaker(); }


// ---- Showing another customer.

namespace cust_info {

// The question before a changed window shows another customer.
constexpr short kCustInfoPromptList = 2073;
constexpr short kSaveBeforeOtherIndex = 112;
// Its buttons (list 2003): a window of its own, save, cancel.
constexpr short kOtherWindowButton = 74;
constexpr short kSaveButton = 43;
constexpr short kCancelButton = 2;
// The prefix of a second document of the same customer.
constexpr short kCustInfoTextList = 2007;
constexpr short kMatchPrefixIndex = 26;
// The automatic-save switch: a changed customer is saved without asking.
constexpr unsigned char kAutoSaveWord = 2;
constexpr unsigned long kAutoSaveMask = 0x1000;

bool AutoSave() { return CurrentUserSwitch(kAutoSaveWord, kAutoSaveMask); }

}  // namespace cust_info

bool CCustInfo::DisplayNewCustomer(CCustomer* customer) {
  if (!custWindow) return false;
  if (!custWindow->Validate()) Failure(kFailCancelled, 0);
  if (GetChanged()) {
    bool save = AutoSave();
    if (!save) {
      std::string text;
      plat::GetIndString(text, kCustInfoPromptList, kSaveBeforeOtherIndex);
      text = ReplaceParam(text, static_cast<const char*>(custWindow->GetTitle()), 0);
      Str255 message;
      plat::SetPString(message, text.c_str());
      const long answer = custWindow->AskSaveBeforeOther(message, kOtherWindowButton, kSaveButton, kCancelButton);
      if (answer == cmdChoose2Other) return false;
      if (answer == cmdCancel) Failure(kFailCancelled, 0);
      save = answer == cmdChoose2First;
    }
    // A save that fails or is refused leaves the window as it is; without
    // saving, the changes are let go with the working copy.
    if (save) {
      bool saved = false;
      try {
        saved = DoSave();
      } catch (const CException&) {
        saved = false;
      }
      if (!saved) Failure(kFailCancelled, 0);
    }
  }
  try {
    buildWindow = 0;
    SetCustomer(customer, false);
    SetWindName();
  } catch (const CException&) {
    delete this;
    throw;
  }
  return true;
}

void CCustInfo::SetListCustomerQuiet(CCustomer* customer) {
  if (!customer || customer == master) return;
  CCustomer* old = master;
  ReleaseMaster(false);
  if (old && custWindow && !ownsCustomer) custregistry::CustWindClosed(old);
  master = customer;
  DependUpon(master);
  if (!master->GetInfoDoc()) master->SetInfoDoc(this);
  plat::FSSpec spec{};
  long sub = 0;
  master->GetFileSpec(&spec, &sub);
  if (working && working != master) working->SetFileSpec(&spec, sub);
  if (quiet) working = master;
  SetSubFileID(sub);
  fileType = sub ? kGroupFileType : kCustFileType;
  MakeQuietFile(&spec, true);
  SetWindName();
}

void CCustInfo::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kUserPrefsOtherChange) {
    if (custWindow) custWindow->ApplyViewRestrictions();
    return;
  }
  if (reason == kChangeResigned && provider && provider == master) {
    // The listed customer was replaced: its successor is the master now.
    CancelDependency(master);
    master = static_cast<CCustomer*>(static_cast<CDBObject*>(info));
    if (master) DependUpon(master);
    if (quiet) working = master;
    return;
  }
  if (reason == kPageChanged) {
    const short newPage = info ? *static_cast<short*>(info) : 0;
    if (newPage != 0 && !file && AutoSave()) {
      try {
        DoSave();
      } catch (const CException& e) {
        if (e.Code() != kFailCancelled) throw;
      }
    }
    if (custWindow && working && custWindow->IsWindowProvider(provider) && gApplication && gApplication->Factoring()) {
      const plat::SInt32 page = custWindow->GetPageNumber() + 1;
      working->SendSetPropertyToThis(FourCC("tglP"), FourCC("long"), &page, sizeof page,
                                     plat::kAEDontExecute | plat::kAEAlwaysInteract);
    }
    return;
  }
  CSubMultiFile::ProviderChanged(provider, reason, info);
}

void CCustInfo::ChangeAddressID(long oldID, long newID) {
  if (!working || working->GetDataDepth() == kCustDepthListEntry) return;
  if (loadMask & kLoadPropValues) {
    CObjectList* values = working->GetPropValueList();
    for (long i = 1; values && i <= values->GetNumItems(); ++i)
      if (auto* value = dynamic_cast<CCustPropValue*>(values->NthItem(i)); value && value->GetAddressID() == oldID)
        value->SetAddressID(newID);
  }
  ChangeHeadersAddressID(oldID, newID);
}

// ---- Names, windows and closing.

void CCustInfo::GetName(Str255 name) {
  std::string text = working ? static_cast<const char*>(working->GetName()) : "";
  if (text.empty() && custWindow) {
    text = static_cast<const char*>(custWindow->GetCompanyField());
    if (text.empty()) {
      const std::string first = static_cast<const char*>(custWindow->GetFirstNameField());
      const std::string last = static_cast<const char*>(custWindow->GetLastNameField());
      text = first.empty() || last.empty() ? first + last : first + " " + last;
    }
  }
  if (text.empty() && !working) return CSubMultiFile::GetName(name);
  if (master && master->GetInfoDoc() && master->GetInfoDoc() != this) {
    std::string prefix;
    plat::GetIndString(prefix, kCustInfoTextList, kMatchPrefixIndex);
    text = prefix + text;
  }
  plat::SetPString(name, text.c_str());
}

CResMatchDocObj* CCustInfo::CanShowMatch(CDBResObject* object) {
  return master ? CSubMultiFile::CanShowMatch(object) : nullptr;
}

void CCustInfo::BuildMatchDoc(CResMatchDocObj* object) {
  if (master && object && (object == working || object == master)) {
    master->OpenMatchDoc(this);
    return;
  }
  CSubMultiFile::BuildMatchDoc(object);
}

void CCustInfo::Activate() {
  CSubMultiFile::Activate();
  if (custWindow) custWindow->Activate();
}

bool CCustInfo::Close(bool quitting) {
  const bool hadWindow = custWindow != nullptr;
  if (custWindow) {
    if (auto* prefs = Props() ? dynamic_cast<CUserPrefs*>(Props()->GetUserPrefs()) : nullptr) {
      Rect rect{};
      custWindow->GetWindowRect(&rect);
      prefs->Fields().custWindowRect = rect;
      prefs->Fields().custSplitWidth = short(GUIScaleDownSize(custWindow->GetAddressPageWidth()));
    }
    if (AutoSave() && GetChanged()) DoSave();
  }
  CCustomer* listed = nullptr;
  leftAside = &listed;
  bool closed = false;
  try {
    closed = CSubMultiFile::Close(quitting);
  } catch (const CException&) {
    leftAside = nullptr;
    throw;
  }
  if (!closed) {
    leftAside = nullptr;
    return false;
  }
  // The document is gone: a window's customer goes unless a list holds it.
  if (hadWindow) custregistry::CustWindClosed(listed);
  return true;
}

// ---- Apple events: the document's one customer.

long CCustInfo::CountObjects(DescType desiredClass) {
  if (desiredClass == kClassCustomer) return 1;
  return CSubMultiFile::CountObjects(desiredClass);
}

void CCustInfo::GetElementByIndex(DescType desiredClass, long index, AEDesc* token) {
  if (desiredClass == kClassCustomer) {
    AERangeFail(index, 1, 1);
    GetCustObject()->MakeToken(token);
    return;
  }
  CSubMultiFile::GetElementByIndex(desiredClass, index, token);
}

CAppleEventObject* CCustInfo::GetSelection() {
  if (custWindow && custWindow->GetPageNumber() == 1) return custWindow->GetHistoryShownObject();
  return CSubMultiFile::GetSelection();
}

bool CCustInfo::ObjectCurrentlyShown(CDBResObject* object) {
  if (custWindow) return custWindow->ObjectCurrentlyShown(object);
  return CSubMultiFile::ObjectCurrentlyShown(object);
}

// ---- The window.

void CCustInfo::BuildCustWindow(bool early) {
  if (custWindow || !buildWindow) return;
  CustInfoWindowMaker maker = WindowMaker();
  if (!maker) return;
  custWindow = maker(this);
  if (!custWindow) return;
  try {
    custWindow->Build(early);
  } catch (const CException&) {
    custWindow.reset();
    throw;
  }
}

#include "contacts/records/CContactList.h"

#include <cstring>
#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "app/office/OfficeFolderScan.h"
#include "app/office/OfficeRegistries.h"
#include "contacts/records/CCheckContactFiles.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CLimboCustomer.h"
#include "contacts/records/ContactIndexForm.h"
#include "contacts/records/CustListTable.h"
#include "contacts/records/CustomerRegistry.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/shared/MultiUserDocFile.h"
#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/views/CPane.h"
#include "framework/windows/CDesktop.h"
#include "framework/app/CDirector.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clock/Ticks.h"
#include "platform/cursors/Cursors.h"
#include "platform/resources/Resources.h"
#include "store/objects/CIdleListDispose.h"
#include "todo/records/CTodoDoc.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "framework/menus/CBartender.h"
#include "ui/menus/CWindowMenu.h"
#include "util/demo/DemoState.h"
#include "util/files/FileRefs.h"
#include "framework/core/GUIScale.h"
#include "platform/text/Utf8.h"
#include "util/text/ErrorText.h"

bool gScanOnOpenContactlist = true;

namespace {

// The new window's place along the bottom of the desktop, unscaled pixels.
constexpr short kNewListInset = 10;
constexpr short kNewListTopAboveBottom = 200;
constexpr short kNewListBottomAboveBottom = 20;
// The guided demonstration sorts its list by this column.
constexpr short kDemoSortColumn = 3;

constexpr short kPrivSeeContacts = 100;
// Change-log kind of a custom property value, and its "deleted" bit.
constexpr unsigned char kLogKindPropValue = 7;
constexpr unsigned long kLogChangeDeleted = 2;

bool ContactScanOff() {
  return gUserPreferences && gUserPreferences->GetPrefAttr(kNoContactScanWord, kNoContactScanMask);
}

CPropsDoc* ContactListProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

unsigned long ListRegistriesChanged() { return gKeelixApp ? gKeelixApp->GetCustFilesChanged() : 0; }

// A progress waiter made here when none shows; only the one made here is
// deleted again, since a caller's waiter is the caller's to delete.
class ListWaiter {
 public:
  ListWaiter(short message, short flags, bool wanted) {
    if (!wanted || gWaiter) return;
    made = std::make_unique<CProgressStatus>(message, flags, true, 2000);
    gWaiter = made.get();
  }
  ~ListWaiter() { Release(); }
  ListWaiter(const ListWaiter&) = delete;
  ListWaiter& operator=(const ListWaiter&) = delete;
  void Release() { made.reset(); }

 private:
  std::unique_ptr<CProgressStatus> made;
};

void ListShowStage(long position, long maximum) {
  if (gWaiter) gWaiter->SetStage(0, position, maximum);
}

// Whether the listed customer's entry holds a value of the property: the
// company's for a company property, any person's for a per-person one.
bool EntryHoldsPropValue(CCustomer* customer, CCustProp* prop) {
  if (customer->GetDataDepth() == 0 || !customer->GetListData()) return false;
  const CString code = prop->GetStringID();
  bool found = false;
  if (!prop->IsPersonLevel()) {
    (void)customer->FindTextPropValueByCode(code, 0, &found);
    return found;
  }
  const long count = customer->GetNumAddresses();
  for (long i = 1; i <= count && !found; ++i)
    (void)customer->FindTextPropValueByCode(code, customer->GetAddrIDByIndex(i), &found);
  return found;
}

}  // namespace

CContactList* ContactList() { return dynamic_cast<CContactList*>(gCustomerDoc); }

CContactList::CContactList()
    : CContactCollection(gKeelixApp ? gKeelixApp->GetGroupFiles() : nullptr,
                         gKeelixApp ? gKeelixApp->GetCustomerFiles() : nullptr, 1, 2),
      limbos(std::make_unique<CLimboList>()) {
  SetWindowIDOffset(kContactListWindowOffset);
  SetMenuID(kContactsMenuID);
  gCustomerDoc = this;
}

CContactList::~CContactList() {
  if (gCustomerDoc == this) gCustomerDoc = nullptr;
  checkChore.reset();
  if (limbos && !limbos->IsEmpty()) {
    // Deleting the chore already there finishes its work at once.
    delete gDisposeCustLimbosChore;
    gDisposeCustLimbosChore = new CIdleListDispose(limbos.release(), true);
  }
  limbos.reset();
}

void* CContactList::GetBasedOn(short classId) {
  if (classId == kClassCContactList) return this;
  return CContactCollection::GetBasedOn(classId);
}

// ---- What the index's document leaves to the list.

void CContactList::GetHomeFolder(long* dirID, short* vRefNum) {
  *dirID = 0;
  *vRefNum = 0;
  if (gKeelixApp) gKeelixApp->GetHomeFolder(dirID, vRefNum);
}

void CContactList::UpdateCustRec(CCustomer* customer) { custregistry::UpdateCustRec(customer); }

void CContactList::SetWindName() {
  if (!GetWindow()) return;
  Str255 title;
  plat::SetPString(title, plat::IndString(kContactListTitleList, kContactListTitleIndex));
  GetWindow()->SetTitle(title);
}

// ---- The stored content.

void CContactList::StoreDB(CDBStream* stream) {
  // The index records the registries as they are when it is written, not
  // as they were when the list was last built: the next start then builds
  // again only when the registries changed since.
  const unsigned long built = registryStamp;
  registryStamp = ListRegistriesChanged();
  try {
    CContactCollection::StoreDB(stream);
  } catch (const CException&) {
    registryStamp = built;
    throw;
  }
  registryStamp = built;
}

// ---- Opening the window.

void CContactList::OpenWindow() {
  const bool wasHidden = IsHidden();
  SetHidden(true);
  if (GetWindow()) {
    SetHidden(wasHidden);
    return;
  }
  try {
    if (CPropsDoc* props = ContactListProps())
      if (!props->Privileges()->CanSee(kPrivSeeContacts, true)) Failure(kFailCancelled, 0);
    const bool noScan = ContactScanOff();
    bool fullCheck = !(gKeelixApp && gKeelixApp->GetFoldersScanned());
    CArray* folders = gKeelixApp ? gKeelixApp->GetScanFolders() : nullptr;
    bool scanned = false;
    if (!noScan && ((folders && folders->GetNumItems() == 0) || gScanOnOpenContactlist)) {
      (void)GetLoadCustFiles();
      scanned = true;
    } else {
      office::OpenAliases();
      fullCheck = false;
    }

    plat::SetCursorID(plat::kWatchCursor);
    long dirID = 0;
    short vRefNum = 0;
    GetHomeFolder(&dirID, &vRefNum);
    (void)contactindex::RenameOlderIndex(vRefNum, dirID);
    if (!DoOpenFile()) {
      if (!scanned) {
        fullCheck = !(gKeelixApp && gKeelixApp->GetFoldersScanned());
        (void)GetLoadCustFiles();
      }
      if (GetWindow() && gDesktop) {
        Rect frame{};
        gDesktop->GetBounds(&frame);
        const short inset = Scaled(kNewListInset);
        frame.left = short(frame.left + inset);
        frame.top = short(frame.top + inset);
        frame.right = short(frame.right - inset);
        frame.bottom = short(frame.bottom - inset);
        const short bottom = frame.bottom;
        frame.top = short(bottom - Scaled(kNewListTopAboveBottom));
        frame.bottom = short(bottom - Scaled(kNewListBottomAboveBottom));
        // SetWindSize takes an unscaled rectangle.
        GUIScaleDownRect(&frame, false);
        SetWindSize(GetWindow(), &frame);
      }
    }

    windowOpened = true;
    BuildCustList(fullCheck);
    if (gWindowMenu && GetWindow()) gWindowMenu->AddWindow(GetWindow());
    if (table && DemoRunning()) table->SortByColumn(kDemoSortColumn, 1);
  } catch (const CException&) {
    SetHidden(wasHidden);
    throw;
  }
  SetHidden(wasHidden);
  if (!wasHidden && GetWindow()) {
    GetWindow()->Select();
    GetWindow()->Update();
  }
  if (table) table->SortByColumn(sortColumn, sortFlag);

  plat::SetCursorID(plat::kWatchCursor);
  if (gTodoDoc) gTodoDoc->RemoveBCTodos();
  if (GetChangedCustomer() || !GetFile()) {
    // The user was told and asked already; the list stays open, since an
    // index that cannot be written (a full or locked home folder) must not
    // keep the contacts from being seen. The check chore tries again.
    try {
      (void)SaveMyFile();
    } catch (const CException&) {
    }
  }
  if (!checkChore) checkChore = std::make_unique<CCheckContactFiles>(this);
  if (!ContactScanOff()) gScanOnOpenContactlist = false;
}

// ---- Building the list.

void CContactList::BuildCustList(bool fullCheck) {
  plat::SetCursorID(plat::kWatchCursor);
  building = true;
  // A command that holds the sort already resumes it itself.
  const bool heldSort = table && !table->GetSuspendSort();
  if (heldSort) table->SetSuspendSort(true);
  std::unique_ptr<CArray> files;
  ListWaiter waiter(kBuildListMessage, 3, !DemoRunning());
  try {
    const unsigned long now = ListRegistriesChanged();
    const bool stampDiffers = registryStamp != now;
    if (stampDiffers) {
      registryStamp = now;
      SetChangedCustomer(true);
      (void)GetLoadCustFiles();
    }
    if ((stampDiffers || fullCheck) && customerFiles) files.reset(customerFiles->Copy());

    const long n = groupFiles ? groupFiles->GetNumItems() : 0;
    ListShowStage(n + 1, 2 * n + 4);
    AddCustGroups();
    if (gWaiter) gWaiter->SetMessage(kCheckFilesMessage);
    ListShowStage(2 * n + 2, 2 * n + 4);
    if (!ContactScanOff()) {
      CheckGone(files.get(), fullCheck);
      if (files) CheckExtras(files.get());
    }
    AddOpenCustFiles();
    DropOldLimbosFix();
    ListShowStage(2 * n + 3, 2 * n + 4);
    CheckToLoadCustFiles();
  } catch (const CException&) {
    building = false;
    if (heldSort) table->SetSuspendSort(false);
    throw;
  }
  building = false;
  files.reset();
  if (heldSort) table->SetSuspendSort(false);
}

void CContactList::ScanDisk() {
  office::ScanAppFolder(office::kScanFirstUse);
  BuildCustList(true);
  if (table) table->GetPane()->Refresh();
  lastScanTime = plat::TickCount();
}

void CContactList::DropOldLimbosFix() {
  if (limbos) limbos->DropOutDated(GetLongDateTime());
}

// ---- Screen updates.

bool CContactList::SuspendScreenUpdate(bool suspend) {
  if (!table) return false;
  if (suspend) {
    if (table->GetSuspendSort()) return false;
    table->SetSuspendSort(true);
    table->SetSuspendCount(true);
    return true;
  }
  table->SetSuspendCount(false);
  table->UpdateItemCount();
  table->SetSuspendSort(false);
  return true;
}

// ---- Group files.

void CContactList::AddCustGroups() {
  CContactCollection::AddCustGroups();
  // A group file the user opened is in the list too, registered or not.
  if (!gApplication || !gApplication->GetDirectors()) return;
  CPtrArray<CDirector>* directors = gApplication->GetDirectors();
  for (long i = 1; i <= directors->GetNumItems(); ++i) {
    CDirector* director = directors->NthItem(i);
    auto* group = director ? static_cast<CCustGroupDoc*>(director->GetBasedOn(kClassCCustGroupDoc)) : nullptr;
    if (!group || !group->GetFile()) continue;
    plat::FSSpec spec{};
    group->GetFile()->GetFSSpec(&spec);
    CheckToAddCustGroup(&spec);
  }
}

void CContactList::CheckToAddCustGroup(plat::FSSpec* spec) {
  try {
    CContactCollection::CheckToAddCustGroup(spec);
  } catch (const CException& e) {
    // A refusal the user was told of already ends there, quietly.
    if (e.Code() == kFailCancelled) return;
    std::string message = StdString(multidoc::ListMessage(kContactListMessages, kGroupOpenFailedMsg,
                                                          std::string(plat::PStringView(spec->name))));
    FillStringWithError(&message, e.Code(), e.message);
    Str255 text;
    plat::SetPString(text, message);
    AlertDialog(text);
    // The user's cancel ends the whole build; any other failure only
    // leaves this group out.
    if (e.Code() == kFailCancelledByUser || e.Code() == plat::userCanceledErr) throw;
  }
}

// ---- Saving.

bool CContactList::SaveMyFile() {
  try {
    return CContactCollection::SaveMyFile();
  } catch (const CException& e) {
    if (e.Code() != kFailCancelled) {
      std::string message = plat::IndString(kContactListMessages, kIndexSaveFailedMsg);
      FillStringWithError(&message, e.Code(), e.message);
      Str255 text;
      plat::SetPString(text, message);
      // Confirming stops the writes until the list changes again.
      if (ConfirmDialog(text, 4, 0, 0)) {
        SetChangedCustomer(false);
        indexSavesDeclined = true;
      }
      plat::SetCursorID(plat::kWatchCursor);
    }
    throw;
  }
}

// ---- Limbo customers.

CLimboCustomer* CContactList::FindLimboCustomerByRef(const FileRef* ref, long subID) {
  return limbos && ref ? limbos->FindByRef(*ref, subID) : nullptr;
}

CCustomer* CContactList::FindBackupCustomer(CustFileEntry* entry) {
  if (!limbos || !entry) return nullptr;
  // New files are looked at before old limbo customers are dropped: one
  // kept too long (or dated in the future) must not come back from there.
  if (CLimboCustomer* limbo = limbos->FindByRef(entry->ref, 0); limbo && limbo->OutDated(GetLongDateTime())) {
    limbos->Remove(limbo);
    delete limbo;
    return nullptr;
  }
  return limbos->TakeBack(entry->ref, entry->modDate);
}

void CContactList::ConvertCustToLimbo(CCustomer* customer) {
  if (customer->GetInfoDoc()) return;
  if (limbos) (void)limbos->KeepIfVolumeAway(*customer, GetLongDateTime());
  CContactCollection::ConvertCustToLimbo(customer);
}

// ---- Open customer documents.

void CContactList::AddOpenCustFiles() {
  if (!gApplication || !gApplication->GetDirectors()) return;
  CPtrArray<CDirector>* directors = gApplication->GetDirectors();
  for (long i = 1; i <= directors->GetNumItems(); ++i) {
    CDirector* director = directors->NthItem(i);
    auto* doc = director ? static_cast<CCustInfo*>(director->GetBasedOn(kClassCCustInfo)) : nullptr;
    if (!doc) continue;
    CCustomer* master = nullptr;
    try {
      master = doc->GetMasterObject();
    } catch (const CException&) {
      continue;
    }
    if (master && master->HasFileName()) CheckToReplaceCust(master);
  }
}

// ---- Removing a deleted property's values.

bool CContactList::RemovePropertyFromAllCusts(CCustProp* prop) {
  FailNIL(prop);
  ListWaiter waiter(kRemovePropMessage, 1, true);
  const bool held = SuspendScreenUpdate(true);
  try {
    const long count = customers->GetNumItems();
    for (long i = 1; i <= count; ++i) {
      auto* customer = static_cast<CCustomer*>(customers->NthItem(i));
      if (gWaiter) {
        std::string name = StdString(customer->GetName());
        if (name.empty() && customer->GetDataDepth() > 0) name = StdString(customer->GetWholeContact(0));
        gWaiter->SetMessage(static_cast<const char*>(
            multidoc::ListMessage(kWaitMessagesList, kRemovePropMessage, StdString(prop->GetName()), name)));
        gWaiter->SetStage(0, i, count);
      }
      // Customers whose entry holds no value are never opened: removing a
      // property nobody used costs no file access.
      if (EntryHoldsPropValue(customer, prop)) RemovePropertyFromCust(customer, prop);
    }
  } catch (const CException&) {
    if (held) SuspendScreenUpdate(false);
    throw;
  }
  if (held) SuspendScreenUpdate(false);
  return true;
}

void CContactList::RemovePropertyFromCust(CCustomer* customer, CCustProp* prop) {
  CPropsDoc* props = ContactListProps();
  if (props) props->SetSuspendLogging(1);
  std::unique_ptr<CCustInfo> doc;
  try {
    plat::FSSpec spec{};
    long subFileID = 0;
    customer->GetFileSpec(&spec, &subFileID);
    doc = std::make_unique<CCustInfo>(customer->Copy(), kLoadMaskFull, 0, 1, 1);
    doc->OpenFSFile(&spec);
    CCustomer* working = doc->GetCustObject();
    const CString code = prop->GetStringID();
    bool changed = false;
    auto markDeleted = [&](long addressID) {
      CCustPropValueBase* value = working->FindPropValueByCode(code, addressID);
      if (!value || value->GetResState(kResStateDeleted)) return;
      value->SetResState(kResStateDeleted, true);
      if (props) {
        LogChange change;
        change.first = kLogChangeDeleted;
        props->AddLogChange(&change, doc.get(), kLogKindPropValue, working->GetName(), prop->GetName());
      }
      changed = true;
    };
    markDeleted(0);
    const long addresses = working->GetNumAddresses();
    for (long a = 1; a <= addresses; ++a) markDeleted(working->GetAddrIDByIndex(a));
    if (changed) {
      doc->SetChanged(true);
      if (!doc->DoSave()) Failure(kFailCancelled, 0);
      if (gTodoDoc) gTodoDoc->CheckCustTodos(working, true, true);
      CCustomer* listed = working->Copy();
      listed->SetDataDepth(kCustDepthListEntry);
      listed->SetFileSaveDoc(nullptr);
      customer->HandInResignation(listed);
    }
  } catch (const CException&) {
    doc.reset();
    if (props) props->SetSuspendLogging(0);
    throw;
  }
  doc.reset();
  if (props) props->SetSuspendLogging(0);
}

// ---- Commands and menus.

void CContactList::DoCommand(long command) {
  CContactCollection::DoCommand(command);
  // What an import brought is in the list now: limbo customers standing in
  // for the same files would only come back as duplicates.
  if ((command == kCmdImportContacts || command == kCmdImportContactProps) && limbos) {
    for (long i = limbos->GetNumItems(); i >= 1; --i) {
      CDBObject* limbo = limbos->NthItem(i);
      limbos->DeleteItem(i);
      delete limbo;
    }
  }
}

void CContactList::UpdateMenus() {
  CContactCollection::UpdateMenus();
  if (!gBartender) return;
  // The list is in front already; the application rebuilds it.
  gBartender->EnableCmd(kCmdRebuildContactList);
  gBartender->DisableCmd(kCmdShowContactList);
}

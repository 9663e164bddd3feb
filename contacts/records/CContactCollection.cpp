#include "contacts/records/CContactCollection.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CLimboCustomer.h"
#include "contacts/records/ContactIndexForm.h"
#include "contacts/records/CustListTable.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/TextCase.h"
#include "framework/documents/CDataFile.h"
#include "platform/cursors/Cursors.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "todo/records/CTodoDoc.h"
#include "ui/dialogs/CProgressStatus.h"
#include "util/files/FileRefs.h"

bool gLoadAllContactsFromDisk = false;
long gSingleCustCount = 0;

namespace contact_collection {

constexpr short kWaitMessages = 2010;
constexpr short kReadingGroupMessage = 33;
constexpr short kReadingCustomersMessage = 18;
// A cancel, the failure that ends a run, and the user's cancel: these end
// the reading of the customers instead of marking one of them.
constexpr short kErrStopsRun = 18;
constexpr short kErrUserCancelled = -128;

FileRef DocFileRef(CBaseDoc* doc) {
  FileRef ref{};
  if (doc && doc->GetFile()) {
    plat::FSSpec spec{};
    doc->GetFile()->GetFSSpec(&spec);
    FSSpec2FileRef(spec, &ref);
  }
  return ref;
}

FileRef CustomerFileRef(CCustomer* customer, long* subID) {
  FileRef ref{};
  long sub = 0;
  customer->GetFileSpec(&ref, &sub);
  if (subID) *subID = sub;
  return ref;
}

// A progress waiter of our own while there is none; the global one goes
// with it.
class OwnProgress {
 public:
  OwnProgress(short message, long maximum) {
    if (gWaiter) return;
    own = std::make_unique<CProgressStatus>(message, 3, true, 2000);
    gWaiter = own.get();
    if (maximum > 0) gWaiter->SetStage(0, 0, maximum);
  }
  ~OwnProgress() {
    if (own && gWaiter == own.get()) gWaiter = nullptr;
  }
  OwnProgress(const OwnProgress&) = delete;
  OwnProgress& operator=(const OwnProgress&) = delete;

 private:
  std::unique_ptr<CProgressStatus> own;
};

// The waiter's stage display held while a customer's file is read whole.
class HeldStage {
 public:
  HeldStage() {
    if (!gWaiter) {
      plat::SetCursorID(plat::kWatchCursor);
      return;
    }
    was = gWaiter->GetSuspendStage();
    gWaiter->SetSuspendStage(true);
  }
  ~HeldStage() {
    if (gWaiter) gWaiter->SetSuspendStage(was);
  }
  HeldStage(const HeldStage&) = delete;
  HeldStage& operator=(const HeldStage&) = delete;

 private:
  bool was = false;
};

// Resumes the table's screen updates on every path, but only after a
// suspend that answered true: a build or a command holding them already
// resumes them itself.
class HeldScreen {
 public:
  explicit HeldScreen(CContactCollection* list) : list(list), held(list->SuspendScreenUpdate(true)) {}
  ~HeldScreen() {
    if (!held) return;
    try {
      list->SuspendScreenUpdate(false);
    } catch (const CException&) {
    }
  }
  HeldScreen(const HeldScreen&) = delete;
  HeldScreen& operator=(const HeldScreen&) = delete;

 private:
  CContactCollection* list;
  bool held;
};

std::string WithoutExtension(const unsigned char* name) {
  std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  if (const auto dot = text.rfind('.'); dot != std::string::npos && dot > 0) text.resize(dot);
  return text;
}

}  // namespace contact_collection

using namespace contact_collection;

// The listed customers of each group file, gathered in one walk over the
// list so that an index of many group files is not walked once per file.
// Only a full reference (name and volume) is gathered: for those
// EqualFileRef is plain equality of folder, name and volume as compared
// there (same length, same lowered bytes), which the key below holds. An
// entry without a name or a volume matches by other rules and walks the
// list as before.
class CContactCollection::GroupCustomerIndex {
 public:
  struct Listed {
    CCustomer* customer;
    long sub;
  };

  explicit GroupCustomerIndex(CCustomerList* customers) {
    const long count = customers->GetNumItems();
    for (long i = 1; i <= count; ++i) {
      auto* customer = static_cast<CCustomer*>(customers->NthItem(i));
      long sub = 0;
      const FileRef ref = CustomerFileRef(customer, &sub);
      if (!Keyed(ref)) continue;
      byFile[Key(ref)].push_back({customer, sub});
    }
  }

  static bool Keyed(const FileRef& ref) { return ref.name[0] != 0 && ref.vName[0] != 0; }

  // The customers of `file` in list order; `file` must be keyed.
  const std::vector<Listed>* Find(const FileRef& file) const {
    const auto it = byFile.find(Key(file));
    return it == byFile.end() ? nullptr : &it->second;
  }

 private:
  static std::string Key(const FileRef& ref) {
    std::string key(reinterpret_cast<const char*>(&ref.parID), sizeof ref.parID);
    // Lowering keeps the byte length, so a length byte before each name
    // keeps the two names apart.
    for (const unsigned char* name : {ref.name, ref.vName}) {
      key += char(name[0]);
      key += Lowered(plat::PStringView(name));
    }
    return key;
  }

  std::unordered_map<std::string, std::vector<Listed>> byFile;
};

CContactCollection::CContactCollection(CArray* groups, CArray* files, unsigned char printable, short titleIndex)
    : CCustomerDoc(printable, titleIndex, kFileTypeContactIndex), groupFiles(groups), customerFiles(files) {
  LiveCollections().push_back(this);
}

std::vector<CContactCollection*>& CContactCollection::LiveCollections() {
  static std::vector<CContactCollection*> live;
  return live;
}

void CContactCollection::GroupDocGone(CCustGroupDoc* group) {
  for (CContactCollection* list : LiveCollections()) {
    auto it = std::find(list->groupDocs.begin(), list->groupDocs.end(), group);
    if (it == list->groupDocs.end()) continue;
    list->groupDocs.erase(it);
    list->DropGroupCustomers(group);
  }
}

CContactCollection::~CContactCollection() {
  std::erase(LiveCollections(), this);
  while (!groupDocs.empty()) {
    CCustGroupDoc* group = groupDocs.back();
    groupDocs.pop_back();
    group->SetUsedByContactList(false);
    if (!group->GetWindow()) delete group;
  }
}

void* CContactCollection::GetBasedOn(short classId) {
  return classId == kClassCContactCollection ? this : CCustomerDoc::GetBasedOn(classId);
}

long CContactCollection::GetIndexVersion() const {
  return indexVersion > 0 ? indexVersion : contactindex::kIndexVersion;
}

bool CContactCollection::SuspendScreenUpdate(bool) { return false; }
CCustomer* CContactCollection::FindBackupCustomer(CustFileEntry*) { return nullptr; }
bool CContactCollection::CanLoad(const FileRef*) { return true; }

// ---- The index file.

void CContactCollection::GetIndexSpec(plat::FSSpec* spec) {
  long dirID = 0;
  short vRefNum = 0;
  GetHomeFolder(&dirID, &vRefNum);
  const OSErr err = plat::FSMakeFSSpec(vRefNum, dirID, contactindex::IndexFileName(), spec);
  if (err != plat::noErr && err != plat::fnfErr) FailOSErr(err);
}

bool CContactCollection::DoOpenFile() {
  plat::FSSpec spec{};
  GetIndexSpec(&spec);
  plat::FInfo info{};
  if (plat::FSpGetFInfo(spec, &info) != plat::noErr) {
    indexVersion = 0;
    CBaseDoc::NewFile();
    return false;
  }
  OpenFSFile(&spec);
  return true;
}

void CContactCollection::OpenFSFile(plat::FSSpec* spec) { CBaseDoc::OpenFSFile(spec); }

bool CContactCollection::DoSave() {
  const bool saved = CBaseDoc::DoSave();
  // From now on the file on disk is of the current layout.
  if (saved) indexVersion = contactindex::kIndexVersion;
  return saved;
}

bool CContactCollection::SaveMyFile() {
  const bool saved = DoSave();
  if (saved) {
    changedCustomer = false;
    indexSavesDeclined = false;
  }
  return saved;
}

void CContactCollection::SetChangedCustomer(bool changed) {
  if (changed) indexSavesDeclined = false;
  CCustomerDoc::SetChangedCustomer(changed);
}

bool CContactCollection::DoSaveFileAs() {
  plat::FSSpec spec{};
  GetIndexSpec(&spec);
  plat::FInfo info{};
  const bool existed = plat::FSpGetFInfo(spec, &info) == plat::noErr;
  // A save that answers false leaves no new empty index behind either.
  if (CBaseDoc::DoSaveAs(&spec)) return true;
  if (file) {
    file->DoClose(false);
    delete file;
    file = nullptr;
  }
  if (!existed) plat::FSpDelete(spec);
  return false;
}

bool CContactCollection::Close(bool quitting) {
  plat::SetCursorID(plat::kWatchCursor);
  SetChanged(false);
  // The index only speeds up the next opening: the list is built again from
  // the office's files whenever it is missing or stale. One that cannot be
  // written never keeps the list, nor the program, from closing; a quit
  // (a signal's among them) asks nothing, and a list whose writes the user
  // stopped is not written again until it changes.
  if (changedCustomer || (!file && !indexSavesDeclined)) {
    try {
      if (quitting) (void)CContactCollection::SaveMyFile();
      else (void)SaveMyFile();
    } catch (const CException&) {
    }
  }
  return CCustomerDoc::Close(quitting);
}

bool CContactCollection::SaveResPrefs() { return CBaseDoc::SaveResPrefs(); }
bool CContactCollection::LoadResPrefs() { return CBaseDoc::LoadResPrefs(); }

void CContactCollection::StoreDB(CDBStream* stream) {
  std::vector<contactindex::GroupEntry> entries;
  for (auto it = groupDocs.rbegin(); it != groupDocs.rend(); ++it)
    entries.push_back({DocFileRef(*it), (*it)->GetLastHistoryCounter()});
  CLimboList none;
  CLimboList* limbos = GetLimboList();
  // The contact list decides which registry stamp the index records.
  contactindex::StoreContent(stream, customers.get(), entries, limbos ? limbos : &none, registryStamp);
}

void CContactCollection::LoadDB(CDBStream* stream) {
  indexVersion = stream->GetVersionNum();
  CLimboList none;
  CLimboList* limbos = GetLimboList();
  const contactindex::Content content = contactindex::LoadContent(stream, customers.get(), limbos ? limbos : &none);
  registryStamp = content.registryStamp;
  // Whatever part of the index was damaged, the list is rebuilt and the
  // index written again.
  if (content.groupsDamaged) changedCustomer = true;

  // The group customers wait for their group file to vouch for them.
  groupCustomers.reset();
  gSingleCustCount = 0;
  const long count = customers->GetNumItems();
  for (long i = 1; i <= count; ++i) {
    auto* customer = static_cast<CCustomer*>(customers->NthItem(i));
    if (indexVersion >= contactindex::kFirstGroupsVersion && customer->GetSubFileIndexID() != 0)
      customer->SetResState(kResStateObsolete, true);
    else if (customer->GetSubFileIndexID() == 0)
      ++gSingleCustCount;
  }

  const long n = long(content.groups.size());
  {
    // A waiter that another caller made is its own to delete: it is used
    // as it is rather than replaced.
    std::unique_ptr<OwnProgress> progress;
    if (n > 0) progress = std::make_unique<OwnProgress>(kReadingGroupMessage, 2 * n + 4);
    for (long i = 1; i <= n; ++i) {
      const contactindex::GroupEntry& entry = content.groups[std::size_t(i - 1)];
      if (gWaiter) {
        gWaiter->SetStage(0, i, 2 * n + 4);
        std::string message;
        plat::GetIndString(message, kWaitMessages, kReadingGroupMessage);
        message += '\r' + WithoutExtension(entry.file.name);
        gWaiter->SetMessage(message.c_str());
      }
      LoadGroupEntry(entry.file, entry.stamp);
    }
  }
  groupCustomers.reset();
  RemoveObsoleteCustomers();
  if (gApplication) {
    const long listed = customers->GetNumItems();
    for (long i = 1; i <= listed; ++i) static_cast<CCustomer*>(customers->NthItem(i))->SetContainer(gApplication);
  }
}

void CContactCollection::LoadGroupEntry(const FileRef& file, unsigned long stamp) {
  const contactindex::GroupEntry entry{file, stamp};
  if (!CanLoad(&entry.file)) {
    changedCustomer = true;
    DropGroupEntry(entry.file);
    return;
  }
  plat::FSSpec spec{};
  const bool located = FileRef2FSSpec(entry.file, &spec);
  if (located && FindCustGroup(&spec)) return;
  std::unique_ptr<CCustGroupDoc> group;
  try {
    if (!located) FailOSErr(plat::fnfErr);
    group = std::make_unique<CCustGroupDoc>();
    group->SetBuildsWindow(false);
    group->OpenNoLoad(&spec);
    bool checkHistory = false;
    if (group->GetLastHistoryCounter() != entry.stamp || group->GetFileVersion() < contactindex::kIndexVersion) {
      group->SetLastHistoryCounter(entry.stamp);
      checkHistory = true;
    }
    if (!HandOverGroupCustomers(group.get(), entry.file)) {
      group.reset();
      changedCustomer = true;
      DropGroupEntry(entry.file);
      return;
    }
    RegisterGroupFile(entry.file);
    CCustGroupDoc* joined = group.release();
    groupDocs.push_back(joined);
    joined->SetUsedByContactList(true);
    changedCustomer = true;
    if (GetIndexVersion() < contactindex::kIndexVersion) {
      joined->LoadChangedObjects();
      TakeGroupCustomers(joined);
    } else if (checkHistory) {
      joined->CheckSharedObjects();
      TakeGroupCustomers(joined);
    }
  } catch (const CException& e) {
    if (e.Code() == kFailMemFull) throw;
    group.reset();
    changedCustomer = true;
    DropGroupEntry(entry.file);
  }
}

bool CContactCollection::HandOverGroupCustomers(CCustGroupDoc* group, const FileRef& file) {
  CCustomerList* taken = group->GetCustList();
  // A stand-alone customer of that file, or one a group listed already:
  // the entry cannot be the group file it claims to be.
  const auto handOver = [taken](CCustomer* customer, long sub) {
    if (sub == 0 || !customer->GetResState(kResStateObsolete)) return false;
    customer->SetResState(kResStateObsolete, false);
    taken->Append(customer);
    return true;
  };
  if (GroupCustomerIndex::Keyed(file)) {
    if (!groupCustomers) groupCustomers = std::make_unique<GroupCustomerIndex>(customers.get());
    if (const auto* listed = groupCustomers->Find(file))
      for (const GroupCustomerIndex::Listed& one : *listed)
        if (!handOver(one.customer, one.sub)) return false;
    return true;
  }
  const long count = customers->GetNumItems();
  for (long i = 1; i <= count; ++i) {
    auto* customer = static_cast<CCustomer*>(customers->NthItem(i));
    long sub = 0;
    const FileRef ref = CustomerFileRef(customer, &sub);
    if (!EqualFileRef(ref, file)) continue;
    if (!handOver(customer, sub)) return false;
  }
  return true;
}

void CContactCollection::DropGroupEntry(const FileRef& file) {
  // The list changes below: gathered customers could be gone.
  groupCustomers.reset();
  for (std::size_t i = groupDocs.size(); i-- > 0;) {
    CCustGroupDoc* group = groupDocs[i];
    if (!EqualFileRef(DocFileRef(group), file)) continue;
    groupDocs.erase(groupDocs.begin() + long(i));
    group->SetUsedByContactList(false);
    // A group the user has open in its own window keeps its customers.
    if (group->GetWindow()) continue;
    // Its list lets go of the customers first, so that deleting them below
    // is not held up by it.
    group->GetCustList()->DisposeCustomers();
    delete group;
  }
  for (long i = customers->GetNumItems(); i >= 1; --i) {
    auto* customer = static_cast<CCustomer*>(customers->NthItem(i));
    if (!EqualFileRef(CustomerFileRef(customer, nullptr), file)) continue;
    customers->DeleteItem(i);
    if (table) table->RemoveCustomer(customer);
    changedCustomer = true;
    if (!customers->CustUsed(customer)) delete customer;
  }
}

void CContactCollection::RemoveObsoleteCustomers() {
  for (long i = customers->GetNumItems(); i >= 1; --i) {
    auto* customer = static_cast<CCustomer*>(customers->NthItem(i));
    if (!customer->GetResState(kResStateObsolete)) continue;
    customers->DeleteItem(i);
    if (table) table->RemoveCustomer(customer);
    changedCustomer = true;
    if (!customers->CustUsed(customer)) delete customer;
  }
}

void CContactCollection::RegisterGroupFile(const FileRef& file) {
  if (!groupFiles) return;
  FileRef probe = file;
  if (groupFiles->Search(&probe, FindFileRefInList) < 0) groupFiles->Add(&probe);
}

void CContactCollection::ForgetGroupDoc(CCustGroupDoc* group) {
  for (std::size_t i = 0; i < groupDocs.size(); ++i) {
    if (groupDocs[i] != group) continue;
    groupDocs.erase(groupDocs.begin() + long(i));
    break;
  }
  group->SetUsedByContactList(false);
  if (!group->GetWindow()) delete group;
}

// ---- The group files.

CCustGroupDoc* CContactCollection::FindCustGroup(const plat::FSSpec* spec) {
  for (CCustGroupDoc* group : groupDocs)
    if (CBaseDoc_FindDocBySpec(group, reinterpret_cast<long>(spec))) return group;
  return nullptr;
}

void CContactCollection::AddCustGroups() {
  if (!groupFiles) return;
  const long n = groupFiles->GetNumItems();
  for (long i = 1; i <= n && i <= groupFiles->GetNumItems(); ++i) {
    if (gWaiter) gWaiter->SetStage(0, n + i, 2 * n + 4);
    FileRef ref{};
    groupFiles->GetArrayItem(&ref, i);
    plat::FSSpec spec{};
    if (!FileRefExists(ref) || !FileRef2FSSpec(ref, &spec)) continue;
    CheckToAddCustGroup(&spec);
  }
}

void CContactCollection::CheckToAddCustGroup(plat::FSSpec* spec) {
  FileRef ref{};
  FSSpec2FileRef(*spec, &ref);
  RegisterGroupFile(ref);
  if (FindCustGroup(spec)) return;
  auto* group = new CCustGroupDoc();
  try {
    group->SetBuildsWindow(false);
    group->OpenFSFile(spec);
    // Opening announces the group to the list; joining twice is harmless.
    CustGroupOpened(group);
  } catch (const CException& e) {
    ForgetGroupDoc(group);
    if (e.Code() == kErrGroupNoSeeRight) return;
    throw;
  }
}

void CContactCollection::CustGroupOpened(CCustGroupDoc* group) {
  RegisterGroupFile(DocFileRef(group));
  for (CCustGroupDoc* open : groupDocs)
    if (open == group) return;
  groupDocs.push_back(group);
  group->SetUsedByContactList(true);
  TakeGroupCustomers(group);
}

void CContactCollection::TakeGroupCustomers(CCustGroupDoc* group) {
  HeldScreen held(this);
  // The list changes below: gathered customers could be gone.
  groupCustomers.reset();
  DropGroupCustomers(group);
  const FileRef file = DocFileRef(group);
  CCustomerList* theirs = group->GetCustList();
  for (long i = theirs->GetNumItems(); i >= 1; --i) {
    auto* customer = static_cast<CCustomer*>(theirs->NthItem(i));
    if (!EqualFileRef(CustomerFileRef(customer, nullptr), file) && HasCustomer(customer)) continue;
    AddCustomer(customer);
    if (gWaiter) gWaiter->DoWait();
  }
}

void CContactCollection::DropGroupCustomers(CCustGroupDoc* group) {
  HeldScreen held(this);
  const FileRef file = DocFileRef(group);
  for (long i = customers->GetNumItems(); i >= 1; --i) {
    if (i > customers->GetNumItems()) continue;
    auto* customer = static_cast<CCustomer*>(customers->NthItem(i));
    long sub = 0;
    const FileRef ref = CustomerFileRef(customer, &sub);
    if (sub == 0 || !EqualFileRef(ref, file)) continue;
    if (group->FindCustomerByRef(&ref, sub)) RemoveCustomerCore(customer);
    else RemoveCustomer(customer);
    // A listed copy the group no longer holds would otherwise be lost.
    if (!customers->CustUsed(customer)) delete customer;
  }
}

// ---- The stand-alone customers and their files.

void CContactCollection::ConvertCustToLimbo(CCustomer* customer) {
  customer->ResetFolderName();
  if (customer->GetInfoDoc()) return;
  RemoveCustomer(customer);
  if (!customers->CustUsed(customer)) delete customer;
  changedCustomer = true;
}

void CContactCollection::CheckGone(CArray* files, bool checkLabels) {
  for (std::size_t i = groupDocs.size(); i-- > 0;) {
    CCustGroupDoc* group = groupDocs[i];
    if (FileRefExists(DocFileRef(group))) continue;
    ForgetGroupDoc(group);
  }
  const long n = customers->GetNumItems();
  for (long i = n; i >= 1; --i) {
    if (i > customers->GetNumItems()) continue;
    if (gWaiter) gWaiter->SetStage(1, n - i + 1, n);
    auto* customer = static_cast<CCustomer*>(customers->NthItem(i));
    long sub = 0;
    const FileRef ref = CustomerFileRef(customer, &sub);
    if (sub != 0) {
      plat::FSSpec spec{};
      if (!FileRef2FSSpec(ref, &spec) || !FindCustGroup(&spec)) ConvertCustToLimbo(customer);
      continue;
    }
    if (!files) {
      if (!customer->FileExists()) ConvertCustToLimbo(customer);
      continue;
    }
    CustFileEntry probe;
    SetFileRef(&probe.ref, ref);
    const long at = files->Search(&probe, FindCustSpecInList);
    if (at < 0) {
      ConvertCustToLimbo(customer);
      continue;
    }
    CustFileEntry entry;
    files->GetArrayItem(&entry, at);
    files->DeleteItem(at);
    if (!customer->GetInfoDoc() && (customer->GetModDate() == 0 || customer->GetModDate() != entry.modDate)) {
      customer->SetDataDepth(kCustDepthReference);
      changedCustomer = true;
    } else if (checkLabels && customer->GetLabel() != entry.label) {
      customer->SetLabel(entry.label);
      changedCustomer = true;
    }
  }
}

void CContactCollection::CheckExtras(CArray* files) {
  if (!files) return;
  const long n = files->GetNumItems();
  for (long i = 1; i <= n; ++i) {
    CustFileEntry entry;
    files->GetArrayItem(&entry, i);
    CCustomer* customer = FindBackupCustomer(&entry);
    if (!customer) {
      customer = new CCustomer(&entry.ref, 0, true);
      customer->SetDataDepth(kCustDepthReference);
    }
    customer->SetLabel(entry.label);
    AddCustomer(customer);
  }
}

void CContactCollection::CheckToLoadCustFiles() {
  const long version = GetIndexVersion();
  bool messageSet = false;
  const long n = customers->GetNumItems();
  for (long i = 1; i <= n && i <= customers->GetNumItems(); ++i) {
    if (gWaiter) gWaiter->SetStage(1, i, n);
    auto* customer = static_cast<CCustomer*>(customers->NthItem(i));
    // The usual case decides without touching the disk: a dated customer
    // of a current index with its list entry.
    if (version >= contactindex::kIndexVersion && !gLoadAllContactsFromDisk &&
        customer->GetDataDepth() == kCustDepthListEntry && customer->GetModDate() != 0 && customer->GetListData() &&
        customer->GetListData()->HasData())
      continue;
    contactindex::ReadAgainFacts facts;
    facts.depth = customer->GetDataDepth();
    // A list entry of an older index is dropped as it is read (its packing
    // changed): such a customer has nothing to show until it is read again.
    if (facts.depth == kCustDepthListEntry && customer->GetListData() && !customer->GetListData()->HasData())
      facts.depth = kCustDepthReference;
    facts.modDate = customer->GetModDate();
    facts.subFileID = customer->GetSubFileIndexID();
    facts.fileExists = customer->FileExists();
    // The file's first bytes are looked at only where an older index
    // leaves the choice to them.
    if (version < contactindex::kIndexVersion && facts.subFileID == 0 && facts.fileExists &&
        facts.depth != kCustDepthReference && facts.modDate != 0 && !gLoadAllContactsFromDisk) {
      plat::FSSpec spec{};
      customer->GetFileSpec(&spec, nullptr);
      facts.fileVersion = contactindex::FileFormatVersion(spec);
    }
    if (!contactindex::MustReadAgain(facts, version, gLoadAllContactsFromDisk)) continue;
    if (!messageSet && gWaiter) {
      gWaiter->SetMessage(kReadingCustomersMessage);
      messageSet = true;
    }
    Load1Customer(customer);
  }
}

bool CContactCollection::Load1Customer(CCustomer* customer) {
  long sub = 0;
  const FileRef ref = CustomerFileRef(customer, &sub);
  changedCustomer = true;
  plat::FSSpec spec{};
  long version = -1;
  short openFailure = 0;
  bool read = false;
  bool summaryTried = false;
  bool summaryFound = false;
  try {
    if (!FileRef2FSSpec(ref, &spec)) FailOSErr(plat::fnfErr);
    // The summary is read through a document of its own, on a customer of
    // its own: the listed one only takes the result.
    CCustInfo doc(new CCustomer(&ref, sub, false), 0, false, true, true);
    doc.SetAlerts(false);
    doc.MakeQuietFile(&spec, false);
    doc.OpenSharedFile(plat::fsRdPerm);
    try {
      doc.LoadIndex();
      version = doc.GetHeaderVersion();
      if (!gLoadAllContactsFromDisk && version >= contactindex::kIndexVersion) {
        summaryTried = true;
        CCustomerSummary summary;
        if (doc.Read1Object(&summary) && summary.HasEntry()) {
          summaryFound = true;
          summary.SetFileSpec(&ref, sub);
          if (gTodoDoc) gTodoDoc->CheckShorties(&summary);
          customer->SetDataDepth(kCustDepthListEntry);
          customer->SetListData(static_cast<CCustHandle*>(summary.GetHeader()->Copy()));
          read = true;
        }
      }
    } catch (const CException&) {
      doc.CloseSharedFile();
      throw;
    }
    doc.CloseSharedFile();
  } catch (const CException& e) {
    if (e.Code() == kFailMemFull) throw;
    if (version < 0) openFailure = e.Code();
    read = false;
    summaryFound = false;
  }
  if (summaryFound) {
    customer->SetFileAttr();
    UpdateCustRec(customer);
  }
  const bool whole = version < 0 || gLoadAllContactsFromDisk || version < contactindex::kIndexVersion ||
                     (summaryTried && !summaryFound);
  if (whole) {
    HeldStage stage;
    try {
      customer->LoadFromFile(version >= 0 && version < contactindex::kIndexVersion ? kLoadMaskAll
                                                                                   : kLoadMaskSummary);
      read = true;
    } catch (const CException& e) {
      const short code = e.Code();
      if (code == kFailCancelled || code == kErrStopsRun || code == kErrUserCancelled) throw;
      // The table shows why the customer could not be read: the failure of
      // the opening when the file did not even open, else the reading's.
      customer->SetLabel(version < 0 && openFailure != 0 ? openFailure : code);
      customer->SetDataDepth(kCustDepthReference);
      read = false;
    }
    if (read && customer->GetNumAddresses() == 0) {
      customer->SetLabel(0);
      customer->SetDataDepth(kCustDepthReference);
      read = false;
    }
    if (read && customer->GetDataDepth() != kCustDepthReference) {
      if (gTodoDoc) gTodoDoc->CheckCustTodos(customer, true, gLoadAllContactsFromDisk);
      customer->CalcLastMemos();
      customer->SetDataDepth(kCustDepthListEntry);
      customer->SetFileAttr();
      UpdateCustRec(customer);
    }
  }
  if (gWaiter) gWaiter->SetMessage(kReadingCustomersMessage);
  return read;
}

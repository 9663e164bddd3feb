/*
 * Reads a contact-group file, in which customers are stored as sub-file records with a small
 * record index of their own, and keeps the list and window that show them. Opening checks the
 * user's rights, loads the file's index and takes the summary out of each sub-file through a
 * moving window of bytes, so that customers are listed without being read in full. A summary of an
 * older version stops the reading; the file is then repaired customer by customer and read once
 * more. The walk's position and the byte window are shared between the reading methods and mean
 * something only during that walk. Customers that are also open in documents, or listed in the
 * contact list, are matched by file and sub-file ID. Dropped customers are first noted, then moved
 * here once the whole drop has been read.
 */
#include "contacts/records/CCustGroupDoc.h"

#include "contacts/records/CContactCollection.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CustListForms.h"
#include "contacts/records/CustListTable.h"
#include "contacts/records/CustomerMoves.h"
#include "contacts/records/CustomerRegistry.h"
#include "contacts/records/NewCustomer.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/LinkIds.h"
#include "documents/links/LinkServices.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/shared/CSynchRecord.h"
#include "documents/shared/MultiUserDocFile.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/views/CPane.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "store/objects/CObjectList.h"
#include "store/objects/ObjectTypeNames.h"
#include "store/recordfile/ObjRecord.h"
#include "store/stream/CDBStream.h"
#include "todo/records/CTodoDoc.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/CDragCats.h"
#include "ui/menus/CRecentMenu.h"
#include "ui/menus/CWindowMenu.h"
#include "util/files/FileRefs.h"
#include "util/files/FileTypes.h"

// The window of file bytes that ReadAllCusts and SummaryBytes share; the position below is the
// file offset of its first byte. With position 1000 and 4000 bytes held, it covers offsets 1000 to
// 4999.
std::vector<unsigned char> gCCustGroupDocLoadData;
long gCCustGroupDocLoadPos = 0;

namespace cust_group_doc {

constexpr short kGroupTitleIndex = 58;
constexpr long kGroupWindowOffset = 14;
constexpr short kGroupCompaction = 20;
constexpr long kCacheSlack = 1000;
constexpr long kCacheGrowth = 50;
constexpr long kCachePerThousand = 5000;
constexpr short kLoadingMessage = 33;
constexpr short kWaitMessageList = 2010;
constexpr short kRepairMessageIndex = 15;
constexpr short kRecordQuestionList = 2140;
constexpr short kDeleteDamagedIndex = 21;
constexpr short kPlaceholderList = 128;
constexpr short kPlaceholderIndex = 5;
// The same command numbers as kCmdImportContacts and kCmdImportContactProps in CContactList.h; a
// change there has to be made here too.
constexpr long kCmdImport1 = 2050;
constexpr long kCmdImport2 = 2056;
// Failures of one customer in a repair that ask whether to delete it, and
// the one that ends the repair.
constexpr short kErrBadData = 7;
constexpr short kErrBadRecord = 12;
constexpr short kErrRepairStops = 18;

// Puts the number together from the high byte down, whatever the machine's own byte order: the
// bytes 0, 0, 1, 2 give 258.
unsigned long BigU32(const unsigned char* p) {
  return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
         (static_cast<unsigned long>(p[2]) << 8) | static_cast<unsigned long>(p[3]);
}

// Leaves by an exception, so callers put no return after it and may rely on the tested condition
// below the call.
[[noreturn]] void FailGroup(short code) { Failure(code, SpecifyMsg(kDataErrorList, code)); }

CPropsDoc* GroupProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

bool SameFile(const FileRef& a, const FileRef& b) {
  return EqualFileRef(a, b);
}

// Every document of the application that is one of ours, in order.
template <class Doc, class Visit>
void ForEachDoc(short classId, Visit visit) {
  if (!gApplication || !gApplication->GetDirectors()) return;
  CPtrArray<CDirector>* directors = gApplication->GetDirectors();
  // GetBasedOn answers null for a director of another class, which is how the documents are sorted
  // out. A visit that returns true ends the walk. The count is asked for again on each round,
  // since a visit may change the list.
  for (long i = 1; i <= directors->GetNumItems(); ++i) {
    CDirector* director = directors->NthItem(i);
    if (!director) continue;
    if (auto* doc = static_cast<Doc*>(director->GetBasedOn(classId))) {
      if (visit(doc)) return;
    }
  }
}

// A progress waiter made here when there is none; deleting it clears the
// global one again.
std::unique_ptr<CProgressStatus> OwnWaiter(short message, short flags) {
  // Null means that a caller's waiter is already showing. ReadAllCusts also uses this answer to
  // decide which stage of the waiter it reports to.
  if (gWaiter) return nullptr;
  auto waiter = std::make_unique<CProgressStatus>(message, flags, true, 2000);
  gWaiter = waiter.get();
  return waiter;
}

std::unique_ptr<CProgressStatus> OwnWaiter(const char* message, short flags) {
  if (gWaiter) return nullptr;
  auto waiter = std::make_unique<CProgressStatus>(message, flags, true, 2000);
  gWaiter = waiter.get();
  return waiter;
}

// Closes the shared file the reading took, whatever failed.
class HeldForReading {
 public:
  // Guards may be nested: one that finds the file already held takes nothing, and so closes
  // nothing when it goes. The outermost guard that opened the file is the one that closes it.
  explicit HeldForReading(CMultiUserDoc* doc) : doc(doc) {}
  ~HeldForReading() {
    if (took && doc->FileHeld()) {
      // The destructor may run while another failure is on its way out, and a second exception
      // leaving it then would end the program.
      try {
        doc->CloseSharedFile();
      } catch (const CException&) {
      }
    }
  }
  void Take(signed char permission) {
    // A file held already keeps the permission it was opened with; the one asked for here is not
    // applied.
    if (doc->FileHeld()) return;
    doc->OpenSharedFile(permission);
    // Set after the opening, so that an opening that fails leaves nothing to close.
    took = true;
  }
  HeldForReading(const HeldForReading&) = delete;
  HeldForReading& operator=(const HeldForReading&) = delete;

 private:
  CMultiUserDoc* doc;
  bool took = false;
};

}  // namespace cust_group_doc

using namespace cust_group_doc;

// Checks and reads the index at the start of a sub-file's image. The result is 0 when the head is
// filled, -1 when the image may be good but more of its bytes are needed, and kErrGroupSubFileHead
// when it cannot be right. Callers must keep -1 apart from the error, because it asks for a longer
// read.
short ParseSubFileHead(const unsigned char* data, long available, long recordLength, SubFileHead* head) {
  if (recordLength < long(kIndexHeaderSize)) return kErrGroupSubFileHead;
  if (available > recordLength) available = recordLength;
  if (available < long(kIndexHeaderSize)) return -1;
  const unsigned long version = BigU32(data);
  const unsigned long indexSize = BigU32(data + 4);
  const unsigned long count = BigU32(data + 8);
  if (version < kOldestRecordFileVersion || version > kRecordFileVersion) return kErrGroupSubFileHead;
  // Sizes are compared wide so that a huge count cannot wrap round.
  const unsigned long long needed = kIndexHeaderSize + static_cast<unsigned long long>(count) * kIndexEntrySize;
  // The index must have room for the entries it claims: with a count of 3 it needs the header and
  // three entry sizes. This also bounds the count by the record's length before memory is reserved
  // for it.
  if (indexSize < needed) return kErrGroupSubFileHead;
  // The order of these two tests matters: an index longer than the whole record is damage, while
  // one that is only longer than the bytes at hand is a reason to read more.
  if (indexSize > static_cast<unsigned long>(recordLength)) return kErrGroupSubFileHead;
  if (indexSize > static_cast<unsigned long>(available)) return -1;
  head->version = version;
  head->indexSize = indexSize;
  head->entries.clear();
  head->entries.reserve(count);
  for (unsigned long i = 0; i < count; ++i) {
    const RecordIndex entry = LoadIndexEntry(data + kIndexHeaderSize + i * kIndexEntrySize);
    // One entry that reaches outside the record condemns the whole index, and the entries already
    // taken are dropped so that no caller works with half of them.
    if (entry.offset < 0 || entry.length < 0 || entry.End() > recordLength) {
      head->entries.clear();
      return kErrGroupSubFileHead;
    }
    head->entries.push_back(entry);
  }
  return 0;
}

// Adds a result to those of ParseSubFileHead: 1 says that the index is sound but lists no summary.
// On 0 the pointer leads into the caller's image and lasts no longer than that buffer does.
short FindSubFileSummary(const unsigned char* image, long available, long imageLength,
                         const unsigned char** summary, long* summaryLength) {
  SubFileHead head;
  const short result = ParseSubFileHead(image, available, imageLength, &head);
  if (result != 0) return result;
  for (const RecordIndex& entry : head.entries) {
    if (entry.recordType != kRecCustomerSummary || entry.recordID != kCustomerSummaryID) continue;
    // Just the summary's own bytes have to be at hand; records that lie further on in the image
    // may still be missing.
    if (entry.End() > std::min(available, imageLength)) return -1;
    *summary = image + entry.offset;
    *summaryLength = entry.length;
    return 0;
  }
  return 1;
}

// Works on a record that is wholly in memory, so the same length serves as available and as total.
// A damaged index and one without a customer header both give an empty name rather than a failure.
CString SubFileCustomerName(const unsigned char* record, long size) {
  if (!record || size < kSubFileHeaderBytes) return CString();
  const unsigned char* image = record + kSubFileHeaderBytes;
  const long imageLength = SubFileLength(size);
  SubFileHead head;
  if (ParseSubFileHead(image, imageLength, imageLength, &head) != 0) return CString();
  for (const RecordIndex& entry : head.entries)
    if (entry.recordType == kRecCustHeader) return RecordHeaderName(image + entry.offset, entry.length);
  return CString();
}

// The version is the first four bytes of the summary itself, not the one at the head of the
// sub-file's index. The old-summary failure is the signal that Load1Cust lets through and
// LoadCusts answers with a repair; a newer version passes here.
unsigned long CheckSummaryVersion(const unsigned char* data, long length) {
  if (!data || length < 4) FailGroup(kErrGroupSubFileHead);
  const unsigned long version = BigU32(data);
  if (version < kRecordFileVersion) FailGroup(kErrGroupOldSummary);
  return version;
}

CCustGroupDoc::CCustGroupDoc()
    : CCustomerDoc(0, kGroupTitleIndex, kFileTypeContactGroup), summary(std::make_unique<CCustomerSummary>()) {
  // Starting sizes for a group not yet read; ReadAllCusts sets the last one again from the number
  // of customers it finds.
  SetMasterCacheSizes(kCacheSlack, kCacheGrowth, kCachePerThousand);
  SetMenuID(kContactsMenuID);
  SetWindowIDOffset(kGroupWindowOffset);
  SetCompactionThreshold(kGroupCompaction);
  // The list is read from the summaries, never compared record by record.
  RegisterObjsList(customers.get(), kTagGroupSubFile, false);
}

CCustGroupDoc::~CCustGroupDoc() {
  if (usedByContactList) CContactCollection::GroupDocGone(this);
}

void* CCustGroupDoc::GetBasedOn(short classId) {
  return classId == kClassCCustGroupDoc ? this : CCustomerDoc::GetBasedOn(classId);
}

// Without a file the reference stays zeroed, so callers get a defined value rather than a failure.
FileRef CCustGroupDoc::GroupRef() {
  FileRef ref{};
  if (GetFile()) {
    plat::FSSpec spec{};
    GetFile()->GetFSSpec(&spec);
    FSSpec2FileRef(spec, &ref);
  }
  return ref;
}

// ---- Opening.

void CCustGroupDoc::CheckOpenPrivileges(bool messages) {
  // Without the properties document there is nothing to ask about rights, and the opening goes on.
  CPropsDoc* props = GroupProps();
  if (!props) return;
  // A file the user opens that this program cannot open at all (damaged, or
  // of another version) fails as itself, for every user alike: its rights
  // cannot be read either, which told a user without administrator rights
  // "no right to see" about a file nobody can read, and then the refusal's
  // own failure. Unasked opens keep leaving such a file out silently.
  if (messages && GetFile()) multidoc::LetGo(this, multidoc::TakeFile(this, plat::fsRdPerm));
  // Both rights are needed: to see this file, and to see customer files at all. The second is not
  // asked for when the first is refused, so the user is not told twice.
  if (!props->GetAndCheckFileHasUserPrivs(this, kRightSee, messages) ||
      !props->Privileges()->CanSee(kCustFilesFunction, messages))
    FailGroup(kErrGroupNoSeeRight);
}

// The order matters. The file object has to exist before the rights can be checked, the rights are
// checked before the document opens, the customers are read before the window shows them, and the
// contact list hears of the group last, when its customers are there to be taken.
void CCustGroupDoc::OpenFSFile(plat::FSSpec* spec) {
  if (!file) MakeQuietFile(spec, true);
  CheckOpenPrivileges(buildsWindow);
  CCustomerDoc::OpenFSFile(spec);
  LoadCusts();
  MakeMonitorChore();
  // The window reads the user's own preferences record as it is built.
  if (buildsWindow) BuildWindow(nullptr);
  if (gCustomerDoc && gCustomerDoc != this) gCustomerDoc->CustGroupOpened(this);
}

// Opens the group without reading its customers, building a window or telling the contact list. A
// missing right still fails the opening, but without a message.
void CCustGroupDoc::OpenNoLoad(plat::FSSpec* spec) {
  if (!file) MakeQuietFile(spec, true);
  CheckOpenPrivileges(false);
  CCustomerDoc::OpenFSFile(spec);
  MakeMonitorChore();
}

void CCustGroupDoc::NewFile() {
  // A new group needs its file at once, since customers are kept as records in it. Giving up the
  // file dialog therefore ends the whole command as cancelled.
  if (!DoSaveFileAs()) Failure(kFailCancelled, 0);
  if (!buildsWindow) return;
  BuildWindow(nullptr);
  SetWindName();
  if (CWindow* w = GetWindow(); w && !w->IsVisible()) {
    if (gDecorator) gDecorator->PlaceNewWindow(w);
    w->Select();
  }
  if (table) {
    SetGopher(table->GetPane());
    if (!hidden) table->GetPane()->BecomeGopher(true);
  }
}

bool CCustGroupDoc::PickFileName(plat::FSSpec* spec) {
  // Without the contact windows there is no one to ask: cancelled.
  CCustListForms* forms = GetCustListForms();
  return forms && forms->SaveNewContactGroup(spec);
}

void CCustGroupDoc::BuildWindow(CDBStream* /*stream*/) {
  // The group's settings are the user's own record in the file, never a
  // stream handed in.
  CCustomerDoc::BuildWindow(nullptr);
  CWindow* w = GetWindow();
  if (!w) return;
  if (gWindowMenu) gWindowMenu->AddWindow(w);
  // A hidden group has its entry in the window menu from the line above, but is neither presented
  // here nor added to the recent documents.
  if (!hidden) {
    PresentWindow(w);
    w->Update();
  }
  if (table) table->SortByColumn(sortColumn, sortFlag);
  if (!hidden && gRecentMenu) gRecentMenu->AddDoc(this);
}

// ---- Reading.

void CCustGroupDoc::LoadCusts() {
  // One repair per reading: a file that still holds old summaries after it
  // lists those customers as placeholders rather than repairing for ever.
  stillOld = 0;
  // The first reading lets the first old summary through as a failure, which leads to the repair.
  // The second turns such customers into placeholders and counts them, so the steps run at most
  // once per call and cannot loop. Other failures pass straight on.
  try {
    ReadAllCusts(false);
    return;
  } catch (const CException& e) {
    if (e.Code() != kErrGroupOldSummary) throw;
  }
  RepairFile();
  ReadAllCusts(true);
  if (stillOld > 0) {
    // The reading has succeeded by now, so nothing is thrown: with a window the user is told,
    // without one the reason is just left in the failure information.
    if (buildsWindow) ErrorAlert(kErrGroupOldSummary, SpecifyMsg(kDataErrorList, kErrGroupOldSummary));
    else SetFailInfo(kErrGroupOldSummary, SpecifyMsg(kDataErrorList, kErrGroupOldSummary));
  }
}

void CCustGroupDoc::ReadAllCusts(bool afterRepair) {
  // Taken once, before the file is read, and given to every customer of this reading.
  const unsigned long modDate = GetFileModDate();
  const auto ownWaiter = OwnWaiter(kLoadingMessage, 3);
  customers->DisposeCustomers();
  placeholders = 0;
  gCCustGroupDocLoadData.clear();
  gCCustGroupDocLoadPos = 0;
  try {
    HeldForReading held(this);
    // A file of an older version is opened for writing as well, because its index is written back
    // just after it is loaded.
    held.Take(GetFileVersion() >= 0 && GetFileVersion() < long(kRecordFileVersion) ? plat::fsRdWrPerm
                                                                                      : plat::fsRdPerm);
    LoadIndex();
    if (GetFileVersion() >= 0 && GetFileVersion() < long(kRecordFileVersion)) WriteIndex();
    const long fileLength = GetFileLen();
    // The sub-file entries in index order, taken in one walk: asking for
    // the n-th one walks the index from its start each time, which over a
    // group of thousands of customers costs more than reading them.
    std::vector<RecordIndex> subFiles;
    if (const CRecordFile::IndexImage* index = RecordFile() ? RecordFile()->Index() : nullptr) {
      for (const RecordIndex& entry : index->entries)
        if (entry.recordType == kRecSubFile) subFiles.push_back(entry);
    } else {
      // Without an index in memory the records are asked for one by one, and the walk ends early
      // if one cannot be found.
      const long listed = CountRecords(kRecSubFile);
      for (long n = 1; n <= listed; ++n) {
        long offset = 0, length = 0, id = 0;
        if (!FindIndRecord(kRecSubFile, n, &offset, &length, &id)) break;
        subFiles.push_back(RecordIndex{plat::SInt32(id), kRecSubFile, plat::SInt32(offset), plat::SInt32(length)});
      }
    }
    const long count = long(subFiles.size());
    // The cache grows by whole thousands of customers: 2500 customers give 2 * 5000 + 5000 =
    // 15000, and 999 give 5000.
    SetMasterCacheSizes(kCacheSlack, kCacheGrowth, (count / 1000) * kCachePerThousand + kCachePerThousand);
    const FileRef ref = GroupRef();
    CDBStream stream;
    for (long n = 1; n <= count; ++n) {
      // A waiter made here has one stage, 0. If the caller brought its own, as LoadChangedObjects
      // does, the reading is shown as stage 1 of it.
      if (gWaiter) gWaiter->SetStage(ownWaiter ? 0 : 1, n, count);
      const RecordIndex& entry = subFiles[std::size_t(n - 1)];
      long offset = entry.offset, length = entry.length;
      const long id = entry.recordID;
      // A record that runs past the end of the file is cut there. In a file of 1000 bytes, one at
      // 900 with length 300 keeps 100 bytes; one at 1200 keeps none and is left out of the list.
      if (offset + length > fileLength) length = std::max(0L, fileLength - offset);
      if (length <= 0) continue;
      // Tells Load1Cust where the record lies, which saves it a search, and lets SummaryBytes use
      // the window. It has to be back at -1 when the walk ends, by success or failure, or a later
      // single load would read at this old place.
      walkOffset = offset;
      walkLength = length;
      auto customer = std::make_unique<CCustomer>(&ref, 0, true);
      customer->SetDataDepth(kCustDepthListEntry);
      try {
        Load1Cust(customer.get(), &stream, id, modDate);
      } catch (const CException& e) {
        // Before a repair an old summary has to end the reading, so that LoadCusts can repair the
        // file. After one, this customer alone becomes a placeholder.
        if (!afterRepair || e.Code() != kErrGroupOldSummary) throw;
        MakePlaceholder(customer.get());
        ++stillOld;
      }
      // The list owns the customer from here on; until then a failure frees it.
      customers->Append(customer.release());
    }
    walkOffset = -1;
  } catch (const CException&) {
    // The customers listed before the failure stay in the list; RepairFile and the next reading
    // both begin by disposing of them.
    walkOffset = -1;
    gCCustGroupDocLoadData.clear();
    gCCustGroupDocLoadPos = 0;
    throw;
  }
  // The shared file was let go before the open documents are joined.
  AddOpenCustFiles();
  // The open documents have been joined, so the window is not needed until the next reading;
  // shrinking asks for its memory back as well.
  gCCustGroupDocLoadData.clear();
  gCCustGroupDocLoadData.shrink_to_fit();
  gCCustGroupDocLoadPos = 0;
}

// Copies a sub-file's summary into `bytes` and returns 0, 1 when there is none, or an error. The
// -1 of the parsing functions does not leave this method: in the window it leads to reading the
// record whole, and there it means that the sub-file is damaged.
short CCustGroupDoc::SummaryBytes(long offset, long length, std::vector<unsigned char>* bytes) {
  const long image = offset + kSubFileHeaderBytes;
  const long imageLength = SubFileLength(length);
  if (imageLength < long(kIndexHeaderSize)) return kErrGroupSubFileHead;
  auto fromBuffer = [&](const std::vector<unsigned char>& data, long dataPos) -> short {
    const unsigned char* found = nullptr;
    long foundLength = 0;
    // Counts the bytes from the image's start to the end of the buffer. For 4000 bytes loaded from
    // offset 1000 and an image at 1500, 4000 - 500 = 3500 are available.
    const long available = long(data.size()) - (image - dataPos);
    const short result = FindSubFileSummary(data.data() + (image - dataPos), available, imageLength, &found, &foundLength);
    if (result == 0) bytes->assign(found, found + foundLength);
    return result;
  };
  // The window moves forward to each record that it does not hold whole,
  // grown to a record longer than it and cut at the file's end.
  const bool buffered = gCCustGroupDocLoadPos > 0 || !gCCustGroupDocLoadData.empty();
  if (walkOffset == offset) {
    const long windowEnd = gCCustGroupDocLoadPos + long(gCCustGroupDocLoadData.size());
    // With a window over offsets 1000 to 4999, a record at 4500 of length 800 ends at 5300, so the
    // window is loaded again from 4500. A record that lies inside costs no further read.
    if (!buffered || offset < gCCustGroupDocLoadPos || offset + length > windowEnd) {
      const long rest = GetFileLen() - offset;
      const long size = std::min(std::max(kGroupLoadBufferSize, length), rest);
      ObjRecord window;
      LoadRecord(&window, offset, size);
      const auto* data = reinterpret_cast<const unsigned char*>(*window.data);
      // The bytes are copied because the record that holds them is given up two lines below.
      gCCustGroupDocLoadData.assign(data, data + size);
      gCCustGroupDocLoadPos = offset;
      ForgetRecord(&window);
    }
    const short result = fromBuffer(gCCustGroupDocLoadData, gCCustGroupDocLoadPos);
    if (result != -1) return result;
  }
  // Outside the walk, the sub-file's record is read whole.
  ObjRecord record;
  LoadRecord(&record, offset, length);
  const auto* data = reinterpret_cast<const unsigned char*>(*record.data);
  std::vector<unsigned char> whole(data, data + length);
  ForgetRecord(&record);
  const short result = fromBuffer(whole, offset);
  return result == -1 ? kErrGroupSubFileHead : result;
}

// Fills a customer's list entry from the summary's bytes. The old-version failure comes out of the
// first line, before anything of the customer is changed.
void CCustGroupDoc::TakeSummary(CCustomer* customer, const std::vector<unsigned char>& bytes, long subID) {
  CheckSummaryVersion(bytes.data(), long(bytes.size()));
  CDBStream in(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  auto fresh = std::make_unique<CCustomerSummary>();
  fresh->LoadDB(&in);
  // The document's one summary object is replaced after the load has succeeded, so a damaged
  // summary leaves the previous one in place. It then describes the customer read last.
  summary = std::move(fresh);
  const FileRef ref = GroupRef();
  summary->SetFileSpec(&ref, subID);
  if (gTodoDoc) gTodoDoc->CheckShorties(summary.get());
  customer->SetLabel(summary->GetLabel());
  // The entry gets a copy of the header, since the summary that owns the original is replaced by
  // the next customer's.
  customer->SetListData(static_cast<CCustHandle*>(summary->GetHeader()->Copy()));
}

// Reads one customer as a list entry, in the walk of ReadAllCusts or alone by its ID. Its callers
// hold the shared file around it. A customer that cannot be read becomes a placeholder, so that
// one damaged sub-file does not keep the others from being listed; only an old summary passes on
// as a failure.
void CCustGroupDoc::Load1Cust(CCustomer* customer, CDBStream* /*stream*/, long subID, unsigned long modDate) {
  const FileRef ref = GroupRef();
  customer->SetFileSpec(&ref, subID);
  customer->SetModDate(modDate);
  try {
    long offset = walkOffset, length = walkLength;
    if (walkOffset < 0) {
      // Outside a walk the record is looked up by its ID, then cut at the file's end just as the
      // walk does it.
      if (!FindRecord(kRecSubFile, subID, &offset, &length)) FailGroup(kErrGroupMissingRecord);
      length = std::min(length, std::max(0L, GetFileLen() - offset));
    }
    std::vector<unsigned char> bytes;
    const short result = SummaryBytes(offset, length, &bytes);
    if (result == 1) {
      MakePlaceholder(customer);
      return;
    }
    if (result != 0) FailGroup(result);
    TakeSummary(customer, bytes, subID);
    // A customer listed as a placeholder before (read while another program
    // was still writing it) is whole again.
    customer->SetItalicMark(false);
  } catch (const CException& e) {
    // Must not become a placeholder here: LoadCusts waits for this failure to start the repair,
    // and ReadAllCusts to count what the repair left old.
    if (e.Code() == kErrGroupOldSummary) throw;
    MakePlaceholder(customer);
  }
}

void CCustGroupDoc::MakePlaceholder(CCustomer* customer) {
  customer->SetItalicMark(true);
  // The entry counts as fully loaded just while its name is set, and then goes back to the depth
  // of a list entry.
  customer->SetDataDepth(kCustDepthFull);
  std::string name;
  plat::GetIndString(name, kPlaceholderList, kPlaceholderIndex);
  customer->SetName(name.c_str());
  customer->SetDataDepth(kCustDepthListEntry);
  ++placeholders;
}

// Opens each customer as a document of its own, checks it and saves it, which is meant to bring
// its summary up to date; then marks the sub-file with the present version. A customer that proves
// damaged may be deleted if the user agrees.
void CCustGroupDoc::RepairFile() {
  customers->DisposeCustomers();
  plat::FSSpec spec{};
  GetFile()->GetFSSpec(&spec);
  const CString fileName = GetFileName();
  std::string message = static_cast<const char*>(fileName);
  std::string repairText;
  plat::GetIndString(repairText, kWaitMessageList, kRepairMessageIndex);
  message += '\r' + repairText;
  const auto ownWaiter = OwnWaiter(message.c_str(), 3);
  repairing = true;
  auto finish = [&] { repairing = false; };
  try {
    // The IDs are gathered first and the file is let go before the first customer is opened.
    // Offsets are not kept, because saving a customer can move records while the IDs go on naming
    // them.
    std::vector<long> ids;
    {
      HeldForReading held(this);
      held.Take(plat::fsRdPerm);
      LoadIndex();
      const long count = CountRecords(kRecSubFile);
      for (long n = 1; n <= count; ++n) {
        long offset = 0, length = 0, id = 0;
        if (FindIndRecord(kRecSubFile, n, &offset, &length, &id)) ids.push_back(id);
      }
    }
    const FileRef ref = GroupRef();
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (gWaiter) gWaiter->SetStage(0, long(i + 1), long(ids.size()));
      auto* customer = new CCustomer(&ref, ids[i], true);
      try {
        {
          // The document has a block of its own so that it is gone before the file is taken for
          // writing below.
          CCustInfo doc(customer, kLoadMaskAll, false, true, true);
          doc.OpenFSFile(&spec);
          doc.CheckValidObjects(1);
          doc.DoSave();
          if (gTodoDoc) gTodoDoc->CheckCustTodos(doc.GetCustObject(), true, true);
        }
        HeldForReading held(this);
        held.Take(plat::fsRdWrPerm);
        ObjRecord record;
        if (!GetRecordCopy(&record, kRecSubFile, ids[i])) FailGroup(kErrGroupMissingRecord);
        // Behind the sub-file's header stands the version that ParseSubFileHead checks, written
        // high byte first. Setting just the last byte is enough while the version is below 256. A
        // record too short to hold it is not touched.
        if (plat::GetHandleSize(record.data) >= kSubFileHeaderBytes + 4) {
          unsigned char* version = reinterpret_cast<unsigned char*>(*record.data) + kSubFileHeaderBytes;
          version[0] = 0;
          version[1] = 0;
          version[2] = 0;
          version[3] = static_cast<unsigned char>(kRecordFileVersion);
        }
        try {
          CMultiUserDoc::UpdateRecord(&record);
        } catch (const CException&) {
          ForgetRecord(&record);
          throw;
        }
        ForgetRecord(&record);
      } catch (const CException& e) {
        const short code = e.Code();
        // There are three ways on: the stopping code ends the repair, the three codes for damage
        // or a missing record lead to the question, and any other failure skips this customer and
        // goes on with the next.
        if (code == kErrRepairStops) throw;
        if (code != kErrBadData && code != kErrBadRecord && code != kErrGroupMissingRecord) continue;
        auto listed = std::make_unique<CCustomer>(&ref, ids[i], true);
        Str255 type{}, description{};
        GetObjectDescription(listed.get(), type, description);
        std::string question;
        plat::GetIndString(question, kRecordQuestionList, kDeleteDamagedIndex);
        std::string bare = static_cast<const char*>(fileName);
        // Drops the last extension for the message: "Clients.old.grp" becomes "Clients.old". A
        // name whose only dot comes first stays whole, as it would otherwise be empty.
        if (const auto dot = bare.rfind('.'); dot != std::string::npos && dot > 0) bare.resize(dot);
        // The description is a Pascal string: its length stands in byte 0 and its text begins at
        // byte 1.
        question = ReplaceParam(question, std::string_view(reinterpret_cast<const char*>(description + 1), description[0]), 0);
        question = ReplaceParam(question, bare, 1);
        Str255 text{};
        TCLctopstrncpy(text, question.c_str(), 255);
        // Refusing passes the customer's own failure on and ends the whole repair. Agreeing
        // deletes the customer and goes on with the next one.
        if (!ConfirmDialog(text, 0, 0, 0)) throw;
        listed->DeleteFile();
      }
    }
  } catch (const CException&) {
    finish();
    throw;
  }
  finish();
}

// Searches from the front, so its time grows with the list. Null means that no listed customer has
// this ID.
CCustomer* CCustGroupDoc::FindCustomerBySubID(long subID) {
  const long count = customers->GetNumItems();
  for (long i = 1; i <= count; ++i) {
    auto* customer = static_cast<CCustomer*>(customers->NthItem(i));
    if (customer && customer->GetSubFileIndexID() == subID) return customer;
  }
  return nullptr;
}

// Puts the customer object of each open customer document in place of the listed copy, so that
// list and document show one object. It runs after the reading, which has filled the list with
// fresh copies.
void CCustGroupDoc::AddOpenCustFiles() {
  plat::FSSpec spec{};
  if (!GetFile()) return;
  GetFile()->GetFSSpec(&spec);
  ForEachDoc<CCustInfo>(kClassCCustInfo, [&](CCustInfo* doc) {
    // A document with sub-file ID 0 does not show a customer from inside a group, so it cannot
    // match one here.
    if (doc == static_cast<void*>(this) || doc->GetSubFileID() == 0) return false;
    if (!CBaseDoc_FindDocBySpec(doc, reinterpret_cast<long>(&spec))) return false;
    CCustomer* listed = FindCustomerBySubID(doc->GetSubFileID());
    CCustomer* master = doc->GetMasterObject();
    // When the list already holds the document's own object there is nothing to exchange, and
    // going on would delete an object still in use.
    if (!listed || !master || listed == master) return false;
    // List positions count from 1, hence the + 1: a customer at offset 2 is replaced at position
    // 3. The exchange comes before the delete, so the list does not point at a freed object.
    SetCustAtPos(master, customers->Offset(listed) + 1, listed);
    delete listed;
    return false;
  });
}

void CCustGroupDoc::CheckToReplaceCust(CCustomer* customer) {
  FileRef ref{};
  long sub = 0;
  customer->GetFileSpec(&ref, &sub);
  // Customers in files of their own, or in other groups, are passed over, so a caller may offer a
  // customer to every open list.
  if (sub == 0 || !SameFile(ref, GroupRef())) return;
  CCustomerDoc::CheckToReplaceCust(customer);
}

// ---- Closing and commands.

bool CCustGroupDoc::Close(bool quitting) {
  if (!usedByContactList) return CCustomerDoc::Close(quitting);
  // The contact list still lists the group's customers: only the window goes.
  if (GetWindow()) SaveResPrefs();
  // The pointers into the window are cleared before it is disposed of, because this document lives
  // on and would otherwise keep pointers to views that are gone. The preferences were saved before
  // that, as SaveResPrefs does nothing without a window.
  if (CWindow* w = GetWindow()) {
    table = nullptr;
    SetMainPane(nullptr);
    SetWindow(nullptr);
    TheWindowLayer().DisposeWindow(w);
  }
  // With this off, the window steps of OpenFSFile and NewFile are passed over. The true below
  // reports a finished close although the document still exists.
  SetBuildsWindow(false);
  return true;
}

void CCustGroupDoc::DoCommand(long command) {
  if (command == kCmdCustListNew) {
    // The customer is given its sub-file of this file when first saved.
    const FileRef ref = GroupRef();
    MakeNewCustomerDoc(&ref);
    return;
  }
  if (command == kCmdImport1 || command == kCmdImport2) {
    // Importing changes the file, so it needs the right to change it; a refusal is shown to the
    // user and the command ends here.
    if (CPropsDoc* props = GroupProps(); props && !props->GetAndCheckFileHasUserPrivs(this, kRightChange, true))
      return;
  }
  CCustomerDoc::DoCommand(command);
}

// ---- Drops of customers.

bool CCustGroupDoc::DragIsValid(Point where, CDragCats* task) {
  // Remembered for the rest of the drag: Install1Clone turns links into customers to move only
  // while this is set, and InstallClones clears it.
  contactDrag = task && task->HasClipType(kContactDragFlavour);
  if (contactDrag) return true;
  return CCustomerDoc::DragIsValid(where, task);
}

CDBObject* CCustGroupDoc::Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) {
  // In a drag of contacts, a link stands for the customer it points to. It is noted in
  // pendingDrops, and null is returned so that the link itself is not installed; the moving waits
  // for InstallClones.
  if (!contactDrag || (tag != kTagCAddressHotLink && tag != kTagCFileHotLink))
    return CCustomerDoc::Install1Clone(tag, where, context, stream);
  std::unique_ptr<CDBObject> object(MakeLinkObject(tag, 0));
  auto* link = object ? static_cast<CFileHotLink*>(object->GetBasedOn(kClassCFileHotLink)) : nullptr;
  if (!link) return nullptr;
  link->LoadDB(stream);
  FileRef ref{};
  long sub = 0;
  link->GetFileSpec(&ref, &sub);
  OSType type = link->GetFileType();
  // A file from another system names its kind only by its extension.
  if (type != kCustFileType && type != kFileTypeContactGroup) type = PCFileType2Mac(FName2FileType(ref.name));
  if (type != kCustFileType && type != kFileTypeContactGroup) return nullptr;
  // Customers of this very file are here already.
  if (type == kFileTypeContactGroup && SameFile(ref, GroupRef())) return nullptr;
  if (!pendingDrops) pendingDrops = std::make_unique<std::vector<PendingCustDrop>>();
  // A customer file is named by the file alone, so its sub-file ID is noted as 0. A customer
  // inside a group keeps its ID, and FindDroppedCustomer tells the two kinds apart by that number.
  pendingDrops->push_back({ref, type == kCustFileType ? 0 : sub});
  return nullptr;
}

// Looks where the customer may already exist before opening anything: in the contact list, then in
// open lists of its group file, then in open customer documents. The object found still belongs to
// its list or document, so the caller must not delete it.
CCustomer* CCustGroupDoc::FindDroppedCustomer(const PendingCustDrop& drop) {
  if (gCustomerDoc && gCustomerDoc != this)
    if (CCustomer* listed = gCustomerDoc->FindCustomerByRef(&drop.file, drop.subID)) return listed;
  plat::FSSpec spec{};
  if (!FileRef2FSSpec(drop.file, &spec)) FailOSErr(plat::fnfErr);
  CCustomer* found = nullptr;
  if (drop.subID != 0) {
    ForEachDoc<CCustomerDoc>(kClassCCustomerDoc, [&](CCustomerDoc* doc) {
      if (!CCustGroupDoc_FindCustsGroupFile(doc, spec)) return false;
      found = doc->FindCustomerByRef(&drop.file, drop.subID);
      return found != nullptr;
    });
  }
  // Asked twice: before the link is opened, and again after it, when the customer's document
  // should be there.
  auto openMaster = [&]() -> CCustomer* {
    if (drop.subID != 0) {
      CCustInfo* doc = FindSubContactDoc(spec, drop.subID);
      return doc ? doc->GetMasterObject() : nullptr;
    }
    CCustomer* master = nullptr;
    ForEachDoc<CCustInfo>(kClassCCustInfo, [&](CCustInfo* doc) {
      if (!CCustGroupDoc_FindCustsSingleFile(doc, spec)) return false;
      master = doc->GetMasterObject();
      return master != nullptr;
    });
    return master;
  };
  if (!found) found = openMaster();
  if (found) return found;
  // Nothing lists it: a link to it opens the customer's own document.
  CFileHotLink link;
  FileRef ref = drop.file;
  link.SetFileSpec(&ref, drop.subID);
  link.SetFileType(drop.subID != 0 ? kFileTypeContactGroup : kCustFileType, nullptr);
  // Opening a link gives back no customer here, so the document is searched for once more; if
  // there is still none, the drop fails as a file not found.
  link.OpenLink(false);
  found = openMaster();
  if (!found) FailOSErr(plat::fnfErr);
  return found;
}

void CCustGroupDoc::MoveDroppedCustomers(CObjectList* list, plat::FSSpec* here) { MoveCustListTo(list, here, true); }

void CCustGroupDoc::InstallClones(CDBStream* cloneData, Point where, long context) {
  // Drops left from an earlier call must not be moved with this one. The inherited call then fills
  // the list anew through Install1Clone.
  pendingDrops.reset();
  try {
    CCustomerDoc::InstallClones(cloneData, where, context);
  } catch (const CException&) {
    contactDrag = false;
    pendingDrops.reset();
    throw;
  }
  // The flag belongs to the drag that ends here: a later paste is no drag.
  contactDrag = false;
  if (!pendingDrops || pendingDrops->empty()) {
    pendingDrops.reset();
    return;
  }
  // Taken out of the member before the moving starts, so that a failure on the way leaves no drops
  // behind for the next paste.
  const std::vector<PendingCustDrop> drops = std::move(*pendingDrops);
  pendingDrops.reset();
  // The list only points at the customers; the move takes them off it.
  CObjectList list(false, false, false, false);
  // Sorting held here resumes here; one held by a caller stays held.
  const bool holdSort = table && !table->GetSuspendSort();
  // Runs after success and failure alike. The list is emptied without deleting, as the customers
  // belong to others, and sorting resumes if it was stopped here.
  auto letGo = [&] {
    while (list.GetNumItems() > 0) list.Remove(list.NthItem(1));
    if (holdSort) table->SetSuspendSort(false);
  };
  if (holdSort) table->SetSuspendSort(true);
  try {
    // All customers are found before the first one is moved, so a drop with a missing file fails
    // without moving part of it.
    for (const PendingCustDrop& drop : drops) list.Append(FindDroppedCustomer(drop));
    plat::FSSpec here{};
    GetFile()->GetFSSpec(&here);
    MoveDroppedCustomers(&list, &here);
  } catch (const CException&) {
    letGo();
    throw;
  }
  letGo();
  SetChangedCustomer(true);
}

// ---- The per-user preferences record.

bool CCustGroupDoc::SaveResPrefs() {
  // The preferences describe the window, so without one there is nothing to save. Close relies on
  // this order and calls here before it disposes of the window.
  if (!GetWindow()) return false;
  CDBStream stream(kCurrentMultiVersion);
  StorePrefs(&stream);
  HeldForReading held(this);
  held.Take(plat::fsRdWrPerm);
  // Loaded again under the held file, so that the search below for the user's record works on the
  // index as it is now.
  LoadIndex();
  const long id = long(LocalUserNumber());
  ObjRecord record;
  const long size = stream.GetStoredLength();
  // The old record is fetched just to learn whether it exists and is given up at once; the new one
  // is made afresh because its size may differ. The answer then chooses between updating and
  // adding.
  const bool had = GetRecordCopy(&record, kRecGroupUserPrefs, id);
  ForgetRecord(&record);
  MakeNewRecord(&record, kRecGroupUserPrefs, id, size);
  std::memcpy(*record.data, *stream.GetDBHandle(), std::size_t(size));
  try {
    if (had) CMultiUserDoc::UpdateRecord(&record);
    else CMultiUserDoc::AddRecord(&record);
  } catch (const CException&) {
    ForgetRecord(&record);
    throw;
  }
  ForgetRecord(&record);
  return true;
}

bool CCustGroupDoc::LoadResPrefs() {
  ObjRecord record;
  {
    // The block lets the file go before the preferences are applied, which needs nothing but the
    // record's copy.
    HeldForReading held(this);
    held.Take(plat::fsRdPerm);
    GetRecordCopy(&record, kRecGroupUserPrefs, long(LocalUserNumber()));
  }
  if (!record.data) return false;
  // The handle passes to the stream, and the record forgets it, so that it has a single owner.
  CDBStream stream(record.data, true);
  record.data = nullptr;
  LoadPrefs(&stream);
  return true;
}

// ---- Other users' changes.

void CCustGroupDoc::LoadChangedObjects() {
  {
    // Made here so that ReadAllCusts finds a waiter and reports to its second stage; the block
    // takes it down before the contact list is brought up to date.
    const auto ownWaiter = OwnWaiter(kLoadingMessage, 0);
    repairing = true;
    try {
      customers->DisposeCustomers();
      LoadCusts();
    } catch (const CException&) {
      repairing = false;
      throw;
    }
    repairing = false;
  }
  if (gCustomerDoc && gCustomerDoc != this) {
    const long count = customers->GetNumItems();
    // The reading has made new customer objects, so each is offered to the contact list to take
    // the place of the one it lists.
    for (long i = 1; i <= count; ++i) gCustomerDoc->CheckToReplaceCust(static_cast<CCustomer*>(customers->NthItem(i)));
  }
  CCustomerDoc::LoadChangedObjects();
}

short CCustGroupDoc::UpdateObject(CDBResObject** object, CObjectList* list, bool removeIfDeleted) {
  auto* customer = dynamic_cast<CCustomer*>(*object);
  if (!customer) return CCustomerDoc::UpdateObject(object, list, removeIfDeleted);
  {
    HeldForReading held(this);
    held.Take(plat::fsRdPerm);
    CDBStream stream;
    // Refreshes the customer in place, so pointers to it in lists stay good. No walk is on, so
    // Load1Cust finds the record by its ID; a customer that cannot be read turns into a
    // placeholder, and 0 is returned all the same.
    Load1Cust(customer, &stream, customer->GetSubFileIndexID(), GetFileModDate());
  }
  customer->HasChanged();
  return 0;
}

CDBResObject* CCustGroupDoc::HistAddObject(CObjectList* list, unsigned short classTag, bool hasStringID,
                                           const char* stringID, long id, long recordID) {
  if (classTag != kTagGroupSubFile) return CCustomerDoc::HistAddObject(list, classTag, hasStringID, stringID, id, recordID);
  const FileRef ref = GroupRef();
  // Serves first for the comparison with the stored record. It is kept as the new entry when the
  // ID is not yet listed, and freed otherwise.
  auto fresh = std::make_unique<CCustomer>(&ref, 0, true);
  fresh->SetDataDepth(kCustDepthListEntry);
  fresh->SetSubFileIndexID(recordID);
  HeldForReading held(this);
  held.Take(plat::fsRdPerm);
  ObjRecord record;
  if (!GetRecordCopy(&record, kRecSubFile, recordID) || !record.data) return nullptr;
  const short comparison = CompareObj2Res(fresh.get(), &record);
  ForgetRecord(&record);
  if (comparison != 0 && comparison != 4) return nullptr;
  CCustomer* customer = FindCustomerBySubID(recordID);
  // A customer already listed is read again into its own object, so that the list does not get a
  // second entry for the same sub-file.
  CCustomer* target = customer ? customer : fresh.get();
  CDBStream stream;
  Load1Cust(target, &stream, recordID, GetFileModDate());
  if (!customer) {
    customer = fresh.release();
    customers->Append(customer);
    if (gCustomerDoc && gCustomerDoc != this) gCustomerDoc->AddCustomer(customer);
  }
  return customer;
}

CDBResObject* CCustGroupDoc::FindSingleObject(unsigned short classTag, long id) {
  // Looking up the group's privileges is the moment at which a right withdrawn in the meantime is
  // noticed. The check is made without messages.
  if (classTag == kTagGroupPrivileges) {
    CPropsDoc* props = GroupProps();
    if (props && !props->GetAndCheckFileHasUserPrivs(this, kRightSee, false)) {
      // The right to see the group is gone: the contact list lets go of
      // its customers.
      if (gCustomerDoc && gCustomerDoc != this) {
        const long count = customers->GetNumItems();
        for (long i = 1; i <= count; ++i) gCustomerDoc->RemoveCustomer(static_cast<CCustomer*>(customers->NthItem(i)));
        gCustomerDoc->SetChangedCustomer(true);
      }
      // Cleared before the failure is raised, so that a later Close really closes the document
      // instead of keeping it for the contact list.
      usedByContactList = false;
      FailGroup(kErrGroupNoSeeRight);
    }
  }
  return CCustomerDoc::FindSingleObject(classTag, id);
}

// ---- A customer inside a contact-group or customer file.

CCustInfo* FindSubContactDoc(const plat::FSSpec& spec, long subID) {
  CCustInfo* found = nullptr;
  ForEachDoc<CCustInfo>(kClassCCustInfo, [&](CCustInfo* doc) {
    // Both parts must match, since a sub-file ID is unique only within its own file.
    if (doc->GetSubFileID() != subID || !CBaseDoc_FindDocBySpec(doc, reinterpret_cast<long>(&spec))) return false;
    found = doc;
    return true;
  });
  return found;
}

// Opens the customer's document, then puts a partly loaded copy of the customer into the registry
// and offers it to the open lists. Null means that no customer document came up.
CCustInfo* OpenSubContactDoc(const plat::FSSpec& spec, long subID) {
  FileRef ref{};
  FSSpec2FileRef(spec, &ref);
  auto* customer = new CCustomer(&ref, subID, true);
  CBaseDoc* shown = nullptr;
  try {
    shown = customer->DisplayInfoDoc();
  } catch (const CException&) {
    // If showing the document fails, nobody has taken the customer over yet, so it is deleted
    // here.
    delete customer;
    throw;
  }
  auto* doc = shown ? static_cast<CCustInfo*>(shown->GetBasedOn(kClassCCustInfo)) : nullptr;
  if (!doc) return nullptr;
  // The listed form of the customer holds the part of its data that lists
  // and links ask for (depth 2), shared with every list that shows it.
  CCustomer* copy = doc->GetCustObject()->Copy();
  customer->HandInResignation(copy);
  copy->SetDataDepth(kCustDepthPartial);
  custregistry::AddCustomer(copy, false);
  // The visit answers false so that the walk reaches every open list; CheckToReplaceCust of a
  // group ignores a copy from another file.
  ForEachDoc<CCustomerDoc>(kClassCCustomerDoc, [&](CCustomerDoc* list) {
    list->CheckToReplaceCust(copy);
    return false;
  });
  return doc;
}

// Opens a second document for the same customer never while one is found, and brings its window to
// the front in both cases. The result can be null when the opening shows no document.
CCustInfo* FindOrOpenSubContactDoc(const plat::FSSpec& spec, long subID) {
  CCustInfo* doc = FindSubContactDoc(spec, subID);
  if (!doc) doc = OpenSubContactDoc(spec, subID);
  if (doc && doc->GetWindow()) doc->GetWindow()->Select();
  return doc;
}

// A document of the right class may still belong to another kind of file, so the file type is
// tested before the place on disk. A null director gives false. The function below does the same
// for customers in files of their own.
bool CCustGroupDoc_FindCustsGroupFile(CCollaborator* director, const plat::FSSpec& spec) {
  auto* doc = director ? static_cast<CCustomerDoc*>(director->GetBasedOn(kClassCCustomerDoc)) : nullptr;
  return doc && doc->GetFileType() == kFileTypeContactGroup && CBaseDoc_FindDocBySpec(doc, reinterpret_cast<long>(&spec));
}

bool CCustGroupDoc_FindCustsSingleFile(CCollaborator* director, const plat::FSSpec& spec) {
  auto* doc = director ? static_cast<CCustInfo*>(director->GetBasedOn(kClassCCustInfo)) : nullptr;
  return doc && doc->GetFileType() == kCustFileType && CBaseDoc_FindDocBySpec(doc, reinterpret_cast<long>(&spec));
}

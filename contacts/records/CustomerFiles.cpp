// Where a customer's data lives: its own customer file or its sub-file in
// a contact-group file, the file's dates and label, the folder name the
// lists show, deleting the file, and the customer's document.

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/office/OfficeRegistries.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactRecordServices.h"
#include "contacts/records/NewCustomer.h"
#include "documents/base/CBaseDoc.h"
#include "documents/shared/CSubFileRec.h"
#include "framework/core/Failures.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "store/objects/StoreIds.h"
#include "store/recordfile/FileLock.h"
#include "store/recordfile/RecordStatus.h"
#include "util/files/FileRefs.h"
#include "util/files/FileTypes.h"

namespace customer_files {

// The change notice a group file records when one of its customers goes.
constexpr unsigned short kSubFileNoticeKind = 16711;
// The user's switch that lets one open customer document show the next
// customer chosen.
constexpr unsigned char kReuseSwitchWord = 3;
constexpr unsigned long kReuseSwitchMask = 0x80000;
// The name a customer without a file takes for its new one.
constexpr short kUntitledList = 128;
constexpr short kUntitledIndex = 5;

// Deletes a stand-alone file that no program holds: its lock is taken
// first, so that another program working in it keeps it.
short DeleteUnlessHeld(const plat::FSSpec& spec) {
  std::filesystem::path path;
  if (OSErr err = plat::FSSpecToPath(spec, &path)) return err;
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return plat::fnfErr;
    return errno == EACCES || errno == EROFS || errno == EPERM ? short(plat::permErr) : short(plat::ioErr);
  }
  const bool held = recfile::SetFileLock(fd, recfile::LockKind::exclusive, CMultiUserDoc::LockWaitTicks()).Ok();
  short err = held ? plat::FSpDelete(spec) : short(plat::fBsyErr);
  ::close(fd);
  return err;
}

// Takes a customer's sub-file out of its group file under the file's
// exclusive lock, leaving a deleted-record mark and a change notice for
// the other users' programs.
void DeleteSubFile(plat::FSSpec* spec, long subFileID) {
  CMultiUserDoc doc(0, 0, kGroupFileType);
  doc.SetAlerts(false);
  doc.MakeQuietFile(spec, false);
  doc.OpenSharedFile(plat::fsRdWrPerm);
  try {
    try {
      doc.RemoveRecord(kSubFileRecordType, subFileID);
    } catch (const CException& e) {
      // Gone already: the deletion others see is still recorded.
      if (e.Code() != kErrRecordMissing) throw;
    }
    doc.AppendDeletedRecord(kSubFileRecordType, subFileID);
    doc.AddHappening(kSubFileNoticeKind, subFileID, false, "", kHappenDeleted);
    doc.CheckToSaveDeletedRecs();
    doc.CloseSharedFile();
  } catch (const CException&) {
    if (doc.FileHeld()) {
      try {
        doc.CloseSharedFile();
      } catch (const CException&) {
      }
    }
    throw;
  }
}

}  // namespace customer_files

using namespace customer_files;

void CCustomer::SetModDate(unsigned long date) {
  if (date == itsModDate) return;
  itsModDate = date;
  HasChanged();
}

void CCustomer::SetLabel(short label) {
  if (label == itsLabel) return;
  itsLabel = label;
  ResetFolderName();
  HasChanged();
}

void CCustomer::HasChanged() { BroadcastChange(kChangeCustomerData, this); }

void CCustomer::SetFileSpec(const FileRef* file, long subFileID) {
  FileRef moved{};
  if (file) SetFileRef(&moved, *file);
  if (subFileID == itsSubFileIndexID && EqualFileRef(moved, itsFileRef)) return;
  ResetFolderName();
  SetSubFileIndexID(subFileID);
  // The application's registry follows a stand-alone customer's file.
  if (subFileID == 0) CustFileChanged(&itsFileRef, &moved);
  SetFileRef(&itsFileRef, moved);
  HasChanged();
}

void CCustomer::SetFileSpec(plat::FSSpec* spec, long subFileID) {
  FileRef ref{};
  if (spec) FSSpec2FileRef(*spec, &ref);
  SetFileSpec(&ref, subFileID);
}

bool CCustomer::FileIsOnDisk() {
  plat::FSSpec spec{};
  plat::FInfo info{};
  return FileRef2FSSpec(itsFileRef, &spec) && plat::FSpGetFInfo(spec, &info) == plat::noErr;
}

bool CCustomer::FileExists() { return FileRefExists(itsFileRef); }

unsigned long CCustomer::GetBaseFileModDate() {
  if (!HasFileName()) return 0;
  plat::FSSpec spec{};
  if (!FileRef2FSSpec(itsFileRef, &spec)) FailOSErr(plat::nsvErr);
  plat::CatInfo info;
  FailOSErr(plat::GetCatInfo(spec, &info));
  return info.modDate;
}

unsigned long CCustomer::GetCurrentFileModDate() { return GetBaseFileModDate(); }

void CCustomer::SetFileAttr() {
  if (HasFileName()) SetModDate(GetBaseFileModDate());
}

CString CCustomer::GetFolderName() {
  if (itsFolderName && !itsFolderName->IsEmpty()) return *itsFolderName;
  std::string name;
  if (itsSubFileIndexID != 0 || !HasFileName()) {
    name.assign(reinterpret_cast<const char*>(itsFileRef.name + 1), itsFileRef.name[0]);
  } else {
    plat::FSSpec spec{};
    plat::CatInfo folder;
    if (FileRef2FSSpec(itsFileRef, &spec) && plat::GetFolderInfo(spec.vRefNum, spec.parID, &folder) == plat::noErr)
      name = folder.name;
  }
  itsFolderName = std::make_unique<CString>(name.c_str());
  return *itsFolderName;
}

void CCustomer::ResetFolderName() { itsFolderName.reset(); }

short CCustomer::DeleteFile() {
  if (itsLists) {
    for (short slot : {kCustListQuoteHeaders, kCustListInvoiceHeaders})
      if (CObjectList* list = itsLists->GetList(slot)) list->DisposeItems();
  }
  // The customer's windows go with its file.
  DeleteDocuments();
  SetDataDepth(kCustDepthListEntry);
  plat::FSSpec spec{};
  if (!FileRef2FSSpec(itsFileRef, &spec)) return plat::nsvErr;
  plat::FInfo info{};
  if (OSErr err = plat::FSpGetFInfo(spec, &info)) return err;
  OSType type = info.fdType;
  OSType creator = info.fdCreator;
  if (type != kCustFileType && type != kGroupFileType) {
    // A file copied through another system lost its type: its name tells it.
    if (OSType extension = FName2FileType(spec.name)) {
      if (OSType known = PCFileType2Mac(extension)) {
        type = known;
        creator = kCustCreator;
      }
    }
  }
  if (creator != kCustCreator) return kErrNotContactFile;
  if (itsSubFileIndexID == 0) {
    if (type != kCustFileType) return kErrNotContactFile;
    if (!FSSpecExists(spec)) return plat::fnfErr;
    return DeleteUnlessHeld(spec);
  }
  if (type != kGroupFileType) return kErrNotContactFile;
  DeleteSubFile(&spec, itsSubFileIndexID);
  return plat::noErr;
}

void CCustomer::DeleteDocuments() {
  for (CBaseDoc** doc : {&matchDoc, &infoDoc}) {
    if (CBaseDoc* going = *doc) {
      *doc = nullptr;
      CancelDependency(going);
      if (auto* custDoc = dynamic_cast<CCustInfo*>(going)) custDoc->CustomerGoing(this);
      delete going;
    }
  }
}

CCustInfo* CCustomer::GetFileSaveDoc(unsigned char needFile) {
  if ((itsDataDepth != kCustDepthFull && itsDataDepth != kCustDepthPartial) || !itsFileSaveDoc)
    Failure(kErrNoCustomerDoc, SpecifyMsg(kTableErrorList, kErrNoCustomerDoc));
  if (needFile && !itsFileSaveDoc->GetFileRequired()) Failure(kFailCancelled, 0);
  return itsFileSaveDoc;
}

CBaseDoc* CCustomer::MakeInfoDoc(CBaseDoc* /*context*/, unsigned char buildWindow) {
  auto doc = std::make_unique<CCustInfo>(this, kLoadMaskFull, buildWindow, false, false);
  // A new customer of a group file has no sub-file to read until it is saved.
  if (HasFileName() && itsSubFileIndexID != kNewCustSubFileID) {
    plat::FSSpec spec{};
    GetFileSpec(&spec, nullptr);
    doc->OpenFSFile(&spec);
  } else {
    std::string untitled;
    plat::GetIndString(untitled, kUntitledList, kUntitledIndex);
    doc->GetCustObject()->SetName(untitled.c_str());
    doc->NewFile();
  }
  return doc.release();
}

CBaseDoc* CCustomer::DisplayInfoDoc() {
  const bool optionHeld = (plat::GetCurrentKeyModifiers() & plat::optionKey) != 0;
  if (!optionHeld && CurrentUserSwitch(kReuseSwitchWord, kReuseSwitchMask)) {
    if (CCustInfo* doc = CCustomer_FindCustInfo(); doc && doc->DisplayNewCustomer(this)) return doc;
  }
  return OpenInfoDoc(nullptr, true);
}

void CCustomer::LoadFromFile(long loadMask) {
  if (!HasFileName()) return;
  plat::FSSpec spec{};
  GetFileSpec(&spec, nullptr);
  auto doc = std::make_unique<CCustInfo>(this, loadMask, false, true, false);
  doc->OpenFSFile(&spec);
  if (doc->GetChanged() && !doc->GetRecordsAppended()) doc->SaveAllLists();
}

// Saving the customer document: the header and summary records, the
// lists, and what the customers take from the file after a save.
#include <memory>

#include "contacts/records/CCustHeader.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/NewCustomer.h"
#include "framework/core/Failures.h"
#include "platform/files/Files.h"
#include "store/objects/StoreIds.h"
#include "todo/records/CTodoDoc.h"

namespace cust_save {

// Failure 21 (list 2001): a group file's document without a sub-file.
constexpr short kErrGroupWithoutSubFile = 21;

bool HasAll(long mask, long bits) { return (mask & bits) == bits; }

}  // namespace cust_save

bool CCustInfo::SaveExtras() {
  if (!file || !working || working->GetDataDepth() == kCustDepthListEntry) return false;
  CCustHeader* header = working->GetHeader();
  // The last contacts are derived data: what is saved carries the current
  // ones.
  const CString lastText = header->GetLastText(), pendingText = header->GetPendingText();
  const long long lastTime = header->GetLastTime(), pendingTime = header->GetPendingTime();
  if (loadMask & kLoadMemos) working->CalcLastMemos();
  if (lastText != header->GetLastText() || pendingText != header->GetPendingText() ||
      lastTime != header->GetLastTime() || pendingTime != header->GetPendingTime())
    header->SetResState(kResStateChanged, true);
  const bool took = !FileHeld();
  try {
    if (took) OpenSharedFile(plat::fsRdWrPerm);
    if (header->GetResState(kResStateChanged) || header->GetResID() == 0) {
      AddOrEdit1Object(header, kCustHeaderRecordID, true);
      header->SetResState(kResStateChanged, false);
    }
    // The summary that lists and to-dos read without loading the customer;
    // its automatic to-dos are kept as they are.
    if (working->IsLoaded() && cust_save::HasAll(loadMask, kLoadMaskEntry)) {
      CCustomerSummary summary;
      Read1Object(&summary);
      summary.MakeHeader(working);
      plat::FSSpec spec{};
      file->GetFSSpec(&spec);
      summary.SetFileSpec(&spec, GetSubFileID());
      AddOrEdit1Object(&summary, kCustomerSummaryID, true);
    }
    if (took) CloseSharedFile();
  } catch (const CException&) {
    if (took && FileHeld()) CloseSharedFile();
    throw;
  }
  return true;
}

bool CCustInfo::SaveAllLists() { return CSubMultiFile::SaveAllLists(); }

bool CCustInfo::DoSaveAs(plat::FSSpec* spec) {
  if (!CSubMultiFile::DoSaveAs(spec)) return false;
  // Both customers name the file (and sub-file) they are kept in now.
  plat::FSSpec saved{};
  file->GetFSSpec(&saved);
  if (working) working->SetFileSpec(&saved, GetSubFileID());
  if (master && master != working) master->SetFileSpec(&saved, GetSubFileID());
  return true;
}

bool CCustInfo::PickFileName(plat::FSSpec* spec) {
  if (GetSubFileID() == kNewCustSubFileID && fileType == kGroupFileType && working && working->HasFileName()) {
    working->GetFileSpec(spec, nullptr);
    return true;
  }
  return CSubMultiFile::PickFileName(spec);
}

bool CCustInfo::DoSave() {
  if (fileType == kGroupFileType && GetSubFileID() == 0)
    Failure(cust_save::kErrGroupWithoutSubFile, SpecifyMsg(kDataErrorList, cust_save::kErrGroupWithoutSubFile));
  if (!working) return false;
  if (quiet) return CSubMultiFile::DoSave();
  if (!file) return DoSaveFileAs();
  plat::FSSpec spec{};
  file->GetFSSpec(&spec);
  working->SetFileSpec(&spec, GetSubFileID());
  bool saved = false;
  try {
    saved = CSubMultiFile::DoSave();
  } catch (const CException&) {
    master->HandInResignation(working->Copy());
    throw;
  }
  if (!saved) {
    master->HandInResignation(working->Copy());
    return false;
  }
  working->SetFileAttr();
  if (loadMask & kLoadMemos) working->CalcLastMemos();
  CCustomer* listed = working->Copy();
  listed->SetDataDepth(kCustDepthListEntry);
  listed->SetFileSaveDoc(nullptr);
  master->HandInResignation(listed);
  master->HasChanged();
  SetContainers();
  if (!ownsCustomer && cust_save::HasAll(loadMask, kLoadMaskSummary) && gTodoDoc) gTodoDoc->CheckCustTodos(working, true, true);
  master->SetFileAttr();
  SetChanged(false);
  return true;
}

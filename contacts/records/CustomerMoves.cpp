#include "contacts/records/CustomerMoves.h"

#include <memory>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CustomerRegistry.h"
#include "documents/links/FileLabels.h"
#include "documents/shared/CCheckSharedFile.h"
#include "documents/shared/CSubMultiFile.h"
#include "framework/core/Failures.h"
#include "store/objects/CObjectList.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "platform/files/SafeNames.h"
#include "platform/text/Utf8.h"
#include "util/files/FileNames.h"
#include "util/files/FileRefs.h"
#include "util/text/NumberText.h"

namespace {

constexpr short kMoveNamesList = 128;
constexpr short kMoveUntitledIndex = 5;
constexpr short kMoveQuestionList = 2073;
constexpr short kMoveQuestionIndex = 36;
constexpr short kMoveButtonTitle = 70;
constexpr short kCopyButtonTitle = 132;
constexpr short kCancelButtonTitle = 2;
constexpr short kMovingMessage = 34;

}  // namespace

std::string FileNameFromData(std::string_view name) {
  std::string safe(plat::Utf8Cut(plat::SafeFileName(name), kDataFileNameBytes));
  if (safe.empty() || safe == "." || safe == "..") {
    const CString untitled = GetIndCString(kMoveNamesList, kMoveUntitledIndex);
    safe = plat::Utf8Cut(plat::SafeFileName(static_cast<const char*>(untitled)), kDataFileNameBytes);
    if (safe.empty()) safe = "untitled";
  }
  return safe;
}

void UniqueFileNameFromData(const plat::FSSpec& folder, std::string_view data, StringPtr name) {
  plat::FSSpec in = folder;
  in.name[0] = 0;
  plat::SetPString(name, FileNameFromData(data));
  SetUniqueFileName(in, name);
}

void Move1CustTo(CCustomer* customer, plat::FSSpec* dest, bool toGroup, bool move) {
  plat::FSSpec source{};
  long sourceID = 0;
  customer->GetFileSpec(&source, &sourceID);
  plat::FSSpec target = *dest;
  long targetID = 0;
  OSType type = kCustFileType;
  if (toGroup ? sourceID != 0 && EqualFSSpec(source, *dest)
              : sourceID == 0 && source.vRefNum == dest->vRefNum && source.parID == dest->parID)
    return;  // there already
  // An open document of a customer that moves closes with the source's
  // file: what it has not saved yet goes with the customer, not away.
  if (move)
    if (CBaseDoc* open = customer->GetInfoDoc(); open && open->GetChanged()) {
      auto* info = static_cast<CCustInfo*>(open->GetBasedOn(kClassCCustInfo));
      if (!open->DoSave()) Failure(kFailCancelled, 0);
      // Saving lists a fresh copy of the customer in its place.
      if (info) customer = info->GetMasterObject();
    }
  if (toGroup) {
    type = kGroupFileType;
    targetID = sourceID;  // kept when it is free in the group
  } else {
    if (sourceID == 0) {
      target.name[0] = 0;
      Str255 name;
      plat::SetPString(name, plat::PStringView(source.name));
      SetUniqueFileName(target, name);
      plat::SetPString(target.name, plat::PStringView(name));
    } else {
      // A group customer has no file name of its own: it is made from its
      // data, which nobody checked for what a file name may hold.
      CString from = customer->GetName();
      if (from.IsEmpty()) from = customer->GetWholeContact(customer->GetBestDefaultIndex());
      UniqueFileNameFromData(*dest, static_cast<const char*>(from), target.name);
    }
  }
  if (toGroup) CopyFromTo(&source, sourceID, &target, &targetID, type);
  else CopyToOwnFile(&source, sourceID, &target, type);

  std::unique_ptr<CCustomer> copy(customer->Copy());
  copy->ResetFolderName();
  copy->SetFileSpec(&target, toGroup ? targetID : 0);
  SetFileLabelInfo(&target, toGroup ? targetID : 0, copy->GetLabel());

  if (move) {
    try {
      custregistry::DeleteCustomer(customer);
    } catch (const CException&) {
      // The copy is written: listed, it is found rather than left for the
      // next folder scan to turn up unexplained.
      custregistry::AddCustomer(copy.release(), true);
      throw;
    }
  }
  custregistry::AddCustomer(copy.release(), true);
  // Open documents of the files just written learn of the change now,
  // not at the chore's next turn.
  if (gCheckChore) gCheckChore->CheckAllDocuments();
}

void MoveCustListTo(CObjectList* list, plat::FSSpec* dest, bool toGroup) {
  const long answer = Choose2DialogString(kMoveQuestionList, kMoveQuestionIndex, kMoveButtonTitle, kCopyButtonTitle,
                                          kCancelButtonTitle);
  if (answer != cmdChoose2First && answer != cmdChoose2Other) return;
  MoveCustListToAnswered(list, dest, toGroup, answer == cmdChoose2First);
}

void MoveCustListToAnswered(CObjectList* list, plat::FSSpec* dest, bool toGroup, bool move) {
  // The waiter clears gWaiter when it goes, also when a failure passes.
  auto waiter = std::make_unique<CProgressStatus>(kMovingMessage, CWaitStatus::kCancellable, true, 0);
  gWaiter = waiter.get();
  const long count = list->GetNumItems();
  long done = 0;
  while (list->GetNumItems() > 0) {
    auto* customer = static_cast<CCustomer*>(list->NthItem(1));
    list->Remove(customer);
    waiter->SetStage(0, done++, count);
    Move1CustTo(customer, dest, toGroup, move);
  }
}

void LabelCustomers(const std::vector<CCustomer*>& customers, short label) {
  for (CCustomer* customer : customers) {
    plat::FSSpec spec{};
    long sub = 0;
    customer->GetFileSpec(&spec, &sub);
    SetFileLabelInfo(&spec, sub, label);
    customer->SetLabel(label);
  }
}

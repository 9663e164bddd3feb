/*
 * Reads and writes the label bits of a file's finder flags, or labels one customer inside a group
 * file. SetFileLabelInfo chooses by record id: 0 goes to the flags, any other id through a hidden
 * LabelDoc that reads, changes and rewrites the summary record. That second way fails until
 * SetCustomerSummaryLabel has supplied the service.
 */
#include "documents/links/FileLabels.h"

#include <memory>

#include "framework/core/Failures.h"
#include "platform/files/Files.h"
#include "documents/shared/CSubMultiFile.h"
#include "store/objects/CDBResObject.h"
#include "store/recordfile/RecordFailure.h"
#include "store/recordfile/RecordStatus.h"

namespace {
constexpr plat::UInt16 kLabelMask = 0x000E;
constexpr int kLabelShift = 1;

CCustomerSummaryLabel* gSummaryLabel = nullptr;

// The group file's customer, held quietly: no window, nothing loaded, and
// its own descriptor, so that moving to the sub-file's range never moves
// the range of a document that has the group file open.
class LabelDoc final : public CSubMultiFile {
 public:
  explicit LabelDoc(long subID) : CSubMultiFile(subID) {
    SetBuildsWindow(false);
    SetHidden(true);
  }
  bool BorrowFileRef() override { return false; }
};

void SetCustomerLabel(plat::FSSpec* spec, long recordID, short label) {
  CCustomerSummaryLabel* labels = gSummaryLabel;
  if (!labels) FailOSErr(plat::paramErr);
  std::unique_ptr<CDBResObject> summary(labels->MakeSummary());
  FailNIL(summary.get());
  auto doc = std::make_unique<LabelDoc>(recordID);
  doc->MakeQuietFile(spec, false);
  doc->OpenSharedFile(plat::fsRdWrPerm);
  try {
    summary->SetResID(recordID);
    if (!doc->Read1Object(summary.get())) Failure(kErrRecordMissing, SpecifyMsg(kStoreMessageList, kErrRecordMissing));
    labels->SetLabel(summary.get(), label);
    doc->Edit1Object(summary.get(), false);
    // The happening is recorded at master level, so the document leaves the sub-file for this one
    // call and then returns to it.
    doc->SwitchToMasterFile();
    doc->AddHappening(kTagCSubFileRec, recordID, false, "", kHappenChanged);
    doc->SwitchToSubFile();
  } catch (const CException&) {
    // A failure in AddHappening leaves the document at master level, so it is moved back before
    // closing.
    if (doc->AtMasterLevel()) doc->SwitchToSubFile();
    // A second failure while closing is dropped so that the first one reaches the caller.
    try {
      doc->CloseSharedFile();
    } catch (const CException&) {
    }
    throw;
  }
  doc->CloseSharedFile();
}

}  // namespace

CCustomerSummaryLabel* CustomerSummaryLabel() { return gSummaryLabel; }
void SetCustomerSummaryLabel(CCustomerSummaryLabel* labels) { gSummaryLabel = labels; }

void GetFileDateLabelInfo(plat::FSSpec* spec, short* label, unsigned long* created, unsigned long* modified) {
  plat::CatInfo info;
  FailOSErr(plat::GetCatInfo(*spec, &info));
  // Flags 0x010A leave 0x000A after the mask, which shifts down to label 5.
  if (label) *label = short((info.finderInfo.fdFlags & kLabelMask) >> kLabelShift);
  if (created) *created = info.createDate;
  if (modified) *modified = info.modDate;
}

void SetFileLabelInfo(plat::FSSpec* spec, long recordID, short label) {
  if (recordID != 0) {
    SetCustomerLabel(spec, recordID, label);
    return;
  }
  plat::FInfo info;
  FailOSErr(plat::FSpGetFInfo(*spec, &info));
  // Label 5 on flags 0x0102 gives 0x010A; a label of 9 would be cut to 1 by the mask.
  info.fdFlags = plat::UInt16((info.fdFlags & ~kLabelMask) | ((plat::UInt16(label) << kLabelShift) & kLabelMask));
  FailOSErr(plat::FSpSetFInfo(*spec, info));
}

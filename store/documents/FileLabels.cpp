/*
 * Reads and writes a file's label and dates through the platform's file calls.
 */
#include "store/documents/FileLabels.h"

#include "framework/core/Failures.h"
#include "platform/files/Files.h"

namespace {
constexpr plat::UInt16 kLabelMask = 0x000E;
constexpr int kLabelShift = 1;
}  // namespace

// A null output pointer skips that value.
void GetFileDateLabelInfo(plat::FSSpec* spec, short* label, unsigned long* created, unsigned long* modified) {
  plat::CatInfo info;
  FailOSErr(plat::GetCatInfo(*spec, &info));
  if (label) *label = short((info.finderInfo.fdFlags & kLabelMask) >> kLabelShift);
  if (created) *created = info.createDate;
  if (modified) *modified = info.modDate;
}

void SetFileLabelInfo(plat::FSSpec* spec, long recordID, short label) {
  if (recordID != 0) FailOSErr(plat::paramErr);
  plat::FInfo info;
  FailOSErr(plat::FSpGetFInfo(*spec, &info));
  // The old label bits are cleared before the new ones go in. Label 5 becomes 0x000A; a label of 9
  // becomes 0x0012, which the mask cuts to 0x0002, label 1.
  info.fdFlags = plat::UInt16((info.fdFlags & ~kLabelMask) | ((plat::UInt16(label) << kLabelShift) & kLabelMask));
  FailOSErr(plat::FSpSetFInfo(*spec, info));
}

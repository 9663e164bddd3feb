/*
 * Keeps list data of customers whose volume is away and hands it back when the file turns up
 * unchanged. KeepIfVolumeAway puts a dated copy in the list, TakeBack removes it again and may
 * turn it into a plain customer, and DropOutDated clears copies by their age.
 */
#include "contacts/records/CLimboCustomer.h"

#include <memory>

#include "util/files/FileRefs.h"

CLimboCustomer::CLimboCustomer() : CCustomer(true) {}

CLimboCustomer::CLimboCustomer(const CCustomer& listed, LongDateTime when) : CCustomer(listed), itsLimboTime(when) {}

CLimboCustomer* CLimboCustomer::Copy() { return new CLimboCustomer(*this); }

// With now at 1000000 the limit is 308800: a time of 308800 is still kept, 308799 is too old, and
// 1000001 lies in the future.
bool CLimboCustomer::OutDated(LongDateTime now) const {
  // Compared against now moved back, not the time moved on: a damaged
  // index may hold any time, and the sum could overflow.
  return itsLimboTime < now - kLimboKeepSeconds || itsLimboTime > now;
}

void CLimboCustomer::StoreDB(CDBStream* stream) {
  CCustomer::StoreDB(stream);
  stream->StoreTime(itsLimboTime);
}

void CLimboCustomer::LoadDB(CDBStream* stream) {
  CCustomer::LoadDB(stream);
  long long when = 0;
  if (stream->GetVersionNum() >= kLimboLongTimeVersion)
    stream->LoadTime(&when);
  else
    stream->LoadOldTime(&when);
  itsLimboTime = when;
}

CDBObject* MakeLimboCustomer(unsigned short tag, long) {
  return tag == kTagCustomer ? new CLimboCustomer : nullptr;
}

CLimboList::CLimboList() : CObjectList(true, true, false, false) { SetMasterProc(MakeLimboCustomer); }

CLimboCustomer* CLimboList::FindByRef(const FileRef& file, long subFileID) {
  // The cast needs a list of nothing but limbo customers, which the factory and KeepIfVolumeAway
  // provide.
  for (long i = 1; i <= GetNumItems(); ++i) {
    auto* limbo = static_cast<CLimboCustomer*>(NthItem(i));
    FileRef ref;
    long sub = 0;
    limbo->GetFileSpec(&ref, &sub);
    if (sub == subFileID && EqualFileRef(ref, file)) return limbo;
  }
  return nullptr;
}

CCustomer* CLimboList::TakeBack(const FileRef& file, unsigned long modDate) {
  CLimboCustomer* limbo = FindByRef(file, 0);
  if (!limbo) return nullptr;
  // Deletes the limbo customer on each way out, but only after the copy below has been made from
  // it.
  std::unique_ptr<CLimboCustomer> gone(limbo);
  Remove(limbo);
  if (limbo->GetModDate() != modDate) return nullptr;
  auto* back = new CCustomer(*limbo);
  back->SetDataDepth(kCustDepthListEntry);
  return back;
}

bool CLimboList::KeepIfVolumeAway(CCustomer& listed, LongDateTime now) {
  FileRef ref;
  long sub = 0;
  listed.GetFileSpec(&ref, &sub);
  if (sub != 0 || listed.GetDataDepth() != kCustDepthListEntry || !listed.GetListData()) return false;
  plat::SInt16 vRefNum = 0;
  // A volume that is found means the file itself is gone, so nothing is kept.
  if (VolName2VRef(ref.vName, &vRefNum)) return false;
  Append(new CLimboCustomer(listed, now));
  return true;
}

void CLimboList::DropOutDated(LongDateTime now) {
  // Runs backwards so that taking out an item does not shift those still to be checked.
  for (long i = GetNumItems(); i >= 1; --i) {
    auto* limbo = static_cast<CLimboCustomer*>(NthItem(i));
    if (!limbo->OutDated(now)) continue;
    DeleteItem(i);
    delete limbo;
  }
}

/*
 * Thin wrappers over the clipboard, the machine owner's name, resources and memory blocks. The two
 * calls ending in CanFail hold a MayFail object, so the allocation mode is changed for just as
 * long as they run.
 */
#include "util/system/SystemServices.h"

#include <cstring>

#include "framework/core/Allocation.h"
#include "platform/clipboard/Scrap.h"
#include "platform/host/MachineOwner.h"
#include "util/threads/ThreadMemory.h"

namespace {

// Sets the allocation mode for one call and puts the old one back, also
// when the call raises.
class MayFail {
 public:
  // SetAllocation hands back the mode it replaces, so nested uses each restore what they found.
  MayFail() : previous(SetAllocation(true)) {}
  ~MayFail() { SetAllocation(previous); }
  MayFail(const MayFail&) = delete;
  MayFail& operator=(const MayFail&) = delete;

 private:
  bool previous;
};

}  // namespace

void CopyTextToClip(const char* text) {
  const char* t = text ? text : "";
  // Clearing comes before the reference is fetched, because a reference obtained earlier is no
  // longer valid after it. A null text still empties the clipboard.
  plat::ClearCurrentScrap();
  plat::ScrapRef scrap = nullptr;
  plat::GetCurrentScrap(&scrap);
  plat::PutScrapFlavor(scrap, plat::kScrapFlavorTypeText, plat::kScrapFlavorMaskNone, long(std::strlen(t)), t);
}

CString GetUserString() { return CString(plat::MachineOwnerName().c_str()); }

const plat::Resource* Get1ResourceCanFail(ResType type, short id) {
  MayFail mode;
  const plat::Resource* r = GetResourceCanFail(type, id);
  // The look-up can answer from another open resource file; such a resource counts as not found.
  if (r && plat::HomeResFile(r) != plat::CurResFile()) return nullptr;
  return r;
}

OSErr PtrAndHandCanFail(const void* data, Handle block, long length) {
  // Must be a named local: a temporary would put the old mode back before the call below.
  MayFail mode;
  return PtrAndHandSafe(data, block, length);
}

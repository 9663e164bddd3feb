/*
 * Runs allocations under a setting that lets them fail: a scope object switches the application's
 * setting on, the call runs, and the destructor puts the earlier value back, so a nested request
 * leaves the outer one's setting intact. The forget helpers empty the caller's variable before
 * they release what it held.
 */
#include "framework/core/Allocation.h"

#include "platform/memory/Memory.h"

#include "framework/app/CApplication.h"
#include "framework/core/ThreadSafe.h"

namespace {

// Lets the allocation in its scope fail, and puts the setting back after.
class CanFailScope {
 public:
  CanFailScope() : previous(SetAllocation(true)) {}
  ~CanFailScope() { SetAllocation(previous); }
  CanFailScope(const CanFailScope&) = delete;
  CanFailScope& operator=(const CanFailScope&) = delete;

 private:
  bool previous;
};

}  // namespace

bool SetAllocation(bool canFail) {
  if (!gApplication) return true;
  const bool previous = gApplication->CanFail();
  gApplication->RequestMemory(canFail);
  return previous;
}

Handle NewHandleCanFail(long size) {
  CanFailScope scope;
  // The result is computed before `scope` is destroyed, so the whole allocation runs under the
  // setting.
  return NewHandleSafe(size);
}

void ResizeHandleCanFail(Handle h, long size) {
  CanFailScope scope;
  SetHandleSizeSafe(h, size);
}

const plat::Resource* GetResourceCanFail(ResType type, short id) {
  CanFailScope scope;
  return plat::GetResource(type, id);
}

const plat::Resource* GetNamedResourceCanFail(ResType type, std::string_view name) {
  CanFailScope scope;
  return plat::GetNamedResource(type, name);
}

void _TCLForgetHandle(Handle* h) {
  Handle old = *h;
  *h = nullptr;
  DisposeHandleSafe(old);
}

void _TCLForgetPtr(plat::Ptr* p) {
  plat::Ptr old = *p;
  *p = nullptr;
  // Leaving here on null keeps MemoryProcStart and MemoryProcEnd paired.
  if (!old) return;
  MemoryProcStart();
  plat::DisposePtr(old);
  MemoryProcEnd();
}

void _TCLForgetResource(const plat::Resource** r) {
  const plat::Resource* old = *r;
  *r = nullptr;
  if (old && plat::HomeResFile(old) > plat::kApplicationResFile) plat::ReleaseResource(old);
}

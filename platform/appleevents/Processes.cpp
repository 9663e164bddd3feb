/*
 * Answers process queries from a list that holds one entry, this program, under a fixed serial
 * number. Callers may name it by that number or by kCurrentProcess, and IsCurrentProcess accepts
 * both. The two setters change what GetProcessInformation reports next: type and signature are
 * atomics, while the name is a string and needs gNameLock.
 */
#include "platform/appleevents/Processes.h"

#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/text/Utf8.h"

namespace plat {
namespace {

// Any value other than kNoProcess and kCurrentProcess will do; it only has to be stable for the run.
constexpr ProcessSerialNumber kOwnPSN{0, 0x1000};
std::atomic<OSType> gType{FourCC("APPL")};
std::atomic<OSType> gSignature{FourCC("????")};

std::mutex gNameLock;
std::string gName;  // empty: the executable's file name

constexpr std::size_t kMaxNameBytes = 255;

std::string ExecutableName() {
  std::error_code ec;
  // The error_code overload reports a failed read instead of throwing, and the name is then empty.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.filename().string();
}

}  // namespace

bool IsCurrentProcess(const ProcessSerialNumber& psn) {
  return psn.highLongOfPSN == 0 &&
         (psn.lowLongOfPSN == kCurrentProcess || psn.lowLongOfPSN == kOwnPSN.lowLongOfPSN);
}

OSErr GetCurrentProcess(ProcessSerialNumber* psn) {
  if (!psn) return paramErr;
  *psn = kOwnPSN;
  return noErr;
}

OSErr SameProcess(const ProcessSerialNumber* a, const ProcessSerialNumber* b, Boolean* result) {
  if (!a || !b || !result) return paramErr;
  // Both ways of naming this program become kOwnPSN, so {0, 2} and {0, 0x1000} compare equal;
  // other numbers are compared as given.
  auto canonical = [](const ProcessSerialNumber& p) { return IsCurrentProcess(p) ? kOwnPSN : p; };
  ProcessSerialNumber x = canonical(*a), y = canonical(*b);
  *result = x.highLongOfPSN == y.highLongOfPSN && x.lowLongOfPSN == y.lowLongOfPSN;
  return noErr;
}

OSErr GetNextProcess(ProcessSerialNumber* psn) {
  if (!psn) return paramErr;
  // Only {0, 0} starts the walk; any other number, this program's own included, ends it and resets
  // *psn, so the next call starts over.
  if (psn->highLongOfPSN == 0 && psn->lowLongOfPSN == kNoProcess) {
    *psn = kOwnPSN;
    return noErr;
  }
  *psn = {0, kNoProcess};
  return procNotFound;
}

OSErr GetProcessInformation(const ProcessSerialNumber* psn, ProcessInfoRec* info) {
  if (!psn || !info) return paramErr;
  if (!IsCurrentProcess(*psn)) return procNotFound;
  info->processNumber = kOwnPSN;
  info->processType = gType.load();
  info->processSignature = gSignature.load();
  std::lock_guard lock(gNameLock);
  info->processName = gName.empty() ? std::string(Utf8Cut(ExecutableName(), kMaxNameBytes)) : gName;
  return noErr;
}

void SetCurrentProcessSignature(OSType type, OSType signature) {
  gType.store(type);
  gSignature.store(signature);
}

void SetCurrentProcessName(std::string_view name) {
  std::lock_guard lock(gNameLock);
  gName = std::string(Utf8Cut(name, kMaxNameBytes));
}

}  // namespace plat

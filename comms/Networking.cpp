/*
 * Keeps the shared count of networking users, which is atomic so that threads can change it
 * without a lock, and turns host numbers and transport errors into text.
 */
#include "comms/Networking.h"

#include <cstdio>

#include "framework/core/Failures.h"
#include "platform/net/Endpoints.h"

std::atomic<long> gOTUseCount{0};

void VQ_OTInit() { ++gOTUseCount; }

void VQ_OTDeinit() {
  long count = gOTUseCount.load();
  // A failed exchange reloads count and the test runs again, so two threads lowering a count of 1
  // can't take it to -1.
  while (count > 0 && !gOTUseCount.compare_exchange_weak(count, count - 1)) {
  }
}

void IPToString(unsigned long host, char* text) {
  std::snprintf(text, 16, "%d.%d.%d.%d", int((host >> 24) & 0xFF), int((host >> 16) & 0xFF), int((host >> 8) & 0xFF),
                int(host & 0xFF));
}

void HostToInetString(unsigned long host, char* text) { IPToString(host, text); }

CString IPToString(unsigned long host) {
  char text[16];
  IPToString(host, text);
  return CString(text);
}

CString GetLocalAddress() {
  plat::UInt32 host = 0;
  if (const plat::OSStatus err = plat::DefaultInterfaceAddress(&host)) Failure(short(err), 0);
  return IPToString(host);
}

const char* GetTCPErrorDescription(long error) {
  switch (error) {
    case plat::kNetAddressBusyErr: return "Address/port already in use";
    case plat::kNetAccessErr: return "Permission denied";
    case plat::kNetTimedOutErr: return "Timeout";
    default: return "";
  }
}

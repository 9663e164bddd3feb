#pragma once
// What every TCP user shares: the use-counted start and stop of networking,
// dotted address texts, the local address and the short texts of transport
// errors.

#include <atomic>

#include "framework/core/CString.h"

// How many hold networking: every connection one for its life, the
// application one for the run. Read by the hourly networking refresh.
extern std::atomic<long> gOTUseCount;

// Raises the use count. The sockets need no start of their own, so nothing
// else happens; the count is what the refresh and the connections read.
void VQ_OTInit();
// Lowers the use count, never below 0.
void VQ_OTDeinit();

// "%d.%d.%d.%d", most significant byte first; `text` holds 16 bytes.
void IPToString(unsigned long host, char* text);
void HostToInetString(unsigned long host, char* text);
CString IPToString(unsigned long host);
// The dotted address of the interface the default route leaves by; raises
// the platform's error.
CString GetLocalAddress();
// The short text of a transport error; "" for one without.
const char* GetTCPErrorDescription(long error);

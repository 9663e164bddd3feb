#pragma once
// One plain TCP connection that its user drives call by call, with waiting
// loops of its own and a cancel: synchronisation between an office and a
// remote computer. A start opens the endpoint and connects or waits for
// one call and accepts it on the same endpoint; sends go in chunks with a
// stall limit; a stop closes it. One notifier records the endpoint's
// events in gOTInfo, which the waits and the synchronisation code read.
// Only one such endpoint is in use at a time.

#include <atomic>
#include <cstdint>

#include "framework/core/ThreadSafe.h"
#include "platform/net/Endpoints.h"

struct RawEndpointInfo {
  std::atomic<std::int32_t> result{0};  // last error of an event or of receiving the connect
  std::atomic<plat::EndpointRef> endpoint{nullptr};
  plat::TEndpointInfo info;
  std::atomic<std::int16_t> state{0};  // see kRawState…
  plat::TCall call;
  plat::InetAddress remoteAddress;
  std::atomic<std::uint8_t>* dataFlag = nullptr;
};

// Progress of the raw endpoint.
constexpr std::int16_t kRawOpen = 1;
constexpr std::int16_t kRawBound = 2;
constexpr std::int16_t kRawCallWaiting = 3;
constexpr std::int16_t kRawAccepted = 4;
constexpr std::int16_t kRawConnected = 5;
constexpr std::int16_t kRawAddressesKnown = 6;

extern RawEndpointInfo gOTInfo;
extern std::atomic<std::int32_t> gMTUSize;
extern std::atomic<std::int16_t> gTCPServerDownErr;
extern std::atomic<std::uint8_t> gTCPDataReceived;
extern std::atomic<std::uint8_t> gTCPRemoteError;
extern std::atomic<std::uint8_t> gWaitingForSendData;
// Set by the caller while a start may go on; clearing it cancels any wait.
extern std::atomic<std::uint8_t> gTCPStartingServer;
extern RecursiveLock* gTCPDotAddressLock;

using RawIdleProc = unsigned char (*)();

constexpr unsigned short kRawDefaultPort = 1984;
constexpr long kRawStepSeconds = 20;
constexpr unsigned long kRawSendStallTicks = 2400;
constexpr long kRawUnknownUnit = 300;
// No internet services and no error from them.
constexpr short kRawNoResolver = 7616;

// Opens the endpoint and connects (isClient) or waits for one call and
// accepts it. Without an idle function every step completes before it
// returns. Raises the failure of any step after stopping the endpoint.
void TCPStartServer(plat::EndpointRef* endpoint, unsigned long* host, unsigned short* port, unsigned long* peerHost,
                    unsigned short* localPort, unsigned char isClient, RawIdleProc idle);
// Unbinds and closes the endpoint and clears the variable; never raises.
void TCPStopServer(plat::EndpointRef* endpoint, void (*idle)());
// Sends every byte or raises: 61 after 2,400 ticks without progress, a
// cancel when the idle function answers false.
void TCPSendRawData(const char* bytes, long count, plat::EndpointRef endpoint, RawIdleProc idle);
// Waits until gOTInfo's state is `state`; seconds 0 waits without limit.
void WaitForState(RawIdleProc idle, short state, long seconds);
void ServerASRProc(void* context, plat::UInt32 event, plat::OSStatus result, void* cookie);
// A host name or dotted address as a 32-bit host, under gTCPDotAddressLock.
short TCPDotAddress(const char* text, unsigned long* host);
// The name of a host; `name` holds 256 bytes.
short TCPTextAddress(unsigned long host, char* name);
short ResolveTextAddress(const char* text, unsigned long* host);

/*
 * Runs one TCP connection through a sequence of steps: open, bind, then connect or listen and
 * accept. With an idle function the steps are asynchronous: ServerASRProc records progress and
 * errors in gOTInfo, and WaitForState polls that record between calls to the idle function.
 * Without one the waits return at once and the calls themselves have to finish each step. Sending
 * depends on the unit size the start stored in gMTUSize, and both a failed start and a normal end
 * go through TCPStopServer.
 */
#include "comms/RawEndpoints.h"

#include <cstring>
#include <algorithm>
#include <string>

#include "framework/core/Failures.h"
#include "platform/clock/Ticks.h"
#include "platform/text/Utf8.h"
#include "util/threads/ThreadStop.h"

RawEndpointInfo gOTInfo;
std::atomic<std::int32_t> gMTUSize{0};
std::atomic<std::int16_t> gTCPServerDownErr{0};
std::atomic<std::uint8_t> gTCPDataReceived{0};
std::atomic<std::uint8_t> gTCPRemoteError{0};
std::atomic<std::uint8_t> gWaitingForSendData{0};
std::atomic<std::uint8_t> gTCPStartingServer{0};
RecursiveLock* gTCPDotAddressLock = nullptr;

namespace {

constexpr short kRawStalled = 61;
constexpr short kRawTimedOut = 62;

// Only the low 16 bits are passed on, so an error has to fit a short to arrive unchanged.
void RaiseRawError(long err) { Failure(short(err & 0xFFFF), 0); }

// Clears gWaitingForSendData on every way out.
struct WaitingForSend {
  WaitingForSend() { gWaitingForSendData = 1; }
  ~WaitingForSend() { gWaitingForSendData = 0; }
};

}  // namespace

void ServerASRProc(void*, plat::UInt32 event, plat::OSStatus result, void* cookie) {
  // A failed event leaves the state as it was; a waiting loop learns of the failure from the
  // result alone.
  if (result != 0) {
    gOTInfo.result = result;
    gTCPServerDownErr = std::int16_t(result);
    return;
  }
  switch (event) {
    case plat::T_OPENCOMPLETE:
      // The endpoint is stored before the state, so a wait that sees kRawOpen can already read it.
      gOTInfo.endpoint = static_cast<plat::EndpointRef>(cookie);
      gOTInfo.state = kRawOpen;
      break;
    case plat::T_BINDCOMPLETE: gOTInfo.state = kRawBound; break;
    case plat::T_LISTEN: gOTInfo.state = kRawCallWaiting; break;
    case plat::T_ACCEPTCOMPLETE: gOTInfo.state = kRawAccepted; break;
    case plat::T_PASSCON: gOTInfo.state = kRawConnected; break;
    case plat::T_CONNECT: {
      // The connect event has to be answered by receiving the connection. The state moves on only
      // if that succeeds; otherwise the stored result ends the wait.
      const plat::OSStatus received = plat::RcvConnect(gOTInfo.endpoint.load(), &gOTInfo.call);
      gOTInfo.result = received;
      if (received == 0) gOTInfo.state = kRawConnected;
      break;
    }
    case plat::T_DATA:
      if (gOTInfo.dataFlag) *gOTInfo.dataFlag = 1;
      break;
    case plat::T_GETPROTADDRCOMPLETE: gOTInfo.state = kRawAddressesKnown; break;
    default: break;
  }
  gTCPServerDownErr = std::int16_t(gOTInfo.result.load());
}

void WaitForState(RawIdleProc idle, short state, long seconds) {
  if (!idle) return;
  // An error recorded before the wait began is raised even if the wanted state has already been
  // reached.
  if (const std::int32_t err = gOTInfo.result) RaiseRawError(err);
  const unsigned long start = plat::TickCount();
  while (gOTInfo.state != state) {
    // The caller has to set gTCPStartingServer before a start with an idle function; otherwise the
    // first wait that needs to loop is cancelled.
    if (!idle() || !gTCPStartingServer) Failure(kFailCancelled, 0);
    if (const std::int32_t err = gOTInfo.result) RaiseRawError(err);
    if (seconds != 0 && plat::TickCount() - start > static_cast<unsigned long>(seconds) * plat::kTicksPerSecond)
      Failure(kRawTimedOut, SpecifyMsg(kDataErrorList, kRawTimedOut));
  }
}

void TCPStartServer(plat::EndpointRef* endpoint, unsigned long* host, unsigned short* port, unsigned long* peerHost,
                    unsigned short* localPort, unsigned char isClient, RawIdleProc idle) {
  *peerHost = 0;
  if (!isClient) {
    if (*localPort == 0) *localPort = kRawDefaultPort;
    *host = 0;
  } else if (*port == 0) {
    *port = kRawDefaultPort;
  }
  gTCPDataReceived = 0;
  gTCPRemoteError = 0;
  *endpoint = nullptr;
  // The shared record is reset before the open, because the notifier may write to it as soon as
  // the open is requested.
  gOTInfo.result = 0;
  gOTInfo.endpoint = nullptr;
  gOTInfo.state = 0;
  gOTInfo.dataFlag = &gTCPDataReceived;
  try {
    if (!idle) {
      plat::OSStatus err = 0;
      *endpoint = plat::OpenEndpoint(&gOTInfo.info, &err);
      if (err != 0) RaiseRawError(err);
      gOTInfo.endpoint = *endpoint;
    } else {
      plat::EndpointRef opened = nullptr;
      if (const plat::OSStatus err = plat::OpenEndpointAsync(&ServerASRProc, &gOTInfo, &gOTInfo.info, &opened))
        RaiseRawError(err);
      // Held at once, so a failed wait still closes it.
      *endpoint = opened;
      WaitForState(idle, kRawOpen, kRawStepSeconds);
      *endpoint = gOTInfo.endpoint;
      if (const plat::OSStatus err = plat::SetAsynchronous(*endpoint)) RaiseRawError(err);
    }
    // With no positive size reported, 300 is stored and sends go out in pieces of 296.
    gMTUSize = gOTInfo.info.tsdu > 0 ? gOTInfo.info.tsdu : std::int32_t(kRawUnknownUnit);

    plat::InetAddress local;
    local.fHost = plat::kAnyHost;
    local.fPort = *localPort;
    // Cleared before the bind, whose failure may be reported at once.
    gOTInfo.result = 0;
    if (const plat::OSStatus err = plat::Bind(*endpoint, local, isClient ? 0 : 5)) RaiseRawError(err);
    WaitForState(idle, kRawBound, kRawStepSeconds);

    gOTInfo.remoteAddress = plat::InetAddress{};
    gOTInfo.call = plat::TCall{};
    // The call's address buffer is gOTInfo.remoteAddress itself, so the peer's address received
    // with the call lands there and is read from there at the end of the start.
    gOTInfo.call.addr.buf = reinterpret_cast<plat::UInt8*>(&gOTInfo.remoteAddress);
    gOTInfo.call.addr.maxlen = sizeof(plat::InetAddress);
    gOTInfo.call.addr.len = sizeof(plat::InetAddress);
    if (!isClient) {
      // A server waits for its caller without a time limit; an error, the idle function or a
      // cleared gTCPStartingServer ends the wait.
      WaitForState(idle, kRawCallWaiting, 0);
      gOTInfo.result = 0;
      // Listen fills in the call that Accept then takes. Accept gets the same endpoint twice, so
      // the listening endpoint becomes the connection.
      if (const plat::OSStatus err = plat::Listen(*endpoint, &gOTInfo.call)) RaiseRawError(err);
      plat::NetIdle();
      if (const plat::OSStatus err = plat::Accept(*endpoint, *endpoint, &gOTInfo.call)) RaiseRawError(err);
      WaitForState(idle, kRawConnected, kRawStepSeconds);
      *host = 0;
      *port = plat::BoundAddress(*endpoint).fPort;
    } else {
      plat::InetAddress to;
      to.fHost = plat::UInt32(*host);
      to.fPort = *port;
      plat::TCall sndCall;
      sndCall.addr.buf = reinterpret_cast<plat::UInt8*>(&to);
      sndCall.addr.maxlen = sndCall.addr.len = sizeof to;
      const plat::OSStatus err = plat::Connect(*endpoint, &sndCall, &gOTInfo.call);
      // kNetNoDataErr means that the connect is still under way, so it isn't a failure; the wait
      // below sees its outcome.
      if (err != 0 && err != plat::kNetNoDataErr) RaiseRawError(err);
      // No notifier is installed without an idle function, so the connection is received here.
      if (!idle) plat::RcvConnect(*endpoint, &gOTInfo.call);
      WaitForState(idle, kRawConnected, kRawStepSeconds);
    }
    *peerHost = gOTInfo.remoteAddress.fHost;
    *localPort = gOTInfo.remoteAddress.fPort;
    gTCPServerDownErr = 0;
  } catch (...) {
    // Without an idle function the stop tries each step once and doesn't wait, so the original
    // failure is soon raised again.
    TCPStopServer(endpoint, nullptr);
    throw;
  }
}

void TCPStopServer(plat::EndpointRef* endpoint, void (*idle)()) {
  gTCPRemoteError = 0;
  // Stopping an endpoint that is already null ends here, so a second stop does no harm.
  if (!*endpoint) return;
  gTCPServerDownErr = 1;
  plat::NetIdle();
  const unsigned long start = plat::TickCount();
  // Both loops share one allowance of 299 ticks counted from the start of the stop. Time spent on
  // unbinding is lost to closing, though each is tried at least once.
  const auto mayRetry = [&] { return idle && plat::TickCount() - start <= 299; };
  while (plat::Unbind(*endpoint) != 0 && mayRetry()) {
    idle();
    plat::NetIdle();
  }
  while (plat::CloseProvider(*endpoint) != 0 && mayRetry()) {
    idle();
    plat::NetIdle();
  }
  plat::NetIdle();
  *endpoint = nullptr;
}

void TCPSendRawData(const char* bytes, long count, plat::EndpointRef endpoint, RawIdleProc idle) {
  const long chunk = gMTUSize - 4;
  WaitingForSend waiting;
  if (count <= 0) return;
  unsigned long lastProgress = plat::TickCount();
  long sent = 0;
  while (sent < count) {
    if (plat::TickCount() - lastProgress > kRawSendStallTicks) Failure(kRawStalled, SpecifyMsg(kDataErrorList, kRawStalled));
    // With a chunk of 296, 700 bytes are offered as 296, 296 and 108. If the chunk isn't positive,
    // all that remains is offered at once.
    const long piece = std::min(count - sent, chunk > 0 ? chunk : count - sent);
    const plat::OSStatus result = plat::Snd(endpoint, bytes + sent, plat::UInt32(piece));
    // A pending event holds up the send; Look examines it and the loop offers the same piece
    // again.
    if (result == plat::kNetLookErr) {
      plat::Look(endpoint);
    } else if (result < 0 && result != plat::kNetFlowErr) {
      // Flow control only means that nothing can be taken now, so it leads to a pause and not to a
      // failure.
      RaiseRawError(result);
    } else if (result == plat::kNetFlowErr || result == 0) {
      if (idle) {
        if (!idle()) Failure(kFailCancelled, 0);
      } else {
        plat::NetIdle();
        ThreadSuspend(1);
      }
    } else {
      // The connection may take less than the piece offered, so the next one starts after the
      // bytes accepted. Only accepted bytes restart the stall limit.
      sent += result;
      lastProgress = plat::TickCount();
    }
  }
}

short ResolveTextAddress(const char* text, unsigned long* host) {
  plat::UInt32 found = 0;
  const plat::OSStatus err = plat::ResolveAddress(text ? text : "", &found);
  if (err != 0) return short(err);
  // Nothing found and nothing said.
  if (found == 0) return kRawNoResolver;
  *host = found;
  return 0;
}

short TCPDotAddress(const char* text, unsigned long* host) {
  ThreadLock(&gTCPDotAddressLock);
  short err;
  // The lock is released by hand, so a raise has to pass through the handler or the lock would
  // stay held.
  try {
    err = ResolveTextAddress(text, host);
  } catch (...) {
    ThreadUnlock(&gTCPDotAddressLock);
    throw;
  }
  ThreadUnlock(&gTCPDotAddressLock);
  return err;
}

short TCPTextAddress(unsigned long host, char* name) {
  std::string found;
  if (const plat::OSStatus err = plat::AddressToName(plat::UInt32(host), &found)) return short(err);
  // At most 255 bytes are kept, which leaves room for the null in the 256-byte buffer.
  const std::string_view cut = plat::Utf8Cut(found, 255);
  std::memcpy(name, cut.data(), cut.size());
  name[cut.size()] = '\0';
  return 0;
}

/*
 * Follows one endpoint from its asynchronous open through bind, connection and release to its
 * close. Platform events enter at ContextEventHandler and reach the virtual MyHandleEvent, which
 * advances conState; the owner's thread calls BackgroundProcess, which sleeps and lets DoIdle
 * open, reset or repair the endpoint according to that state. Failures run through CheckError,
 * which logs them and has DoErrorCleanup mark the connection CON_BROKEN. Log lines end in
 * LogMessageCore, which a derived class overrides to keep them.
 */
#include "comms/Connection.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>

#include "comms/Networking.h"
#include "framework/core/Failures.h"
#include "platform/clock/Ticks.h"
#include "platform/text/Utf8.h"
#include "util/threads/ThreadStop.h"

namespace {

// Atomic, so connections made on different threads still get different numbers; the first is 1.
std::atomic<int> gLastConnectionIdentity{0};

// Code 64 is a memory call made from the wrong thread: the handler's work
// is simply dropped.
constexpr short kWrongThreadMemory = 64;

}  // namespace

template <typename Still>
void Connection::WaitBriefly(unsigned long ticks, Still still) {
  // At 60 ticks a second, a wait of 6 ticks would last 100 milliseconds.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ticks * 1000 / plat::kTicksPerSecond);
  while (still() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Connection::Connection(unsigned short port, unsigned char keepOpen)
    : port(port), keepOpen(keepOpen != 0), identity(++gLastConnectionIdentity) {
  VQ_OTInit();
}

Connection::~Connection() {
  Shutdown();
  // Comes after Shutdown, which still needs the network to close the endpoint.
  VQ_OTDeinit();
}

void Connection::Shutdown() {
  if (shutDown) return;
  shutDown = true;
  // Stops new reads and sends in DataConnection, while `closing` stays false for now so that the
  // unbind's completion event is still handled.
  deleting = true;
  plat::EndpointRef ep = endpoint.load();
  if (ep && conState >= CON_CONNECTED) {
    // The platform's disconnect is complete when it returns.
    if (plat::SndDisconnect(ep, &call) == 0 && conState >= CON_CONNECTED) conState = CON_BOUND;
    WaitBriefly(6, [&] { return conState >= CON_CONNECTED; });
  }
  if (ep && conState >= CON_BOUND) {
    // T_UNBINDCOMPLETE brings the state below CON_BOUND and ends this wait early.
    if (plat::Unbind(ep) == 0) WaitBriefly(6, [&] { return !closing && conState >= CON_BOUND; });
  }
  // From here on events are dropped at the door of ContextEventHandler.
  closing = true;
  conState = CON_NONE;
  if (ep) {
    endpoint = nullptr;
    // Waits for a running handler to return: nothing of this object is
    // touched once it has.
    plat::RemoveNotifier(ep);
    plat::CloseProvider(ep);
  }
}

void Connection::ContextEventHandler(void* context, plat::UInt32 event, plat::OSStatus result, void* cookie) {
  auto* connection = static_cast<Connection*>(context);
  if (connection->closing) return;
  plat::EndpointRef ep = connection->endpoint.load();
  // The open may complete before CreateConnection has stored the endpoint; the event's cookie then
  // supplies it.
  if (!ep) ep = static_cast<plat::EndpointRef>(cookie);
  plat::EnterNotifier(ep);
  ++connection->notifierDepth;
  try {
    connection->MyHandleEvent(event, result, cookie);
  } catch (const CException& e) {
    // The notifier is left and the depth lowered before the exception is dropped or passed on;
    // BackgroundProcess waits for that depth to reach 0 before it lets an exception out.
    plat::LeaveNotifier(ep);
    --connection->notifierDepth;
    if (e.Code() == kWrongThreadMemory) return;
    throw;
  }
  plat::LeaveNotifier(ep);
  --connection->notifierDepth;
}

void Connection::BackgroundProcess() {
  const std::uint32_t before = receiveCount;
  try {
    ThreadSleep(10, true);
    // If bytes came in during the sleep, the notifier is busy reading, and the idle work waits for
    // a round without a receive.
    if (receiveCount == before) DoIdle();
  } catch (...) {
    // A handler still running would outlive the loop that leaves.
    while (idleDepth > 0 || notifierDepth > 0) ThreadSuspend(10);
    throw;
  }
}

long Connection::CreateConnection() {
  // Set before the open starts, because its completion may set CON_OPEN on the notifier thread
  // before this method goes on.
  conState = CON_OPENING;
  localAddress = plat::InetAddress{};
  localAddress.fHost = plat::kAnyHost;
  localAddress.fPort = port;
  plat::EndpointRef ep = nullptr;
  const plat::OSStatus err = plat::OpenEndpointAsync(&Connection::ContextEventHandler, this, &endpointInfo, &ep);
  if (err != 0) {
    LogNumber("Error in OTAsyncOpenEndpoint err = %d", err);
    return err;
  }
  // Held at once, so a connection destroyed before the open completes
  // still closes it.
  endpoint = ep;
  return 0;
}

void Connection::InitialiseCall(plat::TCall* c, plat::InetAddress* address) {
  *c = plat::TCall{};
  // The call only borrows `address`, which must live as long as the call is in use.
  c->addr.buf = reinterpret_cast<plat::UInt8*>(address);
  c->addr.maxlen = sizeof(plat::InetAddress);
  c->addr.len = sizeof(plat::InetAddress);
}

void Connection::DoIdle() {
  ++idleDepth;
  try {
    // A transaction that is done and released by both sides goes back to CON_BOUND, ready for
    // another.
    if (procState == PROC_TRANSACTION_DONE && conState == CON_RELEASED) {
      conState = CON_BOUND;
      CleanUp();
    }
    switch (conState.load()) {
      case CON_NONE:
        CreateConnection();
        break;
      case CON_BROKEN:
        if (singleUse) break;
        [[fallthrough]];
      case CON_DESTROY:
        // Taken out of the member before it is closed, so that a later Shutdown does not find it
        // and close it again.
        if (plat::EndpointRef ep = endpoint.exchange(nullptr)) plat::CloseProvider(ep);
        procState = PROC_NONE;
        conState = CON_NONE;
        CreateConnection();
        break;
      default:
        break;
    }
  } catch (const CException& e) {
    // Lowered on the way out by exception too, or the wait in BackgroundProcess would never end.
    --idleDepth;
    if (e.Code() == kWrongThreadMemory) return;
    throw;
  }
  --idleDepth;
}

void Connection::MyHandleEvent(unsigned long event, long result, void* cookie) {
  if (closing) return;
  switch (event) {
    case plat::T_OPENCOMPLETE:
      // SetEndpoint is virtual: ClientConnection goes on to bind from there.
      if (CheckError(result, "Error in OpenEndpoint")) SetEndpoint(static_cast<plat::EndpointRef>(cookie));
      break;
    case plat::T_BINDCOMPLETE:
      if (CheckError(result, "Error in Bind")) {
        // Read back from the endpoint, since port 0 lets the system choose.
        if (plat::EndpointRef ep = endpoint.load()) localAddress = plat::BoundAddress(ep);
        conState = CON_BOUND;
      }
      break;
    case plat::T_UNBINDCOMPLETE:
      conState = CheckError(result, "Error in Unbind") ? CON_OPEN : CON_BROKEN;
      break;
    case plat::T_DISCONNECT:
    case plat::T_DISCONNECTCOMPLETE:
      // Flags left from this connection would make the next one on the same endpoint look half
      // released.
      releaseFlags = 0;
      conState = singleUse ? CON_RELEASED : CON_BOUND;
      CleanUp();
      LogNumber("Transaction cancelled %d", identity);
      break;
    case plat::T_ORDREL: {
      ResetTimeout();
      const std::uint8_t proc = procState;
      // With no read running and nothing complete, or before the connection stands, the release is
      // only noted. Otherwise it is received now, and the connection counts as released once this
      // side has sent its own as well.
      if ((!reading && (proc == PROC_NONE || proc == PROC_READ_NEXT_BLOCK_DATA)) || conState < CON_CONNECTED) {
        // The input is not complete yet: DoIdle takes the release once it is.
        releaseFlags |= kReleasePending;
      } else if (plat::EndpointRef ep = endpoint.load(); !closing && ep) {
        plat::RcvOrderlyDisconnect(ep);
        if (releaseFlags & kReleaseSent)
          conState = CON_RELEASED;
        else
          releaseFlags |= kReleaseReceived;
      }
      break;
    }
    default:
      break;
  }
}

unsigned char Connection::CheckError(long error, const char* context) {
  if (error == 0) return true;
  // "Error in Bind" becomes "Error in Bind %s %s", filled with the number and its description, so
  // a context must not contain a percent sign of its own.
  std::string format = context;
  format += " %s %s";
  const std::string number = std::to_string(error);
  LogMessage(format.c_str(), 2, number.c_str(), GetTCPErrorDescription(error));
  DoErrorCleanup();
  return false;
}

namespace {

// Formats with up to five text arguments and cuts the line to the log's
// buffer on a character boundary.
std::string FormatConnectionLine(const char* format, int count, va_list args) {
  // Places without an argument hold "", so a format with up to five %s always finds valid text.
  const char* texts[5] = {"", "", "", "", ""};
  if (count > 5) count = 5;
  for (int i = 0; i < count; ++i) {
    // Every argument must be a C string; numbers are converted by the caller, as
    // DisplayConnectionInfo does with the port.
    const char* text = va_arg(args, const char*);
    texts[i] = text ? text : "";
  }
  if (!format) return {};
  // The first pass only measures, the second writes into a buffer of that size plus the
  // terminator.
  const int needed = std::snprintf(nullptr, 0, format, texts[0], texts[1], texts[2], texts[3], texts[4]);
  if (needed <= 0) return {};
  std::string line(std::size_t(needed) + 1, '\0');
  std::snprintf(line.data(), line.size(), format, texts[0], texts[1], texts[2], texts[3], texts[4]);
  line.resize(std::size_t(needed));
  return std::string(plat::Utf8Cut(line, kLogLineSize - 1));
}

}  // namespace

void Connection::LogMessage(const char* format, int count, ...) {
  va_list args;
  va_start(args, count);
  const std::string line = FormatConnectionLine(format, count, args);
  va_end(args);
  LogMessageCore(line.c_str());
}

void Connection::LogMessageDebug(const char*, int, ...) {}

void Connection::LogMessageCore(const char*) {}

void Connection::LogNumber(const char* format, long value) {
  char line[256];
  // The format must take exactly one int; a longer line is cut to 255 characters.
  std::snprintf(line, sizeof line, format, int(value));
  LogMessageCore(line);
}

void Connection::ResetTimeout() {
  const unsigned long span = conState == CON_ACCEPTING ? kAcceptTimeoutTicks : kIdleTimeoutTicks;
  // At tick 1000 the deadline is 1300 while accepting and 4600 otherwise. It is kept in 32 bits
  // and may wrap, which the signed comparison in DataConnection::DoIdle allows for.
  timeout = std::uint32_t(plat::TickCount() + span);
}

void Connection::CloseNow() {}

void Connection::CleanUp() { procState = PROC_NONE; }

void Connection::DoErrorCleanup() {
  reading = false;
  sending = false;
  conState = CON_BROKEN;
  procState = PROC_NONE;
}

void Connection::SendingCompleted() {
  plat::EndpointRef ep = endpoint.load();
  if (!ep) return;
  plat::SndOrderlyDisconnect(ep);
  // fetch_or returns the flags as they were before this one; if the peer's release had been
  // received by then, both sides are done.
  const std::uint8_t before = releaseFlags.fetch_or(kReleaseSent);
  if (before & kReleaseReceived) conState = CON_RELEASED;
}

void Connection::SetEndpoint(plat::EndpointRef ep) {
  endpoint = ep;
  if (CheckError(plat::SetAsynchronous(ep), "Error in SetAsynchronous")) conState = CON_OPEN;
}

void Connection::DoBind(unsigned char listen) {
  plat::EndpointRef ep = endpoint.load();
  if (!ep) return;
  // Only an immediate refusal shows here; the outcome comes as T_BINDCOMPLETE. A listening bind
  // passes 5, any other 0.
  CheckError(plat::Bind(ep, localAddress, listen ? 5 : 0), "Error in Bind");
}

CString Connection::GetIPAddressString(unsigned char local) {
  return IPToString(local ? localAddress.fHost : remoteAddress.fHost);
}

void Connection::DisplayConnectionInfo() {
  DisplayLocalConnectionInfo();
  DisplayRemoteConnectionInfo();
}

void Connection::DisplayLocalConnectionInfo() {
  if (plat::EndpointRef ep = endpoint.load()) localAddress = plat::BoundAddress(ep);
  DisplayConnectionInfo("Local", &localAddress);
}

void Connection::DisplayRemoteConnectionInfo() {
  if (plat::EndpointRef ep = endpoint.load()) remoteAddress = plat::PeerAddress(ep);
  DisplayConnectionInfo("Remote", &remoteAddress);
}

void Connection::DisplayConnectionInfo(const char* label, plat::InetAddress* address) {
  char host[16];
  IPToString(address->fHost, host);
  const std::string portText = std::to_string(address->fPort);
  LogMessage("%s IP address = %s, port = %s", 3, label, host, portText.c_str());
}

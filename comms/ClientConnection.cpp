/*
 * Dials out and runs one exchange as plain blocking calls, while the notifier thread moves
 * conState along underneath. ConnectToServer opens, waits for the bind, connects and waits for
 * T_CONNECT; SendData then queues a request and pumps it out. When the reply is complete, DoIdle
 * calls StartProcessingData, whose `processing` flag ends the wait in the GetResponse methods.
 * StartTLS belongs between two exchanges, with no reply left unread.
 */
#include "comms/ClientConnection.h"

#include <cstring>

#include "platform/clock/Ticks.h"
#include "util/threads/ThreadMemory.h"

// Port 0 leaves the local port to the system. singleUse keeps DoIdle from re-creating a broken
// endpoint, so the waiting loops get to see CON_BROKEN.
ClientConnection::ClientConnection(unsigned char keepOpen) : DataConnection(0, keepOpen) { singleUse = true; }

ClientConnection::~ClientConnection() { Shutdown(); }

void ClientConnection::StartProcessingData() { processing = true; }

void ClientConnection::MyHandleEvent(unsigned long event, long result, void* cookie) {
  if (event != plat::T_CONNECT) {
    DataConnection::MyHandleEvent(event, result, cookie);
    return;
  }
  if (!CheckError(result, "Error in T_CONNECT")) return;
  if (!CheckError(plat::RcvConnect(endpoint.load(), &call), "Error in T_CONNECT-RcvConnect")) return;
  conState = CON_CONNECTED;
  // A connection that stays silent from here on is closed in time too.
  ResetTimeout();
  DisplayConnectionInfo();
  // Sends what was queued before the connection stood; without an out buffer it returns at once.
  SendChunk();
}

void ClientConnection::SetEndpoint(plat::EndpointRef ep) {
  Connection::SetEndpoint(ep);
  DoBind(false);
}

long ClientConnection::Connect(unsigned short toPort, unsigned long host) {
  // Set before the platform call, because T_CONNECT may arrive on the notifier thread before that
  // call returns, and a later write would hide CON_CONNECTED.
  conState = CON_CONNECTING;
  connectAddress = plat::InetAddress{};
  connectAddress.fHost = plat::UInt32(host);
  connectAddress.fPort = toPort;
  // Both calls point at member addresses, not locals, since the connect goes on after this method
  // has returned.
  InitialiseCall(&sendCall, &connectAddress);
  InitialiseCall(&call, &remoteAddress);
  const plat::OSStatus result = plat::Connect(endpoint.load(), &sendCall, &call);
  // kNetNoDataErr means the connect is under way; its outcome comes with T_CONNECT.
  if (result == 0 || result == plat::kNetNoDataErr) return 0;
  CheckError(result, "Error in ClientConnection-Connect");
  return result;
}

long ClientConnection::ConnectToServer(unsigned short toPort, unsigned long host) {
  if (const long err = CreateConnection()) return err;
  // The bind that the open starts ends before the connect goes out.
  while (conState == CON_NONE || conState == CON_OPENING || conState == CON_OPEN) BackgroundProcess();
  if (conState == CON_BROKEN) return kConnectionFailed;
  if (const long err = Connect(toPort, host)) return err;
  const unsigned long start = plat::TickCount();
  for (;;) {
    if (conState == CON_CONNECTED) return 0;
    BackgroundProcess();
    if (conState == CON_BROKEN) return kConnectionFailed;
    if (conState == CON_RELEASED) return kConnectionReleased;
    if (plat::TickCount() - start > kConnectTimeoutTicks) return plat::kNetTimedOutErr;
  }
}

long ClientConnection::SendData(const char* bytes, unsigned long count) {
  // Cleared before the request goes out, or the flag of the previous reply would end the next
  // WaitForReply at once.
  processing = false;
  if (const long err = QueueOutData(bytes, count)) return err;
  while (HasOutData() && conState == CON_CONNECTED) BackgroundProcess();
  return 0;
}

void ClientConnection::WaitForReply() {
  while (!processing && conState == CON_CONNECTED) BackgroundProcess();
}

CString ClientConnection::GetResponseLine() {
  WaitForReply();
  // The search runs on a copy, so the notifier may append meanwhile. "250 OK\r\n354" gives end 6
  // and consumed 8; the line is "250 OK" and "354" stays for the next call.
  Handle copy = GetInDataCopy();
  if (!copy) return CString();
  long size;
  {
    MemoryProcLock lock;
    size = GetHandleSizeSafe(copy);
  }
  if (size == 0) {
    DisposeHandleSafe(copy);
    return CString();
  }
  const char* bytes = *copy;
  long end = 0;
  while (end < size && bytes[end] != '\r' && bytes[end] != '\n') ++end;
  CString line(bytes, end);
  long consumed = end;
  if (end < size) {
    ++consumed;  // the line end
    if (consumed < size && bytes[consumed] == '\n') ++consumed;
  }
  DisposeHandleSafe(copy);
  ShiftInDataForward(consumed);
  return line;
}

void ClientConnection::GetResponseData(CString& text) {
  text = "";
  WaitForReply();
  // The handle now belongs to this method, which must dispose of it.
  Handle data = GetInDataClear();
  if (!data) return;
  text.CatStr(*data, GetHandleSizeSafe(data));
  DisposeHandleSafe(data);
}

CString ClientConnection::GetResponseData() {
  CString text;
  GetResponseData(text);
  return text;
}

long ClientConnection::StartTLS(const char* hostName) {
  plat::EndpointRef ep = endpoint.load();
  if (!ep || !IsConnected()) return plat::kNetOutStateErr;
  // A reply already received came in the clear, before TLS.
  if (HasData()) return plat::kNetTLSUnreadErr;
  if (const plat::OSStatus err = plat::StartTLS(ep, hostName ? hostName : "")) return err;
  for (;;) {
    const plat::OSStatus result = plat::ContinueTLS(ep);
    // Any other result, 0 included, ends the handshake; until then BackgroundProcess keeps the
    // idle deadline running.
    if (result != plat::kNetNoDataErr) return result;
    BackgroundProcess();
    // A server that never finishes the handshake meets the idle deadline.
    if (!IsConnected()) return plat::kNetTimedOutErr;
  }
}

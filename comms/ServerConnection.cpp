/*
 * Listens on one port and passes incoming calls to pooled sessions. The event T_LISTEN reaches
 * MyHandleEvent, which calls RespondToListen; that gets an open session from FindServerConnection
 * and accepts the call onto the session's endpoint. A call that finds no open session raises
 * queuedCalls, and DoIdle lowers it once the call is answered. DoIdle also runs the sessions' own
 * idle work, so the owner has to keep calling it.
 */
#include "comms/ServerConnection.h"

#include <string>

#include "comms/ServerSessionConnection.h"
#include "framework/core/Failures.h"
#include "util/dates/DateTime.h"

RecursiveLock* gServerConnectionLock = nullptr;

namespace {
// The exception code that DoIdle absorbs; a CException with another code is thrown on to its
// caller.
constexpr short kListenerWrongThreadMemory = 64;
}  // namespace

ServerConnection::ServerConnection(unsigned short port) : Connection(port, false) {
  // Reaches the base LogMessageCore while the listener is being made.
  LogNumber("Starting listener on port %d", port);
}

ServerConnection::~ServerConnection() {
  LogMessageCore("Closing ServerConnection");
  // The listener hands out no call while its sessions go: no new handler
  // starts, and a running one is waited for.
  closing = true;
  if (plat::EndpointRef ep = endpoint.load()) {
    plat::EnterNotifier(ep);
    plat::LeaveNotifier(ep);
  }
  // A session leaves the list before it is deleted, so the list never holds a freed pointer.
  while (void* first = sessions.FirstItem()) {
    sessions.Remove(first);
    delete static_cast<ServerSessionConnection*>(first);
  }
  Shutdown();
}

// Adds to the pool rather than setting its size: calls with 4 and then 2 leave six sessions. It
// cannot run from this class's constructor, because MakeServerConnection is still pure there.
void ServerConnection::SetConnectionCount(long count) {
  for (long i = 0; i < count; ++i) sessions.Add(MakeServerConnection());
}

ServerSessionConnection* ServerConnection::FindServerConnection() {
  ThreadLock(&gServerConnectionLock);
  ServerSessionConnection* chosen = nullptr;
  const long count = sessions.GetNumItems();
  for (long n = 1; n <= count; ++n) {
    auto* session = static_cast<ServerSessionConnection*>(sessions.NthItem(n));
    // Just CON_OPEN counts as idle. Among open sessions with times 50, 20 and 0 the last is
    // chosen, since one that was never used holds 0.
    if (!session || session->conState != CON_OPEN) continue;
    // Strictly older only: a tie keeps the earlier session.
    if (!chosen || session->lastUsed < chosen->lastUsed) chosen = session;
  }
  // Stamped under the same lock as the search, so a following search prefers a session used longer
  // ago.
  if (chosen) chosen->lastUsed = GetLongDateTime();
  ThreadUnlock(&gServerConnectionLock);
  return chosen;
}

unsigned char ServerConnection::RespondToListen() {
  ServerSessionConnection* session = FindServerConnection();
  if (!session) return false;
  session->conState = CON_ACCEPTING;
  session->ResetTimeout();
  InitialiseCall(&session->call, &session->remoteAddress);
  plat::EndpointRef listener = endpoint.load();
  // A failed listen gives the session back as CON_OPEN but still answers true, so the caller does
  // not count the call as waiting. A listener with no endpoint takes this path too.
  if (!CheckError(listener ? plat::Listen(listener, &session->call) : plat::kNetOutStateErr, "Error in Listen")) {
    session->conState = CON_OPEN;
    return true;
  }
  const plat::OSStatus result = plat::Accept(listener, session->endpoint.load(), &session->call);
  if (result != 0 && result != plat::kNetLookErr) CheckError(result, "Error in Accept");
  return true;
}

void ServerConnection::SetEndpoint(plat::EndpointRef ep) {
  Connection::SetEndpoint(ep);
  DoBind(true);
}

void ServerConnection::MyHandleEvent(unsigned long event, long result, void* cookie) {
  switch (event) {
    case plat::T_LISTEN:
      // The order of the tests matters: an event that carries an error neither takes a session nor
      // raises the count.
      if (CheckError(result, "Error in T_LISTEN") && !RespondToListen()) ++queuedCalls;
      break;
    case plat::T_ACCEPTCOMPLETE:
      if (CheckError(result, "Error in Accept")) ResetTimeout();
      break;
    case plat::T_BINDCOMPLETE:
      // The base handles the event first; the state tested next is the one it leaves.
      Connection::MyHandleEvent(event, result, cookie);
      if (conState == CON_BOUND) DisplayLocalConnectionInfo();
      break;
    default:
      Connection::MyHandleEvent(event, result, cookie);
      break;
  }
}

void ServerConnection::DoIdle() {
  ++idleDepth;
  try {
    // The sessions have no thread or loop of their own.
    const long count = sessions.GetNumItems();
    for (long n = 1; n <= count; ++n)
      if (auto* session = static_cast<ServerSessionConnection*>(sessions.NthItem(n))) session->DoIdle();
    // The count falls only after RespondToListen answers true, so a call that still finds no open
    // session stays counted for a later pass.
    if (queuedCalls > 0 && RespondToListen()) --queuedCalls;
    Connection::DoIdle();
  } catch (const CException& e) {
    --idleDepth;
    // The pass ends quietly here, and the steps after the one that threw wait for the next call of
    // DoIdle.
    if (e.Code() == kListenerWrongThreadMemory) return;
    throw;
  }
  --idleDepth;
}

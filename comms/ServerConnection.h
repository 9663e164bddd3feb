#pragma once
// A TCP listener: bound to a port with a listen queue, it owns a fixed pool
// of sessions and hands every incoming call to the idle one used longest
// ago. It knows no protocol: the derived listener makes the sessions, and
// the sessions' class decides when a request is complete and what to
// answer. Calls that find every session busy wait, counted, and are served
// one a pass as sessions come free.

#include <atomic>

#include "comms/Connection.h"
#include "framework/core/CVoidPtrArray.h"
#include "framework/core/ThreadSafe.h"

class ServerSessionConnection;

// Guards the choice of a session, which the notifier and the owner both make.
extern RecursiveLock* gServerConnectionLock;

class ServerConnection : public Connection {
 public:
  explicit ServerConnection(unsigned short port);
  ~ServerConnection() override;

  virtual void SetConnectionCount(long count);
  virtual ServerSessionConnection* MakeServerConnection() = 0;
  virtual ServerSessionConnection* FindServerConnection();
  // False only when no session is idle.
  virtual unsigned char RespondToListen();

  void DoIdle() override;
  void MyHandleEvent(unsigned long event, long result, void* cookie) override;
  void SetEndpoint(plat::EndpointRef endpoint) override;

  long SessionCount() { return sessions.GetNumItems(); }
  ServerSessionConnection* Session(long n) { return static_cast<ServerSessionConnection*>(sessions.NthItem(n)); }
  long QueuedCalls() const { return queuedCalls; }

 protected:
  CVoidPtrArray sessions{4};
  std::atomic<long> queuedCalls{0};
};

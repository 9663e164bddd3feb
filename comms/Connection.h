#pragma once
// The base of every TCP connection: one asynchronous endpoint followed
// through a connection state and a processing state, its events received
// through a notifier, failed endpoints re-created, an inactivity deadline
// and a connection log. A connection has no thread of its own: the thread
// that owns it calls BackgroundProcess in its waiting loops, while the
// platform's notifier thread delivers endpoint events at any moment.
//
// The states, flags and counters are shared by those two threads without a
// lock, so each is atomic; the reading and sending flags are taken with one
// exchange, so only one read loop and one send run at a time.

#include <atomic>
#include <cstdint>

#include "framework/core/CObject.h"
#include "framework/core/CString.h"
#include "platform/net/Endpoints.h"

// Connection states.
constexpr std::uint8_t CON_NONE = 0;        // no endpoint; the next DoIdle opens one
constexpr std::uint8_t CON_OPENING = 1;
constexpr std::uint8_t CON_OPEN = 2;        // open, not bound (an idle session waits here)
constexpr std::uint8_t CON_BROKEN = 3;      // repaired by re-creation unless single-use
constexpr std::uint8_t CON_BOUND = 4;
constexpr std::uint8_t CON_ACCEPTING = 5;
constexpr std::uint8_t CON_CONNECTING = 6;
constexpr std::uint8_t CON_CONNECTED = 7;   // every state from here up counts as connected
constexpr std::uint8_t CON_RELEASED = 8;
constexpr std::uint8_t CON_DESTROY = 9;     // a finished session: closed and re-created

// Processing states.
constexpr std::uint8_t PROC_NONE = 0;
constexpr std::uint8_t PROC_READ_NEXT_BLOCK_DATA = 1;
constexpr std::uint8_t PROC_DATA_COMPLETE = 2;
constexpr std::uint8_t PROC_PROCESSING = 3;
constexpr std::uint8_t PROC_DATA_QUEUED = 6;
constexpr std::uint8_t PROC_DATA_SENT = 7;
constexpr std::uint8_t PROC_TRANSACTION_DONE = 8;

// Release flags.
constexpr std::uint8_t kReleaseSent = 1;      // this side sent its orderly release
constexpr std::uint8_t kReleaseReceived = 2;  // the peer's was received
constexpr std::uint8_t kReleasePending = 4;   // the peer's was announced, still to be received

// Ticks.
constexpr unsigned long kAcceptTimeoutTicks = 300;
constexpr unsigned long kIdleTimeoutTicks = 3600;
// The longest line the log takes, terminator included.
constexpr long kLogLineSize = 10000;

class Connection : public CObject {
 public:
  Connection(unsigned short port, unsigned char keepOpen);
  ~Connection() override;

  virtual void BackgroundProcess();
  virtual long CreateConnection();
  virtual void InitialiseCall(plat::TCall* call, plat::InetAddress* address);
  virtual void DoIdle();
  virtual void MyHandleEvent(unsigned long event, long result, void* cookie);
  virtual unsigned char CheckError(long error, const char* context);
  virtual void LogMessage(const char* format, int count, ...);
  virtual void LogMessageDebug(const char* format, int count, ...);
  virtual void LogMessageCore(const char* line);
  virtual void ResetTimeout();
  virtual void CloseNow();
  virtual void CleanUp();
  virtual void DoErrorCleanup();
  virtual void SendingCompleted();
  virtual void SetEndpoint(plat::EndpointRef endpoint);
  virtual void DoBind(unsigned char listen);
  virtual CString GetIPAddressString(unsigned char local);
  virtual void DisplayConnectionInfo();
  virtual void DisplayLocalConnectionInfo();
  virtual void DisplayRemoteConnectionInfo();
  virtual void DisplayConnectionInfo(const char* label, plat::InetAddress* address);

  // The platform's notifier for every connection's endpoint.
  static void ContextEventHandler(void* context, plat::UInt32 event, plat::OSStatus result, void* cookie);

  plat::EndpointRef GetEndpoint() const { return endpoint.load(); }
  // A number that tells this connection apart in the log.
  int Identity() const { return identity; }
  // The local port, once the endpoint is bound (the one the system chose
  // for port 0).
  unsigned short LocalPort() const { return localAddress.fPort; }

  std::atomic<std::uint8_t> procState{PROC_NONE};
  std::atomic<std::uint8_t> conState{CON_NONE};
  std::atomic<std::uint8_t> releaseFlags{0};

 protected:
  friend class ServerConnection;

  // Ends the endpoint's life: the disconnect, the unbind, the notifier's
  // removal and the close. Each most-derived destructor calls it first, so
  // no event reaches a handler of a part already destroyed; later calls do
  // nothing.
  void Shutdown();
  // One line with one number, through LogMessageCore.
  void LogNumber(const char* format, long value);
  // Waits in 1-millisecond sleeps while `still` holds, for at most `ticks`
  // of real time: these short waits end even while a test holds the clock.
  template <typename Still>
  static void WaitBriefly(unsigned long ticks, Still still);

  std::atomic<plat::EndpointRef> endpoint{nullptr};
  std::atomic<std::uint32_t> timeout{0};
  unsigned short port = 0;
  std::atomic<bool> reading{false};
  std::atomic<bool> sending{false};
  std::atomic<bool> closing{false};
  std::atomic<bool> deleting{false};
  const bool keepOpen;
  bool singleUse = false;
  std::atomic<std::uint32_t> receiveCount{0};
  plat::TEndpointInfo endpointInfo;
  plat::InetAddress localAddress;
  plat::InetAddress remoteAddress;
  plat::TCall call;
  std::atomic<short> idleDepth{0};
  std::atomic<short> notifierDepth{0};

 private:
  const int identity;
  bool shutDown = false;
};

#pragma once
// The line-protocol engine under the mail clients: one client connection,
// a dialogue of command lines and reply lines, a log of the whole exchange,
// and response tables that decide whether a reply is accepted, noted in the
// log or ends the dialogue with an alert. A talker never shows a dialog:
// its alerts become error objects queued for the main thread, and an error
// the connection's notifier reports on another thread is parked and raised
// on the talker's own thread at its next check.

#include <string>

#include "comms/ClientConnection.h"
#include "framework/core/CObject.h"
#include "framework/core/CString.h"
#include "framework/core/ThreadSafe.h"
#include "framework/core/Toolbox.h"

// One entry of a response table. An entry without a code matches any code.
struct ProtActionMap {
  const char* code;
  short action;  // kProtAccept, kProtStop or kProtWarn
  short messageList;  // 0: the default message
  short messageIndex;
};

// One entry of a protocol's general error table.
struct ProtErrorMap {
  const char* code;
  short messageList;
  short messageIndex;
};

constexpr short kProtAccept = 0;
constexpr short kProtStop = 1;
constexpr short kProtWarn = 2;

// The entries that end the tables.
extern const ProtActionMap gEndActionRec;
extern const ProtErrorMap gEndErrorRec;

// The engine's messages.
constexpr short kProtocolMessagesList = 4120;
constexpr short kProtNoAddress = 1;      // ^0 the host
constexpr short kProtNoConnection = 2;   // ^0 the host
constexpr short kProtUnwantedReply = 3;
constexpr short kProtReplyDetails = 4;   // ^0 the command, ^1 the reply
constexpr short kProtTimedOut = 5;       // ^0 the step
constexpr short kProtSendFailed = 6;
constexpr short kProtTransportError = 7; // ^0 the connection's description
constexpr short kProtUnlistedReply = 8;
constexpr short kProtNoTLS = 9;          // ^0 the host
constexpr short kProtLineBreakInCommand = 10;
constexpr short kProtReplyTooLong = 11;
constexpr short kProtNoLoginMethod = 12; // ^0 the methods offered

// Failure codes.
constexpr short kProtFailTimedOut = 62;

// The longest reply line taken; RFC 5321 allows 512 bytes, so anything near
// this is a hostile or broken server.
constexpr long kProtMaxReplyLine = 64 * 1024;
// Ticks without a sign of life after which CheckTimeout fails.
constexpr unsigned long kProtTimeoutTicks = 7200;

// How a dialogue protects itself.
enum class ProtSecurity : unsigned char {
  kStartTLS,     // TLS asked for by the protocol at its place; required
  kImplicitTLS,  // TLS from the first byte
  kPlainAllowed  // TLS used when offered; the account allows a plain dialogue
};

class CProtocolTalker;

class CProtocolConnection : public ClientConnection {
 public:
  explicit CProtocolConnection(CProtocolTalker* owner);
  ~CProtocolConnection() override;

  void ReceiveDataUntilLine(const char* endLine, CString& text);
  void ReceiveDataForCount(long count, CString& text);
  // The next reply line, waiting until a whole line (or kProtMaxReplyLine
  // bytes without a line end) has arrived or the connection is gone.
  CString GetLine();

  // Connected, and not left by a server that closed its side with nothing
  // more to read: a keep-open connection stays connected after the
  // server's release, but no reply can come any more.
  bool IsOpen();

  unsigned char CheckDataComplete() override;
  unsigned char CheckError(long error, const char* text) override;
  void DoIdle() override;
  void LogMessageCore(const char* line) override;

  CProtocolTalker* owner;
  std::string endLine;
  long expectedCount = -1;
  std::atomic<bool> selfRead{false};

 private:
  // Makes the wait go on when the input held so far does not yet satisfy
  // the (new) completion test.
  void WaitAgainUnlessComplete();
  // Waits until the input is complete or no more can come; then what has
  // come is there to be taken.
  void WaitForInput();
  bool PeerReleased() const;
  // The owner's time-out, measured from its last sign of life: a byte
  // received or sent. The connection's own idle deadline is renewed by
  // every wait for input, so a server that stops in mid-reply would
  // otherwise be waited for as long as it holds the connection open.
  void CheckOwnerTimeout();
  std::uint32_t seenReceived = 0;
  unsigned long seenSent = 0;
  // False once the server has closed its side and every byte it sent has
  // been read.
  bool MoreCanCome();
};

class CProtocolTalker : public CObject {
 public:
  using IdleProc = void (*)(CProtocolTalker* talker, long value);

  CProtocolTalker(const char* host, unsigned short port, const ProtErrorMap* errors);
  ~CProtocolTalker() override;

  virtual void ResetTimeout();
  virtual unsigned long CheckTimeout();
  virtual void SetIdleProc(IdleProc proc, long value);
  virtual void DoConnectionIdle();
  virtual void CheckErrorQueue();
  virtual CString Connect(const ProtActionMap* actions);
  virtual void Disconnect();
  virtual void SendCommand(const char* command, const char* argument, const ProtActionMap* actions,
                           unsigned char secret);
  virtual void SendCommandGetResult(const char* command, const char* argument, const ProtActionMap* actions,
                                    CString& result, unsigned char secret);
  virtual void SendData(const char* text);
  virtual void GetCommandResponse(CString& result);
  virtual void Abort();
  virtual void Log(const char* text, const char* prefix);
  virtual void PerformAction(const char* code, const char* reply, const char* command,
                             const ProtActionMap* actions);
  virtual void WarnBadResponse(const char* reply, const char* command, short list, short index,
                               unsigned char fatal);
  virtual void AlertBadResponse(ConstStringPtr message, ConstStringPtr details) = 0;
  virtual void AlertError(ConstStringPtr message) = 0;
  virtual void DecodeResponse(const char* reply, CString& code);
  virtual void CheckError(long error, short index, const char* text);

  // Security: set before Connect.
  void SetSecurity(ProtSecurity s) { security = s; }
  ProtSecurity GetSecurity() const { return security; }
  bool IsSecure() const { return secure; }
  // Starts TLS on the open connection (the protocol has asked the server
  // for it); any failure ends the dialogue.
  void StartSecurity();
  // Ends the dialogue unless it is secure or plain is allowed: 4120/9.
  void RequireSecurity();
  // Ends the dialogue with STR# 4120 `index`, "^0" being `param`: logged,
  // alerted, aborted, failure 1.
  [[noreturn]] void StopDialogue(short index, const char* param);

  const CString& GetHost() const { return host; }
  unsigned short GetPort() const { return port; }
  // A copy: the notifier may be adding to it.
  CString GetLog();
  CProtocolConnection& GetConnection() { return connection; }
  ThreadId OwnerThread() const { return ownerThread; }
  bool IsConnected() { return connection.IsOpen(); }
  // Once this side has closed the connection (an abort, or a deliberate
  // disconnect), until the next Connect.
  bool ClosedHere() const { return closedHere; }

 protected:
  CString host;
  const ProtErrorMap* errorMap;
  CProtocolConnection connection;
  unsigned short port;
  CString log;
  std::atomic<long> pendingError{0};
  std::atomic<bool> abortPending{false};
  unsigned long lastActivity = 0;
  ThreadId ownerThread;
  IdleProc idleProc = nullptr;
  long idleValue = 0;
  ProtSecurity security = ProtSecurity::kStartTLS;
  bool secure = false;
  // Guards the log, which the notifier's error reports append to.
  std::recursive_mutex logLock;

 protected:
  // Whether a reply line says more lines follow (SMTP's "220-"): the
  // greeting is read on to its last line.
  virtual bool IsContinuation(const char* line);
  // Abort, once: an abort that itself fails does not abort again.
  void AbortOnce();

 private:
  void ReadGreeting(const ProtActionMap* actions, CString& greeting);
  bool aborting = false;
  // Read by the notifier, whose reads may race this side's close.
  std::atomic<bool> closedHere{false};
};

// The lock under which transport errors from any thread are reported.
extern RecursiveLock* gCheckError;

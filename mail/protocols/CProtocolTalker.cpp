/*
 * Runs a line-based command dialogue with a mail server. CProtocolConnection buffers what arrives
 * and decides when a line, a counted block or a text up to a closing line is complete;
 * CProtocolTalker sends commands, takes the first word of each reply and looks it up in an action
 * table. Errors end in one place: they are logged, told to the user, the connection is aborted and
 * a failure is raised. Raising happens only on the thread that created the talker; an error met on
 * another thread is parked in pendingError until CheckErrorQueue runs. The secure flag, set after
 * a successful handshake, governs whether secrets may be sent.
 */
#include "mail/protocols/CProtocolTalker.h"

#include <cstdlib>
#include <cstring>

#include "comms/RawEndpoints.h"
#include "framework/core/Failures.h"
#include "mail/protocols/ProtocolTexts.h"
#include "platform/clock/Ticks.h"
#include "platform/text/Utf8.h"
#include "util/find/MatchTests.h"
#include "util/text/ErrorText.h"
#include "util/threads/ThreadMemory.h"

using protocol_texts::FillParams;
using protocol_texts::ListString;
using protocol_texts::ToMessage;

const ProtActionMap gEndActionRec = {nullptr, -1, -1, -1};
const ProtErrorMap gEndErrorRec = {nullptr, -1, -1};
RecursiveLock* gCheckError = nullptr;

namespace {

// A null code alone does not end a table: PerformAction takes such a row as matching any reply, so
// the action and list must be -1 as well.
bool IsEndAction(const ProtActionMap& entry) {
  return entry.code == nullptr && entry.action == -1 && entry.messageList == -1;
}

bool IsEndError(const ProtErrorMap& entry) { return entry.code == nullptr && entry.messageList == -1; }

bool HoldsLineBreak(const char* text) { return text && std::strpbrk(text, "\r\n") != nullptr; }

// Holds gCheckError for one scope, released also when a failure passes.
class CheckErrorLock {
 public:
  CheckErrorLock() { ThreadLock(&gCheckError); }
  ~CheckErrorLock() { ThreadUnlock(&gCheckError); }
};

}  // namespace

// ---------------------------------------------------------------------------
// CProtocolConnection

CProtocolConnection::CProtocolConnection(CProtocolTalker* o) : ClientConnection(true), owner(o) {}

CProtocolConnection::~CProtocolConnection() {
  Shutdown();
  owner = nullptr;
}

// Leaves processing true when the input wanted is already buffered, so WaitForInput returns
// without waiting.
void CProtocolConnection::WaitAgainUnlessComplete() {
  if (CheckDataComplete()) {
    processing = true;
    return;
  }
  processing = false;
  procState = PROC_READ_NEXT_BLOCK_DATA;
  // Bytes that completed the input meanwhile would otherwise wait for more.
  if (CheckDataComplete()) processing = true;
}

bool CProtocolConnection::PeerReleased() const {
  return (releaseFlags & (kReleasePending | kReleaseReceived)) != 0;
}

// Until the peer has released its side the answer is yes. After that, only a read still running or
// bytes unread at the endpoint count; a failed byte count means no.
bool CProtocolConnection::MoreCanCome() {
  if (!PeerReleased() || reading) return true;
  plat::UInt32 unread = 0;
  plat::EndpointRef ep = GetEndpoint();
  return ep && plat::CountDataBytes(ep, &unread) == 0 && unread > 0;
}

bool CProtocolConnection::IsOpen() { return IsConnected() && (HasData() || MoreCanCome()); }

// Runs background rounds until CheckDataComplete is satisfied, the connection is lost, or the peer
// has closed and nothing is left to read.
void CProtocolConnection::WaitForInput() {
  WaitAgainUnlessComplete();
  while (!processing && conState == CON_CONNECTED) {
    if (!MoreCanCome()) break;
    BackgroundProcess();
  }
  // A server that closed mid-line leaves its last bytes to be taken as
  // they are.
  if (!processing && conState == CON_CONNECTED) processing = true;
}

void CProtocolConnection::ReceiveDataUntilLine(const char* line, CString& text) {
  endLine = line ? line : "";
  WaitForInput();
  try {
    GetResponseData(text);
  } catch (...) {
    endLine.clear();
    throw;
  }
  // Back to line mode: a leftover endLine would make the next GetLine wait for this closing line
  // instead of a line end.
  endLine.clear();
}

void CProtocolConnection::ReceiveDataForCount(long count, CString& text) {
  text = "";
  expectedCount = count;
  WaitForInput();
  try {
    GetResponseData(text);
  } catch (...) {
    expectedCount = -1;
    throw;
  }
  // -1 means no count. A positive one left here would take precedence over both endLine and line
  // mode in CheckDataComplete.
  expectedCount = -1;
}

CString CProtocolConnection::GetLine() {
  WaitForInput();
  return GetResponseLine();
}

// Judges the buffered input by the first mode that applies: a positive expectedCount, then
// endLine, then a plain line. It works on a copy and takes nothing out of the buffer.
unsigned char CProtocolConnection::CheckDataComplete() {
  if (selfRead) return false;
  Handle copy = GetInDataCopy();
  if (!copy) return false;
  std::string data;
  {
    MemoryProcLock lock;
    data.assign(*copy, std::size_t(GetHandleSizeSafe(copy)));
  }
  DisposeHandleSafe(copy);
  if (data.empty()) return false;
  if (expectedCount > 0) return long(data.size()) >= expectedCount;
  // A line that never ends counts as complete at kProtMaxReplyLine, so GetCommandResponse gets to
  // see it and can stop the dialogue instead of buffering on.
  if (endLine.empty()) return data.find('\n') != std::string::npos || long(data.size()) >= kProtMaxReplyLine;
  std::size_t end = data.size();
  auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
  // The closing line needs its own line end, since more of the same line could still follow. With
  // endLine "." and "Hi\r\n.\r\n", the end moves from 7 back to 5 and the start to 4, leaving "."
  // to compare; "Hi\r\n." is not complete yet.
  if (!isBreak(data[end - 1])) return false;
  --end;
  if (end > 0 && isBreak(data[end - 1])) --end;
  std::size_t start = end;
  while (start > 0 && !isBreak(data[start - 1])) --start;
  return end > start && data.compare(start, end - start, endLine) == 0;
}

unsigned char CProtocolConnection::CheckError(long error, const char* text) {
  if (error == 0) return true;
  // The talker's destructor clears owner under this same lock, so owner cannot vanish between the
  // tests and the calls below.
  CheckErrorLock lock;
  // A read racing this side's own close fails on the closed endpoint: no
  // fault of the server's, and an abort has told the dialogue's end once.
  if (owner && owner->ClosedHere()) return false;
  // The connection's own idle limit ends a wait for the server as the
  // owner's time-out does, and is told the same way.
  if (owner && error == kProtFailTimedOut)
    owner->CheckError(error, kProtTimedOut, "GetResponse");
  else if (owner)
    owner->CheckError(error, kProtTransportError, text);
  return false;
}

void CProtocolConnection::DoIdle() {
  ClientConnection::DoIdle();
  // Only the owner's thread may raise its parked error, fail its time-out
  // or run its idle procedure.
  if (owner && GetCurrentThreadId() == owner->OwnerThread()) {
    CheckOwnerTimeout();
    owner->DoConnectionIdle();
  }
}

void CProtocolConnection::CheckOwnerTimeout() {
  // A change in either counter since the last look restarts the owner's time-out; only a silent
  // interval is measured. The count is read once, so the value compared is also the value
  // remembered.
  const std::uint32_t received = receiveCount;
  if (received != seenReceived || outSent != seenSent) {
    seenReceived = received;
    seenSent = outSent;
    owner->ResetTimeout();
    return;
  }
  owner->CheckTimeout();
}

void CProtocolConnection::LogMessageCore(const char*) {}

// ---------------------------------------------------------------------------
// CProtocolTalker

CProtocolTalker::CProtocolTalker(const char* hostText, unsigned short defaultPort, const ProtErrorMap* errors)
    : host(hostText ? hostText : ""),
      errorMap(errors),
      connection(this),
      port(defaultPort),
      ownerThread(GetCurrentThreadId()) {
  // Accepts "host:port", with the port after the last colon. "pop:2110" gives host "pop" and port
  // 2110; in "x:pop:2110" the piece before the host is dropped too. When the last piece gives no
  // number from 1 to 65535, the whole text stays the host and the default port holds.
  const std::string text = hostText ? hostText : "";
  const std::size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    const std::string last = text.substr(colon + 1);
    char* end = nullptr;
    const unsigned long number = std::strtoul(last.c_str(), &end, 10);
    if (number != 0 && number <= 65535) {
      port = static_cast<unsigned short>(number);
      // With a colon at 0, colon - 1 would wrap round and the search would find this same colon
      // again.
      const std::size_t before = colon == 0 ? std::string::npos : text.rfind(':', colon - 1);
      const std::size_t from = before == std::string::npos ? 0 : before + 1;
      host = text.substr(from, colon - from).c_str();
    }
  }
}

CProtocolTalker::~CProtocolTalker() {
  {
    // Another thread in the connection's CheckError either finishes before this or finds no owner.
    // The lock is released before the connection closes.
    CheckErrorLock lock;
    connection.owner = nullptr;
  }
  connection.CloseNow();
}

void CProtocolTalker::ResetTimeout() { lastActivity = plat::TickCount(); }

unsigned long CProtocolTalker::CheckTimeout() {
  const unsigned long ticks = plat::TickCount() - lastActivity;
  // Raises a bare failure without telling the user. Connect, SendCommandGetResult and SendData
  // catch this code and pass it to CheckError, which words it.
  if (ticks > kProtTimeoutTicks) Failure(kProtFailTimedOut, 0);
  return ticks;
}

void CProtocolTalker::SetIdleProc(IdleProc proc, long value) {
  idleProc = proc;
  idleValue = value;
}

void CProtocolTalker::DoConnectionIdle() {
  // A parked error is raised first, so the idle procedure does not run for a dialogue that has
  // already failed.
  CheckErrorQueue();
  if (idleProc) idleProc(this, idleValue);
}

void CProtocolTalker::CheckErrorQueue() {
  const long pending = pendingError;
  if (pending == 0) return;
  // The thread that met the error could not abort for the owner, so the connection is closed here
  // before the failure is raised.
  if (abortPending && IsConnected()) AbortOnce();
  Failure(short(pending), 0);
}

// closedHere is set before closing because the connection's CheckError uses it to ignore reads
// that fail on the closed endpoint. The aborting flag keeps an error met during the abort from
// starting another one.
void CProtocolTalker::AbortOnce() {
  if (aborting) return;
  aborting = true;
  closedHere = true;
  try {
    Abort();
  } catch (...) {
    // The failure being raised already says the dialogue ended.
  }
  aborting = false;
}

CString CProtocolTalker::Connect(const ProtActionMap* actions) {
  const char* step = "Connect";
  closedHere = false;
  try {
    // The connection's waits check the time-out from here on; connecting
    // has its own limit.
    ResetTimeout();
    Log((std::string("Connecting to ") + static_cast<const char*>(host) + ", port " + std::to_string(port)).c_str(), "I: ");
    unsigned long address = 0;
    CheckError(TCPDotAddress(host, &address), kProtNoAddress, host);
    CheckError(connection.ConnectToServer(port, address), kProtNoConnection, host);
    Log("(Connected)", "I: ");
    ResetTimeout();
    // Under implicit TLS the server sends its greeting inside the encrypted channel, so the
    // handshake has to come before the first read.
    if (security == ProtSecurity::kImplicitTLS) StartSecurity();
    step = "GetResponse";
    CString greeting;
    if (actions) ReadGreeting(actions, greeting);
    CheckErrorQueue();
    return greeting;
  } catch (const CException& e) {
    // The step variable tells the user which phase ran out of time. Failures with other codes pass
    // on unchanged.
    if (e.Code() == kProtFailTimedOut) CheckError(kProtFailTimedOut, kProtTimedOut, step);
    throw;
  }
}

bool CProtocolTalker::IsContinuation(const char*) { return false; }

// Gathers the greeting's lines, joined by CR LF with none at the end. Only the first non-empty
// line is matched against the actions. Blank lines are skipped, and the outer loop reads on until
// there is some text or the connection ends.
void CProtocolTalker::ReadGreeting(const ProtActionMap* actions, CString& greeting) {
  bool more = false;
  do {
    do {
      CString line;
      GetCommandResponse(line);
      if (line.IsEmpty()) {
        more = false;
        // In a do-while loop this jumps to the condition below, so with more cleared the loop goes
        // on only for buffered data.
        continue;
      }
      if (greeting.IsEmpty()) {
        CString code;
        DecodeResponse(line, code);
        if (!code.IsEmpty()) PerformAction(code, line, "<connect>", actions);
      }
      if (!greeting.IsEmpty()) greeting += "\r\n";
      greeting += line;
      more = IsContinuation(line);
      // A server that closed during the greeting leaves nothing to wait for.
    } while ((connection.HasData() || more) && IsConnected());
  } while (greeting.IsEmpty() && IsConnected());
}

void CProtocolTalker::Disconnect() {
  closedHere = true;
  connection.CloseNow();
}

void CProtocolTalker::SendCommand(const char* command, const char* argument, const ProtActionMap* actions,
                                  unsigned char secret) {
  CString result;
  SendCommandGetResult(command, argument, actions, result, secret);
}

// Sends one command and, when a table is given, reads one reply line and acts on it; without a
// table no reply is read. A return therefore means the reply was accepted or only warned about, as
// a stopping one raises a failure.
void CProtocolTalker::SendCommandGetResult(const char* command, const char* argument, const ProtActionMap* actions,
                                           CString& result, unsigned char secret) {
  result = "";
  // A line break would end the command early and start another.
  if (HoldsLineBreak(command) || HoldsLineBreak(argument)) StopDialogue(kProtLineBreakInCommand, nullptr);
  // This test comes before the line is built, logged or sent, so a refused secret leaves no trace
  // on the wire.
  if (secret && !secure && security != ProtSecurity::kPlainAllowed) StopDialogue(kProtNoTLS, host);
  std::string line = command ? command : "";
  // No separator is added: the command brings its own space, as in "RETR " with "3".
  if (argument) line += argument;
  std::string logged = line;
  // Only the argument is starred, so a secret must be passed there and not inside the command. The
  // same starred text goes into the alert for a bad reply.
  if (secret) logged = std::string(command ? command : "") + (argument ? "*****" : "");
  Log(logged.c_str(), "S: ");
  SendData((line + "\r\n").c_str());
  if (actions) {
    try {
      GetCommandResponse(result);
    } catch (const CException& e) {
      if (e.Code() == kProtFailTimedOut) CheckError(kProtFailTimedOut, kProtTimedOut, "GetResponse");
      throw;
    }
    CString code;
    DecodeResponse(result, code);
    PerformAction(code, result, logged.c_str(), actions);
  }
  CheckErrorQueue();
}

void CProtocolTalker::SendData(const char* text) {
  // The first check avoids writing after a parked error; the one at the end raises an error that
  // arrived during the send.
  CheckErrorQueue();
  long err = 0;
  try {
    err = connection.SendData(text, std::strlen(text));
  } catch (const CException& e) {
    if (e.Code() == kProtFailTimedOut) CheckError(kProtFailTimedOut, kProtTimedOut, "SendData");
    throw;
  }
  CheckError(err, kProtSendFailed, nullptr);
  CheckErrorQueue();
}

void CProtocolTalker::GetCommandResponse(CString& result) {
  result = connection.GetLine();
  // The limit is the length at which CheckDataComplete stops waiting for a line end.
  if (result.length() >= kProtMaxReplyLine) StopDialogue(kProtReplyTooLong, nullptr);
  if (!result.IsEmpty()) {
    ResetTimeout();
    Log(result, "R: ");
  }
}

void CProtocolTalker::Abort() { Disconnect(); }

void CProtocolTalker::Log(const char* text, const char* prefix) {
  // CheckError can log from another thread, so each entry is added whole under the lock. Replies
  // may hold any bytes, hence the conversion to valid UTF-8.
  std::lock_guard lock(logLock);
  log += prefix ? prefix : "";
  log += plat::MakeValidUtf8(text ? text : "").c_str();
  log += "\r";
}

CString CProtocolTalker::GetLog() {
  std::lock_guard lock(logLock);
  return log;
}

// The first matching row decides. "-ERR no such message" has the code "-ERR", which in
// msgInfoActions selects kProtStop with message 5 of kPOPMessagesList. Reaching the end row means
// the reply was not foreseen, and that is fatal.
void CProtocolTalker::PerformAction(const char* code, const char* reply, const char* command,
                                    const ProtActionMap* actions) {
  if (!actions) return;
  for (const ProtActionMap* entry = actions;; ++entry) {
    if (IsEndAction(*entry)) {
      WarnBadResponse(reply, command, kProtocolMessagesList, kProtUnlistedReply, true);
      return;
    }
    if (entry->code && CompareCStrings(entry->code, code ? code : "", true) != 0) continue;
    short list = entry->messageList;
    short index = entry->messageIndex;
    // A match-all row without a message of its own borrows one from the protocol's error table by
    // reply code; if none fits, list stays 0 and WarnBadResponse uses its general text.
    if (!entry->code && list == 0 && errorMap) {
      for (const ProtErrorMap* error = errorMap; !IsEndError(*error); ++error) {
        if (error->code && CompareCStrings(error->code, code ? code : "", true) == 0) {
          list = error->messageList;
          index = error->messageIndex;
          break;
        }
      }
    }
    // Stopping does not return from WarnBadResponse, which raises a failure; warning logs and lets
    // the caller carry on. An accepted reply needs nothing.
    if (entry->action == kProtStop)
      WarnBadResponse(reply, command, list, index, true);
    else if (entry->action == kProtWarn)
      WarnBadResponse(reply, command, list, index, false);
    return;
  }
}

void CProtocolTalker::WarnBadResponse(const char* reply, const char* command, short list, short index,
                                      unsigned char fatal) {
  std::string text = list == 0 ? ListString(kProtocolMessagesList, kProtUnwantedReply) : ListString(list, index);
  text += "\r";
  text += reply ? reply : "";
  Str255 message;
  ToMessage(text, message);
  Log(std::string(plat::PStringView(message)).c_str(), "I: ");
  if (!fatal) return;
  Str255 details;
  ToMessage(FillParams(ListString(kProtocolMessagesList, kProtReplyDetails),
                       {command ? command : "", reply ? reply : ""}),
            details);
  AlertBadResponse(message, details);
  if (IsConnected()) AbortOnce();
  Failure(kFailCancelled, 0);
}

void CProtocolTalker::DecodeResponse(const char* reply, CString& code) {
  const char* text = reply ? reply : "";
  // "+OK 3 1200" gives "+OK"; a reply without a space is the code as a whole.
  const char* space = std::strchr(text, ' ');
  code = space ? CString(text, space - text) : CString(text);
}

void CProtocolTalker::CheckError(long error, short index, const char* text) {
  if (error == 0) return;
  std::string message = ListString(kProtocolMessagesList, index);
  if (text) message = FillParams(message, {text});
  Str255 filled;
  ToMessage(message, filled);
  FillStringWithError(filled, short(error), 0);
  Log(std::string(plat::PStringView(filled)).c_str(), "E: ");
  AlertError(filled);
  // On the owner's thread this call does not return once there is an error. On another thread it
  // does, and the owner raises the failure later.
  if (GetCurrentThreadId() == ownerThread) {
    if (IsConnected()) AbortOnce();
    Failure(kFailCancelled, 0);
  }
  // Set before pendingError, because CheckErrorQueue looks at it only after seeing a pending
  // error.
  abortPending = true;
  pendingError = kFailCancelled;
}

void CProtocolTalker::StartSecurity() {
  if (secure) return;
  if (const long err = connection.StartTLS(host)) {
    // A failed handshake leaves nothing that can carry a command, not even
    // a closing one.
    Disconnect();
    CheckError(err, kProtNoConnection, host);
  }
  // Set only after the handshake succeeded, since from here on SendCommandGetResult lets secrets
  // through.
  secure = true;
  Log("(TLS started)", "I: ");
}

// Returns only when the connection is encrypted or the account allows plain; otherwise the
// dialogue ends before any login is sent.
void CProtocolTalker::RequireSecurity() {
  if (secure || security == ProtSecurity::kPlainAllowed) return;
  StopDialogue(kProtNoTLS, host);
}

// Logs and shows the message, closes the connection and raises kFailCancelled. It does not return,
// and callers such as GetMessage rely on that to go no further.
void CProtocolTalker::StopDialogue(short index, const char* param) {
  Str255 message;
  ToMessage(FillParams(ListString(kProtocolMessagesList, index), {param ? param : ""}), message);
  Log(std::string(plat::PStringView(message)).c_str(), "E: ");
  AlertError(message);
  if (IsConnected()) AbortOnce();
  Failure(kFailCancelled, 0);
}

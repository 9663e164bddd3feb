/*
 * Speaks the IMAP dialogue on top of the base class's command engine. Init takes the greeting,
 * asks for TLS, logs in and selects the inbox; the message calls then address messages by their
 * number in that selection, and Quit closes it. SendCommandGetResult puts a new tag before a
 * command, CollectReply gathers the bytes and ExamineReply decides where the reply ends, keeping
 * the surplus in pending for the next one. GetMessage finds its text through the literals noted
 * during that framing, so collected, literals and replyWhole describe the latest reply only.
 */
#include "mail/protocols/CIMAPReader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "framework/core/Failures.h"
#include "mail/protocols/CPOPReader.h"
#include "util/find/MatchTests.h"
#include "util/text/TextSearch.h"
#include "util/threads/ThreadMemory.h"

const ProtActionMap imapConnectActions[] = {
    {"OK", kProtAccept, 0, 0}, {"NO", kProtStop, kPOPMessagesList, 6}, gEndActionRec};
const ProtActionMap imapLoginActions[] = {
    {"OK", kProtAccept, 0, 0}, {"NO", kProtStop, kPOPMessagesList, 4}, gEndActionRec};
const ProtActionMap imapMsgIdActions[] = {
    {"OK", kProtAccept, 0, 0}, {"NO", kProtStop, kPOPMessagesList, 5}, gEndActionRec};
const ProtActionMap imapMsgInfoActions[] = {
    {"OK", kProtAccept, 0, 0}, {"NO", kProtStop, kPOPMessagesList, 5}, gEndActionRec};
// A NO warns here and for the logout commands, where the tables above stop the dialogue.
const ProtActionMap imapDeleteActions[] = {
    {"OK", kProtAccept, 0, 0}, {"NO", kProtWarn, kPOPMessagesList, 5}, gEndActionRec};
const ProtActionMap imapLogoutActions[] = {
    {"OK", kProtAccept, 0, 0}, {"NO", kProtWarn, kPOPMessagesList, 5}, gEndActionRec};
const ProtErrorMap imapGeneralErrors[] = {{"NO", kPOPMessagesList, 1}, gEndErrorRec};

namespace {

// STARTTLS: a tagged OK starts TLS; NO or BAD means the server offers none.
const ProtActionMap imapStarttlsActions[] = {
    {"OK", kProtAccept, 0, 0}, {"NO", kProtAccept, 0, 0}, {"BAD", kProtAccept, 0, 0}, gEndActionRec};

// The most a reply may hold: the largest message taken, and room for the
// lines around it.
constexpr std::size_t kMaxImapReplyBytes = std::size_t(kMaxMailMessageBytes) + 1024 * 1024;

bool HoldsLineEnd(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

std::string ImapUpper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The lines of a reply without their line ends.
std::vector<std::string> ReplyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // Without a final line feed this goes past the end and stops the loop; with one, no empty last
    // line is added.
    at = end + 1;
  }
  return lines;
}

// The words of a FETCH line's items, parentheses counting as spaces.
std::vector<std::string> FetchWords(std::string text) {
  std::replace(text.begin(), text.end(), '(', ' ');
  std::replace(text.begin(), text.end(), ')', ' ');
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
    // The last word has no space after it: min turns the "not found" value into the end of the
    // text.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

bool IsNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

CIMAPReader::CIMAPReader(const char* hostText) : CEMailReader(hostText, kIMAPPort, imapGeneralErrors) {}

void CIMAPReader::SetLogin(const char* name, const char* secret) {
  user = name ? name : "";
  password = secret ? secret : "";
}

void CIMAPReader::Init() { Init(user, password); }

// The order is fixed by the protocol and by secrecy: the greeting comes first, TLS must stand
// before the password goes out, and a mailbox can be selected only after the login.
void CIMAPReader::Init(const char* name, const char* secret) {
  const std::string who = name ? name : "";
  const std::string key = secret ? secret : "";
  // The greeting carries no tag: the engine reads it as a line.
  tag = "";
  // The base class reads the greeting, so it must have the incoming data to itself, and bytes left
  // from an earlier session must not open the first reply of this one.
  connection.selfRead = false;
  pending.clear();
  Connect(imapConnectActions);
  StartSecurityAfterGreeting();
  Login(who, key);
  CString selection;
  SendCommandGetResult("SELECT ", "inbox", imapLoginActions, selection, false);
  // Stays -1 when the server's answer holds no EXISTS line, which tells "unknown" from an empty
  // inbox.
  messageCount = -1;
  uidValidity.clear();
  for (const std::string& line : ReplyLines(StdString(selection))) {
    if (line.empty() || line[0] != '*') continue;
    if (messageCount < 0 && StringOffset("EXISTS", line.c_str(), true) > 0) {
      // "* 23 EXISTS" splits into "*", "23" and "EXISTS", so the count is the second word.
      const std::vector<std::string> words = FetchWords(line);
      if (words.size() > 1) messageCount = std::strtol(words[1].c_str(), nullptr, 10);
    }
    const long at = StringOffset("[UIDVALIDITY ", line.c_str(), true);
    if (at >= 0 && uidValidity.empty()) {
      // 13 is the length of "[UIDVALIDITY " with its bracket and space; the value runs from there
      // to the closing bracket.
      const std::string rest = line.substr(std::size_t(at) + 13);
      const std::string value = rest.substr(0, rest.find(']'));
      if (IsNumber(value)) uidValidity = value;
    }
  }
}

// Does nothing when TLS already stands or was there from the start. When the server refuses,
// RequireSecurity has its say first, and Login checks once more before it sends the password.
void CIMAPReader::StartSecurityAfterGreeting() {
  if (secure || security == ProtSecurity::kImplicitTLS) return;
  CString reply;
  SendCommandGetResult("STARTTLS", nullptr, imapStarttlsActions, reply, false);
  CString code;
  DecodeResponse(reply, code);
  if (CompareCStrings(code, "OK", true) != 0) {
    RequireSecurity();
    return;
  }
  // What a plain server sent past its go-ahead may be an attacker's: it
  // never counts as said inside TLS.
  pending.clear();
  StartSecurity();
}

// An empty text gives a pair of quotes, so an empty result can only mean that a literal is needed.
// For example, a"b becomes "a\"b" with its outer quotes.
std::string CIMAPReader::QuotedString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > 127) return std::string();
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

void CIMAPReader::Login(const std::string& name, const std::string& secret) {
  // A line end inside the name or password would end the command early and let the rest be read as
  // a command of its own.
  if (HoldsLineEnd(name) || HoldsLineEnd(secret)) StopDialogue(kProtLineBreakInCommand, nullptr);
  if (!secure && security != ProtSecurity::kPlainAllowed) StopDialogue(kProtNoTLS, host);
  // A text a quoted string cannot carry goes as a synchronising literal:
  // its size ends the line, and its bytes follow the server's "+".
  std::vector<std::string> pieces(1);
  // Builds the lines to send: a literal closes the current piece with its size and opens the next
  // with its bytes. A plain name "jo" and a password of five bytes, one of them above 127, give
  // the pieces "jo" {5} and the five bytes; a name sent as a literal has the password following it
  // in the second piece.
  auto add = [&pieces](const std::string& text) {
    const std::string quoted = QuotedString(text);
    if (!quoted.empty()) {
      pieces.back() += quoted;
      return;
    }
    pieces.back() += "{" + std::to_string(text.size()) + "}";
    pieces.push_back(text);
  };
  add(name);
  pieces.back() += " ";
  add(secret);
  CString result;
  if (pieces.size() == 1) {
    SendCommandGetResult("LOGIN ", pieces[0].c_str(), imapLoginActions, result, true);
    return;
  }
  // No action table goes along, because the loop below collects and judges the replies itself, one
  // for each piece sent.
  SendCommandGetResult("LOGIN ", pieces[0].c_str(), nullptr, result, true);
  // Stands in for the command in the messages and the log, so that the name and password do not
  // show there.
  const std::string logged = std::string(tag) + " LOGIN *****";
  for (std::size_t i = 1; i <= pieces.size(); ++i) {
    const bool last = i == pieces.size();
    try {
      CollectReply(result, !last);
    } catch (const CException& e) {
      if (e.Code() == kProtFailTimedOut) CheckError(kProtFailTimedOut, kProtTimedOut, "GetResponse");
      throw;
    }
    const std::string text = StdString(result);
    const std::vector<std::string> lines = ReplyLines(text);
    const bool goAhead = replyWhole && !lines.empty() && !lines.back().empty() && lines.back()[0] == '+';
    // A tagged answer in place of "+" is the server's refusal: it is judged like a final reply,
    // and the remaining pieces are not sent. The reply to the last piece is always final.
    if (last || !goAhead) {
      CString code;
      DecodeResponse(result, code);
      PerformAction(code, result, logged.c_str(), imapLoginActions);
      CheckErrorQueue();
      return;
    }
    Log("*****", "S: ");
    SendData((pieces[i] + "\r\n").c_str());
  }
}

void CIMAPReader::SendCommandGetResult(const char* command, const char* argument, const ProtActionMap* actions,
                                       CString& result, unsigned char secret) {
  // The first command gets "zx4re_1000", the next "zx4re_1001". The tag must be set before
  // sending, as ExamineReply looks for it to find the end of the reply.
  tag = ("zx4re_" + std::to_string(tagCounter++)).c_str();
  const std::string tagged = std::string(tag) + " " + (command ? command : "");
  CEMailReader::SendCommandGetResult(tagged.c_str(), argument, actions, result, secret);
}

// An empty tag means that the greeting is being read. It is marked whole, since DecodeResponse
// gives no code for a reply that is not.
void CIMAPReader::GetCommandResponse(CString& result) {
  if (tag.IsEmpty()) {
    CEMailReader::GetCommandResponse(result);
    replyWhole = true;
    return;
  }
  CollectReply(result, false);
}

// Lets go of the buffers first, because StopDialogue does not come back; what was pending must not
// be taken for the start of a later reply.
void CIMAPReader::StopTooLong() {
  collected.clear();
  pending.clear();
  literals.clear();
  StopDialogue(kProtReplyTooLong, nullptr);
}

// Reads until ExamineReply calls the reply whole, the server closes, or a time-out, an error or
// the size limit ends the dialogue. Starts with the bytes that came after the previous reply.
void CIMAPReader::CollectReply(CString& result, bool orContinuation) {
  result = "";
  ResetTimeout();
  received = 0;
  collected = std::move(pending);
  pending.clear();
  examined = 0;
  literalLeft = 0;
  midLine = false;
  replyWhole = false;
  literals.clear();
  // From here on every byte is this loop's to frame.
  connection.selfRead = true;
  try {
    // Looked at before the first read: the pending bytes may already hold the whole reply, and
    // waiting for more would then end in a time-out.
    bool whole = ExamineReply(orContinuation);
    while (!whole) {
      Handle data = connection.GetInDataClear();
      if (!data) {
        // Closing is tested only when no data is left, so bytes that arrived before the server
        // closed are still used.
        if (!connection.IsOpen()) break;
        CheckTimeout();
        connection.BackgroundProcess();
        CheckErrorQueue();
        continue;
      }
      const std::size_t from = collected.size();
      bool fits = true;
      {
        MemoryProcLock lock;
        const std::size_t size = std::size_t(std::max(GetHandleSizeSafe(data), 0L));
        // Measured before the append, so that the reply never grows past the limit, even for a
        // moment.
        fits = from + size <= kMaxImapReplyBytes;
        if (fits) collected.append(*data, size);
      }
      DisposeHandleSafe(data);
      if (!fits) StopTooLong();
      ResetTimeout();
      // Zero bytes would cut the text short wherever it is handled as a C string. A space in their
      // place keeps the length, so the announced literal sizes still fit. Only the new bytes need
      // the pass.
      std::replace(collected.begin() + long(from), collected.end(), '\0', ' ');
      // GetReceivedDataSize reports this while the reply comes in; it returns to 0 when the
      // reading ends, also after a failure.
      received = long(collected.size());
      whole = ExamineReply(orContinuation);
    }
    replyWhole = whole;
  } catch (...) {
    received = 0;
    connection.selfRead = false;
    throw;
  }
  received = 0;
  if (!replyWhole) {
    // The server closed before its tagged line: what came is logged, and
    // the reply counts as none.
    const std::vector<std::string> lines = ReplyLines(collected.substr(examined));
    if (!lines.empty() && !lines.back().empty()) Log(lines.back().c_str(), "R: ");
    Log("(Closed by the server)", "I: ");
  }
  // Copied by length, and equal to collected byte for byte, so the offsets in literals hold for
  // both.
  result = CString(collected.data(), long(collected.size()));
}

// Goes through the reply line by line and skips each literal by its size, so that message text
// which looks like a tagged line cannot end the reply. Since examined, literalLeft and midLine
// outlast the call, data may be cut anywhere between two reads. Returns false when it needs more.
bool CIMAPReader::ExamineReply(bool orContinuation) {
  const std::string tagged = std::string(tag) + " ";
  for (;;) {
    if (literalLeft > 0) {
      // Of a literal of 100 bytes with 40 arrived, 40 are passed over and 60 stay in literalLeft
      // for the next call.
      const std::size_t take = std::min(collected.size() - examined, literalLeft);
      examined += take;
      literalLeft -= take;
      if (literalLeft > 0) return false;
      midLine = true;
      continue;
    }
    const std::size_t end = collected.find('\n', examined);
    if (end == std::string::npos) {
      // An unfinished line is measured too; otherwise a server that never sends a line feed could
      // fill the buffer up to the far larger reply limit.
      if (collected.size() - examined > std::size_t(kProtMaxReplyLine)) StopTooLong();
      return false;
    }
    if (end - examined > std::size_t(kProtMaxReplyLine)) StopTooLong();
    std::string line = collected.substr(examined, end - examined);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    examined = end + 1;
    // Text that follows a literal continues the line that announced it. It may announce another
    // literal, but cannot be the tagged line.
    const bool lineStart = !midLine;
    midLine = false;
    if (!line.empty() && line.back() == '}') {
      const std::size_t open = line.rfind('{');
      if (open != std::string::npos) {
        // Takes what stands between the braces: "* 1 FETCH (RFC822 {342}" gives "342".
        const std::string digits = line.substr(open + 1, line.size() - open - 2);
        // Checked before a byte is kept for it: a size that is no number,
        // or larger than any message taken, ends the dialogue.
        if (!IsNumber(digits) || digits.size() > 12) StopTooLong();
        // Twelve digits at most keep the conversion within range, so that the limits are compared
        // with the real number.
        const std::size_t size = std::size_t(std::strtoull(digits.c_str(), nullptr, 10));
        if (size > std::size_t(kMaxMailMessageBytes) || examined + size > kMaxImapReplyBytes) StopTooLong();
        // Noted as an offset, not a pointer, because collected may move as it grows. The offset
        // stays valid: the reply is only ever cut after the last examined line.
        literals.push_back({examined, size, line});
        literalLeft = size;
        // Gives whoever watches the transfer the total that goes with received.
        expectedSize = long(size);
        midLine = true;
        continue;
      }
    }
    if (!lineStart) continue;
    // The space after the tag belongs to the comparison: "zx4re_1000 " does not match a line that
    // starts with "zx4re_10001".
    const bool done = line.compare(0, tagged.size(), tagged) == 0 ||
                      (orContinuation && !line.empty() && line[0] == '+');
    if (!done) continue;
    // What follows the tagged line belongs to the next reply and is handed over through pending;
    // the current reply ends exactly with its tagged line.
    pending = collected.substr(examined);
    collected.resize(examined);
    ResetTimeout();
    Log(line.c_str(), "R: ");
    return true;
  }
}

// From "zx4re_1003 OK done" this takes "OK". The trailing line ends go first, so that the last
// line found is the tagged one and not an empty one. A reply with a single word on that line
// leaves the code empty.
void CIMAPReader::DecodeResponse(const char* replyText, CString& code) {
  code = "";
  if (!replyWhole) return;
  std::string text = replyText ? replyText : "";
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  const std::size_t start = text.find_last_of("\r\n");
  const std::string last = start == std::string::npos ? text : text.substr(start + 1);
  const std::size_t first = last.find(' ');
  if (first == std::string::npos) return;
  const std::size_t from = last.find_first_not_of(' ', first);
  if (from == std::string::npos) return;
  code = last.substr(from, last.find(' ', from) - from).c_str();
}

CString CIMAPReader::ExtractBracketedParam(const char* text, const char* open, const char* close) {
  const std::string t = text ? text : "";
  const std::string o = open ? open : "";
  const std::string c = close ? close : "";
  if (o.empty() || c.empty()) return CString();
  const std::size_t from = t.find(o);
  const std::size_t to = t.find(c);
  // Only the first mark of each kind counts: a close mark before the first open mark gives an
  // empty result, even if another follows.
  if (from == std::string::npos || to == std::string::npos || to == 0 || from > to) return CString();
  const std::size_t begin = from + o.size();
  if (begin > to) return CString();
  return t.substr(begin, to - begin).c_str();
}

long CIMAPReader::GetMessageCount() { return messageCount; }

// Leaves the id empty when the message is flagged deleted or the reply names no UID. With
// UIDVALIDITY 77, "* 3 FETCH (FLAGS (\Seen) UID 812)" gives "77.812".
void CIMAPReader::GetMessageID(long number, CString& id) {
  id = "";
  CString reply;
  SendCommandGetResult("FETCH ", (std::to_string(number) + " (UID FLAGS)").c_str(), imapMsgIdActions, reply, false);
  // The data of this message's FETCH line, in whatever order the server
  // gives its items; other messages' unsolicited lines are passed over.
  const std::string head = "* " + std::to_string(number) + " FETCH";
  for (const std::string& line : ReplyLines(StdString(reply))) {
    if (ImapUpper(line).compare(0, head.size(), head) != 0) continue;
    const std::string items = line.substr(head.size());
    const long flagsAt = StringOffset("FLAGS", items.c_str(), true);
    if (flagsAt >= 0) {
      const CString flags = ExtractBracketedParam(items.c_str() + flagsAt, "(", ")");
      // A message flagged for deletion is skipped.
      if (StringOffset("\\Deleted", flags, true) >= 0) return;
    }
    const std::vector<std::string> words = FetchWords(items);
    // Stops one word early, as the number is read from the word after "UID".
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      if (ImapUpper(words[i]) != "UID" || !IsNumber(words[i + 1])) continue;
      // UIDs are unique only under one UIDVALIDITY: a mailbox made anew
      // numbers its messages from 1 again.
      id = (uidValidity.empty() ? words[i + 1] : uidValidity + "." + words[i + 1]).c_str();
      return;
    }
  }
}

// The fetching flag is up during the transfer and comes down on both ways out. The caller's text
// is set only at the end, so a failure leaves it as it was.
void CIMAPReader::GetMessage(long number, CString& text) {
  message = "";
  fetching = true;
  try {
    CString reply;
    const std::string argument = std::to_string(number) + " rfc822";
    SendCommandGetResult("FETCH ", argument.c_str(), imapMsgInfoActions, reply, false);
    // The message is the literal the server announced for it, byte for
    // byte: literals are never dot-stuffed.
    const Literal* source = nullptr;
    for (const Literal& literal : literals) {
      // Cuts the size off the announcing line: "* 3 FETCH (RFC822 {342}" becomes "* 3 FETCH
      // (RFC822". The item name must stand at the very end, so a literal for another item, such as
      // RFC822.HEADER, is not taken for the message.
      std::string lead = ImapUpper(literal.lead.substr(0, literal.lead.rfind('{')));
      while (!lead.empty() && lead.back() == ' ') lead.pop_back();
      const auto endsWith = [&lead](const std::string& item) {
        return lead.size() >= item.size() && lead.compare(lead.size() - item.size(), item.size(), item) == 0;
      };
      if (endsWith("RFC822") || endsWith("BODY[]")) {
        source = &literal;
        break;
      }
    }
    // An answer without the message is no message: taken as one, an empty
    // text would stand for it and the server's copy could be deleted.
    if (source)
      message = CString(collected.data() + source->at, long(source->size));
    else
      WarnBadResponse(reply, (std::string(tag) + " FETCH " + argument).c_str(), kPOPMessagesList, 5, true);
  } catch (...) {
    fetching = false;
    throw;
  }
  fetching = false;
  text = message;
}

// Only sets the flag. The message keeps its place, and the numbers of the others do not shift,
// until the mailbox is closed.
void CIMAPReader::DeleteMessage(long number) {
  SendCommand("STORE ", (std::to_string(number) + " +FLAGS (\\Deleted)").c_str(), imapDeleteActions, false);
}

long CIMAPReader::GetReceivedDataSize() { return received; }

// CLOSE is what removes the flagged messages for good, so it has to come before LOGOUT.
void CIMAPReader::Quit() {
  SendCommand("CLOSE", nullptr, imapLogoutActions, false);
  SendCommand("LOGOUT", nullptr, imapLogoutActions, false);
}

/*
 * Holds the POP3 side of a mail check: login, message count, stable message names, fetching and
 * deleting. Each command goes through the base talker with a reply table; the table decides
 * whether "-ERR" ends the dialogue, is only logged, or is left for the method to inspect. Init has
 * to succeed before the other commands make sense. The last message fetched is cached with its
 * number, and both GetMessage and the fallback naming in GetMessageID use that cache.
 */
#include "mail/protocols/CPOPReader.h"

#include <mbedtls/md5.h>
#include <mbedtls/sha256.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/Failures.h"
#include "mail/protocols/CMIMEHeader.h"
#include "util/text/TextSearch.h"

const ProtActionMap popConnectActions[] = {
    {"+OK", kProtAccept, 0, 0}, {"-ERR", kProtStop, kPOPMessagesList, 6}, gEndActionRec};
const ProtActionMap userActions[] = {
    {"+OK", kProtAccept, 0, 0}, {"-ERR", kProtStop, kPOPMessagesList, 2}, gEndActionRec};
const ProtActionMap passActions[] = {
    {"+OK", kProtAccept, 0, 0}, {"-ERR", kProtStop, kPOPMessagesList, 3}, gEndActionRec};
// A refused APOP only warns, so AuthenticateAPOP can return false and Init can go on to USER and
// PASS.
const ProtActionMap apopActions[] = {
    {"+OK", kProtAccept, 0, 0}, {"-ERR", kProtWarn, kPOPMessagesList, 4}, gEndActionRec};
const ProtActionMap msgInfoActions[] = {
    {"+OK", kProtAccept, 0, 0}, {"-ERR", kProtStop, kPOPMessagesList, 5}, gEndActionRec};
// Both replies are accepted, so the caller has to test the reply itself, as GetMessageID does.
const ProtActionMap msgInfoAllowFailActions[] = {{"+OK", kProtAccept, 0, 0}, {"-ERR", kProtAccept, 0, 0}, gEndActionRec};
const ProtActionMap popDeleteActions[] = {{"+OK", kProtAccept, 0, 0}, {"-ERR", kProtWarn, 0, 0}, gEndActionRec};
const ProtErrorMap popGeneralErrors[] = {{"-ERR", kPOPMessagesList, 1}, gEndErrorRec};

namespace {

// STLS (RFC 2595): "+OK" starts TLS; "-ERR" means the server offers none.
const ProtActionMap stlsActions[] = {{"+OK", kProtAccept, 0, 0}, {"-ERR", kProtAccept, 0, 0}, gEndActionRec};

bool BeginsWithErr(const CString& reply) { return std::strncmp(StdString(reply).c_str(), "-ERR", 4) == 0 ||
                                                  std::strncmp(StdString(reply).c_str(), "-err", 4) == 0; }

// The `n`th word (from 0) of a reply line.
std::string Word(const CString& reply, std::size_t n) {
  // Runs of spaces count as one separator: in "+OK 3 1200" word 1 is "3" and word 2 is "1200".
  // Asking past the last word gives an empty string.
  const std::string text = StdString(reply);
  std::size_t at = 0;
  for (std::size_t i = 0;; ++i) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    if (at >= text.size()) return std::string();
    if (i == n) return text.substr(at, end - at);
    at = end;
  }
}

// Two lowercase digits for each byte, high half first: 0x3f becomes "3f".
std::string Hex(const unsigned char* bytes, std::size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < count; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

}  // namespace

CPOPReader::CPOPReader(const char* host) : CEMailReader(host, kPOPPort, popGeneralErrors) {}

void CPOPReader::SetLogin(const char* name, const char* secret) {
  user = name ? name : "";
  password = secret ? secret : "";
}

void CPOPReader::Init() { Init(user, password); }

void CPOPReader::StartSecurityAfterGreeting() {
  // Under implicit TLS, Connect has already made the handshake before the greeting.
  if (secure || security == ProtSecurity::kImplicitTLS) return;
  CString reply;
  SendCommandGetResult("STLS", nullptr, stlsActions, reply, false);
  if (BeginsWithErr(reply))
    RequireSecurity();
  else
    StartSecurity();
}

// Tries APOP on the first connection; without a stamp, or when APOP is refused, it logs in with
// USER and PASS on a fresh one. The stamp comes from the greeting read before STLS, as the server
// sends no second greeting after the handshake.
void CPOPReader::Init(const char* name, const char* secret) {
  const std::string who = name ? name : "";
  const std::string key = secret ? secret : "";
  const CString greeting = Connect(popConnectActions);
  StartSecurityAfterGreeting();
  CString stamp;
  if (DecodeAPOP(greeting, stamp) && AuthenticateAPOP(stamp, who.c_str(), key.c_str())) return;
  if (IsConnected()) Disconnect();
  // A new connection starts without TLS.
  secure = false;
  // The secure flag must be cleared before this point: left set, STLS would be skipped and PASS
  // would go out as if encrypted.
  Connect(popConnectActions);
  StartSecurityAfterGreeting();
  AuthenticatePlain(who.c_str(), key.c_str());
}

unsigned char CPOPReader::DecodeAPOP(const char* greeting, CString& stamp) {
  stamp = "";
  const std::string text = greeting ? greeting : "";
  if (text.find('@') == std::string::npos) return false;
  const std::size_t open = text.find('<');
  if (open == std::string::npos) return false;
  const std::size_t close = text.find('>', open);
  if (close == std::string::npos) return false;
  // For "+OK ready <12.34@host>", open is 10 and close is 21, so 12 characters are kept, brackets
  // included.
  stamp = text.substr(open, close - open + 1).c_str();
  return true;
}

void CPOPReader::AuthenticatePlain(const char* name, const char* secret) {
  SendCommand("USER ", name, userActions, false);
  SendCommand("PASS ", secret, passActions, true);
}

unsigned char CPOPReader::AuthenticateAPOP(const char* stamp, const char* name, const char* secret) {
  // The digest covers the stamp, brackets included, followed directly by the password.
  const CString digest = md5Convert((std::string(stamp ? stamp : "") + (secret ? secret : "")).c_str());
  CString reply;
  // The digest lets the password be guessed offline, so it is logged as
  // stars like a password.
  SendCommandGetResult((std::string("APOP ") + (name ? name : "") + " ").c_str(), digest, apopActions, reply, true);
  return !BeginsWithErr(reply);
}

long CPOPReader::GetMessageCount() {
  CString reply;
  SendCommandGetResult("STAT", nullptr, msgInfoActions, reply, false);
  // "+OK 3 1200" gives 3; a reply without a second word gives 0.
  return std::strtol(Word(reply, 1).c_str(), nullptr, 10);
}

void CPOPReader::GetMessageID(long number, CString& id) {
  CString reply;
  SendCommandGetResult("UIDL ", std::to_string(number).c_str(), msgInfoAllowFailActions, reply, false);
  if (!BeginsWithErr(reply)) {
    id = Word(reply, 2).c_str();
    return;
  }
  // Without UIDL the message is named by its own bytes: a Message-ID or
  // Date is the sender's to choose, and may be another message's.
  CString text;
  // The fetch also fills the cache, so asking for this message next costs no second RETR.
  GetMessage(number, text);
  unsigned char digest[32];
  mbedtls_sha256_ret(reinterpret_cast<const unsigned char*>(static_cast<const char*>(text)), std::size_t(text.length()),
                     digest, 0);
  id = Hex(digest, sizeof digest).c_str();
}

void CPOPReader::GetMessage(long number, CString& text) {
  if (number == messageNumber) {
    text = message;
    return;
  }
  fetching = true;
  try {
    CString reply;
    SendCommandGetResult("RETR ", std::to_string(number).c_str(), msgInfoActions, reply, false);
    if (CalcMessageSize(reply) && expectedSize > kMaxMailMessageBytes) StopDialogue(kProtReplyTooLong, nullptr);
    CString data;
    connection.ReceiveDataUntilLine(".", data);
    // An error parked by another thread must surface here, before a partial text is stored as the
    // message.
    CheckErrorQueue();
    std::string bytes = StdString(data);
    // DropLastDot only writes a NUL over the dot, so the string is cut to its new length
    // afterwards.
    DropLastDot(bytes.data());
    bytes.resize(std::strlen(bytes.c_str()));
    DropDoubleDots(bytes.data());
    bytes.resize(std::strlen(bytes.c_str()));
    // Text and number change together, and only after a complete fetch, so a failure leaves the
    // earlier pair matching.
    message = bytes.c_str();
    messageNumber = number;
  } catch (...) {
    fetching = false;
    throw;
  }
  fetching = false;
  text = message;
}

void CPOPReader::DropLastDot(char* text) {
  if (!text) return;
  std::size_t end = std::strlen(text);
  if (end > 0 && text[end - 1] == '\n') --end;
  if (end > 0 && text[end - 1] == '\r') --end;
  if (end == 0 || text[end - 1] != '.') return;
  const std::size_t dot = end - 1;
  // The dot must stand at a line start: "Hi\r\n.\r\n" becomes "Hi\r\n", while "Hi.\r\n" stays
  // whole.
  if (dot > 0 && text[dot - 1] != '\n' && text[dot - 1] != '\r') return;
  text[dot] = '\0';
}

void CPOPReader::DeleteMessage(long number) {
  SendCommand("DELE ", std::to_string(number).c_str(), popDeleteActions, false);
}

long CPOPReader::GetReceivedDataSize() { return connection.GetInDataSize(); }

// With no reply table the answer is not waited for. POP3 servers carry out the deletions on QUIT.
void CPOPReader::Quit() { SendCommand("QUIT", nullptr, nullptr, false); }

CString CPOPReader::md5Convert(const char* text) {
  unsigned char digest[16];
  const char* bytes = text ? text : "";
  mbedtls_md5_ret(reinterpret_cast<const unsigned char*>(bytes), std::strlen(bytes), digest);
  return Hex(digest, sizeof digest).c_str();
}

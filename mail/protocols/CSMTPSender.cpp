#include "mail/protocols/CSMTPSender.h"

#include <cctype>
#include <cstring>

#include "framework/core/Failures.h"
#include "mail/protocols/TextCodecs.h"
#include "util/find/MatchTests.h"
#include "util/text/TextSearch.h"

const ProtActionMap connectActions[] = {{"220", kProtAccept, 0, 0}, {nullptr, kProtStop, 0, 0}, gEndActionRec};
const ProtActionMap heloActions[] = {{"250", kProtAccept, 0, 0}, {nullptr, kProtWarn, 0, 0}, gEndActionRec};
const ProtActionMap ehloActions[] = {{"250", kProtAccept, 0, 0}, {nullptr, kProtWarn, 0, 0}, gEndActionRec};
const ProtActionMap startTLSActions[] = {{"220", kProtAccept, 0, 0}, {nullptr, kProtStop, 0, 0}, gEndActionRec};
const ProtActionMap authLoginActions[] = {
    {"334", kProtAccept, 0, 0}, {"235", kProtAccept, 0, 0}, {nullptr, kProtStop, 0, 0}, gEndActionRec};
const ProtActionMap mailFromActions[] = {{"250", kProtAccept, 0, 0}, {nullptr, kProtStop, 0, 0}, gEndActionRec};
// 251: the server will forward the mail, which accepts the recipient.
const ProtActionMap rcptToActions[] = {
    {"250", kProtAccept, 0, 0}, {"251", kProtAccept, 0, 0}, {nullptr, kProtStop, 0, 0}, gEndActionRec};
const ProtActionMap dataStartActions[] = {{"354", kProtAccept, 0, 0}, {nullptr, kProtStop, 0, 0}, gEndActionRec};
const ProtActionMap dataEndActions[] = {{"250", kProtAccept, 0, 0}, {nullptr, kProtStop, 0, 0}, gEndActionRec};

const ProtErrorMap smtpGeneralErrors[] = {
    {"421", kSMTPMessagesList, 1},  {"450", kSMTPMessagesList, 2},  {"451", kSMTPMessagesList, 3},
    {"452", kSMTPMessagesList, 4},  {"500", kSMTPMessagesList, 5},  {"501", kSMTPMessagesList, 6},
    {"502", kSMTPMessagesList, 7},  {"503", kSMTPMessagesList, 8},  {"504", kSMTPMessagesList, 9},
    {"550", kSMTPMessagesList, 10}, {"551", kSMTPMessagesList, 11}, {"552", kSMTPMessagesList, 12},
    {"553", kSMTPMessagesList, 13}, {"554", kSMTPMessagesList, 14}, gEndErrorRec};

namespace {

// The rounds of AUTH LOGIN a server may ask for before the sender gives up
// on it: a user name and a password, with room to spare.
constexpr int kMaxAuthRounds = 8;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper((unsigned char)c));
  return text;
}

// What the EHLO reply offers: each line's text after its code and
// separator, in upper case.
std::vector<std::string> Keywords(const std::vector<std::string>& lines) {
  std::vector<std::string> keywords;
  for (const std::string& line : lines) {
    std::size_t i = 0;
    while (i < line.size() && std::isdigit((unsigned char)line[i])) ++i;
    if (i < line.size() && (line[i] == '-' || line[i] == ' ')) ++i;
    keywords.push_back(Upper(line.substr(i)));
  }
  return keywords;
}

// The words of `text`, split at spaces (and at the "=" of "AUTH=").
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '=' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

CSMTPSender::CSMTPSender(const char* host) : CEMailProtocol(host, kSMTPPort, smtpGeneralErrors) {}

CSMTPSender::~CSMTPSender() = default;

void CSMTPSender::SetAuthentication(const char* u, const char* p) {
  user = u ? u : "";
  password = p ? p : "";
}

void CSMTPSender::SetFromAddress(const char* address) { fromAddress = address ? address : ""; }

void CSMTPSender::SetFromDomain(const char* domain) { fromDomain = domain ? domain : ""; }

void CSMTPSender::AddRecipient(const char* address) { recipients.emplace_back(address ? address : ""); }

void CSMTPSender::SetData(const char* text) {
  const std::string_view in = text ? text : "";
  data.clear();
  data.reserve(in.size() + in.size() / 16 + 2);
  bool lineStart = true;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (lineStart && c == '.') data += '.';
    if (c == '\r' || c == '\n') {
      data += "\r\n";
      if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
      lineStart = true;
      continue;
    }
    data += c;
    lineStart = false;
  }
}

bool CSMTPSender::IsContinuation(const char* line) {
  return line && std::strlen(line) >= 4 && std::isdigit((unsigned char)line[0]) &&
         std::isdigit((unsigned char)line[1]) && std::isdigit((unsigned char)line[2]) && line[3] == '-';
}

void CSMTPSender::DecodeResponse(const char* reply, CString& code) {
  const char* text = reply ? reply : "";
  std::size_t n = 0;
  while (std::isdigit((unsigned char)text[n])) ++n;
  code = CString(text, long(n));
}

void CSMTPSender::Send() {
  Connect(connectActions);
  stage = 1;
  CmdHelo();
  stage = 2;
  CmdMailFrom();
  CmdRcptTo();
  stage = 3;
  CmdData();
  stage = 4;
  if (IsConnected()) CmdQuit();
  stage = 5;
}

std::vector<std::string> CSMTPSender::SayEhlo() {
  CString first;
  SendCommandGetResult("EHLO", (" " + fromDomain).c_str(), ehloActions, first, false);
  std::vector<std::string> lines{std::string(first)};
  // A server that closed mid-reply leaves nothing more to wait for.
  while ((lines.back().empty() || IsContinuation(lines.back().c_str())) && IsConnected()) {
    CString next;
    GetCommandResponse(next);
    if (next.IsEmpty()) {
      if (!IsConnected()) break;
      continue;
    }
    if (lines.back().empty())
      lines.back() = std::string(next);
    else
      lines.emplace_back(next);
  }
  CheckErrorQueue();
  return lines;
}

void CSMTPSender::CmdHelo() {
  std::vector<std::string> lines = SayEhlo();
  if (!StartsWith(lines.back(), "250")) {
    // EHLO refused: HELO offers neither TLS nor a login.
    SendCommand("HELO", (" " + fromDomain).c_str(), heloActions, false);
    RequireSecurity();
    return;
  }
  std::vector<std::string> keywords = Keywords(lines);
  auto offers = [&](const char* word) {
    for (const std::string& k : keywords) {
      const std::vector<std::string> w = Words(k);
      if (!w.empty() && w[0] == word) return true;
    }
    return false;
  };
  if (!IsSecure()) {
    if (offers("STARTTLS")) {
      SendCommand("STARTTLS", nullptr, startTLSActions, false);
      StartSecurity();
      // What the server said before TLS may have been forged on the way.
      lines = SayEhlo();
      if (!StartsWith(lines.back(), "250")) StopDialogue(kProtUnlistedReply, nullptr);
      keywords = Keywords(lines);
    } else {
      RequireSecurity();
    }
  }
  std::vector<std::string> methods;
  bool authOffered = false;
  for (const std::string& k : keywords) {
    const std::vector<std::string> w = Words(k);
    if (w.empty() || w[0] != "AUTH") continue;
    authOffered = true;
    methods.insert(methods.end(), w.begin() + 1, w.end());
  }
  if (!authOffered) {
    if (!user.empty()) Log("[Username not required]", "E: ");
    return;
  }
  if (user.empty()) {
    Log("[No username supplied]", "E: ");
    return;
  }
  bool login = false;
  std::string offered;
  for (const std::string& m : methods) {
    login = login || m == "LOGIN";
    if (!offered.empty()) offered += ' ';
    offered += m;
  }
  if (!login) StopDialogue(kProtNoLoginMethod, offered.c_str());
  Authenticate();
}

void CSMTPSender::Authenticate() {
  if (user.empty()) {
    Log("[No username supplied]", "E: ");
    return;
  }
  std::string answer;
  bool secret = false;
  for (int round = 0; round < kMaxAuthRounds; ++round) {
    CString reply;
    // Mechanism names are upper case (RFC 4422), and servers that compare
    // them exactly refuse "login".
    if (round == 0)
      SendCommandGetResult("AUTH LOGIN", nullptr, authLoginActions, reply, false);
    else
      // The answer goes as the argument, so a secret one is logged as stars.
      SendCommandGetResult("", answer.c_str(), authLoginActions, reply, secret);
    const std::string text(reply);
    if (StartsWith(text, "235")) return;
    const std::size_t space = text.find(' ');
    std::string word = space == std::string::npos ? "" : text.substr(space + 1);
    word = word.substr(0, word.find(' '));
    const std::string challenge(Base64DecodeString(word.c_str()));
    // Servers word the two challenges differently ("Username:", "User
    // Name"), so the words are looked for, not one spelling.
    if (StringOffset("user", challenge.c_str(), true) >= 0) {
      answer = std::string(Base64EncodeString(user.c_str()));
      secret = false;
    } else if (StringOffset("pass", challenge.c_str(), true) >= 0) {
      answer = std::string(Base64EncodeString(password.c_str()));
      secret = true;
    } else {
      // Cancelled, so that the server does not take the next command as
      // the answer; the dialogue goes on without logging in.
      SendCommand("*", nullptr, nullptr, false);
      CString cancelled;
      GetCommandResponse(cancelled);
      return;
    }
  }
}

void CSMTPSender::WrapAddress(CString& text, const char* address) {
  text += "<";
  text += address ? address : "";
  text += ">";
}

void CSMTPSender::CmdMailFrom() {
  CString argument;
  WrapAddress(argument, fromAddress.c_str());
  SendCommand("MAIL FROM:", argument, mailFromActions, false);
}

void CSMTPSender::CmdRcptTo() {
  for (const std::string& recipient : recipients) {
    CString argument;
    WrapAddress(argument, recipient.c_str());
    SendCommand("RCPT TO:", argument, rcptToActions, false);
  }
}

void CSMTPSender::CmdData() {
  SendCommand("DATA", nullptr, dataStartActions, false);
  SendData(data.c_str());
  // After a text ending in CR LF the mark is "." alone: another CR LF would
  // add an empty line to the message.
  const bool endsWithLine = data.empty() || (data.size() >= 2 && data.compare(data.size() - 2, 2, "\r\n") == 0);
  Log(".", "S: ");
  SendData(endsWithLine ? ".\r\n" : "\r\n.\r\n");
  CString reply;
  GetCommandResponse(reply);
  CString code;
  DecodeResponse(reply, code);
  PerformAction(code, reply, "<end of data>", dataEndActions);
  CheckErrorQueue();
}

void CSMTPSender::CmdQuit() {
  if (IsConnected()) SendCommand("QUIT", nullptr, nullptr, false);
}

void CSMTPSender::Abort() {
  if (IsConnected()) CmdQuit();
}

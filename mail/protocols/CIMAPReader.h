#pragma once
// Reads the inbox of an IMAP server with the same calls as the POP3
// reader: logs in, selects "inbox", counts its messages, names each by the
// mailbox's UIDVALIDITY and its UID, fetches a message's whole source and
// flags messages deleted. Every command carries a tag of its own; a reply
// is read the way the protocol frames it, a literal's announced bytes
// taken whole and never searched for the tag, up to the tagged line.

#include <atomic>
#include <string>
#include <vector>

#include "mail/protocols/CEMailProtocol.h"

extern const ProtActionMap imapConnectActions[];
extern const ProtActionMap imapLoginActions[];
extern const ProtActionMap imapMsgIdActions[];
extern const ProtActionMap imapMsgInfoActions[];
extern const ProtActionMap imapDeleteActions[];
extern const ProtActionMap imapLogoutActions[];
extern const ProtErrorMap imapGeneralErrors[];

constexpr unsigned short kIMAPPort = 143;

class CIMAPReader : public CEMailReader {
 public:
  explicit CIMAPReader(const char* host);

  void SetLogin(const char* user, const char* password);
  void Init() override;
  void Init(const char* user, const char* password);
  long GetMessageCount() override;
  void GetMessageID(long number, CString& id) override;
  void GetMessage(long number, CString& text) override;
  void DeleteMessage(long number) override;
  long GetReceivedDataSize() override;
  void Quit() override;

  // Every command goes out with the next tag in front of it.
  void SendCommandGetResult(const char* command, const char* argument, const ProtActionMap* actions,
                            CString& result, unsigned char secret) override;
  // The whole reply to the command in progress, through its tagged line.
  void GetCommandResponse(CString& result) override;
  // The second word of the reply's last non-empty line; none for a reply
  // the server ended before its tagged line.
  void DecodeResponse(const char* reply, CString& code) override;

  // The text between the first `open` and the first `close` mark, when the
  // open mark comes first and the close mark is not at the start.
  static CString ExtractBracketedParam(const char* text, const char* open, const char* close);
  // A name or password as the protocol carries it: a quoted string, a
  // backslash before `\` and `"`; empty when it needs a literal instead
  // (bytes above 127).
  static std::string QuotedString(const std::string& text);

  const CString& GetTag() const { return tag; }
  // The mailbox's UIDVALIDITY from the selection; empty without one.
  const std::string& GetUidValidity() const { return uidValidity; }

 private:
  struct Literal {
    std::size_t at;    // in the reply
    std::size_t size;
    std::string lead;  // the text of the line that announced it
  };

  void StartSecurityAfterGreeting();
  void Login(const std::string& name, const std::string& secret);
  // Collects the reply; with `orContinuation` a line starting with "+"
  // (the server's go-ahead for a literal) ends it too.
  void CollectReply(CString& result, bool orContinuation);
  // Examines the reply from where the last look stopped; true once it is
  // whole.
  bool ExamineReply(bool orContinuation);
  [[noreturn]] void StopTooLong();

  CString tag;
  CString message;
  long tagCounter = 1000;
  long messageCount = -1;
  std::atomic<long> received{0};
  std::string uidValidity;
  CString user;
  CString password;

  // The reply being collected, the bytes after the last tagged line
  // (seen at the front of the next reply), and the reading state.
  std::string collected;
  std::string pending;
  std::size_t examined = 0;
  std::size_t literalLeft = 0;
  bool midLine = false;  // the text after a literal goes on its line
  bool replyWhole = true;
  std::vector<Literal> literals;
};

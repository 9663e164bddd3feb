#pragma once
// Reads a mailbox over POP3: logs in (APOP when the greeting offers a time
// stamp, else USER and PASS), counts the messages, names each by a stable
// identity, fetches a message's whole source and deletes messages. Under
// the STARTTLS setting the dialogue asks for STLS right after the
// greeting, and no secret goes over a plain connection unless the account
// allows one.

#include "mail/protocols/CEMailProtocol.h"

extern const ProtActionMap popConnectActions[];
extern const ProtActionMap userActions[];
extern const ProtActionMap passActions[];
extern const ProtActionMap apopActions[];
extern const ProtActionMap msgInfoActions[];
extern const ProtActionMap msgInfoAllowFailActions[];
extern const ProtActionMap popDeleteActions[];
extern const ProtErrorMap popGeneralErrors[];

constexpr short kPOPMessagesList = 4110;
constexpr unsigned short kPOPPort = 110;
// The largest message taken: anything announced larger ends the dialogue
// before anything is kept for it.
constexpr long kMaxMailMessageBytes = 256L * 1024 * 1024;

class CPOPReader : public CEMailReader {
 public:
  explicit CPOPReader(const char* host);

  void SetLogin(const char* user, const char* password);
  void Init() override;
  void Init(const char* user, const char* password);
  long GetMessageCount() override;
  void GetMessageID(long number, CString& id) override;
  void GetMessage(long number, CString& text) override;
  void DeleteMessage(long number) override;
  long GetReceivedDataSize() override;
  void Quit() override;

  // The greeting's "<…@…>" time stamp, brackets and all; false without one.
  static unsigned char DecodeAPOP(const char* greeting, CString& stamp);
  void AuthenticatePlain(const char* user, const char* password);
  unsigned char AuthenticateAPOP(const char* stamp, const char* user, const char* password);
  // Removes the final lone-dot line and its line end; the line end before
  // it is the message's own and stays.
  static void DropLastDot(char* text);
  static CString md5Convert(const char* text);

 private:
  // STLS when the dialogue wants TLS and the connection has none yet.
  void StartSecurityAfterGreeting();

  CString message;
  long messageNumber = -1;
  CString user;
  CString password;
};

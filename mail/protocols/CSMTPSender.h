#pragma once
// Sends one finished message to an SMTP server: greeting, EHLO (HELO when
// refused), STARTTLS when offered, AUTH LOGIN when the account has a user
// name, MAIL FROM, one RCPT TO per recipient, DATA with the dot-stuffed
// text, QUIT.

#include <string>
#include <vector>

#include "mail/protocols/CEMailProtocol.h"

extern const ProtActionMap connectActions[];
extern const ProtActionMap heloActions[];
extern const ProtActionMap ehloActions[];
extern const ProtActionMap startTLSActions[];
extern const ProtActionMap authLoginActions[];
extern const ProtActionMap mailFromActions[];
extern const ProtActionMap rcptToActions[];
extern const ProtActionMap dataStartActions[];
extern const ProtActionMap dataEndActions[];
extern const ProtErrorMap smtpGeneralErrors[];

constexpr short kSMTPMessagesList = 4100;
constexpr unsigned short kSMTPPort = 25;

class CSMTPSender : public CEMailProtocol {
 public:
  explicit CSMTPSender(const char* host);
  ~CSMTPSender() override;

  void SetAuthentication(const char* user, const char* password);
  void SetFromAddress(const char* address);
  void SetFromDomain(const char* domain);
  void AddRecipient(const char* address);
  // Every line end becomes CR LF, and every line that begins with "."
  // (the first too) gets a second one, so no line of the text can end the
  // data early.
  void SetData(const char* text);
  void Send();

  void Abort() override;
  void DecodeResponse(const char* reply, CString& code) override;

  virtual void CmdHelo();
  virtual void Authenticate();
  virtual void CmdMailFrom();
  virtual void CmdRcptTo();
  virtual void CmdData();
  virtual void CmdQuit();
  static void WrapAddress(CString& text, const char* address);

  short GetStage() const { return stage; }
  const std::string& GetData() const { return data; }

 protected:
  bool IsContinuation(const char* line) override;

 private:
  // EHLO and its whole reply; the reply's lines.
  std::vector<std::string> SayEhlo();

  std::vector<std::string> recipients;
  std::string user;
  std::string password;
  std::string data;
  std::string fromAddress;
  std::string fromDomain;
  std::atomic<short> stage{0};
};

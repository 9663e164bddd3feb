#pragma once
// The mail clients' talker (its alerts become queued error objects), the
// reading interface of the POP3 and IMAP clients, and the errors shown to
// the user with the exchange's log.

#include <string>

#include "mail/protocols/CProtocolTalker.h"
#include "mail/records/CEMailThreadError.h"

// Button titles of the error dialogs (list 2003, whose first item is "OK";
// its second is "Cancel").
constexpr short kButtonOK = 1;
constexpr short kButtonDetails = 144;
constexpr short kButtonShowLog = 145;

class CEMailProtocol : public CProtocolTalker {
 public:
  CEMailProtocol(const char* host, unsigned short port, const ProtErrorMap* errors);
  void AlertBadResponse(ConstStringPtr message, ConstStringPtr details) override;
  void AlertError(ConstStringPtr message) override;
};

class CEMailReader : public CEMailProtocol {
 public:
  CEMailReader(const char* host, unsigned short port, const ProtErrorMap* errors);

  // Un-stuffs the lines the server stuffed: a line beginning with two dots
  // then begins with one, the first line too.
  virtual void DropDoubleDots(char* text);
  // Reads the size a "... 1234 octets follow" reply announces into
  // expectedSize; false (and 0) when it announces none.
  virtual unsigned char CalcMessageSize(const char* reply);

  virtual void Init() = 0;
  virtual long GetMessageCount() = 0;
  virtual void GetMessage(long index, CString& text) = 0;
  virtual void GetMessageID(long index, CString& id) = 0;
  virtual void DeleteMessage(long index) = 0;
  virtual long GetReceivedDataSize() = 0;
  virtual void Quit() = 0;

  std::atomic<bool> fetching{false};
  std::atomic<long> expectedSize{0};
};

// A transport or time-out error, with the log of the exchange.
class CEMailProtocolError : public CEMailThreadError {
 public:
  CEMailProtocolError(ThreadId thread, ConstStringPtr message, const char* log);
  // The message, with a second button that opens the log in a text window.
  void DoDisplayMessage() override;
  const std::string& GetLog() const { return log; }

 protected:
  CEMailProtocolError(ThreadId thread, ConstStringPtr message, const char* log, Unattached);
  void ShowLog();
  std::string log;
};

// A reply that ended the dialogue, with its details.
class CEMailProtocolResponseError : public CEMailProtocolError {
 public:
  CEMailProtocolResponseError(ThreadId thread, ConstStringPtr message, ConstStringPtr details, const char* log);
  // The message first; its second button shows the details, whose second
  // button opens the log.
  void DoDisplayMessage() override;
  const std::string& GetDetails() const { return details; }

 protected:
  std::string details;
};

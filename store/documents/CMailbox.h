#pragma once
// To-do mailboxes: a record "sdTo" of the properties file per receiving
// user (record id the user's number) holding the messages sent to that
// user, oldest first. The message class belongs to the to-do layer, which
// registers its maker and delivers what arrives.

#include <functional>
#include <memory>

#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"

constexpr unsigned short kTagMailbox = 16709;
constexpr unsigned short kTagSentMessage = 16710;
constexpr OSType kRecMailbox = FourCC("sdTo");

// One message: a to-do or a text, with the sender's own claim of who sent
// it. Delivery runs nothing a message holds.
class CSentMessageBase : public CDBObject {
 public:
  CSentMessageBase() : CDBObject(kTagSentMessage) {}
  virtual bool IsTextMessage() = 0;
  virtual CString GetText() = 0;
  virtual unsigned long GetSender() = 0;
};

using SentMessageMaker = std::function<CSentMessageBase*()>;
void SetSentMessageMaker(SentMessageMaker maker);

class CMailbox : public CDBResObject {
 public:
  explicit CMailbox(unsigned long user);
  ~CMailbox() override;
  // After the record part: the messages as an object list.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  CObjectList* Messages() { return messages.get(); }

 private:
  std::unique_ptr<CObjectList> messages;
};

// What delivering needs of the to-do layer: a to-do message is appended to
// the user's to-do file and saved, and opened as a sticky note (answering
// a notify-back); a text message is shown in a message palette. Either may
// fail, and then the message stays in the mailbox.
class MailDelivery {
 public:
  virtual ~MailDelivery() = default;
  virtual void Deliver(CSentMessageBase* message) = 0;
};

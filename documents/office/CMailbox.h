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
constexpr unsigned short kTagTodo = 73;
constexpr OSType kRecMailbox = FourCC("sdTo");
// Sent to dependents of a to-do once a copy of it went to another user.
constexpr long kReasonTodoSent = 2043;

// What sending and delivering need of a to-do; the to-do layer implements
// it. It is an interface beside the stored object rather than its base, so
// that the to-do records keep their own chain of bases (a record with a
// document, matched by finds and reports) and hold one stored object only.
class CTodoBase {
 public:
  CTodoBase() = default;
  CTodoBase(const CTodoBase&) = default;
  CTodoBase& operator=(const CTodoBase&) = default;
  virtual ~CTodoBase() = default;
  // The stored object this to-do is: what a message stores and loads, and
  // what the to-do's dependents hear from.
  virtual CDBObject* TodoRecord() = 0;
  [[nodiscard]] virtual CTodoBase* CopyTodo() = 0;
  virtual CString GetNotes() = 0;
  virtual void SetNotes(const CString& notes) = 0;
  // Marks the to-do as changed, to be saved with its file.
  virtual void MarkChanged() = 0;
};

// One message: a to-do or a text, with the sender's own claim of who sent
// it. Delivery runs nothing a message holds.
class CSentMessageBase : public CDBObject {
 public:
  CSentMessageBase() : CDBObject(kTagSentMessage) {}
  virtual bool IsTextMessage() = 0;
  virtual CString GetText() = 0;
  virtual unsigned long GetSender() = 0;
  // Null for a text message.
  virtual CTodoBase* GetTodo() = 0;
  // Whether the sender wants a text back once the to-do arrived.
  virtual bool GetNotifyBack() = 0;
  // Make a new message a to-do message (taking the to-do) or a text
  // message from `sender`.
  virtual void SetTodo(CTodoBase* todo, bool notifyBack, unsigned long sender) = 0;
  virtual void SetText(const CString& text, unsigned long sender) = 0;
};

using SentMessageMaker = std::function<CSentMessageBase*()>;
void SetSentMessageMaker(SentMessageMaker maker);
// Null when no layer has registered a maker.
CSentMessageBase* MakeSentMessage();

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

// What delivering needs of the to-do layer: the copy of an arriving to-do
// is appended to the user's to-do file (taking it) and saved, then opened
// as a sticky note; a text message is shown in a message palette. Each may
// fail, and then the message stays in the mailbox.
class MailDelivery {
 public:
  virtual ~MailDelivery() = default;
  virtual void AppendTodo(CTodoBase* todo) = 0;
  virtual void OpenSticky(CTodoBase* todo) = 0;
  virtual void ShowMessage(const CString& text) = 0;
};

// The to-do layer's delivery, registered at start-up; the properties file
// delivers mail at idle only while one is registered.
void SetMailDelivery(MailDelivery* delivery);
MailDelivery* GetMailDelivery();

// Sending to-dos to other users of the office and delivering what arrives
// for this one.

#include <memory>
#include <string>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "store/objects/StoreIds.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"

namespace {

constexpr short kSendTexts = 2057;
constexpr short kSentToText = 17;    // in the sender's copy: "^0" the receiver
constexpr short kSentByText = 18;    // in the receiver's copy: "^0" the sender
constexpr short kArrivedText = 28;   // the notice back: "^0" the receiver
constexpr short kNoticeFailedText = 29;  // "^0" the sender, "^1" the error

// Notes with the text added on a line of its own; empty notes get no
// leading line break.
CString WithLine(const CString& notes, const CString& line) {
  std::string text(static_cast<const char*>(notes));
  if (!text.empty()) text += '\r';
  text += static_cast<const char*>(line);
  return CString(text.c_str());
}

CSentMessageBase* NewMessage() {
  CSentMessageBase* message = MakeSentMessage();
  if (!message) FailStore(kErrUnknownTagLoading);
  return message;
}

}  // namespace

CString CPropsDoc::SetSendMessage(const char* name, short index) {
  const LongDateTime now = GetLongDateTime();
  std::string text = plat::IndString(kSendTexts, index);
  text = ReplaceParam(text, name ? name : "", 0);
  text = ReplaceParam(text, MyLongTimeString(now, false), 1);
  text = ReplaceParam(text, MyLongDateString(now, kShortDate), 2);
  return CString(text.c_str());
}

void CPropsDoc::SendTodo2SNum(CTodoBase* todo, const CString& receiverName, long user, unsigned char notifyBack) {
  if (!todo) return;
  const CString sender = GetUserPrefs() ? GetUserPrefs()->GetUserName() : CString();
  std::unique_ptr<CTodoBase> copy(todo->CopyTodo());
  copy->SetNotes(WithLine(copy->GetNotes(), SetSendMessage(sender, kSentByText)));
  std::unique_ptr<CSentMessageBase> message(NewMessage());
  message->SetTodo(copy.release(), notifyBack != 0, Users()->GetLocalUser());
  SendMessage(message.release(), static_cast<unsigned long>(user));
  // Only once it is in the mailbox does the sender's copy say it was sent.
  todo->SetNotes(WithLine(todo->GetNotes(), SetSendMessage(receiverName, kSentToText)));
  todo->MarkChanged();
  CDBObject* record = todo->TodoRecord();
  record->BroadcastChange(kReasonTodoSent, record);
}

CTodoBase* CPropsDoc::DeliverMessage(CSentMessageBase* message, MailDelivery* delivery) {
  if (message->IsTextMessage()) {
    delivery->ShowMessage(message->GetText());
    return nullptr;
  }
  CTodoBase* sent = message->GetTodo();
  if (!sent) return nullptr;
  CTodoBase* copy = sent->CopyTodo();
  delivery->AppendTodo(copy);  // the to-do file owns it from here
  return copy;
}

void CPropsDoc::FinishDelivery(bool notifyBack, unsigned long sender, CTodoBase* arrived, MailDelivery* delivery) {
  if (notifyBack && sender != 0) {
    try {
      const CString me = GetUserPrefs() ? GetUserPrefs()->GetUserName() : CString();
      const CString text = WithLine(SetSendMessage(me, kArrivedText), arrived->GetNotes());
      std::unique_ptr<CSentMessageBase> notice(NewMessage());
      notice->SetText(text, Users()->GetLocalUser());
      SendMessage(notice.release(), sender);
    } catch (const CException& e) {
      // The sender's mailbox may be damaged or locked: the to-do has
      // arrived all the same, and is not delivered again for this.
      std::string line = plat::IndString(kSendTexts, kNoticeFailedText);
      CString name = Users()->GetUsersName(sender);
      if (name.IsEmpty()) name = CString(std::to_string(sender).c_str());
      line = ReplaceParam(line, static_cast<const char*>(name), 0);
      line = ReplaceParam(line, std::to_string(e.Code()), 1);
      LogWindowError(line);
    }
  }
  delivery->OpenSticky(arrived);
}

/*
 * Shows the program's standard modal dialogs: alerts, answers, confirmations, a three-way choice,
 * a text request and the password change. The variants taking a list and index fetch the string
 * and pass it to the variant taking a message. That one builds a director, sets button titles,
 * puts in the message, fits the window and runs the dialog until a command ends it. Alerts,
 * answers and several of the questions are queued for the main loop when called off the main
 * thread, and a queued question returns its negative answer at once. The alerts and the plain
 * confirmation are also offered through a service object installed at start-up.
 */
#include "ui/dialogs/StandardDialogs.h"

#include <memory>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/app/CIdleAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "framework/core/PStrings.h"
#include "framework/core/ThreadSafe.h"
#include "framework/views/CControl.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/DialogResources.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "ui/dialogs/CChangePass.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/Choose2Director.h"
#include "ui/dialogs/ConfirmDlog.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/TextClassIds.h"
#include "util/services/StandardDialogService.h"

namespace {

// These are view ids inside the separate layouts, which is why the same number stands for
// different items. They must match the layout that each function opens.
constexpr short kAlertMessageItem = 2;
constexpr short kAnswerMessageItem = 2;
constexpr short kAnswerButtonItem = 1;
constexpr short kConfirmMessageItem = 3;
constexpr short kChooseMessageItem = 4;
constexpr short kAskOKItem = 1;
constexpr short kAskCancelItem = 2;
constexpr short kAskPromptItem = 3;
constexpr short kAskAnswerItem = 4;
constexpr short kDontShowBoxItem = 4;
// From here on the numbers are entries in string lists, not view ids.
constexpr short kInstantDeleteQuestion = 19;
constexpr short kDeleteTitle = 32;
constexpr short kRangeMessage = 1;
constexpr short kPasswordChanged = 37;
constexpr short kPasswordNotChanged = 36;
constexpr short kPasswordNeeded = 82;

// A Pascal string keeps its length in one byte, so longer text is cut to 255 bytes.
void ToPString(std::string_view text, Str255 out) { plat::SetPString(out, plat::Utf8Cut(text, 255)); }

// A dialog can be shown now: this is the main thread of a running program.
bool MayShowNow() { return OnMainThread(); }

// A lone zero length byte is an empty Pascal string; it stands in for a null message.
const unsigned char kNoText[1] = {0};
ConstStringPtr OrEmpty(ConstStringPtr message) { return message ? message : kNoText; }

// Shown by the main loop at its next idle turn. Without an application
// there is no loop to show it: the message goes to the error log instead
// of being lost.
void QueueAlert(ConstStringPtr message, bool answer) {
  if (!gApplication) {
    LogWindowError(plat::PStringView(OrEmpty(message)));
    return;
  }
  // Each assigns itself and deletes itself once shown.
  if (answer)
    new CIdleAnswer(OrEmpty(message));
  else
    new CIdleAlert(OrEmpty(message));
}

// The program's layouts are loaded and an application runs their loop.
bool HasLayout(short dialogId) {
  plat::DialogTemplate t;
  // False also when no application exists, which sends the alert functions to the plain system
  // alert instead of a director.
  return gApplication && plat::GetDialogTemplate(dialogId, &t) == plat::noErr;
}

void PutMessage(CDLOGExtraDir* dir, short item, ConstStringPtr message) {
  const std::string text(message ? plat::PStringView(message) : std::string_view());
  CWindow* window = dir->GetWindow();
  // The text must be in place before the resize, which counts its lines. With growOnly false the
  // window also shrinks for a short message.
  SetFieldContent(window, item, text.c_str());
  // Shift flag: only the message's neighbours in the item panorama move.
  ResizeMsgWindow(window, item, false, true);
}

// Runs a director made for the call and deletes it on every road out.
long RunModal(std::unique_ptr<CDLOGExtraDir> dir, long defaultCmd) {
  // The director belongs to this call and is gone once it returns, also when an exception passes
  // through. A caller that needs something from the window afterwards must run the dialog itself,
  // as Ask does.
  dir->BeginModalDialog();
  return dir->DoModalDialog(defaultCmd);
}

void ShowAlertLayout(short dialogId, short messageItem, short buttonItem, short buttonIndex, ConstStringPtr message) {
  auto dir = std::make_unique<CDLOGExtraDir>(dialogId, short(0));
  // Index 0 keeps the button title from the layout; AlertDialog relies on this by passing 0 for
  // both button arguments.
  SetButtonTitleIndex(dir->GetWindow(), buttonItem, buttonIndex);
  PutMessage(dir.get(), messageItem, message);
  RunModal(std::move(dir), cmdOK);
}

class StandardDialogs final : public CStandardDialogService {
 public:
  // The leading colons pick the global function; without them the method would call itself.
  void AlertDialog(ConstStringPtr message) override { ::AlertDialog(message); }
  void AlertDialogString(short listId, short index) override { ::AlertDialogString(listId, index); }
  bool ConfirmDialog(ConstStringPtr message, short okTitleIndex, short cancelTitleIndex,
                     short countDownSeconds) override {
    return ::ConfirmDialog(message, okTitleIndex, cancelTitleIndex, countDownSeconds);
  }
};

StandardDialogs gStandardDialogs;

// The helpers below the windows find the dialogs as soon as the program runs.
[[maybe_unused]] const bool gInstalled = [] {
  // The service object is defined above in the same file, so it is initialised before its address
  // is handed out here.
  SetStandardDialogService(&gStandardDialogs);
  return true;
}();

}  // namespace

void InstallStandardDialogService() { SetStandardDialogService(&gStandardDialogs); }

// ---- alerts and answers ----

void AlertDialog(ConstStringPtr message) {
  // A set gDragToDest also defers the alert, even on the main thread. The call then returns before
  // the user has seen anything.
  if (!MayShowNow() || gDragToDest) {
    QueueAlert(message, false);
    return;
  }
  if (!HasLayout(kAlertDLOG)) {
    plat::ParamText(plat::PStringView(OrEmpty(message)));
    plat::Alert(kGeneralAlert);
    return;
  }
  ShowAlertLayout(kAlertDLOG, kAlertMessageItem, 0, 0, message);
}

void AlertDialogString(short listId, short index) {
  Str255 text;
  ToPString(plat::IndString(listId, index), text);
  AlertDialog(text);
}

void AnswerDialog(ConstStringPtr message, short buttonIndex) {
  if (!MayShowNow() || gDragToDest) {
    QueueAlert(message, true);
    return;
  }
  if (!HasLayout(kAnswerDLOG)) {
    plat::ParamText(plat::PStringView(OrEmpty(message)));
    plat::NoteAlert(kGeneralAlert);
    return;
  }
  ShowAlertLayout(kAnswerDLOG, kAnswerMessageItem, kAnswerButtonItem, buttonIndex, message);
}

void AnswerDialogString(short listId, short index, short buttonIndex) {
  Str255 text;
  ToPString(plat::IndString(listId, index), text);
  AnswerDialog(text, buttonIndex);
}

// ---- confirmations ----

bool ConfirmDialogCore(ConstStringPtr message, short okIndex, short dialogId, short titleIndex, short cancelIndex,
                       short countDown) {
  if (!MayShowNow()) {
    QueueAlert(message, false);
    // False therefore means either that the user declined or that the question was never asked.
    // The queued alert only shows the text and brings no answer back.
    return false;
  }
  auto dir = std::make_unique<ConfirmDlog>(dialogId, titleIndex, okIndex, cancelIndex, countDown);
  PutMessage(dir.get(), kConfirmMessageItem, message);
  // Any command other than cmdOK counts as a refusal.
  return RunModal(std::move(dir), cmdOK) == cmdOK;
}

bool ConfirmDialog(ConstStringPtr message, short okIndex, short cancelIndex, short countDown) {
  return ConfirmDialogCore(message, okIndex, kConfirmDLOG, 0, cancelIndex, countDown);
}

// Runs the same modal core as ConfirmDialog and waits for the answer; the differences are the
// layout and its title index.
bool ConfirmDialogNonModal(ConstStringPtr message, short okIndex, short titleIndex, short cancelIndex,
                           short countDown) {
  return ConfirmDialogCore(message, okIndex, kConfirmTitledDLOG, titleIndex, cancelIndex, countDown);
}

bool ConfirmDialogString(short listId, short index, short okIndex, short cancelIndex, short countDown) {
  Str255 text;
  ToPString(plat::IndString(listId, index), text);
  return ConfirmDialog(text, okIndex, cancelIndex, countDown);
}

bool InstantDelete(short kindIndex, bool plural) {
  const std::string kind = plat::IndString(plural ? kKindNamesPluralList : kKindNamesList, kindIndex);
  // The kind's name, singular or plural, fills parameter 0 of the question before the whole is cut
  // to a Pascal string.
  const std::string question = ReplaceParam(plat::IndString(kRecordQuestionsList, kInstantDeleteQuestion), kind, 0);
  Str255 text;
  ToPString(question, text);
  // The OK button gets the delete title, Cancel keeps its own because of index 0, and the last 0
  // means no count-down.
  return ConfirmDialog(text, kDeleteTitle, 0, 0);
}

bool ConfirmDontShowAgain(short listId, short index, short okIndex, short cancelIndex, bool* dontShowAgain) {
  auto dir = std::make_unique<ConfirmDlog>(kConfirmDontShowDLOG, short(0), okIndex, cancelIndex, short(0));
  Str255 text;
  ToPString(plat::IndString(listId, index), text);
  PutMessage(dir.get(), kConfirmMessageItem, text);
  auto* box = dynamic_cast<CControl*>(dir->GetWindow()->FindViewByID(kDontShowBoxItem));
  if (box && dontShowAgain) box->SetValue(*dontShowAgain ? 1 : 0);
  // The dialog is run here rather than through RunModal because the box is read after it ends,
  // while the director and its window must still exist.
  dir->BeginModalDialog();
  const bool ok = dir->DoModalDialog(cmdOK) == cmdOK;
  // Written back whatever the answer, so a box ticked before Cancel counts too.
  if (box && dontShowAgain) *dontShowAgain = box->GetValue() != 0;
  return ok;
}

// ---- the choice ----

long Choose2Dialog(ConstStringPtr message, short button2Index, short button1Index, short button3Index) {
  if (!MayShowNow()) {
    QueueAlert(message, false);
    // Off the main thread the caller gets cmdCancel at once, as if the user had cancelled.
    return cmdCancel;
  }
  auto dir = std::make_unique<Choose2Director>(kChoose2DLOG);
  CWindow* window = dir->GetWindow();
  // Button 1 takes button1Index although the parameter list starts with button2Index; callers must
  // keep to that order.
  SetButtonTitleIndex(window, 1, button1Index);
  SetButtonTitleIndex(window, 2, button2Index);
  SetButtonTitleIndex(window, 3, button3Index);
  PutMessage(dir.get(), kChooseMessageItem, message);
  // Returns the command that ended the dialog, so the caller compares it with the choice commands
  // and not with a button number.
  return RunModal(std::move(dir), cmdChoose2First);
}

long Choose2DialogString(short listId, short index, short button2Index, short button1Index, short button3Index) {
  Str255 text;
  ToPString(plat::IndString(listId, index), text);
  return Choose2Dialog(text, button2Index, button1Index, button3Index);
}

// ---- the text request ----

namespace {

// The answer on OK, nothing on Cancel.
bool Ask(std::string* answer, ConstStringPtr prompt, short dialogId, bool keepFieldRules, short okIndex,
         short cancelIndex) {
  // A dialogId of 0 means the standard request. Another layout must use the same four item ids.
  auto dir = std::make_unique<CDLOGExtraDir>(dialogId != 0 ? dialogId : kAskDLOG, short(0));
  CWindow* window = dir->GetWindow();
  SetButtonTitleIndex(window, kAskOKItem, okIndex);
  SetButtonTitleIndex(window, kAskCancelItem, cancelIndex);
  PutMessage(dir.get(), kAskPromptItem, prompt);
  // Unless the caller keeps the layout's rules, an empty answer is accepted and the length limit
  // is lifted.
  if (!keepFieldRules) SetFieldReqd(window, kAskAnswerItem, false);
  SetFieldContent(window, kAskAnswerItem, answer->c_str());
  dir->BeginModalDialog();
  if (dir->DoChangeableModalDialog(cmdOK, true) != cmdOK) return false;
  // The field is read while the director still owns the window; on Cancel the function has already
  // returned and the answer is untouched.
  const CString typed = GetFieldCString(window, kAskAnswerItem);
  answer->assign(typed, std::size_t(typed.length()));
  return true;
}

}  // namespace

bool AskDialog(CString* text, ConstStringPtr prompt, short dialogId, bool keepFieldRules, short okIndex,
               short cancelIndex) {
  std::string answer = text ? std::string(*text, std::size_t(text->length())) : std::string();
  const bool ok = Ask(&answer, prompt, dialogId, keepFieldRules, okIndex, cancelIndex);
  // Cancel empties the caller's string here, while the Pascal string variant below leaves it as it
  // was. Callers that need the old text must keep a copy.
  if (text) *text = ok ? answer.c_str() : "";
  return ok;
}

bool AskDialog(StringPtr text, ConstStringPtr prompt, short dialogId, bool keepFieldRules, short okIndex,
               short cancelIndex) {
  std::string answer = text ? std::string(plat::PStringView(text)) : std::string();
  if (!Ask(&answer, prompt, dialogId, keepFieldRules, okIndex, cancelIndex)) return false;
  // An answer of up to 255 bytes plus the length byte is written, so the caller's buffer must be a
  // full Str255.
  if (text) ToPString(answer, text);
  return true;
}

bool AskDialogString(CString* text, short listId, short index, short dialogId, bool keepFieldRules, short okIndex,
                     short cancelIndex) {
  Str255 prompt;
  ToPString(plat::IndString(listId, index), prompt);
  return AskDialog(text, prompt, dialogId, keepFieldRules, okIndex, cancelIndex);
}

bool AskDialogString(StringPtr text, short listId, short index, short dialogId, bool keepFieldRules, short okIndex,
                     short cancelIndex) {
  Str255 prompt;
  ToPString(plat::IndString(listId, index), prompt);
  return AskDialog(text, prompt, dialogId, keepFieldRules, okIndex, cancelIndex);
}

// ---- the password change ----

bool ChangePassword(const PasswordCheck& oldMatches, CString* newPassword, bool mustChange) {
  auto dir = std::make_unique<CChangePass>(oldMatches, mustChange);
  dir->BeginModalDialog();
  const bool ok = dir->DoModalDialog(cmdOK) == cmdOK;
  // The password must be taken before the reset below deletes the director that holds it.
  if (ok && newPassword) *newPassword = dir->GetNewPassword();
  // The dialog goes away first, so the message that follows does not appear over it.
  dir.reset();
  if (ok) {
    AnswerDialogString(kStdAlertsList, kPasswordChanged, 0);
    return true;
  }
  // When a change is compulsory, Cancel is not an ordinary false: the user is told and the
  // operation fails with kFailCancelled.
  if (mustChange) {
    AlertDialogString(kStdAlertsList, kPasswordNeeded);
    Failure(kFailCancelled, 0);
  }
  AlertDialogString(kStdAlertsList, kPasswordNotChanged);
  return false;
}

// ---- failures ----

void AERangeFail(long index, long lowest, long highest) {
  // Both ends belong to the range: with 1 and 5, the indexes 1 to 5 pass while 0 and 6 fail.
  if (index < lowest || index > highest) Failure(kFailCancelled, SpecifyMsg(kScriptingErrorsList, kRangeMessage));
}

short CheckFormatStatus(short status, short index) {
  // The index picks the failure message for a non-zero status. With status 0 it is simply
  // returned, so the call can stand inside an expression.
  if (status != 0) Failure(status, SpecifyMsg(kFailureMessagesList, index));
  return index;
}

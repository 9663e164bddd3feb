#pragma once
// The standard dialogs every part of the program tells the user things and
// asks simple questions with. Each takes its message as a length-prefixed
// text or, in its form ending in String, as a string-list entry. Button
// title indexes are entries of the button-title list; 0 keeps the title
// the dialog's layout gives.
//
// Alerts, answers, confirmations and choices may be called from any thread:
// off the main thread (and alerts and answers also while a drag delivers
// its data) the message is queued for the main loop's next idle turn and
// the call answers the safe answer at once. The text request, the
// confirmation that can be turned off, the stop alert and the password
// change are for the main thread only.

#include <functional>
#include <string_view>

#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"
#include "platform/windows/Windows.h"
#include "ui/dialogs/DialogFields.h"

// When the program's own dialog layouts are not loaded (very early, or in a
// tool without them) alerts fall back on the platform's alert.
constexpr short kGeneralAlert = 128;
constexpr short kFailureMessagesList = 2001;
constexpr short kStdAlertsList = 2002;
constexpr short kButtonTitlesList = 2003;
constexpr short kKindNamesList = 2015;
constexpr short kKindNamesPluralList = 2016;
constexpr short kRecordQuestionsList = 2140;
constexpr short kScriptingErrorsList = 2201;

constexpr short kAnswerDLOG = 1030;
constexpr short kAskDLOG = 1031;
constexpr short kAlertDLOG = 1032;
constexpr short kChoose2DLOG = 1033;
constexpr short kConfirmDLOG = 1034;
constexpr short kConfirmTitledDLOG = 1035;
constexpr short kConfirmDontShowDLOG = 1039;
constexpr short kChangePassDLOG = 2052;
constexpr short kStopAlertDLOG = 2060;

// The commands that end the choice dialog besides Cancel.
constexpr long cmdChoose2First = 2321;
constexpr long cmdChoose2Other = 2320;

void AlertDialog(ConstStringPtr message);
void AlertDialogString(short listId, short index);
void AnswerDialog(ConstStringPtr message, short buttonIndex);
void AnswerDialogString(short listId, short index, short buttonIndex);

// True when the dialog ended with OK. With a count-down of n seconds the
// OK button counts down in its title and is clicked when time runs out.
bool ConfirmDialogCore(ConstStringPtr message, short okIndex, short dialogId, short titleIndex, short cancelIndex,
                       short countDown);
bool ConfirmDialog(ConstStringPtr message, short okIndex, short cancelIndex, short countDown);
bool ConfirmDialogNonModal(ConstStringPtr message, short okIndex, short titleIndex, short cancelIndex,
                           short countDown);
bool ConfirmDialogString(short listId, short index, short okIndex, short cancelIndex, short countDown);
// Asks whether to delete the selected objects of a kind (an entry of the
// kind-name lists, plural or not); true to delete.
bool InstantDelete(short kindIndex, bool plural);
// `dontShowAgain` starts the check box and comes back as the user left it.
bool ConfirmDontShowAgain(short listId, short index, short okIndex, short cancelIndex, bool* dontShowAgain);

// The command that ended the dialog: cmdChoose2First, cmdChoose2Other or
// cmdCancel.
long Choose2Dialog(ConstStringPtr message, short button2Index, short button1Index, short button3Index);
long Choose2DialogString(short listId, short index, short button2Index, short button1Index, short button3Index);

// True for OK with the answer in `text`. Unless `keepFieldRules`, any
// answer is taken, also an empty one. Cancel empties a CString answer but
// leaves a length-prefixed one as the caller gave it.
bool AskDialog(CString* text, ConstStringPtr prompt, short dialogId, bool keepFieldRules, short okIndex,
               short cancelIndex);
bool AskDialog(StringPtr text, ConstStringPtr prompt, short dialogId, bool keepFieldRules, short okIndex,
               short cancelIndex);
bool AskDialogString(CString* text, short listId, short index, short dialogId, bool keepFieldRules, short okIndex,
                     short cancelIndex);
bool AskDialogString(StringPtr text, short listId, short index, short dialogId, bool keepFieldRules, short okIndex,
                     short cancelIndex);

// A stop alert that needs none of the framework's directors: it draws
// itself and runs its own loop. Without a button index its one button is
// titled OK; with one, the second button is Cancel. True for button 1.
bool DoStopAlert(ConstStringPtr message, short buttonIndex);
bool DoStopAlertString(short listId, short index, short buttonIndex);
// Draws the stop alert's wrapped message (item 3) in its window.
void MyStopItemProc(plat::WindowRef dialog, short item);

// Asks for a new password. The stored password never comes here: with an
// old password set, `oldMatches` judges the typed one (and is empty when
// there is none). Both typed texts reach the caller exactly as typed; the
// accepted new one comes back in `newPassword`. True when a new password
// was accepted; cancelling a demanded change raises the cancel failure.
using PasswordCheck = std::function<bool(std::string_view typed)>;
bool ChangePassword(const PasswordCheck& oldMatches, CString* newPassword, bool mustChange);

// Raises the cancel failure with the out-of-range message when `index`
// lies outside lowest to highest.
void AERangeFail(long index, long lowest, long highest);
// A status other than 0 raises a failure with that code and message
// STR# 2001 entry `index`; answers `index`.
short CheckFormatStatus(short status, short index);

// Installs the dialogs as the helpers' standard dialog service (done when
// the program starts; tests call it again after installing their own).
void InstallStandardDialogService();

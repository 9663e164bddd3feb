/*
 * Turns a failure's code and message into text and shows it in a stop alert. ErrorMessageText
 * tries the message's string list and then the text resource for the code; ErrorAlert adds a
 * general text as the last resort, picks the alert by the loop's phase, places it and shows it.
 */
#include "framework/core/ErrorAlert.h"

#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/CError.h"
#include "framework/core/DialogPosition.h"
#include "framework/core/Failures.h"
#include "platform/cursors/Cursors.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace {

constexpr OSType kErrorAlertType = FourCC("ALRT");
constexpr OSType kItemListType = FourCC("DITL");
constexpr OSType kStringType = FourCC("STR ");

std::string TextResource(OSType type, short id) {
  const plat::Resource* r = plat::GetResource(type, id);
  if (!r || !r->data.is_string()) return {};
  return r->data.get<std::string>();
}

}  // namespace

std::string ErrorMessageText(short code, long message) {
  std::string text;
  // With code -108 and message 0 the index is 0, so the list is skipped and "Estr" -108 is tried.
  if (short index = MessageIndex(message); index > 0) plat::GetIndString(text, MessageListId(message), index);
  if (text.empty()) text = TextResource(kErrorTextType, code);
  return text;
}

void GetErrorMsgText(short code, long message, Str255 text) {
  plat::SetPString(text, ErrorMessageText(code, message));
}

void ErrorAlert(long code, long message) {
  std::string text = ErrorMessageText(short(code), message);
  if (text.empty()) text = TextResource(kStringType, kGeneralErrorText);
  // Must come before StopAlert, whose items take their ^0 and ^1 from here.
  plat::ParamText(plat::Utf8Cut(text, 255), std::to_string(code));

  // Without an application the loop has not started.
  const bool inLoop = gApplication && gApplication->GetPhase() == kPhaseRunning;
  const short alertId = inLoop ? kErrorAlertInLoop : kErrorAlertOutsideLoop;
  // Tested before PositionDialog, which would raise a second failure over a missing alert while
  // the first is being reported.
  if (!plat::GetResource(kErrorAlertType, alertId) || !plat::GetResource(kItemListType, alertId)) {
    if (gError) gError->MissingResources();
    EndForMissingResources();
  }
  PositionDialog(kErrorAlertType, alertId);
  // A command that failed may have left the watch up.
  plat::SetCursorID(plat::kArrowCursor);
  plat::StopAlert(alertId);
}

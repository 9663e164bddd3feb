/*
 * Explains an error code in a message. The StringPtr version copies its text out, lets the
 * std::string version work on it and writes the result back.
 */
#include "util/text/ErrorText.h"

#include "framework/core/ErrorAlert.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

void FillStringWithError(std::string* message, short code, long reference) {
  if (code == 0) return;
  std::string explanation;
  if (code == 1 || code == 18 || code == -128) {
    plat::GetIndString(explanation, kGeneralAlertsList, kCancelExplanation);
  } else {
    plat::GetIndString(explanation, kGeneralAlertsList, kErrorExplanation);
    explanation = ReplaceParam(explanation, std::to_string(code), 0);
    // The failure's text goes in last, so a "^0" inside it is not taken for the code's place.
    explanation = ReplaceParam(explanation, ErrorMessageText(code, reference), 1);
  }
  if (!message->empty()) *message += '\r';
  *message += explanation;
  *message = std::string(plat::Utf8Cut(*message, kMaxPStringLength));
}

void FillStringWithError(StringPtr message, short code, long reference) {
  std::string text(plat::PStringView(message));
  FillStringWithError(&text, code, reference);
  plat::SetPString(message, text);
}

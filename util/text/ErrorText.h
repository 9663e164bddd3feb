#pragma once
// The explanation of a failure, added to a message the user is shown.

#include <string>

#include "framework/core/Toolbox.h"

// String list 2002: 43 "error ^0: ^1", 54 the words for a cancel.
constexpr short kGeneralAlertsList = 2002;
constexpr short kErrorExplanation = 43;
constexpr short kCancelExplanation = 54;

// Nothing for code 0. A cancel (1, 18 or -128) is explained by 2002 item 54;
// any other code by 2002 item 43 with ^0 the code and ^1 the failure's text
// (GetErrorMsgText of code and reference). A message that is not empty gets
// a CR first. The whole stays within 255 bytes, cut on a character boundary.
void FillStringWithError(StringPtr message, short code, long reference);
void FillStringWithError(std::string* message, short code, long reference);

#pragma once
// The error alert that reports a failure to the user.

#include <string>

#include "framework/core/Toolbox.h"

constexpr short kErrorAlertInLoop = 251;
constexpr short kErrorAlertOutsideLoop = 252;
constexpr short kGeneralErrorText = 301;  // "STR " resource: the last-resort text
constexpr OSType kErrorTextType = FourCC("Estr");

// The text of a failure: the message's string, else the "Estr" resource
// whose id is the code; empty when neither exists.
std::string ErrorMessageText(short code, long message);
void GetErrorMsgText(short code, long message, Str255 text);

// Shows the stop alert with the failure's text as ^0 and the code as ^1
// and returns when the user dismisses it. Alert 251 serves while the event
// loop runs, 252 before and after it. Without that alert's resources the
// program cannot report anything and ends.
void ErrorAlert(long code, long message);

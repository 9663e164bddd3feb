#pragma once
// The user's caller log: every call the monitor noticed, newest first, kept
// in the user's preferences record.

#include <string>

#include "comms/CallerCalls.h"

// Enters `call`, dated now, first in the current user's caller list and
// stores the preferences.
void AddCallerLog(CallerCall call);

// A caller's number with enough digits: looked up among the contacts and
// logged as a contact's call (kind 1) or an unknown caller's (kind 2).
void LookUpCaller(const std::string& number, const std::string& name, const std::string& memoText);

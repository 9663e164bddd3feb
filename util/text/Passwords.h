#pragma once
// Passwords stored by earlier versions in a scrambled form: the high and
// low four bits of every byte exchanged (0x4A stored as 0xA4). The form
// hides nothing, so it is only ever read, to accept values already stored;
// a new password is never written this way.

#include "framework/core/CString.h"

// The plain text of a scrambled password; the same length.
CString DecodePassword(const CString& scrambled);

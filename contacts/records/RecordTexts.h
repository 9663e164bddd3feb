#pragma once
// Text shaping shared by the contact records: one-line display forms and
// cuts that never split a UTF-8 character.

#include <string>

#include "framework/core/CString.h"

// "¬", which a record's display shows in place of each return.
inline constexpr const char* kShownReturn = "\xC2\xAC";

// Every return (CR) replaced by "¬".
CString FlattenReturns(const char* text);
// At most `bytes` bytes, ending on a character boundary.
void CutToBytes(CString& text, long bytes);
// At most `characters` characters.
void CutToCharacters(CString& text, long characters);

// Shows entry `index` of string list `listId` with `param` for "^0" in an
// alert; nothing while no dialogs are installed.
void AlertListString(short listId, short index, const std::string& param);

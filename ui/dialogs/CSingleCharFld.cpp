/*
 * Holds one character as text and gives it back as a code point. Each accepted key goes through
 * TypeSingleChar, which replaces the whole text; GetChar reverses it, turning the shown names of
 * Tab and Return back into their characters. Both ways look the names up in the same string list.
 */
#include "ui/dialogs/CSingleCharFld.h"

#include <string>

#include "framework/app/CApplication.h"
#include "framework/menus/CBartender.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CTitlePane.h"
#include "ui/KeyChars.h"

namespace {

constexpr short kTabName = 1;
constexpr short kReturnName = 2;

std::string KeyName(short index) {
  std::string name;
  plat::GetIndString(name, kKeyNamesID, index);
  return name;
}

}  // namespace

CSingleCharFld::CSingleCharFld(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                               SizingOption hSizing, SizingOption vSizing)
    : CDialogTextFix(enclosure, supervisor, width, height, h, v, hSizing, vSizing, false, false, false) {
  SetAlignment(kAlignCentre);
}

void* CSingleCharFld::GetBasedOn(short classId) {
  return classId == kClassCSingleCharFld ? this : CDialogTextFix::GetBasedOn(classId);
}

void CSingleCharFld::TypeSingleChar(plat::UInt32 c) {
  std::string text;
  if (c == kTabChar)
    text = KeyName(kTabName);
  else if (c == kReturnChar)
    text = KeyName(kReturnName);
  else
    plat::AppendUtf8(text, c);
  SetTextPtr(text.data(), long(text.size()));
}

void CSingleCharFld::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  // The key's whole character: the char code holds only its low byte.
  const plat::UInt32 c = event && event->character ? event->character : static_cast<unsigned char>(charCode);
  // Return goes to the supervisor here, so typing cannot enter it; a call such as SetSingleChar is
  // what puts its name in the field.
  if (c == kReturnChar || c == kEnterChar || c == kEscapeChar || (c >= kFirstArrowChar && c <= kLastArrowChar)) {
    if (supervisor) supervisor->DoKeyDown(charCode, keyCode, event);
    return;
  }
  TypeSingleChar(c);
  BroadcastChange(kTextChanged, nullptr);
  SelectAll(true);
}

void CSingleCharFld::DoClick(EventRef /*event*/, Point /*where*/, short /*modifiers*/, long /*when*/) {
  SelectAll(true);
}

void CSingleCharFld::UpdateMenus() {
  CDialogTextFix::UpdateMenus();
  if (!gBartender) return;
  // After the base call, which could otherwise enable these commands again.
  gBartender->DisableCmd(cmdCut);
  gBartender->DisableCmd(cmdPaste);
  gBartender->DisableCmd(cmdClear);
}

plat::UInt32 CSingleCharFld::GetChar() {
  const CString text = GetTextCString();
  const std::string s(static_cast<const char*>(text), std::size_t(text.length()));
  if (s.empty()) return 0;
  std::size_t pos = 0;
  const plat::UInt32 c = plat::DecodeUtf8(s, &pos);
  // For a two-byte character pos ends at 2, the size of the text, so it is returned; a longer text
  // has to match a key name. A name of one character would be taken here as that character.
  if (pos == s.size()) return c;  // one character
  if (s == KeyName(kTabName)) return kTabChar;
  if (s == KeyName(kReturnName)) return kReturnChar;
  return 0;
}

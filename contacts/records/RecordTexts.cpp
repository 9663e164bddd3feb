/*
 * Shapes contact record text for display and for limits counted in bytes or characters, and shows
 * alerts built from string lists. The cuts shorten a string in place and leave one that already
 * fits untouched.
 */
#include "contacts/records/RecordTexts.h"

#include <string>
#include <string_view>

#include "framework/core/PStrings.h"
#include "platform/text/Utf8.h"
#include "util/services/StandardDialogService.h"
#include "util/text/NumberText.h"

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

CString FlattenReturns(const char* text) {
  std::string out;
  // Null reads as an empty string.
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\r')
      out += kShownReturn;
    else
      out += *p;
  }
  return CString(out.c_str(), long(out.size()));
}

void CutToBytes(CString& text, long bytes) {
  const std::string_view all(text, std::size_t(text.length()));
  const std::size_t keep = plat::Utf8CutLength(all, std::size_t(bytes < 0 ? 0 : bytes));
  if (keep < all.size()) text.SetLength(long(keep));
}

void CutToCharacters(CString& text, long characters) {
  const char* s = text;
  const long length = text.length();
  long at = 0;
  for (long seen = 0; at < length; ++at) {
    if (IsContinuation(s[at])) continue;
    // Tested only at a character's first byte, so the last character kept stays whole: "a¬b" cut
    // to 2 stops at byte 3, after both bytes of "¬".
    if (seen == characters) break;
    ++seen;
  }
  if (at < length) text.SetLength(at);
}

void AlertListString(short listId, short index, const std::string& param) {
  if (!StandardDialogService()) return;
  const std::string text = ReplaceParam(std::string(GetIndCString(listId, index)), param, 0);
  Str255 message;
  TCLctopstrncpy(message, text.c_str(), 255);
  StandardDialogService()->AlertDialog(message);
}

#pragma once
// The string lists and helpers the preference records share.

#include <string>

#include "platform/text/Utf8.h"

namespace prefs {

constexpr short kFailureList = 2001;     // failure messages
constexpr short kAlertList = 2002;       // alerts and questions
constexpr short kButtonList = 2003;      // button titles
constexpr short kDialogTitleList = 2006; // dialog titles
constexpr short kMoneyTextList = 2007;   // money texts: 13 not available
constexpr short kDefaultFileNames = 2022;
constexpr short kFolderNames = 2025;     // 1 the preferences file
constexpr short kDialogTextList = 2040;  // 3 "Error "
constexpr short kDueWordList = 3000;

// Character 0 stands for no character (an empty separator): no text, never
// a NUL byte inside one.
inline std::string Utf8Char(char32_t c) {
  std::string s;
  if (c != 0) plat::AppendUtf8(s, plat::UInt32(c));
  return s;
}

}  // namespace prefs

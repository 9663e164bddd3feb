#pragma once
// The first-start choice of the office's region, the language of the
// interface texts and the interface scale (dialog 2115), which the machine
// preferences run while they load: at the first start, when the user asked
// for it again, or with Shift held.

#include <filesystem>

#include "framework/core/CString.h"

class CApplPrefs;

constexpr short kRegionDialog = 2115;
constexpr short kRegionDialogTitle = 71;  // STR# 2006
// Items.
constexpr short kRegionPopupItem = 3;
constexpr short kLanguagePopupItem = 4;
constexpr short kScaleItem = 5;
constexpr short kAskAgainItem = 6;

// `region` and `language` are updated; the scale goes to the interface
// scale and the check box to the machine preferences' switch 0x1. The
// language popup offers the built-in texts, then the language files of
// `langFolder` (none when it is empty or missing). A cancel sets region 2
// when none was chosen and raises the cancel failure.
void SetLocalised(CApplPrefs* prefs, short* region, CString* language, const std::filesystem::path& langFolder);

#pragma once
// What the contact records read of the running program: the current
// region, the locale's region flags, and the local user's preference
// record in the properties file. Each answers the built-in default while
// the program has none of them (tests, conversions without a locale).

#include "framework/core/CString.h"

// 0 without a locale.
short CurrentRegion();
// False without a locale.
bool CurrentRegionFlag(short flag);
// The local user's switch; without a preference record, the default a new
// record would have.
bool CurrentUserSwitch(unsigned char word, unsigned long mask);
// The first of the local user's own details; empty without a record.
CString CurrentUserName();

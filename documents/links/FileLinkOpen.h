#pragma once
// Choosing a folder for the settings that name one.

#include "platform/types.h"

// The choose-folder dialog; true with the FSSpec naming the folder
// itself (its name and its parent's id), false on cancel.
bool GetFolder(plat::FSSpec* spec);

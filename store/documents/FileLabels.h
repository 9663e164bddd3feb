#pragma once
// Finder labels: the colour index 0 to 7 kept in bits 1 to 3 of a file's
// finder flags.

#include "platform/types.h"

// The label and the creation and modification dates (seconds since 1904);
// the platform's error is raised on failure.
void GetFileDateLabelInfo(plat::FSSpec* spec, short* label, unsigned long* created, unsigned long* modified);
// Record id 0 labels the whole file, keeping every other flag bit. A
// customer inside a group file is labelled in its summary record; until
// group files can be opened as sub-file documents that fails (paramErr)
// rather than answering as if the label was set.
void SetFileLabelInfo(plat::FSSpec* spec, long recordID, short label);

#pragma once
// The folder new contact files go into. It is remembered for the program's
// life and never stored: the scan of the office folders remembers the first
// folder named as the customer-save folder, and FindDefContactFolder settles
// one when the scan met none.

#include "platform/types.h"

// Makes sure a contact folder is remembered: nothing when one is and it is
// still there (one that went is forgotten); else the
// office folders are scanned when they were not yet in this run; else the
// folder named by string list 2025 item 16 in the home folder, made when
// missing, or the home folder itself when it cannot be made.
void FindDefContactFolder();
// The remembered folder (volume and directory id); false while none is.
bool GetDefContactFolder(plat::SInt16* vRefNum, plat::SInt32* dirID);
// Forgets the folder, so the next FindDefContactFolder looks again.
void ForgetDefContactFolder();

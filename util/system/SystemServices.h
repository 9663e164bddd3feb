#pragma once
// Small services of the system the program uses here and there.

#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"
#include "platform/resources/Resources.h"

// Empties the clipboard and puts the text there as "TEXT": the text alone,
// without its terminating 0, which a paste would take in as a character.
void CopyTextToClip(const char* text);
// The machine owner's name; empty when the system has none.
CString GetUserString();
// The resource of the current resource file only, or null when that file
// has none; allocations may fail meanwhile rather than use the reserve.
const plat::Resource* Get1ResourceCanFail(ResType type, short id);
// Appends `length` bytes to the block through the thread-safe memory calls,
// allocations being allowed to fail meanwhile; the memory error (0 when done).
OSErr PtrAndHandCanFail(const void* data, Handle block, long length);

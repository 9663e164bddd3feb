#pragma once
// The extension of a file name, as files from other computers carry their
// kind.

#include "framework/core/CString.h"

// True with the extension, from the last full stop on (the full stop
// included), when the name has one; false with an empty extension
// otherwise. A full stop that starts the name makes no extension
// (".profile" has none); one that ends it is the extension alone ("a."
// gives ".").
bool GetFileExtension(const char* name, CString& extension);

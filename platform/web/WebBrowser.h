#pragma once
// Web addresses open in the desktop's browser through xdg-open.

#include <string_view>

#include "platform/types.h"

namespace plat {

// Starts xdg-open (found on $PATH) with the address as its one argument and
// waits for it: noErr when it exits with 0, fnfErr when there is no
// xdg-open, ioErr when it fails. The caller decides which addresses may go.
OSErr OpenWebAddress(std::string_view address);

}  // namespace plat

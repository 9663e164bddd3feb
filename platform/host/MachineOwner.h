#pragma once
// The machine owner's name, as the system's string -16096 gave it: the
// account's full name from the password database, else the login name.

#include <string>

#include "platform/types.h"

namespace plat {

constexpr SInt16 kOwnerNameStringID = -16096;

// The full name is the first comma-separated field of the account's
// comment; empty only when the account cannot be looked up at all.
std::string MachineOwnerName();

}  // namespace plat

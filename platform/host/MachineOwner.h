#pragma once
// The machine owner's name, as the system's string -16096 gave it: the
// account's full name from the password database, else the login name.

#include <string>

#include "platform/types.h"

namespace plat {

constexpr SInt16 kOwnerNameStringID = -16096;

// The full name is the first comma-separated field of the account's
// comment. An account the database does not know gives $USER (or
// $LOGNAME); empty when neither is set.
std::string MachineOwnerName();

}  // namespace plat

#pragma once
// The contact-group files a handheld's categories are kept in, found by
// the category's name and made when the office has none of that name.

#include <string_view>

#include "platform/files/Files.h"

// A registered contact-group file named `name`; false when there is none.
bool HHFindContactGroupFile(std::string_view name, plat::FSSpec* spec);
// The registered group file of that name, or a new, registered one made in
// the folder where new contacts are saved (else the home folder). The name
// comes from the handheld: it is made safe and free in that folder, and a
// name too long for a file with its extension makes no file (false).
bool HHFindNewContactGroupFile(std::string_view name, plat::FSSpec* spec);

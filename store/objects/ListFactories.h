#pragma once
// Every object list's factory by its name, so that one check can hold each
// against the class-tag table of the stored formats (FORMATS.md). Owners
// set their factories on their lists themselves; this only lists them.

#include <string>
#include <string_view>
#include <vector>

#include "store/objects/CObjectList.h"

// Registering a name again replaces its factory.
void RegisterListFactory(std::string_view name, CObjectList::MasterProc factory);
// Null when no factory of that name is registered.
[[nodiscard]] CObjectList::MasterProc FindListFactory(std::string_view name);
// In name order.
[[nodiscard]] std::vector<std::string> ListFactoryNames();

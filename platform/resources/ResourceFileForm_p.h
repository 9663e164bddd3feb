#pragma once
// The byte form of a writable resource file (FORMATS.md): encoding and
// decoding only; the open files live in Resources.cpp.

#include <string>
#include <vector>

#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace plat::resources_p {

std::string EncodeResourceFile(const std::vector<Resource>& resources);
// False, with `why`, for anything but a whole, undamaged file.
bool DecodeResourceFile(const std::string& bytes, std::vector<Resource>* out, std::string* why);

}  // namespace plat::resources_p

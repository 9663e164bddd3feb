#pragma once
// One resource as it was read: its type, id, optional name and data in the
// JSON form that Resources.h describes.

#include <string>

#include <nlohmann/json.hpp>

#include "platform/types.h"

namespace plat {

struct Resource {
  OSType type = 0;
  SInt16 id = 0;
  std::string name;
  nlohmann::json data;
};

}  // namespace plat

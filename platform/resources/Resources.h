#pragma once
// The application's resources, read from JSON sources at start-up.
//
// A source file is an array of entries:
//   { "type": "STR#", "id": 131, "name": "optional", "data": ... }
// The type is four bytes, the id a 16-bit number. The data keeps its JSON
// form: a string list ("STR#") is an array of strings, a string ("STR ",
// "Estr") is a string, raw bytes are { "hex": "0A1B..." }, and the other
// types are objects whose fields their readers name. A later entry with the
// same type and id replaces an earlier one, so a language file loaded after
// the base files overrides their texts.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/types.h"

namespace plat {

struct Resource {
  OSType type = 0;
  SInt16 id = 0;
  std::string name;
  nlohmann::json data;
};

// Loads one source file. On failure nothing of the file is kept, and
// `message` (when given) says which file and what is wrong with it.
OSErr LoadResourceFile(const std::filesystem::path& file, std::string* message = nullptr);
// Loads every *.json file of a folder in name order; stops at the first bad one.
OSErr LoadResourceFolder(const std::filesystem::path& folder, std::string* message = nullptr);
// The folder of the application's own resources: "resources" beside the
// executable when it exists, else the source tree's.
std::filesystem::path ApplicationResourceFolder();

void AddResource(Resource r);
void RemoveResource(OSType type, SInt16 id);
void ClearResources();

// Look-ups set ResError(): noErr when found, resNotFound when not.
const Resource* GetResource(OSType type, SInt16 id);
const Resource* GetNamedResource(OSType type, std::string_view name);
// String `index` (1-based) of string list `listId`; false when the list or
// the index does not exist.
bool GetIndString(std::string& out, SInt16 listId, SInt16 index);
// The bytes of a { "hex": ... } resource; empty and resNotFound when absent.
std::vector<UInt8> GetResourceBytes(OSType type, SInt16 id);
int CountResources(OSType type);
// The names of every resource of the type, in id order (unnamed ones too, as "").
std::vector<std::string> ResourceNames(OSType type);

OSErr ResError();

}  // namespace plat

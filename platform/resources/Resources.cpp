#include "platform/resources/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>

namespace plat {
namespace {

using Key = std::pair<OSType, SInt16>;

std::mutex gLock;
std::map<Key, Resource> gResources;
thread_local OSErr tResError = noErr;

const Resource* Found(const Resource* r) {
  tResError = r ? noErr : resNotFound;
  return r;
}

bool ParseEntry(const nlohmann::json& e, Resource& out, std::string& why) {
  if (!e.is_object()) {
    why = "an entry is not an object";
    return false;
  }
  auto type = e.find("type");
  if (type == e.end() || !type->is_string() || type->get_ref<const std::string&>().size() != 4) {
    why = "an entry's \"type\" is not four characters";
    return false;
  }
  auto id = e.find("id");
  if (id == e.end() || !id->is_number_integer() || id->get<long>() < -32768 || id->get<long>() > 32767) {
    why = "the " + type->get<std::string>() + " entry's \"id\" is not a 16-bit number";
    return false;
  }
  out.type = FourCCFrom(type->get<std::string>());
  out.id = SInt16(id->get<long>());
  if (auto name = e.find("name"); name != e.end()) {
    if (!name->is_string()) {
      why = "the " + type->get<std::string>() + " " + std::to_string(out.id) + " entry's \"name\" is not text";
      return false;
    }
    out.name = name->get<std::string>();
  }
  if (auto data = e.find("data"); data != e.end()) out.data = *data;
  if (out.type == FourCC("STR#")) {
    bool ok = out.data.is_array() &&
              std::all_of(out.data.begin(), out.data.end(), [](const auto& s) { return s.is_string(); });
    if (!ok) {
      why = "string list " + std::to_string(out.id) + " is not an array of strings";
      return false;
    }
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

OSErr LoadResourceFile(const std::filesystem::path& file, std::string* message) {
  std::ifstream in(file);
  if (!in) {
    if (message) *message = file.string() + ": cannot be read";
    return fnfErr;
  }
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  std::string why;
  std::vector<Resource> entries;
  if (doc.is_discarded()) {
    why = "not valid JSON";
  } else if (!doc.is_array()) {
    why = "not an array of resource entries";
  } else {
    for (const auto& e : doc) {
      Resource r;
      if (!ParseEntry(e, r, why)) break;
      entries.push_back(std::move(r));
    }
  }
  if (!why.empty()) {
    if (message) *message = file.string() + ": " + why;
    return paramErr;
  }
  std::lock_guard lock(gLock);
  for (auto& r : entries) gResources[{r.type, r.id}] = std::move(r);
  return noErr;
}

OSErr LoadResourceFolder(const std::filesystem::path& folder, std::string* message) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (ec) {
    if (message) *message = folder.string() + ": " + ec.message();
    return fnfErr;
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    if (OSErr err = LoadResourceFile(f, message)) return err;
  }
  return noErr;
}

std::filesystem::path ApplicationResourceFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path() / "resources";
    if (std::filesystem::is_directory(beside, ec)) return beside;
  }
  return VQ_SOURCE_RESOURCES;
}

void AddResource(Resource r) {
  std::lock_guard lock(gLock);
  Key key{r.type, r.id};
  gResources[key] = std::move(r);
}

void RemoveResource(OSType type, SInt16 id) {
  std::lock_guard lock(gLock);
  gResources.erase({type, id});
}

void ClearResources() {
  std::lock_guard lock(gLock);
  gResources.clear();
}

const Resource* GetResource(OSType type, SInt16 id) {
  std::lock_guard lock(gLock);
  auto it = gResources.find({type, id});
  return Found(it == gResources.end() ? nullptr : &it->second);
}

const Resource* GetNamedResource(OSType type, std::string_view name) {
  std::lock_guard lock(gLock);
  for (auto it = gResources.lower_bound({type, -32768}); it != gResources.end() && it->first.first == type; ++it) {
    if (it->second.name == name) return Found(&it->second);
  }
  return Found(nullptr);
}

bool GetIndString(std::string& out, SInt16 listId, SInt16 index) {
  out.clear();
  const Resource* r = GetResource(FourCC("STR#"), listId);
  if (!r) return false;
  if (index < 1 || std::size_t(index) > r->data.size()) return false;
  out = r->data[std::size_t(index - 1)].get<std::string>();
  return true;
}

std::vector<UInt8> GetResourceBytes(OSType type, SInt16 id) {
  const Resource* r = GetResource(type, id);
  std::vector<UInt8> bytes;
  if (!r) return bytes;
  const auto hex = r->data.is_object() ? r->data.value("hex", std::string()) : std::string();
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      tResError = paramErr;
      return {};
    }
    bytes.push_back(UInt8(hi * 16 + lo));
  }
  return bytes;
}

int CountResources(OSType type) {
  std::lock_guard lock(gLock);
  int n = 0;
  for (auto it = gResources.lower_bound({type, -32768}); it != gResources.end() && it->first.first == type; ++it) ++n;
  return n;
}

std::vector<std::string> ResourceNames(OSType type) {
  std::lock_guard lock(gLock);
  std::vector<std::string> names;
  for (auto it = gResources.lower_bound({type, -32768}); it != gResources.end() && it->first.first == type; ++it)
    names.push_back(it->second.name);
  return names;
}

OSErr ResError() { return tResError; }

}  // namespace plat

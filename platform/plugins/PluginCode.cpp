/*
 * Loads one plug-in's shared object and finds one C function in it. Load drops whatever the object
 * held before, has OpenPluginFile check the file, opens the code through the checked descriptor
 * and looks the function up. A failure at any of these steps leaves nothing loaded. Two counters
 * shared by all holders follow the loads and unloads.
 */
#include "platform/plugins/PluginCode.h"

#include <dlfcn.h>

#include <atomic>

namespace plat {

// Named for this file: the layer's files are compiled together.
namespace plugin_code {

// Only grows, and counts code that loaded even when the wanted function is then missing.
std::atomic<long> gCodeLoads{0};
std::atomic<long> gCodeLoaded{0};

std::string Quoted(std::string_view name) { return "“" + std::string(name) + "”"; }

}  // namespace plugin_code

using namespace plugin_code;

std::string PluginCodeName(std::string_view descriptionName) {
  // Only the last extension goes: "a.b.pspg" gives "a.b.so". A leading dot is not taken for an
  // extension, so ".pspg" gives ".pspg.so".
  const std::size_t dot = descriptionName.rfind('.');
  const std::string_view stem = dot == std::string_view::npos || dot == 0 ? descriptionName : descriptionName.substr(0, dot);
  return std::string(stem) + ".so";
}

PluginCode::~PluginCode() { Unload(); }

void PluginCode::Unload() {
  // Cleared first, since the pointer leads into code that is about to be unmapped. A second call
  // finds no handle and leaves the count alone.
  function = nullptr;
  if (!handle) return;
  ::dlclose(handle);
  handle = nullptr;
  --gCodeLoaded;
}

OSErr PluginCode::Load(const std::filesystem::path& folder, std::string_view name, const char* functionName,
                       std::string* why, PluginRefusal* refusal) {
  Unload();
  std::string ignored;
  if (!why) why = &ignored;
  why->clear();
  PluginRefusal refused = PluginRefusal::kPluginAccepted;
  PluginFile file;
  const OSErr err = OpenPluginFile(folder, name, &file, &refused);
  if (refusal) *refusal = refused;
  if (err != noErr) {
    // A refusal means the check turned the file down; without one, opening it failed and only the
    // error number is known.
    if (refused != PluginRefusal::kPluginAccepted)
      *why = "The plug-in code " + Quoted(name) + " was not loaded: " + std::string(PluginRefusalText(refused)) + ".";
    else
      *why = "The plug-in code " + Quoted(name) + " could not be opened (error " + std::to_string(err) + ").";
    return err;
  }
  // The descriptor the check opened: a file put in the path's place since
  // cannot be the one loaded.
  const std::string viaDescriptor = "/proc/self/fd/" + std::to_string(file.Descriptor());
  ::dlerror();
  // RTLD_NOW makes unresolved functions fail here, not in the middle of a plug-in's call.
  void* loaded = ::dlopen(viaDescriptor.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!loaded) {
    const char* text = ::dlerror();
    *why = "The plug-in code " + Quoted(name) + " could not be loaded: " + (text ? text : "unknown error") + ".";
    return kPluginCodeErr;
  }
  ++gCodeLoads;
  ++gCodeLoaded;
  // Kept before the lookup so that Unload can close the code if the function is missing.
  handle = loaded;
  ::dlerror();
  void* found = ::dlsym(loaded, functionName);
  if (!found) {
    *why = "The plug-in code " + Quoted(name) + " has no function " + functionName + ".";
    Unload();
    return kPluginCodeErr;
  }
  function = found;
  return noErr;
}

long PluginCodeLoadCount() { return gCodeLoads.load(); }
long PluginCodeLoadedNow() { return gCodeLoaded.load(); }

}  // namespace plat

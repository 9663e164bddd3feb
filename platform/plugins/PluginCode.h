#pragma once
// A plug-in's code: the shared object beside its description file, checked
// exactly as the description is (see platform/files/PluginFiles.h) and
// loaded from the descriptor that check opened, never by its path, so the
// code that runs is the file that passed. One C function is looked up in
// it; the code is unloaded when the holder goes, so a plug-in is only ever
// in the program for the length of one call.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/PluginFiles.h"
#include "platform/types.h"

namespace plat {

// The code file of the description `descriptionName` ("Zip.pspg" gives
// "Zip.so").
std::string PluginCodeName(std::string_view descriptionName);

class PluginCode {
 public:
  PluginCode() = default;
  PluginCode(const PluginCode&) = delete;
  PluginCode& operator=(const PluginCode&) = delete;
  // Unloads the code.
  ~PluginCode();

  // Opens `name` in `folder` through the plug-in check, loads it and finds
  // the C function `function`. noErr with Function() set; otherwise the
  // code is not loaded (or unloaded again), `why` says what went wrong
  // naming the file, and the error is permErr for a file that failed the
  // check (`refusal` says why), fnfErr for a missing file, and
  // kPluginCodeErr for code that would not load or lacks the function.
  OSErr Load(const std::filesystem::path& folder, std::string_view name, const char* function,
             std::string* why = nullptr, PluginRefusal* refusal = nullptr);
  void Unload();

  bool IsLoaded() const { return handle != nullptr; }
  void* Function() const { return function; }

  // Plug-in code that is there but unusable.
  static constexpr OSErr kPluginCodeErr = -2804;

 private:
  void* handle = nullptr;
  void* function = nullptr;
};

// How many plug-in code files this process has loaded, and how many are
// loaded now: tests tell from them whether a file was ever run and that
// none stays behind.
long PluginCodeLoadCount();
long PluginCodeLoadedNow();

}  // namespace plat

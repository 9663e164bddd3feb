#pragma once
// Start-up's plug-in discovery in an application object of its own, for
// the pages that list plug-ins a test names; the test's running
// application stays the running one and keeps the target.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "platform/text/Utf8.h"
#include "tests/prefs/window/KeepRunningApplication.h"

namespace prefwindowtest {

class PluginApp {
 public:
  // No plug-in folder in `home`: the lists start empty.
  explicit PluginApp(const std::filesystem::path& home) {
    Keep kept;
    keelix = std::make_unique<CKeelixApp>();
    kept.Restore();
    keelix->SetHomeFolder(home);
    keelix->LookTranslateFiles();
  }
  ~PluginApp() {
    Keep kept;
    keelix.reset();
    kept.Restore();
  }
  PluginApp(const PluginApp&) = delete;
  PluginApp& operator=(const PluginApp&) = delete;

  CKeelixApp* Get() const { return keelix.get(); }

  // Registers plug-ins of the given names in one of the application's
  // plug-in lists, as discovery would have found them.
  template <class Entry, class List>
  static void AddNamed(List* list, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      Entry entry;
      plat::SetPString(entry.spec.name, name);
      list->Add(&entry);
    }
  }

 private:
  using Keep = KeepRunningApplication;
  std::unique_ptr<CKeelixApp> keelix;
};

}  // namespace prefwindowtest

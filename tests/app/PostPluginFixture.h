#pragma once
// The test post-code plug-in (built from tests/plugins/) installed as a
// user installs one: its description and its code side by side in a
// plug-in folder only its owner may change.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/app/CIdleAlert.h"
#include "tests/app/PluginFolderFixture.h"

namespace postplugintest {

// Installs "<stem>.pspg" and "<stem>.so" in `folder`.
inline void InstallTestPostPlugin(const std::filesystem::path& folder, const std::string& stem = "Test") {
  plugintest::WritePlugin(folder / (stem + ".pspg"), plat::FourCC("PsPg"),
                          {{plat::FourCC("PsPg"), 100, {0x00, 0x01}}});
  const std::filesystem::path code = folder / (stem + ".so");
  std::filesystem::copy_file(VQ_TEST_POST_PLUGIN, code, std::filesystem::copy_options::overwrite_existing);
  ::chmod(code.c_str(), 0644);
}

// Installs the test handheld plug-in as "<stem>.hhpg" and "<stem>.so" in
// `folder` (its code is built beside the post-code one).
inline void InstallTestHandheldPlugin(const std::filesystem::path& folder, const std::string& stem = "Sync") {
  plugintest::WritePlugin(folder / (stem + ".hhpg"), plat::FourCC("HhPg"),
                          {{plat::FourCC("HhPg"), 100, {0x00, 0x01}}});
  const std::filesystem::path code = folder / (stem + ".so");
  std::filesystem::copy_file(std::filesystem::path(VQ_TEST_POST_PLUGIN).parent_path() / "test_handheld_plugin.so",
                             code, std::filesystem::copy_options::overwrite_existing);
  ::chmod(code.c_str(), 0644);
}

// The texts of the alerts queued for the next idle turn, taken out of the
// queue (and deleted) so that none is shown later.
inline std::vector<std::string> TakeIdleAlerts(CApplication* app) {
  std::vector<std::string> texts;
  CChoreList* chores = app ? app->GetIdleChores() : nullptr;
  for (long i = chores ? chores->GetNumItems() : 0; i >= 1; --i) {
    if (auto* queued = dynamic_cast<CIdleAlert*>(chores->NthItem(i))) {
      texts.insert(texts.begin(), std::string(queued->GetText()));
      app->CancelIdleChore(queued);
      delete queued;
    }
  }
  return texts;
}

}  // namespace postplugintest

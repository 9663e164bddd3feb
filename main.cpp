#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "app/main/VendiquillMain.h"
#include "framework/core/LogWindow.h"
#include "platform/dialogs/RunAnswers.h"
#include "platform/files/DirRegistry.h"
#include "platform/files/PreferencesFolder.h"
#include "platform/files/UserFolders.h"
#include "platform/resources/Resources.h"

namespace {

// Wrong use of the command line, as the shell's conventions have it.
constexpr int kExitUsage = 2;

void PrintUsage() {
  std::printf(
      "Usage: vendiquill [FILE\u2026]\n"
      "       vendiquill --help | --version\n"
      "\n"
      "Vendiquill is a desktop application for the sales office of a small business.\n"
      "The FILEs named are handed to it to open, as a desktop launcher would.\n"
      "\n"
      "  -h, --help     show this help and quit\n"
      "      --version  show the version and quit\n"
      "      --         what follows are files, even when they begin with \"-\"\n"
      "\n"
      "Without a display, or with VENDIQUILL_HEADLESS=1, it runs headless: it lets\n"
      "its start-up settle, writes a picture of its screen to screen.png in the\n"
      "current folder (or in the folder VENDIQUILL_SCREEN names), prints that\n"
      "path and quits. The answers to the questions it asks meanwhile are read\n"
      "from the file VENDIQUILL_ANSWERS names (its form is in README.md); without\n"
      "one every question takes its default answer.\n"
      "\n"
      "Where it keeps its files:\n"
      "  %s\n"
      "      the machine preferences and the user's mail passwords\n"
      "  %s\n"
      "      which folders the files it was given lie in (dirids)\n"
      "  %s\n"
      "      errors met while no window could show them\n"
      "  %s\n"
      "      the manual's pages it opens at a topic (help)\n"
      "  %s\n"
      "      the office folder, looked through for the office's files\n"
      "  %s\n"
      "      its menus, dialogs and texts (read only)\n",
      plat::PreferencesFolderPath().c_str(), plat::DirRegistry::DefaultFile().c_str(), ErrorLogFile().c_str(),
      (plat::UserCacheFolder() / "help").c_str(), plat::ApplicationHomeFolder().c_str(),
      plat::ApplicationResourceFolder().c_str());
}

// The headless run's picture of the screen: screen.png in the folder
// VENDIQUILL_SCREEN names, else in the current folder.
std::filesystem::path ScreenPicture() {
  std::filesystem::path folder;
  if (const char* named = std::getenv("VENDIQUILL_SCREEN"); named && *named) {
    folder = named;
  } else {
    std::error_code ec;
    folder = std::filesystem::current_path(ec);
  }
  return folder / "screen.png";
}

}  // namespace

int main(int argc, char** argv) {
  RunOptions options;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "-h" || arg == "--help") {
        PrintUsage();
        return 0;
      } else if (arg == "--version") {
        std::printf("vendiquill %s\n", VQ_VERSION);
        return 0;
      } else {
        std::fprintf(stderr, "vendiquill: unknown option \u201C%s\u201D; \u201Cvendiquill --help\u201D lists the options\n",
                     argv[i]);
        return kExitUsage;
      }
      continue;
    }
    options.files.emplace_back(arg);
  }
  options.host = plat::DefaultHostOptions();
  if (options.host.headless) {
    std::fprintf(stderr, plat::HeadlessAskedFor() ? "vendiquill: running headless, as VENDIQUILL_HEADLESS=1 asks\n"
                                                  : "vendiquill: no display; running headless\n");
    // Nobody can answer a question of a run without a window: the answers
    // come from the file VENDIQUILL_ANSWERS names, else every dialog takes
    // its default button.
    std::string error;
    if (!plat::InstallRunAnswersFromEnvironment(&error)) {
      std::fprintf(stderr, "vendiquill: VENDIQUILL_ANSWERS: %s\n", error.c_str());
      return kExitUsage;
    }
  }
  // A run without a window, from the start or because the display did not
  // answer, shows its screen as a picture and quits.
  options.settleIfHeadless = true;
  options.screenshot = ScreenPicture();
  return VendiquillMain(options);
}

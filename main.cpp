#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/VendiquillMain.h"

int main(int argc, char** argv) {
  RunOptions options;
  for (int i = 1; i < argc; ++i) options.files.emplace_back(argv[i]);
  options.host = plat::DefaultHostOptions();
  if (options.host.headless) std::fprintf(stderr, "vendiquill: no display; running headless\n");
  // A run without a window, from the start or because the display did not
  // answer, shows its screen as a picture and quits.
  options.settleIfHeadless = true;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  options.screenshot = (ec ? std::filesystem::current_path() : exe.parent_path()) / "screen.png";
  return VendiquillMain(options);
}

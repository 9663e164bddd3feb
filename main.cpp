#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/VendiquillMain.h"

int main(int, char**) {
  RunOptions options;
  options.host = plat::DefaultHostOptions();
  if (options.host.headless) {
    std::fprintf(stderr, "vendiquill: no display; running headless\n");
    options.settleAndQuit = true;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    options.screenshot = (ec ? std::filesystem::current_path() : exe.parent_path()) / "screen.png";
  }
  return VendiquillMain(options);
}

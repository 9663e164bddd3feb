#pragma once
// The program's start and end, callable in-process so tests run the same
// path a user does.

#include <filesystem>

#include "platform/host/Host.h"

struct RunOptions {
  plat::HostOptions host;
  // Headless runs started by hand let start-up and the first idle turns
  // run, write the screen here, print the path and quit by themselves.
  bool settleAndQuit = false;
  std::filesystem::path screenshot;
};

// Sets up the platform, runs the event loop until a quit arrives and
// answers the exit status.
int VendiquillMain(const RunOptions& options);

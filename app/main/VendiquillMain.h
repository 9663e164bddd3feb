#pragma once
// The program's start and end, callable in-process so tests run the same
// path a user does.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/Host.h"

struct RunOptions {
  plat::HostOptions host;
  // Headless runs started by hand let start-up and the first idle turns
  // run, write the screen here, print the path and quit by themselves.
  bool settleAndQuit = false;
  // The same, but only when the run turns out headless: asked for a window,
  // the host may find no display that answers.
  bool settleIfHeadless = false;
  std::filesystem::path screenshot;
  // The application's home folder, where the program's own is not the one
  // wanted (a test's folder); empty: the program's.
  std::filesystem::path homeFolder;
  // The files named on the command line. Once started, the program gets
  // them as one open-documents event, in this order, as a desktop launcher
  // hands over the files a user opened with it.
  std::vector<std::filesystem::path> files;
};

// A path that names no place a file could be (a missing folder, a refused
// name): it cannot travel in the event, so its error is kept beside it.
struct UnnamedFile {
  std::filesystem::path path;
  plat::OSErr err = 0;
};

// A file named on the command line that the program refuses, and why, in
// words a user reads ("“/home/ann/q.vq” could not be found.").
struct RefusedFile {
  std::filesystem::path path;
  std::string reason;
};

// The exit status of a run that refused a file named on the command line.
constexpr int kExitFileRefused = 2;
// The exit status of a run whose start-up failed (the failure was shown),
// or that stopped because shared data would lie on this machine's disk.
// A quit, or a start the user cancelled, ends with 0.
constexpr int kExitStartFailed = 1;

// Sorts the command line's files into those that can be handed to the
// program (in order) and those refused: a path that names nothing, a
// folder, a file that cannot be read, a name the file system refuses.
std::vector<std::filesystem::path> CheckLaunchFiles(const std::vector<std::filesystem::path>& files,
                                                    std::vector<RefusedFile>* refused);

// Queues the open-documents event ("aevt"/"odoc", the files' specifications
// as a list, in order) for the program itself; nothing when no file could
// be named. Answers the event manager's error; `unnamed` gets the paths left
// out.
plat::OSErr PostOpenDocuments(const std::vector<std::filesystem::path>& files, std::vector<UnnamedFile>* unnamed);

// Sets up the platform, runs the start-up and the event loop until a quit
// arrives, and answers the exit status.
int VendiquillMain(const RunOptions& options);

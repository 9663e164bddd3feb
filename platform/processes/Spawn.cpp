/*
 * Looks up a bare program name in the folders of $PATH, starts an executable with posix_spawn, and
 * waits for a child to end. The pid that SpawnProgram hands back is what WaitForProgram takes;
 * until that wait, an ended child stays in the process table. Nothing is kept between calls.
 */
#include "platform/processes/Spawn.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace fs = std::filesystem;

namespace plat {

namespace {

bool IsExecutableFile(const fs::path& file) {
  struct stat st {};
  // access by itself would also accept a folder with search permission, so the regular-file test
  // is needed too.
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

fs::path FindOnPath(std::string_view program) {
  if (program.empty() || program.find('/') != std::string_view::npos) return {};
  const char* path = std::getenv("PATH");
  std::string_view list = path ? path : "";
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view dir = list.substr(0, colon);
    // An empty entry would mean the current folder; only absolute folders count.
    if (!dir.empty() && dir.front() == '/') {
      const fs::path candidate = fs::path(dir) / program;
      if (IsExecutableFile(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return {};
}

OSErr SpawnProgram(const fs::path& file, const std::vector<std::string>& arguments, const fs::path& folder,
                   pid_t* pid) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return fnfErr;
  if (!IsExecutableFile(file)) return permErr;
  std::vector<char*> argv;
  // The pointers borrow the strings in `arguments`, which must stay unchanged until posix_spawn
  // returns.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  if (argv.empty()) argv.push_back(const_cast<char*>(file.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder change happens in the child, so this process keeps its own current folder.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t child = 0;
  const int rc = posix_spawn(&child, file.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return rc == ENOMEM || rc == EAGAIN ? memFullErr : rc == ENOENT ? fnfErr : rc == EACCES ? permErr : ioErr;
  if (pid) *pid = child;
  return noErr;
}

int WaitForProgram(pid_t pid) {
  int status = 0;
  // A signal handler can interrupt the wait; EINTR means the child is still to be collected, so
  // wait again.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace plat

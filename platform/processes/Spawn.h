#pragma once
// Starting other programs. A program is always started directly with an
// argument vector, never through a shell, so nothing in an argument can be
// read as a command.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

// The first executable regular file named `program` in the folders of
// $PATH; empty when there is none.
std::filesystem::path FindOnPath(std::string_view program);

// Starts `file` with `arguments` (argument 0 included) in `folder` (the
// current one when empty). fnfErr when the file is missing, permErr when it
// is not an executable regular file, memFullErr when the system has no
// memory (or processes) to spare, ioErr for other failures.
OSErr SpawnProgram(const std::filesystem::path& file, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder, pid_t* pid);
// Waits for the program to end; its exit status, or -1 when it did not
// exit normally.
int WaitForProgram(pid_t pid);

}  // namespace plat

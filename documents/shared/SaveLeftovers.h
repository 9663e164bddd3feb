#pragma once
// The files a Save As builds beside the chosen file before renaming it
// over that file ("~vq-save-<host>-<pid>-<n>"), and the leftovers of saves
// that were killed before their rename.

#include <chrono>
#include <filesystem>

namespace saveleftovers {

// A name for the file being built beside `target`, free when asked: it
// names this machine and this process, so a later look can tell whether
// the program that made it may still be writing it.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target);

// How long a leftover of another machine (or of a name without one) must
// have stood unchanged before it is taken for abandoned: a save under way
// writes its file all the time, and takes seconds, not hours.
constexpr std::chrono::hours kAbandonedAfter{24};

// How long a leftover of this machine's name whose process has ended must
// have stood unchanged: two machines of an office can carry one name, and
// the other's save under way must never be taken for this one's leftover.
constexpr std::chrono::minutes kQuietAfter{10};

// Removes from `folder` (not below it) the files of this pattern that no
// running program can be writing: those of this machine's name whose
// process has ended, unchanged for kQuietAfter, and those of another
// machine, or of none, unchanged for kAbandonedAfter. Anything else, a link or a folder of that name too, is
// left. Answers how many went; failures are passed over.
int RemoveAbandoned(const std::filesystem::path& folder);

}  // namespace saveleftovers

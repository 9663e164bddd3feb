#pragma once
// What the desktop knows about a file's kind, read from its own XDG
// databases: the MIME type that a name's pattern gives (mime/globs2 under
// the XDG data folders), the default application for that type (the
// mimeapps.list files) and that application's display name (its .desktop
// entry). Nothing here starts anything.

#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// The MIME type for a file name by the globs2 files, the heaviest pattern
// winning and, between equal weights, the longest; empty when none matches.
// Patterns compare without case unless marked case-sensitive.
std::string MimeTypeForName(std::string_view name);

// The desktop id (for example "org.example.Viewer.desktop") of the default
// application for a MIME type: the [Default Applications] of the
// mimeapps.list files in the XDG configuration and data folders, in their
// order of precedence, then their [Added Associations]. Empty when none is
// registered or the entry named has no .desktop file.
std::string DefaultApplicationFor(std::string_view mimeType);

// The display name ("Name=") of an application's .desktop entry; empty
// when the entry cannot be read.
std::string ApplicationDisplayName(std::string_view desktopId);

// The display name of the desktop's application for a file name; empty for
// none.
std::string DesktopApplicationNameFor(std::string_view fileName);

// Content that would run a program if opened: a regular file with any
// execute bit, one that starts with an ELF header or "#!", a .desktop
// entry, a name that any pattern of the MIME databases gives a runnable
// type, or one whose type's default application is one the desktop runs
// programs with (the default application of a runnable type, or one that
// starts the same program). Links and files that cannot be read are judged
// by what they point to and by their name.
bool IsExecutableContent(const std::filesystem::path& path);
// A type that the MIME databases derive, through its aliases and its
// sub-class chain, from an executable, a script, an archive of code or a
// desktop entry.
bool IsExecutableMimeType(std::string_view mimeType);

}  // namespace plat

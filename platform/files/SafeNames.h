#pragma once
// Names from outside (a record's name, a link's name) made fit to be a file
// name in a folder, so they can never reach outside it.

#include <string>
#include <string_view>

namespace plat {

// '/', NUL and other control characters become '-', a leading '.' becomes
// '_' (so "." and ".." cannot stand), bytes that are not UTF-8 are made
// valid, and the name is cut to 255 bytes on a character boundary. An
// empty name stays empty. The answer passes CheckFileName unless empty.
std::string SafeFileName(std::string_view name);

}  // namespace plat

/*
 * Looks for the last full stop, so "a.tar.gz" gives ".gz"; a null name counts as an empty one.
 */
#include "util/text/FileExtension.h"

#include <string_view>

bool GetFileExtension(const char* name, CString& extension) {
  extension = "";
  const std::string_view n = name ? std::string_view(name) : std::string_view();
  const std::size_t dot = n.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  extension = std::string(n.substr(dot)).c_str();
  return true;
}

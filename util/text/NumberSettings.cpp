/*
 * Holds the one shared set of number settings; references handed out earlier see a later
 * replacement too.
 */
#include "util/text/NumberSettings.h"

#include <utility>

namespace {

NumberSettings& CurrentNumberSettings() {
  static NumberSettings settings;
  return settings;
}

}  // namespace

void SetNumberSettings(NumberSettings settings) { CurrentNumberSettings() = std::move(settings); }

const NumberSettings& GetNumberSettings() { return CurrentNumberSettings(); }

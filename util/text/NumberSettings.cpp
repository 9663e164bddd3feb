#include "util/text/NumberSettings.h"

#include <utility>

namespace {

NumberSettings& Current() {
  static NumberSettings settings;
  return settings;
}

}  // namespace

void SetNumberSettings(NumberSettings settings) { Current() = std::move(settings); }

const NumberSettings& GetNumberSettings() { return Current(); }

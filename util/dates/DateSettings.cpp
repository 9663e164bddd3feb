#include "util/dates/DateSettings.h"

#include <utility>

namespace {

DateSettings& Current() {
  static DateSettings settings;
  return settings;
}

}  // namespace

void SetDateSettings(DateSettings settings) { Current() = std::move(settings); }

const DateSettings& GetDateSettings() { return Current(); }

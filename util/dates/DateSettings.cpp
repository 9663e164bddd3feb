/*
 * Keeps the process-wide date settings and derives from them what date and time fields are built
 * from. Readers get a reference to the one object, so a later SetDateSettings also changes what
 * they see through a reference they already hold.
 */
#include "util/dates/DateSettings.h"

#include <utility>

#include "platform/text/Utf8.h"

namespace {

// Built on first use, so a caller that runs during static initialisation still finds the defaults
// in place.
DateSettings& CurrentDateSettings() {
  static DateSettings settings;
  return settings;
}

}  // namespace

void SetDateSettings(DateSettings settings) { CurrentDateSettings() = std::move(settings); }

const DateSettings& GetDateSettings() { return CurrentDateSettings(); }

void GetDateFormat(char* separator, short* order) {
  const DateSettings& s = CurrentDateSettings();
  *separator = s.dateSeparator.empty() ? '\0' : s.dateSeparator[0];
  if (s.fieldOrder >= 0) {
    *order = s.fieldOrder;
    return;
  }
  *order = static_cast<short>(s.order);
}

void GetTimeFormat(char* separator, short* cycle, std::string* morning, std::string* evening) {
  const DateSettings& s = CurrentDateSettings();
  *separator = s.timeSeparator.empty() ? '\0' : s.timeSeparator[0];
  *cycle = s.clockCycle >= 0 ? s.clockCycle : s.clock24 ? 0 : 2;
  // Suffixes are short by nature; a longer one would overflow its part.
  auto cut = [](const std::string& text) { return std::string(plat::Utf8Cut(text, 4)); };
  *morning = cut(s.am);
  *evening = cut(s.pm);
}

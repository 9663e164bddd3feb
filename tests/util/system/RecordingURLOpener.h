#pragma once
// Stands in for the desktop's browser while it lives: every address the
// program would have opened is kept, in order, and answered with `answer`.

#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "util/help/HelpLauncher.h"
#include "util/system/WebAddresses.h"

class RecordingURLOpener : public CURLOpener {
 public:
  RecordingURLOpener() { SetURLOpener(this); }
  ~RecordingURLOpener() override { SetURLOpener(nullptr); }
  RecordingURLOpener(const RecordingURLOpener&) = delete;
  RecordingURLOpener& operator=(const RecordingURLOpener&) = delete;

  OSErr OpenAddress(std::string_view address) override {
    opened.emplace_back(address);
    return answer;
  }

  std::vector<std::string> opened;
  OSErr answer = plat::noErr;
};

// The web manual's address as the loaded resources give it; empty when
// they do not.
inline std::string WebManualAddressResource() {
  const plat::Resource* r = plat::GetResource(FourCC("STR "), kWebManualAddress);
  return r && r->data.is_string() ? r->data.get<std::string>() : std::string();
}

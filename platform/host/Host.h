#pragma once
// The host presents the emulated screen. With a display it is an SDL2
// window that shows the screen scaled and turns the user's mouse, keys,
// wheel, focus and close button into platform events. Headless (no display,
// or VENDIQUILL_HEADLESS=1) nothing is shown and events come from tests.

#include <string>
#include <string_view>

#include "platform/types.h"

namespace plat {

struct HostOptions {
  bool headless = true;
  int width = 1024;
  int height = 768;
};

// Headless unless a display is named and VENDIQUILL_HEADLESS is not "1".
HostOptions DefaultHostOptions();

// Makes the screen and, when not headless, the host window. When the window
// cannot be made the host says so on standard error and runs headless.
void StartHost(const HostOptions& options);
void StopHost();
bool HostIsHeadless();

// Shows the screen now when it changed (the event wait does this too).
void PresentScreen();

// The host's clipboard text (UTF-8). Headless there is none: getting answers
// false and setting does nothing.
bool HostGetClipboardText(std::string* text);
void HostSetClipboardText(std::string_view text);

// Translations of the host's input, exposed for tests of the mapping.
// Typed text, and text an input method commits (several characters at once,
// with no key of its own), is posted as key-downs of one code point each; a
// byte that is not UTF-8 comes as U+FFFD rather than being lost.
void PostTextAsKeys(std::string_view utf8, UInt32 keyCode, UInt32 modifiers);
UInt32 VirtualKeyForScancode(int sdlScancode);
UInt32 ControlCharForVirtualKey(UInt32 keyCode);

}  // namespace plat

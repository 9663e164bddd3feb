#pragma once
// The host presents the emulated screen. With a display it is an SDL2
// window that shows the screen scaled and turns the user's mouse, keys,
// wheel, focus and close button into platform events. Headless (no display,
// or VENDIQUILL_HEADLESS=1) nothing is shown and events come from tests.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

struct HostOptions {
  bool headless = true;
  int width = 1024;
  int height = 768;
};

// Headless unless a display is named and VENDIQUILL_HEADLESS is not "1".
HostOptions DefaultHostOptions();
// Whether VENDIQUILL_HEADLESS=1 asks for a headless run.
bool HeadlessAskedFor();

// The smallest host window: the menu bar and one window's title bar stay
// usable. A display smaller than this gives its own size instead.
constexpr int kMinHostWidth = 480;
constexpr int kMinHostHeight = 320;

// A rectangle on the display, in its points.
struct HostArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const HostArea&) const = default;
};
// What the window manager's decoration adds around the host window.
struct HostFrame {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};
// Where the host window opens on `workArea` (the part of the display the
// window manager leaves to windows, or the whole display) when `width` ×
// `height` is wanted: that size where it fits, else as much as the area
// holds with the frame around it, centred on the area and never above or
// left of it.
HostArea PlaceHostWindow(HostArea workArea, HostFrame frame, int width, int height);
// The host window's least size on `workArea`: kMinHostWidth × kMinHostHeight,
// or what the area holds with the frame around it when that is less.
void HostMinimumSize(HostArea workArea, HostFrame frame, int* width, int* height);

// Makes the screen and, when not headless, the host window. When the window
// cannot be made (no display server answers, or it refuses the window) the
// host says so on standard error and runs headless; a display that keeps
// the program waiting for 15 seconds stops it with a message.
void StartHost(const HostOptions& options);
void StopHost();
bool HostIsHeadless();

// Stops the host and ends the process at once with `status`, as a program
// does that must not go on (nothing else is closed or saved); what was
// written to standard output and error is flushed first.
[[noreturn]] void ExitToShell(int status = 0);

// Shows the screen now when it changed (the event wait does this too).
void PresentScreen();

// The user gave the host window a new size (in the display's points): the
// screen takes that size one to one, the windows keep their places, the
// menu bar is drawn across the new width and what became visible waits for
// its update. The host calls it for its window's resize; tests call it
// headless.
void HostWindowResized(int width, int height);

// The host window's icon: the application's own picture, "vendiquill.png"
// in its resources, as pixels 0xAARRGGBB with straight (not premultiplied)
// alpha, row after row.
struct HostIcon {
  int width = 0;
  int height = 0;
  std::vector<UInt32> pixels;
};
std::filesystem::path HostIconFile();
// False (and nothing in *icon) when the file is missing or not a PNG.
bool LoadHostIcon(const std::filesystem::path& png, HostIcon* icon);

// The host's clipboard text (UTF-8). Headless there is none: getting answers
// false and setting does nothing.
bool HostGetClipboardText(std::string* text);
void HostSetClipboardText(std::string_view text);

// Translations of the host's input, exposed for tests of the mapping.
// Typed text, and text an input method commits (several characters at once,
// with no key of its own), is posted as key-downs of one code point each; a
// byte that is not UTF-8 comes as U+FFFD rather than being lost.
void PostTextAsKeys(std::string_view utf8, UInt32 keyCode, UInt32 modifiers);
// A key-down as the host reports it (its key symbol as a character, or 0),
// and the text the host sends for it afterwards. A printable key is posted
// with its text; a shortcut from its key-down, and the text some hosts send
// after a Command shortcut is dropped.
void HostKeyDown(UInt32 keyCode, UInt32 modifiers, UInt32 symbolChar, bool repeat);
void HostTextInput(std::string_view utf8, UInt32 modifiers);
UInt32 VirtualKeyForScancode(int sdlScancode);
UInt32 ControlCharForVirtualKey(UInt32 keyCode);

}  // namespace plat

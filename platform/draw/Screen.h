#pragma once
// The one emulated screen: a cairo image surface that the layer owns. The
// menu bar is a strip across its top; below it lies the desktop on which
// windows are drawn. The host presents this surface; tests read it.

#include <filesystem>
#include <optional>

#include <cairo.h>

#include "platform/types.h"

namespace plat {

constexpr int kDefaultScreenWidth = 1024;
constexpr int kDefaultScreenHeight = 768;
constexpr int kMenuBarHeight = 22;
// The smallest screen the layer makes.
constexpr int kMinScreenWidth = 320;
constexpr int kMinScreenHeight = 240;

// The colours the layer paints with, 8 bits a channel as cairo keeps them.
constexpr UInt32 kMenuBarColor = 0xF2F2F2;
constexpr UInt32 kMenuBarLineColor = 0x808080;
constexpr UInt32 kDesktopColor = 0x6E859B;

// Makes (or remakes, at a new size) the screen, cleared to the desktop with
// an empty menu bar. A size below 320×240 is taken as that minimum.
void InitScreen(int width = kDefaultScreenWidth, int height = kDefaultScreenHeight);
// Gives the screen a new size, keeping the pixels that still fit in their
// places; what is new is desktop, and the menu-bar strip is drawn empty
// across the new width. Ports on the screen follow it. The window manager
// and the menu bar then draw their parts (see ScreenResized, DrawMenuBar).
void ResizeScreen(int width, int height);
void DisposeScreen();
bool ScreenExists();

cairo_surface_t* ScreenSurface();
Rect ScreenBounds();
int GetMBarHeight();

// Paints the menu-bar strip empty; the menu manager draws titles on it.
void DrawEmptyMenuBar();

// The 0xRRGGBB colour of one screen pixel, or nothing outside the screen.
std::optional<UInt32> ScreenPixel(int h, int v);

// Writes the screen, or one rectangle of it, as a PNG file.
OSErr SaveScreenPNG(const std::filesystem::path& file);
OSErr SaveScreenPNG(const std::filesystem::path& file, Rect area);

// Set by anything that draws on the screen; the host presents and clears it.
void MarkScreenChanged();
bool TakeScreenChanged();

}  // namespace plat

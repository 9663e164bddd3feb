/*
 * Keeps one global 32-bit image surface as the screen, along with a changed flag and a reported
 * depth that has no effect on the pixels. InitScreen or ResizeScreen has to run before there is
 * anything to draw on, read or save; until then the calls return early or give an empty result.
 * Both replace the surface, so a pointer obtained from ScreenSurface must not be kept across them
 * or across DisposeScreen.
 */
#include "platform/draw/Screen.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/draw/GrafPort.h"

namespace plat {
namespace {

cairo_surface_t* gScreen = nullptr;
// Atomic, so marking and taking may happen on different threads.
std::atomic<bool> gChanged{false};
// What the screen reports as its depth; its pixels are always 32-bit.
SInt16 gReportedDepth = 32;

// Cairo takes channels from 0 to 1, so 0x80 becomes 128 / 255, about 0.502.
void SetSource(cairo_t* cr, UInt32 rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

}  // namespace

void InitScreen(int width, int height) {
  DisposeScreen();
  gReportedDepth = 32;
  // The upper limit is the largest SInt16, because ScreenBounds returns the size in 16-bit edges.
  width = std::clamp(width, kMinScreenWidth, 32767);
  height = std::clamp(height, kMinScreenHeight, 32767);
  gScreen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(gScreen);
  SetSource(cr, kDesktopColor);
  cairo_paint(cr);
  cairo_destroy(cr);
  DrawEmptyMenuBar();
}

void ResizeScreen(int width, int height) {
  if (!gScreen) {
    InitScreen(width, height);
    return;
  }
  width = std::clamp(width, kMinScreenWidth, 32767);
  height = std::clamp(height, kMinScreenHeight, 32767);
  // An unchanged size leaves the menu bar's pixels and the changed flag alone.
  if (width == cairo_image_surface_get_width(gScreen) && height == cairo_image_surface_get_height(gScreen)) return;
  cairo_surface_t* resized = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(resized);
  SetSource(cr, kDesktopColor);
  // Desktop goes down first and the old screen over it at the same origin, so the desktop stays
  // visible only where the old surface does not reach. The old surface must live until this copy
  // is done.
  cairo_paint(cr);
  cairo_set_source_surface(cr, gScreen, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(gScreen);
  gScreen = resized;
  // This draws on gScreen, so it has to follow the assignment; it also marks the screen changed.
  DrawEmptyMenuBar();
}

void DisposeScreen() {
  if (gScreen) cairo_surface_destroy(gScreen);
  gScreen = nullptr;
}

bool ScreenExists() { return gScreen != nullptr; }

SInt16 GetScreenDepth() { return gReportedDepth; }

OSErr SetScreenDepth(SInt16 depth) {
  // Zero selects the default of 32.
  if (depth == 0) depth = 32;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 32) return paramErr;
  gReportedDepth = depth;
  return noErr;
}

cairo_surface_t* ScreenSurface() { return gScreen; }

Rect ScreenBounds() {
  if (!gScreen) return {};
  return {0, 0, SInt16(cairo_image_surface_get_height(gScreen)), SInt16(cairo_image_surface_get_width(gScreen))};
}

int GetMBarHeight() { return kMenuBarHeight; }

void DrawEmptyMenuBar() {
  if (!gScreen) return;
  cairo_t* cr = cairo_create(gScreen);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  const int width = cairo_image_surface_get_width(gScreen);
  SetSource(cr, kMenuBarColor);
  // With a height of 22, rows 0 to 20 get the bar colour and row 21 the line.
  cairo_rectangle(cr, 0, 0, width, kMenuBarHeight - 1);
  cairo_fill(cr);
  SetSource(cr, kMenuBarLineColor);
  cairo_rectangle(cr, 0, kMenuBarHeight - 1, width, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  MarkScreenChanged();
}

std::optional<UInt32> ScreenPixel(int h, int v) {
  if (!gScreen) return std::nullopt;
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(gScreen);
  const int width = cairo_image_surface_get_width(gScreen);
  const int height = cairo_image_surface_get_height(gScreen);
  if (h < 0 || v < 0 || h >= width || v >= height) return std::nullopt;
  const unsigned char* row = cairo_image_surface_get_data(gScreen) + std::size_t(v) * cairo_image_surface_get_stride(gScreen);
  UInt32 pixel;
  // RGB24 stores each pixel in 32 bits with the top 8 unused, so those are masked off.
  std::memcpy(&pixel, row + std::size_t(h) * 4, 4);
  return pixel & 0xFFFFFF;
}

OSErr SaveScreenPNG(const std::filesystem::path& file) { return SaveScreenPNG(file, ScreenBounds()); }

OSErr SaveScreenPNG(const std::filesystem::path& file, Rect area) {
  if (!gScreen) return paramErr;
  Rect bounds = ScreenBounds();
  Rect r{std::max(area.top, bounds.top), std::max(area.left, bounds.left), std::min(area.bottom, bounds.bottom),
         std::min(area.right, bounds.right)};
  // An area wholly off the screen is an error and no file is written.
  if (r.Empty()) return paramErr;
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.Width(), r.Height());
  cairo_t* cr = cairo_create(part);
  // The negative offset brings the area's top left corner to (0, 0) of the new surface.
  cairo_set_source_surface(cr, gScreen, -r.left, -r.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Written beside and then renamed, so whoever looks at the picture (or a
  // second run writing the same file) never meets half of one.
  std::filesystem::path partial = file;
  partial += ".part-" + std::to_string(::getpid());
  cairo_status_t status = cairo_surface_write_to_png(part, partial.c_str());
  cairo_surface_destroy(part);
  std::error_code ec;
  if (status == CAIRO_STATUS_SUCCESS) std::filesystem::rename(partial, file, ec);
  if (status != CAIRO_STATUS_SUCCESS || ec) {
    std::filesystem::remove(partial, ec);
    return ioErr;
  }
  return noErr;
}

void MarkScreenChanged() { gChanged.store(true); }
// Reading and clearing are one step, so a mark made in between is not lost.
bool TakeScreenChanged() { return gChanged.exchange(false); }

}  // namespace plat

#pragma once
// Text in the current port: font families by number, measuring and drawing
// UTF-8 text with pango. The classic family names map to the fonts every
// machine of ours has installed; any other installed family gets a number
// the first time it is asked for.

#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/DrawTypes.h"

namespace plat {

enum : SInt16 {
  systemFont = 0,  // the interface's own font
  applFont = 1,    // the application font: the same as Geneva
  kFontNewYork = 2,
  kFontGeneva = 3,
  kFontMonaco = 4,
  kFontTimes = 20,
  kFontHelvetica = 21,
  kFontCourier = 22,
};
constexpr SInt16 kSystemFontSize = 12;

// The family of that name (case ignored): false when neither a classic
// name nor an installed family has it.
bool FindFontFamily(std::string_view name, SInt16* family);
// The same for a length-prefixed name; an unknown name gives 0.
void GetFNum(ConstStringPtr name, SInt16* family);
// The family's name, empty for a number never given out.
std::string FontFamilyName(SInt16 family);
void GetFontName(SInt16 family, Str255 name);
// The installed families' names, sorted, for font menus.
std::vector<std::string> InstalledFontFamilies();

// Text is drawn with its baseline on the pen location, starting there, in
// the port's font, size, face, text mode and colours; the pen moves to the
// end. Invalid UTF-8 is drawn as replacement characters, never skipped.
void DrawString(ConstStringPtr s);
void DrawText(const void* textBuf, SInt16 firstByte, SInt16 byteCount);
void DrawText(std::string_view text);

// Widths in pixels in the current port's text settings.
SInt16 StringWidth(ConstStringPtr s);
SInt16 TextWidth(const void* textBuf, SInt16 firstByte, SInt16 byteCount);
SInt16 TextWidth(std::string_view text);
// Ascent and descent from the baseline, the widest character and the gap
// between lines, in the current port's text settings.
void GetFontInfo(FontInfo* info);

}  // namespace plat

#pragma once
// Small drawing functions the panes share: check boxes and icon squares at
// the interface scale, word-wrapped text, text cut to a width, alignment
// commands, scaling of rectangles and points, font lookup by name, and
// pictures: the three-part bar and JPEG files.

#include "framework/core/CString.h"
#include "framework/core/LongGeometry.h"
#include "framework/core/Toolbox.h"
#include "platform/draw/GrafPort.h"

// The grey of a dimmed check box's frame.
constexpr unsigned short kDimmedCheckGrey = 40960;

// A check box square of 12 (large) or 9 scaled pixels at (left, top), framed
// with a pen of one scaled pixel and erased inside; checked, a cross. The
// port's pen and colours are left as they were.
void DrawCheckRect(short left, short top, bool checked, bool large, bool dimmed);
// A square of 32 (large) or 16 scaled pixels at (left, top).
void SetIconRect(Rect* r, short left, short top, bool large);

// The text broken into lines that fit `width` pixels in the current port's
// font, CR between lines. The first line is `indent` pixels narrower. A line
// breaks after its last space; a word wider than the width breaks inside
// itself. A line holds at most 255 bytes, cut on a character boundary. With
// a limit above 0, no more than that many lines. When a line cannot take
// even one character the text comes back unchanged.
CString BuildDrawLines(const CString& text, short width, short indent, short limit);
// Draws CR-separated lines one below the other from the pen's position,
// the first indented. A line wider than the width loses characters from its
// end until it fits or two are left. A limit of 0 draws every line.
void DrawLines(const CString& text, short lineHeight, short width, short indent, short limit);
// Breaks and draws with the current font's line height.
void BuildAndDrawLines(const CString& text, short width, short limit);

// The mark that ends a text cut to a width: the ellipsis, U+2026.
inline constexpr const char* kTruncMark = "\xE2\x80\xA6";
// While the length-prefixed UTF-8 text is wider than `width` and longer than
// two characters, its last character goes and the new last one becomes the
// mark. Whole characters only; the result stays within 255 bytes, losing
// another character where the mark would not fit.
void TruncStringWidth(unsigned char* text, short width);

// Alignment codes, as layouts store them: 0 left, 1 centre, 2 right, 3 full
// justification. Commands: 41 left, 42 centre, 40 right, 43 full
// justification; an unknown command is code 0 and an unknown code is 41.
short AlignCmdToConst(long command);
long AlignConstToCmd(short code);

// Each coordinate multiplied, then divided, truncating toward zero.
void ScaleRect(Rect* r, long multiplier, long divisor);
void ScaleLongRect(LongRect* r, long multiplier, long divisor);
void ScalePoint(Point* pt, long multiplier, long divisor);
void ScaleLongPoint(LongPt* pt, long multiplier, long divisor);

// True when an installed family has that name (its number in *font), or the
// name is the system font's (*font 0).
bool GetFontNumOrDefault(const CString& name, short* font);

// The picture resources of the bar: left end, stretched middle, right end.
constexpr short kBarLeftPict = 2000;
constexpr short kBarMiddlePict = 2001;
constexpr short kBarRightPict = 2002;
constexpr short kBarEndWidth = 6;
// Draws the bar across `r` in `window`'s port, one pixel below its top.
// Pictures that are missing are left out.
void DrawJPEG(plat::GrafPtr window, const Rect* r);
// Draws the JPEG file at `path` (UTF-8) scaled into `r` of `context`'s
// image. False when the file cannot be read or is not a JPEG image; nothing
// is drawn then.
bool MyCreateAndDrawBitmapImage(plat::GrafPtr context, const Rect* r, const char* path);

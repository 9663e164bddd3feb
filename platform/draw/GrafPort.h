#pragma once
// Ports: the current drawing target and its state. A port draws into the
// screen, into an off-screen world of its own, or into any bit map the
// caller points it at. Every drawing call goes to the current port, clipped
// to its port rectangle, its visible region and its clip region.
//
// Coordinates are the port's local ones: SetOrigin moves them, and the bit
// map's bounds say where its pixels lie in them. For a port on the screen,
// local (0, 0) is global (0, 0) until the origin or the bounds are moved.

#include <string>
#include <vector>

#include <cairo.h>

#include "platform/draw/DrawTypes.h"
#include "platform/draw/Region.h"

namespace plat {

struct PictureRecorder;

// Text drawn on a port that keeps it (a print page), where it showed: its
// layout's top-left in the port's pixels and the font it was drawn in.
struct KeptTextRun {
  std::string text;
  int h = 0;
  int v = 0;
  SInt16 font = 0;
  SInt16 size = 0;
  Style face = normal;
};

struct GrafPort {
  GrafPort() = default;
  GrafPort(const GrafPort&) = delete;
  GrafPort& operator=(const GrafPort&) = delete;
  ~GrafPort();

  BitMap portBits;
  Rect portRect;
  Region visRgn;
  Region clipRgn{kWideOpenRect};
  // Kept in the bit map's pixel coordinates (global for a screen port), so
  // moving the origin does not move what is waiting to be redrawn.
  Region updateRgn;
  PenState pen;
  RGBColor rgbFgColor{0, 0, 0};
  RGBColor rgbBkColor{0xFFFF, 0xFFFF, 0xFFFF};
  SInt16 txFont = 0;
  Style txFace = normal;
  SInt16 txMode = srcOr;
  SInt16 txSize = 0;  // 0: the system size
  // Set by SetHiliteMode; the next inversion swaps the background with the
  // highlight colour instead of inverting, and clears it.
  bool hiliteNext = false;
  // A screen port finds the screen's pixels afresh at each drawing call, so
  // it survives the screen being made again at another size.
  bool onScreen = false;
  // An off-screen world's own pixels.
  cairo_surface_t* ownSurface = nullptr;
  std::vector<UInt8> ownBits;
  // The picture being recorded: while set, drawing calls are recorded
  // instead of drawn (see Picture.h).
  PictureRecorder* picSave = nullptr;
  // While set, the text drawn and shown is also noted here (not owned), so
  // that a printed page carries it as text and not only as pixels.
  std::vector<KeptTextRun>* keptText = nullptr;
};

using GrafPtr = GrafPort*;
using CGrafPtr = GrafPort*;
using GWorldPtr = GrafPort*;

// A port on the whole screen: port rectangle, bounds and visible region the
// screen's bounds, clip wide open. Null when there is no screen.
GrafPtr CreateNewPort();
// A port drawing into `bits`, which the caller keeps alive for the port's
// life: port rectangle and visible region the bit map's bounds.
GrafPtr CreatePortForBits(const BitMap* bits);
// Disposing of the current port leaves no port current.
void DisposePort(GrafPtr port);

void GetPort(GrafPtr* port);
GrafPtr GetPort();
void SetPort(GrafPtr port);

// The screen's pixels as a bit map record (32 bits a pixel); an empty record
// when there is no screen.
BitMap GetScreenBits();
// The screen's reported depth: 32 unless set. The pixels stay 32-bit
// whatever is reported; a lower depth only drives the paths that programs
// take for screens of few colours.
SInt16 GetScreenDepth();
// Reports 1, 4, 8 or 32 (0 means 32) from now on, until the screen is made
// again; paramErr for another depth.
OSErr SetScreenDepth(SInt16 depth);
// The depth of the deepest screen under a global rectangle; 0 when the
// rectangle misses the screen.
SInt16 GetScreenDepthUnder(const Rect& global);

// The current port draws into `bits` from now on (bounds included).
void SetPortBits(const BitMap* bits);
const BitMap* GetPortBitMapForCopyBits(GrafPtr port);
// Moves the local coordinates so the port rectangle's top-left is (h, v);
// the visible region moves with it, the clip region does not.
void SetOrigin(SInt16 h, SInt16 v);
void PortSize(SInt16 width, SInt16 height);
Rect GetPortBounds(GrafPtr port);
void GetPortBounds(GrafPtr port, Rect* r);
void LocalToGlobal(Point* pt);
void GlobalToLocal(Point* pt);

// Regions are copied in and out.
void SetClip(RgnHandle rgn);
void GetClip(RgnHandle rgn);
void ClipRect(const Rect* r);
void GetPortVisibleRegion(GrafPtr port, RgnHandle rgn);
void SetPortVisibleRegion(GrafPtr port, RgnHandle rgn);

// Pen.
void GetPenState(PenState* state);
void SetPenState(const PenState* state);
void PenNormal();  // size 1 × 1, pattern copy, black
void PenSize(SInt16 width, SInt16 height);
void PenMode(SInt16 mode);
void PenPat(const Pattern* pat);
void GetPen(Point* pt);
void MoveTo(SInt16 h, SInt16 v);
void Move(SInt16 dh, SInt16 dv);

// Colours, 16 bits a channel.
constexpr RGBColor RGBColorOf(UInt32 rgb) {  // from 0xRRGGBB
  return {UInt16(((rgb >> 16) & 0xFF) * 0x101), UInt16(((rgb >> 8) & 0xFF) * 0x101), UInt16((rgb & 0xFF) * 0x101)};
}
void RGBForeColor(const RGBColor* color);
void RGBBackColor(const RGBColor* color);
void GetForeColor(RGBColor* color);
void GetBackColor(RGBColor* color);
// The next inversion in the current port uses the highlight colour.
void SetHiliteMode();

// Text settings (see Fonts.h for the families).
void TextFont(SInt16 family);
void TextSize(SInt16 size);
void TextFace(Style face);
void TextMode(SInt16 mode);
SInt16 GetPortTextFont(GrafPtr port);
SInt16 GetPortTextSize(GrafPtr port);
Style GetPortTextFace(GrafPtr port);
SInt16 GetPortTextMode(GrafPtr port);

// The current port's own update region, in local coordinates at the call.
// The window manager keeps one port a window and reads it back.
void InvalRect(const Rect* r);
void InvalRgn(RgnHandle rgn);
void ValidRect(const Rect* r);
void ValidRgn(RgnHandle rgn);
void GetPortUpdateRgn(GrafPtr port, RgnHandle rgn);  // local coordinates
// The region itself, in the bit map's pixel coordinates.
RgnHandle PortUpdateRgn(GrafPtr port);

// Off-screen worlds: a port with pixels of its own, cleared to white.
// Depth 1 or 32 (0 means 32). paramErr for another depth or an empty rectangle.
OSErr NewGWorld(GWorldPtr* world, SInt16 depth, const Rect* bounds);
void DisposeGWorld(GWorldPtr world);

}  // namespace plat

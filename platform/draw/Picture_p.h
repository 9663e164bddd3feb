#pragma once
// The recording side of pictures, called by the drawing calls of this
// folder while a picture is open in their port; nothing outside
// platform/draw includes it.

#include <string_view>
#include <vector>

#include "platform/draw/GrafPort.h"
#include "platform/draw/Pixels_p.h"

namespace plat {

enum class PicVerb : UInt8 { frame = 0, paint = 1, erase = 2, invert = 3, fill = 4 };
enum class PicShape : UInt8 { rect, roundRect, oval, arc };

// The port whose calls are recorded instead of drawn, or null when the
// current port draws as usual.
GrafPort* RecordingPort();

// `a` and `b` are the corner oval's width and height, or the arc's start
// and sweep. `pat` is the fill pattern (black when null).
void RecordShape(GrafPort* port, PicVerb verb, PicShape shape, const Rect& r, int a, int b, const Pattern* pat);
void RecordPoly(GrafPort* port, PicVerb verb, const std::vector<Point>& points, const Pattern* pat);
void RecordRegion(GrafPort* port, PicVerb verb, const Region& rgn, const Pattern* pat);
void RecordLine(GrafPort* port, Point from, Point to);
// `origin`: the pen location where the text starts, on its baseline.
void RecordText(GrafPort* port, Point origin, std::string_view text);
// The pixels of srcRect (the source image's local coordinates) as they are
// now, to be copied onto dstRect with `mode` inside the optional mask.
void RecordBits(GrafPort* port, const PixelTarget& src, const Rect& srcRect, const Rect& dstRect, SInt16 mode,
                const Region* mask);

// The port goes away with a picture still open in it: the picture keeps
// what was written when it was opened.
void DropRecording(GrafPort* port);

}  // namespace plat

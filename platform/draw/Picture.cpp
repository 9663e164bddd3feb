/*
 * Records a port's drawing calls as a stream of bytes and plays such streams back, scaled to a
 * rectangle. OpenPicture hangs a recorder on the current port, the Record functions append
 * commands to it, and ClosePicture ends the stream and copies it into the picture's handle.
 * DrawPicture sets the port to the state a recorder starts from, runs the commands through the
 * ordinary drawing calls and puts the port back. Writer and reader must agree on the field order
 * of every command. The last error, the open recorders and the resource pictures are kept for the
 * whole program.
 */
#include "platform/draw/Picture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Images.h"
#include "platform/draw/Picture_p.h"
#include "platform/draw/Shapes.h"
#include "platform/draw/Shapes_p.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"

namespace plat {

namespace {

constexpr UInt16 kPictureVersion = 1;
// Two bytes of version and four 2-byte edges; the first command starts right after.
constexpr std::size_t kHeaderSize = 10;    // version, frame
// Each operation: its opcode (2 bytes) and payload length (4), then the payload.

enum Op : UInt16 {
  // These numbers are stored in pictures, so changing one makes existing pictures replay wrongly.
  // A new one can be added, since Replay skips commands it does not know by their length.
  opPenSize = 0x0001,
  opPenMode = 0x0002,
  opPenPat = 0x0003,
  opForeColor = 0x0004,
  opBackColor = 0x0005,
  opTextFont = 0x0006,
  opTextSize = 0x0007,
  opTextFace = 0x0008,
  opTextMode = 0x0009,
  opHiliteNext = 0x000A,
  opLine = 0x0010,
  opText = 0x0011,
  // The shape commands: the base plus the verb (frame 0 … fill 4).
  opRect = 0x0020,
  // Bases lie 8 apart, which leaves the low three bits for the verb: a filled round rectangle is
  // 0x28 + 4 = 0x2C.
  opRoundRect = 0x0028,
  opOval = 0x0030,
  opArc = 0x0038,
  opPoly = 0x0040,
  opRegion = 0x0048,
  opBits = 0x0050,
  opEnd = 0x00FF,
};

// The result of the last picture call that reports one. QDError reads it without clearing it, and
// KillPicture and the frame calls leave it alone.
OSErr gQDError = noErr;

// ---- Writing

void PutU8(std::vector<UInt8>& out, UInt8 n) { out.push_back(n); }
// High byte first whatever the machine's own order, as Reader::U16 expects.
void PutU16(std::vector<UInt8>& out, UInt16 n) {
  out.push_back(UInt8(n >> 8));
  out.push_back(UInt8(n));
}
// Keeps the low 16 bits without clamping, so a caller whose value may not fit must clamp it first.
void PutS16(std::vector<UInt8>& out, int n) { PutU16(out, UInt16(SInt16(n))); }
void PutU32(std::vector<UInt8>& out, UInt32 n) {
  PutU16(out, UInt16(n >> 16));
  PutU16(out, UInt16(n));
}
void PutRect(std::vector<UInt8>& out, const Rect& r) {
  PutS16(out, r.top);
  PutS16(out, r.left);
  PutS16(out, r.bottom);
  PutS16(out, r.right);
}
// Vertical before horizontal, matching PointIn.
void PutPoint(std::vector<UInt8>& out, Point p) {
  PutS16(out, p.v);
  PutS16(out, p.h);
}
void PutColor(std::vector<UInt8>& out, const RGBColor& c) {
  PutU16(out, c.red);
  PutU16(out, c.green);
  PutU16(out, c.blue);
}
void PutPattern(std::vector<UInt8>& out, const Pattern& p) { out.insert(out.end(), p.pat, p.pat + 8); }

// Writes one command: the opcode, then its payload's length once known.
class Command {
 public:
  // Leaves four bytes for the length, which the destructor fills in, so the payload must be
  // written while the object lives. Commands must not nest: bytes of an inner one would count as
  // the outer one's payload.
  Command(std::vector<UInt8>& out, UInt16 op) : out(out) {
    PutU16(out, op);
    lengthAt = out.size();
    PutU32(out, 0);
  }
  ~Command() {
    // The 4 takes off the length field itself: a pen size command ends 8 bytes past lengthAt and
    // stores 4.
    const UInt32 length = UInt32(out.size() - lengthAt - 4);
    for (int i = 0; i < 4; ++i) out[lengthAt + i] = UInt8(length >> (24 - 8 * i));
  }
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

 private:
  std::vector<UInt8>& out;
  // An index and not a pointer, because the vector may move its bytes as it grows.
  std::size_t lengthAt = 0;
};

// ---- Reading: every read checks what is left and fails rather than run past it.

class Reader {
 public:
  Reader(const UInt8* p, std::size_t left) : p(p), left(left) {}
  std::size_t Left() const { return left; }
  // Hands out a pointer into the data, not a copy, so it is good only while the buffer lives. When
  // too little is left nothing is consumed.
  bool Bytes(std::size_t n, const UInt8** out) {
    if (n > left) return false;
    *out = p;
    p += n;
    left -= n;
    return true;
  }
  bool U8(UInt8* n) {
    const UInt8* b;
    if (!Bytes(1, &b)) return false;
    *n = b[0];
    return true;
  }
  bool U16(UInt16* n) {
    const UInt8* b;
    if (!Bytes(2, &b)) return false;
    *n = UInt16(b[0] << 8 | b[1]);
    return true;
  }
  bool S16(SInt16* n) {
    UInt16 u;
    if (!U16(&u)) return false;
    *n = SInt16(u);
    return true;
  }
  bool U32(UInt32* n) {
    UInt16 hi, lo;
    if (!U16(&hi) || !U16(&lo)) return false;
    *n = UInt32(hi) << 16 | lo;
    return true;
  }
  // Stops at the first short read, so a failure can leave the rectangle partly filled; callers
  // must drop it then.
  bool RectIn(Rect* r) { return S16(&r->top) && S16(&r->left) && S16(&r->bottom) && S16(&r->right); }
  bool PointIn(Point* pt) { return S16(&pt->v) && S16(&pt->h); }
  bool ColorIn(RGBColor* c) { return U16(&c->red) && U16(&c->green) && U16(&c->blue); }
  bool PatternIn(Pattern* pat) {
    const UInt8* b;
    if (!Bytes(8, &b)) return false;
    std::memcpy(pat->pat, b, 8);
    return true;
  }

 private:
  const UInt8* p;
  std::size_t left;
};

// Fails on short data and on any version but this one, and writes the frame only on success. The
// commands after the header are not looked at.
bool ReadHeader(const UInt8* data, std::size_t size, Rect* frame) {
  Reader in(data, size);
  UInt16 version = 0;
  Rect r;
  if (!in.U16(&version) || version != kPictureVersion || !in.RectIn(&r)) return false;
  if (frame) *frame = r;
  return true;
}

std::vector<UInt8> HandleBytes(Handle h) {
  if (!h || !*h) return {};
  const Size size = GetHandleSize(h);
  return std::vector<UInt8>(reinterpret_cast<const UInt8*>(*h), reinterpret_cast<const UInt8*>(*h) + size);
}


// Rounds down where plain division rounds towards zero: -3 / 2 gives -2, not -1. Coordinates left
// of or above the frame thus keep the same spacing as those inside it.
SInt64 FloorDiv(SInt64 a, SInt64 b) {
  SInt64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

// ---- Recording

struct PictureRecorder {
  PicHandle pic = nullptr;  // not owned; null once killed
  // The whole stream from the header on; the handle gets it only at ClosePicture.
  std::vector<UInt8> bytes;
  // The state a replay is in after the commands so far: it starts from the
  // defaults DrawPicture sets, and each drawing call first writes what differs.
  PenState pen;
  // These starting values must stay the same as those DrawPicture sets. If they drifted apart, a
  // recording that never changed a value would replay with the wrong one.
  RGBColor fore{0, 0, 0};
  RGBColor back{0xFFFF, 0xFFFF, 0xFFFF};
  std::string font = FontFamilyName(systemFont);
  SInt16 size = 0;
  Style face = normal;
  SInt16 mode = srcOr;
};

namespace {

// Every recorder now attached to a port. KillPicture searches it for recordings aimed at the
// handle it frees.
std::vector<PictureRecorder*>& OpenRecorders() {
  static std::vector<PictureRecorder*> open;
  return open;
}

// Writes the settings that differ from what a replay would have by now. It must finish before the
// drawing command is opened, and settings changed without any drawing in between cost nothing: pen
// size 1, then 5, then 1 again writes no command.
void SyncState(GrafPort* port) {
  PictureRecorder& r = *port->picSave;
  std::vector<UInt8>& out = r.bytes;
  if (port->pen.pnSize != r.pen.pnSize) {
    Command c(out, opPenSize);
    PutS16(out, port->pen.pnSize.h);
    PutS16(out, port->pen.pnSize.v);
  }
  if (port->pen.pnMode != r.pen.pnMode) {
    Command c(out, opPenMode);
    PutS16(out, port->pen.pnMode);
  }
  if (port->pen.pnPat != r.pen.pnPat) {
    Command c(out, opPenPat);
    PutPattern(out, port->pen.pnPat);
  }
  // Taken over whole, so it has to come after the three comparisons above.
  r.pen = port->pen;
  if (port->rgbFgColor != r.fore) {
    Command c(out, opForeColor);
    PutColor(out, port->rgbFgColor);
    r.fore = port->rgbFgColor;
  }
  if (port->rgbBkColor != r.back) {
    Command c(out, opBackColor);
    PutColor(out, port->rgbBkColor);
    r.back = port->rgbBkColor;
  }
  // By name: numbers beyond the classic families are handed out afresh in
  // each run of the program.
  std::string font = FontFamilyName(port->txFont);
  // The length is stored in one byte. Cutting comes before the comparison, so r.font holds exactly
  // what was written and a long name is not written again each time.
  if (font.size() > 255) font.resize(255);
  if (font != r.font) {
    Command c(out, opTextFont);
    PutU8(out, UInt8(font.size()));
    out.insert(out.end(), font.begin(), font.end());
    r.font = font;
  }
  if (port->txSize != r.size) {
    Command c(out, opTextSize);
    PutS16(out, port->txSize);
    r.size = port->txSize;
  }
  if (port->txFace != r.face) {
    Command c(out, opTextFace);
    PutU8(out, port->txFace);
    r.face = port->txFace;
  }
  if (port->txMode != r.mode) {
    Command c(out, opTextMode);
    PutS16(out, port->txMode);
    r.mode = port->txMode;
  }
}

// Synchronises the state, and takes the highlight request an inversion uses up.
void BeginDrawingCommand(GrafPort* port, PicVerb verb) {
  SyncState(port);
  // The request is used up here because a recorded inversion does not reach the drawing code that
  // would clear it. Other verbs leave it waiting.
  if (verb == PicVerb::invert && port->hiliteNext) {
    Command c(port->picSave->bytes, opHiliteNext);
    port->hiliteNext = false;
  }
}

}  // namespace

// Null when the current port is not recording, so callers can test it and draw as usual.
GrafPort* RecordingPort() {
  GrafPort* port = GetPort();
  return port && port->picSave ? port : nullptr;
}

void RecordShape(GrafPort* port, PicVerb verb, PicShape shape, const Rect& r, int a, int b, const Pattern* pat) {
  BeginDrawingCommand(port, verb);
  // The shape's number is the index, so this order must match that of PicShape.
  static constexpr UInt16 bases[] = {opRect, opRoundRect, opOval, opArc};
  std::vector<UInt8>& out = port->picSave->bytes;
  Command c(out, UInt16(bases[int(shape)] + UInt16(verb)));
  // A fill carries its pattern ahead of the rectangle, and Replay reads them in that order. A null
  // pattern is stored as black.
  if (verb == PicVerb::fill) PutPattern(out, pat ? *pat : kBlackPattern);
  PutRect(out, r);
  if (shape == PicShape::roundRect || shape == PicShape::arc) {
    PutS16(out, a);
    PutS16(out, b);
  }
}

void RecordPoly(GrafPort* port, PicVerb verb, const std::vector<Point>& points, const Pattern* pat) {
  BeginDrawingCommand(port, verb);
  std::vector<UInt8>& out = port->picSave->bytes;
  Command c(out, UInt16(opPoly + UInt16(verb)));
  if (verb == PicVerb::fill) PutPattern(out, pat ? *pat : kBlackPattern);
  // The count is what Replay checks against the bytes left, at 4 bytes a point.
  PutU32(out, UInt32(points.size()));
  for (const Point& p : points) PutPoint(out, p);
}

void RecordRegion(GrafPort* port, PicVerb verb, const Region& rgn, const Pattern* pat) {
  BeginDrawingCommand(port, verb);
  std::vector<UInt8>& out = port->picSave->bytes;
  Command c(out, UInt16(opRegion + UInt16(verb)));
  if (verb == PicVerb::fill) PutPattern(out, pat ? *pat : kBlackPattern);
  // A region is stored as its rectangles, so a curved outline costs one or more for each band of
  // rows.
  const int n = cairo_region_num_rectangles(rgn.get());
  PutU32(out, UInt32(n));
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t box;
    cairo_region_get_rectangle(rgn.get(), i, &box);
    PutRect(out, Rect{Clamp16(box.y), Clamp16(box.x), Clamp16(SInt64(box.y) + box.height),
                      Clamp16(SInt64(box.x) + box.width)});
  }
}

// Stores both ends, so a replayed line does not depend on where the pen was left.
void RecordLine(GrafPort* port, Point from, Point to) {
  SyncState(port);
  std::vector<UInt8>& out = port->picSave->bytes;
  Command c(out, opLine);
  PutPoint(out, from);
  PutPoint(out, to);
}

void RecordText(GrafPort* port, Point origin, std::string_view text) {
  SyncState(port);
  std::vector<UInt8>& out = port->picSave->bytes;
  Command c(out, opText);
  PutPoint(out, origin);
  // No length of its own: the text is whatever the payload holds after the point.
  out.insert(out.end(), text.begin(), text.end());
}

void RecordBits(GrafPort* port, const PixelTarget& src, const Rect& srcRect, const Rect& dstRect, SInt16 mode,
                const Region* mask) {
  // Only the part of srcRect that the image has is kept, with the matching
  // part of dstRect, so a picture never stores more pixels than exist.
  const int top = std::max<int>(srcRect.top, src.top), left = std::max<int>(srcRect.left, src.left);
  const int bottom = std::min<int>(srcRect.bottom, src.top + src.height);
  const int right = std::min<int>(srcRect.right, src.left + src.width);
  // Nothing of the source lies in the image. Returning before SyncState leaves the stream
  // untouched.
  if (bottom <= top || right <= left) return;
  const SInt64 sw = srcRect.Width(), sh = srcRect.Height(), dw = dstRect.Width(), dh = dstRect.Height();
  // Maps the kept edges as the full copy would: if 100 source columns go onto 200 and the image
  // has only the first 50, the stored destination is 100 wide. CopyBits has already turned away
  // empty rectangles, so sw and sh are not zero.
  const Rect dst{Clamp16(dstRect.top + FloorDiv((top - srcRect.top) * dh, sh)),
                 Clamp16(dstRect.left + FloorDiv((left - srcRect.left) * dw, sw)),
                 Clamp16(dstRect.top + FloorDiv((bottom - srcRect.top) * dh, sh)),
                 Clamp16(dstRect.left + FloorDiv((right - srcRect.left) * dw, sw))};
  if (dst.Empty()) return;
  SyncState(port);
  std::vector<UInt8>& out = port->picSave->bytes;
  Command c(out, opBits);
  PutRect(out, dst);
  PutS16(out, mode);
  const int width = right - left, height = bottom - top;
  PutU16(out, UInt16(width));
  PutU16(out, UInt16(height));
  PutU16(out, UInt16(src.depth));
  const int n = mask ? cairo_region_num_rectangles(mask->get()) : 0;
  // The flag tells no mask from a mask without rectangles; the first lets the whole image through,
  // the second nothing.
  PutU8(out, mask ? 1 : 0);
  PutU32(out, UInt32(n));
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t box;
    cairo_region_get_rectangle(mask->get(), i, &box);
    PutRect(out, Rect{Clamp16(box.y), Clamp16(box.x), Clamp16(SInt64(box.y) + box.height),
                      Clamp16(SInt64(box.x) + box.width)});
  }
  BeginPixels(src);
  for (int y = top; y < bottom; ++y) {
    if (src.depth == 1) {
      // One-bit rows are padded to whole bytes, so 10 pixels take 2. Bits count from left, the
      // first kept column, so each row starts at the high bit of a byte.
      std::vector<UInt8> row(std::size_t(width + 7) / 8, 0);
      for (int x = left; x < right; ++x)
        if (ReadPixel(src, x - src.left, y - src.top) == 0x000000) row[(x - left) >> 3] |= UInt8(0x80 >> ((x - left) & 7));
      out.insert(out.end(), row.begin(), row.end());
    } else {
      for (int x = left; x < right; ++x) {
        // Three bytes a pixel and no row padding; ReplayBits reckons its row size the same way.
        const UInt32 rgb = ReadPixel(src, x - src.left, y - src.top);
        PutU8(out, UInt8(rgb >> 16));
        PutU8(out, UInt8(rgb >> 8));
        PutU8(out, UInt8(rgb));
      }
    }
  }
}

// Throws the recorder away and leaves the picture's handle as it is. Does nothing for a port that
// is not recording.
void DropRecording(GrafPort* port) {
  if (!port || !port->picSave) return;
  auto& open = OpenRecorders();
  // Taken off the list before it is deleted, so KillPicture cannot meet a freed recorder.
  open.erase(std::remove(open.begin(), open.end(), port->picSave), open.end());
  delete port->picSave;
  port->picSave = nullptr;
}

PicHandle OpenPicture(const Rect* frame) {
  GrafPort* port = GetPort();
  // A port holds one recording at a time; a second open fails and leaves the first running.
  if (!port || !frame || port->picSave) {
    gQDError = paramErr;
    return nullptr;
  }
  // Held by a smart pointer until the handle exists, so a failed allocation frees the recorder and
  // leaves the port not recording.
  auto recorder = std::make_unique<PictureRecorder>();
  std::vector<UInt8>& out = recorder->bytes;
  PutU16(out, kPictureVersion);
  PutRect(out, *frame);
  // Until it is closed the handle holds the header alone: drawn, it reports
  // the missing end.
  PicHandle pic = nullptr;
  if (PtrToHand(out.data(), &pic, Size(out.size())) != noErr) {
    gQDError = memFullErr;
    return nullptr;
  }
  recorder->pic = pic;
  // From here the port's pointer is the owner, and DropRecording deletes it.
  port->picSave = recorder.release();
  OpenRecorders().push_back(port->picSave);
  gQDError = noErr;
  return pic;
}

void ClosePicture() {
  GrafPort* port = GetPort();
  if (!port || !port->picSave) {
    gQDError = paramErr;
    return;
  }
  PictureRecorder& r = *port->picSave;
  { Command c(r.bytes, opEnd); }
  gQDError = noErr;
  // A picture killed while open has no handle left to fill. Its recording is dropped and the call
  // still reports noErr.
  if (r.pic) {
    // Tested before the size is narrowed to Size for SetHandleSize.
    if (r.bytes.size() > std::size_t(kMaxBlockSize)) {
      gQDError = memFullErr;
    } else {
      // Resizing may move the block, so the address is taken from the handle only after this has
      // succeeded.
      SetHandleSize(r.pic, Size(r.bytes.size()));
      if (MemError() == noErr)
        std::memcpy(*r.pic, r.bytes.data(), r.bytes.size());
      else
        gQDError = memFullErr;
    }
  }
  // Must come last, since it frees the recorder that r refers to; it runs on failure as well, so
  // the port can open a new picture.
  DropRecording(port);
}

// ---- Resource pictures

namespace {

struct ResourcePicture {
  SInt16 id = 0;
  PicHandle pic = nullptr;
  // Only remembered for PictureIsPurgeable; the handle stays on the list either way.
  bool purgeable = true;
};

// Kept for the program's life, as the resources themselves are: a caller
// may still hold the handle after the resource's data has been replaced.
std::vector<ResourcePicture>& ResourcePictures() {
  // Resource pictures live for the whole run, so the list is never destroyed.
  static auto* pictures = new std::vector<ResourcePicture>;
  return *pictures;
}

// The answer points into the list, so it holds only until GetPicture adds another entry.
ResourcePicture* FindResourcePicture(PicHandle pic) {
  if (!pic) return nullptr;
  for (ResourcePicture& r : ResourcePictures())
    if (r.pic == pic) return &r;
  return nullptr;
}

}  // namespace

PicHandle GetPicture(SInt16 id) {
  const std::vector<UInt8> bytes = GetResourceBytes(FourCC("PICT"), id);
  // Read before any other resource call can replace the error left by the line above.
  if (ResError() != noErr) {
    gQDError = ResError();
    return nullptr;
  }
  // Only the header is tested here; damage among the commands comes to light in DrawPicture.
  if (!ReadHeader(bytes.data(), bytes.size(), nullptr)) {
    gQDError = paramErr;
    return nullptr;
  }
  // Matches id and contents. Asking twice gives the same handle, while new data under the same id
  // gets a handle of its own and the old one stays usable.
  for (const ResourcePicture& r : ResourcePictures())
    if (r.id == id && HandleBytes(r.pic) == bytes) {
      gQDError = noErr;
      return r.pic;
    }
  PicHandle pic = nullptr;
  if (PtrToHand(bytes.data(), &pic, Size(bytes.size())) != noErr) {
    gQDError = memFullErr;
    return nullptr;
  }
  ResourcePictures().push_back({id, pic, true});
  gQDError = noErr;
  return pic;
}

bool IsResourcePicture(PicHandle pic) { return FindResourcePicture(pic) != nullptr; }

// False too for a handle that did not come from GetPicture.
bool PictureIsPurgeable(PicHandle pic) {
  const ResourcePicture* r = FindResourcePicture(pic);
  return r && r->purgeable;
}

void SetPicturePurgeable(PicHandle pic, bool purgeable) {
  if (ResourcePicture* r = FindResourcePicture(pic)) r->purgeable = purgeable;
}

void KillPicture(PicHandle pic) {
  // A resource picture may be held by several callers and will be handed out again, so it is left
  // alone.
  if (!pic || IsResourcePicture(pic)) return;
  // A recording still aimed at it must not write into the freed block.
  for (PictureRecorder* r : OpenRecorders())
    if (r->pic == pic) r->pic = nullptr;
  DisposeHandle(pic);
}

// ---- Frames and bytes

Rect GetPictureFrame(PicHandle pic) {
  // A null, emptied or unreadable picture answers an empty rectangle and leaves QDError as it was.
  Rect frame;
  if (!pic || !*pic || !ReadHeader(reinterpret_cast<const UInt8*>(*pic), std::size_t(GetHandleSize(pic)), &frame))
    return Rect{};
  return frame;
}

Rect* QDGetPictureBounds(PicHandle pic, Rect* bounds) {
  if (bounds) *bounds = GetPictureFrame(pic);
  return bounds;
}

// Checks the header alone. The new handle is not a resource picture, so KillPicture frees it.
PicHandle NewPictureFromBytes(const void* data, std::size_t size) {
  if (!data || !ReadHeader(static_cast<const UInt8*>(data), size, nullptr) || size > std::size_t(kMaxBlockSize)) {
    gQDError = paramErr;
    return nullptr;
  }
  PicHandle pic = nullptr;
  if (PtrToHand(data, &pic, Size(size)) != noErr) {
    gQDError = memFullErr;
    return nullptr;
  }
  gQDError = noErr;
  return pic;
}

OSErr QDError() { return gQDError; }

// ---- Replay

namespace {

// From the picture's frame to the destination rectangle.
struct Mapper {
  // Both must be non-empty, since the frame's sides are divisors below; DrawPicture returns early
  // otherwise.
  Rect from, to;
  bool Same() const { return from.Width() == to.Width() && from.Height() == to.Height(); }
  // With a frame 100 wide going onto 150 from 0, h = 33 lands at 49, the floor of 49.5.
  SInt16 H(int h) const { return Clamp16(to.left + FloorDiv(SInt64(h - from.left) * to.Width(), from.Width())); }
  SInt16 V(int v) const { return Clamp16(to.top + FloorDiv(SInt64(v - from.top) * to.Height(), from.Height())); }
  Point P(Point p) const { return Point{V(p.v), H(p.h)}; }
  // Maps the edges and not the size, so rectangles that shared an edge in the picture still share
  // it when scaled.
  Rect R(const Rect& r) const { return Rect{V(r.top), H(r.left), V(r.bottom), H(r.right)}; }
  // Lengths round to the nearest pixel, and a drawn length never to nothing.
  SInt16 Width(int w) const {
    if (w <= 0) return SInt16(w);
    // At a quarter of the width a 1-pixel pen works out as (25 + 50) / 100 = 0 and is raised to 1.
    return Clamp16(std::max<SInt64>(1, (SInt64(w) * to.Width() + from.Width() / 2) / from.Width()));
  }
  SInt16 Height(int h) const {
    if (h <= 0) return SInt16(h);
    return Clamp16(std::max<SInt64>(1, (SInt64(h) * to.Height() + from.Height() / 2) / from.Height()));
  }
  // Size 0 stands for the system size and is kept as it is at equal scale. When scaling, it has to
  // become a real size first. Text follows the vertical scale only.
  SInt16 TextSize(SInt16 size) const {
    if (Same()) return size;
    return Height(size > 0 ? size : kSystemFontSize);
  }
};

bool ReadRects(Reader& in, const Mapper& map, Region* rgn) {
  UInt32 count = 0;
  // Eight bytes a rectangle. Testing the count before reserving keeps a damaged one from asking
  // for a huge block, and the product in 64 bits cannot wrap.
  if (!in.U32(&count) || UInt64(count) * 8 > in.Left()) return false;
  std::vector<cairo_rectangle_int_t> boxes;
  boxes.reserve(count);
  for (UInt32 i = 0; i < count; ++i) {
    Rect r;
    if (!in.RectIn(&r)) return false;
    const Rect m = map.R(r);
    // Rectangles that shrink to nothing are dropped.
    if (!m.Empty()) boxes.push_back({m.left, m.top, m.Width(), m.Height()});
  }
  rgn->Reset(cairo_region_create_rectangles(boxes.data(), int(boxes.size())));
  return true;
}

// a and b are the corner's width and height for round rectangles and the start and extent for
// arcs; other shapes ignore them. The calls are the public ones, so a picture drawn into a
// recording port is recorded there in turn.
void DrawShape(PicVerb verb, UInt16 base, const Rect& r, int a, int b, const Pattern& pat) {
  switch (base) {
    case opRect:
      switch (verb) {
        case PicVerb::frame: FrameRect(&r); break;
        case PicVerb::paint: PaintRect(&r); break;
        case PicVerb::erase: EraseRect(&r); break;
        case PicVerb::invert: InvertRect(&r); break;
        case PicVerb::fill: FillRect(&r, &pat); break;
      }
      break;
    case opOval:
      switch (verb) {
        case PicVerb::frame: FrameOval(&r); break;
        case PicVerb::paint: PaintOval(&r); break;
        case PicVerb::erase: EraseOval(&r); break;
        case PicVerb::invert: InvertOval(&r); break;
        case PicVerb::fill: FillOval(&r, &pat); break;
      }
      break;
    case opRoundRect: {
      const SInt16 w = SInt16(a), h = SInt16(b);
      switch (verb) {
        case PicVerb::frame: FrameRoundRect(&r, w, h); break;
        case PicVerb::paint: PaintRoundRect(&r, w, h); break;
        case PicVerb::erase: EraseRoundRect(&r, w, h); break;
        case PicVerb::invert: InvertRoundRect(&r, w, h); break;
        case PicVerb::fill: FillRoundRect(&r, w, h, &pat); break;
      }
      break;
    }
    case opArc: {
      const SInt16 start = SInt16(a), arc = SInt16(b);
      switch (verb) {
        case PicVerb::frame: FrameArc(&r, start, arc); break;
        case PicVerb::paint: PaintArc(&r, start, arc); break;
        case PicVerb::erase: EraseArc(&r, start, arc); break;
        case PicVerb::invert: InvertArc(&r, start, arc); break;
        case PicVerb::fill: FillArc(&r, start, arc, &pat); break;
      }
      break;
    }
    default: break;
  }
}

bool ReplayBits(Reader& in, const Mapper& map, GrafPort* port) {
  Rect dst;
  SInt16 mode = 0;
  UInt16 width = 0, height = 0, depth = 0;
  UInt8 hasMask = 0;
  if (!in.RectIn(&dst) || !in.S16(&mode) || !in.U16(&width) || !in.U16(&height) || !in.U16(&depth) ||
      !in.U8(&hasMask))
    return false;
  if (depth != 1 && depth != 32) return false;
  Region mask;
  if (!ReadRects(in, map, &mask)) return false;
  const std::size_t rowBytes = depth == 1 ? (std::size_t(width) + 7) / 8 : std::size_t(width) * 3;
  const UInt8* pixels = nullptr;
  // The size is compared in 64 bits before the bytes are taken, so the copying below stays inside
  // the payload.
  if (UInt64(rowBytes) * height > in.Left() || !in.Bytes(rowBytes * height, &pixels)) return false;
  // An image without pixels is nothing to draw, not damage.
  if (width == 0 || height == 0) return true;

  BitMap bits;
  bits.bounds = Rect{0, 0, SInt16(height), SInt16(width)};
  bits.pixelSize = SInt16(depth);
  // The bit map's rows may be longer than the packed ones in the picture, so they are copied one
  // by one and the rest stays zero.
  bits.rowBytes = BitMapRowBytes(width, depth);
  std::vector<UInt8> image(std::size_t(bits.rowBytes) * height, 0);
  for (std::size_t y = 0; y < height; ++y) {
    const UInt8* row = pixels + y * rowBytes;
    UInt8* target = image.data() + y * std::size_t(bits.rowBytes);
    if (depth == 1) {
      std::memcpy(target, row, rowBytes);
    } else {
      for (std::size_t x = 0; x < width; ++x) {
        // Built as one 0x00RRGGBB value, so memcpy stores it in the machine's own byte order.
        const UInt32 rgb = UInt32(row[3 * x]) << 16 | UInt32(row[3 * x + 1]) << 8 | row[3 * x + 2];
        std::memcpy(target + 4 * x, &rgb, 4);
      }
    }
  }
  // The bit map borrows these pixels, so image has to live until CopyBits returns.
  bits.baseAddr = reinterpret_cast<Ptr>(image.data());
  const Rect mapped = map.R(dst);
  CopyBits(&bits, GetPortBitMapForCopyBits(port), &bits.bounds, &mapped, mode, hasMask ? &mask : nullptr);
  return true;
}

// Runs the commands; false at the first damage.
bool Replay(Reader& in, const Mapper& map, GrafPort* port) {
  for (;;) {
    UInt16 op = 0;
    UInt32 length = 0;
    const UInt8* payload = nullptr;
    // The payload is taken whole first, so the next command is found by the stored length however
    // little of this one is read. A stream that stops without opEnd fails here.
    if (!in.U16(&op) || !in.U32(&length) || !in.Bytes(length, &payload)) return false;
    if (op == opEnd) return true;
    Reader cmd(payload, length);
    bool ok = true;
    if (op >= opRect && op < opPoly) {
      // Splits the opcode: 0x2C gives base 0x28, a round rectangle, and verb 4, fill.
      const UInt16 base = UInt16(op & ~7);
      const UInt16 verbBits = UInt16(op & 7);
      if (verbBits > UInt16(PicVerb::fill)) continue;  // a verb of a later version
      const auto verb = PicVerb(verbBits);
      Pattern pat = kBlackPattern;
      Rect r;
      SInt16 a = 0, b = 0;
      ok = (verb != PicVerb::fill || cmd.PatternIn(&pat)) && cmd.RectIn(&r);
      if (ok && (base == opRoundRect || base == opArc)) ok = cmd.S16(&a) && cmd.S16(&b);
      if (!ok) return false;
      // Corner sizes are lengths and scale with the picture; an arc's two angles stay as recorded.
      if (base == opRoundRect) {
        a = map.Width(a);
        b = map.Height(b);
      }
      DrawShape(verb, base, map.R(r), a, b, pat);
      continue;
    }
    if (op >= opPoly && op < opBits) {
      const UInt16 base = UInt16(op & ~7);
      const UInt16 verbBits = UInt16(op & 7);
      if (verbBits > UInt16(PicVerb::fill)) continue;
      const auto verb = PicVerb(verbBits);
      Pattern pat = kBlackPattern;
      if (verb == PicVerb::fill && !cmd.PatternIn(&pat)) return false;
      if (base == opPoly) {
        UInt32 count = 0;
        // Tested before reserving, as in ReadRects, at 4 bytes a point.
        if (!cmd.U32(&count) || UInt64(count) * 4 > cmd.Left()) return false;
        Polygon poly;
        poly.points.reserve(count);
        for (UInt32 i = 0; i < count; ++i) {
          Point p;
          if (!cmd.PointIn(&p)) return false;
          poly.points.push_back(map.P(p));
        }
        switch (verb) {
          case PicVerb::frame: FramePoly(&poly); break;
          case PicVerb::paint: PaintPoly(&poly); break;
          case PicVerb::erase: ErasePoly(&poly); break;
          case PicVerb::invert: InvertPoly(&poly); break;
          case PicVerb::fill: FillPoly(&poly, &pat); break;
        }
      } else {
        Region rgn;
        if (!ReadRects(cmd, map, &rgn)) return false;
        switch (verb) {
          case PicVerb::frame: FrameRgn(&rgn); break;
          case PicVerb::paint: PaintRgn(&rgn); break;
          case PicVerb::erase: EraseRgn(&rgn); break;
          case PicVerb::invert: InvertRgn(&rgn); break;
          case PicVerb::fill: FillRgn(&rgn, &pat); break;
        }
      }
      continue;
    }
    switch (op) {
      case opPenSize: {
        SInt16 w = 0, h = 0;
        ok = cmd.S16(&w) && cmd.S16(&h);
        if (ok) PenSize(map.Width(w), map.Height(h));
        break;
      }
      case opPenMode: {
        SInt16 mode = 0;
        ok = cmd.S16(&mode);
        if (ok) PenMode(mode);
        break;
      }
      case opPenPat: {
        Pattern pat;
        ok = cmd.PatternIn(&pat);
        if (ok) PenPat(&pat);
        break;
      }
      case opForeColor:
      case opBackColor: {
        RGBColor c;
        ok = cmd.ColorIn(&c);
        if (ok) op == opForeColor ? RGBForeColor(&c) : RGBBackColor(&c);
        break;
      }
      case opTextFont: {
        UInt8 n = 0;
        const UInt8* name = nullptr;
        // The name has no terminator; its length byte says where it ends.
        ok = cmd.U8(&n) && cmd.Bytes(n, &name);
        SInt16 family = systemFont;
        // A family this machine lacks falls back to the interface's font.
        if (ok && !FindFontFamily(std::string_view(reinterpret_cast<const char*>(name), n), &family))
          family = systemFont;
        if (ok) TextFont(family);
        break;
      }
      case opTextSize: {
        SInt16 size = 0;
        ok = cmd.S16(&size);
        if (ok) TextSize(map.TextSize(size));
        break;
      }
      case opTextFace: {
        UInt8 face = 0;
        ok = cmd.U8(&face);
        if (ok) TextFace(Style(face));
        break;
      }
      case opTextMode: {
        SInt16 mode = 0;
        ok = cmd.S16(&mode);
        if (ok) TextMode(mode);
        break;
      }
      // Takes effect at the next inversion, which the recorder writes straight after it.
      case opHiliteNext: SetHiliteMode(); break;
      case opLine: {
        Point from, to;
        ok = cmd.PointIn(&from) && cmd.PointIn(&to);
        if (ok) {
          const Point a = map.P(from), b = map.P(to);
          MoveTo(a.h, a.v);
          LineTo(b.h, b.v);
        }
        break;
      }
      case opText: {
        Point origin;
        ok = cmd.PointIn(&origin);
        if (ok) {
          const UInt8* text = nullptr;
          // Asking for exactly what is left cannot fail, so the result of Bytes is not tested.
          const std::size_t n = cmd.Left();
          cmd.Bytes(n, &text);
          const Point at = map.P(origin);
          MoveTo(at.h, at.v);
          DrawText(std::string_view(reinterpret_cast<const char*>(text), n));
        }
        break;
      }
      case opBits: ok = ReplayBits(cmd, map, port); break;
      default: break;  // a command of a later version: skipped by its length
    }
    if (!ok) return false;
  }
}

}  // namespace

void DrawPicture(PicHandle pic, const Rect* dstRect) {
  GrafPort* port = GetPort();
  if (!port || !pic || !*pic || !dstRect) {
    gQDError = paramErr;
    return;
  }
  // A copy: drawing may record into another picture and move blocks about.
  const std::vector<UInt8> bytes = HandleBytes(pic);
  Rect frame;
  if (!ReadHeader(bytes.data(), bytes.size(), &frame)) {
    gQDError = paramErr;
    return;
  }
  // Set before the test for empty rectangles: drawing into nothing counts as success.
  gQDError = noErr;
  if (frame.Empty() || dstRect->Empty()) return;
  const Mapper map{frame, *dstRect};

  const PenState pen = port->pen;
  const RGBColor fore = port->rgbFgColor, back = port->rgbBkColor;
  const SInt16 font = port->txFont, size = port->txSize, mode = port->txMode;
  const Style face = port->txFace;
  // A copy, because the port's own clip region is narrowed in place below.
  const Region clip = port->clipRgn;
  const bool hilite = port->hiliteNext;

  // Every replay starts from the same state, whatever the port was left
  // in: the recording wrote only what differed from it.
  PenNormal();
  // The recorder writes no command for a 1 × 1 pen, so the default itself has to be scaled here.
  // The text size below is treated alike for the same reason.
  PenSize(map.Width(1), map.Height(1));
  const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&black);
  RGBBackColor(&white);
  TextFont(systemFont);
  TextSize(map.TextSize(0));
  TextFace(normal);
  TextMode(srcOr);
  port->hiliteNext = false;
  cairo_rectangle_int_t box{dstRect->left, dstRect->top, dstRect->Width(), dstRect->Height()};
  // Narrows the caller's clip, so commands that reach outside the frame do not spill past dstRect.
  cairo_region_intersect_rectangle(port->clipRgn.get(), &box);

  // ReadHeader succeeded, so there are at least kHeaderSize bytes and the subtraction cannot wrap.
  Reader in(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize);
  // What was drawn before the damage stays on the port, and the state is still put back.
  if (!Replay(in, map, port)) gQDError = paramErr;

  // Put back what the replay changed.
  port->pen = pen;
  port->rgbFgColor = fore;
  port->rgbBkColor = back;
  port->txFont = font;
  port->txSize = size;
  port->txFace = face;
  port->txMode = mode;
  port->clipRgn = clip;
  port->hiliteNext = hilite;
}

}  // namespace plat

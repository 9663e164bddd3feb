/*
 * Answers questions about windows, keys, fonts and pictures through platform calls, and draws
 * small icons. The window tests and the rectangle getters accept null and then answer false or an
 * empty rectangle, whereas DrawSICN raises a failure when its icon cannot be had. The system font
 * is a pair of variables shared by TCLSetSystemFont and TCLGetSystemFont; GetFontNumber does not
 * consult them and falls back on the platform's own system font.
 */
#include "framework/core/PlatformHelpers.h"

#include <vector>

#include "framework/core/Failures.h"
#include "framework/views/CView.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Images.h"
#include "platform/events/Events.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace {

constexpr short kLastSystemKind = 7;
constexpr OSType kSmallIconType = FourCC("SICN");
constexpr int kIconSide = 16;
// 16 rows of 2 bytes each, one bit per pixel.
constexpr std::size_t kIconBytes = 32;

short gSystemFontFamily = plat::systemFont;
short gSystemFontSize = plat::kSystemFontSize;

}  // namespace

bool IsMyWindow(plat::WindowRef w) {
  if (!w) return false;
  const short kind = plat::GetWindowKind(w);
  return kind > kLastSystemKind || kind == plat::kDialogWindowKind;
}

bool IsDialogWindow(plat::WindowRef w) { return w && plat::GetWindowKind(w) == plat::kDialogWindowKind; }

void BringBehind(plat::WindowRef w, plat::WindowRef behind) {
  if (!w) return;
  plat::GrafPtr saved = plat::GetPort();
  // The window manager recomputes what shows of each window and asks for
  // the parts that became visible to be drawn.
  plat::SendBehind(w, behind);
  // Puts the caller's port back whatever the window call did to it, so later drawing goes where
  // the caller expects.
  plat::SetPort(saved);
  CView::ForceNextPrepare();
}

// The cast through unsigned short stops sign extension: -1 becomes 0xFFFF, not 0xFFFFFFFF.
bool KeyIsDown(short keyCode) { return plat::IsKeyDown(plat::UInt32(static_cast<unsigned short>(keyCode))); }

bool AbortInQueue() { return plat::TakeCancelRequest(); }

// `family` is written on every path, so a caller that ignores the answer still reads a defined
// value.
bool GetFontNumber(ConstStringPtr name, short* family) {
  plat::SInt16 found = 0;
  if (plat::FindFontFamily(plat::PStringView(name), &found)) {
    *family = found;
    return true;
  }
  if (plat::FontFamilyName(plat::systemFont) == plat::PStringView(name)) {
    *family = plat::systemFont;
    return true;
  }
  *family = -1;
  return false;
}

void TCLGetSystemFont(short* family, short* size) {
  *family = gSystemFontFamily;
  *size = gSystemFontSize;
}

void TCLSetSystemFont(short family, short size) {
  // The platform measures text afresh at every call: there is no font
  // cache to clear.
  gSystemFontFamily = family;
  gSystemFontSize = size;
}

void TCLSetHiliteMode() { plat::SetHiliteMode(); }

void DrawSICN(short id, short index, Point where) {
  const std::vector<plat::UInt8> bytes = plat::GetResourceBytes(kSmallIconType, id);
  // No bytes means no icon: the resource error is raised if one is set, otherwise resNotFound.
  if (bytes.empty()) FailOSErr(plat::ResError() != plat::noErr ? plat::ResError() : OSErr(plat::resNotFound));
  // In a 64-byte resource index 2 passes (2 × 32 = 64) and index 3 does not. Index 0 would pass
  // the size test yet start 32 bytes before the data, hence the separate lower bound.
  if (index < 1 || std::size_t(index) * kIconBytes > bytes.size()) Fail(plat::resNotFound);
  std::vector<plat::UInt8> icon(bytes.begin() + long((index - 1) * kIconBytes),
                                bytes.begin() + long(index * kIconBytes));
  plat::BitMap bits;
  // The bitmap only points at the bytes in `icon`, which must therefore outlive the CopyBits call.
  bits.baseAddr = reinterpret_cast<plat::Ptr>(icon.data());
  bits.rowBytes = 2;
  bits.bounds = {0, 0, kIconSide, kIconSide};
  const Rect dst{where.v, where.h, short(where.v + kIconSide), short(where.h + kIconSide)};
  plat::GrafPtr port = plat::GetPort();
  // Without a port nothing is drawn, but a missing icon has already raised its failure above.
  if (!port) return;
  plat::CopyBits(&bits, plat::GetPortBitMapForCopyBits(port), &bits.bounds, &dst, plat::srcCopy, nullptr);
}

void GetWindowContentRect(plat::WindowRef w, Rect* r) {
  *r = Rect{};
  if (w) plat::GetWindowBounds(w, plat::kWindowContentRgn, r);
}

void GetPictureRect(plat::PicHandle picture, Rect* r) {
  // The platform reads the frame from the picture's own big-endian header.
  *r = picture ? plat::GetPictureFrame(picture) : Rect{};
}

// The old-style print record (layout in FORMATS.md). Only the rectangles and
// resolutions are read and written; every other byte is kept as it came.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/memory/Memory.h"
#include "platform/print/Print_p.h"
#include "platform/print/Printing.h"

namespace plat {
namespace {

using RecordBytes = std::array<UInt8, kOldPrintRecordSize>;

// Offsets of the fields this layer reads or writes.
constexpr std::size_t kInfoVRes = 4;
constexpr std::size_t kInfoHRes = 6;
constexpr std::size_t kInfoPageRect = 8;
constexpr std::size_t kPaperRect = 16;
constexpr std::size_t kJobInfoVRes = 34;
constexpr std::size_t kJobInfoHRes = 36;
constexpr std::size_t kJobInfoPageRect = 38;

constexpr double kPointsPerInch = 72;

SInt16 Get16(const RecordBytes& b, std::size_t at) { return SInt16((b[at] << 8) | b[at + 1]); }

void Put16(RecordBytes& b, std::size_t at, long v) {
  const auto n = UInt16(SInt16(std::clamp<long>(v, -32768, 32767)));
  b[at] = UInt8(n >> 8);
  b[at + 1] = UInt8(n);
}

struct RecordRect {
  SInt16 top, left, bottom, right;
};

RecordRect GetRect(const RecordBytes& b, std::size_t at) {
  return {Get16(b, at), Get16(b, at + 2), Get16(b, at + 4), Get16(b, at + 6)};
}

void PutRect(RecordBytes& b, std::size_t at, double top, double left, double bottom, double right) {
  Put16(b, at, std::lround(top));
  Put16(b, at + 2, std::lround(left));
  Put16(b, at + 4, std::lround(bottom));
  Put16(b, at + 6, std::lround(right));
}

// The sheet a record describes, in points: its rectangles are in dots of
// its own resolution, with the printable area's top-left at the origin.
bool PaperFromRecord(const RecordBytes& b, PaperGeometry* paper) {
  const SInt16 vRes = Get16(b, kInfoVRes), hRes = Get16(b, kInfoHRes);
  if (vRes <= 0 || hRes <= 0) return false;
  const RecordRect page = GetRect(b, kInfoPageRect), sheet = GetRect(b, kPaperRect);
  if (page.bottom <= page.top || page.right <= page.left) return false;
  if (sheet.top > page.top || sheet.left > page.left || sheet.bottom < page.bottom || sheet.right < page.right)
    return false;
  const double v = kPointsPerInch / vRes, h = kPointsPerInch / hRes;
  paper->width = (sheet.right - sheet.left) * h;
  paper->height = (sheet.bottom - sheet.top) * v;
  paper->marginTop = (page.top - sheet.top) * v;
  paper->marginLeft = (page.left - sheet.left) * h;
  paper->marginBottom = (sheet.bottom - page.bottom) * v;
  paper->marginRight = (sheet.right - page.right) * h;
  return true;
}

}  // namespace

OSStatus PMSessionConvertOldPrintRecord(PMPrintSession session, Handle record, PMPrintSettings* settings,
                                        PMPageFormat* format) {
  if (!session || !record || !*record || !settings || !format) return paramErr;
  *settings = nullptr;
  *format = nullptr;
  if (GetHandleSize(record) != Size(kOldPrintRecordSize)) return paramErr;
  RecordBytes bytes;
  std::memcpy(bytes.data(), *record, kOldPrintRecordSize);
  PaperGeometry paper;
  if (!PaperFromRecord(bytes, &paper)) return kPMInvalidPageFormat;
  auto* f = new PMPageFormatRec();
  f->paper = paper;
  f->record = bytes;
  f->recordPaper = paper;
  f->recordOrientation = f->orientation;
  *format = f;
  *settings = new PMPrintSettingsRec();
  return noErr;
}

OSStatus PMSessionMakeOldPrintRecord(PMPrintSession session, PMPrintSettings settings, PMPageFormat format,
                                     Handle* record) {
  if (!session || !settings || !format || !record) return paramErr;
  *record = nullptr;
  RecordBytes bytes{};
  if (format->record) bytes = *format->record;
  const bool unchanged =
      format->record && format->paper == format->recordPaper && format->orientation == format->recordOrientation;
  if (!unchanged) {
    // Written as the sheet lies, at 72 dots an inch; scale is not part of
    // the record, so the rectangles are the paper's own.
    const PaperGeometry p = OrientedPaper({.paper = format->paper, .orientation = format->orientation});
    const double pageBottom = p.height - p.marginTop - p.marginBottom;
    const double pageRight = p.width - p.marginLeft - p.marginRight;
    for (std::size_t at : {kInfoVRes, kInfoHRes, kJobInfoVRes, kJobInfoHRes}) Put16(bytes, at, 72);
    PutRect(bytes, kInfoPageRect, 0, 0, pageBottom, pageRight);
    PutRect(bytes, kJobInfoPageRect, 0, 0, pageBottom, pageRight);
    PutRect(bytes, kPaperRect, -p.marginTop, -p.marginLeft, pageBottom + p.marginBottom, pageRight + p.marginRight);
  }
  Handle h = NewHandle(Size(kOldPrintRecordSize));
  if (!h) return MemError();
  std::memcpy(*h, bytes.data(), kOldPrintRecordSize);
  *record = h;
  return noErr;
}

}  // namespace plat

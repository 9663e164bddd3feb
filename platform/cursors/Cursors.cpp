/*
 * Builds 16 by 16 cursors from rows of text and keeps the current cursor's id and picture.
 * SetCursorID loads a picture through GetCursor, which checks the resource and has FromRows turn
 * its rows into bits, and puts the arrow in place of one that cannot be loaded. The picture is
 * shared under a lock, while the id is an atomic of its own.
 */
#include "platform/cursors/Cursors.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace plat {
namespace {

constexpr int kSide = 16;

// Fills a cursor from 16 rows drawn with '#', '-' and '.'; false for any
// other shape.
template <typename Rows>
bool FromRows(const Rows& rows, Cursor* out) {
  // Built apart from `out`, which is written only once all 16 rows have proved good.
  Cursor c;
  int v = 0;
  for (const auto& row : rows) {
    const std::string line(row);
    // The row count is tested before the row is stored, so a seventeenth row cannot write past the
    // arrays.
    if (v >= kSide || line.size() != std::size_t(kSide)) return false;
    for (int h = 0; h < kSide; ++h) {
      // The leftmost pixel is the highest bit: column 0 is 0x8000 and column 15 is 0x0001.
      const UInt16 bit = UInt16(0x8000u >> h);
      switch (line[std::size_t(h)]) {
        case '#':
          c.data[v] |= bit;
          c.mask[v] |= bit;
          break;
        case '-':
          c.mask[v] |= bit;
          break;
        case '.':
          break;
        default:
          return false;
      }
    }
    ++v;
  }
  if (v != kSide) return false;
  *out = c;
  return true;
}

Cursor MakeArrow() {
  static const char* const kRows[kSide] = {
      "-...............", "-#-.............", "-##-............", "-###-...........",
      "-####-..........", "-#####-.........", "-######-........", "-#######-.......",
      "-########-......", "-#####----......", "-##-##-.........", "-#--##-.........",
      "--..-##-........", ".....-##-.......", ".....-##-.......", "......--........",
  };
  Cursor arrow;
  FromRows(kRows, &arrow);
  // Row 1, column 1 is the first '#' of the arrow, just inside its outline.
  arrow.hotSpot = {1, 1};
  return arrow;
}

std::atomic<SInt16> gCursor{kArrowCursor};
std::mutex gPictureLock;
Cursor gPicture = ArrowCursor();

}  // namespace

const Cursor& ArrowCursor() {
  // Built on the first call, which lets gPicture above use it during static initialisation.
  static const Cursor arrow = MakeArrow();
  return arrow;
}

bool GetCursor(SInt16 id, Cursor* out) {
  const Resource* r = GetResource(FourCC("CURS"), id);
  if (!r) return false;
  const nlohmann::json& d = r->data;
  auto rows = d.is_object() ? d.find("rows") : d.end();
  auto hot = d.is_object() ? d.find("hotSpot") : d.end();
  Cursor c;
  const bool rowsOk = rows != d.end() && rows->is_array() &&
                      std::all_of(rows->begin(), rows->end(), [](const auto& s) { return s.is_string(); });
  const bool hotOk = hot != d.end() && hot->is_array() && hot->size() == 2 && (*hot)[0].is_number_integer() &&
                     (*hot)[1].is_number_integer();
  std::vector<std::string> lines;
  if (rowsOk)
    for (const auto& s : *rows) lines.push_back(s.template get<std::string>());
  // Malformed data is reported as resNotFound, just like a hot spot outside the picture.
  if (!rowsOk || !hotOk || !FromRows(lines, &c)) {
    SetResError(resNotFound);
    return false;
  }
  // The vertical coordinate comes first, and each must lie from 0 to 15.
  const int v = (*hot)[0].get<int>(), h = (*hot)[1].get<int>();
  if (v < 0 || v >= kSide || h < 0 || h >= kSide) {
    SetResError(resNotFound);
    return false;
  }
  c.hotSpot = {SInt16(v), SInt16(h)};
  *out = c;
  return true;
}

void SetCursorID(SInt16 id) {
  Cursor picture = ArrowCursor();
  if (id != kArrowCursor && !GetCursor(id, &picture)) picture = ArrowCursor();
  // The id is kept even when its picture could not be loaded, so GetCursorID still answers what
  // was asked for. Loading is finished before the lock is taken.
  gCursor = id;
  std::lock_guard lock(gPictureLock);
  gPicture = picture;
}

SInt16 GetCursorID() { return gCursor; }

Cursor GetCurrentCursor() {
  std::lock_guard lock(gPictureLock);
  return gPicture;
}

}  // namespace plat

/*
 * Reads a window rectangle from a resource, works out a standard place from its size and the
 * screen's, and either hands back a moved copy or just reports the corner. Missing or malformed
 * bounds make PositionDialog do nothing, while FindDlogPosition answers an error and leaves
 * topLeft untouched.
 */
#include "framework/core/DialogPosition.h"

#include <algorithm>
#include <optional>

#include "framework/core/Failures.h"
#include "platform/draw/Screen.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace {

std::optional<Rect> BoundsOf(const plat::Resource& r) {
  auto it = r.data.is_object() ? r.data.find("bounds") : r.data.end();
  if (it == r.data.end() || !it->is_array() || it->size() != 4) return std::nullopt;
  Rect b;
  short* sides[] = {&b.top, &b.left, &b.bottom, &b.right};
  for (int i = 0; i < 4; ++i) {
    const auto& v = (*it)[i];
    if (!v.is_number_integer()) return std::nullopt;
    *sides[i] = short(std::clamp<long>(v.get<long>(), -32768, 32767));
  }
  return b;
}

// On a 1000 by 800 screen at 0, 0, a window 400 wide and 200 high gets left 600 / 2 = 300 and top
// 600 / 3 = 200. For tall windows the second term of max wins and keeps the top clear of the menu
// bar.
Point StandardPlace(Rect bounds) {
  Rect screen = plat::ScreenExists() ? plat::ScreenBounds()
                                     : Rect{0, 0, plat::kDefaultScreenHeight, plat::kDefaultScreenWidth};
  const int freeWidth = screen.Width() - bounds.Width();
  const int freeHeight = screen.Height() - bounds.Height();
  const int left = screen.left + freeWidth / 2;
  const int top = std::max(screen.top + freeHeight / 3, screen.top + plat::GetMBarHeight() + 1);
  return Point{short(top), short(left)};
}

}  // namespace

void PositionDialog(ResType type, short id) {
  const plat::Resource* r = plat::GetResource(type, id);
  FailNILRes(r);
  std::optional<Rect> bounds = BoundsOf(*r);
  if (!bounds) return;  // nothing to move: the window takes its own place
  Point at = StandardPlace(*bounds);
  // The resource found is read-only here, so a copy is changed; bottom and right are rebuilt from
  // the new corner to keep the size.
  plat::Resource moved = *r;
  moved.data["bounds"] = {at.v, at.h, at.v + bounds->Height(), at.h + bounds->Width()};
  plat::AddResource(std::move(moved));
}

OSErr FindDlogPosition(ResType type, short id, Point* topLeft) {
  const plat::Resource* r = plat::GetResource(type, id);
  std::optional<Rect> bounds = r ? BoundsOf(*r) : std::nullopt;
  if (!bounds) return plat::memFullErr;
  *topLeft = StandardPlace(*bounds);
  return plat::noErr;
}

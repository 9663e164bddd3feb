#include "framework/core/GUIScale.h"

#include <atomic>

namespace {
constexpr short kUnscaled = 100;
std::atomic<short> gPercent{kUnscaled};
}  // namespace

void SetGUIScalePercent(short percent) { gPercent = percent > 0 ? percent : kUnscaled; }

short GetGUIScalePercent() { return gPercent; }

long GUIScaleSize(long n) {
  const short p = gPercent;
  return p == kUnscaled ? n : n * p / kUnscaled;
}

long GUIScaleDownSize(long n) {
  const short p = gPercent;
  return p == kUnscaled ? n : n * kUnscaled / p;
}

void GUIScaleLongRect(LongRect* r, bool keepOrigin) {
  const LongRect old = *r;
  *r = LongRect{std::int32_t(GUIScaleSize(old.top)), std::int32_t(GUIScaleSize(old.left)),
                std::int32_t(GUIScaleSize(old.bottom)), std::int32_t(GUIScaleSize(old.right))};
  if (keepOrigin) OffsetLongRect(r, old.left - r->left, old.top - r->top);
}

/*
 * Plays a drag along a straight line without reading the mouse. The constructor seeds the
 * inherited start and current points, and DoDrag blocks its caller until the outline has travelled
 * and rested.
 */
#include "documents/base/CDragSimulation.h"

#include <cstdlib>

#include "platform/clock/Ticks.h"

CDragSimulation::CDragSimulation(CWindow* window, short dragKind, OSType clipType, Point start, Point end)
    : CDragAllOver(long(plat::TickCount()), window, dragKind, clipType), endPoint(end) {
  startPoint = start;
  currentPoint = start;
}

void CDragSimulation::DoDrag() {
  // Deadlines are absolute, so time spent drawing shortens the next wait instead of adding up.
  plat::UInt32 waitEnd = plat::TickCount();
  auto waitUntil = [](plat::UInt32 until) {
    const plat::UInt32 now = plat::TickCount();
    if (until > now) plat::Delay(until - now);
  };
  const long dv = long(endPoint.v) - startPoint.v;
  const long dh = long(endPoint.h) - startPoint.h;
  const long steps = std::max(std::labs(dv), std::labs(dh));
  for (long i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last step land exactly on endPoint.
    const Point p{short(startPoint.v + dv * i / steps), short(startPoint.h + dh * i / steps)};
    if (!(p == currentPoint)) {
      currentPoint = p;
      if (greyFrame && !greyFrame->IsVisible()) greyFrame->Toggle();
      AnimateDrag();
    }
    waitEnd += 1;
    waitUntil(waitEnd);
  }
  waitEnd += plat::UInt32(kSimulatedDragRest);
  waitUntil(waitEnd);
}

/*
 * Drives a simulated drag with a manual clock and checks the outline's path and its timing. DoDrag
 * calls the overridden AnimateDrag once a step, which logs the point and tick before handing on to
 * the base, and the logs are then held against the table. The manual clock has to be on before the
 * first drag and is switched off after the last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "documents/base/CDragSimulation.h"
#include "tests/framework/documents/DocFixture.h"

namespace c_drag_simulation_test {

// Notes each point the outline moves to and the tick it moved at.
class WatchedSimulation : public CDragSimulation {
 public:
  using CDragSimulation::CDragSimulation;
  void AnimateDrag() override {
    points.push_back(GetCurrentPoint());
    ticks.push_back(plat::TickCount());
    CDragSimulation::AnimateDrag();
  }
  std::vector<Point> points;
  std::vector<plat::UInt32> ticks;
};

class DragSimulationTest : public DocTest {};

TEST_F(DragSimulationTest, TheOutlineMovesAStepATickThenRests) {
  struct Case {
    const char* what;
    Point start, end;
    std::size_t steps;
    Point halfWay;
  };
  // The longer side sets the step count: 40 down and 100 across take 100 steps, and step 50 lies
  // at 100 + 40 * 50 / 100 = 120 down, 150 across.
  const Case cases[] = {
      {"100 across and 40 down", {100, 100}, {140, 200}, 100, {120, 150}},
      {"straight up", {300, 50}, {290, 50}, 10, {295, 50}},
      {"nowhere", {60, 60}, {60, 60}, 0, {60, 60}},
  };
  plat::InitScreen();
  plat::UseManualClock(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WatchedSimulation drag(nullptr, kSimulatedDragAnywhere, FourCC("Note"), c.start, c.end);
    const plat::UInt32 begin = plat::TickCount();
    drag.DoDrag();
    EXPECT_EQ(drag.points.size(), c.steps);
    EXPECT_EQ(plat::TickCount() - begin, c.steps + kSimulatedDragRest);
    // With no steps the log is empty, so back() and the halfway index must not be reached.
    if (c.steps == 0) continue;
    EXPECT_EQ(drag.points.back(), c.end);
    EXPECT_EQ(drag.points[c.steps / 2 - 1], c.halfWay);
    // One step a tick.
    for (std::size_t i = 0; i < c.steps; ++i) EXPECT_EQ(drag.ticks[i] - begin, i);
  }
  plat::UseManualClock(false);
}

}  // namespace c_drag_simulation_test

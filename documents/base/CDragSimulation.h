#pragma once
// A drag that a script asks for: the grey outline travels from the start
// point to the drop point one pixel step a tick, so that someone watching
// (the guided demonstration) sees the objects move, then rests for half a
// second. The objects themselves are moved by the caller afterwards.

#include "ui/drag/CDragCats.h"

// Drag kinds: within the start window only, or also into other windows.
constexpr short kSimulatedDragWithin = 1;
constexpr short kSimulatedDragAnywhere = 3;
// Ticks the outline rests at the drop point.
constexpr unsigned long kSimulatedDragRest = 30;

class CDragSimulation : public CDragAllOver {
 public:
  // `start` and `end` are global.
  CDragSimulation(CWindow* window, short dragKind, OSType clipType, Point start, Point end);

  void DoDrag() override;
  // The caller installs the objects; the simulation only shows the way.
  void DoFinishAction() override {}
  CDBStream* GetCloners(OSType /*type*/) override { return nullptr; }

  Point GetEndPoint() const { return endPoint; }

 private:
  Point endPoint;
};

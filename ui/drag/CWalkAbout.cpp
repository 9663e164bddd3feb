/*
 * Records where a drag starts, in global coordinates, and measures its movement from there.
 */
#include "ui/drag/CWalkAbout.h"

#include "platform/draw/Draw.h"

// Reaches from 2 above and left of the mouse to 8 below and 18 right.
CWalkAbout::CWalkAbout() : CTask(0), defaultRegion(Rect{-2, -2, 8, 18}) { greyFrame = new CGreyFrame; }

CWalkAbout::~CWalkAbout() { delete greyFrame; }

void CWalkAbout::Begin(Point pt) {
  plat::LocalToGlobal(&pt);
  startPoint = pt;
  currentPoint = pt;
  greyFrame->SetMouseOffset(pt);
  greyFrame->SetObjectRgn(&objectRegion);
}

void CWalkAbout::End(Point* movement) {
  movement->v = short(currentPoint.v - startPoint.v);
  movement->h = short(currentPoint.h - startPoint.h);
}

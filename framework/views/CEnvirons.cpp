/*
 * Runs a chain of drawing-state links in which a link does its own step and hands the call to the
 * link it owns behind it. Setup and Background act front to back, Teardown and Foreground back to
 * front, so a later link's state is put back before an earlier one's.
 */
#include "framework/views/CEnvirons.h"

#include "framework/views/ViewClassIds.h"

CEnvirons::CEnvirons(const CEnvirons& other) : CObject(other) {
  CEnvirons* last = this;
  for (CEnvirons* link = other.next.get(); link; link = link->next.get()) {
    // Copy is virtual, so an overriding link decides the class of its copy.
    last->next.reset(link->Copy());
    last = last->next.get();
  }
}

CEnvirons::~CEnvirons() {
  // Unlinked one at a time, so a long chain does not recurse deeply.
  std::unique_ptr<CEnvirons> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

void* CEnvirons::GetBasedOn(short classId) { return classId == kClassCEnvirons ? this : nullptr; }

CEnvirons* CEnvirons::Copy() { return new CEnvirons(); }

void CEnvirons::Setup() {
  Restore();
  if (next) next->Setup();
}

void CEnvirons::Teardown() {
  if (next) next->Teardown();
  PutBack();
}

void CEnvirons::Background(CPane* pane, Rect* area) {
  DrawBefore(pane, area);
  if (next) next->Background(pane, area);
}

void CEnvirons::Foreground(CPane* pane, Rect* area) {
  if (next) next->Foreground(pane, area);
  DrawAfter(pane, area);
}

void CEnvirons::Append(CEnvirons* env) {
  CEnvirons* last = this;
  while (last->next) last = last->next.get();
  last->next.reset(env);
}

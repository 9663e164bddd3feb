#pragma once
// A link of a pane's drawing-environment chain. A pane calls the chain when
// it is prepared and unprepared (Setup, Teardown) and around its drawing
// (Background, Foreground); each link sets some drawing state and can put
// back what it changed. State set up front to back is put back in the
// reverse order.

#include <memory>

#include "framework/core/CObject.h"
#include "framework/core/Toolbox.h"

class CPane;

class CEnvirons : public CObject {
 public:
  CEnvirons() = default;
  // Copies the whole chain behind `other`, link by link.
  CEnvirons(const CEnvirons& other);
  CEnvirons& operator=(const CEnvirons&) = delete;
  // Deletes the rest of the chain.
  ~CEnvirons() override;

  virtual void* GetBasedOn(short classId);
  // A copy of this link alone, owned by the caller.
  [[nodiscard]] virtual CEnvirons* Copy();
  virtual void Restore() {}
  virtual void PutBack() {}
  virtual void DrawBefore(CPane* /*pane*/, Rect* /*area*/) {}
  virtual void DrawAfter(CPane* /*pane*/, Rect* /*area*/) {}
  // This link's Restore, then the rest of the chain's.
  virtual void Setup();
  // The rest of the chain's PutBack, then this link's.
  virtual void Teardown();
  virtual void Background(CPane* pane, Rect* area);
  virtual void Foreground(CPane* pane, Rect* area);
  // `env` (owned from now on) goes behind the last link.
  virtual void Append(CEnvirons* env);

  CEnvirons* GetNext() const { return next.get(); }

 private:
  std::unique_ptr<CEnvirons> next;
};

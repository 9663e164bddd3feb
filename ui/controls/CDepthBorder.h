#pragma once
// A pane border drawn as a bevel (C3DShadie) in the panel grey round its
// pane. It draws only where colour drawing was available when it was made;
// elsewhere it keeps the pane's margins and draws nothing.

#include <memory>

#include "framework/views/CPaneBorder.h"
#include "ui/controls/C3DShadie.h"

class CPane;

class CDepthBorder : public CPaneBorder {
 public:
  // With `addDip` the pane gets a panel-grey fill behind it as well. The
  // margins put the bevel that far outside the pane's frame.
  CDepthBorder(CPane* pane, bool addDip, bool raised, short depth, short hMargin, short vMargin, long flags);
  ~CDepthBorder() override;

  void* GetBasedOn(short classId) override;
  void SetBorderColour(unsigned short r, unsigned short g, unsigned short b) override;
  void SetBorderColour(RGBColor* c) override;
  void GetBorderColour(RGBColor* c) override;
  void DrawBorder(Rect* frame) override;

  // Rounds the border and the bevel with `radius`.
  void SetRounded(short radius);
  // A disjoint bevel stands one pixel further out on every side.
  void SetDisjoint(bool disjoint);
  // Also shades the pane's panel fill (its first environment) a step
  // lighter or darker to match.
  void SetRaised(bool raised);
  bool GetDisjoint() const;
  short GetDepth() const;
  void SetColour(const RGBColor* c);
  void GetColour(RGBColor* c) const;
  // Fills the inside of the bevel in its face colour, a shade darker when
  // sunken, in the pane's drawing coordinates.
  void EraseBackground(CPane* aPane);

  C3DShadie* GetPainter() const { return painter.get(); }

 private:
  std::unique_ptr<C3DShadie> painter;
  CPane* pane = nullptr;  // not owned: the pane owns this border
};

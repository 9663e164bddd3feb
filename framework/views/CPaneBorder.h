#pragma once
// A frame drawn around a pane: any of its four edges, a box with an
// optional drop shadow, a rounded box or an oval, with a pen size, pattern,
// colour and margin. Panes draw their subpanes' borders and invalidate them.

#include "framework/core/CObject.h"
#include "framework/core/Toolbox.h"
#include "platform/draw/DrawTypes.h"

// Border flags. The four edges may be combined; exactly kBorderBox is a box,
// the oval and the rounded box stand alone.
constexpr long kBorderLeft = 1;
constexpr long kBorderTop = 2;
constexpr long kBorderRight = 4;
constexpr long kBorderBottom = 8;
constexpr long kBorderBox = 15;
constexpr long kBorderOval = 16;
constexpr long kBorderRounded = 32;

constexpr ResType kPaneBorderType = FourCC("PBrd");

class CPaneBorder : public CObject {
 public:
  CPaneBorder() = default;
  explicit CPaneBorder(long flags) : flags(flags) {}
  ~CPaneBorder() override = default;

  void IPaneBorder(long aFlags) { flags = aFlags; }
  // Reads border resource `resID` (and its pattern). A missing border, or
  // a missing pattern with a positive id, raises the missing-resource
  // failure and leaves the border as it was.
  void IResPaneBorder(short resID);

  virtual void* GetBasedOn(short classId);
  virtual void SetPattern(const plat::Pattern* pat) { pattern = *pat; }
  virtual void GetPattern(plat::Pattern* pat) { *pat = pattern; }
  virtual void SetBorderColour(unsigned short r, unsigned short g, unsigned short b) { colour = {r, g, b}; }
  virtual void SetBorderColour(RGBColor* c) { colour = *c; }
  virtual void GetBorderColour(RGBColor* c) { *c = colour; }
  virtual void SetUseColour(bool use) { useColour = use; }
  // Any value but a box drops the shadow.
  virtual void SetBorderFlags(long f);
  virtual long GetBorderFlags() { return flags; }
  virtual void SetPenSize(short h, short v) { penSize = {v, h}; }
  virtual void GetPenSize(short* h, short* v);
  // Makes the border a box; the shadow shows only when both sizes are non-zero.
  virtual void SetShadow(short startH, short startV, short sizeH, short sizeV);
  virtual void GetShadow(short* startH, short* startV, short* sizeH, short* sizeV);
  // Makes the border a rounded box.
  virtual void SetRounding(short h, short v);
  virtual void GetRounding(short* h, short* v);
  virtual void SetMargin(Rect* m) { margin = *m; }
  virtual void GetMargin(Rect* m) { *m = margin; }
  // `r`: the frame in window coordinates, grown in place to what the border covers.
  virtual void CalcBorderRect(Rect* r);
  virtual void DrawBorder(Rect* frame);

  bool HasShadow() const { return hasShadow; }

 protected:
  long flags = 0;
  Point penSize{1, 1};
  Point shadowStart{2, 2};
  Point shadowSize{0, 0};
  bool hasShadow = false;
  Point rounding{16, 16};
  plat::Pattern pattern = plat::kBlackPattern;
  Rect margin;
  RGBColor colour{0, 0, 0};
  bool useColour = true;
};

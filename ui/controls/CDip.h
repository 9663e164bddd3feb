#pragma once
// A colour environment that fills its pane's background (the panel grey
// unless told otherwise) and leaves holes where the pane's subpanes lie, so
// that their own drawing is not painted over. Buttons, labels and the other
// panes that draw on the panel itself get no hole. The holes are worked out
// again only when the filled rectangle changes or ResetHoles asks.

#include "framework/views/CEnvirons.h"
#include "platform/draw/Region.h"

class CPane;

class CDip : public CEnvirons {
 public:
  CDip();
  CDip(unsigned short red, unsigned short green, unsigned short blue);
  explicit CDip(const RGBColor* colour);
  CDip(const CDip& other);
  ~CDip() override = default;

  void* GetBasedOn(short classId) override;
  // The same colour, without holes.
  [[nodiscard]] CDip* Copy() override;
  // The background becomes the dip's colour, or white without colour drawing.
  void Restore() override;
  void PutBack() override;
  // `area` in the pane's drawing coordinates.
  void DrawBefore(CPane* pane, Rect* area) override;

  // The places of the subpanes that the fill leaves alone, in the pane's
  // drawing coordinates.
  void CalcHoles(CPane* pane);
  // The rectangle the fill covers: the pane's frame, reaching under its
  // border but not under a bevel's rings.
  void GetDrawRect(CPane* pane, Rect* r);
  // Tints the pane's border to the panel, a step darker than its colour.
  void ChangeThisColourBorder(CPane* pane);
  // The same for the plain borders of the pane's direct subpanes.
  void ChangeSubviewColourBorders(CPane* pane);

  void SetColour(const RGBColor* c) { colour = *c; }
  void GetColour(RGBColor* c) const { *c = colour; }
  bool GetHolesValid() const { return holesValid; }
  void SetHolesValid(bool valid) { holesValid = valid; }
  // Null when there are none.
  plat::RgnHandle GetHoles() { return hasHoles ? &holes : nullptr; }

 private:
  RGBColor colour;
  bool holesValid = false;
  bool hasHoles = false;
  plat::Region holes;
  Rect lastRect;
};

// The dip in the grey of modal windows.
class CDialogEnvirons : public CDip {
 public:
  CDialogEnvirons();
  CDialogEnvirons(const CDialogEnvirons& other) = default;
  ~CDialogEnvirons() override = default;
};

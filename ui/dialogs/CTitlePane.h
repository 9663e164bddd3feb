#pragma once
// A static label showing one string of a string list, left, centred or
// right aligned with margins, in a small font. It takes no clicks and never
// becomes the target. In a modal window it paints its area in the dialog
// grey behind the text.

#include "framework/views/CPane.h"

constexpr short kAlignLeft = 0;
constexpr short kAlignCentre = 1;
constexpr short kAlignRight = -1;

class CTitlePane : public CPane {
 public:
  // List id or index 0: no text.
  CTitlePane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
             SizingOption hSizing, SizingOption vSizing, short listId, short index);
  ~CTitlePane() override = default;

  void* GetBasedOn(short classId) override;
  void Draw(Rect* area) override;
  void AdjustCursor(Point where, plat::RgnHandle mouseRgn) override;

  // Redraws only when the pair changes.
  virtual void SetStrIndex(short listId, short index);
  // kAlignRight, kAlignCentre; anything else is left.
  virtual void SetAlignment(short alignment) { this->alignment = alignment; }
  virtual void SetTextMargin(short h, short v);
  virtual void SetFontColour(const RGBColor* colour) { fontColour = *colour; }
  virtual void SetFontSize(short size) { fontSize = size; }
  virtual void SetFontStyle(short style) { fontStyle = style; }
  virtual void SetFontNumber(short font) { fontNumber = font; }
  // The pane's frame in drawing coordinates.
  virtual void GetTextArea(Rect* r);
  virtual void GetTextContent(unsigned char* str);
  virtual void GetSelection(long* start, long* end);
  // The width the text takes as drawn, with its margin: wider than the
  // frame, its end is cut off.
  short NeededWidth();

  // The font size passes through the interface scale unless turned off.
  void SetScaleText(bool scale) { scaleText = scale; }

 protected:
  // The port prepared and the label's font set, as it draws.
  void UseFont();

  short marginV = 0;
  short marginH = 0;
  short alignment = kAlignLeft;
  short listId = 0;
  short index = 0;
  short fontSize = 9;
  short fontNumber = 3;
  short fontStyle = 0;
  RGBColor fontColour;
  bool scaleText = true;
};

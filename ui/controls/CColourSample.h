#pragma once
// A pane that shows one colour and, when editable, lets the user change it
// with the colour picker.

#include "framework/views/CPane.h"

constexpr short kColourPromptList = 2002;
constexpr short kColourPromptIndex = 17;

// Runs the colour picker from `colour` with the prompt of string list 2002
// entry 17; true with the new colour written back when the user chose one.
bool ChooseColour(RGBColor* colour);

class CColourSample : public CPane {
 public:
  CColourSample(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v);

  // An editable sample runs the picker; a chosen colour is drawn and marks
  // the sample changed, a cancel changes nothing.
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  // Without colour drawing, black for a dark colour and white otherwise.
  void Draw(Rect* area) override;

  void GetColour(RGBColor* rgb) const { *rgb = colour; }
  void SetColour(const RGBColor* rgb, bool drawNow);
  void SetEditible(bool editable);
  bool GetEditible() const { return editable; }

 private:
  RGBColor colour{0, 0, 0};
  bool editable = false;
};

#pragma once
// A text engine pane with several styles in one text: font, face, size and
// colour commands apply to the selection rather than the whole text, and
// lines may differ in height. Styled text keeps single spacing.

#include "ui/text/CEditText.h"
#include "ui/text/TextStyle.h"

class CStyleText : public CEditText {
 public:
  CStyleText();
  CStyleText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
             SizingOption hSizing, SizingOption vSizing, short lineWidth, bool hScroll, bool vScroll,
             bool singleLine);
  ~CStyleText() override = default;

  void IStyleText(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h, long v,
                  SizingOption aHSizing, SizingOption aVSizing, short aLineWidth, bool hScroll, bool vScroll,
                  bool aSingleLine);

  void* GetBasedOn(short classId) override;

  // Mode bits: 1 font, 2 face, 4 size, 8 colour, applied to the selection.
  // The face given replaces the selection's (bit 32 asks for nothing more).
  // Unless noRelayout, a font, face or size change lays the text out again.
  virtual void SetStyle(short mode, const TextStyle* style, bool redraw, bool noRelayout);

  void SetScrollPane(CScrollPane* pane) override;
  void SetFontNumber(short font) override;
  void SetFontStyle(short face) override;
  void SetFontSize(short size) override;
  void SetSpacingCmd(long command) override;
  void PerformEditCommand(long command) override;

 private:
  plat::TextEngine& Object();
};

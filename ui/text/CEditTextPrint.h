#pragma once
// The text of the print layouts' text blocks: one style for the whole text,
// at most 32,000 characters, line spacing set as a line height of its own
// (single, one and a half, double), and drawn into whatever port is current,
// so the same pane shows on screen, in print preview and on paper. Tab,
// Enter and Escape belong to the layout editor that holds it.

#include "ui/text/CEditText.h"

class CEditTextPrint : public CEditText {
 public:
  // The longest text the pane holds, in characters.
  static constexpr long kMaxTextLength = 32000;
  // A refused insertion: parameter error, and the general error message
  // that says the text would be too long.
  static constexpr short kTooLongErr = -50;
  static constexpr short kTooLongMessage = 10;

  // Width, height and position are unscaled; no vertical bar of its own.
  CEditTextPrint(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                 SizingOption hSizing, SizingOption vSizing, short lineWidth, bool hScroll);

  void* GetBasedOn(short classId) override;

  // Refuses (error −50, message 5) an insertion of `count` characters that
  // would make the text longer than the limit, counting the selection
  // replaced when `replacesSelection`; and one for which memory cannot be
  // found. Nothing has changed when it refuses.
  virtual void CheckInsertion(long count, bool replacesSelection);

  // The line height and baseline a spacing command gives a font's metrics:
  // one and a half adds half the height (rounded down) to both, double the
  // whole height, anything else nothing.
  static void SpacedLine(long command, short fontHeight, short fontAscent, short* height, short* ascent);

  void MakeMacTE() override;
  void SetTextPtr(const char* text, long length) override;
  void InsertTextPtr(const char* text, long length, bool redraw) override;
  void SetSpacingCmd(long command) override;
  long GetSpacingCmd() override { return spacingCmd; }
  // Counted from 0; the end of a text that ends with a line break lies on
  // the empty line after it.
  long FindLine(long offset) override;
  long GetNumLines() override;
  void PerformEditCommand(long command) override;
  void TypeChar(char c, short modifiers) override;

  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  bool BecomeGopher(bool become) override;
  // Into a print port the text draws at the pane's place on the page.
  void Draw(Rect* area) override;
  void PrintPage(short page, short pageWidth, short pageHeight, CPrinter* printer) override;
  // Moves the text against its view as far as asked, beyond the end too,
  // so a printed page can start anywhere in the text.
  void Scroll(long dh, long dv, bool redraw) override;
};

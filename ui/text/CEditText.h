#pragma once
// The concrete text pane: a CAbstractText whose text lives in one object of
// the platform's text engine, drawn inside the pane's frame. Every text
// field of the program's dialogs and windows derives from it. It makes the
// engine with the options the pane's flags ask for, passes keys, clicks,
// the wheel and idle time to it, keeps the panorama's scroll position in
// step with the engine's own scrolling, and sets font, size, face and
// alignment of the whole text.
//
// Engine failures are raised with FailOSErr.

#include <filesystem>
#include <memory>

#include "platform/text/TextEngine.h"
#include "ui/text/CAbstractText.h"

class CEditText : public CAbstractText {
 public:
  // The light grey a static field in a modal window shows instead of white.
  static constexpr unsigned short kModalStaticGrey = 0xEE14;
  // Room for the engine's own vertical bar.
  static constexpr long kEngineBarWidth = 16;
  // A grow box when the pane's bottom-right lies within this of the window's.
  static constexpr long kGrowBoxReach = 5;

  CEditText();
  // Width, height and position are unscaled; the pane scales them.
  CEditText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v, SizingOption hSizing,
            SizingOption vSizing, short lineWidth, bool hScroll, bool vScroll, bool singleLine);
  // The engine goes under the shared memory lock.
  ~CEditText() override;

  void IEditText(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h, long v,
                 SizingOption aHSizing, SizingOption aVSizing, short aLineWidth, bool hScroll, bool vScroll,
                 bool aSingleLine);
  // The steps after the engine exists.
  void IEditTextX();

  void* GetBasedOn(short classId) override;

  virtual void MakeMacTE();
  // A white background of a static field in a modal window shows grey.
  virtual void PrepareBackground();
  virtual void SetBackgroundColour(const RGBColor* colour);
  // Style run `index` within *start..*end: its bounds come back in them.
  // The selection is put back.
  virtual void GetTXNRunTextStyle(long index, unsigned long* start, unsigned long* end, TextStyle* style);
  // The engine scrolled by itself to `value` on one axis: the panorama
  // follows without drawing.
  virtual void ExternalScroll(long value, long maxValue, unsigned long vertical);
  virtual void CalcTERects();
  virtual void AdjustBounds();
  // -1 flush right, 1 centred, else flush left.
  virtual void SetAlignment(short alignment);
  virtual void GetTEFontInfo(plat::FontInfo* info);

  // The abstract text operations.
  void SetTextPtr(const char* text, long length) override;
  Handle GetTextHandle() override;
  Handle CopyTextRange(long start, long end) override;
  void InsertTextPtr(const char* text, long length, bool redraw) override;
  short GetFontNumber() override;
  short GetFontSize() override;
  void SetFontNumber(short font) override;
  void SetFontStyle(short face) override;
  void SetFontSize(short size) override;
  void SetTextMode(short mode) override;
  void SetAlignCmd(long command) override;
  long GetAlignCmd() override { return alignCmd; }
  void SetSpacingCmd(long command) override;
  long GetSpacingCmd() override { return spacingCmd; }
  long GetHeight(long firstLine, long lastLine) override;
  long GetCharOffset(LongPt* pt) override;
  void GetCharPoint(long offset, LongPt* pt) override;
  void GetCharStyle(long offset, TextStyle* style) override;
  void GetTextStyle(short* mode, TextStyle* style) override;
  long FindLine(long offset) override;
  long GetLength() override;
  long GetNumLines() override;
  void PerformEditCommand(long command) override;
  void TypeChar(char c, short modifiers) override;
  void SetSelection(long start, long end, bool redraw) override;
  void GetSelection(long* start, long* end) override;
  void HideSelection(bool hide, bool redraw) override;

  void Dawdle(long* sleep) override;
  bool BecomeGopher(bool become) override;
  void SetCanBeGopher(bool can) override;
  void Activate() override;
  void Deactivate() override;
  // The engine also draws by itself (the caret, the focus, activation), so
  // its own clip is kept on the pane's visible part: it never draws over
  // the enclosing panes' frames.
  void Prepare() override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void DoMouseWheel(EventRef event, long delta, bool vertical) override;
  // The engine chooses: the I-beam over its text, the arrow over its bars.
  void AdjustCursor(Point where, plat::RgnHandle mouseRgn) override;
  void Offset(long dh, long dv, bool redraw) override;
  void Draw(Rect* area) override;
  void AboutToPrint(short* first, short* last) override;
  void DonePrinting() override;
  void PrintPage(short page, short pageWidth, short pageHeight, CPrinter* printer) override;
  void ResizeFrame(Rect* delta) override;
  void GetSteps(short* h, short* v) override;
  void Scroll(long dh, long dv, bool redraw) override;
  void ScrollToSelection() override;

  // The engine's scroll callback: keeps the scroll pane's bars and the
  // panorama in step with what the engine scrolled, never re-entered.
  static void TEClickLoop(long value, long maxValue, unsigned long orientation, CEditText* pane);

  plat::TextEngine* GetTextObject() const { return textObject.get(); }
  bool IsSingleLine() const { return singleLine; }
  RGBColor GetBackgroundColour() const { return backColour; }

 protected:
  std::unique_ptr<plat::TextEngine> textObject;
  unsigned long frameID = 0;
  Handle textHandle = nullptr;  // owned; the last GetTextHandle
  long spacingCmd = cmdSingleSpace;
  long alignCmd = cmdAlignLeft;
  bool singleLine = false;
  RGBColor backColour{0xFFFF, 0xFFFF, 0xFFFF};

 private:
  // The interior in window coordinates.
  Rect InteriorInWindow();
  plat::TextEngine& Engine();
};

// Both delete a text object, under the shared memory lock.
void DisposeTENoQD(std::unique_ptr<plat::TextEngine>* object);
void DisposeTDWithQD(std::unique_ptr<plat::TextEngine>* object);

// The text engine pane activated last; null after it is deactivated.
extern CEditText* gEditText;
// True while the engine's scroll callback is being handled.
extern bool gInExternalScroll;
// Whether the engines draw through the older drawing path: set at start-up
// from the marker file in the program's folder.
extern bool gMLTEUseQD;
constexpr const char* kMLTEUseQDMarker = "USE_MLTE_QD.txt";
// Sets gMLTEUseQD from the marker in `folder`, the folder that holds the program.
void InitMLTEUseQD(const std::filesystem::path& folder);

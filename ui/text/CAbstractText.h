#pragma once
// The text pane apart from the engine that holds the text: a panorama (so
// it scrolls in a scroll pane) that routes keys and the Edit, Font, Size,
// Style, alignment and spacing commands into undoable tasks, keeps the
// menus' state, scrolls to the selection, frames whole lines and cuts the
// text into pages for printing. The engines derive from it.
//
// Offsets and lengths count characters (Unicode code points); text handed
// in and out is UTF-8. Lines are numbered from 1.

#include "framework/views/CPanorama.h"
#include "ui/text/TextCommands.h"
#include "ui/text/TextStyle.h"

class CTextEditTask;

// A change notice: the selection changed (no information).
constexpr long kTextSelectionChanged = FourCC("ABS0");
// A change notice: the text changed; the information is a TextChangeRecord.
constexpr long kTextChanged = FourCC("ABS1");

class CAbstractText : public CPanorama {
 public:
  // Flag bits.
  static constexpr unsigned long kUniformLines = 1;  // every line as high as line 1
  static constexpr unsigned long kWholeLines = 2;    // the frame shows whole lines only
  static constexpr unsigned long kEditable = 4;
  static constexpr unsigned long kStylable = 8;      // font, size, face, alignment, spacing may change
  static constexpr unsigned long kHScroll = 16;      // horizontal bar and scrolling to the selection
  static constexpr unsigned long kVScroll = 32;      // the engine's own vertical bar

  // The undo-name index of the first text task; the Edit commands follow
  // it (typing, Cut, Copy, Paste, Clear), then the style task.
  static constexpr short cFirstTaskIndex = 1;

  CAbstractText();
  CAbstractText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                SizingOption hSizing, SizingOption vSizing, short lineWidth, bool hScroll, bool vScroll);
  ~CAbstractText() override;

  void IAbstractText(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h, long v,
                     SizingOption aHSizing, SizingOption aVSizing, short aLineWidth, bool hScroll, bool vScroll);

  void* GetBasedOn(short classId) override;

  // Text. Handles are UTF-8 bytes.
  virtual void SetTextString(ConstStringPtr text);
  // The caller keeps the handle; its lock state is put back.
  virtual void SetTextHandle(Handle text);
  virtual void SetTextPtr(const char* text, long length) = 0;
  // The whole text; the pane keeps the handle.
  virtual Handle GetTextHandle() = 0;
  // A new handle with the characters start..end; the caller owns it.
  virtual Handle CopyTextRange(long start, long end) = 0;
  // Replaces the selection.
  virtual void InsertTextPtr(const char* text, long length, bool redraw) = 0;
  virtual void InsertTextHandle(Handle text, bool redraw);

  virtual short GetFontNumber() = 0;
  virtual short GetFontSize() = 0;
  // Not selectable forces not editable and not stylable.
  virtual void Specify(bool editable, bool selectable, bool stylable);
  virtual void GetSpecification(bool* editable, bool* selectable, bool* stylable);
  virtual void SetFontNumber(short font) = 0;
  // An unknown name changes nothing.
  virtual void SetFontName(ConstStringPtr name);
  virtual void SetFontStyle(short face) = 0;
  virtual void SetFontSize(short size) = 0;
  virtual void SetTextMode(short mode) = 0;
  virtual void SetAlignCmd(long command) = 0;
  virtual long GetAlignCmd() = 0;
  virtual void SetSpacingCmd(long command) = 0;
  virtual long GetSpacingCmd() = 0;
  virtual void SetHorizontalScroll(bool horizontal);

  // Height in pixels of lines first..last (first 0 counts as 1, last is
  // limited to the number of lines; 0 when last is below first).
  virtual long GetHeight(long firstLine, long lastLine) = 0;
  virtual short Get1Height(long line);
  // Frame coordinates. The offset under a point is -1 where there is none.
  virtual long GetCharOffset(LongPt* pt) = 0;
  virtual void GetCharPoint(long offset, LongPt* pt) = 0;
  virtual void GetCharStyle(long offset, TextStyle* style) = 0;
  // On entry `mode` names the attributes wanted; on return it keeps those
  // that are the same over the whole selection.
  virtual void GetTextStyle(short* mode, TextStyle* style) = 0;
  // `buffer` gets the length-prefixed UTF-8 bytes of the whole character
  // before *offset (moving *offset back by one) or at *offset; a count of 0
  // and *offset unchanged at the ends.
  virtual void GetCharBefore(long* offset, unsigned char* buffer);
  virtual void GetCharAfter(long* offset, unsigned char* buffer);
  virtual void SetWholeLines(bool whole);
  virtual bool GetWholeLines();
  virtual long FindLine(long offset) = 0;
  virtual long GetLength() = 0;
  virtual long GetNumLines() = 0;
  // Cut, Copy, Paste and Clear on the engine.
  virtual void PerformEditCommand(long command) = 0;
  virtual void TypeChar(char c, short modifiers) = 0;
  // Broadcasts the selection change and tells the typing task.
  virtual void SelectionChanged();
  virtual void SetSelection(long start, long end, bool redraw) = 0;
  virtual void GetSelection(long* start, long* end) = 0;
  virtual void SelectAll(bool redraw);
  virtual void HideSelection(bool hide, bool redraw) = 0;
  // Owned by the caller (in the end the application's undo slot).
  virtual CTextEditTask* MakeEditTask(long command);
  virtual CTask* MakeStyleTask(long command);

  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  void DoAutoKey(char charCode, unsigned char keyCode, EventRef event) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  bool BecomeGopher(bool become) override;
  void AdjustCursor(Point where, plat::RgnHandle mouseRgn) override;
  void Paginate(CPrinter* printer, short pageWidth, short pageHeight) override;
  void ResizeFrame(Rect* delta) override;
  void ScrollToSelection() override;

  unsigned long GetTextFlags() const { return flags; }
  bool IsEditable() const { return flags & kEditable; }
  bool IsStylable() const { return flags & kStylable; }
  CTextEditTask* GetTypingTask() const { return typingTask; }
  CTask* GetLastTask() const { return lastTask; }
  // A task being destroyed lets go of the pane's pointers to it.
  void ForgetTask(CTask* task);

 protected:
  CTextEditTask* typingTask = nullptr;  // not owned
  short lineWidth = 0;
  short cachedFontNum = -32768;
  long cachedFontCmd = 0;
  short cachedSize = 0;
  long cachedSizeCmd = 0;
  unsigned long flags = kUniformLines | kEditable | kStylable;

 private:
  void SetDefaults();
  void CheckStyleMenus();
};

// The record a text change notice carries: what the edit put in and what
// it removed, each with its range, the selections around it, and whether
// the edit is now done (false after Undo). Handles are the task's own.
struct TextChangeRecord {
  Handle newText = nullptr;
  long newStart = 0;
  long newEnd = 0;
  long selAfterStart = 0;
  long selAfterEnd = 0;
  Handle oldText = nullptr;
  long oldStart = 0;
  long oldEnd = 0;
  long selBeforeStart = 0;
  long selBeforeEnd = 0;
  bool done = false;
};

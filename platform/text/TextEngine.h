#pragma once
// The text engine: an editable, scrollable, optionally multi-styled text laid
// out with pango inside a rectangle of a window. The text panes keep one
// each and route their keys, clicks, idle time and drawing to it.
//
// Text is UTF-8. Lines break at CR, LF and CR LF (a CR LF pair is one break of
// two characters). Every offset the engine takes or answers counts
// characters (Unicode code points), never bytes; offsets past the end are
// clamped to the end, negative ones to 0. Invalid UTF-8 handed in is kept as
// U+FFFD, one for each byte that is not part of a valid character, so
// nothing the user typed or pasted disappears silently.
//
// Coordinates are the window port's local ones with the origin at (0, 0),
// 32 bits wide, since a long text is taller than a 16-bit rectangle. The
// destination rectangle is where the text is laid out (its top-left is the
// first line's top-left; its width is the wrapping width); the view
// rectangle is the part of the window the engine shows and draws in. The
// engine scrolls by moving the destination against the view.
//
// Drawing: Draw draws into the current port (a window, an off-screen world,
// a print port), clipped to the view rectangle and the port's own clip.
// Changes the engine makes itself (typing, selecting, blinking, scrolling)
// it draws at once into its window's port, saving and restoring that port's
// origin and clip, unless drawing is held (SetDrawingEnabled(false)).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drag/Drag.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/Region.h"
#include "platform/draw/Fonts.h"
#include "platform/events/Events.h"
#include "platform/types.h"
#include "platform/windows/Windows.h"

namespace plat {

// A character offset into the text.
using TextOffset = SInt32;
// Stands for "the end of the text" wherever an offset is taken.
constexpr TextOffset kTextEnd = 0x7FFFFFFF;

// A point and a rectangle in 32-bit coordinates.
struct TextPoint {
  SInt32 v = 0;
  SInt32 h = 0;
  friend bool operator==(const TextPoint&, const TextPoint&) = default;
};
struct TextRect {
  SInt32 top = 0;
  SInt32 left = 0;
  SInt32 bottom = 0;
  SInt32 right = 0;
  SInt32 Width() const { return right - left; }
  SInt32 Height() const { return bottom - top; }
  friend bool operator==(const TextRect&, const TextRect&) = default;
};
inline TextRect TextRectOf(const Rect& r) { return {r.top, r.left, r.bottom, r.right}; }

// Options fixed when the engine is made.
using TextFrameOptions = UInt32;
enum : TextFrameOptions {
  kTextNoOptions = 0,
  // One style for the whole text: every style change applies to all of it.
  kTextMonostyled = 1u << 0,
  // The text stays on one line: line breaks typed or pasted become spaces
  // and nothing wraps.
  kTextSingleLine = 1u << 1,
  // Lines wrap at the destination's right edge (else only at line breaks).
  kTextWrapAtViewEdge = 1u << 2,
  // The engine's own scroll bars (the layer's scroll-bar control), inside
  // the view rectangle at its right and bottom edges.
  kTextVerticalScrollBar = 1u << 3,
  kTextHorizontalScrollBar = 1u << 4,
  // A size box in the view's bottom-right corner.
  kTextGrowBox = 1u << 5,
  kTextNoCaretWhileInactive = 1u << 6,
  kTextNoSelectionWhileInactive = 1u << 7,
  // Asks for the older drawing path. Recorded and answered by GetOptions;
  // drawing is the same either way.
  kTextImageThroughOlderPath = 1u << 8,
};

// The width of the engine's scroll bars and size box.
constexpr SInt16 kTextScrollBarWidth = 16;

// One style: font family number, face bits, size in points (0 is the
// system size) and colour.
struct TextStyle {
  SInt16 tsFont = systemFont;
  Style tsFace = normal;
  SInt16 tsSize = kSystemFontSize;
  RGBColor tsColor{0, 0, 0};
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Which attributes of a TextStyle a call sets or reports.
using TextStyleMode = UInt16;
enum : TextStyleMode {
  kTextDoFont = 1,
  kTextDoFace = 2,
  kTextDoSize = 4,
  kTextDoColor = 8,
  kTextDoAll = 15,
  // With kTextDoFace when setting: the given face bits are toggled in each
  // run instead of replacing its face.
  kTextToggleFace = 16,
};

// A stretch of text in one style.
struct TextStyleRun {
  TextOffset start = 0;
  TextOffset end = 0;
  TextStyle style;
};

// Justification, as the panes name it.
enum : SInt16 {
  kTextFlushRight = -1,
  kTextFlushLeft = 0,
  kTextCentered = 1,
};

// Scroll-callback orientations.
enum : UInt32 {
  kTextHorizontal = 0,
  kTextVertical = 1,
};
// Called whenever the engine scrolls by itself (typing or moving the caret
// past an edge, drag-selecting, its own scroll bars, the wheel, showing the
// selection): the new scroll position on that axis and its largest value.
// Not called for Scroll, which answers what it scrolled instead.
using TextScrollProc = std::function<void(SInt32 value, SInt32 maxValue, UInt32 orientation)>;

// Virtual key codes the engine acts on.
enum : UInt32 {
  kTextKeyForwardDelete = 0x75,
  kTextKeyLeftArrow = 0x7B,
  kTextKeyRightArrow = 0x7C,
  kTextKeyDownArrow = 0x7D,
  kTextKeyUpArrow = 0x7E,
};

// Engine errors beside the layer's general ones.
enum : OSErr {
  kTextInvalidRunIndexErr = -22010,  // no style run of that number in the range
  kTextInvalidLineErr = -22011,      // no line of that number
};

class TextEngine final {
 public:
  // An engine for `window`, showing its text in `frame` (window port
  // coordinates, origin 0, 0): the view rectangle and, at first, the
  // destination. paramErr (and no engine) for a window that does not exist
  // or an empty frame. The default style is the system font at the system
  // size, plain, black; the background is white.
  [[nodiscard]] static OSErr Create(WindowRef window, const Rect& frame, TextFrameOptions options,
                                    std::unique_ptr<TextEngine>* out);
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  WindowRef GetWindow() const;
  TextFrameOptions GetOptions() const;

  // --- Text ---------------------------------------------------------------
  // Replaces the whole text; the selection becomes an insertion point at 0.
  // New text takes the default style.
  OSErr SetText(std::string_view utf8);
  // Replaces the characters start..end (either order, clamped) with `utf8`,
  // in the style of the first character replaced (the insertion style when
  // nothing is). The selection becomes an insertion point after the new
  // text. Single-line engines turn line breaks into spaces.
  OSErr ReplaceText(TextOffset start, TextOffset end, std::string_view utf8);
  // The same for the current selection.
  OSErr ReplaceSelection(std::string_view utf8);
  std::string GetText() const;
  std::string GetText(TextOffset start, TextOffset end) const;  // clamped
  TextOffset GetLength() const;         // characters
  std::size_t GetByteLength() const;   // bytes of UTF-8
  // The index map: the UTF-8 byte index where character `offset` starts
  // (clamped), and the character that holds byte `index` (past the end: the
  // length).
  std::size_t ByteIndexOfOffset(TextOffset offset) const;
  TextOffset OffsetOfByteIndex(std::size_t index) const;
  // The code point at `offset`, 0 when there is none.
  UInt32 CharacterAt(TextOffset offset) const;

  // --- Selection, focus and activation -------------------------------------
  // Clamped; start beyond end gives an insertion point at end. Shift-clicks
  // and Shift-arrows extend from the anchor, which is `start`.
  OSErr SetSelection(TextOffset start, TextOffset end);
  void GetSelection(TextOffset* start, TextOffset* end) const;
  void SelectAll();
  // Scrolls so the selection's active end shows (calls the scroll callback).
  void ScrollToSelection();
  // A hidden selection is neither highlighted nor drawn as a caret.
  void HideSelection(bool hide);
  bool IsSelectionHidden() const;
  // The caret blinks only while focused; with the inactive options, caret
  // and selection are not drawn while inactive.
  void SetFocus(bool focused);
  bool IsFocused() const;
  void SetActive(bool active);
  bool IsActive() const;
  // Idle time: blinks the caret. Answers how many ticks the engine may
  // sleep before it next needs idle time (the caret's blink interval when
  // it blinks, else a long time).
  UInt32 Idle();
  UInt32 GetSleepTicks() const;

  // --- Styles ---------------------------------------------------------------
  // Sets the attributes of `mode` on start..end (all of the text when
  // monostyled). On an empty range it sets the insertion style instead.
  OSErr SetStyle(TextStyleMode mode, const TextStyle& style, TextOffset start, TextOffset end);
  // The same on the selection.
  OSErr SetSelectionStyle(TextStyleMode mode, const TextStyle& style);
  // The style new text gets in an empty engine, and what font metrics refer to.
  void SetDefaultStyle(const TextStyle& style);
  void GetDefaultStyle(TextStyle* style) const;
  // The attributes of `mode` that are the same over the whole selection
  // (the insertion style for an insertion point); `style` gets those at the
  // selection's start.
  [[nodiscard]] TextStyleMode GetContinuousStyle(TextStyleMode mode, TextStyle* style) const;
  // The style runs that overlap start..end, cut to it, first to last.
  std::vector<TextStyleRun> GetStyleRuns(TextOffset start, TextOffset end) const;
  UInt32 CountStyleRuns(TextOffset start, TextOffset end) const;
  // Run number `index` (from 0) of those; kTextInvalidRunIndexErr past the last.
  OSErr GetStyleRun(UInt32 index, TextOffset start, TextOffset end, TextStyleRun* run) const;
  // Ascent, descent, widest character and leading of the default style.
  void GetDefaultFontInfo(FontInfo* info) const;
  // kTextFlushLeft, kTextCentered or kTextFlushRight (any other: left).
  void SetJustification(SInt16 just);
  SInt16 GetJustification() const;
  void SetBackgroundColor(const RGBColor& color);
  RGBColor GetBackgroundColor() const;

  // --- Layout -------------------------------------------------------------
  // Lines are numbered from 0; every text has at least one line.
  SInt32 CountLines() const;
  OSErr GetLineHeight(SInt32 line, SInt32* height) const;
  OSErr GetLineStart(SInt32 line, TextOffset* start) const;
  // The line that holds `offset` (clamped).
  SInt32 LineOfOffset(TextOffset offset) const;
  // The left edge of the character at `offset` on its line's baseline, in
  // window coordinates. Less the destination's top-left, the first line's
  // baseline lies at its ascent, so adding line heights from the top until
  // they reach the point's v finds its line, counting from 1.
  OSErr OffsetToPoint(TextOffset offset, TextPoint* pt) const;
  // The character boundary nearest to `pt`; −1 when the point lies above or
  // below the laid-out text, or there is no text.
  TextOffset PointToOffset(TextPoint pt) const;
  // The rectangle the laid-out text covers: the destination's top-left,
  // the height of all lines and the width of the widest.
  TextRect GetTextBounds() const;
  SInt32 GetTextHeight() const;

  // --- Rectangles and scrolling --------------------------------------------
  // Either may be null to keep it. Layout follows a new destination width;
  // the scroll bars follow the view. With `update` the view is drawn again.
  void SetRects(const TextRect* dest, const Rect* view, bool update);
  TextRect GetDestRect() const;
  Rect GetViewRect() const;
  // Where the text is laid out and shown: the view less the engine's
  // scroll bars.
  Rect GetTextViewRect() const;
  // Scrolls by dv, dh pixels (positive shows later text), limited to what
  // there is to scroll; answers what it really scrolled. Calls no callback.
  void Scroll(SInt32 dv, SInt32 dh, SInt32* scrolledV, SInt32* scrolledH);
  // The scroll position on each axis: how far the text has moved up and
  // left from its unscrolled place, 0 to the maximum.
  void GetScrollPosition(SInt32* v, SInt32* h) const;
  void GetScrollMax(SInt32* v, SInt32* h) const;
  void SetScrollCallback(TextScrollProc proc);

  // --- Events ---------------------------------------------------------------
  // A raw key-down or repeat: arrows (Shift extends, Option by word, Command
  // to the line's ends, Up and Down with Command to the text's ends),
  // Backspace (8), forward delete (key code 0x75 or 0x7F), Return (13,
  // Enter 3), Tab (9) and any printable code point. Answers whether the
  // engine took the key; Command keys other than arrows are not its own.
  bool HandleKey(const Event& event);
  // A mouse-down at its global point: on the scroll bars tracks them; in the
  // text places the caret (Shift extends, a double click selects a word)
  // and follows the live mouse, selecting and scrolling beyond the view's
  // edges, until the button goes up. Answers whether it was in the view.
  bool Click(const Event& event);
  // The mouse at a global point: the I-beam over the text, the arrow over
  // the engine's scroll bars and size box. Answers whether the point is in
  // the view; elsewhere the cursor is left to the caller.
  bool AdjustCursor(Point global);
  // A wheel event: scrolls on its axis (3 lines a step vertically).
  // Answers whether anything scrolled.
  bool HandleWheel(const Event& event);

  // --- Clipboard --------------------------------------------------------------
  // Through the platform clipboard's 'TEXT'. Cut and Copy replace the
  // clipboard's text (other flavors stay); with an empty selection they do
  // nothing. Paste with no text on the clipboard does nothing.
  OSErr Cut();
  OSErr Copy();
  OSErr Paste();
  OSErr Clear();

  // --- Text drags -------------------------------------------------------------
  // Follows a drag over the engine's window for the program's tracking
  // handler. Entering or moving in the window, it takes a drag that carries
  // "TEXT" with the mouse over its text view; the drop on that window then
  // comes to the engine (DragReceiver) before the program's receive handler
  // runs. Leaving the window keeps the drop, since the drag manager tells of
  // the leave before the drop; the enter and leave handler messages, or a
  // point it refuses, give the drag up. noErr when it takes the drag,
  // dragNotAcceptedErr otherwise.
  // `moveInsideWindow`: the drag is this engine's own selection staying in
  // its window, so the drop moves the text rather than copying it.
  OSErr DragTracker(SInt16 message, WindowRef window, DragRef drag, bool moveInsideWindow);
  // The drop: the text of the drag's "TEXT" items goes in at the mouse
  // point and is selected. A move takes it away from where it came; a move
  // onto the selection itself changes nothing.
  OSErr DragReceiver(WindowRef window, DragRef drag, bool moveInsideWindow);

  // --- Fixed line metrics ----------------------------------------------------
  // Every line becomes `lineHeight` pixels high with its baseline `ascent`
  // below its top, whatever its fonts, as line spacing set by the caller
  // asks (a lineHeight of 0 or less gives every line its fonts' own height
  // again). The layout follows at once.
  void SetLineMetrics(SInt32 lineHeight, SInt32 ascent);
  // Both 0 while the lines keep their fonts' heights.
  void GetLineMetrics(SInt32* lineHeight, SInt32* ascent) const;
  // Only lines the view shows whole are drawn (a printed page cut at its
  // bottom edge leaves the cut line for the next page); off at first.
  void SetDrawWholeLines(bool whole);
  bool GetDrawWholeLines() const;

  // --- The engines' own scrap ---------------------------------------------------
  // One private scrap shared by every engine. These edit through it and
  // leave the clipboard alone; ScrapToClipboard and ClipboardToScrap move
  // its text to and from the clipboard's "TEXT" when the caller decides.
  // Copying or cutting an empty selection leaves the scrap as it was.
  OSErr CopyToScrap();
  OSErr CutToScrap();
  // Replaces the selection with the scrap's text (nothing when it is empty).
  OSErr PasteFromScrap();
  static std::string GetScrapText();
  static void SetScrapText(std::string_view utf8);
  // The scrap's text replaces the clipboard's "TEXT" (other flavors stay);
  // an empty scrap leaves the clipboard alone.
  static OSErr ScrapToClipboard();
  // The clipboard's "TEXT" becomes the scrap (emptied when there is none).
  static OSErr ClipboardToScrap();

  // --- Drawing ----------------------------------------------------------------
  // Draws the view (background, text, selection, caret when showing, the
  // scroll bars and size box) into the current port.
  void Draw();
  // Holds or resumes the engine's own drawing into its window.
  void SetDrawingEnabled(bool enabled);
  bool IsDrawingEnabled() const;
  // A region of the window (origin 0, 0) that all of the engine's drawing
  // also stays within, so panes laid over the text keep their pixels while
  // it draws by itself; null lifts it. The engine keeps a copy.
  void SetDrawClip(const Region* windowRgn);

  struct Impl;

 private:
  TextEngine();
  std::unique_ptr<Impl> impl;
};

}  // namespace plat

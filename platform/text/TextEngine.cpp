/*
 * Keeps styled text as paragraphs, each with its own string, style runs and Pango layout, and
 * edits, scrolls, draws and drags it inside a window. An edit rebuilds the paragraphs it touches,
 * lays them out and refreshes the start tables in which offsets, bytes, lines and pixels are
 * looked up. Changes to text, selection or scroll position mark a band as dirty, and Flush draws
 * it and brings the scroll bars up to date. Commands therefore change state first, scroll the
 * caret into view where they need to, and flush last. One scrap string is shared by the engines.
 */
#include "platform/text/TextEngine.h"

#include <algorithm>
#include <cstring>

#include <glib.h>
#include <pango/pango.h>

#include "platform/clipboard/Scrap.h"
#include "platform/clock/Ticks.h"
#include "platform/controls/Controls.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/FontDescriptions.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "platform/text/Utf8.h"

namespace plat {
namespace {

// The caret shows and hides every half second.
constexpr UInt32 kBlinkTicks = 30;
// What an engine with no caret to blink asks for: a minute.
constexpr UInt32 kLongSleepTicks = 3600;
constexpr int kWheelLines = 3;
// How far a horizontal arrow of the scroll bar, or a drag past the side, moves.
constexpr SInt32 kHorizontalStep = 16;
constexpr SInt16 kBarMax = 32767;

bool IsBreak(char c) { return c == '\r' || c == '\n'; }


bool IsBreakCode(UInt32 c) { return c == '\r' || c == '\n'; }

// Combining marks count as part of a word, so a letter written as "e" plus a separate accent does
// not cut its word in two.
bool IsWordChar(UInt32 c) { return c == '_' || g_unichar_isalnum(gunichar(c)) || g_unichar_ismark(gunichar(c)); }

// Neighbouring characters in one style. A run stores no position: it starts where the lengths of
// the runs before it add up to.
struct Run {
  UInt32 chars = 0;
  TextStyle style;
};

// One laid-out line of a paragraph, in pixels from the paragraph's top.
struct LaidLine {
  // Byte indexes into the paragraph's text. Pango is given the text without its line break, so the
  // break lies outside the range of every line.
  UInt32 startByte = 0;
  UInt32 endByte = 0;
  SInt32 top = 0;
  SInt32 height = 0;
  SInt32 baseline = 0;
  SInt32 width = 0;
};

struct LayoutUnref {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};

// The text from one line break to the next: its own string, style runs and
// pango layout, so an edit lays out only the paragraphs it touches.
struct Para {
  std::string text;       // with its line break, if it has one
  UInt32 chars = 0;       // with the line break
  UInt8 breakChars = 0;   // 0, 1, or 2 for CR LF
  bool ascii = true;      // one byte a character: offsets need no scan
  std::vector<Run> runs;  // cover every character; none for an empty paragraph
  std::unique_ptr<PangoLayout, LayoutUnref> layout;
  std::vector<LaidLine> lines;
  SInt32 height = 0;
  SInt32 width = 0;

  // CR and LF are one byte each, so breakChars can be taken off the byte count and the character
  // count alike.
  UInt32 BodyBytes() const { return UInt32(text.size()) - breakChars; }
  UInt32 BodyChars() const { return chars - breakChars; }
  // At or past the last character it answers the size of the text, so the end of a range needs no
  // special case.
  UInt32 ByteOf(UInt32 c) const {
    if (c >= chars) return UInt32(text.size());
    if (ascii) return c;
    return UInt32(g_utf8_offset_to_pointer(text.data(), glong(c)) - text.data());
  }
  // A byte in the middle of a character answers that character: in "é!" byte 1 steps back to 0 and
  // gives character 0, while byte 2 gives character 1.
  UInt32 CharOf(UInt32 b) const {
    if (b >= text.size()) return chars;
    if (ascii) return b;
    while (b > 0 && (UInt8(text[b]) & 0xC0) == 0x80) --b;
    return UInt32(g_utf8_pointer_to_offset(text.data(), text.data() + b));
  }
};

// Drops empty runs and joins neighbours of equal style, so that runs do not pile up as edits split
// them. Runs of 3, 0 and 2 characters in one style become one of 5.
void MergeRuns(std::vector<Run>& runs) {
  std::vector<Run> out;
  for (const Run& r : runs) {
    if (r.chars == 0) continue;
    if (!out.empty() && out.back().style == r.style) out.back().chars += r.chars;
    else out.push_back(r);
  }
  runs = std::move(out);
}

// Splits the run that holds character `c` so that a run starts there, and
// answers that run's index (runs.size() at the end).
std::size_t SplitRunsAt(std::vector<Run>& runs, UInt32 c) {
  // With runs of 4 and 6 characters, a split at 7 leaves 4, 3 and 3 and answers 2; a split at 4
  // changes nothing and answers 1.
  UInt32 at = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (c == at) return i;
    if (c < at + runs[i].chars) {
      Run tail = runs[i];
      tail.chars = at + runs[i].chars - c;
      runs[i].chars = c - at;
      runs.insert(runs.begin() + std::ptrdiff_t(i) + 1, tail);
      return i + 1;
    }
    at += runs[i].chars;
  }
  return runs.size();
}

// Copies the attributes named in `mode` and leaves the others. Toggling combines the faces by
// exclusive or: bold applied to bold italic text leaves italic.
void ApplyStyle(TextStyle& to, TextStyleMode mode, const TextStyle& from) {
  if (mode & kTextDoFont) to.tsFont = from.tsFont;
  if (mode & kTextDoFace) to.tsFace = (mode & kTextToggleFace) ? Style(to.tsFace ^ from.tsFace) : from.tsFace;
  if (mode & kTextDoSize) to.tsSize = from.tsSize;
  if (mode & kTextDoColor) to.tsColor = from.tsColor;
}

// The window's port, current with its origin at (0, 0) and clipped to `clip`
// for as long as this lives; the caller's port, origin and clip come back.
class WindowPortScope {
 public:
  WindowPortScope(WindowRef window, const Rect& clip) {
    GetPort(&savedPort);
    port = GetWindowPort(window);
    SetPort(port);
    origin = {port->portRect.top, port->portRect.left};
    GetClip(&savedClip);
    // The view and destination rectangles count from the content's top-left corner, so the origin
    // has to be there while the engine draws.
    SetOrigin(0, 0);
    ClipRect(&clip);
  }
  ~WindowPortScope() {
    SetClip(&savedClip);
    SetOrigin(origin.h, origin.v);
    SetPort(savedPort);
  }
  WindowPortScope(const WindowPortScope&) = delete;
  WindowPortScope& operator=(const WindowPortScope&) = delete;

 private:
  GrafPtr savedPort = nullptr;
  GrafPtr port = nullptr;
  Point origin;
  Region savedClip;
};

// The current port's pen, colours, text settings and clip, put back at the end.
class PortStateScope {
 public:
  PortStateScope() {
    port = GetPort();
    if (!port) return;
    GetPenState(&pen);
    GetForeColor(&fore);
    GetBackColor(&back);
    font = port->txFont;
    size = port->txSize;
    face = port->txFace;
    mode = port->txMode;
    GetClip(&clip);
  }
  ~PortStateScope() {
    // The settings go back only into the port they were read from. If another port is current by
    // now, the setters would change that one instead.
    if (!port || GetPort() != port) return;
    SetPenState(&pen);
    RGBForeColor(&fore);
    RGBBackColor(&back);
    TextFont(font);
    TextSize(size);
    TextFace(face);
    TextMode(mode);
    SetClip(&clip);
  }
  PortStateScope(const PortStateScope&) = delete;
  PortStateScope& operator=(const PortStateScope&) = delete;

 private:
  GrafPtr port = nullptr;
  PenState pen;
  RGBColor fore, back;
  SInt16 font = 0, size = 0, mode = 0;
  Style face = normal;
  Region clip;
};


// Positions come in as 64-bit values, because the pixels of a long text reach past what a 16-bit
// rectangle can hold; each edge is clamped on the way in.
Rect ToRect(SInt64 top, SInt64 left, SInt64 bottom, SInt64 right) {
  return {Clamp16(top), Clamp16(left), Clamp16(bottom), Clamp16(right)};
}

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
         std::min(a.right, b.right)};
  // Rectangles that do not meet would give a negative width or height; they become the zero
  // rectangle.
  if (r.Empty()) r = {};
  return r;
}

}  // namespace

struct TextEngine::Impl {
  WindowRef window = nullptr;
  TextFrameOptions options = 0;
  Rect view;
  // Where the text lies, in window coordinates. Scrolling moves this rectangle while the view
  // stays, so the scroll position is the distance between their corners and is stored nowhere
  // else.
  TextRect dest;

  // Holds at least one paragraph, even for an empty text. Lookups that take the last paragraph or
  // subtract one from a search result rely on it.
  std::vector<Para> paras;
  // Where each paragraph starts: character, byte, pixel from the
  // destination's top, and line number.
  std::vector<SInt32> charStart;
  std::vector<std::size_t> byteStart;
  std::vector<SInt32> yTop;
  std::vector<SInt32> lineStart;
  SInt32 totalChars = 0;
  std::size_t totalBytes = 0;
  SInt32 totalHeight = 0;
  SInt32 totalLines = 0;
  SInt32 maxWidth = 0;

  TextStyle defaultStyle;
  TextStyle typingStyle;
  bool typingStyleSet = false;
  SInt16 just = kTextFlushLeft;
  RGBColor background{0xFFFF, 0xFFFF, 0xFFFF};

  // The selection lies between these two, in either order. activeEnd is the end that Shift moves
  // and where the caret is drawn; the two are equal when nothing is selected.
  TextOffset anchor = 0;
  TextOffset activeEnd = 0;
  SInt32 goalX = -1;  // kept across Up and Down moves

  bool hidden = false;
  bool focused = false;
  bool active = false;
  // While this is false, Flush keeps the dirty band instead of dropping it, so what changed in the
  // meantime can be drawn later.
  bool drawing = true;
  bool hasDrawClip = false;
  Region drawClip;
  bool caretOn = true;
  UInt32 lastBlink = 0;
  // Fixed line height and baseline, 0 for the fonts' own.
  SInt32 fixedLineHeight = 0;
  SInt32 fixedAscent = 0;
  bool wholeLinesOnly = false;
  TextScrollProc scrollProc;
  ControlRef vBar = nullptr;
  ControlRef hBar = nullptr;
  GrafPtr barOwner = nullptr;

  // What is waiting to be drawn into the window, in pixels from the
  // destination's top; empty when top >= bottom.
  SInt64 dirtyTop = 0;
  SInt64 dirtyBottom = 0;
  bool barsDirty = false;   // their values may be stale
  bool barsRedraw = false;  // they are to be drawn again

  // Live answers null for a bar that went away with its window's controls, which keeps it from
  // being disposed of twice.
  ~Impl() {
    if (ControlRef bar = Live(vBar)) DisposeControl(bar);
    if (ControlRef bar = Live(hBar)) DisposeControl(bar);
  }

  // The bar while its port still holds it: whoever disposes of a window's
  // controls wholesale takes the engine's with them.
  ControlRef Live(ControlRef bar) const {
    if (!bar) return nullptr;
    for (ControlRef c : GetPortControls(barOwner))
      if (c == bar) return bar;
    return nullptr;
  }

  // --- Geometry ----------------------------------------------------------------
  Rect TextView() const {
    Rect r = view;
    // The strips of the bars come off the view. The lower limit keeps a view narrower than a bar
    // from turning inside out.
    if (vBar) r.right = SInt16(std::max<int>(r.left, r.right - kTextScrollBarWidth));
    if (hBar) r.bottom = SInt16(std::max<int>(r.top, r.bottom - kTextScrollBarWidth));
    return r;
  }
  bool Wraps() const { return (options & kTextWrapAtViewEdge) && !(options & kTextSingleLine) && dest.Width() > 0; }
  // Text that does not wrap counts one pixel wider than its longest line, which leaves room for
  // the caret after the last character.
  SInt32 ContentWidth() const { return Wraps() ? std::max(dest.Width(), maxWidth) : maxWidth + 1; }
  // With the view's top at 10 and the destination's at -90, the text is scrolled by 100 pixels.
  SInt32 ScrollV() const { return TextView().top - dest.top; }
  SInt32 ScrollH() const { return TextView().left - dest.left; }
  SInt32 MaxV() const { return std::max<SInt32>(0, totalHeight - TextView().Height()); }
  SInt32 MaxH() const { return std::max<SInt32>(0, ContentWidth() - TextView().Width()); }

  // The shift of a line inside the destination's width, or inside the longest line's when the
  // destination has none. A 60-pixel line in 100 pixels moves 20 when centred and 40 when flush
  // right; a line too wide for the room stays at the left.
  SInt32 AlignOffset(const LaidLine& line) const {
    if (just == kTextFlushLeft || (just != kTextCentered && just != kTextFlushRight)) return 0;
    const SInt32 room = (dest.Width() > 0 ? dest.Width() : maxWidth) - line.width;
    if (room <= 0) return 0;
    return just == kTextCentered ? room / 2 : room;
  }

  // --- Paragraphs ---------------------------------------------------------------
  std::size_t ParaOfOffset(TextOffset off) const {
    if (off >= totalChars) return paras.size() - 1;
    return std::size_t(std::upper_bound(charStart.begin(), charStart.end(), off) - charStart.begin()) - 1;
  }
  // A height below the text answers the last paragraph and one above it the first, so a caller
  // gets a valid index for any y.
  std::size_t ParaOfY(SInt32 y) const {
    if (y <= 0) return 0;
    const std::size_t p = std::size_t(std::upper_bound(yTop.begin(), yTop.end(), y) - yTop.begin());
    return p == 0 ? 0 : p - 1;
  }
  std::size_t ParaOfLine(SInt32 line) const {
    return std::size_t(std::upper_bound(lineStart.begin(), lineStart.end(), line) - lineStart.begin()) - 1;
  }
  TextOffset Clamp(TextOffset off) const { return std::clamp<TextOffset>(off, 0, totalChars); }

  // The style a character has; at the end, the last one's.
  TextStyle StyleAt(TextOffset off) const {
    if (totalChars == 0) return defaultStyle;
    off = std::clamp<TextOffset>(off, 0, totalChars - 1);
    std::size_t p = ParaOfOffset(off);
    UInt32 c = UInt32(off - charStart[p]);
    for (const Run& r : paras[p].runs) {
      if (c < r.chars) return r.style;
      c -= r.chars;
    }
    return defaultStyle;
  }
  // A style picked at the caret wins. Otherwise typing goes on in the style of the character
  // before the caret, or of the first character when the caret stands at the start.
  TextStyle InsertionStyle() const {
    if (typingStyleSet) return typingStyle;
    if (totalChars == 0) return defaultStyle;
    const TextOffset caret = std::min(anchor, activeEnd);
    return StyleAt(caret > 0 ? caret - 1 : 0);
  }
  // The style an empty paragraph's line is measured in.
  TextStyle EmptyParaStyle(std::size_t p) const {
    // A paragraph without characters has no run to take a font from, so it borrows the typing
    // style or the last style of the paragraph before. Its height can therefore change when that
    // neighbour is restyled.
    if (!paras[p].runs.empty()) return paras[p].runs.front().style;
    if (typingStyleSet) return typingStyle;
    if (p > 0 && !paras[p - 1].runs.empty()) return paras[p - 1].runs.back().style;
    return defaultStyle;
  }

  // Builds the paragraph's Pango layout and copies its lines into boxes of whole pixels. The
  // result depends on the wrapping width, the fixed metrics and, for an empty paragraph, on its
  // neighbour's style, so a change to these calls for a new layout. The start tables stay as they
  // were until Reindex runs.
  void LayOut(std::size_t index) {
    Para& p = paras[index];
    std::string body = p.text.substr(0, p.BodyBytes());
    // Pango takes no NUL inside its text; a space keeps every byte index.
    std::replace(body.begin(), body.end(), '\0', ' ');
    PangoLayout* layout = pango_layout_new(SharedPangoContext());
    pango_layout_set_text(layout, body.data(), int(body.size()));
    const TextStyle base = EmptyParaStyle(index);
    PangoFontDescription* baseDesc = NewFontDescription(base.tsFont, base.tsSize, base.tsFace);
    pango_layout_set_font_description(layout, baseDesc);
    pango_font_description_free(baseDesc);
    PangoAttrList* attrs = pango_attr_list_new();
    UInt32 c = 0;
    for (const Run& r : p.runs) {
      const UInt32 b0 = p.ByteOf(c), b1 = p.ByteOf(c + r.chars);
      c += r.chars;
      if (b0 >= b1) continue;
      // A run gets a font attribute of its own only where its font, size, bold or italic differs
      // from the base description. AddFaceAttributes is handed the whole face in either case.
      if (!(r.style.tsFont == base.tsFont && r.style.tsSize == base.tsSize &&
            (r.style.tsFace & (bold | italic)) == (base.tsFace & (bold | italic)))) {
        PangoFontDescription* desc = NewFontDescription(r.style.tsFont, r.style.tsSize, r.style.tsFace);
        PangoAttribute* a = pango_attr_font_desc_new(desc);
        // The attribute made its own copy of the description, so this one can go. The attribute
        // itself passes to the list on insertion and must not be freed here.
        pango_font_description_free(desc);
        a->start_index = b0;
        a->end_index = b1;
        pango_attr_list_insert(attrs, a);
      }
      AddFaceAttributes(attrs, r.style.tsFace, b0, b1);
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    if (Wraps()) {
      // Pango measures in units of PANGO_SCALE to the pixel. Without a width it does not wrap;
      // with one, WORD_CHAR also lets it break inside a word too long for a line.
      pango_layout_set_width(layout, dest.Width() * PANGO_SCALE);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    // The paragraph owns the layout from here on, and the one it replaces is released.
    p.layout.reset(layout);
    p.lines.clear();
    p.width = 0;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
      PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(it);
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(it, nullptr, &logical);
      LaidLine line;
      line.startByte = UInt32(pl->start_index);
      line.endByte = UInt32(pl->start_index + pl->length);
      line.top = PANGO_PIXELS(logical.y);
      // Worked out from the two rounded edges, not from the rounded height, so that neighbouring
      // lines meet. A line from 10.4 to 20.8 covers 10 to 21, and the next one starts at 21.
      line.height = PANGO_PIXELS(logical.y + logical.height) - line.top;
      line.baseline = PANGO_PIXELS(pango_layout_iter_get_baseline(it));
      line.width = PANGO_PIXELS(logical.width);
      p.width = std::max(p.width, line.width);
      p.lines.push_back(line);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    // Fixed metrics replace Pango's tops, heights and baselines but keep its widths and breaks.
    // With a height of 12 and an ascent of 9, the third line has its top at 24 and its baseline at
    // 33.
    if (fixedLineHeight > 0) {
      SInt32 top = 0;
      for (LaidLine& line : p.lines) {
        line.top = top;
        line.height = fixedLineHeight;
        line.baseline = top + fixedAscent;
        top += fixedLineHeight;
      }
    }
    // Pango gives even an empty text one line, so there is a last line to read and an empty
    // paragraph still takes up height.
    p.height = p.lines.back().top + p.lines.back().height;
  }

  // Paragraph starts from `from` on, after paragraphs were laid out again.
  void Reindex(std::size_t from) {
    // Starts before `from` are kept; each later one is the start before it plus that paragraph's
    // size. Heights and line counts come from the layouts, so changed paragraphs must be laid out
    // before this runs.
    const std::size_t n = paras.size();
    charStart.resize(n);
    byteStart.resize(n);
    yTop.resize(n);
    lineStart.resize(n);
    if (from == 0) charStart[0] = 0, byteStart[0] = 0, yTop[0] = 0, lineStart[0] = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < n; ++i) {
      const Para& prev = paras[i - 1];
      charStart[i] = charStart[i - 1] + SInt32(prev.chars);
      byteStart[i] = byteStart[i - 1] + prev.text.size();
      yTop[i] = yTop[i - 1] + prev.height;
      lineStart[i] = lineStart[i - 1] + SInt32(prev.lines.size());
    }
    const Para& last = paras.back();
    totalChars = charStart[n - 1] + SInt32(last.chars);
    totalBytes = byteStart[n - 1] + last.text.size();
    totalHeight = yTop[n - 1] + last.height;
    totalLines = lineStart[n - 1] + SInt32(last.lines.size());
    // Found anew over the whole text, because the paragraph that was widest may have shrunk or
    // gone.
    maxWidth = 0;
    for (const Para& p : paras) maxWidth = std::max(maxWidth, p.width);
  }

  void LayOutAll() {
    for (std::size_t i = 0; i < paras.size(); ++i) LayOut(i);
    Reindex(0);
  }

  // Cuts text into paragraphs at its line breaks and hands each its runs.
  // The last piece has no line break and may be empty.
  static std::vector<Para> Split(std::string_view text, std::vector<Run> runs) {
    // "ab\r\ncd" gives "ab\r\n", with 4 characters and a break of 2, and then "cd" with no break.
    // The loop ends at the first piece without a break, so a text ending in one yields an empty
    // piece after it.
    std::vector<Para> out;
    std::size_t runIndex = 0;
    UInt32 runUsed = 0;
    std::size_t pos = 0;
    while (true) {
      std::size_t end = pos;
      while (end < text.size() && !IsBreak(text[end])) ++end;
      UInt8 breakChars = 0;
      if (end < text.size()) breakChars = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
      Para p;
      p.text.assign(text.substr(pos, end + breakChars - pos));
      p.breakChars = breakChars;
      p.chars = UInt32(CountUtf8Chars(p.text));
      p.ascii = p.chars == p.text.size();
      UInt32 need = p.chars;
      while (need > 0 && runIndex < runs.size()) {
        // runUsed is what earlier pieces already took from the current run, so a run that goes
        // across a line break is shared out: a run of 10 over paragraphs of 4 and 6 characters
        // gives 4 to the first and 6 to the second.
        const UInt32 take = std::min(need, runs[runIndex].chars - runUsed);
        p.runs.push_back({take, runs[runIndex].style});
        need -= take;
        runUsed += take;
        if (runUsed == runs[runIndex].chars) ++runIndex, runUsed = 0;
      }
      // Every character has a style, so none is ever left undrawn.
      if (need > 0) p.runs.push_back({need, p.runs.empty() ? (runs.empty() ? TextStyle() : runs.back().style)
                                                           : p.runs.back().style});
      MergeRuns(p.runs);
      out.push_back(std::move(p));
      if (breakChars == 0) break;
      pos = end + breakChars;
    }
    return out;
  }

  // --- Editing ----------------------------------------------------------------
  // Offsets are 32-bit: a text may not grow past what they count.
  bool Fits(const std::string& text, TextOffset removed) const {
    // Characters replaced in the same step count as room. The sum is made in 64 bits, since it may
    // go past the very limit it is compared with.
    return SInt64(totalChars) - removed + SInt64(CountUtf8Chars(text)) < SInt64(kTextEnd);
  }
  std::string Prepared(std::string_view utf8) const {
    // The byte and character arithmetic of the paragraphs needs valid UTF-8, so text from outside
    // is repaired before it is counted or stored. In a single-line engine each break then becomes
    // one space, with a CR LF pair counting once: "a\r\nb" turns into "a b".
    std::string text = MakeValidUtf8(utf8);
    if (options & kTextSingleLine) {
      std::string one;
      one.reserve(text.size());
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsBreak(text[i])) {
          one += text[i];
          continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        one += ' ';
      }
      text = std::move(one);
    }
    return text;
  }

  // Replaces start..end (ordered, clamped) by valid text in `style`; the
  // paragraphs touched are laid out again and marked for drawing. Answers
  // the number of characters put in.
  UInt32 Replace(TextOffset start, TextOffset end, const std::string& text, const TextStyle& style) {
    // Works on whole paragraphs: those touched are joined into one string and one list of runs,
    // both are edited, and the result is split again. An offset at a paragraph's start belongs to
    // that paragraph, so deleting a line break brings in the paragraph after it and the two become
    // one.
    std::size_t p0 = ParaOfOffset(start), p1 = ParaOfOffset(end);
    // A CR ending the paragraph before may pair with an LF that now follows it.
    if (p0 > 0 && paras[p0 - 1].breakChars == 1 && paras[p0 - 1].text.back() == '\r') --p0;
    const bool throughLast = p1 == paras.size() - 1;
    const SInt32 regionStart = charStart[p0];
    // Measured before the tables change. Comparing it with the new height tells whether the
    // paragraphs below have moved.
    const SInt32 oldHeight = yTop[p1] + paras[p1].height - yTop[p0];

    std::string combined;
    std::vector<Run> runs;
    for (std::size_t i = p0; i <= p1; ++i) {
      combined += paras[i].text;
      runs.insert(runs.end(), paras[i].runs.begin(), paras[i].runs.end());
    }
    // Offsets within the region, and their bytes.
    const UInt32 c0 = UInt32(start - regionStart), c1 = UInt32(end - regionStart);
    // Turns a character offset in the joined text into a byte by walking the old paragraphs, so it
    // has to be used before they are replaced.
    const auto byteOf = [&](UInt32 c) {
      std::size_t b = 0;
      for (std::size_t i = p0; i <= p1; ++i) {
        if (c <= paras[i].chars) return b + paras[i].ByteOf(c);
        c -= paras[i].chars;
        b += paras[i].text.size();
      }
      return b;
    };
    const std::size_t b0 = byteOf(c0), b1 = byteOf(c1);
    // Laying out overwrites the lines, so the old ones are copied for the comparison below. That
    // comparison is made for a single paragraph only; otherwise the copy stays empty.
    const std::vector<LaidLine> oldLines = p0 == p1 ? paras[p0].lines : std::vector<LaidLine>();
    combined.replace(b0, b1 - b0, text);
    const UInt32 inserted = UInt32(CountUtf8Chars(text));
    // The start is split before the end: the second split can add a run only after `cut`, so that
    // index stays right. For a plain insertion both answers are the same and nothing is erased.
    const std::size_t cut = SplitRunsAt(runs, c0);
    const std::size_t cutEnd = SplitRunsAt(runs, c1);
    runs.erase(runs.begin() + std::ptrdiff_t(cut), runs.begin() + std::ptrdiff_t(cutEnd));
    if (inserted) runs.insert(runs.begin() + std::ptrdiff_t(cut), Run{inserted, style});

    std::vector<Para> fresh = Split(combined, std::move(runs));
    // When more paragraphs follow, the joined text ends in a line break and Split adds an empty
    // piece after it. The next paragraph already stands in that place, so keeping the piece would
    // show an extra blank line.
    if (!throughLast && fresh.size() > 1 && fresh.back().chars == 0) fresh.pop_back();
    const std::size_t count = fresh.size();
    paras.erase(paras.begin() + std::ptrdiff_t(p0), paras.begin() + std::ptrdiff_t(p1) + 1);
    paras.insert(paras.begin() + std::ptrdiff_t(p0), std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
    // Laid out in order and before Reindex: an empty paragraph may take its style from the one
    // before, and the tables add up the new heights.
    for (std::size_t i = p0; i < p0 + count; ++i) LayOut(i);
    Reindex(p0);
    const SInt32 newHeight = yTop[p0 + count - 1] + paras[p0 + count - 1].height - yTop[p0];
    if (count == 1 && p0 == p1 && newHeight == oldHeight && oldLines.size() == paras[p0].lines.size()) {
      // Typing within a paragraph: only the lines that differ are drawn
      // again, usually the one being typed in.
      const std::vector<LaidLine>& lines = paras[p0].lines;
      const std::ptrdiff_t delta = std::ptrdiff_t(text.size()) - std::ptrdiff_t(b1 - b0);
      const auto sameBox = [](const LaidLine& a, const LaidLine& b) {
        return a.top == b.top && a.height == b.height && a.baseline == b.baseline && a.width == b.width;
      };
      std::size_t first = 0, last = lines.size();
      // From the top, lines are passed over that kept their box and bytes and end before the edit;
      // from the bottom, lines that start after it and only shifted by `delta` bytes. When typing
      // in the third of five lines moves no break, first stops at 2 and last at 3, so one line is
      // drawn again.
      while (first < lines.size() && sameBox(oldLines[first], lines[first]) &&
             oldLines[first].startByte == lines[first].startByte && oldLines[first].endByte == lines[first].endByte &&
             oldLines[first].endByte < b0)
        ++first;
      while (last > first && sameBox(oldLines[last - 1], lines[last - 1]) && oldLines[last - 1].startByte > b1 &&
             std::ptrdiff_t(lines[last - 1].startByte) == std::ptrdiff_t(oldLines[last - 1].startByte) + delta &&
             std::ptrdiff_t(lines[last - 1].endByte) == std::ptrdiff_t(oldLines[last - 1].endByte) + delta)
        --last;
      if (first < last) Dirty(yTop[p0] + lines[first].top, yTop[p0] + lines[last - 1].top + lines[last - 1].height);
      barsDirty = true;
      return inserted;
    }
    // What changed starts at the line of the edit, or the one above it (a
    // word may now fit there); lines below the touched paragraphs move only
    // when those changed height.
    const Place edited = PlaceOf(start);
    SInt32 top = edited.top;
    if (edited.line > 0) {
      SInt32 above = 0;
      const std::size_t pe = ParaOfLine(edited.line);
      if (lineStart[pe] < edited.line) above = paras[pe].lines[std::size_t(edited.line - lineStart[pe] - 1)].height;
      top -= above;
    }
    // The very large bottom means down to the end of the view, and DrawBand cuts it to size. It is
    // used when the height changed and everything below moved; otherwise the band ends with the
    // last paragraph touched.
    Dirty(std::max(top, yTop[p0]), newHeight == oldHeight ? yTop[p0] + newHeight : SInt64(1) << 40);
    barsDirty = true;
    return inserted;
  }

  // --- Selection ---------------------------------------------------------------
  TextOffset SelStart() const { return std::min(anchor, activeEnd); }
  TextOffset SelEnd() const { return std::max(anchor, activeEnd); }

  // The lines from the one that holds `a` to the one that holds `b`.
  void DirtyRange(TextOffset a, TextOffset b) {
    if (a > b) std::swap(a, b);
    const Place pa = PlaceOf(a), pb = a == b ? pa : PlaceOf(b);
    Dirty(pa.top, pb.top + pb.height);
  }
  void Select(TextOffset newAnchor, TextOffset newActive) {
    // Marks the lines of the old selection as well as the new, so the old highlight or caret is
    // wiped. A style picked for typing belonged to the old caret and is dropped; when nothing
    // changes, the early return keeps it.
    newAnchor = Clamp(newAnchor);
    newActive = Clamp(newActive);
    if (newAnchor == anchor && newActive == activeEnd) return;
    const TextOffset oldStart = SelStart(), oldEnd = SelEnd();
    anchor = newAnchor;
    activeEnd = newActive;
    typingStyleSet = false;
    DirtyRange(oldStart, oldEnd);
    DirtyRange(SelStart(), SelEnd());
    RestartBlink();
  }
  // Shows the caret and starts its half second afresh, so it does not vanish just as the user
  // types or moves it.
  void RestartBlink() {
    caretOn = true;
    lastBlink = TickCount();
  }

  // --- Characters and moves ---------------------------------------------------------
  UInt32 CharAt(TextOffset off) const {
    // Answers 0 outside the text, so callers can look at a neighbour without checking first, as
    // NextChar does at the last character.
    if (off < 0 || off >= totalChars) return 0;
    const std::size_t p = ParaOfOffset(off);
    std::size_t pos = paras[p].ByteOf(UInt32(off - charStart[p]));
    return DecodeUtf8(paras[p].text, &pos);
  }
  // One character back or on; a CR LF pair is passed over as one.
  TextOffset PrevChar(TextOffset off) const {
    if (off <= 0) return 0;
    if (off >= 2 && CharAt(off - 1) == '\n' && CharAt(off - 2) == '\r') return off - 2;
    return off - 1;
  }
  TextOffset NextChar(TextOffset off) const {
    if (off >= totalChars) return totalChars;
    if (CharAt(off) == '\r' && CharAt(off + 1) == '\n') return off + 2;
    return off + 1;
  }
  // Goes back over the gap first and then over the word: from the end of "one two  " it passes two
  // spaces and stops at 4.
  TextOffset WordLeft(TextOffset off) const {
    while (off > 0 && !IsWordChar(CharAt(off - 1))) --off;
    while (off > 0 && IsWordChar(CharAt(off - 1))) --off;
    return off;
  }
  // The mirror image, which stops behind a word and not before the next: in "one two" it goes from
  // 0 to 3, and from 3 to 7.
  TextOffset WordRight(TextOffset off) const {
    while (off < totalChars && !IsWordChar(CharAt(off))) ++off;
    while (off < totalChars && IsWordChar(CharAt(off))) ++off;
    return off;
  }
  // The word (or run of other characters) under `off`.
  void WordAround(TextOffset off, TextOffset* start, TextOffset* end) const {
    if (totalChars == 0) {
      *start = *end = 0;
      return;
    }
    TextOffset at = std::min(off, totalChars - 1);
    // On a line's break: the word before it.
    if (IsBreakCode(CharAt(at)) && at > 0 && at == off && !IsBreakCode(CharAt(at - 1))) --at;
    // Characters fall into three kinds: word characters, spaces and everything else. The selection
    // grows both ways over neighbours of the kind found here and stops at line breaks, so a double
    // click on "--" takes both dashes and no letters.
    const UInt32 kind = IsWordChar(CharAt(at)) ? 1 : g_unichar_isspace(gunichar(CharAt(at))) ? 2 : 3;
    const auto same = [&](TextOffset o) {
      const UInt32 ch = CharAt(o);
      if (IsBreakCode(ch)) return false;
      const UInt32 k = IsWordChar(ch) ? 1 : g_unichar_isspace(gunichar(ch)) ? 2 : 3;
      return k == kind;
    };
    TextOffset s = at, e = at;
    // This fails for `at` itself only when it is a line break, as on a blank line. The break alone
    // is then the answer, with CR LF taken whole from its CR.
    if (!same(at)) {
      *start = at;
      *end = NextChar(at);
      return;
    }
    while (s > 0 && same(s - 1)) --s;
    while (e < totalChars && same(e)) ++e;
    *start = s;
    *end = e;
  }

  // The line within paragraph p that holds byte b of it.
  std::size_t LineInPara(const Para& p, UInt32 b) const {
    std::size_t n = p.lines.size();
    // A byte where a wrapped line begins belongs to that line, not to the end of the one above.
    for (std::size_t i = 1; i < n; ++i)
      if (b < p.lines[i].startByte) return i - 1;
    return n - 1;
  }
  SInt32 LineOf(TextOffset off) const {
    const std::size_t p = ParaOfOffset(Clamp(off));
    const UInt32 b = paras[p].ByteOf(UInt32(Clamp(off) - charStart[p]));
    // The cap at the body matters for an offset between CR and LF, which is past the last byte
    // Pango was given. It counts as the end of the paragraph's last line.
    return lineStart[p] + SInt32(LineInPara(paras[p], std::min(b, paras[p].BodyBytes())));
  }
  TextOffset LineStartOffset(SInt32 line) const {
    const std::size_t p = ParaOfLine(line);
    const Para& para = paras[p];
    return charStart[p] + TextOffset(para.CharOf(para.lines[std::size_t(line - lineStart[p])].startByte));
  }
  // Where the caret goes for the end of a line: before its line break, or
  // before the space a wrapped line ends with.
  TextOffset LineEndOffset(SInt32 line) const {
    const std::size_t p = ParaOfLine(line);
    const Para& para = paras[p];
    const std::size_t i = std::size_t(line - lineStart[p]);
    UInt32 b = para.lines[i].endByte;
    // The end of a wrapped line is also the start of the next, and a caret there would show on the
    // lower line. With "hello world" broken after the space, endByte is 6 and the answer is 5.
    if (i + 1 < para.lines.size() && b > para.lines[i].startByte) {
      const char* prev = g_utf8_prev_char(para.text.data() + b);
      if (g_unichar_isspace(g_utf8_get_char(prev))) b = UInt32(prev - para.text.data());
    }
    return charStart[p] + TextOffset(para.CharOf(b));
  }

  // The caret's place: x from the destination's left, the line's top and
  // height and its baseline from the destination's top.
  struct Place {
    SInt32 x = 0, top = 0, height = 0, baseline = 0;
    SInt32 line = 0;
  };
  Place PlaceOf(TextOffset off) const {
    off = Clamp(off);
    const std::size_t p = ParaOfOffset(off);
    const Para& para = paras[p];
    const UInt32 b = std::min(para.ByteOf(UInt32(off - charStart[p])), para.BodyBytes());
    int lineNo = 0, x = 0;
    // Pango answers the line and the x within it for a byte of the body. The line number is
    // clamped before it is used as an index into the stored lines.
    pango_layout_index_to_line_x(para.layout.get(), int(b), FALSE, &lineNo, &x);
    lineNo = std::clamp<int>(lineNo, 0, int(para.lines.size()) - 1);
    const LaidLine& line = para.lines[std::size_t(lineNo)];
    Place place;
    // Pango is not told about centring or flush right, so the shift is added here. The same shift
    // has to be used for drawing and taken off again when a point is looked up.
    place.x = AlignOffset(line) + PANGO_PIXELS(x);
    place.top = yTop[p] + line.top;
    place.height = line.height;
    place.baseline = yTop[p] + line.baseline;
    place.line = lineStart[p] + lineNo;
    return place;
  }
  // The nearest character boundary to a point given from the destination's
  // top-left, within the line at that height (the first or last line when
  // it lies above or below the text).
  TextOffset HitOffset(SInt32 x, SInt32 y) const {
    y = std::clamp<SInt32>(y, 0, std::max<SInt32>(0, totalHeight - 1));
    const std::size_t p = ParaOfY(y);
    const Para& para = paras[p];
    const SInt32 inPara = y - yTop[p];
    std::size_t li = 0;
    while (li + 1 < para.lines.size() && inPara >= para.lines[li + 1].top) ++li;
    return HitInLine(p, li, x);
  }
  TextOffset HitInLine(std::size_t p, std::size_t li, SInt32 x) const {
    const Para& para = paras[p];
    const LaidLine& line = para.lines[li];
    PangoLayoutLine* pl = pango_layout_get_line_readonly(para.layout.get(), int(li));
    int index = 0, trailing = 0;
    pango_layout_line_x_to_index(pl, (x - AlignOffset(line)) * PANGO_SCALE, &index, &trailing);
    const char* text = pango_layout_get_text(para.layout.get());
    // `trailing` says how many characters past `index` the nearer edge lies, so a click on the
    // right half of a letter gives the offset after it. The clamp then keeps the answer on this
    // line.
    UInt32 b = UInt32(g_utf8_offset_to_pointer(text + index, trailing) - text);
    b = std::clamp(b, line.startByte, line.endByte);
    // Past the end of a wrapped line: before its last character, so the
    // caret stays on this line.
    if (li + 1 < para.lines.size() && b >= line.endByte && line.endByte > line.startByte)
      b = UInt32(g_utf8_prev_char(text + line.endByte) - text);
    return charStart[p] + TextOffset(para.CharOf(b));
  }

  TextOffset VerticalMove(TextOffset from, int lines) {
    const Place place = PlaceOf(from);
    // The first of several vertical moves fixes the column, so passing through a short line does
    // not lose it. Later moves aim for this x and not for the caret's own.
    if (goalX < 0) goalX = place.x;
    const SInt32 target = place.line + lines;
    // Moving up from the first line goes to the start of the text, and moving down from the last
    // goes to its end.
    if (target < 0) return 0;
    if (target >= totalLines) return totalChars;
    const std::size_t p = ParaOfLine(target);
    return HitInLine(p, std::size_t(target - lineStart[p]), goalX);
  }

  // --- Scrolling ---------------------------------------------------------------
  void Notify(SInt32 oldV, SInt32 oldH) {
    // The caller passes the positions it read before scrolling; an axis that did not move makes no
    // call.
    if (!scrollProc) return;
    if (ScrollV() != oldV) scrollProc(ScrollV(), MaxV(), kTextVertical);
    if (ScrollH() != oldH) scrollProc(ScrollH(), MaxH(), kTextHorizontal);
  }
  // Moves to positions v, h (already limited); answers whether it moved.
  bool ScrollTo(SInt32 v, SInt32 h) {
    const SInt32 dv = v - ScrollV(), dh = h - ScrollH();
    if (dv == 0 && dh == 0) return false;
    // Only the destination moves, so no paragraph is laid out again. The pixels are not shifted
    // either: the whole view is marked to be drawn.
    dest.top -= dv;
    dest.bottom -= dv;
    dest.left -= dh;
    dest.right -= dh;
    DirtyAll();
    barsDirty = true;
    return true;
  }
  // Scrolls by dv, dh within what there is to scroll; a position already
  // beyond the maximum may only come back.
  void ScrollBy(SInt32 dv, SInt32 dh, SInt32* didV, SInt32* didH) {
    const SInt32 v = ScrollV(), h = ScrollH();
    // With a maximum of 100 and a position of 130, as after a deletion, a step of +10 stays at 130
    // and one of -50 gives 80. A step of 0 leaves the position alone, even beyond the maximum.
    const auto limit = [](SInt32 pos, SInt32 d, SInt32 max) {
      SInt64 to = SInt64(pos) + d;
      if (d > 0) to = std::min<SInt64>(to, std::max(max, pos));
      if (d < 0) to = std::max<SInt64>(to, 0);
      return SInt32(to);
    };
    const SInt32 nv = limit(v, dv, MaxV()), nh = limit(h, dh, MaxH());
    ScrollTo(nv, nh);
    if (didV) *didV = nv - v;
    if (didH) *didH = nh - h;
  }
  void ScrollByNotifying(SInt32 dv, SInt32 dh) {
    const SInt32 v = ScrollV(), h = ScrollH();
    ScrollBy(dv, dh, nullptr, nullptr);
    Notify(v, h);
  }
  // Brings the active end of the selection into view, and the scroll
  // position back within the text after it shrank.
  void ShowActiveEnd() {
    const SInt32 oldV = ScrollV(), oldH = ScrollH();
    const Rect tv = TextView();
    const Place place = PlaceOf(activeEnd);
    // First comes back from beyond the end of a shortened text, then moves just far enough to show
    // the caret's line. In a view 100 high at position 0, a line from 120 to 135 gives 35.
    SInt32 v = std::min(oldV, MaxV()), h = std::min(oldH, MaxH());
    if (place.top < v) v = place.top;
    else if (place.top + place.height > v + tv.Height()) v = std::max<SInt32>(0, place.top + place.height - tv.Height());
    // At the right edge the position goes one pixel further than the caret's x, so that the
    // caret's own column is inside the view.
    if (place.x < h) h = std::max<SInt32>(0, place.x);
    else if (place.x >= h + tv.Width()) h = place.x - tv.Width() + 1;
    ScrollTo(v, h);
    Notify(oldV, oldH);
  }

  // --- Drawing ----------------------------------------------------------------
  void Dirty(SInt64 top, SInt64 bottom) {
    if (top >= bottom) return;
    // There is one band, so separate changes are merged into the span that covers them both: 10 to
    // 20 and 50 to 60 give 10 to 60.
    if (dirtyTop >= dirtyBottom) {
      dirtyTop = top;
      dirtyBottom = bottom;
    } else {
      dirtyTop = std::min(dirtyTop, top);
      dirtyBottom = std::max(dirtyBottom, bottom);
    }
  }
  // Reaches far above and below the text, because the parts of the view outside it have to be
  // filled with the background too.
  void DirtyAll() { Dirty(-(SInt64(1) << 40), SInt64(1) << 40); }

  bool SelectionShows() const { return !hidden && (active || !(options & kTextNoSelectionWhileInactive)); }
  bool CaretCanShow() const {
    return !hidden && focused && anchor == activeEnd && (active || !(options & kTextNoCaretWhileInactive));
  }

  // Answers whether a bar's maximum or value changed.
  bool SyncBars() {
    StControlDrawingHidden hold;
    bool changed = false;
    const auto sync = [&](ControlRef bar, SInt32 pos, SInt32 max) {
      if (!bar) return;
      // Control values are 16 bits: a taller text moves the thumb in steps.
      const SInt32 scale = max / kBarMax + 1;
      // A maximum of 100,000 pixels gives a scale of 4 and a bar maximum of 25,000; position
      // 50,000 then becomes 12,500. Click must use the same scale to turn a bar value back into
      // pixels.
      const SInt16 barMax = SInt16(max / scale), barValue = SInt16(std::min(pos, max) / scale);
      if (GetControlMaximum(bar) == barMax && GetControlValue(bar) == barValue) return;
      SetControlMaximum(bar, barMax);
      SetControlValue(bar, barValue);
      changed = true;
    };
    sync(Live(vBar), ScrollV(), MaxV());
    sync(Live(hBar), ScrollH(), MaxH());
    return changed;
  }

  // Draws what is waiting into the window, when it shows and drawing is on.
  void Flush() {
    // The values are brought up to date even when the window cannot be drawn into; barsRedraw then
    // records that they differ from what is on screen.
    if (barsDirty && SyncBars()) barsRedraw = true;
    barsDirty = false;
    const bool text = dirtyTop < dirtyBottom;
    // A window that is gone or hidden has its waiting band dropped, while switched-off drawing
    // keeps it. The window is tested for validity before it is asked whether it is visible.
    if (!drawing || !IsValidWindowPtr(window) || !IsWindowVisible(window) || (!text && !barsRedraw)) {
      if (drawing) dirtyTop = dirtyBottom = 0, barsRedraw = false;
      return;
    }
    WindowPortScope scope(window, view);
    ApplyDrawClip();
    if (text) DrawBand(dirtyTop, dirtyBottom);
    if (barsRedraw) DrawBars();
    dirtyTop = dirtyBottom = 0;
    barsRedraw = false;
  }

  void ApplyDrawClip() {
    if (!hasDrawClip) return;
    Region clip;
    GetClip(&clip);
    // The caller's clip can only narrow the current one, so drawing stays inside the view as well.
    SectRgn(&clip, &drawClip, &clip);
    SetClip(&clip);
  }

  void DrawBars() {
    if (ControlRef bar = Live(vBar)) Draw1Control(bar);
    if (ControlRef bar = Live(hBar)) Draw1Control(bar);
    if (options & kTextGrowBox) {
      const Rect box{SInt16(view.bottom - kTextScrollBarWidth), SInt16(view.right - kTextScrollBarWidth),
                     view.bottom, view.right};
      PortStateScope state;
      const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0};
      RGBBackColor(&white);
      RGBForeColor(&black);
      PenNormal();
      EraseRect(&box);
      FrameRect(&box);
      // The size box shows two overlapping squares. The front one is erased before it is framed,
      // so that it hides the corner of the back one.
      const Rect back{SInt16(box.top + 4), SInt16(box.left + 4), SInt16(box.bottom - 6), SInt16(box.right - 6)};
      const Rect front{SInt16(box.top + 6), SInt16(box.left + 6), SInt16(box.bottom - 3), SInt16(box.right - 3)};
      FrameRect(&back);
      EraseRect(&front);
      FrameRect(&front);
    }
  }

  // Draws the lines between top and bottom (pixels from the destination's
  // top) into the current port, clipped to the text's view.
  void DrawBand(SInt64 top, SInt64 bottom) {
    const Rect tv = TextView();
    // Turns the band from text pixels into window pixels and cuts it to the view: with dest.top at
    // -90, a band from 100 to 115 covers rows 10 to 25.
    const Rect band = Intersect(tv, ToRect(SInt64(dest.top) + top, tv.left, SInt64(dest.top) + bottom, tv.right));
    if (band.Empty()) return;
    PortStateScope state;
    Region clip;
    GetClip(&clip);
    Region bandRgn(band);
    // A line that is only partly in the band is still drawn in full, and this clip cuts off what
    // sticks out. Without it, text would be drawn again over neighbours that were not erased.
    SectRgn(&clip, &bandRgn, &clip);
    SetClip(&clip);
    RGBBackColor(&background);
    EraseRect(&band);
    PenNormal();
    TextMode(srcOr);

    // Taken back into text pixels after the cut, so that even the band of DirtyAll visits no more
    // than the lines in view.
    const SInt32 fromY = band.top - dest.top, toY = band.bottom - dest.top;
    const TextOffset selStart = SelStart(), selEnd = SelEnd();
    const bool highlight = selStart != selEnd && SelectionShows();
    for (std::size_t p = ParaOfY(fromY); p < paras.size() && yTop[p] < toY; ++p) {
      const Para& para = paras[p];
      for (std::size_t li = 0; li < para.lines.size(); ++li) {
        const LaidLine& line = para.lines[li];
        const SInt32 lineTop = yTop[p] + line.top;
        if (lineTop >= toY) break;
        if (lineTop + line.height <= fromY) continue;
        if (!LineShowsWhole(lineTop, line.height)) continue;
        // The highlight goes under the text: painting it afterwards would cover the letters.
        if (highlight) DrawHighlight(p, li, selStart, selEnd);
        DrawLineText(p, li);
      }
    }
    // The caret comes last, on top of the text. When it is off, the erased and redrawn band alone
    // makes it disappear, so there is no separate code to hide it.
    if (caretOn && CaretCanShow()) {
      const Place place = PlaceOf(activeEnd);
      if (!LineShowsWhole(place.top, place.height)) return;
      const Rect caret = ToRect(SInt64(dest.top) + place.top, SInt64(dest.left) + place.x,
                                SInt64(dest.top) + place.top + place.height, SInt64(dest.left) + place.x + 1);
      const RGBColor black{0, 0, 0};
      RGBForeColor(&black);
      PaintRect(&caret);
    }
  }

  // A line from `top` (pixels from the destination's top) lies wholly
  // inside the text's view, or whole lines were not asked for.
  bool LineShowsWhole(SInt32 top, SInt32 height) const {
    if (!wholeLinesOnly) return true;
    const Rect tv = TextView();
    const SInt64 t = SInt64(dest.top) + top;
    return t >= tv.top && t + height <= tv.bottom;
  }

  void DrawHighlight(std::size_t p, std::size_t li, TextOffset selStart, TextOffset selEnd) {
    const Para& para = paras[p];
    const LaidLine& line = para.lines[li];
    const SInt32 pc0 = charStart[p], pc1 = charStart[p] + SInt32(para.chars);
    if (selEnd <= pc0 || selStart >= pc1) return;
    // The selection is cut to this paragraph in characters, then turned into bytes and cut to this
    // line. sb0 and sb1 stay uncut by the line, since the part below needs to know whether the
    // selection goes on.
    const UInt32 sb0 = para.ByteOf(UInt32(std::max(selStart, pc0) - pc0));
    const UInt32 sb1 = para.ByteOf(UInt32(std::min(selEnd, pc1) - pc0));
    const UInt32 from = std::max(sb0, line.startByte), to = std::min(sb1, line.endByte);
    const SInt64 top = SInt64(dest.top) + yTop[p] + line.top, bottom = top + line.height;
    const SInt32 left = dest.left + AlignOffset(line);
    RGBColor hilite = RGBColorOf(kHiliteColor);
    RGBForeColor(&hilite);
    if (from < to) {
      PangoLayoutLine* pl = pango_layout_get_line_readonly(para.layout.get(), int(li));
      int* ranges = nullptr;
      int n = 0;
      // Text that mixes writing directions can turn one stretch of bytes into several stretches on
      // screen, so each is painted by itself. Pango allocates the array and leaves it to the
      // caller to free.
      pango_layout_line_get_x_ranges(pl, int(from), int(to), &ranges, &n);
      for (int i = 0; i < n; ++i) {
        const Rect r = ToRect(top, left + PANGO_PIXELS(ranges[2 * i]), bottom, left + PANGO_PIXELS(ranges[2 * i + 1]));
        PaintRect(&r);
      }
      g_free(ranges);
    }
    // A selection that goes on past this line fills the rest of it.
    if (sb1 > line.endByte && sb0 <= line.endByte) {
      int x = 0;
      PangoLayoutLine* pl = pango_layout_get_line_readonly(para.layout.get(), int(li));
      pango_layout_line_index_to_x(pl, int(line.endByte), FALSE, &x);
      const SInt32 right = std::max<SInt32>(dest.right, TextView().right);
      const Rect r = ToRect(top, left + PANGO_PIXELS(x), bottom, right);
      PaintRect(&r);
    }
  }

  void DrawLineText(std::size_t p, std::size_t li) {
    const Para& para = paras[p];
    const LaidLine& line = para.lines[li];
    if (line.endByte <= line.startByte) return;
    // This is the layout's copy of the text, in which a NUL is a space. Byte indexes are the same
    // as in the paragraph's own string.
    const char* text = pango_layout_get_text(para.layout.get());
    PangoLayoutLine* pl = pango_layout_get_line_readonly(para.layout.get(), int(li));
    const SInt32 left = dest.left + AlignOffset(line);
    const SInt64 baseline = SInt64(dest.top) + yTop[p] + line.baseline;
    UInt32 c = 0;
    for (const Run& r : para.runs) {
      // The end is capped at the body, so a line break is never drawn as a character.
      const UInt32 rb0 = para.ByteOf(c), rb1 = std::min(para.ByteOf(c + r.chars), para.BodyBytes());
      c += r.chars;
      UInt32 b = std::max(rb0, line.startByte);
      const UInt32 e = std::min(rb1, line.endByte);
      if (b >= e) continue;
      TextFont(r.style.tsFont);
      TextSize(r.style.tsSize);
      TextFace(r.style.tsFace);
      RGBForeColor(&r.style.tsColor);
      // Tabs are drawn as the gaps the layout made for them.
      while (b < e) {
        while (b < e && text[b] == '\t') ++b;
        UInt32 pieceEnd = b;
        while (pieceEnd < e && text[pieceEnd] != '\t') ++pieceEnd;
        if (pieceEnd > b) {
          int x = 0;
          // Each piece starts where the layout put it, not where the piece before ended, so
          // differences in measured width do not add up along the line and the caret stays in
          // step.
          pango_layout_line_index_to_x(pl, int(b), FALSE, &x);
          MoveTo(Clamp16(SInt64(left) + PANGO_PIXELS(x)), Clamp16(baseline));
          DrawText(std::string_view(text + b, pieceEnd - b));
        }
        b = pieceEnd;
      }
    }
  }

  void DrawAll() {
    DrawBand(-(SInt64(1) << 40), SInt64(1) << 40);
    DrawBars();
  }

  // --- Editing commands ------------------------------------------------------------
  void ReplaceSel(const std::string& text) {
    const TextOffset s = SelStart(), e = SelEnd();
    // Replacing a selection takes the style of its first character, while at a caret the character
    // before it decides. A style picked for typing comes before both.
    const TextStyle style = s < e && !typingStyleSet ? StyleAt(s) : InsertionStyle();
    const UInt32 n = Replace(s, e, text, style);
    // Written directly and not through Select: Replace has already marked what must be drawn, and
    // the old offsets no longer describe this text.
    anchor = activeEnd = s + TextOffset(n);
    typingStyleSet = false;
    goalX = -1;
    RestartBlink();
  }
  void AfterEdit() {
    // Scrolling comes before drawing, so one Flush shows the edit at its final position.
    ShowActiveEnd();
    Flush();
  }

  Point ToLocal(Point global) const {
    Rect content;
    GetWindowBounds(window, kWindowContentRgn, &content);
    return {Clamp16(SInt32(global.v) - content.top), Clamp16(SInt32(global.h) - content.left)};
  }

  SInt32 LineStep() const {
    SInt32 h = 0;
    if (!paras.empty() && !paras[0].lines.empty()) h = paras[0].lines[0].height;
    // The first line's height stands for all of them. It is at least 1, so a step of scrolling is
    // never zero.
    return std::max<SInt32>(h, 1);
  }
};

TextEngine::TextEngine() : impl(std::make_unique<Impl>()) {}
// The receiver that DragTracker registers holds a pointer to this engine, so it has to be
// withdrawn before the engine goes.
TextEngine::~TextEngine() { ClearDragPreReceiver(nullptr, this); }

OSErr TextEngine::Create(WindowRef window, const Rect& frame, TextFrameOptions options,
                         std::unique_ptr<TextEngine>* out) {
  if (!out) return paramErr;
  out->reset();
  if (!IsValidWindowPtr(window) || frame.Empty()) return paramErr;
  std::unique_ptr<TextEngine> engine(new TextEngine());
  Impl& m = *engine->impl;
  m.window = window;
  m.options = options;
  m.view = frame;
  m.dest = TextRectOf(frame);
  {
    StControlDrawingHidden hold;
    GrafPtr port = GetWindowPort(window);
    m.barOwner = port;
    // A bar stops short of the corner when a size box or the other bar needs that place; otherwise
    // it runs the full length of the frame.
    const bool corner = (options & kTextGrowBox) || (options & kTextHorizontalScrollBar);
    if (options & kTextVerticalScrollBar) {
      const Rect r{frame.top, SInt16(frame.right - kTextScrollBarWidth),
                   SInt16(frame.bottom - (corner ? kTextScrollBarWidth : 0)), frame.right};
      m.vBar = NewControl(port, &r, nullptr, true, 0, 0, 0, scrollBarProc, 0);
    }
    if (options & kTextHorizontalScrollBar) {
      const bool beside = (options & kTextGrowBox) || (options & kTextVerticalScrollBar);
      const Rect r{SInt16(frame.bottom - kTextScrollBarWidth), frame.left,
                   frame.bottom, SInt16(frame.right - (beside ? kTextScrollBarWidth : 0))};
      m.hBar = NewControl(port, &r, nullptr, true, 0, 0, 0, scrollBarProc, 0);
    }
  }
  // The text wraps short of the vertical bar. SetRects makes no such deduction and takes the
  // destination it is given.
  if (m.vBar) m.dest.right = SInt16(std::max<int>(m.dest.left, m.dest.right - kTextScrollBarWidth));
  m.paras.emplace_back();
  m.LayOutAll();
  m.dirtyTop = m.dirtyBottom = 0;
  *out = std::move(engine);
  return noErr;
}

WindowRef TextEngine::GetWindow() const { return impl->window; }
TextFrameOptions TextEngine::GetOptions() const { return impl->options; }

// --- Text --------------------------------------------------------------------------

OSErr TextEngine::SetText(std::string_view utf8) {
  Impl& m = *impl;
  const std::string text = m.Prepared(utf8);
  // The whole old text goes, so its length counts as room. A refusal comes before anything has
  // changed.
  if (!m.Fits(text, m.totalChars)) return memFullErr;
  const TextStyle style = m.defaultStyle;
  m.paras = Impl::Split(text, {Run{UInt32(CountUtf8Chars(text)), style}});
  m.anchor = m.activeEnd = 0;
  m.typingStyleSet = false;
  m.goalX = -1;
  m.LayOutAll();
  m.DirtyAll();
  m.barsDirty = true;
  m.RestartBlink();
  // The scroll position stays where it was; ScrollToSelection brings the caret into view.
  m.Flush();
  return noErr;
}

OSErr TextEngine::ReplaceText(TextOffset start, TextOffset end, std::string_view utf8) {
  Impl& m = *impl;
  start = m.Clamp(start);
  end = m.Clamp(end);
  if (start > end) std::swap(start, end);
  const std::string text = m.Prepared(utf8);
  if (!m.Fits(text, end - start)) return memFullErr;
  // Works by selecting the range and replacing the selection, so the caller's selection is lost
  // and the caret ends up behind the new text. The size is checked before this, so a refused text
  // leaves the selection alone.
  m.Select(start, end);
  m.ReplaceSel(text);
  m.Flush();
  return noErr;
}

OSErr TextEngine::ReplaceSelection(std::string_view utf8) {
  Impl& m = *impl;
  const std::string text = m.Prepared(utf8);
  if (!m.Fits(text, m.SelEnd() - m.SelStart())) return memFullErr;
  m.ReplaceSel(text);
  m.Flush();
  return noErr;
}

std::string TextEngine::GetText() const {
  std::string s;
  s.reserve(impl->totalBytes);
  for (const Para& p : impl->paras) s += p.text;
  return s;
}

std::string TextEngine::GetText(TextOffset start, TextOffset end) const {
  const std::size_t b0 = ByteIndexOfOffset(start), b1 = ByteIndexOfOffset(end);
  const std::size_t from = std::min(b0, b1), to = std::max(b0, b1);
  std::string s;
  s.reserve(to - from);
  const Impl& m = *impl;
  // Starts at the paragraph that holds the lower offset and copies from each the part that
  // overlaps the byte range. The offsets may come in either order.
  for (std::size_t p = m.ParaOfOffset(m.Clamp(std::min(start, end))); p < m.paras.size() && m.byteStart[p] < to; ++p) {
    const std::size_t ps = m.byteStart[p], pe = ps + m.paras[p].text.size();
    const std::size_t a = std::max(from, ps), b = std::min(to, pe);
    if (a < b) s.append(m.paras[p].text, a - ps, b - a);
  }
  return s;
}

TextOffset TextEngine::GetLength() const { return impl->totalChars; }
std::size_t TextEngine::GetByteLength() const { return impl->totalBytes; }

std::size_t TextEngine::ByteIndexOfOffset(TextOffset offset) const {
  const Impl& m = *impl;
  offset = m.Clamp(offset);
  const std::size_t p = m.ParaOfOffset(offset);
  return m.byteStart[p] + m.paras[p].ByteOf(UInt32(offset - m.charStart[p]));
}

TextOffset TextEngine::OffsetOfByteIndex(std::size_t index) const {
  const Impl& m = *impl;
  if (index >= m.totalBytes) return m.totalChars;
  // The last paragraph that starts at or before the byte holds it. A byte inside a character
  // answers the offset of that character.
  const std::size_t p =
      std::size_t(std::upper_bound(m.byteStart.begin(), m.byteStart.end(), index) - m.byteStart.begin()) - 1;
  return m.charStart[p] + TextOffset(m.paras[p].CharOf(UInt32(index - m.byteStart[p])));
}

UInt32 TextEngine::CharacterAt(TextOffset offset) const { return impl->CharAt(offset); }

// --- Selection, focus and activation -----------------------------------------------

OSErr TextEngine::SetSelection(TextOffset start, TextOffset end) {
  Impl& m = *impl;
  start = m.Clamp(start);
  end = m.Clamp(end);
  // A range given backwards becomes a caret at `end`, whereas ReplaceText swaps such a range.
  if (start > end) start = end;
  m.Select(start, end);
  m.goalX = -1;
  m.Flush();
  return noErr;
}

void TextEngine::GetSelection(TextOffset* start, TextOffset* end) const {
  if (start) *start = impl->SelStart();
  if (end) *end = impl->SelEnd();
}

void TextEngine::SelectAll() {
  impl->Select(0, impl->totalChars);
  impl->Flush();
}

void TextEngine::ScrollToSelection() {
  impl->ShowActiveEnd();
  impl->Flush();
}

void TextEngine::HideSelection(bool hide) {
  Impl& m = *impl;
  if (m.hidden == hide) return;
  m.hidden = hide;
  m.DirtyRange(m.SelStart(), m.SelEnd());
  m.RestartBlink();
  m.Flush();
}

bool TextEngine::IsSelectionHidden() const { return impl->hidden; }

void TextEngine::SetFocus(bool focused) {
  Impl& m = *impl;
  if (m.focused == focused) return;
  m.focused = focused;
  m.RestartBlink();
  m.DirtyRange(m.activeEnd, m.activeEnd);
  m.Flush();
}

bool TextEngine::IsFocused() const { return impl->focused; }

void TextEngine::SetActive(bool active) {
  Impl& m = *impl;
  if (m.active == active) return;
  m.active = active;
  m.RestartBlink();
  m.DirtyRange(m.SelStart(), m.SelEnd());
  m.Flush();
}

bool TextEngine::IsActive() const { return impl->active; }

UInt32 TextEngine::Idle() {
  Impl& m = *impl;
  if (!m.CaretCanShow()) return kLongSleepTicks;
  const UInt32 now = TickCount();
  // The subtraction is unsigned, so it stays right when the tick counter wraps round.
  if (now - m.lastBlink >= kBlinkTicks) {
    m.caretOn = !m.caretOn;
    m.lastBlink = now;
    m.DirtyRange(m.activeEnd, m.activeEnd);
    m.Flush();
  }
  return GetSleepTicks();
}

UInt32 TextEngine::GetSleepTicks() const {
  const Impl& m = *impl;
  if (!m.CaretCanShow()) return kLongSleepTicks;
  const UInt32 gone = TickCount() - m.lastBlink;
  // Twelve ticks after the last change, 18 are left. A blink that is overdue asks for one tick,
  // not for none.
  return gone >= kBlinkTicks ? 1 : kBlinkTicks - gone;
}

// --- Styles -------------------------------------------------------------------------

OSErr TextEngine::SetStyle(TextStyleMode mode, const TextStyle& style, TextOffset start, TextOffset end) {
  Impl& m = *impl;
  // Such an engine has one style, so the range is widened to the whole text. The default changes
  // with it, and text set or typed after everything was deleted looks the same.
  if (m.options & kTextMonostyled) {
    start = 0;
    end = m.totalChars;
    ApplyStyle(m.defaultStyle, mode, style);
    if (m.typingStyleSet) ApplyStyle(m.typingStyle, mode, style);
  }
  start = m.Clamp(start);
  end = m.Clamp(end);
  if (start > end) std::swap(start, end);
  if (start == end) {
    if (!(m.options & kTextMonostyled)) {
      // Starts from the style typing would have had anyway, so attributes that `mode` does not
      // name carry over to what is typed next.
      if (!m.typingStyleSet) m.typingStyle = m.InsertionStyle();
      ApplyStyle(m.typingStyle, mode, style);
      m.typingStyleSet = true;
    }
    // An empty text shows its line in the insertion style.
    if (m.totalChars == 0) {
      m.LayOutAll();
      m.DirtyAll();
      m.barsDirty = true;
    }
    m.Flush();
    return noErr;
  }
  // Uses the last character inside the range, so that a range ending at the start of a paragraph
  // does not touch that paragraph.
  const std::size_t p0 = m.ParaOfOffset(start), p1 = m.ParaOfOffset(end - 1);
  for (std::size_t p = p0; p <= p1; ++p) {
    Para& para = m.paras[p];
    const UInt32 c0 = UInt32(std::max(start, m.charStart[p]) - m.charStart[p]);
    const UInt32 c1 = UInt32(std::min<SInt64>(end, SInt64(m.charStart[p]) + para.chars) - m.charStart[p]);
    const std::size_t i0 = SplitRunsAt(para.runs, c0), i1 = SplitRunsAt(para.runs, c1);
    for (std::size_t i = i0; i < i1; ++i) ApplyStyle(para.runs[i].style, mode, style);
    MergeRuns(para.runs);
    m.LayOut(p);
  }
  // An empty last paragraph follows the style before it.
  if (p1 + 1 == m.paras.size() - 1 && m.paras.back().chars == 0) m.LayOut(m.paras.size() - 1);
  m.Reindex(p0);
  // A new font or size can move everything below, so the band runs from the first paragraph
  // changed to the end of the view.
  m.Dirty(m.yTop[p0], SInt64(1) << 40);
  m.barsDirty = true;
  m.Flush();
  return noErr;
}

OSErr TextEngine::SetSelectionStyle(TextStyleMode mode, const TextStyle& style) {
  return SetStyle(mode, style, impl->SelStart(), impl->SelEnd());
}

void TextEngine::SetDefaultStyle(const TextStyle& style) {
  Impl& m = *impl;
  m.defaultStyle = style;
  // Existing characters keep the style in their runs. An empty text has none, so its one line is
  // measured again and the caret takes the new height.
  if (m.totalChars == 0) {
    m.LayOutAll();
    m.DirtyAll();
    m.barsDirty = true;
    m.Flush();
  }
}

void TextEngine::GetDefaultStyle(TextStyle* style) const {
  if (style) *style = impl->defaultStyle;
}

TextStyleMode TextEngine::GetContinuousStyle(TextStyleMode mode, TextStyle* style) const {
  const Impl& m = *impl;
  mode &= kTextDoAll;
  if (m.SelStart() == m.SelEnd()) {
    if (style) *style = m.InsertionStyle();
    return mode;
  }
  const std::vector<TextStyleRun> runs = GetStyleRuns(m.SelStart(), m.SelEnd());
  const TextStyle& first = runs.front().style;
  // Starts with what was asked for and drops each attribute in which some run differs from the
  // first. Bold 12 followed by plain 12 keeps the size and drops the face; `style` still gets the
  // first run's values, so the caller has to look at the answer's bits.
  TextStyleMode same = mode;
  for (const TextStyleRun& r : runs) {
    if (r.style.tsFont != first.tsFont) same &= ~kTextDoFont;
    if (r.style.tsFace != first.tsFace) same &= ~kTextDoFace;
    if (r.style.tsSize != first.tsSize) same &= ~kTextDoSize;
    if (!(r.style.tsColor == first.tsColor)) same &= ~kTextDoColor;
  }
  if (style) *style = first;
  return same;
}

std::vector<TextStyleRun> TextEngine::GetStyleRuns(TextOffset start, TextOffset end) const {
  const Impl& m = *impl;
  start = m.Clamp(start);
  end = m.Clamp(end);
  if (start > end) std::swap(start, end);
  std::vector<TextStyleRun> out;
  if (start == end) {
    // The run that holds the character there (the last one at the end).
    if (m.totalChars == 0) return {{0, 0, m.InsertionStyle()}};
    const TextOffset at = std::min(start, m.totalChars - 1);
    const TextStyle style = m.StyleAt(at);
    TextOffset s = at, e = at + 1;
    const std::size_t p = m.ParaOfOffset(at);
    UInt32 c = 0;
    for (const Run& r : m.paras[p].runs) {
      const TextOffset rs = m.charStart[p] + TextOffset(c), re = rs + TextOffset(r.chars);
      if (at >= rs && at < re) s = rs, e = re;
      c += r.chars;
    }
    return {{s, e, style}};
  }
  for (std::size_t p = m.ParaOfOffset(start); p < m.paras.size() && m.charStart[p] < end; ++p) {
    TextOffset at = m.charStart[p];
    for (const Run& r : m.paras[p].runs) {
      const TextOffset rs = std::max(at, start), re = std::min(at + TextOffset(r.chars), end);
      at += TextOffset(r.chars);
      if (rs >= re) continue;
      // Each paragraph stores runs of its own, so a style that goes on past a line break is split
      // there. Joining the pieces gives the caller one run for it.
      if (!out.empty() && out.back().end == rs && out.back().style == r.style) out.back().end = re;
      else out.push_back({rs, re, r.style});
    }
  }
  return out;
}

UInt32 TextEngine::CountStyleRuns(TextOffset start, TextOffset end) const {
  return UInt32(GetStyleRuns(start, end).size());
}

OSErr TextEngine::GetStyleRun(UInt32 index, TextOffset start, TextOffset end, TextStyleRun* run) const {
  // Builds the whole list for each call; to go through many runs, one call to GetStyleRuns does
  // less work.
  const std::vector<TextStyleRun> runs = GetStyleRuns(start, end);
  if (index >= runs.size()) return kTextInvalidRunIndexErr;
  if (run) *run = runs[index];
  return noErr;
}

void TextEngine::GetDefaultFontInfo(FontInfo* info) const {
  if (!info) return;
  const TextStyle& s = impl->defaultStyle;
  GrafPtr saved = GetPort();
  // Measured in a port of its own, so no caller's port settings change.
  GrafPort scratch;
  SetPort(&scratch);
  TextFont(s.tsFont);
  TextSize(s.tsSize);
  TextFace(s.tsFace);
  GetFontInfo(info);
  // The scratch port ends with this function, so it must not stay the current one.
  SetPort(saved);
}

void TextEngine::SetJustification(SInt16 just) {
  Impl& m = *impl;
  if (just != kTextCentered && just != kTextFlushRight) just = kTextFlushLeft;
  if (m.just == just) return;
  m.just = just;
  // The alignment is added when lines are drawn or places worked out, so drawing again is enough
  // and no layout changes.
  m.DirtyAll();
  m.Flush();
}

SInt16 TextEngine::GetJustification() const { return impl->just; }

void TextEngine::SetBackgroundColor(const RGBColor& color) {
  Impl& m = *impl;
  if (m.background == color) return;
  m.background = color;
  m.DirtyAll();
  m.Flush();
}

RGBColor TextEngine::GetBackgroundColor() const { return impl->background; }

// --- Layout -------------------------------------------------------------------------

SInt32 TextEngine::CountLines() const { return impl->totalLines; }

OSErr TextEngine::GetLineHeight(SInt32 line, SInt32* height) const {
  const Impl& m = *impl;
  if (line < 0 || line >= m.totalLines) return kTextInvalidLineErr;
  const std::size_t p = m.ParaOfLine(line);
  if (height) *height = m.paras[p].lines[std::size_t(line - m.lineStart[p])].height;
  return noErr;
}

OSErr TextEngine::GetLineStart(SInt32 line, TextOffset* start) const {
  const Impl& m = *impl;
  if (line < 0 || line >= m.totalLines) return kTextInvalidLineErr;
  if (start) *start = m.LineStartOffset(line);
  return noErr;
}

SInt32 TextEngine::LineOfOffset(TextOffset offset) const { return impl->LineOf(offset); }

OSErr TextEngine::OffsetToPoint(TextOffset offset, TextPoint* pt) const {
  if (!pt) return paramErr;
  const Impl& m = *impl;
  // The point given back lies on the line's baseline, not at its top, and moves as the text
  // scrolls.
  const Impl::Place place = m.PlaceOf(offset);
  *pt = {m.dest.top + place.baseline, m.dest.left + place.x};
  return noErr;
}

TextOffset TextEngine::PointToOffset(TextPoint pt) const {
  const Impl& m = *impl;
  const SInt32 y = pt.v - m.dest.top;
  // Above or below the text the answer is -1, where HitOffset would pick the nearest line. To the
  // left or right of a line it still gives the nearest offset.
  if (m.totalChars == 0 || y < 0 || y >= m.totalHeight) return -1;
  return m.HitOffset(pt.h - m.dest.left, y);
}

TextRect TextEngine::GetTextBounds() const {
  const Impl& m = *impl;
  return {m.dest.top, m.dest.left, m.dest.top + m.totalHeight, m.dest.left + m.maxWidth};
}

SInt32 TextEngine::GetTextHeight() const { return impl->totalHeight; }

// --- Rectangles and scrolling -------------------------------------------------------

void TextEngine::SetRects(const TextRect* dest, const Rect* view, bool update) {
  Impl& m = *impl;
  if (view && !(*view == m.view)) {
    m.view = *view;
    StControlDrawingHidden hold;
    const bool corner = (m.options & kTextGrowBox) || m.hBar;
    if (ControlRef bar = m.Live(m.vBar)) {
      MoveControl(bar, SInt16(view->right - kTextScrollBarWidth), view->top);
      SizeControl(bar, kTextScrollBarWidth,
                  SInt16(std::max<int>(0, view->Height() - (corner ? kTextScrollBarWidth : 0))));
    }
    if (ControlRef bar = m.Live(m.hBar)) {
      const bool beside = (m.options & kTextGrowBox) || m.vBar;
      MoveControl(bar, view->left, SInt16(view->bottom - kTextScrollBarWidth));
      SizeControl(bar, SInt16(std::max<int>(0, view->Width() - (beside ? kTextScrollBarWidth : 0))),
                  kTextScrollBarWidth);
    }
    m.barsDirty = true;
  }
  if (dest) {
    // Line breaks depend on the width alone, so a destination that only moved or changed its
    // height keeps its layouts.
    const bool relayout = dest->Width() != m.dest.Width() && (m.options & kTextWrapAtViewEdge);
    m.dest = *dest;
    if (relayout) m.LayOutAll();
    m.barsDirty = true;
  }
  if (update) {
    m.DirtyAll();
    m.barsDirty = true;
    m.barsRedraw = true;
    m.Flush();
  } else {
    // Without `update` nothing is drawn and what was waiting is dropped, so a caller who wants to
    // see the change calls Draw. The bars' values are brought up to date all the same.
    m.SyncBars();
    m.dirtyTop = m.dirtyBottom = 0;
    m.barsDirty = false;
  }
}

TextRect TextEngine::GetDestRect() const { return impl->dest; }
Rect TextEngine::GetViewRect() const { return impl->view; }
Rect TextEngine::GetTextViewRect() const { return impl->TextView(); }

void TextEngine::Scroll(SInt32 dv, SInt32 dh, SInt32* scrolledV, SInt32* scrolledH) {
  // Reports the distance moved through its out parameters and does not call the scroll callback,
  // unlike keys, clicks and the wheel.
  impl->ScrollBy(dv, dh, scrolledV, scrolledH);
  impl->Flush();
}

void TextEngine::GetScrollPosition(SInt32* v, SInt32* h) const {
  if (v) *v = impl->ScrollV();
  if (h) *h = impl->ScrollH();
}

void TextEngine::GetScrollMax(SInt32* v, SInt32* h) const {
  if (v) *v = impl->MaxV();
  if (h) *h = impl->MaxH();
}

void TextEngine::SetScrollCallback(TextScrollProc proc) { impl->scrollProc = std::move(proc); }

// --- Events ---------------------------------------------------------------------------

bool TextEngine::HandleKey(const Event& event) {
  Impl& m = *impl;
  if (event.eventClass != kEventClassKeyboard ||
      (event.kind != kEventRawKeyDown && event.kind != kEventRawKeyRepeat))
    return false;
  const UInt32 c = event.character, key = event.keyCode;
  const bool shift = event.modifiers & shiftKey, option = event.modifiers & optionKey,
             command = event.modifiers & cmdKey;
  enum class Arrow { none, left, right, up, down };
  Arrow arrow = Arrow::none;
  if (key == kTextKeyLeftArrow || c == 0x1C) arrow = Arrow::left;
  else if (key == kTextKeyRightArrow || c == 0x1D) arrow = Arrow::right;
  else if (key == kTextKeyUpArrow || c == 0x1E) arrow = Arrow::up;
  else if (key == kTextKeyDownArrow || c == 0x1F) arrow = Arrow::down;

  if (arrow != Arrow::none) {
    const TextOffset s = m.SelStart(), e = m.SelEnd(), at = m.activeEnd;
    TextOffset to = at;
    // Without Shift, an arrow starts from an edge of the selection, the start for Left and Up, the
    // end for Right and Down. Plain Left or Right stops at that edge: with 3 to 7 selected, Left
    // gives 3 and Right gives 7.
    const bool collapse = !shift && s != e;
    switch (arrow) {
      case Arrow::left:
        if (command) to = m.LineStartOffset(m.LineOf(collapse ? s : at));
        else if (option) to = m.WordLeft(collapse ? s : at);
        else to = collapse ? s : m.PrevChar(at);
        break;
      case Arrow::right:
        if (command) to = m.LineEndOffset(m.LineOf(collapse ? e : at));
        else if (option) to = m.WordRight(collapse ? e : at);
        else to = collapse ? e : m.NextChar(at);
        break;
      case Arrow::up:
        to = command ? 0 : m.VerticalMove(collapse ? s : at, -1);
        break;
      case Arrow::down:
        to = command ? m.totalChars : m.VerticalMove(collapse ? e : at, 1);
        break;
      case Arrow::none:
        break;
    }
    // Up and Down keep the column that VerticalMove remembered; a sideways move or a jump to an
    // end drops it.
    if (arrow == Arrow::left || arrow == Arrow::right || command) m.goalX = -1;
    if (shift) m.Select(m.anchor, to);
    else m.Select(to, to);
    // Select returns early when nothing changes, as with Left at the start of the text, so the
    // blink is restarted here for that case.
    m.RestartBlink();
    m.AfterEdit();
    return true;
  }
  // Other command keys are reported as not handled, so that the caller can use them.
  if (command) return false;

  if (c == 8) {  // Backspace
    if (m.SelStart() == m.SelEnd()) {
      if (m.activeEnd == 0) return true;
      // With nothing selected, the character before the caret becomes the selection and is deleted
      // as one. PrevChar makes that both halves of a CR LF. At the start of the text the key is
      // used up without effect.
      m.anchor = m.PrevChar(m.activeEnd);
    }
    m.ReplaceSel({});
  } else if (key == kTextKeyForwardDelete || c == 0x7F) {
    if (m.SelStart() == m.SelEnd()) {
      if (m.activeEnd >= m.totalChars) return true;
      m.activeEnd = m.NextChar(m.activeEnd);
    }
    m.ReplaceSel({});
  } else if (c == 13 || c == 3) {
    // A single-line engine has no use for Return and hands it back to the caller.
    if (m.options & kTextSingleLine) return false;
    m.ReplaceSel("\r");
  } else if (c == 9) {
    m.ReplaceSel("\t");
  } else if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
    // Control codes, surrogates and values beyond Unicode's range have failed the test above and
    // are reported as not handled, so what is encoded here is one valid character.
    std::string s;
    AppendUtf8(s, c);
    // A full text uses up the key without inserting anything, so it does not go on to act as
    // something else.
    if (!m.Fits(s, m.SelEnd() - m.SelStart())) return true;
    m.ReplaceSel(s);
  } else {
    return false;
  }
  m.AfterEdit();
  return true;
}

bool TextEngine::Click(const Event& event) {
  Impl& m = *impl;
  if (!IsValidWindowPtr(m.window)) return false;
  const Point local = m.ToLocal(event.where);
  if (!m.view.Contains(local)) return false;
  // The bars lie inside the view, so they are tried before the text. A bar that went away with the
  // window's controls comes out of Live as null.
  for (ControlRef bar : {m.Live(m.vBar), m.Live(m.hBar)}) {
    if (!bar) continue;
    WindowPortScope scope(m.window, m.view);
    const ControlPartCode part = TestControl(bar, local);
    if (part == kControlNoPart) continue;
    const bool vertical = bar == m.vBar;
    const SInt32 line = vertical ? m.LineStep() : kHorizontalStep;
    // A page is the view less one line, so the last line seen stays in sight: 200 pixels with
    // lines of 15 give 185.
    const SInt32 page = std::max<SInt32>(
        1, (vertical ? m.TextView().Height() : m.TextView().Width()) - line);
    const auto action = [&](ControlRef, ControlPartCode p) {
      // Parts other than the arrows and page areas leave this at 0, and nothing scrolls.
      SInt32 d = 0;
      if (p == inUpButton) d = -line;
      else if (p == inDownButton) d = line;
      else if (p == inPageUp) d = -page;
      else if (p == inPageDown) d = page;
      if (vertical) m.ScrollByNotifying(d, 0);
      else m.ScrollByNotifying(0, d);
      m.Flush();
    };
    if (TrackControl(bar, local, action) == inThumb) {
      const SInt32 max = vertical ? m.MaxV() : m.MaxH();
      // Undoes the scaling of SyncBars: at a scale of 4, bar value 12,500 is pixel 50,000. For
      // such a text the thumb moves in steps of 4 pixels.
      const SInt32 scale = max / kBarMax + 1;
      const SInt32 to = std::min(max, SInt32(GetControlValue(bar)) * scale);
      const SInt32 v = m.ScrollV(), h = m.ScrollH();
      if (vertical) m.ScrollTo(to, h);
      else m.ScrollTo(v, to);
      m.Notify(v, h);
      m.Flush();
    }
    return true;
  }
  const Rect tv = m.TextView();
  if (!tv.Contains(local)) return true;  // the size box
  const auto hit = [&](Point p) { return m.HitOffset(p.h - m.dest.left, p.v - m.dest.top); };
  const TextOffset at = hit(local);
  const bool words = event.clickCount >= 2;
  TextOffset wordStart = at, wordEnd = at;
  m.goalX = -1;
  if (words) {
    // A double click selects the word at once, and its two ends are kept for the drag below.
    m.WordAround(at, &wordStart, &wordEnd);
    m.Select(wordStart, wordEnd);
  } else if (event.modifiers & shiftKey) {
    m.Select(m.anchor, at);
  } else {
    m.Select(at, at);
  }
  m.RestartBlink();
  m.Flush();
  const TextOffset anchor = m.anchor;
  while (StillDown()) {
    Point g;
    GetGlobalMouse(&g);
    Point p = m.ToLocal(g);
    SInt32 dv = 0, dh = 0;
    if (p.v < tv.top) dv = -m.LineStep();
    else if (p.v >= tv.bottom) dv = m.LineStep();
    if (p.h < tv.left) dh = -kHorizontalStep;
    else if (p.h >= tv.right) dh = kHorizontalStep;
    if (dv || dh) m.ScrollByNotifying(dv, dh);
    // Outside the view the text scrolls by one step for each pass of the loop. The point is then
    // pulled back to the edge, so the selection follows the text that has just come into view.
    p.v = std::clamp<SInt16>(p.v, tv.top, SInt16(tv.bottom - 1));
    p.h = std::clamp<SInt16>(p.h, tv.left, SInt16(tv.right - 1));
    const TextOffset now = hit(p);
    if (words) {
      TextOffset s = now, e = now;
      m.WordAround(now, &s, &e);
      // The word first clicked stays selected: going left its end is the anchor, going right its
      // start. If that word is 10 to 15 and the mouse is over the word 4 to 7, the selection goes
      // from 15 back to 4.
      if (now < wordStart) m.Select(wordEnd, s);
      else m.Select(wordStart, std::max(e, wordEnd));
    } else {
      m.Select(anchor, now);
    }
    m.Flush();
  }
  return true;
}

bool TextEngine::AdjustCursor(Point global) {
  Impl& m = *impl;
  if (!IsValidWindowPtr(m.window)) return false;
  const Point local = m.ToLocal(global);
  if (!m.view.Contains(local)) return false;
  SetCursorID(m.TextView().Contains(local) ? kIBeamCursor : kArrowCursor);
  return true;
}

bool TextEngine::HandleWheel(const Event& event) {
  Impl& m = *impl;
  if (event.eventClass != kEventClassMouse || event.kind != kEventMouseWheelMoved || event.wheelDelta == 0)
    return false;
  const SInt32 v = m.ScrollV(), h = m.ScrollH();
  const SInt32 step = event.wheelAxis == 1 ? m.LineStep() * kWheelLines : kHorizontalStep * kWheelLines;
  // A positive delta moves back towards the start: one notch with lines of 15 pixels gives -45.
  const SInt32 d = -event.wheelDelta * step;
  if (event.wheelAxis == 1) m.ScrollByNotifying(d, 0);
  else m.ScrollByNotifying(0, d);
  m.Flush();
  // False when the text could not move, as at its end, so the caller can tell that the wheel had
  // no effect here.
  return m.ScrollV() != v || m.ScrollH() != h;
}

// --- Clipboard --------------------------------------------------------------------------

OSErr TextEngine::Copy() {
  Impl& m = *impl;
  if (m.SelStart() == m.SelEnd()) return noErr;
  const std::string text = GetText(m.SelStart(), m.SelEnd());
  ScrapRef scrap = nullptr;
  if (OSStatus err = GetCurrentScrap(&scrap); err != noErr) return OSErr(err);
  return OSErr(PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, Size(text.size()), text.data()));
}

OSErr TextEngine::Cut() {
  Impl& m = *impl;
  if (m.SelStart() == m.SelEnd()) return noErr;
  // The text is deleted only after it has reached the clipboard, so a failed copy loses nothing.
  if (OSErr err = Copy(); err != noErr) return err;
  m.ReplaceSel({});
  m.AfterEdit();
  return noErr;
}

OSErr TextEngine::Paste() {
  Impl& m = *impl;
  ScrapRef scrap = nullptr;
  if (OSStatus err = GetCurrentScrap(&scrap); err != noErr) return OSErr(err);
  Size size = 0;
  // A clipboard without text is no error; the selection stays as it is.
  if (GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr) return noErr;
  std::string text(std::size_t(std::max<Size>(size, 0)), '\0');
  if (size > 0) {
    if (OSStatus err = GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, text.data()); err != noErr)
      return OSErr(err);
    text.resize(std::size_t(size));
  }
  // Text from elsewhere may be invalid UTF-8 or hold line breaks a single-line engine cannot take.
  // It is counted after this step, as the number of characters can change.
  text = m.Prepared(text);
  if (!m.Fits(text, m.SelEnd() - m.SelStart())) return memFullErr;
  m.ReplaceSel(text);
  m.AfterEdit();
  return noErr;
}

OSErr TextEngine::Clear() {
  Impl& m = *impl;
  if (m.SelStart() == m.SelEnd()) return noErr;
  m.ReplaceSel({});
  m.AfterEdit();
  return noErr;
}

// --- Fixed line metrics -----------------------------------------------------------------

void TextEngine::SetLineMetrics(SInt32 lineHeight, SInt32 ascent) {
  Impl& m = *impl;
  // Zero or less goes back to the fonts' own heights. The ascent is cleared with it, so that the
  // comparison below recognises a repeated request.
  if (lineHeight <= 0) lineHeight = ascent = 0;
  if (m.fixedLineHeight == lineHeight && m.fixedAscent == ascent) return;
  m.fixedLineHeight = lineHeight;
  m.fixedAscent = ascent;
  m.LayOutAll();
  m.DirtyAll();
  m.barsDirty = true;
  m.Flush();
}

void TextEngine::GetLineMetrics(SInt32* lineHeight, SInt32* ascent) const {
  if (lineHeight) *lineHeight = impl->fixedLineHeight;
  if (ascent) *ascent = impl->fixedAscent;
}

void TextEngine::SetDrawWholeLines(bool whole) {
  Impl& m = *impl;
  if (m.wholeLinesOnly == whole) return;
  m.wholeLinesOnly = whole;
  m.DirtyAll();
  m.Flush();
}

bool TextEngine::GetDrawWholeLines() const { return impl->wholeLinesOnly; }

// --- The engines' own scrap ----------------------------------------------------------------

namespace {
// One string for the process, created at first use and apart from the clipboard. It outlives the
// engine that filled it, which is how text passes from one engine to another.
std::string& EngineScrap() {
  static std::string scrap;
  return scrap;
}
}  // namespace

OSErr TextEngine::CopyToScrap() {
  Impl& m = *impl;
  if (m.SelStart() == m.SelEnd()) return noErr;
  EngineScrap() = GetText(m.SelStart(), m.SelEnd());
  return noErr;
}

OSErr TextEngine::CutToScrap() {
  Impl& m = *impl;
  if (m.SelStart() == m.SelEnd()) return noErr;
  EngineScrap() = GetText(m.SelStart(), m.SelEnd());
  m.ReplaceSel({});
  m.AfterEdit();
  return noErr;
}

OSErr TextEngine::PasteFromScrap() {
  Impl& m = *impl;
  if (EngineScrap().empty()) return noErr;
  // Prepared again for this engine: the scrap may come from one with several lines, and a
  // single-line engine needs its breaks turned into spaces.
  const std::string text = m.Prepared(EngineScrap());
  if (!m.Fits(text, m.SelEnd() - m.SelStart())) return memFullErr;
  m.ReplaceSel(text);
  m.AfterEdit();
  return noErr;
}

std::string TextEngine::GetScrapText() { return EngineScrap(); }

void TextEngine::SetScrapText(std::string_view utf8) { EngineScrap() = MakeValidUtf8(utf8); }

OSErr TextEngine::ScrapToClipboard() {
  const std::string& text = EngineScrap();
  // An empty scrap leaves the clipboard as it is, whereas in the other direction a clipboard
  // without text empties the scrap.
  if (text.empty()) return noErr;
  ScrapRef scrap = nullptr;
  if (OSStatus err = GetCurrentScrap(&scrap); err != noErr) return OSErr(err);
  return OSErr(PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, Size(text.size()), text.data()));
}

OSErr TextEngine::ClipboardToScrap() {
  ScrapRef scrap = nullptr;
  if (OSStatus err = GetCurrentScrap(&scrap); err != noErr) return OSErr(err);
  Size size = 0;
  if (GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr || size <= 0) {
    EngineScrap().clear();
    return noErr;
  }
  std::string text(std::size_t(size), '\0');
  // Read into a string of its own first, so an error leaves the scrap unchanged.
  if (OSStatus err = GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, text.data()); err != noErr)
    return OSErr(err);
  text.resize(std::size_t(size));
  EngineScrap() = MakeValidUtf8(text);
  return noErr;
}

// --- Drawing ------------------------------------------------------------------------------

void TextEngine::Draw() {
  // Draws into whatever port is current, in that port's coordinates, and not into the window's by
  // itself. The caller's clip is narrowed and not replaced, so an update region set beforehand
  // still holds.
  if (!GetPort()) return;
  Impl& m = *impl;
  PortStateScope state;
  Region clip;
  GetClip(&clip);
  Region viewRgn(m.view);
  SectRgn(&clip, &viewRgn, &clip);
  SetClip(&clip);
  m.ApplyDrawClip();
  // The bars' values come first, because DrawAll draws the bars with them. The band waiting for
  // Flush is left as it was.
  m.SyncBars();
  m.DrawAll();
}

void TextEngine::SetDrawingEnabled(bool enabled) {
  Impl& m = *impl;
  m.drawing = enabled;
  if (!enabled) return;
  // Draws what has gathered while drawing was off, as one band.
  m.Flush();
}

bool TextEngine::IsDrawingEnabled() const { return impl->drawing; }

void TextEngine::SetDrawClip(const Region* windowRgn) {
  Impl& m = *impl;
  m.hasDrawClip = windowRgn != nullptr;
  if (windowRgn) m.drawClip = *windowRgn;
  else m.drawClip = Region();
}

}  // namespace plat

namespace plat {

namespace {

// The text of every "TEXT" item, in item order.
bool DraggedText(DragRef drag, std::string* text) {
  UInt16 items = 0;
  if (CountDragItems(drag, &items) != noErr) return false;
  bool any = false;
  // Drag items are numbered from 1. An item without text is passed over, so a mixed drag still
  // gives the text it has.
  for (UInt16 i = 1; i <= items; ++i) {
    DragItemRef item = 0;
    GetDragItemReferenceNumber(drag, i, &item);
    std::vector<UInt8> data;
    if (GetFlavorData(drag, item, FourCC("TEXT"), &data) != noErr) continue;
    text->append(data.begin(), data.end());
    any = true;
  }
  return any;
}

}  // namespace

OSErr TextEngine::DragTracker(SInt16 message, WindowRef window, DragRef drag, bool moveInsideWindow) {
  Impl& m = *impl;
  if (message == kDragTrackingEnterHandler || message == kDragTrackingLeaveHandler) {
    ClearDragPreReceiver(nullptr, this);
    return noErr;
  }
  if (message == kDragTrackingLeaveWindow) return noErr;
  if (message != kDragTrackingEnterWindow && message != kDragTrackingInWindow) return paramErr;
  std::string text;
  Point mouse{}, pinned{};
  // Judged anew at each message: once the mouse leaves the text's view, for a bar for instance,
  // the receiver registered earlier is withdrawn.
  const bool takes = drag && window == m.window && IsValidWindowPtr(m.window) && DraggedText(drag, &text) &&
                     GetDragMouse(drag, &mouse, &pinned) == noErr && m.TextView().Contains(m.ToLocal(mouse));
  if (!takes) {
    ClearDragPreReceiver(nullptr, this);
    return dragNotAcceptedErr;
  }
  return SetDragPreReceiver(drag, window, this, [this, moveInsideWindow](WindowRef w, DragRef d) {
    return DragReceiver(w, d, moveInsideWindow);
  });
}

OSErr TextEngine::DragReceiver(WindowRef window, DragRef drag, bool moveInsideWindow) {
  Impl& m = *impl;
  std::string text;
  Point mouse{}, pinned{};
  if (!drag || window != m.window || !IsValidWindowPtr(m.window) || !DraggedText(drag, &text) ||
      GetDragMouse(drag, &mouse, &pinned) != noErr)
    return dragNotAcceptedErr;
  const Point local = m.ToLocal(mouse);
  if (!m.TextView().Contains(local)) return dragNotAcceptedErr;
  TextOffset at = PointToOffset({local.v, local.h});
  // Below the last line is the end of the text, above the first its start.
  if (at < 0) at = local.v >= GetTextBounds().bottom ? GetLength() : 0;
  TextOffset selStart = 0, selEnd = 0;
  GetSelection(&selStart, &selEnd);
  // Only the selection itself can move: anything else dropped is a copy.
  if (moveInsideWindow && selStart < selEnd && GetText(selStart, selEnd) == m.Prepared(text)) {
    // A selection dropped on itself or at its own edges would end up where it was, so nothing is
    // edited.
    if (at >= selStart && at <= selEnd) return noErr;
    const TextOffset moved = selEnd - selStart;
    if (OSErr err = ReplaceText(selStart, selEnd, ""); err != noErr) return err;
    // Removing the selection moves everything behind it: with 2 to 5 selected and a drop at 9, the
    // text goes in at 6. A target before the selection keeps its offset.
    if (at > selEnd) at -= moved;
  }
  if (OSErr err = ReplaceText(at, at, text); err != noErr) return err;
  TextOffset end = 0;
  // ReplaceText leaves the caret behind the new text, so its offset is the end, even when
  // preparing the text changed its length. The dropped text is then selected.
  GetSelection(&end, &end);
  return SetSelection(at, end);
}

}  // namespace plat

/*
 * Text and selection are held as code points, and UTF-8 exists only at the edges: Decode on the
 * way in, Encode on the way out to handles and the clipboard. Typing, cutting and clearing first
 * settle which range is selected and then let InsertTextPtr replace it, so that method is where
 * the text changes and the caret lands. Line positions are not stored but worked out again from
 * the CRs on each request. UndoSlot stands above such a pane in the chain of command, owning the
 * last task it is handed and recording the notices that reach it.
 */
#pragma once
// A text pane over a tiny engine of the test's own: characters in a
// UTF-32 string, lines split at CR, every character 10 pixels wide and each
// line as high as the test says (10 unless set). Lines count from 0, as the
// classic engine counts them. Keys: Backspace 8, forward delete 0x7F, the
// arrows 28-31 (Shift extends), any other code inserted as one character.
// Cut, Copy and Paste go through gClipboard. A supervisor that keeps the
// last task as the application does records the "ABS1" notices.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/CBureaucrat.h"
#include "framework/documents/CClipboard.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/memory/Memory.h"
#include "platform/text/Utf8.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/CTextEditTask.h"

namespace texttest {

// The lead byte gives the sequence length and the first payload bits, and each following byte adds
// six more. For C3 A9, n is 2, cp starts at 3 and becomes (3 << 6) | 0x29 = 0xE9. The input is
// taken to be well-formed; a sequence cut off by the end of the string yields what was read so
// far.
inline std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += std::size_t(n);
  }
  return out;
}

inline std::string Encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) plat::AppendUtf8(out, c);
  return out;
}

inline std::string HandleText(Handle h) {
  return h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string("<none>");
}

class FakeText : public CAbstractText {
 public:
  static constexpr long kCharWidth = 10;

  FakeText(CView* encl, CBureaucrat* super, long w, long h, bool hScroll = false)
      : CAbstractText(encl, super, w, h, 0, 0, sizFIXEDSTICKY, sizFIXEDSTICKY, 0, hScroll, false) {}
  ~FakeText() override { plat::DisposeHandle(textHandle); }

  // ---- the engine
  void SetTextPtr(const char* t, long length) override {
    text = Decode(std::string_view(t, std::size_t(length)));
    // The selection is kept but cut to the new length: 2..5 over a new text of "abc" becomes 2..3.
    selStart = std::min<long>(selStart, Len());
    selEnd = std::min<long>(selEnd, Len());
  }
  // The pane owns this handle and replaces it on each call, so a caller must not dispose it nor
  // hold it past the next call.
  Handle GetTextHandle() override {
    plat::DisposeHandle(textHandle);
    textHandle = nullptr;
    const std::string s = Encode(text);
    plat::PtrToHand(s.data(), &textHandle, plat::Size(s.size()));
    return textHandle;
  }
  // Unlike GetTextHandle, each call makes a new handle that the pane does not keep. The range is
  // cut to the text, and an end before the start gives an empty handle.
  Handle CopyTextRange(long start, long end) override {
    start = std::clamp<long>(start, 0, Len());
    end = std::clamp<long>(end, start, Len());
    const std::string s = Encode(std::u32string_view(text).substr(std::size_t(start), std::size_t(end - start)));
    Handle h = nullptr;
    plat::PtrToHand(s.data(), &h, plat::Size(s.size()));
    return h;
  }
  void InsertTextPtr(const char* t, long length, bool) override {
    const std::u32string in = Decode(std::string_view(t, std::size_t(length)));
    // With "abcd" and 1..3 selected, inserting "X" gives "aXd" with the caret at 2. Inserting
    // nothing therefore deletes the selection.
    text.replace(std::size_t(selStart), std::size_t(selEnd - selStart), in);
    selStart = selEnd = selStart + long(in.size());
  }
  short GetFontNumber() override { return font; }
  short GetFontSize() override { return size; }
  void SetFontNumber(short f) override { font = f; }
  // Zero means plain; any other value flips its bits, so setting the same style twice takes it off
  // again.
  void SetFontStyle(short f) override { face = f == 0 ? 0 : plat::Style(face ^ f); }
  void SetFontSize(short s) override { size = s; }
  void SetTextMode(short) override {}
  void SetAlignCmd(long c) override { align = c; }
  long GetAlignCmd() override { return align; }
  void SetSpacingCmd(long c) override { spacing = c; }
  long GetSpacingCmd() override { return spacing; }
  // Lines here count from 1 and both ends are included. A last line below the first gives 0.
  long GetHeight(long first, long last) override {
    first = std::max(first, 1L);
    last = std::min(last, GetNumLines());
    long h = 0;
    for (long n = first; n <= last; ++n) h += LineHeight(n);
    return h;
  }
  long GetCharOffset(LongPt* pt) override {
    long top = 0;
    const std::vector<long> starts = LineStarts();
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const long h = LineHeight(long(i) + 1);
      if (pt->v >= top && pt->v < top + h) {
        const long end = i + 1 < starts.size() ? starts[i + 1] - 1 : Len();
        return std::min(starts[i] + std::max(0L, long(pt->h)) / kCharWidth, end);
      }
      top += h;
    }
    return -1;
  }
  void GetCharPoint(long offset, LongPt* pt) override {
    const long line = FindLine(offset);
    // FindLine's number, counted from 0, equals the number of lines above, so GetHeight(1, line)
    // is the top of the character's line.
    pt->v = std::int32_t(GetHeight(1, line));
    pt->h = std::int32_t((offset - LineStarts()[std::size_t(line)]) * kCharWidth);
  }
  void GetCharStyle(long, TextStyle* style) override { *style = Style(); }
  void GetTextStyle(short*, TextStyle* style) override { *style = Style(); }
  // Only CRs before the offset count, so a CR belongs to the line it ends.
  long FindLine(long offset) override {
    long line = 0;
    for (long i = 0; i < std::min(offset, Len()); ++i) line += text[std::size_t(i)] == U'\r';
    return line;
  }
  long GetLength() override { return Len(); }
  long GetNumLines() override { return long(LineStarts().size()); }
  void PerformEditCommand(long command) override {
    // Taken before any change, because 18 both puts the selection on the clipboard and removes it.
    const std::string sel = Encode(std::u32string_view(text).substr(std::size_t(selStart), std::size_t(selEnd - selStart)));
    if (command == 18 || command == 19) {
      gClipboard->EmptyScrap();
      Handle h = nullptr;
      plat::PtrToHand(sel.data(), &h, plat::Size(sel.size()));
      gClipboard->PutData(FourCC("TEXT"), h);
      plat::DisposeHandle(h);
    }
    if (command == 18 || command == 21) InsertTextPtr("", 0, false);
    if (command == 20) {
      Handle h = nullptr;
      // Without text on the clipboard the selection stays as it is.
      if (gClipboard->GetData(FourCC("TEXT"), &h)) InsertTextHandle(h, false);
      plat::DisposeHandle(h);
    }
  }
  void TypeChar(char c, short modifiers) override {
    const bool shift = modifiers & plat::shiftKey;
    switch (static_cast<unsigned char>(c)) {
      case 8:
        // A caret first grows into a one-character selection, which the empty insertion then
        // removes; at the start of the text nothing happens.
        if (selStart == selEnd && selStart > 0) --selStart;
        InsertTextPtr("", 0, false);
        break;
      case 0x7F:
        if (selStart == selEnd && selEnd < Len()) ++selEnd;
        InsertTextPtr("", 0, false);
        break;
      case 28:
        // There is no anchor: Shift with 28 moves only the start and Shift with 29 only the end.
        // Without Shift a range collapses to the side of the arrow, and a caret moves by one.
        if (shift) selStart = std::max(0L, selStart - 1);
        else selStart = selEnd = selStart == selEnd ? std::max(0L, selStart - 1) : selStart;
        break;
      case 29:
        if (shift) selEnd = std::min(Len(), selEnd + 1);
        else selStart = selEnd = selStart == selEnd ? std::min(Len(), selEnd + 1) : selEnd;
        break;
      case 30:
      case 31:
        break;
      default:
        InsertTextPtr(&c, 1, false);
    }
    // Counts keys that changed nothing as well.
    ++typed;
  }
  void SetSelection(long s, long e, bool) override {
    // The end is settled first because the start is limited by it: 5..2 becomes 2..2.
    selEnd = std::clamp<long>(e, 0, Len());
    selStart = std::clamp<long>(s, 0, selEnd);
  }
  void GetSelection(long* s, long* e) override {
    *s = selStart;
    *e = selEnd;
  }
  void HideSelection(bool hide, bool) override { hideCalls.push_back(hide); }

  // ---- what the test looks at
  std::string Text() const { return Encode(text); }
  long Len() const { return long(text.size()); }
  // An empty text still has one line, and a CR at the end opens an empty one: "abc\r" gives 0 and
  // 4.
  std::vector<long> LineStarts() const {
    std::vector<long> starts{0};
    for (long i = 0; i < Len(); ++i)
      if (text[std::size_t(i)] == U'\r') starts.push_back(i + 1);
    return starts;
  }
  long LineHeight(long line) const {
    return line >= 1 && line <= long(heights.size()) ? heights[std::size_t(line - 1)] : 10;
  }
  TextStyle Style() const { return TextStyle{font, face, size, {}}; }
  LongRect Frame() const { return frame; }
  LongPt Position() const { return position; }
  void SetFlags(unsigned long f) { flags = f; }
  void Place(long v) { position.v = std::int32_t(v); }

  std::u32string text;
  // Code point offsets with 0 <= selStart <= selEnd <= Len(), which InsertTextPtr relies on; a
  // test that sets them directly must keep to that.
  long selStart = 0, selEnd = 0;
  std::vector<long> heights;
  short font = 3, size = 12;
  plat::Style face = 0;
  long align = cmdAlignLeft, spacing = cmdSingleSpace;
  std::vector<bool> hideCalls;
  int typed = 0;
  Handle textHandle = nullptr;
};

// Keeps the last task as the application's undo slot does and notes the
// text-change notices that climb the chain.
class UndoSlot : public CBureaucrat {
 public:
  // Filled by position in ProviderChanged, so the order of the fields must match the list there.
  struct Change {
    std::string newText, oldText;
    long newStart, newEnd, selAfterStart, selAfterEnd, oldStart, oldEnd, selBeforeStart, selBeforeEnd;
    bool done;
  };
  UndoSlot() : CBureaucrat(nullptr) {}
  ~UndoSlot() override { delete last; }
  void Notify(CTask* task) override {
    ++notifies;
    Keep(task);
  }
  void NotifyClean(CTask* task) override {
    ++cleanNotifies;
    Keep(task);
  }
  void ProviderChanged(CCollaborator*, long reason, void* info) override {
    if (reason == kTextSelectionChanged) ++selectionNotices;
    if (reason != kTextChanged) return;
    const auto* r = static_cast<const TextChangeRecord*>(info);
    // The texts are copied out while the notice is being handled, so a change stays readable
    // whatever later becomes of the handles. A null handle is noted as empty text here.
    changes.push_back({r->newText ? HandleText(r->newText) : "", r->oldText ? HandleText(r->oldText) : "",
                       r->newStart, r->newEnd, r->selAfterStart, r->selAfterEnd, r->oldStart, r->oldEnd,
                       r->selBeforeStart, r->selBeforeEnd, r->done});
  }
  // Command-Z: undo, then redo.
  void UndoOrRedo() {
    if (!last) return;
    if (undone) last->Redo();
    else last->Undo();
    undone = !undone;
  }
  CTask* last = nullptr;  // owned
  bool undone = false;
  int notifies = 0, cleanNotifies = 0, selectionNotices = 0;
  std::vector<Change> changes;

 private:
  void Keep(CTask* task) {
    // The same task may be announced again as it grows, and must then survive; only a different
    // one replaces and deletes it. Either way the next UndoOrRedo starts with an undo.
    if (last != task) delete last;
    last = task;
    undone = false;
  }
};

}  // namespace texttest

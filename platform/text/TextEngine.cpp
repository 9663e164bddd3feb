#include "platform/text/TextEngine.h"

namespace plat {

struct TextEngine::Impl {
  WindowRef window = nullptr;
  TextFrameOptions options = 0;
  Rect view;
  TextRect dest;
  TextStyle defaultStyle;
  RGBColor background{0xFFFF, 0xFFFF, 0xFFFF};
  SInt16 just = kTextFlushLeft;
  TextScrollProc scrollProc;
  bool focused = false, active = false, hidden = false, drawing = true;
};

TextEngine::TextEngine() : impl(std::make_unique<Impl>()) {}
TextEngine::~TextEngine() = default;

OSErr TextEngine::Create(WindowRef window, const Rect& frame, TextFrameOptions options,
                         std::unique_ptr<TextEngine>* out) {
  if (out) out->reset();
  if (!out || !IsValidWindowPtr(window) || frame.Empty()) return paramErr;
  std::unique_ptr<TextEngine> e(new TextEngine());
  e->impl->window = window;
  e->impl->options = options;
  e->impl->view = frame;
  e->impl->dest = TextRectOf(frame);
  *out = std::move(e);
  return noErr;
}

WindowRef TextEngine::GetWindow() const { return impl->window; }
TextFrameOptions TextEngine::GetOptions() const { return impl->options; }
OSErr TextEngine::SetText(std::string_view) { return noErr; }
OSErr TextEngine::ReplaceText(TextOffset, TextOffset, std::string_view) { return noErr; }
OSErr TextEngine::ReplaceSelection(std::string_view) { return noErr; }
std::string TextEngine::GetText() const { return {}; }
std::string TextEngine::GetText(TextOffset, TextOffset) const { return {}; }
TextOffset TextEngine::GetLength() const { return 0; }
std::size_t TextEngine::GetByteLength() const { return 0; }
std::size_t TextEngine::ByteIndexOfOffset(TextOffset) const { return 0; }
TextOffset TextEngine::OffsetOfByteIndex(std::size_t) const { return 0; }
UInt32 TextEngine::CharacterAt(TextOffset) const { return 0; }
OSErr TextEngine::SetSelection(TextOffset, TextOffset) { return noErr; }
void TextEngine::GetSelection(TextOffset* start, TextOffset* end) const {
  if (start) *start = 0;
  if (end) *end = 0;
}
void TextEngine::SelectAll() {}
void TextEngine::ScrollToSelection() {}
void TextEngine::HideSelection(bool hide) { impl->hidden = hide; }
bool TextEngine::IsSelectionHidden() const { return impl->hidden; }
void TextEngine::SetFocus(bool focused) { impl->focused = focused; }
bool TextEngine::IsFocused() const { return impl->focused; }
void TextEngine::SetActive(bool active) { impl->active = active; }
bool TextEngine::IsActive() const { return impl->active; }
UInt32 TextEngine::Idle() { return GetSleepTicks(); }
UInt32 TextEngine::GetSleepTicks() const { return 30; }
OSErr TextEngine::SetStyle(TextStyleMode, const TextStyle&, TextOffset, TextOffset) { return noErr; }
OSErr TextEngine::SetSelectionStyle(TextStyleMode, const TextStyle&) { return noErr; }
void TextEngine::SetDefaultStyle(const TextStyle& style) { impl->defaultStyle = style; }
void TextEngine::GetDefaultStyle(TextStyle* style) const {
  if (style) *style = impl->defaultStyle;
}
TextStyleMode TextEngine::GetContinuousStyle(TextStyleMode mode, TextStyle* style) const {
  if (style) *style = impl->defaultStyle;
  return mode & kTextDoAll;
}
std::vector<TextStyleRun> TextEngine::GetStyleRuns(TextOffset, TextOffset) const { return {}; }
UInt32 TextEngine::CountStyleRuns(TextOffset, TextOffset) const { return 0; }
OSErr TextEngine::GetStyleRun(UInt32, TextOffset, TextOffset, TextStyleRun*) const { return kTextInvalidRunIndexErr; }
void TextEngine::GetDefaultFontInfo(FontInfo* info) const {
  if (info) *info = {12, 3, 12, 0};
}
void TextEngine::SetJustification(SInt16 just) { impl->just = just; }
SInt16 TextEngine::GetJustification() const { return impl->just; }
void TextEngine::SetBackgroundColor(const RGBColor& color) { impl->background = color; }
RGBColor TextEngine::GetBackgroundColor() const { return impl->background; }
SInt32 TextEngine::CountLines() const { return 1; }
OSErr TextEngine::GetLineHeight(SInt32, SInt32* height) const {
  if (height) *height = 15;
  return noErr;
}
OSErr TextEngine::GetLineStart(SInt32, TextOffset* start) const {
  if (start) *start = 0;
  return noErr;
}
SInt32 TextEngine::LineOfOffset(TextOffset) const { return 0; }
OSErr TextEngine::OffsetToPoint(TextOffset, TextPoint* pt) const {
  if (pt) *pt = {impl->dest.top + 12, impl->dest.left};
  return noErr;
}
TextOffset TextEngine::PointToOffset(TextPoint) const { return -1; }
TextRect TextEngine::GetTextBounds() const {
  return {impl->dest.top, impl->dest.left, impl->dest.top + 15, impl->dest.left};
}
SInt32 TextEngine::GetTextHeight() const { return 15; }
void TextEngine::SetRects(const TextRect* dest, const Rect* view, bool) {
  if (dest) impl->dest = *dest;
  if (view) impl->view = *view;
}
TextRect TextEngine::GetDestRect() const { return impl->dest; }
Rect TextEngine::GetViewRect() const { return impl->view; }
Rect TextEngine::GetTextViewRect() const { return impl->view; }
void TextEngine::Scroll(SInt32, SInt32, SInt32* scrolledV, SInt32* scrolledH) {
  if (scrolledV) *scrolledV = 0;
  if (scrolledH) *scrolledH = 0;
}
void TextEngine::GetScrollPosition(SInt32* v, SInt32* h) const {
  if (v) *v = 0;
  if (h) *h = 0;
}
void TextEngine::GetScrollMax(SInt32* v, SInt32* h) const {
  if (v) *v = 0;
  if (h) *h = 0;
}
void TextEngine::SetScrollCallback(TextScrollProc proc) { impl->scrollProc = std::move(proc); }
bool TextEngine::HandleKey(const Event&) { return false; }
bool TextEngine::Click(const Event&) { return false; }
bool TextEngine::HandleWheel(const Event&) { return false; }
OSErr TextEngine::Cut() { return noErr; }
OSErr TextEngine::Copy() { return noErr; }
OSErr TextEngine::Paste() { return noErr; }
OSErr TextEngine::Clear() { return noErr; }
void TextEngine::Draw() {}
void TextEngine::SetDrawingEnabled(bool enabled) { impl->drawing = enabled; }
bool TextEngine::IsDrawingEnabled() const { return impl->drawing; }

}  // namespace plat

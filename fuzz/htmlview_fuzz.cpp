// Hostile HTML (deep nesting, huge tables, broken tags, long attributes)
// through parsing, layout at a width the input chooses, drawing into an
// off-screen port, link look-up and the text for the clipboard.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "platform/web/HTMLView.h"

namespace {

bool LoadStyleSheet() {
  const std::filesystem::path sheet = std::filesystem::path(plat::SourceResourceFolder()) / "htmlview.json";
  return plat::LoadResourceFile(sheet) == plat::noErr && plat::HTMLView::Available();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = LoadStyleSheet();
  if (!ready) __builtin_trap();
  if (size < 2) return 0;
  const int width = 40 + data[0] * 4;  // 40 to 1060 pixels
  const int scroll = data[1] * 8;
  const std::string_view html(reinterpret_cast<const char*>(data + 2), size - 2);

  plat::HTMLView view;
  view.Layout(width, 300);
  view.SetHTML(html);
  (void)view.Width();
  (void)view.Height();
  (void)view.LinkAt(width / 2, scroll + 10);
  (void)view.PlainText();

  plat::GWorldPtr port = nullptr;
  const plat::Rect bounds{0, 0, 120, 160};
  if (plat::NewGWorld(&port, 32, &bounds) != plat::noErr) return 0;
  plat::SetPort(port);
  view.SelectAll();
  view.Draw(plat::Rect{short(scroll), 0, short(scroll + 120), 160}, plat::Point{0, 0});
  plat::SetPort(nullptr);
  plat::DisposeGWorld(port);
  return 0;
}

#if !defined(__SANITIZE_ADDRESS__)
// Font configuration keeps its caches for the program's life as offsets a
// leak checker cannot follow (the drawing files excuse it the same way
// where the compiler announces the address checker).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

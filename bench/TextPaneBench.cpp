// Typing into the middle of a long text and moving the caret a line, as a
// text pane's engine does them (the edit, the index map, the new layout,
// drawing what changed), against laying the same text out once with pango
// alone, which is the floor any of it can reach.

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

#include "platform/draw/Screen.h"
#include "platform/text/TextEngine.h"
#include "platform/windows/Windows.h"

namespace {

constexpr plat::Rect kWindowBounds{40, 40, 640, 840};
constexpr plat::Rect kFrame{10, 10, 590, 790};

// Lines of about 60 characters, words of 2 to 9 letters.
std::string MakeText(long characters) {
  // The seed is fixed and unsigned arithmetic wraps, so a given length gives the same text in
  // every run and timings can be compared.
  std::string s;
  s.reserve(std::size_t(characters));
  unsigned seed = 12345;
  long line = 0;
  while (long(s.size()) < characters) {
    seed = seed * 1103515245u + 12345u;
    // The remainder is 0 to 7, so a word has 2 to 9 letters.
    const int word = 2 + int((seed >> 16) % 8);
    for (int i = 0; i < word && long(s.size()) < characters; ++i) s.push_back(char('a' + (seed >> (i + 3)) % 26));
    // A line counts each word with its separator and ends at the first word that takes it past 60,
    // so a full line is 61 to 70 characters with its return.
    line += word + 1;
    if (long(s.size()) < characters) s.push_back(line > 60 ? '\r' : ' ');
    if (line > 60) line = 0;
  }
  return s;
}

struct EngineFixture {
  explicit EngineFixture(long characters) {
    plat::InitScreen(1024, 768);
    plat::InitWindows();
    window = plat::NewCWindow(&kWindowBounds, "bench", true, 0, plat::kWindowInFront, false, 0);
    plat::SetPortWindowPort(window);
    // On failure the constructor just returns; each benchmark that uses the fixture must test
    // engine before touching it.
    if (plat::TextEngine::Create(window, kFrame, plat::kTextMonostyled | plat::kTextWrapAtViewEdge, &engine) !=
        plat::noErr)
      return;
    engine->SetText(MakeText(characters));
    engine->SetFocus(true);
    engine->SetActive(true);
    // Both ends are equal, which makes a caret and not a range: offset 500 in a text of 1000.
    engine->SetSelection(plat::TextOffset(characters / 2), plat::TextOffset(characters / 2));
  }
  ~EngineFixture() {
    // The engine was created on the window, so it has to go first; left to member destruction it
    // would outlive the window and the screen.
    engine.reset();
    if (window) plat::DisposeWindow(window);
    plat::DisposeScreen();
  }
  plat::WindowRef window = nullptr;
  std::unique_ptr<plat::TextEngine> engine;
};

plat::Event Key(plat::UInt32 character, plat::UInt32 keyCode = 0) {
  plat::Event e;
  e.eventClass = plat::kEventClassKeyboard;
  e.kind = plat::kEventRawKeyDown;
  e.character = character;
  e.keyCode = keyCode;
  return e;
}

void BM_TypeOneCharacterInTheMiddle(benchmark::State& state) {
  EngineFixture f(state.range(0));
  if (!f.engine) {
    state.SkipWithError("no text engine");
    return;
  }
  const plat::Event typed = Key('x');
  const plat::Event backspace = Key(8, 0x33);
  // Insertions and deletions alternate, so with 1000 characters the length goes 1001, 1000, 1001.
  // The time reported is the mean of the two kinds of edit.
  bool grow = true;
  for (auto _ : state) {
    f.engine->HandleKey(grow ? typed : backspace);  // the text stays the same length on average
    grow = !grow;
  }
}
BENCHMARK(BM_TypeOneCharacterInTheMiddle)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_MoveTheCaretOneLine(benchmark::State& state) {
  EngineFixture f(state.range(0));
  if (!f.engine) {
    state.SkipWithError("no text engine");
    return;
  }
  const plat::Event down = Key(31, plat::kTextKeyDownArrow);
  const plat::Event up = Key(30, plat::kTextKeyUpArrow);
  // Going down and back up keeps the caret near the middle; moving one way only would run into the
  // end of the text.
  bool goDown = true;
  for (auto _ : state) {
    f.engine->HandleKey(goDown ? down : up);
    goDown = !goDown;
  }
}
BENCHMARK(BM_MoveTheCaretOneLine)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_PangoLaysOutTheTextOnce(benchmark::State& state) {
  std::string text = MakeText(state.range(0));
  for (char& c : text)
    if (c == '\r') c = '\n';
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600);
  cairo_t* cr = cairo_create(surface);
  PangoFontDescription* font = pango_font_description_from_string("Sans 12");
  for (auto _ : state) {
    // A layout keeps its computed lines, so each iteration needs a new one. The surface, context
    // and font are set up outside the timed loop.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, (kFrame.right - kFrame.left) * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, text.data(), int(text.size()));
    int width = 0, height = 0;
    // Pango lays text out lazily; asking for the size is what forces the work being measured.
    pango_layout_get_pixel_size(layout, &width, &height);
    benchmark::DoNotOptimize(height);
    g_object_unref(layout);
  }
  pango_font_description_free(font);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_PangoLaysOutTheTextOnce)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

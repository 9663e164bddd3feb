// The text engine against pango alone. A text of 1,000, 100,000 or
// 1,000,000 characters (notes-like paragraphs of 60 to 600 characters, some
// accented and some CJK words, CR between paragraphs) sits in a wrapping
// engine in a visible window of the emulated screen:
//  - TypeInMiddle: one character typed at the middle of the text through the
//    engine's key handling: the edit, the index map, the new layout of what
//    changed and drawing the changed lines (the Backspace that keeps the text
//    the same length is not timed);
//  - CaretOneLine: the caret moved one line down or up (alternately), with
//    the caret's lines drawn again;
//  - EngineSetText: the engine laying out the whole text, for reference;
//  - PangoLayoutAll: pango laying out the same text once, as one layout of
//    the same width and font: the cost a keystroke would have if every edit
//    laid everything out again.
// Ratios of TypeInMiddle and CaretOneLine to PangoLayoutAll at the same size
// are what the engine's per-paragraph layout saves.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <pango/pango.h>

#include "bench/Lcg.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Draw.h"
#include "platform/draw/FontDescriptions.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/text/TextEngine.h"
#include "platform/windows/Windows.h"

namespace {

using namespace plat;

const char* const kWords[] = {"Harbour", "Street", "quote",  "invoice", "naïve",   "café",   "North",
                              "paper",   "supply", "日本",   "Friday",  "samples", "call",   "terms",
                              "agreed",  "price",  "résumé", "spring",  "order",   "boxes",  "東京"};

// About `chars` characters of text, cut to exactly that many.
std::string MakeText(std::size_t chars) {
  Lcg rng(17);
  std::string s;
  std::size_t count = 0, paragraph = 60 + rng.Next(540), inParagraph = 0;
  while (count < chars) {
    if (inParagraph >= paragraph) {
      s += '\r';
      ++count;
      inParagraph = 0;
      paragraph = 60 + rng.Next(540);
      continue;
    }
    const char* w = kWords[rng.Next(std::size(kWords))];
    const std::size_t n = g_utf8_strlen(w, -1);
    if (count + n + 1 > chars) {
      s.append(chars - count, 'x');
      break;
    }
    s += w;
    s += ' ';
    count += n + 1;
    inParagraph += n + 1;
  }
  return s;
}

constexpr Rect kContent{60, 40, 660, 640};
constexpr Rect kFrame{0, 0, 600, 600};

struct Scene {
  explicit Scene(std::size_t chars) {
    UseManualClock(true);
    InitScreen(800, 700);
    InitWindows();
    window = NewCWindow(&kContent, "Bench", true, 4, kWindowInFront, false, 0);
    if (TextEngine::Create(window, kFrame, kTextWrapAtViewEdge | kTextVerticalScrollBar, &engine) != noErr) return;
    engine->SetActive(true);
    engine->SetFocus(true);
    text = MakeText(chars);
    engine->SetText(text);
    engine->SetSelection(TextOffset(chars / 2), TextOffset(chars / 2));
    engine->ScrollToSelection();
  }
  ~Scene() {
    engine.reset();
    InitWindows();
    DisposeScreen();
  }
  bool Press(UInt32 character, UInt32 keyCode) {
    Event e;
    e.eventClass = kEventClassKeyboard;
    e.kind = kEventRawKeyDown;
    e.character = character;
    e.keyCode = keyCode;
    return engine->HandleKey(e);
  }

  WindowRef window = nullptr;
  std::unique_ptr<TextEngine> engine;
  std::string text;
};

void TypeInMiddle(benchmark::State& state) {
  Scene scene(std::size_t(state.range(0)));
  if (!scene.engine) return state.SkipWithError("no engine");
  for (auto _ : state) {
    scene.Press('x', 0x07);
    TextOffset at = 0;
    scene.engine->GetSelection(&at, nullptr);
    benchmark::DoNotOptimize(scene.engine->ByteIndexOfOffset(at));
    state.PauseTiming();
    scene.Press(0x08, 0x33);
    state.ResumeTiming();
  }
  state.counters["chars"] = double(scene.engine->GetLength());
}

void CaretOneLine(benchmark::State& state) {
  Scene scene(std::size_t(state.range(0)));
  if (!scene.engine) return state.SkipWithError("no engine");
  bool down = true;
  for (auto _ : state) {
    scene.Press(down ? 0x1F : 0x1E, down ? 0x7D : 0x7E);
    down = !down;
  }
}

void EngineSetText(benchmark::State& state) {
  Scene scene(std::size_t(state.range(0)));
  if (!scene.engine) return state.SkipWithError("no engine");
  for (auto _ : state) scene.engine->SetText(scene.text);
}

void PangoLayoutAll(benchmark::State& state) {
  const std::string text = MakeText(std::size_t(state.range(0)));
  PangoFontDescription* desc = NewFontDescription(systemFont, 0, normal);
  for (auto _ : state) {
    PangoLayout* layout = pango_layout_new(SharedPangoContext());
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_width(layout, (kFrame.Width() - kTextScrollBarWidth) * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, text.data(), int(text.size()));
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    benchmark::DoNotOptimize(height);
    g_object_unref(layout);
  }
  pango_font_description_free(desc);
}

}  // namespace

BENCHMARK(TypeInMiddle)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CaretOneLine)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineSetText)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(PangoLayoutAll)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

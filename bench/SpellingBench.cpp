// Spell checking a 200 KB English text in which 2 % of the words are
// misspelt (a letter dropped or two letters swapped), the words drawn from
// the installed dictionary with a fixed seed, in sentences and paragraphs:
//  - HelperCheckAll: the spelling state from SetTextCopy until checking is
//    finished, one GetNextError after another, as the pane's idle time
//    drives it;
//  - HunspellList: `hunspell -l` (the Debian package hunspell) on the same
//    text from a file, the same dictionary, the process start included.
// Both report words per second; their ratio shows what our word breaks and
// the state cost beside the checker alone, and a GetNextError that read
// the text again from its beginning each time would fall far behind.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Lcg.h"
#include "platform/memory/Memory.h"
#include "platform/spelling/Spelling.h"
#include "ui/text/CSpellingHelper_Mac.h"

namespace {

constexpr std::size_t kTextBytes = 200 * 1024;
constexpr std::uint32_t kMisspeltPerMille = 20;
const char* const kDictionary = "/usr/share/hunspell/en_US";

struct Corpus {
  std::string text;  // CR between paragraphs, as the panes keep it
  long words = 0;
  long misspelt = 0;
};

// Plain lower-case words of the dictionary, without their affix flags.
std::vector<std::string> DictionaryWords() {
  std::vector<std::string> words;
  std::ifstream in(std::string(kDictionary) + ".dic");
  std::string line;
  std::getline(in, line);  // the count
  while (std::getline(in, line)) {
    const std::string word = line.substr(0, line.find('/'));
    if (word.size() < 2 || word.size() > 12) continue;
    bool plain = true;
    for (char c : word) plain = plain && c >= 'a' && c <= 'z';
    if (plain) words.push_back(word);
  }
  return words;
}

std::string Misspell(const std::string& word, Lcg& lcg) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string w = word;
    const std::size_t at = lcg.Next(std::uint32_t(w.size() - 1));
    if (lcg.Next(2)) std::swap(w[at], w[at + 1]);
    else w.erase(at, 1);
    if (!plat::CheckWordSpelling(w)) return w;
  }
  return "qzxwvk";
}

const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    const std::vector<std::string> words = DictionaryWords();
    if (words.empty()) return c;
    Lcg lcg(32);
    std::size_t inSentence = 0, inParagraph = 0;
    while (c.text.size() < kTextBytes) {
      std::string word = words[lcg.Next(std::uint32_t(words.size()))];
      if (lcg.Next(1000) < kMisspeltPerMille) {
        word = Misspell(word, lcg);
        ++c.misspelt;
      }
      if (inSentence == 0) word[0] = char(word[0] - 'a' + 'A');
      c.text += word;
      ++c.words;
      if (++inSentence < 6 + lcg.Next(10)) {
        c.text += lcg.Next(12) == 0 ? ", " : " ";
        continue;
      }
      inSentence = 0;
      c.text += ".";
      c.text += ++inParagraph % 6 == 0 ? "\r" : " ";
    }
    return c;
  }();
  return corpus;
}

void HelperCheckAll(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  if (!plat::HasSpellChecker() || corpus.words == 0) {
    state.SkipWithError("the en_US dictionary is not installed");
    return;
  }
  Handle text = nullptr;
  plat::PtrToHand(corpus.text.data(), &text, plat::Size(corpus.text.size()));
  long found = 0;
  for (auto _ : state) {
    CSpellingHelper_Mac helper;
    helper.SetTextCopy(text);
    long start = 0, end = 0;
    while (helper.GetNextError(&start, &end)) {
    }
    found = helper.GetErrorRangeCount();
    benchmark::DoNotOptimize(found);
  }
  plat::DisposeHandle(text);
  state.counters["words_per_second"] = benchmark::Counter(double(corpus.words), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["misspelt_found"] = double(found);
  state.counters["misspelt_made"] = double(corpus.misspelt);
}
BENCHMARK(HelperCheckAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void HunspellList(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  if (std::system("command -v hunspell >/dev/null 2>&1") != 0 || corpus.words == 0) {
    state.SkipWithError("hunspell is not installed (scripts/deps.sh installs it)");
    return;
  }
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "vq-spelling-bench.txt";
  {
    std::string lines = corpus.text;
    for (char& c : lines)
      if (c == '\r') c = '\n';
    std::ofstream(file, std::ios::binary) << lines;
  }
  const std::string command = std::string("hunspell -d ") + kDictionary + " -l " + file.string() + " | wc -l";
  long listed = 0;
  for (auto _ : state) {
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
      state.SkipWithError("hunspell could not be started");
      break;
    }
    if (std::fscanf(out, "%ld", &listed) != 1) listed = -1;
    pclose(out);
  }
  std::filesystem::remove(file);
  state.counters["words_per_second"] = benchmark::Counter(double(corpus.words), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["misspelt_found"] = double(listed);
}
BENCHMARK(HunspellList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

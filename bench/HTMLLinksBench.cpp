// Making links of the web and e-mail addresses in a mail's HTML
// (HTMLInsertLinks), for texts of n addresses, up to the 160,000 at signs of
// a long list of addresses pasted into one message. One pass over the text
// keeps the time in step with n; a search back to the text's start for
// every at sign made it grow with n², some seconds at 160,000.

#include <benchmark/benchmark.h>

#include <string>

#include "framework/core/CString.h"
#include "util/text/HTMLText.h"

namespace {

enum Kind : long { kMail, kWeb, kLoneAtSigns };

// n addresses of one kind, as HTMLEncode leaves them.
std::string Addresses(long n, long kind) {
  std::string text;
  for (long i = 0; i < n; ++i) {
    const std::string number = std::to_string(i);
    switch (kind) {
      case kMail: text += "jo" + number + "@example.com, "; break;
      case kWeb: text += "see https://x.example/" + number + "?a=1&amp;b=2 "; break;
      default: text += "meet @ " + number + ", "; break;
    }
  }
  return text;
}

void BM_InsertLinks(benchmark::State& state) {
  const std::string text = Addresses(state.range(0), state.range(1));
  for (auto _ : state) {
    CString linked = HTMLInsertLinks(text.c_str());
    benchmark::DoNotOptimize(linked);
  }
  state.SetBytesProcessed(long(state.iterations()) * long(text.size()));
}

BENCHMARK(BM_InsertLinks)
    ->ArgsProduct({{10000, 40000, 160000}, {kMail, kWeb, kLoneAtSigns}})
    ->ArgNames({"addresses", "kind"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

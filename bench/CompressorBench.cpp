// The block compressor beside zlib on the kinds of text the program stores:
// prose notes, mail bodies and CSV. Inputs are generated from fixed seeds so
// every run measures the same bytes. Counters: MB/s of input and ratio
// (compressed size over input size; lower is better).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/Lcg.h"
#include "store/compress/StringCompressor.h"

namespace {

using Bytes = std::vector<unsigned char>;

template <std::size_t N>
const char* Pick(Lcg& rng, const char* const (&list)[N]) {
  return list[rng.Next(N)];
}

Bytes Finish(std::string s, std::size_t n) {
  s.resize(n);
  return Bytes(s.begin(), s.end());
}

const char* const kWords[] = {
    "the",      "customer", "asked",   "for",      "a",        "revised",  "quote",    "on",
    "our",      "spring",   "catalogue", "and",    "wants",    "delivery", "before",   "the",
    "end",      "of",       "month",   "please",   "call",     "back",     "about",    "terms",
    "discount", "invoice",  "was",     "paid",     "in",       "full",     "shipping", "to",
    "warehouse", "order",   "includes", "three",   "boxes",    "of",       "paper",    "with",
    "samples",  "promised", "by",      "Friday",   "price",    "list",     "updated",  "agreed"};

Bytes Prose(std::size_t n) {
  Lcg rng(11);
  std::string s;
  while (s.size() < n) {
    const int sentence = 6 + int(rng.Next(12));
    for (int i = 0; i < sentence; ++i) {
      std::string w = Pick(rng, kWords);
      if (i == 0) w[0] = char(w[0] - 'a' + 'A');
      s += w;
      s += i + 1 < sentence ? " " : ". ";
    }
    if (rng.Next(5) == 0) s += "\n\n";
  }
  return Finish(std::move(s), n);
}

Bytes MailBodies(std::size_t n) {
  static const char* const names[] = {"Anna Berg", "Tom Hale", "Rita Moss", "Jon Pike", "Lea Fox"};
  static const char* const subjects[] = {"Quote 1042", "Re: delivery", "Invoice overdue", "Price list",
                                         "Meeting on Tuesday"};
  Lcg rng(23);
  std::string s;
  int id = 5000;
  while (s.size() < n) {
    const std::string from = Pick(rng, names);
    s += "From: " + from + " <" + from.substr(0, from.find(' ')) + "@example.com>\r\n";
    s += "Subject: " + std::string(Pick(rng, subjects)) + "\r\n";
    s += "Message-ID: <" + std::to_string(id++) + "." + std::to_string(rng.Next(1000000)) + "@mail.example.com>\r\n";
    s += "Content-Type: text/plain; charset=utf-8\r\n\r\n";
    s += "Hello,\r\n\r\n";
    const int lines = 3 + int(rng.Next(8));
    for (int l = 0; l < lines; ++l) {
      for (int w = 0; w < 10; ++w) s += std::string(Pick(rng, kWords)) + " ";
      s += "\r\n";
    }
    if (rng.Next(2)) {
      s += "\r\n> On Monday you wrote:\r\n";
      for (int w = 0; w < 12; ++w) s += std::string("> ") + Pick(rng, kWords) + "\r\n";
    }
    s += "\r\nBest regards,\r\n" + from + "\r\nSales office\r\n\r\n";
  }
  return Finish(std::move(s), n);
}

Bytes Csv(std::size_t n) {
  static const char* const products[] = {"Paper A4 80g", "Toner black", "Stapler", "Envelopes C5",
                                         "Folder blue", "Pens (10)", "Label roll"};
  static const char* const cities[] = {"Leeds", "York", "Bristol", "Derby", "Bath"};
  Lcg rng(37);
  std::string s = "id,date,customer,city,product,quantity,unit price,total\n";
  int id = 1;
  while (s.size() < n) {
    const int qty = 1 + int(rng.Next(40));
    const int cents = 99 + int(rng.Next(5000));
    s += std::to_string(id++) + ",2024-0" + std::to_string(1 + rng.Next(9)) + "-" +
         std::to_string(10 + rng.Next(18)) + ",Customer " + std::to_string(rng.Next(300)) + "," +
         Pick(rng, cities) + ",\"" + Pick(rng, products) + "\"," + std::to_string(qty) + "," +
         std::to_string(cents / 100) + "." + std::to_string(10 + cents % 90) + "," +
         std::to_string(qty * cents / 100) + ".00\n";
  }
  return Finish(std::move(s), n);
}

// One stream chunk's worth, the most a block ever holds.
const std::size_t kInputSize = kMaxBlockInput;

const Bytes& Input(int kind) {
  static const Bytes inputs[] = {Prose(kInputSize), MailBodies(kInputSize), Csv(kInputSize)};
  return inputs[kind];
}

const char* const kKindNames[] = {"prose", "mail", "csv"};

void Report(benchmark::State& state, const Bytes& in, std::size_t packed) {
  state.SetLabel(kKindNames[state.range(0)]);
  state.counters["MB/s"] = benchmark::Counter(double(in.size()) * double(state.iterations()) / 1e6,
                                              benchmark::Counter::kIsRate);
  state.counters["ratio"] = double(packed) / double(in.size());
}

void BM_BlockCompress(benchmark::State& state) {
  const Bytes& in = Input(int(state.range(0)));
  Bytes out(in.size() + kCompressSlack);
  unsigned long n = 0;
  for (auto _ : state) {
    n = compress_block(in.data(), out.data(), in.size());
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in, n);
}

void BM_BlockExpand(benchmark::State& state) {
  const Bytes& in = Input(int(state.range(0)));
  Bytes packed(in.size() + kCompressSlack);
  const unsigned long n = compress_block(in.data(), packed.data(), in.size());
  Bytes out(in.size());
  for (auto _ : state) {
    auto produced = expand_block(packed.data(), out.data(), n, out.size());
    if (!produced || *produced != in.size()) state.SkipWithError("expansion failed");
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in, n);
}

void ZlibCompress(benchmark::State& state, int level) {
  const Bytes& in = Input(int(state.range(0)));
  Bytes out(compressBound(uLong(in.size())));
  uLongf n = 0;
  for (auto _ : state) {
    n = uLongf(out.size());
    if (compress2(out.data(), &n, in.data(), uLong(in.size()), level) != Z_OK) state.SkipWithError("zlib failed");
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in, n);
}

void ZlibExpand(benchmark::State& state, int level) {
  const Bytes& in = Input(int(state.range(0)));
  Bytes packed(compressBound(uLong(in.size())));
  uLongf n = uLongf(packed.size());
  compress2(packed.data(), &n, in.data(), uLong(in.size()), level);
  Bytes out(in.size());
  for (auto _ : state) {
    uLongf produced = uLongf(out.size());
    if (uncompress(out.data(), &produced, packed.data(), n) != Z_OK) state.SkipWithError("zlib failed");
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in, n);
}

void BM_Zlib1Compress(benchmark::State& state) { ZlibCompress(state, 1); }
void BM_Zlib6Compress(benchmark::State& state) { ZlibCompress(state, 6); }
void BM_Zlib1Expand(benchmark::State& state) { ZlibExpand(state, 1); }
void BM_Zlib6Expand(benchmark::State& state) { ZlibExpand(state, 6); }

}  // namespace

BENCHMARK(BM_BlockCompress)->DenseRange(0, 2);
BENCHMARK(BM_Zlib1Compress)->DenseRange(0, 2);
BENCHMARK(BM_Zlib6Compress)->DenseRange(0, 2);
BENCHMARK(BM_BlockExpand)->DenseRange(0, 2);
BENCHMARK(BM_Zlib1Expand)->DenseRange(0, 2);
BENCHMARK(BM_Zlib6Expand)->DenseRange(0, 2);

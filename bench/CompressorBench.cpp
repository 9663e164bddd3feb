// The block compressor beside LZ4 (the fast-codec peer) and zlib on the
// kinds of text the program stores: prose notes, mail bodies and CSV. Each
// kind is a corpus of many different texts of many sizes, up to one stream
// chunk, generated from fixed seeds, so every run measures the same bytes
// and no codec is timed on one buffer the branch predictor has learnt; a
// fourth corpus holds only short notes.
// zlib goes through one stream that is reset between texts, as a caller
// that compresses many texts would use it, so its set-up is not timed.
// Counters: bytes_per_second of input and ratio (compressed size over input
// size; lower is better).

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <time.h>

#include <algorithm>
#include <cmath>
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

Bytes Prose(std::size_t n, std::uint32_t seed) {
  Lcg rng(seed);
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

Bytes MailBodies(std::size_t n, std::uint32_t seed) {
  static const char* const names[] = {"Anna Berg", "Tom Hale", "Rita Moss", "Jon Pike", "Lea Fox"};
  static const char* const subjects[] = {"Quote 1042", "Re: delivery", "Invoice overdue", "Price list",
                                         "Meeting on Tuesday"};
  Lcg rng(seed);
  std::string s;
  int id = 5000 + int(seed);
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

Bytes Csv(std::size_t n, std::uint32_t seed) {
  static const char* const products[] = {"Paper A4 80g", "Toner black", "Stapler", "Envelopes C5",
                                         "Folder blue", "Pens (10)", "Label roll"};
  static const char* const cities[] = {"Leeds", "York", "Bristol", "Derby", "Bath"};
  Lcg rng(seed);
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

// Texts per kind, with sizes spread evenly on a log scale from a short note
// to one whole stream chunk, the most a block holds.
constexpr int kTexts = 48;
constexpr std::size_t kSmallest = 256;

using Corpus = std::vector<Bytes>;

Corpus MakeCorpus(int kind) {
  Corpus texts;
  Lcg sizes(101 + std::uint32_t(kind));
  for (int i = 0; i < kTexts; ++i) {
    const double at = double(sizes.Next(1000)) / 999.0;
    const auto n = std::size_t(double(kSmallest) * std::pow(double(kMaxBlockInput) / double(kSmallest), at));
    const std::uint32_t seed = 1000u * std::uint32_t(kind + 1) + std::uint32_t(i);
    switch (kind) {
      case 0: texts.push_back(Prose(n, seed)); break;
      case 1: texts.push_back(MailBodies(n, seed)); break;
      default: texts.push_back(Csv(n, seed)); break;
    }
  }
  return texts;
}

// Short notes, as most texts the program keeps are: prose of 200 to 1,000
// bytes. Over the corpora above, weighed by their bytes, long texts rule.
Corpus MakeNotes() {
  Corpus texts;
  Lcg sizes(107);
  for (int i = 0; i < 4 * kTexts; ++i) texts.push_back(Prose(200 + sizes.Next(801), 5000u + std::uint32_t(i)));
  return texts;
}

const Corpus& Texts(int kind) {
  static const Corpus corpora[] = {MakeCorpus(0), MakeCorpus(1), MakeCorpus(2), MakeNotes()};
  return corpora[kind];
}

std::size_t TotalSize(const Corpus& texts) {
  std::size_t n = 0;
  for (const Bytes& t : texts) n += t.size();
  return n;
}

const char* const kKindNames[] = {"prose", "mail", "csv", "notes"};

void Report(benchmark::State& state, const Corpus& texts, std::size_t packed) {
  state.SetLabel(kKindNames[state.range(0)]);
  state.SetBytesProcessed(std::int64_t(TotalSize(texts)) * state.iterations());
  state.counters["ratio"] = double(packed) / double(TotalSize(texts));
}

// A codec: compresses a text into `out` (large enough) and answers the size,
// or 0 on failure; expands a packed text of known size back.
struct Codec {
  virtual ~Codec() = default;
  virtual std::size_t Bound(std::size_t n) const = 0;
  virtual std::size_t Compress(const Bytes& in, unsigned char* out) = 0;
  virtual bool Expand(const unsigned char* packed, std::size_t size, unsigned char* out, std::size_t n) = 0;
};

struct BlockCodec : Codec {
  std::size_t Bound(std::size_t n) const override { return n + kCompressSlack; }
  std::size_t Compress(const Bytes& in, unsigned char* out) override {
    return compress_block(in.data(), out, in.size());
  }
  bool Expand(const unsigned char* packed, std::size_t size, unsigned char* out, std::size_t n) override {
    auto produced = expand_block(packed, out, size, n);
    return produced && *produced == n;
  }
};

struct Lz4Codec : Codec {
  std::size_t Bound(std::size_t n) const override { return std::size_t(LZ4_compressBound(int(n))); }
  std::size_t Compress(const Bytes& in, unsigned char* out) override {
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(in.data()), reinterpret_cast<char*>(out),
                                       int(in.size()), int(Bound(in.size())));
    return n > 0 ? std::size_t(n) : 0;
  }
  bool Expand(const unsigned char* packed, std::size_t size, unsigned char* out, std::size_t n) override {
    return LZ4_decompress_safe(reinterpret_cast<const char*>(packed), reinterpret_cast<char*>(out), int(size),
                               int(n)) == int(n);
  }
};

// One deflate and one inflate stream for the whole run, reset per text.
struct ZlibCodec : Codec {
  explicit ZlibCodec(int level) {
    deflateInit(&deflater, level);
    inflateInit(&inflater);
  }
  ~ZlibCodec() override {
    deflateEnd(&deflater);
    inflateEnd(&inflater);
  }
  ZlibCodec(const ZlibCodec&) = delete;
  ZlibCodec& operator=(const ZlibCodec&) = delete;
  std::size_t Bound(std::size_t n) const override { return compressBound(uLong(n)); }
  std::size_t Compress(const Bytes& in, unsigned char* out) override {
    deflateReset(&deflater);
    deflater.next_in = const_cast<unsigned char*>(in.data());
    deflater.avail_in = uInt(in.size());
    deflater.next_out = out;
    deflater.avail_out = uInt(Bound(in.size()));
    if (deflate(&deflater, Z_FINISH) != Z_STREAM_END) return 0;
    return deflater.total_out;
  }
  bool Expand(const unsigned char* packed, std::size_t size, unsigned char* out, std::size_t n) override {
    inflateReset(&inflater);
    inflater.next_in = const_cast<unsigned char*>(packed);
    inflater.avail_in = uInt(size);
    inflater.next_out = out;
    inflater.avail_out = uInt(n);
    return inflate(&inflater, Z_FINISH) == Z_STREAM_END && inflater.total_out == n;
  }
  z_stream deflater{};
  z_stream inflater{};
};

void CompressAll(benchmark::State& state, Codec& codec) {
  const Corpus& texts = Texts(int(state.range(0)));
  Bytes out(codec.Bound(kMaxBlockInput));
  std::size_t packed = 0;
  for (auto _ : state) {
    packed = 0;
    for (const Bytes& t : texts) {
      const std::size_t n = codec.Compress(t, out.data());
      if (n == 0) state.SkipWithError("compression failed");
      packed += n;
      benchmark::DoNotOptimize(out.data());
    }
  }
  Report(state, texts, packed);
}

void ExpandAll(benchmark::State& state, Codec& codec) {
  const Corpus& texts = Texts(int(state.range(0)));
  std::vector<Bytes> packed;
  std::size_t packedSize = 0;
  for (const Bytes& t : texts) {
    Bytes p(codec.Bound(t.size()));
    p.resize(codec.Compress(t, p.data()));
    packedSize += p.size();
    packed.push_back(std::move(p));
  }
  Bytes out(kMaxBlockInput);
  for (auto _ : state) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (!codec.Expand(packed[i].data(), packed[i].size(), out.data(), texts[i].size()))
        state.SkipWithError("expansion failed");
      benchmark::DoNotOptimize(out.data());
    }
  }
  Report(state, texts, packedSize);
}

// The thread's processor time: a pass that is put aside for another
// program does not count it.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The block codec and LZ4 in turns, one pass over the corpus each per
// step, the first to go alternating, each timed by the processor time it
// took: on a shared machine the rates swing with the load, but both see
// the same moments, so their ratio holds.
// Counters: each codec's input bytes per second and block_vs_lz4, the
// block codec's rate over LZ4's. The reported time is the block codec's.
void BM_BlockBesideLz4Compress(benchmark::State& state) {
  const Corpus& texts = Texts(int(state.range(0)));
  BlockCodec block;
  Lz4Codec lz4;
  Codec* const codecs[] = {&block, &lz4};
  Bytes out(std::max(block.Bound(kMaxBlockInput), lz4.Bound(kMaxBlockInput)));
  double seconds[2] = {};
  std::size_t packed[2] = {};
  long step = 0;
  for (auto _ : state) {
    double blockSeconds = 0;
    for (int k = 0; k < 2; ++k) {
      const int c = int((step + k) % 2);
      const double start = ThreadSeconds();
      std::size_t size = 0;
      for (const Bytes& t : texts) {
        const std::size_t n = codecs[c]->Compress(t, out.data());
        if (n == 0) state.SkipWithError("compression failed");
        size += n;
        benchmark::DoNotOptimize(out.data());
      }
      const double took = ThreadSeconds() - start;
      seconds[c] += took;
      packed[c] = size;
      if (c == 0) blockSeconds = took;
    }
    ++step;
    state.SetIterationTime(blockSeconds);
  }
  const double bytes = double(TotalSize(texts)) * double(step);
  state.SetLabel(kKindNames[state.range(0)]);
  state.SetBytesProcessed(std::int64_t(bytes));
  state.counters["block_B/s"] = bytes / seconds[0];
  state.counters["lz4_B/s"] = bytes / seconds[1];
  state.counters["block_vs_lz4"] = seconds[1] / seconds[0];
  state.counters["block_ratio"] = double(packed[0]) / double(TotalSize(texts));
  state.counters["lz4_ratio"] = double(packed[1]) / double(TotalSize(texts));
}

void BM_BlockCompress(benchmark::State& state) {
  BlockCodec codec;
  CompressAll(state, codec);
}
void BM_Lz4Compress(benchmark::State& state) {
  Lz4Codec codec;
  CompressAll(state, codec);
}
void BM_Zlib1Compress(benchmark::State& state) {
  ZlibCodec codec(1);
  CompressAll(state, codec);
}
void BM_Zlib6Compress(benchmark::State& state) {
  ZlibCodec codec(6);
  CompressAll(state, codec);
}
void BM_BlockExpand(benchmark::State& state) {
  BlockCodec codec;
  ExpandAll(state, codec);
}
void BM_Lz4Expand(benchmark::State& state) {
  Lz4Codec codec;
  ExpandAll(state, codec);
}
void BM_Zlib1Expand(benchmark::State& state) {
  ZlibCodec codec(1);
  ExpandAll(state, codec);
}
void BM_Zlib6Expand(benchmark::State& state) {
  ZlibCodec codec(6);
  ExpandAll(state, codec);
}

}  // namespace

BENCHMARK(BM_BlockBesideLz4Compress)->DenseRange(0, 3)->UseManualTime();
BENCHMARK(BM_BlockCompress)->DenseRange(0, 3);
BENCHMARK(BM_Lz4Compress)->DenseRange(0, 3);
BENCHMARK(BM_Zlib1Compress)->DenseRange(0, 2);
BENCHMARK(BM_Zlib6Compress)->DenseRange(0, 2);
BENCHMARK(BM_BlockExpand)->DenseRange(0, 3);
BENCHMARK(BM_Lz4Expand)->DenseRange(0, 2);
BENCHMARK(BM_Zlib1Expand)->DenseRange(0, 2);
BENCHMARK(BM_Zlib6Expand)->DenseRange(0, 2);

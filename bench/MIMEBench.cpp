// Reading received mail beside GMime: a message with a 20 MB base64
// attachment and a 5 MB quoted-printable text, parsed and both bodies
// decoded; and a message of 2,000 small parts, parsed. Both readers take
// the same bytes in turns, the first to go alternating, each timed by the
// processor time it took, so their ratio holds on a loaded machine.
// Counters: each reader's source bytes per second and ours_over_gmime, our
// time over GMime's (below 1: ours is faster). The reported time is ours.

#include <gmime/gmime.h>
#include <time.h>

#include <string>

#include <benchmark/benchmark.h>

#include "Lcg.h"
#include "mail/protocols/CMIMEMessage.h"
#include "util/threads/ThreadMemory.h"

namespace {

// Reads the calling thread's processor time. Only the difference between two readings on one
// thread means anything.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Takes three bytes at a time as one 24-bit number and cuts it into four 6-bit indexes. A short
// last group is filled up with zero bits and marked with =: the lone byte 0x41 gives the indexes
// 16 and 16, so QQ==.
std::string Base64Lines(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve(bytes.size() * 4 / 3 + bytes.size() / 38 + 8);
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                            (i + 1 < bytes.size() ? std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 : 0) |
                            (i + 2 < bytes.size() ? std::uint32_t(std::uint8_t(bytes[i + 2])) : 0);
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    if ((column += 4) == 76) {
      out += "\r\n";
      column = 0;
    }
  }
  return out + "\r\n";
}

// Sentences of Latin-1 text in lines of up to 100 characters, encoded with
// soft line breaks at 76.
std::string QuotedPrintableText(std::size_t size, Lcg& lcg) {
  // The draw below is Next(12), so its bound must change with the number of words.
  static const char* const kWords[] = {"chair", "table", "price", "caf\xE9", "offer", "delivery", "na\xEFve",
                                       "quote", "=", "invoice", "r\xE9sum\xE9", "customer"};
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t plain = 0, column = 0, line = 0;
  while (plain < size) {
    const std::string word = kWords[lcg.Next(12)];
    for (const char c : word + " ") {
      const unsigned char u = static_cast<unsigned char>(c);
      // Bytes above 126 and the = sign itself are escaped: 0xE9 becomes =E9, three characters of
      // output for one of text.
      const std::string piece = (u > 126 || c == '=') ? std::string{'=', kHex[u >> 4], kHex[u & 15]} : std::string(1, c);
      // Stops at 75 to keep the 76th place for the = of the soft break. At column 73 an escape
      // would reach 76, so the break goes first, and no escape is split between lines.
      if (column + piece.size() > 75) {
        out += "=\r\n";
        column = 0;
      }
      out += piece;
      column += piece.size();
      // column counts encoded characters, while plain and line count those of the text, so an
      // escape adds 3 to the first and 1 to each of the others.
      ++plain;
      ++line;
    }
    if (line > 100) {
      out += "\r\n";
      column = line = 0;
    }
  }
  return out + "\r\n";
}

const std::string& LargeMessage() {
  static const std::string source = [] {
    Lcg lcg(116);
    std::string binary(20u * 1024 * 1024, '\0');
    for (char& c : binary) c = char(lcg.Next(256));
    // The boundary cannot turn up inside a body: base64 has no hyphen, and neither have the words
    // of the text.
    return "From: ann@example.test\r\nSubject: price lists\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"=-outer-boundary-116\"\r\n\r\n"
           "--=-outer-boundary-116\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
           QuotedPrintableText(5u * 1024 * 1024, lcg) +
           "--=-outer-boundary-116\r\nContent-Type: application/octet-stream; name=\"prices.bin\"\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           Base64Lines(binary) + "--=-outer-boundary-116--\r\n";
  }();
  return source;
}

const std::string& ManyPartsMessage() {
  static const std::string source = [] {
    std::string s = "From: ann@example.test\r\nSubject: many\r\nMIME-Version: 1.0\r\n"
                    "Content-Type: multipart/mixed; boundary=\"part-boundary\"\r\n\r\n";
    for (int i = 0; i < 2000; ++i)
      s += "--part-boundary\r\nContent-Type: text/plain; charset=US-ASCII\r\n\r\nThe line of part " +
           std::to_string(i) + ", a short one.\r\n";
    return s + "--part-boundary--\r\n";
  }();
  return source;
}

// Returns the number of parts plus, when decoding, the decoded bytes, so 0 means that no part was
// found. No length goes with the pointer, so source must hold no zero byte; the encoded messages
// hold none.
std::size_t OursRead(const std::string& source, bool decode) {
  CMIMEMessage message(source.c_str());
  std::size_t decoded = std::size_t(message.GetPartCount());
  if (!decode) return decoded;
  for (long i = 1; i <= message.GetPartCount(); ++i) {
    Handle data = message.GetPart(i)->GetContentDecoded();
    decoded += std::size_t(GetHandleSizeSafe(data));
    DisposeHandleSafe(data);
  }
  return decoded;
}

struct GMimeCount {
  bool decode;
  std::size_t total;
};

// GMime hands over the multipart container too, which is passed over, so the total is made up as
// in OursRead: one for each leaf part, plus its decoded bytes.
void CountGMimePart(GMimeObject*, GMimeObject* part, gpointer data) {
  auto* count = static_cast<GMimeCount*>(data);
  if (!GMIME_IS_PART(part)) return;
  ++count->total;
  if (!count->decode) return;
  GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part));
  if (!content) return;
  GMimeStream* out = g_mime_stream_mem_new();
  // Writing the wrapper out undoes the transfer encoding, so this is where GMime decodes.
  count->total += std::size_t(g_mime_data_wrapper_write_to_stream(content, out));
  g_object_unref(out);
}

std::size_t GMimeRead(const std::string& source, bool decode) {
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(source.data(), source.size());
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
  GMimeCount count{decode, 0};
  if (message) {
    g_mime_message_foreach(message, CountGMimePart, &count);
    g_object_unref(message);
  }
  g_object_unref(parser);
  g_object_unref(stream);
  return count.total;
}

void BesideGMime(benchmark::State& state, const std::string& source, bool decode) {
  static const bool ready = [] {
    g_mime_init();
    return true;
  }();
  benchmark::DoNotOptimize(ready);
  double seconds[2] = {};
  std::size_t answers[2] = {};
  long step = 0;
  for (auto _ : state) {
    double ours = 0;
    for (int k = 0; k < 2; ++k) {
      // Step 0 runs ours and then GMime, step 1 GMime and then ours, so neither always gains from
      // what the other left in the caches.
      const int reader = int((step + k) % 2);
      const double start = ThreadSeconds();
      answers[reader] = reader == 0 ? OursRead(source, decode) : GMimeRead(source, decode);
      const double took = ThreadSeconds() - start;
      seconds[reader] += took;
      if (reader == 0) ours = took;
    }
    ++step;
    // Only our share of the pass goes to the library, which is why both benchmarks are registered
    // with UseManualTime.
    state.SetIterationTime(ours);
  }
  if (answers[0] == 0 || answers[1] == 0) state.SkipWithError("a reader found no parts");
  // Each reader takes the source once per step, so one byte count serves both rates. The ratio is
  // of summed times: 3 seconds against 4 gives 0.75.
  const double bytes = double(source.size()) * double(step);
  state.SetBytesProcessed(std::int64_t(bytes));
  state.counters["ours_B/s"] = bytes / seconds[0];
  state.counters["gmime_B/s"] = bytes / seconds[1];
  state.counters["ours_over_gmime"] = seconds[0] / seconds[1];
}

void BM_LargeAttachmentAndTextDecoded(benchmark::State& state) { BesideGMime(state, LargeMessage(), true); }
void BM_TwoThousandSmallPartsParsed(benchmark::State& state) { BesideGMime(state, ManyPartsMessage(), false); }

}  // namespace

// The two seconds are counted in manual time, ours alone; GMime's reads come on top.
BENCHMARK(BM_LargeAttachmentAndTextDecoded)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_TwoThousandSmallPartsParsed)->Unit(benchmark::kMillisecond)->UseManualTime();

// Writing and reading a contact-like record through the data stream: a class
// tag, ten string fields of 20–200 bytes and a few numbers, as a customer
// record stores them, once alone (the stream's own cost) and once with a
// compressed note of 0–5 KB (what the compressor adds). Records are
// generated from a fixed seed, so every run measures the same bytes; each
// record is written into a stream of its own, as a record file does, and
// read from bytes already in memory. Counters: objects per second and
// bytes_per_second of stream bytes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/Lcg.h"
#include "framework/core/CString.h"
#include "platform/memory/Memory.h"
#include "store/stream/CDBStream.h"

namespace {

const char* const kWords[] = {"Harbour", "Street", "Quote",    "Invoice", "Sales",   "Office", "North",
                              "Paper",   "Supply", "delivery", "Friday",  "samples", "call",   "terms",
                              "agreed",  "price",  "list",     "spring",  "order",   "boxes"};

std::string Words(Lcg& rng, std::size_t length) {
  std::string s;
  while (s.size() < length) {
    s += kWords[rng.Next(std::size(kWords))];
    s += ' ';
  }
  s.resize(length);
  return s;
}

constexpr int kStringFields = 10;

struct Contact {
  std::string fields[kStringFields];
  long id = 0;
  long long modified = 0;
  double balance = 0;
  std::string note;
};

std::vector<Contact> MakeContacts(std::size_t n) {
  Lcg rng(2024);
  std::vector<Contact> out(n);
  for (Contact& c : out) {
    for (std::string& f : c.fields) f = Words(rng, 20 + rng.Next(181));
    c.id = long(rng.Next(1u << 30));
    c.modified = 3'700'000'000LL + rng.Next(100'000'000);
    c.balance = rng.Next(1'000'000) / 100.0;
    c.note = Words(rng, rng.Next(5 * 1024 + 1));
  }
  return out;
}

void Store(CDBStream& s, const Contact& c, bool withNote) {
  s.StoreBlockStart(0x43);
  s.StoreLong(c.id);
  s.StoreTime(c.modified);
  for (const std::string& f : c.fields) s.StoreCString(f.c_str());
  s.StoreDouble(c.balance);
  if (withNote) s.StoreCString(c.note.c_str(), true);
}

void Load(CDBStream& s, bool withNote) {
  unsigned short tag;
  long id;
  long long modified;
  double balance;
  CString text;
  s.LoadBlockStart(&tag);
  s.LoadLong(&id);
  s.LoadTime(&modified);
  for (int i = 0; i < kStringFields; ++i) {
    s.LoadCString(text);
    benchmark::DoNotOptimize(static_cast<const char*>(text));
  }
  s.LoadDouble(&balance);
  if (withNote) s.LoadCString(text, true);
  benchmark::DoNotOptimize(text);
  benchmark::DoNotOptimize(id);
  benchmark::DoNotOptimize(modified);
  benchmark::DoNotOptimize(balance);
}

const std::vector<Contact>& Contacts() {
  static const std::vector<Contact> contacts = MakeContacts(256);
  return contacts;
}

void SetCounters(benchmark::State& state, double bytes) {
  state.counters["objects"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(std::int64_t(bytes));
}

void Encode(benchmark::State& state, bool withNote) {
  const auto& contacts = Contacts();
  double bytes = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    CDBStream s(kStreamVersion);
    Store(s, contacts[i++ % contacts.size()], withNote);
    bytes += double(s.GetStoredLength());
    benchmark::DoNotOptimize(s.GetDBHandle());
  }
  SetCounters(state, bytes);
}

// The records' stored bytes, each in a handle of its own that the reading
// stream does not own, so only the reading is timed.
class Images {
 public:
  explicit Images(bool withNote) {
    for (const Contact& c : Contacts()) {
      CDBStream s(kStreamVersion);
      Store(s, c, withNote);
      Handle h = plat::NewHandle(s.GetStoredLength());
      std::memcpy(*h, *s.GetDBHandle(), std::size_t(s.GetStoredLength()));
      handles.push_back(h);
    }
  }
  ~Images() {
    for (Handle h : handles) plat::DisposeHandle(h);
  }
  Images(const Images&) = delete;
  Images& operator=(const Images&) = delete;
  std::vector<Handle> handles;
};

void Decode(benchmark::State& state, bool withNote) {
  const Images images(withNote);
  double bytes = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    CDBStream s(images.handles[i++ % images.handles.size()], false);
    Load(s, withNote);
    bytes += double(s.GetStoredLength());
  }
  SetCounters(state, bytes);
}

void BM_EncodePlainContact(benchmark::State& state) { Encode(state, false); }
void BM_DecodePlainContact(benchmark::State& state) { Decode(state, false); }
void BM_EncodeContactWithNote(benchmark::State& state) { Encode(state, true); }
void BM_DecodeContactWithNote(benchmark::State& state) { Decode(state, true); }

}  // namespace

BENCHMARK(BM_EncodePlainContact);
BENCHMARK(BM_DecodePlainContact);
BENCHMARK(BM_EncodeContactWithNote);
BENCHMARK(BM_DecodeContactWithNote);

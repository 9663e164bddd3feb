// Writing and reading a contact-like record through the data stream: a class
// tag, ten string fields of 20–200 bytes, a few numbers and a compressed
// note of 0–5 KB, as a customer record stores them. Records are generated
// from a fixed seed, so every run measures the same bytes. Counters:
// objects and MB of stream bytes, each per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/Lcg.h"
#include "framework/core/CString.h"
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

void Store(CDBStream& s, const Contact& c) {
  s.StoreBlockStart(0x43);
  s.StoreLong(c.id);
  s.StoreTime(c.modified);
  for (const std::string& f : c.fields) s.StoreCString(f.c_str());
  s.StoreDouble(c.balance);
  s.StoreCString(c.note.c_str(), true);
}

void Load(CDBStream& s) {
  unsigned short tag;
  long id;
  long long modified;
  double balance;
  CString text;
  s.LoadBlockStart(&tag);
  s.LoadLong(&id);
  s.LoadTime(&modified);
  for (int i = 0; i < kStringFields; ++i) s.LoadCString(text);
  s.LoadDouble(&balance);
  s.LoadCString(text, true);
  benchmark::DoNotOptimize(text);
}

const std::vector<Contact>& Contacts() {
  static const std::vector<Contact> contacts = MakeContacts(256);
  return contacts;
}

void SetCounters(benchmark::State& state, double objects, double bytes) {
  state.counters["objects"] = benchmark::Counter(objects, benchmark::Counter::kIsRate);
  state.counters["MB"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
}

void BM_EncodeContact(benchmark::State& state) {
  const auto& contacts = Contacts();
  double objects = 0, bytes = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    CDBStream s(kStreamVersion);
    Store(s, contacts[i++ % contacts.size()]);
    bytes += double(s.GetStoredLength());
    objects += 1;
    benchmark::DoNotOptimize(s.GetDBHandle());
  }
  SetCounters(state, objects, bytes);
}
BENCHMARK(BM_EncodeContact);

void BM_DecodeContact(benchmark::State& state) {
  const auto& contacts = Contacts();
  std::vector<std::string> images;
  for (const Contact& c : contacts) {
    CDBStream s(kStreamVersion);
    Store(s, c);
    images.emplace_back(*s.GetDBHandle(), std::size_t(s.GetStoredLength()));
  }
  double objects = 0, bytes = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& image = images[i++ % images.size()];
    CDBStream s(image.data(), long(image.size()));
    Load(s);
    bytes += double(image.size());
    objects += 1;
  }
  SetCounters(state, objects, bytes);
}
BENCHMARK(BM_DecodeContact);

}  // namespace

// The address page's live town completion over a contact list of 50,000
// customers of three addresses each, beside SQLite.
//
// The list: every customer listed as the contact list holds it (its packed
// list entry only), each address with a post code, a town and, for one in
// three, a state. Ours: FindTown for a post code no address begins with,
// so every address of the list is looked at (the user is polled as in the
// program, at most every ten ticks). SQLite: the same addresses as rows of
// one table without an index, and `post_code LIKE 'X%'` over them, the
// first row with a town or state answering.
//
// Counter "ratio": our time over SQLite's, each the mean of its own
// benchmark in the same run (the SQLite benchmark reports it, so it runs
// second).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>

#include "BenchFiles.h"
#include "BenchRecords.h"
#include "Lcg.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/window/CCustAddress.h"
#include "platform/events/Events.h"

namespace {

constexpr long kCustomers = 50'000;
constexpr long kAddresses = 3;
// No listed post code begins with it.
constexpr const char* kUnknownCode = "ZZ9 9ZZ";

const char* const kTowns[] = {"Leeds", "York", "Bristol", "Bath", "Derby", "Exeter", "Hull", "Kendal"};
const char* const kStates[] = {"West Yorkshire", "North Yorkshire", "Somerset", "Devon"};
const char* const kAreas[] = {"LS", "YO", "BS", "BA", "DE", "EX", "HU", "LA"};

class Office : public bench::RecordOffice {
 public:
  Office() : scratch("vq-findtown", bench::MemoryScratchParent()) {
    plat::SetIdlePollLimit(0xFFFFFFFF);
    doc = std::make_unique<CCustomerDoc>(false, 0, FourCC("CNdx"));
    database = scratch.Path("addresses.db");
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE addresses (customer INTEGER, address INTEGER, post_code TEXT, town TEXT, "
                 "state TEXT); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO addresses VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr);
    Lcg random(71);
    for (long n = 0; n < kCustomers; ++n) {
      CCustomer full(false);
      full.SetDataDepth(kCustDepthFull);
      full.SetName(("Customer " + std::to_string(n)).c_str());
      for (long a = 1; a <= kAddresses; ++a) {
        CAddress* address = a == 1 && full.GetNumAddresses() == 1 ? full.GetAddressByIndex(1) : full.GetNewAddress();
        const std::size_t area = random.Next(8);
        const std::string code = std::string(kAreas[area]) + std::to_string(1 + random.Next(20)) + " " +
                                 std::to_string(random.Next(10)) + "AB";
        const char* state = random.Next(3) == 0 ? kStates[random.Next(4)] : "";
        address->SetPostCode(code.c_str());
        address->SetTown(kTowns[area]);
        address->SetState(state);
        sqlite3_bind_int64(insert, 1, n);
        sqlite3_bind_int64(insert, 2, a);
        sqlite3_bind_text(insert, 3, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, kTowns[area], -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, state, -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
      }
      auto* listed = new CCustomer(true);
      listed->SetListData(new CCustHandle(&full));
      doc->AddCustomer(listed);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    gCustomerDoc = doc.get();
  }
  ~Office() {
    if (gCustomerDoc == doc.get()) gCustomerDoc = nullptr;
  }
  // Whether the list holds what was made: list entries of three addresses.
  bool Whole() {
    CCustomerList* list = doc->GetCustList();
    if (list->GetNumItems() != kCustomers) return false;
    auto* first = static_cast<CCustomer*>(list->NthItem(1));
    return !first->IsLoaded() && first->GetNumAddresses() == kAddresses &&
           !first->GetPostCode(kAddresses).IsEmpty();
  }

  bench::ScratchFolder scratch;
  std::unique_ptr<CCustomerDoc> doc;
  std::string database;
  double oursMean = 0;
};

Office& TheOffice() {
  static Office office;
  return office;
}

void FindTownUnknownCode(benchmark::State& state) {
  Office& office = TheOffice();
  if (!office.Whole()) {
    state.SkipWithError("the contact list is not whole");
    return;
  }
  double seconds = 0;
  long runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool answered = CCustAddress::FindTown(kUnknownCode, nullptr);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    if (!answered || !CCustAddress::GetFoundTown().IsEmpty()) state.SkipWithError("the search found something");
  }
  state.counters["addresses"] = double(kCustomers * kAddresses);
  office.oursMean = runs ? seconds / double(runs) : 0;
}

void SqliteLikeUnknownCode(benchmark::State& state) {
  Office& office = TheOffice();
  sqlite3* db = nullptr;
  sqlite3_open(office.database.c_str(), &db);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT town, state FROM addresses WHERE post_code LIKE ?1 || '%' "
                     "AND (town <> '' OR state <> '') LIMIT 1",
                     -1, &query, nullptr);
  sqlite3_bind_text(query, 1, kUnknownCode, -1, SQLITE_STATIC);
  double seconds = 0;
  long runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    long rows = 0;
    while (sqlite3_step(query) == SQLITE_ROW) ++rows;
    sqlite3_reset(query);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    if (rows != 0) state.SkipWithError("SQLite found something");
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  const double mean = runs ? seconds / double(runs) : 0;
  if (mean > 0 && office.oursMean > 0) state.counters["ratio"] = office.oursMean / mean;
}

}  // namespace

BENCHMARK(FindTownUnknownCode)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteLikeUnknownCode)->Unit(benchmark::kMillisecond);

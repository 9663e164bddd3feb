// The duplicate check of a new customer over a contact list of 50,000
// customers, beside SQLite answering the same equality questions.
//
// The office: 50,000 listed customers (list entries, as the contact list
// holds them), each with three addresses of two phone lines and two e-mail
// lines. The new customer has one address with every field filled (name,
// code, contact, two phone lines, address, two e-mail lines, web site) and
// matches nobody, so every field is compared with every listed customer.
//
// Ours: the address page's check for each field the user can switch on,
// in the order the page asks them. SQLite: one table of customers and one
// of addresses with the same texts, the phone digits stored stripped, no
// index; each question is a SELECT ... WHERE column = ? COLLATE NOCASE
// LIMIT 1 that finds nothing. The ratio is ours over SQLite's.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchRecords.h"
#include "BenchWindow.h"
#include "Lcg.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CCustomerList.h"
#include "contacts/window/CCustAddress.h"
#include "framework/menus/CBartender.h"
#include "platform/files/Files.h"
#include "platform/resources/Resource.h"
#include "store/objects/CIdleListDispose.h"
#include "ui/text/CToggleWind.h"
#include "util/files/FileRefs.h"
#include "util/text/WebTexts.h"

namespace {

namespace fs = std::filesystem;

constexpr long kCustomers = 50000;
constexpr long kAddresses = 3;
constexpr short kWindowDialog = 7691;

const char* const kWord[] = {"Acme", "Blue", "Cedar", "Delta", "\xC3\x96ko", "Fjord", "Granite", "Harbour",
                             "Iris", "Juniper", "Kestrel", "Linden", "Meridian", "Northgate", "Orchard", "Pioneer"};
const char* const kFirst[] = {"Anna", "Bernd", "Claire", "Dominik", "\xC3\x89milie", "Frank", "Greta", "Hugo"};
const char* const kLast[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Fischer", "M\xC3\xBCller", "Smith"};
const char* const kTown[] = {"Leeds", "York", "Bristol", "Malm\xC3\xB6", "Hamburg", "Oslo", "Lyon", "Cork"};

template <std::size_t N>
const char* Pick(Lcg& random, const char* const (&words)[N]) {
  return words[random.Next(N)];
}

std::string Digits(const std::string& phone) {
  std::string s = phone;
  DropSpaces(s.data());
  return s;
}

// One address as both sides hold it.
struct AddressRow {
  std::string contact, phone1, phone2, email1, email2, web, address1, postCode, town;
};
struct CustomerRow {
  std::string name, code;
  std::vector<AddressRow> addresses;
};

CustomerRow MakeRow(long n) {
  Lcg random(std::uint32_t(n) * 2654435761u + 29u);
  CustomerRow row;
  row.name = std::string(Pick(random, kWord)) + " " + Pick(random, kWord) + " Ltd " + std::to_string(n);
  row.code = "C" + std::to_string(100000 + n);
  for (long a = 1; a <= kAddresses; ++a) {
    AddressRow address;
    address.contact = std::string(Pick(random, kFirst)) + " " + Pick(random, kLast);
    const std::string number = std::to_string(4960000 + n * 10 + a);
    address.phone1 = "(0113) " + number.substr(0, 3) + "-" + number.substr(3);
    address.phone2 = "07700 " + number;
    const std::string domain = "c" + std::to_string(n) + ".example";
    address.email1 = "a" + std::to_string(a) + "@" + domain;
    address.email2 = "sales" + std::to_string(a) + "@" + domain;
    address.web = "www." + domain;
    address.address1 = std::to_string(1 + random.Next(200)) + " High Street";
    address.postCode = "LS" + std::to_string(1 + random.Next(30)) + " " + std::to_string(1 + random.Next(9)) + "AB";
    address.town = Pick(random, kTown);
    row.addresses.push_back(address);
  }
  return row;
}

void Fill(CCustomer* customer, const CustomerRow& row) {
  customer->SetName(row.name.c_str());
  customer->SetCode(CString(row.code.c_str()));
  for (std::size_t a = 0; a < row.addresses.size(); ++a) {
    const long index = long(a) + 1;
    if (index > customer->GetNumAddresses()) customer->GetNewAddress();
    const AddressRow& address = row.addresses[a];
    customer->SetWholeContact(address.contact.c_str(), index);
    customer->SetPhone((address.phone1 + "\r" + address.phone2).c_str(), index);
    customer->SetEMail((address.email1 + "\r" + address.email2).c_str(), index);
    customer->SetWebSite(CString(address.web.c_str()), index);
    customer->SetAddr1(address.address1.c_str(), index);
    customer->SetPostCode(address.postCode.c_str(), index);
    customer->SetTown(address.town.c_str(), index);
  }
  customer->SetDefaultAddrID(customer->GetAddrIDByIndex(1));
}

// The screen, the program's records and texts, the contact list and an
// address page whose check is timed; the same rows in an SQLite file.
class Office : public bench::WindowOffice {
 public:
  Office() : WindowOffice(kWindowDialog, Rect{40, 40, 520, 360}, "Customer", "@\u221E$f$f") {
    list = std::make_unique<CCustomerDoc>(false, 0, FourCC("CNdx"));
    gCustomerDoc = list.get();
    folder = fs::temp_directory_path() / ("vq-duplicate-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (long n = 1; n <= kCustomers; ++n) {
      rows.push_back(MakeRow(n));
      auto* listed = new CCustomer(false);
      plat::FSSpec spec{};
      plat::PathToFSSpec(folder / (std::to_string(n) + ".cus"), &spec);
      FileRef file{};
      FSSpec2FileRef(spec, &file);
      listed->SetFileSpec(&file, 0);
      listed->SetDataDepth(kCustDepthFull);
      Fill(listed, rows.back());
      listed->SetDataDepth(kCustDepthListEntry);
      list->AddCustomer(listed);
    }
    // Nobody has these texts.
    CustomerRow fresh = MakeRow(kCustomers + 7);
    fresh.name = "Zenith Quarry Supplies";
    fresh.code = "Z-1";
    fresh.addresses.resize(1);
    fresh.addresses[0].contact = "Ines Ivanov";
    fresh.addresses[0].phone1 = "(0191) 498-0001";
    fresh.addresses[0].phone2 = "07700 900999";
    fresh.addresses[0].email1 = "ines@zenith.example";
    fresh.addresses[0].email2 = "orders@zenith.example";
    fresh.addresses[0].web = "www.zenith.example";
    fresh.addresses[0].address1 = "9 Quay Road";
    fresh.addresses[0].town = "Whitby";
    newRow = fresh;
    customer = new CCustomer(false);
    customer->SetDataDepth(kCustDepthFull);
    Fill(customer, fresh);
    doc = std::make_unique<CCustInfo>(customer, kLoadMaskAll, false, false, true);
    window = new CToggleResizeWind(1, kWindowDialog, doc.get(), 1);
    doc->SetWindow(window);
    page = new CCustAddress(window, false);
    window->SetPaneInfo(0, page, 0, 0, 0, reinterpret_cast<const unsigned char*>("\x07" "Address"));
    MakeDatabase();
  }
  ~Office() {
    doc->Close(false);
    doc.release();  // the document deletes itself when it closes
    gCustomerDoc = nullptr;
    list.reset();
    for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  Office(const Office&) = delete;
  Office& operator=(const Office&) = delete;

  std::string Database() const { return (folder / "contacts.sqlite").string(); }

  std::unique_ptr<CCustomerDoc> list;
  std::unique_ptr<CCustInfo> doc;
  CCustomer* customer = nullptr;  // the document's
  CToggleWind* window = nullptr;
  CCustAddress* page = nullptr;   // the window's
  std::vector<CustomerRow> rows;  // what SQLite holds
  CustomerRow newRow;
  fs::path folder;
  double oursMean = 0;

 private:
  void MakeDatabase() {
    sqlite3* db = nullptr;
    sqlite3_open(Database().c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                 "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, code TEXT);"
                 "CREATE TABLE addresses (customer INTEGER, contact TEXT, phone TEXT, email TEXT, web TEXT,"
                 " address TEXT);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* customerRow = nullptr;
    sqlite3_stmt* addressRow = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO customers VALUES (?, ?, ?)", -1, &customerRow, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO addresses VALUES (?, ?, ?, ?, ?, ?)", -1, &addressRow, nullptr);
    for (std::size_t n = 0; n < rows.size(); ++n) {
      const CustomerRow& row = rows[n];
      sqlite3_bind_int64(customerRow, 1, sqlite3_int64(n + 1));
      sqlite3_bind_text(customerRow, 2, row.name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(customerRow, 3, row.code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(customerRow);
      sqlite3_reset(customerRow);
      for (const AddressRow& address : row.addresses) {
        // One row per phone and e-mail line pair, as the lines are compared.
        const std::pair<std::string, std::string> lines[] = {{address.phone1, address.email1},
                                                             {address.phone2, address.email2}};
        for (const auto& [phone, email] : lines) {
          sqlite3_bind_int64(addressRow, 1, sqlite3_int64(n + 1));
          sqlite3_bind_text(addressRow, 2, address.contact.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(addressRow, 3, Digits(phone).c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(addressRow, 4, email.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_text(addressRow, 5, address.web.c_str(), -1, SQLITE_TRANSIENT);
          const std::string whole = address.address1 + "\r" + address.town + " " + address.postCode;
          sqlite3_bind_text(addressRow, 6, whole.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_step(addressRow);
          sqlite3_reset(addressRow);
        }
      }
    }
    sqlite3_finalize(customerRow);
    sqlite3_finalize(addressRow);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

Office& TheOffice() {
  static Office office;
  return office;
}

// The page's check of every field the user can switch on, in its order:
// code, name, contact, phone, postal address, e-mail (going on to the web
// site and the own domains).
void DuplicateCheckAllFields(benchmark::State& state) {
  Office& office = TheOffice();
  const short fields[] = {kDupCode, kDupName, kDupContact, kDupPhone, kDupAddress, kDupEMail};
  double seconds = 0;
  long runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (short field : fields) office.page->CheckDuplicates(field, office.customer);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  state.counters["customers"] = double(kCustomers);
  office.oursMean = runs ? seconds / double(runs) : 0;
}

// The same questions of SQLite: each finds nothing and so reads every row.
void SqliteDuplicateQuestions(benchmark::State& state) {
  Office& office = TheOffice();
  sqlite3* db = nullptr;
  sqlite3_open(office.Database().c_str(), &db);
  const AddressRow& a = office.newRow.addresses[0];
  const std::string whole = a.address1 + "\r" + a.town + " " + a.postCode;
  const std::pair<const char*, std::string> questions[] = {
      {"SELECT 1 FROM customers WHERE code = ?1 COLLATE NOCASE LIMIT 1", office.newRow.code},
      {"SELECT 1 FROM customers WHERE name = ?1 COLLATE NOCASE LIMIT 1", office.newRow.name},
      {"SELECT 1 FROM addresses WHERE contact = ?1 COLLATE NOCASE LIMIT 1", a.contact},
      {"SELECT 1 FROM addresses WHERE phone = ?1 COLLATE NOCASE LIMIT 1", Digits(a.phone1)},
      {"SELECT 1 FROM addresses WHERE phone = ?1 COLLATE NOCASE LIMIT 1", Digits(a.phone2)},
      {"SELECT 1 FROM addresses WHERE address = ?1 COLLATE NOCASE LIMIT 1", whole},
      {"SELECT 1 FROM addresses WHERE email = ?1 COLLATE NOCASE LIMIT 1", a.email1},
      {"SELECT 1 FROM addresses WHERE email = ?1 COLLATE NOCASE LIMIT 1", a.email2},
      {"SELECT 1 FROM addresses WHERE web = ?1 COLLATE NOCASE LIMIT 1", a.web},
  };
  std::vector<sqlite3_stmt*> statements;
  for (const auto& [sql, text] : questions) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    statements.push_back(statement);
  }
  double seconds = 0;
  long runs = 0, found = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (sqlite3_stmt* statement : statements) {
      while (sqlite3_step(statement) == SQLITE_ROW) ++found;
      sqlite3_reset(statement);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
  sqlite3_close(db);
  if (found != 0) state.SkipWithError("SQLite found a duplicate where there is none");
  const double mean = runs ? seconds / double(runs) : 0;
  state.counters["customers"] = double(kCustomers);
  if (mean > 0 && office.oursMean > 0) state.counters["ratio"] = office.oursMean / mean;
}

}  // namespace

BENCHMARK(DuplicateCheckAllFields)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteDuplicateQuestions)->Unit(benchmark::kMillisecond);

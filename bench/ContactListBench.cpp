// Opening the contact list of an office of 100,000 customers and sorting
// it, beside SQLite holding the same list data.
//
// The office: ten contact-group files of 9,000 customers each and 10,000
// customer files of their own in twenty folders; every customer has one to
// three addresses, a company turnover (a number property) and a sector for
// its first person (a text property). It is made once per run, outside the
// timed loops: each customer is saved once through its document into a
// scratch file, whose bytes then either stay a customer file or become one
// sub-file record of a group file, all of a group's records added under
// one commit.
//
// Ours: the contact list's document opening from its index (the listed
// customers as stored, each group file opened without reading it), and
// opening without an index (every group document reading its customers
// from their summaries, every customer file's summary read), then the
// table's sort of the whole list by name, by town and by the turnover.
// SQLite: one table with one row per customer of the list's columns and
// the property values; loading reads every row into memory, and sorting
// is SELECT ... ORDER BY with a collation registered on the same
// comparison the table uses (the number by SQLite's own order).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "BenchRecords.h"
#include "Lcg.h"
#include "app/CKeelixApp.h"
#include "contacts/records/BusinessRecords.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CContactCollection.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CPackedEntry.h"
#include "contacts/records/ContactRecords.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CustPropLayers.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/shared/CSubFileRec.h"
#include "framework/app/AppGlobals.h"
#include "framework/core/CVoidPtrArray.h"
#include "store/objects/CIdleListDispose.h"
#include "platform/files/Files.h"
#include "platform/intl/IntlSettings.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "prefs/PrefsRegistration.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/RecordFailure.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/Folders.h"
#include "util/find/Sorting.h"
#include "util/text/Collation.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGroups = 10;
constexpr int kPerGroup = 9000;
constexpr int kOwnFiles = 10000;
constexpr int kOwnFolders = 20;

const char* const kFirst[] = {"Anna", "Bernd", "Claire", "Dominik", "\xC3\x89milie", "Frank", "Greta", "Hugo",
                              "Ines", "Jonas", "Karin", "Lukas", "Marie", "Noah", "Olga", "Paul"};
const char* const kLast[] = {"Adams", "Baker", "Clark", "Davis", "Evans", "Fischer", "Garc\xC3\xAD" "a", "Hall",
                             "Ivanov", "Jones", "Keller", "Lopez", "M\xC3\xBCller", "Nguyen", "O'Brien", "Smith"};
const char* const kWord[] = {"Acme", "Blue", "Cedar", "Delta", "\xC3\x96ko", "Fjord", "Granite", "Harbour",
                             "Iris", "Juniper", "Kestrel", "Linden", "Meridian", "Northgate", "Orchard", "Pioneer",
                             "quarry", "Riverside", "summit", "Thistle", "Upland", "Vale", "Willow", "Zenith"};
const char* const kKind[] = {"Ltd", "GmbH", "AB", "& Sons", "Trading", "Supplies", "Partners", "Group"};
const char* const kTown[] = {"Leeds", "York", "Bristol", "Malm\xC3\xB6", "G\xC3\xB6teborg", "Hamburg", "Bremen",
                             "Oslo", "Aarhus", "Lyon", "Nantes", "Cork", "Bath", "Derby", "Exeter", "Hull",
                             "Ipswich", "Kendal", "Lincoln", "Norwich", "Oxford", "Perth", "Ripon", "Wells"};
const char* const kSector[] = {"Retail", "Wholesale", "Farming", "Building", "Health", "Schools", "Transport",
                               "Printing"};

constexpr const char* kTurnoverCode = "TURNOVER";
constexpr const char* kSectorCode = "SECTOR";

template <std::size_t N>
const char* Pick(Lcg& random, const char* const (&words)[N]) {
  return words[random.Next(N)];
}

// One customer's list data as both sides hold it.
struct Row {
  std::string name, code, contact, phone, email, town, postCode, sector;
  double turnover = 0;
};

// Customer `n` of the office (its people's "first last" names in `people`), the same in every run.
Row MakeRow(long n, std::vector<std::string>* people) {
  Lcg random(std::uint32_t(n) * 2654435761u + 17u);
  Row row;
  row.name = std::string(Pick(random, kWord)) + " " + Pick(random, kWord) + " " + Pick(random, kKind) + " " +
             std::to_string(n);
  row.code = "C" + std::to_string(100000 + n);
  const int addresses = 1 + int(random.Next(3));
  people->clear();
  for (int a = 0; a < addresses; ++a) people->push_back(std::string(Pick(random, kFirst)) + " " + Pick(random, kLast));
  row.contact = people->front();
  row.phone = "0" + std::to_string(1000 + random.Next(9000)) + " " + std::to_string(100000 + random.Next(900000));
  row.email = "info" + std::to_string(n) + "@example.com";
  row.town = Pick(random, kTown);
  row.postCode = std::to_string(10000 + random.Next(90000));
  row.sector = Pick(random, kSector);
  row.turnover = double(random.Next(5000000)) / 100.0;
  return row;
}

// The environment the program's contact records work in: its texts, a
// locale, the record classes, a local user, and the office's properties
// file in memory with the two custom properties.
class Office {
 public:
  Office() : scratch("vq-contactlist", bench::MemoryScratchParent()) {
    locale = bench::StartRecordClasses();
    app = std::make_unique<CKeelixApp>();
    props = std::make_unique<CPropsDoc>();
    turnover = AddProperty(kTurnoverCode, kPropNumber, false);
    sector = AddProperty(kSectorCode, kPropText, true);
    app->SetPropsDoc(props.get());
    root = scratch.Path("Office");
    Generate();
  }
  ~Office() {
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
  }
  Office(const Office&) = delete;
  Office& operator=(const Office&) = delete;

  const std::vector<Row>& Rows() const { return rows; }
  const std::vector<plat::FSSpec>& GroupFiles() const { return groupFiles; }
  const std::vector<FileRef>& OwnFiles() const { return ownFiles; }
  std::string Path(const std::string& name) const { return scratch.Path(name); }
  double GenerationSeconds() const { return generationSeconds; }

 private:
  CCustProp* AddProperty(const char* code, short type, bool person) {
    auto* prop = new CCustProp;
    prop->SetStringID(CString(code));
    prop->SetName(code);
    prop->SetPropType(type);
    prop->SetPersonLevel(person);
    props->GetPropList()->Append(prop);
    return prop;
  }

  // Saves customer `n` as the program saves a new customer, into `path`.
  void SaveCustomer(long n, const fs::path& path) {
    std::vector<std::string> people;
    const Row row = MakeRow(n, &people);
    auto* customer = new CCustomer(false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    for (std::size_t i = 1; i < people.size(); ++i) customer->GetNewAddress();
    for (std::size_t i = 0; i < people.size(); ++i) {
      CAddress* a = customer->GetAddressByIndex(long(i + 1));
      const std::size_t blank = people[i].find(' ');
      a->SetFirstName(people[i].substr(0, blank).c_str());
      a->SetLastName(people[i].substr(blank + 1).c_str());
      a->SetPhone(row.phone.c_str());
      a->SetEMail(row.email.c_str());
      a->SetAddress1((std::to_string(n % 200 + 1) + " High Street").c_str());
      a->SetTown(row.town.c_str());
      a->SetPostCode(row.postCode.c_str());
    }
    customer->GetHeader()->SetName(row.name.c_str());
    customer->GetHeader()->SetCode(row.code.c_str());
    customer->AddNewPropValue(turnover)->SetNumValue(row.turnover);
    customer->AddNewPropValue(sector, customer->GetAddrIDByIndex(1))->SetTextValue(row.sector.c_str());
    plat::FSSpec spec{};
    plat::PathToFSSpec(path, &spec);
    if (!doc.DoSaveAs(&spec)) std::abort();
  }

  static std::vector<unsigned char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }

  fs::path GroupPath(int g) const { return root / ("Group " + std::to_string(g + 1)); }
  fs::path OwnPath(long n) const {
    return root / ("Customers " + std::to_string(n % kOwnFolders + 1)) / ("Customer " + std::to_string(n));
  }

  // Group `g`: an empty group file as the program makes one, then every
  // customer's file image added as one sub-file record, under one commit.
  void MakeGroup(int g) {
    const fs::path groupPath = GroupPath(g);
    {
      CMultiUserDoc group(0, 0, kGroupFileType);
      group.SetBuildsWindow(false);
      plat::FSSpec spec{};
      plat::PathToFSSpec(groupPath, &spec);
      if (!group.DoSaveAs(&spec)) std::abort();
    }
    const fs::path one = scratch.Path("one customer " + std::to_string(getpid()));
    CRecordFile file;
    FailRecordStatus(file.OpenFile(groupPath.string(), true));
    FailRecordStatus(file.HoldFile(CRecordFile::LockKind::exclusive));
    FailRecordStatus(file.BeginChanges());
    for (int i = 0; i < kPerGroup; ++i) {
      SaveCustomer(long(g) * kPerGroup + i, one);
      const std::vector<unsigned char> image = ReadBytes(one);
      fs::remove(one);
      // The sub-file record's head (stream version, class tag, stamp, no
      // names, the tag again), then the customer's record file as it is:
      // its offsets are relative to its own start either way.
      CDBStream head(kCurrentMultiVersion);
      CSubFileRec sub;
      sub.CDBResObject::StoreDB(&head);
      if (head.GetStoredLength() != kSubFileHeaderBytes) std::abort();
      ObjRecord record;
      const long id = 0x01000000 + i + 2;
      FailRecordStatus(file.MakeNewRecord(&record, kSubFileRecordType, plat::SInt32(id),
                                          plat::SInt32(kSubFileHeaderBytes + long(image.size()))));
      std::memcpy(*record.data, *head.GetDBHandle(), kSubFileHeaderBytes);
      std::memcpy(*record.data + kSubFileHeaderBytes, image.data(), image.size());
      FailRecordStatus(file.AddRecord(&record));
      ForgetRecord(&record);
    }
    FailRecordStatus(file.CommitChanges());
    FailRecordStatus(file.ReleaseFile());
  }

  void Generate() {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> people;
    const long total = long(kGroups) * kPerGroup + kOwnFiles;
    for (long n = 0; n < total; ++n) rows.push_back(MakeRow(n, &people));
    for (int f = 0; f < kOwnFolders; ++f) fs::create_directories(OwnPath(f).parent_path());
    // Nobody's properties file: saving checks no rights.
    app->SetPropsDoc(nullptr);
    // The saves wait on the disk far more than they compute, so a few
    // processes share the work: each group file is one task, and each
    // thousand customer files.
    constexpr int kWorkers = 3;
    constexpr long kOwnPerTask = 1000;
    const int tasks = kGroups + int((kOwnFiles + kOwnPerTask - 1) / kOwnPerTask);
    std::vector<pid_t> workers;
    for (int w = 0; w < kWorkers; ++w) {
      const pid_t pid = fork();
      if (pid < 0) std::abort();
      if (pid > 0) {
        workers.push_back(pid);
        continue;
      }
      for (int t = w; t < tasks; t += kWorkers) {
        if (t < kGroups) {
          MakeGroup(t);
          continue;
        }
        const long first = long(kGroups) * kPerGroup + (t - kGroups) * kOwnPerTask;
        for (long n = first; n < std::min(first + kOwnPerTask, total); ++n) SaveCustomer(n, OwnPath(n));
      }
      std::_Exit(0);
    }
    for (pid_t pid : workers) {
      int status = 0;
      if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    }
    app->SetPropsDoc(props.get());
    for (int g = 0; g < kGroups; ++g) {
      plat::FSSpec spec{};
      plat::PathToFSSpec(GroupPath(g), &spec);
      groupFiles.push_back(spec);
    }
    for (long n = long(kGroups) * kPerGroup; n < total; ++n) {
      plat::FSSpec spec{};
      plat::PathToFSSpec(OwnPath(n), &spec);
      FileRef ref{};
      FSSpec2FileRef(spec, &ref);
      ownFiles.push_back(ref);
    }
    generationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  bench::ScratchFolder scratch;
  fs::path root;
  std::unique_ptr<CLocale> locale;
  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
  CCustProp* turnover = nullptr;
  CCustProp* sector = nullptr;
  std::vector<Row> rows;
  std::vector<plat::FSSpec> groupFiles;
  std::vector<FileRef> ownFiles;
  double generationSeconds = 0;
};

Office& TheOffice() {
  static Office office;
  return office;
}

// Making the office, once: not a measure of the program, but of what the
// run costs before the measures start.
void BM_MakeOffice(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(&TheOffice());
  state.counters["seconds"] = TheOffice().GenerationSeconds();
  state.counters["customers"] = double(TheOffice().Rows().size());
}
BENCHMARK(BM_MakeOffice)->Iterations(1)->Unit(benchmark::kSecond);

// ---- Ours.

// Closed lists hand their customers to idle chores; this finishes them.
void FinishDisposals() {
  for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
}

// The contact list's document as the benchmark needs it: its index lies in
// a home folder of the benchmark's choosing.
class OfficeContactList : public CContactCollection {
 public:
  OfficeContactList(CArray* groups, CArray* files, const fs::path& home)
      : CContactCollection(groups, files, 0, 2), home(home) {
    // The list without its window, as the program's one contact list.
    SetBuildsWindow(false);
    SetHidden(true);
    gCustomerDoc = this;
  }
  ~OfficeContactList() override {
    if (gCustomerDoc == this) gCustomerDoc = nullptr;
  }
  OfficeContactList(const OfficeContactList&) = delete;
  OfficeContactList& operator=(const OfficeContactList&) = delete;
  void GetHomeFolder(long* dirID, short* vRefNum) override {
    plat::FSSpec spec{};
    plat::PathToFSSpec(home, &spec);
    plat::SInt32 id = 0;
    GetFolderID(spec, &id);
    *dirID = id;
    *vRefNum = spec.vRefNum;
  }
  void UpdateCustRec(CCustomer*) override {}

 private:
  fs::path home;
};

// The application's registries of the office's group files and customer
// files, as a scan of the office folders leaves them.
class Registries {
 public:
  Registries() : groups(NewFileRefRegistry()), files(NewCustFileRegistry()) {
    Office& office = TheOffice();
    for (plat::FSSpec spec : office.GroupFiles()) {
      FileRef ref{};
      FSSpec2FileRef(spec, &ref);
      groups->Add(&ref);
    }
    for (const FileRef& ref : office.OwnFiles()) {
      CustFileEntry entry;
      entry.ref = ref;
      files->Add(&entry);
    }
  }
  CArray* Groups() { return groups.get(); }
  CArray* Files() { return files.get(); }
  // A working copy of the customer-file registry, as a build of the list takes.
  std::unique_ptr<CArray> FilesCopy() { return std::unique_ptr<CArray>(files->Copy()); }

 private:
  std::unique_ptr<CArray> groups, files;
};

Registries& TheRegistries() {
  static Registries registries;
  return registries;
}

// Opens the contact list without an index: every group document reads
// its customers from their summaries, and every customer file new to the
// list has its summary read.
std::unique_ptr<OfficeContactList> OpenFromGroupFiles(const fs::path& home) {
  Registries& registries = TheRegistries();
  auto list = std::make_unique<OfficeContactList>(registries.Groups(), registries.Files(), home);
  if (list->DoOpenFile()) std::abort();
  list->AddCustGroups();
  std::unique_ptr<CArray> files = registries.FilesCopy();
  list->CheckExtras(files.get());
  list->CheckToLoadCustFiles();
  return list;
}

// Opens the contact list from its index: the listed customers as the index
// holds them, each group file opened without reading it.
std::unique_ptr<OfficeContactList> OpenFromIndex(const fs::path& home) {
  Registries& registries = TheRegistries();
  auto list = std::make_unique<OfficeContactList>(registries.Groups(), registries.Files(), home);
  if (!list->DoOpenFile()) std::abort();
  list->CheckToLoadCustFiles();
  return list;
}

// The home folder without an index, and the one whose index was written
// by a list opened from the group files.
fs::path EmptyHome() {
  const fs::path home = TheOffice().Path("Home without index");
  fs::create_directories(home);
  return home;
}

const fs::path& IndexedHome() {
  static const fs::path home = [] {
    const fs::path made = TheOffice().Path("Home");
    fs::create_directories(made);
    auto list = OpenFromGroupFiles(made);
    if (!list->SaveMyFile()) std::abort();
    list.reset();
    FinishDisposals();
    return made;
  }();
  return home;
}

long Customers(OfficeContactList* list) { return list->GetCustList()->GetNumItems(); }

// Times each opening; closing the list and deleting its customers go
// outside the time.
template <class Open>
void TimeOpening(benchmark::State& state, Open open) {
  long count = 0;
  for (auto _ : state) {
    auto list = open();
    state.PauseTiming();
    count = Customers(list.get());
    list.reset();
    FinishDisposals();
    state.ResumeTiming();
  }
  state.counters["customers"] = double(count);
}

void BM_OpenFromGroupFiles(benchmark::State& state) {
  const fs::path home = EmptyHome();
  TimeOpening(state, [&] { return OpenFromGroupFiles(home); });
}
BENCHMARK(BM_OpenFromGroupFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenFromIndex(benchmark::State& state) {
  const fs::path& home = IndexedHome();
  TimeOpening(state, [&] { return OpenFromIndex(home); });
}
BENCHMARK(BM_OpenFromIndex)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every customer of the office in a fixed shuffled order that each sort
// starts from. The table's window cannot take them (its tables hold at
// most 32,767 rows), so the sort is measured as the table runs it, over
// the list of all of them.
class SortStage {
 public:
  SortStage() : list(OpenFromIndex(IndexedHome())) {
    for (long i = 1; i <= Customers(list.get()); ++i) shuffled.push_back(static_cast<CCustomer*>(list->GetCustList()->NthItem(i)));
    Lcg random(49);
    for (std::size_t i = shuffled.size(); i > 1; --i) std::swap(shuffled[i - 1], shuffled[random.Next(std::uint32_t(i))]);
  }
  ~SortStage() {
    list.reset();
    FinishDisposals();
  }
  SortStage(const SortStage&) = delete;
  SortStage& operator=(const SortStage&) = delete;

  void Shuffle(CVoidPtrArray* shown) {
    if (shown->GetNumItems() == 0) {
      for (CCustomer* c : shuffled) shown->Add(c);
      return;
    }
    for (std::size_t i = 0; i < shuffled.size(); ++i) shown->SetArrayItem(shuffled[i], long(i + 1));
  }
  long Count() const { return long(shuffled.size()); }

 private:
  std::unique_ptr<OfficeContactList> list;
  std::vector<CCustomer*> shuffled;
};

SortStage& TheSortStage() {
  static SortStage stage;
  return stage;
}

// The sort keys: the customer's name, the default address's town, and the
// first custom property (the turnover).
constexpr long kSortKeys[] = {kCustFieldName, 17, kCustFieldProperty};
const char* const kSortNames[] = {"name", "town", "turnover"};

void BM_SortList(benchmark::State& state) {
  SortStage& stage = TheSortStage();
  long key = kSortKeys[state.range(0)];
  CVoidPtrArray shown(1024);
  for (auto _ : state) {
    state.PauseTiming();
    stage.Shuffle(&shown);
    state.ResumeTiming();
    CCustomerDoc_SortCustomers(&shown, key, true);
  }
  state.SetLabel(kSortNames[state.range(0)]);
  state.counters["customers"] = double(stage.Count());
}
BENCHMARK(BM_SortList)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// ---- SQLite.

class SqliteList {
 public:
  SqliteList() {
    Office& office = TheOffice();
    path = office.Path("customers.db");
    sqlite3* db = Open();
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db,
         "CREATE TABLE customer(id INTEGER PRIMARY KEY, name TEXT, code TEXT, contact TEXT, phone TEXT, "
         "email TEXT, town TEXT, postcode TEXT, label INTEGER, turnover REAL, sector TEXT)");
    Exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO customer VALUES(?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    long id = 0;
    for (const Row& row : office.Rows()) {
      sqlite3_bind_int64(insert, 1, ++id);
      int column = 2;
      for (const std::string* text : {&row.name, &row.code, &row.contact, &row.phone, &row.email, &row.town, &row.postCode})
        sqlite3_bind_text(insert, column++, text->c_str(), int(text->size()), SQLITE_STATIC);
      sqlite3_bind_int(insert, 9, 0);
      sqlite3_bind_double(insert, 10, row.turnover);
      sqlite3_bind_text(insert, 11, row.sector.c_str(), int(row.sector.size()), SQLITE_STATIC);
      if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    sqlite3_close(db);
  }

  // The table's comparison of texts, character by character in the
  // system's collation with case ignored.
  static int Collate(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return CollateCharacters(std::string_view(static_cast<const char*>(a), std::size_t(lengthA)),
                             std::string_view(static_cast<const char*>(b), std::size_t(lengthB)), true);
  }

  sqlite3* Open() const {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_create_collation_v2(db, "VQ", SQLITE_UTF8, nullptr, Collate, nullptr);
    return db;
  }
  static void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }

 private:
  std::string path;
};

SqliteList& TheSqliteList() {
  static SqliteList list;
  return list;
}

std::string Text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, std::size_t(sqlite3_column_bytes(statement, column))) : std::string();
}

// Every row read into memory, as the list holds its customers.
void BM_SqliteLoad(benchmark::State& state) {
  SqliteList& list = TheSqliteList();
  long count = 0;
  for (auto _ : state) {
    sqlite3* db = list.Open();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, code, contact, phone, email, town, postcode, label, turnover, sector FROM customer",
                       -1, &select, nullptr);
    std::vector<Row> rows;
    while (sqlite3_step(select) == SQLITE_ROW) {
      Row row;
      row.name = Text(select, 0);
      row.code = Text(select, 1);
      row.contact = Text(select, 2);
      row.phone = Text(select, 3);
      row.email = Text(select, 4);
      row.town = Text(select, 5);
      row.postCode = Text(select, 6);
      row.turnover = sqlite3_column_double(select, 8);
      row.sector = Text(select, 9);
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    count = long(rows.size());
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["customers"] = double(count);
}
BENCHMARK(BM_SqliteLoad)->Unit(benchmark::kMillisecond);

// The ids in the order of the key, as the table's order of its rows.
void BM_SqliteSort(benchmark::State& state) {
  const char* const queries[] = {"SELECT id FROM customer ORDER BY name COLLATE VQ",
                                 "SELECT id FROM customer ORDER BY town COLLATE VQ",
                                 "SELECT id FROM customer ORDER BY turnover"};
  sqlite3* db = TheSqliteList().Open();
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, queries[state.range(0)], -1, &select, nullptr);
  long count = 0;
  for (auto _ : state) {
    std::vector<long> ids;
    ids.reserve(std::size_t(TheOffice().Rows().size()));
    while (sqlite3_step(select) == SQLITE_ROW) ids.push_back(long(sqlite3_column_int64(select, 0)));
    sqlite3_reset(select);
    count = long(ids.size());
    benchmark::DoNotOptimize(ids.data());
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.SetLabel(kSortNames[state.range(0)]);
  state.counters["customers"] = double(count);
}
BENCHMARK(BM_SqliteSort)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

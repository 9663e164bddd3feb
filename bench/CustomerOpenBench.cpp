// Opening one customer with a long history, beside SQLite.
//
// The customer: one address and 10,000 history records, 2,000 each of
// memos, quote headers, invoice headers, e-mails (read in full) and
// document links, saved once per run through its document as the program
// saves a new customer. Ours: the customer's document opening the file at
// the window's load mask, every list read into objects and checked (the
// bodies without headers looked for as a window's document does). SQLite:
// the same records' stored bytes as rows of one table, indexed by
// customer, beside the rows of two other customers of the same size; the
// customer's rows selected and each read into an object of its class.
//
// Counter "ratio": our time over SQLite's, each the mean of its own
// benchmark in the same run (the SQLite benchmark reports it, so it runs
// second).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "BenchRecords.h"
#include "app/CKeelixApp.h"
#include "contacts/records/BusinessRecords.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/CPackedEntry.h"
#include "contacts/records/ContactRecords.h"
#include "documents/links/CFileLink.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/AppGlobals.h"
#include "mail/records/CEMail.h"
#include "platform/files/Files.h"
#include "platform/intl/IntlSettings.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "prefs/PrefsRegistration.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/RecordFailure.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileRefs.h"

namespace {


constexpr int kEachKind = 2000;  // five kinds: 10,000 history records
constexpr long long kDay = 86400;
constexpr long long kFirstDay = 3'900'000'000LL;

// A history record of one kind, made empty for reading.
using Maker = CDBResObject* (*)();
struct Kind {
  OSType type;
  Maker make;
};

std::vector<Kind> HistoryKinds() {
  return {{CMemo().GetResType(), []() -> CDBResObject* { return new CMemo; }},
          {CQuoteHeader().GetResType(), []() -> CDBResObject* { return new CQuoteHeader; }},
          {CInvoiceHeader().GetResType(), []() -> CDBResObject* { return new CInvoiceHeader; }},
          {CEMail().GetResType(),
           []() -> CDBResObject* {
             auto* mail = new CEMail;
             mail->SetAsFileBased();
             return mail;
           }},
          {CFileLink().GetResType(), []() -> CDBResObject* { return new CFileLink; }}};
}

// The program's record classes, texts, locale and office around the
// customer's document, and the customer's file and database, made once.
class Office : public bench::RecordOffice {
 public:
  Office() : scratch("vq-custopen", bench::MemoryScratchParent()) {
    file = scratch.Path("Harbour Tiles.cus");
    database = scratch.Path("history.db");
    MakeCustomerFile();
    MakeDatabase();
  }
  Office(const Office&) = delete;
  Office& operator=(const Office&) = delete;

  plat::FSSpec Spec() const { return bench::SpecOf(file); }
  FileRef Ref() const {
    FileRef ref{};
    FSSpec2FileRef(Spec(), &ref);
    return ref;
  }
  const std::string& Database() const { return database; }
  long Records() const { return records; }

  double oursMean = 0;  // seconds per open, from the first benchmark

 private:
  void MakeCustomerFile() {
    auto* customer = new CCustomer(false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    customer->SetName("Harbour Tiles");
    customer->SetContactLast("Ann Lee", 1);
    for (int n = 0; n < kEachKind; ++n) {
      const std::string number = std::to_string(n + 1);
      const long long day = kFirstDay + n * kDay;
      auto* memo = new CMemo;
      memo->SetNotes(("Called about the roof tiles of order " + number + "; they want a new price by Friday").c_str());
      memo->SetDate(day);
      customer->AppendMemo(memo);
      CQuoteHeader* quote = customer->AddNewQuoteHeader();
      quote->SetName(("Roof tiles, quote " + number).c_str());
      quote->SetNotes("Delivery within three weeks of the order");
      quote->SetStartDate(day);
      quote->SetFullTotal(1000.0 + n);
      auto* invoice = new CInvoiceHeader;
      invoice->SetName(("Roof tiles, order " + number).c_str());
      invoice->SetInvNumber(CString(("INV-" + number).c_str()));
      invoice->SetOrdNumber(CString(("ORD-" + number).c_str()));
      customer->AppendInvoiceHeader(invoice);
      auto* mail = new CEMail;
      mail->SetAsFileBased();
      mail->SetSubject(("Re: roof tiles, order " + number).c_str());
      mail->SetMessage(("Thank you for your order " + number +
                        ". The tiles leave our yard on Monday; the driver calls an hour ahead.")
                           .c_str());
      mail->SetSentDate(day);
      mail->SetReceivedDate(day + 60);
      customer->GetEMailList()->Append(mail);
      auto* link = new CFileLink;
      link->SetName(("Drawing " + number + ".pdf").c_str());
      link->SetNote("The roof as measured");
      customer->GetDocLinkList()->Append(link);
    }
    plat::FSSpec spec = Spec();
    if (!doc.DoSaveAs(&spec)) std::abort();
  }

  // The rows of the customer's history and of two other customers like it.
  void MakeDatabase() {
    CRecordFile records_;
    FailRecordStatus(records_.OpenFile(file, false));
    FailRecordStatus(records_.LoadIndex());
    struct Stored {
      OSType type;
      long id;
      std::vector<char> data;
    };
    std::vector<Stored> history;
    const std::vector<Kind> kinds = HistoryKinds();
    for (const auto& entry : records_.Index()->entries) {
      bool wanted = false;
      for (const Kind& k : kinds) wanted = wanted || k.type == entry.recordType;
      if (!wanted) continue;
      ObjRecord r{};
      FailRecordStatus(records_.GetRecordCopy(&r, entry.recordType, entry.recordID));
      const char* bytes = *r.data;
      history.push_back({entry.recordType, long(entry.recordID),
                         std::vector<char>(bytes, bytes + plat::GetHandleSize(r.data))});
      ForgetRecord(&r);
    }
    records_.CloseFile();
    records = long(history.size());
    if (records != 5L * kEachKind) std::abort();

    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE history (customer INTEGER, type INTEGER, id INTEGER, data BLOB);"
                 "CREATE INDEX history_customer ON history (customer);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO history VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
    // Interleaved, as a table written over the years holds them.
    for (const Stored& s : history)
      for (int customer = 1; customer <= 3; ++customer) {
        sqlite3_bind_int(insert, 1, customer);
        sqlite3_bind_int64(insert, 2, s.type);
        sqlite3_bind_int64(insert, 3, s.id);
        sqlite3_bind_blob(insert, 4, s.data.data(), int(s.data.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
      }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  bench::ScratchFolder scratch;
  std::string file, database;
  long records = 0;
};

Office& TheOffice() {
  static Office office;
  return office;
}

long HistoryCount(CCustomer* c) {
  return c->GetMemoList()->GetNumItems() + c->GetQuoteHeaderList()->GetNumItems() +
         c->GetInvoiceHeaderList()->GetNumItems() + c->GetEMailList()->GetNumItems() +
         c->GetDocLinkList()->GetNumItems();
}

void OpenCustomer(benchmark::State& state) {
  Office& office = TheOffice();
  double seconds = 0;
  long opens = 0;
  for (auto _ : state) {
    const FileRef ref = office.Ref();
    auto doc = std::make_unique<CCustInfo>(new CCustomer(&ref, 0, true), kLoadMaskFull, true, false, true);
    plat::FSSpec spec = office.Spec();
    const auto start = std::chrono::steady_clock::now();
    doc->OpenFSFile(&spec);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++opens;
    state.PauseTiming();
    if (HistoryCount(doc->GetCustObject()) != office.Records()) {
      state.SkipWithError("the history was not read whole");
      break;
    }
    doc.reset();
    state.ResumeTiming();
  }
  office.oursMean = opens ? seconds / double(opens) : 0;
  state.counters["records"] = double(office.Records());
}

void SqliteCustomerRows(benchmark::State& state) {
  Office& office = TheOffice();
  const std::vector<Kind> kinds = HistoryKinds();
  sqlite3* db = nullptr;
  sqlite3_open(office.Database().c_str(), &db);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, id, data FROM history WHERE customer = ?", -1, &select, nullptr);
  double seconds = 0;
  long reads = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CObjectList history(true, false, false, false);
    sqlite3_bind_int(select, 1, 2);
    while (sqlite3_step(select) == SQLITE_ROW) {
      const OSType type = OSType(sqlite3_column_int64(select, 0));
      CDBResObject* object = nullptr;
      for (const Kind& k : kinds)
        if (k.type == type) object = k.make();
      if (!object) continue;
      CDBStream s(static_cast<const char*>(sqlite3_column_blob(select, 2)), sqlite3_column_bytes(select, 2));
      object->LoadDB(&s);
      object->SetResID(long(sqlite3_column_int64(select, 1)));
      history.Append(object);
    }
    sqlite3_reset(select);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++reads;
    state.PauseTiming();
    if (history.GetNumItems() != office.Records()) {
      state.SkipWithError("the rows were not read whole");
      break;
    }
    history.DisposeItems();
    state.ResumeTiming();
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  const double mean = reads ? seconds / double(reads) : 0;
  state.counters["records"] = double(office.Records());
  if (mean > 0 && office.oursMean > 0) state.counters["ratio"] = office.oursMean / mean;
}

}  // namespace

BENCHMARK(OpenCustomer)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteCustomerRows)->Unit(benchmark::kMillisecond);

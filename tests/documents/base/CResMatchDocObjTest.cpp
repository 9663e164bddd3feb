/*
 * Checks how a record keeps its two documents, the info document and the match document, through
 * opening, closing, replacing and handing over. The record makes RecordDocs, and these write each
 * title, close and delete into a log that the fixture owns, so the tests can compare the exact
 * order of events. A log has to outlive both the record and its documents, because destructors
 * write to it too. Most tests clear it just before the step they examine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/appleevents/AEDesc.h"
#include "documents/base/CBaseDoc.h"
#include "documents/base/CResMatchDocObj.h"
#include "framework/core/Failures.h"
#include "ui/dialogs/StandardDialogs.h"
#include "tests/framework/documents/DocFixture.h"

namespace c_res_match_doc_obj_test {

using Log = std::vector<std::string>;

// A document that writes down what happens to it.
class RecordDoc : public CBaseDoc {
 public:
  RecordDoc(std::string name, Log* log) : name(std::move(name)), log(log) {}
  ~RecordDoc() override { log->push_back("delete " + name); }
  void SetWindName() override { log->push_back("title " + name); }
  // Follows the self-deleting close of a document: after a true result the object is gone and no
  // pointer to it may be used. A refusal is logged as well, but leaves the document alive.
  bool Close(bool) override {
    log->push_back("close " + name);
    if (refuse) return false;
    delete this;
    return true;
  }
  std::string name;
  Log* log;
  bool refuse = false;
};

// A customer record whose documents are RecordDocs, numbered as made.
class CustomerRecord : public CResMatchDocObj {
 public:
  explicit CustomerRecord(Log* log) : CResMatchDocObj(0x0050, FourCC("cust"), FourCC("CUST"), false, true), log(log) {}
  // Serves for match documents as well as info documents, which is why the count reaches 2 once
  // both are open. The number is raised before use, so the first is doc1.
  CBaseDoc* MakeInfoDoc(CBaseDoc*, unsigned char) override {
    return new RecordDoc("doc" + std::to_string(++made), log);
  }
  // The downcasts hold because the documents these tests give a record are all RecordDocs.
  RecordDoc* Info() { return static_cast<RecordDoc*>(GetInfoDoc()); }
  RecordDoc* Match() { return static_cast<RecordDoc*>(GetMatchDoc()); }
  Log* log;
  int made = 0;
};

class MatchDocTest : public DocTest {
 protected:
  Log log;
};

TEST_F(MatchDocTest, OpeningTwiceMakesOneDocumentAndAMatchDocumentTakesOverWhenTheInfoOneCloses) {
  CustomerRecord record(&log);
  CBaseDoc* first = record.OpenInfoDoc(nullptr, true);
  EXPECT_EQ(record.OpenInfoDoc(nullptr, true), first);
  EXPECT_EQ(record.made, 1);
  record.OpenMatchDoc(nullptr);
  record.OpenMatchDoc(nullptr);
  EXPECT_EQ(record.made, 2);
  RecordDoc* match = record.Match();
  log.clear();
  // doc1 is deleted inside this call. The record must notice, move doc2 into the info place, empty
  // the match place and have doc2 renew its title.
  record.Info()->Close(false);
  EXPECT_EQ(record.GetInfoDoc(), match);
  EXPECT_EQ(record.GetMatchDoc(), nullptr);
  EXPECT_EQ(log, (Log{"close doc1", "delete doc1", "title doc2"}));
}

TEST_F(MatchDocTest, CloseWindowsStopsAtTheFirstRefusal) {
  struct Case {
    bool matchRefuses;
    bool infoRefuses;
    bool closed;
    Log log;
  };
  // The match document is asked first. If it refuses, the info document is not asked at all; if
  // only the info document refuses, the match document has already gone by then.
  const Case cases[] = {
      {false, false, true, {"close doc2", "delete doc2", "close doc1", "delete doc1"}},
      {true, false, false, {"close doc2"}},
      {false, true, false, {"close doc2", "delete doc2", "close doc1"}},
  };
  for (const Case& c : cases) {
    log.clear();
    auto record = std::make_unique<CustomerRecord>(&log);
    record->OpenInfoDoc(nullptr, false);
    record->OpenMatchDoc(nullptr);
    // Set after both documents are open, since opening is what creates them.
    record->Match()->refuse = c.matchRefuses;
    record->Info()->refuse = c.infoRefuses;
    Log closing;
    EXPECT_EQ(record->CloseWindows(false), c.closed);
    // Only the closings, not the title the surviving match document renews.
    for (auto& line : log)
      if (line.rfind("title", 0) != 0) closing.push_back(line);
    EXPECT_EQ(closing, c.log);
    // One refusal from either side leaves an info document on the record; only a full close
    // empties that place.
    EXPECT_EQ(record->GetInfoDoc() != nullptr, c.infoRefuses || c.matchRefuses);
  }
}

TEST_F(MatchDocTest, DocumentsGoWithTheRecordOrPassToItsSuccessor) {
  {
    CustomerRecord record(&log);
    record.OpenInfoDoc(nullptr, false);
    record.OpenMatchDoc(nullptr);
    // Another info document discards the match document.
    CBaseDoc* other = new RecordDoc("other", &log);
    record.SetInfoDoc(other);
    EXPECT_EQ(record.GetMatchDoc(), nullptr);
    EXPECT_EQ(log, (Log{"delete doc2"}));
    record.OpenMatchDoc(nullptr);
    // Drops what opening doc3 logged, so that the check after the block sees only what the
    // record's destructor does.
    log.clear();
  }
  EXPECT_EQ(log, (Log{"delete doc3", "delete other"}));  // match first

  log.clear();
  // Held by a plain pointer because HandInResignation deletes it; a smart pointer would delete it
  // a second time.
  auto* old = new CustomerRecord(&log);
  auto successor = std::make_unique<CustomerRecord>(&log);
  CBaseDoc* info = old->OpenInfoDoc(nullptr, false);
  old->OpenMatchDoc(nullptr);
  CBaseDoc* match = old->GetMatchDoc();
  old->HandInResignation(successor.get());  // deletes the old record
  EXPECT_EQ(successor->GetInfoDoc(), info);
  EXPECT_EQ(successor->GetMatchDoc(), match);
  // An empty log shows that the documents changed hands without being closed, deleted or given a
  // new title.
  EXPECT_EQ(log, Log{});
  // The successor now hears of its documents going.
  static_cast<RecordDoc*>(match)->Close(false);
  EXPECT_EQ(successor->GetMatchDoc(), nullptr);
}

TEST_F(MatchDocTest, ScriptsSeeAWindowOnlyWhenTheInfoDocumentHasOne) {
  CustomerRecord record(&log);
  EXPECT_EQ(record.CountObjects(FourCC("cwin")), 0);
  record.OpenInfoDoc(nullptr, false);  // a document without a window
  EXPECT_EQ(record.CountObjects(FourCC("cwin")), 0);
  AEDesc token{};
  // Index 1 is the first place a window could have and 0 lies below the range; both must fail with
  // the same code and message, as there is no window to give.
  for (long index : {1L, 0L}) {
    EXPECT_EQ(CodeOf([&] { record.GetElementByIndex(FourCC("cwin"), index, &token); }), kFailCancelled) << index;
    EXPECT_EQ(MessageOf([&] { record.GetElementByIndex(FourCC("cwin"), index, &token); }),
              SpecifyMsg(kScriptingErrorsList, 1))
        << index;
  }
}

TEST_F(MatchDocTest, ClosingAMatchDocumentKeepsOneDocumentOnTheRecord) {
  struct Case {
    const char* what;
    bool givenIsMatch;
    Log log;
  };
  // Given its own match document, the record deletes doc1 and keeps doc2. Given another document,
  // it deletes doc2 and the given one is titled.
  const Case cases[] = {
      {"the record's own match document", true, {"delete doc1", "title doc2", "title doc2"}},
      {"another document", false, {"delete doc2", "title given"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    CustomerRecord record(&log);
    record.OpenInfoDoc(nullptr, false);
    record.OpenMatchDoc(nullptr);
    // Declared after the record, so the given document is destroyed first at the end of each
    // round.
    std::unique_ptr<RecordDoc> given(c.givenIsMatch ? nullptr : new RecordDoc("given", &log));
    CBaseDoc* doc = c.givenIsMatch ? record.GetMatchDoc() : given.get();
    log.clear();
    CloseMatchDoc(&record, doc);
    EXPECT_EQ(log, c.log);
    EXPECT_NE(record.GetInfoDoc(), nullptr);
    log.clear();
  }
}

}  // namespace c_res_match_doc_obj_test

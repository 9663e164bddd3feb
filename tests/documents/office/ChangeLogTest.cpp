// The office's change log: change descriptions, the current log and its
// archives in the properties file under two programs at once, suspended
// logging, and the archive files written out and read back.

#include "documents/office/CChangeLog.h"

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/app/AppGlobals.h"
#include "documents/office/CLogList.h"
#include "documents/office/CLogRecord.h"
#include "documents/office/CPropsDoc.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/documents/PropsFileFixture.h"

namespace change_log_test {

using namespace mutest;
using propstest::ReadLog;

// Runs fn and turns its outcome into a number a test can compare: the code of the CException it
// threw, or 0 when it returned normally. Exceptions of other types pass straight through to the
// test framework.
short FailCodeOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const CException& e) {
    return e.Code();
  }
  return 0;
}

// A properties file that can be told to fail a write or refuse a deletion, so the tests can break
// off the log's work at a chosen step.
class LogPropsDoc : public propstest::PropsFile {
 public:
  void Edit1Object(CDBResObject* object, bool recordHappening) override {
    // Edits are counted only while failEditAt is above 0, because the first half of the condition
    // stops the increment. With failEditAt 2 and edits 0, the first call goes through, the second
    // throws before the base class sees the object, and a third would go through again.
    if (failEditAt > 0 && ++edits == failEditAt) Fail(plat::ioErr);
    CPropsDoc::Edit1Object(object, recordHappening);
  }
  bool DeleteObject(CDBResObject* object, bool force) override {
    // Refuses before the base class is called, so the record stays in the file.
    if (refuseDelete) return false;
    return CPropsDoc::DeleteObject(object, force);
  }
  int failEditAt = 0;
  int edits = 0;
  bool refuseDelete = false;
};

class ChangeLogTest : public MultiDocTest {
 protected:
  // The entry names come from the loaded resource files, so these must be in place before a test
  // describes a change.
  void SetUp() override {
    MultiDocTest::SetUp();
    for (const char* file : {"/resources/privileges.json", "/resources/changelog.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    CPropsDoc::ForgetVersionQuestion();
  }
  // Saves a new file under the fixed name "props" and turns logging on. The check is an EXPECT
  // because an ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<LogPropsDoc> NewProps() {
    auto doc = std::make_unique<LogPropsDoc>();
    plat::FSSpec spec = Spec("props");
    EXPECT_TRUE(doc->DoSaveAs(&spec));
    doc->SetPropAttr(kPropAttrLog, true);
    return doc;
  }
  // Opens the same "props" file through a second document, which plays the other program. NewProps
  // must have made the file first.
  std::unique_ptr<LogPropsDoc> OpenProps() {
    auto doc = std::make_unique<LogPropsDoc>();
    plat::FSSpec spec = Spec("props");
    doc->OpenFSFile(&spec);
    doc->SetPropAttr(kPropAttrLog, true);
    return doc;
  }
  static void Log(CChangeLog& log, const std::string& text) {
    LogChange change;
    // One bit must be set, since AddLogChange ignores an empty change and the entry would not
    // appear.
    MergeLogChange(&change, 0, 1);
    log.AddLogChange(&change, nullptr, 2, text.c_str(), "");
  }
  // Lists the first text of the entries in list order, which is newest first. Records count from
  // 1, and a null log gives an empty vector, so the result of ReadLog can be passed in directly.
  static std::vector<std::string> Texts(CLogList* log) {
    std::vector<std::string> texts;
    for (long i = 1; log && i <= log->GetNumRecords(); ++i)
      texts.emplace_back(static_cast<const char*>(log->NthRecord(i)->text1));
    return texts;
  }
  static std::string S(const CString& s) { return std::string(static_cast<const char*>(s)); }
  // Builds the expected description from entry numbers: the names joined by a comma without a
  // space, and an empty string for no entries.
  std::string Entries(std::initializer_list<short> entries) {
    std::string text;
    for (short e : entries) text += (text.empty() ? "" : ",") + ListText(kLogChangeNames, e);
    return text;
  }
};

TEST_F(ChangeLogTest, DescriptionCases) {
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/changelog.json"), plat::noErr);
  struct Case {
    long kind;
    unsigned long first, second;
    std::initializer_list<short> entries;
  };
  // Bits select entries by position, from a start that depends on the kind. For kind 2 the second
  // word starts at entry 20: 5 is bits 0 and 2, giving 20 and 22, and 128 is bit 7, giving 27. For
  // kind 10 it starts at 4, so 4096, bit 12, gives 16. Entries chosen by the first word come
  // before these.
  const Case cases[] = {
      {2, 1, 5, {1, 20, 22}},
      {2, 3, 128, {1, 2, 27}},
      {9, 0, 0, {3}},  // whatever the bits
      {9, 2, 0xFF, {2, 3}},
      {8, 1, 0xFF, {1}},  // the first word only
      {10, 0, 1, {4}},
      {10, 0, 4096, {16}},
      {10, 0, 8192, {17}},
      {10, 0, 1 | 8192, {4, 17}},
      {3, 0, 7, {25, 30, 31}},
      {1, 0, 3, {18, 19}},
      {6, 0, 3, {28}},
      {7, 0, 1, {29}},
      {32, 0, 1, {32}},
      {0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    LogChange change{c.first, c.second};
    EXPECT_EQ(S(GetChangeDesc(c.kind, &change)), Entries(c.entries)) << c.kind << " " << c.second;
  }

  LogChange change;
  EXPECT_TRUE(NoLogChange(&change));
  MergeLogChange(&change, 1, 4);
  // Merging adds bits to those already there: second words 4 and 2 make 6, while the first word
  // keeps its 1.
  MergeLogChange(&change, 0, 2);
  EXPECT_TRUE(HasChange(&change, 1, 6));
  EXPECT_FALSE(HasChange(&change, 0, 1));
  ResetLogChange(&change);
  EXPECT_TRUE(NoLogChange(&change));
}

TEST_F(ChangeLogTest, ArchiveNamesAndTheirOrder) {
  struct Case {
    long number;
    LongDateTime time;
    const char* want;
  };
  // The number is padded to two digits but not cut, so 7 becomes 07 and 100 stays 100. Date and
  // time parts are padded as well.
  const Case cases[] = {
      {7, LongDateToSeconds(2026, 12, 14, 9, 5, 3), "Log 07 20261214 09-05-03.zlg"},
      {12, LongDateToSeconds(2026, 1, 2, 23, 59, 0), "Log 12 20260102 23-59-00.zlg"},
      {100, LongDateToSeconds(1999, 10, 30, 0, 0, 9), "Log 100 19991030 00-00-09.zlg"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogArchiveFileName(c.number, c.time), c.want);

  // Only archive files are listed, by their number, highest first.
  for (const char* name : {"Log 9 20260101 00-00-00.zlg", "Log 10 20260101 00-00-00.zlg",
                           "Log 02 20260101 00-00-00.zlg", "Log 10 20260101 00-00-00 2.zlg", "notes.txt"}) {
    plat::FSSpec spec = Spec(name);
    ASSERT_EQ(plat::FSpCreate(spec, gSignature, std::string(name) == "notes.txt" ? FourCC("TEXT") : kLogArchiveFileType),
              plat::noErr);
  }
  // The order is by numeric value, not by text: 10 comes before 9, and 02 counts as 2 and comes
  // last. Of the two files numbered 10, the one with the extra " 2" comes first.
  const std::vector<std::string> want = {"Log 10 20260101 00-00-00 2.zlg", "Log 10 20260101 00-00-00.zlg",
                                         "Log 9 20260101 00-00-00.zlg", "Log 02 20260101 00-00-00.zlg"};
  EXPECT_EQ(CChangeLog::ListLogArchiveFiles(folder), want);
}

TEST_F(ChangeLogTest, TheFiveHundredthEntryMakesAnArchive) {
  auto a = NewProps();
  CChangeLog log(a.get());

  // Off, or an empty change: nothing is written.
  LogChange none;
  log.AddLogChange(&none, nullptr, 2, "empty", "");
  a->SetPropAttr(kPropAttrLog, false);
  Log(log, "off");
  EXPECT_EQ(ReadLog(*a, kRecLogCurrent, 1), nullptr);
  a->SetPropAttr(kPropAttrLog, true);

  CMultiUserDoc::SetLocalUserNumber(3);
  // Entry 500 fills the log, which moves to archive record 100 as number 1. Entry 501 then opens
  // the new current log, number 2.
  for (int i = 1; i <= 501; ++i) Log(log, std::to_string(i));
  auto current = ReadLog(*a, kRecLogCurrent, 1);
  auto archive = ReadLog(*a, kRecLogArchive, 100);
  ASSERT_TRUE(current && archive);
  EXPECT_EQ(archive->archiveNumber, 1);
  EXPECT_EQ(archive->GetNumRecords(), 500);
  EXPECT_EQ(S(archive->NthRecord(1)->text1), "500") << "newest first";
  EXPECT_EQ(S(archive->NthRecord(500)->text1), "1");
  EXPECT_EQ(archive->NthRecord(1)->user, 3UL);
  EXPECT_EQ(current->archiveNumber, 2);
  EXPECT_EQ(Texts(current.get()), std::vector<std::string>{"501"});

  // With 100 and 101 not yet written out, the next archive takes 102.
  {
    // An empty list placed at id 101 stands for an archive made in the meantime. The shared file
    // has to be open around the direct Add1Object.
    CLogList other;
    a->OpenSharedFile(3);
    a->Add1Object(&other, 101, false);
    a->CloseSharedFile();
  }
  // These 499 entries join "501", already in the current log, to make the next 500. Ids 100 and
  // 101 are taken, so the archive goes to 102, yet its archive number is 2: record ids and archive
  // numbers run separately.
  for (int i = 502; i <= 1000; ++i) Log(log, std::to_string(i));
  auto second = ReadLog(*a, kRecLogArchive, 102);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->archiveNumber, 2);
  EXPECT_EQ(S(second->NthRecord(500)->text1), "501");
  // Right after archiving, the current log still exists as a record, but with no entries.
  EXPECT_EQ(ReadLog(*a, kRecLogCurrent, 1)->GetNumRecords(), 0);
}

// Only a log that ended too soon used to be started again: one whose list
// held an unknown tag (9) or whose own tag was wrong (12) made every later
// change fail to log, for good.
TEST_F(ChangeLogTest, ADamagedCurrentLogIsStartedAgain) {
  struct Case {
    const char* what;
    short failure;
    std::function<void(Handle)> damage;
  };
  // The damage is done on the stored bytes. Cutting at 20 bytes ends the data just where the first
  // entry's tag, bytes 20 and 21, would begin; the second case overwrites that tag, and the third
  // changes the tag of the log itself.
  const Case cases[] = {
      {"it ends inside the list", kErrEndOfData, [](Handle h) { plat::SetHandleSize(h, 20); }},
      {"its list holds an unknown tag", 9,
       [](Handle h) {
         // After the version, the record part, the archive number and the
         // list's own tag: the first entry's tag.
         (*h)[20] = 0x77;
         (*h)[21] = 0x77;
       }},
      {"its own tag is another class's", 12, [](Handle h) { (*h)[5] = static_cast<char>((*h)[5] - 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto a = NewProps();
    CChangeLog log(a.get());
    Log(log, "lost");
    {
      // Remembers whether the file was already held, so that the block closes it only if it was
      // the one to open it.
      bool took = a->FileHeld();
      a->OpenSharedFile(3);
      ObjRecord record;
      ASSERT_TRUE(a->GetRecordCopy(&record, kRecLogCurrent, 1));
      c.damage(record.data);
      // The qualified call goes straight to the CMultiUserDoc version and skips overrides further
      // down, so the damaged bytes are written as they are.
      a->CMultiUserDoc::UpdateRecord(&record);
      plat::DisposeHandle(record.data);
      // The handle has just been disposed of, so the record must not go on pointing to it.
      record.data = nullptr;
      if (!took) a->CloseSharedFile();
    }
    // Shows that the damage took hold and that reading reports it, before logging is tried on top
    // of it.
    EXPECT_EQ(FailCodeOf([&] { ReadLog(*a, kRecLogCurrent, 1); }), c.failure);
    Log(log, "kept");
    Log(log, "and kept");
    auto current = ReadLog(*a, kRecLogCurrent, 1);
    ASSERT_TRUE(current);
    // "lost" is gone with the damaged log. The second entry shows that the new log can be read
    // back and added to, and its number starts at 1 again.
    EXPECT_EQ(Texts(current.get()), (std::vector<std::string>{"and kept", "kept"}));
    EXPECT_EQ(current->archiveNumber, 1);
    // The document goes before its file is removed, and the file must go because the next case
    // saves a new one under the same name.
    a.reset();
    fs::remove(folder / "props");
  }
}

TEST_F(ChangeLogTest, SuspendedEntriesAreAddedOnResumeAndAFailureKeepsTheRest) {
  auto a = NewProps();
  CChangeLog log(a.get());
  Log(log, "0");
  log.SetSuspendLogging(true);
  for (int i = 1; i <= 503; ++i) Log(log, std::to_string(i));
  EXPECT_EQ(Texts(ReadLog(*a, kRecLogCurrent, 1).get()), std::vector<std::string>{"0"})
      << "nothing written while suspended";
  ASSERT_TRUE(log.GetLogQueue());
  EXPECT_EQ(log.GetLogQueue()->GetNumItems(), 503);

  // The log is written at the archive and at the end; the second write
  // fails.
  a->edits = 0;
  a->failEditAt = 2;
  EXPECT_NE(FailCodeOf([&] { log.SetSuspendLogging(false); }), 0);
  ASSERT_TRUE(log.GetLogQueue());
  // The log held "0" already, so the first 499 queued entries fill it to 500 and leave the queue
  // with the archive. Of 503, "500" to "503" remain.
  EXPECT_EQ(log.GetLogQueue()->GetNumItems(), 4) << "the entries after the archive stay queued";
  auto archive = ReadLog(*a, kRecLogArchive, 100);
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->GetNumRecords(), 500);
  EXPECT_EQ(S(archive->NthRecord(1)->text1), "499");
  EXPECT_EQ(S(archive->NthRecord(500)->text1), "0");
  EXPECT_TRUE(Texts(ReadLog(*a, kRecLogCurrent, 1).get()).empty());

  a->failEditAt = 0;
  // Resuming is what empties the queue, so logging is suspended once more just to resume it, this
  // time without a failing write.
  log.SetSuspendLogging(true);
  log.SetSuspendLogging(false);
  EXPECT_EQ(log.GetLogQueue(), nullptr);
  EXPECT_EQ(Texts(ReadLog(*a, kRecLogCurrent, 1).get()), (std::vector<std::string>{"503", "502", "501", "500"}));
  EXPECT_EQ(ReadLog(*a, kRecLogCurrent, 1)->archiveNumber, 2);
  EXPECT_FALSE(ReadLog(*a, kRecLogArchive, 101)) << "each entry archived once";
}

TEST_F(ChangeLogTest, TwoProgramsLoggingAtOnceLoseNothing) {
  auto a = NewProps();
  auto b = OpenProps();
  CChangeLog logA(a.get()), logB(b.get());
  // The 600 entries alternate between the programs, so the archive fills after 250 rounds and 100
  // entries are left in the current log. Each program has to work from the log in the file, or it
  // would overwrite what the other had added.
  for (int i = 0; i < 300; ++i) {
    Log(logA, "a" + std::to_string(i));
    Log(logB, "b" + std::to_string(i));  // b never took in a's changes
  }
  auto archive = ReadLog(*a, kRecLogArchive, 100);
  auto current = ReadLog(*a, kRecLogCurrent, 1);
  ASSERT_TRUE(archive && current);
  EXPECT_EQ(ReadLog(*a, kRecLogArchive, 101), nullptr) << "one archive, not one per program";
  std::multiset<std::string> all;
  for (CLogList* l : {archive.get(), current.get()})
    for (const std::string& t : Texts(l)) all.insert(t);
  EXPECT_EQ(all.size(), 600u);
  // The multiset shows that nothing is missing, the set that nothing was written twice: a
  // duplicate would make the set smaller than 600.
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 600u) << "each entry once";
  EXPECT_EQ(current->archiveNumber, 2);
}

TEST_F(ChangeLogTest, ArchivesAreWrittenToFilesBeforeTheirRecordsGo) {
  // A fixed clock makes the archive's file name predictable.
  SetDateTimeSource([] { return LongDateToSeconds(2026, 12, 14, 9, 5, 3); });
  auto a = NewProps();
  CChangeLog log(a.get());
  for (int i = 1; i <= 500; ++i) Log(log, std::to_string(i));
  // Fills the archive list from the file; DumpLogArchiveTo works through it and leaves it empty
  // once the records are deleted.
  log.LoadArchiveList();
  ASSERT_EQ(log.GetArchiveList()->GetNumItems(), 1);
  const fs::path archives = folder / kLogArchiveFolderName;

  // A refused deletion is the cancel; the file stays, and so does the record.
  a->refuseDelete = true;
  // The file is written before the deletion is tried, so breaking off here can leave a second copy
  // of the entries but does not lose them.
  EXPECT_EQ(FailCodeOf([&] { log.DumpLogArchiveTo(archives); }), kFailCancelled);
  EXPECT_TRUE(fs::exists(archives / "Log 01 20261214 09-05-03.zlg"));
  EXPECT_TRUE(ReadLog(*a, kRecLogArchive, 100));

  // The next pass writes it again under a name of its own, then deletes it.
  a->refuseDelete = false;
  log.DumpLogArchiveTo(archives);
  EXPECT_FALSE(ReadLog(*a, kRecLogArchive, 100));
  EXPECT_TRUE(log.GetArchiveList()->IsEmpty());
  const auto names = CChangeLog::ListLogArchiveFiles(archives);
  // The clock has not moved, so the second file would have had the name of the first. Both must
  // exist and hold the full 500 entries.
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names) {
    auto read = CChangeLog::ReadLogArchiveFile(archives / name);
    EXPECT_EQ(read->GetNumRecords(), 500) << name;
    EXPECT_EQ(read->archiveNumber, 1);
    EXPECT_EQ(S(read->NthRecord(1)->text1), "500");
  }

  // A new archive then takes id 100 again.
  for (int i = 501; i <= 1000; ++i) Log(log, std::to_string(i));
  EXPECT_TRUE(ReadLog(*a, kRecLogArchive, 100));

  // A damaged file is listed but cannot be read.
  {
    // Replaces the contents of an existing archive with five bytes. Listing does not look inside
    // the files, so the count stays at 2, and the damage shows when the file is read.
    std::ofstream damaged(archives / names[0], std::ios::binary | std::ios::trunc);
    const char bytes[] = {0, 0, 0, 0x50, 0x41};
    damaged.write(bytes, sizeof bytes);
  }
  EXPECT_EQ(CChangeLog::ListLogArchiveFiles(archives).size(), 2u);
  EXPECT_EQ(FailCodeOf([&] { (void)CChangeLog::ReadLogArchiveFile(archives / names[0]); }), kErrEndOfData);
}

}  // namespace change_log_test

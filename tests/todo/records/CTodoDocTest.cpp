// The to-do file's document and its header record: the header's stored
// form and its older versions, damaged headers refused without reading past
// their data, the user's own file opened through the user's preferences
// deciding (or refusing) the installation's user, and what the document
// answers while it keeps no to-dos.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "framework/app/AppGlobals.h"
#include "documents/shared/CCheckSharedFile.h"
#include "framework/app/MenuBarLayer.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/clock/Ticks.h"
#include "reports/model/CFindRequest.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/Aliases.h"
#include "store/recordfile/CRecordFile.h"
#include "tests/prefs/UserPrefsFixture.h"
#include "todo/records/CBanner.h"
#include "todo/records/CTodo.h"
#include "todo/records/CTodoDoc.h"
#include "todo/records/CTodoDocHeader.h"
#include "todo/records/TodoRecords.h"
#include "todo/records/TodoService.h"
#include "util/services/StandardDialogService.h"
#include "util/text/NumberText.h"

namespace c_todo_doc_test {

using namespace objtest;
using prefstest::kMe;
namespace fs = std::filesystem;

// Tests the to-do document on real files in the fixture's folder: the header's stream form,
// opening and saving, sharing between documents and processes, permissions, and the conversion of
// flat files. Many tests write a file with one document, name it in the preferences, open it with
// a second document and then read the file through HeaderOnDisk or RecordBytes, which go round
// CTodoDoc. The local user number, the proved flag, gUserPrefs and the services are global, so the
// fixtures set them up and put them back. The derived fixtures add scripted windows in place of
// the dialogs, or flat files written byte by byte.
constexpr unsigned long kOtherUser = 7;
constexpr OSType kTodoRecordType = FourCC("tDoR");  // stands for the to-dos' records

// Records the alerts the document shows.
class AlertLog : public CStandardDialogService {
 public:
  // An alert given as plain text is logged as -1, which no list and index of positive numbers can
  // produce.
  void AlertDialog(ConstStringPtr) override { shown.push_back(-1); }
  // List and index are packed into one number, so list 5 with index 12 is logged as 5012. Tests
  // build the expected value in the same way.
  void AlertDialogString(short listId, short index) override { shown.push_back(listId * 1000 + index); }
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return false; }
  std::vector<long> shown;
};

// The user's answers when the own file cannot be found: make a new one.
class NewFileTodoDoc : public CTodoDoc {
 public:
  // Stands in for the question asked when the preferences lead to no file. The answer sends the
  // document on to the file dialog, whose own answer the test must have queued beforehand.
  long AskForDefaultFile(ConstStringPtr) override {
    ++asked;
    return cmdChoose2Other;
  }
  int asked = 0;
};

// Gives each test new preferences in the name of "Ann Owner", a log in place of the alerts, and
// helpers that make a to-do file, name it in the preferences and read it back from disk.
class TodoDocTest : public prefstest::UserPrefsTest {
 protected:
  void SetUp() override {
    UserPrefsTest::SetUp();
    RegisterTodoRecords();
    userPrefs = std::make_unique<CUserPrefs>();
    userPrefs->CreateNewPrefs();
    userPrefs->Fields().myDetails[0] = "Ann Owner";
    // The global borrows the object; `userPrefs` goes on owning it.
    gUserPrefs = userPrefs.get();
    previousDialogs = StandardDialogService();
    SetStandardDialogService(&alerts);
    // The flag is static and decides whether ReadAppsTodo may change the local user, so a value
    // left by an earlier test would alter the outcome of this one.
    CTodoDoc::SetRunUserProved(false);
  }
  void TearDown() override {
    // The watch over the open files is the application's, deleted as it
    // quits; a test's would otherwise carry its clock into the next test.
    delete gCheckChore;
    CTodoDoc::SetRunUserProved(false);
    SetStandardDialogService(previousDialogs);
    // Cleared before the preferences are destroyed, so that the global does not point at a dead
    // object.
    gUserPrefs = nullptr;
    userPrefs.reset();
    plat::ClearFileDialogScript();
    UserPrefsTest::TearDown();
  }

  // A to-do file owned by `owner` (0: none), made as that user makes it.
  void MakeTodoFile(const std::string& name, unsigned long owner) {
    // DoSaveAs makes the local user the owner of the file, so the number is switched for the save
    // and set to kMe again afterwards. With 0 the file is stored without an owner.
    CMultiUserDoc::SetLocalUserNumber(owner);
    CTodoDoc doc;
    // A mark for later: a test that finds 3 here knows that the header came from the file and not
    // from the defaults.
    doc.Fields().listSortColumn = 3;
    plat::FSSpec spec = Spec(name);
    EXPECT_TRUE(doc.DoSaveAs(&spec));
    CMultiUserDoc::SetLocalUserNumber(kMe);
  }
  // The user's preferences name the file as the user's to-do file.
  void NameTodoFile(const std::string& name) {
    plat::AliasRecord alias;
    ASSERT_EQ(plat::NewAlias(Spec(name), &alias), plat::noErr);
    userPrefs->SetTodoFile(&alias);
  }
  // The header as another program reads it from the file.
  TodoHeaderFields HeaderOnDisk(const std::string& name) {
    // Opens the file on its own and loads the header record into a header without a document, so
    // the result shows what was written and not what some document still holds in memory.
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / name).string(), false));
    ObjRecord record;
    FailRecordStatus(file.GetRecordCopy(&record, kRecTodoDocHeader, kTodoDocHeaderID));
    CDBStream stream(record.data, true);
    // The stream has the handle now. The record lets go of it, so that the two do not both hold
    // the same data.
    record.data = nullptr;
    CTodoDocHeader header(nullptr);
    header.LoadDB(&stream);
    // Moved out, because the header that holds the fields ends with this function.
    return std::move(header.Fields());
  }
  std::vector<unsigned char> RecordBytes(const std::string& name, OSType type, long id) {
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / name).string(), false));
    ObjRecord record;
    FailRecordStatus(file.GetRecordCopy(&record, type, id));
    // The data is a handle, a pointer to a pointer, hence the two stars. The bytes are copied into
    // the vector before ForgetRecord gives up the record.
    std::vector<unsigned char> bytes(*record.data, *record.data + plat::GetHandleSize(record.data));
    ForgetRecord(&record);
    return bytes;
  }

  std::unique_ptr<CUserPrefs> userPrefs;
  AlertLog alerts;
  CStandardDialogService* previousDialogs = nullptr;
};

// ---- The stored form

TEST_F(TodoDocTest, TheHeaderIsStoredFieldByFieldAsItsFormatSays) {
  // The test sets nearly every field to a value of its own, so that two fields stored in the wrong
  // order would show in the bytes.
  CTodoDocHeader header(nullptr);
  TodoHeaderFields& f = header.Fields();
  f.ownerName = "Ann";
  f.remoteViewBits = 5;
  f.listFrame = {1, 2, 3, 4};
  f.monthFrame = {5, 6, 7, 8};
  f.dayFrame = {9, 10, 11, 12};
  f.weekFrame = {13, 14, 15, 16};
  f.listShowBits = 0x21;
  f.listPeriodChoice = 2;
  f.listDisplayChoice = 3;
  // Negative on purpose: it has to appear as FF FF, a signed short, ahead of the single byte for
  // the direction.
  f.listSortColumn = -1;
  f.listSortAscending = 0;
  f.checkPassStamp = 0x0A0B0C0D;
  // The second id uses its top byte, so an id cut to two or three bytes would be noticed.
  f.openStickies = {17, 0x01000002};
  f.owner = 7;
  f.centreName = "Centre";
  header.SetResTimeStamp(0x11223344);
  // Written out by hand, not with the code under test. The record part is the tag, the time stamp,
  // a zero short and the tag again. The columns are not set above, so these are a new header's
  // own: field 2 at width 50, field 4 at 100, field 6 at 40, and then five empty ones of eight
  // bytes each.
  const Bytes expected = Cat({Hex("00 59 11 22 33 44 00 00 00 59"),  // the record part, tag 89
                              Z("Ann"), Word(5),
                              Hex("00 01 00 02 00 03 00 04  00 05 00 06 00 07 00 08"),
                              Hex("00 09 00 0A 00 0B 00 0C  00 0D 00 0E 00 0F 00 10"),
                              Hex("00 21 00 02 00 03"),
                              Hex("00 08"),  // eight columns: field, width
                              Hex("00 00 00 02 00 00 00 32  00 00 00 04 00 00 00 64  00 00 00 06 00 00 00 28"),
                              Bytes(5 * 8, 0),
                              Hex("FF FF 00"), Word(0x0A0B0C0D),
                              Word(2), Word(17), Word(0x01000002),
                              Word(7),
                              Word(0),  // no message-centre alias
                              Z("Centre")});
  // Compared as hex text, so that a failure prints readable bytes.
  EXPECT_EQ(ToHex(Stored(header)), ToHex(expected));
}

TEST_F(TodoDocTest, OlderHeadersReadWithoutTheWeekFrameAndWithTheDroppedShort) {
  struct Case {
    long version;
    bool weekFrame;
    bool droppedShort;
  };
  // The versions stand on both sides of two changes of format: the week frame comes in with 50 and
  // the short goes out with 75. Version 29 also takes the older record part, used below 35.
  // Versions 29 and 80 are the outermost ones that load; the next test has 28 and 81 refused.
  const Case cases[] = {{29, false, true}, {49, false, true}, {50, true, true}, {74, true, true}, {75, true, false},
                        {80, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CDBStream s(c.version);
    s.StoreBlockStart(kTagTodoDocHeader);
    if (c.version >= 35) {
      s.StoreUnsignedLong(99);  // stamp
      s.StoreShort(0);
      s.StoreBlockStart(kTagTodoDocHeader);
    } else {
      s.StoreLong(0);  // the older form's element id, then the stamp
      s.StoreUnsignedLong(99);
    }
    // From here on the fields are stored in the order in which the header reads them. The two
    // optional ones are written only for the versions that have them.
    s.StoreCString("Bo");
    s.StoreLong(2);
    const Rect list{10, 10, 200, 300}, month{20, 20, 220, 320}, day{30, 30, 230, 330}, week{40, 40, 240, 340};
    s.StoreRect(&list);
    s.StoreRect(&month);
    s.StoreRect(&day);
    if (c.weekFrame) s.StoreRect(&week);
    s.StoreShort(7);
    s.StoreShort(8);
    s.StoreShort(2);
    // Three columns are stored although the header has room for eight, so the reader must go by
    // the stored count and leave the rest empty.
    const PopTableColDef three[] = {{4, 80}, {2, 60}, {6, 30}};
    s.StoreColDefs(three, 3);
    // An odd value on purpose: a reader that did not skip this short would report -9 as the sort
    // column in place of 1.
    if (c.droppedShort) s.StoreShort(-9);
    s.StoreShort(1);
    s.StoreChar(1);
    s.StoreUnsignedLong(40);
    s.StoreLong(1);
    s.StoreLong(123);
    s.StoreUnsignedLong(kOtherUser);
    s.StoreAlias(nullptr);
    s.StoreCString("Mail");
    CDBStream in(*s.GetDBHandle(), s.GetStoredLength());
    CTodoDocHeader header(nullptr);
    ASSERT_NO_THROW(header.LoadDB(&in));
    const TodoHeaderFields& f = header.Fields();
    EXPECT_STREQ(f.ownerName, "Bo");
    EXPECT_EQ(f.remoteViewBits, 2u);
    EXPECT_EQ(f.dayFrame, day);
    EXPECT_EQ(f.weekFrame, c.weekFrame ? week : Rect{});
    EXPECT_EQ(f.listShowBits, 7);
    EXPECT_EQ(f.listDisplayChoice, 2);
    EXPECT_EQ(f.listColumns[0].fieldIndex, 4);
    EXPECT_EQ(f.listColumns[2].width, 30);
    EXPECT_EQ(f.listColumns[3].width, 0) << "the columns not stored are empty";
    EXPECT_EQ(f.listSortColumn, 1) << "the dropped short is not taken for the sort column";
    EXPECT_EQ(f.checkPassStamp, 40u);
    EXPECT_EQ(f.openStickies, std::vector<long>{123});
    EXPECT_EQ(f.owner, kOtherUser);
    EXPECT_STREQ(f.centreName, "Mail");
    // A misread optional field would shift what follows it, and the reader would then stop before
    // or after the end of the data.
    EXPECT_EQ(in.GetLoadPosition(), in.GetStoredLength()) << "read to its end";
  }
}

// Cut at every byte, with an open-sticky count past the data, an owner no
// user can have, or a version no program wrote: failure 7, and the
// document keeps what it had.
TEST_F(TodoDocTest, DamagedHeadersFailAsDamagedDataAndChangeNothing) {
  CTodoDocHeader source(nullptr);
  source.Fields().ownerName = "Cy";
  source.Fields().openStickies = {4, 5, 6};
  source.Fields().owner = 3;
  source.Fields().centreName = "Centre";
  const Bytes whole = Stored(source);

  CTodoDoc doc;
  doc.Fields().ownerName = "Kept";
  doc.Fields().openStickies = {1};
  // Every bad header is loaded into the same document, which already holds "Kept" and one sticky
  // id. The load must therefore finish reading and checking before it replaces anything; a single
  // field taken over too early would fail this case and the ones after it.
  auto expectDamaged = [&](const Bytes& bytes, long version, const std::string& what) {
    auto in = Reading(version, bytes);
    EXPECT_EQ(FailureOf([&] { doc.GetHeader()->LoadDB(in.get()); }), kFailEndOfData) << what;
    EXPECT_STREQ(doc.Fields().ownerName, "Kept") << what;
    EXPECT_EQ(doc.Fields().openStickies, std::vector<long>{1}) << what;
  };
  // Stops one short of the whole length, since the complete record is valid. A cut at 0 is the
  // empty record.
  for (std::size_t cut = 0; cut < whole.size(); ++cut)
    expectDamaged(Bytes(whole.begin(), whole.begin() + long(cut)), kStreamVersion, "cut at " + std::to_string(cut));

  // The sticky count, then its three ids, the owner, the empty alias and
  // the centre's name end the record.
  const std::size_t count = whole.size() - (4 + 3 * 4 + 4 + 4 + 7);
  Bytes past = whole;
  // Makes sure that the offset really lands on the count of 3. If the format grows a field at its
  // end, the test stops here and does not overwrite some other value.
  ASSERT_EQ(Bytes(past.begin() + long(count), past.begin() + long(count) + 4), Word(3));
  // At four bytes an id, 0x40000000 ids make exactly 2^32 bytes, which is 0 in 32 bits, so a check
  // that multiplies in that width would let the count pass. The count of 1000 asks for 4000 bytes
  // where 27 are left.
  for (unsigned long n : {0x7FFFFFFFul, 0x40000000ul, 1000ul}) {
    const Bytes w = Word(n);
    std::copy(w.begin(), w.end(), past.begin() + long(count));
    expectDamaged(past, kStreamVersion, "sticky count " + std::to_string(n));
  }
  source.Fields().owner = kHighestTodoOwner + 1;
  expectDamaged(Stored(source), kStreamVersion, "owner 256");
  source.Fields().owner = kHighestTodoOwner;
  // The owner is valid again by now, so the version alone is what makes these two fail.
  for (long version : {28L, 81L}) expectDamaged(Stored(source), version, "version " + std::to_string(version));
  // Comes last because a successful load replaces the "Kept" values that the cases above rely on.
  // It also shows that the refusals were not due to the way the test feeds the bytes in.
  auto fits = Reading(kStreamVersion, Stored(source));
  EXPECT_NO_THROW(doc.GetHeader()->LoadDB(fits.get())) << "owner 255 is a user";
}

// ---- The user's own file

TEST_F(TodoDocTest, TheOwnFileOpenedAtStartUpMakesItsOwnerTheLocalUser) {
  MakeTodoFile("Todo", kOtherUser);
  NameTodoFile("Todo");
  CTodoDoc doc;
  // The run's user is not proved yet, so the file may decide: its owner, 7, takes the place of kMe
  // as the local user.
  doc.ReadAppsTodo();
  EXPECT_EQ(CMultiUserDoc::LocalUserNumber(), kOtherUser);
  EXPECT_TRUE(doc.IsOwnFile());
  EXPECT_FALSE(doc.IsOtherUsersFile());
  EXPECT_EQ(doc.Fields().listSortColumn, 3) << "the header was read";
  EXPECT_STREQ(doc.GetUsersName(), "Ann Owner") << "the owner's name is the local user's";
  ASSERT_NE(doc.GetFile(), nullptr);
}

TEST_F(TodoDocTest, AFileWithoutOwnerTakesTheLocalUserAndRecordsIt) {
  MakeTodoFile("Todo", 0);
  NameTodoFile("Todo");
  {
    // This block calls no save, so an owner found on disk afterwards was written as a result of
    // opening the file.
    CTodoDoc doc;
    doc.ReadAppsTodo();
    EXPECT_EQ(CMultiUserDoc::LocalUserNumber(), kMe);
    EXPECT_EQ(doc.GetOwner(), kMe);
  }
  const TodoHeaderFields onDisk = HeaderOnDisk("Todo");
  EXPECT_EQ(onDisk.owner, kMe) << "recorded at once";
  EXPECT_STREQ(onDisk.ownerName, "Ann Owner");
}

TEST_F(TodoDocTest, OnceTheUserIsProvedAnotherUsersFileIsRefusedAndLeftClosed) {
  MakeTodoFile("Todo", kOtherUser);
  NameTodoFile("Todo");
  // The one difference from the start-up case: the same file, with the same foreign owner, now
  // gets refused and changes no user number.
  CTodoDoc::SetRunUserProved(true);
  CTodoDoc doc;
  EXPECT_EQ(FailureOf([&] { doc.ReadAppsTodo(); }), kErrTodoOwnedByOther);
  EXPECT_EQ(CMultiUserDoc::LocalUserNumber(), kMe) << "a run does not change its user";
  EXPECT_EQ(doc.GetFile(), nullptr);
  EXPECT_FALSE(doc.IsOwnFile());
  // The same file opened to look at it, not as the own file, is another
  // user's file.
  CTodoDoc other;
  // OpenFSFile leaves the local user alone, and so a file with a different owner can be opened
  // this way even in a proved run.
  plat::FSSpec spec = Spec("Todo");
  other.OpenFSFile(&spec);
  EXPECT_TRUE(other.IsOtherUsersFile());
  EXPECT_EQ(CMultiUserDoc::LocalUserNumber(), kMe);
}

TEST_F(TodoDocTest, OwnFilesThatCannotBeOpenedFailWithTheirReasonAndOpenNothing) {
  struct Case {
    const char* what;
    unsigned long owner;
    bool dropHeader;
    short failure;
  };
  // The first case has a header that is there but fails to load, the second has none. Each has its
  // own failure code, so the two can be told apart.
  const Case cases[] = {{"an owner above 255", kHighestTodoOwner + 1, false, kFailEndOfData},
                        {"no header record", kMe, true, kErrTodoHeaderMissing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeTodoFile("Todo", kMe);
    {
      CTodoDoc writer;
      plat::FSSpec spec = Spec("Todo");
      writer.OpenFSFile(&spec);
      // The records are changed between opening and closing the shared file, and the writer is
      // gone before ReadAppsTodo looks at the result.
      writer.OpenSharedFile(3);
      if (c.dropHeader) {
        writer.RemoveRecord(kRecTodoDocHeader, kTodoDocHeaderID);
      } else {
        writer.Fields().owner = c.owner;
        writer.Edit1Object(writer.GetHeader(), false);
      }
      writer.CloseSharedFile();
    }
    NameTodoFile("Todo");
    CTodoDoc doc;
    EXPECT_EQ(FailureOf([&] { doc.ReadAppsTodo(); }), c.failure);
    EXPECT_EQ(doc.GetFile(), nullptr);
    EXPECT_EQ(CMultiUserDoc::LocalUserNumber(), kMe);
    // Removed so that the next case starts from a newly made file and not from this damaged one.
    fs::remove(folder / "Todo");
  }
}

TEST_F(TodoDocTest, WithoutAFileTheUserMakesANewOneOwnedByTheLocalUserAndThePreferencesNameIt) {
  // The preferences name no file, so ReadAppsTodo asks through AskForDefaultFile, is told to make
  // a new one, and takes the place for it from this queued answer.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(folder / "My to-dos"));
  NewFileTodoDoc doc;
  doc.ReadAppsTodo();
  EXPECT_EQ(doc.asked, 1);
  ASSERT_NE(userPrefs->GetTodoFile(), nullptr) << "the alias is stored back";
  plat::FSSpec named;
  // Resolving gets a pointer to the alias and may update it, so a copy is used and the preferences
  // keep theirs as it was stored.
  plat::AliasRecord alias = *userPrefs->GetTodoFile();
  bool changed = false;
  ASSERT_EQ(plat::ResolveAlias(&alias, &named, &changed), plat::noErr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(named.name + 1), named.name[0]), "My to-dos");
  EXPECT_TRUE(doc.IsOwnFile());
  EXPECT_EQ(HeaderOnDisk("My to-dos").owner, kMe);
  plat::FInfo info;
  ASSERT_EQ(plat::FSpGetFInfo(named, &info), plat::noErr);
  EXPECT_EQ(info.fdType, kTodoFileType);
}

// ---- What the document answers without to-dos

TEST_F(TodoDocTest, TheToDosRecordsStayUntouchedAndTheHeaderIsSavedForTheOwnFileOnly) {
  MakeTodoFile("Todo", kMe);
  // The test's own record type is not one the document loads as a to-do. The bytes must come
  // through the document's save as they are, and the id must find nothing.
  const Bytes todoRecord = Hex("00 49 01 02 03 04 05");
  {
    CTodoDoc writer;
    plat::FSSpec spec = Spec("Todo");
    writer.OpenFSFile(&spec);
    writer.OpenSharedFile(3);
    ObjRecord record;
    // The record is made with exactly as many bytes as are copied into it on the next line.
    writer.MakeNewRecord(&record, kTodoRecordType, 0x05000001, long(todoRecord.size()));
    std::copy(todoRecord.begin(), todoRecord.end(), *record.data);
    writer.AddRecord(&record);
    ForgetRecord(&record);
    writer.CloseSharedFile();
  }
  NameTodoFile("Todo");
  CTodoDoc doc;
  doc.ReadAppsTodo();
  // Set directly, with nothing here marking the document as changed. The value on disk after the
  // save shows that the own file's header is written all the same.
  doc.Fields().listPeriodChoice = 9;
  EXPECT_TRUE(doc.DoSave());
  EXPECT_EQ(HeaderOnDisk("Todo").listPeriodChoice, 9);
  EXPECT_EQ(RecordBytes("Todo", kTodoRecordType, 0x05000001), todoRecord);
  EXPECT_EQ(doc.FindTodoByID(0x05000001), nullptr);
  doc.DoIdle();
  EXPECT_TRUE(doc.CloseAllWindows(true));
  EXPECT_TRUE(doc.Close(true)) << "the own file only closes its windows";
  EXPECT_NE(doc.GetFile(), nullptr) << "and stays open";
  EXPECT_EQ(doc.FindSingleObject(kTagTodoDocHeader, kTodoDocHeaderID), doc.GetHeader());

  // Another user's file is looked at, never its header written.
  MakeTodoFile("Theirs", kOtherUser);
  CTodoDoc theirs;
  plat::FSSpec spec = Spec("Theirs");
  theirs.OpenFSFile(&spec);
  // MakeTodoFile changes only the user number, not the name in the preferences, so "Ann Owner" is
  // what this file of user 7 holds as well.
  EXPECT_STREQ(theirs.GetUsersName(), "Ann Owner") << "the name its owner stored";
  theirs.Fields().listPeriodChoice = 9;
  EXPECT_TRUE(theirs.DoSave());
  // Still 1, the value the file was made with, although the save reported success with 9 in
  // memory.
  EXPECT_EQ(HeaderOnDisk("Theirs").listPeriodChoice, 1);
}

TEST_F(TodoDocTest, SaveAsMakesTheLocalUserTheOwnerOfTheCopy) {
  CTodoDoc doc;
  // A foreign owner is put in first, so the owner found afterwards must have been set by DoSaveAs,
  // both in the file and in the document.
  doc.Fields().owner = kOtherUser;
  plat::FSSpec spec = Spec("Copy");
  ASSERT_TRUE(doc.DoSaveAs(&spec));
  EXPECT_EQ(HeaderOnDisk("Copy").owner, kMe);
  EXPECT_EQ(doc.GetOwner(), kMe);
}

TEST_F(TodoDocTest, AFailedSaveOfTheOwnFileTellsTheUserBeforeTheFailureGoesOn) {
  MakeTodoFile("Todo", kMe);
  NameTodoFile("Todo");
  CTodoDoc doc;
  doc.ReadAppsTodo();
  // Another program holds the file and keeps it.
  CRecordFile other;
  FailRecordStatus(other.OpenFile((folder / "Todo").string(), true));
  FailRecordStatus(other.HoldFile(CRecordFile::LockKind::exclusive));
  // A short wait for the lock: the other file object does not let go, so a longer one would only
  // delay the failure.
  CMultiUserDoc::SetLockWaitTicks(2);
  user.steps.push_back([](CWindow*) { PostReturn(); });  // the busy file's alert
  // Two alerts are involved. The one about the busy file is closed by the queued Return, while the
  // document's own goes to the log that the next line checks.
  EXPECT_NE(FailureOf([&] { doc.DoSave(); }), 0);
  EXPECT_EQ(alerts.shown, std::vector<long>{kTodoStringList * 1000 + kTodoSaveFailedMsg});
  // A quiet save tells the error log instead.
  alerts.shown.clear();
  // No Return is queued this time, as a quiet save is expected to put up no alert that would need
  // closing.
  EXPECT_NE(FailureOf([&] { doc.DoQuietSave(); }), 0);
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_TRUE(LogHas(ListText(kTodoStringList, kTodoSaveFailedMsg)));
  (void)other.ReleaseFile();
}

// ---- The message-centre file

TEST_F(TodoDocTest, TheMessageCentreFileIsNamedAfterItsFileAndSavedWithTheHeader) {
  MakeTodoFile("Todo", kMe);
  MakeTodoFile("Sales Desk", kOtherUser);
  NameTodoFile("Todo");
  CTodoDoc doc;
  doc.ReadAppsTodo();
  EXPECT_EQ(doc.GetDefCentreFile(), nullptr);
  EXPECT_STREQ(doc.GetDefCentreFileName(), "");

  auto alias = std::make_unique<plat::AliasRecord>();
  ASSERT_EQ(plat::NewAlias(Spec("Sales Desk"), alias.get()), plat::noErr);
  // Cleared first, so that the changed state found below comes from setting the file.
  doc.SetChanged(false);
  // The alias is handed over: the document owns it after this call, and the local pointer is
  // empty.
  doc.SetDefCentreFile(std::move(alias));
  EXPECT_STREQ(doc.GetDefCentreFileName(), "Sales Desk");
  ASSERT_NE(doc.GetDefCentreFile(), nullptr);
  EXPECT_TRUE(doc.GetChanged());
  ASSERT_TRUE(doc.DoSave());
  const TodoHeaderFields stored = HeaderOnDisk("Todo");
  EXPECT_STREQ(stored.centreName, "Sales Desk");
  ASSERT_NE(stored.centreAlias, nullptr);

  // A file that can no longer be found fails with the resolver's error and
  // keeps the file chosen before.
  MakeTodoFile("Gone", kOtherUser);
  auto gone = std::make_unique<plat::AliasRecord>();
  ASSERT_EQ(plat::NewAlias(Spec("Gone"), gone.get()), plat::noErr);
  // The alias is made while the file exists and the file is removed afterwards, which leaves a
  // well-formed alias that leads nowhere.
  fs::remove(folder / "Gone");
  EXPECT_EQ(FailureOf([&] { doc.SetDefCentreFile(std::move(gone)); }), plat::fnfErr);
  EXPECT_STREQ(doc.GetDefCentreFileName(), "Sales Desk");
  ASSERT_NE(doc.GetDefCentreFile(), nullptr);

  // Null is a valid choice, meaning no message-centre file; it clears the name along with the
  // alias.
  doc.SetDefCentreFile(nullptr);
  EXPECT_EQ(doc.GetDefCentreFile(), nullptr);
  EXPECT_STREQ(doc.GetDefCentreFileName(), "");
}


// ---- To-dos and banners in the file

TEST_F(TodoDocTest, ToDosAndBannersAreSavedRecordByRecordAndLoadedWithTheFile) {
  MakeTodoFile("Todo", kMe);
  NameTodoFile("Todo");
  long first = 0;
  long second = 0;
  long bannerID = 0;
  {
    CTodoDoc doc;
    doc.ReadAppsTodo();
    CTodo* a = doc.AddTodo(false);
    a->SetNotes("Ring Bo");
    a->SetRecurring(1, kRecurWeeks, 0, 0);
    // AddTodo makes a plain to-do, so the automatic one is built by hand and appended. Both kinds
    // have to come back as what they were.
    auto* autoTodo = new CTodoAuto(&doc);
    autoTodo->SetNotes("Quote due");
    doc.AppendTodo(autoTodo);
    auto* banner = new CBanner(&doc);
    banner->SetName("Fair");
    doc.AppendBanner(banner);
    // These ids are provisional. Saving replaces each with the record's id, which is why all three
    // are read again before the document closes; a search with the old ones could miss after
    // loading.
    first = a->GetDBElementID();
    second = autoTodo->GetDBElementID();
    bannerID = banner->GetDBElementID();
    EXPECT_NE(first, second) << "two to-dos appended in one tick get two ids";
    EXPECT_EQ(a->GetToDoDoc(), &doc);
    ASSERT_TRUE(doc.DoSave());
    // Saved, each takes its record id as its id.
    EXPECT_NE(a->GetResID(), 0);
    EXPECT_EQ(a->GetDBElementID(), a->GetResID());
    first = a->GetDBElementID();
    second = autoTodo->GetDBElementID();
    bannerID = banner->GetDBElementID();
  }
  CTodoDoc doc;
  doc.ReadAppsTodo();
  ASSERT_EQ(doc.GetTodoList()->GetNumItems(), 2);
  CTodo* a = doc.FindTodoByID(first);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->GetNotes(), "Ring Bo");
  EXPECT_TRUE(a->IsRecurring());
  EXPECT_EQ(a->GetToDoDoc(), &doc) << "loaded to-dos are contained in their file";
  CTodo* b = doc.FindTodoByID(second);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->IsAuto());
  CBanner* banner = doc.FindBannerByID(bannerID);
  ASSERT_NE(banner, nullptr);
  EXPECT_STREQ(banner->GetName(), "Fair");
  EXPECT_EQ(banner->GetToDoDoc(), &doc);
}

TEST_F(TodoDocTest, AppendedIdsPassEveryTakenOne) {
  CTodoDoc doc;
  // Ids ahead of the clock are taken: the next one passes them all.
  for (int i = 0; i < 3; ++i) {
    auto* todo = new CTodo(&doc);
    doc.AppendTodo(todo);
    // Moves each id ahead of the clock after appending, to about T+1, T+2 and T+3 for a tick count
    // of T. An id taken from the clock alone could then collide with one of them.
    todo->SetElementID(long(plat::TickCount()) + 1 + i);
  }
  auto* next = new CTodo(&doc);
  doc.AppendTodo(next);
  // The clock has moved on since the ids were set, so the bound leaves 600 ticks, about ten
  // seconds, for the test to run. The set below checks the real point, four ids with none twice.
  EXPECT_GE(next->GetDBElementID(), long(plat::TickCount()) - 600 + 3);
  std::set<long> ids;
  doc.GetTodoList()->DoForEach([&ids](CDBObject* o) { ids.insert(static_cast<CTodo*>(o)->GetDBElementID()); });
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_EQ(next->GetResID(), 0) << "a new record";
}

TEST_F(TodoDocTest, RemovingAnUnsavedToDoBeforeTheIdleIndexKeepsTheCheckFromSkippingOne) {
  CTodoDoc doc;
  CTodo* one = doc.AddTodo(false);
  CTodo* two = doc.AddTodo(false);
  CTodo* three = doc.AddTodo(false);
  // Position 2 is `two`, the next to be checked. Removing `one` moves it to position 1, and an
  // index left at 2 would go straight to `three`.
  doc.SetIdleResumeIndex(2);
  doc.RemoveToDo(one);
  EXPECT_EQ(doc.GetIdleResumeIndex(), 1) << "the check goes on with the to-do it was to take next";
  EXPECT_EQ(doc.GetTodoList()->GetNumItems(), 2);
  // `three` stands at position 2 by now, behind the index of 1, so nothing before the resume point
  // moves.
  doc.RemoveToDo(three);
  EXPECT_EQ(doc.GetIdleResumeIndex(), 1) << "a to-do after the index leaves it";
  EXPECT_EQ(doc.FindTodoByID(two->GetDBElementID()), two);
  EXPECT_EQ(doc.GetTodoList()->GetNumItems(), 1);
}

// Hears what the to-do list announces.
class ListHearer : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void* info) override {
    // The position comes as a pointer to a long. It is copied at once, as the sender's value need
    // not outlive the call.
    if (reason == kReasonTodoRemoving) positions.push_back(*static_cast<long*>(info));
  }
  std::vector<long> positions;
};

TEST_F(TodoDocTest, ToDosLeavingTheListAreAnnouncedWithTheirPosition) {
  CTodoDoc doc;
  ListHearer hearer;
  hearer.DependUpon(doc.GetTodoList());
  doc.AddTodo(false);
  CTodo* second = doc.AddTodo(false);
  doc.AddTodo(false);
  // Each removal before the index lowers it by one: taking out position 2 makes it 2, and taking
  // out position 1 then makes it 1.
  doc.SetIdleResumeIndex(3);
  doc.RemoveToDo(second);
  // As another user's deletion arrives.
  doc.RemoveObject(static_cast<CTodo*>(doc.GetTodoList()->NthItem(1)), doc.GetTodoList());
  EXPECT_EQ(hearer.positions, (std::vector<long>{2, 1}));
  EXPECT_EQ(doc.GetIdleResumeIndex(), 1);
  // The hearer was declared after the document and ends before it, so it leaves the list first and
  // the list is not left telling a dead object.
  hearer.CancelDependency(doc.GetTodoList());
}

TEST_F(TodoDocTest, SettingADueTimeMarksTheToDoAndTheFileChanged) {
  CTodoDoc doc;
  CTodo* todo = doc.AddTodo(false);
  // Both marks are cleared after AddTodo, so that finding them set again can only be the work of
  // SetDue.
  todo->SetResState(kResStateChanged, false);
  doc.SetChanged(false);
  todo->SetDue(LongDateToSeconds(2040, 3, 1, 9));
  EXPECT_TRUE(todo->GetResState(kResStateChanged));
  EXPECT_TRUE(doc.GetChanged());
}

TEST_F(TodoDocTest, BannersAreSortedByTheirStart) {
  CTodoDoc doc;
  auto* late = new CBanner(&doc);
  late->SetStartDate(LongDateToSeconds(2008, 5, 1));
  doc.AppendBanner(late);
  auto* early = new CBanner(&doc);
  doc.AppendBanner(early);
  // Set after appending, when the banner is already in the list behind `late`. The new order must
  // come from the setter, not from the place chosen on appending.
  early->SetStartDate(LongDateToSeconds(2008, 2, 1));
  EXPECT_EQ(doc.GetBannerList()->NthItem(1), early) << "setting the start sorts the list";
  EXPECT_EQ(doc.FindBannerByID(late->GetDBElementID()), late);
}

TEST_F(TodoDocTest, DetailsNeedTheSwitchOrTheFullLevelAndAnotherUsersGrant) {
  CTodoDoc own;
  own.SetOwnFile(true);
  // Level 1 goes by the switch, while level 2 sees the details with the switch off. Adding and
  // changing in the own file depends on neither.
  userPrefs->SetUserLevel(1);
  userPrefs->SetPrefAttr(1, kTodoDetailsSwitch, false);
  EXPECT_FALSE(own.GetPermission(kTodoSeeDetails)) << "not even in the own file";
  EXPECT_TRUE(own.GetPermission(kTodoAddChange));
  userPrefs->SetPrefAttr(1, kTodoDetailsSwitch, true);
  EXPECT_TRUE(own.GetPermission(kTodoSeeDetails));
  userPrefs->SetPrefAttr(1, kTodoDetailsSwitch, false);
  userPrefs->SetUserLevel(2);
  EXPECT_TRUE(own.GetPermission(kTodoSeeDetails));

  CTodoDoc theirs;
  // The user level is still 2 here, so the three refusals come from the owner's empty grant and
  // not from the user's own settings.
  theirs.Fields().owner = kOtherUser;
  EXPECT_FALSE(theirs.GetPermission(kTodoSeeDetails));
  EXPECT_FALSE(theirs.GetPermission(kTodoAddChange));
  EXPECT_FALSE(theirs.GetPermission(kTodoDelete));
  auto* todo = new CTodo(&theirs);
  todo->SetNotes("Private");
  todo->SetPriority(3);
  todo->SetDuration(3600);
  theirs.AppendTodo(todo);
  const LongDateTime start = LongDateToSeconds(2008, 1, 1);
  const LongDateTime end = LongDateToSeconds(2008, 12, 31, 23, 59, 59);
  // The text that stands in a cell whose content is withheld. The notes and the priority show it;
  // the duration does not.
  const CString hidden = GetIndCString(kTodoCellTexts, kTodoCellHidden);
  EXPECT_STREQ(todo->GetRowsColText(0, 0, kTodoFieldText, start, end), hidden);
  EXPECT_STREQ(todo->GetRowsColText(0, 0, kTodoFieldPriority, start, end), hidden);
  EXPECT_STRNE(todo->GetRowsColText(0, 0, kTodoFieldDuration, start, end), hidden) << "the duration shows";
  theirs.SetRemoteViewAttr(kTodoSeeDetails | kTodoDelete, true);
  EXPECT_TRUE(theirs.GetChanged());
  EXPECT_TRUE(theirs.GetPermission(kTodoSeeDetails));
  EXPECT_TRUE(theirs.GetPermission(kTodoDelete));
  EXPECT_FALSE(theirs.GetPermission(kTodoAddChange));
  // Asking for several bits is true only when each of them is granted: details with delete passes,
  // while all three fail for want of add or change.
  EXPECT_TRUE(theirs.GetRemoteViewAttr(kTodoSeeDetails | kTodoDelete));
  EXPECT_FALSE(theirs.GetRemoteViewAttr(kTodoAllRemoteBits));
  EXPECT_STREQ(todo->GetRowsColText(0, 0, kTodoFieldText, start, end), "Private");
  theirs.SetRemoteViewAttr(kTodoSeeDetails, false);
  EXPECT_FALSE(theirs.GetPermission(kTodoSeeDetails));
}

TEST_F(TodoDocTest, FindingSearchesTheNotesOnlyWhereDetailsMayBeSeen) {
  CTodoDoc theirs;
  theirs.Fields().owner = kOtherUser;
  auto* todo = new CTodo(&theirs);
  todo->SetNotes("Board meeting");
  theirs.AppendTodo(todo);
  auto* other = new CTodo(&theirs);
  other->SetNotes("Lunch");
  other->SetDuration(1800);
  theirs.AppendTodo(other);
  // Each search gets a new list and a new request, so the hits of one are not counted in the next.
  // Key 4 searches the notes and key 8 the duration, while 99 belongs to no field and finds
  // nothing.
  const auto find = [&](const char* text, long key) {
    CObjectList found(true, false, false, false);
    CFindRequest request(&found);
    CString criterion(text);
    request.Init(criterion, key, 1);
    request.QueueFind(&theirs);
    return found.GetNumItems();
  };
  EXPECT_EQ(find("board", 4), 0) << "the owner granted nothing";
  theirs.SetRemoteViewAttr(kTodoSeeDetails, true);
  // Lower-case "board" finds "Board meeting", so the search takes no notice of case.
  EXPECT_EQ(find("board", 4), 1);
  EXPECT_EQ(find("1800", 8), 1) << "the duration in seconds";
  EXPECT_EQ(find("zzz", 4), 0);
  EXPECT_EQ(find("board", 99), 0);
}


// ---- What the document asks of the to-do windows

// Answers the records' questions as a user of the windows would, and
// records them.
class ScriptedWindows : public CTodoService {
 public:
  // Logs the request either way. By default it returns null, so a test can count the notes asked
  // for without having any open; `makeNotes` supplies real documents where closing them matters.
  CBaseDoc* MakeStickyDoc(CTodoDoc* doc, CTodo* todo) override {
    stickies.push_back({doc, todo});
    // A document without a window stands for the note.
    return makeNotes ? new CBaseDoc(0, 0, FourCC("Note")) : nullptr;
  }
  void TodoChanged(CTodoDoc* doc, CTodo* todo) override { changed.push_back({doc, todo}); }
  void CloseWarningPalette(CTodo* todo, bool keepDuePalette) override {
    palettes.push_back({todo, keepDuePalette});
  }
  bool AskAccessStates(CTodoDoc*, bool owner, unsigned long* bits) override {
    // The bits are logged as they came in, before the answer replaces them. A cancelled dialog
    // leaves the caller's value alone.
    asked.push_back({owner, *bits});
    if (!confirm) return false;
    *bits = answer;
    return true;
  }
  bool EditBanner(CBanner* banner) override {
    ++bannerDialogs;
    if (!confirm) {
      banner->SetDuration(99 * kSecondsPerDay);  // typed, then cancelled: the records must not keep it
      return false;
    }
    banner->SetDuration(3 * kSecondsPerDay);
    return true;
  }
  struct Asked {
    bool owner;
    unsigned long bits;
  };
  std::vector<std::pair<CTodoDoc*, CTodo*>> stickies;
  std::vector<std::pair<CTodo*, bool>> palettes;
  std::vector<std::pair<CTodoDoc*, CTodo*>> changed;
  bool makeNotes = false;
  std::vector<Asked> asked;
  int bannerDialogs = 0;
  bool confirm = true;
  unsigned long answer = 0;
};

class TodoDocWindowsTest : public TodoDocTest {
 protected:
  void SetUp() override {
    TodoDocTest::SetUp();
    previous = TodoService();
    // Takes the place of the dialogs for these tests. TearDown puts the former service back while
    // `windows` still exists.
    SetTodoService(&windows);
  }
  void TearDown() override {
    SetTodoService(previous);
    TodoDocTest::TearDown();
  }
  // Another user's file granting `bits`.
  void MakeOthersFile(const std::string& name, unsigned long bits) {
    // Saved as the other user, who becomes the owner. Back as kMe, the test then meets a file that
    // is not its own.
    CMultiUserDoc::SetLocalUserNumber(kOtherUser);
    CTodoDoc doc;
    doc.Fields().remoteViewBits = bits;
    plat::FSSpec spec = Spec(name);
    EXPECT_TRUE(doc.DoSaveAs(&spec));
    CMultiUserDoc::SetLocalUserNumber(kMe);
  }
  ScriptedWindows windows;
  CTodoService* previous = nullptr;
};

TEST_F(TodoDocWindowsTest, AnotherUsersFileShowsItsAccessUnlessAllIsGrantedAndItsAnswerWritesNothing) {
  struct Case {
    const char* what;
    unsigned long granted;
    bool shown;
  };
  const Case cases[] = {{"nothing granted", 0, true}, {"details and delete", 5, true}, {"everything", 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    windows.asked.clear();
    MakeOthersFile("Theirs", c.granted);
    {
      CTodoDoc theirs;
      plat::FSSpec spec = Spec("Theirs");
      // The scripted answer would grant everything, so a document that took it over would show 7
      // in place of 0 or 5.
      windows.answer = kTodoAllRemoteBits;  // whatever the boxes say, it is not this user's to give
      theirs.OpenFSFile(&spec);
      ASSERT_TRUE(theirs.IsOtherUsersFile());
      ASSERT_EQ(windows.asked.size(), c.shown ? 1u : 0u);
      if (c.shown) {
        EXPECT_FALSE(windows.asked[0].owner);
        EXPECT_EQ(windows.asked[0].bits, c.granted);
      }
      EXPECT_EQ(theirs.GetRemoteViewBits(), c.granted);
      // Only the grant of 7 contains add or change, so in the other two cases this permission must
      // be missing.
      EXPECT_FALSE(theirs.GetPermission(kTodoAddChange) && c.granted != 7);
      theirs.DoCommand(kCmdTodoAccessOther);
      EXPECT_EQ(theirs.GetRemoteViewBits(), c.granted) << "the access command only shows it";
      EXPECT_FALSE(theirs.GetChanged());
    }
    // Read after the document has closed, so a write on closing would be caught as well.
    EXPECT_EQ(HeaderOnDisk("Theirs").remoteViewBits, c.granted);
  }
  // The program's own look at a file's owner asks the user nothing.
  windows.asked.clear();
  MakeOthersFile("Theirs", 0);
  CTodoDoc probe;
  // Hidden before it is opened, because the access dialog comes up during the opening. A grant of
  // 0 would otherwise bring it up, as the first case shows.
  probe.SetHidden(true);
  plat::FSSpec spec = Spec("Theirs");
  probe.OpenFSFile(&spec);
  EXPECT_EQ(probe.GetOwner(), kOtherUser);
  EXPECT_TRUE(windows.asked.empty());
}

TEST_F(TodoDocWindowsTest, TheOwnerSetsWhatOthersMayDoAndTheHeaderIsSaved) {
  MakeTodoFile("Todo", 0);
  NameTodoFile("Todo");
  {
    CTodoDoc doc;
    doc.ReadAppsTodo();
    // Nothing is granted to others in this file either, so it is being the own file that keeps the
    // dialog away.
    EXPECT_TRUE(windows.asked.empty()) << "the own file opens without the dialog";
    windows.answer = kTodoSeeDetails | kTodoDelete;
    doc.DoCommand(kCmdTodoAccessOwn);
    ASSERT_EQ(windows.asked.size(), 1u);
    EXPECT_TRUE(windows.asked[0].owner);
    EXPECT_EQ(windows.asked[0].bits, 0u);
    EXPECT_EQ(HeaderOnDisk("Todo").remoteViewBits, kTodoSeeDetails | kTodoDelete) << "saved at once";
    // Cancelled: nothing changes.
    windows.confirm = false;
    windows.answer = 0;
    doc.DoCommand(kCmdTodoAccessOwn);
    EXPECT_EQ(doc.GetRemoteViewBits(), kTodoSeeDetails | kTodoDelete);
    // The other group's command is not the own file's.
    windows.confirm = true;
    doc.DoCommand(kCmdTodoAccessOther);
    // Still two, the confirmed dialog and the cancelled one; the command for other users' files
    // opens none here.
    EXPECT_EQ(windows.asked.size(), 2u);
  }
  EXPECT_EQ(HeaderOnDisk("Todo").remoteViewBits, kTodoSeeDetails | kTodoDelete);
}

TEST_F(TodoDocWindowsTest, ANewBannerIsKeptOnlyWhenItsDialogIsConfirmed) {
  CTodoDoc doc;
  doc.SetOwnFile(true);
  CBanner* banner = doc.AddBanner();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(doc.GetBannerList()->GetNumItems(), 1);
  // The scripted dialog sets three days. The first day counts, so the end lies two days after the
  // start.
  EXPECT_EQ(banner->GetEndDate(), banner->GetStartDate() + 2 * kSecondsPerDay) << "three days end on the third";
  EXPECT_NE(banner->GetDBElementID(), 0);
  windows.confirm = false;
  // The cancelled dialog has already changed the banner's duration, and the banner must be gone
  // from the list all the same.
  EXPECT_EQ(FailureOf([&] { doc.AddBanner(); }), kFailCancelled) << "ends the command silently";
  EXPECT_EQ(doc.GetBannerList()->GetNumItems(), 1);
  windows.confirm = true;
  doc.DoCommand(kCmdTodoNewBannerOwn);
  EXPECT_EQ(doc.GetBannerList()->GetNumItems(), 2);
  doc.DoCommand(kCmdTodoNewBannerOther);
  // Three so far: one confirmed, one cancelled and one from the own file's command. The other
  // group's command adds none in this file but does add a banner in `theirs` below.
  EXPECT_EQ(windows.bannerDialogs, 3) << "2044 is another user's file's command";
  CTodoDoc theirs;
  theirs.Fields().owner = kOtherUser;
  theirs.DoCommand(kCmdTodoNewBannerOther);
  EXPECT_EQ(theirs.GetBannerList()->GetNumItems(), 1);
}

TEST_F(TodoDocWindowsTest, ANewBannerWithoutTheWindowsLastsOneDay) {
  // Without a service there is nobody to ask, and that counts as a cancelled dialog: ShowInfo
  // answers false and AddBanner fails without keeping a banner.
  SetTodoService(nullptr);
  CTodoDoc doc;
  CBanner banner(&doc);
  EXPECT_FALSE(banner.ShowInfo());
  // A one-day banner ends on the day it starts, so the two dates are equal.
  EXPECT_EQ(banner.GetEndDate(), banner.GetStartDate());
  EXPECT_EQ(FailureOf([&] { doc.AddBanner(); }), kFailCancelled);
  EXPECT_EQ(doc.GetBannerList()->GetNumItems(), 0);
}

TEST_F(TodoDocWindowsTest, OpenNotesAreRememberedWhenTheOwnFilesWindowsCloseAndOpenAgainWithIt) {
  MakeTodoFile("Todo", kMe);
  NameTodoFile("Todo");
  windows.makeNotes = true;
  long shown = 0;
  {
    CTodoDoc doc;
    doc.ReadAppsTodo();
    CTodo* open = doc.AddTodo(false);
    open->SetNotes("Shown");
    doc.AddTodo(false)->SetNotes("Not shown");
    ASSERT_TRUE(doc.DoSave());
    // Read after the save, which gives the to-do its lasting id; the list of open notes must hold
    // that one to find the to-do again after loading.
    shown = open->GetDBElementID();
    open->DoOpenSticky();
    ASSERT_NE(open->GetInfoDoc(), nullptr);
    // The save and the note may have touched the state, so it is cleared to show that closing the
    // windows marks the file by itself.
    doc.SetChanged(false);
    EXPECT_TRUE(doc.CloseAllWindows(true));
    EXPECT_EQ(open->GetInfoDoc(), nullptr) << "the note closed";
    EXPECT_EQ(doc.Fields().openStickies, std::vector<long>{shown});
    EXPECT_TRUE(doc.GetChanged()) << "to be saved with the file";
    ASSERT_TRUE(doc.DoSave());
  }
  EXPECT_EQ(HeaderOnDisk("Todo").openStickies, std::vector<long>{shown});
  windows.stickies.clear();
  CTodoDoc doc;
  doc.ReadAppsTodo();
  ASSERT_EQ(windows.stickies.size(), 1u) << "the remembered note opens with the file";
  EXPECT_EQ(windows.stickies[0].first, &doc);
  EXPECT_EQ(windows.stickies[0].second, doc.FindTodoByID(shown));
  // The list is emptied once its notes are open again. It is filled anew when the windows close,
  // so a note closed in the meantime is not brought back.
  EXPECT_TRUE(doc.Fields().openStickies.empty());
  EXPECT_TRUE(doc.CloseAllWindows(true));

  // Another user's file remembers nothing and opens no note.
  MakeOthersFile("Theirs", kTodoAllRemoteBits);
  windows.stickies.clear();
  CTodoDoc theirs;
  plat::FSSpec spec = Spec("Theirs");
  theirs.OpenFSFile(&spec);
  EXPECT_TRUE(windows.stickies.empty());
}

TEST_F(TodoDocWindowsTest, AnotherProgramsChangesReachTheViewsAndAnArrivingToDoOpensItsNote) {
  MakeTodoFile("Todo", kMe);
  plat::FSSpec spec = Spec("Todo");
  // Both rounds use the same file. The removal at the end of the first leaves it without to-dos,
  // so the second starts from the same state with a user who may not see details.
  for (bool detailsSeen : {true, false}) {
    SCOPED_TRACE(detailsSeen ? "details may be seen" : "details are not shown to this user");
    userPrefs->SetUserLevel(detailsSeen ? 2 : 1);
    CTodoDoc mine, theirs;
    mine.OpenFSFile(&spec);
    theirs.OpenFSFile(&spec);
    // Cleared after both documents are open, so that what is counted comes from the to-do that
    // arrives.
    windows.stickies.clear();
    windows.changed.clear();
    CTodo* sent = theirs.AddTodo(false);
    sent->SetNotes("From the other program");
    ASSERT_TRUE(theirs.DoSave());
    // Plays the part of the regular look at the file: it takes in what the other document has
    // saved since.
    mine.CheckSharedObjects();
    CTodo* arrived = mine.FindTodoByID(sent->GetDBElementID());
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->GetToDoDoc(), &mine);
    if (detailsSeen) {
      ASSERT_EQ(windows.stickies.size(), 1u);
      EXPECT_EQ(windows.stickies[0].second, arrived);
    } else {
      EXPECT_TRUE(windows.stickies.empty());
    }

    windows.changed.clear();
    sent->SetNotes("Changed by the other program");
    // Marked explicitly, so that the save writes the record whatever SetNotes does about the mark.
    sent->SetResState(kResStateChanged, true);
    ASSERT_TRUE(theirs.DoSave());
    mine.CheckSharedObjects();
    // Looked up again by id and not reused, as taking in a change may put another object in the
    // place of the old one.
    arrived = mine.FindTodoByID(sent->GetDBElementID());
    ASSERT_NE(arrived, nullptr);
    EXPECT_STREQ(arrived->GetNotes(), "Changed by the other program");
    bool told = false;
    // The service may be told several times and about other to-dos, so one matching pair is
    // enough.
    for (auto [doc, todo] : windows.changed) told = told || (doc == &mine && todo == arrived);
    EXPECT_TRUE(told) << "the views hear of the changed to-do";
    theirs.RemoveToDo(sent);
    ASSERT_TRUE(theirs.DoSave());
    mine.CheckSharedObjects();
    EXPECT_EQ(mine.GetTodoList()->GetNumItems(), 0);
  }
}

// Another process saves a new to-do into the file; the program's idle turns
// take it in at the next look at the file, with nobody asking for a check,
// and its note opens as any arriving to-do's does.
TEST_F(TodoDocWindowsTest, AnotherProcesssNewToDoArrivesAtTheNextLookWithoutBeingAskedFor) {
  // The clock's mode is kept and put back at the end, as it holds for the whole program and not
  // just for this test.
  const bool manual = plat::ManualClock();
  plat::UseManualClock(true);
  plat::SetTicks(1000);
  userPrefs->SetUserLevel(2);
  MakeTodoFile("Todo", kMe);
  plat::FSSpec spec = Spec("Todo");
  CTodoDoc mine;
  mine.OpenFSFile(&spec);
  ASSERT_NE(gCheckChore, nullptr) << "opening the file watches it";
  // Moves the manual clock on in steps of the chore's interval and runs the chore at each one, as
  // an idle loop would. No real time passes, and the sleep limit is set anew for every turn.
  auto idleTurns = [](plat::UInt32 from, plat::UInt32 to) {
    for (plat::UInt32 t = from; t <= to; t += CCheckSharedFile::kPerformInterval) {
      plat::SetTicks(t);
      long sleep = kChoreNoSleepLimit;
      gCheckChore->Perform(&sleep);
    }
  };
  // One turn before the other process starts, so the chore has already run against the unchanged
  // file.
  idleTurns(1000, 1000);
  windows.stickies.clear();

  const pid_t other = fork();
  ASSERT_GE(other, 0);
  // The child leaves through _exit on each path, so it neither returns into the test runner nor
  // destroys its copy of the parent's objects. The code tells the parent what happened: 0 for
  // saved, 1 for a save that answered false, 2 for an exception.
  if (other == 0) {
    try {
      CTodoDoc theirs;
      theirs.OpenFSFile(&spec);
      theirs.AddTodo(false)->SetNotes("From the other program");
      _exit(theirs.DoSave() ? 0 : 1);
    } catch (...) {
      _exit(2);
    }
  }
  int status = -1;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The file has the new to-do by now, but no idle turn has run since, so this document must not
  // know of it yet.
  ASSERT_EQ(mine.GetTodoList()->GetNumItems(), 0);

  // The turns span two check intervals, so at least one look at the file falls within them.
  idleTurns(1000 + CCheckSharedFile::kPerformInterval, 1000 + 2 * CCheckSharedFile::kCheckInterval);
  ASSERT_EQ(mine.GetTodoList()->GetNumItems(), 1) << "taken in by the idle turns alone";
  auto* arrived = static_cast<CTodo*>(mine.GetTodoList()->NthItem(1));
  EXPECT_STREQ(arrived->GetNotes(), "From the other program");
  ASSERT_EQ(windows.stickies.size(), 1u);
  EXPECT_EQ(windows.stickies[0].second, arrived);
  plat::UseManualClock(manual);
}

// Records the commands the document enables.
class EnabledCommands : public MenuBarLayer {
 public:
  void EnableCommand(long command) override { enabled.insert(command); }
  std::set<long> enabled;
};

TEST_F(TodoDocWindowsTest, EachItemOfTheFilesMenuIsEnabledAndOpensItsDialog) {
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/todo.json"), plat::noErr);
  MakeTodoFile("Todo", 0);
  NameTodoFile("Todo");
  MakeOthersFile("Theirs", kTodoAllRemoteBits);
  CTodoDoc own;
  own.ReadAppsTodo();
  CTodoDoc theirs;
  plat::FSSpec spec = Spec("Theirs");
  theirs.OpenFSFile(&spec);
  EXPECT_EQ(own.GetDocMenuID(), kTodoOwnMenu);
  EXPECT_EQ(theirs.GetDocMenuID(), kTodoOthersMenu);
  EnabledCommands bar;
  SetMenuBarLayer(&bar);
  for (CTodoDoc* doc : {&own, &theirs}) {
    SCOPED_TRACE(doc == &own ? "own file" : "another user's file");
    plat::MenuRef menu = plat::GetMenu(short(doc->GetDocMenuID()));
    ASSERT_NE(menu, nullptr);
    bar.enabled.clear();
    doc->UpdateMenus();
    int commands = 0;
    for (short item = 1; item <= plat::CountMenuItems(menu); ++item) {
      const std::string text = plat::GetMenuItemText(menu, item);
      // An item's command stands after the last "#" of its text, so an ending of "#2044" gives
      // command 2044. Items without one are passed over.
      const auto hash = text.rfind('#');
      if (hash == std::string::npos) continue;
      const long command = std::stol(text.substr(hash + 1));
      SCOPED_TRACE(text);
      ++commands;
      EXPECT_TRUE(bar.enabled.count(command));
      const size_t asked = windows.asked.size();
      const int banners = windows.bannerDialogs;
      doc->DoCommand(command);
      // The two counters are added together because an item may open either the access dialog or
      // the banner dialog. The sum must grow by exactly one.
      EXPECT_EQ(windows.asked.size() + size_t(windows.bannerDialogs), asked + size_t(banners) + 1)
          << "one dialog shown";
    }
    // Keeps the loop from passing on a menu in which it found no commands at all.
    EXPECT_EQ(commands, 2);
  }
  // `bar` lives in this test, so the global must let go of it before the test ends.
  SetMenuBarLayer(nullptr);
}

TEST_F(TodoDocWindowsTest, NamesOfFilesAndTheirViews) {
  const auto name = [](CTodoDoc& doc) {
    Str255 n;
    doc.GetName(n);
    return std::string(reinterpret_cast<const char*>(n + 1), n[0]);
  };
  CTodoDoc unnamed;
  EXPECT_EQ(name(unnamed), "To Do") << "no own file with a file yet";
  MakeTodoFile("Todo", 0);
  NameTodoFile("Todo");
  CTodoDoc own;
  own.ReadAppsTodo();
  gTodoDoc = &own;
  EXPECT_EQ(name(own), "Todo");
  EXPECT_EQ(name(unnamed), "To Do of Ann Owner");
  // "To Do of " leaves 22 of the 31 characters; two-byte characters are
  // never cut in half.
  userPrefs->Fields().myDetails[0] = "\xC3\x85sa \xC3\x96stergren-\xC3\x85kesson\xC3\xA5\xC3\xA5";
  EXPECT_EQ(name(unnamed), "To Do of \xC3\x85sa \xC3\x96stergren-\xC3\x85kesson\xC3\xA5");
  // `own` is a local object, so the global gives it up once the names that depend on it have been
  // checked.
  gTodoDoc = nullptr;

  EXPECT_STREQ(own.MakeRemoteWindName("To-do List"), "To-do List");
  CTodoDoc theirs;
  theirs.Fields().owner = kOtherUser;
  theirs.Fields().ownerName = "Bo";
  EXPECT_STREQ(theirs.MakeRemoteWindName("To-do List"), "To-do List [Bo]");
}

TEST_F(TodoDocWindowsTest, StickyNotesAndPalettesGoThroughTheWindows) {
  CTodoDoc doc;
  CTodo* todo = doc.AddTodo(false);
  todo->DoOpenSticky();
  ASSERT_EQ(windows.stickies.size(), 1u);
  EXPECT_EQ(windows.stickies[0].first, &doc);
  EXPECT_EQ(windows.stickies[0].second, todo);
  CTodo loose(nullptr);
  EXPECT_EQ(FailureOf([&] { loose.DoOpenSticky(); }), kErrNotInTodoFile) << "a to-do outside a file has no note";

  const LongDateTime when = LongDateToSeconds(2008, 1, 7, 10, 0, 0);
  // An advance notice, a due notice and a clearing, in this order. Only the first two reach the
  // windows, which is why two entries are expected from three calls.
  todo->SetNotified(when, true);
  todo->SetNotified(when, false);
  todo->SetNotified(0, false);
  ASSERT_EQ(windows.palettes.size(), 2u) << "clearing the notices closes nothing";
  EXPECT_FALSE(windows.palettes[0].second) << "an advance notice closes any palette";
  EXPECT_TRUE(windows.palettes[1].second) << "a due notice keeps a due palette";
}


// ---- Delivering into another user's file

TEST_F(TodoDocTest, AToDoDeliveredIntoAnotherUsersFileIsAddedAndTheHeaderLeftToItsOwner) {
  MakeTodoFile("Theirs", kOtherUser);
  const Bytes headerBefore = RecordBytes("Theirs", kRecTodoDocHeader, kTodoDocHeaderID);
  plat::FSSpec spec = Spec("Theirs");
  for (bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "automatic" : "plain");
    // The cast gives the null pointer the type the constructor needs. The pointer keeps the to-do
    // that is sent, and the document below gets a copy of its own.
    std::unique_ptr<CTodo> sent(automatic ? new CTodoAuto(static_cast<CTodoDoc*>(nullptr)) : new CTodo(nullptr));
    sent->SetNotes(automatic ? "Quote due" : "Ring Ann");
    CTodoDoc delivery(&spec, sent.get());
    EXPECT_EQ(delivery.GetWindow(), nullptr);
    delivery.AppendTodo(sent->Copy());
    // Something that would alter the header if it were written, so that the comparison of the raw
    // bytes after the loop has something to find.
    delivery.Fields().listPeriodChoice = 9;
    EXPECT_TRUE(delivery.DoSave());
  }
  EXPECT_EQ(RecordBytes("Theirs", kRecTodoDocHeader, kTodoDocHeaderID), headerBefore);

  // Opened as the owner would open it; the number is needed only while the file opens.
  CMultiUserDoc::SetLocalUserNumber(kOtherUser);
  CTodoDoc owners;
  owners.OpenFSFile(&spec);
  CMultiUserDoc::SetLocalUserNumber(kMe);
  ASSERT_EQ(owners.GetTodoList()->GetNumItems(), 2);
  auto* plain = static_cast<CTodo*>(owners.GetTodoList()->NthItem(1));
  auto* automatic = static_cast<CTodo*>(owners.GetTodoList()->NthItem(2));
  // The order in which records load is not part of what is tested, so the two are sorted out by
  // kind first.
  if (plain->IsAuto()) std::swap(plain, automatic);
  EXPECT_STREQ(plain->GetNotes(), "Ring Ann");
  EXPECT_FALSE(plain->IsAuto());
  EXPECT_STREQ(automatic->GetNotes(), "Quote due");
  EXPECT_TRUE(automatic->IsAuto());
}

TEST_F(TodoDocTest, DeliveringIntoAFileThatIsNotThereFails) {
  plat::FSSpec spec = Spec("Nobody's");
  CTodo sent(nullptr);
  std::unique_ptr<CTodoDoc> delivery;
  // The failure may come from the constructor or from the save, and both are accepted. What must
  // hold either way is that no file has been created.
  try {
    delivery = std::make_unique<CTodoDoc>(&spec, &sent);
    delivery->AppendTodo(sent.Copy());
    EXPECT_THROW(delivery->DoSave(), CException);
  } catch (const CException&) {
  }
  EXPECT_FALSE(fs::exists(folder / "Nobody's"));
}

// ---- Files of the older flat form

namespace {

LongDateTime FlatAt(int y, int mo, int d, int h = 0, int mi = 0) { return LongDateToSeconds(y, mo, d, h, mi, 0); }

// A to-do file of the flat form as version 72 wrote it: the window's frame,
// the header and the to-do list in one stream.
Bytes FlatTodoFile(unsigned long owner) {
  // Version 72 lies between 50 and 74, so its header has the week frame and also the short that
  // was dropped later. Each to-do holds its tag, stamp and tag again, then its id, the note's
  // frame, the text, priority, date and done flags, creation time, advance warning, due time,
  // type, duration and recurrence. In the first one 03 01 00 is priority 3, date-dependent, not
  // done. ExpectFlatContents lists the same values, so the two must be changed together.
  return Cat({Word(72), Hex("00 28 00 28 01 90 02 58"),  // the frame, dropped
              // The header: the record part, the owner's name, what others may do.
              Hex("00 59 00 00 00 07 00 00 00 59"), Z("Ann Owner"), Word(3),
              Hex("00 32 00 32 01 2C 01 F4  00 3C 00 3C 01 F4 02 BC"),  // list and month frames
              Hex("00 46 00 46 01 E0 02 80  00 50 00 50 01 F0 02 90"),  // day and week frames
              Hex("00 3F 00 02 00 01"),  // show bits, period and display choices
              Hex("00 03  00 00 00 04 00 00 00 78  00 00 00 02 00 00 00 32  00 00 00 08 00 00 00 3C"),
              Hex("00 00"),  // the short of versions up to 74
              Hex("00 02 00"), Word(5),  // sorted by column 2, descending; the check stamp
              Word(1), Word(0x1001),     // one open sticky note
              Word(owner), Word(0), Z(""),
              // The to-do list: a plain list, two to-dos, the end mark.
              Hex("00 43"),
              Hex("00 49 00 00 00 11 00 00 00 49"), Word(0x1001), Hex("00 0A 00 14 00 6E 00 DC"), Z("Call Ann\rRoof"),
              Hex("03 01 00"), Word(static_cast<unsigned long>(FlatAt(2008, 1, 2, 8))), Word(900),
              Word(static_cast<unsigned long>(FlatAt(2008, 1, 7, 10))), Hex("00 06"), Word(5400),
              Hex("00 02 00 01 02 05"), Hex("00 00"),  // every 2 weeks, kind 5; no hot links
              Hex("00 49 00 00 00 12 00 00 00 49"), Word(0x1002), Hex("00 00 00 00 00 00 00 00"), Z("Order tiles"),
              Hex("01 00 01"), Word(static_cast<unsigned long>(FlatAt(2008, 2, 1, 9))), Word(0),
              Word(static_cast<unsigned long>(FlatAt(2008, 2, 4, 23, 59) + 59)), Hex("00 01"), Word(0),
              Hex("00 00 00 00 00 00"), Hex("00 00"),
              Hex("00 00")});
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened gives empty bytes and no failure, so a comparison with the expected
// content is what reveals it.
Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

class FlatTodoFileTest : public TodoDocTest {
 protected:
  // Everything the flat file held, as the document shows it.
  static void ExpectFlatContents(CTodoDoc& doc) {
    const TodoHeaderFields& f = doc.Fields();
    EXPECT_EQ(f.owner, kMe);
    EXPECT_EQ(f.remoteViewBits, 3u);
    EXPECT_EQ(f.listFrame, (Rect{50, 50, 300, 500}));
    EXPECT_EQ(f.monthFrame, (Rect{60, 60, 500, 700}));
    EXPECT_EQ(f.dayFrame, (Rect{70, 70, 480, 640}));
    EXPECT_EQ(f.weekFrame, (Rect{80, 80, 496, 656}));
    EXPECT_EQ(f.listShowBits, 0x3F);
    EXPECT_EQ(f.listPeriodChoice, 2);
    EXPECT_EQ(f.listDisplayChoice, 1);
    EXPECT_EQ(f.listColumns[0].fieldIndex, 4);
    EXPECT_EQ(f.listColumns[1].fieldIndex, 2);
    EXPECT_EQ(f.listColumns[2].fieldIndex, 8);
    EXPECT_EQ(f.listColumns[2].width, 60);
    EXPECT_EQ(f.listColumns[3].fieldIndex, 0) << "a shorter list's rest is empty";
    EXPECT_EQ(f.listSortColumn, 2);
    EXPECT_EQ(f.listSortAscending, 0);
    EXPECT_EQ(f.checkPassStamp, 5u);
    // Ends this helper when the count is wrong, before the items are used; the test that called it
    // goes on.
    ASSERT_EQ(doc.GetTodoList()->GetNumItems(), 2);
    auto* call = static_cast<CTodo*>(doc.GetTodoList()->NthItem(1));
    EXPECT_STREQ(call->GetNotes(), "Call Ann\rRoof");
    EXPECT_EQ(call->GetStickyRect(), (Rect{10, 20, 110, 220}));
    EXPECT_EQ(call->GetPriority(), 3);
    EXPECT_EQ(call->GetDateDependant(), 1);
    EXPECT_EQ(call->GetDone(), 0);
    EXPECT_EQ(call->GetCreated(), FlatAt(2008, 1, 2, 8));
    EXPECT_EQ(call->GetAdvanceWarn(), 900u);
    EXPECT_EQ(call->GetDue(), FlatAt(2008, 1, 7, 10));
    EXPECT_EQ(call->GetType(), 6);
    EXPECT_EQ(call->GetDuration(), 5400u);
    short interval = 0, value = 0;
    unsigned char unit = 0, kind = 0;
    call->GetRecurring(&interval, &unit, &value, &kind);
    EXPECT_EQ(interval, 2);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(unit, kRecurWeeks);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(call->GetToDoDoc(), &doc);
    auto* tiles = static_cast<CTodo*>(doc.GetTodoList()->NthItem(2));
    EXPECT_STREQ(tiles->GetNotes(), "Order tiles");
    EXPECT_EQ(tiles->GetPriority(), 1);
    EXPECT_EQ(tiles->GetDone(), 1);
    EXPECT_FALSE(tiles->HasTimePart());
    EXPECT_FALSE(tiles->IsRecurring());
  }
  bool IsRecordFile(const std::string& name) {
    const Bytes bytes = ReadBytes(folder / name);
    // The first word tells the forms apart: 80 here against 72 for the flat file. The header
    // record is fetched only when that word fits, as the fetch fails with an exception on a file
    // of another form.
    return bytes.size() > 12 && Bytes(bytes.begin(), bytes.begin() + 4) == Word(80) &&
           !RecordBytes(name, kRecTodoDocHeader, kTodoDocHeaderID).empty();
  }
  // The names in the test's folder that a save left beside its files.
  std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind("~vq-save-", 0) == 0) names.push_back(entry.path().filename());
    return names;
  }
};

TEST_F(FlatTodoFileTest, AFlatFileIsConvertedInPlaceWithNothingLost) {
  WriteBytes(folder / "Todo", FlatTodoFile(kMe));
  // A to-do file of this program, as the older one left it.
  plat::FInfo info{};
  const plat::FSSpec spec = Spec("Todo");
  // The present information is read first, so that setting the type and creator leaves its other
  // fields as they are.
  ASSERT_EQ(plat::FSpGetFInfo(spec, &info), plat::noErr);
  info.fdType = kTodoFileType;
  info.fdCreator = gSignature;
  ASSERT_EQ(plat::FSpSetFInfo(spec, info), plat::noErr);
  NameTodoFile("Todo");
  {
    CTodoDoc doc;
    doc.ReadAppsTodo();
    ExpectFlatContents(doc);
  }
  EXPECT_TRUE(IsRecordFile("Todo")) << "a shared file now, under the old name";
  EXPECT_TRUE(Leftovers().empty());
  const TodoHeaderFields onDisk = HeaderOnDisk("Todo");
  EXPECT_EQ(onDisk.owner, kMe);
  EXPECT_EQ(onDisk.listSortColumn, 2);
  // Opened again, it is read as the shared file it became.
  CTodoDoc again;
  // The file starts with 80 now, so this opening takes the path of a shared file, and the contents
  // must still be the same.
  again.ReadAppsTodo();
  ExpectFlatContents(again);
}

TEST_F(FlatTodoFileTest, AFileThatIsNeitherFormFailsAndStaysAsItWas) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The lists end with their own end mark, so a surplus byte does not disturb the reading itself.
  // The file has to be refused for not ending where its contents do.
  Bytes longer = FlatTodoFile(kMe);
  longer.push_back(0);
  Bytes cut = FlatTodoFile(kMe);
  cut.resize(cut.size() - 3);
  Bytes damagedRecordFile = Cat({Word(80), Word(812), Word(1), Hex("FF FF FF AA"), Hex("74 6F 44 48"), Word(812), Word(40)});
  const Case cases[] = {
      {"a flat file with a byte more", longer},
      {"a flat file cut short", cut},
      {"a shared file whose index points past its end", damagedRecordFile},
      {"a version no program wrote", Cat({Word(81), Bytes(40, 0)})},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "Odd " + std::to_string(++n);
    WriteBytes(folder / name, c.bytes);
    CTodoDoc doc;
    plat::FSSpec spec = Spec(name);
    EXPECT_THROW(doc.OpenFSFile(&spec), CException);
    // Checked byte for byte: a failed attempt must not have started to replace the file, and the
    // document must be left with neither to-dos nor an open file.
    EXPECT_EQ(ReadBytes(folder / name), c.bytes);
    EXPECT_EQ(doc.GetTodoList()->GetNumItems(), 0);
    EXPECT_EQ(doc.GetFile(), nullptr);
  }
  EXPECT_TRUE(Leftovers().empty());
}

// The flat file's conversion, killed where it stops in a child process.
class KilledConversionDoc : public CTodoDoc {
 public:
  enum class At { none, beforeRename, afterRename };
  explicit KilledConversionDoc(At at) : at(at) {}
  bool DoSave() override {
    const bool saved = CTodoDoc::DoSave();
    // The base class has finished saving the new file when this is reached, but it has not yet
    // taken the flat file's name. SIGKILL cannot be caught, so no destructor or handler gets to
    // tidy up.
    if (at == At::beforeRename) ::raise(SIGKILL);
    return saved;
  }
  void SetWindName() override {
    // Reached once the new file has taken the old name, so dying here leaves the replacement done
    // and the opening unfinished.
    if (at == At::afterRename) ::raise(SIGKILL);
    CTodoDoc::SetWindName();
  }
  At at;
};

int gCommitsToKill = 0;
void KillAtCommitStep(int, CRecordFile::CommitStep) {
  // Counts down to the chosen step: from 3, the first two calls leave 2 and 1, and the third
  // reaches 0 and ends the process.
  if (--gCommitsToKill == 0) ::raise(SIGKILL);
}

TEST_F(FlatTodoFileTest, AProgramKilledWhileItReplacesAFlatFileLeavesItWholeAndTheNextOpenConverts) {
  using At = KilledConversionDoc::At;
  struct Case {
    const char* what;
    At at;
    int commitStep;  // 0: none
    bool replaced;   // the file is the shared file afterwards
  };
  // Each case names one way to die, a commit step or a place in the document, and leaves the other
  // switched off. `replaced` is true only for the one that lies after the rename.
  const Case cases[] = {
      {"at the first commit step of the new file", At::none, 1, false},
      {"at the third commit step", At::none, 3, false},
      {"at the sixth commit step", At::none, 6, false},
      {"with the new file complete, before the rename", At::beforeRename, 0, false},
      {"right after the rename", At::afterRename, 0, true},
  };
  const Bytes flat = FlatTodoFile(kMe);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "Killed " + std::to_string(++n);
    WriteBytes(folder / name, flat);
    // Only the child dies. The hook and the counter are set in its own memory, so the parent's
    // later opening runs without them.
    const pid_t pid = ::fork();
    if (pid == 0) {
      gCommitsToKill = c.commitStep;
      if (c.commitStep) CRecordFile::SetCommitHook(KillAtCommitStep);
      KilledConversionDoc doc(c.at);
      plat::FSSpec spec = Spec(name);
      try {
        doc.OpenFSFile(&spec);
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child that gets through the conversion ends with exit code 0 instead of a signal, so a
    // kill point that is no longer reached fails here and does not pass unnoticed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the program died where it was meant to";
    if (c.replaced)
      EXPECT_TRUE(IsRecordFile(name));
    else
      EXPECT_EQ(ReadBytes(folder / name), flat) << "the flat file as it was";

    CMultiUserDoc::SetLocalUserNumber(kMe);
    CTodoDoc doc;
    plat::FSSpec spec = Spec(name);
    // Opens whatever the killed child left behind. A flat file is converted now and a replaced one
    // is simply read, and both must show the same contents.
    ASSERT_NO_THROW(doc.OpenFSFile(&spec));
    ExpectFlatContents(doc);
    EXPECT_TRUE(IsRecordFile(name));
  }
}

}  // namespace c_todo_doc_test

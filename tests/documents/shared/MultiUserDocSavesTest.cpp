// Saving single records of a shared file while another program (a document
// with its own descriptor and lock) writes the same file: stamps, the
// conflicts it meets and how the user resolves them, duplicates, deletions.

#include "tests/documents/MultiUserDocFixture.h"

#include "documents/base/CResMatchDocObj.h"
#include "documents/shared/MultiUserDocFile.h"
#include "documents/shared/SaveLeftovers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace multi_user_doc_saves_test {

using namespace mutest;
using multidoc::ListMessage;

// The message of string list 2140 `index` about record "r1" of "cards".
std::string MessageAboutR1(short index) {
  // A throwaway record with the same string id supplies the type and description, so the expected
  // text is put together from the string list instead of being spelled out here.
  NamedRecord r("r1", "r1", 0);
  std::string type, description;
  multidoc::Describe(&r, &type, &description);
  return static_cast<const char*>(ListMessage(kSharedFileMessageList, index, "cards", type, description));
}

// A record with match documents, which the choice dialog is for.
constexpr unsigned short kTagMatch = 0x0102;
constexpr OSType kTypeMatch = FourCC("tMcR");
class MatchRecord : public CResMatchDocObj {
 public:
  MatchRecord() : CResMatchDocObj(kTagMatch, FourCC("tMch"), kTypeMatch, true, false) {}
  explicit MatchRecord(const char* id) : MatchRecord() { SetStringID(id); }
  // Returns the full derived object, so number goes along with the copy.
  [[nodiscard]] MatchRecord* Copy() override { return new MatchRecord(*this); }
  // The number follows the base class's data. LoadDB has to read in this same order, or every
  // later field would be taken from the wrong bytes.
  void StoreDB(CDBStream* s) override {
    CResMatchDocObj::StoreDB(s);
    s->StoreLong(number);
  }
  void LoadDB(CDBStream* s) override {
    CResMatchDocObj::LoadDB(s);
    s->LoadLong(&number);
  }
  long number = 0;
};

// Tags other than kTagMatch go on to the fixture's MakeObject, so the list can still be given the
// objects the fixture knows.
CDBObject* MakeMatch(unsigned short tag, long data) {
  return tag == kTagMatch ? new MatchRecord : MakeObject(tag, data);
}

// A card document with a second list, registered under kTagMatch. The master proc is set so that
// the list creates MatchRecord objects when a file is read; without the registration the document
// would have no list for them.
class MatchDoc : public CardDoc {
 public:
  MatchDoc() {
    matches.SetMasterProc(MakeMatch);
    RegisterObjsList(&matches, kTagMatch, true);
  }
  CObjectList matches{true, true, false, false};
};

class SavesTest : public MultiDocTest {};

// The clock stands still through three saves, so the stamps cannot come from the time alone. From
// 3900000000 they must run to ...001, ...002 and ...003.
TEST_F(SavesTest, EverySaveOfARecordGivesItANewStampAlsoWithinOneSecond) {
  SetNow(3'900'000'000);
  auto doc = NewFile("cards", {"r1"});
  NamedRecord* r = doc->Named("r1");
  const unsigned long first = r->GetResTimeStamp();
  EXPECT_EQ(first, 3'900'000'000u);
  std::vector<unsigned long> stamps;
  for (long n = 2; n <= 4; ++n) {
    Edit(*doc, "r1", n);
    ASSERT_EQ(doc->EditSaveObject(r, r, false), kSaveOK);
    stamps.push_back(r->GetResTimeStamp());
    // The object and its record must carry the same stamp after a save, or the next save would
    // look like a conflict with another program.
    EXPECT_EQ(Read("cards", "r1").stamp, r->GetResTimeStamp());
    EXPECT_EQ(Read("cards", "r1").number, n);
  }
  // Each save within the same second is one past the last: never a stamp
  // the record had before, which another program could still hold.
  EXPECT_EQ(stamps, (std::vector<unsigned long>{first + 1, first + 2, first + 3}));
  SetNow(3'900'000'100);
  Edit(*doc, "r1", 5);
  ASSERT_EQ(doc->EditSaveObject(r, r, false), kSaveOK);
  EXPECT_EQ(r->GetResTimeStamp(), 3'900'000'100u) << "a later second is taken as it is";
  // A save that went through clears the changed state.
  EXPECT_FALSE(r->GetResState(kResStateChanged));
}

// Both documents read r1 with the same stamp, then b writes 200 and a tries to write 100. The
// table varies whether a may ask, whether it forces the save and what the user answers.
TEST_F(SavesTest, ASaveOverAnotherProgramsWriteAnswers4WithoutWritingUnlessForcedOrConfirmed) {
  struct Case {
    const char* name;
    bool alerts;
    bool force;
    bool pressSave;  // the user's answer to "save anyway?"
    short code;
    bool mineWritten;
  };
  const Case cases[] = {
      {"quiet", false, false, false, kSaveChangedElsewhere, false},
      {"forced", false, true, false, kSaveOK, true},
      {"asked, saved anyway", true, false, true, kSaveOK, true},
      {"asked, declined", true, false, false, kSaveChangedElsewhere, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetNow(3'900'000'000);
    auto a = NewFile("cards", {"r1", "r2"});
    auto b = Open("cards");
    // Moving the clock on gives b's write a stamp that a does not hold.
    SetNow(3'900'000'050);
    NamedRecord* theirs = Edit(*b, "r1", 200);
    ASSERT_EQ(b->EditSaveObject(theirs, theirs, false), kSaveOK);
    // Taken after b's save: this is what the file must still contain if a's save is refused.
    const OnDisk afterB = Read("cards", "r1");

    NamedRecord* mine = Edit(*a, "r1", 100);
    const unsigned long readStamp = mine->GetResTimeStamp();
    a->SetAlerts(c.alerts);
    std::string asked;
    if (c.alerts) {
      // The step runs while the question is on screen. It keeps the text of item 3 for the checks
      // below, then answers with Return to save or Escape to decline.
      user.steps.push_back([&](CWindow* w) {
        asked = Text(w, 3);
        if (c.pressSave)
          PostReturn();
        else
          PostEscape();
      });
    }
    // Cleared so that the counts below cover this one save.
    log.entries.clear();
    EXPECT_EQ(a->EditSaveObject(mine, mine, c.force), c.code);
    const OnDisk now = Read("cards", "r1");
    if (c.mineWritten) {
      EXPECT_EQ(now.number, 100);
      EXPECT_EQ(mine->GetResTimeStamp(), now.stamp);
      // The clock has not moved since b's save, yet the stamp must differ from b's. With equal
      // stamps b could not tell that its copy is out of date.
      EXPECT_NE(now.stamp, afterB.stamp);
    } else {
      EXPECT_EQ(now.bytes, afterB.bytes) << "not a byte of the refused save reaches the file";
      EXPECT_EQ(mine->GetResTimeStamp(), readStamp) << "the stamp it was read with stays for the next try";
      // The edit stays marked as unsaved, so a later save still picks it up.
      EXPECT_TRUE(mine->GetResState(kResStateChanged));
    }
    // With nobody to ask and no force, the conflict goes to the log as one entry naming both file
    // and record.
    if (!c.alerts && !c.force) {
      ASSERT_EQ(log.entries.size(), 1u);
      EXPECT_NE(log.entries[0].find("cards"), std::string::npos) << log.entries[0];
      EXPECT_NE(log.entries[0].find("r1"), std::string::npos) << log.entries[0];
    }
    // The question takes the place of the log entry, so the user is not told twice.
    if (c.alerts) {
      EXPECT_NE(asked.find("r1"), std::string::npos) << asked;
      EXPECT_TRUE(log.entries.empty());
    }
    // Both documents let go of the file before it is removed, so the next case starts from a file
    // of its own.
    a.reset();
    b.reset();
    fs::remove(folder / "cards");
  }
}

// Here b deletes r1 while a still holds it in memory with its old id. The save must either leave
// a's object as it was or store it as a new record.
TEST_F(SavesTest, ARecordAnotherProgramDeletedAnswers3OrIsStoredAgainUnderANewId) {
  struct Case {
    const char* name;
    bool alerts;
    bool storeAgain;
    short code;
  };
  const Case cases[] = {
      {"quiet", false, false, kSaveDeletedElsewhere},
      {"asked, declined", true, false, kSaveDeletedElsewhere},
      {"asked, stored again", true, true, kSaveOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = NewFile("cards", {"r1", "r2"});
    auto b = Open("cards");
    // The deletion takes effect in b's memory and in the file; a has not looked at the file since.
    ASSERT_TRUE(b->DeleteObject(b->Named("r1"), false));
    EXPECT_EQ(b->Named("r1"), nullptr);
    EXPECT_FALSE(Read("cards", "r1").found);

    NamedRecord* mine = Edit(*a, "r1", 100);
    const long id = mine->GetResID();
    const unsigned long stamp = mine->GetResTimeStamp();
    a->SetAlerts(c.alerts);
    // Return accepts storing the record again and Escape declines. The quiet case queues no step,
    // as it must not ask.
    if (c.alerts) user.steps.push_back([&](CWindow*) { c.storeAgain ? PostReturn() : PostEscape(); });
    log.entries.clear();
    EXPECT_EQ(a->EditSaveObject(mine, mine, false), c.code);
    if (c.code == kSaveOK) {
      const OnDisk now = Read("cards", "r1");
      ASSERT_TRUE(now.found);
      EXPECT_EQ(now.number, 100);
      EXPECT_NE(now.id, id) << "a new record id";
      // The object takes over the new id, so its next save finds the record just written.
      EXPECT_EQ(mine->GetResID(), now.id);
    } else {
      // After a refusal the object keeps its old id and stamp, and the file gains no record.
      EXPECT_EQ(mine->GetResID(), id);
      EXPECT_EQ(mine->GetResTimeStamp(), stamp);
      EXPECT_FALSE(Read("cards", "r1").found);
    }
    if (!c.alerts) {
      ASSERT_EQ(log.entries.size(), 1u);
      // The whole text is compared, not just the names in it.
      EXPECT_EQ(log.entries[0], MessageAboutR1(6)) << "message 6, with the description";
    }
    a.reset();
    b.reset();
    fs::remove(folder / "cards");
  }
}

// Two match documents hold the same record m1 and b saves first. Then a saves three times:
// cancelled, looking at the other version, and once more.
TEST_F(SavesTest, SeeingTheOtherVersionTakesItsStampSoTheNextSaveGoesThrough) {
  auto a = std::make_unique<MatchDoc>();
  auto* listed = new MatchRecord("m1");
  a->matches.Append(listed);
  plat::FSSpec spec = Spec("cards");
  ASSERT_TRUE(a->DoSaveAs(&spec));
  auto b = std::make_unique<MatchDoc>();
  b->OpenFSFile(&spec);
  auto* theirs = static_cast<MatchRecord*>(b->matches.FindObjectByID("m1"));
  ASSERT_NE(theirs, nullptr);
  theirs->number = 7;
  // A time 100 seconds past the stamp both documents read gives b's save a stamp that a does not
  // hold.
  SetNow(static_cast<unsigned long>(theirs->GetResTimeStamp()) + 100);
  ASSERT_EQ(b->EditSaveObject(theirs, theirs, false), kSaveOK);

  listed->number = 9;
  listed->SetResState(kResStateChanged, true);
  // The choice: the default button sees the other version, the other one
  // writes this one, Cancel leaves it.
  user.steps.push_back([&](CWindow*) { PostEscape(); });
  EXPECT_EQ(a->EditSaveObject(listed, listed, false), kSaveChangedElsewhere) << "cancelled";
  // Cancelling leaves a with the stamp it first read, so the conflict is still there for the next
  // try.
  EXPECT_NE(listed->GetResTimeStamp(), theirs->GetResTimeStamp());
  // Return takes the default button, which shows the other version. Nothing is written, so the
  // answer is still "changed elsewhere", but the object now carries the stamp found in the file.
  user.steps.push_back([&](CWindow*) { PostReturn(); });
  EXPECT_EQ(a->EditSaveObject(listed, listed, false), kSaveChangedElsewhere) << "seen";
  EXPECT_EQ(listed->GetResTimeStamp(), theirs->GetResTimeStamp()) << "the other user's stamp";
  // No step is queued for this save: the stamps agree now, so there is nothing to ask.
  EXPECT_EQ(a->EditSaveObject(listed, listed, false), kSaveOK) << "saved again without a question";
}

// Two cases in one file: r1 is already gone when a deletes it, and r2 has been changed since a
// read it. The first needs no answer from the user, the second does.
TEST_F(SavesTest, DeletingWhatAnotherProgramDeletedRemovesItAfterTheMessage) {
  auto a = NewFile("cards", {"r1", "r2"});
  auto b = Open("cards");
  ASSERT_TRUE(b->DeleteObject(b->Named("r1"), false));
  a->SetAlerts(false);
  // The answer is true although the record was gone already, because the object still has to leave
  // a's list.
  EXPECT_TRUE(a->DeleteObject(a->Named("r1"), false));
  EXPECT_EQ(a->Named("r1"), nullptr);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0], MessageAboutR1(2));

  // Changed by the other program: asked before it goes; declining keeps both.
  SetNow(static_cast<unsigned long>(b->Named("r2")->GetResTimeStamp()) + 10);
  NamedRecord* theirs = Edit(*b, "r2", 50);
  ASSERT_EQ(b->EditSaveObject(theirs, theirs, false), kSaveOK);
  a->SetAlerts(true);
  user.steps.push_back([&](CWindow*) { PostEscape(); });
  // Declining answers false and leaves both the record in the file and the object in a's list.
  EXPECT_FALSE(a->DeleteObject(a->Named("r2"), false));
  EXPECT_TRUE(Read("cards", "r2").found);
  ASSERT_NE(a->Named("r2"), nullptr);
  user.steps.push_back([&](CWindow*) { PostReturn(); });
  EXPECT_TRUE(a->DeleteObject(a->Named("r2"), false));
  EXPECT_FALSE(Read("cards", "r2").found);
  EXPECT_EQ(a->Named("r2"), nullptr);
}

// A refused add must leave no trace: no record in the file, and no id or stamp on the object. The
// cases are a twin in the same document, a twin added by another program and a class without a
// list.
TEST_F(SavesTest, ADuplicateStringIdOrAClassWithoutAListIsNotAdded) {
  auto a = NewFile("cards", {"r1"});
  const std::vector<long> before = RecordIDs("cards", kTypeNamed);
  NamedRecord* twin = a->AddNamed("r1", 9);
  const unsigned long stamp = twin->GetResTimeStamp();
  EXPECT_EQ(a->AddSaveObject(twin), kSaveDuplicate);
  // Zero is the id of an object that has no record yet.
  EXPECT_EQ(twin->GetResID(), 0);
  EXPECT_EQ(twin->GetResTimeStamp(), stamp);
  EXPECT_EQ(RecordIDs("cards", kTypeNamed), before);

  // Another program added "r2" meanwhile: the add takes that in first, under
  // the same lock as its own add.
  auto b = Open("cards");
  ASSERT_EQ(b->AddSaveObject(b->AddNamed("r2", 2)), kSaveOK);
  // The count of two below is r1 and b's r2, so a's own r2 was not written.
  EXPECT_EQ(a->AddSaveObject(a->AddNamed("r2", 3)), kSaveDuplicate);
  EXPECT_EQ(RecordIDs("cards", kTypeNamed).size(), 2u);
  ASSERT_NE(a->Named("r2"), nullptr);

  // A class whose document keeps no list for it.
  MatchRecord stray("m1");
  // This document registers no list for kTagMatch, and the answer is the same code a duplicate
  // gets.
  EXPECT_EQ(a->AddSaveObject(&stray), kSaveDuplicate);
  EXPECT_TRUE(RecordIDs("cards", kTypeMatch).empty());
}

// The id is set to 1 by hand while the record in the file keeps its real id. The save must answer
// "deleted" and leave that record's number at 1.
TEST_F(SavesTest, RecordIdOneCountsAsDeletedByAnotherUser) {
  auto a = NewFile("cards", {"r1"});
  a->SetAlerts(false);
  NamedRecord* r = Edit(*a, "r1", 5);
  r->SetResID(1);
  EXPECT_EQ(a->EditSaveObject(r, r, false), kSaveDeletedElsewhere);
  EXPECT_EQ(Read("cards", "r1").number, 1) << "nothing written";
}

// The records are built byte by byte and compared without a save, so versions and damage that a
// normal save would not produce can be covered too.
TEST_F(SavesTest, TheComparisonOfAnObjectWithItsRecord) {
  auto doc = NewFile("cards", {});
  NamedRecord r("abc", "Ann", 1);
  // The object's stamp to compare with: records that should match on it carry 0x11111111 and the
  // changed one is off by one.
  r.SetResTimeStamp(0x11111111);
  // A record of version 34: string id at byte 6, no stamp.
  const Bytes v34 = Cat({Word(34), Tag(kTagNamed), Z("abc"), Z("Ann"), Word(0x22222222), Word(1)});
  // The word after the name equals the object's stamp here and differs in the record above, yet
  // this one is refused and that one accepted. At version 34 the id decides.
  const Bytes v34Other = Cat({Word(34), Tag(kTagNamed), Z("xyz"), Z("Ann"), Word(0x11111111), Word(1)});
  // A version 80 record in which id and stamp can be varied one at a time.
  auto v80 = [](const char* id, unsigned long stamp) {
    return Cat({Word(80), NamedForm(id, "Ann", stamp, 1)});
  };
  struct Case {
    const char* name;
    Bytes data;  // empty: no record
    short code;
  };
  // Versions 28 and 81 carry a matching id and stamp and are still answered as deleted, so a match
  // cannot make up for the version. At version 80 a stamp of 0xFFFFFFFF counts as no stamp and
  // passes.
  const Case cases[] = {
      {"no record", {}, kSaveDeletedElsewhere},
      {"version 28", Cat({Word(28), NamedForm("abc", "Ann", 0x11111111, 1)}), kSaveDeletedElsewhere},
      {"version 81", Cat({Word(81), NamedForm("abc", "Ann", 0x11111111, 1)}), kSaveDeletedElsewhere},
      {"version 34, same id: no stamp, so never changed", v34, kSaveOK},
      {"version 34, another id", v34Other, kSaveDeletedElsewhere},
      {"version 60: the id is not compared", Cat({Word(60), NamedForm("xyz", "Ann", 0x11111111, 1)}), kSaveOK},
      {"version 80, same stamp", v80("abc", 0x11111111), kSaveOK},
      {"version 80, another stamp", v80("abc", 0x11111112), kSaveChangedElsewhere},
      {"version 80, no stamp", v80("abc", 0xFFFFFFFF), kSaveOK},
      {"version 80, another id", v80("abd", 0x11111111), kSaveDeletedElsewhere},
      {"cut short in the id", Cat({Word(80), Tag(kTagNamed), Word(0x11111111), Hex("00 03"), Tag(kTagNamed), streamtest::Text("ab")}),
       kSaveDeletedElsewhere},
      {"shorter than a version", Hex("00 00"), kSaveDeletedElsewhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjRecord record;
    // A case without data leaves the record without a handle, which is not the same as a handle of
    // size zero.
    if (!c.data.empty()) {
      record.data = plat::NewHandle(plat::Size(c.data.size()));
      std::copy(c.data.begin(), c.data.end(), *record.data);
    }
    EXPECT_EQ(doc->CompareObj2Res(&r, &record), c.code);
    ForgetRecord(&record);
  }
}

TEST_F(SavesTest, AnotherProgramWaitsWhileAQuestionIsShown) {
  // While the user is asked, this program holds no lock on the file:
  // another program's save goes through at once.
  auto a = NewFile("cards", {"r1", "r2"});
  auto b = Open("cards");
  SetNow(static_cast<unsigned long>(b->Named("r1")->GetResTimeStamp()) + 10);
  NamedRecord* theirs = Edit(*b, "r1", 2);
  ASSERT_EQ(b->EditSaveObject(theirs, theirs, false), kSaveOK);
  NamedRecord* mine = Edit(*a, "r1", 3);
  // Stays -1 if the question is not shown, so a step that did not run cannot pass for a successful
  // save.
  short duringQuestion = -1;
  user.steps.push_back([&](CWindow*) {
    // With no waiting allowed, b's save would fail at once if a still held the lock. The default
    // is put back before the question is answered, so a's own save goes on with the normal wait.
    CMultiUserDoc::SetLockWaitTicks(0);
    NamedRecord* other = Edit(*b, "r2", 22);
    duringQuestion = b->EditSaveObject(other, other, false);
    CMultiUserDoc::SetLockWaitTicks(recfile::kDefaultLockWaitTicks);
    PostEscape();
  });
  EXPECT_EQ(a->EditSaveObject(mine, mine, false), kSaveChangedElsewhere);
  EXPECT_EQ(duringQuestion, kSaveOK);
  EXPECT_EQ(Read("cards", "r2").number, 22);
}

TEST_F(SavesTest, ADamagedHistoryFailsTheSaveWithoutWritingAndTheNextSaveStartsANewOne) {
  auto doc = NewFile("cards", {"r1"});
  {
    // Another program left a history whose sizes do not fit.
    CRecordFile peer;
    // The peer lives in a block of its own, so it has closed the file before the document saves.
    FailRecordStatus(peer.OpenFile((folder / "cards").string(), true));
    const Bytes junk = Hex("00 00 00 09 00 00 00 50 00 00 00 00");
    ObjRecord r;
    Handle h = plat::NewHandle(plat::Size(junk.size()));
    std::copy(junk.begin(), junk.end(), *h);
    peer.MakeRecord(&r, kHistoryType, kHistoryID, h);
    // The new file already has a history, so the junk replaces it instead of being added beside
    // it.
    FailRecordStatus(peer.UpdateRecord(&r));
    ForgetRecord(&r);
  }
  NamedRecord* r = Edit(*doc, "r1", 5);
  const unsigned long stamp = r->GetResTimeStamp();
  // A damaged history is a failure with code 19, not one of the answers a save returns.
  EXPECT_EQ(FailureOf([&] { doc->EditSaveObject(r, r, false); }), 19);
  EXPECT_EQ(Read("cards", "r1").number, 1) << "the record went with its happening";
  // The object gets its old stamp back, so the retry below is not taken for a conflict.
  EXPECT_EQ(r->GetResTimeStamp(), stamp);
  EXPECT_TRUE(RecordIDs("cards", kHistoryType).empty()) << "the damaged history is gone";
  // The same edit is saved again without being made anew; the new history is stored under the same
  // id.
  EXPECT_EQ(doc->EditSaveObject(r, r, false), kSaveOK);
  EXPECT_EQ(Read("cards", "r1").number, 5);
  EXPECT_EQ(RecordIDs("cards", kHistoryType), std::vector<long>{kHistoryID});
}

// A Save As killed before its rename left its half-built file beside the
// chosen one; the next Save As into that folder takes it away, and leaves
// the one a running program is building.
TEST_F(SavesTest, ASaveAsRemovesWhatAKilledSaveLeftInItsFolderButNotASaveUnderWay) {
  // The host part is cut out of a name the program makes itself, so the names below follow its
  // pattern. The prefix "~vq-save-" has 9 characters. For "~vq-save-box-42-1" and pid 42, "-42-"
  // is found at 12, and 12 - 9 = 3 characters give "box".
  const std::string ours = saveleftovers::TemporaryBeside(folder / "cards").filename().string();
  const std::string pid = std::to_string(::getpid());
  const std::string host = ours.substr(9, ours.rfind("-" + pid + "-") - 9);
  // A child that has ended supplies a process id that did exist and no longer runs.
  const pid_t child = fork();
  // The child leaves through _exit, so it does not run the test program's exit handlers or flush
  // its buffers a second time.
  if (child == 0) _exit(0);
  int status = 0;
  // Until it is waited for, an ended child still occupies its process id and could pass for a
  // running program.
  waitpid(child, &status, 0);
  const fs::path killed = folder / ("~vq-save-" + host + "-" + std::to_string(child) + "-1");
  // This name carries the id of the test itself, which is certainly running, so the file must stay
  // however old it looks.
  const fs::path underWay = folder / ("~vq-save-" + host + "-" + pid + "-999");
  std::ofstream(killed) << "half a save";
  std::ofstream(underWay) << "a save under way";
  // Both stood untouched long enough for a killed save to be told apart.
  for (const fs::path& path : {killed, underWay})
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));

  auto doc = std::make_unique<MatchDoc>();
  doc->matches.Append(new MatchRecord("m1"));
  plat::FSSpec spec = Spec("cards");
  ASSERT_TRUE(doc->DoSaveAs(&spec));
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(underWay));
  EXPECT_TRUE(fs::exists(folder / "cards"));
  fs::remove(underWay);
}

}  // namespace multi_user_doc_saves_test

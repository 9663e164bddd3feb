// Two programs on one shared file: this test process (A) and a forked one
// (B), each with its own application state and its own open of the file,
// on the test clock. B is driven through a pipe, one command a line.

#include "tests/documents/MultiUserDocFixture.h"
#include "tests/documents/PeerLines.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <sstream>

#include "documents/shared/CCheckSharedFile.h"
#include "documents/shared/HappeningHistory.h"

namespace multi_user_doc_two_process_test {

using namespace mutest;

// Long enough that a program waits for the other's save rather than
// calling the file busy: the test clock moves a tick each time it looks.
constexpr unsigned long kPatientWait = 20'000'000;

using peerlines::Peer;

class TwoProcessTest : public MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    CMultiUserDoc::SetLockWaitTicks(kPatientWait);
  }
  void TearDown() override {
    delete gCheckChore;
    MultiDocTest::TearDown();
  }

  // What B does with a command, in B's process.
  std::string Serve(const std::string& line) {
    std::istringstream words(line);
    std::string verb, id;
    long n = 0;
    words >> verb >> id >> n;
    if (verb == "open") {
      doc = new CardDoc(true);
      doc->SetAlerts(false);
      plat::FSSpec spec = Spec(id);
      doc->OpenFSFile(&spec);
      doc->MakeMonitorChore();
      return "ok";
    }
    if (verb == "edit") return Edit(*doc, id.c_str(), n) ? "ok" : "none";
    if (verb == "save") {
      NamedRecord* r = doc->Named(id.c_str());
      if (!r) return "none";
      const short code = doc->EditSaveObject(r, r, false);
      return std::to_string(code) + " " + std::to_string(doc->GetLastHistoryCounter());
    }
    if (verb == "add") {
      const short code = doc->AddSaveObject(doc->AddNamed(id.c_str(), n));
      return std::to_string(code);
    }
    if (verb == "delete") return doc->DeleteObject(doc->Named(id.c_str()), false) ? "1" : "0";
    if (verb == "check") {
      // An idle call once the document is due again.
      plat::AdvanceTicks(1260);
      long sleep = kChoreNoSleepLimit;
      gCheckChore->Perform(&sleep);
      return "ok";
    }
    if (verb == "revert") {
      if (NamedRecord* r = doc->Named(id.c_str())) r->SetResState(kResStateChanged, false);
      doc->CheckSharedObjects();
      return "ok";
    }
    if (verb == "get") {
      NamedRecord* r = doc->Named(id.c_str());
      return r ? std::to_string(r->number) + " " + std::to_string(r->GetResID()) : "none";
    }
    if (verb == "churn") {
      // Saves the record again and again, telling after each save the
      // number and the happening's counter; with `n` > 0 it kills itself
      // at the n-th step of committing it reaches.
      static long killAt = 0;
      killAt = n;
      CRecordFile::SetCommitHook([](int, CRecordFile::CommitStep) {
        static long steps = 0;
        if (killAt > 0 && ++steps == killAt) ::raise(SIGKILL);
      });
      for (long i = 1;; ++i) {
        NamedRecord* r = Edit(*doc, id.c_str(), i);
        if (doc->EditSaveObject(r, r, false) != kSaveOK) return "conflict";
        std::string ack = "ack " + std::to_string(i) + " " + std::to_string(doc->GetLastHistoryCounter());
        peerlines::WriteLine(churnOut, ack);
      }
    }
    return "what";
  }
  peerlines::Handler Handler() {
    return [this](const std::string& line) { return Serve(line); };
  }

  // The history's happenings, newest first.
  std::vector<history::Happening> History(const std::string& name) {
    std::vector<history::Happening> out;
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / name).string(), false));
    ObjRecord r;
    FailRecordStatus(file.GetRecordCopy(&r, kHistoryType, kHistoryID));
    const Bytes bytes(*r.data, *r.data + plat::GetHandleSize(r.data));
    ForgetRecord(&r);
    for (long at = 0; at < long(bytes.size());) {
      history::Happening h;
      at = history::ReadHappening(bytes.data(), at, long(bytes.size()), true, &h);
      out.push_back(h);
    }
    return out;
  }

  CardDoc* doc = nullptr;  // B's, in B's process
  int churnOut = -1;
};

TEST_F(TwoProcessTest, TheSecondSaveOverAnEditFindsItAndSavingAnywayReachesTheOther) {
  auto a = NewFile("cards", {"R", "S"});
  Peer b(Handler());
  ASSERT_EQ(b.Ask("open cards"), "ok");
  ASSERT_EQ(b.Ask("edit R 200"), "ok");
  ASSERT_EQ(b.Ask("save R").substr(0, 2), "0 ");

  NamedRecord* mine = Edit(*a, "R", 100);
  a->SetAlerts(false);
  EXPECT_EQ(a->EditSaveObject(mine, mine, false), kSaveChangedElsewhere);
  EXPECT_EQ(Read("cards", "R").number, 200) << "A's bytes are not in the file";
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_NE(log.entries[0].find("cards"), std::string::npos);
  EXPECT_NE(log.entries[0].find("R"), std::string::npos);

  a->SetAlerts(true);
  user.steps.push_back([&](CWindow*) { PostReturn(); });  // save anyway
  EXPECT_EQ(a->EditSaveObject(mine, mine, false), kSaveOK);
  EXPECT_EQ(Read("cards", "R").number, 100);
  EXPECT_EQ(b.Ask("check"), "ok");
  EXPECT_EQ(b.Ask("get R").substr(0, 4), "100 ") << "B shows A's version";
}

// Save As onto its own file used to put the new file in its place by
// rename: B went on writing to the old one, which no one sees, and its saves
// answered as if they had been kept.
TEST_F(TwoProcessTest, SaveAsOntoItsOwnSharedFileLosesNothingTheOtherSavesAfterIt) {
  auto a = NewFile("cards", {"R", "S"});
  a->SetCopiesAllowed(true);
  Peer b(Handler());
  ASSERT_EQ(b.Ask("open cards"), "ok");
  plat::FSSpec spec = Spec("cards");
  ASSERT_TRUE(a->DoSaveAs(&spec));
  ASSERT_EQ(b.Ask("check"), "ok");  // B takes in the file A wrote
  ASSERT_EQ(b.Ask("edit R 777"), "ok");
  EXPECT_EQ(b.Ask("save R").substr(0, 2), "0 ");
  EXPECT_EQ(b.Ask("add T 5"), "0");
  auto c = Open("cards");  // a third program
  ASSERT_NE(c->Named("R"), nullptr);
  EXPECT_EQ(c->Named("R")->number, 777);
  EXPECT_NE(c->Named("T"), nullptr);
  a->CheckSharedObjects();
  ASSERT_NE(a->Named("T"), nullptr) << "A goes on with the same file";
  EXPECT_EQ(a->Named("R")->number, 777);
}

TEST_F(TwoProcessTest, ASaveOfARecordTheOtherDeletedAnswers3OrAddsItAnew) {
  auto a = NewFile("cards", {"R", "S"});
  Peer b(Handler());
  ASSERT_EQ(b.Ask("open cards"), "ok");
  ASSERT_EQ(b.Ask("delete R"), "1");
  NamedRecord* mine = Edit(*a, "R", 100);
  const long oldID = mine->GetResID();
  a->SetAlerts(false);
  EXPECT_EQ(a->EditSaveObject(mine, mine, false), kSaveDeletedElsewhere);
  a->SetAlerts(true);
  user.steps.push_back([&](CWindow*) { PostReturn(); });  // store again
  EXPECT_EQ(a->EditSaveObject(mine, mine, false), kSaveOK);
  EXPECT_NE(mine->GetResID(), oldID);
  EXPECT_EQ(b.Ask("check"), "ok");
  EXPECT_EQ(b.Ask("get R"), "100 " + std::to_string(mine->GetResID())) << "B took it in as an added record";
}

TEST_F(TwoProcessTest, OfTwoSavesAtOnceExactlyOneWinsAndTheCountersRunWithoutAGap) {
  auto a = NewFile("cards", {"R"});
  a->SetAlerts(false);
  Peer b(Handler());
  ASSERT_EQ(b.Ask("open cards"), "ok");
  unsigned long lastCounter = a->GetLastHistoryCounter();
  int aWins = 0, bWins = 0;
  constexpr int kRounds = 200;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    // Both start from the file as it is.
    if (NamedRecord* r = a->Named("R")) r->SetResState(kResStateChanged, false);
    a->CheckSharedObjects();
    ASSERT_EQ(b.Ask("revert R"), "ok");
    ASSERT_EQ(b.Ask("edit R " + std::to_string(round * 10 + 2)), "ok");
    NamedRecord* mine = Edit(*a, "R", round * 10 + 1);
    ASSERT_NE(mine, nullptr);
    // Released together: B saves as soon as it reads the line, A at once.
    b.Send("save R");
    const short aCode = a->EditSaveObject(mine, mine, false);
    const unsigned long aCounter = a->GetLastHistoryCounter();
    std::istringstream bReply(b.Answer());
    short bCode = -1;
    unsigned long bCounter = 0;
    bReply >> bCode >> bCounter;
    ASSERT_TRUE((aCode == kSaveOK && bCode == kSaveChangedElsewhere) ||
                (bCode == kSaveOK && aCode == kSaveChangedElsewhere))
        << aCode << " " << bCode;
    const OnDisk now = Read("cards", "R");
    const unsigned long winner = aCode == kSaveOK ? aCounter : bCounter;
    EXPECT_EQ(now.number, aCode == kSaveOK ? round * 10 + 1 : round * 10 + 2) << "the winner's record";
    EXPECT_EQ(winner, lastCounter + 1) << "the next counter, none lost or repeated";
    lastCounter = winner;
    (aCode == kSaveOK ? aWins : bWins)++;
  }
  EXPECT_EQ(aWins + bWins, kRounds);
  EXPECT_EQ(History("cards").front().counter, lastCounter);
}

TEST_F(TwoProcessTest, TwoAddsOfOneNewStringIdAtOnceAddOne) {
  auto a = NewFile("cards", {"R"});
  a->SetAlerts(false);
  Peer b(Handler());
  ASSERT_EQ(b.Ask("open cards"), "ok");
  for (int round = 1; round <= 20; ++round) {
    const std::string id = "N" + std::to_string(round);
    b.Send("add " + id + " 2");
    const short aCode = a->AddSaveObject(a->AddNamed(id.c_str(), 1));
    const short bCode = short(std::stoi(b.Answer()));
    EXPECT_TRUE((aCode == kSaveOK && bCode == kSaveDuplicate) || (aCode == kSaveDuplicate && bCode == kSaveOK))
        << id << ": " << aCode << " " << bCode;
    EXPECT_TRUE(Read("cards", id.c_str()).found);
  }
  EXPECT_EQ(RecordIDs("cards", kTypeNamed).size(), 21u) << "one record each";
}

TEST_F(TwoProcessTest, TwoSavesWithinOneSecondAreBothSeenByTheOther) {
  auto a = NewFile("cards", {"R"});
  Peer b(Handler());
  ASSERT_EQ(b.Ask("open cards"), "ok");
  SetNow(static_cast<unsigned long>(a->Named("R")->GetResTimeStamp()) + 50);
  for (long n : {7, 8}) {
    NamedRecord* mine = Edit(*a, "R", n);
    ASSERT_EQ(a->EditSaveObject(mine, mine, false), kSaveOK);
    EXPECT_EQ(b.Ask("check"), "ok");
    EXPECT_EQ(b.Ask("get R").substr(0, 2), std::to_string(n) + " ");
  }
}

TEST_F(TwoProcessTest, AProgramKilledWhileSavingLeavesASoundFileWithItsLastSaveAndHappening) {
  auto a = NewFile("cards", {"R", "S"});
  a->SetAlerts(false);
  std::mt19937 random(28);
  for (int run = 0; run < 24; ++run) {
    SCOPED_TRACE(run);
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    churnOut = acks[1];
    // Killed at a commit step of one of its saves, or by this program at
    // whatever point it has reached.
    const long killAt = run % 2 == 0 ? long(random() % 9) + 1 : 0;
    Peer b(Handler());
    ::close(acks[1]);
    ASSERT_EQ(b.Ask("open cards"), "ok");
    b.Send("churn R " + std::to_string(killAt));
    long lastNumber = 0;
    unsigned long lastCounter = 0;
    const int acksToSee = killAt > 0 ? 1000 : int(random() % 5) + 1;
    std::string line;
    for (int seen = 0; seen < acksToSee && peerlines::ReadLine(acks[0], &line);) {
      if (line.rfind("ack ", 0) != 0) continue;
      std::istringstream words(line.substr(4));
      words >> lastNumber >> lastCounter;
      ++seen;
    }
    if (killAt == 0) b.Kill();
    else b.Wait();
    // What it acknowledged before it died is all in the pipe.
    while (peerlines::ReadLine(acks[0], &line)) {
      if (line.rfind("ack ", 0) != 0) continue;
      std::istringstream words(line.substr(4));
      words >> lastNumber >> lastCounter;
    }
    ::close(acks[0]);

    // The file opens and its history parses.
    std::unique_ptr<CardDoc> fresh;
    ASSERT_NO_THROW(fresh = Open("cards"));
    std::vector<history::Happening> happenings;
    ASSERT_NO_THROW(happenings = History("cards"));
    const long number = fresh->Named("R")->number;
    const unsigned long newest = happenings.front().counter;
    if (lastCounter != 0) {
      // The last acknowledged save is there with its happening; the one
      // cut short left both its record and its happening, or neither.
      EXPECT_TRUE(number == lastNumber || number == lastNumber + 1) << number << " after " << lastNumber;
      EXPECT_EQ(newest, lastCounter + (number == lastNumber ? 0 : 1));
      bool found = false;
      for (const auto& h : happenings) found = found || h.counter == lastCounter;
      EXPECT_TRUE(found);
    }
    // And A goes on saving and checking.
    if (NamedRecord* r = a->Named("R")) r->SetResState(kResStateChanged, false);
    ASSERT_NO_THROW(a->CheckSharedObjects());
    NamedRecord* mine = Edit(*a, "S", run + 100);
    ASSERT_EQ(a->EditSaveObject(mine, mine, false), kSaveOK);
    EXPECT_EQ(Read("cards", "S").number, run + 100);
    EXPECT_EQ(a->Named("R")->number, number);
  }
}

}  // namespace multi_user_doc_two_process_test

// Two programs on one properties file, each a process of its own: this
// test program and a second copy of it started afresh (fork and exec), which
// serves as the other user's program, driven one command a line over two
// pipes. Both log changes across the archive boundary and change a preset
// list at once, send each other mail while delivering at idle, rights the
// administrator sets on a data file hold in the other program, and a
// program killed between writing an archive file and deleting its record,
// or while delivering mail, loses nothing.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "documents/office/CChangeLog.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/office/CLogList.h"
#include "documents/office/CLogRecord.h"
#include "documents/presets/CPresetField.h"
#include "documents/presets/CPresetLists.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/documents/PeerLines.h"
#include "tests/documents/PropsFileFixture.h"
#include "tests/documents/office/TodoStandIns.h"
#include "util/files/FileRefs.h"

namespace props_two_process_test {

using namespace mutest;
using namespace todotest;

constexpr const char* kPeerFolder = "VQ_PROPS_PEER";
constexpr int kPeerIn = 3;   // the peer reads its commands here
constexpr int kPeerOut = 4;  // and answers here

class PeerDoc : public propstest::PropsFile {
 public:
  // A program that dies the moment it would delete an archive's record,
  // its file written.
  bool DeleteObject(CDBResObject* object, bool force) override {
    if (killAtDelete && object->GetBasedOn(kClassCLogList)) ::raise(SIGKILL);
    return CPropsDoc::DeleteObject(object, force);
  }
  bool killAtDelete = false;
};

using peerlines::ReadLine;
using peerlines::WriteLine;

class TwoProgramsTest : public MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    for (const char* file : {"/resources/privileges.json", "/resources/changelog.json", "/resources/fields.json",
                             "/resources/presets.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    CPropsDoc::ForgetVersionQuestion();
    SetSentMessageMaker([] { return new TestSentTodo; });
    // Wait for the other's write rather than call the file busy.
    CMultiUserDoc::SetLockWaitTicks(20'000'000);
  }
  void TearDown() override {
    SetSentMessageMaker({});
    MultiDocTest::TearDown();
  }

  std::unique_ptr<PeerDoc> OpenAs(const fs::path& where, unsigned long user, bool make) {
    auto doc = std::make_unique<PeerDoc>();
    plat::FSSpec spec;
    plat::PathToFSSpec(where / "props", &spec);
    if (make) EXPECT_TRUE(doc->DoSaveAs(&spec));
    else doc->OpenFSFile(&spec);
    doc->Users()->SetLocalUser(user);
    doc->SetAlerts(false);
    doc->SetPropAttr(kPropAttrLog, true);
    return doc;
  }

  static void Log(CPropsDoc& doc, const std::string& text) {
    LogChange change;
    MergeLogChange(&change, 0, 1);
    doc.AddLogChange(&change, nullptr, 2, text.c_str(), "");
  }
  // Logs `count` changes named after `tag`, adding a preset for each and
  // changing every other one it added.
  static void LogAndPreset(CPropsDoc& doc, CPresetLists& presets, const std::string& tag, int count) {
    for (int i = 0; i < count; ++i) {
      const std::string name = tag + std::to_string(i);
      Log(doc, name);
      presets.AddPresetField(kTitlePresetList, name);
      if (i % 2 == 1) presets.ChangePresetField(kTitlePresetList, name, name + "!");
    }
  }
  static std::string Preset(const std::string& tag, int i) {
    return tag + std::to_string(i) + (i % 2 == 1 ? "!" : "");
  }
  // Sends `count` texts to `to`, delivering at idle after each, then goes on
  // delivering until `expect` texts have arrived; answers them in order.
  static std::vector<std::string> Mail(CPropsDoc& doc, unsigned long to, int count, int expect) {
    Delivered got;
    SetMailDelivery(&got);
    const std::string me = std::to_string(doc.Users()->GetLocalUser());
    for (int i = 0; i < count; ++i) {
      auto* message = new TestSentTodo;
      message->SetText(CString((me + ":" + std::to_string(i)).c_str()), doc.Users()->GetLocalUser());
      doc.SendMessage(message, to);
      doc.DoIdle();
    }
    // An idle pass learns of new mail from the file's history only every
    // 1,200 ticks; each pass here stands for one after that time.
    for (long pass = 0; got.palettes.size() < std::size_t(expect) && pass < 1'000'000; ++pass) {
      const std::size_t before = got.palettes.size();
      doc.DoIdle();
      if (got.palettes.size() == before) doc.CheckSharedObjects();
    }
    SetMailDelivery(nullptr);
    return got.palettes;
  }

  // The texts of the current log and every archive record, each as often as
  // the file holds it.
  static std::multiset<std::string> LoggedTexts(CPropsDoc& doc) {
    std::multiset<std::string> texts;
    auto add = [&](OSType type, long id) {
      CLogList log;
      log.SetResType(type);
      log.SetResID(id);
      if (!doc.Read1Object(&log)) return false;
      for (long i = 1; i <= log.GetNumRecords(); ++i) texts.insert(static_cast<const char*>(log.NthRecord(i)->text1));
      return true;
    };
    add(kRecLogCurrent, kLogCurrentID);
    for (long id = kFirstLogArchiveID; add(kRecLogArchive, id); ++id) {
    }
    return texts;
  }
};

// The other program's side: serves commands while the test program that
// started it runs; skipped when run as a test of its own.
class PropsPeer : public TwoProgramsTest {};

TEST_F(PropsPeer, Serve) {
  const char* where = std::getenv(kPeerFolder);
  if (!where) GTEST_SKIP() << "runs only as the second program of the two-process tests";
  const fs::path shared = where;
  std::unique_ptr<PeerDoc> doc;
  std::unique_ptr<CPresetLists> presets;
  for (std::string line; ReadLine(kPeerIn, &line) && line != "quit";) {
    std::istringstream words(line);
    std::string verb, tag;
    words >> verb;
    std::string reply = "ok";
    try {
      if (verb == "open") {
        unsigned long user = 0;
        words >> user;
        doc = OpenAs(shared, user, false);
        presets = std::make_unique<CPresetLists>(doc.get());
      } else if (verb == "log") {
        int count = 0;
        words >> tag >> count;
        LogAndPreset(*doc, *presets, tag, count);
      } else if (verb == "mail") {
        unsigned long to = 0;
        int count = 0, expect = 0;
        words >> to >> count >> expect;
        reply.clear();
        for (const std::string& text : Mail(*doc, to, count, expect)) reply += text + " ";
      } else if (verb == "drain") {
        // Delivers until the mailbox is empty, noting each text in a file as
        // it is shown; dies right after the n-th, before it leaves the
        // mailbox.
        int killAfter = 0;
        words >> killAfter;
        class Noting : public Delivered {
         public:
          void ShowMessage(const CString& text) override {
            const std::string line = std::string(static_cast<const char*>(text)) + "\n";
            (void)!::write(fd, line.data(), line.size());
            if (++shown == killAfter) ::raise(SIGKILL);
          }
          int fd = -1, shown = 0, killAfter = 0;
        } noting;
        noting.fd = ::open((shared / "delivered").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        noting.killAfter = killAfter;
        while (doc->DeliverMail(&noting)) {
        }
        ::close(noting.fd);
      } else if (verb == "canchange") {
        std::string name;
        words >> name;
        CardDoc file;
        plat::FSSpec spec;
        plat::PathToFSSpec(shared / name, &spec);
        file.OpenFSFile(&spec);
        reply = doc->GetAndCheckFileHasUserPrivs(&file, kRightChange, false) ? "yes" : "no";
      } else if (verb == "dump") {
        doc->killAtDelete = true;
        CChangeLog log(doc.get());
        log.LoadArchiveList();
        log.DumpLogArchiveTo(shared / kLogArchiveFolderName);
      } else {
        reply = "what";
      }
    } catch (const CException& e) {
      reply = "fail " + std::to_string(e.Code());
    }
    WriteLine(kPeerOut, reply);
  }
  presets.reset();
  doc.reset();
}

// The second program, started afresh from this test program's own file.
class Peer : public peerlines::Peer {
 public:
  explicit Peer(const fs::path& shared)
      : peerlines::Peer(Child([&shared](int in, int out) { Exec(shared, in, out); })) {}

 private:
  static void Exec(const fs::path& shared, int in, int out) {
    // Out of the way of the numbers they go to, then into place.
    in = ::fcntl(in, F_DUPFD, 10);
    out = ::fcntl(out, F_DUPFD, 10);
    if (::dup2(in, kPeerIn) < 0 || ::dup2(out, kPeerOut) < 0) ::_exit(126);
    // Its test report would only mix with this program's.
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, STDOUT_FILENO);
    ::setenv(kPeerFolder, shared.c_str(), 1);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    char filter[] = "--gtest_filter=PropsPeer.Serve";
    char* argv[] = {const_cast<char*>(self.c_str()), filter, nullptr};
    ::execv(self.c_str(), argv);
  }
};

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST_F(TwoProgramsTest, BothLogAcrossTheArchiveAndChangeOnePresetListAtOnce) {
  auto a = OpenAs(folder, 1, true);
  Peer b(folder);
  ASSERT_EQ(b.Ask("open 2"), "ok");
  CPresetLists presets(a.get());

  constexpr int kEach = 300;  // 600 entries: one archive and a current log
  b.Send("log b " + std::to_string(kEach));
  LogAndPreset(*a, presets, "a", kEach);
  ASSERT_EQ(b.Answer(), "ok");

  const std::multiset<std::string> logged = LoggedTexts(*a);
  std::set<std::string> want;
  for (int i = 0; i < kEach; ++i) want.insert({"a" + std::to_string(i), "b" + std::to_string(i)});
  EXPECT_EQ(logged.size(), want.size()) << "no entry lost or written twice";
  EXPECT_EQ(std::set<std::string>(logged.begin(), logged.end()), want);
  EXPECT_TRUE(a->HasRecord(kRecLogArchive, kFirstLogArchiveID));
  EXPECT_FALSE(a->HasRecord(kRecLogArchive, kFirstLogArchiveID + 1)) << "one archive between them";

  CPresetField list(kTitlePresetList);
  ASSERT_TRUE(a->Read1Object(&list));
  const std::set<std::string> entries(list.Entries().begin(), list.Entries().end());
  for (const char* tag : {"a", "b"})
    for (int i = 0; i < kEach; ++i) EXPECT_TRUE(entries.count(Preset(tag, i))) << Preset(tag, i);
  EXPECT_TRUE(entries.count("Mr")) << "the list's own entries stay";
}

TEST_F(TwoProgramsTest, EachReceivesEveryMessageTheOtherSentInOrder) {
  auto a = OpenAs(folder, 1, true);
  Peer b(folder);
  ASSERT_EQ(b.Ask("open 2"), "ok");
  constexpr int kEach = 40;
  b.Send("mail 1 " + std::to_string(kEach) + " " + std::to_string(kEach));
  const std::vector<std::string> toA = Mail(*a, 2, kEach, kEach);
  const std::vector<std::string> toB = Words(b.Answer());
  std::vector<std::string> fromB, fromA;
  for (int i = 0; i < kEach; ++i) {
    fromB.push_back("2:" + std::to_string(i));
    fromA.push_back("1:" + std::to_string(i));
  }
  EXPECT_EQ(toA, fromB);
  EXPECT_EQ(toB, fromA);
  EXPECT_TRUE(a->HasRecord(kRecMailbox, 1));
  CMailbox left(1);
  ASSERT_TRUE(a->Read1Object(&left));
  EXPECT_TRUE(left.Messages()->IsEmpty());
}

TEST_F(TwoProgramsTest, RightsTheAdministratorTakesHoldInTheOtherUsersProgram) {
  auto a = OpenAs(folder, 1, true);
  for (unsigned long n : {1UL, 2UL}) a->Users()->GetUserList()->Append(new CUser(a->Users(), n));
  a->Privileges()->SetAdministrator(true);
  NewFile("cards", {"r1"}).reset();
  Peer b(folder);
  ASSERT_EQ(b.Ask("open 2"), "ok");
  EXPECT_EQ(b.Ask("canchange cards"), "yes") << "a file without rights lets everyone change it";

  FileRef cards;
  FSSpec2FileRef(Spec("cards"), &cards);
  CFilePrivUsers seeOnly("cards");
  seeOnly.Entries().push_back({.rights = kRightSee, .user = 2});
  ASSERT_TRUE(a->Privileges()->SetFilesUserPrivs(cards, kCardFileType, &seeOnly));
  EXPECT_EQ(b.Ask("canchange cards"), "no");
}

TEST_F(TwoProgramsTest, AReceiverKilledWhileDeliveringNeverLosesAMessage) {
  auto a = OpenAs(folder, 1, true);
  constexpr int kSent = 12;
  for (int i = 0; i < kSent; ++i) {
    auto* message = new TestSentTodo;
    message->SetText(CString(std::to_string(i).c_str()), 1);
    a->SendMessage(message, 2);
  }
  // Each run of the receiver dies after showing its third message, before
  // taking it out of the mailbox; the last run finds fewer and finishes.
  int kills = 0;
  for (int run = 0; run < kSent; ++run) {
    Peer b(folder);
    ASSERT_EQ(b.Ask("open 2"), "ok");
    const std::string answer = b.Ask("drain 3");
    if (answer == "ok") break;
    ASSERT_EQ(answer, "gone");
    ASSERT_TRUE(WIFSIGNALED(b.Wait()));
    ++kills;
  }
  EXPECT_GE(kills, 5);
  std::ifstream delivered(folder / "delivered");
  std::vector<std::string> firstSeen;
  for (std::string line; std::getline(delivered, line);)
    if (std::find(firstSeen.begin(), firstSeen.end(), line) == firstSeen.end()) firstSeen.push_back(line);
  std::vector<std::string> sent;
  for (int i = 0; i < kSent; ++i) sent.push_back(std::to_string(i));
  EXPECT_EQ(firstSeen, sent) << "every message shown, in order; one shown as its program died comes again";
  CMailbox left(2);
  ASSERT_TRUE(a->Read1Object(&left));
  EXPECT_TRUE(left.Messages()->IsEmpty());
}

TEST_F(TwoProgramsTest, AProgramKilledBetweenAnArchiveFileAndItsRecordLosesNothing) {
  SetDateTimeSource([] { return LongDateToSeconds(2026, 12, 14, 9, 5, 3); });
  auto a = OpenAs(folder, 1, true);
  for (int i = 1; i <= 500; ++i) Log(*a, std::to_string(i));
  const fs::path archives = folder / kLogArchiveFolderName;
  {
    Peer b(folder);
    ASSERT_EQ(b.Ask("open 2"), "ok");
    EXPECT_EQ(b.Ask("dump"), "gone");
    const int status = b.Wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
  }
  const auto written = CChangeLog::ListLogArchiveFiles(archives);
  ASSERT_EQ(written, std::vector<std::string>{"Log 01 20261214 09-05-03.zlg"}) << "the file was complete";
  EXPECT_EQ(CChangeLog::ReadLogArchiveFile(archives / written[0])->GetNumRecords(), 500);
  EXPECT_TRUE(a->HasRecord(kRecLogArchive, kFirstLogArchiveID)) << "and the record is still there";

  // The next pass writes it again under a name of its own and deletes it.
  CChangeLog log(a.get());
  log.LoadArchiveList();
  log.DumpLogArchiveTo(archives);
  EXPECT_FALSE(a->HasRecord(kRecLogArchive, kFirstLogArchiveID));
  const auto both = CChangeLog::ListLogArchiveFiles(archives);
  ASSERT_EQ(both.size(), 2u);
  for (const std::string& name : both)
    EXPECT_EQ(CChangeLog::ReadLogArchiveFile(archives / name)->GetNumRecords(), 500) << name;
}

}  // namespace props_two_process_test

// Two programs on one properties file, each a process of its own with its
// own Preferences folder: this test program and a second copy of it started
// afresh (fork and exec), driven one command a line over two pipes. Both
// store their own user records over and over at once; each record must read
// back whole and as its program wrote it last.

#include <cstdlib>
#include <sstream>
#include <string>

#include "framework/core/CException.h"
#include "tests/documents/PeerLines.h"
#include "tests/prefs/UserPrefsFixture.h"

namespace prefstest {
namespace user_prefs_two_process_test {

constexpr const char* kPeerFile = "VQ_PREFS_PEER";
constexpr int kPeerIn = 3;   // the peer reads its commands here
constexpr int kPeerOut = 4;  // and answers here
constexpr long kOther = 6;   // the peer's user number

class TwoProgramsPrefsTest : public UserPrefsTest {
 protected:
  void SetUp() override {
    UserPrefsTest::SetUp();
    // Wait for the other's write rather than call the file busy.
    CMultiUserDoc::SetLockWaitTicks(20'000'000);
  }

  static propstest::PropsFile* Open(std::vector<std::unique_ptr<propstest::PropsFile>>* docs,
                                    const std::filesystem::path& file) {
    auto doc = std::make_unique<propstest::PropsFile>();
    plat::FSSpec spec;
    plat::PathToFSSpec(file, &spec);
    doc->OpenFSFile(&spec);
    doc->SetAlerts(false);
    docs->push_back(std::move(doc));
    return docs->back().get();
  }
  // The texts round `i` of program `tag` gives its record: a name, and an
  // address whose length changes from one store to the next so the record
  // keeps changing size in the file.
  static std::string Name(const std::string& tag, int i) { return tag + "-" + std::to_string(i); }
  static std::string Address(const std::string& tag, int i) {
    return std::string(std::size_t(1 + (i * 37) % 900), tag[0]) + std::to_string(i);
  }
  static void StoreRounds(CUserPrefs* prefs, const std::string& tag, int rounds) {
    for (int i = 0; i < rounds; ++i) {
      prefs->Fields().myDetails[0] = Name(tag, i).c_str();
      prefs->Fields().myDetails[1] = Address(tag, i).c_str();
      prefs->Fields().quoteText = std::to_string(i).c_str();
      prefs->StorePrefs();
    }
  }
};

// The other program's side: serves commands while the test program that
// started it runs; skipped when run as a test of its own.
class UserPrefsPeer : public TwoProgramsPrefsTest {};

TEST_F(UserPrefsPeer, Serve) {
  const char* shared = std::getenv(kPeerFile);
  if (!shared) GTEST_SKIP() << "runs only as the second program of the two-process test";
  CMultiUserDoc::SetLocalUserNumber(kOther);
  std::vector<std::unique_ptr<propstest::PropsFile>> mine;
  CUserPrefs* prefs = nullptr;
  for (std::string line; peerlines::ReadLine(kPeerIn, &line) && line != "quit";) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::string reply = "ok";
    try {
      if (verb == "open") {
        prefs = PrefsOf(Open(&mine, shared));
        prefs->LoadPrefs(kOther);
      } else if (verb == "store") {
        std::string tag;
        int rounds = 0;
        words >> tag >> rounds;
        StoreRounds(prefs, tag, rounds);
      } else {
        reply = "what";
      }
    } catch (const CException& e) {
      reply = "fail " + std::to_string(e.Code());
    }
    peerlines::WriteLine(kPeerOut, reply);
  }
  mine.clear();
}

// The second program, started afresh from this test program's own file.
class Peer : public peerlines::ExecPeer {
 public:
  explicit Peer(const std::filesystem::path& shared)
      : ExecPeer("UserPrefsPeer.Serve", kPeerIn, kPeerOut, kPeerFile, shared.string()) {}
};

TEST_F(TwoProgramsPrefsTest, BothStoreTheirOwnRecordsAtOnceAndEachReadsBackAsWrittenLast) {
  CUserPrefs* prefs = PrefsOf(NewProps("props"));
  prefs->LoadPrefs(kMe);
  prefs->StorePrefs();

  Peer other(folder / "props");
  ASSERT_EQ(other.Ask("open"), "ok");
  constexpr int kRounds = 200;
  other.Send("store b " + std::to_string(kRounds));
  StoreRounds(prefs, "a", kRounds);
  ASSERT_EQ(other.Answer(), "ok");
  EXPECT_EQ(other.Ask("quit"), "gone");
  other.Wait();

  struct Case {
    long user;
    const char* tag;
  };
  for (const Case& c : {Case{kMe, "a"}, Case{kOther, "b"}}) {
    SCOPED_TRACE(c.tag);
    CUserPrefs read;
    read.SetResID(c.user);
    ASSERT_TRUE(OpenProps("props")->Read1Object(&read)) << "read whole";
    EXPECT_STREQ(read.Fields().myDetails[0], Name(c.tag, kRounds - 1).c_str());
    EXPECT_STREQ(read.Fields().myDetails[1], Address(c.tag, kRounds - 1).c_str());
    EXPECT_STREQ(read.Fields().quoteText, std::to_string(kRounds - 1).c_str());
  }
}

}  // namespace user_prefs_two_process_test
}  // namespace prefstest

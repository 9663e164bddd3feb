// Two programs on one contact-group file: one adds, renames, moves in and
// deletes customers while the other's group window follows the file's
// history, and both adding customers at once. The second program is a
// forked copy of the test that takes its orders through a pipe.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CustomerMoves.h"
#include "contacts/records/NewCustomer.h"
#include "tests/contacts/records/CustomerFilesAppFixture.h"
#include "tests/documents/PeerLines.h"

namespace recordstest {
namespace group_file_two_programs_test {

using Roster = std::map<long, std::string>;  // sub-file id: customer's name

// "7=Beta;9=Gamma", the form a roster crosses the pipe in.
std::string Spell(const Roster& roster) {
  std::string out;
  for (const auto& [sub, name] : roster) out += std::to_string(sub) + "=" + name + ";";
  return out;
}

class GroupFileTwoProgramsTest : public CustomerFilesAppTest {
 protected:
  void SetUp() override {
    CustomerFilesAppTest::SetUp();
    // Each program waits for the other's hold rather than call the file busy.
    CMultiUserDoc::SetLockWaitTicks(20'000'000);
    MakeGroupFile("Team");
    AddGroupCustomer("Team", 7, "Beta");
    AddGroupCustomer("Team", 9, "Gamma");
  }
  // A new customer saved into a new sub-file of the group; its id.
  long AddNew(const std::string& name) {
    auto* customer = new CCustomer(false);
    const FileRef team = Ref("Team");
    customer->SetFileSpec(&team, kNewCustSubFileID);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    customer->SetName(name.c_str());
    customer->SetContactLast(("Contact of " + name).c_str(), 1);
    plat::FSSpec spec = Spec("Team");
    if (!doc.DoSaveAs(&spec)) return 0;
    return doc.GetSubFileID();
  }
  void RenameIn(long sub, const std::string& name) {
    const FileRef team = Ref("Team");
    CCustInfo doc(new CCustomer(&team, sub, true), kLoadMaskAll, false, true, true);
    plat::FSSpec spec = Spec("Team");
    doc.OpenFSFile(&spec);
    doc.GetCustObject()->SetName(name.c_str());
    doc.SetChanged(true);
    doc.DoSave();
  }
  // A customer file of its own moved into the group; its new sub-file id.
  long MoveIn(const std::string& name) {
    MakeOwnFile(name);
    const std::vector<long> before = RecordIDs("Team", kSubFileRecordType);
    const FileRef own = Ref(name);
    // The move deletes the source's customer with its file.
    auto* listed = new CCustomer(&own, 0, true);
    plat::FSSpec team = Spec("Team");
    Move1CustTo(listed, &team, true, true);
    for (long id : RecordIDs("Team", kSubFileRecordType))
      if (std::find(before.begin(), before.end(), id) == before.end()) return id;
    return 0;
  }
  // The roster as a fresh reading of the file lists it.
  Roster ReadRoster(long* placeholders = nullptr) {
    CCustGroupDoc doc;
    doc.SetBuildsWindow(false);
    plat::FSSpec spec = Spec("Team");
    doc.OpenFSFile(&spec);
    if (placeholders) *placeholders = doc.GetPlaceholderCount();
    return RosterOf(&doc);
  }
  static Roster RosterOf(CCustGroupDoc* doc) {
    Roster roster;
    for (long i = 1; i <= doc->GetCustList()->GetNumItems(); ++i) {
      auto* c = static_cast<CCustomer*>(doc->GetCustList()->NthItem(i));
      roster[c->GetSubFileIndexID()] = static_cast<const char*>(c->GetName());
    }
    return roster;
  }
  // Runs checks of `doc` against the file until `done` exists, within a
  // generous bound; answers whether it came.
  bool FollowUntil(CCustGroupDoc* doc, const fs::path& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!fs::exists(done)) {
      if (std::chrono::steady_clock::now() > until) return false;
      doc->CheckSharedObjects();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
};

TEST_F(GroupFileTwoProgramsTest, AGroupWindowFollowsAnotherProgramsAddsChangesMovesAndDeletes) {
  auto team = std::make_unique<CCustGroupDoc>();
  team->SetBuildsWindow(false);
  plat::FSSpec spec = Spec("Team");
  team->OpenFSFile(&spec);
  const fs::path done = folder / "b-done";

  peerlines::Peer b([&](const std::string& line) -> std::string {
    if (line != "work") return "what";
    // The other program's changes, in an order of its own.
    std::mt19937 random(11);
    Roster roster{{7, "Beta"}, {9, "Gamma"}};
    for (int step = 0; step < 24; ++step) {
      const int kind = int(random() % 4);
      auto pick = [&] {
        auto it = roster.begin();
        std::advance(it, long(random() % roster.size()));
        return it->first;
      };
      if (kind == 0 || roster.size() < 2) {
        const std::string name = "Added " + std::to_string(step);
        if (long id = AddNew(name)) roster[id] = name;
      } else if (kind == 1) {
        const long sub = pick();
        roster[sub] = "Renamed " + std::to_string(step);
        RenameIn(sub, roster[sub]);
      } else if (kind == 2) {
        const std::string name = "Moved " + std::to_string(step);
        if (long id = MoveIn(name)) roster[id] = name;
      } else {
        const long sub = pick();
        const FileRef ref = Ref("Team");
        if (CCustomer(&ref, sub, true).DeleteFile() != plat::noErr) return std::string("delete failed");
        roster.erase(sub);
      }
    }
    std::ofstream(done) << "done";
    return Spell(roster);
  });
  b.Send("work");
  ASSERT_TRUE(FollowUntil(team.get(), done)) << "the other program finished in time";
  const std::string theirs = b.Answer();
  team->CheckSharedObjects();

  long placeholders = -1;
  const Roster onDisk = ReadRoster(&placeholders);
  EXPECT_EQ(Spell(onDisk), theirs) << "the file holds what the other program made";
  EXPECT_EQ(placeholders, 0) << "and opens whole";
  EXPECT_EQ(Spell(RosterOf(team.get())), theirs) << "the window followed every change";
  for (long i = 1; i <= team->GetCustList()->GetNumItems(); ++i) {
    auto* c = static_cast<CCustomer*>(team->GetCustList()->NthItem(i));
    SCOPED_TRACE(c->GetSubFileIndexID());
    auto summary = ReadSummary("Team", c->GetSubFileIndexID());
    ASSERT_NE(summary, nullptr);
    auto* entry = static_cast<CCustHandle*>(summary->GetHeader());
    EXPECT_STREQ(static_cast<const char*>(c->GetListData()->GetStringData(kEntryName, 0)),
                 static_cast<const char*>(entry->GetStringData(kEntryName, 0)))
        << "the listed data is the summary's";
    EXPECT_FALSE(c->GetItalicMark());
  }
}

TEST_F(GroupFileTwoProgramsTest, BothAddingAtOnceLoseNoSubFile) {
  constexpr int kEach = 25;
  peerlines::Peer b([&](const std::string& line) -> std::string {
    if (line != "add") return "what";
    std::string ids;
    for (int n = 0; n < kEach; ++n) ids += std::to_string(AddNew("B " + std::to_string(n))) + " ";
    return ids;
  });
  b.Send("add");  // B starts at once, while A adds its own
  Roster expected{{7, "Beta"}, {9, "Gamma"}};
  for (int n = 0; n < kEach; ++n) {
    const std::string name = "A " + std::to_string(n);
    const long id = AddNew(name);
    ASSERT_GT(id, 0);
    expected[id] = name;
  }
  std::istringstream fromB(b.Answer());
  int n = 0;
  for (long id; fromB >> id; ++n) {
    EXPECT_GT(id, 0);
    EXPECT_EQ(expected.count(id), 0u) << "sub-file " << id << " handed out twice";
    expected[id] = "B " + std::to_string(n);
  }
  EXPECT_EQ(n, kEach);
  long placeholders = -1;
  EXPECT_EQ(Spell(ReadRoster(&placeholders)), Spell(expected));
  EXPECT_EQ(placeholders, 0);
}

}  // namespace group_file_two_programs_test
}  // namespace recordstest

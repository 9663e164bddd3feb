// The unread count each folder shows while the store's window is open
// follows moves, read-state changes and deletions of the store's
// messages; and two programs adding folders to one store at once never
// take one location.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mail/records/CEMail.h"
#include "prefs/CUserPrefs.h"
#include "store/recordfile/FileLock.h"
#include "tests/documents/PeerLines.h"
#include "tests/mail/records/MailStoreFixture.h"
#include "tests/mail/records/RecordingMailServices.h"

namespace folder_counts_test {

using mailtest::FolderMap;

class FolderCountsTest : public mailtest::MailStoreTest {
 protected:
  void SetUp() override {
    MailStoreTest::SetUp();
    gUserPrefs = PrefsOf(app->GetPropsDoc());
    store = CMailCentre::GetMailCentre();
    store->AddEMailFolder(new CEMailFolder(0, "Projects"));
    store->EMailFoldersChanged();
    projects = store->GetEMailFolderByDisplayIndex(store->GetNumDisplayFolders())->GetLocationID();
  }
  void TearDown() override {
    gUserPrefs = nullptr;
    MailStoreTest::TearDown();
  }
  // A stored message of the location, read or not.
  CEMail* Stored(long location, bool read) {
    auto* mail = new CEMail;
    store->PrepareNewEMail(mail);
    mail->SetLocation(location);
    if (read) mail->SetRead(1);
    EXPECT_TRUE(store->SaveEMail(mail));
    return mail;
  }
  std::map<long, long> Counts() {
    std::map<long, long> out;
    for (long loc : {kLocationReceived, kLocationDrafts, kLocationOutbox, kLocationSent, kLocationTrash, projects})
      out[loc] = store->FindEMailFolderByLocationID(loc)->GetUnreadCount();
    return out;
  }

  mailtest::RecordingMailServices services;
  CMailCentre* store = nullptr;
  long projects = 0;
};

TEST_F(FolderCountsTest, MovesReadChangesAndDeletionsKeepEveryFoldersCountRight) {
  CEMail* unread = Stored(kLocationReceived, false);
  CEMail* read = Stored(kLocationReceived, true);
  services.window = true;
  store->FindEMailFolderByLocationID(kLocationReceived)->SetUnreadCount(1);

  struct Step {
    const char* what;
    std::function<void()> act;
    std::map<long, long> delta;  // change of each folder's count
  };
  const std::vector<Step> steps = {
      {"unread: received to trash", [&] { ASSERT_TRUE(store->MoveToLocation(unread, kLocationTrash)); },
       {{kLocationReceived, -1}, {kLocationTrash, 1}}},
      {"read: received to trash", [&] { ASSERT_TRUE(store->MoveToLocation(read, kLocationTrash)); }, {}},
      {"read in the trash", [&] { unread->SetRead(1); }, {{kLocationTrash, -1}}},
      {"read: trash to drafts counts there", [&] { store->MoveToLocation(read, kLocationDrafts); },
       {{kLocationDrafts, 1}}},
      {"read: drafts to outbox", [&] { store->MoveToLocation(read, kLocationOutbox); },
       {{kLocationDrafts, -1}, {kLocationOutbox, 1}}},
      {"read: outbox to sent counts nowhere", [&] { store->MoveToLocation(read, kLocationSent); },
       {{kLocationOutbox, -1}}},
      {"read changes in sent count nowhere", [&] { read->SetRead(0); }, {}},
      {"read: trash to a user folder", [&] { store->MoveToLocation(unread, projects); }, {}},
      {"marked unread in a user folder", [&] { unread->SetRead(0); }, {{projects, 1}}},
      {"marked read again", [&] { unread->SetRead(1); }, {{projects, -1}}},
      {"marked unread, then deleted", [&] {
         unread->SetRead(0);
         ASSERT_TRUE(store->DeleteEMail(unread));
       }, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    std::map<long, long> expected = Counts();
    for (auto [loc, d] : step.delta) expected[loc] += d;
    const int rebuilt = services.foldersChanged;
    step.act();
    EXPECT_EQ(Counts(), expected);
    if (!step.delta.empty()) {
      EXPECT_GT(services.foldersChanged, rebuilt) << "the tabs show the new counts";
    }
  }
}

TEST_F(FolderCountsTest, WithoutTheWindowNoCountIsKept) {
  CEMail* unread = Stored(kLocationReceived, false);
  const std::map<long, long> before = Counts();
  store->MoveToLocation(unread, kLocationTrash);
  unread->SetRead(1);
  unread->SetRead(0);
  EXPECT_EQ(Counts(), before);
  EXPECT_EQ(services.foldersChanged, 1) << "only the folder added in SetUp";
}

TEST_F(FolderCountsTest, ALocationNoticeWithoutItsPairMovesNoCount) {
  CEMail* unread = Stored(kLocationReceived, false);
  services.window = true;
  store->FindEMailFolderByLocationID(kLocationReceived)->SetUnreadCount(1);
  const std::map<long, long> before = Counts();
  // Read past the one long a bare notice carries, under the sanitizer.
  unread->BroadcastChange(kEMailLocationChanged, nullptr);
  EXPECT_EQ(Counts(), before);
  EXPECT_EQ(unread->GetLocation(), kLocationReceived);
}

TEST(FolderUnreadRule, WhichMessagesCountWhere) {
  CEMail mail;
  mail.SetAsFileBased();
  struct Case {
    long location;
    bool read;
    bool counts;
  };
  const Case cases[] = {{kLocationDrafts, true, true},     {kLocationOutbox, true, true},
                        {kLocationSent, false, false},     {kLocationReceived, false, true},
                        {kLocationReceived, true, false},  {kLocationTrash, false, true},
                        {kFirstUserFolderLocation, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    mail.SetRead(c.read);
    EXPECT_EQ(CMailCentre::UseForUnreadCount(&mail, c.location), c.counts);
  }
}

class FolderLocationsTwoProgramsTest : public mailtest::MailStoreTwoProgramsFixture {};

TEST_F(FolderLocationsTwoProgramsTest, FoldersAddedAtOnceByTwoProgramsEachKeepALocationOfTheirOwn) {
  constexpr int kEach = 6;
  // The store exists before the second program starts, as a shared one does.
  CMailCentre::GetMailCentre();
  ASSERT_TRUE(CMailCentre::GetMailCentre()->DoSave());
  CMailCentre::DisposeMailCentre();
  peerlines::Peer second([](const std::string& line) -> std::string {
    if (line != "add") return "what";
    std::string out;
    for (int i = 0; i < kEach; ++i) out += mailtest::AddFolderAsUser(7, ("Theirs " + std::to_string(i)).c_str()) + " ";
    return out;
  });
  CMailCentre* store = CMailCentre::GetMailCentre();
  std::string theirs;
  std::thread asking([&] { theirs = second.Ask("add"); });
  std::vector<long> mine;
  for (int i = 0; i < kEach; ++i) {
    auto* folder = new CEMailFolder(0, ("Mine " + std::to_string(i)).c_str());
    store->AddEMailFolder(folder);
    mine.push_back(folder->GetLocationID());
  }
  asking.join();
  ASSERT_TRUE(store->DoSave());

  const FolderMap onDisk = mailtest::FoldersOnDisk(DefaultStore());
  std::set<long> userLocations;
  for (const auto& [loc, name] : onDisk)
    if (loc >= kFirstUserFolderLocation) userLocations.insert(loc);
  EXPECT_EQ(userLocations.size(), std::size_t(2 * kEach)) << "theirs: " << theirs;
  for (long loc : mine) {
    ASSERT_EQ(onDisk.count(loc), 1u);
    EXPECT_EQ(onDisk.at(loc).rfind("Mine", 0), 0u) << loc;
  }
}

}  // namespace folder_counts_test

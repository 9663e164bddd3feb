// Two programs on one mail store: while the first user's preferences hold a
// copy of the folders, a second program adds a folder and saves; the first
// renames a standard folder from its copy and saves. Both changes are in
// the store, and the second user's folder is not deleted for being absent
// from the first user's copy. The second program is a forked copy of the
// test that takes its orders through a pipe.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/recordfile/FileLock.h"
#include "tests/documents/PeerLines.h"
#include "tests/mail/records/MailStoreFixture.h"

namespace mailtest {
namespace mail_store_two_programs_test {

using prefstest::kMe;

constexpr unsigned long kSecondUser = 7;

class MailStoreTwoProgramsTest : public MailStoreTwoProgramsFixture {};

TEST_F(MailStoreTwoProgramsTest, AFolderAddedByOneAndARenameByTheOtherBothSurvive) {
  // Forked before this program has the store: the second program opens it
  // as a program of its own, with its own user.
  peerlines::Peer second([](const std::string& line) -> std::string {
    return line == "add" ? AddFolderAsUser(kSecondUser, "Projects") : "what";
  });

  CMailCentre* store = CMailCentre::GetMailCentre();
  // The e-mail page's copy, made when the page opened.
  const std::vector<EMailFolderEdit> shown = PageCopy(store);
  std::vector<EMailFolderEdit> copy = shown;

  const std::string added = second.Ask("add");
  ASSERT_GE(std::atol(added.c_str()), 1000) << added;
  const long projects = std::atol(added.c_str());
  // The check chore takes the other program's folder in while the page is
  // open.
  store->CheckSharedObjects();
  ASSERT_NE(store->FindEMailFolderByLocationID(projects), nullptr);

  // OK on the page: the sixth folder renamed, nothing else touched.
  for (EMailFolderEdit& e : copy)
    if (e.location == kLocationSixth) e.name = "Archive";
  EXPECT_TRUE(store->ApplyEMailFolderEdits(copy, shown));

  const FolderMap onDisk = FoldersOnDisk(DefaultStore());
  EXPECT_EQ(onDisk.at(kLocationSixth), "Archive");
  ASSERT_EQ(onDisk.count(projects), 1u) << "the second user's folder is not deleted";
  EXPECT_EQ(onDisk.at(projects), "Projects");
  EXPECT_EQ(onDisk.at(100 + kSecondUser), "Mine");
  EXPECT_EQ(onDisk.at(100 + kMe), "Mine");
  EXPECT_EQ(onDisk.size(), 9u);
  EXPECT_GT(store->GetDisplayIndexByLocationID(projects), 0);
  EXPECT_EQ(store->GetDisplayIndexByLocationID(100 + kSecondUser), -1);
}

}  // namespace mail_store_two_programs_test
}  // namespace mailtest

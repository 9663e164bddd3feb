// The program killed (SIGKILL) while it writes the contact list's index:
// the next start opens the contact list and its group whole, every
// customer saved before still listed and still in its group file.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/records/CContactCollection.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CCustomerList.h"
#include "framework/app/AppGlobals.h"
#include "framework/core/CException.h"
#include "tests/app/main/ContactGroups.h"
#include "tests/app/main/QuoteStartFixture.h"

namespace programtest {
namespace contact_list_kill_drive_test {

namespace fs = std::filesystem;

std::vector<std::string> Names(CCustomerList* list) {
  std::vector<std::string> names;
  for (long i = 1; list && i <= list->GetNumItems(); ++i)
    names.push_back(static_cast<const char*>(static_cast<CCustomer*>(list->NthItem(i))->GetName()));
  std::sort(names.begin(), names.end());
  return names;
}

class ContactListKillDrive : public QuoteStartTest {
 protected:
  void SetUp() override {
    QuoteStartTest::SetUp();
    FirstRun();
    WriteContactGroup(home / "Trade customers of the west region.cgp",
                      {{"North Ltd", "LS1 1AA", "Leeds", "", ""},
                       {"Park Lane Ltd", "LS2 7AA", "", "", ""},
                       {"Hill Ltd", "LS2 9JT", "Leeds", "West Yorkshire", ""}});
  }
  // The program started with its contact list shown (Window › Contact List).
  CContactCollection* StartWithContactList() {
    if (Start() != 0) return nullptr;
    gStartupActionsDone = true;
    RunWith([] { gApplication->DoCommand(kCmdShowContactList); });
    return gCustomerDoc ? static_cast<CContactCollection*>(gCustomerDoc->GetBasedOn(kClassCContactCollection))
                        : nullptr;
  }
  // The hidden files of saves under way in the home folder.
  std::vector<fs::path> SavesUnderWay() const {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(home, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename().string().rfind(".vqsave-", 0) == 0) found.push_back(it->path());
    return found;
  }
};

TEST_F(ContactListKillDrive, AProgramKilledWhileItSavesTheContactListLosesNothing) {
  // A run lists the group's customers and writes its index at the quit.
  CContactCollection* list = StartWithContactList();
  ASSERT_NE(list, nullptr) << Said();
  const std::vector<std::string> listed = Names(list->GetCustList());
  ASSERT_EQ(listed, (std::vector<std::string>{"Hill Ltd", "North Ltd", "Park Lane Ltd"})) << Said();
  RunAndExit();
  user.met_.clear();

  int killedInASave = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The program, its contact list changed and written again and again
      // until it is killed.
      try {
        CContactCollection* running = StartWithContactList();
        if (!running) _exit(2);
        // Started: from here on the only saves are the index's.
        std::ofstream(folder / "saving") << "started";
        for (;;) {
          running->SetChangedCustomer(true);
          if (!running->SaveMyFile()) _exit(3);
        }
      } catch (...) {
        _exit(4);
      }
    }
    // Killed while a save's hidden file stands beside the index: in the
    // middle of a save.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool killed = false;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(child, &status, WNOHANG) == child) {
        status = status ? status : -1;
        break;
      }
      if (fs::exists(folder / "saving") && !SavesUnderWay().empty()) {
        kill(child, SIGKILL);
        killed = true;
        break;
      }
    }
    if (status == 0) {
      if (!killed) kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    fs::remove(folder / "saving");
    ASSERT_TRUE(killed) << "the program saved its contact list; status " << status;
    // The kill may land just after the save's rename; most land inside.
    const std::vector<fs::path> leftovers = SavesUnderWay();
    if (!leftovers.empty()) ++killedInASave;

    // The next start: the list and its group whole, nothing lost.
    list = StartWithContactList();
    ASSERT_NE(list, nullptr) << Said();
    EXPECT_EQ(Names(list->GetCustList()), listed) << Said();
    ASSERT_EQ(list->GetGroupDocs().size(), 1u);
    EXPECT_EQ(Names(list->GetGroupDocs().front()->GetCustList()), listed);
    RunAndExit();
    EXPECT_TRUE(user.met_.empty()) << Said();
    user.met_.clear();
    // What the killed save left is the killed program's, not the next
    // round's.
    for (const fs::path& left : leftovers) fs::remove(left);
  }
  EXPECT_GE(killedInASave, 1) << "at least one kill landed inside a save";
}

}  // namespace contact_list_kill_drive_test
}  // namespace programtest

// The program killed (SIGKILL) while it writes the contact list's index,
// or quit after a new contact was saved into a new group of a long name:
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
#include "contacts/records/ContactFolder.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CustAddressItems.h"
#include "contacts/CSaveWhere.h"
#include "app/office/OfficeFileMenus.h"
#include "framework/menus/CBartender.h"
#include "framework/app/MenuBarLayer.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/menus/Menus.h"
#include "platform/windows/Windows.h"
#include "framework/app/AppGlobals.h"
#include "framework/core/CException.h"
#include "tests/app/main/ContactGroups.h"
#include "tests/app/main/DriveHelpers.h"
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

// The group's name is longer than the 31 bytes names were once cut to.
constexpr const char* kLongGroup = "Trade customers of the west region.cgp";

class ContactListKillDrive : public CustomerDriveTest {
 protected:
  void SetUp() override {
    CustomerDriveTest::SetUp();
    FirstRun();
    // The contact folder is remembered for the program's life: one an
    // earlier test settled is not this home's.
    ForgetDefContactFolder();
  }
  void TearDown() override {
    plat::SetModalDialogHook(nullptr);
    plat::SetDialogPresentation(plat::DialogPresentation::automatic);
    plat::ClearFileDialogScript();
    ForgetDefContactFolder();
    gLastChosenGroup.clear();
    CustomerDriveTest::TearDown();
  }
  void WriteTradeGroup() {
    WriteContactGroup(home / kLongGroup, {{"North Ltd", "LS1 1AA", "Leeds", "", ""},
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
  WriteTradeGroup();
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

// A new contact saved "In a new contact group" through the where-to-save
// dialog and the drawn save dialog, the group named with the whole long
// name typed over the proposed one; after a quit and a new start the
// contact, its group file, the registry and the Window menu keep that name
// whole, and choosing the group there opens it.
TEST_F(ContactListKillDrive, ANewContactSavedIntoANewGroupOfALongNameComesBackAfterARestart) {
  ASSERT_NE(StartWithContactList(), nullptr) << Said();
  // File › New, a contact.
  user.answers.push_back(DialogAnswerer::ClickThenReturn(10));
  RunWith([] { PostCommandKey('N'); });
  ASSERT_EQ(user.met_.size(), 1u) << Said();
  user.met_.clear();
  CCustWindow* window = OnlyCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  window->Select();
  RunWith([] {});
  CCustAddress* page = window->GetLink()->GetAddressPage();
  ASSERT_NE(page, nullptr);
  ClickView(page->FindMyViewByID(cust_address::kPageCompany));
  Type("Westward Tiles");

  // File › Save: "In a new contact group", then OK; the save dialog comes
  // with its proposed name selected short of the extension, and the name
  // typed over it.
  user.answers.push_back(DialogAnswerer::ClickThenReturn(CSaveWhere::kNewGroupItem));
  std::vector<std::string> saveDialogs;
  plat::SetDialogPresentation(plat::DialogPresentation::drawn);
  plat::SetModalDialogHook([&saveDialogs](plat::WindowRef w) {
    const std::vector<plat::FileDialogShown>& shown = plat::FileDialogsShown();
    if (plat::ShownDialogResourceID() != 0 || shown.empty() || shown.back().kind != plat::FileDialogKind::save ||
        plat::GetWTitle(w) != shown.back().title || saveDialogs.size() == shown.size())
      return;
    saveDialogs.push_back(shown.back().defaultName);
    Rect frame{};
    plat::GetWindowBounds(w, plat::kWindowStructureRgn, &frame);
    EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "vq-new-group-save-dialog.png", frame),
              plat::noErr);
    for (char c : std::string("Trade customers of the west region")) DialogAnswerer::PostKey(c);
    DialogAnswerer::PostKey('\r');
  });
  RunWith([] { PostCommandKey('S'); });
  plat::SetModalDialogHook(nullptr);
  plat::SetDialogPresentation(plat::DialogPresentation::automatic);
  EXPECT_EQ(saveDialogs, std::vector<std::string>{"New contact group.cgp"}) << Said();
  ASSERT_GE(user.met_.size(), 1u) << Said();
  EXPECT_EQ(user.met_.front().title, "Save Contacts Where") << Said();
  EXPECT_EQ(user.met_.size(), 1u) << "no alert after the where-to-save dialog: " << Said();
  // Saved: the window has its file, and nothing is left to save.
  window = OnlyCustomerWindow();
  ASSERT_NE(window, nullptr);
  auto* doc = static_cast<CCustInfo*>(window->GetDirector()->GetBasedOn(kClassCCustInfo));
  ASSERT_NE(doc, nullptr);
  EXPECT_NE(doc->GetFile(), nullptr);
  EXPECT_FALSE(doc->GetChanged());
  const fs::path group = home / "Customers" / kLongGroup;
  EXPECT_TRUE(fs::exists(group)) << Said();

  // Quit, and start again.
  user.met_.clear();
  RunAndExit();
  EXPECT_TRUE(user.met_.empty()) << "the quit asks nothing: " << Said();
  user.met_.clear();
  CContactCollection* list = StartWithContactList();
  ASSERT_NE(list, nullptr) << Said();
  EXPECT_EQ(Names(list->GetCustList()), std::vector<std::string>{"Westward Tiles"});
  ASSERT_EQ(list->GetGroupDocs().size(), 1u);
  CCustGroupDoc* opened = list->GetGroupDocs().front();
  EXPECT_EQ(Names(opened->GetCustList()), std::vector<std::string>{"Westward Tiles"});
  plat::FSSpec spec{};
  ASSERT_NE(opened->GetFile(), nullptr);
  opened->GetFile()->GetFSSpec(&spec);
  fs::path path;
  ASSERT_EQ(plat::FSSpecToPath(spec, &path), plat::noErr);
  EXPECT_EQ(path, group);
  CArray* registered = quote->GetGroupFiles();
  ASSERT_NE(registered, nullptr);
  ASSERT_EQ(registered->GetNumItems(), 1);
  FileRef ref{};
  registered->GetArrayItem(&ref, 1);
  EXPECT_EQ(plat::PStringView(ref.name), kLongGroup);

  // Window › the group: listed whole, and it opens.
  TheMenuBarLayer().UpdateAllMenus();
  plat::MenuRef groups = gBartender->FindMacMenu(office::kOpenGroupMenu);
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(plat::CountMenuItems(groups), 2);
  EXPECT_EQ(plat::GetMenuItemText(groups, 2), "Trade customers of the west region");
  user.met_.clear();
  RunWith([] { gApplication->DoCommand(-(long(office::kOpenGroupMenu) * 65536 + 2)); });
  EXPECT_TRUE(user.met_.empty()) << Said();
  CWindow* front = opened->GetWindow();
  ASSERT_NE(front, nullptr) << Said();
  EXPECT_NE(plat::GetWTitle(front->GetMacWindow()).find("Trade customers of the west region"), std::string::npos)
      << plat::GetWTitle(front->GetMacWindow());
  RunAndExit();
}

}  // namespace contact_list_kill_drive_test
}  // namespace programtest

// A message whose window will not close cannot go to the trash: the user
// is asked, in the program's own dialog, whether to delete it instead.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mail/records/CEMail.h"
#include "mail/records/CMailCentre.h"
#include "mail/records/MailRecords.h"
#include "store/objects/CIdleListDispose.h"
#include "store/objects/CObjectList.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"

namespace mail_trash_test {

namespace fs = std::filesystem;

// A document that stands for a message's window with unsaved changes the
// user keeps.
class KeptWindowDoc : public CBaseDoc {
 public:
  // Answers false whatever the argument, so a message holding this document has a window that
  // cannot be closed, which is the condition MoveToTrash has to meet here.
  bool Close(bool) override { return false; }
};

class MailTrashTest : public uitest::StandardDialogsTest {
 protected:
  void SetUp() override {
    StandardDialogsTest::SetUp();
    RegisterMailRecords();
    // The resource file is loaded before a dialog is raised; the assertion stops the set-up if it
    // cannot be read.
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/prefaccounts.json"), plat::noErr);
  }
  void TearDown() override {
    delete gDisposeMailChore;
    StandardDialogsTest::TearDown();
  }
};

TEST_F(MailTrashTest, AMessageThatCannotGoToTheTrashIsDeletedOnlyWhenTheUserConfirms) {
  auto store = std::make_unique<CMailCentre>();
  plat::FSSpec spec{};
  plat::PathToFSSpec(fs::path(::testing::TempDir()) / "Mail.mlc", &spec);
  ASSERT_TRUE(store->DoSaveAs(&spec));
  // Makes a message the way a new one is made: prepared by the store, filled, saved into the
  // received folder. The window document is attached after the save, so the refusal to close plays
  // no part until MoveToTrash.
  const auto add = [&](const char* subject) {
    auto* mail = new CEMail;
    store->PrepareNewEMail(mail);
    mail->SetSubject(subject);
    mail->SetLocation(kLocationReceived);
    EXPECT_TRUE(store->SaveEMail(mail));
    mail->SetInfoDoc(new KeptWindowDoc);
    return mail;
  };
  CEMail* kept = add("Order 12");
  CEMail* gone = add("Old offer");

  std::vector<std::string> asked;
  // One step is queued for one dialog: it notes the dialog's text, item 3, and answers with
  // Escape, which declines the deletion.
  user.steps.push_back([&](CWindow* w) {
    asked.push_back(Text(w, 3));
    PostEscape();
  });
  EXPECT_FALSE(store->MoveToTrash(kept));
  ASSERT_EQ(asked.size(), 1u);
  // rfind with position 0 can match at the very start alone, so a result of 0 means that the text
  // begins with this question; what follows it is left open.
  EXPECT_EQ(asked[0].rfind("\u201cOrder 12\u201d could not be moved to the trash. Delete it now?", 0), 0u) << asked[0];
  EXPECT_TRUE(store->ContainsEMail(kept));
  EXPECT_EQ(kept->GetLocation(), kLocationReceived);

  user.steps.push_back([&](CWindow* w) {
    asked.push_back(Text(w, 3));
    PostReturn();
  });
  // Return confirms, so the message object itself goes with its record; `gone` must not be touched
  // after this line, and the checks below look at `kept` and the count.
  EXPECT_TRUE(store->MoveToTrash(gone));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[1].find("\u201cOld offer\u201d"), std::string::npos);
  EXPECT_EQ(store->GetEMailList()->GetNumItems(), 1) << "deleted, record and message";
  EXPECT_TRUE(store->ContainsEMail(kept));

  // The kept window still owns its message once the store is gone.
  store.reset();
  delete kept;
}

TEST_F(MailTrashTest, AMessageAnotherUserChangedStaysWhenTheUserConfirmsDeletingIt) {
  const fs::path folder = fs::path(::testing::TempDir()) / "changed-elsewhere";
  // The temporary folder can outlive a run, so a store left from an earlier one is removed before
  // the new one is saved.
  fs::remove_all(folder);
  fs::create_directories(folder);
  plat::FSSpec spec{};
  plat::PathToFSSpec(folder / "Mail.mlc", &spec);
  auto mine = std::make_unique<CMailCentre>();
  ASSERT_TRUE(mine->DoSaveAs(&spec));
  auto* kept = new CEMail;
  mine->PrepareNewEMail(kept);
  kept->SetSubject("Order 12");
  kept->SetLocation(kLocationReceived);
  ASSERT_TRUE(mine->SaveEMail(kept));
  kept->SetInfoDoc(new KeptWindowDoc);

  // The other user's program has the store open and rewrites the message.
  auto theirs = std::make_unique<CMailCentre>();
  theirs->OpenFSFile(&spec);
  CEMail* their = theirs->FindEMailByID(kept->GetResID());
  ASSERT_NE(their, nullptr);
  // The other program's copy is brought to full depth before it is changed and saved, so the whole
  // message is at hand when its record is rewritten.
  their->SetLoadDepth(kEMailFullDepth, theirs.get());
  their->SetSubject("Order 12, changed");
  ASSERT_TRUE(theirs->SaveEMail(their));

  std::vector<std::string> asked;
  user.steps.push_back([&](CWindow* w) {
    asked.push_back(Text(w, 3));
    PostReturn();
  });
  // The user says yes, yet the answer is false: the record in the file is no longer the one `mine`
  // last saved, and deleting it would lose the other user's change.
  EXPECT_FALSE(mine->MoveToTrash(kept));
  EXPECT_EQ(asked.size(), 1u) << "asked once, about the trash";
  EXPECT_TRUE(mine->ContainsEMail(kept));

  // The other user's version is still in the file.
  auto later = std::make_unique<CMailCentre>();
  // A third store reads the file afresh; `mine` and `theirs` could answer from their memory and
  // would prove nothing about the record on disk.
  later->OpenFSFile(&spec);
  CEMail* stored = later->FindEMailByID(kept->GetResID());
  ASSERT_NE(stored, nullptr) << "the changed record was deleted";
  EXPECT_STREQ(static_cast<const char*>(stored->GetSubject()), "Order 12, changed");

  // The stores are released before the message is deleted by hand, since `kept` still has its
  // window document and does not go with `mine`.
  later.reset();
  theirs.reset();
  mine.reset();
  delete kept;
}

}  // namespace mail_trash_test

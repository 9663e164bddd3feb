// Quitting as the user meets it: documents asked in turn, the windows that
// never hold the quit back, the to-do file saved, the preferences stored
// (the user's record only at the office), and the offer to leave the
// office first.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "documents/office/CPropsDoc.h"
#include "framework/app/CDirector.h"
#include "framework/documents/CFile.h"
#include "framework/windows/CWindow.h"
#include "mail/records/CMailCentre.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "todo/records/CTodoDoc.h"

namespace programtest {
namespace quit_test {

namespace fs = std::filesystem;

// A document window whose close asks to save; the user's answer is `agree`.
class AskingDoc : public CDirector {
 public:
  // The counter and the flag belong to the test and are reached by pointer, so they can still be
  // read once the document is closed or deleted. They must outlive it.
  AskingDoc(CDirectorOwner* owner, bool agree, int* asked, bool* closed)
      : CDirector(owner), agree(agree), asked(asked), closed(closed) {
    const Rect bounds{60, 60, 260, 360};
    auto* window = new CWindow(&bounds, false, kProcZoomDocument, false, true, this);
    SetWindow(window);
    // Selecting brings the window to the front, so of two such documents the one made later is
    // asked first.
    window->Select();
  }
  bool Close(bool quitting) override {
    // Counted before the answer is looked at, so a refused close counts as an asking too.
    ++*asked;
    if (!agree) return false;  // the save question cancelled
    *closed = true;
    return CDirector::Close(quitting);
  }

 private:
  bool agree;
  int* asked;
  bool* closed;
};

using QuitTest = QuoteStartTest;

TEST_F(QuitTest, ACancelledSaveQuestionCancelsTheQuitAndWhatClosedStaysClosed) {
  FirstRun();
  ASSERT_EQ(Start(), 0);
  int askedRefusing = 0, askedAgreeing = 0;
  bool closedRefusing = false, closedAgreeing = false;
  // The order matters: the refusing document lies behind, so the quit has already closed the
  // agreeing one when it is stopped. Made the other way round, the refusal would come first and
  // askedAgreeing would stay 0.
  new AskingDoc(quote, false, &askedRefusing, &closedRefusing);
  new AskingDoc(quote, true, &askedAgreeing, &closedAgreeing);  // in front, asked first
  // The properties window is open too, and never holds the quit back.
  quote->GetPropsDoc()->ShowWindow();
  EXPECT_FALSE(quote->Quit());
  EXPECT_EQ(askedAgreeing, 1);
  EXPECT_TRUE(closedAgreeing);
  EXPECT_EQ(askedRefusing, 1);
  EXPECT_FALSE(closedRefusing);
  EXPECT_TRUE(quote->IsRunning()) << "the program goes on";
  EXPECT_NE(gTodoDoc, nullptr);
  // Closed by hand, the refusing document lets the quit through.
  for (CWindow* w : TheWindowLayer().Windows()) {
    // Deleting goes past Close, whose answer is fixed at false and would keep this window open for
    // good.
    if (auto* doc = dynamic_cast<AskingDoc*>(w->GetDirector())) delete doc;
  }
  EXPECT_TRUE(quote->Quit());
  // Still 1 after two quits: the first one closed this document, so the second finds only what was
  // left.
  EXPECT_EQ(askedAgreeing, 1) << "a closed window is not asked again";
  EXPECT_FALSE(quote->IsRunning());
}

TEST_F(QuitTest, TheToDoFileIsSavedAndTheUserRecordStoredOnlyAtTheOffice) {
  struct Case {
    const char* name;
    bool away;
  };
  for (const Case c : {Case{"at the office", false}, Case{"away from the office", true}}) {
    SCOPED_TRACE(c.name);
    // Each round starts from fresh folders, so nothing stored at the office can be read in the
    // round away from it.
    ResetFolders();
    FirstRun();
    const fs::path awayFolder = home / plat::IndString(2025, 13) / plat::IndString(2025, 22);
    // The folder must be there before Start, after which gSynchAwayFromOffice is expected to be
    // set.
    if (c.away) fs::create_directories(awayFolder);
    ASSERT_EQ(Start(), 0) << Said();
    EXPECT_EQ(gSynchAwayFromOffice, c.away);
    quote->GetUserPrefsRecord()->Fields().commissionRate = 0.25;
    quote->GetApplPrefs()->SetAppPrefAttr(kQuietOfficeMoves, true);
    // Marked changed by hand so that the quit has something to save; the flag found cleared
    // afterwards is the evidence.
    quote->GetTodoDoc()->SetChanged(true);
    ASSERT_TRUE(quote->Quit());
    EXPECT_FALSE(quote->GetTodoDoc()->GetChanged()) << "the to-do document was saved";
    quote->CancelIdleChore(&user);
    quote->Exit();
    // With this folder gone the second start is at the office in both rounds, so the rate read
    // below is the office's record. In the first round there is nothing to remove.
    fs::remove_all(home / plat::IndString(2025, 13));
    ASSERT_EQ(Start(), 0) << Said();
    EXPECT_TRUE(quote->GetApplPrefs()->GetAppPrefAttr(kQuietOfficeMoves)) << "the machine file is stored";
    // Compares two truths: at the office the rate must read back as 0.25, away from it it must
    // not.
    EXPECT_EQ(quote->GetUserPrefsRecord()->Fields().commissionRate == 0.25, !c.away);
  }
}

TEST_F(QuitTest, WithTheLeaveSwitchTheUserIsOfferedToLeaveTheOfficeFirst) {
  FirstRun();
  ASSERT_EQ(Start(), 0);
  quote->GetUserPrefsRecord()->SetPrefAttr(3, 0x400000, true);
  // Yes: leaving the office runs instead, and the program goes on.
  user.answers.push_back([](CWindow*) { DialogAnswerer::PostKey('\r'); });
  // The answer is queued beforehand because Quit puts the question itself and returns only once it
  // is answered.
  EXPECT_FALSE(quote->Quit());
  ASSERT_EQ(user.met_.size(), 1u) << Said();
  EXPECT_EQ(user.met_[0].message, plat::IndString(2002, 76));
  EXPECT_TRUE(quote->IsRunning());
  // No: the quit goes on.
  user.met_.clear();
  user.answers.push_back(DialogAnswerer::Escape());
  EXPECT_TRUE(quote->Quit());
  EXPECT_EQ(user.met_.size(), 1u) << Said();
}

TEST_F(QuitTest, TheMailStoreTheProgramMadeIsSavedAndClosedAndTheNextRunOpensIt) {
  FirstRun();
  ASSERT_EQ(Start(), 0) << Said();
  EXPECT_EQ(CMailCentre::GetExisting(), nullptr) << "made on first use only";
  CMailCentre* store = quote->GetMailCentre();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(CMailCentre::GetExisting(), store);
  EXPECT_EQ(quote->GetMailCentre(), store);
  plat::FSSpec spec;
  store->GetFile()->GetFSSpec(&spec);
  fs::path path;
  ASSERT_EQ(plat::FSSpecToPath(spec, &path), plat::noErr);
  plat::FSSpec props;
  quote->GetPropsDoc()->GetFile()->GetFSSpec(&props);
  fs::path propsPath;
  ASSERT_EQ(plat::FSSpecToPath(props, &propsPath), plat::noErr);
  EXPECT_EQ(path.parent_path(), propsPath.parent_path()) << "beside the properties file";
  EXPECT_EQ(path.extension(), ".mlc");
  // Taken before the change below, to be compared after the restart.
  const auto made = fs::last_write_time(path);

  store->SetEMailFolderName(kLocationSixth, "Filed at quit");
  ASSERT_TRUE(quote->Quit()) << Said();
  EXPECT_EQ(CMailCentre::GetExisting(), nullptr);
  quote->CancelIdleChore(&user);
  quote->Exit();

  ASSERT_EQ(Start(), 0) << Said();
  // Fetched anew, since the earlier pointer went out of use when the quit closed the store.
  store = quote->GetMailCentre();
  plat::FSSpec again;
  store->GetFile()->GetFSSpec(&again);
  fs::path againPath;
  ASSERT_EQ(plat::FSSpecToPath(again, &againPath), plat::noErr);
  EXPECT_EQ(againPath, path) << "opened, not made again";
  // A differing time shows the file was written after it was made; the folder name below shows
  // what was written.
  EXPECT_NE(fs::last_write_time(path), made);
  ASSERT_NE(store->FindEMailFolderByLocationID(kLocationSixth), nullptr);
  EXPECT_EQ(StdString(store->FindEMailFolderByLocationID(kLocationSixth)->GetName()), "Filed at quit");
}

}  // namespace quit_test
}  // namespace programtest

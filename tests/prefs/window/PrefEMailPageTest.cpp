// The e-mail page driven as a user drives it: boxes, the sound and font
// popups, fields, colour samples and the mail-folder table clicked and
// typed into, then OK or Cancel, then the stored record and the mail
// store's file read back as another program would; and the store shared
// with a second program that adds a folder while the page is open.

#include "prefs/window/PrefEMailPage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "documents/shared/CCheckSharedFile.h"
#include "framework/app/CApplication.h"
#include "mail/records/CMailCentre.h"
#include "mail/records/MailRecords.h"
#include "platform/dialogs/ColourPicker.h"
#include "platform/draw/Fonts.h"
#include "platform/files/Files.h"
#include "platform/sound/Sounds.h"
#include "platform/speech/Speech.h"
#include "platform/web/HTMLView.h"
#include "store/objects/CObjectList.h"
#include "tests/documents/PeerLines.h"
#include "tests/mail/records/MailStoreFixture.h"
#include "tests/prefs/window/KeepRunningApplication.h"
#include "tests/prefs/window/PrefWindowFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CColourSample.h"
#include "ui/dialogs/DialogFields.h"

namespace prefwindowtest {
namespace pref_email_page_test {

namespace fs = std::filesystem;

constexpr unsigned long kOtherUser = 7;
constexpr long kMyPrivate = 100 + prefstest::kMe;
constexpr long kTheirPrivate = 100 + kOtherUser;

struct Switch {
  short item;
  unsigned char word;
  unsigned long mask;
  bool inverted;  // checked while the switch is off
};
const Switch kSwitches[] = {
    {1, 2, 0x10000000, false}, {2, 2, 0x40000000, false}, {8, 2, 0x80000000, false}, {15, 3, 0x100000, false},
    {16, 3, 0x40000, false},   {17, 2, 0x20000000, true}, {18, 3, 0x10000, true},    {19, 3, 0x20000, false},
    {20, 3, 0x40, false},      {21, 3, 0x10, false},      {22, 3, 0x20, false},      {23, 3, 0x1, true},
    {24, 1, 0x40, true},       {25, 3, 0x4000, false},
};

class PrefEMailPageTest : public PrefWindowTest {
 protected:
  void SetUp() override {
    PrefWindowTest::SetUp();
    RegisterMailRecords();
    // Each program waits for the other's hold rather than call the file busy.
    CMultiUserDoc::SetLockWaitTicks(20'000'000);
    // The mail store lies beside the properties file, which the
    // application's lower half knows; the test's running application stays
    // the one that runs the window.
    KeepRunningApplication kept;
    keelix = std::make_unique<CKeelixApp>();
    kept.Restore();
    fs::create_directories(folder / "home");
    keelix->SetHomeFolder(folder / "home");
    keelix->SetPropsDoc(props);
    plat::ClearColourPickerScript();
    plat::ClearSoundsPlayed();
  }
  void TearDown() override {
    CMailCentre::DisposeMailCentre();
    delete gCheckChore;
    plat::ClearColourPickerScript();
    KeepRunningApplication kept;
    keelix->SetPropsDoc(nullptr);
    keelix.reset();
    kept.Restore();
    PrefWindowTest::TearDown();
  }

  // One gesture a step, so that each sees what the one before did.
  void Then(std::function<void()> step) {
    user.steps.push_back([step](CWindow*) { step(); });
  }

  static fs::path StorePath() {
    plat::FSSpec spec;
    fs::path path;
    EXPECT_TRUE(CMailCentre::GetDefaultFileSpec(&spec));
    plat::FSSpecToPath(spec, &path);
    return path;
  }
  // The store as the office has it before the page opens: the standard
  // folders and this user's, another user's private folder, a folder of
  // the users' own and one deleted but not yet saved.
  static CMailCentre* OfficeStore() {
    CMailCentre* store = CMailCentre::GetMailCentre();
    store->GetEMailFolderList()->Append(new CEMailFolder(kTheirPrivate, "Theirs"));
    store->GetEMailFolderList()->Append(new CEMailFolder(1500, "Old projects"));
    store->GetEMailFolderList()->Append(new CEMailFolder(1600, "Gone"));
    store->SetChanged(true);
    EXPECT_TRUE(store->DoSave());
    store->DeleteEMailFolder(1600);
    store->EMailFoldersChanged();
    return store;
  }

  static CControl* Box(short item) { return dynamic_cast<CControl*>(PageItem(item)); }
  static bool Checked(short item) {
    CControl* box = Box(item);
    EXPECT_NE(box, nullptr) << "item " << item;
    return box && box->GetValue() != 0;
  }
  static CBroadcastPop* Popup(short item) { return dynamic_cast<CBroadcastPop*>(PageItem(item)); }
  static std::string FieldText(short item) {
    return static_cast<const char*>(GetFieldCString(Window()->GetCurrentPane(), item));
  }
  static CEMailFolderTable* Folders() {
    CPrefWindow* w = Window();
    auto* page = w ? dynamic_cast<CPrefEMailPane*>(w->GetCurrentPane()) : nullptr;
    return page ? page->GetFolderTable() : nullptr;
  }
  static std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    CEMailFolderTable* table = Folders();
    for (long i = 1; table && i <= table->GetList()->GetNumItems(); ++i)
      rows.push_back(StdString(static_cast<CEMailFolder*>(table->GetList()->NthItem(i))->GetName()));
    return rows;
  }
  static void ClickRow(const std::string& name) {
    const std::vector<std::string> rows = Rows();
    const auto at = std::find(rows.begin(), rows.end(), name);
    ASSERT_NE(at, rows.end()) << name;
    LongRect cell;
    Folders()->GetCellRect(Point{short(at - rows.begin()), 0}, &cell);
    LongRect spot{cell.top + 2, cell.left + 10, cell.top + 3, cell.left + 11};
    Rect g;
    Folders()->FrameToGlobalR(&spot, &g);
    ClickAt(Point{g.top, g.left});
  }
  // The folder of a location as the store's file holds it, "" when none.
  std::string OnDisk(long location) {
    const mailtest::FolderMap folders = mailtest::FoldersOnDisk(StorePath());
    const auto at = folders.find(location);
    return at == folders.end() ? "" : at->second;
  }

  std::unique_ptr<CKeelixApp> keelix;
};

// ---- Switches, fields and popups

TEST_F(PrefEMailPageTest, EveryBoxShowsItsSwitchInItsSenseAndAClickTurnsItOver) {
  // Every other switch on, so that a box bound to the wrong switch or
  // shown the wrong way round shows; the automatic check starts off and
  // is turned on, so the announcement keeps what its box says.
  for (std::size_t i = 0; i < std::size(kSwitches); ++i)
    prefs->SetPrefAttr(kSwitches[i].word, kSwitches[i].mask, i % 2 == 0);
  Then([&] {
    for (std::size_t i = 0; i < std::size(kSwitches); ++i)
      EXPECT_EQ(Checked(kSwitches[i].item), (i % 2 == 0) != kSwitches[i].inverted) << "item " << kSwitches[i].item;
  });
  for (const Switch& s : kSwitches) Then([item = s.item] { ClickPageItem(item); });
  Then([] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefEMailPage));
  auto stored = StoredPrefs();
  for (std::size_t i = 0; i < std::size(kSwitches); ++i)
    EXPECT_EQ(stored->GetPrefAttr(kSwitches[i].word, kSwitches[i].mask), i % 2 != 0) << "item " << kSwitches[i].item;
}

TEST_F(PrefEMailPageTest, WithoutHTMLDisplayTheHTMLBoxCannotBeChanged) {
  const plat::Resource sheet = *plat::GetResource(plat::FourCC("TEXT"), plat::kHTMLMasterStyleSheet);
  plat::RemoveResource(plat::FourCC("TEXT"), plat::kHTMLMasterStyleSheet);
  prefs->SetPrefAttr(3, 0x10000, false);
  bool active = true;
  Then([&] {
    active = Box(18)->IsActive();
    ClickPageItem(18);
  });
  Then([] { ClickPageItem(1); });  // a change, so that the page is collected
  Then([] { PressOK(); });
  const bool accepted = RunWindowAt(kPrefEMailPage);
  plat::AddResource(sheet);
  ASSERT_TRUE(accepted);
  EXPECT_FALSE(active);
  EXPECT_FALSE(StoredPrefs()->GetPrefAttr(3, 0x10000));
}

TEST_F(PrefEMailPageTest, TheMailCheckPanelFollowsItsBoxAndWithoutTheCheckNoSoundNorSpeechIsKept) {
  // Each sound is a name of the popup; item 1 is none.
  prefs->SetPrefAttr(2, 0x40000000, true);
  prefs->SetPrefAttr(2, 0x80000000, true);
  prefs->Fields().emailText = "Chime";
  prefs->Fields().mailCheckMinutes = 15;
  std::string shownSound, shownMinutes;
  bool panelAtFirst = false, panelAfter = true, speechReachable = false;
  Then([&] {
    panelAtFirst = PageItem(CPrefEMailPane::kAutoCheckPanel)->IsVisible();
    shownSound = Popup(CPrefEMailPane::kSoundPopup)->GetMenu()->GetCurrItemString();
    shownMinutes = FieldText(CPrefEMailPane::kMinutesField);
    speechReachable = Box(CPrefEMailPane::kSpeakBox)->IsActive();
    ClickPageItem(CPrefEMailPane::kAutoCheckBox);
  });
  Then([&] {
    panelAfter = PageItem(CPrefEMailPane::kAutoCheckPanel)->IsVisible();
    PressOK();
  });
  ASSERT_TRUE(RunWindowAt(kPrefEMailPage));
  EXPECT_TRUE(panelAtFirst);
  EXPECT_FALSE(panelAfter);
  EXPECT_EQ(shownSound, "Chime");
  EXPECT_EQ(shownMinutes, "15");
  EXPECT_EQ(speechReachable, plat::SpeechAvailable());
  {
    auto stored = StoredPrefs();
    EXPECT_FALSE(stored->GetPrefAttr(2, 0x40000000));
    EXPECT_FALSE(stored->GetPrefAttr(2, 0x80000000)) << "no announcement without the check, whatever its box shows";
    EXPECT_EQ(StdString(stored->Fields().emailText), "") << "no sound without the check, whatever the popup shows";
    EXPECT_EQ(stored->Fields().mailCheckMinutes, 15);
  }

  // Turned on again: the panel shows, a sound chosen is played and kept,
  // and the minutes typed are stored.
  std::string chosen;
  Then([&] {
    EXPECT_FALSE(PageItem(CPrefEMailPane::kAutoCheckPanel)->IsVisible());
    EXPECT_EQ(Popup(CPrefEMailPane::kSoundPopup)->GetMenu()->GetHighlightSelection(), 1);
    ClickPageItem(CPrefEMailPane::kAutoCheckBox);
  });
  Then([&] {
    EXPECT_TRUE(PageItem(CPrefEMailPane::kAutoCheckPanel)->IsVisible());
    CPopupMenu* menu = Popup(CPrefEMailPane::kSoundPopup)->GetMenu();
    ASSERT_GE(menu->GetNumItems(), 3) << "the sounds follow none and the line";
    chosen = menu->GetItemString(3);
    ChoosePageItemPopup(CPrefEMailPane::kSoundPopup, 3);
  });
  Then([] { TypeIntoPageItem(CPrefEMailPane::kMinutesField, "30"); });
  Then([] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefEMailPage));
  EXPECT_FALSE(plat::SoundsPlayed().empty()) << "the chosen sound is played";
  auto stored = StoredPrefs();
  EXPECT_TRUE(stored->GetPrefAttr(2, 0x40000000));
  EXPECT_EQ(StdString(stored->Fields().emailText), chosen);
  EXPECT_EQ(stored->Fields().mailCheckMinutes, 30);

  // None chosen: no sound.
  Then([] { ChoosePageItemPopup(CPrefEMailPane::kSoundPopup, 1); });
  Then([] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefEMailPage));
  EXPECT_EQ(StdString(StoredPrefs()->Fields().emailText), "");
}

TEST_F(PrefEMailPageTest, ColoursFontAndReplyPrefixAreShownAndStored) {
  UserPrefsData& data = prefs->Fields();
  data.replyPrefix = "> ";
  data.emailColours = {{{1000, 2000, 3000}, {4000, 5000, 6000}, {7000, 8000, 9000}}};
  prefs->SetEMailFontAttr(3, 11);
  const RGBColor coral{65535, 32000, 20000};
  std::string prefix, size, family;
  RGBColor shownUnread{};
  Then([&] {
    prefix = FieldText(CPrefEMailPane::kReplyPrefixField);
    size = FieldText(CPrefEMailPane::kFontSizeField);
    dynamic_cast<CColourSample*>(PageItem(CPrefEMailPane::kUnreadColour))->GetColour(&shownUnread);
    plat::PushColourPickerAnswer(coral);
    ClickPageItem(CPrefEMailPane::kUnreadColour);
  });
  // The prefix may be left empty.
  Then([] { TypeIntoPageItem(CPrefEMailPane::kReplyPrefixField, "\b"); });
  Then([] { TypeIntoPageItem(CPrefEMailPane::kFontSizeField, "14"); });
  Then([&] {
    CPopupMenu* menu = Popup(CPrefEMailPane::kFontPopup)->GetMenu();
    ASSERT_GE(menu->GetNumItems(), 2) << "the installed fonts are listed";
    family = menu->GetItemString(2);
    ChoosePageItemPopup(CPrefEMailPane::kFontPopup, 2);
  });
  Then([] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefEMailPage));
  EXPECT_EQ(prefix, "> ");
  EXPECT_EQ(size, "11");
  EXPECT_EQ(shownUnread, (RGBColor{4000, 5000, 6000}));
  auto stored = StoredPrefs();
  EXPECT_EQ(StdString(stored->Fields().replyPrefix), "");
  EXPECT_EQ(stored->Fields().emailColours[0], (RGBColor{1000, 2000, 3000}));
  EXPECT_EQ(stored->Fields().emailColours[1], coral);
  EXPECT_EQ(stored->Fields().emailColours[2], (RGBColor{7000, 8000, 9000}));
  short font = 0, fontSize = 0;
  stored->GetEMailFontAttr(&font, &fontSize);
  EXPECT_EQ(plat::FontFamilyName(font), family);
  EXPECT_EQ(fontSize, 14);
}

TEST_F(PrefEMailPageTest, WithoutAMailStoreThePageHasNoFoldersButKeepsItsSwitchesAndLetsTheUserGoOn) {
  // Nowhere to make a store: no properties file and no home folder.
  keelix->SetPropsDoc(nullptr);
  keelix->SetHomeFolder({});
  prefs->SetPrefAttr(2, 0x10000000, false);
  bool folderPaneShown = true;
  short pageAfterSwitch = -1;
  Then([&] {
    folderPaneShown = PageItem(CPrefEMailPane::kFolderPane)->IsVisible();
    ClickPageItem(1);
  });
  Then([] { ClickSwitcher(kPrefGeneralPage); });
  Then([&] {
    pageAfterSwitch = CurrentPage();
    PressOK();
  });
  ASSERT_TRUE(RunWindowAt(kPrefEMailPage));
  EXPECT_FALSE(folderPaneShown);
  EXPECT_EQ(pageAfterSwitch, kPrefGeneralPage) << "nothing of the folders holds the page";
  EXPECT_TRUE(StoredPrefs()->GetPrefAttr(2, 0x10000000));
  EXPECT_EQ(CMailCentre::GetExisting(), nullptr);
}

// ---- The mail folders

TEST_F(PrefEMailPageTest, FoldersAreRenamedAddedAndDeletedInTheStoreOnOK) {
  CMailCentre* store = OfficeStore();
  std::vector<std::string> shownRows, rowsAtOK;
  std::string newName;
  bool trashDeletable = true, trashAfterClear = false;
  Then([&] {
    shownRows = Rows();
    ClickRow("Trash");
  });
  Then([&] {
    trashDeletable = Folders()->GetDeleteButton()->GetWantsClicks();
    ClickView(Folders()->GetDeleteButton());
  });
  Then([&] { gGopher->DoCommand(cmdClear); });  // the Edit menu's Clear
  Then([&] {
    const std::vector<std::string> rows = Rows();
    trashAfterClear = std::find(rows.begin(), rows.end(), "Trash") != rows.end();
    ClickRow("Filed");
  });
  Then([] { TypeIntoPageItem(CPrefEMailPane::kFolderNameField, "Archive"); });
  Then([] { ClickView(Folders()->GetNewButton()); });
  Then([&] {
    newName = FieldText(CPrefEMailPane::kFolderNameField);
    TypeIntoPageItem(CPrefEMailPane::kFolderNameField, "Alpha");
  });
  Then([] { ClickView(Folders()->GetNewButton()); });
  Then([] { TypeIntoPageItem(CPrefEMailPane::kFolderNameField, "Beta"); });
  // A third, deleted again before OK.
  Then([] { ClickView(Folders()->GetNewButton()); });
  Then([] { ClickView(Folders()->GetDeleteButton()); });
  Then([] { ClickRow("Old projects"); });
  Then([] { ClickView(Folders()->GetDeleteButton()); });
  Then([&] {
    rowsAtOK = Rows();
    PressOK();
  });
  ASSERT_TRUE(RunWindowAt(kPrefEMailPage));

  const std::vector<std::string> want{"Inbox", "Drafts", "Outbox", "Sent", "Filed", "Trash", "Private", "Old projects"};
  EXPECT_EQ(shownRows, want) << "neither another user's private folder nor a deleted one";
  EXPECT_FALSE(trashDeletable);
  EXPECT_TRUE(trashAfterClear) << "a reserved folder is never deleted";
  EXPECT_EQ(newName, plat::IndString(128, 5));
  const std::vector<std::string> atOK{"Inbox", "Drafts", "Outbox", "Sent", "Archive", "Trash", "Private", "Alpha", "Beta"};
  EXPECT_EQ(rowsAtOK, atOK);

  const mailtest::FolderMap onDisk = mailtest::FoldersOnDisk(StorePath());
  EXPECT_EQ(onDisk.at(kLocationSixth), "Archive");
  EXPECT_EQ(onDisk.at(kLocationTrash), "Trash");
  EXPECT_EQ(onDisk.at(kMyPrivate), "Private");
  EXPECT_EQ(onDisk.at(kTheirPrivate), "Theirs") << "another user's private folder is left alone";
  EXPECT_EQ(onDisk.count(1500), 0u);
  EXPECT_EQ(onDisk.count(1600), 0u);
  std::vector<long> added;
  for (const auto& [location, name] : onDisk) {
    EXPECT_NE(name, plat::IndString(128, 5)) << "the folder added and deleted again never reaches the store";
    if (name == "Alpha" || name == "Beta") added.push_back(location);
  }
  ASSERT_EQ(added.size(), 2u);
  EXPECT_NE(added[0], added[1]);
  EXPECT_GE(std::min(added[0], added[1]), kFirstUserFolderLocation);
  EXPECT_EQ(onDisk.size(), 10u);
  EXPECT_FALSE(store->GetChanged()) << "saved";
  EXPECT_GT(store->GetDisplayIndexByLocationID(added[0]), 0);
}

TEST_F(PrefEMailPageTest, CancelLeavesTheStoreAsItWas) {
  CMailCentre* store = OfficeStore();
  ASSERT_TRUE(store->DoSave());
  const std::string before = FileBytes(StorePath());
  Then([] { ClickRow("Sent"); });
  Then([] { TypeIntoPageItem(CPrefEMailPane::kFolderNameField, "Gone out"); });
  Then([] { ClickView(Folders()->GetNewButton()); });
  Then([] { ClickRow("Old projects"); });
  Then([] { ClickView(Folders()->GetDeleteButton()); });
  Then([] { PressCancel(); });
  EXPECT_FALSE(RunWindowAt(kPrefEMailPage));
  EXPECT_EQ(FileBytes(StorePath()), before);
  EXPECT_FALSE(store->GetChanged());
  EXPECT_EQ(StdString(store->FindEMailFolderByLocationID(kLocationSent)->GetName()), "Sent");
  EXPECT_NE(store->FindEMailFolderByLocationID(1500), nullptr);
}

TEST_F(PrefEMailPageTest, AFolderAnotherUserAddsWhileThePageIsOpenSurvivesThisUsersRename) {
  // The second program, forked before this one has the store, opens it as
  // a program of its own with a user of its own.
  peerlines::Peer second([](const std::string& line) -> std::string {
    return line == "add" ? mailtest::AddFolderAsUser(kOtherUser, "Projects") : "what";
  });

  std::string added;
  bool seenBeforeOK = false;
  Then([&] {
    // The page has the store open and its copy made.
    CMailCentre* store = CMailCentre::GetExisting();
    ASSERT_NE(store, nullptr);
    added = second.Ask("add");
    // The check chore's look at the file, as it comes while the page is
    // open: this program's store holds the other user's folder at OK.
    store->CheckSharedObjects();
    seenBeforeOK = store->FindEMailFolderByLocationID(std::atol(added.c_str())) != nullptr;
    ClickRow("Filed");
  });
  Then([] { TypeIntoPageItem(CPrefEMailPane::kFolderNameField, "Archive"); });
  Then([] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefEMailPage));
  const long projects = std::atol(added.c_str());
  ASSERT_GE(projects, kFirstUserFolderLocation) << added;
  EXPECT_TRUE(seenBeforeOK);

  const mailtest::FolderMap onDisk = mailtest::FoldersOnDisk(StorePath());
  EXPECT_EQ(onDisk.at(kLocationSixth), "Archive");
  ASSERT_EQ(onDisk.count(projects), 1u) << "the second user's folder is not deleted";
  EXPECT_EQ(onDisk.at(projects), "Projects");
  EXPECT_EQ(onDisk.at(kTheirPrivate), "Private");
  EXPECT_EQ(onDisk.at(kMyPrivate), "Private");
  EXPECT_EQ(onDisk.size(), 9u);
}

TEST_F(PrefEMailPageTest, ThePageAsTheScreenShowsIt) {
  OfficeStore();
  prefs->SetPrefAttr(2, 0x40000000, true);
  Then([] { ClickRow("Old projects"); });
  WhenDrawn([] { SaveWindowPNG("email-page.png"); });
  Then([] { PressCancel(); });
  RunWindowAt(kPrefEMailPage);
}

}  // namespace pref_email_page_test
}  // namespace prefwindowtest

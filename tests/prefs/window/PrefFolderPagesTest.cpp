// The folder and telephone pages of the preferences window, driven as a
// user drives them: where new contacts are saved (a choice dropped by a
// radio change), the merge-document folder, the dialling method over the
// serial ports listed (a pseudo-terminal, or none), a stored port that is
// gone, caller identification with its memo text and monitor, and the fax
// plug-in.

#include "prefs/window/PrefFolderPages.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "app/PluginLists.h"
#include "comms/CDialMonitor.h"
#include "contacts/CSaveWhere.h"
#include "framework/app/CApplication.h"
#include "framework/core/CBureaucrat.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/Aliases.h"
#include "platform/serial/SerialPorts.h"
#include "platform/text/Utf8.h"
#include "prefs/PrintPlugins.h"
#include "tests/prefs/window/PluginAppFixture.h"
#include "tests/prefs/window/PrefWindowFixture.h"
#include "ui/controls/CButton.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/dialogs/CTitlePane.h"
#include "util/files/FileRefs.h"

namespace prefwindowtest {
namespace pref_folder_pages_test {

namespace fs = std::filesystem;

using Folder = CPrefFolderPane;
using Phone = CPrefPhonePane;

// Start-up's plug-in discovery with the caller-ID devices a test names.
class CallerDevices {
 public:
  // The app has to exist before its plug-in list can be filled. The devices appear in the popup in
  // the order named, so a test can expect a position. Keep the object in scope until the window
  // has closed.
  CallerDevices(const fs::path& home, const std::vector<std::string>& names) : app(home) {
    PluginApp::AddNamed<CallPluginEntry>(app.Get()->GetCallPlugins(), names);
  }

 private:
  PluginApp app;
};

// Most helpers read the page on screen through PageItem and are static, so a step lambda without
// captures can call them. Those that make files or ports use the fixture's folder and master, and
// are called from the test body before the window runs.
class FolderPagesTest : public PrefWindowTest {
 protected:
  // The base SetUp comes first because it provides the folder used here. gLastChosenGroup is a
  // global, so it is emptied before and after each test to keep one test's choice out of the next.
  void SetUp() override {
    PrefWindowTest::SetUp();
    // No port of the machine: each test lists the ports it adds.
    fs::create_directories(folder / "tty");
    plat::SetSerialClassFolder(folder / "tty");
    gLastChosenGroup.clear();
  }
  // The monitor goes first, while the prefs it was made with still exist. The dialog script, the
  // added ports and the serial folder are global settings and would otherwise carry over into
  // later tests.
  void TearDown() override {
    prefs->dialMonitor.reset();
    plat::ClearFileDialogScript();
    plat::ClearAddedSerialPorts();
    plat::SetSerialClassFolder({});
    if (master >= 0) ::close(master);
    gLastChosenGroup.clear();
    PrefWindowTest::TearDown();
  }

  // One gesture a step, so that each sees what the one before did.
  void Then(std::function<void()> step) {
    // The step is copied into the queue and runs only inside RunWindowAt. Whatever it captures by
    // reference must live until that call returns.
    user.steps.push_back([step](CWindow*) { step(); });
  }
  static bool Checked(short item) {
    auto* box = dynamic_cast<CControl*>(PageItem(item));
    EXPECT_NE(box, nullptr) << "item " << item;
    return box && box->GetValue() != 0;
  }
  // An item counts as reachable only if it both takes clicks and is active. Whether it is visible
  // is a separate question, answered by Shown.
  static bool Reachable(short item) {
    CView* view = PageItem(item);
    EXPECT_NE(view, nullptr) << "item " << item;
    return view && view->GetWantsClicks() && view->IsActive();
  }
  static bool Shown(short item) {
    CView* view = PageItem(item);
    EXPECT_NE(view, nullptr) << "item " << item;
    return view && view->IsVisible();
  }
  // Tries the kinds of view in turn: a text pane's string, a title pane's text, a control's title.
  // Anything else is read as a field of the current pane by its item number.
  static std::string Text(short item) {
    CView* view = PageItem(item);
    if (auto* pane = dynamic_cast<CTextPane*>(view)) return static_cast<const char*>(pane->GetString());
    if (auto* title = dynamic_cast<CTitlePane*>(view)) {
      Str255 text{};
      title->GetTextContent(text);
      return std::string(plat::PStringView(text));
    }
    if (auto* control = dynamic_cast<CControl*>(view)) {
      Str255 text{};
      control->GetTitle(text);
      return std::string(plat::PStringView(text));
    }
    return static_cast<const char*>(GetFieldCString(Window()->GetCurrentPane(), item));
  }
  // Menu items count from 1, so the loop includes the last number. The vector counts from 0: popup
  // choice 2 is items[1].
  static std::vector<std::string> PopupItems(short item) {
    std::vector<std::string> items;
    if (auto* pop = dynamic_cast<CBroadcastPop*>(PageItem(item)))
      for (short i = 1; i <= pop->GetMenu()->GetNumItems(); ++i) items.push_back(pop->GetMenu()->GetItemString(i));
    return items;
  }
  // The highlighted item, counted from 1; 0 if the page item is no popup.
  static short PopupChoice(short item) {
    auto* pop = dynamic_cast<CBroadcastPop*>(PageItem(item));
    return pop ? pop->GetMenu()->GetHighlightSelection() : 0;
  }
  // Sends the command straight to the pane, as a button would, without needing the button to be on
  // screen or enabled.
  static void Command(long command) { Window()->GetCurrentPane()->DoCommand(command); }

  // A file or folder for the choosers.
  fs::path MakeFile(const std::string& name) {
    // The same name can be asked for again, as the case loops do: the folder may already exist and
    // the file is simply rewritten.
    const fs::path path = folder / "files" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    return path;
  }
  fs::path MakeFolder(const std::string& name) {
    const fs::path path = folder / "files" / name;
    fs::create_directories(path);
    return path;
  }
  static std::string Target(plat::AliasRecord* alias) {
    if (!alias) return "<none>";
    plat::FSSpec spec;
    bool changed = false, isFolder = false;
    if (plat::ResolveAlias(alias, &spec, &changed, &isFolder) != plat::noErr) return "<lost>";
    return std::string(plat::PStringView(spec.name));
  }
  // The alias is owned by the prefs once moved in and replaces the one held before. It is in
  // memory only, so the test has to call StorePrefs afterwards.
  void KeepGroupFile(const std::string& name) {
    plat::FSSpec spec;
    ASSERT_EQ(plat::PathToFSSpec(MakeFile(name), &spec), plat::noErr);
    auto alias = std::make_unique<plat::AliasRecord>();
    ASSERT_EQ(plat::NewAlias(spec, alias.get()), plat::noErr);
    prefs->Fields().contactGroupAlias = std::move(alias);
  }

  // A pseudo-terminal listed as the machine's one port.
  void OnePort() {
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal. The other
    // side can be opened only after grantpt and unlockpt, so both come before its name is listed
    // as a port. The descriptor stays open while the test runs.
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    plat::AddSerialPort(kPort, ::ptsname(master));
  }
  static constexpr const char* kPort = "Test modem";
  static constexpr const char* kDevice = "Modem with Caller ID";
  // -1 means that no pseudo-terminal was opened, so TearDown has nothing to close.
  int master = -1;
};

// ---- The folder page

TEST_F(FolderPagesTest, WhereNewContactsGoFollowsTheRadioAndItsChoice) {
  // The radio that is on when the page opens. It is set through two switches: 0x2000 for the
  // folder, 0x10000 for the group file, and neither for asking.
  enum Start { kAsk, kFolder, kGroup };
  struct Case {
    const char* what;
    Start start;
    short radio;            // clicked, 0 for none
    const char* chosen;     // a folder (radio 3) or group file (radio 4) chosen
    bool folderSwitch, groupSwitch;
    const char* name;       // contactGroupName after OK
    const char* folderRef;  // newContactFolderRef's name after OK
    const char* alias;      // what contactGroupAlias finds
    const char* lastGroup;  // gLastChosenGroup
  };
  // In the second case the name on the page is emptied by the radio change, yet OK stores "Old"
  // and the folder "Kept", because nothing was chosen to replace them. The group alias is dropped
  // all the same. In the last case gLastChosenGroup takes the stored name "Old", not the file name
  // "Old.cgp".
  const Case cases[] = {
      {"asking each time", kGroup, Folder::kAskRadio, nullptr, false, false, "", "", "<none>", ""},
      {"a folder, none chosen", kGroup, Folder::kFolderRadio, nullptr, true, false, "Old", "Kept", "<none>", ""},
      {"a folder chosen", kAsk, Folder::kFolderRadio, "Leads", true, false, "Leads", "Leads", "<none>", ""},
      {"a group file chosen", kFolder, Folder::kGroupFileRadio, "Sales.cgp", false, true, "Sales.cgp", "",
       "Sales.cgp", "Sales.cgp"},
      {"the group file kept", kGroup, 0, nullptr, false, true, "Old", "", "Old.cgp", "Old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gLastChosenGroup.clear();
    // Both switches are written in every round, since the previous round's OK has changed them.
    prefs->SetPrefAttr(2, 0x2000, c.start == kFolder);
    prefs->SetPrefAttr(2, 0x10000, c.start == kGroup);
    prefs->Fields().contactGroupName = "Old";
    plat::FSSpec kept;
    ASSERT_EQ(plat::PathToFSSpec(MakeFolder("Kept"), &kept), plat::noErr);
    // Every case starts with both a folder and a group file on record, whatever its radio, so that
    // the check after OK shows which of the two was cleared.
    FSSpec2FileRef(kept, &prefs->Fields().newContactFolderRef);
    KeepGroupFile("Old.cgp");
    prefs->StorePrefs();
    // The answer must be queued before the window runs, because the choose command takes it from
    // the script instead of showing a dialog.
    if (c.chosen) {
      const fs::path path = c.radio == Folder::kFolderRadio ? MakeFolder(c.chosen) : MakeFile(c.chosen);
      plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
    }
    const short startRadio = c.start == kGroup ? Folder::kGroupFileRadio
                             : c.start == kFolder ? Folder::kFolderRadio
                                                  : Folder::kAskRadio;
    // Capturing by reference works here because the steps run in RunWindowAt, within the same
    // round of the loop as c and startRadio.
    Then([&] {
      EXPECT_TRUE(Checked(startRadio));
      EXPECT_EQ(Text(Folder::kPlaceName), "Old");
      EXPECT_EQ(Shown(Folder::kPlaceLabel), startRadio != Folder::kAskRadio);
      EXPECT_EQ(Reachable(Folder::kChooseButton), startRadio != Folder::kAskRadio);
      // Without a radio change the page is changed by a box clicked twice.
      ClickPageItem(c.radio ? c.radio : Folder::kNoAskingCheck);
    });
    if (!c.radio) Then([] { ClickPageItem(Folder::kNoAskingCheck); });
    Then([&] {
      const short radio = c.radio ? c.radio : startRadio;
      if (c.radio) {
        EXPECT_EQ(Text(Folder::kPlaceName), "") << "a radio change empties the name";
      }
      const bool place = radio != Folder::kAskRadio;
      EXPECT_EQ(Shown(Folder::kPlaceLabel), place);
      EXPECT_EQ(Reachable(Folder::kChooseButton), place);
      if (place) {
        const bool isFolder = radio == Folder::kFolderRadio;
        // The label and the button share their places on the page between the two radios, so their
        // texts must change with the radio.
        EXPECT_EQ(Text(Folder::kPlaceLabel), ListText(2024, isFolder ? 53 : 56));
        EXPECT_EQ(Text(Folder::kChooseButton), ListText(2003, isFolder ? 84 : 38));
      }
      if (c.chosen) {
        // The scripted answer comes back within the command, so the new name can be read on the
        // next line without another step.
        Command(kCmdChooseContactPlace);
        EXPECT_EQ(Text(Folder::kPlaceName), c.chosen);
      }
    });
    Then([] { PressOK(); });
    ASSERT_TRUE(RunWindowAt(kPrefFolderPage));
    auto stored = StoredPrefs();
    EXPECT_EQ(stored->GetPrefAttr(2, 0x2000), c.folderSwitch);
    EXPECT_EQ(stored->GetPrefAttr(2, 0x10000), c.groupSwitch);
    EXPECT_EQ(StdString(stored->Fields().contactGroupName), c.name);
    EXPECT_EQ(plat::PStringView(stored->Fields().newContactFolderRef.name), c.folderRef);
    EXPECT_EQ(Target(stored->Fields().contactGroupAlias.get()), c.alias);
    EXPECT_EQ(gLastChosenGroup, c.lastGroup);
  }
}

// Chooses New.cgp, switches to asking and back to the group file, and finds the name empty. The
// choice is gone for good, so even OK must leave Old.cgp and "Old" in place.
TEST_F(FolderPagesTest, AGroupFileChoiceIsDroppedByARadioChangeAndCancelKeepsEverything) {
  prefs->SetPrefAttr(2, 0x10000, true);
  prefs->Fields().contactGroupName = "Old";
  KeepGroupFile("Old.cgp");
  prefs->StorePrefs();
  // Both rounds can share one set-up because neither is expected to change the prefs.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(MakeFile("New.cgp")));
    Then([] { Command(kCmdChooseContactPlace); });
    Then([] {
      EXPECT_EQ(Text(Folder::kPlaceName), "New.cgp");
      EXPECT_TRUE(OKActive()) << "choosing is a change";
      ClickPageItem(Folder::kAskRadio);
    });
    Then([] {
      EXPECT_FALSE(Reachable(Folder::kChooseButton));
      ClickPageItem(Folder::kGroupFileRadio);
    });
    Then([ok] {
      EXPECT_EQ(Text(Folder::kPlaceName), "");
      ok ? PressOK() : PressCancel();
    });
    // RunWindowAt gives true for OK and false for Cancel, so its result can be compared with ok
    // directly.
    EXPECT_EQ(RunWindowAt(kPrefFolderPage), ok);
    auto stored = StoredPrefs();
    EXPECT_TRUE(stored->GetPrefAttr(2, 0x10000));
    EXPECT_EQ(Target(stored->Fields().contactGroupAlias.get()), "Old.cgp") << "the previous file kept";
    EXPECT_EQ(StdString(stored->Fields().contactGroupName), "Old");
    EXPECT_EQ(Target(prefs->Fields().contactGroupAlias.get()), "Old.cgp");
  }
}

TEST_F(FolderPagesTest, MergedDocumentsFolderSwitchesAndApplication) {
  // The two switches start opposite to each other. One click on each box must turn 0x1000 on and
  // 0x800 off, which would show if the boxes were mixed up.
  prefs->SetPrefAttr(2, 0x1000, false);
  prefs->SetPrefAttr(2, 0x800, true);
  prefs->Fields().defMergeApp = FourCC("ttxt");
  prefs->Fields().mergeDocFolderName = "Before";
  prefs->StorePrefs();
  // The answers are used in the order queued: the first command gets the folder "Merged" and the
  // second gets the cancel.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(MakeFolder("Merged")));
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  Then([] {
    EXPECT_EQ(Text(Folder::kMergeFolderName), "Before");
    // The desktop of the test's own home names no application for RTF.
    EXPECT_EQ(Text(Folder::kMergeAppName), ListText(2007, 19));
    EXPECT_FALSE(Checked(Folder::kNoAskingCheck));
    EXPECT_TRUE(Checked(Folder::kMergeNoAskingCheck));
    Command(kCmdChooseMergeFolder);
  });
  Then([] {
    EXPECT_EQ(Text(Folder::kMergeFolderName), "Merged");
    Command(kCmdChooseMergeFolder);  // cancelled: the choice stays
  });
  Then([] {
    EXPECT_EQ(Text(Folder::kMergeFolderName), "Merged");
    ClickPageItem(Folder::kNoAskingCheck);
  });
  Then([] { ClickPageItem(Folder::kMergeNoAskingCheck); });
  WhenDrawn([] { SaveWindowPNG("folder-page.png"); });
  Then([] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefFolderPage));
  auto stored = StoredPrefs();
  EXPECT_TRUE(stored->GetPrefAttr(2, 0x1000));
  EXPECT_FALSE(stored->GetPrefAttr(2, 0x800));
  EXPECT_EQ(StdString(stored->Fields().mergeDocFolderName), "Merged");
  EXPECT_EQ(Target(stored->Fields().mergeDocFolderAlias.get()), "Merged");
  // The page showed a substitute text for the application. The stored code must survive OK and not
  // be replaced because no name was found for it.
  EXPECT_EQ(stored->Fields().defMergeApp, FourCC("ttxt")) << "kept as it was";
}

// ---- The telephone page

TEST_F(FolderPagesTest, TheDiallingMethodListsThePortsAndTheSpeaker) {
  struct Case {
    const char* what;
    bool port;
    const char* stored;   // modemPort
    short chosen;         // item 4 as shown
    bool changedAtOnce;   // the stored port is gone
    const char* after;    // modemPort after OK
  };
  // The ports come first in the popup and the speaker last, so the speaker is item 1 without a
  // port and item 2 with one. A stored port that is gone falls back to item 1 and counts as a
  // change at once. "TEST MODEM" matches the port regardless of case, and OK stores the port's own
  // spelling.
  const Case cases[] = {
      {"no port, the speaker", false, "", 1, false, ""},
      {"no port, the stored one gone", false, "Modem Port", 1, true, ""},
      {"the port, named in another case", true, "TEST MODEM", 1, false, kPort},
      {"the port, the speaker chosen", true, "", 2, false, ""},
      {"the stored port gone", true, "ttyS9", 1, true, kPort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the port an earlier case added, so that each case sees only its own.
    plat::ClearAddedSerialPorts();
    if (c.port) OnePort();
    prefs->Fields().modemPort = c.stored;
    // These are starting values for both methods. The method not in use must leave its own as they
    // are, which the checks after OK rely on.
    prefs->Fields().pulseDial = 1;
    prefs->Fields().speakerVolume = 0;
    prefs->Fields().modemInit = "ATZ";
    prefs->StorePrefs();
    const std::string speaker = ListText(2302, 11);
    Then([&] {
      const std::vector<std::string> methods =
          c.port ? std::vector<std::string>{"Modem on " + std::string(kPort), speaker} : std::vector<std::string>{speaker};
      EXPECT_EQ(PopupItems(Phone::kMethodPopup), methods);
      EXPECT_EQ(PopupChoice(Phone::kMethodPopup), c.chosen);
      EXPECT_EQ(OKActive(), c.changedAtOnce);
      // True if the choice lies beyond the ports. With one port, item 2 > 1 is the speaker; with
      // none, item 1 > 0 is.
      const bool speakerShown = c.chosen > (c.port ? 1 : 0);
      for (short item : {Phone::kVolumePopup, Phone::kVolumeLabel}) EXPECT_EQ(Shown(item), speakerShown) << item;
      for (short item : {Phone::kToneCheck, Phone::kModemInitLabel, Phone::kAfterNumberLabel, Phone::kModemInitField,
                         Phone::kAfterNumberField})
        EXPECT_EQ(Shown(item), !speakerShown) << item;
      if (speakerShown) {
        // The third popup item is stored as volume 2, since the popup counts from 1 and the stored
        // value from 0.
        ChoosePageItemPopup(Phone::kVolumePopup, 3);
      } else {
        EXPECT_FALSE(Checked(Phone::kToneCheck)) << "pulse dialling";
        ClickPageItem(Phone::kToneCheck);
      }
    });
    Then([] { TypeIntoPageItem(Phone::kOutsideLineField, "9"); });
    Then([] { TypeIntoPageItem(Phone::kInternationalField, "00"); });
    // The modem's field is hidden while the speaker is chosen, so it is typed into only when the
    // modem is the method.
    if (c.port && c.chosen == 1) Then([] { TypeIntoPageItem(Phone::kModemInitField, "AT&F"); });
    Then([] { PressOK(); });
    ASSERT_TRUE(RunWindowAt(kPrefPhonePage));
    auto stored = StoredPrefs();
    const bool speakerShown = c.chosen > (c.port ? 1 : 0);
    EXPECT_EQ(StdString(stored->Fields().modemPort), c.after);
    // Only the visible method's values change. With the speaker, the volume goes from 0 to 2 and
    // pulseDial stays 1; with the modem, clicking the tone box turns pulseDial to 0 and the volume
    // stays 0.
    EXPECT_EQ(stored->Fields().speakerVolume, speakerShown ? 2 : 0);
    EXPECT_EQ(stored->Fields().pulseDial, speakerShown ? 1 : 0);
    EXPECT_EQ(StdString(stored->Fields().phoneText2), "9");
    EXPECT_EQ(StdString(stored->Fields().phoneText3), "00");
    EXPECT_EQ(StdString(stored->Fields().modemInit), c.port && c.chosen == 1 ? "AT&F" : "ATZ");
  }
}

// Starts on the modem and switches to the speaker, item 2. The speaker has no port, so OK stores
// an empty modemPort.
TEST_F(FolderPagesTest, SwitchingTheMethodShowsTheSpeakerOrTheModemItems) {
  OnePort();
  prefs->Fields().modemPort = kPort;
  prefs->StorePrefs();
  Then([] {
    EXPECT_TRUE(Shown(Phone::kModemInitField));
    ChoosePageItemPopup(Phone::kMethodPopup, 2);
  });
  Then([] {
    EXPECT_TRUE(Shown(Phone::kVolumePopup));
    EXPECT_FALSE(Shown(Phone::kModemInitField));
    EXPECT_FALSE(Shown(Phone::kToneCheck));
    PressOK();
  });
  ASSERT_TRUE(RunWindowAt(kPrefPhonePage));
  EXPECT_EQ(StdString(StoredPrefs()->Fields().modemPort), "");
}

TEST_F(FolderPagesTest, CallerIdentificationTurnedOffStopsTheMonitorAndForgetsItsTexts) {
  OnePort();
  CallerDevices devices(folder, {"Other device", kDevice});
  prefs->Fields().callerIdSource = kPort;
  prefs->Fields().phoneText4 = kDevice;
  prefs->Fields().phoneText6 = "Called";
  prefs->StorePrefs();
  // Made before the count is taken, so that running includes it. The count can then show after OK
  // that the monitor was really destroyed, and not just let go by the prefs.
  prefs->dialMonitor = std::make_unique<CDialMonitor>(prefs);
  const int running = CDialMonitor::LiveMonitors();
  Then([] {
    EXPECT_TRUE(Checked(Phone::kCallerIdCheck));
    EXPECT_EQ(PopupItems(Phone::kMonitorPortPopup), (std::vector<std::string>{kPort}));
    EXPECT_EQ(PopupItems(Phone::kDevicePopup), (std::vector<std::string>{"Other device", kDevice}));
    EXPECT_EQ(PopupChoice(Phone::kDevicePopup), 2);
    EXPECT_TRUE(Checked(Phone::kMemoCheck));
    EXPECT_EQ(Text(Phone::kMemoField), "Called");
    for (short item : {Phone::kMonitorPortPopup, Phone::kDevicePopup, Phone::kMemoCheck, Phone::kMemoField})
      EXPECT_TRUE(Reachable(item)) << item;
    ClickPageItem(Phone::kCallerIdCheck);
  });
  Then([] {
    for (short item : {Phone::kMonitorPortPopup, Phone::kDevicePopup, Phone::kMemoCheck, Phone::kMemoField})
      EXPECT_FALSE(Reachable(item)) << item;
    EXPECT_TRUE(Checked(Phone::kMemoCheck)) << "left as it was";
  });
  WhenDrawn([] { SaveWindowPNG("telephone-page-caller-id-off.png"); });
  Then([] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefPhonePage));
  EXPECT_EQ(prefs->dialMonitor, nullptr);
  EXPECT_EQ(CDialMonitor::LiveMonitors(), running - 1) << "stopped";
  auto stored = StoredPrefs();
  // Turning identification off empties the port and the memo text, but the device name in
  // phoneText4 is kept.
  EXPECT_EQ(StdString(stored->Fields().callerIdSource), "");
  EXPECT_EQ(StdString(stored->Fields().phoneText6), "");
  EXPECT_EQ(StdString(stored->Fields().phoneText4), kDevice);
}

TEST_F(FolderPagesTest, CallerIdentificationTurnedOnFillsTheMemoNamingTheDeviceAndStartsAMonitor) {
  // Builds the expected memo by putting the device name in place of the two characters "^0". The
  // listed text must contain them, as replace throws when find gives npos.
  const std::string memo = ListText(2310, 13).replace(ListText(2310, 13).find("^0"), 2, kDevice);
  OnePort();
  CallerDevices devices(folder, {kDevice});
  prefs->Fields().callerIdSource = "";
  // This name is not among the devices, so the popup falls back to its first item. OK then stores
  // that device in place of the missing one.
  prefs->Fields().phoneText4 = "Gone device";
  prefs->Fields().phoneText6 = "";
  prefs->StorePrefs();
  Then([] {
    EXPECT_FALSE(Checked(Phone::kCallerIdCheck));
    EXPECT_FALSE(Reachable(Phone::kMemoCheck));
    EXPECT_EQ(PopupChoice(Phone::kDevicePopup), 1) << "a device no longer installed";
    ClickPageItem(Phone::kCallerIdCheck);
  });
  // The items unlock in two stages: the caller-ID box frees the memo box, and the memo box frees
  // the field. Checking the memo box also fills in the empty text.
  Then([] {
    EXPECT_TRUE(Reachable(Phone::kMemoCheck));
    EXPECT_FALSE(Reachable(Phone::kMemoField)) << "locked until the memo box is checked";
    ClickPageItem(Phone::kMemoCheck);
  });
  Then([&] {
    EXPECT_EQ(Text(Phone::kMemoField), memo);
    EXPECT_TRUE(Reachable(Phone::kMemoField));
    PressOK();
  });
  ASSERT_TRUE(RunWindowAt(kPrefPhonePage));
  auto stored = StoredPrefs();
  EXPECT_EQ(StdString(stored->Fields().callerIdSource), kPort);
  EXPECT_EQ(StdString(stored->Fields().phoneText4), kDevice);
  EXPECT_EQ(StdString(stored->Fields().phoneText6), memo);
  // OK must have created the monitor, as the test made none itself. Its port, device and memo have
  // to be the ones just chosen on the page.
  auto* monitor = dynamic_cast<CDialMonitor*>(prefs->dialMonitor.get());
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor->GetPortName(), kPort);
  EXPECT_EQ(monitor->GetDeviceName(), kDevice);
  EXPECT_EQ(monitor->GetMemoText(), memo);
}

// No port, device or plug-in is set up, so the popups have nothing to offer. The stored fax name
// must not be overwritten by an empty choice.
TEST_F(FolderPagesTest, WithoutDevicesOrFaxPluginsTheirItemsAreOutOfReach) {
  prefs->Fields().phoneText7 = "Fax B";
  prefs->StorePrefs();
  Then([] {
    EXPECT_FALSE(Reachable(Phone::kCallerIdCheck));
    EXPECT_FALSE(Reachable(Phone::kDevicePopup));
    EXPECT_FALSE(Reachable(Phone::kFaxPopup));
    EXPECT_TRUE(PopupItems(Phone::kMonitorPortPopup).empty());
  });
  WhenDrawn([] { SaveWindowPNG("telephone-page-speaker.png"); });
  // Changes something unrelated, since OK becomes active only after a change on the page.
  Then([] { TypeIntoPageItem(Phone::kOutsideLineField, "0"); });
  Then([] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefPhonePage));
  EXPECT_EQ(StdString(StoredPrefs()->Fields().phoneText7), "Fax B") << "nothing to choose: kept";
}

// "Mailer" is registered between the two output plug-ins as a sending one and must be left out.
// "Fax B" is therefore item 2 of the popup although it was registered third. Choosing item 1 must
// store the name "Fax A".
TEST_F(FolderPagesTest, TheFaxPluginIsChosenAmongTheOutputPlugins) {
  RegisterPrintPlugin("Fax A", nullptr, kPlugInOutput, 0, 0);
  RegisterPrintPlugin("Mailer", nullptr, kPlugInSend, 0, 0);
  RegisterPrintPlugin("Fax B", nullptr, kPlugInOutput, 0, 0);
  OnePort();
  prefs->Fields().modemPort = kPort;
  prefs->Fields().phoneText7 = "Fax B";
  prefs->StorePrefs();
  Then([] {
    EXPECT_EQ(PopupItems(Phone::kFaxPopup), (std::vector<std::string>{"Fax A", "Fax B"}));
    EXPECT_EQ(PopupChoice(Phone::kFaxPopup), 2);
    EXPECT_TRUE(Reachable(Phone::kFaxPopup));
    ChoosePageItemPopup(Phone::kFaxPopup, 1);
  });
  WhenDrawn([] { SaveWindowPNG("telephone-page-modem.png"); });
  Then([] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefPhonePage));
  EXPECT_EQ(StdString(StoredPrefs()->Fields().phoneText7), "Fax A");
}

}  // namespace pref_folder_pages_test
}  // namespace prefwindowtest

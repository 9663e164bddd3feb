// The preferences window driven as a user drives it: its pages as the
// switcher offers them, where it opens, the program password before the
// administration page, when OK becomes active, what OK and Cancel leave
// stored, help for the page shown, and a picture of every page.

#include "prefs/window/CPrefsDoc.h"

#include <iomanip>
#include <sstream>

#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/views/CScrollBar.h"
#include "platform/dialogs/Alerts.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/resources/Resources.h"
#include "tests/prefs/window/PrefWindowFixture.h"
#include "tests/util/system/RecordingURLOpener.h"
#include "util/text/Passwords.h"

namespace prefwindowtest {
namespace c_prefs_doc_test {

// The tests share one pattern: steps are queued, the window is run, and each step acts on it or
// notes what it sees. What the steps noted is mostly compared after the window has closed. The
// window's own state, such as PageChanged, can be read only inside a step, while Window() still
// finds it.
class PrefsDocTest : public PrefWindowTest {
 protected:
  void SetAdministrator(bool on) { props->Privileges()->SetAdministrator(on); }
  // Whether the front window is the preferences window (and not a dialog
  // over it).
  static bool PrefsInFront() { return Window() != nullptr; }
  static bool PageChanged(short page) {
    paneInfoStruct info;
    Window()->GetPaneInfo(page, &info);
    return info.changed;
  }
};

// The window is run once for each kind of user, and the privilege is set before it opens because
// the number of pages depends on it: 18 for the administrator, 17 for others.
TEST_F(PrefsDocTest, EveryPageIsOfferedWithItsLabelAndIconAndOnlyTheAdministratorHasTheLast) {
  for (const bool administrator : {false, true}) {
    SCOPED_TRACE(administrator ? "administrator" : "user");
    SetAdministrator(administrator);
    short pages = 0, offered = 0;
    std::string title;
    std::vector<std::string> labels;
    std::vector<short> icons;
    user.steps.push_back([&](CWindow*) {
      CPrefWindow* w = Window();
      ASSERT_NE(w, nullptr);
      pages = w->CountPages();
      offered = w->GetNumPages();
      Str255 t;
      w->GetTitle(t);
      // A Str255 keeps its length in byte 0 and its text from byte 1, with no terminator to rely
      // on.
      title.assign(reinterpret_cast<const char*>(t + 1), t[0]);
      for (short page = 0; page < pages; ++page) {
        Str255 name;
        short icon = 0;
        w->GetPaneDisplay(page, name, &icon);
        labels.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
        icons.push_back(icon);
      }
      PressCancel();
    });
    EXPECT_FALSE(RunWindowAt(kDefaultPrefContext));
    const short expected = administrator ? 18 : 17;
    EXPECT_EQ(pages, expected);
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(title, ListText(2006, 10));
    // Both tables go by page number, not by place in the switcher. Page 16, Synchronisation, has
    // label 36 and icon 1045. The entries for page 17 are compared only in the administrator's
    // run, as the loop below stops at the expected count.
    const short labelIndex[] = {5, 42, 6, 8, 27, 38, 41, 25, 11, 22, 7, 23, 9, 10, 12, 24, 36, 26};
    const short iconId[] = {1041, 132, 1040, 141, 154, 154, 154, 2160, 1031, 1030, 131, 137, 135, 1042, 1044, 3031,
                            1045, 2171};
    ASSERT_EQ(labels.size(), std::size_t(expected));
    for (short page = 0; page < expected; ++page) {
      SCOPED_TRACE(page);
      EXPECT_EQ(labels[std::size_t(page)], ListText(kPrefsPageLabels, labelIndex[page]));
      EXPECT_FALSE(labels[std::size_t(page)].empty());
      EXPECT_EQ(icons[std::size_t(page)], iconId[page]);
      EXPECT_NE(plat::GetResource(plat::FourCC("ICN#"), iconId[page]), nullptr) << "the icon exists";
    }
  }
}

// When the asked page can be shown, the window uses up the context and the command: they are back
// at the default and 0 while it is still open. When it cannot, page 0 is shown and both stay as
// they were.
TEST_F(PrefsDocTest, TheWindowOpensAtTheContextPageAndSendsItsCommandOnce) {
  RecordingURLOpener opener;
  struct Case {
    const char* what;
    short context;
    long command;
    short shown;
    short contextAfter;
    long commandAfter;
    const char* helpOpened;  // what the command opened, when it was help
  };
  // A user who is no administrator has pages 0 to 16, so context 17 is treated like the missing
  // page 25: page 0 opens, and 17 and 2342 are still there afterwards. Command 2345 is used up
  // like the help command but opens no address.
  const Case cases[] = {
      {"the to-do page", 12, 0, 12, kDefaultPrefContext, 0, nullptr},
      {"the catalogue page and its help", 10, kPrefsHelpCommand, 10, kDefaultPrefContext, 0, "section=Catalogue"},
      {"the catalogue page and its chooser", 10, 2345, 10, kDefaultPrefContext, 0, nullptr},
      {"the administration page for a user", 17, 2342, 0, 17, 2342, nullptr},
      {"a page that does not exist", 25, 0, 0, 25, 0, nullptr},
      {"no context", kDefaultPrefContext, 0, 0, kDefaultPrefContext, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    opener.opened.clear();
    short shown = -1, contextSeen = -1;
    long commandSeen = -1;
    // The two globals are read while the window is open, which shows that opening it used them up
    // and not closing it.
    user.steps.push_back([&](CWindow*) {
      ASSERT_TRUE(PrefsInFront());
      shown = CurrentPage();
      contextSeen = gPrefContext;
      commandSeen = gPrefCommand;
      PressCancel();
    });
    RunWindowAt(c.context, c.command);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(contextSeen, c.contextAfter);
    EXPECT_EQ(commandSeen, c.commandAfter);
    if (c.helpOpened) {
      ASSERT_EQ(opener.opened.size(), 1u) << "the command is sent once";
      EXPECT_NE(opener.opened.front().find(c.helpOpened), std::string::npos) << opener.opened.front();
    } else {
      EXPECT_TRUE(opener.opened.empty());
    }
    // The cases that fall back to page 0 leave their context and command set, so both are cleared
    // before the next case.
    gPrefContext = kDefaultPrefContext;
    gPrefCommand = 0;
  }
}

// The steps write down what they find, and the whole list is compared at the end, so the order of
// events is tested as well as each one. The first request is cancelled, the second is answered,
// and the third must not ask again.
TEST_F(PrefsDocTest, TheAdministrationPageAsksThePasswordUntilGivenOnce) {
  SetAdministrator(true);
  prefs->SetPassword("Secret");
  std::vector<std::string> seen;
  auto note = [&](const std::string& what) { seen.push_back(what); };
  // Opened at the to-do page: page 0 has not been made yet.
  user.steps.push_back([&](CWindow*) {
    note(MadePage(kPrefGeneralPage) ? "page 0 made" : "page 0 not made");
    ClickSwitcher(kPrefPrivPage);
  });
  user.steps.push_back([&](CWindow*) {
    note(PrefsInFront() ? "no password asked" : "password asked");
    PostEscape();
  });
  // Cancelling the password leads to page 0, not back to the to-do page the user came from, and
  // page 0 is made for that. The administration page must not have been made, as its password was
  // not given.
  user.steps.push_back([&](CWindow*) {
    note("page " + std::to_string(CurrentPage()));
    note(MadePage(kPrefGeneralPage) ? "page 0 made" : "page 0 not made");
    note(MadePage(kPrefPrivPage) ? "page 17 made" : "page 17 not made");
    ClickSwitcher(kPrefPrivPage);
  });
  user.steps.push_back([&](CWindow*) {
    note(PrefsInFront() ? "no password asked" : "password asked");
    PostText("Secret");
    PostReturn();
  });
  // The user leaves the administration page and returns to it in the same window; the password
  // given before still counts.
  user.steps.push_back([&](CWindow*) {
    note("page " + std::to_string(CurrentPage()));
    ClickSwitcher(kPrefMePage);
  });
  user.steps.push_back([&](CWindow*) { ClickSwitcher(kPrefPrivPage); });
  user.steps.push_back([&](CWindow*) {
    note(PrefsInFront() ? "no password asked" : "password asked");
    note("page " + std::to_string(CurrentPage()));
    PressCancel();
  });
  RunWindowAt(kPrefTodoPage);
  EXPECT_EQ(seen, (std::vector<std::string>{"page 0 not made", "password asked", "page 0", "page 0 made",
                                            "page 17 not made", "password asked", "page 17", "no password asked",
                                            "page 17"}));
}

// Three kinds of edit on the test page each have to light OK and mark the page as changed. Opening
// the page and moving a scroll bar must do neither.
TEST_F(PrefsDocTest, OKBecomesActiveWithTheFirstEditOfAPage) {
  GiveTestPage(kPrefSyncPage);
  struct Case {
    const char* what;
    std::function<void()> edit;
  };
  // The items of the test page: 1 is a box, 2 a text field, 3 a popup.
  const Case cases[] = {
      {"a click on a box", [] { ClickPageItem(1); }},
      {"typing", [] { TypeIntoPageItem(2, "x"); }},
      {"a popup's choice", [] { ChoosePageItemPopup(3, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool atOpening = true, afterScrolling = true, afterEdit = false, marked = false;
    user.steps.push_back([&](CWindow*) {
      // The page's text field is required and starts empty. The box and popup cases never fill it,
      // so without this their OK would be held back by the field's check.
      TestFieldOptional();
      atOpening = OKActive();
      // A scroll bar of the page moved: nothing edited.
      auto* page = static_cast<CView*>(Window()->GetCurrentPane());
      auto* bar = new CScrollBar(page, page, kVertical, 80, 300, 10);
      // The maximum is set first so that 5 lies within the bar's range.
      bar->SetMaxValue(10);
      bar->SetValue(5);
      afterScrolling = OKActive();
      c.edit();
    });
    // The result of the edit is looked at in a step of its own, after the window has had its turn
    // at the input. The mark has to be read before OK closes the window.
    user.steps.push_back([&](CWindow*) {
      afterEdit = OKActive();
      marked = PageChanged(kPrefSyncPage);
      PressOK();
    });
    EXPECT_TRUE(RunWindowAt(kPrefSyncPage));
    EXPECT_FALSE(atOpening);
    EXPECT_FALSE(afterScrolling);
    EXPECT_TRUE(afterEdit);
    EXPECT_TRUE(marked);
  }
}

TEST_F(PrefsDocTest, ReturnWhileOKIsInactiveIsARefusedEndAndAfterAnEditItIsOK) {
  GiveTestPage(kPrefSyncPage);
  int refused = 0;
  // Counts the attempts to end the dialog that are turned down. The first Return must add one; the
  // last, after the edit, must not.
  plat::SetModalDialogRefusedHook([&](plat::WindowRef) { ++refused; });
  bool open = false;
  user.steps.push_back([&](CWindow*) {
    TestFieldOptional();
    PostReturn();
  });
  // That this step finds the preferences window at all is the point of the first half: the Return
  // before it closed nothing. The click then gives the last step an active OK.
  user.steps.push_back([&](CWindow*) {
    open = PrefsInFront();
    ClickPageItem(1);
  });
  user.steps.push_back([&](CWindow*) { PostReturn(); });
  const bool accepted = RunWindowAt(kPrefSyncPage);
  // The hook refers to a local variable, so it is taken out before the test ends.
  plat::SetModalDialogRefusedHook({});
  EXPECT_EQ(refused, 1) << "whoever answers for the user hears of it";
  EXPECT_TRUE(open) << "the window stays";
  EXPECT_TRUE(accepted);
}

// The page is edited first so that OK is active. Then the application takes the target away from
// the window, and Return has to reach the window's OK all the same.
TEST_F(PrefsDocTest, KeysGoToTheWindowAfterAnotherTookTheTarget) {
  GiveTestPage(kPrefSyncPage);
  bool taken = false;
  user.steps.push_back([&](CWindow*) {
    TestFieldOptional();
    ClickPageItem(1);
  });
  user.steps.push_back([&](CWindow*) {
    // As a document opened behind the window takes the target.
    gApplication->BecomeGopher(true);
    taken = !ViewContainsGopher(Window());
    PostReturn();
  });
  // Only when the Return went astray is there a window left to cancel.
  user.steps.push_back([&](CWindow*) {
    if (Window()) PressCancel();
  });
  gPrefContext = kPrefSyncPage;
  prefs->ShowDialogue();
  // ShowDialogue is called directly here, so OK is recognised by the one notice it sends; a cancel
  // sends none.
  EXPECT_EQ(notices.bits.size(), 1u) << "Return pressed OK";
  EXPECT_TRUE(taken);
  // If Return pressed OK, the window closed before the step that cancels could run, and that step
  // is still queued.
  user.steps.clear();
}

// Nothing is edited in this test. On the first run OK must be active without an edit, and must
// store the record even though no page is marked as changed.
TEST_F(PrefsDocTest, OnTheFirstRunOKIsActiveAtOnceAndStoresTheRecord) {
  machine->SetFirstRun(true);
  prefs->Fields().myDetails[0] = "Ann";
  bool active = false;
  user.steps.push_back([&](CWindow*) {
    active = OKActive();
    PressOK();
  });
  EXPECT_TRUE(RunWindowAt(kPrefMePage));
  EXPECT_TRUE(active);
  EXPECT_FALSE(machine->IsFirstRun()) << "cleared";
  // The name was put straight into the record's fields, so it can be found in the stored record
  // only if OK stored it.
  EXPECT_STREQ(StoredPrefs()->GetUserName(), "Ann") << "stored although nothing was collected";

  // The next opening is a normal one.
  user.steps.push_back([&](CWindow*) {
    active = OKActive();
    PressCancel();
  });
  RunWindowAt(kPrefMePage);
  EXPECT_FALSE(active);
}

// Two pages are edited, one of them left by the switcher, to show that leaving a page does not
// store its edits either.
TEST_F(PrefsDocTest, CancelAfterEditsStoresNothingAndTellsNoOne) {
  GiveTestPage(kPrefSyncPage);
  GiveTestPage(kPrefFolderPage);
  const std::string before = FileBytes(PropsPath());
  user.steps.push_back([&](CWindow*) {
    TestFieldOptional();
    ClickPageItem(1);
  });
  user.steps.push_back([&](CWindow*) { ClickSwitcher(kPrefFolderPage); });
  user.steps.push_back([&](CWindow*) {
    EXPECT_EQ(CurrentPage(), kPrefFolderPage);
    TypeIntoPageItem(2, "Elsewhere");
  });
  // Both marks are checked before the cancel, so that there really is something to throw away.
  user.steps.push_back([&](CWindow*) {
    EXPECT_TRUE(PageChanged(kPrefSyncPage));
    EXPECT_TRUE(PageChanged(kPrefFolderPage));
    PressCancel();
  });
  EXPECT_FALSE(RunWindowAt(kPrefSyncPage));
  EXPECT_TRUE(notices.bits.empty());
  // The whole file is compared byte by byte, so a store that rewrote anything in it would show up,
  // not just a changed field.
  EXPECT_EQ(FileBytes(PropsPath()), before) << "the properties file as it was";
}

// A page that fails as it writes its data back, as a disk that is full would.
class FailingPage : public CTogglePane {
 public:
  // Built from the same items as the ordinary test page, so the helpers that click and type by
  // item number work on it too.
  explicit FailingPage(CToggleWind* window) : CTogglePane(window, kTestPageItems) {}
  // Failure throws, so the page never finishes collecting, and the error leaves through whoever
  // asked for the data.
  void CollectData() override { Failure(plat::dskFulErr, 0); }
};

// OK asks the edited page for its data and the page throws. The exception has to reach the caller
// of ShowDialogue, with the window closed, no notice sent and the file untouched.
TEST_F(PrefsDocTest, AFailureWhileCollectingLeavesTheWindowAndStoresNothing) {
  GiveTestPage(kPrefSyncPage);
  const std::string before = FileBytes(PropsPath());
  user.steps.push_back([&](CWindow*) {
    // The failing page takes the place of page 16 before the window goes there. The click below
    // marks it as changed, without which OK would not ask it for its data.
    Window()->SetPane(kPrefSyncPage, new FailingPage(Window()));
    Window()->GoPage(kPrefSyncPage);
    TestFieldOptional();
    ClickPageItem(1);
  });
  user.steps.push_back([&](CWindow*) { PressOK(); });
  gPrefContext = kPrefSyncPage;
  try {
    prefs->ShowDialogue();
    // Reached only if ShowDialogue returned normally, which would mean the failure was swallowed.
    ADD_FAILURE() << "the failure was not passed on";
  } catch (const CException& e) {
    EXPECT_EQ(e.error, plat::dskFulErr);
  }
  EXPECT_EQ(TheWindowLayer().TopWindow(), nullptr) << "the window has gone";
  EXPECT_TRUE(notices.bits.empty()) << "no 2008";
  EXPECT_EQ(FileBytes(PropsPath()), before) << "the record not stored";

  // The window opens again afterwards.
  user.steps.push_back([&](CWindow*) { PressCancel(); });
  RunWindowAt(kDefaultPrefContext);
}

TEST_F(PrefsDocTest, OKAsksOnlyTheChangedPagesForTheirData) {
  GiveTestPage(kPrefSyncPage);
  GiveTestPage(kPrefFolderPage);
  machine->SetFirstRun(true);  // OK without a change
  user.steps.push_back([&](CWindow*) {
    // Made and visited but never edited: it would fail if it were asked.
    Window()->SetPane(kPrefSyncPage, new FailingPage(Window()));
    Window()->GoPage(kPrefSyncPage);
    TestFieldOptional();
    ClickSwitcher(kPrefFolderPage);
  });
  user.steps.push_back([&](CWindow*) {
    TestFieldOptional();
    ClickPageItem(1);
  });
  user.steps.push_back([&](CWindow*) { PressOK(); });
  // The edited folder page is collected and the window accepted. That no exception comes out
  // proves that the page merely visited was not asked.
  EXPECT_NO_THROW(EXPECT_TRUE(RunWindowAt(kPrefFolderPage)));
}

TEST_F(PrefsDocTest, AFieldThatFailsItsCheckKeepsTheUserOnThePage) {
  GiveTestPage(kPrefSyncPage);
  std::vector<std::string> seen;
  // The list of alerts is not empty by itself at the start of a test, so only those added from
  // here on are counted.
  const std::size_t alertsBefore = plat::AlertsShown().size();
  // The test page's field is required and starts empty.
  user.steps.push_back([&](CWindow*) { ClickSwitcher(kPrefFolderPage); });
  // The first click on the switcher was refused with one alert, and page 16 is still shown. Once
  // the field is filled, the same click leads to page 15 with no further alert noted.
  user.steps.push_back([&](CWindow*) {
    seen.push_back(std::to_string(plat::AlertsShown().size() - alertsBefore) + " alert");
    seen.push_back("page " + std::to_string(CurrentPage()));
    TypeIntoPageItem(2, "filled");
  });
  user.steps.push_back([&](CWindow*) { ClickSwitcher(kPrefFolderPage); });
  user.steps.push_back([&](CWindow*) {
    seen.push_back("page " + std::to_string(CurrentPage()));
    PressCancel();
  });
  RunWindowAt(kPrefSyncPage);
  EXPECT_EQ(seen, (std::vector<std::string>{"1 alert", "page 16", "page 15"}));
}

TEST_F(PrefsDocTest, HelpOpensThePreferencesChapterAtTheShownPagesSection) {
  RecordingURLOpener opener;
  struct Case {
    short page;
    const char* query;
  };
  // The layout page has no section of its own, so its address ends after the chapter.
  const Case cases[] = {
      {kPrefFinancePage, "?chapter=Preferences&section=Finance"},
      {kPrefFolderPage, "?chapter=Preferences&section=Folders"},
      {kPrefLayoutPage, "?chapter=Preferences"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    opener.opened.clear();
    user.steps.push_back([&](CWindow*) { PressHelp(); });
    // Help leaves the preferences window open, so a second step has to close it.
    user.steps.push_back([&](CWindow*) { PressCancel(); });
    RunWindowAt(c.page);
    ASSERT_EQ(opener.opened.size(), 1u);
    const std::string& address = opener.opened.front();
    // Only the part from the question mark on is compared; where the help is kept does not matter
    // here.
    const std::size_t query = address.find('?');
    ASSERT_NE(query, std::string::npos) << address;
    EXPECT_EQ(address.substr(query), c.query);
  }
}

// With no dialogs installed ShowDialogue has to return quietly: no window, no notice, nothing
// stored. No steps are queued, so a window that did open would have nobody to close it.
TEST_F(PrefsDocTest, WithoutTheProgramsDialogsNoWindowOpens) {
  gPrefsDialogs = nullptr;
  const std::string before = FileBytes(PropsPath());
  prefs->ShowDialogue();
  EXPECT_TRUE(notices.bits.empty());
  EXPECT_EQ(TheWindowLayer().TopWindow(), nullptr);
  EXPECT_EQ(FileBytes(PropsPath()), before);
}

// Writes prefs-icons-page-NN.png and prefs-tabs-page-NN.png for a look at
// every page as the user sees it.
TEST_F(PrefsDocTest, EveryPageShowsWithIconsAndWithTabs) {
  SetAdministrator(true);
  // The e-mail accounts page keeps the user on it until the account has an address.
  prefs->Fields().myDetails[7] = "me@example.com";
  // A stored modem port this machine lacks makes the telephone page change
  // the dialling method itself; the speaker is always there.
  prefs->Fields().modemPort = "";
  for (const bool tabs : {false, true}) {
    SCOPED_TRACE(tabs ? "tabs" : "icons");
    // The attribute decides between icons and tabs and is set before the window opens, so each way
    // of showing the pages gets a window of its own.
    prefs->SetPrefAttr(kPrefTabsWord, kPrefTabsMask, tabs);
    std::vector<short> shown;
    // Making and showing a page is no edit of the user's.
    std::vector<short> litOK;
    // Two entries are queued for each page, the click and then the look at the result. The page
    // number is copied into both, since the loop is over when they run.
    for (short page : kPrefPageDescribeOrder) {
      user.steps.push_back([page](CWindow*) { ClickSwitcher(page); });
      WhenDrawn([&, page, tabs] {
        shown.push_back(CurrentPage());
        if (OKActive()) litOK.push_back(page);
        // The page number is padded to two digits, so page 7 shown with icons gives
        // prefs-icons-page-07.png and the pictures sort in page order.
        std::ostringstream name;
        name << "prefs-" << (tabs ? "tabs" : "icons") << "-page-" << std::setw(2) << std::setfill('0') << page
             << ".png";
        SaveWindowPNG(name.str());
      });
    }
    user.steps.push_back([](CWindow*) { PressCancel(); });
    RunWindowAt(kDefaultPrefContext);
    EXPECT_EQ(shown, std::vector<short>(std::begin(kPrefPageDescribeOrder), std::end(kPrefPageDescribeOrder)));
    // Comparing a list instead of a flag makes a failure name the pages that lit OK by themselves.
    EXPECT_EQ(litOK, std::vector<short>());
  }
}

// The switcher offers the pages in the order they are described to the
// window, whatever their page numbers: Synchronisation right after
// Telephone, the administration page last. A click on each place in turn,
// with icons and with tabs, shows the page the place names.
TEST_F(PrefsDocTest, TheSwitcherOffersThePagesInTheOrderTheyAreDescribed) {
  SetAdministrator(true);
  prefs->Fields().myDetails[7] = "me@example.com";
  prefs->Fields().modemPort = "";
  const std::vector<short> described(std::begin(kPrefPageDescribeOrder), std::end(kPrefPageDescribeOrder));
  for (const bool tabs : {false, true}) {
    SCOPED_TRACE(tabs ? "tabs" : "icons");
    prefs->SetPrefAttr(kPrefTabsWord, kPrefTabsMask, tabs);
    std::vector<short> shown;
    std::vector<std::string> labels;
    // Here the click goes to a place in the switcher, counted from 0, and not to a page number.
    // The page that appears is noted, so the list must come out as the order of description.
    for (short position = 0; position < kPrefPagesForAdministrator; ++position) {
      user.steps.push_back([position](CWindow*) { ClickAt(SwitcherPointAt(position)); });
      WhenDrawn([&] {
        shown.push_back(CurrentPage());
        Str255 name;
        short icon = 0;
        // The label is asked for the page now shown and not for the place clicked, so a wrong page
        // brings its own label into the list.
        Window()->GetPaneDisplay(CurrentPage(), name, &icon);
        labels.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
      });
    }
    // Queued after the last click, so there is one picture for each way of showing the switcher,
    // with the last place chosen.
    WhenDrawn([tabs] { SaveWindowPNG(tabs ? "prefs-tabs-order.png" : "prefs-icons-order.png"); });
    user.steps.push_back([](CWindow*) { PressCancel(); });
    RunWindowAt(kDefaultPrefContext);
    EXPECT_EQ(shown, described);
    // Stops here when too few pages came up, as the next line reads the ninth label.
    ASSERT_GT(labels.size(), std::size_t(9));
    // Place 8 holds page 16: page number and place differ here, and label 36 is the one that
    // belongs to page 16.
    EXPECT_EQ(labels[8], ListText(kPrefsPageLabels, 36)) << "Synchronisation follows Telephone";
  }
}

}  // namespace c_prefs_doc_test
}  // namespace prefwindowtest

// The contact and catalogue pages of the preferences window, driven as a
// user drives them: switches shown and stored in their sense, customer
// numbering that never sets the office's number back under another user,
// the postcode look-up chosen by its exact name, catalogue item sizes
// locked with their box, and the default catalogue or price list chosen.

#include "prefs/window/PrefContactPages.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "app/PluginLists.h"
#include "catalogue/records/CatalogueDocs.h"
#include "contacts/records/CustomerNumbers.h"
#include "documents/office/CPropsDocDefs.h"
#include "framework/app/CApplication.h"
#include "framework/core/CBureaucrat.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"
#include "products/records/PriceDocs.h"
#include "tests/prefs/window/PluginAppFixture.h"
#include "tests/prefs/window/PrefWindowFixture.h"
#include "ui/dialogs/CTextPane.h"

namespace prefwindowtest {
namespace pref_contact_pages_test {

namespace fs = std::filesystem;

// Plays queued user gestures against the preferences window and compares what the page shows, and
// what is stored afterwards, with tables of cases. A test first sets the fields of prefs, then
// queues steps with Then, the last of them pressing OK or Cancel, and only then calls RunWindowAt,
// which runs the steps while the window is up. Checks on stored values come after that call and
// read a fresh copy from StoredPrefs. The cases of a test share one prefs object, so each round
// sets again whatever the round before may have changed.
struct Switch {
  short item;
  // With mask this names one stored switch, in the form that GetPrefAttr and SetPrefAttr take it.
  unsigned char word;
  unsigned long mask;
  bool inverted;  // checked while the switch is off
};

// Items 12 and 13, the numbering box and its number field, are left out because they hold no such
// switch; they have a test of their own. Item 4 is clicked elsewhere in these tests as a change
// that touches neither the number nor the postcode look-up, so it has to stay a plain switch.
const Switch kContactSwitches[] = {
    {1, 3, 0x80000, false},   {2, 2, 0x20, false},      {3, 2, 0x40, false},      {4, 1, 0x4, false},
    {5, 1, 0x400000, true},   {6, 1, 0x8000, false},    {7, 2, 0x200, false},     {8, 2, 0x20000, false},
    {9, 2, 0x80000, true},    {14, 2, 0x100000, false}, {15, 2, 0x200000, false}, {16, 2, 0x2000000, false},
    {17, 2, 0x400000, false}, {18, 2, 0x800000, false}, {19, 3, 0x100, false},    {20, 3, 0x80, true},
};
// The inverted entry is on for small items, so its box is checked for large ones. The catalogue
// test turns it off by clicking the size box.
const Switch kCatalogueSwitches[] = {
    {1, 1, 0x1, false}, {2, 1, 0x4000, false}, {3, 1, 0x2, true}, {6, 1, 0x10000, false}};

// Start-up's plug-in discovery with the postcode look-ups a test names.
class PostcodePlugins {
 public:
  // The popup is expected to list the plug-ins in the order of names, so a case's popup item 2 is
  // the second name given here.
  PostcodePlugins(const fs::path& home, const std::vector<std::string>& names) : app(home) {
    PluginApp::AddNamed<WordPluginEntry>(app.Get()->GetPostPlugins(), names);
  }

 private:
  // The look-ups are registered in this application's own list, so a test holds the object until
  // RunWindowAt has returned.
  PluginApp app;
};

class ContactPagesTest : public PrefWindowTest {
 protected:
  // The catalogue test points gPriceList and gCatalogue at a local variable, and its cancelled
  // case leaves them set. They are cleared here, before the base class takes the rest down, so
  // that nothing later follows a pointer into a finished test. A file dialog answer that was not
  // used up goes too, or the next test would receive it.
  void TearDown() override {
    plat::ClearFileDialogScript();
    gPriceList = nullptr;
    gCatalogue = nullptr;
    PrefWindowTest::TearDown();
  }

  // A missing box fails the test and then counts as unchecked, so the step goes on instead of
  // crashing.
  static bool Checked(short item) {
    auto* box = dynamic_cast<CControl*>(PageItem(item));
    EXPECT_NE(box, nullptr) << "item " << item;
    return box && box->GetValue() != 0;
  }
  // A locked field takes no clicks; an inactive popup neither.
  static bool Reachable(short item) {
    CView* view = PageItem(item);
    EXPECT_NE(view, nullptr) << "item " << item;
    return view && view->GetWantsClicks() && view->IsActive();
  }
  // Reads from the page now showing, so it is of use only inside a step, while the window is up.
  static std::string FieldText(short item) {
    return static_cast<const char*>(GetFieldCString(Window()->GetCurrentPane(), item));
  }
  // A missing label gives a text that no case expects, so the comparison fails with something
  // readable.
  static std::string LabelText(short item) {
    auto* pane = dynamic_cast<CTextPane*>(PageItem(item));
    return pane ? std::string(static_cast<const char*>(pane->GetString())) : "<none>";
  }
  // One gesture a step, so that each sees what the one before did.
  void Then(std::function<void()> step) {
    // The step runs later, inside RunWindowAt. Steps that capture by reference are therefore good
    // only while the captured locals live, which is why each loop below calls RunWindowAt before
    // its round ends.
    user.steps.push_back([step](CWindow*) { step(); });
  }

  // Sets the office's last number both in the record on file and in the defaults that props
  // already holds. With only one of them set, a case such as user 500 and office 777 would start
  // from two different office numbers.
  void SetOfficeLast(long last) {
    CPropsDocDefs onFile(props);
    props->UpdateRecord(&onFile, [&] {
      onFile.word = last;
      return true;
    });
    props->GetDefaults()->word = last;
  }
  // Asks the reopened properties, not props, because SetOfficeLast has itself written the defaults
  // held there.
  long OfficeLast() { return ReopenProps()->GetDefaults()->word; }
  // The file must really exist, since the tests make or resolve an alias to it and compare
  // canonical paths. Its content plays no part.
  std::string ChooserFile(const std::string& name) {
    const fs::path path = folder / "files" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    return path.string();
  }
};

TEST_F(ContactPagesTest, SwitchesShowInTheirSenseAndOnlyTheBoxesClickedChange) {
  struct Case {
    const char* what;
    bool on;          // every switch of the page, before
    bool clickEvery;  // else only item 4
  };
  const Case cases[] = {
      {"all on, every box clicked", true, true},
      {"all off, every box clicked", false, true},
      {"all on, one box clicked", true, false},
      {"all off, one box clicked", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Switch& s : kContactSwitches) prefs->SetPrefAttr(s.word, s.mask, c.on);
    Then([&] {
      // Example: item 5 is inverted, so with every switch on it must show unchecked (true != true
      // is false), while item 4 shows checked.
      for (const Switch& s : kContactSwitches) EXPECT_EQ(Checked(s.item), c.on != s.inverted) << "item " << s.item;
    });
    // Each click is a step of its own. The item number is copied into the step, because the loop
    // is over by the time the step runs.
    for (const Switch& s : kContactSwitches)
      if (c.clickEvery || s.item == 4) Then([item = s.item] { ClickPageItem(item); });
    Then([] { PressOK(); });
    ASSERT_TRUE(RunWindowAt(kPrefContactPage));
    auto stored = StoredPrefs();
    for (const Switch& s : kContactSwitches) {
      const bool clicked = c.clickEvery || s.item == 4;
      // The sense of the box drops out here: a click turns the stored switch over whichever way
      // the box shows it. Item 5 stored on shows unchecked; clicking checks it and stores off.
      EXPECT_EQ(stored->GetPrefAttr(s.word, s.mask), clicked ? !c.on : c.on) << "item " << s.item;
    }
  }
}

TEST_F(ContactPagesTest, CustomerNumberingIsStoredForTheUserAndTheOffice) {
  struct Case {
    const char* what;
    long user, office;        // before
    const char* shown;        // item 13
    bool lockedAtFirst;
    bool clickBox;            // item 12
    const char* typed;        // into item 13, or none
    long userAfter, officeAfter;
  };
  // A user's number of -1 means numbering is off, shown as a locked field with 0. Turning it off
  // stores -1 for user and office alike. The last case has the two apart, 500 and 777: the number
  // was not edited, so the office must keep 777 and not fall back to the 500 on the page.
  const Case cases[] = {
      {"turned on at 40000", -1, 12, "0", true, true, "40000", 40000, 40000},
      {"turned off", 500, 500, "500", false, true, nullptr, -1, -1},
      {"another number typed", 500, 500, "500", false, false, "650", 650, 650},
      {"left as shown", 500, 777, "500", false, false, nullptr, 500, 777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetOfficeLast(c.office);
    prefs->Fields().lastCustNum = c.user;
    Then([&] {
      EXPECT_EQ(Checked(CPrefContactPane::kNumberingCheck), c.user != -1);
      EXPECT_EQ(FieldText(CPrefContactPane::kLastNumberField), c.shown);
      EXPECT_EQ(Reachable(CPrefContactPane::kLastNumberField), !c.lockedAtFirst);
      // Something of the page changes in every case, so that it is collected.
      ClickPageItem(c.clickBox ? CPrefContactPane::kNumberingCheck : 4);
    });
    if (c.clickBox) {
      Then([&] {
        // The click turns the lock over, so the field can be reached now exactly if it could not
        // before. This is looked at in a new step, after the click has taken effect.
        EXPECT_EQ(Reachable(CPrefContactPane::kLastNumberField), c.lockedAtFirst) << "the box (un)locks";
        if (c.lockedAtFirst) {
          EXPECT_EQ(gGopher, PageItem(CPrefContactPane::kLastNumberField)) << "ready for typing";
        }
      });
    }
    // Typing comes after the click on the box, because in the first case the field is locked until
    // then.
    if (c.typed) Then([&] { TypeIntoPageItem(CPrefContactPane::kLastNumberField, c.typed); });
    Then([] { PressOK(); });
    ASSERT_TRUE(RunWindowAt(kPrefContactPage));
    EXPECT_EQ(StoredPrefs()->Fields().lastCustNum, c.userAfter);
    EXPECT_EQ(OfficeLast(), c.officeAfter);
  }
}

// The page opens showing 100 while the office moves on to 103. On OK the page is stored because
// item 4 changed, but its unedited 100 must not overwrite the office's 103, or 101 to 103 would be
// given out twice.
TEST_F(ContactPagesTest, NumbersAnotherUserTookWhileThePageWasOpenAreNeverGivenAgain) {
  SetOfficeLast(100);
  prefs->Fields().lastCustNum = 100;
  Then([&] {
    // Another program on the same properties file takes three numbers.
    propstest::PropsFile* other = OpenProps(kPropsName);
    auto* theirs = static_cast<CUserPrefs*>(other->GetUserPrefs());
    // The expected run starts at 101, which also shows that the second opening of the file sees
    // the 100 set above.
    for (const char* want : {"101", "102", "103"})
      EXPECT_STREQ(static_cast<const char*>(GetNextCustNum(other, theirs, nullptr)), want);
    ClickPageItem(4);  // the page changes, but not its number
  });
  Then([] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefContactPage));
  EXPECT_EQ(OfficeLast(), 103);
  EXPECT_EQ(StoredPrefs()->Fields().lastCustNum, 100);
  // The user's own last number is still 100, so getting 104 shows that the next number follows the
  // office's 103.
  EXPECT_STREQ(static_cast<const char*>(GetNextCustNum(props, prefs, nullptr)), "104");
}

TEST_F(ContactPagesTest, ThePostcodeLookUpIsChosenByItsExactNameAmongThePluginsInstalled) {
  struct Case {
    const char* what;
    std::vector<std::string> plugins;
    const char* stored;
    short shown;       // popup item; 0: no plug-in to show
    bool boxChecked;
    std::function<void()> gesture;
    const char* storedAfter;
  };
  // A stored name that matches no plug-in exactly shows item 1, and any change of the page then
  // stores that first plug-in. With zip.pspg stored, the popup shows Post.pspg, item 1, and not
  // Zip.pspg at item 2. The clicks on item 4 supply that change where the look-up itself is left
  // alone.
  const Case cases[] = {
      {"the stored look-up shown, another chosen", {"Post.pspg", "Zip.pspg"}, "Zip.pspg", 2, true,
       [] { ChoosePageItemPopup(CPrefContactPane::kPostcodePopup, 1); }, "Post.pspg"},
      {"a name stored by no plug-in shows and stores the first", {"Post.pspg", "Zip.pspg"}, "Gone.pspg", 1, true,
       [] { ClickPageItem(4); }, "Post.pspg"},
      {"a name that differs in case only is another name", {"Post.pspg", "Zip.pspg"}, "zip.pspg", 1, true,
       [] { ClickPageItem(4); }, "Post.pspg"},
      {"unchecked stores no look-up", {"Post.pspg"}, "Post.pspg", 1, true,
       [] { ClickPageItem(CPrefContactPane::kPostcodeCheck); }, ""},
      {"none stored leaves the box unchecked", {"Post.pspg"}, "", 1, false, [] { ClickPageItem(4); }, ""},
      {"no plug-in installed", {}, "Zip.pspg", 0, false, [] { ClickPageItem(4); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case and gone at the end of its round, so no case sees the plug-ins of
    // the one before. The case without plug-ins makes no such application at all.
    std::unique_ptr<PostcodePlugins> installed;
    if (!c.plugins.empty()) installed = std::make_unique<PostcodePlugins>(folder, c.plugins);
    prefs->Fields().contactText = c.stored;
    Then([&] {
      auto* pop = dynamic_cast<CBroadcastPop*>(PageItem(CPrefContactPane::kPostcodePopup));
      // Leaves only this step when it fails; the OK step that follows still closes the window.
      ASSERT_NE(pop, nullptr);
      std::vector<std::string> items;
      for (short i = 1; i <= pop->GetMenu()->GetNumItems(); ++i) items.push_back(pop->GetMenu()->GetItemString(i));
      EXPECT_EQ(items, c.plugins);
      EXPECT_EQ(Checked(CPrefContactPane::kPostcodeCheck), c.boxChecked);
      EXPECT_EQ(Reachable(CPrefContactPane::kPostcodeCheck), !c.plugins.empty());
      // The popup follows the box and not the presence of plug-ins: with one installed but none
      // stored, the box can be clicked while the popup cannot.
      EXPECT_EQ(Reachable(CPrefContactPane::kPostcodePopup), c.boxChecked);
      if (c.shown) {
        EXPECT_EQ(pop->GetMenu()->GetHighlightSelection(), c.shown);
      }
      c.gesture();
    });
    Then([] { PressOK(); });
    ASSERT_TRUE(RunWindowAt(kPrefContactPage));
    EXPECT_EQ(std::string(static_cast<const char*>(StoredPrefs()->Fields().contactText)), c.storedAfter);
  }
}

// The popup can be used only after the click has unlocked it, so the choice waits for the next
// step.
TEST_F(ContactPagesTest, TheLookUpBoxMakesThePopupReachableWhileThePageShows) {
  PostcodePlugins installed(folder, {"Post.pspg", "Zip.pspg"});
  prefs->Fields().contactText = "";
  Then([] {
    EXPECT_FALSE(Reachable(CPrefContactPane::kPostcodePopup));
    ClickPageItem(CPrefContactPane::kPostcodeCheck);
  });
  Then([] {
    EXPECT_TRUE(Reachable(CPrefContactPane::kPostcodePopup));
    ChoosePageItemPopup(CPrefContactPane::kPostcodePopup, 2);
  });
  Then([] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefContactPage));
  EXPECT_STREQ(static_cast<const char*>(StoredPrefs()->Fields().contactText), "Zip.pspg");
}

// A look-up and a number are stored beforehand so that the contact page has values to fill in as
// it is made. Filling them in must not light the OK button, which is looked at one step after the
// switch of page.
TEST_F(ContactPagesTest, MakingEitherPageIsNoChangeOfTheUsers) {
  PostcodePlugins installed(folder, {"Post.pspg"});
  prefs->Fields().contactText = "Post.pspg";
  prefs->Fields().lastCustNum = 9;
  for (const short page : {kPrefContactPage, kPrefCatPage}) {
    Then([page] { ClickSwitcher(page); });
    Then([page] {
      EXPECT_EQ(CurrentPage(), page);
      EXPECT_FALSE(OKActive()) << "page " << page;
    });
  }
  Then([] { PressCancel(); });
  EXPECT_FALSE(RunWindowAt(kDefaultPrefContext));
}

TEST_F(ContactPagesTest, CatalogueSwitchesAndTheLargeItemSizeLockedWithItsBox) {
  for (const Switch& s : kCatalogueSwitches) prefs->SetPrefAttr(s.word, s.mask, true);
  // A Point takes the vertical part first: this is 90 high and 250 wide, as the two fields show
  // below, and typing 300 and 120 ends as Point{120, 300}.
  prefs->Fields().catItemSize = Point{90, 250};
  Then([] {
    for (const Switch& s : kCatalogueSwitches) EXPECT_EQ(Checked(s.item), !s.inverted) << "item " << s.item;
    // Small items: no size to give.
    EXPECT_EQ(FieldText(CPrefCatPane::kWidthField), "250");
    EXPECT_EQ(FieldText(CPrefCatPane::kHeightField), "90");
    EXPECT_FALSE(Reachable(CPrefCatPane::kWidthField));
    EXPECT_FALSE(Reachable(CPrefCatPane::kHeightField));
    ClickPageItem(CPrefCatPane::kSizeCheck);
  });
  Then([] {
    EXPECT_TRUE(Reachable(CPrefCatPane::kWidthField));
    EXPECT_TRUE(Reachable(CPrefCatPane::kHeightField));
    EXPECT_EQ(gGopher, PageItem(CPrefCatPane::kWidthField)) << "the page's first field takes the typing";
    TypeIntoPageItem(CPrefCatPane::kWidthField, "300");
  });
  Then([] { TypeIntoPageItem(CPrefCatPane::kHeightField, "120"); });
  Then([] { ClickPageItem(2); });
  Then([] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefCatPage));
  // Only the size box and item 2 were clicked, so their switches have gone off and the other two
  // must still be on.
  auto stored = StoredPrefs();
  EXPECT_FALSE(stored->GetPrefAttr(1, 0x2)) << "large items";
  EXPECT_FALSE(stored->GetPrefAttr(1, 0x4000));
  EXPECT_TRUE(stored->GetPrefAttr(1, 0x1));
  EXPECT_TRUE(stored->GetPrefAttr(1, 0x10000));
  EXPECT_EQ(stored->Fields().catItemSize, (Point{120, 300}));
}

TEST_F(ContactPagesTest, TheChosenFileBecomesTheDefaultCatalogueOnlyOnOK) {
  struct Case {
    const char* what;
    const char* file;
    bool viaContext;  // the window opened at the page with the choosing command
    bool ok;
    bool isCatalogue;
  };
  const Case cases[] = {
      {"a price list", "Prices.pls", false, true, false},
      {"a catalogue named in the other system's manner", "Spring.cat", false, true, true},
      {"asked for as the window opens", "Autumn.cat", true, true, true},
      {"cancelled", "Winter.cat", false, false, true},
  };
  // Its address serves as a non-null value for both document pointers; the test itself only asks
  // later whether they are null.
  int marker = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away the choice of the round before. The first label check and the cancelled case both
    // count on no default being set.
    prefs->SetDefCatFile(nullptr, true);
    gPriceList = reinterpret_cast<CPriceList*>(&marker);
    gCatalogue = reinterpret_cast<CCatDoc*>(&marker);
    const std::string path = ChooserFile(c.file);
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(fs::path(path)));
    // With viaContext the command goes to RunWindowAt instead, so the file is already chosen when
    // the first step runs.
    if (!c.viaContext) {
      Then([] {
        EXPECT_EQ(LabelText(CPrefCatPane::kDefCatName), ListText(2007, 14));
        EXPECT_FALSE(OKActive());
        Window()->GetCurrentPane()->DoCommand(kCmdChooseDefCatalogue);
      });
    }
    Then([&] {
      EXPECT_EQ(LabelText(CPrefCatPane::kDefCatName), c.file);
      EXPECT_TRUE(OKActive()) << "choosing is a change";
      if (c.ok)
        PressOK();
      else
        PressCancel();
    });
    EXPECT_EQ(RunWindowAt(kPrefCatPage, c.viaContext ? kCmdChooseDefCatalogue : 0), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(prefs->GetDefCatFileName().IsEmpty());
      EXPECT_EQ(prefs->GetDefCatFile(), nullptr);
      EXPECT_NE(gCatalogue, nullptr) << "nothing forgotten";
      continue;
    }
    auto stored = StoredPrefs();
    EXPECT_STREQ(static_cast<const char*>(stored->GetDefCatFileName()), c.file);
    // Prices.pls stores 0 and the .cat files store 1.
    EXPECT_EQ(stored->Fields().defCatFlag, c.isCatalogue ? 1 : 0);
    ASSERT_NE(stored->GetDefCatFile(), nullptr);
    plat::FSSpec spec;
    bool changed = false;
    ASSERT_EQ(plat::ResolveAlias(stored->GetDefCatFile(), &spec, &changed), plat::noErr);
    fs::path resolved;
    ASSERT_EQ(plat::FSSpecToPath(spec, &resolved), plat::noErr);
    // Both sides are made canonical, since the alias may lead to the same file by a differently
    // written path.
    EXPECT_EQ(fs::canonical(resolved), fs::canonical(path));
    // Accepting a new default also drops the documents already loaded, so both pointers must be
    // null again.
    EXPECT_EQ(gPriceList, nullptr);
    EXPECT_EQ(gCatalogue, nullptr);
  }
}

// The window's own default is set up through a real alias, then the file dialog is answered with
// Cancel. The label must stay and OK must remain inactive, since no choice was made.
TEST_F(ContactPagesTest, TheStoredDefaultCatalogueIsNamedAndACancelledChoiceChangesNothing) {
  const std::string path = ChooserFile("Main.cat");
  plat::FSSpec spec;
  ASSERT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);
  plat::AliasRecord alias;
  ASSERT_EQ(plat::NewAlias(spec, &alias), plat::noErr);
  prefs->SetDefCatFile(&alias, true);
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  Then([] {
    EXPECT_EQ(LabelText(CPrefCatPane::kDefCatName), "Main.cat");
    Window()->GetCurrentPane()->DoCommand(kCmdChooseDefCatalogue);
  });
  Then([] {
    EXPECT_EQ(LabelText(CPrefCatPane::kDefCatName), "Main.cat");
    EXPECT_FALSE(OKActive());
    PressCancel();
  });
  EXPECT_FALSE(RunWindowAt(kPrefCatPage));
  EXPECT_STREQ(static_cast<const char*>(prefs->GetDefCatFileName()), "Main.cat");
}

}  // namespace pref_contact_pages_test
}  // namespace prefwindowtest

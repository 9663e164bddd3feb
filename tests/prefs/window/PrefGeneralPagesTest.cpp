// The general, layout and personal-details pages driven as a user drives
// them: boxes, popups, fields, the label table and the colour samples
// clicked and typed into, then OK or Cancel, then the stored record, the
// office's records and the notices checked.

#include <string>
#include <vector>

#include "app/toolbar/CToolBar.h"
#include "app/toolbar/ToolBar.h"
#include "documents/office/CLabelColour.h"
#include "documents/office/CUser.h"
#include "platform/dialogs/ColourPicker.h"
#include "platform/draw/Fonts.h"
#include "prefs/window/PrefGeneralPages.h"
#include "store/objects/CObjectList.h"
#include "tests/prefs/window/PrefWindowFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CColourSample.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/PanelColours.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "util/text/Passwords.h"

namespace prefwindowtest {
namespace pref_general_pages_test {

// A mask, not a bit number: the layout tests AND it with `AcceptedBits()` to see whether an
// accepted window reported the list font as changed.
constexpr unsigned long kListFontBit = 4;

// Tests here queue lambdas in `user.steps` and then call `RunWindowAt`, which plays them while the
// window is open and returns whether it was accepted. Steps capture test locals by reference, so
// those locals must live until that call returns. One action per step lets the program handle a
// posted click or key before the next step looks at the result.
class PrefGeneralPagesTest : public PrefWindowTest {
 protected:
  // The colour picker's script is global, so an answer left behind by another test would be taken
  // by this one's first click on a sample. The two interface colours are globals as well; the
  // layout page's OK changes `gPanelGrey`, so both are saved here.
  void SetUp() override {
    PrefWindowTest::SetUp();
    plat::ClearColourPickerScript();
    savedPanel = gPanelGrey;
    savedAddress = gAddressColour;
  }
  // Undoes the global effects of an accepted page, the tool bar and the two colours, before the
  // base fixture takes down the rest.
  void TearDown() override {
    HideToolBar();
    gPanelGrey = savedPanel;
    gAddressColour = savedAddress;
    plat::ClearColourPickerScript();
    PrefWindowTest::TearDown();
  }

  // Null when the item is missing or is not a control. Most callers use the result without a
  // check, so they must name an item that really is a box on the page in front.
  static CControl* Box(short item) { return dynamic_cast<CControl*>(PageItem(item)); }
  // Menu items count from 1, so 0 can stand for "no such popup" without being mistaken for a
  // choice.
  static short ChosenItem(short item) {
    auto* pop = dynamic_cast<CBroadcastPop*>(PageItem(item));
    return pop ? pop->GetMenu()->GetHighlightSelection() : short(0);
  }
  static std::string FieldText(short item) {
    CPrefWindow* w = Window();
    return w ? std::string(static_cast<const char*>(GetFieldCString(w->GetCurrentPane(), item))) : "<none>";
  }
  // Null when no window is open or when the page in front is not the layout page.
  static CLabelTable* Labels() {
    CPrefWindow* w = Window();
    auto* page = w ? dynamic_cast<CPrefLayoutPane*>(w->GetCurrentPane()) : nullptr;
    return page ? page->GetLabelTable() : nullptr;
  }
  // `row` counts from 0, unlike the lists, whose `NthItem` counts from 1. A failed assertion here
  // returns from this helper alone; the queued steps go on.
  static void ClickLabelRow(short row) {
    CLabelTable* table = Labels();
    ASSERT_NE(table, nullptr);
    LongRect cell;
    table->GetCellRect(Point{row, 0}, &cell);
    // One unit high and wide, because the conversion to screen coordinates takes a rectangle and
    // not a point. It lies 2 down and 10 right of the cell's corner, so that the click falls
    // inside the row and not on its edge.
    LongRect spot{cell.top + 2, cell.left + 10, cell.top + 3, cell.left + 11};
    Rect g;
    table->FrameToGlobalR(&spot, &g);
    ClickAt(Point{g.top, g.left});
  }
  // The new password typed twice in the change dialog, then the note
  // that it was changed.
  void AnswerNewPassword(const char* text) {
    // Call this after queuing the step that makes the program ask, since steps run in the order
    // they were added. The lambda keeps the pointer and not a copy of the text, so `text` must
    // outlive the run; the callers pass literals.
    user.steps.push_back([text](CWindow*) {
      PostText(text);
      PostKey('\t');
      PostText(text);
      PostReturn();
    });
    user.steps.push_back([](CWindow*) { PostReturn(); });
  }
  // The names in list order, so that comparing two results also compares the order. A null list
  // gives no names.
  static std::vector<std::string> Names(CObjectList* labels) {
    std::vector<std::string> names;
    for (long i = 1; labels && i <= labels->GetNumItems(); ++i)
      names.emplace_back(static_cast<const char*>(static_cast<CLabelColour*>(labels->NthItem(i))->GetName()));
    return names;
  }

  RGBColor savedPanel{}, savedAddress{};
};

// ---- General page

struct SwitchCase {
  // The item number of the box on the general page. `word` and `mask` together name the switch
  // behind it, as `SetPrefAttr` takes them.
  short item;
  unsigned char word;
  unsigned long mask;
};
// A mask alone does not identify a switch: 0x40000 is item 1's in word 2 and item 9's in word 1.
// Items 2, 3, 13, 14 and 16 are not plain switches and are driven separately.
const SwitchCase kSwitches[] = {{1, 2, 0x40000},   {4, 1, 0x2000},    {5, 1, 0x100000},  {6, 1, 0x80000},
                                {7, 2, 0x8000000}, {8, 1, 0x20000},   {9, 1, 0x40000},   {10, 1, 0x40000000},
                                {11, 1, 0x80},     {12, 1, 0x200000}, {15, 3, 0x2}};

// With 11 switches, those at even indexes start on and the others off, so the boxes must read 1,
// 0, 1 and so on. After one click on each box the stored record must hold the exact opposite.
TEST_F(PrefGeneralPagesTest, EveryBoxShowsItsSwitchAndAClickTurnsItOver) {
  // Every other switch on, so that a box bound to the wrong switch or
  // shown the wrong way round shows.
  for (std::size_t i = 0; i < std::size(kSwitches); ++i)
    prefs->SetPrefAttr(kSwitches[i].word, kSwitches[i].mask, i % 2 == 0);
  // Item 2 is a box over a number rather than over a switch: level 2 shows as checked, and the
  // click that unchecks it must store level 1.
  prefs->Fields().storedUserLevel = 2;
  prefs->Fields().dueScrollMonths = 12;
  std::vector<std::string> shown;
  user.steps.push_back([&](CWindow*) {
    for (const SwitchCase& s : kSwitches) {
      CControl* box = Box(s.item);
      shown.push_back(box ? std::to_string(box->GetValue()) : "none");
    }
    shown.push_back(Box(2) ? std::to_string(Box(2)->GetValue()) : "none");
    // Typed before any box is clicked, so the number has to survive all the later clicks until OK
    // collects it.
    TypeIntoPageItem(13, "30");
  });
  // The item number is copied into the lambda because the step runs long after this loop has
  // ended.
  for (const SwitchCase& s : kSwitches) user.steps.push_back([item = s.item](CWindow*) { ClickPageItem(item); });
  user.steps.push_back([](CWindow*) { ClickPageItem(2); });
  user.steps.push_back([](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefGeneralPage));

  std::vector<std::string> want;
  for (std::size_t i = 0; i < std::size(kSwitches); ++i) want.push_back(i % 2 == 0 ? "1" : "0");
  want.push_back("1");
  EXPECT_EQ(shown, want);
  auto stored = StoredPrefs();
  // Index 0 began on and must now be off, and `0 % 2 != 0` is false; index 1 began off and must
  // now be on.
  for (std::size_t i = 0; i < std::size(kSwitches); ++i)
    EXPECT_EQ(stored->GetPrefAttr(kSwitches[i].word, kSwitches[i].mask), i % 2 != 0) << "item " << kSwitches[i].item;
  EXPECT_EQ(stored->Fields().storedUserLevel, 1);
  EXPECT_EQ(stored->Fields().dueScrollMonths, 30);
}

// The popup's items are none, text, small icons and large icons, numbered 1 to 4. Between them the
// four cases show each item once and choose each once, and no case chooses the mode it started
// from, so an OK that stored nothing would fail.
TEST_F(PrefGeneralPagesTest, TheToolBarPopupShowsTheModeAndStoresTheChosenOne) {
  struct Case {
    short stored;
    short shownItem;
    short chosenItem;
    short storedAfter;
  };
  const Case cases[] = {{kToolModeLargeIcons, 4, 3, kToolModeSmallIcons},
                        {kToolModeNone, 1, 2, kToolModeText},
                        {kToolModeSmallIcons, 3, 4, kToolModeLargeIcons},
                        {kToolModeText, 2, 1, kToolModeNone}};
  for (const Case& c : cases) {
    SetPrefToolMode(c.stored);
    short shown = -1;
    user.steps.push_back([&](CWindow*) {
      shown = ChosenItem(16);
      ChoosePageItemPopup(16, c.chosenItem);
    });
    user.steps.push_back([](CWindow*) { PressOK(); });
    ASSERT_TRUE(RunWindowAt(kPrefGeneralPage));
    EXPECT_EQ(shown, c.shownItem) << "mode " << c.stored;
    // The mode is checked both in the running program and in the record as stored, since OK has to
    // change the two together.
    EXPECT_EQ(GetPrefToolMode(), c.storedAfter);
    EXPECT_EQ(StoredPrefs()->GetPrefToolMode(), c.storedAfter);
    // Mode none means there is no bar object at all, not a hidden one, so the pointer itself is
    // tested.
    if (c.storedAfter == kToolModeNone) {
      EXPECT_EQ(gToolBar, nullptr);
    } else {
      ASSERT_NE(gToolBar, nullptr) << "the bar shows in its new mode";
      EXPECT_EQ(gToolBar->GetMode(), c.storedAfter);
    }
  }
}

// ---- The program password box

TEST_F(PrefGeneralPagesTest, UncheckingThePasswordBoxClearsThePasswordOnOKButNotOnCancel) {
  props->Privileges()->SetAdministrator(true);
  prefs->SetPassword("Secret9");
  // Cancel goes first because it must leave the password in place: the second pass needs one set
  // for the box to start checked again. In the other order the Cancel pass would start with no
  // password to keep.
  for (const bool accept : {false, true}) {
    short shown = -1;
    user.steps.push_back([&](CWindow*) {
      shown = Box(3)->GetValue();
      ClickPageItem(3);
    });
    user.steps.push_back([accept](CWindow*) { accept ? PressOK() : PressCancel(); });
    EXPECT_EQ(RunWindowAt(kPrefGeneralPage), accept);
    EXPECT_EQ(shown, 1) << "a password is set";
    // One comparison covers both passes: after Cancel the password must still be there, after OK
    // it must be gone.
    EXPECT_EQ(prefs->GetPassword().IsEmpty(), accept);
  }
}

// Checking the box asks nothing by itself. The password steps are queued after the one that
// presses OK, so they fit only if the question comes while OK is being carried out.
TEST_F(PrefGeneralPagesTest, CheckingThePasswordBoxWithNoneSetAsksForOneOnOK) {
  ASSERT_TRUE(prefs->GetPassword().IsEmpty());
  short shown = -1;
  user.steps.push_back([&](CWindow*) {
    shown = Box(3)->GetValue();
    ClickPageItem(3);
  });
  user.steps.push_back([](CWindow*) { PressOK(); });
  AnswerNewPassword("Fresh7");
  ASSERT_TRUE(RunWindowAt(kPrefGeneralPage));
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(IsPasswordHash(prefs->GetPassword())) << "kept only as a hash";
  // What is kept cannot be compared with the typed text, so `CheckPassword` does it. The second
  // check differs from the first only in the case of its first letter.
  EXPECT_EQ(CheckPassword(prefs->GetPassword(), "Fresh7"), PasswordResult::accepted);
  EXPECT_EQ(CheckPassword(prefs->GetPassword(), "fresh7"), PasswordResult::refused) << "never lower-cased";
}

// The box shows the office's demand, not whether a password exists: it is checked although none is
// set. That is why OK still asks for one here, although the user never managed to change the box.
TEST_F(PrefGeneralPagesTest, AnOfficeThatDemandsAPasswordLeavesOthersTheBoxCheckedAndInactive) {
  props->SetPropAttr(2, 1);
  ASSERT_FALSE(props->IsMasterUser());
  short shown = -1, afterClick = -1;
  bool active = true;
  user.steps.push_back([&](CWindow*) {
    shown = Box(3)->GetValue();
    active = Box(3)->IsActive();
    ClickPageItem(3);
  });
  // The box is read one step after the click, when the program has had its chance to act on it.
  user.steps.push_back([&](CWindow*) {
    afterClick = Box(3)->GetValue();
    ClickPageItem(1);  // something else changes, so the page is collected
  });
  user.steps.push_back([](CWindow*) { PressOK(); });
  AnswerNewPassword("Office1");
  ASSERT_TRUE(RunWindowAt(kPrefGeneralPage));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(active);
  EXPECT_EQ(afterClick, 1) << "the box takes no clicks";
  EXPECT_EQ(CheckPassword(prefs->GetPassword(), "Office1"), PasswordResult::accepted)
      << "checked with none set: one is asked for";

  // The administrator of that office may still turn it off.
  props->Privileges()->SetAdministrator(true);
  ASSERT_TRUE(props->IsMasterUser());
  // `active` still holds false from the first run, so finding it true shows that the box was read
  // again and now answers to the administrator.
  user.steps.push_back([&](CWindow*) {
    active = Box(3)->IsActive();
    ClickPageItem(3);
  });
  user.steps.push_back([](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefGeneralPage));
  EXPECT_TRUE(active);
  EXPECT_TRUE(prefs->GetPassword().IsEmpty());
}

// The button sets the password as soon as its dialog is answered, outside what the page collects
// on OK. Cancel therefore closes the window without bringing the old state back.
TEST_F(PrefGeneralPagesTest, TheChangePasswordButtonAsksAtOnceAndTheChangeOutlivesCancel) {
  short boxAfter = -1;
  user.steps.push_back([](CWindow*) { ClickPageItem(14); });
  AnswerNewPassword("Button5");
  user.steps.push_back([&](CWindow*) {
    boxAfter = Box(3)->GetValue();
    PressCancel();
  });
  EXPECT_FALSE(RunWindowAt(kPrefGeneralPage));
  EXPECT_EQ(boxAfter, 1) << "the box shows the password just given";
  EXPECT_EQ(CheckPassword(prefs->GetPassword(), "Button5"), PasswordResult::accepted);
}

// ---- Layout page

TEST_F(PrefGeneralPagesTest, OnlyAChangedListFontIsStoredAndAddsItsBit) {
  // The runs in this test build on one another: size 14 from the first must still be stored after
  // the second, which touches only a colour, and the last reads the family chosen in the third.
  prefs->SetListFontAttr(3, 12);
  // A family the popup does not list shows as item 1 and stays the
  // user's while the user changes only the size.
  short shownItem = -1;
  std::string shownSize;
  user.steps.push_back([&](CWindow*) {
    shownItem = ChosenItem(1);
    shownSize = FieldText(2);
    TypeIntoPageItem(2, "14");
  });
  user.steps.push_back([](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefLayoutPage));
  EXPECT_EQ(shownSize, "12");
  EXPECT_EQ(shownItem, 1);
  // Changing the size alone is enough to set the bit, and family 3 must come back unchanged
  // although the popup showed item 1 in its place.
  EXPECT_NE(AcceptedBits() & kListFontBit, 0u);
  short font = 0, size = 0;
  StoredPrefs()->GetListFontAttr(&font, &size);
  EXPECT_EQ(font, 3);
  EXPECT_EQ(size, 14);

  // A colour changed and the font left alone: no font bit.
  const RGBColor mint{40000, 65535, 50000};
  // The answer has to be waiting before the click on the sample, since that click opens the picker
  // and the picker takes its answer from the script.
  plat::PushColourPickerAnswer(mint);
  user.steps.push_back([](CWindow*) { ClickPageItem(3); });
  user.steps.push_back([](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefLayoutPage));
  EXPECT_EQ(AcceptedBits() & kListFontBit, 0u);
  // OK changes the live interface colour as well as the record, which is why the fixture restores
  // this global afterwards.
  EXPECT_EQ(gPanelGrey, mint);
  auto stored = StoredPrefs();
  stored->GetListFontAttr(&font, &size);
  EXPECT_EQ(font, 3);
  EXPECT_EQ(size, 14);
  EXPECT_EQ(stored->Fields().panelColour, mint) << "the record keeps the colour the interface draws with";

  // A family chosen from the popup is stored by its name.
  std::string second;
  // A failed assertion in here leaves the step and not the test, so the OK step after it would
  // still run.
  user.steps.push_back([&](CWindow*) {
    auto* pop = dynamic_cast<CBroadcastPop*>(PageItem(1));
    ASSERT_NE(pop, nullptr);
    ASSERT_GE(pop->GetMenu()->GetNumItems(), 2) << "the installed fonts are listed";
    second = pop->GetMenu()->GetItemString(2);
    ChoosePageItemPopup(1, 2);
  });
  user.steps.push_back([](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefLayoutPage));
  EXPECT_NE(AcceptedBits() & kListFontBit, 0u);
  StoredPrefs()->GetListFontAttr(&font, &size);
  // The record gives a font number, which is turned back into a family name to be compared with
  // the text of the menu item.
  EXPECT_EQ(plat::FontFamilyName(font), second);

  // Shown again at that family.
  short again = -1;
  user.steps.push_back([&](CWindow*) {
    again = ChosenItem(1);
    PressCancel();
  });
  RunWindowAt(kPrefLayoutPage);
  EXPECT_EQ(again, 2);
}

// Item 6 is the label's name and item 7 its colour sample; the sample stays hidden until a label
// is selected. A new label is selected at once, so the next step can read its starting name and
// type over it.
TEST_F(PrefGeneralPagesTest, ANewLabelIsNamedAndColouredAndReplacesTheOfficeListOnOK) {
  const std::vector<std::string> before = Names(props->GetLabelColours());
  ASSERT_FALSE(before.empty());
  const RGBColor coral{65535, 32000, 20000};
  bool colourHidden = false;
  std::string newName;
  user.steps.push_back([&](CWindow*) {
    colourHidden = !PageItem(7)->IsVisible();
    ClickView(Labels()->GetNewButton());
  });
  user.steps.push_back([&](CWindow*) {
    newName = FieldText(6);
    // Queued one step ahead of the click on item 7, which opens the picker.
    plat::PushColourPickerAnswer(coral);
    TypeIntoPageItem(6, "Urgent");
  });
  user.steps.push_back([](CWindow*) { ClickPageItem(7); });
  user.steps.push_back([](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefLayoutPage));
  EXPECT_TRUE(colourHidden) << "no label selected: no colour";
  EXPECT_EQ(newName, plat::IndString(128, 5));
  std::vector<std::string> want = before;
  want.push_back("Urgent");
  EXPECT_EQ(Names(props->GetLabelColours()), want);
  RGBColor colour{};
  // The index counts from 1, so the size of the wanted list is the index of the label added at its
  // end.
  props->GetLabelColourByIndex(long(want.size()), &colour);
  EXPECT_EQ(colour, coral);

  // Written to the file with this user's other changes of the defaults.
  ASSERT_TRUE(props->SavePropPrefs());
  EXPECT_EQ(Names(ReopenProps()->GetLabelColours()), want);
}

TEST_F(PrefGeneralPagesTest, DeletingEveryLabelEmptiesTheOfficeListAndCancelKeepsIt) {
  const std::vector<std::string> before = Names(props->GetLabelColours());
  // At least two labels are needed to show that a delete leaves another row selected for the next
  // one.
  ASSERT_GE(before.size(), 2u);
  // Queues one complete visit to the page. Just one row is clicked, followed by as many deletes as
  // there were labels, so the selection must move on by itself after each delete. `n` is copied
  // in, and the same lambda serves both endings.
  auto deleteAll = [this, n = before.size()](bool accept) {
    user.steps.push_back([](CWindow*) { ClickLabelRow(0); });
    for (std::size_t i = 0; i < n; ++i)
      user.steps.push_back([](CWindow*) { ClickView(Labels()->GetDeleteButton()); });
    user.steps.push_back([accept](CWindow*) {
      // By now the page's own list is empty while the office's is not yet touched; OK or Cancel
      // decides what becomes of it.
      EXPECT_EQ(Labels()->GetList()->GetNumItems(), 0);
      EXPECT_FALSE(PageItem(6)->IsVisible());
      accept ? PressOK() : PressCancel();
    });
  };
  deleteAll(false);
  EXPECT_FALSE(RunWindowAt(kPrefLayoutPage));
  // The list is read straight from the defaults, because `GetLabelColours` makes the default
  // labels when there are none and would hide a loss.
  EXPECT_EQ(Names(props->GetDefaults()->GetLabels()), before) << "Cancel changes nothing of the office's";

  deleteAll(true);
  ASSERT_TRUE(RunWindowAt(kPrefLayoutPage));
  // This must come before the next check: asking for `GetLabelColours` first would fill the empty
  // list again.
  EXPECT_EQ(props->GetDefaults()->GetLabels()->GetNumItems(), 0);
  EXPECT_EQ(Names(props->GetLabelColours()), before) << "the next request makes the default labels";
}

// The page must write its label list only if the user changed it. Here just the font size in item
// 2 changes, so the page is accepted with a real change, and the name saved meanwhile through the
// second copy of the file has to survive.
TEST_F(PrefGeneralPagesTest, UnchangedLabelsDoNotGoOverAnotherUsersChange) {
  // Another program renames a label while this user's page is open.
  user.steps.push_back([&](CWindow*) {
    propstest::PropsFile* other = ReopenProps();
    CObjectList renamed(true, false, false, false);
    renamed.Append(new CLabelColour(RGBColor{0, 0, 65535}, "Theirs"));
    other->SetLabelColours(&renamed);
    ASSERT_TRUE(other->SavePropPrefs());
    TypeIntoPageItem(2, "13");
  });
  user.steps.push_back([](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefLayoutPage));
  // Saving this user's copy is the moment at which its old labels could go over the other
  // program's, so the file is read back only after it.
  props->SavePropPrefs();
  EXPECT_EQ(Names(ReopenProps()->GetLabelColours()), std::vector<std::string>{"Theirs"});
}

// ---- Personal-details page

TEST_F(PrefGeneralPagesTest, PersonalTextsAndCommissionGoToTheRecordAndTheUserIsRenamed) {
  // Item of each of the user's eight texts, in the texts' order.
  const short items[kMyDetails] = {1, 3, 5, 9, 7, 8, 2, 6};
  UserPrefsData& data = prefs->Fields();
  // Each text gets its own number, so two fields bound the wrong way round show up as a mismatch.
  for (short i = 0; i < kMyDetails; ++i) data.myDetails[i] = ("old " + std::to_string(i + 1)).c_str();
  // The record holds a fraction and the field a percentage: 0.125 shows as 12.5, and 7.5 typed is
  // stored as 0.075.
  data.commissionRate = 0.125;
  std::vector<std::string> shown;
  std::string commission;
  user.steps.push_back([&](CWindow*) {
    for (short item : items) shown.push_back(FieldText(item));
    commission = FieldText(4);
    TypeIntoPageItem(items[0], "Ann Example");
  });
  user.steps.push_back([&](CWindow*) { TypeIntoPageItem(items[7], "ann@example.org"); });
  user.steps.push_back([&](CWindow*) { TypeIntoPageItem(items[3], "\b"); });  // none is required
  user.steps.push_back([](CWindow*) { TypeIntoPageItem(4, "7.5"); });
  user.steps.push_back([](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefMePage));

  std::vector<std::string> want;
  for (short i = 0; i < kMyDetails; ++i) want.push_back("old " + std::to_string(i + 1));
  EXPECT_EQ(shown, want);
  EXPECT_EQ(commission, "12.5");
  auto stored = StoredPrefs();
  // `want` still holds the old texts; only the three edited ones are replaced, which also proves
  // that the other five were written back unchanged.
  want[0] = "Ann Example";
  want[7] = "ann@example.org";
  want[3] = "";
  for (short i = 0; i < kMyDetails; ++i)
    EXPECT_EQ(std::string(static_cast<const char*>(stored->Fields().myDetails[i])), want[i]) << "text " << i + 1;
  EXPECT_DOUBLE_EQ(stored->Fields().commissionRate, 0.075);
  // The first text doubles as the user's name in the office's user list. It is checked in memory
  // and then in a fresh copy of the file; the test saves nothing itself, so OK must have written
  // it.
  CUser* mine = props->Users()->GetUserBySN(prefstest::kMe);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(mine->GetName())), "Ann Example");
  CUser* me = ReopenProps()->Users()->GetUserBySN(prefstest::kMe);
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(me->GetName())), "Ann Example") << "as another program reads it";
}

}  // namespace pref_general_pages_test
}  // namespace prefwindowtest

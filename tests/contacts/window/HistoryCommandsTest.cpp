// The history page's commands as they reach it from the menus: New by the
// kinds shown, the object menu under New, the rights new records need,
// showing everything again and where the list then stands, and which
// items the page offers.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/base/CBaseDoc.h"
#include "documents/links/CFileLink.h"
#include "framework/app/WindowLayer.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CPanorama.h"
#include "platform/menus/Menus.h"
#include "store/objects/CObjectList.h"
#include "tests/contacts/window/HistoryPageFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "ui/dialogs/CDialog.h"

namespace contactswindowtest {
namespace history_commands_test {

// A fixed day, so that record dates built from it by adding or subtracting kDay do not move with
// the real clock.
long long Today() { return LongDateToSeconds(2026, 3, 10); }

// The program: notes the commands that reach it.
class NotingApp : public CKeelixApp {
 public:
  // Notes the command and stops it there: the base class is not called, so a command the page
  // passes up has no effect beyond its entry in the list. Repeats are noted again, in order of
  // arrival.
  void DoCommand(long command) override { commands.push_back(command); }
  std::vector<long> commands;
};

// The file dialog of the program: answers with the file it is given.
class ChoosingServices : public CDocumentServices {
 public:
  bool GetNewFileName(ConstStringPtr, OSType, plat::FSSpec*) override { return false; }
  // The request is counted before the answer is decided, so a declined choice counts too. A
  // refusal leaves spec untouched.
  bool ChooseTypeFile(OSType, plat::FSSpec* spec) override {
    ++asked;
    if (!choose) return false;
    *spec = *choose;
    return true;
  }
  CDocument* MatchDirectorDoc(const plat::FSSpec&, OSType) override { return nullptr; }
  bool GetToolBarRect(Rect*) override { return false; }
  // Not owned: it points at a spec local to the test, which must live until the last command that
  // asks for a file. Null stands for a user who picks nothing.
  const plat::FSSpec* choose = nullptr;
  int asked = 0;
};

// Adds a scripted user, a file dialog with a set answer and a full menu bar to the history page's
// fixture. The tests call the page's DoCommand directly and read the menus back from the bar.
class HistoryCommandsTest : public HistoryPageTest {
 protected:
  void SetUp() override {
    HistoryPageTest::SetUp();
    // Kept for TearDown, because the services installed next are a member of this fixture and must
    // not stay installed once it is gone.
    savedServices = DocumentServices();
    SetDocumentServices(&services);
    // The dialogs' loops turn the application's events, whose idle time
    // gives the scripted user its turns.
    if (!app->GetSwitchboard()) app->MakeSwitchboard();
    app->AssignIdleChore(&user);
    // The program's own menu bar, whose File menu carries Page Setup and
    // Print as the naming bar needs.
    bar = std::make_unique<CBartenderQ>(1);
    gBartender = bar.get();
  }
  void TearDown() override {
    // The window goes while gBartender still points at this test's bar, so the page leaves with
    // the same bar it was using.
    delete window;
    window = nullptr;
    page = nullptr;
    // The global moves back to the base fixture's bar before this one is destroyed, so that it
    // does not point at a freed bar.
    gBartender = screen.bartender.get();
    bar.reset();
    // The scripted user is a member of the fixture, so the application must let go of it before
    // the fixture ends.
    app->CancelIdleChore(&user);
    SetDocumentServices(savedServices);
    HistoryPageTest::TearDown();
  }
  std::unique_ptr<CKeelixApp> MakeApp() override { return std::make_unique<NotingApp>(); }
  NotingApp* Noting() { return static_cast<NotingApp*>(app.get()); }

  // Sets all five kinds, on or off, so the outcome does not depend on what an earlier case showed.
  // An empty list turns all five off.
  void ShowOnly(std::vector<unsigned short> kinds) {
    for (unsigned short kind : {kHistKindQuote, kHistKindInvoice, kHistKindMemo, kHistKindLink, kHistKindEMail})
      page->SetKindShown(kind, std::find(kinds.begin(), kinds.end(), kind) != kinds.end());
  }
  // A null list counts as zero records.
  long Count(CObjectList* list) { return list ? list->GetNumItems() : 0; }
  long Memos() { return Count(customer->GetMemoList()); }
  long Quotes() { return Count(customer->GetQuoteHeaderList()); }
  long Links() { return Count(customer->GetDocLinkList()); }

  // The menu bar as the user opens it, with the table holding the focus.
  void OpenMenus() {
    // The focus must be on the table first: the page hangs its object menu in the bar when the
    // focus comes to it and takes it out when the focus goes elsewhere.
    page->GetTable()->BecomeGopher(true);
    gBartender->UpdateAllMenus();
  }
  // False means either that the item is dimmed or that no menu holds the command, since menu then
  // stays null. Tests that expect true therefore prove the item is present as well.
  bool Enabled(long command) {
    short menuID = 0, item = 0;
    plat::MenuRef menu = nullptr;
    gBartender->FindMenuItem(command, &menuID, &menu, &item);
    return menu && plat::IsMenuItemEnabled(menu, item);
  }
  std::string Text(long command) {
    std::string text;
    gBartender->GetCmdText(command, &text);
    return text;
  }
  // Menu items are numbered from 1. A missing menu gives an empty list, the same as a menu without
  // items.
  std::vector<std::string> ObjectMenu() {
    std::vector<std::string> out;
    plat::MenuRef menu = gBartender->FindMacMenu(CBartenderQ::kObjectMenu);
    for (short i = 1; menu && i <= plat::CountMenuItems(menu); ++i) out.push_back(plat::GetMenuItemText(menu, i));
    return out;
  }
  // Tells three states apart: -1 when no menu has the New item (2000), 0 when the item is there
  // without a submenu, and otherwise the ID of the submenu hanging from it.
  short NewItemSubmenu() {
    short menuID = 0, item = 0;
    plat::MenuRef menu = nullptr;
    gBartender->FindMenuItem(2000, &menuID, &menu, &item);
    return menu ? plat::GetMenuItemHierarchicalID(menu, item) : short(-1);
  }

  ChoosingServices services;
  CDocumentServices* savedServices = nullptr;
  uitest::DialogUser user;
  std::unique_ptr<CBartenderQ> bar;
};

// Each row shows a set of kinds, runs the command once and compares what was added. Invoices do
// not count as a kind New can make, so memos with invoices still make a memo without a question,
// while two kinds that can be made bring up the dialog.
TEST_F(HistoryCommandsTest, NewMakesTheOneKindShownOrAsksWhichKind) {
  {
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a spec is made for it.
    std::ofstream((folder / "plan.txt").string()) << "plan";
  }
  const plat::FSSpec plan = Spec("plan.txt");
  services.choose = &plan;
  MakePage();
  using K = std::vector<unsigned short>;
  struct Case {
    const char* what;
    K shown;
    short choice;  // the radio button chosen in the dialog; 0 none asked, -1 cancelled
    // Expected increases, measured against counts taken just before the command, so records left
    // from earlier rows do not matter.
    long memos, quotes, links;
    // Commands that must reach the application. E-mails alone pass 3077 up; the other rows expect
    // nothing to get past the page.
    std::vector<long> passedOn;
  };
  const Case cases[] = {
      {"memos alone", K{kHistKindMemo, kHistKindInvoice}, 0, 1, 0, 0, {}},
      {"quotes alone", K{kHistKindQuote}, 0, 0, 1, 0, {}},
      {"links alone", K{kHistKindLink}, 0, 0, 0, 1, {}},
      {"e-mails alone: the new message is made further up", K{kHistKindEMail}, 0, 0, 0, 0, {3077}},
      {"everything: a quote chosen", K{kHistKindQuote, kHistKindMemo, kHistKindLink}, 6, 0, 1, 0, {}},
      {"two kinds: the memo offered first", K{kHistKindQuote, kHistKindEMail}, 4, 1, 0, 0, {}},
      {"two kinds: a linked document chosen", K{kHistKindMemo, kHistKindLink}, 5, 0, 0, 1, {}},
      {"cancelled", K{kHistKindMemo, kHistKindQuote}, -1, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What the last case made goes now if left untouched, not while counting.
    page->SetObject(nullptr, 1, 1);
    ShowOnly(c.shown);
    Noting()->commands.clear();
    const long memos = Memos(), quotes = Quotes(), links = Links();
    // The answer is queued before the command runs, because DoCommand does not return until the
    // dialog closes, and the step runs from idle time inside the dialog's loop.
    if (c.choice > 0) {
      const short choice = c.choice;
      user.steps.push_back([choice](CWindow* front) {
        ASSERT_NE(front, nullptr);
        // The choices in the table are view IDs of the dialog: 4 makes a memo, 5 a linked document
        // and 6 a quote.
        auto* group = dynamic_cast<CControl*>(front->FindViewByID(4));
        ASSERT_NE(group, nullptr);
        EXPECT_NE(group->GetValue(), 0) << "the memo is on at first";
        // The memo is already on when the dialog opens, so choice 4 needs only Return; the others
        // are clicked first.
        if (choice != 4) {
          const Point p = uitest::PaneCentreOnScreen(dynamic_cast<CPane*>(front->FindViewByID(choice)));
          plat::ScriptMouse({{p, true}, {p, false}});
          plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
          plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
        }
        // Posted behind the click's events, so the new choice is made before Return accepts the
        // dialog.
        plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .character = '\r'});
      });
    } else if (c.choice < 0) {
      user.steps.push_back([](CWindow*) {
        plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                         .kind = plat::kEventRawKeyDown,
                         .character = 0x1B,
                         .keyCode = plat::kEscapeKeyCode});
      });
    }
    // The row with choice 4 runs 2247, the others 2000. That row shows only quotes and e-mails,
    // yet the dialog still offers the memo and makes it.
    page->DoCommand(c.choice == 4 ? 2247 : 2000);
    // A step left over would mean that the dialog never came up to use it. Rows with choice 0
    // queue no step.
    EXPECT_TRUE(user.steps.empty()) << "the dialog was asked";
    EXPECT_EQ(Memos() - memos, c.memos);
    EXPECT_EQ(Quotes() - quotes, c.quotes);
    EXPECT_EQ(Links() - links, c.links);
    EXPECT_EQ(Noting()->commands, c.passedOn);
  }
  // One request each from the two rows that make a link: links alone, and the linked document
  // chosen in the dialog.
  EXPECT_EQ(services.asked, 2);
}

// Goes through memos (command 2240, rights list 2002), quotes (2242, 2003) and linked documents
// (2241, 2005). With the right to see alone nothing may be made; with all rights one record is.
TEST_F(HistoryCommandsTest, ANewRecordNeedsItsKindsRightAndArrivesShownAndSelected) {
  AddMemo("earlier", Today() - kDay);
  MakePage();
  Grant(2002, kRightSee);
  page->DoCommand(2240);
  EXPECT_EQ(Memos(), 1);
  EXPECT_EQ(plat::AlertsShown().size(), 1u) << "the rights alert";
  EXPECT_FALSE(window->GetChanged());

  Grant(2002, kRightsAll);
  page->DoCommand(2240);
  ASSERT_EQ(Memos(), 2);
  // Items count from 1 and the new memo is added behind the earlier one, so it is the second.
  CMemo* made = static_cast<CMemo*>(customer->GetMemoList()->NthItem(2));
  EXPECT_EQ(page->GetShownObject(), made);
  EXPECT_EQ(page->GetTable()->SelectedRow(), page->CustObjectOffset(made));
  EXPECT_TRUE(window->GetChanged());

  Grant(2003, kRightSee);
  page->DoCommand(2242);
  EXPECT_EQ(Quotes(), 0);
  Grant(2003, kRightsAll);
  page->DoCommand(2242);
  ASSERT_EQ(Quotes(), 1);
  EXPECT_EQ(page->GetShownObject(), customer->GetQuoteHeaderList()->NthItem(1));

  // A linked document the user picks joins the list; none picked, none
  // joins.
  page->DoCommand(2241);
  EXPECT_EQ(Links(), 0);
  {
    std::ofstream((folder / "plan.txt").string()) << "plan";
  }
  const plat::FSSpec plan = Spec("plan.txt");
  services.choose = &plan;
  Grant(2005, kRightSee);
  page->DoCommand(2241);
  EXPECT_EQ(Links(), 0);
  // The single request is the declined one before the right was reduced. The attempt with the
  // right to see alone added none, so the right is checked before the user is bothered with a
  // file.
  EXPECT_EQ(services.asked, 1) << "no file asked for without the right";
  Grant(2005, kRightsAll);
  page->DoCommand(2241);
  ASSERT_EQ(Links(), 1);
  auto* link = static_cast<CFileLink*>(customer->GetDocLinkList()->NthItem(1));
  EXPECT_EQ(std::string(static_cast<const char*>(link->GetLastFileName())), "plan.txt");
  // The link must have a row in the page as well as a place in the customer's list.
  EXPECT_NE(page->FindLineForObject(link), nullptr);
}

// Follows the New item through the focus: the submenu appears when the table takes the focus and
// goes when the window takes it back. In between, the item's text and state follow the kinds
// shown.
TEST_F(HistoryCommandsTest, TheObjectMenuHangsUnderNewAndNamesTheOneKindShown) {
  MakePage();
  ASSERT_GT(plat::CountMenuItems(gBartender->FindMacMenu(7)), 0) << "the customer's menu is in the bar";
  page->GetTable()->BecomeGopher(true);
  ASSERT_TRUE(page->IsObjectMenuInstalled());
  EXPECT_EQ(NewItemSubmenu(), CBartenderQ::kObjectMenu);
  EXPECT_EQ(ObjectMenu(), (std::vector<std::string>{"New", "New Memo", "New Linked File", "New Quote", "New Invoice"}));
  plat::UInt16 key = 0;
  // Item 4, counted from 1, is New Quote.
  plat::GetItemCmd(gBartender->FindMacMenu(CBartenderQ::kObjectMenu), 4, &key);
  EXPECT_EQ(key, '3');

  OpenMenus();
  EXPECT_TRUE(Enabled(2000));
  // 2875 opens the filter and 3076 shows everything again.
  EXPECT_TRUE(Enabled(2875));
  EXPECT_TRUE(Enabled(3076));
  ShowOnly({kHistKindMemo, kHistKindInvoice});
  OpenMenus();
  EXPECT_EQ(Text(2000), "New Memo");
  ShowOnly({kHistKindInvoice});
  OpenMenus();
  EXPECT_FALSE(Enabled(2000)) << "invoices come from quotes";

  // The focus leaves the page: the New item is a plain item again.
  window->BecomeGopher(true);
  EXPECT_FALSE(page->IsObjectMenuInstalled());
  EXPECT_EQ(NewItemSubmenu(), 0);
  EXPECT_TRUE(ObjectMenu().empty());
}

// Builds the page inside a CToggleWind instead of through MakePage, and adds and removes the menus
// by direct calls, so the focus plays no part here.
TEST_F(HistoryCommandsTest, OnTheAddressPageTheObjectMenuAlsoOffersAnAddress) {
  window = new CToggleWind(1, kHistoryWindow, doc.get(), 1);
  auto* holder = new CPane(window->GetViewPane(), window, 300, 420, 0, 0, sizELASTIC, sizELASTIC);
  page = new CCustHistory(holder);
  window->Select();
  page->BuildDisplayList();
  page->AddObjectMenu();
  EXPECT_EQ(ObjectMenu(), (std::vector<std::string>{"New", "New Memo", "New Linked File", "New Quote", "New Invoice",
                                                    "New Address"}));
  page->RemoveMenus();
  EXPECT_EQ(NewItemSubmenu(), 0);
}

TEST_F(HistoryCommandsTest, ShowAllClearsTheFilterAndScrollsHalfARowAboveTheFormerRecord) {
  // The dates lie one second apart, which gives the memos a definite order, and the quote of today
  // comes after them. The tenth record is therefore "memo 109".
  for (int i = 0; i < 60; ++i) AddMemo(("memo " + std::to_string(100 + i)).c_str(), Today() - 100 * kDay + i);
  AddQuote("Roof", Today(), true);
  MakePage();
  CDBResObject* tenth = page->NthCustObject(10);
  page->SetObject(tenth, 0, 1);
  ASSERT_EQ(page->GetShownObject(), tenth);
  page->SetKindShown(kHistKindQuote, false);
  page->SetSalespersonFilter(kOtherUser);
  // The memos are about 100 days old and the quote is of today, so a range from 200 to 150 days
  // ago leaves none of them listed. The command must still find its way back to the tenth record.
  page->SetDateRange(Today() - 200 * kDay, Today() - 150 * kDay);

  page->DoCommand(3076);
  EXPECT_EQ(page->NumCustObjects(), 61);
  EXPECT_TRUE(page->GetKindShown(kHistKindQuote));
  EXPECT_EQ(page->GetSalespersonFilter(), 0u);
  EXPECT_EQ(page->GetDateTo(), 0);
  EXPECT_EQ(page->GetShownObject(), nullptr) << "scrolled to, not shown";
  EXPECT_EQ(gGopher, page->GetTable());
  LongPt position;
  page->GetTable()->GetPosition(&position);
  // The tenth record is row 9 counted from 0 and starts at 9 * 16 = 144. A position of 136 puts
  // its top 8 below the upper edge, with the lower half of the row before it in view.
  EXPECT_EQ(position.v, 8 * 16 + 8) << "eight rows and half the ninth above it";

  // Rows of other heights count as they are, the last of them half.
  page->SetObject(tenth, 0, 1);
  // The second item is row 1, above the record scrolled to, so its new height must move the
  // expected position.
  auto* second = static_cast<CHistObject*>(page->GetDisplayList()->NthItem(2));
  second->SetOpen(true);
  page->ResizeLine(second, 0);
  long expected = 0;
  // Adds up rows 0 to 8 and takes half of row 8 off again. With every row 16 high this would give
  // 144 - 8 = 136, as before.
  for (short row = 0; row < 9; ++row) expected += page->GetTable()->GetRowHeight(row);
  expected -= page->GetTable()->GetRowHeight(8) / 2;
  page->DoCommand(3076);
  page->GetTable()->GetPosition(&position);
  EXPECT_EQ(position.v, expected);

  // No row stands above the first record, so there is no half row to leave in view and the list
  // goes to its top.
  page->SetObject(page->NthCustObject(1), 0, 1);
  page->DoCommand(3076);
  page->GetTable()->GetPosition(&position);
  EXPECT_EQ(position.v, 0) << "the first row";
}

TEST_F(HistoryCommandsTest, AQuoteRowOffersTheInvoiceAndAnInvoiceRowTheQuote) {
  CQuoteHeader* quote = AddQuote("Roof", Today(), true);
  CInvoiceHeader* invoice = AddInvoice("Hall", Today(), {0}, Today() + kDay, false);
  MakePage();
  // The two commands can only be found enabled if a menu in the bar holds them, so these menus are
  // added before the bar is updated.
  for (short id : {short(109), short(19)}) gBartender->AddMenu(id, true, 0);
  page->SetObject(quote, 0, 1);
  OpenMenus();
  EXPECT_TRUE(Enabled(2075));
  EXPECT_FALSE(Enabled(2110));
  page->SetObject(invoice, 0, 1);
  OpenMenus();
  EXPECT_FALSE(Enabled(2075));
  EXPECT_TRUE(Enabled(2110));
}

// Command 2031 sets gPrefContext from the record shown and then goes on to the application. A memo
// leaves the value alone; a linked document sets it to 15.
TEST_F(HistoryCommandsTest, PreferencesOpenAtThePageOfThePaneShown) {
  {
    std::ofstream((folder / "plan.txt").string()) << "plan";
  }
  plat::FSSpec file = Spec("plan.txt");
  auto* link = new CFileLink(&file);
  customer->GetDocLinkList()->Append(link);
  AddMemo("memo", Today());
  MakePage();
  gPrefContext = 1;
  // Takes whichever of the two records is not the link, so the test does not rely on their order
  // in the list.
  page->SetObject(page->NthCustObject(1) == link ? page->NthCustObject(2) : page->NthCustObject(1), 0, 1);
  page->DoCommand(2031);
  EXPECT_EQ(gPrefContext, 1) << "no page of its own";
  page->SetObject(link, 0, 1);
  page->DoCommand(2031);
  EXPECT_EQ(gPrefContext, 15);
  EXPECT_EQ(Noting()->commands, (std::vector<long>{2031, 2031})) << "the program opens the window";
}

}  // namespace history_commands_test
}  // namespace contactswindowtest

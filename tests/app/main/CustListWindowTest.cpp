// A contact-group file's window worked as a user works it in the running
// program: a filter row taken away and added again, the town field chosen
// in its popup, "Leeds" typed and Return, three customers cleared with one
// answer for all, and a sort by a click on a column header.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "contacts/CCustListPane.h"
#include "tests/contacts/CustListPaneReading.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/CApplication.h"
#include "framework/app/CDirector.h"
#include "framework/core/CBureaucrat.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/memory/Memory.h"
#include "platform/menus/Menus.h"
#include "store/objects/CIdleListDispose.h"
#include "store/objects/CObjectList.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/ControlClassIds.h"
#include "framework/views/CPanorama.h"
#include "ui/text/CAbstractText.h"
#include "util/files/FileRefs.h"

namespace programtest {
namespace cust_list_window_test {

constexpr short kTownItem = 18;  // of the filter rows' field menu
constexpr short kContactColumn = 1;

struct Lead {
  long sub;
  const char* name;
  const char* first;
  const char* last;
  const char* town;
};
const Lead kLeads[] = {
    {7, "Alpha Ltd", "Ann", "Lee", "Leeds"},   {9, "Beta Ltd", "Bob", "Ray", "York"},
    {11, "Gamma Ltd", "Cat", "Sim", "Leeds"},  {13, "Delta Ltd", "Dan", "Roe", "Bath"},
    {15, "Epsilon Ltd", "Eve", "Fox", "York"},
};

class CustListWindowTest : public QuoteStartTest {
 protected:
  void TearDown() override {
    plat::SetPopUpMenuHook(nullptr);
    // The closed group's customers wait for idle chores the ended program
    // no longer runs; deleting a chore finishes its work.
    CQuoteApp::DisposePendingLists();
    QuoteStartTest::TearDown();
  }

  // The group file "Leads" in the office folder with the customers above,
  // each written as the program writes a new customer into a group.
  plat::FSSpec MakeLeads() {
    plat::FSSpec spec{};
    plat::PathToFSSpec(home / "Leads", &spec);
    {
      CMultiUserDoc group(0, 0, kGroupFileType);
      group.SetBuildsWindow(false);
      EXPECT_TRUE(group.DoSaveAs(&spec));
    }
    for (const Lead& lead : kLeads) {
      auto* customer = new CCustomer(nullptr, lead.sub, false);
      CCustInfo doc(customer, kLoadMaskAll, false, true, true);
      customer->SetName(lead.name);
      customer->SetContactFirst(lead.first, 1);
      customer->SetContactLast(lead.last, 1);
      customer->SetTown(lead.town, 1);
      EXPECT_TRUE(doc.DoSaveAs(&spec)) << lead.name;
    }
    return spec;
  }
  CCustGroupDoc* FindLeads() {
    CPtrArray<CDirector>* all = gApplication->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* doc = static_cast<CCustGroupDoc*>(all->NthItem(i)->GetBasedOn(kClassCCustGroupDoc))) return doc;
    return nullptr;
  }

  // Every event posted is handled, and the idle chores had their turns.
  void Drain() {
    for (int turn = 0; turn < 10000 && plat::PendingEventCount() > 0; ++turn) quote->Process1Event();
    for (int turn = 0; turn < 5; ++turn) quote->Idle(nullptr);
  }
  void Click(Point at, short modifiers = 0, unsigned short clicks = 1) {
    plat::ScriptMouse({{at, true}, {at, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at,
                     .modifiers = plat::UInt32(modifiers), .clickCount = clicks});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
    Drain();
  }
  void ClickView(CView* view) {
    auto* pane = dynamic_cast<CPane*>(view);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->ReallyVisible());
    Click(uitest::PaneCentreOnScreen(pane));
  }
  void ClickRow(short row, short modifiers = 0) {
    Click(uitest::Centre(uitest::CellOnScreen(pane, Point{row, 1})), modifiers);
  }
  static void PostKey(char c) { DialogAnswerer::PostKey(c); }

  std::vector<std::string> ShownNames() { return custlistreading::ShownNames(pane); }
  std::string CountText() { return custlistreading::CountText(pane); }

  CView* RowItem(short item) { return pane->GetRowPane(0) ? pane->GetRowPane(0)->FindMyViewByID(item) : nullptr; }

  CCustListPane* pane = nullptr;
};

TEST_F(CustListWindowTest, FilterClearAndSortAsTheUserWorksTheWindow) {
  FirstRun();
  ASSERT_EQ(Start(), 0) << Said();
  plat::FSSpec spec = MakeLeads();
  // Opened as the Open command opens a group file; the program closes it
  // with its other windows when it quits.
  auto* opened = new CCustGroupDoc();
  try {
    opened->OpenFSFile(&spec);
  } catch (const CException& e) {
    delete opened;
    FAIL() << "opening the group file failed with " << e.Code() << "\n" << Said();
  }
  CCustGroupDoc* doc = FindLeads();
  ASSERT_NE(doc, nullptr);
  CWindow* window = doc->GetWindow();
  ASSERT_NE(window, nullptr);
  window->Select();
  Drain();
  pane = dynamic_cast<CCustListPane*>(doc->GetTable());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetFilterRows().size(), 1u) << "a window starts with one filter row";
  EXPECT_EQ(CountText(), "5 Customers of 5");

  // The row goes with its remove button; the bar's Filter button adds one.
  ClickView(RowItem(kFilterRowRemove));
  EXPECT_TRUE(pane->GetFilterRows().empty());
  EXPECT_EQ(CountText(), "5 Customers");
  ClickView(pane->GetTopBar()->FindViewByID(kBarAddFilter));
  ASSERT_EQ(pane->GetFilterRows().size(), 1u);
  EXPECT_FALSE(pane->GetTopBar()->FindViewByID(kBarAddFilter)->IsVisible());
  EXPECT_EQ(gGopher, dynamic_cast<CBureaucrat*>(RowItem(kFilterRowText))) << "the new row's text takes the typing";

  // The town from the field popup, then "Leeds" and Return.
  plat::SetPopUpMenuHook([](plat::MenuRef menu, const Rect& frame) {
    const Point at = uitest::Centre(plat::MenuItemRect(menu, kTownItem, frame));
    plat::ScriptMouse({{at, true}, {at, false}});
  });
  ClickView(RowItem(kFilterRowField));
  plat::SetPopUpMenuHook(nullptr);
  auto* fields = static_cast<CBroadcastPop*>(RowItem(kFilterRowField)->GetBasedOn(kClassCBroadcastPop));
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields->GetMenu()->GetHighlightSelection(), kTownItem);
  ClickView(RowItem(kFilterRowText));
  for (char c : std::string("Leeds")) PostKey(c);
  PostKey('\r');
  Drain();
  EXPECT_TRUE(pane->GetFilterOn());
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Alpha Ltd", "Gamma Ltd"}));
  EXPECT_EQ(CountText(), "2 Customers of 5");
  EXPECT_EQ(gGopher, static_cast<CBureaucrat*>(pane)) << "Return hands the typing back to the table";
  window->Update();
  Rect frame{};
  plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowStructureRgn, &frame);
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "vq-customer-filter.png", frame),
            plat::noErr);

  // The switch turns the filter off: every customer again.
  ClickView(RowItem(kFilterRowSwitch));
  EXPECT_FALSE(pane->GetFilterOn());
  EXPECT_EQ(ShownNames().size(), 5u);
  EXPECT_EQ(CountText(), "5 Customers of 5");

  // Three rows selected and cleared: one question, answered "Delete All".
  ClickRow(0);
  ClickRow(2, plat::shiftKey);
  ASSERT_EQ(pane->GetSelectedCustomers().size(), 3u);
  std::vector<std::string> chosen;
  for (CCustomer* c : pane->GetSelectedCustomers()) chosen.push_back(StdString(c->GetName()));
  user.met_.clear();
  user.answers.push_back([](CWindow* dialog) {
    auto* all = dynamic_cast<CPane*>(dialog->FindViewByID(2));
    ASSERT_NE(all, nullptr);
    const Point at = uitest::PaneCentreOnScreen(all);
    plat::ScriptMouse({{at, true}, {at, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
  });
  ClickView(pane->GetDeleteButton());
  ASSERT_EQ(user.met_.size(), 1u) << Said();
  EXPECT_EQ(user.met_[0].message.rfind("Delete “" + chosen.back() + "”?", 0), 0u) << user.met_[0].message;
  std::vector<std::string> left = ShownNames();
  EXPECT_EQ(left.size(), 2u);
  for (const std::string& gone : chosen)
    EXPECT_EQ(std::find(left.begin(), left.end(), gone), left.end()) << gone;
  EXPECT_EQ(doc->GetCustList()->GetNumItems(), 2);

  // The next Clear asks again; Cancel keeps the customer.
  ClickRow(0);
  user.met_.clear();
  user.answers.push_back(DialogAnswerer::Escape());
  ClickView(pane->GetDeleteButton());
  EXPECT_EQ(user.met_.size(), 1u) << Said();
  EXPECT_EQ(ShownNames(), left);

  // A click on the contact column's header sorts by it, a second turns it round.
  ASSERT_EQ(pane->GetColIndex(kContactColumn), 3) << "the whole contact";
  // The header stands over its column, in the strip above the rows.
  LongRect strip{};
  pane->GetHeaderStrip()->GetFrame(&strip);
  const Rect stripOnScreen = uitest::OnScreen(pane->GetHeaderStrip(), strip);
  const Rect cell = uitest::CellOnScreen(pane, Point{0, kContactColumn});
  const Point sortAt{short((stripOnScreen.top + stripOnScreen.bottom) / 2), short(cell.left + 12)};
  std::vector<std::string> contacts;
  auto shownContacts = [&] {
    std::vector<std::string> out;
    CObjectList* shown = pane->GetDisplayList();
    for (long i = 1; i <= shown->GetNumItems(); ++i)
      out.push_back(StdString(static_cast<CCustomer*>(shown->NthItem(i))->GetWholeContact(0)));
    return out;
  };
  Click(sortAt);
  contacts = shownContacts();
  EXPECT_TRUE(std::is_sorted(contacts.begin(), contacts.end())) << contacts.front() << " … " << contacts.back();
  Click(sortAt);
  contacts = shownContacts();
  EXPECT_TRUE(std::is_sorted(contacts.rbegin(), contacts.rend())) << contacts.front() << " … " << contacts.back();

  // A double click opens the customer's document (its window comes with
  // the customer window's own part); the row then lists the customer as the
  // document read it. Another double click makes no second document.
  CCustomer* before = static_cast<CCustomer*>(pane->GetDisplayList()->NthItem(1));
  const std::string name = StdString(before->GetName());
  ClickRow(0);
  Click(uitest::Centre(uitest::CellOnScreen(pane, Point{0, 1})), 0, 2);
  auto infoDocs = [] {
    std::vector<CCustInfo*> found;
    CPtrArray<CDirector>* all = gApplication->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* info = static_cast<CCustInfo*>(all->NthItem(i)->GetBasedOn(kClassCCustInfo))) found.push_back(info);
    return found;
  };
  ASSERT_EQ(infoDocs().size(), 1u);
  CCustInfo* info = infoDocs().front();
  EXPECT_EQ(StdString(info->GetCustObject()->GetName()), name);
  CCustomer* after = static_cast<CCustomer*>(pane->GetDisplayList()->NthItem(1));
  EXPECT_EQ(StdString(after->GetName()), name);
  EXPECT_EQ(after->GetDataDepth(), kCustDepthListEntry);
  EXPECT_FALSE(after->GetItalicMark());
  EXPECT_EQ(after->GetInfoDoc(), info) << "the listed customer keeps the open window";
  window->Select();
  Drain();
  Click(uitest::Centre(uitest::CellOnScreen(pane, Point{0, 1})), 0, 2);
  EXPECT_EQ(infoDocs().size(), 1u) << "no second document for the same customer";
  EXPECT_EQ(static_cast<CCustomer*>(pane->GetDisplayList()->NthItem(1))->GetInfoDoc(), info);

  RunAndExit();
}

// A program torn down without quitting deletes the directors it still
// lists. The contact list comes before the group it opened without a
// window, and deletes that group as it goes: the group must then be gone
// from what is left to delete, not deleted a second time.
TEST_F(CustListWindowTest, EndingWithoutQuittingDeletesTheContactListsGroupOnce) {
  FirstRun();
  ASSERT_EQ(Start(), 0) << Said();
  const plat::FSSpec spec = MakeLeads();
  FileRef ref{};
  FSSpec2FileRef(spec, &ref);
  quote->GetGroupFiles()->Add(&ref);
  quote->OpenCustList(false);
  CContactList* list = ContactList();
  ASSERT_NE(list, nullptr) << Said();
  ASSERT_EQ(list->GetGroupDocs().size(), 1u) << Said();
  CCustGroupDoc* group = FindLeads();
  ASSERT_EQ(group, list->GetGroupDocs().front());
  EXPECT_EQ(group->GetWindow(), nullptr);
  CPtrArray<CDirector>* all = quote->GetDirectors();
  ASSERT_LT(all->FindIndex(list), all->FindIndex(group)) << "the list is deleted first";

  // A second delete of the group fails here (the address checker names it).
  quote->CancelIdleChore(&user);
  quote = nullptr;
  app.reset();
}

}  // namespace cust_list_window_test
}  // namespace programtest

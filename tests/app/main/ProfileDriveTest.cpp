// The profile page driven as a new user drives it, with posted clicks and
// keys only: an opened customer's profile chosen in the page switcher, four
// properties added from the add line's popup, each value entered, the file
// saved; on the links page a contact row dragged in from the contact list
// and described; the linked customer opened by Get Info lists this one; a
// fresh program finds the values and the link. The add-property dialog is
// answered by clicks too.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/CCustListPane.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CustListTable.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/menus/CBartender.h"
#include "ui/menus/CWindowMenu.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CChooseProp.h"
#include "contacts/window/CCustProfile.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CPropValueEditor.h"
#include "contacts/records/CCustLink.h"
#include "contacts/window/CLinkInfoPane.h"
#include "documents/office/CPropsDoc.h"
#include "framework/app/AppGlobals.h"
#include "framework/views/CScrollPane.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/menus/Menus.h"
#include "platform/windows/Windows.h"
#include "store/objects/CObjectList.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/OwnCustomerFiles.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CTimeBasePane.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/text/CTabbedPanel.h"
#include "ui/text/CToggleSwitcher.h"
#include "ui/text/PagedClassIds.h"
#include "util/dates/DateTime.h"
#include "util/files/FileRefs.h"

namespace programtest {
namespace profile_drive_test {

namespace fs = std::filesystem;

// Copies the characters into a std::string, so == compares contents, and a code taken this way can
// still be used after the program that owned the CString has ended.
std::string S(const CString& s) { return static_cast<const char*>(s); }

// Leaves each test with a program that is past its first run. The helpers find windows and lines
// by walking live lists at the moment of the call, so a test asks again after a step that opens a
// window or adds a line.
class ProfileDriveTest : public CustomerDriveTest {
 protected:
  void SetUp() override {
    CustomerDriveTest::SetUp();
    // The first run is done before Start(), so the test begins with an ordinary start. A start
    // that fails ends SetUp here, before any page is touched.
    FirstRun();
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
    CustomerPagesApart();
  }
  // An ASSERT that fails midway leaves its test at once, perhaps with a file dialog answer still
  // queued. The popup hook and the script are therefore cleared here, or the next test would meet
  // them. The application goes next and the base fixture last.
  void TearDown() override {
    plat::SetPopUpMenuHook(nullptr);
    plat::ClearFileDialogScript();
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    CustomerDriveTest::TearDown();
  }

  // Goes through the whole director list and keeps the last customer document's window, so list
  // order decides and not which window is in front. The tests call it right after opening their
  // first customer; once two are open, CustomerWindowNamed is the one to use.
  CCustWindow* FrontCustomerWindow() {
    CCustWindow* found = nullptr;
    CPtrArray<CDirector>* all = gApplication->GetDirectors();
    // The list counts from 1, so the last index is GetNumItems() itself. A null list ends the loop
    // before it starts.
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* doc = static_cast<CCustInfo*>(all->NthItem(i)->GetBasedOn(kClassCCustInfo)))
        found = dynamic_cast<CCustWindow*>(doc->GetWindow());
    return found;
  }
  // The popup opened by a click on `view`, its item titled `title` chosen.
  void Choose(CView* view, const std::string& title) {
    // The hook has to be in place before the click, because it is called while the popup is open
    // and is given the frame the items are laid out in. It scripts a press and a release on the
    // matching item's centre. With no match it records a failure and scripts nothing.
    plat::SetPopUpMenuHook([title](plat::MenuRef menu, const Rect& frame) {
      for (short item = 1; item <= plat::CountMenuItems(menu); ++item)
        if (plat::GetMenuItemText(menu, item) == title) {
          const Point at = uitest::Centre(plat::MenuItemRect(menu, item, frame));
          plat::ScriptMouse({{at, true}, {at, false}});
          return;
        }
      ADD_FAILURE() << "no item " << title;
    });
    ClickView(view);
    // Taken away again, so that a popup opened by a later step is not answered with this title.
    plat::SetPopUpMenuHook(nullptr);
  }
  // A customer file of one contact, written as an import writes one.
  void WriteCustomer(const fs::path& path, const char* name, const char* contact) {
    auto* customer = new CCustomer(false);
    customer->SetDataDepth(kCustDepthFull);
    customer->SetName(name);
    // The contact is set on an address, so one is made first if the new customer came without any.
    if (customer->GetNumAddresses() == 0) customer->GetNewAddress();
    customer->SetWholeContact(contact, 1);
    CCustInfo writer(customer, kLoadMaskFull, 0, 1, 1);
    writer.SetChanged(true);
    // Saved straight into its file: a new customer's save would ask where.
    plat::FSSpec spec{};
    plat::PathToFSSpec(path, &spec);
    // A failed ASSERT returns from this helper alone: the calling test is marked as failed but
    // carries on with its next line.
    ASSERT_TRUE(writer.DoSaveAs(&spec)) << Said();
  }
  // Returns the first line whose property has this name, or null. Lines without a value are passed
  // over, which keeps the name lookup from going through a null pointer.
  static CValueLine* LineNamed(CCustProfile* page, const std::string& name) {
    CObjectList* lines = page->GetLines();
    for (long i = 1; i <= lines->GetNumItems(); ++i) {
      auto* line = static_cast<CValueLine*>(lines->NthItem(i));
      if (line->GetValue() && S(line->GetValue()->GetName()) == name) return line;
    }
    return nullptr;
  }
  // Matches the customer's own name, so it stays exact with several customers open. Documents that
  // have no customer object yet are skipped; null means that no open customer has the name.
  CCustWindow* CustomerWindowNamed(const std::string& name) {
    CPtrArray<CDirector>* all = gApplication->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* doc = static_cast<CCustInfo*>(all->NthItem(i)->GetBasedOn(kClassCCustInfo)))
        if (doc->GetCustObject() && S(doc->GetCustObject()->GetName()) == name)
          return dynamic_cast<CCustWindow*>(doc->GetWindow());
    return nullptr;
  }
  // The menus are updated before the search so that it sees their present items. Items count from
  // 1, which leaves 0 free to mean that the menu or the title was not found.
  short WindowMenuItem(const std::string& title) {
    TheMenuBarLayer().UpdateAllMenus();
    plat::MenuRef menu = gBartender->FindMacMenu(kWindowMenuID);
    for (short i = 1; menu && i <= plat::CountMenuItems(menu); ++i)
      if (plat::GetMenuItemText(menu, i) == title) return i;
    return 0;
  }
  // The add line is the last line of the page, so its position moves down as properties are added.
  // Null means that the page has no lines, or that its last one has no such popup.
  static CNewPropPop* AddLine(CCustProfile* page) {
    CObjectList* lines = page->GetLines();
    return lines->IsEmpty() ? nullptr
                            : static_cast<CValueLine*>(lines->NthItem(lines->GetNumItems()))->GetNewPropPopup();
  }
};

// One chain of stages, each building on what the one before saved or opened. ASSERT guards the
// pointers that later lines go through; EXPECT checks values, so one wrong value does not hide the
// others.
TEST_F(ProfileDriveTest, PropertiesAddedFromTheAddLineAndFilledInAreSaved) {
  const fs::path path = home / "Harbour Tiles.cus";
  WriteCustomer(path, "Harbour Tiles", "Ann Lee");
  const fs::path other = home / "Northern Slate.cus";
  WriteCustomer(other, "Northern Slate", "Bo Ek");
  // The program started again finds both in the office's folder.
  RunAndExit();
  ASSERT_EQ(Start(), 0) << Said();
  // Repeated after the second Start(), since the call made in SetUp was for the program that has
  // just ended.
  CustomerPagesApart();
  CPropsDoc* props = quote->GetPropsDoc();
  CCustPropBase* size = props->SaveNewProp(kPropNumber, "Size");
  CCustPropBase* member = props->SaveNewProp(kPropYesNo, "Member");
  CCustPropBase* since = props->SaveNewProp(kPropDateTime, "Since");
  CCustPropBase* colour = props->SaveNewProp(kPropText, "Colour");
  // The limits turn a free text into a choice. The choices are separated by \r, so this string
  // gives three, and "Blue" is picked from the line's popup further down.
  colour->SetHasLimits(true);
  colour->SetTextLimits("Red\rBlue\rGreen");
  ASSERT_TRUE(size && member && since && colour);
  // The codes are kept as strings because they are what finds the values again in the read-back
  // documents and in the restarted program, where the property pointers above no longer serve.
  const std::string sizeCode = S(size->GetStringID()), memberCode = S(member->GetStringID()),
                    sinceCode = S(since->GetStringID()), colourCode = S(colour->GetStringID());


  // File › Open, then the profile page from the page switcher.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
  RunWith([] { PostCommandKey('O'); });
  CCustWindow* window = FrontCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  window->Select();
  // Nothing is posted here: the loop just gets to handle what Select() set off before the next
  // click is aimed at the window.
  RunWith([] {});
  ClickPage(window, kCustProfilePage);
  ASSERT_EQ(window->GetPageNum(), kCustProfilePage);
  auto* page = dynamic_cast<CCustProfile*>(window->GetLink()->GetProfilePane());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(AddLine(page), nullptr) << "a customer without values shows the add line";

  for (const char* name : {"Size", "Member", "Since", "Colour"}) {
    SCOPED_TRACE(name);
    // AddLine is asked afresh on each pass, since every property chosen puts another line on the
    // page.
    Choose(AddLine(page), name);
    ASSERT_NE(LineNamed(page, name), nullptr);
  }
  // What the customer has is offered no more.
  AddLine(page)->CheckProps();
  CObjectList* offered = AddLine(page)->GetOffered();
  for (long i = 1; i <= offered->GetNumItems(); ++i) {
    const std::string name = S(static_cast<CCustPropBase*>(offered->NthItem(i))->GetName());
    EXPECT_TRUE(name != "Size" && name != "Member" && name != "Since" && name != "Colour") << name;
  }

  // Each value as a user enters it.
  CPropValueEditor* sizeEditor = LineNamed(page, "Size")->GetEditor();
  ASSERT_NE(sizeEditor->NumberField(), nullptr);
  ClickView(sizeEditor->NumberField());
  RunWith([] { PostCommandKey('A'); });  // Select All: the 0 shown goes
  Type("42");
  ClickView(LineNamed(page, "Member")->GetEditor()->NoButton());
  CDateMgr* date = LineNamed(page, "Since")->GetEditor()->DateField();
  ASSERT_NE(date, nullptr);
  // Each part of the date typed over.
  const std::vector<std::pair<CView*, std::string>> parts = {
      {date->DayPart(), "04"}, {date->MonthPart(), "03"}, {date->YearPart(), "2021"}};
  for (const auto& [part, text] : parts) {
    ASSERT_NE(part, nullptr);
    ClickView(part);
    Type(text);
  }
  // Takes the typing away from the year part, the last one typed into, before the popup is used.
  ClickView(sizeEditor->NumberField());
  Choose(LineNamed(page, "Colour")->GetEditor()->LinePopup(), "Blue");
  Snap(window, "vq-customer-profile-filled.png");

  // File › Save.
  RunWith([] { PostCommandKey('S'); });
  StoredCustomer stored = ReadBackCustomer(path);
  ASSERT_NE(stored.customer, nullptr);
  // The second argument says whose value is wanted: 0 is the customer itself, while a person-level
  // property is looked up with an address ID, as the dialog test below does.
  auto* sizeValue = static_cast<CCustPropValue*>(stored.customer->FindPropValueByCode(sizeCode.c_str(), 0));
  auto* memberValue = static_cast<CCustPropValue*>(stored.customer->FindPropValueByCode(memberCode.c_str(), 0));
  auto* colourValue = static_cast<CCustPropValue*>(stored.customer->FindPropValueByCode(colourCode.c_str(), 0));
  auto* sinceValue = static_cast<CCustPropValue*>(stored.customer->FindPropValueByCode(sinceCode.c_str(), 0));
  ASSERT_TRUE(sizeValue && memberValue && colourValue && sinceValue) << Said();
  EXPECT_EQ(sizeValue->GetNumValue(), 42);
  // The pointer was asserted above, so this 0 is a stored No and not a value that was never
  // entered.
  EXPECT_EQ(memberValue->GetBoolValue(), 0);
  EXPECT_EQ(S(colourValue->GetTextValue()), "Blue");
  // The arguments run year, month, day. The day was typed as 04 and the month as 03, so a mix-up
  // of the two parts would give 3 April instead of 4 March and fail here.
  EXPECT_EQ(sinceValue->GetDateValue(), LongDateToSeconds(2021, 3, 4));

  // The links page: the other customer's file dropped on it.
  ClickPage(window, kCustLinksPage);
  ASSERT_EQ(window->GetPageNum(), kCustLinksPage);
  auto* links = dynamic_cast<CLinkInfoPane*>(window->GetLink()->GetLinkInfoPane());
  ASSERT_NE(links, nullptr);
  auto* doc = dynamic_cast<CCustInfo*>(window->GetSupervisor());
  ASSERT_NE(doc, nullptr);
  // The contact list from the Window menu; the other customer's row
  // dragged from it onto the links page.
  const short listItem = WindowMenuItem("Contact List");
  ASSERT_NE(listItem, 0);
  RunWith([listItem] { PickMenuItem(kWindowMenuID, listItem); });
  CContactList* contacts = ContactList();
  ASSERT_TRUE(contacts && contacts->GetTable()) << Said();
  CObjectList* listed = contacts->GetTable()->GetDisplayList();
  // Stays -1 if the customer is not listed. List items count from 1 and table rows from 0, so the
  // second item gives row 1.
  long row = -1;
  for (long i = 1; i <= listed->GetNumItems(); ++i)
    if (S(static_cast<CCustomer*>(listed->NthItem(i))->GetName()) == "Northern Slate") row = i - 1;
  ASSERT_GE(row, 0) << "the contact list shows the other customer";
  auto* rows = dynamic_cast<CCustListPane*>(contacts->GetTable()->GetPane());
  ASSERT_NE(rows, nullptr);
  LongRect shown{};
  // The row is brought into view first, because the press point below is taken from where its cell
  // lies on the screen.
  ASSERT_TRUE(rows->ShowRowCell(row, &shown));
  // The contact list moved aside, as a user moves it, so the links page shows.
  const Point to = uitest::PaneCentreOnScreen(links);
  {
    Rect listFrame{}, custFrame{};
    plat::GetWindowBounds(contacts->GetWindow()->GetMacWindow(), plat::kWindowStructureRgn, &listFrame);
    plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowStructureRgn, &custFrame);
    // Moves the list only if its frame covers the drop point; left and top count as inside, right
    // and bottom do not. It then stands 10 pixels to the right of the customer window, clear of
    // the links page.
    if (to.h >= listFrame.left && to.h < listFrame.right && to.v >= listFrame.top && to.v < listFrame.bottom)
      plat::MoveWindow(contacts->GetWindow()->GetMacWindow(), short(custFrame.right + 10), listFrame.top, false);
  }
  // Worked out after the move, since the cell moves with its window. In a cell Point the row comes
  // first, then the column.
  const Point press = uitest::Centre(uitest::CellOnScreen(rows, Point{short(row), 0}));
  // The drag is 27 mouse samples: 20 held on the row, 6 held over the links page, then the release
  // there. The timeline is scripted before the mouse-down is posted, so it is ready when that
  // event starts the tracking.
  RunWith([press, to] {
    std::vector<plat::MouseSample> timeline(20, plat::MouseSample{press, true});
    for (int i = 0; i < 6; ++i) timeline.push_back({to, true});
    timeline.push_back({to, false});
    plat::ScriptMouse(std::move(timeline));
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = press});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = to});
  });
  ASSERT_EQ(doc->GetCustObject()->GetChildLinkList()->NumLiveObjects(), 1) << Said();
  // The contact list was opened after this window, so the customer is brought to the front again
  // before its table is clicked.
  window->Select();
  RunWith([] {});
  // Its description typed in place.
  CEditCustLinkTable* table = links->GetLinksTable();
  ASSERT_NE(table, nullptr);
  // The first click selects the row, the next one edits its description.
  Click(uitest::Centre(uitest::CellOnScreen(table, Point{0, 1})));
  if (!table->GetEditDude()) Click(uitest::Centre(uitest::CellOnScreen(table, Point{0, 1})));
  auto* describe = dynamic_cast<CCustLinkEditField*>(table->GetEditDude());
  ASSERT_NE(describe, nullptr);
  // Select All makes the typed word replace whatever description the row already shows, rather
  // than join it.
  RunWith([] { PostCommandKey('A'); });
  Type("Supplier\r");
  EXPECT_EQ(table->GetEditDude(), nullptr) << "Return ends the edit";
  Snap(window, "vq-customer-links-dropped.png");
  RunWith([] { PostCommandKey('S'); });
  StoredCustomer again = ReadBackCustomer(path);
  ASSERT_NE(again.customer, nullptr);
  ASSERT_EQ(again.customer->GetChildLinkList()->NumLiveObjects(), 1);
  auto* link = static_cast<CCustLink*>(again.customer->GetChildLinkList()->NthLiveObject(1));
  plat::FSSpec linked{};
  long sub = 0;
  ASSERT_TRUE(link->GetFileSpec(&linked, &sub));
  fs::path linkedPath;
  ASSERT_EQ(plat::FSSpecToPath(linked, &linkedPath), plat::noErr);
  // Compares the file names and not the folders they lie in.
  EXPECT_EQ(linkedPath.filename(), other.filename());
  EXPECT_EQ(S(link->GetName()), "Supplier");

  // The link's Get Info (a double click on its row) opens the other
  // customer, whose links page lists this one as linking to it.
  const Point linkRow = uitest::Centre(uitest::CellOnScreen(table, Point{0, 0}));
  RunWith([linkRow] {
    for (int i = 0; i < 2; ++i) {
      // The clock moves by a single tick before each click, which keeps the two close enough
      // together to count as a double click. Both are posted in the same run of the loop.
      plat::AdvanceTicks(1);
      plat::ScriptMouse({{linkRow, true}, {linkRow, false}});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = linkRow});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = linkRow});
    }
  });
  CCustWindow* second = CustomerWindowNamed("Northern Slate");
  ASSERT_NE(second, nullptr) << "Get Info opens the linked customer" << Said();
  second->Select();
  RunWith([] {});
  ClickPage(second, kCustLinksPage);
  ASSERT_EQ(second->GetPageNum(), kCustLinksPage);
  auto* secondLinks = dynamic_cast<CLinkInfoPane*>(second->GetLink()->GetLinkInfoPane());
  ASSERT_NE(secondLinks, nullptr);
  CDisplayCustLinkTable* from = secondLinks->GetLinkedFromTable();
  ASSERT_NE(from, nullptr);
  // The table fills while the loop turns, so it is given turns until it is no longer pending. The
  // limit of 200 makes a list that never arrives fail at the next line instead of hanging the
  // test.
  for (int turn = 0; turn < 200 && from->IsPending(); ++turn) RunWith([] {});
  ASSERT_FALSE(from->IsPending()) << "the contact list is open";
  ASSERT_EQ(from->GetLinks()->GetNumItems(), 1);
  CCustLink* parent = from->GetLink(0);
  ASSERT_NE(parent, nullptr);
  ASSERT_TRUE(parent->GetFileSpec(&linked, &sub));
  ASSERT_EQ(plat::FSSpecToPath(linked, &linkedPath), plat::noErr);
  // The link is followed backwards here: the second customer's table has to name the first
  // customer's file.
  EXPECT_EQ(linkedPath.filename(), path.filename());
  EXPECT_EQ(S(parent->GetName()), "Supplier") << "described as its link is";
  Snap(second, "vq-customer-linked-from.png");

  // A fresh program opens the first file: the values and the link are there.
  // The read-back documents belong to the program that ends.
  stored.doc.reset();
  again.doc.reset();
  // From here on the windows, panes and tables found above belong to a program that has ended.
  // Just the paths and the code strings are carried over.
  RunAndExit();
  ASSERT_EQ(Start(), 0) << Said();
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
  RunWith([] { PostCommandKey('O'); });
  CCustWindow* reopened = CustomerWindowNamed("Harbour Tiles");
  ASSERT_NE(reopened, nullptr) << Said();
  auto* info = dynamic_cast<CCustInfo*>(reopened->GetSupervisor());
  ASSERT_NE(info, nullptr);
  CCustomer* fresh = info->GetCustObject();
  ASSERT_NE(fresh, nullptr);
  auto* freshSize = static_cast<CCustPropValue*>(fresh->FindPropValueByCode(sizeCode.c_str(), 0));
  auto* freshColour = static_cast<CCustPropValue*>(fresh->FindPropValueByCode(colourCode.c_str(), 0));
  auto* freshSince = static_cast<CCustPropValue*>(fresh->FindPropValueByCode(sinceCode.c_str(), 0));
  ASSERT_TRUE(freshSize && freshColour && freshSince && fresh->FindPropValueByCode(memberCode.c_str(), 0));
  EXPECT_EQ(freshSize->GetNumValue(), 42);
  EXPECT_EQ(S(freshColour->GetTextValue()), "Blue");
  EXPECT_EQ(freshSince->GetDateValue(), LongDateToSeconds(2021, 3, 4));
  ASSERT_EQ(fresh->GetChildLinkList()->NumLiveObjects(), 1);
  EXPECT_EQ(S(static_cast<CCustLink*>(fresh->GetChildLinkList()->NthLiveObject(1))->GetName()), "Supplier");
}

// The add-property dialog (command 2000) answered as a user answers it: a
// row clicked, then OK or Cancel. The list must tell the dialog of its
// selection, or OK stays dim and the dialog never ends.
TEST_F(ProfileDriveTest, TheAddPropertyDialogAddsTheClickedPropertyOnOKAndNothingOnCancel) {
  CPropsDoc* props = quote->GetPropsDoc();
  CCustPropBase* hobby = props->SaveNewProp(kPropText, "Hobby");
  ASSERT_NE(hobby, nullptr);
  // Makes the property one that belongs to a person, so its value is expected under an address ID
  // and not under 0.
  hobby->SetPersonLevel(true);
  const std::string hobbyCode = S(hobby->GetStringID());
  const fs::path path = home / "Harbour Tiles.cus";
  WriteCustomer(path, "Harbour Tiles", "Ann Lee");
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
  RunWith([] { PostCommandKey('O'); });
  CCustWindow* window = FrontCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  window->Select();
  RunWith([] {});
  ClickPage(window, kCustProfilePage);
  auto* page = dynamic_cast<CCustProfile*>(window->GetLink()->GetProfilePane());
  ASSERT_NE(page, nullptr);
  // The live customer behind the page, not one read back from the file: this test never saves and
  // checks what the command does in memory.
  CCustomer* customer = page->GetShownCustomer();
  ASSERT_NE(customer, nullptr);

  // Clicks the row of "Hobby" in the dialog's list; OK is dim until then.
  bool okDimBefore = false, okActiveAfter = false;
  // Run later, once the dialog is up and takes its next answer. It writes to the flags by
  // reference, so they must outlive the command.
  auto clickHobby = [&](CWindow* dialog) {
    auto* scroll = dynamic_cast<CScrollPane*>(dialog->FindViewByID(2));
    auto* list = scroll ? dynamic_cast<CChooseProp*>(scroll->GetPanorama()) : nullptr;
    ASSERT_NE(list, nullptr);
    // Read before the click is posted, so it shows OK's state with no row chosen.
    okDimBefore = !dialog->FindViewByID(1)->IsActive();
    short row = -1;
    for (long i = 1; i <= list->GetShown()->GetNumItems(); ++i)
      if (list->GetShown()->NthItem(i) == static_cast<CDBObject*>(hobby)) row = short(i - 1);
    ASSERT_GE(row, 0) << "Hobby offered";
    const Point at = uitest::Centre(uitest::CellOnScreen(list, Point{row, 0}));
    plat::ScriptMouse({{at, true}, {at, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
  };
  auto clickButton = [&](short item) {
    // The item is captured by value because the parameter is gone once clickButton returns; the
    // flag lives in the test and is captured by reference.
    return [&okActiveAfter, item](CWindow* dialog) {
      // This answer comes after the row click, so it sees whether the selection reached the OK
      // button.
      okActiveAfter = dialog->FindViewByID(1)->IsActive();
      auto* pane = dynamic_cast<CPane*>(dialog->FindViewByID(item));
      ASSERT_NE(pane, nullptr);
      const Point at = uitest::PaneCentreOnScreen(pane);
      plat::ScriptMouse({{at, true}, {at, false}});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
    };
  };
  // View IDs within the dialog; 2 is the scroll pane that holds the list.
  constexpr short kOK = 1, kCancel = 3;

  // Both answers are queued before the command, because the dialog is answered while the command
  // is still running. They are taken in order: first the row, then the button.
  user.answers.push_back(clickHobby);
  user.answers.push_back(clickButton(kCancel));
  RunWith([page] { page->DoCommand(kCmdAddProperty); });
  EXPECT_TRUE(user.answers.empty()) << "both answers given";
  EXPECT_EQ(customer->FindPropValueByCode(hobbyCode.c_str(), customer->GetDefaultAddrID()), nullptr)
      << "Cancel adds nothing";
  EXPECT_FALSE(window->GetChanged());

  // Reset, so that the checks below speak for the second dialog and not for what the cancelled one
  // left behind.
  okDimBefore = okActiveAfter = false;
  user.answers.push_back(clickHobby);
  user.answers.push_back(clickButton(kOK));
  RunWith([page] { page->DoCommand(kCmdAddProperty); });
  EXPECT_TRUE(okDimBefore) << "OK waits for a choice";
  EXPECT_TRUE(okActiveAfter) << "a clicked row enables OK";
  // An ID of 0 would turn the next lookup into one for the customer's own value, and it would no
  // longer show that the property went to a person.
  ASSERT_NE(customer->GetDefaultAddrID(), 0);
  EXPECT_NE(customer->FindPropValueByCode(hobbyCode.c_str(), customer->GetDefaultAddrID()), nullptr)
      << "a person-level property goes to the default address" << Said();
  EXPECT_TRUE(window->GetChanged());
}

}  // namespace profile_drive_test
}  // namespace programtest

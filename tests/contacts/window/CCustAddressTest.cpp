// The customer window's address page driven as a user drives it: what it
// shows of a customer, what typing and the page's commands write back into
// the document's customer, and what a user without a right may not do.

#include "contacts/window/CCustAddress.h"

#include <string>
#include <vector>

#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustProfile.h"
#include "contacts/window/CSalespersonField.h"
#include "documents/office/PropsIds.h"
#include "documents/links/CCustHotLinks.h"
#include "framework/documents/CClipboard.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "platform/memory/Memory.h"
#include "platform/events/Events.h"
#include "platform/menus/Menus.h"
#include "tests/contacts/window/AddressPageFixture.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/drag/CDragIcon.h"
#include "ui/tables/CPhoneList.h"

namespace contactswindowtest {
namespace cust_address_test {

using namespace cust_address;

// Reads the item texts in menu order, counting from 1 as the menu calls do. The loop condition
// tests the menu first, so a number with no menu gives an empty list and the caller's comparison
// fails instead of the run crashing.
std::vector<std::string> MenuTexts(short menuID) {
  std::vector<std::string> out;
  plat::MenuRef menu = gBartender->FindMacMenu(menuID);
  for (short i = 1; menu && i <= plat::CountMenuItems(menu); ++i) out.push_back(plat::GetMenuItemText(menu, i));
  return out;
}

std::string ClipText(OSType type) {
  Handle data = nullptr;
  if (!gClipboard || !gClipboard->GetData(type, &data) || !data) return "<none>";
  std::string text(*data, std::size_t(plat::GetHandleSize(data)));
  plat::DisposeHandle(data);
  return text;
}

// ---- Showing and writing back.

TEST_F(AddressPageTest, ShowsTheDefaultAddressAndWritesTypedChangesBack) {
  // Customer() makes the first address the default, so the second is chosen here: a page that
  // merely opened at the first address would show Ann and fail.
  CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}, {"Bo", "Ek"}});
  customer->SetDefaultAddrID(customer->GetAddrIDByIndex(2));
  customer->SetTown("Leeds", 2);
  customer->SetPhone("555 1234", 2);
  Open(customer);
  EXPECT_EQ(S(PageField(kPageCompany)->GetTextCString()), "Harbour Tiles");
  EXPECT_EQ(CardText(kCardFirstName), "Bo");
  EXPECT_FALSE(CardField(kCardTown)->IsVisible()) << "the plain arrangement: no separate town";
  EXPECT_EQ(CardText(kCardStateOrTown), "Leeds");
  SavePNG("address-page.png");

  // TypeInto puts the caret after the existing text, so "Leeds" becomes "Leeds North". In the
  // plain arrangement this one field stands for the town, which is why the state must still be
  // empty after collecting.
  TypeInto(CardField(kCardStateOrTown), " North");
  TypeInto(CardField(kCardNotes), "Calls on Fridays");
  page->CollectData();
  // The address is looked up by its contact and not by the 2 used above, because opening the page
  // may sort the addresses and change their indexes.
  const long bo = Working()->GetAddrIndexByWholeContact("Bo Ek");
  EXPECT_EQ(S(Working()->GetTown(bo)), "Leeds North");
  EXPECT_EQ(S(Working()->GetState(bo)), "");
  EXPECT_EQ(S(Working()->GetNotes(bo)), "Calls on Fridays");
  EXPECT_EQ(S(Working()->GetPhone(bo)), "555 1234");
  CAddress* shown = Working()->GetAddressByIndex(bo);
  EXPECT_TRUE(shown->GetResState(kResStateChanged));
  // The mask picks out bits 2 and 64 and the comparison wants both, so either one alone fails.
  // Other bits may be set without harm, except bit 1, which the next check rules out because no
  // name was typed.
  EXPECT_EQ(shown->GetLogChange()->first & (2 | 64), 2u | 64u) << "postal address and notes logged";
  EXPECT_EQ(shown->GetLogChange()->first & 1, 0u) << "names untouched";
  EXPECT_EQ(S(Working()->GetContactFirst(Working()->GetAddrIndexByWholeContact("Ann Smith"))), "Ann")
      << "the other address keeps its own";

  // The customer's own log is separate from the address's: it is still 0 after the town and notes
  // were edited. Typing the code raises it to exactly 2 before anything is collected.
  EXPECT_EQ(page->GetCustomerLogBits(), 0u);
  TypeInto(PageField(kPageCode), "C-17");
  EXPECT_EQ(page->GetCustomerLogBits(), 2u) << "the code, not the name";
  EXPECT_TRUE(Working()->GetHeader()->GetResState(kResStateChanged));
  page->CollectData();
  EXPECT_EQ(S(Working()->GetCode()), "C-17");
}

TEST_F(AddressPageTest, TheMenusFollowTheAddressOnShowAndTheLocale) {
  constexpr short kTestMenu = 7680;
  // The items are addressed by position further down, so their order matters: 1 is the default
  // mark, 2 the delivery mark and 3 the state field.
  plat::AddResource({FourCC("MENU"), kTestMenu, "",
                     {{"title", "Contact"},
                      {"items", {{{"text", "Default#2362"}}, {{"text", "Delivery#2364"}}, {{"text", "State#2079"}},
                                 {{"text", "After#2074"}}}}}});
  gBartender->AddMenu(kTestMenu, true, 0);
  plat::MenuRef menu = gBartender->FindMacMenu(kTestMenu);
  // The mark starts at zero, so an item counts as checked only when GetItemMark reports some mark
  // for it.
  auto checked = [&](short item) {
    plat::UInt16 mark = 0;
    plat::GetItemMark(menu, item, &mark);
    return mark != 0;
  };
  CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}, {"Bo", "Ek"}});
  customer->SetDeliveryAddrID(customer->GetAddrIDByIndex(2));
  Open(customer);
  // Paste is the Edit menu's.
  short pasteMenuID = 0, pasteItem = 0;
  plat::MenuRef pasteMenu = nullptr;
  gBartender->FindMenuItem(cmdPasteAddress, &pasteMenuID, &pasteMenu, &pasteItem);
  ASSERT_NE(pasteMenu, nullptr);
  // Everything is disabled first, so an item found enabled afterwards was enabled by UpdateMenus
  // and not left over from before.
  for (short item = 1; item <= 4; ++item) plat::DisableMenuItem(menu, item);
  plat::DisableMenuItem(pasteMenu, pasteItem);
  page->UpdateMenus();
  EXPECT_TRUE(checked(1)) << "Ann is the default";
  EXPECT_FALSE(checked(2));
  EXPECT_TRUE(plat::IsMenuItemEnabled(menu, 3)) << "the state field is the user's choice here";
  EXPECT_FALSE(plat::IsMenuItemEnabled(pasteMenu, pasteItem)) << "no address to paste";
  // Moving on to Bo and copying him changes both things the menus depend on, the address on show
  // and the clipboard, so a single update has to swap the check marks and enable Paste.
  page->DoCommand(cmdNextAddress);
  page->DoCommand(cmdCopyContact);
  page->UpdateMenus();
  EXPECT_FALSE(checked(1));
  EXPECT_TRUE(checked(2)) << "Bo is the delivery address";
  EXPECT_TRUE(plat::IsMenuItemEnabled(pasteMenu, pasteItem));
  CloseWindow();

  // The flag is set before the page opens. Item 3 was left enabled by the earlier update and is
  // disabled again, otherwise the last check would read the old state.
  StateLayout(true);
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}}));
  plat::DisableMenuItem(menu, 3);
  page->UpdateMenus();
  EXPECT_FALSE(plat::IsMenuItemEnabled(menu, 3)) << "the office's layout decides";
  gBartender->RemoveMenu(kTestMenu);
}

TEST_F(AddressPageTest, ATypedFullNameIsSplitOnlyWhenTheLastNameIsFree) {
  struct Case {
    const char* typed;
    const char* lastBefore;
    const char* first;
    const char* last;
  };
  // Only two words with an empty last name are split. Three words stay whole, a last name already
  // present is not overwritten, and a single word leaves nothing to move.
  const Case cases[] = {
      {"Ann Smith", "", "Ann", "Smith"},
      {"Ann Marie Smith", "", "Ann Marie Smith", ""},
      {"Ann Smith", "Lee", "Ann Smith", "Lee"},
      {"Ann", "", "Ann", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Open(Customer("Harbour Tiles", {{"", c.lastBefore}}));
    TypeInto(CardField(kCardFirstName), c.typed);
    // Typing the address moves the focus out of the first name. The card is read right after this
    // and before CollectData, so the split must already have happened when the field was left.
    TypeInto(CardField(kCardAddress1), "1 Quay Street");
    EXPECT_EQ(CardText(kCardFirstName), c.first);
    EXPECT_EQ(CardText(kCardLastName), c.last);
    page->CollectData();
    EXPECT_EQ(S(Working()->GetContactFirst(1)), c.first);
    EXPECT_EQ(S(Working()->GetContactLast(1)), c.last);
    // Bit 1, the names, must be logged in each case, whether or not the text was split.
    EXPECT_NE(Working()->GetAddressByIndex(1)->GetLogChange()->first & 1, 0u);
    // Open overwrites the fixture's document, window and page pointers without closing what they
    // held, and TearDown closes just the last one, so each round has to close its own window.
    CloseWindow();
  }
}

TEST_F(AddressPageTest, ANewCustomersFirstAddressIsDefaultDeliveryAndTheLocalUsers) {
  // Passing true leaves the customer without a file, as one never saved. Customer() has already
  // made the first address the default, so that is reset to 0 here and the page has to fill in the
  // default itself.
  CCustomer* customer = Customer("", {{"", ""}}, true);
  customer->SetDefaultAddrID(0);
  Open(customer);
  const long id = Working()->GetAddrIDByIndex(1);
  EXPECT_EQ(Working()->GetDefaultAddrID(), id);
  EXPECT_EQ(Working()->GetDeliveryAddrID(), id);
  EXPECT_EQ(Working()->GetSalesmanNum(1), kMe);
  page->CollectData();
  // Collecting writes the salesperson field back, so a field that had not been given the local
  // user would overwrite the number set at opening.
  EXPECT_EQ(Working()->GetSalesmanNum(1), kMe) << "the salesperson field shows and answers the local user";
}

TEST_F(AddressPageTest, TheMergedProfileSitsUnderTheCardAndTheSplitLayoutHoldsTheHistory) {
  prefs->SetUserLevel(2);
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}}), true);
  ASSERT_NE(page->GetCompanyProfile(), nullptr);
  EXPECT_EQ(page->GetPersonProfile(), nullptr) << "no person-level property in the office";
  EXPECT_EQ(page->GetHistoryPane(), nullptr);
  EXPECT_EQ(page->GetCompanyProfile()->GetAddressID(), 0);
  // Both frames are converted from their own coordinates to those of the enclosure, since two
  // frames each measured from its own origin could not be compared. Equal edges pass: the profile
  // may start exactly where the card ends.
  LongRect card, profile;
  Card()->GetFrame(&card);
  Card()->FrameToEnclR(&card);
  page->GetCompanyProfile()->GetFrame(&profile);
  page->GetCompanyProfile()->FrameToEnclR(&profile);
  EXPECT_GE(profile.top, card.bottom) << "under the card, not over it";
  EXPECT_TRUE(page->GetCompanyProfile()->IsVisible());
  CloseWindow();

  // The second flag makes Open build a split pane and hand it to the page as its enclosure, and
  // the page must then report that same pane back.
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}}), false, true);
  ASSERT_NE(page->GetHistoryPane(), nullptr);
  EXPECT_EQ(page->GetSplitPane(), splitPane);
  short minWidth = 0, minHeight = 0;
  window->GetMinSize(&minWidth, &minHeight);
  LongRect view;
  window->GetViewPane()->GetFrame(&view);
  // The view's left edge is in scaled units while the minimum width is not, so the edge is scaled
  // down before the 576 is added.
  EXPECT_EQ(minWidth, GUIScaleDownSize(view.left) + 576);
  EXPECT_EQ(CardText(kCardFirstName), "Ann");
}

// Notes, while the page draws, whether the phone list's frame is drawn.
class BorderProbe : public CPane {
 public:
  // The probe is a small pane inside the page, so its Draw runs as part of the page's own drawing.
  // That lets it see a state that exists only while drawing and is undone before the test regains
  // control. Each draw adds one entry to the list, and the newest is at the back.
  BorderProbe(CView* enclosure, CPane* watched)
      : CPane(enclosure, nullptr, 4, 4, 0, 0, sizFIXEDLEFT, sizFIXEDTOP), watched(watched) {}
  void Draw(Rect*) override { seen.push_back(watched->GetBorder() != nullptr); }
  CPane* watched;
  std::vector<bool> seen;
};

TEST_F(AddressPageTest, OnPaperTheNumberListsHaveNoFramesAndGetThemBackAfter) {
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}}));
  auto* phones = static_cast<CPane*>(Card()->FindMyViewByID(kCardPhones)->GetBasedOn(kClassCPane));
  CPaneBorder* frame = phones->GetBorder();
  ASSERT_NE(frame, nullptr);
  auto* probe = new BorderProbe(page, phones);
  LongRect all;
  page->GetFrame(&all);
  Rect area;
  page->FrameToWindR(&all, &area);
  short first = 1, last = 1;
  // The order is what is tested: AboutToPrint takes the frames off, DrawAll lets the probe look,
  // and DonePrinting puts them back. Checking the border only after DonePrinting would miss the
  // middle state.
  page->AboutToPrint(&first, &last);
  page->DrawAll(&area);
  page->DonePrinting();
  // This must stop the test if the probe was not drawn, because back() on an empty vector is
  // undefined. The border is then compared by pointer, so an equal but newly made frame would
  // fail.
  ASSERT_FALSE(probe->seen.empty());
  EXPECT_FALSE(probe->seen.back()) << "no frame on paper";
  EXPECT_EQ(phones->GetBorder(), frame) << "the same frame back";
  page->DrawAll(&area);
  EXPECT_TRUE(probe->seen.back()) << "on screen the frame is drawn";
}

// ---- The contact menu.

TEST_F(AddressPageTest, AddressesSortByContactIgnoringCaseWithTheUnnamedLast) {
  // The addresses are created out of order and "bo" is in lower case, so a sort that minded case
  // would put him after Cy. The id of Cy is taken while he is still fifth, because opening the
  // page moves him to third.
  CCustomer* customer = Customer("Harbour Tiles", {{"bo", "Ek"}, {"", ""}, {"Ann", "Smith"}, {"", ""}, {"Cy", ""}});
  const long cy = customer->GetAddrIDByIndex(5);
  // Unnamed but not empty, so nothing tidies them away.
  customer->SetPhone("1", 2);
  customer->SetPhone("2", 4);
  customer->SetDefaultAddrID(cy);
  customer->SetDeliveryAddrID(customer->GetAddrIDByIndex(1));
  Open(customer);
  EXPECT_EQ(Contacts(), (std::vector<std::string>{"Ann Smith", "bo Ek", "Cy", "", ""}));
  const std::string def = plat::IndString(kMarkTexts, kDefaultMark), del = plat::IndString(kMarkTexts, kDeliveryMark);
  // The marks are added to the names after sorting: bo carries the delivery mark and Cy the
  // default mark. An unnamed contact appears as a single space, so it still has an item and item
  // numbers keep matching address indexes.
  EXPECT_EQ(MenuTexts(kContactMenuID), (std::vector<std::string>{"Ann Smith", "bo Ek" + del, "Cy" + def, " ", " "}));
  EXPECT_EQ(CardText(kCardFirstName), "Cy") << "the shown address is kept by its id";
  auto* icon = dynamic_cast<CDragIcon*>(page->FindMyViewByID(kPageDragIcon));
  ASSERT_NE(icon, nullptr);
  auto* link = dynamic_cast<CAddressHotLink*>(icon->GetDragObject());
  ASSERT_NE(link, nullptr) << "the page's icon drags a link to the address on show";
  EXPECT_EQ(link->GetAddressID(), page->GetShownAddressID());
  EXPECT_EQ(link->GetAddressIndex(), 3);

  // Choosing an item of the menu shows that address.
  page->DoCommand(-(long(kContactMenuID) * 65536 + 2));
  // The negated command carries the menu's number above the low 16 bits and the item within them.
  // Item 2 is bo in the sorted order, though he was created first.
  EXPECT_EQ(CardText(kCardFirstName), "bo");
  EXPECT_EQ(page->GetShownAddressIndex(), 2);
}

TEST_F(AddressPageTest, AnAddressPopupListsEveryContactAfterTheItemsItKeeps) {
  constexpr short kPopupMenu = 7670;
  CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}, {"Bo", "Ek"}});
  customer->SetDeliveryAddrID(customer->GetAddrIDByIndex(1));
  Open(customer);
  plat::AddResource({FourCC("MENU"), kPopupMenu, "", {{"title", "People"}, {"items", nlohmann::json::array()}}});
  auto* popup = new CBroadcastPop(kPopupMenu, page, page, 100, 16, 0, 0, false, false, true);
  plat::MenuRef menu = popup->GetMenu()->GetMacMenu();
  // The menu starts with two items and the call below is told to keep 1: "Everyone" survives,
  // while "stale" has to go before the contacts are added.
  plat::AppendMenuItemText(menu, "Everyone");
  plat::AppendMenuItemText(menu, "stale");
  PreBuildAddrPopup(popup, Working(), 1);
  std::vector<std::string> items;
  for (short i = 1; i <= plat::CountMenuItems(menu); ++i) items.push_back(plat::GetMenuItemText(menu, i));
  // Ann is both default and delivery address, so her item shows both marks, the default's first.
  const std::string both = plat::IndString(kMarkTexts, kDefaultMark) + plat::IndString(kMarkTexts, kDeliveryMark);
  EXPECT_EQ(items, (std::vector<std::string>{"Everyone", "Ann Smith" + both, "Bo Ek"}));
}

// ---- Mended faults.

TEST_F(AddressPageTest, LookingAtACustomerInAStateLayoutOfficeChangesNothing) {
  // The office uses the layout with a state while this customer was stored without one, and the
  // assertion below makes sure of that mismatch. Showing the page must arrange the fields for the
  // office without touching the data.
  StateLayout(true);
  CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}, {"Bo", "Ek"}});
  customer->SetTown("Leeds", 1);
  customer->SetTown("York", 2);
  ASSERT_FALSE(customer->GetHasState());
  Open(customer);
  EXPECT_EQ(CardText(kCardTown), "Leeds");
  EXPECT_EQ(CardText(kCardStateOrTown), "");
  EXPECT_EQ(S(Working()->GetTown(1)), "Leeds");
  EXPECT_EQ(S(Working()->GetTown(2)), "York");
  EXPECT_EQ(S(Working()->GetState(2)), "");
  EXPECT_FALSE(Working()->GetHasState());
  EXPECT_FALSE(Working()->GetHeader()->GetResState(kResStateChanged));
  EXPECT_FALSE(Working()->GetAddressByIndex(1)->GetResState(kResStateChanged)) << "not even the one shown";
  EXPECT_FALSE(Working()->GetAddressByIndex(2)->GetResState(kResStateChanged));
  EXPECT_FALSE(doc->GetChanged()) << "opening asks for no save";

  // Collecting is where the customer takes the layout.
  page->CollectData();
  // Collecting switches the customer to the state layout. York belongs to an address that is not
  // on show, so its town must come through the switch without ever passing through the card.
  EXPECT_TRUE(Working()->GetHasState());
  EXPECT_EQ(S(Working()->GetTown(1)), "Leeds");
  EXPECT_EQ(S(Working()->GetTown(2)), "York") << "an address not shown keeps its town";
}

TEST_F(AddressPageTest, DeletingTheDefaultMakesTheFirstLiveAddressTheDefault) {
  // The ids are taken up front because indexes shift once an address is deleted. Ann is both
  // default and delivery address, so her deletion has to move both to Bo.
  CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}, {"Bo", "Ek"}, {"Cy", "Orr"}});
  const long ann = customer->GetAddrIDByIndex(1), bo = customer->GetAddrIDByIndex(2);
  customer->SetDefaultAddrID(ann);
  customer->SetDeliveryAddrID(ann);
  // The document's master holds every address: they are all stored ones.
  Open(customer);
  ASSERT_EQ(CardText(kCardFirstName), "Ann");
  // The Return key is queued before the command runs, so that a question raised inside DoCommand
  // finds its answer waiting. Posted afterwards, it would come too late.
  RunWith([&] {
    PostKey('\r');
    page->DoCommand(cmdDeleteAddress);
  });
  // The list still finds the deleted address by its id, whereas GetNumAddresses below leaves it
  // out: three addresses become two.
  auto* gone = static_cast<CDBResObject*>(Working()->GetAddressList()->FindObjectByID(ann));
  ASSERT_NE(gone, nullptr) << "a stored address stays, marked, until the save";
  EXPECT_TRUE(gone->GetResState(kResStateDeleted));
  EXPECT_EQ(Working()->GetDefaultAddrID(), bo);
  EXPECT_EQ(Working()->GetDeliveryAddrID(), bo);
  EXPECT_EQ(Working()->GetNumAddresses(), 2);
  EXPECT_EQ(CardText(kCardFirstName), "Bo") << "the new default is shown";
  EXPECT_EQ(MenuTexts(kContactMenuID).size(), 2u);
}

TEST_F(AddressPageTest, AnAddressReplacedWhileShownIsFollowedToItsSuccessor) {
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}, {"Bo", "Ek"}}));
  CAddress* shown = page->GetShownAddress();
  ASSERT_NE(shown, nullptr);
  // The successor starts as a copy and then gets its own id and first name, so that following it
  // shows in the pointer, the id and the card's text.
  auto* successor = new CAddress(*shown);
  successor->SetResID(4242);
  successor->SetFirstName("Anna");
  // The old address is deleted here: the page must not touch it again.
  shown->HandInResignation(successor);
  EXPECT_EQ(page->GetShownAddress(), successor);
  EXPECT_EQ(page->GetShownAddressID(), 4242);
  EXPECT_EQ(CardText(kCardFirstName), "Anna");
  // Typing after the replacement shows that edits reach the successor: "Smith" and "-Lee" are
  // collected into it as "Smith-Lee".
  TypeInto(CardField(kCardLastName), "-Lee");
  page->CollectData();
  EXPECT_EQ(S(successor->GetLastName()), "Smith-Lee");
}

// ---- Commands.

TEST_F(AddressPageTest, TheOnlyAddressIsNeverDeleted) {
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}}));
  // Here the command ends normally with 0 after its alert, unlike a refusal for a missing right,
  // which ends in kFailCancelled.
  EXPECT_EQ(Command(cmdDeleteAddress), 0);
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown()[0].params[0], plat::IndString(kAddressAlerts, kLastAddressAlert));
  EXPECT_EQ(Working()->GetNumAddresses(), 1);
  EXPECT_FALSE(Working()->GetAddressByIndex(1)->GetResState(kResStateDeleted));
}

TEST_F(AddressPageTest, NewDuplicateCopyAndPasteMakeAddressesOfTheirOwn) {
  CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}});
  customer->SetAddr1("1 Quay Street", 1);
  customer->SetTown("Hull", 1);
  Open(customer);

  // A duplicate takes over the postal address but not the name, so the first name is empty and
  // "Bo" can be typed into it below.
  page->DoCommand(cmdDuplicateAddress);
  ASSERT_EQ(Working()->GetNumAddresses(), 2);
  EXPECT_EQ(CardText(kCardFirstName), "");
  EXPECT_EQ(CardText(kCardAddress1), "1 Quay Street");
  const long copyID = page->GetShownAddressID();
  EXPECT_NE(copyID, Working()->GetAddrIDByIndex(Working()->GetAddrIndexByWholeContact("Ann Smith")));
  TypeInto(CardField(kCardFirstName), "Bo");

  // Nothing is collected by the test between typing and copying, so the command itself has to take
  // in the name on the card. The last name is empty, which is why the first line of the copied
  // text is just "Bo" and a carriage return.
  page->DoCommand(cmdCopyContact);
  EXPECT_EQ(ClipText(plat::kScrapFlavorTypeText).substr(0, 3), "Bo\r");
  EXPECT_NE(ClipText(plat::kScrapFlavorTypeText).find("1 Quay Street"), std::string::npos);
  page->DoCommand(cmdPasteAddress);
  ASSERT_EQ(Working()->GetNumAddresses(), 3);
  EXPECT_NE(page->GetShownAddressID(), copyID) << "the pasted address is a new one, shown";
  EXPECT_EQ(CardText(kCardFirstName), "Bo");
  EXPECT_EQ(CardText(kCardAddress1), "1 Quay Street");
}

TEST_F(AddressPageTest, SwappingPostCodeAndTownTwicePutsThemBack) {
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}}));
  // Gives the left, top and right edges in the enclosure's coordinates, where moving a field
  // shows. The whole triple is compared after the second swap, so a small drift in position or
  // width would fail too.
  auto place = [&](short item) {
    LongRect r;
    CardField(item)->GetFrame(&r);
    CardField(item)->FrameToEnclR(&r);
    return std::vector<long>{r.left, r.top, r.right};
  };
  const auto postCode = place(kCardPostCode), town = place(kCardStateOrTown);
  page->DoCommand(cmdSwapPostCode);
  EXPECT_TRUE(Working()->GetPostCodeAfter());
  EXPECT_GT(place(kCardPostCode)[0], place(kCardStateOrTown)[0]) << "the post code after the town";
  page->DoCommand(cmdSwapPostCode);
  EXPECT_FALSE(Working()->GetPostCodeAfter());
  EXPECT_EQ(place(kCardPostCode), postCode);
  EXPECT_EQ(place(kCardStateOrTown), town);
}

TEST_F(AddressPageTest, TurningTheStateFieldOffEmptiesEveryStateAtTheNextCollect) {
  CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}, {"Bo", "Ek"}});
  // The office's flag is off in this fixture, so the state field is shown because of the
  // customer's own setting.
  customer->SetHasState(true);
  customer->SetTown("Austin", 1);
  customer->SetState("TX", 1);
  customer->SetState("OR", 2);
  Open(customer);
  EXPECT_TRUE(CardField(kCardTown)->IsVisible());
  EXPECT_EQ(CardText(kCardTown), "Austin");
  EXPECT_EQ(CardText(kCardStateOrTown), "TX");
  page->DoCommand(cmdStateField);
  EXPECT_FALSE(CardField(kCardTown)->IsVisible());
  EXPECT_EQ(CardText(kCardStateOrTown), "Austin") << "the town moves into the one field left";
  // Switching the field on again brings "Austin" back to the town but not "TX" to the state. The
  // collect below empties Bo's "OR" as well, even though the field ends up on.
  page->DoCommand(cmdStateField);
  EXPECT_TRUE(CardField(kCardTown)->IsVisible());
  EXPECT_EQ(CardText(kCardTown), "Austin");
  page->CollectData();
  EXPECT_TRUE(Working()->GetHasState());
  EXPECT_EQ(S(Working()->GetTown(1)), "Austin");
  EXPECT_EQ(S(Working()->GetState(1)), "");
  EXPECT_EQ(S(Working()->GetState(2)), "") << "every address, also one not shown";
}

TEST_F(AddressPageTest, ASharedPostalAddressIsChangedWhereTheUserAgrees) {
  CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}, {"Bo", "Ek"}, {"Cy", "Orr"}, {"Di", "Fox"}});
  // Ann, Bo and Cy share street and town, while Di has only a town of her own, so a change to
  // Ann's address should raise questions about Bo and Cy alone.
  for (long i = 1; i <= 3; ++i) {
    customer->SetAddr1("1 Quay Street", i);
    customer->SetTown("Hull", i);
  }
  customer->SetTown("York", 4);
  Open(customer);
  ASSERT_EQ(CardText(kCardFirstName), "Ann");
  TypeInto(CardField(kCardStateOrTown), " East");
  // The last match is asked first and refused; the next one is agreed to.
  RunWith([&] {
    // The keys are used up in the order posted. Escape answers for Cy, the last match, and Return
    // for Bo, so Cy keeps "Hull" and Bo gets "Hull East". Reversing the two keys would reverse the
    // outcome.
    PostKey(0x1B, plat::kEscapeKeyCode);
    PostKey('\r');
    page->DoCommand(cmdNextAddress);
  });
  auto town = [&](const char* contact) { return S(Working()->GetTown(Working()->GetAddrIndexByWholeContact(contact))); };
  EXPECT_EQ(town("Ann Smith"), "Hull East");
  EXPECT_EQ(town("Bo Ek"), "Hull East");
  EXPECT_EQ(town("Cy Orr"), "Hull") << "refused";
  EXPECT_EQ(town("Di Fox"), "York") << "another address altogether";
  EXPECT_EQ(CardText(kCardFirstName), "Bo");
}

// ---- Rights.

TEST_F(AddressPageTest, CommandsNeedingARightTheUserLacksAreRefusedAndChangeNothing) {
  struct Case {
    long command;
    long function;
    unsigned char rights;
  };
  // Each row grants less than its command needs: seeing is not enough to paste or to switch the
  // state field, and the commands that read the numbers are tried with no right at all.
  const Case cases[] = {
      {cmdPasteAddress, kPrivAddressNames, kRightSee},
      {cmdStateField, kPrivAddressPostal, kRightSee},
      {cmdCopyAll, kPrivAddressNumbers, 0},
      {cmdOpenWebSite, kPrivAddressNumbers, 0},
      {cmdDialPhone, kPrivAddressNumbers, 0},
      {cmdDialFax, kPrivAddressNumbers, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}});
    customer->SetPhone("555 1234", 1);
    customer->SetWebSite(CString("http://harbour.example"), 1);
    Open(customer);
    // The copy is made while the rights are still whole. It gives Paste an address to work on, so
    // that its refusal comes from the right, and gives the later comparison a known clipboard.
    page->DoCommand(cmdCopyContact);
    const std::string clip = ClipText(OSType(kAddressFlavour));
    Rights(c.function, c.rights);
    // Cleared just before the command, so that the one alert counted below is the refusal's.
    plat::ClearAlertsShown();
    EXPECT_EQ(Command(c.command), kFailCancelled);
    EXPECT_EQ(plat::AlertsShown().size(), 1u) << "the user is told";
    EXPECT_EQ(Working()->GetNumAddresses(), 1);
    EXPECT_FALSE(Working()->GetHasState());
    EXPECT_EQ(ClipText(OSType(kAddressFlavour)), clip);
    // The rights belong to the properties file, which lasts through all the rounds, so they are
    // given back before the next case takes away its own.
    Rights(c.function, kRightSee | kRightChange | kRightDelete);
    CloseWindow();
  }
}

TEST_F(AddressPageTest, ViewsTheUserMayNotSeeAreHidden) {
  // Two separate causes are set up: the missing right hides the phones and the web site, while
  // user level 1 hides the notes.
  prefs->SetUserLevel(1);
  Rights(kPrivAddressNumbers, 0);
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}}));
  EXPECT_FALSE(Card()->FindMyViewByID(kCardPhones)->IsVisible());
  EXPECT_FALSE(Card()->FindMyViewByID(kCardWebSite)->IsVisible());
  EXPECT_TRUE(Card()->FindMyViewByID(kCardAddress1)->IsVisible());
  EXPECT_FALSE(CardField(kCardNotes)->IsVisible()) << "notes only at the full level";
  // The page stays open while the level rises, so the notes have to appear without the customer
  // being shown again.
  prefs->SetUserLevel(2);
  EXPECT_TRUE(CardField(kCardNotes)->IsVisible());
}

// ---- The salesperson field.

TEST_F(AddressPageTest, TheSalespersonFieldShowsTheUsersAndKeepsAnUnknownNumberBehindNone) {
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}}));
  auto* field = static_cast<CSalespersonField*>(page->FindMyViewByID(kPageSalesperson));
  ASSERT_NE(field, nullptr);
  CPopupMenu* menu = field->GetPopup()->GetMenu();
  std::vector<std::string> items;
  for (short i = 1; i <= menu->GetNumItems(); ++i) items.push_back(menu->GetItemString(i));
  const std::string login = plat::IndString(2073, 82);
  // The editor's two items follow the users.
  EXPECT_EQ(items, (std::vector<std::string>{plat::IndString(2073, 40), "Mia Berg" + login, "Tom Hale" + login, "-",
                                             "Edit Salespeople\u2026"}));
  // The field is given a user's number, not a menu position: none is item 1, Mia 2 and Tom 3.
  field->DisplayData(kColleague);
  EXPECT_EQ(field->CollectDataNum(), kColleague);
  EXPECT_EQ(menu->GetCheckedItem(), 3);
  // A salesperson no longer among the users shows as none, but the record
  // keeps them until the user chooses.
  field->DisplayData(999);
  // The checked item and the collected number part ways here: the menu shows item 1, none, while
  // collecting still answers 999. Taking the number from the checked item would lose the stored
  // salesperson on the next collect.
  EXPECT_EQ(field->CollectDataNum(), 999u);
  EXPECT_EQ(menu->GetCheckedItem(), 1);
}

}  // namespace cust_address_test
}  // namespace contactswindowtest

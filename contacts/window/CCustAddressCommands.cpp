// The address page's commands, menus, notices and rights.

#include <cstring>
#include <memory>
#include <string>

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CAddressCard.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustProfile.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CEMailList.h"
#include "contacts/window/CPeopleChooser.h"
#include "contacts/window/CSalespersonField.h"
#include "contacts/window/CustAddressItems.h"
#include "documents/links/LinkServices.h"
#include "documents/office/CPropsDoc.h"
#include "documents/presets/CEditChoiceField.h"
#include "documents/presets/CPresetChoiceField.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/privileges/FieldPrivs.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/documents/CClipboard.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "platform/memory/Memory.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/tables/CPhoneList.h"
#include "ui/text/CAbstractText.h"
#include "util/find/MatchTests.h"
#include "util/find/Sorting.h"
#include "util/help/HelpLauncher.h"
#include "util/system/WebAddresses.h"
#include "util/text/LineScan.h"
#include "util/text/WebTexts.h"

using namespace cust_address;

namespace cust_address_commands {

constexpr short kAddressHelpChapter = 43;
constexpr short kAddressHelpSection = 49;
// One bit for each group of an address's fields, handed to LogAddressChange by the notices below.
// 128 is the top bit of an unsigned char, so a further group would need a wider type.
constexpr unsigned char kLogNames = 1;
constexpr unsigned char kLogPostal = 2;
constexpr unsigned char kLogPhones = 4;
constexpr unsigned char kLogFaxes = 8;
constexpr unsigned char kLogEMails = 16;
constexpr unsigned char kLogSalesperson = 32;
constexpr unsigned char kLogNotes = 64;
constexpr unsigned char kLogJob = 128;
// These go into customerLog for the customer itself. They share the values 1 and 2 with the
// address bits above, so the two sets must not be mixed.
constexpr unsigned long kDocLogName = 1;
constexpr unsigned long kDocLogCode = 2;
constexpr long kObjectReplaced = 2038;
constexpr long kObjectIDChanged = 2042;
constexpr long kPresetChanged = 2062;
constexpr long kListInserted = FourCC("ARR0");
constexpr long kListDeleted = FourCC("ARR1");
constexpr short kUserLevelFull = 2;
constexpr short kEditKindAddress = 23;


// Null while there are no preferences; SetViewRestrictions then treats every field as visible.
CPropsDoc* AddressOfficeProps() { return gUserPrefs ? gUserPrefs->GetPropsDoc() : nullptr; }

// The card's item that holds `view`, or 0 for a view outside the card.
short CardItemOf(CView* card, CView* view) {
  // Climbs until the next view up is the card, so a line deep inside the e-mail list answers with
  // the item of the whole list. Test the card for null before calling: the topmost view's null
  // enclosure would otherwise count as a match.
  for (CView* v = view; v; v = v->GetEnclosure())
    if (v->GetEnclosure() == card) return short(v->GetID());
  return 0;
}

// The caller owns the returned handle and must dispose of it; a failed allocation raises instead
// of returning null.
Handle TextHandle(const std::string& text) {
  Handle h = nullptr;
  FailOSErr(plat::PtrToHand(text.data(), &h, plat::Size(text.size())));
  return h;
}

}  // namespace cust_address_commands

using namespace cust_address_commands;

// ---- Rights.

bool CCustAddress::CheckRight(long id, bool change) {
  // A page without a document has no rights to ask, so everything is allowed.
  CCustInfo* doc = GetDocument();
  if (!doc) return true;
  return change ? doc->CanChangeFile(id, true) : doc->CanSeeFile(id, true);
}

// Asks the see and change rights once per group of fields and applies them to each view of the
// group. It runs again when the user level changes, so it has to set both the allowed and the
// refused state.
void CCustAddress::SetViewRestrictions() {
  CCustInfo* doc = GetDocument();
  CPropsDoc* props = AddressOfficeProps();
  auto see = [&](long id) { return !props || props->Privileges()->CanSee(id, false); };
  auto change = [&](long id) { return !doc || doc->CanChangeFile(id, false); };
  // Looks the items up by id under the given root. A null root or an item the layout lacks is
  // skipped, so one list serves every layout.
  auto apply = [&](CView* root, std::initializer_list<short> items, long priv) {
    const bool s = see(priv), c = change(priv);
    auto* farm = root ? static_cast<CTEMPLFarm*>(root->GetBasedOn(kClassCTEMPLFarm)) : nullptr;
    for (short item : items)
      if (CView* view = farm ? farm->FindMyViewByID(item) : nullptr) SetFieldPrivs(view, s, c);
  };
  apply(this, {kPageCompany, kPageCode, kPageCardPlace}, kPrivAddressNames);
  apply(card, {kCardAddress1, kCardAddress2, kCardTown, kCardPostCode, kCardStateOrTown, kCardCountry,
               kCardAddress1Label, kCardAddress2Label, kCardTownLabel, kCardPostCodeLabel, kCardStateOrTownLabel,
               kCardCountryLabel},
        kPrivAddressPostal);
  // One right covers phones, faxes, e-mails and the web site, which is why dialling and opening
  // the web site check the same right in DoCommand.
  apply(card, {kCardPhones, kCardFaxes, kCardPhoneLabel, kCardFaxLabel, 32, 33, kCardEMails, kCardEMailLabel,
               kCardWebSite, kCardWebLabel, kCardWebButtonLabel, kPageWebDomain},
        kPrivAddressNumbers);
  apply(card, {kCardNotes, kCardNotesLabel}, kPrivAddressNotes);
  if (salespersonField) SetFieldPrivs(salespersonField, see(kPrivAddressSalesperson), change(kPrivAddressSalesperson));
  // Notes and profiles are for users who see everything.
  const bool full = gUserPrefs && gUserPrefs->GetUserLevel() == kUserLevelFull;
  // Notes need both the full user level and their own see right; the profiles below depend on the
  // level alone.
  for (short item : {kCardNotes, kCardNotesLabel})
    if (CView* view = card->FindMyViewByID(item)) view->SetVisible(full && see(kPrivAddressNotes));
  for (CCustProfile* profile : {companyProfile, personProfile})
    if (profile) profile->SetVisible(full);
}

// ---- Menus.

void SortCustomerAddresses(CCustomer* customer) {
  if (!customer || !customer->IsLoaded()) return;
  CObjectList* list = customer->GetAddressList();
  if (!list || list->GetNumItems() < 2) return;
  // Sorts the customer's own list in place, so an address's index holds only until the next sort.
  // Whatever must outlast a sort has to keep the record id.
  SortItTurbo(
      list->GetList(),
      [](void* a, void* b, void*) -> int {
        // The list stores its entries as CDBObject pointers, so the void pointer must go back to
        // that type before the cast down to CAddress.
        const std::string x = StdString(static_cast<CAddress*>(static_cast<CDBObject*>(a))->GetWholeContact());
        const std::string y = StdString(static_cast<CAddress*>(static_cast<CDBObject*>(b))->GetWholeContact());
        // The unnamed come after every named one.
        if (x.empty() != y.empty()) return x.empty() ? 1 : -1;
        return CompareCStrings(x.c_str(), y.c_str(), true);
      },
      nullptr, true);
}

namespace cust_address_commands {

// Appends one item per address in index order, without skipping any, because DoCommand turns the
// item number straight back into an index. An unnamed address therefore still gets an item, made
// of a single blank.
void FillAddressMenu(plat::MenuRef menu, CCustomer* customer) {
  if (!menu || !customer) return;
  const long defaultID = customer->GetDefaultAddrID(), deliveryID = customer->GetDeliveryAddrID();
  for (long i = 1; i <= customer->GetNumAddresses(); ++i) {
    std::string text = StdString(customer->GetWholeContact(i));
    const long id = customer->GetAddrIDByIndex(i);
    // An address can be both, and then carries both marks, the default one first.
    if (id == defaultID) text += plat::IndString(kMarkTexts, kDefaultMark);
    if (id == deliveryID) text += plat::IndString(kMarkTexts, kDeliveryMark);
    // Taken as it stands: a name may hold what menu texts read as marks.
    plat::AppendMenuItemText(menu, text.empty() ? std::string(" ") : text);
  }
}

// Deletes from the end, so the first items keep their numbers. A null menu, or one with no more
// than the kept items, is left alone.
void EmptyMenu(plat::MenuRef menu, short keep) {
  while (menu && plat::CountMenuItems(menu) > keep) plat::DeleteMenuItem(menu, plat::CountMenuItems(menu));
}

}  // namespace cust_address_commands

// Creates the menu on its first use and then looks it up again. Should it still be missing, both
// helpers below accept null and nothing happens.
void PreBuildAddrPopup(long menuID, CCustomer* customer, short keep) {
  if (!gBartender) return;
  plat::MenuRef menu = gBartender->FindMacMenu(short(menuID));
  if (!menu) {
    gBartender->AddMenu(short(menuID), false, 0);
    menu = gBartender->FindMacMenu(short(menuID));
  }
  EmptyMenu(menu, keep);
  FillAddressMenu(menu, customer);
}

// The items are changed directly in the underlying menu, so the popup has to be told afterwards.
void PreBuildAddrPopup(CBroadcastPop* popup, CCustomer* customer, short keep) {
  CPopupMenu* menu = popup ? popup->GetMenu() : nullptr;
  if (!menu) return;
  EmptyMenu(menu->GetMacMenu(), keep);
  FillAddressMenu(menu->GetMacMenu(), customer);
  menu->MenuItemsChanged();
}

// Sorting has to come before filling: item n of menu 232 stands for index n of the sorted list,
// both for the check marks in UpdateMenus and for the choice in DoCommand.
void CCustAddress::BuildContactMenu() {
  // While rebuilding is held, a call only leaves a note, so many changes in a row cost one rebuild
  // at the release.
  if (rebuildHold > 0) {
    rebuildPending = true;
    return;
  }
  CCustomer* customer = GetCustObject();
  if (!customer || !customer->IsLoaded()) return;
  SortCustomerAddresses(customer);
  PreBuildAddrPopup(kContactMenuID, customer, 0);
  if (salespersonField) salespersonField->BuildSalesPersonPop();
  // The salesperson list has just been rebuilt, so the shown address's salesperson is set in it
  // again.
  if (shownAddress && salespersonField) salespersonField->DisplayData(shownAddress->GetSalesmanNum());
  if (chooser) chooser->CatchUp();
}

void CCustAddress::AddMenus() {
  if (historyPane) historyPane->AddMenus();
}

void CCustAddress::RemoveMenus() {
  if (historyPane) historyPane->RemoveMenus();
}

void CCustAddress::UpdateMenus() {
  CCustPane::UpdateMenus();
  CCustomer* customer = GetCustObject();
  if (!gBartender || !customer || !customer->IsLoaded()) return;
  // Check Address (2365) is passed on and nothing above the page answers it
  // yet, so it stays disabled rather than doing nothing.
  for (long command : {cmdCopyContact, cmdCopyAll, cmdSwapPostCode, cmdNewAddress, cmdDeleteAddress, cmdMakeDefault,
                       cmdDuplicateAddress, cmdMakeDelivery, cmdDontLinkEMails})
    gBartender->EnableCmd(command);
  gBartender->CheckMarkCmd(cmdDontLinkEMails, customer->GetDontLinkEMails());
  gBartender->CheckMarkCmd(cmdSwapPostCode, customer->GetPostCodeAfter());
  // Where the region already has a state line there is nothing to switch, so the command stays
  // disabled here and DoCommand passes it on.
  if (!LocaleHasStateLayout()) {
    gBartender->EnableCmd(cmdStateField);
    gBartender->CheckMarkCmd(cmdStateField, customer->GetHasState());
  }
  // New Object belongs to the page only while the focus is inside it. Without a history pane it
  // means a new address, and the menu is told so.
  if (ViewContainsGopher(this)) {
    gBartender->EnableCmd(cmdNewObject);
    if (!historyPane)
      if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kEditKindAddress, 0, false);
  }
  // Only the program's own address format can be pasted as an address; plain text on the clipboard
  // does not enable the command.
  if (gClipboard && gClipboard->DataSize(OSType(kAddressFlavour)) > 0) gBartender->EnableCmd(cmdPasteAddress);
  const long shownIndex = GetShownAddressIndex();
  // A contact item's command is the negative of menu id times 65536 plus item number. For the
  // third address that is -(232 * 65536 + 3) = -15204355.
  for (long i = 1; i <= customer->GetNumAddresses(); ++i)
    gBartender->CheckMarkCmd(-(long(kContactMenuID) * 65536 + i), i == shownIndex);
  // Id 0 stands for no shown address, so it must not be taken for a match with a default or
  // delivery id of 0.
  gBartender->CheckMarkCmd(cmdMakeDefault, shownAddressID != 0 && shownAddressID == customer->GetDefaultAddrID());
  gBartender->CheckMarkCmd(cmdMakeDelivery, shownAddressID != 0 && shownAddressID == customer->GetDeliveryAddrID());
}

// ---- Commands.

bool CCustAddress::ValidateBeforeChange() { return AddressValidate(); }

// Selecting the whole name lets the next keystroke replace it. If the field holding the focus
// refuses to give it up, nothing is selected.
void CCustAddress::FocusFirstName() {
  if (!firstNameField) return;
  if (firstNameField->BecomeGopher(true)) firstNameField->SelectAll(true);
}

// The address must already be in the customer's list. The rebuild sorts it into place, and it is
// then chosen by id because its index may have moved. SetChanged comes last since it marks the
// shown address, which by then is the new one.
void CCustAddress::ShowNewAddress(CAddress* address) {
  BuildContactMenu();
  ChangeAddressID(address->GetResID());
  FocusFirstName();
  SetChanged(true);
}

void CCustAddress::DoCommand(long command) {
  CCustomer* customer = GetCustObject();
  if (command < 0) {
    // Undoes the numbering used in UpdateMenus: -15204355 gives 15204355 - 15204352 = 3, the third
    // address. A command of another menu falls outside 1 to 65535 and goes straight to the base
    // class.
    const long n = -command - long(kContactMenuID) * 65536;
    if (n >= 1 && n < 65536 && customer) {
      // Entries that fail validation keep the present address on the card, so the user can correct
      // them.
      if (!ValidateBeforeChange()) return;
      const long id = customer->GetAddrIDByIndex(n);
      if (id != 0 && id != shownAddressID) {
        // The focus is noted before the switch, so someone stepping through names lands on the
        // selected first name of the next contact.
        const bool nameFocus = IsNameField(gGopher);
        ChangeAddressID(id);
        if (nameFocus) FocusFirstName();
      }
    }
    CCustPane::DoCommand(command);
    return;
  }
  switch (command) {
    case cmdPasteAddress:
      // With nothing to paste the command is not handled here but goes on to the base class after
      // the switch.
      if (!gClipboard || gClipboard->DataSize(OSType(kAddressFlavour)) <= 0) break;
      // A pasted address is a new address: the same right as New Address.
      if (!CheckRight(kPrivAddressNames, true)) Failure(kFailCancelled, 0);
      PasteAddress();
      return;
    case cmdAddressHelp:
      GoToHelp(kAddressHelpChapter, kAddressHelpSection, 0);
      return;
    case cmdNewObject:
      // Without a history pane the command is sent through DoCommand again, so that the rights and
      // validation of New Address apply to it as well.
      if (historyPane) historyPane->DoCommand(command);
      else DoCommand(cmdNewAddress);
      return;
    case cmdCopyContact:
      if (!CheckRight(kPrivAddressPostal, false)) Failure(kFailCancelled, 0);
      CopyContact(false);
      return;
    case cmdCopyAll:
      // Its text holds the phones and faxes as well as the postal address.
      if (!CheckRight(kPrivAddressPostal, false) || !CheckRight(kPrivAddressNumbers, false)) Failure(kFailCancelled, 0);
      CopyContact(true);
      return;
    case cmdSwapPostCode:
      if (!customer || !CheckRight(kPrivAddressPostal, true)) return;
      // The customer's flag is turned first, because SwapPanes arranges the fields by what the
      // customer holds.
      customer->SetPostCodeAfter(!customer->GetPostCodeAfter());
      SwapPanes();
      MarkHeaderChanged();
      SetChanged(true);
      return;
    case cmdStateField:
      if (LocaleHasStateLayout()) break;
      if (!customer) return;
      if (!CheckRight(kPrivAddressPostal, true)) Failure(kFailCancelled, 0);
      customer->SetHasState(!customer->GetHasState());
      MarkHeaderChanged();
      FixState();
      // Only switching the state field off is remembered in stateCleared; switching it on leaves
      // that flag as it was.
      if (!customer->GetHasState()) stateCleared = true;
      SetChanged(true);
      return;
    case 2240:
    case 2241:
    case 2242:
    case 2243:
    case 2244:
    case 2247:
      // These commands belong to the history in the split layout; a page without one passes them
      // on.
      if (!historyPane) break;
      historyPane->DoCommand(command);
      return;
    case cmdNewAddress:
    case cmdDuplicateAddress: {
      if (!customer || !CheckRight(kPrivAddressNames, true)) return;
      if (!ValidateBeforeChange()) return;
      // Taking the focus to the page makes the edited field give it up, so a typed name is split
      // and written back before the fields are collected and the card changes.
      BecomeGopher(true);
      CollectAddress();
      CAddress* address = nullptr;
      if (command == cmdDuplicateAddress && shownAddress) {
        // The copy keeps the postal fields and numbers but becomes a record of its own: id 0
        // instead of the source's id, no changed or deleted mark, and empty names for another
        // person at the same place.
        address = new CAddress(*shownAddress);
        address->SetResID(0);
        address->SetResState(kResStateChanged | kResStateDeleted, false);
        address->SetFirstName("");
        address->SetLastName("");
        customer->AppendAddress(address);
      } else {
        // Duplicate Address also ends here when no address is shown, and then gives a blank one.
        address = customer->GetNewAddress();
      }
      ShowNewAddress(address);
      return;
    }
    case cmdDeleteAddress:
      DeleteShownAddress();
      return;
    case cmdMakeDefault:
    case cmdMakeDelivery:
      if (!customer || !shownAddress || !CheckRight(kPrivAddressNames, true)) return;
      if (command == cmdMakeDefault) customer->SetDefaultAddrID(shownAddressID);
      else customer->SetDeliveryAddrID(shownAddressID);
      MarkHeaderChanged();
      // The default and delivery marks are part of the item texts, so the menu has to be filled
      // again.
      BuildContactMenu();
      SetChanged(true);
      if (card) card->Refresh();
      return;
    case cmdAddressPassOn:
      break;
    case cmdDontLinkEMails:
      if (!customer || !CheckRight(kPrivAddressPostal, true)) return;
      customer->SetDontLinkEMails(!customer->GetDontLinkEMails());
      MarkHeaderChanged();
      SetChanged(true);
      return;
    case cmdPreviousAddress:
    case cmdPreviousAddressKey:
    case cmdNextAddress:
    case cmdNextAddressKey: {
      if (!customer || !ValidateBeforeChange()) return;
      const bool next = command == cmdNextAddress || command == cmdNextAddressKey;
      // Stepping does not wrap. With three addresses and the third shown, next gives 4 and nothing
      // happens; with none shown the index is 0, so next shows the first.
      const long index = GetShownAddressIndex() + (next ? 1 : -1);
      if (index >= 1 && index <= customer->GetNumAddresses()) ChangeAddressID(customer->GetAddrIDByIndex(index));
      return;
    }
    case cmdOpenWebSite: {
      // The web site is hidden from a user without the numbers' see right.
      if (!CheckRight(kPrivAddressNumbers, false)) Failure(kFailCancelled, 0);
      // Read from the field rather than the record, so an address just typed opens without being
      // saved first.
      const CString web = webSiteField ? webSiteField->GetTextCString() : CString();
      if (!web.IsEmpty()) OpenURL(web);
      return;
    }
    case cmdDialPhone:
    case cmdDialFax:
      if (!CheckRight(kPrivAddressNumbers, false)) Failure(kFailCancelled, 0);
      DialList(command == cmdDialFax);
      return;
    default:
      break;
  }
  CCustPane::DoCommand(command);
}

void CCustAddress::DeleteShownAddress() {
  CCustomer* customer = GetCustObject();
  if (!customer || !shownAddress) return;
  // The refusal was told; the cancel that ends the command is not.
  if (CCustInfo* doc = GetDocument(); doc && !doc->CanDeleteFile(kPrivAddressNames, true)) Failure(kFailCancelled, 0);
  // A customer keeps at least one address, so the last one cannot be deleted.
  if (customer->GetNumAddresses() < 2) {
    AlertDialogString(kAddressAlerts, kLastAddressAlert);
    return;
  }
  // Collected first, so that the question names the contact as typed and an address the user has
  // just filled does not pass for an empty one.
  CollectAddress();
  // An empty address goes without a question.
  if (!shownAddress->EmptyDisplay()) {
    const std::string question = ReplaceParam(plat::IndString(kAddressAlerts, kDeleteAddressQuestion),
                                              StdString(shownAddress->GetWholeContact()), 0);
    Str255 text;
    TCLctopstrcpy(text, question.c_str());
    if (!ConfirmDialog(text, 0, 0, 0)) return;
  }
  BecomeGopher(true);
  // The pointer is kept aside because the page lets go of the address before it is deleted. The
  // order matters: the page must not depend on, or show, an object that is going away.
  CAddress* gone = shownAddress;
  DetachShownAddress();
  DeleteAddress(gone);
  // The deleted record's id must not linger while the default address takes its place.
  shownAddressID = 0;
  ChangeAddressID(customer->GetDefaultAddrID());
  BuildContactMenu();
  FocusFirstName();
}

// Puts the contact on the clipboard in two forms: text for other programs, and the program's own
// format that PasteAddress reads back.
void CCustAddress::CopyContact(bool all) {
  CCustomer* customer = GetCustObject();
  if (!customer || !shownAddress || !gClipboard) return;
  // Brings unsaved typing into the record, from which both forms are made.
  CollectAddress();
  const long index = GetShownAddressIndex();
  std::string text;
  if (all) {
    // Lines are parted by carriage returns. An empty value leaves an empty line, so each part
    // keeps its order; only the title and its blank are dropped when there is none.
    text = StdString(customer->GetName()) + "\r" + StdString(customer->GetCode()) + "\r";
    const std::string title = StdString(shownAddress->GetTitle());
    if (!title.empty()) text += title + " ";
    text += StdString(shownAddress->GetWholeContact()) + "\r" + StdString(shownAddress->GetJobTitle()) + "\r" +
            StdString(customer->GetWholeAddress(index, false)) + "\r" + StdString(shownAddress->GetPhone()) + "\r" +
            StdString(shownAddress->GetFax());
  } else {
    text = StdString(shownAddress->GetWholeContact()) + "\r" + StdString(customer->GetWholeAddress(index, true));
  }
  // Both forms are complete before the clipboard is emptied, so a failure while building them
  // leaves its old content in place.
  CDBStream stream(kAddressClipVersion);
  shownAddress->GetClipData(&stream);
  Handle textData = TextHandle(text);
  gClipboard->EmptyScrap();
  try {
    gClipboard->PutData(plat::kScrapFlavorTypeText, textData);
    gClipboard->PutData(OSType(kAddressFlavour), stream.GetDBHandle());
  } catch (const CException&) {
    // The text handle stays this method's own, so it is disposed of here as well as after success.
    plat::DisposeHandle(textData);
    throw;
  }
  plat::DisposeHandle(textData);
}

void CCustAddress::PasteAddress() {
  CCustomer* customer = GetCustObject();
  if (!customer || !gClipboard) return;
  Handle data = nullptr;
  if (!gClipboard->GetData(OSType(kAddressFlavour), &data) || !data) return;
  CDBStream stream(data, true);
  // Until it is appended the address belongs to this method, so a failed read has to delete it. It
  // joins the customer's list only once it is completely read.
  auto* address = new CAddress;
  try {
    address->SetClipData(&stream);
  } catch (const CException&) {
    delete address;
    throw;
  }
  customer->AppendAddress(address);
  ShowNewAddress(address);
}

void CCustAddress::DialList(bool fax) {
  CPhoneList* list = fax ? faxList : phoneList;
  CCustInfo* doc = GetDocument();
  CLinkApplication* links = LinkApplication();
  if (!list || !links) return;
  CString text;
  // The numbers come from the list on the page, so one just typed can be dialled before it is
  // collected.
  AddAddressNumbers(shownAddress ? shownAddress->GetWholeContact() : CString(), list->GetPhoneNumbers(), text);
  long line = 0;
  if (auto* field = dynamic_cast<CPhoneLine*>(gGopher)) line = list->GetSelectedLine(field);
  FileRef file{};
  long sub = 0;
  if (CCustomer* customer = doc ? GetCustObject() : nullptr) customer->GetFileSpec(&file, &sub);
  links->Dial(text, short(line), file, sub);
}

void CCustAddress::SelectPhoneFax(long line, unsigned char fax) {
  CPhoneList* list = fax ? faxList : phoneList;
  if (list) list->SelectPhoneNumber(line);
}

// ---- Notices.

void CCustAddress::NoteFirstNameTyping() {
  // Typing at the end of the first name; a name pasted or mended in the
  // middle is left as it is.
  firstNameTyped = false;
  if (!firstNameField || !firstNameField->GetTypingTask()) return;
  long start = 0, end = 0;
  firstNameField->GetSelection(&start, &end);
  // True only for a bare caret at the very end. After typing "Ann" the selection is 3 to 3 and the
  // length 3; with the caret behind the "A" it is 1 to 1, and the name will not be split.
  firstNameTyped = start == end && end == firstNameField->GetLength();
}

void CCustAddress::SplitTypedName() {
  // Split once the name is complete: at each keystroke "Ann M" would already
  // be taken for a first and a last name.
  const bool typed = firstNameTyped;
  // Cleared before the fields are set, so one stretch of typing is split at most once.
  firstNameTyped = false;
  if (!typed || !firstNameField || !lastNameField) return;
  // A last name already there is never overwritten.
  if (!lastNameField->GetTextCString().IsEmpty()) return;
  const std::string first = StdString(firstNameField->GetTextCString());
  // Exactly two parts are split: "Ann M" becomes "Ann" and "M", while "Ann M B" stays whole
  // because the border between the names is unclear. The test for empty parts below catches a
  // leading or trailing blank.
  if (CountStrItems(first.c_str(), ' ') != 2) return;
  const std::size_t blank = first.find(' ');
  const std::string given = first.substr(0, blank), family = first.substr(blank + 1);
  if (given.empty() || family.empty()) return;
  firstNameField->SetTextCString(given.c_str());
  lastNameField->SetTextCString(family.c_str());
}

// Carries the typed names into the shown address when a name field loses the focus, so that the
// contact menu and the strip of persons follow at once.
void CCustAddress::WriteBackNames() {
  CCustomer* customer = GetCustObject();
  if (!customer || !shownAddress) return;
  const std::string first = StdString(FieldText(firstNameField)), last = StdString(FieldText(lastNameField));
  const std::string whole = first + (!first.empty() && !last.empty() ? " " : "") + last;
  // An unchanged name ends here, which spares a sort and a rebuild each time the user merely tabs
  // through.
  if (whole == StdString(shownAddress->GetWholeContact())) return;
  shownAddress->SetFirstName(first.c_str());
  shownAddress->SetLastName(last.c_str());
  BuildContactMenu();
}

// Relies on the postal items having consecutive ids from kCardAddress1 to kCardCountry;
// ProviderChanged tests the same range.
bool CCustAddress::IsAddressField(CView* view) const {
  const short item = card ? CardItemOf(card, view) : 0;
  return item >= kCardAddress1 && item <= kCardCountry;
}

// Takes every notice the page receives, sorted by reason and sender. Most branches return once
// they are done, and what none of them claims reaches the base class at the end. Text changes log
// what was edited, while focus changes start the work that must wait until a field is finished.
void CCustAddress::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CCustomer* customer = GetCustObject();
  auto* view = dynamic_cast<CView*>(provider);
  const short cardItem = view && card ? CardItemOf(card, view) : 0;
  if (reason == kIconButtonStateChanged) {
    // While the guard is set, a button's change is not taken for a click of the user.
    if (buttonGuard) return;
    auto* button = dynamic_cast<C7IconButton*>(provider);
    if (button && (button == webDomainButton || (emailList && emailList->IsDomainButton(button))))
      OwnDomainChanged(button);
    else
      SetChanged(true);
    return;
  }
  if (reason == kUserLevelChanged && provider == gUserPrefs) {
    SetViewRestrictions();
    return;
  }
  if (provider == shownAddress && shownAddress) {
    if (reason == kObjectReplaced) {
      auto* successor = static_cast<CAddress*>(static_cast<CDBObject*>(info));
      // The list may hear of the change after the page: it hears it now, so
      // that the successor stands in the old place before the page looks
      // for it. Later the list no longer holds the old one and does nothing.
      CObjectList* list = customer && customer->IsLoaded() ? customer->GetAddressList() : nullptr;
      if (list && successor && list->Contains(shownAddress)) list->ProviderChanged(shownAddress, reason, info);
      // Forgotten before the successor is attached, so the page does not go on using the replaced
      // object. Without a successor no address is shown and the id becomes 0.
      shownAddress = nullptr;
      AttachShownAddress(successor);
      shownAddressID = successor ? successor->GetResID() : 0;
      DisplayAddress();
      return;
    }
    if (reason == kObjectIDChanged) {
      // The record stays the same but its id is new; with the old id the page would no longer find
      // it in the list.
      shownAddressID = shownAddress->GetResID();
      return;
    }
  }
  if (reason == kPresetChanged && (cardItem == kCardTitle || cardItem == kCardJob)) {
    LogAddressChange(cardItem == kCardTitle ? kLogNames : kLogJob);
    return;
  }
  if (reason == kSalespersonChanged && provider == salespersonField) {
    LogAddressChange(kLogSalesperson);
    SetChanged(true);
    return;
  }
  if (reason == kPhoneListChanged && (provider == phoneList || provider == faxList)) {
    LogAddressChange(provider == phoneList ? kLogPhones : kLogFaxes);
    SetChanged(true);
    return;
  }
  if ((reason == kListInserted || reason == kListDeleted) && customer && customer->IsLoaded() &&
      provider == customer->GetAddressList()) {
    // With no address shown there is no rebuild here. The base class hears of the list's change
    // only while listChangeGuard is set.
    if (shownAddress) BuildContactMenu();
    if (listChangeGuard) CCustPane::ProviderChanged(provider, reason, info);
    return;
  }
  if (reason == kTextChanged && view) {
    if (view == companyField || view == codeField) {
      MarkHeaderChanged();
      customerLog |= view == companyField ? kDocLogName : kDocLogCode;
      SetChanged(true);
      return;
    }
    if (emailList && cardItem == kCardEMails) {
      // EMailValidate reads the lines only after an edit, and this flag records that there was
      // one.
      emailChanged = true;
      LogAddressChange(kLogEMails);
    } else if (cardItem == kCardFirstName) {
      NoteFirstNameTyping();
      LogAddressChange(kLogNames);
    } else if (cardItem == kCardLastName || cardItem == kCardTitle) {
      LogAddressChange(kLogNames);
    } else if (cardItem == kCardJob) {
      LogAddressChange(kLogJob);
    } else if (cardItem >= kCardAddress1 && cardItem <= kCardCountry) {
      addressChanged = true;
      LogAddressChange(kLogPostal);
      if (cardItem == kCardPostCode) {
        // Two things follow from typing a post code: the town is completed live at each change,
        // and the flag lets the full lookup run once the field is left.
        postCodeTyped = true;
        CompleteTown();
      }
    } else if (cardItem == kCardNotes) {
      LogAddressChange(kLogNotes);
    }
    SetChanged(true);
    return;
  }
  if (reason == kBurGainedTarget && view) {
    if (historyPane) historyPane->AddObjectMenu();
    // The question about other addresses waits until the focus goes from a postal field to a field
    // that is not one. Moving from town to country does not raise it.
    if (addressFieldsHadFocus && !IsAddressField(view)) CheckToChangeOtherAddresses();
    if (view == postCodeField) {
      // Coming back to an inactive window continues the earlier edit, so the answer noted at the
      // first entry is kept.
      if (windowWasInactive) {
        windowWasInactive = false;
      } else {
        // Noted on entry, because live completion may fill the town while the post code is typed.
        // A hidden town field counts as empty.
        townWasEmpty = FieldText(stateOrTownField).IsEmpty() && (!townField || !townField->IsVisible() ||
                                                                  FieldText(townField).IsEmpty());
      }
      postCodeTyped = false;
    }
    return;
  }
  if (reason == kBurGaveUpTarget && view) {
    // The history beside the fields keeps its menus when the focus went
    // into it.
    if (historyPane && !ViewContainsGopher(this) && !historyPane->FocusInside()) RemoveMenus();
    // Recorded as the field loses the focus and read when the next one gains it, so the losing
    // notice has to come first.
    addressFieldsHadFocus = IsAddressField(view);
    if (view == postCodeField) {
      auto* window = static_cast<CView*>(GetWindow());
      // The focus went because the window was left, not because the post code is finished, so no
      // lookup starts.
      if (window && !window->IsActive()) {
        windowWasInactive = true;
      } else if (postCodeTyped) {
        // Cleared first, so leaving the field again without typing starts no second lookup.
        postCodeTyped = false;
        FillPostCode(postCodeField, addr1Field, addr2Field, stateOrTownField, townField, phoneList, faxList);
      }
    }
    // Splitting has to come before writing back, so that both halves of a name typed into one
    // field reach the record.
    if (view == firstNameField) SplitTypedName();
    if (view == firstNameField || view == lastNameField) WriteBackNames();
    return;
  }
  CCustPane::ProviderChanged(provider, reason, info);
}

void CCustAddress::SetChanged(bool changed) {
  CCustPane::SetChanged(changed);
  // Marks the record itself along with the page. A call with false leaves the record's mark
  // standing.
  if (changed && shownAddress) shownAddress->SetResState(kResStateChanged, true);
}

bool CCustAddress::BecomeGopher(bool become) {
  const bool done = CCustPane::BecomeGopher(become);
  if (done && historyPane) {
    // The object menu follows the focus, but stays when the page gives the focus up to the history
    // beside it.
    if (become) historyPane->AddObjectMenu();
    else if (!historyPane->FocusInside()) RemoveMenus();
  }
  return done;
}

void CCustAddress::Show() {
  CCustPane::Show();
  // Menu 232 is looked up by its id in the shared menu bar, so it may hold another customer's
  // contacts until this page fills it again. Activate does so for the same reason.
  BuildContactMenu();
  if (historyPane) historyPane->AddObjectMenu();
  if (splitPane && splitPane->GetRightPane()) splitPane->GetRightPane()->Show();
}

void CCustAddress::Hide() {
  CCustPane::Hide();
  RemoveMenus();
  if (splitPane && splitPane->GetRightPane()) splitPane->GetRightPane()->Hide();
}

void CCustAddress::Activate() {
  CCustPane::Activate();
  if (depending) BuildContactMenu();
}

// Takes the borders off the two lists for the time of printing and puts them back afterwards.
void CCustAddress::DrawAll(Rect* area) {
  // On paper the lists show their lines without the frames around them.
  CPane* enclosures[] = {phoneList ? static_cast<CPane*>(phoneList->GetEnclosure()) : nullptr,
                         faxList ? static_cast<CPane*>(faxList->GetEnclosure()) : nullptr};
  // Holds the released borders while drawing. Off paper both stay empty, and the loops that put
  // borders back do nothing.
  std::unique_ptr<CPaneBorder> kept[2];
  const bool printing = IsPrinting();
  if (printing)
    for (int i = 0; i < 2; ++i)
      if (enclosures[i]) kept[i].reset(enclosures[i]->ReleaseBorder());
  try {
    CCustPane::DrawAll(area);
  } catch (...) {
    // The borders go back even when drawing fails; otherwise the lists on screen would stay
    // without frames and the borders would be destroyed on leaving.
    for (int i = 0; i < 2; ++i)
      if (kept[i]) enclosures[i]->SetBorder(kept[i].release());
    throw;
  }
  for (int i = 0; i < 2; ++i)
    if (kept[i]) enclosures[i]->SetBorder(kept[i].release());
}

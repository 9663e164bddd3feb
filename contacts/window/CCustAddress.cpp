/*
 * Builds and runs the address page: a card with one address of a customer, the company fields
 * around it, and optional profiles, history and people chooser. DependUponCustomer resets the page
 * and passes the default address ID to ChangeAddressID, which collects the address being left
 * before it shows the next. shownAddressID says which address is meant, while shownAddress is the
 * attached object; CollectAddress writes nothing without it. firstDisplay stays true until
 * DisplayAddress or DisplayData has dealt with the card, and until then the fields must not be
 * collected. CollectData writes the whole page back and then tidies blank addresses and unused
 * domains.
 */
#include "contacts/window/CCustAddress.h"

#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/ContactRecordServices.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CustomerNumbers.h"
#include "contacts/window/CAddressCard.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustInvoiceDisplay.h"
#include "contacts/window/CCustQuoteDisplay.h"
#include "contacts/window/CMemoInfoPane.h"
#include "contacts/window/CCustProfile.h"
#include "contacts/window/CEMailList.h"
#include "contacts/window/CPeopleChooser.h"
#include "contacts/window/CSalespersonField.h"
#include "contacts/window/CustAddressItems.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CustPropLayers.h"
#include "documents/presets/CEditChoiceField.h"
#include "documents/presets/CPresetChoiceField.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "platform/memory/Memory.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CScrollPane.h"
#include "platform/resources/DialogResources.h"
#include "prefs/CLocale.h"
#include "prefs/CUserPrefs.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/CSplitWindowPane.h"
#include "ui/controls/Colours.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/drag/CDragIcon.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/text/CAbstractText.h"
#include "util/text/WebTexts.h"
#include "ui/text/CToggleWind.h"

using namespace cust_address;

namespace cust_address_build {

constexpr long kPageWidth = 290;
constexpr long kPageHeight = 434;
constexpr short kCardRounding = 12;
constexpr short kCardMargin = -2;
constexpr long kCardBorderFlags = 15;
// The user's switch that keeps the job field free of its list.
constexpr unsigned char kJobFreeWord = 1;
constexpr unsigned long kJobFreeMask = 0x400000;
constexpr short kTitlePresets = 1000;
constexpr short kJobPresets = 1001;
constexpr short kPhonePromptIndex = 79;
constexpr short kFaxPromptIndex = 101;
constexpr long kWebDomainIcon = 3027;
constexpr short kWebDomainHelp = 38;
constexpr long kSplitLeftMinimum = 286;
constexpr long kSplitRightMinimum = 290;
// The sum of the two pane minimums above, 286 + 290, so it has to change with them.
constexpr long kSplitMinimumWidth = 576;
constexpr long kPlainMinimumWidth = 286;
constexpr long kListFrameFlags = 15;
constexpr long kPersonProfileGrowth = 106;
// Covers the company profile's 58 units and the gap of 4 above it. BuildProfiles takes the same 62
// units off the bottom of the card.
constexpr long kCompanyProfileGrowth = 62;
constexpr long kPersonProfileHeight = 38;
constexpr long kCompanyProfileHeight = 58;

// Item numbers start at 1, so item 9 reads items[8]; pass 1 or more. A list that can't be read, or
// is shorter than the number asked for, goes to Failure before the index is used.
Rect ItemRect(short listID, short item) {
  std::vector<plat::DialogItem> items;
  if (plat::GetDialogItems(listID, &items) != plat::noErr || items.size() < std::size_t(item))
    Failure(plat::resNotFound, 0);
  return items[std::size_t(item) - 1].rect;
}

// A null farm, an unknown ID and a view of another class all give null, so the pointers kept from
// here are tested before use.
CDialogTextFix* FixField(CTEMPLFarm* farm, short id) {
  CView* view = farm ? farm->FindMyViewByID(id) : nullptr;
  return view ? static_cast<CDialogTextFix*>(view->GetBasedOn(kClassCDialogTextFix)) : nullptr;
}

// A field that is not on the page reads as empty text, so collecting needs no test of its own for
// each field.
CString FieldText(CDialogTextFix* field) { return field ? field->GetTextCString() : CString(); }

CString PresetText(CPresetChoiceField* field) { return field ? field->CollectData() : CString(); }

}  // namespace cust_address_build

using namespace cust_address_build;

// ---- Building.

CCustAddress::CCustAddress(CToggleWind* window, unsigned char mergeProfile)
    : CCustPane(window, kAddressPageItems, kPageWidth, kPageHeight) {
  CCustAddressX(mergeProfile, nullptr);
  // Fitting comes after the build because the contents are placed from the item rectangles at the
  // page's built size, and the sizing rules set during the build take effect on later size
  // changes.
  FitToEnclosure(true, true);
}

CCustAddress::CCustAddress(CSplitWindowPane* split, unsigned char mergeProfile)
    : CCustPane(split->GetLeftPane(), kAddressPageItems) {
  SetBorder(new CDepthBorder(this, true, true, 1, 0, 0, kCardBorderFlags));
  CCustAddressX(mergeProfile, split);
}

// The document may have deleted its customer already: nothing of it is
// touched here, and the collaborators let go of each other by themselves.
CCustAddress::~CCustAddress() {
  // The icon outlives the link it drags: the view tree goes after the page.
  if (dragIcon) dragIcon->SetDragObject(nullptr, 0, false);
}

void CCustAddress::RemoveProvider(CCollaborator* provider) {
  // A shown address that goes away is forgotten, never used afterwards.
  if (provider == shownAddress) shownAddress = nullptr;
  // The pointer goes but shownAddressID stays, so DisplayData can find the address again by its
  // ID, or fall back on the best default when the customer no longer has it.
  CCustPane::RemoveProvider(provider);
}

void* CCustAddress::GetBasedOn(short classId) {
  return classId == kClassCCustAddress ? this : CCustPane::GetBasedOn(classId);
}

// Shared by both constructors; split is null for a page that has the window to itself. The order
// matters: the card comes before the fields looked up in it, the panes before the profiles that
// move them, and the customer last, because attaching it displays data in nearly everything built
// here.
void CCustAddress::CCustAddressX(unsigned char mergeProfile, CSplitWindowPane* split) {
  splitPane = split;
  auto* window = dynamic_cast<CToggleWind*>(GetWindow());
  short minWidth = 0, minHeight = 0;
  if (window) window->GetMinSize(&minWidth, &minHeight);

  // The card in item 9's place, tinted with the address colour.
  const Rect place = ItemRect(kAddressPageItems, kPageCardPlace);
  card = new CAddressCard(this, place.right - place.left, place.bottom - place.top, place.left, place.top);
  card->SetID(kPageCardPlace);
  card->SetWantsClicks(true);
  auto* border = new CDepthBorder(card, true, true, 1, kCardMargin, kCardMargin, kCardBorderFlags);
  border->SetRounded(kCardRounding);
  border->SetDisjoint(true);
  RGBColor tint;
  ShiftColour(&gAddressColour, &tint, true);
  border->SetColour(&tint);
  card->SetBorder(border);

  // Company and code belong to the page and the others to the card, so each is looked up in its
  // own farm.
  companyField = FixField(this, kPageCompany);
  codeField = FixField(this, kPageCode);
  firstNameField = FixField(card, kCardFirstName);
  lastNameField = FixField(card, kCardLastName);
  addr1Field = FixField(card, kCardAddress1);
  addr2Field = FixField(card, kCardAddress2);
  townField = FixField(card, kCardTown);
  postCodeField = FixField(card, kCardPostCode);
  stateOrTownField = FixField(card, kCardStateOrTown);
  countryField = FixField(card, kCardCountry);
  webSiteField = FixField(card, kCardWebSite);
  notesField = FixField(card, kCardNotes);

  // The salesperson, the preset fields and the lists are the page's own
  // panes in their items' places.
  const Rect sales = ItemRect(kAddressPageItems, kPageSalesperson);
  salespersonField = new CSalespersonField(this, sales.right - sales.left, sales.left, sales.top);
  salespersonField->SetID(kPageSalesperson);
  // Keeps to the page's bottom edge, so it moves down when the page is made taller for the
  // profiles.
  salespersonField->SetSizing(sizFIXEDLEFT, sizFIXEDBOTTOM);
  salespersonField->AddDependent(this);
  auto preset = [&](short item, short list) {
    const Rect r = ItemRect(kAddressCardItems, item);
    auto* field = new CPresetChoiceField(card, card, r.right - r.left, r.bottom - r.top, r.left, r.top);
    field->SetPresetResID(list);
    // CheckFieldContent finds the field by this ID, so it has to be the item number the display
    // code uses.
    field->SetID(item);
    return field;
  };
  titleField = preset(kCardTitle, kTitlePresets);
  jobField = preset(kCardJob, kJobPresets);
  // The list is checked unless the user's switch is on; with no preferences at all it is checked.
  jobField->SetCheckList(!(gUserPrefs && gUserPrefs->GetPrefAttr(kJobFreeWord, kJobFreeMask)));
  auto scroller = [&](short item) {
    const Rect r = ItemRect(kAddressCardItems, item);
    auto* scroll = new CScrollPane(card, card, r.right - r.left, r.bottom - r.top, r.left, r.top, sizFIXEDLEFT,
                                   sizFIXEDTOP, false, true, false);
    scroll->SetID(item);
    // A frame on screen; printing leaves it out.
    scroll->SetBorder(new CPaneBorder(kListFrameFlags));
    return scroll;
  };
  phoneList = new CPhoneList(scroller(kCardPhones), kPhonePromptIndex);
  faxList = new CPhoneList(scroller(kCardFaxes), kFaxPromptIndex);
  emailList = new CEMailList(scroller(kCardEMails), this);
  for (CPhoneList* list : {phoneList, faxList, static_cast<CPhoneList*>(emailList)}) list->SetPhoneNumbers("");

  // The web site's own-domain button at the right of the web-site field.
  if (webSiteField) {
    LongRect web;
    webSiteField->GetFrame(&web);
    webSiteField->FrameToEnclR(&web);
    // The frame is measured in scaled units, but the button takes unscaled ones, so each measure
    // is scaled down first. The button is square, as high as the web-site field, and starts 3
    // units to its right.
    const long size = GUIScaleDownSize(web.bottom - web.top);
    webDomainButton = new C7IconButton(card, this, size, size, GUIScaleDownSize(web.right) + 3,
                                       GUIScaleDownSize(web.top), kWebDomainIcon, C7IconButton::kToggle, 0,
                                       sizFIXEDRIGHT, sizFIXEDTOP);
    webDomainButton->SetPopupText(kWebDomainHelp);
    webDomainButton->SetID(kPageWebDomain);
  }

  // The page's icon drags a link to the address on show.
  hotLink = std::make_unique<CAddressHotLink>();
  if (CView* icon = FindMyViewByID(kPageDragIcon)) dragIcon = dynamic_cast<CDragIcon*>(icon);
  if (dragIcon) {
    // The icon only borrows the link, which the page owns through hotLink. That is why the
    // destructor gives the icon a null object before the link is destroyed.
    dragIcon->SetDragObject(hotLink.get(), kContactDragFlavour, false);
    if (CCustInfo* doc = GetDocument()) doc->SetDragFileIcon(dragIcon, kContactDragFlavour);
  }

  if (gUserPrefs) DependUpon(gUserPrefs);
  // Every field may be left empty; the window asks for the company name
  // through SuspendValidation.
  for (CDialogTextFix* field : {companyField, codeField, firstNameField, lastNameField, addr1Field, addr2Field,
                                townField, postCodeField, stateOrTownField, countryField, webSiteField, notesField})
    if (field) field->SetFieldRequired(false);
  // The notes take up the card's spare width and height. BuildProfiles later fixes their height,
  // once the profiles have their places.
  if (notesField) notesField->SetSizing(sizELASTIC, sizELASTIC);
  if (webSiteField) webSiteField->SetSizing(sizELASTIC, sizFIXEDTOP);

  if (LocaleHasStateLayout()) ArrangeForStateLocale();
  BuildPeopleChooser();

  // Has to run before SetMinSize below, since it raises minHeight by the room the profiles need.
  if (mergeProfile) BuildProfiles(window, &minHeight);

  if (window) {
    CPane* view = window->GetViewPane();
    LongRect frame{};
    if (view) view->GetFrame(&frame);
    // The view pane's left offset is added to what the contents need: at an offset of 40 units a
    // split window needs 40 + 576 = 616. Without a view pane the offset is 0.
    const long minimum = GUIScaleDownSize(frame.left) + (split ? kSplitMinimumWidth : kPlainMinimumWidth);
    if (split) {
      split->SetMinimumWidths(short(GUIScaleSize(kSplitLeftMinimum)), short(GUIScaleSize(kSplitRightMinimum)));
      if (CPane* right = split->GetRightPane()) {
        historyPane = new CCustHistory(right);
        historyPane->FitToEnclosure(true, true);
        InstallQuotePane(historyPane);
        InstallInvoicePane(historyPane);
        InstallMemoPane(historyPane);
        historyPane->Show();
      }
    }
    // The window's own minimum is raised where needed and never lowered.
    if (minimum > minWidth) minWidth = short(minimum);
    window->SetMinSize(minWidth, minHeight);
    if (split) {
      Rect bounds;
      window->GetBounds(&bounds);
      const short width = short(bounds.right - bounds.left), wanted = short(GUIScaleSize(minimum));
      // A split window that is too narrow for both panes is widened at once and keeps its height;
      // one that is wide enough is left alone.
      if (width < wanted) window->ChangeSize(wanted, short(bounds.bottom - bounds.top));
    }
  }

  // Comes last because it fills the fields, lists and profiles, which all have to exist by now.
  if (CCustomer* customer = GetCustObject()) DependUponCustomer(customer);
}

// Makes the window and page taller, shortens the card, and puts the company profile into the space
// below it. If a property is person-level, a second profile goes into the card between the web
// site and the notes. The window's minimum height grows by the same amount through minHeight.
void CCustAddress::BuildProfiles(CToggleWind* window, short* minHeight) {
  // A person-level property needs room for the person profile in the card
  // as well as for the company profile under it.
  bool personLevel = false;
  CPropsDoc* props = gUserPrefs ? gUserPrefs->GetPropsDoc() : nullptr;
  // Properties count from 1, and one person-level property is enough to stop the search. Without
  // preferences or a property document the loop does not run and the smaller growth is used.
  for (long i = 1; props && i <= props->GetNumProperties() && !personLevel; ++i)
    if (CCustPropBase* prop = props->NthProperty(i)) personLevel = prop->IsPersonLevel();
  const long grow = GUIScaleSize(personLevel ? kPersonProfileGrowth : kCompanyProfileGrowth);
  long width = 0, heightBefore = 0, heightAfter = 0;
  // Measured before the window changes size, so that the growth the page gets from the window can
  // be told apart from what is still missing.
  GetLengths(&width, &heightBefore);
  if (window) {
    Rect bounds;
    window->GetBounds(&bounds);
    window->ChangeSize(short(bounds.right - bounds.left), short(bounds.bottom - bounds.top + grow));
    *minHeight = short(*minHeight + grow);
  }
  // A page that follows the window's height (beside the history) has grown
  // with it already; growing it again pushed the salesperson, which keeps
  // to the page's bottom, out of the window.
  GetLengths(&width, &heightAfter);
  // Adds only what the page has not yet gained. With a growth of 62, a page that followed the
  // window gets 62 - 62 = 0, and one that kept its height gets 62 - 0 = 62.
  Rect pageGrowth{0, 0, short(grow - (heightAfter - heightBefore)), 0};
  CCustPane::ChangeSize(&pageGrowth, false);
  // The figures are changes to the edges, not a position: a negative bottom moves the card's lower
  // edge up and leaves the others where they are.
  Rect cardLoss{0, 0, short(-GUIScaleSize(kCompanyProfileGrowth)), 0};
  card->ChangeSize(&cardLoss, false);
  if (personLevel && webSiteField) {
    LongRect web, whole;
    webSiteField->GetFrame(&web);
    webSiteField->FrameToEnclR(&web);
    card->GetFrame(&whole);
    const long top = web.bottom + GUIScaleSize(4), height = GUIScaleSize(kPersonProfileHeight);
    Rect r{short(top), short(GUIScaleSize(2)), short(top + height), short(whole.right - whole.left - GUIScaleSize(2))};
    RGBColor tint;
    ShiftColour(&gAddressColour, &tint, true);
    personProfile = new CCustProfile(card, &r, &tint);
    personProfile->SetSizing(sizELASTIC, sizFIXEDTOP);
    personProfile->Show();
    // The notes make room under the person profile.
    if (notesField) {
      // Moves the notes down by 38 + 4 = 42 scaled units and then shortens them by the same
      // amount, so their bottom edge stays where it was. Changing one figure without the other
      // would push the notes out of place in the card.
      notesField->Offset(0, height + GUIScaleSize(4), false);
      Rect shorter{0, 0, short(-(height + GUIScaleSize(4))), 0};
      notesField->ChangeSize(&shorter, false);
    }
  }
  LongRect place;
  card->GetFrame(&place);
  // The company profile is the page's pane, not the card's, so the card's frame is turned into
  // page coordinates before the profile is placed under it.
  card->FrameToEnclR(&place);
  const long top = place.bottom + GUIScaleSize(4);
  Rect r{short(top), short(place.left), short(top + GUIScaleSize(kCompanyProfileHeight)),
         short(place.right - GUIScaleSize(4))};
  companyProfile = new CCustProfile(this, &r, nullptr);
  companyProfile->SetSizing(sizFIXEDLEFT, sizFIXEDBOTTOM);
  // Zero stands for no single address. SetHotLink passes 0 again at each change of address, while
  // the person profile gets the ID on show.
  companyProfile->SetAddressID(0);
  companyProfile->Show();
  if (notesField) notesField->SetSizing(sizELASTIC, sizFIXEDTOP);
}

// ---- The working customer.

void CCustAddress::DependUponCustomer(CCustomer* customer) {
  // Must come first: with shownAddress cleared, the ChangeAddressID call below skips its
  // collecting step, so text left from the previous customer is not written into the new one.
  DetachShownAddress();
  shownAddressID = 0;
  buttonGuard = listChangeGuard = addressChanged = emailChanged = stateCleared = false;
  if (!customer) return;
  DependUpon(customer);
  // The address list is watched only for a loaded customer; CancelCustomerDependency makes the
  // same test before it lets the list go.
  if (customer->IsLoaded()) DependUpon(customer->GetAddressList());
  depending = true;
  for (CCustProfile* profile : {companyProfile, personProfile})
    if (profile) profile->DependUponCustomer(customer);
  if (historyPane) historyPane->DependUponCustomer(customer);
  if (customer->GetPostCodeAfter()) SwapPanes();
  FixState();
  DisplayCustomer();
  ChangeAddressID(customer->GetDefaultAddrID());
  // A new customer may have taken its number.
  DisplayCustomer();
  BuildContactMenu();
  SetViewRestrictions();
}

// Undoes DependUponCustomer. The page's address, the profiles and the history are released before
// the customer is fetched, so this also works when the document has none. Nothing is collected
// here, so typed text that matters has to be collected before the call.
void CCustAddress::CancelCustomerDependency() {
  depending = false;
  DetachShownAddress();
  for (CCustProfile* profile : {companyProfile, personProfile})
    if (profile) profile->CancelCustomerDependency();
  if (historyPane) historyPane->CancelCustomerDependency();
  CCustomer* customer = GetCustObject();
  if (!customer) return;
  if (customer->IsLoaded()) CancelDependency(customer->GetAddressList());
  CancelDependency(customer);
}

void CCustAddress::HoldRebuilding(bool hold) {
  if (hold) {
    ++rebuildHold;
    return;
  }
  // Holds nest: after two holds the first release brings the count to 1 and does nothing more, and
  // the second brings it to 0 and runs a pending rebuild once. A release without a hold is
  // ignored.
  if (rebuildHold > 0 && --rebuildHold == 0 && rebuildPending) {
    rebuildPending = false;
    BuildContactMenu();
  }
}

void CCustAddress::AttachShownAddress(CAddress* address) {
  // Attaching the same address again would otherwise cancel and renew the dependency for nothing.
  // A null address simply detaches the old one.
  if (address == shownAddress) return;
  DetachShownAddress();
  shownAddress = address;
  if (shownAddress) DependUpon(shownAddress);
}

void CCustAddress::DetachShownAddress() {
  if (shownAddress) CancelDependency(shownAddress);
  shownAddress = nullptr;
}

CCustomer* CCustAddress::ShownCustomer() {
  CCustInfo* doc = GetDocument();
  // Until the first display, a master that carries just its list-entry data is shown in place of
  // the working copy. Once firstDisplay is false the working copy is used.
  if (firstDisplay && doc) {
    CCustomer* master = doc->GetMasterObject();
    if (master && master->GetDataDepth() == kCustDepthListEntry) return master;
  }
  return GetCustObject();
}

bool CCustAddress::IsNewCustomer() {
  // The working copy does not carry the file: the master does.
  CCustInfo* doc = GetDocument();
  CCustomer* master = doc ? doc->GetMasterObject() : nullptr;
  CCustomer* working = GetCustObject();
  // Also true when there is no customer at all, so a caller has to check for one itself, as
  // ChangeAddressID does.
  return !(working && working->HasFileName()) && !(master && master->HasFileName());
}

// DeleteAddress relies on this to choose between freeing an address and marking it deleted. A
// master that is the working copy itself proves nothing, since it would find its own unsaved
// addresses, so that case answers false.
bool CCustAddress::AddressIsStored(CAddress* address) {
  CCustInfo* doc = GetDocument();
  CCustomer* master = doc ? doc->GetMasterObject() : nullptr;
  CCustomer* working = GetCustObject();
  if (!address || !master || master == working || !master->IsLoaded()) return false;
  return master->GetAddressByID(address->GetResID()) != nullptr;
}

// Used for changes kept outside the single addresses, such as the default and delivery IDs, the
// has-state flag and the domain list.
void CCustAddress::MarkHeaderChanged() {
  CCustomer* customer = GetCustObject();
  if (customer && customer->IsLoaded() && customer->GetHeader())
    customer->GetHeader()->SetResState(kResStateChanged, true);
}

void CCustAddress::LogAddressChange(unsigned long bits) {
  if (shownAddress) MergeLogChange(shownAddress->GetLogChange(), 0, bits);
}

// ---- Showing.

void CCustAddress::DisplayData() {
  DisplayCustomer();
  CCustomer* working = GetCustObject();
  // All of this has to hold before an address is attached for editing. While the master's list
  // entry is still the one on show, the other branch fills the card from it and attaches nothing.
  if (!shownAddress && working && ShownCustomer() == working && working->IsLoaded() &&
      working->GetNumAddresses() > 0) {
    // The customer is read: the address on show becomes the one the page
    // edits, so that what the user types is collected.
    firstDisplay = false;
    long id = shownAddressID;
    if (working->GetAddrIndexByID(id) < 1) id = working->GetAddrIDByIndex(working->GetBestDefaultIndex());
    ChangeAddressID(id);
  } else {
    DisplayAddress();
  }
}

void CCustAddress::DisplayCustomer() {
  CCustomer* customer = ShownCustomer();
  if (!customer) return;
  // Blank addresses other than the one on show are dropped here, but not before the page has been
  // filled once.
  if (!firstDisplay) CheckEmptyAddresses();
  CheckFieldContent(false, this, kPageCompany, customer->GetName());
  CheckFieldContent(false, this, kPageCode, customer->GetCode());
}

void CCustAddress::DisplayAddress() {
  CCustomer* customer = ShownCustomer();
  if (!customer) return;
  // Stays up while the code itself fills the fields. Both ways out of this method lower it again,
  // and a new early return would have to do the same.
  buttonGuard = true;
  addressChanged = emailChanged = false;
  const bool listEntry = customer->GetDataDepth() == kCustDepthListEntry;
  // Index 0 reads the contact data of a list entry, or of a customer that is not loaded yet. A
  // loaded customer that does not know the shown ID leaves the card as it is.
  long index = listEntry ? 0 : customer->GetAddrIndexByID(shownAddressID);
  if (!listEntry && index < 1) index = 0;
  if (index == 0 && !listEntry && customer->IsLoaded()) {
    buttonGuard = false;
    return;
  }
  auto text = [&](CString (CCustomer::*get)(long)) { return (customer->*get)(index); };
  CheckFieldContent(false, card, kCardTitle, text(&CCustomer::GetContactTitle));
  CheckFieldContent(false, card, kCardFirstName, text(&CCustomer::GetContactFirst));
  CheckFieldContent(false, card, kCardLastName, text(&CCustomer::GetContactLast));
  CheckFieldContent(false, card, kCardAddress1, text(&CCustomer::GetAddr1));
  CheckFieldContent(false, card, kCardPostCode, text(&CCustomer::GetPostCode));
  CheckFieldContent(false, card, kCardCountry, text(&CCustomer::GetCountry));
  CheckFieldContent(false, card, kCardAddress2, text(&CCustomer::GetAddr2));
  CheckFieldContent(false, card, kCardJob, text(&CCustomer::GetContactJob));
  phoneList->SetPhoneNumbers(customer->GetPhone(index));
  faxList->SetPhoneNumbers(customer->GetFax(index));
  const CString web = customer->GetWebSite(index);
  CheckFieldContent(false, card, kCardWebSite, web);
  CheckFieldContent(false, card, kCardNotes, text(&CCustomer::GetNotes));
  emailList->DisplayData(customer, index);
  if (webDomainButton) webDomainButton->SetStateQuiet(!web.IsEmpty() && customer->HasDomain(MakeDomain(web)));

  // Town and state. Only looking at a customer never changes it: the
  // has-state flag of a state-layout office is set when the page is
  // collected.
  bool hasState = false;
  // If the flag can't be read, the customer counts as having no state.
  try {
    hasState = customer->GetHasState();
  } catch (const CException&) {
    hasState = false;
  }
  const CString town = text(&CCustomer::GetTown);
  // Three cases: a state layout without the flag shows the town and blanks the second field; a
  // hidden town field puts the town into the shared second field; otherwise town and state each
  // have their own. CollectAddressFields reads them back by the same visibility test.
  if (LocaleHasStateLayout() && !hasState) {
    CheckFieldContent(false, card, kCardTown, town);
    CheckFieldContent(false, card, kCardStateOrTown, "");
  } else if (townField && !townField->IsVisible()) {
    CheckFieldContent(false, card, kCardStateOrTown, town);
  } else {
    CheckFieldContent(false, card, kCardTown, town);
    CheckFieldContent(false, card, kCardStateOrTown, text(&CCustomer::GetState));
  }
  salespersonField->DisplayData(customer->GetSalesmanNum(index));
  // From here ShownCustomer returns the working copy, and ChangeAddressID displays and attaches
  // addresses as usual.
  firstDisplay = false;
  buttonGuard = false;
}

long CCustAddress::GetShownAddressIndex() {
  CCustomer* customer = GetCustObject();
  return customer && shownAddressID != 0 ? customer->GetAddrIndexByID(shownAddressID) : 0;
}

// Takes an index from 1 to the number of addresses; anything else returns false and leaves the
// page unchanged.
bool CCustAddress::SelectAddressIndex(long index) {
  CCustomer* customer = GetCustObject();
  if (!customer || index < 1 || index > customer->GetNumAddresses()) return false;
  // Fields never filled must not be collected over the address they stand for.
  if (firstDisplay) DisplayData();
  ChangeAddressID(customer->GetAddrIDByIndex(index));
  DisplayCustomer();
  return true;
}

// The order is fixed: collect the old address while it is still attached, detach it, drop it if
// obsolete, and only then set the new ID, fill the card and attach. Setting shownAddressID earlier
// would make CollectAddress write the old text into the new address.
void CCustAddress::ChangeAddressID(long id) {
  CCustomer* customer = GetCustObject();
  if (!customer) return;
  auto* window = static_cast<CView*>(GetWindow());
  const bool active = window && window->IsActive();
  // Noted before the focus is moved away below, so the end of the method can put the cursor in the
  // first-name field of the new address.
  const bool nameHadFocus = IsNameField(gGopher);
  const long oldID = shownAddressID;
  CAddress* old = shownAddress;
  if (shownAddress) {
    CollectAddress();
    DetachShownAddress();
    if (active && nameHadFocus) BecomeGopher(true);
  }
  // Tested after collecting, so the decision can take the latest typed text into account. Showing
  // the same ID again never removes the address.
  if (old && oldID != id && old->ShouldDeleteObsolete() && customer->IsLoaded()) {
    // Raised because the page is changing the list itself; DeleteAddress does the same around its
    // own removal.
    listChangeGuard = true;
    customer->RemoveAddress(old);
    listChangeGuard = false;
  }
  shownAddressID = id;
  if (!firstDisplay) {
    DisplayAddress();
  } else if (IsNewCustomer() && customer->IsLoaded() && customer->GetNumAddresses() > 0) {
    // A new customer: its first address is the default and delivery
    // address and the local user's, and it may take the next number.
    CAddress* first = customer->GetAddressByIndex(1);
    shownAddressID = first->GetResID();
    customer->SetDefaultAddrID(shownAddressID);
    customer->SetDeliveryAddrID(shownAddressID);
    if (gUserPrefs) {
      // The open contact list's customers may hold numbers the office's
      // counter never gave (typed or imported codes).
      const CString number = GetNextCustNum(gUserPrefs->GetPropsDoc(), gUserPrefs, gCustomerDoc);
      // An empty result leaves the customer's present code alone.
      if (!number.IsEmpty()) customer->SetCode(number);
    }
    first->SetSalesmanNum(CMultiUserDoc::LocalUserNumber());
    // The card is not filled yet: firstDisplay stays true, so the next block is skipped and a
    // later DisplayData fills the fields from this address.
    AttachShownAddress(first);
  }
  if (!firstDisplay && customer->IsLoaded()) {
    const long index = customer->GetAddrIndexByID(shownAddressID);
    // An ID the customer does not know gives index 0 and attaches nothing, so there is no address
    // that a later collect could overwrite.
    AttachShownAddress(index > 0 ? customer->GetAddressByIndex(index) : nullptr);
  }
  SetHotLink();
  if (chooser) chooser->FollowShownAddress();
  if (nameHadFocus && firstNameField) {
    // In an inactive window just the director's gopher is set, so the field does not take the
    // focus itself.
    if (active) firstNameField->BecomeGopher(true);
    else if (auto* director = dynamic_cast<CDirector*>(GetDocument())) director->SetGopher(firstNameField);
  }
}

void CCustAddress::SetHotLink() {
  CCustomer* customer = GetCustObject();
  const long index = customer && shownAddressID ? customer->GetAddrIndexByID(shownAddressID) : 0;
  if (hotLink) {
    hotLink->SetAddressID(shownAddressID, index);
    // The link is named only when an address is attached and found; its ID and index are set above
    // in either case.
    if (CCustInfo* doc = GetDocument(); doc && shownAddress && index > 0) MakeCustHotlinkName(hotLink.get(), doc, index);
  }
  if (personProfile) personProfile->SetAddressID(shownAddressID);
  if (companyProfile) companyProfile->SetAddressID(0);
}

// The address object stays the same and just its number changes, so nothing is collected or
// displayed again. The link and the person profile still need the new ID.
void CCustAddress::AddressIDChanged(long oldID, long newID) {
  if (shownAddressID == oldID) shownAddressID = newID;
  SetHotLink();
}

// ---- Collecting.

void CCustAddress::CollectAddressFields(long index) {
  CCustomer* customer = GetCustObject();
  if (!customer || index < 1) return;
  // Writes the postal part and nothing else, because CheckToChangeOtherAddresses also uses this
  // for other contacts, whose names, phones and notes must stay as they are.
  customer->SetAddr1(FieldText(addr1Field), index);
  customer->SetAddr2(FieldText(addr2Field), index);
  customer->SetPostCode(FieldText(postCodeField), index);
  if (townField && townField->IsVisible()) {
    customer->SetTown(FieldText(townField), index);
    customer->SetState(FieldText(stateOrTownField), index);
  } else {
    // With the town field hidden, the shared field holds the town, so it is stored as the town and
    // the state is emptied.
    customer->SetTown(FieldText(stateOrTownField), index);
    customer->SetState("", index);
  }
  customer->SetCountry(FieldText(countryField), index);
}

void CCustAddress::CollectAddress() {
  CCustomer* customer = GetCustObject();
  if (!customer || !shownAddress) return;
  const long index = customer->GetAddrIndexByID(shownAddressID);
  if (index < 1) return;
  // Has to run before the fields are written: it finds the matching addresses by the old stored
  // text, which CollectAddressFields below replaces.
  CheckToChangeOtherAddresses();
  if (personProfile) personProfile->CollectData();
  SplitTypedName();
  customer->SetContactTitle(PresetText(titleField), index);
  customer->SetContactFirst(FieldText(firstNameField), index);
  customer->SetContactLast(FieldText(lastNameField), index);
  CollectAddressFields(index);
  customer->SetContactJob(PresetText(jobField), index);
  customer->SetPhone(phoneList->GetPhoneNumbers(), index);
  customer->SetFax(faxList->GetPhoneNumbers(), index);
  emailList->CollectData(customer, index);
  const CString web = FieldText(webSiteField);
  customer->SetWebSite(web, index);
  customer->SetNotes(FieldText(notesField), index);
  customer->SetSalesmanNum(salespersonField->CollectDataNum(), index);
  // The button decides for the typed web site: on adds its domain, off removes it. With no web
  // site the domain list is left alone.
  if (webDomainButton && !web.IsEmpty()) {
    if (webDomainButton->GetState()) customer->AddDomain(web);
    else customer->RemoveDomain(web);
  }
  CheckCollectedDuplicates(customer);
}

// Does nothing until the customer is loaded, so a page showing just a list entry can't overwrite
// it. Company data goes first, then the address on show, and the tidying comes last because it
// judges the collected values.
void CCustAddress::CollectData() {
  CCustomer* customer = GetCustObject();
  if (!customer || !customer->IsLoaded()) return;
  if (companyProfile) companyProfile->CollectData();
  customer->SetName(FieldText(companyField));
  customer->SetCode(FieldText(codeField));
  const long count = customer->GetNumAddresses();
  // Comes before CollectAddress, which writes the state from the card again; the other way round,
  // a state typed for the address on show would be wiped. Only addresses that had a state are
  // marked as changed.
  if (stateCleared) {
    for (long i = 1; i <= count; ++i) {
      if (customer->GetState(i).IsEmpty()) continue;
      customer->SetState("", i);
      customer->GetAddressByIndex(i)->SetResState(kResStateChanged, true);
    }
    stateCleared = false;
  }
  if (LocaleHasStateLayout() && !customer->GetHasState()) {
    customer->SetHasState(true);
    MarkHeaderChanged();
  }
  CollectAddress();
  CheckEmptyAddresses();
  BuildContactMenu();
  // Own domains no address uses any more go, one at a time: the list
  // changes under each removal.
  for (bool removed = true; removed;) {
    removed = false;
    CObjectList* domains = customer->GetDomainList();
    for (long d = domains ? domains->GetNumItems() : 0; d >= 1 && !removed; --d) {
      auto* entry = static_cast<CDomainName*>(domains->NthItem(d));
      // A copy, so the name given to RemoveDomain does not depend on the entry that is being
      // removed.
      const std::string domain = static_cast<const char*>(entry->GetDomain());
      bool used = false;
      for (long i = 1; i <= customer->GetNumAddresses() && !used; ++i) {
        // An e-mail line or web site of any address keeps the domain. The comparison is exact,
        // with each value passed through MakeDomain first.
        for (const std::string& line : SplitPhoneLines(static_cast<const char*>(customer->GetEMail(i))))
          if (domain == static_cast<const char*>(MakeDomain(line.c_str()))) used = true;
        const CString web = customer->GetWebSite(i);
        if (!web.IsEmpty() && domain == static_cast<const char*>(MakeDomain(web))) used = true;
      }
      if (!used) {
        customer->RemoveDomain(domain.c_str());
        MarkHeaderChanged();
        removed = true;
      }
    }
  }
}

void CCustAddress::CheckEmptyAddresses() {
  CCustomer* customer = GetCustObject();
  if (!customer || !customer->IsLoaded()) return;
  // Goes from the end because deleting can shorten the list, and stops when one address is left.
  // With three unsaved addresses, the first on show and the others blank, the third goes at a
  // count of 3, the second at a count of 2, and the first stays.
  for (long i = customer->GetNumAddresses(); i >= 1 && customer->GetNumAddresses() >= 2; --i) {
    CAddress* address = customer->GetAddressByIndex(i);
    if (address != shownAddress && address->EmptyDisplay()) DeleteAddress(address);
  }
}

void CCustAddress::CheckToChangeOtherAddresses() {
  auto* window = static_cast<CView*>(GetWindow());
  if (!addressChanged || !window || !window->IsActive()) return;
  // Cleared before the question is put, so that a further collect does not ask about the same edit
  // again.
  addressChanged = false;
  CCustomer* customer = GetCustObject();
  if (!customer || !shownAddress) return;
  // This is the address as last collected, not what is now in the fields. If two contacts share
  // address A and one is retyped to B, the other is still found by A and then gets B from the
  // fields.
  const std::string whole = static_cast<const char*>(shownAddress->GetWholeAddress(true, true));
  // Blank addresses would all match one another, so a blank old address is never carried over to
  // the others.
  if (whole.empty()) return;
  bool agreed = false, changed = false;
  for (long i = customer->GetNumAddresses(); i >= 1; --i) {
    CAddress* other = customer->GetAddressByIndex(i);
    if (other == shownAddress || whole != static_cast<const char*>(other->GetWholeAddress(true, true))) continue;
    if (!agreed) agreed = ConfirmDialogString(kAddressAlerts, kChangeOthersIndex, 0, 0, 0);
    if (!agreed) continue;
    CollectAddressFields(i);
    other->SetResState(kResStateChanged, true);
    changed = true;
  }
  if (changed) CollectAddressFields(customer->GetAddrIndexByID(shownAddressID));
}

void CCustAddress::DeleteAddress(CAddress* address) {
  CCustomer* customer = GetCustObject();
  if (!customer || !address) return;
  // The ID and the two roles are read now because the address may be freed further down.
  const long id = address->GetResID();
  const bool wasDefault = customer->GetDefaultAddrID() == id;
  const bool wasDelivery = customer->GetDeliveryAddrID() == id;
  // The address's own property values go with it.
  if (CObjectList* values = customer->GetPropValueList()) {
    // Backwards, since removing a value would shift the ones after it.
    for (long i = values->GetNumItems(); i >= 1; --i) {
      auto* value = dynamic_cast<CCustPropValue*>(values->NthItem(i));
      if (!value || !value->IsPersonLevel() || value->GetAddressID() != id) continue;
      // The profiles are told to let go of the value before it is freed or marked below.
      for (CCustProfile* profile : {companyProfile, personProfile})
        if (profile) profile->CheckToRemoveDisplay(value);
      // A page without profiles of its own looks for them among the window's pages.
      if (!companyProfile && !personProfile)
        if (auto* window = dynamic_cast<CToggleWind*>(GetWindow()))
          for (short n = 0; n < window->CountPages(); ++n) {
            paneInfoStruct info;
            window->GetPaneInfo(n, &info);
            if (auto* profile = info.pane ? static_cast<CCustProfile*>(info.pane->GetBasedOn(kClassCCustProfile)) : nullptr)
              profile->CheckToRemoveDisplay(value);
          }
      // A value with ID 0 is taken out and freed at once; one that has an ID stays in the list,
      // marked as deleted.
      if (value->GetResID() == 0) {
        values->Remove(value);
        delete value;
      } else {
        value->SetResState(kResStateDeleted, true);
      }
    }
  }
  SetChanged(true);
  // An address the master does not have is removed and freed. A stored one stays in the list with
  // its deleted mark, so the change is still there to be saved.
  if (!AddressIsStored(address)) {
    // Detached before the delete below, or shownAddress would point at freed memory.
    if (address == shownAddress) DetachShownAddress();
    listChangeGuard = true;
    CObjectList* list = customer->GetAddressList();
    list->Remove(address);
    delete address;
    listChangeGuard = false;
  } else {
    address->SetResState(kResStateDeleted, true);
  }
  // The default is the first address still live, never one just marked
  // deleted.
  if (wasDefault) {
    CObjectList* list = customer->GetAddressList();
    CDBResObject* first = list ? list->NthLiveObject(1) : nullptr;
    customer->SetDefaultAddrID(first ? first->GetResID() : 0);
    MarkHeaderChanged();
  }
  if (wasDelivery) {
    // Has to follow the default, whose new value it takes: if the deleted address held both roles
    // and the first live one has ID 7, both become 7.
    customer->SetDeliveryAddrID(customer->GetDefaultAddrID());
    MarkHeaderChanged();
  }
}

// ---- Validation.

bool CCustAddress::AddressValidate() {
  if (!EMailValidate()) return false;
  if (titleField && !titleField->Validate()) return false;
  if (jobField && !jobField->Validate()) return false;
  return true;
}

// The first part that fails ends the check, so the profiles are not asked while the address itself
// is invalid.
bool CCustAddress::PaneValidate() {
  if (!AddressValidate()) return false;
  if (companyProfile && !companyProfile->PaneValidate()) return false;
  return !personProfile || personProfile->PaneValidate();
}

void CCustAddress::SuspendValidation(unsigned char suspend) {
  validationSuspended = suspend;
  // The builder leaves the company name optional; it becomes required when this is called with
  // suspend off, and optional again while validation is suspended.
  if (companyField) companyField->SetFieldRequired(!suspend);
}

// ---- Names.

CString CCustAddress::GetCompanyField() { return FieldText(companyField); }
CString CCustAddress::GetFirstNameField() { return FieldText(firstNameField); }
CString CCustAddress::GetLastNameField() { return FieldText(lastNameField); }

bool CCustAddress::IsNameField(CBureaucrat* view) const {
  // The test for null matters because a missing name field is null as well, and would otherwise
  // match having no focus at all.
  return view && (view == firstNameField || view == lastNameField);
}

// ---- Free functions.

void CheckFieldContent(unsigned char force, CView* view, short itemID, const char* text) {
  if (!view) return;
  if (!text) text = "";
  CView* field = view;
  // Item 0 means the view itself is the field; any other number is looked up inside the view,
  // which then has to be a farm.
  if (itemID != 0) {
    auto* farm = static_cast<CTEMPLFarm*>(view->GetBasedOn(kClassCTEMPLFarm));
    field = farm ? farm->FindMyViewByID(itemID) : nullptr;
  }
  if (!field) return;
  // A preset field keeps its text in an inner edit field, so the comparison and the writing are
  // done there.
  if (auto* preset = static_cast<CPresetChoiceField*>(field->GetBasedOn(kClassCPresetChoiceField)))
    field = preset->GetEditField();
  auto* edit = field ? static_cast<CAbstractText*>(field->GetBasedOn(kClassCAbstractText)) : nullptr;
  if (!edit) return;
  const long length = long(std::strlen(text));
  if (!force) {
    Handle h = edit->GetTextHandle();
    const long now = h && *h ? long(plat::GetHandleSize(h)) : 0;
    // Equal text is left untouched unless force is set. The test for length 0 comes before the
    // comparison so that a missing handle, which counts as 0 bytes, is never read.
    if (now == length && (length == 0 || std::memcmp(*h, text, std::size_t(length)) == 0)) return;
  }
  edit->SetTextPtr(text, length);
}

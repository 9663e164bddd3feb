// The address page's arrangements: where the card's postal fields sit for
// the locale and the customer, how the page and card follow a change of
// the page's width, the keyboard's way through page, card and profiles,
// and the strip of people above the card.

#include <vector>

#include "contacts/records/CCustomer.h"
#include "contacts/window/CAddressCard.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustProfile.h"
#include "contacts/window/CEMailList.h"
#include "contacts/window/CPeopleChooser.h"
#include "contacts/window/CSalespersonField.h"
#include "contacts/window/CustAddressItems.h"
#include "documents/presets/CEditChoiceField.h"
#include "documents/presets/CPresetChoiceField.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "platform/resources/DialogResources.h"
#include "prefs/CLocale.h"
#include "ui/PaneServices.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CTitlePane.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/drag/CDragIcon.h"
#include "ui/text/CAbstractText.h"

using namespace cust_address;

namespace cust_address_layout {

constexpr long kArrowBackIcon = 2376;
constexpr long kArrowOnIcon = 2377;

// The view's frame in its enclosure's coordinates, so that places of neighbours can be subtracted
// from each other. A missing view, or one that is not a pane, gives an all-zero rectangle.
LongRect LayoutPlace(CView* view) {
  LongRect frame{};
  auto* pane = view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr;
  if (!pane) return frame;
  pane->GetFrame(&frame);
  pane->FrameToEnclR(&frame);
  return frame;
}

// Labels are title panes showing an entry of the field labels.
void SetLabel(CTEMPLFarm* farm, short item, short index) {
  CView* view = farm->FindMyViewByID(item);
  if (auto* title = view ? static_cast<CTitlePane*>(view->GetBasedOn(kClassCTitlePane)) : nullptr)
    title->SetStrIndex(kFieldLabels, index);
}

}  // namespace cust_address_layout

// ---- Building.

bool CCustAddress::LocaleHasStateLayout() { return CurrentRegionFlag(kRegionFlagAddress); }

// Rearranges the postal fields for a locale with the state layout: the second address line moves
// up and gets wider, and the town moves down to a line of its own. All three frames are read
// before anything moves, so the sums below work with the original places.
void CCustAddress::ArrangeForStateLocale() {
  for (short item : {kCardStateOrTown, kCardStateOrTownLabel, kCardPostCode, kCardPostCodeLabel})
    if (CView* view = card->FindMyViewByID(item))
      if (auto* pane = static_cast<CPane*>(view->GetBasedOn(kClassCPane))) pane->Offset(0, GUIScaleSize(1), false);
  // Hidden before the test for missing fields, so the labels go even if the fields cannot be
  // arranged.
  for (short label : {kCardAddress2Label, kCardTownLabel})
    if (CView* view = card->FindMyViewByID(label)) view->Hide();
  if (!addr2Field || !townField || !countryField) return;
  LongRect country, addr2, town;
  countryField->GetFrame(&country);
  countryField->FrameToEnclR(&country);
  addr2Field->GetFrame(&addr2);
  addr2Field->FrameToEnclR(&addr2);
  townField->GetFrame(&town);
  townField->FrameToEnclR(&town);
  addr2Field->Offset(0, -GUIScaleSize(14), false);
  // With left at zero, the last member is the change of width: a country field ending at 400 and a
  // line ending at 300 widen the line by 100.
  Rect wider{0, 0, 0, short(country.right - addr2.right)};
  addr2Field->ChangeSize(&wider, false);
  // Moving the town by this distance and then narrowing it by the same amount shifts its left edge
  // only. With 30, the field starts 30 further right and still ends where it did.
  const long beyond = town.right - country.right;
  townField->Offset(beyond, GUIScaleSize(2), false);
  Rect narrower{0, 0, 0, short(-beyond)};
  townField->ChangeSize(&narrower, false);
}

void CCustAddress::BuildPeopleChooser() {
  std::vector<plat::DialogItem> items;
  // Item numbers count from 1, so the list must hold at least kPageChooserRight entries before the
  // arrow helper may index it with the number less one.
  if (plat::GetDialogItems(kAddressPageItems, &items) != plat::noErr || items.size() < kPageChooserRight) return;
  auto arrow = [&](short item, long icon, SizingOption sizing) {
    const Rect r = items[std::size_t(item) - 1].rect;
    auto* button = new C7IconButton(this, this, r.right - r.left, r.bottom - r.top, r.left, r.top, icon,
                                    C7IconButton::kPush, 0, sizing, sizFIXEDTOP);
    button->SetID(item);
    return button;
  };
  // Each arrow is fixed to its own side, so the two move apart as the page widens.
  C7IconButton* left = arrow(kPageChooserLeft, cust_address_layout::kArrowBackIcon, sizFIXEDLEFT);
  C7IconButton* right = arrow(kPageChooserRight, cust_address_layout::kArrowOnIcon, sizFIXEDRIGHT);
  chooser = new CPeopleChooser(this, left, right);
  // What the table below leaves alone follows the page's right edge.
  if (dragIcon) dragIcon->SetSizing(sizFIXEDRIGHT, sizFIXEDTOP);
  if (CView* icon = FindMyViewByID(kPageDragIcon))
    if (auto* pane = static_cast<CPane*>(icon->GetBasedOn(kClassCPane))) pane->SetSizing(sizFIXEDRIGHT, sizFIXEDTOP);
  // Elastic sizing makes the e-mail list take up the whole change of width itself, which is why
  // FollowWidthChange does not list it.
  if (CView* emails = card->FindMyViewByID(kCardEMails))
    if (auto* pane = static_cast<CPane*>(emails->GetBasedOn(kClassCPane))) pane->SetSizing(sizELASTIC, sizFIXEDTOP);
  // At the ends of the number lists Tab goes on through the card.
  for (CPhoneList* list : {phoneList, faxList, static_cast<CPhoneList*>(emailList)})
    if (list) list->SetTabLeavesAtEnds(true);
}

// ---- Following the page's width.

void CCustAddress::ChangeSize(Rect* delta, bool redraw) {
  // Worked on as a copy, so the caller's rectangle keeps its values when the change is adjusted
  // below.
  Rect d = *delta;
  long change = d.right - d.left;
  if (change % 2 != 0) {
    // An odd change would split unevenly between the two halves: the page
    // takes up what its enclosure leaves at the right instead.
    if (auto* enclosure = static_cast<CPane*>(GetEnclosure() ? GetEnclosure()->GetBasedOn(kClassCPane) : nullptr)) {
      LongRect outer;
      enclosure->GetFrame(&outer);
      const LongRect mine = cust_address_layout::LayoutPlace(this);
      // Both edges are in the enclosure's coordinates. With the enclosure ending at 605 and the
      // page at 600, an odd change of 5 becomes 6. Without an enclosure pane the odd change goes
      // on as it is.
      change = outer.right - mine.right + 1;
      d.right = short(d.left + change);
    }
  }
  // The page itself is resized first; the fields then follow with the adjusted change, not with
  // the one passed in.
  CCustPane::ChangeSize(&d, redraw);
  if (change != 0 && card) FollowWidthChange(change);
}

// Splits the change between two columns. The left column grows by half; the right one moves by
// half and grows by half, so its right edge travels the whole way. For 40 units h is 20 and q is
// 10: the company field gets 20 wider, and the code field moves 20 and gets 20 wider. Labels that
// start a right-hand field move without growing.
void CCustAddress::FollowWidthChange(long change) {
  const long units = GUIScaleDownSize(change);
  const short h = short(units / 2), q = short(units / 4);
  ResizePane(this, kPageCompany, 0, h, false);
  ResizePane(this, kPageCode, h, h, false);
  ResizePane(this, kPageCodeLabel, h, 0, false);
  ResizePane(card, kCardFirstName, 0, h, false);
  ResizePane(card, kCardLastName, h, h, false);
  ResizePane(card, kCardNameRowEnd, h, 0, false);
  ResizePane(card, kCardJob, 0, h, false);
  ResizePane(card, kCardPhones, 0, h, false);
  ResizePane(card, kCardPhoneRowEnd, h, 0, false);
  ResizePane(card, kCardFaxes, 0, h, false);
  ResizePane(card, kCardFaxRowEnd, h, 0, false);
  ResizePane(card, kCardAddress1, h, h, false);
  ResizePane(card, kCardAddress1Label, h, 0, false);
  const bool townShown = townField && townField->IsVisible();
  if (LocaleHasStateLayout()) {
    ResizePane(card, kCardAddress2, h, h, false);
    ResizePane(card, kCardTown, h, h, false);
  } else if (!townShown) {
    ResizePane(card, kCardAddress2, h, h, false);
    ResizePane(card, kCardAddress2Label, h, 0, false);
  } else {
    ResizePane(card, kCardAddress2, h, q, false);
    ResizePane(card, kCardAddress2Label, h, 0, false);
    // The town keeps to the rest of address line 1's width.
    if (addr1Field && addr2Field) {
      // Measured after both address lines were resized above; earlier frames would give the town a
      // stale place and width.
      const LongRect line1 = cust_address_layout::LayoutPlace(addr1Field);
      const LongRect line2 = cust_address_layout::LayoutPlace(addr2Field);
      const LongRect town = cust_address_layout::LayoutPlace(townField);
      const long gap = GUIScaleSize(5);
      townField->Offset(line2.right + gap - town.left, 0, true);
      const long width = (line1.right - line1.left) - (line2.right - line2.left) - gap;
      Rect resize{0, 0, 0, short(width - (town.right - town.left))};
      townField->ChangeSize(&resize, true);
    }
    ResizePane(card, kCardTownLabel, short(h + q), 0, false);
  }
  ResizePane(card, kCardCountry, h, h, false);
  ResizePane(card, kCardCountryLabel, h, 0, false);
  ResizePane(this, kPageSalesperson, h, h, false);
  CCustomer* customer = GetCustObject();
  // A post code after the state or town stands beyond a field that moves by h and grows by h, so
  // it has to move by 2h. In front of that field it moves by h only.
  const short postCodeMove = customer && customer->GetPostCodeAfter() ? short(2 * h) : h;
  ResizePane(card, kCardPostCode, postCodeMove, 0, false);
  ResizePane(card, kCardPostCodeLabel, postCodeMove, 0, false);
  ResizePane(card, kCardStateOrTown, h, h, false);
  ResizePane(card, kCardStateOrTownLabel, h, h, false);
  if (chooser) chooser->CatchUp();
}

// ---- The keyboard's way through the page.

void CCustAddress::DoTab(bool forward) {
  // The cases below are tried in order, and the first that fits decides. Notes, company profile
  // and company field form a chain that can be walked both ways; whatever no case claims goes to
  // CCustPane.
  CView* current = dynamic_cast<CView*>(gGopher);
  // Tab leaves the strip of people for the title field in either direction.
  if (chooser && current == chooser) {
    TabIntoField(titleField);
    return;
  }
  if (!forward && current == companyField) {
    if (!TabIntoProfile(companyProfile, false)) TabIntoField(notesField);
    return;
  }
  if (forward && current == codeField) {
    TabIntoField(titleField);
    return;
  }
  if (companyProfile && ViewIsInside(current, companyProfile)) {
    TabIntoField(forward ? static_cast<CView*>(companyField) : notesField);
    return;
  }
  if (card && ViewIsInside(current, card)) {
    // Inside the card the order of fields is the card's own business, including the order
    // SwapPanes sets up.
    card->DoTab(forward);
    return;
  }
  CCustPane::DoTab(forward);
}

// ---- The arrangements.

void CCustAddress::SwapPanes() {
  CCustomer* customer = GetCustObject();
  if (!customer || !card) return;
  // The argument order tells ShiftPanes which field belongs where. The labels are shifted only if
  // the call for the fields reports success, so a label does not move without its field.
  if (customer->GetPostCodeAfter()) {
    if (ShiftPanes(card, kCardPostCode, kCardStateOrTown)) ShiftPanes(card, kCardPostCodeLabel, kCardStateOrTownLabel);
  } else {
    if (ShiftPanes(card, kCardStateOrTown, kCardPostCode)) ShiftPanes(card, kCardStateOrTownLabel, kCardPostCodeLabel);
  }
  // The two fields exchange their places in the card's order of views too.
  CList<CView>* subviews = card->GetSubviews();
  CView* postCode = card->FindMyViewByID(kCardPostCode);
  CView* stateOrTown = card->FindMyViewByID(kCardStateOrTown);
  if (subviews && postCode && stateOrTown) {
    long low = subviews->FindIndex(postCode), high = subviews->FindIndex(stateOrTown);
    // Positions count from 1, so a view that is not in the list fails this test and the order
    // stays as it is.
    if (low > 0 && high > 0) {
      if (low > high) std::swap(low, high);
      // Both views are fetched before either moves, as the first move shifts the positions between
      // them. With A P B S C and the places 2 and 4, moving P to 4 gives A B S P C, and moving S
      // to 2 gives A S B P C.
      CView* first = subviews->NthItem(low);
      CView* second = subviews->NthItem(high);
      subviews->MoveToIndex(first, high);
      subviews->MoveToIndex(second, low);
    }
  }
  Refresh();
}

// Switches between one shared field for state or town and two separate fields, moving the town's
// text to wherever the town is now shown. A locale with the state layout has both fields in place
// already, so only the label is set there.
void CCustAddress::FixState() {
  CCustomer* customer = GetCustObject();
  if (!customer || !card) return;
  if (LocaleHasStateLayout()) {
    cust_address_layout::SetLabel(card, kCardStateOrTownLabel, kStateLabelIndex);
    return;
  }
  if (!townField || !addr1Field || !addr2Field) return;
  const bool hasState = customer->GetHasState();
  // The town field's visibility is the record of the current arrangement. Stopping here when it
  // already fits keeps a repeated call from moving the texts a second time.
  if (hasState == townField->IsVisible()) return;
  LongRect line1, line2, town;
  addr1Field->GetFrame(&line1);
  addr1Field->FrameToEnclR(&line1);
  addr2Field->GetFrame(&line2);
  addr2Field->FrameToEnclR(&line2);
  townField->GetFrame(&town);
  townField->FrameToEnclR(&town);
  const long width1 = line1.right - line1.left;
  CView* townLabel = card->FindMyViewByID(kCardTownLabel);
  if (hasState) {
    const long newWidth2 = width1 / 2 - GUIScaleSize(1);
    Rect delta2{0, 0, 0, short(newWidth2 - (line2.right - line2.left))};
    addr2Field->ChangeSize(&delta2, true);
    const long townWidth = width1 - newWidth2 - GUIScaleSize(5);
    Rect deltaTown{0, 0, 0, short(townWidth - (town.right - town.left))};
    townField->ChangeSize(&deltaTown, true);
    const long left = line1.right - townWidth;
    // The resize changed only the right edge, so the left edge measured earlier still holds for
    // this move.
    townField->Offset(left - town.left, 0, true);
    if (auto* label = townLabel ? static_cast<CPane*>(townLabel->GetBasedOn(kClassCPane)) : nullptr) {
      LongRect l;
      label->GetFrame(&l);
      label->FrameToEnclR(&l);
      label->Offset(left - l.left, 0, true);
    }
    // Until now the shared field held the town: its text moves over, and the field is emptied to
    // take the state.
    townField->SetTextCString(FieldText(stateOrTownField));
    if (stateOrTownField) stateOrTownField->SetTextCString("");
    townField->Show();
    if (townLabel) townLabel->Show();
    cust_address_layout::SetLabel(card, kCardStateOrTownLabel, kStateLabelIndex);
  } else {
    Rect delta2{0, 0, 0, short(width1 - (line2.right - line2.left))};
    addr2Field->ChangeSize(&delta2, true);
    // The town's text replaces whatever state the shared field held.
    if (stateOrTownField) stateOrTownField->SetTextCString(FieldText(townField));
    // Noted before hiding, so that the keyboard focus can pass to the shared field afterwards
    // instead of staying with a hidden one.
    const bool hadFocus = gGopher == townField;
    townField->Hide();
    if (townLabel) townLabel->Hide();
    cust_address_layout::SetLabel(card, kCardStateOrTownLabel, kTownLabelIndex);
    if (hadFocus && stateOrTownField) stateOrTownField->BecomeGopher(true);
  }
  // Reached only when the arrangement changed, once all fields and labels have their final place
  // and visibility.
  ResetHoles(card->GetEnvironment());
}

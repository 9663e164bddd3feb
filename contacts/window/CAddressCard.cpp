/*
 * Handles the Tab order of the address card and the moving of its fields. DoTab finds the card
 * item that holds the focus, then tries its special routes in turn: the person profile, the post
 * code order, the number lists, the notes and the title. What none of them settles goes to
 * CTEMPLFarm. TabIntoField, TabIntoProfile and ListInCard do the lookups and focus changes for it,
 * while ShiftPanes and ResizePane touch only position and size.
 */
#include "contacts/window/CAddressCard.h"

#include <algorithm>
#include <vector>

#include "contacts/records/CCustomer.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustProfile.h"
#include "contacts/window/CustAddressItems.h"
#include "documents/presets/CEditChoiceField.h"
#include "documents/presets/CPresetChoiceField.h"
#include "framework/views/CScrollPane.h"
#include "ui/dialogs/CDialog.h"
#include "ui/tables/CPhoneList.h"
#include "ui/text/CAbstractText.h"
#include "framework/core/GUIScale.h"
#include "framework/views/ViewClassIds.h"
#include "ui/controls/ControlClassIds.h"

CAddressCard::CAddressCard(CCustAddress* page, long width, long height, long h, long v)
    : CTEMPLFarm(kAddressCardItems, page, page, width, height, h, v, sizELASTIC, sizELASTIC), page(page) {}

void* CAddressCard::GetBasedOn(short classId) {
  return classId == kClassCAddressCard ? this : CTEMPLFarm::GetBasedOn(classId);
}

namespace {

// Id 0 is the pane itself; any other id needs a pane that is a CTEMPLFarm, and gives null when it
// is not or has no such item.
CPane* ItemPane(CPane* pane, short id) {
  if (id == 0) return pane;
  auto* farm = static_cast<CTEMPLFarm*>(pane ? pane->GetBasedOn(kClassCTEMPLFarm) : nullptr);
  CView* view = farm ? farm->FindMyViewByID(id) : nullptr;
  return view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr;
}

// The frame in the enclosure's terms, where siblings compare.
LongRect PlaceOf(CPane* item) {
  LongRect frame;
  item->GetFrame(&frame);
  item->FrameToEnclR(&frame);
  return frame;
}

}  // namespace

bool ShiftPanes(CPane* pane, short itemA, short itemB) {
  CPane* a = ItemPane(pane, itemA);
  CPane* b = ItemPane(pane, itemB);
  if (!a || !b) return false;
  // Both places are read before anything moves, because the second offset needs b's old right
  // edge. With a at 10 to 40 and b at 50 to 100, b moves by -40 to 10 to 60 and a by 60 to 70 to
  // 100. A second call then finds 70 > 60 and leaves them so.
  const LongRect ra = PlaceOf(a), rb = PlaceOf(b);
  if (ra.left > rb.right) return false;
  b->Offset(ra.left - rb.left, ra.top - rb.top, true);
  a->Offset(rb.right - ra.right, 0, true);
  return true;
}

void ResizePane(CPane* pane, short itemID, short move, short widen, unsigned char useEnclosure) {
  CPane* item = ItemPane(pane, itemID);
  if (item && useEnclosure) {
    CView* enclosure = item->GetEnclosure();
    item = enclosure ? static_cast<CPane*>(enclosure->GetBasedOn(kClassCPane)) : nullptr;
  }
  if (!item) return;
  if (move != 0) item->Offset(GUIScaleSize(move), 0, true);
  if (widen != 0) {
    // Only the right edge gets a change, so the height and the left edge stay.
    Rect delta{0, 0, 0, short(GUIScaleSize(widen))};
    item->ChangeSize(&delta, true);
  }
}

bool TabIntoField(CView* view) {
  if (!view) return false;
  // A preset choice field passes the focus to the edit field inside it.
  if (auto* preset = static_cast<CPresetChoiceField*>(view->GetBasedOn(kClassCPresetChoiceField)))
    view = preset->GetEditField();
  if (!view || !view->ReallyVisible() || !view->BecomeGopher(true)) return false;
  if (auto* text = static_cast<CAbstractText*>(view->GetBasedOn(kClassCAbstractText))) text->SelectAll(true);
  return true;
}

bool ViewIsInside(CView* view, CView* outer) {
  for (CView* v = view; v && outer; v = v->GetEnclosure())
    if (v == outer) return true;
  return false;
}

CPhoneList* ListInCard(CTEMPLFarm* card, short item) {
  CView* view = card->FindMyViewByID(item);
  auto* scroll = view ? static_cast<CScrollPane*>(view->GetBasedOn(kClassCScrollPane)) : nullptr;
  return scroll ? dynamic_cast<CPhoneList*>(scroll->GetPanorama()) : nullptr;
}

// Into the first (or last) value line that takes the focus; a profile
// without lines, or whose lines all refuse, leaves the focus where it is.
bool TabIntoProfile(CCustProfile* profile, bool forward) {
  if (!profile || !profile->ReallyVisible()) return false;
  return profile->DoTabToLine(forward, false);
}


void CAddressCard::DoTab(bool forward) {
  using namespace cust_address;
  auto* current = dynamic_cast<CView*>(gGopher);
  // The focus may sit deep inside an item, such as on a line of a number list, so this climbs to
  // the card's direct child, whose id the routes below compare. A focus outside the card ends at
  // null and gives item 0.
  CView* held = current;
  while (held && held->GetEnclosure() != this) held = held->GetEnclosure();
  const short item = held ? short(held->GetID()) : 0;
  CCustProfile* person = page->GetPersonProfile();
  CCustProfile* company = page->GetCompanyProfile();
  // Tested before the item ids, and final: the key is used up even if the notes or the web site
  // refuse the focus.
  if (person && ViewIsInside(current, person)) {
    TabIntoField(FindMyViewByID(forward ? kCardNotes : kCardWebSite));
    return;
  }
  CCustomer* customer = page->GetCustObject();
  if (customer && customer->GetPostCodeAfter() && item >= kCardAddress2 && item <= kCardCountry) {
    // The post code after the town: line 2, town, state or town, post
    // code, country, the hidden town left out.
    std::vector<short> order{kCardAddress2};
    CView* town = FindMyViewByID(kCardTown);
    if (town && town->ReallyVisible()) order.push_back(kCardTown);
    for (short next : {kCardStateOrTown, kCardPostCode, kCardCountry}) order.push_back(next);
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (order[i] != item) continue;
      if (forward && i + 1 < order.size() && TabIntoField(FindMyViewByID(order[i + 1]))) return;
      if (!forward && i > 0 && TabIntoField(FindMyViewByID(order[i - 1]))) return;
      break;
    }
  }
  // Out of a number list's end, and back to the last line a list holds
  // (not its prompt line, which would open a new line).
  if (forward && (item == kCardPhones || item == kCardFaxes || item == kCardEMails)) {
    const short to = item == kCardPhones ? kCardFaxes : item == kCardFaxes ? kCardAddress1 : kCardWebSite;
    // An item that is not a number list gives null here, and the field itself is tried instead.
    CPhoneList* list = ListInCard(this, to);
    if (TabIntoField(list ? list->GetNthField(1) : FindMyViewByID(to))) return;
  }
  if (!forward && (item == kCardAddress1 || item == kCardWebSite || item == kCardFaxes)) {
    const short from = item == kCardAddress1 ? kCardFaxes : item == kCardWebSite ? kCardEMails : kCardPhones;
    CPhoneList* list = ListInCard(this, from);
    CPhoneList* within = ListInCard(this, item);
    // Going back leaves a list only from its first line; a plain field counts as being on it.
    const bool firstLine = !within || within->GetSelectedLine(dynamic_cast<CPhoneLine*>(current)) <= 1;
    // The last field is the prompt line, so three fields lead to field 2; a list holding just the
    // prompt gives max(1, 0) = 1, the prompt itself.
    if (list && firstLine && TabIntoField(list->GetNthField(std::max(1L, list->NumFields() - 1)))) return;
  }
  if (item == kCardNotes) {
    if (forward) {
      // The company profile's first line comes next, or the page's company field when that profile
      // is hidden or takes no focus.
      if (!TabIntoProfile(company, true)) TabIntoField(page->FindMyViewByID(kPageCompany));
      return;
    }
    if (TabIntoProfile(person, false)) return;
  }
  if (item == kCardTitle && !forward) {
    TabIntoField(page->FindMyViewByID(kPageCode));
    return;
  }
  CTEMPLFarm::DoTab(forward);
}

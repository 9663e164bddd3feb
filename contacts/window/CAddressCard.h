#pragma once
// The card of the address page: the contact and postal fields of one
// address, built from its own item list inside the page's item 9, and the
// free functions that move the card's fields between its arrangements.

#include "ui/controls/CTEMPLFarm.h"

class CCustAddress;
class CCustProfile;
class CPane;
class CPhoneList;
class CTEMPLFarm;

constexpr short kClassCAddressCard = 9125;

class CAddressCard : public CTEMPLFarm {
 public:
  // `width` by `height` at (h, v) of the page; sizes unscaled.
  CAddressCard(CCustAddress* page, long width, long height, long h, long v);
  ~CAddressCard() override = default;

  void* GetBasedOn(short classId) override;
  // The card's own order, with the post code's place, the ends of the
  // number lists, the notes and the profiles leading out of it.
  void DoTab(bool forward) override;
  CCustAddress* GetPage() const { return page; }

 private:
  CCustAddress* page;
};

// Puts item b at item a's left edge and item a so that its right edge falls
// on item b's old right edge, both at item a's top; false (and nothing
// moved) when item a lies wholly right of item b or either is missing.
bool ShiftPanes(CPane* pane, short itemA, short itemB);
// Moves the item (the pane itself for 0, or the item's enclosure) right by
// `move` and widens it by `widen`, both in unscaled units.
void ResizePane(CPane* pane, short itemID, short move, short widen, unsigned char useEnclosure);
// A field reached by Tab takes the focus with its text selected; false
// when it is hidden or refuses.
bool TabIntoField(CView* view);
// Whether `view` lies inside `outer` (or is it).
bool ViewIsInside(CView* view, CView* outer);
// The number list in a card item (a scroll pane), or null.
CPhoneList* ListInCard(CTEMPLFarm* card, short item);
// The first (or last) field of a profile on show takes the focus.
bool TabIntoProfile(CCustProfile* profile, bool forward);

#pragma once
// The icons of a price list: a plain list (tag 67) that owns its icons and
// depends on them, and draws an icon by its id.

#include "platform/draw/Region.h"
#include "store/objects/CObjectList.h"

class CProductIcon;

class CPriceIcons : public CObjectList {
 public:
  CPriceIcons();
  CPriceIcons(const CPriceIcons& other) = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CPriceIcons* Copy() override { return new CPriceIcons(*this); }

  // Null when none has the id.
  CProductIcon* FindObjByID(long id);
  // The first icon equal to `icon`, or null.
  CProductIcon* FindObjByIcon(const CProductIcon* icon);
  // The icon with that id, or the family 1000 for an id the list does not know.
  void PlotIconByID(const Rect* r, bool hilite, long id);
  void IconToRgnByID(plat::RgnHandle rgn, const Rect* r, long id);
  bool PtInThisIconID(Point pt, const Rect* r, long id);

  // The clipboard holds a picture or one of the six icon types.
  static bool ValidPossPaste();
};

// The icons' factory: a new CProductIcon for tag 66, nothing else.
CDBObject* CPriceIcons_(unsigned short tag, long masterData);

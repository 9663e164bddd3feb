#pragma once
// A product icon: up to six classic icon types held as one icon family,
// kept once per price list and referred to by products by its element id
// (0 means none).

#include "catalogue/records/CatalogueIds.h"
#include "platform/draw/Icons.h"
#include "store/objects/CDBResObject.h"
#include "ui/controls/PlottableIcon.h"

class CProductIcon : public CDBResObject, public PlottableIcon {
 public:
  CProductIcon();
  CProductIcon(const CProductIcon& other) = default;
  ~CProductIcon() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CProductIcon* Copy() override { return new CProductIcon(*this); }

  // The record part, then six counted byte fields in the order "ICN#",
  // "icl4", "icl8", "ics#", "ics4", "ics8" (a count of 0 for a missing
  // type). Version 34 and older take the element id of the old header.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  const plat::IconFamily& GetSuite() const { return suite; }
  void SetSuite(const plat::IconFamily& family) { suite = family; }

  // With no alignment, selected when `hilite`.
  void PlotIconObj(const Rect* r, bool hilite) override;
  bool GetSmallIcons(plat::IconFamily* family) override;

 private:
  plat::IconFamily suite;
};

// Equal when both have element id 0; otherwise when their "ICN#", "icl8"
// and "ics8" data are (the 4-bit types and "ics#" play no part).
bool EqualProductIcon(const CProductIcon& a, const CProductIcon& b);

#pragma once
// A product icon: up to six classic icon types held as one icon family,
// kept once per price list and referred to by products by its element id
// (0 means none).

#include "catalogue/records/CIconPart.h"
#include "catalogue/records/CatalogueIds.h"
#include "platform/draw/Icons.h"
#include "store/objects/CDBResObject.h"
#include "ui/controls/PlottableIcon.h"

class CProductIcon : public CDBResObject, public PlottableIcon {
 public:
  CProductIcon();
  // The other's family duplicated; the working part starts unbound.
  CProductIcon(const CProductIcon& other);
  ~CProductIcon() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CProductIcon* Copy() override { return new CProductIcon(*this); }

  // The record part, then six counted byte fields in the order "ICN#",
  // "icl4", "icl8", "ics#", "ics4", "ics8" (a count of 0 for a missing
  // type). Version 34 and older take the element id of the old header.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  const plat::IconFamily& GetSuite() const { return suite; }
  plat::IconFamily* GetSuitePtr() { return &suite; }
  void SetSuite(const plat::IconFamily& family) { suite = family; }

  // The one working part, pointed at that type ("bigM" and "smlM" the mask
  // halves). Every call re-points the same part: a caller that needs two
  // types at once copies the first (CIconPart(part, false)) before asking
  // for the second.
  CIconPart& operator[](OSType type);

  // Family `id` of the resources, every type it has; the others absent.
  void LoadFromResource(short id);
  // Every present type as a resource `id` of the current resource file;
  // raises the first resource error.
  void StoreToResource(short id);
  // Empties the clipboard and puts each present type under its own type.
  void StoreToClipboard();
  // A new icon (element id 0) of the types on the clipboard, or made from a
  // picture there when it holds no icon type, completed by
  // ValidateAllHandles.
  void LoadFromClipboard();
  // Gives the family every type it lacks, or holds at the wrong length:
  // resource 1011's, then converted from the deepest type present of the
  // same size, else of the other size. A one-bit type's mask is made from
  // the same source, opaque wherever it is not pure white.
  void ValidateAllHandles();

  // With no alignment, selected when `hilite`.
  void PlotIconObj(const Rect* r, bool hilite) override;
  // The outline of the plot into `r`; raises a platform error.
  void IconObjToRgn(plat::RgnHandle rgn, const Rect* r);
  bool PtInIconObj(Point pt, const Rect* r);
  bool GetSmallIcons(plat::IconFamily* family) override;

 private:
  plat::IconFamily suite;
  CIconPart working;
};

// The six types in the order every loop over them takes.
inline constexpr OSType kProductIconTypes[6] = {FourCC("ICN#"), FourCC("icl4"), FourCC("icl8"),
                                                FourCC("ics#"), FourCC("ics4"), FourCC("ics8")};
// The byte length of a type's data; 0 for any other type.
std::size_t IconTypeSize(OSType type);
// The resource that stands in for a missing type before it is converted.
constexpr short kStandInIconID = 1011;

// Equal when both have element id 0; otherwise when their "ICN#", "icl8"
// and "ics8" data are (the 4-bit types and "ics#" play no part).
bool EqualProductIcon(const CProductIcon& a, const CProductIcon& b);

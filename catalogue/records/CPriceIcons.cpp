/*
 * Looks up a price list's icons by id or by content, and plots, outlines or hit-tests the one
 * found. Each by-id operation goes through FindObjByID and uses the default icon family when that
 * finds nothing, so an unknown id still gives a usable shape. The list registers CPriceIcons_ as
 * the factory for its elements, and ValidPossPaste tells the icon pane whether the clipboard has
 * something to make an icon from.
 */
#include "catalogue/records/CPriceIcons.h"

#include "catalogue/records/CProductIcon.h"
#include "framework/core/Failures.h"
#include "framework/documents/CClipboard.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/draw/Icons.h"

CPriceIcons::CPriceIcons() : CObjectList(true, true, false, false) { SetMasterProc(CPriceIcons_); }

void* CPriceIcons::GetBasedOn(short classId) {
  if (classId == kClassCPriceIcons) return this;
  return CObjectList::GetBasedOn(classId);
}

CProductIcon* CPriceIcons::FindObjByID(long id) {
  for (long i = 1; i <= GetNumItems(); ++i) {
    // GetBasedOn returns an untyped pointer to exactly the class asked for, which is what makes
    // the static cast valid; an element of another class gives null and is passed over.
    auto* icon = static_cast<CProductIcon*>(NthItem(i)->GetBasedOn(kClassCProductIcon));
    if (icon && icon->GetDBElementID() == id) return icon;
  }
  return nullptr;
}

CProductIcon* CPriceIcons::FindObjByIcon(const CProductIcon* wanted) {
  if (!wanted) return nullptr;
  for (long i = 1; i <= GetNumItems(); ++i) {
    auto* icon = static_cast<CProductIcon*>(NthItem(i)->GetBasedOn(kClassCProductIcon));
    // Two icons with element id 0 count as equal whatever they show, so a wanted icon with id 0
    // finds the first such entry.
    if (icon && EqualProductIcon(*icon, *wanted)) return icon;
  }
  return nullptr;
}

void CPriceIcons::PlotIconByID(const Rect* r, bool hilite, long id) {
  if (CProductIcon* icon = FindObjByID(id)) {
    icon->PlotIconObj(r, hilite);
    return;
  }
  plat::PlotIconID(r, plat::kAlignNone, hilite ? plat::kTransformSelected : plat::kTransformNone,
                   kDefaultProductIconFamily);
}

void CPriceIcons::IconToRgnByID(plat::RgnHandle rgn, const Rect* r, long id) {
  if (CProductIcon* icon = FindObjByID(id)) return icon->IconObjToRgn(rgn, r);
  // Only the default family's error is raised here; a found icon raises its own in IconObjToRgn.
  FailOSErr(plat::IconIDToRgn(rgn, r, plat::kAlignNone, kDefaultProductIconFamily));
}

bool CPriceIcons::PtInThisIconID(Point pt, const Rect* r, long id) {
  if (CProductIcon* icon = FindObjByID(id)) return icon->PtInIconObj(pt, r);
  return plat::PtInIconID(pt, r, plat::kAlignNone, kDefaultProductIconFamily);
}

bool CPriceIcons::ValidPossPaste() {
  if (!gClipboard) return false;
  // Either kind is enough to allow a paste. When both are there, LoadFromClipboard takes the icon
  // types and ignores the picture.
  if (gClipboard->DataSize(FourCC("PICT")) > 0) return true;
  for (OSType type : kProductIconTypes)
    if (gClipboard->DataSize(type) > 0) return true;
  return false;
}

CDBObject* CPriceIcons_(unsigned short tag, long /*masterData*/) {
  return tag == kTagProductIcon ? new CProductIcon : nullptr;
}

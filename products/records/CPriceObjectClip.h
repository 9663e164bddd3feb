#pragma once
// A product on the clipboard or in a drag: the product with the file of
// the price list it came from, a copy of its icon (an empty icon when it
// has none), where the drag started and the name of its group there. The
// receiving list, catalogue page or quote finds its group and icon by
// these rather than by ids of a list it does not know.
//
// Clip form (big-endian): the product's stored form, the price list's
// FileRef, the icon's stored form, the group name as a C string. The
// location is not stored.

#include <memory>

#include "framework/core/CString.h"
#include "products/records/CPriceObject.h"
#include "util/files/FileRef.h"

class CProductIcon;

class CPriceObjectClip : public CPriceObject {
 public:
  // An empty product, an empty icon, location (0, 0).
  CPriceObjectClip();
  // A copy of the product with the list's file (none when null), a copy of
  // the icon (an empty one when null) and the location.
  CPriceObjectClip(CPriceObject& product, const FileRef* listFile, CProductIcon* icon, Point location);
  // Everything, the icon copied too.
  CPriceObjectClip(const CPriceObjectClip& other);
  ~CPriceObjectClip() override;

  [[nodiscard]] CPriceObjectClip* Copy() override { return new CPriceObjectClip(*this); }

  const CString& GetGroupName() const { return groupName; }
  void SetGroupName(const CString& name) { groupName = name; }
  // Never null.
  CProductIcon* GetIcon() { return icon.get(); }
  Point GetLocation() const { return location; }
  void GetFileSpec(FileRef* ref) const { *ref = listFile; }
  // False without a file, or when it cannot be named on this machine.
  bool GetFileSpec(plat::FSSpec* spec) const;

  void GetClipData(CDBStream* stream) override;
  // A damaged clip fails with the stream's error and leaves the clip as
  // an empty one (no product data, no file, an empty icon, no group).
  void SetClipData(CDBStream* stream) override;

 private:
  FileRef listFile;
  std::unique_ptr<CProductIcon> icon;
  Point location{};
  CString groupName;
};

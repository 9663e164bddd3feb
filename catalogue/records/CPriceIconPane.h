#pragma once
// The 38 x 38 icon of a product or product group: the price list's icon
// with the pane's icon id (the default icon for none or an unknown id). It
// can be dragged out as the product or group it shows; double clicking it
// asks to choose another icon (2002).

#include "ui/drag/CDragIcon.h"

class CPriceList;
class CProductIcon;

constexpr long kPriceIconPaneSize = 38;
// Double clicking the pane asks to choose another icon.
constexpr long kCmdChooseIcon = 2002;
// Broadcast when a pasted icon replaces the one shown (info: the pane).
constexpr long kIconPaneChanged = FourCC("icnC");

class CPriceIconPane : public CDragIcon {
 public:
  // `list` not owned; may be null.
  CPriceIconPane(CPriceList* list, CView* enclosure, CBureaucrat* supervisor, long h, long v, long iconID);
  ~CPriceIconPane() override;

  // Paste (20) while the clipboard holds an icon type or a picture.
  void UpdateMenus() override;
  // Paste: a new icon from the clipboard, owned by the pane.
  void DoCommand(long command) override;
  void DrawIcon(bool hilite) override;
  bool BecomeGopher(bool become) override;
  // The pane also takes clicks while it holds an object to drag.
  void SetDragObject(CDBObject* object, OSType type, bool owns) override;
  // The icon object set on the pane, or else the list's icon with the
  // pane's id, or null.
  PlottableIcon* GetIconObject() override;

  void SetPriceList(CPriceList* list);
  CPriceList* GetPriceList() const { return priceList; }
  // Whether the pane takes clicks and may become the target; a disabled
  // pane that was the target hands it to its supervisor.
  void Enable(bool enable);
  bool IsEnabled() const { return enabled; }

 private:
  void FollowEnabled();

  CPriceList* priceList = nullptr;  // not owned
  bool enabled = false;
};

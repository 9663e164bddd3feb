#pragma once
// The 38 x 38 icon of a product or product group: the price list's icon
// with the pane's icon id (the default icon for none or an unknown id). It
// can be dragged out as the product or group it shows; double clicking it
// asks to choose another icon (2002).

#include "ui/drag/CDragIcon.h"

class CPriceList;
class CProductIcon;

constexpr long kPriceIconPaneSize = 38;
// The icon drawn for 0 or an id the list does not know.
constexpr short kDefaultPriceIconFamily = 1000;

class CPriceIconPane : public CDragIcon {
 public:
  // `list` not owned; may be null.
  CPriceIconPane(CPriceList* list, CView* enclosure, CBureaucrat* supervisor, long h, long v, long iconID);
  ~CPriceIconPane() override;

  void DrawIcon(bool hilite) override;
  bool BecomeGopher(bool become) override;
  // The icon object set on the pane, or else the list's icon with the
  // pane's id, or null.
  PlottableIcon* GetIconObject() override;

  void SetPriceList(CPriceList* list) { priceList = list; }
  CPriceList* GetPriceList() const { return priceList; }
  // Whether the pane takes clicks and may become the target; a disabled
  // pane that was the target hands it to its supervisor.
  void Enable(bool enable);
  bool IsEnabled() const { return enabled; }

 private:
  CPriceList* priceList = nullptr;  // not owned
  bool enabled = false;
};

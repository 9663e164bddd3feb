#pragma once
// The 38 x 38 icon of a product or product group: the price list's icon
// with the pane's icon id (the default icon for none or an unknown id). It
// can be dragged out as the product or group it shows; double clicking it
// asks to choose another icon (2002).

#include <memory>

#include "ui/drag/CDragIcon.h"

class CPriceIconPane;
class CPriceList;
class CPriceObjectClip;
class CProductIcon;

constexpr long kPriceIconPaneSize = 38;
// Double clicking the pane asks to choose another icon.
constexpr long kCmdChooseIcon = 2002;
// Broadcast when a pasted icon replaces the one shown (info: the pane).
constexpr long kIconPaneChanged = FourCC("icnC");

// Lets the user choose another icon for a pane (its command 2002). The
// application sets one; until it has, the command stays disabled.
class CIconChooser {
 public:
  virtual ~CIconChooser() = default;
  // True when the pane took a chosen icon.
  virtual bool ChooseIcon(CPriceIconPane* pane) = 0;
};
// Not owned; null for none.
void SetIconChooser(CIconChooser* chooser);
CIconChooser* GetIconChooser();

class CPriceIconPane : public CDragIcon {
 public:
  // `list` not owned; may be null.
  CPriceIconPane(CPriceList* list, CView* enclosure, CBureaucrat* supervisor, long h, long v, long iconID);
  ~CPriceIconPane() override;

  // Paste (20) while the clipboard holds an icon type or a picture;
  // choosing an icon (2002) while the application has a chooser.
  void UpdateMenus() override;
  // Paste: a new icon from the clipboard, owned by the pane; 2002: the
  // application's chooser.
  void DoCommand(long command) override;
  void DrawIcon(bool hilite) override;
  bool BecomeGopher(bool become) override;
  // The pane also takes clicks while it holds an object to drag.
  void SetDragObject(CDBObject* object, OSType type, bool owns) override;
  // The icon object set on the pane, or else the list's icon with the
  // pane's id, or null.
  PlottableIcon* GetIconObject() override;
  // A dragged product's clip file is named after it and shows a copy of
  // its icon (family 1000 while it has none).
  PlottableIcon* GetDragClipGuff(CString& name, short* iconID) override;
  // A product leaves as a clip naming its price list's file, so the list
  // must have one: a list never saved asks to be saved first, and without
  // a file nothing is dragged. Any other object leaves as it is.
  CDBObject* GetDragObject() override;
  CDBStream* GetCloners(Point where) override;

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
  std::unique_ptr<CPriceObjectClip> clip;   // the last drag's
  std::unique_ptr<CProductIcon> clipCopy;  // the last clip file's icon
};

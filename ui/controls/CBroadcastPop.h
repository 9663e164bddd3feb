#pragma once
// The standard popup box of the program's choice lists: a platform popup
// button filling the pane, showing the current item of its menu. A menu
// with submenus makes it hierarchical.

#include "ui/controls/CStdPopupPane.h"

class CPopupButtonControl;

class CBroadcastPop : public CStdPopupPane {
 public:
  CBroadcastPop();
  CBroadcastPop(short menuID, CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                bool autoSelect, bool multiSelect, bool radioStyle = false);

  void* GetBasedOn(short classId) override;
  void Activate() override;
  void Deactivate() override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void Draw(Rect* area) override;
  void AppendEnvirons(CEnvirons* env) override;
  void NewMenuSelection(short item) override;
  void MakePopupBox() override;
  void SetTextFont(short font, short size) override;

  virtual void ChangeToHierPop();
  virtual void DrawTitle();
  virtual short GetMenuID() { return menuID; }
  virtual std::string GetDrawString();

  CPopupButtonControl* GetPopupButton() const { return popupButton; }

 protected:
  short menuID = 0;
  CPopupButtonControl* popupButton = nullptr;  // a subview
};

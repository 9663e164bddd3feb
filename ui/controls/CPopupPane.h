#pragma once
// A pane that owns a popup menu and pops it when clicked. The menu's "POP0"
// comes out again as the pane's own, so the pane's supervisor and
// dependents hear of a new item with the pane as the provider.

#include <memory>

#include "framework/views/CPane.h"
#include "ui/controls/CPopupMenu.h"

// The small icon list of the popups' arrow and its down arrow.
constexpr short kArrowSICN = 200;
constexpr short kArrowIndex = 1;

class CPopupPane : public CPane {
 public:
  CPopupPane();
  CPopupPane(short menuID, bool autoSelect, bool multiSelect, bool radioStyle, CView* enclosure,
             CBureaucrat* supervisor, long width, long height, long h, long v, SizingOption hSizing,
             SizingOption vSizing);
  ~CPopupPane() override;

  void IPopupPane(short menuID, bool autoSelect, bool multiSelect, CView* enclosure, CBureaucrat* supervisor,
                  long width, long height, long h, long v, SizingOption hSizing, SizingOption vSizing,
                  bool radioStyle = false);

  void* GetBasedOn(short classId) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void Activate() override;
  void Deactivate() override;
  void Draw(Rect* area) override;

  virtual void NewMenuSelection(short /*item*/) {}
  virtual CPopupMenu* GetMenu() { return menu.get(); }
  // The old menu is deleted.
  virtual void SetMenu(CPopupMenu* newMenu);
  virtual void MakePopupMenu(short menuID, bool autoSelect, bool multiSelect, bool radioStyle);
  // Global; `where` in port coordinates.
  virtual Point CalcPopupPoint(Point where, short clicks, long when);
  // The command whose item opens under the mouse; 0 for the current item.
  virtual long CalcPopupCmd() { return 0; }

 protected:
  std::unique_ptr<CPopupMenu> menu;
  // Goes false when the pane is deleted: a command the pane sends may close
  // its window, and the pane then touches nothing of itself after it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// A small arrow button that pops its menu at its own top-left corner.
class CArrowPopupPane : public CPopupPane {
 public:
  CArrowPopupPane(short menuID, bool autoSelect, bool multiSelect, CView* enclosure, CBureaucrat* supervisor,
                  long h, long v, bool radioStyle = false);

  void* GetBasedOn(short classId) override;
  void Draw(Rect* area) override;
  Point CalcPopupPoint(Point where, short clicks, long when) override;
};

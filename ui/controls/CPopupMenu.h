#pragma once
// A menu resource that pops up: registered with the bartender (so its items
// carry command numbers and take part in menu updates) but shown in no bar.
// It keeps a current item and the character that checks items, and a new
// current item is announced as "POP0" with a pointer to its 16-bit number.

#include <memory>
#include <optional>
#include <string>

#include "framework/core/CBureaucrat.h"
#include "platform/menus/Menus.h"

constexpr long kPopupChanged = FourCC("POP0");

enum tPMSelectAction : short {
  kPMCheck = 0,
  kPMToggle = 1,
  kPMUncheck = 2,
};

class CPopupMenu : public CBureaucrat {
 public:
  static constexpr short kDefaultMark = 18;

  // Raises the resource failure when the menu cannot be had.
  CPopupMenu(short menuID, CBureaucrat* supervisor, bool autoSelect, bool multiSelect, bool radioStyle = false);
  ~CPopupMenu() override;

  void* GetBasedOn(short classId) override;

  virtual void AppendResNames(plat::OSType type);
  // Both outs 0 unless Command is held and the upper-cased character is an
  // item's command key.
  virtual void CheckCmdKey(char ch, unsigned char keyCode, EventRef event, long* command, short* item);
  // `where` global; the command's item (else the current one) opens there.
  // The command of the choice, 0 for none or when the menu went meanwhile.
  virtual long PopupSelect(Point where, long command);
  virtual plat::MenuRef GetMacMenu() { return macMenu; }
  virtual std::string GetTitle();
  // Measured in the current port's font and size.
  virtual short GetWidth();
  virtual short GetMenuID() { return menuID; }
  virtual short GetNumItems();
  // Empty outside 1..count.
  virtual std::string GetItemString(short item);
  virtual long GetItemCommand(short item);
  virtual short GetCheckedItem();
  virtual std::string GetCurrItemString();
  virtual bool ItemIsChecked(short item);
  // Each answers the switch as it was.
  virtual bool SetAutoSelect(bool on);
  virtual bool SetMultiSelect(bool on);
  virtual bool SetRadioStyle(bool on);
  virtual short GetHighlightSelection() { return currItem; }
  virtual void SetMarkChar(short ch);
  virtual short GetMarkChar() { return markChar; }
  virtual void SelectItem(short item, tPMSelectAction action);
  // Case and diacritics ignored; no match does nothing.
  virtual void SelectItemName(std::string_view name, tPMSelectAction action);
  // After the owner changed the items: the mark character and current item
  // are read from the menu again.
  virtual void MenuItemsChanged();
  virtual void PreparePopup();
  virtual void CheckAMenuItem(short item, bool on);

  bool GetAutoSelect() const { return autoSelect; }
  bool GetMultiSelect() const { return multiSelect; }
  bool GetRadioStyle() const { return radioStyle; }
  long GetLastCommand() const { return lastCommand; }
  // Where the popup's button lies on the screen while it is clicked: a
  // click there leaves the menu open, as the bar's menus do. A menu that
  // pops where the mouse is (a contextual menu) has none.
  void SetClickArea(std::optional<Rect> area) { clickArea = area; }
  // False once the menu is deleted.
  std::shared_ptr<bool> Alive() const { return alive; }

 protected:
  bool OpensSubmenu(short item);
  // Shows the menu with `startItem` at `where` in the port's font; the raw
  // platform answer.
  long ShowPopup(Point where, short startItem);
  void SetCurrentAndBroadcast(short item);

  bool autoSelect;
  bool multiSelect;
  bool radioStyle;
  plat::MenuRef macMenu = nullptr;
  short menuID;
  long lastCommand = 0;
  short currItem = 1;
  short markChar = kDefaultMark;
  std::optional<Rect> clickArea;
  // Goes false when the menu is deleted, so a choice whose command deleted
  // it touches nothing of it after.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

#pragma once
// The popup at the right end of a preset choice field: menu 2051, whose
// last two items are fixed (a line and the command that edits the list).
// Before it opens, the items in front of them are replaced by the list's
// entries, so the popup always shows the list as the file holds it.

#include "ui/controls/CBroadcastPop.h"

constexpr short kClassCPresetFieldPop = 4142;
constexpr short kPresetPopupMenu = 2051;
constexpr short kPresetPopupFixedItems = 2;

class CPresetFieldPop : public CBroadcastPop {
 public:
  CPresetFieldPop(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v, long listId);
  ~CPresetFieldPop() override = default;

  void* GetBasedOn(short classId) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;

  // The list's entries (none without open preset lists), then the fixed items.
  virtual void RebuildMenu();
  // Whether `item` is one of the fixed items at the menu's end.
  bool IsFixedItem(short item);

  void SetListID(long id) { listId = id; }
  long GetListID() const { return listId; }

 private:
  long listId = 0;
};

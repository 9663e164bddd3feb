#pragma once
// A drag table whose cells are edited in place: a click in an editable
// cell lays a small edit field exactly over it and the click goes on into
// the field; when the field gives up the focus (Return, Enter, Tab or a
// click elsewhere) its text is validated, stored into the object and the
// field goes away. Derived tables say which cells may be edited and make
// the editor; the editors store the value.

#include "ui/controls/CCurrencyText.h"
#include "ui/controls/CDecimalText.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/tables/CDragTable.h"

class CEditCellsPane : public CDragTable {
 public:
  CEditCellsPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                 SizingOption hSizing, SizingOption vSizing);
  ~CEditCellsPane() override;

  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void AdjustCursor(Point where, plat::RgnHandle rgn) override;
  void RemoveSubview(CView* view) override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DeselectRect(TableRange* cells, bool redraw) override;

  // Makes the cell's editor as a subview at the given unscaled place and
  // size and keeps it in editDude, or makes none.
  virtual void MakeEditDude(TableCell /*cell*/, long /*width*/, long /*height*/, long /*h*/, long /*v*/) {}
  virtual bool CanEditCell(TableCell /*cell*/) { return false; }
  virtual bool CanDelete(long /*row*/) { return false; }
  virtual bool CanSelectCell(TableCell /*cell*/) { return false; }
  virtual void PlaceNewEditDude(TableCell cell);
  // `where` in the table's drawing coordinates.
  virtual void ClickNewEditDude(EventRef event, TableCell cell, Point where, short modifiers, long when);
  virtual void SelectDude(TableCell cell);

  CPane* GetEditDude() const { return editDude; }

 protected:
  CPane* editDude = nullptr;  // a subview, owned by the view tree
};

// The cell editors. Enter, Tab and Return give up the focus; giving it up
// with valid text stores the value (CollectData), marks the chain changed
// and removes the editor.
class CCellEditText : public CDialogTextFix {
 public:
  CCellEditText(CEditCellsPane* table, long width, long height, long h, long v);
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  bool BecomeGopher(bool become) override;
  virtual bool CollectData() = 0;
};

class CCellEditInteger : public CIntegerText {
 public:
  CCellEditInteger(CEditCellsPane* table, long width, long height, long h, long v);
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  bool BecomeGopher(bool become) override;
  virtual bool CollectData() = 0;
};

class CCellEditDecimal : public CDecimalText {
 public:
  CCellEditDecimal(CEditCellsPane* table, long width, long height, long h, long v);
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  bool BecomeGopher(bool become) override;
  virtual bool CollectData() = 0;
};

class CCellEditCurrency : public CCurrencyText {
 public:
  CCellEditCurrency(CEditCellsPane* table, long width, long height, long h, long v);
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  bool BecomeGopher(bool become) override;
  virtual bool CollectData() = 0;
};

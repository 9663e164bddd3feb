#pragma once
// The array pane of the program's object lists: whole rows (or a grid of
// objects), permissions for Get Info, Clear, Copy and Cut named after the
// kind of object shown, the small New, Delete and Info buttons above the
// top-right corner, and the keys and clicks of lists.

#include <string>

#include "ui/tables/CArrayPane.h"

class C7IconButton;
class CEditPanelManager;

// Edit-button flags.
enum : short {
  kEditButtonsAutoPlace = 1,
  kEditButtonsOnlyWhenTarget = 8,
  kEditButtonNew = 16,
  kEditButtonDelete = 32,
  kEditButtonInfo = 64,
};
// The New button's command: a new object of the kind in front.
constexpr long kCmdNewObject = 2000;

class CSelectTable : public CArrayPane {
 public:
  CSelectTable(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
               SizingOption hSizing, SizingOption vSizing);
  ~CSelectTable() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  void UpdateMenus() override;
  bool BecomeGopher(bool become) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void Offset(long dh, long dv, bool redraw) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void ResizeFrame(Rect* delta) override;
  bool GetSelect(bool next, TableCell* cell) override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DeselectRect(TableRange* cells, bool redraw) override;
  void SetArray(CArray* a, bool owns) override;

  // Pending edits in the panel manager's panel must validate first.
  virtual bool Validate();
  // Deletes the present manager; the table owns the new one.
  virtual void SetPanelManager(CEditPanelManager* manager);
  virtual CEditPanelManager* GetPanelManager() { return panelManager; }
  virtual void SetColumnMode(bool perRow, bool rows);
  virtual void PlaceEditButtons();
  virtual void OffsetEditButtons(short h, short v);
  virtual void SetEditButtonsVisible(bool visible);
  virtual void SetEditButtonsActive(bool activeButtons);
  virtual void AddEditButtons(CPane* pane, short flags);
  virtual bool HasSelection();
  virtual bool HasMultipleSelections();
  virtual bool Hit2Cell(Point where, TableCell* cell);
  virtual bool Wind2Cell(Point where, TableCell* cell);
  virtual void DragObjects(Point /*where*/, long /*when*/) {}
  virtual long CellToArrayIndex(TableCell cell);
  virtual void RecalculateCells();

  void SetPermissions(bool getInfo, bool clear, bool copy) {
    allowGetInfo = getInfo;
    allowClear = clear;
    allowCopy = copy;
  }
  void SetObjectType(short type) { objectType = type; }
  void SetAutoGrid(bool on) { autoGrid = on; }
  void SetDragClipType(unsigned long type) { dragClipType = type; }
  C7IconButton* GetNewButton() const { return newButton; }
  C7IconButton* GetDeleteButton() const { return deleteButton; }
  C7IconButton* GetInfoButton() const { return infoButton; }

 protected:
  C7IconButton* MakeButton(CPane* pane, short icon, long command, short helpWithName, short helpWithout,
                           const std::string& name);
  void DeleteButtons();

  CEditPanelManager* panelManager = nullptr;
  bool oneObjectPerRow = true;
  bool wholeRows = true;
  unsigned long dragClipType = 0;
  C7IconButton* newButton = nullptr;
  C7IconButton* deleteButton = nullptr;
  C7IconButton* infoButton = nullptr;
  short objectType = 0;
  short editButtonFlags = 0;
  short buttonOffsetV = 0;
  short buttonOffsetH = 0;
  bool autoGrid = true;
  bool editButtonsVisible = true;
  bool allowGetInfo = false;
  bool allowClear = false;
  bool allowCopy = false;
};

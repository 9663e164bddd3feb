#pragma once
// The price-list window as its document sees it. The document lives in the
// records layer, below every window: quotes and catalogues open price lists
// for prices without one. What the document asks of its window and the
// window's panes (the four pages, the product table, the stock pane, the
// groups table, the group editor, the paste and drag tests) goes through
// this class, which the price-list window implements and the application
// installs with SetPriceListWindowMaker. Without a maker every document
// answers as one without a window.

#include <memory>
#include <vector>

#include "framework/core/Toolbox.h"
#include "platform/types.h"

class CDBStream;
class CDragCats;
class CObjectList;
class CPriceList;
class CWindow;
class CPriceObject;
class CProdGroup;
struct PopTableColDef;

// The window's pages, in the order of their panels.
constexpr short kPriceListPageProducts = 0;
constexpr short kPriceListPageIcons = 1;
constexpr short kPriceListPageGroups = 2;
constexpr short kPriceListPageStock = 3;

class CPriceListWindow {
 public:
  virtual ~CPriceListWindow() = default;

  // ---- Building and showing.
  // Builds the window with its four panels, the products page shown and
  // the product table the document's first target. A failure raises; the
  // document then deletes the window.
  virtual void Build(CDBStream* stream) = 0;
  // Shows one page (kPriceListPage…): the other panels hidden, the page's
  // pane the document's target, the window in front.
  virtual void ShowPage(short page) = 0;
  virtual short GetShownPage() = 0;
  virtual bool IsVisible() = 0;
  // Hides the window; the document stays open.
  virtual void Hide() = 0;
  // Brings the window to the front (before a question about the list).
  virtual void BringForward() = 0;
  // After opening: the window selected and the product table the current
  // target when `show`, else the table only remembered as the target.
  virtual void ShowAfterOpen(bool show) = 0;
  // The window's rectangle in global coordinates, and placing it.
  virtual void GetWindowRect(Rect* rect) = 0;
  virtual void SetWindowRect(const Rect& rect) = 0;
  // The question before closing on a page other than the products page:
  // cmdChoose2Other hides the window, cmdChoose2First closes the list,
  // cmdCancel keeps it; the standard two-choice dialog unless a window
  // asks otherwise.
  virtual long AskBeforeClosing(ConstStringPtr message, short hideButton, short closeButton, short cancelButton);
  // The window's Window-menu title follows the document's name.
  virtual void SetWindowName() = 0;
  // The window itself, for the framework's own calls; may be null.
  virtual CWindow* GetWindow() = 0;

  // ---- The product table.
  // The product table's display list and the stock pane let go of the
  // product (before it is marked deleted or deleted).
  virtual void RemoveProductFromDisplay(CPriceObject* product) = 0;
  // While set, the product table ignores the product list's changes.
  virtual void SetTableIgnoresListChanges(bool ignore) = 0;
  // Suspends (true) and resumes (false) the product table's sorting.
  virtual void SuspendTableSort(bool suspend) = 0;
  // Held (true) around a check of the settings: the table does not redraw;
  // released (false), it redraws when `redraw`.
  virtual void HoldTableRedraw(bool hold, bool redraw) = 0;
  // Redraws the product table when it is visible.
  virtual void RedrawProductTable() = 0;
  // The product table builds its group and price-type popups anew.
  virtual void BuildTablePopups() = 0;
  // The table's sort: column (-1 none) and order flag.
  virtual void SetTableSort(short column, unsigned char order) = 0;
  virtual void GetTableSort(short* column, unsigned char* order) = 0;
  // The table's current column definitions (10); false when the table
  // has none to give.
  virtual bool GetTableColDefs(PopTableColDef* defs) = 0;
  virtual bool IsProductTableVisible() = 0;
  // The product table's rows in their shown order (not owned), and its
  // selected products in that order; null and none without a table.
  virtual CObjectList* GetTableDisplayList() { return nullptr; }
  virtual std::vector<CPriceObject*> GetTableSelection() { return {}; }
  // Whether an export takes every shown row (cmdChoose2Other) or the
  // selected ones (cmdChoose2First); anything else ends the export. The
  // standard two-choice dialog unless a window asks otherwise.
  virtual long AskAllOrSelected();

  // ---- The groups table.
  virtual bool IsGroupsTableVisible() = 0;
  virtual void RedrawGroupsTable() = 0;
  // Runs the group editor on `group` (a new group has element id -1);
  // true when the user pressed OK and the group was saved.
  virtual bool RunGroupEditor(CProdGroup* group) = 0;

  // ---- The price settings.
  // Runs the price settings dialog on the document; true when the user
  // pressed OK and the document took the settings. A window that cannot
  // run it answers false.
  virtual bool RunPriceSettings() { return false; }

  // ---- Commands, menus, paste and drag: the window's part of the
  // document's own. DoCommand answers whether it handled the command.
  virtual bool DoCommand(long command) = 0;
  virtual void UpdateMenus() = 0;
  // The document's DragIsValid: the icon pane or the groups table
  // accepting the drag, else a product drag ('PceO') not from an info
  // window of this list landing in the product table.
  virtual bool DragIsValid(Point where, CDragCats* task) = 0;
  // A dropped or pasted object of the stream: an icon (66) to the icons
  // page, a group (72) to the groups page, anything else to the products
  // page; answers as CDragDoc::Install1Clone.
  virtual bool Install1Clone(CDBStream* stream, Point where, bool dropped) = 0;
};

// The price-list window's maker, installed by the application; null: no
// document builds a window.
using PriceListWindowMaker = std::unique_ptr<CPriceListWindow> (*)(CPriceList* doc);
void SetPriceListWindowMaker(PriceListWindowMaker maker);
PriceListWindowMaker GetPriceListWindowMaker();
// Called whenever a price list is made: the application rebuilds its
// menu of catalogues and price lists at the next menu update.
void SetPriceListMadeHook(void (*hook)());

#pragma once
// The price-list window: four panels that each fill the window, one shown
// at a time, for the products, the icons, the groups and the stock. The
// document reaches it through CPriceListWindow; the application installs
// MakePriceListWind as the maker.
//
// The products panel holds the product table (CPriceListPane) under its
// bar and column headers. The icons panel holds an empty scrolling
// panorama until its table comes: its page shows, but takes no paste or
// drop. The groups panel holds the groups table under its column titles
// (BuildGroupsPane); the stock panel the stock rows (CStockPane) under
// theirs.

#include <memory>

#include "products/records/CPriceListWindow.h"

class CDisplayGroups;
class CPriceListPane;
class CPane;
class CPanorama;
class CPriceList;
class CScrollPane;
class CStockPane;
class CTEMPLFarm;
class CView;

// Help topics of the pages (chapter, section), in page order.
struct PriceListHelpTopic {
  short chapter;
  short section;
};
constexpr PriceListHelpTopic kPriceListHelp[4] = {{37, 5}, {37, 106}, {37, 110}, {37, 111}};

class CPriceListWind final : public CPriceListWindow {
 public:
  // The window's smallest width, unscaled, and the header strips.
  static constexpr long kMinWidth = 300;
  static constexpr long kProductsHeader = 56;
  static constexpr short kStockHeaderList = 1056;
  static constexpr long kStockHeaderHeight = 16;
  static constexpr long kHeaderBorder = 8;  // a line under the header
  // The window's kind in the Window menu (string list 2011).
  static constexpr short kWindowKind = 3;

  explicit CPriceListWind(CPriceList* doc);
  // The window goes with this object, while the document's lists that its
  // tables follow still stand.
  ~CPriceListWind() override;
  CPriceListWind(const CPriceListWind&) = delete;
  CPriceListWind& operator=(const CPriceListWind&) = delete;

  void Build(CDBStream* stream) override;
  void ShowPage(short page) override;
  short GetShownPage() override { return shownPage; }
  bool IsVisible() override;
  void Hide() override;
  void BringForward() override;
  void ShowAfterOpen(bool show) override;
  void GetWindowRect(Rect* rect) override;
  void SetWindowRect(const Rect& rect) override;
  void SetWindowName() override;
  CWindow* GetWindow() override { return window; }

  void RemoveProductFromDisplay(CPriceObject* product) override;
  void SetTableIgnoresListChanges(bool ignore) override;
  void SuspendTableSort(bool suspend) override;
  void HoldTableRedraw(bool hold, bool redraw) override;
  void RedrawProductTable() override;
  void BuildTablePopups() override;
  void SetTableSort(short column, unsigned char order) override;
  void GetTableSort(short* column, unsigned char* order) override;
  bool GetTableColDefs(PopTableColDef* defs) override;
  bool IsProductTableVisible() override;
  CObjectList* GetTableDisplayList() override;
  std::vector<CPriceObject*> GetTableSelection() override;

  bool IsGroupsTableVisible() override;
  void RedrawGroupsTable() override;
  bool RunGroupEditor(CProdGroup* group) override;
  bool RunPriceSettings() override;

  bool DoCommand(long command) override;
  void UpdateMenus() override;
  bool DragIsValid(Point where, CDragCats* task) override;
  bool Install1Clone(CDBStream* stream, Point where, bool dropped) override;

  // The panel of a page, and the pane that is its target.
  CPane* GetPanel(short page) const;
  CView* GetPagePane(short page) const;
  CDisplayGroups* GetGroupsTable() const { return groupsTable; }
  CPriceListPane* GetProductTable() const { return productTable; }
  CStockPane* GetStockPane() const { return stockPane; }

 private:
  // A panel filling the window; hidden unless it is the first.
  CPane* MakePanel(long width, long height);
  // The scroll pane below a header of `headerHeight` (0: none) in `panel`.
  CScrollPane* MakeScroller(CPane* panel, long width, long height, long top);
  // A header strip from an item list, with a line under it.
  CTEMPLFarm* MakeHeader(CPane* panel, short itemList, long width, long height);
  // An empty panorama in the scroller, for pages whose tables come later.
  CPanorama* MakeEmptyPage(CScrollPane* scroller, long width, long height);
  void BuildGroupsPanel(long width, long height);
  // Whether the page's pane would take the clipboard now.
  bool CanPasteOn(short page) const;
  // The page a dropped or pasted object of that class tag goes to.
  static short PageForTag(unsigned short tag);

  CPriceList* doc;             // not owned
  CWindow* window = nullptr;   // the document's
  CPane* panels[4] = {};
  CView* pagePanes[4] = {};
  CDisplayGroups* groupsTable = nullptr;
  CPriceListPane* productTable = nullptr;
  CStockPane* stockPane = nullptr;
  short shownPage = kPriceListPageProducts;
  short sortColumn = -1;
  unsigned char sortOrder = 1;
};

// The application's maker of price-list windows.
std::unique_ptr<CPriceListWindow> MakePriceListWind(CPriceList* doc);

// The page command of each page, in page order.
constexpr long kPriceListPageCommands[4] = {3028, 3024, 3022, 3025};

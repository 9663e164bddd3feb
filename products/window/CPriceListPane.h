#pragma once
// The product table on the products page of the price-list window: one row
// per live product of the list, filtered by the group popup, priced by the
// list's current price type, in columns the user chooses from header menu
// 2000, sortable by any column. Rows drag and copy as product clips, and
// pasted or dropped clips become new products of the list; the table's
// commands act on the selected products.

#include <vector>

#include "framework/core/CString.h"
#include "ui/tables/CPopTable.h"

class CBroadcastPop;
class CDBObject;
class CDBStream;
class CObjectList;
class CPriceList;
class CPriceObject;
class CScrollPane;
class PlottableIcon;

// The column menu, the bar's item list and its height.
constexpr long kPriceTableHeaderMenu = 2000;
constexpr short kPriceTableBarItems = 2009;
constexpr long kPriceTableBarHeight = 40;
// Bar items: the price-type popup and the group popup.
constexpr short kPriceTableTypePop = 2;
constexpr short kPriceTableGroupPop = 3;
// Group popup items: all products, a separator, then the groups.
constexpr short kGroupPopAll = 1;
constexpr short kGroupPopFirstGroup = 3;
// The object kind of a product in the lists of kinds (2015, 2016).
constexpr short kProductObjectKind = 7;
// A hidden value's text (2040/4).
constexpr short kHiddenValueList = 2040;
constexpr short kHiddenValueIndex = 4;

// The columns the price list stores for the table.
constexpr short kProductTableColumns = 10;

// The table's column fields (header menu 2000 items).
enum PriceTableField : long {
  kPTFieldCode = 1,
  kPTFieldName = 2,
  kPTFieldForeignCost = 3,
  kPTFieldRetail = 4,
  kPTFieldMargin = 5,
  kPTFieldSupplier = 6,
  kPTFieldGroup = 7,
  kPTFieldSpec = 8,
  kPTFieldAccount = 9,
  kPTFieldStock = 10,
  kPTFieldReorder = 11,
  kPTFieldSupplierCode = 12,
  kPTFieldPurchaseDesc = 13,
  kPTFieldUnit = 14,
  kPTFieldTaxCodes = 15,
  kPTFieldTaxAmount = 16,
  kPTFieldWithTax = 17,
  kPTFieldCost = 18,
  kPTFieldLocalRetail = 19,
  kPTFieldIcon = 20,
  kPTFieldImportPos = 21,
  kPTFieldCount = 21,
};

// Commands of the table.
constexpr long kCmdTableNewProduct = 2000;
constexpr long kCmdCloneProducts = 2004;
constexpr long kCmdPriceTypePrefs = 2175;
constexpr long kCmdStockAdjust = 3029;
constexpr long kCmdFollowGroupPrice = 3031;
constexpr long kCmdGroupPopUp = 3062;
constexpr long kCmdGroupPopDown = 3063;

// The stock adjustment dialog (2031) and its title (2006/53).
constexpr short kStockAdjustDialog = 2031;
constexpr short kStockAdjustTitleList = 2006;
constexpr short kStockAdjustTitleIndex = 53;

// The comparison the table sorts by; `context` is a PriceTableSortKey.
struct PriceTableSortKey {
  long field;
  CPriceList* list;
};
int CPriceListPane_CompareObjects(void* a, void* b, void* context);

// One answer of the stock adjustment dialog.
struct StockAdjustAnswer {
  double quantity = 1.0;
  CString reference;
  long long date = 0;
  bool counted = true;
};

class CPriceListPane : public CPopTable {
 public:
  // Made inside `scroll`, whose enclosure `headerEnclosure` takes the
  // column headers and the bar.
  CPriceListPane(CView* headerEnclosure, CScrollPane* scroll, CPriceList* list);
  ~CPriceListPane() override;

  // ---- What the price list asks through its window.
  void RemoveProduct(CPriceObject* product);
  void SetIgnoreListChanges(bool ignore) { ignoreListChanges = ignore; }
  bool GetIgnoreListChanges() const { return ignoreListChanges; }
  void SetSuspended(bool hold) { suspended = hold; }
  bool IsSuspended() const { return suspended; }

  // ---- The display list and its filter.
  void BuildDisplayList();
  void GetIncludeParams(bool* all, long* groupID);
  bool ShouldInclude(CPriceObject* product, bool all, long groupID);
  void BuildGroupPop();
  void BuildPop();
  CObjectList* GetDisplayList() const { return displayList; }
  CBroadcastPop* GetTypePop() const { return typePop; }
  CBroadcastPop* GetGroupPop() const { return groupPop; }
  CPriceList* GetPriceList() const { return priceList; }
  // The products of the selected rows, in row order.
  std::vector<CPriceObject*> GetSelectedProducts();

  // ---- The table.
  long GetColIndex(short column) override { return CPopTable::GetColIndex(column); }
  CString GetRowsColText(long row, short column) override;
  // A cell's text for one product and field, as the table shows it.
  CString FieldText(CPriceObject* product, long field);
  // Whether the field shows at the current user's level and switches.
  static bool FieldShown(long field);
  // Whether a field's text is drawn against the right edge.
  static bool FieldRightAligned(long field);
  void DrawCell(TableCell cell, Rect* r) override;
  void SortListByCol(short column, bool ascending) override;
  void SetItemCountField() override;
  void SetViewRestrictions();
  void Activate() override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;

  // ---- Objects, drags and the clipboard.
  bool GetDragClipGuff(CString& name, short* iconID) override;
  // The drag's picture: a copy of the one selected product's icon, else
  // null. The caller owns it.
  PlottableIcon* GetDragPicture();
  CDragAllOver* MakeDragTask(Point where, long when) override;
  // Writes the product's clip into the stream; fails with 1 without a file.
  void CloneProduct(CPriceObject* product, CDBStream* stream, Point where);
  CDBStream* GetCloners(Point where) override;
  void Get1Clone(long index, Point where, CDBStream* stream) override;
  bool DragIsValid(Point where, CDragCats* task) override;
  bool CanPaste() override;
  // A pasted or dropped product (tag 48) joins the list as a new product
  // with a code of its own; anything else is left in the stream (false).
  bool Install1Clone(CDBStream* stream, Point where, bool dropped);
  bool DoObjectClear(CDBObject* obj) override;
  bool DoObjectGetInfo(CDBObject* obj) override;

  // ---- Commands, as the menu gives them.
  void CloneSelected();
  void StockAdjust();
  void FollowGroupPrice();
  void MoveGroupPop(bool up);

  // The stock adjustment dialog: shows the product and `answer`, and on OK
  // writes the new values there. Tests install their own answerer; null
  // brings back the dialog.
  using StockAdjustAsker = bool (*)(CPriceObject* product, StockAdjustAnswer* answer);
  static void SetStockAdjustAsker(StockAdjustAsker asker);

 private:
  // Makes the display list hold `wanted`, in that order.
  void FillDisplayList(const std::vector<CDBObject*>& wanted);
  // Binds the table's rows to the display list, when they can hold it.
  void BindDisplayList();
  // Brings the edit buttons' right edge to the scroll pane's.
  void AlignEditButtons(CScrollPane* scroll);
  void ApplyTypePop(short item);

  CPriceList* priceList;        // not owned
  // Owned; it neither owns its products nor hears of them going: the
  // price list tells the window before a product goes, which lets go of
  // it here (RemoveProduct), so a list of many products fills and empties
  // without a dependency per row.
  CObjectList* displayList;
  CBroadcastPop* typePop = nullptr;   // a view of the bar
  CBroadcastPop* groupPop = nullptr;  // a view of the bar
  bool ignoreListChanges = false;
  bool buildingPopups = false;
  bool computingCell = false;
  bool suspended = false;
  bool sorting = false;
  CString cellText;
};

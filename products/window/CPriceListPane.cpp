#include "products/window/CPriceListPane.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/CKeelixApp.h"
#include "catalogue/records/CPriceIcons.h"
#include "catalogue/records/CProductIcon.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/documents/CFile.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/GrafPort.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "prefs/CNumberFormat.h"
#include "prefs/CUserPrefs.h"
#include "products/SettingsPop.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceListWindow.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CPricePrefs.h"
#include "products/window/CPriceInfoDoc.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/controls/CCheckBox.h"
#include "util/dates/DateText.h"
#include "ui/tables/CTable.h"
#include "util/dates/DateTime.h"
#include "util/files/FileRefs.h"
#include "documents/base/CBaseDoc.h"
#include "framework/menus/CBartenderQ.h"
#include "util/find/MatchTests.h"
#include "util/find/Sorting.h"
#include "util/text/Collation.h"

namespace price_list_pane {

constexpr unsigned long kProductClip = FourCC("PceO");
constexpr short kSelectionFlags = 4;
constexpr long kCmdProductInfo = 2002;
constexpr long kCmdClear = 21;
constexpr long kCmdCut = 18;
constexpr long kCmdPreferences = 2031;
constexpr short kEditButtons = 113;
constexpr short kFullUserLevel = 2;
constexpr unsigned long kCodeSwitch = 0x20000;
constexpr unsigned long kSupplierSwitch = 0x40000;
constexpr long kChangePrefs = 2008;
constexpr long kChangeUserLevel = 2009;
constexpr long kChangeRedraw = 2005;
constexpr short kMinCellWidth = 11;
constexpr short kDragIconID = 1000;
constexpr long kProductCloneVersion = 80;
constexpr long kStockAdjustKind = 3;
constexpr long kFunctionStock = 4005;
constexpr long kFunctionSellPrice = 4002;
// The question before Get Info of a product never saved (2140/23) and its
// button (43).
constexpr short kSaveFirstList = 2140;
constexpr short kSaveFirstIndex = 23;
constexpr short kSaveFirstButton = 43;
constexpr const char* kReturnShown = "\xC2\xAC";  // ¬

CPropsDoc* OfficeProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

bool FullLevel() { return !gUserPrefs || gUserPrefs->GetUserLevel() == kFullUserLevel; }
bool Switch(unsigned long mask) { return gUserPrefs && gUserPrefs->GetPrefAttr(1, mask); }
// Costs and margins, which the office's privileges may hide.
bool MaySeeCosts() {
  CPropsDoc* props = OfficeProps();
  return !props || props->Privileges()->CanSee(kPriceMarginsFunction, false);
}
bool IsCostField(long field) {
  return field == kPTFieldForeignCost || field == kPTFieldMargin || field == kPTFieldCost;
}

std::string Returns(const CString& text) {
  std::string shown;
  for (const char ch : StdString(text)) {
    if (ch == '\r' || ch == '\n')
      shown += kReturnShown;
    else
      shown += ch;
  }
  return shown;
}

std::string Format(const CNumberFormat* format, double value) {
  std::string text;
  if (format) format->Double2String(value, &text);
  return text;
}
// In the product's currency for the type, else the locale's `fallback`.
std::string ProductMoney(CPriceObject* product, double value, CNumberFormat* fallback) {
  if (CExchangeRate* currency = product->GetCurrency(0)) return Format(currency, value);
  return Format(fallback, value);
}
CNumberFormat* PriceFormat() { return CLocale::Current() ? CLocale::Current()->GetPriceCurrencyFormat() : nullptr; }
CNumberFormat* PlainFormat() { return CLocale::Current() ? CLocale::Current()->GetCurrencyFormat() : nullptr; }

int Sign(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }
int Text(const CString& a, const CString& b) {
  return CompareCStrings(static_cast<const char*>(a), static_cast<const char*>(b), true);
}

CBroadcastPop* BarPop(CTEMPLFarm* bar, short id) {
  CView* view = bar ? bar->FindViewByID(id) : nullptr;
  return view ? static_cast<CBroadcastPop*>(view->GetBasedOn(kClassCBroadcastPop)) : nullptr;
}

short PopItem(CBroadcastPop* pop) { return pop && pop->GetMenu() ? pop->GetMenu()->GetHighlightSelection() : 0; }

long FrameWidth(CPane* pane) {
  LongRect r{};
  pane->GetFrame(&r);
  return r.right - r.left;
}
Rect WindowRect(CPane* pane) {
  LongRect frame{};
  pane->GetFrame(&frame);
  Rect r{};
  pane->FrameToWindR(&frame, &r);
  return r;
}
long FrameHeight(CPane* pane) {
  LongRect r{};
  pane->GetFrame(&r);
  return r.bottom - r.top;
}

// The stock adjustment dialog's items.
enum : short {
  kAdjustCode = 3,
  kAdjustName = 4,
  kAdjustQuantity = 5,
  kAdjustReference = 6,
  kAdjustDate = 7,
  kAdjustCounted = 8,
};

bool AskStockAdjust(CPriceObject* product, StockAdjustAnswer* answer) {
  CDLOGExtraDir dialog(kStockAdjustDialog, kStockAdjustTitleIndex);
  CWindow* window = dialog.GetWindow();
  FailNIL(window);
  SetFieldContent(window, kAdjustCode, static_cast<const char*>(product->GetProdCode()));
  SetFieldContent(window, kAdjustName, static_cast<const char*>(product->GetName()));
  std::string quantity;
  if (CLocale::Current()) CLocale::Current()->Double2String(answer->quantity, &quantity, false);
  SetFieldContent(window, kAdjustQuantity, quantity.c_str());
  SetFieldContent(window, kAdjustReference, static_cast<const char*>(answer->reference));
  SetFieldContent(window, kAdjustDate, GetMyDateString(answer->date, 1).c_str());
  if (auto* counted = dynamic_cast<CCheckBox*>(window->FindViewByID(kAdjustCounted))) counted->SetValue(answer->counted);
  const long result = dialog.DoModalDialog(cmdOK);
  window->Hide();
  if (result != cmdOK) return false;
  double typed = answer->quantity;
  const CString quantityText = GetFieldCString(window, kAdjustQuantity);
  if (CLocale::Current() && CLocale::Current()->String2Double(static_cast<const char*>(quantityText), &typed) == 0)
    answer->quantity = typed;
  answer->reference = GetFieldCString(window, kAdjustReference);
  LongDateTime date = 0;
  if (MyString2Date(StdString(GetFieldCString(window, kAdjustDate)), date)) answer->date = date;
  if (auto* counted = dynamic_cast<CCheckBox*>(window->FindViewByID(kAdjustCounted)))
    answer->counted = counted->GetValue() != 0;
  return true;
}

CPriceListPane::StockAdjustAsker gStockAdjustAsker = AskStockAdjust;

// A drag of products carries the one product's icon as its picture.
class ProductDrag : public CDragCats_CDragTable {
 public:
  ProductDrag(long when, CWindow* window, short options, OSType type, CPriceListPane* table)
      : CDragCats_CDragTable(when, window, options, type, table), pane(table) {}
  PlottableIcon* GetDragClipGuff(CString& name, short* iconID) override {
    pane->GetDragClipGuff(name, iconID);
    picture.reset(pane->GetDragPicture());
    return picture.get();
  }

 private:
  CPriceListPane* pane;
  std::unique_ptr<PlottableIcon> picture;
};

}  // namespace price_list_pane

using namespace price_list_pane;

namespace price_list_pane {

// What a row sorts by for one field: text (case-blind), or a number.
struct SortValue {
  bool isText = false;
  CString text;
  double number = 0;
};

SortValue TextValue(const CString& text) {
  SortValue v;
  v.isText = true;
  v.text = text;
  return v;
}
SortValue NumberValue(double number) {
  SortValue v;
  v.number = number;
  return v;
}

// Fields without an order (0, above 21) give every row the same value.
SortValue ValueOf(CPriceObject* p, long field, CPriceList* list) {
  switch (field) {
    case kPTFieldCode: return TextValue(p->GetProdCode());
    case kPTFieldName: return TextValue(p->GetName());
    case kPTFieldForeignCost: return NumberValue(p->GetForeignCost());
    case kPTFieldRetail: return NumberValue(p->GetRetail(0));
    case kPTFieldMargin: return NumberValue(p->GetModesMargin(0));
    case kPTFieldSupplier: return TextValue(p->GetSupplierDrawString());
    case kPTFieldGroup: return NumberValue(list ? double(list->GetProdGroupPos(p->GetGroupID())) : 0);
    case kPTFieldSpec: return TextValue(p->GetSpec());
    case kPTFieldAccount: return TextValue(p->GetAccountCode(0));
    case kPTFieldStock: return TextValue(p->GetStockLevelDrawText());
    case kPTFieldReorder: return NumberValue(p->GetReorderStockLevel());
    case kPTFieldSupplierCode: return TextValue(p->GetSupplierProdCode());
    case kPTFieldPurchaseDesc: return TextValue(p->GetPurchaseDescription());
    case kPTFieldUnit: return TextValue(p->GetUnit());
    case kPTFieldTaxCodes: return TextValue(p->GetTaxCodes(0));
    case kPTFieldTaxAmount: return NumberValue(p->GetGSTValue(0));
    case kPTFieldWithTax: return NumberValue(p->GetAfterGSTValue(0));
    case kPTFieldCost: return NumberValue(p->GetCost());
    case kPTFieldLocalRetail: return NumberValue(p->GetLocalRetail(0));
    case kPTFieldIcon: return NumberValue(list ? double(list->GetObjIconID(p)) : 0);
    case kPTFieldImportPos: return NumberValue(double(p->GetImpSeq()));
    default: return NumberValue(0);
  }
}

int CompareValues(const SortValue& a, const SortValue& b) {
  if (a.isText) return Text(a.text, b.text);
  return Sign(a.number, b.number);
}

// A row as the table's sort holds it: its place in the list and its key,
// bits that order as its value does: a number's own (OrderedBits), or a
// text's first ranked characters packed in two words.
struct RowKey {
  std::uint64_t head[2] = {0, 0};
  std::uint32_t row = 0;
};

// Bits of a number that, as unsigned integers, order as Sign orders the
// numbers: the sign bit set for positive ones, every bit flipped for
// negative ones. A zero of either sign is the same zero.
std::uint64_t OrderedBits(double number) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(number == 0 ? 0.0 : number);
  return bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
}

// The rows' texts decoded and folded (CollationCharacters, case ignored)
// one after another in one string: row r's from starts[r] to starts[r + 1].
struct RowTexts {
  std::u32string chars;
  std::vector<std::uint32_t> starts;
  std::size_t headLength = 0;  // how many characters a head holds

  std::u32string_view Of(std::uint32_t row) const {
    return std::u32string_view(chars).substr(starts[row], starts[row + 1] - starts[row]);
  }
  // The rows' whole ranked texts compared code by code.
  int Compare(const RowKey& a, const RowKey& b) const {
    const int order = Of(a.row).compare(Of(b.row));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  }
};

// Ranks the rows' characters and fills in their heads. Ranks start at 1,
// so a text that ends pads its head with a lower value than any character:
// the shorter text first, as CollatePrepared has it. With more ranks than a
// head holds, the heads stay empty and only the whole texts tell the rows
// apart.
void RankTexts(std::vector<RowKey>* rows, RowTexts* texts) {
  const char32_t highest = RankPrepared({&texts->chars});
  const unsigned bits = highest > 0xFFFF ? 0 : highest > 0xFF ? 16 : 8;
  if (!bits) return;
  const std::size_t perWord = 64 / bits;
  texts->headLength = 2 * perWord;
  for (RowKey& row : *rows) {
    const std::u32string_view text = texts->Of(row.row);
    for (std::size_t word = 0; word < 2; ++word) {
      std::uint64_t head = 0;
      for (std::size_t i = word * perWord; i < (word + 1) * perWord; ++i)
        head = (head << bits) | (i < text.size() ? std::uint64_t(text[i]) : 0);
      row.head[word] = head;
    }
  }
}

}  // namespace price_list_pane

// Every field compares a with b, so that ascending always puts the smaller
// value first, as the header's arrow says.
int CPriceListPane_CompareObjects(void* a, void* b, void* context) {
  auto* pa = static_cast<CPriceObject*>(a);
  auto* pb = static_cast<CPriceObject*>(b);
  const auto* key = static_cast<const PriceTableSortKey*>(context);
  if (!pa || !pb || !key) return 0;
  return CompareValues(ValueOf(pa, key->field, key->list), ValueOf(pb, key->field, key->list));
}

CPriceListPane::CPriceListPane(CView* headerEnclosure, CScrollPane* scroll, CPriceList* list)
    : CPopTable(kPriceTableHeaderMenu, headerEnclosure, 0, scroll, list, FrameWidth(scroll), FrameHeight(scroll), 0, 0,
                sizELASTIC, sizELASTIC, kPriceTableBarItems, kPriceTableBarHeight),
      priceList(list),
      // The rows depend on their products: a product saved from its window
      // resigns in favour of its new copy, and the row must follow it there.
      displayList(new CObjectList(false, true, false, false)) {
  SetDragClipType(kProductClip);
  AddPasteType(kProductClip);
  SetPermissions(true, true, true);
  SetObjectType(kProductObjectKind);
  SetSelectionFlags(kSelectionFlags);
  SetDblClickCmd(kCmdProductInfo);
  SetPasteDoc(list);
  typePop = BarPop(topBar, kPriceTableTypePop);
  groupPop = BarPop(topBar, kPriceTableGroupPop);
  if (typePop) DependUpon(typePop);
  if (groupPop) DependUpon(groupPop);
  if (groupPop && groupPop->GetMenu() && PopItem(groupPop) < 1) groupPop->GetMenu()->SelectItem(kGroupPopAll, kPMCheck);
  SetViewRestrictions();
  BuildDisplayList();
  if (topBar) {
    AddEditButtons(topBar, kEditButtons);
    AlignEditButtons(scroll);
  }
  if (CObjectList* products = list->GetProdList()) DependUpon(products->GetList());
  if (gUserPrefs) DependUpon(gUserPrefs);
  BuildPop();
  BuildGroupPop();
}

void CPriceListPane::AlignEditButtons(CScrollPane* scroll) {
  // The table's frame already runs under the scroll bar, to which the
  // placing adds the bar's width again: brought back, the rightmost button
  // ends a pixel inside the scroll pane's right edge, in the window.
  C7IconButton* last = infoButton ? infoButton : newButton ? newButton : deleteButton;
  if (!last || !scroll) return;
  const long over = WindowRect(last).right - (WindowRect(scroll).right - 1);
  if (over != 0) OffsetEditButtons(short(buttonOffsetH - GUIScaleDownSize(over)), buttonOffsetV);
}

CPriceListPane::~CPriceListPane() {
  // The display list only points at the price list's products.
  SetObjectList(nullptr);
  displayList->DeleteItems();
  delete displayList;
}

// ---- What the price list asks

void CPriceListPane::RemoveProduct(CPriceObject* product) {
  if (!product || !displayList->Contains(product)) return;
  DeselectObject(product, false);
  displayList->Remove(product);
  SetItemCountField();
}

// ---- The display list and its filter

void CPriceListPane::GetIncludeParams(bool* all, long* groupID) {
  const short item = PopItem(groupPop);
  *all = item <= kGroupPopAll;
  *groupID = 0;
  if (item > kGroupPopFirstGroup) *groupID = priceList->GetProdGroupPosID(item - 2);
}

bool CPriceListPane::ShouldInclude(CPriceObject* product, bool all, long groupID) {
  if (!product || product->GetResState(kResStateDeleted)) return false;
  if (all) return true;
  // A group id that no group has counts as the first group, as the group
  // column shows it.
  const long position = priceList->GetProdGroupPos(product->GetGroupID());
  return priceList->GetProdGroupPosID(position) == groupID;
}

void CPriceListPane::BuildDisplayList() {
  plat::SetCursorID(plat::kWatchCursor);
  bool all = true;
  long groupID = 0;
  GetIncludeParams(&all, &groupID);
  const bool wasIgnoring = ignoreListChanges;
  const bool wasSuspended = IsSortSuspended();
  try {
    SetSuspendSort(true);
    DeselectAll(true);
    ignoreListChanges = true;
    // The rows are taken over whole once the list is full, not one by one.
    SetObjectList(nullptr);
    std::vector<CDBObject*> wanted;
    // Whether a group id belongs is asked once per id, not once per product.
    std::unordered_map<long, bool> groupBelongs;
    CObjectList* products = priceList->GetProdList();
    const long count = products ? products->GetNumItems() : 0;
    wanted.reserve(static_cast<std::size_t>(count));
    for (long i = 1; i <= count; ++i) {
      auto* product = static_cast<CPriceObject*>(products->NthItem(i));
      if (!product || product->GetResState(kResStateDeleted)) continue;
      if (!all) {
        auto [at, added] = groupBelongs.try_emplace(product->GetGroupID(), false);
        if (added) at->second = ShouldInclude(product, all, groupID);
        if (!at->second) continue;
      }
      wanted.push_back(product);
    }
    FillDisplayList(wanted);
    BindDisplayList();
  } catch (...) {
    ignoreListChanges = wasIgnoring;
    SetSuspendSort(wasSuspended);
    throw;
  }
  ignoreListChanges = wasIgnoring;
  SetSuspendSort(wasSuspended);
  SetItemCountField();
}

void CPriceListPane::FillDisplayList(const std::vector<CDBObject*>& wanted) {
  CPtrArray<CDBObject>* rows = displayList->GetList();
  const long n = long(wanted.size());
  if (rows->GetNumItems() == n) {
    // The same products as the rows hold, perhaps in another order (the
    // list rebuilt after a sort): put back in place, each keeping the
    // dependency it has, where taking every row out and in again made and
    // cancelled one per product.
    bool same = true;
    for (long i = 1; i <= n && same; ++i) same = rows->NthItem(i) == wanted[std::size_t(i - 1)];
    if (same) return;
    std::unordered_map<CDBObject*, long> held;
    held.reserve(wanted.size());
    for (long i = 1; i <= n; ++i) ++held[rows->NthItem(i)];
    for (CDBObject* product : wanted) {
      auto found = held.find(product);
      if (found == held.end() || found->second == 0) {
        same = false;
        break;
      }
      --found->second;
    }
    if (same) {
      for (long i = 1; i <= n; ++i) {
        CDBObject* product = wanted[std::size_t(i - 1)];
        rows->Store(&product, i);
      }
      return;
    }
  }
  // Emptied whole: one by one from the back, a sorted list's products were
  // each looked for among all the list's providers.
  displayList->DeleteItems();
  for (CDBObject* product : wanted) displayList->Append(product);
}

void CPriceListPane::BindDisplayList() {
  try {
    SetObjectList(displayList);
  } catch (const CException& e) {
    // A list beyond the rows a table holds keeps its products in the
    // display list, sorted and counted, but shows no rows rather than
    // leaving the window unopened.
    if (e.Code() != kFailTooManyCells) throw;
    SetObjectList(nullptr);
  }
}

void CPriceListPane::BuildGroupPop() {
  CPopupMenu* menu = groupPop ? groupPop->GetMenu() : nullptr;
  if (!menu || !menu->GetMacMenu()) return;
  const bool was = std::exchange(buildingPopups, true);
  try {
    const short former = menu->GetHighlightSelection();
    plat::MenuRef mac = menu->GetMacMenu();
    while (plat::CountMenuItems(mac) > 2) plat::DeleteMenuItem(mac, plat::CountMenuItems(mac));
    CObjectList* groups = priceList->GetProdGroupList();
    for (long i = 1; groups && i <= groups->GetNumItems(); ++i)
      plat::AppendMenuItemText(mac, StdString(priceList->GetProdGroupName(priceList->GetProdGroupPosID(i))));
    menu->MenuItemsChanged();
    const short count = menu->GetNumItems();
    menu->SelectItem(former >= 1 && former <= count && former != 2 ? former : kGroupPopAll, kPMCheck);
    groupPop->Refresh();
  } catch (...) {
    buildingPopups = was;
    throw;
  }
  buildingPopups = was;
}

void CPriceListPane::BuildPop() {
  if (!typePop) return;
  const bool was = std::exchange(buildingPopups, true);
  try {
    FillSettingsPop(typePop, priceList->GetAPriceIndex(priceList->GetCurrentPriceID()), nullptr);
  } catch (...) {
    buildingPopups = was;
    throw;
  }
  buildingPopups = was;
  if (gBartender) gBartender->EnableCmd(kCmdPriceTypePrefs);
}

std::vector<CPriceObject*> CPriceListPane::GetSelectedProducts() {
  return SelectedObjects<CPriceObject>(displayList);
}

// ---- Cells

bool CPriceListPane::FieldShown(long field) {
  switch (field) {
    case kPTFieldCode:
      return FullLevel() || Switch(kCodeSwitch);
    case kPTFieldForeignCost:
    case kPTFieldMargin:
    case kPTFieldCost:
      return FullLevel() && MaySeeCosts();
    case kPTFieldSupplier:
    case kPTFieldSupplierCode:
    case kPTFieldPurchaseDesc:
      return FullLevel() || Switch(kSupplierSwitch);
    default:
      return true;
  }
}

bool CPriceListPane::FieldRightAligned(long field) {
  switch (field) {
    case kPTFieldForeignCost:
    case kPTFieldMargin:
    case kPTFieldCost:
      return FullLevel();
    case kPTFieldRetail:
    case kPTFieldLocalRetail:
    case kPTFieldStock:
    case kPTFieldReorder:
    case kPTFieldTaxAmount:
    case kPTFieldWithTax:
      return true;
    default:
      return false;
  }
}

CString CPriceListPane::FieldText(CPriceObject* product, long field) {
  if (!product) return CString();
  if (!FieldShown(field)) return CString(plat::IndString(kHiddenValueList, kHiddenValueIndex).c_str());
  std::string text;
  switch (field) {
    case kPTFieldCode:
      return product->GetProdCode();
    case kPTFieldName:
      return product->GetName();
    case kPTFieldForeignCost: {
      CExchangeRate* currency = priceList->GetCostCurrency();
      text = currency ? Format(currency, product->GetForeignCost()) : Format(PriceFormat(), product->GetForeignCost());
      break;
    }
    case kPTFieldRetail:
      text = ProductMoney(product, product->GetRetail(0), PriceFormat());
      break;
    case kPTFieldMargin:
      if (CLocale::Current()) CLocale::Current()->Dec2PcntStr(product->GetModesMargin(0), &text, true);
      break;
    case kPTFieldSupplier:
      text = Returns(product->GetSupplierDrawString());
      break;
    case kPTFieldGroup:
      return priceList->GetProdGroupName(product->GetGroupID());
    case kPTFieldSpec:
      text = Returns(product->GetSpec());
      break;
    case kPTFieldAccount:
      return product->GetAccountCode(0);
    case kPTFieldStock:
      return product->GetStockLevelDrawText();
    case kPTFieldReorder:
      if (CLocale::Current()) CLocale::Current()->Double2String(product->GetReorderStockLevel(), &text, true);
      break;
    case kPTFieldSupplierCode:
      return product->GetSupplierProdCode();
    case kPTFieldPurchaseDesc:
      text = Returns(product->GetPurchaseDescription());
      break;
    case kPTFieldUnit:
      return product->GetUnit();
    case kPTFieldTaxCodes:
      return product->GetTaxCodes(0);
    case kPTFieldTaxAmount:
      text = ProductMoney(product, product->GetGSTValue(0), PlainFormat());
      break;
    case kPTFieldWithTax:
      text = ProductMoney(product, product->GetAfterGSTValue(0), PlainFormat());
      break;
    case kPTFieldCost:
      text = Format(PriceFormat(), product->GetCost());
      break;
    case kPTFieldLocalRetail:
      text = Format(PriceFormat(), product->GetLocalRetail(0));
      break;
    case kPTFieldImportPos:
      text = std::to_string(product->GetImpSeq());
      break;
    default:
      break;
  }
  return CString(text.c_str());
}

CString CPriceListPane::GetRowsColText(long row, short column) {
  if (suspended || row < 0 || row >= displayList->GetNumItems()) return CString();
  auto* product = dynamic_cast<CPriceObject*>(displayList->NthItem(row + 1));
  // The warning about types based on each other in a loop comes once, for
  // the outermost cell, not again for each cell a price question computes.
  const bool warnBefore = gCPriceObjectWarnRecurr;
  const bool computingBefore = computingCell;
  gCPriceObjectWarnRecurr = !computingBefore;
  computingCell = true;
  try {
    cellText = FieldText(product, GetColIndex(column));
  } catch (...) {
    gCPriceObjectWarnRecurr = warnBefore;
    computingCell = computingBefore;
    throw;
  }
  gCPriceObjectWarnRecurr = warnBefore;
  computingCell = computingBefore;
  return cellText;
}

void CPriceListPane::DrawCell(TableCell cell, Rect* r) {
  if (r->right - r->left < kMinCellWidth) return;
  const long field = GetColIndex(cell.h);
  if (field == kPTFieldIcon) {
    if (cell.v < 0 || cell.v >= displayList->GetNumItems()) return;
    Rect icon{};
    GetCellIconRect(r, &icon, true);
    priceList->PlotObjIcon(static_cast<CPriceObject*>(displayList->NthItem(cell.v + 1)), &icon, 0);
    return;
  }
  DrawCellText(cell, r, FieldRightAligned(field) ? 40 : 41);
}

void CPriceListPane::SortListByCol(short column, bool ascending) {
  const long field = GetColIndex(column);
  // Each row's value is asked once (a retail is a price question through
  // the settings) and made a key of plain bits, then the keys are sorted
  // by their bits, as CPriceListPane_CompareObjects orders the rows; equal
  // rows keep their order both ways. Texts are decoded and folded once and
  // their characters ranked, the first few packed in two words; rows whose
  // words agree are put in order by their whole texts.
  CPtrArray<CDBObject>* rows = displayList->GetList();
  const long n = rows->GetNumItems();
  if (n < 2) return;
  std::vector<CDBObject*> products(static_cast<std::size_t>(n));
  for (long i = 1; i <= n; ++i) products[std::size_t(i - 1)] = rows->NthItem(i);
  std::vector<RowKey> sorted(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i].row = std::uint32_t(i);
  const auto product = [&products](std::size_t i) { return static_cast<CPriceObject*>(products[i]); };
  // A field gives every row a text, or every row a number.
  if (!ValueOf(product(0), field, priceList).isText) {
    std::vector<double> numbers(sorted.size());
    bool unordered = false;  // a number that is not a number
    for (RowKey& row : sorted) {
      const double number = numbers[row.row] = ValueOf(product(row.row), field, priceList).number;
      unordered = unordered || std::isnan(number);
      row.head[0] = OrderedBits(number) ^ (ascending ? 0 : ~std::uint64_t(0));
    }
    if (unordered) {
      // A number that is not a number equals every other, which no order
      // of bits can say: the rows are merged as the comparison has it.
      SortValuesMerge(&sorted, [ascending, &numbers](const RowKey& a, const RowKey& b) {
        const int order = Sign(numbers[a.row], numbers[b.row]);
        return ascending ? order : -order;
      });
    } else {
      SortValuesRadix(&sorted, 1, [](const RowKey& row, std::size_t) { return row.head[0]; });
    }
  } else {
    // The texts are gathered first, so that their characters go into a
    // string made once to their length. The code and the name are the
    // product's own and need no copy; a stock level above nothing (or
    // unknown) shows as its number whatever the product's events, and many
    // products share a level: each level is written out once.
    std::vector<std::string_view> views(sorted.size());
    std::vector<CString> made;
    std::unordered_map<std::uint64_t, CString> levels;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
      CPriceObject* p = product(i);
      const char* text = nullptr;
      if (field == kPTFieldCode) {
        text = p->GetProdCode();
      } else if (field == kPTFieldName) {
        text = p->GetName();
      } else if (const double level = field == kPTFieldStock ? p->GetStockLevel() : 0;
                 field == kPTFieldStock && (level > 0 || std::isnan(level))) {
        auto [at, added] = levels.try_emplace(std::bit_cast<std::uint64_t>(level));
        if (added) at->second = p->GetStockLevelDrawText();
        text = at->second;
      } else {
        if (made.empty()) made.reserve(views.size());
        made.push_back(ValueOf(p, field, priceList).text);
        text = made.back();
      }
      views[i] = text ? std::string_view(text) : std::string_view();
      bytes += views[i].size();
    }
    RowTexts texts;
    texts.chars.reserve(bytes);  // a character takes a byte at least
    texts.starts.reserve(views.size() + 1);
    for (const std::string_view text : views) {
      texts.starts.push_back(std::uint32_t(texts.chars.size()));
      AppendCollationCharacters(text, true, &texts.chars);
    }
    texts.starts.push_back(std::uint32_t(texts.chars.size()));
    RankTexts(&sorted, &texts);
    // Descending, the bits are flipped: the longer text, whose head is
    // padded less, goes first where one begins the other.
    if (!ascending)
      for (RowKey& row : sorted) row.head[0] = ~row.head[0], row.head[1] = ~row.head[1];
    if (texts.headLength)
      SortValuesRadix(&sorted, 2, [](const RowKey& row, std::size_t word) { return row.head[word]; });
    // Rows of the same head stand in their list order; where a text goes
    // on past its head, they are sorted by their whole texts.
    const auto longer = [&texts](const RowKey& row) { return texts.Of(row.row).size() > texts.headLength; };
    for (auto run = sorted.begin(); run != sorted.end();) {
      auto end = std::find_if(run + 1, sorted.end(), [&run](const RowKey& row) {
        return row.head[0] != run->head[0] || row.head[1] != run->head[1];
      });
      if (end - run > 1 && std::any_of(run, end, longer))
        std::stable_sort(run, end, [&texts, ascending](const RowKey& a, const RowKey& b) {
          const int order = texts.Compare(a, b);
          return ascending ? order < 0 : order > 0;
        });
      run = end;
    }
  }
  bool changed = false;
  // Each placing reports a changed row, which must not sort again.
  const bool was = std::exchange(sorting, true);
  try {
    for (long i = 1; i <= n; ++i) {
      CDBObject* product = products[sorted[std::size_t(i - 1)].row];
      if (rows->NthItem(i) == product) continue;
      rows->SetArrayItem(product, i);
      changed = true;
    }
  } catch (...) {
    sorting = was;
    throw;
  }
  sorting = was;
  if (changed) Refresh();
}

void CPriceListPane::SetItemCountField() {
  if (ignoreListChanges) return;
  CPopTable::SetItemCountField();
}

void CPriceListPane::SetViewRestrictions() {
  const bool full = FullLevel();
  const bool costs = MaySeeCosts();
  auto allowed = [&](long field) {
    if (IsCostField(field) && !costs) return false;
    if (full) return true;
    switch (field) {
      case kPTFieldForeignCost:
      case kPTFieldMargin:
      case kPTFieldStock:
      case kPTFieldCost:
        return false;
      case kPTFieldCode:
        return Switch(kCodeSwitch);
      case kPTFieldSupplier:
        return Switch(kSupplierSwitch);
      default:
        return true;
    }
  };
  for (short column = 0; column < GetColCount(); ++column)
    SetHeaderTextEnable(column, allowed(GetColIndex(column)));
  // The column menu offers only what may be shown.
  if (plat::MenuRef menu = gBartender ? gBartender->FindMacMenu(short(kPriceTableHeaderMenu)) : nullptr)
    for (long field = 1; field <= kPTFieldCount && field <= plat::CountMenuItems(menu); ++field) {
      if (allowed(field))
        plat::EnableMenuItem(menu, short(field));
      else
        plat::DisableMenuItem(menu, short(field));
    }
}

void CPriceListPane::Activate() {
  CPopTable::Activate();
  BuildPop();
  BuildGroupPop();
  computingCell = false;
}

// ---- Following changes

void CPriceListPane::ApplyTypePop(short item) {
  CPricePrefs* prefs = OfficePricePrefs();
  const long types = prefs && prefs->GetPriceTypes() ? prefs->GetPriceTypes()->GetNumItems() : 0;
  if (item > types) {
    BuildPop();
  } else if (item >= 1) {
    priceList->SetCurrentPriceIndex(item);
  }
  Refresh();
}

void CPriceListPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CObjectList* products = priceList->GetProdList();
  const bool fromProducts = products && provider == products->GetList();
  const bool fromDisplay = provider == displayList->GetList();
  if (fromProducts) {
    const long index = info ? *static_cast<long*>(info) : 0;
    auto* product = index >= 1 && index <= products->GetNumItems() && (reason == kArrInserted || reason == kArrChanged)
                        ? static_cast<CPriceObject*>(products->NthItem(index))
                        : nullptr;
    if (reason == kArrInserted && product) {
      bool all = true;
      long groupID = 0;
      GetIncludeParams(&all, &groupID);
      if (!displayList->Contains(product) && ShouldInclude(product, all, groupID)) displayList->Append(product);
    } else if (reason == kArrChanged && product) {
      bool all = true;
      long groupID = 0;
      GetIncludeParams(&all, &groupID);
      // The product itself, not its code: codes need not be unique.
      const bool belongs = ShouldInclude(product, all, groupID);
      const bool shown = displayList->Contains(product);
      const bool was = std::exchange(ignoreListChanges, true);
      try {
        if (belongs && !shown) displayList->Append(product);
        if (!belongs && shown) {
          DeselectObject(product, false);
          displayList->Remove(product);
        }
      } catch (...) {
        ignoreListChanges = was;
        throw;
      }
      ignoreListChanges = was;
      if (belongs != shown) {
        SetItemCountField();
        Refresh();
      }
    }
    return;
  }
  if (fromDisplay) {
    if (reason == kArrInserted) {
      // While ignored the rows still follow the list, without sorting,
      // counting or selecting.
      if (ignoreListChanges) {
        CDragTable::ProviderChanged(provider, reason, info);
        return;
      }
      CPopTable::ProviderChanged(provider, reason, info);
      if (priceList->GetBulkUpdate() || priceList->GetChecksPaused() || priceList->GetUpdatingFromHistory() || !info)
        return;
      auto* product = dynamic_cast<CPriceObject*>(displayList->NthItem(*static_cast<long*>(info)));
      if (product) {
        SelectObject(product, false, true);
        ScrollToSelection();
      }
      return;
    }
    if (reason == kArrDeleted || reason == kArrMoved || reason == kArrDisposed) {
      if (ignoreListChanges)
        CDragTable::ProviderChanged(provider, reason, info);
      else
        CPopTable::ProviderChanged(provider, reason, info);
      return;
    }
    if (reason == kArrChanged) {
      if (sorting) return;
      if (sortable && !IsSortSuspended() && sortColumn >= 0 && info) {
        PriceTableSortKey key{GetColIndex(sortColumn), priceList};
        CheckChangedToSort(CPriceListPane_CompareObjects, false, reinterpret_cast<long>(&key),
                           *static_cast<long*>(info));
      }
      if (info) RefreshObjectRow(displayList->NthItem(*static_cast<long*>(info)));
      return;
    }
  }
  if (reason == kChangeRedraw) {
    Refresh();
    return;
  }
  if (reason == kChangePrefs) {
    priceList->CheckTypeSettings();
    BuildPop();
  }
  if (reason == kChangePrefs || reason == kChangeUserLevel) {
    Refresh();
    CPopTable::ProviderChanged(provider, reason, info);
    SetViewRestrictions();
    return;
  }
  if (reason == kPopupChanged && typePop && (provider == typePop || provider == typePop->GetMenu())) {
    if (!buildingPopups) ApplyTypePop(info ? *static_cast<short*>(info) : PopItem(typePop));
    return;
  }
  if (reason == kPopupChanged && groupPop && (provider == groupPop || provider == groupPop->GetMenu())) {
    if (!buildingPopups) BuildDisplayList();
    return;
  }
  CPopTable::ProviderChanged(provider, reason, info);
  if (reason == kPopupChanged) SetViewRestrictions();
}

// ---- Commands and menus

void CPriceListPane::DoCommand(long command) {
  switch (command) {
    case kCmdTableNewProduct:
      priceList->DoNewProduct();
      return;
    case kCmdCloneProducts:
      CloneSelected();
      return;
    case kCmdPriceTypePrefs:
      gPrefContext = kPriceListPrefContext;
      CPopTable::DoCommand(kCmdPreferences);
      return;
    case kCmdStockAdjust:
      StockAdjust();
      return;
    case kCmdFollowGroupPrice:
      FollowGroupPrice();
      return;
    case kCmdGroupPopUp:
    case kCmdGroupPopDown:
      MoveGroupPop(command == kCmdGroupPopUp);
      return;
    case kCmdClear:
    case kCmdCut:
      // The right is asked before anything else, so a refused user is not
      // asked to confirm what will not happen.
      if (!HasSelection()) break;
      if (!priceList->CanDeleteFile(kPriceListFunction, true)) Failure(kFailCancelled, 0);
      if (command == kCmdClear && !InstantDelete(kProductObjectKind, HasMultipleSelections())) return;
      break;
    default:
      break;
  }
  CPopTable::DoCommand(command);
}

void CPriceListPane::UpdateMenus() {
  CPopTable::UpdateMenus();
  if (!gBartender) return;
  auto* named = dynamic_cast<CBartenderQ*>(gBartender);
  if (named) named->SetEditObjectType(kProductObjectKind, 1, false);
  gBartender->EnableCmd(kCmdTableNewProduct);
  const std::vector<CPriceObject*> selected = GetSelectedProducts();
  if (selected.empty()) return;
  gBartender->EnableCmd(kCmdStockAdjust);
  gBartender->EnableCmd(kCmdCloneProducts);
  const long type = priceList->GetCurrentPriceID();
  bool anyOwn = false;
  for (CPriceObject* product : selected)
    if (product->GetMySettingByID(type, false)) anyOwn = true;
  gBartender->CheckMarkCmd(kCmdFollowGroupPrice, !anyOwn);
  if (anyOwn) gBartender->EnableCmd(kCmdFollowGroupPrice);
  if (named) named->SetEditObjectType(kProductObjectKind, 5, selected.size() > 1);
}

void CPriceListPane::CloneSelected() {
  // The clones come back as pasted products of this list: each asks for a
  // code of its own.
  std::unique_ptr<CDBStream> clones(GetCloners(Point{0, 0}));
  if (!clones) return;
  priceList->InstallClones(clones.get(), Point{0, 0}, false);
}

void CPriceListPane::StockAdjust() {
  const std::vector<CPriceObject*> selected = GetSelectedProducts();
  if (selected.empty()) return;
  if (!priceList->CanChangeFile(kFunctionStock, true)) Failure(kFailCancelled, 0);
  StockAdjustAnswer answer;
  answer.date = GetLongDateTime();
  for (CPriceObject* product : selected) {
    if (!gStockAdjustAsker || !gStockAdjustAsker(product, &answer)) return;
    product->AddStockAdjustment(kStockAdjustKind, answer.reference, answer.quantity, answer.date,
                                answer.counted ? 1 : 0);
    RefreshObjectRow(product);
  }
}

void CPriceListPane::FollowGroupPrice() {
  const std::vector<CPriceObject*> selected = GetSelectedProducts();
  if (selected.empty()) return;
  if (!priceList->CanChangeFile(kPriceListFunction, true)) Failure(kFailCancelled, 0);
  if (!priceList->CanChangeFile(kFunctionSellPrice, true)) Failure(kFailCancelled, 0);
  const long type = priceList->GetCurrentPriceID();
  for (CPriceObject* product : selected) {
    CProdTypeSetting* own = product->GetMySettingByID(type, false);
    if (!own) continue;
    product->GetProdTypeSettings()->Remove(own);
    delete own;
    product->BroadcastChange(kChangeProductData, nullptr);
    product->SetResState(kResStateChanged, true);
    SetChanged(true);
    RefreshObjectRow(product);
  }
}

void CPriceListPane::MoveGroupPop(bool up) {
  CPopupMenu* menu = groupPop ? groupPop->GetMenu() : nullptr;
  if (!menu) return;
  const short item = menu->GetHighlightSelection();
  short next = item;
  if (up) {
    if (item <= kGroupPopAll) return;
    next = item - 1 == 2 ? kGroupPopAll : short(item - 1);
  } else {
    if (item >= menu->GetNumItems()) return;
    next = item + 1 == 2 ? kGroupPopFirstGroup : short(item + 1);
    if (next > menu->GetNumItems()) return;
  }
  menu->SelectItem(next, kPMCheck);
  groupPop->Refresh();
}

// ---- Objects, drags and the clipboard

bool CPriceListPane::GetDragClipGuff(CString& name, short* iconID) {
  *iconID = kDragIconID;
  const std::vector<CPriceObject*> selected = GetSelectedProducts();
  if (selected.empty()) return false;
  name = selected.front()->GetName();
  return true;
}

PlottableIcon* CPriceListPane::GetDragPicture() {
  const std::vector<CPriceObject*> selected = GetSelectedProducts();
  if (selected.size() != 1) return nullptr;
  CProductIcon* icon = priceList->GetObjIcon(selected.front());
  return icon ? static_cast<CProductIcon*>(icon->Copy()) : nullptr;
}

CDragAllOver* CPriceListPane::MakeDragTask(Point /*where*/, long when) {
  return new ProductDrag(when, dynamic_cast<CWindow*>(GetWindow()), dragOptions, OSType(dragClipType), this);
}

void CPriceListPane::CloneProduct(CPriceObject* product, CDBStream* stream, Point where) {
  CFile* file = priceList->GetFile();
  if (!file) Failure(kFailCancelled, 0);
  plat::FSSpec spec{};
  file->GetFSSpec(&spec);
  FileRef ref{};
  FSSpec2FileRef(spec, &ref);
  CPriceObjectClip clip(*product, &ref, priceList->GetObjIcon(product), where);
  if (product->GetGroupID() != 0) clip.SetGroupName(priceList->GetProdGroupName(product->GetGroupID()));
  clip.GetClipData(stream);
}

CDBStream* CPriceListPane::GetCloners(Point /*where*/) {
  if (!priceList->GetFile()) return nullptr;
  const std::vector<CPriceObject*> selected = GetSelectedProducts();
  if (selected.empty()) return nullptr;
  auto stream = std::make_unique<CDBStream>(kProductCloneVersion);
  short offset = 0;
  for (CPriceObject* product : selected) {
    CloneProduct(product, stream.get(), Point{offset, offset});
    offset = short(offset + 10);
  }
  return stream.release();
}

void CPriceListPane::Get1Clone(long index, Point where, CDBStream* stream) {
  if (index < 1 || index > displayList->GetNumItems()) return;
  CloneProduct(static_cast<CPriceObject*>(displayList->NthItem(index)), stream, where);
}

bool CPriceListPane::DragIsValid(Point where, CDragCats* task) {
  if (!task || !task->HasClipType(OSType(kProductClip))) return false;
  // A product's own window drags the product it edits: dropped here it
  // would only copy itself into its list.
  if (auto* allOver = dynamic_cast<CDragAllOver*>(task))
    for (CBureaucrat* b = allOver->GetSource(); b; b = b->GetSupervisor())
      if (auto* info = dynamic_cast<CPriceInfoDoc*>(b)) {
        if (info->GetPriceList() == priceList) return false;
        break;
      }
  return CPopTable::DragIsValid(where, task);
}

bool CPriceListPane::CanPaste() { return CPopTable::CanPaste(); }

bool CPriceListPane::Install1Clone(CDBStream* stream, Point /*where*/, bool /*dropped*/) {
  unsigned char tag[2] = {};
  if (!stream || !stream->CanReadMore(2)) return false;
  stream->LookNextPart(tag, 2);
  if (((tag[0] << 8) | tag[1]) != kTagPriceObject) return false;
  auto clip = std::make_unique<CPriceObjectClip>();
  clip->SetClipData(stream);
  CPriceObject* added = priceList->AddProductFromClip(clip.release(), nullptr);
  if (added && displayList->Contains(added)) {
    SelectObject(added, false, true);
    ScrollToSelection();
  }
  return added != nullptr;
}

bool CPriceListPane::DoObjectClear(CDBObject* obj) {
  auto* product = dynamic_cast<CPriceObject*>(obj);
  if (!product) return false;
  if (gApplication && gApplication->Factoring()) {
    product->SendEventToThis(FourCC("vCus"), FourCC("delO"), true, 0);
    return true;
  }
  if (!priceList->CanDeleteFile(kPriceListFunction, true)) Failure(kFailCancelled, 0);
  // The row goes before the product may be deleted under it.
  RemoveProduct(product);
  priceList->DeleteProduct(product);
  return true;
}

bool CPriceListPane::DoObjectGetInfo(CDBObject* obj) {
  auto* product = dynamic_cast<CPriceObject*>(obj);
  if (!product) return false;
  if (!priceList->GetFileRequired()) return false;
  if (product->GetResID() == 0) {
    const std::string question =
        ReplaceParam(plat::IndString(kSaveFirstList, kSaveFirstIndex), StdString(product->GetName()), 0);
    Str255 message;
    plat::SetPString(message, question);
    if (!ConfirmDialog(message, kSaveFirstButton, 0, 0)) return false;
    priceList->DoCommand(cmdSave);
    if (product->GetResID() == 0) return false;
  }
  if (!product->GetInfoDoc()) {
    CDBResObject* current = product;
    if (!priceList->CheckToUpdateObj(&current, priceList->GetProdList()) || !current) return false;
    product = static_cast<CPriceObject*>(current);
  }
  if (gApplication && gApplication->Factoring()) {
    product->SendEventToThis(FourCC("vCus"), FourCC("gInf"), true, 0);
    return true;
  }
  product->OpenInfoDoc(priceList, true);
  return true;
}

void CPriceListPane::SetStockAdjustAsker(StockAdjustAsker asker) { gStockAdjustAsker = asker ? asker : AskStockAdjust; }

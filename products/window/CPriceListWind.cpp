/*
 * Builds the window with its four panels and passes the document's requests on to the pane of the
 * right page. Build makes the window once and fills two arrays indexed by page, the panels and the
 * panes that act as targets; typed pointers to the product, groups and stock tables are kept
 * beside them. ShowPage switches pages and moves the document's gopher, and commands, pastes and
 * installed clones go through it when they need another page. Most calls made before Build find a
 * null pointer and do nothing, while the sort setting is remembered here. The destructor detaches
 * the document from the panes before the window goes.
 */
#include "products/window/CPriceListWind.h"

#include <string>

#include "catalogue/records/CatalogueDocs.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPane.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CPanorama.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/cursors/Cursors.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceList.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/PriceDocs.h"
#include "products/window/CDisplayGroups.h"
#include "products/window/CEditGroupDlog.h"
#include "products/window/CPriceListPane.h"
#include "products/window/CPricePrefsDlog.h"
#include "products/window/CStockPane.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDialog.h"
#include "ui/menus/CWindowMenu.h"
#include "util/help/HelpLauncher.h"

namespace pricelistwind {

constexpr Rect kDefaultBounds{50, 50, 330, 560};
constexpr long kCmdPaste = 20;
constexpr long kCmdHelp = 1998;
constexpr long kCmdDefaultCatalogue = 2036;
constexpr short kPriceTypeTexts = 2032;
constexpr short kCurrentPriceTypeText = 8;
constexpr unsigned short kTagIcon = 66;
constexpr unsigned short kTagGroup = 72;
// The stock page needs the stock function.
constexpr long kStockFunction = 4005;

// The menu text with "^0" put in its place.
std::string WithParam(std::string text, const std::string& param) {
  // Only the first "^0" is replaced, and its length is the 2 passed to replace: "Type: ^0" with
  // "Retail" gives "Type: Retail". A text without the mark comes back unchanged.
  const std::size_t at = text.find("^0");
  if (at != std::string::npos) text.replace(at, 2, param);
  return text;
}

}  // namespace pricelistwind

CPriceListWind::CPriceListWind(CPriceList* doc) : doc(doc) {}

CPriceListWind::~CPriceListWind() {
  // The teardown runs only while the document still names this window. If it has let go of the
  // window or holds another, its gopher, main pane and window pointer are left alone.
  if (!window || doc->GetWindow() != window) return;
  // The target leaves the window before its panes go.
  if (auto* pane = dynamic_cast<CPane*>(gGopher); pane && pane->GetWindow() == window) doc->BecomeGopher(true);
  // The document's gopher and main pane point at panes inside the window, so both are reset before
  // the window is disposed of.
  doc->SetGopher(doc);
  doc->SetMainPane(nullptr);
  WindowLayer& layer = TheWindowLayer();
  // The window is disposed of only if the layer still has it under this document; the document's
  // pointer is cleared in either case.
  if (layer.SupervisorOf(window) == doc) layer.DisposeWindow(window);
  doc->SetWindow(nullptr);
}

std::unique_ptr<CPriceListWindow> MakePriceListWind(CPriceList* doc) {
  return std::make_unique<CPriceListWind>(doc);
}

// ---- Building.

void CPriceListWind::Build(CDBStream* /*stream*/) {
  using namespace pricelistwind;
  plat::SetCursorID(plat::kWatchCursor);
  Rect bounds = kDefaultBounds;
  window = new CWindow(&bounds, false, kProcZoomDocument, false, true, doc);
  doc->SetWindow(window);
  window->SetID(-kWindowKind);
  // This rectangle holds size limits, not a position: left takes the smallest width, 300 scaled,
  // and the other three limits stay as the window had them.
  Rect limits = window->GetSizeRect();
  limits.left = Scaled(kMinWidth);
  window->SetSizeRect(&limits);
  if (gWindowMenu) gWindowMenu->AddWindow(window);

  Rect content;
  window->GetBounds(&content);
  // The window's bounds are in scaled units, while the panels and scrollers below are given
  // unscaled measures, so the size is converted once here.
  const long width = GUIScaleDownSize(content.right - content.left);
  const long height = GUIScaleDownSize(content.bottom - content.top);

  // Products: the table's bar and column headers above the table.
  panels[kPriceListPageProducts] = MakePanel(width, height);
  // The table starts one scaled unit below the header strip: 56 is scaled up, 1 is added and the
  // sum is scaled back down. At a scale of 1 that gives 57.
  const long productsTop = GUIScaleDownSize(GUIScaleSize(kProductsHeader) + 1);
  CScrollPane* products = MakeScroller(panels[kPriceListPageProducts], width, height, productsTop);
  productTable = new CPriceListPane(panels[kPriceListPageProducts], products, doc);
  // The columns come from the definitions the price list stores; GetTableColDefs later reads them
  // back from the table with the same count.
  productTable->DefineColumns(kProductTableColumns, doc->GetColDefs());
  pagePanes[kPriceListPageProducts] = productTable;

  panels[kPriceListPageIcons] = MakePanel(width, height);
  CScrollPane* iconsScroller = MakeScroller(panels[kPriceListPageIcons], width, height, 0);
  pagePanes[kPriceListPageIcons] = MakeEmptyPage(iconsScroller, width, height);

  BuildGroupsPanel(width, height);

  panels[kPriceListPageStock] = MakePanel(width, height);
  // The header is made before the stock pane because the pane's constructor takes it.
  CTEMPLFarm* stockHeader = MakeHeader(panels[kPriceListPageStock], kStockHeaderList, width, kStockHeaderHeight);
  CScrollPane* stock = MakeScroller(panels[kPriceListPageStock], width, height, kStockHeaderHeight);
  stockPane = new CStockPane(stock, doc, stockHeader);
  pagePanes[kPriceListPageStock] = stockPane;

  shownPage = kPriceListPageProducts;
  // The main pane stays the product table whichever page shows later; ShowPage moves only the
  // gopher.
  doc->SetMainPane(static_cast<CPane*>(pagePanes[kPriceListPageProducts]));
  doc->SetGopher(pagePanes[kPriceListPageProducts]);
  SetWindowName();
}

// The first panel is recognised by panels[kPriceListPageProducts] still being null, as Build
// stores the result only after this returns. The products panel must therefore be made first, or
// more than one panel would start out visible.
CPane* CPriceListWind::MakePanel(long width, long height) {
  auto* panel = new CPane(window, doc, width, height, 0, 0, sizELASTIC, sizELASTIC);
  panel->FitToEnclosure(true, true);
  panel->SetWantsClicks(true);
  // Only the first panel shows at first.
  if (panels[kPriceListPageProducts]) panel->Hide();
  return panel;
}

// `top` is both the scroller's offset and the amount taken off its height: in a panel 400 high, a
// top of 57 leaves 343. A top of 0 fills the panel.
CScrollPane* CPriceListWind::MakeScroller(CPane* panel, long width, long height, long top) {
  return new CScrollPane(panel, doc, width, height - top, 0, top, sizELASTIC, sizELASTIC, true, true, true);
}

// The strip stretches with the panel's width but keeps its height at the top, matching the fixed
// offset MakeScroller is given for the pane below.
CTEMPLFarm* CPriceListWind::MakeHeader(CPane* panel, short itemList, long width, long height) {
  auto* header = new CTEMPLFarm(itemList, panel, doc, width, height, 0, 0, sizELASTIC, sizFIXEDTOP);
  header->SetBorder(new CPaneBorder(kHeaderBorder));
  return header;
}

CPanorama* CPriceListWind::MakeEmptyPage(CScrollPane* scroller, long width, long height) {
  auto* page = new CPanorama(scroller, doc, width, height, 0, 0, sizELASTIC, sizELASTIC);
  scroller->InstallPanorama(page);
  return page;
}

void CPriceListWind::BuildGroupsPanel(long width, long height) {
  panels[kPriceListPageGroups] = MakePanel(width, height);
  groupsTable = BuildGroupsPane(panels[kPriceListPageGroups], doc, doc);
  pagePanes[kPriceListPageGroups] = groupsTable;
}

// ---- Pages and the window.

CPane* CPriceListWind::GetPanel(short page) const {
  // A page outside 0 to 3 gives null instead of reading past the array; GetPagePane does the same.
  return page >= 0 && page < 4 ? panels[page] : nullptr;
}

CView* CPriceListWind::GetPagePane(short page) const {
  return page >= 0 && page < 4 ? pagePanes[page] : nullptr;
}

// Switches to a page and makes its pane the document's gopher. A page outside 0 to 3, or a call
// before Build has made the window, changes nothing. Asking for the page already shown is allowed
// and still selects the window; for the stock page it also builds the rows again.
void CPriceListWind::ShowPage(short page) {
  if (page < 0 || page > 3 || !window) return;
  // The stock rows exist only while they show.
  if (stockPane && page != kPriceListPageStock) stockPane->DropDisplayList();
  for (short p = 0; p < 4; ++p)
    if (p != page && panels[p]) panels[p]->Hide();
  if (panels[page]) panels[page]->Show();
  // The column titles follow the columns, which may have changed size
  // while the page was hidden.
  if (page == kPriceListPageGroups && groupsTable) {
    groupsTable->AdjustLabels();
    panels[page]->Refresh();
  }
  if (page == kPriceListPageStock && stockPane) stockPane->BuildDisplayList();
  shownPage = page;
  CView* pane = pagePanes[page];
  doc->SetGopher(pane);
  window->Select();
  // The document is told of the new gopher in any case, but the pane takes over at once only while
  // the document is active.
  if (pane && doc->IsActive()) pane->BecomeGopher(true);
}

bool CPriceListWind::IsVisible() { return window && window->IsVisible(); }

void CPriceListWind::Hide() {
  if (window) window->Hide();
}

void CPriceListWind::BringForward() {
  if (window) window->Select();
}

// The product table becomes the document's gopher even when the window is not to be shown, so the
// target is already set when it appears later.
void CPriceListWind::ShowAfterOpen(bool show) {
  CView* table = pagePanes[kPriceListPageProducts];
  doc->SetGopher(table);
  if (!show || !window) return;
  window->Select();
  if (table) table->BecomeGopher(true);
}

void CPriceListWind::GetWindowRect(Rect* rect) {
  if (window) window->GetBounds(rect);
}

void CPriceListWind::SetWindowRect(const Rect& rect) {
  // An empty or inverted rectangle is ignored, so the window keeps its present place and size.
  if (!window || rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0) return;
  // Only the width is raised to the minimum: at a scale of 1, a rectangle 200 wide opens 300 wide,
  // while its height is used as given.
  const short width = short(std::max<long>(rect.right - rect.left, Scaled(kMinWidth)));
  window->Move(rect.left, rect.top);
  window->ChangeSize(width, short(rect.bottom - rect.top));
}

void CPriceListWind::SetWindowName() {
  if (window) doc->SetWindName();
}

// ---- The product table.

void CPriceListWind::RemoveProductFromDisplay(CPriceObject* product) {
  // Both tables are told, whichever page shows, because each may hold a row for the product.
  if (productTable) productTable->RemoveProduct(product);
  if (stockPane) stockPane->RemoveProduct(product);
}

void CPriceListWind::SetTableIgnoresListChanges(bool ignore) {
  if (productTable) productTable->SetIgnoreListChanges(ignore);
}

void CPriceListWind::SuspendTableSort(bool suspend) {
  if (productTable) productTable->SetSuspendSort(suspend);
}

// `redraw` counts only when the hold is released. The hold is lifted first, and the table is then
// refreshed only if it is visible.
void CPriceListWind::HoldTableRedraw(bool hold, bool redraw) {
  if (!productTable) return;
  productTable->SetSuspended(hold);
  if (!hold && redraw) RedrawProductTable();
}

void CPriceListWind::RedrawProductTable() {
  if (IsProductTableVisible()) productTable->Refresh();
}

void CPriceListWind::BuildTablePopups() {
  if (!productTable) return;
  productTable->BuildPop();
  productTable->BuildGroupPop();
}

// Any order other than 0 means ascending. A negative column is remembered but not passed to the
// table.
void CPriceListWind::SetTableSort(short column, unsigned char order) {
  sortColumn = column;
  sortOrder = order;
  if (productTable && column >= 0) productTable->SetSortColumn(column, order != 0);
}

void CPriceListWind::GetTableSort(short* column, unsigned char* order) {
  // Once the table exists its own sort column is the answer; the remembered pair serves only while
  // there is no table.
  if (productTable) {
    bool ascending = true;
    productTable->GetSaveSortColumn(column, &ascending);
    *order = ascending ? 1 : 0;
    return;
  }
  *column = sortColumn;
  *order = sortOrder;
}

bool CPriceListWind::GetTableColDefs(PopTableColDef* defs) {
  if (!productTable || !defs) return false;
  // The caller's array must have room for kProductTableColumns entries, which is 10.
  productTable->GetColDefs(kProductTableColumns, defs);
  return true;
}

bool CPriceListWind::IsProductTableVisible() {
  CView* table = pagePanes[kPriceListPageProducts];
  // True also means that productTable is set, since Build stores the same pane in both places.
  // RedrawProductTable and DragIsValid use the pointer on the strength of this, and the groups
  // table follows the same rule.
  return table && table->ReallyVisible();
}

CObjectList* CPriceListWind::GetTableDisplayList() { return productTable ? productTable->GetDisplayList() : nullptr; }

std::vector<CPriceObject*> CPriceListWind::GetTableSelection() {
  return productTable ? productTable->GetSelectedProducts() : std::vector<CPriceObject*>{};
}

// ---- The groups table.

bool CPriceListWind::IsGroupsTableVisible() {
  CView* table = pagePanes[kPriceListPageGroups];
  return table && table->ReallyVisible();
}

void CPriceListWind::RedrawGroupsTable() {
  if (IsGroupsTableVisible()) static_cast<CPane*>(pagePanes[kPriceListPageGroups])->Refresh();
}

bool CPriceListWind::RunGroupEditor(CProdGroup* group) {
  // A null group opens no dialog, and any ending other than OK counts as false.
  return group && RunEditGroupDlog(doc, group) == cmdOK;
}

bool CPriceListWind::RunPriceSettings() { return RunPricePrefsDlog(doc); }

// ---- Commands and menus.

bool CPriceListWind::CanPasteOn(short page) const {
  // The icon pane comes with its own class.
  if (page == kPriceListPageProducts) return productTable && productTable->CanPaste();
  return page == kPriceListPageGroups && groupsTable && groupsTable->CanPaste();
}

// Returns true when the command has been dealt with, even if nothing came of it, and false when it
// is left to the caller. Page commands are matched first by their position in
// kPriceListPageCommands.
bool CPriceListWind::DoCommand(long command) {
  using namespace pricelistwind;
  for (short page = 0; page < 4; ++page) {
    if (command != kPriceListPageCommands[page]) continue;
    // Without the right to see stock the command still counts as handled, and the page stays as it
    // is.
    if (page == kPriceListPageStock && !doc->CanSeeFile(kStockFunction, false)) return true;
    ShowPage(page);
    return true;
  }
  switch (command) {
    case kCmdHelp: {
      // Help follows the page on show: index 1, for example, opens chapter 37, section 106.
      const PriceListHelpTopic& topic = kPriceListHelp[shownPage];
      GoToHelp(topic.chapter, topic.section, 0);
      return true;
    }
    case kCmdPriceListDefault: {
      const plat::AliasRecord* alias = doc->GetFileAlias();
      // The default is stored as a file alias, so a list that has none cannot become the default;
      // the command then ends without effect.
      if (!alias || !gUserPrefs) return true;
      gUserPrefs->SetDefCatFile(alias, false);
      gPriceList = doc;
      gCatalogue = nullptr;
      return true;
    }
    case kCmdNewProduct:
      // The table gets the command whichever page shows, and the page is not switched here.
      if (productTable) productTable->DoCommand(kCmdTableNewProduct);
      return true;
    case kCmdPaste:
      // The first page that would take the clipboard shows and takes it.
      for (short page : {kPriceListPageIcons, kPriceListPageProducts, kPriceListPageGroups}) {
        // Icons come first in the order, but CanPasteOn refuses them, so products are tried before
        // groups, even when the groups page is showing.
        if (!CanPasteOn(page)) continue;
        if (page != shownPage) ShowPage(page);
        pagePanes[page]->DoCommand(kCmdPaste);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void CPriceListWind::UpdateMenus() {
  using namespace pricelistwind;
  if (!gBartender) return;
  // The name stays empty when there are no price preferences or the current type is not found;
  // "^0" is then replaced by nothing.
  CString typeName;
  if (CPricePrefs* prefs = OfficePricePrefs())
    if (CPriceType* type = prefs->FindPriceTypeByID(doc->ResolvePriceID(doc->GetCurrentPriceID())))
      typeName = type->GetName();
  gBartender->SetCmdText(kCmdCurrentPriceType,
                         WithParam(plat::IndString(kPriceTypeTexts, kCurrentPriceTypeText),
                                   static_cast<const char*>(typeName)));
  const bool isDefault = gPriceList == doc;
  if (isDefault && IsVisible()) gBartender->DisableCmd(kCmdDefaultCatalogue);
  // The same right is tested in DoCommand, so the menu and the command agree. Without it the stock
  // command is simply not enabled here, though its check mark is still set.
  const bool maySeeStock = doc->CanSeeFile(kStockFunction, false);
  for (short page = 0; page < 4; ++page) {
    if (page != kPriceListPageStock || maySeeStock) gBartender->EnableCmd(kPriceListPageCommands[page]);
    gBartender->CheckMarkCmd(kPriceListPageCommands[page], page == shownPage);
  }
  gBartender->EnableCmd(kCmdPriceListDefault);
  gBartender->CheckMarkCmd(kCmdPriceListDefault, isDefault);
  if (productTable) gBartender->EnableCmd(kCmdNewProduct);
  for (short page : {kPriceListPageIcons, kPriceListPageProducts, kPriceListPageGroups})
    if (CanPasteOn(page)) gBartender->EnableCmd(kCmdPaste);
}

// ---- Drag and drop.

bool CPriceListWind::DragIsValid(Point where, CDragCats* task) {
  // Only a shown table takes a drop.
  if (!task) return false;
  // The visibility test also guards the pointer: a visible groups page means groupsTable is set.
  if (IsGroupsTableVisible() && groupsTable->DragIsValid(where, task)) return true;
  return IsProductTableVisible() && productTable->DragIsValid(where, task);
}

short CPriceListWind::PageForTag(unsigned short tag) {
  using namespace pricelistwind;
  if (tag == kTagIcon) return kPriceListPageIcons;
  if (tag == kTagGroup) return kPriceListPageGroups;
  // Every tag other than 66 and 72 goes to the products page, where the table takes only products
  // and refuses the rest.
  return kPriceListPageProducts;
}

bool CPriceListWind::Install1Clone(CDBStream* stream, Point where, bool dropped) {
  if (!stream || !stream->CanReadMore(2)) return false;
  unsigned char bytes[2];
  // The tag is looked at ahead of the read, high byte first, so the table still finds it in the
  // stream: bytes 0x00 and 0x48 give 72, the groups page.
  stream->LookNextPart(bytes, 2);
  const short page = PageForTag(static_cast<unsigned short>((bytes[0] << 8) | bytes[1]));
  // The page changes before the table has accepted anything, so it stays changed even when the
  // install returns false.
  ShowPage(page);
  // Icons are refused until their pane takes them.
  if (page == kPriceListPageProducts) return productTable && productTable->Install1Clone(stream, where, dropped);
  if (page != kPriceListPageGroups || !groupsTable) return false;
  return groupsTable->Install1Clone(stream, where, dropped);
}

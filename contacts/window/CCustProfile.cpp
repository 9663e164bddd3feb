/*
 * Shows a customer's property values as a table of name, address and editor, either as a page of
 * the customer window or embedded in another page for one address at a time. The customer's value
 * list is the source: the table follows it and adds or removes a CValueLine per value, and each
 * line owns the panes laid over its row. Sorting also places those panes, so a change of order has
 * to go through SortObjects. The page follows the address popups, the table's selection and the
 * office's definitions, and writes edits back into the values.
 */
#include "contacts/window/CCustProfile.h"

#include <cstring>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CChooseProp.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CPropValueEditor.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/FieldPrivs.h"
#include "framework/core/CArray.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "platform/cursors/Cursors.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/DrawUtils.h"
#include "ui/controls/PanelColours.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/CDragCats.h"
#include "ui/tables/CNeedScroll.h"
#include "ui/text/CToggleWind.h"
#include "util/dates/DateText.h"
#include "util/find/MatchTests.h"
#include "util/find/Sorting.h"
#include "util/help/HelpLauncher.h"

namespace profile_page {

// The page's size before scaling, as every page of the customer window.
constexpr long kPageWidth = 290;
constexpr long kPageHeight = 405;
constexpr short kRowHeight = 18;
// Columns 0 and 1 of each form.
constexpr short kWindowNameWidth = 80;
constexpr short kWindowAddressWidth = 80;
constexpr short kEmbeddedNameWidth = 110;
// Cells this narrow are not drawn; a narrower address column has no popup.
constexpr short kNarrowCell = 4;
constexpr short kNarrowAddressColumn = 5;
constexpr short kCellFont = 3;
constexpr short kCellTextSize = 9;
constexpr short kPopupTextSize = 10;
// The address popup's menu.
constexpr short kAddressMenu = 232;
// Object kinds of the edit commands (2015): the add command's name and the
// table's kind.
constexpr short kAddKind = 24;
constexpr short kLineKind = 25;
// The company-level label of column 1.
constexpr short kPromptList = 2073;
constexpr short kCompanyLabel = 76;
// The date-limit alert: ^0 and ^1 the limits, ^2 the line.
constexpr short kAlertList = 2002;
constexpr short kDateLimitAlert = 62;
constexpr short kHelpChapter = 43;
constexpr short kHelpSection = 63;
constexpr short kDragMode = 2;

CPropsDoc* Props() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// Looks the value's definition up by its property code on each call. The answer is null without a
// value, without the office's properties, or when the office has no such code, so callers have to
// allow for a value that has no definition.
CCustProp* Definition(CCustPropValue* value) {
  CPropsDoc* props = Props();
  if (!props || !value) return nullptr;
  return dynamic_cast<CCustProp*>(props->FindProperty(value->GetPropCode()));
}

CValueLine* LineOf(CDBObject* object) {
  return object ? static_cast<CValueLine*>(object->GetBasedOn(kClassCValueLine)) : nullptr;
}

std::string Indexed(short list, short index) {
  std::string text;
  plat::GetIndString(text, list, index);
  return text;
}

// The text passes through a Str255, so at most 255 bytes survive even where the width would allow
// more. A width of 0 or less gives an empty text, which DrawAt then skips.
std::string CutTo(const std::string& text, short width) {
  if (width <= 0) return {};
  Str255 p = {};
  plat::SetPString(p, text, 255);
  TruncStringWidth(p, width);
  return std::string(plat::PStringView(p));
}

short WidthOf(const std::string& text) {
  Str255 p = {};
  plat::SetPString(p, text, 255);
  return plat::StringWidth(p);
}

void DrawAt(const std::string& text, short h, short v) {
  if (text.empty()) return;
  Str255 p = {};
  plat::SetPString(p, text, 255);
  plat::MoveTo(h, v);
  plat::DrawString(p);
}

Rect CellRect(CTable* table, short row, short column) {
  LongRect r{};
  table->GetCellRect(TableCell{row, column}, &r);
  return Rect{short(r.top), short(r.left), short(r.bottom), short(r.right)};
}

// Whether `view` is `container` or lies inside it.
bool Inside(CView* view, CView* container) {
  for (CView* v = view; v; v = v->GetEnclosure())
    if (v == container) return true;
  return false;
}

// A value's definition data copied into a new definition for the office.
CCustProp* DefinitionFromValue(CCustPropValue* value) {
  auto* prop = new CCustProp;
  const CustPropData& data = value->Data();
  prop->SetName(value->GetName());
  prop->BorrowPropData(static_cast<CCustPropValueBase*>(value));
  prop->SetProps(data.propAttrs);
  prop->SetMultiselect(data.multiselect);
  prop->SetHasLimits(data.hasLimits != 0);
  prop->SetTextLimits(data.choices);
  prop->SetNumLimits(data.lowLimit, data.highLimit);
  prop->SetDateTimeLimits(data.lowDate, data.highDate);
  prop->SetDefaultTextValue(data.defaultText);
  prop->SetDefaultDateTimeValue(data.defaultDate);
  prop->SetDefaultNumber(data.hasDefault != 0, data.defaultValue);
  prop->SetHasDefault(data.hasDefault);
  return prop;
}

}  // namespace profile_page

namespace pp = profile_page;

// ---- CValueLine

CValueLine::CValueLine(CCustPropValue* value, CProfileTable* table) : value(value), table(table) {
  // A line may be made without a value: that is the closing row, which carries the popup for
  // adding a property instead of an editor.
  if (value) DependUpon(value);
}

// The line deletes its own panes. When the enclosing scroll pane has already deleted them,
// NULLViews must be called first, or they would be deleted twice.
CValueLine::~CValueLine() {
  delete addressPopup;
  delete newPropPopup;
  delete editor;
}

void* CValueLine::GetBasedOn(short classId) {
  return classId == kClassCValueLine ? this : CDBObject::GetBasedOn(classId);
}

void CValueLine::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kChangeResigned && value && provider == value && info) {
    // The value hands over to a fresh copy: the editor keeps what it shows.
    CancelDependency(value);
    value = static_cast<CCustPropValue*>(info);
    DependUpon(value);
    if (editor) editor->SetProp(value);
    return;
  }
  CDBObject::ProviderChanged(provider, reason, info);
}

void CValueLine::RemoveProvider(CCollaborator* provider) {
  // The value is going away, so the line and its editor both let go of it. The line itself stays
  // in the list and from then on counts as one without a value.
  if (provider == value) {
    value = nullptr;
    if (editor) editor->SetProp(nullptr);
  }
  CDBObject::RemoveProvider(provider);
}

void CValueLine::GetClipData(CDBStream* stream) {
  if (value) value->GetClipData(stream);
}

// Makes the line's panes if they are missing and moves them to the given row, counted from 0.
// SortObjects calls it for each line after sorting, so it must cope with being called repeatedly
// for the same line.
void CValueLine::ResetLine(short row) {
  CCustProfile* page = table->GetProfile();
  if (!value) {
    const Rect name = pp::CellRect(table, row, 0);
    // The add popup takes the place of both the name and the address column, as the closing row
    // draws no text of its own.
    const long width = table->GetColWidth(0) + table->GetColWidth(1);
    const short v = short(name.top + Scaled(2));
    if (!newPropPopup)
      newPropPopup = new CNewPropPop(table, name.left, v, width, page);
    else
      newPropPopup->Place(name.left, v, false);
    newPropPopup->CheckProps();
    return;
  }
  delete newPropPopup;
  newPropPopup = nullptr;
  CCustProp* definition = pp::Definition(value);
  const Rect address = pp::CellRect(table, row, 1);
  CCustomer* customer = page->GetShownCustomer();
  // A popup needs a person-level definition, a customer and an address column wider than 5
  // unscaled units. An embedded page gives that column a width of 0, so its lines get no popup.
  if (definition && definition->IsPersonLevel() && address.right - address.left > Scaled(pp::kNarrowAddressColumn) &&
      customer) {
    // Filling the menu and selecting an item can be reported as kPopupChanged, which the page
    // would take for the user's choice and mark the value changed. The former state is put back
    // rather than false, because the table may already have raised the flag around this call.
    const bool was = page->IgnoringAddressPopups();
    page->SetIgnoreAddressPopups(true);
    if (!addressPopup) {
      addressPopup = new CBroadcastPop(pp::kAddressMenu, table, page, address.right - address.left,
                                       address.bottom - address.top, address.left, address.top, false, false);
      addressPopup->SetTextFont(pp::kCellFont, pp::kPopupTextSize);
      // Through this dependency the page hears of a choice in the popup and writes the address
      // into the value.
      page->DependUpon(addressPopup);
    } else {
      addressPopup->Place(address.left, address.top, false);
    }
    PreBuildAddrPopup(addressPopup, customer, 0);
    ShowAddress();
    page->SetIgnoreAddressPopups(was);
  } else {
    // The definition may have stopped being person-level since the last call, or the column may
    // have become too narrow; a popup from before must then go.
    delete addressPopup;
    addressPopup = nullptr;
  }
  Rect area = pp::CellRect(table, row, 2);
  if (!editor) {
    // The editor is created once, for the type the value has at that moment, and filled then.
    // Later calls only move it, so what the user is typing is not overwritten by a sort.
    editor = new CPropValueEditor(table, value->GetType(), &area);
    RGBColor colour = page->GetPanelColour();
    editor->AppendEnvirons(new CDip(&colour));
    editor->SetProp(value);
    const bool was = page->IgnoringAddressPopups();
    page->SetIgnoreAddressPopups(true);
    editor->DisplayData(value, definition);
    page->SetIgnoreAddressPopups(was);
  } else {
    editor->Place(area.left, area.top, false);
    // The arrow field of a date is placed separately, after the editor has reached its new
    // position.
    if (CDateMgr* date = editor->DateField()) date->PlaceArrowField();
  }
}

void CValueLine::ShowAddress() {
  CCustomer* customer = table->GetProfile()->GetShownCustomer();
  CPopupMenu* menu = addressPopup ? addressPopup->GetMenu() : nullptr;
  if (!menu || !customer || !value) return;
  // An index of 0 means that the customer has no address with this ID; the menu then keeps the
  // selection it had.
  const long index = customer->GetAddrIndexByID(value->GetAddressID());
  if (index > 0) menu->SelectItem(short(index), kPMCheck);
  addressPopup->Refresh();
}

void CValueLine::NULLViews() {
  addressPopup = nullptr;
  newPropPopup = nullptr;
  editor = nullptr;
}

// ---- CProfileTable

CProfileTable::CProfileTable(CView* enclosure, CCustProfile* profile, long width, long height)
    : CDragTable(enclosure, profile, width, height, 0, 0, sizELASTIC, sizELASTIC), profile(profile) {
  if (auto* scroll = dynamic_cast<CScrollPane*>(enclosure)) scroll->InstallPanorama(this);
  FitToEnclosure(true, true);
  SetSelectionFlags(kSelOneCell);
  SetPermissions(false, true, false);
  SetObjectType(pp::kLineKind);
  SetDragClipType(kFlavourPropValues);
  SetDragOptions(pp::kDragMode);
  if (CCustInfo* doc = profile->GetDocument()) SetPasteDoc(doc);
  // The table's width is already scaled, while the defaults are given in unscaled units, like the
  // row height of 18.
  const short unscaledWidth = short(GUIScaleDownSize(this->width));
  SetDefaultsScale(unscaledWidth, pp::kRowHeight);
  if (GetColCount() < 3) AddCol(short(3 - GetColCount()), short(GetColCount() - 1));
  const bool embedded = profile->IsEmbedded();
  SetColWidthScale(0, embedded ? pp::kEmbeddedNameWidth : pp::kWindowNameWidth);
  // Width 0 hides the address column on an embedded page, where the filter already fixes the
  // address. DrawCell then skips the column as too narrow.
  SetColWidthScale(1, embedded ? 0 : pp::kWindowAddressWidth);
  // The editor column takes what is left, but never less than 0. At scale 1, a window table 290
  // wide leaves 290 - 80 - 80 = 130, and an embedded one of that width leaves 290 - 110 - 0 = 180.
  const short rest = short(this->width - GetColWidth(0) - GetColWidth(1));
  SetColWidth(2, rest > 0 ? rest : 0);
  RGBColor tint = profile->GetPanelColour();
  colour = new CDip(&tint);
  AppendEnvirons(colour);
  SetObjectList(profile->GetLines());
}

CProfileTable::~CProfileTable() = default;

void* CProfileTable::GetBasedOn(short classId) {
  return classId == kClassCProfileTable ? this : CDragTable::GetBasedOn(classId);
}

// Follows two lists. A change in the customer's values is turned into a change of the lines, and a
// line added outside a full build gets its panes and its sorted place.
void CProfileTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CCustomer* customer = profile->GetShownCustomer();
  CObjectList* values = customer ? customer->GetPropValueList() : nullptr;
  CObjectList* lines = profile->GetLines();
  if (values && provider == values && reason == kArrInserted) {
    CDragTable::ProviderChanged(provider, reason, info);
    // The whole list is compared instead of trusting a reported position. On an embedded page
    // CheckAddLine may turn a value down, so a value without a line is normal there.
    for (long i = 1; i <= values->GetNumItems(); ++i) {
      auto* value = static_cast<CCustPropValue*>(values->NthItem(i));
      if (!profile->FindLine(value)) profile->CheckAddLine(value);
    }
    SortObjects();
    return;
  }
  if (values && provider == values && reason == kArrDeleted) {
    // Finds the first line whose value has left the customer's list and removes that one line for
    // this notice.
    if (CValueLine* gone = pp::LineOf(lines->FirstSuccess1(
            [](CDBObject* line, long list) { return CProfileTable_ContainsProp(line, list); },
            reinterpret_cast<long>(values))))
      profile->RemoveLine(gone);
    SortObjects();
    CDragTable::ProviderChanged(provider, reason, info);
    return;
  }
  // During a full build this is passed over, because DoBuildList sorts once at its end and
  // SortObjects then sets up the panes of every line.
  if (provider == lines && reason == kArrInserted && !building) {
    CDragTable::ProviderChanged(provider, reason, info);
    // The notice carries the position counted from 1, while rows count from 0: position 4 is row
    // 3. A missing or out-of-range position gives no line and nothing is placed.
    const long at = info ? *static_cast<long*>(info) : 0;
    CValueLine* line = at >= 1 && at <= lines->GetNumItems() ? pp::LineOf(lines->NthItem(at)) : nullptr;
    CCustInfo* doc = profile->GetDocument();
    // While the document is updating from history or in bulk, the panes are not built for each
    // single insertion.
    if (line && !(doc && (doc->GetUpdatingFromHistory() || doc->GetBulkUpdate()))) {
      const bool was = profile->IgnoringAddressPopups();
      profile->SetIgnoreAddressPopups(true);
      line->ResetLine(short(at - 1));
      profile->SetIgnoreAddressPopups(was);
      if (IsVisible()) {
        SortObjects();
        // Sorting has probably moved the new line from the end of the list, so its place is looked
        // up again before scrolling to it.
        const long row = lines->Offset(line);
        if (row >= 0) ScrollToShowCell(TableCell{row, 0});
      }
    }
    return;
  }
  CDragTable::ProviderChanged(provider, reason, info);
}

void CProfileTable::DoClick(EventRef event, Point where, short modifiers, long when) {
  TableCell cell{};
  // The last row is the closing line, which is not a value to select. With five rows, 0 to 4, a
  // click on row 4 is treated like one outside the cells.
  if (!Hit2Cell(where, &cell) || cell.v >= GetRowCount() - 1) {
    ClickOutsideBounds(where, modifiers, when);
    return;
  }
  CDragTable::DoClick(event, where, modifiers, when);
}

void CProfileTable::ChangeSize(Rect* delta, bool redraw) {
  CDragTable::ChangeSize(delta, redraw);
  // The name and address columns keep their widths and the editor column absorbs the difference.
  // Until the third column has been added there is nothing to adjust.
  if (GetColCount() > 2) {
    const short rest = short(width - GetColWidth(0) - GetColWidth(1));
    SetColWidth(2, rest > 0 ? rest : 0);
  }
}

void CProfileTable::DrawCell(TableCell cell, Rect* rect) {
  if (rect->right - rect->left <= Scaled(pp::kNarrowCell)) return;
  CValueLine* line = pp::LineOf(GetRowsObject(cell.v));
  CCustPropValue* value = line ? line->GetValue() : nullptr;
  // Column 2 belongs to the line's editor pane, and the closing line has no value to draw.
  if (!value || cell.h == 2) return;
  if (cell.h == 1 && line->GetAddressPopup()) return;  // the popup draws itself over the cell
  plat::TextFont(pp::kCellFont);
  plat::TextSize(Scaled(pp::kCellTextSize));
  // Italic marks a value whose property the office does not define.
  plat::TextFace(pp::Definition(value) ? plat::Style(0) : plat::Style(plat::italic));
  const short baseline = short(rect->bottom - Scaled(4));
  const short cellWidth = short(rect->right - rect->left);
  if (cell.h == 0) {
    const std::string name = pp::CutTo(StdString(value->GetName()), short(cellWidth - 2));
    // Names are set flush right, 2 units from the edge. In a cell from 0 to 80 a name 50 wide
    // starts at 80 - 2 - 50 = 28.
    pp::DrawAt(name, short(rect->right - 2 - pp::WidthOf(name)), baseline);
  } else {
    pp::DrawAt(pp::CutTo(pp::Indexed(pp::kPromptList, pp::kCompanyLabel), short(cellWidth - 2)), short(rect->left + 2), baseline);
  }
  // The text face belongs to the port, so italic would carry over into later drawing if it were
  // not reset.
  plat::TextFace(plat::Style(0));
}

void CProfileTable::Hilite(TableRange* cells, bool on) {
  if (!cells) return;
  TableRange range = *cells;
  // The range's right end is exclusive, so 2 leaves columns 0 and 1 and keeps the highlight off
  // the editors. A range that covers only column 2 highlights nothing.
  if (range.right > 2) range.right = 2;
  if (range.right > range.left) CDragTable::Hilite(&range, on);
  // The address popups lie over the highlighted cells and have to be drawn again on top of them.
  for (long row = range.top; row < range.bottom; ++row)
    if (CValueLine* line = pp::LineOf(GetRowsObject(row)))
      if (line->GetAddressPopup()) line->GetAddressPopup()->Refresh();
}

bool CProfileTable::Validate() { return profile->Validate(); }

void CProfileTable::DragObjects(Point where, long when) {
  dragging = true;
  try {
    CDragTable::DragObjects(where, when);
  } catch (...) {
    // The flag must not stay up when the drag fails, so it is lowered before the exception goes
    // on.
    dragging = false;
    throw;
  }
  dragging = false;
}

// Answers false for the closing line, which has no value to clear. After a true answer the caller
// must not use the line again, since it may have been deleted.
bool CProfileTable::DoObjectClear(CDBObject* object) {
  CValueLine* line = pp::LineOf(object);
  CCustPropValue* value = line ? line->GetValue() : nullptr;
  CCustomer* customer = profile->GetShownCustomer();
  if (!value || !customer) return false;
  if (value->GetResID() == 0) {
    // Never stored: the customer forgets it, and its line goes with the notice.
    customer->RemovePropValue(value);
  } else {
    // A stored value stays in the customer's list, marked as deleted; only its line goes.
    // CheckAddLine passes over such values, so rebuilding the list does not bring the line back.
    value->SetResState(kResStateDeleted, 1);
    profile->RemoveLine(line);
    SortObjects();
  }
  profile->SetChanged(true);
  return true;
}

// Sorts the lines and then gives each line's panes their new row, the line at position 3 going to
// row 2. Sorting the list without the second step would leave editors and popups beside the wrong
// names.
void CProfileTable::SortObjects() {
  CObjectList* lines = profile->GetLines();
  CPtrArray<CDBObject>* array = lines ? lines->GetList() : nullptr;
  if (!array) return;
  SortIt(
      array,
      [](void* a, void* b, void*) -> int {
        return CProfileTable_CompareObjects(static_cast<CDBObject*>(a), static_cast<CDBObject*>(b));
      },
      nullptr, true);
  for (long i = 1; i <= array->GetNumItems(); ++i)
    if (CValueLine* line = pp::LineOf(array->NthItem(i))) line->ResetLine(short(i - 1));
  Refresh();
}

// Orders by address ID, then by name, with lines that lack a value last. Company-level values,
// with address 0, therefore come before those of address 12, and within address 12 "Birthday"
// comes before "Hobby".
short CProfileTable_CompareObjects(CDBObject* first, CDBObject* second) {
  CValueLine* a = pp::LineOf(first);
  CValueLine* b = pp::LineOf(second);
  CCustPropValue* va = a ? a->GetValue() : nullptr;
  CCustPropValue* vb = b ? b->GetValue() : nullptr;
  if (!va || !vb) return short(va ? -1 : vb ? 1 : 0);
  const long ia = va->GetAddressID();
  const long ib = vb->GetAddressID();
  if (ia == ib) return CompareCStrings(va->GetName(), vb->GetName(), true);
  return short(ia < ib ? -1 : 1);
}

// Answers true when the list does not hold the line's value, which is what the search for a line
// to remove needs. The closing line never matches. The list arrives as a number because the search
// passes its parameter as a long.
bool CProfileTable_ContainsProp(void* line, long list) {
  CValueLine* valueLine = pp::LineOf(static_cast<CDBObject*>(line));
  auto* values = reinterpret_cast<CObjectList*>(list);
  return valueLine && valueLine->GetValue() && values && !values->Contains(valueLine->GetValue());
}

// ---- CCustProfile

CCustProfile::CCustProfile(CToggleWind* window)
    : CCustPane(window, kCustProfileItems, pp::kPageWidth, pp::kPageHeight), panelColour(gPanelGrey) {
  // Construct comes first because building the list needs both the lines and the table. Without a
  // customer DoBuildList returns at once and the page stays empty.
  Construct();
  customer = GetCustObject();
  if (customer) DependUpon(customer);
  DoBuildList();
  BuildAddressMenus();
  ApplyPrivileges();
}

CCustProfile::CCustProfile(CTEMPLFarm* farm, Rect* rect, RGBColor* colour)
    : CCustPane(farm, kCustProfileItems), embedded(true), panelColour(colour ? *colour : gPanelGrey) {
  // The page takes its final size before Construct, which reads it for the scroll pane and table.
  // For a page 290 wide and 405 high, a rect 300 by 200 gives a change of 10 across and -205 down.
  if (rect) {
    long w = 0, h = 0;
    GetLengths(&w, &h);
    Place(rect->left, rect->top, false);
    Rect grow{0, 0, short(rect->Height() - h), short(rect->Width() - w)};
    ChangeSize(&grow, false);
  }
  Construct();
  customer = GetCustObject();
  if (customer) DependUpon(customer);
  // No list is built yet: an embedded page gets its lines when SetAddressID names another address
  // than the current filter.
  BuildAddressMenus();
  ApplyPrivileges();
  Hide();
}

void CCustProfile::Construct() {
  // The lines must exist before the table, whose constructor takes them as its object list.
  lines = new CObjectList(1, 0, 0, 0);
  if (CPropsDoc* props = pp::Props()) DependUpon(props);
  long w = 0, h = 0;
  GetLengths(&w, &h);
  scrollPane = new CNeedScroll(this, this, w, h, 0, 0, sizELASTIC, 0, !embedded);
  scrollPane->SetID(1);
  table = new CProfileTable(scrollPane, this, w, h);
  DependUpon(lines);
  AppendEnvirons(new CDip(&panelColour));
  scrollPane->AppendEnvirons(new CDip(&panelColour));
  built = false;
  addressFilter = 1;
}

void CCustProfile::ApplyPrivileges() {
  CPropsDoc* props = pp::Props();
  // Without the office's properties there are no privileges to ask, and the page may be seen.
  const bool see = !props || props->Privileges()->CanSee(kProfileRight, false);
  SetFieldPrivs(this, see, MayChange());
}

CCustProfile::~CCustProfile() {
  // The scroll pane takes the table and every line's panes with it.
  delete scrollPane;
  scrollPane = nullptr;
  table = nullptr;
  if (lines) {
    // The panes are already gone with the scroll pane. Clearing the pointers keeps the lines'
    // destructors from deleting them again.
    for (long i = 1; i <= lines->GetNumItems(); ++i)
      if (CValueLine* line = pp::LineOf(lines->NthItem(i))) line->NULLViews();
    delete lines;
  }
}

void* CCustProfile::GetBasedOn(short classId) {
  return classId == kClassCCustProfile ? this : CCustPane::GetBasedOn(classId);
}

bool CCustProfile::MayChange() {
  CCustInfo* doc = GetDocument();
  // Without a customer document no right can be asked, and changes are allowed.
  return !doc || doc->CanChangeFile(kProfileRight, false);
}

// The search compares pointers, not property codes. A null value would find the closing line, so
// callers pass a real one.
CValueLine* CCustProfile::FindLine(CCustPropValue* value) {
  for (long i = 1; lines && i <= lines->GetNumItems(); ++i)
    if (CValueLine* line = pp::LineOf(lines->NthItem(i)); line && line->GetValue() == value) return line;
  return nullptr;
}

void CCustProfile::RemoveLine(CValueLine* line) {
  if (!line || !lines->Contains(line)) return;
  // The line leaves the list before it is deleted, so that those following the list do not meet a
  // dead line. Its panes go with it.
  lines->Remove(line);
  delete line;
}

void CCustProfile::DeleteLines() {
  if (lines) lines->DisposeItems();
}

void CCustProfile::DependUponCustomer(CCustomer* working) {
  // The old customer's list is reached through the old pointer, so both dependencies are dropped
  // before the new customer is taken.
  if (built && customer && table) table->CancelDependency(customer->GetPropValueList());
  if (customer) CancelDependency(customer);
  built = false;
  customer = working;
  if (customer) DependUpon(customer);
  addressFilter = 1;
  DeleteLines();
  // The window's page rebuilds at once; an embedded page stays empty until it is given an address.
  if (!embedded) DoBuildList();
  BuildAddressMenus();
}

// Leaves the page without a customer and without lines. The lines go while the customer is still
// set, and later calls to DoBuildList do nothing until DependUponCustomer.
void CCustProfile::CancelCustomerDependency() {
  if (built && customer && table) table->CancelDependency(customer->GetPropValueList());
  if (customer) CancelDependency(customer);
  built = false;
  DeleteLines();
  customer = nullptr;
}

void CCustProfile::RemoveProvider(CCollaborator* provider) {
  // The customer is going away by itself, so it is only forgotten; clearing the built flag makes
  // the next build follow the new customer's list.
  if (provider == customer) {
    customer = nullptr;
    built = false;
  }
  CCustPane::RemoveProvider(provider);
}

void CCustProfile::SetAddressID(long id) {
  // Naming the address already shown costs nothing: the lines and their editors stay as they are.
  if (id == addressFilter) return;
  addressFilter = id;
  Show();
  DoBuildList();
}

void CCustProfile::SetBuildList(unsigned char on) {
  if (table) table->SetBuilding(on != 0);
}

bool CCustProfile::IsBuildingList() const { return table && table->IsBuilding(); }

void CCustProfile::DoBuildList() {
  if (!customer || !table) return;
  CObjectList* values = customer->GetPropValueList();
  if (!built) {
    // The table starts following the value list with the first build only, and the built flag
    // tells the cancelling methods whether there is such a dependency to drop. The values are
    // aligned before lines are made, because the embedded filter reads their address and person
    // level.
    table->DependUpon(values);
    built = true;
    CheckPropLinks();
  }
  built = true;
  // Scrolling is suspended and the build flag raised so that each added line does not place panes,
  // sort and scroll on its own. On failure both are undone, otherwise the table would go on
  // ignoring new lines.
  scrollPane->SetSuspend(true);
  table->SetBuilding(true);
  try {
    DeleteLines();
    for (long i = 1; i <= values->GetNumItems(); ++i) CheckAddLine(static_cast<CCustPropValue*>(values->NthItem(i)));
    // The closing line is added after the values and sorting keeps it last, so three shown values
    // give four rows.
    lines->Append(new CValueLine(nullptr, table));
    table->SortObjects();
  } catch (...) {
    table->SetBuilding(false);
    scrollPane->SetSuspend(false);
    throw;
  }
  scrollPane->SetSuspend(false);
  table->SetBuilding(false);
}

void CCustProfile::CheckAddLine(CCustPropValue* value) {
  if (!value || value->GetResState(kResStateDeleted)) return;
  if (embedded) {
    // Filter 0 takes the company-level values only. Another filter, such as 12, takes the
    // person-level values of address 12 and leaves out the rest. The window's page does not
    // filter.
    if (addressFilter == 0 ? value->IsPersonLevel()
                           : !value->IsPersonLevel() || value->GetAddressID() != addressFilter)
      return;
  }
  lines->Append(new CValueLine(value, table));
}

// Brings the values into line with the office's definitions. It runs once and then returns early
// until a change of the properties clears the flag.
void CCustProfile::CheckPropLinks() {
  if (linksAligned || !customer) return;
  linksAligned = true;
  CObjectList* values = customer->GetPropValueList();
  bool anyChange = false;
  for (long i = 1; i <= values->GetNumItems(); ++i) {
    auto* value = static_cast<CCustPropValue*>(values->NthItem(i));
    CCustProp* definition = pp::Definition(value);
    // A value the office does not define keeps its own name, type and address.
    if (!definition) continue;
    bool changed = false;
    if (value->GetType() != definition->GetType()) {
      value->SetType(definition->GetType());
      changed = true;
    }
    if (std::strcmp(value->GetName(), definition->GetName()) != 0) {
      value->SetName(definition->GetName());
      changed = true;
    }
    const long address = value->GetAddressID();
    // Covers a person-level value without an address and a value whose address the customer no
    // longer has; both move to the default address. The level is settled only further down, so
    // this step must stay ahead of those checks. A company-level value that pointed at a missing
    // address 7 first gets the default address, then loses its person flag, and ends with address
    // 0.
    if ((address == 0 && definition->IsPersonLevel()) ||
        (address != 0 && customer->GetAddrIndexByID(address) == 0)) {
      value->SetPersonFlag(1);
      value->SetAddressID(customer->GetDefaultAddrID());
      changed = true;
    }
    if (value->Data().propAttrs != definition->GetProps()) {
      value->SetPropAttrs(definition->GetProps());
      changed = true;
    }
    if ((value->Data().isPersonProp != 0) != definition->IsPersonLevel()) {
      value->SetPersonFlag(definition->IsPersonLevel() ? 1 : 0);
      changed = true;
    }
    if (value->GetAddressID() != 0 && !definition->IsPersonLevel()) {
      value->SetPersonFlag(0);
      value->SetAddressID(0);
      changed = true;
    }
    // Multiple choice is compared only for text with limits; for other types a difference is left
    // alone.
    if (definition->GetType() == kPropText && definition->HasLimits() &&
        definition->GetMultiselect() != value->Data().multiselect) {
      value->SetMultiselect(definition->GetMultiselect());
      changed = true;
    }
    if (changed) {
      // Only values that were really altered are marked, and the window is marked changed once at
      // the end if there was at least one.
      value->SetResState(kResStateChanged, 1);
      anyChange = true;
    }
  }
  if (anyChange) SetChanged(true);
  if (table) table->Refresh();
}

void CCustProfile::CheckToRemoveDisplay(CDBObject* object) {
  auto* value = dynamic_cast<CCustPropValue*>(object);
  if (!value || value->GetResState(kResStateDeleted)) return;
  // Only the line goes; the value stays with the customer.
  RemoveLine(FindLine(value));
}

void CCustProfile::BuildAddressMenus() {
  if (!lines) return;
  for (long i = 1; i <= lines->GetNumItems(); ++i) {
    CValueLine* line = pp::LineOf(lines->NthItem(i));
    if (!line || !line->GetAddressPopup()) continue;
    // Refilling a menu must not look like a choice by the user, so the page ignores its popups
    // meanwhile. The line's own address is selected again afterwards.
    const bool was = ignoreAddressPopups;
    ignoreAddressPopups = true;
    PreBuildAddrPopup(line->GetAddressPopup(), customer, 0);
    line->ShowAddress();
    ignoreAddressPopups = was;
  }
}

// Moves the typing focus to the next or previous line whose editor accepts it, and answers whether
// the tab was dealt with. Lines without an editor, such as the closing one, are passed over.
bool CCustProfile::DoTabToLine(unsigned char forward, unsigned char wrap) {
  const long count = lines ? lines->GetNumItems() : 0;
  auto* target = dynamic_cast<CView*>(gGopher);
  // The position of the line that holds the focus, counted from 1; 0 means that the focus is in
  // none of them.
  long focus = 0;
  for (long i = 1; i <= count && target; ++i) {
    CValueLine* line = pp::LineOf(lines->NthItem(i));
    if (line && line->GetEditor() && pp::Inside(target, line->GetEditor())) {
      focus = i;
      break;
    }
  }
  auto tries = [&](long i) {
    CValueLine* line = pp::LineOf(lines->NthItem(i));
    return line && line->GetEditor() && line->GetEditor()->SelectEditingField();
  };
  auto enclosingFarm = [this]() -> CTEMPLFarm* {
    for (CView* v = GetEnclosure(); v; v = v->GetEnclosure())
      if (auto* farm = dynamic_cast<CTEMPLFarm*>(v)) return farm;
    return nullptr;
  };
  if (forward) {
    for (long i = focus + 1; i <= count; ++i)
      if (tries(i)) return true;
    // An embedded page hands the tab on to the farm around it instead of starting over, and counts
    // it as handled even if no farm is found.
    if (embedded && wrap) {
      if (CTEMPLFarm* farm = enclosingFarm()) farm->DoTab(true);
      return true;
    }
    if (focus >= 2)
      for (long i = 1; i < focus; ++i)
        if (tries(i)) return true;
    return false;
  }
  // Starts just before the focused line, or at the last line when none has the focus: with five
  // lines, focus 3 starts at 2 and no focus starts at 5.
  for (long i = (focus ? focus : count + 1) - 1; i >= 1; --i)
    if (tries(i)) return true;
  if (embedded && wrap) {
    if (CTEMPLFarm* farm = enclosingFarm()) farm->DoTab(false);
    return true;
  }
  if (focus)
    for (long i = count; i > focus; --i)
      if (tries(i)) return true;
  return false;
}

bool CCustProfile::Validate() {
  // CCustPane::Validate asks the window, which validates its pages and so can come back to this
  // one. The inner call answers true and leaves the verdict to the outer one, which would
  // otherwise recurse without end.
  if (validating) return true;
  validating = true;
  bool ok = false;
  try {
    ok = CCustPane::Validate() && PaneValidate();
  } catch (...) {
    validating = false;
    throw;
  }
  validating = false;
  return ok;
}

bool CCustProfile::PaneValidate() {
  for (long i = 1; lines && i <= lines->GetNumItems(); ++i) {
    CValueLine* line = pp::LineOf(lines->NthItem(i));
    CCustPropValue* value = line ? line->GetValue() : nullptr;
    CCustProp* definition = pp::Definition(value);
    CDateMgr* field = line && line->GetEditor() ? line->GetEditor()->DateField() : nullptr;
    // Only date values with limits are tested here, and only on lines that have a date field.
    if (!definition || !field || !definition->HasLimits() || definition->GetType() != kPropDateTime) continue;
    long long low = 0, high = 0;
    definition->GetDateTimeLimits(&low, &high);
    // The field's present content is tested, not the value's stored date. Both limits count as
    // allowed.
    const long long date = field->GetLongValue();
    if (date >= low && date <= high) continue;
    // The limits and the line go into the text itself, so that every way
    // the alert is shown says them.
    std::string text = pp::Indexed(pp::kAlertList, pp::kDateLimitAlert);
    text = ReplaceParam(text, MyLongDateString(LongDateTime(low), kLongDate), 0);
    text = ReplaceParam(text, MyLongDateString(LongDateTime(high), kLongDate), 1);
    text = ReplaceParam(text, std::to_string(i), 2);
    Str255 message = {};
    plat::SetPString(message, text, 255);
    AlertDialog(message);
    // Stops at the first date out of range, so the user sees one alert at a time.
    return false;
  }
  return true;
}

long CCustProfile::Install1Clone(unsigned short classTag, Point*, long*, CDBStream* stream) {
  if (!stream) return 0;
  if (classTag == kTagCustProp) {
    CCustProp dropped;
    dropped.SetClipData(stream);
    AppendNewProp(&dropped);
  } else if (classTag == kTagCustPropValue) {
    CCustPropValue dropped;
    dropped.SetClipData(stream);
    // Only the property code of a dropped value is used. The customer gets a new value of that
    // property, not the content that was dragged.
    CCustProp byCode;
    byCode.SetStringID(dropped.GetPropCode());
    AppendNewProp(&byCode);
  }
  return 0;
}

void CCustProfile::AppendNewProp(CCustProp* property) {
  if (!property || !customer) return;
  CPropsDoc* props = pp::Props();
  const CString code = property->GetStringID();
  CCustPropBase* definition = props ? props->FindProperty(code) : nullptr;
  // A property that this office does not define cannot be added by dropping it.
  if (!definition) return;
  if (!definition->IsPersonLevel()) {
    if (!customer->FindPropValueByCode(code, 0)) customer->AddNewPropValue(definition);
  } else {
    // A person-level property goes to the address shown on an embedded page. The window's page
    // shows all addresses, so it looks for one that does not have this property yet. A value
    // already present at the chosen address is not doubled.
    const long address = embedded ? addressFilter : FindUnusedAddrID(customer, code);
    if (!customer->FindPropValueByCode(code, address)) customer->AddNewPropValue(definition, address);
  }
  SetChanged(true);
}

void CCustProfile::CollectData() {
  const long count = lines ? lines->GetNumItems() : 0;
  // Runs from the last line to the first, because clearing a duplicate takes its line out of the
  // list; the positions still to be visited are below it and do not shift.
  for (long i = count; i >= 1; --i) {
    CValueLine* line = pp::LineOf(lines->NthItem(i));
    CCustPropValue* value = line ? line->GetValue() : nullptr;
    if (!value) continue;
    // Only numbers and free text marked as changed are read from their editors here.
    if (line->GetEditor() && value->GetResState(kResStateChanged) &&
        (value->GetType() == kPropNumber || (value->GetType() == kPropText && !value->Data().hasLimits)))
      line->GetEditor()->CollectData(value);
    for (long j = i - 1; j >= 1; --j) {
      CValueLine* earlier = pp::LineOf(lines->NthItem(j));
      CCustPropValue* other = earlier ? earlier->GetValue() : nullptr;
      if (!other || other->GetAddressID() != value->GetAddressID() ||
          std::strcmp(other->GetPropCode(), value->GetPropCode()) != 0)
        continue;
      table->DoObjectClear(line);
      // The line has been deleted by now, so the inner loop must not go on comparing with it.
      break;
    }
  }
}

void CCustProfile::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // The customer is followed only for its going.
  if (customer && provider == customer) return;
  if (reason == kPopupChanged) {
    for (long i = 1; lines && i <= lines->GetNumItems(); ++i) {
      CValueLine* line = pp::LineOf(lines->NthItem(i));
      if (!line || !line->GetAddressPopup() || provider != line->GetAddressPopup()) continue;
      if (!ignoreAddressPopups && info && customer && line->GetValue()) {
        // The popup reports the chosen menu item as a short, which serves as the index of the
        // address. An ID of 0 means there is no such address, and the value keeps the one it had.
        const long id = customer->GetAddrIDByIndex(*static_cast<short*>(info));
        if (id != 0) {
          line->GetValue()->SetAddressID(id);
          line->GetValue()->SetResState(kResStateChanged, 1);
          SetChanged(true);
        }
      }
      // The notice is used up once its line is found, even when the choice was ignored.
      return;
    }
  }
  if (reason == kTableSelectionChanged && provider == table) {
    RestoreMissingDefinition();
    CCustPane::ProviderChanged(provider, reason, info);
    return;
  }
  if (reason == kReasonPropsChanged && provider == pp::Props()) {
    // The alignment is due again. It is done now only if the page is active and in view; otherwise
    // the window's page catches up in its next Show.
    linksAligned = false;
    if (IsActive() && ReallyVisible()) CheckPropLinks();
    if (table) table->Refresh();
    return;
  }
  CCustPane::ProviderChanged(provider, reason, info);
}

void CCustProfile::RestoreMissingDefinition() {
  TableCell cell{};
  if (!table || !table->GetSelect(true, &cell)) return;
  CValueLine* line = pp::LineOf(table->GetRowsObject(cell.v));
  CCustPropValue* value = line ? line->GetValue() : nullptr;
  CPropsDoc* props = pp::Props();
  // Goes on only for a selected value whose property code the office does not know.
  if (!value || !props || props->FindProperty(value->GetPropCode())) return;
  // Putting a definition back changes the office's properties for everyone:
  // only a user who may change this profile does it.
  if (!MayChange()) return;
  props->AddSaveProperty(pp::DefinitionFromValue(value));
  table->Refresh();
}

void CCustProfile::SetChanged(bool changed) {
  // The page keeps no changed state of its own; the mark belongs to the window.
  if (auto* window = dynamic_cast<CWindow*>(GetWindow())) window->SetChanged(changed);
}

void CCustProfile::UpdateMenus() {
  CCustPane::UpdateMenus();
  if (!gBartender) return;
  gBartender->EnableCmd(kCmdAddProperty);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(pp::kAddKind, 1, false);
}

void CCustProfile::DoCommand(long command) {
  switch (command) {
    case kCmdAddProperty:
      AddPropertyByDialog();
      return;
    case kCmdProfileHelp:
      GoToHelp(pp::kHelpChapter, pp::kHelpSection, 0);
      return;
    default:
      CCustPane::DoCommand(command);
  }
}

void CCustProfile::AddPropertyByDialog() {
  plat::SetCursorID(plat::kWatchCursor);
  if (!customer) return;
  CCustInfo* doc = GetDocument();
  // The right is checked before the pages are validated, so a user who may not change the profile
  // is not first asked to correct a date.
  if (doc && !doc->CanChangeFile(kProfileRight, true)) return;
  if (!Validate()) return;
  CCustProp* chosen = AddNewProp(customer->GetPropValueList(), embedded, addressFilter, customer);
  // Without a chosen property nothing is added and the window is not marked changed.
  if (!chosen) return;
  if (chosen->IsPersonLevel())
    customer->AddNewPropValue(chosen, 0);
  else
    customer->AddNewPropValue(chosen);
  SetChanged(true);
}

void CCustProfile::Show() {
  CPropsDoc* props = pp::Props();
  // Without the right to see profiles the page simply stays hidden, whoever asks for it to be
  // shown.
  if (props && !props->Privileges()->CanSee(kProfileRight, false)) return;
  CCustPane::Show();
  // Aligning may change addresses, so the menus are rebuilt after it.
  if (!embedded) {
    CheckPropLinks();
    BuildAddressMenus();
  }
}

void CCustProfile::Activate() {
  // Sorting keeps the closing line last, so the last line is the one to ask for the add popup,
  // which then checks its properties again.
  if (lines && !lines->IsEmpty())
    if (CValueLine* last = pp::LineOf(lines->NthItem(lines->GetNumItems())); last && last->GetNewPropPopup())
      last->GetNewPropPopup()->CheckProps();
  BuildAddressMenus();
  CCustPane::Activate();
}

// Accepts definitions as well as values, the two kinds that Install1Clone can take in.
bool CCustProfile_DragIsValid(CDragCats* drag) {
  return drag && (drag->HasClipType(kFlavourPropDefs) || drag->HasClipType(kFlavourPropValues));
}

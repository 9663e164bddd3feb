/*
 * Shows a document's customers in a table under a stack of filter rows, and keeps the rows, their
 * order and the count current. The table is fed by one of two lists: the document's own, or
 * itsFiltered, which CalcFilter fills with the customers that pass each filter row. Edits in a
 * row's controls arrive in ProviderChanged and set itsFilterChanged; ShouldInclude then has
 * ReadRows fetch the new values before it matches. Changes to a customer arrive the same way and
 * move it into or out of the filtered list.
 */
#include "contacts/CCustListPane.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CustomerRegistry.h"
#include "documents/base/CBaseDoc.h"
#include "documents/links/CFileHotLink.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/office/PropsLayerObjects.h"
#include "framework/app/CApplication.h"
#include "framework/core/CArray.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/CException.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPanorama.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/GrafPort.h"
#include "platform/events/Events.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "store/objects/CObjectList.h"
#include "ui/KeyChars.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CPopupMenuHier.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/menus/MatchMenus.h"
#include "ui/text/CAbstractText.h"
#include "util/dates/DateText.h"
#include "util/files/FileRefs.h"
#include "util/find/Sorting.h"
#include "util/services/MailCentreService.h"

namespace cust_list_pane {

constexpr unsigned long kHotFileClip = FourCC("HFcn");
constexpr long kCustListSelection = 8;
constexpr short kMinCellWidth = 11;
constexpr short kCellInset = 2;
constexpr long kFieldLabelFirst = 0;
constexpr long kFieldEMail = 9;
constexpr const char* kReturnShown = "\xC2\xAC";  // ¬
constexpr short kFilterWaitMessage = 4;  // "Searching…"
constexpr short kBarItemInset = 2;
// Items of the field popup below this are the fields themselves (item − 1);
// the property submenu's items encode as 28160 + the property's number.
constexpr short kFirstSubmenuCode = 256;
// The rows' frame: a line along the bottom and the sides.
constexpr long kCustRowBorder = 15;

// The default address's e-mail field without the blanks around it.
std::string DefaultEMail(CCustomer* c) {
  const std::string all = StdString(c->GetEMail(0));
  const std::size_t first = all.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // For two blanks, "ab" and one blank, first is 2 and the last non-blank is 3, so 3 − 2 + 1 = 2
  // characters are kept. A text of blanks alone has already returned empty, so the second search
  // finds something.
  return all.substr(first, all.find_last_not_of(" \t") - first + 1);
}

// Whether the text is one bare mailbox, local@domain: what a field holds
// goes into the To header as it stands, so a second address, a bracket
// that closes the one around it, or a line break that starts a header of
// its own must not get there.
bool IsOneMailbox(std::string_view text) {
  const std::size_t at = text.find('@');
  // Something must stand on both sides of the sign: "@b" fails at position 0, and "a@" fails
  // because nothing follows.
  if (at == std::string_view::npos || at == 0 || at + 1 == text.size()) return false;
  if (text.find('@', at + 1) != std::string_view::npos) return false;
  // Read as unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fail the test
  // against the blank.
  for (unsigned char ch : text)
    if (ch <= ' ' || ch == 0x7F || std::strchr(",;<>()[]:\\\"", ch)) return false;
  return true;
}

// "First Last, Company" <address> of the default address; the name part is
// quoted so that commas and brackets in it stay part of the name.
std::string EMailRecipient(CCustomer* c) {
  const std::string address = DefaultEMail(c);
  // An empty result tells the caller that the address cannot be used; a customer without a name
  // still gives the address in angle brackets.
  if (!IsOneMailbox(address)) return {};
  std::string name = StdString(c->GetContactFirst(0));
  const std::string last = StdString(c->GetContactLast(0));
  if (!last.empty()) name += (name.empty() ? "" : " ") + last;
  const std::string company = StdString(c->GetName());
  // A company entry equal to the person's name is not repeated: "Ann Lee" at "Ann Lee" stays one
  // name, while at "Acme" it becomes "Ann Lee, Acme".
  if (!company.empty() && company != name) name += (name.empty() ? "" : ", ") + company;
  if (name.empty()) return "<" + address + ">";
  std::string quoted = "\"";
  for (char ch : name) {
    // Inside a quoted name a quote or a backslash needs a backslash before it, or it would end the
    // quoting or swallow the next character. Line breaks are dropped, as they would end the header
    // line.
    if (ch == '"' || ch == '\\') quoted += '\\';
    if (ch != '\r' && ch != '\n') quoted += ch;
  }
  return quoted + "\" <" + address + ">";
}

// The view with `id` inside a row's pane, not looking into other rows.
CView* RowView(CTEMPLFarm* pane, short id) { return pane ? pane->FindMyViewByID(id) : nullptr; }
// Null when the row has no pane or the pane has no such view. Callers test the popup's menu as
// well before they use it.
CBroadcastPop* RowPopup(CTEMPLFarm* pane, short id) {
  CView* v = RowView(pane, id);
  return v ? static_cast<CBroadcastPop*>(v->GetBasedOn(kClassCBroadcastPop)) : nullptr;
}
CAbstractText* RowText(CTEMPLFarm* pane) {
  CView* v = RowView(pane, kFilterRowText);
  return v ? static_cast<CAbstractText*>(v->GetBasedOn(kClassCAbstractText)) : nullptr;
}
C7IconButton* RowSwitch(CTEMPLFarm* pane) { return dynamic_cast<C7IconButton*>(RowView(pane, kFilterRowSwitch)); }
void ShowView(CView* v, bool shown) {
  if (!v) return;
  if (shown)
    v->Show();
  else
    v->Hide();
}

// The table's order: the context is the sort key (a column's field).
int CompareByKey(void* a, void* b, void* key) {
  // The context is the address of a long and not the key itself, so the variable behind it must
  // live as long as the comparing goes on.
  return CCustomerDoc_CompareCusts(static_cast<CCustomer*>(a), static_cast<CCustomer*>(b), *static_cast<long*>(key));
}

// The sort key of a column's field: the first item names the label too.
long SortKey(long field) { return field == kFieldLabelFirst ? kCustFieldLabel : field; }

// Null while there is no application object; callers then do without label colours and properties.
CPropsDoc* PaneProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

std::string ListString(short list, short index) {
  std::string text;
  plat::GetIndString(text, list, index);
  return text;
}

long FrameWidth(CPane* pane) {
  LongRect r{};
  pane->GetFrame(&r);
  return r.right - r.left;
}
long FrameHeight(CPane* pane) {
  LongRect r{};
  pane->GetFrame(&r);
  return r.bottom - r.top;
}

}  // namespace cust_list_pane

using namespace cust_list_pane;

CCustListPane::CCustListPane(CView* enclosure, CScrollPane* scroll, CCustomerDoc* doc)
    : CPopTable(kCustListHeaderMenu, enclosure, 0, scroll, doc, FrameWidth(scroll), FrameHeight(scroll), 0, 0,
                sizELASTIC, sizELASTIC, kCustListBarItems, kCustListBarHeight),
      itsDocument(doc),
      itsRowEnclosure(enclosure),
      // It depends on its customers so that a customer handing over to its
      // successor (the copy a newly opened window reads) is replaced here
      // too, and never left behind as a freed row.
      itsFiltered(new CObjectList(false, true, false, false)) {
  SetDragClipType(kHotFileClip);
  SetSelectionFlags(kCustListSelection);
  SetObjectType(kCustObjectKind);
  SetPermissions(true, true, true);
  SetDblClickCmd(kCmdCustGetInfo);
  SetPrefFontAttr();
  // The property submenu is filled by the table, never dimmed for it.
  if (gBartender) gBartender->SetDimOption(kCustPropSubmenu, kDimNone);
  // The destructor takes this back, so the list is not left with a pointer to a deleted table.
  doc->GetCustList()->SetListener(this);
  SetObjectList(doc->GetCustList());
  if (topBar) {
    AddEditButtons(topBar, kCustListEditButtons);
    // The bar's filter button keeps to its right edge as the window grows.
    if (auto* area = dynamic_cast<CPane*>(topBar->FindViewByID(kBarFilterArea))) {
      LongRect bar{}, item{};
      topBar->GetFrame(&bar);
      area->GetFrame(&item);
      // Lines the item's right edge up just inside the bar: with a bar ending at 600, an item 24
      // wide and a scaled inset of 2, the left edge lands at 574.
      area->Place(bar.right - (item.right - item.left) - GUIScaleSize(kBarItemInset), item.top, false);
      area->SetSizing(sizFIXEDRIGHT, sizFIXEDTOP);
      area->SetWantsClicks(true);  // its button's clicks pass through it
    }
  }
  // A change to the office properties then reaches ProviderChanged, which rebuilds the property
  // submenu.
  if (CPropsDoc* props = PaneProps()) DependUpon(props);
  // Comes last because adding a row runs CalcFilter, which needs the document's list in place. The
  // table so starts with one row and the filter off. During construction the call reaches this
  // class's DoCommand, not an override in a derived class.
  DoCommand(kCmdAddFilterRow);
}

CCustListPane::~CCustListPane() {
  if (itsDocument->GetCustList()) itsDocument->GetCustList()->SetListener(nullptr);
  // The row panes are subviews of the window, which deletes them with its
  // other views; they only stop reporting to this table.
  for (FilterRow& row : itsFilterRows)
    if (row.pane) row.pane->IBureaucrat(nullptr);
  itsFilterRows.clear();
  // The filtered list only points at the document's customers.
  itsFiltered->DeleteItems();
  delete itsFiltered;
}

// ---- what the document asks

void CCustListPane::GetSaveSortColumn(short* column, unsigned char* flag) {
  bool up = true;
  CPopTable::GetSaveSortColumn(column, &up);
  *flag = up ? 1 : 0;
}

void CCustListPane::SelectCustomer(CCustomer* customer, bool extend) { SelectObject(customer, extend, false); }

void CCustListPane::DeselectCustomer(CCustomer* customer) { DeselectObject(customer, false); }

bool CCustListPane::ShowRowCell(long row, LongRect* cell) {
  if (row < 0 || row >= GetRowCount() || !cell) return false;
  const TableCell first{row, 0};
  ScrollToShowCell(first);
  // Read after the scrolling, which can move the cell.
  GetCellRect(first, cell);
  return true;
}

std::vector<CCustomer*> CCustListPane::GetSelectedCustomers() {
  return SelectedObjects<CCustomer>(GetObjectList());
}

// Gives a 1-based row, or 0 when the point is on no customer: a hit on cell row 0 returns 1, and
// with 5 customers a hit on cell row 5 returns 0.
long CCustListPane::RowAtPoint(Point where) {
  LongPt inFrame;
  WindToFrame(where, &inFrame);
  TableCell cell{0, 0};
  FindHitCell(&inFrame, &cell);
  CObjectList* shown = GetObjectList();
  return shown && cell.v >= 0 && cell.v < shown->GetNumItems() ? cell.v + 1 : 0;
}

// With the filter off the table shows the document's own list, so just the count needs work here.
// While the filter is suspended nothing is added either, because CalcFilter rebuilds the whole
// list when the suspension ends.
void CCustListPane::AddCustomer(CCustomer* customer) {
  if (FilterShown() && !itsSuspendFilter && ShouldInclude(customer) && !itsFiltered->Contains(customer))
    itsFiltered->Append(customer);
  SetItemCountField();
}

void CCustListPane::RemoveCustomer(CCustomer* customer) {
  CObjectList* shown = GetObjectList();
  if (shown && shown->Contains(customer)) shown->Remove(customer);
  if (shown == itsFiltered) {
    // The filtered list may hold another copy of the same file's customer.
    FileRef ref{};
    long sub = 0;
    customer->GetFileSpec(&ref, &sub);
    // Runs backwards, so that deleting item i does not shift the items still to be looked at. File
    // and sub number must both match, since customers in one file can differ by their sub number
    // alone.
    for (long i = itsFiltered->GetNumItems(); i >= 1; --i) {
      auto* other = static_cast<CCustomer*>(itsFiltered->NthItem(i));
      FileRef otherRef{};
      long otherSub = 0;
      other->GetFileSpec(&otherRef, &otherSub);
      if (otherSub == sub && EqualFileRef(otherRef, ref)) itsFiltered->DeleteItem(i);
    }
  }
  SetItemCountField();
}

// ---- cells

CCustomer* CCustListPane::RowsCustomer(long row) {
  CObjectList* shown = GetObjectList();
  // Table rows count from 0 and the list from 1, so row 0 is item 1. A row outside the list gives
  // null, which the text and style methods turn into an empty, undrawn cell.
  if (!shown || row < 0 || row >= shown->GetNumItems()) return nullptr;
  return dynamic_cast<CCustomer*>(shown->NthItem(row + 1));
}

CString CCustListPane::PropertyText(CCustomer* customer, long property) {
  short kind = 0;
  LongDateTime date = 0;
  double number = 0;
  CString text;
  bool single = false;
  itsDocument->GetMatchInfo(customer, 0, kCustFieldProperty + property, &kind, &date, &number, text, &single);
  if (kind == kMatchKindNumber) {
    // std::to_string writes six decimals: 12.000000 loses its zeros and then its point and becomes
    // 12, and 3.500000 becomes 3.5. The test for a point keeps the zeros of a number written
    // without one, which would otherwise turn 100 into 1.
    std::string s = std::to_string(number);
    // Whole numbers without their decimals; others without trailing zeros.
    if (s.find('.') != std::string::npos) {
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return CString(s.c_str());
  }
  if (kind == kMatchKindDate) return CString(GetDisplayDate(date).c_str());
  return text;
}

CString CCustListPane::FieldText(CCustomer* c, long field, long address) {
  // A column's field counts properties from 0 and PropertyText counts them from 1:
  // kCustFieldProperty + 0 asks for property 1, and + 2 asks for property 3.
  if (field >= kCustFieldProperty) return PropertyText(c, field - kCustFieldProperty + 1);
  field = SortKey(field);
  if (field == kCustFieldLastContact || field == kCustFieldPendingContact)
    return c->GetLastMemo(field == kCustFieldLastContact);
  return CustomerFieldText(c, field, address);
}

CString CCustListPane::GetRowsColText(long row, short column) {
  CCustomer* c = RowsCustomer(row);
  if (!c) return CString();
  if (c->GetDataDepth() == kCustDepthReference) {
    // Known by its file only: the label field keeps why it did not load.
    FileRef ref{};
    long sub = 0;
    c->GetFileSpec(&ref, &sub);
    const std::string name(reinterpret_cast<const char*>(ref.name + 1), ref.name[0]);
    Str255 error;
    GetErrorMsgText(c->GetLabel(), 0, error);
    // The file's name, the error number and the error's text fill places 0, 1 and 2 of the
    // message. The column is not looked at, so such a row gives the same text in each of its
    // columns.
    std::string text = ListString(kPopTableStrings, kCustByRefIndex);
    text = ReplaceParam(text, name, 0);
    text = ReplaceParam(text, std::to_string(c->GetLabel()), 1);
    text = ReplaceParam(text, std::string(reinterpret_cast<const char*>(error + 1), error[0]), 2);
    return CString(text.c_str());
  }
  // A filtered row shows the address that matched.
  const long address = GetObjectList() == itsFiltered ? c->GetFoundAddr() : 0;
  return FieldText(c, GetColIndex(column), address);
}

CustCellStyle CCustListPane::GetCellStyle(long row, short column, long width) {
  CustCellStyle style;
  CCustomer* c = RowsCustomer(row);
  // The style returned here still has draw unset, which makes DrawCell leave at once.
  if (!c || width < kMinCellWidth || GetRowsColText(row, column).IsEmpty()) return style;
  style.draw = true;
  const bool failed = c->GetItalicMark();
  const bool loaded = c->GetDataDepth() != kCustDepthReference;
  // An unloaded customer's label is an error number, so it must not be used to look up a colour.
  // Label 0 and screens of 3 bits a pixel or less also keep the port's own colour.
  if (loaded && !failed && c->GetLabel() != 0 && plat::GetScreenDepth() > 3)
    if (CPropsDoc* props = PaneProps()) {
      style.coloured = true;
      props->GetLabelColourByIndex(c->GetLabel(), &style.colour);
    }
  // Italic is tested first and wins: a shortlisted e-mail address is bold only when none of these
  // four conditions holds.
  if (failed || !loaded || c->GetModDate() == 0 || c->GetDefaultAddrID() == 0)
    style.face = plat::italic;
  else if (GetColIndex(column) == kFieldEMail && c->GetOnEMailShortlist(0, 1))
    style.face = plat::bold;
  return style;
}

void CCustListPane::DrawCell(TableCell cell, Rect* r) {
  const CustCellStyle style = GetCellStyle(cell.v, cell.h, r->right - r->left);
  if (!style.draw) return;
  std::string text(static_cast<const char*>(GetRowsColText(cell.v, cell.h)));
  std::string shown;
  // A cell draws as a single line, so a return inside the text is replaced by a visible sign.
  for (char ch : text) {
    if (ch == kReturnChar)
      shown += kReturnShown;
    else
      shown += ch;
  }
  // The port's colour and face are the row's again afterwards.
  RGBColor before{};
  plat::GetForeColor(&before);
  const plat::Style faceBefore = plat::GetPortTextFace(plat::GetPort());
  if (style.coloured) plat::RGBForeColor(&style.colour);
  plat::TextFace(style.face);
  Str255 str;
  CString(shown.c_str()).GetPStr(str);
  // The inset is taken off the width as well as added to the left edge: in a cell from 10 to 110
  // the text starts at 12 and may be 98 wide, which ends it at 110.
  TruncStringWidth(str, short(r->right - r->left - kCellInset));
  plat::MoveTo(short(r->left + kCellInset), short(r->top + textOffset.v));
  plat::DrawString(str);
  plat::TextFace(faceBefore);
  plat::RGBForeColor(&before);
}

void CCustListPane::SortListByCol(short column, bool ascending) {
  CObjectList* shown = GetObjectList();
  if (!shown) return;
  long key = SortKey(GetColIndex(column));
  std::vector<CDBObject*> before;
  // The old order is kept because the sort works directly on the underlying list. Comparing
  // position by position afterwards limits the redraw to sorts that moved something.
  for (long i = 1; i <= shown->GetNumItems(); ++i) before.push_back(shown->NthItem(i));
  // Each customer's key is read once and merged in n log n comparisons:
  // the selection sort's n² comparisons, each reading two list entries,
  // take minutes over the contact list of a large office. The order is the
  // same.
  CCustomerDoc_SortCustomers(shown->GetList(), key, ascending);
  for (long i = 1; i <= shown->GetNumItems(); ++i)
    if (before[size_t(i - 1)] != shown->NthItem(i)) {
      Refresh();
      break;
    }
}

// ---- the filter

bool CCustListPane::FilterShown() { return !itsFilterRows.empty() && itsFilterOn; }

CTEMPLFarm* CCustListPane::GetRowPane(size_t index) const {
  return index < itsFilterRows.size() ? itsFilterRows[index].pane : nullptr;
}

C7IconButton* CCustListPane::GetAutoFilterButton() {
  // Goes to Failure before back() is reached, as back() on an empty vector is undefined.
  if (itsFilterRows.empty()) Failure(kErrNoCustomerTable, SpecifyMsg(kDataErrorList, kErrNoCustomerTable));
  return RowSwitch(itsFilterRows.back().pane);
}

// The add, remove and switch buttons belong to the last row. AddFilterRow hides them on the row
// that was last, and RemoveFilterRow shows them on the row that becomes last.
void CCustListPane::ShowRowTools(const FilterRow& row, bool shown) {
  for (short id : {kFilterRowAdd, kFilterRowRemove, kFilterRowSwitch}) ShowView(RowView(row.pane, id), shown);
}

void CCustListPane::ShowBarAddFilter(bool shown) {
  if (topBar) ShowView(topBar->FindViewByID(kBarAddFilter), shown);
}

// A positive dv moves the top edge down and leaves the bottom where it is, so the table gives up
// the height a new row takes; a negative one gives it back. The add-column button is moved here
// unless this table encloses it.
void CCustListPane::MoveTable(long dv) {
  if (auto* scroll = dynamic_cast<CPane*>(GetEnclosure())) {
    Rect delta{short(dv), 0, 0, 0};
    scroll->ChangeSize(&delta, true);
  }
  if (headerStrip) headerStrip->Offset(0, dv, true);
  if (addColumnButton && addColumnButton->GetEnclosure() != this) addColumnButton->Offset(0, dv, true);
}

void CCustListPane::SetRowViews(const FilterRow& row) {
  if (!row.pane) return;
  // While this is set, ProviderChanged ignores the popup notices that the changes below cause, so
  // filling in a row does not start a new filter pass. It is cleared on an exception too, or later
  // choices by the user would be ignored.
  itsSettingRow = true;
  try {
    if (CBroadcastPop* fields = RowPopup(row.pane, kFilterRowField); fields && fields->GetMenu()) {
      // Plain fields count from 0 and menu items from 1, so field 4 is item 5. A property's field
      // already is its item code and is used unchanged.
      const long item = row.field >= kCustFieldProperty ? row.field : row.field + 1;
      fields->GetMenu()->SelectItem(short(item), kPMCheck);
    }
    if (CBroadcastPop* modes = RowPopup(row.pane, kFilterRowMode); modes && modes->GetMenu())
      modes->GetMenu()->SelectItem(row.mode, kPMCheck);
    if (CAbstractText* text = RowText(row.pane))
      text->SetTextPtr(static_cast<const char*>(row.text), long(row.text.length()));
  } catch (...) {
    itsSettingRow = false;
    throw;
  }
  itsSettingRow = false;
}

// Copies what the controls show into the stored rows. A row without a pane keeps its stored
// values, and so does a popup with no item selected.
void CCustListPane::ReadRows() {
  for (FilterRow& row : itsFilterRows) {
    if (!row.pane) continue;
    if (CBroadcastPop* fields = RowPopup(row.pane, kFilterRowField); fields && fields->GetMenu()) {
      const short item = fields->GetMenu()->GetHighlightSelection();
      // A submenu code is stored as it stands, while plain item 5 becomes field 4. This is the
      // reverse of what SetRowViews does.
      if (item >= kFirstSubmenuCode)
        row.field = static_cast<unsigned short>(item);
      else if (item >= 1)
        row.field = SortKey(item - 1);
    }
    if (CBroadcastPop* modes = RowPopup(row.pane, kFilterRowMode); modes && modes->GetMenu())
      if (const short mode = modes->GetMenu()->GetHighlightSelection(); mode >= 1) row.mode = mode;
    row.text = GetFieldCString(row.pane, kFilterRowText);
  }
  // Cleared after the last row, so that if a reading throws, the next match reads the rows again.
  itsFilterChanged = false;
}

void CCustListPane::FocusRowText(size_t index) {
  CAbstractText* text = index < itsFilterRows.size() ? RowText(itsFilterRows[index].pane) : nullptr;
  // A field hidden by the duplicates mode never gets the target.
  if (!text || !text->IsVisible()) return;
  // The field now holding the target may refuse to give it up; nothing is selected then.
  if (text->BecomeGopher(true)) text->SelectAll(true);
}

// Takes the mode from the popup and not from the stored row, which may not have been read back
// yet.
void CCustListPane::ApplyModeRule(size_t index, bool focus) {
  if (index >= itsFilterRows.size()) return;
  CTEMPLFarm* pane = itsFilterRows[index].pane;
  CBroadcastPop* modes = RowPopup(pane, kFilterRowMode);
  if (!modes || !modes->GetMenu()) return;
  // Duplicates are found by the field alone: there is nothing to type.
  const bool takesText = modes->GetMenu()->GetHighlightSelection() != kMatchDuplicates;
  CView* text = RowView(pane, kFilterRowText);
  ShowView(text, takesText);
  if (takesText && focus) FocusRowText(index);
}

// Climbs from the view through its enclosures until it meets a row's pane, so a notice from a
// control deep inside a row still finds that row. The index is left untouched when the answer is
// false.
bool CCustListPane::RowOfView(CCollaborator* view, size_t* index) {
  auto* asView = dynamic_cast<CView*>(view);
  for (CView* v = asView; v; v = v->GetEnclosure())
    for (size_t i = 0; i < itsFilterRows.size(); ++i)
      if (itsFilterRows[i].pane && v == itsFilterRows[i].pane) {
        *index = i;
        return true;
      }
  return false;
}

void CCustListPane::AddFilterRow() {
  if (!itsFilterRows.empty())
    ShowRowTools(itsFilterRows.back(), false);
  else
    ShowBarAddFilter(false);
  FilterRow row;
  if (itsRowEnclosure) {
    // Worked out before the row joins the list: the first row lies one row height down, the second
    // two.
    const long v = kFilterRowHeight * long(itsFilterRows.size() + 1);
    row.pane = new CTEMPLFarm(kFilterRowItems, itsRowEnclosure, this, kFilterRowWidth, kFilterRowHeight, 0, v,
                              sizFIXEDLEFT, sizFIXEDTOP);
    row.pane->SetBorder(new CPaneBorder(kCustRowBorder));
    row.pane->SetWantsClicks(true);
    SetFieldReqd(row.pane, kFilterRowText, false);
    if (C7IconButton* on = RowSwitch(row.pane)) on->SetCanBeGopher(true);
    // Told when the window deletes the pane with its other views.
    DependUpon(row.pane);
    SetRowViews(row);
  }
  // The filter goes off while the new row is still to be filled in, so the CalcFilter below puts
  // the whole list back.
  itsFilterOn = false;
  itsFilterChanged = true;
  // The row must be in the list before the edit buttons are placed, because their offset is worked
  // out from the number of rows: with two rows it is two row heights up.
  itsFilterRows.push_back(row);
  MoveTable(GUIScaleSize(kFilterRowHeight));
  OffsetEditButtons(0, short(-kFilterRowHeight * long(itsFilterRows.size())));
  CalcFilter();
  FocusRowText(itsFilterRows.size() - 1);
}

void CCustListPane::RemoveFilterRow() {
  if (itsFilterRows.empty()) return;
  // The row's field may hold the target; the table takes it first, and a
  // field that will not let go keeps its row.
  if (itsFilterRows.back().pane && !BecomeGopher(true)) return;
  // The pane is taken out of its row, and the row dropped, before anything is deleted. A call that
  // comes in during the deletion then finds no row pointing at it.
  CTEMPLFarm* gone = std::exchange(itsFilterRows.back().pane, nullptr);
  itsFilterRows.pop_back();
  if (gone) {
    // Ends the dependency that AddFilterRow made, so the deletion is not reported back to this
    // table.
    CancelDependency(gone);
    delete gone;
  }
  if (!itsFilterRows.empty()) {
    ShowRowTools(itsFilterRows.back(), true);
    // This row's switch was hidden while another row was last and may show an older state, so it
    // takes the present one.
    if (C7IconButton* on = RowSwitch(itsFilterRows.back().pane)) on->SetStateQuiet(itsFilterOn);
  } else {
    ShowBarAddFilter(true);
    // FilterShown stays false all the same, since it also needs a row; AddFilterRow turns this off
    // again for the next one.
    itsFilterOn = true;
  }
  MoveTable(-GUIScaleSize(kFilterRowHeight));
  OffsetEditButtons(0, short(-kFilterRowHeight * long(itsFilterRows.size())));
  CalcFilter();
}

// Sets a row from code instead of from its controls. An index past the last row is ignored, and a
// null text counts as empty.
void CCustListPane::SetFilterRow(size_t index, long field, short mode, const char* text) {
  if (index >= itsFilterRows.size()) return;
  FilterRow& row = itsFilterRows[index];
  row.field = field;
  row.mode = mode;
  row.text = text ? text : "";
  SetRowViews(row);
  ApplyModeRule(index, false);
  // The row holds the values just given, so ShouldInclude matches with them and does not read the
  // controls again.
  itsFilterChanged = false;
  if (FilterShown()) CalcFilter();
}

void CCustListPane::SetFilterOn(bool on) {
  itsFilterOn = on;
  if (!itsFilterRows.empty())
    if (C7IconButton* button = RowSwitch(itsFilterRows.back().pane)) button->SetStateQuiet(on);
  CalcFilter();
}

void CCustListPane::SetSuspendFilter(bool on) {
  const bool was = itsSuspendFilter;
  itsSuspendFilter = on;
  // Ending a suspension recalculates once, as CalcFilter returned at once while it lasted. Turning
  // it off when it is already off does nothing.
  if (was && !on) CalcFilter();
}

// The rows combine as "and": the first that does not match settles it, and with no rows every
// customer passes. Pending edits are read for the first customer tested, and the rest of the pass
// uses the stored rows.
bool CCustListPane::ShouldInclude(CCustomer* customer) {
  if (itsFilterChanged) ReadRows();
  for (const FilterRow& row : itsFilterRows)
    if (!itsDocument->IsMatchCustomer(customer, row.field, row.mode, row.text, itsDocument->GetCustList()))
      return false;
  return true;
}

void CCustListPane::CalcFilter() {
  if (itsSuspendFilter) return;
  plat::SetCursorID(plat::kWatchCursor);
  CCustomerList* all = itsDocument->GetCustList();
  LongPt top{0, 0};
  ScrollTo(&top, true);
  if (FilterShown()) {
    // Holds back the count field and keeps a row's notice from starting a second pass inside this
    // one.
    itsBuilding = true;
    // The waiter shows its window only once the pass has taken 120 ticks.
    CWaitStatus* made = nullptr;
    // A waiter that is already running is used but left alone afterwards; cleanUp deletes just the
    // one made here.
    if (!gWaiter) made = gWaiter = new CProgressStatus(kFilterWaitMessage, CWaitStatus::kCancellable, true, 0);
    auto cleanUp = [&] {
      if (made) {
        delete made;
        if (gWaiter == made) gWaiter = nullptr;
      }
      SetSuspendSort(false);
      itsBuilding = false;
    };
    try {
      SetSuspendSort(true);
      DeselectAll(true);
      itsFiltered->DeleteItems();
      SetObjectList(itsFiltered);
      const long count = all->GetNumItems();
      // The length is asked for at each step and not taken from count, so that a list that shrinks
      // during a wait is not read past its end. The count serves the progress display.
      for (long i = 1; i <= all->GetNumItems(); ++i) {
        if (gWaiter) {
          gWaiter->SetOffset(i - 1, count);
          gWaiter->DoWait();
        }
        auto* c = static_cast<CCustomer*>(all->NthItem(i));
        if (ShouldInclude(c)) itsFiltered->Append(c);
      }
    } catch (...) {
      // A failing match or a cancel leaves the whole list shown, never a
      // half-built one.
      itsFiltered->DeleteItems();
      SetObjectList(all);
      // Must come before the count is set, because SetItemCountField does nothing while
      // itsBuilding is true.
      cleanUp();
      SetItemCountField();
      throw;
    }
    cleanUp();
  } else {
    // The table is moved to the full list first, so the filtered list is no longer on show when it
    // is emptied.
    SetObjectList(all);
    itsFiltered->DeleteItems();
  }
  SetItemCountField();
}

// ---- keeping current

void CCustListPane::ShownCustomerChanged(CCustomer* customer, long row) {
  itsDocument->SetChangedCustomer(true);
  long key = SortKey(GetColIndex(HeaderColumnOrFirst(sortColumn)));
  // Lets the table move the row if the change altered its place in the sort. The context is the
  // address of the local key, which CompareByKey reads through, and the 0-based row is passed on
  // 1-based.
  CheckChangedToSort(
      CompareByKey,
      false, reinterpret_cast<long>(&key), row + 1);
  // Found by the customer and not by the row number, which the sort may just have changed.
  RefreshObjectRow(customer);
}

void CCustListPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  size_t row = 0;
  if (reason == kNoticeFilterSwitch && !itsFilterRows.empty() && provider == RowSwitch(itsFilterRows.back().pane)) {
    // A notice without info counts as switched off.
    itsFilterOn = info && *static_cast<unsigned char*>(info) != 0;
    CalcFilter();
    CPopTable::ProviderChanged(provider, reason, info);
    itsFilterChanged = true;
    return;
  }
  // Typing just marks the rows as changed. Matching waits until the field gives up the target, so
  // the list is not rebuilt at each key.
  if (reason == kTextChanged || reason == kDialogTextTyped) {
    if (RowOfView(provider, &row)) {
      itsFilterChanged = true;
      return;
    }
  }
  if ((reason == kPopupChanged || reason == kBurGaveUpTarget) && RowOfView(provider, &row)) {
    if (itsSettingRow) return;
    const bool fromPopup = reason == kPopupChanged;
    if (fromPopup) itsFilterChanged = true;
    // Only a new mode gives the text field the target: a field that has
    // just let it go must not take it back.
    const bool fromModes = fromPopup && provider == RowPopup(itsFilterRows[row].pane, kFilterRowMode);
    ApplyModeRule(row, fromModes);
    // A field that loses the target without having been edited leaves the flag down, and the list
    // is not matched again.
    if (itsFilterChanged && !itsBuilding) CalcFilter();
    return;
  }
  if (reason == kReasonPropsChanged) {
    // BuildPropMenu returns at once while this flag is set, so it is cleared to force a rebuild.
    itsPropMenuBuilt = false;
    BuildPropMenu();
    return;
  }
  if (reason == kNoticeCustomerChanged) {
    if (auto* c = dynamic_cast<CCustomer*>(provider)) {
      if (FilterShown() && !itsSuspendFilter) {
        // The filtered list is brought up to date before the row is looked up below, so a customer
        // that has just come in is sorted and redrawn, and one that has just gone is not.
        const bool passes = ShouldInclude(c);
        const bool shown = itsFiltered->Contains(c);
        if (!passes && shown) itsFiltered->Remove(c);
        // A customer that passes is still left out when the document does not have it.
        if (passes && !shown && itsDocument->HasCustomer(c)) itsFiltered->Append(c);
        SetItemCountField();
      }
      CObjectList* list = GetObjectList();
      // Counted from 0, with −1 for a customer that is not in the shown list.
      const long row = list ? list->Offset(c) : -1;
      if (row >= 0)
        ShownCustomerChanged(c, row);
      else if (itsDocument->HasCustomer(c))
        itsDocument->SetChangedCustomer(true);
      return;
    }
  }
  if (reason == kArrChanged && provider == GetObjectList() && info) {
    // A row of the shown list was replaced or changed in place.
    CObjectList* shown = GetObjectList();
    // The notice gives a 1-based index, while ShownCustomerChanged takes a 0-based row. An index
    // outside the list still marks the document as changed.
    const long index = *static_cast<long*>(info);
    itsDocument->SetChangedCustomer(true);
    if (index >= 1 && index <= shown->GetNumItems())
      if (auto* c = dynamic_cast<CCustomer*>(shown->NthItem(index))) ShownCustomerChanged(c, index - 1);
    return;
  }
  CPopTable::ProviderChanged(provider, reason, info);
}

void CCustListPane::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (charCode == kReturnChar || charCode == kEnterChar) {
    // Taking the target makes a row's field give it up, and that notice runs the match for newly
    // typed text. The next line covers a filter that is still off.
    BecomeGopher(true);
    if (!itsFilterRows.empty() && !itsFilterOn) SetFilterOn(true);
    return;
  }
  CPopTable::DoKeyDown(charCode, keyCode, event);
}

// The row stays in the list with a null pane, and its field, mode and text go on filtering. Code
// that works on a row's pane has to allow for null.
void CCustListPane::RemoveProvider(CCollaborator* provider) {
  // A row pane the window deleted with its views is not deleted again.
  for (FilterRow& row : itsFilterRows)
    if (row.pane == provider) row.pane = nullptr;
  CPopTable::RemoveProvider(provider);
}

// ---- commands

void CCustListPane::DoCommand(long command) {
  if (command >= kCmdMatchFirst && command < kCmdMatchFirst + kMatchModeCount) return;  // the popup sets the mode
  switch (command) {
    case kCmdClear:
      // Each Clear starts by asking again; a "delete all" answered during an earlier one does not
      // carry over.
      itsDeleteAll = false;
      CPopTable::DoCommand(command);
      return;
    case kCmdAddFilterRow:
      AddFilterRow();
      return;
    case kCmdRemoveFilterRow:
      RemoveFilterRow();
      return;
    case kCmdEMailCustomer: {
      const std::vector<CCustomer*> selected = GetSelectedCustomers();
      // The same three conditions enable the command in UpdateMenus, so the two need changing
      // together. When one fails, the command goes on to the base class.
      if (selected.size() == 1 && !DefaultEMail(selected.front()).empty() && MailCentreService()) {
        const std::string to = EMailRecipient(selected.front());
        // The field holds something, but not one plain mailbox. The user is told which customer
        // was left out, and the message still opens, with no recipient.
        if (to.empty()) {
          const std::string told = ReplaceParam(ListString(kCustListTexts, kEMailLeftOutIndex),
                                                StdString(selected.front()->GetName()), 0);
          Str255 p;
          plat::SetPString(p, told);
          AlertDialog(p);
        }
        MailCentreService()->NewEMailTo(to);
        return;
      }
      break;
    }
    default:
      if (command >= kCmdCustHistoryFirst && command <= kCmdCustHistoryLast) {
        const std::vector<CCustomer*> selected = GetSelectedCustomers();
        if (selected.size() != 1) return;
        // The customer's own document carries out the history command. With no customer or several
        // selected the command ends here and does not reach the base class.
        if (CBaseDoc* doc = selected.front()->OpenInfoDoc(nullptr, true)) doc->DoCommand(command);
        return;
      }
      break;
  }
  CPopTable::DoCommand(command);
}

void CCustListPane::UpdateMenus() {
  CPopTable::UpdateMenus();
  // The match modes act on filter rows, so they are enabled only while there is one.
  if (!itsFilterRows.empty()) EnableMatchMenus(kMatchModeMenu);
  if (!gBartender) return;
  const std::vector<CCustomer*> selected = GetSelectedCustomers();
  if (selected.size() == 1) {
    for (long c = kCmdCustHistoryFirst; c <= kCmdCustHistoryLast; ++c) gBartender->EnableCmd(c);
    if (!DefaultEMail(selected.front()).empty() && MailCentreService())
      gBartender->EnableCmd(kCmdEMailCustomer);
  }
  gBartender->EnableCmd(kCmdAddFilterRow);
  if (!itsFilterRows.empty()) gBartender->EnableCmd(kCmdRemoveFilterRow);
}

void CCustListPane::Activate() {
  CPopTable::Activate();
  BuildPropMenu();
}

// ---- the property submenu

void CCustListPane::BuildPropMenu() {
  if (itsPropMenuBuilt) return;
  BuildCustPropMenu(kCustListHeaderMenu, kCustPropSubmenu);
  // Both menus open the same submenu. The second call fills it again with the same names and sets
  // the text and state of the item that opens it from the filter's field menu.
  BuildCustPropMenu(kFilterFieldMenu, kCustPropSubmenu);
  itsPropMenuBuilt = true;
  // Columns of a property show its new name and values.
  for (short c = 0; c < GetColCount(); ++c)
    if (GetColIndex(c) >= kCustFieldProperty) {
      if (headerStrip) headerStrip->Refresh();
      // The end values lie one past the last cell: column 2 of a table with 50 rows gives rows 0
      // to 50 and columns 2 to 3.
      TableRange cells{0, c, GetRowCount(), short(c + 1)};
      RefreshCellRect(&cells);
    }
}

void BuildCustPropMenu(long menu, long submenu) {
  if (!gBartender) return;
  plat::MenuRef sub = gBartender->FindMacMenu(short(submenu));
  // The submenu is made on first use and then looked up again, because its handle is needed below.
  if (!sub) {
    gBartender->AddMenu(short(submenu), false, 0);
    sub = gBartender->FindMacMenu(short(submenu));
  }
  CPropsDoc* props = PaneProps();
  if (sub) {
    while (plat::CountMenuItems(sub) > 0) plat::DeleteMenuItem(sub, plat::CountMenuItems(sub));
    if (props)
      for (long n = 1; n <= props->GetNumProperties(); ++n) {
        // A missing property still gets an item, with an empty text, so that item n stays property
        // n; the codes stored in filter rows depend on that.
        CCustPropBase* prop = props->NthProperty(n);
        // Item texts show as they are: no character of a name is markup.
        plat::AppendMenuItemText(sub, prop ? StdString(prop->GetName()) : std::string());
      }
  }
  plat::MenuRef parent = gBartender->FindMacMenu(short(menu));
  const short opener = parent ? FindSubmenuIndex(short(menu), short(submenu)) : short(0);
  // No item of the parent menu opens this submenu, or the parent itself was not found, so there is
  // nothing to name or dim.
  if (!opener) return;
  plat::SetMenuItemText(parent, opener, ListString(kCustListTexts, kCustPropItemIndex));
  if (props)
    plat::EnableMenuItem(parent, opener);
  else
    plat::DisableMenuItem(parent, opener);
}

// ---- the count

CString CCustListPane::ItemCountText() {
  CObjectList* shown = GetObjectList();
  const long count = shown ? shown->GetNumItems() : 0;
  // Place 0 takes the object's name, 1 the number shown and 2 the number in the document. With 3
  // of 40 customers shown, places 1 and 2 become 3 and 40. The singular name is used for exactly
  // 1, so an empty table takes the plural.
  std::string text = ListString(kPopTableStrings, itsFilterRows.empty() ? kItemCountIndex : kFilteredCountIndex);
  text = ReplaceParam(text, ListString(count == 1 ? kObjectNameOne : kObjectNameMany, kCustObjectKind), 0);
  text = ReplaceParam(text, std::to_string(count), 1);
  text = ReplaceParam(text, std::to_string(itsDocument->GetCustList()->GetNumItems()), 2);
  return CString(text.c_str());
}

void CCustListPane::SetItemCountField() {
  // During a filter pass each added customer would otherwise rewrite the field; CalcFilter sets it
  // once at the end.
  if (itsBuilding || itsNoCount || !countField) return;
  const CString text = ItemCountText();
  if (auto* field = static_cast<CAbstractText*>(countField->GetBasedOn(kClassCAbstractText)))
    field->SetTextPtr(static_cast<const char*>(text), long(text.length()));
}

// ---- Get Info and Clear

bool CCustListPane::DoObjectGetInfo(CDBObject* obj) {
  auto* c = dynamic_cast<CCustomer*>(obj);
  if (!c) return false;
  // A window that is already open is just brought to the front, and the row is left as it is.
  if (CBaseDoc* open = c->GetInfoDoc(); open && open->GetWindow()) {
    open->GetWindow()->Select();
    return true;
  }
  CBaseDoc* doc = nullptr;
  if (gApplication && gApplication->Factoring()) {
    // Recorded as the user's own step, which the event then carries out.
    c->SendEventToThis(FourCC("vCus"), FourCC("gInf"), true, 0);
    // The event returns no document here, so the one it opened is asked for afterwards.
    doc = c->GetInfoDoc();
  } else if (HasMultipleSelections()) {
    doc = c->OpenInfoDoc(nullptr, true);
  } else {
    doc = c->DisplayInfoDoc();
  }
  auto* info = doc ? static_cast<CCustInfo*>(doc->GetBasedOn(kClassCCustInfo)) : nullptr;
  CCustomer* working = info ? info->GetCustObject() : nullptr;
  // When the window works on the listed customer itself, the row already shows what was read and
  // no copy is needed.
  if (!working || working == c) return true;
  // The row shows what the window read from the file, and no longer the
  // mark of an earlier failed reading.
  CCustomer* listed = working->Copy();
  // The copy stands in the list and not in a window, so it gets the depth of a list entry and lets
  // go of the document it would be saved through.
  listed->SetDataDepth(kCustDepthListEntry);
  listed->SetFileSaveDoc(nullptr);
  listed->SetItalicMark(false);
  // The lists that depend on the old customer put the copy in its place. The old one must not be
  // used after this call.
  c->HandInResignation(listed);
  return true;
}

bool CCustListPane::DoObjectClear(CDBObject* obj) {
  auto* c = dynamic_cast<CCustomer*>(obj);
  if (!c) return false;
  FileRef ref{};
  long sub = 0;
  c->GetFileSpec(&ref, &sub);
  // A customer of a group file needs the right to delete in that file,
  // which is said to the user before the question.
  if (sub != 0 && !custregistry::MayDeleteCustomer(c)) Failure(kFailCancelled, 0);
  if (!itsDeleteAll) {
    std::string name;
    // An unloaded customer is named by its file. A loaded one goes by its name, or by its contact
    // when the name is empty, so the question does not ask about a blank.
    if (c->GetDataDepth() == kCustDepthReference) {
      name.assign(reinterpret_cast<const char*>(ref.name + 1), ref.name[0]);
    } else {
      name = StdString(c->GetName());
      if (name.empty()) name = StdString(c->GetWholeContact(0));
    }
    std::string question = ReplaceParam(ListString(kDeleteCustQuestionList, kDeleteCustQuestion), name, 0);
    Str255 message;
    // A Str255 holds at most 255 bytes after its length byte, so a long question is cut to fit.
    plat::SetPString(message, plat::Utf8Cut(question, 255));
    const long answer = Choose2Dialog(message, kDeleteAllButton, kDeleteButton, kCancelButton);
    if (answer == cmdCancel) return false;
    // Later customers of the same Clear are then deleted without a question.
    if (answer == cmdChoose2Other) itsDeleteAll = true;
  }
  custregistry::DeleteCustomer(c);
  // The customer is gone when the deletion took it off the shown list;
  // only the pointer is compared.
  CObjectList* shown = GetObjectList();
  // Answers true only when the customer is no longer listed; if it is still there, the deletion
  // did not take it off the list and the answer is false.
  for (long i = 1; shown && i <= shown->GetNumItems(); ++i)
    if (shown->NthItem(i) == obj) return false;
  return true;
}

// ---- drags

void CCustListPane::Get1Clone(long index, Point /*where*/, CDBStream* stream) {
  CObjectList* shown = GetObjectList();
  // The index counts from 1, as the list does. An index outside it writes nothing to the stream.
  if (!shown || index < 1 || index > shown->GetNumItems()) return;
  auto* c = dynamic_cast<CCustomer*>(shown->NthItem(index));
  if (!c) return;
  FileRef ref{};
  long sub = 0;
  c->GetFileSpec(&ref, &sub);
  CFileHotLink link;
  link.SetFileSpec(&ref, sub);
  // Named as a link made from the customer's window: the name, then the
  // first line of the phone numbers.
  CString name = c->GetName();
  const std::string phone = StdString(c->GetPhone(0));
  if (!phone.empty()) {
    name += "\r";
    // Just the first line of the phone field is used: the name "Ann" with the numbers 123 and 456
    // on two lines gives "Ann", a return and 123.
    name += phone.substr(0, phone.find_first_of("\r\n")).c_str();
  }
  link.SetHotLinkName(name, false);
  link.GetClipData(stream);
}

bool CCustListPane::GetDragClipGuff(CString& text, short* kind) {
  const std::vector<CCustomer*> selected = GetSelectedCustomers();
  if (selected.empty()) return false;
  // However many customers are dragged, the text is the name of the first one selected. With none
  // selected the method answers false and leaves both results unset.
  text = selected.front()->GetName();
  *kind = 141;
  return true;
}

// ---- the maker

CCustListTable* CCustListPaneMaker::MakeCustListTable(CView* enclosure, CScrollPane* scroll, CCustomerDoc* doc) {
  return new CCustListPane(enclosure, scroll, doc);
}

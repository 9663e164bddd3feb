#include "contacts/CCustListPane.h"

#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "documents/links/CFileHotLink.h"
#include "documents/office/CPropsDoc.h"
#include "framework/core/CArray.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/PStrings.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "store/objects/CObjectList.h"
#include "ui/KeyChars.h"
#include "ui/controls/DrawUtils.h"
#include "ui/text/CAbstractText.h"
#include "util/dates/DateText.h"
#include "util/files/FileRefs.h"
#include "util/find/Sorting.h"

namespace cust_list_pane {

constexpr unsigned long kHotFileClip = FourCC("HFcn");
constexpr long kCustListSelection = 8;
constexpr short kMinCellWidth = 11;
constexpr short kCellInset = 2;
constexpr long kFieldLabelFirst = 0;
constexpr long kFieldEMail = 9;
constexpr const char* kReturnShown = "\xC2\xAC";  // ¬

// The table's order: the context is the sort key (a column's field).
int CompareByKey(void* a, void* b, void* key) {
  return CCustomerDoc_CompareCusts(static_cast<CCustomer*>(a), static_cast<CCustomer*>(b), *static_cast<long*>(key));
}

// The sort key of a column's field: the first item names the label too.
long SortKey(long field) { return field == kFieldLabelFirst ? kCustFieldLabel : field; }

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
      itsFiltered(new CObjectList(false, false, false, false)) {
  SetDragClipType(kHotFileClip);
  SetSelectionFlags(kCustListSelection);
  SetObjectType(kCustObjectKind);
  SetPrefFontAttr();
  doc->GetCustList()->SetListener(this);
  SetObjectList(doc->GetCustList());
}

CCustListPane::~CCustListPane() {
  if (itsDocument->GetCustList()) itsDocument->GetCustList()->SetListener(nullptr);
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

std::vector<CCustomer*> CCustListPane::GetSelectedCustomers() {
  std::vector<CCustomer*> out;
  CObjectList* shown = GetObjectList();
  if (!shown) return out;
  Point cell{0, 0};
  if (!FirstSelected(&cell)) return out;
  do {
    if (cell.v >= 0 && cell.v < shown->GetNumItems())
      if (auto* c = dynamic_cast<CCustomer*>(shown->NthItem(cell.v + 1)))
        if (out.empty() || out.back() != c) out.push_back(c);
  } while (NextSelected(&cell));
  return out;
}

long CCustListPane::RowAtPoint(Point where) {
  LongPt inFrame;
  WindToFrame(where, &inFrame);
  Point cell{0, 0};
  FindHitCell(&inFrame, &cell);
  CObjectList* shown = GetObjectList();
  return shown && cell.v >= 0 && cell.v < shown->GetNumItems() ? cell.v + 1 : 0;
}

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
  if (!c || width < kMinCellWidth || GetRowsColText(row, column).IsEmpty()) return style;
  style.draw = true;
  const bool failed = c->GetItalicMark();
  const bool loaded = c->GetDataDepth() != kCustDepthReference;
  if (loaded && !failed && c->GetLabel() != 0 && plat::GetScreenDepth() > 3)
    if (CPropsDoc* props = PaneProps()) {
      style.coloured = true;
      props->GetLabelColourByIndex(c->GetLabel(), &style.colour);
    }
  if (failed || !loaded || c->GetModDate() == 0 || c->GetDefaultAddrID() == 0)
    style.face = plat::italic;
  else if (GetColIndex(column) == kFieldEMail && c->GetOnEMailShortlist(0, 1))
    style.face = plat::bold;
  return style;
}

void CCustListPane::DrawCell(Point cell, Rect* r) {
  const CustCellStyle style = GetCellStyle(cell.v, cell.h, r->right - r->left);
  if (!style.draw) return;
  std::string text(static_cast<const char*>(GetRowsColText(cell.v, cell.h)));
  std::string shown;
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

void CCustListPane::AddFilterRow() {
  itsFilterRows.emplace_back();
  itsFilterOn = false;
  CalcFilter();
}

void CCustListPane::RemoveFilterRow() {
  if (itsFilterRows.empty()) return;
  itsFilterRows.pop_back();
  if (itsFilterRows.empty()) itsFilterOn = true;
  CalcFilter();
}

void CCustListPane::SetFilterRow(size_t index, long field, short mode, const char* text) {
  if (index >= itsFilterRows.size()) return;
  FilterRow& row = itsFilterRows[index];
  row.field = field;
  row.mode = mode;
  row.text = text ? text : "";
  if (FilterShown()) CalcFilter();
}

void CCustListPane::SetFilterOn(bool on) {
  itsFilterOn = on;
  CalcFilter();
}

void CCustListPane::SetSuspendFilter(bool on) {
  const bool was = itsSuspendFilter;
  itsSuspendFilter = on;
  if (was && !on) CalcFilter();
}

bool CCustListPane::ShouldInclude(CCustomer* customer) {
  for (const FilterRow& row : itsFilterRows)
    if (!itsDocument->IsMatchCustomer(customer, row.field, row.mode, row.text, itsDocument->GetCustList()))
      return false;
  return true;
}

void CCustListPane::CalcFilter() {
  if (itsSuspendFilter) return;
  CCustomerList* all = itsDocument->GetCustList();
  if (FilterShown()) {
    itsBuilding = true;
    try {
      SetSuspendSort(true);
      itsFiltered->DeleteItems();
      for (long i = 1; i <= all->GetNumItems(); ++i) {
        auto* c = static_cast<CCustomer*>(all->NthItem(i));
        if (ShouldInclude(c)) itsFiltered->Append(c);
      }
      SetObjectList(itsFiltered);
      SetSuspendSort(false);
    } catch (...) {
      // A failing match leaves the whole list shown, never a half-built one.
      itsFiltered->DeleteItems();
      SetObjectList(all);
      SetSuspendSort(false);
      itsBuilding = false;
      SetItemCountField();
      throw;
    }
    itsBuilding = false;
  } else {
    SetObjectList(all);
    itsFiltered->DeleteItems();
  }
  SetItemCountField();
}

// ---- keeping current

void CCustListPane::ShownCustomerChanged(CCustomer* customer, long row) {
  itsDocument->SetChangedCustomer(true);
  long key = SortKey(GetColIndex(HeaderColumnOrFirst(sortColumn)));
  CheckChangedToSort(
      CompareByKey,
      false, reinterpret_cast<long>(&key), row + 1);
  RefreshObjectRow(customer);
}

void CCustListPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kNoticeCustomerChanged) {
    if (auto* c = dynamic_cast<CCustomer*>(provider)) {
      if (FilterShown() && !itsSuspendFilter) {
        const bool passes = ShouldInclude(c);
        const bool shown = itsFiltered->Contains(c);
        if (!passes && shown) itsFiltered->Remove(c);
        if (passes && !shown && itsDocument->HasCustomer(c)) itsFiltered->Append(c);
        SetItemCountField();
      }
      CObjectList* list = GetObjectList();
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
    BecomeGopher(true);
    if (!itsFilterRows.empty() && !itsFilterOn) SetFilterOn(true);
    return;
  }
  CPopTable::DoKeyDown(charCode, keyCode, event);
}

// ---- the count

CString CCustListPane::ItemCountText() {
  CObjectList* shown = GetObjectList();
  const long count = shown ? shown->GetNumItems() : 0;
  std::string text = ListString(kPopTableStrings, itsFilterRows.empty() ? kItemCountIndex : kFilteredCountIndex);
  text = ReplaceParam(text, ListString(count == 1 ? kObjectNameOne : kObjectNameMany, kCustObjectKind), 0);
  text = ReplaceParam(text, std::to_string(count), 1);
  text = ReplaceParam(text, std::to_string(itsDocument->GetCustList()->GetNumItems()), 2);
  return CString(text.c_str());
}

void CCustListPane::SetItemCountField() {
  if (itsBuilding || itsNoCount || !countField) return;
  const CString text = ItemCountText();
  if (auto* field = static_cast<CAbstractText*>(countField->GetBasedOn(kClassCAbstractText)))
    field->SetTextPtr(static_cast<const char*>(text), long(text.length()));
}

// ---- drags

void CCustListPane::Get1Clone(long index, Point /*where*/, CDBStream* stream) {
  CObjectList* shown = GetObjectList();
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
    name += phone.substr(0, phone.find_first_of("\r\n")).c_str();
  }
  link.SetHotLinkName(name, false);
  link.GetClipData(stream);
}

bool CCustListPane::GetDragClipGuff(CString& text, short* kind) {
  const std::vector<CCustomer*> selected = GetSelectedCustomers();
  if (selected.empty()) return false;
  text = selected.front()->GetName();
  *kind = 141;
  return true;
}

// ---- the maker

CCustListTable* CCustListPaneMaker::MakeCustListTable(CView* enclosure, CScrollPane* scroll, CCustomerDoc* doc) {
  return new CCustListPane(enclosure, scroll, doc);
}

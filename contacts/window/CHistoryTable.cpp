#include "contacts/window/CHistoryTable.h"

#include <string>
#include <utility>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CMemo.h"
#include "contacts/window/CCustHistory.h"
#include "documents/links/CFileLink.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/views/CScrollPane.h"
#include "mail/records/CEMail.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Icons.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/tables/CTable.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"

namespace history_table {

constexpr short kEditButtonFlags = 49;
constexpr long kCmdCut = 18;
constexpr long kCmdClear = 21;
constexpr long kCmdGetInfo = 2002;
constexpr long kCmdOpenQuote = 2051;
// The names of kinds, for the confirmation and the edit items.
constexpr short kObjectKindList = 2015;
// Icons of the rows.
constexpr short kIconClosed = 1060;
constexpr short kIconOpen = 1061;
constexpr short kIconQuote = 1031;
constexpr short kIconInvoice = 1030;
constexpr short kIconMemo = 1033;
constexpr short kIconCall = 1036;
constexpr short kIconEMail = 154;
constexpr short kIconLinkDrag = 1012;

struct KindInfo {
  unsigned long clipType;
  short objectName;
  long dblClick;
};

KindInfo InfoOf(unsigned short kind) {
  switch (kind) {
    case kHistKindQuote: return {FourCC("HotQ"), 10, kCmdOpenQuote};
    case kHistKindInvoice: return {FourCC("HotI"), 11, kCmdOpenQuote};
    case kHistKindMemo: return {FourCC("HotM"), 17, 0};
    case kHistKindLink: return {FourCC("HotC"), 15, kCmdGetInfo};
    case kHistKindEMail: return {FourCC("HotE"), 43, 0};
    default: return {0, 0, 0};
  }
}

std::string ListText(short list, short index) {
  std::string text;
  plat::GetIndString(text, list, index);
  return text;
}


std::string CutToWidth(const std::string& text, short width) {
  if (width <= 0) return {};
  Str255 p = {};
  plat::SetPString(p, text, 255);
  TruncStringWidth(p, width);
  return std::string(plat::PStringView(p));
}

void DrawText(const std::string& text, short h, short v) {
  if (text.empty()) return;
  Str255 p = {};
  plat::SetPString(p, text, 255);
  plat::MoveTo(h, v);
  plat::DrawString(p);
}

short TextWidthOf(const std::string& text) {
  Str255 p = {};
  plat::SetPString(p, text, 255);
  return plat::StringWidth(p);
}

// The date column's date and status icon of a record.
void DateAndStatus(CDBResObject* record, long long* date, short* status) {
  *date = 0;
  *status = 0;
  constexpr short kIconLate = 1080;
  constexpr short kIconDone = 2050;
  constexpr short kIconFuture = 1100;
  const long long today = StartOfToday();
  switch (record->GetBlockStart()) {
    case kHistKindQuote: {
      auto* quote = static_cast<CQuoteHeader*>(record);
      *date = quote->GetDueDate();
      if (quote->GetStillActive() && *date <= today) *status = kIconLate;
      break;
    }
    case kHistKindInvoice: {
      auto* invoice = static_cast<CInvoiceHeader*>(record);
      long long paid = 0, due = 0;
      if (invoice->GetPaid(&paid, &due)) {
        *date = paid;
        *status = invoice->GetCompleted() ? kIconDone : kIconLate;
      } else {
        *date = due;
        if (due <= today) *status = kIconLate;
      }
      break;
    }
    case kHistKindMemo: {
      auto* memo = static_cast<CMemo*>(record);
      *date = memo->GetDate();
      if (memo->GetDone()) *status = kIconDone;
      else *status = memo->GetDate() <= GetLongDateTime() ? kIconLate : kIconFuture;
      break;
    }
    case kHistKindLink:
      *date = static_cast<CFileLink*>(record)->GetLastFileCreateDate();
      break;
    case kHistKindEMail: {
      auto* mail = static_cast<CEMail*>(record);
      *date = mail->GetSentDate();
      if (mail->HasAction(kEMailReceived) && !mail->GetRead()) *status = kIconLate;
      break;
    }
    default: break;
  }
}

}  // namespace history_table

using namespace history_table;

// ---- CHistObject

CHistObject::CHistObject(CDBResObject* record, CCustHistory* page) : record(record), page(page) {
  if (record) DependUpon(record);
}

CHistObject::~CHistObject() {
  // A record being destroyed has already cut the link.
  if (record && !going) CancelDependency(std::exchange(record, nullptr));
}

void CHistObject::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kChangeResigned && provider == record) {
    auto* successor = static_cast<CDBResObject*>(static_cast<CDBObject*>(info));
    CancelDependency(record);
    record = successor;
    if (record) DependUpon(record);
    if (page && record) page->RefreshObjectCell(record, -1);
    return;
  }
  CDBObject::ProviderChanged(provider, reason, info);
}

void CHistObject::RemoveProvider(CCollaborator* provider) {
  CDBObject::RemoveProvider(provider);
  if (provider != record) return;
  // The record is being destroyed. The row still names it while it leaves
  // the list, so the page can tell whose row went; then it is deleted.
  going = true;
  if (page && page->FindLineForObject(record) == this) {
    page->DeleteLine(this);
    return;
  }
  record = nullptr;
}

// ---- CHistoryTable

CHistoryTable::CHistoryTable(CScrollPane* scrollPane, CCustHistory* page, CObjectList* list)
    : CDragTable(scrollPane, page, 10, 10, 0, 0, sizELASTIC, sizELASTIC), page(page) {
  scrollPane->InstallPanorama(this);
  FitToEnclosure(true, true);
  SetSelectionFlags(kSelOneCell);
  const short unscaledWidth = short(GUIScaleDownSize(width));
  SetDefaultsScale(unscaledWidth, kRowHeight);
  // Copy and the clipboard's hot links come with the table's drags.
  SetPermissions(false, true, false);
  if (GetColCount() < 3) AddCol(short(3 - GetColCount()), short(GetColCount() - 1));
  SetColWidthScale(0, kTriangleWidth);
  SetColWidthScale(1, short(unscaledWidth - kTriangleWidth - kDateWidth));
  SetColWidthScale(2, kDateWidth);
  SetPrefFontAttr();
  AddEditButtons(page, kEditButtonFlags);
  SetObjectList(list);
}

CHistoryTable::~CHistoryTable() = default;

void* CHistoryTable::GetBasedOn(short classId) {
  return classId == kClassCHistoryTable ? this : CDragTable::GetBasedOn(classId);
}

CCustInfo* CHistoryTable::GetDocument() const { return page ? page->GetDocument() : nullptr; }

short CHistoryTable::SelectedRow() {
  Point cell{};
  if (!FirstSelected(&cell)) return -1;
  return cell.v;
}

void CHistoryTable::DoCommand(long command) {
  if (command == kCmdClear || command == kCmdCut) {
    const short row = SelectedRow();
    auto* hist = row >= 0 ? dynamic_cast<CHistObject*>(GetRowsObject(row)) : nullptr;
    if (!hist || !hist->GetRecord()) return;
    const std::string name = ListText(kObjectKindList, InfoOf(hist->GetRecord()->GetBlockStart()).objectName);
    const std::string question = ReplaceParam(ListText(kHistTextsList, kHistConfirmClear), name, 0);
    Str255 p = {};
    plat::SetPString(p, question, 255);
    if (!ConfirmDialog(p, 32, 0, 0)) return;
  }
  CDragTable::DoCommand(command);
}

void CHistoryTable::DoClick(EventRef event, Point where, short modifiers, long when) {
  Point cell{};
  if (Hit2Cell(where, &cell) && cell.h == 0) {
    if (auto* row = dynamic_cast<CHistObject*>(GetRowsObject(cell.v))) {
      row->SetOpen(!row->IsOpen());
      if (page) {
        page->ResizeLine(row, 1);
        page->CheckSummaryButtonState();
      }
      return;
    }
  }
  CDragTable::DoClick(event, where, modifiers, when);
}

void CHistoryTable::ChangeSize(Rect* delta, bool redraw) {
  CDragTable::ChangeSize(delta, redraw);
  if (GetColCount() > 1) {
    const short rest = short(width - GetColWidth(0) - GetColWidth(2));
    SetColWidth(1, rest > 0 ? rest : 0);
  }
}

void CHistoryTable::SelectRect(Rect* cells, bool extend, bool redraw) {
  if (page && !page->Validate()) return;
  allowGetInfo = false;
  SetDblClickCmd(0);
  if (cells) {
    auto* row = dynamic_cast<CHistObject*>(GetRowsObject(cells->top));
    if (row && row->GetRecord()) {
      const unsigned short kind = row->GetRecord()->GetBlockStart();
      const KindInfo info = InfoOf(kind);
      SetDragClipType(info.clipType);
      SetObjectType(info.objectName);
      allowGetInfo = kind == kHistKindLink;
      SetDblClickCmd(info.dblClick);
    }
  }
  CDragTable::SelectRect(cells, extend, redraw);
}

bool CHistoryTable::DoObjectClear(CDBObject* row) { return page ? page->DoObjectClear(row) : false; }

CHistoryTable::CellText CHistoryTable::GetCellText(CHistObject* row, short column) {
  CellText out;
  CDBResObject* record = row ? row->GetRecord() : nullptr;
  if (!record) return out;
  if (column == 2) {
    long long date = 0;
    DateAndStatus(record, &date, &out.iconID);
    out.text = MyLongDateString(LongDateTime(date), kShortDate);
    return out;
  }
  switch (record->GetBlockStart()) {
    case kHistKindQuote: {
      auto* quote = static_cast<CQuoteHeader*>(record);
      out.iconID = kIconQuote;
      out.iconDimmed = !quote->GetStillActive();
      out.label = ListText(kHistTextsList, kHistLabelQuote);
      out.text = StdString(quote->GetName());
      break;
    }
    case kHistKindInvoice: {
      auto* invoice = static_cast<CInvoiceHeader*>(record);
      out.iconID = kIconInvoice;
      out.label = ListText(kHistTextsList, kHistLabelInvoice);
      out.text = StdString(invoice->GetName());
      if (!invoice->GetInvNumber().IsEmpty()) out.text += " " + StdString(invoice->GetInvNumber());
      break;
    }
    case kHistKindMemo: {
      auto* memo = static_cast<CMemo*>(record);
      const bool call = memo->GetCallSheet() != 0;
      out.iconID = call ? kIconCall : kIconMemo;
      out.label = ListText(kHistTextsList, call ? kHistLabelCall : kHistLabelMemo);
      out.text = StdString(memo->GetSubject(0, 1));
      break;
    }
    case kHistKindLink:
      out.label = ListText(kHistTextsList, kHistLabelLink);
      out.text = StdString(static_cast<CFileLink*>(record)->GetLastFileName());
      break;
    case kHistKindEMail: {
      out.iconID = kIconEMail;
      out.label = ListText(kHistTextsList, kHistLabelEMail);
      const CString& subject = static_cast<CEMail*>(record)->GetSubject();
      out.text = subject.IsEmpty() ? ListText(kHistTextsList, kHistNoSubject) : StdString(subject);
      break;
    }
    default: break;
  }
  return out;
}

void CHistoryTable::DrawCell(Point cell, Rect* rect) {
  auto* row = dynamic_cast<CHistObject*>(GetRowsObject(cell.v));
  if (!row || !row->GetRecord()) return;
  const short cellWidth = short(rect->right - rect->left);
  if (cell.h == 2 && cellWidth < 5) return;
  plat::TextFont(kCellFont);
  plat::TextSize(short(GUIScaleSize(kCellTextSize)));
  const short baseline = short(rect->top + GUIScaleSize(kRowHeight) - GUIScaleSize(3));
  if (cell.h == 0) {
    Rect icon;
    SetIconRect(&icon, short(rect->left + 1), short(rect->top + 1), false);
    plat::PlotIconID(&icon, 0, 0, row->IsOpen() ? kIconOpen : kIconClosed);
    return;
  }
  const CellText content = GetCellText(row, cell.h);
  if (cell.h == 1) {
    Rect icon;
    SetIconRect(&icon, rect->left, rect->top, false);
    if (row->GetRecord()->GetBlockStart() == kHistKindLink)
      static_cast<CFileLink*>(row->GetRecord())->DrawIcon(&icon);
    else if (content.iconID)
      plat::PlotIconID(&icon, 0, content.iconDimmed ? plat::kTransformDisabled : 0, content.iconID);
    short h = short(icon.right + 3);
    DrawText(content.label, h, baseline);
    h = short(h + TextWidthOf(content.label) + 4);
    DrawText(CutToWidth(content.text, short(rect->right - h - 5)), h, baseline);
    return;
  }
  // The date ends 2 pixels before the status area at the right.
  const short status = short(GUIScaleSize(kStatusWidth));
  const std::string date = CutToWidth(content.text, short(cellWidth - status - 5));
  DrawText(date, short(rect->right - status - 2 - TextWidthOf(date)), baseline);
  if (content.iconID) {
    Rect icon;
    SetIconRect(&icon, short(rect->right - status), short(rect->top + 1), false);
    plat::PlotIconID(&icon, 0, 0, content.iconID);
  }
}

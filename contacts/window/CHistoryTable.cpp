/*
 * Shows a customer's history as a three-column table: an open/close triangle, the record with its
 * icon, label and text, and a date with a status icon. A CHistObject ties a row to its record
 * through the dependency calls, so it follows a record that is replaced and leaves the page when
 * the record is destroyed. Selecting a row sets up the drag type, double click and Get Info for
 * its kind, and the edit commands act on that selection. Drawing, describing and measuring a cell
 * share the same layout code, so what is recorded or measured follows what is painted.
 */
#include "contacts/window/CHistoryTable.h"

#include <string>
#include <utility>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CCustInfoPane.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CLinkDocsInfo.h"
#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/documents/CClipboard.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/windows/CWindow.h"
#include "platform/cursors/Cursors.h"
#include "store/stream/CDBStream.h"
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
#include "util/services/StandardDialogService.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"

namespace history_table {

constexpr short kEditButtonFlags = 49;
constexpr long kCmdCut = 18;
constexpr long kCmdPaste = 20;
constexpr long kCmdClear = 21;
constexpr long kCmdGetInfo = 2002;
constexpr long kCmdOpenQuote = 2051;
constexpr long kCmdDuplicate = 2004;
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

// Ties a kind of record to its clipboard and drag type, the index of its name in kObjectKindList,
// and its double-click command, where 0 means the kind has none.
struct KindInfo {
  unsigned long clipType;
  short objectName;
  long dblClick;
};

// An unknown kind gets zeros throughout, and RowClipOnClipboard relies on 0 never being the type
// of a real kind.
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

// The clip type of the first kind whose copied row the clipboard holds, or
// 0.
OSType RowClipOnClipboard() {
  if (!gClipboard) return 0;
  // The order of this list decides the result when the clipboard holds several types: with both a
  // quote and a memo on it, the quote's type is returned.
  for (unsigned short kind : {kHistKindQuote, kHistKindInvoice, kHistKindMemo, kHistKindLink, kHistKindEMail}) {
    const auto type = OSType(InfoOf(kind).clipType);
    if (gClipboard->DataSize(type) > 0) return type;
  }
  return 0;
}

std::string ListText(short list, short index) {
  std::string text;
  plat::GetIndString(text, list, index);
  return text;
}


// The date column's date and status icon of a record.
void DateAndStatus(CDBResObject* record, long long* date, short* status) {
  *date = 0;
  *status = 0;
  constexpr short kIconLate = 1080;
  constexpr short kIconDone = 2050;
  constexpr short kIconFuture = 1100;
  // Quotes and invoices are compared with the start of today, so one due exactly at that moment
  // already counts as late, while one due later today doesn't.
  const long long today = StartOfToday();
  switch (record->GetBlockStart()) {
    case kHistKindQuote: {
      auto* quote = static_cast<CQuoteHeader*>(record);
      *date = quote->GetDueDate();
      // An inactive quote keeps status 0 however old its due date is, so it shows no icon.
      if (quote->GetStillActive() && *date <= today) *status = kIconLate;
      break;
    }
    case kHistKindInvoice: {
      auto* invoice = static_cast<CInvoiceHeader*>(record);
      long long paid = 0, due = 0;
      // The return value chooses which of the two outputs is used. True puts the paid date in the
      // column, marked done only if the invoice is also completed; false puts the due date there.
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
      // A memo is measured against the current moment, not the start of the day: one dated an hour
      // ago is late, and one dated an hour from now is still in the future.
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
      // Only received mail can be flagged, and only until it is read; other mail shows its sent
      // date alone.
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
  // Depending on the record is what brings ProviderChanged and RemoveProvider to this row. The
  // destructor has to undo it.
  if (record) DependUpon(record);
}

// The member is set to null before the dependency is cancelled, so a RemoveProvider call arriving
// during the cancel would no longer match this row's record.
CHistObject::~CHistObject() {
  // A record being destroyed has already cut the link.
  if (record && !going) CancelDependency(std::exchange(record, nullptr));
}

// When the record resigns, info carries its successor and the row moves its dependency over,
// keeping its place and open state. A null successor leaves a row without a record, which the
// drawing and selection code treats as empty.
void CHistObject::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kChangeResigned && provider == record) {
    // The pointer goes through CDBObject first because a void pointer must be cast back to the
    // type it was passed as before it can be narrowed.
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
  // DeleteLine may destroy this object, so the method returns at once and touches no member
  // afterwards.
  if (page && page->FindLineForObject(record) == this) {
    page->DeleteLine(this);
    return;
  }
  // A row the page doesn't list under this record stays alive and merely forgets it, so that no
  // dangling pointer is left behind.
  record = nullptr;
}

// ---- CHistoryTable

CHistoryTable::CHistoryTable(CScrollPane* scrollPane, CCustHistory* page, CObjectList* list)
    : CDragTable(scrollPane, page, 10, 10, 0, 0, sizELASTIC, sizELASTIC), page(page) {
  scrollPane->InstallPanorama(this);
  FitToEnclosure(true, true);
  SetSelectionFlags(kSelOneCell);
  // The width is read only after FitToEnclosure has set it. It is scaled down here because the
  // Scale setters below take unscaled sizes.
  const short unscaledWidth = short(GUIScaleDownSize(width));
  SetDefaultsScale(unscaledWidth, kRowHeight);
  // Get Info only while a linked document is selected.
  SetPermissions(false, true, true);
  // Missing columns are added after the last one: a table starting with one column gets two more
  // after column 0. The widths below need all three to exist.
  if (GetColCount() < 3) AddCol(short(3 - GetColCount()), short(GetColCount() - 1));
  SetColWidthScale(0, kTriangleWidth);
  // The middle column takes whatever the two fixed columns leave; ChangeSize applies the same rule
  // later.
  SetColWidthScale(1, short(unscaledWidth - kTriangleWidth - kDateWidth));
  SetColWidthScale(2, kDateWidth);
  SetPrefFontAttr();
  // The table's drags leave for other windows.
  SetDragOptions(kDragToOtherWindows);
  AddEditButtons(page, kEditButtonFlags);
  SetObjectList(list);
}

CHistoryTable::~CHistoryTable() = default;

void* CHistoryTable::GetBasedOn(short classId) {
  return classId == kClassCHistoryTable ? this : CDragTable::GetBasedOn(classId);
}

CCustInfo* CHistoryTable::GetDocument() const { return page ? page->GetDocument() : nullptr; }

// Returns -1 when nothing is selected, since 0 is a valid row.
long CHistoryTable::SelectedRow() {
  TableCell cell{};
  if (!FirstSelected(&cell)) return -1;
  return cell.v;
}

// A row whose record is gone counts as no selection, so callers may use GetRecord() on a non-null
// result without checking it again.
CHistObject* CHistoryTable::SelectedHistRow() {
  const long row = SelectedRow();
  auto* hist = row >= 0 ? dynamic_cast<CHistObject*>(GetRowsObject(row)) : nullptr;
  return hist && hist->GetRecord() ? hist : nullptr;
}

// Cut and Clear ask for confirmation before anything happens, and Paste and Duplicate are carried
// out here through the customer's document. Other commands, and a Clear just confirmed, drop
// through to the drag table at the end.
void CHistoryTable::DoCommand(long command) {
  if (command == kCmdClear || command == kCmdCut) {
    // Cut clears what it copied: the user agreed to both at once.
    if (command == kCmdClear && clearConfirmed) {
      CDragTable::DoCommand(command);
      return;
    }
    // The kind is taken from the selected record, so the question can name what will be removed.
    // With no selection the command is dropped without a question.
    CHistObject* hist = SelectedHistRow();
    if (!hist) return;
    const unsigned short kind = hist->GetRecord()->GetBlockStart();
    const std::string name = ListText(kObjectKindList, InfoOf(kind).objectName);
    const std::string question = ReplaceParam(ListText(kHistConfirmClear.list, kHistConfirmClear.index), name, 0);
    Str255 p = {};
    plat::SetPString(p, question, 255);
    CStandardDialogService* dialogs = StandardDialogService();
    // Without a dialog service nobody can agree, so nothing is cut or cleared.
    if (!dialogs || !dialogs->ConfirmDialog(p, 32, 0, 0)) return;
    if (command == kCmdCut) {
      // A refused delete leaves the clipboard as it was.
      CCustInfo* doc = GetDocument();
      const long right = HistPrivilegeOf(kind);
      if (!doc || right == 0 || !doc->CanDeleteFile(right, 1)) return;
      // While the flag is set, a Clear sent back here during the base class's Cut goes straight
      // through instead of asking a second time.
      clearConfirmed = true;
      try {
        CDragTable::DoCommand(command);
      } catch (...) {
        // The flag is reset on failure too; left set, it would let the user's next Clear run
        // without a question.
        clearConfirmed = false;
        throw;
      }
      clearConfirmed = false;
      return;
    }
  } else if (command == kCmdPaste) {
    // The table keeps no paste types of the drag table's: they would also
    // decide which drags it takes, and products dropped on a quote's row
    // must still reach that quote. A copied row's hot link goes to the
    // customer's document, which copies the record behind it into this
    // customer.
    const OSType type = RowClipOnClipboard();
    CCustInfo* doc = GetDocument();
    Handle data = nullptr;
    if (!type || !doc || !gClipboard->GetData(type, &data) || !data) return;
    CDBStream stream(data, true);
    doc->InstallClones(&stream, Point{-1, -1}, 1L);
    return;
  } else if (command == kCmdDuplicate) {
    // The stream belongs to this method once returned, so it is deleted both after use and when
    // InstallClones throws. A null stream means there is nothing to duplicate.
    CDBStream* stream = GetCloners(Point{0, 0});
    if (!stream) return;
    try {
      if (CCustInfo* doc = GetDocument()) doc->InstallClones(stream, Point{-1, -1}, 1L);
    } catch (...) {
      delete stream;
      throw;
    }
    delete stream;
    if (page) page->SetChanged(true);
    return;
  }
  CDragTable::DoCommand(command);
}

// Uses the same test as the Paste command, so Paste is offered only when DoCommand would find a
// type it accepts.
bool CHistoryTable::CanPaste() { return RowClipOnClipboard() != 0; }

void CHistoryTable::UpdateMenus() {
  CDragTable::UpdateMenus();
  CHistObject* hist = SelectedHistRow();
  // Invoices are left out: Duplicate isn't enabled here for them.
  if (!hist || hist->GetRecord()->GetBlockStart() == kHistKindInvoice || !gBartender) return;
  gBartender->EnableCmd(kCmdDuplicate);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender))
    named->SetEditObjectType(InfoOf(hist->GetRecord()->GetBlockStart()).objectName, 5, false);
}

// The triangle column acts as a button, so it shows the plain arrow; elsewhere the drag table
// picks the cursor.
void CHistoryTable::AdjustCursor(Point where, plat::RgnHandle rgn) {
  TableCell cell{};
  Prepare();
  if (Wind2Cell(where, &cell) && cell.h == 0) {
    plat::SetCursorID(plat::kArrowCursor);
    return;
  }
  CDragTable::AdjustCursor(where, rgn);
}

// A click on the triangle opens or closes the row and stops there, so it neither changes the
// selection nor starts a drag. A click in that column on no history row is passed on as usual.
void CHistoryTable::DoClick(EventRef event, Point where, short modifiers, long when) {
  TableCell cell{};
  if (Hit2Cell(where, &cell) && cell.h == 0) {
    if (auto* row = dynamic_cast<CHistObject*>(GetRowsObject(cell.v))) {
      // The open flag has to change before the page resizes the line, because WantedRowHeight
      // reads it.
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
    // Only the middle column gives way when the table changes size. With a width of 300 and side
    // columns of 20 and 70 it gets 210; at a width of 80 the remainder is -10 and is held at 0.
    const short rest = short(width - GetColWidth(0) - GetColWidth(2));
    SetColWidth(1, rest > 0 ? rest : 0);
  }
}

// The page must accept its pending input first; if Validate refuses, the old selection and its
// settings stay untouched. Get Info and the double click are then switched off and set again only
// for a row that has a record.
void CHistoryTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  if (page && !page->Validate()) return;
  allowGetInfo = false;
  SetDblClickCmd(0);
  if (cells) {
    // The settings come from the top row of the range, which is enough because the table selects
    // one cell at a time.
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
  // A recorded script selects the record as the user did; the event is
  // only recorded, never carried out.
  if (gApplication && gApplication->Factoring()) {
    // This runs after the base call, so SelectedHistRow already reports the new selection.
    if (CHistObject* hist = SelectedHistRow()) {
      try {
        hist->GetRecord()->SendEventToThis(FourCC("vCus"), FourCC("sLct"), true, 0x2010);
      } catch (const CException&) {
        // A record that scripts cannot name yet is selected all the same;
        // only the recording misses it.
      }
    }
  }
}

bool CHistoryTable::DoObjectClear(CDBObject* row) { return page ? page->DoObjectClear(row) : false; }

// Gives a cell's content as data, without drawing. Column 2 yields the date and status icon, and
// any other column yields the record's icon, label and text. A row without a record yields an
// empty result.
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
      // The number follows the name after a space, as in "Repairs 1042"; an invoice without one
      // shows its name alone, with no trailing space.
      if (!invoice->GetInvNumber().IsEmpty()) {
        // Appended piece by piece: a temporary made by " " + string trips
        // GCC's -Wrestrict at -O3 (a false positive inside the library).
        out.text += ' ';
        out.text += StdString(invoice->GetInvNumber());
      }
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
    // No icon number is set, because a link shows its file's own icon rather than one from the
    // resources.
    case kHistKindLink:
      out.label = ListText(kHistTextsList, kHistLabelLink);
      out.text = StdString(static_cast<CFileLink*>(record)->GetLastFileName());
      break;
    case kHistKindEMail: {
      out.iconID = kIconEMail;
      out.label = ListText(kHistTextsList, kHistLabelEMail);
      const CString& subject = static_cast<CEMail*>(record)->GetSubject();
      // An empty subject is replaced by a stock text so that the row doesn't look blank.
      out.text = subject.IsEmpty() ? ListText(kHistNoSubject.list, kHistNoSubject.index) : StdString(subject);
      break;
    }
    default: break;
  }
  return out;
}

// Returns where the record's text begins, after icon and label. With a painter it also draws both;
// with null it only measures, which lets WantedRowHeight get the indent that drawing will use. Any
// change to the spacing here therefore affects both.
short CHistoryTable::TextLeftOf(CHistObject* row, const Rect& cell, HistCellPainter* paint) {
  CDBResObject* record = row ? row->GetRecord() : nullptr;
  if (!record) return cell.left;
  Rect icon;
  SetIconRect(&icon, cell.left, cell.top, false);
  short labelLeft = short(icon.right + 3);
  short label = kHistLabelQuote;
  switch (record->GetBlockStart()) {
    case kHistKindQuote: {
      const bool active = static_cast<CQuoteHeader*>(record)->GetStillActive();
      if (paint) paint->Icon(icon, kIconQuote, active ? 0 : plat::kTransformDisabled);
      break;
    }
    case kHistKindInvoice:
      label = kHistLabelInvoice;
      if (paint) paint->Icon(icon, kIconInvoice);
      break;
    case kHistKindEMail:
      label = kHistLabelEMail;
      if (paint) paint->Icon(icon, kIconEMail);
      break;
    case kHistKindLink:
      // The file's own icon, which DrawCell draws.
      label = kHistLabelLink;
      break;
    case kHistKindMemo: {
      auto* memo = static_cast<CMemo*>(record);
      label = memo->GetCallSheet() ? kHistLabelCall : kHistLabelMemo;
      const short type = memo->GetTodoType();
      // A type of exactly 1 shows the single memo or call icon. Any other value is read as a set
      // of bits.
      if (type == 1) {
        if (paint) paint->Icon(icon, memo->GetCallSheet() ? kIconCall : kIconMemo);
        break;
      }
      // The kinds of the memo's to-do stand in the icon's place, one beside
      // the other.
      static constexpr struct {
        short bit, icon;
      } kTypeIcons[] = {{2, 1100}, {4, 1130}, {8, 1110}, {16, 1031}, {32, 1030}};
      Rect at = icon;
      short right = cell.left;
      for (const auto& t : kTypeIcons) {
        // Icons are packed without gaps for absent bits. Type 6 is 2 + 4, so icon 1100 stands
        // first and 1130 a scaled 17 to its right.
        if ((type & t.bit) == 0) continue;
        if (paint) paint->Icon(at, t.icon);
        right = at.right;
        at.left = short(at.left + Scaled(17));
        at.right = short(at.right + Scaled(17));
      }
      // The label follows the last icon drawn. If no bit matched, right is still the cell's left
      // edge and the label starts 2 past it.
      labelLeft = short(right + 2);
      break;
    }
    default: break;
  }
  const std::string text = ListText(kHistTextsList, label);
  // The baseline is measured from the first line's height, not the cell's bottom, so the label
  // stays on the top line when the row is open. DrawCellWith computes its baseline the same way.
  if (paint) paint->Text(text, labelLeft, short(cell.top + Scaled(kRowHeight) - Scaled(3)));
  return short(labelLeft + HistCellPainter::Width(text) + 4);
}

void CHistoryTable::DrawCell(TableCell cell, Rect* rect) {
  HistCellPainter paint;
  DrawCellWith(cell, rect, paint);
}

// Does the work for both DrawCell and DescribeCell; the painter decides whether output reaches the
// screen or is recorded. Rows without a record produce nothing.
void CHistoryTable::DrawCellWith(TableCell cell, Rect* rect, HistCellPainter& paint) {
  auto* row = dynamic_cast<CHistObject*>(GetRowsObject(cell.v));
  if (!row || !row->GetRecord()) return;
  const short cellWidth = short(rect->right - rect->left);
  // A date column squeezed below 5 pixels is skipped, having no useful room for text.
  if (cell.h == 2 && cellWidth < 5) return;
  plat::TextFont(kCellFont);
  GUITextSize(kCellTextSize);
  const short baseline = short(rect->top + Scaled(kRowHeight) - Scaled(3));
  if (cell.h == 0) {
    Rect icon;
    SetIconRect(&icon, short(rect->left + 1), short(rect->top + 1), false);
    paint.Icon(icon, row->IsOpen() ? kIconOpen : kIconClosed);
    return;
  }
  short textLeft = short(rect->left + 3);
  if (cell.h == 1) {
    if (row->GetRecord()->GetBlockStart() == kHistKindLink) {
      Rect icon;
      SetIconRect(&icon, rect->left, rect->top, false);
      // The file's icon is drawn directly rather than through the painter, so it must be skipped
      // while recording, or describing a cell would paint on the screen.
      if (!paint.Recording()) static_cast<CFileLink*>(row->GetRecord())->DrawIcon(&icon);
    }
    textLeft = TextLeftOf(row, *rect, &paint);
  }
  row->DrawObjectCell(cell, rect, baseline, textLeft, paint);
}

// Runs the real drawing code with a recording painter and returns the marks it collected, so the
// description can't drift from the layout. An empty row returns an empty list.
std::vector<HistCellMark> CHistoryTable::DescribeCell(TableCell cell) {
  std::vector<HistCellMark> marks;
  LongRect frame;
  GetCellRect(cell, &frame);
  Rect r;
  FrameToQDR(&frame, &r);
  Prepare();
  HistCellPainter paint(&marks);
  DrawCellWith(cell, &r, paint);
  return marks;
}

// A closed row takes one line. An open quote or invoice takes three, an open memo or mail as many
// as its text needs up to four, and a link stays at one even when open.
short CHistoryTable::WantedRowHeight(CHistObject* row) {
  CDBResObject* record = row ? row->GetRecord() : nullptr;
  if (!record || !row->IsOpen()) return Scaled(kRowHeight);
  switch (record->GetBlockStart()) {
    case kHistKindQuote:
    case kHistKindInvoice: return Scaled(3 * kRowHeight);
    case kHistKindMemo:
    case kHistKindEMail: {
      // The notes or text wrap as the open row draws them.
      Prepare();
      // Text is measured in the current font, so it must be the one DrawCellWith sets; otherwise
      // the line count wouldn't match the drawn text.
      plat::TextFont(kCellFont);
      GUITextSize(kCellTextSize);
      const Rect cell{0, 0, kRowHeight, GetColWidth(1)};
      // Only a memo's wrapped text has to allow for the icon and label in front of it; mail is
      // counted with no indent.
      const short indent = record->GetBlockStart() == kHistKindMemo ? TextLeftOf(row, cell, nullptr) : 0;
      const short lines = row->CountOpenLines(GetColWidth(1), indent);
      const short height = short(kRowHeight * (lines + 1));
      // One line is added for the heading. Two lines of text give three row heights, while seven
      // would give eight and are cut to four. The limit is applied before scaling.
      return Scaled(height > 4 * kRowHeight ? 4 * kRowHeight : height);
    }
    default: return Scaled(kRowHeight);
  }
}

// Returns true only when the link pane has taken the request; other kinds, or a page without that
// pane, return false.
bool CHistoryTable::DoObjectGetInfo(CDBObject* row) {
  auto* hist = dynamic_cast<CHistObject*>(row);
  CDBResObject* record = hist ? hist->GetRecord() : nullptr;
  if (!record || record->GetBlockStart() != kHistKindLink || !page || !page->GetLinkPane()) return false;
  page->GetLinkPane()->DoObjectGetInfo(record);
  return true;
}

/*
 * Shows a delimited text file as a table that maps its columns to record fields, then reads the
 * records and imports them once the user agrees. A row pairs a field with a column of the sample
 * line; dragging samples changes the pairing and the page switcher changes the line. The text
 * object holds the bytes and the sequence with the mapping. New data, a new delimiter or a new
 * quote setting goes through RecalcLimits, which refits lines and rows. LoadObjects reads accepted
 * and rejected records into two lists, shows the tally and disposes of what is left.
 */
#include "reports/CImport.h"

#include <algorithm>
#include <memory>
#include <set>

#include "app/office/OfficeFileChoosing.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/app/CDirector.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/ExportTexts.h"
#include "reports/CStatusDir.h"
#include "store/objects/CDBObject.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CPageSwitcher.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/tables/CDragRow.h"
#include "util/files/FileCopy.h"
#include "util/help/HelpLauncher.h"

namespace {

constexpr short kImpRowHeight = 16;
constexpr short kImpTextFont = 3;
constexpr short kImpTextSize = 10;
constexpr short kImpTextInset = 3;
constexpr short kImpBaseLine = 4;
// Tall enough for its label between its buttons and its slider.
constexpr long kImpSwitcherHeight = 48;
constexpr long kImpSwitcherGap = 4;
constexpr short kImpSwitcherLabel = 5;  // "Line n/m"
constexpr short kImpHelpChapter = 170;
constexpr short kImpHelpSection = 173;
constexpr short kImpReadingMessage = 26;  // STR# 2010
constexpr OSType kImpTextFileType = FourCC("TEXT");
constexpr char kImpPrevLineChar = 28;
constexpr char kImpNextLineChar = 29;
constexpr unsigned char kImpPrevLineKey = 123;
constexpr unsigned char kImpNextLineKey = 124;

// Moves a sample text from one row to another: the mapping's drag.
class CDragImport : public CDragRow {
 public:
  explicit CDragImport(CImport* import) : CDragRow(import), import(import) {}
  void BeginTracking(LongPt* start) override {
    plat::SetCursorID(plat::kGrabCursor);
    CDragRow::BeginTracking(start);
  }
  void EndTracking(LongPt* current, LongPt* previous, LongPt* start) override {
    short from = 0;
    short to = 0;
    // The rows are read before the base class ends the drag and applied after it, so the mapping
    // changes and redraws when tracking is over.
    const bool moved = GetMove(&from, &to);
    CDragRow::EndTracking(current, previous, start);
    if (moved && from != to && to >= 0) import->MoveHeaders(from, to);
  }

 private:
  CImport* import;
};

// The text of the cell cut to `width` pixels in the current font.
std::string FitImportCellText(const std::string& text, short width) {
  Str255 p;
  plat::SetPString(p, text);
  TruncStringWidth(p, width);
  return std::string(plat::PStringView(p));
}

}  // namespace

CImport::CImport(CScrollPane* pane, CDirector* window, short fieldNames, short fieldCount, unsigned char kind)
    : CTable(pane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      window(window),
      mappedRows(fieldCount),
      fieldCount(fieldCount),
      fieldNames(fieldNames),
      kind(kind) {
  pane->InstallPanorama(this);
  FitToEnclosure(true, true);
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(kImportNameWidth, kImpRowHeight);
  AddCol(3, 0);
  if (fieldCount > 0) AddRow(fieldCount, 0);
  SizeColumns();

  long paneH = 0;
  long paneV = 0;
  pane->GetEnclPosition(&paneH, &paneV);
  LongRect frame;
  pane->GetFrame(&frame);
  switcher = new CPageSwitcher(pane->GetEnclosure(), this, nullptr, false, paneH,
                               paneV + (frame.bottom - frame.top) + Scaled(kImpSwitcherGap), kImpSwitcherLabel,
                               Scaled(kImpSwitcherHeight));
  switcher->SetAbsMinValue(1);
  switcher->SetAbsMaxValue(1);
  switcher->SetAbsValue(1);
  switcher->SetEnabled(false);
  // No translator is offered for plain delimited text.
  if (window) SetFieldVisible(window->GetWindow(), kImportTranslatorItem, false);
}

CImport::~CImport() = default;

void* CImport::GetBasedOn(short classId) { return CTable::GetBasedOn(classId); }

void CImport::FinishSetUp() {
  ImportSequence seq = text.GetSequence();
  GetImportData(&seq);
  text.SetSequence(seq);
  ActivateImportButton(false);
}

// ---- The file.

bool CImport::ChooseFile() {
  const OSType types[] = {kImpTextFileType};
  plat::FSSpec spec;
  OSType type = 0;
  if (!ChooseTypeFile(&spec, &type, types, 1)) return false;
  OpenFile(spec);
  return true;
}

void CImport::OpenFile(const plat::FSSpec& spec) {
  // Reading comes first, so an exception here leaves the shown file name and the import button as
  // they were.
  ReadFile(spec);
  if (window) SetFieldContent(window->GetWindow(), kImportFileNameItem, std::string(plat::PStringView(spec.name)).c_str());
  ActivateImportButton(true);
}

void CImport::ReadFile(const plat::FSSpec& spec) {
  // The leading :: picks the global function and not this method. Its handle is freed on both
  // paths, once the bytes are copied or when the copy fails.
  Handle data = ::ReadFile(spec);
  std::string bytes;
  try {
    bytes.assign(*data, std::size_t(plat::GetHandleSize(data)));
  } catch (...) {
    plat::DisposeHandle(data);
    throw;
  }
  plat::DisposeHandle(data);
  SetData(std::move(bytes));
}

void CImport::SetData(std::string bytes) {
  text.SetData(std::move(bytes));
  ResetData();
}

void CImport::ResetData() {
  if (switcher) switcher->SetEnabled(true);
  // The old sample line may lie past the end of new data, so it goes back to 1 before the limits
  // are worked out.
  sampleLine = 1;
  RecalcLimits();
  Refresh();
}

void CImport::RecalcLimits() {
  // The order matters: line ends inside quotes bear on the line count, SetRowLimits fits the
  // sample line to that count, and SetFieldLimits counts the columns of that line.
  text.TranslateLineEndsInQuotes();
  SetRowLimits();
  SetFieldLimits();
}

bool CImport::HasFileSelected() {
  // Judged by the name field, which OpenFile fills; data given straight to SetData does not count
  // as a file.
  return window && !GetFieldCString(window->GetWindow(), kImportFileNameItem).IsEmpty();
}

void CImport::ActivateImportButton(bool on) {
  if (!window) return;
  auto* control = dynamic_cast<CControl*>(window->FindViewByID(kImportButtonItem));
  if (!control) return;
  CView* shownIn = control->GetWindow();
  if (shownIn && shownIn->IsActive()) {
    if (on)
      control->Activate();
    else
      control->Deactivate();
  } else if (auto* button = dynamic_cast<CButton*>(control)) {
    // While its window is not active the button only takes the state, without Activate or
    // Deactivate; a control of another class stays as it is.
    button->SetActiveQuietly(on);
  }
}

// ---- The mapping.

unsigned char CImport::GetFieldValid(short f) {
  if (f < 0 || f >= kSequenceFields) return kImportOff;
  return GetSequence().fieldState[f];
}

void CImport::SetFieldValid(short f, unsigned char state) {
  if (f < 0 || f >= kSequenceFields) return;
  GetSequence().fieldState[f] = state;
}

// Rows below the mapped rows keep their column in the sequence; the rows
// after them show, in order, the columns that no mapped row uses.
unsigned char CImport::GetFieldPart(short f) {
  const short held = std::min(mappedRows, storedRows);
  if (f < 0) return 0;
  if (f < held) return GetSequence().sourceColumn[f];
  // Counts through the columns that the held rows leave free. With two held rows on columns 1 and
  // 3, row 2 shows column 2 and row 3 shows column 4. When the 255 columns run out the result is
  // 0, no column.
  std::set<unsigned char> used;
  for (short r = 0; r < held; ++r) used.insert(GetSequence().sourceColumn[r]);
  long wanted = f - held + 1;
  // An int, because an unsigned char would wrap from 255 to 0 and the condition would never end
  // the loop.
  for (int column = 1; column <= 255; ++column) {
    if (used.count(static_cast<unsigned char>(column))) continue;
    if (--wanted == 0) return static_cast<unsigned char>(column);
  }
  return 0;
}

void CImport::SetFieldPart(short f, unsigned char column) {
  if (f < 0 || f >= storedRows || f >= kSequenceFields) return;
  GetSequence().sourceColumn[f] = column;
}

void CImport::MoveHeaders(short from, short to) {
  if (from == to || from < 0 || to < 0 || to >= storedRows || to >= kSequenceFields) return;
  // A drop on a row that only shows an unused column first makes that row,
  // and those above it, hold their columns.
  if (to >= mappedRows) {
    unsigned char columns[kSequenceFields] = {};
    // The free columns are worked out before mappedRows grows, because GetFieldPart would then
    // return whatever the sequence held for these rows. With rows 0 to 2 on columns 1 to 3, a drop
    // from row 0 on row 4 first stores 4 and 5 in rows 3 and 4; the swap then gives row 4 column 1
    // and row 0 column 5.
    for (short r = mappedRows; r <= to; ++r) columns[r] = GetFieldPart(r);
    const unsigned char fromColumn = GetFieldPart(from);
    for (short r = mappedRows; r <= to; ++r) GetSequence().sourceColumn[r] = columns[r];
    const short oldMapped = mappedRows;
    mappedRows = short(to + 1);
    // `from` may have been an unused-column row now held.
    if (from >= oldMapped && from <= to) GetSequence().sourceColumn[from] = fromColumn;
  }
  const bool fromHeld = from < std::min(mappedRows, storedRows);
  const unsigned char fromColumn = GetFieldPart(from);
  const unsigned char toColumn = GetFieldPart(to);
  SetFieldPart(to, fromColumn);
  // A row that only shows a free column has nothing to store: the column pushed out of the target
  // becomes free and turns up among such rows by itself. With columns 1, 2, 3 held, dragging
  // column 5 onto row 1 frees column 2, which row 3 then shows.
  if (fromHeld) SetFieldPart(from, toColumn);
  if (to < fieldCount && GetFieldValid(to) == kImportOff) SetFieldValid(to, kImportOn);
  RedrawSamples(fromHeld ? from : std::min(from, to));
  RefreshCell({to, kImportColCheck});
}

void CImport::SetFieldLimits() {
  if (!text.HasText()) return;
  const short columns = text.GetLineCount() > 0 ? text.CountColumns(sampleLine) : 1;
  const short held = std::min(mappedRows, storedRows);
  // Ends up one past the last held row whose column exists in the sample line. Rows on columns 1,
  // 2 and 9 with a line of 5 columns give 2.
  short last = 0;
  for (short f = 0; f < held; ++f) {
    const unsigned char column = GetSequence().sourceColumn[f];
    if (column != 0 && column <= columns) last = short(f + 1);
  }
  if (mappedRows >= last)
    mappedRows = std::max(last, fieldCount);
  else
    mappedRows = std::min(last, storedRows);
  // The table has as many rows as there are mapped rows or columns, whichever are more: 3 mapped
  // rows and 5 columns give 5 rows, and the last two show free columns.
  const long rows = std::max(columns, mappedRows);
  const long now = GetRowCount();
  if (rows > now)
    AddFields(rows - now);
  else if (rows < now)
    DeleteFields(now - rows);
  RedrawSamples(0);
}

void CImport::AddFields(long count) {
  if (count > 0) AddRow(count, GetRowCount() - 1);
}

void CImport::DeleteFields(long count) {
  if (count <= 0) return;
  // Scrolls to the top first, so the view does not stay on rows about to go. The rows go from the
  // end: taking 3 of 8 removes rows 5 to 7.
  LongPt top{0, 0};
  ScrollTo(&top, true);
  DeleteRow(count, GetRowCount() - count);
}

void CImport::SetRowLimits() {
  if (!switcher) return;
  const long lines = GetLineCount();
  if (lines <= 0) {
    switcher->SetEnabled(false);
    return;
  }
  switcher->SetEnabled(true);
  switcher->SetAbsMaxValue(lines);
  if (sampleLine > lines) sampleLine = lines;
  if (sampleLine < 1) sampleLine = 1;
  switcher->SetAbsValue(sampleLine);
}

long CImport::GetLineCount() { return text.GetLineCount(); }

void CImport::SetSampleLine(long line) {
  const long lines = GetLineCount();
  // A line out of range is ignored, so the arrow keys and page commands stop at both ends.
  if (line < 1 || line > lines) return;
  sampleLine = line;
  if (switcher) switcher->SetAbsValue(line);
  SetFieldLimits();
}

void CImport::SetDelim(unsigned char c) {
  text.SetDelim(c);
  RecalcLimits();
}

unsigned char CImport::GetDelim() { return text.GetDelim(); }

void CImport::SetDropQuote(bool on) {
  text.SetDropQuote(on);
  RecalcLimits();
}

bool CImport::GetDropQuote() { return text.GetDropQuote(); }
void CImport::SetCRReplace(unsigned char c) { text.SetCRReplace(c); }
unsigned char CImport::GetCRReplace() { return text.GetCRReplace(); }

const CString& CImport::FetchTextAt(long line, short column) { return text.FetchTextAt(line, column); }

// ---- Running.

bool CImport::LoadObjects() {
  plat::SetCursorID(plat::kWatchCursor);
  if (!ConfirmDelimiter(char32_t(GetDelim()))) return false;
  // The sequence is handed on before the reading starts, so this happens even when the user later
  // cancels.
  SetImportData(&GetSequence());
  CObjectList accepted(true, false, false, false);
  CObjectList errors(true, false, false, false);
  long blank = 0;
  // What the import did not take (all of it when the user cancelled or the
  // merge failed) and the rejected lines go with the run.
  auto cleanUp = [&] {
    accepted.DisposeItems();
    errors.DisposeItems();
  };
  try {
    PrepareLoad(&accepted, &errors, &blank);
    const bool imported = ShowStatus(&accepted, &errors, blank);
    cleanUp();
    return imported;
  } catch (...) {
    cleanUp();
    throw;
  }
}

void CImport::PrepareLoad(CObjectList* accepted, CObjectList* errors, long* blank) {
  // The reading runs under its own progress. Success and failure both delete it and put the
  // earlier waiter back; otherwise gWaiter would keep pointing at a deleted object or hide the
  // earlier one.
  CWaitStatus* before = gWaiter;
  auto* progress = new CProgressStatus(kImpReadingMessage, 0, false, 0);
  gWaiter = progress;
  auto restore = [&] {
    delete progress;
    gWaiter = before;
  };
  const long lines = GetLineCount();
  linesRead = 0;
  try {
    linesRead = text.PrepareLoad(
        accepted, errors, blank, fieldCount, [this] { return GetImportObject(); },
        [this](CDBObject* record, long line, const char* lineText, CObjectList* errs, CObjectList* acc) {
          return CheckImportedObject(record, line, lineText, errs, acc);
        },
        [progress, lines](long, long acceptedSoFar) { progress->SetStage(0, acceptedSoFar, lines); });
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

bool CImport::ShowStatus(CObjectList* accepted, CObjectList* errors, long blank) {
  const ImportTally tally{.read = linesRead,
                          .accepted = accepted->GetNumItems(),
                          .blank = blank,
                          .cuts = GetTextsCut(),
                          .fieldNames = fieldNames};
  if (!CStatusDir::AskToImport(tally, errors)) return false;
  PerformImport(accepted);
  return true;
}

void CImport::Import(CDBObject* record, std::size_t* cursor) { text.Import(record, cursor, fieldCount); }

// ---- The table.

void CImport::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (charCode == kImpPrevLineChar || keyCode == kImpPrevLineKey) {
    SetSampleLine(sampleLine - 1);
    return;
  }
  if (charCode == kImpNextLineChar || keyCode == kImpNextLineKey) {
    SetSampleLine(sampleLine + 1);
    return;
  }
  CTable::DoKeyDown(charCode, keyCode, event);
}

void CImport::DoCommand(long command) {
  switch (command) {
    case cmdPageForward: SetSampleLine(sampleLine + 1); break;
    case cmdPageBack: SetSampleLine(sampleLine - 1); break;
    case cmdPageChanged:
      if (switcher) SetSampleLine(switcher->GetAbsValue());
      if (auto* shown = dynamic_cast<CWindow*>(GetWindow())) shown->Update();
      break;
    case cmdImportHelp: GoToHelp(kImpHelpChapter, kImpHelpSection, 0); break;
    // Swallowed here, since the table selects one cell at a time; UpdateMenus disables the command
    // to match.
    case cmdSelectAll: break;
    default: CTable::DoCommand(command); break;
  }
}

void CImport::UpdateMenus() {
  CTable::UpdateMenus();
  if (gBartender) gBartender->DisableCmd(cmdSelectAll);
}

void CImport::DoClick(EventRef event, Point where, short modifiers, long when) {
  LongPt pt;
  QDToFrame(where, &pt);
  // MakeMouseTask reads this cell to decide on a drag, so it is set before the base class handles
  // the click and cleared after.
  FindHitCell(&pt, &pressCell);
  const bool inTable = pressCell.v >= 0 && pressCell.v < GetRowCount() && pressCell.h >= 0;
  if (inTable && (pressCell.h == kImportColCheck || pressCell.h == kImportColName)) {
    const short f = pressCell.v;
    if (f < fieldCount && GetFieldValid(f) != kImportAlways) {
      SetFieldValid(f, GetFieldValid(f) == kImportOn ? kImportOff : kImportOn);
      RefreshCell({f, kImportColCheck});
    }
    return;
  }
  CTable::DoClick(event, where, modifiers, when);
  pressCell = {-1, -1};
}

void CImport::AdjustCursor(Point where, plat::RgnHandle mouseRgn) {
  LongPt pt;
  WindToFrame(where, &pt);
  TableCell cell;
  FindHitCell(&pt, &cell);
  if (text.HasText() && cell.h == kImportColSample && cell.v >= 0 && cell.v < GetRowCount()) {
    plat::SetCursorID(plat::kHandCursor);
    return;
  }
  CTable::AdjustCursor(where, mouseRgn);
}

void CImport::SelectCell(TableCell cell, bool extend, bool redraw) {
  if (cell.h != kImportColSample) return;
  CTable::SelectCell(cell, extend, redraw);
}

CMouseTask* CImport::MakeMouseTask(short modifiers) {
  if (pressCell.h == kImportColSample && text.HasText()) return new CDragImport(this);
  return CTable::MakeMouseTask(modifiers);
}

void CImport::DrawCol(short col, long firstRow, long lastRow, bool hiliteEach) {
  if (busy) return;
  CTable::DrawCol(col, firstRow, lastRow, hiliteEach);
}

std::string CImport::GetCellText(TableCell cell, short /*width*/) {
  if (cell.v < 0 || cell.v >= GetRowCount()) return {};
  switch (cell.h) {
    case kImportColName:
      // String lists count from 1, so row 0 takes item 1; rows past the fields have no name.
      return cell.v < fieldCount ? plat::IndString(fieldNames, short(cell.v + 1)) : std::string();
    case kImportColSample: {
      if (!text.HasText()) return {};
      std::string sample = StdString(FetchTextAt(sampleLine, GetFieldPart(cell.v)));
      // A protected line break shows as the marker a file writes for one.
      const std::string marker = ImportCharText(172);
      // Each search starts behind the marker just put in, so inserted text is not scanned again.
      for (std::size_t at = 0; (at = sample.find(kProtectedLineBreak, at)) != std::string::npos;
           at += marker.size())
        sample.replace(at, 1, marker);
      return sample;
    }
    default:
      return {};
  }
}

void CImport::DrawCell(TableCell cell, Rect* r) {
  if (busy) return;
  // The font has to be set before FitImportCellText, which measures in the current one.
  plat::TextFont(kImpTextFont);
  GUITextSize(kImpTextSize);
  plat::TextFace(plat::normal);
  if (cell.h == kImportColCheck) {
    if (cell.v < fieldCount) {
      const short box = Scaled(9);
      DrawCheckRect(short(r->left + (r->right - r->left - box) / 2), short(r->top + (r->bottom - r->top - box) / 2),
                    GetFieldValid(cell.v) != kImportOff, false, GetFieldValid(cell.v) == kImportAlways);
    }
    plat::MoveTo(short(r->right - 1), r->top);
    plat::LineTo(short(r->right - 1), short(r->bottom - 1));
    return;
  }
  const std::string shown = GetCellText(cell, 0);
  if (shown.empty()) return;
  const short left = short(r->left + Scaled(kImpTextInset));
  plat::MoveTo(left, short(r->bottom - Scaled(kImpBaseLine)));
  plat::DrawText(FitImportCellText(shown, short(r->right - left)));
}

void CImport::ChangeSize(Rect* delta, bool redraw) {
  CTable::ChangeSize(delta, redraw);
  SizeColumns();
}

void CImport::SizeColumns() {
  // The constructor's FitToEnclosure comes before AddCol, so a resize it causes can arrive while
  // there are no columns.
  if (GetColCount() < 3) return;
  SetColWidthScale(kImportColCheck, kImportCheckWidth);
  SetColWidthScale(kImportColName, kImportNameWidth);
  // The samples get what the other two columns leave, but never less than the name column's width,
  // even if the columns together are then wider than the table.
  const long rest = std::max<long>(long(width) - GUIScaleSize(kImportCheckWidth + kImportNameWidth),
                                   GUIScaleSize(kImportNameWidth));
  SetColWidth(kImportColSample, short(rest));
}

void CImport::RedrawSamples(long firstRow) {
  if (firstRow < 0) firstRow = 0;
  for (long row = firstRow; row < GetRowCount(); ++row) RefreshCell({row, kImportColSample});
}

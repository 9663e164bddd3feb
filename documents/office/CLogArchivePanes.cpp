/*
 * Lets the user pick a log and shows its entries in a table. Opening a row in the first pane reads
 * that log, either from the properties file or from an archive file, and hands it to ViewLog,
 * which runs a modal dialog around the second pane. Both panes give their base class an array of
 * pointers into data they own, so that data must stay in place while the array is attached, and
 * the destructors detach it first.
 */
#include "documents/office/CLogArchivePanes.h"

#include <algorithm>
#include <utility>

#include "framework/core/CVoidPtrArray.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "documents/office/CChangeLog.h"
#include "documents/office/CLogList.h"
#include "documents/office/CLogRecord.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "ui/controls/CButton.h"
#include "ui/dialogs/CDialog.h"
#include "ui/tables/CChooseFileRef.h"
#include "util/dates/DateText.h"

namespace fs = std::filesystem;

namespace {

constexpr short kOKItem = 1;
constexpr short kCancelItem = 3;
constexpr short kButtonTitles = 2003;
constexpr short kCloseTitle = 17;
constexpr short kEditMenu = 3;
constexpr short kEditButtonFlags = 65;  // placed by the table, with Info

std::string WithoutExtension(const std::string& name) {
  // Cuts at the last dot, so "a.b.zlg" becomes "a.b"; a name whose only dot comes first is kept
  // whole.
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}


void DrawFitted(const std::string& text, Rect* r, short inset, short aboveBottom) {
  // The inset narrows the text as well as moving it: a cell from 10 to 110 with inset 2 starts at
  // 12 and has 98 left for fitting.
  const short left = short(r->left + inset);
  plat::MoveTo(left, short(r->bottom - GUIScaleSize(aboveBottom)));
  plat::DrawText(CChooseFileRef::FitText(text, short(r->right - left)));
}

}  // namespace

// ---- The list of logs.

CChooseLogFile::CChooseLogFile(CScrollPane* scrollPane, CBureaucrat* supervisor, CPropsDoc* aDoc, fs::path aFolder)
    : CChoosePane(scrollPane, supervisor), doc(aDoc), folder(std::move(aFolder)) {
  SetDblClickCmd(kOpenCommand);
  // The title of the current log must come first, because row 0 is read from the properties file
  // and later rows are used as file names.
  names.push_back(plat::IndString(kPropsMessages, kCurrentLogTitle));
  for (std::string& name : CChangeLog::ListLogArchiveFiles(folder)) names.push_back(std::move(name));
  rows = std::make_unique<CVoidPtrArray>(short(8));
  // The array points at the strings inside names, so names must not grow or be reordered after
  // this.
  for (std::string& name : names) rows->Add(&name);
  SetArray(rows.get(), false);
  if (auto* window = dynamic_cast<CWindow*>(GetWindow())) {
    if (CView* cancel = window->FindViewByID(kCancelItem)) cancel->Hide();
    if (auto* ok = dynamic_cast<CButton*>(window->FindViewByID(kOKItem))) {
      Str255 title;
      plat::SetPString(title, plat::IndString(kButtonTitles, kCloseTitle));
      // Byte 0 of a Pascal string is its length; without a title in the resources the button keeps
      // the one it has.
      if (title[0]) ok->SetTitle(title);
    }
    if (auto* pane = dynamic_cast<CPane*>(scrollPane->GetEnclosure())) AddEditButtons(pane, kEditButtonFlags);
  }
}

// Members are destroyed before the base part, so the base must be made to forget rows while it
// still exists.
CChooseLogFile::~CChooseLogFile() { SetArray(nullptr, false); }

std::string CChooseLogFile::GetCellText(TableCell cell, short) {
  if (cell.v < 0 || std::size_t(cell.v) >= names.size() || cell.h != 0) return {};
  // Row 0 is a title, not a file name, so a dot in it must not be taken for an extension.
  return cell.v == 0 ? names[0] : WithoutExtension(names[std::size_t(cell.v)]);
}

void CChooseLogFile::DrawCell(TableCell cell, Rect* r) {
  plat::TextFont(kTextFont);
  GUITextSize(kTextSize);
  DrawFitted(GetCellText(cell, 0), r, CViewArchive::kTextInset, CViewArchive::kBaseLineAboveBottom);
}

void CChooseLogFile::UpdateMenus() {
  CChoosePane::UpdateMenus();
  if (!gBartender) return;
  gBartender->EnableMenu(kEditMenu);
  gBartender->EnableCmd(kOpenCommand);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kEditObjectKind, 2, false);
}

bool CChooseLogFile::BecomeGopher(bool become) {
  if (!CChoosePane::BecomeGopher(become)) return false;
  if (become && gBartender) gBartender->EnableMenu(kEditMenu);
  return true;
}

std::unique_ptr<CLogList> CChooseLogFile::ReadLog(long row, std::string* title) {
  if (row < 0 || std::size_t(row) >= names.size()) Failure(kFailCancelled, 0);
  if (row == 0) {
    auto log = std::make_unique<CLogList>();
    log->SetResType(kRecLogCurrent);
    log->SetResID(kLogCurrentID);
    doc->Read1Object(log.get());  // none yet: an empty log
    *title = names[0];
    return log;
  }
  // Uses the name with its extension as listed; the shortened form serves for display only.
  auto log = CChangeLog::ReadLogArchiveFile(folder / names[std::size_t(row)]);
  *title = WithoutExtension(names[std::size_t(row)]);
  return log;
}

void CChooseLogFile::DoCommand(long command) {
  // Double clicks arrive here too, since the constructor made this the double-click command.
  if (command != kOpenCommand) {
    CChoosePane::DoCommand(command);
    return;
  }
  const long line = GetSelectedLine();
  if (line < 1) return;
  std::string title;
  std::unique_ptr<CLogList> log = ReadLog(line - 1, &title);
  ViewLog(doc, std::move(log), title);
}

// ---- One log's entries.

CViewArchive::CViewArchive(CScrollPane* scrollPane, CBureaucrat* supervisor, CPropsDoc* aDoc,
                           std::unique_ptr<CLogList> aLog)
    : CChoosePane(scrollPane, supervisor), doc(aDoc), log(std::move(aLog)) {
  SetDblClickCmd(0);
  SetDefaultsScale(kDefaultWidth, kRowHeight);
  rows = std::make_unique<CVoidPtrArray>(short(16));
  // The rows point at entries that belong to log, which this pane keeps for as long as it shows
  // them. A null log gives an empty table.
  for (long i = 1; log && i <= log->GetNumRecords(); ++i) rows->Add(log->NthRecord(i));
  SetArray(rows.get(), false);
  // Adds the missing columns after the last one: a pane that starts with 1 column gets 6 more
  // after column 0.
  if (GetColCount() < kColumns) AddCol(short(kColumns - GetColCount()), short(GetColCount() - 1));
  // Sets a common width first, then overrides the ends: 120, five times 100, and 400 make 1020
  // before scaling.
  for (short c = 0; c < kColumns; ++c) SetColWidthScale(c, kDefaultWidth);
  SetColWidthScale(0, kUserWidth);
  SetColWidthScale(kColumns - 1, kDescriptionWidth);
}

// Detaches the array before rows and the log's entries are destroyed.
CViewArchive::~CViewArchive() { SetArray(nullptr, false); }

std::string CViewArchive::GetCellText(TableCell cell, short) {
  if (!log || cell.v < 0 || cell.v >= log->GetNumRecords()) return {};
  // Table rows count from 0, log entries from 1.
  CLogRecord* entry = log->NthRecord(cell.v + 1);
  switch (cell.h) {
    case 0:
      return doc ? StdString(doc->Users()->GetUsersName(entry->user)) : std::string();
    case 1:
      return MyLongDateString(entry->time, kShortDate) + " " + MyLongTimeString(entry->time, true);
    case 2:
      return StdString(entry->fileName);
    case 3:
      // Kind 0 is shown empty without a lookup; other kinds serve directly as the index into the
      // string list.
      return entry->kind == 0 ? std::string() : plat::IndString(kLogKindNames, entry->kind);
    case 4:
      return StdString(entry->text1);
    case 5:
      return StdString(entry->text2);
    case 6:
      return StdString(GetChangeDesc(entry->kind, &entry->change));
    default:
      return {};
  }
}

void CViewArchive::DrawCell(TableCell cell, Rect* r) {
  plat::TextFont(kTextFont);
  GUITextSize(kTextSize);
  DrawFitted(GetCellText(cell, 0), r, kTextInset, kBaseLineAboveBottom);
}

void CViewArchive::DoClick(EventRef, Point, short, long) {}

// Refuses to become the target, but still lets the base class handle giving it up.
bool CViewArchive::BecomeGopher(bool become) { return become ? false : CChoosePane::BecomeGopher(false); }

void ViewLog(CPropsDoc* doc, std::unique_ptr<CLogList> log, const std::string& title) {
  auto dialog = std::make_unique<CChooseDir>(short(0), kViewLogDialog, true, nullptr);
  CWindow* window = dialog->GetWindow();
  FailNIL(window);
  Str255 p;
  plat::SetPString(p, title);
  window->SetTitle(p);
  auto* scroll = dynamic_cast<CScrollPane*>(dialog->GetScrollingField());
  FailNIL(scroll);
  // The log moves into the pane, so the entries its rows point at live as long as the pane does.
  new CViewArchive(scroll, dialog.get(), doc, std::move(log));
  dialog->DoModalDialog(cmdOK);
  window->Hide();
}

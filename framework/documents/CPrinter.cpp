/*
 * Runs print jobs for a CPrintable and keeps the page layout they use. The print settings and page
 * format outlive the print session, which is opened for a piece of work and closed after it,
 * usually by a SessionScope. The layout is two lists of strips, column widths and row heights,
 * which the document fills in Paginate and from which page numbers, positions and counts are
 * worked out. DoPrint settles the settings and the range, then PrintPageRange calls the document's
 * AboutToPrint, Paginate if there are no strips, PrintPageOfDoc for the pages, and DonePrinting. A
 * change of page setup empties the strips, so the next job paginates again.
 */
#include "framework/documents/CPrinter.h"

#include <algorithm>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/Allocation.h"
#include "framework/core/DialogPosition.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/documents/CPrintable.h"
#include "platform/dialogs/Alerts.h"
#include "platform/draw/GrafPort.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"

namespace {

constexpr short kStripBlockSize = 3;
constexpr OSType kPrintAlertType = FourCC("ALRT");
// What the page-range call takes for "no upper limit".
constexpr plat::UInt32 kNoUpperLimit = plat::UInt32(-1);

// Whether the user may be asked something now: not while an Apple event
// is handled whose sender allows no interaction. The dialogs may bring the
// program to the front; a refusal only means going on without them.
bool UserMayBeAsked() {
  // Without an application object there is no event handling to consult, so asking is allowed.
  if (!gApplication) return true;
  try {
    return gApplication->RequestInteraction(true);
  } catch (const CException&) {
    return false;
  }
}

void PositionIfThere(short alertId) {
  if (plat::GetResource(kPrintAlertType, alertId)) PositionDialog(kPrintAlertType, alertId);
}

// Closes the session at the end of a scope when the scope opened it.
class SessionScope {
 public:
  // Pass `opened` as false when an outer caller opened the session: the scope then leaves it open
  // for that caller, which still needs it.
  SessionScope(CPrinter& printer, bool opened) : printer(printer), opened(opened) {}
  ~SessionScope() {
    if (opened) printer.ClosePrintMgr();
  }
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

 private:
  CPrinter& printer;
  bool opened;
};

}  // namespace

CPrinter::CPrinter() = default;

// Takes over `oldRecord` and disposes of it on success and on a CException alike, so the caller
// must not use it again. The session lasts only for the conversion; the settings and format stay.
// The catch releases what was made so far, because the destructor does not run for an object whose
// constructor raised.
CPrinter::CPrinter(CPrintable* doc, Handle oldRecord) {
  try {
    OpenPrintMgr(false);
    if (sessionOpen && plat::PMSessionError(session) == plat::noErr && oldRecord) {
      plat::PMPrintSettings settings = nullptr;
      plat::PMPageFormat format = nullptr;
      const OSStatus err = plat::PMSessionConvertOldPrintRecord(session, oldRecord, &settings, &format);
      _TCLForgetHandle(&oldRecord);
      FailOSErr(short(err));
      // OpenPrintMgr has already made default settings and a default format; they are released
      // before the converted ones take their place.
      plat::PMRelease(printSettings);
      plat::PMRelease(pageFormat);
      printSettings = settings;
      pageFormat = format;
      plat::Boolean changed = false;
      FailOSErr(short(plat::PMSessionValidatePrintSettings(session, printSettings, &changed)));
      settingsChanged = changed;
      // An error left in the session only warns the user; construction goes on with the converted
      // settings.
      if (const OSStatus sessionErr = plat::PMSessionError(session); sessionErr != plat::noErr) {
        std::string text;
        plat::GetIndString(text, kGeneralAlertStrings, kStoredSetupTrouble);
        plat::ParamText(text);
        PositionIfThere(kPrintWarningAlert);
        plat::CautionAlert(kPrintWarningAlert);
        ErrorAlert(sessionErr, 0);
      }
    }
    _TCLForgetHandle(&oldRecord);
    ClosePrintMgr();
    printDirection = kPrintColumnByColumn;
    document = doc;
    MakeStrips();
  } catch (const CException&) {
    _TCLForgetHandle(&oldRecord);
    ReleaseAll();
    throw;
  }
}

CPrinter::~CPrinter() { ReleaseAll(); }

// The session is closed first, while the settings and format its job may use still exist.
void CPrinter::ReleaseAll() {
  ClosePrintMgr();
  _TCLForgetHandle(&oldPrintRecord);
  plat::PMRelease(printSettings);
  printSettings = nullptr;
  plat::PMRelease(pageFormat);
  pageFormat = nullptr;
  columnWidths.reset();
  rowHeights.reset();
}

void CPrinter::MakeStrips() {
  columnWidths = std::make_unique<CRunArray>(kStripBlockSize);
  rowHeights = std::make_unique<CRunArray>(kStripBlockSize);
}

// Answers true at once when a session is open, so a caller that means to close only its own
// session must test sessionOpen beforehand. Settings and format are created only when missing,
// which keeps the user's choices from one session to the next. On failure the session is released
// and nulled, and `alert` decides whether the user may be told.
bool CPrinter::OpenPrintMgr(bool alert) {
  if (sessionOpen) return true;
  OSStatus err = plat::PMCreateSession(&session);
  if (err == plat::noErr && !pageFormat) {
    err = plat::PMCreatePageFormat(&pageFormat);
    if (err == plat::noErr) err = plat::PMSessionDefaultPageFormat(session, pageFormat);
  }
  if (err == plat::noErr && !printSettings) {
    err = plat::PMCreatePrintSettings(&printSettings);
    if (err == plat::noErr) err = plat::PMSessionDefaultPrintSettings(session, printSettings);
  }
  sessionOpen = err == plat::noErr;
  if (!sessionOpen) {
    plat::PMRelease(session);
    session = nullptr;
    if (alert && UserMayBeAsked()) {
      PositionIfThere(kPrintSessionAlert);
      plat::StopAlert(kPrintSessionAlert);
      ErrorAlert(err, 0);
    }
  }
  return sessionOpen;
}

void CPrinter::ClosePrintMgr() {
  if (!sessionOpen) return;
  // What is still open is ended from the inside out: page, document, then the session itself.
  if (pageOpen) plat::PMSessionEndPage(session);
  pageOpen = false;
  if (documentOpen) plat::PMSessionEndDocument(session);
  documentOpen = false;
  plat::PMRelease(session);
  session = nullptr;
  sessionOpen = false;
}

OSStatus CPrinter::GetPrintError() { return session ? plat::PMSessionError(session) : kPrintNoSession; }

bool CPrinter::ShowDialogs() { return true; }

void CPrinter::GetPrintRecord(plat::PMPrintSettings* settings, plat::PMPageFormat* format) {
  // True only when this call opened the session, so one already open survives the scope below.
  const bool opened = !sessionOpen && OpenPrintMgr(false);
  SessionScope scope(*this, opened);
  if (sessionOpen && printSettings) {
    plat::Boolean changed = false;
    FailOSErr(short(plat::PMSessionValidatePrintSettings(session, printSettings, &changed)));
    FailOSErr(short(plat::PMSessionValidatePageFormat(session, pageFormat, &changed)));
  }
  // The caller gets the printer's own objects, not copies, and must not release them. If no
  // session could be opened they are handed out without validation.
  if (settings) *settings = printSettings;
  if (format) *format = pageFormat;
}

Handle CPrinter::GetOldPrintRecord() {
  // Called for its validation alone; it closes any session it opened, hence the separate open
  // below.
  GetPrintRecord(nullptr, nullptr);
  const bool opened = !sessionOpen && OpenPrintMgr(true);
  if (!sessionOpen) return nullptr;
  SessionScope scope(*this, opened);
  // The printer owns the record it returns, and the next call disposes of it, so a caller must not
  // keep the handle across calls.
  _TCLForgetHandle(&oldPrintRecord);
  Handle record = nullptr;
  FailOSErr(short(plat::PMSessionMakeOldPrintRecord(session, printSettings, pageFormat, &record)));
  oldPrintRecord = record;
  return oldPrintRecord;
}

void CPrinter::GetPageInfo(Rect* paper, Rect* page, short* hRes, short* vRes) {
  *paper = Rect{};
  *page = Rect{};
  *hRes = 0;
  *vRes = 0;
  if (!pageFormat) return;
  plat::PMRect paperRect, pageRect;
  plat::PMResolution res;
  plat::PMGetAdjustedPaperRect(pageFormat, &paperRect);
  plat::PMGetAdjustedPageRect(pageFormat, &pageRect);
  plat::PMGetResolution(pageFormat, &res);
  // Doubles are cut toward zero, as the page geometry is kept in whole points.
  auto cut = [](const plat::PMRect& r) {
    return Rect{short(r.top), short(r.left), short(r.bottom), short(r.right)};
  };
  *paper = cut(paperRect);
  *page = cut(pageRect);
  *hRes = short(res.hRes);
  *vRes = short(res.vRes);
}

bool CPrinter::DoPageSetup() {
  bool opened = false;
  if (!sessionOpen) {
    if (!OpenPrintMgr(true)) return false;
    opened = true;
  }
  plat::Boolean accepted = false;
  {
    SessionScope scope(*this, opened);
    FailOSErr(short(plat::PMSessionPageSetupDialog(session, pageFormat, &accepted)));
  }
  // Strips measured for the former page size no longer fit; emptying them makes the next job call
  // Paginate. A cancelled dialog keeps them.
  if (accepted) ResetPagination();
  return accepted;
}

// Changes only how page numbers map to strips; the strips themselves stay valid.
void CPrinter::SetPrintDir(long direction) { printDirection = direction; }

// ---------------------------------------------------------------------------
// Pagination

bool CPrinter::HavePagination() {
  // Both lists are needed, as a page is the crossing of one column with one row.
  return columnWidths && rowHeights && columnWidths->GetNumItems() > 0 && rowHeights->GetNumItems() > 0;
}

void CPrinter::ResetPagination() {
  if (columnWidths) columnWidths->DisposeAll();
  if (rowHeights) rowHeights->DisposeAll();
}

// Lays out a uniform grid of whole pages. With a page rectangle 576 wide and 720 high, 2 rows and
// 3 columns give three widths of 576 and two heights of 720. Old strips are dropped even when
// there is no page format to measure, which leaves no pagination.
void CPrinter::SetStrips(short rows, short columns) {
  ResetPagination();
  if (!pageFormat || !columnWidths || !rowHeights) return;
  Rect paper, page;
  short hRes = 0, vRes = 0;
  GetPageInfo(&paper, &page, &hRes, &vRes);
  if (columns > 0) columnWidths->InsertValue(1, page.right - page.left, columns);
  if (rows > 0) rowHeights->InsertValue(1, page.bottom - page.top, rows);
}

// An existing column is replaced; any other number appends one strip at the end. With two columns
// set, asking for column 5 therefore creates column 3.
void CPrinter::SetStripWidth(short column, short width) {
  if (!columnWidths) return;
  if (column >= 1 && column <= columnWidths->GetNumItems())
    columnWidths->SetValue(column, width);
  else
    columnWidths->InsertValue(columnWidths->GetNumItems() + 1, width, 1);
}

void CPrinter::SetStripHeight(short row, short height) {
  if (!rowHeights) return;
  if (row >= 1 && row <= rowHeights->GetNumItems())
    rowHeights->SetValue(row, height);
  else
    rowHeights->InsertValue(rowHeights->GetNumItems() + 1, height, 1);
}

// `position` is measured from the left edge of the whole content, while the list stores widths.
// After widths of 500 and 400, a break for column 3 at 1200 stores 300. Earlier columns must be
// set first, and changing one later shifts the breaks after it.
void CPrinter::SetHorizPageBreak(short column, long position) {
  if (!columnWidths) return;
  SetStripWidth(column, short(position - columnWidths->SumRange(1, column - 1)));
}

// Works down the rows as SetHorizPageBreak works across the columns, so rows must be set from the
// top.
void CPrinter::SetVertPageBreak(short row, long position) {
  if (!rowHeights) return;
  SetStripHeight(row, short(position - rowHeights->SumRange(1, row - 1)));
}

void CPrinter::SetAllStripWidths(short width) {
  if (!columnWidths) return;
  // The count is read before the list is emptied; the same number of strips comes back with the
  // new width.
  const long n = columnWidths->GetNumItems();
  columnWidths->DisposeAll();
  if (n > 0) columnWidths->InsertValue(1, width, n);
}

void CPrinter::SetAllStripHeights(short height) {
  if (!rowHeights) return;
  const long n = rowHeights->GetNumItems();
  rowHeights->DisposeAll();
  if (n > 0) rowHeights->InsertValue(1, height, n);
}

void CPrinter::GetStripCount(short* rows, short* columns) {
  *rows = rowHeights ? short(rowHeights->GetNumItems()) : 0;
  *columns = columnWidths ? short(columnWidths->GetNumItems()) : 0;
}

// Turns a page number, counted from 1, into a row and column, also counted from 1. With 3 rows and
// 2 columns, page 5 gives p = 4: column by column that is row 2, column 2; row by row it is row 3,
// column 1.
void CPrinter::PageNumToStrips(short page, short* row, short* column) {
  short rows = 0, columns = 0;
  GetStripCount(&rows, &columns);
  if (rows < 1 || columns < 1) {
    // Without strips there is no page to find; answer none rather than divide by zero.
    *row = 0;
    *column = 0;
    return;
  }
  const short p = short(page - 1);
  // Any direction other than kPrintRowByRow goes down a column before moving to the next.
  if (printDirection != kPrintRowByRow) {
    *row = short(p % rows + 1);
    *column = short(p / rows + 1);
  } else {
    *row = short(p / columns + 1);
    *column = short(p % columns + 1);
  }
}

void CPrinter::GetPageStart(short page, LongPt* start) {
  short row = 0, column = 0;
  PageNumToStrips(page, &row, &column);
  // Adds up the strips before the page's own: with widths of 500 and 400, a page in column 2
  // starts at 500.
  start->h = columnWidths ? columnWidths->SumRange(1, column - 1) : 0;
  start->v = rowHeights ? rowHeights->SumRange(1, row - 1) : 0;
}

void CPrinter::GetPageArea(short page, LongRect* area) {
  short row = 0, column = 0;
  PageNumToStrips(page, &row, &column);
  LongPt start;
  GetPageStart(page, &start);
  const long width = columnWidths ? columnWidths->GetValue(column) : 0;
  const long height = rowHeights ? rowHeights->GetValue(row) : 0;
  SetLongRect(area, start.h, start.v, start.h + width, start.v + height);
}

// Answers at least 1, even without strips, so that DoPrint can offer the dialog a range from 1 to
// 1. Use HavePagination to learn whether there is anything to print.
short CPrinter::PageCount() {
  short rows = 0, columns = 0;
  GetStripCount(&rows, &columns);
  return short(std::max(long(rows) * columns, 1L));
}

// ---------------------------------------------------------------------------
// Printing

void CPrinter::DoPrint() {
  plat::PMPrintSettings settings = nullptr;
  plat::PMPageFormat format = nullptr;
  GetPrintRecord(&settings, &format);
  OpenPrintMgr(true);
  // The session is closed afterwards, whatever happens.
  SessionScope scope(*this, true);
  printAccepted = false;
  if (sessionOpen && printSettings && ShowDialogs() && UserMayBeAsked()) {
    // The dialog shows the last page, so the pages must be counted before it opens.
    if (!HavePagination() && document) document->Paginate();
    const plat::UInt32 pages = plat::UInt32(PageCount());
    plat::PMSetFirstPage(printSettings, 1);
    plat::PMSetLastPage(printSettings, pages);
    plat::PMSetPageRange(printSettings, 1, kNoUpperLimit);
    plat::PMSetCopies(printSettings, 1);
    plat::Boolean accepted = false;
    FailOSErr(short(plat::PMSessionPrintDialog(session, printSettings, pageFormat, &accepted)));
    printAccepted = accepted;
  } else {
    // The job's choices go back to the defaults; the page format stays as
    // the user set it up, so the pages are laid out as they were made.
    if (sessionOpen && printSettings) plat::PMSessionDefaultPrintSettings(session, printSettings);
    if (printSettings) {
      plat::PMSetFirstPage(printSettings, 1);
      plat::PMSetLastPage(printSettings, kPrintNoLimitPage);
      plat::PMSetPageRange(printSettings, 1, kPrintNoLimitPage);
      plat::PMSetCopies(printSettings, 1);
    }
    printAccepted = true;
  }
  // A cancelled dialog ends here, before PrintPageRange, so the document gets neither AboutToPrint
  // nor DonePrinting.
  if (!printAccepted || !printSettings) return;

  // The dialog may have changed settings the layout depends on, so the strips counted for it are
  // dropped and PrintPageRange paginates anew.
  ResetPagination();
  plat::UInt32 first = 1, last = kPrintNoLimitPage;
  FailOSErr(short(plat::PMGetFirstPage(printSettings, &first)));
  FailOSErr(short(plat::PMGetLastPage(printSettings, &last)));
  // Both ends are capped while still unsigned and wide, ahead of the casts to short in the call
  // below.
  first = std::min<plat::UInt32>(first, kPrintHighestFirstPage);
  if (last >= plat::kPMPrintAllPages) last = HavePagination() ? plat::UInt32(PageCount()) : kPrintNoLimitPage;
  last = std::min<plat::UInt32>(last, kPrintHighestFirstPage);
  PrintPageRange(short(first), short(last));
}

void CPrinter::PrintPageRange(short first, short last) {
  if (!printSettings) return;
  // Calls DonePrinting on every way out from here on, including the early returns and a raised
  // failure. Being declared outside the inner block, it runs after that block's SessionScope has
  // ended.
  struct Done {
    CPrintable* doc;
    ~Done() {
      if (doc) doc->DonePrinting();
    }
  } done{document};
  bool opened = false;
  OSStatus err = plat::noErr;
  {
    if (document) document->AboutToPrint(&first, &last);
    // Reached without a session only when the caller did not open one, as DoPrint does. A brief
    // session then validates the settings, and if that altered them the old strips are discarded.
    if (!sessionOpen && OpenPrintMgr(false)) {
      plat::Boolean changed = false;
      plat::PMSessionValidatePrintSettings(session, printSettings, &changed);
      if (changed) ResetPagination();
      ClosePrintMgr();
    }
    if (!HavePagination() && document) document->Paginate();
    // The document set no strips, which means there is nothing to print; no job is begun.
    if (!HavePagination()) return;
    if (!sessionOpen) {
      if (!OpenPrintMgr(false)) return;
      opened = true;
    }
    SessionScope scope(*this, opened);
    // Pages 4 to 6 give a range of 3. A reversed range such as 5 to 3 would give -1 and is raised
    // to 1, though the loop below then draws no page.
    plat::PMSetPageRange(printSettings, 1, plat::UInt32(std::max(last - first + 1, 1)));
    err = plat::PMSessionBeginDocument(session, printSettings, pageFormat);
    documentOpen = err == plat::noErr;
    try {
      for (short page = first; documentOpen && page <= last && err == plat::noErr; ++page) {
        err = plat::PMSessionBeginPage(session, pageFormat, nullptr);
        if (err != plat::noErr) break;
        pageOpen = true;
        // The page has its own port; the previous one is put back whether drawing succeeds or
        // raises, so later drawing does not land on the page.
        plat::GrafPtr saved = plat::GetPort();
        plat::GrafPtr port = nullptr;
        err = plat::PMSessionGetGraphicsContext(session, &port);
        if (err == plat::noErr) {
          plat::SetPort(port);
          try {
            document->PrintPageOfDoc(page);
          } catch (...) {
            plat::SetPort(saved);
            throw;
          }
        }
        plat::SetPort(saved);
        // Cleared before the page is ended, so ClosePrintMgr will not end it a second time.
        pageOpen = false;
        const OSStatus endErr = plat::PMSessionEndPage(session);
        // The first error is the one kept; ending the page still happens but cannot hide it.
        if (err == plat::noErr) err = endErr;
        if (err == plat::noErr) err = plat::PMSessionError(session);
      }
    } catch (const CException& e) {
      // The job is abandoned: nothing of it reaches the file or the printer.
      plat::PMSessionSetError(session, e.Code() != plat::noErr ? OSStatus(e.Code()) : OSStatus(plat::kPMGeneralError));
      // Page and document are ended with the error already set in the session. Clearing both flags
      // keeps the SessionScope from ending them again as the failure passes through.
      if (pageOpen) plat::PMSessionEndPage(session);
      pageOpen = false;
      if (documentOpen) plat::PMSessionEndDocument(session);
      documentOpen = false;
      throw;
    }
    // Also reached when a page failed with a code instead of raising, since a begun document must
    // still be ended.
    if (documentOpen) {
      documentOpen = false;
      const OSStatus endErr = plat::PMSessionEndDocument(session);
      if (err == plat::noErr) err = endErr;
    }
    if (err == plat::noErr) err = plat::PMSessionError(session);
  }
  // A cancel by the user is no failure.
  if (err != plat::noErr && err != plat::kPMCancel) FailOSErr(short(err));
}

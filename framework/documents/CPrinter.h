#pragma once
// A document's printer: the platform's print session, print settings and
// page format, the page-setup and print dialogs, the cutting of the
// document into pages, and the page loop in which the document draws each
// page.
//
// Pages are cut into strips: columns of page width across the document and
// rows of page height down it, each kept in a run array, in points in the
// document's 32-bit coordinates. Page n lies at the crossing of one column
// and one row; which one depends on the print direction.
//
// The session is opened only around each operation and closed after it;
// settings and page format live as long as the printer.
//
// The old-style print record a document stores is handed in and out in
// its stored (big-endian) byte order, exactly as the platform takes and
// gives it, so the bytes a document saved come back unchanged.

#include <memory>

#include "framework/core/CObject.h"
#include "framework/core/CRunArray.h"
#include "framework/core/LongGeometry.h"
#include "framework/core/Toolbox.h"
#include "platform/print/Printing.h"

class CPrintable;

// Page orders.
constexpr long kPrintRowByRow = 0;        // across, then down
constexpr long kPrintColumnByColumn = 1;  // down, then across

// Alerts of the printer: the session could not be opened; the stored page
// setup left the printer in an error state (the text is string 70 of the
// application's general alert strings, shown in the warning alert).
constexpr short kPrintSessionAlert = 250;
constexpr short kPrintWarningAlert = 128;
constexpr short kGeneralAlertStrings = 2002;
constexpr short kStoredSetupTrouble = 70;

// Page numbers the print settings ask for when nobody chooses them.
constexpr plat::UInt32 kPrintNoLimitPage = 9999;
constexpr short kPrintHighestFirstPage = 32767;
// The session's error when there is no session.
constexpr OSStatus kPrintNoSession = -2;

class CPrinter : public CObject {
 public:
  // An empty printer, without document or strips, for variants.
  CPrinter();
  // The printer of `doc` (not owned). `oldRecord`, when given, is the
  // stored page setup, in stored byte order; the printer takes it over. A
  // record the platform cannot use raises, and no printer is made.
  CPrinter(CPrintable* doc, Handle oldRecord);
  CPrinter(const CPrinter&) = delete;
  CPrinter& operator=(const CPrinter&) = delete;
  ~CPrinter() override;

  // The page setup as the old-style record, in stored byte order, owned by
  // the printer until the next call (callers copy it); null when no
  // session could be opened.
  virtual Handle GetOldPrintRecord();
  // Validates settings and page format against the printer and hands both
  // out, still owned by the printer.
  virtual void GetPrintRecord(plat::PMPrintSettings* settings, plat::PMPageFormat* format);
  // False for variants that print without dialogs.
  virtual bool ShowDialogs();
  // Opens the session, making page format and settings with the session's
  // defaults when there are none. On failure, when `alert` and the user
  // may be asked, says so with the session alert and the error alert.
  virtual bool OpenPrintMgr(bool alert);
  virtual void ClosePrintMgr();
  // Rectangles and resolutions of the page format, cut to whole points;
  // all zero without a page format.
  virtual void GetPageInfo(Rect* paper, Rect* page, short* hRes, short* vRes);
  // Runs the page-setup dialog; a confirmed change clears the pagination.
  virtual bool DoPageSetup();
  virtual void SetPrintDir(long direction);

  virtual bool HavePagination();
  virtual void ResetPagination();
  // `columns` strips of the page's width across, `rows` of its height down.
  virtual void SetStrips(short rows, short columns);
  // Makes `column` end at document position `position`.
  virtual void SetHorizPageBreak(short column, long position);
  virtual void SetVertPageBreak(short row, long position);
  virtual void SetAllStripWidths(short width);
  // Sets the column's width; a column past the last appends one strip.
  virtual void SetStripWidth(short column, short width);
  virtual void SetAllStripHeights(short height);
  virtual void SetStripHeight(short row, short height);
  virtual void GetStripCount(short* rows, short* columns);
  // Used only once there are strips both ways.
  virtual void PageNumToStrips(short page, short* row, short* column);
  virtual void GetPageStart(short page, LongPt* start);
  virtual void GetPageArea(short page, LongRect* area);

  // The print command: the print dialog (or, when the user may not be
  // asked, the default settings for pages 1 to 9999), then the pages
  // chosen. A cancel is quiet.
  virtual void DoPrint();
  // The page loop. The document hears DonePrinting in every case.
  virtual void PrintPageRange(short first, short last);

  OSStatus GetPrintError();
  bool GetPrintChanged() const { return settingsChanged; }
  bool GetPrintAccepted() const { return printAccepted; }
  long GetPrintDir() const { return printDirection; }

 protected:
  CPrintable* document = nullptr;  // not owned
  long printDirection = kPrintRowByRow;
  bool sessionOpen = false;
  bool documentOpen = false;
  bool pageOpen = false;
  bool settingsChanged = false;
  bool printAccepted = false;
  plat::PMPrintSession session = nullptr;
  plat::PMPrintSettings printSettings = nullptr;
  plat::PMPageFormat pageFormat = nullptr;
  Handle oldPrintRecord = nullptr;  // owned
  std::unique_ptr<CRunArray> columnWidths;
  std::unique_ptr<CRunArray> rowHeights;

 private:
  void ReleaseAll();
  short PageCount();
  void MakeStrips();
};

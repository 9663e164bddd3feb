#pragma once
// Printing: a print session with a page format and print settings, the
// page-setup and print dialogs, and a page loop whose pages are drawn in a
// print port and written through cairo into a PDF file. The PDF is kept at
// the destination file, or handed to the printing system when the
// destination is a printer.
//
// Geometry is in points (1/72 inch) at a resolution of 72. The page
// rectangle is the printable area with its top-left at (0, 0); the paper
// rectangle is the whole sheet around it (so its top-left is negative).
// Both are "adjusted": turned for landscape and divided by the scale, so
// they are what the program lays its pages out in.
//
// A print port is a 32-bit off-screen port the size of the page rectangle:
// every drawing call works in it, and ending the page places its pixels on
// the PDF page at the printable area's place and the chosen scale.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/draw/GrafPort.h"
#include "platform/types.h"

namespace plat {

struct PMPrintSessionRec;
struct PMPageFormatRec;
struct PMPrintSettingsRec;
using PMPrintSession = PMPrintSessionRec*;
using PMPageFormat = PMPageFormatRec*;
using PMPrintSettings = PMPrintSettingsRec*;

struct PMRect {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  friend bool operator==(const PMRect&, const PMRect&) = default;
};

struct PMResolution {
  double hRes = 72;
  double vRes = 72;
};

using PMOrientation = UInt16;
enum : PMOrientation {
  kPMPortrait = 1,
  kPMLandscape = 2,
};

using PMDestinationType = UInt16;
enum : PMDestinationType {
  kPMDestinationPrinter = 1,
  kPMDestinationFile = 2,  // a PDF file
};

// The last page of settings that print every page.
constexpr UInt32 kPMPrintAllPages = 0x7FFFFFFF;

// The scales a page format accepts, in percent.
constexpr double kPMMinScale = 25;
constexpr double kPMMaxScale = 400;

// US Letter with half-inch margins: a page of 540 × 720 points.
constexpr double kPMDefaultPaperWidth = 612;
constexpr double kPMDefaultPaperHeight = 792;
constexpr double kPMDefaultMargin = 36;

// The old-style print record that documents store: 120 bytes, big-endian
// (see FORMATS.md).
constexpr std::size_t kOldPrintRecordSize = 120;

// Printing errors. A cancel, in a dialog or while pages are printed, leaves
// the session's error at kPMCancel; the program treats that as no error.
enum : OSStatus {
  kPMCancel = 128,
  iPrAbort = 128,
  iIOAbort = -27,
  kPMGeneralError = -30870,
  kPMOutOfScope = -30871,  // a call out of order: a page outside a document, say
  kPMNoDefaultPrinter = -30872,
  kPMInvalidPrintSettings = -30875,
  kPMInvalidPageFormat = -30876,
  kPMValueOutOfRange = -30877,
};

// Objects are made by the Create calls (or the record conversion) and
// given up with PMRelease; null is accepted.
OSStatus PMCreateSession(PMPrintSession* session);
OSStatus PMCreatePageFormat(PMPageFormat* format);
OSStatus PMCreatePrintSettings(PMPrintSettings* settings);
void PMRelease(PMPrintSession session);  // an open document is thrown away
void PMRelease(PMPageFormat format);
void PMRelease(PMPrintSettings settings);

// The session's error: the first failure of its dialogs, pages or document,
// kPMCancel after a cancel.
OSStatus PMSessionError(PMPrintSession session);
OSStatus PMSessionSetError(PMPrintSession session, OSStatus error);

OSStatus PMSessionDefaultPageFormat(PMPrintSession session, PMPageFormat format);
OSStatus PMSessionDefaultPrintSettings(PMPrintSession session, PMPrintSettings settings);
// Brings values the printer cannot use within its limits; `changed` says
// whether anything was changed.
OSStatus PMSessionValidatePageFormat(PMPrintSession session, PMPageFormat format, Boolean* changed);
OSStatus PMSessionValidatePrintSettings(PMPrintSession session, PMPrintSettings settings, Boolean* changed);

// Page format.
OSStatus PMGetAdjustedPaperRect(PMPageFormat format, PMRect* rect);
OSStatus PMGetAdjustedPageRect(PMPageFormat format, PMRect* rect);
OSStatus PMGetResolution(PMPageFormat format, PMResolution* res);
OSStatus PMSetOrientation(PMPageFormat format, PMOrientation orientation);
OSStatus PMGetOrientation(PMPageFormat format, PMOrientation* orientation);
// kPMValueOutOfRange outside kPMMinScale..kPMMaxScale.
OSStatus PMSetScale(PMPageFormat format, double percent);
OSStatus PMGetScale(PMPageFormat format, double* percent);
// A portrait sheet of `width` × `height` points with `margin` on every side;
// kPMValueOutOfRange when no printable area would be left.
OSStatus PMSetPaperSize(PMPageFormat format, double width, double height, double margin = kPMDefaultMargin);

// Print settings. The page range is the pages a dialog may offer; a
// maximum of kPMPrintAllPages or more (or (UInt32)-1) means no limit.
OSStatus PMSetFirstPage(PMPrintSettings settings, UInt32 first);
OSStatus PMGetFirstPage(PMPrintSettings settings, UInt32* first);
OSStatus PMSetLastPage(PMPrintSettings settings, UInt32 last);
OSStatus PMGetLastPage(PMPrintSettings settings, UInt32* last);
OSStatus PMSetPageRange(PMPrintSettings settings, UInt32 minPage, UInt32 maxPage);
OSStatus PMGetPageRange(PMPrintSettings settings, UInt32* minPage, UInt32* maxPage);
OSStatus PMSetCopies(PMPrintSettings settings, UInt32 copies);
OSStatus PMGetCopies(PMPrintSettings settings, UInt32* copies);
// Where the pages go: a printer by name (empty: the default printer) or a
// PDF file by path.
OSStatus PMSessionSetDestination(PMPrintSession session, PMPrintSettings settings, PMDestinationType type,
                                 const std::string& location);
OSStatus PMSessionGetDestinationType(PMPrintSession session, PMPrintSettings settings, PMDestinationType* type);
OSStatus PMSessionGetDestinationLocation(PMPrintSession session, PMPrintSettings settings, std::string* location);

// The old-style print record. Converting makes new settings (the defaults)
// and a new page format from the record's page and paper rectangles, and
// keeps the record's bytes in the format; paramErr for a block that is not
// 120 bytes long, kPMInvalidPageFormat for rectangles or resolutions that
// describe no page. Making a record answers a new 120-byte block: the
// bytes kept from a conversion when the page geometry is unchanged, else
// those bytes (zeros for a format never converted) with the rectangles and
// resolutions written anew at 72.
OSStatus PMSessionConvertOldPrintRecord(PMPrintSession session, Handle record, PMPrintSettings* settings,
                                        PMPageFormat* format);
OSStatus PMSessionMakeOldPrintRecord(PMPrintSession session, PMPrintSettings settings, PMPageFormat format,
                                     Handle* record);

// The dialogs. When the layer draws its dialogs (see ModalDialog.h) each is
// a modal window the user answers (PrintDialogWindow.h); otherwise it is
// answered from the script below, else accepted as it stands. A cancel
// answers accepted false, changes nothing and sets the session's error to
// kPMCancel. The print dialog always offers to save the pages as a PDF
// file, and chooses that when the printing system has no printer: the file
// is then asked for through the save dialog (NavPutFile, scripted or
// drawn), whose cancel is a cancel of the print dialog.
OSStatus PMSessionPageSetupDialog(PMPrintSession session, PMPageFormat format, Boolean* accepted);
OSStatus PMSessionPrintDialog(PMPrintSession session, PMPrintSettings settings, PMPageFormat format,
                              Boolean* accepted);

// The page loop. Beginning the document checks the destination (a missing
// printer is kPMNoDefaultPrinter; a file goes first to a temporary file
// beside it, so a failed or cancelled job leaves an older file as it was).
// Pages are begun and ended in turn; the port of the open page is the
// session's graphics context. Ending the document writes the file or hands
// it to the printer with the settings' copies (a file holds each page
// once); a document ended after a cancel, an error or with no pages
// produces nothing, and answers the error (noErr after a cancel).
OSStatus PMSessionBeginDocument(PMPrintSession session, PMPrintSettings settings, PMPageFormat format);
OSStatus PMSessionBeginPage(PMPrintSession session, PMPageFormat format, const PMRect* pageFrame);
OSStatus PMSessionGetGraphicsContext(PMPrintSession session, GrafPtr* port);
OSStatus PMSessionEndPage(PMPrintSession session);
OSStatus PMSessionEndDocument(PMPrintSession session);

// Scripted answers for the dialogs, taken in order; 0 and empty mean "as it stands".
struct PageSetupAnswer {
  bool accept = true;
  PMOrientation orientation = 0;
  double scale = 0;
  double paperWidth = 0;
  double paperHeight = 0;
};
struct PrintDialogAnswer {
  bool accept = true;
  UInt32 firstPage = 0;
  UInt32 lastPage = 0;
  UInt32 copies = 0;
  std::string pdfPath;  // "save as PDF" to this file
  std::string printer;  // else to this printer, when named
};
void ScriptPageSetupDialog(PageSetupAnswer answer);
void ScriptPrintDialog(PrintDialogAnswer answer);
// The user cancels printing as page `page` of the next document is begun.
void ScriptPrintCancel(UInt32 page);
std::size_t ScriptedPrintAnswersLeft();
void ClearPrintScript();

// The printing system: the printers there are and how a finished PDF is
// handed to one. The layer uses CUPS; tests put a stand-in in its place.
struct PrintSpooler {
  // The printers' names; `defaultName` receives the default's, or empty.
  std::function<std::vector<std::string>(std::string* defaultName)> destinations;
  std::function<OSStatus(const std::string& printer, const std::filesystem::path& pdf, const std::string& title,
                         UInt32 copies)>
      submit;
};
// An empty spooler puts CUPS back.
void SetPrintSpooler(PrintSpooler spooler);

}  // namespace plat

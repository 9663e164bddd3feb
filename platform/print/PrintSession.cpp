/*
 * Turns the pages a program draws into a PDF through cairo, then moves it to the chosen file or
 * hands it to the spooler. The session carries the state between calls: BeginDocument copies the
 * settings and opens a temporary file, BeginPage supplies a fresh pixel port, EndPage paints that
 * port onto the PDF, and EndDocument delivers the result. The calls must nest in that order. An
 * error recorded in the session blocks further pages and makes EndDocument throw the document
 * away. The remaining functions create, check and change the page formats and settings that such a
 * job starts from.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

#include <cairo-pdf.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/draw/Fonts_p.h"
#include "platform/print/Print_p.h"
#include "platform/print/Printing.h"

namespace plat {
namespace {

constexpr const char* kJobTitle = "Vendiquill";

// Serves both creating the temporary file and renaming it into place, so ENOENT here means the
// target's folder is missing and is reported as dirNFErr.
OSStatus OutputErrnoToOSErr(int e) {
  switch (e) {
    case ENOENT:
      return dirNFErr;
    case EACCES:
    case EPERM:
      return permErr;
    case EROFS:
      return wPrErr;
    case ENOSPC:
      return dskFulErr;
    default:
      return ioErr;
  }
}

// The first failure stays the session's error.
OSStatus Fail(PMPrintSession s, OSStatus err) {
  // The caller still gets its own error back, even when an older one stays recorded: after a
  // cancel, a misplaced call returns kPMOutOfScope while the session keeps kPMCancel.
  if (s && s->error == noErr) s->error = err;
  return err;
}

void DisposePagePort(PMPrintSession s) {
  // No port means no page is open, so this may be called at any time. The port points at pageText
  // for its kept text, and both are finished with together.
  if (!s->port) return;
  s->pageText.clear();
  DisposeGWorld(s->port);
  s->port = nullptr;
}

// Throws away what the document wrote so far.
void DiscardDocument(PMPrintSession s) {
  // Works from any state, half-opened or already discarded, because each part is checked and then
  // reset. The session's error is left as it is, so callers can still read it afterwards.
  DisposePagePort(s);
  s->pageOpen = false;
  if (s->pdf) {
    cairo_surface_destroy(s->pdf);
    s->pdf = nullptr;
  }
  if (!s->output.empty()) {
    // With an error code the removal does not throw; a file that is already gone is no problem.
    std::error_code ec;
    std::filesystem::remove(s->output, ec);
    s->output.clear();
  }
  s->documentOpen = false;
}

// A new empty file for the PDF: beside the target for a file, so the
// finished file replaces it in one rename, else among the temporary files.
OSStatus MakeOutputFile(const PMPrintSettingsRec& job, std::filesystem::path* out) {
  std::string pattern;
  if (job.destination == kPMDestinationFile) {
    const std::filesystem::path target(job.location);
    // A location such as "docs/" names a folder and no file.
    if (target.filename().empty()) return paramErr;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // Appended piece by piece: GCC 12 mistakes "." + string&& for an
    // overlapping copy in optimised builds.
    std::string hidden(".");
    // "docs/report.pdf" gives "docs/.report.pdf.print-XXXXXX", where mkstemp replaces the six X's.
    // The same folder means the same file system, which rename needs.
    hidden += target.filename().string();
    hidden += ".print-XXXXXX";
    pattern = (folder / hidden).string();
  } else {
    std::error_code ec;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    pattern = ((ec ? std::filesystem::path("/tmp") : tmp) / "vendiquill-print-XXXXXX").string();
  }
  // mkstemp writes the chosen name into its argument, so it needs a writable buffer ending in a
  // null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return OutputErrnoToOSErr(errno);
  // Only the name is wanted: cairo opens the file again by its path.
  close(fd);
  *out = name.data();
  return noErr;
}

// A saved PDF gets the permissions any new file of the user's would.
void GiveUsualPermissions(const std::filesystem::path& file) {
  // The mask can only be read by setting it, so it is put back at once. mkstemp made the file for
  // its owner alone; with a mask of 022 it becomes 0644.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(file.c_str(), 0666 & ~mask);
}

}  // namespace

PaperGeometry OrientedPaper(const PMPageFormatRec& f) {
  // The stored paper is always the upright sheet; orientation is applied here, when a size is
  // needed. On a landscape sheet the top margin comes to the left and the right margin to the top.
  if (f.orientation != kPMLandscape) return f.paper;
  const PaperGeometry& p = f.paper;
  // Turned a quarter anticlockwise: the left margin comes to the bottom.
  return {p.height, p.width, p.marginRight, p.marginTop, p.marginLeft, p.marginBottom};
}

PMRect AdjustedPaperRect(const PMPageFormatRec& f) {
  const PaperGeometry p = OrientedPaper(f);
  // The rectangle is in drawing units, which grow as the scale shrinks, with the printable area's
  // top left at the origin. A 612 by 792 sheet with margins of 18 at 50 percent has k = 2, giving
  // top and left -36, bottom 1548 and right 1188.
  const double k = 100 / f.scale;
  return {-p.marginTop * k, -p.marginLeft * k, (p.height - p.marginTop) * k, (p.width - p.marginLeft) * k};
}

PMRect AdjustedPageRect(const PMPageFormatRec& f) {
  const PaperGeometry p = OrientedPaper(f);
  // For the same sheet at 50 percent this gives 1512 high and 1152 wide. EndPage scales it back
  // down by half, to 756 by 576 points.
  const double k = 100 / f.scale;
  return {0, 0, (p.height - p.marginTop - p.marginBottom) * k, (p.width - p.marginLeft - p.marginRight) * k};
}

OSStatus PMCreateSession(PMPrintSession* session) {
  if (!session) return paramErr;
  *session = new PMPrintSessionRec();
  return noErr;
}

OSStatus PMCreatePageFormat(PMPageFormat* format) {
  if (!format) return paramErr;
  *format = new PMPageFormatRec();
  return noErr;
}

OSStatus PMCreatePrintSettings(PMPrintSettings* settings) {
  if (!settings) return paramErr;
  *settings = new PMPrintSettingsRec();
  return noErr;
}

void PMRelease(PMPrintSession session) {
  if (!session) return;
  // A document still open is dropped along with its temporary file; only EndDocument delivers one.
  DiscardDocument(session);
  delete session;
}

void PMRelease(PMPageFormat format) { delete format; }
void PMRelease(PMPrintSettings settings) { delete settings; }

OSStatus PMSessionError(PMPrintSession session) { return session ? session->error : paramErr; }

OSStatus PMSessionSetError(PMPrintSession session, OSStatus error) {
  if (!session) return paramErr;
  // Replaces whatever was recorded, unlike Fail, and noErr clears it. Setting kPMCancel while a
  // document is open stops further pages and has EndDocument discard it.
  session->error = error;
  return noErr;
}

OSStatus PMSessionDefaultPageFormat(PMPrintSession session, PMPageFormat format) {
  if (!session || !format) return paramErr;
  *format = PMPageFormatRec{};
  return noErr;
}

OSStatus PMSessionDefaultPrintSettings(PMPrintSession session, PMPrintSettings settings) {
  if (!session || !settings) return paramErr;
  *settings = PMPrintSettingsRec{};
  return noErr;
}

OSStatus PMSessionValidatePageFormat(PMPrintSession session, PMPageFormat format, Boolean* changed) {
  if (!session || !format) return paramErr;
  // Kept so that changed reports real differences, not merely that a check ran.
  const PMPageFormatRec before = *format;
  PMPageFormatRec& f = *format;
  f.scale = std::clamp(f.scale, kPMMinScale, kPMMaxScale);
  if (f.orientation != kPMPortrait && f.orientation != kPMLandscape) f.orientation = kPMPortrait;
  const PaperGeometry& p = f.paper;
  // Paper that leaves no printable area or has a negative margin is replaced whole by the default,
  // not mended side by side. Zero margins are allowed.
  if (!(p.width > p.marginLeft + p.marginRight && p.height > p.marginTop + p.marginBottom &&
        std::min({p.marginTop, p.marginLeft, p.marginBottom, p.marginRight}) >= 0))
    f.paper = PaperGeometry{};
  if (changed)
    *changed = f.scale != before.scale || f.orientation != before.orientation || !(f.paper == before.paper);
  return noErr;
}

OSStatus PMSessionValidatePrintSettings(PMPrintSession session, PMPrintSettings settings, Boolean* changed) {
  if (!session || !settings) return paramErr;
  const PMPrintSettingsRec before = *settings;
  PMPrintSettingsRec& s = *settings;
  // The order matters, as each limit rests on the one before: the minimum is settled first, then
  // the maximum, then the first page, then the last. With a range of 3 to 10, pages 1 to 2 become
  // 3 to 3.
  s.copies = std::max<UInt32>(s.copies, 1);
  s.minPage = std::max<UInt32>(s.minPage, 1);
  s.maxPage = std::max(s.maxPage, s.minPage);
  s.firstPage = std::clamp(s.firstPage, s.minPage, s.maxPage);
  s.lastPage = std::clamp(s.lastPage, s.firstPage, std::max(s.maxPage, s.firstPage));
  if (changed)
    *changed = s.copies != before.copies || s.minPage != before.minPage || s.maxPage != before.maxPage ||
               s.firstPage != before.firstPage || s.lastPage != before.lastPage;
  return noErr;
}

OSStatus PMGetAdjustedPaperRect(PMPageFormat format, PMRect* rect) {
  if (!format || !rect) return paramErr;
  *rect = AdjustedPaperRect(*format);
  return noErr;
}

OSStatus PMGetAdjustedPageRect(PMPageFormat format, PMRect* rect) {
  if (!format || !rect) return paramErr;
  *rect = AdjustedPageRect(*format);
  return noErr;
}

OSStatus PMGetResolution(PMPageFormat format, PMResolution* res) {
  if (!format || !res) return paramErr;
  *res = PMResolution{};
  return noErr;
}

OSStatus PMSetOrientation(PMPageFormat format, PMOrientation orientation) {
  if (!format) return paramErr;
  if (orientation != kPMPortrait && orientation != kPMLandscape) return kPMValueOutOfRange;
  format->orientation = orientation;
  return noErr;
}

OSStatus PMGetOrientation(PMPageFormat format, PMOrientation* orientation) {
  if (!format || !orientation) return paramErr;
  *orientation = format->orientation;
  return noErr;
}

OSStatus PMSetScale(PMPageFormat format, double percent) {
  if (!format) return paramErr;
  // Written as a negated range test so that a NaN is refused too.
  if (!(percent >= kPMMinScale && percent <= kPMMaxScale)) return kPMValueOutOfRange;
  format->scale = percent;
  return noErr;
}

OSStatus PMGetScale(PMPageFormat format, double* percent) {
  if (!format || !percent) return paramErr;
  *percent = format->scale;
  return noErr;
}

OSStatus PMSetPaperSize(PMPageFormat format, double width, double height, double margin) {
  if (!format) return paramErr;
  // The print port is a 16-bit image, so a sheet is at most 100 inches.
  constexpr double kLargestSheet = 7200;
  // The margin applies to all four sides and must leave some area between them: a margin of 36
  // needs a width above 72. A refused size leaves the format untouched.
  if (!(margin >= 0 && width > 2 * margin && height > 2 * margin && width <= kLargestSheet &&
        height <= kLargestSheet))
    return kPMValueOutOfRange;
  format->paper = {width, height, margin, margin, margin, margin};
  return noErr;
}

OSStatus PMSetFirstPage(PMPrintSettings settings, UInt32 first) {
  if (!settings) return paramErr;
  // Stored unchecked; PMSessionValidatePrintSettings brings it into the allowed range.
  settings->firstPage = first;
  return noErr;
}

OSStatus PMGetFirstPage(PMPrintSettings settings, UInt32* first) {
  if (!settings || !first) return paramErr;
  *first = settings->firstPage;
  return noErr;
}

OSStatus PMSetLastPage(PMPrintSettings settings, UInt32 last) {
  if (!settings) return paramErr;
  // Any larger number means the same as kPMPrintAllPages.
  settings->lastPage = std::min(last, kPMPrintAllPages);
  return noErr;
}

OSStatus PMGetLastPage(PMPrintSettings settings, UInt32* last) {
  if (!settings || !last) return paramErr;
  *last = settings->lastPage;
  return noErr;
}

OSStatus PMSetPageRange(PMPrintSettings settings, UInt32 minPage, UInt32 maxPage) {
  if (!settings) return paramErr;
  // Capped before the test, so a minimum above kPMPrintAllPages is refused as well. The chosen
  // first and last pages are not moved to fit the new range.
  maxPage = std::min(maxPage, kPMPrintAllPages);
  if (minPage < 1 || maxPage < minPage) return paramErr;
  settings->minPage = minPage;
  settings->maxPage = maxPage;
  return noErr;
}

OSStatus PMGetPageRange(PMPrintSettings settings, UInt32* minPage, UInt32* maxPage) {
  if (!settings || !minPage || !maxPage) return paramErr;
  *minPage = settings->minPage;
  *maxPage = settings->maxPage;
  return noErr;
}

OSStatus PMSetCopies(PMPrintSettings settings, UInt32 copies) {
  if (!settings) return paramErr;
  if (copies < 1) return kPMValueOutOfRange;
  settings->copies = copies;
  return noErr;
}

OSStatus PMGetCopies(PMPrintSettings settings, UInt32* copies) {
  if (!settings || !copies) return paramErr;
  *copies = settings->copies;
  return noErr;
}

OSStatus PMSessionSetDestination(PMPrintSession session, PMPrintSettings settings, PMDestinationType type,
                                 const std::string& location) {
  if (!session || !settings) return paramErr;
  if (type != kPMDestinationPrinter && type != kPMDestinationFile) return kPMValueOutOfRange;
  // A file needs a path, but a printer may be left unnamed: BeginDocument then takes the default
  // one.
  if (type == kPMDestinationFile && location.empty()) return paramErr;
  settings->destination = type;
  settings->location = location;
  return noErr;
}

OSStatus PMSessionGetDestinationType(PMPrintSession session, PMPrintSettings settings, PMDestinationType* type) {
  if (!session || !settings || !type) return paramErr;
  *type = settings->destination;
  return noErr;
}

OSStatus PMSessionGetDestinationLocation(PMPrintSession session, PMPrintSettings settings, std::string* location) {
  if (!session || !settings || !location) return paramErr;
  *location = settings->location;
  return noErr;
}

OSStatus PMSessionBeginDocument(PMPrintSession s, PMPrintSettings settings, PMPageFormat format) {
  if (!s || !settings || !format) return paramErr;
  if (s->documentOpen) return Fail(s, kPMOutOfScope);
  // A new job starts with a clean slate: an earlier cancel is over.
  s->error = noErr;
  // A copy, so changing the caller's settings during the job has no effect on it.
  s->job = *settings;
  s->pagesBegun = s->pagesDone = 0;
  s->printer.clear();
  if (s->job.destination == kPMDestinationPrinter) {
    std::string defaultName;
    const std::vector<std::string> printers = SpoolerDestinations(&defaultName);
    const std::string wanted = s->job.location.empty() ? defaultName : s->job.location;
    // Checked before any file is made. A named printer that is gone is an error; the job is not
    // sent to the default one instead.
    if (wanted.empty() || std::find(printers.begin(), printers.end(), wanted) == printers.end())
      return Fail(s, kPMNoDefaultPrinter);
    s->printer = wanted;
  }
  if (OSStatus err = MakeOutputFile(s->job, &s->output); err != noErr) return Fail(s, err);
  const PaperGeometry paper = OrientedPaper(*format);
  // This size is only a start, as EndPage sets the size of each page from its own format. cairo
  // returns a surface even on failure, so the status has to be asked for.
  s->pdf = cairo_pdf_surface_create(s->output.c_str(), paper.width, paper.height);
  if (cairo_surface_status(s->pdf) != CAIRO_STATUS_SUCCESS) {
    DiscardDocument(s);
    return Fail(s, ioErr);
  }
  // Set last, so a failed start leaves no open document and the caller can begin again.
  s->documentOpen = true;
  return noErr;
}

OSStatus PMSessionBeginPage(PMPrintSession s, PMPageFormat format, const PMRect*) {
  if (!s || !format) return paramErr;
  if (!s->documentOpen || s->pageOpen) return Fail(s, kPMOutOfScope);
  if (s->error != noErr) return s->error;
  // Counted before the cancel check, so a cancel scripted for page 3 strikes as the third page
  // begins, with two pages behind it.
  ++s->pagesBegun;
  if (TakePrintCancel(s->pagesBegun)) return Fail(s, kPMCancel);
  // EndPage must place the page by the same format the port was sized from, even if the caller's
  // format changes in between.
  s->pageFormat = *format;
  const PMRect page = AdjustedPageRect(*format);
  // Part units are dropped and the sides capped, since a Rect holds 16-bit values.
  const Rect bounds{0, 0, SInt16(std::min(32767.0, std::trunc(page.bottom))),
                    SInt16(std::min(32767.0, std::trunc(page.right)))};
  if (OSErr err = NewGWorld(&s->port, 32, &bounds); err != noErr) return Fail(s, err);
  s->pageText.clear();
  // The port collects its text in the session's own list, which has to outlive it.
  s->port->keptText = &s->pageText;
  s->pageOpen = true;
  return noErr;
}

OSStatus PMSessionGetGraphicsContext(PMPrintSession s, GrafPtr* port) {
  if (!s || !port) return paramErr;
  *port = s->pageOpen ? s->port : nullptr;
  // Being called outside a page is returned but not recorded, so asking does no harm to the
  // document. The port is gone once EndPage has run.
  return s->pageOpen ? OSStatus(noErr) : OSStatus(kPMOutOfScope);
}

OSStatus PMSessionEndPage(PMPrintSession s) {
  if (!s) return paramErr;
  if (!s->pageOpen) return Fail(s, kPMOutOfScope);
  const PaperGeometry paper = OrientedPaper(s->pageFormat);
  // Must come before anything is drawn on the page, so that sheets of different sizes or
  // orientations can share a document.
  cairo_pdf_surface_set_size(s->pdf, paper.width, paper.height);
  cairo_t* cr = cairo_create(s->pdf);
  // Moves the origin to the printable area's corner before scaling, so the margins keep their true
  // size. At 50 percent with margins of 18, a port 1512 high covers 756 points from 18 down to 774
  // on a 792 sheet.
  cairo_translate(cr, paper.marginLeft, paper.marginTop);
  const double k = s->pageFormat.scale / 100;
  cairo_scale(cr, k, k);
  // The text goes under the pixels, which cover it: it is there to be
  // found and read, the page looks as it was drawn.
  cairo_set_source_rgb(cr, 1, 1, 1);
  for (const KeptTextRun& run : s->pageText) ShowKeptText(cr, run);
  s->pageText.clear();
  // Drawing still pending in the port's surface has to reach its pixels before they are used as a
  // source.
  cairo_surface_flush(s->port->ownSurface);
  cairo_set_source_surface(cr, s->port->ownSurface, 0, 0);
  // Pixels stay square when the page is scaled, as they were on screen.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_show_page(cr);
  // Read before the context is destroyed, as it holds any error from the steps above.
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  DisposePagePort(s);
  s->pageOpen = false;
  if (status != CAIRO_STATUS_SUCCESS) return Fail(s, ioErr);
  ++s->pagesDone;
  return noErr;
}

OSStatus PMSessionEndDocument(PMPrintSession s) {
  if (!s) return paramErr;
  if (!s->documentOpen) return Fail(s, kPMOutOfScope);
  // A page left open is finished for the caller. Its result needs no check, because a failure is
  // recorded in the session and seen by the next test.
  if (s->pageOpen) PMSessionEndPage(s);
  // A document without finished pages gives no file and no print job. A cancel counts as a normal
  // end and returns noErr, though PMSessionError still reports kPMCancel.
  if (s->error != noErr || s->pagesDone == 0) {
    DiscardDocument(s);
    return s->error == kPMCancel ? OSStatus(noErr) : s->error;
  }
  // Finishing writes the rest of the PDF, so a full disk may show only now; the status is read
  // after it and before the surface goes.
  cairo_surface_finish(s->pdf);
  const cairo_status_t status = cairo_surface_status(s->pdf);
  cairo_surface_destroy(s->pdf);
  s->pdf = nullptr;
  if (status != CAIRO_STATUS_SUCCESS) {
    DiscardDocument(s);
    return Fail(s, status == CAIRO_STATUS_WRITE_ERROR ? OSStatus(ioErr) : OSStatus(kPMGeneralError));
  }
  OSStatus err = noErr;
  if (s->job.destination == kPMDestinationFile) {
    GiveUsualPermissions(s->output);
    // Replaces an existing target in one step, so a failure up to here leaves the old file as it
    // was. Once renamed, the temporary name is forgotten.
    if (std::rename(s->output.c_str(), s->job.location.c_str()) != 0) err = OutputErrnoToOSErr(errno);
    else s->output.clear();
  } else {
    // The file is deleted right after this returns, so the spooler must be done with it by then.
    err = SpoolerSubmit(s->printer, s->output, kJobTitle, s->job.copies);
  }
  DiscardDocument(s);  // removes whatever temporary file is left
  return err == noErr ? noErr : Fail(s, err);
}

}  // namespace plat

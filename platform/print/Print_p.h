#pragma once
// The print objects behind the opaque handles; nothing outside
// platform/print includes it.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/draw/GrafPort.h"

#include "platform/print/Printing.h"

namespace plat {

// A sheet in points, portrait: its size and the unprintable margins.
struct PaperGeometry {
  double width = kPMDefaultPaperWidth;
  double height = kPMDefaultPaperHeight;
  double marginTop = kPMDefaultMargin;
  double marginLeft = kPMDefaultMargin;
  double marginBottom = kPMDefaultMargin;
  double marginRight = kPMDefaultMargin;
  friend bool operator==(const PaperGeometry&, const PaperGeometry&) = default;
};

struct PMPageFormatRec {
  PaperGeometry paper;
  PMOrientation orientation = kPMPortrait;
  double scale = 100;
  // The old-style record this format was made from, and the geometry it
  // gave, so an unchanged format gives the same bytes back.
  std::optional<std::array<UInt8, kOldPrintRecordSize>> record;
  PaperGeometry recordPaper;
  PMOrientation recordOrientation = kPMPortrait;
};

struct PMPrintSettingsRec {
  UInt32 firstPage = 1;
  UInt32 lastPage = kPMPrintAllPages;
  UInt32 minPage = 1;
  UInt32 maxPage = kPMPrintAllPages;
  UInt32 copies = 1;
  PMDestinationType destination = kPMDestinationPrinter;
  std::string location;
};

struct PMPrintSessionRec {
  OSStatus error = noErr;
  bool documentOpen = false;
  bool pageOpen = false;
  cairo_surface_t* pdf = nullptr;
  std::filesystem::path output;  // the temporary file being written
  PMPrintSettingsRec job;         // the settings the document began with
  std::string printer;           // the printer chosen at the beginning
  UInt32 pagesBegun = 0;
  UInt32 pagesDone = 0;
  GrafPtr port = nullptr;  // the open page's
  // The text drawn on the open page, set under its pixels as real text so
  // that the PDF can be searched and its text read.
  std::vector<KeptTextRun> pageText;
  PMPageFormatRec pageFormat;
};

// The paper and page rectangles a format gives, turned and scaled.
PMRect AdjustedPaperRect(const PMPageFormatRec& f);
PMRect AdjustedPageRect(const PMPageFormatRec& f);
// The paper as it lies for printing: landscape swaps width and height.
PaperGeometry OrientedPaper(const PMPageFormatRec& f);

// The dialogs' scripted answers, when one is queued.
bool TakePageSetupAnswer(PageSetupAnswer* answer);
bool TakePrintDialogAnswer(PrintDialogAnswer* answer);
// Whether the user cancels as page `page` is begun (taking the cancel).
bool TakePrintCancel(UInt32 page);

std::vector<std::string> SpoolerDestinations(std::string* defaultName);
OSStatus SpoolerSubmit(const std::string& printer, const std::filesystem::path& pdf, const std::string& title,
                       UInt32 copies);

}  // namespace plat

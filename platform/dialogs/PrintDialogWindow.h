#pragma once
// The drawn page-setup and print dialogs: modal windows of the layer that
// printing shows when dialogs are drawn (see ModalDialog.h). Each edits a
// copy of the choices and hands them back only when the user confirms.
//
// Page setup: the paper (US Letter or A4), the orientation and the scale in
// percent. Print: where the pages go (the printer, dimmed when there is
// none, or "Save as PDF", which is chosen when there is no printer and asks
// for the file through the save dialog when the user prints), the number
// of copies and the pages: all, or from one page to another. Number fields
// take digits; Tab moves to the next field, a click into a field moves
// there; Return answers the default button, Escape and Command-period
// cancel. A value out of range beeps and keeps the dialog open.

#include <string>
#include <string_view>

#include "platform/types.h"

namespace plat {

struct PageSetupChoice {
  bool landscape = false;
  double scale = 100;  // percent
  double paperWidth = 612;  // portrait, points
  double paperHeight = 792;
};

struct PrintChoice {
  std::string printer;  // the printer the pages may go to; empty: there is none
  bool toFile = false;  // "Save as PDF"
  std::string pdfPath;  // the file: proposed, and then chosen in the save dialog
  bool allPages = true;
  UInt32 firstPage = 1;
  UInt32 lastPage = 1;
  UInt32 minPage = 1;  // the pages the document has, as far as it knows
  UInt32 maxPage = 0xFFFFFFFF;
  UInt32 copies = 1;
};

// The papers the page-setup dialog offers, in points.
struct PaperChoice {
  std::string_view name;
  double width;
  double height;
};
inline constexpr PaperChoice kPaperChoices[] = {
    {"US Letter", 612, 792},
    {"A4", 595.28, 841.89},
};

// Answer true when the user confirmed, with `choice` changed; false, and
// `choice` as it was, when the user cancelled.
bool RunPageSetupWindow(PageSetupChoice* choice);
bool RunPrintWindow(PrintChoice* choice);
// The PDF file pages are saved to, asked for through the save dialog with
// the name of `proposed` (or "Untitled.pdf"); false when the user cancels.
bool ChoosePdfFile(const std::string& proposed, std::string* path);

// Where the drawn dialogs' fields lie in their content (local coordinates),
// for tests that click into them.
struct PrintDialogLayout {
  Rect printerRadio;
  Rect pdfRadio;
  Rect copiesField;
  Rect fromField;
  Rect toField;
};
PrintDialogLayout GetPrintDialogLayout();
struct PageSetupDialogLayout {
  Rect scaleField;
};
PageSetupDialogLayout GetPageSetupDialogLayout();

}  // namespace plat

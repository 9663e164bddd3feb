// The page-setup and print dialogs. Drawn when the layer draws its dialogs
// (a display, or a test that asks); otherwise each is answered from the
// scripted answers tests queue, else accepted as it stands.

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/dialogs/ModalDialog.h"
#include "platform/dialogs/PrintDialogWindow.h"
#include "platform/print/Print_p.h"
#include "platform/print/Printing.h"

namespace plat {
namespace {

std::mutex gPrintDialogsLock;
std::deque<PageSetupAnswer> gPageSetupAnswers;
std::deque<PrintDialogAnswer> gPrintAnswers;
std::optional<UInt32> gCancelAtPage;

}  // namespace

void ScriptPageSetupDialog(PageSetupAnswer answer) {
  std::lock_guard lock(gPrintDialogsLock);
  gPageSetupAnswers.push_back(answer);
}

void ScriptPrintDialog(PrintDialogAnswer answer) {
  std::lock_guard lock(gPrintDialogsLock);
  gPrintAnswers.push_back(std::move(answer));
}

void ScriptPrintCancel(UInt32 page) {
  std::lock_guard lock(gPrintDialogsLock);
  gCancelAtPage = page;
}

std::size_t ScriptedPrintAnswersLeft() {
  std::lock_guard lock(gPrintDialogsLock);
  return gPageSetupAnswers.size() + gPrintAnswers.size() + (gCancelAtPage ? 1 : 0);
}

void ClearPrintScript() {
  std::lock_guard lock(gPrintDialogsLock);
  gPageSetupAnswers.clear();
  gPrintAnswers.clear();
  gCancelAtPage.reset();
}

bool TakePageSetupAnswer(PageSetupAnswer* answer) {
  std::lock_guard lock(gPrintDialogsLock);
  if (gPageSetupAnswers.empty()) return false;
  *answer = gPageSetupAnswers.front();
  gPageSetupAnswers.pop_front();
  return true;
}

bool TakePrintDialogAnswer(PrintDialogAnswer* answer) {
  std::lock_guard lock(gPrintDialogsLock);
  if (gPrintAnswers.empty()) return false;
  *answer = std::move(gPrintAnswers.front());
  gPrintAnswers.pop_front();
  return true;
}

bool TakePrintCancel(UInt32 page) {
  std::lock_guard lock(gPrintDialogsLock);
  if (!gCancelAtPage || *gCancelAtPage != page) return false;
  gCancelAtPage.reset();
  return true;
}

namespace {

// The user's answer in the drawn page-setup dialog, as a scripted one.
PageSetupAnswer AskPageSetup(const PMPageFormatRec& format) {
  PageSetupChoice choice;
  choice.landscape = format.orientation == kPMLandscape;
  choice.scale = format.scale;
  choice.paperWidth = format.paper.width;
  choice.paperHeight = format.paper.height;
  PageSetupAnswer answer;
  answer.accept = RunPageSetupWindow(&choice);
  if (!answer.accept) return answer;
  answer.orientation = choice.landscape ? kPMLandscape : kPMPortrait;
  answer.scale = choice.scale;
  answer.paperWidth = choice.paperWidth;
  answer.paperHeight = choice.paperHeight;
  return answer;
}

// The printer the settings' pages would go to: the one named when the
// printing system has it, else its default, else its first; empty when it
// has none.
std::string AvailablePrinter(const PMPrintSettingsRec& s) {
  std::string defaultName;
  const std::vector<std::string> printers = SpoolerDestinations(&defaultName);
  if (printers.empty()) return {};
  if (s.destination == kPMDestinationPrinter && !s.location.empty() &&
      std::find(printers.begin(), printers.end(), s.location) != printers.end())
    return s.location;
  return defaultName.empty() ? printers.front() : defaultName;
}

PrintDialogAnswer AskPrint(const PMPrintSettingsRec& s) {
  PrintChoice choice;
  choice.printer = AvailablePrinter(s);
  choice.toFile = s.destination == kPMDestinationFile || choice.printer.empty();
  if (s.destination == kPMDestinationFile) choice.pdfPath = s.location;
  choice.firstPage = s.firstPage;
  choice.lastPage = s.lastPage >= kPMPrintAllPages ? s.firstPage : s.lastPage;
  choice.minPage = s.minPage;
  choice.maxPage = s.maxPage;
  choice.copies = s.copies;
  PrintDialogAnswer answer;
  answer.accept = RunPrintWindow(&choice);
  if (!answer.accept) return answer;
  // "All" asks for every page from the first the document allows.
  answer.firstPage = choice.allPages ? s.minPage : choice.firstPage;
  answer.lastPage = choice.allPages ? kPMPrintAllPages : choice.lastPage;
  answer.copies = choice.copies;
  if (choice.toFile)
    answer.pdfPath = choice.pdfPath;
  else
    answer.printer = choice.printer;
  return answer;
}

// Without a printer an answer that names no file saves a PDF: the file is
// asked for as the drawn dialog asks for it. False when the user cancels.
bool ChoosePdfWhenNoPrinter(const PMPrintSettingsRec& s, PrintDialogAnswer* answer) {
  if (!answer->pdfPath.empty() || !answer->printer.empty() || s.destination == kPMDestinationFile ||
      !AvailablePrinter(s).empty())
    return true;
  return ChoosePdfFile({}, &answer->pdfPath);
}

}  // namespace

OSStatus PMSessionPageSetupDialog(PMPrintSession session, PMPageFormat format, Boolean* accepted) {
  if (!session || !format || !accepted) return paramErr;
  PageSetupAnswer answer;
  if (DialogsAreDrawn())
    answer = AskPageSetup(*format);
  else
    TakePageSetupAnswer(&answer);
  *accepted = answer.accept;
  if (!answer.accept) {
    PMSessionSetError(session, kPMCancel);
    return noErr;
  }
  // Each choice is made on a copy, so an answer the format refuses changes nothing.
  PMPageFormatRec chosen = *format;
  OSStatus err = noErr;
  if (answer.orientation != 0) err = PMSetOrientation(&chosen, answer.orientation);
  if (err == noErr && answer.scale != 0) err = PMSetScale(&chosen, answer.scale);
  if (err == noErr && (answer.paperWidth != 0 || answer.paperHeight != 0)) {
    err = PMSetPaperSize(&chosen, answer.paperWidth != 0 ? answer.paperWidth : chosen.paper.width,
                         answer.paperHeight != 0 ? answer.paperHeight : chosen.paper.height,
                         chosen.paper.marginTop);
  }
  if (err != noErr) {
    *accepted = false;
    return err;
  }
  *format = chosen;
  return noErr;
}

OSStatus PMSessionPrintDialog(PMPrintSession session, PMPrintSettings settings, PMPageFormat format,
                              Boolean* accepted) {
  if (!session || !settings || !format || !accepted) return paramErr;
  PrintDialogAnswer answer;
  if (DialogsAreDrawn()) {
    answer = AskPrint(*settings);
  } else {
    TakePrintDialogAnswer(&answer);
    if (answer.accept && !ChoosePdfWhenNoPrinter(*settings, &answer)) answer.accept = false;
  }
  *accepted = answer.accept;
  if (!answer.accept) {
    PMSessionSetError(session, kPMCancel);
    return noErr;
  }
  PMPrintSettingsRec& s = *settings;
  // The dialog offers only the allowed range, and never a last page before the first.
  if (answer.firstPage != 0) s.firstPage = std::clamp(answer.firstPage, s.minPage, s.maxPage);
  if (answer.lastPage != 0) s.lastPage = std::clamp(answer.lastPage, s.minPage, s.maxPage);
  s.lastPage = std::max(s.lastPage, s.firstPage);
  if (answer.copies != 0) s.copies = answer.copies;
  if (!answer.pdfPath.empty()) {
    s.destination = kPMDestinationFile;
    s.location = answer.pdfPath;
  } else if (!answer.printer.empty()) {
    s.destination = kPMDestinationPrinter;
    s.location = answer.printer;
  }
  return noErr;
}

}  // namespace plat

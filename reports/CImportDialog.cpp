/*
 * Runs a modal window in which a file's columns are mapped to product fields and then imported.
 * The constructor builds the window with its import button off; Go then makes the importer in the
 * mapping pane and turns the modal loop until the window is closed. While it turns, DoCommand
 * passes button commands to the importer, and ProviderChanged passes on edits of the delimiter,
 * marker and quote box. ShowWindowX copies the importer's values the other way, into those
 * controls. The importer is null until Go has made it, so the handlers test for it first.
 */
#include "reports/CImportDialog.h"

#include <string>

#include "framework/core/Failures.h"
#include "framework/views/CControl.h"
#include "framework/views/CPane.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/WindowGlobals.h"
#include "framework/windows/CWindow.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "reports/CImport.h"
#include "reports/CImportPrice.h"
#include "ui/controls/CCheckBox.h"
#include "ui/dialogs/CDLOGResizeWind.h"
#include "ui/dialogs/DialogFields.h"
#include "util/demo/DemoState.h"
#include "util/help/HelpLauncher.h"

namespace import_dialog {

constexpr long kCharChanged = FourCC("ABS1");
constexpr long kBoxChanged = FourCC("CON0");
constexpr long kTranslatorChanged = FourCC("POP0");
// A sequence keeps each character in one byte.
constexpr plat::UInt32 kLargestSequenceChar = 255;
// The window may grow this tall to show more of the mapping.
constexpr short kTallestWindow = 32000;

// Whatever lies below the mapping table (the buttons, and the controls the
// importer puts under its table) keeps its distance to the window's bottom
// edge; the table takes the rest of the height.
void SetTitleText(const std::string& text, Str255 p) {
  const std::string_view cut = plat::Utf8Cut(text, 255);
  p[0] = static_cast<unsigned char>(cut.size());
  std::copy(cut.begin(), cut.end(), p + 1);
}

// A pane's frame is in its own coordinates; converting it to the window's lets the edges of
// different panes be compared.
Rect InWindow(CPane* pane) {
  LongRect frame;
  pane->GetFrame(&frame);
  Rect r;
  pane->FrameToWindR(&frame, &r);
  return r;
}

void FollowWindowBottom(CView* farm, CPane* mapping) {
  const short tableBottom = InWindow(mapping).bottom;
  CList<CView>* subs = farm->GetSubviews();
  for (long i = 1; subs && i <= subs->GetNumItems(); ++i) {
    auto* pane = dynamic_cast<CPane*>(subs->NthItem(i));
    // With the table's bottom at 200, a pane whose top is 200 or more sticks to the window's
    // bottom edge, while one starting at 199 keeps its sizing.
    if (pane && pane != mapping && InWindow(pane).top >= tableBottom) pane->SetSizing(sizFIXEDSTICKY, sizFIXEDBOTTOM);
  }
  mapping->SetSizing(sizFIXEDSTICKY, sizELASTIC);
}

}  // namespace import_dialog

CImportDialog::CImportDialog() {
  // Its contents follow the window's height instead of scrolling in it.
  auto* window = new CDLOGResizeWind(kImportDialog, this, 0);
  SetDLOGWindow(window);
  Rect limits = window->GetSizeRect();
  limits.right = limits.left;  // the width stays
  limits.bottom = import_dialog::kTallestWindow;
  window->SetSizeRect(&limits);
  if (gDecorator) gDecorator->CenterWindow(window);
  // Kept so that ProviderChanged can tell by pointer which control a change came from.
  delimiterField = window->FindViewByID(kDelimiterItem);
  markerField = window->FindViewByID(kMarkerItem);
  quoteBox = dynamic_cast<CCheckBox*>(window->FindViewByID(kQuoteItem));
  // The file's name is shown, never typed: the file dialog chooses it.
  SetFieldReqd(window, kFileNameItem, false);
  LockFieldText(window, kFileNameItem, true);
  // No translator is offered for products yet.
  SetFieldVisible(window, kTranslatorItem, false);
  if (CView* import = window->FindViewByID(kImportItem)) import->SetActive(false);
}

CImportDialog::~CImportDialog() = default;

bool CImportDialog::Go(CPriceList* list) {
  CWindow* window = GetWindow();
  FailNIL(window);
  Str255 title;
  import_dialog::SetTitleText(plat::IndString(kDialogTitlesList, kImportProductsTitle), title);
  window->SetTitle(title);
  auto* pane = dynamic_cast<CScrollPane*>(window->FindViewByID(kMappingItem));
  FailNIL(pane);
  importer = new CImportPrice(list, pane, this);
  // Has to follow the importer's constructor, which adds its own controls to this enclosure below
  // the table; made later, they would miss the sizing set here.
  if (CView* farm = pane->GetEnclosure()) import_dialog::FollowWindowBottom(farm, pane);
  ShowWindowX();
  BeginModalDialog();
  DoChangeableModalDialog(kCmdClose, true);
  return imported;
}

void CImportDialog::ShowWindowX() {
  if (!importer) return;
  CWindow* window = GetWindow();
  SetFieldChar(window, kDelimiterItem, importer->GetDelim());
  SetFieldChar(window, kMarkerItem, importer->GetCRReplace());
  if (quoteBox) quoteBox->SetValue(importer->GetDropQuote() ? 1 : 0);
}

void CImportDialog::DoCommand(long command) {
  switch (command) {
    case kCmdHelp:
      GoToHelp(kImportHelpChapter, kImportHelpSection, 0);
      return;
    case kCmdChooseFile:
      if (importer) importer->ChooseFile();
      return;
    case kCmdImport:
      if (!importer || !importer->HasFileSelected()) return;
      try {
        // False means the user did not confirm: the closing button keeps its title and the
        // imported flag is left as it was.
        if (!importer->LoadObjects()) return;
      } catch (...) {
        // A failed run retitles the button too, but leaves the imported flag alone, so Go answers
        // true only if another run went through.
        RetitleClose();
        throw;
      }
      RetitleClose();
      imported = true;
      return;
    default:
      CDLOGExtraDir::DoCommand(command);
  }
}

void CImportDialog::RetitleClose() {
  auto* close = dynamic_cast<CControl*>(GetWindow()->FindViewByID(kCloseItem));
  if (!close) return;
  Str255 title;
  import_dialog::SetTitleText(plat::IndString(kImportButtonTitles, kImportDoneTitle), title);
  close->SetTitle(title);
}

void CImportDialog::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Changes can arrive before Go has made the importer; they go to the base class alone.
  if (!importer) {
    CDLOGExtraDir::ProviderChanged(provider, reason, info);
    return;
  }
  const bool delimiter = provider == delimiterField, marker = provider == markerField;
  if (reason == import_dialog::kCharChanged && (delimiter || marker)) {
    const plat::UInt32 c = GetFieldChar(GetWindow(), delimiter ? kDelimiterItem : kMarkerItem);
    // A character a sequence cannot hold changes nothing: the field shows
    // the one in use again.
    if (c == 0 || c > import_dialog::kLargestSequenceChar) {
      ShowWindowX();
      return;
    }
    if (delimiter)
      importer->SetDelim(static_cast<unsigned char>(c));
    else
      importer->SetCRReplace(static_cast<unsigned char>(c));
    return;
  }
  if (reason == import_dialog::kBoxChanged && provider == quoteBox) {
    importer->SetDropQuote(quoteBox->IsChecked());
    return;
  }
  if (reason == import_dialog::kTranslatorChanged && provider == GetWindow()->FindViewByID(kTranslatorItem)) {
    ShowWindowX();
    return;
  }
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}

void CImportDialog::DisableTheMenus() {
  CDLOGExtraDir::DisableTheMenus();
  // The guided demonstration hands the importer its file itself.
  if (importer && !DemoRunning() && !importer->HasFileSelected()) chooseAtStart = true;
}

void CImportDialog::ProcessEventLoopCallback() {
  CDLOGExtraDir::ProcessEventLoopCallback();
  if (!chooseAtStart) return;
  // Cleared before the command runs, so a cancelled or failed choice, or an event loop turning
  // inside it, does not open the file dialog a second time.
  chooseAtStart = false;
  DoCommand(kCmdChooseFile);
}

void CImportDialog::ShowFileName(const std::string& name) {
  CWindow* window = GetWindow();
  SetFieldContent(window, kFileNameItem, name.c_str());
  // An empty name switches the import button off again.
  if (CView* import = window->FindViewByID(kImportItem)) import->SetActive(!name.empty());
}

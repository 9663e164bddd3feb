/*
 * Runs the first page of an invoice and shows one delivery stage at a time. DisplayInfo picks the
 * stage, and ShowStage passes it to the header, the invoice, the line table and the parts table.
 * The user's changes come back as notices to ProviderChanged; `guard` is set while the page fills
 * its own controls, so that a popup notice from that is not taken for a choice. CSwitchDocTable
 * works on a copy of the stage's part dates, which reaches the header only through CollectData, so
 * it must be collected before another stage is displayed.
 */
#include "quotes/window/CInvoiceFirstPage.h"

#include <algorithm>
#include <string>

#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustInvoiceDisplay.h"
#include "contacts/window/CTemplQuote.h"
#include "framework/core/GUIScale.h"
#include "framework/core/LongGeometry.h"
#include "framework/core/PStrings.h"
#include "framework/views/ViewGlobals.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/window/CInvTable.h"
#include "quotes/window/QuoteViews.h"
#include "quotes/window/ViewText.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/text/CAbstractText.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"
#include "util/services/StandardDialogService.h"

namespace {

constexpr short kFirstPartRowHeight = 14;
constexpr short kFirstPointerWidth = 8;
constexpr short kFirstButtonWidth = 20;
constexpr short kFirstDateWidth = 96;
constexpr long kFirstPrintPointedPart = 2051;
constexpr short kFirstYesButton = 35;
constexpr short kFirstNoButton = 36;
constexpr short kFirstCellFont = 3;
constexpr short kFirstCellSize = 10;

// The stage panel's place in the history page (unscaled).
constexpr long kFirstPanelH = 277;
constexpr long kFirstPanelV = 54;
constexpr long kFirstPanelWidth = 330;
constexpr long kFirstPanelHeight = 18;

// The order confirmation, picking list and packing slip rows are offered
// only to offices that produce those documents (a preference).
bool PartRowsShown() { return gUserPrefs && gUserPrefs->GetPrefAttr(2, 1); }

// Answers a reference, so DisplayData reads and CollectData writes through the same mapping. The
// row order must match the tables in RowTemplateMode and InvPartToIndex. A row other than 0 to 2
// means the invoice date.
long long& PartDateOf(InvoiceStage& stage, short row) {
  switch (row) {
    case 0: return stage.ordConfirmDate;
    case 1: return stage.pickDate;
    case 2: return stage.packSlipDate;
    default: return stage.invDate;
  }
}

}  // namespace

// ---- The document parts

CSwitchDocTable::CSwitchDocTable(CView* enclosure, CInvoiceFirstPage* page)
    : CTable(enclosure, page, 10, 10, 0, 0, sizELASTIC, sizELASTIC), page(page) {
  FitToEnclosure(true, true);
  SetWantsClicks(true);
  SetDefaultsScale(50, kFirstPartRowHeight);
  AddRow(kRows, -1);
  AddCol(4, -1);
  LongRect frame;
  GetFrame(&frame);
  // The label column gets what the others leave: 8 + 20 + 96 = 124. A frame 300 wide gives it 176;
  // one 130 wide would give 6, which is raised to 20.
  const short width = short(GUIScaleDownSize(frame.right - frame.left));
  SetColWidthScale(0, kFirstPointerWidth);
  SetColWidthScale(1, short(std::max(20, width - 124)));
  SetColWidthScale(2, kFirstButtonWidth);
  SetColWidthScale(3, kFirstDateWidth);
}

CSwitchDocTable::~CSwitchDocTable() = default;

void* CSwitchDocTable::GetBasedOn(short classId) {
  return classId == kClassCSwitchDocTable ? this : CTable::GetBasedOn(classId);
}

// A row out of range answers 0, the same mode as the last row, so a pointer of -1 also selects
// mode 0.
short CSwitchDocTable::RowTemplateMode(short row) {
  static constexpr short modes[kRows] = {2, 3, 4, 0};
  return row >= 0 && row < kRows ? modes[row] : 0;
}

// An index of 0 stands for no label; GetRowLabel then answers an empty text.
short CSwitchDocTable::InvPartToIndex(short part) {
  static constexpr short indexes[kRows] = {kInvTextPartConfirm, kInvTextPartPicking, kInvTextPartPacking,
                                           kInvTextPartInvoice};
  return part >= 0 && part < kRows ? indexes[part] : 0;
}

std::string CSwitchDocTable::GetRowLabel(short row) const {
  const short index = InvPartToIndex(row);
  return index ? ViewListText(kInvoiceTextsList, index) : std::string();
}

// A null header or a stage out of range leaves all dates not set, which is how ShowStage empties
// the table. While `displaying` is on, SetPartDone does not mark the page changed.
void CSwitchDocTable::DisplayData(CInvoiceHeader* header, short stage) {
  displaying = true;
  const bool shown = PartRowsShown();
  for (short row = 0; row < kRows; ++row) {
    partDates[row] = kStageDateNotSet;
    if (header && stage >= 1 && stage <= header->GetNumStages()) {
      InvoiceStage rec = header->GetStageRec(stage);
      partDates[row] = PartDateOf(rec, row);
    }
    // The rows are shrunk to nothing instead of removed, so row numbers keep matching partDates.
    // Heights are set at each display, so a changed preference takes effect the next time a stage
    // is shown.
    if (row < kInvoiceRow) SetRowHeight(row, short(shown ? GUIScaleSize(kFirstPartRowHeight) : 0));
  }
  displaying = false;
  Refresh();
}

void CSwitchDocTable::CollectData(CInvoiceHeader* header, short stage) {
  if (!header || stage < 1 || stage > header->GetNumStages()) return;
  // The record is read, given the dates and written back whole, so its other fields keep their
  // values.
  InvoiceStage rec = header->GetStageRec(stage);
  for (short row = 0; row < kRows; ++row) PartDateOf(rec, row) = partDates[row];
  header->SetStageRec(rec, stage);
}

// The new row is stored before the notice goes out, because the page answers it by reading
// GetPtrPos. Pointing at the same row again sends no notice.
void CSwitchDocTable::SetPtrPos(short row) {
  if (row == pointerRow) return;
  pointerRow = row;
  Refresh();
  BroadcastChange(kPartPointerMoved, &pointerRow);
}

long long CSwitchDocTable::GetPartDate(short row) const {
  return row >= 0 && row < kRows ? partDates[row] : kStageDateNotSet;
}

// Changes only the table's copy; the header gets it at the next CollectData. Clearing the mark
// drops the old date, and marking the part again gives it a new one.
void CSwitchDocTable::SetPartDone(short row, bool done, long long date) {
  if (row < 0 || row >= kRows) return;
  partDates[row] = done ? date : kStageDateNotSet;
  Refresh();
  if (!displaying && page) page->SetChanged(true);
}

void CSwitchDocTable::DoClick(EventRef /*event*/, Point where, short /*modifiers*/, long /*when*/) {
  LongPt pt;
  QDToFrame(where, &pt);
  TableCell cell{-1, -1};
  FindHitCell(&pt, &cell);
  if (cell.v < 0 || cell.v >= kRows) return;
  if (cell.v < kInvoiceRow && !PartRowsShown()) return;
  // Tested before the check box column, so the second click of a pair does not toggle the mark
  // once more. Outside that column the first click has already moved the pointer to this row,
  // which the command then acts on.
  if (gClicks == 2) {
    DoCommand(kFirstPrintPointedPart);
    return;
  }
  if (cell.h == 2) {
    const bool done = partDates[cell.v] != kStageDateNotSet;
    SetPartDone(cell.v, !done, GetLongDateTime());
    return;
  }
  SetPtrPos(cell.v);
}

void CSwitchDocTable::DrawCell(TableCell cell, Rect* r) {
  if (cell.v < 0 || cell.v >= kRows) return;
  if (cell.v < kInvoiceRow && !PartRowsShown()) return;
  plat::TextFont(kFirstCellFont);
  plat::TextSize(short(GUIScaleSize(kFirstCellSize)));
  const short baseline = short(r->bottom - GUIScaleSize(3));
  switch (cell.h) {
    case 0:
      if (cell.v == pointerRow) ViewDrawLeft("\xE2\x96\xB8", r->left, baseline);
      break;
    case 1:
      plat::TextFace(plat::bold);
      ViewDrawLeft(ViewCutToWidth(GetRowLabel(cell.v), short(r->right - r->left - 2)), short(r->left + 2), baseline);
      plat::TextFace(plat::normal);
      break;
    case 2:
      DrawCheckRect(short(r->left + 3), short(r->top + 1), partDates[cell.v] != kStageDateNotSet, false, false);
      break;
    default:
      if (partDates[cell.v] != kStageDateNotSet)
        ViewDrawLeft(GetDisplayDate(partDates[cell.v]), short(r->left + 2), baseline);
      break;
  }
}

// ---- The page

CInvoiceFirstPage::CInvoiceFirstPage(CCustInvoiceDisplay* display)
    : CQteInvFirstPage(display, kItemList), display(display) {
  // A view that is absent or of another class gives null here, and so do the casts for the stage
  // panel; the code below tests these pointers before use.
  invNumberField = dynamic_cast<CDialogText*>(FindMyViewByID(kInvNumberItem));
  orderNumberField = dynamic_cast<CDialogText*>(FindMyViewByID(kOrderNumberItem));
  // An invoice or order not numbered yet is normal; an empty field must not
  // hold the user on the page.
  for (CDialogText* field : {invNumberField, orderNumberField})
    if (field) field->SetConstraints(false, field->GetMaxLength());
  CView* parts = FindMyViewByID(kPartsItem);
  // Made in either case, inside the page itself when the parts view is absent, so the other
  // methods use partsTable without a test.
  partsTable = new CSwitchDocTable(parts ? parts : this, this);

  // The stage panel sits in the history page beside the pane's own views.
  CView* history = display ? static_cast<CView*>(display->GetHistPane()) : nullptr;
  if (history) {
    stagePanel = new CTEMPLFarm(kStagePanelItems, history, this, kFirstPanelWidth, kFirstPanelHeight, kFirstPanelH, kFirstPanelV,
                                sizFIXEDLEFT, sizFIXEDTOP);
    stagePanel->Hide();
    // The history page may delete the panel first; through this dependency RemoveProvider hears of
    // it and clears the pointers into it.
    DependUpon(stagePanel);
    stagePopup = dynamic_cast<CBroadcastPop*>(stagePanel->FindMyViewByID(kStagePanelPopup));
    dueDateField = dynamic_cast<CDateMgr*>(stagePanel->FindMyViewByID(kStagePanelDueDate));
  }
}

CInvoiceFirstPage::~CInvoiceFirstPage() {
  // The panel belongs to the history page's views; it goes with the pane
  // unless the history page took it first.
  if (!stagePanel) return;
  CTEMPLFarm* panel = stagePanel;
  // Cleared before the panel is deleted, so a RemoveProvider call during the delete finds no match
  // and nothing here still points into it.
  stagePanel = nullptr;
  stagePopup = nullptr;
  dueDateField = nullptr;
  // While the history page deletes its subviews it has cleared the pane's
  // slot already and deletes the panel in its turn; deleting it here would
  // pull it out of the list the page is walking.
  CView* history = panel->GetEnclosure();
  CList<CView>* siblings = history ? history->GetSubviews() : nullptr;
  if (display && siblings && !siblings->Includes(static_cast<CView*>(display))) {
    // The panel outlives this page for a while in this case, so its link to the page as supervisor
    // is cut.
    panel->IBureaucrat(nullptr);
    return;
  }
  delete panel;
}

void* CInvoiceFirstPage::GetBasedOn(short classId) {
  return classId == kClassCInvoiceFirstPage ? this : CQteInvFirstPage::GetBasedOn(classId);
}

CInvoiceHeader* CInvoiceFirstPage::GetInvoiceHeader() { return dynamic_cast<CInvoiceHeader*>(GetCurrentHeader()); }

// A header of another kind leaves the page as it stands, while no header at all goes on and
// empties it. That first test also makes the static_cast below valid.
void CInvoiceFirstPage::DisplayInfo() {
  CQuoteHeader* current = GetCurrentHeader();
  if (current && !dynamic_cast<CInvoiceHeader*>(current)) return;
  // With -1, ShowStage neither returns early for an equal stage number nor collects the dates of
  // the previous header into the new one.
  shownStage = -1;
  CQteInvFirstPage::DisplayInfo();
  auto* header = static_cast<CInvoiceHeader*>(current);
  guard = true;
  if (header) {
    SetFieldContent(this, kInvNumberItem, header->GetInvNumber());
    SetFieldContent(this, kOrderNumberItem, header->GetOrdNumber());
    const long stages = header->GetNumStages();
    short stage = header->GetStage();
    // Stage 0 or 5 of a header with three stages becomes 3, the last. A negative stage becomes 1
    // if there are stages; without stages the result is 0 or less, and ShowStage empties the
    // panel's data.
    if (stage == 0 || stage > stages) stage = short(stages);
    if (stage < 1 && stages >= 1) stage = 1;
    guard = false;
    ShowStage(stage);
    // Comes after ShowStage because it checks the menu item of shownStage.
    BuildStagePop();
    // A header of several stages shows its popup even before anyone set
    // the flag: the user must be able to reach every stage.
    if (stagePopup) {
      if (header->GetShowStagePop() || stages > 1)
        stagePopup->Show();
      else
        stagePopup->Hide();
    }
  } else {
    SetFieldContent(this, kInvNumberItem, "");
    SetFieldContent(this, kOrderNumberItem, "");
    guard = false;
    ShowStage(0);
  }
  guard = false;
}

void CInvoiceFirstPage::ShowStage(short stage) {
  if (stage == shownStage) return;
  CInvoiceHeader* header = GetInvoiceHeader();
  // The due date is stored as the user types it; a field holds whole days
  // only, so writing it back here would move a stored time.
  if (shownStage > 0 && header) partsTable->CollectData(header, shownStage);
  // Set only after the old stage's dates were collected above, as that call needs the old number.
  shownStage = stage;
  if (header && stage > 0 && stage <= header->GetNumStages()) {
    const bool wasGuarded = guard;
    guard = true;
    // The header must have the new stage before CanChangeQty runs, since that method reads the
    // stage from the header to decide whether quantities may change.
    header->SetStage(stage);
    if (CInvoice* invoice = display ? display->GetLoadedInvoice() : nullptr) invoice->SetStage(stage);
    if (CInvTable* table = display ? display->GetInvTable() : nullptr) {
      table->CanChangeQty(header);
      table->Refresh();
    }
    partsTable->DisplayData(header, stage);
    if (dueDateField) {
      const long long due = header->GetPayDueDate(stage);
      dueDateField->SetValue(due);
      // A due date of 0 or one not set shows as an empty field instead of a false date.
      dueDateField->SetShowValues(due != 0 && due != kStageDateNotSet);
    }
    // Point at the first part still to produce, in the order the office
    // produces them, while the invoice itself is not yet done.
    short pointer = CSwitchDocTable::kInvoiceRow;
    if (PartRowsShown() && partsTable->GetPartDate(CSwitchDocTable::kInvoiceRow) == kStageDateNotSet) {
      // With the confirmation dated and the picking list not, the pointer goes to row 1. With all
      // three dated it stays on the invoice row. Setting it below also sends the notice that
      // switches the template mode.
      for (short row = 0; row < CSwitchDocTable::kInvoiceRow; ++row) {
        if (partsTable->GetPartDate(row) == kStageDateNotSet) {
          pointer = row;
          break;
        }
      }
    }
    partsTable->SetPtrPos(pointer);
    guard = wasGuarded;
  } else {
    partsTable->DisplayData(nullptr, 0);
    if (dueDateField) dueDateField->SetShowValues(false);
    partsTable->SetPtrPos(-1);
  }
}

// Items are added in stage order, so item 2 is stage 2 and ProviderChanged can use the item number
// as the stage. The check mark is set under `guard`, whose earlier value is put back for callers
// that had it on already.
void CInvoiceFirstPage::BuildStagePop() {
  if (!stagePopup) return;
  CPopupMenu* menu = stagePopup->GetMenu();
  if (!menu) return;
  plat::MenuRef macMenu = menu->GetMacMenu();
  while (plat::CountMenuItems(macMenu) > 0) plat::DeleteMenuItem(macMenu, 1);
  CInvoiceHeader* header = GetInvoiceHeader();
  const long stages = header ? header->GetNumStages() : 0;
  const std::string pattern = ViewListText(kInvoiceTextsList, kInvTextStageItem);
  for (long s = 1; s <= stages; ++s)
    plat::AppendMenuItemText(macMenu, ReplaceParam(pattern, std::to_string(s), 0));
  menu->MenuItemsChanged();
  const bool wasGuarded = guard;
  guard = true;
  if (shownStage >= 1 && shownStage <= stages) menu->SelectItem(shownStage, kPMCheck);
  guard = wasGuarded;
  stagePopup->Refresh();
}

void CInvoiceFirstPage::ShowStagePop(bool show) {
  if (stagePopup) {
    if (show)
      stagePopup->Show();
    else
      stagePopup->Hide();
  }
  CInvoiceHeader* header = GetInvoiceHeader();
  // The flag is compared first, so that showing a popup already flagged as shown does not mark the
  // document changed.
  if (header && header->GetShowStagePop() != show) {
    header->SetShowStagePop(show);
    MarkChanged();
  }
}

void CInvoiceFirstPage::CollectData() {
  CQteInvFirstPage::CollectData();
  CInvoiceHeader* header = GetInvoiceHeader();
  if (!header || shownStage < 1 || shownStage > header->GetNumStages()) return;
  partsTable->CollectData(header, shownStage);
}

// Asks only about the part the pointer is on, and only while that part has no date, so printing a
// finished part again neither asks nor changes its date.
void CInvoiceFirstPage::PrintedHappily() {
  CInvoiceHeader* header = GetInvoiceHeader();
  const short row = partsTable->GetPtrPos();
  if (!header || row < 0 || shownStage < 1 || shownStage > header->GetNumStages()) return;
  if (partsTable->GetPartDate(row) != kStageDateNotSet) return;
  const std::string question =
      ReplaceParam(ViewListText(kInvoiceTextsList, kInvTextAskPartDone), partsTable->GetRowLabel(row), 0);
  Str255 message = {};
  plat::SetPString(message, question, 255);
  // Asked through the service, which the program's dialogs or a test answer.
  CStandardDialogService* dialogs = StandardDialogService();
  const bool yes = dialogs ? dialogs->ConfirmDialog(message, kFirstYesButton, kFirstNoButton, 0)
                           : ConfirmDialog(message, kFirstYesButton, kFirstNoButton, 0);
  if (!yes) return;
  partsTable->SetPartDone(row, true, GetLongDateTime());
  // Stored at once, since SetPartDone changed only the table's copy. The list cell is refreshed
  // after that so it draws from the updated header.
  partsTable->CollectData(header, shownStage);
  RefreshObjectCell(header, 2);
}

void CInvoiceFirstPage::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CInvoiceHeader* header = GetInvoiceHeader();
  if (provider == partsTable && reason == kPartPointerMoved) {
    if (header && display) {
      if (CTemplQuote* manager = display->GetTemplateManager())
        manager->SetTemplateMode(CSwitchDocTable::RowTemplateMode(partsTable->GetPtrPos()));
    }
    return;
  }
  if (stagePopup && provider == stagePopup && reason == kPopupChanged) {
    if (guard || !header) return;
    // Without info the item is 0, which fails the range test below and changes nothing.
    const short item = info ? *static_cast<short*>(info) : 0;
    // A quantity being typed must be settled before the lines change stage.
    CInvTable* table = display ? display->GetInvTable() : nullptr;
    if (table && table->GetOpenEditor()) {
      table->BecomeGopher(true);
      if (table->GetOpenEditor()) {
        // The typed quantity was refused, so the stage stays. The menu already shows the user's
        // choice; rebuilding it puts the check mark back on shownStage.
        BuildStagePop();
        return;
      }
    }
    if (item >= 1 && item <= header->GetNumStages()) ShowStage(item);
    return;
  }
  if (dueDateField && provider == dueDateField && reason == kDateFieldChanged) {
    if (header && shownStage > 0 && shownStage <= header->GetNumStages()) {
      // Goes straight into the header for the shown stage, which is why ShowStage does not collect
      // the due date as it does the part dates.
      header->SetPayDueDate(dueDateField->GetLongValue(), shownStage);
      RefreshObjectCell(header, 2);
      SortObjects(false);
      MarkChanged();
    }
    return;
  }
  // Unlike the branches above, this one does not return: the notice goes on to the base class even
  // after a number was stored.
  if (header && reason == kTextChanged && (provider == invNumberField || provider == orderNumberField)) {
    const bool isInvoice = provider == invNumberField;
    const CString text = GetFieldCString(this, isInvoice ? kInvNumberItem : kOrderNumberItem);
    // An emptied number is not stored: the last one stands.
    if (!text.IsEmpty()) {
      if (isInvoice)
        header->SetInvNumber(text);
      else
        header->SetOrdNumber(text);
      RefreshObjectCell(header, 1);
    }
  }
  CQteInvFirstPage::ProviderChanged(provider, reason, info);
}

// The popup and the date field live inside the panel, so all three pointers go together. The
// destructor then finds no panel and leaves it alone.
void CInvoiceFirstPage::RemoveProvider(CCollaborator* provider) {
  if (provider == stagePanel) {
    stagePanel = nullptr;
    stagePopup = nullptr;
    dueDateField = nullptr;
  }
  CQteInvFirstPage::RemoveProvider(provider);
}

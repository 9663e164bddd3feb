/*
 * Lists a run's undecided conflicts in a table and carries out the user's choice on the selected
 * one. A selection change in the table comes back through ProviderChanged, which has SetProblem
 * hide the detail items and lets the selected conflict fill in and show its own. A choice button
 * arrives in DoCommand and goes on to Resolve, which runs the conflict's action, takes it off the
 * caller's list, deletes it and selects a neighbour, or ends the dialog when the list is empty.
 * Table rows are looked up in that same list, so a row number is good until the next removal.
 */
#include "sync/CProbDlog.h"

#include <algorithm>

#include "documents/shared/CSynchRecord.h"
#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "platform/resources/Resources.h"
#include "quotes/window/ViewText.h"
#include "store/objects/CObjectList.h"
#include "sync/CSynchAction.h"
#include "sync/CSynchDoc.h"
#include "sync/CSynchProblem.h"
#include "ui/controls/CButton.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"
#include "platform/text/Utf8.h"
#include "util/dates/DateText.h"

namespace {

// The dialog's items: the two choices, the table, then the details.
constexpr short kFirstChoiceItem = 2;
constexpr short kSecondChoiceItem = 3;
constexpr short kTableItem = 4;
constexpr short kKindItem = 5;
constexpr short kExplanationItem = 6;
constexpr short kFirstDateItem = 7;
constexpr short kSecondDateItem = 8;
constexpr short kFirstDateLabelItem = 9;
constexpr short kSecondDateLabelItem = 10;
constexpr short kAdviceItem = 11;

constexpr short kDateLabelsList = 2141;
constexpr short kChoiceTitlesList = 2142;
constexpr short kAdviceIndex = 26;

constexpr short kRowHeight = 14;
constexpr short kColumnWidths[] = {85, 170};
constexpr short kCellFont = 3;
constexpr short kCellSize = 10;

std::string ListText(short list, short index) {
  std::string text;
  if (!plat::GetIndString(text, list, index)) text.clear();
  return text;
}

std::string StampText(unsigned long stamp) {
  const LongDateTime when = LongDateTime(stamp);
  return MyLongDateString(when, kAbbrevDate) + ", " + MyLongTimeString(when, true);
}

// SetProblem hides all detail items beforehand, so filling one must also show it; an item not
// passed through here stays hidden.
void ShowText(CView* window, short item, const std::string& text) {
  SetFieldContent(window, item, text.c_str());
  if (CView* view = window->FindViewByID(item)) view->Show();
}

void TitleChoice(CView* window, short item, short index) {
  auto* button = dynamic_cast<CButton*>(window->FindViewByID(item));
  if (!button) return;
  Str255 title;
  plat::SetPString(title, ListText(kChoiceTitlesList, index));
  button->SetTitle(title);
  button->Show();
}

}  // namespace

// ---- The conflict's own part of the dialog.

void CSynchProblem::SetButtons(CView* window) {
  // The ring goes to the default choice before the buttons show.
  if (auto* dialog = dynamic_cast<CDialog*>(window)) dialog->SetDefaultCmd(DefaultCommand());
  ShowText(window, kKindItem, ListText(kSynchProblemKindsList, kind));
  // The explanations follow the kind names in the same list, five entries on: kind 2 has its name
  // at entry 2 and its explanation at entry 7.
  ShowText(window, kExplanationItem, ListText(kSynchProblemKindsList, short(kind + 5)));
  ShowText(window, kAdviceItem, ListText(kSynchLabelsList, kAdviceIndex));
  ShowText(window, kFirstDateItem, StampText(first->stamp));
  // `second` is read in this branch alone; the other kinds show one date and leave the second date
  // and its label hidden.
  if (kind == kProblemBothChanged) {
    TitleChoice(window, kFirstChoiceItem, 1);
    TitleChoice(window, kSecondChoiceItem, 2);
    ShowText(window, kSecondDateItem, StampText(second->stamp));
    ShowText(window, kFirstDateLabelItem, ListText(kDateLabelsList, 1));
    ShowText(window, kSecondDateLabelItem, ListText(kDateLabelsList, 2));
  } else {
    TitleChoice(window, kFirstChoiceItem, 3);
    TitleChoice(window, kSecondChoiceItem, 4);
    ShowText(window, kFirstDateLabelItem, ListText(kDateLabelsList, kind == kProblemOnlyOnPartner ? 1 : 2));
  }
}

// ---- The table.

CSynchProblems::CSynchProblems(CScrollPane* scrollPane, CBureaucrat* supervisor)
    : CDragTable(scrollPane, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC) {
  scrollPane->InstallPanorama(this);
  FitToEnclosure(true, true);
  SetWantsClicks(true);
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(kColumnWidths[0], kRowHeight);
  // Brings the table up to three columns: with one column present, 3 - 1 = 2 are added, with index
  // 0 as the position.
  if (GetColCount() < 3) AddCol(short(3 - GetColCount()), short(GetColCount() - 1));
  SetColWidthScale(0, kColumnWidths[0]);
  SetColWidthScale(1, kColumnWidths[1]);
  LongRect frame;
  scrollPane->GetFrame(&frame);
  // The third column takes what the first two leave. At scale 1 a pane 500 wide gives 500 - 255 =
  // 245; one 200 wide would give -55, so the floor of 10 applies. `rest` is already in screen
  // pixels, hence SetColWidth and not SetColWidthScale.
  const long rest = (frame.right - frame.left) - GUIScaleSize(kColumnWidths[0] + kColumnWidths[1]);
  SetColWidth(2, short(std::max(rest, 10L)));
}

long CSynchProblems::SelectedRow() {
  TableCell cell{0, 0};
  if (!GetSelect(true, &cell)) return -1;
  return cell.v;
}

// A row whose object is not a CSynchProblem gives empty text. The width is ignored here, as
// DrawCell does the cutting.
std::string CSynchProblems::GetCellText(TableCell cell, short) {
  auto* problem = dynamic_cast<CSynchProblem*>(GetRowsObject(cell.v));
  if (!problem) return {};
  switch (cell.h) {
    case 0:
      return ListText(kSynchLabelsList, problem->Code());
    case 1:
      return ListText(kSynchProblemKindsList, problem->Kind());
    default:
      return static_cast<const char*>(problem->Text());
  }
}

void CSynchProblems::DrawCell(TableCell cell, Rect* r) {
  plat::TextFont(kCellFont);
  plat::TextSize(Scaled(kCellSize));
  // Leaves 2 pixels free on each side: a cell 85 wide has 81 for its text.
  const short width = short(r->right - r->left - 4);
  ViewDrawLeft(ViewCutToWidth(GetCellText(cell, width), width), short(r->left + 2), short(r->bottom - Scaled(3)));
}

// ---- The dialog.

CProbDlog::CProbDlog(CObjectList* theProblems)
    : CDLOGExtraDir(kProblemDialog, kProblemDialogTitle), problems(theProblems) {
  // Without the scroll pane `table` stays null, which is why the other methods test it before use.
  if (auto* scroll = dynamic_cast<CScrollPane*>(GetWindow()->FindViewByID(kTableItem))) {
    table = new CSynchProblems(scroll, this);
    table->SetObjectList(problems);
  }
  // The details start hidden, so an empty list shows none; otherwise selecting the first row fills
  // them through ProviderChanged.
  SetProblem(nullptr);
  if (table && problems->GetNumItems() > 0) table->SelectCell(TableCell{0, 0}, false, true);
}

CProbDlog::~CProbDlog() = default;

void CProbDlog::SetProblem(CSynchProblem* problem) {
  CView* window = GetWindow();
  // SetButtons shows just what its kind needs. Without hiding everything first, going from a
  // both-changed conflict to a one-sided one would leave the old second date on view.
  for (short item : {kFirstChoiceItem, kSecondChoiceItem, kKindItem, kExplanationItem, kFirstDateItem, kSecondDateItem,
                     kFirstDateLabelItem, kSecondDateLabelItem, kAdviceItem})
    if (CView* view = window->FindViewByID(item)) view->Hide();
  if (problem) problem->SetButtons(window);
}

CSynchProblem* CProbDlog::Selected() {
  const long row = table ? table->SelectedRow() : -1;
  return row >= 0 ? dynamic_cast<CSynchProblem*>(table->GetRowsObject(row)) : nullptr;
}

long CProbDlog::DoModalDialog(long defaultCmd) {
  CSynchProblem* problem = Selected();
  return CDLOGExtraDir::DoModalDialog(problem ? problem->DefaultCommand() : defaultCmd);
}

void CProbDlog::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (table && provider == table && reason == kTableSelectionChanged) SetProblem(Selected());
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}

void CProbDlog::SetButtonsActive(bool active) {
  auto* dialog = dynamic_cast<CDialog*>(GetWindow());
  if (!dialog) return;
  // OK is switched off with the two choices, so the dialog cannot be confirmed while a conflict's
  // action is still running.
  for (long command : {cmdSynchFirstChoice, cmdSynchSecondChoice, cmdOK}) dialog->SetCmdEnable(command, active);
}

void CProbDlog::Resolve(long command) {
  const long row = table ? table->SelectedRow() : -1;
  CSynchProblem* problem = Selected();
  if (!problem) return;
  SetButtonsActive(false);
  try {
    // If the action fails, the conflict has not yet left the list and stays unresolved; the
    // buttons come back, the dialog ends and the caller gets the exception.
    problem->DoAction(command);
  } catch (const CException&) {
    SetButtonsActive(true);
    EndDialog(cmdOK, false);
    throw;
  }
  SetButtonsActive(true);
  // The list gives up the pointer before the object is deleted, so the table cannot look up a
  // deleted conflict.
  problems->Remove(problem);
  delete problem;
  if (problems->GetNumItems() == 0) {
    SetProblem(nullptr);
    EndDialog(cmdOK, false);
    return;
  }
  // `row` was read before the removal. Resolving row 3 selects row 2; resolving row 0 would give
  // -1, so the maximum keeps it at row 0.
  table->SelectCell(TableCell(std::max(row - 1, 0L), 0), false, true);
}

void CProbDlog::DoCommand(long command) {
  if (command == cmdSynchFirstChoice || command == cmdSynchSecondChoice) {
    Resolve(command);
    return;
  }
  CDLOGExtraDir::DoCommand(command);
}

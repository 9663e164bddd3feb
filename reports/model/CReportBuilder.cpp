/*
 * Holds a report definition while it is edited, saved and handed over to be built. BuildWindow
 * makes the window, loads the lists and gives each its entry line; from then on hasEntryLines
 * tells the copying, counting and bracket code to leave that last line out. showMode picks the
 * list that currentLine indexes, so the two are kept in step. A build passes through Validate and
 * CheckValidReport before the windows layer gets the document.
 */
#include "reports/model/CReportBuilder.h"

#include <algorithm>

#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "framework/core/CArray.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/windows/CWindow.h"
#include "util/files/OfficeScan.h"
#include "util/help/HelpLauncher.h"
#include "util/services/StandardDialogService.h"

namespace report_builder {

CReportBuilderWindows* gReportBuilderWindows = nullptr;

constexpr short kBuildButtonID = 3;
constexpr short kHelpTopic = 175;
constexpr short kHelpSection = 5;

void Alert(short index) {
  if (CStandardDialogService* dialogs = StandardDialogService()) dialogs->AlertDialogString(kReportBuilderAlerts, index);
}

bool Complete(CSearchLine* line) { return line->GetFilter(0) != 0 && line->GetFilter(1) != 0; }

}  // namespace report_builder

void SetReportBuilderWindows(CReportBuilderWindows* windows) { report_builder::gReportBuilderWindows = windows; }
CReportBuilderWindows* ReportBuilderWindows() { return report_builder::gReportBuilderWindows; }

CReportBuilder::CReportBuilder()
    : CBaseDoc(true, kReportBuilderTitleIndex, kReportBuilderFileType), filterList(NewFilterList()) {}

CReportBuilder::~CReportBuilder() {
  // The window goes first: its tables show the lists.
  delete window;
  window = nullptr;
  // Only the document MakeFilterList last registered with is still depended upon, so one cancel is
  // enough.
  if (watchedProps) CancelDependency(watchedProps);
}

void CReportBuilder::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Only the property entries are renewed; the built-in ones do not depend on the properties
  // document.
  if (provider == watchedProps && reason == kReasonPropsChanged) AddPropFilters();
  CBaseDoc::ProviderChanged(provider, reason, info);
}

// ---- the lists

bool CReportBuilder::HasLines(CObjectList* list) const { return list->GetNumItems() > (hasEntryLines ? 1 : 0); }

// Any mode but kShowConditions, the initial -1 included, answers the column list.
CObjectList* CReportBuilder::ShownList() {
  return showMode == kShowConditions ? static_cast<CObjectList*>(whereList.get()) : forList.get();
}

// The old line number would point into the other list, so no line is being edited after a switch.
void CReportBuilder::SetShowMode(short mode) {
  showMode = mode;
  currentLine = 0;
}

// The range is that of the list now shown, so the mode has to be set first. A number below 0 or
// past the end becomes 0, no line.
void CReportBuilder::SetCurrentLine(short line) {
  currentLine = line >= 0 && line <= ShownList()->GetNumItems() ? line : 0;
}

void CReportBuilder::GetSearchListCopies(CSearchForList** forCopy, CSearchWhereList** whereCopy) {
  auto dropLast = [](CObjectList* list) {
    // A list without even its entry line has nothing to drop.
    if (const long n = list->GetNumItems(); n > 0) {
      // The pointer is fetched first, because the line can no longer be reached through the list
      // once its entry is gone.
      CDBObject* last = list->NthItem(n);
      list->DeleteItem(n);
      delete last;
    }
  };
  // The copies stay owned here until both are finished, so a failure on the way frees them and
  // leaves the caller's pointers untouched.
  std::unique_ptr<CSearchForList> columns(forList->Copy());
  std::unique_ptr<CSearchWhereList> conditions(whereList->Copy());
  // After LoadDB the flag is false and the last lines are real ones, which must not be dropped.
  if (hasEntryLines) {
    dropLast(columns.get());
    dropLast(conditions.get());
  }
  *forCopy = columns.release();
  *whereCopy = conditions.release();
}

void CReportBuilder::StoreDB(CDBStream* stream) {
  CSearchForList* forCopy = nullptr;
  CSearchWhereList* whereCopy = nullptr;
  GetSearchListCopies(&forCopy, &whereCopy);
  std::unique_ptr<CSearchForList> columns(forCopy);
  std::unique_ptr<CSearchWhereList> conditions(whereCopy);
  // LoadDB reads the two lists in this same order; changing one side alone would make saved
  // definitions unreadable.
  conditions->StoreDB(stream);
  columns->StoreDB(stream);
}

void CReportBuilder::LoadDB(CDBStream* stream) {
  whereList->LoadDB(stream);
  forList->LoadDB(stream);
  // The stored lists carry no entry lines, so BuildWindow has to append new ones.
  hasEntryLines = false;
}

void CReportBuilder::BuildWindow(CDBStream* stream) {
  if (CReportBuilderWindows* windows = ReportBuilderWindows()) windows->MakeWindow(this);
  if (stream) StartLoad(stream);
  // The flag is false for a new document and after a load. Testing it keeps a second entry line
  // from being added to lists that already have one.
  if (!hasEntryLines) {
    forList->Append(new CSearchLine);
    whereList->Append(new CSearchWhereLine);
    hasEntryLines = true;
  }
  // Set before MakeFilterList, which reads the current line of the shown list through
  // AddPropFilters.
  showMode = kShowColumns;
  currentLine = 0;
  shownType = 0;
  if (window) MakeFilterList();
  CalcBrackets(whereList.get());
  CheckBuildButton();
  // Comes last, so that setting up the lists does not leave the document marked as changed.
  SetChanged(false);
}

// ---- the vocabulary

void CReportBuilder::MakeFilterList() {
  filterList->DeleteItems();
  AppendBuiltInFilters(filterList.get());
  // Marks where the property entries begin; AddPropFilters deletes everything after this position.
  builtInFilterCount = short(filterList->GetNumItems());
  CPropsDoc* props = ReportPropsDoc();
  // The dependency moves only when the properties document is another one, so repeated calls do
  // not register twice.
  if (props != watchedProps) {
    if (watchedProps) CancelDependency(watchedProps);
    watchedProps = props;
    if (props) DependUpon(props);
  }
  AddPropFilters();
}

void CReportBuilder::AddPropFilters() {
  // Without a window the line being edited stands for the selections.
  CSearchLine* line = currentLine > 0 ? static_cast<CSearchLine*>(ShownList()->NthItem(currentLine)) : nullptr;
  const OSType kind = line ? line->GetFilter(0) : 0;
  const OSType field = line ? line->GetFilter(1) : 0;
  while (filterList->GetNumItems() > builtInFilterCount) filterList->DeleteItem(filterList->GetNumItems());
  const bool found = AppendPropFilters(filterList.get(), ReportPropsDoc(), field, &skippedProperties);
  // When the field of the edited line was not found among the properties, the line stops being the
  // edited one but stays in its list. A field of 0 was not chosen yet and does not count as lost.
  if ((kind == kReportContact || kind == kReportDefaultAddress || kind == kReportAddress) && field != 0 && !found)
    SetCurrentLine(0);
}

// ---- checks

void CReportBuilder::CheckBuildButton() {
  CView* button = window ? window->FindViewByID(report_builder::kBuildButtonID) : nullptr;
  if (!button) return;
  const bool wanted = HasLines(forList.get());
  if (button->IsActive() == wanted) return;
  if (wanted) button->Activate();
  else button->Deactivate();
}

bool CReportBuilder::Validate() {
  if (currentLine <= 0) return true;
  CObjectList* list = ShownList();
  if (currentLine > list->GetNumItems()) return true;
  if (report_builder::Complete(static_cast<CSearchLine*>(list->NthItem(currentLine)))) return true;
  // The last line is let through by its position, whatever part of it is filled in.
  if (currentLine == list->GetNumItems()) return true;
  report_builder::Alert(kAlertIncompleteLine);
  return false;
}

// A refusal leaves through Failure and not through a false answer, which is why CheckValidReport
// ignores the result. An incomplete line has no full pair of kind and field to look up and passes.
bool CReportBuilder::CheckPriv(CSearchLine* line) {
  if (!report_builder::Complete(line)) return true;
  CPropsDoc* props = ReportPropsDoc();
  if (!props) return true;
  for (const long privilege : {KindPrivilege(line->GetFilter(0)), FieldPrivilege(line->GetFilter(1))})
    if (privilege != 0 && !props->Privileges()->CanSee(privilege, true)) Failure(kFailCancelled, 0);
  return true;
}

long CReportBuilder::FindEmptyLine(CObjectList* list) {
  for (long n = 1; n <= list->GetNumItems(); ++n)
    if (!report_builder::Complete(static_cast<CSearchLine*>(list->NthItem(n)))) return n;
  return 0;
}

bool CReportBuilder::CheckValidReport() {
  for (long n = 1; n <= forList->GetNumItems(); ++n) CheckPriv(forList->GetLine(n));
  for (long n = 1; n <= whereList->GetNumItems(); ++n) CheckPriv(whereList->GetLine(n));
  const struct {
    CObjectList* list;
    short alert;
  } lists[] = {{forList.get(), kAlertIncompleteColumn}, {whereList.get(), kAlertIncompleteCondition}};
  for (const auto& l : lists) {
    const long empty = FindEmptyLine(l.list);
    if (empty != 0 && empty != l.list->GetNumItems()) {
      report_builder::Alert(l.alert);
      return false;
    }
  }
  return true;
}

void CReportBuilder::CalcBrackets(CSearchWhereList* list) {
  const bool own = list == whereList.get();
  long n = list->GetNumItems();
  if (own && hasEntryLines) --n;
  // Sized for every line, the entry line included, which the loop passes over and so keeps the
  // normal height.
  if (own) whereRowHeights.assign(std::size_t(std::max(0L, list->GetNumItems())), short(GUIScaleSize(kWhereRowHeight)));
  for (long i = 1; i <= n; ++i) {
    CSearchWhereLine* line = list->GetLine(i);
    CSearchWhereLine* previous = i > 1 ? list->GetLine(i - 1) : nullptr;
    unsigned short flags = 0;
    short height = kWhereRowHeight;
    // The last line opens nothing even with "or", as no line follows to be joined.
    if (line->GetOperator() == kWhereOr && i < n && (!previous || previous->GetOperator() == kWhereAnd))
      flags |= kWhereOpenBracket;
    if ((line->GetOperator() == kWhereAnd || i == n) && previous && previous->GetOperator() == kWhereOr) {
      flags |= kWhereCloseBracket;
      // A closing line that is not the last is drawn two text lines high.
      if (i != n) height = kWhereClosingRowHeight;
    }
    // Set even when 0, which clears marks left from an earlier order of the lines.
    line->SetBracket(flags);
    if (own) whereRowHeights[std::size_t(i - 1)] = short(GUIScaleSize(height));
  }
}

short CReportBuilder::GetWhereRowHeight(long n) const {
  // Rows outside the vector, as before the first CalcBrackets, get the normal height.
  return n >= 1 && n <= long(whereRowHeights.size()) ? whereRowHeights[std::size_t(n - 1)]
                                                     : short(GUIScaleSize(kWhereRowHeight));
}

// ---- commands

void CReportBuilder::DoCommand(long command) {
  switch (command) {
    case kCmdNewReportLine: {
      if (showMode != kShowColumns && showMode != kShowConditions) return;
      CObjectList* list = ShownList();
      CSearchLine* line = showMode == kShowColumns ? new CSearchLine : new CSearchWhereLine;
      const long at = currentLine > 0 ? currentLine + 1 : 1;
      list->InsertAt(line, at);
      // Follows the insertion, so that the range check in SetCurrentLine already counts the new
      // line.
      SetCurrentLine(short(at));
      SetChanged(true);
      if (showMode == kShowColumns) CheckBuildButton();
      else CalcBrackets(whereList.get());
      return;
    }
    case kCmdReportBuilderHelp:
      GoToHelp(report_builder::kHelpTopic, report_builder::kHelpSection, 0);
      return;
    case kCmdBuildReport:
      // Validate looks only at the line being edited; CheckValidReport then goes through both
      // lists.
      if (!HasLines(forList.get()) || !Validate()) return;
      if (CheckValidReport())
        if (CReportBuilderWindows* windows = ReportBuilderWindows()) windows->BuildReport(this);
      return;
    case kCmdReportNow:
      // The value editor's date and time fields belong to the window.
      return;
    default:
      CBaseDoc::DoCommand(command);
  }
}

void CReportBuilder::UpdateMenus() {
  CBaseDoc::UpdateMenus();
  if (!gBartender) return;
  gBartender->EnableCmd(kCmdNewReportLine);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kReportLineObjectKind, 1, false);
}

bool CReportBuilder::DoSave() {
  if (!Validate()) return false;
  if (!CBaseDoc::DoSave()) return false;
  // Reached only after a successful save, so a refused or failed one adds nothing to the useful
  // files.
  if (CDataFile* data = GetDataFile()) {
    plat::FSSpec spec;
    data->GetFSSpec(&spec);
    CheckAddUsefulFile(DocumentServices() ? DocumentServices()->GetUsefulFiles() : nullptr, spec,
                       kReportBuilderFileType, false);
  }
  return true;
}

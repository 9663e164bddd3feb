/*
 * Shows one memo of a customer's history in a detail pane and writes the user's edits back to the
 * record. DisplayInfo fills the controls from the memo and ProviderChanged receives their notices,
 * storing some values at once and only marking others as changed; CollectData later reads those
 * from the controls. The displaying flag is raised while controls are filled, so that their
 * notices do not count as edits. The notes and objectives fields share one scroll pane and mirror
 * scrolling, height and width through pointers to each other. The panel of type boxes stands on
 * the history page, so the pane must show and hide it itself.
 */
#include "contacts/window/CMemoInfoPane.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CMemoPrintDoc.h"
#include "contacts/window/CSalespersonField.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/LinkServices.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/LogChange.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/privileges/FieldPrivs.h"
#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "framework/documents/CDocument.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CControl.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/ViewClassIds.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "ui/PaneServices.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/controls/CTimeBaseMgr.h"
#include "ui/controls/CTimeMgr.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/CTitlePane.h"
#include "ui/drag/CDragIcon.h"
#include "ui/text/CAbstractText.h"
#include "util/dates/DateTime.h"
#include "util/text/WebTexts.h"

namespace memo_pane {

// A record replaced by its reloaded successor (information: the successor).
constexpr long kMemoRecordReplaced = 2038;
constexpr long kMemoDateChanged = kDateFieldChanged;
constexpr long kMemoTimeChanged = kTimeFieldChanged;

// Privileges: the memo's salesperson, and memos as a whole.
constexpr long kMemoPrivSalesperson = 2001;
constexpr long kMemoPrivPane = 2002;

// Change bits of the memo's change record (second word).
constexpr unsigned long kMemoLogSalesperson = 1;
constexpr unsigned long kMemoLogFields = 2;
constexpr unsigned long kMemoLogText = 4;

// History columns: the subject, the date.
constexpr short kMemoSubjectColumn = 1;
constexpr short kMemoDateColumn = 2;

// Unscaled places: items 10 and 21 stand further right than listed; the
// objectives start inside the scroll pane; the type panel beside the list.
constexpr long kMemoShiftedRight = 64;
// Also the top at which FixSize places the results, so that both texts start on the same line when
// they stand side by side.
constexpr long kMemoObjectivesInset = 2;
constexpr long kMemoIconRightGap = 3;
constexpr long kMemoFieldsGap = 4;
constexpr long kMemoTypePanelWidth = 250;
constexpr long kMemoTypePanelHeight = 79;
constexpr long kMemoTypePanelH = 202;
constexpr long kMemoTypePanelV = 0;
constexpr short kMemoBorderFlags = 15;
constexpr short kMemoFieldFont = 3;
constexpr short kMemoFieldTextSize = 10;
// The salesperson field where the list puts it (in the row above the
// titles, which the list places at v 60), when the program's item maker
// did not make it.
constexpr long kMemoSalespersonWidth = 136;
constexpr long kMemoSalespersonLeft = 154;
constexpr long kMemoSalespersonTop = 21;
// Added to the salesperson field's top when there is no titles row to hold it: 21 within the row
// becomes 81 within the pane.
constexpr long kMemoTitlesRowTop = 60;
// The scroll pane of the notes, from the list's item 18.
constexpr long kMemoNotesTop = 136;

// The type bits of the panel's five boxes, then of items 15, 16, 17.
constexpr short kMemoTypeBits[8] = {2, 4, 8, 16, 32, 512, 256, 1024};
// Stored when none of the five kind boxes is ticked. The boxes' own bits start at 2, so this value
// cannot be mistaken for a ticked box.
constexpr short kMemoNoKind = 1;
// Covers the five panel boxes only, 62 in all; the bits 256, 512 and 1024 may be set with or
// without a kind.
constexpr short kMemoKindMask = 2 | 4 | 8 | 16 | 32;

// Without user preferences an option counts as off, which hides the created row and leaves the
// options row to the memo's own contents.
bool MemoPrefOn(unsigned long mask) { return gUserPrefs && gUserPrefs->GetPrefAttr(kMemoPrefWord, mask); }

// With no application or no properties document there is nobody to ask, and the answer is yes.
bool MemoMaySee(long privilege) {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return !props || props->Privileges()->CanSee(privilege, false);
}

// Yields the seconds since midnight, given that the time field counts from 1 January 1904: a value
// 34200 above that day's start is 9:30. StoreDate adds the result to a date, so another day in the
// field's value would shift the stored date.
LongDateTime MemoTimeOfDay(CTimeMgr* time) { return time->GetLongValue() - LongDateToSeconds(1904, 1, 1); }

// Copies the text out by the handle's size, since nothing here relies on a closing null. A missing
// field or handle gives an empty string.
std::string MemoFieldText(CAbstractText* field) {
  Handle text = field ? field->GetTextHandle() : nullptr;
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(*text), std::size_t(plat::GetHandleSize(text)));
}

// The local string keeps the bytes alive until SetTextPtr returns. The field must exist; there is
// no null test here, unlike in MemoFieldText.
void SetMemoFieldText(CAbstractText* field, const CString& text) {
  const std::string s = StdString(text);
  field->SetTextPtr(s.data(), long(s.size()));
}

// Asks the view itself for its pane part. A missing item, or one that is not a pane, is left where
// it is, so callers can pass the result of Item directly.
void MemoMoveBy(CView* view, long dh, long dv) {
  if (auto* pane = view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr) pane->Offset(dh, dv, true);
}

}  // namespace memo_pane

using namespace memo_pane;

// ---- The results field

CResultField::CResultField(CScrollPane* scroll)
    : CMultiLineField(scroll, scroll, 10, 10, 0, 0, sizELASTIC, sizELASTIC, false, false) {
  SetBorder(nullptr);
  SetFontNumber(kMemoFieldFont);
  SetFontSize(short(GUIScaleSize(kMemoFieldTextSize)));
  // Only the results become the scroll pane's panorama. The objectives field lies in the same
  // scroll pane but follows through the calls between the two fields.
  scroll->InstallPanorama(this);
  FitToEnclFrame(true, true);
}

CResultField::~CResultField() {
  // Either field may be deleted first, so both destructors cut the link from the other side;
  // otherwise the survivor would scroll or resize a deleted field.
  if (objectives) objectives->ForgetSiblings();
}

void* CResultField::GetBasedOn(short classId) {
  return classId == kClassCResultField ? this : CMultiLineField::GetBasedOn(classId);
}

// Passes the movement on through OtherScroll, which does not pass it back. Calling the sibling's
// Scroll instead would send the two fields into endless recursion.
void CResultField::Scroll(long dh, long dv, bool redraw) {
  CMultiLineField::Scroll(dh, dv, redraw);
  if (objectives && objectives->IsVisible()) objectives->OtherScroll(dh, dv, redraw);
}

void CResultField::OtherScroll(long dh, long dv, bool redraw) { CMultiLineField::Scroll(dh, dv, redraw); }

// Gives both texts the taller one's bottom, so they can scroll equally far: with bottoms of 400
// here and 250 in the objectives, the objectives get 400. SetBounds is used on the sibling rather
// than AdjustBounds, which would lead back here.
void CResultField::AdjustBounds() {
  CMultiLineField::AdjustBounds();
  if (!objectives || !objectives->IsVisible()) return;
  LongRect mine, theirs;
  GetBounds(&mine);
  objectives->GetBounds(&theirs);
  if (theirs.bottom < mine.bottom) {
    theirs.bottom = mine.bottom;
    objectives->SetBounds(&theirs);
  } else if (mine.bottom < theirs.bottom) {
    mine.bottom = theirs.bottom;
    SetBounds(&mine);
  }
}

// ---- The objectives field

CObjectiveField::CObjectiveField(CScrollPane* scroll, CResultField* results, CTitlePane* resultsTitle)
    : CMultiLineField(scroll, scroll, 10, 10, kMemoObjectivesInset, kMemoObjectivesInset, sizELASTIC, sizELASTIC, false,
                      false),
      scroll(scroll),
      results(results),
      resultsTitle(resultsTitle) {
  SetBorder(nullptr);
  SetFontNumber(kMemoFieldFont);
  SetFontSize(short(GUIScaleSize(kMemoFieldTextSize)));
  if (results) results->SetObjectiveField(this);
  // As tall as the scroll pane's interior.
  LongRect interior;
  scroll->GetInterior(&interior);
  long w = 0, h = 0;
  GetLengths(&w, &h);
  // A delta holds changes, not a size, and its third value is the growth in height. With an
  // interior 200 tall, an inset of 2 and a present height of 10, it is 188, giving a field 198
  // tall.
  Rect delta{0, 0, short(interior.bottom - interior.top - GUIScaleSize(kMemoObjectivesInset) - h), 0};
  CMultiLineField::ChangeSize(&delta, false);
  // The base class's Hide, because this class's own would also lay out the results again, and the
  // field has not been shown beside them yet.
  CMultiLineField::Hide();
}

CObjectiveField::~CObjectiveField() {
  if (results) results->SetObjectiveField(nullptr);
}

void* CObjectiveField::GetBasedOn(short classId) {
  return classId == kClassCObjectiveField ? this : CMultiLineField::GetBasedOn(classId);
}

void CObjectiveField::Scroll(long dh, long dv, bool redraw) {
  CMultiLineField::Scroll(dh, dv, redraw);
  if (results) results->OtherScroll(dh, dv, redraw);
}

void CObjectiveField::OtherScroll(long dh, long dv, bool redraw) { CMultiLineField::Scroll(dh, dv, redraw); }

// Mirrors the results field's version, but matches the heights even while the objectives are
// hidden. The scroll range is worked out last, from the bounds as they now stand.
void CObjectiveField::AdjustBounds() {
  CMultiLineField::AdjustBounds();
  if (!results) return;
  LongRect mine, theirs;
  GetBounds(&mine);
  results->GetBounds(&theirs);
  if (theirs.bottom < mine.bottom) {
    theirs.bottom = mine.bottom;
    results->SetBounds(&theirs);
  } else if (mine.bottom < theirs.bottom) {
    mine.bottom = theirs.bottom;
    SetBounds(&mine);
  }
  if (scroll) scroll->AdjustScrollMax();
}

// Becomes visible first and then divides the width, as ChangeSize does its own dividing only for a
// visible field.
void CObjectiveField::Show() {
  CMultiLineField::Show();
  FixSize();
}

void CObjectiveField::Hide() {
  CMultiLineField::Hide();
  if (!results || !scroll) return;
  // The results take the whole interior again.
  LongRect interior;
  scroll->GetInterior(&interior);
  long w = 0, h = 0;
  results->GetLengths(&w, &h);
  results->Place(0, 0, false);
  // Grows the results by the missing width: in an interior 400 wide, results of 196 get 204 more.
  // They were moved to the left edge just before, so the growth fills the space the objectives
  // leave.
  Rect delta{0, 0, 0, short(interior.right - interior.left - w)};
  results->ChangeSize(&delta, false);
  results->Refresh();
}

void CObjectiveField::ChangeSize(Rect* delta, bool redraw) {
  CMultiLineField::ChangeSize(delta, redraw);
  if (IsVisible()) FixSize();
}

// Divides the interior between objectives on the left and results on the right. At a scale of 1
// and 400 wide, the objectives get 200, the results 400 - 200 - 4 = 196, and the results start at
// 400 - 196 + 2 = 206, which is the inset of 2, the 200 and the gap of 4.
void CObjectiveField::FixSize() {
  if (!scroll || !results) return;
  LongRect interior;
  scroll->GetInterior(&interior);
  const long inside = interior.right - interior.left;
  long w = 0, h = 0;
  GetLengths(&w, &h);
  const long half = inside / 2;
  if (w != half) {
    Rect delta{0, 0, 0, short(half - w)};
    // Goes to the base class, since this class's ChangeSize would call FixSize again for a visible
    // field.
    CMultiLineField::ChangeSize(&delta, true);
  }
  long rw = 0, rh = 0;
  results->GetLengths(&rw, &rh);
  const long resultsWidth = inside - half - GUIScaleSize(kMemoFieldsGap);
  if (rw != resultsWidth) {
    Rect delta{0, 0, 0, short(resultsWidth - rw)};
    results->ChangeSize(&delta, true);
  }
  const long resultsLeft = inside - resultsWidth + GUIScaleSize(2);
  results->Place(resultsLeft, GUIScaleSize(kMemoObjectivesInset), true);
  if (resultsTitle) {
    // Over the results, at the title's own height.
    LongRect titleFrame, resultsFrame;
    resultsTitle->GetFrame(&titleFrame);
    results->GetFrame(&resultsFrame);
    Rect inPage;
    results->FrameToGlobalR(&resultsFrame, &inPage);
    Rect titleGlobal;
    resultsTitle->FrameToGlobalR(&titleFrame, &titleGlobal);
    // The title and the results have different enclosures, so their left edges are compared in
    // global coordinates. Only the horizontal distance is applied.
    resultsTitle->Offset(inPage.left - titleGlobal.left, 0, true);
  }
}

// ---- The pane

CMemoInfoPane::CMemoInfoPane(CPane* page, CCustHistory* history) : CCustInfoPane(page, history, 0) {
  menuID = 0;
  // Creates the views that Item looks up by id, so it has to run before any of the lookups below.
  AddDITLItems(kMemoPaneItems, 0);
  for (short row : {kMemoOptionsRow, kMemoTitlesRow, kMemoCreatedRow})
    if (auto* pane = dynamic_cast<CPane*>(Item(row))) {
      pane->SetWantsClicks(true);
      pane->AppendEnvirons(new CDip);
    }
  for (short moved : {kMemoMinutesField, kMemoMinutesLabel}) MemoMoveBy(Item(moved), GUIScaleSize(kMemoShiftedRight), 0);

  // A lookup gives null when the item is missing or of another class. That is why later code tests
  // these pointers before use; the notes and objectives fields, created further down, are used
  // without a test in DisplayInfo.
  dragIcon = dynamic_cast<CDragIcon*>(Item(kMemoDragIcon));
  if (dragIcon) {
    // At the pane's right edge, whatever width the page gave the pane.
    long paneW = 0, paneH = 0, iconW = 0, iconH = 0;
    GetLengths(&paneW, &paneH);
    dragIcon->GetLengths(&iconW, &iconH);
    LongRect frame;
    dragIcon->GetFrame(&frame);
    // Offset takes a distance, so the present left edge is subtracted: in a pane 600 wide, with a
    // gap of 3, an icon 16 wide and its left at 500, the move is 81 and the icon lands at 581.
    dragIcon->Offset(paneW - GUIScaleSize(kMemoIconRightGap) - iconW - frame.left, 0, false);
    dragIcon->SetSizing(sizFIXEDRIGHT, sizFIXEDTOP);
  }
  dateField = dynamic_cast<CDateMgr*>(Item(kMemoDateField));
  timeField = dynamic_cast<CTimeMgr*>(Item(kMemoTimeField));
  createdDateField = dynamic_cast<CDateMgr*>(Item(kMemoCreatedDateField));
  createdTimeField = dynamic_cast<CTimeMgr*>(Item(kMemoCreatedTimeField));
  hoursField = dynamic_cast<CIntegerText*>(Item(kMemoHoursField));
  minutesField = dynamic_cast<CIntegerText*>(Item(kMemoMinutesField));
  // An empty duration field is no duration, never a refusal.
  for (CIntegerText* field : {hoursField, minutesField})
    if (field) field->SpecifyDefaultValue(0);
  doneBox = dynamic_cast<CCheckBox*>(Item(kMemoDoneBox));
  callSheetBox = dynamic_cast<CCheckBox*>(Item(kMemoCallSheetBox));
  addressPopup = dynamic_cast<CBroadcastPop*>(Item(kMemoAddressPopup));
  salesperson = dynamic_cast<CSalespersonField*>(Item(kMemoSalespersonField));
  if (!salesperson) {
    CView* row = Item(kMemoTitlesRow);
    salesperson = new CSalespersonField(row ? row : this, kMemoSalespersonWidth, kMemoSalespersonLeft,
                                        row ? kMemoSalespersonTop : kMemoSalespersonTop + kMemoTitlesRowTop);
    salesperson->SetID(kMemoSalespersonField);
  }
  // The index in typeBoxes must match the bit's place in kMemoTypeBits. These three come from the
  // pane itself, the first five from the type panel below.
  typeBoxes[5] = dynamic_cast<CCheckBox*>(Item(kMemoType512Box));
  typeBoxes[6] = dynamic_cast<CCheckBox*>(Item(kMemoType256Box));
  typeBoxes[7] = dynamic_cast<CCheckBox*>(Item(kMemoType1024Box));
  notesTitle = dynamic_cast<CTitlePane*>(Item(kMemoNotesTitle));
  resultsTitle = dynamic_cast<CTitlePane*>(Item(kMemoResultsTitle));
  dateLabel = dynamic_cast<CTitlePane*>(Item(kMemoDateLabel));
  if (resultsTitle) resultsTitle->Hide();

  // The notes area: the whole pane below the titles, following the pane.
  long w = 0, h = 0;
  GetLengths(&w, &h);
  // The pane's measured size is scaled down before it is handed over together with unscaled
  // constants. The height is at least 20: a pane 150 high in unscaled units would leave only 14
  // below the titles.
  notesScroll = new CScrollPane(this, this, GUIScaleDownSize(w), std::max(20L, GUIScaleDownSize(h) - kMemoNotesTop), 0,
                                kMemoNotesTop, sizELASTIC, sizELASTIC, false, true, false);
  notesScroll->SetID(kMemoNotesScroll);
  notesScroll->SetBorder(new CPaneBorder(kMemoBorderFlags));
  notesField = new CResultField(notesScroll);
  objectivesField = new CObjectiveField(notesScroll, notesField, resultsTitle);
  long sw = 0, sh = 0;
  notesScroll->GetLengths(&sw, &sh);
  // The height of the notes area while no row is hidden. ShowPaneOptions compares against it to
  // find how far the area has already been raised.
  notesReferenceHeight = sh;

  // The panel is placed on the history page when there is one, but reports to this pane. It
  // therefore does not appear or vanish along with the pane's own views.
  typePanel = new CTEMPLFarm(kMemoTypePanelItems, history ? static_cast<CView*>(history) : page, this,
                             kMemoTypePanelWidth, kMemoTypePanelHeight, kMemoTypePanelH, kMemoTypePanelV, sizFIXEDSTICKY,
                             sizFIXEDSTICKY);
  typePanel->SetWantsClicks(true);
  typePanel->AppendEnvirons(new CDip);
  // The panel's items are numbered from 1, the array from 0.
  for (short i = 0; i < 5; ++i) typeBoxes[i] = dynamic_cast<CCheckBox*>(typePanel->FindMyViewByID(i + 1));
  typePanel->Hide();

  SetBorder(new CPaneBorder(kMemoBorderFlags));

  // These dependencies bring the controls' notices to ProviderChanged. A control left out of the
  // list could still be edited, but its changes would go unnoticed here.
  for (CCollaborator* c : std::initializer_list<CCollaborator*>{
           dateField, timeField, createdDateField, createdTimeField, hoursField, minutesField, doneBox, callSheetBox,
           addressPopup, salesperson, notesField, objectivesField})
    if (c) DependUpon(c);
  for (CCheckBox* box : typeBoxes)
    if (box) DependUpon(box);
  if (gUserPrefs) DependUpon(gUserPrefs);

  CCustInfo* doc = GetDocument();
  SetFieldPrivs(salesperson, MemoMaySee(kMemoPrivSalesperson),
                !doc || doc->CanChangeFile(kMemoPrivSalesperson, 0));
  SetFieldPrivs(this, MemoMaySee(kMemoPrivPane), !doc || doc->CanChangeFile(kMemoPrivPane, 0));
  SetFieldPrivs(typePanel, MemoMaySee(kMemoPrivPane), !doc || doc->CanChangeFile(kMemoPrivPane, 0));
  // Comes last because it needs the rows, the type panel, the notes area and its reference height
  // to be in place.
  ShowPaneOptions();
}

CMemoInfoPane::~CMemoInfoPane() {
  // The member is cleared before the dependency is cancelled, so nothing called on the way finds
  // the old memo still set.
  if (memo) CancelDependency(std::exchange(memo, nullptr));
  // The type panel stands on the history page, which deletes it with its
  // other views, perhaps after the pane: it must not lead back here.
  if (typePanel) typePanel->IBureaucrat(typePanel->GetEnclosure());
}

void* CMemoInfoPane::GetBasedOn(short classId) {
  return classId == kClassCMemoInfoPane ? this : CCustInfoPane::GetBasedOn(classId);
}

CView* CMemoInfoPane::Item(short id) { return FindMyViewByID(id); }

// Besides the preference, a memo that uses the optional fields brings them up, so its kind or
// duration is not hidden from the user. Type 1 with no duration is the plain case that stays
// short.
bool CMemoInfoPane::ShouldShowFull(CMemo* memo) {
  if (MemoPrefOn(kMemoFullOptionsMask)) return true;
  if (!memo) return false;
  return memo->GetType() != kMemoNoKind || memo->GetDuration() != 0;
}

// ---- Showing

void CMemoInfoPane::DisplayInfo(CDBResObject* object) {
  // An object with another tag leaves the present memo on display. A null object passes this test
  // and clears the pane below.
  if (object && object->GetBlockStart() != kTagMemo) return;
  if (memo) CancelDependency(std::exchange(memo, nullptr));
  memo = static_cast<CMemo*>(object);
  // Raised before any control is set, because setting them can send the same notices as a user's
  // edit. Both ways out of the method lower it again.
  displaying = 1;
  if (!memo) {
    if (dragIcon) dragIcon->SetDragObject(nullptr, FourCC("HotM"), false);
    if (addressPopup) PreBuildAddrPopup(addressPopup, nullptr, 0);
    for (CTimeBaseMgr* field : std::initializer_list<CTimeBaseMgr*>{dateField, timeField, createdDateField,
                                                                    createdTimeField})
      if (field) field->SetShowValues(false);
    if (notesField) notesField->SetTextPtr("", 0);
    if (doneBox) doneBox->SetValue(0);
    shownHours = shownMinutes = 0;
    displaying = 0;
    return;
  }
  // Needed to hear when the record is replaced by a reloaded one, and to have RemoveProvider
  // called when it goes away.
  DependUpon(memo);
  SetHotLink();
  DisplayAddress();
  LongPt top{0, 0};
  notesField->ScrollTo(&top, false);
  SetMemoFieldText(notesField, memo->GetNotes());
  SetMemoFieldText(objectivesField, memo->GetObjectives());
  for (auto [field, value] : {std::pair<CTimeBaseMgr*, long long>{dateField, memo->GetDate()},
                              {timeField, memo->GetDate()},
                              {createdDateField, memo->GetCreated()},
                              {createdTimeField, memo->GetCreated()}})
    if (field) {
      field->SetValue(value);
      field->SetShowValues(true);
      field->Refresh();
    }
  if (doneBox) doneBox->SetValue(memo->GetDone() ? 1 : 0);
  if (dateLabel) dateLabel->SetStrIndex(kMemoTextsList, memo->GetDone() ? kMemoDoneDateLabel : kMemoOpenDateLabel);
  if (callSheetBox) callSheetBox->SetValue(memo->GetCallSheet() ? 1 : 0);
  ShowPaneOptions();
  // Reads the call sheet box rather than the memo, so it must follow the line that sets the box.
  SetCallSheet();
  const short type = memo->GetType();
  for (int i = 0; i < 8; ++i)
    if (typeBoxes[i]) typeBoxes[i]->SetValue((type & kMemoTypeBits[i]) ? 1 : 0);
  // A memo without a resource id and with empty notes is taken as new: the notes get the keyboard,
  // provided the pane can really be seen.
  if (memo->GetResID() == 0 && memo->GetNotes().IsEmpty() && ReallyVisible()) {
    notesField->BecomeGopher(true);
    notesField->SelectAll(true);
  }
  if (salesperson) salesperson->DisplayData(memo->GetSalesmanNum());
  const unsigned long duration = memo->GetDuration();
  // 5430 seconds show as 1 hour and 30 minutes, and the odd 30 seconds are not shown. The two
  // numbers are kept so that CollectData can tell whether the user changed them.
  shownHours = long(duration / 3600);
  shownMinutes = long(duration % 3600 / 60);
  if (hoursField) hoursField->SetIntValue(shownHours);
  if (minutesField) minutesField->SetIntValue(shownMinutes);
  displaying = 0;
}

void CMemoInfoPane::ShowPaneOptions() {
  CView* created = Item(kMemoCreatedRow);
  auto* options = dynamic_cast<CPane*>(Item(kMemoOptionsRow));
  auto heightOf = [](CView* view) {
    long w = 0, h = 0;
    if (auto* pane = view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr) pane->GetLengths(&w, &h);
    return h;
  };
  long w = 0, h = 0;
  notesScroll->GetLengths(&w, &h);
  // Starts from how far the notes area already differs from its reference height, and adds the
  // height of each row to be hidden. With a reference of 300 and a hidden row of 20, the first
  // call moves things up by 20 and the area becomes 320; a second call gets 300 - 320 + 20 = 0.
  // Showing the row again gives -20, which moves everything back.
  long shift = notesReferenceHeight - h;
  bool newlyShown = false;
  if (created) {
    if (!MemoPrefOn(kMemoCreatedMask)) {
      created->Hide();
      shift += heightOf(created);
    } else {
      newlyShown = newlyShown || !created->IsVisible();
      created->Show();
    }
  }
  const bool full = ShouldShowFull(memo);
  if (!full) {
    if (typePanel) typePanel->Hide();
    if (options) options->Hide();
    shift += heightOf(options);
  } else {
    if (options) {
      newlyShown = newlyShown || !options->IsVisible();
      options->Show();
    }
    // The panel stands outside this pane, so it is shown only if the pane is visible; otherwise it
    // would appear over another detail pane.
    if (typePanel && IsVisible()) {
      newlyShown = newlyShown || !typePanel->IsVisible();
      typePanel->Show();
    }
  }
  if (shift != 0) {
    // The created row lies above these and stays put. The options row moves with the others even
    // when hidden, so it is in the right place once a later call reverses the shift.
    for (short id : {kMemoOptionsRow, kMemoTitlesRow, kMemoNotesTitle, kMemoResultsTitle})
      MemoMoveBy(Item(id), 0, -shift);
    notesScroll->Offset(0, -shift, true);
    Rect delta{0, 0, short(shift), 0};
    // The area's top went up by the shift, so it grows by the same amount and its bottom edge
    // stays where it was.
    notesScroll->ChangeSize(&delta, true);
  } else if (!newlyShown) {
    return;
  }
  if (history) ResetHoles(history->GetEnvironment());
  ResetHoles(GetEnvironment());
  Refresh();
}

void CMemoInfoPane::SetCallSheet() {
  if (!callSheetBox || !objectivesField) return;
  const bool on = callSheetBox->GetValue() != 0;
  // Nothing to do when the layout already fits the box. This spares a new layout when one memo
  // follows another of the same sort.
  if (on == objectivesField->IsVisible()) return;
  if (on) {
    if (notesTitle) notesTitle->SetStrIndex(kMemoTextsList, kMemoObjectivesTitleText);
    if (resultsTitle) resultsTitle->Show();
    objectivesField->Show();
  } else {
    objectivesField->Hide();
    if (notesTitle) notesTitle->SetStrIndex(kMemoTextsList, kMemoNotesTitleText);
    if (resultsTitle) resultsTitle->Hide();
  }
  if (notesTitle) notesTitle->Refresh();
}

void CMemoInfoPane::SetHotLink() {
  if (!dragIcon) return;
  CCustInfo* doc = GetDocument();
  CCustomer* customer = GetCustObject();
  FileRef file{};
  long sub = 0;
  if (customer) customer->GetFileSpec(&file, &sub);
  // A link needs a saved memo, shown by an id other than 0, and a customer with a file to point
  // to. Otherwise the icon is left with nothing to drag.
  if (!memo || !doc || !customer || !customer->HasFileName() || memo->GetResID() == 0) {
    dragIcon->SetDragObject(nullptr, FourCC("HotM"), false);
    return;
  }
  auto link = std::make_unique<CMemoHotLink>();
  try {
    link->SetFileSpec(&file, sub);
  } catch (const CException&) {
    // A file that cannot be found gives no link; the memo still shows.
    dragIcon->SetDragObject(nullptr, FourCC("HotM"), false);
    return;
  }
  link->SetHotLinkName(customer->GetName(), 0);
  link->SetHotLinkName(memo->GetSubject(1, 1), 1);
  link->SetSourceID(memo->GetDBElementID());
  // The link belongs to the unique pointer until here, so an exception above frees it; release
  // then hands it to the icon.
  dragIcon->SetDragObject(link.release(), FourCC("HotM"), true);
}

void CMemoInfoPane::DisplayAddress() {
  if (!addressPopup) return;
  CPopupMenu* menu = addressPopup->GetMenu();
  CCustomer* customer = GetCustObject();
  if (!menu) return;
  // The old value is put back rather than 0, because DisplayInfo calls this in the middle of its
  // own filling and still needs the flag raised.
  const unsigned char was = displaying;
  displaying = 1;
  if (!memo || !customer) {
    PreBuildAddrPopup(addressPopup, nullptr, 0);
  } else {
    long index = customer->GetAddrIndexByID(memo->GetAddressID());
    // Shown only: the memo keeps an id the customer no longer has.
    if (index <= 0) index = customer->GetAddrIndexByID(customer->GetDefaultAddrID());
    // Menu items count from 1, so an index of 0 or below means no such address. An index beyond
    // the menu's end leaves the selection alone.
    if (index > 0 && index <= menu->GetNumItems()) menu->SelectItem(short(index), kPMCheck);
    addressPopup->Refresh();
  }
  displaying = was;
}

void CMemoInfoPane::BuildAddrPopup() {
  if (!addressPopup) return;
  // Refilling is no choice of the user's.
  const unsigned char was = std::exchange(displaying, 1);
  PreBuildAddrPopup(addressPopup, GetCustObject(), 0);
  displaying = was;
}

void CMemoInfoPane::BuildAfterActivate() {
  BuildAddrPopup();
  // Refilling the popup does not select the memo's address, so that is done again afterwards.
  if (memo) DisplayAddress();
}

void CMemoInfoPane::Show() {
  CCustInfoPane::Show();
  // The panel is not inside this pane and would not follow the base class's Show. Hide takes it
  // away in the same manner.
  if (typePanel && memo && ShouldShowFull(memo)) typePanel->Show();
}

void CMemoInfoPane::Hide() {
  CCustInfoPane::Hide();
  if (typePanel) typePanel->Hide();
}

void CMemoInfoPane::ChangeSize(Rect* delta, bool redraw) {
  // The notes area stretches with the pane, so its reference must change by the same amount. If
  // the pane grows by 50, 300 and 320 become 350 and 370, and the difference that ShowPaneOptions
  // reads stays -20.
  notesReferenceHeight += delta->bottom - delta->top;
  CCustInfoPane::ChangeSize(delta, redraw);
}

// ---- Collecting

unsigned long CMemoInfoPane::ShownDuration() {
  const long hours = hoursField ? hoursField->GetIntValue() : 0;
  const long minutes = minutesField ? minutesField->GetIntValue() : 0;
  // Negative entries count as zero: 1 hour and 30 minutes give 5400 seconds, -1 hour and 30
  // minutes give 1800.
  return static_cast<unsigned long>(std::max(0L, hours) * 3600 + std::max(0L, minutes) * 60);
}

void CMemoInfoPane::CollectData() {
  if (!memo) return;
  const bool call = callSheetBox && callSheetBox->GetValue() != 0;
  // With the call sheet box off, the memo's objectives are emptied, whatever the hidden field
  // still holds.
  memo->SetObjectives(call ? CString(MemoFieldText(objectivesField).c_str()) : CString());
  memo->SetNotes(CString(MemoFieldText(notesField).c_str()));
  // A duration of odd seconds stays whole until the user changes it.
  const long hours = hoursField ? hoursField->GetIntValue() : 0;
  const long minutes = minutesField ? minutesField->GetIntValue() : 0;
  // A memo of 5430 seconds shown as 1:30 keeps its 5430 while the fields are untouched; changing
  // the minutes to 31 stores 5460.
  if (hours != shownHours || minutes != shownMinutes) {
    memo->SetDuration(ShownDuration());
    shownHours = hours;
    shownMinutes = minutes;
  }
  // Written only when the popup shows the memo's own address: the default
  // address stands in for an id the customer no longer has.
  CCustomer* customer = GetCustObject();
  CPopupMenu* menu = addressPopup ? addressPopup->GetMenu() : nullptr;
  if (customer && menu && customer->GetAddrIndexByID(memo->GetAddressID()) > 0) {
    const long id = customer->GetAddrIDByIndex(menu->GetCheckedItem());
    if (id != 0) memo->SetAddressID(id);
  }
  if (salesperson) memo->SetSalesmanNum(salesperson->CollectDataNum());
}

// ---- Edits

void CMemoInfoPane::MarkChanged(unsigned long bits, bool windowChanged) {
  if (!memo) return;
  // The bits go into the memo's own change record; the history page's changed state is separate
  // and set only on request.
  MergeLogChange(memo->GetLogChange(), 1, bits);
  if (windowChanged && history) history->SetChanged(true);
}

void CMemoInfoPane::StoreDate(bool created) {
  CDateMgr* date = created ? createdDateField : dateField;
  CTimeMgr* time = created ? createdTimeField : timeField;
  if (!memo || !date || !time) return;
  // The memo holds date and time as one number, so a change to either field writes both. The date
  // field's value has to stand for midnight for the sum to be right.
  const long long value = date->GetLongValue() + MemoTimeOfDay(time);
  if (created) memo->SetCreated(value);
  else memo->SetDate(value);
}

void CMemoInfoPane::TypeBoxChanged() {
  short type = 0;
  for (int i = 0; i < 5; ++i)
    if (typeBoxes[i] && typeBoxes[i]->GetValue()) type = short(type | kMemoTypeBits[i]);
  // Has to come before the second loop, because it replaces the whole value. With no kind ticked
  // and only the 256 box on, the type is 1 + 256 = 257; with the boxes for 2 and 8 it is 10.
  if ((type & kMemoKindMask) == 0) type = kMemoNoKind;
  for (int i = 5; i < 8; ++i)
    if (typeBoxes[i] && typeBoxes[i]->GetValue()) type = short(type | kMemoTypeBits[i]);
  memo->SetType(type);
  RefreshObjectCell(memo, kMemoSubjectColumn);
  SortObjects(1);
  MarkChanged(kMemoLogFields, true);
}

void CMemoInfoPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (memo && provider == memo && reason == kMemoRecordReplaced) {
    // The pointer arrives as void, so it is first turned back into the base class it was sent as
    // and only then into the derived one. DisplayInfo moves the dependency to the successor.
    auto* successor = static_cast<CDBResObject*>(static_cast<CDBObject*>(info));
    DisplayInfo(successor);
    return;
  }
  // Everything below writes to the memo, so notices that come without one, or from the memo or the
  // preferences, go to the base class instead.
  if (!memo || provider == memo || provider == gUserPrefs) {
    CCustInfoPane::ProviderChanged(provider, reason, info);
    return;
  }
  if (reason == kPopupChanged && provider == addressPopup) {
    // Filling the popup must not rewrite the memo's contact.
    if (!displaying) {
      CCustomer* customer = GetCustObject();
      // The notice carries a pointer to the chosen item's number. Without it the item is 0, and an
      // address id of 0 leaves the memo's address as it was.
      const short item = info ? *static_cast<short*>(info) : 0;
      const long id = customer ? customer->GetAddrIDByIndex(item) : 0;
      if (id != 0) memo->SetAddressID(id);
      if (history) history->SetChanged(true);
      Notify(nullptr);
      MergeLogChange(memo->GetLogChange(), 1, kMemoLogFields);
    }
    return;
  }
  // From here on, notices sent while the pane fills its own controls are dropped.
  if (displaying) return;
  if (reason == kTextChanged && (provider == notesField || provider == objectivesField)) {
    // The subject is compared before and after the text is stored, so the history list is redrawn
    // and sorted only when its line really changes, not at every keystroke.
    const std::string before = StdString(memo->GetSubject(0, 1));
    if (callSheetBox && callSheetBox->GetValue()) memo->SetObjectives(CString(MemoFieldText(objectivesField).c_str()));
    memo->SetNotes(CString(MemoFieldText(notesField).c_str()));
    MergeLogChange(memo->GetLogChange(), 1, kMemoLogText);
    if (StdString(memo->GetSubject(0, 1)) != before) {
      RefreshObjectCell(memo, kMemoSubjectColumn);
      SortObjects(1);
    }
    CCustInfoPane::ProviderChanged(provider, reason, info);
    return;
  }
  if (reason == kTextChanged && (provider == hoursField || provider == minutesField)) {
    // Only marked here; the duration itself reaches the memo in CollectData. The salesperson below
    // works the same way.
    MarkChanged(kMemoLogFields, true);
    return;
  }
  if (reason == kSalespersonChanged) {
    MarkChanged(kMemoLogSalesperson, false);
    return;
  }
  if (reason == kMemoDateChanged || reason == kMemoTimeChanged) {
    if (provider == dateField || provider == timeField) {
      StoreDate(false);
      // A new time redraws the subject cell as well as the date cell, while a new date redraws the
      // date cell alone. The created date and time touch neither column and cause no sorting.
      if (provider == timeField) RefreshObjectCell(memo, kMemoSubjectColumn);
      RefreshObjectCell(memo, kMemoDateColumn);
      SortObjects(1);
      MarkChanged(kMemoLogFields, true);
    } else if (provider == createdDateField || provider == createdTimeField) {
      StoreDate(true);
      MarkChanged(kMemoLogFields, true);
    } else {
      MarkChanged(kMemoLogFields, false);
    }
    return;
  }
  if (reason == kControlValueChanged || reason == kIconButtonStateChanged) {
    if (provider == callSheetBox) {
      // Stored before the cell is redrawn, so the list draws from the new state.
      memo->SetCallSheet(callSheetBox->GetValue() ? 1 : 0);
      SetCallSheet();
      RefreshObjectCell(memo, kMemoSubjectColumn);
      MarkChanged(kMemoLogFields, true);
    } else if (provider == doneBox) {
      const bool done = doneBox->GetValue() != 0;
      memo->SetDone(done ? 1 : 0);
      if (dateLabel) {
        dateLabel->SetStrIndex(kMemoTextsList, done ? kMemoDoneDateLabel : kMemoOpenDateLabel);
        dateLabel->Refresh();
      }
      RefreshObjectCell(memo, kMemoDateColumn);
      SortObjects(1);
      MarkChanged(kMemoLogFields, true);
    } else if (std::find(std::begin(typeBoxes), std::end(typeBoxes), provider) != std::end(typeBoxes)) {
      TypeBoxChanged();
    } else {
      MarkChanged(kMemoLogFields, false);
    }
  }
  // Control changes reach the base class too, unlike the date, duration and salesperson notices,
  // which return above.
  CCustInfoPane::ProviderChanged(provider, reason, info);
}

void CMemoInfoPane::RemoveProvider(CCollaborator* provider) {
  // The record is going away, so the pointer is dropped without cancelling; the destructor and
  // DisplayInfo then have no stale memo to cancel.
  if (provider == memo) memo = nullptr;
  CCustInfoPane::RemoveProvider(provider);
}

// ---- Commands

void CMemoInfoPane::DoCommand(long command) {
  switch (command) {
    case cmdMemoDateNow:
    case cmdMemoCreatedNow: {
      const bool created = command == cmdMemoCreatedNow;
      CTimeMgr* time = created ? createdTimeField : timeField;
      CDateMgr* date = created ? createdDateField : dateField;
      if (!memo || !time || !date) return;
      // Read once for both fields, so that date and time belong to the same moment even around
      // midnight. Both are set before either is validated, since storing one reads the other as
      // well.
      const LongDateTime now = GetLongDateTime();
      time->SetValue(now);
      date->SetValue(now);
      time->SetShowValues(true);
      date->SetShowValues(true);
      // Validation sends the notices that store the date.
      time->Validate();
      date->Validate();
      time->Refresh();
      date->Refresh();
      return;
    }
    case cmdMemoDial:
      Dial();
      return;
    default:
      CCustInfoPane::DoCommand(command);
  }
}

void CMemoInfoPane::EnableCommands() {
  if (!memo || !gBartender) return;
  for (long command : {cmdMemoDateNow, cmdMemoCreatedNow, cmdMemoDial}) gBartender->EnableCmd(command);
}

void CMemoInfoPane::Dial() {
  CCustomer* customer = GetCustObject();
  CLinkApplication* links = LinkApplication();
  if (!memo || !customer || !links) return;
  FileRef file{};
  long sub = 0;
  customer->GetFileSpec(&file, &sub);
  // Uses the address recorded in the memo. A choice in the popup is stored there at once, so
  // nothing has to be collected before dialling.
  const long index = customer->GetAddrIndexByID(memo->GetAddressID());
  CString text;
  AddAddressNumbers(customer->GetWholeContact(index), customer->GetPhone(index), text);
  links->Dial(text, 1, file, sub);
}

void CMemoInfoPane::Print() {
  CCustInfo* doc = GetDocument();
  CCustomer* customer = GetCustObject();
  if (!memo || !doc || !customer) return;
  // Brings text, duration and salesperson from the controls into the memo first, as the printout
  // is made from the memo.
  CollectData();
  auto* printout = new CMemoPrintDoc(doc->GetPrinter(), memo, customer);
  try {
    printout->Print(false);
  } catch (const CException&) {
    delete printout;
    throw;
  }
}

// The page serves both as the pane's enclosure and as its history. The result is null without a
// page, or when building or installing the pane throws a CException, so callers must test it.
CMemoInfoPane* InstallMemoPane(CCustHistory* page) {
  if (!page) return nullptr;
  try {
    auto* pane = new CMemoInfoPane(page, page);
    page->InstallDetailPane(kHistKindMemo, pane);
    return pane;
  } catch (const CException&) {
    // A pane that failed took its own views with it; the panel it had
    // placed on the page goes with the page.
    return nullptr;
  }
}

/*
 * Edits a block of phone numbers as a column of text fields, one per line, with an extra empty
 * field at the end that shows a prompt. SetPhoneNumbers splits the text into fields and
 * GetPhoneNumbers joins them again. Focus drives the growth: a CPhoneLine that gains focus as the
 * prompt has the list add a new prompt below, and an empty line that loses focus is taken out by
 * CheckDumpField. Removed fields wait, hidden, in discarded until the next fill. Line numbers
 * count from 1 and include the prompt; table rows count from 0.
 */
#include "ui/tables/CPhoneList.h"

#include "framework/core/EventHelpers.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CScrollBar.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/ViewServices.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "platform/resources/Resources.h"
#include "ui/text/CAbstractText.h"

namespace {

constexpr short kFieldFont = 3;
constexpr short kFieldSize = 10;
constexpr short kRowHeight = 15;
constexpr short kScrollStep = 4;
constexpr char kReturn = 13;
constexpr char kTab = 9;
constexpr long kFieldGainedFocus = FourCC("BUR0");

std::string TextOf(CPhoneLine* field) { return std::string(static_cast<const char*>(field->GetTextCString())); }

}  // namespace

// The loop runs one step past the text so that a last line without a terminator is closed too.
// Empty lines are dropped: "12", CR, LF, CR, "34" gives just "12" and "34", and empty text gives
// no lines at all.
std::vector<std::string> SplitPhoneLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    if (i > start) lines.emplace_back(text.substr(start, i - start));
    start = i + 1;
  }
  return lines;
}

// ---- one line ----

CPhoneLine::CPhoneLine(CPhoneList* list, long width, long height, long v)
    : CDialogTextFix(list, list, width, height, 1, v, sizELASTIC, sizFIXEDSTICKY, false, false, true), list(list) {
  SetConstraints(false, kNoLimit);
}

// The last field is the prompt and must hold no text, or GetPhoneNumbers would take it for a
// number. Other fields are left as they are.
void CPhoneLine::SetLastField(bool last) {
  if (last && GetLength() > 0) SetTextPtr("", 0);
}

// The text rectangles are worked out again after the move, so that the text follows the pane.
void CPhoneLine::MoveUp(long distance) {
  Offset(0, -distance, false);
  CalcTERects();
}

bool CPhoneLine::IsLastField() { return list && list->GetSelectedLine(this) == list->NumFields(); }

// Repaints the line; the text itself is not touched.
void CPhoneLine::MakeEmpty() {
  if (list && list->NumFields() > 0) Refresh();
}

void CPhoneLine::SetLocked(bool locked) {
  SetGreyBordLock(true);
  Specify(!locked, true, false);
}

// Turns focus changes into changes of the list. A field with text just passes the focus on. An
// empty prompt that gains it becomes an ordinary line with a new prompt below, unless the list is
// locked, when it refuses the focus. An empty line that gives it up is offered for removal.
bool CPhoneLine::BecomeGopher(bool become) {
  if (!list) return CDialogTextFix::BecomeGopher(become);
  const bool wasLast = IsLastField();
  if (become && wasLast && list->IsLocked()) return false;
  if (!CDialogTextFix::BecomeGopher(become)) return false;
  if (GetLength() > 0) return true;
  if (become && wasLast) {
    list->AddTextField();
    list->SetLastField();
    return true;
  }
  // An inactive list keeps its empty line. Once CheckDumpField has removed this field there is
  // nothing left to repaint.
  if (!become && list->IsActive() && list->CheckDumpField(list->GetSelectedLine(this))) return true;
  MakeEmpty();
  return true;
}

bool CPhoneLine::ShowsPrompt() { return list && gGopher != this && IsLastField(); }

void CPhoneLine::Activate() {
  CDialogTextFix::Activate();
  if (list) Refresh();
}

void CPhoneLine::Deactivate() {
  CDialogTextFix::Deactivate();
  if (list) Refresh();
}

void CPhoneLine::Draw(Rect* area) {
  if (!ShowsPrompt()) {
    CDialogTextFix::Draw(area);
    return;
  }
  // The prompt invites typing, so it is left out on paper and in a locked list.
  if (IsPrinting() || list->IsLocked()) return;
  std::string prompt;
  plat::GetIndString(prompt, kPhonePrompts, list->GetPromptIndex());
  plat::TextFont(kFieldFont);
  plat::TextSize(short(GUIScaleSize(kFieldSize)));
  short depth = 1;
  GetPaneScreenDepth(&depth, this);
  const RGBColor blue{0, 0, 65535}, black{0, 0, 0};
  // Blue is used from a screen depth of 4 up; below that the prompt keeps the current colour.
  // Black is set again afterwards for whatever draws next.
  if (depth >= 4) plat::RGBForeColor(&blue);
  LongRect frame;
  GetFrame(&frame);
  plat::MoveTo(short(frame.left), short(frame.top + GUIScaleSize(11)));
  plat::DrawText(prompt);
  plat::RGBForeColor(&black);
}

void CPhoneLine::SetTextPtr(const char* text, long length) {
  CDialogTextFix::SetTextPtr(text, length);
  MakeEmpty();
}

// ---- the list ----

CPhoneList::CPhoneList(CScrollPane* scrollPane, short promptIndex)
    : CArrayPane(scrollPane, scrollPane, 100, 100, 0, 0, sizELASTIC, sizELASTIC),
      scrollPane(scrollPane),
      promptIndex(promptIndex) {
  SetDefaultsScale(0, kRowHeight);
  // The items are pointers, so taking one out of the array leaves the field itself alive; it must
  // then be deleted or put in discarded.
  SetArray(new CArray(sizeof(CPhoneLine*), 3), true);
  FitToEnclosure(true, true);
  scrollPane->InstallPanorama(this);
  scrollPane->SetSteps(kScrollStep, kScrollStep);
}

CPhoneList::~CPhoneList() {
  // The fields outlive this part of the list (they are deleted as subviews
  // afterwards) and must not reach back into it while they go.
  for (long n = 1; n <= NumFields(); ++n) GetNthField(n)->Detach();
  for (CPhoneLine* field : discarded) field->Detach();
  discarded.clear();
}

// The member is emptied by the swap first, so a field that still holds the focus can be put back
// into it while the loop runs. That field waits for the next call.
void CPhoneList::DeleteDiscarded() {
  std::vector<CPhoneLine*> fields;
  fields.swap(discarded);
  for (CPhoneLine* field : fields)
    if (gGopher != field) delete field;
    else discarded.push_back(field);
}

long CPhoneList::NumFields() const { return array ? array->GetNumItems() : 0; }

CPhoneLine* CPhoneList::GetNthField(long n) {
  if (n < 1 || n > NumFields()) return nullptr;
  CPhoneLine* field = nullptr;
  array->GetArrayItem(&field, n);
  return field;
}

// Returns 0 for a field that is not in the list, which GetNthField in turn answers with null.
long CPhoneList::GetSelectedLine(CPhoneLine* field) {
  for (long n = 1; n <= NumFields(); ++n)
    if (GetNthField(n) == field) return n;
  return 0;
}

void CPhoneList::SetLocked(bool lock) {
  locked = lock;
  for (long n = 1; n <= NumFields(); ++n) GetNthField(n)->SetLocked(lock);
  Refresh();
}

CPhoneLine* CPhoneList::MakeNewField(long width, long height, long v) {
  auto* field = new CPhoneLine(this, width, height, v);
  field->SetFontNumber(kFieldFont);
  field->SetFontSize(short(GUIScaleSize(kFieldSize)));
  field->SetFontStyle(0);
  return field;
}

void CPhoneList::AddTextField() {
  const long rowHeight = GetDefaultRowHeight();
  LongRect frame;
  GetFrame(&frame);
  // Each field starts one pixel below the top of its row and is one pixel shorter than the row,
  // which leaves room for the frame line. With a row height of 15 the third field starts at 31 and
  // is 14 high.
  CPhoneLine* field = MakeNewField(frame.right - frame.left - 2, rowHeight - 1, NumFields() * rowHeight + 1);
  if (locked) field->SetLocked(true);
  array->Add(&field);
  // Done after the field is in the array, because MakeEmpty does nothing while the list has no
  // fields.
  field->MakeEmpty();
}

void CPhoneList::SetLastField() {
  const long count = NumFields();
  for (long n = 1; n <= count; ++n) GetNthField(n)->SetLastField(n == count);
}

// n counts the numbers without the prompt, so n = 2 leaves 3 fields. Surplus fields go from the
// end, each leaving the array before it is deleted. The field that ends up last is emptied.
void CPhoneList::SetFieldCount(long n) {
  while (NumFields() < n + 1) AddTextField();
  while (NumFields() > n + 1) {
    CPhoneLine* field = GetNthField(NumFields());
    array->DeleteItem(NumFields());
    delete field;
  }
  SetLastField();
}

// Leaves out the prompt, so it is -1 before the list has any field.
long CPhoneList::GetFieldCount() { return NumFields() - 1; }

void CPhoneList::SetFieldString(long n, const char* text) {
  if (CPhoneLine* field = GetNthField(n)) field->SetTextCString(text);
}

void CPhoneList::SelectPhoneNumber(long n) {
  CPhoneLine* field = GetNthField(n);
  if (!field) return;
  if (field->BecomeGopher(true)) field->SelectAll(true);
}

void CPhoneList::SelectFirstGopher() {
  CPhoneLine* first = GetNthField(1);
  if (!first || gGopher == first) return;
  SelectPhoneNumber(1);
}

void CPhoneList::SelectGopher() {
  for (long n = 1; n <= NumFields(); ++n) {
    if (gGopher != GetNthField(n)) continue;
    SelectCell({short(n - 1), 0}, false, true);
    ScrollToSelection();
    return;
  }
}

// Joins the non-empty lines with returns, so the prompt adds nothing. The result lives in joined,
// which the next call, also one made through GetLength, writes anew.
const char* CPhoneList::GetPhoneNumbers() {
  std::string out;
  for (long n = 1; n <= NumFields(); ++n) {
    const std::string text = TextOf(GetNthField(n));
    if (text.empty()) continue;
    if (!out.empty()) out += kReturn;
    out += text;
  }
  joined = out.c_str();
  return joined;
}

long CPhoneList::GetLength() { return long(std::string_view(GetPhoneNumbers()).size()); }

void CPhoneList::SetPhoneNumbers(const char* text) {
  DeleteDiscarded();
  // Unchanged text keeps the fields, focus and scroll position. The count is tested too, because
  // an empty text equals the empty result of a list without fields, and that list still needs its
  // first fields.
  if (NumFields() > 0 && std::string_view(text) == GetPhoneNumbers()) return;
  // One rule splits and counts, so every non-empty line gets its own field.
  std::vector<std::string> lines = SplitPhoneLines(text);
  // Empty text still gets one line of its own above the prompt, two fields in all.
  if (lines.empty()) lines.emplace_back();
  SetFieldCount(long(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) SetFieldString(long(i) + 1, lines[i].c_str());
  SetLastField();
  LongPt top{0, 0};
  ScrollTo(&top, false);
}

bool CPhoneList::CheckDumpField(long line) {
  const long count = NumFields();
  if (count < 3 || line < 1 || line > count - 1) return false;
  LongPt position;
  GetPosition(&position);
  if (position.v != 0 || position.h != 0) {
    LongPt top{0, 0};
    ScrollTo(&top, true);
  }
  CPhoneLine* field = GetNthField(line);
  array->DeleteItem(line);
  // The field is giving up the focus just now, from inside its own key
  // handling or while its window walks its panes: it is hidden, and
  // deleted when the list is next filled or goes.
  field->Hide();
  discarded.push_back(field);
  for (long n = line; n <= NumFields(); ++n) GetNthField(n)->MoveUp(GetDefaultRowHeight());
  SetLastField();
  Refresh();
  if (auto* window = dynamic_cast<CWindow*>(GetWindow())) window->Update();
  SelectGopher();
  return true;
}

void CPhoneList::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // The list's own dependents hear of every text change, and the notice still goes on to the base
  // class below.
  if (reason == kTextChanged) BroadcastChange(kPhoneListChanged, nullptr);
  if (reason == kFieldGainedFocus && GetSelectedLine(static_cast<CPhoneLine*>(provider)) > 0) {
    SelectGopher();
    return;
  }
  CArrayPane::ProviderChanged(provider, reason, info);
}

void CPhoneList::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (charCode != kReturn && charCode != kTab) {
    CArrayPane::DoKeyDown(charCode, keyCode, event);
    return;
  }
  // Return moves on as Tab does: to the next field, from the last to the first.
  long current = 0;
  for (long n = 1; n <= NumFields(); ++n)
    if (gGopher == GetNthField(n)) current = n;
  const long count = NumFields();
  if (count == 0) return;
  // With no field focused current is 0, so the first field is next; from the last it wraps to the
  // first.
  long next = current >= count ? 1 : current + 1;
  if (tabLeavesAtEnds && charCode == kTab) {
    const bool back = event && GetEventHasShiftKeyDown(event);
    // Focusing the prompt line makes it a line of its own with a new
    // prompt below: an empty line just before the prompt is the end.
    const bool atEnd = current >= count || (current == count - 1 && GetNthField(current)->GetLength() == 0);
    // With tabLeavesAtEnds set, Tab goes to the base class from the end, Shift-Tab from the first
    // line, and either when no field has the focus. Return keeps going round.
    if (current == 0 || (back ? current <= 1 : atEnd)) {
      CArrayPane::DoKeyDown(charCode, keyCode, event);
      return;
    }
    if (back) next = current - 1;
  }
  CPhoneLine* target = GetNthField(next);
  // Moving the focus may take out the empty line being left, which shifts the numbers. The target
  // is therefore looked up again by its pointer before its text is selected.
  if (target->BecomeGopher(true)) {
    if (CPhoneLine* reached = GetNthField(GetSelectedLine(target))) reached->SelectAll(true);
  }
}

void CPhoneList::Draw(Rect* area) {
  const bool withBar = scrollPane && scrollPane->GetVertBar() && scrollPane->GetVertBar()->IsVisible();
  const long count = NumFields();
  const long rowHeight = GetDefaultRowHeight();
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  for (long n = 1; n <= count; ++n) {
    if (n == count && !withBar) break;  // the empty last row goes unframed
    LongRect row;
    GetCellRect({short(n - 1), 0}, &row);
    row.right = row.left + width;
    // One pixel more than the row height makes neighbouring frames share a line: rows starting at
    // 0 and 15 are framed from 0 to 16 and from 15 to 31.
    row.bottom = row.top + rowHeight + 1;
    if (withBar) {
      if (n == 1) row.top -= 1;
      row.left -= 1;
      row.right += 1;
    }
    Rect r;
    FrameToQDR(&row, &r);
    // Rows wholly outside the area are skipped; a null area draws them all.
    if (area && (r.bottom <= area->top || r.top >= area->bottom)) continue;
    if (withBar) {
      plat::RGBBackColor(&white);
      plat::EraseRect(&r);
    }
    plat::FrameRect(&r);
  }
}

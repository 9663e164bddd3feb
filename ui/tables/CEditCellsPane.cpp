/*
 * Lets the user edit table cells by laying one editor at a time over a cell. A click first selects
 * a selectable cell; a click in a cell that is already selected, or can't be selected, opens the
 * editor and is passed on to it. Both the click and SelectDude go through PlaceNewEditDude, which
 * replaces the previous editor, and editDude is the shared record of which one is open. The four
 * editor classes differ in their base field but end alike: the base class must first agree to give
 * up the focus, then Commit stores the value and removes the field.
 */
#include "ui/tables/CEditCellsPane.h"

#include "framework/app/AppGlobals.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPaneBorder.h"
#include "framework/windows/CWindow.h"
#include "platform/cursors/Cursors.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"

namespace {

constexpr long kAlignCommand = 40;

// These are the character codes of Enter, Tab and Return.
bool GivesUpFocus(char c) { return c == 3 || c == 9 || c == 13; }

// The field's border hugs the cell: no room above, to the left or right,
// and two pixels less below.
void FitBorder(CPane* field) {
  if (CPaneBorder* b = field->GetBorder()) {
    Rect margin{0, 0, -2, 0};
    b->SetMargin(&margin);
  }
}

// After the field's own handling of giving up the focus succeeded: store,
// mark the chain changed and remove the editor. Nothing of the editor may
// be touched afterwards.
template <class Editor>
void Commit(Editor* editor, bool become, bool wasActive) {
  // Taking the focus stores nothing, and neither does giving it up in a field that didn't have it,
  // so a repeated BecomeGopher(false) on an inactive field can't store the value twice.
  if (become || !wasActive) return;
  editor->CollectData();
  editor->SetChanged(true);
  ForgetEditDude(editor);
}

}  // namespace

// ---- the table

CEditCellsPane::CEditCellsPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                               SizingOption hSizing, SizingOption vSizing)
    : CDragTable(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {}

CEditCellsPane::~CEditCellsPane() = default;

void CEditCellsPane::RemoveSubview(CView* view) {
  // The view tree owns the editor and may remove it by any route, so the pointer is dropped here
  // before it can dangle.
  if (view == editDude) editDude = nullptr;
  CDragTable::RemoveSubview(view);
}

// Leaves editDude null when MakeEditDude makes no editor or the new one can't get the focus, so
// callers must test it. The old pointer is cleared before the delete so that nothing running
// during the deletion finds a half-destroyed editor through it.
void CEditCellsPane::PlaceNewEditDude(TableCell cell) {
  if (editDude) {
    CPane* old = editDude;
    editDude = nullptr;
    delete old;
  }
  Prepare();
  LongRect r{};
  GetCellRect(cell, &r);
  // The cell rectangle is in scaled pixels and the editor wants unscaled ones. A cell from 100 to
  // 180 across and 40 to 56 down gives, before scaling down, width 78, height 17, h 101 and v 40.
  MakeEditDude(cell, GUIScaleDownSize(r.right - r.left - 2), GUIScaleDownSize(r.bottom - r.top + 1),
               GUIScaleDownSize(r.left + 1), GUIScaleDownSize(r.top));
  if (editDude && !editDude->BecomeGopher(true)) {
    CPane* refused = editDude;
    editDude = nullptr;
    delete refused;
  }
  if (auto* window = dynamic_cast<CWindow*>(GetWindow())) window->Update();
}

// The click was measured in the table's coordinates, while the editor has its own frame and
// origin. Window coordinates are the common ground: the point goes out through the table's frame
// to the window, then in through the editor's frame.
void CEditCellsPane::ClickNewEditDude(EventRef event, TableCell cell, Point where, short modifiers, long when) {
  PlaceNewEditDude(cell);
  if (!editDude) return;
  // From the table's drawing coordinates to the editor's.
  Prepare();
  LongPt framePt{};
  QDToFrame(where, &framePt);
  Point inWindow{};
  FrameToWind(&framePt, &inWindow);
  editDude->Prepare();
  LongPt editorPt{};
  editDude->WindToFrame(inWindow, &editorPt);
  Point editorQD{};
  editDude->FrameToQD(&editorPt, &editorQD);
  editDude->DoClick(event, editorQD, modifiers, when);
}

// Scrolling comes before placing, so the editor is laid over a cell that is already in view. An
// editor that isn't based on CAbstractText is opened without selecting its contents.
void CEditCellsPane::SelectDude(TableCell cell) {
  SelectCell(cell, false, true);
  ScrollToShowCell(cell);
  PlaceNewEditDude(cell);
  if (editDude)
    if (auto* text = static_cast<CAbstractText*>(editDude->GetBasedOn(kClassCAbstractText))) text->SelectAll(true);
}

void CEditCellsPane::DoClick(EventRef event, Point where, short modifiers, long when) {
  LongPt pt{};
  QDToFrame(where, &pt);
  // The right and bottom edges are exclusive: with bounds.right at 200, a click at 199 is inside
  // and one at 200 is not.
  const bool inside = pt.v >= bounds.top && pt.v < bounds.bottom && pt.h >= bounds.left && pt.h < bounds.right;
  if (inside) {
    TableCell cell{};
    FindHitCell(&pt, &cell);
    if (cell.v >= 0 && cell.h >= 0 && cell.v < GetRowCount() && cell.h < GetColCount()) {
      // The click that selects a cell ends here, so editing takes another click. A cell that
      // CanSelectCell refuses skips this step and may open its editor at once.
      if (!IsSelected(cell) && CanSelectCell(cell)) {
        SelectCell(cell, false, true);
        return;
      }
      // Taking the focus for the table makes an open editor give it up, and so store its value,
      // before a new one is made. If that is refused, no new editor opens and the click is handled
      // as an ordinary table click.
      if (CanEditCell(cell) && BecomeGopher(true) && gGopher == this) {
        ClickNewEditDude(event, cell, where, modifiers, when);
        return;
      }
    }
  }
  CSelectTable::DoClick(event, where, modifiers, when);
}

void CEditCellsPane::AdjustCursor(Point where, plat::RgnHandle rgn) {
  TableCell cell{};
  if (Wind2Cell(where, &cell) && CanEditCell(cell)) {
    plat::SetCursorID(plat::kIBeamCursor);
    return;
  }
  CDragTable::AdjustCursor(where, rgn);
}

void CEditCellsPane::SelectRect(TableRange* cells, bool extend, bool redraw) {
  CDragTable::SelectRect(cells, extend, redraw);
  // The top row of the range just selected decides whether clearing is allowed: for rows 3 to 5,
  // CanDelete is asked about row 3.
  allowClear = CanDelete(cells->top);
  SetEditButtonsActive(true);
}

void CEditCellsPane::DeselectRect(TableRange* cells, bool redraw) {
  CDragTable::DeselectRect(cells, redraw);
  allowClear = false;
  SetEditButtonsActive(true);
}

// ---- the editors

CCellEditText::CCellEditText(CEditCellsPane* table, long width, long height, long h, long v)
    : CDialogTextFix(table, table, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY, false, false, false) {
  FitBorder(this);
  SetAlignCmd(kAlignCommand);
}

// The key itself never reaches the text. After BecomeGopher the editor may be gone, so the method
// returns without touching a member.
void CCellEditText::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (GivesUpFocus(charCode)) {
    BecomeGopher(false);
    return;
  }
  CDialogTextFix::DoKeyDown(charCode, keyCode, event);
}

// The active state is read first because the base class changes it. When the base class refuses,
// the editor stays open with its text and nothing is stored.
bool CCellEditText::BecomeGopher(bool become) {
  const bool wasActive = IsActive();
  if (!CDialogTextFix::BecomeGopher(become)) return false;
  Commit(this, become, wasActive);
  return true;
}

// Accepts the whole signed 32-bit range. The minimum is written as a subtraction because
// 2147483648 doesn't fit a 32-bit long before the minus sign is applied.
CCellEditInteger::CCellEditInteger(CEditCellsPane* table, long width, long height, long h, long v)
    : CIntegerText(table, table, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY, -1, false, false,
                   CDialogText::kNoLimit, -2147483647L - 1, 2147483647L, 0, false) {
  FitBorder(this);
  SetAlignCmd(kAlignCommand);
}

void CCellEditInteger::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (GivesUpFocus(charCode)) {
    BecomeGopher(false);
    return;
  }
  CIntegerText::DoKeyDown(charCode, keyCode, event);
}

bool CCellEditInteger::BecomeGopher(bool become) {
  const bool wasActive = IsActive();
  if (!CIntegerText::BecomeGopher(become)) return false;
  Commit(this, become, wasActive);
  return true;
}

CCellEditDecimal::CCellEditDecimal(CEditCellsPane* table, long width, long height, long h, long v)
    : CDecimalText(table, table, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY,
                   CDecimalText::kAutomaticDecimals) {
  // Unlike the text and integer editors, this one and the currency editor set no alignment command
  // of their own.
  FitBorder(this);
}

void CCellEditDecimal::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (GivesUpFocus(charCode)) {
    BecomeGopher(false);
    return;
  }
  CDecimalText::DoKeyDown(charCode, keyCode, event);
}

bool CCellEditDecimal::BecomeGopher(bool become) {
  const bool wasActive = IsActive();
  if (!CDecimalText::BecomeGopher(become)) return false;
  // The editor must not be used after this call, which is why only a constant is returned.
  Commit(this, become, wasActive);
  return true;
}

CCellEditCurrency::CCellEditCurrency(CEditCellsPane* table, long width, long height, long h, long v)
    : CCurrencyText(table, table, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY, false, false) {
  FitBorder(this);
}

void CCellEditCurrency::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (GivesUpFocus(charCode)) {
    BecomeGopher(false);
    return;
  }
  CCurrencyText::DoKeyDown(charCode, keyCode, event);
}

bool CCellEditCurrency::BecomeGopher(bool become) {
  const bool wasActive = IsActive();
  if (!CCurrencyText::BecomeGopher(become)) return false;
  Commit(this, become, wasActive);
  return true;
}

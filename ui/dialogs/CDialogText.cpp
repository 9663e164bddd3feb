/*
 * An edit field for dialogs that checks its text for presence and length, and reports a failure in
 * an alert. The check runs when the dialog validates all its fields, or when the field gives up
 * the target if it was made to validate on exit. A field is also editable or not and enabled or
 * not; both states go through SetStatic, and the public setters undo one before applying the
 * other. The alert's parameters are shared by all fields.
 */
#include "ui/dialogs/CDialogText.h"

#include <array>
#include <string>

#include "framework/core/CString.h"
#include "framework/core/DialogPosition.h"
#include "framework/menus/CBartender.h"
#include "framework/views/ViewClassIds.h"
#include "framework/views/ViewServices.h"
#include "framework/windows/WindowClassIds.h"
#include "framework/core/PStrings.h"
#include "platform/dialogs/Alerts.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/text/CTextEditTask.h"
#include "ui/KeyChars.h"

namespace {

// The Edit menu, which a modal dialog opens only while a field holds the target.
constexpr short kEditMenuID = 3;

std::array<std::string, 4> gDialogParams;

}  // namespace

// Slots 1 to 3 fill a message's placeholders and slot 0 takes the finished message; other indexes
// are ignored. A value stays until it is set again.
void SetDialogParam(int index, std::string_view text) {
  if (index < 0 || index > 3) return;
  gDialogParams[std::size_t(index)] = std::string(text);
}

CDialogText::CDialogText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                         SizingOption hSizing, SizingOption vSizing, short lineWidth, bool hScroll, bool vScroll,
                         bool required, long maxLength, bool validateOnExit, bool singleLine)
    : CEditText(enclosure, supervisor, width, height, h, v, hSizing, vSizing, lineWidth, hScroll, vScroll,
                singleLine),
      maxLength(maxLength) {
  flags &= ~kStylable;
  fieldFlags = (required ? kRequired : 0) | (validateOnExit ? kValidateOnExit : 0);
  MakeBorder();
  SetWholeLines(false);
}

CDialogText::~CDialogText() { fieldFlags &= ~kValidateOnExit; }

void* CDialogText::GetBasedOn(short classId) {
  return classId == kClassCDialogText ? this : CEditText::GetBasedOn(classId);
}

// Changes only the required bit, so validation on exit stays as the constructor set it.
void CDialogText::SetConstraints(bool required, long aMaxLength) {
  fieldFlags = required ? fieldFlags | kRequired : fieldFlags & ~kRequired;
  maxLength = aMaxLength;
}

void CDialogText::MakeBorder() {
  auto* frame = new CPaneBorder(kBorderBox);
  Rect m{-2, -2, 2, 2};
  frame->SetMargin(&m);
  SetBorder(frame);
}

void CDialogText::GetTextString(unsigned char* str) {
  // Set before the handle is looked at, so a field without text gives an empty string.
  str[0] = 0;
  Handle h = GetTextHandle();
  if (!h || !*h) return;
  CString(*h, long(plat::GetHandleSize(h))).GetPStr(str);
}

bool CDialogText::Validate() {
  const long length = GetLength();
  if ((fieldFlags & kRequired) && length == 0) {
    ReportInvalidText(kMsgRequired);
    return false;
  }
  if (length > maxLength) {
    // Must come before the report, which reads the slot. With a limit of 31, 31 characters pass,
    // while 32 fail and put "31" in the message.
    SetDialogParam(1, std::to_string(maxLength));
    ReportInvalidText(kMsgTooLong);
    return false;
  }
  return true;
}

void CDialogText::ReportInvalidText(short index) {
  SelectAll(true);
  std::string message;
  plat::GetIndString(message, kFieldMessagesID, index);
  // The message's own placeholders take the values set for them; the alert
  // shows the message whole as its ^0.
  for (unsigned char n = 1; n <= 3; ++n) message = ReplaceParam(message, gDialogParams[n], n);
  SetDialogParam(0, message);
  plat::ParamText(gDialogParams[0], gDialogParams[1], gDialogParams[2], gDialogParams[3]);
  // The alert is placed before Alert opens it.
  PositionDialog(FourCC("ALRT"), kFieldAlertID);
  SetDefaultCursor();
  plat::Alert(kFieldAlertID);
}

void CDialogText::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  // Keys meant for the dialog go to the supervisor and never into the text. Escape needs the key
  // code as well, because the Mac's Clear key sends the same character.
  const bool dialogKey = charCode == kEnterChar || charCode == kTabChar || charCode == kReturnChar ||
                         (charCode == kEscapeChar && keyCode == plat::kEscapeKeyCode);
  if (dialogKey) {
    if (supervisor) supervisor->DoKeyDown(charCode, keyCode, event);
    return;
  }
  CAbstractText::DoKeyDown(charCode, keyCode, event);
  if (typingTask && typingTask->CanStillType()) {
    short viewId = short(GetID());
    // The ID is passed by address from this call's stack, so a listener must copy it to keep it.
    BroadcastChange(kDialogTextTyped, &viewId);
  }
}

bool CDialogText::BecomeGopher(bool become) {
  CView* w = GetWindow();
  const bool shown = w && w->IsVisible();
  // Checked before the base class gives up the target, so a refusal leaves the menu and border
  // untouched. A hidden or inactive field lets go without a check.
  if (shown && !become && (fieldFlags & kValidateOnExit) && IsActive() && !Validate()) return false;
  if (!CEditText::BecomeGopher(become)) return false;
  auto* win = w ? static_cast<CWindow*>(w->GetBasedOn(kClassCWindow)) : nullptr;
  if (shown && win && win->IsModal() && gBartender) {
    if (become)
      gBartender->EnableMenu(kEditMenuID);
    else
      gBartender->DisableMenu(kEditMenuID);
  }
  CPane* owner = GetBorder() ? this : nullptr;
  if (!owner && enclosure) owner = static_cast<CPane*>(enclosure->GetBasedOn(kClassCPane));
  if (!owner || !owner->GetBorder()) return true;
  // The frame shows in plain black while the field has the target.
  owner->GetBorder()->SetUseColour(!become);
  owner->RefreshBorder();
  return true;
}

bool CDialogText::CanBeGopher() {
  if (!CView::CanBeGopher()) return false;
  const bool showsSomething = !(aperture.right <= aperture.left || aperture.bottom <= aperture.top);
  // A field with an empty aperture, such as one scrolled out of sight, may still take the target
  // if a panorama directly encloses it.
  return showsSomething || (enclosure && enclosure->GetBasedOn(kClassCPanorama));
}

void CDialogText::SetStatic(bool isStatic) {
  if (GetWantsClicks() == !isStatic) return;
  if (isStatic) {
    SetWantsClicks(false);
    // Cleared before DoTab, so the walk no longer offers this field. It is then not met as the
    // current one either, and the target goes to the first candidate.
    SetCanBeGopher(false);
    if (gGopher == this) {
      CView* w = GetWindow();
      if (auto* dialog = w ? static_cast<CDialog*>(w->GetBasedOn(kClassCDialog)) : nullptr) dialog->DoTab(true);
      // Reached when Tab found no other view or the move was refused.
      if (gGopher == this && supervisor) supervisor->BecomeGopher(true);
    }
  } else {
    bool editable = false, selectable = false, stylable = false;
    GetSpecification(&editable, &selectable, &stylable);
    Specify(editable, true, stylable);
  }
  RefreshBorder();
}

void CDialogText::DoSetEditable(bool editable) {
  if (!editable) {
    SetStatic(true);
    if (GetBorder()) {
      // Refreshed while the border still exists, since afterwards there is none to refresh.
      RefreshBorder();
      SetBorder(nullptr);
    }
  } else {
    SetStatic(false);
    if (!GetBorder()) MakeBorder();
  }
}

void CDialogText::DoSetEnabled(bool enable) {
  if (enabled == enable) return;
  SetStatic(!enable);
  CEditText::SetEnabled(enable);
  Refresh();
}

void CDialogText::SetEnabled(bool enable) {
  // A missing border marks a field that is not editable. Disabling such a field first makes it
  // editable, border included, and then static, so the two states do not mix.
  if (!GetBorder()) DoSetEditable(true);
  DoSetEnabled(enable);
}

void CDialogText::SetEditable(bool editable) {
  if (!enabled) DoSetEnabled(true);
  DoSetEditable(editable);
}

void CDialogText::Draw(Rect* area) {
  // A disabled field leaves its text undrawn, though the text itself is kept.
  if (enabled) CEditText::Draw(area);
}

/*
 * Three dialog text fields with special behaviour: one takes Return as text, one built on it grows
 * while its text needs more than one line, and one shows stars in place of a password. The
 * password field keeps two texts in step: the real bytes in hidden, and the stars in the inherited
 * text. Changes to the bytes go through ReplaceHidden, and the stars are set through the inherited
 * SetTextPtr, because the field's own override would store them as the password.
 */
#include "ui/text/SpecialFields.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "framework/app/CApplication.h"
#include "framework/views/ViewClassIds.h"
#include "platform/draw/Shapes.h"
#include "platform/memory/Memory.h"
#include "ui/PaneServices.h"
#include "ui/text/TextClassIds.h"
#include "ui/text/TextCommands.h"
#include "ui/KeyChars.h"

namespace {

constexpr long kMaxShown = 255;
// The same for every stored password, whatever its length.
constexpr std::string_view kStoredMask = "********";

bool IsPasswordCharacter(char c) {
  // This limits typed characters; SetTextPtr stores whatever bytes it is given.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Keys that move the caret or leave the field: Home, End, help, page up and
// down, and the four arrows.
bool IsNavigationCharacter(char c) { return c == 1 || c == 4 || c == 5 || c == 11 || c == 12 || (c >= 28 && c <= 31); }

bool IsDialogKey(char c) { return c == kEnterChar || c == kTabChar || c == kReturnChar || c == kEscapeChar; }

}  // namespace

// ---- Multi-line field

CMultiLineField::CMultiLineField(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                                 SizingOption hSizing, SizingOption vSizing, bool hScroll, bool vScroll)
    : CDialogTextFix(enclosure, supervisor, width, height, h, v, hSizing, vSizing, hScroll, vScroll, false) {}

void* CMultiLineField::GetBasedOn(short classId) {
  return classId == kClassCMultiLineField ? this : CDialogTextFix::GetBasedOn(classId);
}

void CMultiLineField::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (charCode == kReturnChar) {
    // Calling CAbstractText directly steps over the CDialogTextFix handling of Return; the other
    // keys still get it.
    CAbstractText::DoKeyDown(charCode, keyCode, event);
    return;
  }
  CDialogTextFix::DoKeyDown(charCode, keyCode, event);
}

// ---- Auto-edit field

CAutoEditField::CAutoEditField(CPane* enclosure, long width, long height, long h, long v, CPane* growOver)
    : CMultiLineField(enclosure, enclosure, width, height, h, v, growOver ? sizELASTIC : sizFIXEDSTICKY,
                      growOver ? sizELASTIC : sizFIXEDSTICKY, false, false),
      growOver(growOver ? growOver : this) {}

void* CAutoEditField::GetBasedOn(short classId) {
  return classId == kClassCAutoEditField ? this : CMultiLineField::GetBasedOn(classId);
}

void CAutoEditField::TypeChar(char c, short modifiers) {
  CMultiLineField::TypeChar(c, modifiers);
  // Checked after every typed character, so the field also shrinks again when its text returns to
  // one line.
  Extend(GetNumLines() > 1);
}

bool CAutoEditField::BecomeGopher(bool become) {
  if (!CMultiLineField::BecomeGopher(become)) return false;
  Extend(become);
  return true;
}

void CAutoEditField::Extend(bool grow) {
  // extended records the present state, so the height is added once and taken away once however
  // often this is called.
  if (extended == grow) return;
  if (grow && GetNumLines() < 2) return;
  // Twice the height of the first line: a line of 12 pixels makes the field 24 pixels taller, and
  // shrinking takes off the same amount.
  long d = 2 * GetHeight(1, 1);
  if (!grow) d = -d;
  if (auto* pane = enclosure ? static_cast<CPane*>(enclosure->GetBasedOn(kClassCPane)) : nullptr)
    ResetHoles(pane->GetEnvironment());
  Rect delta{0, 0, short(d), 0};
  // This is the pane given to the constructor, with the elastic field following it, or the field
  // itself when none was given.
  growOver->ChangeSize(&delta, true);
  LongPt home{0, 0};
  ScrollTo(&home, true);
  AdjustBounds();
  growOver->Refresh();
  extended = grow;
  if (grow && enclosure) {
    // Drawn last, the grown field covers its neighbours below.
    enclosure->RemoveSubview(this);
    enclosure->AddSubview(this);
  }
}

void CAutoEditField::Draw(Rect* area) {
  // On screen the area is cleared first, since a grown field lies over its neighbours.
  if (!IsPrinting() && area) plat::EraseRect(area);
  CMultiLineField::Draw(area);
}

// ---- Password field

CPasswordField::CPasswordField(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                               SizingOption hSizing, SizingOption vSizing)
    : CDialogTextFix(enclosure, supervisor, width, height, h, v, hSizing, vSizing, false, false, true) {
  hidden = plat::NewHandle(0);
  FailNIL(hidden);
}

// Null bytes free the old password without allocating a new handle; elsewhere an empty string is
// passed, so hidden stays a valid, empty handle.
CPasswordField::~CPasswordField() { ReplaceHidden(nullptr, 0); }

void* CPasswordField::GetBasedOn(short classId) {
  return classId == kClassCPasswordField ? this : CDialogTextFix::GetBasedOn(classId);
}

void CPasswordField::ReplaceHidden(const char* bytes, long length) {
  Handle fresh = nullptr;
  if (bytes) {
    // The new handle is allocated and filled before the old one is zeroed and released, so a
    // failed allocation leaves the old password in place.
    fresh = plat::NewHandle(plat::Size(length));
    FailNIL(fresh);
    if (length > 0) std::memcpy(*fresh, bytes, std::size_t(length));
  }
  if (hidden) {
    if (*hidden) std::memset(*hidden, 0, std::size_t(plat::GetHandleSize(hidden)));
    plat::DisposeHandle(hidden);
  }
  hidden = fresh;
}

void CPasswordField::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  const bool commandKey = event && (event->modifiers & plat::cmdKey);
  const bool leaves = commandKey || IsDialogKey(charCode) || IsNavigationCharacter(charCode);
  // Forward delete is recognised by its key code and handled as an edit, whatever character comes
  // with it.
  if (leaves && keyCode != kFwdDeleteKey) {
    // Moving on keeps the password, also when all of it is selected.
    CDialogTextFix::DoKeyDown(charCode, keyCode, event);
    return;
  }
  // Tested after the keys above, so a field that cannot be edited can still be left with Tab.
  if (!IsEditable()) return;
  if (storedMask) {
    // An edit of the mask starts a new password: none of the mask is in it.
    EmptyField();
    BroadcastChange(kTextChanged, nullptr);
    if (charCode == kBackspaceChar || charCode == kDeleteChar || keyCode == kFwdDeleteKey) {
      SetChanged(true);
      return;
    }
  }
  long start = 0, end = 0;
  GetSelection(&start, &end);
  // Any selection, even of a single star, empties the whole password before the key is handled.
  if (start != end) {
    EmptyField();
    BroadcastChange(kTextChanged, nullptr);
  }
  if (charCode == kBackspaceChar || charCode == kDeleteChar || keyCode == kFwdDeleteKey) {
    // Without a selection too, a delete key removes the whole password rather than its last
    // character.
    EmptyField();
    return;
  }
  if (!IsPasswordCharacter(charCode)) return;  // never part of the password, never shown
  const long length = long(plat::GetHandleSize(hidden));
  std::string grown(*hidden ? *hidden : "", std::size_t(length));
  // The character goes at the end wherever the caret is: c typed into ab gives abc.
  grown.push_back(charCode);
  ReplaceHidden(grown.data(), long(grown.size()));
  std::fill(grown.begin(), grown.end(), '\0');
  DisplayHiddenText();
  SetChanged(true);
}

void CPasswordField::DoCommand(long command) {
  // Swallowed here as well as disabled in UpdateMenus, so the commands do nothing even when they
  // arrive some other way.
  if (command == cmdCut || command == cmdCopy || command == cmdPaste || command == cmdClear) return;
  CDialogTextFix::DoCommand(command);
}

void CPasswordField::UpdateMenus() {
  CDialogTextFix::UpdateMenus();
  if (!gBartender) return;
  // Done after the inherited update, which could otherwise enable them again.
  for (long command : {cmdCut, cmdCopy, cmdPaste, cmdClear}) gBartender->DisableCmd(command);
}

void CPasswordField::PerformEditCommand(long /*command*/) {}

void CPasswordField::SetTextPtr(const char* text, long length) {
  storedMask = false;
  // Null text or a negative length gives an empty password.
  ReplaceHidden(text ? text : "", text ? std::max(0L, length) : 0);
  DisplayHiddenText();
}

// Returns the real bytes, not the stars. The field keeps ownership and disposes of this handle at
// the next change, so a caller must not hold on to it.
Handle CPasswordField::GetTextHandle() { return hidden; }

void CPasswordField::EmptyField() {
  storedMask = false;
  ReplaceHidden("", 0);
  CDialogTextFix::SetTextPtr("", 0);
}

void CPasswordField::ShowStoredMask() {
  // The password is empty while the mask shows, so GetTextHandle gives no bytes until something is
  // typed or set.
  ReplaceHidden("", 0);
  CDialogTextFix::SetTextPtr(kStoredMask.data(), long(kStoredMask.size()));
  SetSelection(long(kStoredMask.size()), long(kStoredMask.size()), true);
  storedMask = true;
}

void CPasswordField::DisplayHiddenText() {
  // One star for each byte up to the limit: a password of 300 bytes shows 255 stars, yet all 300
  // are kept.
  const long shown = std::min(long(plat::GetHandleSize(hidden)), kMaxShown);
  const std::string stars(std::size_t(shown), '*');
  CDialogTextFix::SetTextPtr(stars.data(), shown);
  SetSelection(shown, shown, true);
}

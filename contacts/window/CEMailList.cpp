/*
 * Shows a customer's e-mail addresses as editable lines with three icon buttons each, and carries
 * text and button states between the lines and the customer. MakeNewField makes a line, which
 * enters itself in the list's `lines` and creates its buttons as subviews of the list, not of
 * itself. A line must therefore move, hide and delete its buttons along with itself. DisplayData
 * and CollectData both deal with the text before the buttons, because the short-list flags are
 * numbered by line. When the list goes first, it cuts each line's pointer back to it.
 */
#include "contacts/window/CEMailList.h"

#include <string>

#include "contacts/records/CCustomer.h"
#include "contacts/window/CCustAddress.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CScrollPane.h"
#include "mail/records/CEMail.h"
#include "ui/controls/C7IconButton.h"
#include "util/text/WebTexts.h"

namespace email_list {

constexpr short kRowHeight = 18;
constexpr long kLineLeft = 25;
constexpr long kLineTop = 2;
constexpr long kLineLessHigh = 3;
constexpr long kLineLower = 1;
// Covers what stands on both sides of the text: 25 at the left, then 4 + 20 + 2 + 20 for the gaps
// and two buttons at the right. That makes 71, so one unit is left over.
constexpr long kButtonsRoom = 72;
constexpr long kButtonWidth = 20;
constexpr long kShortListGap = 4;
constexpr long kDomainGap = 2;
constexpr long kDomainIcon = 3027;
constexpr long kShortListIcon = 3026;
constexpr long kNewEMailIcon = 154;
constexpr short kDomainHelp = 38;
constexpr short kShortListHelp = 36;
constexpr short kNewEMailHelp = 23;
constexpr long kLineBorderFlags = 15;
constexpr short kLineFont = 3;
constexpr short kLineSize = 10;

std::string LineText(CPhoneLine* line) { return static_cast<const char*>(line->GetTextCString()); }

// The frame of a pane in its enclosure's coordinates.
LongRect EnclosedFrame(CPane* pane) {
  LongRect r;
  pane->GetFrame(&r);
  pane->FrameToEnclR(&r);
  return r;
}

void MoveTo(CPane* pane, long left, long top) {
  const LongRect r = EnclosedFrame(pane);
  // Offset takes a distance, so the wanted place is compared with the present one: a pane at 10
  // that should be at 25 moves by 15. A pane already in place is left alone.
  if (r.left != left || r.top != top) pane->Offset(left - r.left, top - r.top, true);
}

}  // namespace email_list

using namespace email_list;

// ---- one line ----

CEMailLine::CEMailLine(CEMailList* list, long width, long height, long top)
    : CPhoneLine(list, width - kButtonsRoom, height - kLineLessHigh, top + kLineLower), emailList(list) {
  MoveTo(this, GUIScaleSize(kLineLeft), top + GUIScaleSize(kLineTop));
  const long buttonHeight = list->GetDefaultRowHeight() - 1;
  auto make = [&](long icon, short kind, CBureaucrat* supervisor, short help) {
    auto* button = new C7IconButton(list, supervisor, kButtonWidth, GUIScaleDownSize(buttonHeight), 0, 0, icon, kind,
                                    0, sizFIXEDLEFT, sizFIXEDTOP);
    button->SetPopupText(help);
    return button;
  };
  domainButton = make(kDomainIcon, C7IconButton::kToggle, list, kDomainHelp);
  shortListButton = make(kShortListIcon, C7IconButton::kToggle, list, kShortListHelp);
  // Supervised by the line, unlike the two toggles, so its command arrives at this line's
  // DoCommand and the line knows which address is meant.
  newEMailButton = make(kNewEMailIcon, C7IconButton::kPush, this, kNewEMailHelp);
  newEMailButton->SetClickCmd(kCmdNewEMailToLine);
  list->lines.push_back(this);
  LayoutButtons();
}

CEMailLine::~CEMailLine() {
  // The pointer is null if the list was destroyed first; its vector must not be touched then.
  if (emailList) std::erase(emailList->lines, this);
  DeleteButtons();
}

// Can run twice for one line, first from the list's destructor and then from the line's own. The
// pointers are set to null, so the second run deletes nothing.
void CEMailLine::DeleteButtons() {
  for (C7IconButton** button : {&domainButton, &shortListButton, &newEMailButton}) {
    delete *button;
    *button = nullptr;
  }
}

bool CEMailLine::CanShowNewEMail() { return CEMail::CanDisplayInfoDoc(); }

void CEMailLine::LayoutButtons() {
  // This button is made last, so once it is set the other two exist as well.
  if (!newEMailButton) return;
  const LongRect line = EnclosedFrame(this);
  // Takes back the offset the constructor added to the line, which gives the top of the row.
  const long rowTop = line.top - GUIScaleSize(kLineTop);
  MoveTo(newEMailButton, 1, rowTop);
  MoveTo(shortListButton, line.right + GUIScaleSize(kShortListGap), rowTop);
  // Placed from the short-list button's right edge, so that button has to be moved first.
  MoveTo(domainButton, EnclosedFrame(shortListButton).right + GUIScaleSize(kDomainGap), rowTop);
  for (C7IconButton* button : {newEMailButton, shortListButton, domainButton}) button->Refresh();
}

void CEMailLine::DoCommand(long command) {
  if (command == kCmdNewEMailToLine) {
    if (CCustAddress* page = emailList ? emailList->GetPage() : nullptr) page->CreateNewEMail(this);
    return;
  }
  CPhoneLine::DoCommand(command);
}

void CEMailLine::ChangeSize(Rect* delta, bool redraw) {
  // The base class goes first, as the buttons are placed from the line's new frame.
  CPhoneLine::ChangeSize(delta, redraw);
  LayoutButtons();
}

void CEMailLine::MoveUp(long distance) {
  CPhoneLine::MoveUp(distance);
  LayoutButtons();
}

// The last line is the empty one for a new address, so it loses its border and buttons. Once
// another line follows it, the same call with false brings them back.
void CEMailLine::SetLastField(bool last) {
  CPhoneLine::SetLastField(last);
  lastLine = last;
  auto show = [](C7IconButton* button, bool visible) {
    if (button && button->IsVisible() != visible) button->SetVisible(visible);
  };
  show(domainButton, !last && IsVisible());
  show(shortListButton, !last && IsVisible());
  show(newEMailButton, !last && IsVisible() && CanShowNewEMail());
  if (last) {
    if (GetBorder()) SetBorder(nullptr);
  } else if (!GetBorder()) {
    auto* border = new CPaneBorder(kLineBorderFlags);
    Rect margin{-1, -1, 0, 1};  // top, left, bottom, right
    border->SetMargin(&margin);
    SetBorder(border);
  }
}

// Hiding the line does not reach the buttons, which are subviews of the list.
void CEMailLine::Hide() {
  CPhoneLine::Hide();
  for (C7IconButton* button : {domainButton, shortListButton, newEMailButton})
    if (button && button->IsVisible()) button->Hide();
}

void CEMailLine::SetLocked(bool locked) {
  CPhoneLine::SetLocked(locked);
  // A file the user may not change: the buttons that change the customer
  // take no clicks.
  if (domainButton) domainButton->SetWantsClicks(!locked);
  if (shortListButton) shortListButton->SetWantsClicks(!locked);
}

// ---- the list ----

CEMailList::CEMailList(CScrollPane* scrollPane, CCustAddress* page)
    : CPhoneList(scrollPane, kEMailPromptIndex), page(page) {
  SetDefaultsScale(0, kRowHeight);
}

CEMailList::~CEMailList() {
  // Runs before the base class is torn down. A line destroyed after this finds a null list and no
  // buttons, and so leaves both alone.
  for (CEMailLine* line : lines) {
    line->DeleteButtons();
    line->emailList = nullptr;
  }
  lines.clear();
}

CPhoneLine* CEMailList::MakeNewField(long width, long height, long v) {
  auto* line = new CEMailLine(this, width, height, v);
  line->SetFontNumber(kLineFont);
  line->SetFontSize(short(GUIScaleSize(kLineSize)));
  line->SetFontStyle(0);
  return line;
}

// The lines draw themselves, each with its own border.
void CEMailList::Draw(Rect*) {}

CEMailLine* CEMailList::GetEMailLine(long n) { return dynamic_cast<CEMailLine*>(GetNthField(n)); }

void CEMailList::DisplayData(CCustomer* customer, long index) {
  // The text comes first because it decides which lines the loop finds. Without a customer or a
  // valid index the text is empty and the buttons are switched off.
  SetPhoneNumbers(customer && index > 0 ? static_cast<const char*>(customer->GetEMail(index)) : "");
  for (long n = 1; n <= GetFieldCount(); ++n) {
    CEMailLine* line = GetEMailLine(n);
    if (!line) continue;
    const std::string text = LineText(line);
    line->GetShortListButton()->SetStateQuiet(customer && index > 0 && customer->GetOnEMailShortlist(index, n));
    line->GetDomainButton()->SetStateQuiet(customer && !text.empty() && customer->HasDomain(MakeDomain(text.c_str())));
  }
}

void CEMailList::CollectData(CCustomer* customer, long index) {
  if (!customer || index <= 0) return;
  customer->SetEMail(GetPhoneNumbers(), index);
  for (long n = 1, stored = 0; n <= GetFieldCount(); ++n) {
    CEMailLine* line = GetEMailLine(n);
    if (!line) continue;
    const std::string text = LineText(line);
    if (text.empty()) continue;
    // Flags go by the stored line, and empty lines are not stored.
    ++stored;
    // With the lines "a", "" and "b", the flag of "b" is stored under 2, not 3. DisplayData finds
    // it there, since "b" comes back as the second line.
    customer->SetOnEMailShortlist(line->GetShortListButton()->GetState(), index, stored);
    if (line->GetDomainButton()->GetState()) customer->AddDomain(text.c_str());
    else customer->RemoveDomain(text.c_str());
  }
}

void CEMailList::OwnDomainChanged(const char* domain, unsigned char state) {
  if (!domain || !*domain) return;
  const std::string wanted = domain;
  for (long n = 1; n <= GetFieldCount(); ++n) {
    CEMailLine* line = GetEMailLine(n);
    if (!line) continue;
    const std::string text = LineText(line);
    // The comparison is exact, so `domain` must have the form that MakeDomain returns.
    if (!text.empty() && std::string(static_cast<const char*>(MakeDomain(text.c_str()))) == wanted)
      line->GetDomainButton()->SetState(state != 0);
  }
}

bool CEMailList::IsDomainButton(C7IconButton* button) { return GetLineByDomainButton(button) != nullptr; }

bool CEMailList::IsShortListButton(C7IconButton* button) {
  for (long n = NumFields(); button && n >= 1; --n)
    if (CEMailLine* line = GetEMailLine(n); line && line->GetShortListButton() == button) return true;
  return false;
}

CEMailLine* CEMailList::GetLineByDomainButton(C7IconButton* button) {
  // A null button ends the search at once. Otherwise it would match a line whose buttons are
  // already deleted, as their pointers are null too.
  for (long n = NumFields(); button && n >= 1; --n)
    if (CEMailLine* line = GetEMailLine(n); line && line->GetDomainButton() == button) return line;
  return nullptr;
}

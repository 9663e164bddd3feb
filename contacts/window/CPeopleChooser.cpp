/*
 * Keeps a one-row table in step with the addresses of the page's customer and turns clicks on it
 * into requests to the page. CatchUp fits the columns to the people, decides whether the arrows
 * are needed and ends in ShowAddress, which selects the address the page shows. A click goes the
 * other way: SelectRect asks the page to switch and leaves the selecting to ShowAddress, and the
 * selecting flag tells the two apart. Until Init has set built, CatchUp and ShowAddress do
 * nothing.
 */
#include "contacts/window/CPeopleChooser.h"

#include <algorithm>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CustAddressItems.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "prefs/CUserPrefs.h"
#include "framework/core/CString.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartenderQ.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/text/Utf8.h"
#include "framework/core/PStrings.h"
#include "platform/draw/Icons.h"
#include "platform/resources/Resources.h"
#include "ui/PaneServices.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CDip.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/tables/TableClassIds.h"

using namespace cust_address;

namespace people_chooser {

constexpr short kPcPersonFont = 3;
constexpr short kPcPersonTextSize = 9;
constexpr short kPcDefaultStyle = 5;  // bold and underlined
constexpr short kPcUntitledList = 128;
constexpr short kPcUntitledIndex = 5;
constexpr short kPcNewPersonIndex = 80;
constexpr short kPcDeliveryIcon = 1072;
constexpr short kPcPersonIcon = 141;
constexpr short kPcIconSize = 16;
constexpr short kPcColumnPadding = 4;
constexpr short kPcBaselineAboveBottom = 3;
constexpr short kPcEditKindAddress = 23;
// The arrows' own commands; they never leave the strip.
constexpr long kPcCmdJumpBack = 2376;
constexpr long kPcCmdJumpForward = 2377;
constexpr long kPcCmdCopy = 19;
constexpr long kPcCmdCut = 18;
constexpr long kPcCmdClear = 21;

// Gives a pane's frame in its enclosure's coordinates, so that the places of both arrows can be
// compared and used for the strip itself.
LongRect ChooserPlaceOf(CPane* pane) {
  LongRect frame;
  pane->GetFrame(&frame);
  pane->FrameToEnclR(&frame);
  return frame;
}

std::string ChooserListText(short list, short index) {
  std::string text;
  plat::GetIndString(text, list, index);
  return text;
}

void ChooserTextStyle(short style) {
  plat::TextFont(kPcPersonFont);
  GUITextSize(kPcPersonTextSize);
  plat::TextFace(style);
}

short ChooserTextWidth(const std::string& text) {
  Str255 p = {};
  plat::SetPString(p, text, 255);
  return plat::StringWidth(p);
}

}  // namespace people_chooser

using namespace people_chooser;

CPeopleChooser::CPeopleChooser(CCustAddress* page, C7IconButton* leftArrow, C7IconButton* rightArrow)
    : page(page), leftArrow(leftArrow), rightArrow(rightArrow) {
  // The strip covers the arrows' places, from the left edge of the left one to the right edge of
  // the right one, and is two units less high than an arrow. The frames are in pixels, so they are
  // scaled down for ITable, while SetDefaults gets the pixel sizes as they are.
  const LongRect left = ChooserPlaceOf(leftArrow), right = ChooserPlaceOf(rightArrow);
  const long height = left.bottom - left.top - GUIScaleSize(2);
  ITable(page, page, GUIScaleDownSize(right.right - left.left), GUIScaleDownSize(height),
         GUIScaleDownSize(left.left), GUIScaleDownSize(left.top), sizELASTIC, sizFIXEDTOP);
  SetSelectionFlags(kSelOneCell);
  SetDefaults(short(right.right - left.left), short(height));
  AddRow(1, 0);
  AddCol(1, 0);
  AppendEnvirons(new CDip());
  // The arrows remain the page's views but answer to the strip, so that their jump commands arrive
  // in its DoCommand.
  for (C7IconButton* arrow : {leftArrow, rightArrow}) {
    arrow->IBureaucrat(this);
    arrow->Hide();
  }
  leftArrow->SetClickCmd(kPcCmdJumpBack);
  rightArrow->SetClickCmd(kPcCmdJumpForward);
  Hide();
}

// The arrows belong to the page, which deletes them with its other views.
CPeopleChooser::~CPeopleChooser() = default;

void* CPeopleChooser::GetBasedOn(short classId) {
  return classId == kClassCPeopleChooser ? this : CTable::GetBasedOn(classId);
}

// The room one arrow needs: its width and one scaled unit. CatchUp moves the strip right by this
// much and narrows it by twice as much when the arrows appear.
long CPeopleChooser::ArrowSpace() const {
  LongRect arrow;
  leftArrow->GetFrame(&arrow);
  return arrow.right - arrow.left + GUIScaleSize(1);
}

// Without preferences or a properties document there is no privilege to ask about, and the people
// are shown.
bool CPeopleChooser::MaySeePeople() const {
  CPropsDoc* props = gUserPrefs ? gUserPrefs->GetPropsDoc() : nullptr;
  return !props || props->Privileges()->CanSee(kPrivAddressNames, false);
}

// While the page shows no address (id 0) an unbuilt strip stays unbuilt and hidden.
void CPeopleChooser::FollowShownAddress() {
  if (built) ShowAddress(page->GetShownAddressID());
  else if (page->GetShownAddressID() != 0) Init();
}

void CPeopleChooser::Init() {
  // Set before CatchUp, which returns at once on a strip that is not built. The columns are filled
  // even for a user who may not see them; only the views are hidden.
  built = true;
  CatchUp();
  if (!MaySeePeople()) {
    Hide();
    leftArrow->Hide();
    rightArrow->Hide();
    return;
  }
  Show();
  Refresh();
}

// Columns count from 0 and addresses from 1, so column 0 is address 1. With three addresses,
// columns 0 to 2 are people and column 3 is the new-person cell; without a customer, column 0 is
// that cell. A first name such as "Al" or "A B" gives way to the whole contact, and if that is
// empty the untitled text is used.
std::string CPeopleChooser::GetPersonText(short column, short* style) {
  *style = 0;
  CCustomer* customer = page->GetCustObject();
  const long count = customer ? customer->GetNumAddresses() : 0;
  if (column >= count) return ChooserListText(kAddressAlerts, kPcNewPersonIndex);
  const long index = column + 1;
  std::string text = static_cast<const char*>(customer->GetContactFirst(index));
  // Initials and "A B" say too little on their own.
  if (text.size() < 3 || (text.size() == 3 && text[1] == ' '))
    text = static_cast<const char*>(customer->GetWholeContact(index));
  if (text.empty()) text = ChooserListText(kPcUntitledList, kPcUntitledIndex);
  if (customer->GetAddrIDByIndex(index) == customer->GetDefaultAddrID()) *style = kPcDefaultStyle;
  return text;
}

void CPeopleChooser::CatchUp() {
  if (!built) return;
  CCustomer* customer = page->GetCustObject();
  // Counts the new-person cell too, so at least one column remains. Columns are added or removed
  // at the end whichever person came or went, because each cell's text is read afresh by its
  // index.
  const short wanted = short((customer ? customer->GetNumAddresses() : 0) + 1);
  const short have = GetColCount();
  if (have < wanted) AddCol(short(wanted - have), short(have - 1));
  else if (have > wanted) DeleteCol(short(have - wanted), wanted);

  const long firstVisible = std::max<short>(FindCol(position.h), 0);
  bool backToStart = false;
  long total = 0;
  for (short column = 0; column < wanted; ++column) {
    short style = 0;
    const std::string text = GetPersonText(column, &style);
    // Measured in the style DrawCell uses, since the default address in bold takes more room than
    // plain text.
    ChooserTextStyle(style);
    const short width = short(ChooserTextWidth(text) + GUIScaleSize(GUIScaleSize(kPcIconSize) + kPcColumnPadding));
    plat::TextFace(0);
    if (GetColWidth(column) != width) {
      if (firstVisible < column) backToStart = true;
      SetColWidth(column, width);
    }
    total += width;
  }
  if (backToStart && position.h != 0) {
    LongPt start{0, 0};
    ScrollTo(&start, true);
  }

  LongRect frame;
  GetFrame(&frame);
  const long space = ArrowSpace();
  // The test uses the strip's present width, which the arrows reduce. With a strip 300 wide and an
  // arrow space of 21, a total of 310 brings the arrows and leaves 258; they go again only once
  // the total is 258 or less.
  if (total > frame.right - frame.left && !arrowsShown) {
    arrowsShown = true;
    Offset(space, 0, true);
    Rect narrower{0, 0, 0, short(-2 * space)};
    ChangeSize(&narrower, true);
    // The room is made even if the arrows may not be seen, so arrowsShown records the layout and
    // not whether they are visible.
    if (MaySeePeople()) {
      leftArrow->Show();
      rightArrow->Show();
    }
    EnableArrows();
  } else if (total <= frame.right - frame.left && arrowsShown) {
    arrowsShown = false;
    leftArrow->Hide();
    rightArrow->Hide();
    Offset(-space, 0, true);
    Rect wider{0, 0, 0, short(2 * space)};
    ChangeSize(&wider, true);
    LongPt start{0, 0};
    ScrollTo(&start, true);
  } else if (arrowsShown) {
    EnableArrows();
  }
  ResetHoles(page->GetEnvironment());
  // Done last, because scrolling the cell into view depends on the final column widths and the
  // final width of the strip.
  ShowAddress(page->GetShownAddressID());
}

void CPeopleChooser::ShowAddress(long id) {
  CCustomer* customer = page->GetCustObject();
  if (!built || !customer || id == 0) return;
  const long index = customer->GetAddrIndexByID(id);
  if (index < 1) return;
  const TableCell cell{0, short(index - 1)};
  // Tells SelectRect that this selection follows the page and is no click. It is cleared on a
  // failure too, or later clicks would select a cell without asking the page for its address.
  selecting = true;
  try {
    if (!IsSelected(cell)) SelectCell(cell, false, ReallyVisible());
  } catch (...) {
    selecting = false;
    throw;
  }
  selecting = false;
  // Into view: its start at the left, or its end at the right edge.
  LongRect frame;
  GetFrame(&frame);
  const long start = GetColStart(cell.h), end = start + GetColWidth(cell.h), width = frame.right - frame.left;
  // In a strip 200 wide at position 0, a column from 250 to 330 scrolls to 130, so that it ends at
  // the right edge. One from 100 to 400 does not fit and scrolls to its start at 100.
  long to = position.h;
  if (start < position.h) to = start;
  else if (end > position.h + width) to = std::min(start, end - width);
  if (to != position.h) Scroll(to - position.h, 0, ReallyVisible());
}

// Steps end on column borders. With columns 50, 60 and 70 wide, a strip 100 wide and position 50,
// forward finds a column at 150 and gives 110 - 50 = 60. Back from 110 gives -60, the start of the
// column before. Forward gives 0 once no column lies at the right edge.
long CPeopleChooser::GetScrollStep(bool forward) {
  LongRect frame;
  GetFrame(&frame);
  const long p = position.h, width = frame.right - frame.left;
  const short c = std::max<short>(FindCol(p), 0);
  if (forward) return FindCol(p + width) >= 0 ? GetColStart(c) + GetColWidth(c) - p : 0;
  if (p <= 0) return 0;
  long step = GetColStart(c) - p;
  if (c >= 1 && step < p) step -= GetColWidth(short(c - 1));
  // Never past the strip's start.
  return std::max(step, -p);
}

void CPeopleChooser::Jump(bool forward) {
  const long step = GetScrollStep(forward);
  if (step != 0) Scroll(step, 0, true);
}

// An arrow takes clicks only if a step in its direction would move the strip.
void CPeopleChooser::EnableArrows() {
  leftArrow->SetWantsClicks(GetScrollStep(false) != 0);
  rightArrow->SetWantsClicks(GetScrollStep(true) != 0);
}

void CPeopleChooser::Scroll(long dh, long dv, bool redraw) {
  CTable::Scroll(dh, dv, redraw);
  // Any scroll may reach or leave an end of the strip, so the arrows are checked again.
  if (arrowsShown) EnableArrows();
}

// Selections made by ShowAddress pass straight to the table. A click is turned into a request
// instead: the last cell asks for a new address, a person's cell for that address, and the cell of
// the address already shown does nothing.
void CPeopleChooser::SelectRect(TableRange* cells, bool extend, bool redraw) {
  if (selecting || !cells) {
    CTable::SelectRect(cells, extend, redraw);
    return;
  }
  CCustomer* customer = page->GetCustObject();
  if (!customer) return;
  const short column = cells->left;
  if (column >= customer->GetNumAddresses()) {
    page->DoCommand(cmdNewAddress);
    return;
  }
  const long id = customer->GetAddrIDByIndex(column + 1);
  if (id == page->GetShownAddressID()) return;
  // If the page refuses to leave its address, the old cell is still selected, as nothing has been
  // selected here yet.
  if (!page->AddressValidate()) return;
  page->SelectAddressIndex(column + 1);
}

void CPeopleChooser::DrawCell(TableCell cell, Rect* r) {
  CCustomer* customer = page->GetCustObject();
  const bool selected = IsSelected(cell) && !printing;
  const bool delivery = customer && cell.h < customer->GetNumAddresses() &&
                        customer->GetAddrIDByIndex(cell.h + 1) == customer->GetDeliveryAddrID();
  Rect icon;
  SetIconRect(&icon, short(r->left + 1), short(r->top + 1), false);
  plat::PlotIconID(&icon, 0, selected ? plat::kTransformSelected : plat::kTransformNone,
                   delivery ? kPcDeliveryIcon : kPcPersonIcon);
  short style = 0;
  std::string text = GetPersonText(cell.h, &style);
  ChooserTextStyle(style);
  if (selected) SetHiliteTextMode(this);
  Str255 p = {};
  plat::SetPString(p, text, 255);
  TruncStringWidth(p, short(r->right - icon.right - 2));
  plat::MoveTo(short(icon.right + 1), short(r->bottom - GUIScaleSize(kPcBaselineAboveBottom)));
  plat::DrawString(p);
  if (selected) ReSetHiliteMode();
  // The style is reset so that whatever is drawn next does not inherit the default person's bold.
  plat::TextFace(0);
}

// Draws the cells anew instead of inverting them, so the on argument is not needed: DrawCell asks
// for each cell's state itself. Each cell is erased first, or the new text would be drawn over the
// old.
void CPeopleChooser::Hilite(TableRange* cells, bool /*on*/) {
  if (printing || !cells || !ReallyVisible()) return;
  Prepare();
  for (short column = cells->left; column < cells->right; ++column) {
    LongRect pixels;
    GetCellRect(TableCell{0, column}, &pixels);
    Rect r;
    FrameToQDR(&pixels, &r);
    plat::EraseRect(&r);
    DrawCell(TableCell{0, column}, &r);
  }
}

void CPeopleChooser::DoCommand(long command) {
  switch (command) {
    case kPcCmdJumpBack: Jump(false); return;
    case kPcCmdJumpForward: Jump(true); return;
    case kPcCmdCopy: page->DoCommand(cmdCopyContact); return;
    case kPcCmdCut:
      // Copied first, while the address is still there.
      page->DoCommand(cmdCopyContact);
      page->DoCommand(cmdDeleteAddress);
      return;
    case kPcCmdClear: page->DoCommand(cmdDeleteAddress); return;
    default: CTable::DoCommand(command);
  }
}

void CPeopleChooser::UpdateMenus() {
  CTable::UpdateMenus();
  if (!gBartender) return;
  CCustInfo* doc = page->GetDocument();
  if (doc && doc->CanDeleteFile(kPrivAddressNames, false)) {
    gBartender->EnableCmd(kPcCmdClear);
    gBartender->EnableCmd(kPcCmdCut);
  }
  // Cutting copies before it deletes, so it needs both rights. It was enabled above for the right
  // to delete and is taken back here from a user who may not see postal addresses.
  if (doc && doc->CanSeeFile(kPrivAddressPostal, false)) gBartender->EnableCmd(kPcCmdCopy);
  else gBartender->DisableCmd(kPcCmdCut);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kPcEditKindAddress, 0, false);
}

/*
 * Builds live views from a dialog item list and moves the keyboard focus among them. AddDITLItems
 * takes the items in order, finds the deepest view already made around each, and picks a maker by
 * type; text starting with an at sign goes to MakeOverloadedItem, where its first character
 * chooses the control and dollar-separated fields set it up. An enclosing item must therefore be
 * listed before what it holds. Makers put font, size and face in the port before constructing a
 * field. Views are numbered by item position, and Tab follows those numbers.
 */
#include "ui/controls/CTEMPLFarm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "framework/core/EventHelpers.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CPicture.h"
#include "framework/views/ViewServices.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/ViewClassIds.h"
#include "framework/windows/WindowClassIds.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CColourSample.h"
#include "ui/controls/CCurrencyFlext.h"
#include "ui/controls/CCurrencyText.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CDateSlider.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/controls/CSlider.h"
#include "ui/controls/CTimeMgr.h"
#include "ui/controls/Cicl8Icon.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CCheckBoxSmall.h"
#include "ui/controls/CRadioControl.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CGapScrollPane.h"
#include "ui/controls/TemplateItemMaker.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/CSingleCharFld.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/dialogs/CTitlePane.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/CAutoScrollPane.h"
#include "ui/text/CEditText.h"
#include "ui/text/CHTMLPane.h"
#include "ui/text/CQStyleText.h"
#include "ui/text/SpecialFields.h"
#include "ui/text/TextClassIds.h"
#include "ui/KeyChars.h"
#include "ui/drag/CDragIcon.h"
#include "ui/tables/CNeedScroll.h"
#include "util/text/Collation.h"

namespace {

constexpr char kAtSign = '@';
constexpr long kFrameBorderFlags = 15;
constexpr long kNoLengthLimit = 2147483647;
constexpr short kAppTextFont = 3;
constexpr short kBold = 1;
constexpr std::string_view kIconMark = "7";
constexpr std::string_view kSmallBoxMark = "\xC2\xB0";  // the degree sign
// The longest text that the length byte of a Pascal string can count.
constexpr std::size_t kMaxText = 255;
constexpr std::string_view kFixedFieldMark = "\xC2\xA3";  // the pound sign
constexpr std::string_view kTitleMark = "\xC2\xA7";       // the section sign
constexpr std::string_view kPageAreaMark = "\xE2\x88\x9E";  // the infinity sign
constexpr std::string_view kDragIconMark = "\xE2\x80\xA2";  // the bullet
constexpr std::string_view kSliderMark = "\xC3\xB7";          // the division sign
constexpr std::string_view kDateSliderMark = "\xC2\xB1";      // the plus-minus sign
constexpr std::string_view kDepthPaneMark = "\xC2\xAC";       // the not sign
constexpr std::string_view kRadioGroupName = "RadioGroupPane";
constexpr std::string_view kHarborlyneName = "Harborlyne";
constexpr short kSuggestionSize = 9;
constexpr long kPopupHeight = 20;
constexpr long kSmallPopupHeight = 16;
constexpr long kMenuButtonHeight = 18;
// Below this many bits a picture item shows its picture for few colours.
constexpr short kFullPictureDepth = 4;
// Written as a subtraction because 2147483648 does not fit a 32-bit long before the minus sign is
// applied.
constexpr long kLongMin = -2147483647L - 1;
constexpr long kLongMax = 2147483647L;
// The framework's right-align command.
constexpr long kAlignRightCmd = 40;

// Positions in the title of a check box or radio button, counted from 1 as GetPmStr counts them.
// Field 1 is the leading part that holds the mark; the kinds that start with an at sign number
// their fields differently.
enum : short {
  kFieldList = 2,
  kFieldIndex = 3,
  kFieldIcon = 4,
  kFieldDblClick = 5,
  kFieldOnIcon = 6,
  kFieldHelp = 7,
  kFieldAdorned = 8,
};


bool IsFarm(CView* v) { return v->GetBasedOn(kClassCTEMPLFarm) != nullptr; }

// Searches depth first through lists that count from 1. A nested farm can itself be found by its
// id, but the search does not enter it, because its items reuse the same numbers.
CView* FindInside(CView* view, long id) {
  CList<CView>* subs = view->GetSubviews();
  for (long i = 1; subs && i <= subs->GetNumItems(); ++i) {
    CView* sub = subs->NthItem(i);
    if (!sub) continue;
    if (sub->GetID() == id) return sub;
    if (IsFarm(sub)) continue;  // a nested farm numbers its own items
    if (CView* found = FindInside(sub, id)) return found;
  }
  return nullptr;
}

void VisitGopher(CView* view, tGopherInfo* info) {
  // A hidden view takes its whole subtree out of the tab order, and a nested farm is left to
  // handle its own.
  if (!view->ReallyVisible() || IsFarm(view)) return;
  if (view->CanBeGopher()) {
    if (!info->first) info->first = view;
    info->last = view;
    // The order of these three tests matters: next is taken before passed is set, and previous
    // after, so the current view becomes neither. For views A, B, C with B current, A is recorded
    // as previous, B sets passed, and C becomes next.
    if (info->passed && !info->next) info->next = view;
    if (view == info->current) info->passed = true;
    if (!info->passed) info->previous = view;
  }
  CList<CView>* subs = view->GetSubviews();
  for (long i = 1; subs && i <= subs->GetNumItems(); ++i)
    if (CView* sub = subs->NthItem(i)) VisitGopher(sub, info);
}

// A text pane laid out shorter than a line of its font would cut its text.
void GrowToOneLine(CView* made) {
  auto* text = static_cast<CEditText*>(made->GetBasedOn(kClassCEditText));
  if (!text) return;
  plat::FontInfo info{};
  text->GetTEFontInfo(&info);
  const long line = info.ascent + info.descent + info.leading;
  LongRect frame;
  text->GetFrame(&frame);
  const long height = frame.bottom - frame.top;
  if (height >= line) return;
  Rect delta{0, 0, short(line - height), 0};
  text->ChangeSize(&delta, false);
}

// The kind character: the first (UTF-8) character of the kind string.
std::string_view KindOf(const std::string& text) {
  if (text.empty()) return {};
  // Bytes whose top two bits are 10 continue a UTF-8 character. A pound sign, C2 A3, therefore
  // gives a kind of two bytes. The result points into the text, which must outlive it.
  std::size_t end = 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return std::string_view(text).substr(0, end);
}

char Letter(const std::string& text, short n) {
  const std::string s = GetPmStr(text, n);
  // An empty or absent field gives the null character, which matches none of the letters the
  // callers test for.
  return s.empty() ? '\0' : s[0];
}

// The bottom margin of a field's frame follows its text size.
short BottomMargin(long size) {
  // Size 9 gives -3, 10 gives 0 and 12 gives 1; an absent size reads as 0 and gives 1 as well.
  if (size == 9) return -3;
  if (size < 0 || (size >= 1 && size <= 11)) return 0;
  return 1;
}

// The title's second character decides the kind of check box and radio button.
std::string_view SecondCharacter(const std::string& title) {
  // Gives the index of the next character's first byte, stepping over UTF-8 continuation bytes.
  auto next = [&title](std::size_t i) {
    ++i;
    while (i < title.size() && (static_cast<unsigned char>(title[i]) & 0xC0) == 0x80) ++i;
    return i;
  };
  if (title.empty()) return {};
  const std::size_t second = next(0);
  if (second >= title.size()) return {};
  // A title starting with "a7$" gives "7". The result points into the title, so the title must not
  // change while it is in use.
  return std::string_view(title).substr(second, next(second) - second);
}

// The entry named by fields 2 and 3 when both are set and it is not empty.
bool ListTitle(const std::string& title, std::string* out) {
  // A list or index of 0 means that none was given. The output is written just before true is
  // returned, so callers can keep their own default.
  const long list = GetPmLong(title, kFieldList), index = GetPmLong(title, kFieldIndex);
  if (list == 0 || index == 0) return false;
  std::string s;
  if (!plat::GetIndString(s, short(list), short(index)) || s.empty()) return false;
  *out = std::string(plat::Utf8Cut(s, kMaxText));
  return true;
}

// The title of a plain control: the list entry, or the text as written.
std::string ControlTitle(const std::string& title) {
  std::string out;
  return ListTitle(title, &out) ? out : title;
}

void ToPString(const std::string& s, Str255 out) {
  const std::string_view cut = plat::Utf8Cut(s, kMaxText);
  // The length goes into the first byte and the characters follow from index 1, with no
  // terminator. Cutting to 255 beforehand keeps the length from wrapping.
  out[0] = static_cast<unsigned char>(cut.size());
  std::copy(cut.begin(), cut.end(), out + 1);
}

C7IconButton* IconButton(const std::string& title, long command, long width, long height, long h, long v,
                         CView* enclosure, short kind, short group) {
  // The enclosure is also the supervisor, so a radio group pane around the button can hear its
  // changes.
  auto* b = new C7IconButton(enclosure, enclosure, width, height, h, v, GetPmLong(title, kFieldIcon), kind, group,
                             sizFIXEDSTICKY, sizFIXEDSTICKY);
  b->SetClickCmd(command);
  b->SetDblClickCmd(GetPmLong(title, kFieldDblClick));
  b->SetOnIcon(short(GetPmLong(title, kFieldOnIcon)));
  std::string text;
  // The raw text is a string of fields and not fit to show, so without a list entry the button is
  // given no title.
  if (ListTitle(title, &text)) {
    Str255 p;
    ToPString(text, p);
    b->SetTitle(p);
  }
  b->Show();
  return b;
}

}  // namespace

// While this is null, the kinds handed to AskItemMaker give no view.
TemplateItemMaker* gTemplateItemMaker = nullptr;

// Skips n - 1 dollar signs and returns what lies before the next one or the end. In "#$0$100$9",
// field 1 is "#", field 3 is "100" and field 5 is empty. An empty field and a missing one look the
// same to the caller.
std::string GetPmStr(const std::string& text, short n) {
  if (n < 1) return {};
  std::size_t start = 0;
  for (short i = 1; i < n; ++i) {
    const std::size_t dollar = text.find('$', start);
    if (dollar == std::string::npos) return {};
    start = dollar + 1;
  }
  const std::size_t end = text.find('$', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// An empty field or one without a leading number reads as 0. Callers for whom a written 0 differs
// from nothing must test GetPmStr as well, as AddIntegerField does.
long GetPmLong(const std::string& text, short n) { return std::strtol(GetPmStr(text, n).c_str(), nullptr, 10); }

bool GetPmBool(const std::string& text, short n) {
  const std::string s = GetPmStr(text, n);
  // Just the first letter counts, so "T" and "true" are both true, and an absent field is false.
  return !s.empty() && (s[0] == 't' || s[0] == 'T');
}

// Splits "OK#128" into the title "OK" and the command 128. Everything from the first number sign
// on is removed, so it runs before the title or its fields are read. Without a sign the text stays
// as it is and the command is 0.
long ParseItemCommand(std::string* text) {
  const std::size_t sign = text->find('#');
  if (sign == std::string::npos) return 0;
  // Read before the erase, which removes the digits.
  const long command = std::strtol(text->c_str() + sign + 1, nullptr, 10);
  text->erase(sign);
  return command;
}

// The list number is in field n and the index in field n + 1. A missing list, index or string
// gives an empty title.
std::string GetButtonTitle(const std::string& text, short n) {
  const long list = GetPmLong(text, n), index = GetPmLong(text, short(n + 1));
  if (list == 0 || index == 0) return {};
  std::string s;
  if (!plat::GetIndString(s, short(list), short(index))) return {};
  return std::string(plat::Utf8Cut(s, kMaxText));
}

void SetButtonFrStr(CButton* button) {
  if (!button) return;
  Str255 p;
  button->GetTitle(p);
  // Copied out of the Pascal string first, because the same buffer is filled again below.
  const std::string title(reinterpret_cast<const char*>(p + 1), p[0]);
  std::string listed;
  if (!ListTitle(title, &listed)) return;
  ToPString(listed, p);
  button->SetTitle(p);
}

bool FrameContains(CView* view, Point pt) {
  auto* pane = static_cast<CPane*>(view->GetBasedOn(kClassCPane));
  if (!pane) return view->Contains(pt);
  LongPt p;
  // The point is in window coordinates while a pane's frame has its own, so it is converted before
  // the test.
  pane->WindToFrame(pt, &p);
  LongRect frame;
  pane->GetFrame(&frame);
  return PtInLongRect(&p, &frame);
}

short ParamTextSize(short size) {
  // A size of 0 stands for 12. The port gets the scaled size, but the caller gets the unscaled one
  // back.
  if (size == 0) size = 12;
  GUITextSize(size);
  return size;
}

CTEMPLFarm::CTEMPLFarm() = default;

CTEMPLFarm::CTEMPLFarm(short itemListId, CView* enclosure, CBureaucrat* supervisor, long width, long height, long h,
                       long v, SizingOption hSizing, SizingOption vSizing)
    : CPanorama(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {
  // A throw from here unwinds the panorama, which leaves its enclosure.
  if (itemListId != 0) AddDITLItems(itemListId, 0);
}

void* CTEMPLFarm::GetBasedOn(short classId) {
  if (classId == kClassCTEMPLFarm) return this;
  // The group button class is a separate base with its own subobject, so that base must supply the
  // pointer. Returning this as a void pointer could give the wrong address.
  if (classId == kClassCGroupButtonEnclosure) return CGroupButtonEnclosure::GetBasedOn(classId);
  return CPanorama::GetBasedOn(classId);
}

void CTEMPLFarm::AddDITLItems(short itemListId, long idOffset) {
  std::vector<plat::DialogItem> items;
  const plat::OSErr err = plat::GetDialogItems(itemListId, &items);
  if (err != plat::noErr) Failure(kFailResNotFound, 0);
  const long scale = GetGUIScalePercent();
  // Turns pixels back into layout units, because the views scale the numbers they are made with.
  // At 150 per cent, 30 becomes 20; without this, a nested item would be scaled twice.
  auto down = [scale](long n) { return scale == 100 ? n : n * 100 / scale; };
  long originH = 0, originV = 0;
  GetOrigin(&originH, &originV);
  long number = 0;
  for (const plat::DialogItem& item : items) {
    // Counts items that make no view too, so a view's id stays equal to its item's place in the
    // list.
    ++number;
    const Rect listed = item.rect;
    // The item's rectangle in the window, unscaled, then in pixels.
    Rect inWindow = listed;
    const short dh = short(down(-originH)), dv = short(down(-originV));
    inWindow = Rect{short(inWindow.top + dv), short(inWindow.left + dh), short(inWindow.bottom + dv),
                    short(inWindow.right + dh)};
    Rect scaled = inWindow;
    GUIScaleRect(&scaled, false);
    // Searches the views made so far, which is why an item can lie just inside one listed earlier.
    CView* enclosure = FindEnclosingView(&scaled);
    LongPt at;
    // For the farm itself the listed corner is converted directly, still unscaled. Inside another
    // view the corner goes through window pixels: at 150 per cent, an item at 40 in an enclosure
    // at 20 lies at 60 - 30 = 30 pixels, which becomes 20.
    if (enclosure == this) {
      QDToFrame(Point{listed.top, listed.left}, &at);
    } else {
      auto* pane = static_cast<CPane*>(enclosure->GetBasedOn(kClassCPane));
      if (pane) {
        pane->WindToFrame(Point{scaled.top, scaled.left}, &at);
      } else {
        at.h = scaled.left;
        at.v = scaled.top;
      }
      at.h = down(at.h);
      at.v = down(at.v);
    }
    const long width = listed.right - listed.left, height = listed.bottom - listed.top;
    const long h = at.h, v = at.v;
    CView* made = nullptr;
    // The top bit of a dialog item's type marks it as disabled; it is masked off so that such an
    // item still matches its kind.
    switch (item.type & 0x7F) {
      case plat::kPushButtonItem:
        made = AddDITLPushBtn(width, height, h, v, enclosure, item);
        break;
      case plat::kCheckBoxItem:
        made = AddDITLCheckBox(width, height, h, v, enclosure, item);
        break;
      case plat::kRadioButtonItem:
        made = AddDITLRadioBtn(width, height, h, v, enclosure, item, itemListId);
        break;
      case plat::kStaticTextItem:
      case plat::kEditTextItem:
        // The at sign is removed before the text is read, so field 1 begins with the kind
        // character. Static and edit items both come this way and differ just in the flag passed
        // on.
        if (!item.text.empty() && item.text[0] == kAtSign) {
          made = AddOverloadedItem(std::string(plat::Utf8Cut(item.text.substr(1), kMaxText)), width, height, h, v,
                                   enclosure, (item.type & 0x7F) == plat::kStaticTextItem);
          if (made) GrowToOneLine(made);
        } else if ((item.type & 0x7F) == plat::kStaticTextItem && !item.text.empty()) {
          // A plain label (a dialog's heading, a field's name) shows its
          // text as the layout gives it.
          auto* label = new CTextPane(enclosure, this, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY);
          label->SetFontNumber(0);
          label->SetFontSize(12);
          label->SetString(std::string(plat::Utf8Cut(item.text, kMaxText)).c_str());
          made = label;
        }
        break;
      default:
        // Other types make no view, nor does an edit item without the at sign, but their numbers
        // are used up.
        break;
    }
    if (made) made->SetID(number + idOffset);
  }
}

void CTEMPLFarm::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (charCode == kTabChar) {
    // Without an event there is no Shift key to read, and Tab moves forward.
    DoTab(!(event && GetEventHasShiftKeyDown(event)));
    return;
  }
  CPanorama::DoKeyDown(charCode, keyCode, event);
}

void CTEMPLFarm::DoAutoKey(char charCode, unsigned char keyCode, EventRef event) {
  // Command keys do not repeat while held. Other keys repeat as fresh presses, so a held Tab keeps
  // moving.
  if (event && GetEventHasCommandKeyDown(event)) return;
  DoKeyDown(charCode, keyCode, event);
}

void CTEMPLFarm::AppendEnvirons(CEnvirons* env) {
  CPanorama::AppendEnvirons(env);
  if (auto* dip = env ? static_cast<CDip*>(env->GetBasedOn(kClassCDip)) : nullptr)
    dip->ChangeSubviewColourBorders(this);
}

void CTEMPLFarm::DoTab(bool forward) {
  tGopherInfo info;
  // The key receiver may be something other than a view. The cast then gives null, no view counts
  // as passed, and Tab goes to the first candidate or, with Shift, to the last.
  info.current = dynamic_cast<CView*>(gGopher);
  FindGophers(&info);
  CView* to = forward ? info.next : info.previous;
  if (!to || to == info.current) return;
  // The change can be refused, in which case the text is left unselected.
  if (!to->BecomeGopher(true)) return;
  if (auto* text = static_cast<CAbstractText*>(to->GetBasedOn(kClassCAbstractText))) text->SelectAll(true);
}

void CTEMPLFarm::FindGophers(tGopherInfo* info) {
  info->passed = false;
  info->first = info->last = info->next = info->previous = nullptr;
  // Goes by number, not by subview order, and stops at the first number that is not found.
  for (long id = 1;; ++id) {
    CView* view = FindMyViewByID(id);
    if (!view) break;
    VisitGopher(view, info);
  }
  // Makes the order a ring: past the last view comes the first, and before the first comes the
  // last.
  if (!info->next) info->next = info->first;
  if (!info->previous) info->previous = info->last;
}

CView* CTEMPLFarm::FindMyViewByID(long id) { return FindInside(this, id); }

CView* CTEMPLFarm::FindEnclosingView(Rect* r) {
  const Point topLeft{r->top, r->left};
  // A rectangle's bottom and right lie just outside it, so the last pixel inside is tested. An
  // item that exactly fills its enclosure still counts as inside.
  const Point bottomRight{short(r->bottom - 1), short(r->right - 1)};
  CView* found = this;
  for (;;) {
    CList<CView>* subs = found->GetSubviews();
    CView* deeper = nullptr;
    // Takes the first subview that holds both corners, then looks inside that one in turn. When no
    // subview holds the rectangle, the view reached so far is the answer, at worst the farm
    // itself.
    for (long i = 1; subs && i <= subs->GetNumItems() && !deeper; ++i) {
      CView* sub = subs->NthItem(i);
      if (sub && FrameContains(sub, topLeft) && FrameContains(sub, bottomRight)) deeper = sub;
    }
    if (!deeper) return found;
    found = deeper;
  }
}

CView* CTEMPLFarm::AddDITLPushBtn(long width, long height, long h, long v, CView* enclosure,
                                  const plat::DialogItem& item) {
  std::string title = item.text;
  // Done before the title is resolved, so that the command number does not show on the button.
  const long command = ParseItemCommand(&title);
  Str255 p;
  ToPString(ControlTitle(title), p);
  auto* button = new CButton(width, height, h, v, p, true, kPushButtonKind, enclosure, this);
  button->SetClickCmd(command);
  return button;
}

CView* CTEMPLFarm::AddDITLCheckBox(long width, long height, long h, long v, CView* enclosure,
                                   const plat::DialogItem& item) {
  std::string title = item.text;
  const long command = ParseItemCommand(&title);
  // Taken after ParseItemCommand has shortened the title, since the mark points into it.
  const std::string_view mark = SecondCharacter(title);
  if (mark == kIconMark) {
    C7IconButton* b = IconButton(title, command, width, height, h, v, enclosure, C7IconButton::kToggle, 0);
    if (const long help = GetPmLong(title, kFieldHelp)) b->SetPopupText(short(help));
    return b;
  }
  Str255 p;
  ToPString(ControlTitle(title), p);
  CCheckBox* box;
  if (mark == kSmallBoxMark) {
    Str255 none;
    ToPString("", none);
    auto* small = new CCheckBoxSmall(width, height, h, v, none, true, kCheckBoxKind, enclosure, this);
    small->SetTitle(p);
    box = small;
  } else {
    box = new CCheckBox(width, height, h, v, p, true, enclosure, this);
  }
  box->SetClickCmd(command);
  return box;
}

CView* CTEMPLFarm::AddDITLRadioBtn(long width, long height, long h, long v, CView* enclosure,
                                   const plat::DialogItem& item, short /*itemListId*/) {
  std::string title = item.text;
  const long command = ParseItemCommand(&title);
  // Radio buttons are grouped by the id of the view around them, so those in one enclosure share a
  // group. An enclosure without an id falls back to the default group.
  short group = short(enclosure->GetID());
  if (group == 0) group = CRadioControl::kDefaultGroup;
  if (SecondCharacter(title) == kIconMark) {
    const long field7 = GetPmLong(title, kFieldHelp);
    // For an icon button, field 7 replaces the enclosure's id as the group and also names the
    // popup text.
    if (field7 != 0) group = short(field7);
    C7IconButton* b = IconButton(title, command, width, height, h, v, enclosure, C7IconButton::kRadio, group);
    if (field7 != 0) b->SetPopupText(short(field7));
    if (GetPmBool(title, kFieldAdorned)) b->SetGopherAdorned(true);
    return b;
  }
  Str255 p;
  ToPString(ControlTitle(title), p);
  // The enclosure is also the supervisor, not the farm, so a group pane around the button hears
  // its notices.
  auto* radio = new CRadioControl(width, height, h, v, p, true, enclosure, enclosure);
  radio->SetGroupID(group);
  radio->SetClickCmd(command);
  return radio;
}

CView* CTEMPLFarm::AddOverloadedItem(const std::string& text, long width, long height, long h, long v,
                                     CView* enclosure, bool isStatic) {
  if (text.empty()) return nullptr;
  // Gives each item the same start of font 0, size 12 and plain face, whatever the item before it
  // set.
  Prepare();
  plat::TextFont(0);
  GUITextSize(12);
  plat::TextFace(0);
  CView* made = MakeOverloadedItem(text, width, height, h, v, enclosure, isStatic);
  // Clears the bold face on the paths that set it and return early.
  plat::TextFace(0);
  return made;
}

CView* CTEMPLFarm::MakeOverloadedItem(const std::string& text, long width, long height, long h, long v,
                                      CView* enclosure, bool isStatic) {
  // Whole names are compared before single kinds. The second name begins with "H", which taken as
  // a kind would make an HTML pane.
  if (EqualIgnoringCaseAndMarks(text, kRadioGroupName)) {
    auto* group = new CRadioGroupPane(enclosure, this, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY);
    group->SetWantsClicks(true);
    return group;
  }
  if (EqualIgnoringCaseAndMarks(text, kHarborlyneName))
    return AskItemMaker(TemplateItemKind::kHarborlyneAddress, text, width, height, h, v, enclosure, isStatic);

  // Kinds compare as whole characters, so case matters: "e" is a field, "E" nothing.
  const std::string_view kind = KindOf(text);
  if (kind == "X") {
    // Comes before the construction so that the field is made with the item's font in the port;
    // SetUpTextField follows once the field exists.
    PrepareTextField(text);
    CView* made = new CPasswordField(enclosure, this, width, height, h, v, sizELASTIC, sizELASTIC);
    SetUpTextField(made, text, isStatic);
    return made;
  }
  if (kind == kFixedFieldMark) {
    PrepareTextField(text);
    CView* made = new CDialogTextFix(enclosure, this, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY, false,
                                     false, !GetPmBool(text, 5));
    SetUpTextField(made, text, isStatic);
    return made;
  }
  if (kind == ">") {
    PrepareTextField(text);
    auto* pane = static_cast<CPane*>(enclosure->GetBasedOn(kClassCPane));
    // This kind needs a pane around it. Without one no view is made, and AddOverloadedItem resets
    // the face.
    if (!pane) return nullptr;
    CView* made = new CAutoEditField(pane, width, height, h, v, nullptr);
    SetUpTextField(made, text, isStatic);
    return made;
  }
  if (kind == "e")
    return AskItemMaker(TemplateItemKind::kEMailAddress, text, width, height, h, v, enclosure, isStatic);
  if (kind == "{") {
    plat::TextFont(kAppTextFont);
    GUITextSize(kSuggestionSize);
    plat::TextFace(kBold);
    CView* made = AskItemMaker(TemplateItemKind::kSuggestions, text, width, height, h, v, enclosure, isStatic);
    // The item maker may return nothing, and SetFrameBorder uses its argument without a test.
    if (made) SetFrameBorder(made);
    return made;
  }
  if (kind == "!") {
    auto* pane = new CTextPane(enclosure, this, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY);
    // Giving a size also switches to the application font; without one the pane keeps its own font
    // and size.
    if (const long size = GetPmLong(text, 2)) {
      pane->SetFontNumber(kAppTextFont);
      pane->SetFontSize(short(size));
    }
    if (const char a = Letter(text, 3); a == 'C' || a == 'R') pane->SetAlignment(a == 'C' ? kAlignCentre : kAlignRight);
    if (Letter(text, 4) == 'B') pane->SetFontStyle(kBold);
    return pane;
  }
  if (kind == kTitleMark) {
    auto* pane = new CTitlePane(enclosure, this, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY,
                                short(GetPmLong(text, 2)), short(GetPmLong(text, 3)));
    if (const char a = Letter(text, 4); a == 'C' || a == 'R') pane->SetAlignment(a == 'C' ? kAlignCentre : kAlignRight);
    if (const long size = GetPmLong(text, 5)) {
      // Just size 12 goes back to font 0; at other sizes the title keeps the font it was made
      // with.
      if (size == 12) pane->SetFontNumber(0);
      pane->SetFontSize(short(size));
    }
    if (Letter(text, 6) == 'B') pane->SetFontStyle(kBold);
    return pane;
  }
  if (kind == "L") return new CColourSample(enclosure, this, width, height, h, v);
  if (kind == "&") return AddScrolledText(text, width, height, h, v, enclosure, isStatic);
  if (kind == "#") return AddIntegerField(text, width, height, h, v, enclosure, isStatic);
  if (kind == "*") {
    auto* icon = new Cicl8Icon(enclosure, this, width, height, h, v, GetPmLong(text, 2), sizFIXEDSTICKY,
                               sizFIXEDSTICKY);
    icon->SetClickCmd(GetPmLong(text, 3));
    icon->SetDblClickCmd(GetPmLong(text, 4));
    if (GetPmBool(text, 5)) SetFrameBorder(icon);
    return icon;
  }
  if (kind == kDragIconMark) {
    // This constructor takes the position before the size, unlike most others here, and all are
    // plain numbers, so a swap would compile.
    auto* icon = new CDragIcon(enclosure, this, h, v, GetPmLong(text, 2), width, height);
    if (const long help = GetPmLong(text, 3)) icon->SetPopupText(short(help));
    return icon;
  }
  if (kind == ".") return AddDecimalField(text, width, height, h, v, enclosure, isStatic);
  if (kind == "+") {
    CView* made = AskItemMaker(TemplateItemKind::kTypeIcon, text, width, height, h, v, enclosure, isStatic);
    if (made && GetPmBool(text, 3)) SetFrameBorder(made);
    return made;
  }
  if (kind == "~") return AddMoneyField(text, width, height, h, v, enclosure, isStatic);
  if (kind == "1") {
    auto* field = new CSingleCharFld(enclosure, this, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY);
    if (CPaneBorder* border = field->GetBorder()) {
      Rect margin{-1, -1, 1, 1};
      border->SetMargin(&margin);
    }
    return field;
  }
  if (kind == "%") {
    const long size = GetPmLong(text, 3);
    // The item's own height is not used: the popup is 16 high with a size in field 3 and 20
    // without.
    auto* popup = new CBroadcastPop(short(GetPmLong(text, 2)), enclosure, this, width,
                                    size != 0 ? kSmallPopupHeight : kPopupHeight, h, v, false, false, true);
    if (size > 0) popup->SetTextFont(kAppTextFont, short(size));
    return popup;
  }
  if (kind == "M")
    return new CMenuButton(short(GetPmLong(text, 2)), enclosure, this, short(GetPmLong(text, 3)), h, v, width,
                           kMenuButtonHeight);
  if (kind == "S")
    return AskItemMaker(TemplateItemKind::kSalesperson, text, width, height, h, v, enclosure, isStatic);
  if (kind == "C")
    return AskItemMaker(TemplateItemKind::kPresetChoice, text, width, height, h, v, enclosure, isStatic);
  if (kind == "H") return new CHTMLPane(enclosure, this, width, height, h, v, sizELASTIC, sizELASTIC);
  if (kind == "-") return AskItemMaker(TemplateItemKind::kLine, text, width, height, h, v, enclosure, isStatic);
  if (kind == kPageAreaMark) return AddPageArea(text, width, height, h, v, enclosure);
  if (kind == "N")
    return new CNeedScroll(enclosure, this, width, height, h, v, sizELASTIC, GetPmBool(text, 2) ? 1 : 0,
                           GetPmBool(text, 3));
  // The longer side gives the direction and the length, and a square counts as horizontal. The
  // shorter side is dropped, since the slider sets its own thickness.
  if (kind == kSliderMark)
    return new CSlider(enclosure, this, width < height ? CSlider::kVertical : CSlider::kHorizontal,
                       std::max(width, height), h, v);
  if (kind == kDateSliderMark) return new CDateSlider(enclosure, this, width, h, v);
  if (kind == "D") return new CDateMgr(enclosure, this, h, v);
  if (kind == "T") return new CTimeMgr(enclosure, this, h, v);
  if (kind == "7") return AddIconButton(text, width, height, h, v, enclosure);
  if (kind == kDepthPaneMark) {
    auto* pane = new CPane(enclosure, enclosure, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY);
    pane->SetWantsClicks(true);
    const bool raised = GetPmBool(text, 2);
    const short depth = short(GetPmLong(text, 3));
    // A sunken border gets a margin of minus its depth, so a depth of 2 gives -2, while a raised
    // one gets 0.
    const short margin = raised ? 0 : short(-depth);
    pane->SetBorder(new CDepthBorder(pane, true, raised, depth, margin, margin, kFrameBorderFlags));
    return pane;
  }
  if (kind == "P") {
    auto* picture = new CPicture(enclosure, this, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY);
    // Screens of few colours get the picture drawn for them, when there is one.
    short depth = 1;
    GetPaneScreenDepth(&depth, picture);
    const long few = GetPmLong(text, 3);
    // With "P$200$201", a screen of 1 bit shows picture 201 and one of 8 bits shows 200. Without
    // field 3, picture 200 serves both.
    const long id = few != 0 && depth < kFullPictureDepth ? few : GetPmLong(text, 2);
    if (id != 0) picture->UsePICT(short(id));
    return picture;
  }
  // An unknown kind makes no view; AddDITLItems then goes on to the next item.
  return nullptr;
}

CView* CTEMPLFarm::AskItemMaker(TemplateItemKind kind, const std::string& text, long width, long height, long h,
                                long v, CView* enclosure, bool isStatic) {
  if (!gTemplateItemMaker) return nullptr;
  return gTemplateItemMaker->MakeTemplateItem(kind, text, width, height, h, v, enclosure, this, isStatic);
}

CView* CTEMPLFarm::AddIntegerField(const std::string& text, long width, long height, long h, long v,
                                   CView* enclosure, bool isStatic) {
  // Set in the port ahead of the constructor, replacing the size 12 that AddOverloadedItem put
  // there.
  if (const long size = GetPmLong(text, 4); size > 0) {
    plat::TextFont(kAppTextFont);
    GUITextSize(short(size));
  }
  // An empty field is no bound; a written 0 is the bound 0.
  const long min = GetPmStr(text, 2).empty() ? kLongMin : GetPmLong(text, 2);
  const long max = GetPmStr(text, 3).empty() ? kLongMax : GetPmLong(text, 3);
  auto* field = new CIntegerText(enclosure, this, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY, -1, false,
                                 true, kNoLengthLimit, min, max, 0, false);
  field->SpecifyRange(min, max);
  field->SetAlignCmd(kAlignRightCmd);
  if (CPaneBorder* border = field->GetBorder()) {
    Rect margin{-1, -1, 1, 1};
    border->SetMargin(&margin);
  }
  // Left to the end because it takes away the border whose margin has just been set.
  if (isStatic) MakeStatic(field);
  return field;
}

CView* CTEMPLFarm::AddDecimalField(const std::string& text, long width, long height, long h, long v,
                                   CView* enclosure, bool isStatic) {
  const long decimals = GetPmLong(text, 2);
  if (const long size = GetPmLong(text, 3); size > 0) {
    plat::TextFont(kAppTextFont);
    GUITextSize(short(size));
  }
  auto* field = new CDecimalText(enclosure, this, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY,
                                 short(decimals));
  // A double holds 15 decimal digits exactly, and the decimals are taken from that. With 2
  // decimals the limit is 10 to the 13th less 1, which is 9999999999999. It is used for either
  // bound whose field is empty.
  const double limit = std::pow(10.0, double(15 - decimals)) - 1;
  const std::string low = GetPmStr(text, 4), high = GetPmStr(text, 5);
  field->SpecifyRange(low.empty() ? -limit : std::strtod(low.c_str(), nullptr),
                      high.empty() ? limit : std::strtod(high.c_str(), nullptr));
  if (isStatic) MakeStatic(field);
  return field;
}

CView* CTEMPLFarm::AddMoneyField(const std::string& text, long width, long height, long h, long v,
                                 CView* enclosure, bool isStatic) {
  const long size = GetPmLong(text, 3);
  if (size > 0) {
    plat::TextFont(kAppTextFont);
    GUITextSize(short(size));
  }
  if (Letter(text, 5) == 'B') plat::TextFace(kBold);
  const bool symbol = GetPmBool(text, 2);
  CCurrencyText* field =
      GetPmBool(text, 6)
          ? new CCurrencyFlext(enclosure, this, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY, symbol, isStatic)
          : new CCurrencyText(enclosure, this, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY, symbol, isStatic);
  field->SetDecValue(0.0);
  if (CPaneBorder* border = field->GetBorder()) {
    // Unlike the text fields, a negative size counts as a large one here.
    const short bottom = size == 9 ? -3 : (size >= 1 && size <= 11 ? 0 : 1);
    Rect margin{-1, -1, bottom, 1};
    border->SetMargin(&margin);
  }
  // Any other letter, or none, leaves the alignment the field was made with.
  if (const char a = Letter(text, 4); a == 'C' || a == 'L') field->SetAlignment(a == 'C' ? 1 : 0);
  plat::TextFace(0);
  return field;
}

CView* CTEMPLFarm::AddIconButton(const std::string& text, long width, long height, long h, long v,
                                 CView* enclosure) {
  auto* b = new C7IconButton(enclosure, enclosure, width, height, h, v, GetPmLong(text, 2), C7IconButton::kPush, 0,
                             sizFIXEDSTICKY, sizFIXEDSTICKY);
  // The command comes from field 3 here, not from behind a number sign as in a push button's text.
  b->SetClickCmd(GetPmLong(text, 3));
  b->SetDblClickCmd(GetPmLong(text, 4));
  b->SetOnIcon(short(GetPmLong(text, 5)));
  if (const long help = GetPmLong(text, 6)) b->SetPopupText(short(help));
  Str255 title;
  // The title comes from the list in field 7 and the index in field 8; if they name no string, it
  // is set to an empty one.
  ToPString(GetButtonTitle(text, 7), title);
  b->SetTitle(title);
  return b;
}

void CTEMPLFarm::MakeStatic(CDialogText* field) {
  field->Specify(false, false, false);
  field->SetBorder(nullptr);
}

void CTEMPLFarm::SetFrameBorder(CView* view) {
  // A view that is not a pane is left without a border.
  if (auto* pane = static_cast<CPane*>(view->GetBasedOn(kClassCPane)))
    pane->SetBorder(new CPaneBorder(kFrameBorderFlags));
}

CView* CTEMPLFarm::AddPageArea(const std::string& text, long width, long height, long h, long v, CView* enclosure) {
  CPane* area = nullptr;
  if (GetPmBool(text, 3)) {
    area = new CPane(enclosure, enclosure, width, height, h, v, sizELASTIC, sizELASTIC);
  } else {
    // The pages scroll, not the window: the area belongs to the window itself.
    CView* window = GetWindow();
    // A farm that has no window falls back to the enclosing view.
    if (!window) window = enclosure;
    area = new CAutoScrollPane(window, window, width + 1, height + 1, h, v);
  }
  area->SetWantsClicks(true);
  if (GetPmBool(text, 2)) area->SetBorder(new CPaneBorder(kFrameBorderFlags));
  return area;
}

CView* CTEMPLFarm::AddScrolledText(const std::string& text, long width, long height, long h, long v,
                                   CView* enclosure, bool isStatic) {
  const bool noVertical = GetPmBool(text, 5), horizontal = GetPmBool(text, 4);
  // A scrolled text takes two items. "&" makes the frame, and a later "&$T$9" lying inside it
  // makes the text at size 9. Field 5 turns vertical scrolling off, and such a text is made at
  // once without a frame.
  if (!GetPmBool(text, 2) && !noVertical) {
    // The frame of a scrolled text; the text is a later item inside it.
    auto* frame = new CGapScrollPane(enclosure, this, width + 2, height + 2, h - 1, v - 1, horizontal);
    auto* border = new CPaneBorder(kFrameBorderFlags);
    Rect margin{1, 1, -1, -1};
    border->SetMargin(&margin);
    frame->SetBorder(border);
    return frame;
  }
  const long size = GetPmLong(text, 3);
  if (size != 0) {
    plat::TextFont(kAppTextFont);
    GUITextSize(short(size));
  }
  CEditText* field = nullptr;
  if (GetPmBool(text, 6))
    field = new CQStyleText(enclosure, this, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY, -1, horizontal,
                            !noVertical, false);
  else
    field = new CMultiLineField(enclosure, this, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY, horizontal,
                                !noVertical);
  if (auto* scroll = static_cast<CScrollPane*>(enclosure->GetBasedOn(kClassCScrollPane)))
    if (!scroll->GetPanorama()) scroll->InstallPanorama(field);
  field->SetFontNumber(kAppTextFont);
  // The size is scaled before it is handed over, with 12 standing in for an absent one.
  field->SetFontSize(short(GUIScaleSize(size != 0 ? size : 12)));
  field->Specify(!isStatic, !isStatic, !isStatic);
  // A text that scrolls in neither direction has no border; the others keep the one they have or
  // get a plain frame.
  if (!noVertical || horizontal) {
    if (!field->GetBorder()) field->SetBorder(new CPaneBorder(kFrameBorderFlags));
  } else {
    field->SetBorder(nullptr);
  }
  return field;
}

// Must run before the field is constructed. For "X$9$R$B" it sets size 9 and the bold face; the
// alignment in field 3 waits for SetUpTextField, which needs the finished field.
void CTEMPLFarm::PrepareTextField(const std::string& text) {
  if (const long size = GetPmLong(text, 2); size > 0) {
    plat::TextFont(kAppTextFont);
    GUITextSize(short(size));
  }
  if (Letter(text, 4) == 'B') plat::TextFace(kBold);
}

void CTEMPLFarm::SetUpTextField(CView* view, const std::string& text, bool isStatic) {
  auto* field = static_cast<CDialogText*>(view->GetBasedOn(kClassCDialogText));
  // Without a dialog text there is nothing to set, and the face is left for AddOverloadedItem to
  // reset.
  if (!field) return;
  field->Specify(!isStatic, !isStatic, false);
  if (!isStatic) field->SetConstraints(true, kNoLengthLimit);
  if (const char a = Letter(text, 3); a == 'R' || a == 'C') field->SetAlignment(a == 'R' ? -1 : 1);
  if (isStatic) {
    field->SetBorder(nullptr);
  } else {
    // Fields make their own border; the margin fits it to the item's text size either way.
    if (!field->GetBorder()) field->SetBorder(new CPaneBorder(kFrameBorderFlags));
    Rect margin{-1, -1, BottomMargin(GetPmLong(text, 2)), 1};
    field->GetBorder()->SetMargin(&margin);
  }
  // Field 6 names a string list and field 7 the index, so "X$9$$$$128$3" starts with string 3 of
  // list 128. If the string cannot be read, the field's text is not touched.
  if (const long list = GetPmLong(text, 6)) {
    std::string s;
    if (plat::GetIndString(s, short(list), short(GetPmLong(text, 7)))) field->SetTextPtr(s.data(), long(s.size()));
  }
  plat::TextFace(0);
}

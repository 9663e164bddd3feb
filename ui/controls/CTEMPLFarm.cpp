#include "ui/controls/CTEMPLFarm.h"

#include <cstdlib>
#include <vector>

#include "framework/core/Failures.h"
#include "framework/windows/WindowClassIds.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CCheckBoxSmall.h"
#include "ui/controls/CRadioControl.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDialogTextFix.h"

namespace {

constexpr char kAtSign = '@';
constexpr std::string_view kIconMark = "7";
constexpr std::string_view kSmallBoxMark = "\xC2\xB0";  // the degree sign
constexpr std::size_t kMaxText = 255;

enum : short {
  kFieldList = 2,
  kFieldIndex = 3,
  kFieldIcon = 4,
  kFieldDblClick = 5,
  kFieldOnIcon = 6,
  kFieldHelp = 7,
  kFieldAdorned = 8,
};

// The title's second character decides the kind of check box and radio button.
std::string_view SecondCharacter(const std::string& title) {
  auto next = [&title](std::size_t i) {
    ++i;
    while (i < title.size() && (static_cast<unsigned char>(title[i]) & 0xC0) == 0x80) ++i;
    return i;
  };
  if (title.empty()) return {};
  const std::size_t second = next(0);
  if (second >= title.size()) return {};
  return std::string_view(title).substr(second, next(second) - second);
}

// The entry named by fields 2 and 3 when both are set and it is not empty.
bool ListTitle(const std::string& title, std::string* out) {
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
  out[0] = static_cast<unsigned char>(cut.size());
  std::copy(cut.begin(), cut.end(), out + 1);
}

C7IconButton* IconButton(const std::string& title, long command, long width, long height, long h, long v,
                         CView* enclosure, short kind, short group) {
  auto* b = new C7IconButton(enclosure, enclosure, width, height, h, v, GetPmLong(title, kFieldIcon), kind, group,
                             sizFIXEDSTICKY, sizFIXEDSTICKY);
  b->SetClickCmd(command);
  b->SetDblClickCmd(GetPmLong(title, kFieldDblClick));
  b->SetOnIcon(short(GetPmLong(title, kFieldOnIcon)));
  std::string text;
  if (ListTitle(title, &text)) {
    Str255 p;
    ToPString(text, p);
    b->SetTitle(p);
  }
  b->Show();
  return b;
}

}  // namespace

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

long GetPmLong(const std::string& text, short n) { return std::strtol(GetPmStr(text, n).c_str(), nullptr, 10); }

bool GetPmBool(const std::string& text, short n) {
  const std::string s = GetPmStr(text, n);
  return !s.empty() && (s[0] == 't' || s[0] == 'T');
}

long ParseItemCommand(std::string* text) {
  const std::size_t sign = text->find('#');
  if (sign == std::string::npos) return 0;
  const long command = std::strtol(text->c_str() + sign + 1, nullptr, 10);
  text->erase(sign);
  return command;
}

CTEMPLFarm::CTEMPLFarm(short itemListId, CView* enclosure, CBureaucrat* supervisor, long width, long height, long h,
                       long v, SizingOption hSizing, SizingOption vSizing)
    : CPanorama(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {
  if (itemListId != 0) AddDITLItems(itemListId, 0);
}

void* CTEMPLFarm::GetBasedOn(short classId) {
  if (classId == kClassCTEMPLFarm) return this;
  if (classId == kClassCGroupButtonEnclosure) return CGroupButtonEnclosure::GetBasedOn(classId);
  return CPanorama::GetBasedOn(classId);
}

void CTEMPLFarm::AddDITLItems(short itemListId, long idOffset) {
  std::vector<plat::DialogItem> items;
  const plat::OSErr err = plat::GetDialogItems(itemListId, &items);
  if (err != plat::noErr) Failure(kFailResNotFound, 0);
  long number = 0;
  for (const plat::DialogItem& item : items) {
    ++number;
    const long width = item.rect.right - item.rect.left, height = item.rect.bottom - item.rect.top;
    const long h = item.rect.left, v = item.rect.top;
    CView* made = nullptr;
    switch (item.type) {
      case plat::kPushButtonItem:
        made = AddDITLPushBtn(width, height, h, v, this, item);
        break;
      case plat::kCheckBoxItem:
        made = AddDITLCheckBox(width, height, h, v, this, item);
        break;
      case plat::kRadioButtonItem:
        made = AddDITLRadioBtn(width, height, h, v, this, item, itemListId);
        break;
      case plat::kStaticTextItem:
      case plat::kEditTextItem:
        if (!item.text.empty() && item.text[0] == kAtSign)
          made = AddOverloadedItem(item.text.substr(1), width, height, h, v, this,
                                   item.type == plat::kStaticTextItem);
        break;
      default:
        break;
    }
    if (made) made->SetID(number + idOffset);
  }
}

CView* CTEMPLFarm::AddDITLPushBtn(long width, long height, long h, long v, CView* enclosure,
                                  const plat::DialogItem& item) {
  std::string title = item.text;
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
  short group = short(enclosure->GetID());
  if (group == 0) group = CRadioControl::kDefaultGroup;
  if (SecondCharacter(title) == kIconMark) {
    const long field7 = GetPmLong(title, kFieldHelp);
    if (field7 != 0) group = short(field7);
    C7IconButton* b = IconButton(title, command, width, height, h, v, enclosure, C7IconButton::kRadio, group);
    if (field7 != 0) b->SetPopupText(short(field7));
    if (GetPmBool(title, kFieldAdorned)) b->SetGopherAdorned(true);
    return b;
  }
  Str255 p;
  ToPString(ControlTitle(title), p);
  auto* radio = new CRadioControl(width, height, h, v, p, true, enclosure, enclosure);
  radio->SetGroupID(group);
  radio->SetClickCmd(command);
  return radio;
}

CView* CTEMPLFarm::AddOverloadedItem(const std::string& /*text*/, long width, long height, long h, long v,
                                     CView* enclosure, bool isStatic) {
  // A static text is a message that wraps; an editable one is a one-line field.
  auto* field =
      new CDialogTextFix(enclosure, this, width, height, h, v, sizFIXEDLEFT, sizFIXEDTOP, false, false, !isStatic);
  if (isStatic) field->SetStatic(true);
  return field;
}

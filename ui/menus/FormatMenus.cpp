/*
 * Sets up the font menu and the colour menu, turns menu commands into changes to a MenuFontFormat,
 * and puts check marks back from such a record. InitFontFormatMenus must run first: it fills
 * gFontColours and gFontNamesMenuBaseItems, which the later lookups use to tell sizes from
 * families and to place the named colours. A command goes through NeedFontMenuCommandInfo, which
 * says whether a current value is wanted, then DoFontMenuCommand, which writes the new value and
 * its valid bit. UpdateFontMenu goes the other way, from record to menus.
 */
#include "ui/menus/FormatMenus.h"

#include <memory>

#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Fonts.h"
#include "platform/menus/Menus.h"
#include "ui/controls/CColourSample.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CIntegerText.h"
#include "util/system/ResourceMenus.h"

std::vector<NamedColour> gFontColours;
short gFontNamesMenuBaseItems = 0;
bool gFontMenusInstalled = false;

namespace {

constexpr unsigned short kFull = 0xFF00;
constexpr unsigned short kHalf = 0x8000;
constexpr unsigned short kSilver = 0xC000;
// Where the size field goes: the dialog's item 3 only marks its place.
constexpr long kSizeFieldH = 60, kSizeFieldV = 12, kSizeFieldWidth = 50, kSizeFieldHeight = 16;
// The largest value a signed 16-bit number holds, because the size dialog hands sizes around as
// short.
constexpr long kLargestSize = 32767;

void FillColours() {
  // The order matters: it becomes the item order of the colour menu, and an entry's index is later
  // worked out from its item number.
  gFontColours = {
      {"Black", {0, 0, 0}},          {"Red", {kFull, 0, 0}},           {"Green", {0, kHalf, 0}},
      {"Blue", {0, 0, kFull}},       {"Yellow", {kFull, kFull, 0}},    {"Aqua", {0, kFull, kFull}},
      {"Fuchsia", {kFull, 0, kFull}}, {"Gray", {kHalf, kHalf, kHalf}}, {"Lime", {0, kFull, 0}},
      {"Maroon", {kHalf, 0, 0}},     {"Navy", {0, 0, kHalf}},          {"Olive", {kHalf, kHalf, 0}},
      {"Purple", {kHalf, 0, kHalf}}, {"Silver", {kSilver, kSilver, kSilver}}, {"Teal", {0, kHalf, kHalf}},
      {"White", {kFull, kFull, kFull}},
  };
}

// Null both without a bartender and for a menu it cannot find, so callers test one result.
plat::MenuRef Menu(short id) { return gBartender ? gBartender->FindMacMenu(id) : nullptr; }

// The item of menu 15 that holds named colour `index` (0-based): the named
// colours are the menu's last items.
short ColourItem(std::size_t index) {
  plat::MenuRef menu = Menu(kColourMenu);
  if (!menu) return 0;
  // With 20 items and 16 colours, index 0 gives 20 - 16 + 1 = 5 and index 15 gives 20. Items
  // appended after the colours would shift each of these answers.
  return short(plat::CountMenuItems(menu) - short(gFontColours.size()) + 1 + short(index));
}

void CheckItem(short menuID, short item) {
  // Item 0 stands for "not found" in the lookups that feed this, so it is passed over quietly.
  if (plat::MenuRef menu = Menu(menuID); menu && item > 0) plat::CheckMenuItem(menu, item, true);
}

bool FromMenuItem(long command, MenuFontFormat* format) {
  short menuID = 0, item = 0;
  // The number is split back into menu and item; the item is then checked against the menu's
  // present length before its text is read.
  if (!MenuItemOfCommand(command, &menuID, &item)) return false;
  plat::MenuRef menu = Menu(menuID);
  if (!menu || item < 1 || item > plat::CountMenuItems(menu)) return false;
  if (menuID == kFontSizeMenu) {
    const std::string text = plat::GetMenuItemText(menu, item);
    // Items past the menu's own ones are families. The test comes before the size parsing, so a
    // family whose name begins with digits is not taken for a size.
    if (item > gFontNamesMenuBaseItems) {
      plat::SInt16 family = 0;
      // The record keeps the family number, not the name, so a name that no longer resolves leaves
      // the record untouched.
      if (!plat::FindFontFamily(text, &family)) return false;
      format->fontFamily = static_cast<unsigned short>(family);
      format->valid |= MenuFontFormat::kFamily;
      return true;
    }
    long size = 0;
    // Reads leading digits only: "12 pt" gives 12, and a text without leading digits stays at 0
    // and is refused below.
    for (char c : text) {
      if (c < '0' || c > '9') break;
      size = size * 10 + (c - '0');
      // Stopping here keeps the sum small however long the digits run: 40000 passes the limit at
      // its fifth digit and is refused below.
      if (size > kLargestSize) break;
    }
    if (size < 1 || size > kLargestSize) return false;
    format->size = static_cast<unsigned short>(size);
    format->valid |= MenuFontFormat::kSize;
    return true;
  }
  if (menuID == kColourMenu) {
    const short first = ColourItem(0);
    // Items above the named colours are not colours of this list. Together with the length check
    // above, this keeps the index within gFontColours.
    if (item < first || gFontColours.empty()) return false;
    format->colour = gFontColours[std::size_t(item - first)].colour;
    format->valid |= MenuFontFormat::kColour;
    return true;
  }
  return false;
}

}  // namespace

void InitFontFormatMenus() {
  // Everything below goes through the bartender, so its absence is raised as a failure at once
  // instead of leaving half-built menus.
  FailNIL(gBartender);
  FillColours();
  gBartender->AddMenu(kColourMenu, false, 0);
  gBartender->AddMenu(kFontSizeMenu, false, 0);
  plat::MenuRef fonts = Menu(kFontSizeMenu);
  // Must be counted before the families are added, since this number is the border between sizes
  // and families.
  gFontNamesMenuBaseItems = plat::CountMenuItems(fonts);
  AddFontsToMenu(kFontSizeMenu);
  // The families come in as items without a command; a chosen family must
  // reach DoFontMenuCommand, so each answers to its place instead.
  for (short item = short(gFontNamesMenuBaseItems + 1); item <= plat::CountMenuItems(fonts); ++item) {
    // An item that already answers to a command is left as it is.
    if (gBartender->FindCmdNumber(kFontSizeMenu, item) != 0) continue;
    // The name has to be read before the item is removed, as the new item starts out as a dash.
    const std::string name = plat::GetMenuItemText(fonts, item);
    gBartender->RemoveMenuCmd(MenuItemCommand(kFontSizeMenu, item));
    // One item goes and one comes in after item - 1, so the replacement lands at the same place
    // and the loop's count and order hold.
    gBartender->InsertMenuCmd(-1, "-", kFontSizeMenu, short(item - 1));
    plat::SetMenuItemText(fonts, item, name);
    // A dash makes a disabled separator in the Menu Manager, so the item is enabled once it has
    // its real name.
    plat::EnableMenuItem(fonts, item);
  }
  for (short id : {kColourMenu, kFontSizeMenu}) {
    gBartender->SetDimOption(id, kDimNone);
    gBartender->SetUnchecking(id, true);
  }
  plat::MenuRef colours = Menu(kColourMenu);
  for (const NamedColour& c : gFontColours) {
    // Appending at the end on each pass keeps the colours as the menu's last items, which
    // ColourItem counts on. The new item is then number after + 1, where the swatch goes.
    const short after = plat::CountMenuItems(colours);
    gBartender->InsertMenuCmd(-1, static_cast<const char*>(c.name), kColourMenu, after);
    plat::SetItemColourSwatch(colours, short(after + 1), &c.colour);
  }
}

void AddFontFormatMenus() {
  // The flag makes repeated calls harmless: a second one would otherwise insert both menus again.
  if (gFontMenusInstalled || !gBartender) return;
  gBartender->InsertInBar(kFontSizeMenu, 0);
  gBartender->InsertInBar(kColourMenu, 0);
  gFontMenusInstalled = true;
}

void RemoveFontFormatMenus() {
  // Does nothing unless the menus were put in, so it pairs with AddFontFormatMenus in whatever
  // order callers come.
  if (!gFontMenusInstalled || !gBartender) return;
  gBartender->RemoveMenu(kFontSizeMenu);
  gBartender->RemoveMenu(kColourMenu);
  gBartender->DeleteFromBar(kFontSizeMenu);
  gBartender->DeleteFromBar(kColourMenu);
  gFontMenusInstalled = false;
}

void UpdateFontMenu(MenuFontFormat* format, bool enableMenus) {
  if (!gBartender) return;
  if (enableMenus) {
    gBartender->EnableMenu(kColourMenu);
    gBartender->EnableMenu(kFontSizeMenu);
  }
  // Each valid bit is handled on its own, so a record with several bits set checks several items,
  // and a field without its bit is ignored.
  if (format->valid & MenuFontFormat::kCommand) gBartender->CheckMarkCmd(format->command, true);
  if (format->valid & MenuFontFormat::kFamily) {
    const std::string name = plat::FontFamilyName(plat::SInt16(format->fontFamily));
    // The family is found by its name, the reverse of FromMenuItem; a number without a name checks
    // nothing.
    if (!name.empty()) CheckItem(kFontSizeMenu, gBartender->FindItemText(kFontSizeMenu, name));
  }
  if (format->valid & MenuFontFormat::kSize) {
    // Looks for the size as plain digits, so 12 matches an item reading "12". A size the menu does
    // not list falls to the "other size" command.
    const short item = gBartender->FindItemText(kFontSizeMenu, std::to_string(format->size));
    if (item > 0)
      CheckItem(kFontSizeMenu, item);
    else
      gBartender->CheckMarkCmd(cmdOtherSize, true);
  }
  if (format->valid & MenuFontFormat::kStyle) {
    if (format->style == 0) gBartender->CheckMarkCmd(cmdPlain, true);
    // Bit n belongs to command cmdBold + n, so a style of 3 checks cmdBold and cmdBold + 1. The
    // commands must stay consecutive and in the order of the bits.
    for (long bit = 0; bit <= cmdExtend - cmdBold; ++bit)
      if (format->style & (1 << bit)) gBartender->CheckMarkCmd(cmdBold + bit, true);
  }
  if (format->valid & MenuFontFormat::kColour) {
    bool found = false;
    // The first exact match wins; a colour that differs in even one component counts as "other
    // colour".
    for (std::size_t i = 0; i < gFontColours.size() && !found; ++i)
      if (gFontColours[i].colour == format->colour) {
        CheckItem(kColourMenu, ColourItem(i));
        found = true;
      }
    if (!found) gBartender->CheckMarkCmd(cmdOtherColour, true);
  }
}

bool NeedFontMenuCommandInfo(long command, MenuFontFormat* format) {
  // Cleared for other commands too, so bits from an earlier use do not linger.
  format->valid = 0;
  if (command == cmdOtherSize) {
    format->valid = MenuFontFormat::kSize;
    return true;
  }
  if (command == cmdOtherColour) {
    format->valid = MenuFontFormat::kColour;
    return true;
  }
  return false;
}

bool DoFontMenuCommand(long command, MenuFontFormat* format) {
  // Negative numbers name a menu and an item rather than a command; sizes, families and named
  // colours arrive this way.
  if (command < 0) return FromMenuItem(command, format);
  if (command >= cmdFirstAlign && command <= cmdLastAlign) {
    format->command = command;
    format->valid |= MenuFontFormat::kCommand;
    return true;
  }
  if (command >= cmdPlain && command <= cmdExtend) {
    // Each command stands for one style bit alone: cmdBold + 2 gives 1 << 2 = 4, underline. Plain
    // is 0, yet still sets the valid bit, so that it counts as a change.
    format->style = command == cmdPlain ? 0 : static_cast<unsigned char>(1 << (command - cmdBold));
    format->valid |= MenuFontFormat::kStyle;
    return true;
  }
  if (command == cmdOtherSize) {
    // The size in the record is only where the dialog starts: it is no
    // longer a request once taken, even when the dialog is cancelled.
    short size = plat::kSystemFontSize;
    if (format->valid & MenuFontFormat::kSize) {
      size = short(format->size);
      format->valid &= ~MenuFontFormat::kSize;
    }
    if (!GetSizeDialogResult(kSizeDialog, &size) || size < 1) return false;
    format->size = static_cast<unsigned short>(size);
    format->valid |= MenuFontFormat::kSize;
    return true;
  }
  if (command == cmdOtherColour) {
    // The chooser works on a copy, so a cancel leaves the record's colour as it was. It starts
    // from the record's colour whether or not the valid bit is set.
    RGBColor colour = format->colour;
    if (!ChooseColour(&colour)) return false;
    format->colour = colour;
    format->valid |= MenuFontFormat::kColour;
    return true;
  }
  return false;
}

bool GetSizeDialogResult(short dialogID, short* size) {
  const std::unique_ptr<CDLOGExtraDir> dialog = std::make_unique<CDLOGExtraDir>(dialogID, 0);
  CWindow* window = dialog->GetWindow();
  FailNIL(window);
  // A window that already has an integer field under this number is used as it is; otherwise the
  // field is built here.
  auto* field = dynamic_cast<CIntegerText*>(window->FindViewByID(kSizeDialogField));
  if (!field) {
    CView* enclosure = window;
    // The field goes beside the OK button, in the same enclosure, so that its position counts from
    // the same origin; without the button, the window itself serves.
    if (CView* ok = window->FindViewByID(1)) enclosure = ok->GetEnclosure();
    field = new CIntegerText(enclosure, window, kSizeFieldWidth, kSizeFieldHeight, kSizeFieldH, kSizeFieldV,
                             sizFIXEDLEFT, sizFIXEDTOP, -1, false, true, 5, 1, kLargestSize, plat::kSystemFontSize,
                             true);
    field->SetID(kSizeDialogField);
    field->Show();
  }
  field->SetIntValue(*size);
  // The caller's size is written only after OK; leaving the dialog in another way keeps the old
  // value.
  if (dialog->DoModalDialog(cmdOK) != cmdOK) return false;
  *size = short(field->GetIntValue());
  return true;
}

/*
 * Carries out one style, alignment or spacing command on a text pane and can reverse it. Do saves
 * the pane's settings, works out which kind of command it has and remembers that kind.
 * RestoreStyle then puts back only the setting of that kind and keeps the one it replaced, so each
 * further call swaps the two.
 */
#include "ui/text/CTextStyleTask.h"

#include <charconv>
#include <string>

#include "framework/menus/CBartender.h"
#include "platform/menus/Menus.h"
#include "platform/text/Utf8.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/TextClassIds.h"

namespace {
// The text of an item of the Font or Size menu.
std::string MenuItemText(short menuID, short item) {
  // The application's own menu is preferred; the Menu Manager is asked when there is no bartender
  // or it does not find the menu.
  plat::MenuRef menu = gBartender ? gBartender->FindMacMenu(menuID) : nullptr;
  if (!menu) menu = plat::GetMenuHandle(menuID);
  return menu ? plat::GetMenuItemText(menu, item) : std::string();
}
}  // namespace

CTextStyleTask::CTextStyleTask(CAbstractText* pane, long command, short nameIndex) : CTask(nameIndex) {
  ITextStyleTask(pane, command, nameIndex);
}

CTextStyleTask::~CTextStyleTask() {
  if (pane) pane->ForgetTask(this);
}

void CTextStyleTask::ITextStyleTask(CAbstractText* aPane, long aCommand, short nameIndex) {
  ITask(nameIndex);
  pane = aPane;
  command = aCommand;
  kind = kNoChange;
}

void* CTextStyleTask::GetBasedOn(short classId) {
  return classId == kClassCTextStyleTask ? this : CTask::GetBasedOn(classId);
}

void CTextStyleTask::SaveStyle() {
  short mode = doAll;
  pane->GetTextStyle(&mode, &savedStyle);
  savedAlign = pane->GetAlignCmd();
  savedSpacing = pane->GetSpacingCmd();
}

void CTextStyleTask::Do() {
  if (!pane) return;
  // Must come before any change, as this is what Undo returns to.
  SaveStyle();
  short menuID = 0, item = 0;
  if (MenuItemOfCommand(command, &menuID, &item)) {
    const std::string text = MenuItemText(menuID, item);
    if (menuID == kFontMenuID) {
      Str255 name;
      plat::SetPString(name, text);
      pane->SetFontName(name);
      kind = kFontChange;
    } else if (menuID == kSizeMenuID) {
      short size = 0;
      // Reads the leading digits, so "12 pt" gives 12. Text without a number, or one too large for
      // a short, leaves kind at kNoChange, and Undo then changes nothing in the pane.
      const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), size);
      if (err == std::errc() && size > 0) {
        pane->SetFontSize(size);
        kind = kSizeChange;
      }
    }
  } else if (command == cmdPlain) {
    pane->SetFontStyle(0);
    kind = kFaceChange;
  } else if (command >= cmdBold && command <= cmdExtend) {
    // The commands follow the order of the face bits: cmdBold gives 1, the next 2, the one after
    // 4.
    pane->SetFontStyle(short(1 << (command - cmdBold)));
    kind = kFaceChange;
  } else if (command >= cmdAlignRight && command <= cmdAlignCenter) {
    pane->SetAlignCmd(command);
    kind = kAlignChange;
  } else if (command >= cmdSingleSpace && command <= cmdDoubleSpace) {
    pane->SetSpacingCmd(command);
    kind = kSpacingChange;
  }
}

void CTextStyleTask::Undo() {
  CTask::Undo();
  if (!pane) return;
  pane->Prepare();
  RestoreStyle();
}

void CTextStyleTask::RestoreStyle() {
  // The present settings are read before anything is changed, since they become the saved ones at
  // the end.
  TextStyle current;
  short mode = doAll;
  pane->GetTextStyle(&mode, &current);
  const long currentAlign = pane->GetAlignCmd();
  const long currentSpacing = pane->GetSpacingCmd();
  switch (kind) {
    case kFontChange:
      pane->SetFontNumber(savedStyle.tsFont);
      break;
    case kSizeChange:
      pane->SetFontSize(savedStyle.tsSize);
      break;
    case kFaceChange:
      if (pane->GetBasedOn(kClassCStyleText)) {
        // A styled pane's face command replaces the face, so applying the
        // command again would change nothing: the kept face goes back.
        pane->SetFontStyle(0);
        if (savedStyle.tsFace) pane->SetFontStyle(savedStyle.tsFace);
      } else if (command == cmdPlain) {
        // Faces toggle, so the kept face is set from plain.
        pane->SetFontStyle(0);
        if (savedStyle.tsFace) pane->SetFontStyle(savedStyle.tsFace);
      } else {
        // In a pane whose faces toggle, giving the same command once more reverses it, and once
        // again brings it back.
        pane->SetFontStyle(short(1 << (command - cmdBold)));
      }
      break;
    case kAlignChange:
      pane->SetAlignCmd(savedAlign);
      break;
    case kSpacingChange:
      pane->SetSpacingCmd(savedSpacing);
      break;
    default:
      break;
  }
  // Completes the swap: after a change from 12 to 18 points, Undo sets 12 and keeps 18, and the
  // next call sets 18 and keeps 12.
  savedStyle = current;
  savedAlign = currentAlign;
  savedSpacing = currentSpacing;
}

/*
 * Runs two modal dialogs of the to-do list: one for access rights, one for a banner's name, date,
 * length and colour. Each constructor fills its fields from the current values, and the values are
 * read back only after OK, so cancelling changes nothing. The access boxes share one table that
 * ties each dialog item to its bit, for showing and for reading.
 */
#include "todo/TodoDialogs.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/views/CControl.h"
#include "framework/windows/CWindow.h"
#include "framework/core/PStrings.h"
#include "platform/resources/DialogResources.h"
#include "platform/resources/Resources.h"
#include "todo/records/CBanner.h"
#include "todo/records/CTodoDoc.h"
#include "ui/controls/CColourSample.h"
#include "ui/controls/CDateMgr.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/DialogFields.h"
#include "util/dates/DateTime.h"
#include "util/help/HelpLauncher.h"

namespace {

constexpr short kCancelItem = 2;
constexpr long kCmdHelp = 1998;
constexpr short kBannerHelpChapter = 133;
constexpr short kBannerHelpSection = 144;

struct AccessBox {
  short item;
  unsigned long bit;
};
constexpr AccessBox kAccessBoxes[] = {
    {CTodoAccessDialog::kDetailsItem, kTodoSeeDetails},
    {CTodoAccessDialog::kAddChangeItem, kTodoAddChange},
    {CTodoAccessDialog::kDeleteItem, kTodoDelete},
};

// Answers null when there is no window or the item is not a control, so callers must test the
// result.
CControl* Box(CDLOGExtraDir* dialog, short item) {
  CWindow* window = dialog->GetWindow();
  return window ? dynamic_cast<CControl*>(window->FindViewByID(item)) : nullptr;
}

// Whether the screens draw in colour, as the banner's new colour assumes.
bool ColourScreens() { return true; }

}  // namespace

// Only switches a box on or makes it inactive. With checked false or enabled true the box keeps
// the state it already had.
void SetCheckState(CDLOGExtraDir* dialog, short item, bool checked, bool enabled) {
  CControl* box = dialog ? Box(dialog, item) : nullptr;
  if (!box) return;
  if (checked) box->SetValue(1);
  if (!enabled) box->SetActive(false);
}

CTodoAccessDialog::CTodoAccessDialog(CTodoDoc* doc, bool owner, unsigned long bits)
    : CDLOGExtraDir(kTodoAccessDialog, short(0)) {
  CWindow* window = GetWindow();
  std::string text;
  plat::GetIndString(text, kTodoStringList, owner ? kTodoAccessToOwner : kTodoAccessToOthers);
  if (!owner) text = ReplaceParam(text, static_cast<const char*>(doc->GetUsersName()), 0);
  SetFieldContent(window, kMessageItem, text.c_str());
  ResizeMsgWindow(window, kMessageItem, false, true);
  // Each bit is tested by itself, and only the owner gets active boxes.
  for (const AccessBox& box : kAccessBoxes) SetCheckState(this, box.item, (bits & box.bit) != 0, owner);
  // Another user can only look: there is nothing to cancel.
  if (!owner) SetFieldVisible(window, kCancelItem, false);
}

// Builds the bits from nothing, so the answer holds only rights that have a box in the table.
unsigned long CTodoAccessDialog::GetBits() {
  unsigned long bits = 0;
  for (const AccessBox& box : kAccessBoxes)
    if (CControl* control = Box(this, box.item); control && control->GetValue() != 0) bits |= box.bit;
  return bits;
}

CBannerInfo::CBannerInfo(CBanner* banner) : CDLOGExtraDir(kBannerDialog, kBannerDialogTitle), banner(banner) {
  CWindow* window = GetWindow();
  SetFieldContent(window, kNameItem, static_cast<const char*>(banner->GetName()));
  dateField = dynamic_cast<CDateMgr*>(window->FindViewByID(kDateItem));
  if (dateField) dateField->SetValue(banner->GetStartDate());
  daysField = dynamic_cast<CIntegerText*>(window->FindViewByID(kDaysItem));
  // The banner counts in seconds and the field in whole days: two and a half days show as 2, and
  // Go writes back what the field holds.
  if (daysField) daysField->SetIntValue(long(banner->GetDuration() / kSecondsPerDay));
  auto* label = dynamic_cast<CPane*>(window->FindViewByID(kColourLabelItem));
  if (!label) return;
  if (!ColourScreens()) {
    label->Hide();
    return;
  }
  // Placed by the label's place in the dialog's item list, unscaled.
  std::vector<plat::DialogItem> items;
  // Dialog items are numbered from 1, so item n is at index n - 1 and the list must hold at least
  // n entries.
  if (plat::GetDialogItems(kBannerDialog, &items) != plat::noErr || items.size() < size_t(kColourLabelItem)) return;
  const Rect& at = items[kColourLabelItem - 1].rect;
  // The sample sits a fixed gap to the right of the label and slightly above its top edge.
  sample = new CColourSample(label->GetEnclosure(), this, kSampleWidth, kSampleHeight, at.right + kSampleGap,
                             at.top - kSampleRaise);
  RGBColor colour{};
  banner->GetColour(&colour);
  sample->SetColour(&colour, false);
  sample->SetEditible(true);
  sample->Show();
}

void CBannerInfo::DoCommand(long command) {
  if (command == kCmdHelp) {
    GoToHelp(kBannerHelpChapter, kBannerHelpSection, 0);
    return;
  }
  CDLOGExtraDir::DoCommand(command);
}

// Answers whether the banner was changed. A field that was not found in the dialog is skipped, and
// the banner keeps its old value for it.
bool CBannerInfo::Go() {
  BeginModalDialog();
  if (DoModalDialog(cmdOK) != cmdOK) return false;
  // Refreshed once with the old values and once with the new, because a change of date or length
  // can alter the area the banner covers.
  banner->Refresh();
  if (daysField) banner->SetDuration((unsigned long)(daysField->GetIntValue()) * kSecondsPerDay);
  banner->SetName(static_cast<const char*>(GetFieldCString(GetWindow(), kNameItem)));
  if (dateField) banner->SetStartDate(dateField->GetLongValue());
  if (sample) {
    RGBColor colour{};
    sample->GetColour(&colour);
    banner->SetColour(&colour);
  }
  banner->Refresh();
  // Marked as changed only after the new values are in.
  banner->SetResState(kResStateChanged, true);
  return true;
}

// This version makes no document, so the caller has to accept null.
CBaseDoc* CTodoDialogs::MakeStickyDoc(CTodoDoc* /*doc*/, CTodo* /*todo*/) { return nullptr; }

void CTodoDialogs::CloseWarningPalette(CTodo* /*todo*/, bool /*keepDuePalette*/) {}

void CTodoDialogs::TodoChanged(CTodoDoc* /*doc*/, CTodo* /*todo*/) {}

// The bits go in as the boxes' first state and come out as the user left them; on cancel the
// caller's value is untouched.
bool CTodoDialogs::AskAccessStates(CTodoDoc* doc, bool owner, unsigned long* bits) {
  auto dialog = std::make_unique<CTodoAccessDialog>(doc, owner, *bits);
  dialog->BeginModalDialog();
  if (dialog->DoModalDialog(cmdOK) != cmdOK) return false;
  *bits = dialog->GetBits();
  return true;
}

bool CTodoDialogs::EditBanner(CBanner* banner) {
  // Owned here, so the dialog is destroyed on return whether or not the user accepted.
  auto dialog = std::make_unique<CBannerInfo>(banner);
  return dialog->Go();
}

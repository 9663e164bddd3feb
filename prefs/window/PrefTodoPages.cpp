/*
 * Fills two preferences pages, one for to-dos and one for their notices, from the user's stored
 * preferences and writes the edited values back. The constructors look up controls and append
 * popup items; DisplayData then converts stored values into what the controls show, and
 * CollectData converts them back, so a change to one conversion needs the matching change in the
 * other. While DisplayData runs, a flag on the page keeps ProviderChanged from answering notices
 * as if the user had caused them. A newly chosen message-centre file waits in the to-do page until
 * CollectData hands it to the to-do document.
 */
#include "prefs/window/PrefTodoPages.h"

#include <string>
#include <utility>

#include "framework/menus/CBartender.h"
#include "framework/views/CControl.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefPageOps.h"
#include "todo/records/CTodoDoc.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CColourSample.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/controls/CTimeMgr.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/dialogs/CIntegerText.h"
#include "util/dates/DateSettings.h"
#include "util/system/ResourceMenus.h"
#include "util/system/Sounds.h"

namespace {

// Durations, steps and warnings are stored in seconds; these factors turn them into the minutes
// and hours the fields show, and back.
constexpr long kTodoSecondsPerMinute = 60;
constexpr long kTodoSecondsPerHour = 3600;
constexpr short kTodoWeekDays = 7;

// The file texts of the to-do page: "none" (list 2007).
constexpr short kTodoFileTexts = 2007;
constexpr short kTodoNoFileText = 14;

// The colour samples of the stored colours 1 to 7, in that order.
constexpr short kTodoColourItems[kTodoColours] = {12, 14, 16, 18, 20, 24, 22};
// The automatic to-do types of popup items 1 to 6.
constexpr short kAutoTodoTypes[] = {1, 2, 4, 8, 16, 32};

// Switches of the to-do page.
constexpr unsigned char kDayCellsWord = 1;
constexpr unsigned long kDayCellsMask = 0x10;
constexpr unsigned char kCheckAutoWord = 2;
constexpr unsigned long kCheckAutoMask = 0x8000;

// Switches of the notification page.
constexpr unsigned char kNotifyWord = 1;
constexpr unsigned long kNotifyDueCheckMask = 0x10000000;
// Alert and bounce are separate bits but stand for one radio choice: neither set means silent.
constexpr unsigned long kNotifyAlertMask = 0x1000000;
constexpr unsigned long kNotifyBounceMask = 0x2000000;
constexpr unsigned long kNotifyBackIconMask = 0x4000000;
constexpr unsigned long kNotifyBackFrontMask = 0x8000000;

bool SameTodoColour(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

CControl* TodoControlOf(CView* view) { return dynamic_cast<CControl*>(view); }

CIntegerText* TodoIntegerField(CView* view) { return dynamic_cast<CIntegerText*>(view); }

// A missing popup reads as item 1, so callers always have an item number to convert.
short TodoPopupItem(CBroadcastPop* popup) { return popup ? popup->GetMenu()->GetHighlightSelection() : 1; }

void SelectTodoPopupItem(CBroadcastPop* popup, short item) {
  if (popup) popup->GetMenu()->SelectItem(item, kPMCheck);
}

// Appended through the menu bar, which keeps a table of the popup's items:
// the sounds inserted after it count on that table being in step.
void AppendTodoPopupItem(CPopupMenu* popup, const std::string& text) {
  const short id = popup->GetMenuID();
  plat::MenuRef menu = popup->GetMacMenu();
  const short count = plat::CountMenuItems(menu);
  // The menu bar is used only if the menu it knows under this ID is this very menu; otherwise the
  // item goes straight into the menu at the end of the function.
  if (gBartender && gBartender->FindMacMenu(id) == menu) {
    // A placeholder first, so no character of the text reads as item syntax.
    gBartender->InsertMenuCmd(0, "-", id, count);
    // The count is checked again because the insertion may not have happened. With 3 items before,
    // the placeholder must now be item 4, and that item gets the real text.
    if (plat::CountMenuItems(menu) > count) {
      plat::SetMenuItemText(menu, short(count + 1), text);
      // The placeholder is a dash, which the Menu Manager treats as a disabled dividing line, so
      // the renamed item has to be enabled to be selectable.
      plat::EnableMenuItem(menu, short(count + 1));
      return;
    }
  }
  plat::InsertMenuItemText(menu, text, count);
}

// The page's window takes the focus into the page's first field, as a box
// that unlocks fields does while the user sees it.
void FocusTodoFirstField(CTogglePane* page) {
  // A hidden page must not pull the focus away from the page the user is looking at.
  if (!page->ReallyVisible()) return;
  if (auto* window = dynamic_cast<CToggleWind*>(page->GetWindow())) window->SetFirstPaneGopher(true);
}

}  // namespace

// ---- The to-do page

CPrefTodoPane::CPrefTodoPane(CPrefWindow* window) : CTogglePane(window, kPrefTodoPaneItems) {
  // Position in the array is the stored colour's index, not the item order on the page: index 5 is
  // item 24 and index 6 is item 22. A sample that isn't found stays null, and later loops skip it.
  for (short i = 0; i < kTodoColours; ++i) {
    colourSamples[std::size_t(i)] = dynamic_cast<CColourSample*>(FindMyViewByID(kTodoColourItems[i]));
    if (colourSamples[std::size_t(i)]) colourSamples[std::size_t(i)]->SetEditible(true);
  }
  weekStartPopup = Popup(kTodoWeekStartItem);
  if (weekStartPopup) {
    // The days as this machine names them, Sunday first, as weekStart
    // counts, in the menu the resource leaves empty.
    const DateSettings& dates = GetDateSettings();
    // Items are numbered from 1 and days from 0, so Sunday, day 0, becomes item 1. DisplayData and
    // CollectData rely on this offset, and on the menu holding nothing before these items.
    for (short day = 0; day < kTodoWeekDays; ++day)
      AppendTodoPopupItem(weekStartPopup->GetMenu(), dates.weekdays[std::size_t(day)]);
    weekStartPopup->GetMenu()->MenuItemsChanged();
  }
  dayStartField = TimeField(kTodoDayStartItem);
  dayEndField = TimeField(kTodoDayEndItem);
  for (CTimeMgr* field : {dayStartField, dayEndField, TimeField(kTodoApptTimeItem)})
    if (field) field->SetWantsClicks(true);
  apptCheck = TodoControlOf(FindMyViewByID(kTodoApptCheckItem));
}

CPrefTodoPane::~CPrefTodoPane() = default;

CTimeMgr* CPrefTodoPane::TimeField(short item) { return dynamic_cast<CTimeMgr*>(FindMyViewByID(item)); }

CBroadcastPop* CPrefTodoPane::Popup(short item) { return dynamic_cast<CBroadcastPop*>(FindMyViewByID(item)); }

void CPrefTodoPane::DisplayData() {
  if (!gUserPrefs) return;
  // Setting the appointment box below can send a change notice; without the flag, ProviderChanged
  // would take it for a click and put the proposed 10:00 in the time field.
  displaying = true;
  UserPrefsData& prefs = gUserPrefs->Fields();
  // The remainder keeps a stored value outside 0 to 6 on a real item: 1 gives item 2, and 8 gives
  // item 2 as well.
  SelectTodoPopupItem(weekStartPopup, short(prefs.weekStart % kTodoWeekDays + 1));

  Str255 name{};
  // Without a to-do document the name stays an empty Pascal string, so the field is shown empty.
  if (gTodoDoc) gTodoDoc->GetName(name);
  SetFieldContent(this, kTodoFileNameItem, std::string(plat::PStringView(name)).c_str());
  const CString centre = gTodoDoc ? gTodoDoc->GetDefCentreFileName() : CString();
  if (centre.IsEmpty())
    SetFieldStrindx(this, kTodoCentreNameItem, kTodoFileTexts, kTodoNoFileText);
  else
    SetFieldContent(this, kTodoCentreNameItem, static_cast<const char*>(centre));

  // Whole minutes only: 5400 seconds show as 90, and CollectData multiplies back to 5400. Seconds
  // beyond a full minute are dropped.
  if (auto* field = TodoIntegerField(FindMyViewByID(kTodoDurationItem)))
    field->SetIntValue(long(prefs.defTodoDuration) / kTodoSecondsPerMinute);
  if (dayStartField) dayStartField->SetValue(LongDateTime(prefs.dayTodoHours[0]));
  if (dayEndField) dayEndField->SetValue(LongDateTime(prefs.dayTodoHours[1]));
  if (auto* field = TodoIntegerField(FindMyViewByID(kTodoDayStepItem)))
    field->SetIntValue(long(prefs.dayTodoHours[2]) / kTodoSecondsPerMinute);

  // "No default time" is stored as an ordinary time of day, 86399, so it must be tested after
  // reducing to one day. 36000 gives a checked box and 10:00; 86399 gives an unchecked box and a
  // field with its values hidden.
  const bool apptTime = (unsigned long)(prefs.defApptTime % kSecondsPerDay) != kNoApptTime;
  if (apptCheck) apptCheck->SetValue(apptTime ? 1 : 0);
  if (CTimeMgr* field = TimeField(kTodoApptTimeItem)) {
    field->SetValue(LongDateTime(prefs.defApptTime % kSecondsPerDay));
    field->SetShowValues(apptTime);
  }

  // A stored type that matches no table entry shows as item 1. Type 8 is the fourth entry and
  // shows as item 4.
  short typeItem = 1;
  for (short i = 0; i < short(std::size(kAutoTodoTypes)); ++i)
    if (prefs.autoTodoType == kAutoTodoTypes[i]) typeItem = short(i + 1);
  SelectTodoPopupItem(Popup(kTodoAutoTypeItem), typeItem);

  for (short i = 0; i < kTodoColours; ++i)
    if (CColourSample* sample = colourSamples[std::size_t(i)])
      sample->SetColour(&prefs.todoColours[std::size_t(i)], false);

  SetCheckBoxFromPref(this, kTodoDayCellsItem, kDayCellsWord, kDayCellsMask, true);
  SetCheckBoxFromPref(this, kTodoCheckAutoItem, kCheckAutoWord, kCheckAutoMask, true);
  displaying = false;
}

void CPrefTodoPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Only a click by the user on the visible page counts. Turning the box on proposes a time and
  // selects its first part for typing; turning it off only hides the values, since CollectData
  // ignores the field while the box is off.
  if (!displaying && apptCheck && provider == static_cast<CCollaborator*>(apptCheck) &&
      reason == kControlValueChanged && ReallyVisible()) {
    if (CTimeMgr* field = TimeField(kTodoApptTimeItem)) {
      if (apptCheck->GetValue()) {
        field->SetValue(LongDateTime(kProposedApptTime));
        field->SetShowValues(true);
        field->SelectFirstPart();
      } else {
        field->SetShowValues(false);
      }
      field->Refresh();
    }
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

void CPrefTodoPane::DoCommand(long command) {
  if (command != kCmdChooseCentreFile) {
    CTogglePane::DoCommand(command);
    return;
  }
  OSType type = 0;
  // The alias is kept in the page, not given to the document, so the document's centre file
  // doesn't change before CollectData runs.
  const CString name = ChooseAliasFile(kTodoFileType, 0, &newCentreAlias, &type);
  if (name.IsEmpty()) return;
  SetFieldContent(this, kTodoCentreNameItem, static_cast<const char*>(name));
  // The file name is not typed by the user, so the window is told here that there is something to
  // save.
  if (auto* window = dynamic_cast<CToggleWind*>(GetWindow())) window->SetChanged(true);
}

// CollectData stores the two times without comparing them, so this has to pass first. Equal times
// fail too: 9:00 to 9:00 is refused. If either field is missing there is nothing to compare and
// the check passes.
bool CPrefTodoPane::Validate() {
  if (!dayStartField || !dayEndField) return true;
  const LongDateTime start = dayStartField->GetLongValue(), end = dayEndField->GetLongValue();
  if (start < end) return true;
  AlertDialogString(kTodoStringList, kTodoDayViewOrderMsg);
  return false;
}

void CPrefTodoPane::CollectData() {
  if (!gUserPrefs) return;
  UserPrefsData& prefs = gUserPrefs->Fields();
  // Undoes the offset of the display: item 1 is stored as 0, Sunday.
  prefs.weekStart = (unsigned char)(TodoPopupItem(weekStartPopup) - 1);
  if (dayStartField) prefs.dayTodoHours[0] = (unsigned long)dayStartField->GetLongValue();
  if (dayEndField) prefs.dayTodoHours[1] = (unsigned long)dayEndField->GetLongValue();
  if (auto* field = TodoIntegerField(FindMyViewByID(kTodoDayStepItem)))
    prefs.dayTodoHours[2] = (unsigned long)(field->GetIntValue() * kTodoSecondsPerMinute);
  if (auto* field = TodoIntegerField(FindMyViewByID(kTodoDurationItem)))
    prefs.defTodoDuration = (unsigned long)(field->GetIntValue() * kTodoSecondsPerMinute);
  CTimeMgr* apptField = TimeField(kTodoApptTimeItem);
  // The time counts only with the box checked; in every other case the marker value is stored,
  // which DisplayData reads back as an unchecked box.
  if (apptCheck && apptCheck->GetValue() && apptField)
    prefs.defApptTime = (unsigned long)apptField->GetLongValue() % kSecondsPerDay;
  else
    prefs.defApptTime = kNoApptTime;
  const short typeItem = TodoPopupItem(Popup(kTodoAutoTypeItem));
  // The range check guards the table index: item 3 stores 4, and an item outside 1 to 6 stores
  // type 1.
  prefs.autoTodoType = typeItem >= 1 && typeItem <= short(std::size(kAutoTodoTypes)) ? kAutoTodoTypes[typeItem - 1] : 1;
  for (short i = 0; i < kTodoColours; ++i) {
    CColourSample* sample = colourSamples[std::size_t(i)];
    if (!sample) continue;
    RGBColor chosen;
    sample->GetColour(&chosen);
    // Unchanged colours are skipped so that the change bit, which makes the to-do views redraw, is
    // raised only for a real difference.
    if (SameTodoColour(chosen, prefs.todoColours[std::size_t(i)])) continue;
    prefs.todoColours[std::size_t(i)] = chosen;
    gUserPrefs->prefsChanged |= kTodoColoursChangedBit;
  }
  SetPrefFromCheckBox(this, kTodoDayCellsItem, kDayCellsWord, kDayCellsMask, true);
  SetPrefFromCheckBox(this, kTodoCheckAutoItem, kCheckAutoWord, kCheckAutoMask, true);
  // Ownership of the alias passes to the document. The reset after it leaves the page with no
  // pending choice, even when there was no document to take it, so a later collection does not
  // apply it again.
  if (newCentreAlias && gTodoDoc) gTodoDoc->SetDefCentreFile(std::move(newCentreAlias));
  newCentreAlias.reset();
}

// ---- The notification page

CPrefNotifyPane::CPrefNotifyPane(CPrefWindow* window) : CTogglePane(window, kPrefNotifyPaneItems) {
  warningCheck = TodoControlOf(FindMyViewByID(kNotifyWarningItem));
  noneRadio = TodoControlOf(FindMyViewByID(kNotifySilentItem));
  soundPopup = dynamic_cast<CBroadcastPop*>(FindMyViewByID(kNotifySoundItem));
  if (soundPopup) {
    // The resource holds the two items kept: "none" and the line under it.
    CPopupMenu* menu = soundPopup->GetMenu();
    // The order fixes the item numbers: the two items of the resource, then this sound as item 3,
    // then the sound resources. The menu is told of the change only after all are in.
    AppendTodoPopupItem(menu, kWhistleSound);
    AddResourcesToMenu(menu->GetMenuID(), kSoundType);
    menu->MenuItemsChanged();
  }
}

void CPrefNotifyPane::DisplayData() {
  if (!gUserPrefs) return;
  displaying = true;
  UserPrefsData& prefs = gUserPrefs->Fields();
  SetCheckBoxFromPref(this, kNotifyDueCheckItem, kNotifyWord, kNotifyDueCheckMask, true);

  // No warning shows an hour, which is what turning it on proposes.
  const unsigned long warning = prefs.defTodoWarning != 0 ? prefs.defTodoWarning : kTodoSecondsPerHour;
  const long hours = long(warning / kTodoSecondsPerHour);
  if (warningCheck) warningCheck->SetValue(prefs.defTodoWarning != 0 ? 1 : 0);
  if (auto* field = TodoIntegerField(FindMyViewByID(kNotifyHoursItem))) field->SetIntValue(hours);
  if (auto* field = TodoIntegerField(FindMyViewByID(kNotifyMinutesItem)))
    field->SetIntValue(long(warning - (unsigned long)hours * kTodoSecondsPerHour) / kTodoSecondsPerMinute);

  if (soundPopup) {
    CPopupMenu* menu = soundPopup->GetMenu();
    // Sounds are stored by name, not by item number, so the name is looked up in the menu. Item 1,
    // "none", stays selected for an empty name or one the menu doesn't hold.
    short item = 1;
    if (!prefs.alarmSound.IsEmpty())
      for (short i = 2; i <= menu->GetNumItems(); ++i)
        if (menu->GetItemString(i) == static_cast<const char*>(prefs.alarmSound)) {
          item = i;
          break;
        }
    menu->SelectItem(item, kPMCheck);
  }

  auto on = [](unsigned long mask) { return gUserPrefs->GetPrefAttr(kNotifyWord, mask); };
  // If both bits are set, alert wins over bounce. Below, front is tested before icon because
  // choosing the front stores both bits; the other order would show it as icon.
  short how = kNotifySilentItem;
  if (on(kNotifyAlertMask))
    how = kNotifyAlertItem;
  else if (on(kNotifyBounceMask))
    how = kNotifyBounceItem;
  short back = kNotifyBackNoneItem;
  if (on(kNotifyBackFrontMask))
    back = kNotifyBackFrontItem;
  else if (on(kNotifyBackIconMask))
    back = kNotifyBackIconItem;
  if (auto* group = dynamic_cast<CRadioGroupPane*>(FindMyViewByID(kNotifyHowGroupItem))) group->SetStationID(how);
  if (auto* group = dynamic_cast<CRadioGroupPane*>(FindMyViewByID(kNotifyBackGroupItem))) group->SetStationID(back);
  // Runs last, since it reads the warning box set above, and while the flag is still up, so
  // filling the page doesn't move the focus.
  UpdateWarningFields(how == kNotifySilentItem);
  displaying = false;
}

void CPrefNotifyPane::UpdateWarningFields(bool silent) {
  // The fields are open only when some notice is chosen and the warning box is checked. Silence
  // makes the box inactive but leaves its value, so the earlier setting returns with the next
  // notice choice.
  const bool lock = silent || !warningCheck || !warningCheck->GetValue();
  SetPrefControlActive(warningCheck, !silent);
  LockFieldText(this, kNotifyHoursItem, lock);
  LockFieldText(this, kNotifyMinutesItem, lock);
  if (!lock && !displaying) FocusTodoFirstField(this);
}

void CPrefNotifyPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (!displaying) {
    if (reason == kControlValueChanged && provider == static_cast<CCollaborator*>(noneRadio))
      UpdateWarningFields(noneRadio->GetValue() != 0);
    else if (reason == kControlValueChanged && provider == static_cast<CCollaborator*>(warningCheck))
      UpdateWarningFields(noneRadio && noneRadio->GetValue() != 0);
    else if (reason == kPopupChanged && soundPopup && provider == static_cast<CCollaborator*>(soundPopup) &&
             ReallyVisible()) {
      // The notice may carry the chosen item number; without it item 1 is assumed, which plays
      // nothing.
      const short item = info ? *static_cast<short*>(info) : 1;
      if (item > 1) PlaySoundByName(soundPopup->GetMenu()->GetItemString(item));
    }
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

void CPrefNotifyPane::CollectData() {
  if (!gUserPrefs) return;
  UserPrefsData& prefs = gUserPrefs->Fields();
  SetPrefFromCheckBox(this, kNotifyDueCheckItem, kNotifyWord, kNotifyDueCheckMask, true);
  // The box alone decides, even when it is inactive under a silent notice. 2 hours 15 minutes
  // store 7200 + 900 = 8100; 0 hours 0 minutes store 0, the same value as no warning.
  if (warningCheck && warningCheck->GetValue()) {
    CIntegerText* hours = TodoIntegerField(FindMyViewByID(kNotifyHoursItem));
    CIntegerText* minutes = TodoIntegerField(FindMyViewByID(kNotifyMinutesItem));
    const long h = hours ? hours->GetIntValue() : 0;
    const long m = minutes ? minutes->GetIntValue() : 0;
    prefs.defTodoWarning = (unsigned long)(h * kTodoSecondsPerHour + m * kTodoSecondsPerMinute);
  } else {
    prefs.defTodoWarning = 0;
  }
  if (soundPopup) {
    const short item = TodoPopupItem(soundPopup);
    prefs.alarmSound = item <= 1 ? CString() : CString(soundPopup->GetMenu()->GetItemString(item).c_str());
  }
  auto* how = dynamic_cast<CRadioGroupPane*>(FindMyViewByID(kNotifyHowGroupItem));
  // A missing group counts as its "none" choice. Both bits are written each time, so the one for
  // the previous choice is cleared and at most one remains set.
  const long howItem = how ? how->GetStationID() : long(kNotifySilentItem);
  gUserPrefs->SetPrefAttr(kNotifyWord, kNotifyAlertMask, howItem == kNotifyAlertItem);
  gUserPrefs->SetPrefAttr(kNotifyWord, kNotifyBounceMask, howItem == kNotifyBounceItem);
  auto* back = dynamic_cast<CRadioGroupPane*>(FindMyViewByID(kNotifyBackGroupItem));
  const long backItem = back ? back->GetStationID() : long(kNotifyBackNoneItem);
  // The front includes the icon's switch.
  gUserPrefs->SetPrefAttr(kNotifyWord, kNotifyBackIconMask,
                          backItem == kNotifyBackIconItem || backItem == kNotifyBackFrontItem);
  gUserPrefs->SetPrefAttr(kNotifyWord, kNotifyBackFrontMask, backItem == kNotifyBackFrontItem);
}

// The to-do and notification pages driven in the running preferences
// window: what they show of the user's record, what clicks, typing, popup
// choices and the colour picker change in the stored record, the day
// view's order refused before any page switch or OK, the message-centre
// file chosen, the warning fields and the radio groups with their switch
// patterns, and the alarm sound played when chosen.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/ColourPicker.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/sound/Sounds.h"
#include "prefs/window/PrefTodoPages.h"
#include "tests/prefs/window/PrefWindowFixture.h"
#include "todo/records/CTodoDoc.h"
#include "todo/records/TodoRecords.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/controls/CTimeBasePane.h"
#include "ui/controls/CTimeMgr.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/CTextPane.h"
#include "util/dates/DateSettings.h"

namespace prefwindowtest {
namespace pref_todo_pages_test {

constexpr unsigned char kWord1 = 1;

// Tests set fields in the user's record, queue what the user does as steps and let RunWindowAt
// play them. Values seen on the page are copied into local variables during a step, because the
// page is there only while the window is open, and are compared after it closes. The scripted
// colour picker, file dialog and sound list belong to the platform layer, not to a test, so they
// are emptied around each one.
class TodoPagesTest : public PrefWindowTest {
 protected:
  void SetUp() override {
    PrefWindowTest::SetUp();
    plat::ClearColourPickerScript();
    plat::ClearFileDialogScript();
    plat::ClearSoundsPlayed();
  }
  void TearDown() override {
    // The global is cleared before its document is destroyed, so it does not point at a dead
    // object while the rest of the tear-down runs.
    gTodoDoc = nullptr;
    todoDoc.reset();
    plat::ClearColourPickerScript();
    plat::ClearFileDialogScript();
    PrefWindowTest::TearDown();
  }

  static bool Checked(short item) {
    auto* control = dynamic_cast<CControl*>(PageItem(item));
    // Records a failure that names the item and then goes on. The plain false returned for a
    // missing item therefore cannot pass for an unchecked box.
    EXPECT_NE(control, nullptr) << "item " << item;
    return control && control->GetValue() != 0;
  }
  static bool ControlActive(short item) {
    auto* control = dynamic_cast<CControl*>(PageItem(item));
    return control && control->IsActive();
  }
  static long IntOf(short item) {
    auto* field = dynamic_cast<CIntegerText*>(PageItem(item));
    EXPECT_NE(field, nullptr) << "item " << item;
    return field ? field->GetIntValue() : -1;
  }
  // A locked field takes neither clicks nor typing.
  static bool Locked(short item) {
    auto* field = dynamic_cast<CDialogText*>(PageItem(item));
    EXPECT_NE(field, nullptr) << "item " << item;
    return field && !field->GetWantsClicks();
  }
  static LongDateTime TimeOf(short item) {
    auto* field = dynamic_cast<CTimeMgr*>(PageItem(item));
    EXPECT_NE(field, nullptr) << "item " << item;
    return field ? field->GetLongValue() : -1;
  }
  static bool TimeShown(short item) {
    auto* field = dynamic_cast<CTimeMgr*>(PageItem(item));
    // Judged by the first part of the time alone. A field without parts counts as not shown.
    return field && !field->Parts().empty() && field->Parts().front()->GetShowValues();
  }
  static std::string Label(short item) {
    auto* pane = dynamic_cast<CTextPane*>(PageItem(item));
    EXPECT_NE(pane, nullptr) << "item " << item;
    return pane ? std::string(static_cast<const char*>(pane->GetString())) : std::string();
  }
  static short Chosen(short item) {
    auto* pop = dynamic_cast<CBroadcastPop*>(PageItem(item));
    return pop ? pop->GetMenu()->GetHighlightSelection() : short(0);
  }
  static std::vector<std::string> MenuItems(short item) {
    std::vector<std::string> items;
    auto* pop = dynamic_cast<CBroadcastPop*>(PageItem(item));
    if (!pop) return items;
    for (short i = 1; i <= pop->GetMenu()->GetNumItems(); ++i) items.push_back(pop->GetMenu()->GetItemString(i));
    return items;
  }
  // The station is the item number of the button that is on, so it can be compared with the button
  // constants directly. The answer -1 means the item is no radio group.
  static long Station(short group) {
    auto* pane = dynamic_cast<CRadioGroupPane*>(PageItem(group));
    return pane ? pane->GetStationID() : -1;
  }

  // The user's own to-do file, open as the program keeps it.
  void OpenOwnTodoFile(const std::string& name) {
    RegisterTodoRecords();
    todoDoc = std::make_unique<CTodoDoc>();
    plat::FSSpec spec = Spec(name);
    // An ASSERT in a helper leaves only the helper. The global is set last, so after a failed save
    // it is still null.
    ASSERT_TRUE(todoDoc->DoSaveAs(&spec));
    todoDoc->SetOwnFile(true);
    gTodoDoc = todoDoc.get();
  }
  void MakeOtherTodoFile(const std::string& name) {
    // The document goes away when the function ends. What stays is the file on disk, for the file
    // dialog to choose.
    CTodoDoc other;
    plat::FSSpec spec = Spec(name);
    ASSERT_TRUE(other.DoSaveAs(&spec));
  }

  // Owns the document that gTodoDoc merely points to.
  std::unique_ptr<CTodoDoc> todoDoc;
};

// ---- The to-do page

TEST_F(TodoPagesTest, TheToDoPageShowsTheRecordItsDaysAndItsFiles) {
  struct Case {
    const char* what;
    unsigned long apptTime;
    short autoType;
    bool apptChecked;
    short typeItem;
  };
  // Type numbers double from item to item: 1, 2, 4 and 8 are items 1 to 4, so 8 shows the fourth
  // and 64, which no item has, shows the first. In the last row three whole days of 86400 seconds
  // are added to kNoApptTime, and the time of day left over still means none.
  const Case cases[] = {
      {"no appointment time, a type the popup lacks", kNoApptTime, 64, false, 1},
      {"nine o'clock, calls", 32400, 8, true, 4},
      {"23:59:59 of a stored day counts as none", 86400 * 3 + kNoApptTime, 2, false, 2},
  };
  OpenOwnTodoFile("Ann's To-Dos");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserPrefsData& f = prefs->Fields();
    f.weekStart = 1;
    f.defTodoDuration = 5400;
    // Start, end and step of the day view in seconds: 8:00, 18:00 and 30 minutes.
    f.dayTodoHours = {28800, 64800, 1800};
    f.defApptTime = c.apptTime;
    f.autoTodoType = c.autoType;
    std::vector<std::string> days;
    short weekItem = 0, typeItem = 0;
    long duration = 0, step = 0;
    LongDateTime start = 0, end = 0, appt = 0;
    // Set to the opposite of the expected values, so a step that never ran cannot pass.
    bool checked = !c.apptChecked, shown = !c.apptChecked;
    std::string file, centre;
    WhenDrawn([&] {
      days = MenuItems(kTodoWeekStartItem);
      weekItem = Chosen(kTodoWeekStartItem);
      typeItem = Chosen(kTodoAutoTypeItem);
      duration = IntOf(kTodoDurationItem);
      step = IntOf(kTodoDayStepItem);
      start = TimeOf(kTodoDayStartItem);
      end = TimeOf(kTodoDayEndItem);
      checked = Checked(kTodoApptCheckItem);
      shown = TimeShown(kTodoApptTimeItem);
      appt = TimeOf(kTodoApptTimeItem);
      file = Label(kTodoFileNameItem);
      centre = Label(kTodoCentreNameItem);
      PressCancel();
    });
    EXPECT_FALSE(RunWindowAt(kPrefTodoPage));
    const auto& names = GetDateSettings().weekdays;
    EXPECT_EQ(days, std::vector<std::string>(names.begin(), names.end()));
    // The week's first day is stored from 0 with Sunday first, while menu items count from 1, so a
    // stored 1 is item 2.
    EXPECT_EQ(weekItem, 2) << "Monday";
    EXPECT_EQ(typeItem, c.typeItem);
    EXPECT_EQ(duration, 90);
    EXPECT_EQ(step, 30);
    EXPECT_EQ(start, 28800);
    EXPECT_EQ(end, 64800);
    EXPECT_EQ(checked, c.apptChecked);
    EXPECT_EQ(shown, c.apptChecked);
    // With no appointment time the field is blank, so its value is compared only in the case that
    // shows one.
    if (c.apptChecked) {
      EXPECT_EQ(appt, LongDateTime(c.apptTime));
    }
    EXPECT_EQ(file, "Ann's To-Dos");
    EXPECT_EQ(centre, ListText(2007, 14)) << "no message centre yet";
  }
}

TEST_F(TodoPagesTest, WhatTheUserSetsOnTheToDoPageIsStored) {
  UserPrefsData& f = prefs->Fields();
  f.weekStart = 1;
  f.defApptTime = kNoApptTime;
  f.autoTodoType = 64;
  // Turned off beforehand, so the single click on the day cells box below must leave it on.
  prefs->SetPrefAttr(kWord1, 0x10, false);
  LongDateTime proposed = 0;
  bool shown = false, typing = false;
  user.steps.push_back([&](CWindow*) { ClickPageItem(kTodoApptCheckItem); });
  user.steps.push_back([&](CWindow*) {
    proposed = TimeOf(kTodoApptTimeItem);
    shown = TimeShown(kTodoApptTimeItem);
    auto* field = dynamic_cast<CTimeMgr*>(PageItem(kTodoApptTimeItem));
    // The gopher is the object that receives typing. It has to be one of the time's own parts,
    // which shows that checking the box also moved the typing there.
    typing = field && field->IsPart(gGopher);
    ChoosePageItemPopup(kTodoWeekStartItem, 1);
  });
  user.steps.push_back([&](CWindow*) { ChoosePageItemPopup(kTodoAutoTypeItem, 3); });
  user.steps.push_back([&](CWindow*) { TypeIntoPageItem(kTodoDurationItem, "45"); });
  user.steps.push_back([&](CWindow*) { TypeIntoPageItem(kTodoDayStepItem, "15"); });
  user.steps.push_back([&](CWindow*) { ClickPageItem(kTodoDayCellsItem); });
  user.steps.push_back([&](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefTodoPage));
  EXPECT_EQ(proposed, LongDateTime(kProposedApptTime));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(typing) << "the time takes the typing at once";
  std::unique_ptr<CUserPrefs> stored = StoredPrefs();
  const UserPrefsData& s = stored->Fields();
  EXPECT_EQ(s.weekStart, 0) << "Sunday";
  EXPECT_EQ(s.defApptTime, kProposedApptTime);
  EXPECT_EQ(s.autoTodoType, 4);
  // Minutes on the page become seconds in the record: 45 is stored as 2700, and the 15 of the day
  // step as 900.
  EXPECT_EQ(s.defTodoDuration, 2700u);
  EXPECT_EQ(s.dayTodoHours[2], 900u);
  EXPECT_TRUE(stored->GetPrefAttr(kWord1, 0x10));
  EXPECT_EQ(AcceptedBits() & kTodoColoursChangedBit, 0u) << "no colour changed";
}

TEST_F(TodoPagesTest, AnUncheckedAppointmentTimeAndAnUnknownTypeStoreTheirDefaults) {
  UserPrefsData& f = prefs->Fields();
  f.defApptTime = 32400;
  f.autoTodoType = 64;
  user.steps.push_back([&](CWindow*) { ClickPageItem(kTodoApptCheckItem); });
  user.steps.push_back([&](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefTodoPage));
  std::unique_ptr<CUserPrefs> stored = StoredPrefs();
  EXPECT_EQ(stored->Fields().defApptTime, kNoApptTime);
  // The page shows the first item for the unknown type 64, and OK stores that item's type 1
  // although the popup was not touched.
  EXPECT_EQ(stored->Fields().autoTodoType, 1);
}

TEST_F(TodoPagesTest, OnlyAColourThatDiffersAddsTheColourBit) {
  // Remembered before the loop, since the rounds with a new colour overwrite it both in the record
  // and in the file.
  const RGBColor third = prefs->Fields().todoColours[2];
  struct Case {
    const char* what;
    std::optional<RGBColor> picked;  // none: the colour is left alone
    bool bit;
  };
  const Case cases[] = {
      {"a new colour for the third", RGBColor{1000, 2000, 3000}, true},
      {"one component changed", RGBColor{third.red, third.green, std::uint16_t(third.blue + 1)}, true},
      {"the same colour picked again", third, false},
      {"only a box clicked", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs->Fields().todoColours[2] = third;
    if (c.picked) {
      plat::PushColourPickerAnswer(*c.picked);
      // The third colour's sample.
      user.steps.push_back([&](CWindow*) { ClickPageItem(16); });
    }
    // Clicked in every round so that the page counts as changed and OK collects it, even where the
    // colour stays the same. The colour bit then depends on the colour alone.
    user.steps.push_back([&](CWindow*) { ClickPageItem(kTodoCheckAutoItem); });
    user.steps.push_back([&](CWindow*) { PressOK(); });
    ASSERT_TRUE(RunWindowAt(kPrefTodoPage));
    EXPECT_EQ((AcceptedBits() & kTodoColoursChangedBit) != 0, c.bit);
    const RGBColor stored = StoredPrefs()->Fields().todoColours[2];
    const RGBColor expected = c.picked ? *c.picked : third;
    EXPECT_EQ(stored, expected);
  }
}

TEST_F(TodoPagesTest, ADayViewThatDoesNotStartBeforeItEndsIsRefusedUntilCancelled) {
  struct Case {
    const char* what;
    unsigned long start, end;
  };
  // The second row is the boundary: a day that starts and ends at 10:00 is refused just as one
  // that runs backwards.
  const Case cases[] = {{"18:00 to 08:00", 64800, 28800}, {"equal times", 36000, 36000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs->Fields().dayTodoHours = {c.start, c.end, 3600};
    prefs->Fields().weekStart = 1;
    std::vector<std::string> alerts;
    short pageAfter = -1;
    user.steps.push_back([&](CWindow*) { ClickPageItem(kTodoDayCellsItem); });
    user.steps.push_back([&](CWindow*) { PressOK(); });
    // Pressing OK brings up an alert, so this step is handed the alert's window and not the
    // preferences window. Return closes it, and the next step is back on the page.
    user.steps.push_back([&](CWindow* w) {
      alerts.push_back(Text(w, 2));
      PostReturn();
    });
    user.steps.push_back([&](CWindow*) { ClickSwitcher(kPrefNotifyPage); });
    user.steps.push_back([&](CWindow* w) {
      alerts.push_back(Text(w, 2));
      PostReturn();
    });
    user.steps.push_back([&](CWindow*) {
      pageAfter = CurrentPage();
      PressCancel();
    });
    EXPECT_FALSE(RunWindowAt(kPrefTodoPage));
    const std::string refusal = ListText(kTodoStringList, kTodoDayViewOrderMsg);
    // Guards the comparison below, which two empty alerts and an empty list entry would otherwise
    // satisfy.
    EXPECT_FALSE(refusal.empty());
    EXPECT_EQ(alerts, (std::vector<std::string>{refusal, refusal})) << "on OK and on a page switch";
    EXPECT_EQ(pageAfter, kPrefTodoPage);
    // The bad times were set only in the record in memory, and StorePrefs was not called. The file
    // still has its 8:00, so finding 64800 or 36000 there would mean a refused page had been
    // written.
    EXPECT_EQ(StoredPrefs()->Fields().dayTodoHours[0], 28800u) << "nothing stored";
  }
}

TEST_F(TodoPagesTest, AChosenMessageCentreBecomesTheToDoFilesOnOKOnly) {
  OpenOwnTodoFile("Ann's To-Dos");
  MakeOtherTodoFile("Front Desk");
  // Cancel has to come first: once OK has given the to-do file its message centre, the empty name
  // expected after Cancel could no longer be seen.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    std::string shown;
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(folder / "Front Desk"));
    user.steps.push_back([&](CWindow*) { ClickPageItem(kTodoChooseCentreItem); });
    user.steps.push_back([&](CWindow*) {
      shown = Label(kTodoCentreNameItem);
      ok ? PressOK() : PressCancel();
    });
    EXPECT_EQ(RunWindowAt(kPrefTodoPage), ok);
    // The label changes as soon as the file is chosen, in both rounds. The document itself is
    // looked at separately below and follows only on OK.
    EXPECT_EQ(shown, "Front Desk");
    EXPECT_FALSE(plat::FileDialogsShown().empty());
    EXPECT_STREQ(gTodoDoc->GetDefCentreFileName(), ok ? "Front Desk" : "");
    EXPECT_EQ(gTodoDoc->GetDefCentreFile() != nullptr, ok);
  }
}

// ---- The notification page

TEST_F(TodoPagesTest, TheAdvanceWarningShowsInHoursAndMinutesAndItsBoxDecides) {
  struct Case {
    const char* what;
    unsigned long stored;
    bool checked;
    long hours, minutes;
    bool clickBox;
    const char* typedMinutes;  // null: not typed
    unsigned long after;
  };
  // The first row splits 5400 seconds into 1 hour and 30 minutes. In the second nothing is stored,
  // so one hour is proposed; with 15 minutes typed this makes 3600 + 900 = 4500. Turning the box
  // off stores 0.
  const Case cases[] = {
      {"an hour and a half, turned off", 5400, true, 1, 30, true, nullptr, 0},
      {"none shows an hour, turned on", 0, false, 1, 0, true, "15", 4500},
      {"two hours kept", 7200, true, 2, 0, false, nullptr, 7200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs->Fields().defTodoWarning = c.stored;
    prefs->SetPrefAttr(kWord1, 0x1000000, true);  // an alert, so the warning can be set
    prefs->SetPrefAttr(kWord1, 0x2000000, false);
    bool checked = !c.checked, lockedBefore = c.checked, lockedAfter = false;
    long hours = -1, minutes = -1;
    WhenDrawn([&] {
      checked = Checked(kNotifyWarningItem);
      hours = IntOf(kNotifyHoursItem);
      minutes = IntOf(kNotifyMinutesItem);
      lockedBefore = Locked(kNotifyMinutesItem);
      // Where the warning itself is left alone, another box is clicked instead, so that OK still
      // has a changed page to store.
      c.clickBox ? ClickPageItem(kNotifyWarningItem) : ClickPageItem(kNotifyDueCheckItem);
    });
    user.steps.push_back([&](CWindow*) {
      lockedAfter = Locked(kNotifyMinutesItem);
      if (c.typedMinutes)
        TypeIntoPageItem(kNotifyMinutesItem, c.typedMinutes);
      else
        PressOK();
    });
    // Typing takes up the step before, so OK gets one of its own. Without typing that step has
    // already pressed it.
    if (c.typedMinutes) user.steps.push_back([&](CWindow*) { PressOK(); });
    ASSERT_TRUE(RunWindowAt(kPrefNotifyPage));
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(hours, c.hours);
    EXPECT_EQ(minutes, c.minutes);
    EXPECT_EQ(lockedBefore, !c.checked);
    // A click reverses the lock: the fields were open while the box was checked, so unchecking it
    // locks them. Without a click they stay as they were.
    EXPECT_EQ(lockedAfter, c.clickBox ? c.checked : !c.checked);
    EXPECT_EQ(StoredPrefs()->Fields().defTodoWarning, c.after);
  }
}

TEST_F(TodoPagesTest, TheRadioGroupsShowAndStoreTheirSwitchPatterns) {
  // Two switches serve each group. Alert and bounce both off mean silent, and icon and front both
  // off mean nothing in the background.
  constexpr unsigned long kAlert = 0x1000000, kBounce = 0x2000000, kIcon = 0x4000000, kFront = 0x8000000;
  struct Case {
    const char* what;
    unsigned long on;  // of the four switches
    long how, back;    // buttons shown on
    short click;       // a button clicked
    unsigned long after;
  };
  // Reading and writing are not mirror images. The front switch alone shows the front button, yet
  // that button is stored as front and icon together. In the second row both sound switches are on
  // and the alert is shown; clicking bounce must then turn the alert off.
  const Case cases[] = {
      {"none: silent, nothing in the background", 0, kNotifySilentItem, kNotifyBackNoneItem, kNotifyAlertItem,
       kAlert},
      {"the alert wins over the note", kAlert | kBounce, kNotifyAlertItem, kNotifyBackNoneItem, kNotifyBounceItem,
       kBounce},
      {"the front wins over the icon", kFront | kIcon, kNotifySilentItem, kNotifyBackFrontItem,
       kNotifyBackIconItem, kIcon},
      {"the front alone still shows the front", kFront, kNotifySilentItem, kNotifyBackFrontItem,
       kNotifyBackFrontItem, kFront | kIcon},
      {"the icon, then nothing", kIcon | kBounce, kNotifyBounceItem, kNotifyBackIconItem, kNotifyBackNoneItem,
       kBounce},
      {"the alert, then silent", kAlert, kNotifyAlertItem, kNotifyBackNoneItem, kNotifySilentItem, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (unsigned long mask : {kAlert, kBounce, kIcon, kFront}) prefs->SetPrefAttr(kWord1, mask, (c.on & mask) != 0);
    long how = 0, back = 0;
    WhenDrawn([&] {
      how = Station(kNotifyHowGroupItem);
      back = Station(kNotifyBackGroupItem);
      ClickPageItem(c.click);
    });
    // The front alone was shown as the front: clicking it again changes
    // nothing, so a box marks the page changed.
    if (c.click == c.back) user.steps.push_back([&](CWindow*) { ClickPageItem(kNotifyDueCheckItem); });
    user.steps.push_back([&](CWindow*) { PressOK(); });
    ASSERT_TRUE(RunWindowAt(kPrefNotifyPage));
    EXPECT_EQ(how, c.how);
    EXPECT_EQ(back, c.back);
    std::unique_ptr<CUserPrefs> stored = StoredPrefs();
    // All four are compared, so a choice in one group is also shown to leave the other group's
    // switches alone, apart from the front being completed with its icon.
    for (unsigned long mask : {kAlert, kBounce, kIcon, kFront})
      EXPECT_EQ(stored->GetPrefAttr(kWord1, mask), (c.after & mask) != 0) << std::hex << mask;
  }
}

TEST_F(TodoPagesTest, WithoutAnnouncementTheWarningCannotBeSet) {
  prefs->Fields().defTodoWarning = 1800;
  prefs->SetPrefAttr(kWord1, 0x1000000, true);
  struct Seen {
    bool boxActive;
    bool hoursLocked;
    bool hoursFocused;
  };
  std::vector<Seen> seen;
  // Takes one sample of the warning's state. Each step looks first and clicks afterwards, so the
  // entry at index 1 shows the effect of the first click, index 2 that of the second, and so on.
  auto look = [&] {
    seen.push_back({ControlActive(kNotifyWarningItem), Locked(kNotifyHoursItem), gGopher == PageItem(kNotifyHoursItem)});
  };
  WhenDrawn([&] {
    look();
    ClickPageItem(kNotifySilentItem);
  });
  user.steps.push_back([&](CWindow*) {
    look();
    ClickPageItem(kNotifyAlertItem);
  });
  user.steps.push_back([&](CWindow*) {
    look();
    ClickPageItem(kNotifyWarningItem);
  });
  user.steps.push_back([&](CWindow*) {
    look();
    PressCancel();
  });
  EXPECT_FALSE(RunWindowAt(kPrefNotifyPage));
  // Stops the test here if a step was missed, as the lines below index all four samples.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[0].boxActive && !seen[0].hoursLocked) << "an alert with a warning";
  EXPECT_TRUE(!seen[1].boxActive && seen[1].hoursLocked) << "silent";
  EXPECT_TRUE(seen[2].boxActive && !seen[2].hoursLocked) << "an alert again: the box is still checked";
  EXPECT_TRUE(seen[2].hoursFocused) << "the unlocked fields take the typing";
  EXPECT_TRUE(seen[3].boxActive && seen[3].hoursLocked) << "the box unchecked";
}

TEST_F(TodoPagesTest, TheSoundPopupListsWhistleThenTheSoundsAndPlaysTheChoice) {
  // Sound files of the machine's folders may stand among the sounds, so
  // the items are found by name.
  struct Case {
    const char* what;
    const char* stored;
    const char* shown;   // "None": the first item
    const char* choose;  // null: nothing chosen
    const char* after;
  };
  // A stored name that the popup lacks shows as "None", and OK then clears it from the record.
  // "None" itself is stored as an empty name.
  const Case cases[] = {
      {"a sound no longer installed", "Gong", "None", nullptr, ""},
      {"the chime, kept", "Chime", "Chime", nullptr, "Chime"},
      {"the chime chosen and heard", "", "None", "Chime", "Chime"},
      {"none chosen again", "Chime", "Chime", "None", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs->Fields().alarmSound = c.stored;
    plat::ClearSoundsPlayed();
    std::vector<std::string> items;
    std::string shown;
    // Turns a position in the list into a menu item, which counts from 1. It reads the list by
    // reference, so it may be called only after the items have been collected.
    auto itemOf = [&](const std::string& name) {
      return short(std::find(items.begin(), items.end(), name) - items.begin() + 1);
    };
    WhenDrawn([&] {
      items = MenuItems(kNotifySoundItem);
      const short chosen = Chosen(kNotifySoundItem);
      // The range check covers a popup that reports 0 for no choice, which would otherwise index
      // in front of the list.
      shown = chosen >= 1 && std::size_t(chosen) <= items.size() ? items[std::size_t(chosen - 1)] : "";
      if (c.choose)
        ChoosePageItemPopup(kNotifySoundItem, itemOf(c.choose));
      else
        ClickPageItem(kNotifyDueCheckItem);
    });
    user.steps.push_back([&](CWindow*) { PressOK(); });
    ASSERT_TRUE(RunWindowAt(kPrefNotifyPage));
    // Stops before the fixed positions below are read from a list that is too short.
    ASSERT_GE(items.size(), 4u) << ::testing::PrintToString(items);
    EXPECT_EQ(items[0], "None");
    EXPECT_EQ(items[2], "Whistle") << ::testing::PrintToString(items);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Chime"), 1) << ::testing::PrintToString(items);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Click1"), 0) << "clicks are no alarms";
    EXPECT_EQ(shown, c.shown);
    EXPECT_STREQ(StoredPrefs()->Fields().alarmSound, c.after);
    // Silence is expected in the other cases: neither opening the page with a stored chime nor
    // choosing "None" may play anything.
    const bool heard = c.choose && std::string(c.choose) != "None";
    EXPECT_EQ(plat::SoundsPlayed().size(), heard ? 1u : 0u) << "only a sound chosen is heard";
  }
}

}  // namespace pref_todo_pages_test
}  // namespace prefwindowtest

#pragma once
// The to-do page (calendar views, defaults of new to-dos and appointments,
// the to-do colours and the message-centre file) and the notification
// page (how due to-dos are announced, the advance warning, the alarm
// sound) of the preferences window.

#include <array>
#include <memory>

#include "platform/files/Aliases.h"
#include "prefs/CUserPrefs.h"
#include "ui/text/CTogglePane.h"

class CBroadcastPop;
class CColourSample;
class CControl;
class CPrefWindow;
class CTimeMgr;

constexpr short kPrefTodoPaneItems = 1203;

// Items of the to-do page.
enum : short {
  kTodoWeekStartItem = 1,
  kTodoDayCellsItem = 2,
  kTodoCheckAutoItem = 3,
  kTodoDayStartItem = 4,
  kTodoDayEndItem = 5,
  kTodoDayStepItem = 6,
  kTodoApptCheckItem = 7,
  kTodoApptTimeItem = 8,
  kTodoAutoTypeItem = 9,
  kTodoDurationItem = 10,
  kTodoFileNameItem = 25,
  kTodoCentreNameItem = 26,
  kTodoChooseCentreItem = 27,
};

// Chooses the message-centre file.
constexpr long kCmdChooseCentreFile = 2347;
// The day view's start must come before its end (list 2057).
constexpr short kTodoDayViewOrderMsg = 6;
// What the to-do page adds to the change bits of the accepted window when a
// colour changed: the to-do views redraw.
constexpr unsigned long kTodoColoursChangedBit = 2;
// The default appointment time of a user who wants none: 23:59:59.
constexpr unsigned long kNoApptTime = 86399;
// What the box proposes when a default time is turned on: 10:00.
constexpr unsigned long kProposedApptTime = 36000;

class CPrefTodoPane : public CTogglePane {
 public:
  explicit CPrefTodoPane(CPrefWindow* window);
  ~CPrefTodoPane() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;
  void DisplayData() override;
  void CollectData() override;
  // The day view must start before it ends; otherwise the user is told.
  bool Validate();

 private:
  CTimeMgr* TimeField(short item);
  CBroadcastPop* Popup(short item);

  // In the order of the stored colours 1 to 7.
  std::array<CColourSample*, kTodoColours> colourSamples{};
  CBroadcastPop* weekStartPopup = nullptr;
  CTimeMgr* dayStartField = nullptr;
  CTimeMgr* dayEndField = nullptr;
  CControl* apptCheck = nullptr;
  std::unique_ptr<plat::AliasRecord> newCentreAlias;  // chosen here, until collected
  bool displaying = false;
};

constexpr short kPrefNotifyPaneItems = 1204;

// Items of the notification page.
enum : short {
  kNotifyDueCheckItem = 1,
  kNotifyWarningItem = 2,
  kNotifyHoursItem = 3,
  kNotifyMinutesItem = 4,
  kNotifySoundItem = 5,
  kNotifyHowGroupItem = 6,
  kNotifySilentItem = 7,
  kNotifyAlertItem = 8,
  kNotifyBounceItem = 9,
  kNotifyBackGroupItem = 10,
  kNotifyBackNoneItem = 11,
  kNotifyBackIconItem = 12,
  kNotifyBackFrontItem = 13,
};

// The sound every installation has; the popup lists it third.
constexpr const char* kWhistleSound = "Whistle";

class CPrefNotifyPane : public CTogglePane {
 public:
  explicit CPrefNotifyPane(CPrefWindow* window);
  ~CPrefNotifyPane() override = default;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DisplayData() override;
  void CollectData() override;

 private:
  // The warning box and fields follow the "no notice" radio and the box.
  void UpdateWarningFields(bool silent);

  CControl* warningCheck = nullptr;
  CBroadcastPop* soundPopup = nullptr;
  CControl* noneRadio = nullptr;
  bool displaying = false;
};

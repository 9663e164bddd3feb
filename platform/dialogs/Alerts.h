#pragma once
// Alerts: a resource-numbered message box with up to four parameter texts
// (^0 to ^3) set beforehand with ParamText. Until the dialog layer draws
// them, an alert is only recorded and answered: tests read what it would
// have said and script the button it answers with. The dialog layer takes
// over by installing its own presenter.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

enum class AlertKind { plain, note, caution, stop };

struct AlertShown {
  SInt16 alertId = 0;
  AlertKind kind = AlertKind::plain;
  std::array<std::string, 4> params;
};

// Answers the item number of the button that closed the alert.
using AlertPresenter = std::function<SInt16(const AlertShown&)>;

// Texts that replace ^0 to ^3 in the next alerts.
void ParamText(std::string_view p0, std::string_view p1 = {}, std::string_view p2 = {}, std::string_view p3 = {});

// Shows alert `alertId` with the current parameters and answers its button.
SInt16 Alert(SInt16 alertId);
SInt16 StopAlert(SInt16 alertId);
SInt16 NoteAlert(SInt16 alertId);
SInt16 CautionAlert(SInt16 alertId);

// Null puts back the recorder, which answers scripted items in order and
// item 1 (the default button) when none is left.
void SetAlertPresenter(AlertPresenter presenter);
void PushAlertAnswer(SInt16 item);
const std::vector<AlertShown>& AlertsShown();
void ClearAlertsShown();

}  // namespace plat

#pragma once
// Alerts: a resource-numbered message box with up to four parameter texts
// (^0 to ^3) set beforehand with ParamText. When dialogs are drawn (see
// ModalDialog.h) an alert is a modal window laid out by its "ALRT" and
// "DITL" resources, answered by the user's click or key; otherwise it is
// only recorded and answered from a script: tests read what it would have
// said and script the button it answers with. A presenter installed with
// SetAlertPresenter takes over from both.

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

// Null puts back the layer's own: drawn, or the recorder, which answers
// scripted items in order and item 1 (the default button) when none is
// left. Drawn alerts are recorded too, so tests read what they said.
void SetAlertPresenter(AlertPresenter presenter);
void PushAlertAnswer(SInt16 item);
const std::vector<AlertShown>& AlertsShown();
void ClearAlertsShown();

}  // namespace plat

/*
 * Answers an alert by one of three routes: an installed presenter, a drawn window or a queue of
 * scripted items. The four alert calls differ in kind alone and meet in Show, which copies the
 * current parameter texts into the record. A presenter returns before the record is stored, so the
 * alerts it handles do not appear in AlertsShown.
 */
#include "platform/dialogs/Alerts.h"

#include <deque>

#include "platform/dialogs/AlertWindow_p.h"
#include "platform/dialogs/ModalDialog.h"

namespace plat {
namespace {

// Alerts are shown by the main thread only, so this state takes no lock.
std::array<std::string, 4> gParams;
AlertPresenter gPresenter;
std::deque<SInt16> gAlertAnswers;
std::vector<AlertShown> gAlertsShown;

constexpr SInt16 kDefaultItem = 1;

SInt16 Show(SInt16 alertId, AlertKind kind) {
  AlertShown a{alertId, kind, gParams};
  if (gPresenter) return gPresenter(a);
  gAlertsShown.push_back(a);
  if (DialogsAreDrawn()) {
    dialogs_p::AlertLayout layout;
    if (!dialogs_p::AlertLayoutFromResources(alertId, a.params, &layout)) {
      // A missing or broken layout still says what the program had to say.
      std::string message;
      for (const std::string& p : a.params)
        if (!p.empty()) message += (message.empty() ? "" : " ") + p;
      dialogs_p::RunAlertWindow(dialogs_p::MessageAlertLayout(message, {"OK"}), kind);
      return kDefaultItem;
    }
    return dialogs_p::RunAlertWindow(layout, kind);
  }
  if (gAlertAnswers.empty()) return kDefaultItem;
  SInt16 item = gAlertAnswers.front();
  gAlertAnswers.pop_front();
  return item;
}

}  // namespace

// Sets all four, so a text left out becomes empty; they stay in force until the next call.
void ParamText(std::string_view p0, std::string_view p1, std::string_view p2, std::string_view p3) {
  gParams = {std::string(p0), std::string(p1), std::string(p2), std::string(p3)};
}

SInt16 Alert(SInt16 alertId) { return Show(alertId, AlertKind::plain); }
SInt16 StopAlert(SInt16 alertId) { return Show(alertId, AlertKind::stop); }
SInt16 NoteAlert(SInt16 alertId) { return Show(alertId, AlertKind::note); }
SInt16 CautionAlert(SInt16 alertId) { return Show(alertId, AlertKind::caution); }

void SetAlertPresenter(AlertPresenter presenter) { gPresenter = std::move(presenter); }
void PushAlertAnswer(SInt16 item) { gAlertAnswers.push_back(item); }
const std::vector<AlertShown>& AlertsShown() { return gAlertsShown; }

// The presenter and the parameter texts are left in place.
void ClearAlertsShown() {
  gAlertsShown.clear();
  gAlertAnswers.clear();
}

}  // namespace plat

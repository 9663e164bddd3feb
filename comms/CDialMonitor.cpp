#include "comms/CDialMonitor.h"

#include <atomic>

#include "framework/menus/CBartender.h"
#include "platform/resources/Resources.h"
#include "ui/menus/CWindowMenu.h"

namespace {

std::atomic<int> gLiveMonitors{0};

constexpr short kMenuTexts = 2030;
constexpr short kCallerLogText = 52;
// The caller log's item follows the Window menu's fixed window commands.
constexpr short kCallerLogAfterItem = 5;

}  // namespace

CDialMonitor::CDialMonitor(CUserPrefs* prefs) {
  if (prefs) {
    const UserPrefsData& fields = prefs->Fields();
    portName = StdString(fields.callerIdSource);
    deviceName = StdString(fields.phoneText4);
    memoText = StdString(fields.phoneText6);
  }
  ++gLiveMonitors;
}

CDialMonitor::~CDialMonitor() { --gLiveMonitors; }

int CDialMonitor::LiveMonitors() { return gLiveMonitors; }

void CheckAddCallerMenuitem() {
  CUserPrefs* prefs = gUserPrefs;
  if (!prefs || !gBartender) return;
  if (!prefs->dialMonitor && prefs->Fields().callerLog.empty()) return;
  short menuID = 0, item = 0;
  plat::MenuRef menu = nullptr;
  gBartender->FindMenuItem(kCmdShowCallerLog, &menuID, &menu, &item);
  if (menuID != 0 || !gBartender->FindMacMenu(kWindowMenuID)) return;
  const std::string text = plat::IndString(kMenuTexts, kCallerLogText);
  if (gWindowMenu)
    gWindowMenu->InsertFixedItem(kCmdShowCallerLog, text, kCallerLogAfterItem);
  else
    gBartender->InsertMenuCmd(kCmdShowCallerLog, text, kWindowMenuID, kCallerLogAfterItem);
}

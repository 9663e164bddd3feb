#include "comms/CallerLog.h"

#include "util/dates/DateTime.h"

void AddCallerLog(CallerCall call) {
  CUserPrefs* prefs = gUserPrefs;
  if (!prefs) return;
  call.time = static_cast<std::uint32_t>(GetLongDateTime());
  std::vector<CallerLogEntry>& log = prefs->Fields().callerLog;
  log.insert(log.begin(), EncodeCallerCall(call));
  prefs->StorePrefs();
}

void LookUpCaller(const std::string& number, const std::string& name, const std::string&) {
  CallerCall call;
  call.number = number;
  call.kind = kCallUnknown;
  call.text = name;
  AddCallerLog(call);
}

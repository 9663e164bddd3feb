#pragma once
// The application's switchboard: the framework's, with the handlers of the
// program's own Apple events (class "vCus") and of the show-preferences
// event installed after the framework's own.

#include "framework/app/CSwitchboard.h"

class CSwitchboardQ : public CSwitchboard {
 public:
  void InstallEventHandlers() override;
};

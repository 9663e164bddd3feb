#pragma once
// An application object a test makes beside its running one (for the
// registries, plug-in lists and places that the application's lower half
// answers) takes over the running application's globals when it is made
// and clears them when it goes. Held across either, this puts back the
// running application, its target and its signature, so that the windows
// the test drives stay in the running application's hands.

#include "framework/app/CApplication.h"
#include "framework/core/CBureaucrat.h"

namespace prefwindowtest {

struct KeepRunningApplication {
  void Restore() const {
    gApplication = application;
    gGopher = target;
    gSignature = signature;
  }
  CApplication* application = gApplication;
  CBureaucrat* target = gGopher;
  OSType signature = gSignature;
};

}  // namespace prefwindowtest

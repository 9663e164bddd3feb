/*
 * Shows warnings taken from string resources, and ends the program when the resources are missing.
 * PostAlert sets the text and places the dialog before showing it, while MissingResources beeps
 * and goes on to EndForMissingResources, which needs only a built-in text.
 */
#include "framework/core/CError.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/DialogPosition.h"
#include "platform/cursors/Cursors.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resources.h"
#include "platform/sound/Beep.h"

CError* gError = nullptr;

namespace {
constexpr plat::SInt16 kBeepDuration = 1;
constexpr const char* kMissingResourcesText =
    "Vendiquill cannot find its resources. Please install the application again.";
}  // namespace

void CError::PostAlert(short listId, short index) {
  std::string text;
  plat::GetIndString(text, listId, index);
  plat::ParamText(text);
  PositionDialog(FourCC("ALRT"), kPostAlertId);
  plat::SetCursorID(plat::kArrowCursor);
  plat::Alert(kPostAlertId);
}

void CError::MissingResources() {
  plat::SysBeep(kBeepDuration);
  EndForMissingResources();
}

void EndForMissingResources() {
  // Nothing drawn from resources can be trusted now; standard error is the
  // one place the message is sure to reach.
  std::fprintf(stderr, "%s\n", kMissingResourcesText);
  std::fflush(stderr);
  // With no application made yet, the program ends without this step.
  if (gApplication) gApplication->Exit();
  std::exit(EXIT_FAILURE);
}

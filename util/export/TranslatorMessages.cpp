/*
 * Puts a translator's name into a listed message, then alerts the user or, with no dialog service,
 * logs it.
 */
#include "util/export/TranslatorMessages.h"

#include <string>

#include "framework/core/LogWindow.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/services/StandardDialogService.h"

void WarnTranslatorError(std::string_view name, short index) {
  const std::string message = ReplaceParam(plat::IndString(kTranslatorMessages, index), name, 0);
  CStandardDialogService* dialogs = StandardDialogService();
  if (!dialogs) {
    LogWindowError(message);
    return;
  }
  // The alert takes a length-prefixed string, so the text is converted only on this path.
  Str255 shown;
  plat::SetPString(shown, message);
  dialogs->AlertDialog(shown);
}

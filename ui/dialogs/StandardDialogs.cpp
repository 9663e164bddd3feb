#include "ui/dialogs/StandardDialogs.h"

#include <string>

#include "framework/core/Failures.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resources.h"
#include "ui/text/CEditText.h"

void AlertDialogString(short listId, short index) {
  std::string text;
  plat::GetIndString(text, listId, index);
  plat::ParamText(text);
  plat::Alert(kGeneralAlert);
}

void CheckFormatStatus(short status, short index) {
  if (status != 0) Failure(status, SpecifyMsg(kFailureMessagesList, index));
}

bool ResizeMsgWindow(CWindow* window, CEditText* field, bool redraw, bool /*keepWidth*/) {
  if (!window || !field) return false;
  const long lines = std::max(1L, field->GetNumLines());
  const long needed = field->GetHeight(1, lines);
  LongRect frame;
  field->GetFrame(&frame);
  const long dv = needed - (frame.bottom - frame.top);
  if (dv == 0) return false;
  LongRect aperture;
  window->GetAperture(&aperture);
  Rect delta{0, 0, short(dv), 0};
  field->ChangeSize(&delta, redraw);
  window->ChangeSize(short(aperture.right - aperture.left), short(aperture.bottom - aperture.top + dv));
  return true;
}

bool ResizeMsgWindow(CWindow* window, short viewId, bool redraw, bool keepWidth) {
  if (!window) return false;
  return ResizeMsgWindow(window, dynamic_cast<CEditText*>(window->FindViewByID(viewId)), redraw, keepWidth);
}

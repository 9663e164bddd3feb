#pragma once
// The drawn alert: a modal window with a kind's icon, texts and push
// buttons, laid out by an alert resource ("ALRT") and its item list
// ("DITL"), or by the layer for its own questions.
//
//   ALRT data: { "bounds": [top, left, bottom, right], "items": <DITL id>,
//                "default": 1, "cancel": 2 }   ("default" and "cancel" optional)
//   DITL data: { "items": [ { "kind": "button" | "text" | ..., "rect":
//                [top, left, bottom, right], "text": "..." }, ... ] }
// Items are numbered from 1 in list order; rectangles are in the alert's
// content. Without "cancel" the button titled "Cancel" answers Escape.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/Alerts.h"
#include "platform/types.h"

namespace plat::dialogs_p {

struct AlertItem {
  enum class Kind { button, text, other };
  Kind kind = Kind::other;
  Rect rect;
  std::string text;
};

struct AlertLayout {
  SInt16 width = 360;
  SInt16 height = 130;
  std::vector<AlertItem> items;
  SInt16 defaultItem = 1;
  SInt16 cancelItem = 0;  // 0: Escape answers only an alert with a single button
};

// ^0 to ^3 replaced by the parameters; any other caret stays.
std::string ReplaceParams(std::string_view text, const std::array<std::string, 4>& params);
// The layout of alert `alertId` with its parameters put in; false when the
// resources are missing or malformed.
bool AlertLayoutFromResources(SInt16 alertId, const std::array<std::string, 4>& params, AlertLayout* layout);
// A message and buttons laid out by the layer: the first button is the
// default, rightmost; a button titled "Cancel" answers Escape.
AlertLayout MessageAlertLayout(std::string_view message, const std::vector<std::string>& buttons);

// The layout with each text item grown to show all its text (measured in
// the current port's font) and what lies below it moved down, the alert as
// much taller; never taller than `maxHeight` (nor shorter than it was),
// in which case the text that grew most recently is cut again.
AlertLayout FitAlertToText(AlertLayout layout, int maxHeight);

// Shows the alert, grown to fit its texts, until a button is clicked,
// Return or Enter answers the default item, or Escape (or Command-period)
// the cancel item. Answers the item.
SInt16 RunAlertWindow(const AlertLayout& layout, AlertKind kind);

}  // namespace plat::dialogs_p

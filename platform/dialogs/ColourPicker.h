#pragma once
// The layer's colour picker: it starts from a colour, shows a prompt and
// answers the chosen colour or a cancel. Drawn, it is a modal window of
// swatches with OK and Cancel; scripted (headless), it takes the next
// answer a test queued, and cancels when there is none.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

// True with `*chosen` set when the user picked a colour; false on cancel.
bool PickColor(const RGBColor& start, std::string_view prompt, RGBColor* chosen);

// A scripted answer: a colour, or nothing for a cancel.
void PushColourPickerAnswer(std::optional<RGBColor> answer);
struct ColourPickerShown {
  RGBColor start{};
  std::string prompt;
};
const std::vector<ColourPickerShown>& ColourPickersShown();
// Forgets the scripted answers and the records.
void ClearColourPickerScript();

// Where the drawn picker shows swatch `index` of the 4-bit table, in its
// content (local coordinates).
Rect ColourPickerSwatchRect(int index);

}  // namespace plat

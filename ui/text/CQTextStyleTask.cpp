/*
 * Carries out one font, size, colour, style or command change on a text pane and can swap it back.
 * Do saves the old style, applies a single attribute and records its `kind`, which RestoreStyle
 * reads to choose between its own colour swap and the base class.
 */
#include "ui/text/CQTextStyleTask.h"

#include "ui/text/CAbstractText.h"
#include "ui/text/CStyleText.h"
#include "ui/text/TextClassIds.h"

namespace {

// Only a styled pane colours part of its text.
CStyleText* Styled(CAbstractText* pane) {
  // CStyleText::GetBasedOn returns its own `this` as an untyped pointer, so casting back to
  // exactly that class is correct. Another kind of pane is expected to give null, and SetColour
  // then does nothing.
  return pane ? static_cast<CStyleText*>(pane->GetBasedOn(kClassCStyleText)) : nullptr;
}

void SetColour(CAbstractText* pane, const RGBColor& colour) {
  CStyleText* styled = Styled(pane);
  if (!styled) return;
  TextStyle style;
  style.tsColor = colour;
  styled->SetStyle(doColor, &style, true, true);
}

}  // namespace

CQTextStyleTask::CQTextStyleTask(CAbstractText* pane, long command, const MenuFontFormat& format, short nameIndex)
    : CTextStyleTask(pane, command, nameIndex), format(format) {}

// Only the first matching attribute is applied: a format with both kSize and kColour changes the
// size alone. SaveStyle must precede the change, or the new style would be saved as the old one.
void CQTextStyleTask::Do() {
  if (!pane) return;
  const unsigned char valid = format.valid;
  if (valid & MenuFontFormat::kSize) {
    SaveStyle();
    pane->SetFontSize(short(format.size));
    kind = kSizeChange;
  } else if (valid & MenuFontFormat::kFamily) {
    SaveStyle();
    pane->SetFontNumber(short(format.fontFamily));
    kind = kFontChange;
  } else if (valid & MenuFontFormat::kColour) {
    SaveStyle();
    SetColour(pane, format.colour);
    kind = kColourChange;
  } else if (valid & (MenuFontFormat::kStyle | MenuFontFormat::kCommand)) {
    CTextStyleTask::Do();
  }
}

void CQTextStyleTask::RestoreStyle() {
  if (kind != kColourChange) {
    CTextStyleTask::RestoreStyle();
    return;
  }
  // Swaps the saved and present colours, so calling it again reverses it. After black was changed
  // to blue, the first call brings back black and keeps blue for the next.
  TextStyle current;
  short mode = doAll;
  pane->GetTextStyle(&mode, &current);
  SetColour(pane, savedStyle.tsColor);
  savedStyle = current;
}

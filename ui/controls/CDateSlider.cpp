/*
 * Ties a slider position to a due date and keeps the label in step with it. SetValue goes from
 * position to date and SetDateValue from date to position, both by way of the user preferences'
 * conversions. A day change arrives through ProviderChanged and ends in SetDateValue.
 */
#include "ui/controls/CDateSlider.h"

#include "framework/core/GUIScale.h"
#include "platform/draw/Fonts.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/CDip.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/CTextPane.h"

namespace {
constexpr long kDateSliderGrowth = 13;
constexpr long kLabelHeight = 13;
constexpr short kMajorDivisions = 7;
constexpr short kMinorDivisions = 3;
}  // namespace

CDateSlider::CDateSlider(CView* enclosure, CBureaucrat* supervisor, long width, long h, long v)
    : CSlider(enclosure, supervisor, kHorizontal, width, h, v) {
  if (gUserPreferences)
    if (CCollaborator* prefs = gUserPreferences->GetPrefsProvider()) DependUpon(prefs);
  // Adds 13 units at the bottom for the label. This must come before the label is made, because
  // its position is worked out from the new height.
  Rect grow{0, 0, short(GUIScaleSize(kDateSliderGrowth)), 0};
  ChangeSize(&grow, false);
  Prepare();
  label = new CTextPane(this, this, width - 1, kLabelHeight, 1, GUIScaleDownSize(height) - kLabelHeight, sizELASTIC,
                        sizFIXEDTOP);
  label->SetFontNumber(plat::kFontGeneva);
  label->SetFontSize(9);
  minValue = 0;
  // Without preferences the maximum is 0, so the slider has a single position.
  SetMaxValue(gUserPreferences ? gUserPreferences->GetDueScrollMax() : 0);
  SetDivisions(kMajorDivisions, false, kMinorDivisions, false);
}

CDateSlider::~CDateSlider() = default;

void* CDateSlider::GetBasedOn(short classId) {
  if (classId == kClassCDateSlider) return this;
  return CSlider::GetBasedOn(classId);
}

void CDateSlider::SetValue(short v) {
  const short before = value;
  CSlider::SetValue(v);
  // The label follows the value the base class stored, not the argument, and is left alone when
  // that value did not change.
  if (value != before && gUserPreferences)
    label->SetString(gUserPreferences->QuoteDueStr(gUserPreferences->GetDueTimeOffset(value)).c_str());
}

void CDateSlider::SetDateValue(LongDateTime date) {
  if (!gUserPreferences) return;
  // Calls the base version and sets the label from the date itself, so the text is renewed even
  // when the position stays the same.
  CSlider::SetValue(gUserPreferences->QuoteDueScrollVal(date));
  label->SetString(gUserPreferences->QuoteDueStr(date).c_str());
}

LongDateTime CDateSlider::GetDateValue() {
  // Without preferences, a value of 3 means three days after the start of today.
  return gUserPreferences ? gUserPreferences->GetDueTimeOffset(value) : StartOfToday() + value * kSecondsPerDay;
}

void CDateSlider::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kDayChanged && info) {
    // The notice carries an amount to add to the date the present position stands for; the sum is
    // then turned back into a position and a label.
    const LongDateTime moved = *static_cast<const LongDateTime*>(info);
    SetDateValue(moved + GetDateValue());
    return;
  }
  CBureaucrat::ProviderChanged(provider, reason, info);
}

void CDateSlider::SetWantsClicks(bool wants) {
  CSlider::SetWantsClicks(wants);
  if (wants)
    label->Show();
  else
    label->Hide();
}

void CDateSlider::SetBorder(CPaneBorder* aBorder) {
  // Other borders, null included, fail the cast and go straight to the base class.
  if (dynamic_cast<CDepthBorder*>(aBorder)) {
    label->AppendEnvirons(new CDip());
  }
  CPane::SetBorder(aBorder);
}

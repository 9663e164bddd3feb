/*
 * Converts between hour, minute and suffix parts and a time on one fixed day. BuildPanes lays the
 * parts out after the user's time format, deleting the old ones before it makes the new. Validate
 * joins the parts with GetLongValue, splits the result again and accepts them if they come back
 * unchanged.
 */
#include "ui/controls/CTimeMgr.h"

#include "framework/core/GUIScale.h"
#include "platform/draw/Draw.h"
#include "ui/controls/CTimeBasePane.h"
#include "ui/controls/CTimeMgrEnvirons.h"
#include "util/dates/DateSettings.h"

namespace {
constexpr long kSeparatorGap = 6;
constexpr long kSuffixFromRight = 25;
constexpr short kTwelveHourArrowsOffset = 1;
constexpr short kTwentyFourHourArrowsOffset = -24;
// An hour no day has: the time is refused.
constexpr int kNoHour = 25;
}  // namespace

CTimeMgr::CTimeMgr(CView* enclosure, CBureaucrat* supervisor, long h, long v)
    : CTimeBaseMgr(enclosure, supervisor, kWidth, h, v) {
  ITimeBaseMgr();
  AppendEnvirons(new CTimeMgrEnvirons(this, true, false));
}

void CTimeMgr::BuildPanes() {
  std::string morning, evening;
  GetTimeFormat(&separator, &clockCycle, &morning, &evening);
  separatorGap = separator != 0 ? kSeparatorGap : 0;
  DeleteParts();
  suffixPart = nullptr;
  hourPart = new CDatePane(this, 1, 0, false);
  minutePart = new CDatePane(this, separatorGap + 16, 0, true);
  parts = {hourPart, minutePart};
  if (TwelveHours()) {
    // Unscaled, 63 - 25 = 38; with a separator the minute part spans 22 to 37, just left of it.
    suffixPart = new CAmPmPane(this, GUIScaleDownSize(width) - kSuffixFromRight, 0, morning, evening);
    suffixPart->AppendEnvirons(new CTimeMgrEnvirons(suffixPart, true, false));
    parts.push_back(suffixPart);
    arrowsOffset = kTwelveHourArrowsOffset;
  } else {
    arrowsOffset = kTwentyFourHourArrowsOffset;
  }
  PlaceArrowField();
  for (CDatePane* p : {hourPart, minutePart}) p->AppendEnvirons(new CTimeMgrEnvirons(p, true, true));
  for (CTimeBasePane* p : parts)
    if (!wantsClicks) p->SetWantsClicks(false);
  // SelectFirstPart takes the first subview, so the hour part must be it.
  GetSubviews()->MoveToIndex(hourPart, 1);
}

void CTimeMgr::Draw(Rect* /*area*/) {
  if (separator == 0) return;
  LongRect f;
  GetFrame(&f);
  Rect r;
  FrameToQDR(&f, &r);
  const long sepWidth = plat::TextWidth(std::string_view(&separator, 1));
  DrawSeparatorAt(r.left + GUIScaleSize(16) + (GUIScaleSize(separatorGap) - sepWidth) / 2);
}

LongDateTime CTimeMgr::GetLongValue() {
  int hour = hourPart->GetValue();
  if (TwelveHours() && suffixPart) {
    const short suffix = suffixPart->GetValue();
    // 12 in the morning becomes 0 and 1 in the evening becomes 13. Stepping the suffix tries 2 to
    // 99 as well; kNoHour gets these refused.
    if (suffix == 1 && hour != 12)
      hour += 12;
    else if (suffix == 0 && hour == 12)
      hour = 0;
    else if (suffix != 0 && suffix != 1)
      hour = kNoHour;
  }
  return LongDateToSeconds(1904, 1, 1, hour, minutePart->GetValue(), 0);
}

void CTimeMgr::SetValue(LongDateTime value) {
  const LongDateRec r = MyLongSecondsToDate(value);
  short hour = r.hour;
  if (TwelveHours() && suffixPart) {
    suffixPart->SetValue(hour >= 12 ? 1 : 0);
    if (hour > 12) hour = short(hour - 12);
    // Midnight shows as 12, or as 0 when clockCycle is 1.
    if (hour == 0 && clockCycle != 1) hour = 12;
  }
  hourPart->SetValue(hour);
  minutePart->SetValue(r.minute);
}

bool CTimeMgr::Validate() {
  const LongDateRec r = MyLongSecondsToDate(GetLongValue());
  int hour = r.hour;
  if (TwelveHours()) {
    if (hour > 12) {
      hour -= 12;
    } else if (hour == 0) {
      // With clockCycle 1 the hour part is corrected, not refused: 12 in the morning becomes 0,
      // and below, 0 in the evening becomes 12.
      if (clockCycle == 1)
        hourPart->SetValue(0);
      else
        hour = 12;
    } else if (hour == 12 && clockCycle == 1) {
      hourPart->SetValue(12);
    }
  }
  // An hour of 24 or a minute of 60 doesn't come back as entered and so fails.
  const bool valid = hourPart->GetValue() == hour && minutePart->GetValue() == r.minute && r.day == 1;
  if (valid) BroadcastChange(kTimeFieldChanged, nullptr);
  return valid;
}

#pragma once
// A time field: hour and minute parts and, on a 12-hour clock, a morning or
// evening suffix. The value is that time on 1 January 1904.

#include "ui/controls/CTimeBaseMgr.h"

class CAmPmPane;
class CDatePane;

class CTimeMgr : public CTimeBaseMgr {
 public:
  static constexpr long kWidth = 63;

  CTimeMgr(CView* enclosure, CBureaucrat* supervisor, long h, long v);

  void Draw(Rect* area) override;
  void BuildPanes() override;
  bool Validate() override;
  void SetValue(LongDateTime value) override;
  LongDateTime GetLongValue() override;

  CDatePane* HourPart() const { return hourPart; }
  CDatePane* MinutePart() const { return minutePart; }
  // Null on a 24-hour clock.
  CAmPmPane* SuffixPart() const { return suffixPart; }
  short GetClockCycle() const { return clockCycle; }

 private:
  bool TwelveHours() const { return clockCycle != 0; }

  short clockCycle = 0;
  CAmPmPane* suffixPart = nullptr;
  CDatePane* hourPart = nullptr;
  CDatePane* minutePart = nullptr;
};

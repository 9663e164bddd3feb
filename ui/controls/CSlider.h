#pragma once
// A drawn slider: a rounded bar with tick marks, optionally numbered, and a
// knob the user drags or moves by clicking on the bar. It holds a 16-bit
// value between a minimum and a maximum and broadcasts 2002 when the user
// changes it.

#include "framework/views/CPane.h"

constexpr long kSliderChanged = 2002;

class CSlider : public CPane {
 public:
  enum Orientation : unsigned char { kHorizontal = 0, kVertical = 1 };

  // `length` wide and 23 high, or 23 wide and `length` high when vertical.
  CSlider(CView* enclosure, CBureaucrat* supervisor, short orientation, long length, long h, long v);
  ~CSlider() override = default;

  void* GetBasedOn(short classId) override;

  // With labels on a 23-high horizontal slider it grows 10 pixels at the
  // bottom for the numbers, once.
  virtual void SetDivisions(short major, bool majorLabels, short minor, bool minorLabels);
  virtual void DragKnob();
  virtual void DrawBar(bool linesOnly);
  virtual void DrawKnob();
  // A count of 1 draws one tick at the track's left, numbered 0.
  virtual void DrawDivisions(short count, short tickLength, bool labels);
  virtual void SetKnobRect();
  virtual void SetBarRect();
  // Neither re-clamps the value.
  virtual void SetMaxValue(short v);
  virtual void SetMinValue(short v);
  // Clamped; never broadcasts.
  virtual void SetValue(short v);
  virtual short GetValue() { return value; }

  void ChangeSize(Rect* delta, bool redraw) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void Draw(Rect* area) override;
  void SetWantsClicks(bool wants) override;
  void Activate() override;
  void Deactivate() override;

  short GetMinValue() const { return minValue; }
  short GetMaxValue() const { return maxValue; }
  const Rect& GetKnobRect() const { return knobRect; }
  const Rect& GetTrackRect() const { return trackRect; }
  const Rect& GetBarRect() const { return barRect; }
  // The value a pointer at `h` (or `v` when vertical) stands for, before
  // clamping.
  short ValueFromPosition(short pos) const;

 protected:
  void RedrawNow();

  unsigned char orientation = kHorizontal;
  short minValue = 0;
  short maxValue = 0;
  short value = 0;
  short majorDivisions = 0;
  short minorDivisions = 0;
  bool majorLabels = false;
  bool minorLabels = false;
  Rect knobRect{};
  Rect barRect{};
  Rect trackRect{};
};

#pragma once
// A date or time field: a row of separate parts (CTimeBasePane) that the
// user types into and steps, and a small pair of arrow buttons beside it
// that shows while one of its parts has the focus. The field holds one
// date-time and broadcasts its change after every accepted edit. It hears
// the locale's date and time settings change (2006) from the user's
// preferences and rebuilds its parts in the new order.

#include <vector>

#include "framework/views/CPane.h"
#include "util/dates/DateTime.h"

class CTimeBasePane;
class CTimeBaseMgr;

constexpr long kDateFieldChanged = 2000;
constexpr long kTimeFieldChanged = 2001;
constexpr long kDateSettingsChanged = 2006;

// The up and down buttons: a press in a half sends its step command at
// once, again after 40 ticks, then every 20 while held there.
class CArrowsField : public CPane {
 public:
  static constexpr unsigned kFirstRepeatTicks = 40;
  static constexpr unsigned kRepeatTicks = 20;

  CArrowsField(CView* enclosure, CTimeBaseMgr* field, long h, long v);

  void Draw(Rect* area) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;

 private:
  void DrawHalf(bool upper, bool inverted);
};

class CTimeBaseMgr : public CPane {
 public:
  // 13 high; the arrows field goes into the same enclosure, hidden.
  CTimeBaseMgr(CView* enclosure, CBureaucrat* supervisor, long width, long h, long v);
  // Takes the arrows field with it.
  ~CTimeBaseMgr() override;

  void* GetBasedOn(short classId) override;

  virtual void PlaceArrowField();
  virtual void BuildPanes() = 0;
  // Whether the parts make a real date or time; a valid one is broadcast.
  virtual bool Validate() = 0;
  // Sets the parts without checking or broadcasting.
  virtual void SetValue(LongDateTime value) = 0;
  virtual LongDateTime GetLongValue() = 0;
  virtual void SelectFirstPart();
  // Hidden values show placeholders and stop the field taking clicks;
  // showing them again restores whether it took clicks.
  virtual void SetShowValues(bool show);

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // The preferences can go before the field (at the end of the program).
  void RemoveProvider(CCollaborator* provider) override;
  void DoCommand(long command) override;
  void SetWantsClicks(bool wants) override;
  void Offset(long dh, long dv, bool redraw) override;
  void Draw(Rect* area) override;

  CArrowsField* GetArrows() const { return arrows; }
  // The parts, left to right.
  const std::vector<CTimeBasePane*>& Parts() const { return parts; }
  bool IsPart(const void* view) const;
  char GetSeparator() const { return separator; }
  long GetSeparatorGap() const { return separatorGap; }
  short GetArrowsOffset() const { return arrowsOffset; }

 protected:
  // Builds the parts and starts hearing the user's preferences.
  void ITimeBaseMgr();
  // Deletes the parts (the arrows field stays).
  void DeleteParts();
  // Draws the separator character with its left edge at `h` (scaled,
  // port coordinates), two pixels above the field's bottom.
  void DrawSeparatorAt(long h);

  long separatorGap = 0;
  bool savedWantsClicks = false;
  short arrowsOffset = 1;
  char separator = 0;
  CArrowsField* arrows = nullptr;  // a pane of the enclosure, deleted with the field
  std::vector<CTimeBasePane*> parts;
  CCollaborator* prefsProvider = nullptr;  // not owned
};

#pragma once
// One part of a date or time field: a two-digit number (CDatePane) or the
// morning/evening suffix (CAmPmPane). The user types into the focused part
// or steps it; every change is tried against the calendar by the field,
// which is always the part's supervisor.

#include <string>

#include "framework/views/CPane.h"
#include "ui/text/TextCommands.h"

class CTimeBaseMgr;

constexpr long cmdStepDown = 3068;
constexpr long cmdStepUp = 3069;

class CTimeBasePane : public CPane {
 public:
  CTimeBasePane(CTimeBaseMgr* field, long width, long h, long v);
  ~CTimeBasePane() override = default;

  void* GetBasedOn(short classId) override;

  // Takes `v` when the field finds the result valid; else keeps its value.
  virtual bool TryValue(long v);
  virtual void SetShowValues(bool show);
  virtual std::string TextVal() = 0;
  virtual short GetValue() { return value; }
  // Stores without checking.
  virtual void SetValue(short v);
  // Draws the text at the part's left edge instead of its right, so that it
  // abuts the part before it (the year after the century).
  void SetFlushLeft(bool left) { flushLeft = left; }

  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  void DoCommand(long command) override;
  bool BecomeGopher(bool become) override;
  void SetWantsClicks(bool wants) override;
  bool CanBeGopher() override;
  void AdjustCursor(Point where, plat::RgnHandle mouseRgn) override;
  void Draw(Rect* area) override;

  bool GetShowValues() const { return showValues; }
  // The text drawn now: the value, or the placeholder while values hide.
  std::string ShownText() { return showValues ? TextVal() : placeholder; }

 protected:
  CTimeBaseMgr* Field() const;
  void DrawNow();

  short value = 0;
  std::string placeholder = "-";
  bool showValues = true;
  bool flushLeft = false;
};

class CDatePane : public CTimeBasePane {
 public:
  CDatePane(CTimeBaseMgr* field, long h, long v, bool leadingZero);

  // Two characters: a one-digit value after a zero or a space.
  std::string TextVal() override;
  // A digit is shifted in from the right; when that is refused, the digit
  // alone is tried.
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;

 private:
  bool leadingZero = false;
};

class CAmPmPane : public CTimeBasePane {
 public:
  CAmPmPane(CTimeBaseMgr* field, long h, long v, std::string morning, std::string evening);

  std::string TextVal() override { return value == 0 ? morning : evening; }
  // The first letter of either text, in either case, chooses it.
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;

 private:
  std::string morning;
  std::string evening;
};

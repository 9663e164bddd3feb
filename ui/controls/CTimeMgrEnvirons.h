#pragma once
// The drawing environment of date and time fields and their parts: a dark
// red on screens of 4 bits or more when colour is wanted, the "Digit" font
// when it is installed and asked for (else Geneva bold), size 9.

#include "framework/views/CEnvirons.h"

class CPane;

class CTimeMgrEnvirons : public CEnvirons {
 public:
  CTimeMgrEnvirons(CPane* pane, bool useColour, bool digitFont);
  ~CTimeMgrEnvirons() override = default;

  void Restore() override;
  void PutBack() override;
  // Follows the pane's screen: redraws the pane when colour came or went.
  void DrawBefore(CPane* pane, Rect* area) override;
  virtual void CalcHasColour(CPane* pane);

  bool HasColour() const { return hasColour; }

 private:
  RGBColor colour{55000, 1000, 1000};
  bool hasColour = false;
  bool digitFont = false;
  bool useColour = false;
};

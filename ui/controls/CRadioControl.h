#pragma once
// A radio button: a click turns it on (never off) and sends its click
// command; turning on turns off the other members of its group. Its
// supervisor (often a radio group pane) hears "RAD0" as it is destroyed.

#include "framework/windows/CGroupButton.h"
#include "ui/controls/CButton.h"

// Broadcast by a radio button that is being destroyed; no information.
constexpr long kRadioGoing = FourCC("RAD0");

class CRadioControl : public CButton, public CGroupButton {
 public:
  CRadioControl(short resID, CView* enclosure, CBureaucrat* supervisor);
  CRadioControl(long width, long height, long h, long v, ConstStringPtr title, bool visible, CView* enclosure,
                CBureaucrat* supervisor);
  ~CRadioControl() override;

  void* GetBasedOn(short classId) override;
  // Tells the group when it turns on from off.
  void SetValue(short value) override;
  // A click on a button already on does nothing at all.
  void DoGoodClick(short part) override;

  // Off without telling the group: the group is what turns it off.
  void TurnOff() override;
  bool IsRadioButton() override { return true; }
  short GetButtonValue() override;
  void SetButtonValue(short value) override;

  // The group of radio buttons made without one.
  static constexpr short kDefaultGroup = 1;
};

#pragma once
// A check box: a click toggles it and sends its click command. It may
// belong to a group of its window (group 0 is none): turning on turns off
// the radio buttons of its group.

#include "framework/windows/CGroupButton.h"
#include "ui/controls/CButton.h"

class CCheckBox : public CButton, public CGroupButton {
 public:
  CCheckBox(short resID, CView* enclosure, CBureaucrat* supervisor);
  CCheckBox(long width, long height, long h, long v, ConstStringPtr title, bool visible, CView* enclosure,
            CBureaucrat* supervisor);
  ~CCheckBox() override = default;

  void* GetBasedOn(short classId) override;
  // Tells the group when it turns on from off.
  void SetValue(short value) override;
  void DoGoodClick(short part) override;

  virtual bool IsChecked();
  void TurnOff() override;
  short GetButtonValue() override;
  void SetButtonValue(short value) override;
};

#pragma once
// The confirmation dialog. With a count-down its OK button (Cancel for a
// negative count) shows the seconds left after its title and is clicked
// when they run out, so an unattended question takes its default answer.

#include "ui/dialogs/CDLOGExtraDir.h"

class ConfirmDlog : public CDLOGExtraDir {
 public:
  // Button titles are set before the count-down starts, so the counted
  // button keeps the title it was given.
  ConfirmDlog(short dialogId, short titleIndex, short okIndex, short cancelIndex, short countDown);
  ~ConfirmDlog() override = default;

  void Dawdle(long* sleep) override;
  // Puts the seconds left into the counted button's title.
  virtual void SetWaitText();

  bool CountingDown() const { return counting; }

  static constexpr long kCountDownSleep = 10;

 private:
  short SecondsLeft() const;

  short countDown = 0;           // seconds
  bool counting = false;
  bool onButton1 = true;
  unsigned long startTicks = 0;  // when the dialog was made
  Str255 buttonTitle = {};       // the counted button's own title
  short shownSeconds = -1;
};

// Gives the button with that id the title of button-title list entry
// `index`; 0 or an empty entry keeps its title.
void SetButtonTitleIndex(CView* root, short viewId, short index);

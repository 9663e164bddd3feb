#pragma once
// The about box: a closed case whose two latches open when clicked, or by
// themselves after seven and twelve seconds; the open case shows the
// version. A click on the open case's handle closes it again, and from then
// on only clicks open the latches. Its System Info button writes the report
// for support.

#include <string>

#include "framework/views/CPane.h"
#include "ui/dialogs/CDLOGExtraDir.h"

class CAboutDir;
class CPicture;

// A latch of the closed case. It opens when clicked: the open latch is
// drawn in its place, its sound plays, and it hides.
class CLatch : public CPane {
 public:
  CLatch(CView* enclosure, CAboutDir* about, long width, long height, long h, long v, short soundID);
  ~CLatch() override = default;

  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  // The latch opening, by a click or by the about box's clock.
  void DoGoodClick();
  // The closed latch.
  void Draw(Rect* area) override;

  short GetSoundID() const { return soundID; }

 private:
  CAboutDir* about;  // not owned: the director of the latch's window
  short soundID;
};

// The open case's handle: a click closes the case again.
class CBriefHandle : public CPane {
 public:
  CBriefHandle(CView* enclosure, CAboutDir* about, long width, long height, long h, long v);
  ~CBriefHandle() override = default;

  void DoClick(EventRef event, Point where, short modifiers, long when) override;

 private:
  CAboutDir* about;  // not owned
};

class CAboutDir : public CDLOGExtraDir {
 public:
  static constexpr short kDialogID = 1000;
  static constexpr short kClosedCasePicture = 1000;
  static constexpr short kColourPicture = 1001;
  static constexpr short kOpenCasePicture = 1002;
  static constexpr short kOpenLatchPicture = 1005;
  static constexpr short kLogoPicture = 1010;
  static constexpr short kNamePicture = 1011;
  static constexpr short kFirstLatchSound = 20000;
  static constexpr short kSecondLatchSound = 20001;
  static constexpr short kHandleSound = 20002;
  static constexpr long kCmdSystemInfo = 2254;
  static constexpr long kCmdConfirm = 100;
  // The dialog's items: two texts that stay hidden, the version lines and
  // the notice line.
  static constexpr short kHiddenItem1 = 3;
  static constexpr short kHiddenItem2 = 4;
  static constexpr short kVersionItem = 7;
  static constexpr short kNoticeItem = 10;
  // Ticks after opening at which the latches open by themselves (once more
  // than these have passed), and the pause before the case opens.
  static constexpr unsigned long kFirstLatchTicks = 420;
  static constexpr unsigned long kSecondLatchTicks = 720;
  static constexpr unsigned long kOpenPause = 10;
  static constexpr long kDawdleSleep = 10;

  // Raises the resource failure when the dialog or a picture is missing.
  CAboutDir();
  ~CAboutDir() override = default;

  // 2254 writes the system information report and, when it was written,
  // closes the box as confirmed.
  void DoCommand(long command) override;
  void Dawdle(long* sleep) override;
  // The case closes again: latches and closed case shown, open case and
  // handle hidden.
  void HandleClicked();
  // Once both latches are open: the open case and its handle show, and the
  // latches no longer open by themselves.
  void LatchClicked();

  CLatch* GetLatch(int which) const { return which == 1 ? latch1 : latch2; }
  CPicture* GetClosedCase() const { return closedCase; }
  CPicture* GetOpenCase() const { return openCase; }
  CBriefHandle* GetHandle() const { return handle; }
  bool OpensByItself() const { return openTicks != 0; }

 private:
  // When the box opened; 0 once the case has opened, after which only
  // clicks open the latches.
  unsigned long openTicks = 0;
  CPicture* closedCase = nullptr;  // the subviews below are the window's
  CPicture* openCase = nullptr;
  CLatch* latch1 = nullptr;
  CLatch* latch2 = nullptr;
  CBriefHandle* handle = nullptr;
};

// The program's fixed notice line, under the about box and the splash.
const char* ProgramNoticeText();
// The about box's version lines: the version, a carriage return, the build
// date, a space, the build number and " intel".
std::string AboutVersionLines();

// A picture pane of the picture's own size at (h, v), the picture scaled to
// it. A missing picture raises the resource failure.
CPicture* MakePicture(CView* enclosure, short pictureID, short h, short v);

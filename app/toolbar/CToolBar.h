#pragma once
// The tool bar's director and its floating window ("WIND" 1993), which
// takes the click that activates it. Its buttons send their commands to the
// window that was in front, not to the tool bar.

#include <string>
#include <utility>
#include <vector>

#include "framework/app/CDirector.h"

class CBureaucrat;
class CPane;
class CWindow;

class CToolBar : public CDirector {
 public:
  static constexpr short kWindowID = 1993;
  // Left of the window's first size, in from the desktop's left.
  static constexpr short kInsetLeft = 11;
  // Where a user's first tool bar goes: left 17, top just below the menu bar.
  static constexpr short kFirstLeft = 17;
  static constexpr short kFirstRight = 100;
  static constexpr short kFirstBottom = 100;
  // Text buttons: the text's width at font 3 size 14 plus this margin.
  static constexpr short kTextFont = 3;
  static constexpr short kTextSize = 14;
  static constexpr short kTextMargin = 20;
  static constexpr short kTextSpacing = 4;
  static constexpr short kGroupGap = 5;

  // A director of the application whose window takes the user's mode;
  // `noButtons` not 0 leaves the window as first made (unsized, unplaced).
  explicit CToolBar(short noButtons);
  // Notes the window's place in the user's record and clears gToolBar.
  ~CToolBar() override;

  // The buttons of the mode, left to right; then, unless made with
  // `noButtons`, the window sized around them and put at its stored place.
  void MakeButtons();
  // A push button with the text, at x; x moves past it.
  void MakeToolButton(long command, const std::string& text, long* x);
  void MakeToolButton(long command, short stringListID, short index, long* x);
  // A square-cornered icon button at x; x moves past it.
  void MakeToolIconButton(short iconID, long command, short helpIndex, long* x, bool overlay);

  // To the current target when that is not the tool bar or one of its
  // buttons; otherwise as a director.
  void DoCommand(long command) override;
  // Unless quitting, the user no longer wants a tool bar (mode 0).
  bool Close(bool quitting) override;

  // The window's place, scaled down, into the user's record, once the
  // buttons have placed it.
  void StorePlace();
  // Each button offered only while the chain of command, asked as the
  // menus are asked, enables its command; the others are dimmed, since a
  // click on them would do nothing. Asked again only once the target, the
  // front window or the user's last action changed, or a second passed.
  void UpdateButtons();
  // The button of the command; null when the bar has none.
  CPane* FindButton(long command) const;
  // The commands of the buttons, left to right.
  std::vector<long> Commands() const;
  short GetMode() const { return mode; }

 private:
  // Dims or offers the button.
  static void Offer(CPane* button, bool offered);

  short noButtons = 0;
  short mode = 0;
  bool placed = false;
  std::vector<std::pair<CPane*, long>> buttons;
  // What the buttons were last brought into step with.
  CBureaucrat* askedTarget = nullptr;
  CWindow* askedFront = nullptr;
  unsigned long askedAction = 0;
  unsigned long askedAt = 0;
  bool asked = false;
};

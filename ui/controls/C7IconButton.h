#pragma once
// The program's own drawn button: an icon (and another for the on state)
// on a bevelled face, with an optional title, acting as a push button, a
// toggle or a radio button. Radio ones join the groups of their enclosure.
// A change of state is broadcast as 2004 with a pointer to the state byte.

#include <memory>
#include <string>

#include "framework/windows/CGroupButton.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/controls/Cicl8Icon.h"

class CButtonSimulator;

class C7IconButton : public Cicl8Icon, public CGroupButton, public CRadioStateButton {
 public:
  enum Kind : short { kPush = 0, kToggle = 1, kRadio = 2 };

  C7IconButton(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v, long iconID,
               short kind, short groupID, SizingOption hSizing, SizingOption vSizing);
  // Leaves the group and deletes the face.
  ~C7IconButton() override;

  void* GetBasedOn(short classId) override;
  bool BecomeGopher(bool become) override;
  void SetWantsClicks(bool wants) override;
  // A radio button already on ignores single clicks and sends its
  // double-click command on a double click; other clicks are tracked.
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void DrawIcon(bool hilite) override;
  void GetHitRect(Rect* r) override;
  void GetIconRect(Rect* r, bool pressed) override;

  virtual void SetRounded(short radius);
  // A title, not a push button, and an icon: the icon sits in a square at
  // the left with the title to its right.
  virtual bool HasSubIconArea();
  virtual void SetGopherAdorned(bool adorned);
  virtual void GetIconOutline(Rect* r);
  virtual void DrawAdornBorder();
  virtual void SimulateClick();
  virtual void DoGoodClick();
  virtual void SetOnIcon(short id) { onIcon = id; }
  virtual void SetTitle(ConstStringPtr title);
  virtual void GetTitle(Str255 title);
  virtual void SetTitleStrindex(short list, short index);
  virtual void DrawTitle(bool hilite);
  virtual void DrawIconPicture(const Rect* r, bool hilite);
  // Never broadcasts; turning on tells the group.
  virtual void SetStateQuiet(bool on);
  // Broadcasts 2004 when the state changes.
  void SetState(bool on) override;
  virtual bool GetState() { return state; }
  // Off and redrawn, without a broadcast or a group notice.
  void TurnOff() override;
  bool IsRadioButton() override { return kind == kRadio; }

  short GetKind() const { return kind; }
  bool IsGopherAdorned() const { return gopherAdorned; }

  static constexpr long kFocusGap = 3;

 protected:
  bool state = false;
  bool gopherAdorned = false;
  short kind = kPush;
  std::string title;  // at most 255 bytes
  short onIcon = 0;
  std::unique_ptr<CButtonSimulator> face;
};

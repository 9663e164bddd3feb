#pragma once
// The small pager of the catalogue, quote and customer windows: back and
// forward buttons, a label naming the position, and a scroller with a knob.
// Positions run on one absolute scale on which named extra pages may stand
// before and after the numbered ones. Each change the user makes reaches
// the supervisor as command 2302; a failure there puts the old position
// back.

#include <memory>
#include <string>

#include "framework/views/CPane.h"

class C3DShadie;
class C7IconButton;
class CDialogTextFix;

constexpr long cmdPageForward = 2300;
constexpr long cmdPageBack = 2301;
constexpr long cmdPageChanged = 2302;
constexpr short kPageLabels = 2007;
constexpr short kPageZeroLabel = 22;
constexpr short kPageBackIcon = 2030;
constexpr short kPageForwardIcon = 2040;

class CPageSwitcher : public CPane {
 public:
  static constexpr long kWidth = 74;
  static constexpr short kMaxExtraPages = 5;

  // Without `nameField` and with `makeNameField`, a read-only name pane is
  // made under the switcher in the same enclosure.
  CPageSwitcher(CView* enclosure, CBureaucrat* supervisor, CDialogTextFix* nameField, bool makeNameField, long h,
                long v, short labelMode, long height);
  ~CPageSwitcher() override;

  void* GetBasedOn(short classId) override;
  void Show() override;
  void Hide() override;
  void SetEnabled(bool on) override;
  void Draw(Rect* area) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void DoCommand(long command) override;

  long GetAbsValue() const { return absValue; }
  long GetAbsMinValue() const { return absMin; }
  long GetAbsMaxValue() const { return absMax; }
  long GetPageValue() const { return absValue - extraBefore - 1; }
  long GetPageMaxValue() const { return absMax - extraBefore - extraAfter - 1; }
  // Clamped; no command.
  void SetAbsValue(long v);
  void SetPageValue(long page) { SetAbsValue(extraBefore + page + 1); }
  void SetAbsMinValue(long v);
  void SetAbsMaxValue(long v);
  void SetPageMaxValue(long count);
  void SetExtraPages(long before, long after);
  // Index 1 to 5; others are ignored.
  void SetExtraPageInfo(short index, bool before, short listId, short item);
  void GetExtraPageNum(long* before, long* after) const;
  bool Dragging() const { return dragging; }
  CDialogTextFix* GetNamePane() const { return namePane; }
  void SetButtonStates();
  void MakeBorder();
  // The text the label shows now; empty while the switcher takes no clicks.
  std::string LabelText();

  C7IconButton* GetBackButton() const { return backButton; }
  C7IconButton* GetForwardButton() const { return forwardButton; }
  const Rect& GetTrackRect() const { return trackRect; }
  const Rect& GetKnobRect() const { return knobRect; }

 private:
  struct PageName {
    short listId = 0;
    short item = 0;
  };

  // The user's change: stored, drawn and reported; a failure on the way
  // puts `restore` back.
  void SetNewValue(long v);
  void Commit(long v, long restore);
  void DragKnob();
  long ValueAt(short h, bool centreOfStep) const;
  void DrawAllParts(bool erase);
  void DrawLabel(bool erase);
  void DrawScroller(bool erase);

  long absValue = 1;
  long absMax = 1;
  long absMin = 1;
  long extraBefore = 0;
  long extraAfter = 0;
  short labelMode = 0;
  short scrollerMargin = 4;
  Rect knobRect{};
  Rect trackRect{};
  std::unique_ptr<C3DShadie> knobPainter;
  bool dragging = false;
  PageName namesBefore[kMaxExtraPages];
  PageName namesAfter[kMaxExtraPages];
  C7IconButton* backButton = nullptr;     // subviews
  C7IconButton* forwardButton = nullptr;
  CDialogTextFix* namePane = nullptr;  // not a subview; in the enclosure
};

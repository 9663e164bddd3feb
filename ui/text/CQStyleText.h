#pragma once
// The styled pane the windows use for longer texts (mail bodies, notes,
// descriptions): a CStyleText that checks its spelling while the user is
// idle and shows misspelt words in dark red, takes the font and colour
// menus' formats as undoable tasks, and converts to and from the stored
// styled text in which records keep it.
//
// The marking red exists only on screen: it is cleared before every export
// and at every change the user makes, and comes back at the next idle check.

#include <memory>

#include "framework/core/CString.h"
#include "ui/menus/FormatMenus.h"
#include "ui/text/CStyleText.h"

class CDBStyledText;
class CSpellingHelper;

class CQStyleText : public CStyleText {
 public:
  static constexpr RGBColor kMisspeltColour{0xC000, 0, 0};
  // Checking waits until the user has left the pane alone for more ticks
  // than this, and then works for at most a slice of ticks per idle turn,
  // so typing is never held up by it.
  static constexpr unsigned long kIdleTicksBeforeCheck = 59;
  static constexpr unsigned long kCheckSliceTicks = 10;
  // The undo name of a format change: the style task's.
  static constexpr short kStyleTaskIndex = cFirstTaskIndex + 5;

  CQStyleText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
              SizingOption hSizing, SizingOption vSizing, short lineWidth, bool hScroll, bool vScroll,
              bool singleLine);
  ~CQStyleText() override;

  // On (when there is a checker) makes a fresh spelling state; off drops it.
  virtual void UseSpellChecker(bool on);
  virtual void IdleCheckSpelling();
  // The user is changing the text: every mark goes at once and checking
  // waits for the next idle check.
  virtual void UserChangedText(bool changed);
  virtual void ClearAllMisspeltText();
  virtual void ClearMisspeltText(long start, long end, bool keepSelection);
  virtual void MarkMisspeltText(long start, long end);
  virtual void ReplaceMisspeltText(long start, long end, const char* text);
  // The text and its style runs, without the marking red; equal
  // neighbouring runs become one range.
  [[nodiscard]] virtual std::unique_ptr<CDBStyledText> ExportDBStyleObject();
  // Ranges are cut to the text and empty ones skipped, so a damaged record
  // cannot reach outside the text. The insertion point goes to 0.
  virtual void ImportDBStyleObject(CDBStyledText* styled);
  virtual void SetTextCString(const char* text);
  // A copy the caller keeps as long as it likes.
  virtual CString GetTextCString();
  // On entry `valid` names the attributes wanted; on return it keeps those
  // that are the same over the whole selection, filled in.
  virtual void GetFontFormatDefaults(MenuFontFormat* format);
  // Owned by the caller (in the end the application's undo slot).
  [[nodiscard]] virtual CTask* MakeQStyleTask(long command, MenuFontFormat* format);

  void DoCommand(long command) override;
  void Dawdle(long* sleep) override;
  void UpdateMenus() override;
  void DoMouseDown(EventRef event, Point where) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void PerformEditCommand(long command) override;
  void TypeChar(char c, short modifiers) override;

  CSpellingHelper* GetSpellingHelper() const { return spelling.get(); }
  bool MarksCleared() const { return marksCleared; }

 protected:
  // The checker's state UseSpellChecker makes.
  virtual std::unique_ptr<CSpellingHelper> NewSpellingHelper();

 private:
  // The colour over start..end when it is the same throughout.
  bool UniformColour(long start, long end, RGBColor* colour);
  void SetSelectionColour(const RGBColor& colour);

  std::unique_ptr<CSpellingHelper> spelling;
  bool marksCleared = true;
  // The mouse-down opened the replacement menu: the click is used up.
  bool clickTaken = false;
};

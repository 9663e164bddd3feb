#pragma once
// An editable list of one-line fields, one value a line (telephone numbers,
// addresses), in a scroll pane. The list always ends with an empty field
// showing a blue prompt; clicking it turns it into a line and adds a new
// empty field below; a line emptied and left is removed. The whole list is
// read and written as one text whose lines end in returns.

#include <string>
#include <string_view>
#include <vector>

#include "ui/dialogs/CDialogTextFix.h"
#include "ui/tables/CArrayPane.h"

class CScrollPane;
class CPhoneList;

constexpr short kPhonePrompts = 2073;
// Broadcast to the list's dependents when a line's text changed.
constexpr long kPhoneListChanged = 2064;

// The non-empty lines of a text: a return, a line feed and a return with a
// line feed each end a line, and empty lines are dropped.
std::vector<std::string> SplitPhoneLines(std::string_view text);

class CPhoneLine : public CDialogTextFix {
 public:
  CPhoneLine(CPhoneList* list, long width, long height, long v);

  virtual void SetLastField(bool last);
  virtual void MoveUp(long distance);
  // The list's last row.
  virtual bool IsLastField();
  // Updates the look: an edit field, or the prompt of the empty last field.
  virtual void MakeEmpty();
  virtual void SetLocked(bool locked);

  bool BecomeGopher(bool become) override;
  // The text engine redraws its selection's line on activation, over the
  // prompt and the list's frames; the line is drawn again whole after it.
  void Activate() override;
  void Deactivate() override;
  void Draw(Rect* area) override;
  void SetTextPtr(const char* text, long length) override;
  // The list draws the frames.
  void MakeBorder() override {}
  // The list is going: the field no longer reaches it.
  void Detach() { list = nullptr; }

 private:
  // The empty last field, showing the prompt instead of its text.
  bool ShowsPrompt();
  CPhoneList* list;
};

class CPhoneList : public CArrayPane {
 public:
  CPhoneList(CScrollPane* scrollPane, short promptIndex);
  ~CPhoneList() override;

  virtual void SetLocked(bool locked);
  bool IsLocked() const { return locked; }
  virtual void SetLastField();
  virtual void SetFieldString(long n, const char* text);
  // Lines without the empty last field.
  virtual void SetFieldCount(long n);
  virtual long GetFieldCount();
  virtual CPhoneLine* MakeNewField(long width, long height, long v);
  // Field n counts from 1; null past the end.
  virtual CPhoneLine* GetNthField(long n);
  virtual void SelectPhoneNumber(long n);
  virtual void SetPhoneNumbers(const char* text);
  virtual const char* GetPhoneNumbers();
  virtual long GetLength();
  // The field's number, 0 when it is not in the list.
  virtual long GetSelectedLine(CPhoneLine* field);
  virtual void AddTextField();
  // Removes an emptied line that lost the focus; true when it did.
  virtual bool CheckDumpField(long line);
  virtual void SelectGopher();
  virtual void SelectFirstGopher();

  short GetPromptIndex() const { return promptIndex; }
  // Tab from an empty line at the end (Shift-Tab from the first line) goes
  // on to the enclosing form instead of round the list, and Shift-Tab goes
  // back a line.
  void SetTabLeavesAtEnds(bool leaves) { tabLeavesAtEnds = leaves; }
  long NumFields() const;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  // The fields take their own clicks.
  void DoClick(EventRef, Point, short, long) override {}
  void Draw(Rect* area) override;
  void Hilite(TableRange*, bool) override {}
  bool CanBeGopher() override { return false; }

 private:
  void DeleteDiscarded();
  CScrollPane* scrollPane;
  std::vector<CPhoneLine*> discarded;  // hidden, still subviews
  CString joined;
  short promptIndex;
  bool locked = false;
  bool tabLeavesAtEnds = false;
};

#pragma once
// The conflict dialog: the run's undecided records in a table, the one
// selected told in words with its dates, and the two choices as buttons.
// Each choice is carried out at once and its conflict leaves the list; the
// dialog closes by itself when none is left. OK or Cancel leave those still
// listed unresolved.

#include <string>

#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/tables/CDragTable.h"

class CObjectList;
class CScrollPane;
class CSynchProblem;

constexpr short kProblemDialog = 1310;
constexpr short kProblemDialogTitle = 49;

// The conflicts: the label, the kind and the record's description.
class CSynchProblems : public CDragTable {
 public:
  CSynchProblems(CScrollPane* scrollPane, CBureaucrat* supervisor);
  ~CSynchProblems() override = default;

  void DrawCell(TableCell cell, Rect* r) override;
  std::string GetCellText(TableCell cell, short width) override;
  // The selected row (0 is the first), −1 without one.
  long SelectedRow();
};

class CProbDlog : public CDLOGExtraDir {
 public:
  // The list (of CSynchProblem) stays the caller's; resolved conflicts
  // leave it and are deleted.
  explicit CProbDlog(CObjectList* problems);
  ~CProbDlog() override;

  // The loop starts with the shown conflict's default choice as its
  // default button, else `defaultCmd`'s.
  long DoModalDialog(long defaultCmd) override;
  void DoCommand(long command) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // Shows the conflict's details and choices; null hides them.
  void SetProblem(CSynchProblem* problem);

  CSynchProblems* GetTable() const { return table; }

 private:
  CSynchProblem* Selected();
  void Resolve(long command);
  void SetButtonsActive(bool active);

  CObjectList* problems;            // not owned
  CSynchProblems* table = nullptr;  // owned by its scroll pane
};

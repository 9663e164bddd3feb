/*
 * Runs the modal dialog that adds, changes and deletes the entries of one preset list. A button's
 * command arrives in DoCommand, which gathers the texts and passes them with a small function to
 * Apply; that makes the change through CPresetLists and shows the table afresh. Selection changes
 * come back through ProviderChanged and switch the buttons. The lists are borrowed and must
 * outlive the dialog.
 */
#include "documents/presets/CEditPresetField.h"

#include "framework/core/CException.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "documents/presets/CEditPresetTable.h"
#include "documents/presets/CPresetField.h"
#include "documents/presets/CPresetLists.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/tables/CTable.h"

namespace {

constexpr short kAskDialog = 1031;

// The three helpers share one signature so that Apply can take any of them; adding and deleting
// need one text and leave the other unnamed.
void AddEntry(CPresetLists* lists, long id, const std::string& text, const std::string&) {
  lists->AddPresetField(id, text);
}
void ChangeEntry(CPresetLists* lists, long id, const std::string& old, const std::string& text) {
  lists->ChangePresetField(id, old, text);
}
void DeleteEntry(CPresetLists* lists, long id, const std::string& old, const std::string&) {
  lists->DeletePresetField(id, old);
}

}  // namespace

CEditPresetField::CEditPresetField(CPresetLists* aLists, long aListId)
    : CDLOGExtraDir(kPresetEditorDialog, kPresetEditorTitle), lists(aLists), listId(aListId) {
  CWindow* window = GetWindow();
  FailNIL(window);
  auto* scroll = dynamic_cast<CScrollPane*>(window->FindViewByID(kPresetEditorTableItem));
  FailNIL(scroll);
  // The table gets the dialog as its supervisor and fills itself from the list's record; the
  // buttons are set afterwards because they depend on its selection.
  table = new CEditPresetTable(scroll, this, lists->GetPresetFieldRec(listId));
  UpdateButtons();
}

CEditPresetField::~CEditPresetField() = default;

long CEditPresetField::Run() {
  const long command = DoModalDialog(cmdOK);
  // The window is only hidden here, as it belongs to the dialog object, which lives on after the
  // modal loop.
  if (CWindow* w = GetWindow()) w->Hide();
  return command;
}

void CEditPresetField::UpdateButtons() {
  // Lines count from 1, so 0 or less means no selection. The null test covers a call that comes
  // before the table is made.
  const bool selected = table && table->GetSelectedLine() > 0;
  for (short item : {kPresetEditorChangeItem, kPresetEditorDeleteItem})
    if (CView* button = GetWindow()->FindViewByID(item)) button->SetActive(selected);
}

void CEditPresetField::Apply(void (*change)(CPresetLists*, long, const std::string&, const std::string&),
                             const std::string& a, const std::string& b) {
  try {
    change(lists, listId, a, b);
  } catch (const CException& e) {
    // A cancel was the user's own choice and gets no alert; other failures are shown, and the
    // dialog stays open.
    if (e.Code() != kFailCancelled) ErrorAlert(e.Code(), e.message);
  }
  // Done after a failure too, so the table shows what the list really holds and the buttons fit
  // the selection that is left.
  table->ShowEntries();
  UpdateButtons();
}

void CEditPresetField::DoCommand(long command) {
  switch (command) {
    case cmdAddPresetEntry: {
      CString text;
      if (AskDialogString(&text, kPresetPromptsList, kPresetNewEntryPrompt, kAskDialog, true, 0, 0))
        Apply(AddEntry, static_cast<const char*>(text), {});
      return;
    }
    case cmdChangePresetEntry: {
      // The old text is copied before the question is asked, since it, not a line number, tells
      // the list which entry to change.
      const std::string old = table->GetSelectedText();
      if (table->GetSelectedLine() <= 0) return;
      CString text(old.c_str());
      if (AskDialogString(&text, kPresetPromptsList, kPresetNewEntryPrompt, kAskDialog, true, 0, 0))
        Apply(ChangeEntry, old, static_cast<const char*>(text));
      return;
    }
    case cmdDeletePresetEntry: {
      if (table->GetSelectedLine() <= 0) return;
      Apply(DeleteEntry, table->GetSelectedText(), {});
      return;
    }
    default:
      CDLOGExtraDir::DoCommand(command);
  }
}

void CEditPresetField::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Other notices, and those from other providers, leave the buttons alone; all of them still go
  // on to the base.
  if (reason == kTableSelectionChanged && provider == table) UpdateButtons();
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}

#pragma once
// The editor of one preset list: its entries in a table, with buttons to
// add an entry, change the selected one's text and delete it. Each change
// is written to the properties file at once, and the table shows the list
// as it is then.

#include <string>

#include "ui/dialogs/CDLOGExtraDir.h"

class CEditPresetTable;
class CPresetLists;

constexpr short kPresetEditorDialog = 2078;
constexpr short kPresetEditorTitle = 66;  // STR# 2006
constexpr short kPresetEditorChangeItem = 2;
constexpr short kPresetEditorDeleteItem = 4;
constexpr short kPresetEditorTableItem = 5;
constexpr short kPresetPromptsList = 2073;
constexpr short kPresetNewEntryPrompt = 87;
constexpr long cmdAddPresetEntry = 2000;
constexpr long cmdChangePresetEntry = 3015;
constexpr long cmdDeletePresetEntry = 21;

class CEditPresetField : public CDLOGExtraDir {
 public:
  // `lists` is not owned.
  CEditPresetField(CPresetLists* lists, long listId);
  ~CEditPresetField() override;

  // Modal until command 100 ends it; answers that command.
  long Run();
  void DoCommand(long command) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  CEditPresetTable* GetTable() const { return table; }

 private:
  // Applies one change to the file; a failure other than the cancel is
  // shown. The table shows the list afterwards either way.
  void Apply(void (*change)(CPresetLists*, long, const std::string&, const std::string&), const std::string& a,
             const std::string& b);
  void UpdateButtons();

  CPresetLists* lists;  // not owned
  long listId;
  CEditPresetTable* table = nullptr;  // a pane of the window
};

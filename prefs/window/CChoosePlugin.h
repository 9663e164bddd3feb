#pragma once
// The choice among several plug-ins that can do a job (dialog 75): a list
// of their names with message 1113 above it and the check box that
// remembers the choice.

#include <string>
#include <vector>

#include "ui/dialogs/CChooseDir.h"

class CVoidPtrArray;

constexpr short kChoosePluginDialog = 75;
constexpr short kRememberPluginItem = 5;

class CChoosePlugin : public CChoosePane {
 public:
  static constexpr short kTextFont = 3;
  static constexpr short kTextSize = 12;

  CChoosePlugin(CScrollPane* scrollPane, CBureaucrat* supervisor, std::vector<std::string> names);
  ~CChoosePlugin() override;

  std::string GetCellText(TableCell cell, short width) override;
  void DrawCell(TableCell cell, Rect* r) override;

 private:
  std::vector<std::string> names;
  std::unique_ptr<CVoidPtrArray> rows;
};

// Runs the choice: the 1-based position chosen, 0 when cancelled.
// `remember` starts the check box and comes back as the user left it.
long ChoosePluginDialog(const std::vector<std::string>& names, bool* remember);

#pragma once
// The price list's import and export as the list sees them. The import
// dialog, the export dialog and the translators are windows above every
// product window, so the list, in the records layer, reaches them through
// this class, which the application implements and installs with
// SetPriceListTransfer. Without one the list imports and exports nothing.

#include "store/stream/StreamRecords.h"

class CObjectList;
class CPriceList;

class CPriceListTransfer {
 public:
  virtual ~CPriceListTransfer() = default;

  // Runs the import dialog for the list (modally); true when it imported
  // rows into the list.
  virtual bool RunImportDialog(CPriceList* list) = 0;
  // Runs the export dialog over `rows` (CPriceObjImport rows, owned by the
  // caller) starting from `sequence`; true when the user pressed OK, the
  // sequence then holding the dialog's column choices.
  virtual bool RunExportDialog(CObjectList* rows, ExportSequence* sequence) = 0;
  // Runs the translator command (2601–2699) over the objects.
  virtual void RunTranslator(long command, CObjectList* objects) = 0;
  // Whether a translator module can run at all (the menu items' state).
  virtual bool CanRunTranslators() = 0;
};

// Not owned; null: no import or export. The application installs its own
// when it starts and removes it when it ends.
void SetPriceListTransfer(CPriceListTransfer* transfer);
CPriceListTransfer* GetPriceListTransfer();

// The program's answer to a price list's import and export: the dialogs
// and the translator run, each made for one command and deleted however it
// ends.

#include "app/main/CQuoteAppTransfer.h"

#include <memory>

#include "app/main/CQuoteApp.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceListTransfer.h"
#include "reports/CExport.h"
#include "reports/CImportDialog.h"
#include "reports/CMultiObjTrans.h"
#include "ui/dialogs/CDialog.h"

namespace quote_app_transfer {

constexpr short kProductListTransKind = 259;
constexpr short kProductsExportKind = 3;

class CQuoteAppTransfer : public CPriceListTransfer {
 public:
  bool RunImportDialog(CPriceList* list) override {
    auto dialog = std::make_unique<CImportDialog>();
    // The demonstration's chore finds the dialog through the list while it
    // runs; it must not find it once it is gone.
    struct Running {
      CPriceList* list;
      ~Running() { list->SetRunningImport(nullptr); }
    } running{list};
    list->SetRunningImport(dialog.get());
    return dialog->Go(list);
  }

  bool RunExportDialog(CObjectList* rows, ExportSequence* sequence) override {
    auto dialog = std::make_unique<CExport>(rows, kProductFieldsList, kProductFieldCount, kProductExportTitle,
                                            kProductExportFileName, sequence);
    if (dialog->DoModalDialog(cmdOK) != cmdOK) return false;
    dialog->GetColDefs(sequence);
    return true;
  }

  void RunTranslator(long command, CObjectList* objects) override {
    auto translator = std::make_unique<CMultiObjTrans>(command, kProductListTransKind);
    translator->AddObjectList(objects);
    (void)translator->Run();
  }

  // Once a translator can run, the product translators the plug-ins offer
  // are enabled as the application's export menu has them.
  bool CanRunTranslators() override {
    if (!CMultiObjTrans::CanRun()) return false;
    if (gApp) gApp->CanExport(kProductsExportKind);
    return true;
  }
};

}  // namespace quote_app_transfer

CPriceListTransfer* QuoteAppTransfer() {
  static quote_app_transfer::CQuoteAppTransfer transfer;
  return &transfer;
}

// The price list's import and export: the merge of imported rows by code,
// the commands that run the import and export dialogs and the translators.

#include "products/records/CPriceList.h"
#include "products/records/CPriceListTransfer.h"
#include "products/records/CPriceObject.h"

namespace {

CPriceListTransfer*& TransferSlot() {
  static CPriceListTransfer* transfer = nullptr;
  return transfer;
}

}  // namespace

void SetPriceListTransfer(CPriceListTransfer* transfer) { TransferSlot() = transfer; }
CPriceListTransfer* GetPriceListTransfer() { return TransferSlot(); }

void CPriceList::Import(CObjectList* rows, CObjectList* notImported, const ImportSequence& sequence) {
  (void)rows;
  (void)notImported;
  (void)sequence;
}

void CPriceList::AddTaxToObject(CPriceObject* product, long priceID, const CString& taxText) {
  (void)product;
  (void)priceID;
  (void)taxText;
}

bool CPriceList::ExportList(CObjectList* rows) {
  (void)rows;
  return false;
}

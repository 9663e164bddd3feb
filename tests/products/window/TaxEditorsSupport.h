#pragma once
// What the sales-tax editors' tests share: a tax made in one line, and a
// listener that counts the editors' change notices.

#include "framework/core/CCollaborator.h"
#include "products/records/CSalesTax.h"
#include "products/window/CEditSalesTaxEnsam.h"

namespace uitest {

inline CSalesTax* Tax(const char* code, const char* name, double rate, long mode) {
  auto* tax = new CSalesTax;
  tax->SetTaxCode(CString(code));
  tax->SetName(name);
  tax->SetTaxRate(rate);
  tax->SetBasedMode(mode);
  return tax;
}

// Counts the editor's change notices (2060).
class TaxChangeListener : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void*) override {
    if (reason == kSalesTaxesChanged) ++changes;
  }
  int changes = 0;
};

}  // namespace uitest

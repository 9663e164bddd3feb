#include "contacts/records/CustListForms.h"

namespace {
CCustListForms* gCustListForms = nullptr;  // not owned
}  // namespace

void SetCustListForms(CCustListForms* forms) { gCustListForms = forms; }
CCustListForms* GetCustListForms() { return gCustListForms; }

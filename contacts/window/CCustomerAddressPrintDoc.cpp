#include "contacts/window/CCustomerAddressPrintDoc.h"

CCustomerAddressPrintDoc::CCustomerAddressPrintDoc(CPrinter* printer, CCustomer*, long) : CPrintDisplayDoc(printer) {
  SetTitleRow(kAddressPrintTitleList, kAddressPrintTitleIndex);
  FinishedFields();
}

#pragma once
// The print-out of a customer and one of its addresses, printed when the
// user prints from the address page. Rows the user may not see on the page
// are left out of the print-out too.

#include "layout/records/CPrintDisplayDoc.h"

class CCustomer;
class CPrinter;

// The print-out's title: string 3 of list 3020.
constexpr short kAddressPrintTitleList = 3020;
constexpr short kAddressPrintTitleIndex = 3;

class CCustomerAddressPrintDoc : public CPrintDisplayDoc {
 public:
  // Builds every row of `customer`'s address with id `addressID`.
  CCustomerAddressPrintDoc(CPrinter* printer, CCustomer* customer, long addressID);
  ~CCustomerAddressPrintDoc() override = default;
};

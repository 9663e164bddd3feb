#pragma once
// The print-out of one memo, printed when the user prints from the memo
// pane: the customer and the memo's contact, the dates, the salesperson
// and the text; a call sheet's objectives and results side by side under
// the titles the memo pane shows over them.

#include "layout/records/CPrintDisplayDoc.h"

class CCustomer;
class CMemo;
class CPrinter;

// The print-out's title: string 2 of list 3020.
constexpr short kMemoPrintTitleList = 3020;
constexpr short kMemoPrintTitleIndex = 2;
// The created date's label.
constexpr short kMemoCreatedLabelList = 2026;
constexpr short kMemoCreatedLabelIndex = 3;

class CMemoPrintDoc : public CPrintDisplayDoc {
 public:
  CMemoPrintDoc(CPrinter* printer, CMemo* memo, CCustomer* customer);
  ~CMemoPrintDoc() override = default;
};

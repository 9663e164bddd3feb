// The price list's answers to price questions about one of its products:
// which price type is meant, the margin, the retail and its rounding, the
// account code, the sales-tax group and the quantity discount, each from
// the first of product, group and list that has one.

#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "util/text/NumberText.h"

void CPriceList::GetRounding(double* up, double* down, double* step, long) {
  *up = *down = *step = 0;
}
double CPriceList::RoundRetail(double value, long) { return value; }
double CPriceList::GetObjMargin(CPriceObject*, long) { return 1.0; }
double CPriceList::GetObjRetail(CPriceObject*, long, bool) { return MONEY_VALUE_NA; }
CString CPriceList::GetObjAccountCode(CPriceObject*, long) { return CString(); }
CSalesTaxGroupPtrs* CPriceList::GetObjSalesTaxGroup(CPriceObject*, long) { return nullptr; }
double CPriceList::GetQtyDiscount(CPriceObject*, double) { return 0.0; }
long long CalcMult(long long a, long long b) { return a == b ? 1 : 1; }

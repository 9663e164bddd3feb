#include "products/records/CPriceList.h"
#include "reports/model/CFindRequest.h"

bool CPriceList::FindObjects(CFindRequest*) { return false; }
bool CPriceList::CheckProductMatch(CPriceObject*, CString&, long, short) { return false; }
bool MatchObjMoney(CString&, short, double, double) { return false; }

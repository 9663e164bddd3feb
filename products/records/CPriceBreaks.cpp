/*
 * Keeps quantity discounts in an object list and finds the one that applies to a quantity. The
 * list does the storing and loading, with CPriceBreaks_ set as its factory for breaks. The lookup
 * relies on ascending quantities, and nothing here sorts them.
 */
#include "products/records/CPriceBreaks.h"

#include <cmath>

#include "store/stream/CDBStream.h"

void CQtyDiscount::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreDouble(quantity);
  stream->StoreDouble(discount);
}

void CQtyDiscount::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  // Must read in the order StoreDB writes, or quantity and discount change places.
  stream->LoadDouble(&quantity);
  stream->LoadDouble(&discount);
}

CDBObject* CPriceBreaks_(unsigned short tag, long /*masterData*/) {
  return tag == kTagQtyDiscount ? new CQtyDiscount : nullptr;
}

CPriceBreaks::CPriceBreaks() : breaks(std::make_unique<CObjectList>(true, false, false, false)) {
  breaks->SetMasterProc(CPriceBreaks_);
}

CPriceBreaks::CPriceBreaks(const CPriceBreaks& other) : breaks(other.breaks->Copy()) {}

CPriceBreaks::~CPriceBreaks() = default;

CQtyDiscount* CPriceBreaks::GetPriceBreak(long n) { return static_cast<CQtyDiscount*>(breaks->NthItem(n)); }

void CPriceBreaks::DeletePriceBreak(long n) {
  // Fetched before the removal, since afterwards n names the next break or none.
  CDBObject* gone = breaks->NthItem(n);
  breaks->DeleteItem(n);
  delete gone;
}

CQtyDiscount* CPriceBreaks::AddPriceBreak() {
  const long count = breaks->GetNumItems();
  const double quantity = count == 0 ? 10 : GetPriceBreak(count)->GetQuantity() + 5;
  auto* added = new CQtyDiscount(quantity, 0.1);
  breaks->Append(added);
  return added;
}

double CPriceBreaks::GetDiscountForQty(double quantity) {
  // A returned quantity is priced as the same quantity sold.
  const double asked = std::fabs(quantity);
  double discount = 0;
  for (long i = 1; i <= breaks->GetNumItems(); ++i) {
    CQtyDiscount* each = GetPriceBreak(i);
    // With breaks 10 at 0.1 and 50 at 0.15, 20 stops at the second and gets 0.1; exactly 50 gets
    // 0.15.
    if (asked < each->GetQuantity()) break;
    discount = each->GetDiscount();
  }
  return discount;
}

void CPriceBreaks::StoreDB(CDBStream* stream) { breaks->StoreDB(stream); }

void CPriceBreaks::LoadDB(CDBStream* stream) { breaks->LoadDB(stream); }

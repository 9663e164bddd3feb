#include "products/records/CSalesTax.h"

#include <string>

#include "store/stream/CDBStream.h"
#include "util/text/NumberText.h"

namespace {

// Stream versions from which a tax holds code, name, rate and a 32-bit mode.
constexpr long kTaxNewLayout = 48;

}  // namespace

void CSalesTaxPtr::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreCString(taxCode);
}

void CSalesTaxPtr::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  stream->LoadCString(taxCode);
}

double CSalesTax::ChargeOn(double amount) const {
  if (IsMoneyNA(amount)) return MONEY_VALUE_NA;
  return ExactMoneyProduct(amount, rate);
}

double CSalesTax::GetTaxValue(double net, double other) const {
  // A price not available has no tax, whatever this tax is charged on.
  if (IsMoneyNA(net)) return MONEY_VALUE_NA;
  return ChargeOn(basedMode == kTaxOnNet ? net : other);
}

long CSalesTax::GetBasedPriceType(long type) const {
  return basedMode == kTaxOnNet || basedMode == kTaxCompound ? type : basedMode;
}

void CSalesTax::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreCString(taxCode);
  stream->StoreCString(name);
  stream->StoreDouble(rate);
  stream->StoreLong(basedMode);
}

void CSalesTax::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  if (stream->GetVersionNum() >= kTaxNewLayout) {
    stream->LoadCString(taxCode);
    stream->LoadCString(name);
    stream->LoadDouble(&rate);
    stream->LoadLong(&basedMode);
    return;
  }
  CString first;  // read where the code now stands; the third text is the code
  stream->LoadCString(first);
  stream->LoadCString(name);
  stream->LoadCString(taxCode);
  stream->LoadDouble(&rate);
  unsigned char mode = 0;
  stream->LoadChar(&mode);
  basedMode = mode;
}

bool CSalesTax_FindReal(CDBObject* entry, long code) {
  const char* wanted = reinterpret_cast<const char*>(code);
  auto* tax = dynamic_cast<CSalesTaxPtr*>(entry);
  return tax && wanted && std::string(static_cast<const char*>(tax->GetTaxCode())) == wanted;
}

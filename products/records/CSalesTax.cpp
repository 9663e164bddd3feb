#include "products/records/CSalesTax.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "store/stream/CDBStream.h"
#include "util/text/NumberText.h"

namespace {

// Stream versions from which a tax holds code, name, rate and a 32-bit mode.
constexpr long kTaxNewLayout = 48;

// A double as the shortest decimal that prints as it: mantissa × 10^exp.
struct TaxDecimal {
  __int128 mantissa = 0;
  int exp = 0;
};

bool ToTaxDecimal(double x, TaxDecimal* d) {
  if (!std::isfinite(x)) return false;
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
  if (ec != std::errc()) return false;
  bool negative = false;
  int fraction = 0;
  bool afterPoint = false;
  const char* p = text;
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '-') negative = true;
    else if (*p == '.') afterPoint = true;
    else {
      d->mantissa = d->mantissa * 10 + (*p - '0');
      if (afterPoint) ++fraction;
    }
  }
  int exp = 0;
  if (p < end) std::from_chars(p + 1 + (p[1] == '+'), end, exp);
  if (negative) d->mantissa = -d->mantissa;
  d->exp = exp - fraction;
  return true;
}

double FromTaxDecimal(const TaxDecimal& d) {
  __int128 m = d.mantissa < 0 ? -d.mantissa : d.mantissa;
  std::string digits;
  do {
    digits.insert(digits.begin(), char('0' + int(m % 10)));
    m /= 10;
  } while (m);
  std::string text = (d.mantissa < 0 ? "-" : "") + digits + "e" + std::to_string(d.exp);
  return std::strtod(text.c_str(), nullptr);  // correctly rounded
}

// 10^38 is past what a 128-bit mantissa holds; shifting a 17-digit
// mantissa by more than this would overflow.
constexpr int kMaxTaxDecimalShift = 19;

}  // namespace

double ExactMoneyProduct(double a, double b) {
  TaxDecimal x, y;
  if (!ToTaxDecimal(a, &x) || !ToTaxDecimal(b, &y)) return a * b;
  // Two 17-digit mantissas make at most 34 digits.
  return FromTaxDecimal({x.mantissa * y.mantissa, x.exp + y.exp});
}

double ExactMoneySum(double a, double b) {
  TaxDecimal x, y;
  if (!ToTaxDecimal(a, &x) || !ToTaxDecimal(b, &y)) return a + b;
  if (x.exp < y.exp) std::swap(x, y);
  if (x.exp - y.exp > kMaxTaxDecimalShift) return a + b;  // the smaller is far below a cent
  for (int shift = x.exp - y.exp; shift > 0; --shift) x.mantissa *= 10;
  return FromTaxDecimal({x.mantissa + y.mantissa, y.exp});
}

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

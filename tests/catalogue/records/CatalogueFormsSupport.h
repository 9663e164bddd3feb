#pragma once
// The stored forms of catalogue items and quote lines, built field by field
// for any stream version, for the tests of the records that hold them.

#include <string>
#include <vector>

#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {
namespace catforms {

// An empty file reference as each layout stores it.
inline Bytes EmptyRef(long version) {
  if (version < 54) return Bytes(68, 0);
  if (version < 78) return Bytes(37, 0);  // volume field, folder id, no name
  return Hex("00");
}

struct ItemFields {
  std::string code = "P-1";
  std::string name = "Widget";
  short v = 3, h = 4;
  std::string info = "Blue";
  std::string unit = "box";
  std::string supplierCode = "S-9";
  long priceType = 2;
};

// The catalogue item part: object part, location, source, display info,
// unit and supplier code (77 on), price type (48 on).
inline Bytes ItemPart(long version, unsigned short tag, const ItemFields& f) {
  Bytes out = Cat({Tag(tag), Z(f.code), Z(f.name), Short(f.v), Short(f.h), EmptyRef(version), Z(f.info)});
  if (version >= 77) out = Cat({out, Z(f.unit), Z(f.supplierCode)});
  if (version >= 48) out = Cat({out, Word(f.priceType)});
  return out;
}

struct PriceItem {
  long id;
  double retail;
  unsigned char before;
  std::string symbol;  // up to three bytes
};

inline Bytes PriceItems(const std::vector<PriceItem>& items, bool wide) {
  Bytes out = Word(items.size());
  for (const PriceItem& p : items) {
    out = Cat({out, Word(p.id), DoubleBytes(p.retail)});
    if (!wide) continue;
    Bytes sym(3, 0);
    for (std::size_t i = 0; i < p.symbol.size() && i < 3; ++i) sym[i] = p.symbol[i];
    out = Cat({out, Bytes{p.before}, sym});
  }
  return out;
}

// A tax group holding one tax; before version 48, whose taxes had another
// layout, one reference.
inline Bytes OneTaxGroup(long version, const std::string& code, double rate) {
  if (version < 48) return Cat({Tag(116), Tag(115), Z(code), Hex("00 00")});
  return Cat({Tag(116), Tag(114), Z(code), Z(code), DoubleBytes(rate), Word(0), Hex("00 00")});
}

struct LineFields {
  ItemFields item;
  bool withTaxes = true;  // one tax "V" at 17.5 %
  unsigned char keepOwnTax = 1;
  unsigned char followsList = 0;
  double retail = 12.5;
  double qty = 3.0;
  std::vector<PriceItem> prices = {{2, 12.5, 1, "$"}, {5, 11.0, 0, "EUR"}};
  double rate = 0.1;
  unsigned long updated = 0x01020304;
  double net = 0.0;
  short mode = 0;
  unsigned char show = 1;
  double listAtType = 12.0;
  double listAtBase = 11.5;
  unsigned char hasCost = 1;
  double cost = 7.25;
  std::string account = "4000";
  unsigned char hasListValue = 1;
  double listValue = 12.25;
  double qtyDiscount = 0.05;
};

// A quote line's whole stored form at `version`.
inline Bytes LineForm(long version, const LineFields& f, unsigned short tag = 55) {
  const bool entry = version >= 64;
  const Bytes taxes = f.withTaxes ? Cat({Hex("01"), OneTaxGroup(version, "V", 0.175)}) : Hex("00");
  const Bytes prices = f.prices.empty() ? Hex("00") : Cat({Hex("01"), PriceItems(f.prices, version >= 62)});
  Bytes out = ItemPart(version, tag, f.item);
  if (entry)
    out = Cat({out, taxes, Bytes{f.keepOwnTax, f.followsList}, DoubleBytes(f.retail), DoubleBytes(f.qty), prices});
  else
    out = Cat({out, DoubleBytes(f.qty)});
  out = Cat({out, DoubleBytes(f.rate)});
  if (!entry) out = Cat({out, DoubleBytes(f.retail)});
  out = Cat({out, version < 74 ? Word(f.updated) : Long8(f.updated), DoubleBytes(f.net), Short(f.mode),
             Bytes{f.show}, DoubleBytes(f.listAtType)});
  if (version >= 48) out = Cat({out, DoubleBytes(f.listAtBase)});
  out = Cat({out, Bytes{f.hasCost}, DoubleBytes(f.cost)});
  // Before 29 a line had no account code; until 64 a keep-own-tax flag
  // came with it.
  if (version >= 29) {
    if (!entry) out = Cat({out, Bytes{f.keepOwnTax}});
    out = Cat({out, Z(f.account)});
  }
  out = Cat({out, Bytes{f.hasListValue}, DoubleBytes(f.listValue)});
  if (!entry) {
    if (version >= 41) out = Cat({out, taxes});
    if (version >= 48) out = Cat({out, prices});
  }
  if (version >= 78) out = Cat({out, DoubleBytes(f.qtyDiscount)});
  return out;
}

}  // namespace catforms
}  // namespace recordstest

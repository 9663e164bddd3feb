#pragma once
// Stored forms the product record's tests build by hand.

#include <string>

#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {

// A stock event's stored form in the layout of `version`.
inline Bytes StockEventForm(long version, double quantity, const std::string& ref, long long date, bool counted,
                            short kind) {
  return Cat({Tag(118), DoubleBytes(quantity), Z(ref), version <= 73 ? Word((unsigned long)date) : Long8(date),
              Hex(counted ? "01" : "00"), version >= 45 ? Short((unsigned short)kind) : Bytes()});
}

// A plain list holding `objects`: its tag, the objects, the end mark.
inline Bytes ListForm(const Bytes& objects) { return Cat({Tag(67), objects, Hex("00 00")}); }

}  // namespace recordstest

#pragma once
// What the quote and invoice records' tests share: the contact records'
// fixture, and the pieces of the headers' stored forms in each layout.

#include <string>

#include "tests/contacts/records/ContactRecordsFixture.h"

namespace quotetest {

using namespace recordstest;

// Seconds since 1904 of a few moments, all within the 4-byte form.
constexpr long long kMarch2020 = 3666900000LL;
constexpr long long kJune2021 = 3706000000LL;
constexpr long long kDay = 86400;

// A time in the layout's form: 8 bytes signed from version 74, else 4
// bytes unsigned.
inline Bytes TimeForm(long version, long long t) { return version >= 74 ? Long8(t) : Word((unsigned long)t); }

// A name in a 32-byte field: its length, the bytes, zeros.
inline Bytes NameField(const std::string& name) {
  Bytes field = Cat({{(unsigned char)name.size()}, Text(name)});
  field.resize(32, 0);
  return field;
}

// The layout "Disk:" folder 12 `name` in the version's form; an empty name,
// and every name from version 78 on (whose form the writer completes with
// the file's path), is no layout.
inline Bytes LayoutRef(long version, const std::string& name = "Layout") {
  if (version >= 78) return Hex("00");
  if (version < 54) return name.empty() ? Bytes(68, 0) : Cat({NameField("Disk:"), Word(12), NameField(name)});
  if (name.empty()) return Cat({Bytes(32, 0), Word(0), {0}});
  return Cat({NameField("Disk:"), Word(12), {(unsigned char)name.size()}, Text(name), Short(0)});
}

// The file name of a reference.
inline std::string RefName(const FileRef& ref) { return std::string(reinterpret_cast<const char*>(ref.name + 1), ref.name[0]); }

// A quote header's form of the version under the class tag: "Kitchen
// refit", notes, valid June 2021, started March 2020, due three days
// later, chance 30, address 2, total 1234.5, still active, not a quote per
// page, then three pages, the layout and salesperson 5 where the version
// holds them.
inline Bytes QuoteHeaderForm(long version, unsigned short tag = 83) {
  // Before version 35 the record part is the tag, an old element id, the
  // name and then the stamp.
  const Bytes part = version >= 35 ? NamedPart(tag, "Kitchen refit")
                                   : Cat({Tag(tag), Word(4), Z("Kitchen refit"), Word(0)});
  Bytes out = Cat({part, Z("Call back in May"), TimeForm(version, kJune2021),
                   TimeForm(version, kMarch2020), TimeForm(version, kMarch2020 + 3 * kDay), Short(30), Word(2),
                   DoubleBytes(1234.5), Hex("01 00")});
  if (version >= 32) out = Cat({out, Word(3)});
  if (version >= 39) out = Cat({out, LayoutRef(version)});
  if (version >= 57) out = Cat({out, Word(5)});
  return out;
}

// A stage: confirmed and invoiced in March 2020, paid in June 2021 (or not
// paid), due 30 days after March 2020, completed, stock changed, exported
// as given, delivered 500 seconds after March 2020; in the version's form.
inline Bytes StageForm(long version, bool paid, bool exported) {
  const long long paidDate = paid ? kJune2021 : 1;
  if (version >= 74)
    return Cat({Long8(kMarch2020), Long8(1), Long8(1), Long8(kMarch2020 + 100), Long8(paidDate),
                Long8(kMarch2020 + 30 * kDay), {1, 1, (unsigned char)exported, 0}, Long8(kMarch2020 + 500)});
  return Cat({Word((unsigned long)kMarch2020), Word(1), Word(1), Word((unsigned long)(kMarch2020 + 100)),
              Word((unsigned long)paidDate), Word((unsigned long)(kMarch2020 + 30 * kDay)),
              {1, 1, (unsigned char)exported, 0}, Word((unsigned long)(kMarch2020 + 500))});
}

}  // namespace quotetest

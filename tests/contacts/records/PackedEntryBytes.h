/*
 * Builds the bytes of a packed entry from plain structs, so that a test can set any field and then
 * damage the result at a known place. Write lays down a blank header, appends the strings, values,
 * address records and links in that order, and finally fills in the header with the counts and the
 * section offsets it noted on the way. Numbers are stored high byte first and strings end in a
 * zero byte. Nothing is checked for consistency, so an Entry may contradict itself. SampleEntry
 * supplies a consistent one to start from.
 */
#pragma once
// Packed list entries written byte by byte, independently of the class
// that reads them: what another program's contact file may hold, whole or
// damaged.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace packedtest {

// No length is stored for bytes, so a reader has to know from type how many follow. The default
// type 4 is used in SampleEntry with no bytes, its text being in display.
struct Value {
  std::string code, display;
  long addressID = 0;
  short type = 4;
  std::vector<unsigned char> bytes;  // the value, as stored after the type
};

// The file name is written only when sameFile is false; otherwise whatever file holds is dropped.
struct Link {
  bool sameFile = true;
  long id = 0;
  std::string file, name;
};

// The header's address count comes from addressStrings, while records is written separately with
// no count of its own, so the two should have equal sizes unless a mismatch is wanted.
struct Entry {
  unsigned long lastTime = 0, pendingTime = 0;
  long defaultID = 0, deliveryID = 0;
  short defaultIndex = 1, deliveryIndex = 1;
  unsigned char flags = 0, flags2 = 0;
  std::vector<std::string> customerStrings = std::vector<std::string>(6);
  // Seventeen strings per address.
  std::vector<std::vector<std::string>> addressStrings;
  struct Record {
    long id = 0;
    unsigned long salesman = 0;
    unsigned char shortlists = 0;
  };
  std::vector<Record> records;
  std::vector<Value> values;
  std::vector<Link> links;
};

// Where the sections of a written entry begin.
struct Written {
  // The three offsets count from the start of bytes, the same numbers that the header holds.
  std::vector<unsigned char> bytes;
  long values = 0, addresses = 0, links = 0;
};

// Overwrites bytes that must already exist, as the vector is not grown. A value of 258 is stored
// as 1, 2; higher bits are dropped.
inline void Put16(std::vector<unsigned char>& b, long at, long v) {
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}
inline void Put32(std::vector<unsigned char>& b, long at, long v) {
  // The cast keeps the low 32 bits where long is wider, and makes the shift unsigned: -1 becomes
  // four 0xFF bytes.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(std::uint32_t(v) >> (24 - 8 * i));
}
inline void Add(std::vector<unsigned char>& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}
inline void Add32(std::vector<unsigned char>& b, long v) {
  // Grows first, because Put32 only overwrites.
  b.resize(b.size() + 4);
  Put32(b, long(b.size()) - 4, v);
}

inline Written Write(const Entry& e) {
  Written w;
  auto& b = w.bytes;
  // The fixed header takes 46 bytes. Bytes 21 and 41 are not set later and stay zero.
  b.assign(46, 0);
  for (const auto& s : e.customerStrings) Add(b, s);
  for (const auto& address : e.addressStrings)
    for (const auto& s : address) Add(b, s);
  // With no addresses and six empty strings this is 46 + 6 = 52.
  w.values = long(b.size());
  for (const auto& v : e.values) {
    Add(b, v.code);
    Add(b, v.display);
    Add32(b, v.addressID);
    b.push_back(static_cast<unsigned char>(v.type >> 8));
    b.push_back(static_cast<unsigned char>(v.type));
    b.insert(b.end(), v.bytes.begin(), v.bytes.end());
  }
  w.addresses = long(b.size());
  for (const auto& r : e.records) {
    Add32(b, r.id);
    Add32(b, long(r.salesman));
    b.push_back(r.shortlists);
    // The extra zero byte brings each record to ten bytes.
    b.push_back(0);
  }
  w.links = long(b.size());
  for (const auto& l : e.links) {
    b.push_back(l.sameFile ? 1 : 0);
    Add32(b, l.id);
    if (!l.sameFile) Add(b, l.file);
    Add(b, l.name);
  }
  // The header can only be filled now, since the section offsets were unknown until the sections
  // had been written.
  Put32(b, 0, long(e.lastTime));
  Put32(b, 4, long(e.pendingTime));
  Put32(b, 8, e.defaultID);
  Put32(b, 12, long(e.addressStrings.size()));
  Put16(b, 16, long(e.values.size()));
  Put16(b, 18, e.defaultIndex);
  b[20] = e.flags;
  Put32(b, 22, w.values);
  Put32(b, 26, e.deliveryID);
  Put32(b, 30, long(e.links.size()));
  Put32(b, 34, w.links);
  Put16(b, 38, e.deliveryIndex);
  b[40] = e.flags2;
  Put32(b, 42, w.addresses);
  return w;
}

inline std::vector<unsigned char> BigEndianDouble(double d) {
  // Shifting the copied bits gives the same order on any host: 12.5 becomes 0x40, 0x29 and six
  // zero bytes.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, 8);
  std::vector<unsigned char> out;
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(bits >> (56 - 8 * i)));
  return out;
}

// Seventeen strings of one address, each its field name and the address
// number ("Phone 2"); fields 50 and 55 are stored empty.
inline std::vector<std::string> AddressStrings(int n) {
  static const char* const names[] = {"", "First", "Last", "Title", "Job", "", "Line1", "Line2", "Post",
                                      "Town", "Country", "Phone", "Fax", "Mail", "Notes", "State", "Web"};
  std::vector<std::string> out;
  for (const char* name : names) out.push_back(*name ? std::string(name) + " " + std::to_string(n) : "");
  return out;
}

// Three addresses (ids 11, 12, 13; default 12, delivery 13), a yes/no, a
// text, a number and a date value, and a link of each kind.
inline Entry SampleEntry() {
  Entry e;
  e.customerStrings = {"1001\t1002\r", "ACME", "Acme Ltd", "Called", "Visit", "acme.com"};
  for (int i = 1; i <= 3; ++i) {
    e.addressStrings.push_back(AddressStrings(i));
    // The first round gives id 11, salesman 101 and shortlists 1, so a record read from the wrong
    // place shows up.
    e.records.push_back({10 + i, 100u + i, static_cast<unsigned char>(i)});
  }
  e.defaultID = 12;
  // Indexes count from 1: the second record has id 12, matching defaultID.
  e.defaultIndex = 2;
  e.deliveryID = 13;
  e.deliveryIndex = 3;
  e.values.push_back({"VIP", "Yes", 0, 1, {1}});
  e.values.push_back({"NOTE", "hello", 12, 4, {}});
  e.values.push_back({"SIZE", "12.5", 0, 2, BigEndianDouble(12.5)});
  e.values.push_back({"SEEN", "1/2/2020", 0, 5, {0, 0, 0, 0, 0xD9, 0x00, 0x00, 0x01}});
  e.links.push_back({true, 7, "", "Sister"});
  e.links.push_back({false, 8, "Group", "Cousin"});
  return e;
}

}  // namespace packedtest

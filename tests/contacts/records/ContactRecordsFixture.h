#pragma once
// What the contact records' tests share: the program's texts, a locale
// with known settings in a chosen region, the business records registered,
// and a stand-in for the customer's packed list entry that stores its
// block as the entry does (a handle field, dropped when read from an older
// layout).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/BusinessRecords.h"
#include "contacts/records/CPackedEntry.h"
#include "documents/shared/CMultiUserDoc.h"
#include "platform/intl/IntlSettings.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "store/objects/ObjectTestSupport.h"
#include "store/stream/CDBStream.h"
#include "util/dates/DateTime.h"
#include "util/services/StandardDialogService.h"

namespace recordstest {

using namespace objtest;

// A fixed "now": 2026-03-10 14:30:00.
inline LongDateTime FixedNow() { return LongDateToSeconds(2026, 3, 10, 14, 30, 0); }

constexpr unsigned long kLocalUser = 7;

class TestEntry : public CPackedEntry {
 public:
  TestEntry() = default;
  explicit TestEntry(Bytes bytes) : block(std::move(bytes)) {}
  [[nodiscard]] TestEntry* Copy() override { return new TestEntry(*this); }
  bool HasData() override { return !block.empty(); }
  // The flags byte lies at offset 20 of the block's head.
  bool GetFlag(long mask) override { return block.size() > 20 && (block[20] & mask) == mask; }
  void SetFlag(long mask, unsigned char on) override {
    if (block.size() <= 20) return;
    if (on)
      block[20] = (unsigned char)(block[20] | mask);
    else
      block[20] = (unsigned char)(block[20] & ~mask);
  }
  void StoreDB(CDBStream* s) override {
    s->StoreUnsignedLong((unsigned long)block.size());
    if (!block.empty()) s->StorePart(block.data(), long(block.size()));
  }
  void LoadDB(CDBStream* s) override {
    unsigned long size = 0;
    s->LoadUnsignedLong(&size);
    Bytes read(size);
    if (size) s->LoadPart(read.data(), long(size));
    block = s->GetVersionNum() < kStreamVersion ? Bytes() : read;
  }
  Bytes block;
};

// A 46-byte head with nothing after it.
inline Bytes EntryHead(unsigned char flags = 0) {
  Bytes head(46, 0);
  head[20] = flags;
  return head;
}

class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearResources();
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
    plat::SetIntlSettings(plat::Intl0Rec{});
    plat::SetNumberParts(plat::NumberParts{});
    SetDateTimeSource(FixedNow);
    CMultiUserDoc::SetLocalUserNumber(kLocalUser);
    locale = std::make_unique<CLocale>();
    RegisterBusinessRecords();
    SetPackedEntryMaker([] { return new TestEntry; });
  }
  void TearDown() override {
    SetPackedEntryMaker({});
    locale.reset();
    CMultiUserDoc::SetLocalUserNumber(0);
    SetDateTimeSource({});
    plat::UseProcessIntlSettings();
    plat::ClearResources();
  }
  void UseRegion(short region) {
    locale->SetRegion(region);
    locale->InitLocalVars();
  }
  std::unique_ptr<CLocale> locale;
};

// The alerts the records show, as their texts; every question is agreed to.
class RecordAlerts : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr message) override {
    shown.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
  }
  void AlertDialogString(short, short) override {}
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return true; }
  std::vector<std::string> shown;
};

// A record's stored form in the current layout, after the version word.
template <class T>
Bytes StoredForm(T& object) {
  return Stored(object);
}

// A record without string id and name: its record part.
inline Bytes PlainPart(unsigned short tag, unsigned long stamp = 0) {
  return Cat({Tag(tag), Word(stamp), Hex("00 00"), Tag(tag)});
}
// A record with a name only.
inline Bytes NamedPart(unsigned short tag, const std::string& name, unsigned long stamp = 0) {
  return Cat({Tag(tag), Word(stamp), Hex("00 02"), Tag(tag), Z(name)});
}
// A record with a string id and a name.
inline Bytes CodedPart(unsigned short tag, const std::string& code, const std::string& name,
                       unsigned long stamp = 0) {
  return Cat({Tag(tag), Word(stamp), Hex("00 03"), Tag(tag), Z(code), Z(name)});
}

inline Bytes Short(unsigned short v) { return {(unsigned char)(v >> 8), (unsigned char)v}; }
inline Bytes Long8(long long v) {
  Bytes out;
  for (int shift = 56; shift >= 0; shift -= 8) out.push_back((unsigned char)((unsigned long long)v >> shift));
  return out;
}
inline Bytes DoubleBytes(double d) {
  unsigned long long bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return Long8((long long)bits);
}

}  // namespace recordstest

#pragma once
// A customer packed into one block for the contact list, the contact index
// and the contact-group files: the few numbers, texts, addresses, property
// values and links a list shows and searches, read field by field without
// loading the customer's records. The byte layout is in FORMATS.md beside
// this file.
//
// Blocks are read from files other programs wrote, so every block taken in
// is checked whole first (IsValidBlock) and a damaged one is dropped as if
// it had never been stored: its customer is then packed again from its own
// file. Readers never look outside the block.

#include <cstddef>
#include <vector>

#include "contacts/records/CPackedEntry.h"
#include "framework/core/CString.h"
#include "platform/types.h"
#include "util/files/FileRef.h"

class CCustomer;
class CDBStream;

// Field numbers of a packed entry.
enum : long {
  kEntryLastTime = 0,
  kEntryPendingTime = 1,
  kEntryFlags = 2,
  kEntryDefaultID = 3,
  kEntryDefaultIndex = 4,
  kEntryDeliveryID = 5,
  kEntryDeliveryIndex = 6,
  kEntryFlags2 = 7,
  kEntryDocNumbers = 20,
  kEntryCode = 21,
  kEntryName = 22,
  kEntryLastText = 23,
  kEntryPendingText = 24,
  kEntryDomains = 25,
  kEntryWholeContact = 50,
  kEntryFirstName = 51,
  kEntryLastName = 52,
  kEntryTitle = 53,
  kEntryJobTitle = 54,
  kEntryWholeAddress = 55,
  kEntryAddress1 = 56,
  kEntryAddress2 = 57,
  kEntryPostCode = 58,
  kEntryTown = 59,
  kEntryCountry = 60,
  kEntryPhone = 61,
  kEntryFax = 62,
  kEntryEMail = 63,
  kEntryNotes = 64,
  kEntryState = 65,
  kEntryWebSite = 66,
  kEntryTitleWholeName = 67,
  kEntryTitleLastName = 68,
};

// Bits of the flags byte (field 2).
constexpr long kEntryPostCodeAfter = 1;
constexpr long kEntryHasQuotes = 2;
constexpr long kEntryHasInvoices = 4;
constexpr long kEntryHasMemos = 8;
constexpr long kEntryHasAutoTodos = 16;
constexpr long kEntryHasDocs = 32;
constexpr long kEntryHasEMails = 64;
constexpr long kEntryHasLinks = 128;
// Bits of the second flags byte (field 7).
constexpr long kEntryHasState = 1;
constexpr long kEntryDontLinkEMails = 2;

// The stored types of a property value record; 5 is an older date.
constexpr short kEntryOldDateType = 5;

// One address as the entry keeps it beside its texts.
struct CustAddressRecord {
  long id = 0;
  unsigned long salesmanNum = 0;
  unsigned char shortlistAttrs = 0;
  bool operator==(const CustAddressRecord&) const = default;
};

class CCustHandle : public CPackedEntry {
 public:
  // Size of the head before the string section.
  static constexpr long kHeadSize = 46;
  // Strings of the customer, then of each address.
  static constexpr long kCustomerStrings = 6;
  static constexpr long kAddressStrings = 17;
  static constexpr long kAddressRecordSize = 10;

  // No block (HasData false).
  CCustHandle() = default;
  // Packs a customer that holds its header and lists.
  explicit CCustHandle(CCustomer* customer);
  // A copy with a block of its own.
  CCustHandle(const CCustHandle& other);
  CCustHandle& operator=(const CCustHandle&) = delete;
  ~CCustHandle() override = default;
  [[nodiscard]] CCustHandle* Copy() override;

  bool HasData() override { return !block.empty(); }

  // The answer of a field: numbers (fields 0, 1, 3 to 6) converted into a
  // scratch field of this object, the flag bytes (2, 7) and strings in
  // place inside the block. Above 25 `index` chooses the address (0 the
  // default, -1 the delivery address). Fails with 39 without a block.
  const void* GetData(long field, long index);
  // The text of a field; 50, 55, 67 and 68 composed. Valid until the next
  // call; the empty text without a block.
  const CString& GetStringData(long field, long index);
  // The numbers of fields 0 to 7 (0 for any other field); fails with 39
  // without a block.
  long GetNumber(long field);

  // True only when every bit of the mask is set. In region 1 the has-state
  // bit counts as set whatever is stored.
  bool GetFlag(long mask) override;
  void SetFlag(long mask, unsigned char on) override;
  bool GetFlag2(long mask) const;
  void SetFlag2(long mask, unsigned char on);

  // 1 without a block.
  long GetNumAddresses() const;
  // Index 0 is the default address; an index with no record answers an
  // empty one. Answered by value, so an answer stays true however many
  // others are asked for.
  CustAddressRecord GetAddressStruct(long index) const;
  // The index of the address with that id; the default index when none has
  // it, 1 without a block.
  long GetAddrIndexByID(long id) const;
  // Whether a link to customer `id` of `file` exists (null: of this
  // customer's own file); `name` then gets the link's name.
  bool HasChildLink(const FileRef* file, long id, CString& name);

  // Offset of the value record of a property at an address (0: the
  // default address), -1 when none, 0 without a block.
  long GetPropStartPos(const char* code, long addressID) const;
  short GetPropType(long pos) const;
  bool GetBoolValue(long pos) const;
  double GetNumValue(long pos) const;
  plat::SInt64 GetDateValue(long pos) const;
  const CString& GetValueName(long pos);

  void StoreDB(CDBStream* stream) override;
  // Reads a block; an empty one, one from a stream older than version 80
  // and one that fails IsValidBlock are dropped.
  void LoadDB(CDBStream* stream) override;

  // Whether the bytes are a whole packed entry that every reader above can
  // walk without leaving them.
  static bool IsValidBlock(const unsigned char* bytes, std::size_t size);
  // Takes the bytes when they are valid; otherwise drops the block.
  bool SetBlock(std::vector<unsigned char> bytes);
  const std::vector<unsigned char>& Block() const { return block; }

  // The packing primitives: big-endian numbers and zero-terminated texts
  // appended to the block.
  void AppendBoolean(bool on);
  void AppendShort(short value);
  void AppendLong(long value);
  void AppendDouble(double value);
  void AppendDateTime(plat::SInt64 seconds);
  void AppendCString(const char* text);

 private:
  struct Sections {
    long values = 0, valuesEnd = 0, addresses = 0, addressesEnd = 0, links = 0, end = 0;
  };
  Sections GetSections() const;
  long HeadLong(long offset) const;
  short HeadShort(long offset) const;
  // The text of string `number` (1-based) of the string section; the first
  // string when there is no such string.
  const char* NthString(long number) const;
  const char* FieldString(long field, long index) const;
  long ChooseAddress(long index) const;
  // Field 55: the address's parts composed as an address record composes
  // them, empty parts skipped (CCustHandlePack.cpp).
  CString ComposeWholeAddress(long index);
  void PutLong(long offset, long value);
  void PutShort(long offset, short value);
  // Packs `customer` into the block (CCustHandlePack.cpp).
  void Pack(CCustomer* customer);

  std::vector<unsigned char> block;
  CString itsTextView;
  // Scratch answers of GetData, in the processor's order.
  unsigned long itsLastTime = 0;
  unsigned long itsPendingTime = 0;
  long itsDefaultID = 0;
  short itsDefaultIndex = 0;
  long itsDeliveryID = 0;
  short itsDeliveryIndex = 0;
};

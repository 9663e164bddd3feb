/*
 * Answers questions about a customer from one packed byte block: a fixed head, then strings,
 * property values, address records and links. Bytes from outside come in through SetBlock, which
 * LoadDB also uses and which takes them when IsValidBlock agrees; the Append methods build a block
 * in place. The readers find their data from offsets and counts in the head and by walking records
 * from a section's start. GetData serves the numbered fields and points into the block or at a
 * scratch member. GetStringData and GetValueName share one text member, so a call to either
 * replaces the other's answer.
 */
#include "contacts/records/CCustHandle.h"

#include <cstring>
#include <limits>

#include "framework/core/Failures.h"
#include "platform/memory/Memory.h"
#include "documents/office/CustPropLayers.h"
#include "prefs/CLocale.h"
#include "store/objects/StoreIds.h"
#include "store/recordfile/BigEndian.h"
#include "store/stream/CDBStream.h"

namespace cust_handle_layout {

// Head offsets; the layout is in FORMATS.md.
constexpr long kOffLastTime = 0;
constexpr long kOffPendingTime = 4;
constexpr long kOffDefaultID = 8;
constexpr long kOffAddressCount = 12;
constexpr long kOffValueCount = 16;
constexpr long kOffDefaultIndex = 18;
// One byte is read here, while the next field starts at 22; packing leaves the byte at 21 zero.
constexpr long kOffFlags = 20;
constexpr long kOffValues = 22;
constexpr long kOffDeliveryID = 26;
constexpr long kOffLinkCount = 30;
constexpr long kOffLinks = 34;
constexpr long kOffDeliveryIndex = 38;
constexpr long kOffFlags2 = 40;
// The last head field: 42 plus its 4 bytes gives 46, which is kHeadSize, where the strings start.
constexpr long kOffAddresses = 42;

// Missing data, as the customer's own failures name it.
constexpr short kErrNoListData = 39;

// The region in which a customer without the has-state bit still has a
// state line: its stored town is the state.
constexpr short kStateLineRegion = 1;

// Without a current locale the answer is false, and town and state are then read just as stored.
bool StateLineRegion() {
  CLocale* locale = CLocale::Current();
  return locale && locale->GetRegion() == kStateLineRegion;
}

// The high word comes first, as AppendDateTime writes it: words 1 and 2 give 4294967298. The cast
// must come before the shift, since a 32-bit value cannot be shifted by 32.
std::uint64_t GetU64(const unsigned char* p) {
  return std::uint64_t(recfile::GetU32(p)) << 32 | recfile::GetU32(p + 4);
}

// The length of the zero-terminated text at `from` that ends before
// `end`, or -1 when no terminator lies inside.
long TextLength(const unsigned char* bytes, long from, long end) {
  if (from < 0 || from >= end) return -1;
  const void* zero = std::memchr(bytes + from, 0, std::size_t(end - from));
  return zero ? long(static_cast<const unsigned char*>(zero) - (bytes + from)) : -1;
}

// Steps over one value record at `pos`; the next record's offset, or -1
// when the record does not lie whole before `end`.
long SkipValueRecord(const unsigned char* bytes, long pos, long end) {
  // The two texts are the property code and the value name. A length leaves out the terminator,
  // hence the extra 1.
  for (int text = 0; text < 2; ++text) {
    const long length = TextLength(bytes, pos, end);
    if (length < 0) return -1;
    pos += length + 1;
  }
  // Six fixed bytes follow the texts: a 4-byte address id and the 2-byte type. A number record
  // with code "AB" and an empty name takes 3 + 1 + 6 + 8 = 18 bytes.
  if (end - pos < 6) return -1;
  const short type = short(bytes[pos + 4] << 8 | bytes[pos + 5]);
  pos += 6;
  long valueBytes = 0;
  // Types not listed have no value bytes. The widths must match what Pack appends, or the next
  // record is read from the wrong place.
  if (type == kPropYesNo) valueBytes = 1;
  else if (type == kPropNumber || type == kPropDateTime || type == kEntryOldDateType) valueBytes = 8;
  if (end - pos < valueBytes) return -1;
  return pos + valueBytes;
}

// Steps over one link record; -1 when it does not lie whole before `end`.
long SkipLinkRecord(const unsigned char* bytes, long pos, long end) {
  if (pos < 0 || end - pos < 5) return -1;
  const bool sameFile = bytes[pos] != 0;
  pos += 5;
  // A link inside the customer's own file has just its name; a link to another file has that
  // file's name before it. The loop therefore runs once or twice.
  for (int text = sameFile ? 1 : 0; text < 2; ++text) {
    const long length = TextLength(bytes, pos, end);
    if (length < 0) return -1;
    pos += length + 1;
  }
  return pos;
}

}  // namespace cust_handle_layout

using namespace cust_handle_layout;

// Just the block is copied. The scratch members and the text view start fresh, so a pointer got
// from one object does not depend on the other.
CCustHandle::CCustHandle(const CCustHandle& other) : block(other.block) {}

CCustHandle* CCustHandle::Copy() { return new CCustHandle(*this); }

// The offset is not checked against the block, so the public methods test for an empty block
// before they get here.
long CCustHandle::HeadLong(long offset) const { return recfile::GetI32(block.data() + offset); }

// The cast to short brings back the sign: FF FF reads as -1, and 01 02 as 258.
short CCustHandle::HeadShort(long offset) const { return short(block[offset] << 8 | block[offset + 1]); }

void CCustHandle::PutLong(long offset, long value) { recfile::PutI32(block.data() + offset, std::int32_t(value)); }

void CCustHandle::PutShort(long offset, short value) {
  block[offset] = static_cast<unsigned char>(std::uint16_t(value) >> 8);
  block[offset + 1] = static_cast<unsigned char>(value);
}

CCustHandle::Sections CCustHandle::GetSections() const {
  Sections s;
  s.end = long(block.size());
  s.values = HeadLong(kOffValues);
  s.addresses = HeadLong(kOffAddresses);
  s.links = HeadLong(kOffLinks);
  // An offset of 0 means a missing section, and the one before it then runs on to the next start.
  // With no address records and links at 300, the values end at 300; with neither, they end with
  // the block.
  s.addressesEnd = s.links ? s.links : s.end;
  s.valuesEnd = s.addresses ? s.addresses : s.addressesEnd;
  return s;
}

bool CCustHandle::IsValidBlock(const unsigned char* bytes, std::size_t size) {
  // Offsets are signed 32-bit numbers, so a larger block could not be addressed. The lower limit
  // turns away an empty block before the head is read.
  if (size < std::size_t(kHeadSize) || size > std::size_t(std::numeric_limits<std::int32_t>::max())) return false;
  const long end = long(size);
  const long values = recfile::GetI32(bytes + kOffValues);
  const long addresses = recfile::GetI32(bytes + kOffAddresses);
  const long links = recfile::GetI32(bytes + kOffLinks);
  const long addressCount = recfile::GetI32(bytes + kOffAddressCount);
  const long valueCount = short(bytes[kOffValueCount] << 8 | bytes[kOffValueCount + 1]);
  const long linkCount = recfile::GetI32(bytes + kOffLinkCount);
  if (addressCount < 0 || valueCount < 0 || linkCount < 0) return false;
  // The string section always ends at the values; the address records and
  // the links may be missing (offset 0), the links only when there are none.
  if (values < kHeadSize || values > end) return false;
  if (links == 0 && linkCount != 0) return false;
  const long linksAt = links ? links : end;
  const long addressesAt = addresses ? addresses : linksAt;
  if (addresses != 0 && addresses < values) return false;
  if (links != 0 && links < (addresses != 0 ? addresses : values)) return false;
  if (addressesAt > linksAt || linksAt > end) return false;
  // Dividing the room avoids a product that could overflow where long has 32 bits. With 25 bytes
  // there is room for 2 whole records, so a count of 3 fails.
  if (addresses != 0 && (linksAt - addresses) / kAddressRecordSize < addressCount) return false;

  // Every string the walk may ask for lies inside the string section.
  const long long strings = kCustomerStrings + (long long)kAddressStrings * addressCount;
  // Turns away an impossible count before the walk: 2 addresses need 6 + 34 = 40 strings, so a
  // section under 40 bytes cannot hold them.
  if (strings > values - kHeadSize) return false;  // each takes a byte at least
  long pos = kHeadSize;
  for (long long n = 0; n < strings; ++n) {
    const long length = TextLength(bytes, pos, values);
    if (length < 0) return false;
    pos += length + 1;
  }
  // The bound is the start of the next section, so a value record cannot run into the address
  // records or the links.
  pos = values;
  for (long n = 0; n < valueCount; ++n)
    if ((pos = SkipValueRecord(bytes, pos, addressesAt)) < 0) return false;
  pos = linksAt;
  for (long n = 0; n < linkCount; ++n)
    if ((pos = SkipLinkRecord(bytes, pos, end)) < 0) return false;
  return true;
}

// A refusal also loses the block held before, so HasData is false after it.
bool CCustHandle::SetBlock(std::vector<unsigned char> bytes) {
  if (!IsValidBlock(bytes.data(), bytes.size())) {
    block.clear();
    return false;
  }
  block = std::move(bytes);
  return true;
}

// Strings have no offset table: the walk starts after the head and passes number - 1 terminators.
// The pointer leads into the block and is good until the block changes.
const char* CCustHandle::NthString(long number) const {
  const auto* bytes = block.data();
  const long values = HeadLong(kOffValues);
  const char* first = reinterpret_cast<const char*>(bytes + kHeadSize);
  if (number < 1) return first;
  long pos = kHeadSize;
  for (long n = 1; n < number; ++n) {
    const long length = TextLength(bytes, pos, values);
    if (length < 0) return first;
    pos += length + 1;
  }
  return TextLength(bytes, pos, values) < 0 ? first : reinterpret_cast<const char*>(bytes + pos);
}

// Just 0 and -1 are resolved here; another index passes unchanged, and FieldString checks the
// string number it leads to. A stored index is limited to the address count and then raised to at
// least 1: a stored 5 with 3 addresses gives 3.
long CCustHandle::ChooseAddress(long index) const {
  if (index != 0 && index != -1) return index;
  long chosen = HeadShort(index == 0 ? kOffDefaultIndex : kOffDeliveryIndex);
  const long count = HeadLong(kOffAddressCount);
  if (chosen > count) chosen = count;
  return chosen < 1 ? 1 : chosen;
}

const char* CCustHandle::FieldString(long field, long index) const {
  if (field >= kEntryDocNumbers && field <= kEntryDomains) return NthString(field - kEntryDocNumbers + 1);
  // The composed fields have no text of their own and get the first string, as unknown numbers do;
  // GetStringData builds them from their parts instead.
  if (field <= kEntryWholeContact || field == kEntryWholeAddress || field > kEntryWebSite) return NthString(1);
  // The stored bit is read directly, because GetFlag2 counts it as set in this region. When it is
  // clear, the town's text is given as the state and the town is empty.
  const bool stateIsTown = StateLineRegion() && !(block[kOffFlags2] & kEntryHasState);
  if (stateIsTown && field == kEntryTown) return "";
  if (stateIsTown && field == kEntryState) field = kEntryTown;
  const long address = ChooseAddress(index);
  // Strings 1 to 6 are the customer's, so field 50 of address 1 is string 7, and a further address
  // adds 17. The town (59) of address 2 is 17 + 59 - 43 = 33. The product is taken in long long so
  // that a large index does not overflow a 32-bit long.
  const long long number = (long long)(address - 1) * kAddressStrings + field - 43;
  if (number < 1 || number > kCustomerStrings + (long long)kAddressStrings * HeadLong(kOffAddressCount))
    return NthString(1);
  return NthString(long(number));
}

// A converted number sits in a member that the next call for the same field overwrites. A flag
// byte or a stored text is a pointer into the block and goes when the block does.
const void* CCustHandle::GetData(long field, long index) {
  if (block.empty()) FailStore(kErrNoListData);
  switch (field) {
    case kEntryLastTime:
      itsLastTime = recfile::GetU32(block.data() + kOffLastTime);
      return &itsLastTime;
    case kEntryPendingTime:
      itsPendingTime = recfile::GetU32(block.data() + kOffPendingTime);
      return &itsPendingTime;
    case kEntryFlags:
      return block.data() + kOffFlags;
    case kEntryDefaultID:
      itsDefaultID = HeadLong(kOffDefaultID);
      return &itsDefaultID;
    case kEntryDefaultIndex:
      itsDefaultIndex = HeadShort(kOffDefaultIndex);
      return &itsDefaultIndex;
    case kEntryDeliveryID:
      itsDeliveryID = HeadLong(kOffDeliveryID);
      return &itsDeliveryID;
    case kEntryDeliveryIndex:
      itsDeliveryIndex = HeadShort(kOffDeliveryIndex);
      return &itsDeliveryIndex;
    case kEntryFlags2:
      return block.data() + kOffFlags2;
    default:
      return FieldString(field, index);
  }
}

long CCustHandle::GetNumber(long field) {
  // GetData runs first, so a missing block fails for an unknown field too. The casts below must
  // match the types of the members GetData fills, as the pointer carries no type.
  const void* answer = GetData(field, 0);
  switch (field) {
    case kEntryLastTime:
    case kEntryPendingTime:
      return long(*static_cast<const unsigned long*>(answer));
    case kEntryFlags:
    case kEntryFlags2:
      return *static_cast<const unsigned char*>(answer);
    case kEntryDefaultID:
    case kEntryDeliveryID:
      return *static_cast<const long*>(answer);
    case kEntryDefaultIndex:
    case kEntryDeliveryIndex:
      return *static_cast<const short*>(answer);
    default:
      return 0;
  }
}

const CString& CCustHandle::GetStringData(long field, long index) {
  if (block.empty()) {
    itsTextView = "";
    return itsTextView;
  }
  const auto text = [&](long f) { return CString(static_cast<const char*>(GetData(f, index))); };
  // The space goes in just between two non-empty parts: "Dr", an empty first name and "Lee" give
  // "Dr Lee" with a single space.
  const auto joined = [](const CString& a, const CString& b) {
    CString out(a);
    if (!a.IsEmpty() && !b.IsEmpty()) out += " ";
    out += b;
    return out;
  };
  switch (field) {
    case kEntryWholeContact:
      itsTextView = joined(text(kEntryFirstName), text(kEntryLastName));
      break;
    case kEntryTitleWholeName:
      itsTextView = joined(text(kEntryTitle), joined(text(kEntryFirstName), text(kEntryLastName)));
      break;
    case kEntryTitleLastName:
      itsTextView = joined(text(kEntryTitle), text(kEntryLastName));
      break;
    case kEntryWholeAddress:
      itsTextView = ComposeWholeAddress(index);
      break;
    // The answer is taken as zero-terminated text, which suits the text fields from 20 up; fields
    // 0 to 7 belong to GetNumber.
    default:
      itsTextView = text(field);
      break;
  }
  return itsTextView;
}

bool CCustHandle::GetFlag(long mask) {
  return !block.empty() && (block[kOffFlags] & mask) == mask;
}

void CCustHandle::SetFlag(long mask, unsigned char on) {
  if (block.empty()) return;
  block[kOffFlags] = static_cast<unsigned char>(on ? block[kOffFlags] | mask : block[kOffFlags] & ~mask);
}

bool CCustHandle::GetFlag2(long mask) const {
  if (block.empty()) return false;
  // This holds for exactly this mask; a mask that adds another bit is tested against the stored
  // byte.
  if (mask == kEntryHasState && StateLineRegion()) return true;
  return (block[kOffFlags2] & mask) == mask;
}

void CCustHandle::SetFlag2(long mask, unsigned char on) {
  if (block.empty()) return;
  block[kOffFlags2] = static_cast<unsigned char>(on ? block[kOffFlags2] | mask : block[kOffFlags2] & ~mask);
}

long CCustHandle::GetNumAddresses() const { return block.empty() ? 1 : HeadLong(kOffAddressCount); }

CustAddressRecord CCustHandle::GetAddressStruct(long index) const {
  CustAddressRecord record;
  if (block.empty()) return record;
  const long addresses = HeadLong(kOffAddresses);
  // Unlike in the text fields, -1 does not mean the delivery address here, and an index past the
  // count is not pulled back; both give the empty record.
  if (index == 0) index = HeadShort(kOffDefaultIndex);
  if (addresses == 0 || index < 1 || index > HeadLong(kOffAddressCount)) return record;
  // A record holds the id at 0, the salesman number at 4 and the attributes at 8; its tenth byte
  // is not read. Record 3 starts 20 bytes into the section.
  const unsigned char* at = block.data() + addresses + (index - 1) * kAddressRecordSize;
  record.id = recfile::GetI32(at);
  record.salesmanNum = recfile::GetU32(at + 4);
  record.shortlistAttrs = at[8];
  return record;
}

long CCustHandle::GetAddrIndexByID(long id) const {
  if (block.empty()) return 1;
  const long addresses = HeadLong(kOffAddresses);
  // An id of 0 is not searched for and goes straight to the default index.
  if (id != 0 && addresses != 0) {
    const long count = HeadLong(kOffAddressCount);
    for (long i = 1; i <= count; ++i)
      if (recfile::GetI32(block.data() + addresses + (i - 1) * kAddressRecordSize) == id) return i;
  }
  return HeadShort(kOffDefaultIndex);
}

bool CCustHandle::HasChildLink(const FileRef* file, long id, CString& name) {
  if (block.empty()) return false;
  const Sections s = GetSections();
  if (s.links == 0) return false;
  const auto* bytes = block.data();
  const long count = HeadLong(kOffLinkCount);
  long pos = s.links;
  for (long n = 0; n < count && pos >= 0; ++n) {
    const bool sameFile = bytes[pos] != 0;
    const long linkID = recfile::GetI32(bytes + pos + 1);
    long text = pos + 5;
    // A null `file` matches same-file links, a given one matches links that store a file name.
    // This also keeps a null `file` from being read in the comparison below.
    bool fileMatches = sameFile ? file == nullptr : file != nullptr;
    if (!sameFile) {
      const long length = TextLength(bytes, text, s.end);
      if (length < 0) return false;
      // Only the names are compared: the same file may lie on another
      // volume or folder for the program that wrote the entry.
      fileMatches = fileMatches && length == file->name[0] && std::memcmp(bytes + text, file->name + 1, std::size_t(length)) == 0;
      text += length + 1;
    }
    if (fileMatches && linkID == id) {
      if (TextLength(bytes, text, s.end) < 0) return false;
      name = reinterpret_cast<const char*>(bytes + text);
      return true;
    }
    pos = SkipLinkRecord(bytes, pos, s.end);
  }
  return false;
}

long CCustHandle::GetPropStartPos(const char* code, long addressID) const {
  if (block.empty()) return 0;
  const long count = HeadShort(kOffValueCount);
  if (count <= 0) return -1;
  const Sections s = GetSections();
  const auto* bytes = block.data();
  const long defaultID = HeadLong(kOffDefaultID);
  long pos = s.values;
  for (long n = 0; n < count; ++n) {
    const long codeLength = TextLength(bytes, pos, s.valuesEnd);
    if (codeLength < 0) return -1;
    const long nameLength = TextLength(bytes, pos + codeLength + 1, s.valuesEnd);
    // The 2 stands for the two terminators and the 4 for the address id read next.
    if (nameLength < 0 || pos + codeLength + nameLength + 2 + 4 > s.valuesEnd) return -1;
    const long recordAddress = recfile::GetI32(bytes + pos + codeLength + nameLength + 2);
    const bool codeMatches = std::strcmp(reinterpret_cast<const char*>(bytes + pos), code ? code : "") == 0;
    // Address 0 accepts a record stored with 0 or with the default address's id, whichever comes
    // first. Another id accepts just its own records and does not fall back to those stored with
    // 0.
    if (codeMatches && (recordAddress == addressID || (addressID == 0 && recordAddress == defaultID))) return pos;
    pos = SkipValueRecord(bytes, pos, s.valuesEnd);
    if (pos < 0) return -1;
  }
  return -1;
}

namespace cust_handle_layout {

// Where the type word of the value record at `pos` lies, or -1 when `pos`
// is not the start of a whole record of the value section.
long TypeOffset(const std::vector<unsigned char>& block, long pos, long valuesStart, long valuesEnd) {
  // The start test turns away the 0 and -1 that GetPropStartPos gives when it finds nothing. Once
  // the skip succeeds, both texts are known to end inside the section, so their lengths need no
  // test.
  if (block.empty() || pos < valuesStart || SkipValueRecord(block.data(), pos, valuesEnd) < 0) return -1;
  const long codeLength = TextLength(block.data(), pos, valuesEnd);
  const long nameLength = TextLength(block.data(), pos + codeLength + 1, valuesEnd);
  return pos + codeLength + nameLength + 2 + 4;
}

}  // namespace cust_handle_layout

short CCustHandle::GetPropType(long pos) const {
  if (block.empty()) return 0;
  const Sections s = GetSections();
  const long at = TypeOffset(block, pos, s.values, s.valuesEnd);
  return at < 0 ? 0 : HeadShort(at);
}

bool CCustHandle::GetBoolValue(long pos) const {
  if (GetPropType(pos) != kPropYesNo) return false;
  const Sections s = GetSections();
  // The value begins right after the 2-byte type word.
  return block[TypeOffset(block, pos, s.values, s.valuesEnd) + 2] != 0;
}

double CCustHandle::GetNumValue(long pos) const {
  if (GetPropType(pos) != kPropNumber) return 0;
  const Sections s = GetSections();
  // The 8 bytes are the double's own bit pattern, so they are copied into place and not converted
  // as a number.
  const std::uint64_t bits = GetU64(block.data() + TypeOffset(block, pos, s.values, s.valuesEnd) + 2);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

plat::SInt64 CCustHandle::GetDateValue(long pos) const {
  const short type = GetPropType(pos);
  // The older date type has the same 8-byte width, and its value is given back unconverted.
  if (type != kPropDateTime && type != kEntryOldDateType) return 0;
  const Sections s = GetSections();
  return plat::SInt64(GetU64(block.data() + TypeOffset(block, pos, s.values, s.valuesEnd) + 2));
}

const CString& CCustHandle::GetValueName(long pos) {
  itsTextView = "";
  if (block.empty()) return itsTextView;
  const Sections s = GetSections();
  if (TypeOffset(block, pos, s.values, s.valuesEnd) < 0) return itsTextView;
  const long codeLength = TextLength(block.data(), pos, s.valuesEnd);
  itsTextView = reinterpret_cast<const char*>(block.data() + pos + codeLength + 1);
  return itsTextView;
}

void CCustHandle::StoreDB(CDBStream* stream) {
  // The length goes first, then the bytes; without a block just a length of 0 is written.
  stream->StoreUnsignedLong(static_cast<unsigned long>(block.size()));
  if (!block.empty()) stream->StorePart(block.data(), long(block.size()));
}

void CCustHandle::LoadDB(CDBStream* stream) {
  Handle loaded = nullptr;
  // The handle is read whatever the version, so the stream moves past old bytes even when they are
  // dropped afterwards.
  stream->LoadHandle(&loaded);
  std::vector<unsigned char> bytes;
  if (loaded) {
    const auto* data = reinterpret_cast<const unsigned char*>(*loaded);
    bytes.assign(data, data + plat::GetHandleSize(loaded));
    plat::DisposeHandle(loaded);
  }
  // Entries before version 80 were packed in another layout: such a
  // customer is packed again from its own file.
  if (stream->GetVersionNum() < 80) bytes.clear();
  // Cleared or missing bytes are shorter than the head, so SetBlock refuses them and the object
  // ends without a block.
  SetBlock(std::move(bytes));
}

void CCustHandle::AppendBoolean(bool on) { block.push_back(on ? 1 : 0); }

void CCustHandle::AppendShort(short value) {
  block.push_back(static_cast<unsigned char>(std::uint16_t(value) >> 8));
  block.push_back(static_cast<unsigned char>(value));
}

void CCustHandle::AppendLong(long value) {
  unsigned char bytes[4];
  recfile::PutI32(bytes, std::int32_t(value));
  block.insert(block.end(), bytes, bytes + 4);
}

// Written as two 32-bit halves, the high one first: 4294967301 becomes the words 1 and 5.
void CCustHandle::AppendDateTime(plat::SInt64 seconds) {
  AppendLong(long(std::int32_t(std::uint64_t(seconds) >> 32)));
  AppendLong(long(std::int32_t(std::uint32_t(std::uint64_t(seconds)))));
}

// The bit pattern goes through the date writer, since both values are 8 bytes in the same order;
// GetNumValue reverses this.
void CCustHandle::AppendDouble(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  AppendDateTime(plat::SInt64(bits));
}

// A null text is stored as an empty one. The terminator is written even then, because strings are
// found by counting and a left-out one would shift those after it. `text` must not point into this
// block, as insert may move its bytes.
void CCustHandle::AppendCString(const char* text) {
  const std::size_t length = text ? std::strlen(text) : 0;
  block.insert(block.end(), text, text + length);
  block.push_back(0);
}

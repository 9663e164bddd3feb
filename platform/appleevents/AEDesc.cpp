/*
 * Implements Apple event descriptors as a type code plus an owned heap block, which is either flat
 * bytes or a list, record or event of nested descriptors. Values are copied deeply on the way in
 * and on the way out, so each descriptor has one owner and must be released with AEDisposeDesc.
 * The public calls check their arguments, find an item by index or keyword, and pass it to Coerce,
 * which converts to the wanted type. Structured values are turned into bytes by Flatten when a
 * caller asks for data or a size.
 */
#include "platform/appleevents/AEDesc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/appleevents/AEDescData_p.h"

namespace plat {

// ---- storage -------------------------------------------------------------

AEDescData::~AEDescData() {
  // Disposing a nested descriptor deletes its own block, so a whole tree is freed by recursion
  // from the top.
  for (auto& i : items) AEDisposeDesc(&i.desc);
  for (auto& a : attributes) AEDisposeDesc(&a.desc);
}

// A descriptor without a block counts as flat, so callers may read the block after this returns
// true.
bool IsStructured(const AEDesc& d) { return d.dataHandle && d.dataHandle->shape != AEDescData::Shape::flat; }

// Both records and events hold their items by keyword; lists do not.
bool IsKeyed(const AEDesc& d) {
  return d.dataHandle &&
         (d.dataHandle->shape == AEDescData::Shape::record || d.dataHandle->shape == AEDescData::Shape::event);
}

// Gives the first match, as a pointer into the vector: adding or erasing items makes it invalid.
AEDescItem* FindItem(std::vector<AEDescItem>& items, AEKeyword keyword) {
  auto it = std::find_if(items.begin(), items.end(), [keyword](const AEDescItem& i) { return i.keyword == keyword; });
  return it == items.end() ? nullptr : &*it;
}

const AEDescItem* FindItem(const std::vector<AEDescItem>& items, AEKeyword keyword) {
  auto it = std::find_if(items.begin(), items.end(), [keyword](const AEDescItem& i) { return i.keyword == keyword; });
  return it == items.end() ? nullptr : &*it;
}

// Takes ownership of value. An existing keyword has its old value disposed and keeps its position,
// so a keyword does not appear twice.
void PutItem(std::vector<AEDescItem>& items, AEKeyword keyword, AEDesc value) {
  if (AEDescItem* found = FindItem(items, keyword)) {
    AEDisposeDesc(&found->desc);
    found->desc = value;
  } else {
    items.push_back({keyword, value});
  }
}

// Copying the struct alone would share the block, and the second dispose would delete it again.
// This builds a new block at each level, attributes included; a descriptor without a block stays
// without one.
AEDesc CopyDesc(const AEDesc& d) {
  AEDesc out{d.descriptorType, nullptr};
  if (!d.dataHandle) return out;
  out.dataHandle = new AEDescData(d.dataHandle->shape);
  out.dataHandle->bytes = d.dataHandle->bytes;
  for (const auto& i : d.dataHandle->items) out.dataHandle->items.push_back({i.keyword, CopyDesc(i.desc)});
  for (const auto& a : d.dataHandle->attributes) out.dataHandle->attributes.push_back({a.keyword, CopyDesc(a.desc)});
  return out;
}

namespace {

using Shape = AEDescData::Shape;

// The four bytes go out in the machine's own order.
void AppendU32(std::vector<char>& out, UInt32 v) {
  const char* p = reinterpret_cast<const char*>(&v);
  out.insert(out.end(), p, p + 4);
}

void Flatten(const AEDesc& d, std::vector<char>& out);

// Writes the count, then keyword, type, size and data for each item. A list holding one typeSInt16
// takes 4 + 12 + 2 = 18 bytes, and an empty list takes 4.
void FlattenItems(const std::vector<AEDescItem>& items, std::vector<char>& out) {
  AppendU32(out, UInt32(items.size()));
  for (const auto& i : items) {
    AppendU32(out, i.keyword);
    AppendU32(out, i.desc.descriptorType);
    // Flattened into a separate buffer first, because the size has to be written before the data.
    std::vector<char> data;
    Flatten(i.desc, data);
    AppendU32(out, UInt32(data.size()));
    out.insert(out.end(), data.begin(), data.end());
  }
}

void Flatten(const AEDesc& d, std::vector<char>& out) {
  if (!d.dataHandle) return;
  if (!IsStructured(d)) {
    out.insert(out.end(), d.dataHandle->bytes.begin(), d.dataHandle->bytes.end());
    return;
  }
  // An event has two counted groups, its attributes before its items; lists and records have the
  // items alone.
  if (d.dataHandle->shape == Shape::event) FlattenItems(d.dataHandle->attributes, out);
  FlattenItems(d.dataHandle->items, out);
}

std::vector<char> DataOf(const AEDesc& d) {
  std::vector<char> out;
  Flatten(d, out);
  return out;
}

bool IsStructuredType(DescType t) { return t == typeAEList || t == typeAERecord || t == typeAppleEvent; }

// Types whose data is plain bytes; a record may take any other type.
bool IsFlatType(DescType t) {
  switch (t) {
    case typeNull: case typeAEList: case typeAppleEvent: case typeType: case typeEnumerated: case typeKeyword:
    case typeSInt32: case typeSInt16: case typeUInt32: case typeSInt64: case typeIEEE32BitFloatingPoint:
    case typeIEEE64BitFloatingPoint: case typeBoolean: case typeTrue: case typeFalse: case typeChar:
    case typeIntlText: case typeFSS: case typeQDPoint: case typeQDRectangle: case typeProcessSerialNumber:
    case typeKernelProcessID: case typeAbsoluteOrdinal:
      return true;
    default:
      return false;
  }
}

AEDesc MakeFlat(DescType type, const void* data, Size size) {
  AEDesc d{type, nullptr};
  // A null descriptor carries no block, and any data passed with it is ignored. Other types get a
  // block even when the size is 0.
  if (type == typeNull) return d;
  d.dataHandle = new AEDescData(Shape::flat);
  if (size > 0) d.dataHandle->bytes.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
  return d;
}

template <class T>
AEDesc MakeValue(DescType type, T value) {
  // Stores the value's raw bytes, so T must have exactly the size that the readers below expect
  // for the type.
  return MakeFlat(type, &value, sizeof value);
}

// ---- coercion ------------------------------------------------------------

struct Number {
  // When real is set, value holds the number and whole is 0. Otherwise whole is exact, while value
  // is its double form, which may be rounded for integers beyond 2^53.
  bool real = false;
  SInt64 whole = 0;
  double value = 0;
};

bool IsNumberType(DescType t) {
  return t == typeSInt16 || t == typeSInt32 || t == typeUInt32 || t == typeSInt64 ||
         t == typeIEEE32BitFloatingPoint || t == typeIEEE64BitFloatingPoint;
}

bool IsCodeType(DescType t) { return t == typeType || t == typeEnumerated || t == typeKeyword; }

// The size must match exactly, so short or long data is refused rather than padded or cut. memcpy
// is used because the bytes need not be aligned for T.
template <class T>
bool ReadValue(const std::vector<char>& b, T& out) {
  if (b.size() != sizeof(T)) return false;
  std::memcpy(&out, b.data(), sizeof(T));
  return true;
}

// Accepts text that is a number from end to end, apart from surrounding spaces and a leading plus:
// " +42 " gives the whole number 42, "3.5" a real, and "12abc" fails.
bool ParseNumber(std::string_view s, Number& n) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // std::from_chars does not take a leading plus, so it is removed here.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  SInt64 w = 0;
  // Whole numbers are tried first to keep all their digits. "4.0" stops at the point, and an
  // integer too large for SInt64 gives a range error; both go on to the real attempt.
  if (auto r = std::from_chars(s.data(), end, w); r.ec == std::errc() && r.ptr == end) {
    n = {false, w, double(w)};
    return true;
  }
  double v = 0;
  // from_chars also reads "inf" and "nan", which isfinite turns away.
  if (auto r = std::from_chars(s.data(), end, v); r.ec == std::errc() && r.ptr == end && std::isfinite(v)) {
    n = {true, 0, v};
    return true;
  }
  return false;
}

bool ReadNumber(const AEDesc& d, Number& n) {
  if (!d.dataHandle) return false;
  const auto& b = d.dataHandle->bytes;
  switch (d.descriptorType) {
    case typeSInt16: { SInt16 v; if (!ReadValue(b, v)) return false; n = {false, v, double(v)}; return true; }
    case typeSInt32: { SInt32 v; if (!ReadValue(b, v)) return false; n = {false, v, double(v)}; return true; }
    case typeUInt32: { UInt32 v; if (!ReadValue(b, v)) return false; n = {false, v, double(v)}; return true; }
    case typeSInt64: { SInt64 v; if (!ReadValue(b, v)) return false; n = {false, v, double(v)}; return true; }
    case typeIEEE32BitFloatingPoint: { float v; if (!ReadValue(b, v)) return false; n = {true, 0, v}; return true; }
    case typeIEEE64BitFloatingPoint: { double v; if (!ReadValue(b, v)) return false; n = {true, 0, v}; return true; }
    case typeChar: return ParseNumber(std::string_view(b.data(), b.size()), n);
    // A truth byte other than 0 or 1 is treated as damaged data, not as true.
    case typeBoolean: { UInt8 v; if (!ReadValue(b, v) || v > 1) return false; n = {false, v, double(v)}; return true; }
    default: return false;
  }
}

// Gives an integer only when the value survives unchanged: 4.0 becomes 4, 4.5 is refused, and
// 70000 is refused for SInt16.
template <class T>
bool FitWhole(const Number& n, T& out) {
  SInt64 w = n.whole;
  if (n.real) {
    // Only reals that are whole numbers become integers; nothing is rounded away.
    if (!(n.value >= -9.2e18 && n.value <= 9.2e18) || n.value != std::trunc(n.value)) return false;
    // The limits of 9.2e18 lie just inside the range of SInt64, so this cast is defined; a NaN has
    // already failed the negated comparison.
    w = SInt64(n.value);
  }
  // Compared as SInt64, which holds the limits of each type used here, UInt32 included.
  if (w < SInt64(std::numeric_limits<T>::min()) || w > SInt64(std::numeric_limits<T>::max())) return false;
  out = T(w);
  return true;
}

// Writes out only when it returns true. Integer targets must fit exactly, while the floating point
// ones take the nearest value they can hold.
bool WriteNumber(const Number& n, DescType to, AEDesc& out) {
  switch (to) {
    case typeSInt16: { SInt16 v; if (!FitWhole(n, v)) return false; out = MakeValue(to, v); return true; }
    case typeSInt32: { SInt32 v; if (!FitWhole(n, v)) return false; out = MakeValue(to, v); return true; }
    case typeUInt32: { UInt32 v; if (!FitWhole(n, v)) return false; out = MakeValue(to, v); return true; }
    case typeSInt64: { SInt64 v; if (!FitWhole(n, v)) return false; out = MakeValue(to, v); return true; }
    case typeIEEE32BitFloatingPoint: out = MakeValue(to, float(n.real ? n.value : double(n.whole))); return true;
    case typeIEEE64BitFloatingPoint: out = MakeValue(to, n.real ? n.value : double(n.whole)); return true;
    case typeBoolean: {
      UInt8 v;
      // 0 and 1 are the only numbers that become a truth value.
      if (!FitWhole(n, v) || v > 1) return false;
      out = MakeValue(to, v);
      return true;
    }
    case typeChar: {
      char buf[64];
      // to_chars writes the shortest text that reads back as the same number, so 3.5 gives "3.5";
      // 64 characters are ample for either form.
      auto r = n.real ? std::to_chars(buf, buf + sizeof buf, n.value) : std::to_chars(buf, buf + sizeof buf, n.whole);
      out = MakeFlat(typeChar, buf, r.ptr - buf);
      return true;
    }
    default: return false;
  }
}

// A truth value from "bool", "true"/"fals" and the codes 'true'/'fals'.
bool ReadTruth(const AEDesc& d, bool& out) {
  // These two types say everything in the type code, so they are tested before the check for data.
  if (d.descriptorType == typeTrue || d.descriptorType == typeFalse) {
    out = d.descriptorType == typeTrue;
    return true;
  }
  if (!d.dataHandle) return false;
  const auto& b = d.dataHandle->bytes;
  if (d.descriptorType == typeBoolean) {
    UInt8 v;
    if (!ReadValue(b, v) || v > 1) return false;
    out = v;
    return true;
  }
  if (IsCodeType(d.descriptorType)) {
    OSType code;
    if (!ReadValue(b, code) || (code != typeTrue && code != typeFalse)) return false;
    out = code == typeTrue;
    return true;
  }
  return false;
}

constexpr Size kIntlTextPrefix = 4;  // script code and language code, 2 bytes each

// The rules are tried in order, from structured values to flat ones, and the first that applies
// decides. On true, out is a new descriptor the caller must dispose; on false, out has not been
// touched.
bool Coerce(const AEDesc& d, DescType to, AEDesc& out) {
  const DescType from = d.descriptorType;
  // The wildcard asks for the value as it is, so the copy keeps its own type.
  if (from == to || to == typeWildCard) {
    out = CopyDesc(d);
    return true;
  }
  if (to == typeAEList) {
    AEDesc list{typeAEList, new AEDescData(Shape::list)};
    // A single value becomes a list of one, and a null value an empty list.
    if (from != typeNull) list.dataHandle->items.push_back({0, CopyDesc(d)});
    out = list;
    return true;
  }
  if (from == typeAEList) {
    // A list stands for its item only when it has exactly one, so empty and longer lists fail. The
    // recursion also unwraps nested lists: a list holding a list holding "42" can become the
    // number 42.
    if (!d.dataHandle || d.dataHandle->items.size() != 1) return false;
    return Coerce(d.dataHandle->items.front().desc, to, out);
  }
  if (IsKeyed(d) && d.dataHandle->shape == Shape::record) {
    // A record can be relabelled as another record-like type with its items unchanged, but not as
    // a type whose data is plain bytes.
    if (to != typeAERecord && IsFlatType(to)) return false;
    out = CopyDesc(d);
    out.descriptorType = to;
    return true;
  }
  if (IsStructured(d)) return false;  // Apple events coerce to nothing else

  const std::vector<char> empty;
  const auto& bytes = d.dataHandle ? d.dataHandle->bytes : empty;
  if (to == typeBoolean) {
    bool truth;
    // Text and numbers are not read by ReadTruth and go on to the number rule below, where "1"
    // becomes true and the word "true" fails.
    if (ReadTruth(d, truth)) {
      out = MakeValue(typeBoolean, UInt8(truth));
      return true;
    }
  }
  if (from == typeBoolean && IsCodeType(to)) {
    bool truth;
    if (!ReadTruth(d, truth)) return false;
    out = MakeValue(to, truth ? typeTrue : typeFalse);
    return true;
  }
  // The code types differ in label only, so the four bytes are carried over.
  if (IsCodeType(from) && IsCodeType(to)) {
    if (bytes.size() != 4) return false;
    out = MakeFlat(to, bytes.data(), 4);
    return true;
  }
  if (from == typeChar && to == typeIntlText) {
    // The script and language codes are written as zero: "Hi" becomes six bytes, four zeros and
    // the text.
    std::vector<char> data(kIntlTextPrefix, 0);
    data.insert(data.end(), bytes.begin(), bytes.end());
    out = MakeFlat(to, data.data(), Size(data.size()));
    return true;
  }
  if (from == typeIntlText && to == typeChar) {
    // Data shorter than the prefix cannot be this type, and the subtraction below would give a
    // negative size.
    if (Size(bytes.size()) < kIntlTextPrefix) return false;
    out = MakeFlat(to, bytes.data() + kIntlTextPrefix, Size(bytes.size()) - kIntlTextPrefix);
    return true;
  }
  // Goes by way of plain text, so the prefix is removed before the digits are read.
  if (from == typeIntlText && IsNumberType(to)) {
    AEDesc text;
    if (!Coerce(d, typeChar, text)) return false;
    bool ok = Coerce(text, to, out);
    AEDisposeDesc(&text);
    return ok;
  }
  // A truth value may become a number, 0 or 1, but not text.
  if ((IsNumberType(from) || from == typeChar || from == typeBoolean) &&
      (IsNumberType(to) || (to == typeChar && from != typeBoolean) || to == typeBoolean)) {
    // Text "42" asked for as typeSInt16 is read as the whole number 42 and written as two bytes.
    Number n;
    return ReadNumber(d, n) && WriteNumber(n, to, out);
  }
  return false;
}

// Indexes start at 1. A null or flat descriptor is reported as the wrong type, not as a bad index,
// so callers may use the block after noErr.
OSErr CheckIndex(const AEDesc* list, SInt32 index) {
  if (!list || !IsStructured(*list)) return errAEWrongDataType;
  if (index < 1 || std::size_t(index) > list->dataHandle->items.size()) return errAEIllegalIndex;
  return noErr;
}

}  // namespace

// Reports the full size even when the buffer is smaller: ten bytes into a buffer of four copies
// four and sets actualSize to 10. Callers compare the two to notice a cut, or pass no buffer to
// learn the size. On a failed coercion no output is written.
OSErr CopyOut(const AEDesc& d, DescType desiredType, DescType* typeCode, void* data, Size maximumSize,
              Size* actualSize) {
  AEDesc coerced;
  if (!Coerce(d, desiredType, coerced)) return errAECoercionFail;
  const std::vector<char> bytes = DataOf(coerced);
  if (typeCode) *typeCode = coerced.descriptorType;
  if (actualSize) *actualSize = Size(bytes.size());
  if (data && maximumSize > 0) std::memcpy(data, bytes.data(), std::min<std::size_t>(bytes.size(), maximumSize));
  AEDisposeDesc(&coerced);
  return noErr;
}

// ---- public ----------------------------------------------------------------

void AEInitializeDesc(AEDesc* desc) {
  // Overwrites without freeing, so it is meant for a descriptor that owns nothing.
  if (desc) *desc = AEDesc{};
}

// Structured types can be created only empty, and an event not at all through this call. What
// result held before is overwritten, not disposed.
OSErr AECreateDesc(DescType type, const void* data, Size size, AEDesc* result) {
  if (!result || size < 0 || (size > 0 && !data)) return paramErr;
  AEInitializeDesc(result);
  if (IsStructuredType(type)) {
    if (size != 0) return paramErr;
    if (type == typeAppleEvent) return paramErr;
    return AECreateList(nullptr, 0, type == typeAERecord, result);
  }
  *result = MakeFlat(type, data, size);
  return noErr;
}

OSErr AEDisposeDesc(AEDesc* desc) {
  if (!desc) return noErr;
  // delete accepts null, and the descriptor is reset right after, so disposing it twice does no
  // harm.
  delete desc->dataHandle;
  *desc = AEDesc{};
  return noErr;
}

OSErr AEDuplicateDesc(const AEDesc* desc, AEDesc* result) {
  // The copy replaces whatever result holds without freeing it, so a used descriptor must be
  // disposed first.
  if (!desc || !result) return paramErr;
  *result = CopyDesc(*desc);
  return noErr;
}

OSErr AEReplaceDescData(DescType type, const void* data, Size size, AEDesc* desc) {
  if (!desc || size < 0 || (size > 0 && !data) || IsStructuredType(type)) return paramErr;
  // The old bytes are freed before the new ones are copied, so data must not point into this
  // descriptor.
  AEDisposeDesc(desc);
  *desc = MakeFlat(type, data, size);
  return noErr;
}

// Flattens the whole value to measure it, which for a nested list costs as much as reading it.
Size AEGetDescDataSize(const AEDesc* desc) { return desc ? Size(DataOf(*desc).size()) : 0; }

// Copies at most maximumSize bytes and does not report a cut; AEGetDescDataSize gives the size
// needed.
OSErr AEGetDescData(const AEDesc* desc, void* buffer, Size maximumSize) {
  if (!desc || maximumSize < 0 || (maximumSize > 0 && !buffer)) return paramErr;
  const std::vector<char> bytes = DataOf(*desc);
  if (maximumSize > 0) std::memcpy(buffer, bytes.data(), std::min<std::size_t>(bytes.size(), maximumSize));
  return noErr;
}

// The first two arguments are ignored.
OSErr AECreateList(const void*, Size, Boolean isRecord, AEDescList* result) {
  if (!result) return paramErr;
  *result = AEDesc{isRecord ? typeAERecord : typeAEList, new AEDescData(isRecord ? Shape::record : Shape::list)};
  return noErr;
}

// For an event this counts the items, not the attributes.
OSErr AECountItems(const AEDescList* list, SInt32* count) {
  if (!list || !count) return paramErr;
  if (!IsStructured(*list)) return errAEWrongDataType;
  *count = SInt32(list->dataHandle->items.size());
  return noErr;
}

OSErr AEPutPtr(AEDescList* list, SInt32 index, DescType type, const void* data, Size size) {
  if (size < 0 || (size > 0 && !data)) return paramErr;
  AEDesc item = MakeFlat(type, data, size);
  OSErr err = AEPutDesc(list, index, &item);
  // AEPutDesc stores its own copy, so the temporary is disposed whether or not the call succeeded.
  AEDisposeDesc(&item);
  return err;
}

OSErr AEPutDesc(AEDescList* list, SInt32 index, const AEDesc* desc) {
  if (!list || !desc) return paramErr;
  if (!IsStructured(*list)) return errAEWrongDataType;
  auto& items = list->dataHandle->items;
  const bool isList = list->dataHandle->shape == Shape::list;
  // Index 0 or one past the end appends to a list; a record has no keyword to append with.
  if (isList && (index == 0 || std::size_t(index) == items.size() + 1)) {
    items.push_back({0, CopyDesc(*desc)});
    return noErr;
  }
  // From here an existing item is replaced. In a record it keeps its keyword, and index 0 or one
  // past the end is an error there.
  if (OSErr err = CheckIndex(list, index)) return err;
  AEDisposeDesc(&items[index - 1].desc);
  items[index - 1].desc = CopyDesc(*desc);
  return noErr;
}

OSErr AEGetNthPtr(const AEDescList* list, SInt32 index, DescType desiredType, AEKeyword* keyword,
                  DescType* typeCode, void* data, Size maximumSize, Size* actualSize) {
  if (OSErr err = CheckIndex(list, index)) return err;
  const AEDescItem& item = list->dataHandle->items[index - 1];
  // List items are stored with keyword 0, and callers are given typeWildCard instead.
  if (keyword) *keyword = list->dataHandle->shape == Shape::list ? typeWildCard : item.keyword;
  return CopyOut(item.desc, desiredType, typeCode, data, maximumSize, actualSize);
}

OSErr AEGetNthDesc(const AEDescList* list, SInt32 index, DescType desiredType, AEKeyword* keyword, AEDesc* result) {
  if (!result) return paramErr;
  // Cleared before the index check, so after any later error result is an empty descriptor that
  // can be disposed.
  AEInitializeDesc(result);
  if (OSErr err = CheckIndex(list, index)) return err;
  const AEDescItem& item = list->dataHandle->items[index - 1];
  if (keyword) *keyword = list->dataHandle->shape == Shape::list ? typeWildCard : item.keyword;
  return AECoerceDesc(&item.desc, desiredType, result);
}

// Gives the type and size as stored, before any coercion, so the size may differ from what
// AEGetNthPtr returns for another type.
OSErr AESizeOfNthItem(const AEDescList* list, SInt32 index, DescType* typeCode, Size* dataSize) {
  if (OSErr err = CheckIndex(list, index)) return err;
  const AEDesc& d = list->dataHandle->items[index - 1].desc;
  if (typeCode) *typeCode = d.descriptorType;
  if (dataSize) *dataSize = AEGetDescDataSize(&d);
  return noErr;
}

OSErr AEDeleteItem(AEDescList* list, SInt32 index) {
  if (OSErr err = CheckIndex(list, index)) return err;
  auto& items = list->dataHandle->items;
  AEDisposeDesc(&items[index - 1].desc);
  // The items behind move down by one: after deleting item 2 of 3, the old third item is item 2. A
  // loop that deletes several should run from the end.
  items.erase(items.begin() + (index - 1));
  return noErr;
}

OSErr AEPutKeyPtr(AERecord* record, AEKeyword keyword, DescType type, const void* data, Size size) {
  if (size < 0 || (size > 0 && !data)) return paramErr;
  AEDesc item = MakeFlat(type, data, size);
  OSErr err = AEPutKeyDesc(record, keyword, &item);
  AEDisposeDesc(&item);
  return err;
}

OSErr AEPutKeyDesc(AERecord* record, AEKeyword keyword, const AEDesc* desc) {
  if (!record || !desc) return paramErr;
  if (!IsKeyed(*record)) return errAEWrongDataType;
  // The copy is made before PutItem disposes the old value, and PutItem then owns it.
  PutItem(record->dataHandle->items, keyword, CopyDesc(*desc));
  return noErr;
}

OSErr AEGetKeyPtr(const AERecord* record, AEKeyword keyword, DescType desiredType, DescType* typeCode, void* data,
                  Size maximumSize, Size* actualSize) {
  if (!record) return paramErr;
  if (!IsKeyed(*record)) return errAEWrongDataType;
  const AEDescItem* item = FindItem(record->dataHandle->items, keyword);
  // A missing keyword has its own error, distinct from errAECoercionFail for a value that is there
  // but does not convert.
  if (!item) return errAEDescNotFound;
  return CopyOut(item->desc, desiredType, typeCode, data, maximumSize, actualSize);
}

OSErr AEGetKeyDesc(const AERecord* record, AEKeyword keyword, DescType desiredType, AEDesc* result) {
  if (!record || !result) return paramErr;
  AEInitializeDesc(result);
  if (!IsKeyed(*record)) return errAEWrongDataType;
  const AEDescItem* item = FindItem(record->dataHandle->items, keyword);
  if (!item) return errAEDescNotFound;
  return AECoerceDesc(&item->desc, desiredType, result);
}

OSErr AESizeOfKeyDesc(const AERecord* record, AEKeyword keyword, DescType* typeCode, Size* dataSize) {
  if (!record) return paramErr;
  if (!IsKeyed(*record)) return errAEWrongDataType;
  const AEDescItem* item = FindItem(record->dataHandle->items, keyword);
  if (!item) return errAEDescNotFound;
  if (typeCode) *typeCode = item->desc.descriptorType;
  if (dataSize) *dataSize = AEGetDescDataSize(&item->desc);
  return noErr;
}

OSErr AEDeleteKeyDesc(AERecord* record, AEKeyword keyword) {
  if (!record) return paramErr;
  if (!IsKeyed(*record)) return errAEWrongDataType;
  auto& items = record->dataHandle->items;
  AEDescItem* item = FindItem(items, keyword);
  if (!item) return errAEDescNotFound;
  AEDisposeDesc(&item->desc);
  // FindItem returns a pointer, so its distance from the start of the vector gives the position to
  // erase.
  items.erase(items.begin() + (item - items.data()));
  return noErr;
}

// Events pass this test as well as records.
bool AECheckIsRecord(const AEDesc* desc) { return desc && IsKeyed(*desc); }

OSErr AECoerceDesc(const AEDesc* desc, DescType toType, AEDesc* result) {
  if (!desc || !result) return paramErr;
  // Converted into a local first, so result is written once the outcome is known; after a failure
  // it is empty.
  AEDesc out;
  if (!Coerce(*desc, toType, out)) {
    AEInitializeDesc(result);
    return errAECoercionFail;
  }
  *result = out;
  return noErr;
}

// Structured types are refused because raw bytes cannot be turned back into items here.
OSErr AECoercePtr(DescType type, const void* data, Size size, DescType toType, AEDesc* result) {
  if (!result || size < 0 || (size > 0 && !data) || IsStructuredType(type)) return paramErr;
  AEDesc in = MakeFlat(type, data, size);
  OSErr err = AECoerceDesc(&in, toType, result);
  AEDisposeDesc(&in);
  return err;
}

}  // namespace plat

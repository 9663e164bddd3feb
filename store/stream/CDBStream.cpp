#include "store/stream/CDBStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "framework/core/CArray.h"
#include "framework/core/Failures.h"
#include "framework/core/ThreadSafe.h"
#include "platform/files/Aliases.h"
#include "platform/memory/Memory.h"
#include "platform/text/Utf8.h"
#include "store/compress/StringCompressor.h"
#include "store/stream/StoreDirCache.h"
#include "util/files/ByteOrder.h"
#include "util/files/FileCopy.h"
#include "util/text/NumberText.h"
#include "util/text/Passwords.h"
#include "util/threads/ThreadMemory.h"

namespace {

constexpr long kVersionBytes = 4;
// Plain strings are read through a stack buffer of this size.
constexpr long kStringPiece = 9999;
// A stored chunk holds one compressed block, which is at most one byte
// longer than the 65,535 characters it stands for.
constexpr unsigned long kMaxChunkSize = kMaxBlockInput + 1;
// The smallest chunk: its size word, the block's method byte and at least
// one byte of items (a block of nothing expands to nothing).
constexpr long kMinChunkBytes = 4 + 2;
// Older streams marked a money amount that is not available with this value.
constexpr double kOldMoneyNA = -1.001;
constexpr long kLastOldMoneyVersion = 61;
constexpr long kFirstAliasFlagVersion = 54;
constexpr long kFirstScrambledPasswordVersion = 38;
constexpr long kMaxPasswordLength = 254;
// A new handle starts with this much room for fields.
constexpr long kInitialRoom = 256;

}  // namespace

CDBStream::CDBStream() {
  // Made with room for the first fields, so that a small object is written
  // without the block ever moving.
  dataHandle = NewHandleSafe(kInitialRoom);
  FailNIL(dataHandle);
  plat::SetHandleSize(dataHandle, 0);
  reserved = kInitialRoom;
  ownsHandle = true;
}

CDBStream::CDBStream(long streamVersion) : CDBStream() {
  StoreUnsignedLong(static_cast<unsigned long>(streamVersion));
  loadPosition = kVersionBytes;
  version = streamVersion;
}

CDBStream::CDBStream(Handle handle, unsigned char owns) { SetDBHandle(handle, owns); }

CDBStream::CDBStream(const char* bytes, long length) {
  Handle copy = NewHandleSafe(std::max(length, 0L));
  FailNIL(copy);
  if (length > 0) std::memcpy(*copy, bytes, std::size_t(length));
  SetDBHandle(copy, true);
}

CDBStream::~CDBStream() { FreeHandle(); }

void CDBStream::FailEndOfData() { Failure(kFailEndOfData, SpecifyMsg(kDataErrorList, kFailEndOfData)); }

void CDBStream::FreeHandle() {
  if (ownsHandle && dataHandle) DisposeHandleSafe(dataHandle);
  dataHandle = nullptr;
  ownsHandle = false;
}

void CDBStream::IDBStreamX() {
  FreeHandle();
  storedLength = 0;
  reserved = 0;
  loadPosition = 0;
  version = 0;
  dataDepth = kNoDataDepth;
}

void CDBStream::SetDBHandle(Handle handle, unsigned char owns) {
  if (handle != dataHandle) FreeHandle();
  dataHandle = handle;
  ownsHandle = owns;
  storedLength = handle ? GetHandleSizeSafe(handle) : 0;
  reserved = storedLength;
  loadPosition = kVersionBytes;
  DecodeVersion();
}

void CDBStream::DecodeVersion() {
  version = 0;
  if (!dataHandle || storedLength < kVersionBytes) return;
  plat::UInt32 word;
  std::memcpy(&word, *dataHandle, sizeof word);
  PCNum(&word);
  version = long(word);
}

void CDBStream::CalcVersionNum() {
  // The guard is never done: the read position goes back either way.
  LoadGuard guard(*this);
  SetLoadPosition(0);
  plat::UInt32 word = 0;
  LoadPart(&word, sizeof word);
  PCNum(&word);
  version = long(word);
}

bool CDBStream::CanReadMore(long n) const {
  if (!dataHandle) return false;
  return n >= 0 && n <= storedLength - loadPosition;
}

StoreDirCache* CDBStream::DirCache() {
  if (lentDirCache) return lentDirCache;
  if (!ownDirCache) ownDirCache = std::make_unique<StoreDirCache>();
  return ownDirCache.get();
}

// ---- the four part operations

long CDBStream::GetThisCStrLen() {
  FailNIL(dataHandle);
  const long left = storedLength - loadPosition;
  if (left <= 0) return 0;
  const char* start = *dataHandle + loadPosition;
  const void* zero = std::memchr(start, 0, std::size_t(left));
  return zero ? static_cast<const char*>(zero) - start : left;
}

void CDBStream::LookNextPart(void* buffer, long n) {
  FailNIL(dataHandle);
  if (n < 0 || n > storedLength - loadPosition) FailEndOfData();
  if (buffer && n > 0) std::memcpy(buffer, *dataHandle + loadPosition, std::size_t(n));
}

void CDBStream::LoadPart(void* buffer, long n) {
  LookNextPart(buffer, n);
  loadPosition += n;
}

void CDBStream::StorePart(const void* bytes, long n) {
  FailNIL(dataHandle);
  if (n <= 0) return;
  if (n > plat::kMaxBlockSize - storedLength) Fail(plat::memFullErr);
  const long needed = storedLength + n;
  if (needed > reserved) {
    // Grow by doubling, under the memory lock, since the block may move.
    const long room = std::max({needed, std::min(reserved * 2, long(plat::kMaxBlockSize)), kInitialRoom});
    SetHandleSizeSafe(dataHandle, room);
    FailMemError();
    reserved = room;
  }
  // Within the room the handle only takes its new size: the block does not
  // move and nothing is allocated, and the handle is this stream's, so this
  // needs no lock.
  plat::SetHandleSize(dataHandle, needed);
  FailMemError();
  std::memcpy(*dataHandle + storedLength, bytes, std::size_t(n));
  storedLength = needed;
}

// ---- numbers

void CDBStream::StoreBlockStart(unsigned short classTag) { StoreUnsignedShort(classTag); }
void CDBStream::LoadBlockStart(unsigned short* classTag) { LoadUnsignedShort(classTag); }

void CDBStream::StoreBoolean(unsigned char b) { StorePart(&b, 1); }
void CDBStream::LoadBoolean(unsigned char* b) { LoadPart(b, 1); }
unsigned char CDBStream::LoadBoolean() {
  unsigned char b = 0;
  LoadPart(&b, 1);
  return b;
}

void CDBStream::StoreChar(unsigned char c) { StorePart(&c, 1); }
void CDBStream::LoadChar(unsigned char* c) { LoadPart(c, 1); }

namespace {

// A number (or a rect, point or colour, each field on its own) in stored
// order: written as the `Stored` width, turned to the stored byte order;
// read whole, then turned back.
template <typename Stored, typename Value>
void StoreNumber(CDBStream& stream, Value v) {
  Stored s = Stored(v);
  PCNum(&s);
  stream.StorePart(&s, sizeof s);
}

template <typename Stored, typename Value>
void LoadNumber(CDBStream& stream, Value* v) {
  Stored s;
  stream.LoadPart(&s, sizeof s);
  PCNum(&s);
  *v = Value(s);
}

}  // namespace

void CDBStream::StoreShort(short v) { StoreNumber<plat::SInt16>(*this, v); }
void CDBStream::LoadShort(short* v) { LoadNumber<plat::SInt16>(*this, v); }
void CDBStream::StoreUnsignedShort(unsigned short v) { StoreNumber<plat::UInt16>(*this, v); }
void CDBStream::LoadUnsignedShort(unsigned short* v) { LoadNumber<plat::UInt16>(*this, v); }
void CDBStream::StoreLong(long v) { StoreNumber<plat::SInt32>(*this, v); }
void CDBStream::LoadLong(long* v) { LoadNumber<plat::SInt32>(*this, v); }
void CDBStream::StoreUnsignedLong(unsigned long v) { StoreNumber<plat::UInt32>(*this, v); }
void CDBStream::LoadUnsignedLong(unsigned long* v) { LoadNumber<plat::UInt32>(*this, v); }
void CDBStream::StoreTime(long long t) { StoreNumber<plat::SInt64>(*this, t); }
void CDBStream::LoadTime(long long* t) { LoadNumber<plat::SInt64>(*this, t); }
void CDBStream::LoadOldTime(long long* t) { LoadNumber<plat::UInt32>(*this, t); }

void CDBStream::StoreDouble(double d) { StoreNumber<double>(*this, d); }
void CDBStream::LoadDouble(double* d) {
  double v;
  LoadNumber<double>(*this, &v);
  if (version <= kLastOldMoneyVersion &&
      std::bit_cast<plat::UInt64>(v) == std::bit_cast<plat::UInt64>(kOldMoneyNA))
    v = MONEY_VALUE_NA;
  *d = v;
}

void CDBStream::StoreRect(const Rect* r) { StoreNumber<Rect>(*this, *r); }
void CDBStream::LoadRect(Rect* r) { LoadNumber<Rect>(*this, r); }
void CDBStream::StorePoint(Point p) { StoreNumber<Point>(*this, p); }
void CDBStream::LoadPoint(Point* p) { LoadNumber<Point>(*this, p); }
void CDBStream::StoreRGBColor(const RGBColor* c) { StoreNumber<RGBColor>(*this, *c); }
void CDBStream::LoadRGBColor(RGBColor* c) { LoadNumber<RGBColor>(*this, c); }

static_assert(sizeof(Rect) == 8 && sizeof(Point) == 4 && sizeof(RGBColor) == 6);

// ---- strings

void CDBStream::StoreCString(const char* s, unsigned char compress) {
  const long length = s ? long(std::strlen(s)) : 0;
  if (compress) {
    StoreCompressedString(s, length);
    return;
  }
  // The characters and their terminator in one part.
  if (length > 0)
    StorePart(s, length + 1);
  else
    StoreChar(0);
}

void CDBStream::LoadCStringPieces(CString& s, long length, long keep) {
  // The terminator must be there before anything is taken.
  LookNextPart(nullptr, length + 1);
  CString text;
  char piece[kStringPiece];
  long left = length + 1;
  long kept = 0;
  while (left > 0) {
    const long n = std::min(left, kStringPiece);
    LoadPart(piece, n);
    left -= n;
    const long chars = left == 0 ? n - 1 : n;
    const long take = std::min(chars, keep - kept);
    if (take > 0) {
      text.CatStr(piece, take);
      kept += take;
    }
  }
  s = text;
}

void CDBStream::LoadCString(CString& s, unsigned char compress) {
  if (compress) {
    std::unique_ptr<char[]> text;
    long length = 0;
    LoadCompressedString(&text, &length);
    if (length == 0)
      s = "";
    else
      s.SetStr(text.get(), length);
    return;
  }
  LoadGuard guard(*this);
  const long length = GetThisCStrLen();
  if (length < kStringPiece) {
    // The usual field: one piece, taken straight into the string.
    LookNextPart(nullptr, length + 1);
    char piece[kStringPiece];
    LoadPart(piece, length + 1);
    s.SetStr(piece, length);
  } else {
    LoadCStringPieces(s, length, length);
  }
  guard.Done();
}

void CDBStream::LoadCString(char* buffer, long capacity) {
  LoadGuard guard(*this);
  const long length = GetThisCStrLen();
  // One byte more than fits, so that the cut can see a character that
  // would be split.
  CString text;
  LoadCStringPieces(text, length, std::max(capacity, 0L));
  guard.Done();
  if (capacity < 1) return;
  const std::string_view view(text, std::size_t(text.length()));
  const std::size_t cut = plat::Utf8CutLength(view, std::size_t(capacity - 1));
  std::memcpy(buffer, view.data(), cut);
  buffer[cut] = 0;
}

void CDBStream::StoreCompressedString(const char* s, long length) {
  if (!s || length < 0) length = 0;
  StoreUnsignedLong(static_cast<unsigned long>(length));
  if (length == 0) return;
  const long first = std::min(length, long(kMaxBlockInput));
  std::unique_ptr<unsigned char[]> work(new (std::nothrow) unsigned char[std::size_t(first) + kCompressSlack]);
  FailNIL(work.get());
  const auto* text = reinterpret_cast<const unsigned char*>(s);
  for (long done = 0; done < length;) {
    const long piece = std::min(length - done, long(kMaxBlockInput));
    const unsigned long size = compress_block(text + done, work.get(), static_cast<unsigned long>(piece));
    StoreUnsignedLong(size);
    StorePart(work.get(), long(size));
    done += piece;
  }
}

void CDBStream::LoadCompressedString(std::unique_ptr<char[]>* text, long* length) {
  LoadGuard guard(*this);
  unsigned long total = 0;
  LoadUnsignedLong(&total);
  if (total == 0) {
    *length = 0;
    guard.Done();
    return;
  }
  // Every chunk stands for at most one block's characters, so a total that
  // the bytes left cannot hold is damage, found before anything is made.
  const unsigned long chunks = (total + kMaxBlockInput - 1) / kMaxBlockInput;
  if (!CanReadMore(long(chunks) * kMinChunkBytes)) FailEndOfData();

  // The result grows as the chunks prove their characters, so a false total
  // never allocates more than the chunks really hold.
  std::unique_ptr<char[]> result;
  unsigned long capacity = 0;
  std::unique_ptr<unsigned char[]> work;
  unsigned long workSize = 0;
  unsigned long produced = 0;
  while (produced < total) {
    unsigned long chunkSize = 0;
    LoadUnsignedLong(&chunkSize);
    if (chunkSize == 0 || chunkSize > kMaxChunkSize) FailEndOfData();
    LookNextPart(nullptr, long(chunkSize));
    if (chunkSize > workSize) {
      work.reset(new (std::nothrow) unsigned char[chunkSize]);
      FailNIL(work.get());
      workSize = chunkSize;
    }
    LoadPart(work.get(), long(chunkSize));

    const unsigned long room = std::min(total - produced, kMaxBlockInput);
    if (produced + room + 1 > capacity) {
      const unsigned long grown = std::min(total + 1, std::max(produced + room + 1, capacity * 2));
      std::unique_ptr<char[]> bigger(new (std::nothrow) char[grown]);
      FailNIL(bigger.get());
      if (produced) std::memcpy(bigger.get(), result.get(), produced);
      result = std::move(bigger);
      capacity = grown;
    }
    auto* out = reinterpret_cast<unsigned char*>(result.get() + produced);
    const auto expanded = expand_block(work.get(), out, chunkSize, room);
    // A chunk of nothing would never bring the total nearer.
    if (!expanded || *expanded == 0) FailEndOfData();
    produced += *expanded;
  }
  result[produced] = 0;
  *text = std::move(result);
  *length = long(total);
  guard.Done();
}

// ---- handles and aliases

void CDBStream::StoreHandle(Handle h) {
  const long size = h ? GetHandleSizeSafe(h) : 0;
  StoreUnsignedLong(static_cast<unsigned long>(size));
  if (size > 0) StorePart(*h, size);
}

void CDBStream::LoadHandle(Handle* h) {
  LoadGuard guard(*this);
  unsigned long size = 0;
  LoadUnsignedLong(&size);
  Handle loaded = nullptr;
  if (size > 0) {
    LookNextPart(nullptr, long(size));
    loaded = NewHandleSafe(long(size));
    FailNIL(loaded);
    try {
      LoadPart(*loaded, long(size));
    } catch (const CException&) {
      DisposeHandleSafe(loaded);
      throw;
    }
  }
  DisposeHandleSafe(*h);
  *h = loaded;
  guard.Done();
}

void CDBStream::StoreAlias(const plat::AliasRecord* alias) {
  if (!alias) {
    StoreUnsignedLong(0);
    return;
  }
  const std::string bytes = plat::AliasToBytes(*alias);
  StoreUnsignedLong(static_cast<unsigned long>(bytes.size()));
  StorePart(bytes.data(), long(bytes.size()));
  StoreBoolean(1);
}

void CDBStream::LoadAlias(plat::AliasRecord** alias) {
  LoadGuard guard(*this);
  unsigned long size = 0;
  LoadUnsignedLong(&size);
  plat::AliasRecord* loaded = nullptr;
  if (size > 0) {
    LookNextPart(nullptr, long(size));
    std::string bytes(size, '\0');
    LoadPart(bytes.data(), long(size));
    // The flag once cleared a field that the records kept here do not
    // have; it is read to stay in step.
    if (version >= kFirstAliasFlagVersion) LoadBoolean();
    plat::AliasRecord record;
    if (plat::AliasFromBytes(bytes, &record) != plat::noErr) FailEndOfData();
    loaded = new (std::nothrow) plat::AliasRecord(std::move(record));
    FailNIL(loaded);
  }
  ForgetAlias(alias);
  *alias = loaded;
  guard.Done();
}

// ---- arrays

void CDBStream::StoreArray(CArray* array, void* element, long size, ArrayConvert convert) {
  const long count = array ? array->GetNumItems() : 0;
  StoreUnsignedLong(static_cast<unsigned long>(count));
  for (long i = 1; i <= count; ++i) {
    array->GetArrayItem(element, i);
    convert(element);
    StorePart(element, size);
  }
}

void CDBStream::LoadArray(CArray* array, void* element, long size, ArrayConvert convert) {
  if (size <= 0 || size != array->GetElementSize()) Fail(plat::paramErr);
  LoadGuard guard(*this);
  unsigned long count = 0;
  LoadUnsignedLong(&count);
  // Checked before anything is added, and without overflow.
  if (count > static_cast<unsigned long>(storedLength) / static_cast<unsigned long>(size) ||
      !CanReadMore(long(count) * size))
    FailEndOfData();
  const long before = array->GetNumItems();
  try {
    for (unsigned long i = 0; i < count; ++i) {
      LoadPart(element, size);
      convert(element);
      array->Add(element);
    }
  } catch (const CException&) {
    for (long n = array->GetNumItems(); n > before; --n) array->DeleteItem(n);
    throw;
  }
  guard.Done();
}

// ---- column definitions

void CDBStream::StoreColDefs(const PopTableColDef* defs, short count) {
  StoreShort(count);
  for (short i = 0; i < count; ++i) {
    StoreLong(defs[i].fieldIndex);
    // The width is the low half; the high half is reserved and written 0.
    StoreLong(long(defs[i].width) & 0xFFFF);
  }
}

short CDBStream::LoadColDefs(PopTableColDef* defs, short capacity) {
  LoadGuard guard(*this);
  short count = 0;
  LoadShort(&count);
  if (count > 0 && !CanReadMore(long(count) * 8)) FailEndOfData();
  short kept = 0;
  for (short i = 0; i < count; ++i) {
    long field = 0;
    long width = 0;
    LoadLong(&field);
    LoadLong(&width);
    if (i < capacity) {
      defs[i] = {plat::SInt32(field), plat::SInt32(static_cast<plat::SInt16>(width & 0xFFFF))};
      kept = short(i + 1);
    }
  }
  guard.Done();
  return kept;
}

// ---- import and export settings

void CDBStream::StoreImportSequence(const ImportSequence* seq) { StorePart(seq, sizeof *seq); }

void CDBStream::LoadImportSequence(ImportSequence* seq) {
  if (version > kLastOldSequenceVersion) {
    ImportSequence loaded;
    LoadPart(&loaded, sizeof loaded);
    *seq = loaded;
    return;
  }
  // delimiter, line-break character, 40 columns, 40 states, quote handling
  unsigned char old[2 + 2 * kOldSequenceFields + 1];
  LoadPart(old, sizeof old);
  seq->delimiter = old[0];
  seq->lineBreakChar = old[1];
  std::memcpy(seq->sourceColumn, old + 2, kOldSequenceFields);
  std::memcpy(seq->fieldState, old + 2 + kOldSequenceFields, kOldSequenceFields);
  seq->dropQuotes = old[2 + 2 * kOldSequenceFields];
}

void CDBStream::StoreExportSequence(const ExportSequence* seq) { StorePart(seq, sizeof *seq); }

void CDBStream::LoadExportSequence(ExportSequence* seq) {
  if (version > kLastOldSequenceVersion) {
    ExportSequence loaded;
    LoadPart(&loaded, sizeof loaded);
    *seq = loaded;
    return;
  }
  // delimiter, line-break replacement, 40 fields, quote flag, title flag
  unsigned char old[2 + kOldSequenceFields + 2];
  LoadPart(old, sizeof old);
  seq->delimiter = old[0];
  seq->lineBreakReplacement = old[1];
  std::memcpy(seq->fields, old + 2, kOldSequenceFields);
  seq->quoteAll = old[2 + kOldSequenceFields];
  seq->titleRow = old[3 + kOldSequenceFields];
}

// ---- passwords

namespace {

// The passwords read in the scrambled form, by their plain text, with the
// bytes they were stored as. Only these may be written in that form again,
// so the table is what tells a value read apart from a new password. It
// holds what the program's objects hold anyway, and a few per file.
std::mutex gReadPasswordsLock;
std::map<std::string, std::string, std::less<>>& ReadPasswords() {
  static std::map<std::string, std::string, std::less<>> passwords;
  return passwords;
}

}  // namespace

void CDBStream::StorePassword(const char* text) {
  const std::string_view plain = text ? std::string_view(text) : std::string_view();
  if (plain.empty()) {
    StoreChar(0);
    return;
  }
  std::string stored;
  {
    std::lock_guard lock(gReadPasswordsLock);
    const auto& passwords = ReadPasswords();
    const auto found = passwords.find(plain);
    if (found == passwords.end())
      Failure(kFailNewScrambledPassword, SpecifyMsg(kDataErrorList, kFailNewScrambledPassword));
    stored = found->second;
  }
  StorePart(stored.data(), long(stored.size()) + 1);
}

void CDBStream::LoadPassword(CString& text) {
  LoadGuard guard(*this);
  CString stored;
  const long length = GetThisCStrLen();
  // Writers never store more; a longer text is read whole to stay in step.
  LoadCStringPieces(stored, length, length);
  guard.Done();
  if (version < kFirstScrambledPasswordVersion) {
    const std::string_view view(stored, std::size_t(stored.length()));
    text.SetStr(view.data(), long(plat::Utf8CutLength(view, kMaxPasswordLength)));
    return;
  }
  const CString decoded = DecodePassword(stored);
  const std::string_view view(decoded, std::size_t(decoded.length()));
  std::string plain(view.substr(0, plat::Utf8CutLength(view, kMaxPasswordLength)));
  if (!plain.empty()) {
    std::lock_guard lock(gReadPasswordsLock);
    ReadPasswords().insert_or_assign(plain, std::string(stored, std::size_t(stored.length())));
  }
  text.SetStr(plain.data(), long(plain.size()));
}

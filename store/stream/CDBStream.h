#pragma once
// The data stream: a growable block of bytes that begins with a version word
// and then holds stored fields back to back, big-endian, with nothing that
// describes them. A reader must know the writer's layout and chooses it by
// the version. Every stored object, document and record travels this way;
// the byte layout is in store/FORMATS.md.
//
// Streams are read from files on a shared folder and from the network, so
// every load checks what is left before it allocates or copies. A load that
// fails raises failure 7 (list 2001) for missing or damaged data, leaves the
// read position where it was and leaves its result as it was.
//
// A stream belongs to one thread at a time; any thread may make one.

#include <memory>
#include <string_view>

#include "framework/core/CObject.h"
#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"
#include "platform/types.h"
#include "store/stream/StreamRecords.h"
#include "util/files/FileRef.h"

class CArray;
class StoreDirCache;
namespace plat {
struct AliasRecord;
}

// The version every stream is written with, and the oldest that is read.
constexpr long kStreamVersion = 80;
// The first stream version whose arrays of file references hold each
// reference in its own stream form, names of up to 255 bytes.
constexpr long kFirstNamedFileRefArrayVersion = 81;
constexpr long kOldestStreamVersion = 29;

// Failure 7: the data ended early or is damaged.
constexpr short kFailEndOfData = 7;

// Failure 66: a password that was not read in the scrambled form was to be
// written in it.
constexpr short kFailNewScrambledPassword = 66;

// The data depth when none was asked for.
constexpr long kNoDataDepth = -1;

class CDBStream : public CObject {
 public:
  // An empty owned handle and version 0: the base of streams that fill the
  // handle themselves.
  CDBStream();
  // A stream to write: the version word already stored, read position 4.
  explicit CDBStream(long version);
  // A stream over existing bytes; see SetDBHandle.
  CDBStream(Handle handle, unsigned char owns);
  // A stream over a copy of `length` bytes.
  CDBStream(const char* bytes, long length);
  ~CDBStream() override;

  CDBStream(const CDBStream&) = delete;
  CDBStream& operator=(const CDBStream&) = delete;

  // Back to no handle (an owned one is freed), version 0, depth -1.
  void IDBStreamX();
  // Takes `handle` (which may be null), freeing an owned previous one; the
  // read position goes to 4 and the version is read from the first four
  // bytes (0 when there are fewer).
  void SetDBHandle(Handle handle, unsigned char owns);
  // The handle's size is the stored length.
  Handle GetDBHandle() const { return dataHandle; }
  long GetStoredLength() const { return storedLength; }
  long GetLoadPosition() const { return loadPosition; }
  long GetVersionNum() const { return version; }
  void SetDataDepth(long depth) { dataDepth = depth; }
  long GetDataDepth() const { return dataDepth; }
  // Reads the version word again, keeping the read position.
  void CalcVersionNum();
  bool CanReadMore(long n) const;

  // While a document is saved, the folder paths stored with file references
  // are remembered so that each folder is walked once. A stream keeps its own
  // cache; a save that writes many streams may lend them one (not owned,
  // null to go back to the stream's own).
  void SetDirCache(StoreDirCache* cache) { lentDirCache = cache; }

  // The four operations every typed store and load goes through; a stream
  // that keeps its bytes elsewhere redefines these and nothing else.
  // The length of the zero-terminated string at the read position; without
  // a terminator, everything that is left (so reading it fails).
  virtual long GetThisCStrLen();
  // Raises failure 7 when fewer than n bytes are left; copies them unless
  // `buffer` is null. LoadPart then moves past them.
  virtual void LoadPart(void* buffer, long n);
  virtual void LookNextPart(void* buffer, long n);
  // Appends; the read position plays no part.
  virtual void StorePart(const void* bytes, long n);

  void StoreBlockStart(unsigned short classTag);
  void LoadBlockStart(unsigned short* classTag);
  void StoreBoolean(unsigned char b);
  void LoadBoolean(unsigned char* b);
  unsigned char LoadBoolean();
  void StoreChar(unsigned char c);
  void LoadChar(unsigned char* c);
  void StoreShort(short v);
  void LoadShort(short* v);
  void StoreUnsignedShort(unsigned short v);
  void LoadUnsignedShort(unsigned short* v);
  // 32 bits in the stream: the value is cut to them.
  void StoreLong(long v);
  void LoadLong(long* v);
  void StoreUnsignedLong(unsigned long v);
  void LoadUnsignedLong(unsigned long* v);
  // Seconds since 1904.
  void StoreTime(long long t);
  void LoadTime(long long* t);
  // The 32-bit unsigned time of older layouts.
  void LoadOldTime(long long* t);
  void StoreDouble(double d);
  // Up to version 61, -1.001 was the "not available" money value.
  void LoadDouble(double* d);
  void StoreRect(const Rect* r);
  void LoadRect(Rect* r);
  void StorePoint(Point p);
  void LoadPoint(Point* p);
  void StoreRGBColor(const RGBColor* c);
  void LoadRGBColor(RGBColor* c);

  // Plain strings end in a zero byte; compressed ones are cut into blocks.
  // A field is always read with the flag it was written with.
  void StoreCString(const char* s, unsigned char compress = false);
  void LoadCString(CString& s, unsigned char compress = false);
  // Reads a plain string into `buffer` of `capacity` bytes. A longer string
  // is read whole and kept cut, on a character boundary, to capacity - 1
  // bytes and the terminator.
  void LoadCString(char* buffer, long capacity);
  void StoreCompressedString(const char* s, long length);
  // A total of 0 leaves *text as it was; otherwise *text gets the text and a
  // zero byte after it.
  void LoadCompressedString(std::unique_ptr<char[]>* text, long* length);

  // No handle is stored as size 0 and loads as none.
  void StoreHandle(Handle h);
  // Replaces *h (freeing the old handle) once the new one has been read.
  void LoadHandle(Handle* h);
  // An alias record in its platform byte form; none is size 0.
  void StoreAlias(const plat::AliasRecord* alias);
  // Replaces *alias (freeing the old record) once the new one has been read;
  // a record the platform cannot read back is damaged data.
  void LoadAlias(plat::AliasRecord** alias);

  void StoreFileRef(const FileRef* ref);
  // A reference stored without its folder id finds it again by its path.
  void LoadFileRef(FileRef* ref);

  // A count, then each element of `size` bytes put into stored order by
  // `convert`; `element` is the caller's scratch space of that size, which
  // must also be the array's element size.
  void StoreArray(CArray* array, void* element, long size, ArrayConvert convert);
  // Appends to the array; the elements are added only once all have been read.
  void LoadArray(CArray* array, void* element, long size, ArrayConvert convert);
  // Elements that begin with a FileRef, followed by `extraBytes` bytes of
  // the element's own, whose numbers `convert` puts into stored order: a
  // count, then per element the reference as StoreFileRef writes it and
  // those bytes. Streams before kFirstNamedFileRefArrayVersion hold the
  // reference as the 68-byte record of 31-byte names instead. Loading
  // zeroes the rest of the element.
  void StoreFileRefArray(CArray* array, void* element, long size, long extraBytes = 0,
                         ArrayConvert convert = PCDummyArrayConvert);
  void LoadFileRefArray(CArray* array, void* element, long size, long extraBytes = 0,
                        ArrayConvert convert = PCDummyArrayConvert);
  void StoreDirRefArray(CArray* array);
  void LoadDirRefArray(CArray* array);

  void StoreColDefs(const PopTableColDef* defs, short count);
  // Keeps the first `capacity` stored columns, consumes them all and
  // answers how many were kept.
  short LoadColDefs(PopTableColDef* defs, short capacity);

  void StoreImportSequence(const ImportSequence* seq);
  void LoadImportSequence(ImportSequence* seq);
  void StoreExportSequence(const ExportSequence* seq);
  void LoadExportSequence(ExportSequence* seq);

  // Passwords stored by earlier versions are scrambled (from version 38),
  // a form that hides nothing. Storing keeps that form only so that a
  // password that was read can be written back unchanged: the text must be
  // one that LoadPassword has read in that form in this program, and its
  // stored bytes are written again as they were. Any other text raises
  // failure 66 and stores nothing; the empty text, which hides nothing
  // either way, is stored as the empty string. What new passwords are
  // stored as belongs to the properties file.
  void StorePassword(const char* text);
  void LoadPassword(CString& text);

 protected:
  // Every load that reads more than one part comes back here when it fails;
  // a stream that keeps its bytes elsewhere follows the position.
  virtual void SetLoadPosition(long position) { loadPosition = position; }
  // Where the bytes at the read position lie in memory, once LookNextPart
  // has made them available; valid until the next load. A stream that reads
  // through a window answers a place in its window.
  virtual const char* NextPartAddress() const { return *dataHandle + loadPosition; }

  // The cache that file references stored now use.
  StoreDirCache* DirCache();

  Handle dataHandle = nullptr;
  long storedLength = 0;
  long loadPosition = 0;
  long dataDepth = kNoDataDepth;
  bool ownsHandle = false;
  long version = 0;

 private:
  // Puts the read position back when a load that reads several parts
  // fails half-way, so the caller sees the stream as it was.
  class LoadGuard {
   public:
    explicit LoadGuard(CDBStream& stream) : stream(stream), start(stream.loadPosition) {}
    ~LoadGuard() {
      if (!done) stream.SetLoadPosition(start);
    }
    LoadGuard(const LoadGuard&) = delete;
    LoadGuard& operator=(const LoadGuard&) = delete;
    void Done() { done = true; }

   private:
    CDBStream& stream;
    long start;
    bool done = false;
  };

  [[noreturn]] static void FailEndOfData();
  void FreeHandle();
  void DecodeVersion();
  // Steps over the plain string at the read position, checking that its
  // terminator is there, and answers its characters where they lie in the
  // handle, so that a reader copies them once.
  std::string_view TakeCString();
  // Appends n bytes to the stored ones, growing the handle as StorePart
  // does, and answers where they start for the caller to fill.
  char* ExtendStored(long n);
  // Cuts the stored bytes back to `length`, no more than were extended.
  void TrimStored(long length);
  void LoadFileRefName(unsigned char* field, long length, bool isVolume);

  // Room in the handle beyond the stored length, kept so that appending
  // grows the block by doubling.
  long reserved = 0;
  std::unique_ptr<StoreDirCache> ownDirCache;
  StoreDirCache* lentDirCache = nullptr;  // not owned
};

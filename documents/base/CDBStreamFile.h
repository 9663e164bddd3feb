#pragma once
// Streams that go through a document file in pieces instead of holding the
// whole file in memory. A saving stream collects what is stored in a buffer
// and appends each full buffer to a hidden temporary file beside the
// document, which takes the document's place in one rename only when
// everything has been written; until then the document's file is
// untouched. A loading stream reads the file through a window that slides
// forward as it is read. Every typed store and load of CDBStream works
// unchanged on both: they redefine only the part operations.

#include "framework/documents/CDataFile.h"
#include "platform/files/SafeSave.h"
#include "store/stream/CDBStream.h"

// The buffer and window size, and the smaller one used when memory is short.
constexpr long kStreamFileBuffer = 20000;
constexpr long kStreamFileBufferShort = 5000;
// A part larger than the buffer grows it to the part's size plus this.
constexpr long kStreamFileBufferSlack = 1000;
// Ticks of reading before the progress window is shown.
constexpr unsigned long kStreamFileProgressDelay = 60;
// How many parts a stream reads between two looks at the clock.
constexpr int kPartsPerWaiterCheck = 64;
// The progress message: entry 22 of STR# 2010.
constexpr short kStreamFileProgressMessage = 22;

// The temporary file a save writes into: made hidden beside the document's
// file with its type, creator and rights, removed unless Commit renames it
// over the document's file.
class CSafeTempFile : public CDataFile {
 public:
  CSafeTempFile() = default;
  ~CSafeTempFile() override;

  // Makes and opens the temporary file beside `document`.
  virtual void BeginFor(CDataFile* document);
  // Flushes it and renames it over the document's file in one step.
  virtual void Commit();
  // Removes it; also done by the destructor.
  void Abandon();
  bool Pending() const { return save.Pending(); }

  OSErr DoClose(bool raise) override;

 private:
  plat::SafeSaveFile save;
};

class CDBStreamFileSave : public CDBStream {
 public:
  // `file` is the document's open file, which stays the document's.
  CDBStreamFileSave(long version, CDataFile* file);
  // The same with the temporary file object to use (owned from now on).
  CDBStreamFileSave(long version, CDataFile* file, CSafeTempFile* temp);
  // Removes the temporary file when the save did not reach SaveToDisk.
  ~CDBStreamFileSave() override;

  // Writes what is left and puts the temporary file in `file`'s place in
  // one step, then opens `file` again for reading and writing. When that
  // fails the document's file is as it was and is open again.
  void SaveToDisk(CDataFile* file);
  // Writes the buffer's bytes to the temporary file and empties the buffer.
  void SavePart();

  void StorePart(const void* bytes, long n) override;

  long GetBufferCapacity() const { return bufferCapacity; }
  CSafeTempFile* GetTempFile() const { return tempFile; }

 private:
  void Start(CDataFile* file, CSafeTempFile* temp);

  CSafeTempFile* tempFile = nullptr;  // owned; none once in the document's place
  long bufferCapacity = kStreamFileBuffer;
};

class CDBStreamFileLoad : public CDBStream {
 public:
  // `file` must be open; reading starts at its beginning. A file shorter
  // than the version word fails with 7.
  explicit CDBStreamFileLoad(CDataFile* file);
  ~CDBStreamFileLoad() override;

  void LoadPart(void* buffer, long n) override;
  void LookNextPart(void* buffer, long n) override;
  long GetThisCStrLen() override;
  void StorePart(const void* bytes, long n) override;

  // Slides the unread bytes to the window's start and fills the rest.
  void LoadFilePart();
  // Shows progress once reading has taken a second, when no other
  // operation shows its own.
  void CheckWaiter();

  long GetWindowSize() const;
  long GetWindowOffset() const { return windowOffset; }

 protected:
  void SetLoadPosition(long position) override;
  const char* NextPartAddress() const override { return *dataHandle + windowOffset; }

 private:
  // Appends `n` bytes from the file after the window's valid bytes,
  // growing the window when they do not fit.
  void ReadMore(long n);
  void EndProgress();

  long windowOffset = 0;
  unsigned long startTicks = 0;
  CDataFile* file = nullptr;  // not owned
  bool showProgress = false;
  // Parts read since the clock was last looked at.
  int partsSinceCheck = 0;
  // Bytes of the window that hold file data (the rest is unused room).
  long windowFill = 0;
};

#pragma once
// A file with an open data fork: reading and writing at a mark, the
// length, and whole-file reads and writes.

#include "framework/documents/CFile.h"

class CDataFile : public CFile {
 public:
  CDataFile() = default;
  // Closes an open fork, ignoring errors.
  ~CDataFile() override;

  void IDataFile() {}

  void* GetBasedOn(short classId) override;

  // 1 read, 2 write, 3 read and write.
  void Open(signed char permission) override;
  // Nothing when the fork is not open; else closes it and flushes the volume.
  OSErr DoClose(bool raise) override;
  bool IsOpen() override;

  virtual void SetLength(long length);
  virtual long GetLength();
  // `mode` as the platform's positioning modes (1 from the start).
  virtual void SetMark(long offset, short mode);
  virtual long GetMark();
  // The whole file in a new block that the caller owns; -108 when the
  // block cannot be had.
  [[nodiscard]] virtual Handle ReadAll();
  // `count` bytes at the mark; a short read (end of file) raises.
  virtual void ReadSome(char* buffer, long count);
  // Replaces the whole contents with the block. The new contents go to a
  // temporary file in the same folder that is renamed over the old one
  // when complete, so a failure part way leaves the old file as it was;
  // the fork stays open, on the new file, with the mark after the data.
  virtual void WriteAll(Handle data);
  virtual void WriteSome(const char* buffer, long count);

  short GetRefNum() const { return refNum; }

 protected:
  short refNum = 0;
};

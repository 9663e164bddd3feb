#pragma once
// A picture file: a 512-byte header, kept byte for byte as read and written
// back unchanged, then the picture's own bytes.

#include "framework/documents/CDataFile.h"

class CPictFile : public CDataFile {
 public:
  // The header of a file never read is zeros. Raises out of memory when
  // the header's block cannot be had.
  CPictFile();
  ~CPictFile() override;

  void IPictFile() {}

  void* GetBasedOn(short classId) override;

  // The picture without the header, in a new block the caller owns; the
  // header is kept for WriteAll.
  [[nodiscard]] Handle ReadAll() override;
  // The kept header, then the picture, replacing the file as a whole the
  // way CDataFile::WriteAll does.
  void WriteAll(Handle picture) override;

  Handle GetHeader() const { return header; }

 protected:
  Handle header = nullptr;  // owned
};

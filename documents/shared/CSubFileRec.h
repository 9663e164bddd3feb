#pragma once
// The record that holds a sub-file inside a master record file: a record
// file image (index and blocks, offsets relative to the image) kept as one
// record of type 'scFi' whose id is the sub-file's id. Contact group files
// keep each customer this way.
//
// The record's data: stream version (4), class tag 16711 (2), modification
// stamp (4), naming flags 0 (2), the tag again (2), then the image. The
// image's base offset in the master file is the record's offset + 14.

#include <array>

#include "store/objects/CDBResObject.h"

constexpr unsigned short kTagCSubFileRec = 16711;
constexpr OSType kSubFileRecordType = FourCC("scFi");
// A sub-file that Save As is still filling; no one opens it.
constexpr OSType kUnfinishedSubFileType = FourCC("scFu");
// The bytes before the image, and where the stamp lies among them.
constexpr long kSubFileHeaderBytes = 14;
constexpr long kSubFileStampOffset = 6;
// A new sub-file's image: an empty index and room behind it.
constexpr long kNewSubFileBytes = 800;

class CSubFileRec : public CDBResObject {
 public:
  // Stamped with the current date-time.
  CSubFileRec();
  ~CSubFileRec() override = default;

  [[nodiscard]] CSubFileRec* Copy() override { return new CSubFileRec(*this); }
  // The record's header, then the 800-byte image: version 80, index
  // length 12, no entries, zeros.
  void StoreDB(CDBStream* stream) override;

  const std::array<unsigned char, kNewSubFileBytes>& Image() const { return image; }

 private:
  std::array<unsigned char, kNewSubFileBytes> image{};
};

// The sub-file's length for the length of its record.
constexpr long SubFileLength(long recordLength) { return recordLength - kSubFileHeaderBytes; }

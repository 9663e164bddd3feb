/*
 * Builds the record a new sub-file starts from: the constructor stamps it and prepares an empty,
 * zero-filled image, and StoreDB writes that image behind the base class's part.
 */
#include "documents/shared/CSubFileRec.h"

#include "store/stream/CDBStream.h"
#include "util/dates/DateTime.h"

namespace {

constexpr unsigned long kImageVersion = 80;
constexpr unsigned long kEmptyIndexLength = 12;

void PutBigEndian(unsigned char* at, unsigned long value) {
  at[0] = static_cast<unsigned char>(value >> 24);
  at[1] = static_cast<unsigned char>(value >> 16);
  at[2] = static_cast<unsigned char>(value >> 8);
  at[3] = static_cast<unsigned char>(value);
}

}  // namespace

CSubFileRec::CSubFileRec() : CDBResObject(kTagCSubFileRec, FourCC("nada"), kSubFileRecordType, false, false) {
  timeStamp = static_cast<unsigned long>(static_cast<plat::UInt32>(GetLongDateTime()));
  // Kept big-endian in memory, as the file holds it.
  PutBigEndian(image.data(), kImageVersion);
  // The length of 12 covers just the three 4-byte fields set here, so the index has no entries
  // yet.
  PutBigEndian(image.data() + 4, kEmptyIndexLength);
  PutBigEndian(image.data() + 8, 0);
}

void CSubFileRec::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  stream->StorePart(image.data(), long(image.size()));
}

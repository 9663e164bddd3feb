#pragma once
// A file dropped on a document from outside the program, as the drop hands
// it to the document: where it was dropped, the file and its kind.
//
// Stored form, after the stored-object header: the file reference (as every
// stored file reference, found again by its path and ids), the drop point
// (global), the creator and the type as unsigned 32-bit values.

#include "platform/types.h"
#include "store/objects/CDBObject.h"
#include "util/files/FileRef.h"

constexpr unsigned short kTagExternalDragFile = 110;
// The clip type a document accepts to be offered dropped files.
constexpr OSType kClipExternalFile = FourCC("ExtF");

class CExternalDragFile : public CDBObject {
 public:
  CExternalDragFile();
  CExternalDragFile(const CExternalDragFile& other) = default;
  [[nodiscard]] CExternalDragFile* Copy() override;

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // Raises the platform's error when the file's volume is unknown.
  void SetFileSpec(const plat::FSSpec& spec, OSType type, OSType creator);
  const FileRef& GetFileRef() const { return fileRef; }
  // False when the reference names no file on a mounted volume.
  bool GetFileSpec(plat::FSSpec* spec) const;
  OSType GetFileType() const { return fileType; }
  OSType GetFileCreator() const { return fileCreator; }
  Point GetLocation() const { return location; }
  void SetLocation(Point where) { location = where; }

 private:
  Point location{};
  FileRef fileRef{};
  OSType fileType = 0;
  OSType fileCreator = 0;
};

// File references in the data stream: the reference's fields, then the
// file's whole path, so that a reference whose folder id is lost can be
// found again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "framework/core/Failures.h"
#include "platform/text/Utf8.h"
#include "store/stream/CDBStream.h"
#include "store/stream/StreamPaths.h"
#include "util/files/ByteOrder.h"
#include "util/files/FileRefs.h"

namespace {

constexpr long kFirstVolumeFieldVersion = 54;  // before: the whole record as it lay
constexpr long kFirstPackedFileRefVersion = 78;
constexpr long kNameFieldBytes = 32;
constexpr long kMaxStoredPath = kStoredPathCapacity - 1;
void LoadedDirRefConvert(void* element) {
  PCDirRefConvert(element);
  KeepNameFieldInBounds(static_cast<unsigned char*>(element) + offsetof(DirRef, vName), kVolumeNameBytes);
}

}  // namespace

void CDBStream::StoreFileRef(const FileRef* ref) {
  const std::string_view volume = NameFieldView(ref->vName, kVolumeNameBytes);
  const std::string_view name = NameFieldView(ref->name, kFileRefNameBytes);
  if (volume.empty() || name.empty()) {
    StoreChar(0);
    return;
  }
  StoreChar(static_cast<unsigned char>(volume.size()));
  StorePart(volume.data(), long(volume.size()));
  StoreLong(ref->parID);
  StoreChar(static_cast<unsigned char>(name.size()));
  StorePart(name.data(), long(name.size()));
  // A reference whose folder is not known has no path: one made from it
  // would name the volume's root, which a later load would take for the
  // folder, so the same reference would read back as another.
  char path[kStoredPathCapacity] = "";
  if (ref->parID != 0) MakePathFromFileRef(ref, path, kStoredPathCapacity, DirCache());
  const auto pathLength = short(std::strlen(path));
  StoreShort(pathLength);
  StorePart(path, pathLength);
}

void CDBStream::LoadFileRefName(unsigned char* field, long length, bool isVolume) {
  std::string bytes(std::size_t(length), '\0');
  LoadPart(bytes.data(), length);
  // The writers keep names within the field; anything longer is read whole
  // to stay in step and cut. A volume's name keeps its colon, without which
  // it could never be found again.
  if (isVolume && length > long(kVolumeNameBytes) && bytes.back() == ':') {
    bytes.pop_back();
    StoredVolumeName(bytes, field);
    return;
  }
  plat::SetPString(field, bytes, isVolume ? kVolumeNameBytes : kFileRefNameBytes);
}

void CDBStream::LoadFileRef(FileRef* ref) {
  LoadGuard guard(*this);
  FileRef loaded;
  if (version < kFirstVolumeFieldVersion) {
    unsigned char raw[kOldFileRefRecordBytes];
    LoadPart(raw, sizeof raw);
    FileRefFromOldRecord(raw, &loaded);
    *ref = loaded;
    guard.Done();
    return;
  }

  if (version < kFirstPackedFileRefVersion) {
    LoadPart(loaded.vName, kNameFieldBytes);
    KeepNameFieldInBounds(loaded.vName, kVolumeNameBytes);
  } else {
    const unsigned char volumeLength = LoadBoolean();
    if (volumeLength == 0) {
      *ref = loaded;
      guard.Done();
      return;
    }
    LoadFileRefName(loaded.vName, volumeLength, true);
  }

  long dirID = 0;
  LoadLong(&dirID);
  const unsigned char nameLength = LoadBoolean();
  if (nameLength > 0) {
    loaded.parID = plat::SInt32(dirID);
    LoadFileRefName(loaded.name, nameLength, false);

    short pathLength = 0;
    LoadShort(&pathLength);
    if (pathLength < 0) FailEndOfData();
    if (pathLength > 0) {
      // The whole path is consumed; only what a path may hold is used.
      std::string path(std::size_t(pathLength), '\0');
      LoadPart(path.data(), pathLength);
      if (loaded.parID == 0) {
        path.resize(std::min<std::size_t>(path.size(), kMaxStoredPath));
        plat::SInt32 found = 0;
        if (Path2DirID(path, &found) != plat::nsvErr) loaded.parID = found;
      }
    }
  }
  *ref = loaded;
  guard.Done();
}

void CDBStream::StoreFileRefArray(CArray* array, void* element, long size, long extraBytes, ArrayConvert convert) {
  if (extraBytes < 0 || long(sizeof(FileRef)) + extraBytes > size) Fail(plat::paramErr);
  const long count = array ? array->GetNumItems() : 0;
  StoreUnsignedLong(static_cast<unsigned long>(count));
  auto* bytes = static_cast<unsigned char*>(element);
  for (long i = 1; i <= count; ++i) {
    array->GetArrayItem(element, i);
    convert(element);
    // Copied out, since the caller's scratch space need not be aligned.
    FileRef ref;
    std::memcpy(&ref, element, sizeof ref);
    if (version < kFirstNamedFileRefArrayVersion) {
      unsigned char raw[kOldFileRefRecordBytes];
      OldRecordFromFileRef(ref, raw);
      StorePart(raw, sizeof raw);
    } else {
      StoreFileRef(&ref);
    }
    StorePart(bytes + sizeof(FileRef), extraBytes);
  }
}

void CDBStream::LoadFileRefArray(CArray* array, void* element, long size, long extraBytes, ArrayConvert convert) {
  if (extraBytes < 0 || long(sizeof(FileRef)) + extraBytes > size || size != array->GetElementSize())
    Fail(plat::paramErr);
  LoadGuard guard(*this);
  unsigned long count = 0;
  LoadUnsignedLong(&count);
  // Checked before anything is added, and without overflow: an entry takes
  // at least its reference's first byte.
  const bool records = version < kFirstNamedFileRefArrayVersion;
  const long least = (records ? long(kOldFileRefRecordBytes) : 1) + extraBytes;
  if (count > static_cast<unsigned long>(storedLength) / static_cast<unsigned long>(least) ||
      !CanReadMore(long(count) * least))
    FailEndOfData();
  const long before = array->GetNumItems();
  auto* bytes = static_cast<unsigned char*>(element);
  try {
    for (unsigned long i = 0; i < count; ++i) {
      std::memset(element, 0, std::size_t(size));
      FileRef ref;
      if (records) {
        unsigned char raw[kOldFileRefRecordBytes];
        LoadPart(raw, sizeof raw);
        FileRefFromOldRecord(raw, &ref);
      } else {
        LoadFileRef(&ref);
      }
      std::memcpy(element, &ref, sizeof ref);
      LoadPart(bytes + sizeof(FileRef), extraBytes);
      convert(element);
      array->Add(element);
    }
  } catch (const CException&) {
    for (long n = array->GetNumItems(); n > before; --n) array->DeleteItem(n);
    throw;
  }
  guard.Done();
}

void CDBStream::StoreDirRefArray(CArray* array) {
  DirRef element;
  StoreArray(array, &element, sizeof element, PCDirRefConvert);
}

void CDBStream::LoadDirRefArray(CArray* array) {
  DirRef element;
  LoadArray(array, &element, sizeof element, LoadedDirRefConvert);
}

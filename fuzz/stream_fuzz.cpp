// Feeds arbitrary bytes to the data stream's loaders. The first byte picks
// the stream's version (29–80); the rest is the stream. Each load is chosen
// by a byte read from the stream itself, so the fuzzer steers both what is
// loaded and what it is loaded from. A load may fail only with failure 7,
// must then leave the read position where it was, and must never read or
// write out of bounds or leak.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "framework/core/CArray.h"
#include "framework/core/CException.h"
#include "platform/files/Aliases.h"
#include "platform/files/DirRegistry.h"
#include "platform/memory/Memory.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileCopy.h"

namespace {

constexpr int kLoadKinds = 27;

void LoadOne(CDBStream& s, unsigned char kind) {
  switch (kind % kLoadKinds) {
    case 0: {
      unsigned short v;
      s.LoadBlockStart(&v);
      break;
    }
    case 1:
      s.LoadBoolean();
      break;
    case 2: {
      short v;
      s.LoadShort(&v);
      break;
    }
    case 3: {
      long v;
      s.LoadLong(&v);
      break;
    }
    case 4: {
      unsigned long v;
      s.LoadUnsignedLong(&v);
      break;
    }
    case 5: {
      long long t;
      s.LoadTime(&t);
      break;
    }
    case 6: {
      long long t;
      s.LoadOldTime(&t);
      break;
    }
    case 7: {
      double d;
      s.LoadDouble(&d);
      break;
    }
    case 8: {
      Rect r;
      s.LoadRect(&r);
      break;
    }
    case 9: {
      Point p;
      s.LoadPoint(&p);
      break;
    }
    case 10: {
      RGBColor c;
      s.LoadRGBColor(&c);
      break;
    }
    case 11: {
      CString t;
      s.LoadCString(t, false);
      break;
    }
    case 12: {
      CString t;
      s.LoadCString(t, true);
      break;
    }
    case 13: {
      // Exactly the room given, so a byte too many is an overflow.
      const long capacity = kind / kLoadKinds * 4;
      auto buffer = std::make_unique<char[]>(std::size_t(capacity));
      s.LoadCString(buffer.get(), capacity);
      break;
    }
    case 14: {
      std::unique_ptr<char[]> text;
      long length = 0;
      s.LoadCompressedString(&text, &length);
      if (length > 0 && text[std::size_t(length)] != 0) std::abort();
      break;
    }
    case 15: {
      Handle h = nullptr;
      s.LoadHandle(&h);
      plat::DisposeHandle(h);
      break;
    }
    case 16: {
      plat::AliasRecord* a = nullptr;
      s.LoadAlias(&a);
      ForgetAlias(&a);
      break;
    }
    case 17: {
      FileRef r;
      s.LoadFileRef(&r);
      if (r.vName[0] > kVolumeNameBytes || r.name[0] > kFileRefNameBytes) std::abort();
      break;
    }
    case 18:
    case 19:
    case 20: {
      const long size = kind % kLoadKinds == 18 ? 1 : kind % kLoadKinds == 19 ? 2 : 4;
      CArray a(size, 4);
      unsigned char element[4];
      s.LoadArray(&a, element, size, PCDummyArrayConvert);
      break;
    }
    case 21: {
      // The registries' entries: a reference alone, with a type, with a
      // date and label.
      const long extras[] = {0, 4, 6};
      const long extra = extras[kind / kLoadKinds % 3];
      const long size = long(sizeof(FileRef)) + extra;
      CArray a(size, 4);
      auto element = std::make_unique<unsigned char[]>(std::size_t(size));
      s.LoadFileRefArray(&a, element.get(), size, extra);
      break;
    }
    case 22: {
      CArray a(sizeof(DirRef), 4);
      s.LoadDirRefArray(&a);
      break;
    }
    case 23: {
      PopTableColDef defs[6];
      if (s.LoadColDefs(defs, 6) > 6) std::abort();
      break;
    }
    case 24: {
      ImportSequence q;
      s.LoadImportSequence(&q);
      break;
    }
    case 25: {
      ExportSequence q;
      s.LoadExportSequence(&q);
      break;
    }
    case 26: {
      CString t;
      s.LoadPassword(t);
      if (t.length() > 254) std::abort();
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Paths in the input are looked up; the folder ids met on the way go to a
  // registry of the fuzzer's own, never the user's.
  const auto folder = std::filesystem::temp_directory_path() / ("vq-stream-fuzz-" + std::to_string(getpid()));
  plat::UseDirRegistryFolder(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned long version = kOldestStreamVersion + data[0] % (kStreamVersion - kOldestStreamVersion + 1);
  std::string bytes = {char(version >> 24), char(version >> 16), char(version >> 8), char(version)};
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
  CDBStream s(bytes.data(), long(bytes.size()));

  while (s.CanReadMore(1)) {
    const unsigned char kind = s.LoadBoolean();
    const long before = s.GetLoadPosition();
    try {
      LoadOne(s, kind);
    } catch (const CException& e) {
      if (e.Code() != kFailEndOfData) std::abort();
      if (s.GetLoadPosition() != before) std::abort();
      break;
    }
    if (s.GetLoadPosition() < before || s.GetLoadPosition() > s.GetStoredLength()) std::abort();
  }
  return 0;
}

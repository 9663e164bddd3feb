#pragma once
// The entries of the plug-in lists that CKeelixApp::LookTranslateFiles
// fills from the plug-in folder: each begins with the plug-in file's
// specification, followed by its description resource converted to the
// processor's byte order. The descriptions' byte layouts are in FORMATS.md
// beside this file; only the fields named here are converted, every other
// byte is kept as the plug-in wrote it.

#include <cstddef>
#include <cstring>

#include "platform/types.h"

// One object kind's entry of a translator description (35 bytes).
struct ModuleIndex {
  static constexpr std::size_t kSize = 35;
  // The 16-bit fields, and the output file's type.
  static constexpr std::size_t kBeforeModule = 8;
  static constexpr std::size_t kAfterModule = 10;
  static constexpr std::size_t kSingleModule = 12;
  static constexpr std::size_t kListModule = 14;
  static constexpr std::size_t kFileType = 23;
  static constexpr std::size_t kLastWord = 33;

  plat::UInt8 bytes[kSize] = {};

  // The converted fields, read in the processor's order.
  plat::UInt16 Word(std::size_t offset) const {
    plat::UInt16 value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
  }
  plat::UInt32 Long(std::size_t offset) const {
    plat::UInt32 value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
  }
  // Whether the translator exports single objects, or lists, of the kind.
  bool ExportsSingle() const { return Word(kSingleModule) != 0; }
  bool ExportsLists() const { return Word(kListModule) != 0; }
};

// A translator description ('VNtn' 0, 197 bytes): a 16-bit field at 0,
// then the module entries of object kinds 1 to 4.
struct TranslatorIndex {
  static constexpr std::size_t kSize = 197;
  static constexpr std::size_t kFirstModule = 57;
  static constexpr short kKinds = 4;
  plat::UInt8 bytes[kSize] = {};
};

// Entries of the lists.
struct ExportTranslatorEntry {
  plat::FSSpec spec;
  TranslatorIndex description;
};
struct ImportTranslatorEntry {
  static constexpr std::size_t kSize = 11;  // 'ImEx' 100
  plat::FSSpec spec;
  plat::UInt8 description[kSize] = {};
};
struct CallPluginEntry {
  static constexpr std::size_t kSize = 524;  // 'CPlg' 100
  plat::FSSpec spec;
  plat::UInt8 description[kSize] = {};
};
// Postcode look-ups ('PsPg' 100) and handheld synchronisation ('HhPg' 100).
struct WordPluginEntry {
  static constexpr std::size_t kSize = 2;
  plat::FSSpec spec;
  plat::UInt16 value = 0;
};

// The flag added to an object kind when a list of objects is exported.
constexpr short kExportListFlag = 256;

// Converts one module entry, as it stands in a translator file, to the
// processor's byte order in place: its 16-bit fields, and its output file
// type, which is also lower-cased ("TEXT" becomes "text") so that it reads
// as the extension code it stands for.
void PCNum(ModuleIndex* module);
// Converts a whole translator description in place: its first 16-bit
// field and the four module entries.
void PCNumTranslator(TranslatorIndex* description);
// Converts an import description ('ImEx' 100) and a caller-ID device
// definition ('CPlg' 100) in place.
void PCNumImport(plat::UInt8* description);
void PCNumCallPlugin(plat::UInt8* description);

// Copies the module entry of `kind` (1 to 4; the list flag is ignored) and
// answers the index of the kind's default output file name in string list
// 2025 (9, 8, 6 or 7); 0, with `out` left as it was, for another kind.
short GetTranslatorModule(short kind, const TranslatorIndex* translator, ModuleIndex* out);

#include "util/files/FileNames.h"

#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "framework/core/Failures.h"
#include "platform/files/Files.h"
#include "platform/files/SafeSave.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/files/FileRefs.h"
#include "util/files/FileTypes.h"

namespace {

constexpr short kNamesList = 128;
constexpr short kDefaultNameIndex = 5;
constexpr char kFallbackName[] = "untitled";
constexpr std::size_t kCountedNameBytes = 26;  // before a space and the counter
constexpr long kLastCounter = 2147483647;

bool Taken(const plat::FSSpec& item, std::string_view name, bool isFile) {
  plat::FSSpec spec;
  spec.vRefNum = item.vRefNum;
  spec.parID = item.parID;
  plat::SetPString(spec.name, name);
  plat::CatInfo info;
  return plat::GetCatInfo(spec, &info) == plat::noErr && info.isFolder != isFile;
}

std::string WithExtension(std::string_view name, OSType extension) {
  Str255 p;
  plat::SetPString(p, name);
  AppendFileTypeToName(p, extension);
  return std::string(plat::PStringView(p));
}

}  // namespace

bool SetUniqueName(const plat::FSSpec& item, StringPtr name, bool isFile) {
  if (isFile && FName2FileType(item.name) && !FName2FileType(name)) AppendFileTypeToName(name, FName2FileType(item.name));
  if (name[0] == 0) {
    std::string fallback;
    if (!plat::GetIndString(fallback, kNamesList, kDefaultNameIndex) || fallback.empty()) fallback = kFallbackName;
    plat::SetPString(name, fallback);
  }
  FixIllegalFileChars(name);

  const std::string plain(plat::PStringView(name));
  const OSType extension = isFile ? Path2FileType(plain.c_str()) : 0;
  // The cut is the main name's: cutting the whole would cut into the
  // extension, which then came back behind what was left of it.
  std::string_view main = plain;
  if (const std::size_t dot = main.rfind('.'); extension && dot != std::string_view::npos && dot > 0 &&
                                                 WithExtension(main.substr(0, dot), extension) == plain)
    main = main.substr(0, dot);
  std::string candidate = WithExtension(plat::Utf8Cut(main, kMaxNameBeforeExtension), extension);

  if (Taken(item, candidate, isFile)) {
    std::string_view stem = plain;
    if (isFile) stem = stem.substr(0, stem.find('.'));
    for (long counter = 2;; ++counter) {
      const std::string digits = std::to_string(counter);
      std::string_view cut = plat::Utf8Cut(stem, kCountedNameBytes - digits.size());
      if (cut.empty()) break;  // nothing to count on: keep the plain name
      candidate = WithExtension(std::string(cut) + " " + digits, extension);
      if (!Taken(item, candidate, isFile) || counter == kLastCounter) break;
    }
  }

  if (EqualFileName(candidate, plat::PStringView(item.name))) return false;
  plat::SetPString(name, candidate);
  return true;
}

bool SetUniqueFileName(const plat::FSSpec& item, StringPtr name) { return SetUniqueName(item, name, true); }

bool SetUniqueFolderName(const plat::FSSpec& item, StringPtr name) { return SetUniqueName(item, name, false); }

void ExportToFile(Handle data, plat::FSSpec* spec, OSType creator, OSType type) {
  FailNIL(data);
  AppendFileTypeToName(spec->name, type);
  const plat::Size length = plat::GetHandleSize(data);
  FailOSErr(plat::SafeSave(*spec, creator, type, [&](plat::SInt16 refNum) {
    plat::Size count = length;
    return plat::FSWrite(refNum, &count, *data);
  }));
  // A file that was replaced keeps its old type and creator; an export
  // gives the new ones.
  plat::FInfo info;
  FailOSErr(plat::FSpGetFInfo(*spec, &info));
  info.fdCreator = creator;
  info.fdType = type;
  FailOSErr(plat::FSpSetFInfo(*spec, info));
}

void ExportToFile(const char* text, plat::FSSpec* spec, OSType creator, OSType type) {
  Handle data = nullptr;
  FailOSErr(plat::PtrToHand(text, &data, plat::Size(std::strlen(text))));
  try {
    ExportToFile(data, spec, creator, type);
  } catch (const CException&) {
    plat::DisposeHandle(data);
    throw;
  }
  plat::DisposeHandle(data);
}

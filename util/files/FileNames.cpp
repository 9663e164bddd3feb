#include "util/files/FileNames.h"

#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "framework/core/Failures.h"
#include "platform/files/Files.h"
#include "platform/files/SafeNames.h"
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
// Before a space and the counter, which with the extension stay within a
// stored name's limit.
constexpr std::size_t kCountedNameBytes = kMaxNameBeforeExtension - 1;
constexpr long kLastCounter = 2147483647;

// The extension of a name: from its last full stop, unless that begins it.
std::string_view Extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot);
}

// Whether anything (a file or a folder) of that name is in the item's folder.
bool Exists(const plat::FSSpec& item, std::string_view name) {
  plat::FSSpec spec;
  spec.vRefNum = item.vRefNum;
  spec.parID = item.parID;
  plat::SetPString(spec.name, name);
  plat::CatInfo info;
  return plat::GetCatInfo(spec, &info) == plat::noErr;
}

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

void MakeSafeFileName(char* name) {
  if (!name) return;
  for (char* c = name; *c; ++c) {
    if (*c == ':') *c = ';';
    else if (*c == '#' || *c == '\\' || *c == '/') *c = '-';
  }
  const std::size_t length = std::strlen(name);
  // Making the bytes valid UTF-8 may widen them: the caller's room is only
  // what the name had.
  const std::string safe = plat::SafeFileName(name);
  const std::string_view kept = plat::Utf8Cut(safe, length);
  std::memcpy(name, kept.data(), kept.size());
  name[kept.size()] = '\0';
}

void CheckMaxFileNameLen(char* name) {
  if (!name) return;
  const std::string_view whole(name);
  if (whole.size() <= plat::kMaxFileNameBytes) return;
  const std::string_view extension = Extension(whole);
  std::string shortened;
  if (!extension.empty() && extension.size() < plat::kMaxFileNameBytes) {
    shortened = plat::Utf8Cut(whole, plat::kMaxFileNameBytes - extension.size());
    shortened += extension;
  } else {
    shortened = plat::Utf8Cut(whole, plat::kMaxFileNameBytes);
  }
  std::memcpy(name, shortened.data(), shortened.size());
  name[shortened.size()] = '\0';
}

void MakeUniqueFileName(plat::FSSpec* spec) {
  if (!spec) return;
  const std::string name(plat::PStringView(spec->name));
  // A folder of the name stands in the way of a file as much as a file.
  if (!Exists(*spec, name)) return;
  std::string_view extension = Extension(name);
  if (extension.size() >= plat::kMaxFileNameBytes) extension = {};
  const std::string_view base = std::string_view(name).substr(0, name.size() - extension.size());
  const std::size_t room = plat::kMaxFileNameBytes - extension.size();
  for (long counter = 2; counter < kLastCounter; ++counter) {
    const std::string digits = std::to_string(counter);
    if (room < digits.size() + 1) break;  // no room left to count in
    std::string candidate(plat::Utf8Cut(base, room - digits.size() - 1));
    candidate += ' ';
    candidate += digits;
    candidate += extension;
    if (!Exists(*spec, candidate)) {
      plat::SetPString(spec->name, candidate);
      return;
    }
  }
}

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

/*
 * Converts between file specifications, which carry a volume's number, and stored references,
 * which carry its name and a colon. FSSpec2FileRef gets that name through VRef2VolName;
 * FileRef2FSSpec goes back through VolName2VRef, which can also match a name that was cut for
 * storing. The remaining functions copy or compare these records, or ask the file system whether
 * something exists.
 */
#include "util/files/FileRefs.h"

#include <string>

#include "framework/core/Failures.h"
#include "framework/core/SysLog.h"
#include "framework/core/TextCase.h"
#include "platform/files/Files.h"
#include "platform/files/Volumes.h"
#include "platform/text/Utf8.h"

namespace {


bool EqualPStrings(ConstStringPtr a, ConstStringPtr b) {
  return EqualFileName(plat::PStringView(a), plat::PStringView(b));
}

}  // namespace

bool EqualFileName(std::string_view a, std::string_view b) {
  // Different byte lengths settle the answer without lowering either name.
  return a.size() == b.size() && Lowered(a) == Lowered(b);
}

void FSSpec2FileRef(const plat::FSSpec& spec, FileRef* ref) {
  std::string_view name = plat::PStringView(spec.name);
  if (name.empty()) {
    ref->name[0] = 0;
    return;
  }
  plat::SetPString(ref->name, name, kFileRefNameBytes);
  ref->parID = spec.parID;
  // Raises for an unknown volume, when the name and folder id have already been written.
  VRef2VolName(spec.vRefNum, ref->vName);
}

bool FileRef2FSSpec(const FileRef& ref, plat::FSSpec* spec) {
  std::string_view name = plat::PStringView(ref.name);
  if (name.empty()) {
    spec->name[0] = 0;
    return true;
  }
  // Set before the checks, so a caller that gets false still has the name to look for.
  plat::SetPString(spec->name, name);
  plat::SInt16 vRefNum = 0;
  if (plat::CheckFileName(name) != plat::noErr || !VolName2VRef(ref.vName, &vRefNum)) {
    spec->vRefNum = 0;
    spec->parID = 0;
    return false;
  }
  spec->vRefNum = vRefNum;
  spec->parID = ref.parID;
  return true;
}

void SetFileRef(FileRef* to, const FileRef& from) { *to = from; }

void SetFSSpec(plat::FSSpec* to, const plat::FSSpec& from) { *to = from; }

void SetDirRef(DirRef* to, const DirRef& from) { *to = from; }

void StoredVolumeName(std::string_view volumeName, StringPtr stored) {
  // One of the 31 bytes is kept for the colon: a name of 40 one-byte letters is stored as its
  // first 30 and ':'.
  std::string text(plat::Utf8Cut(volumeName, kVolumeNameBytes - 1));
  text += ':';
  plat::SetPString(stored, text, kVolumeNameBytes);
}

bool StoredVolumeNameMatches(std::string_view stored, std::string_view volumeName) {
  if (EqualFileName(stored, volumeName)) return true;
  // Only a name over 30 bytes can have been cut; for a shorter one the comparison above has
  // decided.
  return volumeName.size() > kVolumeNameBytes - 1 &&
         EqualFileName(stored, plat::Utf8Cut(volumeName, kVolumeNameBytes - 1));
}

void VRef2VolName(plat::SInt16 vRefNum, StringPtr name) {
  plat::VolumeInfo volume;
  FailOSErr(plat::GetVolumeByRefNum(vRefNum, &volume));
  if (volume.name.empty()) SysLog("(vName[0] == 0)");
  StoredVolumeName(volume.name, name);
}

bool VolName2VRef(ConstStringPtr name, plat::SInt16* vRefNum) {
  std::string_view text = plat::PStringView(name);
  // Two bytes are the least that hold a name and its colon; a lone ':' names no volume.
  if (text.size() < 2 || text.back() != ':') return false;
  text.remove_suffix(1);
  plat::VolumeInfo volume;
  // Asked first, so a volume found by the full text wins over one that matches only by its cut.
  if (plat::GetVolumeByName(text, &volume) == plat::noErr) {
    *vRefNum = volume.vRefNum;
    return true;
  }
  // Long names with the same first 30 bytes share one stored form; the first match in the list is
  // taken.
  for (const plat::VolumeInfo& v : plat::GetVolumes()) {
    if (StoredVolumeNameMatches(text, v.name)) {
      *vRefNum = v.vRefNum;
      return true;
    }
  }
  return false;
}

bool EqualFSSpec(const plat::FSSpec& a, const plat::FSSpec& b) {
  return a.parID == b.parID && a.vRefNum == b.vRefNum && EqualPStrings(a.name, b.name);
}

bool EqualFileRef(const FileRef& a, const FileRef& b) {
  if (a.vName[0] == 0 && b.vName[0] == 0) return true;
  if (a.parID != b.parID || !EqualPStrings(a.name, b.name)) return false;
  // The names are equal by now, so testing one for emptiness covers both.
  return a.name[0] == 0 || EqualPStrings(a.vName, b.vName);
}

bool EqualDirRef(const DirRef& a, const DirRef& b) {
  return a.dirID == b.dirID && EqualPStrings(a.vName, b.vName);
}

bool FileRefExists(const FileRef& ref) {
  plat::FSSpec spec;
  // The empty name is ruled out first, because FileRef2FSSpec answers true for it without setting
  // a volume or folder.
  return ref.name[0] != 0 && FileRef2FSSpec(ref, &spec) && FSSpecExists(spec);
}

bool FSSpecExists(const plat::FSSpec& spec) {
  plat::CatInfo info;
  return plat::GetCatInfo(spec, &info) == plat::noErr;
}

bool FSFolderExists(const plat::FSSpec& spec) {
  plat::CatInfo info;
  return plat::GetCatInfo(spec, &info) == plat::noErr && info.isFolder;
}

/*
 * Reads the machine preferences' fields from a stream, and stores and loads the password and the
 * file registries among them. The store and load functions of one registry share an entry size and
 * a number callback, which keeps both directions in the same format. LoadMachineFields calls the
 * loaders in the file's field order and fills a structure that owns what it reads, so a caller can
 * take the result over once the whole read has succeeded.
 */
#include "prefs/PrefsStorage.h"

#include <cstddef>
#include <vector>

#include "framework/core/CArray.h"
#include "store/stream/CDBStream.h"
#include "util/files/ByteOrder.h"
#include "util/files/FileRegistries.h"
#include "util/text/Passwords.h"

namespace prefsfile {

namespace {

// The entries' own fields follow their reference without a gap, as they
// are stored.
static_assert(offsetof(CustFileEntry, modDate) == sizeof(FileRef) &&
              offsetof(CustFileEntry, label) == sizeof(FileRef) + 4);
static_assert(offsetof(UsefulFileEntry, type) == sizeof(FileRef));

// Handed to the array calls to convert one entry's numbers in place; the file reference before
// them is not touched here.
void CustFileNumbers(void* element) {
  auto* entry = static_cast<CustFileEntry*>(element);
  PCNum(&entry->modDate);
  PCNum(&entry->label);
}

void UsefulFileType(void* element) { PCNum(&static_cast<UsefulFileEntry*>(element)->type); }

}  // namespace

CString LoadProgramPassword(CDBStream* stream) {
  const long length = stream->GetThisCStrLen();
  std::vector<char> raw(std::size_t(length) + 1, '\0');
  // This only looks ahead, so the loader chosen below still reads the field from its start. The
  // extra byte takes in the terminator: a length of 5 looks at 6 bytes.
  stream->LookNextPart(raw.data(), length + 1);
  CString text;
  if (IsPasswordHash(raw.data())) stream->LoadCString(text);
  else stream->LoadPassword(text);
  return text;
}

void StoreProgramPassword(CDBStream* stream, const CString& stored) {
  // An empty password also goes out as a plain string; the scrambled form is left for text that is
  // neither empty nor a hash.
  if (stored.IsEmpty() || IsPasswordHash(stored)) stream->StoreCString(stored);
  else stream->StorePassword(stored);
}

void StoreCustFiles(CDBStream* stream, CArray* files) {
  CustFileEntry entry;
  stream->StoreFileRefArray(files, &entry, sizeof entry, kCustFileEntryBytes, CustFileNumbers);
}

void LoadCustFiles(CDBStream* stream, CArray* files) {
  CustFileEntry entry;
  stream->LoadFileRefArray(files, &entry, sizeof entry, kCustFileEntryBytes, CustFileNumbers);
}

void StoreUsefulFiles(CDBStream* stream, CArray* files) {
  UsefulFileEntry entry;
  stream->StoreFileRefArray(files, &entry, sizeof entry, kUsefulFileEntryBytes, UsefulFileType);
}

void LoadUsefulFiles(CDBStream* stream, CArray* files) {
  UsefulFileEntry entry;
  stream->LoadFileRefArray(files, &entry, sizeof entry, kUsefulFileEntryBytes, UsefulFileType);
}

// The registries are made here because loading fills existing arrays through plain pointers.
MachineFields::MachineFields()
    : scanFolders(NewDirRefRegistry()),
      custFiles(NewCustFileRegistry()),
      groupFiles(NewFileRefRegistry()),
      usefulFiles(NewUsefulFileRegistry()),
      aliasFiles(NewFileRefRegistry()) {}

void LoadMachineFields(CDBStream* stream, MachineFields* fields) {
  long layout = 0;
  stream->LoadLong(&layout);
  // The to-do file's alias is no longer used; its place stays.
  plat::AliasRecord* alias = nullptr;
  stream->LoadAlias(&alias);
  delete alias;
  alias = nullptr;
  stream->LoadAlias(&alias);
  fields->propFile.reset(alias);
  // The record now belongs to the field. Clearing the pointer keeps a load that sets nothing from
  // giving the same record a second owner.
  alias = nullptr;
  stream->LoadAlias(&alias);
  fields->mailCentre.reset(alias);
  fields->password = LoadProgramPassword(stream);
  stream->LoadChar(&fields->flags);
  stream->LoadDirRefArray(fields->scanFolders.get());
  LoadCustFiles(stream, fields->custFiles.get());
  stream->LoadUnsignedLong(&fields->custFilesChanged);
  // One scratch entry serves both plain reference arrays, which have no numbers after the
  // reference and so pass no callback.
  FileRef ref;
  stream->LoadFileRefArray(fields->groupFiles.get(), &ref, sizeof ref);
  LoadUsefulFiles(stream, fields->usefulFiles.get());
  stream->LoadFileRefArray(fields->aliasFiles.get(), &ref, sizeof ref);
  alias = nullptr;
  stream->LoadAlias(&alias);
  fields->mergeFolder.reset(alias);
  stream->LoadCString(fields->language);
  stream->LoadShort(&fields->region);
  stream->LoadShort(&fields->scale);
  // A version 80 file ends after the scale, so the number keeps its default of 0; from version 81
  // on it is read.
  if (stream->GetVersionNum() >= kFirstInstallationUserVersion) stream->LoadUnsignedLong(&fields->installationUser);
}

}  // namespace prefsfile

#pragma once
// Stored forms the machine preferences share with the user record: the
// program password field and the registries' arrays, whose stored entries
// are those of the file format (prefs/FORMATS.md) whatever the entries'
// sizes in memory.

#include <memory>

#include "framework/core/CArray.h"
#include "framework/core/CString.h"
#include "platform/files/Aliases.h"

class CDBStream;

namespace prefsfile {

// The bytes the registries' entries store after their file reference:
// the modification date and label, the file type.
constexpr long kCustFileEntryBytes = 6;
constexpr long kUsefulFileEntryBytes = 4;
// The first machine-preferences version that ends with the installation's
// user number.
constexpr long kFirstInstallationUserVersion = 81;

// A hash is a plain string; the older scrambled form is read as such (and
// can be written back only as it was read), so an older password is kept
// until it is first accepted and replaced by a hash.
CString LoadProgramPassword(CDBStream* stream);
void StoreProgramPassword(CDBStream* stream, const CString& stored);

void StoreCustFiles(CDBStream* stream, CArray* files);
void LoadCustFiles(CDBStream* stream, CArray* files);
void StoreUsefulFiles(CDBStream* stream, CArray* files);
void LoadUsefulFiles(CDBStream* stream, CArray* files);

// The machine preferences file's fields after its layout number, read whole
// before any of them replaces what the program holds, so a damaged file
// changes nothing.
struct MachineFields {
  std::unique_ptr<plat::AliasRecord> propFile;
  std::unique_ptr<plat::AliasRecord> mailCentre;
  CString password;
  unsigned char flags = 0;
  std::unique_ptr<CArray> scanFolders;
  std::unique_ptr<CArray> custFiles;
  unsigned long custFilesChanged = 0;
  std::unique_ptr<CArray> groupFiles;
  std::unique_ptr<CArray> usefulFiles;
  std::unique_ptr<CArray> aliasFiles;
  std::unique_ptr<plat::AliasRecord> mergeFolder;
  CString language;
  short region = 0;
  short scale = 100;
  unsigned long installationUser = 0;

  MachineFields();
};

// Reads the fields of a file of the current layout, the stream standing
// just past the version number; damaged data fails with 7.
void LoadMachineFields(CDBStream* stream, MachineFields* fields);

}  // namespace prefsfile

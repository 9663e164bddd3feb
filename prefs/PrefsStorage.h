#pragma once
// Stored forms the machine preferences share with the user record: the
// program password field and the registries' arrays, whose stored entry
// sizes are those of the file format (prefs/FORMATS.md) whatever the
// entries' sizes in memory.

#include "framework/core/CString.h"

class CArray;
class CDBStream;

namespace prefsfile {

// Stored sizes of the registries' entries.
constexpr long kStoredCustFileEntry = 74;
constexpr long kStoredUsefulFileEntry = 72;

// A hash is a plain string; the older scrambled form is read as such (and
// can be written back only as it was read), so an older password is kept
// until it is first accepted and replaced by a hash.
CString LoadProgramPassword(CDBStream* stream);
void StoreProgramPassword(CDBStream* stream, const CString& stored);

void StoreCustFiles(CDBStream* stream, CArray* files);
void LoadCustFiles(CDBStream* stream, CArray* files);
void StoreUsefulFiles(CDBStream* stream, CArray* files);
void LoadUsefulFiles(CDBStream* stream, CArray* files);

}  // namespace prefsfile

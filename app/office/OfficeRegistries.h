#pragma once
// What the program does with its registries of the office's files (kept by
// the application object, reached through gKeelixApp): the customer and
// group files loaded on first use, a customer file that moved, finding a
// file again by its name and type, the registered files that match a name,
// the default layouts checked at a first start, and which registry a change
// notice came from.
//
// The registries are the main thread's: every function here runs there.
// A scan of the office folders, where one is needed first, is asked of the
// office application (OfficeApplication()); without one the registries are
// taken as they are.

#include <string_view>

#include "framework/core/Toolbox.h"
#include "platform/types.h"
#include "util/files/FileRef.h"

class CArray;
class CCollaborator;
class CUserPrefs;

// The registries, scanned first (progress message 1) while the office
// folders have not been scanned in this run; null without an application.
CArray* GetLoadCustFiles();
CArray* GetLoadCustGroupFiles();

// Search callback for the useful files (UsefulFileEntry): 0 when the type
// and the file are both the same. FindFileAndTypeInList compares the file
// alone.
long FindUsefulFileRef(const void* a, const void* b);

// A customer file moved or was renamed: its entry in the customer files,
// when it has one, names the new file (a change notice follows).
void CustFileChanged(const FileRef* oldRef, const FileRef* newRef);

// The scan message (string list 2010) and the chooser's icon of a type.
struct LostFileKind {
  short icon = 0;
  short scanMessage = 0;
};
LostFileKind LostFileKindOf(OSType type);

// The lowest bit of FindLostFile's flags: let the user choose among several.
constexpr short kLostFileAsk = 0x1;

// Finds a registered file of `type` named `name` (a length-prefixed text),
// scanning the office folders first when they were not scanned yet. Files
// the exclusion list (FileRef entries, may be null) holds are never
// answered. One candidate is the answer without asking; several, with
// kLostFileAsk in `flags`, are offered in the file chooser under `prompt`
// (a length-prefixed text; null or empty for the program's own question);
// otherwise, and with none, the answer is false.
bool FindLostFile(ConstStringPtr name, FileRef* result, OSType type, ConstStringPtr prompt, short flags,
                  CArray* exclude);

// FindLostFile by a plain name, asking (when `ask`) with the name as the
// prompt; the file found as a specification.
bool FindDocByName(std::string_view name, OSType type, plat::FSSpec* result, bool ask);

// At most this many files match a name; more count as none.
constexpr long kMaxMatchingFiles = 50;

// Refills `list` (FileRef entries) with the existing registered files of
// `type` whose name is `name`, the name with the type's extension, or the
// name without its extension, compared without regard to case (accents
// count); an empty name matches every file of the type.
void BuildMatchFileList(CArray* list, ConstStringPtr name, OSType type);

// A first start: each kind of layout without a default whose file exists
// gets one found by name among the office's layout files.
void CheckDefTemplate(CUserPrefs* prefs, short nameIndex, short otherNameIndex, short kind);
void CheckDefTemplates(CUserPrefs* prefs);

// Which of the application's registries a change notice ("ARR0" inserted,
// "ARR1" deleted, "ARR4" changed) came from; kNone for other notices and
// other providers.
enum class RegistryChange { kNone, kCustomerFiles, kGroupFiles, kUsefulFiles };
RegistryChange RegistryChangeOf(CCollaborator* provider, long reason);

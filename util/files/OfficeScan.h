#pragma once
// The walkers that fill the application's file registries from the office
// folders, the rules by which a file is taken into each registry, and the
// handling of several copies of one shared file.
//
// Folder names with a meaning come from the list of folder names the
// program knows (string list 2025): 3 and 23 the merge-results folder, 10
// and 24 merge templates, 16 and 20 where new customers are saved, 30 the
// templates folder; 26, 29 and "manual" are never scanned.
//
// Aliases are symbolic links here. A link to a folder is entered like the
// folder itself, but a walk never enters one folder twice, so a link to an
// enclosing folder ends there; a chain of links that loops is an alias that
// cannot be resolved.

#include <string_view>

#include "framework/core/Toolbox.h"
#include "platform/types.h"

class CArray;

// Whether scans follow aliases: true at start-up, off for the rest of the
// run once the user declined to go on after one could not be resolved.
extern bool gResolveAliases;
// The first folder of a run named as the customer-save folder.
extern plat::SInt16 gLastCustSaveVRefNum;
extern plat::SInt32 gLastCustSaveDirID;
// Set while duplicate copies of the properties file await synchronisation.
extern bool gDuplicatePropsSoSynch;

// A folder holds at most this many items that a scan looks at.
constexpr long kMaxScanItems = 32767;
// The application's command run before duplicates are handled away from the office.
constexpr long cmdSyncBeforeDuplicates = 2102;

// Scans the tree of folder `dirID` on `vRefNum` into the registries (any
// may be null): customer files (CustFileEntry), contact-group files
// (FileRef), folders (DirRef, marked 1 once scanned in this pass: reset
// the marks to start a new pass), aliases to folders (FileRef), merge
// templates (MergeFileEntry) and useful files (UsefulFileEntry). `depth`
// is the waiter's stage level, raised by one while a sub-folder is scanned.
// A folder that cannot be read ends its part of the scan quietly and an
// item that cannot be examined is skipped. A cancel of the waiter stops
// the scan with failure 1, the registries kept as far as they got.
void GetDirFiles(CArray* customers, CArray* groups, plat::SInt32 dirID, plat::SInt16 vRefNum, CArray* folders,
                 CArray* aliases, CArray* merges, CArray* useful, short* depth);

// Tells the user that the alias `name` could not be resolved (the alert
// 22 of the general list, then the error's explanation) and asks whether
// to go on resolving aliases; a no, or nobody to ask, clears
// gResolveAliases for the rest of the run.
void ReportAliasFailure(std::string_view name, OSErr err);

// Adds the file to the useful files (UsefulFileEntry) when its type is one
// of them, unless the file is listed already. The first catalogue found
// becomes the user's default catalogue.
void CheckAddUsefulFile(CArray* useful, const plat::FSSpec& spec, OSType type, bool inTemplatesFolder);
// Adds the file to the merge templates (MergeFileEntry) when it is one of a
// known kind, unless it is listed already.
void CheckAddMergeFile(CArray* merges, const plat::FSSpec& spec, OSType type);

// `copies` names copies of one shared file (entries beginning with a
// FileRef). Drops the entries of unmounted volumes, of missing files and
// repeated entries, and with two or more left lets the user delete the
// surplus. When the user cancels that, the application is asked to quit
// and failure 1 is raised.
void DeleteFileFromList(CArray* copies);

// Collects into `found` (FSSpec entries, each once) the files of the tree
// whose finder type, or whose extension's type, is one of the three types;
// with type1 0 every file that has a type.
void GetDir(CArray* found, plat::SInt32 dirID, plat::SInt16 vRefNum, OSType type1, OSType type2, OSType type3);

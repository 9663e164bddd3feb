#pragma once
// The entries of the application's file registries, which the office-folder
// scans fill, and the search callbacks that find an entry in its array.
// Each callback answers 0 when the two entries name the same thing and 1
// otherwise; CArray::Search answers -1 when nothing matches.

#include "framework/core/CArray.h"
#include "framework/core/Toolbox.h"
#include "platform/types.h"
#include "util/files/FileRef.h"

// A customer file: the file, its modification date and its finder label,
// so a rescan can tell when either changed.
struct CustFileEntry {
  FileRef ref;
  plat::UInt32 modDate = 0;
  plat::SInt16 label = 0;
};

// Kinds of merge template.
enum : unsigned char {
  kMergeRichText = 1,
  kMergeLabelTemplate = 2,
  kMergePlainText = 3,  // also e-mail templates
  kMergeLayoutTemplate = 4,
  kMergeHTML = 5,
};

struct MergeFileEntry {
  plat::FSSpec spec;
  unsigned char kind = 0;
};

struct UsefulFileEntry {
  FileRef ref;
  OSType type = 0;
};

// Customer files (CustFileEntry), compared by their FileRef.
long FindCustSpecInList(const void* a, const void* b);
// FileRef entries, also the first field of longer entries.
long FindFileRefInList(const void* a, const void* b);
// UsefulFileEntry: the same file (the type is not compared).
long FindFileAndTypeInList(const void* a, const void* b);
long FindDirRefInList(const void* a, const void* b);
long FindMergeFileInList(const void* a, const void* b);
long FindFSSpecInList(const void* a, const void* b);

// The registries' arrays, made empty.
CArray* NewCustFileRegistry();
CArray* NewFileRefRegistry();
CArray* NewDirRefRegistry();
CArray* NewMergeFileRegistry();
CArray* NewUsefulFileRegistry();

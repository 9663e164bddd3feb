/*
 * Creates the empty arrays for the file registries and supplies the callbacks that recognise an
 * entry in them. A callback gets two untyped pointers, casts both to its entry type and hands the
 * identifying part to an equality test, whose result Answer turns into a search code. The casts
 * rely on the caller pairing a callback with an array that holds such entries.
 */
#include "util/files/FileRegistries.h"

#include "util/files/FileRefs.h"

namespace {

// Equality has to be turned round here: a plain true would convert to 1, which a search reads as
// different.
long Answer(bool same) { return same ? 0 : 1; }

constexpr short kRegistryBlock = 16;

}  // namespace

long FindCustSpecInList(const void* a, const void* b) {
  return Answer(EqualFileRef(static_cast<const CustFileEntry*>(a)->ref, static_cast<const CustFileEntry*>(b)->ref));
}

long FindFileRefInList(const void* a, const void* b) {
  return Answer(EqualFileRef(*static_cast<const FileRef*>(a), *static_cast<const FileRef*>(b)));
}

long FindFileAndTypeInList(const void* a, const void* b) {
  return Answer(
      EqualFileRef(static_cast<const UsefulFileEntry*>(a)->ref, static_cast<const UsefulFileEntry*>(b)->ref));
}

long FindDirRefInList(const void* a, const void* b) {
  return Answer(EqualDirRef(*static_cast<const DirRef*>(a), *static_cast<const DirRef*>(b)));
}

long FindMergeFileInList(const void* a, const void* b) {
  return Answer(
      EqualFSSpec(static_cast<const MergeFileEntry*>(a)->spec, static_cast<const MergeFileEntry*>(b)->spec));
}

long FindFSSpecInList(const void* a, const void* b) {
  return Answer(EqualFSSpec(*static_cast<const plat::FSSpec*>(a), *static_cast<const plat::FSSpec*>(b)));
}

CArray* NewCustFileRegistry() { return new CArray(long(sizeof(CustFileEntry)), kRegistryBlock); }
CArray* NewFileRefRegistry() { return new CArray(long(sizeof(FileRef)), kRegistryBlock); }
CArray* NewDirRefRegistry() { return new CArray(long(sizeof(DirRef)), kRegistryBlock); }
CArray* NewMergeFileRegistry() { return new CArray(long(sizeof(MergeFileEntry)), kRegistryBlock); }
CArray* NewUsefulFileRegistry() { return new CArray(long(sizeof(UsefulFileEntry)), kRegistryBlock); }

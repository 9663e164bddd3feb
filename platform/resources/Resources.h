#pragma once
// The application's resources, read from JSON sources at start-up.
//
// A source file is an array of entries:
//   { "type": "STR#", "id": 131, "name": "optional", "data": ... }
// The type is four bytes, the id a 16-bit number. The data keeps its JSON
// form: a string list ("STR#") is an array of strings, a string ("STR ",
// "Estr") is a string, raw bytes are { "hex": "0A1B..." }, and the other
// types are objects whose fields their readers name. Within a folder each
// type and id has one owner: a second definition is refused, naming both
// files. A file loaded later on its own replaces what it defines again, so
// a language file loaded after the base files overrides their texts.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

// What one resource holds is in Resource.h: its JSON data makes that header
// costly to compile, and most users of resources only look strings up.
struct Resource;

// Loads one source file. On failure nothing of the file is kept, and
// `message` (when given) says which file and what is wrong with it.
OSErr LoadResourceFile(const std::filesystem::path& file, std::string* message = nullptr);
// Loads every *.json file of a folder in name order; stops at the first bad one.
OSErr LoadResourceFolder(const std::filesystem::path& folder, std::string* message = nullptr);
// The folder of the application's own resources: "resources" beside the
// executable when it exists, else an installation's
// PREFIX/share/vendiquill/resources (the executable in PREFIX/bin), else the
// source tree's.
std::filesystem::path ApplicationResourceFolder();
// The resources of the source tree the program was built from.
const char* SourceResourceFolder();

// Language files: resource source files (the form above) of type 'SLng'
// (or, without finder information, named with ".lng") in the "Lang" folder
// beside the program. The open one's resources are found before the
// built-in ones; closing it puts the built-in texts back.
inline constexpr OSType kLanguageFileType = FourCC("SLng");
inline constexpr const char* kLanguageExtension = ".lng";
// A language is named by its file's name, with or without the extension;
// a name that could reach outside the folder ('/', NUL, "." or "..") is none.
bool IsLanguageName(std::string_view name);
// The folder's language files, in name order.
std::vector<std::filesystem::path> LanguageFiles(const std::filesystem::path& langFolder);
// Replaces the open language file: bdNamErr for a refused name, fnfErr when
// the folder holds no such file, the parse error for a damaged one (the
// open one stays then).
OSErr OpenLanguageFile(const std::filesystem::path& langFolder, std::string_view name, std::string* message = nullptr);
void CloseLanguageFile();
bool LanguageFileOpen();

void AddResource(Resource r);
void RemoveResource(OSType type, SInt16 id);
void ClearResources();

// Look-ups set ResError(): noErr when found, resNotFound when not.
const Resource* GetResource(OSType type, SInt16 id);
const Resource* GetNamedResource(OSType type, std::string_view name);
// String `index` (1-based) of string list `listId`; false when the list or
// the index does not exist.
bool GetIndString(std::string& out, SInt16 listId, SInt16 index);
// The same string by value; empty when the list or the index does not exist.
std::string IndString(SInt16 listId, SInt16 index);
// The bytes of a { "hex": ... } resource; empty and resNotFound when absent.
std::vector<UInt8> GetResourceBytes(OSType type, SInt16 id);
int CountResources(OSType type);
// The names of every resource of the type, in id order (unnamed ones too, as "").
std::vector<std::string> ResourceNames(OSType type);

// Resource files of the platform's own writable form (FORMATS.md beside
// this file). A file's resources are kept beside it, in a file of the same
// name ending in ".rsrc" (its resource fork). An open file that is current
// is searched before the application's resources; the application's own
// are reference 1, never a file's.
constexpr SInt16 kApplicationResFile = 1;
constexpr const char* kResourceForkSuffix = ".rsrc";
std::filesystem::path ResourceForkPath(const std::filesystem::path& file);
// An empty resource fork for `file`; dupFNErr when it has one already.
OSErr CreateResFile(const std::filesystem::path& file);
// Whether `file` has a resource fork holding at least one resource.
bool HasResourceFork(const std::filesystem::path& file);
// Opens the fork and makes it current: its reference number, or -1 with
// ResError() fnfErr (no fork) or mapReadErr (damaged). A fork open already
// answers its reference again.
SInt16 OpenResFile(const std::filesystem::path& file, SInt8 permission);
// Writes what changed (when opened for writing) and closes; the
// application's resources become current when it was.
OSErr CloseResFile(SInt16 refNum);
// Writes what changed; wrPermErr for a file opened read-only.
OSErr UpdateResFile(SInt16 refNum);
void UseResFile(SInt16 refNum);
SInt16 CurResFile();
// The file a found resource came from; kApplicationResFile for the
// application's.
SInt16 HomeResFile(const Resource* r);
// Resources stay in memory while their file is open: releasing one only
// says it is no longer used.
void ReleaseResource(const Resource* r);
// Adds (or replaces) a resource of an open file; written by UpdateResFile
// or CloseResFile.
OSErr AddFileResource(SInt16 refNum, Resource r);
OSErr RemoveFileResource(SInt16 refNum, OSType type, SInt16 id);

// Files whose whole data is a resource file of the form above (drag clip
// files). NewResourceFile starts one in memory, open for writing: nothing
// is on disk until CloseResFile writes it whole, with the type, creator and
// finder flags as its finder information, through a temporary file renamed
// into place. OpenResourceFile opens such a file as OpenResFile opens a
// fork. DiscardResFile closes an open file without writing anything.
SInt16 NewResourceFile(const std::filesystem::path& file, OSType type, OSType creator);
SInt16 OpenResourceFile(const std::filesystem::path& file, SInt8 permission);
// Opens read-only the file of that form whose open descriptor `fd` the
// caller holds (a checked plug-in file): read through the descriptor, never
// by path, and each call makes a new reference. A file over
// kMaxDescriptorResFileBytes, or damaged, is -1 with mapReadErr; the
// descriptor stays the caller's.
constexpr std::size_t kMaxDescriptorResFileBytes = 16u << 20;
SInt16 OpenResourceFile(int fd);
OSErr SetResFileFinderFlags(SInt16 refNum, UInt16 flags);
void DiscardResFile(SInt16 refNum);

OSErr ResError();
// Sets what ResError answers on this thread, for readers of resources
// that find one malformed.
void SetResError(OSErr err);

}  // namespace plat

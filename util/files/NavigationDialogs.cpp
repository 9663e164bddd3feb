/*
 * Runs the open and save dialogs and works out what the user chose, including packages, which are
 * folders treated as one item. Both dialogs follow one path: options are filled in, a starting
 * folder is packed into a descriptor and unpacked by ApplyLocation, the platform's dialog runs,
 * and GetReplySpec turns the reply into a file specification. The open dialog also calls
 * CheckPCFiles for its items; that filter reads the wanted types from two globals, which
 * ChooseTypes sets for the length of the call and then restores.
 */
#include "util/files/NavigationDialogs.h"

#include <algorithm>
#include <cstring>

#include "framework/app/AppGlobals.h"
#include "framework/core/Allocation.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/memory/Memory.h"
#include "platform/text/Utf8.h"
#include "util/files/FileCopy.h"
#include "util/files/FileTypes.h"
#include "util/files/Folders.h"

using namespace plat;

std::vector<OSType> gChooseTypes;
// 0 or less means no filtering by type. ChooseTypes sets it together with gChooseTypes.
short gNumChooseTypes = 0;

namespace {

constexpr std::size_t kFSSNameBytes = 63;
constexpr UInt16 kHasBundle = 0x2000;
constexpr OSErr kUserCanceled = -128;

// Disposes of the location descriptor however the dialog ends.
class LocationKeeper {
 public:
  AEDesc desc{};
  LocationKeeper() { AEInitializeDesc(&desc); }
  ~LocationKeeper() { AEDisposeDesc(&desc); }
  LocationKeeper(const LocationKeeper&) = delete;
  LocationKeeper& operator=(const LocationKeeper&) = delete;
};

// Where the platform's dialog starts, from a "fss " descriptor.
void ApplyLocation(const AEDesc& location, NavDialogOptions* options) {
  if (location.descriptorType != typeFSS || AEGetDescDataSize(&location) != kFSSDescriptorSize) return;
  unsigned char bytes[kFSSDescriptorSize];
  if (AEGetDescData(&location, bytes, kFSSDescriptorSize) != noErr) return;
  const SInt16 vRefNum = SInt16(bytes[0] << 8 | bytes[1]);
  const SInt32 parID = SInt32(UInt32(bytes[2]) << 24 | UInt32(bytes[3]) << 16 | UInt32(bytes[4]) << 8 | bytes[5]);
  // A length byte of 200 is held to 63, the size of the name field.
  const std::size_t length = std::min<std::size_t>(bytes[6], kFSSNameBytes);
  FSSpec folder;
  SInt32 dirID = 0;
  if (FSMakeFSSpec(vRefNum, parID, std::string_view(reinterpret_cast<const char*>(bytes + 7), length), &folder) ==
          noErr &&
      GetFolderID(folder, &dirID) == noErr) {
    options->vRefNum = folder.vRefNum;
    options->dirID = dirID;
  }
}

NavDialogOptions PlatformOptions(const NavOptions& options) {
  NavDialogOptions out;
  out.message = options.message;
  out.savedFileName = options.savedFileName;
  out.allowMultipleFiles = (options.optionFlags & kNavAllowMultipleFiles) != 0;
  return out;
}

bool TypeListed(OSType type) {
  // Holds the count between 0 and the vector's size, so the end iterator stays valid even if the
  // two globals disagree.
  const auto end = gChooseTypes.begin() + std::min<std::size_t>(gChooseTypes.size(), std::size_t(std::max<short>(gNumChooseTypes, 0)));
  return std::find(gChooseTypes.begin(), end, type) != end;
}

// Keeps the list of types for the filter while the open dialog runs.
class ChooseTypes {
 public:
  // The old list is copied by the initialisers before the body replaces it. A negative count is
  // taken as an empty list, which lets everything through the type test.
  ChooseTypes(const OSType* types, short count) : saved(gChooseTypes), savedCount(gNumChooseTypes) {
    gChooseTypes.assign(types, types + std::max<short>(count, 0));
    gNumChooseTypes = short(gChooseTypes.size());
  }
  // Being a destructor, this also restores the list when GetReplySpec raises, and lets one choice
  // run inside another.
  ~ChooseTypes() {
    gChooseTypes = saved;
    gNumChooseTypes = savedCount;
  }
  ChooseTypes(const ChooseTypes&) = delete;
  ChooseTypes& operator=(const ChooseTypes&) = delete;

 private:
  std::vector<OSType> saved;
  short savedCount;
};

}  // namespace

void DefineDialogOptions(NavOptions* options) {
  *options = NavOptions{};
  options->version = 0;
  options->optionFlags = kVQNavOptionFlags;
  options->location = Point{-1, -1};
}

void DefineDefaultFile(NavOptions* options, ConstStringPtr name, OSType type, ConstStringPtr message) {
  DefineDialogOptions(options);
  Str255 proposed = {};
  // Copies the length byte and the characters it counts: 5 bytes for a name of 4.
  if (name) std::memcpy(proposed, name, std::size_t(name[0]) + 1);
  if (type != 0) AppendFileTypeToName(proposed, type);
  options->savedFileName = std::string(PStringView(proposed));
  if (message && message[0] > 0) options->message = std::string(PStringView(message));
}

// Describes the folder as an item of its parent, by parent id and name, in the byte order
// ApplyLocation reads. Raises when the folder cannot be looked up.
void MakeDefaultLocation(SInt16 vRefNum, SInt32 dirID, AEDesc* location) {
  CatInfo info;
  FailOSErr(GetFolderInfo(vRefNum, dirID, &info));
  unsigned char bytes[kFSSDescriptorSize] = {};
  const SInt16 volume = info.vRefNum ? info.vRefNum : vRefNum;
  bytes[0] = UInt8(UInt16(volume) >> 8);
  bytes[1] = UInt8(volume);
  for (int i = 0; i < 4; ++i) bytes[2 + i] = UInt8(UInt32(info.parID) >> (24 - 8 * i));
  const std::string_view name = Utf8Cut(info.name, kFSSNameBytes);
  bytes[6] = UInt8(name.size());
  std::memcpy(bytes + 7, name.data(), name.size());
  FailOSErr(AECreateDesc(typeFSS, bytes, kFSSDescriptorSize, location));
}

// Cancelling is an ordinary false, while any other error raises. Of several selected files only
// the first is taken, and the reply is emptied once it has been read.
bool GetReplySpec(OSErr result, NavReplyRecord* reply, FSSpec* spec, bool lookAtPackages) {
  if (result == kUserCanceled) return false;
  FailOSErr(result);
  bool got = false;
  if (reply->validRecord && !reply->selection.empty()) {
    *spec = reply->selection.front();
    got = true;
    // An empty name means that parID is the chosen folder's own id. If that folder is a package
    // with a readable PkgInfo, the specification is replaced by one that names it.
    if (lookAtPackages && spec->name[0] == 0) {
      OSType type = 0;
      OSType creator = 0;
      bool package = false;
      GetPackageInfo(spec, &type, &creator, &package, true);
    }
    if (spec->name[0] == 0) SetPString(spec->name, "No name");
  }
  *reply = {};
  return got;
}

bool GetDefFileNameInFolder(FSSpec* spec, ConstStringPtr name, SInt32 folder, SInt16 vRefNum, OSType type,
                            ConstStringPtr message) {
  NavOptions options;
  DefineDefaultFile(&options, name, type, message);
  LocationKeeper location;
  MakeDefaultLocation(vRefNum, folder, &location.desc);
  NavDialogOptions platformOptions = PlatformOptions(options);
  ApplyLocation(location.desc, &platformOptions);
  NavReplyRecord reply;
  const OSErr result = NavPutFile(platformOptions, type, &reply);
  if (!GetReplySpec(result, &reply, spec, false)) return false;
  // The user may have typed over the proposed extension, so it is added again; a name that still
  // has it is left alone.
  if (type != 0) AppendFileTypeToName(spec->name, type);
  return true;
}

bool ChooseMacAndPC(FSSpec* spec, OSType* type, const OSType* types, short count, SInt16 vRefNum, SInt32 folder) {
  // Has to live until NavGetFile returns, because CheckPCFiles reads the list it sets.
  ChooseTypes keep(types, count);
  NavOptions options;
  DefineDialogOptions(&options);
  LocationKeeper location;
  // Without both a volume and a folder the descriptor stays empty and ApplyLocation changes
  // nothing.
  if (vRefNum != 0 && folder != 0) MakeDefaultLocation(vRefNum, folder, &location.desc);
  NavDialogOptions platformOptions = PlatformOptions(options);
  ApplyLocation(location.desc, &platformOptions);
  NavReplyRecord reply;
  const OSErr result = NavGetFile(platformOptions, {}, CheckPCFiles, &reply);
  if (!GetReplySpec(result, &reply, spec, true)) return false;
  OSType creator = 0;
  bool package = false;
  *type = 0;
  if (GetPackageInfo(spec, type, &creator, &package, spec->name[0] == 0)) return true;
  // For anything but a package with a readable kind, the stored finder type comes first and the
  // extension is asked only when that is 0. "stock.lyt" without a type gives 'QtLt'.
  FInfo info;
  if (FSpGetFInfo(*spec, &info) == noErr) *type = info.fdType;
  // A file from another computer carries no type of its own: its extension tells.
  if (*type == 0) *type = PCFileType2Mac(FName2FileType(spec->name));
  return true;
}

bool CheckPCFiles(const CatInfo& item) {
  if (item.isFolder) {
    FSSpec byID;
    byID.vRefNum = item.vRefNum;
    // The folder's own id goes where a parent id normally stands, which is the form GetPackageInfo
    // expects with byFolderID.
    byID.parID = item.dirID;
    OSType type = 0;
    OSType creator = 0;
    bool package = false;
    if (GetPackageInfo(&byID, &type, &creator, &package, true)) {
      return gNumChooseTypes <= 0 || TypeListed(type);
    }
    // Ordinary folders are shown whatever types are wanted, so the user can move through them. A
    // package whose kind cannot be read is hidden, even when there is no type filter.
    return !package;
  }
  if (gNumChooseTypes <= 0) return true;
  if (TypeListed(item.finderInfo.fdType)) return true;
  Str255 name;
  SetPString(name, item.name);
  const OSType mapped = PCFileType2Mac(FName2FileType(name));
  // The test for 0 keeps an unknown extension from matching a 0 in the wanted list.
  return mapped != 0 && TypeListed(mapped);
}

// With byFolderID, spec.parID is the folder itself, and its parent and name are looked up first.
// Parent and name are filled in before the test, so they are set even when the item turns out not
// to be a package.
bool IsPackage(const FSSpec& spec, bool byFolderID, SInt32* parent, StringPtr name) {
  SInt32 parID = spec.parID;
  Str255 itemName = {};
  if (byFolderID) {
    CatInfo info;
    if (GetFolderInfo(spec.vRefNum, spec.parID, &info) != noErr) return false;
    parID = info.parID;
    SetPString(itemName, info.name);
  } else {
    std::memcpy(itemName, spec.name, std::size_t(spec.name[0]) + 1);
  }
  if (parent) *parent = parID;
  if (name) std::memcpy(name, itemName, std::size_t(itemName[0]) + 1);
  return GetPackageFlag(spec.vRefNum, parID, itemName);
}

bool GetPackageFlag(SInt16 vRefNum, SInt32 parID, ConstStringPtr name) {
  const std::string_view n = PStringView(name);
  // A folder named "x.app" counts by its name alone. The name ".app" by itself is too short for
  // this and, like other names, needs the bundle flag.
  if (n.size() > 4 && n.substr(n.size() - 4) == ".app") {
    FSSpec spec;
    CatInfo info;
    return FSMakeFSSpec(vRefNum, parID, name, &spec) == noErr && GetCatInfo(spec, &info) == noErr && info.isFolder;
  }
  FSSpec spec;
  CatInfo info;
  if (FSMakeFSSpec(vRefNum, parID, name, &spec) != noErr || GetCatInfo(spec, &info) != noErr) return false;
  return info.isFolder && (info.finderInfo.fdFlags & kHasBundle) != 0;
}

// False with *isPackage true means a package whose kind could not be read. The type, creator and
// specification are changed only when the result is true.
bool GetPackageInfo(FSSpec* spec, OSType* type, OSType* creator, bool* isPackage, bool byFolderID) {
  *isPackage = false;
  if (byFolderID && spec->name[0] != 0) return false;
  SInt32 parent = 0;
  Str255 name = {};
  if (!IsPackage(*spec, byFolderID, &parent, name)) return false;
  *isPackage = true;
  FSSpec package;
  SInt32 packageID = 0;
  FSSpec contents;
  SInt32 contentsID = 0;
  FSSpec info;
  // Each step needs the id found by the one before, from the package to Contents to PkgInfo, and
  // the first failure stops the chain.
  if (FSMakeFSSpec(spec->vRefNum, parent, name, &package) != noErr || GetFolderID(package, &packageID) != noErr ||
      FSMakeFSSpec(package.vRefNum, packageID, "Contents", &contents) != noErr ||
      GetFolderID(contents, &contentsID) != noErr ||
      FSMakeFSSpec(contents.vRefNum, contentsID, "PkgInfo", &info) != noErr) {
    return false;
  }
  Handle data = nullptr;
  bool read = false;
  try {
    data = ReadFile(info);
    // At least 8 bytes are needed, 4 for the type and 4 for the creator: "APPLttxt" gives 'APPL'
    // and 'ttxt'.
    if (data && GetHandleSize(data) > 7) {
      const unsigned char* p = reinterpret_cast<const unsigned char*>(*data);
      *type = FourCCFrom(std::string_view(reinterpret_cast<const char*>(p), 4));
      *creator = FourCCFrom(std::string_view(reinterpret_cast<const char*>(p + 4), 4));
      *spec = package;
      read = true;
    }
  } catch (const CException&) {
    // A PkgInfo that cannot be read makes a package of unknown kind.
  }
  // Placed after the catch so that it runs whether or not the reading raised.
  _TCLForgetHandle(&data);
  return read;
}

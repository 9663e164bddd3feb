// Plug-in discovery: the plug-in folder's files read into one list per
// kind. The files come from wherever users copy them, so each is opened
// through the platform's check and its descriptions are taken only at
// their exact sizes; nothing in them is trusted beyond that.

#include <cstring>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "app/PluginLists.h"
#include "framework/core/LogWindow.h"
#include "platform/files/Files.h"
#include "platform/files/FinderInfo.h"
#include "platform/files/PluginFiles.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/export/TranslatorMessages.h"
#include "util/files/Folders.h"

bool gCallingPlugin = false;
plat::UInt32 gLastExportFoldMod = 0;

// Named for this file: the layer's files are compiled together.
namespace keelix_plugins {

// The lists grow by three entries at a time.
constexpr short kPluginListBlock = 3;

// The part of a second the folder's date was last read with: two changes
// within one second still give two readings.
plat::UInt32 gLastExportFoldNanoseconds = 0;

constexpr OSType kTranslatorFile = FourCC("VNtx");
constexpr OSType kPostcodeFile = FourCC("PsPg");
constexpr OSType kHandheldFile = FourCC("HhPg");
constexpr OSType kCallerIDFile = FourCC("CPlg");

constexpr OSType kTranslatorResource = FourCC("VNtn");
constexpr short kTranslatorResID = 0;
constexpr OSType kImportResource = FourCC("ImEx");
constexpr short kPluginResID = 100;

bool IsPluginType(OSType type) {
  return type == kTranslatorFile || type == kPostcodeFile || type == kHandheldFile || type == kCallerIDFile;
}

// The resource of the file `refNum` (never the program's own of the same
// type and id) when it is exactly `size` bytes long.
bool ExactFileResource(plat::SInt16 refNum, OSType type, short id, std::size_t size, plat::UInt8* out) {
  const plat::Resource* found = plat::GetResource(type, id);
  if (!found || plat::HomeResFile(found) != refNum) return false;
  const std::vector<plat::UInt8> bytes = plat::GetResourceBytes(type, id);
  if (bytes.size() != size) return false;
  std::memcpy(out, bytes.data(), size);
  return true;
}

plat::UInt16 BigEndianWord(const plat::UInt8* at) { return plat::UInt16(at[0] << 8 | at[1]); }

void WordToHost(plat::UInt8* at) {
  const plat::UInt16 value = BigEndianWord(at);
  std::memcpy(at, &value, sizeof value);
}

void LongToHost(plat::UInt8* at) {
  const plat::UInt32 value = plat::UInt32(at[0]) << 24 | plat::UInt32(at[1]) << 16 | plat::UInt32(at[2]) << 8 | at[3];
  std::memcpy(at, &value, sizeof value);
}

// Deletes the entries (each beginning with an FSSpec) of files in folder
// `dirID` of `vRefNum`.
void DropEntriesOfFolder(CArray* list, plat::SInt16 vRefNum, plat::SInt32 dirID) {
  if (!list) return;
  std::vector<char> item(std::size_t(list->GetElementSize()));
  for (long i = list->GetNumItems(); i >= 1; --i) {
    list->GetArrayItem(item.data(), i);
    plat::FSSpec spec;
    std::memcpy(&spec, item.data(), sizeof spec);
    if (spec.vRefNum == vRefNum && spec.parID == dirID) list->DeleteItem(i);
  }
}

}  // namespace keelix_plugins

using namespace keelix_plugins;

// ---- Byte order of the descriptions.

void PCNum(ModuleIndex* module) {
  for (std::size_t offset : {ModuleIndex::kBeforeModule, ModuleIndex::kAfterModule, ModuleIndex::kSingleModule,
                             ModuleIndex::kListModule, ModuleIndex::kLastWord})
    WordToHost(module->bytes + offset);
  // The output type names an extension, which is lower case.
  plat::UInt8* type = module->bytes + ModuleIndex::kFileType;
  for (int i = 0; i < 4; ++i)
    if (type[i] >= 'A' && type[i] <= 'Z') type[i] = plat::UInt8(type[i] - 'A' + 'a');
  LongToHost(type);
}

void PCNumTranslator(TranslatorIndex* description) {
  WordToHost(description->bytes);
  for (short kind = 0; kind < TranslatorIndex::kKinds; ++kind) {
    ModuleIndex module;
    plat::UInt8* at = description->bytes + TranslatorIndex::kFirstModule + std::size_t(kind) * ModuleIndex::kSize;
    std::memcpy(module.bytes, at, ModuleIndex::kSize);
    PCNum(&module);
    std::memcpy(at, module.bytes, ModuleIndex::kSize);
  }
}

void PCNumImport(plat::UInt8* description) {
  WordToHost(description);
  LongToHost(description + 2);
}

void PCNumCallPlugin(plat::UInt8* description) {
  WordToHost(description);
  LongToHost(description + 2);
  for (std::size_t offset : {6, 8, 10, 12, 14, 168, 170, 222}) WordToHost(description + offset);
}

short GetTranslatorModule(short kind, const TranslatorIndex* translator, ModuleIndex* out) {
  // The default output names of kinds 1 to 4 in string list 2025.
  constexpr short kDefaultNames[] = {9, 8, 6, 7};
  const short plain = short(kind & ~kExportListFlag);
  if (!translator || plain < 1 || plain > TranslatorIndex::kKinds) return 0;
  std::memcpy(out->bytes,
              translator->bytes + TranslatorIndex::kFirstModule + std::size_t(plain - 1) * ModuleIndex::kSize,
              ModuleIndex::kSize);
  return kDefaultNames[plain - 1];
}

// ---- Discovery.

std::filesystem::path CKeelixApp::GetPluginFolder() const {
  const std::string name = plat::IndString(kFolderNamesList, kPluginFolderName);
  if (homeFolder.empty() || plat::CheckFileName(name) != plat::noErr) return {};
  return homeFolder / name;
}

void CKeelixApp::LookTranslateFiles() {
  MakePluginLists();
  // The lists must not change under a plug-in that is running.
  if (gCallingPlugin) return;
  RegisterBuiltInPlugins();
  if (!ReadPluginFolder()) return;
  CollectPlugins();
}

void CKeelixApp::MakePluginLists() {
  if (!exportTranslators)
    exportTranslators = std::make_unique<CArray>(long(sizeof(ExportTranslatorEntry)), kPluginListBlock);
  if (!importTranslators)
    importTranslators = std::make_unique<CArray>(long(sizeof(ImportTranslatorEntry)), kPluginListBlock);
  if (!callPlugins) callPlugins = std::make_unique<CArray>(long(sizeof(CallPluginEntry)), kPluginListBlock);
  if (!postPlugins) postPlugins = std::make_unique<CArray>(long(sizeof(WordPluginEntry)), kPluginListBlock);
  if (!handheldPlugins) handheldPlugins = std::make_unique<CArray>(long(sizeof(WordPluginEntry)), kPluginListBlock);
}

void CKeelixApp::DropFolderEntries(plat::SInt16 vRefNum, plat::SInt32 dirID) {
  if (dirID == 0) return;
  for (CArray* list :
       {exportTranslators.get(), importTranslators.get(), callPlugins.get(), postPlugins.get(), handheldPlugins.get()})
    DropEntriesOfFolder(list, vRefNum, dirID);
}

void CKeelixApp::LogRefusedPlugin(const std::filesystem::path& file, std::string_view reason) {
  if (!refusedPluginsLogged.insert(file.string()).second) return;
  // The name first: the log keeps 255 bytes of an entry.
  LogWindowError("Plug-in “" + file.filename().string() + "” not loaded: " + std::string(reason) + ". (" +
                 file.parent_path().string() + ")");
}

bool CKeelixApp::ReadPluginFolder() {
  const std::filesystem::path folder = GetPluginFolder();
  plat::FSSpec folderSpec;
  plat::CatInfo info;
  const bool exists = !folder.empty() && plat::PathToFSSpec(folder, &folderSpec) == plat::noErr &&
                      plat::GetCatInfo(folderSpec, &info) == plat::noErr && info.isFolder;
  if (exists && info.modDate == gLastExportFoldMod && info.modNanoseconds == gLastExportFoldNanoseconds &&
      info.dirID == pluginFolderDirID && info.vRefNum == pluginFolderVRefNum)
    return false;

  // What the last reading found goes, whatever this one finds.
  DropFolderEntries(pluginFolderVRefNum, pluginFolderDirID);
  pluginFolderVRefNum = 0;
  pluginFolderDirID = 0;
  gLastExportFoldMod = 0;
  gLastExportFoldNanoseconds = 0;
  if (!exists) return true;
  gLastExportFoldMod = info.modDate;
  gLastExportFoldNanoseconds = info.modNanoseconds;
  pluginFolderVRefNum = info.vRefNum;
  pluginFolderDirID = info.dirID;

  if (!plat::PluginFolderIsSafe(folder)) {
    if (refusedPluginsLogged.insert(folder.string()).second)
      LogWindowError("Plug-ins folder not read: other users may change it. (" + folder.string() + ")");
    return true;
  }
  std::vector<std::string> names;
  if (plat::ListFolderNames(info.vRefNum, info.dirID, &names) != plat::noErr) return true;
  for (const std::string& name : names) {
    plat::FSSpec spec;
    // By path: a name may hold characters a partial path would read.
    if (plat::PathToFSSpec(folder / name, &spec) != plat::noErr) continue;
    // A first look by the name and what its path says; the file's own
    // descriptor has the last word below.
    plat::FInfo listed;
    if (plat::FSpGetFInfo(spec, &listed) != plat::noErr || !IsPluginType(listed.fdType)) continue;
    plat::PluginFile file;
    plat::PluginRefusal refusal = plat::PluginRefusal::kPluginAccepted;
    const plat::OSErr err = plat::OpenPluginFile(folder, name, &file, &refusal);
    if (err != plat::noErr) {
      if (refusal != plat::PluginRefusal::kPluginAccepted)
        LogRefusedPlugin(folder / name, plat::PluginRefusalText(refusal));
      continue;
    }
    ReadPluginFile(spec, file.Descriptor());
  }
  return true;
}

void CKeelixApp::ReadPluginFile(const plat::FSSpec& spec, int fd) {
  const std::string name(plat::PStringView(spec.name));
  const OSType type = plat::ReadFinderInfo(fd, name).fdType;
  if (!IsPluginType(type)) return;
  const plat::SInt16 current = plat::CurResFile();
  const plat::SInt16 refNum = plat::OpenResourceFile(fd);
  // A file whose resources cannot be read is passed over.
  if (refNum < 0) return;
  if (type == kTranslatorFile) {
    ExportTranslatorEntry exporter;
    exporter.spec = spec;
    const bool exports = ExactFileResource(refNum, kTranslatorResource, kTranslatorResID, TranslatorIndex::kSize,
                                           exporter.description.bytes);
    if (exports) {
      PCNumTranslator(&exporter.description);
      exportTranslators->Add(&exporter);
    }
    ImportTranslatorEntry importer;
    importer.spec = spec;
    const bool imports =
        ExactFileResource(refNum, kImportResource, kPluginResID, ImportTranslatorEntry::kSize, importer.description);
    if (imports) {
      PCNumImport(importer.description);
      importTranslators->Add(&importer);
    }
    plat::CloseResFile(refNum);
    plat::UseResFile(current);
    if (!exports && !imports) WarnTranslatorError(name, kTranslatorUnusable);
    return;
  }
  if (type == kCallerIDFile) {
    CallPluginEntry device;
    device.spec = spec;
    if (ExactFileResource(refNum, kCallerIDFile, kPluginResID, CallPluginEntry::kSize, device.description)) {
      PCNumCallPlugin(device.description);
      callPlugins->Add(&device);
    }
  } else {
    WordPluginEntry plugin;
    plugin.spec = spec;
    plat::UInt8 word[WordPluginEntry::kSize];
    if (ExactFileResource(refNum, type, kPluginResID, WordPluginEntry::kSize, word)) {
      plugin.value = BigEndianWord(word);
      (type == kHandheldFile ? handheldPlugins : postPlugins)->Add(&plugin);
    }
  }
  plat::CloseResFile(refNum);
  plat::UseResFile(current);
}

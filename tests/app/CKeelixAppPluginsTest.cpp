// Plug-in discovery over a Plug-ins folder the test fills: which list each
// file lands in and how its description reads afterwards, when the folder
// is read again, and the files that are never read because someone else
// could have changed them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "app/PluginLists.h"
#include "framework/core/LogWindow.h"
#include "framework/core/ThreadSafe.h"
#include "platform/files/PluginFiles.h"
#include "platform/text/Utf8.h"
#include "tests/app/PluginFolderFixture.h"
#include "util/files/FileTypes.h"
#include "util/services/StandardDialogService.h"

namespace c_keelix_app_plugins_test {

namespace fs = std::filesystem;
using plat::FourCC;
using namespace plugintest;

// The alerts as the user would read them.
class AlertRecorder : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr message) override { alerts.emplace_back(plat::PStringView(message)); }
  // An alert given by two numbers brings no text, so it is noted as "?" and an unexpected one
  // still spoils the comparison of the alerts.
  void AlertDialogString(short, short) override { alerts.emplace_back("?"); }
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return true; }
  std::vector<std::string> alerts;
};

// Keeps the first text of each log entry in order of arrival, so a test can count the entries and
// compare how they begin.
class LogEntries : public LogWindowSink {
 public:
  void Open() override {}
  void Append(std::string_view entry, std::string_view) override { entries.emplace_back(entry); }
  std::vector<std::string> entries;
};

// With one built-in import translator, which registers itself once.
class PluginApp : public CKeelixApp {
 protected:
  void RegisterBuiltInPlugins() override {
    // The list is searched before anything is added, so a second call leaves it as it is. An entry
    // counts as the built-in one only if its parID is 0 as well; a plug-in file that happens to be
    // called vCard but lies in another folder id does not stop the registration.
    CArray* imports = GetImportTranslators();
    ImportTranslatorEntry builtIn;
    plat::SetPString(builtIn.spec.name, "vCard");
    // Items are numbered from 1, so the last one is GetNumItems() itself.
    for (long i = 1; i <= imports->GetNumItems(); ++i) {
      ImportTranslatorEntry each;
      imports->GetArrayItem(&each, i);
      if (plat::PStringView(each.spec.name) == "vCard" && each.spec.parID == 0) return;
    }
    imports->Add(&builtIn);
  }
};

// Gives the names in the list's own order. Entry must be the type the list stores, because each
// item is copied into a local of that type. A null list gives no names, so callers need not check
// for one first.
template <class Entry>
std::vector<std::string> Names(CArray* list) {
  std::vector<std::string> names;
  for (long i = 1; list && i <= list->GetNumItems(); ++i) {
    Entry entry;
    list->GetArrayItem(&entry, i);
    names.emplace_back(plat::PStringView(entry.spec.name));
  }
  return names;
}

// Returns a copy of the named entry. A missing name is recorded as a failure and an empty entry
// returned, so the test runs on and reports its other mismatches too. Unlike Names, this needs a
// list that is not null.
template <class Entry>
Entry Item(CArray* list, const std::string& name) {
  for (long i = 1; i <= list->GetNumItems(); ++i) {
    Entry entry;
    list->GetArrayItem(&entry, i);
    if (plat::PStringView(entry.spec.name) == name) return entry;
  }
  ADD_FAILURE() << name << " is not listed";
  return Entry{};
}

using Strings = std::vector<std::string>;

// A translator description whose module for object kind 2 names a single
// object module 3, no list module, the output type "TEXT" and last word
// 0x0A0B, in the file's byte order.
Bytes TranslatorDescription(std::size_t size = TranslatorIndex::kSize) {
  Bytes bytes = Description(size);
  // A description of the wrong size stays plain filler: the fields below may lie past its end,
  // where the bounds-checked writes of PutU16 would throw.
  if (size < TranslatorIndex::kSize) return bytes;
  PutU16(bytes, 0, 0x0102);
  // Modules lie one after another and kinds count from 1, so kind 2 starts one module length after
  // the first.
  const std::size_t kind2 = TranslatorIndex::kFirstModule + ModuleIndex::kSize;
  PutU16(bytes, kind2 + ModuleIndex::kSingleModule, 3);
  PutU16(bytes, kind2 + ModuleIndex::kListModule, 0);
  PutU32(bytes, kind2 + ModuleIndex::kFileType, FourCC("TEXT"));
  PutU16(bytes, kind2 + ModuleIndex::kLastWord, 0x0A0B);
  return bytes;
}

class PluginDiscovery : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"/resources/officefiles.json", "/resources/pluginmenus.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    InstallFileTypeResolver();
    gApplicationThreadId = GetCurrentThreadId();
    SetStandardDialogService(&dialogs);
    SetLogWindowSink(&log);
    // mkdtemp writes the final name over the X characters, so it needs a string of its own that it
    // can change.
    std::string pattern = (fs::temp_directory_path() / "vq-plugins-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // Links in the temporary path are resolved here, so that the path GetPluginFolder is compared
    // with below holds none.
    root = fs::canonical(pattern);
    ::chmod(root.c_str(), 0755);
    app = std::make_unique<PluginApp>();
    app->SetHomeFolder(root);
    folder = app->GetPluginFolder();
    ASSERT_EQ(folder, root / "Plug-ins");
    MakePluginFolder(folder);
  }
  void TearDown() override {
    // The app goes first, while the log sink and the dialog service it may report to are still
    // set. gCallingPlugin is cleared here as well, because a failed assertion can end a test while
    // the flag is still set, and the next test would then find nothing read.
    app.reset();
    gCallingPlugin = false;
    SetLogWindowSink(nullptr);
    SetStandardDialogService(nullptr);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // A change of the folder a second after the last reading, as a user's
  // copy into it some time later gives.
  void FolderChangedLater() {
    const auto when = fs::last_write_time(folder);
    // The folder's write time is set and not waited for, so the tests need no sleep.
    fs::last_write_time(folder, when + std::chrono::seconds(1));
  }
  void WriteTranslator(const std::string& name) {
    WritePlugin(folder / name, FourCC("VNtx"), {{FourCC("VNtn"), 0, TranslatorDescription()}});
  }

  AlertRecorder dialogs;
  LogEntries log;
  fs::path root, folder;
  std::unique_ptr<PluginApp> app;
};

// Fills the folder with matching and mismatching files, looks through it once, then checks the
// names in each list and the byte order of single fields.
TEST_F(PluginDiscovery, EachFileLandsInTheListsItsDescriptionsOfTheRightSizeName) {
  Bytes import = Description(ImportTranslatorEntry::kSize);
  PutU16(import, 0, 0x0001);
  PutU32(import, 2, FourCC("TEXT"));
  // The four fields set below get values whose bytes differ, so a field left in the file's order
  // cannot pass for a converted one. The rest of the description keeps its filler.
  Bytes device = Description(CallPluginEntry::kSize);
  PutU16(device, 0, 0x0304);
  PutU32(device, 2, 0x05060708);
  PutU16(device, 168, 0x1122);
  PutU16(device, 222, 0x3344);
  struct File {
    const char* name;
    plat::OSType type;
    std::vector<PluginResource> resources;
  };
  // Good files stand beside near misses: Short has 196 bytes, ZipLong three bytes in place of two,
  // PalmOtherId the id 101 in place of 100, and ModemShort 523 bytes. Both carries two
  // descriptions and has to appear in two lists.
  const File files[] = {
      {"Good.vntx", FourCC("VNtx"), {{FourCC("VNtn"), 0, TranslatorDescription()}}},
      {"Short.vntx", FourCC("VNtx"), {{FourCC("VNtn"), 0, TranslatorDescription(196)}}},
      {"Both.vntx", FourCC("VNtx"), {{FourCC("VNtn"), 0, TranslatorDescription()}, {FourCC("ImEx"), 100, import}}},
      {"Reader.vntx", FourCC("VNtx"), {{FourCC("ImEx"), 100, import}}},
      {"Zip.pspg", FourCC("PsPg"), {{FourCC("PsPg"), 100, {0x01, 0x02}}}},
      {"ZipLong.pspg", FourCC("PsPg"), {{FourCC("PsPg"), 100, {0x01, 0x02, 0x03}}}},
      {"Palm.hhpg", FourCC("HhPg"), {{FourCC("HhPg"), 100, {0x00, 0x07}}}},
      {"PalmOtherId.hhpg", FourCC("HhPg"), {{FourCC("HhPg"), 101, {0x00, 0x07}}}},
      {"Modem.cplg", FourCC("CPlg"), {{FourCC("CPlg"), 100, device}}},
      {"ModemShort.cplg", FourCC("CPlg"), {{FourCC("CPlg"), 100, Description(523)}}},
  };
  for (const File& f : files) WritePlugin(folder / f.name, f.type, f.resources);
  // Neither a resource file nor a plug-in: passed over without a word.
  std::ofstream(folder / "Damaged.vntx") << "not a resource file";
  ::chmod((folder / "Damaged.vntx").c_str(), 0644);
  std::ofstream(folder / "Read me.txt") << "Drop plug-ins here.";

  app->LookTranslateFiles();

  // The expected order is by name and not by writing: Both comes before Good although Good was
  // written first. In the import list the built-in vCard stands ahead of the files.
  EXPECT_EQ(Names<ExportTranslatorEntry>(app->GetExportTranslators()), (Strings{"Both.vntx", "Good.vntx"}));
  EXPECT_EQ(Names<ImportTranslatorEntry>(app->GetImportTranslators()), (Strings{"vCard", "Both.vntx", "Reader.vntx"}));
  EXPECT_EQ(Names<WordPluginEntry>(app->GetPostPlugins()), (Strings{"Zip.pspg"}));
  EXPECT_EQ(Names<WordPluginEntry>(app->GetHandheldPlugins()), (Strings{"Palm.hhpg"}));
  EXPECT_EQ(Names<CallPluginEntry>(app->GetCallPlugins()), (Strings{"Modem.cplg"}));
  // Only the translator that is neither kind is reported, once.
  EXPECT_EQ(dialogs.alerts, (Strings{"The translator “Short.vntx” in the Plug-ins folder cannot be used: its "
                                     "description is missing or damaged."}));

  // The converted fields read in the processor's order; the others are as
  // the plug-in wrote them.
  const ExportTranslatorEntry good = Item<ExportTranslatorEntry>(app->GetExportTranslators(), "Good.vntx");
  // Both files lie in the same folder, so their specs must carry the same parent id.
  EXPECT_EQ(good.spec.parID, Item<ExportTranslatorEntry>(app->GetExportTranslators(), "Both.vntx").spec.parID);
  plat::UInt16 first = 0;
  // The bytes 01 02 must read as 0x0102 in the processor's own order; left unconverted on a
  // little-endian machine they would read as 0x0201.
  std::memcpy(&first, good.description.bytes, 2);
  EXPECT_EQ(first, 0x0102);
  // Byte 2 was never set and still holds its own offset, which shows that the conversion stopped
  // after the first field.
  EXPECT_EQ(good.description.bytes[2], 2);
  ModuleIndex module;
  // The list flag is added to the kind, and the module found must still be the one for kind 2, as
  // the values checked next show.
  EXPECT_EQ(GetTranslatorModule(2 + kExportListFlag, &good.description, &module), 8);
  EXPECT_EQ(module.Word(ModuleIndex::kSingleModule), 3);
  EXPECT_TRUE(module.ExportsSingle());
  EXPECT_FALSE(module.ExportsLists());
  // The description was given "TEXT", yet the module's type is expected in lower case; the import
  // entry's type further down stays as it was written.
  EXPECT_EQ(module.Long(ModuleIndex::kFileType), FourCC("text"));
  EXPECT_EQ(module.Word(ModuleIndex::kLastWord), 0x0A0B);
  // The module's first byte is filler, so it tells where the module was taken from: offset 57 + 35
  // = 92, which the mask leaves unchanged.
  EXPECT_EQ(module.bytes[0], (57 + 35) & 0x7F);
  EXPECT_EQ(GetTranslatorModule(5, &good.description, &module), 0);

  const ImportTranslatorEntry reader = Item<ImportTranslatorEntry>(app->GetImportTranslators(), "Reader.vntx");
  plat::UInt16 word = 0;
  plat::UInt32 type = 0;
  std::memcpy(&word, reader.description, 2);
  std::memcpy(&type, reader.description + 2, 4);
  EXPECT_EQ(word, 1);
  EXPECT_EQ(type, FourCC("TEXT"));
  // Offset 6 is the first byte after the two-byte and the four-byte field, and must not have been
  // swapped.
  EXPECT_EQ(reader.description[6], 6);

  // These descriptions are a single big-endian word: the bytes 01 02 give 0x0102, and 00 07 give
  // 7.
  EXPECT_EQ(Item<WordPluginEntry>(app->GetPostPlugins(), "Zip.pspg").value, 0x0102);
  EXPECT_EQ(Item<WordPluginEntry>(app->GetHandheldPlugins(), "Palm.hhpg").value, 7);
  const CallPluginEntry modem = Item<CallPluginEntry>(app->GetCallPlugins(), "Modem.cplg");
  struct Field {
    std::size_t at;
    std::size_t size;
    plat::UInt32 value;
  };
  // The field at offset 6 was never set, but it is converted too: its filler bytes 06 07 must read
  // as 0x0607. Offset 20 is a lone byte outside the converted fields and keeps its filler value
  // 20.
  for (const Field& f : {Field{0, 2, 0x0304}, Field{2, 4, 0x05060708}, Field{168, 2, 0x1122}, Field{222, 2, 0x3344},
                         Field{6, 2, 0x0607}, Field{20, 1, 20}}) {
    plat::UInt32 value = 0;
    if (f.size == 4) std::memcpy(&value, modem.description + f.at, 4);
    if (f.size == 2) {
      plat::UInt16 half = 0;
      std::memcpy(&half, modem.description + f.at, 2);
      value = half;
    }
    if (f.size == 1) value = modem.description[f.at];
    EXPECT_EQ(value, f.value) << "offset " << f.at;
  }
}

TEST_F(PluginDiscovery, AnUnchangedFolderIsNotReadAgainAndAChangedOneReplacesWhatItGave) {
  WriteTranslator("Alpha.vntx");
  app->LookTranslateFiles();
  ASSERT_EQ(Names<ExportTranslatorEntry>(app->GetExportTranslators()), (Strings{"Alpha.vntx"}));

  // The list would look the same after a second reading, so the number of plug-in files opened is
  // what shows that none took place.
  const long opens = plat::PluginOpenCount();
  app->LookTranslateFiles();
  EXPECT_EQ(plat::PluginOpenCount(), opens);
  EXPECT_EQ(Names<ExportTranslatorEntry>(app->GetExportTranslators()), (Strings{"Alpha.vntx"}));

  // Added within the same second as the last reading: still read.
  WriteTranslator("Beta.vntx");
  app->LookTranslateFiles();
  EXPECT_EQ(Names<ExportTranslatorEntry>(app->GetExportTranslators()), (Strings{"Alpha.vntx", "Beta.vntx"}));

  fs::remove(folder / "Alpha.vntx");
  FolderChangedLater();
  app->LookTranslateFiles();
  // Alpha must be gone, so a new reading has to replace the earlier entries and not add to them.
  EXPECT_EQ(Names<ExportTranslatorEntry>(app->GetExportTranslators()), (Strings{"Beta.vntx"}));
  // The built-in translator stays, once.
  EXPECT_EQ(Names<ImportTranslatorEntry>(app->GetImportTranslators()), (Strings{"vCard"}));

  // The folder gone: its plug-ins go with it.
  fs::remove_all(folder);
  app->LookTranslateFiles();
  // Names accepts a null list, so this holds whether the list is emptied or dropped.
  EXPECT_TRUE(Names<ExportTranslatorEntry>(app->GetExportTranslators()).empty());
}

// While the flag is set the look opens no file, yet the export list exists and is empty. The same
// call then finds Alpha once the flag is cleared, so the skipped look must not have marked the
// folder as already read.
TEST_F(PluginDiscovery, NothingChangesWhileAPluginIsBeingCalled) {
  WriteTranslator("Alpha.vntx");
  gCallingPlugin = true;
  const long opens = plat::PluginOpenCount();
  app->LookTranslateFiles();
  EXPECT_EQ(plat::PluginOpenCount(), opens);
  ASSERT_NE(app->GetExportTranslators(), nullptr);
  EXPECT_EQ(app->GetExportTranslators()->GetNumItems(), 0);
  gCallingPlugin = false;
  app->LookTranslateFiles();
  EXPECT_EQ(Names<ExportTranslatorEntry>(app->GetExportTranslators()), (Strings{"Alpha.vntx"}));
}

// Each case starts from a good plug-in in a proper folder and spoils one thing, so the reason
// logged can only come from that one change.
TEST_F(PluginDiscovery, FilesOthersCouldHaveChangedAreNeverReadAndAreNamedOnceInTheLog) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder, const fs::path& outside)> make;
    const char* logged;  // the entry's start
  };
  const std::vector<Case> cases = {
      {"group-writable file",
       [](const fs::path& f, const fs::path&) { ::chmod((f / "Evil.vntx").c_str(), 0664); },
       "Plug-in “Evil.vntx” not loaded: other users may change it"},
      {"symbolic link to a file outside",
       [](const fs::path& f, const fs::path& outside) {
         // The file moves out first to free its name for the link. It keeps its owner and mode,
         // which leaves the link itself as the only reason to refuse it.
         fs::rename(f / "Evil.vntx", outside / "Evil.vntx");
         fs::create_symlink(outside / "Evil.vntx", f / "Evil.vntx");
       },
       "Plug-in “Evil.vntx” not loaded: it is a symbolic link"},
      {"world-writable folder", [](const fs::path& f, const fs::path&) { ::chmod(f.c_str(), 0777); },
       "Plug-ins folder not read: other users may change it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new app for each case starts without the folder time and the logged names that the
    // previous one may remember.
    app = std::make_unique<PluginApp>();
    app->SetHomeFolder(root);
    log.entries.clear();
    fs::remove_all(folder);
    MakePluginFolder(folder);
    // This folder lies beside the plug-in folder, so it is not searched, but below root, so
    // TearDown removes it.
    const fs::path outside = root / "outside";
    fs::remove_all(outside);
    fs::create_directories(outside);
    WriteTranslator("Evil.vntx");
    c.make(folder, outside);

    app->LookTranslateFiles();
    EXPECT_EQ(app->GetExportTranslators()->GetNumItems(), 0);
    ASSERT_EQ(log.entries.size(), 1u);
    // rfind with position 0 compares only at the start, so 0 means that the entry begins with the
    // expected words.
    EXPECT_EQ(log.entries[0].rfind(c.logged, 0), 0u) << log.entries[0];

    // Read again after a change: not named a second time.
    FolderChangedLater();
    // Had the folder's time stayed the same, this look could pass it over, and the unchanged log
    // would prove nothing.
    app->LookTranslateFiles();
    EXPECT_EQ(app->GetExportTranslators()->GetNumItems(), 0);
    EXPECT_EQ(log.entries.size(), 1u);
    ::chmod(folder.c_str(), 0755);
  }
}

TEST_F(PluginDiscovery, AFileOfAnotherUserIsNeverRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  WriteTranslator("Theirs.vntx");
  // chown takes plain numbers, so the id needs no account; it only has to differ from that of
  // root, which runs this part.
  ASSERT_EQ(::chown((folder / "Theirs.vntx").c_str(), 4242, 4242), 0);
  app->LookTranslateFiles();
  EXPECT_EQ(app->GetExportTranslators()->GetNumItems(), 0);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].rfind("Plug-in “Theirs.vntx” not loaded: it belongs to another user", 0), 0u);
}

}  // namespace c_keelix_app_plugins_test

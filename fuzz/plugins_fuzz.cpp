// Runs plug-in discovery over a Plug-ins folder holding one whole
// translator and one file of arbitrary bytes, typed by the input's first
// byte. Whatever the damaged file holds, it must be passed over or listed
// at its exact sizes, and never cost the whole one its place.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/CKeelixApp.h"
#include "app/PluginLists.h"
#include "framework/core/LogWindow.h"
#include "framework/core/ThreadSafe.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/files/FileTypes.h"
#include "util/services/StandardDialogService.h"

namespace {

namespace fs = std::filesystem;

// The program's messages go nowhere: only crashes and wrong lists count.
class Quiet : public CStandardDialogService, public LogWindowSink {
 public:
  void AlertDialog(ConstStringPtr) override {}
  void AlertDialogString(short, short) override {}
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return false; }
  void Open() override {}
  void Append(std::string_view, std::string_view) override {}
};

fs::path Home() {
  static const fs::path home = [] {
    auto h = fs::temp_directory_path() / ("vq-plugins-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(h / "Plug-ins");
    ::chmod(h.c_str(), 0755);
    ::chmod((h / "Plug-ins").c_str(), 0755);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(fs::temp_directory_path() / ("vq-plugins-fuzz-" + std::to_string(::getpid())), ignored);
    });
    for (const char* file : {"/officefiles.json", "/pluginmenus.json"})
      if (plat::LoadResourceFile(std::string(plat::SourceResourceFolder()) + file) != plat::noErr) std::abort();
    InstallFileTypeResolver();
    gApplicationThreadId = GetCurrentThreadId();
    static Quiet quiet;
    SetStandardDialogService(&quiet);
    SetLogWindowSink(&quiet);
    // The whole translator: a description of its exact size.
    const fs::path whole = h / "Plug-ins" / "Whole.vntx";
    const plat::SInt16 ref = plat::NewResourceFile(whole, plat::FourCC("VNtx"), 0);
    plat::AddFileResource(ref, plat::Resource{plat::FourCC("VNtn"), 0, "", {{"hex", std::string(2 * 197, '0')}}});
    if (plat::CloseResFile(ref) != plat::noErr) std::abort();
    ::chmod(whole.c_str(), 0644);
    return h;
  }();
  return home;
}

bool OnlyKnownNames(CArray* list, std::size_t limit) {
  if (!list || std::size_t(list->GetNumItems()) > limit) return false;
  std::string item(std::size_t(list->GetElementSize()), '\0');
  for (long i = 1; i <= list->GetNumItems(); ++i) {
    list->GetArrayItem(item.data(), i);
    plat::FSSpec spec;
    std::memcpy(&spec, item.data(), sizeof spec);
    const std::string_view name = plat::PStringView(spec.name);
    if (name != "Whole.vntx" && name.rfind("Damaged.", 0) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fs::path folder = Home() / "Plug-ins";
  static const char* const kExtensions[] = {".vntx", ".pspg", ".hhpg", ".cplg"};
  for (const char* extension : kExtensions) fs::remove(folder / (std::string("Damaged") + extension));
  const fs::path damaged = folder / (std::string("Damaged") + kExtensions[data[0] % 4]);
  {
    std::ofstream out(damaged, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
  }
  ::chmod(damaged.c_str(), 0644);

  // A new application reads the folder whatever its date.
  CKeelixApp app;
  app.SetHomeFolder(Home());
  app.LookTranslateFiles();
  if (!OnlyKnownNames(app.GetExportTranslators(), 2) || !OnlyKnownNames(app.GetImportTranslators(), 1) ||
      !OnlyKnownNames(app.GetPostPlugins(), 1) || !OnlyKnownNames(app.GetHandheldPlugins(), 1) ||
      !OnlyKnownNames(app.GetCallPlugins(), 1))
    std::abort();
  // The whole translator stays listed, whatever sorts before it.
  bool wholeListed = false;
  for (long i = 1; i <= app.GetExportTranslators()->GetNumItems(); ++i) {
    ExportTranslatorEntry each;
    app.GetExportTranslators()->GetArrayItem(&each, i);
    wholeListed = wholeListed || plat::PStringView(each.spec.name) == "Whole.vntx";
  }
  if (!wholeListed) std::abort();
  // Nothing of the damaged file stays open or current.
  if (plat::CurResFile() != plat::kApplicationResFile) std::abort();
  return 0;
}

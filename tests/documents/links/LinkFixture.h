/*
 * Gives link tests a closed world: dialogs and application calls are written to lists, and answers
 * come from fields the test sets beforehand. LinkTest connects it in SetUp by registering its
 * members as the current services, adding the string lists and pointing the XDG variables into the
 * test folder, and TearDown takes it apart in reverse. The services hold plain pointers to fixture
 * members, so a derived fixture has to call both base methods. A test sets the answers in app,
 * runs the link code and then reads the recorded lists.
 */
#pragma once
// What the link tests share: a folder of files, the link texts, a desktop
// database fixture, and recording stand-ins for the application, the
// customer documents and the standard dialogs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/CArray.h"
#include "platform/files/FileTestFolder.h"
#include "platform/host/DesktopOpener.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "documents/links/LinkServices.h"
#include "store/objects/CDBResObject.h"
#include "util/files/FileRefs.h"
#include "util/services/StandardDialogService.h"

namespace linktest {

namespace fs = std::filesystem;

class RecordingDialogs : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr message) override { alerts.emplace_back(plat::PStringView(message)); }
  // An alert named by list and index is kept as "list/index", so string 13 of list 2002 is
  // recorded as "2002/13", beside the literal texts of AlertDialog.
  void AlertDialogString(short list, short index) override {
    alerts.push_back(std::to_string(list) + "/" + std::to_string(index));
  }
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return false; }
  std::vector<std::string> alerts;
};

class TestDocument : public CLinkDocument {
 public:
  // Returns the document's own address as a distinct non-null value to compare with. No
  // CAppleEventObject lies behind it, so it must not be used as one.
  CAppleEventObject* GetScriptingPart() override { return reinterpret_cast<CAppleEventObject*>(this); }
};

class LinkTestApp : public CLinkApplication {
 public:
  bool OfficeFoldersScanned() override { return scanned; }
  // Sets scanned as well as recording the kind, so OfficeFoldersScanned answers true from then on.
  void ScanAppFolder(short kind) override {
    scans.push_back(kind);
    scanned = true;
  }
  std::vector<DirRef> GetOfficeFolders() override { return folders; }
  bool ChooseFileFromList(CArray* files, ConstStringPtr, const char* message, FileRef* chosen) override {
    chooserMessages.emplace_back(message);
    chooserCounts.push_back(files->GetNumItems());
    // choice counts from 1, and its default 0 means cancelled. With 3 files, 4 is refused too and
    // chosen stays untouched. The message and count are recorded before this test, so a refused
    // choice leaves its trace.
    if (choice <= 0 || choice > files->GetNumItems()) return false;
    files->GetItem(chosen, choice);
    return true;
  }
  bool FindLostFile(ConstStringPtr name, OSType type, short mode, plat::FSSpec* found) override {
    lostSearches.push_back({std::string(plat::PStringView(name)), type, mode});
    // The search is already recorded here, so a test can check what was looked for even when
    // nothing is found.
    if (!lostFile) return false;
    *found = *lostFile;
    return true;
  }
  CLinkDocument* FindDoc(const plat::FSSpec&) override { return openDoc; }
  CLinkDocument* OpenFSDocument(const plat::FSSpec& file, OSType type, bool show) override {
    opened.push_back({std::string(plat::PStringView(file.name)), type, show});
    // The callback runs before docToOpen is read, so it can still change which document this call
    // returns.
    if (onOpen) onOpen();
    return docToOpen;
  }
  CLinkDocument* FindOrOpenSubContactDoc(const plat::FSSpec& file, long sub) override {
    // Shares the opened list with OpenFSDocument. The type is fixed to CLot, and the show field
    // tells whether a sub-contact number was given, not whether a window was shown.
    opened.push_back({std::string(plat::PStringView(file.name)), FourCC("CLot"), sub != 0});
    return docToOpen;
  }
  void Dial(const CString& number, short kind, const FileRef& file, long sub) override {
    dials.push_back({std::string(number), kind, std::string(plat::PStringView(file.name)), sub});
  }

  struct Lost {
    std::string name;
    OSType type;
    short mode;
  };
  struct Open {
    std::string name;
    OSType type;
    bool show;
  };
  struct Dialled {
    std::string number;
    short kind;
    std::string file;
    long sub;
  };
  bool scanned = false;
  std::vector<short> scans;
  std::vector<DirRef> folders;
  long choice = 0;
  std::vector<std::string> chooserMessages;
  std::vector<long> chooserCounts;
  // Points to a spec the test owns, which has to live as long as searches may run. Null means that
  // lost files are not found.
  const plat::FSSpec* lostFile = nullptr;
  std::vector<Lost> lostSearches;
  CLinkDocument* openDoc = nullptr;
  CLinkDocument* docToOpen = nullptr;
  std::function<void()> onOpen;
  std::vector<Open> opened;
  std::vector<Dialled> dials;
};

// The desktop's file kinds and applications, as the XDG databases under
// `root` give them: PDF files open in "Page Viewer", text files in "Text
// Editor", PNG files in nothing. The environment is put back at the end.
class DesktopDatabases {
 public:
  explicit DesktopDatabases(const fs::path& root) {
    for (const char* v : kVariables)
      if (const char* value = std::getenv(v)) saved[v] = value;
    const fs::path data = root / "xdg-data", config = root / "xdg-config";
    fs::create_directories(data / "mime");
    fs::create_directories(data / "applications");
    fs::create_directories(config);
    // Each line is weight, type and pattern. PNG gets a type here but no default application
    // below. The two DIRS variables lead to a folder this class does not create, which keeps the
    // machine's own databases out of the results.
    Write(data / "mime" / "globs2", "50:application/pdf:*.pdf\n50:text/plain:*.txt\n50:image/png:*.png\n");
    Write(data / "applications" / "viewer.desktop", "[Desktop Entry]\nName=Page Viewer\n");
    Write(data / "applications" / "editor.desktop", "[Desktop Entry]\nName=Text Editor\n");
    Write(config / "mimeapps.list",
          "[Default Applications]\napplication/pdf=viewer.desktop\ntext/plain=editor.desktop\n");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root / "none").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root / "none").c_str(), 1);
  }
  ~DesktopDatabases() {
    for (const char* v : kVariables) {
      if (saved.count(v))
        ::setenv(v, saved[v].c_str(), 1);
      else
        ::unsetenv(v);
    }
  }
  DesktopDatabases(const DesktopDatabases&) = delete;
  DesktopDatabases& operator=(const DesktopDatabases&) = delete;

 private:
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next step.
  static void Write(const fs::path& path, const char* text) { std::ofstream(path, std::ios::binary) << text; }

  static constexpr const char* kVariables[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME",
                                               "XDG_CONFIG_DIRS"};
  std::map<std::string, std::string> saved;
};

class LinkTest : public FileTestFolder {
 protected:
  void SetUp() override {
    // The base class comes first because the desktop databases below are written under its root
    // folder.
    FileTestFolder::SetUp();
    // String lists count from 1, hence the "13 - 1" form. The lists are filled with empty strings
    // so that each text sits at the index the program asks for.
    std::vector<std::string> alerts(90, "");
    alerts[13 - 1] = "cannot-open ^0";
    alerts[14 - 1] = "no-application ^0";
    alerts[43 - 1] = "error ^0";
    alerts[44 - 1] = "choose ^0";
    alerts[54 - 1] = "cancelled";
    alerts[72 - 1] = "not-found";
    alerts[84 - 1] = "will-not-run ^0";
    plat::AddResource({FourCC("STR#"), 2002, "", alerts});
    std::vector<std::string> texts(30, "");
    texts[19 - 1] = "unknown";
    texts[20 - 1] = "application";
    texts[21 - 1] = "^0 (default)";
    plat::AddResource({FourCC("STR#"), 2007, "", texts});
    std::vector<std::string> stages(60, "");
    stages[51 - 1] = "stage ^0";
    plat::AddResource({FourCC("STR#"), 2073, "", stages});
    SetStandardDialogService(&dialogs);
    SetLinkApplication(&app);
    plat::SetDesktopOpener({"xdg-open", &opener});
    desktop = std::make_unique<DesktopDatabases>(root);
  }
  void TearDown() override {
    // The environment is put back while the test folder still exists, and the services are cleared
    // before the members they point to are destroyed.
    desktop.reset();
    plat::SetDesktopOpener({});
    SetLinkApplication(nullptr);
    SetStandardDialogService(nullptr);
    for (short id : {2002, 2007, 2073}) plat::RemoveResource(FourCC("STR#"), id);
    FileTestFolder::TearDown();
  }

  // A folder of the office, as the registry lists it.
  DirRef OfficeFolder(const fs::path& folder) {
    fs::create_directories(folder);
    plat::FSSpec inside = SpecOf(folder / "x");
    DirRef ref;
    VRef2VolName(inside.vRefNum, ref.vName);
    ref.dirID = inside.parID;
    return ref;
  }

  RecordingDialogs dialogs;
  LinkTestApp app;
  std::vector<std::vector<std::string>> opener;
  std::unique_ptr<DesktopDatabases> desktop;
};

}  // namespace linktest

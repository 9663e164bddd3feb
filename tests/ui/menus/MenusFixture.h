#pragma once
// A running application (not its loop) over the framework's desktop, with
// the program's menu bar class over a File menu holding the Recent submenu
// and a Window menu, the program's menu texts, and a folder of files for
// documents; the Window and Recent menus are made as the program makes them.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/documents/CDocument.h"
#include "framework/documents/CFile.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/menus/CBartenderQ.h"
#include "platform/files/DirRegistry.h"
#include "platform/files/Files.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resource.h"
#include "store/objects/CObjectList.h"
#include "store/objects/CRecentFile.h"
#include "tests/framework/app/AppFixture.h"
#include "tests/ui/UiFixture.h"
#include "ui/controls/UserPreferences.h"
#include "ui/menus/AppDocServices.h"
#include "ui/menus/CRecentMenu.h"
#include "ui/menus/CWindowMenu.h"

namespace menustest {

class QuoteBarLayer : public BartenderLayer {
 protected:
  std::unique_ptr<CBartender> NewBartender(short barId) override {
    CBartenderQ::cUserPrefsReady = true;
    return std::make_unique<CBartenderQ>(barId);
  }
};

// The user's preferences with a recent list, or none while `loaded` is false.
class TestPrefs : public UserPreferences {
 public:
  TestPrefs() : list(NewRecentList()) {}
  CCollaborator* GetPrefsProvider() override { return nullptr; }
  Point GetWaitDialogPosition() override { return {}; }
  void SetWaitDialogPosition(Point) override {}
  CChore* GetSyncProgressChore() override { return nullptr; }
  CObjectList* GetRecentList() override { return loaded ? list.get() : nullptr; }
  bool loaded = true;
  std::unique_ptr<CObjectList> list;
};

// Writes down what the menus ask the application to open.
class TestServices : public AppDocServices {
 public:
  void OpenFSDocument(const plat::FSSpec& spec, OSType type) override {
    calls.push_back("open " + std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]) + " " +
                    std::to_string(type));
  }
  void FindOrOpenSubContactDoc(const FileRef& ref, long sub) override {
    calls.push_back("contact " + std::string(reinterpret_cast<const char*>(ref.name + 1), ref.name[0]) + " " +
                    std::to_string(sub));
  }
  std::vector<std::string> calls;
};

// A document of a file, with a window of a kind; a contact document names
// itself and its contact.
class TestDoc : public CDocument {
 public:
  TestDoc(const plat::FSSpec& spec, OSType type, CWindow* w, long sub = 0, std::string contact = {})
      : CDocument(false), sub(sub), contact(std::move(contact)) {
    file = new CFile;
    plat::FSSpec copy = spec;
    file->SpecifyFSSpec(&copy);
    saveType = type;
    SetWindow(w);
  }
  bool GetSubContactEntry(long* id, std::string* name) override {
    if (sub == 0) return false;
    *id = sub;
    *name = contact;
    return true;
  }
  void SetFileForTest(CFile* f) {
    delete file;
    file = f;
  }
  long sub;
  std::string contact;
};

class MenusTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    StartScreen(kScreenWidth, kScreenHeight, false);
    AddStartUpResources();
    for (const char* file : {"/resources/menutexts.json", "/resources/controls.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    using plat::AddResource;
    auto item = [](const char* text) { return nlohmann::json{{"text", text}}; };
    nlohmann::json recent = item("Open Recent#2059");
    recent["submenu"] = kRecentMenuID;
    AddResource({FourCC("MBAR"), 1, "", {{"menus", {1, 2, 4}}}});
    AddResource({FourCC("MENU"), 2, "",
                 {{"title", "File"}, {"items", {item("Page Setup#8"), item("Print#9"), recent}}}});
    // The Window menu with the arrangement commands among its fixed items.
    AddResource({FourCC("MENU"), 4, "",
                 {{"title", "Window"},
                  {"items",
                   {item("Show Clipboard#22"), item("Hide Window#2032"), item("Show All Windows#2033"),
                    item("Hide Other Windows#2034"), item("Close All Windows#2030")}}}});
    AddResource({FourCC("MENU"), kRecentMenuID, "",
                 {{"title", "Open Recent"}, {"items", nlohmann::json::array()}}});
    SetMenuBarLayer(&bar);
    app = std::make_unique<TestApp>();
    app->IApplication(0, 4096, 1024, 512);
    ASSERT_NE(dynamic_cast<CBartenderQ*>(gBartender), nullptr);
    windowMenu = std::make_unique<CWindowMenu>();
    recentMenu = std::make_unique<CRecentMenu>();
    gUserPreferences = &prefs;
    gAppDocServices = &services;

    std::string pattern = (std::filesystem::temp_directory_path() / "vq-menus-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = std::filesystem::canonical(pattern);
    plat::UseDirRegistryFolder(root / "registry");
  }
  void TearDown() override {
    gUserPreferences = nullptr;
    gAppDocServices = nullptr;
    // The documents first: their windows belong to the directors below.
    for (TestDoc* d : docs) delete d;
    docs.clear();
    while (!live.empty()) delete *live.begin();
    windowMenu.reset();
    recentMenu.reset();
    app.reset();
    SetMenuBarLayer(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    UiTest::TearDown();
  }

  // A shown window titled `title` of kind `kind`, listed in the Window menu.
  CWindow* Listed(const char* title, long kind = 0) {
    CWindow* w = Window(title, {100, 100, 300, 400});
    Str255 t{};
    t[0] = static_cast<unsigned char>(std::strlen(title));
    std::memcpy(t + 1, title, t[0]);
    w->SetTitle(t);
    w->SetID(-kind);
    windowMenu->AddWindow(w);
    return w;
  }
  plat::FSSpec FileSpec(const std::string& name) {
    const std::filesystem::path p = root / name;
    std::ofstream(p) << "x";
    plat::FSSpec spec{};
    EXPECT_EQ(plat::PathToFSSpec(p, &spec), plat::noErr);
    return spec;
  }
  // A document of a new file with a window of `kind`.
  TestDoc* Doc(const std::string& fileName, long kind = 1, long sub = 0, std::string contact = {}) {
    CWindow* w = Window(fileName, {100, 100, 300, 400});
    w->SetID(-kind);
    auto* d = new TestDoc(FileSpec(fileName), FourCC("Cust"), w, sub, std::move(contact));
    docs.push_back(d);
    return d;
  }
  static plat::MenuRef Menu(short id) { return gBartender->FindMacMenu(id); }
  // The texts of a menu's items from `first` on.
  static std::vector<std::string> Items(short id, short first) {
    std::vector<std::string> out;
    for (short i = first; i <= plat::CountMenuItems(Menu(id)); ++i) out.push_back(plat::GetMenuItemText(Menu(id), i));
    return out;
  }
  static bool Enabled(long command) {
    short menuID = 0, item = 0;
    plat::MenuRef menu = nullptr;
    gBartender->FindMenuItem(command, &menuID, &menu, &item);
    return menu && plat::IsMenuItemEnabled(menu, item);
  }
  void Update() {
    gBartender->UpdateAllMenus();
    windowMenu->UpdateMenus();
    recentMenu->UpdateMenus();
  }

  QuoteBarLayer bar;
  std::unique_ptr<TestApp> app;
  std::unique_ptr<CWindowMenu> windowMenu;
  std::unique_ptr<CRecentMenu> recentMenu;
  TestPrefs prefs;
  TestServices services;
  std::vector<TestDoc*> docs;
  std::filesystem::path root;
};

}  // namespace menustest

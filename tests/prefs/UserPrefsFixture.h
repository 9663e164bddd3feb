#pragma once
// A user's preference record in a running application whose standard
// dialogs a scripted user answers: the machine preferences (the locale),
// a Preferences folder of the test's own, the preferences' classes
// registered, and properties files in the test's folder, each opened with
// its own descriptor as another program would.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "documents/shared/CMultiUserDoc.h"
#include "platform/files/PreferencesFolder.h"
#include "platform/intl/IntlSettings.h"
#include "prefs/CApplPrefs.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsRegistration.h"
#include "prefs/PrintPlugins.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/documents/PropsFileFixture.h"

namespace prefstest {

constexpr unsigned char kMe = 5;

class UserPrefsTest : public mutest::MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    for (const char* file : {"/resources/preferences.json", "/resources/officefiles.json", "/resources/dates.json",
                             "/resources/plugins.json", "/resources/privileges.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    plat::SetIntlSettings(plat::Intl0Rec{});
    plat::SetNumberParts(plat::NumberParts{});
    plat::SetPreferencesFolder(folder / "config" / "vendiquill");
    RegisterPrefsClasses();
    machine = std::make_unique<CApplPrefs>();
    machine->SetShiftAtStart(false);
    CMultiUserDoc::SetLocalUserNumber(kMe);
  }
  void TearDown() override {
    docs.clear();
    machine.reset();
    SetUserPrefsMaker({});
    SetSeveralTaxesSetter({});
    ClearPrintPlugIns();
    plat::SetPreferencesFolder({});
    plat::UseProcessIntlSettings();
    CMultiUserDoc::SetLocalUserNumber(0);
    MultiDocTest::TearDown();
  }

  // A new properties file, or the file opened again by another program.
  propstest::PropsFile* NewProps(const std::string& name) {
    auto doc = std::make_unique<propstest::PropsFile>();
    plat::FSSpec spec = Spec(name);
    EXPECT_TRUE(doc->DoSaveAs(&spec));
    docs.push_back(std::move(doc));
    return docs.back().get();
  }
  propstest::PropsFile* OpenProps(const std::string& name) {
    auto doc = std::make_unique<propstest::PropsFile>();
    plat::FSSpec spec = Spec(name);
    doc->OpenFSFile(&spec);
    docs.push_back(std::move(doc));
    return docs.back().get();
  }
  // The file's record of the current user, kept by the file.
  static CUserPrefs* PrefsOf(CPropsDoc* doc) {
    auto* prefs = static_cast<CUserPrefs*>(doc->GetUserPrefs());
    prefs->SetPropsDoc(doc);
    return prefs;
  }
  std::string FileBytes(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Posts a click in the middle of item `item` of the front window.
  static void ClickItem(CWindow* w, short item) {
    auto* pane = w ? dynamic_cast<CPane*>(w->FindViewByID(item)) : nullptr;
    ASSERT_NE(pane, nullptr) << "item " << item;
    LongRect frame;
    pane->GetFrame(&frame);
    Rect r;
    pane->FrameToWindR(&frame, &r);
    const Rect content = Bounds(w);
    const Point p{short(content.top + (r.top + r.bottom) / 2), short(content.left + (r.left + r.right) / 2)};
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
  }

  std::unique_ptr<CApplPrefs> machine;
  std::vector<std::unique_ptr<propstest::PropsFile>> docs;
};

}  // namespace prefstest

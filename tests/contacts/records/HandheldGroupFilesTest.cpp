// The contact-group files a handheld's categories go to: found by name
// among the registered ones, else made safely in the folder for new
// contacts and registered.

#include "contacts/records/HandheldGroupFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/ContactRecords.h"
#include "documents/office/CPropsDoc.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsRegistration.h"
#include "tests/contacts/records/CustomerFilesFixture.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"

namespace recordstest {
namespace handheld_group_files_test {

// Gives each test an app with an empty group registry and two real folders, Home and Contacts,
// under the fixture's temporary tree. Tests compare paths relative to that tree.
class HandheldGroupFilesTest : public CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    RegisterContactRecords();
    RegisterPrefsClasses();
    app = std::make_unique<CKeelixApp>();
    gSignature = kCustCreator;
    props = std::make_unique<CPropsDoc>();
    app->SetPropsDoc(props.get());
    app->SetHomeFolder(folder / "Home");
    app->SetFoldersScanned(true);
    fs::create_directories(folder / "Home");
    fs::create_directories(folder / "Contacts");
  }
  // The app was handed a bare pointer to props, so it is cleared before props is destroyed, and
  // the app goes after that. The base fixture is torn down last, the reverse of SetUp.
  void TearDown() override {
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    CustomerFilesTest::TearDown();
  }
  // The file is made first, so that the reference added to the app's list is taken from a file
  // that exists.
  void Register(const std::string& path) {
    MakeGroupFile(path);
    FileRef ref = Ref(path);
    app->GetGroupFiles()->Add(&ref);
  }
  // Items count from 1. A reference that no longer resolves to a path is left out, so a name in
  // the result stands for an entry that could be followed. Sorting makes the result independent of
  // registry order.
  std::vector<std::string> Registered() {
    std::vector<std::string> out;
    CArray* groups = app->GetGroupFiles();
    for (long i = 1; i <= groups->GetNumItems(); ++i) {
      FileRef ref{};
      groups->GetItem(&ref, i);
      plat::FSSpec spec{};
      fs::path path;
      if (FileRef2FSSpec(ref, &spec) && plat::FSSpecToPath(spec, &path) == plat::noErr)
        out.push_back(fs::relative(path, folder).string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Folders are skipped, so the empty Home and Contacts never show up and a test can compare the
  // whole list with just the files it expects.
  std::vector<std::string> AllFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) out.push_back(fs::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot be
  // used in a function that returns a string.
  static std::string Where(const plat::FSSpec& spec) {
    fs::path path;
    EXPECT_EQ(plat::FSSpecToPath(spec, &path), plat::noErr);
    return path.string();
  }

  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
};

TEST_F(HandheldGroupFilesTest, ARegisteredGroupIsFoundAndNoOtherIsMade) {
  Register("Contacts/Leeds.cgp");
  plat::FSSpec spec{};
  ASSERT_TRUE(HHFindContactGroupFile("Leeds", &spec));
  EXPECT_EQ(Where(spec), (folder / "Contacts/Leeds.cgp").string());
  // The plain lookup must only report the miss; the file list at the end shows that it made no
  // York file.
  EXPECT_FALSE(HHFindContactGroupFile("York", &spec));
  ASSERT_TRUE(HHFindNewContactGroupFile("Leeds", &spec));
  EXPECT_EQ(Where(spec), (folder / "Contacts/Leeds.cgp").string());
  EXPECT_EQ(AllFiles(), std::vector<std::string>{"Contacts/Leeds.cgp"});
}

TEST_F(HandheldGroupFilesTest, NewGroupsAreMadeSafelyRegisteredAndFoundAgain) {
  struct Case {
    const char* what;
    std::string name;
    bool made;
    std::string file;  // under the home folder
  };
  // In the second case the leading dot becomes an underscore and each slash a dash, so ../../evil
  // gives _.-..-evil, a single name inside Home. The last two straddle the length limit: 251 bytes
  // plus the 4 of .cgp make 255, while 252 would make 256.
  const Case cases[] = {
      {"a plain name", "North", true, "Home/North.cgp"},
      {"a path in the name", "../../evil", true, "Home/_.-..-evil.cgp"},
      {"a control character", std::string("Tab\there"), true, "Home/Tab-here.cgp"},
      {"251 bytes fit with the extension", std::string(251, 'n'), true, "Home/" + std::string(251, 'n') + ".cgp"},
      {"252 bytes do not", std::string(252, 'm'), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken afresh each round, since files from earlier cases stay in the folder.
    const auto before = AllFiles();
    plat::FSSpec spec{};
    ASSERT_EQ(HHFindNewContactGroupFile(c.name, &spec), c.made);
    if (!c.made) {
      EXPECT_EQ(AllFiles(), before);
      continue;
    }
    EXPECT_EQ(Where(spec), (folder / c.file).string());
    const auto registered = Registered();
    EXPECT_NE(std::find(registered.begin(), registered.end(), c.file), registered.end());
    // Asks again with the raw name, not the cleaned one, so the lookup has to arrive at the same
    // file from either call.
    plat::FSSpec again{};
    ASSERT_TRUE(HHFindNewContactGroupFile(c.name, &again));
    EXPECT_EQ(Where(again), Where(spec)) << "found, not made twice";
  }
  for (const std::string& file : AllFiles()) EXPECT_EQ(file.rfind("Home/", 0), 0u) << file;
}

TEST_F(HandheldGroupFilesTest, TheFolderForNewContactsIsUsedWhileItIsThere) {
  auto* prefs = static_cast<CUserPrefs*>(props->GetUserPrefs());
  FSSpec2FileRef(Spec("Contacts"), &prefs->Fields().newContactFolderRef);
  // Being unregistered, this file is not found as the group, yet its name is taken, so the new one
  // becomes South 2.cgp.
  MakeGroupFile("Contacts/South.cgp");  // there, but not registered
  plat::FSSpec spec{};
  ASSERT_TRUE(HHFindNewContactGroupFile("South", &spec));
  EXPECT_EQ(Where(spec), (folder / "Contacts/South 2.cgp").string()) << "made free in the folder";
  // The preference still refers to the deleted folder here; only the folder itself is gone.
  fs::remove_all(folder / "Contacts");
  ASSERT_TRUE(HHFindNewContactGroupFile("East", &spec));
  EXPECT_EQ(Where(spec), (folder / "Home/East.cgp").string()) << "a folder that is gone: the home folder";
}

}  // namespace handheld_group_files_test
}  // namespace recordstest

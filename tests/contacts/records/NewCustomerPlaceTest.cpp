// Where a new customer is saved: the folder new contact files go into, and
// the document's choice between the group it was made in, a file of its
// own in that folder, the user's default group and the where-to-save
// questions, which a scripted stand-in answers here.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactFolder.h"
#include "contacts/records/CustListForms.h"
#include "contacts/records/NewCustomer.h"
#include "documents/office/CUser.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/Aliases.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "tests/contacts/records/CustomerFilesAppFixture.h"

namespace recordstest {
namespace new_customer_place_test {

// The where-to-save questions, answered from the test's script; every
// question asked is counted.
class ScriptedForms : public CCustListForms {
 public:
  bool SaveContactWhere(plat::FSSpec* spec, bool* ownFiles, bool* existingGroup) override {
    whereAsked.push_back(*ownFiles);
    if (!whereAnswer) return false;
    *ownFiles = whereOwn;
    *existingGroup = whereGroup != nullptr;
    if (whereGroup) *spec = *whereGroup;
    return true;
  }
  bool SaveNewContactGroup(plat::FSSpec* spec) override {
    ++newGroupAsked;
    if (!newGroup) return false;
    *spec = *newGroup;
    return true;
  }
  bool ChooseSalesperson(long*, bool*) override { return false; }

  bool whereAnswer = true;
  bool whereOwn = false;
  const plat::FSSpec* whereGroup = nullptr;
  const plat::FSSpec* newGroup = nullptr;
  std::vector<bool> whereAsked;  // the own-file preset of each question
  int newGroupAsked = 0;
};

class NewCustomerPlaceTest : public CustomerFilesAppTest {
 protected:
  void SetUp() override {
    CustomerFilesAppTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/officefiles.json"), plat::noErr);
    props->Users()->GetUserList()->Append(new CUser(props->Users(), kLocalUser));
    props->Users()->SetLocalUser(kLocalUser);
    prefs = dynamic_cast<CUserPrefs*>(props->GetUserPrefs());
    ASSERT_NE(prefs, nullptr);
    home = folder / "home";
    fs::create_directories(home);
    app->SetHomeFolder(home);
    ForgetDefContactFolder();
    SetCustListForms(&forms);
    plat::ClearFileDialogScript();
  }
  void TearDown() override {
    SetCustListForms(nullptr);
    ForgetDefContactFolder();
    plat::ClearFileDialogScript();
    CustomerFilesAppTest::TearDown();
  }

  void Switches(bool autoSave, bool ownFiles, bool defaultGroup) {
    prefs->SetPrefAttr(2, 0x1000, autoSave);
    prefs->SetPrefAttr(2, 0x2000, ownFiles);
    prefs->SetPrefAttr(2, 0x10000, defaultGroup);
  }
  void DefaultGroupIs(const std::string& name) {
    auto alias = std::make_unique<plat::AliasRecord>();
    ASSERT_EQ(plat::NewAlias(Spec(name), alias.get()), plat::noErr);
    prefs->Fields().contactGroupAlias = std::move(alias);
  }
  // The folder's directory id, as the remembered folder names it.
  static plat::SInt32 DirOf(const fs::path& path) {
    plat::FSSpec inside{};
    plat::PathToFSSpec(path / "x", &inside);
    return inside.parID;
  }
  static plat::SInt32 Remembered() {
    plat::SInt16 vRef = 0;
    plat::SInt32 dirID = 0;
    return GetDefContactFolder(&vRef, &dirID) ? dirID : 0;
  }
  // A new customer's document named `name`, as the New command makes it
  // (inside `group` when given), without a window.
  std::unique_ptr<CCustInfo> NewDoc(const std::string& name, const FileRef* group = nullptr) {
    auto* customer = new CCustomer(false);
    if (group) customer->SetFileSpec(group, kNewCustSubFileID);
    customer->SetDataDepth(kCustDepthFull);
    auto doc = std::make_unique<CCustInfo>(customer, kLoadMaskFull, false, false, true);
    doc->GetCustObject()->SetName(name.c_str());
    return doc;
  }
  static std::string Name(const plat::FSSpec& spec) { return std::string(plat::PStringView(spec.name)); }

  CUserPrefs* prefs = nullptr;
  fs::path home;
  ScriptedForms forms;
};

TEST_F(NewCustomerPlaceTest, TheContactFolderIsTheScannedOneOrCustomersInTheHomeFolderOrTheHomeFolder) {
  struct Case {
    const char* what;
    bool scanned;              // the office folders were scanned before
    const char* customers;     // what "Customers" in the home folder is: "", "folder" or "file"
    const char* remembered;    // folder relative to the test's, or "" for the one remembered already
    bool madeThere;
  };
  const Case cases[] = {
      {"found by the scan it runs first", false, "folder", "home/Customers", false},
      {"present, the folders scanned", true, "folder", "home/Customers", false},
      {"missing: made", true, "", "home/Customers", true},
      {"not makable: the home folder", true, "file", "home", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetDefContactFolder();
    std::error_code ec;
    fs::remove_all(home / "Customers", ec);
    if (std::string(c.customers) == "folder") fs::create_directory(home / "Customers");
    if (std::string(c.customers) == "file") std::ofstream(home / "Customers") << "x";
    app->SetFoldersScanned(c.scanned);
    FindDefContactFolder();
    EXPECT_EQ(Remembered(), DirOf(folder / c.remembered));
    EXPECT_TRUE(app->GetFoldersScanned()) << "scanned when it had not been";
    if (c.madeThere) {
      EXPECT_TRUE(fs::is_directory(home / "Customers"));
    }
  }
  // The home folder stays remembered though "Customers" can now be made.
  fs::remove(home / "Customers");
  FindDefContactFolder();
  EXPECT_EQ(Remembered(), DirOf(home));
  EXPECT_FALSE(fs::exists(home / "Customers"));
  // A remembered folder that went is looked for again.
  ForgetDefContactFolder();
  FindDefContactFolder();
  ASSERT_EQ(Remembered(), DirOf(home / "Customers"));
  fs::remove(home / "Customers");
  FindDefContactFolder();
  EXPECT_TRUE(fs::is_directory(home / "Customers"));
  EXPECT_EQ(Remembered(), DirOf(home / "Customers"));
}

TEST_F(NewCustomerPlaceTest, ThePlaceFollowsTheSwitchesAndAsksOnlyWhereTheyLeaveItOpen) {
  MakeGroupFile("Made In.cgp");
  MakeGroupFile("Default.cgp");
  MakeGroupFile("Chosen.cgp");
  MakeGroupFile("Brand New.cgp");
  const plat::FSSpec chosen = Spec("Chosen.cgp");
  const plat::FSSpec brandNew = Spec("Brand New.cgp");
  fs::create_directory(home / "Customers");
  app->SetFoldersScanned(true);
  const FileRef madeIn = Ref("Made In.cgp");
  enum Answer { kNone, kOwnFile, kExisting, kNewGroup, kNewGroupCancelled, kCancel };
  struct Case {
    const char* what;
    bool autoSave, ownFiles, defaultGroup, defaultResolves, insideGroup;
    Answer answer;
    bool picked;
    const char* place;  // the file's name, "" when not picked
    bool group;         // a new sub-file of a group
    std::vector<bool> asked;
  };
  const Case cases[] = {
      {"made inside a group, nothing switched on", false, false, false, false, true, kNone, true, "Made In.cgp",
       true, {}},
      {"made inside a group, automatic own files", true, true, false, false, true, kNone, true, "Made In.cgp", true,
       {}},
      {"automatic own files", true, true, false, false, false, kNone, true, "Acme Ltd.cus", false, {}},
      {"automatic into the default group", true, false, true, true, false, kNone, true, "Default.cgp", true, {}},
      {"automatic with the default group gone", true, false, true, false, false, kExisting, true, "Chosen.cgp",
       true, {false}},
      {"automatic without own files: asked, group preselected", true, false, false, false, false, kExisting, true,
       "Chosen.cgp", true, {false}},
      {"not automatic: a new group", false, true, false, false, false, kNewGroup, true, "Brand New.cgp", true,
       {false}},
      {"not automatic: the new group cancelled", false, false, false, false, false, kNewGroupCancelled, false, "",
       false, {false}},
      {"not automatic: the question cancelled", false, false, true, true, false, kCancel, false, "", false, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Switches(c.autoSave, c.ownFiles, c.defaultGroup);
    prefs->Fields().contactGroupAlias.reset();
    if (c.defaultGroup && c.defaultResolves) DefaultGroupIs("Default.cgp");
    if (c.defaultGroup && !c.defaultResolves) {
      MakeGroupFile("Gone.cgp");
      DefaultGroupIs("Gone.cgp");
      fs::remove(folder / "Gone.cgp");
    }
    forms = ScriptedForms{};
    forms.whereAnswer = c.answer != kCancel;
    forms.whereGroup = c.answer == kExisting ? &chosen : nullptr;
    forms.newGroup = c.answer == kNewGroup ? &brandNew : nullptr;
    auto doc = NewDoc("Acme Ltd", c.insideGroup ? &madeIn : nullptr);
    plat::FSSpec spec{};
    EXPECT_EQ(doc->PickFileName(&spec), c.picked);
    EXPECT_EQ(forms.whereAsked, c.asked) << "asked where only where the table says";
    EXPECT_EQ(forms.newGroupAsked, c.answer == kNewGroup || c.answer == kNewGroupCancelled ? 1 : 0);
    EXPECT_TRUE(plat::FileDialogsShown().empty()) << "no save dialog";
    if (!c.picked) continue;
    EXPECT_EQ(Name(spec), c.place);
    EXPECT_EQ(doc->GetFileType(), c.group ? kGroupFileType : kCustFileType);
    EXPECT_EQ(doc->GetSubFileID(), c.group ? kNewCustSubFileID : 0);
    if (!c.group) {
      EXPECT_EQ(spec.parID, DirOf(home / "Customers")) << "in the contact folder";
    }
  }
}

// An own file the user chose is named in the save dialog that starts in
// the contact folder; the automatic one is named without asking, made
// safe, cut and made unique there, and the customer is saved into it.
TEST_F(NewCustomerPlaceTest, AnOwnFilesNameIsTheCustomersMadeSafeCutAndUnique) {
  fs::create_directory(home / "Customers");
  app->SetFoldersScanned(true);
  std::ofstream(home / "Customers" / "Acme.cus") << "taken";
  Switches(true, true, false);
  struct Case {
    const char* name;
    const char* file;
  };
  const Case cases[] = {
      {"A/B Supplies", "A-B Supplies.cus"},
      {"Zürich Büromöbel Großhändler AG", "Zürich Büromöbel Großhändler AG.cus"},
      {".hidden", "_hidden.cus"},
      {"../../etc/passwd", "_.-..-etc-passwd.cus"},
      {"Acme", "Acme 2.cus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = NewDoc(c.name);
    plat::FSSpec spec{};
    ASSERT_TRUE(doc->PickFileName(&spec));
    EXPECT_EQ(Name(spec), c.file);
    EXPECT_LE(Name(spec).size(), 255u);
    EXPECT_EQ(spec.parID, DirOf(home / "Customers"));
  }
  EXPECT_TRUE(forms.whereAsked.empty());

  // The whole save: the file is made there, holding the customer.
  auto doc = NewDoc("A/B Supplies");
  ASSERT_TRUE(doc->DoSave());
  EXPECT_TRUE(fs::exists(home / "Customers" / "A-B Supplies.cus"));
  EXPECT_TRUE(forms.whereAsked.empty());

  // Chosen in the question: the save dialog proposes the same safe name.
  Switches(false, false, false);
  forms.whereOwn = true;
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Customers" / "Mine"));
  auto asked = NewDoc("A/B Supplies");
  plat::FSSpec spec{};
  ASSERT_TRUE(asked->PickFileName(&spec));
  EXPECT_EQ(forms.whereAsked, std::vector<bool>{false});
  ASSERT_EQ(plat::FileDialogsShown().size(), 1u);
  EXPECT_EQ(plat::FileDialogsShown()[0].kind, plat::FileDialogKind::save);
  EXPECT_EQ(plat::FileDialogsShown()[0].defaultName, "A-B Supplies.cus");
  EXPECT_EQ(Name(spec), "Mine.cus");
  EXPECT_EQ(asked->GetFileType(), kCustFileType);
}

TEST_F(NewCustomerPlaceTest, ACustomerForTheDefaultGroupIsSavedIntoANewSubFileOfIt) {
  MakeGroupFile("Default.cgp");
  AddGroupCustomer("Default.cgp", 1, "Earlier");
  Switches(true, false, true);
  DefaultGroupIs("Default.cgp");
  auto doc = NewDoc("Newcomer");
  ASSERT_TRUE(doc->DoSave());
  EXPECT_TRUE(forms.whereAsked.empty());
  EXPECT_GT(doc->GetSubFileID(), 1) << "a sub-file of its own in the group";
  auto listed = Listed("Default.cgp", doc->GetSubFileID());
  CCustInfo stored(listed.get(), kLoadMaskFull, false, false, false);
  plat::FSSpec spec = Spec("Default.cgp");
  stored.OpenFSFile(&spec);
  EXPECT_EQ(std::string(static_cast<const char*>(stored.GetCustObject()->GetName())), "Newcomer");
}

}  // namespace new_customer_place_test
}  // namespace recordstest

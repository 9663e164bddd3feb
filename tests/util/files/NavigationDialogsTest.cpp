// The open and save dialogs as the program sets them up, answered from a
// script as a user would answer them, and the recognition of packages.

#include "util/files/NavigationDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "platform/files/FileTestFolder.h"
#include "platform/text/Utf8.h"
#include "util/files/Folders.h"

namespace navigation_dialogs_test {

namespace fs = std::filesystem;
using namespace plat;

// The fixture fills docs with one example of each kind of item: a folder, a file known by its
// extension, a file with no known type, and folders named .app with whole, short or missing
// package information.
class NavigationDialogs : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    fs::create_directories(docs / "Letters");
    Touch(docs / "Smith.cus", "x");
    Touch(docs / "notes.doc", "x");
    // A PkgInfo holds four characters of type and then four of creator, so "APPLtool" reads as
    // APPL and tool. Data.app carries a ninth byte, a newline, which must not disturb the reading.
    // Short.app stops at seven bytes and Broken.app has no PkgInfo at all.
    Touch(docs / "Tools.app" / "Contents" / "PkgInfo", "APPLtool");
    Touch(docs / "Data.app" / "Contents" / "PkgInfo", "CustvCus\n");
    fs::create_directories(docs / "Broken.app" / "Contents");
    Touch(docs / "Short.app" / "Contents" / "PkgInfo", "APPLtoo");
    // The script is cleared here and again in TearDown, so an answer left unused by one test
    // cannot reply to a dialog in the next.
    ClearFileDialogScript();
    FSSpec spec;
    ASSERT_EQ(PathToFSSpec(docs, &spec), noErr);
    vRefNum = spec.vRefNum;
    ASSERT_EQ(GetFolderID(spec, &dirID), noErr);
  }
  void TearDown() override {
    ClearFileDialogScript();
    FileTestFolder::TearDown();
  }
  // Parent folders are made first, so touching a PkgInfo path creates the whole package around it.
  static void Touch(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  static std::string Name(const FSSpec& spec) { return std::string(PStringView(spec.name)); }

  // Volume and id of docs itself, the pair the tests pass as a dialog's starting folder.
  SInt16 vRefNum = 0;
  SInt32 dirID = 0;
};

// Each dialog is cancelled, since only the list it offered matters. The folder Letters is listed
// under every filter, Tools.app needs APPL, and notes.doc appears only when the type list is
// empty, which means no filter.
TEST_F(NavigationDialogs, OpenDialogShowsFilesByTypeOrExtensionAndPackagesByTheirDeclaredType) {
  struct Case {
    std::vector<OSType> types;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {{FourCC("Cust")}, {"Data.app", "Letters", "Smith.cus"}},
      {{FourCC("APPL"), FourCC("Cust")}, {"Data.app", "Letters", "Smith.cus", "Tools.app"}},
      {{}, {"Data.app", "Letters", "Smith.cus", "Tools.app", "notes.doc"}},
  };
  for (const Case& c : cases) {
    PushFileDialogAnswer(FileDialogAnswer::Cancel());
    FSSpec spec;
    OSType type = 0;
    EXPECT_FALSE(ChooseMacAndPC(&spec, &type, c.types.data(), short(c.types.size()), vRefNum, dirID));
    ASSERT_FALSE(FileDialogsShown().empty());
    EXPECT_EQ(FileDialogsShown().back().listed, c.listed) << c.types.size() << " types";
  }
  EXPECT_EQ(gNumChooseTypes, 0) << "the types are kept only while the dialog runs";
}

TEST_F(NavigationDialogs, TheChosenItemsTypeComesFromItsPackageItsNameOrItsExtension) {
  struct Case {
    fs::path chosen;
    std::string name;
    OSType type;
  };
  const Case cases[] = {
      {docs / "Smith.cus", "Smith.cus", FourCC("Cust")},
      {docs / "Tools.app", "Tools.app", FourCC("APPL")},
      {docs / "notes.doc", "notes.doc", 0},
  };
  const OSType cust = FourCC("Cust");
  for (const Case& c : cases) {
    PushFileDialogAnswer(FileDialogAnswer::Choose(c.chosen));
    FSSpec spec;
    // Starting from 1 shows that the call really writes 0 for notes.doc. Only Cust is asked for in
    // each case, yet Tools.app answers APPL: the result describes the chosen item, not the filter.
    OSType type = 1;
    ASSERT_TRUE(ChooseMacAndPC(&spec, &type, &cust, 1, 0, 0)) << c.name;
    EXPECT_EQ(Name(spec), c.name);
    EXPECT_EQ(type, c.type) << c.name;
  }
}

// The name "Report" with type TEXT is proposed as "Report.txt". A typed "Summary" gains the
// extension, while a typed "Report.txt" keeps its single one.
TEST_F(NavigationDialogs, SaveDialogProposesTheTypesExtensionAndAddsItToATypedName) {
  struct Case {
    const char* typed;
    const char* saved;
  };
  const Case cases[] = {{"Summary", "Summary.txt"}, {"Report.txt", "Report.txt"}};
  for (const Case& c : cases) {
    PushFileDialogAnswer(FileDialogAnswer::Choose(docs / "Letters" / c.typed));
    FSSpec spec;
    Str255 name;
    SetPString(name, "Report");
    // This call takes the folder id before the volume, the reverse of ChooseMacAndPC. Both are
    // integers, so swapped arguments would still compile.
    ASSERT_TRUE(GetDefFileNameInFolder(&spec, name, dirID, vRefNum, FourCC("TEXT"), nullptr));
    EXPECT_EQ(FileDialogsShown().back().defaultName, "Report.txt");
    EXPECT_EQ(Name(spec), c.saved);
  }
  PushFileDialogAnswer(FileDialogAnswer::Cancel());
  FSSpec spec;
  Str255 name;
  SetPString(name, "Report");
  EXPECT_FALSE(GetDefFileNameInFolder(&spec, name, dirID, vRefNum, FourCC("TEXT"), nullptr));
}

TEST_F(NavigationDialogs, RepliesAnswerFalseOnACancelAndRaiseOtherErrors) {
  NavReplyRecord reply;
  FSSpec spec;
  // The code -128 is the user's cancel and gives a plain false. So does noErr while validRecord is
  // unset.
  EXPECT_FALSE(GetReplySpec(-128, &reply, &spec, false));
  EXPECT_FALSE(GetReplySpec(noErr, &reply, &spec, false)) << "an invalid reply";
  // Zero stays in place if nothing is thrown, so the comparison with ioErr then fails.
  short raised = 0;
  try {
    GetReplySpec(ioErr, &reply, &spec, false);
  } catch (const CException& e) {
    raised = e.Code();
  }
  EXPECT_EQ(raised, ioErr);

  // An item given by its folder id alone comes back as its package, or
  // named "No name" when it is no package.
  struct Case {
    fs::path folder;
    std::string name;
  };
  const Case cases[] = {{docs / "Tools.app", "Tools.app"}, {docs / "Letters", "No name"}};
  for (const Case& c : cases) {
    FSSpec named;
    ASSERT_EQ(PathToFSSpec(c.folder, &named), noErr);
    SInt32 id = 0;
    ASSERT_EQ(GetFolderID(named, &id), noErr);
    reply.validRecord = true;
    // The selection holds a folder's own id with an empty name, so GetReplySpec has to find the
    // name itself. The call empties the selection, which is why each pass fills it again.
    reply.selection = {FSSpec{vRefNum, id, {}}};
    ASSERT_TRUE(GetReplySpec(noErr, &reply, &spec, true));
    EXPECT_EQ(Name(spec), c.name);
    EXPECT_TRUE(reply.selection.empty());
  }
}

TEST_F(NavigationDialogs, PackagesAreFoldersNamedDotAppAndTheirInfoNeedsEightBytes) {
  Touch(docs / "Fake.app", "a file");
  struct Case {
    const char* name;
    bool package;
    bool info;
    OSType type;
    OSType creator;
  };
  const Case cases[] = {
      {"Tools.app", true, true, FourCC("APPL"), FourCC("tool")},
      {"Data.app", true, true, FourCC("Cust"), FourCC("vCus")},
      {"Short.app", true, false, 0, 0},
      {"Broken.app", true, false, 0, 0},
      {"Letters", false, false, 0, 0},
      {"Fake.app", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    Str255 name;
    SetPString(name, c.name);
    EXPECT_EQ(GetPackageFlag(vRefNum, dirID, name), c.package) << c.name;
    FSSpec spec;
    FSMakeFSSpec(vRefNum, dirID, name, &spec);
    OSType type = 0;
    OSType creator = 0;
    bool isPackage = false;
    EXPECT_EQ(GetPackageInfo(&spec, &type, &creator, &isPackage, false), c.info) << c.name;
    EXPECT_EQ(isPackage, c.package) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(creator, c.creator) << c.name;
    EXPECT_FALSE(GetPackageInfo(&spec, &type, &creator, &isPackage, true)) << "a name given by folder id";
  }
}

TEST_F(NavigationDialogs, OptionsAndTheDefaultLocation) {
  NavOptions options;
  // Old text in the record must be gone after the call, which shows that DefineDialogOptions
  // resets the field rather than leaving it alone.
  options.message = "stale";
  DefineDialogOptions(&options);
  EXPECT_EQ(options.version, 0);
  EXPECT_EQ(options.optionFlags, 0x10C4u);
  EXPECT_EQ(options.location.h, -1);
  EXPECT_EQ(options.location.v, -1);
  EXPECT_TRUE(options.message.empty());

  FSSpec letters;
  ASSERT_EQ(PathToFSSpec(docs / "Letters", &letters), noErr);
  SInt32 lettersID = 0;
  ASSERT_EQ(GetFolderID(letters, &lettersID), noErr);
  AEDesc location;
  AEInitializeDesc(&location);
  MakeDefaultLocation(vRefNum, lettersID, &location);
  EXPECT_EQ(location.descriptorType, typeFSS);
  // The 70 bytes are a packed file spec: 2 for the volume, 4 for the parent folder's id, then a
  // 64-byte name field that starts with its length.
  ASSERT_EQ(AEGetDescDataSize(&location), 70);
  unsigned char bytes[70];
  AEGetDescData(&location, bytes, 70);
  // The id is read high byte first from bytes 2 to 5. It is the id of docs and not lettersID,
  // because the spec names Letters inside its parent.
  EXPECT_EQ(SInt32(UInt32(bytes[2]) << 24 | UInt32(bytes[3]) << 16 | UInt32(bytes[4]) << 8 | bytes[5]), dirID);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 7), bytes[6]), "Letters");
  AEDisposeDesc(&location);

  // The open dialog starts there.
  Touch(docs / "Letters" / "Jones.cus", "x");
  PushFileDialogAnswer(FileDialogAnswer::Cancel());
  FSSpec spec;
  OSType type = 0;
  const OSType cust = FourCC("Cust");
  ChooseMacAndPC(&spec, &type, &cust, 1, vRefNum, lettersID);
  // Only Letters holds Jones.cus, and a dialog opened in docs would have listed Smith.cus, so this
  // list proves where the dialog started.
  EXPECT_EQ(FileDialogsShown().back().listed, (std::vector<std::string>{"Jones.cus"}));
}

}  // namespace navigation_dialogs_test

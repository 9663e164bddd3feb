// What links ask of the application object: the office folders it knows
// and the files registered in them, the documents it has open, and a clear
// "none" for what has no document class yet.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/documents/CDataFile.h"
#include "framework/documents/CDocument.h"
#include "platform/clock/Ticks.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "documents/links/LinkIds.h"
#include "documents/links/LinkServices.h"
#include "util/files/FileRefs.h"
#include "tests/app/main/QuietStart.h"

namespace link_application_test {

namespace fs = std::filesystem;
using plat::FourCC;

// A document that links can use, and one they cannot.
class PlainDoc : public CDocument {
 public:
  explicit PlainDoc(const fs::path& path) : CDocument(false) {
    plat::FSSpec spec;
    plat::PathToFSSpec(path, &spec);
    auto* made = new CDataFile;
    made->SpecifyFSSpec(&spec);
    file = made;
  }
};

class LinkedDoc : public PlainDoc, public CLinkDocument {
 public:
  using PlainDoc::PlainDoc;
  CAppleEventObject* GetScriptingPart() override { return this; }
};

class LinkApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::UseManualClock(true);
    plat::FlushEvents();
    plat::ClearResources();
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
    std::string pattern = (fs::temp_directory_path() / "vq-linkapp-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    office = pattern;
    for (const char* file : {"Customers/Smith.cus", "Customers/Jones.cus", "Old/Jones.cus", "Shared/Prices.pls",
                             "Shared/Spring.cat"}) {
      fs::create_directories((office / file).parent_path());
      std::ofstream(office / file) << "x";
    }
  }
  void TearDown() override {
    plat::ClearResources();
    plat::UseManualClock(false);
    std::error_code ec;
    fs::remove_all(office, ec);
  }
  static std::string PathOf(const plat::FSSpec& spec) {
    fs::path path;
    plat::FSSpecToPath(spec, &path);
    return path.string();
  }
  fs::path office;
  quietstart::QuietDialogs dialogs;
};

TEST_F(LinkApplicationTest, LostFilesAreFoundAmongTheRegisteredFilesOfTheOfficeFolders) {
  CQuoteApp app;
  EXPECT_EQ(LinkApplication(), &app) << "the application answers the links";
  app.SetHomeFolder(office);
  EXPECT_FALSE(app.OfficeFoldersScanned());

  struct Case {
    const char* name;
    OSType type;
    const char* expected;  // null: not found
  };
  const Case cases[] = {
      {"Smith.cus", FourCC("Cust"), "Customers/Smith.cus"},
      {"Spring.cat", FourCC("CtLg"), "Shared/Spring.cat"},
      {"Prices.pls", FourCC("PLst"), "Shared/Prices.pls"},
      {"Spring.cat", FourCC("PLst"), nullptr},  // another type
      {"Jones.cus", FourCC("Cust"), nullptr},   // two of them, and no choice asked for
      {"Nobody.cus", FourCC("Cust"), nullptr},
      {"", FourCC("Cust"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Str255 name = {};
    plat::SetPString(name, c.name);
    plat::FSSpec found;
    const bool answered = app.FindLostFile(name, c.type, 1, &found);
    EXPECT_EQ(answered, c.expected != nullptr);
    if (answered && c.expected) {
      EXPECT_EQ(PathOf(found), (office / c.expected).string());
    }
  }
  EXPECT_TRUE(app.OfficeFoldersScanned()) << "the first search scanned";

  // The folders the scan visited, the office itself first.
  const std::vector<DirRef> folders = app.GetOfficeFolders();
  ASSERT_EQ(folders.size(), 4u);
  plat::FSSpec officeSpec;
  plat::PathToFSSpec(office, &officeSpec);
  FileRef inOffice;
  CopyPString(folders[0].vName, inOffice.vName);
  inOffice.parID = folders[0].dirID;
  plat::SetPString(inOffice.name, "Customers");
  EXPECT_TRUE(FileRefExists(inOffice)) << "the first folder is the office, which holds Customers";

  // A file added later is found after a new scan.
  std::ofstream(office / "Shared" / "Autumn.cat") << "x";
  Str255 autumn = {};
  plat::SetPString(autumn, "Autumn.cat");
  plat::FSSpec found;
  EXPECT_FALSE(app.FindLostFile(autumn, FourCC("CtLg"), 1, &found));
  app.ScanAppFolder(kScanAll);
  EXPECT_TRUE(app.FindLostFile(autumn, FourCC("CtLg"), 1, &found));
}

TEST_F(LinkApplicationTest, OpenDocumentsAreFoundByFileAndWhatDoesNotExistYetAnswersNone) {
  CQuoteApp app;
  app.SetHomeFolder(quietstart::Home());
  app.IQuoteApp();
  const fs::path prices = office / "Shared" / "Prices.pls";
  const fs::path spring = office / "Shared" / "Spring.cat";
  auto* linked = new LinkedDoc(prices);
  auto* plain = new PlainDoc(spring);
  plat::FSSpec pricesSpec, springSpec, smithSpec;
  plat::PathToFSSpec(prices, &pricesSpec);
  plat::PathToFSSpec(spring, &springSpec);
  plat::PathToFSSpec(office / "Customers" / "Smith.cus", &smithSpec);

  EXPECT_EQ(app.FindDoc(pricesSpec), static_cast<CLinkDocument*>(linked));
  EXPECT_EQ(app.FindDoc(springSpec), nullptr) << "a document links cannot use";
  EXPECT_EQ(app.FindDoc(smithSpec), nullptr) << "a file no document has open";
  EXPECT_EQ(app.OpenFSDocument(pricesSpec, FourCC("PLst"), true), static_cast<CLinkDocument*>(linked))
      << "an open document is answered, not opened again";
  // A customer file that holds no customer fails to open and leaves no
  // document behind.
  const long directors = app.GetDirectors()->GetNumItems();
  short damaged = 0;
  try {
    (void)app.OpenFSDocument(smithSpec, FourCC("Cust"), true);
  } catch (const CException& e) {
    damaged = e.Code();
  }
  EXPECT_NE(damaged, 0);
  EXPECT_EQ(app.GetDirectors()->GetNumItems(), directors);
  EXPECT_EQ(app.FindDoc(smithSpec), nullptr);

  // A contact of a group file that is gone fails as not found, so that the
  // link looks for the file (the opening itself is tested with the
  // customer services).
  plat::FSSpec goneSpec;
  plat::PathToFSSpec(office / "Customers" / "Gone.clt", &goneSpec);
  short notFound = 0;
  try {
    app.FindOrOpenSubContactDoc(goneSpec, 5);
  } catch (const CException& e) {
    notFound = e.Code();
  }
  EXPECT_EQ(notFound, plat::fnfErr);
  FileRef customer;
  FSSpec2FileRef(smithSpec, &customer);
  short failure = 0;
  try {
    app.Dial("0123 456", 0, customer, 0);
  } catch (const CException& e) {
    failure = e.Code();
  }
  EXPECT_EQ(failure, CQuoteApp::kNoDiallerErr) << "dialling fails clearly instead of doing nothing";

  delete linked;
  delete plain;
  EXPECT_EQ(app.FindDoc(pricesSpec), nullptr);
}

}  // namespace link_application_test

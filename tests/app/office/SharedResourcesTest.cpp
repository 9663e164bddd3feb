/*
 * Tests the check for a properties file on one volume while registered group or catalogue files
 * lie on another. SetUp puts the properties file in the home folder and makes a temporary server
 * folder on the memory file system, skipping the test where that is no separate volume. One test
 * walks a table of layouts through the check itself, clearing folders, registered lists and alerts
 * before each row. The other goes through the folder scan, which must give the same answer.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/office/OfficeFolderScan.h"
#include "platform/files/Volumes.h"
#include "tests/app/office/OfficeFolderFixture.h"

namespace officetest {
namespace shared_resources_test {

// Office files on a second volume: a folder of the test's own in the
// machine's memory file system, which is mounted apart from the home folder.
class SharedResourcesTest : public OfficeFolderTest {
 protected:
  void SetUp() override {
    OfficeFolderTest::SetUp();
    const fs::path memory = "/dev/shm";
    if (::access(memory.c_str(), W_OK) != 0) GTEST_SKIP() << "no second mount to put office files on";
    std::string pattern = (memory / "vq-office-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // mkdtemp writes the real name over the X's in pattern, so server can only be set after the
    // call.
    server = pattern;
    if (SpecOf(server).vRefNum == SpecOf(home).vRefNum) GTEST_SKIP() << "/dev/shm is the home folder's volume";
    Write(home / "Office Properties.prp");
    app->props = SpecOf(home / "Office Properties.prp");
  }
  void TearDown() override {
    std::error_code ec;
    // server is still empty if SetUp skipped before making the folder; a skip after that leaves a
    // folder to remove.
    if (!server.empty()) fs::remove_all(server, ec);
    OfficeFolderTest::TearDown();
  }

  fs::path server;
};

TEST_F(SharedResourcesTest, PropertiesFileOnThisDiskWithOfficeDataOnAnotherVolumeStopsTheStart) {
  enum Kind { group, typed };
  struct Case {
    const char* what;
    Kind kind;
    const char* file;       // under the server folder, or "home/…"
    const char* propsCopy;  // a file named like the properties file, or null
    bool propsOnServer;
    short answer;
  };
  const Case cases[] = {
      {"a group file on the server", group, "Sales/Team.cgp", nullptr, false, 1},
      {"a catalogue on the server", typed, "Sales/Spring.cat", nullptr, false, 1},
      {"a properties file beside it", group, "Sales/Team.cgp", "Sales/Office Properties.prp", false, 0},
      {"one further up", group, "Sales/North/Team.cgp", "Office Properties.prp", false, 0},
      {"another name further up", group, "Sales/Team.cgp", "Other.prp", false, 1},
      {"the data on this disk", group, "home/Team.cgp", nullptr, false, 0},
      {"a registered file that is gone", group, "Sales/Gone.cgp", nullptr, false, 0},
      {"the properties file on the server", group, "Sales/Team.cgp", nullptr, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows share one server folder: the properties file left at its top by "one further up" could
    // turn the next row's 1 into 0.
    fs::remove_all(server / "Sales");
    fs::remove(server / "Office Properties.prp");
    fs::remove(server / "Other.prp");
    app->GetGroupFiles()->DeleteItems();
    app->GetUsefulFiles()->DeleteItems();
    standard.alerts.clear();
    const std::string file = c.file;
    // "home/Team.cgp" loses its first five characters and becomes Team.cgp in the home folder;
    // other paths go under server.
    const fs::path path = file.rfind("home/", 0) == 0 ? home / file.substr(5) : server / file;
    Write(path);
    if (c.propsCopy) Write(server / c.propsCopy);
    if (c.kind == group)
      Register(app->GetGroupFiles(), path);
    else
      RegisterTyped(path, FourCC("CtLg"));
    // The file is removed only after it was written and registered, so the list still names it
    // when the check runs.
    if (std::string(c.what).find("gone") != std::string::npos) fs::remove(path);
    if (c.propsOnServer) {
      Write(server / "Office Properties.prp");
      app->props = SpecOf(server / "Office Properties.prp");
    } else {
      app->props = SpecOf(home / "Office Properties.prp");
    }

    EXPECT_EQ(office::CheckForLocalSharedResources(), c.answer);

    // The answer doubles as the number of alerts, 1 or 0. The assertion also keeps front() below
    // from reading an empty list.
    ASSERT_EQ(standard.alerts.size(), std::size_t(c.answer));
    if (c.answer) {
      const std::string& alert = standard.alerts.front();
      EXPECT_NE(alert.find("“Office Properties.prp”"), std::string::npos) << alert;
      EXPECT_NE(alert.find("“shm”"), std::string::npos) << alert << " (the volume's name)";
    }
  }
}

TEST_F(SharedResourcesTest, TheScanAnswersTheCheck) {
  Write(server / "Team.cgp");
  Register(app->GetGroupFiles(), server / "Team.cgp");
  EXPECT_EQ(office::ScanAppFolder(office::kScanAtStartup), 1);
  EXPECT_TRUE(app->GetFoldersScanned());
  EXPECT_EQ(standard.alerts.size(), 1u);

  // Without a properties file there is nothing to check.
  app->props.reset();
  // The alert from the first scan would otherwise be counted against the second.
  standard.alerts.clear();
  EXPECT_EQ(office::ScanAppFolder(office::kScanAtStartup), 0);
  EXPECT_TRUE(standard.alerts.empty());
}

}  // namespace shared_resources_test
}  // namespace officetest

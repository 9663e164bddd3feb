// Web addresses reach the browser only as http, https or mailto, always as
// one argument of xdg-open; mailto addresses go to the mail centre.

#include "util/system/WebAddresses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/FileTestFolder.h"
#include "platform/files/Files.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/services/MailCentreService.h"
#include "tests/util/system/RecordingURLOpener.h"
#include "util/services/StandardDialogService.h"

namespace web_addresses_test {

namespace fs = std::filesystem;

class RecordingDialogs : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr message) override { alerts.emplace_back(plat::PStringView(message)); }
  void AlertDialogString(short, short) override {}
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return false; }
  std::vector<std::string> alerts;
};

class RecordingMail : public CMailCentreService {
 public:
  void NewEMailTo(std::string_view to) override { addresses.emplace_back(to); }
  std::vector<std::string> addresses;
};

class WebAddresses : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    fs::create_directories(root / "bin");
    record = root / "opened";
    // The stand-in browser: one line per argument it was given, each run
    // separated by a line "--". Its exit status is the one asked for.
    std::ofstream(root / "bin" / "xdg-open") << "#!/bin/sh\n"
                                             << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record.string()
                                             << "'; done\n"
                                             << "echo -- >> '" << record.string() << "'\n"
                                             << "status=0\n"
                                             << "[ -f '" << (root / "status").string() << "' ] && read status < '"
                                             << (root / "status").string() << "'\n"
                                             << "exit $status\n";
    fs::permissions(root / "bin" / "xdg-open", fs::perms::owner_all);
    // PATH is then cut down to this one folder, so the desktop's own xdg-open cannot be found. The
    // script gets the same PATH, so it must keep to what /bin/sh has built in.
    savedPath = std::getenv("PATH");
    ::setenv("PATH", (root / "bin").c_str(), 1);
    nlohmann::json alerts = nlohmann::json::array();
    // String lists count from 1, so string i lands at array position i - 1; the three texts the
    // alerts use get words and the rest stay empty. In the expected alerts ^0 becomes 50 and ^1
    // nothing.
    for (int i = 1; i <= 108; ++i) {
      alerts.push_back(i == 43   ? "Error ^0: ^1"
                       : i == 81 ? "The web address could not be opened."
                       : i == 108 ? "Only web and e-mail addresses can be opened."
                                 : "");
    }
    plat::AddResource({FourCC("STR#"), 2002, "", alerts});
    plat::AddResource({FourCC("STR#"), 2001, "", nlohmann::json::array()});
    // The services are members of this fixture, so TearDown has to withdraw them before they are
    // destroyed.
    SetStandardDialogService(&dialogs);
    SetMailCentreService(&mail);
  }
  void TearDown() override {
    ::setenv("PATH", savedPath.c_str(), 1);
    SetStandardDialogService(nullptr);
    SetMailCentreService(nullptr);
    plat::RemoveResource(FourCC("STR#"), 2002);
    plat::RemoveResource(FourCC("STR#"), 2001);
    FileTestFolder::TearDown();
  }
  // If the browser never ran there is no file, and the list is empty.
  std::vector<std::string> Opened() {
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path record;
  std::string savedPath;
  RecordingDialogs dialogs;
  RecordingMail mail;
};

TEST_F(WebAddresses, AddressesReachTheBrowserAsOneArgumentAndNeverThroughAShell) {
  struct Case {
    const char* address;
    const char* arrives;
  };
  const Case cases[] = {
      {"example.org", "http://example.org"},
      {"http://x/$(touch p)", "http://x/$(touch p)"},
      {"HTTPS://example.org/a b;c|d", "HTTPS://example.org/a b;c|d"},
      {"http://x/`touch p` -rf", "http://x/`touch p` -rf"},
  };
  for (const Case& c : cases) {
    fs::remove(record);
    EXPECT_TRUE(OpenURL(c.address)) << c.address;
    // A shell would have split the address at a space, ; or |, or replaced $(touch p). Two lines,
    // the address as written and --, show one run with one argument.
    EXPECT_EQ(Opened(), (std::vector<std::string>{c.arrives, "--"})) << c.address;
  }
  EXPECT_FALSE(fs::exists("p"));
  EXPECT_FALSE(fs::exists(root / "bin" / "p"));
  EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(WebAddresses, OtherSchemesAndControlCharactersAreRefusedBeforeAnythingRuns) {
  // Besides other schemes the list has a line feed, the DEL character, a mail address with a
  // second header line after a line break, and no address at all.
  const char* refused[] = {
      "file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "vendiquill-x:open", "http://a\nb",
      "http://a\x7f", "mailto:a@b.c\r\nBcc: x@y.z", "",
  };
  for (const char* address : refused) {
    dialogs.alerts.clear();
    EXPECT_FALSE(OpenURL(address)) << address;
    ASSERT_EQ(dialogs.alerts.size(), 1u) << address;
    // rfind with position 0 matches at the start or nowhere, so this tests how the alert begins.
    EXPECT_EQ(dialogs.alerts[0].rfind("The web address could not be opened.\r", 0), 0u) << dialogs.alerts[0];
    EXPECT_NE(dialogs.alerts[0].find("Only web and e-mail addresses can be opened."), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(record)) << "the stand-in never ran";
  EXPECT_TRUE(mail.addresses.empty());
}

TEST_F(WebAddresses, MailtoAddressesOpenANewEMailToThePartBeforeTheQuestionMark) {
  EXPECT_TRUE(OpenURL("mailto:a@b.c?subject=x"));
  EXPECT_TRUE(OpenURL("MAILTO:sales@example.org"));
  EXPECT_EQ(mail.addresses, (std::vector<std::string>{"a@b.c", "sales@example.org"}));
  EXPECT_FALSE(fs::exists(record));
}

// The alert names the address tried on a line of its own, so the user can
// copy it into a browser.
TEST_F(WebAddresses, ABrowserThatFailsIsReportedWithTheAddressAndAnswersFalse) {
  std::ofstream(root / "status") << "3\n";
  EXPECT_FALSE(OpenURL("http://example.org/manual?topic=3"));
  ASSERT_EQ(dialogs.alerts.size(), 1u);
  EXPECT_EQ(dialogs.alerts[0], "The web address could not be opened.\rhttp://example.org/manual?topic=3\rError 50: ");
  fs::remove(root / "status");
  ::setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(OpenURL("http://example.org"));
  EXPECT_EQ(dialogs.alerts.size(), 2u);
}

TEST_F(WebAddresses, FileAddressesHoldTheWholePathPercentEncoded) {
  // The names hold what needs encoding: the accented e is the two UTF-8 bytes C3 A9 and becomes
  // %C3%A9, a space %20, & %26, # %23 and % %25, while the slashes stay.
  const fs::path folder = root / std::string(40, 'd') / "Caf\xC3\xA9 & #1" / std::string(200, 'e');
  fs::create_directories(folder);
  const fs::path file = folder / "Smith 100%.cus";
  std::ofstream(file) << "x";
  plat::FSSpec spec;
  ASSERT_EQ(plat::PathToFSSpec(file, &spec), plat::noErr);
  const CString url = MakeFileURL(spec);
  // The root goes in unencoded, so the test folder's own path must hold nothing that needs
  // encoding.
  std::string expected = "file://" + root.string() + "/" + std::string(40, 'd') + "/Caf%C3%A9%20%26%20%231/" +
                         std::string(200, 'e') + "/Smith%20100%25.cus";
  EXPECT_EQ(std::string(static_cast<const char*>(url)), expected);
  // Even without the root the address has 291 characters, more than the 255 a Pascal string can
  // hold.
  EXPECT_GT(expected.size(), 260u) << "long paths are not cut short";
}

TEST_F(WebAddresses, FileAddressesOpenOnlyThroughTheirOwnCallAndEveryAddressReachesTheOpenerInPlace) {
  // Held by pointer so that it can be destroyed in mid-test; its constructor puts it in place of
  // the desktop's opener.
  auto opener = std::make_unique<RecordingURLOpener>();
  EXPECT_TRUE(OpenFileURL("file:///home/a/manual/pro/index.html"));
  EXPECT_TRUE(OpenURL("example.org"));
  // A file address that only looks like one, or an address of another
  // kind, is refused before the opener sees it.
  for (const char* refused : {"http://example.org", "file://host/x", "file:///a\nb", "javascript:x", ""}) {
    dialogs.alerts.clear();
    EXPECT_FALSE(OpenFileURL(refused)) << refused;
    ASSERT_EQ(dialogs.alerts.size(), 1u) << refused;
    EXPECT_NE(dialogs.alerts[0].find("Only web and e-mail addresses can be opened."), std::string::npos);
  }
  EXPECT_FALSE(OpenURL("file:///etc/passwd")) << "web addresses still refuse files";
  EXPECT_EQ(opener->opened, (std::vector<std::string>{"file:///home/a/manual/pro/index.html", "http://example.org"}));

  dialogs.alerts.clear();
  // From here the opener itself reports an error, which must end in false and an alert naming the
  // address, as with a failing browser.
  opener->answer = plat::ioErr;
  EXPECT_FALSE(OpenFileURL("file:///x.html"));
  ASSERT_EQ(dialogs.alerts.size(), 1u);
  EXPECT_EQ(dialogs.alerts[0], "The web address could not be opened.\rfile:///x.html\rError 50: ");

  opener.reset();
  // The cast gives null for an opener of another type, so this holds once the destructor has
  // withdrawn the recording one.
  EXPECT_EQ(dynamic_cast<RecordingURLOpener*>(URLOpener()), nullptr) << "the desktop's opener is back";
  EXPECT_FALSE(fs::exists(record)) << "the stand-in browser never ran";
}

}  // namespace web_addresses_test

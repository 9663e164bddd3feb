// The explanation of a failure added to a message, and file extensions.

#include "util/text/ErrorText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/Failures.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "util/text/FileExtension.h"

namespace error_text_test {

// Puts two string lists in the resource store for each test and takes them out again afterwards,
// so the explanations come from known text. Tests replace a list when they need other wording.
class ErrorText : public ::testing::Test {
 protected:
  void SetUp() override {
    // The position in this list is what counts: string 43 is the template for an error and string
    // 54 the text for a cancel. The rest stay empty, so a lookup of the wrong number shows up as
    // missing text.
    nlohmann::json alerts = nlohmann::json::array();
    for (int i = 1; i <= 54; ++i) {
      alerts.push_back(i == 43 ? "Error ^0: ^1" : i == 54 ? "You cancelled." : "");
    }
    plat::AddResource({FourCC("STR#"), kGeneralAlertsList, "", alerts});
    plat::AddResource({FourCC("STR#"), 2001, "", {"Disk trouble."}});
  }
  void TearDown() override {
    plat::RemoveResource(FourCC("STR#"), kGeneralAlertsList);
    plat::RemoveResource(FourCC("STR#"), 2001);
  }
};

TEST_F(ErrorText, CancelsAndErrorsAreExplainedOnALineOfTheirOwn) {
  struct Case {
    std::string message;
    short code;
    long reference;
    std::string result;
  };
  // Codes -128, 1 and 18 all count as a cancel, and code 0 adds nothing. An empty message gets no
  // leading CR. For -36 the template's ^0 becomes the code and ^1 becomes string 1 of list 2001,
  // which the reference points to.
  const Case cases[] = {
      {"Could not open.", -128, 0, "Could not open.\rYou cancelled."},
      {"", 1, 0, "You cancelled."},
      {"X", 18, 0, "X\rYou cancelled."},
      {"Could not save.", -36, SpecifyMsg(2001, 1), "Could not save.\rError -36: Disk trouble."},
      {"Nothing wrong.", 0, 0, "Nothing wrong."},
  };
  for (const Case& c : cases) {
    std::string text = c.message;
    FillStringWithError(&text, c.code, c.reference);
    EXPECT_EQ(text, c.result) << c.code;
  }
}

TEST_F(ErrorText, LengthPrefixedMessageIsCutOnACharacterBoundaryAt255Bytes) {
  nlohmann::json alerts = nlohmann::json::array();
  for (int i = 1; i <= 54; ++i) alerts.push_back(i == 54 ? "\xC3\xA9t\xC3\xA9" : "");
  // Takes the place of the list from SetUp. The cancel text now starts with a two-byte character,
  // which the cut below depends on; a one-byte letter would fill the string to 255.
  plat::AddResource({FourCC("STR#"), kGeneralAlertsList, "", alerts});
  Str255 message;
  // The first byte holds the length, so the text starts at message + 1 and has no terminating NUL.
  message[0] = 253;
  std::memset(message + 1, 'a', 253);
  FillStringWithError(message, -128, 0);
  // 253 + CR leaves one byte: half of the first character does not go in.
  ASSERT_EQ(message[0], 254);
  EXPECT_EQ(message[254], '\r');
}

TEST(FileExtension, TheExtensionRunsFromTheLastFullStop) {
  struct Case {
    const char* name;
    bool has;
    const char* extension;
  };
  const Case cases[] = {
      {"Smith.cus", true, ".cus"}, {"archive.tar.gz", true, ".gz"}, {"Report", false, ""},
      {".profile", false, ""},     {"notes.", true, "."},           {"", false, ""},
      {"a.", true, "."},
  };
  for (const Case& c : cases) {
    CString ext("stale");
    EXPECT_EQ(GetFileExtension(c.name, ext), c.has) << c.name;
    EXPECT_STREQ(static_cast<const char*>(ext), c.extension) << c.name;
  }
}

}  // namespace error_text_test

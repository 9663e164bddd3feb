// Our reading of the mail fixtures agrees with Python's email package:
// every part's type and bytes, the text, the HTML and the attachments.

#include "MailFixtureJudge.h"

namespace mailtest {
namespace {

TEST(MailFixtureTest, OurReadingAgreesWithPythonsEmailPackage) {
  const fs::path folder = fs::path(::testing::TempDir()) / "mail-fixtures";
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const std::string& name : MailFixtures())
    JudgeAgainstPython(name, FileBytes(MailFixture(name)), PythonReading(name, folder), folder);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace mailtest

// A link to another customer matches that customer by file and sub-file
// id, and copies everything it stores.

#include "contacts/records/CCustLink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {
namespace c_cust_link_test {

FileRef Ref(const char* volume, long folder, const char* name) {
  FileRef ref{};
  ref.vName[0] = (unsigned char)std::strlen(volume);
  std::memcpy(ref.vName + 1, volume, ref.vName[0]);
  ref.parID = folder;
  ref.name[0] = (unsigned char)std::strlen(name);
  std::memcpy(ref.name + 1, name, ref.name[0]);
  return ref;
}

class CustLinkTest : public RecordsTest {};

TEST_F(CustLinkTest, AMatchNeedsTheSameFileAndTheSameSubFile) {
  CCustLink link;
  const FileRef group = Ref("Office:", 20, "Contacts.grp");
  const long sub = 4;
  link.SetFileSpec(&group, &sub);
  struct Case {
    const char* what;
    FileRef file;
    long subFileID;
    bool matches;
  };
  const Case cases[] = {
      {"the same customer", group, 4, true},
      {"another customer of the same group file", group, 5, false},
      {"the customer's own file", group, 0, false},
      {"another file", Ref("Office:", 20, "Other.grp"), 4, false},
      {"another folder", Ref("Office:", 21, "Contacts.grp"), 4, false},
  };
  for (const Case& c : cases) EXPECT_EQ(link.MatchesRef(&c.file, c.subFileID), c.matches) << c.what;
  EXPECT_FALSE(link.MatchesRef(nullptr, 4));
}

TEST_F(CustLinkTest, ACopyTakesTheLabelFileAndDisplay) {
  CCustLink link;
  link.SetName("Head office");
  const FileRef file = Ref("Office:", 20, "Acme");
  const long sub = 0;
  link.SetFileSpec(&file, &sub);
  link.SetLastContactDisplay("Acme Ltd");
  std::unique_ptr<CCustLink> copy(link.Copy());
  EXPECT_STREQ(copy->GetName(), "Head office");
  EXPECT_STREQ(copy->GetLastContactDisplay(), "Acme Ltd");
  EXPECT_TRUE(copy->MatchesRef(&file, 0));
  EXPECT_EQ(copy->GetResType(), kRecCustLink);
  EXPECT_EQ(copy->GetClassID(), kClassCustLink);
}

}  // namespace c_cust_link_test
}  // namespace recordstest

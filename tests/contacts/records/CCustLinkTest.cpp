// A link to another customer matches that customer by file and sub-file
// id, copies everything it stores, and refreshes the target's name from
// the open contact list.

#include "contacts/records/CCustLink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "contacts/records/CCustomerDoc.h"
#include "store/objects/CDBResObject.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "tests/contacts/records/CustomerListFixture.h"

namespace recordstest {
namespace c_cust_link_test {

// Builds a FileRef whose two names are length-prefixed: byte 0 holds the count and the characters
// follow from byte 1, with no terminator. "Office:" gives vName[0] = 7 and fills vName[1] to
// vName[7].
FileRef Ref(const char* volume, long folder, const char* name) {
  // The braces zero the whole struct first, so the bytes behind a short name are the same in two
  // refs built from the same arguments.
  FileRef ref{};
  ref.vName[0] = (unsigned char)std::strlen(volume);
  std::memcpy(ref.vName + 1, volume, ref.vName[0]);
  ref.parID = folder;
  ref.name[0] = (unsigned char)std::strlen(name);
  std::memcpy(ref.name + 1, name, ref.name[0]);
  return ref;
}

class CustLinkTest : public RecordsTest {};

// Each case after the first changes one part of the stored target (sub-file id, file name or
// folder) and keeps the rest, so a failing case points to the part that was ignored.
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
  // No file matches nothing, even though 4 is the stored sub-file id.
  EXPECT_FALSE(link.MatchesRef(nullptr, 4));
}

TEST_F(CustLinkTest, ACopyTakesTheLabelFileAndDisplay) {
  CCustLink link;
  link.SetName("Head office");
  const FileRef file = Ref("Office:", 20, "Acme");
  const long sub = 0;
  link.SetFileSpec(&file, &sub);
  link.SetLastContactDisplay("Acme Ltd");
  // The caller owns what Copy returns, hence the unique_ptr.
  std::unique_ptr<CCustLink> copy(link.Copy());
  EXPECT_STREQ(copy->GetName(), "Head office");
  EXPECT_STREQ(copy->GetLastContactDisplay(), "Acme Ltd");
  EXPECT_TRUE(copy->MatchesRef(&file, 0));
  EXPECT_EQ(copy->GetResType(), kRecCustLink);
  EXPECT_EQ(copy->GetClassID(), kClassCustLink);
}

class CustLinkDisplayTest : public CustomerListTest {
 protected:
  void TearDown() override {
    // The global only borrows the list, so it is cleared before the list is destroyed; a document
    // that someone else put there is left alone.
    if (gCustomerDoc == contactList.get()) gCustomerDoc = nullptr;
    contactList.reset();
    CustomerListTest::TearDown();
  }
  // A customer listed in the contact list under `file`.
  CCustomer* InList(const std::string& name, const std::string& file, long sub) {
    // The full customer is local and is destroyed on return, while the listed customer made from
    // it stays in use.
    auto full = Full(name, {{"Ann", "Lee", ""}});
    CCustomer* c = Listed(full.get(), file, sub);
    Release(c);
    contactList->AddCustomer(c);
    return c;
  }
  std::unique_ptr<CCustomerDoc> contactList = std::make_unique<CCustomerDoc>(false, 0, FourCC("CNdx"));
};

// The target is found by file and sub-file id together: "Group" with 3 is listed and "Group" with
// 4 is not, so the latter keeps "Old name".
TEST_F(CustLinkDisplayTest, TheDisplayFollowsTheListedTargetAndMarksTheLinkOnlyWhenItChanged) {
  gCustomerDoc = contactList.get();
  InList("Acme Trading", "Acme", 0);
  InList("Bolt Group", "Group", 3);
  struct Case {
    const char* what;
    const char* file;
    long sub;
    const char* shownBefore;
    const char* shownAfter;
    bool marked;
  };
  const Case cases[] = {
      {"a renamed customer of its own file", "Acme", 0, "Acme", "Acme Trading", true},
      {"a customer of a group file, same name", "Group", 3, "Bolt Group", "Bolt Group", false},
      {"another customer of the group file", "Group", 4, "Old name", "Old name", false},
      {"a file the list does not hold", "Gone", 0, "Old name", "Old name", false},
  };
  for (const Case& c : cases) {
    CCustLink link;
    const FileRef ref = RefNamed(c.file);
    link.SetFileSpec(&ref, &c.sub);
    link.SetLastContactDisplay(c.shownBefore);
    // Only this call may raise the changed state. The cases that expect no mark also rely on
    // SetFileSpec and SetLastContactDisplay not raising it.
    link.UpdateDisplayFromCustomer();
    EXPECT_STREQ(link.GetLastContactDisplay(), c.shownAfter) << c.what;
    EXPECT_EQ(link.GetResState(kResStateChanged), c.marked) << c.what;
  }

  // Without the contact list nothing is looked up.
  gCustomerDoc = nullptr;
  // "Acme" is still in contactList and became "Acme Trading" in the first case, so the unchanged
  // text here comes from the cleared global and not from a missing customer.
  CCustLink link;
  const FileRef acme = RefNamed("Acme");
  const long own = 0;
  link.SetFileSpec(&acme, &own);
  link.SetLastContactDisplay("Acme");
  link.UpdateDisplayFromCustomer();
  EXPECT_STREQ(link.GetLastContactDisplay(), "Acme");
  EXPECT_FALSE(link.GetResState(kResStateChanged));
}

}  // namespace c_cust_link_test
}  // namespace recordstest

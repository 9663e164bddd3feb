/*
 * Checks the type name and the description text produced for stored objects from their class tags.
 * The fixture fills the resource store with the string lists that the lookups read, and its
 * helpers turn the Pascal strings that come back into std::string. Describers are registered per
 * tag and outlive a test body, so the fixture resets them afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "ObjectTestSupport.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "store/objects/ObjectTypeNames.h"

namespace object_type_names_test {

using namespace objtest;

class TypeNames : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearResources();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/store.json"), plat::noErr);
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/menutexts.json"), plat::noErr);
    std::vector<std::string> misc(58, "");
    misc[57] = "unknown item";
    plat::AddResource({FourCC("STR#"), kMiscTextList, "", misc});
    // Preset fields find their name by resource id: 1000 gives the fifth string, "First field",
    // and 1001 the sixth. Id 1002 would be a seventh, past the end of this list, and has to give
    // an empty description.
    plat::AddResource({FourCC("STR#"), kFieldNameList, "", {"", "", "", "", "First field", "Second field"}});
  }
  void TearDown() override {
    // Without this a describer set by one test would still answer in the next.
    for (unsigned short tag : {48, 82, 49}) SetObjectDescriber(tag, nullptr);
    plat::ClearResources();
  }
  static std::string Type(unsigned short tag) {
    Str255 name;
    GetObjectType(tag, name);
    return std::string(plat::PStringView(name));
  }
  static std::pair<std::string, std::string> Describe(CDBResObject* r) {
    Str255 type, description;
    GetObjectDescription(r, type, description);
    return {std::string(plat::PStringView(type)), std::string(plat::PStringView(description))};
  }
};

// A record of any tag, with a name.
class TaggedRecord : public CDBResObject {
 public:
  // Class and type are 0, so the tag alone tells these records apart.
  TaggedRecord(unsigned short tag, const char* aName) : CDBResObject(tag, 0, 0, false, true) { SetName(aName); }
};

TEST_F(TypeNames, TypeNamesByTag) {
  struct Case {
    unsigned short tag;
    const char* name;
  };
  const Case cases[] = {
      {48, "Product"},  {49, "Customer"},     {50, "Quote"},        {83, "Quote"},       {84, "Invoice"},
      {82, "Address"},  {16723, "E-mail"},    {23095, "Document Part"}, {23105, "Line"}, {1, "unknown item"},
      {67, "unknown item"},
  };
  for (const Case& c : cases) EXPECT_EQ(Type(c.tag), c.name) << c.tag;
}

TEST_F(TypeNames, Descriptions) {
  SetObjectDescriber(82, [](CDBResObject*) { return AddressDescription("Ann", ""); });
  // The return type must be spelled out: the body only raises a failure, so it would otherwise be
  // deduced as void. The failure must not escape; the type name stays and the description is
  // empty.
  SetObjectDescriber(49, [](CDBResObject*) -> std::string { FailStore(kErrNoStringIDOrName); });
  struct Case {
    unsigned short tag;
    long id;
    const char* name;
    const char* type;
    const char* description;
  };
  const Case cases[] = {
      {83, 0, "Q-1001", "Quote", "Q-1001"},
      {86, 0, "Colour", "Custom Property", "Colour"},
      {16715, 1000, "x", "Preset Field", "First field"},
      {16715, 1001, "x", "Preset Field", "Second field"},
      {16715, 1002, "x", "Preset Field", ""},
      {82, 0, "x", "Address", "Ann "},
      {49, 0, "x", "Customer", ""},       // the describer failed
      {48, 0, "x", "Product", ""},        // nothing describes products here
      {1, 0, "x", "unknown item", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    TaggedRecord r(c.tag, c.name);
    r.SetResID(c.id);
    EXPECT_EQ(Describe(&r), std::make_pair(std::string(c.type), std::string(c.description)));
  }
  // The separating space stays even when one of the two parts is empty.
  EXPECT_EQ(AddressDescription("", "Lee"), " Lee");
}

}  // namespace object_type_names_test

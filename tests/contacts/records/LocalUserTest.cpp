// What the contact records take from the local user's own preference
// record: the switch for new contacts' post code placing, and the name by
// which old addresses become the user's.

#include <gtest/gtest.h>

#include <memory>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHeader.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsLayerObjects.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsRegistration.h"
#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {
namespace local_user_test {

// Each test gets an app with a preferences document and edits the preference record in place
// through prefs, a raw pointer taken from props that the fixture never deletes.
class LocalUserTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    // Registration comes before the document is made and asked for its preferences, since the
    // static_cast below relies on getting a CUserPrefs and checks nothing itself.
    RegisterPrefsClasses();
    app = std::make_unique<CKeelixApp>();
    props = std::make_unique<CPropsDoc>();
    app->SetPropsDoc(props.get());
    prefs = static_cast<CUserPrefs*>(props->GetUserPrefs());
    ASSERT_NE(prefs, nullptr);
  }
  void TearDown() override {
    // The app was handed only a raw pointer, so it is cleared before the document is destroyed.
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    RecordsTest::TearDown();
  }
  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
  CUserPrefs* prefs = nullptr;
};

TEST_F(LocalUserTest, ANewHeaderPlacesThePostCodeAsTheUserChose) {
  for (bool regionFlag : {true, false}) {
    // Both region settings are run so that the result is shown to depend on the preference alone.
    locale->SetRegionFlag(kRegionFlagStateLine, regionFlag);
    for (bool after : {true, false}) {
      prefs->SetPrefAttr(1, 0x4, after);
      EXPECT_EQ(CCustHeader().GetAttr(kCustAttrPostCodeAfter), after) << regionFlag;
    }
  }
}

TEST_F(LocalUserTest, AnOldAddressOfTheLocalUserBecomesTheirsByNumber) {
  prefs->Fields().myDetails[0] = "Ann Lee";
  // The same bytes serve every case, so only the names can make the outcomes differ.
  const Bytes v41 = Cat({PlainPart(82), Bytes(12, 0), Z(""), Z("")});
  struct Case {
    const char* salesmanName;
    bool mine;
  };
  const Case cases[] = {{"Ann Lee", true}, {"Bob Hill", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.salesmanName);
    CAddress address;
    address.SetSalesmanName(c.salesmanName);
    auto stream = Reading(41, v41);
    address.LoadDB(stream.get());
    EXPECT_EQ(address.GetSalesmanNum(), c.mine ? kLocalUser : 0u);
    EXPECT_EQ(address.GetResState(kResStateChanged), c.mine);
    // The matching case runs first, so the later cases also require this global to read false
    // again after it was true.
    EXPECT_EQ(gResObjectSetChanged, c.mine);
  }
  // A user without a name claims no address without one.
  prefs->Fields().myDetails[0] = "";
  CAddress unnamed;
  auto stream = Reading(41, v41);
  unnamed.LoadDB(stream.get());
  EXPECT_EQ(unnamed.GetSalesmanNum(), 0u);
  EXPECT_FALSE(unnamed.GetResState(kResStateChanged));
}

}  // namespace local_user_test
}  // namespace recordstest

// The address page's post-code completion: the town (and state) taken live
// from the contact list while a post code is typed, interrupted by the
// user's next key or mouse move, and the whole address asked of the chosen
// post-code plug-in once the post code is left.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/PostPlugins.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/window/CAddressCard.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/Alerts.h"
#include "platform/events/Events.h"
#include "tests/app/PostPluginFixture.h"
#include "tests/contacts/window/AddressPageFixture.h"
#include "ui/tables/CPhoneList.h"

namespace contactswindowtest {
namespace post_code_completion_test {

namespace fs = std::filesystem;
using namespace cust_address;

struct Listed {
  const char* postCode;
  const char* town;
  const char* state;
};

class PostCodeTest : public AddressPageTest {
 protected:
  void SetUp() override {
    AddressPageTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "vq-postcode-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    home = fs::canonical(pattern);
    ::chmod(home.c_str(), 0755);
    keelix->SetHomeFolder(home);
    plugintest::MakePluginFolder(keelix->GetPluginFolder());
    postplugintest::InstallTestPostPlugin(keelix->GetPluginFolder());
    keelix->LookTranslateFiles();
    ASSERT_EQ(keelix->GetPostPlugins()->GetNumItems(), 1);
    prefs->Fields().contactText = "Test.pspg";
  }
  void TearDown() override {
    if (gCustomerDoc == contacts.get()) gCustomerDoc = nullptr;
    plat::ScriptMouse({});
    plat::FlushEvents();
    postplugintest::TakeIdleAlerts(app.get());
    AddressPageTest::TearDown();
    contacts.reset();
    std::error_code ec;
    fs::remove_all(home, ec);
  }

  // The contact list: one customer with these addresses, then "North Ltd"
  // with one more in Leeds, which a search must never reach.
  void ListAddresses(const std::vector<Listed>& addresses) {
    CCustomer* first = Customer("Harbour Tiles", {});
    for (std::size_t i = 0; i < addresses.size(); ++i) {
      if (long(i) >= first->GetNumAddresses()) first->GetNewAddress();
      const long index = long(i) + 1;
      first->SetPostCode(addresses[i].postCode, index);
      first->SetTown(addresses[i].town, index);
      first->SetState(addresses[i].state, index);
    }
    CCustomer* second = Customer("North Ltd", {{"Ann", "Lee"}});
    second->SetPostCode("LS2 1ZZ", 1);
    second->SetTown("Not this one", 1);
    for (CCustomer* c : {first, second}) contacts->AddCustomer(c);
    gCustomerDoc = contacts.get();
  }
  void ListTheLeedsAddresses() {
    ListAddresses({{"LS1 4AB", "Leeds", ""}, {"LS2 7AA", "", ""}, {"LS2 9JT", "Leeds", "West Yorkshire"}});
  }
  // A new customer's page, in the plain or the state arrangement.
  void OpenNew(bool state, const char* phones = "") {
    CCustomer* customer = Customer("", {{"", ""}}, true);
    customer->SetHasState(state);
    customer->SetPhone(phones, 1);
    Open(customer);
  }
  // Typing into a field as TypeInto does, with the mouse let go where it
  // clicked before the first key: a live search watches the mouse.
  void TypeKeys(short item, const char* text) {
    CDialogTextFix* field = CardField(item);
    ASSERT_NE(field, nullptr);
    if (gGopher != field) {
      RunWith([&] { PostClick(Middle(field)); });
      ASSERT_EQ(gGopher, field);
    }
    plat::ScriptMouse({{Middle(field), false}});
    const long end = field->GetLength();
    field->SetSelection(end, end, true);
    RunWith([&] { PostText(text); });
  }
  std::string Found() { return S(CCustAddress::GetFoundTown()) + " | " + S(CCustAddress::GetFoundState()); }
  void Tab() {
    RunWith([] { PostKey('\t', 0x30); });
  }
  std::string ListText(short item) {
    CPhoneList* list = ListInCard(Card(), item);
    return list && list->GetPhoneNumbers() ? list->GetPhoneNumbers() : "<none>";
  }

  std::unique_ptr<CCustomerDoc> contacts = std::make_unique<CCustomerDoc>(false, 0, FourCC("CNdx"));
  fs::path home;
};

TEST_F(PostCodeTest, FindTownTakesTheFirstListedAddressThatBeginsWithTheTypedCode) {
  ListTheLeedsAddresses();
  struct Case {
    const char* typed;
    const char* found;
  };
  const Case cases[] = {
      {"LS", "Leeds | "},
      {"LS2", "Leeds | West Yorkshire"},  // LS2 7AA has neither town nor state
      {"LS2 9JT", "Leeds | West Yorkshire"},
      {"LX", " | "},
      {"ls", " | "},          // exact bytes
      {"LS1 4AB 1", " | "},   // longer than any stored code
      {"", " | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_TRUE(CCustAddress::FindTown(c.typed, nullptr));
    EXPECT_EQ(Found(), c.found);
  }
  // Without a contact list nothing is found, and what was is forgotten.
  ASSERT_TRUE(CCustAddress::FindTown("LS", nullptr));
  gCustomerDoc = nullptr;
  EXPECT_TRUE(CCustAddress::FindTown("LS", nullptr));
  EXPECT_EQ(Found(), " | ");
}

TEST_F(PostCodeTest, AWaitingKeyOrAMovedMouseInterruptsTheSearchAndLeavesItsResultUnused) {
  ListTheLeedsAddresses();
  ASSERT_TRUE(CCustAddress::FindTown("LS2", nullptr));
  Point mouse;
  plat::GetGlobalMouse(&mouse);

  // A key typed on: the search gives up and the key stays for the page.
  PostKey('x');
  EXPECT_FALSE(CCustAddress::FindTown("LS1", nullptr));
  EXPECT_EQ(plat::PendingEventCount(), 1u);
  plat::FlushEvents();

  // The mouse moved away from where it was as the search began.
  plat::ScriptMouse({{Point{short(mouse.v + 40), short(mouse.h + 40)}, false}});
  EXPECT_FALSE(CCustAddress::FindTown("LS1", nullptr));
  plat::ScriptMouse({});
  // Its button pressed where it was.
  plat::GetGlobalMouse(&mouse);
  plat::ScriptMouse({{mouse, true}, {mouse, false}});
  EXPECT_FALSE(CCustAddress::FindTown("LS1", nullptr));

  // Let go and left alone, the same search answers.
  EXPECT_TRUE(CCustAddress::FindTown("LS1", nullptr));
  EXPECT_EQ(Found(), "Leeds | ");
}

TEST_F(PostCodeTest, TheUserIsLookedForAtMostEveryTenTicks) {
  ListTheLeedsAddresses();
  plat::UseManualClock(true);
  plat::SetTicks(5000);
  ASSERT_TRUE(CCustAddress::FindTown("LS", nullptr));
  PostKey('x');
  const long now = long(plat::TickCount());
  long next = now + 1;
  EXPECT_TRUE(CCustAddress::NoUser(nullptr, &next)) << "before the next check's tick";
  EXPECT_EQ(next, now + 1);
  plat::SetTicks(plat::UInt32(next));
  EXPECT_FALSE(CCustAddress::NoUser(nullptr, &next));
  // The mouse poll counts a tick of the test clock.
  EXPECT_EQ(next, long(plat::TickCount()) + 10);
  EXPECT_EQ(plat::PendingEventCount(), 1u) << "the key is only looked at";
  plat::FlushEvents();
  plat::UseManualClock(false);
}

TEST_F(PostCodeTest, TypingAPostCodeFillsTheEmptyTownAsYouType) {
  ListTheLeedsAddresses();
  struct Step {
    const char* typed;
    const char* town;   // card item 9, shown in the state arrangement
    const char* state;  // card item 11: the state there, else the town
  };
  struct Case {
    const char* name;
    bool stateArrangement;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"plain", false, {{"LS", "", "Leeds"}, {"2", "", "Leeds"}, {"X", "", ""}}},
      {"state", true, {{"LS2", "Leeds", "West Yorkshire"}, {"X", "", ""}}},
      {"an earlier keystroke's town is emptied", true, {{"L", "Leeds", ""}, {"X", "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenNew(c.stateArrangement);
    ASSERT_EQ(CardField(kCardTown)->IsVisible(), c.stateArrangement);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.typed);
      TypeKeys(kCardPostCode, step.typed);
      if (c.stateArrangement) {
      EXPECT_EQ(CardText(kCardTown), step.town);
    }
      EXPECT_EQ(CardText(kCardStateOrTown), step.state);
    }
    EXPECT_TRUE(doc->GetChanged());
    CloseWindow();
  }
}

TEST_F(PostCodeTest, ATownThatWasThereWhenThePostCodeTookTheFocusIsLeftAlone) {
  ListTheLeedsAddresses();
  OpenNew(false);
  TypeKeys(kCardStateOrTown, "York");
  TypeKeys(kCardPostCode, "LS2");
  EXPECT_EQ(CardText(kCardStateOrTown), "York");
}

TEST_F(PostCodeTest, LeavingATypedPostCodeFillsTheAddressFromThePlugIn) {
  struct Case {
    const char* name;
    bool stateArrangement;
    const char* typed;  // the test plug-in's answers: see tests/plugins/
    const char* line2;
    const char* town;   // item 9
    const char* state;  // item 11
  };
  const Case cases[] = {
      {"state, with a region", true, "LS1 4AB", "", "Leeds", "West Yorkshire"},
      {"state, without a region", true, "LS1 4AX", "", "", "Leeds"},
      {"plain, line 2 and a region", false, "LS6 3AA", "Headingley", "", "Leeds, West Yorkshire"},
      {"plain, a region and no line 2", false, "LS1 4AB", "Leeds", "", "West Yorkshire"},
      {"plain, neither", false, "LS1 4AX", "", "", "Leeds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenNew(c.stateArrangement);
    if (c.stateArrangement) TypeKeys(kCardTown, "Old town");
    TypeKeys(kCardPostCode, c.typed);
    Tab();
    EXPECT_EQ(CardText(kCardPostCode), "LS1 4AB");
    EXPECT_EQ(CardText(kCardAddress1), "1 High Street");
    EXPECT_EQ(CardText(kCardAddress2), c.line2);
    if (c.stateArrangement) {
      EXPECT_EQ(CardText(kCardTown), c.town);
    }
    EXPECT_EQ(CardText(kCardStateOrTown), c.state);
    EXPECT_EQ(ListText(kCardPhones), "0113");
    EXPECT_EQ(ListText(kCardFaxes), "0113");
    SavePNG(("postcode-filled-" + std::to_string(&c - cases) + ".png").c_str());
    CloseWindow();
  }
}

TEST_F(PostCodeTest, ANumberAlreadyThereKeepsItsPlaceAndOnlyATypedPostCodeIsLookedUp) {
  OpenNew(false, "0113 496 0000");
  TypeKeys(kCardPostCode, "LS1 4AX");
  Tab();
  EXPECT_EQ(ListText(kCardPhones), "0113 496 0000");
  EXPECT_EQ(ListText(kCardFaxes), "0113");

  // Through the post code again without typing: nothing asked.
  TypeKeys(kCardAddress1, " (rear)");
  TypeKeys(kCardPostCode, "");
  Tab();
  EXPECT_EQ(CardText(kCardAddress1), "1 High Street (rear)");

  // A choice that names no listed plug-in (names compare byte for byte):
  // nothing asked either.
  prefs->Fields().contactText = "test.pspg";
  TypeKeys(kCardPostCode, "X");
  Tab();
  EXPECT_EQ(CardText(kCardPostCode), "LS1 4ABX");
  EXPECT_EQ(CardText(kCardAddress1), "1 High Street (rear)");
}

TEST_F(PostCodeTest, AFailedLookUpLeavesTheCardAsItWas) {
  struct Case {
    const char* typed;
    const char* alert;  // what the one alert begins with
  };
  const Case cases[] = {
      {"ZZ9 9ZZ", "No address was found for the post code “ZZ9 9ZZ” (plug-in “Test.pspg”)."},
      {"FAIL", "The plug-in “Test.pspg” failed (step “Lookup”, command 0)."},
      {"NOTUTF8", "The plug-in “Test.pspg” failed (step “Answer”, command 0)."},
      {"EMPTY", nullptr},  // found nothing to put in the card
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    OpenNew(false);
    TypeKeys(kCardAddress1, "2 Low Road");
    plat::ClearAlertsShown();
    TypeKeys(kCardPostCode, c.typed);
    Tab();
    EXPECT_EQ(CardText(kCardPostCode), c.typed);
    EXPECT_EQ(CardText(kCardAddress1), "2 Low Road");
    EXPECT_EQ(CardText(kCardStateOrTown), "");
    EXPECT_EQ(ListText(kCardPhones), "");
    // Shown at once, or from the main loop once the look-up has ended.
    std::vector<std::string> shown = postplugintest::TakeIdleAlerts(app.get());
    for (const plat::AlertShown& alert : plat::AlertsShown()) shown.push_back(alert.params[0]);
    if (c.alert) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].rfind(c.alert, 0), 0u) << shown[0];
    } else {
      EXPECT_TRUE(shown.empty());
    }
    CloseWindow();
  }
}

TEST_F(PostCodeTest, AnUnterminatedAnswerIsReadToItsFieldsWidth) {
  OpenNew(false);
  TypeKeys(kCardPostCode, "NOTERM");
  Tab();
  EXPECT_EQ(CardText(kCardAddress1), std::string(50, 'A'));
  EXPECT_EQ(CardText(kCardAddress2), std::string(50, 'B'));
  EXPECT_EQ(CardText(kCardStateOrTown), "Leeds");
}

TEST_F(PostCodeTest, ALongPostCodeIsHandedOverAsItsFirstNineteenBytes) {
  OpenNew(false);
  TypeKeys(kCardPostCode, "ECHO-678901234567890ABCD");  // 25 characters
  Tab();
  EXPECT_EQ(CardText(kCardAddress1), "ECHO-67890123456789");
}

}  // namespace post_code_completion_test
}  // namespace contactswindowtest

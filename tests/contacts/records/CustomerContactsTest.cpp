// What a customer answers about its addresses, shortlists, domains and
// property values, and what it asks of the office's properties file.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactRecords.h"
#include "documents/office/CPricePrefsBase.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropCodes.h"
#include "platform/clock/Ticks.h"
#include "platform/resources/Resources.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "util/services/StandardDialogService.h"

namespace recordstest {
namespace customer_contacts_test {

// Copies the characters, so the result stays valid after a temporary CString from a getter is
// gone.
std::string S(const CString& s) { return static_cast<const char*>(s); }

class ContactsTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    RegisterContactRecords();
    UseRegion(2);
  }
};

// A full customer whose addresses are named "A1", "A2", … by their first
// names; `deleted` marks addresses (1-based list positions) deleted.
std::unique_ptr<CCustomer> WithAddresses(int count, std::set<int> deleted = {}) {
  auto customer = std::make_unique<CCustomer>(false);
  // Starts at 2 because a full customer already comes with one address.
  for (int i = 2; i <= count; ++i) customer->GetNewAddress();
  CObjectList* list = customer->GetAddressList();
  for (int i = 1; i <= count; ++i) {
    auto* a = static_cast<CAddress*>(list->NthItem(i));
    a->SetFirstName(("A" + std::to_string(i)).c_str());
    // A deleted address stays in the list and keeps its position, so positions and live indexes
    // drift apart. With three addresses and the first deleted, "A2" is at position 2 but has live
    // index 1.
    if (deleted.count(i)) a->SetResState(kResStateDeleted, true);
  }
  return customer;
}

// Takes a list position with deleted addresses counted, not the live index that most of the
// customer's methods use.
long IdAt(CCustomer& c, int position) {
  return static_cast<CAddress*>(c.GetAddressList()->NthItem(position))->GetResID();
}

std::string FirstOf(CAddress* a) { return a ? S(a->GetFirstName()) : "(none)"; }

// Positive indexes count live addresses, 0 asks for the default address and -1 for the delivery
// address. The rows pin what happens when the wanted address is missing.
TEST_F(ContactsTest, AddressByIndex) {
  struct Case {
    const char* what;
    int count;
    std::set<int> deleted;
    int defaultAt, deliveryAt;  // list positions, 0 for id 0
    long index;
    const char* answer;  // first name, or the failure "#n"
  };
  // Deletion matters in some lookups and not in others. A default found by its id is returned even
  // when deleted, and with no default id the list's first address is returned, deleted or not. An
  // unknown default id instead goes to the first live address: with "A1" deleted, that is "A2". An
  // unknown delivery id first tries the default.
  const Case cases[] = {
      {"past the count: the first live", 2, {}, 0, 0, 7, "A1"},
      {"below -1: the first live", 3, {1}, 0, 0, -5, "A2"},
      {"live addresses counted", 3, {1}, 0, 0, 2, "A3"},
      {"default by id", 3, {}, 2, 0, 0, "A2"},
      {"a deleted default by id", 3, {2}, 2, 0, 0, "A2"},
      {"delivery by id", 3, {}, 1, 3, -1, "A3"},
      {"no default id: the list's first", 3, {1}, 0, 0, 0, "A1"},
      {"an unknown default: index 1", 3, {1}, 9, 0, 0, "A2"},
      {"an unknown delivery: the default", 3, {}, 3, 9, -1, "A3"},
      {"every address deleted", 2, {1, 2}, 0, 0, 1, "#36"},
  };
  for (const Case& c : cases) {
    auto customer = WithAddresses(c.count, c.deleted);
    // In the table 9 stands for an id that is set but belongs to no address; other non-zero
    // numbers are turned into the id at that position.
    const auto id = [&](int at) { return at == 0 ? 0L : at == 9 ? 999999L : IdAt(*customer, at); };
    customer->SetDefaultAddrID(id(c.defaultAt));
    customer->SetDeliveryAddrID(id(c.deliveryAt));
    std::string answer;
    // On a failure the assignment never happens, so the failure number is put in as the answer: 36
    // becomes "#36" and can be compared like a name.
    const short failure = FailureOf([&] { answer = FirstOf(customer->GetAddressByIndex(c.index)); });
    if (failure) answer = "#" + std::to_string(failure);
    EXPECT_EQ(answer, c.answer) << c.what;
  }
  // A list entry has no address list to search and fails with 39. At partial depth the failure is
  // 26, both before the list has been asked for and when it exists but is empty.
  CCustomer listed(true);
  EXPECT_EQ(FailureOf([&] { listed.GetAddressByIndex(1); }), 39) << "no lists";
  listed.SetDataDepth(kCustDepthPartial);
  EXPECT_EQ(FailureOf([&] { listed.GetAddressByIndex(1); }), 26) << "no address list";
  // Called for its effect, not its result: it puts the customer in the state the next line checks.
  listed.GetAddressList();
  EXPECT_EQ(FailureOf([&] { listed.GetAddressByIndex(1); }), 26) << "an empty one";
}

TEST_F(ContactsTest, AddressIndexesAndIds) {
  // With position 2 deleted, the live indexes are 1 for "A1", 2 for "A3" and 3 for "A4". The
  // expected numbers below follow from this.
  auto customer = WithAddresses(4, {2});
  EXPECT_EQ(customer->GetNumAddresses(), 3);
  EXPECT_EQ(customer->GetAddrIndexByID(IdAt(*customer, 3)), 2);
  EXPECT_EQ(customer->GetAddrIndexByID(IdAt(*customer, 2)), 0) << "deleted";
  EXPECT_EQ(customer->GetAddrIndexByID(0), 0);
  EXPECT_EQ(customer->GetAddrIDByIndex(3), IdAt(*customer, 4));
  // A lookup by id hides deleted addresses, unlike `GetAddressByIndex(0)`, which still returns a
  // deleted default.
  EXPECT_EQ(customer->GetAddressByID(IdAt(*customer, 2)), nullptr);
  auto* fourth = static_cast<CAddress*>(customer->GetAddressList()->NthItem(4));
  // The offset counts live addresses from zero, so "A4", whose index is 3, has offset 2.
  EXPECT_EQ(customer->GetAddressOffset(fourth), 2);
  customer->SetDefaultAddrID(IdAt(*customer, 4));
  EXPECT_EQ(customer->GetBestDefaultIndex(), 3);
  // The default is at index 3 by now, and the best delivery index does not follow it.
  EXPECT_EQ(customer->GetBestDeliveryAddrIndex(), 1) << "no delivery address: raised to 1";

  // Gives two live people the same whole name, "A3 Lee", at indexes 2 and 3, to show which one is
  // chosen. The lowercase search after that shows that names must match in case.
  static_cast<CAddress*>(customer->GetAddressList()->NthItem(3))->SetLastName("Lee");
  static_cast<CAddress*>(customer->GetAddressList()->NthItem(4))->SetFirstName("A3");
  static_cast<CAddress*>(customer->GetAddressList()->NthItem(4))->SetLastName("Lee");
  EXPECT_EQ(customer->GetAddrIndexByWholeContact("A3 Lee"), 3) << "the highest index";
  EXPECT_EQ(customer->GetAddrIndexByWholeContact("a3 lee"), 0);

  auto* mail = static_cast<CAddress*>(customer->GetAddressList()->NthItem(3));
  // One field can hold several e-mail addresses parted by a carriage return. Each is compared as a
  // whole and without regard to case, so the second one is found, while a bare domain or an empty
  // text finds nobody.
  mail->SetEMail("first@example.com\rSecond@Example.com");
  EXPECT_EQ(customer->FindAddressByEMail("second@example.COM"), mail);
  EXPECT_EQ(customer->FindAddressByEMail("example.com"), nullptr);
  EXPECT_EQ(customer->FindAddressByEMail(""), nullptr);
}

TEST_F(ContactsTest, NewAddressIdsSkipDeletedOnes) {
  auto customer = WithAddresses(1);
  CObjectList* list = customer->GetAddressList();
  // Deleted addresses holding every id the next few seconds could start at.
  const long start = long(plat::TickCount()) + 1;
  // The ids form a run without gaps. A new id that would start anywhere inside it has to move on
  // past `start + 1999`, which shows that ids of deleted addresses still count as taken.
  for (long id = start; id < start + 2000; ++id) {
    auto* old = new CAddress;
    old->SetResID(id);
    old->SetResState(kResStateDeleted, true);
    list->Append(old);
  }
  CAddress* fresh = customer->GetNewAddress();
  EXPECT_GE(fresh->GetResID(), start + 2000);
  // The new address must also know its customer.
  EXPECT_EQ(fresh->GetContainerObject(), customer.get());
}

TEST_F(ContactsTest, RemovingAddresses) {
  {
    auto one = WithAddresses(1);
    CAddress* only = one->GetAddressByIndex(1);
    // Removing the last remaining address is ignored without a failure, so a customer is never
    // left with none this way.
    one->RemoveAddress(only);
    EXPECT_EQ(one->GetAddressList()->GetNumItems(), 1) << "the only address stays";
    EXPECT_EQ(one->GetAddressByIndex(1), only);
  }
  {
    // The first address of the list is deleted: the default passes to the
    // first live one.
    auto customer = WithAddresses(3, {1});
    customer->SetDefaultAddrID(IdAt(*customer, 2));
    customer->SetDeliveryAddrID(IdAt(*customer, 2));
    // Kept before the removal, because afterwards no address in the list carries this id.
    const long delivery = customer->GetDeliveryAddrID();
    // The address leaves the list altogether, it is not just marked. Position 1 still holds the
    // deleted "A1" and position 2 now holds "A3", so `IdAt` with 2 names a different address from
    // here on.
    customer->RemoveAddress(static_cast<CAddress*>(customer->GetAddressList()->NthItem(2)));
    EXPECT_EQ(customer->GetDefaultAddrID(), IdAt(*customer, 2));
    EXPECT_EQ(FirstOf(customer->GetAddressByIndex(0)), "A3");
    EXPECT_EQ(customer->GetDeliveryAddrID(), delivery) << "left as it was";
    // The delivery id no longer matches an address, so the lookup falls back to the default, which
    // has just moved to "A3".
    EXPECT_EQ(FirstOf(customer->GetAddressByIndex(-1)), "A3") << "resolves to the new default";
  }
  {
    auto customer = WithAddresses(3);
    customer->SetDefaultAddrID(IdAt(*customer, 1));
    customer->SetDeliveryAddrID(IdAt(*customer, 3));
    customer->RemoveAddress(static_cast<CAddress*>(customer->GetAddressList()->NthItem(3)));
    // Here the removed address was for delivery only and not the default as well; in that case its
    // id is cleared to 0, and the default stays untouched.
    EXPECT_EQ(customer->GetDeliveryAddrID(), 0);
    EXPECT_EQ(customer->GetDefaultAddrID(), IdAt(*customer, 1));
    EXPECT_EQ(customer->GetAddressList()->GetNumItems(), 2);
  }
}

// The text is cut at the separator into two address lines, a town part and a country, with a
// further part before the country when states are in use.
TEST_F(ContactsTest, WholeAddressIntoItsParts) {
  struct Case {
    const char* text;
    bool states, postCodeAfter;
    const char *line1, *line2, *town, *state, *postCode, *country;
  };
  // A post code shares a part with the town, or with the state if there is one, and the setting
  // tells at which end it stands. "LS1 Leeds Town" gives "LS1" from the front and "Leeds Town LS1"
  // gives it from the back. A lone "LS1" is a post code with no town, extra spaces are dropped,
  // and parts missing from the text come out empty.
  const Case cases[] = {
      {"1 Road,Flat 2,LS1 Leeds Town,UK", false, false, "1 Road", "Flat 2", "Leeds Town", "", "LS1", "UK"},
      {"1 Road,Flat 2,Leeds Town LS1,UK", false, true, "1 Road", "Flat 2", "Leeds Town", "", "LS1", "UK"},
      {"1 Road,,LS1,UK", false, false, "1 Road", "", "", "", "LS1", "UK"},
      {"1 Road,,  LS1   Leeds  ,", false, false, "1 Road", "", "Leeds", "", "LS1", ""},
      {"1 George St,,Sydney,NSW 2000,Australia", true, true, "1 George St", "", "Sydney", "NSW", "2000",
       "Australia"},
      {"1 Road", false, false, "1 Road", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    auto customer = WithAddresses(1);
    // Both settings must be in place before the text is split, since they decide how many parts
    // are expected and where the post code is looked for.
    customer->SetHasState(c.states);
    customer->SetPostCodeAfter(c.postCodeAfter);
    customer->SetWholeAddress(c.text, 1, ',');
    CAddress* a = customer->GetAddressByIndex(1);
    EXPECT_STREQ(a->GetAddress1(), c.line1) << c.text;
    EXPECT_STREQ(a->GetAddress2(), c.line2) << c.text;
    EXPECT_STREQ(a->GetTown(), c.town) << c.text;
    EXPECT_STREQ(a->GetState(), c.state) << c.text;
    EXPECT_STREQ(a->GetPostCode(), c.postCode) << c.text;
    EXPECT_STREQ(a->GetCountry(), c.country) << c.text;
    EXPECT_EQ(a->GetPostCodeAfter(), c.postCodeAfter) << "every address keeps the setting";
  }
}

// Shortlists are numbered 1 to 8 and kept as bits, number n in bit n - 1. Setting 1 and 8 gives
// 0x01 + 0x80 = 0x81; the numbers 0 and 9 change nothing.
TEST_F(ContactsTest, Shortlists) {
  auto customer = WithAddresses(1);
  customer->SetOnEMailShortlist(true, 1, 1);
  customer->SetOnEMailShortlist(true, 1, 8);
  customer->SetOnEMailShortlist(true, 1, 9);
  customer->SetOnEMailShortlist(true, 1, 0);
  EXPECT_EQ(customer->GetOnEMailShortlistAttrs(1), 0x81);
  EXPECT_TRUE(customer->GetOnEMailShortlist(1, 8));
  EXPECT_FALSE(customer->GetOnEMailShortlist(1, 9));
  EXPECT_FALSE(customer->GetOnEMailShortlist(1, 2));
  // Clearing one shortlist must leave the others alone: 0x81 without 0x01 is 0x80.
  customer->SetOnEMailShortlist(false, 1, 1);
  EXPECT_EQ(customer->GetOnEMailShortlistAttrs(1), 0x80);
}

// The steps run on one customer, so each row starts from the domains the row before it left. Their
// order cannot be changed without working out the later rows again.
TEST_F(ContactsTest, Domains) {
  struct Step {
    char action;  // '+' add, '-' remove
    const char* text;
    bool removed;
    const char* domains;
  };
  const Step steps[] = {
      {'+', "a@Example.com", false, "example.com"},
      {'+', "b@example.COM", false, "example.com"},
      {'+', "", false, "example.com"},
      {'+', "c@other.org", false, "example.com\rother.org"},
      {'-', "http://www.example.com", true, "other.org"},
      {'-', "nobody@none.net", false, "other.org"},
      {'-', "", false, "other.org"},
      {'-', "x@other.org", true, ""},
      {'-', "x@other.org", false, ""},
  };
  auto customer = WithAddresses(1);
  EXPECT_FALSE(customer->HasAnyDomains());
  for (const Step& s : steps) {
    // Only a removal has a result to check; the `removed` value in an adding row is not used.
    if (s.action == '+') customer->AddDomain(s.text);
    else EXPECT_EQ(customer->RemoveDomain(s.text), s.removed) << s.text;
    EXPECT_EQ(S(customer->GetDomainListString()), s.domains) << s.action << s.text;
  }
  customer->AddDomain("someone@example.com");
  EXPECT_TRUE(customer->HasDomain("example.com"));
  EXPECT_FALSE(customer->HasDomain("Example.com")) << "parsed domains compare exactly";
  // The raw form is parsed before the comparison, so a whole e-mail address in mixed case matches
  // the stored "example.com".
  EXPECT_TRUE(customer->HasRawDomain("Boss@EXAMPLE.com"));
  EXPECT_FALSE(customer->HasDomain(""));

  // The domains travel with the packed entry.
  customer->SetDataDepth(kCustDepthListEntry);
  EXPECT_TRUE(customer->HasDomain("example.com"));
  // A packed entry can be asked about its domains but not changed; the attempt fails with 39.
  EXPECT_EQ(FailureOf([&] { customer->AddDomain("a@new.com"); }), 39);
}

TEST_F(ContactsTest, PropertyValuesAndTheirComparison) {
  auto customer = WithAddresses(2);
  // Fixes which person an address id of 0 refers to in the lookups below.
  customer->SetDefaultAddrID(IdAt(*customer, 1));
  std::unique_ptr<CCustProp> size(new CCustProp), vip(new CCustProp), note(new CCustProp), seen(new CCustProp);
  // The code set here is the key by which the customer's find methods later reach the values.
  const auto define = [](CCustProp* p, const char* code, short type, bool person) {
    p->SetStringID(CString(code));
    p->SetPropType(type);
    p->SetPersonLevel(person);
  };
  define(size.get(), "SIZE", kPropNumber, false);
  define(vip.get(), "VIP", kPropYesNo, false);
  define(note.get(), "NOTE", kPropText, true);
  define(seen.get(), "SEEN", kPropDateTime, false);
  // Company values are added without an address. The note further down belongs to the second
  // person, so lookups for the default person must miss it.
  customer->AddNewPropValue(size.get())->SetNumValue(12.5);
  customer->AddNewPropValue(vip.get())->SetBoolValue(false);
  customer->AddNewPropValue(note.get(), IdAt(*customer, 2))->SetTextValue("hello");

  bool found = false;
  // A person's id is passed, but the property is at company level and its value is found all the
  // same.
  EXPECT_EQ(customer->FindNumPropValueByCode("SIZE", IdAt(*customer, 2), &found), 12.5) << "company level";
  EXPECT_TRUE(found);
  // The stored value is itself false, so only `found` tells it from a missing one.
  EXPECT_FALSE(customer->FindBooleanPropValueByCode("VIP", 0, &found));
  EXPECT_TRUE(found);
  EXPECT_EQ(S(customer->FindTextPropValueByCode("NOTE", 0, &found)), "");
  EXPECT_FALSE(found) << "the default address has none";
  EXPECT_EQ(customer->FindDatePropValueByCode("SEEN", 0, &found), 0);
  EXPECT_FALSE(found);

  struct Case {
    CCustProp* prop;
    const char* criterion;
    short mode;
    bool match;
  };
  // An empty criterion in mode 2 matches a property without a value, while mode 1 does not match
  // it. Criteria are given as text for the other types too: "12.5" meets the number and "No" meets
  // the stored false. The note matches although only the second person has it, because no address
  // is named.
  const Case cases[] = {
      {size.get(), "12.5", 2, true},  {size.get(), "13", 2, false}, {vip.get(), "No", 2, true},
      {note.get(), "hello", 2, true}, {note.get(), "bye", 2, false}, {seen.get(), "", 2, true},
      {seen.get(), "", 1, false},     {seen.get(), "x", 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(customer->CompareProp(c.criterion, c.prop, c.mode), c.match)
        << S(c.prop->GetStringID()) << " " << c.criterion << " mode " << c.mode;
  EXPECT_FALSE(customer->CompareProp("hello", note.get(), 2, IdAt(*customer, 1))) << "only the second person";

  // The same answers from the packed entry.
  customer->SetDataDepth(kCustDepthListEntry);
  EXPECT_EQ(customer->FindNumPropValueByCode("SIZE", 0, &found), 12.5);
  EXPECT_TRUE(customer->CompareProp("hello", note.get(), 2));
  EXPECT_TRUE(customer->CompareProp("", seen.get(), 2));

  std::unique_ptr<CCustomer> full(new CCustomer(false));
  full->AddNewPropValue(size.get());
  full->AddNewPropValue(note.get(), full->GetAddrIDByIndex(1));
  std::unique_ptr<CObjectList> company(full->GetCompanyPropValueListCopy());
  std::unique_ptr<CObjectList> person(full->GetAddressPropValueListCopy(full->GetAddrIDByIndex(1)));
  // An id of 0 gives an empty list here, with neither the company's value nor the first person's.
  std::unique_ptr<CObjectList> none(full->GetAddressPropValueListCopy(0));
  EXPECT_EQ(company->GetNumItems(), 1);
  EXPECT_EQ(person->GetNumItems(), 1);
  EXPECT_EQ(none->GetNumItems(), 0);
  // The value is taken from the copied list, yet the removal acts on the customer's own list,
  // where two values become one.
  full->RemovePropValue(static_cast<CCustPropValue*>(company->NthItem(1)));
  EXPECT_EQ(full->GetPropValueList()->GetNumItems(), 1);
}

// The default is the second address on purpose: in plain list order "111" would come first.
TEST_F(ContactsTest, PhonesForThePhoneList) {
  auto customer = WithAddresses(2);
  customer->SetPhone("111", 1);
  customer->SetPhone("222", 2);
  customer->SetDefaultAddrID(IdAt(*customer, 2));
  CString text;
  AppendCustsPhoneNumbers(customer.get(), text, 0);
  const std::string numbers = S(text);
  // Stops here if the number is missing, since comparing positions would then mean nothing.
  ASSERT_NE(numbers.find("222"), std::string::npos) << numbers;
  EXPECT_LT(numbers.find("222"), numbers.find("111")) << "the default address first";
}

// ---- what a customer asks of the office

class OfficePrices : public CPricePrefsBase {
 public:
  long GetLastInvoiceNum() override { return 0; }
  void SetLastInvoiceNum(long) override {}
  long GetLastQuoteNum() override { return 0; }
  void SetLastQuoteNum(long) override {}
  short GetNumberWidth() override { return 4; }
  long CountPriceTypes() override { return 2; }
  long FindPriceTypeByName(const char* name) override {
    // 0 reports an unknown name. The different ids 3 and 1 let a test tell a price type that was
    // found from the fallback.
    return std::string(name) == "Trade" ? 3 : std::string(name) == "Retail" ? 1 : 0;
  }
  long CountOfficeTaxes() override { return 0; }
  void MakeDefaults() override {}
  CDBObject* FindCurrency(const char*) override { return nullptr; }
  CDBObject* AddCurrency(const char*) override { return nullptr; }
};

class OfficeTest : public ContactsTest {
 protected:
  void SetUp() override {
    ContactsTest::SetUp();
    // Each call makes a new object, so no prices are shared between tests.
    SetPricePrefsMaker([] { return new OfficePrices; });
    app = std::make_unique<CKeelixApp>();
    props = std::make_unique<CPropsDoc>();
    app->SetPropsDoc(props.get());
    // Read before the test's own service goes in, so that `TearDown` can put it back.
    previous = StandardDialogService();
    SetStandardDialogService(&alerts);
  }
  void TearDown() override {
    // Must happen before the fixture goes away, because the service in use is its member `alerts`.
    SetStandardDialogService(previous);
    // The application was given a plain pointer, so it has to let go of the document before
    // `props.reset()` destroys it.
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetPricePrefsMaker({});
    ContactsTest::TearDown();
  }
  CCustProp* AddDefinition(const char* code, short type, bool person, unsigned char attrs) {
    auto* prop = new CCustProp;
    prop->SetStringID(CString(code));
    prop->SetName(code);
    prop->SetPropType(type);
    prop->SetPersonLevel(person);
    prop->SetProps(attrs);
    // Appending makes the list position follow the order of the calls, counted from 1. The tests
    // fetch definitions by that position, so reordering their `AddDefinition` calls would change
    // which property they get.
    props->GetPropList()->Append(prop);
    return prop;
  }
  std::string Code(short index) { return AutoPropCode(index); }

  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
  RecordAlerts alerts;
  CStandardDialogService* previous = nullptr;
};

TEST_F(OfficeTest, DefaultPropertiesForNewAndExistingContacts) {
  // `kPropAttr1` marks a property that new contacts get, `kPropAttr2` one that existing contacts
  // get too, and 0 one that is not added by itself.
  AddDefinition("NEWONLY", kPropText, false, kPropAttr1);
  AddDefinition("ALWAYS", kPropNumber, false, kPropAttr2);
  AddDefinition("PERSON", kPropYesNo, true, kPropAttr2);
  AddDefinition("NEVER", kPropText, false, 0);
  auto fresh = WithAddresses(2);
  EXPECT_TRUE(fresh->AddDefaultProps(true));
  // With two people the sum is one NEWONLY, one ALWAYS and two PERSON values.
  EXPECT_EQ(fresh->GetPropValueList()->GetNumItems(), 4) << "one company value each and one per person";
  EXPECT_TRUE(alerts.shown.empty()) << "a new contact is not told";
  EXPECT_FALSE(fresh->AddDefaultProps(true)) << "nothing missing";

  auto existing = WithAddresses(1);
  // Position 2 is ALWAYS, so this contact lacks only PERSON among the properties meant for
  // existing contacts.
  existing->AddNewPropValue(static_cast<CCustPropBase*>(props->GetPropList()->NthItem(2)));
  EXPECT_TRUE(existing->AddDefaultProps(false));
  // NEWONLY is passed over because the contact is not new, and the value already there is not
  // doubled.
  EXPECT_EQ(existing->GetPropValueList()->GetNumItems(), 2) << "ALWAYS was there; PERSON added";
  ASSERT_EQ(alerts.shown.size(), 1u) << "one alert per property that got a value";
  EXPECT_NE(alerts.shown[0].find("PERSON"), std::string::npos) << alerts.shown[0];
}

TEST_F(OfficeTest, PriceTypeAndTaxes) {
  // Positions matter below: 1 is the price type, 2 the tax exemption and 3 the quoted tax.
  AddDefinition(Code(kPriceTypeCode).c_str(), kPropText, false, 0);
  AddDefinition(Code(kTaxExemptCode).c_str(), kPropYesNo, false, 0);
  AddDefinition(Code(kQuotedTaxCode).c_str(), kPropText, false, 0);
  auto customer = WithAddresses(1);
  EXPECT_EQ(customer->GetPriceTypeID(), 1) << "no value";
  auto* price = customer->AddNewPropValue(static_cast<CCustPropBase*>(props->GetPropList()->NthItem(1)));
  price->SetTextValue("Trade");
  EXPECT_EQ(customer->GetPriceTypeID(), 3);
  price->SetTextValue("Wholesale");
  // The office answers 0 for this name, and the customer turns that into 1, the same as with no
  // value at all.
  EXPECT_EQ(customer->GetPriceTypeID(), 1) << "no such price type";

  EXPECT_FALSE(customer->GetTaxExempt());
  // The region flag alone is not enough; the customer also needs a quoted tax value.
  locale->SetRegionFlag(kRegionFlagExportTax, true);
  EXPECT_FALSE(customer->GetQuotedTax());
  auto* quoted = customer->AddNewPropValue(static_cast<CCustPropBase*>(props->GetPropList()->NthItem(3)));
  EXPECT_TRUE(customer->GetQuotedTax()) << "a value exists";
  EXPECT_FALSE(customer->GetTaxExempt()) << "but it is empty";
  // Any exemption by this route needs text in the value: empty, it counts as quoted but not
  // exempt, and with "Z" it is both.
  quoted->SetTextValue("Z");
  EXPECT_TRUE(customer->GetTaxExempt());
  // The value is still there, so this shows that the flag is needed as well.
  locale->SetRegionFlag(kRegionFlagExportTax, false);
  EXPECT_FALSE(customer->GetQuotedTax());

  // With the quoted tax gone and the flag off, the exemption checked at the end can only come from
  // the yes/no property.
  customer->RemovePropValue(quoted);
  auto* exempt = customer->AddNewPropValue(static_cast<CCustPropBase*>(props->GetPropList()->NthItem(2)));
  exempt->SetBoolValue(true);
  EXPECT_TRUE(customer->GetTaxExempt());
}

}  // namespace customer_contacts_test
}  // namespace recordstest

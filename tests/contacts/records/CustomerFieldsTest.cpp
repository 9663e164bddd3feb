// A customer's fields by number as export and import use them, the export
// texts of its property values, the invoice numbers its list entry holds
// (and the numbering that skips them), and the merged document recorded as
// a link in its file.

#include "contacts/records/CustomerFields.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactRecords.h"
#include "contacts/records/CustomerNumbers.h"
#include "documents/links/CFileLink.h"
#include "documents/office/CPricePrefsBase.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "framework/core/CException.h"
#include "layout/records/CMergeObject.h"
#include "prefs/ExportTexts.h"
#include "store/objects/StoreIds.h"
#include "tests/contacts/records/CustomerFilesFixture.h"
#include "tests/contacts/records/PackedEntryBytes.h"
#include "util/services/StandardDialogService.h"

namespace recordstest {
namespace customer_fields_test {

std::string S(const CString& s) { return static_cast<const char*>(s); }

// Failure code of a call, 0 when it did not fail.
template <typename F>
short FailureOf(F f) {
  try {
    f();
  } catch (const CException& e) {
    return e.Code();
  }
  return 0;
}

// The office's numbers as the properties file keeps them.
class Numbers : public CPricePrefsBase {
 public:
  long GetLastInvoiceNum() override { return lastInvoice; }
  void SetLastInvoiceNum(long n) override { lastInvoice = n; }
  long GetLastQuoteNum() override { return lastQuote; }
  void SetLastQuoteNum(long n) override { lastQuote = n; }
  // Four digits is the form the numbering test expects back: number 3 is returned as "0003",
  // written the same way as the numbers in the packed entry.
  short GetNumberWidth() override { return 4; }
  long CountPriceTypes() override { return 0; }
  long FindPriceTypeByName(const char*) override { return 0; }
  long CountOfficeTaxes() override { return 0; }
  void MakeDefaults() override {}
  CDBObject* FindCurrency(const char*) override { return nullptr; }
  CDBObject* AddCurrency(const char*) override { return nullptr; }
  // Base part first, then invoice, then quote. LoadDB reads in the same order and nothing in the
  // stream names the values, so a change to one method needs the same change in the other;
  // swapping one side alone would exchange the two counters.
  void StoreDB(CDBStream* s) override {
    CDBResObject::StoreDB(s);
    s->StoreLong(lastInvoice);
    s->StoreLong(lastQuote);
  }
  void LoadDB(CDBStream* s) override {
    CDBResObject::LoadDB(s);
    s->LoadLong(&lastInvoice);
    s->LoadLong(&lastQuote);
  }
  long lastInvoice = 0;
  long lastQuote = 0;
};

constexpr unsigned long kDora = 12;

// The program opens the contact list when a record asks it to; here the
// test says what opening does.
class ListOpeningApp : public CKeelixApp {
 public:
  // Counting comes before the opener runs, so an attempt that throws is counted too. With no
  // opener set the call returns without having made a list, which is how the numbering test plays
  // a contact list that cannot be had.
  void OpenCustList(bool) override {
    ++asked;
    if (opener) opener();
  }
  std::function<void()> opener;
  int asked = 0;
};

// Gives the tests an application, a properties document with one user, Dora, and a recorder in
// place of the standard dialogs, so that alerts can be inspected. Others hold plain pointers to
// these objects, so TearDown takes the pointers back before the objects go.
class FieldsTest : public CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    RegisterContactRecords();
    UseRegion(2);
    // The maker is installed before the properties document is constructed, so the document cannot
    // ask for its price preferences while none is set.
    SetPricePrefsMaker([] { return new Numbers; });
    app = std::make_unique<ListOpeningApp>();
    props = std::make_unique<CPropsDoc>();
    auto* dora = new CUser(props->Users(), kDora);
    dora->SetName("Dora Diaz");
    props->Users()->GetUserList()->Append(dora);
    app->SetPropsDoc(props.get());
    // Kept so that TearDown can put it back: alerts is a member of the fixture, and a service
    // pointer left on it would dangle once the test object is destroyed.
    previous = StandardDialogService();
    SetStandardDialogService(&alerts);
  }
  void TearDown() override {
    SetStandardDialogService(previous);
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetPricePrefsMaker({});
    CustomerFilesTest::TearDown();
  }

  // A full customer whose addresses are named "A1", "A2", … in every
  // text field; the default address is the first.
  static std::unique_ptr<CCustomer> WithAddresses(int count) {
    // The argument false makes a customer with data of its own, including a first address; true
    // makes one without lists, as the listed customers of the later tests are.
    auto customer = std::make_unique<CCustomer>(false);
    customer->SetName("Acme Ltd");
    customer->SetCode(CString("ACME"));
    // Set apart from the region: a new customer would take its places.
    customer->SetHasState(false);
    customer->SetPostCodeAfter(false);
    // Starts at 2 because a new customer has address 1 already: for count 3 two addresses are
    // added, for count 1 none.
    for (int i = 2; i <= count; ++i) customer->GetNewAddress();
    for (int i = 1; i <= count; ++i) {
      const std::string a = "A" + std::to_string(i);
      customer->SetContactFirst((a + " first").c_str(), i);
      customer->SetContactLast((a + " last").c_str(), i);
      customer->SetPhone((a + " phone").c_str(), i);
      customer->SetTown((a + " town").c_str(), i);
    }
    return customer;
  }

  std::unique_ptr<ListOpeningApp> app;
  std::unique_ptr<CPropsDoc> props;
  RecordAlerts alerts;
  CStandardDialogService* previous = nullptr;
};

TEST_F(FieldsTest, ExportByFieldAndAddress) {
  auto customer = WithAddresses(2);
  customer->SetSalesmanNum(kDora, 2);
  customer->SetResID(4711);
  // The stamp is exported as a signed 32-bit number: 0xFFFFFFFE is 4294967294 unsigned and -2
  // signed.
  customer->SetResTimeStamp(0xFFFFFFFEu);
  struct Case {
    short field;
    long index;
    const char* text;
  };
  // Name and code belong to the customer and not to an address, so asking for the name at address
  // 2 still gives the one name. The unknown field numbers 45 and -1 export empty text rather than
  // fail.
  const Case cases[] = {
      {kFieldName, 2, "Acme Ltd"},
      {kFieldCode, 1, "ACME"},
      {kFieldFirstName, 2, "A2 first"},
      {kFieldWholeContact, 1, "A1 first A1 last"},
      {kFieldPhone, 2, "A2 phone"},
      {kFieldPhoneAnother, 1, "A1 phone"},
      {kFieldPhoneWhole, 2, "A2 phone"},
      {kFieldTown, 1, "A1 town"},
      {kFieldSalesperson, 2, "Dora Diaz"},
      {kFieldRecordID, 1, "4711"},
      {kFieldTimeStamp, 1, "-2"},
      {kFieldPhoneLine2, 1, ""},  // imported only
      {45, 1, ""},
      {-1, 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(S(customer->ExportPart(c.field, c.index)), c.text) << c.field << " of address " << c.index;
}

TEST_F(FieldsTest, TheSecondAddressIsTheOneNotExported) {
  struct Case {
    const char* what;
    int addresses;
    long found;
    int defaultAt;  // the default address's position, 0 for none set
    int exported;  // the address fields 22 to 39 export, 0 for none
    long secondIndex;  // GetExportIndex(customer, true)
  };
  // The found address, or else the default, counts as exported; the second is the first address in
  // order that is not it. With default 2 of three that is address 1, with default 1 it is 2. For a
  // single address GetExportIndex still answers 2, an index with no address behind it, and the
  // fields come out empty.
  const Case cases[] = {
      {"one address has no second", 1, 0, 0, 0, 2},
      {"found 1: the second is 2", 2, 1, 0, 2, 2},
      {"found 2: the second is 1", 2, 2, 0, 1, 1},
      {"none found: the default is exported", 3, 0, 2, 1, 1},
      {"none found, default 1", 3, 0, 1, 2, 2},
  };
  for (const Case& c : cases) {
    auto customer = WithAddresses(c.addresses);
    // The default is stored as an address id, not a position, so the position is converted first.
    // Rows with 0 leave the default that WithAddresses produced.
    if (c.defaultAt) customer->SetDefaultAddrID(customer->GetAddrIDByIndex(c.defaultAt));
    customer->SetFoundAddr(c.found);
    const std::string a = c.exported ? "A" + std::to_string(c.exported) : "";
    EXPECT_EQ(S(customer->ExportPart(kFieldSecondFirst)), c.exported ? a + " first " + a + " last" : "") << c.what;
    EXPECT_EQ(S(customer->ExportPart(kFieldSecondFirst + 1)), c.exported ? a + " first" : "") << c.what;
    EXPECT_EQ(S(customer->ExportPart(kFieldSecondLast - 1)), "") << c.what << ": the second address's notes";
    EXPECT_EQ(GetExportIndex(customer.get(), false), c.found) << c.what;
    EXPECT_EQ(GetExportIndex(customer.get(), true), c.secondIndex) << c.what;
  }
  auto bare = WithAddresses(1);
  CDBObject* only = bare->GetAddressList()->NthItem(1);
  bare->GetAddressList()->Remove(only);
  delete only;
  EXPECT_EQ(GetExportIndex(bare.get(), true), 0) << "no address at all";
}

TEST_F(FieldsTest, ExportOfAListedCustomerReadsItsEntry) {
  CCustomer listed(true);
  auto* entry = new CCustHandle;
  ASSERT_TRUE(entry->SetBlock(packedtest::Write(packedtest::SampleEntry()).bytes));
  listed.SetListData(entry);
  listed.SetDataDepth(kCustDepthListEntry);
  EXPECT_EQ(S(listed.ExportPart(kFieldName)), "Acme Ltd");
  EXPECT_EQ(S(listed.ExportPart(kFieldPhone, 3)), "Phone 3");
  listed.SetFoundAddr(3);
  EXPECT_EQ(S(listed.ExportPart(kFieldSecondFirst + 8)), "Line1 1") << "address line 1 of the second address";
}

TEST_F(FieldsTest, ImportSetsOneField) {
  struct Case {
    const char* what;
    short field;
    const char* phoneBefore;
    const char* value;
    bool onlyIfDifferent;
    bool answer;
    const char* phoneAfter;
  };
  const Case cases[] = {
      {"line 2 into an empty phone", kFieldPhoneLine2, "", "555", false, true, "\r555"},
      {"line 1 of three", kFieldPhone, "a\rb\rc", "X", true, true, "X\rb\rc"},
      {"line 3 of one", kFieldPhoneLine3, "a", "X", false, true, "a\r\rX"},
      {"line 2 of three", kFieldPhoneLine2, "a\rb\rc", "X", false, true, "a\rX\rc"},
      {"an empty line changes nothing", kFieldPhone, "a\rb", "", false, true, "a\rb"},
      {"one more line", kFieldPhoneAnother, "a", "X", false, true, "a\rX"},
      {"one more line into nothing", kFieldPhoneAnother, "", "X", false, true, "X"},
      {"no more line from nothing", kFieldPhoneAnother, "a", "", false, false, "a"},
      {"the whole phone, the same", kFieldPhoneWhole, "a\rb", "a\rb", true, false, "a\rb"},
      {"the whole phone", kFieldPhoneWhole, "a\rb", "c", true, true, "c"},
  };
  for (const Case& c : cases) {
    auto customer = WithAddresses(2);
    customer->SetPhone(c.phoneBefore, 2);
    CString value(c.value);
    EXPECT_EQ(customer->ImportPartAddress(c.field, value, 2, c.onlyIfDifferent), c.answer) << c.what;
    EXPECT_EQ(S(customer->GetPhone(2)), c.phoneAfter) << c.what;
    EXPECT_EQ(S(customer->GetPhone(1)), "A1 phone") << c.what << ": only the address asked for";
  }
}

TEST_F(FieldsTest, ImportOnlyIfDifferentComparesExactly) {
  struct Case {
    const char* what;
    short field;
    const char* value;
    bool answer;
  };
  const Case cases[] = {
      {"same last name", kFieldLastName, "A1 last", false},
      {"another case is another name", kFieldLastName, "a1 LAST", true},
      {"same name", kFieldName, "Acme Ltd", false},
      {"same code", kFieldCode, "ACME", false},
      {"the whole address without its empty lines", kFieldWholeAddress, "Street 1\r2000 Bern", false},
      {"a whole address with its empty line", kFieldWholeAddress, "Street 1\r\r2000 Bern", true},
      {"the folder imports nothing", kFieldFolder, "x", false},
      {"a second-address field imports nothing", kFieldSecondFirst + 1, "x", false},
      {"an unknown field imports nothing", 45, "x", false},
  };
  for (const Case& c : cases) {
    auto customer = WithAddresses(1);
    customer->SetAddr1("Street 1", 1);
    customer->SetPostCode("2000", 1);
    customer->SetTown("Bern", 1);
    CString value(c.value);
    EXPECT_EQ(customer->ImportPartAddress(c.field, value, 1, true), c.answer) << c.what;
  }
  auto customer = WithAddresses(1);
  // The four lines are taken apart by position: street, second line, post code with town, country.
  // The third is split, so the town comes out as Thun without the 3000.
  CString address("Main Road\rUpper Floor\r3000 Thun\rSwitzerland");
  EXPECT_TRUE(customer->ImportPartAddress(kFieldWholeAddress, address, 1, true));
  EXPECT_EQ(S(customer->GetAddr2(1)), "Upper Floor");
  EXPECT_EQ(S(customer->GetTown(1)), "Thun");
  EXPECT_EQ(S(customer->GetCountry(1)), "Switzerland");
}

TEST_F(FieldsTest, ImportingAStateSwitchesStatesOn) {
  auto customer = WithAddresses(1);
  customer->SetState("VIC", 1);
  ASSERT_FALSE(customer->GetHasState());
  CString state("VIC");
  // Turning the switch on counts as a difference in itself: the first import of VIC answers true,
  // the second false, as neither the switch nor the text would change.
  EXPECT_TRUE(customer->ImportPartAddress(kFieldState, state, 1, true)) << "the same text, but states were off";
  EXPECT_TRUE(customer->GetHasState());
  EXPECT_FALSE(customer->ImportPartAddress(kFieldState, state, 1, true)) << "now it is the same";
  CString other("NSW");
  EXPECT_TRUE(customer->ImportPartAddress(kFieldState, other, 1, true));
  EXPECT_EQ(S(customer->GetState(1)), "NSW");
}

TEST_F(FieldsTest, ImportFailsWithoutTheAddress) {
  CCustomer listed(true);  // no lists
  CString value("x");
  // kFieldFolder is among them though it imports nothing for a customer with addresses: the data
  // is looked for before the field is considered.
  for (short field : {kFieldLastName, kFieldFolder, kFieldPhone})
    EXPECT_EQ(FailureOf([&] { listed.ImportPartAddress(field, value, 1, false); }), kErrNoCustomerData) << field;

  auto customer = WithAddresses(1);
  CObjectList* addresses = customer->GetAddressList();
  CDBObject* only = addresses->NthItem(1);
  addresses->Remove(only);
  delete only;
  for (short field : {kFieldLastName, kFieldFolder})
    EXPECT_EQ(FailureOf([&] { customer->ImportPartAddress(field, value, 1, false); }), kErrNoAddressList) << field;
  EXPECT_TRUE(customer->ImportPartAddress(kFieldName, value, 1, false)) << "the name needs no address";
  EXPECT_EQ(S(customer->GetName()), "x");
}

// An import names salespeople by name; a name the office does not know
// must not become a user of the office.
TEST_F(FieldsTest, ImportNeverCreatesASalesperson) {
  struct Case {
    const char* name;
    unsigned long before;
    bool onlyIfDifferent;
    bool answer;
    unsigned long after;
    bool noted;
  };
  // Names are matched without regard to case and stored as the user's number. An empty name clears
  // the salesperson to 0, while an unknown one leaves the earlier number in place, answers false
  // and is put in the notes, with or without onlyIfDifferent.
  const Case cases[] = {
      {"dora DIAZ", 0, false, true, kDora, false},
      {"Dora Diaz", kDora, true, false, kDora, false},
      {"", kDora, true, true, 0, false},
      {"Fritz", 0, false, false, 0, true},
      {"Fritz", 0, true, false, 0, true},
      {"Fritz", kDora, true, false, kDora, true},
      {"Fritz", kDora, false, false, kDora, true},
  };
  for (const Case& c : cases) {
    auto customer = WithAddresses(1);
    customer->SetSalesmanNum(c.before, 1);
    CustomerImportNotes notes;
    CString value(c.name);
    EXPECT_EQ(customer->ImportPartAddress(kFieldSalesperson, value, 1, c.onlyIfDifferent, &notes), c.answer)
        << c.name;
    EXPECT_EQ(customer->GetSalesmanNum(1), c.after) << c.name;
    EXPECT_EQ(notes.unknownSalespeople.count(c.name), c.noted ? 1u : 0u) << c.name;
  }
  EXPECT_EQ(props->Users()->GetNumUsers(), 1) << "no user was added";
}

TEST_F(FieldsTest, PropertyExportTexts) {
  auto* sizeProp = new CCustProp;
  sizeProp->SetStringID(CString("SIZE"));
  sizeProp->SetPropType(kPropNumber);
  auto* noteProp = new CCustProp;
  noteProp->SetStringID(CString("NOTE"));
  noteProp->SetPropType(kPropText);
  noteProp->SetPersonLevel(true);
  props->GetPropList()->Append(sizeProp);
  props->GetPropList()->Append(noteProp);
  // Expected texts come from the program's own formatting function, so the test need not spell out
  // how a number is written. In hundredths mode 1250 is exported as 12.5.
  const std::string number = MakeExportNumberString(1250);
  const std::string hundredths = MakeExportNumberString(12.5);

  auto full = WithAddresses(2);
  full->AddNewPropValue(sizeProp)->SetNumValue(1250);
  const long second = full->GetAddrIDByIndex(2);
  full->AddNewPropValue(noteProp, second)->SetTextValue(CString("two\rlines"));
  // Reused for all rows and not empty at the start, so a lookup that finds nothing has to clear
  // it: the NOTE row without an address and the NONE row must give empty text, not what was there
  // before.
  CString out("stale");
  struct Case {
    const char* code;
    long addressID;
    short mode;
    std::string text;
  };
  // SIZE asked for by the second address answers the company's value. In a text value the carriage
  // return is exported as ¬, which keeps the value on one line.
  const Case fullCases[] = {
      {"SIZE", 0, kPropExportNumber, number},
      {"SIZE", 0, kPropExportHundredths, hundredths},
      {"SIZE", second, 0, S(static_cast<CCustPropValue*>(full->FindPropValueByCode("SIZE", 0))->GetValueName())},
      {"NOTE", second, 0, "two¬lines"},
      {"NOTE", 0, 0, ""},  // the default address has none
      {"NONE", 0, 0, ""},
  };
  for (const Case& c : fullCases) {
    full->GetCustPropExportText(out, c.code, c.addressID, c.mode);
    EXPECT_EQ(S(out), c.text) << c.code << " " << c.mode;
  }

  // At list depth the entry answers: the address's value before the
  // company's.
  CCustomer listed(true);
  auto* entry = new CCustHandle;
  packedtest::Entry e = packedtest::SampleEntry();
  // Placed before the sample's values, so a search that stopped at the first NOTE would answer
  // "company" for address 12 too. The 0 is the address id that marks a value of the company.
  e.values.insert(e.values.begin(), {"NOTE", "company", 0, kPropText, {}});
  ASSERT_TRUE(entry->SetBlock(packedtest::Write(e).bytes));
  listed.SetListData(entry);
  listed.SetDataDepth(kCustDepthListEntry);
  // Address 12 has a NOTE of its own; 13 has none and falls back to the company's. A yes-no value
  // is exported as the word from the string list, not as a number.
  const Case listedCases[] = {
      {"NOTE", 12, 0, "hello"},
      {"NOTE", 13, 0, "company"},
      {"SIZE", 11, kPropExportHundredths, MakeExportNumberString(0.125)},
      {"VIP", 11, 0, plat::IndString(kCustPropYesNoList, kCustPropYesIndex)},
      {"NONE", 11, 0, ""},
  };
  for (const Case& c : listedCases) {
    listed.GetCustPropExportText(out, c.code, c.addressID, c.mode);
    EXPECT_EQ(S(out), c.text) << c.code << " " << c.addressID;
  }
}

TEST_F(FieldsTest, InvoiceAndQuoteNumbersOfTheEntry) {
  CCustomer listed(true);
  auto* entry = new CCustHandle;
  packedtest::Entry e = packedtest::SampleEntry();
  // Invoice numbers stand before the carriage return, quote numbers after it, with tabs between
  // the numbers of a group.
  e.customerStrings[0] = "1001\t1002\rQ7\tQ8";
  ASSERT_TRUE(entry->SetBlock(packedtest::Write(e).bytes));
  listed.SetListData(entry);
  struct Case {
    const char* number;
    bool invoice;
    bool held;
  };
  // A number must match a whole entry of its own group: 100 is merely the start of 1001, and 1001
  // with a tab and 1002 spans two entries. Q7 is not an invoice, nor 1001 a quote, and an empty
  // number is not held.
  const Case cases[] = {
      {"1002", true, true}, {"1001", true, true}, {"100", true, false}, {"1001\t1002", true, false},
      {"Q8", false, true},  {"Q7", true, false},  {"1001", false, false}, {"", true, false},
  };
  for (const Case& c : cases) {
    CString number(c.number);
    EXPECT_EQ(listed.ContainsInvoiceQuoteNum(number, c.invoice), c.held) << c.number << " " << c.invoice;
  }
  auto full = WithAddresses(1);
  CString number("1001");
  EXPECT_FALSE(full->ContainsInvoiceQuoteNum(number, true)) << "a full customer has no entry to ask";
}

TEST_F(FieldsTest, TheNumberingSkipsNumbersTheContactListHolds) {
  plat::FSSpec spec = Spec("props");
  ASSERT_TRUE(props->DoSaveAs(&spec));

  // No contact list to be had: no number rather than one a customer may
  // already hold, and the user is told why.
  EXPECT_EQ(S(GetNewInvQteNum(true)), "");
  // The exception has to stop inside GetNewInvQteNum and become an alert. The failed first attempt
  // is not remembered, so the next call asks the application again and asked reaches 2.
  app->opener = [] { throw CException(-43, 0); };
  EXPECT_EQ(S(GetNewInvQteNum(true)), "");
  EXPECT_EQ(app->asked, 2);
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_NE(alerts.shown[0].find("contact list"), std::string::npos) << alerts.shown[0];

  // Declared outside the opener, which fills it by reference, so the list outlives the call. It
  // goes at the end of the test body, before TearDown destroys the application.
  std::unique_ptr<CContactList> list;
  app->opener = [&] {
    list = std::make_unique<CContactList>();
    auto* held = new CCustomer(true);
    auto* entry = new CCustHandle;
    packedtest::Entry e = packedtest::SampleEntry();
    // Invoices 0001 and 0002 are held, and of the quotes 0001. The repeated 0001 shows that the
    // two kinds are looked up apart.
    e.customerStrings[0] = "0001\t0002\r0001";
    ASSERT_TRUE(entry->SetBlock(packedtest::Write(e).bytes));
    held->SetListData(entry);
    held->SetDataDepth(kCustDepthListEntry);
    list->AddCustomer(held);
  };
  // The last invoice is still 0, as the failed calls used up no number: 1 and 2 are tried and
  // passed over, 3 is free.
  EXPECT_EQ(S(GetNewInvQteNum(true)), "0003") << "0001 and 0002 are held";
  EXPECT_EQ(app->asked, 3);
  // Quotes have their own counter: 0001 is held, so 0002 follows. The next invoice goes on from
  // the stored 3 and gives 0004.
  EXPECT_EQ(S(GetNewInvQteNum(false)), "0002");
  EXPECT_EQ(S(GetNewInvQteNum(true)), "0004");
  EXPECT_EQ(app->asked, 3) << "the open list is asked, not opened again";
  EXPECT_EQ(alerts.shown.size(), 2u);
}

TEST_F(FieldsTest, TheMergedDocumentBecomesALinkInTheCustomersFile) {
  // Without an office file every right is granted: the rights on the
  // customer's file are the quiet addition's own business.
  app->SetPropsDoc(nullptr);
  MakeOwnFile("Ann");
  std::ofstream(folder / "Letter to Ann.rtf") << "{\\rtf1 Dear Ann}";
  plat::FSSpec merged = Spec("Letter to Ann.rtf");
  CMergeObject merge;
  merge.SetMergeFileSpec(&merged, FourCC("MSWD"));

  FileRef ref = Ref("Ann");
  CCustomer ann(&ref, 0, true);
  EXPECT_TRUE(ann.SaveAddMergeFileLink(&merge, "Spring letter"));
  EXPECT_TRUE(alerts.shown.empty());
  {
    // Another customer object opens the file afresh, so the link is shown to be on disk and not
    // just in ann.
    auto listed = Listed("Ann");
    CCustInfo doc(listed.get(), kLoadDocLinks, false, false, false);
    plat::FSSpec spec = Spec("Ann");
    doc.OpenFSFile(&spec);
    CObjectList* links = doc.GetCustObject()->GetDocLinkList();
    ASSERT_EQ(links->GetNumItems(), 1);
    auto* link = static_cast<CFileLink*>(links->NthItem(1));
    EXPECT_EQ(S(link->GetNote()), "Spring letter");
    EXPECT_EQ(link->GetDefAppCreator(), FourCC("MSWD"));
    plat::FSSpec target{};
    link->GetFileSpec(&target);
    // The name is a Pascal string: the byte at 0 is the length and the text starts at 1, so the
    // length is passed on instead of looking for a zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.name + 1), target.name[0]), "Letter to Ann.rtf");
  }

  // Nothing merged: nothing to record and nothing to say.
  CMergeObject none;
  EXPECT_FALSE(ann.SaveAddMergeFileLink(&none, nullptr));
  EXPECT_TRUE(alerts.shown.empty());

  // A customer without a file, and one whose file is gone, are told.
  CCustomer unsaved(false);
  unsaved.SetName("Bea");
  EXPECT_FALSE(unsaved.SaveAddMergeFileLink(&merge, nullptr));
  FileRef goneRef = Ref("Gone");
  CCustomer gone(&goneRef, 0, true);
  EXPECT_FALSE(gone.SaveAddMergeFileLink(&merge, nullptr));
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_NE(alerts.shown[0].find("Bea"), std::string::npos) << alerts.shown[0];
  EXPECT_NE(alerts.shown[1].find("merged document"), std::string::npos) << alerts.shown[1];
}

}  // namespace customer_fields_test
}  // namespace recordstest

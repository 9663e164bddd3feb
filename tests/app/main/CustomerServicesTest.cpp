// What the application answers for the customer records: the custom
// properties' values, customers and quiet customer documents, and the
// queued customer-summary updates; a quiet property change written into a
// customer's own file and into a group customer's sub-file.

#include "tests/contacts/records/CustomerFilesFixture.h"

#include <chrono>
#include <memory>
#include <utility>

#include "app/main/CQuoteApp.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustGroupDoc.h"
#include "ui/menus/AppDocServices.h"
#include "contacts/records/CCustProp.h"
#include "documents/links/CFileHotLink.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/CCheckSharedFile.h"
#include "framework/menus/CBartender.h"
#include "store/objects/CIdleListDispose.h"
#include "tests/documents/PropsFileFixture.h"
#include "store/objects/CRecentFile.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/menus/CRecentMenu.h"

namespace recordstest {
namespace customer_services_test {

// Fixture that stands up an application with a properties document and a menu bar on top of the
// base fixture's customer files. SetColour writes through the properties document, and Colour
// reads back through a newly opened customer document, so the tests compare what reached the file,
// not what an object in memory still holds.
class CustomerServicesTest : public CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    // A customer opened here opens in its window, whose popups need the
    // menu bar.
    bartender = std::make_unique<CBartender>(0);
    gBartender = bartender.get();
    app = std::make_unique<CQuoteApp>();
    // The fixture keeps ownership of the properties file; the application gets only the raw
    // pointer.
    props = std::make_unique<propstest::PropsFile>();
    app->SetPropsDoc(props.get());
  }
  void TearDown() override {
    // The application lets go of the properties document before that document is destroyed, so it
    // isn't left with a dangling pointer. The null test is needed because a test may already have
    // destroyed the application itself.
    if (app) app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    // The global is cleared before its object goes, since it points at what the unique_ptr owns.
    gBartender = nullptr;
    bartender.reset();
    CustomerFilesTest::TearDown();
  }
  // Sets the text property "Colr" of the customer in the file quietly.
  void SetColour(const std::string& file, long sub, const char* colour) {
    // A sub of 0 addresses a customer with a file of its own, such as "Acme"; any other number
    // picks the customer inside a group file, such as 7 in "Team".
    auto customer = Listed(file, sub);
    CCustPropValue value;
    value.SetStringID(CString("Colr"));
    value.SetPropType(kPropText);
    value.SetText(colour);
    props->SetCustPropQuiet(customer.get(), &value);
  }
  // The colour and the number of values the customer's file holds.
  std::pair<std::string, long> Colour(const std::string& file, long sub) {
    auto customer = Listed(file, sub);
    // The document is declared after the customer it is built on, so it is destroyed first.
    CCustInfo doc(customer.get(), kLoadMaskFull, false, false, false);
    plat::FSSpec spec = Spec(file);
    doc.OpenFSFile(&spec);
    CCustomer* read = doc.GetCustObject();
    // The text is copied into the pair's std::string before the document and customer are
    // destroyed on return. The count tells a replaced value from an added one: one colour set
    // twice must still give 1.
    return {static_cast<const char*>(read->FindTextPropValueByCode("Colr", 0)), read->GetPropValueList()->GetNumItems()};
  }

  std::unique_ptr<CBartender> bartender;
  std::unique_ptr<CQuoteApp> app;
  std::unique_ptr<propstest::PropsFile> props;
};

TEST_F(CustomerServicesTest, TheApplicationAnswersForTheCustomerRecordsWhileItLives) {
  CustPropContacts* contacts = GetCustPropContacts();
  ASSERT_NE(contacts, nullptr);
  ASSERT_NE(GetCustPropWindows(), nullptr);
  ASSERT_NE(CustomerSummaryService(), nullptr);
  // The unique_ptr takes over the object made, so the test frees it.
  std::unique_ptr<CCustomerBase> customer(contacts->MakeCustomer());
  EXPECT_NE(dynamic_cast<CCustomer*>(customer.get()), nullptr);
  std::unique_ptr<CCustPropValueBase> value(contacts->MakeCustPropValue());
  EXPECT_NE(dynamic_cast<CCustPropValue*>(value.get()), nullptr);
  EXPECT_EQ(contacts->RunEditPropDlog(nullptr, nullptr, props.get()), cmdCancel) << "no definition: cancelled";
  EXPECT_FALSE(contacts->ContactListOpen());
  EXPECT_EQ(GetCustPropWindows()->MakePropValueEditor(nullptr, 1048, 0), nullptr) << "no enclosure: no editor";

  // Same order as TearDown, run early so that the three getters can be checked after the
  // application's end. TearDown then finds a null app and skips it.
  app->SetPropsDoc(nullptr);
  props.reset();
  app.reset();
  EXPECT_EQ(GetCustPropContacts(), nullptr);
  EXPECT_EQ(GetCustPropWindows(), nullptr);
  EXPECT_EQ(CustomerSummaryService(), nullptr);
}

TEST_F(CustomerServicesTest, AQuietPropertyChangeReachesAFileOfItsOwnAndAGroupSubFile) {
  MakeOwnFile("Acme");
  MakeGroupFile("Team");
  AddGroupCustomer("Team", 7, "Beta");
  AddGroupCustomer("Team", 9, "Gamma");

  SetColour("Acme", 0, "Blue");
  SetColour("Team", 7, "Green");
  EXPECT_EQ(Colour("Acme", 0), std::make_pair(std::string("Blue"), 1L));
  EXPECT_EQ(Colour("Team", 7), std::make_pair(std::string("Green"), 1L));
  // An empty text with a count of 0 means that no value exists at all, not that one was stored
  // empty.
  EXPECT_EQ(Colour("Team", 9), std::make_pair(std::string(""), 0L)) << "the group's other customer is untouched";

  // A second change rewrites the value in place.
  SetColour("Team", 7, "Red");
  // Still 1 after Green and then Red, so the second change did not append another value.
  EXPECT_EQ(Colour("Team", 7), std::make_pair(std::string("Red"), 1L));
  auto summary = ReadSummary("Team", 7);
  ASSERT_NE(summary, nullptr);
  EXPECT_STREQ(static_cast<const char*>(static_cast<CCustHandle*>(summary->GetHeader())->GetStringData(kEntryName, 0)),
               "Beta")
      << "the summary is written again with the customer";
}

TEST_F(CustomerServicesTest, AContactInAGroupFileOpensFromTheRecentMenuAndFromALink) {
  MakeGroupFile("Team");
  AddGroupCustomer("Team", 7, "Beta");
  AddGroupCustomer("Team", 9, "Gamma");
  plat::FSSpec spec = Spec("Team");

  CLinkDocument* linked = app->FindOrOpenSubContactDoc(spec, 9);
  ASSERT_NE(linked, nullptr);
  ASSERT_NE(linked->AsCustomerDoc(), nullptr);
  EXPECT_STREQ(static_cast<const char*>(linked->AsCustomerDoc()->GetCustomerName()), "Gamma");
  EXPECT_EQ(app->FindOrOpenSubContactDoc(spec, 9), linked) << "an open document is found, not opened again";

  // The Recent menu names the same contact by its group file's reference.
  const long before = app->GetDirectors()->GetNumItems();
  // The cast reaches the overload that takes a file reference. Its outcome is read from the number
  // of directors: contact 9 is already open and adds none, while contact 7 adds one.
  static_cast<AppDocServices*>(app.get())->FindOrOpenSubContactDoc(Ref("Team"), 9);
  EXPECT_EQ(app->GetDirectors()->GetNumItems(), before);
  static_cast<AppDocServices*>(app.get())->FindOrOpenSubContactDoc(Ref("Team"), 7);
  EXPECT_EQ(app->GetDirectors()->GetNumItems(), before + 1);
  CCustInfo* beta = FindSubContactDoc(spec, 7);
  ASSERT_NE(beta, nullptr);
  EXPECT_STREQ(static_cast<const char*>(beta->GetCustObject()->GetName()), "Beta");

  plat::FSSpec gone = Spec("Gone");
  // The missing file must surface as a failure carrying the file-not-found code, not as a null
  // result.
  EXPECT_EQ(FailureOf([&] { app->FindOrOpenSubContactDoc(gone, 7); }), plat::fnfErr)
      << "a link looks for a file that is gone";
  beta->Close(false);
  dynamic_cast<CCustInfo*>(linked)->Close(false);
}

TEST_F(CustomerServicesTest, AGroupContactChosenInTheRecentMenuOrThroughALinkOpensItsOwnDocument) {
  MakeGroupFile("Team");
  AddGroupCustomer("Team", 7, "Beta");
  AddGroupCustomer("Team", 9, "Gamma");
  plat::FSSpec spec = Spec("Team");
  auto nameOf = [](CCustInfo* doc) { return std::string(static_cast<const char*>(doc->GetCustObject()->GetName())); };

  // The Recent menu's entry, as the contact's document made it when it opened.
  std::unique_ptr<CRecentFile> entry;
  {
    CCustInfo* gamma = FindOrOpenSubContactDoc(spec, 9);
    ASSERT_NE(gamma, nullptr);
    // The entry is made while the document is open but outlives it, so the later ShowDoc has to
    // find the contact from the entry alone.
    entry.reset(CRecentMenu::MakeEntry(gamma));
    gamma->Close(false);
  }
  // Without this check the next step could pass by finding a document that was still open.
  ASSERT_EQ(FindSubContactDoc(spec, 9), nullptr);
  EXPECT_EQ(entry->subContactID, 9);
  CRecentMenu::ShowDoc(*entry);
  CCustInfo* chosen = FindSubContactDoc(spec, 9);
  ASSERT_NE(chosen, nullptr) << "chosen in the Recent menu, the contact's document opens";
  EXPECT_EQ(nameOf(chosen), "Gamma");

  // A link to the group's other contact, as a drag out of a list makes it.
  CFileHotLink link;
  FileRef team = Ref("Team");
  link.SetFileSpec(&team, 7);
  EXPECT_EQ(link.GetFileType(), kGroupFileType);
  link.OpenLink(true);
  CCustInfo* linked = FindSubContactDoc(spec, 7);
  ASSERT_NE(linked, nullptr) << "followed, the link opens the contact's document";
  EXPECT_EQ(nameOf(linked), "Beta");
  const long open = app->GetDirectors()->GetNumItems();
  // Following the link twice must leave the director count as it was after the first time.
  link.OpenLink(true);
  EXPECT_EQ(app->GetDirectors()->GetNumItems(), open) << "followed again, the open document is found";
  linked->Close(false);
  chosen->Close(false);
}

TEST_F(CustomerServicesTest, ADeletedDefinitionLeavesNoValueInAnyListedCustomer) {
  auto* prop = new CCustProp;
  prop->SetStringID(CString("Colr"));
  prop->SetName("Colour");
  prop->SetPropType(kPropText);
  // The test never deletes the definition after handing it to the list, and uses the same pointer
  // below to name the property to remove.
  props->GetPropList()->Append(prop);
  MakeOwnFile("Acme");
  MakeOwnFile("Brill");
  MakeOwnFile("Cato");
  MakeGroupFile("Team");
  AddGroupCustomer("Team", 7, "Dora");
  SetColour("Acme", 0, "Blue");
  SetColour("Team", 7, "Green");

  CustPropContacts* contacts = GetCustPropContacts();
  ASSERT_NE(contacts, nullptr);
  // This has to run before the list is constructed, because constructing one is what makes
  // ContactListOpen answer true.
  EXPECT_FALSE(contacts->RemovePropertyFromAllCusts(prop)) << "refused without a contact list";
  auto list = std::make_unique<CContactList>();
  EXPECT_TRUE(contacts->ContactListOpen());
  for (auto [file, sub] : {std::pair<const char*, long>{"Acme", 0}, {"Brill", 0}, {"Cato", 0}, {"Team", 7}}) {
    // release() gives up the unique_ptr's ownership, so from here the list works with a raw
    // pointer.
    CCustomer* listed = Listed(file, sub).release();
    list->AddCustomer(listed);
    ASSERT_TRUE(list->Load1Customer(listed)) << file;
  }
  // Positions count from 1 in the order added: Acme, Brill, Cato, Team 7. The found flag is used
  // because a missing value also reads as an empty text.
  auto listedValue = [&](long i) {
    bool found = false;
    auto* c = static_cast<CCustomer*>(list->GetCustList()->NthItem(i));
    (void)c->FindTextPropValueByCode("Colr", 0, &found);
    return found;
  };
  ASSERT_TRUE(listedValue(1));
  ASSERT_FALSE(listedValue(2));
  ASSERT_TRUE(listedValue(4));
  // A customer without a value is never opened: its file stays as it was.
  const auto untouched = fs::last_write_time(folder / "Cato");
  // Setting the time back an hour makes a rewrite show even where the file system's timestamps are
  // coarse.
  fs::last_write_time(folder / "Cato", untouched - std::chrono::hours(1));
  // Read back instead of computed, as the file system may round the time it was given.
  const auto old = fs::last_write_time(folder / "Cato");

  EXPECT_TRUE(contacts->RemovePropertyFromAllCusts(prop));
  EXPECT_EQ(Colour("Acme", 0).first, "");
  EXPECT_EQ(Colour("Team", 7).first, "");
  EXPECT_EQ(fs::last_write_time(folder / "Cato"), old);
  ASSERT_EQ(list->GetCustList()->GetNumItems(), 4);
  // Checks the customers held in memory as well; the Colour calls above looked only at the files.
  for (long i = 1; i <= 4; ++i) EXPECT_FALSE(listedValue(i)) << i;
  EXPECT_EQ(gWaiter, nullptr);

  list.reset();
  EXPECT_FALSE(contacts->ContactListOpen());
  // The closed list's customers wait for idle turns that will not come.
  CQuoteApp::DisposePendingLists();
}

}  // namespace customer_services_test
}  // namespace recordstest

// The customer window's links page in a running program: the customer's
// own links, removed and described in place by clicks and keys, the
// contacts of the open contact list linking to it, and drops of other
// customers, each held to the user's change right on the customer file.

#include "contacts/window/CLinkInfoPane.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustLink.h"
#include "contacts/records/CCustomerDoc.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/LinkIds.h"
#include "documents/links/LinkServices.h"
#include "documents/office/PropsIds.h"
#include "framework/core/Failures.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "tests/contacts/window/AddressPageFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "tests/ui/dialogs/ScreenPoints.h"

namespace contactswindowtest {
namespace link_info_pane_test {

// The customer file rights the links page asks (all customers) come from
// these three.
constexpr long kCustomerGroups[] = {1000, 2000, 3000};

// The test's own folder of customer files.
std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

FileRef NamedRef(const std::string& name) {
  plat::FSSpec spec{};
  const std::filesystem::path path = Folder() / name;
  if (!std::filesystem::exists(path)) std::ofstream(path).put('\0');
  plat::PathToFSSpec(path, &spec);
  FileRef file{};
  FSSpec2FileRef(spec, &file);
  return file;
}

// Opening a linked file finds the documents the test names.
class TestLinkApp : public CLinkApplication {
 public:
  bool OfficeFoldersScanned() override { return true; }
  void ScanAppFolder(short) override {}
  std::vector<DirRef> GetOfficeFolders() override { return {}; }
  bool ChooseFileFromList(CArray*, ConstStringPtr, const char*, FileRef*) override { return false; }
  bool FindLostFile(ConstStringPtr, OSType, short, plat::FSSpec*) override { return false; }
  CLinkDocument* FindDoc(const plat::FSSpec&) override { return open; }
  CLinkDocument* OpenFSDocument(const plat::FSSpec&, OSType, bool) override {
    ++opened;
    return nullptr;
  }
  CLinkDocument* FindOrOpenSubContactDoc(const plat::FSSpec&, long) override {
    ++opened;
    return nullptr;
  }
  void Dial(const CString&, short, const FileRef&, long) override {}
  CLinkDocument* open = nullptr;
  int opened = 0;
};

class LinksPageTest : public AddressPageTest {
 protected:
  void SetUp() override {
    AddressPageTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-links-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Folder() = pattern;
    SetLinkApplication(&linkApp);
  }
  void TearDown() override {
    SetLinkApplication(nullptr);
    if (gCustomerDoc == contacts.get()) gCustomerDoc = nullptr;
    // As the document tells its window before its customer goes.
    if (links) links->CancelCustomerDependency();
    links = nullptr;
    CloseWindow();
    if (other) {
      other->SetChanged(false);
      other->Close(false);
      other = nullptr;
    }
    contacts.reset();
    AddressPageTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
  }

  // The customer's document with the links page as its window's page.
  CLinkInfoPane* OpenLinks(CCustomer* customer) {
    doc = new CCustInfo(customer, kLoadMaskAll, false, false, true);
    window = new CToggleResizeWind(1, kAddressDialog, doc, 1);
    doc->SetWindow(window);
    links = new CLinkInfoPane(window);
    window->SetPaneInfo(0, links, 0, 0, 0, reinterpret_cast<const unsigned char*>("\x05" "Links"));
    window->GoPage(0);
    window->Select();
    RunWith([] {});
    return links;
  }

  // A customer known by its own file.
  static CCustomer* Named(const char* name, const char* file, std::vector<std::pair<const char*, const char*>> people) {
    CCustomer* c = Customer(name, people, true);
    const FileRef ref = NamedRef(file);
    c->SetFileSpec(&ref, 0);
    return c;
  }
  static CCustLink* LinkTo(CCustomer* holder, const char* file, const char* description, const char* display,
                           long storedID = 0) {
    auto* link = new CCustLink;
    const FileRef ref = NamedRef(file);
    const long sub = 0;
    link->SetFileSpec(&ref, &sub);
    link->SetName(description);
    link->SetLastContactDisplay(display);
    if (storedID) link->SetResID(storedID);
    holder->GetChildLinkList()->Append(link);
    return link;
  }

  // The rows of a table: display text and description.
  static std::vector<std::string> Rows(CDisplayCustLinkTable* table) {
    std::vector<std::string> out;
    for (long row = 0; row < table->GetLinks()->GetNumItems(); ++row) {
      CCustLink* link = table->GetLink(row);
      out.push_back(S(link->GetLastContactDisplay()) + " | " + S(link->GetName()));
    }
    return out;
  }

  void ClickCell(CDisplayCustLinkTable* table, short row, short column) {
    const Point where = uitest::Centre(uitest::CellOnScreen(table, Point{row, column}));
    RunWith([&] { PostClick(where); });
  }

  // The clip form of a hot link to a customer's file, as a drag brings it.
  static std::unique_ptr<CDBStream> HotLinkTo(const char* file) {
    auto stream = std::make_unique<CDBStream>(kStreamVersion);
    CFileHotLink hot;
    FileRef ref = NamedRef(file);
    hot.SetFileSpec(&ref, 0);
    hot.SetFileType(kCustFileType, nullptr);
    hot.GetClipData(stream.get());
    return stream;
  }

  std::unique_ptr<CCustomerDoc> contacts = std::make_unique<CCustomerDoc>(false, 0, FourCC("CNdx"));
  TestLinkApp linkApp;
  CLinkInfoPane* links = nullptr;  // the window's
  CCustInfo* other = nullptr;      // a second open customer
};

TEST_F(LinksPageTest, LiveLinksAreListedAndClearRemovesANewOneAtOnceAndMarksAStoredOne) {
  CCustomer* harbour = Named("Harbour Tiles", "Harbour", {{"Ann", "Lee"}});
  LinkTo(harbour, "Acme", "Supplier", "Acme Ltd", 31);
  LinkTo(harbour, "Gone", "Old partner", "Gone Ltd", 32)->SetResState(kResStateDeleted, true);
  LinkTo(harbour, "Bolt", "Branch", "Bolt Group");
  OpenLinks(harbour);
  CEditCustLinkTable* table = links->GetLinksTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"Acme Ltd | Supplier", "Bolt Group | Branch"}))
      << "a link marked deleted is not shown";
  CObjectList* own = Working()->GetChildLinkList();
  ASSERT_EQ(own->GetNumItems(), 3);

  // The link added since the last save: out of the customer at once.
  ClickCell(table, 1, 0);
  links->DoCommand(21);
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"Acme Ltd | Supplier"}));
  EXPECT_EQ(own->GetNumItems(), 2);
  EXPECT_TRUE(doc->GetChanged());

  // The stored one stays in the customer, marked, until the save removes it.
  ClickCell(table, 0, 0);
  links->DoCommand(21);
  EXPECT_TRUE(Rows(table).empty());
  ASSERT_EQ(own->GetNumItems(), 2);
  auto* stored = static_cast<CCustLink*>(own->NthItem(1));
  EXPECT_EQ(stored->GetResID(), 31);
  EXPECT_TRUE(stored->GetResState(kResStateDeleted));

  // Clear with nothing selected removes nothing.
  links->DoCommand(21);
  EXPECT_EQ(own->GetNumItems(), 2);
}

TEST_F(LinksPageTest, ADescriptionTypedInPlaceIsStoredChangedAndShownByTheOtherCustomersLinkedFromList) {
  CCustomer* harbour = Named("Harbour Tiles", "Harbour", {{"Ann", "Lee"}});
  CCustLink* link = LinkTo(harbour, "Bolt", "Related contact", "Bolt Group", 40);
  OpenLinks(harbour);
  CEditCustLinkTable* table = links->GetLinksTable();
  link = table->GetLink(0);
  ASSERT_NE(link, nullptr);
  EXPECT_FALSE(link->GetResState(kResStateChanged));

  // The name column takes no editor.
  ClickCell(table, 0, 0);
  EXPECT_EQ(table->GetEditDude(), nullptr);

  ClickCell(table, 0, 1);
  auto* editor = dynamic_cast<CCustLinkEditField*>(table->GetEditDude());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetLink(), link);
  EXPECT_EQ(S(editor->GetTextCString()), "Related contact");
  RunWith([&] {
    editor->SelectAll(true);
    PostText("Head office");
    PostKey('\r');
  });
  EXPECT_EQ(table->GetEditDude(), nullptr) << "Return ends the edit";
  EXPECT_EQ(S(link->GetName()), "Head office");
  EXPECT_TRUE(link->GetResState(kResStateChanged));
  EXPECT_TRUE(doc->GetChanged());

  // Bolt's page lists Harbour (from the contact list) with the new words.
  contacts->AddCustomer(new CCustomer(*Working()));
  gCustomerDoc = contacts.get();
  CCustomer* bolt = Named("Bolt Group", "Bolt", {{"Tom", "Hale"}});
  std::unique_ptr<CCustomer> owned(bolt);
  CDisplayCustLinkTable* from = links->GetLinkedFromTable();
  from->BuildParentList(bolt);
  EXPECT_FALSE(from->IsPending());
  EXPECT_EQ(Rows(from), (std::vector<std::string>{"Harbour Tiles | Head office"}));
}

TEST_F(LinksPageTest, WithoutAContactListTheLinkedFromTableWaitsThenFillsAtTheIdleOnceOneOpens) {
  CCustomer* harbour = Named("Harbour Tiles", "Harbour", {{"Ann", "Lee"}});
  LinkTo(harbour, "Acme", "Supplier", "Acme Ltd");
  OpenLinks(harbour);
  CDisplayCustLinkTable* from = links->GetLinkedFromTable();
  EXPECT_TRUE(from->IsPending());
  EXPECT_TRUE(Rows(from).empty());
  SavePNG("links-page-pending.png");

  // The contact list: one customer linking twice (listed once, with its
  // first description), one with no name (shown by its default contact),
  // one linking elsewhere.
  CCustomer* acme = Named("Acme Ltd", "Acme", {{"Jo", "Park"}});
  LinkTo(acme, "Harbour", "Customer", "Harbour Tiles");
  LinkTo(acme, "Harbour", "Also customer", "Harbour Tiles");
  CCustomer* nameless = Named("", "Nameless", {{"Ann", "Lee"}});
  LinkTo(nameless, "Harbour", "Employer", "Harbour Tiles");
  CCustomer* bolt = Named("Bolt Group", "Bolt", {{"Tom", "Hale"}});
  LinkTo(bolt, "Acme", "Partner", "Acme Ltd");
  for (CCustomer* c : {acme, nameless, bolt}) contacts->AddCustomer(c);
  gCustomerDoc = contacts.get();

  // The page's idle work, while the user is on the page.
  ClickCell(links->GetLinksTable(), 0, 0);
  RunWith([] {});
  EXPECT_FALSE(from->IsPending());
  EXPECT_EQ(Rows(from), (std::vector<std::string>{"Acme Ltd | Customer", "Ann Lee | Employer"}));
  RunWith([] {});
  SavePNG("links-page.png");

  // Dropping the customer goes back to waiting.
  links->CancelCustomerDependency();
  EXPECT_TRUE(from->IsPending());
  EXPECT_TRUE(Rows(links->GetLinksTable()).empty());
}

TEST_F(LinksPageTest, ADroppedCustomerBecomesALinkOnlyWithTheChangeRight) {
  CCustomer* harbour = Named("Harbour Tiles", "Harbour", {{"Ann", "Lee"}});
  OpenLinks(harbour);
  // Acme's own window is open.
  other = new CCustInfo(Named("Acme Ltd", "Acme", {{"Jo", "Park"}}), kLoadMaskAll, false, false, true);
  linkApp.open = other;

  // Refused the change right on customer files: the drop adds nothing.
  for (long group : kCustomerGroups) Rights(group, kRightSee);
  plat::ClearAlertsShown();
  {
    auto stream = HotLinkTo("Acme");
    const short failed = recordstest::FailureOf([&] {
      EXPECT_EQ(links->Install1Clone(kTagCFileHotLink, nullptr, nullptr, stream.get()), 0);
    });
    EXPECT_TRUE(failed == 0 || failed == kFailCancelled);
  }
  EXPECT_EQ(Working()->GetChildLinkList()->GetNumItems(), 0);
  EXPECT_TRUE(Rows(links->GetLinksTable()).empty());
  EXPECT_EQ(plat::AlertsShown().size(), 1u) << "the rights test tells the user";
  EXPECT_FALSE(doc->GetChanged());

  // Granted: a link with the default description, in the table and the customer.
  for (long group : kCustomerGroups) Rights(group, kRightSee | kRightChange);
  {
    auto stream = HotLinkTo("Acme");
    EXPECT_EQ(links->Install1Clone(kTagCFileHotLink, nullptr, nullptr, stream.get()), 0);
  }
  EXPECT_EQ(Rows(links->GetLinksTable()), (std::vector<std::string>{"Acme Ltd | Related contact"}));
  ASSERT_EQ(Working()->GetChildLinkList()->GetNumItems(), 1);
  EXPECT_EQ(linkApp.opened, 0) << "the open document was used";
  EXPECT_TRUE(doc->GetChanged());

  // A contact person's hot link links the whole customer owning the address.
  {
    auto stream = std::make_unique<CDBStream>(kStreamVersion);
    CAddressHotLink person;
    FileRef ref = NamedRef("Acme");
    person.SetFileSpec(&ref, 0);
    person.SetFileType(kCustFileType, nullptr);
    person.SetSourceID(2);
    person.GetClipData(stream.get());
    EXPECT_EQ(links->Install1Clone(kTagCAddressHotLink, nullptr, nullptr, stream.get()), 0);
  }
  EXPECT_EQ(Rows(links->GetLinksTable()),
            (std::vector<std::string>{"Acme Ltd | Related contact", "Acme Ltd | Related contact"}))
      << "the same customer dropped twice makes two links";

  // Other class tags are not the page's.
  {
    auto stream = HotLinkTo("Acme");
    EXPECT_EQ(links->Install1Clone(kTagCFileLink, nullptr, nullptr, stream.get()), 0);
  }
  EXPECT_EQ(Working()->GetChildLinkList()->GetNumItems(), 2);

  // A file that no document holds and that cannot be opened adds nothing.
  linkApp.open = nullptr;
  {
    auto stream = HotLinkTo("Nowhere");
    EXPECT_EQ(links->Install1Clone(kTagCFileHotLink, nullptr, nullptr, stream.get()), 0);
  }
  EXPECT_EQ(Working()->GetChildLinkList()->GetNumItems(), 2);
}

TEST_F(LinksPageTest, ARowDraggedOutIsAHotLinkToTheLinkedCustomer) {
  CCustomer* harbour = Named("Harbour Tiles", "Harbour", {{"Ann", "Lee"}});
  LinkTo(harbour, "Acme", "Supplier", "Acme Ltd");
  OpenLinks(harbour);
  CDBStream stream(kStreamVersion);
  links->GetLinksTable()->Get1Clone(0, Point{}, &stream);
  CFileHotLink hot;
  hot.SetClipData(&stream);
  FileRef file{};
  long sub = -1;
  hot.GetFileSpec(&file, &sub);
  const FileRef acme = NamedRef("Acme");
  EXPECT_TRUE(EqualFileRef(file, acme));
  EXPECT_EQ(sub, 0);
  EXPECT_EQ(S(hot.GetName()), "Acme Ltd");

  // Get Info on a link whose customer's file is gone opens nothing; the
  // opening tells the user the file was not found.
  CCustLink* gone = LinkTo(Working(), "Gone", "Old partner", "Gone Ltd");
  std::filesystem::remove(Folder() / "Gone");
  EXPECT_EQ(recordstest::FailureOf([&] { links->GetLinksTable()->DoObjectGetInfo(gone); }), plat::fnfErr);
}

}  // namespace link_info_pane_test
}  // namespace contactswindowtest

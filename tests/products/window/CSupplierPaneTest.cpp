// The suppliers page of the product window: a typed supplier name until
// contacts are dropped on the page, then a table of links to them; where
// a dropped link goes, which links are taken, the suppliers' change
// right, removing links and opening the linked contact.

#include <fstream>
#include <string>
#include <vector>

#include "contacts/records/CCustInfo.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/LinkIds.h"
#include "documents/links/LinkServices.h"
#include "platform/draw/Screen.h"
#include "platform/text/Utf8.h"
#include "products/window/CSupplierPane.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/DialogFields.h"
#include "tests/products/window/PriceInfoDocFixture.h"
#include "util/files/FileRefs.h"

namespace priceinfotest {
namespace {

// Opening a linked file only records which file was asked for.
class RecordingLinkApp : public CLinkApplication {
 public:
  // Folders count as scanned, yet none are listed, and the lookups below find nothing. The two
  // open calls are the ones that leave a trace a test can read.
  bool OfficeFoldersScanned() override { return true; }
  void ScanAppFolder(short) override {}
  std::vector<DirRef> GetOfficeFolders() override { return {}; }
  bool ChooseFileFromList(CArray*, ConstStringPtr, const char*, FileRef*) override { return false; }
  bool FindLostFile(ConstStringPtr, OSType, short, plat::FSSpec*) override { return false; }
  CLinkDocument* FindDoc(const plat::FSSpec&) override { return nullptr; }
  // Keeps just the name of the file asked for and returns null, so no document is made.
  // FindOrOpenSubContactDoc adds to the same list, so a test that compares the whole list also
  // proves that the two were called just once between them.
  CLinkDocument* OpenFSDocument(const plat::FSSpec& spec, OSType, bool) override {
    opened.emplace_back(plat::PStringView(spec.name));
    return nullptr;
  }
  CLinkDocument* FindOrOpenSubContactDoc(const plat::FSSpec& spec, long) override {
    opened.emplace_back(plat::PStringView(spec.name));
    return nullptr;
  }
  void Dial(const CString&, short, const FileRef&, long) override {}
  std::vector<std::string> opened;
};

// Fixture for the suppliers page. It registers linkApp as the application links open files
// through, and its helpers build a link's clip data, install it on the page as a drop would, and
// read fields and table rows back as plain strings.
class SupplierPageTest : public PriceInfoDocTest {
 protected:
  void SetUp() override {
    PriceInfoDocTest::SetUp();
    SetLinkApplication(&linkApp);
  }
  void TearDown() override {
    // The base goes first, so linkApp is still registered while the document fixture is taken
    // down. The pointer must be cleared after that, because linkApp is a member and dies with the
    // fixture.
    PriceInfoDocTest::TearDown();
    SetLinkApplication(nullptr);
  }
  CSupplierPane* Page(CPriceInfoDoc* doc) {
    paneInfoStruct info;
    // The pane is looked up by page number in the window. The cast gives null if another kind of
    // pane sits there, which is why each test asserts the result before using it.
    doc->GetToggleWindow()->GetPaneInfo(kPriceInfoSuppliersPage, &info);
    return dynamic_cast<CSupplierPane*>(info.pane);
  }
  // The clip form of a link to a file of the test's folder, as a drag
  // from a contact window or list brings it.
  std::unique_ptr<CDBStream> LinkTo(const std::string& file, OSType type,
                                    unsigned short tag = kTagCFileHotLink) {
    const std::filesystem::path path = folder / file;
    // Makes a one-byte file the first time a name is used, so that the link names a file that
    // exists. A file already there is left as it is.
    if (!std::filesystem::exists(path)) std::ofstream(path).put('\0');
    plat::FSSpec spec{};
    plat::PathToFSSpec(path, &spec);
    FileRef ref{};
    FSSpec2FileRef(spec, &ref);
    auto stream = std::make_unique<CDBStream>(kStreamVersion);
    // The smart pointer owns the link and frees it on return; the stream keeps only the clip data
    // written to it. The tag picks the class made, and it must be one derived from CFileHotLink
    // for the calls below.
    std::unique_ptr<CDBObject> made(MakeLinkObject(tag, 0));
    auto* link = dynamic_cast<CFileHotLink*>(made.get());
    link->SetFileSpec(&ref, 0);
    link->SetFileType(type, nullptr);
    // The name has two lines parted by a return, the first being the file's name. Rows shows the
    // return as a blank, so tests can cut a row at its first blank to get the file name.
    link->SetHotLinkName(CString((file + "\rJo Park").c_str()), false);
    link->GetClipData(stream.get());
    return stream;
  }
  CDBObject* Drop(CSupplierPane* page, const std::string& file, OSType type = kCustFileType,
                  unsigned short tag = kTagCFileHotLink) {
    // Calls the page's install step directly, without a mouse drag. The result is the link added,
    // or null when the page turns it down.
    auto stream = LinkTo(file, type, tag);
    return page->Install1Clone(tag, nullptr, nullptr, stream.get());
  }
  static std::string Text(CSupplierPane* page, short item) { return StdString(GetFieldCString(page, item)); }
  static std::vector<std::string> Rows(CSupplierPane* page) {
    std::vector<std::string> rows;
    CObjectList* links = page->GetTable()->GetObjectList();
    for (long i = 1; i <= links->GetNumItems(); ++i) rows.push_back(StdString(CSupplierTable::RowText(links->NthItem(i))));
    return rows;
  }

  RecordingLinkApp linkApp;
};

TEST_F(SupplierPageTest, TheFirstContactSwitchesToTheTableAndTheLastRemovedSwitchesBack) {
  // Both are set on the product before its window opens, so the page starts with them and in name
  // mode.
  apple->SetSupplier("Corner Shop");
  apple->SetPurchaseDescription("Crate of apples");
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  CSupplierPane* page = Page(doc);
  ASSERT_NE(page, nullptr);
  doc->ShowPage(kPriceInfoSuppliersPage);
  EXPECT_FALSE(page->IsListMode());
  EXPECT_EQ(Text(page, kSupplierNameItem), "Corner Shop");
  EXPECT_EQ(Text(page, kSupplierPurchaseItem), "Crate of apples");

  ASSERT_NE(Drop(page, "Acme"), nullptr);
  EXPECT_TRUE(page->IsListMode());
  EXPECT_EQ(Text(page, kSupplierNameItem), "") << "the typed name is emptied";
  EXPECT_EQ(Rows(page), (std::vector<std::string>{"Acme Jo Park"})) << "returns drawn as blanks";
  EXPECT_TRUE(doc->GetChanged());
  // Tested as a mask, since other change bits may be set beside this one.
  EXPECT_TRUE(doc->GetLogChange().second & 128);
  doc->GetToggleWindow()->Update();
  const auto png = std::filesystem::path(::testing::TempDir()) / "vq-supplier-page.png";
  EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(doc->GetToggleWindow(), plat::kWindowStructureRgn)), plat::noErr);
  // CollectData moves the fields into the document's copy of the product. The supplier becomes
  // empty because the first drop emptied its field, while the purchase text is kept.
  page->CollectData();
  EXPECT_EQ(StdString(doc->GetCopyObject()->GetSupplier()), "");
  EXPECT_EQ(StdString(doc->GetCopyObject()->GetPurchaseDescription()), "Crate of apples");

  // Removing the last link brings the name field back, and what is typed
  // there is the supplier again.
  page->GetTable()->SelectObject(page->GetTable()->GetObjectList()->NthItem(1), false, true);
  // Command 21 clears the selected row. It was the only link, so the list is now empty and the
  // page leaves list mode.
  page->GetTable()->DoCommand(21);
  EXPECT_FALSE(page->IsListMode());
  SetFieldContent(page, kSupplierNameItem, "Market");
  page->CollectData();
  EXPECT_EQ(StdString(doc->GetCopyObject()->GetSupplier()), "Market");
}

TEST_F(SupplierPageTest, OnlyContactAndGroupLinksAreTakenAndADroppedOneGoesAfterTheDropRow) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  CSupplierPane* page = Page(doc);
  ASSERT_NE(page, nullptr);
  doc->ShowPage(kPriceInfoSuppliersPage);
  struct Case {
    const char* file;
    OSType type;
    unsigned short tag;
    bool taken;
  };
  // Type and tag both count. Notes.txt and Acme share a tag and differ in type; Memo and Acme
  // share a type and differ in tag. Three of the six are taken, which gives the three rows
  // expected below.
  for (const Case& c : {Case{"Notes.txt", FourCC("TEXT"), kTagCFileHotLink, false},
                        Case{"Prices", FourCC("PLst"), kTagCFileHotLink, false},
                        Case{"Memo", kCustFileType, kTagCMemoHotLink, false},
                        Case{"Acme", kCustFileType, kTagCFileHotLink, true},
                        Case{"Bolt", FourCC("CLot"), kTagCAddressHotLink, true},
                        Case{"Crane", kCustFileType, kTagCAddressHotLink, true}})
    EXPECT_EQ(Drop(page, c.file, c.type, c.tag) != nullptr, c.taken) << c.file;
  ASSERT_EQ(Rows(page).size(), 3u);

  // Dropped on row 2 of three: after it.
  page->GetTable()->SetDropLine(2);
  ASSERT_NE(Drop(page, "Dune"), nullptr);
  std::vector<std::string> firstWords;
  for (const std::string& row : Rows(page)) firstWords.push_back(row.substr(0, row.find(' ')));
  EXPECT_EQ(firstWords, (std::vector<std::string>{"Acme", "Bolt", "Dune", "Crane"}));
  // Past the list's end: appended.
  page->GetTable()->SetDropLine(9);
  ASSERT_NE(Drop(page, "Eden"), nullptr);
  EXPECT_EQ(Rows(page).back().substr(0, 4), "Eden");
}

TEST_F(SupplierPageTest, ADropNeedsTheSuppliersChangeRight) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  CSupplierPane* page = Page(doc);
  ASSERT_NE(page, nullptr);
  // Right 1 shows the page but does not allow changes, as the rights test further down lays out.
  Rights(4004, 1);
  plat::ClearAlertsShown();
  EXPECT_EQ(Drop(page, "Acme"), nullptr);
  EXPECT_TRUE(Rows(page).empty());
  EXPECT_FALSE(page->IsListMode());
  EXPECT_FALSE(plat::AlertsShown().empty()) << "the refusal is told";
  EXPECT_FALSE(doc->GetChanged());
}

TEST_F(SupplierPageTest, ALinkThatCannotBeReadIsNotAdded) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  CSupplierPane* page = Page(doc);
  ASSERT_NE(page, nullptr);
  // A drag whose data ends a few bytes in.
  CDBStream cut(kStreamVersion);
  const char start[3] = {0, 1, 2};
  // Three bytes are too few for a link, so reading it must fail. The page has to stay as it was,
  // with no half-read row and still in name mode.
  cut.StorePart(start, 3);
  EXPECT_NE(Failed([&] { page->Install1Clone(kTagCFileHotLink, nullptr, nullptr, &cut); }), 0);
  EXPECT_TRUE(Rows(page).empty());
  EXPECT_FALSE(page->IsListMode());
}

TEST_F(SupplierPageTest, TheSuppliersRightsHideOrLockTheNameAndTheTable) {
  struct Case {
    unsigned char rights;  // of the suppliers function
    bool shown, editable;
  };
  // Rights are set before each Open, so each pass checks a new window: 7 shows and edits, 1 only
  // shows, 0 hides the name and its label item and turns clicks on the table off.
  for (const Case& c : {Case{7, true, true}, Case{1, true, false}, Case{0, false, false}}) {
    SCOPED_TRACE(int(c.rights));
    Rights(4004, c.rights);
    CPriceInfoDoc* doc = Open(apple);
    ASSERT_NE(doc, nullptr);
    CSupplierPane* page = Page(doc);
    ASSERT_NE(page, nullptr);
    // The window opens on an earlier page: the user goes to the suppliers.
    RunWith([&] { doc->ShowPage(kPriceInfoSuppliersPage); });
    CView* name = page->FindMyViewByID(kSupplierNameItem);
    EXPECT_EQ(name->IsVisible(), c.shown);
    EXPECT_EQ(page->FindMyViewByID(kSupplierRightsItem)->IsVisible(), c.shown);
    EXPECT_EQ(name->CanBeGopher(), c.editable);
    EXPECT_EQ(page->GetTable()->GetWantsClicks(), c.editable);
    // Marked unchanged so that closing has nothing to save; the next pass can then open the
    // product again under other rights.
    doc->SetChanged(false);
    doc->Close(false);
  }
}

TEST_F(SupplierPageTest, GetInfoOpensTheLinkedContact) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  CSupplierPane* page = Page(doc);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(Drop(page, "Acme"), nullptr);
  ASSERT_NE(Drop(page, "Bolt"), nullptr);
  // Item 2 is Bolt, as drops without a drop line follow one another. Picking the second link shows
  // that the selection, not the first row, decides what is opened.
  page->GetTable()->SelectObject(page->GetTable()->GetObjectList()->NthItem(2), false, true);
  page->GetTable()->DoCommand(2002);
  EXPECT_EQ(linkApp.opened, (std::vector<std::string>{"Bolt"}));
}

}  // namespace
}  // namespace priceinfotest

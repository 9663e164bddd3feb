// The customer table of the list windows: the text of every column, how
// each row is drawn, the filter rows with the count they show, and the
// rows following changes to the customers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "contacts/CCustListPane.h"
#include "tests/contacts/CustListPaneReading.h"
#include "tests/contacts/CustListScreen.h"
#include "contacts/records/CCustomerDoc.h"
#include "documents/links/CFileHotLink.h"
#include "platform/files/Files.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileRefs.h"
#include "framework/core/CException.h"
#include "framework/menus/CBartender.h"
#include "framework/app/WindowLayer.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/Alerts.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"
#include "tests/contacts/records/CustomerListFixture.h"
#include "ui/KeyChars.h"
#include "ui/text/CAbstractText.h"
#include "util/find/MatchTests.h"
#include "util/services/MailCentreService.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "framework/views/CPanorama.h"
#include "framework/views/CScrollPane.h"
#include "platform/menus/Menus.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "platform/resources/Resources.h"
#include "ui/menus/MatchMenus.h"

namespace recordstest {
namespace c_cust_list_pane_test {

// Tests the customer table through a real document window on a test screen. Customers are added to
// the document, which tells its table, and the tests read back cell texts, styles, the count line
// and the order of the rows. Filter rows narrow the list only while the filter is on, and changes
// to customers have to reach the filtered or sorted rows as well. Most tests build their entries
// with Add, which loads a full customer into a listed one, the form the table works with.
constexpr OSType kIndexType = FourCC("CNdx");
// Field numbers are the table's own and do not depend on where a column stands. SetColIndex
// decides which field a column shows.
constexpr long kTown = 17;
constexpr long kEMail = 9;

// One address of a customer with every field the table shows.
struct Place {
  std::string first, last, town, email;
};

class CustListPaneTest : public CustomerListTest {
 protected:
  void SetUp() override {
    CustomerListTest::SetUp();
    screen.Start();
    doc = std::make_unique<CCustomerDoc>(false, 0, kIndexType);
    // A failed build is reported with its code, and the set-up ends there instead of going on
    // without a table.
    try {
      doc->BuildWindow(nullptr);
    } catch (const CException& e) {
      FAIL() << "building the window failed with " << e.Code();
    }
    pane = dynamic_cast<CCustListPane*>(doc->GetTable());
    ASSERT_NE(pane, nullptr);
    // Every window starts with one filter row, switched off; these tests
    // start without rows and add their own.
    ASSERT_EQ(pane->GetFilterRows().size(), 1u);
    EXPECT_FALSE(pane->GetFilterOn());
    pane->RemoveFilterRow();
  }
  void TearDown() override {
    // The document owns the window and the table, so it goes while the screen is still running.
    doc.reset();
    screen.Stop();
    CustomerListTest::TearDown();
  }

  // A listed customer of the document with its places in order.
  CCustomer* Add(const std::string& name, const std::vector<Place>& places) {
    // First builds a full customer, then loads it into a listed entry. Towns and e-mail addresses
    // are set one by one because Person carries only the names and the telephone number.
    std::vector<Person> people;
    for (const Place& p : places) people.push_back({p.first, p.last, "0113 496 0000"});
    auto full = Full(name, people);
    for (size_t i = 0; i < places.size(); ++i) {
      // Addresses count from 1 and the vector from 0, hence i + 1.
      full->SetTown(places[i].town.c_str(), long(i + 1));
      full->SetEMail(places[i].email.c_str(), long(i + 1));
    }
    // The first place becomes the default address. Without a default, the table draws the
    // customer's row in italics.
    full->SetDefaultAddrID(full->GetAddrIDByIndex(1));
    CCustomer* c = Listed(full.get(), name + ".cust");
    EXPECT_NE(c->GetDefaultAddrID(), 0);
    // Any date but 0 will do, since an entry without one is drawn in italics. The value is above
    // 2,147,483,647, so it is written as unsigned.
    c->SetModDate(3'000'000'000UL);
    Release(c);
    doc->AddCustomer(c);
    return c;
  }
  std::vector<std::string> ShownNames() { return custlistreading::ShownNames(pane); }
  std::string CountText() { return custlistreading::CountText(pane); }

  // Turns column 0 into the wanted field and leaves it so. A test that looks at a style or draws
  // afterwards has to set the column again first.
  std::string Cell(long row, long field) {
    pane->SetColIndex(0, field);
    return StdString(pane->GetRowsColText(row, 0));
  }

  CustListScreen screen;
  std::unique_ptr<CCustomerDoc> doc;
  CCustListPane* pane = nullptr;
};

TEST_F(CustListPaneTest, EveryColumnShowsItsField) {
  auto full = Full("Acme Ltd", {{"Ann", "Lee", "0113 496 0001"}}, "AC1");
  full->SetContactTitle("Dr", 1);
  full->SetContactJob("Buyer", 1);
  full->SetFax("0113 496 0002", 1);
  full->SetEMail("ann@acme.example", 1);
  full->SetWebSite(CString("acme.example"), 1);
  full->SetNotes("Calls on Mondays", 1);
  full->SetAddr1("1 High Street", 1);
  full->SetAddr2("Unit 4", 1);
  full->SetPostCode("LS1 1AA", 1);
  full->SetTown("Leeds", 1);
  full->SetState("West Yorkshire", 1);
  full->SetCountry("England", 1);
  CCustomer* c = Listed(full.get(), "Acme.cust");
  c->SetModDate(3'000'000'000UL);
  Release(c);
  doc->AddCustomer(c);

  // Each field is paired with the text this one customer must give. Fields 0, 21, 22 and 23 stay
  // empty; the customer carries no label, whose name 0 and 21 would show.
  const struct {
    long field;
    const char* text;
  } cases[] = {
      {1, "Acme Ltd"},        {2, "AC1"},           {3, "Ann Lee"},          {4, "Lee"},
      {5, "Dr"},              {6, "Buyer"},         {7, "0113 496 0001"},    {8, "0113 496 0002"},
      {9, "ann@acme.example"}, {10, "acme.example"}, {12, "Calls on Mondays"}, {14, "1 High Street"},
      {15, "Unit 4"},         {16, "LS1 1AA"},      {17, "Leeds"},           {18, "West Yorkshire"},
      {19, "England"},        {0, ""},              {21, ""},                {22, ""},
      {23, ""},
  };
  for (const auto& k : cases) EXPECT_EQ(Cell(0, k.field), k.text) << "field " << k.field;
  // Field 13 joins the parts of the address with line breaks, so it is searched for parts and not
  // compared whole.
  const std::string whole = Cell(0, 13);
  EXPECT_NE(whole.find("1 High Street"), std::string::npos) << whole;
  EXPECT_NE(whole.find("Leeds"), std::string::npos) << whole;
  EXPECT_EQ(whole.find("\r\r"), std::string::npos) << "empty parts are skipped: " << whole;
  EXPECT_EQ(Cell(1, 1), "") << "no row past the list";
}

TEST_F(CustListPaneTest, ACustomerKnownByItsFileOnlyShowsWhyItDidNotLoad) {
  CCustomer* gone = Bare("Lost Ltd.cust");
  // A negative label is not a colour but the error that kept the customer from loading, and the
  // text below quotes it.
  gone->SetLabel(-43);
  Release(gone);
  doc->AddCustomer(gone);
  // Name, town and e-mail all give the same message, since none of these fields is known for such
  // a customer.
  for (long field : {1L, 17L, 9L}) {
    const std::string text = Cell(0, field);
    // Finding the text at position 0 means that the cell begins with it; the words for the error
    // itself may follow.
    EXPECT_EQ(text.rfind("Lost Ltd.cust could not be read (-43: ", 0), 0u) << text;
  }
  const CustCellStyle style = pane->GetCellStyle(0, 0, 100);
  EXPECT_TRUE(style.draw);
  EXPECT_EQ(style.face, plat::italic);
  // The label holds an error code here, so it must not be looked up as a colour.
  EXPECT_FALSE(style.coloured);
}

TEST_F(CustListPaneTest, DrawStyles) {
  CCustomer* plain = Add("Plain", {{"A", "One", "Leeds", "a@x.example"}});
  CCustomer* undated = Add("Undated", {{"B", "Two", "Leeds", "b@x.example"}});
  CCustomer* noDefault = Add("No default", {{"D", "Four", "Leeds", "d@x.example"}});
  auto bare = Full("No default", {{"D", "Four", ""}});
  bare->SetDefaultAddrID(0);
  // The last argument names an existing entry, so this refills the third customer from a version
  // without a default address instead of adding a fourth.
  Listed(bare.get(), "No default.cust", 0, noDefault);
  ASSERT_EQ(noDefault->GetDefaultAddrID(), 0);
  undated->SetModDate(0);
  CCustomer* failed = Add("Failed", {{"C", "Three", "Leeds", "c@x.example"}});
  failed->SetItalicMark(true);
  // Rows follow the order of adding: 0 is plain, 1 has no date, 2 has no default address and 3 is
  // marked as failed. The last three are italic, each for its own reason. A width of 10 draws
  // nothing and 11 does, which fixes the limit.
  const struct {
    long row;
    long field;
    long width;
    bool draw;
    short face;
  } cases[] = {
      {0, 1, 100, true, plat::normal},  {0, 1, 10, false, 0},  {0, 1, 11, true, plat::normal},
      {0, 5, 100, false, 0},  // no title: nothing to draw
      {1, 1, 100, true, plat::italic},  {3, 1, 100, true, plat::italic},  {2, 1, 100, true, plat::italic},
      {0, kEMail, 100, true, plat::normal},
  };
  for (const auto& k : cases) {
    pane->SetColIndex(0, k.field);
    const CustCellStyle style = pane->GetCellStyle(k.row, 0, k.width);
    EXPECT_EQ(style.draw, k.draw) << "row " << k.row << " field " << k.field << " width " << k.width;
    // The face means something only for a cell that is drawn, so it is not compared for the
    // others.
    if (k.draw) {
      EXPECT_EQ(style.face, k.face) << "row " << k.row << " field " << k.field;
    }
  }
  (void)plain;
}

TEST_F(CustListPaneTest, LabelsColourLoadedCustomersAndNameTheirColumn) {
  props->MakeSystemLabels();
  ASSERT_GE(props->GetNumLabels(), 2);
  CCustomer* labelled = Add("Labelled", {{"A", "One", "Leeds", "a@x.example"}});
  labelled->SetLabel(2);
  CCustomer* failed = Add("Failed", {{"B", "Two", "Leeds", ""}});
  // The failed customer gets the same label as the first, so the missing colour can only come from
  // its mark.
  failed->SetLabel(2);
  failed->SetItalicMark(true);
  Add("Unlabelled", {{"C", "Three", "Leeds", ""}});
  auto shortlisted = Full("Shortlisted", {{"D", "Four", ""}});
  shortlisted->SetEMail("d@x.example", 1);
  shortlisted->SetOnEMailShortlist(true, 1, 1);
  shortlisted->SetDefaultAddrID(shortlisted->GetAddrIDByIndex(1));
  CCustomer* onList = Listed(shortlisted.get(), "Shortlisted.cust");
  // Dated like the entries of Add, so that the row is not italic and its bold e-mail cell can be
  // told apart.
  onList->SetModDate(3'000'000'000UL);
  Release(onList);
  doc->AddCustomer(onList);

  RGBColor expected{};
  props->GetLabelColourByIndex(2, &expected);
  const std::string name = StdString(props->GetLabelNameByIndex(2));
  EXPECT_FALSE(name.empty());
  // The label's name shows in two fields, 0 and 21.
  EXPECT_EQ(Cell(0, 0), name);
  EXPECT_EQ(Cell(0, 21), name);
  EXPECT_EQ(Cell(2, 21), "");

  // The calls to Cell left column 0 on the label field, so the name is put back before styles are
  // read.
  pane->SetColIndex(0, 1);
  CustCellStyle style = pane->GetCellStyle(0, 0, 100);
  EXPECT_TRUE(style.coloured);
  EXPECT_EQ(style.colour.red, expected.red);
  EXPECT_EQ(style.colour.green, expected.green);
  EXPECT_EQ(style.colour.blue, expected.blue);
  EXPECT_FALSE(pane->GetCellStyle(1, 0, 100).coloured) << "a customer that failed to load keeps no colour";
  EXPECT_FALSE(pane->GetCellStyle(2, 0, 100).coloured);

  pane->SetColIndex(0, kEMail);
  EXPECT_EQ(pane->GetCellStyle(3, 0, 100).face, plat::bold) << "on e-mail shortlist 1";
  EXPECT_EQ(pane->GetCellStyle(0, 0, 100).face, plat::normal);
  pane->SetColIndex(0, 1);
  EXPECT_EQ(pane->GetCellStyle(3, 0, 100).face, plat::normal) << "only the e-mail column is bold";

  // Drawing a coloured, a bold and an italic cell leaves the port as it was.
  pane->Prepare();
  RGBColor before{};
  plat::GetForeColor(&before);
  const plat::Style faceBefore = plat::GetPortTextFace(plat::GetPort());
  // Row 0 is coloured by its label, row 3 has a bold e-mail and row 1 is italic, so each kind of
  // change to the port has to be undone.
  for (const auto& [row, field] : {std::pair{0L, 1L}, {3L, kEMail}, {1L, 1L}}) {
    pane->SetColIndex(0, field);
    // The cell is 150 wide, well above the least width, so something is really drawn.
    Rect r{0, 0, 19, 150};
    pane->DrawCell(TableCell{row, 0}, &r);
    RGBColor after{};
    plat::GetForeColor(&after);
    EXPECT_EQ(after.red, before.red);
    EXPECT_EQ(after.green, before.green);
    EXPECT_EQ(after.blue, before.blue);
    EXPECT_EQ(plat::GetPortTextFace(plat::GetPort()), faceBefore);
  }
}

TEST_F(CustListPaneTest, EveryFilterRowMustMatchAndTheCountFollows) {
  Add("Alpha", {{"Ann", "Lee", "Leeds", "ann@alpha.example"}});
  Add("Beta", {{"Bob", "Ray", "York", "bob@beta.example"}});
  // Two addresses in different towns: the filter has to look past the first one to find Leeds.
  Add("Gamma", {{"Cat", "Sim", "York", ""}, {"Dan", "Roe", "Leeds", ""}});
  Add("Delta", {{"Eve", "Lee", "Leeds", ""}});
  EXPECT_EQ(CountText(), "4 Customers");

  pane->AddFilterRow();
  EXPECT_FALSE(pane->GetFilterOn()) << "a new row starts with the filter off";
  EXPECT_EQ(ShownNames().size(), 4u);
  // As soon as a filter row exists the count names the total too, even while nothing is filtered.
  EXPECT_EQ(CountText(), "4 Customers of 4");
  pane->SetFilterRow(0, kTown, kMatchEqual, "Leeds");
  pane->SetFilterOn(true);
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Alpha", "Gamma", "Delta"}));
  EXPECT_EQ(CountText(), "3 Customers of 4");
  // Gamma passes through its second address, which its row then shows.
  EXPECT_EQ(Cell(1, kTown), "Leeds");
  // The row shows the whole matching address, so the last name changes from Sim to Roe along with
  // the town.
  EXPECT_EQ(Cell(1, 4), "Roe");

  pane->AddFilterRow();
  // Field 4 is the last name. The Leeds address of Gamma belongs to Roe, so that customer drops
  // out and the two with Lee stay.
  pane->SetFilterRow(1, 4, kMatchEqual, "Lee");
  // Adding the second row switched the filter off, so it has to go on again.
  pane->SetFilterOn(true);
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Alpha", "Delta"})) << "both rows must match";
  // Changed while the filter is on, a row takes effect at once, without another switch.
  pane->SetFilterRow(1, 1, kMatchEqual, "Delta");
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Delta"}));
  // One customer takes the singular; the total after it stays a bare number.
  EXPECT_EQ(CountText(), "1 Customer of 4");

  pane->SetFilterOn(false);
  EXPECT_EQ(ShownNames().size(), 4u) << "switched off, the whole list shows";
  EXPECT_EQ(CountText(), "4 Customers of 4");
  pane->RemoveFilterRow();
  pane->RemoveFilterRow();
  // The filter was off, and removing the last row turns it on: with no condition left, the full
  // list is its result.
  EXPECT_TRUE(pane->GetFilterOn());
  EXPECT_EQ(CountText(), "4 Customers");
  // Without rows the table shows the document's own list, the same object and not a copy.
  EXPECT_EQ(pane->GetDisplayList(), doc->GetCustList());
}

TEST_F(CustListPaneTest, FilteredRowsFollowChangedAddedAndRemovedCustomers) {
  CCustomer* alpha = Add("Alpha", {{"Ann", "Lee", "Leeds", ""}});
  Add("Beta", {{"Bob", "Ray", "York", ""}});
  pane->AddFilterRow();
  pane->SetFilterRow(0, kTown, kMatchEqual, "Leeds");
  pane->SetFilterOn(true);
  ASSERT_EQ(ShownNames(), std::vector<std::string>{"Alpha"});

  // Alpha moves to York: its changed entry takes it out of the shown rows.
  auto moved = Full("Alpha", {{"Ann", "Lee", ""}});
  moved->SetTown("York", 1);
  // Refills the listed entry in place, so the document and the table keep their pointers to it.
  // The rows move only when HasChanged announces the change.
  Listed(moved.get(), "Alpha.cust", 0, alpha);
  alpha->HasChanged();
  EXPECT_TRUE(ShownNames().empty());
  EXPECT_TRUE(doc->GetChangedCustomer());
  // None takes the plural, and the total still counts the customer that was filtered out.
  EXPECT_EQ(CountText(), "0 Customers of 2");

  // A new Leeds customer joins the shown rows; a York one does not.
  CCustomer* gamma = Add("Gamma", {{"Cat", "Sim", "Leeds", ""}});
  Add("Delta", {{"Dan", "Roe", "York", ""}});
  EXPECT_EQ(ShownNames(), std::vector<std::string>{"Gamma"});
  // The total counts Delta as well, though its town keeps it out of the rows.
  EXPECT_EQ(CountText(), "1 Customer of 4");
  // Takes the entry out of the lists without destroying it, so the test deletes it afterwards,
  // once no row shows it.
  doc->RemoveCustomerCore(gamma);
  EXPECT_TRUE(ShownNames().empty());
  delete gamma;
}

TEST_F(CustListPaneTest, ReturnSwitchesTheFilterOnAndASuspendedFilterWaits) {
  Add("Alpha", {{"Ann", "Lee", "Leeds", ""}});
  Add("Beta", {{"Bob", "Ray", "York", ""}});
  // With no filter rows the key must change nothing, so both customers stay.
  pane->DoKeyDown('\r', 0, nullptr);
  EXPECT_EQ(ShownNames().size(), 2u) << "without rows there is nothing to switch on";
  pane->AddFilterRow();
  pane->SetFilterRow(0, kTown, kMatchEqual, "Leeds");
  EXPECT_EQ(ShownNames().size(), 2u) << "the row's text alone does not filter";
  // Enter does the same as Return: it switches the filter on and applies what the rows hold.
  pane->DoKeyDown(kEnterChar, 0, nullptr);
  EXPECT_TRUE(pane->GetFilterOn());
  EXPECT_EQ(ShownNames(), std::vector<std::string>{"Alpha"});
  EXPECT_EQ(CountText(), "1 Customer of 2");

  // Suspending lets rows change without a new pass for each. The old result stays on show until
  // the filter is resumed.
  pane->SetSuspendFilter(true);
  pane->SetFilterRow(0, kTown, kMatchEqual, "York");
  EXPECT_EQ(ShownNames(), std::vector<std::string>{"Alpha"}) << "suspended, the rows stay as they were";
  pane->SetSuspendFilter(false);
  EXPECT_EQ(ShownNames(), std::vector<std::string>{"Beta"}) << "resumed, the filter is computed again";
}

TEST_F(CustListPaneTest, ADraggedCustomerGoesAsAHotLinkToItsFile) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "drag";
  std::filesystem::create_directories(folder);
  // A real file is needed, as the link keeps a reference made from its location.
  std::ofstream(folder / "Acme.cust") << "customer";
  plat::FSSpec spec;
  ASSERT_EQ(plat::PathToFSSpec(folder / "Acme.cust", &spec), plat::noErr);
  FileRef ref{};
  FSSpec2FileRef(spec, &ref);
  // The telephone field holds two numbers parted by a carriage return; only the first of them may
  // reach the link's name.
  auto full = Full("Acme Ltd", {{"Ann", "Lee", "0113 496 0001\r0113 496 0009"}});
  // Made by hand and not through Add, because it needs the real file reference and the sub-file
  // number 5, both of which must come back from the link.
  auto* c = new CCustomer(&ref, 5, true);
  Listed(full.get(), "", 0, c);
  c->SetModDate(3'000'000'000UL);
  doc->AddCustomer(c);
  Add("Beta", {{"Bob", "Ray", "York", ""}});

  pane->SelectCell(TableCell{0, 0}, false, false);
  CString text;
  short kind = 0;
  ASSERT_TRUE(pane->GetDragClipGuff(text, &kind));
  EXPECT_EQ(StdString(text), "Acme Ltd");
  EXPECT_EQ(kind, 141);

  CDBStream stream(kStreamVersion);
  pane->Get1Clone(1, Point{0, 0}, &stream);
  // A second stream over the same bytes reads from their start what the first one has just
  // written, as the receiver of a drop would.
  CDBStream dropped(*stream.GetDBHandle(), stream.GetStoredLength());
  CFileHotLink link;
  link.SetClipData(&dropped);
  EXPECT_EQ(link.GetSubFileID(), 5);
  EXPECT_EQ(StdString(link.GetName()), "Acme Ltd\r0113 496 0001");
  FileRef back{};
  long sub = 0;
  link.GetFileSpec(&back, &sub);
  // The reference must survive the way through the stream, since that is how the link finds its
  // file.
  EXPECT_TRUE(EqualFileRef(back, ref));
}

TEST_F(CustListPaneTest, SortingByAColumnOrdersTheShownRows) {
  Add("Beta", {{"Bob", "Ray", "York", ""}});
  CCustomer* alpha = Add("Alpha", {{"Ann", "Lee", "Leeds", ""}});
  Add("Gamma", {{"Cat", "Sim", "Bath", ""}});
  pane->SetColIndex(0, 1);
  pane->SetColIndex(1, kTown);
  // The argument is the column's place and not its field: place 0 shows the name here and place 1
  // the town.
  pane->SortListByCol(0, true);
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  pane->SortListByCol(1, true);
  // By town the order is Bath, Leeds, York, which puts Gamma first and Beta last. The names alone
  // would give another order, so the two sorts cannot be confused.
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Gamma", "Alpha", "Beta"}));
  pane->SortListByCol(1, false);
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Beta", "Alpha", "Gamma"}));

  // Sorted by name, a renamed customer moves to its new place.
  pane->ChangeSortColumn(0, true);
  ASSERT_EQ(ShownNames(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  auto renamed = Full("Zeta", {{"Ann", "Lee", ""}});
  Listed(renamed.get(), "Alpha.cust", 0, alpha);
  // Until this notice the table knows nothing of the new name; then Zeta moves from the first
  // place to the last.
  alpha->HasChanged();
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Beta", "Gamma", "Zeta"}));
  EXPECT_TRUE(doc->GetChangedCustomer());
}


TEST_F(CustListPaneTest, ScriptsSelectCustomersAndBringTheirRowsIntoView) {
  std::vector<CCustomer*> shown;
  for (int i = 0; i < 40; ++i) {
    // Counting from 100 to 139 gives all the names the same length, so they sort in the order they
    // were made.
    const std::string name = "Firm " + std::to_string(100 + i);
    shown.push_back(Add(name, {{"Ann", "Lee", "Leeds", ""}}));
  }
  // With true the customer joins the selection; with false, as further down, it replaces whatever
  // was selected.
  pane->SelectCustomer(shown[1], true);
  pane->SelectCustomer(shown[3], true);
  EXPECT_EQ(pane->GetSelectedCustomers(), (std::vector<CCustomer*>{shown[1], shown[3]}));
  pane->DeselectCustomer(shown[1]);
  EXPECT_EQ(pane->GetSelectedCustomers(), (std::vector<CCustomer*>{shown[3]}));
  pane->SelectCustomer(shown[5], false);
  EXPECT_EQ(pane->GetSelectedCustomers(), (std::vector<CCustomer*>{shown[5]}));

  // A row far below the window is scrolled to before its cell is given.
  LongRect aperture{};
  pane->GetAperture(&aperture);
  LongRect first{};
  ASSERT_TRUE(pane->ShowRowCell(0, &first));
  ASSERT_GT(first.bottom - first.top, 0);
  // The last row starts 39 row heights down. If that were within the visible part, the test could
  // pass without any scrolling.
  ASSERT_GT((first.bottom - first.top) * 39, aperture.bottom - aperture.top) << "the last row starts out of view";
  LongRect last{};
  ASSERT_TRUE(pane->ShowRowCell(39, &last));
  // Read again because showing the row has scrolled the table and moved its visible part.
  pane->GetAperture(&aperture);
  EXPECT_GE(last.top, aperture.top);
  EXPECT_LE(last.bottom, aperture.bottom);
  EXPECT_EQ(last.top - first.top, 39 * (first.bottom - first.top));
  // With 40 customers the valid rows are 0 to 39, so one past the end and one before the start are
  // both refused.
  EXPECT_FALSE(pane->ShowRowCell(40, &last));
  EXPECT_FALSE(pane->ShowRowCell(-1, &last));
}

// Where a pane lies in its window.
Rect InWindow(CView* view) {
  auto* pane = dynamic_cast<CPane*>(view);
  // A view that is missing or is no pane gives four times -1, so the helper itself never follows a
  // null pointer.
  if (!pane) return Rect{-1, -1, -1, -1};
  LongRect f{};
  pane->GetFrame(&f);
  Rect r{};
  pane->FrameToWindR(&f, &r);
  return r;
}

TEST_F(CustListPaneTest, FilterRowsStandAboveTheTableWhichMovesARowAtATime) {
  Add("Alpha", {{"Ann", "Lee", "Leeds", ""}});
  // The table sits inside a scroll pane, and it is this enclosure that makes room for the filter
  // rows.
  auto* scroll = dynamic_cast<CPane*>(pane->GetEnclosure());
  ASSERT_NE(scroll, nullptr);
  // Measured with no filter rows; every later position is compared with these.
  const Rect table = InWindow(scroll), strip = InWindow(pane->GetHeaderStrip());
  const Rect del = InWindow(pane->GetDeleteButton()), info = InWindow(pane->GetInfoButton());
  CView* barAdd = pane->GetTopBar()->FindViewByID(kBarAddFilter);
  ASSERT_NE(barAdd, nullptr);
  EXPECT_TRUE(barAdd->IsVisible()) << "without rows the bar offers the first";
  ASSERT_NE(pane->GetNewButton(), nullptr);

  // Tells which of the add, remove and switch buttons a row shows, in that order.
  auto tools = [&](size_t row) {
    std::vector<bool> shown;
    for (short id : {kFilterRowAdd, kFilterRowRemove, kFilterRowSwitch})
      shown.push_back(pane->GetRowPane(row)->FindMyViewByID(id)->IsVisible());
    return shown;
  };
  const std::vector<bool> all{true, true, true}, none{false, false, false};
  for (size_t rows = 1; rows <= 2; ++rows) {
    pane->AddFilterRow();
    SCOPED_TRACE(rows);
    // Each row takes 20 pixels, so the table's top moves down by 20 for one row and by 40 for two,
    // and its height shrinks by as much.
    const short by = short(20 * rows);
    EXPECT_EQ(InWindow(scroll).top, table.top + by);
    EXPECT_EQ(InWindow(scroll).bottom, table.bottom) << "the table keeps its bottom edge";
    EXPECT_EQ(InWindow(pane->GetHeaderStrip()).top, strip.top + by);
    EXPECT_EQ(InWindow(pane->GetDeleteButton()).top, del.top) << "the edit buttons stay in the bar";
    EXPECT_EQ(InWindow(pane->GetInfoButton()).left, info.left);
    EXPECT_EQ(InWindow(pane->GetRowPane(rows - 1)).top, short(20 * rows));
    EXPECT_FALSE(barAdd->IsVisible());
    EXPECT_EQ(tools(rows - 1), all) << "the last row adds, removes and switches";
    // From the second row on, the one above must have handed its buttons over.
    if (rows > 1) {
      EXPECT_EQ(tools(0), none);
    }
    EXPECT_FALSE(pane->GetFilterOn());
    EXPECT_FALSE(pane->GetAutoFilterButton()->GetState());
  }
  pane->SetFilterOn(true);
  EXPECT_TRUE(pane->GetAutoFilterButton()->GetState()) << "the switch shows the filter's state";
  pane->SetFilterOn(false);
  pane->RemoveFilterRow();
  EXPECT_EQ(InWindow(scroll).top, table.top + 20);
  EXPECT_EQ(tools(0), all) << "the row left last shows its tools again";
  EXPECT_FALSE(pane->GetAutoFilterButton()->GetState());
  pane->RemoveFilterRow();
  EXPECT_EQ(InWindow(scroll).top, table.top);
  EXPECT_EQ(InWindow(pane->GetHeaderStrip()).top, strip.top);
  EXPECT_EQ(InWindow(pane->GetDeleteButton()).top, del.top);
  EXPECT_TRUE(barAdd->IsVisible());
  EXPECT_TRUE(pane->GetFilterOn()) << "without rows the whole list is the filter's answer";
  // The switch lives in the last filter row, so without rows there is none to return and the call
  // throws.
  EXPECT_EQ(FailureOf([&] { pane->GetAutoFilterButton(); }), kErrNoCustomerTable);
}

TEST_F(CustListPaneTest, TheRowsViewsAreReadWhenTheFilterGoesOn) {
  Add("Alpha", {{"Ann", "Lee", "Leeds", ""}});
  Add("Beta", {{"Bob", "Ray", "York", ""}});
  Add("Gamma", {{"Cat", "Lee", "York", ""}});
  pane->AddFilterRow();
  CTEMPLFarm* row = pane->GetRowPane(0);
  // Looks a view up by number within the row and asks for it as a pop-up class. The static cast
  // depends on GetBasedOn having been asked for that same class.
  auto popup = [&](short id) {
    return static_cast<CBroadcastPop*>(row->FindMyViewByID(id)->GetBasedOn(kClassCBroadcastPop))->GetMenu();
  };
  auto* text = static_cast<CAbstractText*>(row->FindMyViewByID(kFilterRowText)->GetBasedOn(kClassCAbstractText));
  ASSERT_NE(text, nullptr);
  // Menu items count from 1 and fields from 0, so item 2 is field 1, the name.
  EXPECT_EQ(popup(kFilterRowField)->GetHighlightSelection(), 2) << "a new row starts at the name";
  EXPECT_EQ(popup(kFilterRowMode)->GetHighlightSelection(), kMatchContains);

  // The user picks the town, "is", and types York: nothing filters until
  // the switch goes on.
  popup(kFilterRowField)->SelectItem(short(kTown + 1), kPMCheck);
  popup(kFilterRowMode)->SelectItem(kMatchEqual, kPMCheck);
  text->SetTextPtr("York", 4);
  EXPECT_EQ(ShownNames().size(), 3u);
  pane->DoKeyDown(kReturnChar, 0, nullptr);
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Beta", "Gamma"}));
  // Switching the filter on copies the choices in the views into the table's own record of the
  // row, which is read back here.
  EXPECT_EQ(pane->GetFilterRows()[0].field, kTown);
  EXPECT_EQ(StdString(pane->GetFilterRows()[0].text), "York");

  // Mode 11 takes no text: the field hides, and the town shared by two is
  // what the filter finds.
  popup(kFilterRowMode)->SelectItem(kMatchDuplicates, kPMCheck);
  EXPECT_FALSE(text->IsVisible());
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Beta", "Gamma"}));
  popup(kFilterRowMode)->SelectItem(kMatchEqual, kPMCheck);
  EXPECT_TRUE(text->IsVisible());
  EXPECT_EQ(gGopher, dynamic_cast<CBureaucrat*>(text)) << "a mode with text gives the field the typing";

  // The switch the user clicks (notice 2004) turns the filter off.
  pane->GetAutoFilterButton()->SetState(false);
  EXPECT_FALSE(pane->GetFilterOn());
  EXPECT_EQ(ShownNames().size(), 3u);
  EXPECT_EQ(CountText(), "3 Customers of 3");
}

TEST_F(CustListPaneTest, ThePropertySubmenuFollowsThePropertiesFile) {
  AddProperty("Colr", kPropText, false);
  AddProperty("Size", kPropNumber, false);
  plat::MenuRef columns = gBartender->FindMacMenu(kCustListHeaderMenu);
  plat::MenuRef sub = gBartender->FindMacMenu(kCustPropSubmenu);
  ASSERT_NE(columns, nullptr);
  ASSERT_NE(sub, nullptr);
  auto items = [&] {
    std::vector<std::string> out;
    for (short i = 1; i <= plat::CountMenuItems(sub); ++i) out.push_back(plat::GetMenuItemText(sub, i));
    return out;
  };
  pane->Activate();
  EXPECT_EQ(items(), (std::vector<std::string>{"Colr", "Size"}));
  // The item that opens the submenu stands last in the column menu, so the item count is also its
  // number.
  const short opener = plat::CountMenuItems(columns);
  EXPECT_EQ(plat::GetMenuItemText(columns, opener), "Custom Property");
  EXPECT_TRUE(plat::IsMenuItemEnabled(columns, opener));

  // A property added in the properties file is listed at the notice.
  AddProperty("Zone", kPropText, false);
  EXPECT_EQ(items().size(), 2u) << "the menu is rebuilt when the file says so";
  // Sends the notice by hand, as AddProperty alone leaves the menu as it was.
  props->BroadcastChange(2051, nullptr);
  EXPECT_EQ(items(), (std::vector<std::string>{"Colr", "Size", "Zone"}));

  // Without a properties file there is nothing to choose.
  app->SetPropsDoc(nullptr);
  // With no properties document there is nobody to send a notice, so the menu is built directly.
  BuildCustPropMenu(kCustListHeaderMenu, kCustPropSubmenu);
  EXPECT_TRUE(items().empty());
  EXPECT_FALSE(plat::IsMenuItemEnabled(columns, opener));
  // Put back for the fixture, which goes on using the document.
  app->SetPropsDoc(props.get());
}


// Notes the e-mails the table asks for instead of opening them.
class NotedMail : public CMailCentreService {
 public:
  // Copies the text, since the view passed in need not stay valid after the call.
  void NewEMailTo(std::string_view to) override { sent.emplace_back(to); }
  std::vector<std::string> sent;
};

TEST_F(CustListPaneTest, ANewEMailGoesOnlyToASingleSelectedCustomerWithAnAddress) {
  NotedMail mail;
  // The service in place is kept and restored at the end, because the one set here is a local
  // object.
  CMailCentreService* before = MailCentreService();
  SetMailCentreService(&mail);
  Add("Alpha Ltd", {{"Ann", "Lee", "Leeds", "ann@alpha.example"}});
  Add("Beta", {{"Bob", "Ray", "York", ""}});
  Add("Q \"Best\" Co", {{"", "", "Bath", "q@best.example"}});
  struct Case {
    std::vector<short> rows;
    std::vector<std::string> sent;
  };
  // An empty list means that no message was started. Two selected rows start none even though both
  // customers have addresses. The last customer has no contact name, so the company stands alone,
  // and the quotes within it get backslashes to keep the quoted name whole.
  const Case cases[] = {
      {{0}, {"\"Ann Lee, Alpha Ltd\" <ann@alpha.example>"}},
      {{1}, {}},  // no address: the command is not the table's
      {{0, 2}, {}},
      {{2}, {"\"Q \\\"Best\\\" Co\" <q@best.example>"}},
  };
  for (const Case& c : cases) {
    mail.sent.clear();
    pane->DeselectAll(false);
    // True adds to the selection, which is how one case comes to have two rows selected; clearing
    // it first keeps the cases apart.
    for (short row : c.rows) pane->SelectCell(TableCell{row, 0}, true, false);
    pane->DoCommand(kCmdEMailCustomer);
    EXPECT_EQ(mail.sent, c.sent) << "rows " << c.rows.size() << " from " << c.rows.front();
  }
  SetMailCentreService(before);
}

TEST_F(CustListPaneTest, AnAddressThatIsNotOneMailboxIsLeftOutOfTheNewEMailAndTheUserIsTold) {
  NotedMail mail;
  CMailCentreService* before = MailCentreService();
  SetMailCentreService(&mail);
  // The alert as the platform records it, not as a window waiting for a click.
  plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
  struct Case {
    const char* address;
    bool used;
  };
  // Each refused entry could name more than one mailbox, add a header line or carry a name with
  // the address. One has no @ at all.
  const Case cases[] = {
      {"ann@alpha.example", true},
      {" ann@alpha.example\t", true},  // blanks around it are no part of it
      {"a@x>, b@y", false},
      {"a@x, b@y", false},
      {"a@x@y", false},
      {"ann.alpha.example", false},
      {"a@x\rBcc: b@y", false},
      {"a@x\nb@y", false},
      {"<a@x>", false},
      {"Ann <a@x>", false},
      {"a@x; b@y", false},
  };
  for (const Case& c : cases) {
    // A fresh document for each address keeps its customer in row 0. The old table goes with the
    // old document, so the pane is fetched again.
    doc.reset(new CCustomerDoc(false, 0, kIndexType));
    doc->BuildWindow(nullptr);
    pane = dynamic_cast<CCustListPane*>(doc->GetTable());
    ASSERT_NE(pane, nullptr);
    Add("Alpha Ltd", {{"Ann", "Lee", "Leeds", c.address}});
    pane->SelectCell(Point{0, 0}, false, false);
    mail.sent.clear();
    plat::ClearAlertsShown();
    pane->DoCommand(kCmdEMailCustomer);
    SCOPED_TRACE(c.address);
    ASSERT_EQ(mail.sent.size(), 1u) << "a new message is made either way";
    if (c.used) {
      EXPECT_EQ(mail.sent[0], "\"Ann Lee, Alpha Ltd\" <ann@alpha.example>");
      EXPECT_TRUE(plat::AlertsShown().empty());
      continue;
    }
    // The message is still started, but with nothing in place of the address, so no part of a
    // refused entry slips through.
    EXPECT_EQ(mail.sent[0], "") << "without the address";
    const std::vector<plat::AlertShown> shown = plat::AlertsShown();
    ASSERT_EQ(shown.size(), 1u);
    // The alert names the customer, so the user knows whose address to correct.
    EXPECT_NE(shown[0].params[0].find("“Alpha Ltd”"), std::string::npos) << shown[0].params[0];
  }
  SetMailCentreService(before);
}

// A list document whose every match takes a quarter of a second on the
// test clock, noting whether the progress window showed meanwhile.
class SlowMatchDoc : public CCustomerDoc {
 public:
  using CCustomerDoc::CCustomerDoc;
  bool IsMatchCustomer(CCustomer* c, long field, short mode, const char* text, CObjectList* list) override {
    // Moves the test clock by 15 ticks, a quarter of a second at 60 ticks to the second, without
    // really waiting.
    if (slow) plat::SetTicks(plat::TickCount() + 15);
    // The waiter exists during a pass, but its window may not have opened yet, so both are asked
    // for.
    if (gWaiter && gWaiter->GetStatusDialog()) progressShown = true;
    return CCustomerDoc::IsMatchCustomer(c, field, mode, text, list);
  }
  bool slow = false;
  bool progressShown = false;
};

TEST_F(CustListPaneTest, AFilterPassShowsItsProgressOnlyOnceItHasTakenTwoSeconds) {
  // The fixture's document goes first, so two document windows are never open at once.
  doc.reset();
  // A second pointer of the derived type, to reach the two flags; doc stays the owner.
  auto* slowDoc = new SlowMatchDoc(false, 0, kIndexType);
  doc.reset(slowDoc);
  doc->BuildWindow(nullptr);
  pane = dynamic_cast<CCustListPane*>(doc->GetTable());
  ASSERT_NE(pane, nullptr);
  for (int i = 0; i < 12; ++i) Add("Customer " + std::to_string(i), {{"A", "B", i % 2 ? "Leeds" : "York", ""}});
  // Uses the row that each new window starts with. The fixture removed it from its own window, but
  // this one still has it.
  pane->SetFilterRow(0, kTown, kMatchEqual, "Leeds");
  struct Case {
    bool slow;
    bool shown;
  };
  // The quick pass comes first and must show nothing. The slow one takes 12 times 15, or 180
  // ticks, which is three seconds and so past the two-second limit.
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    slowDoc->slow = c.slow;
    slowDoc->progressShown = false;
    pane->SetFilterOn(true);
    EXPECT_EQ(slowDoc->progressShown, c.shown) << (c.slow ? "a pass of 12 × 15 ticks" : "a quick pass");
    EXPECT_EQ(gWaiter, nullptr) << "the pass's waiter goes with it";
    // The odd ones among the twelve are in Leeds, so six remain, whether or not progress was
    // shown.
    EXPECT_EQ(ShownNames().size(), 6u);
    // Switched off so that the next round starts a new pass.
    pane->SetFilterOn(false);
  }
}

}  // namespace c_cust_list_pane_test
}  // namespace recordstest

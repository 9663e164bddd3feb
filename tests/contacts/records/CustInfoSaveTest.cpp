// Saving a customer's document: its quote and invoice bodies under their
// headers' record ids, the office change log of every add, edit and delete,
// the own file renamed after the customer, the file's change and delete
// rights, and what the list shows after a save that failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/ContactRecords.h"
#include "contacts/records/CustListForms.h"
#include "documents/links/CFileLink.h"
#include "documents/office/CLogList.h"
#include "documents/office/CLogRecord.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/SharedFilePrivs.h"
#include "framework/core/CCollaborator.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/dialogs/StandardFile.h"
#include "prefs/PrefsRegistration.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceEntry.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "tests/contacts/records/ChangeLogReading.h"
#include "tests/contacts/records/CustomerFilesFixture.h"

namespace recordstest {
namespace cust_info_save_test {

// Drives a customer document through opening, editing and saving on files in the fixture's folder,
// then reads back record ids, log entries and the state of the listed customer. A test opens a
// file through a holder that owns the listed customer and a document subclass that records object
// saves and can refuse, answer or fail them. An office document with two users supplies the rights
// and the change log. Documents have to go before the holders whose customers they were given. A
// derived fixture adds customers that have no file yet.
constexpr unsigned long kOtherUser = 3;

// A quote body whose total and page count are its own, as a priced quote's
// are.
class PricedBody : public CQuoteObject {
 public:
  PricedBody(double total, long pages) : total(total), pages(pages) {}
  // Answers the number it was given instead of a sum of lines, so a test can place the body's
  // total a tiny fraction away from the header's.
  double GetFullTotal() override { return total; }
  long GetNumPages() override { return pages; }
  double total;
  long pages;
};

// The customer document as the window's saving drives it. `windowed`
// stands for the window (adds and edits are logged, the file renamed);
// the saves of single objects are counted by class tag and may be refused.
class SavingDoc : public CCustInfo {
 public:
  SavingDoc(CCustomer* customer, long mask) : CCustInfo(customer, mask, 0, 0, 0) {}
  // With false, adds go unlogged and the own file keeps its name; deletes are logged all the same.
  bool LogsEdits() override { return windowed; }
  // Notes the object's block start before deciding on a refusal, so a refused save still shows in
  // edits. A refusal answers kSaveNothingDone and does not reach the base class, which leaves the
  // record in the file as it was.
  short EditSaveObject(CDBResObject* listed, CDBResObject* object, bool force) override {
    edits.push_back(object->GetBlockStart());
    if (object->GetBlockStart() == refuseEditOf) return kSaveNothingDone;
    return CCustInfo::EditSaveObject(listed, object, force);
  }
  // Counts the call first and then takes one outcome in a fixed order: raise bodyFailure, give the
  // forced answer, or really save through the base class. When both a failure and an answer are
  // set, the failure wins.
  bool SaveQuoteOrInvoice(CDBResObject* body) override {
    ++bodySaves;
    // A loop that would not end is cut short here and shows as the count.
    if (bodySaves > 5) Failure(kFailCancelled, 0);
    if (bodyFailure) Failure(bodyFailure, 0);
    if (bodyAnswer) return *bodyAnswer;
    return CCustInfo::SaveQuoteOrInvoice(body);
  }
  // Keeps the notice as text, such as "smith.cus > Harbour Tiles.cus", and does not call the base
  // class. The length of the list tells how often a save moved the file.
  void CustFileRenamed(const FileRef& from, const FileRef& to) override {
    renamed.push_back(std::string(plat::PStringView(from.name)) + " > " + std::string(plat::PStringView(to.name)));
  }
  using CCustInfo::RenameFileAfterCustomer;

  bool windowed = true;
  unsigned short refuseEditOf = 0;
  // Null leaves the answer to the base class, which a plain bool could not express beside a forced
  // false. It points to a variable of the test, which must outlive the last save that reads it.
  const bool* bodyAnswer = nullptr;
  short bodyFailure = 0;
  int bodySaves = 0;
  std::vector<unsigned short> edits;
  std::vector<std::string> renamed;
};

// Holds a listed customer as a contact list does: a saved customer is
// replaced by its successor (2038), which the holder keeps instead.
class ListHolder : public CCollaborator {
 public:
  // Takes the customer over from the unique_ptr and registers as its dependent, which is how the
  // holder hears of a successor.
  explicit ListHolder(std::unique_ptr<CCustomer> held) : customer(held.release()) { DependUpon(customer); }
  // The dependency ends before the customer is deleted, so the deletion has no half-destroyed
  // holder to notify. The pointer is null when a customer resigned without naming a successor.
  ~ListHolder() override {
    if (!customer) return;
    CancelDependency(customer);
    delete customer;
  }
  // Reacts to the resignation of the held customer and ignores other reasons and providers. The
  // old customer is not deleted here, since it is the one resigning; the holder switches to the
  // successor and must register again to hear of the next one.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override {
    if (reason != kChangeResigned || provider != customer) return;
    // The void pointer is turned back into a CDBObject first and then cast down. Going straight to
    // CCustomer could give a wrong address if the base is not at the start of the object.
    customer = static_cast<CCustomer*>(static_cast<CDBObject*>(info));
    if (customer) DependUpon(customer);
  }
  CCustomer* customer;
};

class CustInfoSaveTest : public CustomerFilesTest {
 protected:
  // Sets up the office that the rights and the log depend on. Both users are in the list before
  // the local one is chosen by number, and the office document has a file of its own before
  // logging is switched on.
  void SetUp() override {
    CustomerFilesTest::SetUp();
    RegisterContactRecords();
    RegisterPrefsClasses();
    app = std::make_unique<CKeelixApp>();
    gSignature = kCustCreator;
    props = std::make_unique<CPropsDoc>();
    for (unsigned long n : {kOtherUser, kLocalUser}) props->Users()->GetUserList()->Append(new CUser(props->Users(), n));
    props->Users()->SetLocalUser(kLocalUser);
    app->SetPropsDoc(props.get());
    plat::FSSpec propsSpec = Spec("Props");
    ASSERT_TRUE(props->DoSaveAs(&propsSpec));
    props->SetPropAttr(kPropAttrLog, true);
  }
  // Documents go first because they refer to customers that the holders own. The application is
  // then told to forget the office document before that is destroyed, or it would keep a dangling
  // pointer.
  void TearDown() override {
    docs.clear();
    listed.clear();
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    CustomerFilesTest::TearDown();
  }

  // The listed customer of the file, opened in a document of its own at
  // the window's mask.
  SavingDoc* Open(const std::string& name, long mask = kLoadMaskFull) {
    // The holder must exist before the document, which is given the holder's customer. Opening one
    // file twice makes two separate documents with a listed customer each. The returned pointer
    // stays good until the test clears docs, as the vector moves only the owning pointers when it
    // grows.
    listed.push_back(std::make_unique<ListHolder>(Listed(name)));
    docs.push_back(std::make_unique<SavingDoc>(listed.back()->customer, mask));
    plat::FSSpec spec = Spec(name);
    docs.back()->OpenFSFile(&spec);
    return docs.back().get();
  }

  // The office change log as "kind first/second customer: object".
  std::vector<std::string> Logged() {
    // The first number is the kind of object: 1 customer, 2 address, 3 memo, 4 quote, 5 invoice, 6
    // file link, 7 property value. The pair after it is 1/0 for an add and 2/0 for a delete. The
    // whole log is read, so entries of earlier saves in the same test are included.
    return LoggedChanges(props.get());
  }

  // Gives the local user the rights under test. The ASSERT ends just this helper and not the
  // calling test.
  void WriteRights(const std::string& name, unsigned char rights) {
    auto* files = dynamic_cast<CSharedFilePrivs*>(props->Privileges()->GetFiles());
    ASSERT_NE(files, nullptr);
    CFilePrivUsers privs;
    // The other user comes first and holds all three rights, so a lookup that took the first entry
    // instead of the local user's would grant too much and show in the tests.
    privs.Entries() = {{.rights = kRightSee | kRightChange | kRightDelete, .user = kOtherUser},
                       {.rights = rights, .user = kLocalUser}};
    files->WriteFilePrivs(Ref(name), kCustFileType, &privs, false);
  }

  // A quote header with its body, stored in the file.
  std::pair<long, long> StoreQuote(const std::string& file, double total) {
    // Stores the quote through a normal save and leaves the document open in docs. A caller that
    // wants to read the file afresh clears docs and listed first.
    SavingDoc* doc = Open(file);
    CCustomer* working = doc->GetCustObject();
    CQuoteHeader* header = working->AddNewQuoteHeader();
    header->SetName("Roof");
    header->SetFullTotal(total);
    // The body's one line makes the total the header keeps.
    CQuoteObject* body = working->AddNewQuote(header);
    auto* line = new CQuoteEntry;
    line->SetRetail(total, 1);
    body->GetBinder()->GetQuotePage(1)->AddObject(line, 0);
    doc->SetChanged(true);
    EXPECT_TRUE(doc->DoSave());
    // Read after the save, because a new header gets its record id there. Its body is stored under
    // the same number.
    const long id = header->GetResID();
    return {id, total > 0 ? 1 : 0};
  }

  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
  std::vector<std::unique_ptr<ListHolder>> listed;
  // Declared after listed, so that member destruction, which runs backwards, also takes the
  // documents before their customers.
  std::vector<std::unique_ptr<SavingDoc>> docs;
};

// ---- The name the own file takes.

TEST_F(CustInfoSaveTest, TheFileNameIsSafeAndAtMost255BytesCutOnACharacter) {
  const std::string forty = "Ågren & Söner Byggnadsplåt Aktiebolag XY";  // more than 31 bytes
  // The name is 250 + 2 + 2 = 254 bytes, and ".cus" would make it 258. That leaves 251 bytes for
  // the name, but byte 251 is the first half of the two-byte letter, so the cut falls back to 250
  // and the file name has 254 bytes.
  const std::string longest = std::string(250, 'a') + "\xC3\xA9" + "bc";  // "é" across byte 251
  struct Case {
    std::string name, file;
  } cases[] = {
      {"Harbour Tiles", "Harbour Tiles.cus"},
      {"A/B Supplies", "A-B Supplies.cus"},
      {".hidden", "_hidden.cus"},
      {"", ""},
      {forty, forty + ".cus"},
      {longest, std::string(250, 'a') + ".cus"},
  };
  // A slash becomes a dash and a leading dot an underscore, while other dots and non-ASCII letters
  // are kept. An empty name gives an empty result and not a bare ".cus".
  for (const Case& c : cases) {
    const std::string made = CCustInfo::CustFileNameFor(c.name);
    EXPECT_EQ(made, c.file) << c.name;
    EXPECT_LE(made.size(), 255u) << c.name;
  }
}

// The rows form a chain, each opening the file that the row before left, so their order matters. A
// name that differs just in case leaves the file alone, a name already taken gets " 2" added, and
// an empty name keeps the file name as it is.
TEST_F(CustInfoSaveTest, TheOwnFileIsRenamedAfterTheCustomerUniqueInItsFolder) {
  MakeOwnFile("smith.cus");
  MakeOwnFile("Taken.cus");
  struct Case {
    const char* file;
    const char* name;
    const char* after;  // the file's name after the save
  } cases[] = {
      {"smith.cus", "Harbour Tiles", "Harbour Tiles.cus"},
      {"Harbour Tiles.cus", "harbour tiles", "Harbour Tiles.cus"},
      {"Harbour Tiles.cus", "Taken", "Taken 2.cus"},
      {"Taken 2.cus", "", "Taken 2.cus"},
  };
  for (const Case& c : cases) {
    SavingDoc* doc = Open(c.file);
    doc->GetCustObject()->SetName(c.name);
    doc->GetCustObject()->GetHeader()->SetResState(kResStateChanged, true);
    doc->SetChanged(true);
    ASSERT_TRUE(doc->DoSave()) << c.name;
    EXPECT_EQ(std::string(static_cast<const char*>(doc->GetFileName())), c.after) << c.name;
    EXPECT_TRUE(fs::exists(folder / c.after)) << c.name;
    // Asks the listed customer and not the document, since the list would otherwise go on pointing
    // at a file that has moved.
    FileRef now{};
    long sub = -1;
    doc->GetMasterObject()->GetFileSpec(&now, &sub);
    EXPECT_EQ(std::string(plat::PStringView(now.name)), c.after) << "the listed customer follows";
    // A rename is announced once when the name really changes and not at all when the file stays,
    // as in the second and fourth rows.
    const bool moved = std::string(c.file) != c.after;
    EXPECT_EQ(doc->renamed.size(), moved ? 1u : 0u) << c.name;
    // The next row opens the same file again, so this row's document and its customer are let go
    // first.
    docs.clear();
    listed.clear();
  }
  // The file was moved and not copied: nothing remains under the first name.
  EXPECT_FALSE(fs::exists(folder / "smith.cus"));
}

// Tests the two conditions apart. The group document counts as windowed, so only its being a group
// file can stop the rename; the second document has a file of its own and lacks the window.
TEST_F(CustInfoSaveTest, AGroupCustomerOrAWindowlessDocumentNeverRenames) {
  MakeGroupFile("Group");
  AddGroupCustomer("Group", 7, "Beta");
  // Declared before the document that uses its customer, so it is destroyed after it.
  ListHolder beta(Listed("Group", 7));
  SavingDoc group(beta.customer, kLoadMaskFull);
  plat::FSSpec spec = Spec("Group");
  group.OpenFSFile(&spec);
  group.GetCustObject()->SetName("Harbour Tiles");
  group.GetCustObject()->GetHeader()->SetResState(kResStateChanged, true);
  group.SetChanged(true);
  ASSERT_TRUE(group.DoSave());
  EXPECT_TRUE(fs::exists(folder / "Group"));
  EXPECT_TRUE(group.renamed.empty());

  MakeOwnFile("smith.cus");
  SavingDoc* quiet = Open("smith.cus");
  quiet->windowed = false;
  quiet->GetCustObject()->SetName("Harbour Tiles");
  quiet->SetChanged(true);
  ASSERT_TRUE(quiet->DoSave());
  EXPECT_TRUE(fs::exists(folder / "smith.cus"));
}

// ---- Rights.

TEST_F(CustInfoSaveTest, DeletingNeedsTheDeleteRightAndChangingTheChangeRight) {
  // The two rights are independent of each other: the last row may delete a file that it may not
  // change, and the second may change a file that it may not delete.
  struct Case {
    unsigned char rights;
    bool change, remove;
  } cases[] = {
      {kRightSee | kRightChange | kRightDelete, true, true},
      {kRightSee | kRightChange, true, false},
      {kRightSee, false, false},
      {kRightSee | kRightDelete, false, true},
  };
  MakeOwnFile("Acme.cus");
  for (const Case& c : cases) {
    WriteRights("Acme.cus", c.rights);
    SavingDoc* doc = Open("Acme.cus");
    EXPECT_EQ(doc->CanChangeFile(kCustFilesFunction, false), c.change) << int(c.rights);
    EXPECT_EQ(doc->CanDeleteFile(kCustFilesFunction, false), c.remove) << int(c.rights);
    docs.clear();
    listed.clear();
  }
}

// The absence of a rights record means permission, not refusal. An office that never set rights
// for a file can work with it as before.
TEST_F(CustInfoSaveTest, AFileWithoutRightsRecordGrantsBoth) {
  MakeOwnFile("Acme.cus");
  SavingDoc* doc = Open("Acme.cus");
  EXPECT_TRUE(doc->CanChangeFile(kCustFilesFunction, false));
  EXPECT_TRUE(doc->CanDeleteFile(kCustFilesFunction, false));
}

TEST_F(CustInfoSaveTest, ACustomerTheUserMayNotChangeIsNeverWritten) {
  MakeOwnFile("Acme.cus", {{"Call back", 100, false}});
  WriteRights("Acme.cus", kRightSee);
  SavingDoc* doc = Open("Acme.cus");
  // Taken after opening, so that the comparison covers the refused save alone. Time and size are
  // both checked, as a rewrite of the same length would not show in the size.
  const auto before = fs::last_write_time(folder / "Acme.cus");
  const auto bytes = fs::file_size(folder / "Acme.cus");
  doc->windowed = false;
  doc->GetCustObject()->SetName("Renamed");
  doc->GetCustObject()->GetHeader()->SetResState(kResStateChanged, true);
  doc->SetChanged(true);
  EXPECT_FALSE(doc->DoSave());
  // The edit is still unsaved, so the document has to stay marked as changed or closing it could
  // lose the edit unnoticed.
  EXPECT_TRUE(doc->GetChanged());
  EXPECT_EQ(fs::last_write_time(folder / "Acme.cus"), before);
  EXPECT_EQ(fs::file_size(folder / "Acme.cus"), bytes);
}

// ---- Bodies and headers.

TEST_F(CustInfoSaveTest, TheHeaderIsWrittenAgainOnlyWhenTheBodysTotalOrPagesDiffer) {
  // In edits, 50 is the body and 83 its header, written after it. Totals are compared without
  // rounding: 120.5000001 against 120.5 is enough to write the header. When the header is refused,
  // it still takes the new total of 99 in memory and stays marked, as does the document, so that a
  // later save can write it; the body itself counts as saved.
  struct Case {
    const char* what;
    double total;
    long pages;
    unsigned short refuse;
    std::vector<unsigned short> edits;
    bool headerMarked;
  } cases[] = {
      {"equal", 120.5, 1, 0, {50}, false},
      {"another total", 120.5000001, 1, 0, {50, 83}, false},
      {"more pages", 120.5, 2, 0, {50, 83}, false},
      {"header refused", 99, 1, 83, {50, 83}, true},
  };
  MakeOwnFile("Acme.cus");
  auto [id, unused] = StoreQuote("Acme.cus", 120.5);
  (void)unused;
  docs.clear();
  listed.clear();
  for (const Case& c : cases) {
    SavingDoc* doc = Open("Acme.cus");
    CCustomer* working = doc->GetCustObject();
    CQuoteHeader* header = working->FindQuoteHeaderByRes(id);
    ASSERT_NE(header, nullptr) << c.what;
    // Put back to the starting values in each row, since an earlier row may have stored another
    // total or page count in the file.
    header->SetFullTotal(120.5);
    header->SetNumPages(1);
    // The priced body stands for the stored one, as of the same stamp.
    doc->LoadAllQuoteInvoices(false);
    CQuoteObject* stored = working->FindQuote(header);
    ASSERT_NE(stored, nullptr) << c.what;
    auto* body = new PricedBody(c.total, c.pages);
    body->SetCustomer(working);
    // The replacement takes over the record id and time stamp, so the save treats it as an edit of
    // the stored record and not as a new one. Both are copied before the stored body leaves the
    // customer.
    body->SetResID(id);
    body->SetResTimeStamp(stored->GetResTimeStamp());
    working->RemoveQuote(stored);
    body->SetResState(kResStateChanged, true);
    working->GetQuoteList()->Append(body);
    doc->refuseEditOf = c.refuse;
    doc->edits.clear();
    doc->SetChanged(true);
    EXPECT_TRUE(doc->SaveQuoteOrInvoice(body)) << c.what;
    EXPECT_EQ(doc->edits, c.edits) << c.what;
    EXPECT_EQ(header->GetFullTotal(), c.total) << c.what;
    EXPECT_EQ(header->GetNumPages(), c.pages) << c.what;
    EXPECT_EQ(header->GetResState(kResStateChanged), c.headerMarked) << c.what;
    if (c.headerMarked) {
      EXPECT_TRUE(doc->GetChanged()) << c.what;
    }
    docs.clear();
    listed.clear();
  }
}

// The ids must agree because the id is the link between the two records: a header finds its body
// in the file by its own record id. The total of 0 shows that a quote without a price is stored as
// well.
TEST_F(CustInfoSaveTest, ANewQuoteIsStoredHeaderFirstAndTheBodyUnderTheHeadersRecordID) {
  MakeOwnFile("Acme.cus");
  auto [id, unused] = StoreQuote("Acme.cus", 0);
  (void)unused;
  EXPECT_NE(id, 0);
  EXPECT_EQ(RecordIDs("Acme.cus", kRecQuoteHeader), std::vector<long>{id});
  EXPECT_EQ(RecordIDs("Acme.cus", kRecQuoteObject), std::vector<long>{id});
  EXPECT_FALSE(docs.back()->GetChanged());
}

// FindQuote looks among the bodies already in memory and answers null at first; GetBindersObject
// reads the body from the file and adds it to the customer, where a second call finds the same
// object. Reading must not mark the body as changed, or looking at a quote would cause it to be
// saved.
TEST_F(CustInfoSaveTest, AHeaderReadsItsBodyFromTheFileOnceWhenAskedForIt) {
  MakeOwnFile("Acme.cus");
  auto [id, unused] = StoreQuote("Acme.cus", 120.5);
  (void)unused;
  docs.clear();
  listed.clear();
  SavingDoc* doc = Open("Acme.cus");
  CCustomer* working = doc->GetCustObject();
  CQuoteHeader* header = working->FindQuoteHeaderByRes(id);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(working->FindQuote(header), nullptr) << "bodies are read on demand";
  CQuoteObject* body = header->GetBindersObject();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetResID(), id);
  EXPECT_EQ(body->GetFullTotal(), 120.5);
  EXPECT_EQ(body->GetBinder()->CountLines(), 1);
  EXPECT_EQ(header->GetBindersObject(), body) << "read once, then held by the customer";
  EXPECT_EQ(working->FindQuote(header), body);
  EXPECT_FALSE(body->GetResState(kResStateChanged));

  // A customer without a document has no body to read.
  CCustomer alone(false);
  CQuoteHeader* orphan = alone.AddNewQuoteHeader();
  EXPECT_EQ(orphan->GetBindersObject(), nullptr);
}

TEST_F(CustInfoSaveTest, AnInvoiceHeaderReadsItsBodyAtItsStageOrAlertsWhenItHasNone) {
  MakeOwnFile("Acme.cus");
  SavingDoc* doc = Open("Acme.cus");
  CCustomer* working = doc->GetCustObject();
  auto* header = new CInvoiceHeader;
  working->AppendInvoiceHeader(header);
  // Two stages are added so that stage 2 exists before it is selected.
  header->AddNewStage();
  header->AddNewStage();
  header->SetStage(2);
  CInvoice* body = working->AddNewInvoiceForLoad(header);
  auto* line = new CInvoiceEntry;
  line->SetQty(10);
  // Stage 2 gets a quantity of 7 while the line's plain quantity was set to 10. Reading 7 after
  // reopening shows that the body was brought to the header's stage.
  line->SetStageQuantity(7, 2);
  body->GetBinder()->GetQuotePage(1)->AddObject(line, 0);
  // A header stored without a body, for the failing lookup further down.
  auto* bare = new CInvoiceHeader;
  working->AppendInvoiceHeader(bare);
  doc->SetChanged(true);
  ASSERT_TRUE(doc->DoSave());
  const long id = header->GetResID();
  const long bareID = bare->GetResID();
  docs.clear();
  listed.clear();

  doc = Open("Acme.cus");
  working = doc->GetCustObject();
  header = working->FindInvoiceHeaderByRes(id);
  ASSERT_NE(header, nullptr);
  // Chosen before the body is asked for, because the body takes its stage from the header when it
  // is read.
  header->SetStage(2);
  auto* read = static_cast<CInvoice*>(header->GetBindersObject());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetStage(), 2);
  EXPECT_EQ(read->GetBinder()->GetQuotePage(1)->GetLine(1)->GetQty(), 7);

  bare = working->FindInvoiceHeaderByRes(bareID);
  ASSERT_NE(bare, nullptr);
  // The recorder lives on the stack, so the previous service is put back right after the one call
  // that may alert. An ASSERT between the two switches could leave the service pointing at a dead
  // object.
  RecordAlerts alerts;
  CStandardDialogService* previous = StandardDialogService();
  SetStandardDialogService(&alerts);
  EXPECT_EQ(bare->GetBindersObject(), nullptr);
  SetStandardDialogService(previous);
  EXPECT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(working->FindInvoice(bare), nullptr) << "no empty body is left behind";
}

// A body whose save answers false without raising used to be found again
// for ever, and a save that left it unsaved marked the document saved.
TEST_F(CustInfoSaveTest, ABodyThatWasNotSavedEndsTheSaveAndTheDocumentStaysChanged) {
  MakeOwnFile("Acme.cus");
  SavingDoc* doc = Open("Acme.cus");
  CCustomer* working = doc->GetCustObject();
  CQuoteHeader* header = working->AddNewQuoteHeader();
  header->SetName("Roof");
  working->AddNewQuote(header);
  // A second unsaved body, so that a save going on past the first refusal would show as a count of
  // 2.
  CQuoteHeader* second = working->AddNewQuoteHeader();
  working->AddNewQuote(second);
  doc->SetChanged(true);
  const bool no = false;
  doc->bodyAnswer = &no;
  EXPECT_FALSE(doc->DoSave());
  EXPECT_EQ(doc->bodySaves, 1) << "the first body that was not saved ends the save";
  EXPECT_TRUE(doc->GetChanged());
  // Bodies are saved before the lists of headers, so a refused body stops the save before a header
  // record is written.
  EXPECT_TRUE(RecordIDs("Acme.cus", kRecQuoteHeader).empty()) << "nothing of the lists was written";
}

// After a failed save the list showed the window's state as saved.
TEST_F(CustInfoSaveTest, AFailedSaveMarksTheListedCustomerUnsaved) {
  MakeOwnFile("Acme.cus");
  SavingDoc* doc = Open("Acme.cus");
  CCustomer* working = doc->GetCustObject();
  working->SetName("Acme Roofing");
  working->AddNewQuote(working->AddNewQuoteHeader());
  doc->SetChanged(true);
  const bool no = false;
  doc->bodyAnswer = &no;
  EXPECT_FALSE(doc->DoSave());
  // Asked for again after the save, because saving can replace the listed customer and a pointer
  // taken earlier would be stale.
  CCustomer* shown = doc->GetMasterObject();
  EXPECT_EQ(std::string(static_cast<const char*>(shown->GetName())), "Acme Roofing") << "what the window holds";
  EXPECT_TRUE(shown->GetItalicMark()) << "shown as not saved";

  // Back to real saving: the same edits go through on the second try, and the unsaved mark on the
  // list goes away.
  doc->bodyAnswer = nullptr;
  ASSERT_TRUE(doc->DoSave());
  EXPECT_FALSE(doc->GetMasterObject()->GetItalicMark());
}

// The failed save hands the listed customer on to a copy of the window's
// and then marks the one the document holds: its successor, never the
// customer the hand-over deleted (the sanitizers' build checks that).
TEST_F(CustInfoSaveTest, ASaveEndedByAFailureMarksTheListedSuccessorUnsavedAndPassesTheFailureOn) {
  MakeOwnFile("Acme.cus");
  SavingDoc* doc = Open("Acme.cus");
  // Kept for comparing addresses only. After the failed save this customer may have been deleted,
  // so it must not be used as an object.
  CCustomer* before = doc->GetMasterObject();
  CCustomer* working = doc->GetCustObject();
  working->SetName("Acme Roofing");
  working->AddNewQuote(working->AddNewQuoteHeader());
  doc->SetChanged(true);
  doc->bodyFailure = plat::dskFulErr;
  short code = 0;
  // The code starts at 0, so a save that raised nothing fails the comparison below.
  try {
    doc->DoSave();
  } catch (const CException& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, plat::dskFulErr);
  CCustomer* shown = doc->GetMasterObject();
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown, before) << "handed on";
  // The list gets a copy and not the window's own customer, so later edits in the window do not
  // show in the list by themselves.
  EXPECT_NE(shown, working);
  EXPECT_EQ(std::string(static_cast<const char*>(shown->GetName())), "Acme Roofing");
  EXPECT_TRUE(shown->GetItalicMark());
  EXPECT_TRUE(doc->GetChanged());

  // The failure left the document in a state that can be saved: once the cause is gone, the same
  // edits are stored.
  doc->bodyFailure = 0;
  ASSERT_TRUE(doc->DoSave());
  EXPECT_FALSE(doc->GetMasterObject()->GetItalicMark());
}

// Loading every body used to throw away the edits of new and changed ones.
TEST_F(CustInfoSaveTest, LoadingAllBodiesKeepsNewAndChangedOnes) {
  MakeOwnFile("Acme.cus");
  auto [first, unused] = StoreQuote("Acme.cus", 10);
  (void)unused;
  auto [second, unused2] = StoreQuote("Acme.cus", 20);
  (void)unused2;
  docs.clear();
  listed.clear();

  SavingDoc* doc = Open("Acme.cus");
  CCustomer* working = doc->GetCustObject();
  doc->LoadAllQuoteInvoices(false);
  CObjectList* bodies = working->GetQuoteList();
  ASSERT_EQ(bodies->GetNumItems(), 2);
  auto* changed = static_cast<CQuoteObject*>(bodies->NthItem(1));
  changed->SetResState(kResStateChanged, true);
  const long changedID = changed->GetResID();
  // A body under a header that is not stored yet. It has no record in the file, so a reload that
  // emptied the list could not bring it back.
  CQuoteObject* added = working->AddNewQuote(working->AddNewQuoteHeader());

  doc->LoadAllQuoteInvoices(false);
  // One changed, one unchanged and one new body make 3. Reading the changed record a second time
  // would give 4, and throwing away the new body would give 2.
  ASSERT_EQ(bodies->GetNumItems(), 3) << "each stored body once, and the new one";
  EXPECT_TRUE(bodies->Contains(changed)) << "the changed body itself";
  EXPECT_TRUE(changed->GetResState(kResStateChanged));
  EXPECT_TRUE(bodies->Contains(added));
  long copies = 0;
  // Counts by record id, since a second copy of the changed body would be another object that
  // Contains cannot reveal.
  for (long i = 1; i <= bodies->GetNumItems(); ++i)
    if (static_cast<CQuoteObject*>(bodies->NthItem(i))->GetResID() == changedID) ++copies;
  EXPECT_EQ(copies, 1);
  EXPECT_TRUE(first != second);
}

// With the changed body first and the unchanged one last, 2 bodies become 1. Dropping an unchanged
// body loses nothing, as its header reads it from the file again on demand, but a changed one
// exists just in memory.
TEST_F(CustInfoSaveTest, CleanStoredBodiesAreDroppedFromTheEndUpToTheFirstThatIsNot) {
  MakeOwnFile("Acme.cus");
  StoreQuote("Acme.cus", 10);
  StoreQuote("Acme.cus", 20);
  docs.clear();
  listed.clear();
  SavingDoc* doc = Open("Acme.cus");
  doc->LoadAllQuoteInvoices(false);
  CObjectList* bodies = doc->GetCustObject()->GetQuoteList();
  ASSERT_EQ(bodies->GetNumItems(), 2);
  auto* changed = static_cast<CQuoteObject*>(bodies->NthItem(1));
  changed->SetResState(kResStateChanged, true);
  doc->DropUnusedQuoteInvoices(false);
  ASSERT_EQ(bodies->GetNumItems(), 1);
  EXPECT_EQ(bodies->NthItem(1), changed);
}

// ---- The change log.

TEST_F(CustInfoSaveTest, EachAddedObjectIsLoggedWithItsKindTextAndFlags) {
  // The memo already in the file must not turn up in the log, which shows that stored objects are
  // not logged as added.
  MakeOwnFile("Acme.cus", {{"Old memo", 100, false}});
  SavingDoc* doc = Open("Acme.cus");
  CCustomer* working = doc->GetCustObject();
  // Adds.
  CAddress* address = working->GetNewAddress();
  address->SetLastName("Berg");
  CMemo* memo = working->AddNewMemo();
  memo->SetNotes("Call back");
  CQuoteHeader* quote = working->AddNewQuoteHeader();
  quote->SetName("Roof");
  auto* invoice = new CInvoiceHeader;
  invoice->SetInvNumber("INV-7");
  working->AppendInvoiceHeader(invoice);
  auto* link = new CFileLink;
  link->SetName("plan.pdf");
  working->GetDocLinkList()->Append(link);
  auto* value = new CCustPropValue;
  value->SetName("Region");
  working->GetPropValueList()->Append(value);
  doc->SetChanged(true);
  ASSERT_TRUE(doc->DoSave());
  std::vector<std::string> added = Logged();
  // Sorted so that the expectation does not depend on the order in which the save walks the lists;
  // the leading kind number then sets the order.
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (std::vector<std::string>{"2 1/0 Acme.cus: " + std::string(address->GetWholeContact()),
                                             "3 1/0 Acme.cus: Call back", "4 1/0 Acme.cus: Roof",
                                             "5 1/0 Acme.cus: INV-7",
                                             "6 1/0 Acme.cus: " + std::string(link->GetLastFileName()),
                                             "7 1/0 Acme.cus: Region"}));
}

// One save without a window both deletes a stored memo and adds a new one, and the log gets one
// entry, for the delete.
TEST_F(CustInfoSaveTest, DeletesAreLoggedByAnyDocumentAddsOnlyWithAWindow) {
  MakeOwnFile("Acme.cus", {{"Old memo", 100, false}});
  SavingDoc* doc = Open("Acme.cus");
  doc->windowed = false;
  CCustomer* working = doc->GetCustObject();
  // Lists count from 1. An empty list gives null here, and the ASSERT then ends the test before
  // the pointer is used.
  CMemo* old = working->GetMemoList()->GetNumItems() ? static_cast<CMemo*>(working->GetMemoList()->NthItem(1)) : nullptr;
  ASSERT_NE(old, nullptr);
  old->SetResState(kResStateDeleted, true);
  working->AddNewMemo()->SetNotes("Unlogged");
  doc->SetChanged(true);
  ASSERT_TRUE(doc->DoSave());
  EXPECT_EQ(Logged(), std::vector<std::string>{"3 2/0 Acme.cus: Old memo"});
}

// ---- A whole customer, saved new and saved again.

class CustInfoRoundTripTest : public CustInfoSaveTest {
 protected:
  // Asked where a new customer goes, the user takes a file of its own.
  class OwnFileAnswer : public CCustListForms {
   public:
    // Leaves the file spec untouched and answers just the kind of place. The actual path comes
    // from the file dialog, whose answer the test queues beforehand.
    bool SaveContactWhere(plat::FSSpec*, bool* ownFiles, bool* existingGroup) override {
      *ownFiles = true;
      *existingGroup = false;
      return true;
    }
    bool SaveNewContactGroup(plat::FSSpec*) override { return false; }
    bool ChooseSalesperson(long*, bool*) override { return false; }
  };
  void SetUp() override {
    CustInfoSaveTest::SetUp();
    SetCustListForms(&ownFile);
  }
  void TearDown() override {
    // The answerer is a member of the fixture, so the global pointer to it must be cleared before
    // the fixture is destroyed.
    SetCustListForms(nullptr);
    CustInfoSaveTest::TearDown();
  }
  OwnFileAnswer ownFile;
  // A new customer's document as the window makes it: the listed customer
  // has no file yet.
  SavingDoc* NewCustomer() {
    auto* customer = new CCustomer(false);
    // Marked as fully loaded, because there is no file from which the rest could be read.
    customer->SetDataDepth(kCustDepthFull);
    listed.push_back(std::make_unique<ListHolder>(std::unique_ptr<CCustomer>(customer)));
    docs.push_back(std::make_unique<SavingDoc>(customer, kLoadMaskFull));
    return docs.back().get();
  }
  static std::string Contact(CCustomer* c, long id) {
    // An unknown id gives "(none)", so a wrong default address shows as a readable mismatch and
    // not as a crash on null.
    CAddress* a = c->GetAddressByID(id);
    return a ? std::string(a->GetWholeContact()) : std::string("(none)");
  }
};

TEST_F(CustInfoRoundTripTest, ANewCustomerIsStoredWholeAndLogged) {
  SavingDoc* doc = NewCustomer();
  CCustomer* working = doc->GetCustObject();
  working->SetName("Harbour Tiles");
  // Whether or not a new customer starts with an address, there is one at index 1 to name, and the
  // counts below can rely on exactly two.
  if (working->GetNumAddresses() == 0) working->GetNewAddress();
  working->SetWholeContact("Ann Lee", 1);
  CAddress* second = working->GetNewAddress();
  second->SetWholeContact("Bo Ek");
  // The address has no record yet, so the default refers to it by its temporary element id. The
  // save must replace that with the stored id; otherwise the lookup after reopening would not find
  // "Bo Ek".
  working->GetHeader()->SetDefaultID(second->GetDBElementID());
  working->AddNewMemo()->SetNotes("Call back");
  CQuoteHeader* quote = working->AddNewQuoteHeader();
  quote->SetName("Roof");
  CQuoteObject* body = working->AddNewQuote(quote);
  ASSERT_NE(body, nullptr);
  auto* invoice = new CInvoiceHeader;
  invoice->SetInvNumber("INV-7");
  invoice->AddNewStage();
  invoice->AddNewStage();
  working->AppendInvoiceHeader(invoice);
  auto* link = new CFileLink;
  link->SetName("plan.pdf");
  working->GetDocLinkList()->Append(link);
  auto* value = new CCustPropValue;
  value->SetName("Region");
  working->GetPropValueList()->Append(value);
  doc->SetChanged(true);
  plat::ClearAlertsShown();
  // Queued before the save, which asks for the place while it runs.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(folder / "Harbour Tiles.cus"));
  ASSERT_TRUE(doc->DoSave());
  EXPECT_FALSE(doc->GetChanged());

  const std::string file = "Harbour Tiles.cus";
  const struct {
    OSType type;
    size_t count;
  } stored[] = {{kRecAddress, 2}, {kRecMemo, 1},        {kRecQuoteHeader, 1}, {kRecQuoteObject, 1},
                {kRecInvoiceHeader, 1}, {kRecCustPropValue, 1}, {kRecCustHeader, 1}};
  for (const auto& r : stored) EXPECT_EQ(RecordIDs(file, r.type).size(), r.count) << plat::FourCCString(r.type);
  // The customer's header has a fixed record id, unlike the other records, whose ids are given out
  // as they are added.
  EXPECT_EQ(RecordIDs(file, kRecCustHeader), std::vector<long>{kCustHeaderRecordID});
  EXPECT_EQ(RecordIDs(file, kRecQuoteObject), RecordIDs(file, kRecQuoteHeader)) << "the body under its header's id";
  // With a window every object is an add of its own, the customer too.
  std::vector<std::string> added = Logged();
  std::sort(added.begin(), added.end());
  // One customer, two addresses, a memo, a quote, an invoice, a link and a value make 8 entries.
  // The customer's entry has no text after the colon, and the quote's body gets no entry of its
  // own.
  EXPECT_EQ(added, (std::vector<std::string>{"1 1/0 Harbour Tiles: ", "2 1/0 Harbour Tiles: Ann Lee",
                                             "2 1/0 Harbour Tiles: Bo Ek", "3 1/0 Harbour Tiles: Call back",
                                             "4 1/0 Harbour Tiles: Roof", "5 1/0 Harbour Tiles: INV-7",
                                             "6 1/0 Harbour Tiles: " + std::string(link->GetLastFileName()),
                                             "7 1/0 Harbour Tiles: Region"}));

  // Opened again: everything is there, the default address still the one
  // the user chose, under its final id.
  SavingDoc* again = Open(file);
  CCustomer* read = again->GetCustObject();
  EXPECT_EQ(read->GetNumAddresses(), 2);
  EXPECT_EQ(Contact(read, read->GetHeader()->GetDefaultID()), "Bo Ek");
  ASSERT_EQ(read->GetInvoiceHeaderList()->GetNumItems(), 1);
  // The stages belong to the invoice header and are stored with it, so both come back although
  // this invoice has no body.
  EXPECT_EQ(static_cast<CInvoiceHeader*>(read->GetInvoiceHeaderList()->NthItem(1))->GetNumStages(), 2);
  EXPECT_TRUE(plat::AlertsShown().empty());
}

// Checks that the first save leaves the objects in memory as stored ones, with their final ids, so
// that the second save edits the same records. The default address has to follow from the
// temporary id to the final one.
TEST_F(CustInfoRoundTripTest, AnOpenedCustomerSavedTwiceLogsEachAddOnceAndKeepsItsNewDefault) {
  MakeOwnFile("Acme.cus");
  SavingDoc* doc = Open("Acme.cus");
  CCustomer* working = doc->GetCustObject();
  CAddress* address = working->GetNewAddress();
  address->SetWholeContact("Bo Ek");
  working->GetHeader()->SetDefaultID(address->GetDBElementID());
  // Marked by hand so that the save writes the customer's header with its new default.
  working->GetHeader()->SetResState(kResStateChanged, true);
  CQuoteHeader* quote = working->AddNewQuoteHeader();
  quote->SetName("Roof");
  working->AddNewQuote(quote);
  auto* invoice = new CInvoiceHeader;
  invoice->SetInvNumber("INV-7");
  invoice->AddNewStage();
  working->AppendInvoiceHeader(invoice);
  doc->SetChanged(true);
  plat::ClearAlertsShown();
  ASSERT_TRUE(doc->DoSave());
  std::vector<std::string> first = Logged();
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<std::string>{"2 1/0 Acme.cus: Bo Ek", "4 1/0 Acme.cus: Roof", "5 1/0 Acme.cus: INV-7"}));
  EXPECT_EQ(RecordIDs("Acme.cus", kRecAddress).size(), 2u);
  const long finalID = address->GetResID();
  EXPECT_NE(finalID, 0);
  EXPECT_EQ(working->GetHeader()->GetDefaultID(), finalID);

  // The second save edits what the first added, without asking anything
  // and without logging the headers as added again.
  address->SetWholeContact("Bo Ek Jr");
  address->SetResState(kResStateChanged, true);
  doc->SetChanged(true);
  ASSERT_TRUE(doc->DoSave());
  EXPECT_TRUE(plat::AlertsShown().empty());
  std::vector<std::string> all = Logged();
  // rfind with position 0 tests whether the entry starts with the text. The log covers both saves,
  // so a count of 1 means that the second save logged no further add of that kind.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& e) { return e.rfind("4 1/", 0) == 0; }), 1);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& e) { return e.rfind("5 1/", 0) == 0; }), 1);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& e) { return e.rfind("2 1/", 0) == 0; }), 1);
  // Still the address the file began with and the new one: the changed contact went into its
  // existing record.
  EXPECT_EQ(RecordIDs("Acme.cus", kRecAddress).size(), 2u);

  SavingDoc* again = Open("Acme.cus");
  CCustomer* read = again->GetCustObject();
  EXPECT_EQ(read->GetHeader()->GetDefaultID(), finalID);
  EXPECT_EQ(Contact(read, finalID), "Bo Ek Jr");
}

// The setters themselves must mark the header, and this test sets no state by hand. They have to
// compare the text and not the buffer's address, or leaving a field without editing it would make
// the customer look changed.
TEST_F(CustInfoRoundTripTest, ANameAndCodeTypedAnewAreSavedAndRetypingThemMarksNothing) {
  MakeOwnFile("Acme.cus");
  SavingDoc* doc = Open("Acme.cus");
  CCustomer* working = doc->GetCustObject();
  CCustHeader* header = working->GetHeader();
  // Retyped text sits in a buffer of its own, as a field's text does.
  working->SetName(std::string(static_cast<const char*>(working->GetName())).c_str());
  working->SetCode(CString(static_cast<const char*>(working->GetCode())));
  EXPECT_FALSE(header->GetResState(kResStateChanged));

  working->SetName(std::string("Acme Roofing").c_str());
  working->SetCode(CString("C-17"));
  EXPECT_TRUE(header->GetResState(kResStateChanged));
  doc->SetChanged(true);
  plat::ClearAlertsShown();
  ASSERT_TRUE(doc->DoSave());
  EXPECT_TRUE(plat::AlertsShown().empty());

  // The own file takes the new name.
  CCustomer* read = Open("Acme Roofing.cus")->GetCustObject();
  EXPECT_EQ(std::string(static_cast<const char*>(read->GetName())), "Acme Roofing");
  EXPECT_EQ(std::string(static_cast<const char*>(read->GetCode())), "C-17");
}

}  // namespace cust_info_save_test
}  // namespace recordstest

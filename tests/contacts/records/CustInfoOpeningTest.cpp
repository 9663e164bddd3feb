// Opening a customer's document: the lists its load mask registers and the
// working customer's depth, older files brought up to date as they are
// read, the rights that refuse or limit an open, and the window's side of
// showing another customer, naming and closing.

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "contacts/records/CCustProp.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/SharedFilePrivs.h"
#include "framework/core/CException.h"
#include "platform/dialogs/Alerts.h"
#include "mail/records/CEMail.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "tests/contacts/records/CustInfoTestWindow.h"
#include "tests/contacts/records/CustomerFilesAppFixture.h"

namespace recordstest {
namespace cust_info_opening_test {

// Writes small customer files through CCustInfo itself, reopens them under other load masks,
// versions, rights or window answers, and compares the working customer, the stored records and
// the window's calls with what is expected. A file is made in today's form first and given an
// older version number afterwards, so the next OpenFSFile is what runs the conversion. The
// constructor's last argument settles ownership: true hands the customer to the document, false
// leaves it with the test or, for a window's document, until the window closes. The window tests
// build on the same fixture and add two ready files and a window that logs its calls.
constexpr unsigned long kOtherUser = 3;

std::string S(const CString& s) { return static_cast<const char*>(s); }

// Fails with the code the document raised, or 0 when it raised nothing.
short FailureOf(const std::function<void()>& f) {
  // Only a CException becomes a code. Anything else thrown passes through and fails the test under
  // its own name instead of being mistaken for a refusal.
  try {
    f();
  } catch (const CException& e) {
    return e.Code();
  }
  return 0;
}

// Gives the tests two users, makers of customer files in today's or an older form, and ways to set
// rights. The helpers that use ASSERT return only from themselves when they fail, so the calling
// test still runs on.
class CustInfoOpeningTest : public CustomerFilesAppTest {
 protected:
  void SetUp() override {
    CustomerFilesAppTest::SetUp();
    // The second user is there so that the access lists written by GrantLocalUser can name
    // somebody besides the local user.
    for (unsigned long n : {kOtherUser, kLocalUser}) props->Users()->GetUserList()->Append(new CUser(props->Users(), n));
    props->Users()->SetLocalUser(kLocalUser);
    // A refusal comes as the plain alert, which the test reads.
    plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
    // Tests that expect no alert look at the whole list, so anything shown during setup has to be
    // gone first.
    plat::ClearAlertsShown();
  }

  // A customer file of its own made by `fill` on a full customer, saved as
  // the program saves a new customer.
  void MakeFile(const std::string& name, const std::function<void(CCustomer*)>& fill) {
    // No delete follows because the document below is built as the owner. `fill` works directly on
    // this customer after the document has taken it, and DoSaveAs then writes the result.
    auto* customer = new CCustomer(false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    // The name is set before `fill` runs, so a test's own changes come last and win.
    customer->SetName(name.c_str());
    fill(customer);
    plat::FSSpec spec = Spec(name);
    ASSERT_TRUE(doc.DoSaveAs(&spec));
  }

  // Records written as they stand, under the ids given.
  void AddRecords(const std::string& name, const std::vector<std::pair<CDBResObject*, long>>& records) {
    // The file is opened only as a container: OpenFSFile is not called, so no customer is read and
    // no conversion starts. That lets a test plant records, such as a body without a header,
    // exactly as given.
    auto listed = Listed(name);
    CCustInfo doc(listed.get(), 0, false, true, false);
    plat::FSSpec spec = Spec(name);
    doc.MakeQuietFile(&spec, false);
    doc.OpenSharedFile(plat::fsRdWrPerm);
    for (auto [record, id] : records) {
      doc.Add1Object(record, id, false);
      // The helper takes over the records passed to it. Callers can therefore write `new` in the
      // argument list, but must not use a record afterwards.
      delete record;
    }
    doc.CloseSharedFile();
  }

  // The file as an older version of the program left it: the records keep
  // their own forms, the file's header names the version.
  void SetVersion(const std::string& name, long version) {
    auto listed = Listed(name);
    CCustInfo doc(listed.get(), 0, false, true, false);
    plat::FSSpec spec = Spec(name);
    doc.MakeQuietFile(&spec, false);
    doc.OpenSharedFile(plat::fsRdWrPerm);
    // Only the version number changes. The records stay in today's form, so a test has to store
    // values with the meaning the older version gave them, such as a place where an id is kept
    // today.
    doc.SetFileVersion(version);
    doc.CloseSharedFile();
  }

  // Addresses with the contacts given (a new customer has one already).
  static void Addresses(CCustomer* customer, const std::vector<const char*>& contacts) {
    // The vector counts from 0 and the addresses from 1. With two contacts, i = 0 finds the one
    // address a new customer has and names address 1; at i = 1 the count 1 is not above i, so a
    // second address is made and named.
    for (size_t i = 0; i < contacts.size(); ++i) {
      if (customer->GetNumAddresses() <= long(i)) customer->GetNewAddress();
      customer->SetWholeContact(contacts[i], long(i) + 1);
    }
  }

  // The addresses' ids as the file keeps them, in order.
  std::vector<long> AddressIDs(const std::string& name) {
    // The document owns the released customer, so both go when the function returns. Call this
    // before SetVersion, so that the ids are read without any conversion taking part.
    CCustInfo doc(Listed(name).release(), kLoadMaskFull, false, false, true);
    plat::FSSpec spec = Spec(name);
    doc.OpenFSFile(&spec);
    std::vector<long> ids;
    for (long i = 1; i <= doc.GetCustObject()->GetNumAddresses(); ++i)
      ids.push_back(doc.GetCustObject()->GetAddrIDByIndex(i));
    return ids;
  }

  // The definition goes into the program's property list, yet the returned pointer stays in use: a
  // test may alter the definition after files with its values were written.
  CCustProp* AddDefinition(const char* code, short type, bool person) {
    auto* prop = new CCustProp;
    prop->SetStringID(CString(code));
    prop->SetName(code);
    prop->SetPropType(type);
    prop->SetPersonLevel(person);
    props->GetPropList()->Append(prop);
    return prop;
  }

  // The customer files' functions (1000, 2000, 3000 give 100) at `rights`.
  void SetCustomerRights(unsigned char rights) {
    // As the administrator sets them; the user is no administrator then.
    props->Privileges()->SetAdministrator(true);
    for (long id : {1000L, 2000L, 3000L}) ASSERT_TRUE(props->Privileges()->SetUserPrivs(id, rights, kLocalUser));
    props->Privileges()->SetAdministrator(false);
  }

  // The other user gets full rights and the local user only `rights`, so a refusal can come only
  // from the local user's own entry. Passing kRightChange alone, for example, leaves the user
  // without the right to see the file.
  void GrantLocalUser(const std::string& name, OSType type, unsigned char rights) {
    auto* files = dynamic_cast<CSharedFilePrivs*>(props->Privileges()->GetFiles());
    ASSERT_NE(files, nullptr);
    CFilePrivUsers privs;
    // Both entries are written in one go as the access list for this file and type.
    privs.Entries() = {{.rights = kRightSee | kRightChange | kRightDelete, .user = kOtherUser},
                       {.rights = rights, .user = kLocalUser}};
    files->WriteFilePrivs(Ref(name), type, &privs, false);
  }
};

// ---- The load mask.

TEST_F(CustInfoOpeningTest, TheLoadMaskRegistersItsListsInOrderAndChoosesTheDepth) {
  MakeFile("Acme", [](CCustomer* c) { Addresses(c, {"Ann Lee"}); });
  struct Registered {
    unsigned short tag;
    bool load;
  };
  // `lists` is the exact registration order, with whether each list is loaded. `depthBefore` is
  // the listed customer's depth going in and `depthAfter` the working customer's depth coming out.
  struct Case {
    long mask;
    bool window;
    long depthBefore;
    std::vector<Registered> lists;
    long depthAfter;
  };
  const std::vector<Registered> all = {{82, true}, {16723, true}, {83, true}, {84, true}, {50, true},
                                       {80, true}, {77, true},    {71, true}, {87, true}, {16979, true}};
  // Mask 0x2F6F holds bit 0x08 without 0x10 and expects list 50 registered but not loaded; 0x18
  // holds both and expects it loaded. The two 0x327 rows differ only in the window flag, which
  // turns full depth into partial. The two 0x303 rows differ only in the starting depth: a list
  // entry becomes partial, a reference becomes full.
  const Case cases[] = {
      {0x2F6F,
       true,
       kCustDepthListEntry,
       {{82, true}, {16723, true}, {83, true}, {84, true}, {50, false}, {80, false}, {77, true}, {71, true},
        {87, true}, {16979, true}},
       kCustDepthFull},
      {0x327, true, kCustDepthListEntry, {{82, true}, {83, true}, {84, true}, {77, true}, {87, true}}, kCustDepthPartial},
      {0x327, false, kCustDepthListEntry, {{82, true}, {83, true}, {84, true}, {77, true}, {87, true}}, kCustDepthFull},
      {0x303, false, kCustDepthListEntry, {{82, true}, {77, true}, {87, true}}, kCustDepthPartial},
      {0x303, false, kCustDepthReference, {{82, true}, {77, true}, {87, true}}, kCustDepthFull},
      {0x18, false, kCustDepthListEntry, {{50, true}}, kCustDepthPartial},
      {-1, false, kCustDepthPartial, all, kCustDepthFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << std::hex << c.mask << " window " << c.window);
    auto listed = Listed("Acme");
    // The depth has to be right before the document is built, because the constructor alone
    // registers the lists and chooses the working depth; no file is opened in this test.
    if (listed->GetDataDepth() != c.depthBefore) listed->SetDataDepth(c.depthBefore);
    CCustInfo doc(listed.get(), c.mask, c.window, false, false);
    size_t n = 0;
    // The first slot without a list ends the walk, and kMaxRegisteredLists bounds it when every
    // slot is taken. The assertion inside stops a surplus registration before it indexes past the
    // expected lists; the count after the loop catches missing ones.
    for (; n < kMaxRegisteredLists && doc.RegisteredList(int(n)).list; ++n) {
      ASSERT_LT(n, c.lists.size());
      EXPECT_EQ(doc.RegisteredList(int(n)).classTag, c.lists[n].tag) << n;
      EXPECT_EQ(doc.RegisteredList(int(n)).load, c.lists[n].load) << n;
    }
    EXPECT_EQ(n, c.lists.size());
    EXPECT_EQ(doc.GetCustObject()->GetDataDepth(), c.depthAfter);
  }
}

TEST_F(CustInfoOpeningTest, EMailsLoadAsSummariesOnlyUnderTheirBit) {
  MakeFile("Acme", [](CCustomer* c) {
    Addresses(c, {"Ann Lee"});
    auto* mail = new CEMail;
    mail->SetAsFileBased();
    mail->SetSubject("Order");
    mail->SetMessage("Please send forty tiles of the blue kind by Friday, as agreed.");
    c->GetEMailList(false)->Append(mail);
  });
  struct Case {
    long mask;
    bool listMadeFull;  // the listed customer's e-mail list exists, made for full e-mails
    unsigned char depth;
  };
  // The middle row is the delicate one: a list already made for full e-mails must still end up
  // holding summaries when the mask asks for them.
  const Case cases[] = {
      {kLoadMaskAll, false, kEMailSummaryDepth},
      {kLoadMaskAll, true, kEMailSummaryDepth},
      {kLoadMaskFull, false, kEMailFullDepth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << std::hex << c.mask << " made full " << c.listMadeFull);
    auto listed = Listed("Acme");
    if (c.listMadeFull) {
      // The depth is raised first, so that the list created by the next call is made for full
      // e-mails. Both happen before the document sees the customer.
      listed->SetDataDepth(kCustDepthFull);
      listed->GetEMailList(false);
    }
    CCustInfo doc(listed.get(), c.mask, false, false, false);
    plat::FSSpec spec = Spec("Acme");
    doc.OpenFSFile(&spec);
    CObjectList* mails = doc.GetCustObject()->GetEMailList(false);
    ASSERT_EQ(mails->GetNumItems(), 1);
    auto* mail = dynamic_cast<CEMail*>(mails->NthItem(1));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetLoadDepth(), c.depth);
    EXPECT_EQ(S(mail->GetSubject()), "Order");
    // The subject can be read at either depth, but asking a summary for its message must raise
    // kErrEMailSummary rather than return an empty text.
    EXPECT_EQ(FailureOf([&] { mail->GetMessage(); }), c.depth == kEMailSummaryDepth ? kErrEMailSummary : 0);
  }
}

TEST_F(CustInfoOpeningTest, AnotherCustomerClearsTheRegistrationsAndCachesAnew) {
  MakeFile("Acme", [](CCustomer* c) { Addresses(c, {"Ann Lee"}); });
  MakeFile("Beta", [](CCustomer* c) { Addresses(c, {"Bo Ek", "Cy Fox"}); });
  auto acme = Listed("Acme");
  auto beta = Listed("Beta");
  CCustInfo doc(acme.get(), kLoadMaskSummary, false, false, false);
  // The document still has Acme's lists registered from its constructor. The switch must drop
  // those and register Beta's, or the next open would fill lists of a customer that no longer
  // belongs to the document.
  doc.SetCustomer(beta.get(), false);
  EXPECT_EQ(doc.GetMasterObject(), beta.get());
  EXPECT_EQ(acme->GetInfoDoc(), nullptr) << "the old master let go";
  EXPECT_EQ(beta->GetInfoDoc(), &doc);
  int n = 0;
  while (n < kMaxRegisteredLists && doc.RegisteredList(n).list) ++n;
  EXPECT_EQ(n, 5) << "the registrations of one customer, not two";
  // Comparing the pointer shows that the slot refers to the new working customer's own list, which
  // a matching count alone would not prove.
  EXPECT_EQ(doc.RegisteredList(0).list, doc.GetCustObject()->GetAddressList());
  plat::FSSpec spec = Spec("Beta");
  doc.OpenFSFile(&spec);
  // Beta has two addresses and Acme one, so this number also tells whose file was read.
  EXPECT_EQ(doc.GetCustObject()->GetNumAddresses(), 2);
  // Construction and access sit in one lambda, so the test accepts the failure from either.
  EXPECT_EQ(FailureOf([] {
              CCustInfo none(nullptr, kLoadMaskFull, false, false, false);
              none.GetCustObject();
            }),
            -108)
      << "no customer fails as FailNIL does";
}

// ---- Older files.

TEST_F(CustInfoOpeningTest, AVersion33FileNamesItsDefaultAddressByItsPlace) {
  MakeFile("Acme", [](CCustomer* c) {
    Addresses(c, {"Ann Lee", "Bo Ek", "Cy Fox"});
    c->GetHeader()->SetDefaultID(2);  // the second address, as version 33 kept it
  });
  const std::vector<long> ids = AddressIDs("Acme");
  // An assertion and not an expectation, since the code below indexes into the vector.
  ASSERT_EQ(ids.size(), 3u);
  SetVersion("Acme", 33);
  auto listed = Listed("Acme");
  CCustInfo doc(listed.get(), kLoadMaskFull, false, false, false);
  plat::FSSpec spec = Spec("Acme");
  doc.OpenFSFile(&spec);
  // The document goes on reporting the version it read, even though the conversion has already
  // been saved. The current number shows only in a document opened afterwards.
  EXPECT_EQ(doc.GetFileVersion(), 33);
  EXPECT_EQ(doc.GetCustObject()->GetDefaultAddrID(), ids[1]);
  EXPECT_FALSE(doc.GetChanged()) << "saved at once";

  // The second open guards against converting twice. Had the file kept version 33, the id now
  // stored would be taken for a place among the addresses.
  CCustInfo again(listed.get(), kLoadMaskFull, false, false, false);
  again.OpenFSFile(&spec);
  EXPECT_EQ(again.GetFileVersion(), kCurrentMultiVersion);
  EXPECT_EQ(again.GetCustObject()->GetDefaultAddrID(), ids[1]) << "the id, now stored";
}

TEST_F(CustInfoOpeningTest, AVersion29RecordFileWithoutItsOldAddressIDTakesTheFirstAddress) {
  MakeFile("Acme", [](CCustomer* c) {
    Addresses(c, {"Ann Lee", "Bo Ek"});
    // The same place 2 that a version 33 file turns into the second address. Here the stored
    // number must be ignored and the first address chosen.
    c->GetHeader()->SetDefaultID(2);
  });
  const std::vector<long> ids = AddressIDs("Acme");
  ASSERT_EQ(ids.size(), 2u);
  SetVersion("Acme", 29);
  auto listed = Listed("Acme");
  CCustInfo doc(listed.get(), kLoadMaskFull, false, false, false);
  plat::FSSpec spec = Spec("Acme");
  doc.OpenFSFile(&spec);
  EXPECT_EQ(doc.GetCustObject()->GetDefaultAddrID(), ids[0]) << "no id came with the addresses: the first";
}

TEST_F(CustInfoOpeningTest, AVersion41FileFindsItsDeliveryAddressEnglishFirst) {
  struct Case {
    std::vector<const char*> contacts;
    const char* delivery;  // null for none
  };
  // In the first row the Swedish word stands earlier, yet the English one wins, and capitals do
  // not matter. The last two rows find nothing: "Deliveries" does not begin with the whole word
  // "delivery", and "Our delivery" has it in the wrong place.
  const Case cases[] = {
      {{"Leverans AB", "DELIVERY dept.", "Main office"}, "DELIVERY dept."},
      {{"Main office", "leverans lager"}, "leverans lager"},
      {{"Main office", "Deliveries are late"}, nullptr},
      {{"Main office", "Our delivery"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contacts.back());
    std::error_code ec;
    // On the first pass there is no file yet; the error code keeps its absence from throwing.
    fs::remove(folder / "Acme", ec);
    MakeFile("Acme", [&](CCustomer* customer) { Addresses(customer, c.contacts); });
    SetVersion("Acme", 41);
    auto listed = Listed("Acme");
    CCustInfo doc(listed.release(), kLoadMaskFull, false, false, true);
    plat::FSSpec spec = Spec("Acme");
    doc.OpenFSFile(&spec);
    CCustomer* working = doc.GetCustObject();
    // The expected id is looked up by the full contact text, independently of the conversion's
    // word search. Zero stands for no delivery address.
    const long want = c.delivery ? working->GetAddrIDByIndex(working->GetAddrIndexByWholeContact(c.delivery)) : 0;
    EXPECT_EQ(working->GetDeliveryAddrID(), want);
    // This holds for the rows without a match too: the conversion marks the document changed
    // whether or not it found an address.
    EXPECT_TRUE(doc.GetChanged()) << "an owner saves when it chooses";
  }
}

TEST_F(CustInfoOpeningTest, AVersion54FileCopiesItsPropertyValuesPersonLevelWhereTheDefinitionSays) {
  CCustProp* size = AddDefinition("SIZE", kPropNumber, false);
  CCustProp* role = AddDefinition("ROLE", kPropText, false);
  // One file for a document that owns its customer, one for a listed
  // customer's: opening an older file makes it today's version.
  for (const char* name : {"Acme", "Beta"}) {
    MakeFile(name, [&](CCustomer* c) {
      Addresses(c, {"Ann Lee", "Bo Ek"});
      c->AddNewPropValue(size)->SetNumValue(12);
      c->AddNewPropValue(role)->SetTextValue("Buyer");
    });
    // Makes sure both values reached the file, so the later counts of four in memory and two on
    // disk mean what they seem to.
    ASSERT_EQ(RecordIDs(name, kRecCustPropValue).size(), 2u);
    SetVersion(name, 54);
  }
  // Since then the role is a person's.
  role->SetPersonLevel(true);

  plat::FSSpec spec = Spec("Acme");
  {
    CCustInfo owner(Listed("Acme").release(), kLoadMaskFull, false, false, true);
    owner.OpenFSFile(&spec);
    CObjectList* values = owner.GetCustObject()->GetPropValueList();
    // Two values give four entries: each old one stays in the list marked deleted, and a copy is
    // added beside it.
    ASSERT_EQ(values->GetNumItems(), 4);
    CCustPropValue* sizeCopy = nullptr;
    CCustPropValue* roleCopy = nullptr;
    long deleted = 0;
    for (long i = 1; i <= 4; ++i) {
      auto* value = static_cast<CCustPropValue*>(values->NthItem(i));
      // A deleted entry keeps its record id, which still names the record in the file, while the
      // copies carry 0 because they have not been stored yet.
      if (value->GetResState(kResStateDeleted)) {
        ++deleted;
        EXPECT_NE(value->GetResID(), 0) << "the old record";
        continue;
      }
      EXPECT_EQ(value->GetResID(), 0) << "a copy to store anew";
      (S(value->GetPropCode()) == "SIZE" ? sizeCopy : roleCopy) = value;
    }
    EXPECT_EQ(deleted, 2);
    ASSERT_NE(sizeCopy, nullptr);
    ASSERT_NE(roleCopy, nullptr);
    EXPECT_FALSE(sizeCopy->IsPersonLevel());
    EXPECT_EQ(sizeCopy->GetAddressID(), 0);
    EXPECT_EQ(sizeCopy->GetNumValue(), 12);
    EXPECT_TRUE(roleCopy->IsPersonLevel());
    EXPECT_NE(roleCopy->GetAddressID(), 0);
    // A person-level value needs an address to belong to, and the old form had none, so the
    // default address is used. The size value stays with the customer and keeps address id 0.
    EXPECT_EQ(roleCopy->GetAddressID(), owner.GetCustObject()->GetDefaultAddrID()) << "the default address's";
    EXPECT_EQ(S(roleCopy->GetTextValue()), "Buyer");
    EXPECT_TRUE(owner.GetChanged());
  }
  // A document of a listed customer saves the conversion at once.
  auto listed = Listed("Beta");
  plat::FSSpec beta = Spec("Beta");
  CCustInfo doc(listed.get(), kLoadMaskFull, false, false, false);
  doc.OpenFSFile(&beta);
  EXPECT_FALSE(doc.GetChanged());
  // Had the save only added the copies, four records would be found here; had it only deleted,
  // none.
  EXPECT_EQ(RecordIDs("Beta", kRecCustPropValue).size(), 2u) << "the copies replace the old records";
  auto loaded = Listed("Beta");
  CCustInfo check(loaded.get(), kLoadMaskFull, false, false, false);
  check.OpenFSFile(&beta);
  // Each true counts as 1, so the expected total of 1 means the role value alone was stored at
  // person level.
  long personLevel = 0;
  CObjectList* values = check.GetCustObject()->GetPropValueList();
  for (long i = 1; i <= values->GetNumItems(); ++i) {
    auto* value = static_cast<CCustPropValue*>(values->NthItem(i));
    personLevel += value->IsPersonLevel();
    if (value->IsPersonLevel()) {
      EXPECT_EQ(value->GetAddressID(), check.GetCustObject()->GetDefaultAddrID());
    }
  }
  EXPECT_EQ(personLevel, 1);
}

TEST_F(CustInfoOpeningTest, AVersion79FileReadsItsBodiesAndGivesABodyWithoutHeaderOne) {
  MakeFile("Acme", [](CCustomer* c) {
    Addresses(c, {"Ann Lee"});
    c->AddNewQuoteHeader()->SetName("Tiles");
  });
  const std::vector<long> headers = RecordIDs("Acme", kRecQuoteHeader);
  ASSERT_EQ(headers.size(), 1u);
  // The header's body and a body whose header a crash lost.
  AddRecords("Acme", {{new CQuoteObject, headers[0]}, {new CQuoteObject, 77}, {new CInvoice, 78}});
  SetVersion("Acme", 79);

  auto listed = Listed("Acme");
  plat::FSSpec spec = Spec("Acme");
  {
    CCustInfo owner(Listed("Acme").release(), kLoadMaskFull, true, false, true);
    owner.OpenFSFile(&spec);
    CCustomer* working = owner.GetCustObject();
    // Two quote bodies are expected, the one with a header and number 77. The mask and window flag
    // are the same as for the document opened at the end of the test, which reads none.
    EXPECT_EQ(working->GetQuoteList()->GetNumItems(), 2) << "read though the mask reads bodies on demand";
    EXPECT_EQ(working->GetInvoiceList()->GetNumItems(), 1);
    EXPECT_TRUE(working->GetHeader()->GetResState(kResStateChanged));
    CQuoteHeader* made = working->FindQuoteHeaderByRes(77);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(working->FindInvoiceHeaderByRes(78), nullptr);
    EXPECT_TRUE(owner.GetChanged());
  }
  // The block above made no save call of its own, and its document still counted as changed, yet
  // the new headers are in the file under the ids of their bodies.
  EXPECT_EQ(RecordIDs("Acme", kRecQuoteHeader), (std::vector<long>{headers[0], 77})) << "the header is stored";
  EXPECT_EQ(RecordIDs("Acme", kRecInvoiceHeader), std::vector<long>{78});

  // A file of today's version reads bodies only as its mask says.
  CCustInfo doc(listed.get(), kLoadMaskFull, true, false, false);
  doc.OpenFSFile(&spec);
  EXPECT_EQ(doc.GetCustObject()->GetQuoteList()->GetNumItems(), 0);
  // The original header and the one made for body 77. Headers load in full even when the bodies
  // are left for later.
  EXPECT_EQ(doc.GetCustObject()->GetQuoteHeaderList()->GetNumItems(), 2);
}

// ---- Rights.

TEST_F(CustInfoOpeningTest, WithoutTheSeeRightNothingOpens) {
  MakeFile("Acme", [](CCustomer* c) { Addresses(c, {"Ann Lee"}); });
  MakeGroupFile("Team");
  // The group file holds its customer under id 7, which is the id the listed customer below is
  // made with.
  AddGroupCustomer("Team", 7, "Beta");
  // The right to change is granted without the right to see, showing that the one does not imply
  // the other.
  GrantLocalUser("Team", kGroupFileType, kRightChange);
  {
    SCOPED_TRACE("a group file without its see right");
    auto listed = Listed("Team", 7);
    CCustInfo doc(listed.get(), kLoadMaskFull, false, false, false);
    plat::FSSpec spec = Spec("Team");
    EXPECT_EQ(FailureOf([&] { doc.OpenFSFile(&spec); }), kFailCancelled);
    // The empty name proves that the refusal came before any of the customer was read, not after.
    EXPECT_EQ(S(doc.GetCustObject()->GetName()), "") << "nothing read";
    // MakeQuietFile is a second way to a file, apart from OpenFSFile, and must refuse in the same
    // manner.
    EXPECT_EQ(FailureOf([&] { doc.MakeQuietFile(&spec, false); }), kFailCancelled);
  }
  {
    SCOPED_TRACE("no see right on customers");
    // This time the access comes from the customer functions and not from a file's own list, and
    // Acme is a file of its own, so the two checks are tested apart.
    SetCustomerRights(0);
    auto listed = Listed("Acme");
    CCustInfo doc(listed.get(), kLoadMaskFull, false, false, false);
    plat::FSSpec spec = Spec("Acme");
    EXPECT_EQ(FailureOf([&] { doc.OpenFSFile(&spec); }), kFailCancelled);
    EXPECT_EQ(S(doc.GetCustObject()->GetName()), "");
    EXPECT_EQ(FailureOf([&] { doc.MakeQuietFile(&spec, false); }), kFailCancelled);
  }
}

TEST_F(CustInfoOpeningTest, ACustomerTheUserMayNotChangeOpensConvertedAndClosesWithoutWritingIt) {
  MakeFile("Acme", [](CCustomer* c) { Addresses(c, {"Main office", "Delivery dept."}); });
  SetVersion("Acme", 41);
  SetCustomerRights(kRightSee);
  const auto fileBytes = [&] {
    std::ifstream in(folder / "Acme", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = fileBytes();
  // Two failed reads would both give an empty string and compare equal, so the first has to hold
  // something for the later comparison to count.
  ASSERT_FALSE(before.empty());
  const std::vector<long> headers = RecordIDs("Acme", kRecCustHeader);
  const std::vector<long> addresses = RecordIDs("Acme", kRecAddress);
  auto listed = Listed("Acme");
  // Made with new because Close ends the document; no delete follows.
  auto* doc = new CCustInfo(listed.get(), kLoadMaskFull, true, false, false);
  plat::FSSpec spec = Spec("Acme");
  doc->OpenFSFile(&spec);
  CCustomer* working = doc->GetCustObject();
  EXPECT_NE(working->GetDeliveryAddrID(), 0);
  EXPECT_EQ(working->GetDeliveryAddrID(), working->GetAddrIDByIndex(working->GetAddrIndexByWholeContact("Delivery dept.")))
      << "converted in memory";
  // The converted delivery address exists in memory only. If the document counted as changed,
  // closing would ask about, or try to save, a customer this user may not write.
  EXPECT_FALSE(doc->GetChanged());
  plat::ClearAlertsShown();
  EXPECT_TRUE(doc->Close(false));
  EXPECT_TRUE(plat::AlertsShown().empty()) << "nothing asked";
  // The strings are compared inside EXPECT_TRUE, so a failure does not print the whole binary
  // file.
  EXPECT_TRUE(fileBytes() == before) << "not a byte of the file written";
  EXPECT_EQ(RecordIDs("Acme", kRecCustHeader), headers);
  EXPECT_EQ(RecordIDs("Acme", kRecAddress), addresses);
  // The file is still the old version, so a user who may change it gets
  // the conversion in turn.
  SetCustomerRights(kRightsAll);
  CCustInfo stored(Listed("Acme").release(), kLoadMaskFull, false, false, true);
  stored.OpenFSFile(&spec);
  CCustomer* converted = stored.GetCustObject();
  // Reads the header's stored field directly, so the id must have been set there.
  EXPECT_EQ(converted->GetHeader()->GetDeliveryID(),
            converted->GetAddrIDByIndex(converted->GetAddrIndexByWholeContact("Delivery dept.")));
}

// ---- The window's side.

class CustInfoWindowTest : public CustInfoOpeningTest {
 protected:
  // The base setup comes first because MakeFile needs the users and the program's properties in
  // place.
  void SetUp() override {
    CustInfoOpeningTest::SetUp();
    prefs = static_cast<CUserPrefs*>(props->GetUserPrefs());
    ASSERT_NE(prefs, nullptr);
    MakeFile("Acme", [](CCustomer* c) { Addresses(c, {"Ann Lee"}); });
    MakeFile("Beta", [](CCustomer* c) { Addresses(c, {"Bo Ek"}); });
  }

  // A window's document of a listed customer, which the window's closing
  // lets go of.
  CCustInfo* OpenWindow(const std::string& name) {
    // Neither the caller nor the document owns the released customer; the closing of the window
    // ends its use. Each test that calls this must therefore finish with Close.
    CCustomer* listed = Listed(name).release();
    auto* doc = new CCustInfo(listed, kLoadMaskFull, true, false, false);
    plat::FSSpec spec = Spec(name);
    doc->OpenFSFile(&spec);
    return doc;
  }
  std::string StoredName(const std::string& file) {
    // A newly listed customer and a new document are used, so the name comes from the file and not
    // from an object the test has altered.
    auto listed = Listed(file);
    CCustInfo doc(listed.get(), kLoadMaskFull, false, false, false);
    plat::FSSpec spec = Spec(file);
    doc.OpenFSFile(&spec);
    return S(doc.GetCustObject()->GetName());
  }

  // As a member it exists before SetUp runs and lasts until after TearDown, which covers each
  // window a test opens.
  TestWindowMaker maker;
  CUserPrefs* prefs = nullptr;
};

TEST_F(CustInfoWindowTest, OpeningBuildsTheWindowAndShowsTheBestAddress) {
  CCustInfo* doc = OpenWindow("Acme");
  ASSERT_TRUE(doc->HasCustWindow());
  TestCustWindow* window = TestCustWindow::Last();
  // Further calls may follow, so only a minimum is required and only the first two, building
  // before displaying, are fixed in order.
  ASSERT_GE(window->calls.size(), 2u);
  EXPECT_EQ(window->calls[0], "build");
  EXPECT_EQ(window->calls[1], "display 1");
  EXPECT_TRUE(doc->Close(false));
  EXPECT_EQ(TestCustWindow::Last(), nullptr);
}

TEST_F(CustInfoWindowTest, AChangedWindowAsksBeforeShowingAnotherCustomer) {
  struct Case {
    const char* name;
    long answer;
    bool autoSave;
    short failure;
    bool shown;       // true: the other customer shows
    bool saved;       // the first customer's file took the change
    bool asked;
  };
  // Choosing a separate window is no failure: DisplayNewCustomer returns false and this document
  // keeps its customer. Cancelling raises kFailCancelled instead. With automatic saving on, the
  // prepared answer is never used, because nothing is asked.
  const Case cases[] = {
      {"a window of its own", cmdChoose2Other, false, 0, false, false, true},
      {"cancel", cmdCancel, false, kFailCancelled, false, false, true},
      {"save first", cmdChoose2First, false, 0, true, true, true},
      {"discard", 3, false, 0, true, false, true},
      {"saved without asking", cmdChoose2Other, true, 0, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->SetPrefAttr(2, 0x1000, c.autoSave);
    CCustInfo* doc = OpenWindow("Acme");
    TestCustWindow* window = TestCustWindow::Last();
    window->answer = c.answer;
    // The rename makes a save visible in two ways, in the stored name and in the name of the file.
    doc->GetCustObject()->SetName("Acme Renamed");
    doc->SetChanged(true);
    // Released because the document takes the customer over when it shows it. When it does not,
    // the test still holds it and deletes it further down.
    CCustomer* beta = Listed("Beta").release();
    bool result = false;
    // `result` starts false and stays so when the call raises, which is why the cancel row can
    // share the check on the next line.
    EXPECT_EQ(FailureOf([&] { result = doc->DisplayNewCustomer(beta); }), c.failure);
    EXPECT_EQ(result, c.shown);
    EXPECT_EQ(!window->asked.empty(), c.asked);
    if (c.asked) {
      // The question names the customer as it was before the unsaved rename.
      EXPECT_EQ(window->asked[0].find("“Acme”"), 0u) << window->asked[0];
      EXPECT_EQ(window->buttons, (std::vector<short>{74, 43, 2}));
    }
    EXPECT_EQ(S(doc->GetCustObject()->GetName()), c.shown ? "Beta" : "Acme Renamed");
    // A saved customer in a file of its own takes its name as the file's.
    EXPECT_EQ(fs::exists(folder / "Acme"), !c.saved);
    if (c.saved) EXPECT_EQ(StoredName("Acme Renamed.cus"), "Acme Renamed");
    else EXPECT_EQ(StoredName("Acme"), "Acme");
    if (!c.shown) delete beta;
    // Rows that kept the renamed customer would otherwise ask again on closing, or save the change
    // that the row says was not saved.
    doc->SetChanged(false);
    EXPECT_TRUE(doc->Close(false));
    std::error_code ec;
    // Only one of the two names exists, depending on whether the row saved. Both are removed and
    // Acme is made afresh, so each row starts from the same file.
    fs::remove(folder / "Acme", ec);
    fs::remove(folder / "Acme Renamed.cus", ec);
    MakeFile("Acme", [](CCustomer* customer) { Addresses(customer, {"Ann Lee"}); });
  }
  prefs->SetPrefAttr(2, 0x1000, false);
}

TEST_F(CustInfoWindowTest, AWindowThatRefusesItsEntriesKeepsItsCustomer) {
  CCustInfo* doc = OpenWindow("Acme");
  TestCustWindow::Last()->valid = false;
  // Kept in a unique_ptr, since a refused switch leaves the customer with the test.
  auto beta = Listed("Beta");
  EXPECT_EQ(FailureOf([&] { doc->DisplayNewCustomer(beta.get()); }), kFailCancelled);
  EXPECT_EQ(S(doc->GetCustObject()->GetName()), "Acme");
  EXPECT_TRUE(TestCustWindow::Last()->asked.empty());
  // The window still reports its entries as invalid here, but an unchanged document can close all
  // the same.
  EXPECT_TRUE(doc->Close(false));
}

TEST_F(CustInfoWindowTest, TheNameComesFromTheCustomerOrTheAddressPage) {
  struct Case {
    const char* customer;
    const char* company;
    const char* first;
    const char* last;
    const char* name;
  };
  // Each row empties one more source: first the customer's own name, then the company, then the
  // first and last name. The last row also checks that a missing first name leaves no leading
  // space.
  const Case cases[] = {
      {"Acme", "Field Co", "Ann", "Lee", "Acme"},
      {"", "Field Co", "Ann", "Lee", "Field Co"},
      {"", "", "Ann", "Lee", "Ann Lee"},
      {"", "", "", "Lee", "Lee"},
  };
  CCustInfo* doc = OpenWindow("Acme");
  TestCustWindow* window = TestCustWindow::Last();
  for (const Case& c : cases) {
    doc->GetCustObject()->SetName(c.customer);
    window->company = c.company;
    window->first = c.first;
    window->last = c.last;
    Str255 name;
    doc->GetName(name);
    // A Str255 keeps its length in byte 0 and its text from byte 1, with no closing zero to rely
    // on.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), c.name);
  }
  doc->GetCustObject()->SetName("Acme");
  // A second document of the same customer says so.
  {
    // Built on the same master as the open window, which is what makes GetName put the prefix in
    // front.
    CCustInfo second(doc->GetMasterObject(), kLoadMaskSummary, false, false, false);
    plat::FSSpec spec = Spec("Acme");
    second.OpenFSFile(&spec);
    Str255 name;
    second.GetName(name);
    std::string prefix;
    plat::GetIndString(prefix, 2007, 26);
    // With an empty prefix the comparison below would pass even if nothing had been added.
    ASSERT_FALSE(prefix.empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), prefix + "Acme");
  }
  EXPECT_EQ(doc->CountObjects(kClassCustomer), 1);
  // Elements count from 1 and there is a single customer, so index 2 is the first one out of
  // range.
  EXPECT_EQ(FailureOf([&] {
              AEDesc token{};
              doc->GetElementByIndex(kClassCustomer, 2, &token);
            }),
            kFailCancelled)
      << "only the first";
  EXPECT_TRUE(doc->Close(false));
}

TEST_F(CustInfoWindowTest, ClosingKeepsTheWindowsPlaceAndSavesWithTheAutomaticSwitch) {
  // With this switch on, Close saves the change without a question, so the window needs no
  // prepared answer.
  prefs->SetPrefAttr(2, 0x1000, true);
  CCustInfo* doc = OpenWindow("Acme");
  TestCustWindow* window = TestCustWindow::Last();
  // The order is top, left, bottom, right: a window 400 high and 700 wide.
  window->windowRect = Rect{50, 60, 450, 760};
  window->addressWidth = 320;
  doc->GetCustObject()->SetName("Acme Closed");
  doc->SetChanged(true);
  EXPECT_TRUE(doc->Close(false));
  // The preferences are read after the window has gone, so the place and the split width must have
  // been copied out during the closing.
  EXPECT_EQ(prefs->Fields().custWindowRect, (Rect{50, 60, 450, 760}));
  EXPECT_EQ(prefs->Fields().custSplitWidth, 320);
  EXPECT_FALSE(fs::exists(folder / "Acme")) << "renamed after the customer";
  EXPECT_EQ(StoredName("Acme Closed.cus"), "Acme Closed");
  prefs->SetPrefAttr(2, 0x1000, false);
}

TEST_F(CustInfoWindowTest, OtherUsersRecordsArriveWhileThePagesHoldTheirRebuilding) {
  CCustInfo* doc = OpenWindow("Acme");
  TestCustWindow* window = TestCustWindow::Last();
  // Opening has already logged the building and display calls; they are cleared so that the exact
  // comparisons below see only what the append causes.
  window->calls.clear();
  CObjectList* memos = doc->GetCustObject()->GetMemoList();
  auto* memo = new CMemo;
  memo->SetNotes("From another user");
  doc->AppendObject(memo, memos);
  EXPECT_EQ(window->calls, (std::vector<std::string>{"hold", "release"}));
  ASSERT_TRUE(memos->Contains(memo));
  window->calls.clear();
  doc->RemoveObject(memo, memos);
  // The memo is taken off the pages between hold and release, so they do not rebuild while still
  // showing an object that is being removed.
  EXPECT_EQ(window->calls, (std::vector<std::string>{"hold", "undisplay", "release"}));
  EXPECT_TRUE(doc->Close(false));
}

}  // namespace cust_info_opening_test
}  // namespace recordstest

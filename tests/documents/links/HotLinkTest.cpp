// Hot links: names, types, icons and flavours; finding a moved customer
// file; opening that destroys the link itself; and the links into customer
// data.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/files/FinderInfo.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "tests/documents/links/LinkFixture.h"
#include "documents/links/LinkIds.h"
#include "store/objects/ObjectTestSupport.h"

namespace hot_link_test {

using namespace linktest;

// The constructor takes no arguments so that the maps below can make a record just by naming its
// key, as in invoices[7].
class Record : public CDBResObject {
 public:
  Record() : CDBResObject(0x0102, FourCC("tRec"), FourCC("tRec"), false, false) {}
};

// A customer's window with one address and a few records.
class TestCustomer : public CLinkCustomerDoc {
 public:
  CAppleEventObject* GetScriptingPart() override { return reinterpret_cast<CAppleEventObject*>(this); }
  CString GetCustomerName() override { return "Smith Ltd"; }
  CString GetWholeContact(long index) override { return ("Contact " + std::to_string(index)).c_str(); }
  // Address 2 has two numbers with a return between them; link names show the first, 555 0100.
  CString GetPhone(long index) override { return index == 2 ? "555 0100\r555 0199" : ""; }
  // Id 70 leads to index 2 and 0 means not found. Headers all answer 70, so an invoice link
  // arrives at the phone number of address 2.
  long GetAddrIndexByID(long id) override { return id == 70 ? 2 : 0; }
  void SelectAddressByIndex(long index) override { shownAddress = index; }
  CDBResObject* FindQuoteHeaderByID(long id) override { return Find(quotes, id); }
  CDBResObject* FindInvoiceHeaderByID(long id) override { return Find(invoices, id); }
  CDBResObject* FindMemoByID(long id) override { return Find(memos, id); }
  CFileLink* FindDocByID(long) override { return nullptr; }
  CDBResObject* FindEMailByExternalID(unsigned char, const char* id) override { return Find(mails, std::atol(id)); }
  CDBResObject* FindPropValueByID(long) override { return nullptr; }
  long GetHeaderAddressID(CDBResObject*) override { return 70; }
  CString GetHeaderName(CDBResObject*) override { return "Invoice 7"; }
  void SetInvoiceHeaderStage(CDBResObject* header, short stage) override { stages[header] = stage; }
  CString GetMemoSubject(CDBResObject*) override { return "Called back"; }
  long GetMemoAddressID(CDBResObject*) override { return 0; }
  CString GetEMailSubject(CDBResObject*) override { return "Your order"; }
  long GetPropValueAddressID(CDBResObject*) override { return 0; }
  CDBResObject* GetSelectedHistoryObject() override { return selected; }
  void SelectHistoryObject(CDBResObject* record) override { selected = record; }
  void GoPage(short page) override { pages.push_back(page); }

  // The pointer stays good while other records are added, because a map does not move its
  // elements.
  static CDBResObject* Find(std::map<long, Record>& records, long id) {
    auto it = records.find(id);
    return it == records.end() ? nullptr : &it->second;
  }
  std::map<long, Record> quotes, invoices, memos, mails;
  std::map<CDBResObject*, short> stages;
  CDBResObject* selected = nullptr;
  std::vector<short> pages;
  long shownAddress = 0;
};

class TestMailStore : public CLinkMailStore {
 public:
  CAppleEventObject* GetScriptingPart() override { return reinterpret_cast<CAppleEventObject*>(this); }
  CDBResObject* FindEMailByExternalID(unsigned char, const char* id) override {
    return std::string(id) == "812" ? &mail : nullptr;
  }
  CString GetEMailSubject(CDBResObject*) override { return "Price list"; }
  void OpenEMailWindow(CDBResObject* m) override { shown = m; }
  Record mail;
  CDBResObject* shown = nullptr;
};

// The to-do is played by an object that notes the link it was told to remove and does not delete
// it, as the test's link lives on the stack.
class Holder : public CDBEventObj, public CHotLinkHolder {
 public:
  bool CanChange(bool) override { return allowed; }
  void RemoveHotLink(CHotLink* link) override { removed = link; }
  bool allowed = false;
  CHotLink* removed = nullptr;
};

class HotLinkTest : public LinkTest {
 protected:
  plat::FSSpec MakeFile(const fs::path& path, OSType type) {
    fs::create_directories(path.parent_path());
    WriteText(path, "data");
    plat::FSSpec spec = SpecOf(path);
    plat::FInfo info;
    info.fdType = type;
    info.fdCreator = kOwnCreator;
    EXPECT_EQ(plat::FSpSetFInfo(spec, info), plat::noErr);
    return spec;
  }
};

// The return is a separator and not a prefix: appending "Quote 12" to an empty name gives no
// leading return, and without append the old name is replaced.
TEST(HotLinkNames, AppendingPutsAReturnBetweenNameAndText) {
  struct Case {
    const char* name;
    const char* text;
    bool append;
    const char* result;
  };
  const Case cases[] = {
      {"Smith", "Quote 12", true, "Smith\rQuote 12"},
      {"", "Quote 12", true, "Quote 12"},
      {"Smith", "Quote 12", false, "Quote 12"},
  };
  for (const Case& c : cases) {
    CFileHotLink link;
    link.SetHotLinkName(c.name, false);
    link.SetHotLinkName(c.text, c.append);
    EXPECT_STREQ(link.GetName(), c.result);
  }
}

TEST(HotLinkTypes, TypesGiveIconsAndFlavours) {
  constexpr long kKept = 139;  // the icon the link had before
  struct Case {
    OSType type;
    const char* name;
    OSType storedType;
    long icon;
    OSType flavour;
  };
  const Case cases[] = {
      {FourCC("PLst"), "p", FourCC("PLst"), 130, FourCC("HFpr")},
      {FourCC("CtLg"), "c", FourCC("CtLg"), 131, FourCC("HFct")},
      {FourCC("QtLt"), "l", FourCC("QtLt"), 133, FourCC("HFlt")},
      {FourCC("RBld"), "b", FourCC("RBld"), 138, FourCC("HFrb")},
      {FourCC("Cust"), "s", FourCC("Cust"), 141, FourCC("HFcn")},
      {FourCC("CLot"), "g", FourCC("CLot"), 141, FourCC("HFcn")},
      {FourCC("TEXT"), "sales.rep", FourCC("Rept"), 139, FourCC("HFrp")},
      {FourCC("TEXT"), "notes.qqq", FourCC("TEXT"), kKept, 0},
      {FourCC(".cat"), "x", FourCC(".cat"), kKept, FourCC("HFct")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFileHotLink link;
    // Starting as a report gives the link icon 139. Types without an icon of their own leave it,
    // so the .cat type changes the flavour to HFct and keeps 139, while TEXT named sales.rep is
    // itself stored as Rept.
    link.SetFileType(FourCC("Rept"), nullptr);
    Str255 name = {};
    plat::SetPString(name, c.name);
    link.SetFileType(c.type, name);
    EXPECT_EQ(link.GetFileType(), c.storedType);
    EXPECT_EQ(link.GetIconID(), c.icon);
    EXPECT_EQ(link.GetDragClipType(), c.flavour);
    // The dial link keeps its own icon whatever the type.
    CDialHotLink dial;
    dial.SetFileType(c.type, name);
    EXPECT_EQ(dial.GetIconID(), 2160);
  }
  CFileExternalHotLink external;
  EXPECT_EQ(external.GetDragClipType(), FourCC("FLnk"));
}

// A lost file is searched for according to its type: the customer file through the application, by
// name; the report not at all, so its absence is raised as fnfErr and the count of searches stays
// at 1.
TEST_F(HotLinkTest, AMovedCustomerFileIsFoundByNameAndALostReportIsAnError) {
  plat::FSSpec customer = MakeFile(docs / "Smith.cus", FourCC("Cust"));
  CFileHotLink link;
  link.SetFileSpec(&customer, 4);
  EXPECT_STREQ(link.GetName(), "Smith.cus");
  EXPECT_EQ(link.GetIconID(), 141);
  fs::create_directories(root / "moved");
  fs::rename(docs / "Smith.cus", root / "moved" / "Smith.cus");
  plat::FSSpec moved = SpecOf(root / "moved" / "Smith.cus");
  app.lostFile = &moved;
  objtest::Recorder watcher;
  // The watcher must be attached before the lookup, since the notice of the new place is sent
  // during it.
  watcher.DependUpon(&link);
  plat::FSSpec found;
  long sub = 0;
  link.GetFileSpec(&found, &sub);
  EXPECT_TRUE(EqualFSSpec(found, moved));
  EXPECT_EQ(sub, 4);
  ASSERT_EQ(app.lostSearches.size(), 1u);
  EXPECT_EQ(app.lostSearches[0].name, "Smith.cus");
  EXPECT_EQ(app.lostSearches[0].mode, 3);
  ASSERT_EQ(watcher.notices.size(), 1u);
  EXPECT_EQ(watcher.notices[0].reason, 2050);
  // Re-pointed: the next look needs no search.
  link.GetFileSpec(&found, nullptr);
  EXPECT_EQ(app.lostSearches.size(), 1u);
  watcher.CancelDependency(&link);

  plat::FSSpec report = MakeFile(docs / "Sales.rep", FourCC("Rept"));
  CFileHotLink reportLink;
  reportLink.SetFileSpec(&report, 0);
  fs::remove(docs / "Sales.rep");
  EXPECT_EQ(objtest::FailureOf([&] { reportLink.GetFileSpec(&found, nullptr); }), plat::fnfErr);
  EXPECT_EQ(app.lostSearches.size(), 1u);
}

TEST_F(HotLinkTest, AnOpenThatDestroysTheLinkAnswersNoneAndLeavesItAlone) {
  plat::FSSpec report = MakeFile(docs / "Sales.rep", FourCC("Rept"));
  auto holder = std::make_unique<CFileHotLink>();
  CFileHotLink* link = holder.get();
  link->SetFileSpec(&report, 0);
  TestDocument doc;
  app.docToOpen = &doc;
  // The to-do holding the link is reloaded while its target opens, and a
  // new link takes the same memory.
  std::unique_ptr<CFileHotLink> successor;
  // The link is destroyed while its own OpenLinkObject is still running. A replacement at the same
  // address would pass a test that compares pointers, so the running call needs another way to
  // learn that its link has gone, and must not read or write a member after the open returns.
  app.onOpen = [&] {
    holder.reset();
    successor = std::make_unique<CFileHotLink>();
  };
  EXPECT_EQ(link->OpenLinkObject(true), nullptr);
  ASSERT_EQ(app.opened.size(), 1u);
  EXPECT_EQ(app.opened[0].type, FourCC("Rept"));

  // Opened normally, the document answers.
  app.onOpen = nullptr;
  // The hook had to be removed first: left in place it would replace successor in the middle of
  // its own call.
  successor->SetFileSpec(&report, 0);
  EXPECT_EQ(successor->OpenLinkObject(false), doc.GetScriptingPart());
}

// The link does not remove itself; it asks its container whether a change is allowed and, if so,
// passes itself to RemoveHotLink.
TEST_F(HotLinkTest, AScriptDeletesALinkOnlyWhenItsToDoMayChange) {
  Holder todo;
  CFileHotLink link;
  link.SetContainer(&todo);
  link.DoQEventDelete(nullptr, nullptr);
  EXPECT_EQ(todo.removed, nullptr);
  todo.allowed = true;
  link.DoQEventDelete(nullptr, nullptr);
  EXPECT_EQ(todo.removed, &link);
}

TEST_F(HotLinkTest, CustomerLinksShowTheirRecordOrSayItIsGone) {
  plat::FSSpec file = MakeFile(docs / "Smith.cus", FourCC("Cust"));
  TestCustomer customer;
  app.docToOpen = &customer;
  customer.invoices[7];
  customer.memos[9];
  // The memo can still be found by its id, so the link has to look at the deleted state and treat
  // such a record as gone.
  customer.memos[9].SetResState(kResStateDeleted, true);

  // A deleted memo: the first page and the alert, no answer.
  CMemoHotLink memo;
  memo.SetFileSpec(&file, 3);
  memo.SetSourceID(9);
  EXPECT_EQ(memo.GetIconID(), 1033);
  EXPECT_EQ(memo.OpenLinkObject(true), nullptr);
  EXPECT_EQ(customer.pages, std::vector<short>{1});
  EXPECT_EQ(dialogs.alerts, std::vector<std::string>{"2057/2"});

  // An invoice with a stage sets the header's stage unless it is selected.
  CQuoteHotLink invoice;
  invoice.SetFileSpec(&file, 3);
  // False looks the number up among the invoices and true among the quotes; the last argument is
  // the stage to set.
  invoice.SetSourceObj(false, 7, 2);
  CDBResObject* header = customer.FindInvoiceHeaderByID(7);
  // The header is not selected yet, so the open sets stage 2 and selects it. The name is then
  // built from the customer's name, the header's name with its stage, and the first number of
  // address 2, reached through id 70.
  EXPECT_EQ(invoice.OpenLinkObject(true), header);
  EXPECT_EQ(customer.stages[header], 2);
  EXPECT_EQ(customer.selected, header);
  EXPECT_STREQ(invoice.GetName(), "Smith Ltd\rInvoice 7, stage 2\r555 0100");
  customer.stages.clear();
  // The header is still selected from the first open, which is what holds the stage back this
  // time.
  EXPECT_EQ(invoice.OpenLinkObject(true), header);
  EXPECT_TRUE(customer.stages.empty());

  // A missing quote: alert 2057/1.
  dialogs.alerts.clear();
  CQuoteHotLink quote;
  quote.SetFileSpec(&file, 3);
  quote.SetSourceObj(true, 99, 0);
  EXPECT_EQ(quote.OpenLinkObject(true), nullptr);
  EXPECT_EQ(dialogs.alerts, std::vector<std::string>{"2057/1"});

  // An address link of an old file knows only its index.
  CAddressHotLink address;
  address.SetFileSpec(&file, 3);
  // Id 0 stands for an unknown address, so the index 2 is used as given.
  address.SetAddressID(0, 2);
  EXPECT_EQ(address.OpenLinkObject(true), customer.GetScriptingPart());
  EXPECT_EQ(customer.shownAddress, 2);
  EXPECT_STREQ(address.GetName(), "Smith Ltd\rContact 2\r555 0100");
  // Here the id wins over a stale index: 70 is looked up, gives 2, and replaces the 5 stored in
  // the link.
  address.SetAddressID(70, 5);
  address.OpenLinkObject(true);
  EXPECT_EQ(address.GetAddressIndex(), 2);
}

TEST_F(HotLinkTest, EMailLinksAreNamedAfterWhereTheMessageLives) {
  plat::FSSpec file = MakeFile(docs / "Smith.cus", FourCC("Cust"));
  TestCustomer customer;
  customer.mails[812];
  app.docToOpen = &customer;
  CEMailHotLink inCustomer;
  inCustomer.SetFileSpec(&file, 3);
  inCustomer.SetHotLinkName("Smith Ltd", false);
  inCustomer.SetEMail("812", 1, "Your order");
  EXPECT_STREQ(inCustomer.GetName(), "Smith Ltd\rYour order");
  EXPECT_EQ(inCustomer.GetIconID(), 154);
  EXPECT_EQ(inCustomer.OpenLinkObject(true), customer.FindEMailByExternalID(1, "812"));
  // Opening must leave the name with one subject. Adding to the old name again would show the
  // subject twice.
  EXPECT_STREQ(inCustomer.GetName(), "Smith Ltd\rYour order");

  TestMailStore store;
  app.docToOpen = &store;
  CEMailHotLink inStore;
  inStore.SetFileSpec(&file, 0);
  // A message in the mail store has no customer in front, so the empty name leaves the subject
  // alone with no return.
  inStore.SetHotLinkName("", false);
  inStore.SetEMail("812", 1, "Price list");
  EXPECT_STREQ(inStore.GetName(), "Price list");
  EXPECT_EQ(inStore.OpenLinkObject(true), &store.mail);
  EXPECT_EQ(store.shown, &store.mail);
  inStore.SetEMail("813", 1, "");
  // The store knows 812 and nothing else. The single alert also shows that the earlier opens in
  // this test raised none.
  EXPECT_EQ(inStore.OpenLinkObject(true), nullptr);
  EXPECT_EQ(dialogs.alerts, std::vector<std::string>{"2057/30"});
}

TEST_F(HotLinkTest, ADialLinkDialsWithOrWithoutItsCustomer) {
  CDialHotLink bare;
  bare.SetPhoneNumber("555 0100", 2);
  // Dialling needs no customer and opens no document, so there is nothing to answer.
  EXPECT_EQ(bare.OpenLinkObject(true), nullptr);
  plat::FSSpec file = MakeFile(docs / "Smith.cus", FourCC("Cust"));
  CDialHotLink withCustomer;
  withCustomer.SetFileSpec(&file, 6);
  EXPECT_EQ(withCustomer.GetIconID(), 2160);
  withCustomer.SetPhoneNumber("555 0199", 1);
  withCustomer.OpenLinkObject(true);
  ASSERT_EQ(app.dials.size(), 2u);
  EXPECT_EQ(app.dials[0].number, "555 0100");
  EXPECT_EQ(app.dials[0].kind, 2);
  EXPECT_EQ(app.dials[0].file, "");
  EXPECT_EQ(app.dials[1].file, "Smith.cus");
  EXPECT_EQ(app.dials[1].sub, 6);
  // The customer's file goes along with the number as a reference for the dialler and is not
  // opened.
  EXPECT_TRUE(app.opened.empty());
}

}  // namespace hot_link_test

// What a customer's document does with the objects shown in, added to and
// dropped on its window: each dropped kind reaches the page that takes it
// after the right of its kind, quote parts find their quote, new objects
// join the working customer, and records behind dropped hot links are
// copied in only when the user may change this file and see the source.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CMemo.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/LinkIds.h"
#include "documents/links/LinkServices.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "mail/records/CEMail.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resources.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "store/stream/CDBStream.h"
#include "tests/contacts/records/CustInfoTestWindow.h"
#include "tests/contacts/records/CustomerFilesAppFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"

namespace recordstest {
namespace cust_info_objects_test {

// Drives a customer's document for "Acme" as a drop would, and reads from a test window which page
// took what. Clip holds the bytes of a drop; Drop sends a whole clip through InstallClones, while
// Install1 sends a single object through Install1Clone, and both return the failure code. Rights
// sets what the local user may do before a case runs. Tests of hot links call Source first, which
// opens "Beta" and puts it behind the link application, so that a link can find the record it
// names.
constexpr unsigned long kOtherUser = 3;

// Every function a drop on a customer asks about.
const long kFunctions[] = {1000, 2000, 3000, 2002, 2003, 2004, 2005, 2006, 5001, 5002};

std::string S(const CString& s) { return static_cast<const char*>(s); }

// A stream that reads back what `fill` wrote, as a drop hands it over.
class Clip {
 public:
  // The writer runs once, inside the constructor, and its bytes are kept. Whatever it captured,
  // such as a hot link local to a lambda, may be gone by the time the clip is read.
  template <class Fill>
  explicit Clip(Fill fill) {
    CDBStream out(kStreamVersion);
    fill(&out);
    // The length is given explicitly because the data contains zero bytes, at which a plain C
    // string would end. The copy is needed because the stream goes away with the constructor.
    bytes.assign(static_cast<const char*>(*out.GetDBHandle()), std::size_t(out.GetStoredLength()));
  }
  // Each call makes a new stream, so reading starts again at the tag.
  std::unique_ptr<CDBStream> Read() const { return std::make_unique<CDBStream>(bytes.data(), long(bytes.size())); }

 private:
  std::string bytes;
};

// One object of a tag: the tag and a word after it.
Clip Tagged(unsigned short tag) {
  return Clip([tag](CDBStream* out) {
    out->StoreShort(short(tag));
    out->StoreLong(0);
  });
}

// The application's side of opening a linked file: the source customer's
// document is open already.
class OpenSource : public CLinkApplication {
 public:
  bool OfficeFoldersScanned() override { return true; }
  void ScanAppFolder(short) override {}
  std::vector<DirRef> GetOfficeFolders() override { return {}; }
  bool ChooseFileFromList(CArray*, ConstStringPtr, const char*, FileRef*) override { return false; }
  bool FindLostFile(ConstStringPtr, OSType, short, plat::FSSpec*) override { return false; }
  // Matches on the file name alone, not on volume or folder. The name is a Pascal string: for
  // "Beta" the first byte is 4 and the text starts at the second. Any other file gives null.
  CLinkDocument* FindDoc(const plat::FSSpec& file) override {
    const std::string name(reinterpret_cast<const char*>(file.name + 1), file.name[0]);
    return name == sourceName ? source : nullptr;
  }
  // Hands back the document that is already open, so following a link makes no second copy of the
  // source and the test can inspect the same customer the link read from.
  CLinkDocument* OpenFSDocument(const plat::FSSpec& file, OSType, bool) override { return FindDoc(file); }
  CLinkDocument* FindOrOpenSubContactDoc(const plat::FSSpec&, long) override { return nullptr; }
  void Dial(const CString&, short, const FileRef&, long) override {}

  std::string sourceName;
  // Not owned: the fixture opens this document and closes it in TearDown.
  CLinkDocument* source = nullptr;
};

class CustInfoObjectsTest : public CustomerFilesAppTest {
 protected:
  void SetUp() override {
    CustomerFilesAppTest::SetUp();
    // Both users are in the list before the local one is chosen. The second, number 3, serves as
    // the owner of e-mails that are not the local user's.
    for (unsigned long n : {kOtherUser, kLocalUser}) props->Users()->GetUserList()->Append(new CUser(props->Users(), n));
    props->Users()->SetLocalUser(kLocalUser);
    // Starts with everything granted, so a test only has to name the rights it takes away.
    Rights({});
    plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
    plat::ClearAlertsShown();
    // Both files must exist before Open is called. "Beta" stays closed until a test calls Source.
    MakeOwnFile("Acme");
    MakeOwnFile("Beta");
    doc = Open("Acme", true);
    // Taken right after Open, so that the last window made is the one of this document. The source
    // is opened without a window.
    window = TestCustWindow::Last();
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    // Comes first because the opener is a member of the fixture and points to the source document;
    // neither may stay registered once it is gone.
    SetLinkApplication(nullptr);
    // The pointer is still null when SetUp failed before Open, and TearDown runs even then.
    if (doc) {
      // The changed mark is cleared first, so that closing has no edits of the test left to deal
      // with.
      doc->SetChanged(false);
      doc->Close(false);
    }
    if (source) {
      source->SetChanged(false);
      source->Close(false);
    }
    plat::ClearAlertsShown();
    // Comes last, since the base fixture set up the surroundings in which the documents were
    // opened.
    CustomerFilesAppTest::TearDown();
  }

  // The document takes over the list entry released to it. The caller must close the document,
  // which TearDown does for both that the fixture keeps.
  CCustInfo* Open(const std::string& name, bool withWindow) {
    auto* opened = new CCustInfo(Listed(name).release(), kLoadMaskFull, withWindow, false, true);
    plat::FSSpec spec = Spec(name);
    opened->OpenFSFile(&spec);
    return opened;
  }

  // Every function granted in full, but those given here.
  void Rights(const std::map<long, unsigned char>& except) {
    // Administrator mode is on just while the rights are written. It is off again before a case
    // runs, so the case meets the local user's own rights.
    props->Privileges()->SetAdministrator(true);
    for (long id : kFunctions) {
      auto found = except.find(id);
      // A function missing from the map gets 7, one in the map gets its given value. With {{2002,
      // kRightSee}}, 2002 is cut to seeing and the other nine stay at 7. All ten are written on
      // each call, so nothing carries over from an earlier case.
      ASSERT_TRUE(props->Privileges()->SetUserPrivs(id, found == except.end() ? 7 : found->second, kLocalUser));
    }
    props->Privileges()->SetAdministrator(false);
  }

  // Installs the clip as a drop at (10, 10); the failure code, or 0.
  short Drop(const Clip& clip) {
    auto in = clip.Read();
    return objtest::FailureOf([&] { doc->InstallClones(in.get(), Point{10, 10}, 1L); });
  }
  // Enters below InstallClones, so the window records just the page that took the object, without
  // the "pre" and "post" that surround a quote part in a whole drop.
  short Install1(unsigned short tag, Point* where = nullptr) {
    auto in = Tagged(tag).Read();
    Point point{10, 10};
    long context = 1;
    return objtest::FailureOf([&] { doc->Install1Clone(tag, where ? where : &point, &context, in.get()); });
  }

  CCustomer* Working() { return doc->GetCustObject(); }
  // A list that does not exist counts as empty, so callers need not know whether the customer has
  // made it yet.
  long Count(CObjectList* list) { return list ? list->GetNumItems() : 0; }

  // The source customer's document, which the hot links open.
  CCustInfo* Source() {
    // Opens the source on the first call and returns the same document afterwards. The opener is
    // filled in before it is registered, so a link never meets it half set.
    if (!source) {
      source = Open("Beta", false);
      opener.sourceName = "Beta";
      opener.source = source;
      SetLinkApplication(&opener);
    }
    return source;
  }
  // Gives a link its file and file type only; the test must still name the record in it. The file
  // name has to equal the opener's sourceName, or the source is not found.
  template <class Link>
  void PointAtSource(Link* link) {
    plat::FSSpec spec = Spec("Beta");
    link->SetFileSpec(&spec, 0);
    link->SetFileType(kCustFileType, nullptr);
  }
  static Clip ClipOf(CDBObject* object) {
    return Clip([object](CDBStream* out) { object->GetClipData(out); });
  }

  TestWindowMaker maker;
  CCustInfo* doc = nullptr;
  CCustInfo* source = nullptr;
  TestCustWindow* window = nullptr;
  OpenSource opener;
};

// Each tag is dropped with full rights and, where a right is asked, again with that right cut to
// seeing. The first run shows the page, the second that a refusal stops the object before it gets
// there.
TEST_F(CustInfoObjectsTest, EachDroppedKindReachesItsPageAfterTheRightOfItsKind) {
  struct Case {
    unsigned short tag;
    long right;           // 0: none asked
    const char* reached;  // the page that took it, or "" for none
  };
  const Case cases[] = {
      {kTagCFileHotLink, 0, "links"},          {kTagCAddressHotLink, 0, "links"},
      {kTagCFileLink, 2005, "document links"}, {110, 2005, "document links"},
      {kTagCDocHotLink, 2005, "document links"}, {kTagCFileExternalHotLink, 2005, "document links"},
      {86, 3000, "profile"},                   {87, 3000, "profile"},
      {48, 2003, "quote"},                     {54, 2003, "quote"},
      {55, 2003, "quote"},                     {56, 2003, "quote"},
      {57, 2003, "quote"},                     {65, 2003, "quote"},
      {81, 2003, "quote"},                     {120, 2003, "quote"},
      {73, 2002, ""},                          {kTagAddress, 0, ""},
      {kTagMemo, 0, ""},
  };
  window->linksVisible = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // The document's own test for quote parts must agree with this table: true for the eight tags
    // that reach the quote page and false for the rest. A new quote part has to be added in both
    // places.
    EXPECT_EQ(CCustInfo::QuotePartBlockStart(c.tag), std::string(c.reached) == "quote");

    // Restores full rights, because the previous case may have ended with one of them reduced.
    Rights({});
    window->drops.clear();
    plat::ClearAlertsShown();
    // A to-do clip stands for no to-do that can be found: a silent cancel.
    EXPECT_EQ(Install1(c.tag), c.tag == 73 ? kFailCancelled : 0);
    // For tag 110 this gives the single entry "document links 110". A kind that no page takes
    // needs an empty vector, not an entry with an empty page name.
    const std::vector<std::string> expected =
        *c.reached ? std::vector<std::string>{std::string(c.reached) + " " + std::to_string(c.tag)}
                   : std::vector<std::string>{};
    EXPECT_EQ(window->drops, expected);
    EXPECT_TRUE(plat::AlertsShown().empty());

    if (!c.right) continue;
    // Seeing is not enough to drop. For tag 87, function 3000 falls from 7 to kRightSee: the
    // result is kFailCancelled, no page is reached and one alert appears. The alert also sets the
    // refusal of tag 73 apart from its silent cancel above.
    Rights({{c.right, kRightSee}});
    window->drops.clear();
    EXPECT_EQ(Install1(c.tag), kFailCancelled) << "refused: the installation ends";
    EXPECT_TRUE(window->drops.empty()) << "nothing reaches the page";
    EXPECT_EQ(plat::AlertsShown().size(), 1u) << "the rights alert";
  }

  window->linksVisible = false;
  Rights({});
  window->drops.clear();
  // A customer link dropped while the links page is hidden is ignored without a failure, hence 0
  // and no recorded drop.
  EXPECT_EQ(Install1(kTagCFileHotLink), 0);
  EXPECT_TRUE(window->drops.empty()) << "customer links only while the links page shows";
}

TEST_F(CustInfoObjectsTest, AQuotePartGoesToTheHighlightedQuoteElseTheShownQuoteElseANewOne) {
  CQuoteHeader* rowQuote = Working()->AddNewQuoteHeader();
  CQuoteHeader* shownQuote = Working()->AddNewQuoteHeader();
  auto* invoice = new CInvoiceHeader;
  Working()->AppendInvoiceHeader(invoice);
  struct Case {
    const char* name;
    bool inTable;
    CDBResObject* row;
    CDBResObject* shown;
    CDBResObject* target;  // null: a new quote
  };
  // Inside the table the highlighted row decides and the shown quote is not consulted, so an
  // invoice row or empty space leads to a new quote. The shown quote counts only when the drop
  // falls outside the table.
  const Case cases[] = {
      {"the quote row highlighted", true, rowQuote, shownQuote, rowQuote},
      {"an invoice row highlighted", true, invoice, shownQuote, nullptr},
      {"the table below its rows", true, nullptr, shownQuote, nullptr},
      {"elsewhere, with a quote shown", false, nullptr, shownQuote, shownQuote},
      {"elsewhere, with no quote shown", false, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->inTable = c.inTable;
    window->rowRecord = c.row;
    window->quoteShown = c.shown;
    window->drops.clear();
    // Counted anew for each case, because new quotes stay with the customer. The count starts at 2
    // and ends the five cases at 2, 3, 4, 4 and 5.
    const long quotes = Count(Working()->GetQuoteHeaderList());
    Point where{10, 10};
    ASSERT_EQ(Install1(55, &where), 0);
    EXPECT_EQ(window->drops, std::vector<std::string>{"quote 55"});
    if (c.target) {
      EXPECT_EQ(window->selected, c.target) << "shown before the pane installs";
      EXPECT_EQ(Count(Working()->GetQuoteHeaderList()), quotes);
      EXPECT_EQ(window->quoteWhere, (Point{10, 10}));
    } else {
      ASSERT_EQ(Count(Working()->GetQuoteHeaderList()), quotes + 1) << "a new quote";
      // List positions start at 1 and a new quote goes to the end, so it stands at the old count
      // plus one.
      auto* made = static_cast<CDBResObject*>(Working()->GetQuoteHeaderList()->NthItem(quotes + 1));
      EXPECT_EQ(window->selected, made);
      EXPECT_EQ(made->GetResID(), 0);
      EXPECT_EQ(window->quoteWhere, (Point{-1, -1})) << "no place on a new quote";
    }
  }
  EXPECT_EQ(Count(Working()->GetInvoiceList()), 0) << "the invoice is never used";
}

// The first tag of the stream decides whether the quote pane is prepared and finished around the
// installation. A stream of one byte cannot hold a tag; like an empty one, it ends without failure
// and without touching a page.
TEST_F(CustInfoObjectsTest, OnlyStreamsThatStartWithAQuotePartBringTheQuotePaneIn) {
  struct Case {
    const char* name;
    Clip clip;
    std::vector<std::string> drops;
  };
  const Case cases[] = {
      {"a product", Tagged(48), {"pre", "quote 48", "post"}},
      {"a sticky quote", Tagged(81), {"pre", "quote 81", "post"}},
      {"a property value", Tagged(87), {"profile 87"}},
      {"one byte", Clip([](CDBStream* out) { out->StoreChar(0); }), {}},
      {"nothing", Clip([](CDBStream*) {}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->drops.clear();
    EXPECT_EQ(Drop(c.clip), 0);
    EXPECT_EQ(window->drops, c.drops);
  }
}

TEST_F(CustInfoObjectsTest, NewObjectsJoinTheWorkingCustomerAndOnlyHistoryRecordsAreShown) {
  CQuoteHeader* quote = Working()->AddNewQuoteHeader();
  auto* invoice = new CInvoiceHeader;
  Working()->AppendInvoiceHeader(invoice);
  // Cleared after the headers are added, so a selection seen later comes from AppendNewObject.
  window->selected = nullptr;

  auto* memo = new CMemo;
  // Set to a value other than 0 so that the reset to 0 can be seen; a record keeping the old
  // number would not count as new.
  memo->SetResID(12);
  doc->AppendNewObject(memo);
  EXPECT_EQ(memo->GetResID(), 0) << "a new record";
  EXPECT_EQ(Working()->FindMemoByID(memo->GetDBElementID()), memo);
  EXPECT_EQ(window->selected, memo);
  EXPECT_TRUE(doc->GetChanged());

  auto* mail = new CEMail;
  mail->SetElementID(4711);
  doc->AppendNewObject(mail);
  EXPECT_EQ(Working()->FindEMailByID(4711), mail) << "keeps its own id";
  EXPECT_EQ(window->selected, mail);

  auto* header = new CQuoteHeader;
  doc->AppendNewObject(header);
  EXPECT_EQ(header->GetCustomerOrNull(), Working());
  EXPECT_EQ(window->selected, header);

  // Bodies join the header of their element id and are not shown.
  auto* body = new CQuoteObject;
  body->SetResID(9);
  // The element id is what ties a body to its header, so it must be set before the body is handed
  // over.
  body->SetElementID(quote->GetDBElementID());
  doc->AppendNewObject(body);
  EXPECT_EQ(Working()->FindQuote(quote), body);
  EXPECT_EQ(body->GetResID(), 0);
  EXPECT_EQ(window->selected, header) << "a body is not shown";
  auto* invoiceBody = new CInvoice;
  invoiceBody->SetElementID(invoice->GetDBElementID());
  doc->AppendNewObject(invoiceBody);
  EXPECT_EQ(Working()->FindInvoice(invoice), invoiceBody);
  EXPECT_EQ(window->selected, header);

  // A body of a header the customer does not hold is refused, and stays
  // the caller's.
  auto stray = std::make_unique<CQuoteObject>();
  // No header of this customer has this id, so the body has nowhere to go. The unique_ptr still
  // deletes it, which would be a double deletion if the document had kept it despite the failure.
  stray->SetElementID(987654);
  EXPECT_EQ(objtest::FailureOf([&] { doc->AppendNewObject(stray.get()); }), 23);
  // The one body is the one joined above; the refused one left no trace in the list.
  EXPECT_EQ(Count(Working()->GetQuoteList()), 1);

  // Other objects are left alone.
  CAddress address;
  const long addresses = Working()->GetNumAddresses();
  // The address lives on the stack, so the document must not take ownership of it.
  doc->AppendNewObject(&address);
  EXPECT_EQ(Working()->GetNumAddresses(), addresses);
  EXPECT_EQ(window->selected, header);
}

// The page follows the kind of record: an address switches to page 0 and is passed on by its
// element id, while a memo switches to page 1 and is passed on as the object itself.
TEST_F(CustInfoObjectsTest, SelectingShowsAddressesOnTheirPageAndRecordsInTheHistory) {
  CMemo* memo = Working()->AddNewMemo();
  CAddress* address = Working()->GetAddressByIndex(1);
  doc->SelectHistoryObject(address);
  EXPECT_EQ(window->shownAddress, address->GetDBElementID());
  EXPECT_EQ(window->selected, nullptr);
  EXPECT_EQ(doc->GetPage(), 0);
  doc->SelectHistoryObject(memo);
  EXPECT_EQ(window->selected, memo);
  EXPECT_EQ(doc->GetPage(), 1);
  doc->DeselectHistoryObject(memo);
  EXPECT_EQ(window->deselected, memo);
}

TEST_F(CustInfoObjectsTest, AQuoteHotLinkCopiesTheHeaderAndItsBodyAsNewRecords) {
  CCustomer* beta = Source()->GetCustObject();
  CQuoteHeader* original = beta->AddNewQuoteHeader();
  original->SetName("Roof tiles");
  // Numbers other than 0 on the original make the reset visible: the copy must show 0, or it would
  // pass for a record already stored.
  original->SetResID(31);
  CQuoteObject* originalBody = beta->AddNewQuote(original);
  // 0.125 has an exact binary form, so the comparison after copying shows a lost value and not a
  // rounding.
  originalBody->SetDiscount(0.125);

  CQuoteHotLink link;
  PointAtSource(&link);
  link.SetSourceObj(true, original->GetDBElementID(), 0);
  ASSERT_EQ(Drop(ClipOf(&link)), 0);

  ASSERT_EQ(Count(Working()->GetQuoteHeaderList()), 1);
  auto* copy = static_cast<CQuoteHeader*>(Working()->GetQuoteHeaderList()->NthItem(1));
  EXPECT_NE(copy, original);
  EXPECT_EQ(S(copy->GetName()), "Roof tiles");
  EXPECT_EQ(copy->GetResID(), 0) << "a new record of this customer";
  EXPECT_EQ(copy->GetCustomerOrNull(), Working());
  CQuoteObject* body = Working()->FindQuote(copy);
  ASSERT_NE(body, nullptr) << "the body follows its header";
  EXPECT_NE(body, originalBody);
  // Header and body of the copy must share an element id, since that is how FindQuote pairs them.
  EXPECT_EQ(body->GetDBElementID(), copy->GetDBElementID());
  EXPECT_EQ(body->GetResID(), 0);
  EXPECT_DOUBLE_EQ(body->GetDiscount(), 0.125);
  EXPECT_EQ(window->selected, copy) << "the header is shown, not the body";
  EXPECT_TRUE(doc->GetChanged());
  EXPECT_EQ(Count(beta->GetQuoteHeaderList()), 1) << "the source keeps its own";
  EXPECT_EQ(beta->FindQuote(original), originalBody);
}

TEST_F(CustInfoObjectsTest, ACopiedMemoOrEMailNeedsTheRightToChangeHereAndToSeeTheSource) {
  CCustomer* beta = Source()->GetCustObject();
  CMemo* memo = beta->AddNewMemo();
  memo->SetNotes("Called about the roof");
  auto addMail = [&](const char* id, unsigned long owner) {
    auto* mail = new CEMail;
    mail->SetSubject(id);
    mail->SetExternalID(id);
    mail->SetExternalApp(1);
    mail->SetSalesmanNum(owner);
    mail->SetAsFileBased();
    beta->AppendEMail(mail);
  };
  // The owners are the local user (7), another user (3) and no one (0), one for each way the see
  // right is decided for an e-mail.
  addMail("mine", kLocalUser);
  addMail("theirs", kOtherUser);
  addMail("nobodys", 0);
  auto memoClip = [&] {
    CMemoHotLink link;
    PointAtSource(&link);
    link.SetSourceID(memo->GetDBElementID());
    return ClipOf(&link);
  };
  auto mailClip = [&](const char* id) {
    CEMailHotLink link;
    PointAtSource(&link);
    link.SetEMail(id, 1, CString(id));
    return ClipOf(&link);
  };
  struct Case {
    const char* name;
    Clip clip;
    std::map<long, unsigned char> rights;
    bool copied;
  };
  // A memo needs both changing and seeing in 2002, an e-mail both in 2006. Beyond that, 5001
  // governs e-mails of other users and 5002 those without an owner. So "mine" is copied with both
  // at 0, "theirs" fails when 5001 is 0, and "nobodys" fails when 5002 is 0.
  const Case cases[] = {
      {"a memo", memoClip(), {}, true},
      {"a memo without the change right", memoClip(), {{2002, kRightSee}}, false},
      {"a memo without the see right", memoClip(), {{2002, kRightChange}}, false},
      {"my e-mail", mailClip("mine"), {{5001, 0}, {5002, 0}}, true},
      {"my e-mail without the change right", mailClip("mine"), {{2006, kRightSee}}, false},
      {"my e-mail without the see right", mailClip("mine"), {{2006, kRightChange}}, false},
      {"another user's e-mail", mailClip("theirs"), {{5002, 0}}, true},
      {"another user's e-mail unseen", mailClip("theirs"), {{5001, 0}}, false},
      {"nobody's e-mail", mailClip("nobodys"), {{5001, 0}}, true},
      {"nobody's e-mail unseen", mailClip("nobodys"), {{5002, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rights(c.rights);
    plat::ClearAlertsShown();
    // Cleared for each case, so a copy from an earlier case cannot pass for this one's.
    window->selected = nullptr;
    const long memos = Count(Working()->GetMemoList());
    const long mails = Count(Working()->GetEMailList(false));
    EXPECT_EQ(Drop(c.clip), c.copied ? 0 : kFailCancelled);
    // Adds the growth of both lists, so one check serves memos and e-mails. With memos staying at
    // 1 and e-mails going from 0 to 1, it gives 1 - 1 + 1 - 0 = 1.
    const long added = Count(Working()->GetMemoList()) - memos + Count(Working()->GetEMailList(false)) - mails;
    EXPECT_EQ(added, c.copied ? 1 : 0);
    EXPECT_EQ(plat::AlertsShown().size(), c.copied ? 0u : 1u) << "a refusal says so";
    if (!c.copied) continue;
    ASSERT_NE(window->selected, nullptr) << "the copy is shown";
    EXPECT_EQ(window->selected->GetResID(), 0);
    if (auto* mail = dynamic_cast<CEMail*>(window->selected)) {
      EXPECT_EQ(mail->GetLocation(), 7) << "filed here";
      EXPECT_EQ(mail->GetLoadDepth(), kEMailFullDepth);
    } else {
      EXPECT_EQ(S(static_cast<CMemo*>(window->selected)->GetNotes()), "Called about the roof");
    }
  }
  // After ten drops the source still holds its one memo and three e-mails, so links copy records
  // and do not move them.
  EXPECT_EQ(Count(beta->GetMemoList()), 1);
  EXPECT_EQ(Count(beta->GetEMailList(false)), 3) << "the source keeps its own";
}

TEST_F(CustInfoObjectsTest, AHotLinkClipCutShortAddsNothingAndRaisesTheStreamsError) {
  CCustomer* beta = Source()->GetCustObject();
  CQuoteHeader* original = beta->AddNewQuoteHeader();
  CQuoteHotLink link;
  PointAtSource(&link);
  link.SetSourceObj(true, original->GetDBElementID(), 0);
  // Written to a stream directly and not through Clip, because the bytes are needed here to be cut
  // short.
  CDBStream whole(kStreamVersion);
  link.GetClipData(&whole);
  const std::string bytes(static_cast<const char*>(*whole.GetDBHandle()), std::size_t(whole.GetStoredLength()));
  // Cuts just before the end and in the middle, so that the stream runs out in different parts of
  // the link. A clip of 40 bytes, for example, would be cut to 39, 37 and 20.
  for (std::size_t cut : {bytes.size() - 1, bytes.size() - 3, bytes.size() / 2}) {
    SCOPED_TRACE(cut);
    CDBStream in(bytes.data(), long(cut));
    const short failure = objtest::FailureOf([&] { doc->InstallClones(&in, Point{10, 10}, 1L); });
    EXPECT_NE(failure, 0);
    // A cancel would mean a refusal or a record not found. The failure must be another one, which
    // shows that reading itself broke off.
    EXPECT_NE(failure, kFailCancelled);
    // The whole link would copy a header, so an empty list shows that nothing is added from a link
    // read in part.
    EXPECT_EQ(Count(Working()->GetQuoteHeaderList()), 0);
    EXPECT_EQ(Count(Working()->GetQuoteList()), 0);
  }
}

}  // namespace cust_info_objects_test
}  // namespace recordstest

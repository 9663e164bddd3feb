// The e-mail message record: its stored form in every layout still read
// (as golden bytes), every cut of it failing as damaged data without
// touching the message, the two load depths and raising a summary from its
// document, the abbreviation, the read-by list, the address search, and
// the customer's lists of messages.

#include "mail/records/CEMail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "contacts/records/CCustomer.h"
#include "framework/core/CArray.h"
#include "store/objects/CObjectList.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "documents/base/CBaseDoc.h"
#include "ui/text/CDBStyledText.h"
#include "util/dates/DateText.h"

namespace c_e_mail_test {

using namespace recordstest;

// Both dates lie above 2147483647, so a reader going through a signed 32-bit value would show.
// They differ by 600, so a received date wrongly taken from the sent one shows as well.
constexpr long long kSent = 3700000000LL;
constexpr long long kReceived = 3700000600LL;
const char* const kText = "Thank you for the order of twelve tiles.";
// The cut falls inside a word: "Thank you for the order o" is exactly 25 characters, and the three
// dots come on top of them.
const char* const kAbbrev = "Thank you for the order o...";
const char* const kHtml = "<p>Thank you</p>";
const char* const kHeaders = "From: ann@acme.se\r\nSubject: Order 12";

// ---- Stored pieces

Bytes Compressed(const std::string& text) {
  // The stream's own writer makes these bytes. The golden forms therefore fix where a compressed
  // text stands in a message, not how the compression codes it.
  CDBStream s(kStreamVersion);
  s.StoreCString(text.c_str(), true);
  return Payload(s);
}

Bytes Styled(const char* text) {
  CDBStyledText styled;
  styled.SetText(text);
  return Stored(styled);
}

// The kind is written as given, so a caller building a form of version 77 or older has to pass it
// one lower.
Bytes AddressForm(unsigned char kind, const std::string& mail, const std::string& first, unsigned char linked) {
  return Cat({Tag(16724), Z(mail), Z(first), Z("Lee"), Z(""), {kind}, {linked}});
}

// A stored list has no count: its items follow the list's tag, each beginning with its own, and a
// zero tag closes it.
Bytes ListForm(std::initializer_list<Bytes> items) {
  Bytes out = Tag(67);
  for (const Bytes& item : items) out = Cat({out, item});
  return Cat({out, Tag(0)});
}

// A FileRef as streams before version 78 hold it: a 32-byte volume field.
Bytes OldFileRef(const std::string& volume, unsigned long dirID, const std::string& name) {
  // The volume is a length byte and its text, padded with zeros to 32 bytes: "Disk:" gives 5, five
  // characters and 26 zeros. It may be at most 31 bytes long, since the copy below does not check.
  // The file name has a length byte too, but no padding.
  Bytes field(32, 0);
  field[0] = (unsigned char)volume.size();
  std::copy(volume.begin(), volume.end(), field.begin() + 1);
  return Cat({field, Word(dirID), {(unsigned char)name.size()}, Text(name), Hex("0000")});
}

// An attachment whose link keeps only its FileRef (in the older streams,
// whose file is "plan.pdf") and, from version 78, the name "Plan.pdf".
Bytes AttachmentForm(long version) {
  // The link part is the same in all versions; only what follows it differs. The two names differ
  // in the case of their first letter, so a test can tell whether a name came from the FileRef or
  // from the stored text.
  const Bytes link = Cat({PlainPart(71), Hex("00 00 00"), Word(0), Text("ttxt"), Word(0), Word(0), Z(""), Word(0)});
  if (version <= 77) return Cat({link, OldFileRef("Disk:", 0x1234, "plan.pdf")});
  return Cat({link, Hex("00"), Z("Plan.pdf")});
}

// One message in the layout of `version`: location 7, replied and sent,
// From Ann (linked), To Bo and Cc Cy, one attachment, read by users 7 and
// 9, owner 9, address id 3, account 2, label 5 and, from 78, a draft.
Bytes EMailForm(long version) {
  const bool old = version <= 77;
  // The body text is what moved between the layouts. Up to version 77 it is a plain C string after
  // the subject, in version 78 it is compressed in the same place, and from 79 it stands near the
  // end, so that a reader wanting a summary can stop before it. The location grew from one byte to
  // a word.
  Bytes out = Cat({PlainPart(16723), Z("Order 12")});
  if (old)
    out = Cat({out, Z(kText), Hex("07")});
  else if (version == 78)
    out = Cat({out, Compressed(kText), Word(7)});
  else
    out = Cat({out, Word(7)});
  // The 05 holds the action bits and the 14 is the source application, 20 in decimal. Old streams
  // keep the external id as the number 41, newer ones as text. The 01 before the readers says that
  // there is a list; its count, 2, and the two user numbers follow.
  out = Cat({out, Hex("05"), Long8(kSent), old ? Word(41) : Z("srv-41"), Hex("14"),
             AddressForm(old ? 3 : 4, "ann@acme.se", "Ann", 1),
             ListForm({AddressForm(old ? 0 : 1, "bo@shop.se", "Bo", 0), AddressForm(old ? 1 : 2, "cy@shop.se", "Cy", 0)}),
             Hex("01"), ListForm({AttachmentForm(version)}), Hex("01"), Word(2), Word(7), Word(9)});
  // Version 69 has no owner, and a form up to 77 ends here, without received date, address id,
  // account, HTML text, headers or draft. A reader has to supply values for all of these.
  if (version >= 70) out = Cat({out, Word(9)});
  if (old) return out;
  out = Cat({out, Long8(kReceived)});
  if (version == 78) return Cat({out, Compressed(kHtml), Compressed(kHeaders), Word(3), Word(2), Hex("01"), Styled("Draft")});
  return Cat({out, Word(3), Word(2), Short(5), Compressed(kAbbrev), Compressed(kText), Compressed(kHtml),
              Compressed(kHeaders), Hex("01"), Styled("Draft")});
}

// Where a summary reader stops in the form of version 79 and up: after
// the abbreviation.
std::size_t SummaryEnd(long version) {
  // The end is found by measuring back from the end of the form, so the tail has to repeat the
  // last pieces of EMailForm in the same order. Version 78 keeps its text near the front and would
  // give a wrong length.
  const Bytes full = EMailForm(version);
  const Bytes tail = Cat({Compressed(kText), Compressed(kHtml), Compressed(kHeaders), Hex("01"), Styled("Draft")});
  return full.size() - tail.size();
}

// The same function makes both kinds: 1 as its second argument gives a message that loads as a
// summary, 0 one that loads whole. The caller owns the result.
CEMail* NewSummary() { return static_cast<CEMail*>(CCustomer_itsEMailList(16723, 1)); }
CEMail* NewFull() { return static_cast<CEMail*>(CCustomer_itsEMailList(16723, 0)); }

// Items count from 1, and the sender is not among them; it is held apart from the address list.
CEMailAddress* Recipient(CEMail* mail, long n) {
  return static_cast<CEMailAddress*>(mail->GetAddressList()->NthItem(n));
}

// What every layout holds.
void ExpectCommon(CEMail* m, long version) {
  const bool old = version <= 77;
  EXPECT_STREQ(m->GetSubject(), "Order 12");
  EXPECT_EQ(m->GetLocation(), 7);
  EXPECT_EQ(m->GetAction(), 5);
  EXPECT_TRUE(m->HasAction(kEMailSent));
  EXPECT_FALSE(m->HasAction(kEMailReceived));
  EXPECT_EQ(m->GetSentDate(), kSent);
  // The old number 41 has to come back as text, since callers see only the text form of the id.
  EXPECT_STREQ(m->GetExternalID(), old ? "41" : "srv-41");
  EXPECT_EQ(m->GetExternalApp(), 20);
  EXPECT_STREQ(m->GetFromAddress()->GetEMail(), "ann@acme.se");
  EXPECT_EQ(m->GetFromAddress()->GetAddressType(), kAddressSender);
  EXPECT_TRUE(m->GetFromAddress()->GetLinkedToCustomer());
  ASSERT_EQ(m->GetAddressList()->GetNumItems(), 2);
  EXPECT_EQ(Recipient(m, 1)->GetAddressType(), kAddressTo);
  EXPECT_EQ(Recipient(m, 2)->GetAddressType(), kAddressCc);
  EXPECT_STREQ(Recipient(m, 2)->GetFirstName(), "Cy");
  ASSERT_EQ(m->GetNumAttachments(), 1);
  EXPECT_STREQ(m->GetAttachment(1)->GetOriginalName(), old ? "plan.pdf" : "Plan.pdf");
  EXPECT_TRUE(m->GetRead()) << "the local user (7) is a reader";
  EXPECT_EQ(m->GetReadByList()->GetNumItems(), 2);
  // These checks fix what stands in for a value the stream lacks: owner 0 before version 70, the
  // sent date for the received one up to 77, and label 0 before 79. The abbreviation is stored
  // only from 79, so for older messages it has to be made from the text.
  EXPECT_EQ(m->GetSalesmanNum(), version >= 70 ? 9u : 0u);
  EXPECT_EQ(m->GetReceivedDate(), old ? kSent : kReceived);
  EXPECT_EQ(m->GetCustomerAddressID(), old ? 0 : 3);
  EXPECT_EQ(m->GetAccountID(), old ? 0 : 2);
  EXPECT_EQ(m->GetLabel(), version >= 79 ? 5 : 0);
  EXPECT_EQ(StdString(m->GetMessageAbbrev()), kAbbrev);
}

void ExpectFull(CEMail* m, long version) {
  EXPECT_EQ(m->GetLoadDepth(), kEMailFullDepth);
  EXPECT_STREQ(m->GetMessage(), kText);
  // A missing HTML text or header block reads as an empty string, not as null, whereas a missing
  // draft is a null pointer.
  EXPECT_STREQ(m->GetHtmlMessage(), version >= 78 ? kHtml : "");
  EXPECT_STREQ(m->GetHeaders(), version >= 78 ? kHeaders : "");
  if (version >= 78) {
    ASSERT_NE(m->GetDraftStyledText(), nullptr);
    EXPECT_STREQ(m->GetDraftStyledText()->GetText(), "Draft");
  } else {
    EXPECT_EQ(m->GetDraftStyledText(), nullptr);
  }
}

struct Case {
  std::string what;
  long version;
  Bytes bytes;
  std::function<CDBObject*()> make;
  std::function<void(CDBObject*)> check;
  // How far the reader reads: the whole form unless it stops earlier.
  std::size_t readTo = 0;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Versions 78, 77 and 69 each have a layout of their own. 79 and 80 share the same bytes and are
  // told apart only by the version of the stream.
  for (long version : {80L, 79L, 78L, 77L, 69L}) {
    // The checks run after this loop has ended, so the lambda has to capture the version by value.
    cases.push_back({"message of version " + std::to_string(version) + " read whole", version, EMailForm(version),
                     NewFull, [version](CDBObject* o) {
                       auto* m = static_cast<CEMail*>(o);
                       ExpectCommon(m, version);
                       ExpectFull(m, version);
                     }});
  }
  // This reader stops after the abbreviation, so the form is longer than what is read. Asking for
  // the body or HTML text, or storing the message, then fails rather than giving an incomplete
  // answer.
  cases.push_back({"message of version 80 read as a summary", 80, EMailForm(80), NewSummary,
                   [](CDBObject* o) {
                     auto* m = static_cast<CEMail*>(o);
                     ExpectCommon(m, 80);
                     EXPECT_EQ(m->GetLoadDepth(), kEMailSummaryDepth);
                     EXPECT_EQ(FailureOf([&] { m->GetMessage(); }), kErrEMailSummary);
                     EXPECT_EQ(FailureOf([&] { m->GetHtmlMessage(); }), kErrEMailSummary);
                     EXPECT_EQ(FailureOf([&] { Stored(*m); }), kErrEMailSummary) << "a summary is never written";
                   },
                   SummaryEnd(80)});
  // For version 79 the bytes would allow an early stop, yet the request for a summary is honoured
  // only from version 80. The object made as a summary has to end at full depth.
  for (long version : {79L, 78L, 77L})
    cases.push_back({"message of version " + std::to_string(version) + " asked as a summary is read whole", version,
                     EMailForm(version), NewSummary, [version](CDBObject* o) {
                       auto* m = static_cast<CEMail*>(o);
                       ExpectCommon(m, version);
                       ExpectFull(m, version);
                     }});
  cases.push_back({"address", 80, AddressForm(2, "bo@shop.se", "Bo", 1), [] { return new CEMailAddress; },
                   [](CDBObject* o) {
                     auto* a = static_cast<CEMailAddress*>(o);
                     EXPECT_EQ(a->GetAddressType(), kAddressCc);
                     EXPECT_TRUE(a->GetLinkedToCustomer());
                   }});
  cases.push_back({"address of version 77 with kind 0 is a To address", 77, AddressForm(0, "bo@shop.se", "Bo", 0),
                   [] { return new CEMailAddress; },
                   [](CDBObject* o) { EXPECT_EQ(static_cast<CEMailAddress*>(o)->GetAddressType(), kAddressTo); }});
  cases.push_back({"attachment", 80, AttachmentForm(80), [] { return new CEMailAttachment; },
                   [](CDBObject* o) { EXPECT_STREQ(static_cast<CEMailAttachment*>(o)->GetStoredName(), "Plan.pdf"); }});
  cases.push_back({"attachment of version 77 takes its FileRef's name", 77, AttachmentForm(77),
                   [] { return new CEMailAttachment; },
                   [](CDBObject* o) { EXPECT_STREQ(static_cast<CEMailAttachment*>(o)->GetStoredName(), "plan.pdf"); }});
  for (Case& c : cases)
    if (c.readTo == 0) c.readTo = c.bytes.size();
  return cases;
}

class EMailFormsTest : public RecordsTest {};

// The caller owns the object, which is released only after the load has gone through. The stream's
// position counts four bytes more than the form has, so they are taken off to make the result
// comparable with readTo.
CDBObject* Load(const Case& c, const Bytes& bytes, std::size_t* read) {
  auto stream = Reading(c.version, bytes);
  std::unique_ptr<CDBObject> object(c.make());
  object->LoadDB(stream.get());
  *read = std::size_t(stream->GetLoadPosition() - 4);
  return object.release();
}

TEST_F(EMailFormsTest, EveryLayoutReadsWhatItHoldsAndTheCurrentOneIsWrittenBackByteForByte) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    std::size_t read = 0;
    std::unique_ptr<CDBObject> object(Load(c, c.bytes, &read));
    EXPECT_EQ(read, c.readTo);
    c.check(object.get());
    // Writing uses the current layout, so an older form would not come back byte for byte, and a
    // summary cannot be written at all. Only a whole message, address or attachment of the current
    // version goes through the round trip.
    if (c.version == kStreamVersion && c.readTo == c.bytes.size()) {
      EXPECT_EQ(ToHex(Stored(*object)), ToHex(c.bytes));
      std::unique_ptr<CDBObject> copy(object->Copy());
      EXPECT_EQ(ToHex(Stored(*copy)), ToHex(c.bytes)) << "the copy is deep and whole";
    }
  }
}

TEST_F(EMailFormsTest, AMessageOfVersion79IsWrittenInTheCurrentLayoutUnchanged) {
  std::size_t read = 0;
  // The object is asked for as a summary on purpose. Had the load left it one, storing it below
  // would fail.
  const Case c{"79", 79, EMailForm(79), NewSummary, {}};
  std::unique_ptr<CDBObject> object(Load(c, c.bytes, &read));
  EXPECT_EQ(ToHex(Stored(*object)), ToHex(EMailForm(80)));
}

TEST_F(EMailFormsTest, EveryCutFailsAsDamagedDataAndLeavesTheMessageAsItWas) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    // The limit is readTo and not the size of the form: a summary cut behind its abbreviation
    // still loads, because the reader does not go that far.
    for (std::size_t cut = 0; cut < c.readTo; ++cut) {
      const Bytes shorter(c.bytes.begin(), c.bytes.begin() + long(cut));
      auto stream = Reading(c.version, shorter);
      std::unique_ptr<CDBObject> object(c.make());
      // The cases also hold addresses and attachments. For those the cast gives null and only the
      // failure itself is checked.
      auto* mail = dynamic_cast<CEMail*>(object.get());
      if (mail) mail->SetSubject("kept");
      EXPECT_EQ(FailureOf([&] { object->LoadDB(stream.get()); }), kFailEndOfData) << "cut at " << cut;
      if (mail) {
        EXPECT_STREQ(mail->GetSubject(), "kept") << "cut at " << cut;
        EXPECT_EQ(mail->GetAddressList()->GetNumItems(), 0) << "cut at " << cut;
        EXPECT_EQ(mail->GetNumAttachments(), 0) << "cut at " << cut;
      }
    }
  }
}

TEST_F(EMailFormsTest, AForeignTagInAnAddressOrAListFailsAsTheListLayerSays) {
  const Bytes base = EMailForm(80);
  const Bytes from = AddressForm(4, "ann@acme.se", "Ann", 1);
  const Bytes to = AddressForm(1, "bo@shop.se", "Bo", 0);
  // The new bytes are written over the old ones, so both have to be equally long and the sizes
  // around them stay right. The first match is the one replaced.
  auto replaced = [&](const Bytes& what, const Bytes& with) {
    Bytes out = base;
    auto at = std::search(out.begin(), out.end(), what.begin(), what.end());
    EXPECT_NE(at, out.end());
    if (at != out.end()) std::copy(with.begin(), with.end(), at);
    return out;
  };
  struct Fault {
    const char* what;
    Bytes bytes;
    short failure;
  };
  Bytes fromTag = from, toTag = to, linkTag = AttachmentForm(80);
  // A tag is two bytes with the high one first: an address is 16724, or 41 54 in hex, so changing
  // the second byte to 55 makes it 16725.
  fromTag[1] = 0x55;                   // 16725: not an address
  toTag[0] = 0x41, toTag[1] = 0x53;    // 16723: a message among the addresses
  linkTag[0] = 0x00, linkTag[1] = 77;  // a memo among the attachments
  // The two failures come from two ways of reading. The sender is a single object whose class is
  // known beforehand, so its tag is compared; a list makes its items by their tags and refuses one
  // it has no class for.
  const Fault faults[] = {
      {"From address of another class", replaced(from, fromTag), kErrWrongClassTag},
      {"a recipient the list does not make", replaced(to, toTag), kErrUnknownTagLoading},
      {"an attachment the list does not make", replaced(AttachmentForm(80), linkTag), kErrUnknownTagLoading},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    std::unique_ptr<CEMail> mail(NewFull());
    auto stream = Reading(80, f.bytes);
    EXPECT_EQ(FailureOf([&] { mail->LoadDB(stream.get()); }), f.failure);
    EXPECT_EQ(mail->GetAddressList()->GetNumItems(), 0);
  }
}

// ---- Texts and small operations

TEST_F(EMailFormsTest, TheAbbreviationIsTheFirst25CharactersAndAnEllipsis) {
  const std::string a25(25, 'a');
  const std::string ring = "\xC3\xA5";  // one character of two bytes
  std::string rings26;
  for (int i = 0; i < 26; ++i) rings26 += ring;
  std::string rings25;
  for (int i = 0; i < 25; ++i) rings25 += ring;
  // Characters are counted, not bytes. 26 rings take 52 bytes and are cut to 25 rings, 50 bytes,
  // before the dots are added. A text of exactly 25 characters is left whole, without dots.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {a25, a25},
      {a25 + "b", a25 + "..."},
      {rings25, rings25},
      {rings26, rings25 + "..."},
  };
  for (const auto& [text, abbrev] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(StdString(CEMail::MakeMessageAbbrev(text.c_str())), abbrev);
    std::unique_ptr<CEMail> mail(NewFull());
    mail->SetMessage(text.c_str());
    EXPECT_EQ(StdString(mail->GetMessageAbbrev()), abbrev);
  }
}

TEST_F(EMailFormsTest, TheExactAddressIsFoundIgnoringCaseFromTheSenderFirst) {
  // The sender and the Cc recipient share one address in different case, so the first lookup shows
  // which of them wins. AddAddress takes over the recipients made with new, and sets the kind they
  // are given.
  CEMail mail;
  mail.GetFromAddress()->SetEMail("Ann@Acme.se");
  auto* bo = new CEMailAddress;
  bo->SetEMail("bo@shop.se");
  mail.AddAddress(bo, kAddressTo);
  auto* alsoAnn = new CEMailAddress;
  alsoAnn->SetEMail("ann@acme.se");
  mail.AddAddress(alsoAnn, kAddressCc);
  EXPECT_EQ(mail.FindExactAddress("ANN@acme.SE"), mail.GetFromAddress());
  EXPECT_EQ(mail.FindExactAddress("Bo@Shop.se"), bo);
  EXPECT_EQ(mail.FindExactAddress("bo@shop"), nullptr) << "the whole address, not a part";
  EXPECT_EQ(mail.FindExactAddress(""), nullptr);
  EXPECT_EQ(mail.FindExactAddress(nullptr), nullptr);
  EXPECT_EQ(alsoAnn->GetAddressType(), kAddressCc);
}

TEST_F(EMailFormsTest, TheReadByListKnowsTheLocalUserOnceAndAnEmptyListDiffersFromNone) {
  CEMail mail;
  mail.SetAsFileBased();
  EXPECT_FALSE(mail.GetRead());
  const Bytes none = Stored(mail);
  mail.SetRead(1);
  mail.SetRead(1);
  ASSERT_NE(mail.GetReadByList(), nullptr);
  EXPECT_EQ(mail.GetReadByList()->GetNumItems(), 1) << "the user is added once";
  EXPECT_TRUE(mail.GetRead());
  mail.SetRead(0);
  EXPECT_FALSE(mail.GetRead());
  const Bytes empty = Stored(mail);
  // Without a list there is a single zero byte. An empty list is the byte 01 and a four-byte count
  // of zero, hence four bytes more. Clearing the mark therefore leaves an empty list behind
  // instead of removing it.
  EXPECT_EQ(empty.size(), none.size() + 4) << "an empty list is stored as present with no readers";
  for (const Bytes* form : {&none, &empty}) {
    std::unique_ptr<CEMail> back(NewFull());
    auto stream = Reading(80, *form);
    back->LoadDB(stream.get());
    EXPECT_FALSE(back->GetRead());
    EXPECT_EQ(back->GetReadByList() != nullptr, form == &empty);
    EXPECT_EQ(ToHex(Stored(*back)), ToHex(*form));
  }
}

TEST_F(EMailFormsTest, TheReceivedDateFallsBackToTheSentDateAndActionsChangeOnlyWhenTheyDiffer) {
  CEMail mail;
  mail.SetAsFileBased();
  mail.SetSentDate(kSent);
  mail.SetReceivedDate(0);
  EXPECT_EQ(mail.GetReceivedDate(), kSent);
  // The order counts: this removal has to be tested while the message is still unchanged, before
  // the action added below marks it as changed.
  mail.DeleteAction(kEMailForwarded);
  EXPECT_FALSE(mail.GetResState(kResStateChanged)) << "removing a bit that is not set changes nothing";
  mail.AddAction(kEMailReceived);
  // One matching bit is enough when several are asked for: received is set and sent is not, yet
  // the two together answer true.
  EXPECT_TRUE(mail.HasAction(kEMailReceived | kEMailSent));
  EXPECT_FALSE(mail.HasAction(kEMailSent));
  EXPECT_TRUE(mail.GetResState(kResStateChanged));
}

// ---- The customer's lists of messages

TEST_F(EMailFormsTest, ACustomersListLoadsSummariesOnlyWhenAskedAndFindsMessagesByTheirSourceId) {
  const Bytes stored = ListForm({EMailForm(80)});
  for (bool summaries : {true, false}) {
    SCOPED_TRACE(summaries ? "summaries" : "whole");
    CCustomer customer(0);
    // The depth is settled when the list is asked for, before anything is loaded; the list then
    // makes its messages accordingly. The search has to work at both depths, which it can because
    // the source and the id stand ahead of the point where a summary stops.
    CObjectList* list = customer.GetEMailList(summaries);
    auto stream = Reading(80, stored);
    list->LoadDB(stream.get());
    ASSERT_EQ(list->GetNumItems(), 1);
    auto* mail = dynamic_cast<CEMail*>(list->NthItem(1));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetLoadDepth(), summaries ? kEMailSummaryDepth : kEMailFullDepth);
    EXPECT_EQ(customer.FindEMailByExternalID(20, "srv-41"), mail);
    EXPECT_EQ(customer.FindEMailByExternalID(20, "SRV-41"), nullptr) << "the id is compared exactly";
    EXPECT_EQ(customer.FindEMailByExternalID(21, "srv-41"), nullptr) << "another source";
    mail->SetResState(kResStateDeleted, true);
    EXPECT_EQ(customer.FindEMailByExternalID(20, "srv-41"), mail) << "a deleted copy still counts";
  }
  CCustomer without(0);
  EXPECT_EQ(without.FindEMailByExternalID(20, "srv-41"), nullptr);
}

// ---- Raising and lowering the depth

class EMailDepthTest : public mutest::MultiDocTest {
 protected:
  void SetUp() override {
    // The base class is set up first. The record classes have to be registered before a document
    // can make a message from its record, and the golden form counts as read only if the local
    // user is among its readers.
    MultiDocTest::SetUp();
    RegisterBusinessRecords();
    CMultiUserDoc::SetLocalUserNumber(kLocalUser);
  }
  // A file holding the message of the golden form as record 12.
  std::unique_ptr<mutest::CardDoc> FileWithMessage() {
    auto doc = NewFile("mail", {});
    std::size_t read = 0;
    const Case c{"80", 80, EMailForm(80), NewFull, {}};
    // The message is freed when this function returns, so a test can reach its contents only by
    // reading record 12 from the document.
    std::unique_ptr<CEMail> mail(static_cast<CEMail*>(Load(c, c.bytes, &read)));
    mail->SetResID(0);
    doc->OpenSharedFile(plat::fsRdWrPerm);
    doc->Add1Object(mail.get(), 12, false);
    doc->CloseSharedFile();
    return doc;
  }
};

TEST_F(EMailDepthTest, ASummaryRaisedFromItsDocumentReadsItsRecordAgain) {
  auto doc = FileWithMessage();
  std::unique_ptr<CEMail> summary(NewSummary());
  summary->SetResID(12);
  // A subject unlike the stored one shows that the record is really read: afterwards it has to be
  // "Order 12".
  summary->SetSubject("old");
  summary->SetLoadDepth(kEMailFullDepth, doc.get());
  EXPECT_EQ(summary->GetLoadDepth(), kEMailFullDepth);
  ExpectCommon(summary.get(), 80);
  ExpectFull(summary.get(), 80);
}

TEST_F(EMailDepthTest, ASummaryWhoseRecordIsGoneStaysASummaryAndFails) {
  auto doc = FileWithMessage();
  std::unique_ptr<CEMail> summary(NewSummary());
  // The file holds only record 12, so 13 leads nowhere. The failure has to leave the depth as it
  // was, or the message would pass for a complete one with empty texts.
  summary->SetResID(13);
  EXPECT_EQ(FailureOf([&] { summary->SetLoadDepth(kEMailFullDepth, doc.get()); }), kErrEMailRecordMissing);
  EXPECT_EQ(summary->GetLoadDepth(), kEMailSummaryDepth);
  // A message never stored has nothing to read.
  std::unique_ptr<CEMail> fresh(NewSummary());
  fresh->SetLoadDepth(kEMailFullDepth, doc.get());
  EXPECT_EQ(fresh->GetLoadDepth(), kEMailFullDepth);
}

TEST_F(EMailDepthTest, LoweringDropsTheTextsUnlessTheMessageHasUnsavedChanges) {
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed" : "clean");
    std::unique_ptr<CEMail> mail(NewFull());
    mail->SetMessage(kText);
    mail->SetHtmlMessage(kHtml);
    mail->SetHeaders(kHeaders);
    mail->SetDraftStyledText(new CDBStyledText);
    mail->SetMessage(kText);
    // Set after all the texts, so that the setters above have no say in whether the message counts
    // as changed.
    mail->SetResState(kResStateChanged, changed);
    mail->SetLoadDepth(kEMailSummaryDepth);
    // Lowering a changed message is quietly refused, because its texts exist nowhere else and
    // would be lost. A caller therefore can't assume that the depth is lower after the call.
    if (changed) {
      EXPECT_EQ(mail->GetLoadDepth(), kEMailFullDepth);
      EXPECT_STREQ(mail->GetHtmlMessage(), kHtml);
      EXPECT_NE(mail->GetDraftStyledText(), nullptr);
    } else {
      EXPECT_EQ(mail->GetLoadDepth(), kEMailSummaryDepth);
      EXPECT_EQ(StdString(mail->GetMessageAbbrev()), kAbbrev);
      // Once marked as file based, a summary answers instead of failing: the abbreviation stands
      // in for the message, and the HTML text and headers are empty.
      mail->SetAsFileBased();
      EXPECT_STREQ(mail->GetMessage(), kAbbrev);
      EXPECT_STREQ(mail->GetHtmlMessage(), "");
      EXPECT_STREQ(mail->GetHeaders(), "");
      EXPECT_EQ(mail->GetDraftStyledText(), nullptr);
    }
  }
}


TEST_F(EMailDepthTest, RaisingASummaryKeepsAnAddressPointingToTheSameAddressReadAgain) {
  auto doc = FileWithMessage();
  // Raising the depth reads the record again, and the old address objects do not outlive that. The
  // call therefore gets the address of the caller's pointer and sets it to the object in the same
  // position, be it the sender or the second recipient. The text is copied out before the message
  // is freed.
  const auto raised = [&](auto pick) {
    std::unique_ptr<CEMail> summary(NewSummary());
    auto stream = Reading(80, EMailForm(80));
    summary->LoadDB(stream.get());
    summary->SetResID(12);
    CEMailAddress* before = pick(summary.get());
    CEMailAddress* kept = before;
    summary->SetFullDepthButKeepAddressRef(&kept, doc.get());
    EXPECT_EQ(summary->GetLoadDepth(), kEMailFullDepth);
    EXPECT_EQ(kept, pick(summary.get())) << "the same place in the message read again";
    return StdString(kept->GetEMail());
  };
  EXPECT_EQ(raised([](CEMail* m) { return m->GetFromAddress(); }), "ann@acme.se");
  EXPECT_EQ(raised([](CEMail* m) { return Recipient(m, 2); }), "cy@shop.se");
  // At full depth nothing is read and the pointer stays.
  std::unique_ptr<CEMail> full(NewFull());
  full->AddAddressString("dee@shop.se", kAddressTo);
  CEMailAddress* kept = Recipient(full.get(), 1);
  full->SetFullDepthButKeepAddressRef(&kept, doc.get());
  EXPECT_EQ(kept, Recipient(full.get(), 1));
}

// ---- Addresses, dates, the plug-in lock

// Hears what a message tells its dependents.
class MailListener : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void*) override { reasons.push_back(reason); }
  std::vector<long> reasons;
};

class EMailOperationsTest : public RecordsTest {};

TEST_F(EMailOperationsTest, AddressTextsReadEveryAddressAndJoinEachKindWithoutABlank) {
  CEMail mail;
  mail.SetAsFileBased();
  // One text adds two recipients, while the empty text and the one without an address add none and
  // raise no failure. With Cy that makes the three counted below.
  mail.AddAddressString("Ann Lee <ann@acme.se>, bo@shop.se", kAddressTo);
  mail.AddAddressString("", kAddressCc);
  mail.AddAddressString("Cy <cy@shop.se>", kAddressCc);
  mail.AddAddressString("no address here", kAddressBcc);
  mail.GetFromAddress()->SetEMail("me@office.se");
  ASSERT_EQ(mail.GetAddressList()->GetNumItems(), 3);

  struct Row {
    unsigned char kind;
    const char* joined;
  };
  const Row rows[] = {{kAddressTo, "Ann Lee <ann@acme.se>,bo@shop.se"}, {kAddressCc, "Cy <cy@shop.se>"}, {kAddressBcc, ""}};
  for (const Row& row : rows) {
    EXPECT_EQ(StdString(mail.GetAddressString(row.kind)), row.joined) << int(row.kind);
    // The list itself belongs to the caller, who gets null and not an empty list when the kind has
    // no recipients.
    std::unique_ptr<CObjectList> copy(mail.GetAddressListCopy(row.kind));
    EXPECT_EQ(copy != nullptr, *row.joined != 0) << "no list for a kind without recipients";
  }
  {
    // The copy owns nothing: the message's addresses outlive it.
    std::unique_ptr<CObjectList> to(mail.GetAddressListCopy(kAddressTo));
    ASSERT_EQ(to->GetNumItems(), 2);
    EXPECT_EQ(to->NthItem(2), Recipient(&mail, 2));
  }
  EXPECT_EQ(StdString(Recipient(&mail, 2)->GetEMail()), "bo@shop.se");

  EXPECT_EQ(StdString(mail.GetWhoAddressString()), "Ann Lee <ann@acme.se>,bo@shop.se") << "sent: the To addresses";
  mail.AddAction(kEMailReceived);
  EXPECT_EQ(StdString(mail.GetWhoAddressString()), "me@office.se") << "received: the sender";
  EXPECT_EQ(StdString(mail.GetFromAddressString()), "me@office.se");
}

TEST_F(EMailOperationsTest, AnAddressIsMadeFromARecipientsExactTextOrFromTheTextRead) {
  CEMail mail;
  mail.SetAsFileBased();
  mail.AddAddressString("Cy Berg <cy@shop.se>", kAddressCc);
  Recipient(&mail, 1)->SetLinkedToCustomer(1);

  struct Row {
    const char* text;
    bool answer;
    const char* email;  // of the address made; null for none
    const char* first;
  };
  // Only a text equal to the recipient's whole one-line form leads to a copy of that recipient.
  // The closing blank in the third row breaks the match, and parsing then gives the same address
  // by the other way.
  const Row rows[] = {
      {"Cy Berg <cy@shop.se>", true, "cy@shop.se", "Cy"},    // the recipient, copied
      {"Dee <dee@shop.se>", true, "dee@shop.se", "Dee"},      // read from the text
      {"Cy Berg <cy@shop.se> ", true, "cy@shop.se", "Cy"},   // not exact: read
      {"nobody", false, nullptr, nullptr},
      {"", false, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    CEMailAddress* made = reinterpret_cast<CEMailAddress*>(&mail);  // must be reset
    EXPECT_EQ(mail.MakeAddressFromString(row.text, &made, 1), row.answer);
    std::unique_ptr<CEMailAddress> owned(made);
    if (!row.email) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, Recipient(&mail, 1)) << "always a new address";
    EXPECT_EQ(StdString(made->GetEMail()), row.email);
    EXPECT_EQ(StdString(made->GetFirstName()), row.first);
    // The new address is a To address even when it is copied from a Cc recipient.
    EXPECT_EQ(made->GetAddressType(), kAddressTo);
    // Not wanted: the same answer, nothing made.
    CEMailAddress* none = nullptr;
    EXPECT_EQ(mail.MakeAddressFromString(row.text, &none, 0), row.answer);
    EXPECT_EQ(none, nullptr);
  }
  EXPECT_EQ(mail.GetAddressList()->GetNumItems(), 1) << "the message's recipients stay";
}

TEST_F(EMailOperationsTest, TheLinkedFlagsAreAskedOfTheSenderAndOfAnyRecipientAndClearedTogether) {
  CEMail mail;
  mail.SetAsFileBased();
  mail.AddAddressString("a@x.se, b@x.se", kAddressTo);
  EXPECT_FALSE(mail.GetLinkedToCustomerFrom());
  EXPECT_FALSE(mail.GetLinkedToCustomerTo());
  // Only the second of two recipients is marked, so an answer taken from the first one alone would
  // fail.
  Recipient(&mail, 2)->SetLinkedToCustomer(1);
  mail.GetFromAddress()->SetLinkedToCustomer(1);
  EXPECT_TRUE(mail.GetLinkedToCustomerFrom());
  EXPECT_TRUE(mail.GetLinkedToCustomerTo());
  mail.ClearLinkedToCustomer();
  EXPECT_FALSE(mail.GetLinkedToCustomerFrom());
  EXPECT_FALSE(mail.GetLinkedToCustomerTo());
}

TEST_F(EMailOperationsTest, DateTextsAreTheTimeWithoutSecondsAndTheAskedDateAndEmptyForNone) {
  CEMail mail;
  mail.SetSentDate(kSent);
  mail.SetReceivedDate(0);
  const auto when = LongDateTime(kSent);
  // The time is made without seconds. The check after it makes sure that the form with seconds
  // differs, since the comparisons below could not otherwise tell whether seconds had slipped in.
  const std::string time = MyLongTimeString(when, false);
  ASSERT_EQ(time.find(MyLongTimeString(when, true)), std::string::npos) << "the clock shows seconds apart";
  // The first flag picks the short date over the long one. The second asks for the display date,
  // whose text comes from GetDisplayDate.
  EXPECT_EQ(StdString(mail.GetSentDateString(1, 0)), time + " " + MyLongDateString(when, kShortDate));
  EXPECT_EQ(StdString(mail.GetSentDateString(0, 0)), time + " " + MyLongDateString(when, kLongDate));
  EXPECT_EQ(StdString(mail.GetSentDateString(0, 1)), time + " " + GetDisplayDate(when));
  EXPECT_EQ(StdString(mail.GetReceivedDateString(1, 0)), StdString(mail.GetSentDateString(1, 0)))
      << "no received date: the sent one";
  mail.SetSentDate(0);
  EXPECT_EQ(StdString(mail.GetSentDateString(1, 1)), "");
  EXPECT_EQ(StdString(CEMail::GetDateString(0, 0, 0)), "");
}

TEST_F(EMailOperationsTest, ThePlugInLockIsRefusedWhileTheWindowHoldsUnsavedChanges) {
  CEMail mail;
  MailListener listener;
  listener.DependUpon(&mail);
  auto* window = new CBaseDoc;
  mail.SetInfoDoc(window);
  window->SetChanged(true);
  // The refusal has no side effects: the lock stays at 0, dependents are told nothing and the
  // window remains attached.
  EXPECT_FALSE(mail.SetLockForPlugin(1));
  EXPECT_EQ(mail.GetLockForPlugin(), 0);
  EXPECT_TRUE(listener.reasons.empty());
  EXPECT_EQ(mail.GetInfoDoc(), window) << "the window stays open";
  window->SetChanged(false);
  // The message lets go of the window before it is deleted, so it keeps no pointer to a window
  // that is gone.
  mail.SetInfoDoc(nullptr);
  delete window;

  ASSERT_TRUE(mail.SetLockForPlugin(1));
  EXPECT_EQ(mail.GetLockForPlugin(), 1);
  ASSERT_TRUE(mail.SetLockForPlugin(0));
  EXPECT_EQ(mail.GetLockForPlugin(), 0);
  // One notice each for locking and unlocking. The refused attempt adds none, which is why the
  // count is two and not three.
  EXPECT_EQ(listener.reasons, (std::vector<long>{kEMailLockChanged, kEMailLockChanged}));
  // Neither mark is stored, but a copy keeps both.
  mail.SetLockForPlugin(1);
  mail.SetInSending(1);
  std::unique_ptr<CEMail> copy(mail.Copy());
  EXPECT_EQ(copy->GetLockForPlugin(), 1);
  EXPECT_EQ(copy->GetInSending(), 1);
  listener.CancelDependency(&mail);
}

}  // namespace c_e_mail_test

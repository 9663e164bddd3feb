// A message's addresses: the one-line forms lists and plug-ins show, their
// result rings (per thread), and the stored form with the older streams'
// kind one lower.

#include "mail/records/CEMailAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "app/PluginParams.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustomer.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "tests/store/objects/ObjectTestSupport.h"

namespace c_e_mail_address_test {

using namespace objtest;

// The two address classes share these setters, so one builder fills both, and a table row can
// compare their forms over the same four texts.
template <class Address>
Address Make(const char* first, const char* last, const char* company, const char* dest) {
  Address a;
  a.SetFirstName(first);
  a.SetLastName(last);
  a.SetCompany(company);
  a.SetDestAddress(dest);
  return a;
}

// Both forms join the names that are not empty with one blank and take the company only when both
// names are empty: Ann Lee of Acme shows no company, while the row with nothing but Acme shows it.
// An address with neither name nor company stands bare, without brackets or quotes.
TEST(EMailAddress, TheOneLineFormsFollowTheNamesCompanyAndAddressThereAre) {
  struct Case {
    const char *first, *last, *company, *dest;
    const char* listed;   // CEMailAddress::GetCompleteString
    const char* plugIn;   // CPlugInAddress::GetCompleteString
  };
  // The separator belongs to the name, not to the address. With Ann, Lee and no address, the list
  // form is "Ann Lee " with its closing blank, and the plug-in form ends in a comma and a blank.
  const Case cases[] = {
      {"Ann", "Lee", "Acme", "ann@acme.se", "Ann Lee <ann@acme.se>", "\"Ann Lee\", ann@acme.se"},
      {"", "Lee", "Acme", "lee@acme.se", "Lee <lee@acme.se>", "\"Lee\", lee@acme.se"},
      {"Ann", "", "", "ann@acme.se", "Ann <ann@acme.se>", "\"Ann\", ann@acme.se"},
      {"", "", "Acme", "info@acme.se", "Acme <info@acme.se>", "\"Acme\", info@acme.se"},
      {"", "", "", "bare@acme.se", "bare@acme.se", "bare@acme.se"},
      {"Ann", "Lee", "", "", "Ann Lee ", "\"Ann Lee\", "},
      {"", "", "Acme", "", "Acme ", "\"Acme\", "},
      {"", "", "", "", "", ""},
      {"Åsa", "Öberg", "", "asa@x.se", "Åsa Öberg <asa@x.se>", "\"Åsa Öberg\", asa@x.se"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "|" + c.last + "|" + c.company + "|" + c.dest);
    auto listed = Make<CEMailAddress>(c.first, c.last, c.company, c.dest);
    EXPECT_EQ(StdString(listed.GetCompleteString()), c.listed);
    // Through the plug-in class the message address still shows its own form.
    CPlugInAddress& asBase = listed;
    // This passes only while the call is dispatched to the object's own class. A call bound to the
    // base class would give the quoted form in c.plugIn.
    EXPECT_EQ(StdString(asBase.GetCompleteString()), c.listed);
    auto plugIn = Make<CPlugInAddress>(c.first, c.last, c.company, c.dest);
    EXPECT_EQ(StdString(plugIn.GetCompleteString()), c.plugIn);
  }
}

TEST(EMailAddress, AResultStaysValidForThreeMoreCallsAndAnotherThreadsCallsLeaveItAlone) {
  CEMailAddress a = Make<CEMailAddress>("A", "", "", "a@x");
  CEMailAddress b = Make<CEMailAddress>("B", "", "", "b@x");
  // Held as a reference, not copied, so the later checks look at the ring's own entry. The three
  // calls that follow must not land in that entry, so a ring needs at least four.
  const CString& first = a.GetCompleteString();
  b.GetCompleteString();
  b.GetCompleteString();
  b.GetCompleteString();
  EXPECT_EQ(StdString(first), "A <a@x>");
  // Twenty calls go far beyond the three an entry has to survive, so a small ring shared between
  // threads would be overwritten. The join comes before the check, so the text is not read while
  // the other thread still runs.
  std::thread sender([&b] {
    CEMailAddress own = b;
    for (int i = 0; i < 20; ++i) own.GetCompleteString();
  });
  sender.join();
  EXPECT_EQ(StdString(first), "A <a@x>") << "the mail threads have rings of their own";
}

TEST(EMailAddress, TheStoredFormIsFourCStringsTheKindAndTheLinkedFlag) {
  CEMailAddress a = Make<CEMailAddress>("Ann", "Lee", "Acme", "ann@acme.se");
  a.SetAddressType(kAddressCc);
  a.SetLinkedToCustomer(true);
  const Bytes stored = Stored(a);
  // The stored order is not that of Make's arguments: the address comes first, then first name,
  // last name and company. The last two bytes are the kind, 2 for Cc, and the linked flag.
  EXPECT_EQ(stored, Cat({Tag(16724), Z("ann@acme.se"), Z("Ann"), Z("Lee"), Z("Acme"), Hex("02 01")}));

  struct Case {
    long version;
    unsigned char storedKind;
    unsigned char kind;
  };
  // Streams of version 77 and older stored the kind one lower.
  const Case cases[] = {{77, 0, kAddressTo}, {77, 3, kAddressSender}, {78, 2, kAddressCc}, {kStreamVersion, 1, kAddressTo}};
  // Kind 3 from version 77 must come out as 3 + 1 = 4, the sender, while 2 from version 78 stays
  // 2, Cc. The two versions lie on either side of the border, so a comparison off by one fails a
  // row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CEMailAddress read;
    auto s = Reading(c.version, Cat({Tag(16724), Z("x@y"), Z(""), Z("Lee"), Z(""), Bytes{c.storedKind, 0}}));
    read.LoadDB(s.get());
    EXPECT_EQ(read.GetAddressType(), c.kind);
    EXPECT_EQ(StdString(read.GetEMail()), "x@y");
    EXPECT_EQ(StdString(read.GetLastName()), "Lee");
    EXPECT_FALSE(read.GetLinkedToCustomer());
  }

  // Cut anywhere, the reading fails and the address keeps what it had.
  for (std::size_t cut = 0; cut < stored.size(); ++cut) {
    // Cut 0 gives an empty stream, and the last cut lacks just the linked flag. The full length is
    // left out because that reading succeeds.
    SCOPED_TRACE(cut);
    // The old address and names differ from the stored ones. A reader that assigned each field as
    // it came would already show the new address when the cut falls among the names, so the fields
    // may be set only after the last one has been read.
    CEMailAddress read = Make<CEMailAddress>("Old", "Name", "", "old@x");
    auto s = Reading(kStreamVersion, Bytes(stored.begin(), stored.begin() + long(cut)));
    EXPECT_NE(FailureOf([&] { read.LoadDB(s.get()); }), 0);
    EXPECT_EQ(StdString(read.GetCompleteString()), "Old Name <old@x>");
  }
}

}  // namespace c_e_mail_address_test

namespace c_e_mail_address_read_test {

// Each case starts from an address already named "Old Name" at
// "keep@old.se", so that what a read leaves alone shows.
TEST(EMailAddressRead, TypedAndReceivedTextsGiveTheFirstAddressItsNameAndWhereTheNextBegins) {
  // The result is the offset at which the next address may be read, counted from the start of the
  // text and including one separator. It is 0 for an empty text and -1 when no address is found.
  struct Case {
    const char* text;
    long result;
    const char *email, *first, *last;
  };
  // A comma inside quotes does not end an entry: the quoted name takes 10 characters, the blank 1,
  // the bracketed address 13 and the comma 1, which makes 25. The quotes are dropped and the name
  // is split at its blank, giving "Lee," and "Ann". A name that is taken replaces both parts, so
  // Jo alone clears the last name.
  const Case cases[] = {
      {"", 0, "keep@old.se", "Old", "Name"},
      {"sales at example", -1, "keep@old.se", "Old", "Name"},
      {"@example.com", -1, "keep@old.se", "Old", "Name"},
      {"sales@", -1, "keep@old.se", "Old", "Name"},
      {"Sales Desk <sales@example.com>", 30, "sales@example.com", "Sales", "Desk"},
      {"sales@example.com", 17, "sales@example.com", "Old", "Name"},
      {"\"Lee, Ann\" <ann@acme.se>, bob@acme.se", 25, "ann@acme.se", "Lee,", "Ann"},
      {"a@b.se, c@d.se", 7, "a@b.se", "Old", "Name"},
      {"a@b.se (Ann Lee)", 16, "a@b.se", "(Ann", "Lee)"},
      {"A<x@y.se>", 9, "x@y.se", "Old", "Name"},
      {"Jo <x@y.se>", 11, "x@y.se", "Jo", ""},
      // Not closed: read again as a bare address.
      {"Ann Lee <ann@acme.se", 20, "ann@acme.se", "Ann", "Lee"},
      // The marks a local part may hold are the address's, never a name.
      {"ab+cd@example.test", 18, "ab+cd@example.test", "Old", "Name"},
      {"a+cd@x.se", 9, "a+cd@x.se", "Old", "Name"},
      {"o'neil@example.test", 19, "o'neil@example.test", "Old", "Name"},
      {"Jo <j.o!#$%&*/=?^_`{|}~-1@x.se>", 31, "j.o!#$%&*/=?^_`{|}~-1@x.se", "Jo", ""},
      // Characters above 127 are in neither part.
      {"J\xC3\xB6rg j\xC3\xB6@x.se", -1, "keep@old.se", "Old", "Name"},
      {"Ops; ops@other.org; x@y.se", 19, "ops@other.org", "Ops", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CEMailAddress a;
    a.SetEMail("keep@old.se");
    a.SetFirstName("Old");
    a.SetLastName("Name");
    EXPECT_EQ(a.ReadAddressFromString(c.text), c.result);
    EXPECT_EQ(StdString(a.GetEMail()), c.email);
    EXPECT_EQ(StdString(a.GetFirstName()), c.first);
    EXPECT_EQ(StdString(a.GetLastName()), c.last);
  }
}

// The first call takes 22 characters, 21 for Ann's entry and one for the semicolon, so the second
// starts at the blank before bob. Reading on this way depends on leading blanks being passed over.
TEST(EMailAddressRead, ReadingOnFromWhereTheLastStoppedGivesEveryAddress) {
  const std::string text = "Ann Lee <ann@acme.se>; bob@acme.se, cy@x.org";
  std::vector<std::string> read;
  std::size_t at = 0;
  // The bound of ten rounds ends the loop even if a result should not bring the offset to the end
  // of the text.
  for (int guard = 0; guard < 10 && at < text.size(); ++guard) {
    // A new address is needed in each round: a text without a name leaves the names alone, so a
    // reused object would show bob as Ann Lee.
    CEMailAddress a;
    const long took = a.ReadAddressFromString(text.c_str() + at);
    // Tested before the cast below, where -1 would wrap round and move the offset one character
    // back.
    if (took <= 0) break;
    read.push_back(StdString(a.GetCompleteString()));
    at += std::size_t(took);
  }
  EXPECT_EQ(read, (std::vector<std::string>{"Ann Lee <ann@acme.se>", "bob@acme.se", "cy@x.org"}));
}

TEST(EMailAddressRead, AWholeNameSplitsAtItsFirstBlank) {
  const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
      {"Ann Lee", {"Ann", "Lee"}},
      {"Ann Marie Lee", {"Ann", "Marie Lee"}},
      {"Ann", {"Ann", ""}},
      {"", {"", ""}},
  };
  for (const auto& [whole, names] : cases) {
    SCOPED_TRACE(whole);
    CEMailAddress a;
    // Both names start filled to show that both are replaced whatever comes in: "Ann" clears the
    // last name and an empty text clears the two. Reading an address from text would leave them.
    a.SetFirstName("x");
    a.SetLastName("y");
    a.SetWholeName(whole);
    EXPECT_EQ(StdString(a.GetFirstName()), names.first);
    EXPECT_EQ(StdString(a.GetLastName()), names.second);
  }
}

}  // namespace c_e_mail_address_read_test

namespace c_e_mail_address_customer_test {

// A customer of the open contact list: its addresses' e-mail lines and
// its domains.
CCustomer* Customer(const char* name, std::vector<const char*> emails, const char* domain = "",
                    bool dontLink = false) {
  auto* customer = new CCustomer(false);
  customer->SetDataDepth(kCustDepthFull);
  customer->SetName(name);
  for (std::size_t i = 0; i < emails.size(); ++i) {
    // A new customer may already hold one address. The first e-mail text then reuses it, so that
    // text i belongs to address i + 1; adding a new one regardless would shift every text by one.
    CAddress* address = i == 0 && customer->GetNumAddresses() == 1 ? customer->GetAddressByIndex(1)
                                                                    : customer->GetNewAddress();
    address->SetFirstName(name);
  }
  customer->SetDefaultAddrID(customer->GetAddrIDByIndex(1));
  // Addresses count from 1. One text may hold several e-mail addresses separated by a carriage
  // return, as the second one of customer Three does.
  for (std::size_t i = 0; i < emails.size(); ++i) customer->SetEMail(emails[i], long(i) + 1);
  customer->AddDomain(domain);
  customer->SetDontLinkEMails(dontLink);
  return customer;
}

class FindCustomerTest : public recordstest::RecordsTest {};

TEST_F(FindCustomerTest, TheExactAddressWinsOverAnEarlierCustomersDomainAndUnlinkedCustomersArePassedOver) {
  CEMailAddress address;
  long index = 99;
  address.SetEMail("ann@example.test");
  EXPECT_EQ(address.FindCustomer(&index), nullptr) << "no contact list";
  EXPECT_EQ(index, 0);

  // FindCustomer is given no list, so making this one is enough for it to be found. That is why
  // the check without a list has to come first.
  auto list = std::make_unique<CContactList>();
  CCustomer* one = Customer("One", {"office@one.se"}, "example.test");
  CCustomer* unlinked = Customer("Unlinked", {"ann@example.test"}, "", true);
  CCustomer* three = Customer("Three", {"desk@three.se", "misc@three.se\rAnn@Example.test"});
  // The order matters: a search that stopped at the first match of any sort would answer One by
  // its domain, or Unlinked by its exact address, before it came to Three.
  for (CCustomer* c : {one, unlinked, three}) list->AddCustomer(c);

  struct Row {
    const char* email;
    CCustomer* customer;
    long index;
  };
  // The index is that of the matching address within the customer, hence 2 for the second address
  // of Three. A search that finds nobody gives -1, while an empty address gives 0, as having no
  // list does.
  const Row rows[] = {
      {"ann@example.test", three, 2},  // the exact address, compared without case
      {"bo@example.test", one, 1},     // the domain: the customer's default address
      {"cy@nowhere.se", nullptr, -1},
      {"", nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.email);
    address.SetEMail(row.email);
    index = 99;
    EXPECT_EQ(address.FindCustomer(&index), row.customer);
    EXPECT_EQ(index, row.index);
  }
}

TEST(EMailAddressPlugIn, AnAddressRecordGivesItsNamesElseItsTextElseItsDisplayName) {
  struct Row {
    const char *complete, *display, *first, *last, *company, *destination;
    unsigned char kind;
    const char *wantFirst, *wantLast, *wantCompany, *wantEmail;
  };
  // One name is enough to keep the other texts out: with only Ann given, the last name stays
  // "Name" and is not taken from "Bo Berg". The second row has neither name nor destination, so
  // both come from the complete text; the third splits the display name at its blank.
  const Row rows[] = {
      // What the record does not hold stays as it was.
      {"Bo Berg <bo@x.se>", "Cy Dahl", "Ann", "", "", "ann@acme.se", 2, "Ann", "Name", "Old Co", "ann@acme.se"},
      {"Bo Berg <bo@x.se>", "Cy Dahl", "", "", "Acme", "", 3, "Bo", "Berg", "Acme", "bo@x.se"},
      {"", "Cy Dahl", "", "", "", "cy@x.se", 4, "Cy", "Dahl", "Old Co", "cy@x.se"},
      {"", "", "", "Lee", "", "", 1, "Old", "Lee", "Old Co", "keep@old.se"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.complete + std::string("|") + row.display);
    PrintPlugParams record{};
    InitPrintPlugParams(&record, 0, nullptr);
    PrintPlugAddressInfo info{};
    EmptyPrintParamAddress(&info);
    // The record is packed: its offsets are written as bytes.
    const auto put = [&](std::size_t offset, const char* text) {
      // The offset goes to an aligned local first, because a field of the packed record may not be
      // aligned for a pointer to a 32-bit integer.
      std::int32_t field = 0;
      ASSERT_EQ(AddPrintParamBufferField(&record, &field, text), 0);
      std::memcpy(reinterpret_cast<char*>(&info) + offset, &field, sizeof field);
    };
    put(offsetof(PrintPlugAddressInfo, complete), row.complete);
    put(offsetof(PrintPlugAddressInfo, displayName), row.display);
    put(offsetof(PrintPlugAddressInfo, firstName), row.first);
    put(offsetof(PrintPlugAddressInfo, lastName), row.last);
    put(offsetof(PrintPlugAddressInfo, company), row.company);
    put(offsetof(PrintPlugAddressInfo, destination), row.destination);
    info.addressType = row.kind;
    CEMailAddress a;
    a.SetFirstName("Old");
    a.SetLastName("Name");
    a.SetCompany("Old Co");
    a.SetEMail("keep@old.se");
    a.ReadFromPlugin(&record, &info);
    EXPECT_EQ(StdString(a.GetFirstName()), row.wantFirst);
    EXPECT_EQ(StdString(a.GetLastName()), row.wantLast);
    EXPECT_EQ(StdString(a.GetCompany()), row.wantCompany);
    EXPECT_EQ(StdString(a.GetEMail()), row.wantEmail);
    EXPECT_EQ(a.GetAddressType(), row.kind);
    // The record owns the buffers that the offsets refer to, so they are freed only after the
    // address has been read and checked.
    FreePrintParamBuffers(&record);
  }
}

TEST(EMailAddressForms, TheDomainAndTheHeaderFormFollowTheAddressNamesAndCompany) {
  struct Row {
    const char *first, *last, *company, *email;
    const char *domain, *mime;
  };
  // The domain is the text after the at sign in lower case, or the whole text when there is no
  // such sign; the header form keeps the spelling as given. Its brackets stay even around an empty
  // address, and no blank parts them from the closing quote.
  const Row rows[] = {
      {"Ann", "Lee", "Acme", "Ann@ACME.se", "acme.se", "\"Ann Lee\"<Ann@ACME.se>"},
      {"", "Lee", "", "lee@x.se", "x.se", "\"Lee\"<lee@x.se>"},
      {"", "", "Acme", "info@acme.se", "acme.se", "\"Acme\"<info@acme.se>"},
      {"", "", "", "ab+cd@example.test", "example.test", "<ab+cd@example.test>"},
      {"", "", "", "no-at-sign", "no-at-sign", "<no-at-sign>"},
      {"", "", "", "", "", "<>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.email);
    CEMailAddress a;
    a.SetFirstName(row.first);
    a.SetLastName(row.last);
    a.SetCompany(row.company);
    a.SetEMail(row.email);
    EXPECT_EQ(StdString(a.GetDomain()), row.domain);
    EXPECT_EQ(StdString(a.GetMIMEFormat()), row.mime);
  }
}

}  // namespace c_e_mail_address_customer_test

// A message's addresses: the one-line forms lists and plug-ins show, their
// result rings (per thread), and the stored form with the older streams'
// kind one lower.

#include "mail/records/CEMailAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/store/objects/ObjectTestSupport.h"

namespace c_e_mail_address_test {

using namespace objtest;

template <class Address>
Address Make(const char* first, const char* last, const char* company, const char* dest) {
  Address a;
  a.SetFirstName(first);
  a.SetLastName(last);
  a.SetCompany(company);
  a.SetDestAddress(dest);
  return a;
}

TEST(EMailAddress, TheOneLineFormsFollowTheNamesCompanyAndAddressThereAre) {
  struct Case {
    const char *first, *last, *company, *dest;
    const char* listed;   // CEMailAddress::GetCompleteString
    const char* plugIn;   // CPlugInAddress::GetCompleteString
  };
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
    EXPECT_EQ(StdString(asBase.GetCompleteString()), c.listed);
    auto plugIn = Make<CPlugInAddress>(c.first, c.last, c.company, c.dest);
    EXPECT_EQ(StdString(plugIn.GetCompleteString()), c.plugIn);
  }
}

TEST(EMailAddress, AResultStaysValidForThreeMoreCallsAndAnotherThreadsCallsLeaveItAlone) {
  CEMailAddress a = Make<CEMailAddress>("A", "", "", "a@x");
  CEMailAddress b = Make<CEMailAddress>("B", "", "", "b@x");
  const CString& first = a.GetCompleteString();
  b.GetCompleteString();
  b.GetCompleteString();
  b.GetCompleteString();
  EXPECT_EQ(StdString(first), "A <a@x>");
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
  EXPECT_EQ(stored, Cat({Tag(16724), Z("ann@acme.se"), Z("Ann"), Z("Lee"), Z("Acme"), Hex("02 01")}));

  struct Case {
    long version;
    unsigned char storedKind;
    unsigned char kind;
  };
  // Streams of version 77 and older stored the kind one lower.
  const Case cases[] = {{77, 0, kAddressTo}, {77, 3, kAddressSender}, {78, 2, kAddressCc}, {kStreamVersion, 1, kAddressTo}};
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
    SCOPED_TRACE(cut);
    CEMailAddress read = Make<CEMailAddress>("Old", "Name", "", "old@x");
    auto s = Reading(kStreamVersion, Bytes(stored.begin(), stored.begin() + long(cut)));
    EXPECT_NE(FailureOf([&] { read.LoadDB(s.get()); }), 0);
    EXPECT_EQ(StdString(read.GetCompleteString()), "Old Name <old@x>");
  }
}

}  // namespace c_e_mail_address_test

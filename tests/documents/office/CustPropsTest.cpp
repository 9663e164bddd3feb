// Custom property definitions of the properties file: finding live ones,
// codes two programs give out at once, keeping what could not be stored,
// the automatic definitions, and setting a value in a customer's own file.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "documents/privileges/CFilePrivUsers.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "tests/documents/office/CustPropFixture.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/documents/PropsFixture.h"

namespace cust_props_test {

using namespace mutest;
using namespace custproptest;
using propstest::FailCode;

// The automatic codes as the program keeps them: 0xA4 and three letters.
std::string Auto(const char* letters) { return std::string("\xA4") + letters; }

// Several PropsFile objects open on the one "props" file stand for several users' programs. What
// one of them holds in memory reaches another only through that file, so a test chooses which
// object it asks according to whether it checks memory or disk.
class CustPropsTest : public MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    for (const char* file : {"/resources/privileges.json", "/resources/properties.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    CPropsDoc::ForgetVersionQuestion();
  }
  // A call with make true has to come first in a test, since it creates the file that later calls
  // with false open. The save is checked with EXPECT_TRUE because ASSERT macros cannot be used in
  // a function that returns a value.
  std::unique_ptr<PropsFile> Props(bool make) {
    auto doc = std::make_unique<PropsFile>();
    plat::FSSpec spec = Spec("props");
    if (make) EXPECT_TRUE(doc->DoSaveAs(&spec));
    else doc->OpenFSFile(&spec);
    return doc;
  }
  // The codes of a list, in its order; the automatic ones only when asked.
  static std::vector<std::string> Codes(CObjectList* list, bool automatic) {
    std::vector<std::string> codes;
    for (long i = 1; i <= list->GetNumItems(); ++i) {
      const std::string code = S(static_cast<CCustPropBase*>(list->NthItem(i))->GetStringID());
      // Without the cast, a signed char holding 0xA4 would be negative and never equal 0xA4, so
      // automatic codes would be taken for users' own.
      if (automatic == (static_cast<unsigned char>(code[0]) == 0xA4)) codes.push_back(code);
    }
    return codes;
  }
  // The users' definitions' codes in the file, sorted.
  std::vector<std::string> StoredCodes() {
    // A newly opened document is read here, so a definition that another document keeps just in
    // memory does not show up in the result.
    auto doc = Props(false);
    auto codes = Codes(doc->GetPropList(), false);
    std::sort(codes.begin(), codes.end());
    return codes;
  }
  // A customer file of one customer, with a person at address 7.
  void NewCustomerFile(const std::string& name, const char* customer) {
    TestCustDoc doc;
    auto* c = new TestCustomer;
    c->SetName(customer);
    c->defaultAddr = 7;
    doc.customers.Append(c);
    plat::FSSpec spec = Spec(name);
    EXPECT_TRUE(doc.DoSaveAs(&spec));
  }
  // The customer as its file holds it now.
  std::unique_ptr<TestCustomer> ReadCustomer(const std::string& name) {
    TestCustDoc doc;
    plat::FSSpec spec = Spec(name);
    doc.OpenFSFile(&spec);
    if (doc.customers.IsEmpty()) return nullptr;
    // The customer is copied because the document it was read from ends with this function.
    return std::unique_ptr<TestCustomer>(static_cast<TestCustomer*>(doc.customers.NthItem(1))->Copy());
  }
  // Apart from the file it belongs to, this customer is given nothing: no name, no values and no
  // default address. Whatever the tests find about it later must have come from the file itself.
  std::unique_ptr<TestCustomer> CustomerAt(const std::string& name) {
    auto c = std::make_unique<TestCustomer>();
    plat::FSSpec spec = Spec(name);
    c->SetFileSpec(&spec, 0);
    return c;
  }
  static std::string S(const CString& s) { return std::string(static_cast<const char*>(s)); }

  TestLayers layers;
};

TEST_F(CustPropsTest, OnlyLiveDefinitionsAreCountedAndFound) {
  auto doc = Props(true);
  CObjectList* list = doc->GetPropList();
  auto* gone = new TestCustProp("ABCD", "Colour", kPropText);
  // The deleted definition stays in the list ahead of the live ones. Its name is the same as that
  // of ABCE, so the search by name has to pass over it and go on.
  gone->SetResState(kResStateDeleted, true);
  list->Append(gone);
  list->Append(new TestCustProp("WXYZ", "Size", kPropNumber));
  list->Append(new TestCustProp("ABCE", "Colour", kPropText));
  EXPECT_EQ(doc->GetNumProperties(), 2);
  EXPECT_EQ(S(doc->NthProperty(1)->GetStringID()), "WXYZ") << "the deleted one is not counted";
  EXPECT_EQ(S(doc->NthProperty(2)->GetStringID()), "ABCE");
  EXPECT_EQ(doc->NthProperty(3), nullptr);
  EXPECT_EQ(doc->FindProperty("ABCD"), nullptr);
  EXPECT_EQ(S(doc->FindPropertyByOSType(FourCC("WXYZ"))->GetStringID()), "WXYZ") << "most significant byte first";
  // These are the letters of WXYZ reversed. A search that took the number's lowest byte as the
  // first letter would find a definition here and miss the one above.
  EXPECT_EQ(doc->FindPropertyByOSType(FourCC("ZYXW")), nullptr);
  EXPECT_EQ(S(doc->FindPropertyByName("Colour")->GetStringID()), "ABCE");
  EXPECT_EQ(doc->FindPropertyByName("colour"), nullptr) << "byte for byte";
}

TEST_F(CustPropsTest, TwoProgramsMakingDefinitionsInOneSecondGiveDifferentCodes) {
  // The clock stands still, and a code is the seconds plus one, written lowest byte first.
  // 0x44434240 + 1 is 0x44434241, whose bytes from the lowest are 41 42 43 44, or "ABCD". The next
  // try, 0x44434242, gives "BBCD".
  SetDateTimeSource([] { return LongDateTime(0x44434241 - 1); });  // "ABCD" next
  auto a = Props(true);
  // Opened before any definition exists, so this program's list knows nothing of the two codes
  // that the first program is about to use.
  auto b = Props(false);
  CCustPropBase* first = a->SaveNewProp(kPropYesNo, "Member");
  CCustPropBase* second = a->SaveNewProp(kPropText, "Region");
  EXPECT_EQ(S(first->GetStringID()), "ABCD");
  EXPECT_EQ(S(second->GetStringID()), "BBCD") << "the next free code";
  // The other program has not seen them yet: it takes them in first.
  CCustPropBase* third = b->SaveNewProp(kPropNumber, "Visits");
  // From its own list alone the second program would have chosen "ABCD" again. Having taken in
  // both stored definitions, it goes on to 0x44434243, which is "CBCD".
  EXPECT_EQ(S(third->GetStringID()), "CBCD");
  const auto codes = StoredCodes();
  EXPECT_EQ(codes, (std::vector<std::string>{"ABCD", "BBCD", "CBCD"}));
  EXPECT_NE(third->GetResID(), 0) << "added under the same hold";
}

TEST_F(CustPropsTest, ADefinitionThatCannotBeAddedIsKeptAndSavedLater) {
  auto doc = Props(true);
  doc->AddSaveProperty(new TestCustProp("ABCD", "First", kPropText));
  EXPECT_FALSE(doc->GetChanged());
  // A second record with the same code is refused: it stays in memory.
  auto* twin = new TestCustProp("ABCD", "Twin", kPropText);
  // The twin has a different name, so it is the code alone that makes the file refuse it. The
  // changed flag then shows that the document still has something to store.
  doc->AddSaveProperty(twin);
  EXPECT_TRUE(doc->GetPropList()->Contains(twin));
  EXPECT_TRUE(doc->GetChanged());
  // One ABCD is in the file although the document's list now holds two definitions with that code.
  EXPECT_EQ(StoredCodes(), std::vector<std::string>{"ABCD"});
}

TEST_F(CustPropsTest, AutomaticDefinitionsFollowTheInstallation) {
  struct Case {
    std::vector<std::string> plugIns;
    bool secondTax;
    std::vector<std::string> codes;  // in the order they are made
  };
  const Case cases[] = {
      {{}, false, {Auto("Vl1"), Auto("Vl2"), Auto("Src"), Auto("Nws"), Auto("Prt")}},
      {{"Palm", "Psion"},
       true,
       {Auto("Hhd"), Auto("Vl1"), Auto("Vl2"), Auto("Src"), Auto("Nws"), Auto("Tax"), Auto("Prt")}},
  };
  for (const Case& c : cases) {
    layers.plugIns = c.plugIns;
    layers.secondTax = c.secondTax;
    layers.priceTypes = {"Retail", "Trade"};
    // The old file goes first, so that the definitions are made afresh for this case and their
    // order is not left over from the case before.
    fs::remove(folder / "props");
    { auto made = Props(true); }
    auto doc = Props(false);  // checked when opened
    EXPECT_EQ(Codes(doc->GetPropList(), true), c.codes);
    auto* yesNo = static_cast<TestCustProp*>(doc->FindProperty(Auto("Nws").c_str()));
    ASSERT_NE(yesNo, nullptr);
    EXPECT_TRUE(yesNo->hasDefault);
    EXPECT_EQ(yesNo->defaultNumber, 1.0);
    // The price types are joined with a break between them and none in front, unlike the handheld
    // and tax choices, which begin with one.
    EXPECT_EQ(S(doc->FindProperty(Auto("Prt").c_str())->GetTextLimits()), "Retail\rTrade");
    if (!c.plugIns.empty()) {
      auto* handheld = doc->FindProperty(Auto("Hhd").c_str());
      EXPECT_TRUE(handheld->IsPersonLevel());
      EXPECT_EQ(S(handheld->GetTextLimits()), "\rPalm\rPsion") << "a break before each name";
    }
    if (c.secondTax) {
      EXPECT_EQ(S(doc->FindProperty(Auto("Tax").c_str())->GetTextLimits()), "\rGST\rPST");
    }
  }

  // A renamed price type is a change of the document; an unchanged list,
  // or the taxes' choices, are not.
  auto doc = Props(false);
  // The file is still that of the last case, with plug-ins and a second tax. The flag is cleared
  // so that what follows shows the effect of the check and not of opening the document.
  doc->SetChanged(false);
  doc->CheckAutoPropLimits();
  EXPECT_FALSE(doc->GetChanged());
  // The choices are emptied by hand to give the check something to restore. The flag must stay
  // clear even though the list in memory has changed.
  doc->FindProperty(Auto("Tax").c_str())->SetTextLimits("");
  doc->CheckAutoPropLimits();
  EXPECT_FALSE(doc->GetChanged()) << "the taxes' choices are set without marking";
  // This time the check is not called directly: the notice that the preferences changed has to
  // lead to it, and the new name must both replace the old one and mark the document.
  layers.priceTypes = {"Retail", "Wholesale"};
  doc->ProviderChanged(nullptr, 2008, nullptr);  // the preferences changed
  EXPECT_TRUE(doc->GetChanged());
  EXPECT_EQ(S(doc->FindProperty(Auto("Prt").c_str())->GetTextLimits()), "Retail\rWholesale");

  // A program that does not know the price types yet keeps the file's choices.
  doc->SetChanged(false);
  // An empty list of price types means "not known" here. Taking it literally would wipe the
  // choices that other programs on the same file still use.
  layers.priceTypes = {};
  doc->CheckAutoPropLimits();
  EXPECT_FALSE(doc->GetChanged());
  EXPECT_EQ(S(doc->FindProperty(Auto("Prt").c_str())->GetTextLimits()), "Retail\rWholesale");
}

TEST_F(CustPropsTest, AValueIsSetQuietlyInTheCustomersOwnFile) {
  auto props = Props(true);
  NewCustomerFile("smith", "Smith Ltd");
  TestCustProp member("MEMB", "Member", kPropYesNo);
  // The last argument makes this a person-level property. The one above leaves it out and is a
  // company-level property, so the two values land at different addresses.
  TestCustProp grade("GRAD", "Grade", kPropText, true);

  TestPropValue yes;
  yes.SetDefinition(&member);
  yes.yes = true;
  auto customer = CustomerAt("smith");
  props->SetCustPropQuiet(customer.get(), &yes);
  TestPropValue gold;
  gold.SetDefinition(&grade);
  gold.text = "Gold";
  props->SetCustPropQuiet(customer.get(), &gold);
  // The customer is read back through a document of its own, so the values found were really saved
  // and are not just set on the object passed in.
  auto read = ReadCustomer("smith");
  ASSERT_NE(read, nullptr);
  auto* company = static_cast<TestPropValue*>(read->FindPropValueByCode("MEMB", 0));
  ASSERT_NE(company, nullptr) << "company level at address 0";
  EXPECT_TRUE(company->yes);
  // Nobody passed address 7 to the call, and the customer object given to it has no default
  // address set. It comes from the customer stored in the file, where NewCustomerFile put it.
  auto* person = static_cast<TestPropValue*>(read->FindPropValueByCode("GRAD", 7));
  ASSERT_NE(person, nullptr) << "person level at the default address";
  EXPECT_EQ(person->text, "Gold");

  // An existing value takes the new one by its type; nothing else is added.
  gold.text = "Silver";
  props->SetCustPropQuiet(customer.get(), &gold);
  read = ReadCustomer("smith");
  EXPECT_EQ(static_cast<TestPropValue*>(read->FindPropValueByCode("GRAD", 7))->text, "Silver");
  // One value for MEMB and one for GRAD. Had "Silver" been added beside "Gold" there would be
  // three.
  EXPECT_EQ(read->values.GetNumItems(), 2);
  EXPECT_EQ(props->GetChanged(), false) << "only the customer's file changed";
}

TEST_F(CustPropsTest, AFileTheUserMayNotChangeOrThatCannotBeSavedIsTheCancel) {
  auto props = Props(true);
  props->SetAlerts(false);
  // The user must be in the properties file's list and be the local user, so that the entry for
  // user 2 in the customer's file applies to the person running this program.
  props->Users()->GetUserList()->Append(new CUser(props->Users(), 2UL));
  props->Users()->SetLocalUser(2);
  NewCustomerFile("jones", "Jones & Co");
  {
    // The file lets user 2 only see.
    TestCustDoc file;
    plat::FSSpec spec = Spec("jones");
    file.OpenFSFile(&spec);
    CFilePrivUsers privs;
    privs.Entries().push_back({.rights = kRightSee, .user = 2});
    // The privileges record is written between opening and closing the shared file. The block then
    // ends the document, so it is gone before the value is set.
    file.OpenSharedFile(3);
    file.AddOrEdit1Object(&privs, kFilePrivsID, true);
    file.CloseSharedFile();
  }
  TestCustProp member("MEMB", "Member", kPropYesNo);
  TestPropValue yes;
  yes.SetDefinition(&member);
  yes.yes = true;
  auto customer = CustomerAt("jones");
  // The answer is queued beforehand because the call does not return until its alert has been
  // dismissed.
  user.steps.push_back([&](CWindow*) { PostReturn(); });  // the refusal is shown
  EXPECT_EQ(FailCode([&] { props->SetCustPropQuiet(customer.get(), &yes); }), kFailCancelled);
  EXPECT_EQ(ReadCustomer("jones")->values.GetNumItems(), 0) << "the file is untouched";

  NewCustomerFile("brown", "Brown");
  // Saves start to fail after the second file has been made, since NewCustomerFile expects its own
  // save to succeed. This file carries no privileges entry, so the refusal here comes from the
  // save and not from rights.
  layers.failSaves = true;
  user.steps.push_back([&](CWindow*) { PostReturn(); });
  auto brown = CustomerAt("brown");
  EXPECT_EQ(FailCode([&] { props->SetCustPropQuiet(brown.get(), &yes); }), kFailCancelled);
  // Both alerts must have come up, since a step still waiting would mean that one of the two
  // failures was never shown.
  EXPECT_TRUE(user.steps.empty()) << "the failed save is shown";
  EXPECT_EQ(ReadCustomer("brown")->values.GetNumItems(), 0);
}

TEST_F(CustPropsTest, ANewDefinitionIsEditedAndToldOnlyOnOK) {
  auto doc = Props(true);
  objtest::Recorder listener;
  listener.DependUpon(doc.get());
  layers.editAnswer = 101;
  EXPECT_EQ(doc->UserAddProp(), nullptr);
  ASSERT_EQ(layers.edited.size(), 1u);
  // The dialog did open, as the entry in edited shows, yet a cancelled definition must not be
  // announced to those who depend on the document.
  EXPECT_EQ(listener.Count(2051), 0);
  layers.edited.clear();
  layers.editAnswer = 100;
  layers.onEdit = [](CCustPropBase* p) { EXPECT_EQ(p->GetPropType(), kPropYesNo) << "a yes/no property"; };
  CCustPropBase* made = doc->UserAddProp();
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(listener.Count(2051), 1);
  listener.CancelDependency(doc.get());
  delete made;  // the dialog of the tests does not add it
}

TEST_F(CustPropsTest, AStoredDefinitionIsHandedBackAndToldAsTheListHoldsItAfterTheDialog) {
  // Another program saves or deletes the definition while the dialog is
  // open, and this program takes that in: the object the dialog was given
  // is gone by the time it closes.
  enum class Meanwhile { changed, deleted };
  struct Case {
    const char* what;
    Meanwhile meanwhile;
    long answer;
    bool expected;
  };
  const Case cases[] = {
      {"changed, OK", Meanwhile::changed, 100, true},
      {"changed, Cancel", Meanwhile::changed, 101, false},
      {"deleted, OK", Meanwhile::deleted, 100, false},
  };
  auto doc = Props(true);
  auto other = Props(false);
  objtest::Recorder listener;
  listener.DependUpon(doc.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new definition is made for each case, so a deletion or rename in one case does not touch
    // the next. Its code is kept as text because the object itself may be replaced.
    CCustPropBase* prop = doc->SaveNewProp(kPropText, "Region");
    const std::string code = S(prop->GetStringID());
    layers.editAnswer = c.answer;
    layers.onEdit = [&](CCustPropBase*) {
      // The other program has to take in the new definition before it can find it by code.
      other->CheckSharedObjects();
      CCustPropBase* theirs = other->FindProperty(code.c_str());
      ASSERT_NE(theirs, nullptr);
      if (c.meanwhile == Meanwhile::changed) {
        // The change is made on a copy, and original and copy are handed over together, so the
        // listed object is not altered before the save.
        std::unique_ptr<CCustPropBase> edit(static_cast<CCustPropBase*>(theirs->Copy()));
        edit->SetName("Area");
        ASSERT_EQ(other->EditSaveObject(theirs, edit.get(), false), kSaveOK);
      } else {
        ASSERT_TRUE(other->DeleteObject(theirs, false));
      }
      doc->CheckSharedObjects();
      // Notices caused by making the definition and by taking in the other program's change are
      // dropped here. What remains afterwards is what EditProp itself tells once the dialog has
      // closed.
      listener.notices.clear();
    };
    // The pointer is passed by address so that EditProp can redirect it. After a change it must
    // point to the object now in the list, and after a deletion it must be null, which the
    // comparison with the search result checks in both cases.
    EXPECT_EQ(doc->EditProp(&prop), c.expected);
    CCustPropBase* listed = doc->FindProperty(code.c_str());
    EXPECT_EQ(prop, listed);
    if (c.meanwhile == Meanwhile::changed) {
      ASSERT_NE(listed, nullptr);
      EXPECT_EQ(S(listed->GetName()), "Area");
    }
    std::vector<void*> told;
    for (const auto& n : listener.notices)
      if (n.reason == kReasonPropsChanged) told.push_back(n.info);
    // The notice must carry the object now listed, once, and not the one the dialog was given.
    // With Cancel or after a deletion there must be none at all.
    EXPECT_EQ(told, c.expected ? std::vector<void*>{listed} : std::vector<void*>{});
  }
  listener.CancelDependency(doc.get());
}

}  // namespace cust_props_test

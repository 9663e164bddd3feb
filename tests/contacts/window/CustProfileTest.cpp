// The profile page: which values get a line in each form and in what
// order, keeping values in step with the office's definitions, collecting
// duplicates, the date limits, the missing definition put back only by a
// user who may change the profile, adding through drops, and the property
// choosers' rule of what may still be added.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustProp.h"
#include "contacts/window/CChooseProp.h"
#include "contacts/window/CCustProfile.h"
#include "contacts/window/CPropValueEditor.h"
#include "ui/controls/CDecimalText.h"
#include "documents/office/PropsIds.h"
#include "framework/views/CScrollPane.h"
#include "store/stream/CDBStream.h"
#include "store/objects/CObjectList.h"
#include "tests/contacts/window/AddressPageFixture.h"
#include "util/dates/DateTime.h"

namespace contactswindowtest {
namespace cust_profile_test {

// Checks the customer's profile page in its two forms, embedded in the address page and alone in a
// window, together with the popup and list that choose a property to add. SetUp adds four
// definitions to the office's list; tests give customers values of them, open a form and compare
// its lines as short texts. The forms share the fixture's document and window, so one is closed
// before another opens. The last tests call the choosers' rule directly, then through the add line
// and the open list.
constexpr long kPersonA = 7;
constexpr long kPersonB = 12;

// Adds to the address page fixture a window holding the profile alone. The definitions stay
// reachable as members, so a test can alter one after the page has opened.
class ProfilePageTest : public AddressPageTest {
 protected:
  void SetUp() override {
    AddressPageTest::SetUp();
    // The order of these four matters: the add line's popup offers properties in the office's
    // order, here Size, age, Hobby, Birthday, and not by name.
    size = Define("SIZE", "Size", kPropNumber, false);
    age = Define("AGE_", "age", kPropNumber, false);
    hobby = Define("HOBY", "Hobby", kPropText, true);
    hobby->SetHasLimits(true);
    hobby->SetTextLimits("Red\rBlue\r\rGreen");
    birthday = Define("BDAY", "Birthday", kPropDateTime, true);
    birthday->SetHasLimits(true);
    birthday->SetDateTimeLimits(Date(1990, 1, 1), Date(2000, 12, 31));
  }
  void TearDown() override {
    // Closes the window form here and leaves the address form to the base class. The members are
    // cleared before Close, so the base TearDown does not find the same document and close it
    // again.
    if (doc && profileWindow) {
      CCustInfo* closing = doc;
      doc = nullptr;
      profileWindow = nullptr;
      closing->SetChanged(false);
      closing->Close(false);
    }
    AddressPageTest::TearDown();
  }

  static long long Date(short year, short month, short day) {
    return LongDateToSeconds(year, month, day);
  }

  // Appends to the end of the office's list, which the plain pointer is handed to. An open chooser
  // shows the new definition without being told by the test.
  CCustProp* Define(const char* code, const char* name, short type, bool person) {
    auto* prop = new CCustProp;
    prop->SetStringID(CString(code));
    prop->SetName(name);
    prop->SetPropType(type);
    prop->SetPersonLevel(person);
    props->GetPropList()->Append(prop);
    return prop;
  }

  // Addresses 7 and 12, 7 the default.
  static CCustomer* TwoPeople(const char* name = "Harbour Tiles") {
    // The record IDs 7 and 12 differ from the positions 1 and 2, so code that confuses an ID with
    // an index fails visibly.
    CCustomer* customer = Customer(name, {{"Ann", "Lee"}, {"Bo", "Hart"}});
    customer->GetAddressByIndex(1)->SetResID(kPersonA);
    customer->GetAddressByIndex(2)->SetResID(kPersonB);
    customer->SetDefaultAddrID(kPersonA);
    return customer;
  }
  // The address counts only for a person-level property; a company value is added without one. A
  // record ID of 0 stands for a value never stored, another number for one already in the file.
  static CCustPropValue* Give(CCustomer* customer, CCustProp* prop, long address = 0, long recordID = 0) {
    CCustPropValue* value = prop->IsPersonLevel() ? customer->AddNewPropValue(prop, address)
                                                  : customer->AddNewPropValue(prop);
    value->SetResID(recordID);
    return value;
  }
  // The worked customer: Size, age, Hobby at 12, Birthday at 7.
  CCustomer* Worked() {
    // Given in the opposite order to the one shown at each level: Size before age, and Hobby at 12
    // before Birthday at 7. Lines in the right order therefore come from the page's sorting.
    CCustomer* customer = TwoPeople();
    Give(customer, size);
    Give(customer, age);
    Give(customer, hobby, kPersonB);
    Give(customer, birthday, kPersonA);
    return customer;
  }

  // The window form: the page alone in the customer's window.
  CCustProfile* OpenWindowForm(CCustomer* customer) {
    // The document takes the customer, so callers do not delete it. The window is attached to the
    // document before the page is made, and the page is tied to the customer after it has become
    // page 0. The base class's window pointer is set too, because its helpers and the tests use
    // it.
    doc = new CCustInfo(customer, kLoadMaskAll, false, false, true);
    profileWindow = new CToggleResizeWind(1, kAddressDialog, doc, 1);
    window = profileWindow;
    doc->SetWindow(profileWindow);
    profile = new CCustProfile(profileWindow);
    // A Pascal string: the first byte is the length, 7 for the letters of Profile.
    profileWindow->SetPaneInfo(0, profile, 0, 0, 0, reinterpret_cast<const unsigned char*>("\x07" "Profile"));
    profileWindow->GoPage(0);
    profile->DependUponCustomer(doc->GetCustObject());
    profileWindow->Select();
    RunWith([] {});
    return profile;
  }

  // The lines as shown: the name, "@id" for a person-level value, "+" the
  // add line.
  static std::vector<std::string> Lines(CCustProfile* page) {
    std::vector<std::string> out;
    CObjectList* lines = page->GetLines();
    for (long i = 1; i <= lines->GetNumItems(); ++i) {
      auto* line = static_cast<CValueLine*>(lines->NthItem(i));
      CCustPropValue* value = line->GetValue();
      if (!value) {
        out.push_back("+");
        continue;
      }
      std::string text = S(value->GetName());
      if (value->IsPersonLevel()) text += "@" + std::to_string(value->GetAddressID());
      out.push_back(text);
    }
    return out;
  }
  static CValueLine* LineAt(CCustProfile* page, long n) {
    return static_cast<CValueLine*>(page->GetLines()->NthItem(n));
  }
  // Finds the first value with both the code and the address, 0 for a company value, or null. A
  // value marked deleted is found too while it remains in the list.
  CCustPropValue* ValueOf(CCustProp* prop, long address) {
    CObjectList* values = Working()->GetPropValueList();
    for (long i = 1; i <= values->GetNumItems(); ++i) {
      auto* value = static_cast<CCustPropValue*>(values->NthItem(i));
      if (S(value->GetPropCode()) == S(prop->GetStringID()) && value->GetAddressID() == address) return value;
    }
    return nullptr;
  }
  // Counts across all addresses and includes values marked deleted, so the result can be larger
  // than the number of lines shown.
  long CountValues(CCustProp* prop) {
    long n = 0;
    CObjectList* values = Working()->GetPropValueList();
    for (long i = 1; i <= values->GetNumItems(); ++i)
      if (S(static_cast<CCustPropValue*>(values->NthItem(i))->GetPropCode()) == S(prop->GetStringID())) ++n;
    return n;
  }

  CCustProp* size = nullptr;
  CCustProp* age = nullptr;
  CCustProp* hobby = nullptr;
  CCustProp* birthday = nullptr;
  CToggleWind* profileWindow = nullptr;
  CCustProfile* profile = nullptr;
};

TEST_F(ProfilePageTest, EachFormListsItsValuesInOrderWithTheAddLineLast) {
  CCustAddress* address = Open(Worked(), true);
  CCustProfile* company = address->GetCompanyProfile();
  CCustProfile* person = address->GetPersonProfile();
  ASSERT_NE(company, nullptr);
  ASSERT_NE(person, nullptr) << "some property is person-level";
  // Address 0 asks for the company's values; another number asks for the person-level values of
  // that address alone.
  company->SetAddressID(0);
  person->SetAddressID(kPersonB);
  // The character code of S, 83, is below that of a, 97, so age stands first only because case is
  // ignored.
  EXPECT_EQ(Lines(company), (std::vector<std::string>{"age", "Size", "+"}));
  EXPECT_EQ(Lines(person), (std::vector<std::string>{"Hobby@12", "+"}));
  person->SetAddressID(kPersonA);
  EXPECT_EQ(Lines(person), (std::vector<std::string>{"Birthday@7", "+"}));
  // The window form reuses the same document and window members, so this one has to go first.
  CloseWindow();

  CCustProfile* page = OpenWindowForm(Worked());
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"age", "Size", "Birthday@7", "Hobby@12", "+"}));
  // Only a person-level line has an address popup; only the add line the
  // new-property popup; every value line an editor.
  for (long n = 1; n <= 5; ++n) {
    CValueLine* line = LineAt(page, n);
    EXPECT_EQ(line->GetAddressPopup() != nullptr, n == 3 || n == 4) << n;
    EXPECT_EQ(line->GetNewPropPopup() != nullptr, n == 5) << n;
    EXPECT_EQ(line->GetEditor() != nullptr, n != 5) << n;
  }
  EXPECT_EQ(page->GetTable()->GetRowCount(), 5);

  // A new value appears at once in its place; a cleared never-stored one
  // leaves the customer.
  Give(Working(), size);  // a duplicate, collected later
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"age", "Size", "Size", "Birthday@7", "Hobby@12", "+"}));
  EXPECT_FALSE(page->GetTable()->DoObjectClear(LineAt(page, 6))) << "the add line is not removed";
  ASSERT_TRUE(page->GetTable()->DoObjectClear(LineAt(page, 3)));
  EXPECT_EQ(CountValues(size), 1);
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"age", "Size", "Birthday@7", "Hobby@12", "+"}));
}

TEST_F(ProfilePageTest, LinesSortByAddressThenByNameIgnoringCase) {
  // Company values have address 0 and so lead, followed by 7 and then 12. Within one address the
  // names decide: Alpha before note, Size before zulu. The values are given out of that order.
  CCustomer* customer = TwoPeople();
  CCustProp* note = Define("NOTE", "note", kPropText, true);
  CCustProp* alpha = Define("ALFA", "Alpha", kPropText, true);
  CCustProp* zulu = Define("ZULU", "zulu", kPropNumber, false);
  Give(customer, note, kPersonB);
  Give(customer, alpha, kPersonB);
  Give(customer, zulu);
  Give(customer, note, kPersonA);
  Give(customer, size);
  Give(customer, alpha, kPersonA);
  CCustProfile* page = OpenWindowForm(customer);
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"Size", "zulu", "Alpha@7", "note@7", "Alpha@12", "note@12", "+"}));
}

TEST_F(ProfilePageTest, ValuesFollowTheOfficesDefinitions) {
  CCustProfile* page = OpenWindowForm(Worked());
  // Cleared here so that the changed flag found below can come only from the page's check.
  window->SetChanged(false);

  // Hobby made company-level: its value moves to the company.
  hobby->SetPersonLevel(false);
  props->BroadcastChange(kReasonPropsChanged, nullptr);
  // Each change takes the same steps: alter the definition, broadcast it, then let the page
  // compare its values with the office's list.
  page->CheckPropLinks();
  // Looked up at address 0, since the value given at 12 loses its address when the property
  // becomes the company's.
  CCustPropValue* moved = ValueOf(hobby, 0);
  ASSERT_NE(moved, nullptr);
  EXPECT_FALSE(moved->IsPersonLevel());
  EXPECT_TRUE(moved->GetResState(kResStateChanged));
  EXPECT_TRUE(window->GetChanged()) << "the page marks its window";

  // Size renamed: the line names it at once, the value is changed.
  size->SetName("Shoe size");
  props->BroadcastChange(kReasonPropsChanged, nullptr);
  page->CheckPropLinks();
  EXPECT_EQ(S(ValueOf(size, 0)->GetName()), "Shoe size");
  EXPECT_TRUE(ValueOf(size, 0)->GetResState(kResStateChanged));

  // Birthday's address deleted: the next check moves it to the default.
  Working()->RemoveAddress(Working()->GetAddressByID(kPersonA));
  // The move below depends on this: with 7 gone the default is 12, which is where Birthday should
  // turn up.
  ASSERT_EQ(Working()->GetDefaultAddrID(), kPersonB);
  props->BroadcastChange(kReasonPropsChanged, nullptr);
  page->CheckPropLinks();
  EXPECT_NE(ValueOf(birthday, kPersonB), nullptr);
  EXPECT_EQ(ValueOf(birthday, kPersonA), nullptr);
}

TEST_F(ProfilePageTest, CollectingRemovesTheLaterDuplicateOfOneAddress) {
  struct Case {
    const char* what;
    long firstID, secondID;
    long valuesLeft;   // Hobby values the customer keeps
    bool laterMarked;  // the later one kept but marked deleted
  };
  // Two values never stored shrink to one, because the later can simply leave the list. With IDs
  // 41 and 42 both stay, the later marked deleted so that a save can still act on its record; the
  // page shows one line either way.
  for (const Case& c : {Case{"never stored", 0, 0, 1, false}, Case{"both stored", 41, 42, 2, true}}) {
    SCOPED_TRACE(c.what);
    CCustomer* customer = TwoPeople();
    Give(customer, hobby, kPersonB, c.firstID);
    Give(customer, hobby, kPersonB, c.secondID);
    CCustProfile* page = OpenWindowForm(customer);
    ASSERT_EQ(Lines(page), (std::vector<std::string>{"Hobby@12", "Hobby@12", "+"}));
    CCustPropValue* later = LineAt(page, 2)->GetValue();
    page->CollectData();
    EXPECT_EQ(Lines(page), (std::vector<std::string>{"Hobby@12", "+"}));
    EXPECT_EQ(CountValues(hobby), c.valuesLeft);
    if (c.laterMarked) {
      EXPECT_TRUE(later->GetResState(kResStateDeleted));
    }
    // Each pass gets a new window and office list, so nothing from the first case reaches the
    // second.
    TearDown();
    SetUp();
  }
}

TEST_F(ProfilePageTest, ADateOutsideItsLimitsIsRefusedNamingTheLine) {
  CCustomer* customer = Worked();
  CCustProfile* page = OpenWindowForm(customer);
  ASSERT_EQ(Lines(page)[2], "Birthday@7");
  plat::ClearAlertsShown();
  ASSERT_NE(LineAt(page, 3)->GetEditor()->DateField(), nullptr);
  // One day before the lower limit of 1 January 1990.
  LineAt(page, 3)->GetEditor()->DateField()->SetValue(Date(1989, 12, 31));
  EXPECT_FALSE(page->PaneValidate());
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  std::string said;
  // All parameters are joined, so the checks do not depend on which one holds the line number or
  // the dates.
  for (const std::string& p : plat::AlertsShown()[0].params) said += p + "|";
  EXPECT_NE(said.find("line 3"), std::string::npos) << said;
  EXPECT_NE(said.find("1990"), std::string::npos) << said;
  EXPECT_NE(said.find("2000"), std::string::npos) << said;
  LineAt(page, 3)->GetEditor()->DateField()->SetValue(Date(1995, 6, 1));
  EXPECT_TRUE(page->PaneValidate());
}

TEST_F(ProfilePageTest, SelectingALineWithoutDefinitionPutsItBackOnlyForAUserWhoMayChange) {
  for (bool mayChange : {false, true}) {
    SCOPED_TRACE(mayChange ? "may change" : "may only see");
    // A definition the office no longer has; the value keeps its copy.
    CCustProp gone;
    gone.SetStringID(CString("GONE"));
    gone.SetName("Retired");
    gone.SetPropType(kPropNumber);
    CCustomer* customer = TwoPeople();
    Give(customer, &gone);
    // Set before the page opens; 7 goes with a user who may change the profile, 1 with one who may
    // only see it.
    Rights(kProfileRight, mayChange ? 7 : 1);
    CCustProfile* page = OpenWindowForm(customer);
    ASSERT_EQ(Lines(page), (std::vector<std::string>{"Retired", "+"}));
    // Row 0 is the Retired line. Selecting it is the whole trigger, so a user without the right
    // may select it and the office's list stays as it was.
    page->GetTable()->SelectCell(TableCell{0, 0}, false, true);
    CCustPropBase* back = props->FindProperty("GONE");
    EXPECT_EQ(back != nullptr, mayChange);
    if (back) {
      EXPECT_EQ(S(back->GetName()), "Retired");
      EXPECT_EQ(back->GetPropType(), kPropNumber);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(ProfilePageTest, ADroppedValueGivesTheCustomerTheDefinitionsDefault) {
  size->SetDefaultNumber(true, 42);
  size->SetHasDefault(1);
  CCustomer* source = TwoPeople("Source");
  CCustPropValue* dragged = Give(source, size);
  dragged->SetNumValue(7);
  CDBStream written(kStreamVersion);
  dragged->GetClipData(&written);
  // The bytes are copied by length, since they may contain zeros, and the source customer can then
  // be deleted before the drop.
  const std::string bytes(*written.GetDBHandle(), std::size_t(written.GetStoredLength()));
  delete source;
  CDBStream stream(bytes.data(), long(bytes.size()));

  CCustProfile* page = OpenWindowForm(TwoPeople("Target"));
  EXPECT_EQ(page->Install1Clone(kTagCustPropValue, nullptr, nullptr, &stream), 0);
  CCustPropValue* added = ValueOf(size, 0);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetNumValue(), 42) << "the default, not the dragged value";
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"Size", "+"}));
  // Another class is ignored.
  CDBStream again(bytes.data(), long(bytes.size()));
  EXPECT_EQ(page->Install1Clone(3, nullptr, nullptr, &again), 0);
  EXPECT_EQ(CountValues(size), 1);
}

TEST_F(ProfilePageTest, TabMovesThroughTheLinesEditorsWrappingOrLeavingThePage) {
  CCustomer* customer = TwoPeople();
  std::vector<CCustProp*> five;
  // Five company properties of their own, so that the lines are A to E in name order and a line
  // number is easy to follow.
  for (const char* name : {"A", "B", "C", "D", "E"}) five.push_back(Define(name, name, kPropNumber, false));
  for (CCustProp* prop : five) Give(customer, prop);
  CCustAddress* address = Open(customer, true);
  CCustProfile* embedded = address->GetCompanyProfile();
  ASSERT_NE(embedded, nullptr);
  embedded->SetAddressID(0);
  ASSERT_EQ(Lines(embedded), (std::vector<std::string>{"A", "B", "C", "D", "E", "+"}));
  // Tells which line's number field is the current gopher, counting from 1, or 0 when none is. The
  // add line has no editor and is skipped.
  auto focusLine = [&](CCustProfile* page) -> long {
    for (long n = 1; n <= page->GetLines()->GetNumItems(); ++n) {
      CPropValueEditor* editor = LineAt(page, n)->GetEditor();
      if (editor && gGopher == static_cast<CBureaucrat*>(editor->NumberField())) return n;
    }
    return 0;
  };
  ASSERT_TRUE(LineAt(embedded, 1)->GetEditor()->SelectEditingField());
  ASSERT_EQ(focusLine(embedded), 1);
  for (long n = 2; n <= 5; ++n) {
    // The first argument is the direction, 1 forward and 0 back; the second is the wrap flag.
    EXPECT_TRUE(embedded->DoTabToLine(1, 1));
    EXPECT_EQ(focusLine(embedded), n);
  }
  EXPECT_TRUE(embedded->DoTabToLine(1, 0)) << "without wrap: back to the first line";
  EXPECT_EQ(focusLine(embedded), 1);
  EXPECT_TRUE(embedded->DoTabToLine(0, 0));
  EXPECT_EQ(focusLine(embedded), 5);
  EXPECT_TRUE(embedded->DoTabToLine(0, 1));
  EXPECT_EQ(focusLine(embedded), 4);
  // With wrap, the last line hands the focus to the address page.
  EXPECT_TRUE(LineAt(embedded, 5)->GetEditor()->SelectEditingField());
  EXPECT_TRUE(embedded->DoTabToLine(1, 1));
  EXPECT_EQ(focusLine(embedded), 0);
  EXPECT_NE(gGopher, nullptr);
  CloseWindow();

  // The window form wraps within the page.
  CCustomer* again = TwoPeople();
  for (CCustProp* prop : five) Give(again, prop);
  CCustProfile* page = OpenWindowForm(again);
  ASSERT_TRUE(LineAt(page, 5)->GetEditor()->SelectEditingField());
  // The flag that led out of the embedded form keeps the focus here: 5 goes to 1, and back from 1
  // to 5.
  EXPECT_TRUE(page->DoTabToLine(1, 1));
  EXPECT_EQ(focusLine(page), 1);
  EXPECT_TRUE(page->DoTabToLine(0, 1));
  EXPECT_EQ(focusLine(page), 5);
}

TEST_F(ProfilePageTest, ChoosingFromTheAddLineEndsAPendingNumberEditFirst) {
  CCustomer* customer = TwoPeople();
  Give(customer, size);
  CCustProfile* page = OpenWindowForm(customer);
  CDecimalText* field = LineAt(page, 1)->GetEditor()->NumberField();
  ASSERT_NE(field, nullptr);
  // A real click gives the field the focus, and selecting all of its text makes the typed 17
  // replace the old number instead of joining it.
  RunWith([&] { PostClick(Middle(field)); });
  ASSERT_EQ(gGopher, static_cast<CBureaucrat*>(field));
  field->SetSelection(0, field->GetLength(), true);
  RunWith([&] { PostText("17"); });
  CNewPropPop* popup = LineAt(page, 2)->GetNewPropPopup();
  ASSERT_NE(popup, nullptr);
  // Fills the offered list for this customer. Items are searched from 1, so an ageItem of 0 means
  // age was not offered.
  popup->CheckProps();
  long ageItem = 0;
  for (long i = 1; i <= popup->GetOffered()->GetNumItems(); ++i)
    if (popup->GetOffered()->NthItem(i) == age) ageItem = i;
  ASSERT_NE(ageItem, 0);
  // The item number is the position in the offered list. Adding age puts a line before Size while
  // Size still holds an unfinished edit, which must reach its value first.
  popup->NewMenuSelection(short(ageItem));
  EXPECT_EQ(ValueOf(size, 0)->GetNumValue(), 17) << "the typed number is kept";
  EXPECT_NE(ValueOf(age, 0), nullptr);
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"age", "Size", "+"}));
}

// ---- the choosers

TEST_F(ProfilePageTest, TheExclusionRule) {
  struct Entry {
    CCustProp* prop;
    long address;
    bool deleted;
  };
  // Each case asks whether some existing entry bars the candidate at the given level and address.
  struct Case {
    const char* what;
    std::vector<Entry> existing;
    CCustProp* candidate;
    unsigned char personLevel;
    long address;
    bool ruledOut;
  };
  // A person property is barred by its own code at the same address, so Hobby at 7 leaves 12 free.
  // A company property asked for at one address is barred even by an entry of another code, and a
  // person property is barred for address 0. Since entries do the barring, an empty list bars
  // nothing.
  const std::vector<Case> cases = {
      {"same person property, same address", {{hobby, kPersonB, false}}, hobby, 1, kPersonB, true},
      {"same person property, other address", {{hobby, kPersonA, false}}, hobby, 1, kPersonB, false},
      {"company property, person level clear", {{size, 0, false}}, size, 0, kPersonB, true},
      {"company property, person level set", {{size, 0, false}}, size, 1, kPersonB, true},
      {"a deleted entry rules nothing out", {{hobby, kPersonB, true}}, hobby, 1, kPersonB, false},
      {"a company property for one address", {{hobby, kPersonA, false}}, size, 1, kPersonB, true},
      {"nothing there", {}, size, 1, kPersonB, false},
      {"a person property for the company", {{hobby, kPersonA, false}}, birthday, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CObjectList existing(1, 0, 0, 0);
    for (const Entry& e : c.existing) {
      auto* value = new CCustPropValue(*e.prop);
      value->SetAddressID(e.address);
      if (e.deleted) value->SetResState(kResStateDeleted, 1);
      existing.Append(value);
    }
    ChoosePropExclusion info;
    info.personLevel = c.personLevel;
    info.addressID = c.address;
    info.candidatePerson = c.candidate->IsPersonLevel();
    // A named local, so the code is still there while the search reads info.
    const CString code = c.candidate->GetStringID();
    info.candidateCode = code;
    // FirstSuccess1 passes one long to its callback, so the address of info travels as that
    // number. A result other than null is an entry that rules the candidate out.
    const bool out = existing.FirstSuccess1([](CDBObject* entry, long data) { return CChooseProp_DontInclude(entry, data); },
                                            reinterpret_cast<long>(&info)) != nullptr;
    EXPECT_EQ(out, c.ruledOut);
  }
  // Definitions (a product's) count as company level.
  CObjectList definitions(0, 0, 0, 0);
  definitions.Append(size);
  EXPECT_FALSE(ChoosePropOffered(size, &definitions, 0, 0, nullptr));
  EXPECT_TRUE(ChoosePropOffered(hobby, &definitions, 0, 0, nullptr)) << "no customer: a person property is offered";
  definitions.Append(hobby);
  EXPECT_FALSE(ChoosePropOffered(hobby, &definitions, 0, 0, nullptr));
  // Both definitions still belong to the office's list, so they are taken out before this list
  // goes away.
  definitions.Remove(size);
  definitions.Remove(hobby);
}

TEST_F(ProfilePageTest, APersonPropertyIsOfferedWhileSomeAddressLacksIt) {
  // No document takes this customer, so the test owns it.
  std::unique_ptr<CCustomer> customer(TwoPeople());
  // The answer is the first address without the property: 7, then 12 once 7 has one, then 0 when
  // none is left, and with 0 Hobby is no longer offered.
  EXPECT_EQ(FindUnusedAddrID(customer.get(), "HOBY"), kPersonA);
  Give(customer.get(), hobby, kPersonA);
  EXPECT_EQ(FindUnusedAddrID(customer.get(), "HOBY"), kPersonB);
  EXPECT_TRUE(ChoosePropOffered(hobby, customer->GetPropValueList(), 0, 0, customer.get()));
  Give(customer.get(), hobby, kPersonB);
  EXPECT_EQ(FindUnusedAddrID(customer.get(), "HOBY"), 0);
  EXPECT_FALSE(ChoosePropOffered(hobby, customer->GetPropValueList(), 0, 0, customer.get()));
  // The same property and values as in the check before; leaving out the customer turns the answer
  // round.
  EXPECT_TRUE(ChoosePropOffered(hobby, customer->GetPropValueList(), 0, 0, nullptr));
  // A definition the office marks deleted is never offered.
  size->SetResState(kResStateDeleted, 1);
  EXPECT_FALSE(ChoosePropOffered(size, customer->GetPropValueList(), 0, 0, customer.get()));
  // The mark is taken off again, as the definition remains in the office's list.
  size->SetResState(kResStateDeleted, 0);
}

TEST_F(ProfilePageTest, TheAddLineOffersWhatTheCustomerLacksAndAddsAtOnce) {
  CCustomer* customer = TwoPeople();
  Give(customer, hobby, kPersonA);
  Give(customer, hobby, kPersonB);
  CCustProfile* page = OpenWindowForm(customer);
  CNewPropPop* popup = LineAt(page, 3)->GetNewPropPopup();
  ASSERT_NE(popup, nullptr);
  popup->CheckProps();
  std::vector<std::string> offered;
  for (long i = 1; i <= popup->GetOffered()->GetNumItems(); ++i)
    offered.push_back(S(static_cast<CCustPropBase*>(popup->GetOffered()->NthItem(i))->GetName()));
  EXPECT_EQ(offered, (std::vector<std::string>{"Size", "age", "Birthday"})) << "Hobby is at every address";
  EXPECT_EQ(popup->GetMenu()->GetNumItems(), 3);
  EXPECT_EQ(popup->GetDrawString(), "Add a property");

  popup->NewMenuSelection(3);  // Birthday
  EXPECT_NE(ValueOf(birthday, kPersonA), nullptr) << "at the first address without one";
  // Choosing an item could leave it ticked, and a tick would be wrong when the menu is next filled
  // with other properties.
  for (short item = 1; item <= popup->GetMenu()->GetNumItems(); ++item)
    EXPECT_FALSE(popup->GetMenu()->ItemIsChecked(item)) << "the menu keeps no marks";
  EXPECT_TRUE(window->GetChanged());
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"Birthday@7", "Hobby@7", "Hobby@12", "+"}));
}

TEST_F(ProfilePageTest, TheChooserListFollowsTheOfficeWhileOpen) {
  std::unique_ptr<CCustomer> customer(TwoPeople());
  Give(customer.get(), size);
  // Opened for its window, which the scroll pane and list need. The list works on the separate
  // customer above, who has a Size.
  OpenWindowForm(TwoPeople());
  auto* scroll = new CScrollPane(profileWindow->GetViewPane(), profileWindow, 200, 200, 0, 0, sizFIXEDLEFT,
                                 sizFIXEDTOP, false, true, false);
  auto* list = new CChooseProp(scroll, profileWindow, customer->GetPropValueList(), 0, 0, customer.get());
  // Reads the shown list again at each call, so the same helper serves before and after the
  // office's change.
  auto names = [&] {
    std::vector<std::string> out;
    for (long i = 1; i <= list->GetShown()->GetNumItems(); ++i)
      out.push_back(S(static_cast<CCustPropBase*>(list->GetShown()->NthItem(i))->GetName()));
    return out;
  };
  // Size is missing because this customer already has it.
  EXPECT_EQ(names(), (std::vector<std::string>{"age", "Birthday", "Hobby"})) << "sorted once";
  EXPECT_EQ(list->GetCellText(TableCell{0, 0}, 200), "age");
  // Nothing is called on the list itself. After the change it holds age, Hobby, Birthday and
  // Colour, the order in which they were defined, with Size still left out.
  Define("COLR", "Colour", kPropText, false);
  EXPECT_EQ(names(), (std::vector<std::string>{"age", "Hobby", "Birthday", "Colour"})) << "the office's order";
}

}  // namespace cust_profile_test
}  // namespace contactswindowtest

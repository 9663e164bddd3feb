// The customer list document's matching, duplicate search, sort order and
// stored settings, on customers in their list-entry form.

#include "contacts/records/CCustomerDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/contacts/records/CustomerListFixture.h"
#include "util/find/MatchTests.h"
#include "util/find/Sorting.h"

namespace recordstest {
namespace c_customer_doc_test {

constexpr OSType kIndexType = FourCC("CNdx");

// Turns a CString into a std::string, so that expectations compare and print the characters.
std::string S(const CString& s) { return static_cast<const char*>(s); }

// Adds two properties to the base fixture, in an order the tests depend on. Matching counts
// properties from 1, so SIZE is kCustFieldProperty + 1 and ROLE is + 2. The sort keys count from
// 0, so there SIZE is kCustFieldProperty + 0 and ROLE is + 1.
class CustListMatchTest : public CustomerListTest {
 protected:
  void SetUp() override {
    CustomerListTest::SetUp();
    size = AddProperty("SIZE", kPropNumber, false);
    role = AddProperty("ROLE", kPropText, true);
    doc = std::make_unique<CCustomerDoc>(false, 0, kIndexType);
  }
  void TearDown() override {
    // The document goes first, while what the base fixture set up still exists.
    doc.reset();
    CustomerListTest::TearDown();
  }
  // A customer with a company size and a role for its second person.
  CCustomer* Acme() {
    // Person indexes start at 1, so index 2 is Bob and "Buyer" is his role, while the size of 12
    // is added without an address and belongs to the customer as a whole.
    auto full = Full("Acme Ltd", {{"Ann", "Lee", "01 23-45"}, {"Bob", "Ray", "(555) 777"}}, "AC1");
    full->AddNewPropValue(size)->SetNumValue(12);
    full->AddNewPropValue(role, full->GetAddrIDByIndex(2))->SetTextValue("Buyer");
    return Listed(full.get(), "Acme");
  }
  // The fixture keeps ownership of the list in `lists`, so the returned pointer stays valid for
  // the rest of the test and must not be deleted by the caller.
  CObjectList* ListOf(std::initializer_list<CCustomer*> customers) {
    auto* list = new CObjectList(false, false, false, false);
    for (CCustomer* c : customers) list->Append(c);
    lists.emplace_back(list);
    return list;
  }

  CCustProp* size = nullptr;
  CCustProp* role = nullptr;
  std::unique_ptr<CCustomerDoc> doc;
  std::vector<std::unique_ptr<CObjectList>> lists;
};

// Phones are compared with the stored number stripped of its punctuation, but the text searched
// for is taken as it is: "555777" finds "(555) 777", whereas "(555) 777" itself finds nothing.
// Numbers compare by value, so 12 is greater than 10. A property match reports address 1 even for
// "buyer", which belongs to the second person.
TEST_F(CustListMatchTest, MatchingReadsEachFieldAndRemembersTheAddressThatMatched) {
  CCustomer* acme = Acme();
  CCustomer* bare = Bare("Lost");
  struct Case {
    long field;
    short mode;
    const char* text;
    bool match;
    long foundAddr;  // -1: left as it was
  };
  const Case cases[] = {
      {kCustFieldName, kMatchContains, "acme", true, -1},
      {kCustFieldCode, kMatchEqual, "ac1", true, -1},
      {kCustFieldPhone, kMatchEqual, "555777", true, 2},  // spacing dropped
      {kCustFieldPhone, kMatchEqual, "012345", true, 1},
      {kCustFieldPhone, kMatchEqual, "(555) 777", false, -1},
      {3, kMatchContains, "bob", true, 2},
      {4, kMatchEqual, "lee", true, 1},
      {kCustFieldProperty + 1, kMatchGreater, "10", true, 1},
      {kCustFieldProperty + 1, kMatchLess, "10", false, -1},
      {kCustFieldProperty + 2, kMatchEqual, "buyer", true, 1},
      {kCustFieldProperty + 3, kMatchContains, "x", false, -1},  // no such property
      {kCustFieldAny, kMatchContains, "ray", true, 2},
      {kCustFieldAny, kMatchEqual, "buyer", true, 1},
      {kCustFieldAny, kMatchContains, "nobody", false, -1},
      {99, kMatchContains, "a", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " " << c.text);
    // Reset before each call, so that an address left over from the previous case cannot pass for
    // a result and a call that must not touch it can be told apart.
    acme->SetFoundAddr(-1);
    EXPECT_EQ(doc->IsMatchCustomer(acme, c.field, c.mode, c.text, nullptr), c.match);
    EXPECT_EQ(acme->GetFoundAddr(), c.foundAddr);
    EXPECT_FALSE(doc->IsMatchCustomer(bare, c.field, c.mode, c.text, nullptr)) << "nothing without list data";
  }
}

// GetMatchInfo is meant to be called with address 1, 2 and so on while it returns true. True says
// that another address follows, not that a value was found: the second phone is delivered together
// with false. For a field of the customer as a whole, such as the name, it sets `single` and
// returns false at once.
TEST_F(CustListMatchTest, ValuesOfOneCustomerAddressByAddress) {
  CCustomer* acme = Acme();
  short kind = 0;
  LongDateTime date = 0;
  double number = 0;
  CString text;
  bool single = false;
  EXPECT_TRUE(doc->GetMatchInfo(acme, 1, kCustFieldPhone, &kind, &date, &number, text, &single));
  EXPECT_EQ(S(text), "012345");
  EXPECT_FALSE(single);
  EXPECT_FALSE(doc->GetMatchInfo(acme, 2, kCustFieldPhone, &kind, &date, &number, text, &single)) << "the last";
  EXPECT_EQ(S(text), "555777");
  EXPECT_FALSE(doc->GetMatchInfo(acme, 1, kCustFieldName, &kind, &date, &number, text, &single));
  EXPECT_TRUE(single);
  EXPECT_EQ(S(text), "Acme Ltd");
  EXPECT_FALSE(doc->GetMatchInfo(acme, 1, kCustFieldProperty + 1, &kind, &date, &number, text, &single));
  EXPECT_EQ(kind, kMatchKindNumber);
  EXPECT_EQ(number, 12);
  // A per-person property shows the first person who has a value.
  EXPECT_FALSE(doc->GetMatchInfo(acme, 1, kCustFieldProperty + 2, &kind, &date, &number, text, &single));
  EXPECT_EQ(kind, kMatchKindText);
  EXPECT_EQ(S(text), "Buyer");
}

// Punctuation is dropped before phones are compared, so "01 23-45" and "012345" count as the same.
// Cato and Dune both have an empty phone and an empty code and still are no duplicates of each
// other.
TEST_F(CustListMatchTest, DuplicatesShareAValueAndEmptyValuesNeverDo) {
  CCustomer* acme = Acme();
  auto spaced = Full("Brix", {{"Cy", "Orr", "012345"}}, "BX");
  CCustomer* brix = Listed(spaced.get(), "Brix");
  auto none1 = Full("Cato", {{"Di", "Fox", ""}});
  CCustomer* cato = Listed(none1.get(), "Cato");
  auto none2 = Full("Dune", {{"Ed", "Gil", ""}});
  CCustomer* dune = Listed(none2.get(), "Dune");
  auto sized = Full("Eyre", {{"Fay", "Hu", "9"}}, "AC1");
  sized->AddNewPropValue(size)->SetNumValue(12);
  CCustomer* eyre = Listed(sized.get(), "Eyre");
  CCustomer* bare = Bare("Lost");
  // The list contains the customers under test themselves, so a customer must not count as its own
  // duplicate: Eyre's phone "9" is in the list once and has to give false.
  CObjectList* all = ListOf({acme, brix, cato, dune, eyre, bare});
  struct Case {
    long field;
    CCustomer* customer;
    bool duplicate;
  };
  const Case cases[] = {
      {kCustFieldPhone, acme, true},  {kCustFieldPhone, brix, true},  {kCustFieldPhone, cato, false},
      {kCustFieldPhone, dune, false}, {kCustFieldPhone, eyre, false}, {kCustFieldPhone, bare, false},
      {kCustFieldCode, eyre, true},   {kCustFieldCode, cato, false},  {kCustFieldProperty + 1, eyre, true},
      {kCustFieldProperty + 1, brix, false},
      {kCustFieldAny, acme, true},  // phone, code and size alike
      {kCustFieldAny, brix, true},  // by its phone
      {kCustFieldAny, cato, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " " << S(c.customer->GetName()));
    // In this mode the search text is left empty, because the value to look for comes from the
    // customer and is compared with the others in `all`.
    EXPECT_EQ(doc->IsMatchCustomer(c.customer, c.field, kMatchDuplicates, "", all), c.duplicate);
  }
}

// ---- Sorting

class CustListSortTest : public CustListMatchTest {
 protected:
  // Sorts with the table's comparison after checking that it is a
  // consistent order over every pair.
  std::vector<std::string> Sorted(std::vector<CCustomer*> customers, long key) {
    // The vector is passed by value, so the caller's order survives and the same list can be
    // sorted again by the next key.
    for (CCustomer* a : customers)
      for (CCustomer* b : customers) {
        const short ab = CCustomerDoc_CompareCusts(a, b, key), ba = CCustomerDoc_CompareCusts(b, a, key);
        // Only the signs are compared, since the size of a result carries no meaning. Swapping the
        // arguments must flip the sign. Both loops cover the whole list, so a customer also meets
        // itself, and there only 0 equals its own negative.
        EXPECT_EQ((ab > 0) - (ab < 0), -((ba > 0) - (ba < 0))) << S(a->GetName()) << " / " << S(b->GetName());
      }
    // A stable sort keeps equal customers in list order, which makes the expected order definite
    // for ties and for key 0, where all customers compare equal.
    std::stable_sort(customers.begin(), customers.end(),
                     [key](CCustomer* a, CCustomer* b) { return CCustomerDoc_CompareCusts(a, b, key) < 0; });
    std::vector<std::string> names;
    // Customers without data are shown as "-", so the expected lists show where they end up
    // without telling them apart.
    for (CCustomer* c : customers) names.push_back(c->GetDataDepth() == 0 ? "-" : S(c->GetName()));
    return names;
  }
  // Makes a listed customer with one person. The size is passed by pointer because null means that
  // the customer has no such property, which sorts differently from a size of 0.
  CCustomer* Made(const std::string& name, const std::string& phone, short label, long long lastTime,
                  const char* lastText, double* sizeValue) {
    auto full = Full(name, {{"A", name, phone}});
    // Time and text go into the full customer before Listed builds the list entry from it; the
    // label is set on the listed customer afterwards.
    full->GetHeader()->SetLastTime(lastTime);
    full->GetHeader()->SetLastText(lastText);
    if (sizeValue) full->AddNewPropValue(size)->SetNumValue(*sizeValue);
    CCustomer* c = Listed(full.get(), name);
    c->SetLabel(label);
    return c;
  }
};

TEST_F(CustListSortTest, EachKeyOrdersTheCustomersAndThoseWithoutDataGoLast) {
  props->MakeSystemLabels();
  double two = 2, ten = 10;
  const LongDateTime day = LongDateToSeconds(2026, 3, 1, 9, 0, 0);
  CCustomer* b = Made("bravo", "3 3", 2, day, "seen", &ten);
  CCustomer* a = Made("Alpha", "1", 1, day + 60, "called", nullptr);
  CCustomer* c = Made("charlie", "22", 0, day, "met", &two);
  // The two customers without data stand first and third, so they have to be moved to reach the
  // end; the check after the loop reads them as all[0] and all[2].
  std::vector<CCustomer*> all = {Bare("x"), b, Bare("y"), a, c};
  // By the labels' names, whatever the system calls them.
  std::vector<std::pair<short, std::string>> byLabel = {{2, "bravo"}, {1, "Alpha"}, {0, "charlie"}};
  // The expected label order is worked out at run time from the label names, with the same string
  // comparison, so the test does not depend on how the labels are called.
  std::stable_sort(byLabel.begin(), byLabel.end(), [&](const auto& x, const auto& y) {
    return x.first != y.first &&
           CompareCStrings(props->GetLabelNameByIndex(x.first), props->GetLabelNameByIndex(y.first), true) < 0;
  });
  struct Case {
    long key;
    std::vector<std::string> order;
  };
  // Sizes are ordered as numbers: charlie's 2 comes before bravo's 10, which a comparison as text
  // would turn round. For the last contact, Alpha is 60 seconds later than the others and comes
  // first; the two with equal times are then decided by their texts.
  const std::vector<Case> cases = {
      {kCustFieldName, {"Alpha", "bravo", "charlie", "-", "-"}},  // case folded
      {kCustFieldPhone, {"Alpha", "charlie", "bravo", "-", "-"}},  // as stored: "22" before "3 3"
      {kCustFieldLastContact, {"Alpha", "charlie", "bravo", "-", "-"}},  // later first, then "met" < "seen"
      {kCustFieldProperty + 0, {"charlie", "bravo", "Alpha", "-", "-"}},  // a value before none
      {kCustFieldLabel, {byLabel[0].second, byLabel[1].second, byLabel[2].second, "-", "-"}},
      {0, {"bravo", "Alpha", "charlie", "-", "-"}},  // no key: as listed
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(Sorted(all, k.key), k.order);
  }
  EXPECT_EQ(CCustomerDoc_CompareCusts(all[0], all[2], kCustFieldName), 0) << "two without data are equal";
}

TEST_F(CustListSortTest, APropertyBothLackAndUnloadedLastContactsCompareEqual) {
  CCustomer* a = Made("a", "", 0, 0, "", nullptr);
  CCustomer* b = Made("b", "", 0, 0, "", nullptr);
  // Property indexes start at 0 here, so 0 is SIZE, which neither customer has, and 5 is beyond
  // the properties that were added.
  EXPECT_EQ(CompareProps(0, a, b), 0);
  EXPECT_EQ(CompareProps(5, a, b), 0) << "no such property";
  // A customer whose entry holds no block cannot say when it was last
  // contacted: the sort treats it as equal rather than failing.
  const FileRef ref = RefNamed("empty");
  auto empty = std::make_unique<CCustomer>(&ref, 0, true);
  // The depth claims list data although no block was loaded. That gets the customer past the check
  // that puts those without data last, and on to the reading of the contact time.
  empty->SetDataDepth(kCustDepthListEntry);
  EXPECT_EQ(CCustomerDoc_CompareCusts(empty.get(), a, kCustFieldLastContact), 0);
}

// Adapts the customer comparison to the callback that SortIt expects. The key travels as a pointer
// to a long, so the variable behind it has to live until the sort is done.
int CompareForSortIt(void* a, void* b, void* key) {
  return CCustomerDoc_CompareCusts(static_cast<CCustomer*>(a), static_cast<CCustomer*>(b), *static_cast<long*>(key));
}

// Sorts the same rows once with the generic SortIt and once with CCustomerDoc_SortCustomers, and
// demands the same result row by row. The generic sort calls the plain comparison for its
// ordering, so it serves as the reference for any shortcut in the other.
TEST_F(CustListSortTest, SortingAWholeListGivesTheComparisonsOwnOrder) {
  props->MakeSystemLabels();
  const LongDateTime day = LongDateToSeconds(2026, 3, 1, 9, 0, 0);
  // Chosen to be awkward: names differing only in case or accent, one empty name and "bravo"
  // twice. The nine names repeat three times over the 27 customers, so there are many ties.
  const char* names[] = {"bravo", "Alpha", "alpha", "\xC3\x89milie", "emile", "Zed", "bravo", "", "Fjord"};
  const char* roles[] = {"Buyer", "buyer", nullptr, "Owner"};
  std::vector<CCustomer*> all;
  for (int i = 0; i < 27; ++i) {
    const std::string name = names[i % 9];
    // One to three people; the role of a later one only, now and then.
    std::vector<Person> people;
    // Gives one to three people. For i = 5 there are three (5 % 3 = 2), and their phones all read
    // "1 1".
    for (int p = 0; p <= i % 3; ++p) people.push_back({"P", name + std::to_string(p), std::to_string(i % 4) + " 1"});
    auto full = Full(name, people);
    full->GetHeader()->SetLastTime(day + 60 * (i % 5));
    full->GetHeader()->SetLastText(i % 2 ? "met" : "seen");
    full->SetTown(i % 4 == 0 ? "Leeds" : i % 4 == 1 ? "york" : "\xC3\x85re", 1);
    // Every third customer has no size at all, while i = 4 gets a real size of 0, so "none" and
    // "zero" both occur in the sort.
    if (i % 3) full->AddNewPropValue(size)->SetNumValue(double(i % 4));
    if (const char* value = roles[i % 4])
      full->AddNewPropValue(role, full->GetAddrIDByIndex(1 + i % long(people.size())))->SetTextValue(value);
    // The number is appended to the file name because the customer names repeat, and each customer
    // needs a file of its own.
    CCustomer* c = Listed(full.get(), name + std::to_string(i));
    c->SetLabel(short(i % 3));
    all.push_back(c);
    // Adds a customer without data after i = 0, 7, 14 and 21, so four of them are spread through
    // the 31 rows.
    if (i % 7 == 0) all.push_back(Bare("bare" + std::to_string(i)));
  }
  // Besides ordinary fields the keys include a property that does not exist (+ 5) and a negative
  // number, for which both sorts still have to agree.
  for (long key : {kCustFieldName, kCustFieldPhone, 17L, kCustFieldLabel, kCustFieldLastContact, kCustFieldProperty,
                   kCustFieldProperty + 1, kCustFieldProperty + 5, 24L, -3L}) {
    for (bool ascending : {true, false}) {
      CVoidPtrArray expected(8), sorted(8);
      // Both arrays start in the same order, since the order of ties after sorting can depend on
      // the order before.
      for (CCustomer* c : all) {
        expected.Add(c);
        sorted.Add(c);
      }
      const bool moved = SortIt(&expected, CompareForSortIt, &key, ascending);
      // The return values must agree as well as the rows, because callers get the same answer from
      // either sort.
      EXPECT_EQ(CCustomerDoc_SortCustomers(&sorted, key, ascending), moved) << "key " << key;
      // NthItem counts from 1. The rows are compared as pointers and not by name, so customers
      // that compare equal must also land in the same places.
      for (long i = 1; i <= sorted.GetNumItems(); ++i)
        ASSERT_EQ(sorted.NthItem(i), expected.NthItem(i)) << "key " << key << (ascending ? " up" : " down") << ", row " << i;
    }
  }
}

// ---- Stored settings

class CustListPrefsTest : public CustListMatchTest {
 protected:
  // A snapshot of what the document stores in its trailer and lets a caller read back, taken with
  // Of and compared with Same.
  struct Settings {
    PopTableColDef cols[kCustListColumns];
    short sortColumn;
    unsigned char sortFlag;
    ImportSequence contact, prop;
    ExportSequence exported;
  };
  static Settings Of(CCustomerDoc& d) {
    Settings s{};
    d.GetColDefs(s.cols);
    s.sortColumn = d.GetSortColumn();
    s.sortFlag = d.GetSortFlag();
    d.GetImportFormat(&s.contact);
    d.GetPropImportFormat(&s.prop);
    s.exported = d.GetExportSequence();
    return s;
  }
  static bool Same(const Settings& a, const Settings& b) {
    // Columns and sequences are compared as raw bytes, so a difference in any field counts,
    // including those no test names.
    return std::memcmp(a.cols, b.cols, sizeof a.cols) == 0 && a.sortColumn == b.sortColumn &&
           a.sortFlag == b.sortFlag && std::memcmp(&a.contact, &b.contact, sizeof a.contact) == 0 &&
           std::memcmp(&a.prop, &b.prop, sizeof a.prop) == 0 &&
           std::memcmp(&a.exported, &b.exported, sizeof a.exported) == 0;
  }

  // A trailer of `version` in the form that version wrote: sequences of
  // 40 fields up to 73, the property sequence only from 55.
  static Bytes Trailer(long version, short columns, unsigned char column3) {
    Bytes out = Hex("00 0A 00 14 00 C8 01 F4");  // the window's place
    // The column count is a parameter because it stands in the data itself, directly after the
    // eight bytes of the window's place.
    out = Cat({out, Short((unsigned short)columns)});
    for (short i = 0; i < columns; ++i) out = Cat({out, Word(unsigned(20 + i)), Word(90)});
    out = Cat({out, Short(3), Hex("00")});
    const bool old = version <= kLastOldSequenceVersion;
    const int fields = old ? kOldSequenceFields : kSequenceFields;
    // Writes one import sequence: two separator bytes, one source column per field, one state per
    // field and a closing byte, with one more byte in the newer form. Field i gets column base +
    // i, except field 3, which gets column3.
    auto import = [&](unsigned char base, unsigned char state) {
      Bytes seq = {44, 35};
      for (int i = 1; i <= fields; ++i) seq.push_back(i == 3 ? column3 : (unsigned char)(base + i));
      for (int i = 1; i <= fields; ++i) seq.push_back(state);
      seq.push_back(1);
      if (!old) seq.push_back(0);
      return seq;
    };
    // The property sequence comes before the contact sequence. Its base of 100 makes the two
    // distinguishable after reading: field 1 has column 101 in one and 1 in the other.
    if (version >= 55) out = Cat({out, import(100, 3)});
    out = Cat({out, import(0, 3)});
    Bytes exported = {59, 32};
    for (int i = 1; i <= fields; ++i) exported.push_back(i <= 2 ? (unsigned char)i : 0);
    exported.push_back(1);
    exported.push_back(0);
    return Cat({out, exported});
  }
};

TEST_F(CustListPrefsTest, TheDefaults) {
  const Settings s = Of(*doc);
  // Pairs of field and width. The last three columns repeat field 8 with width 0.
  const long widths[kCustListColumns][2] = {{1, 150}, {3, 150}, {4, 150}, {5, 150}, {6, 150},
                                            {7, 150}, {8, 150}, {8, 0},   {8, 0},   {8, 0}};
  for (int i = 0; i < kCustListColumns; ++i) {
    EXPECT_EQ(s.cols[i].fieldIndex, widths[i][0]) << i;
    EXPECT_EQ(s.cols[i].width, widths[i][1]) << i;
  }
  EXPECT_EQ(s.sortColumn, -1);
  EXPECT_EQ(s.sortFlag, 1);
  EXPECT_EQ(s.contact.delimiter, 9);
  EXPECT_EQ(s.contact.lineBreakChar, 172);
  const std::vector<int> skipped = {2, 5, 6, 7, 8, 11, 20};
  // Contact fields map one to one to source columns, while property fields start after column 50.
  // State 1 applies to the first 21 contact fields except the seven listed: field 4 has state 1,
  // fields 5 and 22 have state 2.
  for (int n = 1; n <= kSequenceFields; ++n) {
    EXPECT_EQ(s.contact.sourceColumn[n - 1], n);
    const bool asIs = n <= 21 && std::find(skipped.begin(), skipped.end(), n) == skipped.end();
    EXPECT_EQ(s.contact.fieldState[n - 1], asIs ? 1 : 2) << n;
    EXPECT_EQ(s.prop.sourceColumn[n - 1], 50 + n);
    EXPECT_EQ(s.prop.fieldState[n - 1], 2);
  }
  ExportSequence made;
  MakeDefExportSeq(&made);
  EXPECT_EQ(std::memcmp(&s.exported, &made, sizeof made), 0);
}

TEST_F(CustListPrefsTest, WhatIsStoredIsReadBack) {
  ImportSequence seq;
  doc->GetImportFormat(&seq);
  // The contact sequence gets a changed column and the property sequence a changed delimiter, so
  // neither equals its default, and storing them in the wrong order would be noticed.
  seq.sourceColumn[4] = 40;
  doc->SetImportFormat(&seq);
  doc->GetPropImportFormat(&seq);
  seq.delimiter = ';';
  doc->SetPropImportFormat(&seq);
  EXPECT_TRUE(doc->GetChanged()) << "a new import setting is saved with the document";
  CDBStream out(kStreamVersion);
  doc->StorePrefs(&out);
  CCustomerDoc other(false, 0, kIndexType);
  CDBStream in(static_cast<const char*>(*out.GetDBHandle()), out.GetStoredLength());
  other.LoadPrefs(&in);
  EXPECT_TRUE(Same(Of(other), Of(*doc)));
  // Equal settings alone would not show that bytes were left over, and those would be misread by
  // whatever is loaded next from the same stream.
  EXPECT_EQ(in.GetLoadPosition(), in.GetStoredLength()) << "read to its end";
}

TEST_F(CustListPrefsTest, OlderVersions) {
  struct Case {
    long version;
    bool propRead;      // the property sequence came from the stream
    unsigned char col3;  // column of contact field 3, stored as 2
    unsigned char state1;
  };
  // The trailers are written with source column 2 for contact field 3, column 4 for field 4 and
  // state 3 throughout. Version 29 turns the 4 into 5 but leaves the 2. Versions 29 and 54 read
  // back state 1 for field 1, while from 55 the stored 3 is kept.
  const Case cases[] = {
      {29, false, 2, 1},  // columns above 2 move up by one; field 1 state forced
      {54, false, 2, 1},
      {55, true, 2, 3},
      {80, true, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CCustomerDoc d(false, 0, kIndexType);
    // Taken before loading, because a version without a property sequence must leave this part
    // exactly as the new document had it.
    const Settings before = Of(d);
    auto in = Reading(c.version, Trailer(c.version, kCustListColumns, 2));
    d.LoadPrefs(in.get());
    EXPECT_EQ(in->GetLoadPosition(), in->GetStoredLength());
    const Settings s = Of(d);
    // The trailer numbers its columns from 20, so the tenth one, at index 9, holds field 29. This
    // also shows that all ten columns were read.
    EXPECT_EQ(s.cols[9].fieldIndex, 29);
    EXPECT_EQ(s.sortColumn, 3);
    EXPECT_EQ(s.sortFlag, 0);
    EXPECT_EQ(s.contact.delimiter, 44);
    EXPECT_EQ(s.contact.sourceColumn[2], c.col3);
    EXPECT_EQ(s.contact.sourceColumn[3], c.version <= 29 ? 5 : 4);
    EXPECT_EQ(s.contact.sourceColumn[1], 2) << "columns 1 and 2 stay";
    EXPECT_EQ(s.contact.fieldState[0], c.state1);
    EXPECT_EQ(s.contact.fieldState[1], 3);
    if (c.propRead) {
      EXPECT_EQ(s.prop.sourceColumn[0], 101);
    } else {
      EXPECT_EQ(std::memcmp(&s.prop, &before.prop, sizeof s.prop), 0) << "the defaults stay";
    }
    EXPECT_EQ(s.exported.delimiter, 59);
  }
}

TEST_F(CustListPrefsTest, ADamagedTrailerRestoresTheDefaultsAndFails) {
  const Settings defaults = Of(*doc);
  struct Case {
    long version;
    Bytes bytes;
  };
  std::vector<Case> cases;
  for (long version : {29L, 54L, 55L, 80L}) {
    const Bytes whole = Trailer(version, kCustListColumns, 2);
    // Cut anywhere: in the columns, between the sequences, inside one.
    for (size_t cut : {size_t(9), size_t(40), size_t(91), size_t(95), whole.size() - 50, whole.size() - 1})
      cases.push_back({version, Bytes(whole.begin(), whole.begin() + long(std::min(cut, whole.size() - 1)))});
    // More columns than the data holds.
    Bytes counted = whole;
    // Bytes 8 and 9 are the column count, high byte first: 0x03E8 is 1000 columns, far more than
    // the remaining data can supply.
    counted[8] = 0x03;
    counted[9] = 0xE8;
    cases.push_back({version, counted});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.bytes.size());
    ImportSequence changed;
    doc->GetImportFormat(&changed);
    // The document is moved off its defaults before each load. Without this, a load that failed
    // and left everything alone would pass, because the previous case had already restored the
    // defaults.
    changed.delimiter = 1;
    doc->SetImportFormat(&changed);
    auto in = Reading(c.version, c.bytes);
    // The failure has to reach the caller, and the document must end up neither half loaded nor
    // with its earlier settings, but with the complete defaults.
    EXPECT_EQ(FailureOf([&] { doc->LoadPrefs(in.get()); }), kFailEndOfData);
    EXPECT_TRUE(Same(Of(*doc), defaults));
  }
}

}  // namespace c_customer_doc_test
}  // namespace recordstest

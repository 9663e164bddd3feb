/*
 * Checks how a customer changes between its data depths, full, partial, list entry and reference,
 * and how it is written to and read from streams. Sample builds a customer with known contents,
 * SampleEntryOf describes the packed entry it must give, and packedtest::Write turns that
 * description into bytes to compare with. StoredAt and LoadedAt take a customer through a stream
 * at a chosen depth and version. The last tests put together older stored forms by hand, load
 * them, and then cut them short at each byte.
 */
#include "contacts/records/CCustomer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustLink.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CMemo.h"
#include "platform/resources/Resources.h"
#include "contacts/records/ContactRecords.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "tests/contacts/records/PackedEntryBytes.h"

namespace recordstest {
namespace c_customer_test {

std::string S(const CString& s) { return static_cast<const char*>(s); }

class CustomerTest : public RecordsTest {
 protected:
  void SetUp() override {
    // The base setup has to run first, because RegisterContactRecords replaces the entry maker it
    // installed.
    RecordsTest::SetUp();
    RegisterContactRecords();  // the real packed entry in place of the stand-in
    // The region is fixed because the answers for town and state depend on it. Tests that change
    // it do so themselves.
    UseRegion(2);
  }
};

// The code doubles as the name, so one word identifies the property. With person set, its value
// belongs to a single address and not to the whole customer.
CCustProp* Definition(const char* code, short type, bool person = false) {
  auto* prop = new CCustProp;
  prop->SetStringID(CString(code));
  prop->SetName(code);
  prop->SetPropType(type);
  prop->SetPersonLevel(person);
  return prop;
}

// Each text is the field's own word followed by the address number, such as "Phone 2". A value
// from the wrong field or the wrong address is then visible at once.
void FillAddress(CAddress* a, int n) {
  const std::string i = " " + std::to_string(n);
  a->SetFirstName(("First" + i).c_str());
  a->SetLastName(("Last" + i).c_str());
  a->SetTitle(("Title" + i).c_str());
  a->SetJobTitle(("Job" + i).c_str());
  a->SetAddress1(("Line1" + i).c_str());
  a->SetAddress2(("Line2" + i).c_str());
  a->SetPostCode(("Post" + i).c_str());
  a->SetTown(("Town" + i).c_str());
  a->SetCountry(("Country" + i).c_str());
  a->SetPhone(("Phone" + i).c_str());
  a->SetFax(("Fax" + i).c_str());
  a->SetEMail(("Mail" + i).c_str());
  a->SetNotes(("Notes" + i).c_str());
  a->SetState(("State" + i).c_str());
  a->SetWebSite(("Web" + i).c_str());
  a->SetSalesmanNum(100 + n);
  // The number is used as a set of bits. Address 3 has bits 1 and 2 both on, which the shortlist
  // checks in DepthMoves rely on.
  a->SetShortlistAttrs(static_cast<unsigned char>(n));
}

// Three addresses (the second the default, the third the delivery
// address), a company number value, a text value of the second person
// and one link to another customer of the same file.
std::unique_ptr<CCustomer> Sample() {
  auto customer = std::make_unique<CCustomer>(false);
  // A new full customer already has one empty address, so two more make the three that are filled
  // below.
  customer->GetNewAddress();
  customer->GetNewAddress();
  for (int i = 1; i <= 3; ++i) FillAddress(customer->GetAddressByIndex(i), i);
  CCustHeader* header = customer->GetHeader();
  header->SetName("Acme Ltd");
  header->SetCode("ACME");
  header->SetLastText("Called");
  header->SetPendingText("Visit");
  header->SetDomainText("acme.com");
  // The value needs 33 bits. Packing drops the top one and leaves 0xF0000001.
  header->SetLastTime(0x1F0000001LL);  // only the low 32 bits are packed
  header->SetPendingTime(77);
  // Clears the attributes a region may have switched on by default, so the expected entry flags
  // hold in any region.
  header->SetAttr(kCustAttrPostCodeAfter | kCustAttrDontLinkEMails, false);
  header->SetHasState(true);
  header->SetResTimeStamp(4242);
  // The header keeps address ids, not positions. Ids are handed out by the customer, so they are
  // looked up here instead of being written as numbers.
  header->SetDefaultID(customer->GetAddrIDByIndex(2));
  header->SetDeliveryID(customer->GetAddrIDByIndex(3));
  // Both definitions are deleted when this function returns, while the values made from them live
  // on in the customer.
  std::unique_ptr<CCustProp> size(Definition("SIZE", kPropNumber));
  std::unique_ptr<CCustProp> note(Definition("NOTE", kPropText, true));
  customer->AddNewPropValue(size.get())->SetNumValue(12.5);
  customer->AddNewPropValue(note.get(), customer->GetAddrIDByIndex(2))->SetTextValue("hello");
  auto* link = new CCustLink;
  const long sister = 7;
  FileRef none{};
  // The empty file name with sub-file 7 stands for a customer of the same file.
  link->SetFileSpec(&none, &sister);
  link->SetName("Sister");
  customer->GetChildLinkList()->Append(link);
  return customer;
}

// Must be kept in step with Sample. It reads the address ids from the customer because they are
// not known beforehand, and it needs the property values still at hand, so it is called before the
// customer drops to list-entry depth.
packedtest::Entry SampleEntryOf(CCustomer& c) {
  packedtest::Entry e;
  e.lastTime = 0xF0000001;
  e.pendingTime = 77;
  // The first string is the document numbers. The sample has none, and an empty field is packed as
  // a lone return character.
  e.customerStrings = {"\r", "ACME", "Acme Ltd", "Called", "Visit", "acme.com"};
  for (int i = 1; i <= 3; ++i) {
    e.addressStrings.push_back(packedtest::AddressStrings(i));
    e.records.push_back({c.GetAddrIDByIndex(i), 100ul + i, static_cast<unsigned char>(i)});
  }
  // The entry holds both the id and the position of the default address, and the same pair for the
  // delivery address.
  e.defaultID = c.GetAddrIDByIndex(2);
  e.defaultIndex = 2;
  e.deliveryID = c.GetAddrIDByIndex(3);
  e.deliveryIndex = 3;
  e.flags = kEntryHasLinks;
  e.flags2 = kEntryHasState;
  auto* size = static_cast<CCustPropValue*>(c.GetPropValueList()->NthItem(1));
  // A number value is packed with its display text and its eight bytes in big-endian order. The
  // text is asked of the customer because its formatting is not what is tested here.
  e.values.push_back({"SIZE", S(size->GetValueName()), 0, kPropNumber, packedtest::BigEndianDouble(12.5)});
  // A text value carries the text itself and the id of the person it belongs to, with no number
  // bytes.
  e.values.push_back({"NOTE", "hello", c.GetAddrIDByIndex(2), kPropText, {}});
  e.links.push_back({true, 7, "", "Sister"});
  return e;
}

// A customer's stored form at a stream depth, after the version word.
Bytes StoredAt(CCustomer& customer, long depth, long version = kStreamVersion) {
  CDBStream s(version);
  // The depth has to be set before storing, since it decides which parts the customer writes.
  s.SetDataDepth(depth);
  customer.StoreDB(&s);
  return Payload(s);
}

std::unique_ptr<CCustomer> LoadedAt(const Bytes& payload, long depth, long version = kStreamVersion) {
  auto in = streamtest::Reading(version, payload);
  in->SetDataDepth(depth);
  // Loading starts from a reference customer, the smallest depth, so whatever it holds afterwards
  // came from the stream.
  auto customer = std::make_unique<CCustomer>(true);
  customer->LoadDB(in.get());
  // The position counts the version word of 4 bytes in front of the payload. A load that stops
  // early or skips a field fails here, even if the values look right.
  EXPECT_EQ(in->GetLoadPosition(), long(payload.size()) + 4) << "read to its end";
  return customer;
}

TEST_F(CustomerTest, NewCustomersAndTheirParts) {
  CCustomer full(false);
  EXPECT_EQ(full.GetDataDepth(), kCustDepthFull);
  ASSERT_TRUE(full.IsLoaded());
  // A new full customer comes with one address, whose display is empty.
  EXPECT_EQ(full.GetAddressList()->GetNumItems(), 1);
  EXPECT_TRUE(full.GetAddressByIndex(1)->EmptyDisplay());
  // Error 39 means the data asked for does not exist at this depth. A full customer has no packed
  // entry, and a reference customer below has neither header nor lists.
  EXPECT_EQ(FailureOf([&] { full.GetListData(); }), 39);

  CCustomer entry(true);
  EXPECT_EQ(entry.GetDataDepth(), kCustDepthReference);
  EXPECT_FALSE(entry.GetListData()->HasData());
  EXPECT_EQ(FailureOf([&] { entry.GetLists(); }), 39);
  EXPECT_EQ(FailureOf([&] { entry.GetHeader(); }), 39);
  EXPECT_EQ(FailureOf([&] { entry.SetCode(CString("X")); }), 39) << "changes need the full data";

  FileRef file{};
  file.name[0] = 4;
  std::memcpy(file.name + 1, "Acme", 4);
  // The sub-file number also becomes the record id and the element id, so all three must agree.
  CCustomer inGroup(&file, 12, true);
  EXPECT_EQ(inGroup.GetSubFileIndexID(), 12);
  EXPECT_EQ(inGroup.GetResID(), 12);
  EXPECT_EQ(inGroup.GetDBElementID(), 12);
  FileRef back{};
  long sub = 0;
  inGroup.GetFileSpec(&back, &sub);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.name + 1), back.name[0]), "Acme");
  EXPECT_EQ(sub, 12);
}

TEST_F(CustomerTest, PackedEntryOfACustomerByteForByte) {
  auto customer = Sample();
  // The entry is packed straight from the customer, which stays at full depth.
  CCustHandle entry(customer.get());
  EXPECT_EQ(entry.Block(), packedtest::Write(SampleEntryOf(*customer)).bytes);
}

TEST_F(CustomerTest, FieldsOfAPackedCustomerByIndexAndRegion) {
  auto customer = Sample();
  customer->SetDataDepth(kCustDepthListEntry);
  struct Case {
    short region;
    long field;
    long index;
    const char* answer;
  };
  // Index 0 means the default address, here the second, and -1 the delivery address, here the
  // third. A positive index counts from 1, and 4 lies past the three addresses and gives the empty
  // field, a lone return character.
  const Case cases[] = {
      {2, kEntryDocNumbers, 0, "\r"},     {2, kEntryCode, 0, "ACME"},         {2, kEntryName, 0, "Acme Ltd"},
      {2, kEntryLastText, 0, "Called"},   {2, kEntryPendingText, 0, "Visit"}, {2, kEntryDomains, 0, "acme.com"},
      {2, kEntryWholeContact, 0, "First 2 Last 2"}, {2, kEntryFirstName, -1, "First 3"},
      {2, kEntryLastName, 2, "Last 2"},   {2, kEntryTitle, 4, "\r"},          {2, kEntryJobTitle, 0, "Job 2"},
      {2, kEntryAddress1, -1, "Line1 3"}, {2, kEntryAddress2, 2, "Line2 2"},  {2, kEntryPostCode, 0, "Post 2"},
      {2, kEntryTown, 2, "Town 2"},       {2, kEntryCountry, 0, "Country 2"}, {2, kEntryPhone, 2, "Phone 2"},
      {2, kEntryPhone, 0, "Phone 2"},     {2, kEntryPhone, -1, "Phone 3"},    {2, kEntryPhone, 4, "\r"},
      {2, kEntryFax, 0, "Fax 2"},         {2, kEntryEMail, 0, "Mail 2"},      {2, kEntryNotes, 0, "Notes 2"},
      {2, kEntryState, 0, "State 2"},     {2, kEntryWebSite, -1, "Web 3"},
      {2, kEntryTitleWholeName, 2, "Title 2 First 2 Last 2"}, {2, kEntryTitleLastName, -1, "Title 3 Last 3"},
      {2, kEntryWholeAddress, 2, "Line1 2\rLine2 2\rPost 2 Town 2 State 2\rCountry 2"},
      {1, kEntryTown, 2, "Town 2"},       {1, kEntryState, 2, "State 2"},
  };
  CCustHandle* entry = customer->GetListData();
  for (const Case& c : cases) {
    // The region is set for each case because the entry works out its answer when asked, not when
    // packed.
    UseRegion(c.region);
    const std::string answer = S(entry->GetStringData(c.field, c.index));
    // The layout of a whole address varies, so only its parts are looked for and the exact
    // comparison below is skipped.
    if (c.field == kEntryWholeAddress) {
      // The layout is the address record's; the parts must all be there.
      for (const char* part : {"Line1 2", "Line2 2", "Post 2", "Town 2", "Country 2"})
        EXPECT_NE(answer.find(part), std::string::npos) << answer;
      continue;
    }
    EXPECT_EQ(answer, c.answer) << "field " << c.field << " index " << c.index << " region " << c.region;
  }
  UseRegion(2);
  EXPECT_EQ(entry->GetNumber(kEntryLastTime), 0xF0000001L) << "the low 32 bits";
  EXPECT_EQ(entry->GetNumber(kEntryPendingTime), 77);
  EXPECT_EQ(entry->GetNumber(kEntryFlags), kEntryHasLinks);
  EXPECT_EQ(entry->GetNumber(kEntryDefaultID), customer->GetDefaultAddrID());
  EXPECT_EQ(entry->GetNumber(kEntryDefaultIndex), 2);
  EXPECT_EQ(entry->GetNumber(kEntryDeliveryIndex), 3);
  EXPECT_EQ(entry->GetNumber(kEntryFlags2), kEntryHasState);
}

TEST_F(CustomerTest, ListEntryFieldsInRegionOneWithoutAStateLine) {
  auto customer = Sample();
  // The flag must be cleared while the customer is still full. The next line packs the entry, and
  // the header is gone after that.
  customer->GetHeader()->SetHasState(false);
  customer->SetDataDepth(kCustDepthListEntry);
  UseRegion(1);
  // In region 1 an entry without the state flag has its town field read as the state: "Town 2"
  // moves to the state and the town is empty. Region 2 below reads the same bytes without this
  // change.
  EXPECT_EQ(S(customer->GetTown(2)), "") << "the stored town is the state";
  EXPECT_EQ(S(customer->GetState(2)), "Town 2");
  EXPECT_TRUE(customer->GetHasState());
  UseRegion(2);
  EXPECT_EQ(S(customer->GetTown(2)), "Town 2");
  EXPECT_FALSE(customer->GetHasState());
}

TEST_F(CustomerTest, DepthMoves) {
  auto customer = Sample();
  // Taken while the customer is full, to check that the packed entry finds the same id at position
  // 2.
  const long phoneID = customer->GetAddrIDByIndex(2);
  customer->SetDataDepth(kCustDepthListEntry);
  // At list-entry depth header and lists are gone, so the answers below must come from the packed
  // entry alone.
  EXPECT_EQ(FailureOf([&] { customer->GetHeader(); }), 39);
  EXPECT_EQ(FailureOf([&] { customer->GetLists(); }), 39);
  EXPECT_EQ(customer->GetResTimeStamp(), 4242ul) << "the header's stamp";
  EXPECT_EQ(S(customer->GetName()), "Acme Ltd");
  EXPECT_EQ(S(customer->GetCode()), "ACME");
  EXPECT_EQ(S(customer->GetDomainListString()), "acme.com");
  EXPECT_EQ(customer->GetNumAddresses(), 3);
  EXPECT_EQ(S(customer->GetPhone(1)), "Phone 1");
  EXPECT_EQ(S(customer->GetPhone(0)), "Phone 2");
  EXPECT_EQ(customer->GetAddrIndexByID(phoneID), 2);
  EXPECT_EQ(customer->GetSalesmanNum(3), 103ul);
  EXPECT_TRUE(customer->GetOnEMailShortlist(3, 1));
  EXPECT_TRUE(customer->GetOnEMailShortlist(3, 2));
  bool found = false;
  // Address 0 is enough to find a value that belongs to the whole customer.
  EXPECT_EQ(customer->FindNumPropValueByCode("SIZE", 0, &found), 12.5);
  EXPECT_TRUE(found);
  EXPECT_EQ(S(customer->FindTextPropValueByCode("NOTE", 0, &found)), "hello") << "the default address's value";
  // The value belongs to the second address, so asking for the first one finds nothing: the text
  // is empty and the flag is turned off.
  EXPECT_EQ(S(customer->FindTextPropValueByCode("NOTE", customer->GetAddrIDByIndex(1), &found)), "");
  EXPECT_FALSE(found);
  CString name;
  // No file is given, so the link is matched by its sub-file number 7, and the stored name is
  // passed back.
  EXPECT_TRUE(customer->HasChildLink(nullptr, 7, name));
  EXPECT_EQ(S(name), "Sister");

  // The same depth again changes nothing.
  CCustHandle* entry = customer->GetListData();
  customer->SetDataDepth(kCustDepthListEntry);
  // The same object must come back: asking for the current depth may not pack again, as callers
  // could be holding the pointer.
  EXPECT_EQ(customer->GetListData(), entry);

  // Partial: header and lists made, the entry answers until the addresses
  // are loaded.
  customer->SetModDate(99);
  customer->SetDataDepth(kCustDepthPartial);
  EXPECT_EQ(customer->GetListData(), entry) << "kept";
  EXPECT_FALSE(customer->IsLoaded());
  EXPECT_EQ(S(customer->GetPhone(1)), "Phone 1");
  EXPECT_EQ(S(customer->GetName()), "Acme Ltd") << "the entry wins while there is one";
  // One loaded address is enough to switch the source. The count falls from the entry's 3 to 1,
  // and the phone is that of the new empty address.
  customer->GetAddressList()->Append(new CAddress);
  EXPECT_EQ(customer->GetNumAddresses(), 1);
  EXPECT_EQ(S(customer->GetPhone(1)), "") << "the loaded addresses answer";
  EXPECT_EQ(customer->GetModDate(), 99ul);

  // Reference: the modification date goes, the entry stays.
  customer->SetDataDepth(kCustDepthReference);
  EXPECT_EQ(customer->GetModDate(), 0ul);
  EXPECT_EQ(customer->GetListData(), entry);
  // The header made at partial depth is still there, unlike at list-entry depth.
  EXPECT_NE(customer->GetHeader(), nullptr);

  // Back to full: the entry goes.
  customer->SetDataDepth(kCustDepthFull);
  // Full data replaces the entry, so asking for it fails again as it does for a new customer.
  EXPECT_EQ(FailureOf([&] { customer->GetListData(); }), 39);
}

TEST_F(CustomerTest, LeavingFullDepthForReferenceOrPartialPacksTheEntry) {
  for (long depth : {kCustDepthReference, kCustDepthPartial}) {
    auto customer = Sample();
    customer->SetDataDepth(depth);
    // The comparison works at these depths because header and lists are kept, so SampleEntryOf can
    // still read them after the entry was packed.
    EXPECT_EQ(customer->GetListData()->Block(), packedtest::Write(SampleEntryOf(*customer)).bytes) << depth;
    EXPECT_TRUE(customer->IsLoaded()) << "header and lists kept";
  }
}

TEST_F(CustomerTest, ACopyOwnsEverythingItHolds) {
  auto source = Sample();
  // Asks for the domain list before copying, so that the copy is made from a customer that has
  // one.
  source->GetDomainList();
  std::unique_ptr<CCustomer> full(source->Copy());
  // The second copy is taken at partial depth, where the customer holds its header, its lists and
  // the packed entry at once. All three must be copied.
  source->SetDataDepth(kCustDepthPartial);
  std::unique_ptr<CCustomer> partial(source->Copy());
  // With the source deleted, anything the copies still shared with it would be gone.
  source.reset();
  EXPECT_EQ(S(full->GetName()), "Acme Ltd");
  EXPECT_EQ(S(full->GetPhone(-1)), "Phone 3");
  // The copied address names the copy as its container, not the deleted source. The copy also
  // starts without a document of its own.
  EXPECT_EQ(full->GetAddressByIndex(1)->GetContainerObject(), full.get());
  EXPECT_EQ(full->GetFileSaveDoc(), nullptr);
  EXPECT_EQ(S(partial->GetListData()->GetStringData(kEntryName, 0)), "Acme Ltd");
  EXPECT_EQ(S(partial->GetHeader()->GetCode()), "ACME");
  EXPECT_EQ(partial->GetChildLinkList()->GetNumItems(), 1);
}

TEST_F(CustomerTest, AHeaderThatResignsIsReplaced) {
  CCustomer customer(false);
  CCustHeader* old = customer.GetHeader();
  auto* successor = new CCustHeader;
  successor->SetCode("NEW");
  // The resigning header names its successor, and the customer hears of it as a dependent and
  // takes the new header over.
  old->HandInResignation(successor);
  EXPECT_EQ(customer.GetHeader(), successor);
  EXPECT_EQ(S(customer.GetCode()), "NEW");
  CCustHeader stranger;
  // The same notice from a header the customer does not own must be ignored, otherwise any
  // resignation could replace its header.
  customer.ProviderChanged(&stranger, kChangeResigned, &stranger);
  EXPECT_EQ(customer.GetHeader(), successor) << "only its own header's notice counts";
}

TEST_F(CustomerTest, RecordsMadeFromACustomer) {
  auto customer = Sample();
  customer->SetSubFileIndexID(5);
  // With the second argument true the link gets the default label as its name. The customer's own
  // name goes into the contact display.
  CCustLink labelled(customer.get(), true);
  EXPECT_EQ(S(labelled.GetName()), plat::IndString(kCustLinkLabelList, kCustLinkDefaultLabel));
  EXPECT_EQ(S(labelled.GetLastContactDisplay()), "Acme Ltd");
  FileRef own{};
  customer->GetFileSpec(&own, nullptr);
  // A link matches only when the file and the sub-file number both agree: 5 does, 6 does not.
  EXPECT_TRUE(labelled.MatchesRef(&own, 5));
  EXPECT_FALSE(labelled.MatchesRef(&own, 6));
  // With the name empty, the display falls back to the contact of the default address, the second.
  customer->SetName("");
  CCustLink unlabelled(customer.get(), false);
  EXPECT_EQ(S(unlabelled.GetName()), "");
  EXPECT_EQ(S(unlabelled.GetLastContactDisplay()), "First 2 Last 2") << "the default address's whole contact";

  // A summary marks automatic to-dos only when it has some, whatever
  // history the customer has.
  customer->GetMemoList()->Append(new CMemo);
  customer->SetLabel(6);
  CCustomerSummary summary;
  // Packs the customer into the summary's own entry and takes over its label.
  summary.MakeHeader(customer.get());
  EXPECT_EQ(summary.GetLabel(), 6);
  // The memo sets its own flag. The to-do flag stays off because the summary's list is empty.
  EXPECT_TRUE(summary.GetHeader()->GetFlag(kEntryHasMemos));
  EXPECT_FALSE(summary.GetHeader()->GetFlag(kEntryHasAutoTodos));
}

// ---- stored forms

TEST_F(CustomerTest, StoredFormAtListDepthByteForByte) {
  auto customer = Sample();
  // The expected bytes are worked out first, because the lists they are read from are gone at
  // list-entry depth.
  const Bytes block = packedtest::Write(SampleEntryOf(*customer)).bytes;
  customer->SetDataDepth(kCustDepthListEntry);
  customer->SetModDate(0xC0FFEE);
  customer->SetLabel(3);
  customer->SetSubFileIndexID(21);
  // The order is the record part with its time stamp, the flag 01 for an entry, modification date,
  // label, sub-file number, the block behind its length, and an empty file reference.
  const Bytes expected = Cat({PlainPart(49, 4242), Hex("01"), Word(0xC0FFEE), Short(3), Word(21),
                              Word(block.size()), block, Hex("00")});
  EXPECT_EQ(ToHex(StoredAt(*customer, 1)), ToHex(expected));
  auto back = LoadedAt(expected, 1);
  EXPECT_EQ(back->GetDataDepth(), kCustDepthListEntry);
  EXPECT_EQ(back->GetModDate(), 0xC0FFEEul);
  EXPECT_EQ(back->GetLabel(), 3);
  EXPECT_EQ(back->GetSubFileIndexID(), 21);
  // The record id is not stored apart: it follows the sub-file number that was read.
  EXPECT_EQ(back->GetResID(), 21);
  EXPECT_EQ(back->GetListData()->Block(), block);
  // Storing what was read gives the same bytes again, so nothing was lost or added on the way.
  EXPECT_EQ(ToHex(StoredAt(*back, 1)), ToHex(expected));

  // At the other depths only the record part and the flag.
  EXPECT_EQ(StoredAt(*customer, 0), Cat({PlainPart(49, 4242), Hex("01")}));
  // A full customer in a stream of depth -1 writes only its record part and the flag as well.
  CCustomer full(false);
  full.SetResTimeStamp(5);
  EXPECT_EQ(StoredAt(full, -1), Cat({PlainPart(49, 5), Hex("01")}));
}

TEST_F(CustomerTest, AReferenceCustomerAtListDepthKeepsLabelAndFile) {
  FileRef none{};
  CCustomer customer(&none, 0, true);
  customer.SetLabel(-4);
  // The flag 00 says that no entry follows, so date, sub-file number and block are left out. The
  // label -4 is stored as the 16-bit value 0xFFFC.
  const Bytes expected = Cat({PlainPart(49), Hex("00"), Short(0xFFFC), Hex("00")});
  EXPECT_EQ(StoredAt(customer, 1), expected);
  auto back = LoadedAt(expected, 1);
  EXPECT_EQ(back->GetDataDepth(), kCustDepthReference);
  EXPECT_EQ(back->GetLabel(), -4);
}

TEST_F(CustomerTest, StoresThatCouldNotBeReadBackFailWithElevenBeforeWriting) {
  auto listed = Sample();
  listed->SetDataDepth(kCustDepthListEntry);
  CCustomer reference(true);
  CCustomer noEntry(false);
  noEntry.SetDataDepth(kCustDepthPartial);
  // Takes the entry away by hand, which leaves a partial customer with nothing to write into a
  // list stream.
  noEntry.SetListData(nullptr);
  struct Case {
    const char* what;
    CCustomer* customer;
    long streamDepth;
  };
  const Case cases[] = {
      {"a list entry into a full stream", listed.get(), -1},
      {"a reference into a full stream", &reference, -1},
      {"a reference into a stream of depth 0", &reference, 0},
      {"a reference into a stream of depth 2", &reference, 2},
      {"no entry into a list stream", &noEntry, 1},
  };
  for (const Case& c : cases) {
    CDBStream s(kStreamVersion);
    s.SetDataDepth(c.streamDepth);
    EXPECT_EQ(FailureOf([&] { c.customer->StoreDB(&s); }), 11) << c.what;
    // Only the version word is there, so the check has to come before the first write.
    EXPECT_EQ(s.GetStoredLength(), 4) << c.what << ": nothing written";
  }
}

// The old forms: the record part before version 35 holds an old element
// id; file references are 68 bytes up to version 53 and hold a 32-byte
// volume field up to 77.
Bytes OldRecordPart(unsigned short tag) { return Cat({Tag(tag), Word(0), Word(0)}); }
Bytes EmptyFileRef(long version) {
  // The limits belong to the older form: version 53 gives 68 zero bytes, 54 to 77 give 37, and
  // from 78 on a single zero byte is left.
  if (version <= 53) return Bytes(68, 0);
  if (version <= 77) return Bytes(37, 0);
  return Hex("00");
}

// A full customer as versions 29 and 30 kept it in a list: header "Old Co"
// with code "OC" and default address 5, one address (id 5, phone "123"),
// and no property values: an empty list at version 29, which always has
// one, and the flag saying there is none at version 30.
Bytes OldFullForm(long version) {
  // Only the last name, phone and a few others matter to the checks, but each string has to be
  // present, since the fields are read in order without names.
  const Bytes address = Cat({Tag(82), Word(5), Word(0), Z("Ann"), Z("Lee"), Z(""), Z(""), Z("1 Road"), Z(""),
                             Z("PC"), Z("Town"), Z(""), Z("123"), Z(""), Z("a@b.c"), Z("Nobody"), Z("n")});
  // A list is its tag 67, a zero word, its items and a closing zero short. The word 777 is the
  // modification date and the short 2 behind it the label.
  Bytes out = Cat({OldRecordPart(49), Hex("01"), Tag(85), Word(0), Z("Old Co"), Word(0), Hex("00"), Z("OC"),
                   Word(5), Z(""), Word(0), Z(""), Word(0), Word(777), Short(2), Word(5), Tag(67), Word(0), address,
                   Short(0), EmptyFileRef(version)});
  return Cat({out, version >= 30 ? Hex("00") : Cat({Tag(67), Word(0), Short(0)})});
}

TEST_F(CustomerTest, EveryVersionOfTheListFormReadsBack) {
  const Bytes block = packedtest::Write(packedtest::SampleEntry()).bytes;
  struct Case {
    long version;
    Bytes payload;
    long depth;
    long subFile;
    short label;
    bool entry;
  };
  // The versions sit on both sides of each change of form. The sub-file number appears from 54 on,
  // a reference has a label at 33 but not at 32, and the packed block is kept only at 80. Earlier
  // blocks are read past, and LoadedAt checks that the load still reaches the end.
  const Case cases[] = {
      {80, Cat({PlainPart(49), Hex("01"), Word(9), Short(2), Word(21), Word(block.size()), block, Hex("00")}), 1,
       21, 2, true},
      {79, Cat({PlainPart(49), Hex("01"), Word(9), Short(2), Word(21), Word(block.size()), block, Hex("00")}), 1,
       21, 2, false},
      {54, Cat({PlainPart(49), Hex("01"), Word(9), Short(2), Word(21), Word(block.size()), block, EmptyFileRef(54)}),
       1, 21, 2, false},
      {53, Cat({PlainPart(49), Hex("01"), Word(9), Short(2), Word(block.size()), block, EmptyFileRef(53)}), 1, 0, 2,
       false},
      {31, Cat({OldRecordPart(49), Hex("01"), Word(9), Short(2), Word(block.size()), block, EmptyFileRef(31)}), 1, 0,
       2, false},
      {33, Cat({OldRecordPart(49), Hex("00"), Short(6), EmptyFileRef(33)}), 0, 0, 6, false},
      {32, Cat({OldRecordPart(49), Hex("00")}), 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    auto customer = LoadedAt(c.payload, 1, c.version);
    EXPECT_EQ(customer->GetDataDepth(), c.depth) << c.version;
    EXPECT_EQ(customer->GetSubFileIndexID(), c.subFile) << c.version;
    EXPECT_EQ(customer->GetLabel(), c.label) << c.version;
    EXPECT_EQ(customer->GetListData()->HasData(), c.entry) << c.version << ": older entries are packed again";
    // A reference stores no modification date, so there is nothing to compare for the last two
    // cases.
    if (c.depth == 1) {
      EXPECT_EQ(customer->GetModDate(), 9ul) << c.version;
    }
  }
}

TEST_F(CustomerTest, FullRecordsOfTheOldestVersionsArePackedOnLoad) {
  for (long version : {29L, 30L}) {
    auto customer = LoadedAt(OldFullForm(version), 1, version);
    // The stream holds a full record, yet the customer ends as a list entry. Asking for the header
    // fails, so the values below come from the entry packed during the load.
    EXPECT_EQ(customer->GetDataDepth(), kCustDepthListEntry) << version;
    EXPECT_EQ(FailureOf([&] { customer->GetHeader(); }), 39) << version;
    EXPECT_EQ(S(customer->GetName()), "Old Co") << version;
    EXPECT_EQ(S(customer->GetCode()), "OC") << version;
    EXPECT_EQ(customer->GetNumAddresses(), 1) << version;
    // Index 0 goes through the default address. It finds the phone only if id 5 was carried over
    // for both the header and the address.
    EXPECT_EQ(S(customer->GetPhone(0)), "123") << version;
    EXPECT_EQ(customer->GetDefaultAddrID(), 5) << version;
    EXPECT_EQ(customer->GetModDate(), 777ul) << version;
    EXPECT_EQ(customer->GetLabel(), 2) << version;
  }
}

TEST_F(CustomerTest, EveryCutOfTheListFormFailsAsDamagedData) {
  const Bytes block = packedtest::Write(packedtest::SampleEntry()).bytes;
  struct Form {
    long version;
    Bytes payload;
  };
  // One form for each layout that holds customer data: the full record, the bare block, the two
  // kinds of record part, and the block with a sub-file number in front.
  const Form forms[] = {
      {30, OldFullForm(30)},
      {31, Cat({OldRecordPart(49), Hex("01"), Word(9), Short(2), Word(block.size()), block, EmptyFileRef(31)})},
      {53, Cat({PlainPart(49), Hex("01"), Word(9), Short(2), Word(block.size()), block, EmptyFileRef(53)})},
      {54, Cat({PlainPart(49), Hex("01"), Word(9), Short(2), Word(21), Word(block.size()), block, EmptyFileRef(54)})},
      {80, Cat({PlainPart(49), Hex("01"), Word(9), Short(2), Word(21), Word(block.size()), block, Hex("00")})},
  };
  for (const Form& f : forms) {
    // The whole form must load first. Only then do the failures below prove that the cut caused
    // them and not a mistake in the bytes.
    ASSERT_EQ(FailureOf([&] { LoadedAt(f.payload, 1, f.version); }), 0) << f.version;
    // Runs from an empty payload to one byte short of the whole, so each field is cut at its start
    // and inside.
    for (std::size_t cut = 0; cut < f.payload.size(); ++cut) {
      const Bytes part(f.payload.begin(), f.payload.begin() + long(cut));
      auto in = streamtest::Reading(f.version, part);
      in->SetDataDepth(1);
      // Each cut gets a new customer, so that no earlier attempt can affect the depth checked
      // below.
      CCustomer customer(true);
      EXPECT_EQ(FailureOf([&] { customer.LoadDB(in.get()); }), kFailEndOfData) << f.version << " cut at " << cut;
      // The depth may change only after everything was read. A failed load that had already raised
      // it would leave a customer claiming data it lacks.
      EXPECT_EQ(customer.GetDataDepth(), kCustDepthReference) << "left as it was";
    }
  }
}

}  // namespace c_customer_test
}  // namespace recordstest

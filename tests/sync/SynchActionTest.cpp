// The synchronisation log's lines and the readable descriptions of records
// they and the conflicts show, and copying a record from one side to the
// other.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contacts/records/CAddress.h"
#include "contacts/records/CMemo.h"
#include "documents/shared/CLastSynchList.h"
#include "documents/shared/CSynchRecord.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "store/recordfile/ObjRecord.h"
#include "store/stream/CDBStream.h"
#include "sync/CSynchAction.h"
#include "sync/CSynchDoc.h"
#include "todo/records/CTodo.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "tests/framework/core/FailureCode.h"
#include "tests/sync/MemoryDoc.h"

namespace synch_action_test {

using namespace synchtest;

// The bytes are copied out of the stream's handle before the stream goes out of scope, so the
// result stays valid on its own. The stream's stored length bounds the copy.
template <typename T>
Bytes StoredObject(T* object) {
  CDBStream out(80);
  object->StoreDB(&out);
  const auto* p = reinterpret_cast<const unsigned char*>(*out.GetDBHandle());
  return Bytes(p, p + out.GetStoredLength());
}

std::string Text(const CSynchAction& a) { return a.Text() ? static_cast<const char*>(*a.Text()) : "<none>"; }

// The first byte holds the length and the characters follow it, so {3, 'o', 'l', 'd'} becomes
// "old".
std::string P(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class SynchActionTest : public recordstest::RecordsTest {};

TEST_F(SynchActionTest, EachTypeOfTheTableIsDescribedByItsKindOfRecord) {
  const std::pair<const char*, const char*> cases[] = {
      {"pLOb", "Product"},  {"scFi", "Customer"},        {"qTOb", "Quote"},   {"iVOb", "Invoice"},
      {"mMOb", "Memo"},     {"toDo", "To-Do"},           {"toDA", "To-Do"},   {"aDOb", "Address"},
      {"cPrp", "Custom Property"}, {"cPvl", "Custom Property"}, {"pGrp", "Product Group"},
      {"uPrf", "User Preferences"}, {"wPrf", "Property Defaults"}, {"Cust", ""}, {"cHst", ""},
  };
  for (const auto& [type, text] : cases) {
    // The buffer starts out holding the nine characters "left over". A type without a description
    // must therefore empty it, not merely leave it alone, to match the "" of the last two cases.
    plat::Str255 description = {9, 'l', 'e', 'f', 't', ' ', 'o', 'v', 'e', 'r'};
    GetRecordDescription(plat::FourCCFrom(type), description);
    EXPECT_EQ(P(description), text) << type;
  }
}

TEST_F(SynchActionTest, ARecordLineShowsTheKindStringIDAndName) {
  MemoryDoc doc;
  CMemo memo;
  memo.SetNotes(CString("Call Ann about the prices\rand the delivery"));
  const Bytes memoBytes = StoredObject(&memo);
  // The expected name is asked of the memo itself, so the test follows the memo's own rule for
  // cutting a subject out of the notes.
  const std::string subject = static_cast<const char*>(memo.GetSubject(true, true));
  // With an empty subject the case below would no longer show that a name is found in the
  // contents.
  ASSERT_FALSE(subject.empty());

  struct Case {
    const char* what;
    const char* type;
    Bytes bytes;
    bool withDoc;
    std::string line;
  };
  // The second argument of Header says which strings follow: 1 gives a string id, 2 a name, 3 both
  // in that order, 0 neither. Version 34 leaves only the kind although both strings are there, and
  // so does a header that ends too early. The last case begins with a space, because the separator
  // is written even when the kind is empty.
  const Case cases[] = {
      {"string id and name", "aDOb", Header(80, 3, {"A-1", "Ann Lee"}), false, "Address \"A-1\" \"Ann Lee\""},
      {"a custom property hides its string id", "cPvl", Header(80, 3, {"colour", "Colour"}), false,
       "Custom Property \"Colour\""},
      {"no name without a document", "mMOb", Header(80, 1, {"M-1"}), false, "Memo \"M-1\""},
      {"the name from the contents", "mMOb", memoBytes, true, "Memo \"" + subject + "\""},
      {"too old to read", "aDOb", Header(34, 3, {"A-1", "Ann"}), true, "Address"},
      {"a header cut short", "aDOb", Bytes{0, 0, 0, 80, 0, 50, 0, 0, 0, 1, 0, 1, 0, 50, 'A'}, true, "Address"},
      {"a type not described", "Cust", Header(80, 2, {"Ann"}), false, " \"Ann\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record's number is 4 in each case and appears in none of the expected lines.
    Record rec(c.type, 4, c.bytes);
    const CSynchAction line(kSynchReplaced, kSynchSideRemote, &rec.r, c.withDoc ? &doc : nullptr);
    EXPECT_EQ(line.kind, kSynchReplaced);
    EXPECT_EQ(line.label, kSynchSideRemote);
    EXPECT_EQ(Text(line), c.line);
  }
}

TEST_F(SynchActionTest, DisplayNamesComeFromEachTypesOwnContents) {
  MemoryDoc doc;
  CAddress address;
  address.SetFirstName("Ann");
  address.SetLastName("Lee");
  // The expected name is taken from the address, so the test does not fix how first and last name
  // are joined.
  const std::string whole = static_cast<const char*>(address.GetWholeContact());
  // The header record has the same number as the body it names: quote body 12 finds its name in
  // qTHd 12, and invoice body 13 looks in iVHd 13, which has no name to give.
  doc.records[{FourCC("qTHd"), 12}] = Header(80, 2, {"Spring offer"});
  doc.records[{FourCC("iVHd"), 13}] = Header(80, 0, {});
  CTodo todo(nullptr);
  todo.SetNotes(CString("Ring Ann about the order\rand the delivery"));
  CTodoAuto automatic(static_cast<CTodoDoc*>(nullptr));
  automatic.SetNotes(CString("Quote for Gamma due"));

  // A sub-file image holding one customer header record.
  Bytes sub = Header(80, 0, {});
  // The header's last byte is dropped and the image takes its place, so the image starts one byte
  // before the plain header would have ended.
  sub.pop_back();
  const Bytes customer = Header(80, 2, {"Gamma"});
  // The image takes 28 bytes, so the customer record appended after it starts at offset 28, the
  // value written just before its size. The size is put in a single byte, which holds only while
  // the customer record stays under 256 bytes.
  const Bytes image = {0, 0, 0, 80, 0, 0, 0, 28, 0, 0, 0, 1, 0, 0, 0, 5, 'c', 'H', 'e', 'd', 0, 0, 0, 28, 0, 0, 0,
                       static_cast<unsigned char>(customer.size())};
  sub.insert(sub.end(), image.begin(), image.end());
  sub.insert(sub.end(), customer.begin(), customer.end());

  struct Case {
    const char* what;
    const char* type;
    long id;
    Bytes bytes;
    bool withDoc;
    std::string name;
  };
  // The first to-do's line is cut to 20 characters, "Ring Ann about the o", while the automatic
  // one has 19 and stays whole. Contents that cannot be read give an empty name rather than a
  // failure.
  const Case cases[] = {
      {"a user's preferences", "uPrf", 31, Header(80, 0, {}), false, "31"},
      {"an address", "aDOb", 1, StoredObject(&address), false, whole},
      {"a quote body by its header", "qTOb", 12, Header(80, 0, {}), true, "Spring offer"},
      {"a quote body without a document", "qTOb", 12, Header(80, 0, {}), false, ""},
      {"an invoice header without a name", "iVOb", 13, Header(80, 0, {}), true, ""},
      {"an invoice without a header", "iVOb", 14, Header(80, 0, {}), true, ""},
      {"a sub-file by its customer", "scFi", 5, sub, false, "Gamma"},
      {"a to-do by the first line of its notes", "toDo", 3, StoredObject(&todo), false, "Ring Ann about the o"},
      {"an automatic to-do", "toDA", 4, StoredObject(&automatic), false, "Quote for Gamma due"},
      {"a to-do that cannot be read", "toDo", 5, Header(80, 0, {}), false, ""},
      {"a memo that cannot be read", "mMOb", 1, Bytes{0, 0, 0, 80, 0}, false, ""},
      {"a type without names", "pLOb", 1, Header(80, 2, {"Widget"}), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record rec(c.type, c.id, c.bytes);
    // The old content shows that a record without a name clears the buffer.
    plat::Str255 name = {3, 'o', 'l', 'd'};
    GetRecordName(&rec.r, c.withDoc ? &doc : nullptr, name);
    EXPECT_EQ(P(name), c.name);
  }

  // A long name stops at 255 bytes without splitting a character.
  std::string longName;
  // Each round adds one character of two bytes, 400 bytes in all. 255 bytes would end in the
  // middle of the 128th character, so 127 whole ones remain, which is 254 bytes.
  for (int i = 0; i < 200; ++i) longName += "\xC3\xA9";
  doc.records[{FourCC("qTHd"), 20}] = Header(80, 2, {longName});
  Record body("qTOb", 20, Header(80, 0, {}));
  plat::Str255 name = {};
  GetRecordName(&body.r, &doc, name);
  EXPECT_EQ(P(name), longName.substr(0, 254));
}

TEST_F(SynchActionTest, LinesOfEveryKindAreTimedAndCarryTheirTexts) {
  const CSynchAction plain(kSynchInfoLine, "Connected");
  EXPECT_EQ(plain.kind, kSynchInfoLine);
  EXPECT_EQ(Text(plain), "Connected");
  EXPECT_EQ(plain.time, plat::UInt32(recordstest::FixedNow()));
  // The cast picks the constructor that takes a text. A null text leaves the line without one.
  EXPECT_EQ(Text(CSynchAction(kSynchErrorLine, static_cast<const char*>(nullptr))), "<none>");
  EXPECT_EQ(Text(CSynchAction(kSynchFolderRunStarts)), "<none>");
  // Two shorts pick the constructor that looks its text up by number instead of being handed it.
  const CSynchAction listed(kSynchInfoLine, short(2015), short(8));
  EXPECT_EQ(Text(listed), "Customer");
  // This constructor takes no line kind and sets kSynchProblemLine itself. The 3 is kept as the
  // problem's kind and the 29 as the label.
  const CSynchAction problem(short(3), short(29), "Both changed");
  EXPECT_EQ(problem.kind, kSynchProblemLine);
  EXPECT_EQ(problem.problemKind, 3);
  EXPECT_EQ(problem.label, 29);
  EXPECT_EQ(Text(problem), "Both changed");

  FileRef file{};
  // Seven bytes are copied: the length byte 6 and the six letters.
  std::memcpy(file.name, "\x06Prices", 7);
  MemoryDoc doc;
  doc.file = file;
  EXPECT_EQ(Text(CSynchAction(kSynchFileStarts, 0, nullptr, &doc)), "Prices");
  EXPECT_EQ(Text(CSynchAction(kSynchFileDone, 0, nullptr, &doc)), "Prices");
  // Without a record, only the start and end lines of a file fall back on the document's file
  // name.
  EXPECT_EQ(Text(CSynchAction(kSynchAdded, 0, nullptr, &doc)), "<none>");
}

TEST_F(SynchActionTest, AnEntryIsDescribedByItsOwnNameOrTheRecordsInItsDocument) {
  MemoryDoc doc;
  doc.records[{FourCC("qTHd"), 12}] = Header(80, 2, {"Spring offer"});
  doc.records[{FourCC("qTOb"), 12}] = Header(80, 1, {"Q-12"});
  // The document has no address 1, so this text can come only from the entry's own fields.
  CSynchRecord named(FourCC("aDOb"), 1);
  named.SetStringID("A-1");
  named.SetName("Ann");
  EXPECT_EQ(std::string(SynchEntryDescription(&named, &doc)), "Address \"A-1\" \"Ann\"");
  // The entry has no name, so it is looked up in the document, where header 12 supplies it.
  // Without a document the name is left out.
  CSynchRecord body(FourCC("qTOb"), 12);
  body.SetStringID("Q-12");
  EXPECT_EQ(std::string(SynchEntryDescription(&body, &doc)), "Quote \"Q-12\" \"Spring offer\"");
  EXPECT_EQ(std::string(SynchEntryDescription(&body, nullptr)), "Quote \"Q-12\"");
  // A record the document does not have leaves just the kind and raises no failure.
  CSynchRecord gone(FourCC("qTOb"), 99);
  EXPECT_EQ(std::string(SynchEntryDescription(&gone, &doc)), "Quote");
  // A custom property's string id is not shown, as in the record lines, and with no name either
  // only the kind is left.
  CSynchRecord property(FourCC("cPrp"), 3);
  property.SetStringID("colour");
  EXPECT_EQ(std::string(SynchEntryDescription(&property, nullptr)), "Custom Property");
}

TEST_F(SynchActionTest, ARunsNewRecordStartsFromTheLocalFilesStamp) {
  MemoryDoc doc;
  // The top bit is set, so the stamp compares equal only if it is carried as an unsigned value.
  doc.fileStamp = 0x9000000A;
  CLastSynchList last(&doc);
  EXPECT_EQ(last.ownStamp, 0x9000000Au);
  EXPECT_EQ(last.peerStamp, 0u);
  EXPECT_EQ(last.connectionKind, kSynchConnectionFile);
  EXPECT_EQ(last.modemSpeed, kDefaultModemSpeed);
  EXPECT_EQ(last.GetResID(), kLastSynchID);
}

TEST_F(SynchActionTest, RecordsCrossBetweenSidesByIdOrAsNewOnes) {
  MemoryDoc source, target;
  source.records[{FourCC("aDOb"), 4}] = Header(80, 1, {"A-4"});
  source.records[{FourCC("pLOb"), 5}] = Header(80, 0, {});

  // The string id decides the way across: this entry is added as a new record, while the one
  // without a string id is added under its own number 5.
  CSynchRecord byString(FourCC("aDOb"), 4);
  byString.SetStringID("A-4");
  SynchAddRecordTo(&byString, &source, &target);
  CSynchRecord byID(FourCC("pLOb"), 5);
  SynchAddRecordTo(&byID, &source, &target);
  CSynchRecord there(FourCC("aDOb"), 40);
  // The contents come from number 4 in the source and go to number 40 in the target, so the two
  // sides may number the same record differently.
  SynchUpdateRecordTo(&byString, &there, &source, &target);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"add new 4", "add 5", "update 40"}));
  EXPECT_EQ(target.records.at({FourCC("aDOb"), 40}), source.records.at({FourCC("aDOb"), 4}));

  CSynchRecord missing(FourCC("pLOb"), 6);
  // A record the source does not have fails with 37 before the target is called, which is why the
  // count of calls below stays at three.
  EXPECT_EQ(CodeOf([&] { SynchAddRecordTo(&missing, &source, &target); }), 37);
  EXPECT_EQ(CodeOf([&] { SynchUpdateRecordTo(&missing, &byID, &source, &target); }), 37);
  EXPECT_EQ(target.calls.size(), 3u);
}

}  // namespace synch_action_test

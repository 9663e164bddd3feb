// The stored forms of every link class, in the current layout and in the
// older ones the program still reads, as one table; and every cut of them
// fails cleanly.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/CFileLink.h"
#include "documents/links/LinkIds.h"
#include "store/objects/ObjectTestSupport.h"

namespace link_forms_test {

using namespace objtest;

const Bytes kPoint = Hex("0028 0014");  // v 40, h 20

// Ten bytes: a two-byte tag, a four-byte number, two single bytes and the tag again. The offsets
// in the version 61 case count on this length.
Bytes FileLinkHeader() { return Cat({Tag(71), Word(0), Hex("00 00"), Tag(71)}); }

Bytes EmptyFileLink() {
  // The three zero bytes are the empty volume, folder and note. After a number come the default
  // application, creator and type, then the last file name, the creation date and a closing byte.
  return Cat({FileLinkHeader(), Hex("00 00 00"), Word(0), Text("ttxt"), Word(0), Word(0), Z(""), Word(0), Hex("00")});
}

// A FileRef as streams before version 78 hold it: a 32-byte volume field.
Bytes OldFileRef(const std::string& volume, unsigned long dirID, const std::string& name) {
  Bytes field(32, 0);
  field[0] = (unsigned char)volume.size();
  // The field begins with the name's length, so "Disk:" is 05, five letters and 26 zeros. A volume
  // name can have at most 31 characters here.
  std::copy(volume.begin(), volume.end(), field.begin() + 1);
  return Cat({field, Word(dirID), {(unsigned char)name.size()}, Text(name), Hex("0000")});
}

// One row of the table. The bytes start with the class tag and leave out the stream version, which
// Load puts in front.
struct Case {
  const char* what;
  long version;
  Bytes bytes;
  std::function<void(CDBObject*)> check;
};

// Makes the object that the form's tag calls for and lets it read the whole form. The caller owns
// the result. An unknown tag gives null and leaves consumedAll as it was, so callers set it to
// false first.
CDBObject* Load(const Case& c, bool* consumedAll) {
  const Bytes all = Cat({Word((unsigned long)c.version), c.bytes});
  CDBStream stream(reinterpret_cast<const char*>(all.data()), long(all.size()));
  // Looks at the tag without moving the stream, since LoadDB reads it again. The high byte comes
  // first: 00 47 is 71, a file link.
  const unsigned short tag = (unsigned short)(c.bytes[0] << 8 | c.bytes[1]);
  CDBObject* object = MakeLinkObject(tag, 0);
  if (!object) return nullptr;
  object->LoadDB(&stream);
  *consumedAll = !stream.CanReadMore(1);
  return object;
}

std::vector<Case> Cases() {
  return {
      {"file link with every text", 80,
       Cat({FileLinkHeader(), Z("Disk:"), Z("Docs"), Z("hello"), Word(0), Text("ttxt"), Text("ABCD"), Text("TEXT"),
            Z("a.txt"), Word(0xFFFF), Hex("00")}),
       [](CDBObject* o) {
         // The three texts stand in the order volume, folder, note in the bytes, and distinct
         // values show that none has been swapped for another.
         auto* link = static_cast<CFileLink*>(o);
         EXPECT_STREQ(link->GetNote(), "hello");
         EXPECT_STREQ(link->GetFolderName(), "Docs");
         EXPECT_STREQ(link->GetVolumeName(), "Disk:");
         EXPECT_EQ(link->GetFileCreator(), FourCC("ABCD"));
         EXPECT_EQ(link->GetLastFileCreateDate(), 0xFFFFu);
       }},
      {"file link without texts", 80, EmptyFileLink(),
       [](CDBObject* o) {
         auto* link = static_cast<CFileLink*>(o);
         EXPECT_FALSE(link->HasNote());
         EXPECT_FALSE(link->HasFolderName());
         EXPECT_FALSE(link->HasVolumeName());
       }},
      {"file link of version 60 has no FileRef", 60,
       Cat({FileLinkHeader(), Hex("00 00 00"), Word(0), Text("ttxt"), Word(0), Word(0), Z("b.pls"), Word(0)}),
       [](CDBObject* o) { EXPECT_EQ(static_cast<CFileLink*>(o)->GetFileRef().name[0], 0); }},
      {"file link of version 61 reads its FileRef", 61,
       Cat({FileLinkHeader(), Hex("00 00 00"), Word(0), Text("ttxt"), Word(0), Word(0), Z(""), Word(0),
            OldFileRef("Disk:", 0x1234, "x.pls")}),
       [](CDBObject* o) {
         auto* link = static_cast<CFileLink*>(o);
         EXPECT_EQ(link->GetFileRef().parID, 0x1234);
         // The type follows from the name but is not stored.
         EXPECT_EQ(link->GetFileType(), FourCC("PLst"));
         EXPECT_STREQ(link->GetLastFileName(), "x.pls");
         CDBStream out(kStreamVersion);
         link->StoreDB(&out);
         const Bytes stored = Payload(out);
         // Skips the 10 header bytes, 3 empty texts, a 4-byte number and then 8 bytes of default
         // application and creator. The file type is therefore bytes 25 to 28, which have to stay
         // zero although GetFileType answers PLst.
         const Bytes typeAt(stored.begin() + 10 + 3 + 4 + 8, stored.begin() + 10 + 3 + 4 + 12);
         EXPECT_EQ(typeAt, Word(0));
       }},
      {"document hot link with its sub-file id", 53,
       Cat({Tag(75), Z("Smith"), Word(139), kPoint, Text("Rept"), Word(0), Word(7)}),
       [](CDBObject* o) {
         // The last number, 7, is the sub-file id. The version 52 row below ends one number
         // earlier and has to load as 0.
         auto* link = static_cast<CFileHotLink*>(o);
         EXPECT_EQ(link->GetSubFileID(), 7);
         EXPECT_EQ(link->GetIconID(), 139);
         EXPECT_EQ(link->GetLocation(), (Point{40, 20}));
         EXPECT_STREQ(link->GetName(), "Smith");
       }},
      {"document hot link of version 52 has no sub-file id", 52,
       Cat({Tag(75), Z("Smith"), Word(139), kPoint, Text("Rept"), Word(0)}),
       [](CDBObject* o) { EXPECT_EQ(static_cast<CFileHotLink*>(o)->GetSubFileID(), 0); }},
      {"invoice link with its stage", 80,
       Cat({Tag(76), Z("Q"), Word(1030), kPoint, Text("Cust"), Word(0), Word(3), Word(12), Hex("00"), Hex("0002")}),
       [](CDBObject* o) {
         // The starting values differ from the expected ones, so a GetSourceObj that left an
         // output alone would be noticed.
         unsigned char quote = 1;
         long id = 0;
         short stage = 0;
         static_cast<CQuoteHotLink*>(o)->GetSourceObj(&quote, &id, &stage);
         EXPECT_EQ(quote, 0);
         EXPECT_EQ(id, 12);
         EXPECT_EQ(stage, 2);
       }},
      {"quote link of version 51 loads stage 0", 51,
       Cat({Tag(76), Z("Q"), Word(1031), kPoint, Text("Cust"), Word(0), Word(12), Hex("01")}),
       [](CDBObject* o) {
         // Version 51 has neither a sub-file id nor a stage: the number after the zero is already
         // the source id. Starting at -1 shows that stage 0 is really handed back. The null first
         // argument is allowed.
         short stage = -1;
         long id = 0;
         static_cast<CQuoteHotLink*>(o)->GetSourceObj(nullptr, &id, &stage);
         EXPECT_EQ(stage, 0);
         EXPECT_EQ(id, 12);
       }},
      {"memo link", 80, Cat({Tag(78), Z("M"), Word(1033), kPoint, Text("Cust"), Word(0), Word(0), Word(9)}),
       [](CDBObject* o) { EXPECT_EQ(static_cast<CMemoHotLink*>(o)->GetSourceID(), 9); }},
      {"document link", 80, Cat({Tag(16712), Z("D"), Word(1034), kPoint, Text("Cust"), Word(0), Word(0), Word(5)}),
       [](CDBObject* o) { EXPECT_EQ(static_cast<CDocHotLink*>(o)->GetSourceID(), 5); }},
      {"address link", 80,
       Cat({Tag(109), Z(""), Word(141), kPoint, Text("Cust"), Word(0), Word(3), Word(55), Word(4)}),
       [](CDBObject* o) {
         // After sub-file id 3 come the address id 55 and the index 4. In the version 77 row below
         // a single number follows the sub-file id, and it has to load as the index, not as the
         // id.
         auto* link = static_cast<CAddressHotLink*>(o);
         EXPECT_EQ(link->GetAddressID(), 55);
         EXPECT_EQ(link->GetAddressIndex(), 4);
       }},
      {"address link of version 77 holds its index only", 77,
       Cat({Tag(109), Z(""), Word(141), kPoint, Text("Cust"), Word(0), Word(3), Word(4)}),
       [](CDBObject* o) {
         auto* link = static_cast<CAddressHotLink*>(o);
         EXPECT_EQ(link->GetAddressID(), 0);
         EXPECT_EQ(link->GetAddressIndex(), 4);
       }},
      {"property link answers as an address link", 80,
       Cat({Tag(16983), Z(""), Word(141), kPoint, Text("Cust"), Word(0), Word(3), Word(8), Word(1)}),
       [](CDBObject* o) {
         EXPECT_NE(o->GetBasedOn(kClassCAddressHotLink), nullptr);
         EXPECT_EQ(static_cast<CCustPropHotLink*>(o)->GetDragClipType(), FourCC("HFcp"));
       }},
      {"e-mail link", 80, Cat({Tag(16725), Z("m"), Word(154), kPoint, Text("Cust"), Word(0), Word(0), Z("812"), Hex("01")}),
       [](CDBObject* o) {
         // The id is text in this version, while the version 77 row holds the number 812 and has
         // to give the same text, "812".
         EXPECT_STREQ(static_cast<CEMailHotLink*>(o)->GetEMailID(), "812");
         EXPECT_EQ(static_cast<CEMailHotLink*>(o)->GetKind(), 1);
       }},
      {"e-mail link of version 77 holds a number", 77,
       Cat({Tag(16725), Z("m"), Word(154), kPoint, Text("Cust"), Word(0), Word(0), Word(812), Hex("01")}),
       [](CDBObject* o) { EXPECT_STREQ(static_cast<CEMailHotLink*>(o)->GetEMailID(), "812"); }},
      {"dial link", 80, Cat({Tag(104), Z("d"), Word(2160), kPoint, Word(0), Word(0), Word(0), Z("555 1234"), Hex("0001")}),
       [](CDBObject* o) {
         short kind = 0;
         EXPECT_STREQ(static_cast<CDialHotLink*>(o)->GetPhoneNumber(&kind), "555 1234");
         EXPECT_EQ(kind, 1);
       }},
      {"external-file link holds a whole file link", 80,
       Cat({Tag(16727), Z("f"), Word(0), kPoint, EmptyFileLink()}),
       [](CDBObject* o) {
         // The nested form carries its own header and is read by the inner link, so finding its
         // default application shows that reading went on at the right byte.
         EXPECT_EQ(static_cast<CFileExternalHotLink*>(o)->GetFileLink()->GetDefAppCreator(), FourCC("ttxt"));
       }},
  };
}

TEST(LinkForms, EveryClassReadsItsFormsAndWritesTheCurrentOneBack) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    bool consumedAll = false;
    std::unique_ptr<CDBObject> object(Load(c, &consumedAll));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(consumedAll);
    c.check(object.get());
    // Storing gives the current layout whatever version was read, so older rows have no bytes to
    // compare with. For current rows the input itself is the expected output, byte for byte.
    if (c.version == kStreamVersion) {
      EXPECT_EQ(ToHex(Stored(*object)), ToHex(c.bytes));
    }
  }
}

TEST(LinkForms, EveryCutFormFailsAsDamagedData) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Starts at 2 because Load needs both tag bytes to choose a class. Each shorter length has to
    // fail with the same code, so no reader may take missing bytes for zeros or for an absent
    // field.
    for (std::size_t cut = 2; cut < c.bytes.size(); ++cut) {
      Case shorter = c;
      shorter.bytes.resize(cut);
      bool consumedAll = false;
      EXPECT_EQ(FailureOf([&] { delete Load(shorter, &consumedAll); }), kFailEndOfData) << "cut at " << cut;
    }
  }
}

TEST(LinkForms, NewLinksHaveTheirDefaults) {
  CFileLink link;
  link.SetDefaultApp(FourCC("ABCD"));
  EXPECT_EQ(link.GetDefAppCreator(), FourCC("ABCD"));
  // Zero means back to the default, ttxt, not an empty creator. After that the link stores exactly
  // the bytes of EmptyFileLink, as if no application had been set.
  link.SetDefaultApp(0);
  EXPECT_EQ(link.GetDefAppCreator(), FourCC("ttxt"));
  EXPECT_EQ(ToHex(Stored(link)), ToHex(Cat({EmptyFileLink()})));

  CQuoteHotLink quote;
  // The first argument chooses between invoice and quote: false gives icon 1030 and HotI, true
  // gives 1031 and HotQ. Setting it again on the same link has to change both.
  quote.SetSourceObj(false, 12, 2);
  EXPECT_EQ(quote.GetIconID(), 1030);
  EXPECT_EQ(quote.GetDragClipType(), FourCC("HotI"));
  quote.SetSourceObj(true, 12, 0);
  EXPECT_EQ(quote.GetIconID(), 1031);
  EXPECT_EQ(quote.GetDragClipType(), FourCC("HotQ"));
  EXPECT_EQ(MakeLinkObject(5, 0), nullptr);
}

}  // namespace link_forms_test

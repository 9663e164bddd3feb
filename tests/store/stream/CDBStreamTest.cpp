/*
 * Pins down the byte format of CDBStream: what each store call writes, what each load call makes
 * of it, and how both behave on older versions and damaged data. The tests are mostly tables of
 * cases run by one loop, with Reading putting a version word before a payload and Payload giving a
 * stream's bytes after that word. Storing appends at the end while loading moves a separate
 * position that starts at 4, so one stream can be written and then read back. Loads that meet bad
 * data are expected to throw failure kFailEndOfData and put the position back where it was.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "framework/core/CArray.h"
#include "framework/core/Failures.h"
#include "platform/files/Aliases.h"
#include "store/compress/StringCompressor.h"
#include "store/stream/CDBStream.h"
#include "tests/store/stream/StreamTestSupport.h"
#include "util/files/FileCopy.h"
#include "util/text/NumberText.h"

namespace cdb_stream_test {

using namespace streamtest;

// The handle gets exactly the string's size, so zero bytes inside count and no terminator is
// added. The caller has to dispose of it unless it is passed to a stream with true, which hands it
// over.
Handle HandleOf(const std::string& bytes) {
  Handle h = plat::NewHandle(plat::Size(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// The stored form of this alias is taken from AliasToBytes wherever it is expected, so the tests
// fix the length word and flag around it but not the platform's own bytes.
plat::AliasRecord SampleAlias() {
  plat::AliasRecord a;
  a.path = "/srv/office/Prices/List";
  a.volumeName = "Root";
  a.parID = 4711;
  a.name = "List";
  return a;
}

// Fills the fields directly, length byte first, so that a reference can name a volume that is not
// mounted. Nothing is cut here: both texts must fit their fields, and a length over 255 would not
// fit its byte. "Disk:" gives a length byte of 5 followed by the five characters.
FileRef Ref(const std::string& volume, plat::SInt32 parID, const std::string& name) {
  FileRef r;
  r.vName[0] = (unsigned char)volume.size();
  std::memcpy(r.vName + 1, volume.data(), volume.size());
  r.parID = parID;
  r.name[0] = (unsigned char)name.size();
  std::memcpy(r.name + 1, name.data(), name.size());
  return r;
}

// The length byte decides where the text ends, so bytes left behind it in the field do not count
// and an empty field gives an empty string.
std::string Name(const unsigned char* field) { return std::string((const char*)field + 1, field[0]); }

// Every entry differs from its neighbours, so a field read one place off shows. The 40-field test
// relies on these numbers too: it expects index 40 to keep 41 in sourceColumn and 140 in
// fieldState.
ImportSequence SampleImport() {
  ImportSequence s;
  s.delimiter = '\t';
  s.lineBreakChar = 0xC2;
  for (int i = 0; i < kSequenceFields; ++i) {
    s.sourceColumn[i] = (unsigned char)(i + 1);
    s.fieldState[i] = (unsigned char)(100 + i);
  }
  s.dropQuotes = 1;
  // The sequence is compared as raw memory, so this byte needs a known value as well.
  s.spare = 0;
  return s;
}

// The fields count down from 50, unlike the stored old form, which counts up from 10. Index 40
// therefore holds 10 here, and the 40-field test looks for that value to see that the load left it
// alone.
ExportSequence SampleExport() {
  ExportSequence s;
  s.delimiter = ',';
  s.lineBreakReplacement = ' ';
  for (int i = 0; i < kSequenceFields; ++i) s.fields[i] = (unsigned char)(50 - i);
  s.quoteAll = 1;
  s.titleRow = 1;
  return s;
}

// Copies the object as it lies in memory. The expected bytes of the two sequences come from here,
// so a change to the order or padding of those structs would change what the tests demand of the
// stream.
Bytes BytesOf(const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  return Bytes(b, b + n);
}

// ---- making streams

TEST(CDBStream, NewWritingStreamHoldsOnlyItsVersion) {
  // The version word is four bytes with the highest first, so 80 is stored as 00 00 00 50. The
  // load position already stands behind it, which lets other tests store into a stream and load
  // from the same one without rewinding.
  CDBStream s(kStreamVersion);
  EXPECT_EQ(AllBytes(s), Hex("00 00 00 50"));
  EXPECT_EQ(s.GetVersionNum(), 80);
  EXPECT_EQ(s.GetLoadPosition(), 4);
  EXPECT_EQ(s.GetDataDepth(), -1);
  EXPECT_EQ(plat::GetHandleSize(s.GetDBHandle()), 4);
}

TEST(CDBStream, StreamsOverExistingBytesReadTheirVersion) {
  struct Case {
    const char* what;
    std::string bytes;
    long version;
  };
  // The lengths are given because the bytes start with zeros: a string made from the bare literal
  // would end at the first zero and be empty.
  const Case cases[] = {
      {"a version 29 stream", std::string("\0\0\0\x1d", 4), 29},
      {"a version word and a field", std::string("\0\0\0\x50\x01", 5), 80},
      {"three bytes", std::string("\0\0\0", 3), 0},
      {"nothing", std::string(), 0},
  };
  for (const Case& c : cases) {
    // The stream takes this handle over, so the loop does not dispose of it. The second stream
    // below is made from a pointer and a length instead, and has to read the same version.
    CDBStream over(HandleOf(c.bytes), true);
    EXPECT_EQ(over.GetVersionNum(), c.version) << c.what;
    // Four even for the rows with three bytes or none, so the position can lie beyond the stored
    // length. A stream too short for its version word opens with version 0 instead of failing.
    EXPECT_EQ(over.GetLoadPosition(), 4) << c.what;
    EXPECT_EQ(over.GetStoredLength(), long(c.bytes.size())) << c.what;
    CDBStream copied(c.bytes.data(), long(c.bytes.size()));
    EXPECT_EQ(copied.GetVersionNum(), c.version) << c.what;
  }
  // A stream over no handle has nothing to read, and even asking for zero more bytes is answered
  // with no. A stream made without arguments differs again: its position is 0, as it has no
  // version word to stand behind.
  CDBStream none(Handle(nullptr), false);
  EXPECT_EQ(none.GetVersionNum(), 0);
  EXPECT_FALSE(none.CanReadMore(0));
  EXPECT_EQ(CDBStream().GetLoadPosition(), 0);
}

// Passing false leaves the handle with the caller. Its size is asked for after the inner scope has
// ended the stream, and only then is it disposed of here, which would be a second disposal if the
// stream had done it too.
TEST(CDBStream, HandleNotOwnedOutlivesTheStream) {
  Handle h = HandleOf(std::string("\0\0\0\x50\x07", 5));
  {
    CDBStream s(h, false);
    EXPECT_EQ(s.LoadBoolean(), 7);
    s.SetDBHandle(h, false);  // the same handle again: kept, read from the start
    EXPECT_EQ(s.GetLoadPosition(), 4);
  }
  EXPECT_EQ(plat::GetHandleSize(h), 5);  // still alive
  plat::DisposeHandle(h);
}

TEST(CDBStream, CalcVersionNumKeepsTheReadPosition) {
  auto s = Reading(54, Hex("01 02"));
  s->LoadBoolean();
  // Changes the version word in the handle itself, behind the stream's back: 0x4E is 78.
  // CalcVersionNum has to pick that up and leave the position at 5, which is the version word plus
  // the one byte already loaded.
  std::memcpy(*s->GetDBHandle(), "\0\0\0\x4e", 4);
  s->CalcVersionNum();
  EXPECT_EQ(s->GetVersionNum(), 78);
  EXPECT_EQ(s->GetLoadPosition(), 5);

  // Opening a stream over two bytes is allowed, but asking it outright for its version is not: the
  // call throws, and the position stays at 4.
  CDBStream tooShort(std::string("\0\0", 2).data(), 2);
  try {
    tooShort.CalcVersionNum();
    FAIL() << "a version word of two bytes was read";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kFailEndOfData);
  }
  EXPECT_EQ(tooShort.GetLoadPosition(), 4);
}

TEST(CDBStream, StoringAppendsWhereverTheReadPositionIs) {
  auto s = Reading(80, Hex("11 22"));
  s->LoadBoolean();
  // One byte of two has been loaded, so a store at the read position would overwrite 0x22. The
  // short must land behind it instead, and the next load must still give 0x22.
  s->StoreShort(0x3344);
  EXPECT_EQ(Payload(*s), Hex("11 22 33 44"));
  EXPECT_EQ(s->GetLoadPosition(), 5);
  EXPECT_EQ(s->LoadBoolean(), 0x22);

  // Many small fields: the handle always has the stored length.
  CDBStream big(kStreamVersion);
  // A long takes four bytes in the stream whatever its size in memory, so 50,000 of them and the
  // version word make 200,004 bytes. The loop of loads below starts at the first one, because
  // storing has not moved the load position.
  for (long i = 0; i < 50000; ++i) big.StoreLong(i);
  EXPECT_EQ(big.GetStoredLength(), 4 + 50000 * 4);
  EXPECT_EQ(plat::GetHandleSize(big.GetDBHandle()), big.GetStoredLength());
  long v = 0;
  for (long i = 0; i < 50000; ++i) big.LoadLong(&v);
  EXPECT_EQ(v, 49999);
}

// Appending sets the handle's size without the memory lock while the block
// has room; across every growth the size must still be the stored length,
// and strings on both sides of the one-piece read must come back whole.
TEST(CDBStream, StringsOfEverySizeKeepTheHandleAtTheStoredLength) {
  // Each string takes one byte more than its length, for the terminator. The 14 strings come to
  // 131,954 characters, so with the terminators and the version word the stream ends at 131,972
  // bytes. The short string near the end checks a small append after large ones.
  const long lengths[] = {0, 1, 200, 251, 252, 253, 1000, 9997, 9998, 9999, 10000, 20000, 3, 70000};
  Handle given = HandleOf(std::string("\0\0\0\x50", 4));
  for (bool own : {true, false}) {
    CDBStream written(kStreamVersion);
    CDBStream onGiven(given, false);
    // The first pass writes to the stream's own handle and the second to the given one. The given
    // handle still holds just its version word at the second pass, because the first wrote nothing
    // to it.
    CDBStream& s = own ? written : onGiven;
    for (long n : lengths) {
      // The letter follows from the length, so strings that come back in the wrong order or run
      // into each other show. Length 200 gives 18 after 'a', which is 's'.
      s.StoreCString(std::string(std::size_t(n), char('a' + n % 26)).c_str());
      ASSERT_EQ(plat::GetHandleSize(s.GetDBHandle()), s.GetStoredLength()) << n << (own ? "" : " on a given handle");
    }
    // Reads from a copy of the bytes, so the result depends on what was stored and on nothing the
    // writing stream remembers.
    CDBStream back(*s.GetDBHandle(), s.GetStoredLength());
    CString text;
    for (long n : lengths) {
      back.LoadCString(text);
      EXPECT_EQ(std::string(text), std::string(std::size_t(n), char('a' + n % 26))) << n;
    }
    EXPECT_EQ(back.GetLoadPosition(), back.GetStoredLength());
  }
  plat::DisposeHandle(given);
}

// ---- every typed field: its bytes, and load then store gives them again

TEST(CDBStream, FieldsHaveTheirStoredBytesAndRoundTrip) {
  using Store = std::function<void(CDBStream&)>;
  using Reload = std::function<void(CDBStream& in, CDBStream& out)>;
  // The expected bytes are used three times: compared with what store writes, given to reload as
  // input, and compared with what reload writes again. A store and a load that are wrong in the
  // same way would agree with each other but not with these bytes.
  struct Case {
    const char* what;
    Store store;
    Bytes expected;
    Reload reload;
  };
  // The rows for aliases and sequences refer to these objects from their lambdas, so they must
  // live until the loop below has run.
  const plat::AliasRecord alias = SampleAlias();
  const std::string aliasBytes = plat::AliasToBytes(alias);
  const ImportSequence import = SampleImport();
  const ExportSequence exportSeq = SampleExport();

  const Case cases[] = {
      {"a class tag", [](CDBStream& s) { s.StoreBlockStart(0x43); }, Hex("00 43"),
       [](CDBStream& in, CDBStream& out) {
         unsigned short t;
         in.LoadBlockStart(&t);
         out.StoreBlockStart(t);
       }},
      {"a boolean", [](CDBStream& s) { s.StoreBoolean(1); }, Hex("01"),
       [](CDBStream& in, CDBStream& out) { out.StoreBoolean(in.LoadBoolean()); }},
      {"a character", [](CDBStream& s) { s.StoreChar(0xC9); }, Hex("C9"),
       [](CDBStream& in, CDBStream& out) {
         unsigned char c;
         in.LoadChar(&c);
         out.StoreChar(c);
       }},
      {"a short", [](CDBStream& s) { s.StoreShort(1); s.StoreShort(-2); }, Hex("00 01 FF FE"),
       [](CDBStream& in, CDBStream& out) {
         short a, b;
         in.LoadShort(&a);
         in.LoadShort(&b);
         EXPECT_EQ(b, -2);
         out.StoreShort(a);
         out.StoreShort(b);
       }},
      {"an unsigned short", [](CDBStream& s) { s.StoreUnsignedShort(0xABCD); }, Hex("AB CD"),
       [](CDBStream& in, CDBStream& out) {
         unsigned short v;
         in.LoadUnsignedShort(&v);
         out.StoreUnsignedShort(v);
       }},
      {"a long", [](CDBStream& s) { s.StoreLong(-2); s.StoreLong(0x7FFFFFFF); }, Hex("FF FF FF FE 7F FF FF FF"),
       [](CDBStream& in, CDBStream& out) {
         long a, b;
         in.LoadLong(&a);
         in.LoadLong(&b);
         EXPECT_EQ(a, -2) << "sign-extended into a 64-bit long";
         out.StoreLong(a);
         out.StoreLong(b);
       }},
      {"an unsigned long", [](CDBStream& s) { s.StoreUnsignedLong(0xDEADBEEF); }, Hex("DE AD BE EF"),
       [](CDBStream& in, CDBStream& out) {
         unsigned long v;
         in.LoadUnsignedLong(&v);
         EXPECT_EQ(v, 0xDEADBEEFul);
         out.StoreUnsignedLong(v);
       }},
      {"a time", [](CDBStream& s) { s.StoreTime(-86400); s.StoreTime(0x0102030405060708); },
       Hex("FF FF FF FF FF FE AE 80 01 02 03 04 05 06 07 08"),
       [](CDBStream& in, CDBStream& out) {
         // A time takes eight bytes where a long takes four. The first value, -86400, is FF FF FF
         // FF FF FE AE 80, so it also shows that the sign survives.
         long long a, b;
         in.LoadTime(&a);
         in.LoadTime(&b);
         EXPECT_EQ(a, -86400);
         out.StoreTime(a);
         out.StoreTime(b);
       }},
      {"a double", [](CDBStream& s) { s.StoreDouble(1.5); s.StoreDouble(-1.001); },
       Hex("3F F8 00 00 00 00 00 00 BF F0 04 18 93 74 BC 6A"),
       [](CDBStream& in, CDBStream& out) {
         double a, b;
         in.LoadDouble(&a);
         in.LoadDouble(&b);
         EXPECT_EQ(b, -1.001) << "a current stream keeps -1.001";
         out.StoreDouble(a);
         out.StoreDouble(b);
       }},
      {"a rectangle", [](CDBStream& s) { Rect r{1, 2, 3, -4}; s.StoreRect(&r); }, Hex("00 01 00 02 00 03 FF FC"),
       [](CDBStream& in, CDBStream& out) {
         Rect r;
         in.LoadRect(&r);
         out.StoreRect(&r);
       }},
      {"a point, v then h", [](CDBStream& s) { s.StorePoint(Point{1, 2}); }, Hex("00 01 00 02"),
       [](CDBStream& in, CDBStream& out) {
         Point p;
         in.LoadPoint(&p);
         EXPECT_EQ(p.v, 1);
         out.StorePoint(p);
       }},
      {"a colour", [](CDBStream& s) { RGBColor c{0xFFFF, 0x8000, 1}; s.StoreRGBColor(&c); }, Hex("FF FF 80 00 00 01"),
       [](CDBStream& in, CDBStream& out) {
         RGBColor c;
         in.LoadRGBColor(&c);
         out.StoreRGBColor(&c);
       }},
      {"plain strings", [](CDBStream& s) { s.StoreCString(""); s.StoreCString("abc"); }, Hex("00 61 62 63 00"),
       [](CDBStream& in, CDBStream& out) {
         CString a, b;
         in.LoadCString(a);
         in.LoadCString(b);
         EXPECT_STREQ(b, "abc");
         out.StoreCString(a);
         out.StoreCString(b);
       }},
      {"compressed strings",
       [](CDBStream& s) {
         // An empty compressed string is just a total of 0, with no chunk behind it. The second
         // one is the total 100 (0x64), then one chunk: its size, 7, and its seven bytes.
         s.StoreCString("", true);
         s.StoreCString(std::string(100, 'x').c_str(), true);
       },
       Hex("00 00 00 00  00 00 00 64  00 00 00 07  40 80 00 00 00 54 78"),
       [](CDBStream& in, CDBStream& out) {
         CString a, b;
         in.LoadCString(a, true);
         in.LoadCString(b, true);
         EXPECT_TRUE(a.IsEmpty());
         EXPECT_EQ(b.length(), 100);
         out.StoreCString(a, true);
         out.StoreCString(b, true);
       }},
      {"handles",
       [](CDBStream& s) {
         s.StoreHandle(nullptr);
         // Can be disposed of straight after the store, since the stream holds its own copy of the
         // bytes. The null handle before it is stored as a size of 0 and nothing else.
         Handle h = HandleOf("ab");
         s.StoreHandle(h);
         plat::DisposeHandle(h);
       },
       Hex("00 00 00 00 00 00 00 02 61 62"),
       [](CDBStream& in, CDBStream& out) {
         // Starts out with a handle so that the load has something to replace; starting from null,
         // a load that did nothing would pass as well.
         Handle a = HandleOf("old"), b = nullptr;
         in.LoadHandle(&a);
         in.LoadHandle(&b);
         EXPECT_EQ(a, nullptr) << "size 0 loads as no handle";
         out.StoreHandle(a);
         out.StoreHandle(b);
         plat::DisposeHandle(b);
       }},
      {"aliases",
       [&](CDBStream& s) {
         // No alias is stored as a length of 0 without the flag byte that follows a real one,
         // which is why the expected bytes go straight from one length word to the next.
         s.StoreAlias(nullptr);
         s.StoreAlias(&alias);
       },
       Cat({Word(0), Word(aliasBytes.size()), Text(aliasBytes), Hex("01")}),
       [&](CDBStream& in, CDBStream& out) {
         plat::AliasRecord* a = new plat::AliasRecord(alias);
         plat::AliasRecord* b = nullptr;
         in.LoadAlias(&a);
         in.LoadAlias(&b);
         EXPECT_EQ(a, nullptr);
         ASSERT_NE(b, nullptr);
         EXPECT_EQ(b->path, alias.path);
         out.StoreAlias(a);
         out.StoreAlias(b);
         ForgetAlias(&b);
       }},
      {"file references off any mounted volume",
       [](CDBStream& s) {
         // An empty reference is a single zero byte: no folder, name or path follows. The second
         // one is written in full, and since its volume is not mounted its path is just volume and
         // name. "Nowhere:", a backslash and "List" make 8 + 1 + 4 = 13, the 00 0D before the
         // path.
         FileRef none;
         s.StoreFileRef(&none);
         FileRef list = Ref("Nowhere:", 7, "List");
         s.StoreFileRef(&list);
       },
       Cat({Hex("00"), Hex("08"), Text("Nowhere:"), Hex("00 00 00 07 04"), Text("List"), Hex("00 0D"),
            Text("Nowhere:\\List")}),
       [](CDBStream& in, CDBStream& out) {
         // Filled beforehand, because the single zero byte must clear the old volume and folder
         // and not merely leave them.
         FileRef a = Ref("Old:", 3, "Old"), b;
         in.LoadFileRef(&a);
         in.LoadFileRef(&b);
         EXPECT_EQ(a.vName[0], 0);
         EXPECT_EQ(a.parID, 0);
         EXPECT_EQ(Name(b.name), "List");
         out.StoreFileRef(&a);
         out.StoreFileRef(&b);
       }},
      {"a byte array",
       [](CDBStream& s) {
         CArray a(1, 4);
         for (unsigned char c : {1, 2, 3}) a.Add(&c);
         unsigned char e;
         s.StoreArray(&a, &e, 1, PCDummyArrayConvert);
       },
       Hex("00 00 00 03 01 02 03"),
       [](CDBStream& in, CDBStream& out) {
         CArray a(1, 4);
         unsigned char e = 9;
         a.Add(&e);  // loading appends
         in.LoadArray(&a, &e, 1, PCDummyArrayConvert);
         EXPECT_EQ(a.GetNumItems(), 4);
         // Items count from 1, so this removes the 9 that was there before the load. The three
         // loaded bytes remain and can be stored again as expected.
         a.DeleteItem(1);
         out.StoreArray(&a, &e, 1, PCDummyArrayConvert);
       }},
      {"an array of file references",
       [](CDBStream& s) {
         CArray a(sizeof(FileRef), 4);
         // In this version an entry of the array is a fixed record, unlike a reference stored by
         // itself: 32 bytes for the volume, 4 for the folder and 32 for the name, 68 in all, with
         // unused bytes zero and no path. The folder number has four different bytes so that their
         // order shows.
         FileRef r = Ref("Disk:", 0x01020304, "A");
         a.Add(&r);
         FileRef e;
         s.StoreFileRefArray(&a, &e, sizeof e);
       },
       Cat({Word(1), Hex("05"), Text("Disk:"), Bytes(26, 0), Hex("01 02 03 04 01"), Text("A"), Bytes(30, 0)}),
       [](CDBStream& in, CDBStream& out) {
         CArray a(sizeof(FileRef), 4);
         FileRef e;
         in.LoadFileRefArray(&a, &e, sizeof e);
         a.GetArrayItem(&e, 1);
         EXPECT_EQ(e.parID, 0x01020304);
         out.StoreFileRefArray(&a, &e, sizeof e);
       }},
      {"an array of folder references",
       [](CDBStream& s) {
         CArray a(sizeof(DirRef), 4);
         DirRef r;
         // A folder reference takes 40 bytes: a volume field of 32, which is the length byte, two
         // characters and 29 zeros here, then four bytes each for dirID and mark.
         r.vName[0] = 2;
         r.vName[1] = 'D';
         r.vName[2] = ':';
         r.dirID = 0x0A0B0C0D;
         r.mark = -1;
         a.Add(&r);
         s.StoreDirRefArray(&a);
       },
       Cat({Word(1), Hex("02 44 3A"), Bytes(29, 0), Hex("0A 0B 0C 0D FF FF FF FF")}),
       [](CDBStream& in, CDBStream& out) {
         CArray a(sizeof(DirRef), 4);
         in.LoadDirRefArray(&a);
         out.StoreDirRefArray(&a);
       }},
      {"column definitions",
       [](CDBStream& s) {
         // The count is a short and each definition takes eight bytes. The reload offers room for
         // four, so the result of 2 must come from the stored count and not from the room.
         PopTableColDef defs[] = {{3, 120}, {-1, 0}};
         s.StoreColDefs(defs, 2);
       },
       Hex("00 02 00 00 00 03 00 00 00 78 FF FF FF FF 00 00 00 00"),
       [](CDBStream& in, CDBStream& out) {
         PopTableColDef defs[4];
         short n = in.LoadColDefs(defs, 4);
         EXPECT_EQ(n, 2);
         out.StoreColDefs(defs, n);
       }},
      {"an import sequence", [&](CDBStream& s) { s.StoreImportSequence(&import); }, BytesOf(&import, 104),
       [](CDBStream& in, CDBStream& out) {
         ImportSequence seq;
         in.LoadImportSequence(&seq);
         out.StoreImportSequence(&seq);
       }},
      {"an export sequence", [&](CDBStream& s) { s.StoreExportSequence(&exportSeq); }, BytesOf(&exportSeq, 54),
       [](CDBStream& in, CDBStream& out) {
         ExportSequence seq;
         in.LoadExportSequence(&seq);
         out.StoreExportSequence(&seq);
       }},
      {"a password in the form earlier versions read",
       [](CDBStream& s) {
         // Only a password that was read in this form may be written in it.
         CString p;
         // The stream read from is gone once this statement ends, yet the store on the next line
         // is accepted. The leave to write a password in this form is therefore not tied to the
         // stream it came from.
         Reading(kStreamVersion, Hex("14 26 00"))->LoadPassword(p);
         s.StorePassword(p);
       },
       Hex("14 26 00"),
       [](CDBStream& in, CDBStream& out) {
         CString p;
         in.LoadPassword(p);
         EXPECT_STREQ(p, "Ab");
         out.StorePassword(p);
       }},
  };
  for (const Case& c : cases) {
    CDBStream written(kStreamVersion);
    c.store(written);
    EXPECT_EQ(ToHex(Payload(written)), ToHex(c.expected)) << c.what;

    // Reads the expected bytes and not the ones just written, so a wrong store does not also spoil
    // the check of the load.
    auto in = Reading(kStreamVersion, c.expected);
    CDBStream again(kStreamVersion);
    c.reload(*in, again);
    EXPECT_EQ(ToHex(Payload(again)), ToHex(c.expected)) << c.what << ": store, load, store";
    EXPECT_EQ(in->GetLoadPosition(), in->GetStoredLength()) << c.what << ": everything consumed";
  }
}

// ---- passwords

// The scrambled form hides nothing, so it may only carry a password back
// to where it was read from, byte for byte; a new one is refused.
TEST(CDBStream, PasswordsAreWrittenBackOnlyAsTheyWereRead) {
  struct Case {
    const char* what;
    long version;      // of the stream read from
    Bytes read;        // a stored password that was read first, if any
    const char* text;  // then stored; null: the text read
    Bytes expected;   // empty: refused
  };
  // 300 scrambled bytes: read as its first 254, written back whole.
  const Bytes longStored(300, 0x16);  // "a" scrambled
  // The first row passes a fresh string equal to the one read, so the text decides and not the
  // object that holds it. In the row of 300 bytes the text read is only 254 long, so the full
  // bytes written back cannot come from the text alone.
  const Case cases[] = {
      {"a password read in the scrambled form", 38, Hex("14 26 00"), "Ab", Hex("14 26 00")},
      {"a text never read", 80, {}, "Secret new password", {}},
      {"a text read in a version that stored it as typed", 37, Cat({Text("Typed1"), Hex("00")}), "Typed1", {}},
      {"a longer stored text keeps all its bytes", 80, Cat({longStored, Hex("00")}), nullptr,
       Cat({longStored, Hex("00")})},
      {"no password", 80, {}, "", Hex("00")},
  };
  for (const Case& c : cases) {
    CString read;
    if (!c.read.empty()) {
      auto in = Reading(c.version, c.read);
      in->LoadPassword(read);
    }
    const CString text = c.text ? CString(c.text) : read;
    CDBStream out(kStreamVersion);
    // An empty expectation stands for a refusal. That does not clash with storing no password,
    // which expects one zero byte and needs no earlier read.
    if (c.expected.empty()) {
      try {
        out.StorePassword(text);
        ADD_FAILURE() << c.what << ": stored";
      } catch (const CException& e) {
        EXPECT_EQ(e.Code(), kFailNewScrambledPassword) << c.what;
        EXPECT_EQ(e.message, SpecifyMsg(kDataErrorList, kFailNewScrambledPassword)) << c.what;
      }
      // The refusal has to come before the first byte is written: four bytes are the version word
      // alone, so the stream is not left with half a field.
      EXPECT_EQ(out.GetStoredLength(), 4) << c.what << ": nothing stored";
    } else {
      out.StorePassword(text);
      EXPECT_EQ(ToHex(Payload(out)), ToHex(c.expected)) << c.what;
    }
  }
}

// ---- strings

TEST(CDBStream, LongCompressedStringsAreCutIntoBlocksOf65535) {
  std::string text(70000, ' ');
  // 7919 leaves 15 when divided by 26, so the letters go a, p, e, t and repeat after 26. The cut
  // at 65,535 does not fall on a multiple of 26, so a lost or swapped piece would break the
  // pattern.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = char('a' + (i * 7919 % 26));
  CDBStream s(kStreamVersion);
  s.StoreCompressedString(text.data(), long(text.size()));

  Bytes p = Payload(s);
  // Reads four bytes with the highest first. The casts come before the shifts because a byte of
  // 0x80 or more, shifted by 24 as an int, would run into the sign bit.
  auto u32 = [&](std::size_t at) {
    return (unsigned long)p[at] << 24 | (unsigned long)p[at + 1] << 16 | (unsigned long)p[at + 2] << 8 | p[at + 3];
  };
  EXPECT_EQ(u32(0), 70000u);
  std::vector<unsigned long> pieces;
  // Starts behind the total and steps from chunk to chunk: four bytes of size, then that many
  // compressed bytes. The step is taken at the end of the body, and the sizes have to add up
  // exactly to the end of the payload.
  for (std::size_t at = 4; at < p.size();) {
    const unsigned long size = u32(at);
    Bytes out(kMaxBlockInput);
    auto n = expand_block(p.data() + at + 4, out.data(), size, out.size());
    // Stops the test here, since the next line uses the value and an empty result has none.
    ASSERT_TRUE(n);
    pieces.push_back(*n);
    at += 4 + size;
  }
  // A chunk holds at most 65,535 characters of the text, so 70,000 leave 4,465 for the second one.
  EXPECT_EQ(pieces, (std::vector<unsigned long>{65535, 4465}));

  std::unique_ptr<char[]> back;
  long length = 0;
  // Storing did not move the load position, so this reads the same string from its total onwards.
  // The returned length leaves out the terminator, which stands at index 70000.
  s.LoadCompressedString(&back, &length);
  ASSERT_EQ(length, 70000);
  EXPECT_EQ(std::string(back.get(), 70000), text);
  EXPECT_EQ(back[70000], 0) << "a terminator after the text";
  EXPECT_EQ(s.GetLoadPosition(), s.GetStoredLength());
}

TEST(CDBStream, PlainStringsLongerThanOnePieceReadWhole) {
  const std::string text(25000, 'q');
  CDBStream s(kStreamVersion);
  s.StoreCString(text.c_str());
  // A marker behind the string: it loads as 9 only if the string's load stopped exactly after the
  // terminator, neither at the end of a piece nor beyond.
  s.StoreShort(9);
  CString back;
  s.LoadCString(back);
  EXPECT_EQ(back.length(), 25000);
  short marker = 0;
  s.LoadShort(&marker);
  EXPECT_EQ(marker, 9);
}

// The buffer form used to write as much as the stream held.
TEST(CDBStream, LoadingIntoABufferKeepsWhatFitsAndStaysInStep) {
  struct Case {
    const char* stored;
    long capacity;
    const char* kept;
  };
  // The capacity includes the terminator, so 4 keeps three letters. The é takes two bytes: with a
  // capacity of 5 only its first byte would fit and it is dropped whole, while 6 has room for
  // "Caf" and both bytes, and the "!" is lost.
  const Case cases[] = {
      {"Prices", 32, "Prices"},
      {"Prices", 7, "Prices"},
      {"Prices", 4, "Pri"},
      {"Caf\xC3\xA9!", 5, "Caf"},  // never half a character
      {"Caf\xC3\xA9!", 6, "Caf\xC3\xA9"},
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    CDBStream s(kStreamVersion);
    s.StoreCString(c.stored);
    s.StoreChar(0xEE);
    // Eight bytes more than the load is told about, filled with a known character, so that a write
    // beyond the capacity shows and stays inside the buffer.
    std::string buffer(std::size_t(c.capacity) + 8, '#');
    s.LoadCString(buffer.data(), c.capacity);
    EXPECT_STREQ(buffer.c_str(), c.kept) << c.stored << " in " << c.capacity;
    EXPECT_EQ(buffer[std::size_t(c.capacity)], '#') << "nothing written past the capacity";
    // The part of the string that did not fit must be passed over as well; otherwise this would
    // load one of its characters in place of the marker.
    unsigned char next = 0;
    s.LoadChar(&next);
    EXPECT_EQ(next, 0xEE) << c.stored << " in " << c.capacity;
  }
}

// ---- what older versions hold

TEST(CDBStream, OlderVersionsLoadTheirOwnLayouts) {
  struct Case {
    const char* what;
    long version;
    Bytes payload;
    std::function<void(CDBStream&)> check;
  };
  // The same eight bytes serve versions 61 and 62, so the version alone decides whether they mean
  // an amount that is not available or the number. The -1.0 row makes sure that other amounts are
  // not caught by the rule.
  const Bytes minusOneOhOhOne = Hex("BF F0 04 18 93 74 BC 6A");
  const plat::AliasRecord alias = SampleAlias();
  const std::string aliasBytes = plat::AliasToBytes(alias);
  // The old form has 40 fields and no spare byte: 2 characters, 40 columns, 40 states and the
  // quote flag make 83 bytes.
  Bytes oldImport = {';', '|'};
  for (int i = 0; i < 40; ++i) oldImport.push_back((unsigned char)(i + 1));
  for (int i = 0; i < 40; ++i) oldImport.push_back((unsigned char)(200 + i));
  oldImport.push_back(1);
  // 2 characters, 40 fields and 2 flags make 44 bytes. The last flag is 0 where the sample holds
  // 1, so it shows whether the load got as far as the final byte.
  Bytes oldExport = {',', '/'};
  for (int i = 0; i < 40; ++i) oldExport.push_back((unsigned char)(i + 10));
  oldExport.push_back(1);
  oldExport.push_back(0);

  const Case cases[] = {
      {"-1.001 was the unavailable amount up to 61", 61, minusOneOhOhOne,
       [](CDBStream& s) {
         double d = 0;
         s.LoadDouble(&d);
         EXPECT_TRUE(IsMoneyNA(d));
       }},
      {"-1.001 is a number from 62", 62, minusOneOhOhOne,
       [](CDBStream& s) {
         double d = 0;
         s.LoadDouble(&d);
         EXPECT_EQ(d, -1.001);
       }},
      {"other amounts stay what they are in 61", 61, Hex("BF F0 00 00 00 00 00 00"),
       [](CDBStream& s) {
         double d = 0;
         s.LoadDouble(&d);
         EXPECT_EQ(d, -1.0);
       }},
      {"a 32-bit time", 34, Hex("FF FF FF FE"),
       [](CDBStream& s) {
         long long t = 0;
         s.LoadOldTime(&t);
         // The four bytes are read without a sign: FF FF FF FE is 4,294,967,294 and not -2, as
         // LoadLong would give.
         EXPECT_EQ(t, 0xFFFFFFFELL);
       }},
      {"an alias without its flag in 53", 53, Cat({Word(aliasBytes.size()), Text(aliasBytes), Hex("AA")}),
       [](CDBStream& s) {
         plat::AliasRecord* a = nullptr;
         s.LoadAlias(&a);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->name, "List");
         ForgetAlias(&a);
         // This byte follows the alias directly. A load that expected the later flag byte would
         // swallow it, and this would fail; in version 54 the flag stands before it and must be
         // consumed.
         EXPECT_EQ(s.LoadBoolean(), 0xAA);
       }},
      {"an alias with its flag from 54", 54, Cat({Word(aliasBytes.size()), Text(aliasBytes), Hex("01 AA")}),
       [](CDBStream& s) {
         plat::AliasRecord* a = nullptr;
         s.LoadAlias(&a);
         ForgetAlias(&a);
         EXPECT_EQ(s.LoadBoolean(), 0xAA);
       }},
      {"a 40-field import sequence in 73", 73, oldImport,
       [](CDBStream& s) {
         // Starts from the sample so that the entries beyond the 40 stored ones have known
         // contents to compare with afterwards.
         ImportSequence seq = SampleImport();
         s.LoadImportSequence(&seq);
         EXPECT_EQ(seq.delimiter, ';');
         EXPECT_EQ(seq.lineBreakChar, '|');
         EXPECT_EQ(seq.sourceColumn[0], 1);
         EXPECT_EQ(seq.sourceColumn[39], 40);
         EXPECT_EQ(seq.sourceColumn[40], 41) << "fields the old form lacks keep their contents";
         EXPECT_EQ(seq.fieldState[0], 200);
         EXPECT_EQ(seq.fieldState[39], 239);
         EXPECT_EQ(seq.fieldState[40], 140);
         EXPECT_EQ(seq.dropQuotes, 1);
         EXPECT_EQ(s.GetLoadPosition(), 4 + 83);
       }},
      {"a 40-field export sequence in 73", 73, oldExport,
       [](CDBStream& s) {
         ExportSequence seq = SampleExport();
         s.LoadExportSequence(&seq);
         EXPECT_EQ(seq.delimiter, ',');
         EXPECT_EQ(seq.lineBreakReplacement, '/');
         EXPECT_EQ(seq.fields[39], 49);
         EXPECT_EQ(seq.fields[40], 10) << "kept";
         EXPECT_EQ(seq.quoteAll, 1);
         EXPECT_EQ(seq.titleRow, 0);
         EXPECT_EQ(s.GetLoadPosition(), 4 + 44);
       }},
      {"a password as typed in 37", 37, Cat({Text("Ab"), Hex("00")}),
       [](CDBStream& s) {
         CString p;
         s.LoadPassword(p);
         EXPECT_STREQ(p, "Ab");
       }},
      {"a scrambled password from 38", 38, Hex("14 26 00"),
       [](CDBStream& s) {
         CString p;
         s.LoadPassword(p);
         EXPECT_STREQ(p, "Ab");
       }},
      {"a file reference as it lay in memory in 53", 53,
       Cat({Hex("05"), Text("Disk:"), Bytes(26, 0), Hex("00 00 01 00 04"), Text("List"), Bytes(27, 0), Hex("AA")}),
       [](CDBStream& s) {
         // The whole record is 32 + 4 + 32 = 68 bytes, names filled up with zeros, and the marker
         // comes right behind it: this version stores no path.
         FileRef r;
         s.LoadFileRef(&r);
         EXPECT_EQ(Name(r.vName), "Disk:");
         EXPECT_EQ(r.parID, 256);
         EXPECT_EQ(Name(r.name), "List");
         EXPECT_EQ(s.LoadBoolean(), 0xAA);
       }},
      {"a file reference with a volume field in 77", 77,
       Cat({Hex("05"), Text("Disk:"), Bytes(26, 0), Hex("00 00 01 00 04"), Text("List"), Hex("00 00 AA")}),
       [](CDBStream& s) {
         // A form in between: the volume still fills 32 bytes, but the name takes only its length
         // byte and its characters, and a path length follows, 0 here. The marker would come out
         // wrong if the name were read as a full field.
         FileRef r;
         s.LoadFileRef(&r);
         EXPECT_EQ(Name(r.vName), "Disk:");
         EXPECT_EQ(r.parID, 256);
         EXPECT_EQ(Name(r.name), "List");
         EXPECT_EQ(s.LoadBoolean(), 0xAA);
       }},
      {"a field length byte past its field in 53", 53,
       Cat({Hex("FF"), Text(std::string(31, 'v')), Hex("00 00 00 09 04"), Text("List"), Bytes(27, 0)}),
       [](CDBStream& s) {
         // The length byte claims 255 characters in a field that has room for 31, and it is cut
         // down to that, so later code that trusts the length stays within the field.
         FileRef r;
         s.LoadFileRef(&r);
         EXPECT_EQ(r.vName[0], 31) << "kept within the field";
       }},
      {"a file reference without a name from 78", 78, Cat({Hex("05"), Text("Disk:"), Hex("00 00 01 00 00 AA")}),
       [](CDBStream& s) {
         // Without a name nothing more is stored, not even a path length, so the marker comes
         // straight after the zero. The stored folder, 256, is read and dropped, and the old
         // contents of the reference must not survive.
         FileRef r = Ref("X:", 5, "Y");
         s.LoadFileRef(&r);
         EXPECT_EQ(Name(r.vName), "Disk:");
         EXPECT_EQ(r.parID, 0) << "no name, no folder";
         EXPECT_EQ(r.name[0], 0);
         EXPECT_EQ(s.LoadBoolean(), 0xAA);
       }},
  };
  for (const Case& c : cases) {
    // The checks sit in lambdas and do not know their row, so the trace is what names it in a
    // failure.
    SCOPED_TRACE(c.what);
    auto s = Reading(c.version, c.payload);
    c.check(*s);
  }
}

TEST(CDBStream, ColumnDefinitionsBeyondTheCapacityAreConsumed) {
  CDBStream s(kStreamVersion);
  PopTableColDef stored[12];
  // The width is ten times the index, so the last definition that fits, index 9, must come back
  // with 90.
  for (int i = 0; i < 12; ++i) stored[i] = {i, 10 * i};
  s.StoreColDefs(stored, 12);
  s.StoreShort(-7);

  PopTableColDef defs[10];
  EXPECT_EQ(s.LoadColDefs(defs, 10), 10);
  EXPECT_EQ(defs[9].width, 90);
  // All twelve definitions of eight bytes are passed over although ten were returned. A caller
  // with a small table can therefore go on to the next field.
  EXPECT_EQ(s.GetLoadPosition(), 4 + 2 + 12 * 8);
  short marker = 0;
  s.LoadShort(&marker);
  EXPECT_EQ(marker, -7);

  auto none = Reading(80, Hex("FF FF 01"));  // a negative count holds nothing
  EXPECT_EQ(none->LoadColDefs(defs, 10), 0);
  EXPECT_EQ(none->LoadBoolean(), 1);
}

TEST(CDBStream, ColumnWidthsAreTheLowHalfOfTheirWord) {
  // A negative width keeps its high half 0 when stored.
  CDBStream s(kStreamVersion);
  const PopTableColDef two[] = {{7, 150}, {8, -2}};
  s.StoreColDefs(two, 2);
  EXPECT_EQ(Payload(s), Hex("00 02 00 00 00 07 00 00 00 96 00 00 00 08 00 00 FF FE"));

  // Three stored, room for two: the reserved high halves are ignored and
  // the third entry is passed over.
  auto in = Reading(80, Hex("00 03 00 00 00 01 AB CD 00 64 00 00 00 02 00 01 FF FF 00 00 00 03 00 00 00 05 7F"));
  PopTableColDef defs[2];
  // The width words are AB CD 00 64 and 00 01 FF FF. Only their low halves count, and they are
  // read with a sign, so they give 100 and -1.
  EXPECT_EQ(in->LoadColDefs(defs, 2), 2);
  EXPECT_EQ(defs[0].fieldIndex, 1);
  EXPECT_EQ(defs[0].width, 100);
  EXPECT_EQ(defs[1].fieldIndex, 2);
  EXPECT_EQ(defs[1].width, -1);
  EXPECT_EQ(in->GetLoadPosition(), 4 + 2 + 3 * 8);
  EXPECT_EQ(in->LoadBoolean(), 0x7F);
}

// ---- damaged streams

TEST(CDBStream, DamagedStreamsFailWith7AndKeepTheReadPosition) {
  using Load = std::function<void(CDBStream&)>;
  struct Case {
    const char* what;
    long version;
    Bytes payload;
    Load load;
  };
  const Load loadLong = [](CDBStream& s) { long v; s.LoadLong(&v); };
  const Load loadCompressed = [](CDBStream& s) { CString t; s.LoadCString(t, true); };
  // The release calls in these loaders matter only if a load returns when it should have thrown;
  // that is then reported as a failure, without a leak on top.
  const Load loadHandle = [](CDBStream& s) { Handle h = nullptr; s.LoadHandle(&h); plat::DisposeHandle(h); };
  const Load loadAlias = [](CDBStream& s) { plat::AliasRecord* a = nullptr; s.LoadAlias(&a); ForgetAlias(&a); };
  const Load loadFileRef = [](CDBStream& s) { FileRef r; s.LoadFileRef(&r); };
  const Load loadBytes = [](CDBStream& s) {
    CArray a(1, 4);
    unsigned char e;
    s.LoadArray(&a, &e, 1, PCDummyArrayConvert);
  };
  const Load loadDirRefs = [](CDBStream& s) { CArray a(sizeof(DirRef), 4); s.LoadDirRefArray(&a); };
  const std::string aliasBytes = plat::AliasToBytes(SampleAlias());
  // A block that refers to a byte before the start of its text.
  const Bytes reachesBack = Hex("40 80 00 00 10");
  // A chunk that expands to nothing, then a good one: without the check the
  // loader would go round for ever.
  const Bytes emptyChunk = Cat({Word(3), Word(1), Hex("80"), Word(4), Hex("80 61 62 63")});

  // Many sizes fall just short of what the loader needs: 82 of 83 bytes for the old import
  // sequence, 43 of 44 for the old export sequence, 39 of 40 for a folder reference and 67 of 68
  // for the old file reference. Three column definitions need 24 bytes and get 16.
  const Case cases[] = {
      {"a short with one byte", 80, Hex("01"), [](CDBStream& s) { short v; s.LoadShort(&v); }},
      {"a long with three bytes", 80, Hex("01 02 03"), loadLong},
      {"a boolean with nothing", 80, {}, [](CDBStream& s) { s.LoadBoolean(); }},
      {"a class tag with one byte", 80, Hex("00"), [](CDBStream& s) { unsigned short t; s.LoadBlockStart(&t); }},
      {"a time with seven bytes", 80, Bytes(7, 1), [](CDBStream& s) { long long t; s.LoadTime(&t); }},
      {"an old time with two bytes", 40, Bytes(2, 1), [](CDBStream& s) { long long t; s.LoadOldTime(&t); }},
      {"a double with seven bytes", 80, Bytes(7, 1), [](CDBStream& s) { double d; s.LoadDouble(&d); }},
      {"a rectangle with six bytes", 80, Bytes(6, 1), [](CDBStream& s) { Rect r; s.LoadRect(&r); }},
      {"a point with three bytes", 80, Bytes(3, 1), [](CDBStream& s) { Point p; s.LoadPoint(&p); }},
      {"a colour with five bytes", 80, Bytes(5, 1), [](CDBStream& s) { RGBColor c; s.LoadRGBColor(&c); }},
      {"an unterminated string", 80, Text("abc"), [](CDBStream& s) { CString t; s.LoadCString(t); }},
      {"an unterminated string into a buffer", 80, Text("abc"),
       [](CDBStream& s) { char b[8]; s.LoadCString(b, sizeof b); }},
      {"an unterminated password", 80, Hex("14 26"), [](CDBStream& s) { CString t; s.LoadPassword(t); }},
      {"a compressed total cut short", 80, Hex("00 00 01"), loadCompressed},
      {"a compressed string without its chunks", 80, Word(5), loadCompressed},
      {"a total of four gigabytes", 80, Cat({Word(0xFFFFFFFF), Word(4), Hex("80 61 62 63")}), loadCompressed},
      {"a chunk size of 0", 80, Cat({Word(3), Word(0), Hex("80 61 62 63")}), loadCompressed},
      {"a chunk size over 65,536", 80, Cat({Word(3), Word(65537), Hex("80 61 62 63")}), loadCompressed},
      {"a chunk longer than the stream", 80, Cat({Word(3), Word(40), Hex("80 61 62 63")}), loadCompressed},
      {"a chunk that holds more than the total", 80, Cat({Word(3), Word(7), Hex("80 61 62 63 64 65 66")}),
       loadCompressed},
      {"a chunk that expands to nothing", 80, emptyChunk, loadCompressed},
      {"a chunk that refers before its text", 80, Cat({Word(3), Word(5), reachesBack, Hex("00")}), loadCompressed},
      {"a second chunk missing", 80, Cat({Word(70000), Word(4), Hex("80 61 62 63"), Bytes(20, 0)}), loadCompressed},
      {"a handle of two gigabytes", 80, Cat({Word(0x7FFFFFFF), Hex("61 62")}), loadHandle},
      {"a handle of four gigabytes", 80, Cat({Word(0xFFFFFFFF), Hex("61 62")}), loadHandle},
      {"a handle cut short", 80, Cat({Word(5), Hex("61 62")}), loadHandle},
      {"an alias of two gigabytes", 80, Cat({Word(0x7FFFFFFF), Text(aliasBytes), Hex("01")}), loadAlias},
      {"an alias without its flag", 80, Cat({Word(aliasBytes.size()), Text(aliasBytes)}), loadAlias},
      {"an alias the platform cannot read", 80, Cat({Word(4), Text("junk"), Hex("01")}), loadAlias},
      {"an array of four billion", 80, Cat({Word(0xFFFFFFFF), Hex("01 02")}), loadBytes},
      {"an array cut short", 80, Cat({Word(3), Hex("01 02")}), loadBytes},
      {"folder references cut short", 80, Cat({Word(1), Bytes(39, 0)}), loadDirRefs},
      {"column definitions cut short", 80, Cat({Hex("00 03"), Bytes(16, 0)}),
       [](CDBStream& s) { PopTableColDef d[4]; s.LoadColDefs(d, 4); }},
      {"an import sequence of 103 bytes", 80, Bytes(103, 1), [](CDBStream& s) { ImportSequence q; s.LoadImportSequence(&q); }},
      {"an old import sequence of 82 bytes", 73, Bytes(82, 1),
       [](CDBStream& s) { ImportSequence q; s.LoadImportSequence(&q); }},
      {"an export sequence of 53 bytes", 80, Bytes(53, 1), [](CDBStream& s) { ExportSequence q; s.LoadExportSequence(&q); }},
      {"an old export sequence of 43 bytes", 73, Bytes(43, 1),
       [](CDBStream& s) { ExportSequence q; s.LoadExportSequence(&q); }},
      {"an old file reference of 67 bytes", 53, Bytes(67, 0), loadFileRef},
      {"a volume field cut short", 60, Bytes(31, 0), loadFileRef},
      {"a volume name cut short", 80, Cat({Hex("05"), Text("Di")}), loadFileRef},
      {"a file reference without its folder", 80, Cat({Hex("05"), Text("Disk:"), Hex("00 00")}), loadFileRef},
      {"a file reference without its name length", 80, Cat({Hex("05"), Text("Disk:"), Word(9)}), loadFileRef},
      {"a file name cut short", 80, Cat({Hex("05"), Text("Disk:"), Word(9), Hex("04"), Text("Li")}), loadFileRef},
      {"a file reference without its path length", 80, Cat({Hex("05"), Text("Disk:"), Word(9), Hex("01"), Text("L")}),
       loadFileRef},
      {"a path cut short", 80, Cat({Hex("05"), Text("Disk:"), Word(9), Hex("01"), Text("L"), Hex("00 09"), Text("Disk")}),
       loadFileRef},
      {"a negative path length", 80, Cat({Hex("05"), Text("Disk:"), Word(9), Hex("01"), Text("L"), Hex("FF FF"), Text("D")}),
       loadFileRef},
  };
  for (const Case& c : cases) {
    auto s = Reading(c.version, c.payload);
    try {
      c.load(*s);
      // Records the failure and goes on, so one row that loads does not hide the rows after it.
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), kFailEndOfData) << c.what;
      EXPECT_EQ(e.message, SpecifyMsg(kDataErrorList, kFailEndOfData)) << c.what;
    }
    // Several rows fail only after part of the field was read. For a file name cut short, the
    // volume, the folder and the name's length have already gone by, and the load must still go
    // back to where it began.
    EXPECT_EQ(s->GetLoadPosition(), 4) << c.what;
  }
}

TEST(CDBStream, FailedLoadsLeaveTheirResults) {
  // Five bytes are promised and two are there. The old handle must neither be replaced nor
  // released, so it still belongs to the test, which disposes of it.
  auto handles = Reading(80, Cat({Word(5), Hex("61 62")}));
  Handle h = HandleOf("kept");
  EXPECT_THROW(handles->LoadHandle(&h), CException);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::string(*h, 4), "kept");
  plat::DisposeHandle(h);

  // Two items are promised and one is there. The good one must not stay behind in the array, so
  // the count is still the single item added before the load.
  auto array = Reading(80, Cat({Word(2), Hex("01")}));
  CArray a(1, 4);
  unsigned char e = 5;
  a.Add(&e);
  EXPECT_THROW(array->LoadArray(&a, &e, 1, PCDummyArrayConvert), CException);
  EXPECT_EQ(a.GetNumItems(), 1);

  // The volume and the folder can be read here and only the name is cut. The reference must not
  // mix new and old parts, so its folder is still 3 and its name still "Old".
  auto refs = Reading(80, Cat({Hex("05"), Text("Disk:"), Word(9), Hex("04"), Text("Li")}));
  FileRef r = Ref("Old:", 3, "Old");
  EXPECT_THROW(refs->LoadFileRef(&r), CException);
  EXPECT_EQ(Name(r.name), "Old");
  EXPECT_EQ(r.parID, 3);
}

// A damaged length must be found before anything of its size is made. The
// loads run in a child process whose address space allows only a little
// more than it has, so an allocation of the claimed size fails there with
// something other than failure 7. (The sanitizers reserve address space of
// their own, so only the plain build can run this.)
#if defined(__SANITIZE_ADDRESS__)
#define VQ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC announces the sanitizer with a macro and Clang through __has_feature. That test has an #if
// of its own, because a compiler without __has_feature could not parse the call even behind a
// check for it.
#define VQ_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef VQ_ADDRESS_SANITIZER

TEST(CDBStreamDeathTest, AbsurdLengthsAllocateNothingLarge) {
  // In this style the child starts the test program anew and runs this test from the top, so
  // everything before EXPECT_EXIT is also done in the child. It has to be set before that
  // statement.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Chunks of one character each, far fewer than a gigabyte's worth.
  Bytes manyChunks = Word(0x40000000);
  // Each chunk is six bytes and gives one character, so about 33,000 characters stand against a
  // claimed total of 0x40000000, one gigabyte. The chunks themselves are good; only the total is
  // absurd.
  while (manyChunks.size() < 200000) {
    const Bytes chunk = Cat({Word(2), Hex("80 61")});
    manyChunks.insert(manyChunks.end(), chunk.begin(), chunk.end());
  }
  const std::string aliasBytes = plat::AliasToBytes(SampleAlias());
  struct Case {
    const char* what;
    Bytes payload;
    std::function<void(CDBStream&)> load;
  };
  // Every length claimed here is one gigabyte or more, well over the 256 megabytes the child may
  // still take, so reserving the claimed size cannot succeed there.
  const Case cases[] = {
      {"a handle", Cat({Word(0x7FFFFFFF), Hex("61 62")}),
       [](CDBStream& s) { Handle h = nullptr; s.LoadHandle(&h); }},
      {"an alias", Cat({Word(0x7FFFFFFF), Text(aliasBytes), Hex("01")}),
       [](CDBStream& s) { plat::AliasRecord* a = nullptr; s.LoadAlias(&a); }},
      {"an array", Cat({Word(0x7FFFFFFF), Hex("01 02")}),
       [](CDBStream& s) {
         CArray a(1, 4);
         unsigned char e;
         s.LoadArray(&a, &e, 1, PCDummyArrayConvert);
       }},
      {"a compressed total", manyChunks, [](CDBStream& s) { CString t; s.LoadCString(t, true); }},
  };
  // The child reads its present size in pages, allows itself 256 megabytes more and runs the
  // loads. It ends with 0 if each one threw the expected failure, 1 if a load returned, 2 if the
  // failure had another code and 3 if its size could not be read. Any other exception does not
  // lead to exit code 0 either, so the test fails on it.
  EXPECT_EXIT(
      {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        unsigned long pages = 0;
        if (!statm || std::fscanf(statm, "%lu", &pages) != 1) std::_Exit(3);
        limit.rlim_cur = pages * 4096 + (256ul << 20);
        setrlimit(RLIMIT_AS, &limit);
        for (const Case& c : cases) {
          auto s = Reading(80, c.payload);
          try {
            c.load(*s);
            std::_Exit(1);
          } catch (const CException& e) {
            if (e.Code() != kFailEndOfData) {
              // Written to the child's error output, since expectations recorded in the child
              // would not reach the parent; the parent sees only the exit code and this text.
              std::fprintf(stderr, "%s: failure %d\n", c.what, e.Code());
              std::_Exit(2);
            }
          }
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

#endif

}  // namespace cdb_stream_test

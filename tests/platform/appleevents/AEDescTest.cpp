/*
 * Checks the descriptors that carry typed data: flat values, lists, records and the coercions
 * between them. Tests build descriptors with the AE calls and read them back as raw bytes or text
 * through the helpers at the top, so that type, size and contents can all be compared. The Desc
 * wrapper releases whatever a test leaves in it. Misuse is checked by exact error code, because
 * callers tell a missing item from a wrong type that way.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/appleevents/AEDesc.h"

namespace ae_desc_test {

using namespace plat;

// Owns a descriptor for the length of a test.
struct Desc {
  // The destructor runs even when nothing was ever stored here, so a default AEDesc has to be one
  // that AEDisposeDesc accepts.
  AEDesc d;
  Desc() = default;
  // A copy would hold the same data handle, and both destructors would then dispose of it.
  Desc(const Desc&) = delete;
  Desc& operator=(const Desc&) = delete;
  ~Desc() { AEDisposeDesc(&d); }
  // Lets a Desc be passed directly wherever a call fills or changes an AEDesc. Calls that only
  // read are given the address of the member d instead.
  AEDesc* operator&() { return &d; }
};

// Asks for the size first and then copies exactly that many bytes. It also works on whole records,
// which the test of equal structures relies on.
std::vector<char> Bytes(const AEDesc& d) {
  std::vector<char> out(AEGetDescDataSize(&d));
  // EXPECT is needed here, since ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_EQ(AEGetDescData(&d, out.data(), Size(out.size())), noErr);
  return out;
}

std::string Text(const AEDesc& d) {
  auto b = Bytes(d);
  return std::string(b.begin(), b.end());
}

// Gives the value's bytes in native order, the form in which the descriptors store numbers and
// codes.
template <class T>
std::vector<char> BytesOf(T v) {
  std::vector<char> out(sizeof v);
  std::memcpy(out.data(), &v, sizeof v);
  return out;
}

// Being no template, this overload wins for string literals; the template would copy the bytes of
// the pointer. The terminating zero is left out, as descriptor text carries its own length.
std::vector<char> BytesOf(const char* s) { return std::vector<char>(s, s + std::strlen(s)); }

TEST(AEDescTest, FlatDataRoundTripsAndDuplicatesAreIndependent) {
  Desc text, copy;
  ASSERT_EQ(AECreateDesc(typeChar, "hello", 5, &text), noErr);
  ASSERT_EQ(AEDuplicateDesc(&text.d, &copy), noErr);
  ASSERT_EQ(AEReplaceDescData(typeChar, "bye", 3, &text), noErr);
  EXPECT_EQ(Text(text.d), "bye");
  EXPECT_EQ(Text(copy.d), "hello");
  EXPECT_EQ(copy.d.descriptorType, typeChar);

  Desc null;
  ASSERT_EQ(AECreateDesc(typeNull, nullptr, 0, &null), noErr);
  EXPECT_EQ(null.d.dataHandle, nullptr);
  EXPECT_EQ(AEGetDescDataSize(&null.d), 0);
  // Disposing turns the descriptor back into a null one, so the destructor's second dispose finds
  // nothing to release.
  AEDisposeDesc(&text);
  EXPECT_EQ(text.d.descriptorType, typeNull);
}

TEST(AEDescTest, ListsAndRecordsByIndexAndKeyword) {
  Desc list, inner, rec, got;
  ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
  SInt32 seven = 7;
  // Index 0 appends when writing to a list.
  ASSERT_EQ(AEPutPtr(&list, 0, typeSInt32, &seven, 4), noErr);
  ASSERT_EQ(AEPutPtr(&list, 2, typeChar, "two", 3), noErr);  // count + 1 appends
  ASSERT_EQ(AECreateList(nullptr, 0, true, &rec), noErr);
  ASSERT_EQ(AEPutKeyPtr(&rec, FourCC("pnam"), typeChar, "abc", 3), noErr);
  ASSERT_EQ(AEPutKeyPtr(&rec, FourCC("pnam"), typeChar, "xyz", 3), noErr);  // replaces
  ASSERT_EQ(AEPutDesc(&list, 0, &rec.d), noErr);

  SInt32 n = 0;
  ASSERT_EQ(AECountItems(&list.d, &n), noErr);
  EXPECT_EQ(n, 3);
  AEKeyword key = 0;
  // The wildcard takes the item in its stored type. Items of a plain list have no keyword, so the
  // key comes back as typeWildCard.
  ASSERT_EQ(AEGetNthDesc(&list.d, 3, typeWildCard, &key, &inner), noErr);
  EXPECT_EQ(key, typeWildCard);
  EXPECT_EQ(inner.d.descriptorType, typeAERecord);
  ASSERT_EQ(AECountItems(&inner.d, &n), noErr);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(AEGetNthDesc(&inner.d, 1, typeChar, &key, &got), noErr);
  EXPECT_EQ(key, FourCC("pnam"));
  EXPECT_EQ(Text(got.d), "xyz");

  DescType type = 0;
  Size size = 0;
  SInt16 value = 0;
  // The item was stored as a four-byte SInt32 and is coerced on the way out; the reported type and
  // size describe the two-byte result, not the stored value.
  ASSERT_EQ(AEGetNthPtr(&list.d, 1, typeSInt16, nullptr, &type, &value, sizeof value, &size), noErr);
  EXPECT_EQ(type, typeSInt16);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(value, 7);

  ASSERT_EQ(AEDeleteItem(&list, 1), noErr);
  ASSERT_EQ(AECountItems(&list.d, &n), noErr);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(AEDeleteKeyDesc(&inner, FourCC("pnam")), noErr);
  EXPECT_EQ(AEDeleteKeyDesc(&inner, FourCC("pnam")), errAEDescNotFound);
}

TEST(AEDescTest, MisuseAndMissingAnswerTheirCodes) {
  Desc list, rec, text, out;
  AECreateList(nullptr, 0, false, &list);
  AECreateList(nullptr, 0, true, &rec);
  AECreateDesc(typeChar, "x", 1, &text);
  SInt32 n = 0;
  struct Case {
    const char* what;
    OSErr got;
    OSErr want;
  };
  // The calls run while this table is being built, row by row, and share the same descriptors.
  // Reading counts from 1, so index 0, which appends when writing to a list, is illegal here.
  const Case cases[] = {
      {"missing key", AEGetKeyDesc(&rec.d, FourCC("pnam"), typeWildCard, &out), errAEDescNotFound},
      {"key on a list", AEGetKeyDesc(&list.d, FourCC("pnam"), typeWildCard, &out), errAEWrongDataType},
      {"key on text", AEPutKeyPtr(&text, FourCC("pnam"), typeChar, "a", 1), errAEWrongDataType},
      {"count of text", AECountItems(&text.d, &n), errAEWrongDataType},
      {"index 0 of empty list", AEGetNthDesc(&list.d, 0, typeWildCard, nullptr, &out), errAEIllegalIndex},
      {"index past the end", AEGetNthDesc(&list.d, 1, typeWildCard, nullptr, &out), errAEIllegalIndex},
      {"append to a record", AEPutPtr(&rec, 0, typeChar, "a", 1), errAEIllegalIndex},
      {"list from bytes", AECreateDesc(typeAEList, "abcd", 4, &out), paramErr},
      {"impossible coercion", AECoerceDesc(&text.d, typeQDPoint, &out), errAECoercionFail},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // None of the failing calls above may leave anything in their output.
  EXPECT_EQ(out.d.descriptorType, typeNull);
}

TEST(AEDescTest, CoercionTable) {
  const SInt32 long42 = 42, longBig = 70000, longTwo = 2, longOne = 1;
  const SInt16 short7 = -7;
  const UInt8 yes = 1;
  const OSType enumTrue = typeTrue, codeAbcd = FourCC("abcd");
  const double half = 2.5, whole = 3.0;
  // International text carries a four-byte prefix before its characters, so "hi" takes six bytes.
  const char itxt[] = {0, 0, 0, 0, 'h', 'i'};
  struct Case {
    DescType from;
    std::vector<char> data;
    DescType to;
    bool ok;
    std::vector<char> want;  // checked when ok
  };
  // A coercion succeeds only if the value survives it: 70000 and 99999 exceed the 32767 of an
  // SInt16, 2.5 is no whole number, and 2 is no boolean. Text may have blanks around a number but
  // no letters after it, and empty text is not zero.
  const Case cases[] = {
      {typeSInt32, BytesOf(long42), typeSInt16, true, BytesOf(SInt16(42))},
      {typeSInt32, BytesOf(longBig), typeSInt16, false, {}},
      {typeSInt16, BytesOf(short7), typeSInt32, true, BytesOf(SInt32(-7))},
      {typeSInt16, BytesOf(short7), typeChar, true, BytesOf("-7")},
      {typeSInt32, BytesOf(long42), typeIEEE64BitFloatingPoint, true, BytesOf(42.0)},
      {typeChar, BytesOf(" 123 "), typeSInt32, true, BytesOf(SInt32(123))},
      {typeChar, BytesOf("-5"), typeSInt16, true, BytesOf(SInt16(-5))},
      {typeChar, BytesOf("12abc"), typeSInt32, false, {}},
      {typeChar, BytesOf(""), typeSInt32, false, {}},
      {typeChar, BytesOf("99999"), typeSInt16, false, {}},
      {typeChar, BytesOf("2.5"), typeIEEE64BitFloatingPoint, true, BytesOf(2.5)},
      {typeIEEE64BitFloatingPoint, BytesOf(half), typeSInt32, false, {}},  // nothing is rounded away
      {typeIEEE64BitFloatingPoint, BytesOf(whole), typeSInt32, true, BytesOf(SInt32(3))},
      {typeBoolean, BytesOf(yes), typeSInt32, true, BytesOf(SInt32(1))},
      {typeSInt32, BytesOf(longOne), typeBoolean, true, BytesOf(UInt8(1))},
      {typeSInt32, BytesOf(longTwo), typeBoolean, false, {}},
      {typeBoolean, BytesOf(yes), typeEnumerated, true, BytesOf(typeTrue)},
      {typeEnumerated, BytesOf(enumTrue), typeBoolean, true, BytesOf(UInt8(1))},
      {typeEnumerated, BytesOf(FourCC("fals")), typeBoolean, true, BytesOf(UInt8(0))},
      {typeEnumerated, BytesOf(codeAbcd), typeBoolean, false, {}},
      {typeFalse, {}, typeBoolean, true, BytesOf(UInt8(0))},
      {typeType, BytesOf(codeAbcd), typeEnumerated, true, BytesOf(codeAbcd)},
      {typeEnumerated, BytesOf(codeAbcd), typeType, true, BytesOf(codeAbcd)},
      {typeChar, BytesOf("hi"), typeIntlText, true, std::vector<char>(itxt, itxt + 6)},
      {typeIntlText, std::vector<char>(itxt, itxt + 6), typeChar, true, BytesOf("hi")},
      {typeIntlText, {0, 0}, typeChar, false, {}},  // shorter than its prefix
      {typeChar, BytesOf("x"), typeWildCard, true, BytesOf("x")},
      {typeQDPoint, BytesOf(long42), typeSInt32, false, {}},
      {typeFSS, BytesOf("opaque"), typeChar, false, {}},
  };
  for (const auto& c : cases) {
    Desc out;
    OSErr err = AECoercePtr(c.from, c.data.data(), Size(c.data.size()), c.to, &out);
    const std::string what = FourCCString(c.from) + " -> " + FourCCString(c.to);
    if (!c.ok) {
      EXPECT_EQ(err, errAECoercionFail) << what;
      continue;
    }
    ASSERT_EQ(err, noErr) << what;
    // A wildcard target asks for no change, so the result keeps the source type.
    EXPECT_EQ(out.d.descriptorType, c.to == typeWildCard ? c.from : c.to) << what;
    EXPECT_EQ(Bytes(out.d), c.want) << what;
  }
}

TEST(AEDescTest, ListCoercions) {
  Desc one, two, item, asList, fromNull, null;
  AECreateList(nullptr, 0, false, &one);
  AEPutPtr(&one, 0, typeChar, "17", 2);
  // The list is unwrapped first and its item coerced next, so the text "17" becomes the number 17.
  ASSERT_EQ(AECoerceDesc(&one.d, typeSInt32, &item), noErr);  // a list of one item is the item
  EXPECT_EQ(Bytes(item.d), BytesOf(SInt32(17)));

  AEDuplicateDesc(&one.d, &two);
  AEPutPtr(&two, 0, typeChar, "18", 2);
  Desc fail;
  // With two items there is no single value to stand for the list.
  EXPECT_EQ(AECoerceDesc(&two.d, typeSInt32, &fail), errAECoercionFail);

  ASSERT_EQ(AECoerceDesc(&item.d, typeAEList, &asList), noErr);  // anything becomes a list of itself
  SInt32 n = 0;
  AECountItems(&asList.d, &n);
  EXPECT_EQ(n, 1);
  // A null descriptor becomes an empty list, not a list holding one null.
  ASSERT_EQ(AECoerceDesc(&null.d, typeAEList, &fromNull), noErr);
  AECountItems(&fromNull.d, &n);
  EXPECT_EQ(n, 0);
}

TEST(AEDescTest, RecordsTakeRecordShapedTypesOnly) {
  Desc rec, insl, back, text;
  AECreateList(nullptr, 0, true, &rec);
  const OSType beginning = FourCC("bgng");
  AEPutKeyPtr(&rec, FourCC("kpos"), typeEnumerated, &beginning, 4);
  // Coercing to a record-shaped type changes the type and keeps the fields, so kpos can still be
  // read and the result can be turned back into a plain record. Text is not record-shaped, so that
  // coercion fails.
  ASSERT_EQ(AECoerceDesc(&rec.d, typeInsertionLoc, &insl), noErr);
  EXPECT_EQ(insl.d.descriptorType, typeInsertionLoc);
  EXPECT_TRUE(AECheckIsRecord(&insl.d));
  OSType pos = 0;
  ASSERT_EQ(AEGetKeyPtr(&insl.d, FourCC("kpos"), typeEnumerated, nullptr, &pos, 4, nullptr), noErr);
  EXPECT_EQ(pos, beginning);
  ASSERT_EQ(AECoerceDesc(&insl.d, typeAERecord, &back), noErr);
  EXPECT_EQ(AECoerceDesc(&rec.d, typeChar, &text), errAECoercionFail);
}

TEST(AEDescTest, EqualStructuresHaveEqualBytes) {
  // Adds the fields in the same order each time, so that two records built from equal values can
  // be compared byte for byte.
  auto make = [](const char* name, SInt32 index, AEDesc* out) {
    AECreateList(nullptr, 0, true, out);
    AEPutKeyPtr(out, FourCC("pnam"), typeChar, name, Size(std::strlen(name)));
    AEPutKeyPtr(out, FourCC("pidx"), typeSInt32, &index, 4);
  };
  Desc a, b, c;
  make("ab", 1, &a.d);
  make("ab", 1, &b.d);
  make("a", 1, &c.d);
  EXPECT_EQ(Bytes(a.d), Bytes(b.d));
  EXPECT_NE(Bytes(a.d), Bytes(c.d));
  // "ba" has the same length and letters as "ab", so only a comparison of the contents in order
  // can tell them apart.
  Desc d;
  make("ba", 1, &d.d);
  EXPECT_NE(Bytes(a.d), Bytes(d.d));
}

}  // namespace ae_desc_test

/*
 * Builds object specifiers over an in-memory model of folders and items, resolves them through
 * callbacks, and checks the token, the error and what the callbacks logged. The accessors turn a
 * key into a token holding zero-based indexes; the counting and comparing callbacks let tests and
 * ranges be worked out element by element; the marking callbacks record what they are given. gLog
 * and gErrDesc are shared between the callbacks and the tests, so the fixture resets the log
 * before a test and releases the error descriptor after it. Token creation and disposal must stay
 * paired, because the tests compare the running count with the tokens that should still exist.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/appleevents/AEObjects.h"

namespace ae_objects_test {

using namespace plat;

// A small scriptable model: the application holds folders ("fold"), each
// folder holds items ("item") with a name ("pnam") and a size ("psiz").

struct Item {
  std::string name;
  SInt32 size = 0;
};
struct Folder {
  std::string name;
  std::vector<Item> items;
};

// The expected numbers in the tests rest on this order and these sizes. Inbox is folder 0 with
// sizes 5, 12 and 30, Sent is folder 1, and Empty is there for a walk over no elements.
const std::vector<Folder> kFolders = {
    {"Inbox", {{"alpha", 5}, {"beta", 12}, {"gamma", 30}}},
    {"Sent", {{"delta", 7}}},
    {"Empty", {}},
};

constexpr DescType cFolder = FourCC("fold");
constexpr DescType cItem = FourCC("item");
// Token types differ from the class codes in the case of their first letter, so "Fold" marks a
// resolved folder while "fold" is the class a specifier asks for. Merging the two would blur the
// checks on descriptorType.
constexpr DescType typeFolderToken = FourCC("Fold");
constexpr DescType typeItemToken = FourCC("Item");
constexpr DescType typePropToken = FourCC("Prop");
constexpr DescType typeMarkToken = FourCC("Mark");
constexpr DescType pName = FourCC("pnam");
constexpr DescType pSize = FourCC("psiz");

// Both fields are zero-based, while specifiers and the numbers in the tests count from 1: Inbox's
// "beta" is {0, 1} here and item 2 there. The struct is stored in tokens as raw bytes, so it must
// stay free of pointers and owning members.
struct ItemRef {
  SInt32 folder = 0;
  SInt32 item = 0;
};
// Holds the place of the property, not its value; Compare looks the value up in kFolders when it
// needs it.
struct PropRef {
  ItemRef item;
  OSType code = 0;
};

// What the callbacks saw.
struct Log {
  int liveTokens = 0;  // element and property tokens made and not yet released
  std::vector<std::pair<DescType, SInt32>> rawKeys;  // key data type and value handed to an accessor
  DescType lastContainerClass = 0;
  std::vector<SInt32> marked;       // item numbers (1-based)
  std::vector<SInt32> markIndexes;  // the indexes the marks were given
  std::vector<std::pair<SInt32, SInt32>> adjusted;
};
Log gLog;
// Must outlive the call to AEResolve, because GetErrDesc hands out its address and a test reads it
// afterwards.
AEDesc gErrDesc;

// Reads the descriptor's bytes as a T, which must be trivially copyable. A size mismatch is
// reported as a test failure but does not stop the caller, and the value-initialised result keeps
// unread bytes zero.
template <class T>
T DataOf(const AEDesc& d) {
  T v{};
  EXPECT_EQ(AEGetDescDataSize(&d), Size(sizeof v));
  AEGetDescData(&d, &v, sizeof v);
  return v;
}

// Element and property tokens are made here so that they are counted; DisposeToken takes the count
// down again. A token created directly with AECreateDesc, such as the mark token, stays out of the
// count.
template <class T>
OSErr MakeToken(DescType type, const T& v, AEDesc* token) {
  ++gLog.liveTokens;
  return AECreateDesc(type, &v, sizeof v, token);
}

// The index an element key names among `count` elements, or 0 when none.
OSErr PickIndex(DescType form, const AEDesc* key, const std::vector<std::string>& names, SInt32& index) {
  const SInt32 count = SInt32(names.size());
  if (form == formAbsolutePosition && key->descriptorType == typeSInt32) {
    SInt32 raw = DataOf<SInt32>(*key);
    gLog.rawKeys.push_back({typeSInt32, raw});
    // Negative indexes count from the end: with 3 elements, -1 gives 3 + 1 - 1 = 3 and -3 gives 1.
    // An index of -4 gives 0, which the range check at the end rejects.
    index = raw < 0 ? count + 1 + raw : raw;
  } else if (form == formAbsolutePosition && key->descriptorType == typeAbsoluteOrdinal) {
    OSType ordinal = DataOf<OSType>(*key);
    gLog.rawKeys.push_back({typeAbsoluteOrdinal, SInt32(ordinal)});
    // Ordinals other than first and last become 0 and so end as errAENoSuchObject. In an empty
    // folder kAELast gives a count of 0, with the same result.
    index = ordinal == kAEFirst ? 1 : ordinal == kAELast ? count : 0;
  } else if (form == formName) {
    // The key's size sets the string's length, since descriptor text carries no terminator. The
    // comparison below is exact, byte for byte.
    std::string name(AEGetDescDataSize(key), '\0');
    AEGetDescData(key, name.data(), Size(name.size()));
    index = 0;
    for (SInt32 i = 0; i < count; ++i)
      if (names[i] == name) index = i + 1;
  } else {
    return errAEEventNotHandled;
  }
  // One check serves all three key forms, so the branches above may leave an index that is out of
  // range.
  return index >= 1 && index <= count ? OSErr(noErr) : errAENoSuchObject;
}

// A folder token is just the zero-based index as an SInt32, which AccessItem and CountElements
// read back. Folders sit directly under the application, so the container token is not needed.
OSErr AccessFolder(DescType, const AEDesc*, DescType containerClass, DescType form, const AEDesc* key, AEDesc* token,
                   SInt32) {
  gLog.lastContainerClass = containerClass;
  std::vector<std::string> names;
  for (const auto& f : kFolders) names.push_back(f.name);
  SInt32 index = 0;
  if (OSErr err = PickIndex(form, key, names, index)) return err;
  return MakeToken(typeFolderToken, index - 1, token);
}

// Installed for containers of typeFolderToken, which is why the container's data can be read as a
// folder index without checking its type. Registering it for another container type would break
// that.
OSErr AccessItem(DescType, const AEDesc* container, DescType containerClass, DescType form, const AEDesc* key,
                 AEDesc* token, SInt32) {
  gLog.lastContainerClass = containerClass;
  SInt32 folder = DataOf<SInt32>(*container);
  std::vector<std::string> names;
  for (const auto& i : kFolders[folder].items) names.push_back(i.name);
  SInt32 index = 0;
  if (OSErr err = PickIndex(form, key, names, index)) return err;
  return MakeToken(typeItemToken, ItemRef{folder, index - 1}, token);
}

// Installed for a wildcard container, so it has to check the token type itself: a property of a
// folder or of the application is answered with errAEEventNotHandled. The item's reference is
// copied into the new token, which therefore does not depend on the container token staying alive.
OSErr AccessProperty(DescType, const AEDesc* container, DescType, DescType form, const AEDesc* key, AEDesc* token,
                     SInt32) {
  if (form != formPropertyID || container->descriptorType != typeItemToken) return errAEEventNotHandled;
  return MakeToken(typePropToken, PropRef{DataOf<ItemRef>(*container), DataOf<OSType>(*key)}, token);
}

// Answers for the same two pairs the element accessors serve, folders in the application and items
// in a folder. The count is the upper end of the 1-based indexes PickIndex accepts.
OSErr CountElements(DescType desired, DescType, const AEDesc* container, SInt32* result) {
  if (desired == cFolder && container->descriptorType == typeNull) *result = SInt32(kFolders.size());
  else if (desired == cItem && container->descriptorType == typeFolderToken)
    *result = SInt32(kFolders[DataOf<SInt32>(*container)].items.size());
  else return errAEEventNotHandled;
  return noErr;
}

// The left operand decides the kind of comparison: two item tokens are compared by place, a
// property token by its value against the right operand. For two item tokens an operator other
// than kAEEquals gives false, not an error.
OSErr Compare(DescType op, const AEDesc* a, const AEDesc* b, Boolean* result) {
  if (a->descriptorType == typeItemToken && b->descriptorType == typeItemToken) {
    ItemRef x = DataOf<ItemRef>(*a), y = DataOf<ItemRef>(*b);
    *result = op == kAEEquals && x.folder == y.folder && x.item == y.item;
    return noErr;
  }
  if (a->descriptorType != typePropToken) return errAEEventNotHandled;
  PropRef p = DataOf<PropRef>(*a);
  const Item& item = kFolders[p.item.folder].items[p.item.item];
  AEDesc other;
  if (p.code == pName) {
    // Coercing the operand lets the sender write the value in another type. The copy made here is
    // ours and is disposed before the operator is looked at, so the error return below leaks
    // nothing.
    if (OSErr err = AECoerceDesc(b, typeChar, &other)) return err;
    std::string s(AEGetDescDataSize(&other), '\0');
    AEGetDescData(&other, s.data(), Size(s.size()));
    AEDisposeDesc(&other);
    if (op == kAEEquals) *result = item.name == s;
    else if (op == kAEContains) *result = item.name.find(s) != std::string::npos;
    else if (op == kAEBeginsWith) *result = item.name.rfind(s, 0) == 0;
    else return errAEEventNotHandled;
    return noErr;
  }
  // Text is accepted for a size too: the test that compares with "30" reaches this line and
  // matches gamma's 30.
  if (OSErr err = AECoerceDesc(b, typeSInt32, &other)) return err;
  SInt32 v = DataOf<SInt32>(other);
  AEDisposeDesc(&other);
  if (op == kAEEquals) *result = item.size == v;
  else if (op == kAELessThan) *result = item.size < v;
  else if (op == kAEGreaterThan) *result = item.size > v;
  else return errAEEventNotHandled;
  return noErr;
}

// The type has to be read before AEDisposeDesc, which resets the descriptor. Mark tokens and lists
// pass through without touching the count, as MakeToken never counted them.
OSErr DisposeToken(AEDesc* token) {
  const DescType t = token->descriptorType;
  if (t == typeFolderToken || t == typeItemToken || t == typePropToken) --gLog.liveTokens;
  return AEDisposeDesc(token);
}

OSErr GetMarkToken(const AEDesc*, DescType, AEDesc* mark) { return AECreateDesc(typeMarkToken, nullptr, 0, mark); }

// Stores the item number as 1-based to match the numbers used in specifiers. The index is kept
// apart because it counts marks, not items.
OSErr Mark(const AEDesc* token, const AEDesc*, SInt32 index) {
  gLog.marked.push_back(DataOf<ItemRef>(*token).item + 1);
  gLog.markIndexes.push_back(index);
  return noErr;
}

OSErr AdjustMarks(SInt32 start, SInt32 stop, const AEDesc*) {
  gLog.adjusted.push_back({start, stop});
  return noErr;
}

OSErr GetErrDesc(AEDesc** out) {
  *out = &gErrDesc;
  return noErr;
}

// Specifier builders; each takes over the descriptors handed to it.
AEDesc Long(SInt32 v) {
  AEDesc d;
  AECreateDesc(typeSInt32, &v, sizeof v, &d);
  return d;
}
AEDesc Code(DescType type, OSType v) {
  AEDesc d;
  AECreateDesc(type, &v, sizeof v, &d);
  return d;
}
AEDesc Text(const char* s) {
  AEDesc d;
  AECreateDesc(typeChar, s, Size(std::strlen(s)), &d);
  return d;
}
// The true argument makes CreateObjSpecifier dispose of the container and the key. They arrive by
// value, so the caller's own copies are dead afterwards and a descriptor can go into one specifier
// only.
AEDesc Spec(DescType cls, AEDesc container, DescType form, AEDesc key) {
  AEDesc spec;
  EXPECT_EQ(CreateObjSpecifier(cls, &container, form, &key, true, &spec), noErr);
  return spec;
}
// A null descriptor stands for the application, the outermost container; the folder accessor is
// installed under typeNull for that reason.
AEDesc App() { return AEDesc{}; }
AEDesc Inbox() { return Spec(cFolder, App(), formName, Text("Inbox")); }
AEDesc Property(AEDesc container, OSType code) {
  return Spec(cProperty, container, formPropertyID, Code(typeType, code));
}
// Carries no data. While a test is being resolved it stands for the element under examination, so
// Property(Examined(), pSize) means the size of the current item.
AEDesc Examined() { return AEDesc{typeObjectBeingExamined, nullptr}; }
AEDesc Comparison(DescType op, AEDesc a, AEDesc b) {
  AEDesc d;
  EXPECT_EQ(CreateCompDescriptor(op, &a, &b, true, &d), noErr);
  return d;
}
// AEPutDesc copies a term into the list, with index 0 meaning append, so the originals are
// disposed one by one. The finished list is released by CreateLogicalDescriptor through its true
// argument.
AEDesc Logical(DescType op, std::vector<AEDesc> terms) {
  AEDesc list, d;
  AECreateList(nullptr, 0, false, &list);
  for (auto& t : terms) {
    AEPutDesc(&list, 0, &t);
    AEDisposeDesc(&t);
  }
  EXPECT_EQ(CreateLogicalDescriptor(&list, op, true, &d), noErr);
  return d;
}

// List positions run from 1. AEGetNthDesc returns copies, so disposing them with AEDisposeDesc
// leaves gLog.liveTokens alone, and the wildcard type keeps the tokens in their own type.
std::vector<SInt32> ItemNumbers(const AEDesc& list) {
  std::vector<SInt32> out;
  SInt32 n = 0;
  EXPECT_EQ(AECountItems(&list, &n), noErr);
  for (SInt32 i = 1; i <= n; ++i) {
    AEDesc item;
    AEGetNthDesc(&list, i, typeWildCard, nullptr, &item);
    EXPECT_EQ(item.descriptorType, typeItemToken);
    out.push_back(DataOf<ItemRef>(item).item + 1);
    AEDisposeDesc(&item);
  }
  return out;
}

class AEObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog = Log{};
    ASSERT_EQ(AEObjectInit(), noErr);
    ASSERT_EQ(AEInstallObjectAccessor(cFolder, typeNull, AccessFolder, 0, false), noErr);
    ASSERT_EQ(AEInstallObjectAccessor(cItem, typeFolderToken, AccessItem, 0, false), noErr);
    ASSERT_EQ(AEInstallObjectAccessor(cProperty, typeWildCard, AccessProperty, 0, false), noErr);
    SetCallbacks();
  }
  // The accessor table and the callbacks outlive the fixture object, so what SetUp installed is
  // taken out again here. A null function pointer removes the entry whatever function it holds.
  void TearDown() override {
    AERemoveObjectAccessor(cFolder, typeNull, nullptr, false);
    AERemoveObjectAccessor(cItem, typeFolderToken, nullptr, false);
    AERemoveObjectAccessor(cProperty, typeWildCard, nullptr, false);
    AESetObjectCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    AEDisposeDesc(&gErrDesc);
  }
  // The counting callback is a parameter so that a test can leave it out; the others stay the
  // same.
  static void SetCallbacks(OSLCountProcPtr count = CountElements) {
    AESetObjectCallbacks(Compare, count, DisposeToken, GetMarkToken, Mark, AdjustMarks, GetErrDesc);
  }

  // Resolves and disposes of the specifier; the caller disposes of the token.
  static OSErr Resolve(AEDesc spec, AEDesc& token, SInt16 flags = kAEIDoMinimum) {
    OSErr err = AEResolve(&spec, flags, &token);
    AEDisposeDesc(&spec);
    return err;
  }
};

// Position keys are handed on untouched, and giving them a meaning is the accessor's work. In
// Inbox with its 3 items, -1 arrives as -1 and only PickIndex turns it into 3; 0 and 4 arrive as
// well and fail there.
TEST_F(AEObjectsTest, IndexesReachTheAccessorAsTheSenderWroteThem) {
  struct Case {
    AEDesc key;
    DescType wantKeyType;
    SInt32 wantRaw;
    OSErr want;
    SInt32 wantItem;
  };
  const Case cases[] = {
      {Long(1), typeSInt32, 1, noErr, 1},
      {Long(-1), typeSInt32, -1, noErr, 3},
      {Long(0), typeSInt32, 0, errAENoSuchObject, 0},
      {Long(4), typeSInt32, 4, errAENoSuchObject, 0},
      {Code(typeAbsoluteOrdinal, kAELast), typeAbsoluteOrdinal, SInt32(kAELast), noErr, 3},
  };
  for (const auto& c : cases) {
    gLog.rawKeys.clear();
    AEDesc token;
    OSErr err = Resolve(Spec(cItem, Inbox(), formAbsolutePosition, c.key), token);
    EXPECT_EQ(err, c.want) << c.wantRaw;
    // Exactly one entry is expected because Inbox is found by name, and PickIndex logs positions
    // only. Stopping here also protects the access to the first entry below.
    ASSERT_EQ(gLog.rawKeys.size(), 1u);
    EXPECT_EQ(gLog.rawKeys[0], std::make_pair(c.wantKeyType, c.wantRaw));
    if (c.want == noErr) {
      EXPECT_EQ(DataOf<ItemRef>(token).item + 1, c.wantItem);
    } else {
      EXPECT_EQ(token.descriptorType, typeNull);
    }
    AEDisposeToken(&token);
    EXPECT_EQ(gLog.liveTokens, 0) << "the folder token and the result are released";
  }
}

TEST_F(AEObjectsTest, NestedContainersResolveFromTheApplicationDown) {
  AEDesc token;
  ASSERT_EQ(Resolve(Spec(cItem, Spec(cFolder, App(), formName, Text("Sent")), formName, Text("delta")), token), noErr);
  EXPECT_EQ(token.descriptorType, typeItemToken);
  ItemRef ref = DataOf<ItemRef>(token);
  EXPECT_EQ(ref.folder, 1);
  EXPECT_EQ(ref.item, 0);
  // The log keeps the last accessor call, so seeing the folder class here shows that the item was
  // looked up after its folder.
  EXPECT_EQ(gLog.lastContainerClass, cFolder);
  AEDisposeToken(&token);

  // Three tokens are made on the way, for the folder, the item and the property. Only the last is
  // disposed by the test, so the zero count below shows that the resolver released the other two.
  ASSERT_EQ(Resolve(Property(Spec(cItem, Inbox(), formAbsolutePosition, Long(2)), pSize), token), noErr);
  EXPECT_EQ(token.descriptorType, typePropToken);
  EXPECT_EQ(DataOf<PropRef>(token).code, pSize);
  AEDisposeToken(&token);
  EXPECT_EQ(gLog.liveTokens, 0);
}

TEST_F(AEObjectsTest, FailuresNameTheSpecifierThatFailed) {
  AEDesc token;
  // The folder "Sent" resolves and the item inside it does not. The error descriptor must
  // therefore be the outer specifier, whose key is "zzz", and the folder's token must have been
  // given back.
  EXPECT_EQ(Resolve(Spec(cItem, Spec(cFolder, App(), formName, Text("Sent")), formName, Text("zzz")), token),
            errAENoSuchObject);
  EXPECT_EQ(token.descriptorType, typeNull);
  EXPECT_EQ(gLog.liveTokens, 0);
  ASSERT_EQ(gErrDesc.descriptorType, typeObjectSpecifier);
  char name[8] = {};
  Size size = 0;
  ASSERT_EQ(AEGetKeyPtr(&gErrDesc, keyAEKeyData, typeChar, nullptr, name, sizeof name, &size), noErr);
  EXPECT_EQ(std::string(name, size), "zzz");

  struct Case {
    const char* what;
    AEDesc spec;
    OSErr want;
  };
  const Case cases[] = {
      {"no accessor for the class", Spec(FourCC("cwin"), App(), formAbsolutePosition, Long(1)),
       errAEAccessorNotFound},
      {"not a specifier", Text("Inbox"), errAENotAnObjSpec},
      {"examined object outside a test", Spec(cItem, Examined(), formAbsolutePosition, Long(1)), errAENoSuchObject},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolve(c.spec, token), c.want) << c.what;
}

TEST_F(AEObjectsTest, WhoseTestsAreResolvedWithCountAccessorAndCompare) {
  struct Case {
    const char* what;
    AEDesc test;
    OSErr want;
    std::vector<SInt32> items;
  };
  // Inbox holds alpha 5, beta 12 and gamma 30. Sizes above 10 leave items 2 and 3; the OR takes
  // alpha for 5 < 6 and gamma for its first letter; all three names contain an "a", so the AND
  // loses only gamma to the NOT. The remaining cases cover an empty result, which is still noErr,
  // an operator Compare refuses, a NOT with more than its single term, and a key that is no test
  // at all.
  const Case cases[] = {
      {"size > 10", Comparison(kAEGreaterThan, Property(Examined(), pSize), Long(10)), noErr, {2, 3}},
      {"name begins with g or size < 6",
       Logical(kAEOR, {Comparison(kAEBeginsWith, Property(Examined(), pName), Text("g")),
                       Comparison(kAELessThan, Property(Examined(), pSize), Long(6))}),
       noErr, {1, 3}},
      {"name contains a and not size = 30",
       Logical(kAEAND, {Comparison(kAEContains, Property(Examined(), pName), Text("a")),
                        Logical(kAENOT, {Comparison(kAEEquals, Property(Examined(), pSize), Text("30"))})}),
       noErr, {1, 2}},
      {"no match", Comparison(kAEEquals, Property(Examined(), pName), Text("zzz")), noErr, {}},
      {"operator the model lacks", Comparison(kAEEndsWith, Property(Examined(), pName), Text("a")),
       errAEEventNotHandled, {}},
      {"not with two terms",
       Logical(kAENOT, {Comparison(kAEEquals, Property(Examined(), pSize), Long(5)),
                        Comparison(kAEEquals, Property(Examined(), pSize), Long(12))}),
       errAENoSuchLogical, {}},
      {"not a test", Text("size > 10"), errAEBadTestKey, {}},
  };
  for (const auto& c : cases) {
    AEDesc token;
    OSErr err = Resolve(Spec(cItem, Inbox(), formTest, c.test), token);
    ASSERT_EQ(err, c.want) << c.what;
    if (err == noErr) {
      EXPECT_EQ(token.descriptorType, typeAEList) << c.what;
      EXPECT_EQ(ItemNumbers(token), c.items) << c.what;
      EXPECT_EQ(gLog.liveTokens, int(c.items.size())) << c.what << ": only the matches are left";
      // Disposing the list as a plain descriptor bypasses DisposeToken, so the count of its tokens
      // is cleared by hand before the next case.
      gLog.liveTokens = 0;
    } else {
      EXPECT_EQ(gLog.liveTokens, 0) << c.what;
    }
    AEDisposeDesc(&token);
  }

  // A folder without items gives an empty list and noErr; finding nothing to test is not an error.
  AEDesc token;
  ASSERT_EQ(Resolve(Spec(cItem, Spec(cFolder, App(), formName, Text("Empty")), formTest,
                         Comparison(kAEGreaterThan, Property(Examined(), pSize), Long(0))),
                    token),
            noErr);
  EXPECT_TRUE(ItemNumbers(token).empty());
  AEDisposeDesc(&token);

  SetCallbacks(nullptr);  // without counting the elements cannot be walked
  EXPECT_EQ(Resolve(Spec(cItem, Inbox(), formTest, Comparison(kAEEquals, Examined(), Long(1))), token),
            errAEEventNotHandled);
}

TEST_F(AEObjectsTest, RangesRunBetweenTheirBoundariesInEitherOrder) {
  // The current container stands for the container of the range specifier, here Inbox, so a
  // boundary need not name the folder again.
  auto inRange = [](const char* name) { return Spec(cItem, AEDesc{typeCurrentContainer, nullptr}, formName, Text(name)); };
  auto range = [](AEDesc start, AEDesc stop) {
    AEDesc r;
    EXPECT_EQ(CreateRangeDescriptor(&start, &stop, true, &r), noErr);
    return r;
  };
  struct Case {
    const char* what;
    AEDesc range;
    OSErr want;
    std::vector<SInt32> items;
  };
  // Boundaries given backwards still answer in ascending order: beta back to item 1 gives {1, 2}.
  // The item from Sent has the same item index, 0, as alpha and differs only in its folder, so the
  // case fails unless the folder is taken into account.
  const Case cases[] = {
      {"beta thru gamma", range(inRange("beta"), inRange("gamma")), noErr, {2, 3}},
      {"beta back to item 1",
       range(inRange("beta"), Spec(cItem, AEDesc{typeCurrentContainer, nullptr}, formAbsolutePosition, Long(1))),
       noErr, {1, 2}},
      {"one element", range(inRange("gamma"), inRange("gamma")), noErr, {3}},
      {"boundary from another folder",
       range(inRange("alpha"), Spec(cItem, Spec(cFolder, App(), formName, Text("Sent")), formAbsolutePosition, Long(1))),
       errAENoSuchObject, {}},
      {"boundary that does not exist", range(inRange("alpha"), inRange("zzz")), errAENoSuchObject, {}},
  };
  for (const auto& c : cases) {
    AEDesc token;
    ASSERT_EQ(Resolve(Spec(cItem, Inbox(), formRange, c.range), token), c.want) << c.what;
    if (c.want == noErr) {
      EXPECT_EQ(ItemNumbers(token), c.items) << c.what;
    }
    // Failing cases list no items, so this also demands that tokens made for the boundaries are
    // released on errors.
    EXPECT_EQ(gLog.liveTokens, int(c.items.size())) << c.what;
    gLog.liveTokens = 0;
    AEDisposeDesc(&token);
  }
}

TEST_F(AEObjectsTest, MarkingAnswersAMarkTokenInsteadOfAList) {
  AEDesc token;
  // Sizes above 10 match items 2 and 3, which get the mark indexes 1 and 2. The matches go to Mark
  // instead of into a list, so no element token is left over afterwards.
  ASSERT_EQ(Resolve(Spec(cItem, Inbox(), formTest, Comparison(kAEGreaterThan, Property(Examined(), pSize), Long(10))),
                    token, kAEIDoMarking),
            noErr);
  EXPECT_EQ(token.descriptorType, typeMarkToken);
  EXPECT_EQ(gLog.marked, (std::vector<SInt32>{2, 3}));
  EXPECT_EQ(gLog.markIndexes, (std::vector<SInt32>{1, 2}));
  EXPECT_EQ(gLog.liveTokens, 0);
  AEDisposeDesc(&token);

  // The range is given backwards, from item 3 to item 2, yet AdjustMarks must see the lower number
  // first.
  AEDesc start = Spec(cItem, AEDesc{typeCurrentContainer, nullptr}, formName, Text("gamma"));
  AEDesc stop = Spec(cItem, AEDesc{typeCurrentContainer, nullptr}, formName, Text("beta"));
  AEDesc r;
  CreateRangeDescriptor(&start, &stop, true, &r);
  ASSERT_EQ(Resolve(Spec(cItem, Inbox(), formRange, r), token, kAEIDoMarking), noErr);
  EXPECT_EQ(token.descriptorType, typeMarkToken);
  // The log is not cleared between the two resolutions, so a single entry also shows that marking
  // by a test called for no adjustment.
  ASSERT_EQ(gLog.adjusted.size(), 1u);
  EXPECT_EQ(gLog.adjusted[0], std::make_pair(SInt32(2), SInt32(3)));
  EXPECT_EQ(gLog.liveTokens, 0);
  AEDisposeDesc(&token);
}

TEST_F(AEObjectsTest, AccessorsAreFoundExactFirstThenByWildcard) {
  // Static because a lambda converted to a plain function pointer cannot capture. The refcon given
  // at installation picks the counter, which tells the two registrations of the same function
  // apart.
  static int hits[2];
  hits[0] = hits[1] = 0;
  auto generic = [](DescType, const AEDesc*, DescType, DescType, const AEDesc*, AEDesc* token, SInt32 refcon) {
    ++hits[refcon];
    return AECreateDesc(typeFolderToken, &refcon, sizeof refcon, token);
  };
  // With both in place, "cwin" should reach the second entry, "docu" only the full wildcard, and
  // "fold" the fixture's own AccessFolder. That leaves one hit in each counter.
  AEInstallObjectAccessor(typeWildCard, typeWildCard, generic, 0, false);
  AEInstallObjectAccessor(FourCC("cwin"), typeWildCard, generic, 1, false);
  AEDesc token;
  ASSERT_EQ(Resolve(Spec(FourCC("cwin"), App(), formAbsolutePosition, Long(1)), token), noErr);
  // The generic accessor does not count its tokens, so they are released as plain descriptors. The
  // folder token further down comes from MakeToken and goes through AEDisposeToken.
  AEDisposeDesc(&token);
  ASSERT_EQ(Resolve(Spec(FourCC("docu"), App(), formAbsolutePosition, Long(1)), token), noErr);
  AEDisposeDesc(&token);
  ASSERT_EQ(Resolve(Spec(cFolder, App(), formAbsolutePosition, Long(1)), token), noErr);  // the exact one
  AEDisposeToken(&token);
  EXPECT_EQ(hits[0], 1);
  EXPECT_EQ(hits[1], 1);
  OSLAccessorUPP found = nullptr;
  SInt32 refcon = -1;
  ASSERT_EQ(AEGetObjectAccessor(FourCC("cwin"), typeWildCard, &found, &refcon, false), noErr);
  EXPECT_EQ(refcon, 1);
  // Naming a function makes removal conditional: AccessItem is not the one installed, so the entry
  // stays until it is removed with a null pointer below.
  EXPECT_EQ(AERemoveObjectAccessor(FourCC("cwin"), typeWildCard, AccessItem, false), errAEAccessorNotFound);
  // TearDown does not know these two entries; left behind, they would answer for unknown classes
  // in later tests.
  AERemoveObjectAccessor(typeWildCard, typeWildCard, nullptr, false);
  AERemoveObjectAccessor(FourCC("cwin"), typeWildCard, nullptr, false);
  EXPECT_EQ(AEGetObjectAccessor(FourCC("cwin"), typeWildCard, &found, &refcon, false), errAEAccessorNotFound);
}

}  // namespace ae_objects_test

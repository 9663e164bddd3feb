/*
 * Object specifiers are built here as a script would send them, resolved to tokens inside an open
 * CAppleEvent scope, and checked by the names or the error code that come out. ResolveNames
 * carries that path for the specifier tables, turning a CException into a plain code so that
 * success and failure fit one row. The other tests work a level lower: element ids and stale
 * tokens, the nesting of event scopes, the temporary objects a scope holds, data comparison and
 * list mapping. Scopes are shared state reached through CAppleEvent::currentEvent, so each test
 * has to close the ones it opens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "ScriptFixture.h"

namespace c_apple_event_object_test {

// The outcome of one resolution. A failure leaves names empty, because the exception skips the
// call that fills it, so failing rows expect an empty list as well as their code.
struct Resolved {
  short code = 0;
  std::vector<std::string> names;
};

// Resolves inside an event scope, as a handler would.
Resolved ResolveNames(AEDesc specifier) {
  Resolved r;
  // The scope is declared before the holders, so it is destroyed after them: both descriptors go
  // while the event is still current.
  CAppleEvent scope;
  DescHolder spec(specifier), token;
  try {
    CAppleEventObject::Resolve(spec.ptr(), token.ptr());
    r.names = Names(token.get());
  } catch (const CException& e) {
    r.code = e.Code();
  }
  return r;
}

// Takes over both ends: the true argument asks for the inputs to be disposed of once they have
// been copied into the range.
AEDesc Range(AEDesc start, AEDesc stop) {
  AEDesc range;
  plat::CreateRangeDescriptor(&start, &stop, true, &range);
  return range;
}

// Builds the test "value of the object being examined <op> v". The examined object is a marker
// without data that stands for each candidate in turn. With items worth 10, 20, 30 and 40,
// greater-than 15 keeps the last three.
AEDesc ValueTest(DescType op, plat::SInt32 v) {
  AEDesc examined, operand = LongDesc(v), comparison;
  AEDesc property = PropertySpec(pValue, AEDesc{plat::typeObjectBeingExamined, nullptr});
  plat::CreateCompDescriptor(op, &property, &operand, true, &comparison);
  (void)examined;
  return comparison;
}

// Same shape as ValueTest, but compares the name with a text, so the outcome also depends on the
// text rules that CompareDataRules pins down.
AEDesc NameTest(DescType op, std::string_view text) {
  AEDesc operand = TextDesc(text), comparison;
  AEDesc property = PropertySpec(pName, AEDesc{plat::typeObjectBeingExamined, nullptr});
  plat::CreateCompDescriptor(op, &property, &operand, true, &comparison);
  return comparison;
}

TEST_F(ScriptTest, SpecifiersResolveByIndexNameRangeAndTest) {
  AddItems({{"alpha", 10}, {"Béta", 20}, {"gamma", 30}, {"Delta", 40}});
  struct Case {
    const char* why;
    // A function rather than a finished descriptor, so each specifier is built only when its row
    // runs and is handed straight to ResolveNames.
    std::function<AEDesc()> spec;
    short code;
    V names;
  };
  using plat::formAbsolutePosition, plat::formName, plat::formRange, plat::formTest;
  // With four items, positive positions count from 1 and negative ones from the end: -1 is item 4
  // and -4 is item 1, while 0, 5 and -5 fall outside and give -10007. A name that matches nothing
  // gives -10008 instead. A test that matches nothing is no error: it succeeds with an empty list.
  const Case cases[] = {
      {"first by index", [] { return ItemSpec(formAbsolutePosition, LongDesc(1)); }, 0, {"alpha"}},
      {"-1 is the last", [] { return ItemSpec(formAbsolutePosition, LongDesc(-1)); }, 0, {"Delta"}},
      {"-4 is the first", [] { return ItemSpec(formAbsolutePosition, LongDesc(-4)); }, 0, {"alpha"}},
      {"index 0", [] { return ItemSpec(formAbsolutePosition, LongDesc(0)); }, -10007, {}},
      {"count + 1", [] { return ItemSpec(formAbsolutePosition, LongDesc(5)); }, -10007, {}},
      {"-5 is before the first", [] { return ItemSpec(formAbsolutePosition, LongDesc(-5)); }, -10007, {}},
      {"middle of 4 is 3", [] { return ItemSpec(formAbsolutePosition, OrdinalDesc(plat::kAEMiddle)); }, 0,
       {"gamma"}},
      {"last", [] { return ItemSpec(formAbsolutePosition, OrdinalDesc(plat::kAELast)); }, 0, {"Delta"}},
      {"all, in order", [] { return ItemSpec(formAbsolutePosition, OrdinalDesc(plat::kAEAll)); }, 0,
       {"alpha", "Béta", "gamma", "Delta"}},
      {"an unknown ordinal", [] { return ItemSpec(formAbsolutePosition, OrdinalDesc(FourCC("huh?"))); }, -1702, {}},
      {"index of another type", [] { return ItemSpec(formAbsolutePosition, TextDesc("2")); }, -10008, {}},
      {"name ignores case", [] { return ItemSpec(formName, TextDesc("ALPHA")); }, 0, {"alpha"}},
      {"name ignores diacritics", [] { return ItemSpec(formName, TextDesc("beta")); }, 0, {"Béta"}},
      {"no such name", [] { return ItemSpec(formName, TextDesc("omega")); }, -10008, {}},
      {"range 2 to 3", [] {
         // Both ends name their container as typeCurrentContainer, without data, so they are
         // looked up in the container the range itself is taken from.
         return ItemSpec(formRange, Range(Spec(kClassItem, {plat::typeCurrentContainer, nullptr},
                                               formAbsolutePosition, LongDesc(2)),
                                          Spec(kClassItem, {plat::typeCurrentContainer, nullptr},
                                               formAbsolutePosition, LongDesc(3))));
       }, 0, {"Béta", "gamma"}},
      {"range given backwards", [] {
         // The start is "delta", item 4, and the stop is item 3. The answer is still items 3 and 4
         // in container order, which shows that the ends are put in order first. One end is given
         // by name and the other by index, so the two forms may be mixed.
         return ItemSpec(formRange, Range(Spec(kClassItem, {plat::typeCurrentContainer, nullptr}, formName,
                                               TextDesc("delta")),
                                          Spec(kClassItem, {plat::typeCurrentContainer, nullptr},
                                               formAbsolutePosition, LongDesc(3))));
       }, 0, {"gamma", "Delta"}},
      {"whose value > 15", [] { return ItemSpec(formTest, ValueTest(plat::kAEGreaterThan, 15)); }, 0,
       {"Béta", "gamma", "Delta"}},
      {"whose value = 99: none", [] { return ItemSpec(formTest, ValueTest(plat::kAEEquals, 99)); }, 0, {}},
      {"whose name contains \"ta\"", [] { return ItemSpec(formTest, NameTest(plat::kAEContains, "TA")); }, 0,
       {"Béta", "Delta"}},
      {"an unsupported key form", [] { return ItemSpec(FourCC("rele"), LongDesc(1)); }, -10008, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Resolved r = ResolveNames(c.spec());
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.names, c.names);
  }
}

// Asking an empty container for all its elements is an error, just like asking for a position.
// That differs from a test without matches, which answers an empty list.
TEST_F(ScriptTest, AnEmptyContainerHasNoElementAtAll) {
  struct Case {
    const char* why;
    AEDesc key;
  };
  const Case cases[] = {
      {"all", OrdinalDesc(plat::kAEAll)},
      {"first", OrdinalDesc(plat::kAEFirst)},
      {"index 1", LongDesc(1)},
      {"index -1", LongDesc(-1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ResolveNames(ItemSpec(plat::formAbsolutePosition, c.key)).code, -10007);
  }
}

TEST_F(ScriptTest, ByUniqueIDAndAStaleTokenNamesNothing) {
  AddItems({{"alpha", 1}, {"beta", 2}});
  // The id goes into a 32-bit descriptor because LongDesc takes a SInt32, hence the narrowing from
  // the unsigned long that GetElementID answers.
  const plat::SInt32 id = plat::SInt32(script->items[1]->GetElementID());
  EXPECT_EQ(ResolveNames(ItemSpec(plat::formUniqueID, LongDesc(id))).names, V{"beta"});

  AEDesc token;
  script->items[1]->MakeToken(&token);
  // The token outlives the item it was made from. Turning it back into a pointer must then fail
  // with -1708, not hand out a dangling address.
  script->items.pop_back();
  try {
    CAppleEventObject::TokenToPtr(&token);
    // ADD_FAILURE records the failure and lets the test go on, so the token below is disposed of
    // on either path.
    ADD_FAILURE() << "a token of a deleted object still named it";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), -1708);
  }
  plat::AEDisposeDesc(&token);
}

TEST_F(ScriptTest, FiveEventScopesNestAndASixthFails) {
  // Scopes must close innermost first. A vector's destructor promises no such order, so the test
  // pops from the back itself until nothing is open.
  std::vector<std::unique_ptr<CAppleEvent>> open;
  for (int i = 0; i < CAppleEventObject::kMaxScopes; ++i) {
    open.push_back(std::make_unique<CAppleEvent>());
    EXPECT_EQ(CAppleEvent::currentEvent, open.back().get());
  }
  try {
    CAppleEvent sixth;
    ADD_FAILURE() << "a sixth scope opened";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), -1708);
  }
  // The constructor that failed must not have touched the current event: the fifth scope is still
  // the one in force.
  EXPECT_EQ(CAppleEvent::currentEvent, open.back().get());
  open.pop_back();
  EXPECT_EQ(CAppleEvent::currentEvent, open.back().get());  // the outer one again
  while (!open.empty()) open.pop_back();
  EXPECT_EQ(CAppleEvent::currentEvent, nullptr);
  EXPECT_EQ(CAppleEventObject::OpenScopes(), 0);
}

TEST_F(ScriptTest, ATemporaryPropertyGoesWhenItsEventEnds) {
  AddItems({{"alpha", 7}});
  // The id is kept outside the block because the property object itself is gone once the scope
  // closes; after that its pointer must not be used.
  unsigned long propertyID = 0;
  {
    CAppleEvent scope;
    DescHolder spec(PropertySpec(pValue, ItemSpec(plat::formAbsolutePosition, LongDesc(1)))), token;
    CAppleEventObject::Resolve(spec.ptr(), token.ptr());
    CAppleEventObject* property = CAppleEventObject::TokenToPtr(token.ptr());
    propertyID = property->GetElementID();
    DescHolder data;
    property->DoGetData(&CAppleEventObject::nullDesc, data.ptr());
    EXPECT_EQ(CAppleEventObject::GetDescLong(data.ptr()), 7);
    // Shows that the property was registered under this id while the event ran. Without it, the
    // null found after the block would prove nothing.
    ASSERT_NE(CAppleEventObject::FindByElementID(propertyID), nullptr);
  }
  EXPECT_EQ(CAppleEventObject::FindByElementID(propertyID), nullptr);
  EXPECT_NE(CAppleEventObject::FindByElementID(script->items[0]->GetElementID()), nullptr);  // the item stays
}

TEST_F(ScriptTest, PropertiesEveryObjectHas) {
  AddItems({{"alpha", 1}, {"beta", 2}});
  Item& beta = *script->items[1];
  struct Case {
    DescType property;
    short code;
    DescType type;
    long value;
  };
  // beta is the second item and positions count from 1, so its index is 2. An unknown property
  // asked of the object directly raises -10010, whereas the specifier at the end of this test
  // already fails to resolve, with -10008.
  const Case cases[] = {
      {pClass, 0, typeType, long(kClassItem)},
      {pIndex, 0, plat::typeSInt32, 2},
      {pID, 0, plat::typeSInt32, long(beta.GetElementID())},
      {FourCC("zzzz"), -10010, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::FourCCString(c.property));
    DescHolder result;
    try {
      beta.DoPropertyGetDataEvent(c.property, &CAppleEventObject::nullDesc, result.ptr());
      // Reached only when nothing was raised, so a row that expects an error fails here if the
      // call succeeds.
      EXPECT_EQ(c.code, 0);
      EXPECT_EQ(result.get().descriptorType, c.type);
      EXPECT_EQ(CAppleEventObject::GetDescLong(result.ptr()), c.value);
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), c.code);
    }
  }
  DescHolder name;
  beta.DoPropertyGetDataEvent(pName, &CAppleEventObject::nullDesc, name.ptr());
  // "beta" is four bytes: the name comes back as bare characters, without a length byte or
  // terminator.
  EXPECT_EQ(plat::AEGetDescDataSize(name.ptr()), 4);
  // A property the object's class does not know, asked for by specifier.
  EXPECT_EQ(ResolveNames(PropertySpec(FourCC("zzzz"), ItemSpec(plat::formAbsolutePosition, LongDesc(1)))).code,
            -10008);
}

// The type of the operands decides how they are compared, and an operator that has no meaning for
// that type raises -1708 rather than answering false.
TEST_F(ScriptTest, CompareDataRules) {
  auto shortDesc = [](plat::SInt16 v) {
    AEDesc d;
    plat::AECreateDesc(plat::typeSInt16, &v, sizeof v, &d);
    return d;
  };
  auto doubleDesc = [](double v) {
    AEDesc d;
    plat::AECreateDesc(plat::typeIEEE64BitFloatingPoint, &v, sizeof v, &d);
    return d;
  };
  auto boolDesc = [](bool v) {
    AEDesc d;
    CAppleEventObject::CreateBooleanDesc(v, &d);
    return d;
  };
  struct Case {
    const char* why;
    DescType op;
    AEDesc a, b;
    short code;
    bool result;
  };
  using namespace plat;
  // Numbers of different types compare by value: 2 is less than 2.5, and 3 equals 3.0. As soon as
  // one side is text, the number is read as text, so 12 equals "12". Text order ignores case: by
  // raw bytes "Banana" would come before "apple", since 'B' is 66 and 'a' is 97. The last offset
  // for "cd" in "abcd" is 4 - 2 = 2, and a longer search text must answer false without reading
  // past the end.
  const Case cases[] = {
      {"contains, case ignored", kAEContains, TextDesc("Hello World"), TextDesc("WORLD"), 0, true},
      {"contains a longer text", kAEContains, TextDesc("abc"), TextDesc("abcd"), 0, false},
      {"contains at the last offset", kAEContains, TextDesc("abcd"), TextDesc("cd"), 0, true},
      {"begins with", kAEBeginsWith, TextDesc("Invoice 12"), TextDesc("inv"), 0, true},
      {"ends with", kAEEndsWith, TextDesc("Invoice 12"), TextDesc(" 12"), 0, true},
      {"ends with a longer text", kAEEndsWith, TextDesc("12"), TextDesc("x12"), 0, false},
      {"text order", kAELessThan, TextDesc("apple"), TextDesc("Banana"), 0, true},
      {"equal apart from accents", kAEEquals, TextDesc("Café"), TextDesc("CAFE"), 0, true},
      {"a number against text compares as text", kAEEquals, LongDesc(12), TextDesc("12"), 0, true},
      {"short against double", kAELessThan, shortDesc(2), doubleDesc(2.5), 0, true},
      {"short equals double", kAEEquals, shortDesc(3), doubleDesc(3.0), 0, true},
      {"numbers have no contains", kAEContains, LongDesc(12), LongDesc(1), -1708, false},
      {"booleans equal", kAEEquals, boolDesc(true), boolDesc(true), 0, true},
      {"booleans have no order", kAELessThan, boolDesc(false), boolDesc(true), -1708, false},
      {"two nulls are equal", kAEEquals, AEDesc{}, AEDesc{}, 0, true},
      {"types compare by bytes", kAEEquals, TypeDesc(FourCC("abcd")), TypeDesc(FourCC("abcd")), 0, true},
      {"other data has only equals", kAEGreaterThan, TypeDesc(FourCC("abcd")), TypeDesc(FourCC("abce")), -1708,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // AEDisposeDesc needs descriptors it can change, while the row is const, so the pair is copied
    // out first.
    AEDesc a = c.a, b = c.b;
    try {
      EXPECT_EQ(CAppleEventObject::CompareData(c.op, &a, &b), c.result);
      EXPECT_EQ(c.code, 0);
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), c.code);
    }
    AEDisposeDesc(&a);
    AEDisposeDesc(&b);
  }
}

// The input is the list {{1, 2}, 3} and the result must be {{10, 20}, 30}. The function is applied
// to the items inside a nested list, not to the nested list as a whole, which has no long value.
TEST_F(ScriptTest, MapDescKeepsTheOrderAndNesting) {
  DescHolder outer, inner, mapped;
  CAppleEventObject::CreateList(outer.ptr());
  CAppleEventObject::CreateList(inner.ptr());
  for (plat::SInt32 v : {1, 2}) CAppleEventObject::AppendPtr(inner.ptr(), plat::typeSInt32, &v, sizeof v);
  plat::SInt32 three = 3;
  CAppleEventObject::AppendDesc(outer.ptr(), inner.ptr());
  CAppleEventObject::AppendPtr(outer.ptr(), plat::typeSInt32, &three, sizeof three);
  CAppleEventObject::MapDesc(
      outer.ptr(),
      [](const AEDesc* item, AEDesc* out) {
        CAppleEventObject::CreateLongDesc(plat::typeSInt32, CAppleEventObject::GetDescLong(item) * 10, out);
      },
      mapped.ptr());
  ASSERT_EQ(CAppleEventObject::CountItems(mapped.ptr()), 2);
  DescHolder first, second;
  // List positions count from 1. The wildcard type asks for the item as it is, without coercion,
  // so the type check below sees whether the inner list is still a list.
  CAppleEventObject::GetNthDesc(mapped.ptr(), 1, typeWildCard, first.ptr());
  CAppleEventObject::GetNthDesc(mapped.ptr(), 2, typeWildCard, second.ptr());
  ASSERT_EQ(first.get().descriptorType, typeAEList);
  DescHolder a, b;
  CAppleEventObject::GetNthDesc(first.ptr(), 1, typeWildCard, a.ptr());
  CAppleEventObject::GetNthDesc(first.ptr(), 2, typeWildCard, b.ptr());
  EXPECT_EQ(CAppleEventObject::GetDescLong(a.ptr()), 10);
  EXPECT_EQ(CAppleEventObject::GetDescLong(b.ptr()), 20);
  EXPECT_EQ(CAppleEventObject::GetDescLong(second.ptr()), 30);
}

// Objects made and destroyed in any order are found by their id exactly
// while they live, through growth of the id table and runs of neighbours
// closing over the gaps that destroyed objects leave.
TEST(AppleEventObjectIdsTest, EveryLiveObjectIsFoundByItsIdAndNoDestroyedOne) {
  std::vector<std::unique_ptr<CAppleEventObject>> live;
  std::vector<unsigned long> gone;
  // A fixed seed, so a failure can be repeated with the same sequence of random numbers.
  std::mt19937 random(95);
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 3000; ++i) live.push_back(std::make_unique<CAppleEventObject>());
    std::shuffle(live.begin(), live.end(), random);
    // A third survives each round. The first goes from 3000 objects to 1000, the next from 4000 to
    // 1333, and after four rounds 1481 live and 10519 are gone.
    const std::size_t keep = live.size() / 3;
    while (live.size() > keep) {
      // The id has to be read before pop_back destroys the object.
      gone.push_back(live.back()->GetElementID());
      live.pop_back();
    }
    for (const auto& object : live)
      ASSERT_EQ(CAppleEventObject::FindByElementID(object->GetElementID()), object.get()) << round;
    // Checks the ids of earlier rounds too, so an id handed out again to a newer object would be
    // caught here.
    for (unsigned long id : gone) ASSERT_EQ(CAppleEventObject::FindByElementID(id), nullptr) << round << " " << id;
  }
  EXPECT_EQ(CAppleEventObject::FindByElementID(0), nullptr);
}

}  // namespace c_apple_event_object_test

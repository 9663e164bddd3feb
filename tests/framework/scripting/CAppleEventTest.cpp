/*
 * Events are made by hand, wrapped in a CAppleEvent and read through its accessors, with CodeOf
 * turning raised failures into codes to compare. The tests cover required and optional parameters,
 * the direct object, insertion locations and the sender's interaction level. The last two deal
 * with the scope that a CAppleEvent opens: it must vanish if construction fails, and survive when
 * the event is emptied and filled again.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ScriptFixture.h"
#include "tests/framework/core/FailureCode.h"

namespace c_apple_event_test {

// Addressed to this process through selfPsnDesc. The caller owns the result, and the tests put it
// in a DescHolder.
AppleEvent MakeEvent(OSType cls, OSType id) {
  AppleEvent e;
  plat::AECreateAppleEvent(cls, id, &CApplication::selfPsnDesc, plat::kAutoGenerateReturnID, plat::kAnyTransactionID,
                           &e);
  return e;
}

// Builds a record of object and position and coerces it to an insertion location. It takes over
// the object and disposes of it, so callers pass a newly made specifier. With withPosition false
// the position key is left out altogether and the position argument is ignored.
AEDesc InsertionLoc(AEDesc object, DescType position, bool withPosition = true) {
  AEDesc record, loc;
  plat::AECreateList(nullptr, 0, true, &record);
  plat::AEPutKeyDesc(&record, plat::keyAEObject, &object);
  if (withPosition) plat::AEPutKeyPtr(&record, plat::keyAEPosition, plat::typeEnumerated, &position, sizeof position);
  plat::AECoerceDesc(&record, plat::typeInsertionLoc, &loc);
  plat::AEDisposeDesc(&record);
  plat::AEDisposeDesc(&object);
  return loc;
}

TEST_F(ScriptTest, ParametersAndTheirFailures) {
  DescHolder event(MakeEvent(FourCC("core"), FourCC("cnte")));
  DescType cls = kClassItem;
  plat::AEPutParamPtr(event.ptr(), keyAEObjectClass, typeType, &cls, sizeof cls);
  // Two bytes long. Asking for it with a four-byte buffer is the size mismatch that must give
  // -10001.
  plat::SInt16 small = 3;
  plat::AEPutParamPtr(event.ptr(), FourCC("smal"), plat::typeSInt16, &small, sizeof small);
  CAppleEvent e(event.ptr(), nullptr, 0);
  EXPECT_EQ(e.GetEventClass(), FourCC("core"));
  EXPECT_EQ(e.GetEventID(), FourCC("cnte"));

  struct Case {
    const char* why;
    std::function<void()> read;
    short code;
  };
  // The order matters. The last row needs a required parameter that has not been read yet, and the
  // class parameter is still unread at that point.
  const Case cases[] = {
      {"a required parameter that is missing", [&] {
         plat::SInt32 v;
         e.GetRequiredParamPtr(FourCC("none"), plat::typeSInt32, sizeof v, &v);
       }, -1701},
      {"a parameter of another size", [&] {
         plat::SInt32 v;
         e.GetRequiredParamPtr(FourCC("smal"), plat::typeSInt16, sizeof v, &v);
       }, -10001},
      {"an optional parameter that is missing", [&] {
         plat::SInt32 v;
         // Finding the parameter would be wrong, so that outcome is turned into code 99, which the
         // expected 0 cannot match.
         if (e.GetOptionalParamPtr(FourCC("none"), plat::typeSInt32, sizeof v, &v)) Failure(99, 0);
       }, 0},
      {"the direct object is missing", [&] {
         AEDesc d;
         e.GetDirectObject(&d);
       }, -1701},
      {"a required parameter left unread", [&] { e.FailMoreRequiredParams(); }, -1715},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(CodeOf(c.read), c.code);
  }
  DescType got = 0;
  // Reading both parameters properly counts them as used, after which the check for leftovers
  // passes.
  e.GetRequiredParamPtr(keyAEObjectClass, typeType, sizeof got, &got);
  plat::SInt16 s = 0;
  e.GetRequiredParamPtr(FourCC("smal"), plat::typeSInt16, sizeof s, &s);
  EXPECT_EQ(CodeOf([&] { e.FailMoreRequiredParams(); }), 0);
}

TEST_F(ScriptTest, ADirectObjectOfPlainDataComesBackAsItIs) {
  DescHolder event(MakeEvent(FourCC("aevt"), FourCC("odoc")));
  DescHolder text(TextDesc("notes.txt"));
  plat::AEPutParamDesc(event.ptr(), plat::keyDirectObject, text.ptr());
  CAppleEvent e(event.ptr(), nullptr, 0);
  AEDesc direct;
  // False means that no object was resolved: the data is plain text, so the descriptor comes back
  // with its own type and is not a token.
  EXPECT_FALSE(e.GetDirectObject(&direct));
  EXPECT_EQ(direct.descriptorType, plat::typeChar);
  EXPECT_FALSE(e.GetDirectObject(&direct));  // answered again from what was kept
}

TEST_F(ScriptTest, InsertionLocations) {
  AddItems({{"alpha", 1}, {"beta", 2}});
  struct Case {
    const char* why;
    std::function<AEDesc()> location;  // null: no "insh" at all
    bool required;
    short code;
    DescType position;
    V names;
  };
  // Without a location the answer is a null token, meaning the application, and the position is
  // the beginning. Only one object may be named: "all" resolves to two here and gives -10014.
  const Case cases[] = {
      {"none, not required: the application", nullptr, false, 0, plat::kAEBeginning, {}},
      {"none, required", nullptr, true, -1701, 0, {}},
      {"after an item", [] { return InsertionLoc(ItemSpec(plat::formAbsolutePosition, LongDesc(2)), plat::kAEAfter); },
       false, 0, plat::kAEAfter, {"beta"}},
      {"no position: the beginning",
       [] { return InsertionLoc(ItemSpec(plat::formAbsolutePosition, LongDesc(1)), 0, false); }, false, 0,
       plat::kAEBeginning, {"alpha"}},
      {"several objects",
       [] { return InsertionLoc(ItemSpec(plat::formAbsolutePosition, OrdinalDesc(plat::kAEAll)), plat::kAEEnd); },
       false, -10014, 0, {}},
      {"a position that does not exist",
       [] { return InsertionLoc(ItemSpec(plat::formAbsolutePosition, LongDesc(1)), FourCC("side")); }, false, -1702,
       0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DescHolder event(MakeEvent(FourCC("core"), FourCC("crel")));
    // An empty function tests as false, and the event then carries no location at all.
    if (c.location) {
      DescHolder loc(c.location());
      plat::AEPutParamDesc(event.ptr(), plat::keyAEInsertHere, loc.ptr());
    }
    CAppleEvent e(event.ptr(), nullptr, 0);
    AEDesc token;
    DescType position = 0;
    EXPECT_EQ(CodeOf([&] { e.GetInsertionLoc(c.required, &token, &position); }), c.code);
    // After a failure the two outputs are not looked at. A null token names no element, so it is
    // not passed to Names.
    if (c.code == 0) {
      EXPECT_EQ(position, c.position);
      EXPECT_EQ(token.descriptorType == typeNull ? V{} : Names(token), c.names);
    }
  }
}

TEST_F(ScriptTest, InteractionFollowsTheSendersLevel) {
  struct Case {
    plat::SInt32 level;
    bool maySwitchLayer;
    bool permitted;
  };
  // Always and never settle the matter by themselves. Can-interact is the level where
  // maySwitchLayer decides: false refuses, true permits.
  const Case cases[] = {
      {plat::kAEAlwaysInteract, false, true},
      {plat::kAECanInteract, false, false},
      {plat::kAECanInteract, true, true},
      {plat::kAENeverInteract, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    DescHolder event(MakeEvent(FourCC("core"), FourCC("getd")));
    plat::AEPutAttributePtr(event.ptr(), plat::keyInteractLevelAttr, plat::typeSInt32, &c.level, sizeof c.level);
    CAppleEvent e(event.ptr(), nullptr, 0);
    EXPECT_EQ(e.InteractionPermitted(c.maySwitchLayer), c.permitted);
  }
}

TEST_F(ScriptTest, AnEventWhoseIdCannotBeReadLeavesNoScopeBehind) {
  DescHolder event(MakeEvent(FourCC("core"), FourCC("getd")));
  // A 16-bit number in place of the id, which the manager cannot coerce to a type.
  plat::SInt16 wrong = 1;
  plat::AEPutAttributePtr(event.ptr(), plat::keyEventIDAttr, plat::typeSInt16, &wrong, sizeof wrong);
  // The manager's own error (the id cannot become a type) is raised as it is.
  EXPECT_EQ(CodeOf([&] { CAppleEvent e(event.ptr(), nullptr, 0); }), plat::errAECoercionFail);
  // C++ runs no destructor for an object whose constructor throws, so the constructor itself has
  // to undo the scope it opened.
  EXPECT_EQ(CAppleEvent::currentEvent, nullptr);
  EXPECT_EQ(CAppleEventObject::OpenScopes(), 0);
}

TEST_F(ScriptTest, EmptiedAnEventStaysCurrentWithNothingKept) {
  DescHolder event(MakeEvent(FourCC("aevt"), FourCC("odoc")));
  DescHolder text(TextDesc("notes.txt"));
  plat::AEPutParamDesc(event.ptr(), plat::keyDirectObject, text.ptr());
  // An enclosing event, so that the check at the end can tell "back to the outer one" from "no
  // event at all".
  CAppleEvent outer;
  {
    // The reference constant is 7 so that the 0 read after emptying shows it was cleared.
    CAppleEvent e(event.ptr(), nullptr, 7);
    AEDesc direct;
    e.GetDirectObject(&direct);
    // Drops what the event holds but does not close its scope, so it is still the current event
    // and can be filled again.
    e.CAppleEventX();
    EXPECT_EQ(CAppleEvent::currentEvent, &e);
    EXPECT_EQ(e.GetEvent(), nullptr);
    EXPECT_EQ(e.GetEventClass(), 0u);
    EXPECT_EQ(e.GetRefCon(), 0);
    // Filled again, it reads the event afresh.
    e.IAppleEvent(event.ptr(), nullptr, 7);
    EXPECT_EQ(e.GetEventID(), FourCC("odoc"));
    EXPECT_FALSE(e.GetDirectObject(&direct));
    EXPECT_EQ(direct.descriptorType, plat::typeChar);
  }
  EXPECT_EQ(CAppleEvent::currentEvent, &outer);
}

}  // namespace c_apple_event_test

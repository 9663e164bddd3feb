/*
 * Sends Apple events to the running program and checks what stored records answer, then checks how
 * records write their identity and plain fields into event parameters and read them back. The
 * fixture replaces the application with a RecordApp, which resolves a class and an index to a
 * record in its list. Event, ElementSpec and PropertyOf build the question as nested specifiers;
 * Send dispatches it and condenses the reply into an Answer. The later tests send nothing: they
 * use an event as a bare parameter store, wrap it in a CAppleEvent and call the load functions
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../framework/app/AppFixture.h"
#include "ObjectTestSupport.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/GenericHandlers.h"
#include "platform/text/Utf8.h"
#include "store/objects/StoredAE.h"

namespace cdb_event_obj_scripting_test {

using namespace objtest;

// A record class that answers the program's own events and one stored property.
class ScriptedRecord : public NamedRecord {
 public:
  using NamedRecord::NamedRecord;
  // One override serves both the select and the deselect event; the flag tells them apart, and the
  // log keeps the order in which they arrived.
  void AESelectObject(unsigned char select) override { calls.push_back(select ? "select" : "deselect"); }
  // Returning null makes a reply without a direct object. A returned object is answered as its
  // specifier, which works only if that object has a container.
  CAppleEventObject* DoQEventGetInfo() override {
    calls.push_back("info");
    return info;
  }
  // The class comes from the event's keyAEObjectClass parameter, so newClass shows that it was
  // read from there and passed on.
  CAppleEventObject* DoQEventNew(OSType cls, CAppleEvent*) override {
    newClass = cls;
    return made;
  }
  // Answers one property here and leaves the rest to NamedRecord. The length 4 leaves out the
  // terminator, because descriptor text carries its size separately.
  void DoPropertyGetDataEvent(DescType property, const AEDesc* requested, AEDesc* result) override {
    if (property == FourCC("Note")) return CreateDesc(plat::typeChar, "memo", 4, result);
    NamedRecord::DoPropertyGetDataEvent(property, requested, result);
  }

  std::vector<std::string> calls;
  // Both pointers are borrowed: a test sets them before it sends the event, and this class never
  // deletes them.
  CAppleEventObject* info = nullptr;
  CAppleEventObject* made = nullptr;
  OSType newClass = 0;
};

// The application as the container of a list of records, by class and index.
class RecordApp : public TestApp {
 public:
  // The first flag makes the list the owner of its records, so tests keep plain pointers and do
  // not delete what AddNamed and AddPlain return.
  CObjectList records{true, true, false, false};

  // Filters the list anew on each call and keeps its order, so an index counts within one class:
  // after Ann, Bo and a plain record, the plain one is third in the list but number 1 of
  // kClassPlain. The list may hold only objects based on CDBEventObj, since the result of
  // GetBasedOn is used without a null check.
  std::vector<CDBEventObj*> OfClass(DescType cls) {
    std::vector<CDBEventObj*> out;
    records.DoForEach([&](CDBObject* o) {
      auto* e = static_cast<CDBEventObj*>(o->GetBasedOn(kClassCDBEventObj));
      if (e->GetClassID() == cls) out.push_back(e);
    });
    return out;
  }
  // Must agree with GetElementByIndex on which classes are answered here; the rest go to TestApp
  // in both.
  long CountObjects(DescType cls) override {
    if (cls == kClassNamed || cls == kClassPlain) return long(OfClass(cls).size());
    return TestApp::CountObjects(cls);
  }
  // Script indexes start at 1, so index 2 reads slot 1 of the filtered vector. An index outside
  // the class's records makes at() throw std::out_of_range.
  void GetElementByIndex(DescType cls, long index, AEDesc* token) override {
    if (cls != kClassNamed && cls != kClassPlain) return TestApp::GetElementByIndex(cls, index, token);
    OfClass(cls).at(size_t(index - 1))->MakeToken(token);
  }
};

// The defaults describe a reply that lacks the parameter: code 0 when there is no error number,
// typeNull when there is no direct object.
struct Answer {
  short code = 0;
  std::string error;
  std::string text;  // the direct result as text, when it is one
  DescType type = typeNull;
};

class StoredScripting : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // A failed load ends SetUp here, and gtest then skips the test body, which would otherwise use
    // a null recordApp.
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/store.json"), plat::noErr);
    // The fixture's first application is destroyed before the new one is built. A single reset(new
    // RecordApp) would construct the second while the first is still alive.
    app.reset();
    recordApp = new RecordApp;
    app.reset(recordApp);
    Start();
    // The wild card sends every event id of the custom suite to one handler, even an id no record
    // knows, such as "what" below.
    plat::AEInstallEventHandler(kAECustomSuite, typeWildCard, GenericResultHandler, 0, false);
  }
  void TearDown() override {
    // Names the same suite, wild card and handler as the installation in SetUp, so that the
    // handler does not stay behind for the next test.
    plat::AERemoveEventHandler(kAECustomSuite, typeWildCard, GenericResultHandler, false);
    AppTest::TearDown();
  }
  // The application becomes the record's container before the record is listed. Without a
  // container, a record returned as an answer could not be named and the event would fail with
  // kErrNoContainer. The order of calls decides the script index.
  ScriptedRecord* AddNamed(const char* id, const char* name) {
    auto* r = new ScriptedRecord(id, name, 0);
    r->SetContainer(static_cast<CApplication*>(recordApp));
    recordApp->records.Append(r);
    return r;
  }
  PlainRecord* AddPlain() {
    auto* r = new PlainRecord;
    r->SetContainer(static_cast<CApplication*>(recordApp));
    recordApp->records.Append(r);
    return r;
  }

  static AEDesc Desc(DescType type, const void* data, long size) {
    AEDesc d;
    plat::AECreateDesc(type, data, size, &d);
    return d;
  }
  // The null descriptor as container stands for the application itself. Passing true lets
  // CreateObjSpecifier dispose of its inputs, so key is not released here.
  static AEDesc ElementSpec(DescType cls, plat::SInt32 index) {
    AEDesc none, key = Desc(plat::typeSInt32, &index, sizeof index), spec;
    plat::CreateObjSpecifier(cls, &none, plat::formAbsolutePosition, &key, true, &spec);
    return spec;
  }
  // Uses up the container it is given, again through the true flag, so the caller must not touch
  // that descriptor afterwards. Calls nest from the outside in: PropertyOf(pName,
  // ElementSpec(kClassNamed, 2)) means the name of the second named record.
  static AEDesc PropertyOf(DescType property, AEDesc container) {
    AEDesc key = Desc(typeType, &property, sizeof property), spec;
    plat::CreateObjSpecifier(plat::cProperty, &container, plat::formPropertyID, &key, true, &spec);
    return spec;
  }
  // Addresses the event to the program's own process and takes over the direct descriptor, which
  // is disposed of once it has been put into the event. A null descriptor adds no direct object;
  // the load tests pass one to get an empty event.
  static AppleEvent Event(OSType cls, OSType id, AEDesc direct) {
    AppleEvent e;
    plat::AECreateAppleEvent(cls, id, &CApplication::selfPsnDesc, plat::kAutoGenerateReturnID,
                             plat::kAnyTransactionID, &e);
    if (direct.descriptorType != typeNull) plat::AEPutParamDesc(&e, plat::keyDirectObject, &direct);
    plat::AEDisposeDesc(&direct);
    return e;
  }
  // Sends the event to the program itself and waits for the answer.
  static Answer Send(AppleEvent event) {
    Answer a;
    AppleEvent reply;
    EXPECT_EQ(plat::AESend(&event, &reply, plat::kAEWaitReply, plat::kAENormalPriority, plat::kAEDefaultTimeout,
                           nullptr, nullptr),
              plat::noErr);
    plat::SInt32 code = 0;
    plat::Size size = 0;
    // A successful reply may carry no error number; a.code then keeps its 0.
    if (plat::AEGetParamPtr(&reply, plat::keyErrorNumber, plat::typeSInt32, nullptr, &code, sizeof code, &size) == 0)
      a.code = short(code);
    char text[256] = {};
    if (plat::AEGetParamPtr(&reply, plat::keyErrorString, plat::typeChar, nullptr, text, 255, &size) == 0)
      a.error.assign(text, size_t(size));
    DescHolder direct;
    // The wild card accepts whatever type comes back, so a.type is known even for a specifier;
    // only character data is also turned into text.
    if (plat::AEGetParamDesc(&reply, plat::keyDirectObject, typeWildCard, direct.ptr()) == 0) {
      a.type = direct.get().descriptorType;
      if (a.type == plat::typeChar) {
        char buf[256] = {};
        CAppleEventObject::GetDescStr(direct.ptr(), buf, 255);
        a.text = buf;
      }
    }
    plat::AEDisposeDesc(&reply);
    // The parameter is a copy of the descriptor, but the data behind it is shared with the caller.
    // An event passed to Send is therefore spent and must not be sent or disposed of again.
    plat::AEDisposeDesc(&event);
    return a;
  }

  // The same object that app owns, kept under its own type to reach the records list.
  RecordApp* recordApp = nullptr;
};

TEST_F(StoredScripting, NameThroughTheObjectModel) {
  AddNamed("a", "Ann");
  ScriptedRecord* bo = AddNamed("b", "Bo");
  PlainRecord* plain = AddPlain();
  Recorder boWatcher, plainWatcher;
  boWatcher.DependUpon(bo);
  plainWatcher.DependUpon(plain);

  Answer got = Send(Event(kAECoreSuite, kAEGetData, PropertyOf(pName, ElementSpec(kClassNamed, 2))));
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(got.text, "Bo");

  AppleEvent set = Event(kAECoreSuite, kAESetData, PropertyOf(pName, ElementSpec(kClassNamed, 2)));
  // 300 characters do not fit a name: the event still succeeds, the first 255 are kept, and the
  // watcher hears exactly one change.
  const std::string longName(300, 'z');
  plat::AEPutParamPtr(&set, keyAEData, plat::typeChar, longName.data(), plat::Size(longName.size()));
  EXPECT_EQ(Send(set).code, 0);
  EXPECT_EQ(std::string(bo->GetName()), std::string(255, 'z'));
  EXPECT_EQ(boWatcher.Count(kChangeNameScripted), 1);

  // A class without a name leaves setting it to the framework, which refuses.
  AppleEvent setPlain = Event(kAECoreSuite, kAESetData, PropertyOf(pName, ElementSpec(kClassPlain, 1)));
  plat::AEPutParamPtr(&setPlain, keyAEData, plat::typeChar, "x", 1);
  EXPECT_EQ(Send(setPlain).code, kAEErrEventNotHandled);
  // A refused change must not be announced to dependents.
  EXPECT_EQ(plainWatcher.Count(kChangeNameScripted), 0);
}

TEST_F(StoredScripting, StoredPropertiesReachTheRecordClass) {
  AddNamed("a", "Ann");
  // "Note" gets through the resolving step as a property token, and the get-data event on that
  // token then ends in ScriptedRecord's override.
  Answer note = Send(Event(kAECoreSuite, kAEGetData, PropertyOf(FourCC("Note"), ElementSpec(kClassNamed, 1))));
  EXPECT_EQ(note.code, 0);
  EXPECT_EQ(note.text, "memo");
  // A property outside the table is not made into a token at all.
  Answer other = Send(Event(kAECoreSuite, kAEGetData, PropertyOf(FourCC("zzzz"), ElementSpec(kClassNamed, 1))));
  EXPECT_NE(other.code, 0);
}

TEST_F(StoredScripting, ProgramsOwnObjectEvents) {
  ScriptedRecord* a = AddNamed("a", "Ann");
  ScriptedRecord* b = AddNamed("b", "Bo");
  AddPlain();

  EXPECT_EQ(Send(Event(kAECustomSuite, kAESelectObject, ElementSpec(kClassNamed, 1))).code, 0);
  EXPECT_EQ(Send(Event(kAECustomSuite, kAEDeselectObject, ElementSpec(kClassNamed, 1))).code, 0);
  EXPECT_EQ(Send(Event(kAECustomSuite, FourCC("what"), ElementSpec(kClassNamed, 1))).code, 0);
  // Three events were sent but two calls are logged: the unknown id was answered with code 0
  // without reaching the record's select method.
  EXPECT_EQ(a->calls, (std::vector<std::string>{"select", "deselect"}));

  // Get info answers nothing, then another object's specifier.
  Answer none = Send(Event(kAECustomSuite, kAEGetInfo, ElementSpec(kClassNamed, 1)));
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.type, typeNull);
  // b has the application as its container, so a specifier can be built for it.
  a->info = b;
  EXPECT_EQ(Send(Event(kAECustomSuite, kAEGetInfo, ElementSpec(kClassNamed, 1))).type, plat::typeObjectSpecifier);

  // An answer that has no container cannot be named: error 25 with its text.
  ScriptedRecord loose("l", "Loose", 0);
  a->info = &loose;
  Answer orphan = Send(Event(kAECustomSuite, kAEGetInfo, ElementSpec(kClassNamed, 1)));
  EXPECT_EQ(orphan.code, kErrNoContainer);
  EXPECT_EQ(orphan.error, "The item is not inside anything a script can name.");

  // The direct object names the record that is asked to make something, here b; the class to make
  // travels in a parameter of its own.
  AppleEvent make = Event(kAECustomSuite, kAENewObject, ElementSpec(kClassNamed, 2));
  const DescType cls = FourCC("memo");
  plat::AEPutParamPtr(&make, keyAEObjectClass, typeType, &cls, sizeof cls);
  b->made = a;
  Answer made = Send(make);
  EXPECT_EQ(made.code, 0);
  EXPECT_EQ(b->newClass, cls);
  EXPECT_EQ(made.type, plat::typeObjectSpecifier);

  // The base class handles none of them.
  EXPECT_EQ(Send(Event(kAECustomSuite, kAESelectObject, ElementSpec(kClassPlain, 1))).code, kAEErrEventNotHandled);
  EXPECT_EQ(Send(Event(kAECustomSuite, kAEDeleteObject, ElementSpec(kClassPlain, 1))).code, kAEErrEventNotHandled);
}

// A record has one container at a time, and each setter displaces what another one set: the
// document clears the object, and the application clears the document. GetContainer fails when
// there is none, while GetContainerObject and GetContainerDocument return null.
TEST_F(StoredScripting, ContainerOrder) {
  NamedRecord r, outer;
  EXPECT_EQ(FailureOf([&] { r.GetContainer(); }), kErrNoContainer);
  r.SetContainer(&outer);
  EXPECT_EQ(r.GetContainer(), static_cast<CAppleEventObject*>(&outer));
  r.SetContainerDocument(&outer);
  EXPECT_EQ(r.GetContainerObject(), nullptr);
  r.SetContainer(static_cast<CApplication*>(recordApp));
  EXPECT_EQ(r.GetContainer(), static_cast<CAppleEventObject*>(recordApp));
  EXPECT_EQ(r.GetContainerDocument(), nullptr);
  r.EmptyContainers();
  EXPECT_EQ(FailureOf([&] { r.GetContainer(); }), kErrNoContainer);
}

TEST_F(StoredScripting, IdentityInAppleEventRecords) {
  struct Case {
    const char* why;
    bool named;
    const char* id;
    const char* name;
    // Whether StoreAE writes the parameter at all. An empty name is left out, yet loading such an
    // event succeeds and gives an empty name.
    bool hasName, hasID;
  };
  const Case cases[] = {
      {"named", true, "k1", "Ann", true, true},
      {"empty name left out", true, "k2", "", false, true},
      {"class without either", false, nullptr, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Both arms are cast because the conditional operator needs one common pointer type.
    std::unique_ptr<CDBEventObj> source(c.named ? static_cast<CDBEventObj*>(new NamedRecord(c.id, c.name, 0))
                                                : static_cast<CDBEventObj*>(new PlainRecord));
    AppleEvent e = Event(FourCC("test"), FourCC("load"), AEDesc{});
    source->StoreAE(&e);
    DescType cls = 0;
    plat::Size size = 0;
    EXPECT_EQ(plat::AEGetParamPtr(&e, keyObjectClass, typeType, nullptr, &cls, sizeof cls, &size), 0);
    EXPECT_EQ(cls, source->GetClassID());
    EXPECT_EQ(plat::AESizeOfParam(&e, keyObjectName, nullptr, &size) == 0, c.hasName);
    EXPECT_EQ(plat::AESizeOfParam(&e, keyObjectStringID, nullptr, &size) == 0, c.hasID);

    std::unique_ptr<CDBEventObj> target(c.named ? static_cast<CDBEventObj*>(new NamedRecord)
                                                : static_cast<CDBEventObj*>(new PlainRecord));
    AppleEvent reply{};
    {
      // The block ends the wrapper, which was given pointers to e and reply, before the event is
      // disposed of.
      CAppleEvent wrapped(&e, &reply, 0);
      target->LoadAE(&wrapped);
    }
    // A class without string id and name fails when asked for them, so the plain case is checked
    // by its class alone.
    if (c.named) {
      EXPECT_STREQ(target->GetStringID(), c.id);
      EXPECT_STREQ(target->GetName(), c.name);
    }
    plat::AEDisposeDesc(&e);
  }
}

// The expected values show the order inside LoadAE: class, then name, then string id. A wrong or
// absent class leaves the record untouched. An absent string id is noticed only after the name was
// taken, so that record ends with the name "new" and the id "oldID": a failed load can be half
// applied.
TEST_F(StoredScripting, LoadingIdentityChecksClassFirst) {
  struct Case {
    const char* why;
    DescType cls;  // 0: no "kocl"
    bool withID;
    short failure;
    const char* name;  // the name afterwards
  };
  const Case cases[] = {
      {"another class", kClassPlain, true, kErrWrongScriptClass, "old"},
      {"no class", 0, true, plat::errAEDescNotFound, "old"},
      {"no string id", kClassNamed, false, plat::errAEDescNotFound, "new"},
      {"complete", kClassNamed, true, 0, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    NamedRecord target("oldID", "old", 0);
    AppleEvent e = Event(FourCC("test"), FourCC("load"), AEDesc{});
    if (c.cls) plat::AEPutParamPtr(&e, keyObjectClass, typeType, &c.cls, sizeof c.cls);
    // The length 3 sends the text without its terminator; the loading side has to end the string
    // itself.
    plat::AEPutParamPtr(&e, keyObjectName, plat::typeChar, "new", 3);
    if (c.withID) plat::AEPutParamPtr(&e, keyObjectStringID, plat::typeChar, "newID", 5);
    AppleEvent reply{};
    short failure = 0;
    {
      CAppleEvent wrapped(&e, &reply, 0);
      failure = FailureOf([&] { target.LoadAE(&wrapped); });
    }
    EXPECT_EQ(failure, c.failure);
    EXPECT_STREQ(target.GetName(), c.name);
    EXPECT_STREQ(target.GetStringID(), c.failure ? "oldID" : "newID");
    plat::AEDisposeDesc(&e);
  }
}

// The values are picked to expose mix-ups: a negative number shows a lost sign, and 10 and 20 show
// swapped coordinates, since Point lists v before h.
TEST_F(StoredScripting, FieldsRoundTripThroughEventParameters) {
  AppleEvent e = Event(FourCC("test"), FourCC("flds"), AEDesc{});
  plat::FSSpec spec;
  spec.vRefNum = 3;
  spec.parID = 77;
  plat::SetPString(spec.name, "file.txt");
  StoreAECString("text", FourCC("tTXT"), &e);
  StoreAELong(-5, FourCC("tLNG"), &e);
  StoreAEPoint(Point{10, 20}, FourCC("tPNT"), &e);
  StoreAEFSSpec(&spec, FourCC("tFSS"), &e);
  StoreAEDouble(2.5, FourCC("tDBL"), &e);

  AppleEvent reply{};
  CAppleEvent wrapped(&e, &reply, 0);
  CString text;
  long number = 0;
  Point point;
  plat::FSSpec specBack;
  double value = 0;
  EXPECT_TRUE(LoadAECString(text, FourCC("tTXT"), &wrapped, true));
  EXPECT_TRUE(LoadAELong(&number, FourCC("tLNG"), &wrapped, true));
  EXPECT_TRUE(LoadAEPoint(&point, FourCC("tPNT"), &wrapped, true));
  EXPECT_TRUE(LoadAEFSSpec(&specBack, FourCC("tFSS"), &wrapped, true));
  EXPECT_TRUE(LoadAEDouble(&value, FourCC("tDBL"), &wrapped, true));
  EXPECT_STREQ(text, "text");
  EXPECT_EQ(number, -5);
  EXPECT_EQ(point.v, 10);
  EXPECT_EQ(point.h, 20);
  EXPECT_EQ(specBack.parID, 77);
  EXPECT_EQ(plat::PStringView(specBack.name), "file.txt");
  EXPECT_EQ(value, 2.5);

  // The last argument says whether the parameter is required. When false, a missing one returns
  // false and leaves the variable at -5; when true, it fails with errAEDescNotFound.
  EXPECT_FALSE(LoadAELong(&number, FourCC("none"), &wrapped, false));
  EXPECT_EQ(number, -5);
  EXPECT_EQ(FailureOf([&] { LoadAECString(text, FourCC("none"), &wrapped, true); }), plat::errAEDescNotFound);
  plat::AEDisposeDesc(&e);
}

}  // namespace cdb_event_obj_scripting_test

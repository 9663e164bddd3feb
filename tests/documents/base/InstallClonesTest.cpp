/*
 * Checks how a document installs cloned objects from a stream, whether they come by a direct call,
 * a drop, a drag between documents or a script. CloneData or GetCloners writes a version and then
 * tagged objects, InstallClones offers them to the board's Install1Clone, and the boards log what
 * arrived, where and with which context. Later boards add a selection, a window and scriptable
 * notes, so that recording and selection properties can be checked as well. The discard maker must
 * be registered while streams with hot links are read, which the fixture sees to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/draw/Screen.h"
#include "documents/base/CBaseDoc.h"
#include "framework/windows/CWindow.h"
#include "store/objects/CDBEventObj.h"
#include "store/objects/CDBObject.h"
#include "store/objects/StoreIds.h"
#include "tests/framework/documents/DocFixture.h"

namespace install_clones_test {

constexpr unsigned short kTagNote = 0x0042;
constexpr unsigned short kTagHotLink = 75;

// A stored object with a text after its tag.
class TextObject : public CDBObject {
 public:
  explicit TextObject(unsigned short tag, std::string text = {}) : CDBObject(tag), text(std::move(text)) {}
  // The base part goes first here and in LoadDB; the two must keep the same order, or the text
  // would be read from the wrong place.
  void StoreDB(CDBStream* s) override {
    CDBObject::StoreDB(s);
    s->StoreCString(text.c_str());
  }
  void LoadDB(CDBStream* s) override {
    CDBObject::LoadDB(s);
    CString t;
    s->LoadCString(t);
    text = static_cast<const char*>(t);
  }
  std::string text;
};

// Stands for the layer that owns hot links.
class HotLinkMaker : public CCloneDiscardMaker {
 public:
  // Null means this maker does not know the tag. The object returned is not kept here, so it
  // belongs to the caller.
  CDBObject* MakeForDiscard(unsigned short tag) override {
    return tag == kTagHotLink ? new TextObject(kTagHotLink) : nullptr;
  }
};

// A document that takes notes and nothing else.
class NoteBoard : public CBaseDoc {
 public:
  NoteBoard() : CBaseDoc(false, 0, plat::FourCC("VQnb")) {}
  using CBaseDoc::Install1Clone;
  CDBObject* Install1Clone(unsigned short tag, Point*, long* context, CDBStream* s) override {
    // Leaves the stream untouched for a foreign tag, so the object can still be read past by a
    // discard maker.
    if (tag != kTagNote) return nullptr;
    // The note is owned locally, so it is freed even if loading fails partway. Its text is logged
    // only after loading, and damaged data therefore leaves no entry.
    auto note = std::make_unique<TextObject>(kTagNote);
    note->LoadDB(s);
    notes.push_back(note->text);
    contexts.push_back(*context);
    // Null is also the answer after a note was taken, since the board keeps only its text.
    // InstallClones must still count it as installed, as the checks of GetChanged show.
    return nullptr;
  }
  std::vector<std::string> notes;
  std::vector<long> contexts;
};

struct Item {
  unsigned short tag;
  const char* text;
};

// The version goes to the stream's constructor and the objects follow in list order, so an empty
// list gives data with nothing but the version.
std::unique_ptr<CDBStream> CloneData(long version, std::initializer_list<Item> items) {
  auto s = std::make_unique<CDBStream>(version);
  for (const Item& i : items) {
    TextObject o(i.tag, i.text);
    o.StoreDB(s.get());
  }
  return s;
}

class InstallClonesTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    // The registration holds a pointer to a member of this fixture, so TearDown has to withdraw it
    // before the fixture is destroyed.
    RegisterCloneDiscardMaker(&hotLinks);
  }
  void TearDown() override {
    UnregisterCloneDiscardMaker(&hotLinks);
    DocTest::TearDown();
  }
  HotLinkMaker hotLinks;
};

TEST_F(InstallClonesTest, InstallsWhatTheDocumentTakesAndReadsPastWhatItMayLeave) {
  struct Case {
    const char* what;
    long version;
    std::initializer_list<Item> items;
    short code;
    std::vector<std::string> installed;
  };
  // Versions 29 and 80 are the ends of the accepted range; 28 and 81 fail before a note is
  // installed. A tag that neither the board nor a maker can read stops the run: of a, 0x0099, b
  // only a arrives. Tag 104 ends the same way, because HotLinkMaker answers only to its own tag.
  const Case cases[] = {
      {"only the version word", 80, {}, 0, {}},
      {"notes", 29, {{kTagNote, "a"}, {kTagNote, "b"}}, 0, {"a", "b"}},
      {"a hot link between notes", 80, {{kTagNote, "a"}, {kTagHotLink, "http://x"}, {kTagNote, "b"}}, 0, {"a", "b"}},
      {"an unknown tag after a note", 80, {{kTagNote, "a"}, {0x0099, "?"}, {kTagNote, "b"}}, kErrUnknownTagPasting,
       {"a"}},
      {"a tag that may be left but has no maker here", 80, {{kTagNote, "a"}, {104, "x"}}, kErrUnknownTagPasting,
       {"a"}},
      {"too old", 28, {{kTagNote, "a"}}, kErrCloneDataTooOld, {}},
      {"too new", 81, {{kTagNote, "a"}}, kErrCloneDataTooNew, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoteBoard board;
    auto data = CloneData(c.version, c.items);
    EXPECT_EQ(CodeOf([&] { board.InstallClones(data.get(), Point{10, 10}, 1L); }), c.code);
    EXPECT_EQ(board.notes, c.installed);
    // Anything installed marks the document changed, even when a later
    // object failed, so that closing it asks to save.
    EXPECT_EQ(board.GetChanged(), !c.installed.empty());
    // The context passed in must reach each call unchanged.
    for (long context : board.contexts) EXPECT_EQ(context, 1);
  }
}

TEST_F(InstallClonesTest, DamagedCloneDataFailsWithoutReadingPastItsEnd) {
  // A note whose text has no terminator, and a lone odd byte at the end.
  auto cut = std::make_unique<CDBStream>(80);
  cut->StoreUnsignedShort(kTagNote);
  // The length 3 leaves out the literal's terminating zero, so reading the text runs into the end
  // of the stream.
  cut->StorePart("abc", 3);
  NoteBoard board;
  EXPECT_EQ(CodeOf([&] { board.InstallClones(cut.get(), Point{}, 0L); }), kFailEndOfData);
  // The only note failed while loading, so nothing was installed and there is nothing to save.
  EXPECT_FALSE(board.GetChanged());

  auto odd = CloneData(80, {{kTagNote, "a"}});
  // One byte is too short for a tag, which takes two. The run ends there without an error and
  // keeps the note already installed.
  odd->StoreChar(7);
  NoteBoard other;
  EXPECT_EQ(CodeOf([&] { other.InstallClones(odd.get(), Point{}, 0L); }), 0);
  EXPECT_EQ(other.notes, std::vector<std::string>{"a"});
}

TEST_F(InstallClonesTest, ADropReachesTheDocumentThroughWhatADragAsksOfIt) {
  NoteBoard board;
  // Calling through CDragDoc takes the path a drag uses. The true passed below must arrive at
  // Install1Clone as context 1, and the hot link must be read past as in a paste.
  CDragDoc* target = &board;
  auto data = CloneData(80, {{kTagNote, "dropped"}, {kTagHotLink, "x"}});
  target->InstallClones(data.get(), Point{5, 5}, true);
  EXPECT_EQ(board.notes, std::vector<std::string>{"dropped"});
  EXPECT_EQ(board.contexts, std::vector<long>{1});
  EXPECT_TRUE(board.GetChanged());
  EXPECT_FALSE(target->DragIsValid(Point{5, 5}, nullptr));
}

// A stream that notes that it was deleted.
class WatchedStream : public CDBStream {
 public:
  // The flag belongs to someone else and is written in the destructor, so it has to outlive the
  // stream.
  WatchedStream(bool* deleted) : CDBStream(80L), deleted(deleted) {}
  ~WatchedStream() override { *deleted = true; }
  bool* deleted;
};

// A source whose selection is given by the test instead of a table.
class NoteSource : public NoteBoard {
 public:
  // Gives a new stream that the caller must delete, or null when nothing is selected, which a drag
  // reports as kErrNothingToDrag.
  CDBStream* GetCloners(Point) override {
    if (selection.empty()) return nullptr;
    auto* s = new WatchedStream(&clonesDeleted);
    for (const Item& i : selection) TextObject(i.tag, i.text).StoreDB(s);
    return s;
  }
  std::vector<Item> selection;
  bool clonesDeleted = false;
};

TEST_F(InstallClonesTest, DraggingObjectsBetweenDocumentsInstallsTheSelection) {
  struct Case {
    const char* what;
    std::vector<Item> selection;
    short code;
    std::vector<std::string> installed;
  };
  // The last case fails at its second object, after the first has been installed; what arrived
  // before the failure stays.
  const Case cases[] = {
      {"two notes", {{kTagNote, "a"}, {kTagNote, "b"}}, 0, {"a", "b"}},
      {"nothing selected", {}, kErrNothingToDrag, {}},
      {"a selection the target cannot take", {{kTagNote, "a"}, {0x0077, "?"}}, kErrUnknownTagPasting, {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoteSource source;
    source.selection = c.selection;
    NoteBoard target;
    EXPECT_EQ(CodeOf([&] { source.DoAEDragObjects(&target, Point{1, 1}, Point{40, 40}); }), c.code);
    EXPECT_EQ(target.notes, c.installed);
    for (long context : target.contexts) EXPECT_EQ(context, 1);
    // The stream must be deleted after a failed drag as well as a good one. With nothing selected
    // no stream was made, so the flag stays false.
    EXPECT_EQ(source.clonesDeleted, !c.selection.empty());
  }
}

// A document with a selection of notes at a place in its window.
class DragBoard : public NoteSource {
 public:
  void DoAEGetDragObjectsRgn(plat::RgnHandle region, unsigned long* clipType) override {
    // With no selection neither the region nor the type is touched, so the caller sees whatever it
    // passed in.
    if (selection.empty()) return;
    const Rect r{20, 20, 60, 60};
    plat::RectRgn(region, &r);
    *clipType = FourCC("Note");
  }
  CDBObject* Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* s) override {
    // Logged before the tag is looked at, so refused objects leave a place too. The tests here use
    // a single note and expect exactly one place.
    places.push_back(*where);
    return NoteSource::Install1Clone(tag, where, context, s);
  }
  std::vector<Point> places;
};

TEST_F(InstallClonesTest, ScriptsDragTheSelectionWithinTheDocument) {
  struct Case {
    const char* what;
    bool selected;
    bool givePoint;
    bool giveBadTarget;
    short code;
    Point place;
  };
  // Without a target the board itself receives the drop, and without a point it lands at 0,0. Both
  // failures must come before any object is installed.
  const Case cases[] = {
      {"no point and no target: the same document at 0,0", true, false, false, 0, {0, 0}},
      {"a drop point", true, true, false, 0, {30, 40}},
      {"a target that is no object", true, false, true, kErrBadDragTarget, {}},
      {"nothing selected", false, false, false, kErrNothingToDrag, {}},
  };
  plat::InitScreen();
  plat::UseManualClock(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DragBoard board;
    if (c.selected) board.selection = {{kTagNote, "moved"}};
    TestEvent event(kAECustomSuite, kAEDragObjects);
    const Point at{30, 40};
    if (c.givePoint) event.Put(keyDragPoint, plat::typeQDPoint, &at, sizeof at);
    const plat::SInt32 notAnObject = 5;
    // A plain number cannot name an object, so it has to be refused as a target and not quietly
    // replaced by the document itself.
    if (c.giveBadTarget) event.Put(keyDragTarget, plat::typeSInt32, &notAnObject, sizeof notAnObject);
    EXPECT_EQ(event.SendTo(&board), c.code);
    if (c.code == 0) {
      EXPECT_EQ(board.notes, std::vector<std::string>{"moved"});
      // Stops the test here if no place was logged, since the next check reads the first entry.
      ASSERT_EQ(board.places.size(), 1u);
      EXPECT_EQ(board.places[0], c.place);
      EXPECT_TRUE(board.GetChanged());
    } else {
      EXPECT_TRUE(board.notes.empty());
    }
  }
  // The clock setting is shared by the whole program, so it goes back for the tests that follow.
  plat::UseManualClock(false);
}

// A drag board with a window whose content starts at (80, 60) on the screen.
class WindowedDragBoard : public DragBoard {
 public:
  WindowedDragBoard() {
    // A Rect lists top before left, so the content begins 80 down and 60 across.
    const Rect bounds{80, 60, 280, 360};
    SetWindow(new CWindow(&bounds, false, kProcZoomDocument, false, true, this));
  }
};

TEST_F(InstallClonesTest, ObjectsArriveAtTheSamePlaceWhetherDroppedOrDraggedByAScript) {
  const Point place{30, 40};
  plat::InitScreen();
  plat::UseManualClock(true);
  // A script gives the point in the window's own coordinates, a drop gives it on the screen; both
  // must end at the same place.
  for (bool byScript : {false, true}) {
    SCOPED_TRACE(byScript ? "a script drags to the window's point" : "a drop at the screen's point");
    WindowedDragBoard board;
    board.selection = {{kTagNote, "moved"}};
    if (byScript) {
      TestEvent event(kAECustomSuite, kAEDragObjects);
      event.Put(keyDragPoint, plat::typeQDPoint, &place, sizeof place);
      EXPECT_EQ(event.SendTo(&board), 0);
    } else {
      auto data = CloneData(80, {{kTagNote, "dropped"}});
      CDragDoc* target = &board;
      // 80 + 30 and 60 + 40 make the screen point 110,100, which the document has to turn back
      // into 30,40. The casts are needed because the sums are ints and braces do not allow
      // narrowing.
      target->InstallClones(data.get(), Point{short(80 + place.v), short(60 + place.h)}, true);
    }
    ASSERT_EQ(board.places.size(), 1u);
    EXPECT_EQ(board.places[0], place);
  }
  plat::UseManualClock(false);
}

constexpr OSType kClassNote = plat::FourCC("cNot");

// What a script recorder took down of the program's own events.
struct Recorded {
  OSType eventClass = 0, eventID = 0, elementClass = 0;
  plat::AESendMode mode = 0;
  bool insertionGiven = false;
};

// Listens to recorded events for as long as it lives, copying the parts the tests need out of each
// one.
class Recorder {
 public:
  Recorder() {
    // The hook captures this object's address, so the object must stay where it is, and the
    // destructor has to remove the hook before the list goes.
    plat::SetAERecordingHook([this](const AppleEvent& e, plat::AESendMode mode) {
      Recorded r;
      r.mode = mode;
      plat::DescType type = 0;
      plat::Size size = 0;
      plat::AEGetAttributePtr(&e, plat::keyEventClassAttr, plat::typeType, &type, &r.eventClass, 4, &size);
      plat::AEGetAttributePtr(&e, plat::keyEventIDAttr, plat::typeType, &type, &r.eventID, 4, &size);
      plat::AEGetParamPtr(&e, keyAEObjectClass, plat::typeType, &type, &r.elementClass, 4, &size);
      DescHolder insertion;
      // Only the presence of an insertion place matters, so it is asked for as any type and its
      // contents are not examined.
      r.insertionGiven = plat::AEGetParamDesc(&e, plat::keyAEInsertHere, plat::typeWildCard, insertion.ptr()) == 0;
      seen.push_back(r);
    });
  }
  ~Recorder() { plat::SetAERecordingHook(nullptr); }
  std::vector<Recorded> seen;
};

// Takes notes as scriptable objects, and makes them when asked by event.
class ScriptedBoard : public NoteBoard {
 public:
  // Unlike the plain board, this one returns the object it made, so that InstallClones has
  // something to report as a new element. The text is read through a temporary TextObject, while
  // the scriptable note carries none.
  CDBObject* Install1Clone(unsigned short tag, Point*, long*, CDBStream* s) override {
    if (tag != kTagNote) return nullptr;
    TextObject read(kTagNote);
    read.LoadDB(s);
    auto note = std::make_unique<CDBEventObj>(kTagNote, kClassNote, 0, 0);
    // The container is set before the note is handed back, so that the note can already be
    // described as an element of this board.
    note->SetContainerDocument(this);
    notes.push_back(read.text);
    made.push_back(std::move(note));
    // The board keeps ownership and lends the pointer. Each note has its own allocation, so the
    // pointer stays good when the vector grows.
    return made.back().get();
  }
  CAppleEventObject* DoQEventNew(OSType elementClass, CAppleEvent*) override {
    // Logs each request to make an element, so a test can tell whether a recorded event was also
    // carried out.
    asked.push_back(elementClass);
    return nullptr;
  }
  // The test application keeps no scripting list of its documents, so the
  // board names itself.
  void MakeSelfDescriptor(DescType* keyForm, AEDesc* keyData) override {
    *keyForm = plat::formName;
    // The length 5 passed below leaves out the terminating zero, as the descriptor carries its own
    // size.
    const char name[] = "Board";
    FailOSErr(plat::AECreateDesc(plat::typeChar, name, 5, keyData));
  }
  long CountObjects(DescType desiredClass) override {
    return desiredClass == kClassNote ? long(made.size()) : NoteBoard::CountObjects(desiredClass);
  }
  void GetElementByIndex(DescType desiredClass, long index, AEDesc* token) override {
    if (desiredClass != kClassNote) return NoteBoard::GetElementByIndex(desiredClass, index, token);
    // Indexes start at 1. The next line relies on Fail not returning: an index of 0 would
    // otherwise wrap round to a huge position.
    if (index < 1 || index > long(made.size())) Fail(plat::errAEIllegalIndex);
    made[std::size_t(index - 1)]->MakeToken(token);
  }
  std::vector<std::unique_ptr<CDBEventObj>> made;
  std::vector<OSType> asked;
};

TEST_F(InstallClonesTest, ObjectsInstalledWhileRecordingAreRecordedAsMadeButNotMadeAgain) {
  struct Case {
    const char* what;
    long factoringMode;
    bool recording;
    std::size_t recorded;
  };
  // Mode 1 records only while recording is on, mode 2 records even when it is off. Three objects
  // are installed each time, but the hot link is discarded and must not be reported, which leaves
  // 2.
  const Case cases[] = {
      {"recording", 1, true, 2},
      {"always recording", 2, false, 2},
      {"not recording", 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    docApp->SetFactoring(c.factoringMode, c.recording);
    ScriptedBoard board;
    auto data = CloneData(80, {{kTagNote, "a"}, {kTagHotLink, "http://x"}, {kTagNote, "b"}});
    // Made after the data, so the hook is in place just for the installing and is removed at the
    // end of each round.
    Recorder recorder;
    EXPECT_EQ(CodeOf([&] { board.InstallClones(data.get(), Point{0, 0}, 1L); }), 0);
    EXPECT_EQ(board.notes, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(recorder.seen.size(), c.recorded) << "one for each object made, none for the one read past";
    for (const Recorded& r : recorder.seen) {
      EXPECT_EQ(r.eventClass, kAECustomSuite);
      EXPECT_EQ(r.eventID, kAENewObject);
      EXPECT_EQ(r.elementClass, kClassNote);
      EXPECT_TRUE(r.insertionGiven);
      // kAEAlwaysInteract covers both interaction bits, so masking with it and comparing for
      // equality rules out every level other than kAENeverInteract.
      EXPECT_EQ(r.mode & (plat::kAEDontExecute | plat::kAEAlwaysInteract), plat::kAEDontExecute | plat::kAENeverInteract)
          << "recorded only, never asking";
    }
    EXPECT_TRUE(board.asked.empty()) << "the installed objects are not made a second time";
  }
  docApp->SetFactoring(0, false);
}

TEST_F(InstallClonesTest, ADocumentAsksTheProgramForANewElementInItselfByAnEventToBeCarriedOut) {
  // Mode 2 makes the event reach the hook although recording is off.
  docApp->SetFactoring(2, false);
  ScriptedBoard board;
  Recorder recorder;
  EXPECT_EQ(CodeOf([&] { board.SendNewElementToThis(kClassNote); }), 0);
  // Put back before the checks, because a failing ASSERT leaves the test at once and would skip
  // it.
  docApp->SetFactoring(0, false);
  ASSERT_EQ(recorder.seen.size(), 1u);
  EXPECT_EQ(recorder.seen[0].eventID, kAENewObject);
  EXPECT_EQ(recorder.seen[0].elementClass, kClassNote);
  EXPECT_TRUE(recorder.seen[0].insertionGiven);
  // This bit must be clear, unlike in events for installed objects: here the event is what makes
  // the element.
  EXPECT_EQ(recorder.seen[0].mode & plat::kAEDontExecute, 0);
  // Compared for equality, because kAENeverInteract shares a bit with this value and a mere
  // non-zero test would let it pass.
  EXPECT_EQ(recorder.seen[0].mode & plat::kAEAlwaysInteract, plat::kAEAlwaysInteract);
}

// A board whose selection is its first note, when it has one.
class SelectingBoard : public ScriptedBoard {
 public:
  // The board still owns the note; null stands for no selection.
  CAppleEventObject* GetSelection() override { return made.empty() ? nullptr : made.front().get(); }
};

TEST_F(InstallClonesTest, ScriptsReadTheSelectionAndSeeThePagePropertiesAsNumbers) {
  SelectingBoard board;
  struct Case {
    DescType property;
    DescType type;
  };
  // The selection property reports a type, the other two a 32-bit number.
  const Case cases[] = {{plat::FourCC("sele"), plat::typeType},
                        {plat::FourCC("tglP"), plat::typeSInt32},
                        {plat::FourCC("cPge"), plat::typeSInt32}};
  // Tokens are made and turned back into objects between BeginEvent and EndEvent, so the whole
  // loop stays inside the pair.
  CAppleEventObject::BeginEvent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    const DescType property = c.property;
    DescHolder keyData, token;
    ASSERT_EQ(plat::AECreateDesc(plat::typeType, &property, sizeof property, keyData.ptr()), 0);
    // The board is asked directly with no container token, and the token it fills in must lead
    // back to a property object.
    board.AccessObject(plat::cProperty, nullptr, 0, plat::formPropertyID, keyData.ptr(), token.ptr());
    CAppleEventObject* object = CAppleEventObject::TokenToPtr(token.ptr());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassID(), plat::cProperty);
    EXPECT_EQ(object->GetDefaultType(), c.type);
  }
  CAppleEventObject::EndEvent();

  DescHolder none;
  // No note has been installed yet, so this reads the property while GetSelection returns null.
  board.DoPropertyGetDataEvent(plat::FourCC("sele"), nullptr, none.ptr());
  EXPECT_EQ(none.ptr()->descriptorType, plat::typeNull) << "nothing selected answers nothing";

  auto data = CloneData(80, {{kTagNote, "a"}});
  board.InstallClones(data.get(), Point{0, 0}, 1L);
  DescHolder selection, expected;
  board.DoPropertyGetDataEvent(plat::FourCC("sele"), nullptr, selection.ptr());
  // The note's own specifier serves as the expected answer. Only type and size are compared with
  // it, not the bytes.
  board.made.front()->MakeSelfSpecifier(expected.ptr());
  EXPECT_EQ(selection.ptr()->descriptorType, plat::typeObjectSpecifier);
  EXPECT_EQ(plat::AEGetDescDataSize(selection.ptr()), plat::AEGetDescDataSize(expected.ptr()));
  // Without this, two empty descriptors would pass the comparison of sizes.
  EXPECT_NE(plat::AEGetDescDataSize(selection.ptr()), 0);
}

}  // namespace install_clones_test

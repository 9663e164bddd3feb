/*
 * Sends the application Apple events from inside its own process and checks the answer, the log
 * that EventsApp and LoggedDoc write, and the documents left afterwards. A typical test builds a
 * SelfEvent, adds its parameters, sends it into a SelfAnswer and compares the result code. Later
 * tests go the other way: they give menu commands and watch, through SentEvents or a recording
 * hook, which events the application sends itself. Loops over case tables share one application,
 * so each round puts back the running flag, log, alerts or files that the round before it changed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/resources/Resource.h"
#include "AppEventsFixture.h"
#include "framework/documents/CClipboard.h"
#include "framework/windows/WindowGlobals.h"
#include "ScriptFixture.h"

namespace application_events_test {

using Log = std::vector<std::string>;

// The same code that the fixture's DocumentCount passes to CountObjects, so specifiers and counts
// speak of the same class.
constexpr DescType kClassDocument = FourCC("docu");

// The index counts from 1, and the empty descriptor given as the container stands for the
// application itself.
AEDesc DocSpec(long index) { return Spec(kClassDocument, AEDesc{}, plat::formAbsolutePosition, LongDesc(index)); }

// Sizes the vector from the descriptor before copying; an empty descriptor skips the copy and
// gives an empty vector.
std::vector<plat::UInt8> Bytes(const AEDesc& d) {
  std::vector<plat::UInt8> out(size_t(plat::AEGetDescDataSize(&d)));
  if (!out.empty()) plat::AEGetDescData(&d, out.data(), plat::Size(out.size()));
  return out;
}

TEST_F(AppEventsTest, OpenDocumentsOpensEveryFileInListOrder) {
  // The names are out of alphabetical order on purpose: a handler that sorted the list would log
  // a, b, c and fail.
  const plat::FSSpec b = MakeFile("b.txt"), a = MakeFile("a.txt"), c = MakeFile("c.txt");
  SelfEvent open(kAERequiredSuite, FourCC("odoc"));
  open.PutDesc(plat::keyDirectObject, FileList({b, a, c}));
  SelfAnswer answer;
  open.Send(&answer);
  EXPECT_EQ(answer.code, 0);
  EXPECT_EQ(events->log, (Log{"open b.txt TEXT", "open a.txt TEXT", "open c.txt TEXT"}));
  EXPECT_EQ(DocumentCount(), 3);
}

TEST_F(AppEventsTest, PrintDocumentsPrintsAndClosesEachBeforeTheNext) {
  const plat::FSSpec a = MakeFile("a.txt"), b = MakeFile("b.txt");
  // Each document printed asks for its own dialog, so two answers are queued, in the order of the
  // files in the list.
  for (const char* pdf : {"a.pdf", "b.pdf"}) plat::ScriptPrintDialog({.accept = true, .pdfPath = (folder / pdf).string()});
  SelfEvent print(kAERequiredSuite, FourCC("pdoc"));
  print.PutDesc(plat::keyDirectObject, FileList({a, b}));
  SelfAnswer answer;
  print.Send(&answer);
  EXPECT_EQ(answer.code, 0);
  // Printing logs one line per page and LoggedDoc has a single page, hence one print line for each
  // file. The close of a.txt standing before the open of b.txt shows that the documents are not
  // all opened first.
  EXPECT_EQ(events->log, (Log{"open a.txt TEXT", "print a.txt", "close a.txt", "open b.txt TEXT", "print b.txt",
                              "close b.txt"}));
  EXPECT_EQ(DocumentCount(), 0);
  EXPECT_TRUE(fs::exists(folder / "a.pdf"));
  EXPECT_TRUE(fs::exists(folder / "b.pdf"));
}

TEST_F(AppEventsTest, PrintDocumentsFromASenderThatAllowsNoInteractionPrintWithoutTheDialog) {
  const plat::FSSpec a = MakeFile("a.txt");
  // This answer should stay unused: if the dialog were shown all the same, it would be accepted
  // and a.pdf would appear, which the last check would catch.
  plat::ScriptPrintDialog({.accept = true, .pdfPath = (folder / "a.pdf").string()});
  std::vector<std::string> spooled;
  // The first function lists the printers and names the default one; the second receives the job
  // in place of a real printer and notes where it was sent.
  plat::SetPrintSpooler({[](std::string* defaultName) {
                           *defaultName = "Office";
                           return std::vector<std::string>{"Office"};
                         },
                         [&spooled](const std::string& printer, const fs::path&, const std::string&, plat::UInt32) {
                           spooled.push_back(printer);
                           return plat::OSStatus(plat::noErr);
                         }});
  SelfEvent print(kAERequiredSuite, FourCC("pdoc"));
  print.PutDesc(plat::keyDirectObject, FileList({a}));
  SelfAnswer answer;
  print.Send(&answer, plat::kAENeverInteract);
  // The spooler holds a reference to the local list of printers, so it has to go before the test
  // returns.
  plat::SetPrintSpooler({});
  EXPECT_EQ(answer.code, 0);
  EXPECT_EQ(events->log, (Log{"open a.txt TEXT", "print a.txt", "close a.txt"}));
  EXPECT_EQ(spooled, std::vector<std::string>{"Office"}) << "straight to the default printer";
  EXPECT_FALSE(fs::exists(folder / "a.pdf")) << "no print dialog chose a file";
}

TEST_F(AppEventsTest, OpenDocumentsWithAMissingFileFailsWithTheFileSystemsCode) {
  // A script learns of the missing file from the answer, as soon as it
  // comes to it.
  const plat::FSSpec a = MakeFile("a.txt"), gone = SpecOf(folder / "gone.txt"), b = MakeFile("b.txt");
  SelfEvent open(kAERequiredSuite, FourCC("odoc"));
  open.PutDesc(plat::keyDirectObject, FileList({a, gone, b}));
  SelfAnswer answer;
  open.Send(&answer);
  EXPECT_EQ(answer.code, plat::fnfErr);
  // The missing file stands between two good ones. The failure ends the walk through the list, so
  // b.txt is never opened, while a.txt stays open: closing it would have added a line to the log.
  EXPECT_EQ(events->log, (Log{"open a.txt TEXT"}));
  EXPECT_TRUE(plat::AlertsShown().empty());
}

TEST_F(AppEventsTest, AnOpenNoOneAnswersReportsEachMissingFileAndOpensTheOthers) {
  // The desktop's open request wants no answer: nobody but the user can
  // learn that a file was missing, and the rest are still wanted.
  const plat::FSSpec gone1 = SpecOf(folder / "gone1.txt"), a = MakeFile("a.txt"),
                     gone2 = SpecOf(folder / "gone2.txt"), b = MakeFile("b.txt");
  SelfEvent open(kAERequiredSuite, FourCC("odoc"));
  open.PutDesc(plat::keyDirectObject, FileList({gone1, a, gone2, b}));
  // Posting queues the event instead of handling it at once, so the test does the event loop's
  // work itself: it takes the event from the queue, turns it into a classic event record and has
  // that processed.
  ASSERT_EQ(plat::AEPostToSelf(&open.event), plat::noErr);
  plat::Event posted;
  ASSERT_TRUE(plat::ReceiveNextEvent(posted, 0));
  plat::EventRecord record;
  ASSERT_TRUE(plat::ConvertEventRefToEventRecord(&posted, &record));
  EXPECT_EQ(plat::AEProcessAppleEvent(&record), plat::noErr);
  EXPECT_EQ(events->log, (Log{"open a.txt TEXT", "open b.txt TEXT"}));
  // One alert for each missing file. The processing itself still returns noErr, because the
  // failures have already gone to the user.
  ASSERT_EQ(plat::AlertsShown().size(), 2u);
  for (const plat::AlertShown& shown : plat::AlertsShown()) {
    EXPECT_EQ(shown.params[0], "The file could not be found.");
    EXPECT_EQ(shown.params[1], std::to_string(plat::fnfErr));
  }
}

TEST_F(AppEventsTest, QuitFollowsTheSaveOptionAndLeavesItAtAsk) {
  struct Case {
    const char* what;
    // Tells a quit without the option from one that carries it; without it the user is asked, as
    // in the first two cases.
    bool hasOption;
    OSType option;
    short alertAnswer;  // 0: no question expected
    bool failSave;
    // Also decides what the loop expects of the document: a quit that goes through leaves none, a
    // refused one leaves it open.
    bool quits;
    std::string contents;
  };
  const Case cases[] = {
      {"asked, cancelled", false, 0, 3, false, false, "old"},
      {"asked, saved", false, 0, 1, false, true, "new"},
      {"no discards", true, kSaveNo, 0, false, true, "old"},
      {"yes saves", true, kSaveYes, 0, false, true, "new"},
      {"yes, but the save fails", true, kSaveYes, 0, true, false, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round writes the file afresh with "old", so the contents at the end show whether this
    // round's quit saved.
    const plat::FSSpec spec = MakeFile("q.txt", "old");
    // EventsApp::OpenDocument takes a pointer to non-const but only reads through it, so the cast
    // changes nothing in the specification.
    events->OpenDocument(const_cast<plat::FSSpec*>(&spec), FourCC("TEXT"));
    auto* doc = static_cast<LoggedDoc*>(events->GetLastDirector());
    doc->Edit("new");
    doc->failSave = c.failSave;
    // A case that quits leaves the flag off; without this the case after it would start with the
    // program already stopped.
    events->SetRunning(true);
    plat::ClearAlertsShown();
    // An answer is queued just where a question is expected, so none is left over to answer the
    // next case's question.
    if (c.alertAnswer) plat::PushAlertAnswer(c.alertAnswer);

    SelfEvent quit(kAERequiredSuite, kAEQuitApplication);
    if (c.hasOption) quit.PutCode(FourCC("savo"), plat::typeEnumerated, c.option);
    SelfAnswer answer;
    quit.Send(&answer);

    EXPECT_EQ(events->IsRunning(), !c.quits);
    EXPECT_EQ(DocumentCount(), c.quits ? 0 : 1);
    EXPECT_EQ(Contents(folder / "q.txt"), c.contents);
    EXPECT_EQ(plat::AlertsShown().size(), c.alertAnswer ? 1u : 0u);
    // The option is static and outlives the event. If kSaveNo stayed behind after "no discards", a
    // later quit could drop changes without asking.
    EXPECT_EQ(CDocument::GetSaveOption(), kSaveAsk);
    if (c.quits) {
      EXPECT_EQ(answer.code, 0);
    } else {
      // The sender learns that the quit did not happen, and why.
      EXPECT_EQ(answer.code, kAEErrEventNotHandled);
      EXPECT_EQ(answer.error, "m7");
      // A refused quit leaves the document open, and the next case counts on starting with none.
      delete doc;
    }
    windows.windows.clear();
    // MakeFile expects FSpCreate to succeed, which it would not do while q.txt still exists.
    fs::remove(folder / "q.txt");
  }
}

TEST_F(AppEventsTest, AQuitThatMayNotAskKeepsAChangedDocumentAndTheProgramRunning) {
  const plat::FSSpec spec = MakeFile("q.txt", "old");
  events->OpenDocument(const_cast<plat::FSSpec*>(&spec), FourCC("TEXT"));
  auto* doc = static_cast<LoggedDoc*>(events->GetLastDirector());
  doc->Edit("new");
  SelfEvent quit(kAERequiredSuite, kAEQuitApplication);
  SelfAnswer answer;
  // The document is changed and no save option is given, so the quit has to ask, and this send
  // mode forbids asking. No alert answer is queued, as none may be needed.
  quit.Send(&answer, plat::kAENeverInteract);
  // The event manager's refusal, as it gave it.
  EXPECT_EQ(answer.code, plat::errAENoUserInteraction);
  EXPECT_TRUE(plat::AlertsShown().empty());
  // The loop goes on: ending it now would drop the unsaved change.
  EXPECT_TRUE(events->IsRunning());
  EXPECT_EQ(DocumentCount(), 1);
  EXPECT_EQ(doc->text, "new");
  EXPECT_EQ(CDocument::GetSaveOption(), kSaveAsk);
}

TEST_F(AppEventsTest, CreateElementMakesADocumentAndAnswersItsSpecifier) {
  // OpenDocument and CreateDocument then pass LoggedDoc a null layer, and the document is made
  // without a window.
  events->withWindows = false;
  const plat::FSSpec a = MakeFile("a.txt");
  events->OpenDocument(const_cast<plat::FSSpec*>(&a), FourCC("TEXT"));

  SelfEvent make(kAECoreSuite, kAECreateElement);
  make.PutCode(keyAEObjectClass, typeType, kClassDocument);
  SelfAnswer answer;
  make.Send(&answer);
  ASSERT_EQ(answer.code, 0);
  EXPECT_EQ(DocumentCount(), 2);
  EXPECT_EQ(events->log.back(), "create");
  // The answer names the new document, not the one that was there.
  CAppleEvent scope;
  DescHolder token;
  // The specifier in the answer is resolved back to an object, so the test compares the document
  // itself and not the form of the specifier.
  CAppleEventObject::Resolve(answer.direct.ptr(), token.ptr());
  EXPECT_EQ(CAppleEventObject::TokenToPtr(token.ptr()),
            static_cast<CAppleEventObject*>(static_cast<CDocument*>(events->GetLastDirector())));
}

TEST_F(AppEventsTest, CreateElementRefusesOtherClassesAndContainers) {
  events->withWindows = false;
  const plat::FSSpec a = MakeFile("a.txt");
  events->OpenDocument(const_cast<plat::FSSpec*>(&a), FourCC("TEXT"));
  struct Case {
    const char* what;
    DescType cls;
    bool insideDocument;
  };
  const Case cases[] = {
      {"a window", FourCC("cwin"), false},
      {"a document inside a document", kClassDocument, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelfEvent make(kAECoreSuite, kAECreateElement);
    make.PutCode(keyAEObjectClass, typeType, c.cls);
    if (c.insideDocument) {
      AEDesc record, location;
      // The third argument asks for a record rather than a plain list, since the insertion
      // location needs its two parts stored under keywords.
      plat::AECreateList(nullptr, 0, true, &record);
      AEDesc doc = DocSpec(1);
      plat::AEPutKeyDesc(&record, plat::keyAEObject, &doc);
      // The record holds its own copy, so the specifier can be disposed of here.
      plat::AEDisposeDesc(&doc);
      const DescType end = plat::kAEEnd;
      plat::AEPutKeyPtr(&record, plat::keyAEPosition, plat::typeEnumerated, &end, sizeof end);
      // An insertion location is built as a record of object and position, here the end of
      // document 1, and then coerced to its own type. The coercion makes a new descriptor, which
      // is why the record is disposed of separately.
      plat::AECoerceDesc(&record, plat::typeInsertionLoc, &location);
      plat::AEDisposeDesc(&record);
      make.PutDesc(plat::keyAEInsertHere, location);
    }
    SelfAnswer answer;
    make.Send(&answer);
    EXPECT_EQ(answer.code, kAEErrEventNotHandled);
    // Still the one document opened above: a refused request must not leave a new one behind.
    EXPECT_EQ(DocumentCount(), 1);
  }
}

TEST_F(AppEventsTest, TerminologyIsAnsweredForItsOwnLanguageOnly) {
  // Version 1.0, language 2, script 0, no suites.
  const std::string hex = "01000002000000000000";
  plat::AddResource({FourCC("aete"), 0, "", {{"hex", hex}}});
  struct Case {
    plat::SInt32 language;
    short code;
  };
  // The language is in the high half of the number and the script in the low half. 0x00020000
  // matches the resource; 0 differs in the language and 0x00020001 in the low half alone, and both
  // are refused.
  const Case cases[] = {{0x00020000, 0}, {0, kAEErrEventNotHandled}, {0x00020001, kAEErrEventNotHandled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    SelfEvent ask(FourCC("ascr"), FourCC("gdte"));
    ask.Put(plat::keyDirectObject, plat::typeSInt32, &c.language, sizeof c.language);
    SelfAnswer answer;
    ask.Send(&answer);
    EXPECT_EQ(answer.code, c.code);
    if (c.code == 0) {
      EXPECT_EQ(answer.direct.get().descriptorType, FourCC("aete"));
      EXPECT_EQ(Bytes(answer.direct.get()), plat::GetResourceBytes(FourCC("aete"), 0));
    }
  }
  // With the resource gone, even the language that matched before gets resNotFound, so a sender
  // can tell missing terminology from terminology in another language.
  plat::RemoveResource(FourCC("aete"), 0);
  SelfEvent ask(FourCC("ascr"), FourCC("gdte"));
  const plat::SInt32 language = 0x00020000;
  ask.Put(plat::keyDirectObject, plat::typeSInt32, &language, sizeof language);
  SelfAnswer answer;
  ask.Send(&answer);
  EXPECT_EQ(answer.code, plat::resNotFound);
}

// Asks for a property of the application itself, as the empty container says, and hands back the
// whole answer so that the caller can check both the code and the data.
SelfAnswer GetProperty(DescType property) {
  SelfEvent get(kAECoreSuite, kAEGetData);
  get.PutDesc(plat::keyDirectObject, PropertySpec(property, AEDesc{}));
  SelfAnswer answer;
  get.Send(&answer);
  return answer;
}

TEST_F(AppEventsTest, FrontmostAndVersionProperties) {
  for (bool background : {false, true}) {
    events->SetInBackground(background);
    SelfAnswer answer = GetProperty(FourCC("pisf"));
    ASSERT_EQ(answer.code, 0);
    EXPECT_EQ(CAppleEventObject::GetDescBoolean(answer.direct.ptr()), !background);
  }
  events->SetInBackground(false);

  // Has to come before the resource is added: with no version resource the read is expected to
  // fail with this code.
  EXPECT_EQ(GetProperty(FourCC("vers")).code, kFailMemFull);
  plat::AddResource({FourCC("vers"), 1, "", {{"hex", "00108000000003302e3100"}}});
  SelfAnswer version = GetProperty(FourCC("vers"));
  ASSERT_EQ(version.code, 0);
  EXPECT_EQ(version.direct.get().descriptorType, FourCC("vers"));
  EXPECT_EQ(Bytes(version.direct.get()), plat::GetResourceBytes(FourCC("vers"), 1));

  // Neither can be set.
  for (DescType property : {FourCC("pisf"), FourCC("vers")}) {
    SelfEvent set(kAECoreSuite, kAESetData);
    set.PutDesc(plat::keyDirectObject, PropertySpec(property, AEDesc{}));
    const Boolean yes = true;
    set.Put(keyAEData, plat::typeBoolean, &yes, sizeof yes);
    SelfAnswer answer;
    set.Send(&answer);
    EXPECT_EQ(answer.code, kAEErrEventNotHandled);
  }
}

TEST_F(AppEventsTest, DocumentsAreTheApplicationsDocumentDirectorsInOrder) {
  events->withWindows = false;
  const plat::FSSpec a = MakeFile("a.txt"), b = MakeFile("b.txt");
  events->OpenDocument(const_cast<plat::FSSpec*>(&a), FourCC("TEXT"));
  // Placed between the two documents so that b.txt is the third director but must still answer as
  // document 2. TearDown deletes it with the other directors.
  new CDirector(events);  // not a document: not counted
  events->OpenDocument(const_cast<plat::FSSpec*>(&b), FourCC("TEXT"));

  SelfEvent count(kAECoreSuite, kAECountElements);
  count.PutDesc(plat::keyDirectObject, AEDesc{});
  count.PutCode(keyAEObjectClass, typeType, kClassDocument);
  SelfAnswer counted;
  count.Send(&counted);
  ASSERT_EQ(counted.code, 0);
  EXPECT_EQ(CAppleEventObject::GetDescLong(counted.direct.ptr()), 2);

  struct Case {
    long index;
    short code;
    const char* name;
  };
  // Index 3 is too large although the application has three directors, because the plain one takes
  // no number.
  const Case cases[] = {{1, 0, "a.txt"}, {2, 0, "b.txt"}, {3, kAEErrIndexTooLarge, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    SelfEvent get(kAECoreSuite, kAEGetData);
    get.PutDesc(plat::keyDirectObject, PropertySpec(pName, DocSpec(c.index)));
    SelfAnswer answer;
    get.Send(&answer);
    EXPECT_EQ(answer.code, c.code);
    if (c.code == 0) {
      // Filled with zeros and one byte longer than the limit passed below, so the text ends in a
      // zero even at full length.
      char text[256] = {};
      CAppleEventObject::GetDescStr(answer.direct.ptr(), text, 255);
      EXPECT_STREQ(text, c.name);
    }
  }
}

TEST_F(AppEventsTest, TheClipboardPropertyIsTheClipboard) {
  // The new object is not kept here; the test relies on its constructor to set gClipboard, which
  // the comparison below reads.
  if (!gClipboard) new CClipboard;
  // Stands for an event being handled while the specifier is resolved; the factoring cases below
  // use a live CAppleEvent in the same way.
  CAppleEvent scope;
  DescHolder spec(PropertySpec(FourCC("pcli"), AEDesc{})), token;
  CAppleEventObject::Resolve(spec.ptr(), token.ptr());
  EXPECT_EQ(CAppleEventObject::TokenToPtr(token.ptr()), static_cast<CAppleEventObject*>(gClipboard));
}

TEST_F(AppEventsTest, WindowsAreCountedFromTheDesktop) {
  // Windows without a document, so the count cannot come from the application's list of documents.
  windows.Add(nullptr);
  windows.Add(nullptr);
  EXPECT_EQ(events->CountObjects(FourCC("cwin")), 2);
}

TEST_F(AppEventsTest, OpenApplicationMakesANewDocument) {
  events->withWindows = false;
  gGopher = events;
  SelfAnswer answer;
  SelfEvent(kAERequiredSuite, FourCC("oapp")).Send(&answer);
  EXPECT_EQ(answer.code, 0);
  EXPECT_EQ(events->log, Log{"create"});
  EXPECT_EQ(DocumentCount(), 1);
}

TEST_F(AppEventsTest, RecordingTurnsOnAndOffByEvent) {
  // Mode 1 is the one that shows the effect: it sends events while recording, whereas modes 0 and
  // 2 give the same result with recording on or off.
  events->SetFactoring(1, false);
  EXPECT_FALSE(events->Factoring());
  SelfAnswer on, off;
  SelfEvent(kAERequiredSuite, FourCC("rec1")).Send(&on);
  EXPECT_TRUE(events->Factoring());
  SelfEvent(kAERequiredSuite, FourCC("rec0")).Send(&off);
  EXPECT_FALSE(events->Factoring());
}

// ---- what the application sends itself so that a recorder sees it ----

struct FactoringCase {
  const char* what;
  // 0 never sends, 1 sends while a recorder is on, 2 always sends.
  long mode;
  bool recording;
  // While an event is being handled nothing is sent, whatever the mode; otherwise a command run by
  // a handler would be sent and recorded a second time.
  bool inEvent;
  bool sends;
};
const FactoringCase kFactoringCases[] = {
    {"never", 0, true, false, false},
    {"while recording, not recording", 1, false, false, false},
    {"while recording, recording", 1, true, false, true},
    {"always", 2, false, false, true},
    {"always, but an event is being handled", 2, true, true, false},
};

TEST_F(AppEventsTest, QuitNewAndOpenCommandsGoThroughEventsOnlyWhenFactoring) {
  const plat::FSSpec a = MakeFile("a.txt");
  for (const FactoringCase& c : kFactoringCases) {
    SCOPED_TRACE(c.what);
    events->SetFactoring(c.mode, c.recording);
    // Lives to the end of the round, so all three commands run as if inside an event when the case
    // asks for it.
    std::unique_ptr<CAppleEvent> handling(c.inEvent ? new CAppleEvent : nullptr);
    struct Command {
      long command;
      std::string event;
      plat::AESendMode mode;
      std::string done;
    };
    // New and Quit are really sent, and the handler does the work. Open is sent for the record
    // only, and the command opens the file itself. Quit comes last because it closes the documents
    // the first two made, which brings the count back to 0 for the next round.
    const Command commands[] = {
        {cmdNew, "core/crel", plat::kAEAlwaysInteract | plat::kAENoReply, "create"},
        {cmdOpen, "aevt/odoc", kRecordOnly | plat::kAENeverInteract | plat::kAENoReply, "open a.txt TEXT"},
        {cmdQuit, "aevt/quit", plat::kAEAlwaysInteract | plat::kAENoReply, "close "},
    };
    for (const Command& k : commands) {
      SCOPED_TRACE(k.command);
      events->log.clear();
      // ChooseFile takes an empty name for a cancelled dialog, so a file has to be set before the
      // Open command.
      events->chosen = a;
      events->SetRunning(true);
      // Made anew for each command and before it runs, so the list holds that command's events
      // alone.
      SentEvents sent;
      events->DoCommand(k.command);
      if (c.sends) {
        ASSERT_EQ(sent.sent.size(), 1u);
        EXPECT_EQ(sent.sent[0].what, k.event);
        EXPECT_EQ(sent.sent[0].mode, k.mode);
      } else {
        EXPECT_TRUE(sent.sent.empty());
      }
      // Either way the command is carried out once.
      if (k.command == cmdQuit) {
        // The log is not compared for Quit, since it gets a close line for each of the two
        // documents open by then.
        EXPECT_FALSE(events->IsRunning());
      } else {
        EXPECT_EQ(events->log, Log{k.done});
      }
    }
    EXPECT_EQ(DocumentCount(), 0);
  }
}

TEST_F(AppEventsTest, AnOpenRecordNamesTheFileOpened) {
  events->withWindows = false;
  events->SetFactoring(2, false);
  events->chosen = MakeFile("o.txt");
  std::vector<plat::FSSpec> named;
  plat::SetAERecordingHook([&named](const AppleEvent& e, plat::AESendMode) {
    plat::FSSpec spec;
    plat::Size size = 0;
    DescHolder list;
    plat::AEGetParamDesc(&e, plat::keyDirectObject, typeAEList, list.ptr());
    // Only a specification that was read is kept, so a record without a file leaves the list empty
    // and the size check stops the test before the first element is used.
    if (plat::AEGetNthPtr(list.ptr(), 1, plat::typeFSS, nullptr, nullptr, &spec, sizeof spec, &size) == 0)
      named.push_back(spec);
  });
  events->DoCommand(cmdOpen);
  // The hook refers to a local vector and must not outlive it.
  plat::SetAERecordingHook(nullptr);
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(plat::PStringView(named[0].name), "o.txt");
  EXPECT_EQ(DocumentCount(), 1);  // opened once, by the command
}

TEST_F(AppEventsTest, DocumentSavePrintAndCloseAreRecordedOnlyWhenFactoring) {
  events->withWindows = false;
  for (const FactoringCase& c : kFactoringCases) {
    SCOPED_TRACE(c.what);
    events->SetFactoring(c.mode, c.recording);
    const plat::FSSpec spec = MakeFile("r.txt", "old");
    events->OpenDocument(const_cast<plat::FSSpec*>(&spec), FourCC("TEXT"));
    auto* doc = static_cast<LoggedDoc*>(events->GetLastDirector());
    std::unique_ptr<CAppleEvent> handling(c.inEvent ? new CAppleEvent : nullptr);
    // One accepted dialog for the single print command of this round.
    plat::ScriptPrintDialog({.accept = true, .pdfPath = (folder / "r.pdf").string()});
    SentEvents sent;
    doc->Edit("new");
    doc->DoCommand(cmdSave);
    doc->DoCommand(cmdPrint);
    handling.reset();
    // Recorded only: the save and the print were done by the commands, once.
    EXPECT_EQ(Contents(folder / "r.txt"), "new");
    // One page, so one line: a second would mean that the recorded event had also been carried
    // out.
    EXPECT_EQ(std::count(events->log.begin(), events->log.end(), "print r.txt"), 1);
    if (c.sends) {
      const std::vector<SentEvents::Sent> expected = {{"core/save", kRecordOnly | plat::kAENoReply},
                                                       {"aevt/pdoc", kRecordOnly | plat::kAENoReply}};
      EXPECT_EQ(sent.sent, expected);
    } else {
      EXPECT_TRUE(sent.sent.empty());
    }
    // Document, log and file all go, because the next round creates r.txt again and counts the
    // print lines from nothing.
    delete doc;
    events->log.clear();
    fs::remove(folder / "r.txt");
  }
}

TEST_F(AppEventsTest, ASaveRecordNamesTheFileOnlyForANewFile) {
  events->withWindows = false;
  events->SetFactoring(2, false);
  struct Case {
    bool untitled;
    bool hasFile;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.untitled);
    if (c.untitled) {
      events->CreateDocument();
      // An untitled document has no file yet, so its save asks for one, and this is the answer.
      plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(folder / "n.txt"));
    } else {
      const plat::FSSpec spec = MakeFile("t.txt", "old");
      events->OpenDocument(const_cast<plat::FSSpec*>(&spec), FourCC("TEXT"));
    }
    auto* doc = static_cast<LoggedDoc*>(events->GetLastDirector());
    doc->Edit("new");
    std::vector<bool> named;
    plat::SetAERecordingHook([&named](const AppleEvent& e, plat::AESendMode) {
      plat::Size size = 0;
      named.push_back(plat::AESizeOfParam(&e, FourCC("kfil"), nullptr, &size) == plat::noErr);
    });
    doc->DoCommand(cmdSave);
    plat::SetAERecordingHook(nullptr);
    // Comparing the whole vector checks two things: exactly one event was recorded, and it carried
    // a file or not. Saving t.txt gives one false, saving the untitled document as n.txt gives one
    // true.
    EXPECT_EQ(named, std::vector<bool>{c.hasFile});
    delete doc;
  }
}

TEST_F(AppEventsTest, ACloseRecordNamesTheDocument) {
  events->withWindows = false;
  const plat::FSSpec spec = MakeFile("c.txt");
  events->OpenDocument(const_cast<plat::FSSpec*>(&spec), FourCC("TEXT"));
  auto* doc = static_cast<LoggedDoc*>(events->GetLastDirector());
  DescHolder direct;
  plat::SetAERecordingHook([&direct](const AppleEvent& e, plat::AESendMode) {
    // The wildcard keeps the specifier in the type it was sent with, so that it can be resolved
    // after the hook has returned.
    plat::AEGetParamDesc(&e, plat::keyDirectObject, typeWildCard, direct.ptr());
  });
  doc->SendClose(kRecordOnly);
  plat::SetAERecordingHook(nullptr);
  EXPECT_EQ(DocumentCount(), 1);  // only recorded
  CAppleEvent scope;
  DescHolder token;
  CAppleEventObject::Resolve(direct.ptr(), token.ptr());
  EXPECT_EQ(CAppleEventObject::TokenToPtr(token.ptr()), static_cast<CAppleEventObject*>(doc));
}

// One request and its outcome. When a code was raised, the answer keeps its initial false.
struct InteractionAsked {
  bool required;
  short code;   // raised, 0 when none
  bool answer;  // when nothing was raised
};
// A global because the handler is installed as a plain function and cannot capture the test's
// locals.
std::vector<InteractionAsked> gInteractionAsked;

// Asks for interaction twice from inside an event: not required, then required.
plat::OSErr AskForInteraction(const AppleEvent* event, AppleEvent* reply, plat::SInt32) {
  // Marks the event as being handled, so that the requests below are judged by the mode it was
  // sent with.
  CAppleEvent wrapped(event, reply, 0);
  for (bool required : {false, true}) {
    InteractionAsked asked{required, 0, false};
    try {
      asked.answer = gApplication->RequestInteraction(required);
    } catch (const CException& e) {
      // Caught for each request, so that a refusal does not skip the second one and no exception
      // passes through the event manager that called the handler.
      asked.code = e.Code();
    }
    gInteractionAsked.push_back(asked);
  }
  return plat::noErr;
}

TEST_F(AppEventsTest, InteractionIsAskedOfTheEventManagerFirst) {
  // A class and ID of the test's own, so that the event reaches the handler installed below and
  // not one of the application's.
  constexpr OSType kTestClass = FourCC("vqTs");
  constexpr OSType kTestID = FourCC("askI");
  ASSERT_EQ(plat::AEInstallEventHandler(kTestClass, kTestID, AskForInteraction, 0, false), plat::noErr);
  struct Case {
    plat::AESendMode mode;
    InteractionAsked notRequired;
    InteractionAsked required;
  };
  // A request that is not required is turned down with a plain false; a required one that the mode
  // forbids raises the event manager's code. With kAECanInteract the two differ: false when not
  // required, true when required.
  const Case cases[] = {
      {plat::kAENeverInteract, {false, 0, false}, {true, plat::errAENoUserInteraction, false}},
      {plat::kAEAlwaysInteract, {false, 0, true}, {true, 0, true}},
      {plat::kAECanInteract, {false, 0, false}, {true, 0, true}},  // only a caller that may switch layers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    gInteractionAsked.clear();
    SelfEvent ask(kTestClass, kTestID);
    SelfAnswer answer;
    ask.Send(&answer, c.mode);
    // Two entries show that the handler ran once and got past both requests; the elements are read
    // only after that.
    ASSERT_EQ(gInteractionAsked.size(), 2u);
    // The list's type is deduced from its first element, so std::pair has to stay written out
    // there.
    for (const auto& [got, want] : {std::pair{gInteractionAsked[0], c.notRequired}, {gInteractionAsked[1], c.required}}) {
      EXPECT_EQ(got.code, want.code) << got.required;
      EXPECT_EQ(got.answer, want.answer) << got.required;
    }
  }
  // Outside any event the user may always be asked.
  EXPECT_TRUE(events->RequestInteraction(true));
  plat::AERemoveEventHandler(kTestClass, kTestID, AskForInteraction, false);
}

}  // namespace application_events_test

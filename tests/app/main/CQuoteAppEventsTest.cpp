// The program's Apple events as a script meets them: sent by the program to
// itself, answered in the reply, and the application's elements reached by
// index, by name and by count.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactIndexForm.h"
#include "documents/base/CBaseDoc.h"
#include "framework/app/AppGlobals.h"
#include "framework/core/CException.h"
#include "framework/core/ErrorAlert.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/scripting/CAppleEventObject.h"
#include "framework/scripting/GenericHandlers.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/appleevents/AEManager.h"
#include "platform/appleevents/AEObjects.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "store/objects/CDBEventObj.h"
#include "store/objects/CIdleListDispose.h"
#include "tests/app/main/OwnCustomerFiles.h"
#include "tests/app/main/QuietStart.h"
#include "tests/framework/app/ProgramFixture.h"
#include "tests/framework/core/FailureCode.h"
#include "tests/framework/scripting/SelfSend.h"
#include "tests/products/records/ProductInfoTestWindow.h"
#include "todo/records/CTodoDoc.h"

namespace programtest {
namespace c_quote_app_events_test {

namespace fs = std::filesystem;

// Serves both as the file type a ScriptedGroup is constructed with and as the element class
// scripts ask for, so counting this class finds those documents.
constexpr OSType kGroupClass = FourCC("CLot");
// A string list and the position in it of the message expected with an index out of range; the
// test reads the text from resources instead of repeating it.
constexpr short kScriptingErrors = 2201;
constexpr short kRangeMessage = 1;
constexpr short kSpecialNames = 2200;

// Supplies the CBartenderQ the application runs with. The ready flag is set before the bar is
// constructed and parses its menus; it belongs to the class, not to one bar, so it stays set after
// this bar has gone.
class EventsBar : public BartenderLayer {
 protected:
  std::unique_ptr<CBartender> NewBartender(short barId) override {
    CBartenderQ::cUserPrefsReady = true;
    auto bar = std::make_unique<CBartenderQ>(barId);
    bar->ParseStartupMenus();
    return bar;
  }
};

// A windowless group document that notes the elements it is asked to make
// and, when told so, is the active document with itself as the selection.
class ScriptedGroup : public CBaseDoc {
 public:
  // Construction alone makes the document countable: the tests never register it anywhere, yet the
  // application finds it under kGroupClass.
  ScriptedGroup() : CBaseDoc(false, 0, kGroupClass) {}
  // Notes the class and makes nothing. The null return lets a test see that a request arrived
  // without having to clean up a new element.
  CAppleEventObject* DoQEventNew(OSType elementClass, CAppleEvent*) override {
    asked.push_back(elementClass);
    return nullptr;
  }
  void DoQEventDelete(CAppleEvent*, AEDesc*) override { ++deletes; }
  bool IsActive() override { return active; }
  // Tied to the same flag as IsActive, so setting active changes both answers together and the
  // group can never be active without a selection.
  CAppleEventObject* GetSelection() override { return active ? this : nullptr; }
  std::vector<OSType> asked;
  int deletes = 0;
  bool active = false;
};

// Starts the real application on a quiet office folder without entering its event loop. The static
// helpers build object specifiers, send events from the program to itself and unpack the replies;
// a case needing idle time has to ask for it through RunWith.
class AppEvents : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The bar goes in before the application is built, and TearDown takes it out only after the
    // application is destroyed, so the application never runs without its menu bar layer.
    SetMenuBarLayer(&bar);
    auto made = std::make_unique<CQuoteApp>();
    // Ownership moves to app on the next line. quote is a borrowed pointer for the tests'
    // convenience and is valid only until TearDown resets app.
    quote = made.get();
    app = std::move(made);
    office = quietstart::Home();
    // Set before IQuoteApp and StartUpAction, so that initialisation and start-up already work in
    // the test office.
    quote->SetHomeFolder(office);
    quote->IQuoteApp();
    quote->StartUpAction(0);
    // This global outlives the application. An id left from another case would be served at the
    // next idle, so it is cleared here and again in TearDown.
    gOpenTodoID = 0;
  }
  void TearDown() override {
    gOpenTodoID = 0;
    app.reset();
    // The closed list's customers wait for idle turns that will not come.
    CQuoteApp::DisposePendingLists();
    SetMenuBarLayer(nullptr);
    std::error_code ec;
    // Only files recorded by MakeCustomers are deleted, plus the contact index; left behind, they
    // could add customers to a later case's counts. The error_code form of remove does not throw,
    // so cleaning up cannot stop the fixture's own TearDown from running.
    for (const std::string& name : made) fs::remove(office / name, ec);
    fs::remove(office / contactindex::IndexFileName(), ec);
    ProgramTest::TearDown();
  }

  // Customer files in the office folder, found by its scan.
  void MakeCustomers(const std::vector<std::string>& names) {
    SaveOwnCustomerFiles(office, names);
    // Recorded for TearDown, which deletes by name. A customer file made without this helper would
    // stay in the office folder.
    made.insert(made.end(), names.begin(), names.end());
    quote->ScanAppFolder(1);
  }

  // An element of the application: by index, or by name when `name` is given.
  static AEDesc ElementSpec(DescType cls, long index, const char* name = nullptr) {
    // The key stays in its holder, which releases it on return; that is why CreateObjSpecifier is
    // told false, not to dispose of its inputs. The empty container roots the specifier at the
    // application. The result is a bare AEDesc, so the caller must pass it on or put it in a
    // holder.
    DescHolder key;
    AEDesc application{}, spec{};
    if (name) {
      // The length leaves out the terminating zero, which is not part of typeChar data. When a
      // name is given the index is ignored, and callers pass 0.
      plat::AECreateDesc(plat::typeChar, name, plat::Size(std::strlen(name)), key.ptr());
      plat::CreateObjSpecifier(cls, &application, plat::formName, key.ptr(), false, &spec);
    } else {
      // Narrowed first because long may be eight bytes, while typeSInt32 data must be exactly
      // four.
      const plat::SInt32 i = plat::SInt32(index);
      plat::AECreateDesc(plat::typeSInt32, &i, sizeof i, key.ptr());
      plat::CreateObjSpecifier(cls, &application, plat::formAbsolutePosition, key.ptr(), false, &spec);
    }
    return spec;
  }
  static AEDesc PropertySpec(DescType property) {
    DescHolder key;
    AEDesc application{}, spec{};
    // The key data of a property specifier is the property's own four-character code, passed as a
    // type.
    plat::AECreateDesc(plat::typeType, &property, sizeof property, key.ptr());
    plat::CreateObjSpecifier(plat::cProperty, &application, plat::formPropertyID, key.ptr(), false, &spec);
    return spec;
  }
  // The object a specifier in an answer names, resolved as a script's next
  // event would resolve it.
  static CAppleEventObject* Named(SelfAnswer& answer) {
    // Null covers both an answer that is no specifier and one that no longer resolves, so a single
    // null check in a test catches either. The pointer is borrowed from the program.
    if (answer.direct.get().descriptorType != plat::typeObjectSpecifier) return nullptr;
    DescHolder token;
    try {
      CAppleEventObject::Resolve(answer.direct.ptr(), token.ptr());
    } catch (const CException&) {
      return nullptr;
    }
    return CAppleEventObject::TokenToPtr(token.ptr());
  }
  static long Count(DescType cls) {
    SelfEvent count(FourCC("core"), FourCC("cnte"));
    // An empty direct object puts the question to the application itself. Counting inside another
    // object needs an event of its own, as the product test shows.
    count.PutDesc(plat::keyDirectObject, AEDesc{});
    count.PutCode(keyAEObjectClass, plat::typeType, cls);
    SelfAnswer answer;
    count.Send(&answer);
    EXPECT_EQ(answer.code, 0) << Code(cls);
    // -1 marks a reply without a number, keeping it distinct from a true count of 0.
    return answer.direct.get().descriptorType == plat::typeSInt32 ? CAppleEventObject::GetDescLong(answer.direct.ptr())
                                                                   : -1;
  }
  static SelfAnswer GetData(AEDesc spec) {
    SelfEvent get(FourCC("core"), FourCC("getd"));
    get.PutDesc(plat::keyDirectObject, spec);
    SelfAnswer answer;
    get.Send(&answer);
    return answer;
  }
  static SelfAnswer GetElement(DescType cls, long index, const char* name = nullptr) {
    return GetData(ElementSpec(cls, index, name));
  }
  static SelfAnswer Send(OSType eventClass, OSType eventID) {
    SelfEvent event(eventClass, eventID);
    SelfAnswer answer;
    event.Send(&answer);
    return answer;
  }
  static std::string Code(OSType t) { return plat::FourCCString(t); }

  EventsBar bar;
  // Its running count of windows is what the preferences test compares before and after.
  quietstart::QuietDialogs dialogs;
  CQuoteApp* quote = nullptr;
  fs::path office;
  // Customer file names for TearDown to delete. The locals named made in SetUp and in the customer
  // test are different things that hide this member.
  std::vector<std::string> made;
};

// Compares the installed handlers by address and sends no event, so it proves the routing only;
// the later cases prove the answers.
TEST_F(AppEvents, TheProgramsOwnEventsReachTheObjectsThatAnswerThem) {
  struct Case {
    OSType eventClass, eventID;
    plat::AEEventHandlerUPP handler;
  };
  const Case cases[] = {
      {FourCC("vCus"), FourCC("oTod"), GenericAppHandler},
      {FourCC("vCus"), FourCC("pSyc"), GenericAppHandler},
      {FourCC("vCus"), FourCC("delO"), GenericNoResultHandler},
      {FourCC("vCus"), FourCC("newO"), GenericInsertionHandler},
      {FourCC("vCus"), FourCC("gInf"), GenericResultHandler},
      {FourCC("vCus"), FourCC("dRag"), GenericNoResultHandler},
      {FourCC("vCus"), FourCC("c2Nv"), GenericResultHandler},
      {FourCC("vCus"), FourCC("sLct"), GenericNoResultHandler},
      {FourCC("vCus"), FourCC("dLct"), GenericNoResultHandler},
      {FourCC("vCus"), FourCC("sMth"), GenericNoResultHandler},
      {FourCC("vCus"), FourCC("sDay"), GenericNoResultHandler},
      {FourCC("vCus"), FourCC("chIk"), GenericNoResultHandler},
      {FourCC("vCus"), FourCC("pPrv"), GenericNoResultHandler},
      {FourCC("vCus"), FourCC("Dial"), GenericNoResultHandler},
      {FourCC("vCus"), FourCC("imPt"), GenericNoResultHandler},
      {FourCC("aevt"), FourCC("pref"), GenericAppHandler},
      // The framework's own stay.
      {FourCC("aevt"), FourCC("odoc"), GenericAppHandler},
      {FourCC("core"), FourCC("crel"), GenericInsertionHandler},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Code(c.eventClass) + "/" + Code(c.eventID));
    plat::AEEventHandlerUPP handler = nullptr;
    // The last argument asks for the application's own handler table instead of the system's.
    ASSERT_EQ(plat::AEGetEventHandler(c.eventClass, c.eventID, &handler, nullptr, false), plat::noErr);
    EXPECT_EQ(handler, c.handler);
  }
}

TEST_F(AppEvents, OpenTodoWithAnIdLeavesItForTheNextIdleAndAnswersTrue) {
  ASSERT_NE(quote->GetTodoDoc(), nullptr);
  SelfEvent withId(FourCC("vCus"), FourCC("oTod"));
  const plat::SInt32 id = 42;
  withId.Put(FourCC("tdID"), plat::typeSInt32, &id, sizeof id);
  SelfAnswer answered;
  withId.Send(&answered);
  EXPECT_EQ(answered.code, 0);
  ASSERT_EQ(answered.direct.get().descriptorType, plat::typeBoolean);
  EXPECT_TRUE(CAppleEventObject::GetDescBoolean(answered.direct.ptr()));
  EXPECT_EQ(gOpenTodoID, 42);
  // The event only stores the id. An empty action still gives the program its idle turn, which
  // picks the id up and resets it to 0.
  RunWith([] {});
  EXPECT_EQ(gOpenTodoID, 0) << "the next idle serves the request";

  // Without the id parameter the application does not take the event, so the caller gets an error
  // and an empty reply, and the stored id stays 0.
  SelfAnswer withoutId = Send(FourCC("vCus"), FourCC("oTod"));
  EXPECT_EQ(withoutId.code, kFailEventNotHandled) << "the framework answers, and knows no such event";
  EXPECT_EQ(withoutId.direct.get().descriptorType, plat::typeNull);
  EXPECT_EQ(gOpenTodoID, 0);
}

TEST_F(AppEvents, SynchroniseAnswersFalseWithoutASynchronisationWindow) {
  SelfAnswer a = Send(FourCC("vCus"), FourCC("pSyc"));
  // False is a real answer, not a failure: the code is 0 and the reply carries a Boolean.
  EXPECT_EQ(a.code, 0);
  ASSERT_EQ(a.direct.get().descriptorType, plat::typeBoolean);
  EXPECT_FALSE(CAppleEventObject::GetDescBoolean(a.direct.ptr()));
}

TEST_F(AppEvents, ShowPreferencesOpensThePreferencesWindow) {
  // Compared as a difference, so windows counted during start-up do not matter.
  const int before = dialogs.windows;
  EXPECT_EQ(Send(FourCC("aevt"), FourCC("pref")).code, 0);
  EXPECT_EQ(dialogs.windows, before + 1);
}

TEST_F(AppEvents, ADocumentsRequestsToItselfComeBackToIt) {
  ScriptedGroup group;
  // The request leaves as an Apple event and returns through DoQEventNew. No customer is made,
  // since the group only notes the class, and the null it returns still counts as success.
  EXPECT_EQ(CodeOf([&] { group.SendNewElementToThis(kClassCustomer); }), 0);
  EXPECT_EQ(group.asked, std::vector<OSType>{kClassCustomer}) << "through the insertion point's container";
  EXPECT_EQ(CodeOf([&] { group.SendEventToThis(kAECustomSuite, kAEDeleteObject, true, 0); }), 0);
  EXPECT_EQ(group.deletes, 1) << "through the direct object";
}

TEST_F(AppEvents, MakingACustomerAnswersItsNewWindowDocument) {
  const long directors = quote->GetDirectors()->GetNumItems();
  SelfEvent make(FourCC("core"), FourCC("crel"));
  make.PutCode(keyAEObjectClass, plat::typeType, FourCC("Cust"));
  // Initial properties, sent as a script sends them (optional), are taken
  // and left alone.
  DescHolder properties, optional;
  const AEKeyword prdt = FourCC("prdt");
  // True makes a record, the form properties take; the optional keywords below are a plain list,
  // hence false there.
  ASSERT_EQ(plat::AECreateList(nullptr, 0, true, properties.ptr()), plat::noErr);
  make.PutDesc(prdt, properties.release());
  ASSERT_EQ(plat::AECreateList(nullptr, 0, false, optional.ptr()), plat::noErr);
  // Index 0 appends to the list. Naming prdt as optional tells the receiver that it may leave this
  // parameter unread without the event counting as incompletely handled.
  ASSERT_EQ(plat::AEPutPtr(optional.ptr(), 0, plat::typeKeyword, &prdt, sizeof prdt), plat::noErr);
  // This call copies the descriptor, so optional keeps its own and frees it, whereas properties
  // was released to the event above.
  ASSERT_EQ(plat::AEPutAttributeDesc(&make.event, plat::keyOptionalKeywordAttr, optional.ptr()), plat::noErr);
  SelfAnswer made;
  make.Send(&made);
  EXPECT_EQ(made.code, 0) << made.error;
  EXPECT_EQ(quote->GetDirectors()->GetNumItems(), directors + 1);
  // The cast also gives null when Named does, so one assertion covers a missing specifier, an
  // unresolvable one and an object of the wrong type.
  auto* doc = dynamic_cast<CCustInfo*>(Named(made));
  ASSERT_NE(doc, nullptr) << "the answer names the new customer's window document";
  EXPECT_EQ(doc->GetClassID(), FourCC("Cust"));
  EXPECT_EQ(Count(FourCC("Cust")), 1);
}

TEST_F(AppEvents, AClassTheProgramCannotMakeFailsAsNotHandledWithNothingMade) {
  const long directors = quote->GetDirectors()->GetNumItems();
  for (OSType cls : {FourCC("QPop"), FourCC("zzzz")}) {
    SCOPED_TRACE(Code(cls));
    SelfEvent make(FourCC("core"), FourCC("crel"));
    make.PutCode(keyAEObjectClass, plat::typeType, cls);
    SelfAnswer a;
    make.Send(&a);
    EXPECT_EQ(a.code, kFailEventNotHandled);
    EXPECT_EQ(a.direct.get().descriptorType, plat::typeNull);
    EXPECT_EQ(quote->GetDirectors()->GetNumItems(), directors);
  }
  // Only failure is required here, not a particular code, unlike the unknown classes above.
  EXPECT_NE(Send(FourCC("core"), FourCC("crel")).code, 0) << "the class is required";
  EXPECT_EQ(quote->GetDirectors()->GetNumItems(), directors);
}

TEST_F(AppEvents, OpenDocumentsOfAFileTypeAreCountedAndReachedByIndex) {
  ScriptedGroup first, second;
  EXPECT_EQ(Count(kGroupClass), 2);
  // A different file type counts 0 while two groups are open, so the count does filter by type.
  EXPECT_EQ(Count(FourCC("PLst")), 0);
  SelfAnswer one = GetElement(kGroupClass, 1), two = GetElement(kGroupClass, 2);
  EXPECT_EQ(one.code, 0);
  EXPECT_EQ(two.code, 0);
  const std::vector<CAppleEventObject*> reached{Named(one), Named(two)};
  // The order of open documents is left free. An answer giving the same document for both indexes
  // matches neither arrangement and fails.
  EXPECT_TRUE(reached == (std::vector<CAppleEventObject*>{&first, &second}) ||
              reached == (std::vector<CAppleEventObject*>{&second, &first}))
      << "each document once";
}

// A product of an open price list, as a script names it and sends it its
// events: the info window opened for it, the page it shows, close reaching
// the window, and delete taking the product out of the list.
TEST_F(AppEvents, AScriptReachesAProductsInfoWindowAndPageAndDeletesTheProduct) {
  recordstest::ProductInfoTestWindows windows;
  Rect bounds{60, 40, 400, 500};
  std::unique_ptr<CWindow> screen(new CWindow(&bounds, false, kProcZoomDocument, false, true, nullptr));
  windows.screenWindow = screen.get();
  auto list = std::make_unique<CPriceList>();
  // The list gets no window and is hidden, yet it must still count as an open price list, because
  // every specifier below names the product through price list 1.
  list->SetBuildsWindow(false);
  list->SetHidden(true);
  auto* apple = new CPriceObject;
  apple->SetProdCode("A1");
  apple->SetName("Apple");
  list->GetProdList()->Append(apple);
  apple->SetPriceList(list.get());
  ASSERT_EQ(Count(kPriceListFileType), 1);

  // Product 1 of price list 1.
  auto product = [] {
    // Builds a fresh nested specifier on each call, since each event is given one of its own. Both
    // inputs sit in holders, so the call is told not to dispose of them.
    AEDesc spec{};
    DescHolder listSpec(ElementSpec(kPriceListFileType, 1)), key;
    const plat::SInt32 first = 1;
    plat::AECreateDesc(plat::typeSInt32, &first, sizeof first, key.ptr());
    plat::CreateObjSpecifier(kClassPriceObject, listSpec.ptr(), plat::formAbsolutePosition, key.ptr(), false, &spec);
    return spec;
  };
  auto page = [&] {
    DescHolder key;
    AEDesc spec{};
    const DescType property = FourCC("tglP");
    plat::AECreateDesc(plat::typeType, &property, sizeof property, key.ptr());
    AEDesc container = product();
    // Here true hands the container and the key to the call to dispose of, because container is a
    // bare AEDesc that no holder would release.
    plat::CreateObjSpecifier(plat::cProperty, &container, plat::formPropertyID, key.ptr(), true, &spec);
    return spec;
  };

  // The Count helper asks only the application, so this event is built by hand with the product as
  // its direct object. It must come first: answering it opens the window that the later steps use.
  SelfEvent count(FourCC("core"), FourCC("cnte"));
  count.PutDesc(plat::keyDirectObject, product());
  count.PutCode(keyAEObjectClass, plat::typeType, FourCC("cwin"));
  SelfAnswer counted;
  count.Send(&counted);
  EXPECT_EQ(counted.code, 0);
  EXPECT_EQ(CAppleEventObject::GetDescLong(counted.direct.ptr()), 1);
  ASSERT_NE(windows.Only(), nullptr) << "counting opened the product's window";
  recordstest::ProductInfoTestWindow* window = windows.Only();

  struct PageCase {
    plat::SInt32 set;
    bool refused;
    long reads;
  };
  // Scripts number pages from 1, the window from 0. Setting 3 is accepted, reads back 3 and leaves
  // window->page at 2. Setting 8 is refused, so the read still gives 3 and the window stays at 2;
  // the second case therefore depends on the first.
  for (const PageCase& c : {PageCase{3, false, 3}, PageCase{8, true, 3}}) {
    SCOPED_TRACE(c.set);
    SelfEvent set(FourCC("core"), FourCC("setd"));
    set.PutDesc(plat::keyDirectObject, page());
    set.Put(keyAEData, plat::typeSInt32, &c.set, sizeof c.set);
    SelfAnswer setAnswer;
    set.Send(&setAnswer);
    EXPECT_EQ(setAnswer.code != 0, c.refused);
    SelfAnswer got = GetData(page());
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(CAppleEventObject::GetDescLong(got.direct.ptr()), c.reads);
    EXPECT_EQ(window->page, c.reads - 1);
  }

  SelfEvent close(FourCC("core"), FourCC("clos"));
  close.PutDesc(plat::keyDirectObject, product());
  SelfAnswer closed;
  close.Send(&closed);
  EXPECT_EQ(closed.code, 0);
  // Read after the event, so the test window has to outlive being closed.
  EXPECT_EQ(window->closes, 1);

  // A product never saved leaves the list at once.
  SelfEvent remove(FourCC("vCus"), FourCC("delO"));
  remove.PutDesc(plat::keyDirectObject, product());
  SelfAnswer removed;
  remove.Send(&removed);
  EXPECT_EQ(removed.code, 0);
  EXPECT_EQ(list->CountObjects(kClassPriceObject), 0);
  // Locals are destroyed in reverse order, list and screen before windows. Emptying the collection
  // now keeps its entries from outliving the price list and the screen window.
  windows.windows.clear();
}

TEST_F(AppEvents, TheSelectionPropertyNamesTheActiveDocumentsSelection) {
  ScriptedGroup group;
  // The group exists but is not active, so the property succeeds with an empty reply instead of
  // failing.
  SelfAnswer none = GetData(PropertySpec(FourCC("scTn")));
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.direct.get().descriptorType, plat::typeNull) << "nothing selected answers nothing";

  group.active = true;
  SelfAnswer some = GetData(PropertySpec(FourCC("scTn")));
  EXPECT_EQ(some.code, 0);
  EXPECT_EQ(Named(some), &group);
}

TEST_F(AppEvents, TheContactIndexIsAnElementOnlyWhileTheContactListIsOpen) {
  // Counting or indexing this class leaves a closed list closed, unlike counting customers or
  // asking by the special name, which both open it.
  EXPECT_EQ(Count(FourCC("CNdx")), 0);
  EXPECT_NE(GetElement(FourCC("CNdx"), 1).code, 0);
  EXPECT_EQ(ContactList(), nullptr) << "asking for the index does not open the list";

  quote->OpenCustList(true);
  ASSERT_NE(ContactList(), nullptr);
  EXPECT_EQ(Count(FourCC("CNdx")), 1);
  SelfAnswer open = GetElement(FourCC("CNdx"), 1);
  EXPECT_EQ(open.code, 0);
  EXPECT_EQ(Named(open), ContactList());
}

// Asked directly, as the object resolver asks once an index lies within
// the count it was given, and as the application's other parts ask.
TEST_F(AppEvents, AnIndexOutsideTheElementsFailsWithTheRangeError) {
  // One group is open, which makes index 2 the first one past the end.
  ScriptedGroup group;
  struct Case {
    const char* what;
    DescType cls;
    long index;
    bool listOpen;
  };
  const Case cases[] = {
      {"the contact index while the list is closed", FourCC("CNdx"), 1, false},
      {"a second contact index", FourCC("CNdx"), 2, true},
      {"a group document beyond the open ones", kGroupClass, 2, false},
      {"a price list, none open", FourCC("PLst"), 1, false},
      {"a second to-do document", FourCC("Todo"), 2, false},
      {"a window beyond the last", FourCC("cwin"), 99, false},
      {"window 0", FourCC("cwin"), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the row that needs the list opens it, and the loop closes it again at the end, so each
    // row starts with the list closed; the assertion below checks that state.
    if (c.listOpen) quote->OpenCustList(false);
    ASSERT_EQ(ContactList() != nullptr, c.listOpen);
    DescHolder token;
    // If nothing is thrown, the code stays 0 and the message empty, and both expectations fail.
    short code = 0;
    std::string message;
    try {
      quote->GetElementByIndex(c.cls, c.index, token.ptr());
    } catch (const CException& e) {
      code = e.Code();
      message = ErrorMessageText(e.Code(), e.message);
    }
    EXPECT_EQ(code, kFailCancelled);
    // The code by itself does not show that the range was at fault, so the message is compared as
    // well.
    EXPECT_EQ(message, plat::IndString(kScriptingErrors, kRangeMessage));
    if (c.listOpen) ContactList()->Close(false);
  }
}

TEST_F(AppEvents, CountingCustomersOpensTheContactListWithoutShowingIt) {
  MakeCustomers({"Acme Ltd", "Brill & Co"});
  // Makes sure that the list found after the count was opened by the count itself.
  ASSERT_EQ(ContactList(), nullptr);
  EXPECT_EQ(Count(kClassCustomer), 2);
  CContactList* list = ContactList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->GetWindow(), nullptr);
  EXPECT_FALSE(list->GetWindow()->IsVisible());
}

TEST_F(AppEvents, IndexingCustomersAlsoOpensTheList) {
  MakeCustomers({"Cato Farms"});
  SelfAnswer first = GetElement(kClassCustomer, 1);
  EXPECT_EQ(first.code, 0) << first.error;
  ASSERT_NE(ContactList(), nullptr);
  EXPECT_FALSE(ContactList()->GetWindow()->IsVisible());
  // Indexing answers the customer record, a CCustomer, whereas making a customer answers its
  // window document, a CCustInfo.
  auto* customer = dynamic_cast<CCustomer*>(Named(first));
  ASSERT_NE(customer, nullptr);
  EXPECT_EQ(StdString(customer->GetName()), "Cato Farms");
}

TEST_F(AppEvents, TheSpecialNameReachesTheContactListAndTheTodoDocument) {
  const std::string special = plat::IndString(kSpecialNames, 1);
  ASSERT_FALSE(special.empty());
  std::string shouted = special;
  // toupper is undefined for negative values other than EOF, and char may be signed, hence the
  // cast.
  for (char& c : shouted) c = char(std::toupper(static_cast<unsigned char>(c)));

  SelfAnswer todo = GetElement(FourCC("Todo"), 0, shouted.c_str());
  EXPECT_EQ(todo.code, 0) << "letter case does not count";
  EXPECT_EQ(Named(todo), quote->GetTodoDoc());

  // Also shows that finding the to-do document by name did not open the contact list.
  ASSERT_EQ(ContactList(), nullptr);
  SelfAnswer list = GetElement(FourCC("CNdx"), 0, special.c_str());
  EXPECT_EQ(list.code, 0);
  ASSERT_NE(ContactList(), nullptr) << "the list is opened to answer";
  EXPECT_EQ(Named(list), ContactList());
  EXPECT_FALSE(ContactList()->GetWindow()->IsVisible());

  // The to-do document is open, so this failure comes from the name and not from a lack of
  // elements.
  EXPECT_NE(GetElement(FourCC("Todo"), 0, "Someone else").code, 0)
      << "another name is the elements' own, and the to-do document is not one of them";
}

TEST_F(AppEvents, TheTodoDocumentIsTheOneTodoElement) {
  EXPECT_EQ(Count(FourCC("Todo")), 1);
  SelfAnswer first = GetElement(FourCC("Todo"), 1);
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(Named(first), quote->GetTodoDoc());
}

TEST_F(AppEvents, WindowsAreCountedAndReachedInTheDesktopsOrder) {
  quote->OpenCustList(true);
  ASSERT_NE(ContactList(), nullptr);
  // Floating windows come first in the script's numbering. With 2 floats and 3 ordinary windows
  // the count is 5, and element 3 is the desktop's window 1, because NthWindow leaves the floats
  // out.
  const long floating = gDesktop->GetFloats()->GetNumItems();
  const long windows = Count(FourCC("cwin"));
  EXPECT_EQ(windows, gDesktop->GetNumWindows() + floating);
  // Guarantees at least one ordinary window, so the index used next lies within the count.
  ASSERT_GE(windows, floating + 1);
  SelfAnswer front = GetElement(FourCC("cwin"), floating + 1);
  EXPECT_EQ(front.code, 0);
  EXPECT_EQ(Named(front), gDesktop->NthWindow(1));
  EXPECT_EQ(gDesktop->NthWindow(1), ContactList()->GetWindow());
}

}  // namespace c_quote_app_events_test
}  // namespace programtest

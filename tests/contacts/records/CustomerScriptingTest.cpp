// A customer as scripts see it, on real customer files: a listed customer
// answers through its open document's working copy, history elements and
// the page need that document, new memos go through it and are saved with
// it, and selecting a customer picks the listed one in the contact list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CMemo.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CAppleEventObject.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/text/Utf8.h"
#include "platform/windows/Windows.h"
#include "store/objects/CDBEventObj.h"
#include "store/objects/CObjectList.h"
#include "tests/contacts/records/CustomerFilesAppFixture.h"
#include "tests/contacts/records/StandInTable.h"

namespace recordstest {
namespace customer_scripting_test {

constexpr OSType kIndexType = FourCC("CNdx");
constexpr DescType kPage = FourCC("tglP");
constexpr DescType kIsOpen = FourCC("iOpn");
constexpr DescType kWhere = FourCC("dDst");
constexpr DescType kListDoc = FourCC("dDoc");
constexpr DescType kFile = FourCC("fSpc");
constexpr DescType kWindows = FourCC("cwin");

using Desc = DescHolder;

// The failure's code, 0 when `action` succeeded.
short CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const CException& failure) {
    return failure.Code();
  }
  return 0;
}

// Customers are the application's elements through the contact list, as
// the program's application object makes them.
class CustomerApp : public CKeelixApp {
 public:
  long CountObjects(DescType cls) override {
    if (cls == kClassCustomer && gCustomerDoc) return gCustomerDoc->CountObjects(cls);
    return CKeelixApp::CountObjects(cls);
  }
  void GetElementByIndex(DescType cls, long index, AEDesc* token) override {
    if (cls == kClassCustomer && gCustomerDoc) return gCustomerDoc->GetElementByIndex(cls, index, token);
    CKeelixApp::GetElementByIndex(cls, index, token);
  }
};

class CustomerScriptingTest : public CustomerFilesAppTest {
 protected:
  void SetUp() override {
    CustomerFilesAppTest::SetUp();
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    app = std::make_unique<CustomerApp>();
    props = std::make_unique<CPropsDoc>();
    app->SetPropsDoc(props.get());
    plat::UseManualClock(true);
    plat::SetTicks(1000);
    plat::InitScreen(800, 600);
    plat::FlushEvents();
    plat::InitWindows();
    InstallDesktopWindowLayer();
    TheWindowLayer().MakeDesktop();
    TheWindowLayer().MakeDecorator();
    SetCustListTableMaker(&maker);
    list = std::make_unique<CCustomerDoc>(false, 0, kIndexType);
    list->BuildWindow(nullptr);
    table = maker.made;
    ASSERT_NE(table, nullptr);
    gCustomerDoc = list.get();
  }
  void TearDown() override {
    gCustomerDoc = nullptr;
    list.reset();
    SetCustListTableMaker(nullptr);
    RemoveDesktopWindowLayer();
    plat::InitWindows();
    plat::FlushEvents();
    plat::DisposeScreen();
    plat::UseManualClock(false);
    CustomerFilesAppTest::TearDown();
  }

  // A customer file of its own with memos, listed in the contact list.
  CCustomer* ListedWithMemos(const std::string& name, const std::vector<MemoSpec>& memos) {
    MakeOwnFile(name, memos);
    return ListCustomerEntry(list.get(), app.get(), Ref(name), 0, name);
  }

  // Hands the customer an event as the resolver does once the event's
  // direct object names it; the failure's code, 0 on success.
  static short Dispatch(CDBEventObj* object, OSType cls, OSType id, AEDesc* result,
                        const std::function<void(AppleEvent*)>& fill = {}) {
    AppleEvent event{}, reply{};
    EXPECT_EQ(plat::AECreateAppleEvent(cls, id, nullptr, plat::kAutoGenerateReturnID, plat::kAnyTransactionID, &event),
              plat::noErr);
    if (fill) fill(&event);
    const short code = CodeOf([&] {
      CAppleEvent wrapped(&event, &reply, 0);
      object->DoAppleEvent(&wrapped, result);
    });
    plat::AEDisposeDesc(&event);
    plat::AEDisposeDesc(&reply);
    return code;
  }
  static short Dispatch(CDBEventObj* object, OSType cls, OSType id) {
    Desc ignored;
    return Dispatch(object, cls, id, ignored.ptr());
  }
  static short NewElement(CCustomer* customer, DescType cls, const char* notes, AEDesc* result) {
    return Dispatch(customer, kAECustomSuite, kAENewObject, result, [&](AppleEvent* e) {
      plat::AEPutParamPtr(e, keyAEObjectClass, plat::typeType, &cls, sizeof cls);
      plat::AEPutParamPtr(e, keyObjectClass, plat::typeType, &cls, sizeof cls);
      plat::AEPutParamPtr(e, keyObjectName, plat::typeChar, notes, plat::Size(std::strlen(notes)));
    });
  }

  static long ReadLong(CCustomer* c, DescType property) {
    Desc d;
    c->DoPropertyGetDataEvent(property, nullptr, d.ptr());
    return CAppleEventObject::GetDescLong(d.ptr());
  }
  static bool ReadBool(CCustomer* c, DescType property) {
    Desc d;
    c->DoPropertyGetDataEvent(property, nullptr, d.ptr());
    return CAppleEventObject::GetDescBoolean(d.ptr());
  }
  static Point ReadPoint(CCustomer* c) {
    Desc d;
    c->DoPropertyGetDataEvent(kWhere, nullptr, d.ptr());
    Point p{};
    EXPECT_EQ(d.get().descriptorType, plat::typeQDPoint);
    CAppleEventObject::GetDescData(d.ptr(), &p, sizeof p);
    return p;
  }
  static short SetPage(CCustomer* c, plat::SInt32 page) {
    Desc value;
    plat::AECreateDesc(plat::typeSInt32, &page, sizeof page, value.ptr());
    return CodeOf([&] { c->DoPropertySetDataEvent(kPage, value.ptr()); });
  }
  static CCustInfo* DocOf(CCustomer* c) { return static_cast<CCustInfo*>(c->GetInfoDoc()); }

  StandInMaker maker;
  StandInTable* table = nullptr;
  std::unique_ptr<CCustomerDoc> list;
};

TEST_F(CustomerScriptingTest, WithoutItsDocumentACustomerHasNoHistoryOrPageUntilGetInfoOpensIt) {
  CCustomer* acme = ListedWithMemos("Acme", {{"Called", 100, true}});
  EXPECT_FALSE(ReadBool(acme, kIsOpen));
  struct Case {
    const char* what;
    std::function<void()> ask;
  };
  const Case needDocument[] = {
      {"count of memos", [&] { acme->CountObjects(kClassMemo); }},
      {"count of document links", [&] { acme->CountObjects(FourCC("fLnK")); }},
      {"count of windows", [&] { acme->CountObjects(kWindows); }},
      {"first memo", [&] {
         Desc token;
         acme->GetElementByIndex(kClassMemo, 1, token.ptr());
       }},
      {"reading the page", [&] { ReadLong(acme, kPage); }},
      {"setting the page", [&] {
         if (short code = SetPage(acme, 2)) Failure(code, 0);
       }},
  };
  for (const Case& c : needDocument) EXPECT_EQ(CodeOf(c.ask), kErrNoCustomerDoc) << c.what;

  // Get Info answers the document (its specifier, in the reply, is the
  // application's to make).
  CAppleEventObject* shown = acme->DoQEventGetInfo();
  CCustInfo* doc = DocOf(acme);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(shown, static_cast<CAppleEventObject*>(doc));
  EXPECT_TRUE(ReadBool(acme, kIsOpen));
  // Asking again brings the same document forward rather than a second.
  EXPECT_EQ(acme->DoQEventGetInfo(), shown);
  EXPECT_EQ(acme->GetInfoDoc(), doc);
  EXPECT_EQ(acme->GetMatchDoc(), nullptr);

  // Closing goes to the document; saving without one does nothing.
  EXPECT_EQ(Dispatch(acme, kAECoreSuite, kAEClose), 0);
  EXPECT_EQ(acme->GetInfoDoc(), nullptr);
  EXPECT_FALSE(ReadBool(acme, kIsOpen));
  EXPECT_EQ(Dispatch(acme, kAECoreSuite, kAESave), 0);
}

TEST_F(CustomerScriptingTest, TheListedCustomerAnswersWithItsDocumentsWorkingCopy) {
  CCustomer* acme = ListedWithMemos("Acme", {{"First", 100, true}, {"Second", 200, true}, {"Third", 300, false}});
  ASSERT_NE(acme->OpenInfoDoc(nullptr, true), nullptr);
  CCustomer* working = DocOf(acme)->GetCustObject();
  ASSERT_NE(working, acme);

  EXPECT_EQ(acme->CountObjects(kClassMemo), 3);
  EXPECT_EQ(acme->CountObjects(FourCC("fLnK")), 0);
  EXPECT_EQ(acme->CountObjects(FourCC("qteH")), 0);
  EXPECT_EQ(acme->CountObjects(kWindows), 0);
  // A deleted memo is not an element.
  CObjectList* memos = working->GetMemoList();
  auto* gone = static_cast<CMemo*>(memos->NthItem(1));
  gone->SetResState(kResStateDeleted, true);
  EXPECT_EQ(acme->CountObjects(kClassMemo), 2);
  for (long index = 1; index <= 2; ++index) {
    Desc token;
    acme->GetElementByIndex(kClassMemo, index, token.ptr());
    EXPECT_EQ(CAppleEventObject::TokenToPtr(token.ptr()), memos->NthLiveObject(index)) << index;
    EXPECT_NE(CAppleEventObject::TokenToPtr(token.ptr()), gone);
  }
  for (long outside : {0L, 3L}) {
    Desc token;
    EXPECT_NE(CodeOf([&] { acme->GetElementByIndex(kClassMemo, outside, token.ptr()); }), 0) << outside;
  }

  // The page is the document's, whichever customer is asked.
  struct PageCase {
    plat::SInt32 set;
    long reads;  // pages outside 1 to 4 are refused and change nothing
  };
  const PageCase pages[] = {{2, 2}, {4, 4}, {0, 4}, {5, 4}, {1, 1}};
  for (const PageCase& p : pages) {
    const short code = SetPage(acme, p.set);
    EXPECT_EQ(code != 0, p.set < 1 || p.set > 4) << p.set;
    EXPECT_EQ(ReadLong(acme, kPage), p.reads) << p.set;
    EXPECT_EQ(ReadLong(working, kPage), p.reads) << p.set;
    EXPECT_EQ(DocOf(acme)->GetPage(), p.reads - 1) << p.set;
  }
}

TEST_F(CustomerScriptingTest, ANewMemoNeedsTheOpenDocumentsCustomerAndIsSavedWithIt) {
  CCustomer* acme = ListedWithMemos("Acme", {{"Called", 100, true}});
  Desc none;
  // A list entry only opens its document: the script must then address
  // the document's customer.
  EXPECT_EQ(NewElement(acme, kClassMemo, "Rang about prices", none.ptr()), kErrNoCustomerDoc);
  CCustInfo* doc = DocOf(acme);
  ASSERT_NE(doc, nullptr);
  CCustomer* working = doc->GetCustObject();
  EXPECT_EQ(working->GetMemoList()->NumLiveObjects(), 1);

  Desc made;
  ASSERT_EQ(NewElement(working, kClassMemo, "Rang about prices", made.ptr()), 0);
  EXPECT_EQ(made.get().descriptorType, plat::typeObjectSpecifier);
  ASSERT_EQ(working->GetMemoList()->NumLiveObjects(), 2);
  CMemo* memo = nullptr;
  working->GetMemoList()->DoForEach([&](CDBObject* o) {
    auto* m = static_cast<CMemo*>(o);
    if (std::string(m->GetNotes()) == "Rang about prices") memo = m;
  });
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->GetContainerObject(), working);
  EXPECT_EQ(doc->GetPage(), 1);
  EXPECT_EQ(doc->GetSelectedHistoryObject(), memo);
  EXPECT_TRUE(doc->GetChanged());
  // Only memos are made so far; other classes are refused.
  EXPECT_EQ(NewElement(working, FourCC("qteH"), "", none.ptr()), kFailEventNotHandled);

  // Saving through the listed customer writes the memo into the file.
  EXPECT_EQ(Dispatch(acme, kAECoreSuite, kAESave), 0);
  EXPECT_FALSE(doc->GetChanged());
  // The save lists a fresh copy of the customer, which keeps the document.
  const FileRef ref = Ref("Acme");
  acme = list->FindCustomerByRef(&ref, 0);
  ASSERT_NE(acme, nullptr);
  EXPECT_EQ(acme->GetInfoDoc(), static_cast<CBaseDoc*>(doc));
  EXPECT_EQ(Dispatch(acme, kAECoreSuite, kAEClose), 0);
  EXPECT_EQ(acme->GetInfoDoc(), nullptr);
  auto again = Listed("Acme");
  CCustInfo reread(again.get(), kLoadMaskAll, false, true, false);
  plat::FSSpec spec = Spec("Acme");
  reread.OpenFSFile(&spec);
  std::vector<std::string> notes;
  reread.GetCustObject()->GetMemoList()->DoForEach(
      [&](CDBObject* o) { notes.emplace_back(static_cast<CMemo*>(o)->GetNotes()); });
  std::sort(notes.begin(), notes.end());
  EXPECT_EQ(notes, (std::vector<std::string>{"Called", "Rang about prices"}));
}

TEST_F(CustomerScriptingTest, SelectingPicksTheListedCustomerInTheContactList) {
  CCustomer* acme = ListedWithMemos("Acme", {});
  CCustomer* bolt = ListedWithMemos("Bolt", {});
  ASSERT_NE(acme->OpenInfoDoc(nullptr, true), nullptr);
  CCustomer* working = DocOf(acme)->GetCustObject();

  EXPECT_EQ(Dispatch(working, kAECustomSuite, kAESelectObject), 0);
  EXPECT_EQ(Dispatch(bolt, kAECustomSuite, kAESelectObject), 0);
  EXPECT_EQ(Dispatch(acme, kAECustomSuite, kAEDeselectObject), 0);
  using Pick = StandInTable::Pick;
  EXPECT_EQ(table->picks, (std::vector<Pick>{{acme, true, true}, {bolt, true, true}, {acme, false, false}}));

  // Without the contact list there is nothing to select in.
  gCustomerDoc = nullptr;
  EXPECT_EQ(Dispatch(bolt, kAECustomSuite, kAESelectObject), kFailEventNotHandled);
  EXPECT_EQ(table->picks.size(), 3u);
}

TEST_F(CustomerScriptingTest, WhereACustomerShowsAndWhatItIsIn) {
  CCustomer* acme = ListedWithMemos("Acme", {});
  CCustomer* bolt = ListedWithMemos("Bolt", {});

  // Rows of 18 pixels in a 120-pixel column: the second row's centre.
  const Point row2 = ReadPoint(bolt);
  EXPECT_EQ(row2.h, 60);
  EXPECT_EQ(row2.v, 27);
  EXPECT_EQ(table->shownRows, (std::vector<long>{1}));
  // With its document open a customer shows in its window.
  ASSERT_NE(acme->OpenInfoDoc(nullptr, true), nullptr);
  const Point inWindow = ReadPoint(acme);
  EXPECT_EQ(inWindow.h, 300);
  EXPECT_EQ(inWindow.v, 40);
  // A customer the list does not hold has no row.
  auto stray = Listed("Bolt");
  EXPECT_EQ(CodeOf([&] { ReadPoint(stray.get()); }), 1);

  Desc listDoc;
  bolt->DoPropertyGetDataEvent(kListDoc, nullptr, listDoc.ptr());
  EXPECT_EQ(listDoc.get().descriptorType, plat::typeObjectSpecifier);

  Desc file;
  bolt->DoPropertyGetDataEvent(kFile, nullptr, file.ptr());
  ASSERT_EQ(file.get().descriptorType, plat::typeFSS);
  plat::FSSpec spec{};
  CAppleEventObject::GetDescData(file.ptr(), &spec, sizeof spec);
  const plat::FSSpec expected = Spec("Bolt");
  EXPECT_EQ(spec.vRefNum, expected.vRefNum);
  EXPECT_EQ(spec.parID, expected.parID);
  EXPECT_EQ(plat::PStringView(spec.name), plat::PStringView(expected.name));
  CCustomer unsaved(false);
  EXPECT_EQ(CodeOf([&] {
              Desc d;
              unsaved.DoPropertyGetDataEvent(kFile, nullptr, d.ptr());
            }),
            plat::fnfErr);
  // Scripts name a customer by its name.
  Str255 name = {};
  bolt->GetElementName(name);
  EXPECT_EQ(plat::PStringView(name), "Bolt");

  // Without the contact list these are not the customer's to answer.
  gCustomerDoc = nullptr;
  EXPECT_NE(CodeOf([&] { ReadPoint(bolt); }), 0);
  EXPECT_NE(CodeOf([&] {
              Desc d;
              bolt->DoPropertyGetDataEvent(kListDoc, nullptr, d.ptr());
            }),
            0);
}

TEST_F(CustomerScriptingTest, ScriptsReadTheCustomersPropertiesThroughPropertyTokens) {
  CCustomer* acme = ListedWithMemos("Acme", {});
  ASSERT_NE(acme->OpenInfoDoc(nullptr, true), nullptr);
  ASSERT_EQ(SetPage(acme, 3), 0);
  struct Case {
    DescType property;
    DescType type;
    long value;  // for numbers and booleans
  };
  const Case cases[] = {
      {kPage, plat::typeSInt32, 3},
      {kIsOpen, plat::typeBoolean, 1},
      {kWhere, plat::typeQDPoint, 0},
      {kListDoc, plat::typeObjectSpecifier, 0},
      {kFile, plat::typeFSS, 0},
  };
  for (const Case& c : cases) {
    CAppleEventObject::BeginEvent();
    Desc key, token, data;
    CAppleEventObject::CreateDesc(typeType, &c.property, sizeof c.property, key.ptr());
    const short code = CodeOf([&] {
      acme->AccessObject(plat::cProperty, &CAppleEventObject::nullDesc, typeNull, plat::formPropertyID, key.ptr(),
                         token.ptr());
      CAppleEventObject::TokenToPtr(token.ptr())->DoGetData(nullptr, data.ptr());
    });
    EXPECT_EQ(code, 0) << plat::FourCCString(c.property);
    EXPECT_EQ(data.get().descriptorType, c.type) << plat::FourCCString(c.property);
    if (c.type == plat::typeSInt32) {
      EXPECT_EQ(CAppleEventObject::GetDescLong(data.ptr()), c.value) << plat::FourCCString(c.property);
    } else if (c.type == plat::typeBoolean) {
      EXPECT_EQ(CAppleEventObject::GetDescBoolean(data.ptr()), c.value != 0) << plat::FourCCString(c.property);
    }
    CAppleEventObject::EndEvent();
  }
}

TEST_F(CustomerScriptingTest, AMemoSelectsItselfInItsCustomersHistory) {
  CCustomer* acme = ListedWithMemos("Acme", {{"First", 100, true}, {"Second", 200, true}});
  ASSERT_NE(acme->OpenInfoDoc(nullptr, true), nullptr);
  CCustInfo* doc = DocOf(acme);
  CCustomer* working = doc->GetCustObject();
  auto* first = static_cast<CMemo*>(working->GetMemoList()->NthItem(1));
  auto* second = static_cast<CMemo*>(working->GetMemoList()->NthItem(2));

  EXPECT_EQ(Dispatch(first, kAECustomSuite, kAESelectObject), 0);
  EXPECT_EQ(doc->GetSelectedHistoryObject(), first);
  // Deselecting another memo leaves the selection alone.
  EXPECT_EQ(Dispatch(second, kAECustomSuite, kAEDeselectObject), 0);
  EXPECT_EQ(doc->GetSelectedHistoryObject(), first);
  EXPECT_EQ(Dispatch(first, kAECustomSuite, kAEDeselectObject), 0);
  EXPECT_EQ(doc->GetSelectedHistoryObject(), nullptr);
  // A selected memo that is deleted is no longer answered.
  EXPECT_EQ(Dispatch(second, kAECustomSuite, kAESelectObject), 0);
  working->RemoveMemo(second);
  EXPECT_EQ(doc->GetSelectedHistoryObject(), nullptr);

  // A memo of a customer without a document has no history to be in.
  CCustomer loose(false);
  CMemo* orphan = loose.AddNewMemo();
  EXPECT_EQ(Dispatch(orphan, kAECustomSuite, kAESelectObject), kErrNoCustomerDoc);
}

}  // namespace customer_scripting_test
}  // namespace recordstest

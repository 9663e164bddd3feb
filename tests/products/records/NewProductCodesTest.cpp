// Product codes of a price list: which codes are in use (live products,
// products marked deleted and not yet saved, orphans), the code proposed
// for a new product, the empty product the user's new code makes, and a
// script's new product.

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/scripting/CAppleEvent.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/appleevents/AppleEvent.h"
#include "store/objects/CDBEventObj.h"
#include "tests/products/records/PriceListFixture.h"
#include "products/records/ProductInfoWindow.h"

namespace recordstest {
namespace new_product_codes_test {

// The products whose window was asked for, with their list.
std::vector<std::pair<CPriceObject*, CPriceList*>> gShown;

// Stands in for the maker of the product window. It notes the request and returns null, so a test
// can check that a window was asked for without one being opened.
CBaseDoc* RecordShown(CPriceObject* product, CPriceList* list) {
  gShown.emplace_back(product, list);
  return nullptr;
}

class NewProductCodesTest : public PriceListTest {
 protected:
  void SetUp() override {
    PriceListTest::SetUp();
    // The code-in-use message is a plain alert here.
    plat::RemoveResource(FourCC("DLOG"), kAnswerDLOG);
    // The record is global and outlives a test, so it must start empty or the requests of an
    // earlier test would be counted.
    gShown.clear();
    SetProductInfoDocMaker(RecordShown);
  }
  void TearDown() override {
    // The hook is removed before the base closes down, so that no later test reaches this recorder
    // by accident.
    SetProductInfoDocMaker(nullptr);
    PriceListTest::TearDown();
  }

  // List 2007 with `base` as the base of proposed codes.
  void SetCodeBase(const std::string& base) {
    // Writes a resource file with the one text list and loads it. The base goes into the JSON as
    // it is, so it must contain no quotes or backslashes.
    const std::filesystem::path file = folder / "codebase.json";
    std::string items;
    // Fifteen empty texts go first, which makes the base the sixteenth entry of the list.
    for (int i = 1; i < 16; ++i) items += "\"\", ";
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete before it is loaded below.
    std::ofstream(file) << R"([{"type": "STR#", "id": 2007, "name": "Money texts", "data": [)" << items << '"'
                        << base << "\"]}]";
    ASSERT_EQ(plat::LoadResourceFile(file), plat::noErr);
  }
  // Gives the failure's code, or 0 when the action runs through. Only a CException is caught; any
  // other exception goes on to the test.
  static short CodeOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const CException& failure) {
      return failure.Code();
    }
    return 0;
  }
  // A script's make-new-element event for a product with these
  // properties; `interact` the sender's interaction level (0: unsaid).
  struct ScriptEvent {
    // Code and name are sent even when empty, as a parameter of length 0. The interaction level is
    // added only when it is not 0.
    ScriptEvent(const char* code, const char* name, plat::SInt32 interact = 0) {
      EXPECT_EQ(plat::AECreateAppleEvent(FourCC("core"), FourCC("crel"), nullptr, plat::kAutoGenerateReturnID,
                                         plat::kAnyTransactionID, &event),
                plat::noErr);
      const DescType cls = kClassPriceObject;
      plat::AEPutParamPtr(&event, keyObjectClass, plat::typeType, &cls, sizeof cls);
      plat::AEPutParamPtr(&event, keyObjectStringID, plat::typeChar, code, plat::Size(std::strlen(code)));
      plat::AEPutParamPtr(&event, keyObjectName, plat::typeChar, name, plat::Size(std::strlen(name)));
      if (interact) plat::AEPutAttributePtr(&event, plat::keyInteractLevelAttr, plat::typeSInt32, &interact, sizeof interact);
      // Wrapped last, once the event has all its parameters and attributes.
      wrapped = std::make_unique<CAppleEvent>(&event, &reply, 0);
    }
    ~ScriptEvent() {
      // The wrapper was given pointers to the event and the reply, so it has to go before the two
      // are disposed of.
      wrapped.reset();
      plat::AEDisposeDesc(&event);
      plat::AEDisposeDesc(&reply);
    }
    AppleEvent event{}, reply{};
    std::unique_ptr<CAppleEvent> wrapped;
  };
  // Takes a null list as an empty one, because a price list without orphans may have no orphan
  // list.
  static std::vector<std::string> Codes(CObjectList* products) {
    std::vector<std::string> codes;
    for (long i = 1; products && i <= products->GetNumItems(); ++i)
      codes.push_back(StdString(static_cast<CPriceObject*>(products->NthItem(i))->GetProdCode()));
    return codes;
  }

};

TEST_F(NewProductCodesTest, TheProposalIsTheFirstFreeBaseAndNumberCountingDeletedProductsAndOrphans) {
  struct Case {
    const char* what;
    std::string base;
    std::vector<std::string> live, deleted, orphaned;
    std::string proposal;
  };
  // Numbers are tried from 1 up. With P1 and P2 live and P3 an orphan the answer is P4. Letter
  // case matters: p1 does not block P1.
  const Case cases[] = {
      {"none in use", "P", {}, {}, {}, "P1"},
      {"the first two in use", "P", {"P1", "P2"}, {}, {}, "P3"},
      {"the third held by an orphan", "P", {"P1", "P2"}, {}, {"P3"}, "P4"},
      {"the first marked deleted, not yet saved", "P", {}, {"P1"}, {}, "P2"},
      {"codes of another base are no obstacle", "P", {"Q1", "p1"}, {}, {}, "P1"},
      {"an empty base", "", {}, {}, {}, "1"},
      {"an empty base, 1 in use", "", {"1"}, {}, {}, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCodeBase(c.base);
    auto list = NewList("Prices " + std::string(c.what));
    for (const std::string& code : c.live) list->GetProdList()->Append(NewProduct(code, "Live"));
    for (const std::string& code : c.deleted) {
      CPriceObject* product = NewProduct(code, "Going");
      list->GetProdList()->Append(product);
      // The mark alone does not take the product out of the list, so its code stays in use.
      product->SetResState(kResStateDeleted, true);
    }
    for (const std::string& code : c.orphaned) list->AddOrphan(NewProduct(code, "Orphan"));
    EXPECT_EQ(StdString(list->ProposeNewProdCode()), c.proposal);
    // Every code placed in the list must be refused for a new product, whichever of the three
    // groups holds it.
    for (const auto* codes : {&c.live, &c.deleted, &c.orphaned})
      for (const std::string& code : *codes) EXPECT_FALSE(list->CanUseNewProdCode(code.c_str())) << code;
    for (const std::string& code : c.orphaned) {
      // The two searches are separate: the one for live products does not see orphans, so looking
      // there alone would miss a code in use.
      EXPECT_EQ(list->FindByCode(code.c_str()), nullptr) << "an orphan is no live product";
      ASSERT_NE(list->FindOrphanByCode(code.c_str()), nullptr);
    }
    list->GetProdList()->DisposeItems();
    list->SetChanged(false);
  }
}

TEST_F(NewProductCodesTest, AnEmptyProductIsUntitledHeldAsAnUnsavedOrphanAndShownInItsWindow) {
  auto list = NewList("Prices");
  ASSERT_EQ(list->AddSaveObject(NewProduct("A1", "Apple")), kSaveOK);
  CString code("N1");
  CPriceObject* made = list->CreateEmptyProduct(code);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(StdString(made->GetProdCode()), "N1");
  // The name for an untitled product comes from the text resources, entry 5 of list 128.
  EXPECT_EQ(StdString(made->GetName()), plat::IndString(128, 5));
  EXPECT_EQ(made->GetPriceList(), list.get());
  EXPECT_EQ(made->GetResID(), 0) << "its window's save adds it";
  EXPECT_EQ(list->FindOrphanByCode("N1"), made);
  // The live list still has only the saved product; the new one waits among the orphans.
  EXPECT_EQ(Codes(list->GetProdList()), std::vector<std::string>{"A1"});
  using Shown = std::vector<std::pair<CPriceObject*, CPriceList*>>;
  EXPECT_EQ(gShown, (Shown{{made, list.get()}})) << "its window is opened";
  EXPECT_TRUE(plat::AlertsShown().empty());

  // A code in use, live or waiting, is told and makes nothing.
  for (const char* used : {"A1", "N1"}) {
    SCOPED_TRACE(used);
    // Cleared in each pass, so that the count of one below belongs to this code alone.
    plat::ClearAlertsShown();
    CString again(used);
    EXPECT_EQ(list->CreateEmptyProduct(again), nullptr);
    ASSERT_EQ(plat::AlertsShown().size(), 1u);
    EXPECT_EQ(plat::AlertsShown()[0].params[0], ReplaceParam(plat::IndString(2060, 1), used, 0));
  }
  // The refused codes have asked for no window; the one request is still that for N1.
  EXPECT_EQ(gShown.size(), 1u);
  EXPECT_EQ(Codes(list->GetOrphans()), std::vector<std::string>{"N1"});
}

TEST_F(NewProductCodesTest, ACodeInUseFailsFiveWhenTheScriptsSenderForbidsQuestions) {
  auto list = NewList("Prices");
  ASSERT_EQ(list->AddSaveObject(NewProduct("A1", "Apple")), kSaveOK);
  // The interaction level is part of the event, and it applies only while this event is the
  // current one.
  ScriptEvent silent("A1", "", 0x10);
  CAppleEvent* before = CAppleEvent::currentEvent;
  // The current event is global, so the old one is kept and put back. Otherwise the pointer would
  // outlive this test's event.
  CAppleEvent::currentEvent = silent.wrapped.get();
  CString code("A1");
  short failure = 0;
  long message = 0;
  // Caught by hand and not with CodeOf, because the message is checked as well as the code.
  try {
    list->CreateEmptyProduct(code);
  } catch (const CException& e) {
    failure = e.Code();
    message = e.message;
  }
  CAppleEvent::currentEvent = before;
  EXPECT_EQ(failure, 5);
  EXPECT_EQ(message, SpecifyMsg(2201, 5));
  EXPECT_FALSE(plat::IndString(2201, 5).empty()) << "the failure has its own text";
  EXPECT_TRUE(plat::AlertsShown().empty());
  // The refusal comes before anything is made: there is not even a list of orphans.
  EXPECT_EQ(list->GetOrphans(), nullptr);
}

TEST_F(NewProductCodesTest, AScriptsNewProductIsAppendedUntitledWhenNamelessAndRefusedForACodeInUse) {
  auto list = NewList("Prices");
  ASSERT_EQ(list->AddSaveObject(NewProduct("A1", "Apple")), kSaveOK);
  struct Case {
    const char* code;
    const char* name;
    short failure;
    const char* named;  // the product's name afterwards
  };
  // The cases build on each other and must keep this order: the last one fails because the first
  // has already taken S1.
  const Case cases[] = {
      {"S1", "Saw", 0, "Saw"},
      {"S2", "", 0, "Untitled"},
      {"A1", "Other apple", 5, nullptr},
      {"S1", "Saw again", 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + std::string("/") + c.name);
    const std::vector<std::string> before = Codes(list->GetProdList());
    ScriptEvent event(c.code, c.name);
    CAppleEventObject* made = nullptr;
    EXPECT_EQ(CodeOf([&] { made = list->DoQEventNew(kClassPriceObject, event.wrapped.get()); }), c.failure);
    if (c.failure) {
      // A refused event leaves the list just as it was, so the live product keeps its place and is
      // not replaced.
      EXPECT_EQ(Codes(list->GetProdList()), before);
      continue;
    }
    CPriceObject* product = list->FindByCode(c.code);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(made, product);
    // "Untitled" in the table only marks the nameless case; the name expected is the one in the
    // text resources, whatever its wording.
    EXPECT_EQ(StdString(product->GetName()), c.named == std::string("Untitled") ? plat::IndString(128, 5) : c.named);
    EXPECT_EQ(product->GetPriceList(), list.get());
  }
  EXPECT_EQ(Codes(list->GetProdList()), (std::vector<std::string>{"A1", "S1", "S2"}));
  list->GetProdList()->DisposeItems();
  list->SetChanged(false);
}

TEST_F(NewProductCodesTest, WithoutTheChangeRightAScriptMakesNoProduct) {
  {
    // The price list must exist before it can be opened with limited rights, so it is made here
    // and released at the end of the block.
    auto made = NewList("Prices");
  }
  // The user may see the list but not change it, and the right is granted before the list is
  // opened.
  GrantLocalUser("Prices", kRightSee);
  auto list = OpenList("Prices");
  ScriptEvent event("S1", "Saw");
  EXPECT_EQ(CodeOf([&] { list->DoQEventNew(kClassPriceObject, event.wrapped.get()); }), kFailCancelled);
  EXPECT_EQ(list->FindByCode("S1"), nullptr);
  // The user's own command is stopped in the same way as the script's, and no half-made product is
  // left among the orphans.
  EXPECT_EQ(CodeOf([&] { list->DoNewProduct(); }), kFailCancelled);
  EXPECT_EQ(list->GetOrphans(), nullptr);
}

}  // namespace new_product_codes_test
}  // namespace recordstest

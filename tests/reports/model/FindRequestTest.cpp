// Find requests over price lists: keys, the queue, found items that follow
// and leave with their objects and documents, and what an event handled
// while a background search yields may do to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "app/CKeelixApp.h"
#include "framework/core/CException.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"
#include "products/records/ProductInfoWindow.h"
#include "reports/model/CFindRequest.h"
#include "reports/model/CFoundItem.h"
#include "store/objects/StoreIds.h"
#include "util/files/FileRegistries.h"
#include "tests/framework/app/OnceChore.h"
#include "tests/products/records/PriceQuestionsFixture.h"

namespace recordstest {
namespace {

// A product whose name takes 20 ticks to ask, so that a background search
// yields before the next product. Counts the askings of its list.
class SlowProduct : public CPriceObject {
 public:
  explicit SlowProduct(int* asked) : asked(asked) {}
  CString& GetName() override {
    ++*asked;
    plat::AdvanceTicks(20);
    return CPriceObject::GetName();
  }

 private:
  int* asked;
};

// Listens to an array and keeps the rows it heard changed.
class RowListener : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator* /*provider*/, long reason, void* info) override {
    if (reason == kArrChanged) changedRows.push_back(*static_cast<long*>(info));
  }
  std::vector<long> changedRows;
};

class FindRequestTest : public PriceQuestionsTest {
 protected:
  void TearDown() override {
    results.DisposeItems();
    if (screen) {
      plat::InitWindows();
      plat::FlushEvents();
      plat::DisposeScreen();
      plat::UseManualClock(false);
    }
    PriceQuestionsTest::TearDown();
  }
  // The event loop for yields, on a screen of its own with a clock that
  // moves only when told.
  void UseEventLoop() {
    plat::UseManualClock(true);
    plat::InitScreen(800, 600);
    plat::FlushEvents();
    plat::InitWindows();
    screen = true;
    if (!gApplication->GetSwitchboard()) gApplication->MakeSwitchboard();
  }
  // A price list of its own, closed through its director like any other;
  // its products are slow ones counting into `asked` when given.
  CPriceList* NewList(const std::string& prefix, int count, int* asked) {
    auto* doc = new CPriceList;
    for (int i = 1; i <= count; ++i) {
      CPriceObject* product = asked ? new SlowProduct(asked) : new CPriceObject;
      product->SetProdCode((prefix + std::to_string(i)).c_str());
      product->SetName(("Product " + prefix + std::to_string(i)).c_str());
      // As read from its file: closing has nothing to save.
      product->SetResID(i);
      doc->GetProdList()->Append(product);
      product->SetPriceList(doc);
    }
    return doc;
  }
  std::vector<std::string> FoundCodes() {
    std::vector<std::string> codes;
    for (long i = 1; i <= results.GetNumItems(); ++i) {
      auto* item = static_cast<CFoundItem*>(results.NthItem(i));
      codes.emplace_back(static_cast<CPriceObject*>(item->GetSourceObject())->GetProdCode());
    }
    return codes;
  }
  static void Queue(CFindRequest& request, std::initializer_list<CBaseDoc*> docs) {
    CArray queue(sizeof(CBaseDoc*), 4);
    for (CBaseDoc* doc : docs) queue.Add(&doc);
    request.QueueFind(&queue);
  }

  CObjectList results{true, false, false, false};
  bool screen = false;
};

using CodeList = std::vector<std::string>;

TEST_F(FindRequestTest, KeysAreGivenInOrderAndNonePastTheLast) {
  CFindRequest request(&results);
  CString text("cable");
  request.Init(text, 2, 1);
  request.AddKey(8);
  EXPECT_EQ(std::string(request.GetFindText()), "cable");
  EXPECT_EQ(request.GetMatchType(), 1);
  EXPECT_EQ(request.GetNextFindKey(), 2);
  EXPECT_EQ(request.GetNextFindKey(), 8);
  EXPECT_FALSE(request.HasMoreKeys());
  try {
    request.GetNextFindKey();
    ADD_FAILURE() << "a key past the last";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kErrNoMoreFindKeys);
  }
  request.ResetKeyIterator();
  EXPECT_TRUE(request.HasMoreKeys());
  // Init starts the keys afresh.
  request.Init(text, 1, 2);
  EXPECT_EQ(request.GetNextFindKey(), 1);
  EXPECT_FALSE(request.HasMoreKeys());
}

TEST_F(FindRequestTest, ItemsWithoutADocumentOrAfterAStopAreNotListed) {
  CPriceObject* product = AddProduct("P1");
  CFindRequest request(&results);
  try {
    request.GetCurrentDoc();
    ADD_FAILURE() << "a current document while idle";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kErrNoFindDocument);
  }
  // The request takes the item whatever happens: the sanitizers see a leak
  // or a double deletion otherwise.
  try {
    request.Append(new CFoundItem(product, nullptr));
    ADD_FAILURE() << "an item without a document";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kErrNoFindDocument);
  }
  request.Append(new CFoundItem(product, list.get()));
  request.Append(new CFoundItem(product, list.get()));  // the same object again
  request.StopFinding();
  request.Append(new CFoundItem(AddProduct("P2"), list.get()));
  EXPECT_EQ(results.GetNumItems(), 1);
  EXPECT_TRUE(request.Contains(product));
}

TEST_F(FindRequestTest, AFailureInASearchEndsTheFindAndKeepsWhatWasFound) {
  AddProduct("P1")->SetName("aaa");
  AddProduct("P2")->SetName("zzz");
  CFindRequest request(&results);
  CString text("abc");
  request.Init(text, 2, 4);  // names before "abc"
  request.AddKey(4);         // then retails below "abc", which is no amount
  EXPECT_THROW(request.QueueFind(list.get()), CException);
  EXPECT_FALSE(request.InProgress());
  EXPECT_EQ(FoundCodes(), (CodeList{"P1"}));
  // The request is whole for the next search.
  request.Init(text, 2, 5);
  request.QueueFind(list.get());
  EXPECT_EQ(FoundCodes(), (CodeList{"P2"}));
}

TEST_F(FindRequestTest, FoundItemsFollowTheirProductAndGoWithItOrItsDocument) {
  AddProduct("P1");
  CPriceObject* p2 = AddProduct("P2");
  AddProduct("P3");
  CPriceList* other = NewList("Q", 2, nullptr);
  CFindRequest request(&results);
  CString text("Product");
  request.Init(text, 2, 1);
  Queue(request, {list.get(), other});
  ASSERT_EQ(FoundCodes(), (CodeList{"P1", "P2", "P3", "Q1", "Q2"}));

  // Another user's version takes the product's place: the row stays and
  // tables showing the list redraw it.
  RowListener listener;
  listener.DependUpon(results.GetList());
  auto* successor = new CPriceObject(*p2);
  list->GetProdList()->Remove(p2);
  p2->HandInResignation(successor);
  auto* item = static_cast<CFoundItem*>(results.NthItem(2));
  EXPECT_EQ(item->GetFoundObject(), successor);
  EXPECT_EQ(listener.changedRows, std::vector<long>{2});
  listener.CancelDependency(results.GetList());
  // A search still running would not list the successor twice.
  EXPECT_TRUE(request.Contains(successor));
  EXPECT_FALSE(request.Contains(p2));

  // A found product deleted takes its item.
  delete successor;
  EXPECT_EQ(FoundCodes(), (CodeList{"P1", "P3", "Q1", "Q2"}));
  EXPECT_FALSE(request.Contains(successor));

  // The items of a closed document go with it, and so does its place in
  // the queue; the others stay.
  EXPECT_TRUE(other->Close(false));
  EXPECT_EQ(FoundCodes(), (CodeList{"P1", "P3"}));
  EXPECT_EQ(request.GetQueueCount(), 1);
}

TEST_F(FindRequestTest, ShowInfoDocOpensTheListsProductOfThatCode) {
  static CPriceObject* opened = nullptr;
  opened = nullptr;
  const ProductInfoDocMaker before = GetProductInfoDocMaker();
  SetProductInfoDocMaker([](CPriceObject* product, CPriceList*) -> CBaseDoc* {
    opened = product;
    return nullptr;
  });
  CPriceObject* live = AddProduct("P1");
  auto* clip = new CPriceObject(*live);
  {
    CFoundItem item(clip, live, list.get());
    // The window could not be opened: the caller stops.
    EXPECT_FALSE(item.ShowInfoDoc());
    EXPECT_EQ(opened, live);
    opened = nullptr;
    clip->SetProdCode("NO-SUCH");
    EXPECT_TRUE(item.ShowInfoDoc());
    EXPECT_EQ(opened, nullptr);
  }
  SetProductInfoDocMaker(before);
}

TEST_F(FindRequestTest, DocumentsAndFilesToSearchAreCollectedByType) {
  CPriceList* other = NewList("Q", 1, nullptr);
  CArray docs(sizeof(CBaseDoc*), 4);
  CFindRequest::FindOpenDocObjType(&docs, kPriceListFileType);
  std::vector<CBaseDoc*> open;
  for (long i = 1; i <= docs.GetNumItems(); ++i) {
    CBaseDoc* doc = nullptr;
    docs.GetItem(&doc, i);
    open.push_back(doc);
  }
  EXPECT_NE(std::find(open.begin(), open.end(), other), open.end());
  EXPECT_NE(std::find(open.begin(), open.end(), list.get()), open.end());
  CArray none(sizeof(CBaseDoc*), 4);
  CFindRequest::FindOpenDocObjType(&none, FourCC("Cust"));
  EXPECT_EQ(none.GetNumItems(), 0);
  delete other;

  // Typed files from the last registered to the first; contact groups in
  // registry order.
  gKeelixApp->SetFoldersScanned(true);
  auto entry = [](const char* name, OSType type) {
    UsefulFileEntry e{};
    e.ref.name[0] = static_cast<unsigned char>(std::strlen(name));
    std::memcpy(e.ref.name + 1, name, e.ref.name[0]);
    e.type = type;
    return e;
  };
  for (UsefulFileEntry e : {entry("one", kPriceListFileType), entry("cat", FourCC("CtLg")),
                            entry("two", kPriceListFileType)})
    gKeelixApp->GetUsefulFiles()->Add(&e);
  for (const char* name : {"g1", "g2"}) {
    FileRef ref = entry(name, 0).ref;
    gKeelixApp->GetGroupFiles()->Add(&ref);
  }
  auto names = [](unsigned long type) {
    CArray files(sizeof(FileRef), 4);
    CFindRequest::FindDocRefType(&files, type);
    std::vector<std::string> out;
    for (long i = 1; i <= files.GetNumItems(); ++i) {
      FileRef ref{};
      files.GetItem(&ref, i);
      out.emplace_back(reinterpret_cast<const char*>(ref.name + 1), ref.name[0]);
    }
    return out;
  };
  EXPECT_EQ(names(kPriceListFileType), (CodeList{"two", "one"}));
  EXPECT_EQ(names(kFindContactIndexType), (CodeList{"g1", "g2"}));
}

// What an event handled while the search of the first list yields does.
TEST_F(FindRequestTest, EventsDuringABackgroundYieldStopRequeueOrCloseSafely) {
  UseEventLoop();
  struct Case {
    const char* what;
    int action;  // 1 close the list being searched, 2 queue the second list alone, 3 stop
    CodeList found;
    int askedOfFirst;
    long queued;
  };
  const Case cases[] = {
      {"closing the list searched takes it and its items; the next is searched", 1, {"B1", "B2", "B3"}, 1, 1},
      {"a new queue starts the search over on it", 2, {"B1", "B2", "B3"}, 1, 1},
      {"a stop keeps what was found and finds no more", 3, {"A1"}, 1, 2},
  };
  for (const Case& c : cases) {
    int askedA = 0;
    int askedB = 0;
    CPriceList* first = NewList("A", 5, &askedA);
    CPriceList* second = NewList("B", 3, &askedB);
    CFindRequest request(&results);
    request.SetBackgroundProcess(1);
    CString text("Product");
    request.Init(text, 2, 1);
    // The first product's 20 ticks make the search yield before the second.
    OnceChore chore([&] {
      ASSERT_TRUE(request.InProgress());
      if (c.action == 1) {
        EXPECT_TRUE(first->Close(false));
      }
      if (c.action == 2) request.QueueFind(second);
      if (c.action == 3) request.StopFinding();
    });
    gApplication->AssignIdleChore(&chore);
    Queue(request, {first, second});
    gApplication->CancelIdleChore(&chore);
    EXPECT_FALSE(request.InProgress()) << c.what;
    EXPECT_EQ(FoundCodes(), c.found) << c.what;
    EXPECT_EQ(askedA, c.askedOfFirst) << c.what;
    EXPECT_EQ(request.GetQueueCount(), c.queued) << c.what;
    results.DisposeItems();
    if (c.action != 1) delete first;
    delete second;
  }
}

}  // namespace
}  // namespace recordstest

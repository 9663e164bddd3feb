// A product as scripts see it, through the events a script sends it: its
// info window opened when a script needs it, the window and document-link
// elements, the page property, close, save and the icon choice reaching the
// window, Get Info, and deleting under the file's delete right. While the
// window works on a copy of the product, the copy answers.

#include <functional>
#include <memory>
#include <string>

#include "documents/links/CFileLink.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CAppleEventObject.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/text/Utf8.h"
#include "platform/windows/Windows.h"
#include "store/objects/CDBEventObj.h"
#include "store/recordfile/RecordStatus.h"
#include "tests/products/records/PriceListFixture.h"
#include "tests/products/records/ProductInfoTestWindow.h"

namespace recordstest {
namespace product_scripting_test {

constexpr DescType kWindows = FourCC("cwin");
constexpr DescType kLinks = FourCC("fLnK");
constexpr DescType kPage = FourCC("tglP");
constexpr OSType kChooseIcon = FourCC("chIk");

using Desc = DescHolder;

class ProductScriptingTest : public PriceListTest {
 protected:
  void SetUp() override {
    PriceListTest::SetUp();
    plat::InitScreen(800, 600);
    plat::FlushEvents();
    plat::InitWindows();
    InstallDesktopWindowLayer();
    TheWindowLayer().MakeDesktop();
    Rect bounds{60, 40, 400, 500};
    screenWindow = new CWindow(&bounds, false, kProcZoomDocument, false, true, nullptr);
    windows.screenWindow = screenWindow;
  }
  void TearDown() override {
    delete screenWindow;
    RemoveDesktopWindowLayer();
    plat::InitWindows();
    plat::FlushEvents();
    plat::DisposeScreen();
    PriceListTest::TearDown();
  }

  // A saved price list "Prices" holding the product "A1", with the local
  // user's rights in the file, opened afresh.
  std::unique_ptr<TestPriceList> ListWithProduct(unsigned char rights) {
    {
      auto made = NewList("Prices");
      EXPECT_EQ(made->AddSaveObject(NewProduct("A1", "Apple")), kSaveOK);
    }
    GrantLocalUser("Prices", rights);
    return OpenList("Prices");
  }

  // Hands the product an event as the resolver does once the event's
  // direct object names it; the failure's code, 0 on success.
  static short Dispatch(CDBEventObj* object, OSType cls, OSType id) {
    AppleEvent event{}, reply{};
    EXPECT_EQ(plat::AECreateAppleEvent(cls, id, nullptr, plat::kAutoGenerateReturnID, plat::kAnyTransactionID, &event),
              plat::noErr);
    Desc result;
    const short code = CodeOf([&] {
      CAppleEvent wrapped(&event, &reply, 0);
      object->DoAppleEvent(&wrapped, result.ptr());
    });
    plat::AEDisposeDesc(&event);
    plat::AEDisposeDesc(&reply);
    return code;
  }
  static short CodeOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const CException& failure) {
      return failure.Code();
    }
    return 0;
  }
  static short SetPage(CPriceObject* product, plat::SInt32 page) {
    Desc value;
    plat::AECreateDesc(plat::typeSInt32, &page, sizeof page, value.ptr());
    return CodeOf([&] { product->DoPropertySetDataEvent(kPage, value.ptr()); });
  }
  static long ReadPage(CPriceObject* product) {
    Desc d;
    product->DoPropertyGetDataEvent(kPage, nullptr, d.ptr());
    return CAppleEventObject::GetDescLong(d.ptr());
  }
  // The element's object, or null when it was refused.
  static CAppleEventObject* Element(CPriceObject* product, DescType cls, long index) {
    Desc token;
    if (CodeOf([&] { product->GetElementByIndex(cls, index, token.ptr()); }) != 0) return nullptr;
    return CAppleEventObject::TokenToPtr(token.ptr());
  }
  static CAppleEventObject* Named(CPriceObject* product, const char* name) {
    Str255 pascal;
    plat::SetPString(pascal, name);
    Desc token;
    if (CodeOf([&] { product->GetElementByName(kWindows, pascal, token.ptr()); }) != 0) return nullptr;
    return CAppleEventObject::TokenToPtr(token.ptr());
  }

  ProductInfoTestWindows windows;
  CWindow* screenWindow = nullptr;
};

TEST_F(ProductScriptingTest, WithoutAnInfoWindowTheWindowElementsAndThePageFailWithTwo) {
  auto list = ListWithProduct(kRightSee | kRightChange | kRightDelete);
  CPriceObject* apple = list->FindByCode("A1");
  ASSERT_NE(apple, nullptr);
  windows.canOpen = false;
  const std::pair<const char*, std::function<void()>> asks[] = {
      {"count of windows", [&] { apple->CountObjects(kWindows); }},
      {"count of links", [&] { apple->CountObjects(kLinks); }},
      {"first window", [&] {
         Desc token;
         apple->GetElementByIndex(kWindows, 1, token.ptr());
       }},
      {"window by name", [&] {
         Str255 main;
         plat::SetPString(main, "main");
         Desc token;
         apple->GetElementByName(kWindows, main, token.ptr());
       }},
      {"reading the page", [&] { ReadPage(apple); }},
      {"setting the page", [&] {
         if (short code = SetPage(apple, 2)) Failure(code, 0);
       }},
      {"choosing the icon", [&] {
         if (short code = Dispatch(apple, kAECustomSuite, kChooseIcon)) Failure(code, 0);
       }},
      {"get info", [&] { apple->DoQEventGetInfo(); }},
  };
  for (const auto& [what, ask] : asks) EXPECT_EQ(CodeOf(ask), kErrNoProductInfoDoc) << what;
  // Each tried to open the window first, as Get Info does.
  EXPECT_EQ(windows.openings, 8);
  // Closing and saving without a window open none: the record itself
  // does not handle them.
  EXPECT_EQ(Dispatch(apple, kAECoreSuite, kAEClose), kFailEventNotHandled);
  EXPECT_EQ(Dispatch(apple, kAECoreSuite, kAESave), kFailEventNotHandled);
  EXPECT_EQ(windows.openings, 8);
}

TEST_F(ProductScriptingTest, TheInfoWindowIsOpenedOnceAndAnswersItsElementsAndPage) {
  auto list = ListWithProduct(kRightSee | kRightChange | kRightDelete);
  CPriceObject* apple = list->FindByCode("A1");
  ASSERT_NE(apple, nullptr);

  EXPECT_EQ(apple->CountObjects(kWindows), 1);
  ASSERT_NE(windows.Only(), nullptr);
  ProductInfoTestWindow* window = windows.Only();
  EXPECT_EQ(apple->CountObjects(kLinks), 0);
  EXPECT_EQ(windows.openings, 1) << "an open window is not opened again";

  struct IndexCase {
    DescType cls;
    long index;
    CAppleEventObject* answer;
  };
  const IndexCase indexes[] = {{kWindows, 0, nullptr},     {kWindows, 1, screenWindow}, {kWindows, 2, nullptr},
                               {kLinks, 1, nullptr},        {kLinks, 0, nullptr}};
  for (const IndexCase& c : indexes) EXPECT_EQ(Element(apple, c.cls, c.index), c.answer) << c.index;
  // By the name of string list 2200 item 1, case ignored.
  EXPECT_EQ(Named(apple, "MAIN"), screenWindow);
  EXPECT_EQ(Named(apple, "Main window"), nullptr);

  struct PageCase {
    plat::SInt32 set;
    long reads;  // pages outside 1 to 7 are refused and change nothing
  };
  const PageCase pages[] = {{3, 3}, {8, 3}, {0, 3}, {-1, 3}, {7, 7}, {1, 1}};
  for (const PageCase& p : pages) {
    EXPECT_EQ(SetPage(apple, p.set) != 0, p.set < 1 || p.set > 7) << p.set;
    EXPECT_EQ(ReadPage(apple), p.reads) << p.set;
    EXPECT_EQ(window->page, p.reads - 1) << p.set;
  }

  // Get Info brings the open window forward and answers its window.
  EXPECT_EQ(apple->DoQEventGetInfo(), static_cast<CAppleEventObject*>(screenWindow));
  EXPECT_EQ(window->broughtForward, 1);
  EXPECT_EQ(windows.openings, 1);

  // Close, save and the icon choice reach the window.
  EXPECT_EQ(Dispatch(apple, kAECoreSuite, kAEClose), 0);
  EXPECT_EQ(Dispatch(apple, kAECoreSuite, kAESave), 0);
  EXPECT_EQ(Dispatch(apple, kAECustomSuite, kChooseIcon), 0);
  EXPECT_EQ(window->closes, 1);
  EXPECT_EQ(window->saves, 1);
  EXPECT_EQ(window->iconChoices, 1);
}

TEST_F(ProductScriptingTest, AWindowOnACopyLetsTheCopyAnswerAndDeletesTheEditedProduct) {
  auto list = ListWithProduct(kRightSee | kRightChange | kRightDelete);
  CPriceObject* apple = list->FindByCode("A1");
  ASSERT_NE(apple, nullptr);
  windows.onCopy = true;
  ASSERT_EQ(apple->DoQEventGetInfo(), static_cast<CAppleEventObject*>(screenWindow));
  ProductInfoTestWindow* window = windows.Only();
  ASSERT_NE(window, nullptr);
  CPriceObject* copy = window->GetWorkingProduct();
  ASSERT_NE(copy, apple);

  // The copy's links are the ones counted: a deleted one is no element.
  CObjectList* links = copy->GetDocLinkList();
  for (int i = 0; i < 3; ++i) links->Append(new CFileLink);
  static_cast<CDBResObject*>(links->NthItem(2))->SetResState(kResStateDeleted, true);
  EXPECT_EQ(apple->CountObjects(kLinks), 2);
  EXPECT_EQ(copy->CountObjects(kLinks), 2);
  EXPECT_EQ(Element(apple, kLinks, 2), static_cast<CAppleEventObject*>(links->NthLiveObject(2)));
  EXPECT_EQ(Element(apple, kLinks, 3), nullptr);
  EXPECT_FALSE(apple->GetDocLinkList()->GetNumItems() > 0) << "the list's product itself has none";

  EXPECT_EQ(SetPage(apple, 5), 0);
  EXPECT_EQ(ReadPage(copy), 5);

  // Deleting the copy deletes the product the window edits.
  EXPECT_EQ(Dispatch(copy, kAECustomSuite, kAEDeleteObject), 0);
  EXPECT_TRUE(apple->GetResState(kResStateDeleted));
  EXPECT_EQ(list->FindByCode("A1"), nullptr);
}

TEST_F(ProductScriptingTest, DeletingNeedsTheFilesDeleteRight) {
  struct Case {
    unsigned char rights;
    short failure;
  };
  const Case cases[] = {{kRightSee | kRightChange, kFailCancelled}, {kRightSee | kRightDelete, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.rights));
    auto list = ListWithProduct(c.rights);
    CPriceObject* apple = list->FindByCode("A1");
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(Dispatch(apple, kAECustomSuite, kAEDeleteObject), c.failure);
    EXPECT_EQ(apple->GetResState(kResStateDeleted), c.failure == 0);
    list.reset();
    std::filesystem::remove(folder / "Prices");
  }
}

}  // namespace product_scripting_test
}  // namespace recordstest

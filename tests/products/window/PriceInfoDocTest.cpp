// The product window as the user meets it: the header and pages it shows,
// what the user's level, switches and rights hide, saving an edited and a
// new product with the change log, a newly chosen icon, the notices that
// keep the copy in step, the comparison window, drops, the rights that
// refuse a save, and the scripting side.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/records/CPriceIconPane.h"
#include "catalogue/records/CPriceIcons.h"
#include "catalogue/records/CProductIcon.h"
#include "documents/links/CLinkDocsPane.h"
#include "documents/links/LinkIds.h"
#include "framework/app/CApplication.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CProdGroup.h"
#include "products/records/ProductInfoWindow.h"
#include "store/objects/StoreIds.h"
#include "tests/products/window/PriceInfoDocFixture.h"
#include "util/demo/DemoState.h"

namespace priceinfotest {
namespace {

TEST_F(PriceInfoDocTest, TheWindowShowsTheProductInItsHeaderAndOnlyThePagesItHas) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(apple->GetInfoDoc(), doc);
  EXPECT_EQ(doc->GetMasterObject(), apple);
  ASSERT_NE(doc->GetCopyObject(), nullptr);
  EXPECT_NE(doc->GetCopyObject(), apple) << "the window edits a copy";
  EXPECT_EQ(doc->GetCopyObject()->GetPriceList(), list.get());

  EXPECT_EQ(FieldText(doc, kPriceInfoCodeField), "A1");
  EXPECT_EQ(FieldText(doc, kPriceInfoNameField), "Apple");
  auto* retail = dynamic_cast<CCurrencyText*>(doc->GetToggleWindow()->FindViewByID(kPriceInfoRetail));
  ASSERT_NE(retail, nullptr);
  EXPECT_DOUBLE_EQ(retail->GetDecValue(), apple->GetRetail(0));
  EXPECT_GT(retail->GetDecValue(), 10.0) << "the cost with the list's margin";
  Str255 title;
  doc->GetName(title);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(title + 1), title[0]), "Apple A1");

  // Pages the program does not build yet are concealed; the window opens
  // on the first page it has.
  CToggleResizeWind* window = doc->GetToggleWindow();
  short first = -1;
  for (short page = 0; page < kProductInfoPages; ++page) {
    paneInfoStruct info;
    window->GetPaneInfo(page, &info);
    EXPECT_EQ(info.shown, info.pane != nullptr) << page;
    if (page == kPriceInfoSuppliersPage || page == kPriceInfoStockPage || page == kPriceInfoVariationsPage ||
        page == kPriceInfoLinksPage) {
      EXPECT_NE(info.pane, nullptr) << page;
    }
    if (info.pane && first < 0) first = page;
  }
  EXPECT_EQ(window->GetPageNum(), first);
  ASSERT_NE(doc->GetLinksPage(), nullptr);
  EXPECT_EQ(doc->GetLinksPage()->GetList(), doc->GetCopyObject()->GetDocLinkList());

  // The icon sits 46 from the header's right edge and 6 below its top,
  // and drags a clip of the working copy.
  CPriceIconPane* icon = doc->GetIconPane();
  ASSERT_NE(icon, nullptr);
  auto* header = static_cast<CPane*>(window->FindViewByID(kPriceInfoHeader));
  LongRect h, i;
  header->GetFrame(&h);
  icon->GetFrame(&i);
  const Rect headerOnScreen = uitest::OnScreen(header, h), iconOnScreen = uitest::OnScreen(icon, i);
  EXPECT_EQ(headerOnScreen.right - iconOnScreen.left, GUIScaleSize(46));
  EXPECT_EQ(iconOnScreen.top - headerOnScreen.top, GUIScaleSize(6));
  EXPECT_NE(dynamic_cast<CPriceObjectClip*>(icon->GetDragObject()), nullptr) << "the icon drags no product clip";

  // Opening again brings the same window forward; scripts find it from the
  // product and from its copy.
  EXPECT_EQ(Open(apple), doc);
  ProductInfoWindows* windows = GetProductInfoWindows();
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(windows->Find(apple), static_cast<ProductInfoWindow*>(doc));
  EXPECT_EQ(windows->Find(doc->GetCopyObject()), static_cast<ProductInfoWindow*>(doc));
  EXPECT_EQ(FindProductInfoWindow(Add("B2", "Bread", 2.0)), nullptr);

  window->Update();
  const auto png = std::filesystem::path(::testing::TempDir()) / "vq-product-window.png";
  EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(window, plat::kWindowStructureRgn)), plat::noErr);
}

// The program torn down without quitting deletes its price list while a
// product window is still open on it: the window goes first, while the list
// it reaches back into is whole.
TEST_F(PriceInfoDocTest, AListDeletedWithAProductWindowOpenTakesTheWindowFirst) {
  struct Watcher : CCollaborator {
    CCollaborator* watched = nullptr;
    bool gone = false;
    void RemoveProvider(CCollaborator* provider) override {
      if (provider == watched) gone = true;
      CCollaborator::RemoveProvider(provider);
    }
  } watcher;
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  watcher.watched = doc;
  watcher.DependUpon(doc);
  delete list.release();
  EXPECT_TRUE(watcher.gone);
}

TEST_F(PriceInfoDocTest, TheUsersLevelAndSwitchShowTheCodeAndLockTheWindow) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  struct Case {
    short level;
    bool codeSwitch;
    unsigned char rights;  // of 4002 to 4005
    bool codeShown, locked;
  };
  const Case cases[] = {
      {2, false, 7, true, false}, {2, true, 7, true, false}, {1, false, 7, false, true},
      {1, true, 7, true, true},   {2, false, 0, true, false}, {1, true, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + (c.codeSwitch ? " switch" : "") + " rights " + std::to_string(c.rights));
    for (long id = 4002; id <= 4005; ++id) Rights(id, c.rights);
    prefs->SetPrefAttr(1, 0x20000, c.codeSwitch);
    // A change of level reaches the window as the preferences tell it.
    prefs->SetUserLevel(c.level);
    doc->ProviderChanged(prefs, kUserLevelChanged, nullptr);
    EXPECT_EQ(doc->IsLocked(), c.locked);
    for (long id : {kPriceInfoCodeField, kPriceInfoCodeLabel})
      EXPECT_EQ(doc->GetToggleWindow()->FindViewByID(id)->IsVisible(), c.codeShown) << id;
    // The cost page shows to a full-level user who may see sell prices or
    // costs, the suppliers page to one who may see suppliers or stock.
    for (short page : {kPriceInfoCostPage, kPriceInfoSuppliersPage}) {
      paneInfoStruct info;
      doc->GetToggleWindow()->GetPaneInfo(page, &info);
      EXPECT_EQ(info.shown, !c.locked && c.rights != 0) << page;
    }
  }
}

TEST_F(PriceInfoDocTest, SavingAnEditedProductStoresItUpdatesTheWindowAndLogsTheNameChange) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(NoLogChange(&doc->GetLogChange())) << "filling the header is no edit";
  TypeInto(Field(doc, kPriceInfoNameField), " Green");
  EXPECT_TRUE(HasChange(&doc->GetLogChange(), 1, kProductLogName)) << "the name field's edit is noted";
  EXPECT_EQ(std::string(apple->GetName()), "Apple") << "the listed product is untouched until saved";

  doc->SetChanged(true);
  ASSERT_TRUE(doc->DoSave());
  // The saved record takes the listed product's place.
  apple = list->FindByCode("A1");
  ASSERT_NE(apple, nullptr);
  EXPECT_EQ(doc->GetMasterObject(), apple);
  EXPECT_EQ(apple->GetInfoDoc(), doc);
  EXPECT_EQ(std::string(apple->GetName()), "Apple Green");
  EXPECT_EQ(std::string(Stored(apple)->GetName()), "Apple Green");
  EXPECT_EQ(std::string(Stored(apple)->GetProdCode()), "A1");
  EXPECT_GT(Stored(apple)->GetUpdated(), 0);
  EXPECT_EQ(Logged(), std::vector<std::string>{"10 0/1 A1: Apple Green"});
  EXPECT_TRUE(NoLogChange(&doc->GetLogChange())) << "the log is cleared";
  EXPECT_FALSE(doc->GetChanged());
  Str255 title;
  doc->GetName(title);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(title + 1), title[0]), "Apple Green A1");

  // A second save with nothing changed logs nothing more and keeps the file whole.
  ASSERT_TRUE(doc->DoSave());
  EXPECT_EQ(Logged().size(), 1u);
  EXPECT_EQ(list->GetProdList()->GetNumItems(), 1);
}

TEST_F(PriceInfoDocTest, SavingANewProductAddsItAndLogsOnlyThatItIsNew) {
  auto* fresh = new CPriceObject;
  fresh->SetProdCode("N9");
  fresh->SetName("Nut");
  list->GetProdList()->Append(fresh);
  fresh->SetPriceList(list.get());
  ASSERT_EQ(fresh->GetResID(), 0);
  CPriceInfoDoc* doc = Open(fresh);
  ASSERT_NE(doc, nullptr);
  TypeInto(Field(doc, kPriceInfoNameField), "s");
  EXPECT_TRUE(HasChange(&doc->GetLogChange(), 1, kProductLogName));
  ASSERT_TRUE(doc->DoSave());
  fresh = list->FindByCode("N9");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(doc->GetMasterObject(), fresh);
  EXPECT_NE(fresh->GetResID(), 0) << "stored as a record";
  EXPECT_EQ(std::string(Stored(fresh)->GetName()), "Nuts");
  EXPECT_EQ(Logged(), std::vector<std::string>{"10 1/0 N9: Nuts"}) << "the field bits are cleared first";
}

TEST_F(PriceInfoDocTest, ANewProductWithATakenCodeIsNotStoredAndTheUserIsToldWhy) {
  auto* twin = new CPriceObject;
  twin->SetProdCode("A1");
  twin->SetName("Apricot");
  list->GetProdList()->Append(twin);
  twin->SetPriceList(list.get());
  CPriceInfoDoc* doc = Open(twin);
  ASSERT_NE(doc, nullptr);
  std::string told;
  plat::SetModalDialogHook([&told](plat::WindowRef) {
    told = "asked";
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .character = '\r'});
  });
  doc->SetChanged(true);
  EXPECT_FALSE(doc->DoSave());
  plat::SetModalDialogHook(nullptr);
  EXPECT_EQ(told, "asked") << "the refusal is told";
  EXPECT_TRUE(doc->GetChanged()) << "the window keeps the product";
  EXPECT_TRUE(Logged().empty());
  long stored = 0;
  for (long i = 1; i <= list->GetProdList()->GetNumItems(); ++i)
    if (static_cast<CPriceObject*>(list->GetProdList()->NthItem(i))->GetResID() != 0) ++stored;
  EXPECT_EQ(stored, 1) << "only the first A1 is a record";
}

TEST_F(PriceInfoDocTest, ANewlyChosenIconIsStoredOnceAndTheProductTakesItsId) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  auto* icon = new CProductIcon;
  plat::IconFamily family;
  family.small1.assign(64, 0x5A);
  icon->SetSuite(family);
  doc->GetIconPane()->SetIconObject(icon, true);
  // An icon going from the list meanwhile does not lose the chosen one.
  doc->ProviderChanged(list.get(), kChangePriceIcons, nullptr);
  EXPECT_EQ(doc->GetIconPane()->GetIconObject(), icon);

  ASSERT_TRUE(doc->DoSave());
  ASSERT_EQ(list->GetIconsList()->GetNumItems(), 1);
  const long id = static_cast<CProductIcon*>(list->GetIconsList()->NthItem(1))->GetDBElementID();
  EXPECT_EQ(doc->GetIconPane()->GetIconID(), id);
  apple = list->FindByCode("A1");
  EXPECT_EQ(apple->GetIconID(), id);
  EXPECT_EQ(Stored(apple)->GetIconID(), id);
  doc->SetChanged(true);
  ASSERT_TRUE(doc->DoSave());
  EXPECT_EQ(list->GetIconsList()->GetNumItems(), 1) << "stored once";
}

TEST_F(PriceInfoDocTest, NoticesKeepTheCopyInStepWithTheList) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  CPriceObject* copy = doc->GetCopyObject();

  // A group another user deleted: the copy loses it at once.
  copy->SetGroupID(987654);
  doc->ProviderChanged(list.get(), kChangeGroupMenu, nullptr);
  EXPECT_EQ(copy->GetGroupID(), 0);

  // An icon gone from the list: the pane shows none.
  copy->SetIconID(424242);
  doc->GetIconPane()->SetIconID(424242);
  doc->ProviderChanged(list.get(), kChangePriceIcons, nullptr);
  EXPECT_EQ(doc->GetIconPane()->GetIconID(), 0);

  // A changed link location marks the document changed; a links-page
  // change is logged as bit 2048.
  doc->SetChanged(false);
  doc->ProviderChanged(list.get(), kChangeHotLinkRepointed, nullptr);
  EXPECT_TRUE(doc->GetChanged());
  doc->ProviderChanged(doc->GetLinksPage(), kLinkDocsChanged, nullptr);
  EXPECT_TRUE(HasChange(&doc->GetLogChange(), 1, kProductLogDocLinks));

  // A master replaced by a reloaded record is followed, and the save goes
  // over the new one.
  auto* reloaded = new CPriceObject(*apple);
  reloaded->SetResID(apple->GetResID());
  reloaded->SetResTimeStamp(apple->GetResTimeStamp());
  list->GetProdList()->Append(reloaded);
  list->GetProdList()->Remove(apple);
  apple->HandInResignation(reloaded);
  EXPECT_EQ(doc->GetMasterObject(), reloaded);
  EXPECT_EQ(reloaded->GetInfoDoc(), doc);
  apple = reloaded;
}

TEST_F(PriceInfoDocTest, TheComparisonWindowIsNamedAsSuchAndSetBesideTheFirst) {
  CPriceInfoDoc* first = Open(apple);
  ASSERT_NE(first, nullptr);
  apple->OpenMatchDoc(nullptr);
  RunWith([] {});
  auto* other = apple->GetMatchDoc() ? static_cast<CPriceInfoDoc*>(apple->GetMatchDoc()->GetBasedOn(kClassCPriceInfoDoc))
                                     : nullptr;
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other, first);
  Str255 title;
  other->GetName(title);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(title + 1), title[0]), plat::IndString(2007, 26) + "Apple A1");
  first->GetName(title);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(title + 1), title[0]), "Apple A1");
  EXPECT_EQ(first->GetCopyObject()->GetResTimeStamp(), other->GetCopyObject()->GetResTimeStamp());
  Rect a, b;
  first->GetWindSize(first->GetToggleWindow(), &a);
  other->GetWindSize(other->GetToggleWindow(), &b);
  EXPECT_EQ(b.left, a.right + 3) << "beside the first";
  EXPECT_EQ(b.top, a.top);
}

TEST_F(PriceInfoDocTest, OnlyDocumentLinksAreTakenFromDropsAndNothingFromThisWindow) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  // Objects for pages the window has no pane for yet are not read.
  for (unsigned short tag : {16}) {
    SCOPED_TRACE(tag);
    CDBStream stream(kStreamVersion);
    const long before = stream.GetLoadPosition();
    Point where{};
    long context = 1;
    EXPECT_EQ(doc->Install1Clone(tag, &where, &context, &stream), nullptr);
    EXPECT_EQ(stream.GetLoadPosition(), before);
  }
  class Drag : public CDragAllOver {
   public:
    Drag(CWindow* from, OSType type) : CDragAllOver(0, from, 0, type) {}
    CDBStream* GetCloners(OSType) override { return nullptr; }
  };
  Drag fromItself(doc->GetToggleWindow(), FourCC("PceO"));
  EXPECT_FALSE(doc->DragIsValid(Point{}, &fromItself));
  // Contacts go to the suppliers page while it shows.
  Drag contactLinks(nullptr, FourCC("HFcn"));
  doc->ShowPage(kPriceInfoSuppliersPage);
  EXPECT_TRUE(doc->DragIsValid(Point{}, &contactLinks));
  doc->ShowPage(kPriceInfoLinksPage);
  EXPECT_FALSE(doc->DragIsValid(Point{}, &contactLinks));
}

TEST_F(PriceInfoDocTest, TheListsRightsHideOrLockTheWindowsContents) {
  struct Case {
    unsigned char rights;  // of the price list's function
    bool shown, editable;
  };
  for (const Case& c : {Case{7, true, true}, Case{1, true, false}, Case{0, false, false}}) {
    SCOPED_TRACE(int(c.rights));
    Rights(kPriceListFunction, c.rights);
    CPriceInfoDoc* doc = Open(apple);
    ASSERT_NE(doc, nullptr);
    CToggleResizeWind* window = doc->GetToggleWindow();
    EXPECT_EQ(window->GetViewPane()->IsVisible(), c.shown);
    EXPECT_EQ(window->GetTemplPanorama()->IsVisible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(Field(doc, kPriceInfoNameField)->CanBeGopher(), c.editable);
    }
    doc->SetChanged(false);
    ASSERT_TRUE(doc->Close(false));
  }
}

TEST_F(PriceInfoDocTest, ARefusedChangeRightEndsTheSaveBeforeAnythingIsWritten) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  TypeInto(Field(doc, kPriceInfoNameField), "s");
  Rights(kPriceListFunction, 1);
  doc->SetChanged(true);
  EXPECT_EQ(Failed([&] { doc->DoSave(); }), kFailCancelled);
  EXPECT_FALSE(plat::AlertsShown().empty()) << "the refusal is told";
  EXPECT_EQ(std::string(Stored(apple)->GetName()), "Apple");
  EXPECT_EQ(std::string(apple->GetName()), "Apple");
  EXPECT_TRUE(Logged().empty());
  EXPECT_TRUE(doc->GetChanged()) << "the edits stay in the window";
  EXPECT_EQ(FieldText(doc, kPriceInfoNameField), "Apples");
}

TEST_F(PriceInfoDocTest, ScriptsReachThePageAndTheDemonstrationAsksTheIconPane) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  doc->ShowPage(kPriceInfoLinksPage);
  EXPECT_EQ(doc->GetPage(), kPriceInfoLinksPage);
  doc->ShowPage(kPriceInfoCostPage);
  EXPECT_EQ(doc->GetPage(), kPriceInfoCostPage);
  // A concealed page is never shown: below the full level the cost page is.
  doc->ShowPage(kPriceInfoLinksPage);
  prefs->SetUserLevel(1);
  doc->ProviderChanged(prefs, kUserLevelChanged, nullptr);
  doc->ShowPage(kPriceInfoCostPage);
  EXPECT_EQ(doc->GetPage(), kPriceInfoLinksPage);
  prefs->SetUserLevel(2);
  doc->ProviderChanged(prefs, kUserLevelChanged, nullptr);
  EXPECT_EQ(doc->GetWindow(), doc->GetToggleWindow());
  EXPECT_EQ(doc->GetWorkingProduct(), doc->GetCopyObject());
  EXPECT_EQ(doc->GetEditedProduct(), apple);

  // The demonstration step makes the icon pane the target of its window.
  SetDemoRunning(true);
  SimulateChooseIcon(apple);
  SetDemoRunning(false);
  EXPECT_EQ(gGopher, doc->GetIconPane());
  EXPECT_EQ(apple->GetInfoDoc(), doc) << "no second window";
  RunWith([] {});  // the demonstration's chore ends with no tour running
}

TEST_F(PriceInfoDocTest, ClosingTheWindowKeepsItsPlaceAndLeavesTheProductAlone) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  doc->GetToggleWindow()->Move(120, 140);
  Rect kept;
  doc->GetWindSize(doc->GetToggleWindow(), &kept);
  doc->SetChanged(false);
  ASSERT_TRUE(doc->Close(false));
  EXPECT_EQ(apple->GetInfoDoc(), nullptr);
  EXPECT_EQ(prefs->Fields().priceInfoRect, kept);
  EXPECT_EQ(list->GetProdList()->GetNumItems(), 1);
  // The next window opens where the last one was.
  CPriceInfoDoc* again = Open(apple);
  ASSERT_NE(again, nullptr);
  Rect now;
  again->GetWindSize(again->GetToggleWindow(), &now);
  EXPECT_EQ(now, kept);
}

}  // namespace
}  // namespace priceinfotest

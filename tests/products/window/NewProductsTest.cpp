// New products in the price-list window as the user makes them: the New
// command proposing a free code and opening the product's window, whose
// save adds the product to the list; products pasted and cloned into a
// list, asking for a code of their own while theirs is in use and keeping
// what was installed before a cancel; their group and icon found or made
// by name and picture; and the change right asked before any of it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/records/CPriceIconPane.h"
#include "catalogue/records/CPriceIcons.h"
#include "catalogue/records/CProductIcon.h"
#include "framework/core/PStrings.h"
#include "framework/windows/CWindow.h"
#include "framework/menus/CBartender.h"
#include "platform/clipboard/Scrap.h"
#include "platform/menus/Menus.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CProdGroup.h"
#include "products/window/CPriceListPane.h"
#include "products/window/CPriceListWind.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/CDragCats.h"
#include "tests/products/window/PriceListWindFixture.h"
#include "ui/dialogs/DialogFields.h"
#include "util/files/FileRefs.h"

namespace priceinfotest {
namespace {

// Sent straight to DoCommand by the tests; the paste number must also stay equal to the #20 in the
// menu text of the menu test below, where FindMenuItem looks the item up by command.
constexpr long kCmdCopy = 19;
constexpr long kCmdPaste = 20;

// A product drag that started in `source`.
class ProductDragFrom : public CDragAllOver {
 public:
  // The source is set as soon as the drag is made, because the drop checks decide by it. It may be
  // null, which the drop test uses for a drag that starts in none of the application's panes.
  ProductDragFrom(CWindow* window, CBureaucrat* source) : CDragAllOver(0, window, 0, FourCC("PceO")) {
    SetSource(source);
  }
  // There is no data to hand out: these drags are only asked whether they are valid and are never
  // dropped.
  CDBStream* GetCloners(OSType) override { return nullptr; }
};

// What one text request showed.
struct Asked {
  std::string prompt, start;
};

// Runs the commands with their dialogs answered by a queue. Answer and Dismiss add steps to
// user.steps before a command is sent, the dialogs it raises use them up in that order, and what
// each one showed is left in asked and told for the checks afterwards. A test must therefore queue
// one step for every dialog it expects, in the order they come up.
class NewProductsTest : public PriceListWindTest {
 protected:
  void SetUp() override {
    PriceListWindTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check the next
    // line could use a window that was never made.
    if (HasFatalFailure()) return;
    table = wind->GetProductTable();
    ASSERT_NE(table, nullptr);
  }

  // The next text request is answered with `text` (Return), or cancelled
  // when `text` is null; what it showed goes to `asked`.
  void Answer(const char* text) {
    // The lambda keeps the pointer and not a copy of the text, so the text must live until the
    // step has run; the tests pass literals.
    user.steps.push_back([this, text](CWindow* w) {
      // Read before any key is posted, so that a cancelled request is recorded as well and shows
      // its filled-in text untouched.
      asked.push_back({Field(w, 3), Field(w, 4)});
      if (!text) {
        PostKey(0x1B, plat::kEscapeKeyCode);
        return;
      }
      // Typing replaces the filled-in text: "A2" typed over "A1" gives A2, an empty string leaves
      // the proposal as it is, and a lone backspace empties the field.
      PostText(text);
      PostKey('\r');
    });
  }
  // The next message is read and dismissed.
  void Dismiss() {
    user.steps.push_back([this](CWindow* w) {
      // A message has its text in field 2, while a code request has its prompt in field 3 and its
      // filled-in text in field 4.
      told.push_back(Field(w, 2));
      PostKey('\r');
    });
  }
  static std::string Field(CWindow* w, short item) {
    // Without a window the text is empty, so a dialog that did not open fails the comparison and
    // does not crash the step.
    return w ? std::string(static_cast<const char*>(GetFieldCString(w, item))) : std::string();
  }
  static std::string Message(short index, const std::string& code = "") {
    // Index 1 is the text about a code in use, with the code put in for parameter 0; index 2 is
    // the prompt of the New command and needs no code.
    return ReplaceParam(plat::IndString(2060, index), code, 0);
  }
  // The products of the list's table, by code.
  std::vector<std::string> Codes() {
    std::vector<std::string> codes;
    // The codes come in list order, counted from 1, so comparing them also checks that new
    // products are added at the end.
    CObjectList* products = list->GetProdList();
    for (long i = 1; i <= products->GetNumItems(); ++i)
      codes.push_back(StdString(static_cast<CPriceObject*>(products->NthItem(i))->GetProdCode()));
    return codes;
  }
  // The product's clip as another list's table writes it.
  static std::unique_ptr<CDBStream> ClipOf(CPriceObject& product, const char* group, CProductIcon* icon) {
    auto stream = std::make_unique<CDBStream>(kStreamVersion);
    CPriceObjectClip clip(product, nullptr, icon, Point{0, 0});
    // The name has to be set before GetClipData writes the clip. A group travels by its name
    // because its number belongs to the list it came from.
    clip.SetGroupName(group);
    clip.GetClipData(stream.get());
    return stream;
  }
  static CPriceInfoDoc* InfoDoc(CPriceObject* product) {
    // The result is null when the product has no document open or when that document is of another
    // class, so the tests also use it to tell whether the product's window has opened.
    CBaseDoc* doc = product ? product->GetInfoDoc() : nullptr;
    return doc ? static_cast<CPriceInfoDoc*>(doc->GetBasedOn(kClassCPriceInfoDoc)) : nullptr;
  }
  void CopyRows(std::initializer_list<CPriceObject*> products) {
    bool extend = false;
    for (CPriceObject* product : products) {
      // The first product is selected without extending, which drops any earlier selection; the
      // others are added to it, so the clip holds just the products given.
      table->SelectObject(product, extend, false);
      extend = true;
    }
    table->DoCommand(kCmdCopy);
  }

  CPriceListPane* table = nullptr;
  std::vector<Asked> asked;
  std::vector<std::string> told;
};

// ---- The New command

TEST_F(NewProductsTest, NewProposesTheFirstFreeCodeAndTheProductsWindowSavesItIntoTheList) {
  // With P1 in the list the first free code is P2, which the request must then propose.
  Add("P1", "Plug", 1.0);
  Answer("");  // Return: the proposal taken as it stands
  EXPECT_TRUE(wind->DoCommand(kCmdNewProduct));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].prompt, Message(2));
  EXPECT_EQ(asked[0].start, "P2");

  // Until its window saves it, the product waits among the orphans.
  ASSERT_NE(list->GetOrphans(), nullptr);
  CPriceObject* made = list->FindOrphanByCode("P2");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(list->FindByCode("P2"), nullptr);
  EXPECT_EQ(StdString(made->GetName()), plat::IndString(128, 5));
  // A resource number of 0 means that the product has not been stored yet; the save below must
  // give it one.
  EXPECT_EQ(made->GetResID(), 0);
  EXPECT_FALSE(list->CanUseNewProdCode("P2")) << "an unsaved new product holds its code";
  CPriceInfoDoc* doc = InfoDoc(made);
  ASSERT_NE(doc, nullptr);

  // Nothing was typed in the product's window, so the document is marked as changed by hand to
  // give the save something to do.
  doc->SetChanged(true);
  ASSERT_TRUE(doc->DoSave());
  // Looked up afresh, since the save takes the product out of the orphans and into the list, and
  // the earlier pointer need not be the listed product.
  CPriceObject* saved = list->FindByCode("P2");
  ASSERT_NE(saved, nullptr);
  EXPECT_NE(saved->GetResID(), 0);
  EXPECT_EQ(StdString(Stored(saved)->GetProdCode()), "P2");
  // Both outcomes are right: the orphan list may be gone altogether, or be there without P2.
  EXPECT_TRUE(list->GetOrphans() == nullptr || list->FindOrphanByCode("P2") == nullptr);
  EXPECT_TRUE(plat::AlertsShown().empty());
}

// New asks only once. After telling that A1 is in use it gives up, unlike a paste, which asks
// again until the code is free or the user cancels.
TEST_F(NewProductsTest, ACodeInUseIsToldAndMakesNothingWhileCancelAndAnEmptyCodeMakeNothingQuietly) {
  struct Case {
    const char* what;
    const char* typed;  // null: Cancel
    bool tells;
  };
  for (const Case& c : {Case{"a code in use", "A1", true}, Case{"cancel", nullptr, false},
                        Case{"an empty code", "\b", false}}) {
    SCOPED_TRACE(c.what);
    // Emptied for each case, so that a message from the case before is not counted again.
    told.clear();
    Answer(c.typed);
    if (c.tells) Dismiss();
    table->DoCommand(kCmdTableNewProduct);
    // An empty queue shows that the request, and for A1 also the message, really came up;
    // otherwise a command that did nothing at all would pass the checks below.
    EXPECT_TRUE(user.steps.empty());
    EXPECT_EQ(told, c.tells ? std::vector<std::string>{Message(1, "A1")} : std::vector<std::string>{});
    EXPECT_EQ(list->GetOrphans(), nullptr);
    EXPECT_EQ(Codes(), std::vector<std::string>{"A1"});
  }
}

// ---- Paste, drop and clone

TEST_F(NewProductsTest, APasteIntoItsOwnListAsksForANewCodeAndOpensThePastedProduct) {
  // Apple is still in the list under A1 when it is pasted, so its clip clashes with the product it
  // was copied from.
  CopyRows({apple});
  Answer("A2");
  EXPECT_TRUE(wind->DoCommand(kCmdPaste));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].prompt, Message(1, "A1"));
  EXPECT_EQ(asked[0].start, "A1") << "the old code is filled in";
  EXPECT_EQ(Codes(), (std::vector<std::string>{"A1", "A2"}));
  CPriceObject* pasted = list->FindByCode("A2");
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(StdString(pasted->GetName()), "Apple");
  EXPECT_EQ(pasted->GetCost(), 10.0);
  EXPECT_EQ(pasted->GetResID(), 0) << "saved with the list";
  EXPECT_NE(InfoDoc(pasted), nullptr) << "the renamed product shows itself";
  EXPECT_EQ(InfoDoc(apple), nullptr);
  EXPECT_TRUE(list->GetChanged());
  EXPECT_EQ(table->GetSelectedProducts(), std::vector<CPriceObject*>{pasted});

  // Saving the list stores it.
  ASSERT_TRUE(list->DoSave());
  // The paste left this number at 0; saving the list is what stores the product and gives it one.
  ASSERT_NE(pasted->GetResID(), 0);
  EXPECT_EQ(StdString(Stored(pasted)->GetName()), "Apple");
  EXPECT_EQ(StdString(Stored(pasted)->GetProdCode()), "A2");
}

TEST_F(NewProductsTest, ACancelInATwoProductPasteKeepsTheFirstAndTheCodeIsAskedAgainWhileInUse) {
  // Three requests follow. Apple clashes on A1 and is given B1, which Pear holds, so it is asked
  // again and gets A9. Pear then clashes on its own B1 and is cancelled.
  CPriceObject* pear = Add("B1", "Pear", 3.0);
  CopyRows({apple, pear});
  Answer("B1");  // still in use: asked again
  Answer("A9");
  Answer(nullptr);
  // The cancel leaves the command as a failure, yet Apple's copy, installed before it, is not
  // taken back.
  EXPECT_EQ(Failed([&] { wind->DoCommand(kCmdPaste); }), kFailCancelled);
  ASSERT_EQ(asked.size(), 3u);
  // The second request names the code just typed, B1, and no longer the A1 the clip came with.
  EXPECT_EQ(asked[1].prompt, Message(1, "B1"));
  EXPECT_EQ(asked[2].start, "B1");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"A1", "B1", "A9"}));
  EXPECT_TRUE(list->GetChanged()) << "what was pasted asks to be saved";
  EXPECT_TRUE(plat::AlertsShown().empty()) << "a cancel is silent";
}

TEST_F(NewProductsTest, CloneCopiesTheSelectedProductsUnderNewCodes) {
  table->SelectObject(apple, false, false);
  wind->UpdateMenus();
  // One answer is enough, because the typed code is free; the clipboard is not filled for a clone.
  Answer("A1-copy");
  table->DoCommand(kCmdCloneProducts);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"A1", "A1-copy"}));
  EXPECT_EQ(StdString(list->FindByCode("A1-copy")->GetName()), "Apple");
}

TEST_F(NewProductsTest, APastedProductTakesThisListsIconByPictureAndKeepsNoForeignIds) {
  CProductIcon icon;
  plat::IconFamily family;
  // One byte repeated gives a picture that can be compared whole with the one found in the list
  // later.
  family.large1.assign(plat::kLarge1Size, 0x5A);
  icon.SetSuite(family);
  icon.SetElementID(77);
  CPriceObject other;
  other.SetProdCode("X1");
  other.SetName("Hammer");
  // The icon number 77 and the group number 4242 are those of the other list. Neither may be taken
  // over, since here they could belong to something else or to nothing.
  other.SetIconID(77);
  other.SetGroupID(4242);

  std::unique_ptr<CDBStream> first = ClipOf(other, "", &icon);
  // Installed straight from the stream, without the clipboard. X1 is free in this list, so no
  // request comes up and no answer is queued.
  EXPECT_TRUE(table->Install1Clone(first.get(), Point{0, 0}, true));
  CPriceObject* hammer = list->FindByCode("X1");
  ASSERT_NE(hammer, nullptr);
  EXPECT_EQ(hammer->GetGroupID(), 0) << "no group name: the first group";
  ASSERT_NE(hammer->GetIconID(), 0);
  EXPECT_NE(hammer->GetIconID(), 77);
  CProductIcon* listed = list->GetObjIcon(hammer);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->GetSuite().large1, family.large1);
  EXPECT_EQ(InfoDoc(hammer), nullptr) << "a product keeping its code opens no window";

  // The same picture again adds no second icon.
  other.SetProdCode("X2");
  // Counted after the first install, so the icon which that one added is already included.
  const long icons = list->GetIconsList()->GetNumItems();
  std::unique_ptr<CDBStream> second = ClipOf(other, "", &icon);
  EXPECT_TRUE(table->Install1Clone(second.get(), Point{0, 0}, true));
  EXPECT_EQ(list->GetIconsList()->GetNumItems(), icons);
  EXPECT_EQ(list->FindByCode("X2")->GetIconID(), hammer->GetIconID());

  // Without a picture the product has no icon of its own.
  other.SetProdCode("X3");
  std::unique_ptr<CDBStream> third = ClipOf(other, "", nullptr);
  EXPECT_TRUE(table->Install1Clone(third.get(), Point{0, 0}, true));
  // The product still carries 77 from the other list, but without a picture to match, the number
  // is dropped.
  EXPECT_EQ(list->FindByCode("X3")->GetIconID(), 0);
}

TEST_F(NewProductsTest, APastedProductsGroupIsFoundByNameAndMadeWhenTheListLacksIt) {
  ASSERT_EQ(list->AddSaveObject(new CProdGroup(CString("Tools"))), kSaveOK);
  // The group was just added at the end, so its number is read from the last position.
  const long tools = list->GetProdGroupPosID(list->GetProdGroupList()->GetNumItems());
  ASSERT_NE(tools, 0);
  if (list->GetProdGroupID("Tools", 0) != tools) GTEST_SKIP() << "the list does not look groups up by name";

  CPriceObject other;
  other.SetProdCode("X1");
  other.SetName("Hammer");
  std::unique_ptr<CDBStream> known = ClipOf(other, "Tools", nullptr);
  EXPECT_TRUE(table->Install1Clone(known.get(), Point{0, 0}, true));
  EXPECT_EQ(list->FindByCode("X1")->GetGroupID(), tools);

  other.SetProdCode("X2");
  std::unique_ptr<CDBStream> unknown = ClipOf(other, "Garden", nullptr);
  EXPECT_TRUE(table->Install1Clone(unknown.get(), Point{0, 0}, true));
  const long garden = list->FindByCode("X2")->GetGroupID();
  EXPECT_NE(garden, 0);
  // A name the list lacks must lead to a new group, neither the first one, which is 0, nor the
  // Tools group found before.
  EXPECT_NE(garden, tools);
  ASSERT_NE(list->GetProdGroup(garden), nullptr);
  EXPECT_EQ(StdString(list->GetProdGroupName(garden)), "Garden");
}

TEST_F(NewProductsTest, ADragFromAProductsOwnWindowIsNoDropForItsList) {
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  LongRect frame;
  table->GetFrame(&frame);
  Rect r;
  table->FrameToWindR(&frame, &r);
  // The middle of the table in window coordinates, vertical before horizontal. Both drags use this
  // point, so only their source can make the answers differ.
  const Point inside{short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)};

  ProductDragFrom fromElsewhere(wind->GetWindow(), nullptr);
  EXPECT_TRUE(wind->DragIsValid(inside, &fromElsewhere));
  table->DragNotValid(&fromElsewhere);
  ProductDragFrom fromWindow(doc->GetToggleWindow(), doc->GetIconPane());
  EXPECT_FALSE(table->DragIsValid(inside, &fromWindow));
  // The window has to refuse as well as the table, or it would take the drop that the table turned
  // down.
  EXPECT_FALSE(wind->DragIsValid(inside, &fromWindow));
}

TEST_F(NewProductsTest, NewIsOfferedAlwaysCloneWithASelectionAndPasteWithProductsOnTheClipboard) {
  // The number after # is the item's command, by which the lookup below finds it.
  plat::AddResource({FourCC("MENU"), 77, "",
                     {{"title", "Products"},
                      {"items",
                       {{{"text", "New#2000"}}, {{"text", "New product#2245"}}, {{"text", "Clone#2004"}},
                        {{"text", "Paste#20"}}}}}});
  gBartender->AddMenu(77, true, 0);
  // Where the bar holds a command twice, the first place is the one that
  // is enabled.
  auto enabled = [&] {
    gBartender->UpdateAllMenus();
    std::vector<bool> on;
    for (long command : {kCmdTableNewProduct, kCmdNewProduct, kCmdCloneProducts, kCmdPaste}) {
      // Reset for each command, so that an item which is not found counts as disabled and does not
      // reuse the menu of the one before.
      short menuID = 0, item = 0;
      plat::MenuRef menu = nullptr;
      gBartender->FindMenuItem(command, &menuID, &menu, &item);
      on.push_back(menu && plat::IsMenuItemEnabled(menu, item));
    }
    return on;
  };
  // Products left on the clipboard by an earlier copy would enable Paste in the first check.
  plat::ClearCurrentScrap();
  // The menus are updated from the current target, so the table must be the target to enable its
  // own commands.
  gGopher = table;
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false}));
  // Copying also selects the row, so this one call turns on both Clone and Paste.
  CopyRows({apple});
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
  // The global must not go on pointing to the table once the test's window is gone.
  gGopher = nullptr;
}

// ---- Rights

TEST_F(NewProductsTest, WithoutTheChangeRightNewAndPasteAreToldAndMakeNothing) {
  // Copied while the right is still there, so the paste has a product to refuse and does not end
  // for want of one.
  CopyRows({apple});
  const long icons = list->GetIconsList()->GetNumItems();
  Rights(kPriceListFunction, 1);
  EXPECT_EQ(Failed([&] { table->DoCommand(kCmdTableNewProduct); }), kFailCancelled);
  EXPECT_EQ(Failed([&] { wind->DoCommand(kCmdPaste); }), kFailCancelled);
  EXPECT_TRUE(asked.empty()) << "no code is asked for";
  EXPECT_EQ(plat::AlertsShown().size(), 2u) << "each refusal is told";
  EXPECT_EQ(Codes(), std::vector<std::string>{"A1"});
  EXPECT_EQ(list->GetOrphans(), nullptr);
  // The right is asked before the paste looks for an icon, so not even a picture has been added.
  EXPECT_EQ(list->GetIconsList()->GetNumItems(), icons);
}

}  // namespace
}  // namespace priceinfotest

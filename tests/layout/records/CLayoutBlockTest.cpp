// A layout block: its stored form, its border and attribute rules, and how
// it follows and feeds its pane in the editor.

#include "layout/records/CLayoutBlock.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/layout/records/LayoutTestSupport.h"

namespace layouttest {
namespace layout_block_test {

// 69 is 0x45, the 00 45 that opens the stored forms below.
constexpr unsigned short kTestTag = 69;

// A block at (30, 20) with every stored field set apart from the others.
std::unique_ptr<CLayoutBlock> FilledBlock() {
  auto block = std::make_unique<CLayoutBlock>(kTestTag, 30, 20);
  block->SetSizeAttr(kSizeWidth, 200);
  block->SetSizeAttr(kSizeHeight, 40);
  Rect m{1, 2, 3, 4};
  block->SetMargin(&m);
  block->SetType(kBlockPresetText);
  // The width goes in before the flag: a width on a block with no sides turns on all four, 15, and
  // toggling 5 leaves 10, the 0A in the stored form. The other way round the sides would end as 5.
  block->SetBorderWidth(3);
  block->SetBorderFlag(5);  // toggles 1 and 4 off the four sides
  block->SetAttribute(0x180000, true);
  block->SetBlockID(0x01020304);
  return block;
}

// Big-endian, in this order: the tag, v and h in four bytes each, width and height in two, the
// four margins, type, border width, then the sides, the attributes and the block ID in four bytes
// each. That is 38 bytes; v comes first, so (30, 20) is stored as 14 and then 1E.
const Bytes kFilledForm = Hex(
    "00 45"
    "00 00 00 14 00 00 00 1E 00 C8 00 28"
    "00 01 00 02 00 03 00 04"
    "00 02 00 03 00 00 00 0A 00 18 00 0E 01 02 03 04");

TEST(LayoutBlock, ANewBlockHasTheDefaultsAndStoresThemAfterItsTag) {
  CLayoutBlock block(kTestTag, 0, 0);
  EXPECT_EQ(block.GetSizeAttr(kSizeWidth), 100);
  EXPECT_EQ(block.GetSizeAttr(kSizeHeight), 16);
  EXPECT_TRUE(block.GetAttribute(kBlockDefaultPages));
  EXPECT_TRUE(block.IsPageLayout());
  EXPECT_EQ(block.GetPane(), nullptr);
  EXPECT_EQ(ToHex(Stored(block)), ToHex(Hex("00 45  00 00 00 00 00 00 00 00 00 64 00 10  00 00 00 00 00 00 00 00"
                                            "00 00 00 00 00 00 00 00 00 00 00 0E 00 00 00 00")));
}

TEST(LayoutBlock, EveryStoredFieldComesBackAndThePageLayoutFlagIsNotStored) {
  auto block = FilledBlock();
  EXPECT_EQ(ToHex(Stored(*block)), ToHex(kFilledForm));

  CLayoutBlock loaded(kTestTag, 0, 0);
  // True is the default, so false is set first: the flag must come through LoadDB untouched and be
  // carried over by Copy.
  loaded.SetPageLayout(false);
  auto s = Reading(kStreamVersion, kFilledForm);
  loaded.LoadDB(s.get());
  EXPECT_EQ(ToHex(Stored(loaded)), ToHex(kFilledForm));
  EXPECT_FALSE(loaded.IsPageLayout()) << "the flag belongs to the layout that holds the block";

  std::unique_ptr<CLayoutBlock> copy(loaded.Copy());
  EXPECT_EQ(ToHex(Stored(*copy)), ToHex(kFilledForm));
  EXPECT_FALSE(copy->IsPageLayout());
}

TEST(LayoutBlock, AFormCutAnywhereFailsAsDamagedData) {
  // Starting at 2 keeps the tag whole; the cuts from there to 37 fall between fields and in the
  // middle of them, and none may pass as a short but valid block.
  for (std::size_t cut = 2; cut < kFilledForm.size(); ++cut) {
    SCOPED_TRACE(cut);
    CLayoutBlock block(kTestTag, 0, 0);
    auto s = Reading(kStreamVersion, Bytes(kFilledForm.begin(), kFilledForm.begin() + long(cut)));
    EXPECT_EQ(FailureOf([&] { block.LoadDB(s.get()); }), kFailEndOfData);
  }
}

class LayoutBlockPaneTest : public LayoutTest {};

TEST_F(LayoutBlockPaneTest, BorderSidesAndWidthFollowEachOther) {
  CWindow* window = PlainWindow();
  struct Case {
    unsigned long sides;
    short width;
    bool setFlag;  // else SetBorderWidth
    long argument;
    unsigned long sidesAfter;
    short widthAfter;
    int redraws;
  };
  // SetBorderFlag takes 0 as no sides and 15 as all; the other values here toggle, so 5 with 4
  // leaves 1. A side turned on at width 0 gets width 1, and the width stays when the last side
  // goes. SetBorderWidth turns on all four sides when there are none, and keeps the sides at width
  // 0. Setting the width the block already has redraws nothing.
  const Case cases[] = {
      {0, 0, true, 2, 2, 1, 1},   {2, 1, true, 2, 0, 1, 1},   {10, 3, true, 0, 0, 3, 1},
      {5, 2, true, 15, 15, 2, 1}, {5, 2, true, 4, 1, 2, 1},   {0, 0, false, 3, 15, 3, 1},
      {5, 2, false, 0, 5, 0, 1},  {5, 2, false, 2, 5, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sides << "/" << c.width << (c.setFlag ? " flag " : " width ") << c.argument);
    CLayoutBlock block(kTestTag, 0, 0);
    // Start from the exact state through the stored form.
    Bytes form = Stored(block);
    // These are the low bytes of the stored border width and sides. The setters would not do, as
    // setting one can change the other; loading before CreatePane also keeps the load out of the
    // pane's redraw count.
    form[25] = (unsigned char)c.width;
    form[29] = (unsigned char)c.sides;
    auto s = Reading(kStreamVersion, form);
    block.LoadDB(s.get());
    block.CreatePane(window, window);
    if (c.setFlag) block.SetBorderFlag(c.argument);
    else block.SetBorderWidth(short(c.argument));
    short width = 0;
    long sides = 0;
    block.GetBorderQuery(&width, &sides);
    EXPECT_EQ(sides, long(c.sidesAfter));
    EXPECT_EQ(width, c.widthAfter);
    EXPECT_EQ(PaneOf(block)->modCount, c.redraws);
  }
}

TEST(LayoutBlock, AnAttributeAsksForAllItsBits) {
  CLayoutBlock block(kTestTag, 0, 0);
  // The default bits are cleared first. With 2 set, asking for 6 fails because 4 is missing; 14
  // brings in 2, 4 and 8; clearing 4 leaves 10, so 6 fails again while 10 holds.
  block.SetAttribute(kBlockDefaultPages, false);
  block.SetAttribute(2, true);
  EXPECT_TRUE(block.GetAttribute(2));
  EXPECT_FALSE(block.GetAttribute(6));
  block.SetAttribute(14, true);
  EXPECT_TRUE(block.GetAttribute(6));
  block.SetAttribute(4, false);
  EXPECT_FALSE(block.GetAttribute(6));
  EXPECT_TRUE(block.GetAttribute(10));
}

TEST(LayoutBlock, TheBaseBlockHasNoTextAttributes) {
  CLayoutBlock block(kTestTag, 0, 0);
  // Filled with other values, so that each -1 must have been written by the call.
  TextQuery q{1, 2, 3, 4};
  block.GetFontQuery(&q);
  EXPECT_EQ(q.font, -1);
  EXPECT_EQ(q.size, -1);
  EXPECT_EQ(q.style, -1);
  EXPECT_EQ(q.align, -1);
  EXPECT_FALSE(block.CanTextStyle());
  EXPECT_FALSE(block.CanTextAlign());
  EXPECT_EQ(block.GetSizeAttr(4), 0);
  EXPECT_EQ(block.GetSizeAttr(-1), 0);
}

TEST_F(LayoutBlockPaneTest, ThePaneFollowsTheBlockAndTheBlockCollectsFromThePane) {
  CWindow* window = PlainWindow();
  CLayoutBlock block(kTestTag, 30, 20);
  block.CreatePane(window, window);
  FakeBlockPane* pane = PaneOf(block);
  ASSERT_NE(pane, nullptr);
  long w = 0, ht = 0, h = 0, v = 0;
  pane->GetLengths(&w, &ht);
  pane->GetEnclPosition(&h, &v);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(ht, 16);
  EXPECT_EQ(h, 30);
  EXPECT_EQ(v, 20);

  block.SetSizeAttr(kSizeH, 50);
  block.SetSizeAttr(kSizeV, 60);
  block.SetSizeAttr(kSizeWidth, 150);
  block.SetSizeAttr(kSizeHeight, 25);
  pane->GetLengths(&w, &ht);
  pane->GetEnclPosition(&h, &v);
  EXPECT_EQ(w, 150);
  EXPECT_EQ(ht, 25);
  EXPECT_EQ(h, 50);
  EXPECT_EQ(v, 60);

  // The user drags and resizes the pane; the block takes its place.
  pane->Place(70, 80, true);
  // Changes per edge, in the order top, left, bottom, right: 5 more height and 10 more width, so
  // 25 becomes 30 and 150 becomes 160.
  Rect grow{0, 0, 5, 10};
  pane->ChangeSize(&grow, true);
  block.CollectData(kBlockFirstPage);
  EXPECT_EQ(block.GetSizeAttr(kSizeH), 70);
  EXPECT_EQ(block.GetSizeAttr(kSizeV), 80);
  EXPECT_EQ(block.GetSizeAttr(kSizeWidth), 160);
  EXPECT_EQ(block.GetSizeAttr(kSizeHeight), 30);

  block.SetBorderFlag(2);
  Rect m{1, 1, 1, 1};
  block.SetMargin(&m);
  // The count runs from the pane's creation, so 2 also shows that the moves and resizes above did
  // not add to it.
  EXPECT_EQ(pane->modCount, 2) << "border and margins redraw the content";

  block.SetAttribute(kBlockDefaultPages, false);
  block.SetAttribute(kBlockLastPage, true);
  block.ShowAttrAppearance(kBlockFirstPage);
  EXPECT_FALSE(pane->IsVisible());
  block.ShowAttrAppearance(kBlockLastPage);
  EXPECT_TRUE(pane->IsVisible());
}

TEST_F(LayoutBlockPaneTest, WithoutAPaneCollectingChangesNothing) {
  SetLayoutServices(nullptr);
  CWindow* window = PlainWindow();
  auto block = FilledBlock();
  block->CreatePane(window, window);
  EXPECT_EQ(block->GetPane(), nullptr) << "no pane until the editor's services are set";
  block->CollectData(kBlockFirstPage);
  EXPECT_EQ(ToHex(Stored(*block)), ToHex(kFilledForm));
  EXPECT_FALSE(block->ShowInfo());
}

TEST_F(LayoutBlockPaneTest, APaneThatGoesIsForgottenAndABlockThatGoesTakesItsPane) {
  CWindow* window = PlainWindow();
  CLayoutBlock block(kTestTag, 0, 0);
  block.CreatePane(window, window);
  delete block.GetPane();
  EXPECT_EQ(block.GetPane(), nullptr);
  block.SetSizeAttr(kSizeWidth, 120);  // nothing to move any more

  auto other = std::make_unique<CLayoutBlock>(kTestTag, 0, 0);
  other->CreatePane(window, window);
  bool paneGone = false;
  struct Watch : CCollaborator {
    bool* gone;
    explicit Watch(bool* g) : gone(g) {}
    // A collaborator is told here when one it depends upon goes, and that is how the test sees the
    // pane deleted. The call to the base has to stay, so that the base can do its own part of the
    // removal.
    void RemoveProvider(CCollaborator* c) override {
      *gone = true;
      CCollaborator::RemoveProvider(c);
    }
  } watch(&paneGone);
  watch.DependUpon(other->GetPane());
  other.reset();
  EXPECT_TRUE(paneGone);
}

TEST_F(LayoutBlockPaneTest, TheDialogsAnswerDecidesAndANewTypeGetsNewContent) {
  CWindow* window = PlainWindow();
  CLayoutBlock block(kTestTag, 0, 0);
  block.SetType(kBlockPresetText);
  block.CreatePane(window, window);
  FakeBlockPane* pane = PaneOf(block);

  services.dialog = [](CLayoutBlock* b) {
    b->SetType(kBlockPicture);
    return false;
  };
  EXPECT_FALSE(block.ShowInfo());
  EXPECT_TRUE(pane->created.empty()) << "a cancelled dialog builds nothing";

  block.SetType(kBlockPresetText);
  services.dialog = [](CLayoutBlock*) { return true; };
  EXPECT_TRUE(block.ShowInfo());
  EXPECT_TRUE(pane->created.empty()) << "the type stayed";

  services.dialog = [](CLayoutBlock* b) {
    b->SetType(kBlockFreeText);
    return true;
  };
  EXPECT_TRUE(block.ShowInfo());
  // One entry for all three dialogs: content is built only when the dialog was accepted and the
  // type differs from the one before it.
  EXPECT_EQ(pane->created, std::vector<short>{kBlockFreeText});
  EXPECT_EQ(services.dialogs, 3);
}

}  // namespace layout_block_test
}  // namespace layouttest

// Column headers with their field popups: the popup hides on narrow
// headers, the title is the chosen field, the sort key shows bold with
// room for its icon, and presses sort or resize by where they land.

#include "framework/views/CPanorama.h"
#include "tests/ui/controls/PopupFixture.h"
#include "tests/ui/tables/ListTableFixture.h"
#include "ui/tables/CColumnHeader.h"

namespace uitest {
namespace c_column_header_test {

constexpr short kStrip = 10;
constexpr short kLeftAt = 10;

class CColumnHeaderTest : public PopupTest {
 protected:
  void TearDown() override {
    if (table) table->SetObjectList(nullptr);
    list.DisposeItems();
    PopupTest::TearDown();
  }
  void Make() {
    list.Append(new Named("b", 2));
    list.Append(new Named("a", 1));
    table = new ListTable(kColours, w, kStrip, w, w, 300, 150, kLeftAt, kStrip + 18, sizFIXEDLEFT, sizFIXEDTOP, 0,
                          0);
    const PopTableColDef defs[] = {{1, 100}, {2, 100}};
    table->DefineColumns(2, defs);
    table->SetObjectList(&list);
  }
  static std::string Title(CColumnHeader* h) {
    Str255 s;
    h->GetTextContent(s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
  }
  ListTable* table = nullptr;
  CObjectList list{true, false, false, false};
};

TEST_F(CColumnHeaderTest, ThePopupHidesOnNarrowHeadersAndNamesTheTitle) {
  Make();
  CColumnHeader* h = table->GetHeader(0);
  ASSERT_NE(h->GetPopup(), nullptr);
  EXPECT_EQ(h->GetPopup()->GetMenu()->GetMarkChar(), kHeaderPopMark);
  ASSERT_NE(h->GetPopup()->GetArrowButton(), nullptr) << "the platform button fills the popup";
  long pw = 0, ph = 0;
  h->GetPopup()->GetLengths(&pw, &ph);
  EXPECT_EQ(pw, 16);
  EXPECT_EQ(ph, 16);
  h->SelectItem(2);
  EXPECT_EQ(h->GetPopIndex(), 2);
  EXPECT_EQ(Title(h), "Green");

  struct Case {
    short width;
    bool popupShown;
    bool titled;
  };
  const Case cases[] = {{100, true, true}, {36, true, true}, {35, false, true}, {11, false, true}, {10, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    table->SetColWidth(0, c.width);
    EXPECT_EQ(h->GetPopup()->IsVisible(), c.popupShown);
    EXPECT_EQ(!Title(h).empty(), c.titled);
  }
}

TEST_F(CColumnHeaderTest, TheSortKeyIsBoldWithRoomForItsIcon) {
  Make();
  CColumnHeader* h = table->GetHeader(1);
  Rect plain{};
  h->GetTextArea(&plain);
  table->SetSortColumn(1, false);
  EXPECT_TRUE(h->IsKey());
  EXPECT_FALSE(h->IsKeyAscending());
  EXPECT_EQ(h->GetFontStyle(), plat::bold);
  Rect keyed{};
  h->GetTextArea(&keyed);
  EXPECT_EQ(keyed.left, plain.left + 13);

  // An unsortable list never marks a key.
  table->SetSortColumn(-1, true);
  table->SetSortable(false);
  h->ShowAsKey(true, true);
  EXPECT_FALSE(h->IsKey());
  EXPECT_EQ(h->GetFontStyle(), 0);
}

TEST_F(CColumnHeaderTest, APressSortsInTheMiddleAndResizesAtTheEdge) {
  Make();
  const Rect c = Bounds(w);
  // Column 0 spans strip h 0 to 100: its middle sorts.
  Click({short(c.top + kStrip + 9), short(c.left + kLeftAt + 40)});
  short column = 9;
  bool up = false;
  table->GetSortColumn(&column, &up);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"a", "b"}));

  // Right at the header's left edge nothing sorts.
  Click({short(c.top + kStrip + 9), short(c.left + kLeftAt + 2)});
  table->GetSortColumn(&column, &up);
  EXPECT_EQ(column, 0);
  EXPECT_TRUE(up);

  // The grip: the last 3 pixels, dragged 30 to the right.
  const Point grip{short(c.top + kStrip + 9), short(c.left + kLeftAt + 98)};
  Click(grip, Drag(grip, {grip.v, short(grip.h + 30)}));
  EXPECT_EQ(table->GetColWidth(0), 128) << "the edge goes where the mouse was let go";
  long h1 = 0, v1 = 0;
  table->GetHeader(1)->GetEnclPosition(&h1, &v1);
  EXPECT_EQ(h1, 128) << "the next header moved with the edge";

  // The cursors: resizing over the grip, sorting ascending over the
  // middle of a header that is not the key, descending over the key.
  plat::Region rgn;
  table->GetHeader(0)->AdjustCursor({short(kStrip + 9), short(kLeftAt + 126)}, &rgn);
  EXPECT_EQ(plat::GetCursorID(), kResizeCursorID);
  table->GetHeader(1)->AdjustCursor({short(kStrip + 9), short(kLeftAt + 160)}, &rgn);
  EXPECT_EQ(plat::GetCursorID(), kSortAscCursorID);
  table->GetHeader(0)->AdjustCursor({short(kStrip + 9), short(kLeftAt + 40)}, &rgn);
  EXPECT_EQ(plat::GetCursorID(), kSortDescCursorID);
}

TEST_F(CColumnHeaderTest, ChoosingAFieldRedrawsTheColumnAndReSortsTheSortColumn) {
  struct Case {
    const char* what;
    short sortColumn;
    int sorts;
  };
  const Case cases[] = {{"the sort column", 0, 1}, {"another column", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make();
    table->SetSortColumn(c.sortColumn, true);
    table->sorts = 0;
    table->changes = 0;
    CHeaderPop* pop = table->GetHeader(0)->GetPopup();
    const short current = table->GetHeader(0)->GetPopIndex();
    const Point press = Global(pop, {8, 8});
    const Rect frame = PopupFrame(pop, {8, 8}, current > 0 ? current : 1);
    Click(press, Through({press, ItemCenter(pop->GetMenu()->GetMacMenu(), 3, frame)}));
    EXPECT_EQ(table->GetHeader(0)->GetPopIndex(), 3);
    EXPECT_EQ(Title(table->GetHeader(0)), "Blue");
    EXPECT_EQ(table->changes, 1);
    EXPECT_EQ(table->sorts, c.sorts);
    table->SetObjectList(nullptr);
    delete table;
    table = nullptr;
    list.DisposeItems();
  }
}

}  // namespace c_column_header_test
}  // namespace uitest

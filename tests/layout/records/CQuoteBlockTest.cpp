// The entry-table block: its defaults and stored form, what older files
// hold, how sample cells map to definitions, what it collects from the
// editor's sample, its custom titles, its format operations and its line
// measurements.

#include "layout/records/CQuoteBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "layout/records/CBlockFieldName.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "store/objects/CObjectList.h"
#include "tests/layout/records/LayoutTestSupport.h"

namespace layouttest {
namespace quote_block_test {

// Gives the low 16 bits of `v`, high byte first, as the stored form has them: 300 becomes 01 2C. A
// negative number comes out in two's complement, so -1 would be FF FF.
Bytes Short(long v) { return {(unsigned char)(v >> 8), (unsigned char)v}; }

// The defaults of a new table, as the layout's users know them.
struct DefaultRow {
  // One row stands for the run of definitions from `first` to `last`, both included, that share
  // the same values. `alignCode` is the code as it is stored, not one of the kAlign commands that
  // a loaded definition holds.
  short first, last, width, content, size, style, alignCode, borderWidth, borderFlags;
};
// The rows must run from 0 to 47 in order, without a gap or an overlap, because NewTableForm()
// writes them one after another and the stored form carries no definition numbers.
const DefaultRow kDefaults[] = {
    {0, 0, 0, 0, 9, 0, 0, 0, 0},       {1, 3, 0, 0, 12, 0, 0, 0, 0},      {4, 9, 0, 0, 12, 0, 2, 0, 0},
    {10, 10, 0, 0, 12, 1, 2, 1, 2},    {11, 13, 0, 0, 12, 0, 2, 0, 0},    {14, 14, 0, 0, 12, 1, 2, 1, 0},
    {15, 15, 10, 0, 12, 1, 2, 1, 2},   {16, 19, 0, 0, 12, 0, 2, 0, 0},    {20, 20, 0, 0, 12, 1, 2, 1, 2},
    {21, 31, 0, 0, 12, 0, 2, 0, 0},    {32, 32, 10, 0, 12, 0, 2, 0, 0},   {33, 37, 0, 0, 12, 0, 2, 0, 0},
    {38, 38, 100, 2, 12, 0, 0, 0, 0},  {39, 39, 100, 5, 12, 0, 0, 0, 0},  {40, 40, 100, 11, 12, 0, 2, 0, 0},
    {41, 41, 100, 14, 12, 0, 2, 0, 0}, {42, 47, 0, 0, 12, 0, 0, 0, 0},
};

// One definition takes 39 bytes here: five shorts, a four-byte alignment, a two-byte border width,
// four-byte border flags, eight bytes of margins, one byte for the empty text and ten for the font
// name with its closing zero. The font is 21 in each of them.
Bytes DefForm(const DefaultRow& r) {
  return Cat({Short(r.width), Short(r.content), Short(21), Short(r.size), Short(r.style), Word(r.alignCode),
              Short(r.borderWidth), Word(r.borderFlags), Hex("00 00 00 00 00 00 00 00"), Hex("00"), Z("Helvetica")});
}

// The fixed part is 59 bytes long and the 48 definitions follow at 39 bytes each, 1931 in all. The
// totals column stands at bytes 51 and 52, where the damaged-table test overwrites it, so a change
// to the fixed part must move those offsets too.
Bytes NewTableForm() {
  Bytes out = Hex("00 46  00 00 00 32 00 00 00 05 01 2C 00 64  00 00 00 00 00 00 00 00"
                  "00 04 00 00 00 00 00 00 00 00 18 0E 00 00 00 64"
                  "00  00 00 00 32 00 00 00 32 00 00 00 32  00 03  00 64 00 64 00 64");
  // Each row is spread out into its single definitions, so {4, 9, ...} adds the same 39 bytes six
  // times.
  for (const DefaultRow& r : kDefaults)
    for (short d = r.first; d <= r.last; ++d) out = Cat({out, DefForm(r)});
  return out;
}

// The fixture owns only the table. `pane` and `sample` are plain pointers to what belongs to that
// table's pane, and they are null until TableWithPane() has run.
class QuoteBlockTest : public LayoutTest {
 protected:
  // A table with a pane in the editor and its sample.
  CQuoteBlock* TableWithPane() {
    window = PlainWindow();
    // A second call destroys the table of the first one, so the pane and the sample are looked up
    // again below and pointers kept from an earlier call must not be used.
    table = std::make_unique<CQuoteBlock>(5, 50);
    table->CreatePane(window, window);
    pane = PaneOf(*table);
    sample = pane ? pane->sample.get() : nullptr;
    return table.get();
  }
  // Takes the row first and then the column. (-1, -1) stands for no selected cell, which sends the
  // format operations to all definitions or to the block itself.
  void Select(short v, short h) { sample->selected = Point{v, h}; }

  CWindow* window = nullptr;
  std::unique_ptr<CQuoteBlock> table;
  FakeBlockPane* pane = nullptr;
  FakeSample* sample = nullptr;
};

TEST_F(QuoteBlockTest, ANewTableStoresItsDefaultsAndComesBack) {
  CQuoteBlock block(5, 50);
  EXPECT_EQ(ToHex(Stored(block)), ToHex(NewTableForm()));

  // The plain constructor starts from other values, such as totals column 1 and size 12 in
  // definition 0, so the equal bytes below can only come from what was loaded.
  CQuoteBlock loaded;
  auto s = Reading(kStreamVersion, NewTableForm());
  loaded.LoadDB(s.get());
  EXPECT_EQ(ToHex(Stored(loaded)), ToHex(NewTableForm()));
  std::unique_ptr<CQuoteBlock> copy(loaded.Copy());
  EXPECT_EQ(ToHex(Stored(*copy)), ToHex(NewTableForm()));
}

TEST_F(QuoteBlockTest, APlainTableHasPlainDefinitionsAndTotalsColumnOne) {
  CQuoteBlock block;
  EXPECT_EQ(block.GetTotalsCol(), 1);
  EXPECT_EQ(block.GetSizeAttr(kSizeWidth), 300);
  EXPECT_EQ(block.GetSizeAttr(kSizeFirstHeight), 100);
  EXPECT_EQ(block.GetBlockID(), 100);
  EXPECT_EQ(block.GetType(), kBlockEntryTable);
  EXPECT_TRUE(block.GetAttribute(kBlockDefaultPages));
  // A table made with a place stores the attributes 0x180E, which include 0x800. The plain one
  // must not have that bit.
  EXPECT_FALSE(block.GetAttribute(0x800));
  for (short d = 0; d < kNumColDefs; ++d) {
    const laytColDef& def = block.GetColDef(d);
    EXPECT_EQ(def.width, 0);
    EXPECT_EQ(def.size, 12);
    EXPECT_EQ(def.align, kAlignLeftCmd);
    EXPECT_EQ(def.font, gDefLayoutFont);
  }
}

TEST_F(QuoteBlockTest, SampleCellsMapToTheirDefinitions) {
  CQuoteBlock block(5, 50);
  struct Case {
    short v, h, def;
  };
  // In the entry row, 3, column h shows definition 38 + h, so (3, 4) gives 42, and columns outside
  // 0 to 9 give -1. In the totals rows column 0 is a label and a column further right its amount,
  // as with 22 and 5 in row 5. Rows without a definition, such as 17 and 23, give -1 as well.
  const Case cases[] = {{0, 4, 0},  {2, 7, 2},   {4, 1, 3},   {3, 4, 42},  {5, 0, 22},  {5, 3, 5},  {5, 2, -1},
                        {6, 0, 21}, {6, 3, 4},   {8, 0, 25},  {8, 2, 8},   {8, 3, -1},  {13, 2, 12}, {22, 0, 37},
                        {22, 3, 20}, {17, 0, -1}, {23, 0, -1}, {3, 10, -1}, {3, -1, -1}, {-1, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.v << ", " << c.h << ")");
    EXPECT_EQ(block.CellToDefRef(Point{c.v, c.h}), c.def);
  }
  // Definitions 25 and 29 are the labels at (8, 0) and (13, 0), so their contents must come back
  // through those cells. A cell without a definition answers -1 and not 0, which is a content a
  // definition can hold.
  block.ColDef(25).content = 7;
  block.ColDef(29).content = 9;
  EXPECT_EQ(block.GetColContent(Point{8, 0}), 7);
  EXPECT_EQ(block.GetColContent(Point{13, 0}), 9);
  EXPECT_EQ(block.GetColContent(Point{17, 0}), -1);
}

TEST_F(QuoteBlockTest, ColumnWidthsAndDefinitionsOutsideTheTable) {
  CQuoteBlock block(5, 50);
  // Each width is different, so a column that reads its neighbour's definition shows up.
  for (short h = 0; h < 10; ++h) block.ColDef(short(38 + h)).width = short(20 + h);
  block.ColDef(32).width = 77;
  block.ColDef(15).width = 88;
  for (short h = 0; h < 10; ++h) EXPECT_EQ(block.GetColWidth(Point{3, h}), 20 + h);
  // Columns -2 and -3 are no real columns: they ask for the widths kept in definitions 32 and 15.
  // They are answered in the entry row, and another row gives 0.
  EXPECT_EQ(block.GetColWidth(Point{3, -2}), 77);
  EXPECT_EQ(block.GetColWidth(Point{3, -3}), 88);
  EXPECT_EQ(block.GetColWidth(Point{3, 10}), 0);
  EXPECT_EQ(block.GetColWidth(Point{4, 0}), 0);

  Rect m{1, 2, 3, 4};
  // The qualified call goes past the table's own SetMargin and sets the margins of the block,
  // which are what GetDefMargin() falls back on for a number outside the table.
  block.CLayoutBlock::SetMargin(&m);
  // One below the first definition, one past the last, and one far beyond. The outputs start at 9
  // so that the zeros prove they were written.
  for (short def : {short(-1), short(48), short(300)}) {
    short width = 9;
    long flags = 9;
    block.GetColBorderQuery(&width, &flags, def);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(flags, 0);
    Rect r{};
    block.GetDefMargin(&r, def);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.right, 4);
    TextQuery q;
    block.GetColFontQuery(&q, def, false);
    EXPECT_EQ(q.font, 0);
    EXPECT_EQ(q.size, 0);
    EXPECT_EQ(q.style, 0);
    EXPECT_EQ(q.align, kAlignLeftCmd);
  }
}

TEST_F(QuoteBlockTest, CollectingTakesTheSamplesColumnsAndPlacesTheTotals) {
  struct Case {
    const char* what;
    std::vector<short> widths;
    short totals;
    short def15;
    short def32;
  };
  // The totals column is the index of the last column with a width, but at least 1: widths 120,
  // 200, 80 give 2. Definition 15 takes the width of the last column and definition 32 that of the
  // one before it. Each is at least 10, so a last column of 6 gives 10, and a missing column gives
  // 10 too.
  const Case cases[] = {
      {"three columns", {120, 200, 80, 0}, 2, 80, 200},
      {"a narrow last column", {120, 200, 6, 0}, 2, 10, 200},
      {"one column", {150, 0}, 1, 150, 10},
      {"no column", {0}, 1, 10, 10},
      {"all ten columns", {50, 50, 50, 50, 50, 50, 50, 50, 60, 70}, 9, 70, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableWithPane();
    ASSERT_NE(sample, nullptr);
    for (std::size_t k = 0; k < 10; ++k) {
      sample->widths[k] = k < c.widths.size() ? c.widths[k] : 0;
      sample->fields[k] = short(k + 1);
    }
    table->CollectData(kBlockFirstPage);
    EXPECT_EQ(table->GetTotalsCol(), c.totals);
    EXPECT_EQ(table->GetColDef(kTotalsAmountDef).width, c.def15);
    EXPECT_EQ(table->GetColDef(kBeforeTotalsDef).width, c.def32);
    // The entry definitions take all ten columns as the sample has them, hidden ones included. The
    // minimum of 10 does not reach them: the narrow column stays 6 in definition 40 while
    // definition 15 holds 10.
    for (short k = 0; k < 10; ++k) {
      EXPECT_EQ(table->GetColDef(short(38 + k)).content, k + 1);
      EXPECT_EQ(table->GetColDef(short(38 + k)).width, sample->widths[k]);
    }
  }
}

TEST_F(QuoteBlockTest, CollectingStoresThePageKindsPlaceAndASelectedPanesStripIsNotTheTables) {
  TableWithPane();
  pane->Place(5, 70, true);
  table->CollectData(kBlockMiddlePages);
  EXPECT_EQ(table->GetSizeAttr(kSizeMiddleV), 70);
  EXPECT_EQ(table->GetSizeAttr(kSizeFirstV), 50);
  EXPECT_EQ(table->GetSizeAttr(kSizeWidth), 300);
  pane->Place(5, 90, true);
  // ChangeSize() takes the amounts by which the edges move, so a bottom of 20 makes the height of
  // 100 into 120. Only the last page's height may follow, since that is the kind collected.
  Rect taller{0, 0, 20, 0};
  pane->ChangeSize(&taller, true);
  table->CollectData(kBlockLastPage);
  EXPECT_EQ(table->GetSizeAttr(kSizeLastV), 90);
  EXPECT_EQ(table->GetSizeAttr(kSizeLastHeight), 120);
  EXPECT_EQ(table->GetSizeAttr(kSizeMiddleHeight), 100);

  table->SetAttribute(kBlockOneGeometry, true);
  table->CollectData(kBlockLastPage);
  EXPECT_EQ(table->GetSizeAttr(kSizeFirstV), 90) << "one geometry for all pages is the first page's";

  // A selected pane is wider than its table by a strip of 34, which must be taken off: 300 becomes
  // 266. Otherwise the table would grow each time it was collected while selected.
  pane->selected = true;
  table->CollectData(kBlockFirstPage);
  EXPECT_EQ(table->GetSizeAttr(kSizeWidth), 300 - 34);
}

TEST_F(QuoteBlockTest, ANewTableFitsThePage) {
  TableWithPane();
  table->SizeForPage(540, 720);
  // The table comes out 8 narrower than the page of 540 and 75 lower than its height of 720. All
  // four heights get the same value, so no page kind keeps the old 100.
  EXPECT_EQ(table->GetSizeAttr(kSizeWidth), 532);
  for (long which : {kSizeHeight, kSizeFirstHeight, kSizeMiddleHeight, kSizeLastHeight})
    EXPECT_EQ(table->GetSizeAttr(which), 645) << which;
  EXPECT_EQ(sample->resizedLast, 1);
  long w = 0, h = 0;
  pane->GetLengths(&w, &h);
  EXPECT_EQ(w, 532);
  EXPECT_EQ(h, 645);
}

TEST_F(QuoteBlockTest, ShowingAPageKindTakesItsPlaceAndHeight) {
  TableWithPane();
  // This is the way back from CollectData(): stored values go out to the pane. The first page's 50
  // and 100 differ from these, so taking the wrong page kind would be seen.
  table->SetSizeAttr(kSizeMiddleV, 30);
  table->SetSizeAttr(kSizeMiddleHeight, 400);
  table->ShowAttrAppearance(kBlockMiddlePages);
  long w = 0, h = 0, ph = 0, pv = 0;
  pane->GetLengths(&w, &h);
  pane->GetEnclPosition(&ph, &pv);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(pv, 30);
  EXPECT_EQ(ph, 5);
}

// The stored form of a table as a version wrote it: the definitions the
// version had, with contents `content(d)` and texts from 55.
Bytes OldTableForm(long version, short (*content)(short), const Bytes& titles = Hex("00"),
                   unsigned long attributes = 0x180E) {
  // The attributes are left open because their bits changed between versions. The titles come
  // before the positions, and the rest is the fixed part of a new table.
  Bytes out = Cat({Hex("00 46  00 00 00 32 00 00 00 05 01 2C 00 64  00 00 00 00 00 00 00 00 00 04 00 00 00 00 00 00"),
                   Word(attributes), Hex("00 00 00 64"), titles,
                   Hex("00 00 00 32 00 00 00 32 00 00 00 32  00 03  00 64 00 64 00 64")});
  // Files before version 40 lack four definitions, those from 40 to 65 lack two, and later ones
  // have all 48. Version 39 therefore holds 44.
  std::set<short> missing;
  if (version < 40) missing = {7, 14, 24, 31};
  else if (version <= 65) missing = {7, 24};
  // `d` is today's number, so `content` is asked with today's number even where the file has fewer
  // definitions before it.
  for (short d = 0; d < 48; ++d) {
    if (missing.count(d)) continue;
    // Everything but the font and size is zero, which differs from the defaults of definitions
    // such as 40 (width 100, alignment code 2) and makes it visible whether one was read.
    out = Cat({out, Short(0), Short(content(d)), Short(21), Short(12), Short(0), Word(0), Short(0), Word(0),
               Hex("00 00 00 00 00 00 00 00")});
    if (version >= 55) out.push_back(0);
    out = Cat({out, Z("Helvetica")});
  }
  return out;
}

// Keeps the contents within 0 to 22, so that each of those numbers occurs in some definition.
short ContentIsNumber(short d) { return short(d % 23); }

TEST_F(QuoteBlockTest, OlderFilesLoadTheirDefinitionsIntoTodaysNumbers) {
  struct Renumber {
    long version;
    short from, to;
  };
  const Renumber renumbered[] = {
      {39, 0, 1},  {39, 5, 8},   {39, 9, 23},  {39, 13, 26}, {44, 13, 23}, {47, 7, 8},  {47, 10, 15},
      {47, 14, 22}, {60, 10, 13}, {60, 15, 19}, {76, 16, 22}, {77, 9, 11},  {77, 18, 21}, {79, 18, 19},
      {80, 18, 18}, {80, 22, 22},
  };
  for (const Renumber& r : renumbered) {
    SCOPED_TRACE(testing::Message() << "version " << r.version << ": " << r.from << " -> " << r.to);
    // OldTableForm() takes a plain function pointer, which a lambda with a capture cannot become.
    // A static can be used without a capture; it is initialised only once, so the value is
    // assigned on each pass.
    static short from = 0;
    from = r.from;
    CQuoteBlock block(5, 50);
    auto s = Reading(r.version, OldTableForm(r.version, [](short) { return from; }));
    block.LoadDB(s.get());
    EXPECT_EQ(block.GetColDef(0).content, r.to);
    // The load must end exactly at the last byte. Reading one definition too many or too few for
    // the version would leave the position elsewhere.
    EXPECT_EQ(s->GetLoadPosition(), s->GetStoredLength());
  }

  struct Kept {
    long version;
    std::set<short> defaults;
  };
  const Kept kept[] = {{39, {7, 14, 24, 31}}, {40, {7, 24}}, {65, {7, 24}}, {66, {}}, {80, {}}};
  for (const Kept& k : kept) {
    SCOPED_TRACE(k.version);
    CQuoteBlock fresh(5, 50);
    CQuoteBlock block(5, 50);
    auto s = Reading(k.version, OldTableForm(k.version, [](short) { return short(0); }));
    block.LoadDB(s.get());
    for (short d = 0; d < 48; ++d) {
      // The definitions a version lacks have alignment code 2 by default and the file writes 0, so
      // one that was read by mistake no longer matches.
      const bool isDefault = block.GetColDef(d).align == fresh.GetColDef(d).align &&
                             block.GetColDef(d).width == fresh.GetColDef(d).width &&
                             block.GetColDef(d).style == fresh.GetColDef(d).style;
      if (k.defaults.count(d)) {
        EXPECT_TRUE(isDefault) << d;
      } else if (d == 40) {
        EXPECT_FALSE(isDefault) << d << " was read";
      }
    }
    // The same bytes loaded again give the same definitions, and 48 are stored.
    const Bytes once = Stored(block);
    auto again = Reading(k.version, OldTableForm(k.version, [](short) { return short(0); }));
    block.LoadDB(again.get());
    EXPECT_EQ(ToHex(Stored(block)), ToHex(once));
  }

  // Up to version 47 the bit 0x100000 means what 0x800000 means from 48 on. An old 0x800000 must
  // not be taken over, and because all three loads go into one block, the second must also clear
  // what the first had set.
  CQuoteBlock old(5, 50);
  auto s47 = Reading(47, OldTableForm(47, ContentIsNumber, Hex("00"), 0x10180E));
  old.LoadDB(s47.get());
  EXPECT_TRUE(old.GetAttribute(0x800000));
  auto s47b = Reading(47, OldTableForm(47, ContentIsNumber, Hex("00"), 0x80180E));
  old.LoadDB(s47b.get());
  EXPECT_FALSE(old.GetAttribute(0x800000));
  auto s48 = Reading(48, OldTableForm(48, ContentIsNumber, Hex("00"), 0x80180E));
  old.LoadDB(s48.get());
  EXPECT_TRUE(old.GetAttribute(0x800000));
}

// A leading 01 says that a list follows, a single 00 that there is none. The list opens with tag
// 43, each title has tag 65, its field and its text with a closing zero, and 00 00 ends the list.
// One title "Code" takes 14 bytes.
Bytes Titles(std::initializer_list<std::pair<short, const char*>> titles) {
  Bytes out = Hex("01 00 43");
  for (const auto& [field, title] : titles) out = Cat({out, Hex("00 65"), Short(field), Z(title)});
  return Cat({out, Hex("00 00")});
}

// The name comes back with its length in the first byte, so the text starts at the second.
std::string FieldName(CQuoteBlock& block, short field) {
  Str255 name;
  block.GetFieldName(name, field);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

TEST_F(QuoteBlockTest, OldCustomTitlesStayOnTheFieldTheirColumnShows) {
  struct Case {
    long version;
    short stored, field;
  };
  // The field number of a title is renumbered by version like the contents: 15 becomes 26 from
  // version 39, 19 from 60, and stays 15 in 80.
  const Case cases[] = {{39, 2, 4}, {39, 15, 26}, {60, 15, 19}, {80, 15, 15}, {39, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << ": " << c.stored);
    CQuoteBlock block(5, 50);
    auto s = Reading(c.version, OldTableForm(c.version, ContentIsNumber, Titles({{c.stored, "Mine"}})));
    block.LoadDB(s.get());
    EXPECT_EQ(FieldName(block, c.field), "Mine");
  }
}

TEST_F(QuoteBlockTest, FieldNamesAndCustomTitles) {
  CQuoteBlock block(5, 50);
  EXPECT_EQ(FieldName(block, 2), "Quantity");
  EXPECT_EQ(FieldName(block, 21), "Information");
  EXPECT_EQ(FieldName(block, 23), "Goods total");
  EXPECT_EQ(FieldName(block, 36), "Item");
  EXPECT_EQ(FieldName(block, 37), "");
  EXPECT_EQ(FieldName(block, -4), "");

  CString qty("Qty");
  block.SetFieldName(2, qty);
  CString each("Each");
  block.SetFieldName(11, each);
  EXPECT_EQ(FieldName(block, 2), "Qty");
  Str255 custom;
  EXPECT_TRUE(block.GetFieldNameCustom(custom, 11));
  EXPECT_FALSE(block.GetFieldNameCustom(custom, 5));
  CString again("Amount");
  block.SetFieldName(2, again);
  // Naming field 2 a second time replaces its title; the two items are fields 2 and 11.
  EXPECT_EQ(block.GetFieldNames()->GetNumItems(), 2);
  EXPECT_EQ(FieldName(block, 2), "Amount");

  const Bytes withTitles = Stored(block);
  CQuoteBlock loaded;
  auto s = Reading(kStreamVersion, withTitles);
  loaded.LoadDB(s.get());
  EXPECT_EQ(FieldName(loaded, 11), "Each");

  CString lowerPreset("quantity");
  block.SetFieldName(2, lowerPreset);
  EXPECT_EQ(FieldName(block, 2), "quantity") << "compared exactly";
  // Giving a field its preset name, or an empty one, removes the custom title instead of storing
  // it. With both gone the table stores the single 00 again, just like a new one.
  CString preset("Quantity");
  block.SetFieldName(2, preset);
  CString empty("");
  block.SetFieldName(11, empty);
  EXPECT_EQ(block.GetFieldNames(), nullptr) << "the last removal deletes the list";
  EXPECT_EQ(ToHex(Stored(block)), ToHex(NewTableForm()));
}

TEST_F(QuoteBlockTest, FormatOperationsWorkOnTheSelectedDefinitionOrOnAll) {
  TableWithPane();
  pane->selected = true;
  // One entry column selected: style toggles there only.
  Select(3, 1);
  // The values are font, size, style and alignment, with -1 for those not meant. The flag passed
  // with the query chooses which one is applied.
  TextQuery bold{-1, -1, 1, -1};
  table->SetFontAttr(&bold, kTextSetStyle);
  EXPECT_EQ(table->GetColDef(39).style, 1);
  table->SetFontAttr(&bold, kTextSetStyle);
  EXPECT_EQ(table->GetColDef(39).style, 0);
  TextQuery italic{-1, -1, 2, -1};
  table->SetFontAttr(&italic, kTextSetStyle);
  table->SetFontAttr(&bold, kTextSetStyle);
  TextQuery q;
  table->GetFontQuery(&q);
  // Bold is 1 and italic 2. Each is switched on its own, so together they give 3.
  EXPECT_EQ(q.style, 3);
  EXPECT_EQ(q.size, 12);
  EXPECT_EQ(q.align, kAlignLeftCmd);
  EXPECT_EQ(table->GetColDef(10).style, 1) << "others keep theirs";
  EXPECT_GT(sample->modCount, 0);
  EXPECT_TRUE(table->CanTextStyle());

  // The picture cell has only an alignment.
  Select(2, 0);
  table->GetFontQuery(&q);
  EXPECT_EQ(q.font, -1);
  EXPECT_EQ(q.style, -1);
  EXPECT_EQ(q.align, kAlignLeftCmd);
  EXPECT_FALSE(table->CanTextStyle());
  EXPECT_TRUE(table->CanTextAlign());

  // Nothing selected: every definition, mixed values -2.
  Select(-1, -1);
  table->GetFontQuery(&q);
  EXPECT_EQ(q.font, 21);
  // Definition 0 has size 9 and the others 12, so there is no common size to report, while the
  // font is 21 throughout.
  EXPECT_EQ(q.size, -2);
  EXPECT_EQ(q.style, -2);
  EXPECT_EQ(q.align, -2);
  TextQuery all{20, 14, 1, kAlignCentreCmd};
  table->SetFontAttr(&all, kTextSetFont | kTextSetSize | kTextSetStyle | kTextSetAlign);
  table->GetFontQuery(&q);
  EXPECT_EQ(q.font, 20);
  EXPECT_EQ(q.size, 14);
  // Definitions such as 10 and 14 were bold already. Toggling would have turned them plain and
  // left the styles mixed.
  EXPECT_EQ(q.style, 1) << "set on all, not toggled";
  EXPECT_EQ(q.align, kAlignCentreCmd);
  EXPECT_EQ(table->GetColDef(kPictureDef).size, 14);

  // Borders and margins: the selected definition's, else the block's.
  Select(5, 3);
  table->SetBorderWidth(2);
  // The definition had no border sides, so giving it a width turns on all four (1 + 2 + 4 + 8).
  // Clearing the sides afterwards leaves the width as it was.
  EXPECT_EQ(table->GetColDef(5).borderFlags, 15u);
  table->SetBorderFlag(0);
  EXPECT_EQ(table->GetColDef(5).borderWidth, 2);
  Rect m{1, 2, 3, 4};
  table->SetMargin(&m);
  EXPECT_EQ(table->GetColDef(5).margins.right, 4);
  Select(-1, -1);
  short width = 0;
  long flags = 0;
  table->GetBorderQuery(&width, &flags);
  // The 2 set on definition 5 must not have reached the border of the block.
  EXPECT_EQ(width, 0);
  sample->active = false;
  EXPECT_FALSE(table->CanTextAlign());
}

TEST_F(QuoteBlockTest, LineSizesFollowTheFontBordersAndMargins) {
  TableWithPane();
  laytColDef& def = table->ColDef(10);
  def.borderWidth = 2;
  def.borderFlags = 2 | 8;
  def.margins = Rect{1, 0, 3, 0};
  def.style = 0;
  // The margins passed are those the definition already holds, so the call is here for its effect
  // on the table: the fields above were written through a reference, without the table being told.
  table->SetDefMargin(&def.margins, 10);

  window->Prepare();
  // The port gets the same font, size and style as the definition, so the expected numbers come
  // from the font metrics in use and not from fixed ones.
  plat::TextFont(def.font);
  plat::TextSize(def.size);
  plat::TextFace(0);
  plat::FontInfo info{};
  plat::GetFontInfo(&info);
  short height = 0, baseline = 0;
  table->GetMaxLineSizes(window, 10, &height, &baseline);
  EXPECT_EQ(baseline, 2 + 1 + info.ascent + info.leading + 1);
  // The 8 is two borders of 2 plus the margins 1 and 3. The last 2 is one dot above the text and
  // one below, and the baseline counts only the upper one.
  EXPECT_EQ(height, 8 + info.ascent + info.leading + info.descent + 2);
  short labelHeight = 0, labelBaseline = 0;
  // A label's number is its amount's plus 17, as 22 is to 5 and 37 to 20, so 27 belongs to
  // definition 10.
  table->GetMaxLineSizes(window, 27, &labelHeight, &labelBaseline);
  EXPECT_EQ(labelHeight, height) << "a label answers its amount's";

  // A picture column raises the entry line.
  table->ColDef(39).content = kPictureField;
  table->SetDefMargin(&table->ColDef(39).margins, 39);
  // The picture is in definition 39 but 38 is measured: the columns of the entry line share one
  // height, so the tallest decides for all.
  table->GetMaxLineSizes(window, 38, &height, &baseline);
  EXPECT_GE(baseline, 32);
  EXPECT_GE(height, 32);
  table->SetAttribute(kBlockSmallPictures, true);
  table->SetDefMargin(&table->ColDef(39).margins, 39);
  short small = 0;
  table->GetMaxLineSizes(window, 38, &small, &baseline);
  EXPECT_LT(small, height);

  // The cache follows a size change.
  table->GetMaxLineSizes(window, 3, &height, &baseline);
  // Row 4 shows definition 3, the one measured just before and again after the change.
  Select(4, 0);
  TextQuery big{-1, 36, -1, -1};
  table->SetFontAttr(&big, kTextSetSize);
  short bigger = 0;
  table->GetMaxLineSizes(window, 3, &bigger, &baseline);
  EXPECT_GT(bigger, height);
}

TEST_F(QuoteBlockTest, DamagedTablesFailAndNumbersStayInTheirTables) {
  for (long version : {39L, 47L, 48L, 55L, 65L, 76L, 80L}) {
    const Bytes form = OldTableForm(version, ContentIsNumber, Titles({{3, "Code"}}));
    // The first cut keeps the two bytes of the block's tag. Every shorter form must fail as end of
    // data, so that no half-read table passes for a whole one.
    for (std::size_t cut = 2; cut < form.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << version << " cut at " << cut);
      CQuoteBlock block(5, 50);
      auto s = Reading(version, Bytes(form.begin(), form.begin() + long(cut)));
      EXPECT_EQ(FailureOf([&] { block.LoadDB(s.get()); }), kFailEndOfData);
    }
  }
  CQuoteBlock block(5, 50);
  // The list holds an item with tag 66, where a title has 65.
  Bytes unknown = OldTableForm(80, ContentIsNumber, Hex("01 00 43 00 66 00 00"));
  auto s = Reading(80, unknown);
  EXPECT_EQ(FailureOf([&] { block.LoadDB(s.get()); }), 9);

  struct Totals {
    short stored, loaded;
  };
  // The totals column is held within 1 to 9 on loading: 0 and -5 become 1, 12 becomes 9, and 4
  // stays.
  for (const Totals& t : {Totals{0, 1}, Totals{-5, 1}, Totals{12, 9}, Totals{4, 4}}) {
    Bytes form = NewTableForm();
    // Bytes 51 and 52 follow the 38 bytes of the block part, the one byte for no titles and the 12
    // bytes of positions.
    form[51] = (unsigned char)(t.stored >> 8);
    form[52] = (unsigned char)t.stored;
    CQuoteBlock loaded;
    auto ts = Reading(80, form);
    loaded.LoadDB(ts.get());
    EXPECT_EQ(loaded.GetTotalsCol(), t.loaded) << t.stored;
  }
}

}  // namespace quote_block_test
}  // namespace layouttest

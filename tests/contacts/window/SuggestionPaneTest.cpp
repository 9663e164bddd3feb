// The quote's suggestion pane on its tool panel: the block each new line's
// product brings (its name in bold, its suggestions with the links
// underlined and their braces all but hidden), the second line of a
// product scrolling back instead, the oldest blocks going once the text is
// long, the link under a point, and a click on a link handing its text to
// quick add. Offsets count characters, accented ones too.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contacts/window/CSuggestionPane.h"
#include "framework/core/CString.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "products/records/CPriceObject.h"
#include "quotes/records/CQuoteEntry.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/controls/CDateLookBtn.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/TemplateItemMaker.h"

namespace suggestion_pane_test {

constexpr short kPanelItems = 7991;
constexpr RGBColor kBlue{0, 0, 0xFFFF};
constexpr RGBColor kBlack{0, 0, 0};

// What the application answers for the panel's "@{" item.
class PanelItems : public TemplateItemMaker {
 public:
  // Answers only the suggestions kind, with a pane of the size and place the farm asks for. Null
  // for other kinds means that no view is made here.
  CView* MakeTemplateItem(TemplateItemKind kind, const std::string&, long width, long height, long h, long v,
                          CView* enclosure, CTEMPLFarm* farm, bool) override {
    return kind == TemplateItemKind::kSuggestions ? MakeSuggestionPane(enclosure, farm, width, height, h, v)
                                                  : nullptr;
  }
};

// A pane that notes the quick-add texts of the links clicked instead of
// adding to a quote.
class NotingPane : public CSuggestionPane {
 public:
  using CSuggestionPane::CSuggestionPane;
  std::vector<std::string> followed;

 protected:
  // Copies the text into a string, so the list stays readable after the click has been handled,
  // whatever becomes of the pane's own buffer.
  void FollowLink(const char* text) override { followed.emplace_back(text); }
};

// A quote line linked to a product of that code, name and suggestions.
struct Line {
  // The entry and its product get the same code and name, and the entry is linked to the product,
  // from which the suggestions come. The link is to the member itself, so a Line must stay where
  // it was built.
  Line(const char* code, const char* name, const std::string& suggestions) {
    product.SetProdCode(code);
    product.SetName(name);
    product.SetSuggestions(suggestions.c_str());
    entry.SetProdCode(code);
    entry.SetName(name);
    entry.SetSourceProduct(&product);
  }
  // The link is dropped while both members still exist. They are then destroyed in reverse order
  // of declaration, the entry first and the product last.
  ~Line() { entry.DropSourceLink(); }
  CPriceObject product;
  CQuoteEntry entry;
};

class SuggestionPaneTest : public edittest::EditTextTest {
 protected:
  void SetUp() override {
    EditTextTest::SetUp();
    plat::AddResource({FourCC("DITL"), kPanelItems, "", nlohmann::json::parse(R"({"items":[
        {"kind":"text","rect":[4,4,64,304],"text":"@{"}]})")});
    // Must be set before a farm is built from kPanelItems, since the farm asks this maker for its
    // "@{" item while it is being built. TearDown clears it because `items` dies with the fixture.
    gTemplateItemMaker = &items;
    MakeWindow(edittest::kContent, kProcZoomDocument);
    panel = new CTEMPLFarm(0, window, director, 380, 280, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    panel->SetWantsClicks(true);
    panel->AppendEnvirons(new CDip);
    // Made directly and not through the item maker, so that it can be a NotingPane. Its size and
    // place match the resource's rect: 300 wide, 60 high, at 4, 4.
    pane = new NotingPane(panel, panel, 300, 60, 4, 4);
    pane->SetQuotePane(kSomeQuotePane);
  }
  void TearDown() override {
    gTemplateItemMaker = nullptr;
    // Only the cursor test sets this global. Clearing it after each test keeps the others from
    // depending on the order they run in.
    gOpenLink = 0;
    EditTextTest::TearDown();
  }

  std::string PaneText() { return pane->GetSuggestionText(); }
  TextStyle StyleAt(long offset) {
    TextStyle style;
    pane->GetCharStyle(offset, &style);
    return style;
  }
  // The middle of the character at `offset`, in frame coordinates.
  LongPt MiddleOf(long offset) {
    LongPt left, right;
    pane->GetCharPoint(offset, &left);
    pane->GetCharPoint(offset + 1, &right);
    return {left.v - 3, (left.h + right.h) / 2};
  }
  // The frame's vertical position is how far the text has been scrolled: 0 at the top, growing as
  // later text is brought into view.
  long FrameTop() {
    LongPt position;
    pane->GetPosition(&position);
    return position.v;
  }
  // The point is worked out before the event loop runs, so scroll or restyle the pane before
  // calling this, not during it.
  void Click(long offset) {
    const LongPt at = MiddleOf(offset);
    RunWith([&] { PostClick(GlobalOf(pane, at.h, at.v)); });
  }

  // The click tests' pane answers links itself: a non-null quote pane only
  // says that one is there, and is never used.
  CCustQuoteDisplay* const kSomeQuotePane = reinterpret_cast<CCustQuoteDisplay*>(&items);
  PanelItems items;
  CTEMPLFarm* panel = nullptr;
  NotingPane* pane = nullptr;
};

TEST_F(SuggestionPaneTest, TheToolPanelsItemMakesThePane) {
  auto* farm = new CTEMPLFarm(kPanelItems, window, director, 380, 80, 0, 100, sizFIXEDLEFT, sizFIXEDTOP);
  CView* made = farm->FindMyViewByID(1);
  // GetBasedOn answers for the class asked for, and the cast is made only once a view was found,
  // so a wrong or absent item fails the assertion below instead of crashing.
  auto* suggestions = made ? static_cast<CSuggestionPane*>(made->GetBasedOn(kClassCSuggestionPane)) : nullptr;
  ASSERT_NE(suggestions, nullptr);
  EXPECT_EQ(suggestions->GetQuotePane(), nullptr);
  // Each flag starts as the opposite of what is expected, so a value that GetSpecification fails
  // to write is noticed.
  bool editable = true, selectable = false, stylable = false;
  suggestions->GetSpecification(&editable, &selectable, &stylable);
  EXPECT_FALSE(editable);
  EXPECT_TRUE(selectable);
  EXPECT_TRUE(stylable);
  EXPECT_FALSE(suggestions->CanBeGopher()) << "never the target";
}

TEST_F(SuggestionPaneTest, AResizeHasThePanelsFillWorkOutItsHolesAgain) {
  auto* dip = static_cast<CDip*>(panel->GetEnvironment());
  // Marked valid first, as otherwise the check could pass without the resize having done anything.
  dip->SetHolesValid(true);
  // Only the right edge moves, by 40; the rectangle holds changes to the edges and not a new
  // frame.
  Rect wider{0, 0, 0, 40};
  pane->ResizeFrame(&wider);
  EXPECT_FALSE(dip->GetHolesValid());
}

TEST_F(SuggestionPaneTest, EachLineBringsANamedBlockWithItsLinksStyled) {
  Line cable("ABC", "Cable", "see {2*XYZ} now");
  // Two opening braces and one closing: the link starts at the last "{" before the "}", so only
  // "b" is a link and the first brace stays ordinary text.
  Line plug("XYZ", "Plug", "{a{b}");
  pane->AddSuggestion(&cable.entry);
  pane->AddSuggestion(&plug.entry);
  EXPECT_EQ(PaneText(), "Cable\rsee {2*XYZ} now\rPlug\r{a{b}");
  ASSERT_EQ(pane->GetSuggestionCount(), 2);
  EXPECT_EQ(pane->GetSuggestion(1).start, 0);
  EXPECT_EQ(pane->GetSuggestion(1).length, 22);  // its 21 characters and the separator
  EXPECT_EQ(std::string(*pane->GetSuggestion(1).code), "ABC");
  EXPECT_EQ(pane->GetSuggestion(2).start, 22);
  // "Plug", a return and "{a{b}" make 10 characters, and the separator makes 11. The last block
  // counts its separator although the text does not end with one yet: the lengths add up to 33
  // while the text has 32 characters.
  EXPECT_EQ(pane->GetSuggestion(2).length, 11);

  // The expected look of single characters. Braces within a link are not removed but set in size
  // 1, so offsets in the pane's text still match the text as it was written.
  struct Case {
    long offset;
    short face, size;
    RGBColor colour;
  };
  const Case cases[] = {
      {0, plat::bold, 9, kBlack},        // the name
      {5, plat::normal, 9, kBlack},      // the return after it
      {6, plat::normal, 9, kBlack},      // "s"
      {10, plat::normal, 1, kBlack},     // "{"
      {11, plat::underline, 9, kBlue},   // "2"
      {15, plat::underline, 9, kBlue},   // "Z"
      {16, plat::normal, 1, kBlack},     // "}"
      {17, plat::normal, 9, kBlack},     // " now"
      {21, plat::bold, 9, kBlack},       // the separator
      {22, plat::bold, 9, kBlack},       // "Plug"
      {27, plat::normal, 9, kBlack},     // the first "{", never closed
      {28, plat::normal, 9, kBlack},     // "a"
      {29, plat::normal, 1, kBlack},     // the second "{"
      {30, plat::underline, 9, kBlue},   // "b"
      {31, plat::normal, 1, kBlack},     // "}"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    const TextStyle style = StyleAt(c.offset);
    EXPECT_EQ(style.tsFont, 3);
    EXPECT_EQ(style.tsFace, c.face);
    EXPECT_EQ(style.tsSize, c.size);
    EXPECT_EQ(style.tsColor, c.colour);
  }
}

TEST_F(SuggestionPaneTest, LinksAreBlueOnlyOnScreensOfMoreThanThreeBits) {
  struct Case {
    short depth;
    RGBColor link;
  };
  const Case cases[] = {{1, kBlack}, {4, kBlue}, {32, kBlue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    ASSERT_EQ(plat::SetScreenDepth(c.depth), plat::noErr);
    // Without this the second round's line would count as a repeat of product ABC. The pane would
    // then keep the old block with the colour of the earlier depth.
    pane->ClearSuggestions();
    Line line("ABC", "Cable", "{1*XYZ}");
    pane->AddSuggestion(&line.entry);
    // "Cable" and the return fill offsets 0 to 5 and the brace is at 6, so 7 is the link's first
    // character. The underline is there at every depth; only the colour depends on it.
    EXPECT_EQ(StyleAt(7).tsFace, plat::underline);
    EXPECT_EQ(StyleAt(7).tsColor, c.link);
  }
  // The depth belongs to the screen and not to the pane, so it is left at 32, where links are
  // blue, for the tests that follow.
  ASSERT_EQ(plat::SetScreenDepth(32), plat::noErr);
}

TEST_F(SuggestionPaneTest, BracesInTheNameAreShownAsWritten) {
  Line line("ABC", "Cable {3 m}", "{1*XYZ}");
  pane->AddSuggestion(&line.entry);
  // The name's own brace is at 6 and keeps size 9. The name ends at 10 and the return is 11, so
  // the link's brace at 12 is the first one to be shrunk.
  EXPECT_EQ(StyleAt(6).tsSize, 9);
  EXPECT_EQ(StyleAt(7).tsFace, plat::bold);
  EXPECT_EQ(StyleAt(12).tsSize, 1);
  EXPECT_EQ(StyleAt(13).tsFace, plat::underline);
}

TEST_F(SuggestionPaneTest, AccentedTextIsStyledByCharacters) {
  // The literals are split after the escapes because a hex escape takes in every hex digit that
  // follows: "\x9C1" would be read as one number.
  Line line("\xC3\x9C" "1", "M\xC3\xBC" "sli", "\xC3\xA9t\xC3\xA9 {1*\xC3\x9C" "2} \xC3\xBC");
  pane->AddSuggestion(&line.entry);
  // "Müsli\rété {1*Ü2} ü": the link's braces at 10 and 15.
  EXPECT_EQ(StyleAt(9).tsSize, 9);
  // Counted in UTF-8 bytes this brace would be at 13, as each of the three accented letters before
  // it takes two bytes. A style set by byte offsets would miss it.
  EXPECT_EQ(StyleAt(10).tsSize, 1);
  for (long o = 11; o <= 14; ++o) EXPECT_EQ(StyleAt(o).tsFace, plat::underline) << o;
  EXPECT_EQ(StyleAt(15).tsSize, 1);
  EXPECT_EQ(StyleAt(16).tsFace, plat::normal);
  EXPECT_EQ(StyleAt(17).tsFace, plat::normal);
}

TEST_F(SuggestionPaneTest, NothingForAProductWithoutSuggestions) {
  Line bare("ABC", "Cable", "");
  pane->AddSuggestion(&bare.entry);
  EXPECT_EQ(PaneText(), "");
  EXPECT_EQ(pane->GetSuggestionCount(), 0);
}

TEST_F(SuggestionPaneTest, ASecondLineOfAProductScrollsBackToItsBlock) {
  // Each Line is held by pointer so that it keeps its address when the vector grows, as its entry
  // is linked to the product inside it.
  std::vector<std::unique_ptr<Line>> lines;
  for (int i = 0; i < 8; ++i) {
    const std::string code = "P" + std::to_string(i);
    // All eight share the name and the suggestions, so only the code can tell one block from
    // another. Eight blocks of three lines are far more than fit a pane 60 high, which forces it
    // to scroll.
    lines.push_back(std::make_unique<Line>(code.c_str(), "Part", "line one\rline two"));
    pane->AddSuggestion(&lines.back()->entry);
  }
  const std::string before = PaneText();
  const long bottom = FrameTop();
  ASSERT_GT(bottom, 0) << "the pane shows its newest block at the bottom";

  struct Case {
    const char* code;
    long block;
  };
  // The first block, which starts the text, and one in the middle.
  const Case cases[] = {{"P0", 1}, {"P3", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Has the code of a block already there but different suggestions. The text must stay as it
    // was, so the existing block is shown again and not rewritten.
    Line again(c.code, "Part", "other suggestions");
    pane->AddSuggestion(&again.entry);
    EXPECT_EQ(PaneText(), before);
    EXPECT_EQ(pane->GetSuggestionCount(), 8);
    LongPt name;
    pane->GetCharPoint(pane->GetSuggestion(c.block).start, &name);
    // The block's name is at the top: its baseline within a line's height
    // of the frame's top.
    EXPECT_LT(FrameTop(), name.v);
    // name.v is the baseline of the block's first line. It has to lie below the frame's top, but
    // by no more than the height of one line.
    EXPECT_GE(FrameTop() + pane->GetHeight(0, 1), name.v);
  }
}

TEST_F(SuggestionPaneTest, TheOldestBlocksGoOnceTheTextIsLong) {
  Line a("A", "A", std::string(2996, 'a'));  // with "A\r" and the separator, 3,000 characters
  Line b("B", "B", std::string(2996, 'b'));
  pane->AddSuggestion(&a.entry);
  pane->AddSuggestion(&b.entry);
  ASSERT_EQ(pane->GetSuggestionCount(), 1);
  EXPECT_EQ(std::string(*pane->GetSuggestion(1).code), "B");
  // Dropping the first block moves the remaining one to the start, its record as well as its text.
  // The bold face at offset 0 shows that the styles moved along.
  EXPECT_EQ(pane->GetSuggestion(1).start, 0);
  EXPECT_EQ(PaneText(), "B\r" + std::string(2996, 'b'));
  EXPECT_EQ(StyleAt(0).tsFace, plat::bold);

  // Clearing empties the text and the list of blocks together, so the next block starts again at
  // offset 0.
  pane->ClearSuggestions();
  EXPECT_EQ(PaneText(), "");
  EXPECT_EQ(pane->GetSuggestionCount(), 0);
  Line big("C", "C", std::string(6000, 'c'));
  pane->AddSuggestion(&big.entry);
  EXPECT_EQ(pane->GetSuggestionCount(), 1) << "the newest block stays however long";
  // "C" and the return add 2 to the 6,000 characters. No separator is counted, since nothing
  // follows the block in the text.
  EXPECT_EQ(pane->GetLength(), 6002);
}

TEST_F(SuggestionPaneTest, OnlyCharactersBetweenTheBracesAreOnALink) {
  Line line("ABC", "Cable", "see {2*ABC} now");
  pane->AddSuggestion(&line.entry);
  // "Cable\rsee {2*ABC} now": the link's braces at 10 and 16.
  struct Case {
    long offset;
    bool onLink;
  };
  // 11 and 15 are the first and last characters between the braces, so both ends of the link are
  // covered, along with points in the name and on either side of the link.
  const Case cases[] = {{0, false}, {8, false}, {11, true}, {13, true}, {15, true}, {18, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    LongPt at = MiddleOf(c.offset);
    long start = -1, end = -1;
    EXPECT_EQ(pane->GetLinkBounds(&at, &start, &end), c.onLink);
    if (c.onLink) {
      // The bounds are the offsets of the braces themselves, so the link's text runs from start +
      // 1 up to but not including end: here 11 to 15.
      EXPECT_EQ(start, 10);
      EXPECT_EQ(end, 16);
    }
  }
  // A LongPt holds the vertical part first, so this is 200 down and 20 across, well under the
  // block's two lines.
  LongPt below{200, 20};
  long start = 0, end = 0;
  EXPECT_FALSE(pane->GetLinkBounds(&below, &start, &end)) << "below the text";
}

TEST_F(SuggestionPaneTest, AClickOnALinkHandsItsTextToQuickAddAndMarksIt) {
  Line line("ABC", "Cable", "see {2*ABC} now");
  pane->AddSuggestion(&line.entry);
  Click(13);
  // The text handed on is the whole of what stands between the braces, wherever in it the click
  // fell, and without the braces.
  ASSERT_EQ(pane->followed, std::vector<std::string>{"2*ABC"});
  for (long o = 11; o <= 15; ++o) {
    // A followed link gains italics and loses its blue, over all five characters, so the user can
    // see which links were already used.
    EXPECT_EQ(StyleAt(o).tsFace, plat::italic | plat::underline) << o;
    EXPECT_EQ(StyleAt(o).tsColor, kBlack) << o;
  }
  // The click leaves an empty selection at the link's first character, not at 13 where the mouse
  // went down.
  EXPECT_EQ(Selection(pane), std::make_pair(11L, 11L));

  Click(7);
  EXPECT_EQ(pane->followed.size(), 1u) << "a click beside a link follows nothing";
}

TEST_F(SuggestionPaneTest, WithoutAQuotePaneAClickDoesNothing) {
  Line line("ABC", "Cable", "see {2*ABC} now");
  pane->AddSuggestion(&line.entry);
  pane->SetQuotePane(nullptr);
  // Put somewhere the click would not leave it, so that an unchanged selection proves the click
  // was ignored altogether and not merely kept from following the link.
  pane->SetSelection(2, 2, false);
  Click(13);
  EXPECT_TRUE(pane->followed.empty());
  EXPECT_EQ(StyleAt(13).tsFace, plat::underline);
  EXPECT_EQ(Selection(pane), std::make_pair(2L, 2L));
}

TEST_F(SuggestionPaneTest, TheOpenLinkCursorShowsOverALink) {
  // Tells the pane which cursor to show over links. It must be set before AdjustCursor is called.
  gOpenLink = kOpenLinkCursor;
  Line line("ABC", "Cable", "see {2*ABC} now");
  pane->AddSuggestion(&line.entry);
  // AdjustCursor takes window coordinates while MiddleOf answers in frame coordinates, so each
  // point is converted first.
  auto windowPoint = [&](long offset) {
    const LongPt at = MiddleOf(offset);
    Point p;
    pane->FrameToWind(const_cast<LongPt*>(&at), &p);
    return p;
  };
  pane->AdjustCursor(windowPoint(13), nullptr);
  EXPECT_EQ(plat::GetCursorID(), kOpenLinkCursor);
  // Offset 7 is in "see", beside the link, so the cursor must change back and not stay as the call
  // before left it.
  pane->AdjustCursor(windowPoint(7), nullptr);
  EXPECT_NE(plat::GetCursorID(), kOpenLinkCursor);
}

}  // namespace suggestion_pane_test

// The engine as the print-layout text uses it: line height and baseline
// set from outside, whole lines only, and its own scrap that meets the
// clipboard only when asked.

#include "tests/platform/text/TextEngineFixture.h"

namespace texttest {
namespace text_engine_lines_and_scrap_test {

std::string Clipboard() {
  ScrapRef scrap = nullptr;
  GetCurrentScrap(&scrap);
  Size size = 0;
  if (GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr) return "<none>";
  std::string s(std::size_t(size), '\0');
  GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, s.data());
  return s;
}

void PutClipboard(std::string_view text) {
  // Clearing first removes what an earlier step put there, so that this text is all the clipboard
  // holds.
  ClearCurrentScrap();
  ScrapRef scrap = nullptr;
  GetCurrentScrap(&scrap);
  PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, Size(text.size()), text.data());
}

TEST_F(TextEngineTest, LinesTakeTheHeightAndBaselineSetFromOutside) {
  TextEngine& te = Make(kTextWrapAtViewEdge | kTextMonostyled);
  te.SetText("one\rtwo\rthree");
  SInt32 natural = 0;
  // Measured before any metrics are set, so this is the font's own height, to which the last two
  // cases must return.
  ASSERT_EQ(te.GetLineHeight(0, &natural), noErr);
  struct Case {
    SInt32 height, ascent;
    SInt32 expectHeight;  // 0: the font's own
  };
  // The cases run on one engine in turn, so a height of 0 after 9 also shows that an earlier
  // setting is undone. Zero and negative heights are both reported back as 0.
  const Case cases[] = {{22, 17, 22}, {30, 25, 30}, {9, 7, 9}, {0, 12, 0}, {-4, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    te.SetLineMetrics(c.height, c.ascent);
    const SInt32 h = c.expectHeight ? c.expectHeight : natural;
    SInt32 got = 0, ascent = 0;
    te.GetLineMetrics(&got, &ascent);
    EXPECT_EQ(got, c.expectHeight);
    for (SInt32 line = 0; line < 3; ++line) {
      ASSERT_EQ(te.GetLineHeight(line, &got), noErr);
      EXPECT_EQ(got, h) << line;
    }
    EXPECT_EQ(te.GetTextHeight(), 3 * h);
    if (c.expectHeight) {
      // "three" starts at offset 8, on the third line: its baseline sits
      // the ascent below that line's top.
      TextPoint pt;
      ASSERT_EQ(te.OffsetToPoint(8, &pt), noErr);
      // With height 22 and ascent 17, the baseline of the third line is 2 * 22 + 17 = 61 pixels
      // below the top of the destination.
      EXPECT_EQ(pt.v - te.GetDestRect().top, 2 * h + c.ascent);
      const TextPoint inside{te.GetDestRect().top + 2 * h + 2, te.GetDestRect().left + 1};
      EXPECT_EQ(te.PointToOffset(inside), 8) << "a click on the third line lands on it";
    }
  }
}

TEST_F(TextEngineTest, WholeLinesOnlyLeavesACutLineUndrawn) {
  // A view of two and a half lines of 20 pixels.
  TextEngine& te = Make(kTextWrapAtViewEdge | kTextMonostyled, {10, 10, 60, 310});
  // Line tops fall at 10, 30 and 50. The third line would need to reach 70 but the view ends at
  // 60, so the rectangle "third" covers its visible upper half.
  te.SetLineMetrics(20, 15);
  te.SetText("MMMMMMMM\rMMMMMMMM\rMMMMMMMM");
  const Rect third{50, 10, 60, 310};
  const Rect first{10, 10, 30, 310};
  struct Case {
    bool whole;
    bool thirdInked;
  };
  // The window is not cleared between cases, so the second also requires that drawing removes the
  // ink the first left in the cut line. The third shows that the setting can be switched off
  // again.
  const Case cases[] = {{false, true}, {true, false}, {false, true}};
  for (const Case& c : cases) {
    te.SetDrawWholeLines(c.whole);
    EXPECT_EQ(te.GetDrawWholeLines(), c.whole);
    SetPortWindowPort(window);
    te.Draw();
    EXPECT_EQ(DarkPixels(third) > 0, c.thirdInked) << c.whole;
    EXPECT_GT(DarkPixels(first), 0) << c.whole;
  }
}

TEST_F(TextEngineTest, ItsOwnScrapMeetsTheClipboardOnlyWhenAsked) {
  TextEngine& te = Make();
  PutClipboard("from elsewhere");
  // The scrap belongs to the class, not to one engine, so text from earlier use has to be emptied
  // first.
  TextEngine::SetScrapText("");
  te.SetText("naïve café");
  // Offsets count characters, not UTF-8 bytes: "naïve" takes six bytes but ends at offset 5, and
  // "café" runs from 6 to 10.
  te.SetSelection(0, 5);
  ASSERT_EQ(te.CopyToScrap(), noErr);
  EXPECT_EQ(TextEngine::GetScrapText(), "naïve");
  EXPECT_EQ(Clipboard(), "from elsewhere");
  te.SetSelection(6, 10);
  ASSERT_EQ(te.CutToScrap(), noErr);
  EXPECT_EQ(te.GetText(), "naïve ");
  EXPECT_EQ(TextEngine::GetScrapText(), "café");
  te.SetSelection(3, 3);
  ASSERT_EQ(te.CutToScrap(), noErr);
  EXPECT_EQ(TextEngine::GetScrapText(), "café") << "an empty selection leaves the scrap";
  te.SetSelection(0, 0);
  ASSERT_EQ(te.PasteFromScrap(), noErr);
  EXPECT_EQ(te.GetText(), "cafénaïve ");
  // The caret ends up behind the four pasted characters.
  EXPECT_EQ(Selection(), std::make_pair(4, 4));

  ASSERT_EQ(TextEngine::ScrapToClipboard(), noErr);
  EXPECT_EQ(Clipboard(), "café");
  // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part of
  // the escape. The byte FF never occurs in UTF-8, so it becomes U+FFFD, the bytes EF BF BD.
  PutClipboard("a\xFF" "b");
  ASSERT_EQ(TextEngine::ClipboardToScrap(), noErr);
  EXPECT_EQ(TextEngine::GetScrapText(), "a\xEF\xBF\xBD" "b") << "bad bytes arrive as replacement characters";
  ClearCurrentScrap();
  // A clipboard without text is no error, and it empties the scrap instead of leaving the old text
  // there.
  ASSERT_EQ(TextEngine::ClipboardToScrap(), noErr);
  EXPECT_EQ(TextEngine::GetScrapText(), "");
  ASSERT_EQ(te.PasteFromScrap(), noErr);
  EXPECT_EQ(te.GetText(), "cafénaïve ") << "nothing to paste";
  ASSERT_EQ(TextEngine::ScrapToClipboard(), noErr);
  EXPECT_EQ(Clipboard(), "<none>") << "an empty scrap leaves the clipboard alone";
}

}  // namespace text_engine_lines_and_scrap_test
}  // namespace texttest

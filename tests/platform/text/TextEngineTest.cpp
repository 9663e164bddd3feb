/*
 * Drives a text editing engine through its public calls and through synthetic keys, clicks, wheel
 * moves and drags, then compares text, selection, scroll position and screen pixels with expected
 * values. Engine tests begin with the fixture's Make, whose engine then receives what Type, Press
 * and ClickAt send, while Selection, PointOf and the pixel counters read the result back. Several
 * tests run a table of cases, some with a new engine for each and some on one engine whose state
 * carries from case to case. Offsets count characters, not bytes, and rectangles are written top,
 * left, bottom, right. Two tests at the host level need no engine: they feed host input in and
 * read the posted events from the queue.
 */
#include "TextEngineFixture.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/cursors/Cursors.h"
#include "platform/draw/Screen.h"
#include "platform/host/Host.h"

namespace text_engine_test {

using namespace texttest;

// Mixes characters of one, two, three and four bytes, so a mix-up of bytes and characters shows at
// once. By offset: ï is 2, the second word is 6 to 10, 日 is 11, 本 is 12 and the emoji is 14.
// Expected numbers throughout the tests rest on this layout, so changing the string means
// recounting them.
const char* const kMixed = "naïve café 日本 🙂";  // 15 characters, 24 bytes

// One thing the user does: type text, or press a key with modifiers.
struct Step {
  // Null marks the step as a key press; the loop that runs the steps then reads key and modifiers
  // instead.
  const char* type = nullptr;
  Key key;
  UInt32 modifiers = 0;
};
Step Typed(const char* text) { return {text, {}, 0}; }
Step Pressed(Key key, UInt32 modifiers = 0) { return {nullptr, key, modifiers}; }

// Each row sets a text and a selection, runs its steps and checks text, selection and byte length.
// Rows are independent because every one gets its own engine.
TEST_F(TextEngineTest, EditingScripts) {
  struct Case {
    const char* name;
    const char* text;
    // Character offsets; equal values mean an insertion point.
    TextOffset selStart, selEnd;
    std::vector<Step> steps;
    const char* want;
    TextOffset wantStart, wantEnd;
  };
  // Expected offsets come from counting characters. In "abcdef\rx\rabcdef" the lines start at 0, 7
  // and 9: down from column 5 passes the one-letter line and must land at 9 + 5 = 14, so the
  // column aimed at has to survive the short line. In "a\r\nb" the CR LF fills offsets 1 and 2,
  // and a single arrow press goes from 1 to 3.
  const Case cases[] = {
      {"typing mixed scripts", "", 0, 0, {Typed(kMixed)}, kMixed, 15, 15},
      {"backspace takes the emoji whole", "", 0, 0, {Typed(kMixed), Pressed(kBackspace)}, "naïve café 日本 ", 14, 14},
      {"backspace over a two-byte letter", kMixed, 3, 3, {Pressed(kBackspace)}, "nave café 日本 🙂", 2, 2},
      {"shift-left extends, typing replaces", "naïve café 日本", 13, 13,
       {Pressed(kLeft, shiftKey), Pressed(kLeft, shiftKey), Typed("x")}, "naïve café x", 12, 12},
      {"shift-right then shift-left shrinks", kMixed, 0, 0,
       {Pressed(kRight, shiftKey), Pressed(kRight, shiftKey), Pressed(kRight, shiftKey), Pressed(kLeft, shiftKey)},
       kMixed, 0, 2},
      {"left collapses a selection to its start", "hello", 1, 4, {Pressed(kLeft)}, "hello", 1, 1},
      {"right collapses a selection to its end", "hello", 1, 4, {Pressed(kRight)}, "hello", 4, 4},
      {"option-left by words", "naïve café 日本", 13, 13, {Pressed(kLeft, optionKey)}, "naïve café 日本", 11, 11},
      {"option-left twice", "naïve café 日本", 13, 13, {Pressed(kLeft, optionKey), Pressed(kLeft, optionKey)},
       "naïve café 日本", 6, 6},
      {"option-right by words", kMixed, 0, 0, {Pressed(kRight, optionKey)}, kMixed, 5, 5},
      {"shift-option-right selects a word", kMixed, 6, 6, {Pressed(kRight, optionKey | shiftKey)}, kMixed, 6, 10},
      {"command-right to the line's end", "ab\rcd", 0, 0, {Pressed(kRight, cmdKey)}, "ab\rcd", 2, 2},
      {"command-left to the line's start", "ab\rcd", 4, 4, {Pressed(kLeft, cmdKey)}, "ab\rcd", 3, 3},
      {"command-down to the text's end", "ab\rcd", 0, 0, {Pressed(kDown, cmdKey)}, "ab\rcd", 5, 5},
      {"right passes CR LF as one", "a\r\nb", 1, 1, {Pressed(kRight)}, "a\r\nb", 3, 3},
      {"backspace takes CR LF whole", "a\r\nb", 3, 3, {Pressed(kBackspace)}, "ab", 1, 1},
      {"forward delete takes CR LF whole", "a\r\nb", 1, 1, {Pressed(kForwardDelete)}, "ab", 1, 1},
      {"forward delete of the emoji", kMixed, 14, 14, {Pressed(kForwardDelete)}, "naïve café 日本 ", 14, 14},
      {"forward delete at the end does nothing", "ab", 2, 2, {Pressed(kForwardDelete)}, "ab", 2, 2},
      {"backspace at the start does nothing", "ab", 0, 0, {Pressed(kBackspace)}, "ab", 0, 0},
      {"backspace deletes a selection", kMixed, 6, 11, {Pressed(kBackspace)}, "naïve 日本 🙂", 6, 6},
      {"return breaks the line with CR", "ab", 1, 1, {Pressed(kReturn)}, "a\rb", 2, 2},
      {"tab is typed", "ab", 1, 1, {Pressed(kTab)}, "a\tb", 2, 2},
      {"left passes CR LF as one", "a\r\nb", 3, 3, {Pressed(kLeft)}, "a\r\nb", 1, 1},
      {"down keeps the column across a short line", "abcdef\rx\rabcdef", 5, 5, {Pressed(kDown), Pressed(kDown)},
       "abcdef\rx\rabcdef", 14, 14},
      {"up from the first line goes to the start", "abc\rdef", 2, 2, {Pressed(kUp)}, "abc\rdef", 0, 0},
      {"down from the last line goes to the end", "abc\rdef", 5, 5, {Pressed(kDown)}, "abc\rdef", 7, 7},
      {"shift-down extends a line", "abc\rdef", 1, 1, {Pressed(kDown, shiftKey)}, "abc\rdef", 1, 5},
  };
  for (const Case& c : cases) {
    TextEngine& te = Make();
    ASSERT_EQ(te.SetText(c.text), noErr);
    ASSERT_EQ(te.SetSelection(c.selStart, c.selEnd), noErr);
    for (const Step& s : c.steps) {
      // A press must be reported as handled even when it changes nothing, as with backspace at the
      // start of the text; otherwise the key would pass on to someone else.
      if (s.type) Type(s.type);
      else EXPECT_TRUE(Press(s.key, s.modifiers)) << c.name;
    }
    EXPECT_EQ(te.GetText(), c.want) << c.name;
    EXPECT_EQ(Selection(), std::make_pair(c.wantStart, c.wantEnd)) << c.name;
    // Compares bytes, unlike the selection check above: for kMixed it expects 24 where the offsets
    // end at 15.
    EXPECT_EQ(te.GetByteLength(), std::string(c.want).size()) << c.name;
  }
}

// Refused keys must answer false and leave the text alone, because the caller uses that answer to
// offer the key elsewhere.
TEST_F(TextEngineTest, KeysThatAreNotTheEngines) {
  TextEngine& te = Make();
  te.SetText("ab");
  EXPECT_FALSE(Press({'c', 0x08}, cmdKey)) << "Command keys are menu shortcuts";
  EXPECT_FALSE(Press({0x1B, 0x35})) << "Escape";
  EXPECT_FALSE(Press({0x01, 0x73})) << "Home is the pane's to scroll";
  // A key-up carrying a printable character: the engine must look at the event's kind, or each
  // letter would be typed twice.
  Event up;
  up.eventClass = kEventClassKeyboard;
  up.kind = kEventRawKeyUp;
  up.character = 'x';
  EXPECT_FALSE(te.HandleKey(up));
  EXPECT_EQ(te.GetText(), "ab");

  TextEngine& field = Make(kTextSingleLine);
  field.SetText("one");
  EXPECT_FALSE(Press(kReturn)) << "a one-line field leaves Return to its dialog";
  field.SetSelection(kTextEnd, kTextEnd);
  // Line breaks cannot stay in a one-line field, so each becomes a space, and CR LF counts as one
  // break: "\rtwo\r\nthree" turns into " two three" with single spaces.
  field.ReplaceSelection("\rtwo\r\nthree");
  EXPECT_EQ(field.GetText(), "one two three");
  EXPECT_EQ(field.CountLines(), 1);
}

TEST_F(TextEngineTest, LinesBreakAtCrLfAndCrLf) {
  TextEngine& te = Make(kTextNoOptions);
  // The characters are a0 CR1 b2 LF3 c4 CR5 LF6 d7 CR8, nine in all. Lines start after each break,
  // at 0, 2, 4 and 7, and the final CR opens an empty fifth line at 9, which is also the text's
  // length.
  te.SetText("a\rb\nc\r\nd\r");
  EXPECT_EQ(te.GetLength(), 9);
  ASSERT_EQ(te.CountLines(), 5);
  const TextOffset starts[] = {0, 2, 4, 7, 9};
  for (SInt32 line = 0; line < 5; ++line) {
    TextOffset start = -1;
    ASSERT_EQ(te.GetLineStart(line, &start), noErr);
    EXPECT_EQ(start, starts[line]) << line;
    // A line's start belongs to that line and not to the one before, even at offset 9, where the
    // last line holds no characters.
    EXPECT_EQ(te.LineOfOffset(starts[line]), line);
    SInt32 height = 0;
    ASSERT_EQ(te.GetLineHeight(line, &height), noErr);
    EXPECT_GT(height, 8);
  }
  // Line indexes run from 0 to 4 here, so 5 is the first bad one. The index is refused even though
  // no place for the result is given.
  EXPECT_EQ(te.GetLineStart(5, nullptr), kTextInvalidLineErr);
  EXPECT_EQ(te.GetLineHeight(-1, nullptr), kTextInvalidLineErr);
  EXPECT_EQ(te.GetTextHeight(), te.GetTextBounds().Height());

  // Joining two lines and splitting them again keeps the count right.
  te.ReplaceText(1, 2, "");
  EXPECT_EQ(te.GetText(), "ab\nc\r\nd\r");
  EXPECT_EQ(te.CountLines(), 4);
  te.ReplaceText(4, 5, "");  // the CR of CR LF: an LF alone still breaks
  EXPECT_EQ(te.GetText(), "ab\nc\nd\r");
  EXPECT_EQ(te.CountLines(), 4);
  te.ReplaceText(4, 4, "\r");  // and a CR before it makes one break again
  EXPECT_EQ(te.CountLines(), 4);
  te.ReplaceText(3, 4, "");  // c goes: the CR of the line before meets the LF
  // An LF followed by CR LF is two breaks, not one. The four lines are "ab", an empty one, "d" and
  // the empty one after the last CR.
  EXPECT_EQ(te.GetText(), "ab\n\r\nd\r");
  EXPECT_EQ(te.CountLines(), 4);
}

// Decoding replaces each byte that is not part of a valid character, not each broken sequence, by
// U+FFFD. Three bytes of an encoded surrogate therefore give three replacements.
TEST_F(TextEngineTest, InvalidUtf8BecomesOneReplacementABadByte) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  // The literals are split before b and c because those are hex digits: without the split they
  // would be read as part of the \x escape.
  const Case cases[] = {
      {"stray byte", "a\xFF" "b", "a" + fffd + "b"},
      {"cut-off character", "b\xE6\x97" "c", "b" + fffd + fffd + "c"},
      {"overlong slash", "\xC0\xAF", fffd + fffd},
      {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"valid text unchanged", kMixed, kMixed},
  };
  for (const Case& c : cases) {
    TextEngine& te = Make();
    te.SetText(c.in);
    EXPECT_EQ(te.GetText(), c.want) << c.name;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives one per
    // character. The cut-off case wants 1 + 3 + 3 + 1 = 8 bytes but a length of 4.
    EXPECT_EQ(te.GetLength(), TextOffset(std::count_if(c.want.begin(), c.want.end(), [](char ch) { return (UInt8(ch) & 0xC0) != 0x80; }))) << c.name;
    // Typed in the middle and pasted, the same.
    te.SetText("[]");
    // Puts the insertion point between the brackets, so that the bad bytes have valid neighbours
    // on both sides and neither bracket may be swallowed.
    te.SetSelection(1, 1);
    te.ReplaceSelection(c.in);
    EXPECT_EQ(te.GetText(), "[" + c.want + "]") << c.name;
  }
}

TEST_F(TextEngineTest, OffsetsCountCharactersAndClamp) {
  TextEngine& te = Make();
  te.SetText(kMixed);
  EXPECT_EQ(te.GetLength(), 15);
  EXPECT_EQ(te.GetByteLength(), 24u);
  struct Case {
    TextOffset offset;
    std::size_t byte;
  };
  // Byte 4 for offset 3 shows the two bytes of ï, and 16 for offset 12 the three bytes of 日.
  // Offsets outside 0 to 15 are pulled to the nearest end, so 99 gives 24 and -3 gives 0.
  const Case map[] = {{0, 0}, {2, 2}, {3, 4}, {10, 12}, {11, 13}, {12, 16}, {14, 20}, {15, 24}, {99, 24}, {-3, 0}};
  for (const Case& c : map) EXPECT_EQ(te.ByteIndexOfOffset(c.offset), c.byte) << c.offset;
  struct Back {
    std::size_t byte;
    TextOffset offset;
  };
  // A byte inside a character belongs to that character.
  const Back back[] = {{0, 0}, {3, 2}, {4, 3}, {14, 11}, {21, 14}, {23, 14}, {24, 15}, {1000, 15}};
  for (const Back& b : back) EXPECT_EQ(te.OffsetOfByteIndex(b.byte), b.offset) << b.byte;
  EXPECT_EQ(te.CharacterAt(14), 0x1F642u);
  EXPECT_EQ(te.CharacterAt(2), 0xEFu);
  // The offset at the end of the text holds no character, and the answer is 0 rather than an
  // error.
  EXPECT_EQ(te.CharacterAt(15), 0u);

  te.SetSelection(-5, 1000);
  EXPECT_EQ(Selection(), std::make_pair(0, 15));
  te.SetSelection(9, 4);
  EXPECT_EQ(Selection(), std::make_pair(4, 4)) << "start beyond end: an insertion point at end";
  EXPECT_EQ(te.GetText(12, 1000), "本 🙂");
  // A reversed range is read as 11 to 13 here, whereas SetSelection collapses a reversed pair to
  // its end. The two calls must not share one rule for this.
  EXPECT_EQ(te.GetText(13, 11), "日本");
  // Both offsets clamp to the length, 15, so the call appends. The insertion point moves from 4 to
  // just after the new character, at 16.
  te.ReplaceText(100, 200, "!");
  EXPECT_EQ(te.GetText(14, kTextEnd), "🙂!");
  EXPECT_EQ(Selection(), std::make_pair(16, 16));
}

TEST_F(TextEngineTest, StyleRunsAndContinuousAttributes) {
  TextEngine& te = Make();
  te.SetText("abcdef\rghi");
  TextStyle bold;
  bold.tsFace = plat::bold;
  ASSERT_EQ(te.SetStyle(kTextDoFace, bold, 2, 4), noErr);
  TextStyle red;
  red.tsColor = {0xFFFF, 0, 0};
  // Overlaps the bold range at offset 3 alone. The two attributes are set by separate masks, so
  // character 3 ends up bold and red, and the text splits into five runs at 2, 3, 4 and 9.
  ASSERT_EQ(te.SetStyle(kTextDoColor, red, 3, 9), noErr);

  const std::vector<TextStyleRun> runs = te.GetStyleRuns(0, kTextEnd);
  ASSERT_EQ(runs.size(), 5u);
  struct Want {
    TextOffset start, end;
    Style face;
    bool red;
  };
  const Want want[] = {{0, 2, normal, false}, {2, 3, plat::bold, false}, {3, 4, plat::bold, true},
                       {4, 9, normal, true}, {9, 10, normal, false}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(runs[i].start, want[i].start) << i;
    EXPECT_EQ(runs[i].end, want[i].end) << i;
    EXPECT_EQ(runs[i].style.tsFace, want[i].face) << i;
    EXPECT_EQ(runs[i].style.tsColor == red.tsColor, want[i].red) << i;
  }
  // Counts runs that touch the range, even partly: 2 to 3, 3 to 4, and 4 to 9, which reaches past
  // 6.
  EXPECT_EQ(te.CountStyleRuns(2, 6), 3u);
  TextStyleRun run;
  // The index counts from the first run touching the range 1 to 5. Run 0 is the one from 0 to 2,
  // so index 1 is the bold one from 2 to 3.
  EXPECT_EQ(te.GetStyleRun(1, 1, 5, &run), noErr);
  EXPECT_EQ(run.start, 2);
  EXPECT_EQ(run.end, 3);
  EXPECT_EQ(te.GetStyleRun(9, 1, 5, &run), kTextInvalidRunIndexErr);
  // An empty range answers the run that holds the character there.
  EXPECT_EQ(te.GetStyleRun(0, 5, 5, &run), noErr);
  // The run reports its own start, 4, and is not cut to the range that was asked about, which
  // begins at 5.
  EXPECT_EQ(run.start, 4);
  EXPECT_EQ(run.style.tsColor, red.tsColor);

  struct Case {
    TextOffset start, end;
    TextStyleMode want;
  };
  // The returned mask holds the attributes that are the same across the whole selection. From 1 to
  // 3, character 1 is plain and character 2 bold, both in the default colour, so the face bit
  // drops out and the colour bit stays.
  const Case continuous[] = {
      {2, 4, kTextDoAll & ~kTextDoColor},  // bold throughout, colour differs
      {1, 3, kTextDoFont | kTextDoSize | kTextDoColor},
      {2, 3, kTextDoAll},
      {3, 6, kTextDoFont | kTextDoSize | kTextDoColor},
      {0, 10, kTextDoFont | kTextDoSize},
  };
  for (const Case& c : continuous) {
    te.SetSelection(c.start, c.end);
    TextStyle got;
    EXPECT_EQ(te.GetContinuousStyle(kTextDoAll, &got), c.want) << c.start << ".." << c.end;
  }
  te.SetSelection(0, 10);
  TextStyle got;
  EXPECT_EQ(te.GetContinuousStyle(kTextDoFont, &got), kTextDoFont) << "only the bits asked for";

  // Toggling a face flips it run by run.
  te.SetStyle(kTextDoFace | kTextToggleFace, bold, 1, 3);
  EXPECT_EQ(te.GetStyleRuns(1, 2)[0].style.tsFace, plat::bold);
  EXPECT_EQ(te.GetStyleRuns(2, 3)[0].style.tsFace, normal);

  // New text as a whole takes the default style.
  te.SetText("new");
  ASSERT_EQ(te.GetStyleRuns(0, kTextEnd).size(), 1u);
  TextStyle def;
  te.GetDefaultStyle(&def);
  EXPECT_EQ(te.GetStyleRuns(0, kTextEnd)[0].style, def);
}

TEST_F(TextEngineTest, TypedTextTakesTheInsertionStyle) {
  TextEngine& te = Make();
  te.SetText("ab");
  TextStyle big;
  big.tsSize = 24;
  te.SetSelection(2, 2);
  // With an insertion point there is nothing to restyle, so the engine has to remember the size
  // until the next typing. The run count stays 1 until then and becomes 2 once "cd" goes in at
  // offset 2.
  te.SetSelectionStyle(kTextDoSize, big);
  EXPECT_EQ(te.GetStyleRuns(0, kTextEnd).size(), 1u) << "no character changed";
  Type("cd");
  const auto runs = te.GetStyleRuns(0, kTextEnd);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].start, 2);
  EXPECT_EQ(runs[1].style.tsSize, 24);
  SInt32 height = 0;
  te.GetLineHeight(0, &height);
  EXPECT_GT(height, 24) << "the line grew for the larger letters";
  // Replacing a selection keeps the first replaced character's style.
  te.SetSelection(2, 4);
  Type("x");
  // The typed x replaces "cd", whose size was 24, and has to take that size rather than the
  // default.
  EXPECT_EQ(te.GetStyleRuns(2, 3)[0].style.tsSize, 24);
}

TEST_F(TextEngineTest, MonostyledTextHasOneStyle) {
  TextEngine& te = Make(kTextMonostyled | kTextWrapAtViewEdge);
  te.SetText("abcdef");
  TextStyle s;
  s.tsFont = kFontTimes;
  s.tsSize = 18;
  s.tsFace = plat::bold;
  // Asks for characters 2 to 4, but with the monostyled option the whole text takes the style, and
  // so does the default style.
  te.SetStyle(kTextDoAll, s, 2, 4);
  const auto runs = te.GetStyleRuns(0, kTextEnd);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].style, s);
  TextStyle def;
  te.GetDefaultStyle(&def);
  EXPECT_EQ(def.tsFont, kFontTimes);
  // Emptying the text removes every character that carried the style, so the x typed next can get
  // it from the default alone.
  te.SetText("");
  Type("x");
  EXPECT_EQ(te.GetStyleRuns(0, 1)[0].style, s);
}

TEST_F(TextEngineTest, PointsAndOffsetsRoundTrip) {
  // The frame is 120 pixels wide, narrow enough to wrap the first paragraph. The text also holds
  // CR LF and an empty line, so the round trip crosses each kind of line end.
  TextEngine& te = Make(kTextWrapAtViewEdge, {10, 10, 210, 130});
  te.SetText(std::string(kMixed) + " wrapping well past the right edge\rand 日本語 🙂 again\r\n\rend");
  ASSERT_GT(te.CountLines(), 4) << "the first paragraph wraps";
  const TextRect dest = te.GetDestRect();
  for (TextOffset o = 0; o <= te.GetLength(); ++o) {
    // The offset between CR and LF is not a place the caret can stand, so no point maps back to it
    // and the round trip would fail there.
    if (te.CharacterAt(o - 1) == '\r' && te.CharacterAt(o) == '\n') continue;  // inside CR LF
    TextPoint pt;
    ASSERT_EQ(te.OffsetToPoint(o, &pt), noErr);
    // The point's v lies at the lower part of the line, so going up 2 pixels stays within the same
    // line; using v itself could fall on the line below.
    EXPECT_EQ(te.PointToOffset({pt.v - 2, pt.h}), o) << o;
    EXPECT_GE(pt.h, dest.left);
    EXPECT_LE(pt.h, dest.right) << o;
  }
  // Counting line heights from the top until they reach the point's v
  // finds the offset's line, from 1.
  for (TextOffset o : {0, 20, 40, te.GetLength()}) {
    TextPoint pt;
    te.OffsetToPoint(o, &pt);
    SInt32 sum = 0, line = 0, height = 0;
    while (sum < pt.v - dest.top && te.GetLineHeight(line, &height) == noErr) sum += height, ++line;
    EXPECT_EQ(line, te.LineOfOffset(o) + 1) << o;
  }
  EXPECT_EQ(te.PointToOffset({dest.top - 1, dest.left + 5}), -1) << "above the text";
  EXPECT_EQ(te.PointToOffset({dest.top + te.GetTextHeight(), dest.left + 5}), -1) << "below it";
  TextOffset second = 0;
  te.GetLineStart(1, &second);
  EXPECT_EQ(te.PointToOffset({dest.top + 3, dest.left + 500}), second - 1) << "right of a wrapped line: before its space";
  te.SetText("");
  EXPECT_EQ(te.PointToOffset({dest.top + 3, dest.left + 3}), -1) << "no text";
}

// One call of the scroll callback, kept so that tests can count the calls and compare their
// arguments.
struct ScrollCall {
  SInt32 value, max;
  UInt32 orientation;
};

std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "line " + std::to_string(i) + (i + 1 < n ? "\r" : "");
  return s;
}

TEST_F(TextEngineTest, ScrollingAnswersWhatItReallyScrolled) {
  TextEngine& te = Make(kTextWrapAtViewEdge | kTextVerticalScrollBar, {10, 10, 110, 210});
  std::vector<ScrollCall> calls;
  te.SetScrollCallback([&](SInt32 v, SInt32 max, UInt32 o) { calls.push_back({v, max, o}); });
  te.SetText(Lines(30));
  SInt32 maxV = 0, maxH = 0;
  te.GetScrollMax(&maxV, &maxH);
  // The view runs from 10 to 110, so 100 pixels of the text show at once and the rest is the
  // scroll range.
  EXPECT_EQ(maxV, te.GetTextHeight() - 100);
  EXPECT_EQ(maxH, 0) << "wrapped text does not scroll sideways";
  EXPECT_EQ(te.GetTextViewRect(), (Rect{10, 10, 110, 194})) << "the bar's room";

  struct Case {
    SInt32 by, want;
  };
  // The order matters, since each row starts where the one before left off: 50 goes to 50, -100
  // can give back just 50, -10 finds the top, 100000 stops at maxV, and the last row returns to 0.
  const Case cases[] = {{50, 50}, {-100, -50}, {-10, 0}, {100000, maxV}, {1, 0}, {-maxV - 5, -maxV}};
  SInt32 at = 0;
  for (const Case& c : cases) {
    // Starting at 99 makes sure that a result of 0 was written by Scroll and not left over.
    SInt32 dv = 99, dh = 99;
    te.Scroll(c.by, 0, &dv, &dh);
    EXPECT_EQ(dv, c.want) << c.by;
    EXPECT_EQ(dh, 0);
    at += dv;
    SInt32 v = -1;
    te.GetScrollPosition(&v, nullptr);
    EXPECT_EQ(v, at);
    // Scrolling moves the destination rectangle up by the scrolled distance while the view stays
    // put, so the two positions must agree after every step.
    EXPECT_EQ(te.GetDestRect().top, 10 - at);
  }
  EXPECT_TRUE(calls.empty()) << "Scroll is the caller's own: no callback";

  // Typing at the end, below the view, scrolls by itself and says so.
  te.SetSelection(kTextEnd, kTextEnd);
  Type("x");
  ASSERT_FALSE(calls.empty());
  SInt32 v = 0;
  te.GetScrollPosition(&v, nullptr);
  te.GetScrollMax(&maxV, nullptr);
  EXPECT_EQ(calls.back().orientation, kTextVertical);
  EXPECT_EQ(calls.back().value, v);
  EXPECT_EQ(calls.back().max, maxV);
  EXPECT_EQ(v, maxV);
  calls.clear();
  Press(kReturn);
  // One Return may report once at most, although it changes both the range and the position; a
  // second call would make a pane update its bar twice.
  ASSERT_EQ(calls.size(), 1u) << "a new line past the bottom";
  EXPECT_GT(calls[0].value, v);

  // Going back to the top with the keys.
  calls.clear();
  Press(kUp, cmdKey);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].value, 0);
}

TEST_F(TextEngineTest, OneLineFieldScrollsSideways) {
  // The field shows 100 pixels across, less than the typed text needs, so keeping the caret in
  // view forces a sideways scroll.
  TextEngine& te = Make(kTextSingleLine, {10, 10, 30, 110});
  std::vector<ScrollCall> calls;
  te.SetScrollCallback([&](SInt32 v, SInt32 max, UInt32 o) { calls.push_back({v, max, o}); });
  Type("a line of text much wider than the field");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().orientation, kTextHorizontal);
  SInt32 h = 0;
  te.GetScrollPosition(nullptr, &h);
  EXPECT_EQ(calls.back().value, h);
  EXPECT_GT(h, 0);
  TextPoint caret;
  te.OffsetToPoint(te.GetLength(), &caret);
  EXPECT_LT(caret.h, 110) << "the caret shows";
  EXPECT_GE(caret.h, 10);
  calls.clear();
  Press(kLeft, cmdKey);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].value, 0);
  // A sideways wheel scrolls it too.
  Event wheel;
  wheel.eventClass = kEventClassMouse;
  wheel.kind = kEventMouseWheelMoved;
  // Axis 0 is the sideways one and axis 1, used in the next test, the vertical one. The field was
  // just scrolled back to 0, so a negative delta has room to move it.
  wheel.wheelAxis = 0;
  wheel.wheelDelta = -1;
  EXPECT_TRUE(te.HandleWheel(wheel));
  EXPECT_EQ(calls.back().orientation, kTextHorizontal);
  EXPECT_GT(calls.back().value, 0);
}

TEST_F(TextEngineTest, WheelAndOwnScrollBarScrollAndCallBack) {
  TextEngine& te = Make(kTextWrapAtViewEdge | kTextVerticalScrollBar, {10, 10, 110, 210});
  std::vector<ScrollCall> calls;
  te.SetScrollCallback([&](SInt32 v, SInt32 max, UInt32 o) { calls.push_back({v, max, o}); });
  te.SetText(Lines(30));
  SInt32 lineHeight = 0;
  te.GetLineHeight(0, &lineHeight);

  Event wheel;
  wheel.eventClass = kEventClassMouse;
  wheel.kind = kEventMouseWheelMoved;
  wheel.wheelAxis = 1;
  wheel.wheelDelta = -1;  // towards the user: later text
  EXPECT_TRUE(te.HandleWheel(wheel));
  ASSERT_EQ(calls.size(), 1u);
  // One notch of the wheel moves three lines, and the sign is reversed: a negative delta raises
  // the scroll value.
  EXPECT_EQ(calls[0].value, 3 * lineHeight);
  EXPECT_EQ(calls[0].orientation, kTextVertical);
  // Five notches ask for fifteen lines up with just three to give, so the value stops at 0. The
  // call still counts as handled because something moved.
  wheel.wheelDelta = 5;
  EXPECT_TRUE(te.HandleWheel(wheel));
  EXPECT_EQ(calls.back().value, 0);
  EXPECT_FALSE(te.HandleWheel(wheel)) << "nothing above the top";

  // The bar's down arrow, held for two polls after the press.
  calls.clear();
  // The bar fills the view's right 16 pixels, 194 to 210, and this point is near its bottom end.
  // The press and the two held polls make three calls, ending three lines down.
  const Point arrow{105, 202};
  EXPECT_TRUE(ClickAt(arrow, 0, 1, {{arrow, true}, {arrow, true}, {arrow, false}}));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls.back().value, 3 * lineHeight);
  EXPECT_EQ(Selection(), std::make_pair(0, 0)) << "the bar is no click in the text";
}

TEST_F(TextEngineTest, ClicksPlaceExtendAndSelectWords) {
  TextEngine& te = Make();
  te.SetText("naïve café 日本 🙂\rsecond line");
  ClickAt(PointOf(7));
  EXPECT_EQ(Selection(), std::make_pair(7, 7));
  // A shift-click keeps the place of the plain click, 7, as the anchor. That is why the next one,
  // at 3, gives 3 to 7 and not 3 to 13.
  ClickAt(PointOf(13), shiftKey);
  EXPECT_EQ(Selection(), std::make_pair(7, 13));
  ClickAt(PointOf(3), shiftKey);
  EXPECT_EQ(Selection(), std::make_pair(3, 7)) << "extends from the first click";
  const Point inCafe = PointOf(8);
  // Two pixels right of the boundary puts the click inside the letter f, so the word 6 to 10 is
  // hit beyond doubt.
  ClickAt({inCafe.v, SInt16(inCafe.h + 2)}, 0, 2);
  EXPECT_EQ(Selection(), std::make_pair(6, 10)) << "a double click selects the word";
  ClickAt(PointOf(20), 0, 2);
  EXPECT_EQ(Selection(), std::make_pair(16, 22)) << "on the next line";
  // The drag begins in the word 6 to 10 and ends in "second", which is 16 to 22 after the CR at
  // 15. Both words are taken whole.
  ClickAt(PointOf(7), 0, 2, {{PointOf(18), true}, {PointOf(18), false}});
  EXPECT_EQ(Selection(), std::make_pair(6, 22)) << "dragging after a double click goes by words";
  EXPECT_FALSE(ClickAt({5, 5})) << "outside the view";
  ClickAt({150, 100});
  EXPECT_EQ(Selection(), std::make_pair(te.GetLength(), te.GetLength())) << "below the text: its end";
}

TEST_F(TextEngineTest, DraggingSelectsAndScrollsPastTheEdge) {
  TextEngine& te = Make(kTextWrapAtViewEdge, {10, 10, 110, 210});
  std::vector<ScrollCall> calls;
  te.SetScrollCallback([&](SInt32 v, SInt32 max, UInt32 o) { calls.push_back({v, max, o}); });
  te.SetText(Lines(30));
  // The view ends at v 110, so 140 is well below it and makes the drag scroll on each poll while
  // the button is held.
  const Point from = PointOf(2), below{140, 60};
  ClickAt(from, 0, 1, {{PointOf(8), true}, {below, true}, {below, true}, {below, true}, {below, false}});
  // Of the four polls below the view the last has the button up, and a release must not scroll.
  ASSERT_EQ(calls.size(), 3u) << "one line a poll below the view";
  SInt32 v = 0;
  te.GetScrollPosition(&v, nullptr);
  EXPECT_EQ(calls.back().value, v);
  EXPECT_GT(v, 0);
  const auto [start, end] = Selection();
  EXPECT_EQ(start, 2);
  // Row 109 is the last one inside the view. The selection should reach what is visible there
  // after the scrolling, not text further down.
  TextOffset lastShown = te.PointToOffset({109, 60});
  EXPECT_EQ(end, lastShown) << "to the last line showing";

  // Dragging back above the anchor selects backwards from it.
  te.Scroll(-v, 0, nullptr, nullptr);
  ClickAt(PointOf(8), 0, 1, {{PointOf(8), true}, {Point{0, 12}, true}, {Point{0, 12}, false}});
  // Offset 8 is on the second line, and the drag goes above the view's top at 10. The anchor
  // becomes the selection's end, as the start is kept the smaller of the two.
  EXPECT_EQ(Selection().second, 8);
  EXPECT_LT(Selection().first, 8);
}

TEST_F(TextEngineTest, CutCopyPasteAndClearUseTheClipboardText) {
  TextEngine& te = Make();
  const auto clipboard = [] {
    ScrapRef scrap = nullptr;
    GetCurrentScrap(&scrap);
    Size size = 0;
    // The marker keeps a clipboard without text apart from one that holds an empty text.
    if (GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr) return std::string("<none>");
    std::string s(std::size_t(size), '\0');
    GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, s.data());
    return s;
  };
  te.SetText(kMixed);
  te.SetSelection(6, 10);
  ASSERT_EQ(te.Copy(), noErr);
  EXPECT_EQ(clipboard(), "café");
  EXPECT_EQ(te.GetText(), kMixed);
  te.SetSelection(11, 15);
  ASSERT_EQ(te.Cut(), noErr);
  EXPECT_EQ(clipboard(), "日本 🙂");
  EXPECT_EQ(te.GetText(), "naïve café ");
  EXPECT_EQ(Selection(), std::make_pair(11, 11));
  te.SetSelection(0, 0);
  ASSERT_EQ(te.Paste(), noErr);
  EXPECT_EQ(te.GetText(), "日本 🙂naïve café ");
  EXPECT_EQ(Selection(), std::make_pair(4, 4));
  // The pasted four characters pushed the first word from 0 to 4, so 4 to 9 now covers it.
  te.SetSelection(4, 9);
  ASSERT_EQ(te.Clear(), noErr);
  EXPECT_EQ(te.GetText(), "日本 🙂 café ");
  EXPECT_EQ(clipboard(), "日本 🙂") << "Clear leaves the clipboard alone";

  // Nothing selected: Copy and Cut leave the clipboard as it was.
  te.SetSelection(2, 2);
  te.Copy();
  te.Cut();
  EXPECT_EQ(clipboard(), "日本 🙂");
  // Bad bytes on the clipboard arrive as replacement characters.
  ScrapRef scrap = nullptr;
  ClearCurrentScrap();
  // Fetched after the clear, because clearing replaces the current scrap and a reference taken
  // earlier would no longer stand for it.
  GetCurrentScrap(&scrap);
  PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, 3, "a\xFF" "b");
  te.SetText("");
  te.Paste();
  EXPECT_EQ(te.GetText(), "a\xEF\xBF\xBD" "b");
  ClearCurrentScrap();
  EXPECT_EQ(te.Paste(), noErr);
  EXPECT_EQ(te.GetText(), "a\xEF\xBF\xBD" "b") << "nothing to paste";
}

TEST_F(TextEngineTest, CaretBlinksWhileFocusedAndAnswersItsSleep) {
  TextEngine& te = Make(kTextWrapAtViewEdge | kTextNoCaretWhileInactive | kTextNoSelectionWhileInactive);
  te.SetText("ab");
  te.SetSelection(1, 1);
  // 3600 ticks is a minute: with no caret to blink, the caller may sleep long instead of waking
  // twice a second.
  EXPECT_EQ(te.GetSleepTicks(), 3600u) << "no caret without focus";
  te.SetActive(true);
  te.SetFocus(true);
  const Point at = PointOf(1);
  // One pixel wide and six rows high around the caret's point, so a drawn caret fills exactly 6
  // black pixels and a hidden one leaves 0.
  const Rect caret{SInt16(at.v - 3), at.h, SInt16(at.v + 3), SInt16(at.h + 1)};
  EXPECT_EQ(PixelsOf(caret, 0x000000), 6) << "drawn at once";
  EXPECT_EQ(te.Idle(), 30u);
  AdvanceTicks(12);
  // The answer is the time left until the next blink: 30 - 12 = 18. Idle calls that come early
  // must not restart the interval, or the caret would stop blinking for a caller that idles often.
  EXPECT_EQ(te.Idle(), 18u);
  EXPECT_EQ(PixelsOf(caret, 0x000000), 6);
  // Completes the 30 ticks since the caret appeared, so this Idle is the one that turns it off.
  AdvanceTicks(18);
  te.Idle();
  EXPECT_EQ(PixelsOf(caret, 0x000000), 0) << "blinked off";
  AdvanceTicks(30);
  te.Idle();
  EXPECT_EQ(PixelsOf(caret, 0x000000), 6) << "and on";
  te.SetActive(false);
  EXPECT_EQ(PixelsOf(caret, 0x000000), 0) << "not drawn while inactive";
  EXPECT_EQ(te.Idle(), 3600u);

  // A selection is not drawn while inactive either, with that option.
  te.SetSelection(0, 2);
  const Rect line{SInt16(at.v - 3), SInt16(at.h - 3), SInt16(at.v + 3), SInt16(at.h + 3)};
  EXPECT_EQ(PixelsOf(line, 0xB4D5FE), 0);
  te.SetActive(true);
  EXPECT_GT(PixelsOf(line, 0xB4D5FE), 0);
  // Hides the highlight even in an active engine, so this is a switch apart from the active state
  // tested just before.
  te.HideSelection(true);
  EXPECT_EQ(PixelsOf(line, 0xB4D5FE), 0);
}

TEST_F(TextEngineTest, DrawsStyledTextClippedToTheView) {
  TextEngine& te = Make(kTextWrapAtViewEdge | kTextVerticalScrollBar | kTextGrowBox, {20, 20, 140, 260});
  te.SetActive(true);
  te.SetBackgroundColor({0xEEEE, 0xEEEE, 0xEEEE});
  te.SetText("Plain, bold and red text: naïve café 日本 🙂\rCentred lines wrap at the bar.\r" + Lines(12));
  TextStyle s;
  s.tsFace = plat::bold;
  te.SetStyle(kTextDoFace, s, 7, 11);
  s.tsColor = {0xFFFF, 0, 0};
  // s still has the bold face from the previous call, but the mask names the colour alone, so
  // "red" at 16 to 19 does not turn bold.
  te.SetStyle(kTextDoColor, s, 16, 19);
  te.SetJustification(kTextCentered);
  te.SetSelection(45, 52);
  // Drawing into the window's port with a wide-open clip stays in the view.
  SetPortWindowPort(window);
  const Rect all{0, 0, 400, 500};
  // Erases far beyond the view, so whatever dark pixels are found outside it later must come from
  // Draw.
  EraseRect(&all);
  te.Draw();
  // The process id in the name keeps test runs going on at the same time from overwriting each
  // other's picture.
  auto file = std::filesystem::temp_directory_path() / ("vq-text-engine-" + std::to_string(::getpid()) + ".png");
  // The saved area is in screen coordinates, so the window's position is added to reach the part
  // of the window that holds the view.
  ASSERT_EQ(SaveScreenPNG(file, Rect{kWindowTop, kWindowLeft, kWindowTop + 160, kWindowLeft + 280}), noErr);
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(png);
  std::filesystem::remove(file);

  EXPECT_EQ(DarkPixels({0, 0, 19, 500}), 0) << "nothing above the view";
  EXPECT_EQ(DarkPixels({141, 0, 400, 500}), 0) << "nothing below it";
  // The erase left the view white and the engine's background is a light grey, so one white pixel
  // would mean a spot that Draw did not fill. The right edge, 244, leaves out the scroll bar.
  EXPECT_EQ(PixelsOf({20, 20, 140, 244}, 0xFFFFFF), 0) << "background everywhere in the view";
  EXPECT_GT(PixelsOf({20, 20, 140, 244}, 0xB4D5FE), 20) << "the selection";
  int reddish = 0;
  for (int v = 20; v < 60; ++v)
    for (int h = 20; h < 244; ++h) {
      const UInt32 p = Px(h, v);
      // High red with low green counts as red. The limits are loose because smoothed letter edges
      // blend with the background, and the pale highlight has too much green to pass.
      reddish += ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x60;
    }
  EXPECT_GT(reddish, 5) << "the red run";
  EXPECT_GT(DarkPixels({20, 244, 124, 260}), 10) << "the scroll bar";
  EXPECT_GT(DarkPixels({124, 244, 140, 260}), 10) << "the size box";
  // Centred: the short last line showing starts well right of the edge.
  const SInt32 lineCount = te.CountLines();
  TextOffset start = 0;
  te.GetLineStart(lineCount - 1, &start);
  TextPoint pt;
  te.OffsetToPoint(start, &pt);
  // The text area, 20 to 244, has its middle near 132, so a centred line of up to about 100 pixels
  // starts right of 80; aligned left it would start near 20.
  EXPECT_GT(pt.h, 80);
}

TEST_F(TextEngineTest, TypedLinesAreDrawnAtOnce) {
  TextEngine& te = Make(kTextWrapAtViewEdge, {10, 10, 110, 210});
  te.SetActive(true);
  te.SetFocus(true);
  // Nowhere does this test call Draw: the pixels counted below must come from the engine's own
  // drawing while it handles keys.
  Type("Hello");
  EXPECT_GT(DarkPixels({10, 10, 30, 60}), 20);
  // Typing past the bottom scrolls, and the view shows the later lines.
  Press(kReturn);
  for (int i = 0; i < 10; ++i) Type("more\r");
  SInt32 v = 0;
  te.GetScrollPosition(&v, nullptr);
  EXPECT_GT(v, 0);
  // "Hello" and its CR take offsets 0 to 5, so the second line starts at 6 and a greater answer
  // means at least the third line is now on top.
  EXPECT_GT(te.PointToOffset({12, 12}), 6) << "no longer the first line at the top";
  EXPECT_GT(DarkPixels({10, 10, 110, 60}), 40);
  // Longer text or a caret left behind by scrolling would show as dark pixels right of the short
  // lines.
  EXPECT_EQ(DarkPixels({10, 60, 110, 210}), 0) << "nothing but the short lines";
  // Held drawing: nothing changes on screen until it resumes.
  te.SetDrawingEnabled(false);
  te.SelectAll();
  EXPECT_EQ(PixelsOf({10, 10, 110, 210}, 0xB4D5FE), 0);
  // Turning drawing on again must itself repaint what changed meanwhile, as no other call follows
  // before the pixels are counted.
  te.SetDrawingEnabled(true);
  EXPECT_GT(PixelsOf({10, 10, 110, 210}, 0xB4D5FE), 100);
}

TEST(HostText, CommittedTextBecomesOneKeyACodePoint) {
  // The queue is shared with the other tests, so events left there would be read as this test's
  // own.
  FlushEvents();
  PostTextAsKeys("é日🙂\xFF", 0, shiftKey);
  // One event for each code point, whatever its length in bytes; the stray last byte comes through
  // as U+FFFD instead of being dropped.
  const UInt32 want[] = {0xE9, 0x65E5, 0x1F642, 0xFFFD};
  for (UInt32 c : want) {
    Event e;
    ASSERT_TRUE(ReceiveNextEvent(e, 0));
    EXPECT_EQ(e.eventClass, kEventClassKeyboard);
    EXPECT_EQ(e.kind, kEventRawKeyDown);
    EXPECT_EQ(e.character, c);
    EXPECT_EQ(e.modifiers, UInt32(shiftKey));
  }
  EXPECT_EQ(PendingEventCount(), 0u);
}

TEST(HostText, TheTextAHostTypesAfterACommandShortcutIsNotPostedAgain) {
  // Hides the fixture's type of the same name inside this test; it describes an expected event and
  // not a key to press.
  struct Key {
    UInt32 character;
    UInt32 modifiers;
  };
  struct Case {
    const char* what;
    std::function<void()> press;
    std::vector<Key> posted;
  };
  // Each row plays host calls and lists the events that must result, in order. After a Command key
  // the text that follows is dropped, but only until the next key down, so the a in the third row
  // arrives. With Option both the key's event and its text are posted.
  const Case cases[] = {
      {"Command with a digit, whose text the host sends too",
       [] {
         HostKeyDown(0x12, cmdKey, '1', false);
         HostTextInput("1", cmdKey);
       },
       {{'1', cmdKey}}},
      {"a printable key comes with its text",
       [] {
         HostKeyDown(0x12, 0, '1', false);
         HostTextInput("1", 0);
       },
       {{'1', 0}}},
      {"a key after a shortcut types again",
       [] {
         HostKeyDown(0x12, cmdKey, '1', false);
         HostKeyDown(0x00, 0, 'a', false);
         HostTextInput("a", 0);
       },
       {{'1', cmdKey}, {'a', 0}}},
      {"Option keeps the character its text brings",
       [] {
         HostKeyDown(0x0C, optionKey, 'q', false);
         HostTextInput("@", optionKey);
       },
       {{'q', optionKey}, {'@', optionKey}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlushEvents();
    c.press();
    for (const Key& k : c.posted) {
      Event e;
      ASSERT_TRUE(ReceiveNextEvent(e, 0));
      EXPECT_EQ(e.kind, kEventRawKeyDown);
      EXPECT_EQ(e.character, k.character);
      EXPECT_EQ(e.modifiers, k.modifiers);
    }
    // The loop above checks just the events it expects; this catches a character posted twice.
    EXPECT_EQ(PendingEventCount(), 0u);
  }
}

TEST_F(TextEngineTest, MadeOnlyForAWindowAndAFrame) {
  std::unique_ptr<TextEngine> made;
  EXPECT_EQ(TextEngine::Create(nullptr, {0, 0, 10, 10}, 0, &made), paramErr);
  EXPECT_EQ(made, nullptr);
  // Top and bottom are both 10, so the frame has no height and is refused.
  EXPECT_EQ(TextEngine::Create(window, {10, 10, 10, 50}, 0, &made), paramErr);
  EXPECT_EQ(TextEngine::Create(window, {0, 0, 10, 10}, 0, nullptr), paramErr);
  // Combines options that do not all suit a one-line field; the engine may act on them as it must,
  // but GetOptions has to give back the same bits.
  const TextFrameOptions options = kTextImageThroughOlderPath | kTextSingleLine | kTextGrowBox;
  ASSERT_EQ(TextEngine::Create(window, {0, 0, 20, 100}, options, &made), noErr);
  EXPECT_EQ(made->GetOptions(), options) << "recorded as given";
  EXPECT_EQ(made->GetWindow(), window);
  EXPECT_EQ(made->GetText(), "");
  EXPECT_EQ(made->CountLines(), 1);
  SInt32 height = 0;
  EXPECT_EQ(made->GetLineHeight(0, &height), noErr);
  EXPECT_GT(height, 0) << "an empty text has a line";
}

TEST_F(TextEngineTest, DefaultFontMetricsFollowTheDefaultStyle) {
  TextEngine& te = Make();
  SetPortWindowPort(window);
  // Gives the port a size of its own, so that measuring in the default style without restoring the
  // port would show in the check below.
  TextSize(9);
  FontInfo small, large;
  te.GetDefaultFontInfo(&small);
  TextStyle s;
  s.tsSize = 24;
  te.SetDefaultStyle(s);
  te.GetDefaultFontInfo(&large);
  EXPECT_GT(small.ascent, 5);
  EXPECT_GT(large.ascent, small.ascent);
  EXPECT_GT(large.widMax, small.widMax);
  EXPECT_EQ(GetPortTextSize(GetPort()), 9) << "the caller's port keeps its settings";
  SInt32 height = 0;
  te.GetLineHeight(0, &height);
  EXPECT_GE(height, large.ascent + large.descent) << "an empty text's line takes the default size";
}

TEST_F(TextEngineTest, ANarrowerDestinationWrapsIntoMoreLines) {
  TextEngine& te = Make(kTextWrapAtViewEdge, {10, 10, 210, 310});
  te.SetText("one two three four five six seven eight nine ten eleven twelve");
  const SInt32 wide = te.CountLines();
  TextRect dest = te.GetDestRect();
  dest.right = dest.left + 80;
  // A null rectangle leaves that one as it is, so here the destination changes alone and further
  // down the view does.
  te.SetRects(&dest, nullptr, true);
  EXPECT_GT(te.CountLines(), wide);
  EXPECT_LE(te.GetTextBounds().Width(), 80);
  EXPECT_EQ(te.GetDestRect(), dest);
  const Rect view{20, 20, 120, 220};
  te.SetRects(nullptr, &view, false);
  EXPECT_EQ(te.GetViewRect(), view);
  EXPECT_EQ(te.GetDestRect(), dest) << "the view moves alone";
}

TEST_F(TextEngineTest, DrawsIntoAnOffScreenWorld) {
  TextEngine& te = Make(kTextWrapAtViewEdge, {10, 10, 60, 210});
  te.SetText("Off-screen text, drawn where the caller's port is.");
  GWorldPtr world = nullptr;
  const Rect bounds{0, 0, 80, 240};
  ASSERT_EQ(NewGWorld(&world, 32, &bounds), noErr);
  GrafPtr saved = GetPort();
  SetPort(world);
  te.Draw();
  // Restores the port before the world is disposed, since a disposed world must not stay the
  // current port.
  SetPort(saved);
  const BitMap* bits = GetPortBitMapForCopyBits(world);
  int inView = 0, outside = 0;
  for (int v = 0; v < 80; ++v)
    for (int h = 0; h < 240; ++h) {
      UInt32 p;
      // Rows are stepped by rowBytes, which may be larger than 240 * 4, and the copy avoids
      // reading the pixel through a pointer of another type.
      std::memcpy(&p, bits->baseAddr + v * bits->rowBytes + h * 4, 4);
      // Dark means the three channels average below 0x60, that is a sum under 288. This catches
      // smoothed letters as well as solid black.
      const bool dark = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60;
      (Rect{10, 10, 60, 210}.Contains(Point{SInt16(v), SInt16(h)}) ? inView : outside) += dark;
    }
  DisposeGWorld(world);
  EXPECT_GT(inView, 50);
  EXPECT_EQ(outside, 0);
}

TEST_F(TextEngineTest, ReplacingElsewhereTakesTheOldHighlightAway) {
  TextEngine& te = Make(kTextWrapAtViewEdge, {10, 10, 210, 310});
  te.SetActive(true);
  te.SetText("first line\rsecond line\rthird line");
  te.SetSelection(0, 5);
  const Point first = PointOf(2);
  EXPECT_GT(PixelsOf({SInt16(first.v - 3), 10, SInt16(first.v + 3), 60}, 0xB4D5FE), 0);
  // The third line starts at 23, after 10 + 1 + 11 + 1 characters. The edit is two lines away from
  // the selection, so redrawing the edited line alone would leave the old highlight on the first
  // one.
  te.ReplaceText(23, 28, "3rd");
  EXPECT_EQ(te.GetText(), "first line\rsecond line\r3rd line");
  EXPECT_EQ(PixelsOf({SInt16(first.v - 3), 10, SInt16(first.v + 3), 60}, 0xB4D5FE), 0);
  EXPECT_EQ(Selection(), std::make_pair(26, 26));
}

TEST_F(TextEngineTest, OutlivesTheWindowsControlsBeingDisposed) {
  TextEngine& te = Make(kTextWrapAtViewEdge | kTextVerticalScrollBar | kTextHorizontalScrollBar);
  ASSERT_EQ(GetPortControls(GetWindowPort(window)).size(), 2u) << "its two bars";
  // Disposes the engine's scroll bars behind its back, as closing a window's controls would. From
  // here on it must not use its old references to them when text, selection or clicks would update
  // a bar.
  KillControls(GetWindowPort(window));
  te.SetText(Lines(40));
  te.SetSelection(kTextEnd, kTextEnd);
  Type("x");
  EXPECT_TRUE(ClickAt({205, 305})) << "where the bar was";
  SetPortWindowPort(window);
  te.Draw();
  // Destroyed here while the window still exists, so that an attempt to dispose the bars a second
  // time shows in this test.
  engine.reset();
}

TEST_F(TextEngineTest, TheCursorIsAnIBeamOverTheTextOnly) {
  Make(kTextWrapAtViewEdge | kTextVerticalScrollBar, {10, 10, 110, 210});
  struct Case {
    Point local;
    bool inView;
    SInt16 cursor;
  };
  const Case cases[] = {
      {{50, 50}, true, kIBeamCursor},
      {{50, 200}, true, kArrowCursor},  // the scroll bar
      {{5, 50}, false, kWatchCursor},   // left as it was
      {{50, 215}, false, kWatchCursor},
  };
  for (const Case& c : cases) {
    // Sets a cursor that the engine does not choose in these cases, so that "left as it was" can
    // be told from "set to the arrow".
    SetCursorID(kWatchCursor);
    EXPECT_EQ(engine->AdjustCursor(Global(c.local)), c.inView) << c.local.v << "," << c.local.h;
    EXPECT_EQ(GetCursorID(), c.cursor) << c.local.v << "," << c.local.h;
  }
}

TEST_F(TextEngineTest, ArrowsFollowWrappedLines) {
  TextEngine& te = Make(kTextWrapAtViewEdge, {10, 10, 210, 110});
  te.SetText("alpha beta gamma delta epsilon zeta eta theta iota kappa\rnext");
  ASSERT_GT(te.CountLines(), 3);
  TextOffset second = 0, third = 0;
  te.GetLineStart(1, &second);
  te.GetLineStart(2, &third);
  te.SetSelection(0, 0);
  Press(kDown);
  // The caret starts at the left edge, so each Down lands exactly on the next line's start.
  EXPECT_EQ(Selection(), std::make_pair(second, second)) << "the next line on screen, not the next paragraph";
  Press(kDown);
  EXPECT_EQ(Selection(), std::make_pair(third, third));
  Press(kRight, cmdKey);
  TextOffset fourth = 0;
  te.GetLineStart(3, &fourth);
  // Offset fourth would already show on the next line. The Command-left that follows returns to
  // third, which proves the caret still counted as being on that line.
  EXPECT_EQ(Selection(), std::make_pair(fourth - 1, fourth - 1)) << "before the space the line wraps at";
  Press(kLeft, cmdKey);
  EXPECT_EQ(Selection(), std::make_pair(third, third));
  Press(kUp, shiftKey);
  // The anchor stays at third while the moving end goes up, so the selection is reported with the
  // smaller offset first.
  EXPECT_EQ(Selection(), std::make_pair(second, third));
}

TEST_F(TextEngineTest, TextDroppedOnTheEngineGoesInAtTheMouse) {
  struct Case {
    const char* name;
    Point local;  // 0, 0 for the boundary before "cd"
    bool text;
    OSErr tracked;
    const char* want;
    TextOffset wantStart, wantEnd;
  };
  const Case cases[] = {
      {"at a character boundary", {0, 0}, true, noErr, "abXYcd", 2, 4},
      {"below the last line goes at the end", {190, 100}, true, noErr, "abcdXY", 4, 6},
      {"outside the view is not taken", {300, 400}, true, dragNotAcceptedErr, "abcd", 0, 0},
      {"a drag without text is not taken", {0, 0}, false, dragNotAcceptedErr, "abcd", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextEngine& te = Make();
    ASSERT_EQ(te.SetText("abcd"), noErr);
    std::vector<OSErr> answers;
    InstallTrackingHandler([&](SInt16 message, WindowRef w, DragRef drag) {
      if (message == kDragTrackingInWindow) answers.push_back(te.DragTracker(message, w, drag, false));
      return noErr;
    });
    const Point local = c.local.v || c.local.h ? c.local : PointOf(2);
    const auto file = std::filesystem::temp_directory_path() / "vq-engine-drop.txt";
    std::vector<std::filesystem::path> files;
    if (!c.text) {
      std::ofstream(file) << "data";
      files.push_back(file);
    }
    std::vector<std::string> texts;
    if (c.text) texts.push_back("XY");
    EXPECT_EQ(ReceiveOutsideDrop(Global(local), files, texts), noErr);  // no receive handler refuses it
    InstallTrackingHandler({});
    EXPECT_EQ(answers, std::vector<OSErr>{c.tracked});
    EXPECT_EQ(te.GetText(), c.want);
    TextOffset s = -1, e = -1;
    te.GetSelection(&s, &e);
    EXPECT_EQ(s, c.wantStart);
    EXPECT_EQ(e, c.wantEnd);
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
}

TEST_F(TextEngineTest, AnEngineGoneBeforeTheDropReceivesNothing) {
  TextEngine& te = Make();
  ASSERT_EQ(te.SetText("abcd"), noErr);
  const Point at = Global(PointOf(2));
  InstallTrackingHandler([&](SInt16 message, WindowRef w, DragRef drag) {
    if (message == kDragTrackingInWindow) {
      EXPECT_EQ(engine->DragTracker(message, w, drag, false), noErr);
      engine.reset();  // the pane closes while the drag is over it
    }
    return noErr;
  });
  EXPECT_EQ(ReceiveOutsideDrop(at, {}, {"XY"}), noErr);
  InstallTrackingHandler({});
  EXPECT_EQ(engine, nullptr);
}

}  // namespace text_engine_test

// The colour picker drawn and chosen from with the mouse and keys, and
// answered from the script headless.

#include "platform/dialogs/ColourPicker.h"

#include "DialogFixture.h"
#include "platform/draw/ColourTables.h"

namespace colour_picker_test {

using namespace dialogtest;

// The script is cleared before and after each test, so answers left unused or pickers recorded by
// one test cannot reach the next.
class ColourPicker : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ClearColourPickerScript();
  }
  void TearDown() override {
    ClearColourPickerScript();
    DialogTest::TearDown();
  }
};

TEST_F(ColourPicker, ASwatchClickedAndOKGiveThatColour) {
  SetDialogPresentation(DialogPresentation::drawn);
  // The start differs from the red swatch, so the chosen colour can only have come from the click.
  const RGBColor start{0x1000, 0x2000, 0x3000};
  int shown = 0;
  SetModalDialogHook([&](WindowRef w) {
    ++shown;
    EXPECT_EQ(FrontWindow(), w);
    const Point red = Global(w, Center(ColourPickerSwatchRect(3)));
    EXPECT_EQ(ScreenPixel(red.h, red.v), std::optional<UInt32>(0xDD0806u)) << "the red swatch is drawn";
    Click(red);
    ClickButton(w, "OK");
  });
  RGBColor chosen{};
  EXPECT_TRUE(PickColor(start, "Pick one:", &chosen));
  // Swatch numbers are indexes into this table, so swatch 3 must give entry 3.
  EXPECT_EQ(chosen, SystemColourTable(4)[3]);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(FrontWindow(), nullptr) << "the picker is gone";
  ASSERT_EQ(ColourPickersShown().size(), 1u);
  EXPECT_EQ(ColourPickersShown()[0].prompt, "Pick one:");
  EXPECT_EQ(ColourPickersShown()[0].start, start);
}

TEST_F(ColourPicker, ReturnKeepsTheStartAndEscapeCancels) {
  SetDialogPresentation(DialogPresentation::drawn);
  const RGBColor start{0x1000, 0x2000, 0x3000};
  SetModalDialogHook([&](WindowRef) { Key(0x0D); });
  RGBColor chosen{};
  EXPECT_TRUE(PickColor(start, "", &chosen));
  EXPECT_EQ(chosen, start);
  SetModalDialogHook([&](WindowRef w) {
    // A swatch is picked first so that Escape has a pending choice to throw away.
    Click(Global(w, Center(ColourPickerSwatchRect(5))));
    Key(0x1B);
  });
  // A recognisable colour is put in beforehand, so that any write during the cancel would show.
  chosen = RGBColor{1, 2, 3};
  EXPECT_FALSE(PickColor(start, "", &chosen));
  EXPECT_EQ(chosen, (RGBColor{1, 2, 3})) << "a cancel writes nothing";
}

TEST_F(ColourPicker, HeadlessItTakesTheScriptedAnswers) {
  SetDialogPresentation(DialogPresentation::scripted);
  PushColourPickerAnswer(RGBColor{0, 0x8000, 0});
  // Answers are used up in the order they were pushed, and an empty one stands for a cancel.
  PushColourPickerAnswer(std::nullopt);
  RGBColor chosen{};
  EXPECT_TRUE(PickColor({}, "a", &chosen));
  EXPECT_EQ(chosen, (RGBColor{0, 0x8000, 0}));
  EXPECT_FALSE(PickColor({}, "b", &chosen));
  EXPECT_FALSE(PickColor({}, "c", &chosen)) << "nothing scripted is a cancel";
  // The picker that found no scripted answer is recorded too.
  EXPECT_EQ(ColourPickersShown().size(), 3u);
}

}  // namespace colour_picker_test

// The styled pane driven from the Style menu by its Command keys: faces
// apply to the selection only and Undo gives the face back.

#include "ui/text/CStyleText.h"

#include <gtest/gtest.h>

#include "framework/views/CScrollPane.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/text/TextClassIds.h"
#include "ui/text/TextCommands.h"

namespace edittest {
namespace c_style_text_test {

// Faces are single bits, so bold and italic together would be 3.
constexpr plat::Style kBold = 1, kItalic = 2;

class StyleTextTest : public EditTextTest {
 protected:
  // The text puts "two" at offsets 4 to 6 with spaces at 3 and 7. The pane is made the gopher so
  // that the Command keys posted later reach it.
  CStyleText* StyledPane() {
    MakeWindow(kContent, kProcZoomDocument);
    auto* pane = new CStyleText(window, director, 300, 200, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, 0, false, false,
                                false);
    const std::string text = "one two three";
    pane->SetTextPtr(text.data(), long(text.size()));
    EXPECT_TRUE(pane->BecomeGopher(true));
    return pane;
  }
  static plat::Style FaceAt(CStyleText* pane, long offset) {
    TextStyle style;
    pane->GetCharStyle(offset, &style);
    return style.tsFace;
  }
  // A Command key through the menu bar, handled by a turn of the event loop.
  void CommandKey(char c) {
    app->SetRunning(true);
    PostKey(plat::UInt32(c), 0, plat::cmdKey);
    RunWith([] {});
  }
};

TEST_F(StyleTextTest, BoldFromTheMenuMakesOnlyTheSelectedWordBold) {
  CStyleText* pane = StyledPane();
  EXPECT_NE(pane->GetBasedOn(kClassCEditText), nullptr);
  // The end is exclusive: characters 4, 5 and 6 are selected, and the space at 7 has to stay
  // plain, as the cases check.
  pane->SetSelection(4, 7, false);
  CommandKey('b');
  struct Case {
    long offset;
    plat::Style face;
  };
  const Case cases[] = {{0, 0}, {3, 0}, {4, kBold}, {6, kBold}, {7, 0}, {12, 0}};
  for (const Case& c : cases) EXPECT_EQ(FaceAt(pane, c.offset), c.face) << c.offset;
}

TEST_F(StyleTextTest, ItalicMadeBoldReturnsToItalicOnUndoAndBoldOnRedo) {
  CStyleText* pane = StyledPane();
  pane->SetSelection(4, 7, false);
  CommandKey('i');
  ASSERT_EQ(FaceAt(pane, 5), kItalic);
  // Were the faces added together, this would give 3 rather than 1.
  CommandKey('b');
  EXPECT_EQ(FaceAt(pane, 5), kBold) << "the face given replaces the selection's";
  CommandKey('z');
  EXPECT_EQ(FaceAt(pane, 5), kItalic) << "Undo";
  // The same key works both ways: after an Undo, the next Command-Z does the change again.
  CommandKey('z');
  EXPECT_EQ(FaceAt(pane, 5), kBold) << "Redo";
  // The first word lies outside the selection and stays plain through all four commands.
  EXPECT_EQ(FaceAt(pane, 0), 0);
}

TEST_F(StyleTextTest, SpacingStaysSingleAndScrollStepsFollowTheFont) {
  CStyleText* pane = StyledPane();
  // Whichever spacing is asked for, the pane goes on reporting single.
  for (long command : {cmdSingleSpace + 1, cmdDoubleSpace, cmdSingleSpace}) {
    pane->SetSpacingCmd(command);
    EXPECT_EQ(pane->GetSpacingCmd(), cmdSingleSpace) << command;
  }
  auto* scroll = new CScrollPane(window, director, 216, 100, 10, 220, sizFIXEDLEFT, sizFIXEDTOP, false, true, false);
  // This pane has no font set, so the vertical step comes out as the system font size, while the
  // horizontal one is 10.
  auto* inside = new CStyleText(scroll, director, 200, 100, 0, 0, sizFIXEDLEFT, sizFIXEDTOP, 0, false, false, false);
  scroll->InstallPanorama(inside);
  short h = 0, v = 0;
  scroll->GetSteps(&h, &v);
  EXPECT_EQ(h, 10);
  EXPECT_EQ(v, plat::kSystemFontSize) << "the default size";
}

}  // namespace c_style_text_test
}  // namespace edittest

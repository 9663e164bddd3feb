// A modal dialog whose fields come from an item list, driven by Tab and
// Shift-Tab as a user moves through it.

#include <filesystem>
#include <string>
#include <unistd.h>

#include "framework/core/GUIScale.h"
#include "platform/draw/Screen.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDialogTextFix.h"

namespace uitest {
namespace template_dialog_test {

class TemplateDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // One string for each of the six fields, whose item texts end in 2090 and a number from 1 to
    // 6. The fields must not be empty, because ExpectAllSelected demands a selection longer than
    // zero.
    plat::AddResource({FourCC("STR#"), 2090, "", {"Alpha", "Beta", "Gamma", "Delta", "Nested", "Last"}});
    Items(960, R"([
        {"kind":"edit","rect":[10,10,26,120],"text":"@£$0$0$0$0$2090$1"},
        {"kind":"edit","rect":[40,10,56,120],"text":"@£$0$0$0$0$2090$2"},
        {"kind":"edit","rect":[70,10,86,120],"text":"@£$0$0$0$0$2090$3"},
        {"kind":"edit","rect":[100,10,116,120],"text":"@£$0$0$0$0$2090$4"}])");
    Items(961, R"([{"kind":"edit","rect":[10,10,26,110],"text":"@£$0$0$0$0$2090$5"}])");
    Items(962, R"([{"kind":"edit","rect":[125,10,141,120],"text":"@£$0$0$0$0$2090$6"}])");
  }
  void TearDown() override {
    // The test deletes the director itself after each case and nulls it, which makes this a no-op.
    // It matters when a failed ASSERT leaves the test early.
    delete director;
    director = nullptr;
    SetGUIScalePercent(100);
    DialogTest::TearDown();
  }
  static void Items(short id, const char* json) {
    plat::AddResource({FourCC("DITL"), id, "", {{"items", nlohmann::json::parse(json)}}});
  }
  // Fields 1 to 4 from one list (2 hidden), a nested farm as 5 and a sixth
  // field added later with an offset.
  void Build() {
    MakeDialog();
    farm = new CTEMPLFarm(960, dialog->GetPanorama(), dialog, 280, 150, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    farm->FindMyViewByID(2)->Hide();
    nested = new CTEMPLFarm(961, farm, farm, 130, 40, 150, 10, sizFIXEDLEFT, sizFIXEDTOP);
    // The nested farm as a whole takes number 5, while its single field keeps ID 1 inside it. Tab
    // in the outer farm is expected to pass over it, from 4 to 6.
    nested->SetID(5);
    // The offset of 5 is added to the item's own number, so item 1 of list 962 becomes field 6.
    farm->AddDITLItems(962, 5);
  }
  CBureaucrat* Field(long id) { return dynamic_cast<CDialogTextFix*>(farm->FindMyViewByID(id)); }
  static void PostTab(bool back = false) { PostKey(9, 0x30, back ? plat::UInt32(plat::shiftKey) : 0u); }
  // The focused field has all its text selected.
  static void ExpectAllSelected() {
    auto* field = dynamic_cast<CDialogTextFix*>(gGopher);
    ASSERT_NE(field, nullptr);
    // Both start at -1, a value the checks below refuse, so a selection that was not filled in
    // cannot pass.
    long start = -1, end = -1;
    field->GetSelection(&start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, field->GetLength());
    EXPECT_GT(end, 0);
  }

  CTEMPLFarm* farm = nullptr;
  CTEMPLFarm* nested = nullptr;
};

TEST_F(TemplateDialogTest, TabAndShiftTabFollowTheIdsSkipHiddenAndNestedFieldsAndWrap) {
  struct Case {
    short scale;
    const char* picture;
  };
  const Case cases[] = {{100, "vq-template-dialog-100.png"}, {125, "vq-template-dialog-125.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    SetGUIScalePercent(c.scale);
    Build();
    ASSERT_NE(nested->FindMyViewByID(1), nullptr);
    ASSERT_EQ(farm->FindMyViewByID(6)->GetEnclosure(), farm);
    std::vector<CBureaucrat*> visited;
    // Directions of the keys posted after the first Tab. From field 1 that Tab leads to 3, four
    // more forward lead to 4, 6, 1 and 3, and two backward lead to 1 and 6, so the order wraps
    // both ways.
    const bool backs[] = {false, false, false, false, true, true};
    director->phases.push_back([&] {
      ASSERT_TRUE(Field(1)->BecomeGopher(true));
      PostTab();
    });
    for (bool back : backs) {
      // Each phase records where the previous phase's key took the focus, then posts the next one.
      // The phases run later, in DoModalDialog, so back is copied, while visited is still alive
      // then and can be captured by reference.
      director->phases.push_back([&, back] {
        visited.push_back(gGopher);
        ExpectAllSelected();
        PostTab(back);
      });
    }
    director->phases.push_back([&] {
      visited.push_back(gGopher);
      // An editable field shows its frame: a dark line just outside it on
      // all four sides, as the user expects of a place to type.
      auto* third = dynamic_cast<CPane*>(Field(3));
      LongRect f;
      third->GetFrame(&f);
      Rect r;
      third->FrameToWindR(&f, &r);
      const int midH = (r.left + r.right) / 2, midV = (r.top + r.bottom) / 2;
      // Looks one to four pixels outward from an edge for one whose low colour byte is under 0x80.
      auto darkNear = [&](int h, int v, int dh, int dv) {
        for (int step = 1; step <= 4; ++step)
          if ((Px(dialog, h + dh * step, v + dv * step) & 0xFF) < 0x80) return true;
        return false;
      };
      EXPECT_TRUE(darkNear(midH, r.top, 0, -1)) << "top";
      // The bottom and right of a Rect lie just past its last pixel, so 1 is taken off and the
      // first step lands right outside the field.
      EXPECT_TRUE(darkNear(midH, r.bottom - 1, 0, 1)) << "bottom";
      EXPECT_TRUE(darkNear(r.left, midV, -1, 0)) << "left";
      EXPECT_TRUE(darkNear(r.right - 1, midV, 1, 0)) << "right";
      const auto file = std::filesystem::temp_directory_path() / c.picture;
      EXPECT_EQ(plat::SaveScreenPNG(file, Bounds(dialog)), plat::noErr);
      EXPECT_GT(std::filesystem::file_size(file), 0u);
      director->DoCommand(cmdCancel);
    });
    EXPECT_EQ(director->DoModalDialog(cmdOK), cmdCancel);
    const std::vector<CBureaucrat*> expected{Field(3), Field(4), Field(6), Field(1), Field(3), Field(1), Field(6)};
    EXPECT_EQ(visited, expected);
    // The fields sit where the scale puts them.
    LongRect frame;
    auto* third = dynamic_cast<CPane*>(Field(3));
    third->GetFrame(&frame);
    Rect r;
    third->FrameToWindR(&frame, &r);
    // Field 3 has the rect [70,10,86,120] in its list, in the order top, left, bottom, right: its
    // top is 70 and its width 120 - 10 = 110 before scaling.
    EXPECT_EQ(r.top, GUIScaleSize(70));
    EXPECT_EQ(r.right - r.left, GUIScaleSize(110));
    delete director;
    director = nullptr;
  }
}

}  // namespace template_dialog_test
}  // namespace uitest

/*
 * Lays out dialog item lists written as JSON and checks the tree of views a CTEMPLFarm makes of
 * them: nesting, frames, scroll bars, borders, focus and colours. A test stores its list with
 * Items, builds a farm in the fixture's window, then finds views by id, which is the item's place
 * in the list counted from 1 plus an offset if one was given. The list has to be stored before the
 * farm is filled, because filling reads it. The GUI scale outlives a farm, so the fixture puts it
 * back.
 */
#include <string>

#include "framework/core/GUIScale.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/ViewClassIds.h"
#include "tests/ui/UiFixture.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CGapScrollPane.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/text/CEditText.h"
#include "ui/text/SpecialFields.h"
#include "ui/text/TextClassIds.h"

namespace uitest {
namespace ctempl_farm_layout_test {

// The tests store list after list under this one id, so a farm has to find the one stored last.
constexpr short kList = 910;

class CTEMPLFarmLayoutTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The scroll bars' control templates.
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/controls.json"), plat::noErr);
    // Made last: if the templates fail to load, the assertion leaves SetUp early, w stays null and
    // Google Test skips the test body.
    w = PlainWindow();
  }
  void TearDown() override {
    // Reset here and not at the end of the scale test, because a failed ASSERT leaves a test body
    // early while TearDown still runs. A scale left at 150 would spoil the frames other tests
    // expect.
    SetGUIScalePercent(100);
    UiTest::TearDown();
  }
  // Takes a bare JSON array and wraps it as the items of a DITL resource. A rect reads top, left,
  // bottom, right. Malformed JSON makes parse throw, which fails the test at this point.
  static void Items(const char* json) {
    plat::AddResource({FourCC("DITL"), kList, "", {{"items", nlohmann::json::parse(json)}}});
  }
  // h places the farm across and v down in the window, both before scaling. Tests that loop delete
  // the farm at the end of a case, so the window holds one at a time.
  CTEMPLFarm* Farm(long h = 0, long v = 0) {
    return new CTEMPLFarm(kList, w, w, 380, 280, h, v, sizFIXEDLEFT, sizFIXEDTOP);
  }
  // Counts the views below v, without v itself. A farm holding a button that holds a checkbox
  // gives 1 for the button plus CountViews(button), which is 1, so 2.
  static long CountViews(CView* v) {
    long n = 0;
    // The list may be null, which counts as 0, and NthItem counts from 1.
    if (CList<CView>* subs = v->GetSubviews())
      for (long i = 1; i <= subs->GetNumItems(); ++i) n += 1 + CountViews(subs->NthItem(i));
    return n;
  }
  // A view's frame in window coordinates.
  static Rect InWindow(CView* v) {
    // GetBasedOn gives null for a view that is not of the class asked for, and the result is used
    // unchecked, so v must be a pane.
    auto* pane = static_cast<CPane*>(v->GetBasedOn(kClassCPane));
    LongRect frame;
    pane->GetFrame(&frame);
    Rect r;
    pane->FrameToWindR(&frame, &r);
    return r;
  }

  CWindow* w = nullptr;
};

TEST_F(CTEMPLFarmLayoutTest, ItemListsMakeViewsNestedInTheEarlierViewThatHoldsThem) {
  struct Case {
    const char* name;
    const char* items;
    long views;    // views in the farm, nested ones included
    long id;       // a view expected under this id
    long inside;   // the id of its enclosure, 0 for the farm
  };
  // An item goes inside an earlier view when its whole rect lies within it. The checkbox
  // [20,20,40,120] fits in the button [10,10,90,190] and gets enclosure 1; [80,20,100,120] runs
  // past the button's bottom at 90 and stays with the farm. Items that make no view still use up
  // their number, so the button after two of them has id 3.
  const Case cases[] = {
      {"an empty list", R"([])", 0, 0, 0},
      {"one item", R"([{"kind":"button","rect":[10,10,30,90],"text":"Go"}])", 1, 1, 0},
      {"an item inside an earlier button",
       R"([{"kind":"button","rect":[10,10,90,190],"text":"Group"},
           {"kind":"checkbox","rect":[20,20,40,120],"text":"Inside"}])",
       2, 2, 1},
      {"an item overlapping an earlier view in part",
       R"([{"kind":"button","rect":[10,10,90,190],"text":"Group"},
           {"kind":"checkbox","rect":[80,20,100,120],"text":"Across"}])",
       2, 2, 0},
      {"a plain label", R"([{"kind":"text","rect":[10,10,30,90],"text":"Label"}])", 1, 1, 0},
      {"the third item after two that make nothing",
       R"([{"kind":"text","rect":[10,10,30,90],"text":""},
           {"type":32,"rect":[10,100,42,132]},
           {"kind":"button","rect":[50,10,70,90],"text":"Go"}])",
       1, 3, 0},
      {"disabled items and unknown types",
       R"([{"kind":"button","disabled":true,"rect":[10,10,30,90],"text":"Off"},
           {"type":99,"rect":[40,10,60,90],"text":"@£"},
           {"kind":"edit","rect":[70,10,86,90],"text":"@E"}])",
       1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Items(c.items);
    CTEMPLFarm* farm = Farm();
    EXPECT_EQ(CountViews(farm), c.views);
    if (c.id != 0) {
      CView* view = farm->FindMyViewByID(c.id);
      ASSERT_NE(view, nullptr);
      CView* expected = c.inside ? farm->FindMyViewByID(c.inside) : farm;
      EXPECT_EQ(view->GetEnclosure(), expected);
    }
    delete farm;
  }
}

// The farm is built with list id 0 and filled later, so the fields exist under ids 11 and 12 but
// FindGophers names no first or next field, and a tab has nowhere to go.
TEST_F(CTEMPLFarmLayoutTest, AFarmFilledOnlyWithAnOffsetHasNoTabOrder) {
  Items(R"([{"kind":"edit","rect":[10,10,26,200],"text":"@£"},
            {"kind":"edit","rect":[40,10,56,200],"text":"@£"}])");
  auto* farm = new CTEMPLFarm(0, w, w, 380, 280, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  // The offset is added to the item's number: items 1 and 2 become views 11 and 12.
  farm->AddDITLItems(kList, 10);
  ASSERT_NE(farm->FindMyViewByID(11), nullptr);
  tGopherInfo info;
  farm->FindGophers(&info);
  EXPECT_EQ(info.first, nullptr);
  EXPECT_EQ(info.next, nullptr);
  farm->DoTab(true);
  EXPECT_NE(gGopher, static_cast<CBureaucrat*>(static_cast<CDialogTextFix*>(farm->FindMyViewByID(11))));
}

TEST_F(CTEMPLFarmLayoutTest, ATextPaneShorterThanALineGrowsToOne) {
  // The first item is 4 pixels high, from 10 to 14, and the second 40, from 40 to 80.
  Items(R"([{"kind":"edit","rect":[10,10,14,200],"text":"@£"},
            {"kind":"edit","rect":[40,10,80,200],"text":"@£"}])");
  CTEMPLFarm* farm = Farm();
  auto* low = static_cast<CEditText*>(farm->FindMyViewByID(1)->GetBasedOn(kClassCEditText));
  auto* tall = static_cast<CEditText*>(farm->FindMyViewByID(2)->GetBasedOn(kClassCEditText));
  plat::FontInfo info{};
  low->GetTEFontInfo(&info);
  // The line height comes from the pane's own font, so the test does not depend on the font's
  // size.
  const long line = info.ascent + info.descent + info.leading;
  // With a line of 4 pixels or less the first item would not be too short, and the checks below
  // would prove nothing.
  ASSERT_GT(line, 4);
  EXPECT_EQ(InWindow(low).bottom - InWindow(low).top, line);
  EXPECT_EQ(InWindow(low).top, 10) << "it grows at its bottom";
  EXPECT_EQ(InWindow(tall).bottom - InWindow(tall).top, 40) << "a taller pane keeps its height";
}

TEST_F(CTEMPLFarmLayoutTest, TheSameListAtTwoScalesGivesScaledFrames) {
  Items(R"([{"kind":"button","rect":[10,20,90,200],"text":"Group"},
            {"kind":"checkbox","rect":[20,40,40,140],"text":"Inside"},
            {"kind":"button","rect":[100,20,120,100],"text":"Go"}])");
  struct Case {
    short scale;
    Rect group, inside, go;
  };
  // The farm sits 10 across and 20 down (unscaled) in the window.
  const Case cases[] = {
      {100, {30, 30, 110, 210}, {40, 50, 60, 150}, {120, 30, 140, 110}},
      {150, {45, 45, 165, 315}, {60, 75, 90, 225}, {180, 45, 210, 165}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    // Has to come before Farm: the frames are read straight after the build, and nothing tells a
    // finished farm of a new scale.
    SetGUIScalePercent(c.scale);
    CTEMPLFarm* farm = Farm(10, 20);
    CView* inside = farm->FindMyViewByID(2);
    ASSERT_NE(inside, nullptr);
    // Nesting must not change with the scale, so the checkbox is still inside the button at 150.
    EXPECT_EQ(inside->GetEnclosure(), farm->FindMyViewByID(1));
    EXPECT_EQ(InWindow(farm->FindMyViewByID(1)), c.group);
    EXPECT_EQ(InWindow(inside), c.inside);
    EXPECT_EQ(InWindow(farm->FindMyViewByID(3)), c.go);
    delete farm;
  }
}

TEST_F(CTEMPLFarmLayoutTest, ScrolledTextItemsMakeTheFrameOrTheText) {
  struct Case {
    const char* text;
    bool frame;        // the gap scroll pane alone
    // This and border are compared only for cases that make no frame.
    bool verticalBar;  // of the text engine
    bool border;
  };
  // Fields are split at $ and counted from 1. A t in field 2 makes the text itself instead of the
  // frame, a t in field 4 gives the frame a horizontal bar, and a t in field 5 takes both the
  // border and the vertical bar from the text.
  const Case cases[] = {
      {"@&", true, false, true},
      {"@&$$$t", true, false, true},
      {"@&$t", false, true, true},
      {"@&$t$$$t", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The joined string is a temporary that lasts to the end of this statement, long enough for
    // Items to parse it.
    Items((std::string(R"([{"kind":"edit","rect":[20,20,100,200],"text":")") + c.text + R"("}])").c_str());
    CTEMPLFarm* farm = Farm();
    CView* made = farm->FindMyViewByID(1);
    ASSERT_NE(made, nullptr);
    auto* frame = static_cast<CGapScrollPane*>(made->GetBasedOn(kClassCGapScrollPane));
    EXPECT_EQ(frame != nullptr, c.frame);
    if (frame) {
      EXPECT_EQ(InWindow(frame), (Rect{19, 19, 101, 201})) << "one pixel round the item";
      EXPECT_NE(frame->GetVertBar(), nullptr);
      EXPECT_EQ(frame->GetHorizBar() != nullptr, std::string(c.text) == "@&$$$t");
      EXPECT_EQ(frame->GetSizeBox(), nullptr);
      EXPECT_TRUE(frame->GetWantsClicks());
      LongRect interior, plain;
      frame->GetInterior(&interior);
      // The qualified call passes by CGapScrollPane's override and gets the plain scroll pane's
      // interior, so the two differ by the gap alone: one pixel at the left and one at the bottom.
      frame->CScrollPane::GetInterior(&plain);
      EXPECT_EQ(interior.left, plain.left + 1);
      EXPECT_EQ(interior.bottom, plain.bottom - 1);
    } else {
      auto* text = static_cast<CEditText*>(made->GetBasedOn(kClassCMultiLineField));
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->GetTextObject()->GetOptions() & plat::kTextVerticalScrollBar ? true : false, c.verticalBar);
      EXPECT_EQ(text->GetBorder() != nullptr, c.border);
    }
    EXPECT_EQ(made->GetBasedOn(kClassCGapScrollPane) != nullptr || made->GetBasedOn(kClassCMultiLineField), true);
    delete farm;
  }
}

TEST_F(CTEMPLFarmLayoutTest, TextInsideAScrollFrameIsItsPanorama) {
  // The second item lies within the first and stops 16 pixels short of its right edge, so the
  // nesting rule puts the text inside the frame, which must then take it as its panorama.
  Items(R"([{"kind":"edit","rect":[20,20,100,200],"text":"@&"},
            {"kind":"edit","rect":[20,20,100,184],"text":"@&$t$$$t"}])");
  CTEMPLFarm* farm = Farm();
  auto* frame = static_cast<CGapScrollPane*>(farm->FindMyViewByID(1)->GetBasedOn(kClassCGapScrollPane));
  ASSERT_NE(frame, nullptr);
  CView* text = farm->FindMyViewByID(2);
  EXPECT_EQ(text->GetEnclosure(), frame);
  EXPECT_EQ(static_cast<CView*>(frame->GetPanorama()), text);
}

TEST_F(CTEMPLFarmLayoutTest, AHeldTabMovesTheFocusUnlessCommandIsDown) {
  // Fields 6 and 7 name string list 2007, entry 1, so both fields start with the text Keep and
  // neither required field is empty when the focus moves.
  Items(R"([{"kind":"edit","rect":[10,10,26,200],"text":"@£$0$0$0$0$2007$1"},
            {"kind":"edit","rect":[40,10,56,200],"text":"@£$0$0$0$0$2007$1"}])");
  // Added before Farm, because the fields take their text while they are being made.
  plat::AddResource({FourCC("STR#"), 2007, "", {"Keep"}});
  CTEMPLFarm* farm = Farm();
  auto* first = static_cast<CBureaucrat*>(static_cast<CDialogTextFix*>(farm->FindMyViewByID(1)));
  auto* second = static_cast<CBureaucrat*>(static_cast<CDialogTextFix*>(farm->FindMyViewByID(2)));
  ASSERT_TRUE(first->BecomeGopher(true));
  // Command goes first, while the focus is still on the first field. The plain repeat then starts
  // from the same state, so the modifier is the one difference between the two.
  plat::Event command{.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyRepeat,
                      .modifiers = plat::cmdKey, .character = 9};
  farm->DoAutoKey(9, 0x30, &command);
  EXPECT_EQ(gGopher, first);
  plat::Event plain{.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyRepeat, .character = 9};
  farm->DoAutoKey(9, 0x30, &plain);
  EXPECT_EQ(gGopher, second);
}

TEST_F(CTEMPLFarmLayoutTest, AtSignKindsMakeTheirPanesAndOtherKindsNothing) {
  plat::AddResource({FourCC("STR#"), 2008, "", {"Title"}});
  struct Case {
    const char* text;
    short classId;  // 0: no view, and no id
  };
  // The character after the at sign picks the class. A lone at sign, or a letter with no pane such
  // as E or q, makes no view, whatever fields follow it.
  const Case cases[] = {
      {"@\u00a3", kClassCDialogTextFix}, {"@X", kClassCPasswordField},     {"@>", kClassCAutoEditField},
      {"@!$14$C$B", kClassCTextPane},    {"@\u00a7$2008$1$R", kClassCTitlePane}, {"@", 0},
      {"@E", 0},                         {"@q$1$2", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Items((std::string(R"([{"kind":"edit","rect":[20,20,40,200],"text":")") + c.text + R"("}])").c_str());
    CTEMPLFarm* farm = Farm();
    CView* made = farm->FindMyViewByID(1);
    if (c.classId == 0) {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(CountViews(farm), 0);
    } else {
      ASSERT_NE(made, nullptr);
      EXPECT_NE(made->GetBasedOn(c.classId), nullptr);
    }
    delete farm;
  }
}

TEST_F(CTEMPLFarmLayoutTest, LaidOutFieldsAreRequiredWhenEditableAndTakeTheirListText) {
  plat::AddResource({FourCC("STR#"), 2008, "", {"Title"}});
  struct Case {
    const char* kind;
    const char* text;
    bool editable;
    bool border;
    const char* value;  // as the field hands it out
  };
  // The item's kind decides whether the field can be edited, and with that whether it is required
  // and has a border. Fields 6 and 7 give the starting text; with none given it is empty.
  const Case cases[] = {
      {"edit", "@\u00a3", true, true, ""},
      {"text", "@\u00a3", false, false, ""},
      {"edit", "@\u00a3$0$0$0$0$2008$1", true, true, "Title"},
      {"edit", "@X$0$0$0$0$2008$1", true, true, "Title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.text);
    Items((std::string(R"([{"kind":")") + c.kind + R"(","rect":[20,20,40,200],"text":")" + c.text + R"("}])")
              .c_str());
    CTEMPLFarm* farm = Farm();
    // The cast also has to succeed for the password field, which shows that it is a CDialogTextFix
    // too.
    auto* field = dynamic_cast<CDialogTextFix*>(farm->FindMyViewByID(1));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->IsEditable(), c.editable);
    EXPECT_EQ((field->GetFieldFlags() & CDialogText::kRequired) != 0, c.editable);
    EXPECT_EQ(field->GetBorder() != nullptr, c.border);
    Handle h = field->GetTextHandle();
    // The text in a handle has no end mark, so its length comes from the handle's size. A null
    // handle or an empty one counts as an empty string.
    EXPECT_EQ(h && *h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string(), c.value);
    delete farm;
  }
}

TEST_F(CTEMPLFarmLayoutTest, APanelColourRecoloursThePlainBordersOfTheFarmsViews) {
  Items(R"([{"kind":"edit","rect":[20,20,40,200],"text":"@\u00a3"}])");
  CTEMPLFarm* farm = Farm();
  auto* field = static_cast<CPane*>(farm->FindMyViewByID(1)->GetBasedOn(kClassCPane));
  ASSERT_NE(field->GetBorder(), nullptr);
  RGBColor before, after;
  field->GetBorder()->GetBorderColour(&before);
  // The colour is added after the field is made, so it has to reach a border that already exists.
  farm->AppendEnvirons(new CDip(0x8000, 0x9000, 0xA000));
  field->GetBorder()->GetBorderColour(&after);
  EXPECT_NE(after, before);
  EXPECT_LT(after.red, 0x8000) << "a shade darker than the panel";
}

TEST(TemplateItemTexts, TitlesFromListsAndTextSizes) {
  plat::AddResource({FourCC("STR#"), 2007, "", {"Keep", ""}});
  struct Case {
    const char* text;
    short n;
    const char* title;
  };
  // n is the field holding the string list's id, and the entry number is in the field after it:
  // with n 3, x$y$2007$1 reads list 2007, entry 1. An empty entry, a list id of 0 or missing
  // fields all give an empty title.
  const Case cases[] = {{"Save$2007$1", 2, "Keep"}, {"Save$2007$2", 2, ""}, {"Save$0$1", 2, ""},
                        {"x$y$2007$1", 3, "Keep"},   {"Save", 2, ""}};
  for (const Case& c : cases) EXPECT_EQ(GetButtonTitle(c.text, c.n), c.title) << c.text;
  // A size of 0 stands for the default of 12; 9 is kept as given.
  EXPECT_EQ(ParamTextSize(0), 12);
  EXPECT_EQ(ParamTextSize(9), 9);
}

}  // namespace ctempl_farm_layout_test
}  // namespace uitest

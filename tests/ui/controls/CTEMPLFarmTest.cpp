/*
 * Builds farms from a list that mixes buttons, check boxes, radio buttons, texts and an icon, and
 * checks the class, command, title, id and group that come out. An item's text holds a title, then
 * fields set off by $, then a command number after #. The fixture stores the string list and the
 * item list before a test makes its farm, which reads both. Further tests cover lists added with
 * an offset and what stays in the window after a failure; the last one checks the text parsers
 * without a window.
 */
#include "platform/resources/Resource.h"
#include "ui/controls/CTEMPLFarm.h"

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/windows/CGroupButton.h"
#include "tests/ui/UiFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CCheckBoxSmall.h"
#include "ui/controls/CRadioControl.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDialogTextFix.h"

namespace uitest {
namespace ctempl_farm_test {

constexpr short kList = 900;

class CTEMPLFarmTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    plat::AddResource({FourCC("STR#"), 2006, "", {"Find", "Print", "Keep", "Show all"}});
    // The order matters, since the tests find views by place in this list. In item 4, fields 2 and
    // 3 pick string list 2006, entry 4, field 4 is the icon 128 and field 5 the double-click
    // command 77. Item 7 names its group, 3, in field 7. Items 10 and 11 are there to make
    // nothing.
    plat::AddResource({FourCC("DITL"), kList, "", nlohmann::json::parse(R"({"items":[
        {"kind":"button","rect":[10,10,30,90],"text":"Save$2006$3#100"},
        {"kind":"button","rect":[10,100,30,180],"text":"Plain$0$0#5"},
        {"kind":"checkbox","rect":[40,10,56,120],"text":"Remember#7"},
        {"kind":"checkbox","rect":[40,130,72,250],"text":"x7$2006$4$128$77$129$5#300"},
        {"kind":"checkbox","rect":[80,10,96,120],"text":"x°Small#8"},
        {"kind":"radio","rect":[100,10,116,120],"text":"One#10"},
        {"kind":"radio","rect":[100,130,132,170],"text":"x7$0$0$128$0$0$3$t#11"},
        {"kind":"text","rect":[140,10,156,120],"text":"@£"},
        {"kind":"edit","rect":[160,10,176,120],"text":"@£"},
        {"kind":"edit","rect":[180,10,196,120],"text":"no at sign"},
        {"type":32,"rect":[200,10,232,42]}]})")});
    w = PlainWindow();
  }
  template <class T>
  T* As(CView* v, short classId) {
    // Passes a null view through, so an item that made nothing fails the caller's assertion
    // instead of crashing here.
    return v ? static_cast<T*>(v->GetBasedOn(classId)) : nullptr;
  }
  // A Str255 keeps its length in byte 0 and its text from byte 1 on, with no end mark, so the
  // string is built from both.
  static std::string Title(CControl* c) {
    Str255 p;
    c->GetTitle(p);
    return std::string(reinterpret_cast<char*>(p + 1), p[0]);
  }
  static std::string Title(C7IconButton* b) {
    Str255 p;
    b->GetTitle(p);
    return std::string(reinterpret_cast<char*>(p + 1), p[0]);
  }

  CWindow* w = nullptr;
};

TEST_F(CTEMPLFarmTest, ItemsBecomeControlsWithCommandsTitlesAndIds) {
  auto* farm = new CTEMPLFarm(kList, w, w, 380, 280, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);

  auto* save = dynamic_cast<CButton*>(farm->FindViewByID(1));
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->GetClickCmd(), 100);
  // The list entry replaces the title written in the item, Save.
  EXPECT_EQ(Title(save), "Keep");
  auto* plain = dynamic_cast<CButton*>(farm->FindViewByID(2));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetClickCmd(), 5);
  EXPECT_EQ(Title(plain), "Plain$0$0") << "no list entry: the title as written";

  auto* box = As<CCheckBox>(farm->FindViewByID(3), kClassCCheckBox);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetClickCmd(), 7);
  // An ordinary title must not give the small variant, which is picked by the leading x and degree
  // sign of item 5.
  EXPECT_EQ(dynamic_cast<CCheckBoxSmall*>(box), nullptr);

  auto* toggle = As<C7IconButton>(farm->FindViewByID(4), kClassC7IconButton);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->GetKind(), C7IconButton::kToggle);
  EXPECT_EQ(toggle->GetIconID(), 128);
  EXPECT_EQ(toggle->GetClickCmd(), 300);
  EXPECT_EQ(toggle->GetDblClickCmd(), 77);
  // Field 7 of this item is 5, yet a toggle joins no numbered group; for the radio button below
  // the same field sets the group.
  EXPECT_EQ(toggle->GetGroupID(), 0);
  EXPECT_EQ(Title(toggle), "Show all");
  EXPECT_TRUE(toggle->HasPopupText());

  auto* small = dynamic_cast<CCheckBoxSmall*>(farm->FindViewByID(5));
  ASSERT_NE(small, nullptr);
  // The bytes C2 B0 are the degree sign in UTF-8. The prefix that picks the class stays in the
  // title.
  EXPECT_EQ(small->GetOwnTitle(), "x\xC2\xB0Small");
  EXPECT_EQ(small->GetClickCmd(), 8);

  auto* radio = As<CRadioControl>(farm->FindViewByID(6), kClassCRadioControl);
  ASSERT_NE(radio, nullptr);
  EXPECT_EQ(radio->GetGroupID(), 1) << "the farm's id 0 makes group 1";
  EXPECT_EQ(radio->GetClickCmd(), 10);
  auto* iconRadio = As<C7IconButton>(farm->FindViewByID(7), kClassC7IconButton);
  ASSERT_NE(iconRadio, nullptr);
  EXPECT_EQ(iconRadio->GetKind(), C7IconButton::kRadio);
  EXPECT_EQ(iconRadio->GetGroupID(), 3) << "field 7 names the group";
  EXPECT_TRUE(iconRadio->IsGopherAdorned());
  // With list id 0 an icon button gets an empty title, whereas the plain button above keeps its
  // text as written.
  EXPECT_EQ(Title(iconRadio), "");

  auto* label = As<CDialogTextFix>(farm->FindViewByID(8), kClassCDialogTextFix);
  auto* field = As<CDialogTextFix>(farm->FindViewByID(9), kClassCDialogTextFix);
  ASSERT_NE(label, nullptr);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(farm->FindViewByID(10), nullptr) << "text without an at sign makes nothing";
  EXPECT_EQ(farm->FindViewByID(11), nullptr) << "an icon item makes nothing";

  // The group buttons joined the farm, not the window.
  EXPECT_EQ(radio->GetGroupEnclosure(), static_cast<CGroupButtonEnclosure*>(farm));
  EXPECT_EQ(iconRadio->GetGroupEnclosure(), static_cast<CGroupButtonEnclosure*>(farm));
  EXPECT_EQ(box->GetGroupEnclosure(), static_cast<CGroupButtonEnclosure*>(farm));
  EXPECT_EQ(farm->GetBasedOn(kClassCTEMPLFarm), farm);
}

TEST_F(CTEMPLFarmTest, AddedListsTakeTheirOffsetAndTheEnclosuresIdAsGroup) {
  auto* farm = new CTEMPLFarm(0, w, w, 380, 280, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  EXPECT_EQ(farm->FindViewByID(1), nullptr) << "id 0 starts empty";
  // Has to come before the list is added, because a radio button without a group of its own takes
  // the farm's id as it is made.
  farm->SetID(5);
  farm->AddDITLItems(kList, 100);
  EXPECT_EQ(farm->FindViewByID(1), nullptr);
  auto* save = dynamic_cast<CButton*>(farm->FindViewByID(101));
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->GetClickCmd(), 100);
  // Item 6 plus the offset of 100 gives 106.
  auto* radio = As<CRadioControl>(farm->FindViewByID(106), kClassCRadioControl);
  ASSERT_NE(radio, nullptr);
  EXPECT_EQ(radio->GetGroupID(), 5);
}

TEST_F(CTEMPLFarmTest, AMissingListFailsWithTheResourceError) {
  // Stays 0 if nothing is thrown, so the check below fails in that case too.
  short code = 0;
  // The exception may arrive as a pointer or as an object, so both forms are caught.
  try {
    new CTEMPLFarm(901, w, w, 380, 280, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  } catch (CException* e) {
    code = e->Code();
  } catch (const CException& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, kFailResNotFound);
  // When a constructor throws, C++ destroys the base parts already built but does not run the
  // class's own destructor. The window's count shows that the farm was still taken out.
  EXPECT_EQ(w->GetSubviews() ? w->GetSubviews()->GetNumItems() : 0, 0) << "nothing is left of the farm";
}

// Without the scroll bars' control templates a scrolled-text frame cannot be made.
TEST_F(CTEMPLFarmTest, AViewThatFailsLeavesEarlierViewsOfAnAddedListAndUndoesANewFarm) {
  // The failing item stands in the middle, so the test can tell views made before the failure, id
  // 1, from those not reached, id 3.
  plat::AddResource({FourCC("DITL"), 902, "", nlohmann::json::parse(R"({"items":[
      {"kind":"button","rect":[10,10,30,90],"text":"Go#5"},
      {"kind":"edit","rect":[40,10,100,200],"text":"@&"},
      {"kind":"button","rect":[110,10,130,90],"text":"Never#6"}]})")});
  auto* farm = new CTEMPLFarm(0, w, w, 380, 280, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  EXPECT_ANY_THROW(farm->AddDITLItems(902, 0));
  EXPECT_NE(farm->FindMyViewByID(1), nullptr) << "made before the failure";
  EXPECT_EQ(farm->FindMyViewByID(3), nullptr);
  delete farm;
  // The same list given to the constructor must leave nothing, the first button included, while
  // AddDITLItems above kept that button.
  EXPECT_ANY_THROW(new CTEMPLFarm(902, w, w, 380, 280, 0, 0, sizFIXEDLEFT, sizFIXEDTOP));
  EXPECT_EQ(w->GetSubviews() ? w->GetSubviews()->GetNumItems() : 0, 0) << "nothing is left of the farm";
}

TEST(ItemParameters, FieldsNumbersAndFlags) {
  struct Case {
    const char* text;
    short n;
    const char* field;
    long number;
    bool flag;
  };
  // Fields count from 1 and empty ones are counted, so field 3 of a$$true is true. A field past
  // the end is empty, text that is no number gives 0, and a flag may start with a small or a
  // capital T.
  const Case cases[] = {
      {"Save$2006$3", 1, "Save", 0, false}, {"Save$2006$3", 2, "2006", 2006, false},
      {"Save$2006$3", 4, "", 0, false},     {"a$$true", 3, "true", 0, true},
      {"a$$True", 3, "True", 0, true},      {"a$-12$f", 2, "-12", -12, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPmStr(c.text, c.n), c.field) << c.text << " " << c.n;
    EXPECT_EQ(GetPmLong(c.text, c.n), c.number) << c.text << " " << c.n;
    EXPECT_EQ(GetPmBool(c.text, c.n), c.flag) << c.text << " " << c.n;
  }
  // The command is cut off the string in place, # included, so the caller is left with the title
  // and its fields. Without a # the result is 0 and the string stays as it was.
  std::string title = "Save$2006$3#100";
  EXPECT_EQ(ParseItemCommand(&title), 100);
  EXPECT_EQ(title, "Save$2006$3");
  title = "Plain";
  EXPECT_EQ(ParseItemCommand(&title), 0);
  EXPECT_EQ(title, "Plain");
}

}  // namespace ctempl_farm_test
}  // namespace uitest

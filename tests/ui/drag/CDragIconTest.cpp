/*
 * Drags an icon's object with a scripted mouse and checks which documents accept it, how the icon
 * looks without an object and which clip name and icon it reports. The fixture gives document A
 * two windows and document B one, so a drop can land in the same document or in another. Each drag
 * test sets the object first, then runs the gesture through DragIconTo and reads the outcome from
 * the documents' counts, commands and lists.
 */
#include "ui/drag/CDragIcon.h"

#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "tests/ui/tables/DragFixture.h"

namespace uitest {
namespace c_drag_icon_test {

constexpr short kBlackSquareIcon = 500;
constexpr long kIconClick = 777;

// A linked object with a name and an icon of its own.
class LinkedObject : public TestObject, public CDragLinkInfo {
 public:
  using TestObject::TestObject;
  CString GetLinkName() override { return "Price list.pdf"; }
  short GetLinkIconID() override { return 321; }
};

class CDragIconTest : public DragTest {
 protected:
  void SetUp() override {
    DragTest::SetUp();
    plat::Resource black;
    black.type = FourCC("ICN#");
    black.id = kBlackSquareIcon;
    // An ICN# holds a 32 by 32 one-bit image and its mask, 128 bytes each. The 512 hex digits make
    // those 256 bytes with every bit set, a solid black square.
    black.data = nlohmann::json{{"hex", std::string(512, 'F')}};
    plat::AddResource(black);
    a = Doc("A", Rect{60, 20, 300, 260}, 1, 0);
    // The table lets go of the list before it is deleted, since the tests still read the
    // documents' lists afterwards.
    a->table->SetObjectList(nullptr);
    delete a->table;
    a->table = nullptr;
    b = Doc("B", Rect{60, 320, 300, 560}, 1, 0);
    b->table->SetObjectList(nullptr);
    delete b->table;
    b->table = nullptr;
    Rect second{320, 20, 500, 260};
    a2 = new CWindow(&second, false, kProcZoomDocument, false, true, a);
    a2->Select();
    WindowOf(a)->Select();
    icon = new CDragIcon(WindowOf(a), a, 20, 20, kBlackSquareIcon, 32, 32);
    icon->SetClickCmd(kIconClick);
    icon->Draw(nullptr);
  }
  void TearDown() override {
    delete a2;  // its document closes only its main window
    DragTest::TearDown();
  }
  // The icon's centre on the screen and in its window.
  Point IconGlobal() const {
    // The icon starts at 20 and is 32 wide and high, so its centre is at 20 + 16 = 36 both ways.
    const Rect c = Bounds(WindowOf(a));
    return {short(c.top + 36), short(c.left + 36)};
  }
  static Point Centre(CWindow* w) {
    const Rect c = Bounds(w);
    return {short((c.top + c.bottom) / 2), short((c.left + c.right) / 2)};
  }
  void DragIconTo(Point global) {
    // The whole gesture, press, move and release, is scripted before DoClick, so that the tracking
    // finds its mouse positions and the release waiting.
    auto t = Hold(IconGlobal(), 20);
    Then(t, global);
    Then(t, global, 1, false);
    plat::ScriptMouse(t);
    WindowOf(a)->Prepare();
    const plat::Event press = MouseDown(IconGlobal(), 0);
    icon->DoClick(&press, Point{36, 36}, 0, long(plat::TickCount()));
  }

  TestDoc* a = nullptr;
  TestDoc* b = nullptr;
  CWindow* a2 = nullptr;
  CDragIcon* icon = nullptr;
};

TEST_F(CDragIconTest, WithoutAnObjectItLooksDimmedAndStartsNothing) {
  EXPECT_FALSE(icon->GetWantsClicks());
  // The icon is solid black, so this one pixel tells the states apart: not black while dimmed,
  // black once there is an object.
  EXPECT_NE(Px(WindowOf(a), 36, 36), kBlack) << "dimmed";
  EXPECT_FALSE(icon->Track(Point{36, 36}));
  icon->SetDragObject(new TestObject(5), kTestClipType, true);
  EXPECT_TRUE(icon->GetWantsClicks());
  EXPECT_EQ(Px(WindowOf(a), 36, 36), kBlack);
}

TEST_F(CDragIconTest, ItsObjectGoesToAnotherDocumentOnlyAndADropOnItselfIsAClick) {
  icon->SetDragObject(new TestObject(42), kTestClipType, true);
  struct Case {
    const char* what;
    std::function<Point()> to;
    long installedA, installedB;
    std::vector<long> commands;
  };
  const Case cases[] = {
      {"another window of its own document", [&] { return Centre(a2); }, 0, 0, {}},
      {"back on itself", [&] { return Point{short(IconGlobal().v + 3), short(IconGlobal().h + 3)}; }, 0, 0,
       {kIconClick}},
      {"another document", [&] { return Centre(WindowOf(b)); }, 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a->commands.clear();
    DragIconTo(c.to());
    // The counts are not reset between cases, unlike the commands, so the expected values are
    // running totals. Only the last case adds one.
    EXPECT_EQ(a->installed, c.installedA);
    EXPECT_EQ(b->installed, c.installedB);
    EXPECT_EQ(a->commands, c.commands);
  }
  EXPECT_EQ(Values(b->list), std::vector<long>{42});
  EXPECT_EQ(Values(a->list), std::vector<long>{});
}

TEST_F(CDragIconTest, ALinkNamesItsClipFileUnlessTheIconHasItsOwn) {
  icon->SetDragObject(new LinkedObject(1), kTestClipType, true);
  CString name;
  short id = 0;
  icon->GetDragClipGuff(name, &id);
  EXPECT_STREQ(static_cast<const char*>(name), "Price list.pdf");
  EXPECT_EQ(id, 321);
  // The linked object stays in place, so this shows that the icon's own name and icon ID win over
  // the link's.
  icon->SetDragClipName("Mine");
  icon->SetDragClipIcon(128, nullptr, false);
  icon->GetDragClipGuff(name, &id);
  EXPECT_STREQ(static_cast<const char*>(name), "Mine");
  EXPECT_EQ(id, 128);
}

}  // namespace c_drag_icon_test
}  // namespace uitest

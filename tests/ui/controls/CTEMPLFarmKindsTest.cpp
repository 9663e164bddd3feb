// Every at-sign kind of a laid-out item list: the pane it makes and the
// settings its fields give, the kinds left to the application's item maker,
// and the kinds that make nothing.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/GUIScale.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CPicture.h"
#include "framework/views/ViewClassIds.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Picture.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "tests/ui/controls/PopupFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CColourSample.h"
#include "ui/controls/CCurrencyFlext.h"
#include "ui/controls/CCurrencyText.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CDateSlider.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/CGapScrollPane.h"
#include "ui/controls/CMenuButton.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/controls/CSlider.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/CTimeMgr.h"
#include "ui/controls/TemplateItemMaker.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/CSingleCharFld.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/dialogs/CTitlePane.h"
#include "ui/drag/CDragIcon.h"
#include "ui/tables/CNeedScroll.h"
#include "ui/text/CAutoScrollPane.h"
#include "ui/text/CHTMLPane.h"
#include "ui/text/CQStyleText.h"
#include "ui/text/SpecialFields.h"

namespace uitest {
namespace ctempl_farm_kinds_test {

// Every farm in these tests is laid out from this one list id; FarmOf fills it again before
// building each farm.
constexpr short kList = 920;
// The case texts spell this id and the two picture ids out as digits, so a changed constant needs
// the same change in those strings.
constexpr short kTitles = 2090;
constexpr short kPictureDeep = 128;
constexpr short kPictureFew = 129;

// Stands in for the application: makes a plain pane for each kind asked and
// writes down what it was asked.
class TestItemMaker : public TemplateItemMaker {
 public:
  // One request as the farm made it. The two pointers are there to be compared while the farm is
  // alive; they dangle once a test deletes it.
  struct Call {
    TemplateItemKind kind;
    std::string text;
    long width, height, h, v;
    CView* enclosure;
    CTEMPLFarm* farm;
    short font, size, face;  // of the farm's port when asked
  };
  // The request is written down before the refusal is looked at, so a refused item still leaves a
  // record. The pane returned has no border of its own, which lets a test put any border it finds
  // down to the farm.
  CView* MakeTemplateItem(TemplateItemKind kind, const std::string& text, long width, long height, long h, long v,
                          CView* enclosure, CTEMPLFarm* farm, bool) override {
    // The farm passes no font in the arguments; it leaves it in the current port. It has to be
    // read here, during the call, because the farm may set the port back afterwards, as it does
    // with a bold face.
    plat::GrafPtr port = plat::GetPort();
    calls.push_back({kind, text, width, height, h, v, enclosure, farm, port->txFont, port->txSize,
                     short(port->txFace)});
    if (refuse) return nullptr;
    return new CPane(enclosure, farm, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY);
  }
  std::vector<Call> calls;
  bool refuse = false;
};

// Gives all zeros when the view is no pane or has no border, so a zero side alone does not prove
// that a border exists; HasBorder tells the two apart.
Rect Margin(CView* v) {
  Rect m{};
  auto* pane = static_cast<CPane*>(v->GetBasedOn(kClassCPane));
  if (pane && pane->GetBorder()) pane->GetBorder()->GetMargin(&m);
  return m;
}
bool HasBorder(CView* v) {
  auto* pane = static_cast<CPane*>(v->GetBasedOn(kClassCPane));
  return pane && pane->GetBorder();
}
// Unlike Margin this has no null test: the view must be a pane, or the call goes through a null
// pointer. Width and Height carry the same condition.
LongRect Frame(CView* v) {
  LongRect f;
  static_cast<CPane*>(v->GetBasedOn(kClassCPane))->GetFrame(&f);
  return f;
}
long Width(CView* v) { return Frame(v).right - Frame(v).left; }
long Height(CView* v) { return Frame(v).bottom - Frame(v).top; }
// True when any one of the three settings is on. A false answer therefore proves that all three
// are off, while a true one does not say which is on.
bool Editable(CAbstractText* t) {
  bool editable = false, selectable = false, stylable = false;
  t->GetSpecification(&editable, &selectable, &stylable);
  return editable || selectable || stylable;
}
// The title comes back as a Pascal string: p[0] holds the length and the characters start at p[1],
// with no terminating zero to rely on.
std::string Title(C7IconButton* b) {
  Str255 p;
  b->GetTitle(p);
  return std::string(reinterpret_cast<char*>(p + 1), p[0]);
}

class CTEMPLFarmKindsTest : public PopupTest {
 protected:
  // The application's resources are loaded first and the test's own string list and pictures are
  // added on top. The global maker pointer is set last and points into this fixture, so it must
  // not outlive it.
  void SetUp() override {
    PopupTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFolder(std::filesystem::path(VQ_SOURCE_DIR) / "resources"), plat::noErr);
    plat::AddResource({FourCC("STR#"), kTitles, "", {"Go", "Stop"}});
    AddPicture(kPictureDeep, 30);
    AddPicture(kPictureFew, 20);
    gTemplateItemMaker = &maker;
  }
  // The maker pointer, the interface scale and the screen depth are global, so they are put back
  // here rather than at the end of a test. That way a test that leaves early through an ASSERT
  // cannot pass its scale or depth on to the next one.
  void TearDown() override {
    gTemplateItemMaker = nullptr;
    SetGUIScalePercent(100);
    plat::SetScreenDepth(32);
    PopupTest::TearDown();
  }
  // Records a black square as a picture and stores its bytes as hex text in a PICT resource. The
  // two pictures differ in side, 30 and 20.
  static void AddPicture(short id, short side) {
    const Rect frame{0, 0, side, side};
    plat::PicHandle pic = plat::OpenPicture(&frame);
    plat::PaintRect(&frame);
    plat::ClosePicture();
    std::string hex;
    char two[3];
    for (long i = 0; i < plat::GetHandleSize(reinterpret_cast<Handle>(pic)); ++i) {
      // Without the cast a signed char of 0x80 would be widened and printed as FFFFFF80, and the
      // three-byte buffer would keep just its first two digits, FF.
      std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>((*pic)[i]));
      hex += two;
    }
    // The resource is built from the hex copy, so the recorded picture can be released before it
    // is added.
    plat::KillPicture(pic);
    plat::AddResource({FourCC("PICT"), id, "", {{"hex", hex}}});
  }
  // A farm of one item, an editable text item unless `kind` says otherwise.
  CTEMPLFarm* FarmOf(const std::string& text, const char* kind = "edit") {
    // The rectangle reads top, left, bottom, right: 230 - 30 = 200 wide and 60 - 20 = 40 high. The
    // at-sign is put in front here, so callers leave it out. As the sole item it gets id 1, and
    // the caller deletes the farm.
    plat::AddResource({FourCC("DITL"), kList, "",
                       {{"items", {{{"kind", kind}, {"rect", {20, 30, 60, 230}}, {"text", "@" + text}}}}}});
    return new CTEMPLFarm(kList, w, w, 380, 280, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  }

  TestItemMaker maker;
};

template <class T>
T* As(CView* v) {
  // Null for a view of another class and for a null view, but a derived class passes too. Where
  // that matters a check needs a second, negative cast.
  return dynamic_cast<T*>(v);
}

// Each case builds a farm of one item, looks the item up by id 1 and hands the view to its check.
// Fields are split at the dollar signs and counted from the kind itself as field 1, so in
// "7$128$5" the 128 is field 2 and the 5 is field 3.
TEST_F(CTEMPLFarmKindsTest, EachKindMakesItsPaneWithItsSettings) {
  using Check = void (*)(CView*);
  struct Case {
    const char* text;
    const char* item;  // "edit" or "text"
    Check check;       // null: the item makes nothing and has no id
  };
  // The item is 200 wide and 40 high at 30, 20.
  const Case cases[] = {
      {"radiogrouppane", "edit",
       [](CView* v) {
         ASSERT_NE(As<CRadioGroupPane>(v), nullptr);
         EXPECT_TRUE(v->GetWantsClicks());
       }},
      {"RADIOGROUPPANE", "edit", [](CView* v) { EXPECT_NE(As<CRadioGroupPane>(v), nullptr); }},
      {"RadioGroupPane$1", "edit", nullptr},
      {"X$14$R", "edit",
       [](CView* v) {
         auto* f = As<CPasswordField>(v);
         ASSERT_NE(f, nullptr);
         // A size in field 2 goes with font 3 here; the pound kind further down, given no size,
         // falls back to font 0 at size 12.
         EXPECT_EQ(f->GetFontNumber(), 3);
         EXPECT_EQ(f->GetFontSize(), 14);
         // The sides read top, left, bottom, right, so negative values at top and left and
         // positive ones at bottom and right put the border one pixel outside the field all round.
         EXPECT_EQ(Margin(f), (Rect{-1, -1, 1, 1}));
         EXPECT_TRUE(f->GetFieldFlags() & CDialogText::kRequired);
         // No length is given, so the limit is the largest signed 32-bit number.
         EXPECT_EQ(f->GetMaxLength(), 2147483647);
       }},
      {"\u00a3$9", "edit",
       [](CView* v) {
         auto* f = As<CDialogTextFix>(v);
         ASSERT_NE(f, nullptr);
         // The bottom margin follows the text size: -3 at 9, 0 at 10, and 1 at 14 or at the
         // default of 12. The currency field below expects the same -3 at size 9.
         EXPECT_EQ(Margin(f).bottom, -3);
       }},
      {"\u00a3$10", "edit", [](CView* v) { EXPECT_EQ(Margin(v).bottom, 0); }},
      {"\u00a3$14", "edit", [](CView* v) { EXPECT_EQ(Margin(v).bottom, 1); }},
      {"\u00a3", "edit",
       [](CView* v) {
         EXPECT_EQ(Margin(v).bottom, 1);
         EXPECT_EQ(As<CDialogTextFix>(v)->GetFontNumber(), 0);
         EXPECT_EQ(As<CDialogTextFix>(v)->GetFontSize(), 12);
       }},
      {"\u00a3$9", "text",
       [](CView* v) {
         auto* f = As<CDialogTextFix>(v);
         // Same text as the first pound case, but as a static item: the border, the required flag
         // and all editing go, while the class stays the same.
         EXPECT_FALSE(HasBorder(f));
         EXPECT_FALSE(f->GetFieldFlags() & CDialogText::kRequired);
         EXPECT_FALSE(Editable(f));
       }},
      {">", "edit", [](CView* v) { EXPECT_NE(As<CAutoEditField>(v), nullptr); }},
      {"!$10$C$B", "text", [](CView* v) { EXPECT_NE(As<CTextPane>(v), nullptr); }},
      {"\u00a7$2090$1$R$12", "text", [](CView* v) { EXPECT_NE(As<CTitlePane>(v), nullptr); }},
      {"L", "text", [](CView* v) { EXPECT_NE(As<CColourSample>(v), nullptr); }},
      {"&", "edit",
       [](CView* v) {
         auto* frame = As<CGapScrollPane>(v);
         ASSERT_NE(frame, nullptr);
         // The pane is two pixels larger than the item each way, 200 + 2 by 40 + 2, and its
         // margins have the opposite signs to those of a single-line field.
         EXPECT_EQ(Width(frame), 202);
         EXPECT_EQ(Height(frame), 42);
         EXPECT_EQ(Margin(frame), (Rect{1, 1, -1, -1}));
       }},
      {"&$t$10", "edit",
       [](CView* v) {
         auto* f = As<CMultiLineField>(v);
         ASSERT_NE(f, nullptr);
         // A t in field 2 makes the plain multi-line field instead of the gap scroll pane. It
         // keeps its vertical bar here; the two cases below, with a t in field 5, expect none.
         EXPECT_TRUE(f->GetTextObject()->GetOptions() & plat::kTextVerticalScrollBar);
         EXPECT_TRUE(HasBorder(f));
         EXPECT_EQ(f->GetFontNumber(), 3);
         EXPECT_EQ(f->GetFontSize(), 10);
         EXPECT_TRUE(Editable(f));
       }},
      {"&$t$$$t", "text",
       [](CView* v) {
         auto* f = As<CMultiLineField>(v);
         ASSERT_NE(f, nullptr);
         EXPECT_FALSE(f->GetTextObject()->GetOptions() & plat::kTextVerticalScrollBar);
         EXPECT_FALSE(HasBorder(f));
         EXPECT_EQ(f->GetFontSize(), 12);
         EXPECT_FALSE(Editable(f));
       }},
      {"&$t$9$$t$t", "edit",
       [](CView* v) {
         auto* f = As<CQStyleText>(v);
         ASSERT_NE(f, nullptr) << "field 6 makes the spell-checked styled pane";
         EXPECT_FALSE(f->GetTextObject()->GetOptions() & plat::kTextVerticalScrollBar);
         EXPECT_FALSE(HasBorder(f)) << "no vertical bar and no horizontal bar: no frame";
         EXPECT_EQ(f->GetFontNumber(), 3);
         EXPECT_EQ(f->GetFontSize(), 9);
         EXPECT_TRUE(Editable(f));
       }},
      {"#", "edit",
       [](CView* v) {
         auto* f = As<CIntegerText>(v);
         ASSERT_NE(f, nullptr);
         // Written as a subtraction because 2147483648 does not fit a 32-bit long, and the minus
         // sign would be applied only after the number had been read.
         EXPECT_EQ(f->GetMinimum(), -2147483647L - 1);
         EXPECT_EQ(f->GetMaximum(), 2147483647L);
         EXPECT_EQ(f->GetAlignCmd(), 40);
         EXPECT_EQ(Margin(f), (Rect{-1, -1, 1, 1}));
       }},
      {"#$$100", "edit",
       [](CView* v) {
         // An empty field leaves its limit open: field 2 is blank, so the minimum stays at the
         // lowest value while field 3 still sets the maximum to 100.
         EXPECT_EQ(As<CIntegerText>(v)->GetMinimum(), -2147483647L - 1);
         EXPECT_EQ(As<CIntegerText>(v)->GetMaximum(), 100);
       }},
      {"#$0$100$9", "edit",
       [](CView* v) {
         // A written 0 is a real limit, unlike the blank field above. Field 4 is then the text
         // size.
         EXPECT_EQ(As<CIntegerText>(v)->GetMinimum(), 0);
         EXPECT_EQ(As<CIntegerText>(v)->GetMaximum(), 100);
         EXPECT_EQ(As<CIntegerText>(v)->GetFontSize(), 9);
       }},
      {"#$0$100", "text",
       [](CView* v) {
         EXPECT_FALSE(Editable(As<CIntegerText>(v)));
         EXPECT_FALSE(HasBorder(v));
       }},
      {".$2", "edit",
       [](CView* v) {
         auto* f = As<CDecimalText>(v);
         ASSERT_NE(f, nullptr);
         EXPECT_EQ(f->GetDecimals(), 2);
         // With no limits given the range is 9,999,999,999,999 either side of zero. These are
         // whole numbers below 2 to the 53rd, which a double holds exactly, so they can be
         // compared for equality.
         EXPECT_EQ(f->GetMinimum(), -(std::pow(10.0, 13) - 1));
         EXPECT_EQ(f->GetMaximum(), std::pow(10.0, 13) - 1);
       }},
      {".$1$$-5$7.5", "text",
       [](CView* v) {
         auto* f = As<CDecimalText>(v);
         // Field 3 is blank and the limits stand in fields 4 and 5. Both -5 and 7.5 have exact
         // binary forms, so equality holds here too.
         EXPECT_EQ(f->GetMinimum(), -5);
         EXPECT_EQ(f->GetMaximum(), 7.5);
         EXPECT_FALSE(Editable(f));
         EXPECT_FALSE(HasBorder(f));
       }},
      {"*$128$300$301$t", "text",
       [](CView* v) {
         auto* icon = As<Cicl8Icon>(v);
         ASSERT_NE(icon, nullptr);
         EXPECT_EQ(icon->GetIconID(), 128);
         EXPECT_EQ(icon->GetClickCmd(), 300);
         EXPECT_EQ(icon->GetDblClickCmd(), 301);
         ASSERT_TRUE(HasBorder(icon));
         EXPECT_EQ(icon->GetBorder()->GetBorderFlags(), 15);
       }},
      {"\u2022$128$4", "text",
       [](CView* v) {
         auto* icon = As<CDragIcon>(v);
         ASSERT_NE(icon, nullptr);
         EXPECT_EQ(icon->GetIconID(), 128);
         EXPECT_TRUE(icon->HasPopupText());
         EXPECT_EQ(Width(icon), 200);
       }},
      {"~$t$9$C", "edit",
       [](CView* v) {
         auto* f = As<CCurrencyText>(v);
         ASSERT_NE(f, nullptr);
         // The cast above would also accept a derived class, so this one makes sure that a t in
         // field 2 did not give the class that an f gives.
         EXPECT_EQ(As<CCurrencyFlext>(v), nullptr);
         EXPECT_EQ(Margin(f).bottom, -3);
         EXPECT_EQ(f->GetDecValue(), 0.0);
         EXPECT_FALSE(f->IsDisplayOnly());
       }},
      {"~$f$-4$$$t", "text",
       [](CView* v) {
         auto* f = As<CCurrencyFlext>(v);
         ASSERT_NE(f, nullptr);
         EXPECT_TRUE(f->IsDisplayOnly());
       }},
      {"~$f$-4", "edit", [](CView* v) { EXPECT_EQ(Margin(v).bottom, 1) << "a negative size counts as large"; }},
      {"1", "edit",
       [](CView* v) {
         ASSERT_NE(As<CSingleCharFld>(v), nullptr);
         EXPECT_EQ(Margin(v), (Rect{-1, -1, 1, 1}));
       }},
      {"%$300", "edit",
       [](CView* v) {
         auto* p = As<CBroadcastPop>(v);
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(p->GetMenuID(), 300);
         // The popup takes its height from its text and not from the item's 40: 20 without a size
         // and 16 at size 9.
         EXPECT_EQ(Height(p), 20);
       }},
      {"%$300$9", "edit",
       [](CView* v) {
         auto* p = As<CBroadcastPop>(v);
         EXPECT_EQ(Height(p), 16);
         EXPECT_EQ(p->GetTextFontNumber(), 3);
         EXPECT_EQ(p->GetTextFontSize(), 9);
       }},
      {"M$303$128", "edit",
       [](CView* v) {
         auto* b = As<CMenuButton>(v);
         ASSERT_NE(b, nullptr);
         EXPECT_EQ(b->GetMenuID(), 303);
         EXPECT_EQ(b->GetIconID(), 128);
         EXPECT_EQ(Height(b), 18);
       }},
      {"H", "text", [](CView* v) { EXPECT_NE(As<CHTMLPane>(v), nullptr); }},
      {"\u221e$t$t", "text",
       [](CView* v) {
         // A missing class alone would fit almost any view, so the two lines after it also ask for
         // the clicks and the border.
         EXPECT_EQ(As<CAutoScrollPane>(v), nullptr);
         EXPECT_TRUE(v->GetWantsClicks());
         EXPECT_TRUE(HasBorder(v));
       }},
      {"N$t$t", "text", [](CView* v) { EXPECT_NE(As<CNeedScroll>(v), nullptr); }},
      {"\u00f7", "text",
       [](CView* v) {
         ASSERT_NE(As<CSlider>(v), nullptr);
         EXPECT_GT(Width(v), Height(v)) << "wider than high lies flat";
       }},
      {"\u00b1", "text", [](CView* v) { EXPECT_NE(As<CDateSlider>(v), nullptr); }},
      {"D", "edit", [](CView* v) { EXPECT_NE(As<CDateMgr>(v), nullptr); }},
      {"T", "edit", [](CView* v) { EXPECT_NE(As<CTimeMgr>(v), nullptr); }},
      {"7$128$5$6$129", "text",
       [](CView* v) {
         auto* b = As<C7IconButton>(v);
         ASSERT_NE(b, nullptr);
         EXPECT_EQ(b->GetKind(), C7IconButton::kPush);
         EXPECT_EQ(b->GetClickCmd(), 5);
         EXPECT_EQ(b->GetDblClickCmd(), 6);
         EXPECT_EQ(Title(b), "") << "no fields 7 and 8: no title";
         EXPECT_FALSE(b->HasPopupText());
       }},
      {"7$128$5$0$0$3$2090$2", "text",
       [](CView* v) {
         // Fields 7 and 8 name a string list and an entry counted from 1: entry 2 of list 2090 is
         // "Stop".
         EXPECT_EQ(Title(As<C7IconButton>(v)), "Stop");
         EXPECT_TRUE(As<C7IconButton>(v)->HasPopupText());
       }},
      {"\u00ac$f$3", "text",
       [](CView* v) {
         auto* pane = As<CPane>(v);
         ASSERT_NE(pane, nullptr);
         EXPECT_TRUE(pane->GetWantsClicks());
         auto* border = dynamic_cast<CDepthBorder*>(pane->GetBorder());
         ASSERT_NE(border, nullptr);
         EXPECT_EQ(border->GetDepth(), 3);
       }},
      {"P$128$129", "text",
       [](CView* v) {
         auto* picture = As<CPicture>(v);
         ASSERT_NE(picture, nullptr);
         // Compares handles and not pixels, which relies on GetPicture giving the same handle each
         // time it is asked for the same id.
         EXPECT_EQ(picture->GetMacPicture(), plat::GetPicture(kPictureDeep));
       }},
      {"P$128", "text",
       [](CView* v) { EXPECT_EQ(As<CPicture>(v)->GetMacPicture(), plat::GetPicture(kPictureDeep)); }},
      // Kinds that name nothing.
      {"E", "edit", nullptr},
      {"q$1$2", "edit", nullptr},
      {"", "edit", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " @" + c.text);
    CTEMPLFarm* farm = FarmOf(c.text, c.item);
    CView* made = farm->FindMyViewByID(1);
    if (!c.check) {
      EXPECT_EQ(made, nullptr);
      // A missing id is not enough: the farm must hold no stray view either. The list of subviews
      // may itself be null, which counts as none.
      EXPECT_EQ(farm->GetSubviews() ? farm->GetSubviews()->GetNumItems() : 0, 0);
    } else {
      // This ASSERT leaves the whole test, so later cases do not run. One inside a check leaves
      // just that check, and the loop goes on to delete the farm.
      ASSERT_NE(made, nullptr);
      c.check(made);
    }
    delete farm;
  }
  // The record is not cleared between cases, so it covers the whole table, including the kinds
  // that make nothing.
  EXPECT_TRUE(maker.calls.empty()) << "the farm made all these itself";
}

// The 13.5 is what tells truncation from rounding, which would give 14; the sizes that come to 18
// exactly show that the scale is applied at all.
TEST_F(CTEMPLFarmKindsTest, SizesFollowTheInterfaceScaleTruncated) {
  SetGUIScalePercent(150);
  struct Case {
    const char* text;
    short size;
  };
  // 9 × 1.5 = 13.5 and 12 × 1.5 = 18, the text engine's sizes in pixels.
  const Case cases[] = {{"X$9", 13}, {"\u00a3", 18}, {"&$t$9", 13}, {"&$t", 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CTEMPLFarm* farm = FarmOf(c.text);
    auto* text = dynamic_cast<CEditText*>(farm->FindMyViewByID(1));
    ASSERT_NE(text, nullptr);
    plat::TextStyle style;
    // Reads the size from the text object's own default style, which holds the scaled size, and
    // not from the field's font size.
    text->GetTextObject()->GetDefaultStyle(&style);
    EXPECT_EQ(style.tsSize, c.size) << "in pixels";
    delete farm;
  }
}

TEST_F(CTEMPLFarmKindsTest, APictureItemShowsItsPictureForFewColoursOnAShallowScreen) {
  struct Case {
    short depth;
    short picture;
  };
  // Both pictures are named in the item, deep first. The change lies between depth 1 and depth 4:
  // four bits already show the deep one.
  const Case cases[] = {{1, kPictureFew}, {4, kPictureDeep}, {32, kPictureDeep}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    // The depth has to be set before the farm is built, so that the item is made on a screen of
    // that depth.
    ASSERT_EQ(plat::SetScreenDepth(c.depth), plat::noErr);
    CTEMPLFarm* farm = FarmOf("P$128$129", "text");
    auto* picture = dynamic_cast<CPicture*>(farm->FindMyViewByID(1));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetMacPicture(), plat::GetPicture(c.picture));
    delete farm;
  }
}

// For kinds it does not make itself the farm sets the port's font, asks the maker once, then gives
// the returned pane the item's id and, for some kinds, a frame. The two "+" cases differ in field
// 3 alone: its t adds the frame and changes nothing in the request.
TEST_F(CTEMPLFarmKindsTest, HigherLayersKindsGoToTheItemMaker) {
  struct Case {
    const char* text;
    TemplateItemKind kind;
    short font, size, face;  // the port's when the maker is asked
    bool frame;              // the farm gave the pane a frame border
  };
  const Case cases[] = {
      {"e$C", TemplateItemKind::kEMailAddress, 0, 12, 0, false},
      {"{", TemplateItemKind::kSuggestions, 3, 9, 1, true},
      {"+$500$t", TemplateItemKind::kTypeIcon, 0, 12, 0, true},
      {"+$500", TemplateItemKind::kTypeIcon, 0, 12, 0, false},
      {"S", TemplateItemKind::kSalesperson, 0, 12, 0, false},
      {"C", TemplateItemKind::kPresetChoice, 0, 12, 0, false},
      {"-$2$1$t$f", TemplateItemKind::kLine, 0, 12, 0, false},
      {"h\u00c4rborlyne", TemplateItemKind::kHarborlyneAddress, 0, 12, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cleared for each case so that entry 0 is this farm's request; the count checked below also
    // makes reading that entry valid.
    maker.calls.clear();
    CTEMPLFarm* farm = FarmOf(c.text);
    ASSERT_EQ(maker.calls.size(), 1u);
    const TestItemMaker::Call& call = maker.calls[0];
    EXPECT_EQ(call.kind, c.kind);
    // The text arrives whole, fields included, with just the at-sign taken off, so the maker has
    // to split the fields itself.
    EXPECT_EQ(call.text, c.text);
    EXPECT_EQ(call.width, 200);
    EXPECT_EQ(call.height, 40);
    EXPECT_EQ(call.h, 30);
    EXPECT_EQ(call.v, 20);
    EXPECT_EQ(call.enclosure, farm);
    EXPECT_EQ(call.farm, farm);
    EXPECT_EQ(call.font, c.font);
    EXPECT_EQ(call.size, c.size);
    EXPECT_EQ(call.face, c.face);
    CView* made = farm->FindMyViewByID(1);
    ASSERT_NE(made, nullptr) << "the maker's pane takes the item's id";
    // The maker's pane comes without a border, so one found here was added by the farm after the
    // call.
    EXPECT_EQ(HasBorder(made), c.frame);
    delete farm;
  }
  // What nothing makes yet, or no maker at all, leaves the item without a view.
  maker.refuse = true;
  CTEMPLFarm* farm = FarmOf("S");
  EXPECT_EQ(farm->FindMyViewByID(1), nullptr);
  delete farm;
  // The farm has to test the pointer before asking. The next test is not affected, since SetUp
  // points it at its own maker again.
  gTemplateItemMaker = nullptr;
  farm = FarmOf("C");
  EXPECT_EQ(farm->FindMyViewByID(1), nullptr);
  delete farm;
}

// The face belongs to the port and would carry over to whatever is drawn next, so the farm must
// reset it after a bold item. Two texts ask for bold with a B; the "{" kind does so unasked, as
// the face of 1 in the table above shows.
TEST_F(CTEMPLFarmKindsTest, TheFaceIsPlainAgainAfterABoldKind) {
  for (const char* text : {"X$12$$B", "~$t$10$$B", "{"}) {
    SCOPED_TRACE(text);
    CTEMPLFarm* farm = FarmOf(text);
    EXPECT_EQ(plat::GetPort()->txFace, 0);
    delete farm;
  }
}

}  // namespace ctempl_farm_kinds_test
}  // namespace uitest

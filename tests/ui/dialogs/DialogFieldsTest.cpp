// Reaching a dialog's fields by id, locking a money field, fitting a
// message window to its text and hiding panes without a second erase.

#include "ui/dialogs/DialogFields.h"

#include <memory>
#include <string>

#include "framework/views/CControl.h"
#include "platform/draw/Draw.h"
#include "platform/windows/Screens.h"
#include "platform/resources/Resource.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "ui/PaneServices.h"
#include "ui/controls/CCurrencyText.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/text/CEditText.h"
#include "util/text/NumberSettings.h"

namespace uitest {
namespace dialog_fields_test {

// Items are numbered from 1 in the order of the dialog's item list: in the template added by SetUp
// the OK button is first and the text third.
constexpr short kMessageItem = 3;
constexpr short kButtonItem = 1;
// A message window laid out for three lines of text.
constexpr short kThreeLineDLOG = 7001;

class DialogFieldsTest : public StandardDialogsTest {
 protected:
  void SetUp() override {
    StandardDialogsTest::SetUp();
    // Rectangles run top, left, bottom, right, so this window is 120 high and 380 wide.
    plat::AddResource({FourCC("DLOG"), kThreeLineDLOG, "",
                       {{"bounds", {0, 0, 120, 380}}, {"kind", 1}, {"items", kThreeLineDLOG}}});
    // The message's rectangle is exactly three measured lines high, which lets the tests predict
    // changes in whole lines. Measuring opens a dialog, so the base class must have been set up
    // before.
    plat::AddResource({FourCC("DITL"), kThreeLineDLOG, "",
                       {{"items",
                         {{{"kind", "button"}, {"rect", {86, 296, 106, 366}}, {"text", "OK#100"}},
                          {{"kind", "button"}, {"rect", {86, 206, 106, 276}}, {"text", "Cancel#101"}},
                          {{"kind", "text"}, {"rect", {14, 14, 14 + 3 * LineHeight(), 366}}, {"text", "@£$$$$t"}}}}}});
  }
  void TearDown() override {
    // The dialog closes while the application it belongs to is still running.
    dir.reset();
    StandardDialogsTest::TearDown();
  }
  // The message field's line height, measured on a field like it.
  short LineHeight() {
    // Measured once and kept for all later tests in the process, with 0 meaning not yet measured.
    // The probe dialog is destroyed as the block ends, and 16 stands in if the item is not an edit
    // field.
    static short height = 0;
    if (height == 0) {
      CDLOGExtraDir probe(kConfirmDLOG, 0);
      auto* field = dynamic_cast<CEditText*>(probe.GetWindow()->FindViewByID(kMessageItem));
      height = field ? short(field->GetHeight(1, 1)) : 16;
    }
    return height;
  }
  CWindow* Open(short dlog) {
    // The new dialog is built before the assignment destroys the previous one. Views obtained from
    // an earlier Open must be looked up again.
    dir = std::make_unique<CDLOGExtraDir>(dlog, 0);
    dir->GetWindow()->Show();
    return dir->GetWindow();
  }
  static long ContentHeight(CWindow* w) {
    LongRect r;
    w->GetInterior(&r);
    return r.bottom - r.top;
  }
  // Gives the top in window coordinates, so that panes with different frames can be compared. The
  // id must belong to a pane of this window.
  static long Top(CWindow* w, short item) {
    LongRect frame;
    auto* pane = dynamic_cast<CPane*>(w->FindViewByID(item));
    pane->GetFrame(&frame);
    Rect r;
    pane->FrameToWindR(&frame, &r);
    return r.top;
  }
  std::unique_ptr<CDLOGExtraDir> dir;
};

TEST_F(DialogFieldsTest, FieldsAreReadByIdAndOnlyEditFieldsHaveText) {
  CWindow* w = Open(kAskDLOG);
  SetFieldContent(w, 4, "Smith & Sons");
  struct Case {
    const char* name;
    short id;
    const char* text;
  };
  // A view without text and an id without a view both give an empty string, not a null pointer,
  // which EXPECT_STREQ would tell apart.
  const Case cases[] = {
      {"edit field", 4, "Smith & Sons"},
      {"button", 1, ""},
      {"missing view", 99, ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(static_cast<const char*>(GetFieldCString(w, c.id)), c.text) << c.name;

  // The answer is the caller's: a later read does not change it.
  const CString first = GetFieldCString(w, 4);
  SetFieldContent(w, 4, "Jones");
  const CString second = GetFieldCString(w, 4);
  EXPECT_STREQ(static_cast<const char*>(first), "Smith & Sons");
  EXPECT_STREQ(static_cast<const char*>(second), "Jones");

  // From here on the field is filled from a string list by index, and the expected text is read
  // from the same list.
  SetFieldStrindx(w, 4, kButtonTitlesList, 32);
  EXPECT_EQ(std::string(GetFieldCString(w, 4)), ListText(kButtonTitlesList, 32));
  SetFieldVisible(w, 2, false);
  EXPECT_FALSE(w->FindViewByID(2)->IsVisible());
  SetFieldVisible(w, 99, false);  // nothing there: nothing happens
}

TEST_F(DialogFieldsTest, AMoneyFieldLockedTwiceStaysATitleUntilUnlocked) {
  // Default number settings keep the field independent of what another test has chosen.
  SetNumberSettings({});
  MakeDialog();
  auto* money = new CCurrencyText(dialog->GetPanorama(), dialog, 120, 20, 20, 20, sizFIXEDLEFT, sizFIXEDTOP, true,
                                  false);
  money->SetID(5);
  money->SetDecValue(12.5);
  // The second lock meets a field that is already a title. It must not take that state for the one
  // to go back to, because a single unlock has to make the field editable again.
  for (int i = 0; i < 2; ++i) {
    LockFieldText(dialog, 5, true);
    EXPECT_TRUE(money->IsDisplayOnly()) << "lock " << i + 1;
    EXPECT_FALSE(money->GetWantsClicks());
    EXPECT_FALSE(money->IsEditable());
  }
  LockFieldText(dialog, 5, false);
  EXPECT_FALSE(money->IsDisplayOnly());
  EXPECT_TRUE(money->GetWantsClicks());
  EXPECT_TRUE(money->IsEditable());
  // Locking changes how the field behaves, not its amount.
  EXPECT_DOUBLE_EQ(money->GetDecValue(), 12.5);
  // MakeDialog creates the director with new and keeps a plain pointer to it, so the test deletes
  // it.
  delete director;
}

TEST_F(DialogFieldsTest, AMessageWindowFitsItsTextButGrowOnlyNeverShrinksIt) {
  struct Case {
    const char* name;
    const char* text;
    bool growOnly;
    long lines;  // the message's height afterwards, in lines
    bool changed;
  };
  // A carriage return ends a line. Without growOnly the message takes the height of its text; with
  // it, three lines are the least, so "Saved." changes nothing and the call answers false.
  const Case cases[] = {
      {"one line shrinks", "Saved.", false, 1, true},
      {"grow only keeps it", "Saved.", true, 3, false},
      {"three lines fit", "One\rTwo\rThree", false, 3, false},
      {"five lines grow", "1\r2\r3\r4\r5", true, 5, true},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh window, since the previous one may have been resized.
    CWindow* w = Open(kThreeLineDLOG);
    const long height = ContentHeight(w), buttonTop = Top(w, kButtonItem);
    SetFieldContent(w, kMessageItem, c.text);
    EXPECT_EQ(ResizeMsgWindow(w, kMessageItem, c.growOnly, true), c.changed) << c.name;
    // For lines of 16 pixels, one line gives (1 - 3) * 16 = -32: the window goes from 120 to 88
    // and the button from 86 to 54. Five lines add 32 instead.
    const long change = (c.lines - 3) * LineHeight();
    EXPECT_EQ(ContentHeight(w), height + change) << c.name;
    EXPECT_EQ(Top(w, kButtonItem), buttonTop + change) << c.name << ": the buttons follow the message";
    LongRect frame;
    dynamic_cast<CPane*>(w->FindViewByID(kMessageItem))->GetFrame(&frame);
    EXPECT_EQ(frame.bottom - frame.top, c.lines * LineHeight()) << c.name;
  }
}

TEST_F(DialogFieldsTest, AMessageTallerThanTheScreenStopsTwentyPixelsShortOfIt) {
  CWindow* w = Open(kThreeLineDLOG);
  std::string text;
  // A hundred lines, to ask for more height than the screen can give.
  for (int i = 0; i < 100; ++i) text += "Line " + std::to_string(i) + "\r";
  SetFieldContent(w, kMessageItem, text.c_str());
  EXPECT_TRUE(ResizeMsgWindow(w, kMessageItem, false, true));
  const Rect screen = plat::GetMainDevice()->gdRect;
  EXPECT_EQ(ContentHeight(w), screen.bottom - screen.top - 20);
  // The buttons are 20 high in the template, from 86 to 106. Following the full height of the text
  // would carry them out of the limited window.
  const long buttonBottom = Top(w, kButtonItem) + 20;
  EXPECT_LE(buttonBottom, ContentHeight(w)) << "the buttons stay inside the window";
}

TEST_F(DialogFieldsTest, HidingAPaneTwiceErasesItOnce) {
  CWindow* w = Open(kThreeLineDLOG);
  auto* button = dynamic_cast<CPane*>(w->FindViewByID(kButtonItem));
  ASSERT_NE(button, nullptr);
  // Finishes pending drawing first, so that a later change of the pixel can come only from the
  // calls under test.
  w->Update();
  LongRect frame;
  button->GetFrame(&frame);
  Rect r;
  button->FrameToWindR(&frame, &r);
  const int h = (r.left + r.right) / 2, v = (r.top + r.bottom) / 2;
  // Paints the button's place red, straight onto the screen.
  auto paintRed = [&] {
    // Painting goes through the enclosure, because the button itself is hidden the second time.
    // The rectangle passes from window to frame to drawing coordinates.
    auto* encl = dynamic_cast<CPane*>(button->GetEnclosure());
    encl->Prepare();
    LongRect lr;
    encl->WindToFrameR(&r, &lr);
    Rect q;
    encl->FrameToQDR(&lr, &q);
    const RGBColor red{0xFFFF, 0, 0};
    plat::RGBForeColor(&red);
    plat::PaintRect(&q);
    // The foreground goes back to black so that later drawing does not inherit the red.
    const RGBColor black{0, 0, 0};
    plat::RGBForeColor(&black);
  };
  paintRed();
  ASSERT_EQ(Px(w, h, v), 0xFF0000u);
  // Red serves as a marker: if it is gone the place was erased or drawn over, and if it is still
  // there nothing touched it.
  NiceShowHide(button, false);
  EXPECT_FALSE(button->IsVisible());
  EXPECT_NE(Px(w, h, v), 0xFF0000u) << "hiding erases the button's place";
  paintRed();
  NiceShowHide(button, false);
  EXPECT_EQ(Px(w, h, v), 0xFF0000u) << "a hidden pane is not erased again";
  NiceShowHide(button, true);
  EXPECT_TRUE(button->IsVisible());
  EXPECT_NE(Px(w, h, v), 0xFF0000u) << "showing draws it at once";
}

}  // namespace dialog_fields_test
}  // namespace uitest

namespace uitest {
namespace dialog_fields_test {

TEST_F(DialogFieldsTest, AWindowContainsTheTargetWhenOneOfItsFieldsIsIt) {
  CWindow* w = Open(kAskDLOG);
  CView* field = w->FindViewByID(4);
  ASSERT_TRUE(field->BecomeGopher(true));
  struct Case {
    const char* name;
    CView* view;
    bool contains;
  };
  // The answer is true for the target and for the views that enclose it, but not for a neighbour
  // in the same window. Null is allowed and gives false.
  const Case cases[] = {
      {"the window", w, true},
      {"the item panorama", GetDlogView(w), true},
      {"the field itself", field, true},
      {"a button beside it", w->FindViewByID(1), false},
      {"no view", nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ViewContainsGopher(c.view), c.contains) << c.name;
}

TEST_F(DialogFieldsTest, AForgottenFieldIsNoLongerAnyonesTarget) {
  CWindow* w = Open(kAskDLOG);
  auto* field = dynamic_cast<CPane*>(w->FindViewByID(4));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->BecomeGopher(true));
  // The field is now known in two places, as the live target and as the one the director
  // remembers. Forgetting it has to clear both.
  dir->SetGopher(field);
  ForgetEditDude(field);
  EXPECT_EQ(w->FindViewByID(4), nullptr);
  // The target passes to the field's supervisor, which the director may
  // remember in turn; never to the deleted field.
  CBureaucrat* remembered = dir->GetGopher();
  // The pointer now serves only as an address to compare; the object behind it must not be used.
  EXPECT_NE(remembered, static_cast<CBureaucrat*>(field));
  EXPECT_TRUE(remembered == dir.get() || remembered == gGopher) << "the director or the live target";
  EXPECT_NE(gGopher, static_cast<CBureaucrat*>(field));
}

TEST_F(DialogFieldsTest, HighlightedTextKeepsADarkForegroundReadableAndNestedCallsEndPlain) {
  CWindow* w = Open(kAskDLOG);
  auto* pane = dynamic_cast<CPane*>(w->FindViewByID(3));
  ASSERT_NE(pane, nullptr);
  RGBColor colour;
  GetHiliteColour(pane, &colour);
  EXPECT_EQ(colour, plat::RGBColorOf(plat::kHiliteColor)) << "a deep colour screen";
  EXPECT_TRUE(ViewHasColour(pane));

  // On a screen of few colours the highlight is black, so a dark text
  // colour must change to stay readable.
  ASSERT_EQ(plat::SetScreenDepth(1), plat::noErr);
  GetHiliteColour(pane, &colour);
  EXPECT_EQ(colour, (RGBColor{0, 0, 0}));
  EXPECT_FALSE(ViewHasColour(pane));
  struct Case {
    const char* name;
    RGBColor fore;
    RGBColor shown;
  };
  // The background will be black, so dark colours must give way: equal components become white,
  // while a dark colour with a tint becomes red. The light grey can be read on black and is left
  // alone.
  const Case cases[] = {
      {"dark grey turns white", {0x0200, 0x0200, 0x0200}, {0xFFFF, 0xFFFF, 0xFFFF}},
      {"dark blue turns red", {0x0100, 0x0800, 0x0F00}, {0x8100, 0, 0}},
      {"a light colour stays", {0x9000, 0x9000, 0x9000}, {0x9000, 0x9000, 0x9000}},
  };
  for (const Case& c : cases) {
    // Prepare makes the pane's port current. The foreground must be set after it and before
    // SetHiliteTextMode, which judges the colour it finds there.
    pane->Prepare();
    plat::RGBForeColor(&c.fore);
    SetHiliteTextMode(pane);
    RGBColor fore, back;
    plat::GetForeColor(&fore);
    plat::GetBackColor(&back);
    EXPECT_EQ(fore, c.shown) << c.name;
    EXPECT_EQ(back, (RGBColor{0, 0, 0})) << c.name;
    ReSetHiliteMode();
    plat::GetForeColor(&fore);
    EXPECT_EQ(fore, c.fore) << c.name << ": the end puts the colour back";
    EXPECT_FALSE(InHiliteMode());
  }

  pane->Prepare();
  const RGBColor red{0xFFFF, 0, 0};
  plat::RGBForeColor(&red);
  SetHiliteTextMode(pane);
  SetHiliteTextMode(pane);
  // One call ends both, but the red set before them does not return as it would after a single
  // call: the port is left in plain black on white.
  ReSetHiliteMode();
  RGBColor fore, back;
  plat::GetForeColor(&fore);
  plat::GetBackColor(&back);
  EXPECT_EQ(fore, (RGBColor{0, 0, 0})) << "a nested call ends in black on white";
  EXPECT_EQ(back, (RGBColor{0xFFFF, 0xFFFF, 0xFFFF}));
  EXPECT_EQ(plat::GetPortTextMode(plat::GetPort()), 1);
  // Undoes the depth of 1 set earlier in this test.
  plat::SetScreenDepth(32);
}

}  // namespace dialog_fields_test
}  // namespace uitest

namespace uitest {
namespace dialog_fields_test {

TEST_F(DialogFieldsTest, APaneRedrawnAtOnceIsErasedInTheDialogGreyOnlyInAModalWindow) {
  struct Case {
    const char* name;
    bool modal;
    plat::UInt32 erased;
  };
  // 60,948 in each component, as eight bits.
  const Case cases[] = {{"modal", true, 0xEEEEEE}, {"modeless", false, 0xFFFFFF}};
  for (const Case& c : cases) {
    MakeDialog();
    dialog->SetModal(c.modal);
    dialog->Show();
    // The pane is 60 wide and 30 high at (40, 40), which is the same area as the red rectangle
    // below; the tested pixel (60, 50) lies inside it.
    auto* pane = new CPane(dialog->GetPanorama(), dialog, 60, 30, 40, 40, sizFIXEDLEFT, sizFIXEDTOP);
    pane->Show();
    dialog->Update();
    Clean(dialog);
    const RGBColor red{0xFFFF, 0, 0};
    dialog->Prepare();
    plat::RGBForeColor(&red);
    const Rect place{40, 40, 70, 100};
    plat::PaintRect(&place);
    ASSERT_EQ(Px(dialog, 60, 50), 0xFF0000u) << c.name;
    // No Update follows before the pixel is read, so the erasing must happen within this call.
    ForceDrawPane(pane);
    EXPECT_EQ(Px(dialog, 60, 50), c.erased) << c.name;
    delete director;
  }
}

}  // namespace dialog_fields_test
}  // namespace uitest

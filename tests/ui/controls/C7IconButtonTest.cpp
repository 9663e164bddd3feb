/*
 * Clicks, tabs to and draws icon buttons in a window, then checks either the entries in a
 * listener's log or the pixels on the screen. The log holds state broadcasts as "2004 from id =
 * state" and commands as "cmd number" in the order they arrive, so comparing it whole checks order
 * and absence as well as content. State changes made during setup are logged too, which is why the
 * log is cleared before the step under test. The small check box and the date look-up button are
 * tested with the same helpers.
 */
#include "ui/controls/C7IconButton.h"

#include "tests/ui/controls/IconFixture.h"
#include "ui/controls/CCheckBoxSmall.h"
#include "ui/controls/CDateLookBtn.h"
#include "framework/views/CPanorama.h"
#include "platform/cursors/Cursors.h"
#include "ui/dialogs/CDialog.h"

namespace uitest {
namespace c7_icon_button_test {

// A Pascal string: the first byte is the length, 5. Splitting the literal ends the hex escape
// before the letters.
const unsigned char kPrint[] = "\x05" "Print";

class C7IconButtonTest : public IconTest {
 protected:
  // The position comes before the size here, while the constructor takes width and height first.
  // The ID is what the log shows as the sender.
  C7IconButton* Button(short kind, short group, long id, long h, long v = 10, long width = 40, long height = 40) {
    auto* b = new C7IconButton(listener, listener, width, height, h, v, kBlackIcon, kind, group, sizFIXEDLEFT,
                               sizFIXEDTOP);
    b->SetID(id);
    b->Show();
    return b;
  }
  bool AnyBlackPair(const Rect& area) {
    // Stopping at h + 1 keeps the right pixel of the pair inside the area too.
    for (int v = area.top; v < area.bottom; ++v)
      for (int h = area.left; h + 1 < area.right; ++h)
        if (Px(w, h, v) == kBlack && Px(w, h + 1, v) == kBlack) return true;
    return false;
  }
  // Whether any pixel of the window's area is pure black / not the background.
  bool AnyPixel(const Rect& area, bool (*test)(plat::UInt32)) {
    for (int v = area.top; v < area.bottom; ++v)
      for (int h = area.left; h < area.right; ++h)
        if (test(Px(w, h, v))) return true;
    return false;
  }
};

TEST_F(C7IconButtonTest, AToggleBroadcastsEachChangeAndTheQuietSetterNone) {
  C7IconButton* toggle = Button(C7IconButton::kToggle, 0, 7, 10);
  toggle->SetClickCmd(610);
  ClickOn(toggle);
  ClickOn(toggle);
  // Each click gives two entries, the new state first and the click command after it.
  EXPECT_EQ(listener->log, (std::vector<std::string>{"2004 from 7 = 1", "cmd 610", "2004 from 7 = 0", "cmd 610"}));
  EXPECT_FALSE(toggle->GetState());

  listener->log.clear();
  // The quiet calls end with the toggle off again, so the SetState(false) after them changes
  // nothing and has nothing to broadcast.
  toggle->SetStateQuiet(true);
  toggle->SetStateQuiet(false);
  toggle->SetState(false);
  EXPECT_TRUE(listener->log.empty());
}

TEST_F(C7IconButtonTest, ARadioTurnedOnTurnsOffItsGroupWithoutTheirBroadcasts) {
  C7IconButton* a = Button(C7IconButton::kRadio, 1, 1, 10);
  C7IconButton* b = Button(C7IconButton::kRadio, 1, 2, 60);
  C7IconButton* other = Button(C7IconButton::kRadio, 2, 3, 110);
  a->SetState(true);
  other->SetState(true);
  // Turning on the two buttons above has already been logged.
  listener->log.clear();

  ClickOn(b);
  EXPECT_TRUE(b->GetState());
  EXPECT_FALSE(a->GetState());
  EXPECT_TRUE(other->GetState()) << "another group";
  // One entry only: button 1 went off as well, but without a broadcast of its own.
  EXPECT_EQ(listener->log, std::vector<std::string>{"2004 from 2 = 1"});

  // A radio button already on ignores a single click; a double click sends its own command.
  listener->log.clear();
  // With a click command set, an empty log after the next click shows that the command is held
  // back too, not just the broadcast.
  b->SetClickCmd(620);
  b->SetDblClickCmd(621);
  ClickOn(b);
  EXPECT_TRUE(listener->log.empty());
  // Makes the next click the second of a double click: the last mouse-up is now, and the last
  // mouse-down lies five pixels inside the button. Point takes the vertical coordinate first.
  gLastMouseUp.when = plat::TickCount();
  gLastMouseDown.where = Point{short(InWindow(b).top + 5), short(InWindow(b).left + 5)};
  ClickOn(b);
  EXPECT_EQ(listener->log, std::vector<std::string>{"cmd 621"});
}

TEST_F(C7IconButtonTest, TabOntoAnAdornedRadioButtonTurnsItOn) {
  wintest::LogDirector* d = Director("dialog");
  const Rect bounds{100, 100, 300, 400};
  auto* dialog = new CDialog(&bounds, true, kProcMovableModal, false, d);
  d->SetWindow(dialog);
  dialog->MakePanorama(false, false, false);
  CView* pano = dialog->GetPanorama();
  auto* first = new C7IconButton(pano, pano, 40, 40, 10, 10, kBlackIcon, C7IconButton::kRadio, 1, sizFIXEDLEFT,
                                 sizFIXEDTOP);
  auto* second = new C7IconButton(pano, pano, 40, 40, 70, 10, kBlackIcon, C7IconButton::kRadio, 1, sizFIXEDLEFT,
                                  sizFIXEDTOP);
  first->SetID(1);
  second->SetID(2);
  first->Show();
  second->Show();
  first->SetGopherAdorned(true);
  second->SetGopherAdorned(true);
  dialog->Select();
  // Taking the focus is enough to turn the adorned radio button on; no click is involved.
  ASSERT_TRUE(first->BecomeGopher(true));
  EXPECT_TRUE(first->GetState());

  plat::Event tab;
  tab.eventClass = plat::kEventClassKeyboard;
  tab.kind = plat::kEventRawKeyDown;
  tab.character = '\t';
  dialog->DoKeyDown('\t', 0x30, &tab);
  EXPECT_EQ(gGopher, second);
  EXPECT_TRUE(second->GetState());
  EXPECT_FALSE(first->GetState());
  // The focus frame stands three pixels outside the focused button.
  const Rect r = InWindow(second);
  // The button's rectangle is in window coordinates and ScreenPixel wants screen ones, so the
  // content's corner is added.
  const Rect c = Bounds(dialog);
  // The fallbacks are chosen to fail: a pixel that cannot be read counts as 1, not black, in the
  // two equal checks, and as 0, black, in the unequal one below.
  EXPECT_EQ(plat::ScreenPixel(c.left + r.left - 3, c.top + r.top + 10).value_or(1), kBlack);
  EXPECT_EQ(plat::ScreenPixel(c.left + r.left - 2, c.top + r.top + 10).value_or(1), kBlack);
  EXPECT_NE(plat::ScreenPixel(c.left + r.left - 1, c.top + r.top + 10).value_or(0), kBlack);
}

TEST_F(C7IconButtonTest, AButtonThatTakesNoClicksDimsItsIconAndTitle) {
  C7IconButton* on = Button(C7IconButton::kToggle, 0, 1, 10, 10, 120, 32);
  C7IconButton* off = Button(C7IconButton::kToggle, 0, 2, 10, 60, 120, 32);
  on->SetTitle(kPrint);
  off->SetTitle(kPrint);
  off->SetWantsClicks(false);
  on->Draw(nullptr);
  off->Draw(nullptr);
  EXPECT_TRUE(on->HasSubIconArea());

  Rect icon;
  on->GetIconRect(&icon, false);
  // Sixteen pixels in and down from each button's corner, at 10, 10 and 10, 60, falls on the icon
  // at its left end.
  EXPECT_EQ(Px(w, 10 + 16, 10 + 16), kBlack) << "the plain icon";
  EXPECT_EQ(Px(w, 10 + 16, 60 + 16), 0x7F7F7Fu) << "the dimmed icon";

  // The title starts after the 32-pixel icon and a gap of 4, at column 46, and may run to the
  // button's right edge at 130.
  const Rect onTitle{10, 10 + 32 + 4, 42, 130}, offTitle{60, 10 + 32 + 4, 92, 130};
  // A dimmed title is drawn through the grey pattern: never two black pixels side by side.
  EXPECT_TRUE(AnyBlackPair(onTitle));
  EXPECT_FALSE(AnyBlackPair(offTitle));
  // AnyPixel takes a plain function pointer, so its tests must be lambdas without captures.
  auto ink = [](plat::UInt32 p) { return p != 0xFFFFFFu; };
  EXPECT_TRUE(AnyPixel(offTitle, ink)) << "yet it shows";

  // The hit area of a button with a title beside its icon ends after the title.
  Rect hit;
  on->GetHitRect(&hit);
  // TextWidth measures in the current port's font, so the port, font and size have to be set
  // before the expected width is worked out.
  on->Prepare();
  plat::TextFont(plat::systemFont);
  plat::TextSize(12);
  EXPECT_EQ(hit.right - hit.left, 32 + 4 + plat::TextWidth(std::string_view("Print")));
}

TEST_F(C7IconButtonTest, TheFaceIsLightWhenUpAndDarkWhenDown) {
  C7IconButton* toggle = Button(C7IconButton::kToggle, 0, 1, 10, 10, 60, 44);
  toggle->Draw(nullptr);
  // The same point, column 40 and row 14, is read for both states.
  EXPECT_EQ(Px(w, 10 + 30, 10 + 4), 0xDEDEDEu);
  toggle->SetState(true);
  EXPECT_EQ(Px(w, 10 + 30, 10 + 4), 0x787878u);
}

TEST_F(C7IconButtonTest, TheSmallCheckBoxDrawsItsOwnTitleGreyWhenItTakesNoClicks) {
  // A writable array, because the constructor sets its length byte to 0.
  unsigned char title[] = "\x04" "Keep";
  auto* box = new CCheckBoxSmall(120, 20, 10, 10, title, true, 1, listener, listener);
  EXPECT_EQ(title[0], 0) << "the title passed in is emptied";
  // Needs a fresh literal, since the array above is now an empty string.
  box->SetTitle(reinterpret_cast<const unsigned char*>("\x04" "Keep"));
  Str255 controlTitle;
  box->GetTitle(controlTitle);
  // The control's title stays empty while the box keeps the text itself and draws it in its own
  // colour.
  EXPECT_EQ(controlTitle[0], 0);
  EXPECT_EQ(box->GetOwnTitle(), "Keep");
  box->Draw(nullptr);
  // Starts 19 pixels right of the box's left edge, so the probes look at the title.
  const Rect area{10, 10 + 19, 10 + 20, 10 + 60};
  auto black = [](plat::UInt32 p) { return p == 0x000000u; };
  auto grey = [](plat::UInt32 p) { return p == 0xA0A0A0u; };
  EXPECT_TRUE(AnyPixel(area, black));
  box->SetWantsClicks(false);
  // Without this the black title of the first drawing could still be found.
  Clean(w);
  box->Draw(nullptr);
  EXPECT_FALSE(AnyPixel(area, black));
  EXPECT_TRUE(AnyPixel(area, grey));
}

TEST_F(C7IconButtonTest, TheDateLookUpButtonSendsItsCommandToItsField) {
  // A listener with a log of its own, so the command is seen to reach the field.
  auto* field = new IconListener(listener);
  auto* look = new CDateLookBtn(field, 20, 20, 10, 10);
  look->Show();
  EXPECT_EQ(look->GetIconID(), kDateLookIcon);
  ClickOn(look);
  EXPECT_EQ(field->log, std::vector<std::string>{"cmd 3067"});

  // A global that holds the cursor's ID; it is set back to 0 at the end so that later tests do not
  // inherit it.
  gOpenLink = kOpenLinkCursor;
  plat::RgnHandle rgn = plat::NewRgn();
  look->AdjustCursor(Point{15, 15}, rgn);
  EXPECT_EQ(plat::GetCursorID(), kOpenLinkCursor) << "while the field takes clicks";
  // The button's cursor follows the field's state, not its own: only the field is changed between
  // the two calls.
  field->SetWantsClicks(false);
  look->AdjustCursor(Point{15, 15}, rgn);
  EXPECT_NE(plat::GetCursorID(), kOpenLinkCursor);
  plat::DisposeRgn(rgn);
  gOpenLink = 0;
}

}  // namespace c7_icon_button_test
}  // namespace uitest

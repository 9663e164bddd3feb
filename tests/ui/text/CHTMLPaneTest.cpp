// The HTML pane as a user meets it in a window: a mail drawn in it, links
// clicked, the page keys and the wheel, Select All and Copy; and its bounds,
// its wait for the page, and the image it draws once prepared for printing.

#include "ui/text/CHTMLPane.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollBar.h"
#include "platform/text/Utf8.h"
#include "platform/web/HTMLView.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/text/TextCommands.h"
#include "util/services/StandardDialogService.h"

namespace edittest {
namespace chtml_pane_test {

namespace fs = std::filesystem;

// Rect lists top, left, bottom, right. Window points become screen points by adding 60 down and 40
// across.
constexpr Rect kMailWindow{60, 40, 400, 520};  // 480 × 340

// Takes the place of the dialog service so that no alert opens. Alerts given as text are kept for
// the tests to count, alerts given by number are dropped, and every confirmation is answered with
// no.
class RecordingDialogs : public CStandardDialogService {
 public:
  void AlertDialog(ConstStringPtr message) override { alerts.emplace_back(plat::PStringView(message)); }
  void AlertDialogString(short, short) override {}
  bool ConfirmDialog(ConstStringPtr, short, short, short) override { return false; }
  std::vector<std::string> alerts;
};

class RecordingBartender : public CBartender {
 public:
  RecordingBartender() : CBartender(0) {}
  // Only notes the command and does not call the base class, so no menus have to exist behind it.
  void EnableCmd(long command) override { enabled.push_back(command); }
  std::vector<long> enabled;
};

// A pane whose page never finishes by itself: the wait ends only when the
// waiter reports a failure (the user's cancel, or another).
class SlowPane : public CHTMLPane {
 public:
  using CHTMLPane::CHTMLPane;
  // The failure is raised from inside the pane's own question whether the page is loaded, and only
  // while a waiter exists. Failure throws, so the return below is reached only when there is no
  // waiter or failure is 0.
  bool IsWebViewLoaded() override {
    if (gWaiter && failure) {
      sawWaiter = true;
      Failure(failure, 0);
    }
    return loaded;
  }
  // 42.7 percent, a value with a fraction, because the progress line shows whole percent.
  double Progress() override { return 0.427; }
  short failure = kFailCancelledByUser;
  // Shows that the wait really took place; without it a pane that never waited would look like a
  // cancelled one.
  bool sawWaiter = false;
};

// The first three blocks are 30 pixels high with no margin, so clicks at 10, 40 and 70 land on the
// web link, the script link and plain text. Row i holds i and i * 3, so row 2 reads 6.00 and row
// 60 reads 180.00, which the copied text is checked against. Changing a height or a row breaks
// those numbers.
std::string Mail() {
  std::string rows;
  for (int i = 1; i <= 60; ++i)
    rows += "<tr><td>Item " + std::to_string(i) + "</td><td>" + std::to_string(i * 3) + ".00</td></tr>";
  return "<html><head><style>h1 { color: #7a1f1f }</style></head><body style=\"margin: 0\">"
         "<a href=\"https://example.org/order/1043\" style=\"display: block; height: 30px\">Your order 1043</a>"
         "<a href=\"javascript:alert(document.cookie)\" style=\"display: block; height: 30px\">Claim a prize</a>"
         "<p style=\"margin: 0; height: 30px\">Dear Jo, here is the list:</p>"
         "<table>" + rows + "</table><p>Kind regards</p></body></html>";
}

// Adds to the text fixture a browser, a dialog service and a bartender that only record. SetUp
// puts the first two in place; a test that needs the bartender installs it itself, and TearDown
// takes out whichever is there.
class HTMLPaneTest : public EditTextTest {
 protected:
  void SetUp() override {
    EditTextTest::SetUp();
    // One folder a test: ctest runs the tests of a program side by side.
    fs::path root = fs::path(::testing::TempDir()) /
                    (std::string("html-pane-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run left, since the script appends and old addresses would be counted
    // again.
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    opened = root / "opened";
    // The stand-in browser writes down each address it is given.
    std::ofstream(root / "bin" / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    fs::permissions(root / "bin" / "xdg-open", fs::perms::owner_all);
    // Copied into a string because setenv may overwrite the storage getenv points to. The new PATH
    // holds this folder alone, so a search for xdg-open finds the script; the script names /bin/sh
    // by its full path and so still starts.
    savedPath = std::getenv("PATH");
    ::setenv("PATH", (root / "bin").c_str(), 1);
    savedDialogs = StandardDialogService();
    SetStandardDialogService(&dialogs);
  }
  void TearDown() override {
    ::setenv("PATH", savedPath.c_str(), 1);
    SetStandardDialogService(savedDialogs);
    // The bartender is a member and dies with this fixture, so the global must not go on pointing
    // to it. This comes before the base TearDown, which then finds no stub in use.
    if (gBartender == &bartender) gBartender = nullptr;
    EditTextTest::TearDown();
  }
  // The pane fills the window. With the default elastic sizing it scrolls itself and has its own
  // bar; fixed sizing gives a pane without one.
  CHTMLPane* MailPane(SizingOption hs = sizELASTIC, SizingOption vs = sizELASTIC) {
    MakeWindow(kMailWindow, kProcZoomDocument);
    auto* pane = new CHTMLPane(window, director, kMailWindow.Width(), kMailWindow.Height(), 0, 0, hs, vs);
    pane->DisplayHTML(Mail().c_str());
    return pane;
  }
  // If no address was ever opened the file does not exist, the stream fails and the list is empty,
  // so "nothing opened" needs no special case.
  std::vector<std::string> Opened() const {
    std::ifstream in(opened);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Screen pixels darker than mid-grey in a rectangle of the window's content.
  static int DarkPixelsIn(const Rect& r) {
    int n = 0;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) {
        const plat::UInt32 p = Px(h, v);
        // The three channels are summed and compared with 3 * 128 = 384. The heading colour 7a1f1f
        // gives 122 + 31 + 31 = 184 and is dark.
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128) ++n;
      }
    return n;
  }
  static plat::UInt32 Px(int h, int v) {
    // A point off the screen gives BADBAD, whose channels sum to 186 + 219 + 173 = 578, so it
    // never counts as dark and matches neither black nor white.
    return plat::ScreenPixel(kMailWindow.left + h, kMailWindow.top + v).value_or(0xBADBAD);
  }
  static void ScrollTo(CHTMLPane* pane, long v) {
    // LongPt lists v first, so this scrolls down the page and keeps the left edge at 0.
    LongPt to{std::int32_t(v), 0};
    pane->ScrollTo(&to, true);
  }
  static LongPt Position(CHTMLPane* pane) {
    LongPt p;
    pane->GetPosition(&p);
    return p;
  }

  fs::path opened;
  std::string savedPath;
  RecordingDialogs dialogs;
  CStandardDialogService* savedDialogs = nullptr;
  RecordingBartender bartender;
};

TEST_F(HTMLPaneTest, AUserReadsAMailFollowsItsLinkAndCopiesItsText) {
  ASSERT_TRUE(IsHTMLDisplayAvailable());
  CHTMLPane* pane = MailPane();
  EXPECT_TRUE(pane->IsLoaded());
  EXPECT_TRUE(pane->GetNeedsScroll());
  // Posts nothing; the loop is run so that the window is drawn before the screen is saved or read.
  // The same empty run is used for this throughout.
  RunWith([] {});
  EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "html-pane-mail.png", kMailWindow), plat::noErr);
  const Rect placed = pane->GetPanelRect();
  // The mail is taller than the window: its scroll bar takes the right strip.
  EXPECT_EQ(placed.Width(), kMailWindow.Width() - 16);
  EXPECT_EQ(placed.Height(), kMailWindow.Height());

  // The link goes to the browser; the page stays as it was.
  RunWith([&] { PostClick(Point{short(kMailWindow.top + 10), short(kMailWindow.left + 40)}); });
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://example.org/order/1043"});
  // Following a link must not load it into the pane: the HTML is still the mail and the position
  // has not moved.
  EXPECT_EQ(pane->GetHTMLText(), Mail());
  EXPECT_EQ(Position(pane), (LongPt{0, 0}));
  // A script address is refused and said so; nothing starts.
  RunWith([&] { PostClick(Point{short(kMailWindow.top + 40), short(kMailWindow.left + 40)}); });
  // The address is still reported when it is refused. The count of opened addresses stays at 1 and
  // one alert is recorded.
  EXPECT_EQ(pane->GetLinkUnderMouse(), "javascript:alert(document.cookie)");
  EXPECT_EQ(Opened().size(), 1u);
  ASSERT_EQ(dialogs.alerts.size(), 1u);
  // Text that is no link does nothing.
  RunWith([&] { PostClick(Point{short(kMailWindow.top + 70), short(kMailWindow.left + 40)}); });
  EXPECT_EQ(pane->GetLinkUnderMouse(), "");
  EXPECT_EQ(Opened().size(), 1u);
  EXPECT_EQ(dialogs.alerts.size(), 1u);

  // Copy before anything is selected leaves the clipboard alone; Select All
  // then Copy puts the whole text there.
  gClipboard->EmptyScrap();
  RunWith([] { PostKey('c', 8, plat::cmdKey); });
  EXPECT_EQ(Clip(), "<none>");
  RunWith([] {
    PostKey('a', 0, plat::cmdKey);
    PostKey('c', 8, plat::cmdKey);
  });
  const std::string text = Clip();
  // rfind with position 0 matches only at the start, so this is a test for a prefix. Blocks are
  // separated by a carriage return and table cells by a tab.
  EXPECT_EQ(text.rfind("Your order 1043\rClaim a prize\rDear Jo, here is the list:\rItem 1\t3.00\rItem 2\t6.00\r", 0),
            0u)
      << text;
  EXPECT_NE(text.find("Item 60\t180.00\rKind regards"), std::string::npos);
  // The word occurs in the mail only in its style element, so finding it would mean that the style
  // sheet was copied as text.
  EXPECT_EQ(text.find("color"), std::string::npos);

  // Both commands are offered whenever the pane is in charge.
  gBartender = &bartender;
  // Called directly, with the recording bartender in place, so the list holds what this one pane
  // enables.
  pane->UpdateMenus();
  EXPECT_NE(std::find(bartender.enabled.begin(), bartender.enabled.end(), cmdCopy), bartender.enabled.end());
  EXPECT_NE(std::find(bartender.enabled.begin(), bartender.enabled.end(), cmdSelectAll), bartender.enabled.end());
}

// Each address must have exactly one effect: it is passed to the browser unchanged, or one alert
// is raised and nothing opens. The refused ones include a script address in mixed case and one
// with a leading space, so a plain comparison with "javascript:" would not be enough.
TEST_F(HTMLPaneTest, OnlyWebAddressesLeaveTheMail) {
  struct Case {
    const char* href;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.org/a", true},
      {"http://example.org/b?x=1&y=2", true},
      {"JavaScript:alert(1)", false},
      {" javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"vbscript:msgbox(1)", false},
      {"smb://server/share", false},
  };
  std::string html = "<body style=\"margin: 0\">";
  for (const Case& c : cases) {
    std::string href;
    // A quote would end the attribute and is written as an entity, as is "<"; other characters go
    // in unchanged, so the link reports the same string as the table.
    for (char ch : std::string(c.href)) href += ch == '"' ? std::string("&quot;") : ch == '<' ? "&lt;" : std::string(1, ch);
    html += "<a href=\"" + href + "\" style=\"display: block; height: 30px\">link</a>";
  }
  MakeWindow(kMailWindow, kProcZoomDocument);
  auto* pane = new CHTMLPane(window, director, kMailWindow.Width(), kMailWindow.Height(), 0, 0, sizELASTIC, sizELASTIC);
  pane->DisplayHTML(html.c_str());
  RunWith([] {});
  std::vector<std::string> expected;
  // Link i covers 30 * i to 30 * i + 30, and the click lands 10 below its top. Eight links take
  // 240 of the window's 340 pixels, so none has to be scrolled into view.
  short v = short(kMailWindow.top + 10);
  for (const Case& c : cases) {
    const std::size_t alertsBefore = dialogs.alerts.size();
    RunWith([&] { PostClick(Point{v, short(kMailWindow.left + 20)}); });
    v = short(v + 30);
    EXPECT_EQ(pane->GetLinkUnderMouse(), c.href);
    if (c.opens) expected.push_back(c.href);
    // The whole list is compared, so an extra address or a wrong order fails as well as a missing
    // one.
    EXPECT_EQ(Opened(), expected) << c.href;
    EXPECT_EQ(dialogs.alerts.size(), alertsBefore + (c.opens ? 0 : 1)) << c.href;
  }
}

// The master style sheet is a resource the pane cannot do without. Its removal affects the whole
// process, so it is loaded again at the end for the tests that follow.
TEST_F(HTMLPaneTest, WithoutItsStyleSheetNoPaneIsMade) {
  MakeWindow(kMailWindow, kProcZoomDocument);
  plat::RemoveResource(FourCC("TEXT"), plat::kHTMLMasterStyleSheet);
  EXPECT_FALSE(IsHTMLDisplayAvailable());
  try {
    new CHTMLPane(window, director, 200, 100, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    ADD_FAILURE() << "made without a view";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kWebViewUnavailable);
  }
  // The constructor throws after the enclosure was passed to it. A pointer left among the window's
  // subviews would lead to a destroyed pane, and the empty run below would meet it when drawing.
  EXPECT_EQ(window->FindSubview(Point{20, 20}), nullptr) << "nothing half-made stays in the window";
  RunWith([] {});
  ASSERT_EQ(plat::LoadResourceFile(std::filesystem::path(VQ_SOURCE_DIR) / "resources" / "htmlview.json"),
            plat::noErr);
  EXPECT_TRUE(IsHTMLDisplayAvailable());
}

TEST_F(HTMLPaneTest, ThePageKeysAndTheWheelScrollWithinTheDocument) {
  CHTMLPane* pane = MailPane();
  RunWith([] {});
  LongRect bounds;
  pane->GetBounds(&bounds);
  const long span = kMailWindow.Height();
  // The furthest position: the document's height less one window height, so that its last line
  // sits at the bottom.
  const long last = bounds.bottom - span;
  ASSERT_GT(last, 2 * span) << "the mail is several pages long";
  short hStep = 0, vStep = 0;
  pane->GetSteps(&hStep, &vStep);
  EXPECT_EQ(hStep, 20);
  EXPECT_EQ(vStep, 20);
  struct Case {
    unsigned char keyCode;
    long from, to;
  };
  // An arrow moves 20 and a page key moves the window height less one step, 340 - 20 = 320, so a
  // strip of the old page stays in view. Page Up from 340 gives 20; from 10 it would give -310 and
  // is held at 0. The far end is held at last in the same way.
  const Case cases[] = {
      {kDownArrowKey, 0, 20},  {kDownArrowKey, last, last}, {kUpArrowKey, 40, 20},  {kUpArrowKey, 0, 0},
      {kPageDownKey, 0, span - 20}, {kPageUpKey, span, 20},    {kPageUpKey, 10, 0},    {kEndKey, 0, last},
      {kHomeKey, last, 0},
  };
  // The user clicks into the mail (on no link), then uses the keys.
  RunWith([&] { PostClick(Point{short(kMailWindow.top + 70), short(kMailWindow.left + 40)}); });
  EXPECT_EQ(gGopher, pane);
  for (const Case& c : cases) {
    LongPt from{std::int32_t(c.from), 0};
    pane->ScrollTo(&from, true);
    // The character is 0, so the key code alone has to decide.
    RunWith([&] { PostKey(0, c.keyCode); });
    EXPECT_EQ(Position(pane).v, c.to) << int(c.keyCode) << " from " << c.from;
  }
  // Keys held down repeat.
  LongPt top{0, 0};
  pane->ScrollTo(&top, true);
  pane->DoAutoKey(0, kDownArrowKey, nullptr);
  EXPECT_EQ(Position(pane).v, 20);

  // The wheel: down three notches, then up beyond the top.
  const Point inside{short(kMailWindow.top + 100), short(kMailWindow.left + 100)};
  RunWith([&] {
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseWheelMoved, .where = inside,
                     .wheelDelta = -3, .wheelAxis = 1});
  });
  // Each notch is one step of 20: three notches from 20 give 80. Nine notches up would go 180 back
  // and stop at 0.
  EXPECT_EQ(Position(pane).v, 20 + 60);
  RunWith([&] {
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseWheelMoved, .where = inside,
                     .wheelDelta = 9, .wheelAxis = 1});
  });
  EXPECT_EQ(Position(pane).v, 0);
  // What is shown moved with it.
  RunWith([&] {
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseWheelMoved, .where = inside,
                     .wheelDelta = -5, .wheelAxis = 1});
  });
  EXPECT_EQ(Position(pane).v, 100);
  // Scrolling by 100 brings in the bottom 100 rows of the 340, from 240 on. The rectangle lies
  // inside them, so its text can only have been drawn after the scroll.
  EXPECT_GT(DarkPixelsIn(Rect{250, 0, 320, 120}), 20) << "the strip that scrolled into view is drawn";
  EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "html-pane-scrolled.png", kMailWindow), plat::noErr);
}

TEST_F(HTMLPaneTest, ATallMailHasAScrollBarThatScrollsItAndFollowsIt) {
  CHTMLPane* pane = MailPane();
  RunWith([] {});
  CScrollBar* bar = pane->GetOwnBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsVisible());
  // The bar takes the pane's right strip, less the window's grow box at its
  // foot; the page keeps the rest.
  constexpr Rect kBar{0, 464, 325, 480};
  LongRect f;
  bar->GetFrame(&f);
  Rect inWindow;
  bar->FrameToWindR(&f, &inWindow);
  EXPECT_EQ(inWindow, kBar);
  EXPECT_EQ(plat::GetControlBounds(bar->GetMacControl()), kBar);
  long w = 0, h = 0;
  pane->GetLengths(&w, &h);
  // The page is left 480 - 16 = 464 wide and keeps its full height of 340; the bar is 15 shorter
  // than that.
  EXPECT_EQ(w, 464);
  EXPECT_EQ(h, 340);
  LongRect bounds;
  pane->GetBounds(&bounds);
  const long last = bounds.bottom - 340;
  EXPECT_EQ(bar->GetMaxValue(), last);
  EXPECT_EQ(bar->GetValue(), 0);

  // The middle of the bar, which runs from 464 to 480 across.
  const short barH = 472;
  const auto global = [](short v, short hh) { return Point{short(kMailWindow.top + v), short(kMailWindow.left + hh)}; };
  const auto partAt = [&](short v) { return plat::TestControl(bar->GetMacControl(), Point{v, barH}); };
  // Position and thumb are always checked together, since either could move without the other.
  const auto shown = [&](long v) {
    EXPECT_EQ(Position(pane).v, v);
    EXPECT_EQ(bar->GetValue(), v) << "the thumb follows";
  };

  // The arrows scroll by a step, the track by a page less a step.
  struct Case {
    short v;
    plat::ControlPartCode part;
    long to;
  };
  // The cases run in order and each starts where the last one ended: 0, 20, 40, then a page of 320
  // to 360, a step back to 340, a page back to 20, then 0, where the next step stays. A row added
  // or moved changes the results after it.
  const Case cases[] = {
      {318, plat::inDownButton, 20}, {318, plat::inDownButton, 40}, {290, plat::inPageDown, 360},
      {8, plat::inUpButton, 340},    {24, plat::inPageUp, 20},      {8, plat::inUpButton, 0},
      {8, plat::inUpButton, 0},
  };
  for (const Case& c : cases) {
    // Checks that the click will land on the intended part, because the thumb moves between cases
    // and could cover the track.
    ASSERT_EQ(partAt(c.v), c.part) << c.v;
    // Let go at once: a held part goes on scrolling.
    RunWith([&] {
      const Point at = global(c.v, barH);
      plat::ScriptMouse({{at, false}});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
    });
    shown(c.to);
  }
  // Held for a moment, the arrow scrolls a step at each turn.
  RunWith([&] {
    const Point at = global(318, barH);
    // The press itself scrolls one step and each of the two held samples adds another: 3 * 20 =
    // 60. The last sample lets go and ends the tracking.
    plat::ScriptMouse({{at, true}, {at, true}, {at, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
  });
  shown(60);
  ScrollTo(pane, 0);

  // The wheel, over the page and over the bar.
  RunWith([&] {
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseWheelMoved,
                     .where = global(100, 100), .wheelDelta = -3, .wheelAxis = 1});
  });
  shown(60);
  RunWith([&] {
    // One notch up over the bar takes 60 back to 40, so the bar must pass the wheel on to the
    // pane.
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseWheelMoved,
                     .where = global(170, barH), .wheelDelta = 1, .wheelAxis = 1});
  });
  shown(40);

  // The thumb dragged 60 pixels down takes the page with it.
  short thumbTop = 0, thumbBottom = 0;
  for (short v = 16; v < 309; ++v)
    if (partAt(v) == plat::inThumb) {
      if (!thumbTop) thumbTop = v;
      thumbBottom = v;
    }
  ASSERT_GT(thumbTop, 0);
  // Grabbed in the middle, and the scripted mouse then holds it at its new place 60 lower before
  // letting go there.
  const short grab = short((thumbTop + thumbBottom) / 2);
  RunWith([&] {
    plat::ScriptMouse({{global(grab, barH), true}, {global(grab + 60, barH), true}, {global(grab + 60, barH), false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = global(grab, barH)});
    plat::PostEvent(
        {.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = global(grab + 60, barH)});
  });
  const long dragged = Position(pane).v;
  // The position was 40 before the drag. The track is shorter than the document, so 60 pixels of
  // thumb stand for more than 60 of page.
  EXPECT_GT(dragged, 40 + 60) << "the page moves further than the thumb";
  EXPECT_LE(dragged, last);
  shown(dragged);
  EXPECT_EQ(partAt(short(grab + 60)), plat::inThumb);
  EXPECT_GT(DarkPixelsIn(kBar), 40) << "the bar is drawn";
  EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "html-pane-bar.png", kMailWindow), plat::noErr);

  // A short note fits: the bar goes, the page has the whole width again and
  // is shown from its top.
  pane->DisplayHTML("<p>Short note</p>");
  RunWith([] {});
  EXPECT_FALSE(bar->IsVisible());
  pane->GetLengths(&w, &h);
  EXPECT_EQ(w, 480);
  EXPECT_EQ(Position(pane).v, 0);
  // Any part of the hidden bar still on the screen would show up as dark pixels here.
  EXPECT_EQ(DarkPixelsIn(kBar), 0) << "the page is drawn where the bar was";
  EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "html-pane-fits.png", kMailWindow), plat::noErr);
  // The next long mail brings it back.
  pane->DisplayHTML(Mail().c_str());
  RunWith([] {});
  // The bar is hidden and shown again, not deleted and made anew, so a pointer to it stays good
  // while the pane lives.
  EXPECT_EQ(pane->GetOwnBar(), bar);
  EXPECT_TRUE(bar->IsVisible());
  pane->GetLengths(&w, &h);
  EXPECT_EQ(w, 464);

  // A pane taken out of its window takes its bar with it.
  const long before = window->GetSubviews()->GetNumItems();
  delete pane;
  // Pane and bar are both subviews of the window, so deleting the pane has to remove two entries.
  // The empty run afterwards would reach the bar if it had stayed.
  EXPECT_EQ(window->GetSubviews()->GetNumItems(), before - 2);
  EXPECT_FALSE(window->GetSubviews()->Includes(bar));
  RunWith([] {});
}

TEST_F(HTMLPaneTest, ContentBoundsFollowTheDocumentAndTheScrollingFollowsTheSizing) {
  MakeWindow(kMailWindow, kProcZoomDocument);
  auto* pane = new CHTMLPane(window, director, 320, 200, 0, 0, sizELASTIC, sizELASTIC);
  Rect r;
  pane->GetContentBounds(&r);
  EXPECT_EQ(r, (Rect{0, 0, 400, 300})) << "before any HTML";
  struct Case {
    std::string html;
    long minRight, maxRight, minBottom, maxBottom;
    bool bar;  // the pane's own bar shows, and takes 16 pixels of its width
  };
  // The width is the larger of the pane's and the document's: 320 for the short text, 900 for the
  // wide block. The tall one is 320 - 16 = 304 wide, and its 40000 pixels are held at 32767, the
  // largest signed 16-bit value. The short text has a range of heights because that depends on the
  // font.
  const Case cases[] = {
      {"<p>Narrow</p>", 320, 320, 10, 80, false},
      {"<body style=\"margin: 0\"><div style=\"width: 900px; height: 50px\">Wide</div></body>", 900, 900, 50, 50,
       false},
      {"<body style=\"margin: 0\"><div style=\"height: 40000px\">Tall</div></body>", 304, 304, 32767, 32767, true},
  };
  for (const Case& c : cases) {
    pane->DisplayHTML(c.html.c_str());
    LongRect b;
    pane->GetBounds(&b);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.left, 0);
    EXPECT_GE(b.right, c.minRight) << c.html;
    EXPECT_LE(b.right, c.maxRight) << c.html;
    EXPECT_GE(b.bottom, c.minBottom) << c.html;
    EXPECT_LE(b.bottom, c.maxBottom) << c.html;
    // A pane that scrolls itself has its bar even when the document fits; the bar is just hidden
    // then.
    ASSERT_NE(pane->GetOwnBar(), nullptr);
    EXPECT_EQ(pane->GetOwnBar()->IsVisible(), c.bar) << c.html;
    long w = 0, h = 0;
    pane->GetLengths(&w, &h);
    EXPECT_EQ(w, c.bar ? 304 : 320) << c.html;
  }
  // Wider, the pane lays the document out again at its new width.
  pane->DisplayHTML("<p>Narrow</p>");
  // The rectangle holds changes to each edge, not a new size: only the right edge moves, so 320
  // becomes 420.
  Rect grow{0, 0, 0, 100};
  pane->ChangeSize(&grow, false);
  LongRect b;
  pane->GetBounds(&b);
  EXPECT_EQ(b.right, 420);

  struct Sizing {
    SizingOption h, v;
    bool inScrollPane;
    bool needsScroll;
  };
  // A pane scrolls itself only if it is elastic both ways and not inside a scroll pane, which
  // would scroll it already.
  const Sizing sizings[] = {
      {sizELASTIC, sizELASTIC, false, true},
      {sizFIXEDLEFT, sizELASTIC, false, false},
      {sizELASTIC, sizFIXEDTOP, false, false},
      {sizELASTIC, sizELASTIC, true, false},
  };
  for (const Sizing& s : sizings) {
    CView* enclosure = window;
    if (s.inScrollPane)
      enclosure = new CScrollPane(window, director, 300, 200, 0, 0, sizELASTIC, sizELASTIC, false, true, false);
    auto* p = new CHTMLPane(enclosure, director, 280, 200, 0, 0, s.h, s.v);
    EXPECT_EQ(p->GetNeedsScroll(), s.needsScroll) << s.h << " " << s.v << " " << s.inScrollPane;
    // Only a pane that scrolls itself has a bar of its own.
    p->DisplayHTML(Mail().c_str());
    EXPECT_EQ(p->GetOwnBar() != nullptr, s.needsScroll) << s.h << " " << s.v << " " << s.inScrollPane;
  }
}

TEST_F(HTMLPaneTest, APanelIsPlacedOnlyWithHTMLAndHeight) {
  MakeWindow(kMailWindow, kProcZoomDocument);
  struct Case {
    long height;
    const char* html;
    bool placed;
  };
  // The height has to be more than 10: 10 gives no panel and 11 does. With a null entry
  // DisplayHTML is not called at all.
  const Case cases[] = {{200, "<p>Mail</p>", true}, {10, "<p>Mail</p>", false}, {11, "<p>Mail</p>", true},
                        {200, nullptr, false},       {200, "", false}};
  for (const Case& c : cases) {
    auto* pane = new CHTMLPane(window, director, 300, c.height, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    if (c.html) pane->DisplayHTML(c.html);
    RunWith([] {});
    EXPECT_EQ(!pane->GetPanelRect().Empty(), c.placed) << c.height << " " << (c.html ? c.html : "(none)");
    // The next case puts its pane in the same place, so this one has to go first.
    delete pane;
  }
}

// The wait ends in one of two ways: the user's cancel is absorbed and the page counts as loaded,
// while any other failure goes on to the caller and the page does not. Either way gWaiter must be
// null again.
TEST_F(HTMLPaneTest, TheWaitForAPageEndsLoadedWhenTheUserCancels) {
  MakeWindow(kMailWindow, kProcZoomDocument);
  auto* pane = new SlowPane(window, director, 300, 200, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  pane->failure = 0;  // no waiter answers yet
  RunWith([] {});
  // Draw is called directly below, outside the window's own update, so the pane's drawing state
  // has to be set first.
  pane->Prepare();
  Rect area{0, 0, 200, 300};
  LongRect frame;
  pane->GetFrame(&frame);
  {
    // Without HTML asked for there is nothing loading.
    pane->Draw(&area);
    EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "html-pane-empty.png", kMailWindow), plat::noErr);
    EXPECT_EQ(DarkPixelsIn(Rect{0, 0, 20, 120}), 0);
  }
  // Set before DisplayHTML, which waits for the page before it returns; set afterwards it would
  // come too late for the wait.
  pane->failure = kFailCancelledByUser;
  pane->DisplayHTML("<p>Slow mail</p>");
  EXPECT_TRUE(pane->sawWaiter);
  EXPECT_TRUE(pane->IsLoaded()) << "a cancelled wait counts as loaded";
  EXPECT_EQ(gWaiter, nullptr) << "the waiter made for the wait is gone";

  auto* other = new SlowPane(window, director, 300, 200, 0, 210, sizFIXEDLEFT, sizFIXEDTOP);
  // The same wait with a failure that is no cancel, to show that only the cancel is absorbed.
  other->failure = plat::memFullErr;
  try {
    other->DisplayHTML("<p>Slow mail</p>");
    ADD_FAILURE() << "other failures reach the caller";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), plat::memFullErr);
  }
  EXPECT_FALSE(other->IsLoaded());
  EXPECT_EQ(gWaiter, nullptr);
  // Still loading: the progress line, in whole percent.
  other->failure = 0;
  // The window is wiped from its own origin with an open clip, so that dark pixels found
  // afterwards come from the Draw call alone.
  window->Prepare();
  plat::SetOrigin(0, 0);
  const Rect all{0, 0, 500, 500};
  plat::ClipRect(&all);
  plat::EraseRect(&all);
  other->Prepare();
  Rect otherArea{0, 0, 200, 300};
  other->Draw(&otherArea);
  // The pane's top is at 210, so this strip holds its first line. The check counts dark pixels and
  // does not read the number.
  EXPECT_GT(DarkPixelsIn(Rect{212, 5, 228, 100}), 20) << "Loading... 42 %";
  EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "html-pane-loading.png",
                                Rect{short(kMailWindow.top + 210), kMailWindow.left, short(kMailWindow.top + 240),
                                     short(kMailWindow.left + 200)}),
            plat::noErr);
}

TEST_F(HTMLPaneTest, AfterPreparingToPrintThePaneDrawsItsRenderedImage) {
  // Fixed sizing, so no bar takes up part of the pane.
  CHTMLPane* pane = MailPane(sizFIXEDLEFT, sizFIXEDTOP);
  RunWith([] {});
  EXPECT_FALSE(pane->HasPageImage());
  pane->PrepareToPrint();
  pane->DonePrinting();
  // The image outlives DonePrinting; that is what the rest of the test rests on.
  ASSERT_TRUE(pane->HasPageImage());
  // The page changes under the image, but the pane keeps drawing the image.
  pane->DisplayHTML("<body style=\"background: #000000\"></body>");
  pane->Refresh();
  RunWith([] {});
  // This check tells the two apart: a black page would also pass the count of dark pixels below,
  // but not this one.
  EXPECT_EQ(Px(300, 200), 0xFFFFFFu) << "the image's white, not the new page's black";
  EXPECT_GT(DarkPixelsIn(Rect{0, 0, 30, 200}), 20) << "the first link's text";
}

}  // namespace chtml_pane_test
}  // namespace edittest

/*
 * Windows are created on a small headless screen, driven with scripted or pumped mouse input, and
 * judged by their bounds, regions, pixels and queued events. Most tests build windows first and
 * then drain the queue, which also answers the first updates, so that what is found later comes
 * from the step under test. Points are written vertical first and rectangles as top, left, bottom,
 * right, while Px takes the horizontal coordinate first. A document window's structure reaches 21
 * rows above its content and one pixel beyond the other sides, and many expected numbers follow
 * from that. The fixture resets windows, menus, events and clock around each test, but resources
 * have to be removed by the test that adds them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/Host.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "tests/platform/windows/WindowFixture.h"

namespace wmtest {
namespace windows_test {

using namespace plat;

// A part code is expected for points inside and just outside each border, since the edges are
// where a wrong comparison shows. Content 100, 100, 300, 400 has exclusive right and bottom edges:
// row 300 is already the frame and row 301 is desktop.
TEST_F(WindowTest, FindWindowAnswersEveryPartOfADocumentWindow) {
  WindowRef w = Document({100, 100, 300, 400});
  const Rect close = Bounds(w, kWindowCloseBoxRgn);
  const Rect zoom = Bounds(w, kWindowZoomBoxRgn);
  const Rect grow = Bounds(w, kWindowGrowRgn);
  const Rect bar = Bounds(w, kWindowTitleBarRgn);
  ASSERT_FALSE(close.Empty());
  ASSERT_FALSE(zoom.Empty());
  // The size box is the 15 by 15 square in the content's bottom right corner, so it takes its
  // points away from the content.
  ASSERT_EQ(grow, (Rect{285, 385, 300, 400}));

  struct Case {
    const char* what;
    Point where;
    SInt16 part;
    bool onWindow;
  };
  const Case cases[] = {
      {"desk", {500, 700}, inDesk, false},
      {"menu bar", {5, 150}, inMenuBar, false},
      {"content", {150, 150}, inContent, true},
      {"content's first pixel", {100, 100}, inContent, true},
      {"title bar", Center(bar), inDrag, true},
      {"frame below the content", {300, 200}, inDrag, true},
      {"size box", {295, 395}, inGrow, true},
      {"close box", Center(close), inGoAway, true},
      {"zoom box, user state", Center(zoom), inZoomOut, true},
      {"just past the structure", {301, 200}, inDesk, false},
  };
  for (const Case& c : cases) {
    // Starting from a pointer that is neither null nor a window shows that FindWindow writes null
    // for the desk and the menu bar and does not leave the caller's variable as it was.
    WindowRef found = reinterpret_cast<WindowRef>(1);
    EXPECT_EQ(FindWindow(c.where, &found), c.part) << c.what;
    EXPECT_EQ(found, c.onWindow ? w : nullptr) << c.what;
  }

  // After zooming out the same box must answer with the opposite part code. Its position is asked
  // for again because the window has changed size, and the null argument shows that the window
  // result is optional.
  ZoomWindow(w, inZoomOut, false);
  EXPECT_EQ(FindWindow(Center(Bounds(w, kWindowZoomBoxRgn)), nullptr), inZoomIn);
}

// The window made last is the active one, so Back's close box is treated as title bar: a click
// there may drag the window but not close it.
TEST_F(WindowTest, BoxesAnswerOnlyOnTheActiveWindowAndPlainFramesAreContent) {
  WindowRef back = Document({100, 100, 300, 400}, "Back");
  WindowRef front = Document({100, 500, 300, 700}, "Front");
  ASSERT_FALSE(IsWindowHilited(back));
  WindowRef found = nullptr;
  EXPECT_EQ(FindWindow(Center(Bounds(back, kWindowCloseBoxRgn)), &found), inDrag);
  EXPECT_EQ(found, back);
  EXPECT_EQ(FindWindow(Center(Bounds(front, kWindowCloseBoxRgn)), &found), inGoAway);

  // Row 398 is two rows above the dialog's content and therefore in its frame. A frame without a
  // title bar has nothing to drag by, and answers as content.
  const Rect box{400, 100, 450, 200};
  WindowRef dialog = NewCWindow(&box, "", true, 1, kWindowInFront, false, 0);
  EXPECT_EQ(FindWindow({398, 150}, &found), inContent);  // the dialog's frame
  EXPECT_EQ(found, dialog);
}

TEST_F(WindowTest, DraggingByTheTitleBarMovesTheWindowAndUncoversTheOneBehind) {
  WindowRef back = Document({100, 100, 300, 400}, "Back");
  WindowRef front = Document({150, 200, 350, 500}, "Front");
  // Both windows ask for a first drawing when they appear. Answering that now leaves the back
  // window's update region empty, so what it holds after the drag was caused by the drag.
  Drain();
  ASSERT_TRUE(UpdateRgnEmpty(back));

  // Something drawn in the front window's content goes along with it.
  SetPortWindowPort(front);
  // The mark is in the port's coordinates, so on the screen it covers rows 160 to 169 and columns
  // 210 to 219. Moved by 150 down and 250 right it covers rows 310 to 319 and columns 460 to 469,
  // where the pixel at 465, 315 is looked for.
  const Rect mark{10, 10, 20, 20};
  PaintRect(&mark);

  const Point grab = Center(Bounds(front, kWindowTitleBarRgn));
  // The script holds the button along the way and releases it at the end, which is what lets
  // DragWindow return. The window moves by the distance between grab and release, wherever in the
  // bar it was grabbed.
  ScriptMouse(Drag(grab, {short(grab.v + 150), short(grab.h + 250)}));
  DragWindow(front, grab, nullptr);

  EXPECT_EQ(Bounds(front, kWindowContentRgn), (Rect{300, 450, 500, 750}));
  EXPECT_EQ(Px(465, 315), 0x000000u) << "the front window's pixels moved with it";

  // The back window's content that the front one covered (its structure
  // started at row 129) is now to be redrawn, erased to white meanwhile.
  Region uncovered(Rect{129, 199, 300, 400});
  // The front structure was 129, 199, 351, 501; cut to the back window's content 100, 100, 300,
  // 400 it leaves exactly this rectangle. Update regions are compared in screen coordinates.
  Region update = UpdateRgn(back);
  EXPECT_TRUE(EqualRgn(&update, &uncovered));
  EXPECT_EQ(Px(350, 200), 0xFFFFFFu);
  EXPECT_EQ(Px(420, 340), kDesktopColor) << "desktop uncovered below the back window";

  // Drain begins and ends an update for each update event it meets, which is why the back window's
  // region is empty afterwards.
  const auto events = Drain();
  EXPECT_TRUE(Has(events, kEventWindowUpdate, back));
  EXPECT_FALSE(Has(events, kEventWindowUpdate, front)) << "nothing of the moved window needed drawing";
  EXPECT_TRUE(UpdateRgnEmpty(back));
}

// Two separate rules bound a drag: the mouse is held inside the limit rectangle, and the title bar
// is kept clear of the menu bar. The table has one case for each.
TEST_F(WindowTest, DragStaysWithinTheLimitAndBelowTheMenuBar) {
  WindowRef w = Document({100, 100, 200, 300});
  const Point grab = Center(Bounds(w, kWindowTitleBarRgn));  // row 89

  struct Case {
    const char* what;
    Point to;
    Rect content;
  };
  // The limit's right edge is exclusive, so the mouse stops at column 795, which is 595 past the
  // grab, and the left edge goes from 100 to 695. Upwards, stopping the mouse at row 26 would put
  // the content's top at 37 and the title bar at row 16, behind the menu bar; the second rule
  // pushes the content down to 43, with the bar at row 22.
  const Case cases[] = {
      {"far right: the mouse stops 4 inside the screen", {89, 2000}, {100, 695, 200, 895}},
      {"up into the menu bar: the title bar stays below it", {0, 200}, {43, 100, 143, 300}},
  };
  const Rect limit{26, 4, 596, 796};  // the desktop inset by 4
  for (const Case& c : cases) {
    // The window goes back to its starting place before each case, because the grab point was
    // worked out there and would miss the title bar elsewhere.
    MoveWindow(w, 100, 100, false);
    ScriptMouse(Drag(grab, c.to));
    DragWindow(w, grab, &limit);
    EXPECT_EQ(Bounds(w, kWindowContentRgn), c.content) << c.what;
  }
}

// The weights add up to 1000, so the result stays between 0 for black and 255 for white. Green
// counts most: pure green gives 149, pure red 76 and pure blue 29.
int Luminance(UInt32 rgb) {
  return (int((rgb >> 16) & 0xFF) * 299 + int((rgb >> 8) & 0xFF) * 587 + int(rgb & 0xFF) * 114) / 1000;
}

// The outline exists only while the button is down, so the screen must be read in the middle of
// DragWindow. The event pump gives that chance: the drag calls it when the scripted mouse has
// nothing more to tell.
TEST_F(WindowTest, TheDragOutlineShowsOverTheDesktopAndLeavesNoTrace) {
  WindowRef w = Document({100, 100, 200, 300});
  const Rect frame = Bounds(w, kWindowStructureRgn);
  const Point grab = Center(Bounds(w, kWindowTitleBarRgn));
  const Point to{SInt16(grab.v + 200), SInt16(grab.h + 300)};  // the outline lies over the desktop only
  // The outline follows the mouse, so its top edge lies 200 rows below the frame's present top and
  // 300 columns to the right.
  const int top = frame.top + 200;
  std::vector<UInt32> edge;
  // The pump reads the edge first and then posts the release; without that release the drag would
  // not end. The lambda refers to local variables, so the pump must be taken out again before they
  // go.
  SetEventPump([&](int) {
    for (int h = frame.left + 300; h < frame.right + 300; ++h) edge.push_back(Px(h, top));
    PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseUp, .where = to});
  });
  auto path = Drag(grab, to);
  path.pop_back();  // still held at the end: the pump looks at the screen
  ScriptMouse(path);
  DragWindow(w, grab, nullptr);
  SetEventPump(nullptr);
  FlushEvents();
  ASSERT_FALSE(edge.empty());
  // A third of the edge's pixels is enough, so an outline drawn as a pattern of lit and unlit
  // pixels passes as well as a solid one.
  int visible = 0;
  for (UInt32 px : edge)
    if (std::abs(Luminance(px) - Luminance(kDesktopColor)) >= 40) ++visible;
  EXPECT_GE(visible, int(edge.size()) / 3) << "the outline stands out from the desktop";

  // Moved and brought back: every outline drawn was taken away again.
  const std::vector<UInt32> before = [] {
    // Taking one pixel in three each way gives 200 rows of 267 pixels, enough to catch a leftover
    // line without reading the whole screen.
    std::vector<UInt32> all;
    for (int v = 0; v < 600; v += 3)
      for (int h = 0; h < 800; h += 3) all.push_back(Px(h, v));
    return all;
  }();
  // The window has moved, so the grab point is taken anew. The second drag ends where it began,
  // and the window with it, so that any difference between the two samples must be a trace of the
  // outline.
  const Point grab2 = Center(Bounds(w, kWindowTitleBarRgn));
  auto there = Drag(grab2, {SInt16(grab2.v - 150), SInt16(grab2.h - 250)});
  // The outward leg loses its release, so the button stays down over both legs and they make one
  // drag.
  there.pop_back();
  auto back = Drag({SInt16(grab2.v - 150), SInt16(grab2.h - 250)}, grab2);
  there.insert(there.end(), back.begin(), back.end());
  ScriptMouse(there);
  DragWindow(w, grab2, nullptr);
  std::vector<UInt32> after;
  for (int v = 0; v < 600; v += 3)
    for (int h = 0; h < 800; h += 3) after.push_back(Px(h, v));
  EXPECT_EQ(after, before);
}

// Growing must add to the picture without disturbing it: windows stay put, and just the content
// that was beyond the old edge becomes due for drawing. Shrinking may move a window, if its title
// bar would otherwise be out of reach.
TEST_F(WindowTest, TheScreenTakesTheHostWindowsNewSizeAndWindowsKeepTheirPlaces) {
  MenuRef file = NewMenu(128, "File");
  InsertMenu(file, 0);
  DrawMenuBar();
  WindowRef inside = Document({100, 100, 200, 300});
  WindowRef across = Document({400, 700, 500, 900}, "Across");  // its right part beyond the screen's edge
  Drain();
  const Rect insideBounds = Bounds(inside, kWindowContentRgn);
  const Rect acrossBounds = Bounds(across, kWindowContentRgn);

  HostWindowResized(1000, 700);  // as the host's resize does, headless
  EXPECT_EQ(ScreenBounds(), (Rect{0, 0, 700, 1000}));
  EXPECT_EQ(GetMainDevice()->gdRect, (Rect{0, 0, 700, 1000})) << "zooming takes the new size";
  EXPECT_EQ(Bounds(inside, kWindowContentRgn), insideBounds);
  EXPECT_EQ(Bounds(across, kWindowContentRgn), acrossBounds);
  EXPECT_TRUE(UpdateRgnEmpty(inside)) << "what showed is kept";
  // The window spans columns 700 to 899 and the old screen ended at 800, so columns 800 to 899
  // have never been drawn.
  Region waiting = UpdateRgn(across);
  EXPECT_EQ(GetRegionBounds(&waiting), (Rect{400, 800, 500, 900})) << "the part that came into view";
  EXPECT_EQ(Px(950, 650), kDesktopColor);
  EXPECT_EQ(Px(990, 5), kMenuBarColor) << "the bar reaches across";
  // A pixel inside the title that differs from the bar's own colour shows that the text was drawn
  // again and not only the background.
  EXPECT_NE(Px(MenuTitleRect(128).left + 10, 12), kMenuBarColor) << "its titles drawn again";
  EXPECT_TRUE(Has(Drain(), kEventWindowUpdate, across));

  HostWindowResized(640, 480);
  EXPECT_EQ(ScreenBounds(), (Rect{0, 0, 480, 640}));
  EXPECT_EQ(Bounds(inside, kWindowContentRgn), insideBounds);
  // The window keeps its width of 200. Its frame takes one more column, so the content ends at 639
  // and starts at 439, and the structure fits the 640 columns exactly.
  EXPECT_EQ(Bounds(across, kWindowContentRgn), (Rect{400, 439, 500, 639}))
      << "its title bar would have lain past the right edge";
  Region gray = *GetGrayRgn();
  EXPECT_EQ(GetRegionBounds(&gray), (Rect{22, 0, 480, 640}));
}

// Each window stands for a different outcome: moved back whole, left alone, moved while hidden,
// and too wide to fit. A title bar out of reach would leave the user no way to drag the window
// back.
TEST_F(WindowTest, AShrinkingScreenBringsEveryTitleBarBackWithinReach) {
  // The host window shrinks with windows near its bottom-right corner.
  WindowRef big = Document({100, 300, 560, 780}, "Big");
  WindowRef left = Document({60, 10, 200, 200}, "Left");
  WindowRef hidden = Document({500, 600, 580, 780}, "Hidden");
  WindowRef corner = Document({520, 650, 590, 790}, "Corner");  // in front
  // Hidden before the resize, this window must be moved all the same, or showing it later would
  // put it off the screen.
  HideWindow(hidden);
  Drain();

  HostWindowResized(480, 320);
  const Rect desk = GetRegionBounds(GetGrayRgn());
  ASSERT_EQ(desk, (Rect{22, 0, 320, 480}));
  for (WindowRef w : {corner, big, left, hidden}) {
    const Rect bar = Bounds(w, kWindowTitleBarRgn);
    // The bar's left end must be on the desktop, but its right end may pass the edge, because Big
    // is wider than the new screen.
    EXPECT_TRUE(bar.top >= desk.top && bar.bottom <= desk.bottom && bar.left >= desk.left && bar.left < desk.right)
        << GetWTitle(w) << ": " << bar.top << "," << bar.left << "," << bar.bottom << "," << bar.right;
  }
  // Corner is 70 high and 140 wide. One pixel of frame on the right and at the bottom puts its
  // content's far corner at 319, 479, hence 249, 339. Hidden is 80 by 180 and by the same sum
  // lands at 239, 299.
  EXPECT_EQ(Bounds(left, kWindowContentRgn), (Rect{60, 10, 200, 200})) << "a window in reach stays where it is";
  EXPECT_EQ(Bounds(corner, kWindowContentRgn), (Rect{249, 339, 319, 479})) << "wholly on the screen again";
  EXPECT_EQ(Bounds(hidden, kWindowContentRgn), (Rect{239, 299, 319, 479})) << "hidden windows too";
  // Wider than the screen: its frame's left edge at the screen's; its
  // bottom was never out of reach, so it keeps its height and top.
  EXPECT_EQ(Bounds(big, kWindowContentRgn), (Rect{100, 1, 560, 481}));
  // The moved window is drawn whole where it landed, and its title bar
  // can be grabbed again.
  const std::vector<Event> events = Drain();
  EXPECT_TRUE(Has(events, kEventWindowUpdate, corner));
  WindowRef found = nullptr;
  EXPECT_EQ(FindWindow(Center(Bounds(corner, kWindowTitleBarRgn)), &found), inDrag);
  EXPECT_EQ(found, corner);

  // Growing again moves nothing back: the user's places are kept from here.
  const Rect cornerNow = Bounds(corner, kWindowContentRgn);
  HostWindowResized(800, 600);
  EXPECT_EQ(Bounds(corner, kWindowContentRgn), cornerNow);
}

// The inactive frame must be seen against two backgrounds, the desktop outside it and white
// content inside. A line close to either colour would make overlapping windows run together.
TEST_F(WindowTest, AnInactiveWindowKeepsAnOutlineThatStandsOutFromTheDesktop) {
  WindowRef back = Document({100, 100, 300, 400}, "Back");
  Document({200, 300, 400, 600}, "Front");
  Drain();
  ASSERT_FALSE(IsWindowHilited(back));
  // The red part is shifted without a mask, so the colour may hold nothing above its lowest 24
  // bits. All three channels are weighted, since a difference in hue alone is hard to see in a
  // line one pixel wide.
  auto luma = [](UInt32 rgb) { return (299 * int(rgb >> 16) + 587 * int((rgb >> 8) & 0xFF) + 114 * int(rgb & 0xFF)) / 1000; };
  const int desktop = luma(kDesktopColor);
  struct Case {
    const char* side;
    int h, v;
  };
  // The points lie on the frame itself: column 99 just left of the content, row 300 just below it
  // and row 79 at the top of the structure. At these places Front does not cover Back.
  const Case cases[] = {{"left", 99, 150}, {"bottom", 200, 300}, {"top", 200, 79}};
  for (const Case& c : cases) {
    const UInt32 line = Px(c.h, c.v);
    EXPECT_GE(std::abs(luma(line) - desktop), 48) << c.side << ": " << std::hex << line;
    EXPECT_GE(255 - luma(line), 96) << c.side << " against white content";
  }
}

// No mouse script is set here; the drag has to live on posted events alone, fetched through the
// pump.
TEST_F(WindowTest, DragFollowsTheMouseAsTheHostPostsIt) {
  WindowRef w = Document({100, 100, 200, 300});
  const Point grab = Center(Bounds(w, kWindowTitleBarRgn));
  // The press is posted and then flushed, so DragWindow starts with an empty queue and the events
  // it finds are those of the pump.
  PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseDown, .where = grab});
  FlushEvents();

  // The host's pump turns the user's hand into events, one move a poll.
  const std::vector<Event> moves = {
      {.eventClass = kEventClassMouse, .kind = kEventMouseDragged, .where = {120, 300}},
      {.eventClass = kEventClassMouse, .kind = kEventMouseDragged, .where = {189, 400}},
      {.eventClass = kEventClassMouse, .kind = kEventMouseUp, .where = {189, 400}},
  };
  std::size_t next = 0;
  // One event for each call makes the drag come back for the next. Once the list is used up the
  // pump posts nothing, so the release must have been enough to end the drag.
  SetEventPump([&](int) {
    if (next < moves.size()) PostEvent(moves[next++]);
  });
  DragWindow(w, grab, nullptr);
  SetEventPump(nullptr);
  FlushEvents();

  // The drag must not stop early: all three events are taken. From the grab at row 89, column 200
  // to 189, 400 is 100 down and 200 right, which moves the content to 200, 300.
  EXPECT_EQ(next, moves.size());
  EXPECT_EQ(Bounds(w, kWindowContentRgn), (Rect{200, 300, 300, 500}));
}

// The layer comes from the kind of window asked for, and a request to go in front or behind is
// carried out within that layer. The four windows share the same bounds, so a click tells which
// one is frontmost.
TEST_F(WindowTest, LayersKeepModalInFrontOfFloatingInFrontOfDocuments) {
  const Rect r{100, 100, 300, 300};
  WindowRef doc = NewCWindow(&r, "Doc", true, 8, kWindowInFront, true, 0);
  WindowRef modal = NewCWindow(&r, "", true, 1, kWindowInFront, false, 0);
  WindowRef palette = NewCWindow(&r, "Tools", true, 2001, kWindowInFront, true, 0);
  WindowRef doc2 = NewCWindow(&r, "Doc 2", true, 8, kWindowInFront, true, 0);

  // The window list runs from front to back, so walking it gives the stacking order directly.
  auto order = [] {
    std::vector<WindowRef> all;
    for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w)) all.push_back(w);
    return all;
  };
  // The palette was made after the modal window and doc2 after both, yet each new window comes to
  // the front of its own layer only.
  EXPECT_EQ(order(), (std::vector<WindowRef>{modal, palette, doc2, doc}));

  BringToFront(doc);
  EXPECT_EQ(order(), (std::vector<WindowRef>{modal, palette, doc, doc2}));
  SendBehind(doc, modal);  // behind a window of a front layer: the front of its own
  EXPECT_EQ(order(), (std::vector<WindowRef>{modal, palette, doc, doc2}));
  SendBehind(modal, nullptr);  // behind all: the back of its own layer, still in front
  EXPECT_EQ(order().front(), modal);
  SendBehind(doc, doc2);
  EXPECT_EQ(order(), (std::vector<WindowRef>{modal, palette, doc2, doc}));

  WindowRef found = nullptr;
  EXPECT_EQ(FindWindow({200, 200}, &found), inContent);
  EXPECT_EQ(found, modal);
  // The two questions differ once the modal window is hidden: the palette is then in front of all,
  // but the document behind it is the one that becomes active. Floating windows do not take that
  // role.
  EXPECT_EQ(FrontWindow(), modal);
  EXPECT_EQ(FrontNonFloatingWindow(), modal);
  EXPECT_TRUE(IsWindowHilited(modal));
  EXPECT_TRUE(IsWindowHilited(palette)) << "floating windows look active";
  EXPECT_FALSE(IsWindowHilited(doc2));

  HideWindow(modal);
  EXPECT_EQ(FrontWindow(), palette);
  EXPECT_EQ(FrontNonFloatingWindow(), doc2);
  EXPECT_TRUE(IsWindowHilited(doc2));
}

// The events come in pairs, one window going inactive and one becoming active, and they are held
// back while the application is in the background.
TEST_F(WindowTest, ActivationEventsFollowTheFrontWindowWhileTheApplicationIsActive) {
  WindowRef a = Document({100, 100, 200, 200}, "A");
  WindowRef b = Document({100, 300, 200, 400}, "B");
  Drain();

  SelectWindow(a);
  auto events = Drain();
  EXPECT_TRUE(Has(events, kEventWindowDeactivated, b));
  EXPECT_TRUE(Has(events, kEventWindowActivated, a));
  EXPECT_TRUE(IsWindowHilited(a));
  EXPECT_FALSE(IsWindowHilited(b));

  // The order of windows still changes in the background, silently. When the application returns,
  // the activation goes to the window that is in front by then.
  SetApplicationActive(false);
  SelectWindow(b);
  EXPECT_TRUE(Drain().empty()) << "nothing is activated in the background";
  SetApplicationActive(true);
  events = Drain();
  EXPECT_TRUE(Has(events, kEventWindowActivated, b));

  // Disposing of the active window hands activation to the next one. The old window gets no
  // deactivation, as a handler would be given a pointer to something that no longer exists.
  DisposeWindow(b);
  events = Drain();
  EXPECT_FALSE(Has(events, kEventWindowDeactivated, b)) << "no event names a window that is gone";
  EXPECT_TRUE(Has(events, kEventWindowActivated, a));
  // The pointer is stale from here on. It may still be passed to these calls, which answer false
  // and 0 for a window they no longer know.
  EXPECT_FALSE(IsValidWindowPtr(b));
  EXPECT_EQ(GetWRefCon(b), 0);
}

// Events hold plain window pointers, so those already waiting when a window is disposed of must
// leave the queue with it. Events for other windows have to survive the cleaning.
TEST_F(WindowTest, AWindowThatGoesTakesItsQueuedEventsAlong) {
  WindowRef a = Document({100, 100, 200, 200}, "A");
  WindowRef b = Document({100, 300, 200, 400}, "B");
  Drain();
  SelectWindow(a);  // B's deactivation waits in the queue
  HideWindow(a);    // and A's, with B's activation
  DisposeWindow(a);
  const auto events = Drain();
  EXPECT_FALSE(Has(events, kEventWindowDeactivated, a)) << "no event names a window that is gone";
  EXPECT_FALSE(Has(events, kEventWindowActivated, a));
  EXPECT_TRUE(Has(events, kEventWindowActivated, b));
}

// The front structure was 179, 299, 401, 601. What it covered of the back window's content, down
// to row 300 and across to column 400, is erased to white and becomes due for drawing; the rest
// goes back to the desktop colour at once.
TEST_F(WindowTest, HidingUncoversTheDesktopAndTheWindowsBehind) {
  WindowRef back = Document({100, 100, 300, 400});
  WindowRef front = Document({200, 300, 400, 600});
  Drain();
  HideWindow(front);
  EXPECT_EQ(Px(500, 350), kDesktopColor);
  EXPECT_EQ(Px(350, 250), 0xFFFFFFu);
  Region expect(Rect{179, 299, 300, 400});
  Region update = UpdateRgn(back);
  EXPECT_TRUE(EqualRgn(&update, &expect));
  EXPECT_EQ(FindWindow({350, 500}, nullptr), inDesk);
}

// GrowWindow follows the mouse and reports a size, height in the upper 16 bits and width in the
// lower, or 0 if nothing changed. It does not touch the window; ResizeWindow, tried at the end,
// does.
TEST_F(WindowTest, GrowClampsToTheLimitsGiven) {
  WindowRef w = Document({100, 100, 300, 400});  // 300 wide, 200 high
  const Point start{295, 395};
  // In this rectangle top and left are the smallest height and width, while bottom and right are
  // one more than the largest, so 351 allows 350.
  const Rect limits{100, 150, 351, 501};  // min 100 high, 150 wide; max 350, 500

  struct Case {
    const char* what;
    Point to;
    SInt32 answer;
  };
  // Moving 50 down and 50 right turns 200 by 300 into 250 by 350. The second case would give 495
  // by 695 and is cut to the maxima; the third would be negative both ways and is raised to the
  // minima.
  const Case cases[] = {
      {"within the limits", {345, 445}, (250 << 16) | 350},
      {"beyond the maxima", {590, 790}, (350 << 16) | 500},
      {"below the minima", {30, 30}, (100 << 16) | 150},
      {"back where it started", {295, 395}, 0},
  };
  for (const Case& c : cases) {
    ScriptMouse(Drag(start, c.to));
    EXPECT_EQ(GrowWindow(w, start, &limits), c.answer) << c.what;
    EXPECT_EQ(Bounds(w, kWindowContentRgn), (Rect{100, 100, 300, 400})) << "GrowWindow only answers";
  }

  // Moving 50 to the left narrows the window from 300 to 250 and leaves the height. The port's
  // bounds follow in local coordinates, starting from 0, 0.
  ScriptMouse(Drag(start, {295, 345}));
  Rect now;
  EXPECT_TRUE(ResizeWindow(w, start, &limits, &now));
  EXPECT_EQ(now, (Rect{100, 100, 300, 350}));
  Rect port;
  GetWindowPortBounds(w, &port);
  EXPECT_EQ(port, (Rect{0, 0, 200, 250}));
}

// A window remembers two places: the standard state set by the program and the user state it had
// before zooming out. The box's part code says which way the next zoom goes.
TEST_F(WindowTest, ZoomTogglesBetweenUserAndStandardState) {
  WindowRef w = Document({100, 100, 300, 400});
  const Rect standard{50, 20, 550, 780};
  SetWindowStandardState(w, &standard);
  Drain();

  const Point box = Center(Bounds(w, kWindowZoomBoxRgn));
  ASSERT_EQ(FindWindow(box, nullptr), inZoomOut);
  // One step gives two samples with the button held and one release, all on the box, so TrackBox
  // accepts the click. Tracking only answers; ZoomWindow does the zooming.
  ScriptMouse(Drag(box, box, 1));
  ASSERT_TRUE(TrackBox(w, box, inZoomOut));
  ZoomWindow(w, inZoomOut, false);
  EXPECT_EQ(Bounds(w, kWindowContentRgn), standard);
  EXPECT_TRUE(IsWindowInStandardState(w));
  // The content has a new size and place, so nothing of the old picture is reused and the update
  // region equals the standard rectangle, in screen coordinates.
  Region all(standard);
  Region update = UpdateRgn(w);
  EXPECT_TRUE(EqualRgn(&update, &all)) << "the whole content is redrawn";
  Drain();

  // The box moved along with the window's corner, so the old point would no longer hit it.
  const Point box2 = Center(Bounds(w, kWindowZoomBoxRgn));
  ASSERT_EQ(FindWindow(box2, nullptr), inZoomIn);
  ZoomWindow(w, inZoomIn, false);
  EXPECT_EQ(Bounds(w, kWindowContentRgn), (Rect{100, 100, 300, 400}));
  EXPECT_FALSE(IsWindowInStandardState(w));
  EXPECT_EQ(Px(500, 500), kDesktopColor) << "the desktop shows again where the zoomed window was";

  // The user state is taken afresh each time the window zooms out.
  MoveWindow(w, 150, 120, false);
  ZoomWindow(w, inZoomOut, false);
  ZoomWindow(w, inZoomIn, false);
  EXPECT_EQ(Bounds(w, kWindowContentRgn), (Rect{120, 150, 320, 450}));

  Rect ideal;
  // The rectangle answered here is the standard state set at the start, though the window itself
  // is back in its user state.
  GetWindowIdealUserState(w, &ideal);
  EXPECT_EQ(ideal, standard);
}

// The outcome depends on where the button is released and not on the path, so a user can slide off
// the box to change their mind and slide back to change it again.
TEST_F(WindowTest, CloseAndZoomBoxesAnswerWhereTheButtonComesUp) {
  WindowRef w = Document({100, 100, 300, 400});
  const Point close = Center(Bounds(w, kWindowCloseBoxRgn));
  struct Case {
    const char* what;
    Point release;
    bool inside;
  };
  const Case cases[] = {
      {"released on the box", close, true},
      {"released away from it", {200, 200}, false},
      {"left and came back", close, true},
  };
  for (const Case& c : cases) {
    // The first leg ends without a release, so the mouse is outside the box with the button still
    // down when the second leg begins.
    auto samples = Drag(close, {200, 200}, 2);
    samples.pop_back();
    auto back = Drag({200, 200}, c.release, 2);
    samples.insert(samples.end(), back.begin(), back.end());
    ScriptMouse(samples);
    EXPECT_EQ(TrackGoAway(w, close), c.inside) << c.what;
    // Tracking must run up to the release. Samples left over would mean it answered early, and
    // they would be taken for the next window's mouse.
    EXPECT_EQ(ScriptedMouseSamplesLeft(), 0u);
  }
}

// An update event stands for a region that is not empty and is not a message used up by reading
// it. BeginUpdate narrows drawing to that region and empties it, and EndUpdate gives the port its
// normal visible region back.
TEST_F(WindowTest, UpdatesLimitDrawingToTheUpdateRegionAndEmptyIt) {
  WindowRef w = Document({100, 100, 300, 400});
  Drain();
  SetPortWindowPort(w);
  const Rect dirty{10, 10, 50, 50};
  InvalWindowRect(w, &dirty);

  Event e;
  ASSERT_TRUE(ReceiveNextEvent(e, 0));
  EXPECT_EQ(e.eventClass, kEventClassWindow);
  EXPECT_EQ(e.kind, UInt32(kEventWindowUpdate));
  EXPECT_EQ(e.window, w);

  // Taking the region over at the beginning is what allows an area invalidated during the drawing
  // to be kept for the next update and not wiped by EndUpdate.
  BeginUpdate(w);
  Region vis;
  GetPortVisibleRegion(GetWindowPort(w), &vis);
  Region expect(dirty);
  EXPECT_TRUE(EqualRgn(&vis, &expect));
  const Rect all{0, 0, 200, 300};
  PaintRect(&all);  // only the update region takes it
  const Rect later{100, 100, 110, 110};
  InvalWindowRect(w, &later);  // invalidated while drawing: stays
  EndUpdate(w);

  // The dirty square lies at 110 to 149 on the screen both ways, so 120 is painted and 170 keeps
  // its white, although the whole content was painted over.
  EXPECT_EQ(Px(120, 120), 0x000000u);
  EXPECT_EQ(Px(170, 170), 0xFFFFFFu);
  Region left = UpdateRgn(w);
  Region later_global(Rect{200, 200, 210, 210});
  EXPECT_TRUE(EqualRgn(&left, &later_global));
  GetPortVisibleRegion(GetWindowPort(w), &vis);
  Region content(Rect{0, 0, 200, 300});
  EXPECT_TRUE(EqualRgn(&vis, &content));

  // Validating the last waiting rectangle empties the update region, and with it goes the reason
  // for an event.
  ValidWindowRect(w, &later);
  EXPECT_FALSE(ReceiveNextEvent(e, 0)) << "no update once nothing is left to draw";
}

// Drawing code can work from 0, 0 wherever the window is, and cannot spoil a window in front of
// it.
TEST_F(WindowTest, TheWindowPortHasItsOriginAtTheContentAndSeesOnlyWhatShows) {
  WindowRef back = Document({100, 100, 300, 400});
  Document({200, 300, 400, 600});
  SetPortWindowPort(back);
  Point p{0, 0};
  LocalToGlobal(&p);
  EXPECT_EQ(p, (Point{100, 100}));
  Region vis;
  GetPortVisibleRegion(GetWindowPort(back), &vis);
  // The front window's structure (from row 179, column 299) hides the corner.
  Region expect(Rect{0, 0, 200, 300});
  // The front structure begins at row 179, column 299 on the screen; less the back window's origin
  // of 100, 100 that is 79, 199 in its port. The hidden part is cut off at the content's own
  // edges.
  Region hidden(Rect{79, 199, 200, 300});
  DiffRgn(&expect, &hidden, &expect);
  EXPECT_TRUE(EqualRgn(&vis, &expect));

  const Rect all{0, 0, 200, 300};
  PaintRect(&all);
  EXPECT_EQ(Px(350, 250), 0xFFFFFFu) << "the front window is not drawn over";
  EXPECT_EQ(Px(150, 150), 0x000000u);
}

// The window's description comes from a resource, and its kind and reference constant can then be
// changed by the program.
TEST_F(WindowTest, WindowsComeFromResourcesWithKindAndReferenceConstant) {
  Resource wind;
  wind.type = FourCC("WIND");
  wind.id = 1200;
  wind.data = {{"bounds", {60, 40, 140, 240}}, {"procID", 4}, {"visible", true},
               {"goAway", true}, {"title", "Notes"}, {"refCon", 77}};
  AddResource(wind);

  WindowRef w = GetNewCWindow(1200, kWindowInFront);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Bounds(w, kWindowContentRgn), (Rect{60, 40, 140, 240}));
  EXPECT_EQ(GetWTitle(w), "Notes");
  EXPECT_EQ(GetWRefCon(w), 77);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetWindowAttributes(w), kWindowCloseBoxAttribute) << "procID 4: no size or zoom box";
  EXPECT_EQ(GetWindowKind(w), kApplicationWindowKind);
  SetWindowKind(w, 1001);
  // The reference constant is wide enough to carry a pointer, which is how a program can attach
  // its own object to a window.
  SetWRefCon(w, reinterpret_cast<SRefCon>(this));
  EXPECT_EQ(GetWindowKind(w), 1001);
  EXPECT_EQ(GetWRefCon(w), reinterpret_cast<SRefCon>(this));
  EXPECT_EQ(GetWindowFromPort(GetWindowPort(w)), w);

  // An unknown number gives no window, and the reason is left in ResError, which must be asked
  // before another resource call replaces it.
  EXPECT_EQ(GetNewCWindow(1201, kWindowInFront), nullptr);
  EXPECT_EQ(ResError(), resNotFound);
  // The fixture does not clear resources, so this one would otherwise stay around for the tests
  // that follow.
  RemoveResource(FourCC("WIND"), 1200);

  WindowRef made = nullptr;
  const Rect r{100, 100, 200, 200};
  EXPECT_EQ(CreateNewWindow(kFloatingWindowClass, 0x1000021, &r, &made), noErr);
  EXPECT_FALSE(IsWindowVisible(made)) << "made hidden";
  EXPECT_TRUE(IsFloatingWindow(made));
  // Top and bottom are equal, so the rectangle has no height. The call must fail and also set the
  // result to null; it still held the floating window from the call before.
  const Rect empty{100, 100, 100, 200};
  EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0x1F, &empty, &made), paramErr);
  EXPECT_EQ(made, nullptr);
}

// There is one device, first and last in the list, and its rectangle covers the whole screen. The
// grey region is that rectangle less the 22 rows of the menu bar.
TEST_F(WindowTest, TheDesktopIsTheScreenBelowTheMenuBar) {
  GDHandle main = GetMainDevice();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->gdRect, (Rect{0, 0, 600, 800}));
  EXPECT_EQ(GetDeviceList(), main);
  EXPECT_EQ(GetNextDevice(main), nullptr);
  EXPECT_TRUE(TestDeviceAttribute(main, mainScreen));
  EXPECT_EQ(GetRegionBounds(GetGrayRgn()), (Rect{22, 0, 600, 800}));
  EXPECT_EQ(GetMBarHeight(), 22);
}

// The fixture sets the count back to zero before each test, so the exact number can be expected.
TEST_F(WindowTest, TheBeepIsCounted) {
  SysBeep(3);
  SysBeep(3);
  EXPECT_EQ(BeepCount(), 2u);
}

// Having a title bar follows from the window's class alone: no attributes are asked for here, and
// three of the five classes still report one.
TEST_F(WindowTest, FeaturesTellWhichFramesHaveATitleBar) {
  struct Case {
    WindowClass windowClass;
    WindowFeatures features;
  };
  const Case cases[] = {
      {kDocumentWindowClass, kWindowHasTitleBar},
      {kMovableModalWindowClass, kWindowHasTitleBar},
      {kFloatingWindowClass, kWindowHasTitleBar},
      {kModalWindowClass, 0},
      {kPlainWindowClass, 0},
  };
  const Rect r{100, 100, 200, 200};
  for (const Case& c : cases) {
    WindowRef w = nullptr;
    ASSERT_EQ(CreateNewWindow(c.windowClass, 0, &r, &w), noErr);
    // All bits are set beforehand, so a call that reported success without writing the answer
    // would be noticed.
    WindowFeatures features = 0xFFFFFFFF;
    EXPECT_EQ(GetWindowFeatures(w, &features), noErr) << c.windowClass;
    EXPECT_EQ(features, c.features) << c.windowClass;
    DisposeWindow(w);
    // For a window that is gone the call returns an error and also clears the answer, so a caller
    // who ignores the error does not go on with the previous window's features.
    EXPECT_EQ(GetWindowFeatures(w, &features), errInvalidWindowPtr) << "a disposed window has none";
    EXPECT_EQ(features, 0u);
  }
}

}  // namespace windows_test
}  // namespace wmtest

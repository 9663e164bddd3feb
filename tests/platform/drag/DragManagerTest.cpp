/*
 * Runs whole drags from scripted mouse samples and checks what the handlers hear, how the drag
 * ends, what the outline leaves on the screen and when promised data is asked for. The fixture
 * opens two windows and one drag, and its tracking handler writes each message into a list of
 * strings. A test first installs its own handlers or a drop location, then calls Track, which
 * plays the samples through TrackDrag and returns its result. Attributes, mouse and drop location
 * are read from the same drag afterwards. Points are written vertical first, so {150, 500} is 500
 * across.
 */
#include "platform/drag/Drag.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock/Ticks.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "tests/platform/windows/WindowFixture.h"

namespace wmtest {
namespace drag_manager_test {

using namespace plat;

class DragManagerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    left = Document({100, 50, 300, 300}, "Left");
    right = Document({100, 400, 300, 650}, "Right");
    ASSERT_EQ(NewDrag(&drag), noErr);
    InstallTrackingHandler([this](SInt16 message, WindowRef w, DragRef) {
      // A message is kept as its number and a letter for the window, such as 3L. The letter is
      // left out when the window is neither of the two, as for 1 and 5 at the ends of a drag.
      heard.push_back(std::to_string(message) + (w == left ? "L" : w == right ? "R" : ""));
      return noErr;
    });
  }
  void TearDown() override {
    DisposeDrag(drag);
    // Handlers and drop location are set through free functions and not held by the fixture, so
    // they are taken out here. The tracking handler captures this, and some receive handlers refer
    // to locals of a test body that has already returned.
    InstallTrackingHandler({});
    InstallReceiveHandler({});
    ScriptDropLocation(std::nullopt);
    WindowTest::TearDown();
  }
  // Presses in the left window, goes through `path` and releases at its end.
  OSErr Track(std::vector<Point> path) {
    std::vector<MouseSample> t;
    for (const Point& p : path) t.push_back({p, true});
    // The release repeats the last point with the button up, so a path of n points makes n + 1
    // samples. The path must not be empty, because back() needs an element.
    t.push_back({path.back(), false});
    ScriptMouse(t);
    EventRecord press;
    press.what = mouseDown;
    press.where = {150, 100};
    Region region(Rect{140, 90, 160, 190});
    // Taking a copy inset by one pixel away from the region leaves a frame one pixel thick, with
    // its top edge on row 140 and its bottom edge on row 159.
    Region inner = region;
    InsetRgn(&inner, 1, 1);
    DiffRgn(&region, &inner, &region);
    return TrackDrag(drag, &press, &region);
  }

  WindowRef left = nullptr;
  WindowRef right = nullptr;
  DragRef drag = nullptr;
  std::vector<std::string> heard;
};

TEST_F(DragManagerTest, HandlersHearTheWindowsTheDragPassesAndTheReceiverTakesTheDrop) {
  std::vector<WindowRef> received;
  InstallReceiveHandler([&](WindowRef w, DragRef) {
    received.push_back(w);
    return noErr;
  });
  ASSERT_EQ(Track({{150, 100}, {150, 120}, {150, 500}, {200, 500}}), noErr);
  // Each window hears 3 twice, once for each path point inside it: 100 and 120 across lie in the
  // left window, both points at 500 in the right. Leaving one window comes before entering the
  // next, and the release at the last point adds no further 3.
  EXPECT_EQ(heard, (std::vector<std::string>{"1", "2L", "3L", "3L", "4L", "2R", "3R", "3R", "4R", "5"}));
  EXPECT_EQ(received, std::vector<WindowRef>{right});
  UInt32 attributes = 0;
  GetDragAttributes(drag, &attributes);
  EXPECT_EQ(attributes, UInt32(kDragHasLeftSenderWindow | kDragInsideSenderApplication));
  Point mouse;
  GetDragMouse(drag, &mouse, nullptr);
  EXPECT_EQ(mouse, (Point{200, 500}));
  EXPECT_FALSE(GetDropLocation(drag, nullptr));
}

TEST_F(DragManagerTest, TheResultSaysHowTheDragEnded) {
  struct Case {
    const char* what;
    Point release;
    OSErr receiverAnswer;
    bool scriptFolder;
    OSErr result;
    UInt32 attributes;
  };
  // The scripted folder is the last case because nothing in the loop takes the location back.
  const Case cases[] = {
      {"in its own window", {160, 120}, noErr, false, noErr, kDragInsideSenderApplication | kDragInsideSenderWindow},
      {"refused by the receiver", {150, 500}, -1, false, dragNotAcceptedErr,
       kDragHasLeftSenderWindow | kDragInsideSenderApplication},
      {"outside, nothing scripted: a cancel", {500, 750}, noErr, false, userCanceledErr, kDragHasLeftSenderWindow},
      {"outside on a scripted folder", {500, 750}, noErr, true, noErr, kDragHasLeftSenderWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallReceiveHandler([&](WindowRef, DragRef) { return c.receiverAnswer; });
    FSSpec home;
    ASSERT_EQ(PathToFSSpec(std::getenv("HOME"), &home), noErr);
    if (c.scriptFolder) ScriptDropLocation(home);
    EXPECT_EQ(Track({{150, 100}, c.release}), c.result);
    UInt32 attributes = 0;
    GetDragAttributes(drag, &attributes);
    // All cases track the same drag, so the attributes must describe the latest track: the third
    // case expects the inside-application bit of the second to be gone.
    EXPECT_EQ(attributes, c.attributes);
    FSSpec dropped;
    EXPECT_EQ(GetDropLocation(drag, &dropped), c.scriptFolder);
  }
}

TEST_F(DragManagerTest, TheOutlineFollowsTheMouseInXorAndLeavesNothing) {
  // The pixels along the outline's top edge at the press, and 20 below.
  auto edge = [this](short v) {
    std::vector<UInt32> px;
    for (int h = 90; h < 190; ++h) px.push_back(Px(h, v));
    return px;
  };
  // The move from 150 to 170 shifts the top edge by 20, from row 140 to row 160. The first outline
  // does not touch row 160, since its last row is 159.
  const auto top = edge(140), lower = edge(160);
  std::vector<std::pair<std::vector<UInt32>, std::vector<UInt32>>> during;
  InstallTrackingHandler([&](SInt16 message, WindowRef, DragRef) {
    // This message comes once the outline stands at the new point, so the screen can be sampled in
    // the middle of the drag: once for the press and once for the move.
    if (message == kDragTrackingInWindow) during.push_back({edge(140), edge(160)});
    return noErr;
  });
  Track({{150, 100}, {170, 100}});
  ASSERT_EQ(during.size(), 2u);
  EXPECT_NE(during[0].first, top) << "drawn at the press point";
  EXPECT_EQ(during[0].second, lower);
  EXPECT_EQ(during[1].first, top) << "moved down: the old outline is gone";
  EXPECT_NE(during[1].second, lower);
  EXPECT_EQ(edge(140), top);
  EXPECT_EQ(edge(160), lower) << "nothing left after the release";
}

TEST_F(DragManagerTest, PromisedFlavoursAreAskedOfTheSendProcedure) {
  ASSERT_EQ(AddDragItemFlavor(drag, 1, FourCC("TEXT"), "now", 3), noErr);
  // Null data adds the flavour as a promise, whose bytes must come from the send procedure. Adding
  // the same type to the item again is refused even while it has no data.
  ASSERT_EQ(AddDragItemFlavor(drag, 1, FourCC("late"), nullptr, 0), noErr);
  EXPECT_EQ(AddDragItemFlavor(drag, 1, FourCC("late"), nullptr, 0), duplicateFlavorErr);
  int asked = 0;
  SetDragSendProc(drag, [&](FlavorType type, DragItemRef item, DragRef d) {
    ++asked;
    // Both returns must have the same type for the lambda's return type to be deduced, and the
    // cast makes sure of it.
    if (type != FourCC("late")) return OSErr(badDragFlavorErr);
    return SetDragItemFlavorData(d, item, type, "kept", 4);
  });
  std::vector<UInt8> data;
  EXPECT_EQ(GetFlavorData(drag, 1, FourCC("TEXT"), &data), noErr);
  EXPECT_EQ(std::string(data.begin(), data.end()), "now");
  EXPECT_EQ(GetFlavorData(drag, 1, FourCC("late"), &data), noErr);
  EXPECT_EQ(std::string(data.begin(), data.end()), "kept");
  EXPECT_EQ(GetFlavorData(drag, 1, FourCC("late"), &data), noErr);
  EXPECT_EQ(asked, 1) << "a kept promise is not asked again";
  EXPECT_EQ(GetFlavorData(drag, 1, FourCC("none"), &data), badDragFlavorErr);
  EXPECT_EQ(GetFlavorData(drag, 2, FourCC("TEXT"), &data), badDragItemErr);

  ASSERT_EQ(AddDragItemFlavor(drag, 1, FourCC("lost"), nullptr, 0), noErr);
  // A result of noErr is not enough: the flavour still has no data when the procedure returns, so
  // the request fails.
  SetDragSendProc(drag, [](FlavorType, DragItemRef, DragRef) { return OSErr(noErr); });
  EXPECT_EQ(GetFlavorData(drag, 1, FourCC("lost"), &data), cantGetFlavorErr) << "a promise not kept";
}

TEST_F(DragManagerTest, APromisedFileIsAskedForWhenDroppedOnAFolderButNotOnTheTrash) {
  const auto promise = EncodePromiseHFS({FourCC("DrgG"), FourCC("vCus"), 0, FourCC("abcd")});
  // Three four-character codes and a two-byte number make 4 + 4 + 2 + 4 = 14 bytes. The last code
  // names the flavour that is asked for on the drop.
  ASSERT_EQ(promise.size(), 14u);
  EXPECT_EQ(promise[0], 'D');
  EXPECT_EQ(promise[13], 'd');
  AddDragItemFlavor(drag, 1, FourCC("phfs"), promise.data(), Size(promise.size()));
  AddDragItemFlavor(drag, 1, FourCC("abcd"), nullptr, 0);
  int asked = 0;
  SetDragSendProc(drag, [&](FlavorType, DragItemRef item, DragRef d) {
    ++asked;
    return SetDragItemFlavorData(d, item, FourCC("abcd"), "x", 1);
  });
  FSSpec trash, home;
  ASSERT_EQ(FindTrashFolder(0, &trash), noErr);
  ASSERT_EQ(PathToFSSpec(std::getenv("HOME"), &home), noErr);
  EXPECT_TRUE(IsTrashFolder(trash));
  EXPECT_FALSE(IsTrashFolder(home));
  // The trash comes first because a promise already kept is not asked for again; after the home
  // folder, an unchanged count would show nothing.
  ScriptDropLocation(trash);
  EXPECT_EQ(Track({{150, 100}, {500, 750}}), noErr);
  EXPECT_EQ(asked, 0);
  ScriptDropLocation(home);
  EXPECT_EQ(Track({{150, 100}, {500, 750}}), noErr);
  EXPECT_EQ(asked, 1);
}

}  // namespace drag_manager_test
}  // namespace wmtest

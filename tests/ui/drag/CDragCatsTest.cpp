// The promise an outside drag keeps to a folder: the clip file it writes
// there, and what happens when the folder cannot be told of it.

#include "ui/drag/CDragCats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/drag/Drag.h"
#include "platform/draw/Region.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "store/stream/CDBStream.h"
#include "tests/ui/UiFixture.h"

namespace uitest {
namespace c_drag_cats_test {

namespace fs = std::filesystem;

// A drag of one small object that no table made.
class NoteDrag : public CDragAllOver {
 public:
  NoteDrag() : CDragAllOver(0, nullptr, 0, FourCC("Tobj")) {}
  CDBStream* GetCloners(OSType) override {
    auto* stream = new CDBStream(kStreamVersion);
    stream->StoreUnsignedShort(0x42);
    stream->StoreCString("a note");
    return stream;
  }
};

class DragCatsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Tests of this program may run side by side in one home.
    folder = fs::path(std::getenv("HOME")) /
             (std::string("cats-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    plat::ScriptDropLocation(std::nullopt);
    UiTest::TearDown();
    fs::remove_all(folder);
  }
  // A drag released at once outside every window, on the folder.
  plat::DragRef DroppedOnTheFolder() {
    plat::FSSpec spec{};
    EXPECT_EQ(plat::PathToFSSpec(folder, &spec), plat::noErr);
    plat::ScriptDropLocation(spec);
    plat::DragRef drag = nullptr;
    EXPECT_EQ(plat::NewDrag(&drag), plat::noErr);
    const Point outside{590, 790};
    plat::ScriptMouse({{outside, false}});
    plat::EventRecord event{};
    event.what = plat::mouseDown;
    event.where = outside;
    plat::Region region;
    const Rect r{outside.v, outside.h, short(outside.v + 4), short(outside.h + 4)};
    plat::RectRgn(&region, &r);
    EXPECT_EQ(plat::TrackDrag(drag, &event, &region), plat::noErr);
    return drag;
  }
  bool FolderEmpty() const { return fs::is_empty(folder); }

  fs::path folder;
};

TEST_F(DragCatsTest, AClipFileTheFolderCannotBeToldOfIsTakenBack) {
  NoteDrag task;
  plat::DragRef drag = DroppedOnTheFolder();
  ASSERT_EQ(plat::AddDragItemFlavor(drag, 1, kClipTypeClipFile, nullptr, 0), plat::noErr);
  EXPECT_EQ(CDragAllOver::MySendDataProc(kClipTypeClipFile, 1, drag, &task), plat::noErr);
  EXPECT_FALSE(FolderEmpty()) << "the promise kept: a clip file";
  fs::remove_all(folder);
  fs::create_directories(folder);

  // Item 2 does not exist: the file it would be cannot be handed over.
  EXPECT_EQ(CDragAllOver::MySendDataProc(kClipTypeClipFile, 2, drag, &task), plat::badDragFlavorErr);
  EXPECT_TRUE(FolderEmpty()) << "no file left behind";
  plat::DisposeDrag(drag);
}

}  // namespace c_drag_cats_test
}  // namespace uitest

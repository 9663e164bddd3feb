/*
 * Checks how a picture pane sizes its surface, scrolls, scales and draws, and which pictures it
 * gives up when it is deleted. The tests put the pane inside a scroll pane, hand it a picture from
 * memory, a resource or a file, draw the window and read single pixels back in the pane's own
 * coordinates. Points inside and just outside the two black squares show both position and scale.
 * The scroll pane belongs to the fixture's window, and deleting it takes the picture pane with it.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PanoramaFixture.h"
#include "tests/framework/core/FailureCode.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/documents/CPictFile.h"
#include "framework/views/CPicture.h"
#include "platform/draw/Picture.h"
#include "platform/files/DirRegistry.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"

namespace c_picture_test {

using namespace viewtest;

// A 400 × 300 picture with a black square near each of two corners.
plat::PicHandle TwoSquares() {
  const Rect frame{0, 0, 300, 400};
  plat::PicHandle pic = plat::OpenPicture(&frame);
  const Rect a{10, 10, 30, 30}, b{250, 350, 280, 390};
  plat::PaintRect(&a);
  plat::PaintRect(&b);
  plat::ClosePicture();
  return pic;
}

// Copies by length, because picture data may hold zero bytes that would end a C string. The handle
// must still be alive, so callers take the bytes before KillPicture.
std::string BytesOf(plat::PicHandle pic) { return std::string(*pic, std::size_t(plat::GetHandleSize(pic))); }

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  // Reading the bytes as unsigned matters: a signed 0x80 would widen to FFFFFF80 and be cut to
  // "FF" by the three-character buffer.
  for (unsigned char b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    out += two;
  }
  return out;
}

class Pictures : public PanoramaTest {
 protected:
  void TearDown() override {
    PanoramaTest::TearDown();
    // Tests that write no files leave the folder empty, and then there is nothing to remove.
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
  // A scroll pane of 200 × 150 with a picture pane fitted inside it.
  CPicture* MakePicturePane() {
    sp = new CScrollPane(win, &boss, 200, 150, 10, 10, sizFIXEDSTICKY, sizFIXEDSTICKY, true, true, false);
    auto* pane = new CPicture(sp, sp, 10, 10, 1, 1, sizFIXEDSTICKY, sizFIXEDSTICKY);
    pane->FitToEnclosure(true, true);
    sp->InstallPanorama(pane);
    return pane;
  }
  // The screen pixel showing a point of the pane's frame.
  plat::UInt32 FramePx(CPicture* pane, long h, long v) {
    // A rectangle of one pixel; LongRect takes top before left, so v comes first here, while Px
    // below takes h first.
    LongRect r{std::int32_t(v), std::int32_t(h), std::int32_t(v + 1), std::int32_t(h + 1)};
    Rect w;
    pane->FrameToWindR(&r, &w);
    return win->Px(w.left, w.top);
  }
  static LongRect BoundsOf(CPicture* pane) {
    LongRect r;
    pane->GetBounds(&r);
    return r;
  }
  std::filesystem::path folder;
};

TEST_F(Pictures, ShowsThePictureAtItsSizeAndScrollsOverIt) {
  CPicture* pane = MakePicturePane();
  pane->SetMacPicture(TwoSquares());
  EXPECT_EQ(BoundsOf(pane), (LongRect{0, 0, 300, 400}));
  DrawWindow();
  EXPECT_EQ(FramePx(pane, 20, 20), kBlack);
  EXPECT_EQ(FramePx(pane, 40, 20), kWhite);

  // This lies past the last full view, which starts at 300 - 133 = 167 down and 400 - 183 = 217
  // across, so the checks below hold only if ScrollTo takes the point as given. Window pixel 31 is
  // then 340 + 20 = 360 across and 240 + 20 = 260 down, inside the far square.
  LongPt corner{240, 340};
  pane->ScrollTo(&corner, true);
  DrawWindow();
  EXPECT_EQ(FramePx(pane, 360, 260), kBlack) << "the far square, scrolled into view";
  EXPECT_EQ(FramePx(pane, 345, 245), kWhite);
  EXPECT_EQ(win->Px(11 + 20, 11 + 20), kBlack) << "20 pixels into the frame is the far square";
}

TEST_F(Pictures, ScaledThePictureFillsTheFrame) {
  CPicture* pane = MakePicturePane();
  pane->SetMacPicture(TwoSquares());
  pane->SetScaled(true);
  EXPECT_TRUE(pane->GetScaled());
  LongRect frame;
  pane->GetFrame(&frame);
  EXPECT_EQ(BoundsOf(pane), frame) << "nothing to scroll";
  DrawWindow();
  // 400 × 300 into the 183 × 133 frame.
  EXPECT_EQ(FramePx(pane, 8, 8), kBlack);
  // The far square's 350 to 390 across shrinks by 183/400 to about 160 to 178, and its 250 to 280
  // down by 133/300 to about 111 to 124.
  EXPECT_EQ(FramePx(pane, 170, 117), kBlack);
  EXPECT_EQ(FramePx(pane, 15, 15), kWhite);
  EXPECT_EQ(FramePx(pane, 90, 60), kWhite);

  Rect grow{0, 0, 20, 10};
  pane->ChangeSize(&grow, false);
  pane->GetFrame(&frame);
  EXPECT_EQ(BoundsOf(pane), frame) << "the surface follows the frame while scaled";

  pane->SetScaled(false);
  EXPECT_EQ(BoundsOf(pane), (LongRect{0, 0, 300, 400}));
}

TEST_F(Pictures, WithoutAPictureTheApertureIsErased) {
  CPicture* pane = MakePicturePane();
  pane->SetMacPicture(nullptr);
  EXPECT_EQ(BoundsOf(pane), LongRect{});
  // Blackens the whole port first; on a window that was white already, the white pixels below
  // would prove nothing about erasing.
  win->Prepare();
  plat::PaintRect(&win->port->portRect);
  DrawWindow();
  EXPECT_EQ(FramePx(pane, 50, 50), kWhite);
  EXPECT_EQ(FramePx(pane, 0, 0), kWhite);
}

TEST_F(Pictures, UsesAPictureResourceAndFailsForMissingOnes) {
  plat::PicHandle pic = TwoSquares();
  plat::AddResource({FourCC("PICT"), 300, "", {{"hex", Hex(BytesOf(pic))}}});
  // This resource can be found but is too short to be a picture, so it tells a bad picture apart
  // from a missing one.
  plat::AddResource({FourCC("PICT"), 301, "", {{"hex", "0009"}}});
  plat::KillPicture(pic);

  CPicture* pane = MakePicturePane();
  pane->UsePICT(300);
  EXPECT_EQ(pane->GetMacPicture(), plat::GetPicture(300));
  EXPECT_EQ(BoundsOf(pane), (LongRect{0, 0, 300, 400}));
  DrawWindow();
  EXPECT_EQ(FramePx(pane, 20, 20), kBlack);
  EXPECT_TRUE(plat::PictureIsPurgeable(pane->GetMacPicture())) << "drawing puts back the handle's state";

  EXPECT_EQ(CodeOf([&] { pane->UsePICT(999); }), kFailResNotFound);
  EXPECT_EQ(CodeOf([&] { pane->UsePICT(301); }), plat::paramErr) << "not a picture";
  EXPECT_EQ(pane->GetMacPicture(), plat::GetPicture(300)) << "a failed load leaves the picture shown";
}

TEST_F(Pictures, GivesUpOnlyThePicturesItTookOver) {
  plat::PicHandle pic = TwoSquares();
  plat::AddResource({FourCC("PICT"), 310, "", {{"hex", Hex(BytesOf(pic))}}});
  plat::KillPicture(pic);
  struct Case {
    const char* name;
    bool purgeableBefore;
    bool purgeableAfter;
  };
  const Case cases[] = {
      {"a held resource picture is handed back", false, true},
      {"a purgeable one was only borrowed", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::PicHandle res = plat::GetPicture(310);
    // Sets the state anew for each case, since both cases share one resource and the first leaves
    // it purgeable.
    plat::SetPicturePurgeable(res, c.purgeableBefore);
    CPicture* pane = MakePicturePane();
    pane->SetMacPicture(res);
    delete sp;
    sp = nullptr;
    EXPECT_EQ(plat::PictureIsPurgeable(res), c.purgeableAfter);
    EXPECT_EQ(plat::GetPictureFrame(res), (Rect{0, 0, 300, 400})) << "still the resource layer's";
  }
  // A picture made in memory goes with the pane (the leak checker of the
  // sanitizer build sees it otherwise).
  CPicture* pane = MakePicturePane();
  pane->SetMacPicture(TwoSquares());
  delete sp;
  sp = nullptr;
}

TEST_F(Pictures, ShowsThePictureOfAPictureFile) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vq-pict-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so the pattern must be a writable string.
  // The folder is noted only after success, and TearDown then removes it.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  folder = pattern;
  plat::UseDirRegistryFolder(folder / "registry");
  plat::PicHandle pic = TwoSquares();
  const std::filesystem::path path = folder / "Logo.pict";
  // A PICT file carries 512 bytes ahead of its picture data. The temporary stream closes at the
  // end of this statement, so the file is complete before it is opened for reading.
  std::ofstream(path, std::ios::binary) << std::string(512, '\0') + BytesOf(pic);
  plat::KillPicture(pic);

  CPictFile file;
  plat::FSSpec spec;
  ASSERT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);
  file.SpecifyFSSpec(&spec);
  file.Open(plat::fsRdPerm);
  Handle data = file.ReadAll();
  file.Close();

  CPicture* pane = MakePicturePane();
  pane->SetMacPicture(data);  // the pane owns it from here
  EXPECT_EQ(BoundsOf(pane), (LongRect{0, 0, 300, 400}));
  pane->SetScaled(true);
  DrawWindow();
  EXPECT_EQ(FramePx(pane, 8, 8), kBlack);
  EXPECT_EQ(FramePx(pane, 170, 117), kBlack);
}

}  // namespace c_picture_test

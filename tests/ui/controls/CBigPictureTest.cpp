/*
 * Checks who owns a picture once a pane has been given it. The copying calls must leave the pane
 * and its caller with separate handles of equal content, so either side can kill its own; the
 * taking call must keep the very handle it was passed and give up the one before. Handles are
 * therefore compared for identity and their bytes for content.
 */
#include "ui/controls/CBigPicture.h"

#include <cstdio>
#include <string>

#include "platform/draw/Picture.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "tests/ui/UiFixture.h"

namespace c_big_picture_test {

// Drawing calls between OpenPicture and ClosePicture are recorded instead of shown, and recording
// needs a current port, which is why the tests call Prepare first. The caller owns the result.
plat::PicHandle Square(short size) {
  const Rect frame{0, 0, size, size};
  plat::PicHandle pic = plat::OpenPicture(&frame);
  const Rect r{2, 2, short(size - 2), short(size - 2)};
  plat::PaintRect(&r);
  plat::ClosePicture();
  return pic;
}

std::string BytesOf(plat::PicHandle pic) { return std::string(*pic, std::size_t(plat::GetHandleSize(pic))); }

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  // The bytes must be unsigned: a negative char would widen to int and print as eight digits, of
  // which the buffer keeps just the first two.
  for (unsigned char b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    out += two;
  }
  return out;
}

class BigPictures : public uitest::UiTest {
 protected:
  CBigPicture* Pane() {
    CWindow* w = PlainWindow();
    return new CBigPicture(w, w, 100, 100, 0, 0, sizFIXEDSTICKY, sizFIXEDSTICKY);
  }
};

TEST_F(BigPictures, CopiesInAndOutLeaveEachOwnerItsOwnPicture) {
  CBigPicture* pane = Pane();
  EXPECT_EQ(pane->GetPictureCopy(), nullptr);

  pane->Prepare();
  plat::PicHandle mine = Square(40);
  const std::string bytes = BytesOf(mine);
  pane->SetPictureCopy(mine);
  ASSERT_NE(pane->GetMacPicture(), nullptr);
  EXPECT_NE(pane->GetMacPicture(), mine);
  plat::KillPicture(mine);  // the caller's own goes; the pane's stays
  EXPECT_EQ(BytesOf(pane->GetMacPicture()), bytes);

  plat::PicHandle out = pane->GetPictureCopy();
  ASSERT_NE(out, nullptr);
  EXPECT_NE(out, pane->GetMacPicture());
  EXPECT_EQ(BytesOf(out), bytes);
  plat::KillPicture(out);
  EXPECT_EQ(BytesOf(pane->GetMacPicture()), bytes);

  pane->SetPictureCopy(nullptr);  // nothing changes
  EXPECT_EQ(BytesOf(pane->GetMacPicture()), bytes);
}

TEST_F(BigPictures, ANewPictureIsTakenAsItIsAndTheOldOneIsGivenUp) {
  CBigPicture* pane = Pane();
  pane->Prepare();
  plat::PicHandle made = Square(30);
  // The resource holds the picture as hex text, so the handle it was made from can be killed
  // before the resource is loaded.
  plat::AddResource({plat::FourCC("PICT"), 300, "", {{"hex", Hex(BytesOf(made))}}});
  plat::KillPicture(made);
  plat::PicHandle resource = plat::GetPicture(300);
  ASSERT_NE(resource, nullptr);
  plat::SetPicturePurgeable(resource, false);  // held, so the pane releases it
  pane->SetNewPicture(resource);

  plat::PicHandle next = Square(50);
  pane->SetNewPicture(next);
  // The same handle comes back, so no copy was made, unlike with SetPictureCopy.
  EXPECT_EQ(pane->GetMacPicture(), next);
  EXPECT_TRUE(plat::PictureIsPurgeable(resource));  // handed back to the resources
  EXPECT_EQ(plat::GetPictureFrame(pane->GetMacPicture()).right, 50);
}

}  // namespace c_big_picture_test

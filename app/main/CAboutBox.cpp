/*
 * Builds the about dialog and runs its case: two latches, a closed and an open picture, and a
 * click strip over the open one. Clicks and the clock in Dawdle both end in CLatch::DoGoodClick,
 * which hides the latch and calls LatchClicked; once neither latch is visible, the case opens.
 * HandleClicked restores the closed state. Visibility is the only record of which latches are
 * open, while openTicks tells whether the clock may still open them.
 */
#include "app/main/CAboutBox.h"

#include <algorithm>
#include <string>

#include "app/main/CQuoteApp.h"
#include "app/main/ProgramBuild.h"
#include "framework/core/Failures.h"
#include "framework/views/CPicture.h"
#include "framework/windows/CWindow.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Shapes.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/text/CAbstractText.h"
#include "util/system/Sounds.h"

namespace about_box {

// Where the pieces lie in the dialog, unscaled.
constexpr Point kNameAt{2, 12};
// Point holds v before h: the logo lies 56 down and 300 across, and both latches share the closed
// case's top at 208.
constexpr Point kLogoAt{56, 300};
constexpr Point kClosedCaseAt{208, 10};
constexpr Point kOpenCaseAt{71, 10};
constexpr Point kFirstLatchAt{208, 73};
constexpr Point kSecondLatchAt{208, 213};
constexpr short kHandleHeight = 26;

constexpr RGBColor kLatchColour{56000, 45000, 14000};
constexpr RGBColor kLatchEdge{0, 0, 0};

// The picture's own width and height; the resource failure when missing.
void PictureSize(short pictureID, long* width, long* height) {
  plat::PicHandle pic = plat::GetPicture(pictureID);
  // Failure does not return, so the frame below is only read from a picture that exists.
  if (!pic) Failure(kFailResNotFound, 0);
  const Rect frame = plat::GetPictureFrame(pic);
  *width = frame.right - frame.left;
  *height = frame.bottom - frame.top;
}

}  // namespace about_box

using namespace about_box;

const char* ProgramNoticeText() { return "\xC2\xA9 2026 Harborlyne Software. All rights reserved."; }

// Version 0.1 and build 12 give "0.1", a carriage return, the compile date, then ", build 12, "
// and the platform text.
std::string AboutVersionLines() {
  return std::string(ProgramVersion()) + "\r" + ProgramBuildDate() + ", build " + ProgramBuildNumber() + ", " +
         ProgramPlatform();
}

CPicture* MakePicture(CView* enclosure, short pictureID, short h, short v) {
  long width = 0, height = 0;
  PictureSize(pictureID, &width, &height);
  auto* picture = new CPicture(enclosure, enclosure, width, height, h, v, sizFIXEDLEFT, sizFIXEDTOP);
  picture->UsePICT(pictureID);
  // The pane is scaled with the interface; the picture follows it.
  picture->SetScaled(true);
  return picture;
}

CLatch::CLatch(CView* enclosure, CAboutDir* about, long width, long height, long h, long v, short soundID)
    : CPane(enclosure, enclosure, width, height, h, v, sizFIXEDLEFT, sizFIXEDTOP), about(about), soundID(soundID) {
  SetWantsClicks(true);
}

void CLatch::DoClick(EventRef, Point, short, long) { DoGoodClick(); }

// Draws the open latch straight into the window, outside Draw, which is why Prepare must come
// first. Hide has to precede LatchClicked, because that method decides by visibility whether this
// was the last latch. If the picture is missing, the latch still opens, just without being drawn
// open.
void CLatch::DoGoodClick() {
  Prepare();
  LongRect frame;
  GetFrame(&frame);
  Rect r;
  FrameToQDR(&frame, &r);
  if (plat::PicHandle open = plat::GetPicture(CAboutDir::kOpenLatchPicture)) plat::DrawPicture(open, &r);
  (void)PlaySoundByID(soundID);
  Hide();
  if (about) about->LatchClicked();
}

void CLatch::Draw(Rect*) {
  LongRect frame;
  GetFrame(&frame);
  Rect r;
  FrameToQDR(&frame, &r);
  plat::RGBForeColor(&kLatchColour);
  plat::PaintRect(&r);
  plat::RGBForeColor(&kLatchEdge);
  plat::FrameRect(&r);
}

// Draws nothing of its own: it is a clickable area laid over the open case's picture.
CBriefHandle::CBriefHandle(CView* enclosure, CAboutDir* about, long width, long height, long h, long v)
    : CPane(enclosure, enclosure, width, height, h, v, sizFIXEDLEFT, sizFIXEDTOP), about(about) {
  SetWantsClicks(true);
}

void CBriefHandle::DoClick(EventRef, Point, short, long) {
  (void)PlaySoundByID(CAboutDir::kHandleSound);
  if (about) about->HandleClicked();
}

CAboutDir::CAboutDir() : CDLOGExtraDir(kDialogID, 0) {
  CDLOGExtra* dialog = GetDLOGWindow();
  CTEMPLFarm* farm = dialog->GetTemplPanorama();
  // A dialog without a panorama encloses the pieces itself.
  CView* encl = farm ? static_cast<CView*>(farm) : static_cast<CView*>(dialog);
  MakePicture(encl, kNamePicture, kNameAt.h, kNameAt.v);
  MakePicture(encl, kLogoPicture, kLogoAt.h, kLogoAt.v);
  closedCase = MakePicture(encl, kClosedCasePicture, kClosedCaseAt.h, kClosedCaseAt.v);
  openCase = MakePicture(encl, kOpenCasePicture, kOpenCaseAt.h, kOpenCaseAt.v);
  openCase->Hide();

  long latchWidth = 0, latchHeight = 0;
  // The closed latch is painted without a picture, so it borrows the open picture's size; the open
  // one then fits the same frame.
  PictureSize(kOpenLatchPicture, &latchWidth, &latchHeight);
  latch1 = new CLatch(encl, this, latchWidth, latchHeight, kFirstLatchAt.h, kFirstLatchAt.v, kFirstLatchSound);
  latch2 = new CLatch(encl, this, latchWidth, latchHeight, kSecondLatchAt.h, kSecondLatchAt.v, kSecondLatchSound);
  long caseWidth = 0, caseHeight = 0;
  // The handle covers the full width of the open case but only its top 26 units.
  PictureSize(kOpenCasePicture, &caseWidth, &caseHeight);
  handle = new CBriefHandle(encl, this, caseWidth, kHandleHeight, kOpenCaseAt.h, kOpenCaseAt.v);
  handle->Hide();

  for (short item : {kHiddenItem1, kHiddenItem2})
    if (CView* view = dialog->FindViewByID(item)) view->Hide();
  if (auto* notice = dynamic_cast<CTextPane*>(dialog->FindViewByID(kNoticeItem)))
    notice->SetString(ProgramNoticeText());
  if (auto* version = dynamic_cast<CAbstractText*>(dialog->FindViewByID(kVersionItem))) {
    const std::string lines = AboutVersionLines();
    version->SetTextPtr(lines.data(), long(lines.size()));
  }
  // A count of 0 means the case has opened, so the clock never gives it.
  openTicks = std::max<unsigned long>(plat::TickCount(), 1);
}

void CAboutDir::DoCommand(long command) {
  if (command == kCmdSystemInfo) {
    // The confirm command goes straight to the base class, and only after a report was written;
    // otherwise the box stays open.
    if (gApp && gApp->DisplaySystemInfo()) CDLOGExtraDir::DoCommand(kCmdConfirm);
    return;
  }
  CDLOGExtraDir::DoCommand(command);
}

void CAboutDir::Dawdle(long* sleep) {
  CDLOGExtraDir::Dawdle(sleep);
  if (sleep) *sleep = kDawdleSleep;
  if (openTicks == 0) return;
  // Opened at tick 1000, the first latch goes at 1421 rather than 1420, and the second at 1721, as
  // both limits must be exceeded.
  const unsigned long waited = plat::TickCount() - openTicks;
  if (waited > kFirstLatchTicks && latch1->IsVisible()) latch1->DoGoodClick();
  // openTicks is tested again because the first latch's click may just have opened the case and
  // set it to 0. The visibility test skips a latch the user has already clicked.
  if (openTicks != 0 && waited > kSecondLatchTicks && latch2->IsVisible()) latch2->DoGoodClick();
}

void CAboutDir::LatchClicked() {
  if (latch1->IsVisible() || latch2->IsVisible()) return;
  // Holds the drawn open latch on screen for a moment before the closed case disappears.
  plat::Delay(kOpenPause);
  closedCase->Hide();
  openCase->Show();
  handle->Show();
  openCase->Refresh();
  if (CWindow* window = GetWindow()) window->Update();
  // Stops the clock for good: HandleClicked does not set it again, so a case closed by its handle
  // waits for clicks.
  openTicks = 0;
}

void CAboutDir::HandleClicked() {
  handle->Hide();
  latch1->Show();
  latch2->Show();
  closedCase->Show();
  openCase->Hide();
  if (CWindow* window = GetWindow()) window->Update();
}

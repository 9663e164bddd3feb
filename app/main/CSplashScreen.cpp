/*
 * Builds the splash window and draws its texts over the picture. ShowSplashPicture makes the
 * director, whose constructor hands the window over before building it. From then on each repaint
 * goes through UpdateDraw, which draws the inherited content first and the texts after it. The
 * lower lines join in once SetSplashText has set lowerText.
 */
#include "app/main/CSplashScreen.h"

#include <string>

#include "app/main/CAboutBox.h"
#include "app/main/ProgramBuild.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPicture.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "ui/controls/CTEMPLFarm.h"

CSplashDlog* gSplashScreen = nullptr;

namespace splash_screen {

// Below two bits a screen cannot show the coloured picture.
constexpr short kFewColoursDepth = 2;
// The texts are centred over the picture's width.
constexpr short kTextWidth = 280;
constexpr short kNameSize = 27;
constexpr short kVersionSize = 18;
constexpr short kNameBaseline = 26;
constexpr short kVersionBaseline = 50;
constexpr short kShadowOffset = 2;
constexpr RGBColor kShadowColour{0, 0, 40000};
constexpr RGBColor kTextColour{65535, 0, 0};
constexpr RGBColor kBlack{0, 0, 0};
// The classic red of the old eight-colour palette.
constexpr RGBColor kNoticeColour{65535, 0, 0};
// A Point holds v before h, so this is 465 down and 10 across, and likewise for the subtitle.
constexpr Point kNoticeAt{465, 10};
constexpr Point kSubtitleAt{480, 10};
constexpr short kNoticeSize = 9;
constexpr short kSubtitleSize = 10;
constexpr const char* kProductName = "Vendiquill Pro";

// The caller sets font, face and size first, because TextWidth measures with the port's current
// settings. The shadow is drawn before the text so that the text lies on top. Where scaling
// changes nothing, a text 100 wide starts at (280 - 100) / 2 = 90 and its shadow at 92, two lower
// as well. A text wider than 280 gets a negative start.
void DrawCentred(const std::string& text, short baseline) {
  const short width = plat::TextWidth(text);
  const short x = short((Scaled(kTextWidth) - width) / 2);
  plat::RGBForeColor(&kShadowColour);
  plat::MoveTo(short(x + Scaled(kShadowOffset)), short(Scaled(baseline) + Scaled(kShadowOffset)));
  plat::DrawText(text);
  plat::RGBForeColor(&kTextColour);
  plat::MoveTo(x, Scaled(baseline));
  plat::DrawText(text);
}

}  // namespace splash_screen

using namespace splash_screen;

void DrawOutlineText(std::string_view text, short h, short v) {
  // The width is measured once, before the face changes, so both passes start at the same point; a
  // width of 80 starts 40 left of h.
  const short left = short(h - plat::TextWidth(text) / 2);
  const plat::Style face = plat::GetPortTextFace(plat::GetPort());
  plat::TextFace(plat::Style(face | plat::outline));
  plat::MoveTo(left, v);
  plat::DrawText(text);
  plat::TextFace(plat::Style(face | plat::bold));
  plat::MoveTo(left, v);
  plat::DrawText(text);
  plat::TextFace(face);
}

CSplashScreen::CSplashScreen(CDirector* director) : CDLOGExtra(kDialogID, director, 0) {}

void CSplashScreen::Build() {
  const short id = plat::GetScreenDepth() < kFewColoursDepth ? kFewColoursPicture : kPicture;
  CTEMPLFarm* farm = GetTemplPanorama();
  picture = MakePicture(farm ? static_cast<CView*>(farm) : this, id, 0, 0);
  LongRect frame;
  picture->GetFrame(&frame);
  // The window takes its size from the picture's frame, so the picture has to be made first, and
  // centring has to wait until the size is final.
  ChangeSize(short(frame.right - frame.left), short(frame.bottom - frame.top));
  if (gDecorator) gDecorator->CenterWindow(this);
  Select();
  Update();
}

void CSplashScreen::UpdateDraw(Rect* area) {
  CDLOGExtra::UpdateDraw(area);
  DrawVersion();
  if (lowerText) DrawLowerText();
}

void CSplashScreen::DrawVersion() {
  Prepare();
  plat::TextFont(plat::kFontHelvetica);
  plat::TextFace(plat::bold);
  GUITextSize(kVersionSize);
  DrawCentred(std::string("Version ") + ProgramVersion(), kVersionBaseline);
  GUITextSize(kNameSize);
  DrawCentred(kProductName, kNameBaseline);
  // The port keeps its colour after this method, so black is put back for whatever draws next.
  plat::RGBForeColor(&kBlack);
}

void CSplashScreen::SetSplashText() {
  // Set before drawing, so that later repaints keep the lines which this call draws at once.
  lowerText = true;
  DrawLowerText();
}

void CSplashScreen::DrawLowerText() {
  Prepare();
  plat::TextFont(plat::kFontGeneva);
  plat::TextFace(0);
  GUITextSize(kNoticeSize);
  plat::RGBForeColor(&kNoticeColour);
  plat::MoveTo(Scaled(kNoticeAt.h), Scaled(kNoticeAt.v));
  plat::DrawText(ProgramNoticeText());
  plat::TextFace(plat::bold);
  GUITextSize(kSubtitleSize);
  plat::MoveTo(Scaled(kSubtitleAt.h), Scaled(kSubtitleAt.v));
  plat::DrawText(plat::IndString(kTextsList, kSubtitleIndex));
  plat::RGBForeColor(&kBlack);
  plat::TextFace(0);
}

CSplashDlog::CSplashDlog() {
  splash = new CSplashScreen(this);
  SetDLOGWindow(splash);
  // A failure from here on leaves the window to the director, whose
  // destructor disposes of it on the way out.
  splash->Build();
}

CSplashDlog::~CSplashDlog() {
  // Only the registered director clears the global; another instance going away leaves it alone.
  if (gSplashScreen == this) gSplashScreen = nullptr;
}

void CSplashDlog::SetSplashText() {
  if (splash) splash->SetSplashText();
}

void ShowSplashPicture() {
  // The global is assigned only after the constructor has finished, so a failure while building
  // leaves it null and a later call can try again. While a splash exists, another call does
  // nothing.
  if (!gSplashScreen) gSplashScreen = new CSplashDlog;
}

#include "ui/text/CHTMLPane.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/documents/CClipboard.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "platform/draw/Draw.h"
#include "platform/memory/Memory.h"
#include "platform/web/HTMLView.h"
#include "ui/text/TextCommands.h"
#include "util/system/WebAddresses.h"

namespace {

// The progress line: font 3 at 12 points, 5 pixels in, baseline 15 down.
constexpr short kLoadingFont = 3;
constexpr short kLoadingSize = 12;
constexpr short kLoadingLeft = 5;
constexpr short kLoadingBaseline = 15;
// A pane this high or lower is not worth laying a page out for.
constexpr long kMinPlacedHeight = 10;
// The most steps one turn of the wheel scrolls.
constexpr long kMaxWheelSteps = 10;

}  // namespace

void CHTMLPane::WorldDeleter::operator()(plat::GrafPort* world) const { plat::DisposeGWorld(world); }

CHTMLPane::CHTMLPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                     SizingOption hSizing, SizingOption vSizing)
    : CHTMLPaneCore(enclosure, supervisor, width, height, h, v, hSizing, vSizing),
      view(std::make_unique<plat::HTMLView>()) {}

CHTMLPane::~CHTMLPane() = default;

void* CHTMLPane::GetBasedOn(short classId) {
  return classId == kClassCHTMLPane ? this : CHTMLPaneCore::GetBasedOn(classId);
}

void CHTMLPane::DisplayHTMLCore(const char* html) {
  htmlText = html ? html : "";
  view->Layout(int(std::max(1L, width)), int(std::max(0L, height)));
  laidOutWidth = int(std::max(1L, width));
  view->SetHTML(htmlText);
  needsSize = true;
  Refresh();
}

bool CHTMLPane::IsWebViewLoaded() {
  // Nothing is fetched, so a page has loaded as soon as it is parsed.
  return loaded || view->HasDocument();
}

double CHTMLPane::Progress() { return IsWebViewLoaded() ? 1.0 : 0.0; }

void CHTMLPane::GetContentBounds(Rect* r) {
  WaitTillLoaded();
  if (!requested || !loaded || !view->HasDocument()) {
    *r = Rect{0, 0, kEmptyContentHeight, kEmptyContentWidth};
    return;
  }
  if (laidOutWidth != int(std::max(1L, width))) {
    laidOutWidth = int(std::max(1L, width));
    view->Layout(laidOutWidth, int(std::max(0L, height)));
  }
  const auto clamp = [](long n) { return short(std::clamp(n, 0L, 32767L)); };
  *r = Rect{0, 0, clamp(view->Height()), clamp(view->Width())};
}

void CHTMLPane::SetPanelSize() {
  if (!needsSize || !IsWebViewLoaded() || height <= kMinPlacedHeight || htmlText.empty()) return;
  needsSize = false;
  FrameToWindR(&aperture, &panelRect);
  if (laidOutWidth != int(width)) {
    laidOutWidth = int(width);
    view->Layout(laidOutWidth, int(height));
  }
}

void CHTMLPane::Draw(Rect* area) {
  SetPanelSize();
  if (pageImage) {
    // The page as rendered for printing, from the pane's top-left.
    Point at;
    LongPt topLeft{frame.top, frame.left};
    FrameToQD(&topLeft, &at);
    const Rect src = pageImage->portBits.bounds;
    const Rect dst{at.v, at.h, short(at.v + src.Height()), short(at.h + src.Width())};
    plat::CopyBits(plat::GetPortBitMapForCopyBits(pageImage.get()), plat::GetPortBitMapForCopyBits(plat::GetPort()),
                   &src, &dst, plat::srcCopy, nullptr);
    return;
  }
  LongRect doc;
  QDToFrameR(area, &doc);
  view->Draw(Rect{short(doc.top), short(doc.left), short(doc.top + area->Height()), short(doc.left + area->Width())},
             Point{area->top, area->left});
  // Before any HTML there is no page on its way, so nothing to report.
  if (requested && !IsWebViewLoaded()) {
    Point at;
    LongPt base{frame.top + kLoadingBaseline, frame.left + kLoadingLeft};
    FrameToQD(&base, &at);
    plat::TextFont(kLoadingFont);
    plat::TextSize(kLoadingSize);
    plat::TextFace(plat::normal);
    const RGBColor black{0, 0, 0};
    plat::RGBForeColor(&black);
    plat::MoveTo(at.h, at.v);
    // Whole percent, truncated.
    const int percent = int(std::clamp(Progress(), 0.0, 1.0) * 100.0);
    plat::DrawText("Loading... " + std::to_string(percent) + " %");
  }
}

void CHTMLPane::DoClick(EventRef /*event*/, Point where, short /*modifiers*/, long /*when*/) {
  LongPt at;
  WindToFrame(where, &at);
  linkUnderMouse = view->LinkAt(at.h, at.v);
  // The page stays as it is; the address goes to the browser or the mail
  // centre, and OpenURL refuses any other kind.
  if (!linkUnderMouse.empty()) OpenURL(linkUnderMouse.c_str());
}

void CHTMLPane::DoMouseWheel(EventRef event, long delta, bool vertical) {
  if (!GetNeedsScroll()) {
    CHTMLPaneCore::DoMouseWheel(event, delta, vertical);
    return;
  }
  const long steps = std::clamp(std::labs(delta), 1L, kMaxWheelSteps) * (delta <= 0 ? -1 : 1) * kHTMLScrollStep;
  if (vertical) ScrollWithin(position.h, position.v + steps);
  else ScrollWithin(position.h + steps, position.v);
}

void CHTMLPane::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  long spanH = 0, spanV = 0;
  GetFrameSpan(&spanH, &spanV);
  const long page = std::max<long>(kHTMLScrollStep, spanV - kHTMLScrollStep);
  switch (keyCode) {
    case kHomeKey: ScrollWithin(position.h, 0); return;
    case kEndKey: ScrollWithin(position.h, bounds.bottom); return;
    case kPageUpKey: ScrollWithin(position.h, position.v - page); return;
    case kPageDownKey: ScrollWithin(position.h, position.v + page); return;
    case kUpArrowKey: ScrollWithin(position.h, position.v - kHTMLScrollStep); return;
    case kDownArrowKey: ScrollWithin(position.h, position.v + kHTMLScrollStep); return;
    default: CHTMLPaneCore::DoKeyDown(charCode, keyCode, event);
  }
}

void CHTMLPane::DoAutoKey(char charCode, unsigned char keyCode, EventRef event) {
  DoKeyDown(charCode, keyCode, event);
}

void CHTMLPane::UpdateMenus() {
  CHTMLPaneCore::UpdateMenus();
  if (!gBartender) return;
  gBartender->EnableCmd(cmdCopy);
  gBartender->EnableCmd(cmdSelectAll);
}

void CHTMLPane::DoCommand(long command) {
  switch (command) {
    case cmdCopy: {
      // Only the whole document can be selected here.
      if (!view->AllSelected() || !gClipboard) return;
      const std::string text = view->PlainText();
      Handle h = nullptr;
      FailOSErr(plat::PtrToHand(text.data(), &h, plat::Size(text.size())));
      gClipboard->EmptyScrap();
      gClipboard->PutData(plat::kScrapFlavorTypeText, h);
      plat::DisposeHandle(h);
      gClipboard->UpdateDisplay();
      return;
    }
    case cmdSelectAll:
      view->SelectAll();
      Refresh();
      return;
    default:
      CHTMLPaneCore::DoCommand(command);
  }
}

void CHTMLPane::PrepareToPrint() {
  CHTMLPaneCore::PrepareToPrint();
  // The page as it would fill the pane, from the document's top; it
  // replaces any earlier one and stays after printing.
  plat::GWorldPtr world = view->RenderToWorld(int(width), int(height));
  FailNIL(world);
  pageImage.reset(world);
}

void CHTMLPane::DonePrinting() { CHTMLPaneCore::DonePrinting(); }

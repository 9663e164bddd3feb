#include "layout/records/CPrintDisplayDoc.h"

#include <cstdlib>
#include <string>

#include "framework/core/LongGeometry.h"
#include "framework/documents/CPrinter.h"
#include "framework/views/CPanorama.h"
#include "framework/windows/CWindow.h"
#include "layout/records/CDisplayPane.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace {

// The window's size limits, both ways.
constexpr short kMinPrintWindowSize = 10;
constexpr short kMaxPrintWindowSize = 32677;
// Without a print record the print-out is laid out this wide.
constexpr short kNoRecordWidth = 100;
constexpr short kFirstWindowHeight = 100;
// The print-out starts this far left of the page's left margin and leaves
// this much of the right margin unused.
constexpr long kLeftMarginAllowance = 10;
constexpr long kRightMarginAllowance = 20;

}  // namespace

CPrintDisplayDoc::CPrintDisplayDoc(CPrinter* given) : CBaseDoc(false, 0, 0) {
  if (given) {
    if (Handle record = given->GetOldPrintRecord()) {
      Handle copy = plat::HandToHand(record);
      // The printer takes the copy over, also when it cannot use it.
      if (copy) printer = new CPrinter(this, copy);
    }
  }
  Rect paper{}, page{};
  if (printer) {
    short hRes = 0, vRes = 0;
    printer->GetPageInfo(&paper, &page, &hRes, &vRes);
  }
  const short width = printer && page.right > 0 ? page.right : kNoRecordWidth;

  auto* w = new CWindow(kPrintDisplayWindow, false, this);
  SetWindow(w);
  const Rect limits{kMinPrintWindowSize, kMinPrintWindowSize, kMaxPrintWindowSize, kMaxPrintWindowSize};
  w->SetSizeRect(&limits);
  w->ChangeSize(width, kFirstWindowHeight);

  panorama = new CPanorama(w, this, width, kFirstWindowHeight, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  const long left = page.left - paper.left;
  const long top = page.top - paper.top;
  const long right = paper.right - page.right;
  // A page that starts above the paper keeps the print-out at the top.
  const long h = std::labs(left) - kLeftMarginAllowance;
  panorama->Place(h, top >= 0 ? top : 0, false);
  const long narrower = (right - kRightMarginAllowance) + h;
  if (printer && narrower != 0 && width - narrower > 0) {
    Rect delta{0, 0, 0, plat::Clamp16(-narrower)};
    panorama->ChangeSize(&delta, false);
  }
  long paneWidth = 0, paneHeight = 0;
  panorama->GetLengths(&paneWidth, &paneHeight);
  displayPane = new CDisplayEntityPane(panorama, this, paneWidth, paneHeight, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  SetMainPane(panorama);
}

CPrintDisplayDoc::~CPrintDisplayDoc() = default;

void CPrintDisplayDoc::SetTitleRow(short listId, short index) {
  if (CWindow* w = GetWindow()) {
    Str255 title;
    plat::SetPString(title, plat::IndString(listId, index));
    w->SetTitle(title);
  }
  displayPane->SetTitleRow(listId, index);
}

void CPrintDisplayDoc::FinishedFields() {
  const long total = displayPane->BuildDisplay();
  long paneWidth = 0, paneHeight = 0;
  displayPane->GetLengths(&paneWidth, &paneHeight);
  Rect grow{0, 0, plat::Clamp16(total - paneHeight), 0};
  // The rows are laid out already: only the height follows.
  displayPane->CPane::ChangeSize(&grow, false);
  long panoWidth = 0, panoHeight = 0;
  panorama->GetLengths(&panoWidth, &panoHeight);
  Rect panoGrow{0, 0, plat::Clamp16(total - panoHeight), 0};
  panorama->ChangeSize(&panoGrow, false);
  long h = 0, v = 0;
  panorama->GetEnclPosition(&h, &v);
  if (CWindow* w = GetWindow()) w->ChangeSize(plat::Clamp16(paneWidth + h), plat::Clamp16(total + v));
  LongRect bounds{0, 0, std::int32_t(total), std::int32_t(paneWidth)};
  panorama->SetBounds(&bounds);
}

void CPrintDisplayDoc::Print(bool showOnly) {
  CWindow* w = GetWindow();
  if (showOnly) {
    if (w) w->Select();
    return;
  }
  if (w) {
    w->MoveOffScreen();
    w->Select();
  }
  if (printer) printer->DoPrint();
  delete this;
}

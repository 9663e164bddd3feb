/*
 * Builds and draws a small bordered button for a quote tool panel, with a grey face, two icons and
 * a title. The constructor makes the border and the strip, hides the pane and sets its field
 * privileges once. Draw works everything out again from the current frame, string list and user
 * preferences, so a changed default file shows at the next redraw.
 */
#include "contacts/window/CAddProdPop.h"

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/window/CCustQuoteDisplay.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/privileges/FieldPrivs.h"
#include "framework/core/GUIScale.h"
#include "framework/core/LongGeometry.h"
#include "framework/views/CPaneBorder.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Icons.h"
#include "platform/draw/Shapes.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/DrawUtils.h"
#include "ui/controls/PanelColours.h"

namespace add_prod_pop {

// The bevel of the button and of its popup strip.
constexpr long kBorderFlags = 15;
constexpr short kButtonRounding = 8;
constexpr short kStripRounding = 6;
// Where the pieces sit inside the button.
constexpr short kTitleLeft = 20;
constexpr short kTitleAboveBottom = 4;
constexpr short kRightIconFromRight = 16;
constexpr short kTitleFont = 3;
constexpr short kTitleSize = 9;

CDepthBorder* MakeBorder(CPane* pane, short rounding) {
  auto* border = new CDepthBorder(pane, false, true, 1, -1, -1, kBorderFlags);
  border->SetRounded(rounding);
  return border;
}

// With no application or properties document to ask, quotes count as visible.
bool SeesQuotes() {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return !props || props->Privileges()->CanSee(kQuotePrivilege, false);
}

// The user's default quick-add file is a catalogue rather than a price list.
bool DefaultIsCatalogue() { return gUserPrefs && gUserPrefs->Fields().defCatFlag != 0; }

}  // namespace add_prod_pop

CAddProdPop::CAddProdPop(CPane* panel, CCustQuoteDisplay* pane)
    : CPane(panel, pane, kWidth, kHeight, 1, 2, sizFIXEDLEFT, sizFIXEDTOP), pane(pane) {
  using namespace add_prod_pop;
  CDepthBorder* border = MakeBorder(this, kButtonRounding);
  border->SetDisjoint(true);
  SetBorder(border);
  // The strip starts at 66 - 16 = 50 and is 15 wide, so it ends at 65, one unit inside the right
  // edge. Its height of 18 - 2 = 16, placed at 1, leaves one unit above and below.
  auto* strip = new CPane(this, pane, kStripWidth, kHeight - 2, kWidth - 16, 1, sizFIXEDRIGHT, sizFIXEDTOP);
  strip->SetBorder(MakeBorder(strip, kStripRounding));
  SetWantsClicks(true);
  Hide();
  CCustInfo* doc = pane ? pane->GetDocument() : nullptr;
  // Without a document the right to change is taken as given; otherwise the document decides.
  SetFieldPrivs(this, SeesQuotes(), !doc || doc->CanChangeFile(kQuotePrivilege, 0));
}

CAddProdPop::~CAddProdPop() = default;

void CAddProdPop::Draw(Rect* /*area*/) {
  using namespace add_prod_pop;
  LongRect longFrame;
  GetFrame(&longFrame);
  Rect r;
  FrameToQDR(&longFrame, &r);
  // Only this copy is inset; r stays the full frame, from which the icons and the title are
  // placed.
  Rect face = r;
  CPaneBorder* border = GetBorder();
  if (border) border->CalcBorderRect(&face);
  face = {short(face.top + 2), short(face.left + 2), short(face.bottom - 2), short(face.right - 2)};
  // Erasing fills with the port's background colour, so the grey is set just for the erase and the
  // old colour put back for whatever draws next.
  RGBColor savedBack;
  plat::GetBackColor(&savedBack);
  plat::RGBBackColor(&gPanelGrey);
  short roundH = 0, roundV = 0;
  if (border) border->GetRounding(&roundH, &roundV);
  // The face is 2 smaller on each side, so its corners shrink with it: a rounding of 8 erases with
  // 6.
  if (border && border->GetBorderFlags() == kBorderRounded)
    plat::EraseRoundRect(&face, short(roundH - 2), short(roundV - 2));
  else
    plat::EraseRect(&face);
  plat::RGBBackColor(&savedBack);

  Rect icon;
  SetIconRect(&icon, short(r.right - Scaled(kRightIconFromRight)), short(r.top + 1), false);
  plat::PlotIconID(&icon, 0, 0, kPopupIcon);
  SetIconRect(&icon, short(r.left + 1), short(r.top + 1), false);
  plat::PlotIconID(&icon, 0, 0, DefaultIsCatalogue() ? kCatalogueIcon : kPriceListIcon);

  Str255 title = {};
  plat::SetPString(title, plat::IndString(kTitleList, kTitleItem));
  plat::TextFont(kTitleFont);
  plat::TextSize(Scaled(kTitleSize));
  // The pen position is the text's baseline, not its top.
  plat::MoveTo(short(r.left + Scaled(kTitleLeft)), short(r.bottom - Scaled(kTitleAboveBottom)));
  plat::DrawString(title);
}

void CAddProdPop::DoClick(EventRef /*event*/, Point /*where*/, short /*modifiers*/, long /*when*/) {
  // The quick-add popup of the default file's products by group is the
  // application's one popup, made with the quote editor's menus; until it
  // exists a click has nothing to pop up.
}

/*
 * Lays out, draws and hit-tests a catalogue item on a page, as a small icon or as a large panel.
 * Layout is lazy: a change in the item only marks the pane, and the next draw or question about
 * its outline or location runs ContentChanged. That computes the boxes, builds the outline from
 * them, fits the pane to the outline and places it at the item's location. Drawing relies on those
 * same boxes, so measuring and drawing must agree on font, size and conditions. The large pane
 * reuses this sequence and replaces its steps.
 */
#include "catalogue/records/CCatObjPane.h"

#include <string>

#include "catalogue/records/CCatObject.h"
#include "catalogue/records/CatalogueIds.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Icons.h"
#include "platform/draw/Shapes.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CBinderView.h"
#include "store/objects/StoreIds.h"
#include "ui/controls/DrawUtils.h"
#include "ui/text/CEditText.h"
#include "util/help/HelpLauncher.h"

namespace {

constexpr short kGenevaFont = 3;
constexpr short kHelveticaFont = 21;
constexpr short kHandCursor = 2000;
constexpr long kCmdHelp = 1998;
// The help topic of catalogue items.
constexpr short kHelpChapter = 38;
constexpr short kHelpSection = 118;
// Text modes.
constexpr short kModeCopy = 0;
constexpr short kModeOr = 1;
constexpr short kModeInverseCopy = 4;

// Preferences the large pane reads (attribute word 1).
constexpr unsigned long kPricesWithTaxMask = 0x4000;
constexpr unsigned long kShowCodesMask = 0x20000;
// The label after a price with tax (list 2005).
constexpr short kExportTextsList = 2005;
constexpr short kWithTaxLabel = 17;

// Without a preferences object every option reads as off.
bool UserPref(unsigned char word, unsigned long mask) { return gUserPrefs && gUserPrefs->GetPrefAttr(word, mask); }

Rect MakeRect(long top, long left, long bottom, long right) {
  return Rect{short(top), short(left), short(bottom), short(right)};
}

// Works on a copy, so SetSizes can go on deriving boxes from the unscaled rectangle.
Rect Scaled(Rect r) {
  GUIScaleRect(&r, false);
  return r;
}

void OffsetBox(Rect* r, long dh, long dv) {
  r->left = short(r->left + dh);
  r->right = short(r->right + dh);
  r->top = short(r->top + dv);
  r->bottom = short(r->bottom + dv);
}

void DrawLine(std::string_view text) { plat::DrawText(text); }

}  // namespace

// ---- The small pane

CCatObjPane::CCatObjPane(CCatObject* anObject, CBinderView* aView, CBureaucrat* supervisor)
    : CPane(aView->GetViewPane(), supervisor, 0, 0, 10, 10, sizFIXEDSTICKY, sizFIXEDSTICKY),
      object(anObject),
      view(aView) {
  DependUpon(object);
  SetWantsClicks(true);
  SetCanBeGopher(true);
  // The region must exist before ContentChanged below, which fills it and reads its bounds.
  outline = plat::NewRgn();
  // Laid out now, not at the first draw: a draw finds the pane's frame and
  // clip as they were when it began, and a 0 × 0 pane shows nothing.
  ContentChanged();
}

CCatObjPane::~CCatObjPane() { plat::DisposeRgn(outline); }

bool CCatObjPane::FileLineOn() const { return fileLinePrefWord != 0 && UserPref(fileLinePrefWord, fileLinePrefMask); }

std::string CCatObjPane::SourceFileName() {
  // The name is a Pascal string, its length in byte 0 and its characters from byte 1. Zeroing the
  // record makes an unfilled name come out empty.
  FileRef ref{};
  object->GetFileSpec(&ref);
  return std::string(reinterpret_cast<const char*>(ref.name + 1), ref.name[0]);
}

// Text widths depend on the port's current font, size and face, so the layout methods call this
// before they measure, just as Draw does before drawing.
void CCatObjPane::Prepare() {
  CPane::Prepare();
  plat::PenNormal();
  plat::TextFont(kGenevaFont);
  GUITextSize(10);
  plat::TextFace(0);
}

void CCatObjPane::SetSizes() {
  Prepare();
  // The port measures at the scaled text size; scaling the width down again keeps it from being
  // scaled twice. A width of 80 puts the icon at 24 to 56 and the name box at 0 to 82. With a
  // width of 20 the icon starts at -6, which ContentChanged shifts back to 0.
  const long w = GUIScaleDownSize(plat::TextWidth(static_cast<const char*>(object->GetName())));
  const long half = w / 2;
  // Everything below is laid out unscaled and scaled once at the end.
  const Rect icon = MakeRect(0, half - 16, 32, half + 16);
  nameBox = Scaled(MakeRect(32, 0, 46, w + 2));
  // The side boxes run from 12 above the icon to 2 below it, each moved 36 sideways. For a name 80
  // wide the right one starts at 60, with the status icon at 60 to 76 and the status text from 78.
  const Rect left = MakeRect(icon.bottom - 44, icon.left - 36, icon.bottom + 2, icon.right - 36);
  const Rect right = MakeRect(icon.bottom - 44, icon.left + 36, icon.bottom + 2, icon.right + 36);
  const Rect statusIcon = MakeRect(right.bottom - 27, right.left, right.bottom - 27 + 16, right.left + 16);
  Rect statusText = statusIcon;
  OffsetBox(&statusText, 18, 0);
  statusIconBox = Scaled(statusIcon);
  statusTextBox = Scaled(statusText);
  // This box has no width yet; MakeOutlineRgn sets its right edge, and that of the status text,
  // once the text is measured.
  fileLineBox = Scaled(MakeRect(right.bottom - 12, right.left, right.bottom, right.left));
  iconBox = Scaled(icon);
  leftBox = Scaled(left);
  rightBox = Scaled(right);
}

void CCatObjPane::OffsetSizes(long dh, long dv) {
  for (Rect* box : {&nameBox, &iconBox, &leftBox, &rightBox, &statusIconBox, &statusTextBox, &fileLineBox})
    OffsetBox(box, dh, dv);
}

// Joins the areas of all that Draw will paint, so its conditions and text sizes have to match
// DrawStatus. CheckSourceStatus returns true when there is no status to show.
void CCatObjPane::MakeOutlineRgn() {
  Prepare();
  plat::SetEmptyRgn(outline);
  object->GetIconRgn(outline, &iconBox);
  plat::RgnHandle part = plat::NewRgn();
  std::string status;
  short statusIcon = 0;
  if (!object->CheckSourceStatus(&status, &statusIcon)) {
    GUITextSize(9);
    statusTextBox.right = short(statusTextBox.left + plat::TextWidth(status));
    plat::RectRgn(part, &statusTextBox);
    plat::UnionRgn(outline, part, outline);
    if (statusIcon != 0 && plat::IconIDToRgn(part, &statusIconBox, plat::kAlignNone, statusIcon) == plat::noErr)
      plat::UnionRgn(outline, part, outline);
  }
  if (FileLineOn()) {
    GUITextSize(9);
    fileLineBox.right = short(fileLineBox.left + plat::TextWidth(SourceFileName()));
    plat::RectRgn(part, &fileLineBox);
    plat::UnionRgn(outline, part, outline);
  }
  plat::RectRgn(part, &nameBox);
  plat::UnionRgn(outline, part, outline);
  plat::DisposeRgn(part);
}

void CCatObjPane::ContentChanged() {
  // While a layout is being made changed may still be set, so a call such as GetOutline from
  // inside it would start another without end; the flag turns that call away.
  if (busy) return;
  busy = true;
  try {
    object->CheckSourceLink();
    SetSizes();
    MakeOutlineRgn();
    const Rect b = plat::GetRegionBounds(outline);
    // The pane moves to the outline's corner, and outline and boxes move back by as much, so that
    // nothing shifts on the page. With an icon at -6 to 26 and a name at 0 to 22, the bounds are
    // -6 to 26: the pane becomes 32 wide, the icon lies at 0 to 32 and the name at 6 to 28.
    Offset(b.left, b.top, false);
    plat::OffsetRgn(outline, short(-b.left), short(-b.top));
    // ChangeSize takes differences, not a new size: from 0 × 0 to 32 wide and 46 high, right is 32
    // and bottom 46.
    Rect delta{0, 0, short(b.bottom - b.top - height), short(b.right - b.left - width)};
    ChangeSize(&delta, false);
    OffsetSizes(-b.left, -b.top);
    ForceNextPrepare();
    // Comes after the boxes are shifted, because the placing subtracts the icon's final position
    // in the pane.
    SetObjLoc(object->GetLocation());
  } catch (...) {
    // Left set, busy would block every later layout. The line that clears changed is skipped, so a
    // marked pane tries again at its next use.
    busy = false;
    throw;
  }
  busy = false;
  changed = false;
}

void CCatObjPane::ForceNextChanged() {
  if (changed) return;
  // Invalidates the area of the old outline before a new layout replaces it. Further changes
  // before that layout return early and cost nothing.
  Refresh();
  changed = true;
}

plat::RgnHandle CCatObjPane::GetOutline() {
  if (changed) ContentChanged();
  return outline;
}

void CCatObjPane::CollectRgnEncl(plat::RgnHandle rgn) {
  plat::RgnHandle copy = plat::NewRgn();
  // GetOutline has to come before hEncl and vEncl are read, since a layout it starts may move the
  // pane.
  plat::CopyRgn(GetOutline(), copy);
  plat::OffsetRgn(copy, short(hEncl), short(vEncl));
  plat::UnionRgn(rgn, copy, rgn);
  plat::DisposeRgn(copy);
}

void CCatObjPane::Refresh() {
  // Reads outline directly: GetOutline could lay the pane out afresh, and the place where it was
  // last drawn would not be erased.
  Rect bounds = plat::GetRegionBounds(outline);
  LongRect r{bounds.top, bounds.left, bounds.bottom, bounds.right};
  RefreshLongRect(&r);
}

Point CCatObjPane::GetObjLoc() {
  if (changed) ContentChanged();
  return Point{short(vEncl + iconBox.top), short(hEncl + iconBox.left)};
}

// The first Refresh invalidates the old place and the second the new one. The icon's offset is
// subtracted so that the icon, not the pane, lands on the point: for 100 across at scale 1 and an
// icon at 6, the pane goes to 94.
void CCatObjPane::SetObjLoc(Point where) {
  Prepare();
  Refresh();
  Place(GUIScaleSize(where.h) - iconBox.left, GUIScaleSize(where.v) - iconBox.top, false);
  Prepare();
  Refresh();
}

void CCatObjPane::SetHilite(bool on) {
  if (bool(highlighted) == on) return;
  highlighted = on;
  Prepare();
  Refresh();
}

void CCatObjPane::Draw(Rect* /*area*/) {
  if (changed) ContentChanged();
  Prepare();
  DrawName();
  DrawIcon();
  DrawStatus();
}

void CCatObjPane::DrawName() {
  // The copy modes paint the background behind the letters too, which is how the highlight shows.
  // The mode goes back to Or for the text drawn afterwards.
  plat::TextMode(highlighted ? kModeInverseCopy : kModeCopy);
  plat::MoveTo(short(nameBox.left + 1), short(nameBox.bottom - 3));
  DrawLine(static_cast<const char*>(object->GetName()));
  plat::TextMode(kModeOr);
}

void CCatObjPane::DrawIcon() { object->DrawIcon(&iconBox, highlighted); }

// Text drawn here under other conditions or in another size than MakeOutlineRgn measured would
// fall outside the pane's bounds.
void CCatObjPane::DrawStatus() {
  std::string status;
  short statusIcon = 0;
  if (!object->CheckSourceStatus(&status, &statusIcon)) {
    plat::TextFont(kGenevaFont);
    GUITextSize(9);
    plat::MoveTo(statusTextBox.left, short(statusTextBox.bottom - 2));
    DrawLine(status);
    if (statusIcon != 0) (void)plat::PlotIconID(&statusIconBox, plat::kAlignNone, plat::kTransformNone, statusIcon);
  }
  if (FileLineOn()) {
    plat::TextFont(kGenevaFont);
    GUITextSize(9);
    plat::MoveTo(fileLineBox.left, short(fileLineBox.bottom - 2));
    DrawLine(SourceFileName());
  }
}

void CCatObjPane::DrawPict(bool withStatus) {
  if (changed) ContentChanged();
  Prepare();
  plat::RgnHandle savedClip = plat::NewRgn();
  plat::GetClip(savedClip);
  const bool wasHighlighted = highlighted;
  // Clips to the whole frame, so the picture is complete whatever part of the pane the port was
  // limited to.
  LongRect frameRect = frame;
  Rect clip{};
  FrameToQDR(&frameRect, &clip);
  plat::ClipRect(&clip);
  // Set directly and not through SetHilite, which would invalidate the pane on screen. Both ways
  // out of the drawing put back the highlight and the clip.
  highlighted = false;
  try {
    DrawName();
    DrawIcon();
    DrawPictExtras();
    if (withStatus) DrawStatus();
  } catch (...) {
    highlighted = wasHighlighted;
    plat::SetClip(savedClip);
    plat::DisposeRgn(savedClip);
    throw;
  }
  highlighted = wasHighlighted;
  plat::SetClip(savedClip);
  plat::DisposeRgn(savedClip);
}

void CCatObjPane::AdjustCursor(Point where, plat::RgnHandle mouseRgn) {
  if (highlighted) {
    plat::SetCursorID(kHandCursor);
    return;
  }
  CPane::AdjustCursor(where, mouseRgn);
}

void CCatObjPane::DoCommand(long command) {
  if (command == kCmdHelp) {
    GoToHelp(kHelpChapter, kHelpSection, 0);
    return;
  }
  CPane::DoCommand(command);
}

bool CCatObjPane::Contains(Point pt) {
  LongPt local{};
  WindToFrame(pt, &local);
  // Tests the outline, not the frame, so a click in the empty corner beside the icon and above a
  // wide name is not a hit.
  return plat::PtInRgn(Point{short(local.v), short(local.h)}, GetOutline());
}

// The pane does not change its own state on a click; it passes the item and the point, converted
// to enclosure coordinates, to the view.
void CCatObjPane::DoClick(EventRef /*event*/, Point where, short modifiers, long when) {
  LongPt p{};
  QDToFrame(where, &p);
  FrameToEncl(&p);
  view->DoHitObject(object, Point{short(p.v), short(p.h)}, modifiers, when);
}

void CCatObjPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (provider != object) {
    CPane::ProviderChanged(provider, reason, info);
    return;
  }
  switch (reason) {
    // Another object takes the item's place, and info carries it. The dependency on the old one is
    // cancelled while object still points to it; then the pane follows the successor and lays
    // itself out for it.
    case kChangeResigned: {
      auto* successor = static_cast<CDBObject*>(info);
      auto* next = successor ? static_cast<CCatObject*>(successor->GetBasedOn(kClassCCatObject)) : nullptr;
      if (!next) return;
      CancelDependency(object);
      object = next;
      DependUpon(object);
      ForceNextChanged();
      return;
    }
    case kReasonScriptSelected:
      // Selection changes only the look, so the layout stays valid and just a redraw is asked for.
      SetHilite(true);
      return;
    case kReasonScriptDeselected:
      SetHilite(false);
      return;
    default:
      ForceNextChanged();
  }
}

// ---- The large pane

Point CCatBigPane::ItemSize() {
  // The size is kept as a point: v the height, h the width.
  if (gUserPrefs) return gUserPrefs->Fields().catItemSize;
  return Point{90, 250};
}

CCatBigPane::CCatBigPane(CCatObject* anObject, CBinderView* aView, CBureaucrat* supervisor)
    : CCatObjPane(anObject, aView, supervisor) {
  const Point size = ItemSize();
  // The base constructor has already sized the pane as a small one, so the difference is taken
  // from that size.
  Rect delta{0, 0, short(GUIScaleSize(size.v) - height), short(GUIScaleSize(size.h) - width)};
  ChangeSize(&delta, false);
  // Must be set before MakeScrollPane, which gets the text's top from it.
  fileLine = FileLineOn();
  MakeScrollPane();
  if (gUserPrefs) DependUpon(gUserPrefs);
  // The small pane's layout, made while this pane was being built, is not
  // this one's.
  changed = true;
  ContentChanged();
}

CCatBigPane::~CCatBigPane() = default;

// The text pane is built anew because its top and height depend on the file line: in a panel 250
// wide and 90 high it is 210 wide, and 62 high from 28 or 49 high from 41. It starts without text,
// so SetSizes has to follow.
void CCatBigPane::MakeScrollPane() {
  delete textPane;
  textPane = nullptr;
  const Point size = ItemSize();
  const short t = TextTop();
  textPane = new CEditText(this, this, size.h - 40, size.v - t, 39, t, sizFIXEDSTICKY, sizFIXEDSTICKY, -1, false,
                           false, false);
  textPane->Specify(false, false, false);
}

void CCatBigPane::SetSizes() {
  if (textPane) {
    const CString& info = object->GetDisplayInfo();
    textPane->SetTextPtr(static_cast<const char*>(info), info.length());
  }
  Prepare();
  const Point size = ItemSize();
  const long w = size.h;
  const short t = TextTop();
  iconBox = Scaled(MakeRect(24, 3, 24 + 32, 3 + 32));
  nameBox = Scaled(MakeRect(1, 1, 15, w - 1));
  // Only the top, bottom and width of this box are final; DrawName moves it sideways to follow the
  // text it has drawn.
  statusTextBox = Scaled(MakeRect(t - 13, w - 10, t, w - 1));
  statusIconBox = Scaled(MakeRect(58, 19, 58 + 16, 19 + 16));
  leftBox = rightBox = iconBox;
}

// The outline is the whole panel whatever it contains. Its bounds start at 0, 0, so ContentChanged
// shifts no box and the size stays the user's.
void CCatBigPane::MakeOutlineRgn() {
  const Point size = ItemSize();
  plat::SetRectRgn(outline, 0, 0, short(GUIScaleSize(size.h)), short(GUIScaleSize(size.v)));
}

void CCatBigPane::DrawName() {
  const Point size = ItemSize();
  plat::TextMode(highlighted ? kModeInverseCopy : kModeCopy);
  plat::MoveTo(short(nameBox.left + 1), short(nameBox.bottom - GUIScaleSize(3)));
  plat::TextFont(kHelveticaFont);
  GUITextSize(12);
  plat::TextFace(plat::Style(plat::bold));
  Str255 name;
  TCLctopstrcpy(name, object->GetName());
  // Shortens the name to the panel's width as measured in the current font, so font, size and face
  // are set first.
  TruncStringWidth(name, short(GUIScaleSize(size.h - 1)));
  plat::DrawString(name);
  plat::TextMode(kModeOr);
  plat::TextFace(0);

  plat::TextFont(kGenevaFont);
  GUITextSize(9);
  plat::MoveTo(short(GUIScaleSize(40)), short(GUIScaleSize(25)));
  // From here each piece of text starts where the pen was left by the one before, so the order of
  // these calls is also the order on the line.
  DrawLine(plat::IndString(kCatTextsList, kPriceLineText));
  const bool withTax = UserPref(1, kPricesWithTaxMask);
  plat::TextFace(plat::Style(plat::bold));
  DrawLine(static_cast<const char*>(object->GetPriceText(true, object->GetPriceTypeID(), withTax)));
  plat::TextFace(0);
  if (withTax) {
    plat::Move(short(GUIScaleSize(3)), 0);
    DrawLine(plat::IndString(kExportTextsList, kWithTaxLabel));
  }
  if ((gUserPrefs && gUserPrefs->GetUserLevel() == 2) || UserPref(1, kShowCodesMask)) {
    plat::Move(short(GUIScaleSize(7)), 0);
    plat::TextFace(plat::Style(plat::bold));
    DrawLine(static_cast<const char*>(object->GetProdCode()));
    plat::TextFace(0);
  }
  if (fileLine) {
    plat::TextFont(kGenevaFont);
    GUITextSize(9);
    // The same scaled place as the text pane below it.
    plat::MoveTo(short(GUIScaleSize(39)), short(GUIScaleSize(41) - GUIScaleSize(3)));
    DrawLine(plat::IndString(kCatTextsList, kFileLineText));
    plat::TextFace(plat::Style(plat::bold));
    DrawLine(SourceFileName());
    plat::TextFace(0);
  }
  // The status follows whatever the last line drew.
  Point pen{};
  plat::GetPen(&pen);
  const short widthOfStatus = short(statusTextBox.right - statusTextBox.left);
  // DrawStatus therefore has to run after DrawName in each drawing pass. With the pen at 120 and
  // scale 1, the status starts at 125.
  statusTextBox.left = short(pen.h + GUIScaleSize(5));
  statusTextBox.right = short(statusTextBox.left + widthOfStatus);
}

void CCatBigPane::DrawStatus() {
  std::string status;
  short statusIcon = 0;
  if (object->CheckSourceStatus(&status, &statusIcon)) return;
  plat::TextFont(kGenevaFont);
  GUITextSize(9);
  plat::MoveTo(statusTextBox.left, short(statusTextBox.bottom - GUIScaleSize(3)));
  DrawLine(status);
  if (statusIcon != 0) (void)plat::PlotIconID(&statusIconBox, plat::kAlignNone, plat::kTransformNone, statusIcon);
}

void CCatBigPane::Draw(Rect* area) {
  CCatObjPane::Draw(area);
  // The frame is the panel's highlight, added last over the contents. DrawPict does not come
  // through here, so a picture has no frame.
  if (!highlighted) return;
  LongRect frameRect = frame;
  Rect r{};
  FrameToQDR(&frameRect, &r);
  plat::FrameRect(&r);
}

// DrawPict draws only what it calls itself, so the text pane is prepared and drawn here by hand,
// with its frame converted through its own coordinates.
void CCatBigPane::DrawPictExtras() {
  if (!textPane) return;
  textPane->Prepare();
  LongRect f{};
  textPane->GetFrame(&f);
  Rect r{};
  textPane->FrameToQDR(&f, &r);
  textPane->Draw(&r);
}

// The item's location is the panel's corner, so here and in SetObjLoc the icon's offset plays no
// part.
Point CCatBigPane::GetObjLoc() {
  if (changed) ContentChanged();
  return Point{short(vEncl), short(hEncl)};
}

void CCatBigPane::SetObjLoc(Point where) {
  Prepare();
  Refresh();
  Place(GUIScaleSize(where.h), GUIScaleSize(where.v), false);
  Prepare();
  Refresh();
}

void CCatBigPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (provider == object) {
    CCatObjPane::ProviderChanged(provider, reason, info);
    return;
  }
  if (reason == kUserPrefsAccepted) {
    const bool on = FileLineOn();
    // The text pane is rebuilt only if the file line was switched on or off, which moves its top;
    // SetSizes then fills the new pane and lays out the boxes again.
    if (on != fileLine) {
      fileLine = on;
      MakeScrollPane();
      SetSizes();
      Refresh();
    }
    return;
  }
  if (reason == kUserLevelChanged) {
    // The product code in the price line depends on the user level, so a redraw is enough.
    Refresh();
    return;
  }
  // What neither the item nor the preferences account for goes up to the supervisor.
  if (CBureaucrat* boss = GetSupervisor()) boss->ProviderChanged(provider, reason, info);
}

/*
 * Shows one icon of a price list, lets it be replaced by pasting or choosing, and packs it for
 * dragging. The icon comes from an object set on the pane, else from the list by id, else from the
 * default family, and drawing follows that same order. The enabled flag decides whether the pane
 * can become the target, and together with the drag object whether it takes clicks. For a drag,
 * GetCloners asks GetDragObject for the object, which for a product is a clip built on the spot,
 * and streams its data.
 */
#include "catalogue/records/CPriceIconPane.h"

#include "catalogue/records/CPriceIcons.h"
#include "catalogue/records/CProductIcon.h"
#include "catalogue/records/CatalogueIds.h"
#include "framework/app/CApplication.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Icons.h"
#include "platform/draw/Shapes.h"
#include "framework/documents/CFile.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "store/stream/CDBStream.h"
#include "ui/tables/CNameEditTable.h"
#include "util/files/FileRefs.h"

namespace {
// The Edit menu's name for an icon.
constexpr short kEditKindIcon = 3;

CIconChooser* gIconChooser = nullptr;
}  // namespace

void SetIconChooser(CIconChooser* chooser) { gIconChooser = chooser; }
CIconChooser* GetIconChooser() { return gIconChooser; }

CPriceIconPane::CPriceIconPane(CPriceList* list, CView* enclosure, CBureaucrat* supervisor, long h, long v,
                               long iconID)
    : CDragIcon(enclosure, supervisor, h, v, iconID, kPriceIconPaneSize, kPriceIconPaneSize), priceList(list) {
  SetCanBeGopher(true);
  SetDblClickCmd(kCmdChooseIcon);
  // The flag starts out false, so clicks stay off until Enable or an object to drag turns them on.
  FollowEnabled();
}

CPriceIconPane::~CPriceIconPane() = default;

// Must run after every change of either value, as nothing else updates the click setting.
void CPriceIconPane::FollowEnabled() { SetWantsClicks(enabled || dragObject != nullptr); }

void CPriceIconPane::SetDragObject(CDBObject* object, OSType type, bool owns) {
  // The base goes first so that FollowEnabled tests the drag object after the change.
  CDragIcon::SetDragObject(object, type, owns);
  FollowEnabled();
}

void CPriceIconPane::SetPriceList(CPriceList* list) {
  priceList = list;
  if (IsVisible()) Refresh();
}

void CPriceIconPane::Enable(bool enable) {
  enabled = enable;
  FollowEnabled();
  // The flag is already false here, so once the supervisor has become the target the redraw leaves
  // out the frame.
  if (!enable && gGopher == this && GetSupervisor() && GetSupervisor()->BecomeGopher(true)) Refresh();
}

bool CPriceIconPane::BecomeGopher(bool become) {
  // Only becoming the target is refused. Giving it up must still work while disabled, because
  // Enable clears the flag before the supervisor takes over.
  if (become && !enabled) return false;
  if (!CDragIcon::BecomeGopher(become)) return false;
  // The target's frame is part of the icon's drawing, so it appears or goes with this redraw.
  if (IsVisible()) Refresh();
  auto* window = dynamic_cast<CWindow*>(GetWindow());
  if (window && window->IsVisible() && window->IsModal()) FollowEditMenu(become);
  return true;
}

void CPriceIconPane::UpdateMenus() {
  CDragIcon::UpdateMenus();
  if (!gBartender) return;
  const bool paste = CPriceIcons::ValidPossPaste();
  const bool choose = enabled && gIconChooser;
  if (paste) gBartender->EnableCmd(cmdPaste);
  if (choose) gBartender->EnableCmd(kCmdChooseIcon);
  // Edit menu items name what they act on: an icon.
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender); named && (paste || choose))
    named->SetEditObjectType(kEditKindIcon, 0, false);
}

void CPriceIconPane::DoCommand(long command) {
  // While the pane is disabled or no chooser is set, the command goes on to the base class.
  if (command == kCmdChooseIcon && enabled && gIconChooser) {
    if (gIconChooser->ChooseIcon(this) && IsVisible()) Refresh();
    return;
  }
  if (command != cmdPaste) return CDragIcon::DoCommand(command);
  if (!CPriceIcons::ValidPossPaste()) return;
  // Held here until it is loaded, so a failure on the way frees it and leaves the pane's present
  // icon in place; after that the pane owns it.
  auto icon = std::make_unique<CProductIcon>();
  icon->LoadFromClipboard();
  SetIconObject(icon.release(), true);
  if (IsVisible()) Refresh();
  BroadcastChange(kIconPaneChanged, this);
}

PlottableIcon* CPriceIconPane::GetIconObject() {
  if (iconObject) return iconObject;
  if (priceList && priceList->GetIconsList()) return priceList->GetIconsList()->FindObjByID(iconID);
  return nullptr;
}

void CPriceIconPane::DrawIcon(bool hilite) {
  Prepare();
  if (enabled && gGopher == this) {
    // The target's frame, centred in the pane.
    LongRect frame;
    GetFrame(&frame);
    Rect pane;
    FrameToQDR(&frame, &pane);
    const short side = short(GUIScaleSize(kPriceIconPaneSize));
    // Half the spare room goes above: with a pane top of 10, a height of 50 and a side of 38, the
    // frame starts at 10 + 12 / 2 = 16.
    const short top = short(pane.top + (pane.bottom - pane.top - side) / 2);
    const short left = short(pane.left + (pane.right - pane.left - side) / 2);
    const Rect square{top, left, short(top + side), short(left + side)};
    plat::FrameRect(&square);
  }
  Rect r;
  GetIconRect(&r, hilite);
  if (iconObject)
    iconObject->PlotIconObj(&r, hilite);
  else if (priceList && priceList->GetIconsList())
    priceList->GetIconsList()->PlotIconByID(&r, hilite, iconID);
  else
    plat::PlotIconID(&r, plat::kAlignNone, hilite ? plat::kTransformSelected : plat::kTransformNone,
                     kDefaultProductIconFamily);
}

PlottableIcon* CPriceIconPane::GetDragClipGuff(CString& name, short* iconID) {
  auto* product = dynamic_cast<CPriceObject*>(dragObject);
  if (!product) return CDragIcon::GetDragClipGuff(name, iconID);
  name = product->GetName();
  *iconID = kDefaultProductIconFamily;
  // The parameter hides the member of the same name, but GetIconObject still searches by the
  // pane's own id.
  auto* icon = dynamic_cast<CProductIcon*>(GetIconObject());
  // The pane keeps the copy, so the returned pointer holds only until the next call replaces it.
  clipCopy.reset(icon ? new CProductIcon(*icon) : nullptr);
  return clipCopy.get();
}

CDBObject* CPriceIconPane::GetDragObject() {
  auto* product = dynamic_cast<CPriceObject*>(dragObject);
  if (!product || !priceList) return CDragIcon::GetDragObject();
  // Dropped before the file is asked for, so a drag that stops for want of a file leaves no clip
  // of an earlier one behind.
  clip.reset();
  CFile* file = priceList->GetFileRequired();
  if (!file) return nullptr;
  plat::FSSpec spec{};
  file->GetFSSpec(&spec);
  FileRef ref;
  FSSpec2FileRef(spec, &ref);
  clip = std::make_unique<CPriceObjectClip>(*product, &ref, dynamic_cast<CProductIcon*>(GetIconObject()),
                                            Point{0, 0});
  return clip.get();
}

// The caller takes over the returned stream; if filling it fails, it is freed here.
CDBStream* CPriceIconPane::GetCloners(Point /*where*/) {
  CDBObject* object = GetDragObject();
  if (!object) return nullptr;
  auto stream = std::make_unique<CDBStream>(kStreamVersion);
  object->GetClipData(stream.get());
  return stream.release();
}

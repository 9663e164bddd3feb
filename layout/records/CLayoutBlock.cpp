/*
 * Keeps a block's geometry, border and page attributes, and mirrors them in an editor pane while
 * there is one. The geometry, margin and border setters change the fields first and then update
 * the pane; CollectData goes the other way and copies the pane's size and place back. The block
 * depends on its pane as a provider, so that RemoveProvider can drop the pointer when the pane
 * goes first. Panes and the block dialog come from the object given to SetLayoutServices; until it
 * is set, CreatePane does nothing and ShowInfo answers false.
 */
#include "layout/records/CLayoutBlock.h"

#include "framework/core/Failures.h"
#include "framework/views/CPane.h"
#include "layout/records/LayoutEditing.h"
#include "platform/cursors/Cursors.h"
#include "store/stream/CDBStream.h"

short gDefLayoutFont = 21;

namespace {
CLayoutServices* layoutServices = nullptr;
}

CLayoutServices* LayoutServices() { return layoutServices; }
void SetLayoutServices(CLayoutServices* services) { layoutServices = services; }

CLayoutBlock::CLayoutBlock() : CDBEventObj(0, kAEClassLayoutBlock, false, false) {}

CLayoutBlock::CLayoutBlock(unsigned short tag, short h, short v)
    : CDBEventObj(tag, kAEClassLayoutBlock, false, false), v(v), h(h) {}

// The pane and its provider are left out and so stay null. If a copy shared them, both destructors
// would delete the same pane.
CLayoutBlock::CLayoutBlock(const CLayoutBlock& other)
    : CDBEventObj(other),
      attributes(other.attributes),
      type(other.type),
      v(other.v),
      h(other.h),
      width(other.width),
      height(other.height),
      borderWidth(other.borderWidth),
      borderFlags(other.borderFlags),
      margins(other.margins),
      blockID(other.blockID),
      pageLayout(other.pageLayout) {}

CLayoutBlock::~CLayoutBlock() {
  if (!pane) return;
  CPane* gone = pane;
  // The pointer is cleared and the dependency cancelled before the delete, so that the dying pane
  // no longer has this block as a dependent.
  pane = nullptr;
  CancelDependency(paneProvider);
  paneProvider = nullptr;
  // The editor draws the place where the block was.
  gone->Refresh();
  gone->RefreshBorder();
  delete gone;
}

void* CLayoutBlock::GetBasedOn(short classId) {
  if (classId == kClassCLayoutBlock) return this;
  return CDBEventObj::GetBasedOn(classId);
}

CLayoutBlock* CLayoutBlock::Copy() { return new CLayoutBlock(*this); }

void CLayoutBlock::StoreDB(CDBStream* stream) {
  CDBEventObj::StoreDB(stream);
  // This order is the stored form, with v before h, and LoadDB must follow it step by step. The
  // pageLayout flag is not written, so a loaded block keeps the value it had.
  stream->StoreLong(v);
  stream->StoreLong(h);
  stream->StoreShort(width);
  stream->StoreShort(height);
  stream->StoreRect(&margins);
  stream->StoreShort(type);
  stream->StoreShort(borderWidth);
  stream->StoreUnsignedLong(borderFlags);
  stream->StoreUnsignedLong(attributes);
  stream->StoreLong(blockID);
}

void CLayoutBlock::LoadDB(CDBStream* stream) {
  CDBEventObj::LoadDB(stream);
  stream->LoadLong(&v);
  stream->LoadLong(&h);
  stream->LoadShort(&width);
  stream->LoadShort(&height);
  stream->LoadRect(&margins);
  stream->LoadShort(&type);
  stream->LoadShort(&borderWidth);
  stream->LoadUnsignedLong(&borderFlags);
  stream->LoadUnsignedLong(&attributes);
  stream->LoadLong(&blockID);
}

void CLayoutBlock::RemoveProvider(CCollaborator* provider) {
  // When the pane is deleted by someone else, both pointers must go, or the destructor would
  // delete it a second time. Every provider, the pane included, is still passed on to the base
  // class.
  if (provider && provider == paneProvider) {
    pane = nullptr;
    paneProvider = nullptr;
  }
  CDBEventObj::RemoveProvider(provider);
}

// A pane need not offer CBlockPaneAccess; the cast then gives null and callers skip the content
// update.
CBlockPaneAccess* CLayoutBlock::PaneAccess() { return pane ? dynamic_cast<CBlockPaneAccess*>(pane) : nullptr; }

void CLayoutBlock::ModPaneContent() {
  if (CBlockPaneAccess* access = PaneAccess()) access->ModContent(this);
}

void CLayoutBlock::GetMargin(Rect* r) { *r = margins; }

void CLayoutBlock::SetMargin(Rect* r) {
  margins = *r;
  ModPaneContent();
}

short CLayoutBlock::GetType() { return type; }
void CLayoutBlock::SetType(short t) { type = t; }

long CLayoutBlock::GetSizeAttr(long which) {
  switch (which) {
    case kSizeH: return h;
    case kSizeV: return v;
    case kSizeWidth: return width;
    case kSizeHeight: return height;
    default: return 0;
  }
}

void CLayoutBlock::SetSizeAttr(long which, long value) {
  switch (which) {
    case kSizeH: h = value; break;
    case kSizeV: v = value; break;
    case kSizeWidth: width = short(value); break;
    case kSizeHeight: height = short(value); break;
    default: return;
  }
  // Without a pane the stored value is all there is to change. With one, a new place moves it and
  // a new size goes on to the delta below.
  if (!pane) return;
  if (which == kSizeH || which == kSizeV) {
    pane->Place(h, v, true);
    return;
  }
  LongRect frame{};
  pane->GetFrame(&frame);
  // The delta is the wanted size less the frame's: a frame 100 wide with width set to 140 gives 40
  // at the right, and 0 at the bottom if the heights agree.
  Rect delta{0, 0, short(height - (frame.bottom - frame.top)), short(width - (frame.right - frame.left))};
  pane->ChangeSize(&delta, true);
}

void CLayoutBlock::SetAttribute(long bits, unsigned char on) {
  if (on) attributes |= (unsigned long)bits;
  else attributes &= ~(unsigned long)bits;
}

// The default attributes are 14, so asking for 6 answers true, while asking for 18 answers false
// because only bit 2 of it is set.
bool CLayoutBlock::GetAttribute(long bits) { return (attributes & (unsigned long)bits) == (unsigned long)bits; }

void CLayoutBlock::ShowAttrAppearance(long pageKind) {
  if (!pane) return;
  if (GetAttribute(pageKind)) pane->Show();
  else pane->Hide();
}

void CLayoutBlock::GetBorderQuery(short* w, long* flags) {
  *w = borderWidth;
  *flags = long(borderFlags);
}

void CLayoutBlock::SetBorderFlag(long flag) {
  // Only 15 and 0 set the sides outright. Starting from 3, a flag of 2 gives 1, and the same flag
  // again gives 3.
  if (flag == long(kBorderAllSides)) borderFlags = kBorderAllSides;
  else if (flag == 0) borderFlags = 0;
  else borderFlags ^= (unsigned long)flag;
  // Clearing the sides leaves the width alone, so a border of width 3 that is switched off and on
  // again is still 3 wide.
  if (borderFlags != 0 && borderWidth == 0) borderWidth = 1;
  ModPaneContent();
}

void CLayoutBlock::SetBorderWidth(short w) {
  if (w == borderWidth) return;
  borderWidth = w;
  if (w != 0 && borderFlags == 0) borderFlags = kBorderAllSides;
  ModPaneContent();
}

// A plain block has no text, so each field answers -1, which the format menus take as not
// applicable.
void CLayoutBlock::GetFontQuery(TextQuery* query) { *query = TextQuery{}; }

void CLayoutBlock::SetFontAttr(TextQuery*, short) {}

long CLayoutBlock::GetBlockID() { return blockID; }
void CLayoutBlock::SetBlockID(long id) { blockID = id; }

bool CLayoutBlock::ShowInfo() {
  plat::SetCursorID(plat::kWatchCursor);
  const short oldType = type;
  CLayoutServices* services = LayoutServices();
  const bool ok = services && services->ShowInfo(this);
  // The dialog works on the block itself and may change its type, which is why the old one was
  // kept. The pane's content is made anew only when the type really differs.
  if (ok && type != oldType) {
    if (CBlockPaneAccess* access = PaneAccess()) access->CreateContent(type);
  }
  return ok;
}

bool CLayoutBlock::CanTextStyle() { return false; }
bool CLayoutBlock::CanTextAlign() { return CanTextStyle(); }

CPane* CLayoutBlock::GetPane() { return pane; }

void CLayoutBlock::CreatePane(CView* enclosure, CBureaucrat* supervisor) {
  CLayoutServices* services = LayoutServices();
  if (!services) return;
  CPane* made = services->CreatePane(this, enclosure, supervisor, width, height, h, v);
  if (!made) return;
  // The dependency on an earlier pane has to end before the pointers are replaced, since
  // afterwards its provider could no longer be named here.
  if (paneProvider) CancelDependency(paneProvider);
  pane = made;
  paneProvider = made;
  pane->Refresh();
  DependUpon(paneProvider);
}

void CLayoutBlock::CollectData(long) {
  if (!pane) return;
  long w = 0, ht = 0;
  pane->GetLengths(&w, &ht);
  width = short(w);
  height = short(ht);
  pane->GetEnclPosition(&h, &v);
}

void CLayout_CollectData(CDBObject* block, long pageAttr) {
  // GetBasedOn acts as a checked cast: an object that answers null for this class id is skipped.
  // The block pointer itself must not be null.
  if (auto* b = static_cast<CLayoutBlock*>(block->GetBasedOn(kClassCLayoutBlock))) b->CollectData(pageAttr);
}

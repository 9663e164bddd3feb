// The menu bar in the screen's top strip, the menus pulled down from it
// and the loops that choose an item by mouse or by command key.

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/draw/Draw.h"
#include "platform/draw/Icons.h"
#include "platform/events/Events.h"
#include "platform/menus/Menus_p.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace plat {
namespace {

std::vector<MenuRef> gBar;   // left to right
std::vector<MenuRef> gHier;  // submenus, not shown in the bar
SInt16 gHilited = 0;
GrafPtr gMenuPort = nullptr;
// The font menus are measured and drawn in; a popup puts its port's font here.
SInt16 gMenuFont = systemFont;
SInt16 gMenuSize = 12;

constexpr SInt16 kFirstTitleLeft = 10;
constexpr SInt16 kTitlePad = 8;
constexpr SInt16 kTextSize = 12;
constexpr SInt16 kItemHeight = 18;
constexpr SInt16 kSeparatorHeight = 8;
constexpr SInt16 kMenuPadV = 3;
constexpr SInt16 kMarkColumn = 18;
constexpr SInt16 kSwatchSize = 10;
constexpr SInt16 kSwatchColumn = 16;
// An item's small icon stands before its text, which moves over for it.
constexpr SInt16 kItemIconSize = 16;
constexpr SInt16 kItemIconGap = 4;
constexpr SInt16 kRightPad = 12;
constexpr SInt16 kKeyGap = 20;
constexpr SInt16 kArrowWidth = 12;
constexpr SInt16 kMinMenuWidth = 80;

constexpr UInt32 kMenuBack = 0xFFFFFF;
constexpr UInt32 kMenuBorder = 0x808080;
constexpr UInt32 kTextColor = 0x000000;
constexpr UInt32 kDimColor = 0x9A9A9A;
constexpr UInt32 kSeparatorColor = 0xC8C8C8;

void BarFore(UInt32 rgb) {
  const RGBColor c = RGBColorOf(rgb);
  RGBForeColor(&c);
}

void BarFill(const Rect& r, UInt32 rgb) {
  BarFore(rgb);
  PaintRect(&r);
}

std::string Utf8Of(UInt32 c) {
  if (IsCheckMarkAlias(UInt16(c)) && c <= 0xFFFF) c = checkMark;
  std::string s;
  AppendUtf8(s, c);
  return s;
}

UInt32 Fold(UInt32 c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

std::string KeyText(const MenuItem& item) {
  if (item.cmd == 0 || item.cmd == kHierarchicalMenuCmd) return {};
  // Shortcuts are typed with Ctrl here (Super works as well).
  return "Ctrl+" + Utf8Of(Fold(item.cmd));
}

// The port for measuring and drawing, made current by the caller's saver.
class MenuDrawing {
 public:
  MenuDrawing() : saved(GetPort()) {
    SetPort(MenuPort());
    PenNormal();
    ClipRect(&kWideOpenRect);
    TextFont(gMenuFont);
    TextSize(gMenuSize);
    TextFace(normal);
    TextMode(srcOr);
  }
  MenuDrawing(const MenuDrawing&) = delete;
  MenuDrawing& operator=(const MenuDrawing&) = delete;
  ~MenuDrawing() {
    BarFore(0);
    SetPort(saved);
  }

 private:
  GrafPtr saved;
};

SInt16 Baseline(const Rect& r) {
  FontInfo fi;
  GetFontInfo(&fi);
  return SInt16(r.top + (r.Height() + fi.ascent - fi.descent) / 2);
}

MenuRef InBar(SInt16 id) {
  for (MenuRef m : gBar)
    if (m->menuID == id) return m;
  return nullptr;
}

SInt16 ItemHeight(const MenuItem& item) { return IsSeparator(item) ? kSeparatorHeight : kItemHeight; }

// Width and height of a menu pulled down, measured in the current port.
Point MenuSize(MenuRef menu) {
  int text = 0, keys = 0, height = 2 * kMenuPadV;
  bool arrows = false;
  for (const MenuItem& item : menu->items) {
    height += ItemHeight(item);
    if (IsSeparator(item)) continue;
    TextFace(item.style);
    text = std::max<int>(text, TextWidth(item.text) + (item.icon ? kItemIconSize + kItemIconGap : 0));
    TextFace(normal);
    keys = std::max<int>(keys, TextWidth(KeyText(item)));
    arrows = arrows || item.cmd == kHierarchicalMenuCmd;
  }
  int width = kMarkColumn + text + kRightPad;
  if (std::any_of(menu->items.begin(), menu->items.end(), [](const MenuItem& i) { return i.hasSwatch; }))
    width += kSwatchColumn;
  if (keys) width += kKeyGap + keys;
  if (arrows) width += kArrowWidth;
  return {SInt16(height), SInt16(std::max<int>(width, kMinMenuWidth))};
}

// Keeps a menu on the screen: moved left and up as needed, never above the bar.
Rect Fit(Rect r) {
  const Rect screen = ScreenBounds();
  if (r.right > screen.right) {
    const int dh = std::min<int>(r.right - screen.right, r.left - screen.left);
    r.left = SInt16(r.left - dh);
    r.right = SInt16(r.right - dh);
  }
  if (r.bottom > screen.bottom) {
    const int dv = std::min<int>(r.bottom - screen.bottom, r.top - (screen.top + GetMBarHeight() - 1));
    if (dv > 0) {
      r.top = SInt16(r.top - dv);
      r.bottom = SInt16(r.bottom - dv);
    }
  }
  return r;
}

void DrawTitle(MenuRef menu, bool hilited) {
  const Rect r = MenuTitleRect(menu->menuID);
  if (r.Empty()) return;
  MenuDrawing drawing;
  BarFill(r, hilited ? kHiliteColor : kMenuBarColor);
  BarFore(menu->enabled ? kTextColor : kDimColor);
  MoveTo(SInt16(r.left + kTitlePad), Baseline(r));
  DrawText(menu->title);
}

void DrawItem(MenuRef menu, SInt16 item, const Rect& frame, bool hilited) {
  const MenuItem* it = ItemAt(menu, item);
  if (!it) return;
  const Rect r = MenuItemRect(menu, item, frame);
  Region clip(Rect{SInt16(frame.top + 1), SInt16(frame.left + 1), SInt16(frame.bottom - 1), SInt16(frame.right - 1)});
  SetClip(&clip);
  BarFill(r, hilited ? kHiliteColor : kMenuBack);
  if (IsSeparator(*it)) {
    const SInt16 v = SInt16(r.top + r.Height() / 2);
    BarFill({v, SInt16(r.left + 1), SInt16(v + 1), SInt16(r.right - 1)}, kSeparatorColor);
    return;
  }
  const bool dim = !IsSelectable(*menu, item);
  BarFore(dim ? kDimColor : kTextColor);
  const SInt16 base = Baseline(r);
  if (it->mark && it->cmd != kHierarchicalMenuCmd) {
    MoveTo(SInt16(r.left + 4), base);
    DrawText(Utf8Of(it->mark));
  }
  SInt16 textLeft = SInt16(r.left + kMarkColumn);
  if (it->hasSwatch) {
    const Rect square{SInt16(base - kSwatchSize), textLeft, base, SInt16(textLeft + kSwatchSize)};
    RGBForeColor(&it->swatch);
    PaintRect(&square);
    BarFore(dim ? kDimColor : kTextColor);
    FrameRect(&square);
    textLeft = SInt16(textLeft + kSwatchColumn);
  }
  if (it->icon) {
    const SInt16 top = SInt16(r.top + (r.Height() - kItemIconSize) / 2);
    const Rect square{top, textLeft, SInt16(top + kItemIconSize), SInt16(textLeft + kItemIconSize)};
    PlotIconID(&square, kAlignAbsoluteCenter, dim ? kTransformDisabled : kTransformNone, it->icon);
    textLeft = SInt16(textLeft + kItemIconSize + kItemIconGap);
  }
  TextFace(it->style);
  MoveTo(textLeft, base);
  DrawText(it->text);
  TextFace(normal);
  if (it->cmd == kHierarchicalMenuCmd) {
    MoveTo(SInt16(r.right - kRightPad), base);
    DrawText("\u25B8");
  } else if (const std::string key = KeyText(*it); !key.empty()) {
    MoveTo(SInt16(r.right - kRightPad - TextWidth(key)), base);
    DrawText(key);
  }
}

// A menu pulled down: where it is, what it covered, which item is lit.
struct OpenMenu {
  MenuRef menu = nullptr;
  Rect frame;
  Rect saved;  // the part of the screen `under` holds, as it was when saved
  std::vector<UInt32> under;
  SInt16 lit = 0;
};

std::vector<UInt32> SaveScreen(const Rect& r) {
  cairo_surface_t* s = ScreenSurface();
  std::vector<UInt32> pixels;
  if (!s || r.Empty()) return pixels;
  cairo_surface_flush(s);
  const auto* base = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  pixels.resize(std::size_t(r.Width()) * r.Height());
  for (int v = 0; v < r.Height(); ++v)
    std::memcpy(&pixels[std::size_t(v) * r.Width()], base + std::size_t(r.top + v) * stride + std::size_t(r.left) * 4,
                std::size_t(r.Width()) * 4);
  return pixels;
}

void RestoreScreen(const Rect& r, const std::vector<UInt32>& pixels) {
  cairo_surface_t* s = ScreenSurface();
  if (!s || r.Empty() || pixels.size() != std::size_t(r.Width()) * r.Height()) return;
  cairo_surface_flush(s);
  auto* base = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // The user may have made the screen smaller while the menu was open: only
  // what still lies on it is put back.
  const Rect screen = ScreenBounds();
  const int rows = std::min<int>(r.Height(), screen.bottom - r.top);
  const int columns = std::min<int>(r.Width(), screen.right - r.left);
  if (rows <= 0 || columns <= 0) return;
  for (int v = 0; v < rows; ++v)
    std::memcpy(base + std::size_t(r.top + v) * stride + std::size_t(r.left) * 4, &pixels[std::size_t(v) * r.Width()],
                std::size_t(columns) * 4);
  cairo_surface_mark_dirty(s);
  MarkScreenChanged();
}

Rect OnScreen(Rect r) {
  const Rect screen = ScreenBounds();
  r.top = std::max(r.top, screen.top);
  r.left = std::max(r.left, screen.left);
  r.bottom = std::min(r.bottom, screen.bottom);
  r.right = std::min(r.right, screen.right);
  return r.Empty() ? Rect{} : r;
}

void DrawMenu(OpenMenu& open) {
  MenuDrawing drawing;
  BarFill(open.frame, kMenuBack);
  BarFore(kMenuBorder);
  FrameRect(&open.frame);
  for (SInt16 i = 1; i <= SInt16(open.menu->items.size()); ++i) DrawItem(open.menu, i, open.frame, i == open.lit);
}

class MenuTracker {
 public:
  MenuTracker() = default;
  // A popup: the bar plays no part and the menu stays open until release.
  MenuTracker(MenuRef menu, const Rect& frame) : popup(true) { Open(menu, frame); }
  MenuTracker(const MenuTracker&) = delete;
  MenuTracker& operator=(const MenuTracker&) = delete;
  ~MenuTracker() { CloseFrom(0); }

  void Follow(Point p) {
    if (!popup && p.v < ScreenBounds().top + GetMBarHeight()) {
      FollowBar(p);
      return;
    }
    int deepest = -1;
    for (int k = int(open.size()) - 1; k >= 0; --k)
      if (open[std::size_t(k)].frame.Contains(p)) {
        deepest = k;
        break;
      }
    if (deepest < 0) {
      if (!open.empty()) Light(open.back(), 0);
      return;
    }
    OpenMenu& m = open[std::size_t(deepest)];
    const SInt16 item = ItemUnder(m, p);
    // The submenu stays while the mouse is on the item that opened it.
    const bool keepsChild = std::size_t(deepest + 1) < open.size() && item == m.lit;
    CloseFrom(keepsChild ? deepest + 2 : deepest + 1);
    const bool canLight = item && m.menu->enabled && !IsSeparator(*ItemAt(m.menu, item)) &&
                          ItemAt(m.menu, item)->enabled;
    Light(m, canLight ? item : 0);
    if (canLight && !keepsChild) {
      if (MenuRef sub = GetMenuHandle(GetMenuItemHierarchicalID(m.menu, item)))
        Open(sub, SubmenuFrame(m.menu, item, m.frame));
    }
  }

  // Opens a bar menu by the keyboard, with its first item lit.
  void OpenByKey(MenuRef menu) {
    CloseFrom(0);
    HiliteMenu(menu->menuID);
    Open(menu, MenuFrameBelow(menu->menuID));
    Light(open.back(), NextSelectable(open.back(), 0, 1));
  }

  // The arrow keys: up and down move through the deepest menu's items,
  // right opens a lit item's submenu or moves to the next menu of the bar,
  // left closes a submenu or moves to the previous menu.
  void Arrow(UInt32 key) {
    if (open.empty()) {
      if (!gBar.empty()) OpenByKey(gBar.front());
      return;
    }
    OpenMenu& m = open.back();
    switch (key) {
      case kUpArrow:
      case kDownArrow: {
        const SInt16 next = NextSelectable(m, m.lit, key == kDownArrow ? 1 : -1);
        if (next) Light(m, next);
        break;
      }
      case kRightArrow:
        if (!OpenSubmenuOfLit()) NextBarMenu(1);
        break;
      case kLeftArrow:
        if (open.size() > 1)
          CloseFrom(int(open.size()) - 1);
        else
          NextBarMenu(-1);
        break;
      default:
        break;
    }
  }

  // Return: opens the lit item's submenu, or answers whether there is a choice.
  bool Enter() {
    if (OpenSubmenuOfLit()) return false;
    return Choice() != 0;
  }

  // Whether the menus were left open by a click or opened by the keyboard.
  bool sticky = false;

  // The bar menu open, or null.
  MenuRef BarMenuOpen() const { return open.empty() ? nullptr : open.front().menu; }

  bool InOpenMenu(Point p) const {
    for (const OpenMenu& m : open)
      if (m.frame.Contains(p)) return true;
    return false;
  }

  SInt32 Choice() const {
    if (open.empty()) return 0;
    const OpenMenu& m = open.back();
    if (!m.lit || !IsSelectable(*m.menu, m.lit) || GetMenuItemHierarchicalID(m.menu, m.lit) != 0) return 0;
    return (SInt32(m.menu->menuID) << 16) | SInt32(m.lit);
  }

 private:
  static constexpr UInt32 kLeftArrow = 0x1C;
  static constexpr UInt32 kRightArrow = 0x1D;
  static constexpr UInt32 kUpArrow = 0x1E;
  static constexpr UInt32 kDownArrow = 0x1F;

  // The next item a user can choose from `from` in direction `step`,
  // wrapping round; 0 when the menu has none.
  static SInt16 NextSelectable(const OpenMenu& m, SInt16 from, int step) {
    const int count = int(m.menu->items.size());
    for (int n = 1; n <= count; ++n) {
      const int i = ((from - 1 + step * n) % count + count) % count + 1;
      if (IsSelectable(*m.menu, SInt16(i))) return SInt16(i);
    }
    return 0;
  }

  bool OpenSubmenuOfLit() {
    if (open.empty()) return false;
    OpenMenu& m = open.back();
    if (!m.lit) return false;
    MenuRef sub = GetMenuHandle(GetMenuItemHierarchicalID(m.menu, m.lit));
    if (!sub) return false;
    Open(sub, SubmenuFrame(m.menu, m.lit, m.frame));
    Light(open.back(), NextSelectable(open.back(), 0, 1));
    return true;
  }

  void NextBarMenu(int step) {
    if (gBar.empty()) return;
    const auto at = std::find(gBar.begin(), gBar.end(), open.front().menu);
    const int count = int(gBar.size());
    const int index = at == gBar.end() ? 0 : int(at - gBar.begin());
    OpenByKey(gBar[std::size_t(((index + step) % count + count) % count)]);
  }

  void FollowBar(Point p) {
    MenuRef under = nullptr;
    for (MenuRef menu : gBar)
      if (MenuTitleRect(menu->menuID).Contains(p)) under = menu;
    if (under && !open.empty() && open.front().menu == under) {
      CloseFrom(1);
      Light(open.front(), 0);
      return;
    }
    // A menu left open by a click stays open while the mouse crosses the
    // bar between titles; held down, the button closes it there.
    if (!under && sticky && !open.empty()) {
      CloseFrom(1);
      Light(open.front(), 0);
      return;
    }
    CloseFrom(0);
    HiliteMenu(under ? under->menuID : 0);
    if (under) Open(under, MenuFrameBelow(under->menuID));
  }

  void Open(MenuRef menu, const Rect& frame) {
    OpenMenu m;
    m.menu = menu;
    m.frame = frame;
    m.saved = OnScreen(frame);
    m.under = SaveScreen(m.saved);
    open.push_back(std::move(m));
    DrawMenu(open.back());
  }

  void CloseFrom(int k) {
    while (int(open.size()) > k) {
      RestoreScreen(open.back().saved, open.back().under);
      open.pop_back();
    }
  }

  static SInt16 ItemUnder(const OpenMenu& m, Point p) {
    for (SInt16 i = 1; i <= SInt16(m.menu->items.size()); ++i)
      if (MenuItemRect(m.menu, i, m.frame).Contains(p)) return i;
    return 0;
  }

  static void Light(OpenMenu& m, SInt16 item) {
    if (m.lit == item) return;
    MenuDrawing drawing;
    const SInt16 was = m.lit;
    m.lit = item;
    if (was) DrawItem(m.menu, was, m.frame, false);
    if (item) DrawItem(m.menu, item, m.frame, true);
  }

  std::vector<OpenMenu> open;
  bool popup = false;
};

// The font menus use while a popup is up, given back after.
class MenuFontStandIn {
 public:
  MenuFontStandIn(SInt16 font, SInt16 size) : font(gMenuFont), size(gMenuSize) {
    gMenuFont = font;
    gMenuSize = size > 0 ? size : kTextSize;
  }
  MenuFontStandIn(const MenuFontStandIn&) = delete;
  MenuFontStandIn& operator=(const MenuFontStandIn&) = delete;
  ~MenuFontStandIn() {
    gMenuFont = font;
    gMenuSize = size;
  }

 private:
  SInt16 font, size;
};

SInt16 PortFont() { return GetPort() ? GetPortTextFont(GetPort()) : SInt16(systemFont); }
SInt16 PortSize() { return GetPort() ? GetPortTextSize(GetPort()) : kTextSize; }

// The popup's frame with its item `item` at (top, left), on the screen and
// below the bar; measured in the stand-in font.
Rect PopupFrame(MenuRef menu, SInt16 top, SInt16 left, SInt16 item) {
  MenuDrawing drawing;
  const Point size = MenuSize(menu);
  int itemTop = kMenuPadV;
  for (SInt16 i = 1; i < item && i <= SInt16(menu->items.size()); ++i)
    itemTop += ItemHeight(menu->items[std::size_t(i - 1)]);
  if (item < 1) itemTop = 0;
  const Rect screen = ScreenBounds();
  int t = top - itemTop, l = left;
  t = std::min(t, int(screen.bottom) - size.v);
  t = std::max(t, int(screen.top) + GetMBarHeight());
  l = std::min(l, int(screen.right) - size.h);
  l = std::max(l, int(screen.left));
  return {SInt16(t), SInt16(l), SInt16(t + size.v), SInt16(l + size.h)};
}

// The bar menu that shows `menu`: itself, or the one whose item opens it.
MenuRef BarMenuLeadingTo(MenuRef menu) {
  if (InBar(menu->menuID)) return menu;
  for (MenuRef m : gBar)
    for (SInt16 i = 1; i <= SInt16(m->items.size()); ++i)
      if (GetMenuItemHierarchicalID(m, i) == menu->menuID) return m;
  return nullptr;
}

}  // namespace

GrafPtr MenuPort() {
  if (!gMenuPort) gMenuPort = CreateNewPort();
  // The screen may have been made again at another size since.
  if (gMenuPort) {
    gMenuPort->portRect = ScreenBounds();
    gMenuPort->visRgn = Region(gMenuPort->portRect);
  }
  return gMenuPort;
}

void ForgetMenu(MenuRef menu) {
  if (gHilited && InBar(gHilited) == menu) gHilited = 0;
  gBar.erase(std::remove(gBar.begin(), gBar.end(), menu), gBar.end());
  gHier.erase(std::remove(gHier.begin(), gHier.end(), menu), gHier.end());
}

void InsertMenu(MenuRef menu, SInt16 beforeID) {
  if (!IsKnownMenu(menu)) return;
  if (beforeID == hierMenu) {
    if (std::find(gHier.begin(), gHier.end(), menu) == gHier.end()) gHier.push_back(menu);
    return;
  }
  if (std::find(gBar.begin(), gBar.end(), menu) != gBar.end()) return;
  auto at = std::find_if(gBar.begin(), gBar.end(), [beforeID](MenuRef m) { return m->menuID == beforeID; });
  gBar.insert(beforeID == 0 ? gBar.end() : at, menu);
}

void DeleteMenu(SInt16 menuID) {
  if (MenuRef m = GetMenuHandle(menuID)) ForgetMenu(m);
}

void ClearMenuBar() {
  gBar.clear();
  gHier.clear();
  gHilited = 0;
}

MenuRef GetMenuHandle(SInt16 menuID) {
  if (menuID == 0) return nullptr;
  if (MenuRef m = InBar(menuID)) return m;
  for (MenuRef m : gHier)
    if (m->menuID == menuID) return m;
  return nullptr;
}

std::vector<SInt16> MenuBarIDs() {
  std::vector<SInt16> ids;
  for (MenuRef m : gBar) ids.push_back(m->menuID);
  return ids;
}

void DrawMenuBar() {
  if (!ScreenExists()) return;
  DrawEmptyMenuBar();
  for (MenuRef m : gBar) DrawTitle(m, m->menuID == gHilited);
}

void InvalMenuBar() { DrawMenuBar(); }

void HiliteMenu(SInt16 menuID) {
  if (!InBar(menuID)) menuID = 0;
  if (menuID == gHilited) return;
  if (MenuRef old = InBar(gHilited)) DrawTitle(old, false);
  gHilited = menuID;
  if (MenuRef now = InBar(menuID)) DrawTitle(now, true);
}

SInt16 HilitedMenu() { return gHilited; }

namespace {

PopUpMenuHook gPopUpMenuHook;

// Follows the mouse while the button is held; answers where it was let go.
Point TrackPress(MenuTracker& tracker, Point start) {
  tracker.Follow(start);
  while (StillDown()) {
    Point p;
    GetGlobalMouse(&p);
    tracker.Follow(p);
  }
  Point p;
  GetGlobalMouse(&p);
  tracker.Follow(p);
  return p;
}

bool InBarStrip(Point p) { return p.v >= ScreenBounds().top && p.v < ScreenBounds().top + GetMBarHeight(); }

// What a menu left open by a click listens to while it waits.
const std::vector<std::pair<OSType, UInt32>> kStickyInput = {
    {kEventClassMouse, kEventMouseDown},      {kEventClassMouse, kEventMouseUp},
    {kEventClassMouse, kEventMouseMoved},     {kEventClassMouse, kEventMouseDragged},
    {kEventClassKeyboard, kEventRawKeyDown},  {kEventClassKeyboard, kEventRawKeyRepeat},
    {kEventClassKeyboard, kEventRawKeyUp},
};
// Long enough not to spin, short enough for the host to keep drawing.
constexpr UInt32 kStickyWaitTicks = 30;
constexpr UInt32 kReturnChar = 0x0D, kEnterChar = 0x03, kEscapeChar = 0x1B;

// A menu left open by a click, or opened by the keyboard, stays open until
// the next click: moving the mouse lights items, a click on one chooses it,
// a click on another title opens that menu, a click on the open menu's
// title or outside every menu closes it. The keys move through the menus
// as Arrow says; Return chooses, Escape (or Command-period) closes.
SInt32 StickyLoop(MenuTracker& tracker) {
  tracker.sticky = true;
  for (;;) {
    Event e;
    if (!ReceiveNextEventOf(e, kStickyInput, kStickyWaitTicks)) continue;
    if (e.eventClass == kEventClassKeyboard) {
      if (e.kind == kEventRawKeyUp) continue;
      const UInt32 c = e.character;
      if (c == kEscapeChar || ((e.modifiers & cmdKey) && c == '.')) return 0;
      if ((c == kReturnChar || c == kEnterChar) && tracker.Enter()) return tracker.Choice();
      if (c >= 0x1C && c <= 0x1F) tracker.Arrow(c);
      continue;
    }
    if (e.kind == kEventMouseMoved || e.kind == kEventMouseDragged) {
      tracker.Follow(e.where);
      continue;
    }
    if (e.kind != kEventMouseDown) continue;
    const MenuRef wasOpen = tracker.BarMenuOpen();
    if (InBarStrip(e.where) && wasOpen && MenuTitleRect(wasOpen->menuID).Contains(e.where)) return 0;
    if (!InBarStrip(e.where) && !tracker.InOpenMenu(e.where)) return 0;
    const Point released = TrackPress(tracker, e.where);
    if (const SInt32 choice = tracker.Choice()) return choice;
    // Let go outside every menu after a drag from the bar: the menus close.
    if (!InBarStrip(released) && !tracker.InOpenMenu(released)) return 0;
    if (!tracker.BarMenuOpen()) return 0;
  }
}

// A popup left open by a click: moving lights items, a press in the menu
// chooses what is lit where the button comes up (a press on nothing that
// can be chosen leaves the menu open), a press outside closes it; up and
// down move through the items, Return chooses, Escape closes.
SInt32 PopupStickyLoop(MenuTracker& tracker) {
  constexpr UInt32 kUpArrow = 0x1E, kDownArrow = 0x1F;
  tracker.sticky = true;
  for (;;) {
    Event e;
    if (!ReceiveNextEventOf(e, kStickyInput, kStickyWaitTicks)) continue;
    if (e.eventClass == kEventClassKeyboard) {
      if (e.kind == kEventRawKeyUp) continue;
      const UInt32 c = e.character;
      if (c == kEscapeChar || ((e.modifiers & cmdKey) && c == '.')) return 0;
      if ((c == kReturnChar || c == kEnterChar) && tracker.Enter()) return tracker.Choice();
      if (c == kUpArrow || c == kDownArrow) tracker.Arrow(c);
      continue;
    }
    if (e.kind == kEventMouseMoved || e.kind == kEventMouseDragged) {
      tracker.Follow(e.where);
      continue;
    }
    if (e.kind != kEventMouseDown) continue;
    if (!tracker.InOpenMenu(e.where)) return 0;
    TrackPress(tracker, e.where);
    if (const SInt32 choice = tracker.Choice()) return choice;
  }
}

}  // namespace

SInt32 MenuSelect(Point start) {
  SInt32 choice = 0;
  {
    MenuTracker tracker;
    const Point released = TrackPress(tracker, start);
    choice = tracker.Choice();
    // A click on a title, pressed and let go there, leaves its menu open.
    const MenuRef open = tracker.BarMenuOpen();
    if (choice == 0 && open && MenuTitleRect(open->menuID).Contains(released)) choice = StickyLoop(tracker);
  }
  if (choice == 0) HiliteMenu(0);
  return choice;
}

SInt32 MenuSelectFromKeyboard() {
  if (gBar.empty()) return 0;
  SInt32 choice = 0;
  {
    MenuTracker tracker;
    tracker.OpenByKey(gBar.front());
    choice = StickyLoop(tracker);
  }
  if (choice == 0) HiliteMenu(0);
  return choice;
}

void SetPopUpMenuHook(PopUpMenuHook hook) { gPopUpMenuHook = std::move(hook); }

SInt32 PopUpMenuSelect(MenuRef menu, SInt16 top, SInt16 left, SInt16 popUpItem, const Rect* clickArea) {
  if (!IsKnownMenu(menu) || menu->items.empty() || !ScreenExists()) return 0;
  MenuFontStandIn font(PortFont(), PortSize());
  const Rect frame = PopupFrame(menu, top, left, popUpItem);
  if (gPopUpMenuHook) {
    const PopUpMenuHook hook = gPopUpMenuHook;
    hook(menu, frame);
  }
  MenuTracker tracker(menu, frame);
  Point p;
  std::optional<Point> pressed;
  bool moved = false;
  while (StillDown()) {
    GetGlobalMouse(&p);
    if (!pressed) pressed = p;
    moved = moved || !(p == *pressed);
    tracker.Follow(p);
  }
  GetGlobalMouse(&p);
  moved = moved || (pressed && !(p == *pressed));
  tracker.Follow(p);
  if (clickArea && !moved && clickArea->Contains(p) && tracker.InOpenMenu(p)) return PopupStickyLoop(tracker);
  return tracker.Choice();
}

Rect PopUpMenuFrame(MenuRef menu, SInt16 top, SInt16 left, SInt16 popUpItem) {
  if (!IsKnownMenu(menu) || !ScreenExists()) return {};
  MenuFontStandIn font(PortFont(), PortSize());
  return PopupFrame(menu, top, left, popUpItem);
}

SInt16 MenuWidth(MenuRef menu, SInt16 font, SInt16 size) {
  if (!IsKnownMenu(menu) || !ScreenExists()) return 0;
  MenuFontStandIn standIn(font, size);
  MenuDrawing drawing;
  return MenuSize(menu).h;
}

void AppendResMenu(MenuRef menu, OSType type) {
  if (!IsKnownMenu(menu)) return;
  // Fonts are not resources here: the font lists are the installed families.
  if (type == FourCC("FONT") || type == FourCC("FOND")) {
    for (const std::string& name : InstalledFontFamilies()) AppendMenuItemText(menu, name);
    return;
  }
  for (const std::string& name : ResourceNames(type)) AppendMenuItemText(menu, name);
}

SInt32 MenuKey(UInt32 ch) {
  if (ch == 0) return 0;
  std::vector<MenuRef> order = gBar;
  order.insert(order.end(), gHier.begin(), gHier.end());
  for (MenuRef m : order) {
    for (SInt16 i = 1; i <= SInt16(m->items.size()); ++i) {
      const MenuItem& it = m->items[std::size_t(i - 1)];
      if (it.cmd == 0 || it.cmd == kHierarchicalMenuCmd || Fold(it.cmd) != Fold(ch)) continue;
      if (!IsSelectable(*m, i)) return 0;
      if (MenuRef title = BarMenuLeadingTo(m)) HiliteMenu(title->menuID);
      return (SInt32(m->menuID) << 16) | SInt32(i);
    }
  }
  return 0;
}

Rect MenuTitleRect(SInt16 menuID) {
  if (!ScreenExists() || !InBar(menuID)) return {};
  MenuDrawing drawing;
  int left = kFirstTitleLeft;
  for (MenuRef m : gBar) {
    const int width = TextWidth(m->title) + 2 * kTitlePad;
    if (m->menuID == menuID)
      return {0, SInt16(left), SInt16(GetMBarHeight() - 1), SInt16(left + width)};
    left += width;
  }
  return {};
}

Rect MenuFrameBelow(SInt16 menuID) {
  const Rect title = MenuTitleRect(menuID);
  if (title.Empty()) return {};
  MenuDrawing drawing;
  const Point size = MenuSize(InBar(menuID));
  const SInt16 top = SInt16(GetMBarHeight() - 1);
  return Fit({top, title.left, SInt16(top + size.v), SInt16(title.left + size.h)});
}

Rect MenuItemRect(MenuRef menu, SInt16 item, const Rect& frame) {
  if (!ItemAt(menu, item)) return {};
  int top = frame.top + kMenuPadV;
  for (SInt16 i = 1; i < item; ++i) top += ItemHeight(menu->items[std::size_t(i - 1)]);
  const int bottom = top + ItemHeight(menu->items[std::size_t(item - 1)]);
  return {SInt16(top), SInt16(frame.left + 1), SInt16(bottom), SInt16(frame.right - 1)};
}

Rect SubmenuFrame(MenuRef parent, SInt16 item, const Rect& frame) {
  MenuRef sub = GetMenuHandle(GetMenuItemHierarchicalID(parent, item));
  const Rect at = MenuItemRect(parent, item, frame);
  if (!sub || at.Empty() || !ScreenExists()) return {};
  MenuDrawing drawing;
  const Point size = MenuSize(sub);
  const SInt16 top = SInt16(at.top - kMenuPadV);
  Rect r{top, SInt16(frame.right - 1), SInt16(top + size.v), SInt16(frame.right - 1 + size.h)};
  // Out to the left when the right has no room.
  if (r.right > ScreenBounds().right) r = {top, SInt16(frame.left + 1 - size.h), r.bottom, SInt16(frame.left + 1)};
  return Fit(r);
}

}  // namespace plat

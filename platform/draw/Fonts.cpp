#include "platform/draw/Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <pango/pangocairo.h>

#include "platform/draw/FontDescriptions.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Fonts_p.h"
#include "platform/draw/Picture_p.h"
#include "platform/draw/Pixels_p.h"
#include "platform/text/Utf8.h"

namespace plat {
namespace {

struct Family {
  SInt16 number;
  std::string name;
  std::string installed;  // what pango draws it with
};

// Numbers for families beyond the classic ones start here.
constexpr SInt16 kFirstDynamicFamily = 1024;

std::vector<Family>& Families() {
  static std::vector<Family> families{
      {systemFont, "Lucida Grande", "DejaVu Sans"},
      {kFontNewYork, "New York", "DejaVu Serif"},
      {kFontGeneva, "Geneva", "DejaVu Sans"},
      {kFontMonaco, "Monaco", "DejaVu Sans Mono"},
      {kFontTimes, "Times", "Liberation Serif"},
      {kFontHelvetica, "Helvetica", "Liberation Sans"},
      {kFontCourier, "Courier", "Liberation Mono"},
      {kFirstDynamicFamily, "Chicago", "DejaVu Sans"},
      {kFirstDynamicFamily + 1, "Charcoal", "DejaVu Sans"},
  };
  return families;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(UInt8(x)) == std::tolower(UInt8(y));
         });
}

// Our own font map, held for the program's life. The library's default map
// lives in per-thread storage, where a leak checker cannot see it is in use.
PangoFontMap* FontMap() {
  static PangoFontMap* map = pango_cairo_font_map_new();
  return map;
}

PangoContext* NewContext() {
  PangoContext* c = pango_font_map_create_context(FontMap());
  cairo_font_options_t* options = cairo_font_options_create();
  // Whole-pixel advances, so widths add up the same measured or drawn.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(c, options);
  cairo_font_options_destroy(options);
  return c;
}

PangoContext* Context() {
  static PangoContext* context = NewContext();
  return context;
}

const Family* FamilyByNumber(SInt16 number) {
  if (number == applFont) number = kFontGeneva;
  for (const Family& f : Families())
    if (f.number == number) return &f;
  return nullptr;
}

struct Settings {
  SInt16 font = systemFont;
  SInt16 size = kSystemFontSize;
  Style face = normal;
};

Settings CurrentSettings() {
  Settings s;
  if (GrafPort* port = GetPort()) {
    s.font = port->txFont;
    s.size = port->txSize > 0 ? port->txSize : kSystemFontSize;
    s.face = port->txFace;
  }
  return s;
}

PangoFontDescription* Describe(const Settings& s) {
  const Family* family = FamilyByNumber(s.font);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, family ? family->installed.c_str() : "DejaVu Sans");
  pango_font_description_set_absolute_size(desc, double(s.size) * PANGO_SCALE);
  if (s.face & bold) pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
  if (s.face & italic) pango_font_description_set_style(desc, PANGO_STYLE_ITALIC);
  return desc;
}

// A layout of the text in the settings; the caller unrefs it.
PangoLayout* MakeLayout(std::string_view text, const Settings& s) {
  gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
  PangoLayout* layout = pango_layout_new(Context());
  pango_layout_set_text(layout, valid, -1);
  g_free(valid);
  PangoFontDescription* desc = Describe(s);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  PangoAttrList* attrs = pango_attr_list_new();
  AddFaceAttributes(attrs, s.face, 0, PANGO_ATTR_INDEX_TO_TEXT_END);
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  return layout;
}

int Width(std::string_view text) {
  if (text.empty()) return 0;
  PangoLayout* layout = MakeLayout(text, CurrentSettings());
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return logical.width;
}

std::string_view Slice(const void* textBuf, SInt16 firstByte, SInt16 byteCount) {
  if (!textBuf || firstByte < 0 || byteCount <= 0) return {};
  return {static_cast<const char*>(textBuf) + firstByte, std::size_t(byteCount)};
}

// Coverage, one byte a pixel, of a box in local coordinates.
struct Coverage {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<UInt8> alpha;
  UInt8 At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return alpha[std::size_t(y) * width + x];
  }
};

// Outline and shadow faces: the text's edge one pixel wide, hollow inside;
// the shadow thickens the edge below and to the right.
Coverage Hollow(const Coverage& body, bool withShadow) {
  Coverage out = body;
  for (int y = 0; y < body.height; ++y)
    for (int x = 0; x < body.width; ++x) {
      int halo = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) halo = std::max<int>(halo, body.At(x + dx, y + dy));
      if (withShadow)
        for (int d = 1; d <= 2; ++d) halo = std::max<int>(halo, body.At(x - d, y - d));
      out.alpha[std::size_t(y) * body.width + x] = UInt8(std::max(0, halo - body.At(x, y)));
    }
  return out;
}

}  // namespace

PangoContext* SharedPangoContext() {
  // Drawing updates its own context for each target, which makes every
  // layout made in it lay out again; layouts that are kept live in this one.
  static PangoContext* context = NewContext();
  return context;
}

PangoFontDescription* NewFontDescription(SInt16 family, SInt16 size, Style face) {
  return Describe({family, size > 0 ? size : kSystemFontSize, face});
}

void AddFaceAttributes(PangoAttrList* attrs, Style face, guint start, guint end) {
  const auto add = [&](PangoAttribute* a) {
    a->start_index = start;
    a->end_index = end;
    pango_attr_list_insert(attrs, a);
  };
  if (face & underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  // Condensed and extended text: a pixel less or more between characters.
  if (face & condense) add(pango_attr_letter_spacing_new(-PANGO_SCALE));
  if (face & extend) add(pango_attr_letter_spacing_new(PANGO_SCALE));
}

bool FindFontFamily(std::string_view name, SInt16* family) {
  for (const Family& f : Families())
    if (SameName(f.name, name)) {
      if (family) *family = f.number;
      return true;
    }
  for (const std::string& installed : InstalledFontFamilies())
    if (SameName(installed, name)) {
      SInt16 next = kFirstDynamicFamily;
      for (const Family& f : Families()) next = std::max<SInt16>(next, SInt16(f.number + 1));
      Families().push_back({next, installed, installed});
      if (family) *family = next;
      return true;
    }
  return false;
}

void GetFNum(ConstStringPtr name, SInt16* family) {
  SInt16 found = 0;
  if (name && FindFontFamily(PStringView(name), &found)) {
    if (family) *family = found;
    return;
  }
  if (family) *family = 0;
}

std::string FontFamilyName(SInt16 family) {
  const Family* f = FamilyByNumber(family);
  return f ? f->name : std::string();
}

void GetFontName(SInt16 family, Str255 name) {
  if (name) SetPString(name, FontFamilyName(family));
}

std::vector<std::string> InstalledFontFamilies() {
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(FontMap(), &families, &count);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.emplace_back(pango_font_family_get_name(families[i]));
  g_free(families);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void DrawText(std::string_view text) {
  GrafPort* port = GetPort();
  if (!port || text.empty()) return;
  if (RecordingPort()) {
    RecordText(port, port->pen.pnLoc, text);
    port->pen.pnLoc.h = SInt16(std::clamp(port->pen.pnLoc.h + Width(text), -32768, 32767));
    return;
  }
  const Settings settings = CurrentSettings();
  PangoLayout* layout = MakeLayout(text, settings);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  const int baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
  const int originH = port->pen.pnLoc.h, originV = port->pen.pnLoc.v - baseline;
  port->pen.pnLoc.h = SInt16(std::clamp(port->pen.pnLoc.h + logical.width, -32768, 32767));

  // Render the glyphs' coverage into a box that holds both their ink and
  // their line, with room for the outline and shadow faces.
  constexpr int kMargin = 3;
  const int boxLeft = std::min(ink.x, logical.x) - kMargin, boxTop = std::min(ink.y, logical.y) - kMargin;
  const int boxRight = std::max(ink.x + ink.width, logical.x + logical.width) + kMargin;
  const int boxBottom = std::max(ink.y + ink.height, logical.y + logical.height) + kMargin;
  PixelTarget t;
  if (!TargetForPort(port, &t)) {
    g_object_unref(layout);
    return;
  }
  Region device = DrawableArea(port, t);
  cairo_rectangle_int_t box{originH + boxLeft, originV + boxTop, boxRight - boxLeft, boxBottom - boxTop};
  cairo_region_intersect_rectangle(device.get(), &box);
  if (cairo_region_is_empty(device.get())) {
    g_object_unref(layout);
    return;
  }
  if (port->keptText)
    port->keptText->push_back({std::string(text), originH - t.left, originV - t.top, settings.font, settings.size,
                               settings.face});
  // Only the part that can show (and the margin the hollow faces look into)
  // is rendered, so a huge size costs no more than the port it lands in.
  cairo_rectangle_int_t shown;
  cairo_region_get_extents(device.get(), &shown);
  const int coverLeft = std::max(box.x, shown.x - kMargin), coverTop = std::max(box.y, shown.y - kMargin);
  const int coverRight = std::min(box.x + box.width, shown.x + shown.width + kMargin);
  const int coverBottom = std::min(box.y + box.height, shown.y + shown.height + kMargin);
  Coverage cover{coverLeft, coverTop, coverRight - coverLeft, coverBottom - coverTop, {}};
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, cover.width, cover.height);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {  // beyond any image's size: nothing to show
    cairo_surface_destroy(mask);
    g_object_unref(layout);
    return;
  }
  cairo_t* cr = cairo_create(mask);
  cairo_translate(cr, originH - cover.left, originV - cover.top);
  pango_cairo_update_layout(cr, layout);
  pango_cairo_show_layout(cr, layout);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  cover.alpha.resize(std::size_t(cover.width) * cover.height);
  const int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; y < cover.height; ++y)
    std::memcpy(&cover.alpha[std::size_t(y) * cover.width], cairo_image_surface_get_data(mask) + y * stride,
                std::size_t(cover.width));
  cairo_surface_destroy(mask);
  g_object_unref(layout);
  if (settings.face & (outline | shadow)) cover = Hollow(cover, settings.face & shadow);

  cairo_region_translate(device.get(), -t.left, -t.top);
  const UInt32 fore = ToPixel(port->rgbFgColor), back = ToPixel(port->rgbBkColor);
  int mode = port->txMode;
  if (mode == hilite && t.depth == 1) mode = srcXor;
  // Or and copy modes on colour pixels keep the glyphs' smooth edges; every
  // other mode, and one-bit images, take a pixel as inked or not.
  const bool smooth = t.depth == 32 && (mode == srcOr || mode == srcCopy);
  BeginPixels(t);
  for (int i = 0, n = cairo_region_num_rectangles(device.get()); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(device.get(), i, &r);
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) {
        const int a = cover.At(x + t.left - cover.left, y + t.top - cover.top);
        // Most of a line's box has no ink, and or mode leaves such a pixel be.
        if (a == 0 && smooth && mode == srcOr) continue;
        const UInt32 dst = ReadPixel(t, x, y);
        if (!smooth) {
          WritePixel(t, x, y, Transfer(dst, a >= 128, fore, back, back, mode));
          continue;
        }
        const UInt32 under = mode == srcCopy ? back : dst;
        UInt32 out = 0;
        for (int shift : {16, 8, 0}) {
          const int u = int((under >> shift) & 0xFF), f = int((fore >> shift) & 0xFF);
          out |= UInt32((u * (255 - a) + f * a + 127) / 255) << shift;
        }
        WritePixel(t, x, y, out);
      }
  }
  EndPixels(t, device.get());
}

void ShowKeptText(cairo_t* cr, const KeptTextRun& run) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  gchar* valid = g_utf8_make_valid(run.text.data(), gssize(run.text.size()));
  pango_layout_set_text(layout, valid, -1);
  g_free(valid);
  PangoFontDescription* desc = Describe({run.font, run.size, run.face});
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  cairo_move_to(cr, run.h, run.v);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

void DrawString(ConstStringPtr s) {
  if (s) DrawText(PStringView(s));
}

void DrawText(const void* textBuf, SInt16 firstByte, SInt16 byteCount) {
  DrawText(Slice(textBuf, firstByte, byteCount));
}

SInt16 StringWidth(ConstStringPtr s) { return s ? SInt16(std::min(Width(PStringView(s)), 32767)) : 0; }

SInt16 TextWidth(const void* textBuf, SInt16 firstByte, SInt16 byteCount) {
  return TextWidth(Slice(textBuf, firstByte, byteCount));
}

SInt16 TextWidth(std::string_view text) { return SInt16(std::min(Width(text), 32767)); }

void GetFontInfo(FontInfo* info) {
  if (!info) return;
  const Settings settings = CurrentSettings();
  PangoFontDescription* desc = Describe(settings);
  PangoFontMetrics* metrics = pango_context_get_metrics(Context(), desc, nullptr);
  pango_font_description_free(desc);
  const double scale = PANGO_SCALE;
  info->ascent = SInt16(std::ceil(pango_font_metrics_get_ascent(metrics) / scale));
  info->descent = SInt16(std::ceil(pango_font_metrics_get_descent(metrics) / scale));
  const int height = int(std::ceil(pango_font_metrics_get_height(metrics) / scale));
  info->leading = SInt16(std::max(0, height - info->ascent - info->descent));
  const int approx = int(std::ceil(pango_font_metrics_get_approximate_char_width(metrics) / scale));
  pango_font_metrics_unref(metrics);
  info->widMax = SInt16(std::max({approx, Width("W"), Width("M")}));
}

}  // namespace plat

#if defined(__SANITIZE_ADDRESS__)
// Font configuration keeps the pointers inside its patterns as offsets, so a
// leak checker takes the caches that the font map keeps for the program's
// life for lost memory. The D-Bus library, which the host's window library
// opens while it looks for a display, keeps its connection data until the
// process ends. Only these libraries' own blocks are excused.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
#endif

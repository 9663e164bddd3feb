#include "platform/web/HTMLView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <cairo.h>
#include <litehtml/litehtml.h>
#include <litehtml/el_td.h>
#include <litehtml/el_text.h>
#include <pango/pangocairo.h>

#include "platform/draw/FontDescriptions.h"
#include "platform/draw/Images.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace plat {
namespace {

// What the library lays out with when the document names nothing it has.
constexpr const char* kDefaultFace = "DejaVu Sans";
constexpr int kDefaultFontSize = 13;
// Sizes beyond this are drawn at it: a style asking for a font a million
// pixels high would otherwise make the font library build giant glyphs.
constexpr int kMaxFontSize = 512;
// Worlds beyond this many pixels a side are refused rather than attempted.
constexpr int kMaxWorldSide = 32767;

// One context for laying out and drawing, so that text lands on the pixels
// it was measured for. It shares the screen fonts' map and options but is
// never updated for a drawing target.
PangoContext* HTMLContext() {
  static PangoContext* context = [] {
    PangoContext* shared = SharedPangoContext();
    PangoContext* c = pango_font_map_create_context(pango_context_get_font_map(shared));
    pango_cairo_context_set_font_options(c, pango_cairo_context_get_font_options(shared));
    return c;
  }();
  return context;
}

std::string MasterStyleSheet() {
  const Resource* r = GetResource(FourCC("TEXT"), kHTMLMasterStyleSheet);
  if (!r) return {};
  if (r->data.is_string()) return r->data.get<std::string>();
  std::string text;
  if (r->data.is_array())
    for (const auto& line : r->data)
      if (line.is_string()) text += line.get<std::string>() + "\n";
  return text;
}

struct Font {
  PangoFontDescription* desc = nullptr;
  unsigned decoration = 0;
  litehtml::font_metrics metrics;
  ~Font() {
    if (desc) pango_font_description_free(desc);
  }
};

// The family list as pango takes it: the document's names without quotes,
// then ours, so a name nobody has installed falls back to a font we have.
std::string FamilyList(const char* faceName) {
  std::string list;
  std::string name;
  const auto flush = [&] {
    const std::size_t b = name.find_first_not_of(" \t\r\n");
    const std::size_t e = name.find_last_not_of(" \t\r\n");
    if (b != std::string::npos && list.size() < 512) {
      list += name.substr(b, e - b + 1);
      list += ',';
    }
    name.clear();
  };
  for (const char* p = faceName ? faceName : ""; *p; ++p) {
    if (*p == ',') flush();
    else if (*p != '"' && *p != '\'') name += *p;
  }
  flush();
  return list + kDefaultFace;
}

PangoLayout* MakeLayout(const char* text, const Font* font) {
  PangoLayout* layout = pango_layout_new(HTMLContext());
  gchar* valid = g_utf8_make_valid(text ? text : "", -1);
  pango_layout_set_text(layout, valid, -1);
  g_free(valid);
  if (font) {
    pango_layout_set_font_description(layout, font->desc);
    if (font->decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough)) {
      PangoAttrList* attrs = pango_attr_list_new();
      if (font->decoration & litehtml::font_decoration_underline)
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      if (font->decoration & litehtml::font_decoration_linethrough)
        pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
      pango_layout_set_attributes(layout, attrs);
      pango_attr_list_unref(attrs);
    }
  }
  return layout;
}

void SetColour(cairo_t* cr, const litehtml::web_color& c) {
  cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

bool IsRawTextTag(std::string_view name) {
  for (std::string_view raw : {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"})
    if (name == raw) return true;
  return false;
}

bool IsVoidTag(std::string_view name) {
  for (std::string_view v : {"area", "base", "br", "col", "embed", "hr", "img", "input", "keygen", "link", "meta",
                             "param", "source", "track", "wbr", "basefont", "bgsound", "frame", "command"})
    if (name == v) return true;
  return false;
}

bool IsFormattingTag(std::string_view name) {
  for (std::string_view f : {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong",
                             "tt", "u"})
    if (name == f) return true;
  return false;
}

std::string LowerName(std::string_view html, std::size_t& i) {
  std::string name;
  while (i < html.size()) {
    const unsigned char c = static_cast<unsigned char>(html[i]);
    if (std::isspace(c) || c == '/' || c == '>') break;
    name += char(std::tolower(c));
    ++i;
  }
  return name;
}

// Where the tag that starts at `i` (just past its name) ends: past its ">",
// quoted attribute values skipped. `selfClosing` when it ends with "/>".
std::size_t TagEnd(std::string_view html, std::size_t i, bool* selfClosing) {
  char quote = 0;
  char previous = 0;  // the last character that was not a blank
  *selfClosing = false;
  for (; i < html.size(); ++i) {
    const char c = html[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if ((c == '"' || c == '\'') && previous == '=') {
      // Only a value starts with a quote; elsewhere it is part of a name.
      quote = c;
    } else if (c == '>') {
      *selfClosing = i > 0 && html[i - 1] == '/';
      return i + 1;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) previous = quote ? 0 : c;
  }
  return html.size();
}

// The text between the tags, with entities left as they are: what a plain
// view of a document the engine cannot take shows.
std::string StripTags(std::string_view html) {
  std::string text;
  bool inTag = false;
  for (char c : html) {
    if (c == '<') inTag = true;
    else if (c == '>' && inTag) inTag = false;
    else if (!inTag) text += c;
  }
  return text;
}

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// The number an attribute of the tag text gives (digits after "name=",
// quotes and blanks skipped), saturating; 1 without one.
long SpanIn(std::string_view tag, std::string_view name) {
  std::string lower(tag);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  std::size_t at = lower.find(name);
  if (at == std::string::npos) return 1;
  at += name.size();
  while (at < lower.size() && (lower[at] == ' ' || lower[at] == '=' || lower[at] == '"' || lower[at] == '\''))
    ++at;
  long n = 0;
  while (at < lower.size() && std::isdigit(static_cast<unsigned char>(lower[at])) && n < 1000000000L)
    n = n * 10 + (lower[at++] - '0');
  return std::max(1L, n);
}

// A table cell whose spans stay within kHTMLMaxSpan: the engine makes a
// grid place for every column and row a cell spans, so "colspan=99999999"
// would ask for gigabytes before anything is shown.
class BoundedCell final : public litehtml::el_td {
 public:
  using el_td::el_td;
  void set_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* value) override {
    if (name && value && (litehtml::t_strcasecmp(name, "colspan") == 0 || litehtml::t_strcasecmp(name, "rowspan") == 0)) {
      const long span = std::clamp(std::strtol(value, nullptr, 10), 1L, long(kHTMLMaxSpan));
      el_td::set_attr(name, std::to_string(span).c_str());
      return;
    }
    el_td::set_attr(name, value);
  }
};

// The depth of the element tree, counted without recursion.
int TreeDepth(const litehtml::element::ptr& root) {
  int deepest = 0;
  std::vector<std::pair<litehtml::element*, int>> stack{{root.get(), 1}};
  while (!stack.empty()) {
    auto [el, depth] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, depth);
    for (std::size_t i = 0, n = el->get_children_count(); i < n; ++i)
      if (auto child = el->get_child(int(i))) stack.emplace_back(child.get(), depth + 1);
  }
  return deepest;
}

// Boxes whose width follows their content: the engine lays each one out
// more than once to find that width, and every box inside it as often
// again, so the work grows by a factor with each such box nested in another.
bool ShrinksToFit(litehtml::element* el) {
  switch (el->get_display()) {
    case litehtml::display_inline_block:
    case litehtml::display_inline_table:
    case litehtml::display_table_cell:
    case litehtml::display_table_caption:
      return true;
    default:
      break;
  }
  if (el->get_float() != litehtml::float_none) return true;
  const litehtml::element_position p = el->get_element_position();
  return p == litehtml::element_position_absolute || p == litehtml::element_position_fixed;
}

// The most boxes that shrink to fit found inside one another, counted
// without recursion.
int ShrinkNesting(const litehtml::element::ptr& root) {
  int deepest = 0;
  std::vector<std::pair<litehtml::element*, int>> stack{{root.get(), 0}};
  while (!stack.empty()) {
    auto [el, count] = stack.back();
    stack.pop_back();
    if (ShrinksToFit(el)) ++count;
    deepest = std::max(deepest, count);
    for (std::size_t i = 0, n = el->get_children_count(); i < n; ++i)
      if (auto child = el->get_child(int(i))) stack.emplace_back(child.get(), count);
  }
  return deepest;
}

bool IsBlockish(litehtml::style_display d) {
  switch (d) {
    case litehtml::display_block:
    case litehtml::display_list_item:
    case litehtml::display_table:
    case litehtml::display_table_caption:
    case litehtml::display_table_row:
    case litehtml::display_table_row_group:
    case litehtml::display_table_header_group:
    case litehtml::display_table_footer_group:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool HTMLNeedsPlainView(std::string_view html) {
  if (html.size() > kHTMLMaxBytes) return true;
  std::vector<std::string> open;
  std::map<std::string, int> lingering;  // formatting tags a parser would open again
  int lingeringCount = 0;
  // Tables: the engine keeps a grid of rows by columns, spans included.
  long rows = 0, rowWidth = 0, widest = 0, tallestSpan = 0;
  const auto gridTooLarge = [&] { return (rows + tallestSpan) * 2 * widest > kHTMLMaxTableCells; };
  std::size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    ++i;
    if (html.substr(i, 3) == "!--") {
      const std::size_t end = html.find("-->", i + 3);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    if (i < html.size() && (html[i] == '!' || html[i] == '?')) {
      i = html.find('>', i);
      if (i == std::string_view::npos) break;
      continue;
    }
    const bool closing = i < html.size() && html[i] == '/';
    if (closing) ++i;
    if (i >= html.size() || !std::isalpha(static_cast<unsigned char>(html[i]))) continue;
    const std::string name = LowerName(html, i);
    bool selfClosing = false;
    const std::size_t attributes = i;
    i = TagEnd(html, i, &selfClosing);
    if (!closing && name == "tr") {
      ++rows;
      rowWidth = 0;
    } else if (!closing && (name == "td" || name == "th")) {
      const std::string_view tag = html.substr(attributes, i - attributes);
      rowWidth = std::min(rowWidth + SpanIn(tag, "colspan"), 1000000000L);
      widest = std::max(widest, rowWidth);
      tallestSpan = std::max(tallestSpan, SpanIn(tag, "rowspan"));
      if (gridTooLarge()) return true;
    }
    if (closing) {
      const auto at = std::find(open.rbegin(), open.rend(), name);
      if (at != open.rend()) {
        // Everything above the match closes with it; formatting tags among
        // them come back at the next text.
        for (auto it = open.rbegin(); it != at; ++it)
          if (IsFormattingTag(*it)) {
            ++lingering[*it];
            ++lingeringCount;
          }
        open.erase(std::next(at).base(), open.end());
      } else if (auto l = lingering.find(name); l != lingering.end() && l->second > 0) {
        --l->second;
        --lingeringCount;
      }
      continue;
    }
    if (IsVoidTag(name)) continue;
    if (IsRawTextTag(name)) {
      // Its content is text, not tags, up to its own end tag.
      std::size_t end = i;
      while ((end = html.find("</", end)) != std::string_view::npos) {
        std::size_t n = end + 2;
        if (LowerName(html, n) == name) break;
        end += 2;
      }
      i = end == std::string_view::npos ? html.size() : end;
      continue;
    }
    open.push_back(name);
    if (int(open.size()) + lingeringCount > kHTMLMaxDepth) return true;
  }
  return false;
}

// ---- The library's container: fonts, drawing and the refusal to load

struct HTMLView::Impl final : public litehtml::document_container {
  litehtml::context context;
  litehtml::document::ptr document;
  std::vector<std::unique_ptr<Font>> fonts;
  cairo_t* cr = nullptr;  // while drawing
  int clipDepth = 0;
  int viewWidth = 0;
  int viewHeight = 0;
  bool selected = false;

  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override {
    auto font = std::make_unique<Font>();
    font->desc = pango_font_description_from_string("");
    const std::string families = FamilyList(faceName);
    pango_font_description_set_family(font->desc, families.c_str());
    pango_font_description_set_absolute_size(font->desc, double(std::clamp(size, 1, kMaxFontSize)) * PANGO_SCALE);
    pango_font_description_set_weight(font->desc, PangoWeight(std::clamp(weight, 100, 1000)));
    if (italic == litehtml::fontStyleItalic) pango_font_description_set_style(font->desc, PANGO_STYLE_ITALIC);
    font->decoration = decoration;
    PangoFontMetrics* m = pango_context_get_metrics(HTMLContext(), font->desc, nullptr);
    font->metrics.ascent = int(std::ceil(pango_font_metrics_get_ascent(m) / double(PANGO_SCALE)));
    font->metrics.descent = int(std::ceil(pango_font_metrics_get_descent(m) / double(PANGO_SCALE)));
    font->metrics.height = font->metrics.ascent + font->metrics.descent;
    pango_font_metrics_unref(m);
    PangoLayout* x = MakeLayout("x", font.get());
    PangoRectangle ink;
    pango_layout_get_pixel_extents(x, &ink, nullptr);
    g_object_unref(x);
    font->metrics.x_height = ink.height > 0 ? ink.height : font->metrics.ascent / 2;
    font->metrics.draw_spaces = decoration != 0;
    if (fm) *fm = font->metrics;
    fonts.push_back(std::move(font));
    return reinterpret_cast<litehtml::uint_ptr>(fonts.back().get());
  }

  void delete_font(litehtml::uint_ptr hFont) override {
    const auto at = std::find_if(fonts.begin(), fonts.end(),
                                 [&](const auto& f) { return reinterpret_cast<litehtml::uint_ptr>(f.get()) == hFont; });
    if (at != fonts.end()) fonts.erase(at);
  }

  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override {
    PangoLayout* layout = MakeLayout(text, reinterpret_cast<const Font*>(hFont));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.width;
  }

  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                 litehtml::web_color color, const litehtml::position& pos) override {
    auto* c = reinterpret_cast<cairo_t*>(hdc);
    const auto* font = reinterpret_cast<const Font*>(hFont);
    if (!c || !font) return;
    PangoLayout* layout = MakeLayout(text, font);
    if (selected) {
      cairo_set_source_rgb(c, ((kHiliteColor >> 16) & 0xFF) / 255.0, ((kHiliteColor >> 8) & 0xFF) / 255.0,
                           (kHiliteColor & 0xFF) / 255.0);
      cairo_rectangle(c, pos.x, pos.y, pos.width, pos.height);
      cairo_fill(c);
    }
    const int baseline = pos.bottom() - font->metrics.descent;
    cairo_move_to(c, pos.x, baseline - pango_layout_get_baseline(layout) / double(PANGO_SCALE));
    SetColour(c, color);
    pango_cairo_show_layout(c, layout);
    g_object_unref(layout);
  }

  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return kDefaultFontSize; }
  const litehtml::tchar_t* get_default_font_name() const override { return kDefaultFace; }

  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    auto* c = reinterpret_cast<cairo_t*>(hdc);
    if (!c || !marker.image.empty()) return;
    const litehtml::position& p = marker.pos;
    SetColour(c, marker.color);
    switch (marker.marker_type) {
      case litehtml::list_style_type_circle:
        cairo_set_line_width(c, 1);
        cairo_arc(c, p.x + p.width / 2.0, p.y + p.height / 2.0, std::max(0.5, p.width / 2.0 - 0.5), 0, 2 * M_PI);
        cairo_stroke(c);
        break;
      case litehtml::list_style_type_disc:
        cairo_arc(c, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0, 0, 2 * M_PI);
        cairo_fill(c);
        break;
      case litehtml::list_style_type_square:
        cairo_rectangle(c, p.x, p.y, p.width, p.height);
        cairo_fill(c);
        break;
      default:
        break;
    }
  }

  // Nothing named by an address is fetched: an image has the size its
  // attributes or style give it, or none.
  void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
  void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& sz) override {
    sz.width = sz.height = 0;
  }

  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    auto* c = reinterpret_cast<cairo_t*>(hdc);
    if (!c || bg.color.alpha == 0) return;
    SetColour(c, bg.color);
    cairo_rectangle(c, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
    cairo_fill(c);
  }

  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& pos,
                    bool) override {
    auto* c = reinterpret_cast<cairo_t*>(hdc);
    if (!c) return;
    const auto side = [&](const litehtml::border& border, double x, double y, double w, double h) {
      if (border.width <= 0 || border.style == litehtml::border_style_none ||
          border.style == litehtml::border_style_hidden || border.color.alpha == 0)
        return;
      SetColour(c, border.color);
      cairo_rectangle(c, x, y, w, h);
      cairo_fill(c);
    };
    side(b.top, pos.x, pos.y, pos.width, b.top.width);
    side(b.bottom, pos.x, pos.bottom() - b.bottom.width, pos.width, b.bottom.width);
    side(b.left, pos.x, pos.y, b.left.width, pos.height);
    side(b.right, pos.right() - b.right.width, pos.y, b.right.width, pos.height);
  }

  void set_caption(const litehtml::tchar_t*) override {}
  void set_base_url(const litehtml::tchar_t*) override {}
  // Style sheets named by <link> are not fetched.
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  // Links are followed by the program, through the address at the click.
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}

  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    gchar* out = nullptr;
    switch (tt) {
      case litehtml::text_transform_uppercase: out = g_utf8_strup(text.c_str(), -1); break;
      case litehtml::text_transform_lowercase: out = g_utf8_strdown(text.c_str(), -1); break;
      case litehtml::text_transform_capitalize: {
        if (text.empty() || !g_utf8_validate(text.c_str(), -1, nullptr)) return;
        const gchar* next = g_utf8_next_char(text.c_str());
        gchar* first = g_utf8_strup(text.c_str(), next - text.c_str());
        text = std::string(first) + next;
        g_free(first);
        return;
      }
      default: return;
    }
    if (out) {
      text = out;
      g_free(out);
    }
  }

  // @import and <link> style sheets: nothing is fetched, so they add nothing.
  void import_css(litehtml::tstring& text, const litehtml::tstring&, litehtml::tstring&) override { text.clear(); }

  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
    if (!cr) return;
    cairo_save(cr);
    cairo_rectangle(cr, pos.x, pos.y, pos.width, pos.height);
    cairo_clip(cr);
    ++clipDepth;
  }
  void del_clip() override {
    if (!cr || clipDepth == 0) return;
    cairo_restore(cr);
    --clipDepth;
  }

  void get_client_rect(litehtml::position& client) const override {
    client = litehtml::position(0, 0, viewWidth, viewHeight);
  }

  // Every element but the table cell is the library's own kind: frames,
  // objects and embeds are plain boxes that load nothing.
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>& doc) override {
    if (tag && (litehtml::t_strcasecmp(tag, "td") == 0 || litehtml::t_strcasecmp(tag, "th") == 0))
      return std::make_shared<BoundedCell>(doc);
    return nullptr;
  }

  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = viewWidth;
    media.height = viewHeight;
    media.device_width = viewWidth;
    media.device_height = viewHeight;
    media.color = 8;
    media.color_index = 256;
    media.monochrome = 0;
    media.resolution = 96;
  }

  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "en";
    culture.clear();
  }

  void DrawInto(cairo_t* target, int left, int top, int width, int height) {
    cairo_set_source_rgb(target, 1, 1, 1);
    cairo_paint(target);
    if (!document) return;
    cr = target;
    clipDepth = 0;
    // The clip is where things land, after the shift by (-left, -top).
    const litehtml::position clip(0, 0, width, height);
    document->draw(reinterpret_cast<litehtml::uint_ptr>(target), -left, -top, &clip);
    while (clipDepth > 0) del_clip();
    cr = nullptr;
  }
};

namespace {

litehtml::document::ptr Parse(HTMLView::Impl& impl, const std::string& html) {
  return litehtml::document::createFromUTF8(html.c_str(), &impl, &impl.context);
}

std::string PlainDocument(std::string_view html) {
  return "<html><body><pre style=\"white-space: pre-wrap\">" + Escape(StripTags(html)) + "</pre></body></html>";
}

void CollectText(const litehtml::element::ptr& root, std::string& out) {
  // Depth first without recursion; a marker entry ends a block.
  struct Entry {
    litehtml::element* el;
    bool endOfBlock;
  };
  std::vector<Entry> stack{{root.get(), false}};
  const auto newline = [&] {
    if (!out.empty() && out.back() != '\r') out += '\r';
  };
  while (!stack.empty()) {
    const Entry e = stack.back();
    stack.pop_back();
    if (e.endOfBlock) {
      newline();
      continue;
    }
    litehtml::element* el = e.el;
    if (el->get_display() == litehtml::display_none) continue;
    if (auto* text = dynamic_cast<litehtml::el_text*>(el)) {
      litehtml::tstring t;
      text->get_text(t);
      out += t;
      continue;
    }
    const char* tag = el->get_tagName();
    if (tag && std::string_view(tag) == "br") {
      out += '\r';
      continue;
    }
    const bool block = IsBlockish(el->get_display());
    if (block) {
      newline();
      stack.push_back({nullptr, true});
    } else if (el->get_display() == litehtml::display_table_cell && !out.empty() && out.back() != '\r') {
      out += '\t';
    }
    for (std::size_t i = el->get_children_count(); i > 0; --i)
      if (auto child = el->get_child(int(i - 1))) stack.push_back({child.get(), false});
  }
}

// Runs of blanks become one space, blanks at the ends of lines go, and no
// more than one empty line stands between paragraphs.
std::string Tidy(const std::string& raw) {
  std::string out;
  bool blank = false;
  for (char c : raw) {
    if (c == ' ' || c == '\n' || c == '\f' || c == '\v') {
      blank = true;
      continue;
    }
    if (c == '\r') {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      blank = false;
      const std::size_t n = out.size();
      if (n >= 2 && out[n - 1] == '\r' && out[n - 2] == '\r') continue;
      if (!out.empty()) out += '\r';
      continue;
    }
    if (blank && !out.empty() && out.back() != '\r' && out.back() != '\t' && c != '\t') out += ' ';
    blank = false;
    out += c;
  }
  while (!out.empty() && (out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace

HTMLView::HTMLView() : impl(std::make_unique<Impl>()) {
  impl->context.load_master_stylesheet(MasterStyleSheet().c_str());
}

HTMLView::~HTMLView() {
  // The document gives its fonts back to the container as it goes.
  if (impl) impl->document.reset();
}

bool HTMLView::Available() { return !MasterStyleSheet().empty(); }

void HTMLView::SetHTML(std::string_view html) {
  allSelected = impl->selected = false;
  impl->document.reset();
  plainly = HTMLNeedsPlainView(html);
  const std::string text(html);
  if (!plainly) {
    impl->document = Parse(*impl, text);
    // Implied elements (table bodies and rows, reopened formatting) can
    // nest deeper than the tags did; the layout would recurse that deep.
    // Boxes that shrink to fit, nested, make the layout's work grow
    // exponentially: a dozen tables in one another take seconds.
    if (impl->document && impl->document->root() &&
        (TreeDepth(impl->document->root()) > 2 * kHTMLMaxDepth ||
         ShrinkNesting(impl->document->root()) > kHTMLMaxShrinkNesting)) {
      impl->document.reset();
      plainly = true;
    }
  }
  if (plainly) impl->document = Parse(*impl, PlainDocument(html.substr(0, kHTMLMaxBytes)));
  if (impl->viewWidth > 0) impl->document->render(impl->viewWidth);
}

bool HTMLView::HasDocument() const { return impl->document != nullptr; }

void HTMLView::Layout(int width, int height) {
  impl->viewWidth = std::max(width, 1);
  impl->viewHeight = std::max(height, 0);
  if (impl->document) impl->document->render(impl->viewWidth);
}

int HTMLView::Width() const {
  if (!impl->document) return 0;
  return std::max(impl->document->width(), impl->viewWidth);
}

int HTMLView::Height() const { return impl->document ? std::max(impl->document->height(), 0) : 0; }

void HTMLView::Draw(const Rect& docArea, Point at) {
  const int w = docArea.Width(), h = docArea.Height();
  if (w <= 0 || h <= 0 || !GetPort()) return;
  const Rect bounds{0, 0, SInt16(h), SInt16(w)};
  GWorldPtr world = nullptr;
  if (NewGWorld(&world, 32, &bounds) != noErr) return;
  cairo_t* cr = cairo_create(world->ownSurface);
  impl->DrawInto(cr, docArea.left, docArea.top, w, h);
  cairo_destroy(cr);
  cairo_surface_flush(world->ownSurface);
  const Rect dst{at.v, at.h, SInt16(at.v + h), SInt16(at.h + w)};
  CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(GetPort()), &bounds, &dst, srcCopy, nullptr);
  DisposeGWorld(world);
}

GWorldPtr HTMLView::RenderToWorld(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxWorldSide || height > kMaxWorldSide) return nullptr;
  const Rect bounds{0, 0, SInt16(height), SInt16(width)};
  GWorldPtr world = nullptr;
  if (NewGWorld(&world, 32, &bounds) != noErr) return nullptr;
  cairo_t* cr = cairo_create(world->ownSurface);
  impl->DrawInto(cr, 0, 0, width, height);
  cairo_destroy(cr);
  cairo_surface_flush(world->ownSurface);
  return world;
}

std::string HTMLView::LinkAt(int x, int y) const {
  if (!impl->document || !impl->document->root()) return {};
  litehtml::element::ptr el = impl->document->root()->get_element_by_point(x, y, x, y);
  for (; el; el = el->parent()) {
    const char* tag = el->get_tagName();
    if (tag && std::string_view(tag) == "a") {
      const char* href = el->get_attr("href");
      if (href && *href) return href;
    }
  }
  return {};
}

std::string HTMLView::PlainText() const {
  if (!impl->document || !impl->document->root()) return {};
  std::string raw;
  CollectText(impl->document->root(), raw);
  return Tidy(raw);
}

void HTMLView::SelectAll() { allSelected = impl->selected = HasDocument(); }

void HTMLView::ClearSelection() { allSelected = impl->selected = false; }

}  // namespace plat

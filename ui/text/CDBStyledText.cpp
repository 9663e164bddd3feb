/*
 * Keeps a text together with its style ranges, moves both to and from a database stream, and turns
 * them into an HTML document. A range holds its font by family name, so font numbers are
 * translated on the way in and looked up again on the way out. The ranges live in an object list
 * that creates them through a factory when it is loaded. The HTML conversion maps character
 * offsets to bytes, finds the characters without a style, then walks the ranges in list order and
 * writes the tags that differ from one range to the next.
 */
#include "ui/text/CDBStyledText.h"

#include <unicode/uchar.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/Fonts.h"
#include "platform/text/Utf8.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/Colours.h"
#include "ui/controls/DrawUtils.h"
#include "ui/text/TextClassIds.h"
#include "util/text/HTMLText.h"

namespace {

// Bits of a face byte, tested one by one: a face of 3 is bold and italic.
constexpr unsigned char kBold = 1;
constexpr unsigned char kItalic = 2;
constexpr unsigned char kUnderline = 4;

bool SameColour(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
bool IsBlack(const RGBColor& c) { return c.red == 0 && c.green == 0 && c.blue == 0; }

std::string Hex(const RGBColor& c) {
  char hex[7];
  RGBColorToHex(&c, hex);
  return hex;
}

// The closing and opening tags for the change from `prev` to `next`; either
// may be absent (the start and the end of the text).
void StyleToHTMLTag(const CDBTextStyle* next, const CDBTextStyle* prev, std::string& closing, std::string& opening) {
  // The caller passes the same two strings for range after range, so what the last change left in
  // them must go first.
  closing.clear();
  opening.clear();
  if (next) {
    // A change of face alone keeps the open font and span. From Helvetica 12 black plain to the
    // same in bold, the closing string stays empty and the opening one holds just the bold tag.
    if (!prev || std::string_view(prev->fontName) != std::string_view(next->fontName) || prev->size != next->size ||
        !SameColour(prev->colour, next->colour)) {
      if (prev) closing = "</span></font>";
      const CString safe = HTMLSafeFontName(next->fontName);
      const std::string name(static_cast<const char*>(safe));
      // Black is left out of both the font tag and the span, so such text takes the page's own
      // text colour.
      const bool coloured = !IsBlack(next->colour);
      opening = "<font size=\"2\" ";
      // A name that lost all its characters to the filter leaves out the face attribute and the
      // font-family, instead of writing them empty.
      if (!name.empty()) opening += "face=\"" + name + "\" ";
      if (coloured) opening += "color=\"#" + Hex(next->colour) + "\" ";
      opening += "><span style=\"";
      if (!name.empty()) opening += "font-family: " + name + "; ";
      opening += "font-size: " + std::to_string(next->size) + "px; ";
      if (coloured) opening += "color: #" + Hex(next->colour) + "; ";
      opening += "\">";
    }
    // Italic, bold and underline open in this order and close below in the reverse one, so that
    // three faces which begin and end together nest properly.
    if ((next->face & kItalic) && (!prev || !(prev->face & kItalic))) opening += "<i>";
    if ((next->face & kBold) && (!prev || !(prev->face & kBold))) opening += "<b>";
    if ((next->face & kUnderline) && (!prev || !(prev->face & kUnderline))) opening += "<u>";
  }
  if (prev) {
    // Face tags close before a font change's close font was put first, so
    // they go after it; at the end of the text they close first.
    std::string faces;
    if ((prev->face & kUnderline) && (!next || !(next->face & kUnderline))) faces += "</u>";
    if ((prev->face & kBold) && (!next || !(next->face & kBold))) faces += "</b>";
    if ((prev->face & kItalic) && (!next || !(next->face & kItalic))) faces += "</i>";
    closing += faces;
    if (!next) closing += "</span></font>";
  }
}

// The byte offset of every character of the text, and the text's length
// after the last, so that character offsets index it directly.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  // For "aé", which is three bytes long, this gives 0, 1 and 3: two characters and the end. The
  // loop relies on the decoder moving pos forward at each call.
  std::vector<std::size_t> starts;
  std::size_t pos = 0;
  while (pos < text.size()) {
    starts.push_back(pos);
    plat::DecodeUtf8(text, &pos);
  }
  starts.push_back(text.size());
  return starts;
}

// By length: a range's text may hold a NUL, and what follows it is still
// the range's.
void AppendEncoded(std::string& body, std::string_view text) {
  const CString encoded = HTMLEncodeText(text);
  body.append(static_cast<const char*>(encoded), std::size_t(encoded.length()));
}

}  // namespace

// ---- CDBTextStyle

void* CDBTextStyle::GetBasedOn(short classId) {
  return classId == kClassCDBTextStyle ? this : CDBObject::GetBasedOn(classId);
}

CDBTextStyle* CDBTextStyle::Copy() { return new CDBTextStyle(*this); }

// The order and widths here are the stored format, and LoadDB must read the same sequence.
void CDBTextStyle::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreCString(fontName);
  stream->StoreChar(face);
  stream->StoreShort(size);
  stream->StoreRGBColor(&colour);
  stream->StoreLong(start);
  stream->StoreLong(end);
}

void CDBTextStyle::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  // The fields are read into locals and assigned after the last read, so a read that throws
  // halfway does not leave a mix of old and new style values.
  CString name;
  unsigned char newFace = 0;
  short newSize = 0;
  RGBColor newColour{};
  long newStart = 0, newEnd = 0;
  stream->LoadCString(name);
  stream->LoadChar(&newFace);
  stream->LoadShort(&newSize);
  stream->LoadRGBColor(&newColour);
  stream->LoadLong(&newStart);
  stream->LoadLong(&newEnd);
  fontName = name;
  face = newFace;
  size = newSize;
  colour = newColour;
  start = newStart;
  end = newEnd;
}

void CDBTextStyle::GetTextStyle(TextStyle* style, long* outStart, long* outEnd) {
  // A caller may pass null for what it does not need. The font number is looked up at each call,
  // because it holds just for the fonts installed here.
  if (style) {
    short font = 0;
    GetFontNumOrDefault(fontName, &font);
    style->tsFont = font;
    style->tsFace = face;
    style->tsSize = size;
    style->tsColor = colour;
  }
  if (outStart) *outStart = start;
  if (outEnd) *outEnd = end;
}

void CDBTextStyle::SetTextStyle(const TextStyle* style, long newStart, long newEnd) {
  // The style must not be null. The offsets are taken unchecked; ConvertToHtml cuts or drops
  // ranges that do not fit the text.
  const std::string family = plat::FontFamilyName(style->tsFont);
  fontName.SetStr(family.data(), long(family.size()));
  face = static_cast<unsigned char>(style->tsFace);
  size = style->tsSize;
  colour = style->tsColor;
  start = newStart;
  end = newEnd;
}

// ---- CDBStyledText

CDBObject* CDBStyledText_(unsigned short tag, long) {
  return tag == kTagTextStyle ? new CDBTextStyle : nullptr;
}

std::unique_ptr<CObjectList> CDBStyledText::NewStyleList() {
  auto list = std::make_unique<CObjectList>(true, false, false, false);
  // The factory has to be in place before LoadDB runs on the list, which needs it to make a range
  // from a stored tag.
  list->SetMasterProc(CDBStyledText_);
  return list;
}

CDBStyledText::CDBStyledText() : CDBObject(kTagStyledText), styles(NewStyleList()) {}

CDBStyledText::CDBStyledText(const CDBStyledText& other)
    : CDBObject(other), text(other.text), styles(other.styles->Copy()) {}

CDBStyledText::~CDBStyledText() = default;

void* CDBStyledText::GetBasedOn(short classId) {
  return classId == kClassCDBStyledText ? this : CDBObject::GetBasedOn(classId);
}

CDBStyledText* CDBStyledText::Copy() { return new CDBStyledText(*this); }

void CDBStyledText::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  // The flag asks for compression, and LoadDB must pass the same one.
  stream->StoreCString(text, true);
  styles->StoreDB(stream);
}

void CDBStyledText::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  CString newText;
  stream->LoadCString(newText, true);
  // Text and ranges are both read before a member changes. After the swap the local holds the old
  // list, which is deleted on return.
  std::unique_ptr<CObjectList> newStyles = NewStyleList();
  newStyles->LoadDB(stream);
  text = newText;
  styles.swap(newStyles);
}

// Null counts as empty text. The ranges are not touched, so they may reach past a shorter text
// until they are replaced.
void CDBStyledText::SetText(const char* newText) { text = newText ? newText : ""; }

long CDBStyledText::GetStyleRangeCount() { return styles->GetNumItems(); }

void CDBStyledText::AddStyleRange(TextStyle* style, long start, long end) {
  // The pointer keeps ownership until Append has succeeded; if that throws, the range is freed
  // here, and otherwise it belongs to the list.
  auto range = std::make_unique<CDBTextStyle>();
  range->SetTextStyle(style, start, end);
  styles->Append(range.get());
  range.release();
}

CDBTextStyle* CDBStyledText::GetStyleRangeObject(long index) {
  return static_cast<CDBTextStyle*>(styles->NthItem(index));
}

void CDBStyledText::GetStyleRange(long index, TextStyle* style, long* start, long* end) {
  GetStyleRangeObject(index)->GetTextStyle(style, start, end);
}

// An example: ten characters with ranges 2 to 4 and 4 to 7. Characters 0 and 1 go out plain, the
// two ranges follow with no gap between them, and 7 to 9 are written plain after the last tags
// close. An empty text still gives a complete document with an empty body.
CString CDBStyledText::ConvertToHtml() {
  std::string body;
  const std::string_view all(static_cast<const char*>(text), std::size_t(text.length()));
  if (!all.empty()) {
    const std::vector<std::size_t> starts = CharacterStarts(all);
    // The last entry is the end of the text and no character.
    const long characters = long(starts.size()) - 1;
    // The valid ranges in list order, each with its end cut to the text.
    struct Span {
      CDBTextStyle* style;
      long start, end;
    };
    std::vector<Span> spans;
    for (long i = 1, n = styles->GetNumItems(); i <= n; ++i) {
      auto* range = static_cast<CDBTextStyle*>(styles->NthItem(i));
      // In a text of 8 characters a range from 3 to 20 becomes 3 to 8, and one that starts at 8 is
      // dropped by the test below.
      const long end = range->end < characters ? range->end : characters;
      // A damaged record's range may begin before the text or past it.
      if (range->start < 0 || range->start >= end) continue;
      spans.push_back({range, range->start, end});
    }
    auto bytes = [&](long from, long to) {
      return all.substr(starts[std::size_t(from)], starts[std::size_t(to)] - starts[std::size_t(from)]);
    };
    // Which characters some range covers, counted once over all ranges.
    std::vector<long> depth(std::size_t(characters) + 1, 0);
    // Adding 1 at a start and taking 1 off at an end makes the running sum the number of ranges
    // over a character. For 2 to 4 and 4 to 7 the sum is 1 from 2 up to 6, and 0 elsewhere.
    for (const Span& s : spans) {
      ++depth[std::size_t(s.start)];
      --depth[std::size_t(s.end)];
    }
    for (std::size_t c = 1; c < depth.size(); ++c) depth[c] += depth[c - 1];
    auto covered = [&](long c) { return depth[std::size_t(c)] > 0; };
    // Characters before `to` that no range covers, from `from` on, encoded
    // and outside every font tag.
    auto writeUncovered = [&](long from, long to) {
      std::string gap;
      for (long c = from; c < to; ++c)
        if (!covered(c)) gap.append(bytes(c, c + 1));
      AppendEncoded(body, gap);
    };
    std::string closing, opening;
    const CDBTextStyle* prev = nullptr;
    long written = 0;  // every character before this one has been dealt with
    for (const Span& s : spans) {
      if (s.start > written) {
        // The list need not be sorted: characters skipped here may belong to a later range. The
        // font stays open unless one of them has no range.
        bool gap = false;
        for (long c = written; c < s.start && !gap; ++c) gap = !covered(c);
        if (gap) {
          StyleToHTMLTag(nullptr, prev, closing, opening);
          body += closing;
          // With no previous style, the next range opens its font anew even if it equals the one
          // just closed.
          prev = nullptr;
          writeUncovered(written, s.start);
        }
      }
      StyleToHTMLTag(s.style, prev, closing, opening);
      body += closing;
      body += opening;
      AppendEncoded(body, bytes(s.start, s.end));
      prev = s.style;
      // Moves forward and not back, so a range that ends earlier than one before it does not cause
      // plain characters to be written twice.
      if (s.end > written) written = s.end;
    }
    // With no valid range both styles are null here, and nothing is added.
    StyleToHTMLTag(nullptr, prev, closing, opening);
    body += closing;
    writeUncovered(written, characters);
  }
  const CString linked = HTMLInsertLinks(body.c_str());
  CString html = "<html>\r<head>\r</head>\r<body>\r";
  html += linked;
  html += "\r</body>\r</html>\r";
  return html;
}

// Null gives an empty name. The name Arial"; x comes out as Arial x, since the quote and the
// semicolon are dropped and the blank is kept.
CString HTMLSafeFontName(const char* name) {
  const std::string_view s = name ? name : "";
  std::string out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t from = pos;
    const plat::UInt32 c = plat::DecodeUtf8(s, &pos);
    // Letters and digits beyond ASCII are judged by ICU, so names in other scripts survive; kept
    // characters are copied with their original bytes.
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                      c == '-' || c == '_' || c == '.' ||
                      (c >= 0x80 && c != plat::kReplacementCharacter && u_isalnum(UChar32(c)));
    if (keep) out.append(s.substr(from, pos - from));
  }
  return CString(out.c_str(), long(out.size()));
}

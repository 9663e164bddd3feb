/*
 * Draws check boxes, wrapped or shortened text and pictures, and does the arithmetic for scaling
 * and alignment codes. Text is UTF-8, and the helpers at the top step by whole characters so that
 * no cut splits one. BuildDrawLines turns text into CR-separated lines and DrawLines draws them,
 * so both need the same font, width and indent. MyCreateAndDrawBitmapImage decodes a file into
 * memory through libjpeg before it touches the port. Functions that are given a port make it
 * current and then put the previous one back.
 */
#include "ui/controls/DrawUtils.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <jpeglib.h>

#include "framework/core/GUIScale.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/Images.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Shapes.h"
#include "platform/text/Utf8.h"

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr std::size_t kMaxLineBytes = 255;

// UTF-8 continuation bytes have the form 10xxxxxx: the mark E2 80 A6 is one lead byte and two of
// these.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the character starting at `s[at]`.
std::size_t CharLength(std::string_view s, std::size_t at) {
  std::size_t n = 1;
  while (at + n < s.size() && IsContinuation(static_cast<unsigned char>(s[at + n]))) ++n;
  return n;
}

// Start of the character that ends at `end`.
std::size_t PrevCharStart(std::string_view s, std::size_t end) {
  // `end` must be above 0, or the subtraction wraps.
  std::size_t at = end - 1;
  while (at > 0 && IsContinuation(static_cast<unsigned char>(s[at]))) --at;
  return at;
}

std::size_t CountChars(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += !IsContinuation(c);
  return n;
}

int Width(std::string_view s) { return plat::TextWidth(s); }

// Puts the pen and foreground colour back on scope exit, which covers the early return for an
// unchecked box. The port that was current at construction must be current again by then.
class SavedPen {
 public:
  SavedPen() {
    plat::GetPenState(&pen);
    plat::GetForeColor(&fore);
  }
  ~SavedPen() {
    plat::SetPenState(&pen);
    plat::RGBForeColor(&fore);
  }

 private:
  plat::PenState pen;
  RGBColor fore;
};

}  // namespace

void DrawCheckRect(short left, short top, bool checked, bool large, bool dimmed) {
  SavedPen saved;
  const short side = short(GUIScaleSize(large ? 12 : 9));
  const short p = short(GUIScaleSize(1));
  const Rect box{top, left, short(top + side), short(left + side)};
  plat::PenNormal();
  plat::PenSize(p, p);
  // The grey colours the cross as well as the frame.
  if (dimmed) {
    const RGBColor grey{kDimmedCheckGrey, kDimmedCheckGrey, kDimmedCheckGrey};
    plat::RGBForeColor(&grey);
  }
  plat::FrameRect(&box);
  const Rect inside{short(box.top + p), short(box.left + p), short(box.bottom - p), short(box.right - p)};
  plat::EraseRect(&inside);
  if (!checked) return;
  // The pen hangs below and right of its position, so the last position
  // that stays inside is a pen's width before the inside's far edges.
  plat::MoveTo(short(inside.left - p), short(inside.top - p));
  // With a side of 12 and p of 1, a large box at (0, 0) has an inside from 1 to 11. Both strokes
  // run between 0 and 10; where they touch the frame they have its colour.
  plat::LineTo(short(inside.right - p), short(inside.bottom - p));
  plat::MoveTo(short(inside.right - p), short(inside.top - p));
  plat::LineTo(short(inside.left - p), short(inside.bottom - p));
}

void SetIconRect(Rect* r, short left, short top, bool large) {
  const short side = short(GUIScaleSize(large ? 32 : 16));
  *r = Rect{top, left, short(top + side), short(left + side)};
}

CString BuildDrawLines(const CString& text, short width, short indent, short limit) {
  const std::string_view all(static_cast<const char*>(text), std::size_t(text.length()));
  std::string out;
  std::size_t pos = 0;
  short lines = 0;
  bool first = true;
  while (pos < all.size()) {
    const int allowed = width - (first ? indent : 0);
    first = false;
    // Take characters while the line fits; the one that makes it too wide
    // comes in and goes again below, as do all but one of a too-wide line.
    std::size_t end = pos;
    while (end < all.size() && all[end] != kCR && end - pos < kMaxLineBytes) {
      const std::size_t next = end + CharLength(all, end);
      // Whole characters count against the byte limit: a line of 254 bytes refuses a three-byte
      // character, which starts the next line.
      if (next - pos > kMaxLineBytes) break;
      end = next;
      if (Width(all.substr(pos, end - pos)) > allowed) break;
    }
    while (Width(all.substr(pos, end - pos)) > allowed && CountChars(all.substr(pos, end - pos)) > 1)
      end = PrevCharStart(all, end);
    // A line the width stopped that does not end with a space goes back to
    // just after its last space, when it has one after its first
    // character: also when its last word ends right at the width, so that
    // the next line never starts with the space after it.
    const bool midWord = end < all.size() && all[end] != kCR && all[end] != kLF && end > pos && all[end - 1] != ' ';
    // Where 8 characters fit, "hello world" is first cut to "hello wo", then goes back to "hello
    // ", leaving "world" for the next line. A space at the very start is passed over, since
    // breaking there would make a line of one space.
    if (midWord) {
      const std::size_t space = all.substr(pos, end - pos).rfind(' ');
      if (space != std::string_view::npos && space > 0) end = pos + space + 1;
    }
    const std::size_t start = pos;
    out.append(all.substr(pos, end - pos));
    ++lines;
    pos = end;
    if (pos < all.size() && all[pos] == kCR) ++pos;
    // CR LF counts as one break. A break right behind a line the width stopped is taken here too,
    // so it adds no empty line.
    if (pos < all.size() && all[pos] == kLF) ++pos;
    // Without progress the loop would never end. A line keeps one character however narrow the
    // width, so this is reached only when a single character with its continuation bytes exceeds
    // 255 bytes.
    if (pos == start) return text;  // not even one character fits
    if (limit > 0 && lines >= limit) break;
    // The CR goes in only when more text follows, so a final CR in the input adds no empty line.
    if (pos < all.size()) out.push_back(kCR);
  }
  return CString(out.data(), long(out.size()));
}

void DrawLines(const CString& text, short lineHeight, short width, short indent, short limit) {
  const std::string_view all(static_cast<const char*>(text), std::size_t(text.length()));
  Point pen;
  plat::GetPen(&pen);
  std::size_t pos = 0;
  short n = 0;
  while (pos <= all.size()) {
    std::size_t end = all.find(kCR, pos);
    if (end == std::string_view::npos) end = all.size();
    const int allowed = width - (n == 0 ? indent : 0);
    std::size_t cut = end;
    // Lines that BuildDrawLines broke for the same font, width and indent pass unchanged; this
    // shortens text broken some other way.
    while (Width(all.substr(pos, cut - pos)) > allowed && CountChars(all.substr(pos, cut - pos)) > 2)
      cut = PrevCharStart(all, cut);
    // Each line is placed from the position read at the start, because drawing text moves the pen.
    plat::MoveTo(short(pen.h + (n == 0 ? indent : 0)), short(pen.v + n * lineHeight));
    plat::DrawText(all.substr(pos, cut - pos));
    ++n;
    if ((limit > 0 && n >= limit) || end == all.size()) break;
    pos = end + 1;
  }
}

void BuildAndDrawLines(const CString& text, short width, short limit) {
  plat::FontInfo info;
  plat::GetFontInfo(&info);
  const short height = short(info.ascent + info.descent + info.leading);
  DrawLines(BuildDrawLines(text, width, 0, limit), height, width, 0, limit);
}

// The buffer may need one byte more than the text had: "abc" takes 3 bytes, but "a" and the
// three-byte mark take 4.
void TruncStringWidth(unsigned char* text, short width) {
  const std::string whole(plat::PStringView(text));
  if (Width(whole) <= width || CountChars(whole) <= 2) return;
  // What is kept of the text; the mark takes the place of its last kept
  // character and stands for the rest. One character at least is kept.
  std::string kept = whole.substr(0, PrevCharStart(whole, whole.size()));
  const std::size_t markSize = std::strlen(kTruncMark);
  // The body runs once before the first test, so two characters have gone by then: "abcdef"
  // becomes "abcd" and the mark. From 255 one-byte characters that leaves 253 + 3 = 256 bytes, so
  // one more goes.
  do {
    kept.resize(PrevCharStart(kept, kept.size()));
  } while (CountChars(kept) > 1 && (kept.size() + markSize > 255 || Width(kept + kTruncMark) > width));
  plat::SetPString(text, kept + kTruncMark);
}

// Left is the default in both directions, so an unknown command sent through AlignConstToCmd comes
// back as 41.
short AlignCmdToConst(long command) {
  switch (command) {
    case 40: return 2;
    case 42: return 1;
    case 43: return 3;
    default: return 0;
  }
}

long AlignConstToCmd(short code) {
  switch (code) {
    case 1: return 42;
    case 2: return 40;
    case 3: return 43;
    default: return 41;
  }
}

// Multiplying first keeps the precision, here and in the three functions below: 5 scaled by 2/3 is
// 10 / 3 = 3, while 2 / 3 taken first would give 0. `divisor` must not be 0, and results must fit
// the type they are cast to.
void ScaleRect(Rect* r, long multiplier, long divisor) {
  r->top = short(r->top * multiplier / divisor);
  r->left = short(r->left * multiplier / divisor);
  r->bottom = short(r->bottom * multiplier / divisor);
  r->right = short(r->right * multiplier / divisor);
}

void ScaleLongRect(LongRect* r, long multiplier, long divisor) {
  r->top = std::int32_t(r->top * multiplier / divisor);
  r->left = std::int32_t(r->left * multiplier / divisor);
  r->bottom = std::int32_t(r->bottom * multiplier / divisor);
  r->right = std::int32_t(r->right * multiplier / divisor);
}

void ScalePoint(Point* pt, long multiplier, long divisor) {
  pt->h = short(pt->h * multiplier / divisor);
  pt->v = short(pt->v * multiplier / divisor);
}

void ScaleLongPoint(LongPt* pt, long multiplier, long divisor) {
  pt->h = std::int32_t(pt->h * multiplier / divisor);
  pt->v = std::int32_t(pt->v * multiplier / divisor);
}

bool GetFontNumOrDefault(const CString& name, short* font) {
  const std::string_view n(static_cast<const char*>(name), std::size_t(name.length()));
  plat::SInt16 family = 0;
  // Number 0 belongs to the system font, so that name is settled by the comparison below. On a
  // false result *font still holds the system font.
  if (plat::FindFontFamily(n, &family) && family > 0) {
    *font = family;
    return true;
  }
  *font = plat::systemFont;
  return n == plat::FontFamilyName(plat::systemFont);
}

// Plays three picture resources and reads no JPEG data. For `r` from 0 to 100 across, the parts
// span 0 to 6, 6 to 94 and 94 to 100, so `r` should be at least 12 wide. The bottom moves down
// with the top, which keeps the height.
void DrawJPEG(plat::GrafPtr window, const Rect* r) {
  plat::GrafPtr saved = plat::GetPort();
  plat::SetPort(window);
  const short top = short(r->top + 1);
  const short bottom = short(r->bottom + 1);
  const Rect parts[] = {
      {top, r->left, bottom, short(r->left + kBarEndWidth)},
      {top, short(r->left + kBarEndWidth), bottom, short(r->right - kBarEndWidth)},
      {top, short(r->right - kBarEndWidth), bottom, r->right},
  };
  const short ids[] = {kBarLeftPict, kBarMiddlePict, kBarRightPict};
  for (int i = 0; i < 3; ++i)
    if (plat::PicHandle pic = plat::GetPicture(ids[i])) plat::DrawPicture(pic, &parts[i]);
  plat::SetPort(saved);
}

namespace {

// `mgr` has to stay the first member: OnJpegError receives a pointer to it and casts that to the
// whole struct to reach `jump`.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, so this jumps to the setjmp in DecodeJpeg, which
// must run before the first call that can fail.
void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void QuietJpegMessage(j_common_ptr) {}

// Decodes into 0x00RRGGBB words; false on any error. Only plain data lives
// across the jump, so nothing needs unwinding.
bool DecodeJpeg(std::FILE* file, std::vector<plat::UInt32>* pixels, int* width, int* height) {
  jpeg_decompress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = QuietJpegMessage;
  JSAMPLE* row = nullptr;
  if (setjmp(err.jump)) {
    std::free(row);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // Belongs between these two calls: jpeg_read_header picks a default colour space, and
  // jpeg_start_decompress acts on the one set. RGB output is what makes a row three bytes a pixel.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *width = int(info.output_width);
  *height = int(info.output_height);
  pixels->assign(std::size_t(*width) * std::size_t(*height), 0);
  row = static_cast<JSAMPLE*>(std::malloc(std::size_t(*width) * 3));
  if (!row) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    // Read beforehand, because jpeg_read_scanlines advances output_scanline.
    const int y = int(info.output_scanline);
    JSAMPROW rows[] = {row};
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < *width; ++x)
      (*pixels)[std::size_t(y) * std::size_t(*width) + std::size_t(x)] =
          (plat::UInt32(row[3 * x]) << 16) | (plat::UInt32(row[3 * x + 1]) << 8) | row[3 * x + 2];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::free(row);
  return true;
}

}  // namespace

bool MyCreateAndDrawBitmapImage(plat::GrafPtr context, const Rect* r, const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::vector<plat::UInt32> pixels;
  int w = 0, h = 0;
  const bool ok = DecodeJpeg(file, &pixels, &w, &h);
  std::fclose(file);
  // Rect holds shorts, so a longer side would not fit `bounds`. The port is still untouched here,
  // so a failure draws nothing.
  if (!ok || w <= 0 || h <= 0 || w > 32767 || h > 32767) return false;
  plat::BitMap bits;
  // `bits` only points into `pixels`, whose rows follow one another without padding; the vector
  // has to outlive CopyBits.
  bits.baseAddr = reinterpret_cast<Ptr>(pixels.data());
  bits.rowBytes = plat::BitMapRowBytes(w, 32);
  bits.bounds = Rect{0, 0, short(h), short(w)};
  bits.pixelSize = 32;
  plat::GrafPtr saved = plat::GetPort();
  plat::SetPort(context);
  plat::CopyBits(&bits, plat::GetPortBitMapForCopyBits(context), &bits.bounds, r, plat::srcCopy, nullptr);
  plat::SetPort(saved);
  return true;
}

#pragma once
// Reading a laid-out record print-out back: its texts as printed lines
// (every text at the same height joined from left to right, a text of
// several lines giving a line each) with the height each line starts at,
// and the bands of ink down a page printed into a PDF, to hold against
// those lines.

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/records/CDisplayPane.h"
#include "platform/memory/Memory.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/text/CEditTextPrint.h"

namespace displaytest {

struct PrintedLine {
  long top = 0;
  std::string text;
};

struct PlacedText {
  long top, left;
  int order;  // for equal places, the order of making
  std::string text;
};

// A pane's place in its enclosure and its size.
inline Rect PaneFrame(CPane* pane) {
  long h = 0, v = 0, width = 0, height = 0;
  pane->GetEnclPosition(&h, &v);
  pane->GetLengths(&width, &height);
  return Rect{short(v), short(h), short(v + height), short(h + width)};
}

inline std::string TextOf(CEditTextPrint* pane) {
  Handle h = pane->GetTextHandle();
  return h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string();
}

inline void CollectTexts(CDisplayPane* pane, long left, long top, std::vector<PlacedText>* out) {
  for (long r = 1; r <= pane->GetNumRows(); ++r) {
    CDisplayRow* row = pane->GetNthRow(r);
    for (long f = 1; f <= row->GetNumFields(); ++f) {
      CPane* sub = row->GetNthField(f)->GetPane();
      if (!sub) continue;
      long h = 0, v = 0;
      sub->GetEnclPosition(&h, &v);
      if (auto* nested = dynamic_cast<CDisplayPane*>(sub)) {
        CollectTexts(nested, left + h, top + v, out);
      } else if (auto* title = dynamic_cast<CTextPane*>(sub)) {
        const std::string text = static_cast<const char*>(title->GetString());
        // Labels sit one pixel below their values.
        if (!text.empty()) out->push_back({top + v - 1, left + h, int(out->size()), text});
      } else if (auto* text = dynamic_cast<CEditTextPrint*>(sub)) {
        const std::string all = TextOf(text);
        std::size_t start = 0;
        for (long line = 0; start <= all.size(); ++line) {
          std::size_t end = all.find_first_of("\r\n", start);
          if (end == std::string::npos) end = all.size();
          const long offset = line == 0 ? 0 : text->GetHeight(1, line);
          if (end > start) out->push_back({top + v + offset, left + h, int(out->size()), all.substr(start, end - start)});
          start = end + 1;
        }
      }
    }
  }
}

// The pane's texts as printed lines, top to bottom.
inline std::vector<PrintedLine> PrintedLines(CDisplayPane* pane) {
  std::vector<PlacedText> texts;
  CollectTexts(pane, 0, 0, &texts);
  std::sort(texts.begin(), texts.end(), [](const PlacedText& a, const PlacedText& b) {
    return a.top != b.top ? a.top < b.top : a.left != b.left ? a.left < b.left : a.order < b.order;
  });
  std::vector<PrintedLine> lines;
  for (const PlacedText& t : texts) {
    if (!lines.empty() && lines.back().top == t.top)
      lines.back().text += " " + t.text;
    else
      lines.push_back({t.top, t.text});
  }
  return lines;
}

inline std::string Joined(const std::vector<PrintedLine>& lines) {
  std::string all;
  for (const PrintedLine& l : lines) all += l.text + "\n";
  return all;
}

// The tops of the bands of inked pixel rows of page 1 of `pdf`, rendered
// at 72 dots an inch (a pixel a point); empty when it cannot be read.
inline std::vector<long> InkBandTops(const std::filesystem::path& pdf) {
  std::vector<long> tops;
  const std::filesystem::path stem = pdf.parent_path() / (pdf.stem().string() + "-page");
  const std::string command = "pdftoppm -r 72 -png -singlefile -f 1 -l 1 '" + pdf.string() + "' '" +
                              stem.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return tops;
  cairo_surface_t* png = cairo_image_surface_create_from_png((stem.string() + ".png").c_str());
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return tops;
  }
  const int width = cairo_image_surface_get_width(png), height = cairo_image_surface_get_height(png);
  bool inBand = false;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const plat::UInt32*>(cairo_image_surface_get_data(png) +
                                                            y * cairo_image_surface_get_stride(png));
    bool inked = false;
    for (int x = 0; x < width && !inked; ++x) {
      const plat::UInt32 px = row[x] & 0xFFFFFF;
      inked = ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF) < 3 * 0xC0;
    }
    if (inked && !inBand) tops.push_back(y);
    inBand = inked;
  }
  cairo_surface_destroy(png);
  return tops;
}

}  // namespace displaytest

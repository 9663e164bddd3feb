#pragma once
// An HTML document shown in a port. Mail from anyone comes through here, so
// the view loads nothing: images, style sheets (<link>, @import, url()),
// fonts and frames named by an address are never fetched, and scripts never
// run. An image keeps the size its attributes or style give it, or none.
// The base style is our own master style sheet, resource 'TEXT'
// kHTMLMasterStyleSheet.
//
// Documents the layout engine would choke on (nesting deeper than
// kHTMLMaxDepth, more than kHTMLMaxBytes of source, table cells spanning
// more than kHTMLMaxTableCells grid places, more than kHTMLMaxShrinkNesting
// table cells, inline blocks, floats or absolutely placed boxes inside one
// another) are shown as their plain text instead.

#include <memory>
#include <string>
#include <string_view>

#include "platform/draw/GrafPort.h"
#include "platform/types.h"

namespace plat {

constexpr SInt16 kHTMLMasterStyleSheet = 400;
constexpr int kHTMLMaxDepth = 200;
constexpr std::size_t kHTMLMaxBytes = 4 * 1024 * 1024;
constexpr long kHTMLMaxTableCells = 2000000;
constexpr int kHTMLMaxShrinkNesting = 10;
// Column and row spans of table cells are cut to this.
constexpr int kHTMLMaxSpan = 100;

class HTMLView {
 public:
  HTMLView();
  ~HTMLView();
  HTMLView(const HTMLView&) = delete;
  HTMLView& operator=(const HTMLView&) = delete;

  // Whether documents can be shown: the master style sheet is among the
  // resources. Without it every page would lose its base style.
  static bool Available();

  // Parses UTF-8 text (invalid bytes become replacement characters) and
  // lays it out at the last width. The selection is cleared.
  void SetHTML(std::string_view html);
  bool HasDocument() const;
  // True when the last text was too deep or too large and is shown plainly.
  bool ShownPlainly() const { return plainly; }

  // Lays the document out for a view `width` wide and `height` high (the
  // height matters only to the style's viewport units and media queries).
  void Layout(int width, int height);
  // The laid-out document's size; at least the width laid out at when the
  // document is narrower, 0 × 0 without a document.
  int Width() const;
  int Height() const;

  // Draws `docArea` (document coordinates) with its top-left at `at` in the
  // current port, clipped as the port clips. White where there is nothing.
  void Draw(const Rect& docArea, Point at);
  // Draws the document's top-left width × height into a new 32-bit
  // off-screen world whose bounds are (0, 0, height, width); the caller
  // disposes of it. Null when the size is empty or too large.
  GWorldPtr RenderToWorld(int width, int height);

  // The address of the link at a document point; empty when none.
  std::string LinkAt(int x, int y) const;
  // The text a reader sees: blocks and line breaks end lines (CR), runs of
  // blanks collapse, hidden parts (head, style, script) are left out.
  std::string PlainText() const;

  void SelectAll();
  void ClearSelection();
  bool AllSelected() const { return allSelected; }

  struct Impl;

 private:
  std::unique_ptr<Impl> impl;
  bool plainly = false;
  bool allSelected = false;
};

// Whether the text must be shown plainly: more than kHTMLMaxBytes, tags
// that could nest deeper than kHTMLMaxDepth, or tables whose rows times
// their widest row (column spans counted, row spans added) pass
// kHTMLMaxTableCells. Counted on the raw tags, as a parser that closes
// nothing early would nest them, so it errs on the plain side.
bool HTMLNeedsPlainView(std::string_view html);

}  // namespace plat

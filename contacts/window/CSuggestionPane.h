#pragma once
// The quote pane's suggestion pane: a read-only styled text that shows, for
// each product line added to the quote, the line's name in bold and the
// suggestions text of its product, with the links underlined (blue on a
// colour screen) and their braces all but hidden. A click on a link adds
// the linked product to the quote through the quote pane's quick add.
//
// Each block of the text has a record: where it starts, its length with
// the separator in front of the next block, and the code of the product
// that brought it, so a second line of that product scrolls back to its
// block instead of adding it again. The oldest blocks go once the text
// passes kMaxSuggestionChars.
//
// Made from an item list: a text item "@{" makes it. The farm asks
// gTemplateItemMaker for TemplateItemKind::kSuggestions, and the
// application answers with MakeSuggestionPane below (the farm gives it
// font 3, size 9 and a frame border). A program or test without the
// application sets a TemplateItemMaker that answers kSuggestions with
// MakeSuggestionPane. The quote pane then finds it by its item id and calls
// SetQuotePane; until then a click does nothing.

#include <string>

#include "ui/text/CStyleText.h"

class CArray;
class CCustQuoteDisplay;
class CPane;
class CQuoteEntry;
class CString;
class CTEMPLFarm;

constexpr short kClassCSuggestionPane = 10191;

// Past this many characters the oldest blocks are removed (the newest stays).
constexpr long kMaxSuggestionChars = 5000;

// One block of the pane.
struct SuggestionRecord {
  long start = 0;             // offset of the block's first character (the line's name)
  long length = 0;            // its characters plus the separator the next block puts in front
  CString* code = nullptr;    // owned: the product code of the line that brought it
};

// The records' search: 0 when both records' codes are the same bytes, else 1.
long FindSuggestion(const void* record, const void* other);

class CSuggestionPane : public CStyleText {
 public:
  // Sizes unscaled; elastic across, fixed in height; not editable,
  // selectable and styled; never the target.
  CSuggestionPane(CPane* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v);
  // The records and their codes go first, then the text.
  ~CSuggestionPane() override;

  void* GetBasedOn(short classId) override;

  // Not owned; null takes the pane's clicks away.
  void SetQuotePane(CCustQuoteDisplay* pane) { quotePane = pane; }
  CCustQuoteDisplay* GetQuotePane() const { return quotePane; }
  // Every record (newest first) with its code, the scroll back to the top
  // without drawing, and the text.
  void ClearSuggestions();
  // Appends the block of the line's product suggestions; nothing for a
  // product without suggestions, and a scroll back to the block of a code
  // already shown.
  void AddSuggestion(CQuoteEntry* line);
  // True when the point (frame coordinates) lies on a link's inner text;
  // *start and *end get the offsets of its braces.
  bool GetLinkBounds(LongPt* point, long* start, long* end);

  // A click on a link hands its inner text to the quote pane's quick add.
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  // The open-link cursor over a link.
  void AdjustCursor(Point where, plat::RgnHandle mouseRgn) override;
  // The panel's fill works out its holes again.
  void ResizeFrame(Rect* delta) override;

  // The blocks shown, oldest first; 0 before the first suggestion.
  long GetSuggestionCount() const;
  // Block `index` (from 1).
  SuggestionRecord GetSuggestion(long index) const;
  // The whole text as UTF-8.
  std::string GetSuggestionText();

 protected:
  // Hands a clicked link's inner text to the quote pane's quick add.
  virtual void FollowLink(const char* quickAddText);

 private:
  // Whether the screen the pane is on shows more than 3 bits per pixel.
  bool UseColour();
  // Removes the oldest block while the text is too long and more than one remains.
  void TrimSuggestions();
  // Styles the links of the suggestions text that starts at `from`.
  void StyleLinks(long from, bool colour);

  CArray* records = nullptr;                 // owned; made on the first suggestion
  CCustQuoteDisplay* quotePane = nullptr;    // not owned
};

// Makes the pane for an item list's "@{" item, inside `enclosure` with the
// farm as its supervisor; null when the enclosure is no pane.
CView* MakeSuggestionPane(CView* enclosure, CTEMPLFarm* farm, long width, long height, long h, long v);

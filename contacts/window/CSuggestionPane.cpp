/*
 * Keeps a styled text and an array of block records in step. AddSuggestion appends a block with
 * its record, TrimSuggestions takes blocks off the front and moves the offsets of the rest, and
 * ClearSuggestions empties both. Links are not recorded: styling and hit testing each find them
 * again in the characters of the text. Direct edits and style changes of the text engine run
 * inside a TXNPrepare scope. A click marks the link as used and then passes its text on to the
 * quote pane.
 */
#include "contacts/window/CSuggestionPane.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "contacts/window/CCustQuoteDisplay.h"
#include "framework/core/CArray.h"
#include "framework/core/CString.h"
#include "framework/core/Failures.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewClassIds.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowClassIds.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/DrawTypes.h"
#include "platform/text/Utf8.h"
#include "products/records/ProductSuggestions.h"
#include "quotes/records/CQuoteEntry.h"
#include "ui/PaneServices.h"
#include "ui/controls/CDateLookBtn.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/text/TXNPrepare.h"

namespace {

constexpr short kSuggFont = 3;
constexpr short kSuggSize = 9;
// The braces of a link shrink to this size, all but hiding them.
constexpr short kSuggBraceSize = 1;
// The records array grows by this many slots.
constexpr short kSuggGrowStep = 3;
// Colour only where the screen shows more than this many bits per pixel.
constexpr short kSuggColourDepth = 3;
// A used link: italic and underlined.
constexpr short kSuggUsedLinkFace = plat::italic | plat::underline;
constexpr RGBColor kSuggLinkBlue{0, 0, 0xFFFF};
constexpr RGBColor kSuggBlack{0, 0, 0};

TextStyle SuggStyle(short face, short size = kSuggSize) {
  TextStyle style;
  style.tsFont = kSuggFont;
  style.tsFace = plat::Style(face);
  style.tsSize = size;
  style.tsColor = kSuggBlack;
  return style;
}

plat::TextOffset SuggOffset(long offset) { return plat::TextOffset(offset); }

}  // namespace

// Records without a code match nothing, not even each other. The comparison is of bytes, so upper
// and lower case differ.
long FindSuggestion(const void* record, const void* other) {
  const auto* a = static_cast<const SuggestionRecord*>(record);
  const auto* b = static_cast<const SuggestionRecord*>(other);
  if (!a->code || !b->code) return 1;
  return std::strcmp(*a->code, *b->code) == 0 ? 0 : 1;
}

CSuggestionPane::CSuggestionPane(CPane* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v)
    : CStyleText(enclosure, supervisor, width, height, h, v, sizELASTIC, sizFIXEDSTICKY, -1, false, false, false) {
  Specify(false, true, true);
  SetCanBeGopher(false);
}

// The array's slots hold only pointers to the codes, so each code is deleted before the array that
// leads to it.
CSuggestionPane::~CSuggestionPane() {
  if (!records) return;
  const long count = records->GetNumItems();
  for (long i = 1; i <= count; ++i) {
    SuggestionRecord record;
    records->GetArrayItem(&record, i);
    delete record.code;
  }
  delete records;
  records = nullptr;
}

// Answers for its own class id and passes other ids up the chain, so an ancestor's id is answered
// by that ancestor.
void* CSuggestionPane::GetBasedOn(short classId) {
  return classId == kClassCSuggestionPane ? this : CStyleText::GetBasedOn(classId);
}

long CSuggestionPane::GetSuggestionCount() const { return records ? records->GetNumItems() : 0; }

// An index out of range gives an empty record with a null code. Otherwise the code still belongs
// to the pane: the caller must not delete it, nor keep it past the next trim or clear.
SuggestionRecord CSuggestionPane::GetSuggestion(long index) const {
  SuggestionRecord record;
  if (records && index >= 1 && index <= records->GetNumItems()) records->GetArrayItem(&record, index);
  return record;
}

std::string CSuggestionPane::GetSuggestionText() { return textObject ? textObject->GetText() : std::string(); }

void CSuggestionPane::ClearSuggestions() {
  if (records) {
    // From the last to the first, so that a deletion does not move the records still to come. The
    // array itself stays for the next suggestion.
    for (long i = records->GetNumItems(); i >= 1; --i) {
      SuggestionRecord record;
      records->GetArrayItem(&record, i);
      records->DeleteItem(i);
      delete record.code;
    }
  }
  LongPt top{0, 0};
  ScrollTo(&top, false);
  SetTextPtr("", 0);
}

bool CSuggestionPane::UseColour() {
  LongRect r{0, 0, 0, 0};
  GetFrame(&r);
  Rect global{};
  FrameToGlobalR(&r, &global);
  // Stays 1, which means no colour, if the call below leaves it alone. A depth of 4 is the first
  // that gives colour.
  short depth = 1;
  GetScreenDepth(&depth, &global);
  return depth > kSuggColourDepth;
}

void CSuggestionPane::AddSuggestion(CQuoteEntry* line) {
  if (!line || !textObject) return;
  const CString suggestions = line->GetListSuggestions();
  if (suggestions.IsEmpty()) return;
  CString code = line->GetProdCode();
  const CString name = line->GetName();
  const bool colour = UseColour();

  if (records) {
    // The probe only borrows the local code for the search and is never added, so nothing here has
    // to be freed.
    SuggestionRecord probe{0, 0, &code};
    const long found = records->Search(&probe, FindSuggestion);
    if (found > 0) {
      // The block shows already: bring its first line to the top, add
      // nothing. The character's point is on its baseline, so the first
      // block comes out just above 0 and goes to the top as well.
      const SuggestionRecord shown = GetSuggestion(found);
      LongPt at;
      GetCharPoint(shown.start, &at);
      LongPt to{std::int32_t(std::max(0L, long(at.v) - GetHeight(0, 1))), 0};
      ScrollTo(&to, true);
      return;
    }
  } else {
    records = new CArray(long(sizeof(SuggestionRecord)), kSuggGrowStep);
  }

  long start = 0;
  long textStart = 0;
  {
    // Covers only the insertions. StyleLinks opens a scope of its own, and the selection and
    // measuring further down come after both have ended.
    TXNPrepare prepare(this);
    plat::TextEngine& engine = *textObject;
    if (engine.GetLength() > 0) {
      // The separator counts with the block before it.
      const plat::TextOffset at = engine.GetLength();
      FailOSErr(engine.ReplaceText(at, at, "\r"));
      FailOSErr(engine.SetStyle(doAll, SuggStyle(plat::bold), at, at + 1));
    }
    // Taken after the separator, so the block starts at its name and the return in front belongs
    // to the block before.
    start = engine.GetLength();
    FailOSErr(engine.ReplaceText(SuggOffset(start), SuggOffset(start),
                                 std::string_view(name, std::size_t(name.length()))));
    const plat::TextOffset nameEnd = engine.GetLength();
    FailOSErr(engine.ReplaceText(nameEnd, nameEnd, "\r"));
    textStart = engine.GetLength();
    FailOSErr(engine.ReplaceText(SuggOffset(textStart), SuggOffset(textStart),
                                 std::string_view(suggestions, std::size_t(suggestions.length()))));
    FailOSErr(engine.SetStyle(doAll, SuggStyle(plat::bold), SuggOffset(start), nameEnd));
    FailOSErr(engine.SetStyle(doAll, SuggStyle(plat::normal), nameEnd, engine.GetLength()));
  }
  // Braces in the line's name are shown as written.
  StyleLinks(textStart, colour);

  const long length = GetLength();
  SetSelection(length, length, false);
  HideSelection(true, false);
  // The extra 1 is the separator the next block will bring. A first block with a name of 4, the
  // return and 10 characters of suggestions has start 0 and length 16: the separator goes to 15
  // and the next block starts at 16.
  SuggestionRecord record{start, (length - start) + 1, new CString(code)};
  // The array owns the code only once Add has succeeded; until then a failure must free it here.
  try {
    records->Add(&record);
  } catch (...) {
    delete record.code;
    throw;
  }
  TrimSuggestions();

  // Measured after the trim, so that the bounds and the scroll below fit the text that is left.
  CalcTERects();
  AdjustBounds();
  // Brings the end of the text to the pane's bottom edge: text 300 high in a pane 80 high scrolls
  // to 220, and text that fits stays at 0.
  LongPt bottom{std::int32_t(std::max(0L, GetHeight(0, 0x7FFF) - height)), 0};
  ScrollTo(&bottom, false);
  Refresh();
  if (auto* window = static_cast<CWindow*>(GetWindow() ? GetWindow()->GetBasedOn(kClassCWindow) : nullptr))
    window->Update();
}

void CSuggestionPane::StyleLinks(long from, bool colour) {
  plat::TextEngine& engine = *textObject;
  // Links are looked for in whole characters, not UTF-8 bytes, to match the engine's offsets: an
  // accented letter of two bytes in front of a link moves it by one, not two.
  const std::u32string chars = SuggestionChars(engine.GetText(SuggOffset(from), plat::kTextEnd));
  TextStyle brace = SuggStyle(plat::normal, kSuggBraceSize);
  TextStyle inner = SuggStyle(plat::underline);
  if (colour) inner.tsColor = kSuggLinkBlue;
  TXNPrepare prepare(this);
  for (const SuggestionLink& link : FindSuggestionLinks(chars)) {
    // The link's offsets count from `from`. With `from` 20 and braces at 3 and 8, the braces are
    // at 23 and 28, and the inner text runs from 24 up to, not including, 28.
    const plat::TextOffset open = SuggOffset(from + link.open);
    const plat::TextOffset close = SuggOffset(from + link.close);
    FailOSErr(engine.SetStyle(doSize, brace, open, open + 1));
    FailOSErr(engine.SetStyle(doSize, brace, close, close + 1));
    FailOSErr(engine.SetStyle(plat::TextStyleMode(doFace | (colour ? doColor : 0)), inner, open + 1, close));
  }
}

void CSuggestionPane::TrimSuggestions() {
  // A single block stays even when it alone is over the limit, so the record removed always has a
  // successor and its separator is really in the text.
  while (GetLength() > kMaxSuggestionChars && records->GetNumItems() > 1) {
    SuggestionRecord oldest;
    records->GetArrayItem(&oldest, 1);
    records->DeleteItem(1);
    delete oldest.code;
    {
      TXNPrepare prepare(this);
      // Goes with its separator, so the next block's name becomes the first character of the text.
      FailOSErr(textObject->ReplaceText(SuggOffset(oldest.start), SuggOffset(oldest.start + oldest.length), ""));
    }
    // The remaining offsets move down by what was removed: after a first block of 16, the one that
    // started at 16 starts at 0. Without this, the scroll back and the next trim would use wrong
    // places.
    const long count = records->GetNumItems();
    for (long i = 1; i <= count; ++i) {
      SuggestionRecord record;
      records->GetArrayItem(&record, i);
      record.start -= oldest.length;
      records->SetArrayItem(&record, i);
    }
  }
}

bool CSuggestionPane::GetLinkBounds(LongPt* point, long* start, long* end) {
  if (!point || !textObject) return false;
  long offset = GetCharOffset(point);
  const long length = GetLength();
  if (offset < 0) return false;
  // The engine answers the nearest boundary; the character under the point
  // is the one before it when the point lies left of that boundary.
  if (offset > 0) {
    LongPt at;
    GetCharPoint(offset, &at);
    // At the start of a wrapped line the character before the boundary is on the line above, so
    // stepping back would hit a character far from the point.
    const bool sameLine =
        textObject->LineOfOffset(SuggOffset(offset - 1)) == textObject->LineOfOffset(SuggOffset(offset));
    if (point->h < at.h && sameLine) --offset;
  }
  // At the end of the text there is no character under the point.
  if (offset >= length) return false;
  const std::u32string chars = SuggestionChars(textObject->GetText());
  return SuggestionLinkAt(chars, offset, start, end);
}

void CSuggestionPane::DoClick(EventRef event, Point where, short modifiers, long when) {
  if (!quotePane) return;
  LongPt point;
  QDToFrame(where, &point);
  long open = 0, close = 0;
  if (!GetLinkBounds(&point, &open, &close)) {
    CStyleText::DoClick(event, where, modifiers, when);
    return;
  }
  const std::string inner = textObject->GetText(SuggOffset(open + 1), SuggOffset(close));
  // The cut gets a string of its own, so that c_str() ends where the cut does.
  const std::string quickAdd(plat::Utf8Cut(inner, kMaxSuggestionLinkBytes));
  {
    // The link is marked as used.
    TextStyle used = SuggStyle(kSuggUsedLinkFace);
    // On a colour screen the used link also turns from blue to black; elsewhere only its face
    // changes.
    const bool colour = UseColour();
    TXNPrepare prepare(this);
    FailOSErr(textObject->SetStyle(plat::TextStyleMode(doFace | (colour ? doColor : 0)), used,
                                   SuggOffset(open + 1), SuggOffset(close)));
  }
  SetSelection(open + 1, open + 1, false);
  HideSelection(true, false);
  Refresh();
  // Comes last because the quick add can bring a new block and a trim, after which `open` and
  // `close` would no longer fit the text.
  FollowLink(quickAdd.c_str());
}

void CSuggestionPane::FollowLink(const char* quickAddText) {
  if (quotePane) quotePane->OpenQuickAdd(quickAddText);
}

void CSuggestionPane::AdjustCursor(Point where, plat::RgnHandle mouseRgn) {
  LongPt point;
  WindToFrame(where, &point);
  long open = 0, close = 0;
  // Without a link cursor the search for a link is skipped and the base class sets the cursor.
  if (gOpenLink != 0 && GetLinkBounds(&point, &open, &close)) {
    plat::SetCursorID(gOpenLink);
    return;
  }
  CStyleText::AdjustCursor(where, mouseRgn);
}

void CSuggestionPane::ResizeFrame(Rect* delta) {
  // The base class resizes first, so the enclosure works out its holes from the new frame.
  CStyleText::ResizeFrame(delta);
  if (auto* pane = enclosure ? static_cast<CPane*>(enclosure->GetBasedOn(kClassCPane)) : nullptr)
    ResetHoles(pane->GetEnvironment());
}

CView* MakeSuggestionPane(CView* enclosure, CTEMPLFarm* farm, long width, long height, long h, long v) {
  auto* pane = enclosure ? static_cast<CPane*>(enclosure->GetBasedOn(kClassCPane)) : nullptr;
  if (!pane) return nullptr;
  return new CSuggestionPane(pane, farm, width, height, h, v);
}

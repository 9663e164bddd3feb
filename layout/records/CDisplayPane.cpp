/*
 * Stacks rows of panes down a display pane and divides each row's width among its fields. The
 * label-and-value builders create panes and append fields; final places and sizes are settled by
 * BuildDisplay, which runs after each ChangeSize or when called directly. The pane's width goes
 * down to every row, and each row answers a height that sets where the next one starts. A nested
 * display pane takes the same path: being sized as a field calls its own ChangeSize, so its total
 * height is up to date when the outer row asks for it.
 */
#include "layout/records/CDisplayPane.h"

#include <algorithm>
#include <cstdlib>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustProp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "framework/core/LongGeometry.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CPanorama.h"
#include "platform/draw/DrawTypes.h"
#include "platform/resources/Resources.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/dialogs/CTitlePane.h"
#include "ui/text/CEditTextPrint.h"

namespace {

// Labels sit a pixel lower than their values, so that the baselines meet.
constexpr long kLabelTopOffset = 1;
constexpr long kLabelGap = 3;

// Resizes `pane` to `width` by `height`, wherever it is.
void SizePane(CPane* pane, long width, long height) {
  // ChangeSize takes differences rather than sizes, so the current lengths are read first: a pane
  // 100 wide that should be 140 gets 40 as the right member of the delta. The differences are
  // clamped because Rect holds 16-bit values.
  long w = 0, h = 0;
  pane->GetLengths(&w, &h);
  Rect delta{0, 0, plat::Clamp16(height - h), plat::Clamp16(width - w)};
  pane->ChangeSize(&delta, false);
}

std::string LabelText(short listId, short index) { return plat::IndString(listId, index) + ":"; }

}  // namespace

// ---- CDisplayField

CDisplayField::CDisplayField(CPane* pane, long minWidth, bool elastic, long topOffset, long height)
    : pane(pane), height(height), minWidth(minWidth), width(minWidth), topOffset(topOffset), elastic(elastic) {}

// For a display pane this is the total of its last BuildDisplay, so the pane must have its final
// width before the question is asked. An answer of 0 means that there is no preference, and
// SetPaneSizes then leaves the pane's height alone.
long CDisplayField::GetPreferredHeight() {
  if (!pane) return 0;
  if (auto* display = dynamic_cast<CDisplayPane*>(pane)) return display->GetPreferredHeight();
  if (auto* panorama = dynamic_cast<CPanorama*>(pane)) {
    LongRect bounds{};
    panorama->GetBounds(&bounds);
    return bounds.bottom - bounds.top;
  }
  return 0;
}

// ---- CDisplayRow

CDisplayRow::CDisplayRow(CDisplayPane* pane, long height) : height(height), displayPane(pane) {}

CDisplayRow::~CDisplayRow() = default;

// A new field starts at the row's height, and callers that want another one call SetHeight on the
// result. That pointer stays good while more fields are added, because the vector moves only the
// unique_ptrs.
CDisplayField* CDisplayRow::AddPane(CPane* pane, long minWidth, bool elastic, long topOffset) {
  fields.push_back(std::make_unique<CDisplayField>(pane, minWidth, elastic, topOffset, kFieldRowHeight));
  return fields.back().get();
}

CDisplayField* CDisplayRow::NewGap(long width, bool elastic) { return AddPane(nullptr, width, elastic, 0); }

CTextPane* CDisplayRow::NewTitlePane(long width, bool elastic, long topOffset, short style, short alignment,
                                     short font, short size) {
  // The pane is made at least 1 wide, while the field below keeps the width asked for, which may
  // be 0. The pane's real width is set in SetPaneSizes.
  auto* pane = new CTextPane(displayPane, displayPane, std::max(width, 1L), height, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  pane->SetScaleText(false);
  pane->SetFontStyle(style);
  pane->SetAlignment(alignment);
  if (font) pane->SetFontNumber(font);
  if (size) pane->SetFontSize(size);
  AddPane(pane, width, elastic, topOffset);
  return pane;
}

CEditTextPrint* CDisplayRow::NewTextPane(long width, bool elastic, long topOffset, bool /*flag*/, short style,
                                         short alignment, short font, short size) {
  auto* pane = new CEditTextPrint(displayPane, displayPane, std::max(width, 1L), height, 0, 0, sizFIXEDLEFT,
                                  sizFIXEDTOP, 0, false);
  pane->Specify(false, false, false);
  if (font) pane->SetFontNumber(font);
  if (size) pane->SetFontSize(size);
  pane->SetFontStyle(style);
  pane->SetAlignment(alignment);
  AddPane(pane, width, elastic, topOffset);
  return pane;
}

CDisplayField* CDisplayRow::GetNthField(long n) const {
  return n >= 1 && n <= long(fields.size()) ? fields[std::size_t(n - 1)].get() : nullptr;
}

CDisplayField* CDisplayRow::GetLastField() const { return fields.empty() ? nullptr : fields.back().get(); }

long CDisplayRow::GetMinWidth() const {
  long total = 0;
  for (const auto& f : fields) total += f->GetMinWidth();
  return total;
}

long CDisplayRow::GetNumElasticFields() const {
  return long(std::count_if(fields.begin(), fields.end(), [](const auto& f) { return f->IsElastic(); }));
}

void CDisplayRow::SetElasticFieldWidths(long extra, long count) {
  // Without elastic fields there is nothing to share, and the division below would be by zero;
  // each field falls back to its minimum width.
  if (count < 1) {
    for (auto& f : fields) f->SetWidth(f->GetMinWidth());
    return;
  }
  // With 100 spare and 3 elastic fields the share is 33, and the last one gets 100 - 66 = 34, so
  // the row is filled exactly. The count must match the number of elastic fields, or the remainder
  // goes to the wrong one or to none.
  const long share = extra / count;
  long seen = 0;
  for (auto& f : fields) {
    if (!f->IsElastic()) {
      f->SetWidth(f->GetMinWidth());
      continue;
    }
    ++seen;
    // The last elastic field takes what rounding left over.
    f->SetWidth(f->GetMinWidth() + (seen == count ? extra - share * (count - 1) : share));
  }
}

long CDisplayRow::BuildDisplay(long top, long width) {
  const long minimum = GetMinWidth();
  const long elastic = GetNumElasticFields();
  // Only spare width is shared out; nothing shrinks below its minimum, so a row with too large a
  // minimum runs past the pane's width. For a label of 80, a gap of 3 and an elastic value of 0 in
  // a pane 200 wide, the value gets 117.
  if (elastic > 0 && minimum < width)
    SetElasticFieldWidths(width - minimum, elastic);
  else
    SetElasticFieldWidths(0, 0);
  return SetPaneSizes(top);
}

long CDisplayRow::SetPaneSizes(long top) {
  long x = 0;
  long rowHeight = height;
  for (auto& f : fields) {
    if (CPane* pane = f->GetPane()) {
      // Both special heights, 0 and -1, start out at the row's height; a field that fits its
      // contents is corrected further down.
      long h = f->GetHeight() > 0 ? f->GetHeight() : height;
      long paneTop = top + f->GetTopOffset();
      if (CPaneBorder* border = pane->GetBorder()) {
        short penH = 0, penV = 0;
        border->GetPenSize(&penH, &penV);
        Rect margin{};
        border->GetMargin(&margin);
        // The border is drawn inside the field's height, so the pane itself moves down and
        // shrinks. With a pen of 1 and margins of -2 at the top and 2 at the bottom, it moves down
        // by 3 and a height of 17 becomes 11.
        paneTop += penV - margin.top;
        h -= (margin.bottom - margin.top) + 2 * penV;
      }
      pane->Place(x, paneTop, false);
      SizePane(pane, f->GetWidth(), std::max(h, 1L));
      if (f->GetHeight() == kFieldFitsContents) {
        // This has to follow the sizing above, since the height of the contents can depend on the
        // width the pane has just been given.
        const long preferred = f->GetPreferredHeight();
        f->SetPreferredHeight(preferred);
        if (preferred > 0 && preferred != h) SizePane(pane, f->GetWidth(), preferred);
        // Only fields that fit their contents can raise the row's height, and it never drops below
        // the height the row was made with.
        rowHeight = std::max(rowHeight, preferred);
      }
    }
    // Gaps have no pane but still take up their width here, which is how they push later fields to
    // the right.
    x += f->GetWidth();
  }
  laidOutHeight = rowHeight;
  return rowHeight;
}

// ---- CDisplayPane

CDisplayPane::CDisplayPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                           SizingOption hSizing, SizingOption vSizing)
    : CPane(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {}

CDisplayPane::~CDisplayPane() = default;

void* CDisplayPane::GetBasedOn(short classId) {
  return classId == kClassCDisplayPane ? this : CPane::GetBasedOn(classId);
}

CDisplayRow* CDisplayPane::NewRow(long height) {
  rows.push_back(std::make_unique<CDisplayRow>(this, height));
  return rows.back().get();
}

CDisplayRow* CDisplayPane::GetNthRow(long n) const {
  return n >= 1 && n <= long(rows.size()) ? rows[std::size_t(n - 1)].get() : nullptr;
}

CDisplayRow* CDisplayPane::GetLastRow() const { return rows.empty() ? nullptr : rows.back().get(); }

long CDisplayPane::BuildDisplay() {
  long width = 0, height = 0;
  GetLengths(&width, &height);
  long top = 0;
  // Each row starts where the one before ended: heights of 17, 40 and 17 give tops of 0, 17 and 57
  // and a total of 74.
  for (auto& row : rows) top += row->BuildDisplay(top, width);
  totalHeight = top;
  return totalHeight;
}

void CDisplayPane::ChangeSize(Rect* delta, bool redraw) {
  CPane::ChangeSize(delta, redraw);
  // The base class must change the size first, because BuildDisplay reads the new width from the
  // pane. BuildDisplay sizes only the panes in the fields, not this one, so it does not call back
  // into this method.
  BuildDisplay();
}

// ---- CDisplayEntityPane

void* CDisplayEntityPane::GetBasedOn(short classId) {
  return classId == kClassCDisplayEntityPane ? this : CDisplayPane::GetBasedOn(classId);
}

// Asking for the same row in a pane that has none yet makes the first row, so callers always get a
// row to add to.
CDisplayRow* CDisplayEntityPane::RowFor(bool sameRow) {
  CDisplayRow* last = GetLastRow();
  return sameRow && last ? last : NewRow(kDisplayRowHeight);
}

void CDisplayEntityPane::DisplayLabelField(long labelWidth, const std::string& label, const std::string& value,
                                           bool fit, bool sameRow, long valueWidth, bool elastic) {
  CDisplayRow* row = RowFor(sameRow);
  CTextPane* title = row->NewTitlePane(labelWidth, false, kLabelTopOffset, plat::bold, kAlignRight, 0, 0);
  title->SetString(label.c_str());
  row->NewGap(kLabelGap, false);
  CEditTextPrint* text =
      row->NewTextPane(valueWidth, elastic, 0, false, plat::normal, kAlignLeft, kDisplayValueFont, kDisplayValueSize);
  text->SetTextPtr(value.data(), long(value.size()));
  // NewTextPane has just appended the value, so the last field is the value and the label keeps
  // the row's height.
  if (fit) row->GetLastField()->SetHeight(kFieldFitsContents);
}

void CDisplayEntityPane::DisplayLabelField(long labelWidth, short listId, short index, const std::string& value,
                                           bool fit, bool sameRow, long valueWidth, bool elastic) {
  DisplayLabelField(labelWidth, LabelText(listId, index), value, fit, sameRow, valueWidth, elastic);
}

void CDisplayEntityPane::DisplayLabelNotes(const std::string& text, bool sameRow) {
  CDisplayRow* row = RowFor(sameRow);
  CEditTextPrint* pane =
      row->NewTextPane(0, true, 0, false, plat::normal, kAlignLeft, kDisplayValueFont, kDisplayValueSize);
  pane->SetTextPtr(text.data(), long(text.size()));
  row->GetLastField()->SetHeight(kFieldFitsContents);
}

// The name stays empty without an application or properties document, for a number of 0 or less,
// or for an unknown user. The row is added all the same, with its label and no value.
void CDisplayEntityPane::DisplayLabelSalesperson(long labelWidth, long userNumber) {
  std::string name;
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  if (props && userNumber > 0) {
    if (CUser* user = props->Users()->GetUserBySN((unsigned long)userNumber))
      name = static_cast<const char*>(user->GetName());
  }
  DisplayLabelField(labelWidth, kDisplayLabelList, kSalespersonLabel, name, false, false, 0, true);
}

void CDisplayEntityPane::DisplayLabelCustProp(long labelWidth, CCustPropValue* value) {
  // Unlike a missing salesperson, a missing property value adds no row at all.
  if (!value) return;
  const std::string name = static_cast<const char*>(value->GetName());
  const std::string text = static_cast<const char*>(value->GetValueName());
  DisplayLabelField(labelWidth, name + ":", text, false, false, 0, true);
}

void CDisplayEntityPane::SetTitleRow(short listId, short index) {
  CDisplayRow* row = NewRow(kDisplayRowHeight);
  CTextPane* title = row->NewTitlePane(0, true, 0, plat::bold, kAlignCentre, 0, 0);
  title->SetString(plat::IndString(listId, index).c_str());
}

CDisplayEntityPane* CDisplayEntityPane::NewDisplayPane(bool sameRow, long width, long height, bool elastic,
                                                       long topOffset) {
  CDisplayRow* row = RowFor(sameRow);
  auto* pane = new CDisplayEntityPane(this, this, std::max(width, 1L), height > 0 ? height : kDisplayRowHeight, 0, 0,
                                      sizFIXEDLEFT, sizFIXEDTOP);
  // The field receives the height as given, even where the pane was created with the default of
  // 17. Passing kFieldFitsContents therefore makes the field grow with the rows added to the
  // nested pane later.
  row->AddPane(pane, width, elastic, topOffset)->SetHeight(height);
  return pane;
}

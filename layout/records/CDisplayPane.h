#pragma once
// A one-record print-out laid out in rows: each row a sequence of fields
// of a minimum width, some elastic (sharing the row's spare width), some as
// tall as their text. CDisplayEntityPane adds the label-and-value rows that
// record print-outs are made of.

#include <memory>
#include <string>
#include <vector>

#include "framework/core/CObject.h"
#include "framework/core/Toolbox.h"
#include "framework/views/CPane.h"

class CCustPropValue;
class CDisplayPane;
class CDisplayEntityPane;
class CTextPane;
class CEditTextPrint;

constexpr short kClassCDisplayPane = 13128;
constexpr short kClassCDisplayEntityPane = 13129;

// Height of a field: as tall as its pane's contents, or the row's height.
constexpr long kFieldFitsContents = -1;
constexpr long kFieldRowHeight = 0;
// The rows the label-and-value builders make.
constexpr long kDisplayRowHeight = 17;
// Label strings of the builders.
constexpr short kDisplayLabelList = 2008;
constexpr short kSalespersonLabel = 11;
// Values are printed in this font family and size.
constexpr short kDisplayValueFont = 3;
constexpr short kDisplayValueSize = 12;

class CDisplayField : public CObject {
 public:
  CDisplayField(CPane* pane, long minWidth, bool elastic, long topOffset, long height);

  void SetHeight(long h) { height = h; }
  long GetHeight() const { return height; }
  long GetMinWidth() const { return minWidth; }
  long GetWidth() const { return width; }
  void SetWidth(long w) { width = w; }
  bool IsElastic() const { return elastic; }
  long GetTopOffset() const { return topOffset; }
  CPane* GetPane() const { return pane; }
  // A display pane's total height, a panorama's bounds height, else 0.
  long GetPreferredHeight();
  long GetStoredPreferredHeight() const { return preferredHeight; }
  void SetPreferredHeight(long h) { preferredHeight = h; }

 private:
  CPane* pane;  // not owned: a subview of the display pane; null for a gap
  long height;
  long minWidth;
  long preferredHeight = 0;
  long width;
  long topOffset;
  bool elastic;
};

class CDisplayRow : public CObject {
 public:
  CDisplayRow(CDisplayPane* pane, long height);
  ~CDisplayRow() override;
  CDisplayRow(const CDisplayRow&) = delete;
  CDisplayRow& operator=(const CDisplayRow&) = delete;

  CDisplayField* AddPane(CPane* pane, long minWidth, bool elastic, long topOffset);
  CDisplayField* NewGap(long width, bool elastic);
  // A static text; style, alignment, and font and size when not 0.
  CTextPane* NewTitlePane(long width, bool elastic, long topOffset, short style, short alignment, short font,
                          short size);
  // A text for printing, which may take several lines.
  CEditTextPrint* NewTextPane(long width, bool elastic, long topOffset, bool flag, short style, short alignment,
                              short font, short size);

  // 1-based; null past the end.
  CDisplayField* GetNthField(long n) const;
  CDisplayField* GetLastField() const;
  long GetNumFields() const { return long(fields.size()); }
  long GetMinWidth() const;
  long GetNumElasticFields() const;
  // Shares `extra` among the `count` (at least 1) elastic fields: each
  // gets the share rounded down, the last one the remainder.
  void SetElasticFieldWidths(long extra, long count);
  // Lays the row out at `top` for `width`; answers the row's height.
  long BuildDisplay(long top, long width);
  long SetPaneSizes(long top);
  long GetHeight() const { return height; }
  CDisplayPane* GetDisplayPane() const { return displayPane; }

 private:
  std::vector<std::unique_ptr<CDisplayField>> fields;
  long height;
  CDisplayPane* displayPane;  // not owned
};

class CDisplayPane : public CPane {
 public:
  CDisplayPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
               SizingOption hSizing, SizingOption vSizing);
  ~CDisplayPane() override;

  void* GetBasedOn(short classId) override;

  CDisplayRow* NewRow(long height);
  // 1-based; null past the end.
  CDisplayRow* GetNthRow(long n) const;
  CDisplayRow* GetLastRow() const;
  long GetNumRows() const { return long(rows.size()); }
  // Lays every row out for the pane's width; answers the total height.
  long BuildDisplay();
  long GetPreferredHeight() const { return totalHeight; }
  void ChangeSize(Rect* delta, bool redraw) override;

 private:
  std::vector<std::unique_ptr<CDisplayRow>> rows;
  long totalHeight = 0;
};

class CDisplayEntityPane : public CDisplayPane {
 public:
  using CDisplayPane::CDisplayPane;

  void* GetBasedOn(short classId) override;

  // A bold right-aligned label, a 3-pixel gap and the value; with `fit`
  // the value is as tall as its text, with `sameRow` all goes on the last
  // row. A value width of 0 with `elastic` takes the rest of the row.
  void DisplayLabelField(long labelWidth, const std::string& label, const std::string& value, bool fit,
                         bool sameRow, long valueWidth, bool elastic);
  // The label is the string (listId, index) followed by a colon.
  void DisplayLabelField(long labelWidth, short listId, short index, const std::string& value, bool fit,
                         bool sameRow, long valueWidth, bool elastic);
  // One elastic borderless text as tall as its lines.
  void DisplayLabelNotes(const std::string& text, bool sameRow);
  // The name of the user with that number; empty when there is none.
  void DisplayLabelSalesperson(long labelWidth, long userNumber);
  // The property's name and its value's text.
  void DisplayLabelCustProp(long labelWidth, CCustPropValue* value);
  // A row with one bold centred text of the string (listId, index).
  void SetTitleRow(short listId, short index);
  // A nested entity pane as a field; rows are added inside it.
  CDisplayEntityPane* NewDisplayPane(bool sameRow, long width, long height, bool elastic, long topOffset);

 private:
  CDisplayRow* RowFor(bool sameRow);
};

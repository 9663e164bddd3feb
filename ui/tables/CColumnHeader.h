#pragma once
// The header above one column of a sortable list: the title of the field
// the column shows, a small popup that chooses that field, the sort mark
// (bold, pressed in, an arrow icon) and a thin zone at its right edge that
// the user drags to resize the column.

#include "ui/dialogs/CTitlePane.h"
#include "ui/tables/CHeaderPop.h"

class CPopTable;

constexpr short kHeaderTitleList = 2040;
constexpr short kHeaderTitleIndex = 4;
constexpr short kSortAscIcon = 2210;
constexpr short kSortDescIcon = 2211;
constexpr short kHeaderPopMark = 154;
// The cursors over a header.
constexpr short kResizeCursorID = 2206;
constexpr short kStretchCursorID = 2207;
constexpr short kSortAscCursorID = 2208;
constexpr short kSortDescCursorID = 2209;

class CColumnHeader : public CTitlePane {
 public:
  CColumnHeader(long menuID, CView* enclosure, CPopTable* table, long width, long height, long h, long v);
  ~CColumnHeader() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void AdjustCursor(Point where, plat::RgnHandle rgn) override;
  void Draw(Rect* area) override;
  void AboutToPrint(short* first, short* last) override;
  void DonePrinting() override;
  void ResizeFrame(Rect* delta) override;
  void SetFontSize(short size) override;
  void SetFontNumber(short font) override;
  void GetTextArea(Rect* r) override;
  void GetTextContent(unsigned char* str) override;

  virtual void SetMenuID(long menuID);
  virtual void SetTextEnable(bool on);
  virtual void SetSortable(bool on) { sortable = on; }
  virtual void CalcDimensions();
  virtual void ShowAsKey(bool key, bool ascending);
  virtual void SelectItem(long fieldIndex);
  virtual long GetPopIndex();
  virtual void ChangeColWidth(long change);

  bool IsKey() const { return key; }
  bool IsKeyAscending() const { return keyAscending; }
  bool IsSortable() const { return sortable; }
  CHeaderPop* GetPopup() const { return popup; }
  Rect GetResizeZone() const { return resizeZone; }
  short GetFontStyle() const { return fontStyle; }
  // What a press at `where` (drawing coordinates) does: resize, sort or neither.
  enum Zone { kNone, kResize, kSort };
  Zone ZoneAt(Point where);

 protected:
  CPopTable* table;  // not owned: the supervisor
  bool sortable = true;
  bool textShown = true;
  bool key = false;
  bool keyAscending = false;
  CHeaderPop* popup = nullptr;  // a subview
  Rect resizeZone{};            // drawing coordinates
};

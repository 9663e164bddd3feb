#pragma once
// The panes that draw a catalogue item on a page. The small pane shows the
// item's icon with its name centred under it and, beside the icon, the
// item's source status and, by preference, its source file's name; it
// covers exactly the bounding box of what it draws, with the icon's
// top-left at the item's location. The large pane is a fixed panel of the
// user's catalogue item size with the icon, the name in large type, the
// price line and the item's specification.
//
// Boxes are in the pane's own coordinates and already pass through the
// interface scale; every length of a layout is scaled exactly once.

#include "framework/views/CPane.h"
#include "platform/draw/Region.h"

class CBinderView;
class CCatObject;
class CEditText;

class CCatObjPane : public CPane {
 public:
  // A 0 × 0 pane at (10, 10) in the view's pane, the item's dependent.
  CCatObjPane(CCatObject* object, CBinderView* view, CBureaucrat* supervisor);
  ~CCatObjPane() override;

  virtual CCatObject* GetObject() { return object; }
  // The icon's top-left in the enclosure.
  virtual Point GetObjLoc();
  // Places the pane so that the icon's top-left is at the (unscaled) point.
  virtual void SetObjLoc(Point where);
  // Recomputed first when the pane changed.
  virtual plat::RgnHandle GetOutline();
  // Adds the outline, at the pane's place in its enclosure.
  virtual void CollectRgnEncl(plat::RgnHandle rgn);
  virtual bool GetHilite() { return highlighted; }
  virtual void SetHilite(bool on);
  virtual void DrawStatus();
  virtual void DrawIcon();
  virtual void DrawName();
  // The pane as a picture shows it: without highlight, the status only
  // when asked.
  virtual void DrawPict(bool withStatus);
  virtual void DrawPictExtras() {}
  // The old area is redrawn and the layout made again before next use.
  virtual void ForceNextChanged();
  virtual void ContentChanged();
  virtual void SetSizes();
  virtual void OffsetSizes(long dh, long dv);
  virtual void MakeOutlineRgn();

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;
  bool Contains(Point pt) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void AdjustCursor(Point where, plat::RgnHandle mouseRgn) override;
  void Prepare() override;
  void Draw(Rect* area) override;
  void Refresh() override;

  // The boxes, for tests and the derived line panes.
  const Rect& IconBox() const { return iconBox; }
  const Rect& NameBox() const { return nameBox; }
  const Rect& LeftBox() const { return leftBox; }
  const Rect& RightBox() const { return rightBox; }
  const Rect& StatusIconBox() const { return statusIconBox; }
  const Rect& StatusTextBox() const { return statusTextBox; }
  const Rect& FileLineBox() const { return fileLineBox; }
  bool IsChanged() const { return changed; }

 protected:
  // Whether the file line shows: a preference word of 0 never does.
  bool FileLineOn() const;
  // The source file's name, as stored.
  std::string SourceFileName();

  CCatObject* object;  // a provider
  CBinderView* view;   // the page view that shows the pane; not owned
  Rect nameBox{};
  Rect iconBox{};
  Rect leftBox{};
  Rect rightBox{};
  Rect statusIconBox{};
  Rect statusTextBox{};
  Rect fileLineBox{};
  plat::RgnHandle outline = nullptr;  // owned
  unsigned char changed = true;
  unsigned char highlighted = false;
  unsigned char fileLinePrefWord = 1;
  unsigned long fileLinePrefMask = 1;
  unsigned char busy = false;
};

class CCatBigPane : public CCatObjPane {
 public:
  CCatBigPane(CCatObject* object, CBinderView* view, CBureaucrat* supervisor);
  ~CCatBigPane() override;

  Point GetObjLoc() override;
  void SetObjLoc(Point where) override;
  void DrawStatus() override;
  void DrawName() override;
  void DrawPictExtras() override;
  void SetSizes() override;
  void MakeOutlineRgn() override;
  void Draw(Rect* area) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  CEditText* GetTextPane() const { return textPane; }
  bool ShowsFileLine() const { return fileLine; }

 protected:
  // The read-only text pane of the display info, below the name and price.
  void MakeScrollPane();
  // The user's catalogue item width and height, unscaled.
  static Point ItemSize();
  short TextTop() const { return fileLine ? 41 : 28; }

  CEditText* textPane = nullptr;  // a subview
  bool fileLine = false;
};

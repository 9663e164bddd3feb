#pragma once
// A hot link: a small stored reference to one of the program's documents,
// an object inside one, or any file, shown as an icon in a to-do's sticky
// note, in report rows and in the panes that offer a link for dragging.
// Scripts reach links as elements of the to-do that holds them.

#include <memory>

#include "framework/core/CString.h"
#include "platform/draw/Region.h"
#include "platform/types.h"
#include "store/objects/CDBEventObj.h"

class CHotLink;
class CFileBaseHotLink;
class CNoteField;
class CStickyDoc;

// The pane that shows a link inside a sticky note's text; the to-do
// windows make it.
class CHotLinkView : public CCollaborator {
 public:
  ~CHotLinkView() override = default;
  // Recomputes its size after the name changed, and redraws.
  virtual void AdjustSizes(bool redraw) = 0;
  virtual void SetHilite(bool extend, bool on) = 0;
  // Erases itself before it goes.
  virtual void Erase() {}
};

// What a link needs of the to-do windows and of the to-do that holds it.
class CHotLinkPaneMaker {
 public:
  virtual ~CHotLinkPaneMaker() = default;
  virtual CHotLinkView* MakeFileLinkPane(CFileBaseHotLink* link, CNoteField* noteField, CStickyDoc* sticky, long h,
                                         long v) = 0;
};
CHotLinkPaneMaker* HotLinkPaneMaker();
void SetHotLinkPaneMaker(CHotLinkPaneMaker* maker);

class CHotLinkHolder {
 public:
  virtual ~CHotLinkHolder() = default;
  virtual bool CanChange(bool alert) = 0;
  virtual void RemoveHotLink(CHotLink* link) = 0;
};

class CHotLink : public CDBEventObj {
 public:
  // Tag 74, no scripting class, neither name nor string id.
  CHotLink();
  // A link class with a name and no string id.
  CHotLink(unsigned short tag, OSType aeClass);
  // Never the pane.
  CHotLink(const CHotLink& other);
  ~CHotLink() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CHotLink* Copy() override;
  // After the event object: icon id (i32), location (v, h).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  // "pnam" (also empty) and "kpos".
  void StoreAE(AEDesc* record) override;
  void LoadAE(CAppleEvent* event) override;
  void AESelectObject(unsigned char extend) override;
  // Only when the holding to-do may be changed.
  void DoQEventDelete(CAppleEvent* event, AEDesc* reply) override;
  void RemoveProvider(CCollaborator* provider) override;

  virtual long GetIconID() { return iconID; }
  // Append puts a return between a non-empty name and the text.
  virtual void SetHotLinkName(const CString& text, unsigned char append);
  virtual void SetLocation(Point where) { location = where; }
  virtual Point GetLocation() { return location; }
  virtual CHotLinkView* GetPane() { return pane.get(); }
  virtual void ShowPane(CNoteField* noteField, CStickyDoc* sticky);

 protected:
  long iconID = 0;
  Point location{40, 20};
  std::unique_ptr<CHotLinkView> pane;
};

// A link whose target lives in a file.
class CFileBaseHotLink : public CHotLink {
 public:
  CFileBaseHotLink(unsigned short tag, OSType aeClass) : CHotLink(tag, aeClass) {}
  CFileBaseHotLink(const CFileBaseHotLink& other) = default;

  void* GetBasedOn(short classId) override;
  // A file-link pane at the icon's place.
  void ShowPane(CNoteField* noteField, CStickyDoc* sticky) override;

  virtual OSType GetDragClipType() = 0;
  virtual void DrawIcon(Rect* rect, unsigned char selected) = 0;
  virtual void GetIconRgn(Rect* rect, plat::RgnHandle region) = 0;
  virtual CAppleEventObject* OpenLink() { return OpenLink(true); }
  virtual CAppleEventObject* OpenLink(unsigned char show) { return OpenLinkObject(show); }
  // The opened target's scripting part, or null.
  virtual CAppleEventObject* OpenLinkObject(unsigned char show) = 0;
};

#pragma once
// An icon pane that holds one stored object and lets the user drag it into
// another document window, or out of the program, where it becomes a drag
// clip file with the icon drawn in. Without an object it looks dimmed and
// takes no clicks.

#include "framework/core/CString.h"
#include "ui/controls/Cicl8Icon.h"
#include "ui/drag/CDragCats.h"

class CDBObject;
class CDBStream;
class CDragDoc;

// A stored object that links to something and has a name and an icon of
// its own: its clip file is named after it and takes its icon.
class CDragLinkInfo {
 public:
  virtual ~CDragLinkInfo() = default;
  virtual CString GetLinkName() = 0;
  virtual short GetLinkIconID() = 0;
};

class CDragIcon : public Cicl8Icon {
 public:
  CDragIcon(CView* enclosure, CBureaucrat* supervisor, long h, long v, long iconID, long width, long height);
  ~CDragIcon() override;

  void AdjustCursor(Point where, plat::RgnHandle mouseRgn) override;
  void DrawIcon(bool hilite) override;
  // The pane takes clicks exactly while it holds an object, commands or not.
  void SetClickCmd(long command) override;
  void SetDblClickCmd(long command) override;
  bool Track(Point where) override;

  virtual void GetDragRgn(plat::RgnHandle rgn);
  virtual CDBStream* GetCloners(Point where);
  virtual PlottableIcon* GetDragClipGuff(CString& name, short* iconID);
  virtual void SetDragClipIcon(short id, PlottableIcon* icon, bool owns);
  virtual void SetDragClipName(const CString& name) { clipName = name; }
  virtual CDBObject* GetDragObject() { return dragObject; }
  virtual void SetDragObject(CDBObject* object, OSType type, bool owns);

 protected:
  CDBObject* dragObject = nullptr;
  bool ownsDragObject = false;
  bool ownsIcon = false;
  PlottableIcon* clipIcon = nullptr;
  OSType clipType = 0;
  CString clipName;
  short clipIconID = 0;
};

class CDragCats_CDragIcon : public CDragAllOver {
 public:
  CDragCats_CDragIcon(long when, CWindow* window, short options, OSType firstType, CDragIcon* icon,
                      CDragDoc* sourceDoc)
      : CDragAllOver(when, window, options, firstType), icon(icon), sourceDoc(sourceDoc) {
    SetSource(icon);
  }
  PlottableIcon* GetDragClipGuff(CString& name, short* iconID) override { return icon->GetDragClipGuff(name, iconID); }
  CDBStream* GetCloners(OSType /*type*/) override { return icon->GetCloners(Point{0, 0}); }
  void DoFinishAction() override;

 private:
  CDragIcon* icon;      // not owned
  CDragDoc* sourceDoc;  // not owned
};

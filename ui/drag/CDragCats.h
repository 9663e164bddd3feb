#pragma once
// Drag tasks. CDragCats keeps the data types a drag carries (its clip
// types); CDragAllOver runs a drag of the program's own objects from the
// press: it decides whether a drag begins at all, offers the objects to the
// document window under the mouse, and at the drop hands that document a
// stream of clones to install. With the platform's drag manager the drag
// can also leave the program: dropped on a folder the objects become a
// drag clip file (or copies of the files they link to), dropped on the
// trash they are cleared from where they were dragged.

#include "platform/drag/Drag.h"
#include "ui/drag/CWalkAbout.h"

class CBureaucrat;
class CDBStream;
class CDragDoc;
class CWindow;
class PlottableIcon;
class CString;

constexpr short kMaxClipTypes = 19;

// Drag options.
enum : short {
  kDragToStartWindow = 0x1,
  kDragToOtherWindows = 0x2,
};

// Clip types the drag machinery itself knows.
constexpr OSType kClipTypeFiles = FourCC("hfs ");
constexpr OSType kClipTypePromisedFile = FourCC("phfs");
constexpr OSType kClipTypeClipFile = FourCC("abcd");
constexpr OSType kClipTypeFileLinks = FourCC("FLnk");
constexpr OSType kClipFileType = FourCC("DrgG");
constexpr OSType kClipFileCreator = FourCC("vCus");

// The platform has its drag manager; set by the application at start-up.
extern bool gHasKnDrag;

class CDragCats : public CWalkAbout {
 public:
  CDragCats() = default;

  // Ignored when present already or when kMaxClipTypes are held.
  virtual void AddClipType(OSType type);
  virtual bool HasClipType(OSType type);
  short GetClipTypeCount() const { return clipTypeCount; }
  OSType GetClipType(short index) const { return clipTypes[index]; }

 protected:
  OSType clipTypes[kMaxClipTypes] = {};
  short clipTypeCount = 0;
};

class CDragAllOver : public CDragCats {
 public:
  CDragAllOver(long startTime, CWindow* window, short options, OSType firstType);
  // After a drag longer than a double click the next press counts anew.
  ~CDragAllOver() override;

  void Do() override;

  virtual void ToggleBorder();
  virtual CWindow* GetStartWindow() { return startWindow; }
  virtual void DoDrag();
  virtual void AnimateDrag();
  // The document of the drop and the drop point (global); none without a
  // target window.
  virtual CDragDoc* EndDoc(Point* where);
  virtual bool GetEndSameWindow() { return targetWindow == startWindow; }
  virtual void InternalDrag();
  virtual void ExternalDrag();
  // The clip file's name and icon; may answer a product icon too.
  virtual PlottableIcon* GetDragClipGuff(CString& /*name*/, short* /*iconID*/) { return nullptr; }
  virtual void DoFinishAction();
  virtual bool HasMultipleCloners() { return false; }
  // A new clone stream of the dragged objects (the caller owns it), or null.
  virtual CDBStream* GetCloners(OSType type) = 0;

  // The pane or bureaucrat the objects were dragged from: a drop on the
  // trash clears them only while it is the current target.
  void SetSource(CBureaucrat* source) { sourcePane = source; }
  CBureaucrat* GetSource() const { return sourcePane; }
  CWindow* GetTargetWindow() const { return targetWindow; }
  short GetOptions() const { return options; }

  // The promised-data procedure of an external drag.
  static OSErr MySendDataProc(plat::FlavorType type, plat::DragItemRef item, plat::DragRef drag,
                              CDragAllOver* task);

 protected:
  CDragDoc* targetDoc = nullptr;
  CWindow* startWindow = nullptr;
  CWindow* targetWindow = nullptr;
  short options = 0;
  long startTime = 0;
  CBureaucrat* sourcePane = nullptr;
};

#pragma once
// A dialog window built from a dialog resource ("DLOG"): its bounds, kind,
// close box and title from the record, its items from the item list the
// record names, laid into a template-built pane. Document kinds (0 and 8)
// scroll both ways with a size box; kind 4 cannot be resized and no kind
// can be made smaller than the resource. With Command held in a modal
// window a typed letter presses the button whose title has it first (or,
// when none or two have it first, second); in a modeless window without a
// default button Return moves from a text field to the next.

#include "ui/dialogs/CDialog.h"

class CTEMPLFarm;

class CDLOGExtra : public CDialog {
 public:
  CDLOGExtra(short dialogId, CDirector* director, long id);
  // An empty window with view id −id, for subclasses that build it themselves.
  explicit CDLOGExtra(long id);
  ~CDLOGExtra() override;

  void* GetBasedOn(short classId) override;
  void RemoveProvider(CCollaborator* provider) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  // Without the fields' validation.
  void Close() override;
  // In a modeless window the target goes back to the field that held it.
  bool Validate() override;
  void MakePanorama(bool hScroll, bool vScroll, bool sizeBox) override;

  // A missing or damaged resource raises the resource failure.
  virtual void IDLOGExtra(short dialogId, CDirector* director, long id);
  virtual void AddDITLItems(short itemListId, long idOffset);
  virtual CTEMPLFarm* GetTemplPanorama();

  short GetWindowKind() const { return windowKind; }

 protected:
  // The button whose title has `c` (upper case) at 1-based `position`; null
  // when none has or two have.
  CView* FindShortcutButton(char c, int position);

  CCollaborator* rememberedTarget = nullptr;  // depended upon while held
  short windowKind = 0;
};

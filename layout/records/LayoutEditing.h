#pragma once
// What blocks and layout documents ask of the layout editor's windows,
// which are built in a layer above the records. The block pane, the entry
// table's sample and the editor pane implement the first three classes;
// the application sets the fourth, which makes what blocks and documents
// open. Until it is set no pane is made and no dialog runs.

#include "framework/core/Toolbox.h"

class CBureaucrat;
class CDBObject;
class CDBStream;
class CEditTextPrint;
class CLayoutBlock;
class CPane;
class CView;

// The sample table an entry-table block's pane shows in the editor.
class CQuoteSampleAccess {
 public:
  virtual ~CQuoteSampleAccess() = default;
  // The selected cell (row v, column h); v below 0 when none is selected.
  virtual Point GetSelectedPart() = 0;
  virtual bool IsActive() = 0;
  // The sample draws itself anew from its block.
  virtual void ModContent() = 0;
  // The last used column takes the width that is left.
  virtual void ResizeLastCol() = 0;
  // Of the sample's columns 0 to 9: the field shown and the width (0 when
  // the column is not used).
  virtual short GetColField(short column) = 0;
  virtual short GetColWidth(short column) = 0;
};

// What only a block's pane in the editor has. A block reaches it from its
// pane (a CPane) by a cross cast.
class CBlockPaneAccess {
 public:
  virtual ~CBlockPaneAccess() = default;
  virtual bool IsSelected() = 0;
  // Draws the block's content anew.
  virtual void ModContent(CLayoutBlock* block) = 0;
  // Builds the content for a block of the type.
  virtual void CreateContent(short type) = 0;
  // The text pane of a text or preset block, else null.
  virtual CEditTextPrint* GetTextPane() = 0;
  // The sample of an entry table, else null.
  virtual CQuoteSampleAccess* GetSample() = 0;
};

// The layout editor pane, as a layout document sees it.
class CLayoutEditorAccess {
 public:
  virtual ~CLayoutEditorAccess() = default;
  // The page kind shown: 2 first, 4 middle, 8 last page.
  virtual long GetPageAttr() = 0;
  virtual void UnhiliteAll() = 0;
  // Takes one dropped or pasted object, as CBaseDoc::Install1Clone.
  virtual CDBObject* Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) = 0;
  virtual void RebuildBlockPanes() = 0;
};

class CLayoutServices {
 public:
  virtual ~CLayoutServices() = default;
  // A block pane for the block, `width` × `height` at (h, v) in the
  // enclosure, which owns it; null when none can be made.
  virtual CPane* CreatePane(CLayoutBlock* block, CView* enclosure, CBureaucrat* supervisor, long width,
                            long height, long h, long v) = 0;
  // Runs the block dialog modally; true when the user chose OK, the
  // dialog's data then collected into the block.
  virtual bool ShowInfo(CLayoutBlock* block) = 0;
  // The editor that a document's main pane is, or null.
  virtual CLayoutEditorAccess* EditorOf(CPane* mainPane) = 0;
};

// Null until the application sets it; tests set their own.
CLayoutServices* LayoutServices();
void SetLayoutServices(CLayoutServices* services);

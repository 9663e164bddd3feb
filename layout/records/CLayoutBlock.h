#pragma once
// Everything placed on a layout page: text, preset and picture blocks and
// the entry table. A block has its kind, its place and size on the page in
// points, inner margins, a border, the page kinds it prints on and an id
// within its layout. In the layout editor it is shown by a pane, which is
// neither stored nor copied.
//
// Stored form (store/FORMATS.md): the class tag, then v, h (i32), width,
// height (i16), margins top, left, bottom, right (4 × i16), type (i16),
// border width (i16), border flags (u32), attributes (u32), block id (i32).

#include "store/objects/CDBEventObj.h"

class CBlockPaneAccess;
class CBureaucrat;
class CPane;
class CView;

constexpr short kClassCLayoutBlock = 13102;
constexpr OSType kAEClassLayoutBlock = FourCC("fBlk");

// Block types.
constexpr short kBlockFreeText = 1;
constexpr short kBlockPresetText = 2;
constexpr short kBlockPicture = 3;
constexpr short kBlockEntryTable = 4;

// Attributes: the page kinds a block prints on, and options.
constexpr unsigned long kBlockFirstPage = 2;
constexpr unsigned long kBlockMiddlePages = 4;
constexpr unsigned long kBlockLastPage = 8;
constexpr unsigned long kBlockMovesUp = 16;
constexpr unsigned long kBlockPrecedingPage = 32;
constexpr unsigned long kBlockFollowingPage = 64;
constexpr unsigned long kBlockOneGeometry = 256;
constexpr unsigned long kBlockSmallPictures = 0x8000;
constexpr unsigned long kBlockDefaultPages = kBlockFirstPage | kBlockMiddlePages | kBlockLastPage;

// Border sides.
constexpr unsigned long kBorderAllSides = 15;

// Alignment menu commands.
constexpr long kAlignRightCmd = 40;
constexpr long kAlignLeftCmd = 41;
constexpr long kAlignCentreCmd = 42;
constexpr long kAlignFullCmd = 43;

// Size attributes.
constexpr long kSizeH = 0;
constexpr long kSizeV = 1;
constexpr long kSizeWidth = 2;
constexpr long kSizeHeight = 3;

// Set bits of SetFontAttr.
constexpr short kTextSetFont = 1;
constexpr short kTextSetSize = 2;
constexpr short kTextSetStyle = 4;
constexpr short kTextSetAlign = 8;

// How the format menus read and set text attributes. A field that does not
// apply holds -1; over a selection where values differ, -2.
struct TextQuery {
  short font = -1;
  short size = -1;
  short style = -1;
  long align = -1;
};

// Set by every layout document made: the font of new blocks and column
// definitions.
extern short gDefLayoutFont;

class CLayoutBlock : public CDBEventObj {
 public:
  CLayoutBlock();
  CLayoutBlock(unsigned short tag, short h, short v);
  // Everything but the pane.
  CLayoutBlock(const CLayoutBlock& other);
  // With a pane, the pane is refreshed with its border and deleted.
  ~CLayoutBlock() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CLayoutBlock* Copy() override;
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  void RemoveProvider(CCollaborator* provider) override;

  virtual void GetMargin(Rect* r);
  virtual void SetMargin(Rect* r);
  virtual short GetType();
  virtual void SetType(short t);
  // 0 h, 1 v, 2 width, 3 height; anything else 0.
  virtual long GetSizeAttr(long which);
  // Places or resizes the pane too, with redraw.
  virtual void SetSizeAttr(long which, long value);
  virtual void SetAttribute(long bits, unsigned char on);
  // True only when every given bit is set.
  virtual bool GetAttribute(long bits);
  // Shows the pane on a page kind the block prints on, else hides it.
  virtual void ShowAttrAppearance(long pageKind);
  virtual void GetBorderQuery(short* width, long* flags);
  // 15 sets all sides, 0 clears them, anything else toggles those sides; a
  // side set on a border of width 0 makes it 1.
  virtual void SetBorderFlag(long flag);
  // A width on a block without sides gives it all four.
  virtual void SetBorderWidth(short w);
  virtual void GetFontQuery(TextQuery* query);
  virtual void SetFontAttr(TextQuery* query, short what);
  virtual long GetBlockID();
  virtual void SetBlockID(long id);
  // The block dialog; true when the user chose OK.
  virtual bool ShowInfo();
  virtual bool CanTextAlign();
  virtual bool CanTextStyle();
  virtual CPane* GetPane();
  virtual void CreatePane(CView* enclosure, CBureaucrat* supervisor);
  // Width, height and place from the pane; nothing without one.
  virtual void CollectData(long pageKind);

  bool IsPageLayout() const { return pageLayout != 0; }
  void SetPageLayout(bool on) { pageLayout = on; }

 protected:
  // What only a block pane has, or null.
  CBlockPaneAccess* PaneAccess();
  // The pane draws the block's content anew.
  void ModPaneContent();

  unsigned long attributes = kBlockDefaultPages;
  CPane* pane = nullptr;  // not owned: its enclosure's
  short type = 0;
  long v = 0;
  long h = 0;
  short width = 100;
  short height = 16;
  short borderWidth = 0;
  unsigned long borderFlags = 0;
  Rect margins{};
  long blockID = 0;
  unsigned char pageLayout = 1;

 private:
  CCollaborator* paneProvider = nullptr;  // the pane as the block depends on it
};

// Calls the block's CollectData with the page kind.
void CLayout_CollectData(CDBObject* block, long pageAttr);

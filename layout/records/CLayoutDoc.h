#pragma once
// The base of every layout document (page layouts, label sheets, tag
// templates): the ordered list of blocks and the stored old-style print
// record that fixes the page the layout was designed for, with page setup,
// the font menus and the dropping of blocks.
//
// The layout part (store/FORMATS.md) is the block list, then the print
// record as a stream handle (u32 length, then its 120 bytes; 0 for none).
// The record is kept exactly as the file holds it: the printer takes and
// gives it in that order, and only code reading a field reads it
// big-endian.

#include "documents/shared/CMultiUserDoc.h"

class CObjectList;
class CPrinter;

constexpr short kClassCLayoutDoc = 13101;
// The block list's tag.
constexpr unsigned short kTagLayoutList = 67;
// The menu of layout documents beside the font and colour menus.
constexpr short kLayoutMenu = 17;
// The flavour of dragged and pasted blocks.
constexpr OSType kClipTypeBlocks = FourCC("TmBk");
// Title prefixes (2006) and file types of the layout kinds.
constexpr short kPageLayoutTitle = 4;
constexpr short kLabelSheetTitle = 40;
constexpr short kTagTemplateTitle = 80;
// What is said when no print record can be had (2002).
constexpr short kNoPrintSessionMessage = 5;
constexpr short kPrintRecordErrorMessage = 6;
// The size of the stored print record.
constexpr long kPrintRecordSize = 120;

class CLayoutDoc : public CMultiUserDoc {
 public:
  CLayoutDoc(short titleIndex, unsigned long fileType);
  ~CLayoutDoc() override;

  void* GetBasedOn(short classId) override;

  virtual CObjectList* GetLayout();
  // The print record, or fails (after saying why) with the silent cancel.
  virtual Handle NeedPrinter();
  // The stored print record (owned), or null.
  virtual Handle GetMacTPrint();
  // The printer's current record replaces the stored one; without a
  // printer or a record from it the stored one is kept.
  virtual void MakeMacTPrintCopy();

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  void MakePrinter() override;
  void DoCommand(long command) override;
  void Activate() override;
  void Deactivate() override;
  bool DragIsValid(Point where, CDragCats* cats) override;
  using CMultiUserDoc::InstallClones;
  void InstallClones(CDBStream* cloneData, Point where, long context) override;
  CDBObject* Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) override;

  bool GetFontMenus() const { return fontMenus != 0; }
  void SetFontMenus(bool on) { fontMenus = on; }

 protected:
  // The printer for a stored record (taken over), or a default one for
  // null.
  virtual CPrinter* NewPrinter(Handle record);
  // A new printer on the stored record, or on the default page when the
  // platform cannot read the record, which is then kept as stored.
  void RenewPrinter();

  Handle printRecord = nullptr;  // owned
  std::unique_ptr<CObjectList> layout;
  unsigned char fontMenus = 1;
  // The stored record is one the printer could not take: storing keeps it
  // rather than the printer's default page, until a page setup is accepted.
  bool recordUnreadable = false;
};

// The factory of the block list: the blocks a layout file holds.
CDBObject* CLayoutDoc_itsLayout(unsigned short tag, long masterData);

// Registers the layouts' list factories by name.
void RegisterLayoutRecords();

#pragma once
// The block that puts one piece of content on a layout page: a free text, a
// preset filled in at print time (a customer's address, a quote's date, a
// custom property, the page number), or a picture.
//
// Stored form (store/FORMATS.md), after the block's: the preset reference
// (u16 kind, u32 value), line and size (i16), the reserved text, the font's
// family name (C strings), the alignment code (i16), the style (u8), the
// custom text (C string), the picture flag (u8) and the picture (u32 length
// and its bytes, 0 for none).

#include "framework/core/CString.h"
#include "layout/records/CLayoutBlock.h"

constexpr short kClassCUserBlock = 13104;
constexpr unsigned short kTagUserBlock = 69;

// Preset kinds.
constexpr unsigned short kPresetCustomer = 256;
constexpr unsigned short kPresetQuote = 512;
constexpr unsigned short kPresetUserText = 1024;
constexpr unsigned short kPresetPrintout = 2048;
constexpr unsigned short kPresetOwnCompany = 4096;
constexpr unsigned short kPresetCustomProperty = 8192;

// The preset names by kind, the custom property one with an unknown code,
// and the line and company wordings.
constexpr short kPresetCustomerNames = 2008;
constexpr short kPresetQuoteNames = 2026;
constexpr short kPresetUserTextNames = 2027;
constexpr short kPresetOtherNames = 2028;
constexpr short kUnknownPropertyList = 2073;
constexpr short kUnknownPropertyItem = 70;
constexpr short kPresetWordsList = 2007;
constexpr short kPresetLineItem = 67;     // ^0 the line, ^1 the name
constexpr short kPresetCompanyItem = 17;  // after a company preset's name

// Which preset: its kind and, for a custom property, the property's code
// read as a big-endian number, else the field's number.
struct BlockRef {
  unsigned short kind = 0;
  unsigned long value = 0;
};

class CUserBlock : public CLayoutBlock {
 public:
  CUserBlock();
  CUserBlock(short h, short v);
  // The texts and the picture are duplicated.
  CUserBlock(const CUserBlock& other);
  ~CUserBlock() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CUserBlock* Copy() override;
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  void GetFontQuery(TextQuery* query) override;
  // Bits 1 font, 2 size, 4 style (toggled; 0 sets plain), 8 alignment; a
  // text block's text pane takes the change at once.
  void SetFontAttr(TextQuery* query, short what) override;
  bool CanTextStyle() override;
  bool ShowInfo() override;

  virtual CString& GetCustomText() { return customText; }
  virtual void SetCustomText(CString& text) { customText = text; }
  virtual short GetPresetLine() { return line; }
  virtual void SetPresetLine(short l) { line = l; }
  virtual void GetPresetRef(BlockRef* ref) { *ref = presetRef; }
  virtual void SetPresetRef(BlockRef* ref) { presetRef = *ref; }
  // Owned by the block.
  virtual Handle GetPicture() { return picture; }
  // The block becomes a picture block holding `pict` (taken).
  virtual void SetPicture(Handle pict, unsigned char flag);
  // The display form of a preset with a value: «name», the line, then the
  // value. Kept in the block's working text.
  virtual CString& GetPresetText(BlockRef* ref, CString& value, short presetLine);
  // Drops what does not belong to the block's type.
  virtual void NullifyNonTypeData();

  const CString& GetReservedText() const { return reservedText; }
  unsigned char GetPictureFlag() const { return pictureFlag; }

 private:
  void ResetText();

  BlockRef presetRef{kPresetCustomer, 1};
  short line = 0;
  CString customText;
  CString reservedText;
  Handle picture = nullptr;  // owned
  short size = 12;
  short font = 0;
  unsigned char style = 0;
  long align = kAlignLeftCmd;
  CString presetText;
  unsigned char pictureFlag = 1;
};

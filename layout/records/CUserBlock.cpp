/*
 * Holds the content of a layout block that shows a free text, a preset or a picture, where the
 * block's type decides which of the data counts. Storing and loading walk the same sequence of
 * fields, and loading also brings the preset references of older streams to the present numbering.
 * Font changes go into the block first and from there to its text pane, if there is one. When the
 * dialog or a new picture changes the type, one clean-up step drops the data that the new type
 * does not use.
 */
#include "layout/records/CUserBlock.h"

#include <string>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropCodes.h"
#include "documents/office/PropsLayerObjects.h"
#include "framework/core/PStrings.h"
#include "framework/views/CPane.h"
#include "layout/records/LayoutEditing.h"
#include "platform/draw/Fonts.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/DrawUtils.h"
#include "ui/text/CEditTextPrint.h"

namespace {

// Stream versions that changed the form.
constexpr long kFirstSixByteRefVersion = 48;
constexpr long kFirstPictureFlagVersion = 54;
constexpr long kFirstReservedTextVersion = 55;

// The guillemets around a preset's name.
constexpr const char* kOpenMark = "\xC2\xAB";
constexpr const char* kCloseMark = "\xC2\xBB";

// Packs the first four bytes, first byte highest, and fills a short code with zero bytes: "ABCD"
// gives 0x41424344 and "AB" gives 0x41420000.
unsigned long CodeAsNumber(const std::string& code) {
  unsigned long n = 0;
  for (std::size_t i = 0; i < 4; ++i) n = (n << 8) | (i < code.size() ? (unsigned char)code[i] : 0);
  return n;
}

}  // namespace

CUserBlock::CUserBlock() : CUserBlock(0, 0) {}

CUserBlock::CUserBlock(short h, short v) : CLayoutBlock(kTagUserBlock, h, v), font(gDefLayoutFont) {
  type = kBlockPresetText;
}

// The picture handle needs a duplicate because each block disposes its own; a shared handle would
// be disposed twice.
CUserBlock::CUserBlock(const CUserBlock& other)
    : CLayoutBlock(other),
      presetRef(other.presetRef),
      line(other.line),
      customText(other.customText),
      reservedText(other.reservedText),
      picture(other.picture ? plat::HandToHand(other.picture) : nullptr),
      size(other.size),
      font(other.font),
      style(other.style),
      align(other.align),
      presetText(other.presetText),
      pictureFlag(other.pictureFlag) {}

CUserBlock::~CUserBlock() { plat::DisposeHandle(picture); }

void* CUserBlock::GetBasedOn(short classId) {
  if (classId == kClassCUserBlock) return this;
  return CLayoutBlock::GetBasedOn(classId);
}

CUserBlock* CUserBlock::Copy() { return new CUserBlock(*this); }

// The order of the fields is the file format and has to match LoadDB. The font goes out by family
// name and the alignment as a code, since the font number and the menu command are the forms used
// in memory.
void CUserBlock::StoreDB(CDBStream* stream) {
  CLayoutBlock::StoreDB(stream);
  stream->StoreUnsignedShort(presetRef.kind);
  stream->StoreUnsignedLong(presetRef.value);
  stream->StoreShort(line);
  stream->StoreShort(size);
  stream->StoreCString(reservedText);
  stream->StoreCString(plat::FontFamilyName(font).c_str());
  stream->StoreShort(AlignCmdToConst(align));
  stream->StoreChar(style);
  stream->StoreCString(customText);
  stream->StoreBoolean(pictureFlag);
  stream->StoreHandle(picture);
}

void CUserBlock::LoadDB(CDBStream* stream) {
  CLayoutBlock::LoadDB(stream);
  const long version = stream->GetVersionNum();
  BlockRef ref;
  if (version >= kFirstSixByteRefVersion) {
    stream->LoadUnsignedShort(&ref.kind);
    stream->LoadUnsignedLong(&ref.value);
  } else {
    short packed = 0;
    stream->LoadShort(&packed);
    // The old form packs both parts into 16 bits, the kind in the high byte: 0x0105 gives kind 256
    // (customer) and value 5.
    ref.kind = (unsigned short)(packed & 0xFF00);
    ref.value = (unsigned long)(packed & 0xFF);
    // Two customer fields became automatic custom properties; their codes
    // are the properties file's own, so the property is found by its code.
    if (ref.kind == kPresetCustomer && (ref.value == 5 || ref.value == 6)) {
      // This runs before the renumbering below, so 5 and 6 are still the numbers as stored. The
      // changed kind then keeps the code out of the shifts.
      ref.value = CodeAsNumber(AutoPropCode(ref.value == 5 ? 5 : 1));
      ref.kind = kPresetCustomProperty;
    }
  }
  // The block's own fields are read into locals and assigned together at the end, after the last
  // read.
  short loadedLine = 0, loadedSize = 0;
  stream->LoadShort(&loadedLine);
  stream->LoadShort(&loadedSize);
  CString reserved;
  if (version >= kFirstReservedTextVersion) stream->LoadCString(reserved);
  CString fontName;
  stream->LoadCString(fontName);
  short alignCode = 0;
  stream->LoadShort(&alignCode);
  unsigned char loadedStyle = 0;
  stream->LoadChar(&loadedStyle);

  // Fields were inserted into the customer's list over the versions.
  if (version < 29 && ref.kind == kPresetCustomer && ref.value > 21) ++ref.value;
  // The shifts build on each other and must run from the oldest version to the newest. Customer
  // field 9 from version 50 becomes 10 here and 11 on the next line; in the reverse order it would
  // stop at 10.
  if (version < 51 && (ref.kind == kPresetCustomer || ref.kind == kPresetOwnCompany) && ref.value > 3) ++ref.value;
  if (version < 70 && ref.kind == kPresetCustomer && ref.value > 9) ++ref.value;

  CString text;
  stream->LoadCString(text);
  // Streams from before the flag was stored count as having it set.
  unsigned char flag = 1;
  if (version >= kFirstPictureFlagVersion) stream->LoadBoolean(&flag);
  Handle loadedPicture = nullptr;
  stream->LoadHandle(&loadedPicture);

  presetRef = ref;
  line = loadedLine;
  size = loadedSize;
  reservedText = reserved;
  short family = 0;
  // A family name that can't be resolved falls back to the default layout font.
  font = GetFontNumOrDefault(fontName, &family) ? family : gDefLayoutFont;
  align = AlignConstToCmd(alignCode);
  style = loadedStyle;
  customText = text;
  pictureFlag = flag;
  // The block may already hold a picture when it is loaded, so the old one is released before its
  // handle is overwritten.
  plat::DisposeHandle(picture);
  picture = loadedPicture;
}

void CUserBlock::GetFontQuery(TextQuery* query) {
  query->font = font;
  query->size = size;
  query->style = style;
  query->align = align;
}

void CUserBlock::SetFontAttr(TextQuery* query, short what) {
  if (what & kTextSetFont) font = query->font;
  if (what & kTextSetSize) size = query->size;
  // The query's bits are flipped in the present style: style 1 with query 1 gives 0, with query 2
  // gives 3.
  if (what & kTextSetStyle) style = query->style == 0 ? 0 : (unsigned char)(style ^ (unsigned char)query->style);
  if (what & kTextSetAlign) align = query->align;
  if (type != kBlockFreeText && type != kBlockPresetText) return;
  CBlockPaneAccess* access = PaneAccess();
  CEditTextPrint* text = access ? access->GetTextPane() : nullptr;
  if (!text) return;
  if (what & kTextSetFont) text->SetFontNumber(font);
  if (what & kTextSetSize) text->SetFontSize(size);
  // The pane gets the block's resulting style, not the bits to toggle.
  if (what & kTextSetStyle) text->SetFontStyle(style);
  if (what & kTextSetAlign) text->SetAlignCmd(align);
}

bool CUserBlock::CanTextStyle() {
  CBlockPaneAccess* access = PaneAccess();
  return access && access->IsSelected() && (type == kBlockFreeText || type == kBlockPresetText);
}

bool CUserBlock::ShowInfo() {
  const short oldType = type;
  const bool ok = CLayoutBlock::ShowInfo();
  // Data of the old type is dropped only after an OK that changed the type, and only while the
  // block has a pane.
  if (ok && type != oldType && pane) NullifyNonTypeData();
  return ok;
}

void CUserBlock::SetPicture(Handle pict, unsigned char flag) {
  const short oldType = type;
  // The type is set first because the clean-up at the end goes by it: it keeps the picture and
  // resets the text.
  type = kBlockPicture;
  pictureFlag = flag;
  // Passing the handle the block already holds is allowed; it must not be disposed here, as it is
  // kept.
  if (picture != pict) plat::DisposeHandle(picture);
  picture = pict;
  if (oldType != kBlockPicture) {
    if (CBlockPaneAccess* access = PaneAccess()) access->CreateContent(kBlockPicture);
  }
  NullifyNonTypeData();
}

void CUserBlock::ResetText() {
  // The reference becomes kind 0 with value 0, not the customer field 1 that a new block starts
  // with. The reserved text is left alone.
  presetRef = BlockRef{};
  line = 0;
  customText = "";
  size = 12;
  font = gDefLayoutFont;
  style = 0;
  align = kAlignLeftCmd;
}

void CUserBlock::NullifyNonTypeData() {
  if (type != kBlockPicture && picture) {
    plat::DisposeHandle(picture);
    picture = nullptr;
  }
  if (type != kBlockFreeText && type != kBlockPresetText) ResetText();
}

// The result refers to the block's working text, so the next call on the same block overwrites it;
// a caller that needs it longer must copy it.
CString& CUserBlock::GetPresetText(BlockRef* ref, CString& value, short presetLine) {
  std::string name;
  if (ref->kind == kPresetCustomProperty) {
    CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
    CCustPropBase* prop = props ? props->FindPropertyByOSType(ref->value) : nullptr;
    if (prop) name = static_cast<const char*>(prop->GetName());
    else plat::GetIndString(name, kUnknownPropertyList, kUnknownPropertyItem);
  } else {
    short list = kPresetOtherNames;
    if (ref->kind == kPresetQuote) list = kPresetQuoteNames;
    else if (ref->kind == kPresetUserText) list = kPresetUserTextNames;
    else if (ref->kind == kPresetCustomer || ref->kind == kPresetOwnCompany) list = kPresetCustomerNames;
    // List items are numbered by a short. A larger value would wrap in the cast, 65537 to item 1,
    // so it gets an empty name instead.
    if (ref->value <= 0x7FFF) plat::GetIndString(name, list, short(ref->value));
  }
  if (presetLine > 0) {
    std::string form;
    plat::GetIndString(form, kPresetWordsList, kPresetLineItem);
    // The line number goes in before the name, so that a "^0" within a name is not taken for the
    // parameter.
    form = ReplaceParam(form, std::to_string(presetLine), 0);
    name = ReplaceParam(form, name, 1);
  }
  std::string text = kOpenMark + name + kCloseMark;
  if (ref->kind == kPresetOwnCompany) text += plat::IndString(kPresetWordsList, kPresetCompanyItem);
  text += static_cast<const char*>(value);
  presetText = text.c_str();
  return presetText;
}

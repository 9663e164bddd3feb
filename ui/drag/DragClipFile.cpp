/*
 * Turns a dragged clone stream into files in a folder. MakeDragClipFile finds a free name, creates
 * a resource file there, stores the stream and its type codes, and adds an icon when the task
 * gives one; the bit and nibble helpers serve to draw that icon. CopyDragFile instead walks the
 * links at the head of the stream with the installed reader and copies the files they lead to.
 * Both take vRefNum and parID from folderFile, so the caller must fill these first, and both write
 * the resulting file back to it.
 */
#include "ui/drag/DragClipFile.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "framework/core/Failures.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Icons.h"
#include "platform/files/Files.h"
#include "platform/files/SafeNames.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/PlottableIcon.h"
#include "ui/drag/CDragCats.h"
#include "util/files/FileCopy.h"
#include "util/files/FileNames.h"

namespace {

CDragLinkReader* gLinkReader = nullptr;

// Gives two digits a byte, high half first, so the bytes 0x0A 0xF3 become "0AF3".
std::string Hex(const std::vector<plat::UInt8>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (plat::UInt8 b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

void AddBytes(short refNum, OSType type, short id, const std::vector<plat::UInt8>& bytes) {
  plat::Resource r;
  r.type = type;
  r.id = id;
  r.data = nlohmann::json{{"hex", Hex(bytes)}};
  FailOSErr(plat::AddFileResource(refNum, std::move(r)));
}

// Rows are packed eight pixels to a byte, the leftmost in the highest bit. With rowBytes 2, pixel
// (10, 3) is in byte 3 * 2 + 1 = 7 and is shifted down by 5. Nothing is range-checked, so x and y
// must lie inside the bitmap.
bool Bit(const std::vector<plat::UInt8>& bits, int rowBytes, int x, int y) {
  return (bits[std::size_t(y * rowBytes + x / 8)] >> (7 - x % 8)) & 1;
}
void SetBit(std::vector<plat::UInt8>& bits, int rowBytes, int x, int y, bool on) {
  plat::UInt8& b = bits[std::size_t(y * rowBytes + x / 8)];
  const auto mask = plat::UInt8(0x80 >> (x % 8));
  b = on ? plat::UInt8(b | mask) : plat::UInt8(b & ~mask);
}
// Two pixels share a byte, the even x in the upper half: with rowBytes 16, pixel (5, 2) is the
// lower half of byte 34.
int Nibble(const std::vector<plat::UInt8>& px, int rowBytes, int x, int y) {
  const plat::UInt8 b = px[std::size_t(y * rowBytes + x / 2)];
  return x % 2 == 0 ? b >> 4 : b & 15;
}
void SetNibble(std::vector<plat::UInt8>& px, int rowBytes, int x, int y, int v) {
  plat::UInt8& b = px[std::size_t(y * rowBytes + x / 2)];
  b = x % 2 == 0 ? plat::UInt8((b & 0x0F) | (v << 4)) : plat::UInt8((b & 0xF0) | v);
}

// Draws the small icons onto the large ones, 8 pixels from the left and 11
// from the top, through the small mask.
void DrawSmallOntoLarge(const plat::IconFamily& small, plat::IconFamily* large) {
  constexpr int kLeft = 8, kTop = 11;
  if (small.small1.size() != plat::kSmall1Size) return;
  // A one-bit member holds the picture and then its mask. 16 by 16 pixels take 32 bytes, so the
  // small mask starts at byte 32; 32 by 32 pixels take 128, so the large one starts at byte 128.
  const std::vector<plat::UInt8> smallMask(small.small1.begin() + 32, small.small1.end());
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (!Bit(smallMask, 2, x, y)) continue;
      const int lx = x + kLeft, ly = y + kTop;
      if (large->large1.size() == plat::kLarge1Size) {
        std::vector<plat::UInt8> icon(large->large1.begin(), large->large1.begin() + 128);
        std::vector<plat::UInt8> mask(large->large1.begin() + 128, large->large1.end());
        SetBit(icon, 4, lx, ly, Bit(small.small1, 2, x, y));
        // Set even where the small picture's bit is off, so the small icon covers what lies under
        // it.
        SetBit(mask, 4, lx, ly, true);
        std::copy(icon.begin(), icon.end(), large->large1.begin());
        std::copy(mask.begin(), mask.end(), large->large1.begin() + 128);
      }
      // A colour depth is drawn only when both families have it, and the one-bit mask above
      // decides which pixels count at every depth.
      if (large->large4.size() == plat::kLarge4Size && small.small4.size() == plat::kSmall4Size)
        SetNibble(large->large4, 16, lx, ly, Nibble(small.small4, 8, x, y));
      if (large->large8.size() == plat::kLarge8Size && small.small8.size() == plat::kSmall8Size)
        large->large8[std::size_t(ly * 32 + lx)] = small.small8[std::size_t(y * 16 + x)];
    }
  }
}

// Removes a half-made file's traces and passes the failure on.
struct OpenClipFile {
  short refNum = -1;
  ~OpenClipFile() {
    if (refNum != -1) plat::DiscardResFile(refNum);
  }
};

}  // namespace

void SetDragLinkReader(CDragLinkReader* reader) { gLinkReader = reader; }
CDragLinkReader* GetDragLinkReader() { return gLinkReader; }

std::string DragClipFileName(const CString& guff, bool several) {
  std::string name(static_cast<const char*>(guff), std::size_t(guff.length()));
  if (name.empty()) plat::GetIndString(name, kDragStringList, kDragStringClipName);
  for (char& c : name)
    if (c == '\r') c = ',';
  // Added before the name is made fit for a file, so that step sees the suffix as well.
  if (several) name += "\xE2\x80\xA6+";
  return plat::SafeFileName(name);
}

bool CopyDragFile(CDragAllOver* /*task*/, CDBStream* stream, plat::FSSpec* folderFile) {
  CDragLinkReader* reader = gLinkReader;
  if (!reader || !stream) return false;
  bool copied = false;
  while (stream->CanReadMore(2)) {
    unsigned char bytes[2] = {};
    stream->LookNextPart(bytes, 2);
    // High byte first, so 0x00 0x47 gives 71.
    const auto tag = static_cast<unsigned short>(bytes[0] << 8 | bytes[1]);
    if (tag != kTagFileLink && tag != kTagExternalHotLink) break;
    plat::FSSpec source;
    // The reader must move the stream past the link even when it answers false, or the loop would
    // meet the same tag again.
    if (!reader->ReadLinkedFile(tag, stream, &source)) continue;
    plat::FSSpec target;
    target.vRefNum = folderFile->vRefNum;
    target.parID = folderFile->parID;
    Str255 name;
    plat::SetPString(name, plat::SafeFileName(plat::PStringView(source.name)));
    SetUniqueFileName(target, name);
    std::memcpy(target.name, name, sizeof(name));
    CopyFile(source, target);
    *folderFile = target;
    copied = true;
  }
  return copied;
}

bool MakeDragClipFile(CDragAllOver* task, CDBStream* stream, plat::FSSpec* folderFile) {
  plat::SetCursorID(plat::kWatchCursor);
  CString guff;
  short iconID = 0;
  PlottableIcon* productIcon = task->GetDragClipGuff(guff, &iconID);

  plat::FSSpec target;
  target.vRefNum = folderFile->vRefNum;
  target.parID = folderFile->parID;
  Str255 name;
  plat::SetPString(name, DragClipFileName(guff, task->HasMultipleCloners()));
  SetUniqueFileName(target, name);
  std::memcpy(target.name, name, sizeof(name));
  std::filesystem::path path;
  const OSErr err = plat::FSSpecToPath(target, &path);
  // File not found is the wanted answer here, since the name must still be free. A file that is
  // already there becomes a duplicate-name failure.
  if (err != plat::fnfErr) FailOSErr(err == plat::noErr ? OSErr(plat::dupFNErr) : err);

  // Declared before the file is made, so that a failure in any step up to the close discards the
  // new file.
  OpenClipFile file;
  file.refNum = plat::NewResourceFile(path, kClipFileType, kClipFileCreator);
  FailResError();

  // A stream without a handle still gets a "data" resource, only an empty one.
  const auto* data = reinterpret_cast<const plat::UInt8*>(stream->GetDBHandle() ? *stream->GetDBHandle() : nullptr);
  AddBytes(file.refNum, FourCC("data"), 0,
           data ? std::vector<plat::UInt8>(data, data + stream->GetStoredLength()) : std::vector<plat::UInt8>());
  std::vector<plat::UInt8> types;
  // Each type code becomes four bytes, highest first: "TEXT" is stored as 54 45 58 54.
  for (short i = 0; i < task->GetClipTypeCount(); ++i)
    for (int shift = 24; shift >= 0; shift -= 8) types.push_back(plat::UInt8(task->GetClipType(i) >> shift));
  AddBytes(file.refNum, FourCC("type"), 0, types);

  if (productIcon || iconID != 0) {
    plat::IconFamily large;
    if (!plat::GetIconFamily(kClipFileIconFamily, &large)) Fail(kFailResNotFound);
    plat::IconFamily small;
    const bool haveSmall = productIcon ? productIcon->GetSmallIcons(&small) : plat::GetIconFamily(iconID, &small);
    if (!haveSmall) Fail(kFailResNotFound);
    DrawSmallOntoLarge(small, &large);
    struct Part {
      OSType type;
      const std::vector<plat::UInt8>& bytes;
    };
    const Part parts[] = {{FourCC("ICN#"), large.large1}, {FourCC("icl4"), large.large4},
                          {FourCC("icl8"), large.large8},  {FourCC("ics#"), small.small1},
                          {FourCC("ics4"), small.small4},  {FourCC("ics8"), small.small8}};
    for (const Part& p : parts)
      if (!p.bytes.empty()) AddBytes(file.refNum, p.type, kCustomIconID, p.bytes);
    FailOSErr(plat::SetResFileFinderFlags(file.refNum, plat::kHasCustomIcon));
  }

  // The guard lets go before the close, so its destructor cannot discard a file that is already
  // closed. The caller's folderFile changes only once the close has succeeded.
  const short refNum = file.refNum;
  file.refNum = -1;
  FailOSErr(plat::CloseResFile(refNum));
  *folderFile = target;
  return true;
}

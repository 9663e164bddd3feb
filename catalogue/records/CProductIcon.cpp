/*
 * Moves an icon family between memory, resources, the clipboard and the store, and completes it
 * when types are missing. Loading from the clipboard takes the icon types found there, or draws a
 * picture into the 8-bit large type, and then has ValidateAllHandles derive the rest. That method
 * leans on CIconPart for every size and depth conversion. Methods that replace the family's
 * contents from outside first unbind the shared working part. Plotting, outlines and hit tests
 * hand the family to the platform as it stands.
 */
#include "catalogue/records/CProductIcon.h"

#include <array>
#include <vector>

#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/documents/CClipboard.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Picture.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "store/objects/StoreIds.h"
#include "ui/controls/CColBitMap.h"
#include "store/stream/CDBStream.h"

namespace {

// The parts in stored order: "ICN#", "icl4", "icl8", "ics#", "ics4", "ics8".
std::array<std::vector<plat::UInt8>*, 6> Parts(plat::IconFamily& f) {
  return {&f.large1, &f.large4, &f.large8, &f.small1, &f.small4, &f.small8};
}

// The count is written even for an empty part, because LoadPart expects one for each of the six.
void StorePart(CDBStream* stream, const std::vector<plat::UInt8>& part) {
  stream->StoreLong(static_cast<long>(part.size()));
  if (!part.empty()) stream->StorePart(part.data(), static_cast<long>(part.size()));
}

std::vector<plat::UInt8> LoadPart(CDBStream* stream) {
  long count = 0;
  stream->LoadLong(&count);
  // The count comes from a file: check the bytes are there before
  // making room for them.
  if (count < 0 || !stream->CanReadMore(count)) FailStore(kFailEndOfData);
  std::vector<plat::UInt8> part(static_cast<std::size_t>(count));
  if (count > 0) stream->LoadPart(part.data(), count);
  return part;
}

std::string Hex(const std::vector<plat::UInt8>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (plat::UInt8 b : bytes) {
    // High half first: 0x3F becomes "3F".
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// Data of the wrong length count as missing, so ValidateAllHandles replaces them and never
// converts from them.
bool Present(const plat::IconFamily& f, OSType type) { return f.Part(type)->size() == IconTypeSize(type); }

// The deepest type of that size with data, other than `target`; 0 for none.
OSType SourceOfSize(const plat::IconFamily& f, bool large, OSType target) {
  const OSType deepestFirst[2][3] = {{FourCC("ics8"), FourCC("ics4"), FourCC("ics#")},
                                     {FourCC("icl8"), FourCC("icl4"), FourCC("ICN#")}};
  for (OSType t : deepestFirst[large ? 1 : 0])
    if (t != target && Present(f, t)) return t;
  return 0;
}

// The clipboard's data of `type`, or none.
bool ClipboardBytes(OSType type, std::vector<plat::UInt8>* bytes) {
  if (!gClipboard) return false;
  Handle h = nullptr;
  if (!gClipboard->GetData(type, &h) || !h) return false;
  const plat::Size size = plat::GetHandleSize(h);
  // The bytes are copied out before the handle is disposed of, so the caller has nothing to free.
  bytes->assign(*h, *h + size);
  plat::DisposeHandle(h);
  return true;
}

}  // namespace

std::size_t IconTypeSize(OSType type) {
  switch (type) {
    case FourCC("ICN#"): return plat::kLarge1Size;
    case FourCC("icl4"): return plat::kLarge4Size;
    case FourCC("icl8"): return plat::kLarge8Size;
    case FourCC("ics#"): return plat::kSmall1Size;
    case FourCC("ics4"): return plat::kSmall4Size;
    case FourCC("ics8"): return plat::kSmall8Size;
    default: return 0;
  }
}

// The working part is not copied, since it would point into the other icon's family.
CProductIcon::CProductIcon(const CProductIcon& other)
    : CDBResObject(other), PlottableIcon(other), suite(other.suite) {}

CIconPart& CProductIcon::operator[](OSType type) {
  working.SetIconData(&suite, type);
  return working;
}

void CProductIcon::LoadFromResource(short id) {
  plat::IconFamily f;
  plat::GetIconFamily(id, &f);
  // A reference handed out earlier by operator[] then reads as empty instead of reaching into the
  // new family.
  working.CIconPartX();
  suite = std::move(f);
}

void CProductIcon::StoreToResource(short id) {
  const plat::SInt16 file = plat::CurResFile();
  for (OSType type : kProductIconTypes) {
    const std::vector<plat::UInt8>& bytes = *suite.Part(type);
    // Each type is added separately, so when one fails the types before it are already in the
    // file.
    if (bytes.empty()) continue;
    plat::Resource r;
    r.type = type;
    r.id = id;
    r.data = nlohmann::json{{"hex", Hex(bytes)}};
    FailOSErr(plat::AddFileResource(file, std::move(r)));
  }
}

void CProductIcon::StoreToClipboard() {
  if (!gClipboard) return;
  // Emptied first so that types left from an earlier copy do not mix with this icon's.
  gClipboard->EmptyScrap();
  for (OSType type : kProductIconTypes) {
    const std::vector<plat::UInt8>& bytes = *suite.Part(type);
    if (bytes.empty()) continue;
    Handle h = nullptr;
    FailOSErr(plat::PtrToHand(bytes.data(), &h, plat::Size(bytes.size())));
    // The handle stays this method's to dispose of, whether PutData succeeds or throws.
    try {
      gClipboard->PutData(type, h);
    } catch (...) {
      plat::DisposeHandle(h);
      throw;
    }
    plat::DisposeHandle(h);
  }
}

void CProductIcon::LoadFromClipboard() {
  SetElementID(0);
  working.CIconPartX();
  bool found = false;
  for (OSType type : kProductIconTypes) {
    std::vector<plat::UInt8> bytes;
    if (ClipboardBytes(type, &bytes)) {
      *suite.Part(type) = std::move(bytes);
      found = true;
    } else {
      // Types the clipboard lacks are cleared, so that no old image survives beside the new ones;
      // ValidateAllHandles then derives them from what was pasted.
      suite.Part(type)->clear();
    }
  }
  std::vector<plat::UInt8> picture;
  if (!found && ClipboardBytes(FourCC("PICT"), &picture)) {
    const std::vector<plat::UInt8> standIn = plat::GetResourceBytes(FourCC("icl8"), kStandInIconID);
    if (standIn.size() != plat::kLarge8Size) FailOSErr(plat::resNotFound);
    suite.large8 = standIn;
    if (plat::PicHandle pic = plat::NewPictureFromBytes(picture.data(), picture.size())) {
      // Drawn at the interface scale; the conversion samples the bitmap back down to 32 by 32.
      const short side = Scaled(32);
      CColBitMap bitmap(side, side);
      bitmap.BeginDrawing();
      const Rect frame{0, 0, side, side};
      // The picture may not cover the whole frame, and the rest must be white, not leftover
      // pixels.
      plat::EraseRect(&frame);
      plat::DrawPicture(pic, &frame);
      // Read straight after drawing, before the calls that follow can change the error.
      const bool drawn = plat::QDError() == plat::noErr;
      bitmap.EndDrawing();
      plat::KillPicture(pic);
      // A picture that fails to draw leaves the stand-in as it is.
      if (drawn) (*this)[FourCC("icl8")] <= bitmap;
    }
  }
  ValidateAllHandles();
}

// Runs backwards through the types, small before large and deepest first, so each type made can
// serve as source for the next. With only "ICN#" present, "ics8" is converted from it, "ics4" and
// "ics#" from the new "ics8", then "icl8" from "ICN#" and "icl4" from the new "icl8".
void CProductIcon::ValidateAllHandles() {
  working.CIconPartX();
  for (int i = 5; i >= 0; --i) {
    const OSType target = kProductIconTypes[i];
    if (Present(suite, target)) continue;
    // Supplies a buffer of the right length for the conversion to write into, and the image itself
    // if no source is found.
    std::vector<plat::UInt8> standIn = plat::GetResourceBytes(target, kStandInIconID);
    if (standIn.size() != IconTypeSize(target)) FailOSErr(plat::resNotFound);
    *suite.Part(target) = std::move(standIn);
    const bool large = i < 3;
    OSType source = SourceOfSize(suite, large, target);
    if (!source) source = SourceOfSize(suite, !large, target);
    if (!source) continue;
    // Two separate parts are needed, because operator[] would point the one working part at the
    // target and lose the source.
    const CIconPart from(&suite, source);
    CIconPart to(&suite, target);
    to <= from;
    if (target == FourCC("ICN#") || target == FourCC("ics#")) {
      CIconPart mask(&suite, large ? kLargeMaskType : kSmallMaskType);
      mask <= from;
    }
  }
}

CProductIcon::CProductIcon() : CDBResObject(kTagProductIcon, kAEClassProductIcon, kResTypeProductIcon, false, false) {}

void* CProductIcon::GetBasedOn(short classId) {
  if (classId == kClassCProductIcon) return this;
  return CDBResObject::GetBasedOn(classId);
}

void CProductIcon::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  // The order is part of the stored form, as no type code is written; LoadDB goes through the same
  // Parts list.
  for (std::vector<plat::UInt8>* part : Parts(suite)) StorePart(stream, *part);
}

void CProductIcon::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  // Read every part before taking any, so that damaged data leave the
  // icon as it was.
  working.CIconPartX();
  plat::IconFamily read;
  for (std::vector<plat::UInt8>* part : Parts(read)) *part = LoadPart(stream);
  suite = std::move(read);
  if (stream->GetVersionNum() < kObjectFormVersion) SetElementID(CDBEventObjConvertElementID);
}

void CProductIcon::PlotIconObj(const Rect* r, bool hilite) {
  plat::PlotIconFamily(r, plat::kAlignNone, hilite ? plat::kTransformSelected : plat::kTransformNone, suite);
}

void CProductIcon::IconObjToRgn(plat::RgnHandle rgn, const Rect* r) {
  FailOSErr(plat::IconFamilyToRgn(rgn, r, plat::kAlignNone, suite));
}

bool CProductIcon::PtInIconObj(Point pt, const Rect* r) { return plat::PtInIconFamily(pt, r, plat::kAlignNone, suite); }

bool CProductIcon::GetSmallIcons(plat::IconFamily* family) {
  // Any small type is enough. On false the caller's family is left untouched; on true its large
  // types end up empty.
  if (suite.small1.empty() && suite.small4.empty() && suite.small8.empty()) return false;
  *family = plat::IconFamily{};
  family->small1 = suite.small1;
  family->small4 = suite.small4;
  family->small8 = suite.small8;
  return true;
}

bool EqualProductIcon(const CProductIcon& a, const CProductIcon& b) {
  // Id 0 stands for no icon, so two such icons match without a look at their images. If just one
  // has id 0, the images decide.
  if (a.GetDBElementID() == 0 && b.GetDBElementID() == 0) return true;
  const plat::IconFamily& x = a.GetSuite();
  const plat::IconFamily& y = b.GetSuite();
  return x.large1 == y.large1 && x.large8 == y.large8 && x.small8 == y.small8;
}

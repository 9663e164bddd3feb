/*
 * Keeps links to files and opens them on demand. CFileHotLink resolves its alias in GetFileSpec,
 * which may search for a lost file and re-point the link; OpenLinkDocument builds on that to find
 * or open the document, and OpenLinkObject renames the link if the document is a customer's.
 * Opening can destroy the link itself, so the shared `alive` flag is tested after an open before
 * members are used again. CFileExternalHotLink owns a CFileLink instead and passes storing, icon
 * drawing and opening on to it.
 */
#include "documents/links/CFileHotLink.h"

#include <string>

#include "framework/core/Failures.h"
#include "framework/scripting/CAppleEvent.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Icons.h"
#include "platform/draw/Region.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"
#include "documents/links/LinkIds.h"
#include "documents/links/LinkServices.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileCopy.h"
#include "util/files/FileRefs.h"
#include "util/files/FileTypes.h"

namespace {

constexpr OSType kFileParam = FourCC("kfil");

// Types whose lost files are looked for by the link's name.
bool FindsLostFiles(OSType type) {
  // The codes are compared exactly, so a "CLot" or a dotted type such as ".cus" is not searched
  // for by GetFileSpec and its resolve error is raised.
  return type == FourCC("Cust") || type == FourCC("CtLg") || type == FourCC("PLst") || type == FourCC("QtLt");
}

std::string NameOf(CString& text) { return std::string(text, std::size_t(text.length())); }

}  // namespace

// ---- CFileHotLink

CFileHotLink::CFileHotLink() : CFileHotLink(kTagCFileHotLink, FourCC("hotF")) {}

CFileHotLink::CFileHotLink(unsigned short tag, OSType aeClass) : CFileBaseHotLink(tag, aeClass) {}

// The copy gets its own alias record, since each destructor frees the one it holds. `alive` is
// left out on purpose of the copied members: the copy starts with a fresh flag, so destroying one
// link does not mark the other as gone.
CFileHotLink::CFileHotLink(const CFileHotLink& other)
    : CFileBaseHotLink(other), fileType(other.fileType), subFileID(other.subFileID) {
  if (other.alias) {
    alias = new (std::nothrow) plat::AliasRecord(*other.alias);
    FailNIL(alias);
  }
}

// The flag is cleared through the shared pointer, so an open still on the stack reads false from
// its own token after this object's memory is gone.
CFileHotLink::~CFileHotLink() {
  *alive = false;
  ForgetAlias(&alias);
}

void* CFileHotLink::GetBasedOn(short classId) {
  return classId == kClassCFileHotLink ? this : CFileBaseHotLink::GetBasedOn(classId);
}

CFileHotLink* CFileHotLink::Copy() { return new CFileHotLink(*this); }

// LoadDB reads the fields in this same order, and derived links store theirs after these.
void CFileHotLink::StoreDB(CDBStream* stream) {
  CHotLink::StoreDB(stream);
  stream->StoreUnsignedLong(fileType);
  stream->StoreAlias(alias);
  stream->StoreLong(subFileID);
}

// Reads into locals and changes this class's members only after the last read. Until SetFileAlias
// takes it, `loaded` belongs to this method and is freed if the sub-file id cannot be read.
// Streams older than version 53 leave that id at 0.
void CFileHotLink::LoadDB(CDBStream* stream) {
  CHotLink::LoadDB(stream);
  unsigned long type = 0;
  stream->LoadUnsignedLong(&type);
  plat::AliasRecord* loaded = nullptr;
  stream->LoadAlias(&loaded);
  long sub = 0;
  try {
    if (stream->GetVersionNum() >= kHotLinkSubFileVersion) stream->LoadLong(&sub);
  } catch (...) {
    ForgetAlias(&loaded);
    throw;
  }
  SetFileAlias(loaded);
  fileType = type;
  subFileID = sub;
}

// Resolving can raise an error for a missing file or re-point the link, so storing is not a pure
// read. A link without an alias writes an empty spec.
void CFileHotLink::StoreAE(AEDesc* record) {
  CHotLink::StoreAE(record);
  plat::FSSpec spec;
  GetFileSpec(&spec, nullptr);
  FailOSErr(plat::AEPutKeyPtr(record, kFileParam, plat::typeFSS, &spec, sizeof spec));
}

void CFileHotLink::LoadAE(CAppleEvent* event) {
  CHotLink::LoadAE(event);
  plat::FSSpec spec;
  event->GetRequiredParamPtr(kFileParam, plat::typeFSS, sizeof spec, &spec);
  // StoreAE writes no sub-file id, so the loaded link starts with 0.
  SetFileSpec(&spec, 0);
}

CAppleEventObject* CFileHotLink::DoQEventGetInfo() { return OpenLink(); }

void CFileHotLink::SetFileAlias(plat::AliasRecord* newAlias) {
  // Without this test, setting the alias already held would free the very record that is to be
  // kept.
  if (newAlias == alias) return;
  ForgetAlias(&alias);
  alias = newAlias;
}

// The alias and the file's info are both obtained before a member changes, so a failure there
// leaves the link as it was. The name is filled in only when empty, which lets a re-pointed link
// keep the name it had.
void CFileHotLink::SetFileSpec(plat::FSSpec* spec, long subFile) {
  plat::AliasRecord made;
  FailOSErr(plat::NewAlias(*spec, &made));
  plat::FInfo info;
  FailOSErr(plat::FSpGetFInfo(*spec, &info));
  auto* record = new (std::nothrow) plat::AliasRecord(std::move(made));
  FailNIL(record);
  SetFileAlias(record);
  subFileID = subFile;
  if (name && name->IsEmpty()) *name = CString(spec->name);
  SetFileType(info.fdType, spec->name);
}

void CFileHotLink::SetFileSpec(FileRef* ref, long subFile) {
  plat::FSSpec spec;
  if (!FileRef2FSSpec(*ref, &spec)) FailOSErr(plat::fnfErr);
  SetFileSpec(&spec, subFile);
}

void CFileHotLink::GetFileSpec(plat::FSSpec* spec, long* subFile) {
  if (subFile) *subFile = subFileID;
  *spec = plat::FSSpec();
  if (!alias) return;
  bool changed = false;
  const OSErr err = plat::ResolveAlias(alias, spec, &changed);
  if (err == plat::noErr) return;
  CLinkApplication* app = LinkApplication();
  if (FindsLostFiles(fileType) && app && name) {
    Str255 pName = {};
    plat::SetPString(pName, NameOf(*name));
    plat::FSSpec found;
    if (app->FindLostFile(pName, fileType, 3, &found)) {
      *spec = found;
      // Takes alias and type from the file found but passes the sub-file id through unchanged. The
      // broadcast follows, so listeners see the link already re-pointed.
      SetFileSpec(&found, subFileID);
      BroadcastChange(kChangeHotLinkRepointed, nullptr);
      return;
    }
  }
  // `err` still holds the alias's own failure, which is what the caller gets when the search is
  // skipped or finds nothing.
  FailOSErr(err);
}

void CFileHotLink::GetFileSpec(FileRef* ref, long* subFile) {
  plat::FSSpec spec;
  GetFileSpec(&spec, subFile);
  FSSpec2FileRef(spec, ref);
}

// A type with its own icon is taken as it stands: "Cust" gives icon 141 and the name is not looked
// at. Otherwise a type is derived from the file name; if that gives 0, the type passed in stays
// and the icon does not change.
void CFileHotLink::SetFileType(unsigned long type, ConstStringPtr fileName) {
  fileType = type;
  if (short icon = OwnFileTypeIcon(type)) {
    iconID = icon;
    return;
  }
  if (!fileName) return;
  const OSType mapped = PCFileType2Mac(FName2FileType(fileName));
  if (mapped == 0) return;
  fileType = mapped;
  if (short icon = OwnFileTypeIcon(mapped)) iconID = icon;
}

// Both spellings of a type share one drag type, so "Cust" and ".cus" links drop alike. A type not
// listed answers 0.
OSType CFileHotLink::GetDragClipType() {
  switch (fileType) {
    case FourCC("Rept"):
    case FourCC(".rep"):
      return FourCC("HFrp");
    case FourCC("Cust"):
    case FourCC("CLot"):
    case FourCC(".cus"):
    case FourCC(".cgp"):
      return FourCC("HFcn");
    case FourCC("CtLg"):
    case FourCC(".cat"):
      return FourCC("HFct");
    case FourCC("PLst"):
    case FourCC(".pls"):
      return FourCC("HFpr");
    case FourCC("RBld"):
    case FourCC(".rbd"):
      return FourCC("HFrb");
    case FourCC("QtLt"):
    case FourCC(".lyt"):
      return FourCC("HFlt");
    default:
      return 0;
  }
}

void CFileHotLink::DrawIcon(Rect* rect, unsigned char selected) {
  const short id = iconID ? short(iconID) : kGenericDocIcon;
  plat::PlotIconID(rect, 0, selected ? plat::kTransformSelected : 0, id);
}

void CFileHotLink::GetIconRgn(Rect* rect, plat::RgnHandle region) { plat::RectRgn(region, rect); }

// Makes at most two passes: first at the link's own file, then at the place where the search found
// it. When `destroyed` comes back true the caller must not touch the link.
CLinkDocument* CFileHotLink::OpenLinkDocument(unsigned char show, bool* destroyed) {
  plat::SetCursorID(plat::kWatchCursor);
  *destroyed = false;
  // Held on the stack: `this` may be gone once the target has opened.
  const std::shared_ptr<bool> token = alive;
  CLinkApplication* app = LinkApplication();
  // Copied now, because the members cannot be read once an open has destroyed the link.
  const OSType type = fileType;
  const long sub = subFileID;
  bool relocated = false;
  FileRef relocatedRef;
  short rememberedErr = 0;
  long rememberedMsg = 0;
  CLinkDocument* doc = nullptr;
  plat::FSSpec spec;
  for (;;) {
    try {
      if (!relocated) {
        GetFileSpec(&spec, nullptr);
      } else if (!FileRef2FSSpec(relocatedRef, &spec)) {
        FailOSErr(plat::fnfErr);
      }
      if (app) {
        if (type == FourCC("CLot")) {
          doc = app->FindOrOpenSubContactDoc(spec, sub);
        } else {
          // A document that need not be shown may be one already open; opening is then only the
          // fallback.
          if (!show) doc = app->FindDoc(spec);
          if (!doc) doc = app->OpenFSDocument(spec, type, show);
        }
      }
    } catch (const CException& e) {
      // Only a missing file or volume on the first pass leads to a search. Other errors, and
      // failures at the relocated place, go straight to the caller.
      if (relocated || (e.Code() != plat::fnfErr && e.Code() != plat::nsvErr)) throw;
      rememberedErr = e.Code();
      rememberedMsg = e.message;
      doc = nullptr;
    }
    if (!*token) break;
    if (doc || relocated) break;
    // The search is for files that are not where the spec says. If the file exists and no document
    // came, the answer is null.
    if (spec.name[0] != 0 && FSSpecExists(spec)) break;
    plat::FSSpec found;
    if (app && app->FindLostFile(spec.name, type, 1, &found)) {
      FSSpec2FileRef(found, &relocatedRef);
      relocated = true;
      continue;
    }
    if (rememberedErr) Failure(rememberedErr, rememberedMsg);
    break;
  }
  if (!*token) {
    *destroyed = true;
    return nullptr;
  }
  if (!alias) return nullptr;
  // The link is re-pointed only once the document has opened at the new place, so a failed open
  // leaves the old alias.
  if (doc && relocated) SetFileSpec(&relocatedRef, sub);
  return doc;
}

CAppleEventObject* CFileHotLink::OpenLinkObject(unsigned char show) {
  bool destroyed = false;
  const std::shared_ptr<bool> token = alive;
  CLinkDocument* doc = OpenLinkDocument(show, &destroyed);
  // Null covers both a destroyed link and a missing document; both are ruled out before `this` is
  // used for the renaming.
  if (destroyed || !*token || !doc) return nullptr;
  if (CLinkCustomerDoc* customer = doc->AsCustomerDoc()) MakeCustHotlinkName(this, customer, 0);
  return doc->GetScriptingPart();
}

// GetBasedOn serves as the type test for address links, including classes derived from them. For a
// plain link, a customer "Mill" with the phone text "12", return, "34" gives "Mill", return, "12".
void MakeCustHotlinkName(CFileHotLink* link, CLinkCustomerDoc* customer, long addressIndex) {
  CString text = customer->GetCustomerName();
  if (link->GetBasedOn(kClassCAddressHotLink)) {
    text += "\r";
    text += customer->GetWholeContact(addressIndex);
  }
  CString phone = customer->GetPhone(addressIndex);
  if (!phone.IsEmpty()) {
    std::string first(phone, std::size_t(phone.length()));
    // With a single line nothing is found, and substr then keeps the whole text.
    first = first.substr(0, first.find_first_of("\r\n"));
    text += "\r";
    text += first.c_str();
  }
  link->SetHotLinkName(text, false);
}

// ---- CFileExternalHotLink

CFileExternalHotLink::CFileExternalHotLink() : CFileBaseHotLink(kTagCFileExternalHotLink, FourCC("hotX")) {}

// The file link is copied too, so each hot link owns and changes its own.
CFileExternalHotLink::CFileExternalHotLink(const CFileExternalHotLink& other)
    : CFileBaseHotLink(other), fileLink(other.fileLink->Copy()) {}

void* CFileExternalHotLink::GetBasedOn(short classId) {
  return classId == kClassCFileExternalHotLink ? this : CFileBaseHotLink::GetBasedOn(classId);
}

CFileExternalHotLink* CFileExternalHotLink::Copy() { return new CFileExternalHotLink(*this); }

void CFileExternalHotLink::StoreDB(CDBStream* stream) {
  CHotLink::StoreDB(stream);
  fileLink->StoreDB(stream);
}

// Fills the file link already held rather than making a new one, so a pointer from GetFileLink
// stays good.
void CFileExternalHotLink::LoadDB(CDBStream* stream) {
  CHotLink::LoadDB(stream);
  fileLink->LoadDB(stream);
}

OSType CFileExternalHotLink::GetDragClipType() { return FourCC("FLnk"); }

void CFileExternalHotLink::DrawIcon(Rect* rect, unsigned char /*selected*/) { fileLink->DrawIcon(rect); }

void CFileExternalHotLink::GetIconRgn(Rect* rect, plat::RgnHandle region) { plat::RectRgn(region, rect); }

CAppleEventObject* CFileExternalHotLink::OpenLinkObject(unsigned char /*show*/) {
  fileLink->OpenFile(short(0));
  return nullptr;
}

// The name is replaced on each call, unlike CFileHotLink's, which is filled only when empty.
void CFileExternalHotLink::SetFileSpec(plat::FSSpec* spec) {
  fileLink->SetFileSpec(spec);
  SetHotLinkName(CString(spec->name), false);
}

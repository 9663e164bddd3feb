/*
 * Keeps one calendar banner and moves it through a database stream, both for the to-do file and
 * for drags and the clipboard. StoreDB and LoadDB must handle the same fields in the same order;
 * GetClipData appends the source file and id to that form, and the clip class reads them back
 * after it. Changing the start makes the containing to-do file sort its banners, while the dialog
 * is left to the to-do service.
 */
#include "todo/records/CBanner.h"

#include "framework/core/Failures.h"
#include "framework/documents/CFile.h"
#include "store/stream/CDBStream.h"
#include "todo/records/CTodo.h"
#include "todo/records/CTodoDoc.h"
#include "todo/records/TodoService.h"
#include "util/files/FileRefs.h"

namespace {

// Streams up to this version hold the start as a 4-byte time.
constexpr long kBannerOldStartTo = 73;

// Whether the system draws in colour: the records have no screen of their
// own, and every screen the program runs on has colour.
bool ColourScreen() { return true; }

// The low byte goes first on every host: 50000 is 0xC350, so 0x50 is written and then 0xC3.
void StoreLittleEndian16(CDBStream* stream, unsigned short value) {
  stream->StoreChar(static_cast<unsigned char>(value & 0xFF));
  stream->StoreChar(static_cast<unsigned char>(value >> 8));
}

unsigned short LoadLittleEndian16(CDBStream* stream) {
  unsigned char low = 0;
  unsigned char high = 0;
  stream->LoadChar(&low);
  stream->LoadChar(&high);
  return static_cast<unsigned short>(low | (high << 8));
}

}  // namespace

CDBObject* MakeBannerRecord(unsigned short tag, long /*masterData*/) {
  return tag == kTagCBanner ? new CBanner(nullptr) : nullptr;
}

CBanner::CBanner(CTodoDoc* doc) : CDBResObject(kTagCBanner, kClassBanner, kRecBanner, false, true) {
  start = StartOfToday();
  if (ColourScreen()) colour = kNewBannerColour;
  if (doc) SetContainerDocument(doc);
}

CBanner::~CBanner() = default;

void* CBanner::GetBasedOn(short classId) { return classId == kClassCBanner ? this : CDBResObject::GetBasedOn(classId); }

CBanner* CBanner::Copy() { return new CBanner(*this); }

CTodoDoc* CBanner::GetToDoDoc() {
  auto* doc = dynamic_cast<CTodoDoc*>(GetContainerDocument());
  if (!doc) Failure(kErrNotInTodoFile, SpecifyMsg(kTodoScriptErrors, kNotInTodoFileMsg));
  return doc;
}

bool CBanner::ShowInfo() {
  CTodoService* service = TodoService();
  return service && service->EditBanner(this);
}

// The plain cast stands in for GetToDoDoc here, so a banner outside a to-do file can take a new
// start without a failure; it then has no list to sort.
void CBanner::SetStartDate(LongDateTime when) {
  start = when;
  if (auto* doc = dynamic_cast<CTodoDoc*>(GetContainerDocument())) doc->SortBanners();
}

void CBanner::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  stream->StoreTime(start);
  stream->StoreUnsignedLong(duration);
  // The colour has always been written in the byte order of the machines
  // that made the first files; every file since keeps it.
  StoreLittleEndian16(stream, colour.red);
  StoreLittleEndian16(stream, colour.green);
  StoreLittleEndian16(stream, colour.blue);
}

void CBanner::LoadDB(CDBStream* stream) {
  CBanner read(*this);
  // The base class loads straight into this object, so its id, time stamp and name are kept aside
  // to be put back if a later read fails. The banner's own fields wait in the copy until the last
  // read has succeeded.
  const long resIDBefore = resID;
  const unsigned long stampBefore = timeStamp;
  const CString nameBefore = HasSTDName() ? GetName() : CString();
  try {
    CDBResObject::LoadDB(stream);
    long long when = 0;
    if (stream->GetVersionNum() <= kBannerOldStartTo)
      stream->LoadOldTime(&when);
    else
      stream->LoadTime(&when);
    read.start = when;
    stream->LoadUnsignedLong(&read.duration);
    read.colour.red = LoadLittleEndian16(stream);
    read.colour.green = LoadLittleEndian16(stream);
    read.colour.blue = LoadLittleEndian16(stream);
  } catch (const CException&) {
    resID = resIDBefore;
    timeStamp = stampBefore;
    if (HasSTDName()) SetName(nameBefore);
    throw;
  }
  start = read.start;
  duration = read.duration;
  colour = read.colour;
}

void CBanner::GetClipData(CDBStream* stream) {
  StoreDB(stream);
  // Without a file the zeroed reference is still written, as CBannerClip::SetClipData reads a
  // reference and an id in every case.
  FileRef ref{};
  auto* doc = dynamic_cast<CTodoDoc*>(GetContainerDocument());
  if (doc && doc->GetFile()) {
    plat::FSSpec spec;
    doc->GetFile()->GetFSSpec(&spec);
    FSSpec2FileRef(spec, &ref);
  }
  stream->StoreFileRef(&ref);
  stream->StoreLong(GetDBElementID());
}

CBannerClip::CBannerClip() : CBanner(nullptr) {}

CBannerClip::~CBannerClip() = default;

void* CBannerClip::GetBasedOn(short classId) {
  return classId == kClassCBannerClip ? this : CBanner::GetBasedOn(classId);
}

void CBannerClip::SetClipData(CDBStream* stream) {
  LoadDB(stream);
  FileRef source{};
  long id = 0;
  stream->LoadFileRef(&source);
  stream->LoadLong(&id);
  sourceFile = source;
  // GetSourceID answers from the element id, so the source's id is kept there.
  SetElementID(id);
}

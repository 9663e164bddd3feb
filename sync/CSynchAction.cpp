/*
 * Makes the lines of the synchronisation log and the texts that describe a record in them. A
 * record's type is turned into a kind name through a table, then its string id and name follow in
 * quotes. The name at hand, from the record's header or the list entry, is tried first; failing
 * that, GetRecordName loads the stored object or asks the document for a related record. Record
 * data that fails to load with a CException shortens the text instead of stopping the run.
 */
#include "sync/CSynchAction.h"

#include <memory>
#include <string>

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CMemo.h"
#include "documents/shared/CSynchRecord.h"
#include "framework/core/CException.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "store/recordfile/ObjRecord.h"
#include "store/stream/CDBStream.h"
#include "sync/CSynchDoc.h"
#include "todo/records/CTodo.h"
#include "todo/records/CTodoDoc.h"
#include "util/dates/DateTime.h"

namespace {

constexpr short kRecordKindsList = 2015;

struct TypeDescription {
  OSType type;
  short index;
};
// Each type occurs once, so the order does not matter. Types may share an entry: to-dos of both
// types read as entry 18, both custom property types as entry 24.
constexpr TypeDescription kDescriptions[] = {
    {FourCC("pLiK"), 3},  {FourCC("pLOb"), 7},  {FourCC("scFi"), 8},  {FourCC("cPag"), 9},  {FourCC("qTOb"), 10}, {FourCC("iVOb"), 11},
    {FourCC("fLOb"), 15}, {FourCC("pGrp"), 16}, {FourCC("mMOb"), 17}, {FourCC("toDo"), 18}, {FourCC("toDA"), 18}, {FourCC("aDOb"), 23},
    {FourCC("cPrp"), 24}, {FourCC("cPvl"), 24}, {FourCC("qTHd"), 29}, {FourCC("iVHd"), 30}, {FourCC("pDef"), 31}, {FourCC("pHed"), 32},
    {FourCC("cSum"), 35}, {FourCC("prTm"), 38}, {FourCC("pSer"), 47}, {FourCC("uPrf"), 48}, {FourCC("wPrf"), 49},
};

plat::UInt32 Now() { return static_cast<plat::UInt32>(GetLongDateTime()); }

// An unknown type and a missing list entry both give an empty string, so callers cannot tell them
// apart.
std::string Description(unsigned long type) {
  for (const TypeDescription& d : kDescriptions) {
    if (d.type != type) continue;
    std::string text;
    if (!plat::GetIndString(text, kRecordKindsList, d.index)) text.clear();
    return text;
  }
  return {};
}

std::string Name(ObjRecord* record, CSynchDoc* doc) {
  plat::Str255 name = {};
  GetRecordName(record, doc, name);
  // `name` is a Pascal string: its first byte is the length, and the text starts at the second.
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// Custom properties are told apart by their names alone.
bool ShowsStringID(unsigned long type) { return type != FourCC("cPrp") && type != FourCC("cPvl"); }

// Each part brings its own leading space, so a kind followed by X1 and Bolt reads: kind "X1"
// "Bolt".
void AppendQuoted(std::string* text, const char* part) {
  *text += " \"";
  *text += part;
  *text += '"';
}

// The record's stored object, loaded from its data into `object`; false
// when the data cannot be read.
bool LoadStored(const ObjRecord* record, CDBObject* object) {
  // After a failed load `object` may be partly filled, so its fields count only when the answer is
  // true.
  if (!record->data) return false;
  try {
    CDBStream in(static_cast<const char*>(*record->data), long(plat::GetHandleSize(record->data)));
    object->LoadDB(&in);
    return true;
  } catch (const CException&) {
    return false;
  }
}

// Bytes and Size need a record with data, as the handle is used unchecked; callers test it first.
// The pointer leads into the record's own data and ends with it.
const unsigned char* Bytes(const ObjRecord* record) { return reinterpret_cast<const unsigned char*>(*record->data); }
long Size(const ObjRecord* record) { return long(plat::GetHandleSize(record->data)); }

}  // namespace

CSynchAction::CSynchAction(short theKind, const char* theText)
    : CDBObject(0), kind(static_cast<unsigned short>(theKind)), time(Now()) {
  // A null text leaves Text() null, whereas an empty one is kept as an empty string.
  if (theText) text = std::make_unique<CString>(theText);
}

CSynchAction::CSynchAction(short theKind, short list, short index)
    : CDBObject(0), kind(static_cast<unsigned short>(theKind)), time(Now()) {
  std::string entry;
  if (!plat::GetIndString(entry, list, index)) entry.clear();
  text = std::make_unique<CString>(entry.c_str());
}

// The third argument's type alone tells this overload from the one taking a list and an index, and
// the first number here is the problem's kind, not the line's.
CSynchAction::CSynchAction(short theProblemKind, short theLabel, const char* theText)
    : CDBObject(0),
      label(static_cast<unsigned short>(theLabel)),
      kind(kSynchProblemLine),
      problemKind(static_cast<unsigned short>(theProblemKind)),
      time(Now()) {
  if (theText) text = std::make_unique<CString>(theText);
}

CSynchAction::CSynchAction(short theKind) : CDBObject(0), kind(static_cast<unsigned short>(theKind)), time(Now()) {}

CSynchAction::CSynchAction(short theKind, short theLabel, ObjRecord* record, CSynchDoc* doc)
    : CDBObject(0), label(static_cast<unsigned short>(theLabel)), kind(static_cast<unsigned short>(theKind)), time(Now()) {
  if (!record) {
    // Without a record, just the three file lines get a text, the file's name; for other kinds
    // Text() stays null.
    if (doc && (kind == kSynchFileStarts || kind == kSynchFileDone || kind == kSynchFileProblems))
      text = std::make_unique<CString>(doc->GetFileName());
    return;
  }
  // Built outside the try block, so what was appended before a failure is kept: if reading the
  // header's name throws, the kind and string id still make the line.
  std::string line = Description(record->type);
  if (record->data) {
    const unsigned char* p = Bytes(record);
    {
      try {
        const CSynchRecord state(record, false);
        if (state.StringID() && ShowsStringID(record->type)) AppendQuoted(&line, *state.StringID());
        plat::Str255 cut = {};
        RecordHeaderName(p, Size(record)).GetPStr(cut);
        std::string name(reinterpret_cast<const char*>(cut + 1), cut[0]);
        if (name.empty() && doc) name = Name(record, doc);
        if (!name.empty()) AppendQuoted(&line, name.c_str());
      } catch (const CException&) {
        // A header too old or cut short: the kind of record is all there
        // is to say.
      }
    }
  }
  text = std::make_unique<CString>(line.c_str());
}

void GetRecordDescription(unsigned long type, unsigned char* description) {
  CString(Description(type).c_str()).GetPStr(description);
}

void GetRecordName(ObjRecord* record, CSynchDoc* doc, unsigned char* name) {
  // Emptied first, so an early return still leaves a valid empty Pascal string.
  name[0] = 0;
  if (!record || !record->data) return;
  CString found;
  const OSType type = record->type;
  if (type == FourCC("uPrf")) {
    // The id itself serves as the name: record 12 is called "12".
    found = CString(std::to_string(record->id).c_str());
  } else if (type == kRecMemo) {
    CMemo memo;
    if (LoadStored(record, &memo)) found = memo.GetSubject(true, true);
  } else if (type == kRecAddress) {
    CAddress address;
    if (LoadStored(record, &address)) found = address.GetWholeContact();
  } else if (type == FourCC("qTOb") || type == FourCC("iVOb")) {
    // The name of a quote or invoice body lies in the header record with the same id: body 12 is
    // named by header 12. Without a document, or when the header is missing, the name stays empty.
    if (doc) {
      ObjRecord header;
      doc->GetRecordCopy(&header, type == FourCC("qTOb") ? FourCC("qTHd") : FourCC("iVHd"), record->id);
      if (header.data) found = RecordHeaderName(Bytes(&header), Size(&header));
      ForgetRecord(&header);
    }
  } else if (type == kSubFileRecordType) {
    found = SubFileCustomerName(Bytes(record), Size(record));
  } else if (type == kRecTodo || type == kRecTodoAuto) {
    // The user's own to-do document reads the record as the to-do list
    // would; the title needs nothing of the customer an automatic one
    // belongs to.
    std::unique_ptr<CTodo> todo;
    if (type == kRecTodoAuto) todo = std::make_unique<CTodoAuto>(gTodoDoc);
    else todo = std::make_unique<CTodo>(gTodoDoc);
    if (LoadStored(record, todo.get())) found = todo->GetTitle();
  }
  // Types without a branch above arrive here with `found` still empty.
  found.GetPStr(name);
}

CString SynchEntryDescription(CSynchRecord* entry, CSynchDoc* doc) {
  std::string text = Description(entry->type);
  if (entry->StringID() && ShowsStringID(entry->type)) AppendQuoted(&text, *entry->StringID());
  if (entry->Name()) {
    AppendQuoted(&text, *entry->Name());
  } else if (doc) {
    ObjRecord record;
    doc->GetRecordCopy(&record, entry->type, entry->id);
    // The name is copied into a string of its own before the record is let go. A record no longer
    // in `doc` has no data and adds nothing to the description.
    const std::string name = record.data ? Name(&record, doc) : std::string();
    ForgetRecord(&record);
    if (!name.empty()) AppendQuoted(&text, name.c_str());
  }
  return CString(text.c_str());
}

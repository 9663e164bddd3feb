/*
 * Holds one mail message and its attachments, from reading and storing the record to moving the
 * message between locations. A message has one of two depths: full, with every text, or summary,
 * where the message text is just its abbreviation. SetAction, SetRead, SetLabel and SetLocation
 * raise a summary to full before they change it, because StoreDB refuses a summary. LoadDB fills a
 * separate message and swaps the fields in, so address and attachment pointers taken before a
 * reload no longer belong to this message. An attachment is a file link whose note keeps header
 * lines and which may carry data not yet written to disk.
 */
#include "mail/records/CEMail.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/CKeelixApp.h"
#include "documents/base/CBaseDoc.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/shared/CMultiUserDoc.h"
#include "mail/records/MailRecordsServices.h"
#include "prefs/CUserPrefs.h"
#include "prefs/MailSwitches.h"
#include "util/files/FileCopy.h"
#include "util/files/FileNames.h"
#include "util/dates/DateText.h"
#include "framework/core/CArray.h"
#include "framework/core/CException.h"
#include "platform/cursors/Cursors.h"
#include "platform/memory/Memory.h"
#include "framework/core/Failures.h"
#include "mail/records/CMailCentre.h"
#include "contacts/records/QuietUpdates.h"
#include "contacts/records/RecordTexts.h"
#include "documents/links/LinkIds.h"
#include "framework/core/TextCase.h"
#include "platform/text/Utf8.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/text/CDBStyledText.h"
#include "util/dates/DateTime.h"

namespace {

// The layouts of older streams and what they hold.
constexpr long kOwnerFrom = 70;
// From this version the external ID is a text instead of a number, and the record also has a
// received date, a customer address ID and an account ID.
constexpr long kPlainExternalIDFrom = 78;
// This one version keeps the message, HTML, headers and draft between the other fields. LoadDB
// therefore tests for it with == and not with >=.
constexpr long kOnlyTextsInRecordVersion = 78;
// From this version the label and the abbreviation are stored, with the long texts after them, so
// that a summary can stop reading early.
constexpr long kLabelAndAbbrevFrom = 79;
// Records of older streams are always read whole.
constexpr long kLastWholeVersion = 79;

// The read-by list: user numbers of 4 bytes, grown 3 at a time.
constexpr long kReadByElementSize = 4;
constexpr short kReadByBlockSize = 3;

// Used for both directions, storing and loading. User 258 (0x00000102) is stored as the bytes 00
// 00 01 02 whatever the byte order of the machine, because the shifts work on the value and not on
// its memory.
void ReadByConvert(void* element) {
  std::uint32_t value = 0;
  std::memcpy(&value, element, sizeof value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                  static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
  // Stored order is big-endian; turning twice gives the number back.
  std::uint32_t turned = 0;
  std::memcpy(&turned, bytes, sizeof turned);
  std::memcpy(element, &turned, sizeof turned);
}

// The master proc makes a CEMailAddress for the address tag and answers null for any other tag.
CObjectList* MakeAddressList() {
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(CEMail_emailAddresses);
  return list;
}

CObjectList* MakeAttachments() {
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(CEMail_attachments);
  return list;
}

// Being noreturn, it lets callers such as SetDraftStyledText go on without an else branch after
// the check.
[[noreturn]] void FailSummary() { Failure(kErrEMailSummary, SpecifyMsg(kFailureMessagesList, kErrEMailSummary)); }

CString FileRefName(const FileRef& ref) {
  const std::string_view name = plat::PStringView(ref.name);
  return CString(std::string(name).c_str());
}

// Letter case is ignored, but the whole address has to match.
bool SameAddress(const CString& a, const char* b) {
  return Lowered(std::string_view(a, std::size_t(a.length()))) == Lowered(b);
}

// Places count from 1, so 0 can mean both "no list" and "not in the list". GetRead relies on this.
long FindReader(CArray* readBy, std::uint32_t user) {
  if (!readBy) return 0;
  for (long i = 1; i <= readBy->GetNumItems(); ++i) {
    std::uint32_t n = 0;
    readBy->GetArrayItem(&n, i);
    if (n == user) return i;
  }
  return 0;
}

}  // namespace

// ---- CEMailAttachment

namespace {

// One field of a part's header lines: a line "Name: value" and the lines
// folded under it, or a line without a colon, kept as it stands.
struct HeaderLine {
  std::string name;
  std::string value;
  // Tells a line without a colon, whose whole text is in value, from a field with an empty name,
  // so that JoinHeaderFields writes each back in its own form.
  bool hasColon = false;
};

// The fields as the MIME header reads them: lines end at CR, LF or CR LF,
// a line starting with a blank or tab continues the field above it, and
// an empty line ends the header.
std::vector<HeaderLine> SplitHeaderFields(std::string_view text) {
  std::vector<HeaderLine> fields;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view line = text.substr(at, end - at);
    // CR LF is one line end and takes two characters. Counted as two ends it would look like an
    // empty line and stop the header after its first field.
    if (end < text.size()) end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    at = end;
    if (line.empty()) break;
    // A blank-led line with no field above it has nothing to continue, so it falls through and is
    // read as a line of its own.
    if ((line[0] == ' ' || line[0] == '\t') && !fields.empty()) {
      // The fold is kept inside the value as CR LF plus the line with its leading blank, so
      // joining the fields gives a folded header again even if the text used a bare CR or LF.
      fields.back().value += "\r\n";
      fields.back().value += line;
      continue;
    }
    HeaderLine field;
    const std::size_t colon = line.find(':');
    field.hasColon = colon != std::string_view::npos;
    if (!field.hasColon) {
      field.value = line;
    } else {
      field.name = line.substr(0, colon);
      std::size_t start = colon + 1;
      // Just one space is dropped, the one that JoinHeaderFields puts back. "Name:  x" keeps its
      // second space as part of the value, and "Name:x" is written back as "Name: x".
      if (start < line.size() && line[start] == ' ') ++start;
      field.value = line.substr(start);
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

std::string JoinHeaderFields(const std::vector<HeaderLine>& fields) {
  std::string out;
  for (const HeaderLine& field : fields) {
    // The break goes between fields, so the joined text has none at its end.
    if (!out.empty()) out += "\r\n";
    if (field.hasColon) out += field.name + ": ";
    out += field.value;
  }
  return out;
}

bool SameFieldName(std::string_view a, std::string_view b) { return Lowered(a) == Lowered(b); }

constexpr const char* kContentIDField = "Content-ID";
constexpr const char* kContentLocationField = "Content-Location";

}  // namespace

CEMailAttachment::CEMailAttachment(plat::FSSpec* spec) : CFileLink(spec) { originalName = GetLastFileName(); }

CEMailAttachment::CEMailAttachment(plat::AliasRecord** alias) : CFileLink(alias) {
  originalName = GetLastFileName();
}

CEMailAttachment::CEMailAttachment(CFileLink& link) : CFileLink(link) {
  plat::FSSpec resolved;
  try {
    // The spec it fills is not used. The link is resolved here for its own sake, before
    // GetLastFileName is asked for the name.
    CFileLink::GetFileSpec(&resolved);
  } catch (const CException&) {
    // A link that resolves to nothing keeps the name it last knew.
  }
  originalName = GetLastFileName();
}

CEMailAttachment::CEMailAttachment(const CEMailAttachment& other)
    : CFileLink(other),
      originalName(other.originalName),
      temporaryFile(other.temporaryFile),
      pendingCreator(other.pendingCreator),
      pendingType(other.pendingType),
      pendingTarget(other.pendingTarget) {
  if (other.pendingData) {
    // Each attachment disposes of its own handle in its destructor, so a copy needs a duplicate;
    // sharing the handle would free it twice.
    pendingData = plat::HandToHand(other.pendingData);
    // If no memory error is recorded, memFullErr is used instead, so that FailOSErr is never given
    // noErr for a failed duplicate.
    if (!pendingData) FailOSErr(plat::MemError() != plat::noErr ? plat::MemError() : OSErr(plat::memFullErr));
  }
}

CEMailAttachment::~CEMailAttachment() { DisposeTempData(); }

CEMailAttachment* CEMailAttachment::Copy() { return new CEMailAttachment(*this); }

void CEMailAttachment::DisposeTempData() {
  if (pendingData) plat::DisposeHandle(pendingData);
  // Cleared so that a second call, or the destructor after it, finds nothing to dispose of.
  pendingData = nullptr;
}

// Takes the handle over from the caller. Null data with a null target drops whatever was pending,
// which is how WriteTempFileData ends.
void CEMailAttachment::SetTempFileData(const plat::FSSpec* target, plat::Handle data, OSType creator,
                                       OSType type) {
  // Setting the same handle again, for instance to change just the target, must not free the data
  // that is about to be kept.
  if (data != pendingData) DisposeTempData();
  pendingData = data;
  pendingTarget = target ? *target : plat::FSSpec{};
  pendingCreator = creator;
  pendingType = type;
}

// The handle stays the attachment's property, so the caller must not dispose of it. It is null
// when nothing is pending, and each out parameter may be null.
plat::Handle CEMailAttachment::GetTempFileData(plat::FSSpec* target, OSType* creator, OSType* type) const {
  if (target) *target = pendingTarget;
  if (creator) *creator = pendingCreator;
  if (type) *type = pendingType;
  return pendingData;
}

// The first field of that name wins, whatever its letter case. A folded value comes back with its
// CR LF and blanks inside, and a missing field gives an empty text, just as an empty field does.
CString CEMailAttachment::HeaderField(const char* name) {
  if (!HasNote() || GetNote().IsEmpty()) return CString("");
  const CString& note = GetNote();
  for (const auto& field : SplitHeaderFields(std::string_view(note, std::size_t(note.length()))))
    if (field.hasColon && SameFieldName(field.name, name)) return CString(field.value.c_str());
  return CString("");
}

// Rewrites the note with this one field changed. The first field of the name keeps its place and
// its spelling, and a name not found is added at the end.
void CEMailAttachment::SetHeaderField(const char* name, const char* value) {
  const CString& note = GetNote();
  std::vector<HeaderLine> fields = SplitHeaderFields(std::string_view(note, std::size_t(note.length())));
  // A value keeps no line break of its own, so it never starts a field.
  std::string safe = value ? value : "";
  // Each character is replaced by itself, so a CR LF inside the value becomes two spaces.
  for (char& c : safe)
    if (c == '\r' || c == '\n') c = ' ';
  bool replaced = false;
  for (auto& field : fields) {
    if (field.hasColon && SameFieldName(field.name, name)) {
      field.value = safe;
      replaced = true;
      break;
    }
  }
  if (!replaced) fields.push_back({name, safe, true});
  SetNote(JoinHeaderFields(fields).c_str());
}

CString CEMailAttachment::GetContentID() { return HeaderField(kContentIDField); }

CString CEMailAttachment::GetContentLocation() { return HeaderField(kContentLocationField); }

void CEMailAttachment::SetContentID(const char* value) { SetHeaderField(kContentIDField, value); }

void CEMailAttachment::SetContentLocation(const char* value) { SetHeaderField(kContentLocationField, value); }

// Looks for the link's file name in the attachment folders and fills the spec without changing the
// link. Pointing the link at what was found is left to GetLastFileSpec and ValidateLocation.
bool CEMailAttachment::FindAttachment(plat::FSSpec* spec) {
  // Looking must not make the store (and its file) as a side effect.
  if (!CMailCentre::GetExisting()) return false;
  std::string name = static_cast<const char*>(GetLastFileName());
  if (name.empty()) name = std::string(plat::PStringView(lastSpec.name));
  // Only a plain file name can lie in an attachments folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return false;
  // The folder for 0 is searched before the private one, so a name present in both is found there.
  for (const unsigned char isPrivate : {0, 1}) {
    std::filesystem::path folder;
    try {
      folder = CMailCentre::GetAttachmentFolderPath(isPrivate);
    } catch (const CException&) {
      // A folder that cannot be had does not end the search; the other one is still tried.
      continue;
    }
    std::error_code error;
    // With the error code passed in, a path that cannot be examined counts as not found instead of
    // throwing.
    if (!std::filesystem::is_regular_file(folder / name, error)) continue;
    plat::FSSpec found;
    if (plat::PathToFSSpec(folder / name, &found) != plat::noErr) continue;
    if (spec) *spec = found;
    return true;
  }
  return false;
}

// Tries the link's own last place, then the attachment folders. A file found there becomes the
// link's new target, so later calls succeed at the first step. The spec must not be null.
bool CEMailAttachment::GetLastFileSpec(plat::FSSpec* spec) {
  if (CFileLink::GetLastFileSpec(spec)) return true;
  plat::FSSpec found;
  if (!FindAttachment(&found)) return false;
  SetFileSpec(&found);
  *spec = found;
  return true;
}

namespace {

// The name MakeUniqueFileName would try for `counter`: the base cut on a
// character boundary, a space, the number and the extension, within 255
// bytes. Used where a name it found free was taken before the file could
// be made there.
std::string NumberedName(const std::string& name, long counter) {
  const std::size_t dot = name.rfind('.');
  // Only the last dot counts, and a dot in first place starts no extension. "report.pdf" with
  // counter 2 splits into "report" and ".pdf" and gives "report 2.pdf", while ".profile" gives
  // ".profile 2".
  std::string_view extension = dot == std::string::npos || dot == 0 ? std::string_view() : std::string_view(name).substr(dot);
  // An extension that would fill the whole name is treated as part of the base, which can be cut.
  if (extension.size() >= plat::kMaxFileNameBytes) extension = {};
  const std::string_view base = std::string_view(name).substr(0, name.size() - extension.size());
  const std::string digits = std::to_string(counter);
  const std::size_t room = plat::kMaxFileNameBytes - extension.size();
  // There must be room for the space and the digits. The empty answer tells the caller to stop
  // trying.
  if (room < digits.size() + 1) return std::string();
  // The base alone gives way to the limit, so the number and the extension survive whole. One byte
  // of the room is for the space.
  std::string candidate(plat::Utf8Cut(base, room - digits.size() - 1));
  candidate += ' ';
  candidate += digits;
  candidate += extension;
  return candidate;
}

}  // namespace

// Writes the pending data to a new file and points the link at it; with nothing pending it does
// nothing. If it fails, the data stays pending and the call can be made again.
void CEMailAttachment::WriteTempFileData() {
  if (!pendingData) return;
  plat::FSSpec spec = pendingTarget;
  // Kept before MakeUniqueFileName changes the spec, so that the numbers below are added to the
  // wanted name and not to one already numbered.
  const std::string wanted(plat::PStringView(spec.name));
  MakeUniqueFileName(&spec);
  // Created exclusively: a file made meanwhile under the name, or a
  // symbolic link placed there, is never written through.
  OSErr err = plat::FSpCreate(spec, pendingCreator, pendingType);
  // Runs only while the name is taken; any other error ends it at once. If numbers up to 9999 are
  // all taken, the duplicate name error is still in err and is raised below.
  for (long counter = 2; err == plat::dupFNErr && counter < 10000; ++counter) {
    const std::string next = NumberedName(wanted, counter);
    if (next.empty()) break;
    plat::SetPString(spec.name, next);
    err = plat::FSpCreate(spec, pendingCreator, pendingType);
  }
  FailOSErr(err);
  try {
    plat::SInt16 refNum = 0;
    FailOSErr(plat::FSpOpenDF(spec, plat::fsRdWrPerm, &refNum));
    plat::Size count = plat::GetHandleSize(pendingData);
    const OSErr written = plat::FSWrite(refNum, &count, *pendingData);
    // The file is closed before either result is checked, so a failed write does not leave it open
    // when it is deleted.
    const OSErr closed = plat::FSClose(refNum);
    FailOSErr(written);
    FailOSErr(closed);
  } catch (...) {
    // Removes the partly written file, so a later try does not meet it as a taken name.
    plat::FSpDelete(spec);
    throw;
  }
  // Frees the data only now that the file is complete. The local spec is a copy, so clearing the
  // pending target does not affect the next step.
  SetTempFileData(nullptr, nullptr, 0, 0);
  SetFileSpec(&spec);
}

// Does the same search as GetLastFileSpec, but reports through `moved` whether the link had to be
// pointed at a file in an attachment folder. False means the file was in none of these places.
bool CEMailAttachment::ValidateLocation(unsigned char* moved) {
  if (moved) *moved = 0;
  plat::FSSpec spec;
  if (CFileLink::GetLastFileSpec(&spec)) return true;
  if (!FindAttachment(&spec)) return false;
  SetFileSpec(&spec);
  if (moved) *moved = 1;
  return true;
}

void CEMailAttachment::OpenFile(short how) {
  plat::SetCursorID(plat::kWatchCursor);
  plat::FSSpec spec;
  if (!GetLastFileSpec(&spec)) {
    try {
      // The last resort, after both the known place and the attachment folders have failed.
      // Whatever goes wrong here is reported as a missing file.
      CFileLink::GetFileSpec(&spec);
    } catch (const CException&) {
      FailOSErr(plat::fnfErr);
    }
  }
  CFileLink::OpenFile(&spec, how);
}

void CEMailAttachment::StoreDB(CDBStream* stream) {
  CFileLink::StoreDB(stream);
  stream->StoreCString(originalName);
}

void CEMailAttachment::LoadDB(CDBStream* stream) {
  CFileLink::LoadDB(stream);
  // Older records have no original name after the link, so reading one would take bytes of the
  // next field. The name in the file reference is used instead.
  if (stream->GetVersionNum() <= kEMailLastOldVersion) {
    originalName = FileRefName(GetFileRef());
    return;
  }
  CString name;
  stream->LoadCString(name);
  originalName = name;
}

// Filled on first use and then kept, so a later change of the link's target does not change the
// name once it is known.
const CString& CEMailAttachment::GetOriginalName() {
  if (originalName.IsEmpty()) {
    originalName = GetLastFileName();
    if (originalName.IsEmpty()) originalName = FileRefName(GetFileRef());
  }
  return originalName;
}

// ---- CEMail

CEMail::CEMail()
    : CResMatchDocObj(kTagEMail, kClassEMail, kRecEMail, false, false),
      receivedDate(GetLongDateTime()),
      recipients(MakeAddressList()),
      fromAddress(std::make_unique<CEMailAddress>()) {}

CEMail::CEMail(const CEMail& other)
    : CResMatchDocObj(other),
      location(other.location),
      action(other.action),
      subject(other.subject),
      message(other.message),
      abbreviation(other.abbreviation),
      sentDate(other.sentDate),
      receivedDate(other.receivedDate),
      recipients(other.recipients->Copy()),
      attachments(other.attachments ? other.attachments->Copy() : nullptr),
      fromAddress(other.fromAddress->Copy()),
      readBy(other.readBy ? other.readBy->Copy() : nullptr),
      externalID(other.externalID),
      externalApp(other.externalApp),
      owner(other.owner),
      loadDepth(other.loadDepth),
      htmlText(other.htmlText),
      rawHeaders(other.rawHeaders),
      customerAddressID(other.customerAddressID),
      draft(other.draft ? other.draft->Copy() : nullptr),
      accountID(other.accountID),
      label(other.label),
      pluginLock(other.pluginLock),
      inSending(other.inSending) {}

CEMail::~CEMail() = default;

void* CEMail::GetBasedOn(short classId) {
  return classId == kClassCEMail ? this : CResMatchDocObj::GetBasedOn(classId);
}

// The copy gets its own address, attachment, reader and draft objects, and takes over the load
// depth: a copy of a summary is a summary too.
CEMail* CEMail::Copy() { return new CEMail(*this); }

// Exchanges the fields that LoadDB reads. The base class part, pluginLock and inSending stay with
// each object, so reading a message again does not release its lock. A new stored field must be
// added here, or LoadDB would lose it.
void CEMail::Swap(CEMail& other) noexcept {
  std::swap(location, other.location);
  std::swap(action, other.action);
  std::swap(subject, other.subject);
  std::swap(message, other.message);
  std::swap(abbreviation, other.abbreviation);
  std::swap(sentDate, other.sentDate);
  std::swap(receivedDate, other.receivedDate);
  std::swap(recipients, other.recipients);
  std::swap(attachments, other.attachments);
  std::swap(fromAddress, other.fromAddress);
  std::swap(readBy, other.readBy);
  std::swap(externalID, other.externalID);
  std::swap(externalApp, other.externalApp);
  std::swap(owner, other.owner);
  std::swap(loadDepth, other.loadDepth);
  std::swap(htmlText, other.htmlText);
  std::swap(rawHeaders, other.rawHeaders);
  std::swap(customerAddressID, other.customerAddressID);
  std::swap(draft, other.draft);
  std::swap(accountID, other.accountID);
  std::swap(label, other.label);
}

// ---- Stored form

void CEMail::StoreDB(CDBStream* stream) {
  // A summary has just the abbreviation as its message; storing it would replace the full texts in
  // the record.
  RequireFull();
  CResMatchDocObj::StoreDB(stream);
  stream->StoreCString(subject);
  stream->StoreLong(location);
  stream->StoreChar(action);
  stream->StoreTime(sentDate);
  stream->StoreCString(externalID);
  stream->StoreChar(externalApp);
  fromAddress->StoreDB(stream);
  recipients->StoreDB(stream);
  // An empty list is stored like no list at all, so making a list without filling it leaves the
  // stored form unchanged.
  const bool hasAttachments = attachments && !attachments->IsEmpty();
  stream->StoreBoolean(hasAttachments);
  if (hasAttachments) attachments->StoreDB(stream);
  stream->StoreBoolean(readBy != nullptr);
  if (readBy) {
    std::uint32_t element = 0;
    stream->StoreArray(readBy.get(), &element, kReadByElementSize, ReadByConvert);
  }
  stream->StoreUnsignedLong(owner);
  stream->StoreTime(receivedDate);
  stream->StoreLong(customerAddressID);
  stream->StoreLong(accountID);
  stream->StoreShort(label);
  // The abbreviation comes before the long texts because LoadDB stops right after it for a
  // summary. The order here must stay the same as in LoadDB.
  stream->StoreCString(abbreviation, true);
  stream->StoreCString(message, true);
  stream->StoreCString(htmlText, true);
  stream->StoreCString(rawHeaders, true);
  stream->StoreBoolean(draft != nullptr);
  if (draft) draft->StoreDB(stream);
}

void CEMail::LoadDB(CDBStream* stream) {
  const long version = stream->GetVersionNum();
  // The fields are read into a fresh message and taken over only when all
  // of them were read, so a record cut short leaves this one as it was.
  CEMail in;
  // Past the older versions, the depth this object already has decides how far the record is read.
  // SetLoadDepth sets it before reading for that reason.
  in.loadDepth = version <= kLastWholeVersion ? kEMailFullDepth : loadDepth;
  in.receivedDate = 0;
  CResMatchDocObj::LoadDB(stream);
  stream->LoadCString(in.subject);
  // The old layout has the message directly after the subject and the location in one byte; later
  // ones have the location as a long.
  if (version <= kEMailLastOldVersion) {
    stream->LoadCString(in.message);
    unsigned char where = 0;
    stream->LoadChar(&where);
    in.location = where;
  } else {
    if (version == kOnlyTextsInRecordVersion) stream->LoadCString(in.message, true);
    stream->LoadLong(&in.location);
  }
  stream->LoadChar(&in.action);
  stream->LoadTime(&in.sentDate);
  if (version >= kPlainExternalIDFrom) {
    stream->LoadCString(in.externalID);
  } else {
    long number = 0;
    stream->LoadLong(&number);
    // The number becomes its decimal text, so 4711 is held as "4711" and the rest of the class
    // deals with one form only.
    in.externalID = std::to_string(number).c_str();
  }
  stream->LoadChar(&in.externalApp);
  in.fromAddress->LoadDB(stream);
  in.recipients->LoadDB(stream);
  if (stream->LoadBoolean()) in.MakeAttachmentList()->LoadDB(stream);
  if (stream->LoadBoolean()) {
    in.readBy = std::make_unique<CArray>(kReadByElementSize, kReadByBlockSize);
    std::uint32_t element = 0;
    stream->LoadArray(in.readBy.get(), &element, kReadByElementSize, ReadByConvert);
  }
  if (version >= kOwnerFrom) stream->LoadUnsignedLong(&in.owner);
  if (version >= kPlainExternalIDFrom)
    stream->LoadTime(&in.receivedDate);
  else
    in.receivedDate = in.sentDate;
  if (version == kOnlyTextsInRecordVersion) {
    stream->LoadCString(in.htmlText, true);
    stream->LoadCString(in.rawHeaders, true);
  }
  if (version >= kPlainExternalIDFrom) {
    stream->LoadLong(&in.customerAddressID);
    stream->LoadLong(&in.accountID);
  }
  // The version is tested first because the test on the right reads from the stream; for other
  // versions that would take a byte of the next field.
  if (version == kOnlyTextsInRecordVersion && stream->LoadBoolean()) {
    in.draft = std::make_unique<CDBStyledText>();
    in.draft->LoadDB(stream);
  }
  if (version >= kLabelAndAbbrevFrom) stream->LoadShort(&in.label);
  // These layouts have no stored abbreviation, but their message has been read by now, so it can
  // be made from that.
  if (version < kLabelAndAbbrevFrom) {
    in.abbreviation = MakeMessageAbbrev(in.message);
  } else {
    stream->LoadCString(in.abbreviation, true);
    if (in.loadDepth == kEMailFullDepth) {
      stream->LoadCString(in.message, true);
      stream->LoadCString(in.htmlText, true);
      stream->LoadCString(in.rawHeaders, true);
      if (stream->LoadBoolean()) {
        in.draft = std::make_unique<CDBStyledText>();
        in.draft->LoadDB(stream);
      }
    } else {
      // A summary shows its abbreviation as its message, and the texts that follow in the record
      // stay unread.
      in.message = in.abbreviation;
    }
  }
  // Takes over the depth along with the fields. A record of version 79 or older therefore leaves
  // the message full, even when a summary was asked for.
  Swap(in);
  if (loadDepth == kEMailSummaryDepth) {
    // SetLoadDepth returns at once for a message that is already a summary, so the depth is raised
    // for the call to have any effect.
    loadDepth = kEMailFullDepth;
    SetLoadDepth(kEMailSummaryDepth);
  }
}

// ---- Depth

void CEMail::RequireFull() const {
  // Keeps the text getters from passing off an abbreviation, or an emptied text, as the real one.
  if (loadDepth != kEMailFullDepth) FailSummary();
}

// Going to full reads the record again from the store, or from the mail centre when none is given;
// going to summary drops texts from memory. A read replaces the addresses and attachments, so
// pointers to them must not be kept across it.
void CEMail::SetLoadDepth(unsigned char depth, CMultiUserDoc* store) {
  if (depth == kEMailFullDepth) {
    if (loadDepth == kEMailFullDepth) return;
    // A message with no ID has no record to read, so only the depth changes.
    if (GetResID() == 0) {
      loadDepth = kEMailFullDepth;
      return;
    }
    if (!store) store = CMailCentre::GetMailCentre();
    // Set before the read because LoadDB looks at it to decide whether to read the long texts.
    // Both ways of failing below set it back.
    loadDepth = kEMailFullDepth;
    bool read = false;
    try {
      read = store->Read1Object(this);
    } catch (...) {
      loadDepth = kEMailSummaryDepth;
      throw;
    }
    if (!read) {
      loadDepth = kEMailSummaryDepth;
      Failure(kErrEMailRecordMissing, SpecifyMsg(kFailureMessagesList, kErrEMailRecordMissing));
    }
    return;
  }
  // A message with unsaved changes stays full; lowering it would throw the changed texts away.
  if (loadDepth == kEMailSummaryDepth || GetResState(kResStateChanged)) return;
  LowerToSummary();
}

void CEMail::LowerToSummary() {
  // With an empty message the abbreviation already held is left as it is.
  if (!message.IsEmpty()) {
    abbreviation = MakeMessageAbbrev(message);
    message = abbreviation;
  }
  htmlText = "";
  rawHeaders = "";
  draft.reset();
  loadDepth = kEMailSummaryDepth;
}

void CEMail::RaiseToFull() { SetLoadDepth(kEMailFullDepth, nullptr); }

// For changes without a broadcast reason of their own. SetAction and SetRead set the state
// themselves and send a more exact reason.
void CEMail::SetChanged() {
  SetResState(kResStateChanged, true);
  BroadcastChange(kEMailChanged, nullptr);
}

// ---- Texts

const CString& CEMail::GetMessage() {
  RequireFull();
  return message;
}

void CEMail::SetMessage(const char* text) {
  RequireFull();
  message = text ? text : "";
  // Made again with every change of the message, because StoreDB writes the two as separate
  // fields.
  abbreviation = MakeMessageAbbrev(message);
}

CString CEMail::GetMessageAbbrev() const {
  // In a summary the message is the abbreviation already.
  return loadDepth == kEMailSummaryDepth ? message : MakeMessageAbbrev(message);
}

CString CEMail::MakeMessageAbbrev(const char* text) {
  CString out(text ? text : "");
  const long before = out.length();
  CutToCharacters(out, kEMailAbbrevChars);
  // The dots show that something was cut; a text that fits comes back unchanged.
  if (out.length() < before) out += "...";
  return out;
}

const CString& CEMail::GetHtmlMessage() {
  RequireFull();
  return htmlText;
}

void CEMail::SetHtmlMessage(const char* text) {
  RequireFull();
  htmlText = text ? text : "";
}

const CString& CEMail::GetHeaders() {
  RequireFull();
  return rawHeaders;
}

void CEMail::SetHeaders(const char* text) {
  RequireFull();
  rawHeaders = text ? text : "";
}

CDBStyledText* CEMail::GetDraftStyledText() {
  RequireFull();
  return draft.get();
}

// Takes the draft over in every case, also when it fails. Setting a draft replaces the message
// with the draft's plain text, and a null draft empties it.
void CEMail::SetDraftStyledText(CDBStyledText* newDraft) {
  if (loadDepth != kEMailFullDepth) {
    // Deleted first, because FailSummary does not return and nobody else would free it.
    delete newDraft;
    FailSummary();
  }
  draft.reset(newDraft);
  SetMessage(draft ? static_cast<const char*>(draft->GetText()) : "");
}

// ---- Addresses

void CEMail::SetFromAddress(CEMailAddress* address) {
  // Null gives an empty address, never a null pointer, since the rest of the class uses
  // fromAddress without a check.
  fromAddress.reset(address ? address : new CEMailAddress);
}

bool CEMail::HasAddresses() { return !recipients->IsEmpty(); }

void CEMail::ClearAddresses() { recipients->DisposeItems(); }

void CEMail::AddAddress(CEMailAddress* address) { recipients->Append(address); }

void CEMail::AddAddress(CEMailAddress* address, unsigned char kind) {
  address->SetAddressType(kind);
  recipients->Append(address);
}

// The From address is tried before the recipients. The answer belongs to the message and is good
// only until its addresses are replaced or cleared.
CEMailAddress* CEMail::FindExactAddress(const char* email) {
  if (!email || !*email) return nullptr;
  if (SameAddress(fromAddress->GetEMail(), email)) return fromAddress.get();
  for (long i = 1; i <= recipients->GetNumItems(); ++i) {
    auto* address = static_cast<CEMailAddress*>(recipients->NthItem(i));
    if (SameAddress(address->GetEMail(), email)) return address;
  }
  return nullptr;
}

// Reads one address after another, each call telling how many characters it used. The first
// stretch that gives no address ends the loop, and the addresses added before it stay.
void CEMail::AddAddressString(const char* text, unsigned char kind) {
  if (!text || !*text) return;
  const char* rest = text;
  for (;;) {
    auto address = std::make_unique<CEMailAddress>();
    const long used = address->ReadAddressFromString(rest);
    if (used <= 0) return;
    AddAddress(address.release(), kind);
    rest += used;
  }
}

// Answers whether the text is an address, and on request gives the caller an address object to
// own. A recipient whose complete string equals the text exactly, letter case included, is copied;
// otherwise the text is parsed, and only its first address counts.
bool CEMail::MakeAddressFromString(const char* text, CEMailAddress** result, unsigned char wanted) {
  if (result) *result = nullptr;
  const std::string_view typed(text ? text : "");
  for (long i = 1; i <= recipients->GetNumItems(); ++i) {
    auto* address = static_cast<CEMailAddress*>(recipients->NthItem(i));
    const CString complete = address->GetCompleteString();
    if (std::string_view(complete, std::size_t(complete.length())) != typed) continue;
    if (wanted && result) {
      *result = address->Copy();
      (*result)->SetAddressType(kAddressTo);
    }
    return true;
  }
  auto address = std::make_unique<CEMailAddress>();
  if (address->ReadAddressFromString(text ? text : "") <= 0) return false;
  if (wanted && result) *result = address.release();
  return true;
}

// The new list is the caller's, but the addresses in it are the message's own objects and not
// copies. Null means that no recipient has this kind.
CObjectList* CEMail::GetAddressListCopy(unsigned char kind) {
  std::unique_ptr<CObjectList> list;
  for (long i = 1; i <= recipients->GetNumItems(); ++i) {
    auto* address = static_cast<CEMailAddress*>(recipients->NthItem(i));
    if (address->GetAddressType() != kind) continue;
    if (!list) list = std::make_unique<CObjectList>(false, false, false, false);
    list->Append(address);
  }
  return list.release();
}

CString CEMail::GetAddressString(unsigned char kind) {
  std::string out;
  for (long i = 1; i <= recipients->GetNumItems(); ++i) {
    auto* address = static_cast<CEMailAddress*>(recipients->NthItem(i));
    if (address->GetAddressType() != kind) continue;
    // Joined by a bare comma, so two addresses read "A,B". A kind with no recipients gives an
    // empty text.
    if (!out.empty()) out += ",";
    out += static_cast<const char*>(address->GetCompleteString());
  }
  return CString(out.c_str());
}

CString CEMail::GetFromAddressString() { return fromAddress->GetCompleteString(); }

// The other party of the message: the sender if it was received, else the To recipients.
CString CEMail::GetWhoAddressString() {
  return HasAction(kEMailReceived) ? GetFromAddressString() : GetAddressString(kAddressTo);
}

bool CEMail::GetLinkedToCustomerTo() {
  for (long i = 1; i <= recipients->GetNumItems(); ++i)
    if (static_cast<CEMailAddress*>(recipients->NthItem(i))->GetLinkedToCustomer()) return true;
  return false;
}

void CEMail::ClearLinkedToCustomer() {
  fromAddress->SetLinkedToCustomer(0);
  for (long i = 1; i <= recipients->GetNumItems(); ++i)
    static_cast<CEMailAddress*>(recipients->NthItem(i))->SetLinkedToCustomer(0);
}

// For callers that hold a pointer to one of this message's addresses. The reload would leave that
// pointer behind, so it is moved to the address in the same position afterwards. A message that is
// already full is not read again and the pointer stays valid.
void CEMail::SetFullDepthButKeepAddressRef(CEMailAddress** address, CMultiUserDoc* store) {
  if (loadDepth == kEMailFullDepth) return;
  // Where the address stood, found before the record read again replaces
  // the addresses: the From address, else a recipient's place from 1.
  bool wasFrom = false;
  long place = 0;
  if (address && *address) {
    wasFrom = *address == fromAddress.get();
    // Offset counts from 0 and NthItem from 1: the third recipient has offset 2 and place 3. An
    // offset of -1 becomes 0, which below means no recipient.
    if (!wasFrom) place = recipients->Offset(*address) + 1;
  }
  SetLoadDepth(kEMailFullDepth, store);
  if (wasFrom) *address = fromAddress.get();
  else if (place > 0) *address = static_cast<CEMailAddress*>(recipients->NthItem(place));
}

// ---- Dates

CString CEMail::GetDateString(long long date, unsigned char shortForm, unsigned char display) {
  // Zero stands for no date and gives an empty text, not the date of the clock's start.
  if (date == 0) return CString("");
  const auto when = LongDateTime(date);
  std::string out = MyLongTimeString(when, false) + " ";
  // The short form matters only when the display form is not asked for.
  out += display ? GetDisplayDate(when) : MyLongDateString(when, shortForm ? kShortDate : kLongDate);
  return CString(out.c_str());
}

CString CEMail::GetSentDateString(unsigned char shortForm, unsigned char display) const {
  return GetDateString(sentDate, shortForm, display);
}

CString CEMail::GetReceivedDateString(unsigned char shortForm, unsigned char display) const {
  return GetDateString(GetReceivedDate(), shortForm, display);
}

// ---- Sending

bool CEMail::SetLockForPlugin(unsigned char lock) {
  // Only locking needs the window closed; unlocking goes straight on. If the window has changes or
  // does not close, the answer is false and the lock stays as it was.
  if (lock && GetInfoDoc()) {
    // The window's unsaved changes would be lost to the message sent.
    if (GetInfoDoc()->GetChanged()) return false;
    if (!CloseWindows(0)) return false;
  }
  pluginLock = lock ? 1 : 0;
  BroadcastChange(kEMailLockChanged, nullptr);
  return true;
}

// ---- Owner, label and account

CString CEMail::GetLabelName() const {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return props ? props->GetLabelNameByIndex(label) : CString("");
}

CString CEMail::GetSalesman() const {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return props ? props->Users()->GetUsersName(owner) : CString("");
}

CEMailAccount* CEMail::GetAccount() const {
  return gUserPrefs ? gUserPrefs->GetBestEMailAccountByID(accountID) : nullptr;
}

// ---- Action bits, read state, label, location

void CEMail::SetAction(unsigned char bits) {
  // Equal bits end here, so nothing is read again, marked as changed or broadcast.
  if (bits == action) return;
  // Must come before the assignment: the reload swaps in the stored fields and would overwrite new
  // bits.
  RaiseToFull();
  action = bits;
  SetResState(kResStateChanged, true);
  BroadcastChange(kEMailActionChanged, nullptr);
}

void CEMail::AddAction(unsigned char bits) { SetAction(static_cast<unsigned char>(action | bits)); }

void CEMail::DeleteAction(unsigned char bits) {
  // Clears whichever of the bits are set. With action 5, removing 4 leaves 1, and removing 2
  // changes nothing.
  if (!(action & bits)) return;
  SetAction(static_cast<unsigned char>(action & ~bits));
}

// Read state belongs to each user: the message is read for the local user if that user's number is
// in the list.
bool CEMail::GetRead() {
  return FindReader(readBy.get(), static_cast<std::uint32_t>(CMultiUserDoc::LocalUserNumber())) != 0;
}

void CEMail::SetRead(unsigned char read) {
  // Also keeps a user already listed from being entered a second time.
  if (GetRead() == (read != 0)) return;
  // The stored record brings its own reader list, so it is read before this user is added or
  // removed.
  RaiseToFull();
  auto user = static_cast<std::uint32_t>(CMultiUserDoc::LocalUserNumber());
  if (read) {
    if (!readBy) readBy = std::make_unique<CArray>(kReadByElementSize, kReadByBlockSize);
    readBy->Add(&user);
  } else {
    readBy->DeleteItem(FindReader(readBy.get(), user));
  }
  SetResState(kResStateChanged, true);
  // Listeners get the address of this local value, so they must not keep the pointer after the
  // broadcast.
  unsigned char flag = read ? 1 : 0;
  BroadcastChange(kEMailReadChanged, &flag);
}

void CEMail::UpdateAllContactEMailsRead() { UpdateAllContactEMailsReadAddress(fromAddress.get()); }

// The customer's copy takes the action bits and the local user's read
// state, written without opening the customer's window.
void CEMail::UpdateAllContactEMailsReadAddress(CEMailAddress* address) {
  // An address not marked as linked has no customer copy to bring up to date, so the search for
  // the customer is skipped.
  if (!address || !address->GetLinkedToCustomer()) return;
  long index = 0;
  if (CCustomer* customer = address->FindCustomer(&index)) QuietObjectEdit(customer, this);
}

void CEMail::SetLabel(short value) {
  if (value == label) return;
  RaiseToFull();
  label = value;
  SetChanged();
}

// Listeners to a location change get two numbers, old and new. When the caller gives none, both
// are the present location, for example {3, 3}, so a listener can read the pair without a null
// check.
void CEMail::BroadcastChange(long reason, void* info) {
  long unmoved[2] = {location, location};
  if (reason == kEMailLocationChanged && !info) info = unmoved;
  CResMatchDocObj::BroadcastChange(reason, info);
}

void CEMail::SetLocation(long where) {
  if (where == location) return;
  RaiseToFull();
  // Taken after the reload, which may have changed the location.
  long moved[2] = {location, where};
  // Every user has a private location of their own, the base plus the user number.
  const long mine = kLocationPrivateBase + long(CMultiUserDoc::LocalUserNumber());
  // Leaving the private location moves the files to the common folder, and entering it moves them
  // to the private one. Filing as sent copies them and keeps the originals, if the preference asks
  // for it. Leaving is tested first, so going from private to sent moves the files and does not
  // copy them.
  if (location == mine) MoveAttachmentsTo(false, false);
  else if (where == mine) MoveAttachmentsTo(true, false);
  else if (where == kLocationSent && PrefCopySentAttachments()) MoveAttachmentsTo(false, true);
  // Set after the files were moved, so if moving them fails the message keeps its old location.
  location = where;
  SetChanged();
  BroadcastChange(kEMailLocationChanged, moved);
}

// ---- Attachments

long CEMail::GetNumAttachments() { return attachments ? attachments->GetNumItems() : 0; }

CEMailAttachment* CEMail::GetAttachment(long n) {
  if (!attachments) Failure(kErrNoObjectAtIndex, SpecifyMsg(kFailureMessagesList, kErrNoObjectAtIndex));
  return static_cast<CEMailAttachment*>(attachments->NthItem(n));
}

CObjectList* CEMail::GetAttachmentList() {
  if (!attachments) FailSummary();
  return attachments.get();
}

// Makes the list on first use, for callers that are about to add to it. The message keeps the
// ownership.
CObjectList* CEMail::MakeAttachmentList() {
  if (!attachments) attachments.reset(MakeAttachments());
  return attachments.get();
}

// Brings each attachment's file into the private or the common folder and points its link there.
// With keepFiles the original stays where it was.
void CEMail::MoveAttachmentsTo(unsigned char toPrivate, unsigned char keepFiles) {
  if (!attachments) return;
  const std::filesystem::path folder = CMailCentre::GetAttachmentFolderPath(toPrivate);
  bool anyMoved = false;
  for (long i = 1; i <= attachments->GetNumItems(); ++i) {
    auto* attachment = static_cast<CEMailAttachment*>(attachments->NthItem(i));
    plat::FSSpec from;
    std::filesystem::path path;
    // An attachment whose file cannot be found is passed over, so one missing file does not stop
    // the others.
    if (!attachment->GetLastFileSpec(&from) || plat::FSSpecToPath(from, &path) != plat::noErr) continue;
    std::error_code error;
    // A file already in the folder stays there. Without this check it would be copied beside
    // itself under a new name.
    if (std::filesystem::equivalent(path.parent_path(), folder, error)) continue;
    // The name as sent comes from outside: it names a file in the folder
    // and nothing beyond it.
    std::string name = static_cast<const char*>(attachment->GetOriginalName());
    if (name.empty()) name = path.filename().string();
    // The two calls below edit a zero-terminated text in place, so the buffer gets its own
    // terminator. c_str() then reads up to the first zero, which may come earlier if they
    // shortened the name.
    name.push_back('\0');
    MakeSafeFileName(name.data());
    CheckMaxFileNameLen(name.data());
    plat::FSSpec to;
    const OSErr err = plat::PathToFSSpec(folder / std::string(name.c_str()), &to);
    // File not found is the normal answer here, since the target has yet to be made; the spec is
    // still used.
    if (err != plat::noErr && err != plat::fnfErr) FailOSErr(err);
    MakeUniqueFileName(&to);
    CopyFile(from, to);
    attachment->SetFileSpec(&to);
    // Deleted last, when the copy exists and the link points to it. A failed copy leaves the
    // original and the link untouched.
    if (!keepFiles) plat::FSpDelete(from);
    anyMoved = true;
  }
  // The links are part of the stored record, so the message must be saved again once one of them
  // was changed.
  if (anyMoved) SetChanged();
}

// ---- List factories

CDBObject* CCustomer_itsEMailList(unsigned short tag, long masterData) {
  if (tag != kTagEMail) return nullptr;
  auto* mail = new CEMail;
  // A customer's copies load whole unless the list asks for summaries.
  if (masterData == 0) mail->SetAsFileBased();
  return mail;
}

CDBObject* CMailCentre_emailList(unsigned short tag, long) { return tag == kTagEMail ? new CEMail : nullptr; }

CDBObject* CEMail_emailAddresses(unsigned short tag, long) {
  return tag == kTagEMailAddress ? new CEMailAddress : nullptr;
}

CDBObject* CEMail_attachments(unsigned short tag, long) {
  // Attachments are stored under the general file link tag, and this is where they become
  // CEMailAttachment objects with an original name and header fields.
  return tag == kTagCFileLink ? new CEMailAttachment : nullptr;
}

// ---- Showing

bool CEMail::CanDisplayInfoDoc() { return CMailRecordsServices::Get().CanShowEMail(); }

void CEMail::DisplayInfoDoc() {
  if (!CMailRecordsServices::Get().ShowEMail(this))
    Failure(kErrNoObjectAtIndex, SpecifyMsg(kFailureMessagesList, kErrNoObjectAtIndex));
}

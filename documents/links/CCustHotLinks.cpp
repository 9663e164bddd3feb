/*
 * Implements links that reopen a document and go to one record in it, found by a stored id, plus a
 * link that dials a number. For most of them OpenLinkObject opens the document, asks whether it is
 * a customer document, looks the record up, alerts if it is gone, and otherwise selects it and
 * renews the link's name. Storing and loading are layered: each class handles its base part first
 * and then its own fields, in matching order. MakeLinkObject turns a class tag into a new, empty
 * link.
 */
#include "documents/links/CCustHotLinks.h"

#include <string>

#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/scripting/CAppleEvent.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/cursors/Cursors.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "documents/links/LinkIds.h"
#include "documents/links/LinkServices.h"
#include "store/objects/CDBResObject.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileRefs.h"
#include "util/services/StandardDialogService.h"

namespace {

// StoreAE and LoadAE share this key, so an id written by one is found by the other.
constexpr OSType kSourceIDKey = FourCC("meID");
constexpr short kQuoteIcon = 1031;
constexpr short kInvoiceIcon = 1030;
constexpr short kMemoIcon = 1033;
constexpr short kDocIcon = 1034;
constexpr short kEMailIcon = 154;
constexpr short kDialIcon = 2160;
constexpr short kFirstPage = 1;

// A record that was not found and one marked deleted are treated alike. The null test comes first
// so that the state is asked only of a real record.
bool Gone(CDBResObject* record) { return !record || record->GetResState(kResStateDeleted); }

// The first line of a phone text.
std::string FirstLine(const CString& text) {
  std::string s(text, std::size_t(text.length()));
  // Without a line break the search gives npos and the whole text is kept; "12 34\rwork" gives "12
  // 34".
  return s.substr(0, s.find_first_of("\r\n"));
}

// The customer looks phones up by address position, so the id is turned into an index first. An
// empty phone adds nothing, not even the carriage return, which keeps a blank last line out of the
// name.
void AppendPhone(CString* name, CLinkCustomerDoc* customer, long addressID) {
  const CString phone = customer->GetPhone(customer->GetAddrIndexByID(addressID));
  if (phone.IsEmpty()) return;
  *name += "\r";
  *name += FirstLine(phone).c_str();
}

}  // namespace

// ---- CCustBitHotLink

CCustBitHotLink::CCustBitHotLink(unsigned short tag, OSType aeClass, OSType flavour)
    : CFileHotLink(tag, aeClass), flavour(flavour) {}

// A link answers to its own class id and, through the base call, to those of its ancestors. The
// result is untyped, so the caller must cast it to the class it asked for.
void* CCustBitHotLink::GetBasedOn(short classId) {
  return classId == kClassCCustBitHotLink ? this : CFileHotLink::GetBasedOn(classId);
}

// The id follows directly after the file link's part. CAddressHotLink::LoadDB depends on this
// layout when it skips this level for older streams.
void CCustBitHotLink::StoreDB(CDBStream* stream) {
  CFileHotLink::StoreDB(stream);
  stream->StoreLong(sourceID);
}

void CCustBitHotLink::LoadDB(CDBStream* stream) {
  CFileHotLink::LoadDB(stream);
  long id = 0;
  stream->LoadLong(&id);
  sourceID = id;
}

void CCustBitHotLink::StoreAE(AEDesc* record) {
  CFileHotLink::StoreAE(record);
  // The event parameter is a 32-bit integer while the member is a long, so a variable of the exact
  // size is needed for the address and size passed below.
  const plat::SInt32 id = plat::SInt32(sourceID);
  FailOSErr(plat::AEPutKeyPtr(record, kSourceIDKey, plat::typeSInt32, &id, sizeof id));
}

void CCustBitHotLink::LoadAE(CAppleEvent* event) {
  CFileHotLink::LoadAE(event);
  plat::SInt32 id = 0;
  event->GetRequiredParamPtr(kSourceIDKey, plat::typeSInt32, sizeof id, &id);
  SetSourceID(id);
}

// There are three outcomes: the customer document; null with a null answer when nothing could be
// opened; or null with the scripting part as answer when the document is of another kind. Callers
// therefore return the answer as it is whenever they get no customer.
CLinkCustomerDoc* CCustBitHotLink::OpenCustomer(unsigned char show, CAppleEventObject** answer) {
  *answer = nullptr;
  bool destroyed = false;
  CLinkDocument* doc = OpenLinkDocument(show, &destroyed);
  // Once the destroyed flag is raised, the document pointer is not touched.
  if (destroyed || !doc) return nullptr;
  plat::SetCursorID(plat::kWatchCursor);
  CLinkCustomerDoc* customer = doc->AsCustomerDoc();
  if (!customer) *answer = doc->GetScriptingPart();
  return customer;
}

// The page is changed even when there is no dialog service; only the alert is then left out.
void CCustBitHotLink::ShowGone(CLinkCustomerDoc* customer, short index) {
  customer->GoPage(kFirstPage);
  if (CStandardDialogService* dialogs = StandardDialogService()) dialogs->AlertDialogString(kLinkAlertList, index);
}

// ---- CQuoteHotLink

CQuoteHotLink::CQuoteHotLink() : CCustBitHotLink(kTagCQuoteHotLink, FourCC("hotQ"), FourCC("HotQ")) {
  iconID = kQuoteIcon;
}

void* CQuoteHotLink::GetBasedOn(short classId) {
  return classId == kClassCQuoteHotLink ? this : CCustBitHotLink::GetBasedOn(classId);
}

void CQuoteHotLink::StoreDB(CDBStream* stream) {
  CCustBitHotLink::StoreDB(stream);
  stream->StoreBoolean(isQuote);
  stream->StoreShort(stage);
}

void CQuoteHotLink::LoadDB(CDBStream* stream) {
  CCustBitHotLink::LoadDB(stream);
  unsigned char quote = stream->LoadBoolean();
  short loadedStage = 0;
  // Older streams hold no stage, and reading one would consume bytes that belong to what follows.
  // Their links get stage 0, which is treated as no stage.
  if (stream->GetVersionNum() >= kQuoteLinkStageVersion) stream->LoadShort(&loadedStage);
  isQuote = quote;
  stage = loadedStage;
}

// One class serves both quotes and invoices, so the type follows the flag and not the flavour
// given to the constructor, which is the quote's.
OSType CQuoteHotLink::GetDragClipType() { return isQuote ? FourCC("HotQ") : FourCC("HotI"); }

void CQuoteHotLink::SetSourceObj(unsigned char quote, long id, short newStage) {
  sourceID = id;
  isQuote = quote;
  stage = newStage;
  iconID = quote ? kQuoteIcon : kInvoiceIcon;
}

// Each pointer may be null when the caller does not need that part.
void CQuoteHotLink::GetSourceObj(unsigned char* quote, long* id, short* outStage) {
  if (quote) *quote = isQuote;
  if (id) *id = sourceID;
  if (outStage) *outStage = stage;
}

// Returns the header it selected, null when the document could not be opened or the header is
// gone, or the scripting part of a document that is not a customer's.
CAppleEventObject* CQuoteHotLink::OpenLinkObject(unsigned char show) {
  CAppleEventObject* answer = nullptr;
  CLinkCustomerDoc* customer = OpenCustomer(show, &answer);
  if (!customer) return answer;
  CDBResObject* header = isQuote ? customer->FindQuoteHeaderByID(sourceID) : customer->FindInvoiceHeaderByID(sourceID);
  // The stage is applied only to an invoice whose link carries one. A header that is already
  // selected keeps its current stage.
  if (!isQuote && stage != 0 && header && header != customer->GetSelectedHistoryObject())
    customer->SetInvoiceHeaderStage(header, stage);
  if (Gone(header)) {
    ShowGone(customer, kLinkAlertQuoteGone);
    return nullptr;
  }
  customer->SelectHistoryObject(header);
  // The name is rebuilt from the customer's current data: customer name, a carriage return, the
  // header's name, for a non-zero stage a comma and the stage text with the number filled in, and
  // finally the phone on its own line.
  if (alias) {
    CString text = customer->GetCustomerName();
    text += "\r";
    text += customer->GetHeaderName(header);
    if (stage != 0) {
      std::string stageText;
      plat::GetIndString(stageText, kStageTextList, kStageText);
      text += ", ";
      text += ReplaceParam(stageText, std::to_string(stage), 0).c_str();
    }
    AppendPhone(&text, customer, customer->GetHeaderAddressID(header));
    SetHotLinkName(text, false);
  }
  return header;
}

// ---- CMemoHotLink

CMemoHotLink::CMemoHotLink() : CCustBitHotLink(kTagCMemoHotLink, FourCC("hotM"), FourCC("HotM")) {}

void* CMemoHotLink::GetBasedOn(short classId) {
  return classId == kClassCMemoHotLink ? this : CCustBitHotLink::GetBasedOn(classId);
}

// The icon is set here and not in the constructor. LoadDB writes the id directly and does not pass
// through this method.
void CMemoHotLink::SetSourceID(long id) {
  sourceID = id;
  iconID = kMemoIcon;
}

CAppleEventObject* CMemoHotLink::OpenLinkObject(unsigned char show) {
  CAppleEventObject* answer = nullptr;
  CLinkCustomerDoc* customer = OpenCustomer(show, &answer);
  if (!customer) return answer;
  CDBResObject* memo = customer->FindMemoByID(sourceID);
  if (Gone(memo)) {
    ShowGone(customer, kLinkAlertRecordGone);
    return nullptr;
  }
  customer->SelectHistoryObject(memo);
  // The name takes the customer, the memo's subject and the phone of the address the memo belongs
  // to, so it follows later changes to these.
  if (alias) {
    CString text = customer->GetCustomerName();
    text += "\r";
    text += customer->GetMemoSubject(memo);
    AppendPhone(&text, customer, customer->GetMemoAddressID(memo));
    SetHotLinkName(text, false);
  }
  return memo;
}

// ---- CDocHotLink

CDocHotLink::CDocHotLink() : CCustBitHotLink(kTagCDocHotLink, FourCC("hotC"), kClipTypeDocHotLinks) {}

void* CDocHotLink::GetBasedOn(short classId) {
  return classId == kClassCDocHotLink ? this : CCustBitHotLink::GetBasedOn(classId);
}

void CDocHotLink::SetSourceID(long id) {
  sourceID = id;
  iconID = kDocIcon;
}

// Works like the memo link, but the record found is itself a file link, and its last known file
// name goes into the name in place of a subject and phone.
CAppleEventObject* CDocHotLink::OpenLinkObject(unsigned char show) {
  CAppleEventObject* answer = nullptr;
  CLinkCustomerDoc* customer = OpenCustomer(show, &answer);
  if (!customer) return answer;
  CFileLink* record = customer->FindDocByID(sourceID);
  if (Gone(record)) {
    ShowGone(customer, kLinkAlertRecordGone);
    return nullptr;
  }
  customer->SelectHistoryObject(record);
  if (alias) {
    SetHotLinkName(customer->GetCustomerName(), false);
    SetHotLinkName(record->GetLastFileName(), true);
  }
  return record;
}

// ---- CAddressHotLink and CCustPropHotLink

CAddressHotLink::CAddressHotLink() : CAddressHotLink(kTagCAddressHotLink, FourCC("hotA"), FourCC("HFad")) {}

CAddressHotLink::CAddressHotLink(unsigned short tag, OSType aeClass, OSType flavour)
    : CCustBitHotLink(tag, aeClass, flavour) {}

void* CAddressHotLink::GetBasedOn(short classId) {
  return classId == kClassCAddressHotLink ? this : CCustBitHotLink::GetBasedOn(classId);
}

void CAddressHotLink::StoreDB(CDBStream* stream) {
  CCustBitHotLink::StoreDB(stream);
  stream->StoreLong(addressIndex);
}

void CAddressHotLink::LoadDB(CDBStream* stream) {
  // Newer streams hold the id and then the index; older ones hold only the index. Reading an old
  // one through the direct base would take the index for an id and then read one long too many.
  if (stream->GetVersionNum() > kLastIndexOnlyAddressVersion) {
    CCustBitHotLink::LoadDB(stream);
  } else {
    // The index took the address id's place.
    CFileHotLink::LoadDB(stream);
    // Zero stands for an unknown id, which makes OpenLinkObject rely on the stored index.
    sourceID = 0;
  }
  long index = 0;
  stream->LoadLong(&index);
  addressIndex = index;
}

void CAddressHotLink::SetAddressID(long id, long index) {
  sourceID = id;
  addressIndex = index;
}

// Answers with the document's scripting part, not with a record, whether or not the document is a
// customer's. The address is selected only for a customer document and a link with an alias.
CAppleEventObject* CAddressHotLink::OpenLinkObject(unsigned char show) {
  bool destroyed = false;
  CLinkDocument* doc = OpenLinkDocument(show, &destroyed);
  if (destroyed || !doc) return nullptr;
  CLinkCustomerDoc* customer = doc->AsCustomerDoc();
  if (customer && alias) {
    // With an id, the index is worked out anew at each opening and the stored one is overwritten;
    // only a link without an id uses the index it was loaded with.
    if (sourceID != 0) addressIndex = customer->GetAddrIndexByID(sourceID);
    customer->SelectAddressByIndex(addressIndex);
    MakeCustHotlinkName(this, customer, addressIndex);
  }
  return doc->GetScriptingPart();
}

CCustPropHotLink::CCustPropHotLink() : CAddressHotLink(kTagCCustPropHotLink, FourCC("htCP"), FourCC("HFcp")) {}

CAppleEventObject* CCustPropHotLink::OpenLinkObject(unsigned char show) {
  bool destroyed = false;
  CLinkDocument* doc = OpenLinkDocument(show, &destroyed);
  if (destroyed || !doc) return nullptr;
  CLinkCustomerDoc* customer = doc->AsCustomerDoc();
  if (customer && alias) {
    // The source id is the property value's, never an address's: the
    // address comes from the value itself. A company value shows the
    // link's own address.
    CDBResObject* value = customer->FindPropValueByID(sourceID);
    // Zero covers both a value that is not found and one that belongs to no address. In either
    // case addressIndex stays as it was.
    const long addressID = value ? customer->GetPropValueAddressID(value) : 0;
    if (addressID != 0) addressIndex = customer->GetAddrIndexByID(addressID);
    customer->SelectAddressByIndex(addressIndex);
    MakeCustHotlinkName(this, customer, addressIndex);
  }
  return doc->GetScriptingPart();
}

// ---- CEMailHotLink

CEMailHotLink::CEMailHotLink() : CFileHotLink(kTagCEMailHotLink, FourCC("hotE")) {}

void* CEMailHotLink::GetBasedOn(short classId) {
  return classId == kClassCEMailHotLink ? this : CFileHotLink::GetBasedOn(classId);
}

void CEMailHotLink::StoreDB(CDBStream* stream) {
  CFileHotLink::StoreDB(stream);
  stream->StoreCString(emailID);
  stream->StoreChar(kind);
}

void CEMailHotLink::LoadDB(CDBStream* stream) {
  CFileHotLink::LoadDB(stream);
  CString id;
  if (stream->GetVersionNum() > kLastIndexOnlyAddressVersion) {
    stream->LoadCString(id);
  } else {
    // Older streams hold the id as a number; it is turned into decimal text, so 1234 becomes
    // "1234" and lookups need only one form.
    unsigned long number = 0;
    stream->LoadUnsignedLong(&number);
    id = std::to_string(number).c_str();
  }
  unsigned char loadedKind = 0;
  stream->LoadChar(&loadedKind);
  // Both members are assigned only after the last read, so a read that throws leaves them
  // unchanged.
  emailID = id;
  kind = loadedKind;
}

void CEMailHotLink::SetEMail(const char* externalID, unsigned char newKind, const CString& subject) {
  emailID = externalID ? externalID : "";
  kind = newKind;
  iconID = kEMailIcon;
  SetHotLinkName(subject, true);
}

// The mail can live in a mail store or in a customer's history, and the store is tried first. A
// document that is neither gives null, unlike the customer links, which answer with its scripting
// part.
CAppleEventObject* CEMailHotLink::OpenLinkObject(unsigned char show) {
  bool destroyed = false;
  CLinkDocument* doc = OpenLinkDocument(show, &destroyed);
  if (destroyed || !doc) return nullptr;
  plat::SetCursorID(plat::kWatchCursor);
  if (CLinkMailStore* store = doc->AsMailStore()) {
    CDBResObject* mail = store->FindEMailByExternalID(kind, emailID);
    if (!mail) {
      if (CStandardDialogService* dialogs = StandardDialogService())
        dialogs->AlertDialogString(kLinkAlertList, kLinkAlertMailGone);
      return nullptr;
    }
    // The window depends on the show flag, but the mail is returned either way, so a caller can
    // reach it without opening it.
    if (show) store->OpenEMailWindow(mail);
    SetHotLinkName(store->GetEMailSubject(mail), false);
    return mail;
  }
  if (CLinkCustomerDoc* customer = doc->AsCustomerDoc()) {
    CDBResObject* mail = customer->FindEMailByExternalID(static_cast<unsigned char>(kind & 0xFF), emailID);
    if (Gone(mail)) {
      customer->GoPage(kFirstPage);
      if (CStandardDialogService* dialogs = StandardDialogService())
        dialogs->AlertDialogString(kLinkAlertList, kLinkAlertRecordGone);
      return nullptr;
    }
    customer->SelectHistoryObject(mail);
    if (alias) {
      SetHotLinkName(customer->GetCustomerName(), false);
      SetHotLinkName(customer->GetEMailSubject(mail), true);
    }
    return mail;
  }
  return nullptr;
}

// ---- CDialHotLink

CDialHotLink::CDialHotLink() : CFileHotLink(kTagCDialHotLink, FourCC("hotD")) { iconID = kDialIcon; }

void* CDialHotLink::GetBasedOn(short classId) {
  return classId == kClassCDialHotLink ? this : CFileHotLink::GetBasedOn(classId);
}

void CDialHotLink::StoreDB(CDBStream* stream) {
  CFileHotLink::StoreDB(stream);
  stream->StoreCString(number);
  stream->StoreShort(numberKind);
}

void CDialHotLink::LoadDB(CDBStream* stream) {
  CFileHotLink::LoadDB(stream);
  CString text;
  short loadedKind = 0;
  stream->LoadCString(text);
  stream->LoadShort(&loadedKind);
  number = text;
  numberKind = loadedKind;
}

// The dial icon is put back after the base call, so the icon does not depend on the file's type.
void CDialHotLink::SetFileType(unsigned long type, ConstStringPtr fileName) {
  CFileHotLink::SetFileType(type, fileName);
  iconID = kDialIcon;
}

void CDialHotLink::SetPhoneNumber(const CString& text, short kind) {
  number = text;
  numberKind = kind;
}

// The reference is to the link's own member: changes made through it change the link, and it must
// not be kept longer than the link lives. A null pointer skips the kind.
CString& CDialHotLink::GetPhoneNumber(short* kind) {
  if (kind) *kind = numberKind;
  return number;
}

// No document is opened here, and the answer is null even after dialling, so callers cannot read
// it as a failure. Without an alias the application gets an empty file reference along with the
// stored sub-file id.
CAppleEventObject* CDialHotLink::OpenLinkObject(unsigned char /*show*/) {
  FileRef ref;
  long sub = subFileID;
  if (alias) GetFileSpec(&ref, &sub);
  if (CLinkApplication* app = LinkApplication()) app->Dial(number, numberKind, ref, sub);
  return nullptr;
}

// ---- the factory

CDBObject* MakeLinkObject(unsigned short tag, long /*unused*/) {
  // The caller receives a new object, or null for a tag not listed, and must check for that. A new
  // link class needs its own case here.
  switch (tag) {
    case kTagCFileLink:
      return new CFileLink;
    case kTagCFileHotLink:
      return new CFileHotLink;
    case kTagCQuoteHotLink:
      return new CQuoteHotLink;
    case kTagCMemoHotLink:
      return new CMemoHotLink;
    case kTagCDialHotLink:
      return new CDialHotLink;
    case kTagCAddressHotLink:
      return new CAddressHotLink;
    case kTagCDocHotLink:
      return new CDocHotLink;
    case kTagCEMailHotLink:
      return new CEMailHotLink;
    case kTagCFileExternalHotLink:
      return new CFileExternalHotLink;
    case kTagCCustPropHotLink:
      return new CCustPropHotLink;
    default:
      return nullptr;
  }
}

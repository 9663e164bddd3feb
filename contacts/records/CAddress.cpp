/*
 * Keeps one contact's texts, copies them, composes names and postal addresses from them, and
 * writes and reads them as a versioned stream. StoreDB and LoadDB must go through the fields in
 * the same order, as the stream calls name no field; LoadDB also checks the version for what older
 * layouts lack or have extra. GetWholeAddress hands the fields to Parts2WholeAddress, which builds
 * the text piece by piece, mostly through AppendAddress. The composing getters return work texts
 * of the object, so a later call can overwrite an earlier result.
 */
#include "contacts/records/CAddress.h"

#include <cstring>

#include "contacts/records/ContactRecordServices.h"
#include "documents/shared/CMultiUserDoc.h"
#include "store/stream/CDBStream.h"
#include "util/text/WebTexts.h"

namespace {

constexpr const char* kReturn = "\r";
// Australia and New Zealand: the locality and post code follow the street
// on one line when the town has no state line of its own.
constexpr short kRegionLocalityOnStreetLine = 4;

// Older layouts and what they hold.
constexpr long kAddressDroppedStringBefore = 70;
constexpr long kAddressSalesmanFrom = 42;
constexpr long kAddressStateFrom = 46;
constexpr long kAddressWebSiteFrom = 67;
constexpr long kAddressShortlistFrom = 70;

// The first text is assigned before the second is read, so `out` must not be the same object as
// `b`. "Ann" and "Lee" give "Ann Lee"; "" and "Lee" give "Lee".
void JoinWithBlank(CString& out, const CString& a, const CString& b) {
  out = a;
  if (!a.IsEmpty() && !b.IsEmpty()) out += " ";
  out += b;
}

}  // namespace

CAddress::CAddress() : CDBReportObject(kTagAddress, kClassAddress, kRecAddress, false, false) {}

// The members are listed by hand: a new field left out here would silently start at its default in
// every copy.
CAddress::CAddress(const CAddress& other)
    : CDBReportObject(other),
      itsFirstName(other.itsFirstName),
      itsLastName(other.itsLastName),
      itsTitle(other.itsTitle),
      itsJobTitle(other.itsJobTitle),
      itsAddress1(other.itsAddress1),
      itsAddress2(other.itsAddress2),
      itsPostCode(other.itsPostCode),
      itsTown(other.itsTown),
      itsState(other.itsState),
      itsCountry(other.itsCountry),
      itsPhone(other.itsPhone),
      itsFax(other.itsFax),
      itsEMail(other.itsEMail),
      itsNotes(other.itsNotes),
      itsWebSite(other.itsWebSite),
      itsPostCodeAfter(other.itsPostCodeAfter),
      itsSalesmanNum(other.itsSalesmanNum),
      itsLogChange(other.itsLogChange),
      itsShortlistAttrs(other.itsShortlistAttrs) {}

CAddress::~CAddress() = default;

CAddress* CAddress::Copy() { return new CAddress(*this); }

// The salesperson, the shortlists and the post-code placing do not count: an address with only
// those set is still empty.
bool CAddress::EmptyDisplay() const {
  for (const CString* text : {&itsFirstName, &itsLastName, &itsTitle, &itsJobTitle, &itsAddress1, &itsAddress2,
                              &itsPostCode, &itsTown, &itsState, &itsCountry, &itsPhone, &itsFax, &itsNotes,
                              &itsEMail, &itsWebSite})
    if (!text->IsEmpty()) return false;
  return true;
}

CString& CAddress::GetWholeContact() {
  JoinWithBlank(itsWholeContact, itsFirstName, itsLastName);
  return itsWholeContact;
}

void CAddress::SetWholeContact(const char* text) { SplitWholeContact(text ? text : "", itsFirstName, itsLastName); }

CString& CAddress::GetTitleWholeName() {
  const CString whole = GetWholeContact();
  JoinWithBlank(itsWholeText, itsTitle, whole);
  return itsWholeText;
}

CString& CAddress::GetTitleLastName() {
  JoinWithBlank(itsWholeText, itsTitle, itsLastName);
  return itsWholeText;
}

CString& CAddress::GetWholeAddress(unsigned char skipEmpty, unsigned char postCodeAfter) {
  // Parts2WholeAddress only appends, so the text of the last call must go first. The placing comes
  // from the argument; itsPostCodeAfter is not consulted.
  itsWholeText = "";
  Parts2WholeAddress(itsWholeText, itsAddress1, itsAddress2, itsTown, itsState, itsPostCode, itsCountry, skipEmpty,
                     postCodeAfter);
  return itsWholeText;
}

// Writes the newest layout only. The state comes after the salesperson number, not beside the
// town, because it joined the layout later; moving it would put LoadDB out of step. The post-code
// placing and the change bits are not written.
void CAddress::StoreDB(CDBStream* stream) {
  CDBReportObject::StoreDB(stream);
  for (const CString* text : {&itsFirstName, &itsLastName, &itsTitle, &itsJobTitle, &itsAddress1, &itsAddress2,
                              &itsPostCode, &itsTown, &itsCountry, &itsPhone, &itsFax, &itsEMail})
    stream->StoreCString(*text);
  stream->StoreCString(itsNotes);
  stream->StoreUnsignedLong(itsSalesmanNum);
  stream->StoreCString(itsState);
  stream->StoreCString(itsWebSite);
  stream->StoreChar(itsShortlistAttrs);
}

void CAddress::LoadDB(CDBStream* stream) {
  CDBReportObject::LoadDB(stream);
  const long version = stream->GetVersionNum();
  for (CString* text : {&itsFirstName, &itsLastName, &itsTitle, &itsJobTitle, &itsAddress1, &itsAddress2,
                        &itsPostCode, &itsTown, &itsCountry, &itsPhone, &itsFax, &itsEMail})
    stream->LoadCString(*text);
  // The extra string lies between e-mail and notes and must be read past, or the notes would take
  // its text. A version 69 stream has it, a version 70 stream does not.
  if (version < kAddressDroppedStringBefore) {
    CString dropped;
    stream->LoadCString(dropped);
  }
  stream->LoadCString(itsNotes);
  if (version >= kAddressSalesmanFrom) {
    stream->LoadUnsignedLong(&itsSalesmanNum);
  } else if (!itsSalesmanName.IsEmpty() && std::strcmp(itsSalesmanName, CurrentUserName()) == 0) {
    // These layouts named the salesperson by text; the local user's own
    // contacts become theirs by number, and the file is saved again. No
    // name names nobody: an empty text would hand every old address to a
    // user who has not given a name.
    itsSalesmanNum = CMultiUserDoc::LocalUserNumber();
    SetResState(kResStateChanged, true);
    gResObjectSetChanged = true;
  }
  // A field the stream is too old for keeps the value it had. Version 50, for example, brings a
  // state but neither web site nor shortlists.
  if (version >= kAddressStateFrom) stream->LoadCString(itsState);
  if (version >= kAddressWebSiteFrom) stream->LoadCString(itsWebSite);
  if (version >= kAddressShortlistFrom) stream->LoadChar(&itsShortlistAttrs);
}

void AppendAddress(CString& out, const char* part, const char* separator, unsigned char skipEmpty) {
  const bool partEmpty = !part || !*part;
  // With "Main St" in `out`, an empty part after a return gives "Main St\r" when skipEmpty is off
  // and changes nothing when it is on. While `out` is empty no separator is added, so an empty
  // first line leaves no trace.
  if (!out.IsEmpty() && (!partEmpty || (std::strcmp(separator, kReturn) == 0 && !skipEmpty))) out += separator;
  if (!partEmpty) out += part;
}

void Parts2WholeAddress(CString& out, const char* line1, const char* line2, const char* town, const char* state,
                        const char* postCode, const char* country, unsigned char skipEmpty,
                        unsigned char postCodeAfter) {
  AppendAddress(out, line1, kReturn, skipEmpty);
  AppendAddress(out, line2, kReturn, skipEmpty);
  const char* locality = town;
  // With a state, the town gets a line of its own and the state takes its place beside the post
  // code: "Springfield", "IL" and "62701" end as "Springfield\rIL 62701" with the code after,
  // outside the region handled below.
  if (state && *state) {
    AppendAddress(out, town, kReturn, skipEmpty);
    locality = state;
  }
  const bool hasLocality = locality && *locality;
  if (postCodeAfter) {
    if (CurrentRegion() == kRegionLocalityOnStreetLine) {
      if (!out.IsEmpty() && hasLocality) out += " ";
      if (hasLocality) out += locality;
    } else {
      AppendAddress(out, locality, kReturn, skipEmpty);
    }
    // The blank is right only when a locality stands before the code; without one the code starts
    // a new line.
    AppendAddress(out, postCode, hasLocality ? " " : kReturn, skipEmpty);
  } else {
    AppendAddress(out, postCode, kReturn, skipEmpty);
    // Post code "1010" and town "Wien" share a line as "1010 Wien"; without a code the town starts
    // its own line.
    AppendAddress(out, locality, postCode && *postCode ? " " : kReturn, skipEmpty);
  }
  AppendAddress(out, country, kReturn, skipEmpty);
}

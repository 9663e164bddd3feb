/*
 * Parses, prints, stores and loads mail addresses, and matches them to customers of the contact
 * list. Typed text comes in through ReadAddressFromString, which finds the at sign with up to two
 * scans and then fills the fields through the setters; a plug-in's record takes the same path when
 * it brings a complete text but no first or last name. The printed forms differ in their quoting
 * and fall back on the company when there is no name. Those answered by reference are built in
 * thread-local rings, so threads need no lock for them.
 */
#include "mail/records/CEMailAddress.h"

#include <array>
#include <string>
#include <string_view>

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustomer.h"
#include "store/stream/CDBStream.h"
#include "app/PluginParams.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustomerList.h"
#include "util/text/HTMLText.h"
#include "util/text/LineScan.h"
#include "util/text/WebTexts.h"

namespace {

// The last stream version that stored an address's kind one lower.
constexpr long kLastLowerKindVersion = 77;

// A ring of result texts, one ring per form and thread.
template <std::size_t N>
CString& NextResult(std::array<CString, N>& ring, std::size_t& next) {
  // The slot still holds the text of N calls ago, so a caller must assign to it before appending.
  // With N at 5, next runs from 0 to 4 and then back to 0.
  CString& slot = ring[next];
  next = (next + 1) % N;
  return slot;
}

}  // namespace

// ---- CPlugInAddress

CPlugInAddress::CPlugInAddress() : CDBObject(0) {}

CPlugInAddress::CPlugInAddress(unsigned short tag) : CDBObject(tag) {}

// Compares its own id and passes others to the base, so an address also answers for the classes it
// derives from. The result is a void pointer that the caller has to cast to the class it asked
// for.
void* CPlugInAddress::GetBasedOn(short classId) {
  return classId == kClassCPlugInAddress ? this : CDBObject::GetBasedOn(classId);
}

CPlugInAddress* CPlugInAddress::Copy() { return new CPlugInAddress(*this); }

// The order of these calls is the stream format. LoadDB reads in the same order, so a field added
// here needs a version test there.
void CPlugInAddress::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreCString(destination);
  stream->StoreCString(firstName);
  stream->StoreCString(lastName);
  stream->StoreCString(company);
  stream->StoreChar(kind);
}

void CPlugInAddress::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  // The values are read into locals and assigned after the last read, so an exception from the
  // stream leaves these fields untouched.
  CString dest, first, last, firm;
  unsigned char k = 0;
  stream->LoadCString(dest);
  stream->LoadCString(first);
  stream->LoadCString(last);
  stream->LoadCString(firm);
  stream->LoadChar(&k);
  // A 0 from version 77 becomes 1 (To) and a 3 becomes 4 (sender); from version 78 on the byte is
  // taken as it stands.
  if (stream->GetVersionNum() <= kLastLowerKindVersion) ++k;
  destination = dest;
  firstName = first;
  lastName = last;
  company = firm;
  kind = k;
}

const CString& CPlugInAddress::GetWholeName() {
  thread_local std::array<CString, 5> ring;
  thread_local std::size_t next = 0;
  CString& out = NextResult(ring, next);
  out = "";
  if (!firstName.IsEmpty()) {
    out += "\"";
    out += firstName;
  }
  if (!lastName.IsEmpty()) {
    // Whichever name comes first brings the opening quote: Ann and Lee give "Ann Lee", and Lee
    // alone gives "Lee".
    out += out.IsEmpty() ? "\"" : " ";
    out += lastName;
  }
  if (!out.IsEmpty()) out += "\"";
  return out;
}

const CString& CPlugInAddress::GetCompleteString() {
  thread_local std::array<CString, 5> ring;
  thread_local std::size_t next = 0;
  CString& out = NextResult(ring, next);
  // The whole name is copied from its own ring into this one, so the appending below does not
  // alter the text GetWholeName answered.
  out = GetWholeName();
  if (out.IsEmpty() && !company.IsEmpty()) {
    out = "\"";
    out += company;
    out += "\"";
  }
  if (!out.IsEmpty()) out += ", ";
  out += destination;
  return out;
}

// ---- CEMailAddress

CEMailAddress::CEMailAddress() : CPlugInAddress(kTagEMailAddress) {}

void* CEMailAddress::GetBasedOn(short classId) {
  return classId == kClassCEMailAddress ? this : CPlugInAddress::GetBasedOn(classId);
}

CEMailAddress* CEMailAddress::Copy() { return new CEMailAddress(*this); }

void CEMailAddress::StoreDB(CDBStream* stream) {
  CPlugInAddress::StoreDB(stream);
  stream->StoreBoolean(linkedToCustomer);
}

void CEMailAddress::LoadDB(CDBStream* stream) {
  // A record cut after the plug-in part leaves the address as it was.
  const CString dest = destination, first = firstName, last = lastName, firm = company;
  const unsigned char k = kind;
  unsigned char linked = 0;
  try {
    CPlugInAddress::LoadDB(stream);
    // The base part has already assigned its fields when this read fails, which is why they have
    // to be put back by hand.
    stream->LoadBoolean(&linked);
  } catch (...) {
    destination = dest;
    firstName = first;
    lastName = last;
    company = firm;
    kind = k;
    throw;
  }
  linkedToCustomer = linked ? 1 : 0;
}

const CString& CEMailAddress::GetCompleteString() {
  thread_local std::array<CString, 4> ring;
  thread_local std::size_t next = 0;
  CString& out = NextResult(ring, next);
  out = firstName;
  if (!lastName.IsEmpty()) {
    if (!firstName.IsEmpty()) out += " ";
    out += lastName;
  }
  if (out.IsEmpty()) out = company;
  if (!out.IsEmpty()) out += " ";
  if (destination.IsEmpty()) return out;
  if (out.IsEmpty()) {
    out = destination;
  } else {
    out += "<";
    out += destination;
    out += ">";
  }
  return out;
}

// Both names are replaced together, so a text of one word leaves no old last name behind. Null
// counts as an empty text.
void CPlugInAddress::SetWholeName(const char* text) {
  CString first, rest;
  SplitWholeContact(text ? text : "", first, rest);
  firstName = first;
  lastName = rest;
}

namespace {

// The local part's characters before the at sign, the domain's after it.
bool IsLocalChar(char c) { return ValidAddressChar(c, false); }
bool IsDomainChar(char c) { return ValidAddressChar(c, true); }

// These are stripped from the two ends of a name; the same characters inside it stay.
bool IsNameTrim(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == ',' || c == ';' || c == '"';
}

// Where one scan over the text found the address: the at sign, the last
// address character after it, and where the scan stopped (-1 when it ran
// to the end).
struct AddressScan {
  long at = -1;
  long end = -1;
  long stop = -1;
  // Set when a bracket is left open or its address is broken by a foreign character; the caller
  // then scans again without regard to brackets.
  bool failed = false;
};

// The bracketed form: only an at sign inside "<" counts, and the address
// must be closed by ">".
AddressScan ScanBracketed(std::string_view s) {
  AddressScan scan;
  bool inside = false;
  for (long i = 0; i < long(s.size()); ++i) {
    const char c = s[std::size_t(i)];
    if (c == '<') {
      inside = true;
      continue;
    }
    if (scan.at < 0) {
      if (c == '@') {
        if (inside) scan.at = i;
      } else if (inside && !IsLocalChar(c)) {
        // A character that no local part can hold shows that this bracket does not open an
        // address, so the scan waits for the next "<".
        inside = false;
      }
      continue;
    }
    if (IsDomainChar(c)) {
      scan.end = i;
      continue;
    }
    if (inside && c != '>') {
      scan.failed = true;
      return scan;
    }
    scan.stop = i;
    return scan;
  }
  // The text ran out before the closing bracket, with or without an at sign.
  if (inside) scan.failed = true;
  return scan;
}

// Takes the first at sign whatever stands before it; ReadAddressFromString checks the character in
// front of it later.
AddressScan ScanBare(std::string_view s) {
  AddressScan scan;
  for (long i = 0; i < long(s.size()); ++i) {
    const char c = s[std::size_t(i)];
    if (scan.at < 0) {
      if (c == '@') scan.at = i;
      continue;
    }
    if (!IsDomainChar(c)) {
      scan.stop = i;
      return scan;
    }
    scan.end = i;
  }
  return scan;
}

}  // namespace

// Both ends of the address are settled before the first setter runs, which is how the -1 returns
// keep the old values.
long CEMailAddress::ReadAddressFromString(const char* text) {
  if (!text || !*text) return 0;
  const std::string_view s(text);
  AddressScan scan = ScanBracketed(s);
  if (scan.failed || scan.at < 0) scan = ScanBare(s);
  // An at sign with no domain character after it, as in "ann@", is not an address.
  if (scan.at < 0 || scan.end < 0) return -1;
  // The text up to the first separator after the address belongs to it.
  long result = long(s.size());
  // The character that stopped the scan may itself be the separator: in "a@b, c@d" both are at 3,
  // so the result is 4 and the next call starts at the blank.
  if (scan.stop >= 0) {
    const std::size_t separator = s.find_first_of(",;", std::size_t(scan.stop));
    if (separator != std::string_view::npos) result = long(separator) + 1;
  }
  const long at = scan.at, end = scan.end;
  // The test for 0 has to come first, since at - 1 would otherwise index before the text.
  if (at == 0 || !IsLocalChar(s[std::size_t(at - 1)])) return -1;
  long begin = at - 1;
  while (begin > 0 && IsLocalChar(s[std::size_t(begin - 1)])) --begin;
  std::string_view name;
  if (begin >= 3) name = s.substr(0, std::size_t(begin - 1));
  else if (end < result - 2) name = s.substr(std::size_t(end + 2), std::size_t(result - end - 2));
  while (!name.empty() && IsNameTrim(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsNameTrim(name.back())) name.remove_suffix(1);
  // A string_view has no zero byte at its end, so each part is copied into a string before it goes
  // to a setter that takes a C string.
  SetEMail(std::string(s.substr(std::size_t(begin), std::size_t(end - begin + 1))).c_str());
  if (!name.empty()) SetWholeName(std::string(name).c_str());
  return result;
}

// A null customer leaves the fields as they were, unlike an unknown address id. The casts below
// give both branches of each choice the same type.
void CPlugInAddress::SetCustomerFields(CCustomer* customer, long addressId, bool fax) {
  if (!customer) return;
  SetCompany(customer->GetName());
  CAddress* address = customer->GetAddressByID(addressId);
  SetFirstName(address ? static_cast<const char*>(address->GetFirstName()) : "");
  SetLastName(address ? static_cast<const char*>(address->GetLastName()) : "");
  if (!address) SetDestAddress("");
  else SetDestAddress(fax ? address->GetFax() : address->GetEMail());
}

CString CEMailAddress::GetDomain() const {
  const std::string_view address(destination, std::size_t(destination.length()));
  const std::size_t at = address.find('@');
  const std::string_view domain = at == std::string_view::npos ? address : address.substr(at + 1);
  std::string lowered(domain);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return CString(lowered.c_str());
}

CString CEMailAddress::GetMIMEFormat() {
  std::string out = static_cast<const char*>(GetWholeName());
  // Appended piece by piece: GCC 12's optimiser misreads a prefix added to
  // a temporary string as an overlapping copy and stops the build.
  if (out.empty() && !company.IsEmpty()) {
    out = '"';
    out += static_cast<const char*>(company);
    out += '"';
  }
  out += "<";
  out += static_cast<const char*>(destination);
  out += ">";
  return CString(out.c_str());
}

void CEMailAddress::ReadFromPlugin(PrintPlugParams* record, PrintPlugAddressInfo* info) {
  if (!record || !info) return;
  // The record is packed: its fields are read as copies, never bound.
  const std::int32_t complete = FieldValue(info->complete), display = FieldValue(info->displayName),
                     first = FieldValue(info->firstName), last = FieldValue(info->lastName),
                     firm = FieldValue(info->company), dest = FieldValue(info->destination);
  const auto has = [record](std::int32_t field) { return HasPrintParamBufferField(record, field) != 0; };
  const auto text = [record](std::int32_t field) { return GetPrintParamBufferField(record, field); };
  // The three sources of a name exclude one another. Within the first, a part the record lacks
  // keeps its old value.
  if (has(first) || has(last)) {
    if (has(first)) SetFirstName(text(first));
    if (has(last)) SetLastName(text(last));
  } else if (has(complete)) {
    ReadAddressFromString(text(complete));
  } else if (has(display)) {
    SetWholeName(text(display));
  }
  if (has(firm)) SetCompany(text(firm));
  // Comes after the complete text was read, so that an explicit destination wins over the address
  // found in that text. The kind below has no presence test and is overwritten each time.
  if (has(dest)) SetEMail(text(dest));
  SetAddressType(FieldValue(info->addressType));
}

CCustomer* CEMailAddress::FindCustomer(long* index) {
  if (index) *index = 0;
  CContactList* list = ContactList();
  if (destination.IsEmpty() || !list || !list->GetCustList()) return nullptr;
  const CString domain = MakeDomain(destination);
  CCustomerList* customers = list->GetCustList();
  const long count = customers->GetNumItems();
  // Items count from 1. A null item and a customer who keeps e-mails unlinked both come out as
  // null, which the two passes skip.
  const auto linkable = [customers](long n) {
    auto* customer = static_cast<CCustomer*>(customers->NthItem(n));
    return customer && !customer->GetDontLinkEMails() ? customer : nullptr;
  };
  // A customer holding the very address wins over any that merely has its
  // domain, wherever each stands in the list.
  for (long n = 1; n <= count; ++n) {
    CCustomer* customer = linkable(n);
    if (!customer) continue;
    for (long j = 1; j <= customer->GetNumAddresses(); ++j) {
      if (!ContainsLine(destination, customer->GetEMail(j), true)) continue;
      if (index) *index = j;
      return customer;
    }
  }
  if (!domain.IsEmpty()) {
    for (long n = 1; n <= count; ++n) {
      CCustomer* customer = linkable(n);
      if (!customer || !customer->HasDomain(domain)) continue;
      if (index) *index = customer->GetBestDefaultIndex();
      return customer;
    }
  }
  // Tells a search that matched nobody from the 0 of a search that could not be made.
  if (index) *index = -1;
  return nullptr;
}

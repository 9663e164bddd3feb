// What a customer answers about the contact itself, at every load depth.
// Name, code and domains come from the packed entry whenever there is one
// (the entry is what lists sort and show); addresses, properties and
// attributes from the full objects whenever the address list is loaded;
// the presence of history from a list that exists, else the entry's flag.

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustLink.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/RecordTexts.h"
#include "documents/office/CPricePrefsBase.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropCodes.h"
#include "framework/core/PStrings.h"
#include "platform/clock/Ticks.h"
#include "prefs/CLocale.h"
#include "store/objects/StoreIds.h"
#include "util/find/MatchTests.h"
#include "util/files/FileRefs.h"
#include "util/text/LineScan.h"
#include "util/text/NumberText.h"

namespace customer_contacts {

// Separates the lines of an address's e-mail text and the entries of the domain text.
constexpr char kContactReturn = '\r';
constexpr short kFieldPromptsList = 2073;
constexpr short kPropsAddedAlert = 109;
// Membership is one bit per shortlist in an unsigned char, so eight is the most it can hold.
constexpr long kHighestShortlist = 8;

// Deleted records stay in their lists with this state set, so a walk with NthItem has to test each
// one. The cast is unchecked: the object must be a CDBResObject.
bool ContactIsLive(CDBObject* object) {
  return !static_cast<CDBResObject*>(object)->GetResState(kResStateDeleted);
}

long AddressID(CDBObject* object) { return static_cast<CDBResObject*>(object)->GetResID(); }

// Null while there is no application object, so callers test the answer before using it.
CPropsDoc* ContactsOfficeProps() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// Splits at blanks only; leading, trailing and repeated blanks give no empty words. " 10115
// Berlin" becomes "10115" and "Berlin", while a text of blanks gives an empty vector.
std::vector<std::string> SplitWords(const char* text) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += *p;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Joins the words from `from` up to but not including `to`, with one blank between them. An empty
// range gives the empty text, so a single-word line split into post code and rest leaves the rest
// empty.
std::string JoinWords(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += (out.empty() ? "" : " ") + words[i];
  return out;
}

}  // namespace customer_contacts

using namespace customer_contacts;

// Tests only that the address list is missing; it is also true for a customer that has no packed
// entry either.
bool CCustomer::HasListEntryOnly() { return !IsLoaded(); }

// Without an entry, or with one that holds no data, the answer is the empty text rather than a
// failure, so the text getters can be called at every depth.
CString CCustomer::EntryText(long field, long index) {
  if (!itsListData || !itsListData->HasData()) return CString("");
  return itsListData->GetStringData(field, index);
}

// ---- name, code, attributes

CString& CCustomer::GetName() {
  // The entry is asked first even when the header is there. Its text is copied into itsNameText
  // because the method returns a reference; the next call that reads the entry overwrites it, and
  // writing to it does not change the contact's name.
  if (itsListData || !itsHeader) {
    itsNameText = EntryText(kEntryName, 0);
    return itsNameText;
  }
  return itsHeader->GetName();
}

// The save writes the header only when it is marked changed, so a name or
// code typed anew must mark it; retyping the same text leaves it alone, and
// a header never stored is written whole anyway.
void CCustomer::SetName(const char* text) {
  // GetHeader fails with 39 when the customer holds no header, before anything changes. The
  // comparison is with the header's own text and not with GetName, which may answer from the
  // entry. A null text counts as empty.
  CCustHeader* header = HeaderToChange();
  if (std::strcmp(header->GetName(), text ? text : "") == 0) return;
  header->SetName(text);
  if (header->GetResID() != 0) header->SetResState(kResStateChanged, true);
}

CString CCustomer::GetCode() {
  if (itsListData || !itsHeader) return EntryText(kEntryCode, 0);
  return itsHeader->GetCode();
}

void CCustomer::SetCode(const CString& code) {
  CCustHeader* header = HeaderToChange();
  if (std::strcmp(header->GetCode(), code) == 0) return;
  header->SetCode(code);
  if (header->GetResID() != 0) header->SetResState(kResStateChanged, true);
}

CString CCustomer::GetDomainListString() {
  if (itsListData || !itsHeader) return EntryText(kEntryDomains, 0);
  return itsHeader->GetDomainText();
}

// Gives the header or fails with 39. Some callers use it for that failure alone, to stop before
// they touch a list.
CCustHeader* CCustomer::HeaderToChange() { return GetHeader(); }

// Needs both the address list and the header. A partly loaded customer that has a header but no
// addresses still answers from its entry.
bool CCustomer::GetPostCodeAfter() {
  if (IsLoaded() && itsHeader) return itsHeader->GetAttr(kCustAttrPostCodeAfter);
  return itsListData && itsListData->GetFlag(kEntryPostCodeAfter);
}

void CCustomer::SetPostCodeAfter(bool on) {
  // The header comes first: if it is missing, the failure happens before any address has been
  // changed.
  HeaderToChange()->SetAttr(kCustAttrPostCodeAfter, on);
  // Each address keeps its own copy for composing its whole address. A
  // partly loaded customer without its addresses gets no empty list, which
  // would hide the entry's answers.
  if (CObjectList* addresses = itsLists ? itsLists->GetList(kCustListAddresses) : nullptr)
    addresses->DoForEach([on](CDBObject* a) { static_cast<CAddress*>(a)->SetPostCodeAfter(on); });
}

bool CCustomer::GetHasState() {
  if (IsLoaded() && itsHeader) return itsHeader->GetHasState() != 0;
  return itsListData && itsListData->GetFlag2(kEntryHasState);
}

void CCustomer::SetHasState(bool on) { HeaderToChange()->SetHasState(on); }

bool CCustomer::GetDontLinkEMails() {
  if (IsLoaded() && itsHeader) return itsHeader->GetAttr(kCustAttrDontLinkEMails);
  return itsListData && itsListData->GetFlag2(kEntryDontLinkEMails);
}

void CCustomer::SetDontLinkEMails(bool on) { HeaderToChange()->SetAttr(kCustAttrDontLinkEMails, on); }

// ---- addresses

long CCustomer::GetNumAddresses() {
  // Counts live addresses only, which makes it the upper bound for the 1-based indexes used by the
  // address methods. With neither addresses nor entry it is 0.
  if (IsLoaded()) return GetAddressList()->NumLiveObjects();
  return itsListData ? itsListData->GetNumAddresses() : 0;
}

// Resolves an index to a loaded address. It fails with 39 without lists, with 26 when the address
// list is missing or empty, and with 36 when an ordinary index is asked for and every address is
// deleted. The result belongs to the address list.
CAddress* CCustomer::GetAddressByIndex(long index) {
  CCustLists* lists = GetLists();
  CObjectList* addresses = lists->GetList(kCustListAddresses);
  if (!addresses || addresses->IsEmpty()) FailStore(kErrNoAddressList);
  if (index == 0 || index == -1) {
    // Deleted addresses count here: the default may name one.
    const long wanted = index == 0 ? GetDefaultAddrID() : GetDeliveryAddrID();
    // Id 0 means that no address was chosen; the first item of the list is taken, deleted or not.
    if (wanted == 0) return static_cast<CAddress*>(addresses->NthItem(1));
    for (long i = 1; i <= addresses->GetNumItems(); ++i)
      if (AddressID(addresses->NthItem(i)) == wanted) return static_cast<CAddress*>(addresses->NthItem(i));
    // The id names no address in the list. A missing delivery address falls back to the default
    // (0), and a missing default to the first live address (1), so the recursion goes at most two
    // levels deep.
    return GetAddressByIndex(index == 0 ? 1 : 0);
  }
  const long live = addresses->NumLiveObjects();
  // An index out of range means the first live address: with three live addresses both 4 and -2
  // give address 1. The test for no live address comes next, so the lookup below is made only when
  // there is one to find.
  if (index > live || index < -1) index = 1;
  if (live == 0) FailStore(kErrNoSuchAddress);
  return static_cast<CAddress*>(addresses->NthLiveObject(index));
}

// Answers null instead of failing when the addresses are not loaded or the id belongs to a deleted
// one. It reads the slot directly, so asking does not create an empty address list.
CAddress* CCustomer::GetAddressByID(long id) {
  if (!itsLists || !itsLists->GetList(kCustListAddresses)) return nullptr;
  return static_cast<CAddress*>(itsLists->GetList(kCustListAddresses)->FindLiveObjectByID(id));
}

// Gives the 1-based position among live addresses, the same numbering GetAddressByIndex uses, or 0
// when the id is 0 or not found. With ids 5 (deleted), 7 and 9 in the list, id 9 gives 2.
long CCustomer::GetAddrIndexByID(long id) {
  if (!IsLoaded()) return itsListData ? itsListData->GetAddrIndexByID(id) : 0;
  if (id == 0) return 0;
  CObjectList* addresses = GetAddressList();
  long index = 0;
  for (long i = 1; i <= addresses->GetNumItems(); ++i) {
    CDBObject* address = addresses->NthItem(i);
    if (!ContactIsLive(address)) continue;
    ++index;
    if (AddressID(address) == id) return index;
  }
  return 0;
}

// When loaded, this takes the same special indexes and fallbacks as GetAddressByIndex, and fails
// as it does.
long CCustomer::GetAddrIDByIndex(long index) {
  if (IsLoaded()) return GetAddressByIndex(index)->GetResID();
  return itsListData ? itsListData->GetAddressStruct(index).id : 0;
}

// Compares object pointers, so the address has to be the loaded object itself and not a copy. The
// answer is zero-based, one less than the address index, and -1 when it is not found.
long CCustomer::GetAddressOffset(CAddress* address) {
  const long count = GetNumAddresses();
  for (long i = 1; i <= count; ++i)
    if (GetAddressByIndex(i) == address) return i - 1;
  return -1;
}

// Walks from the last address to the first, so among equal contacts the highest index wins; 0
// means none. A null text matches an address whose whole contact is empty.
long CCustomer::GetAddrIndexByWholeContact(const char* text) {
  for (long i = GetNumAddresses(); i >= 1; --i)
    if (std::strcmp(GetWholeContact(i), text ? text : "") == 0) return i;
  return 0;
}

// An address may hold several e-mails, one per line. Each line is compared whole and without
// regard to case, so extra blanks prevent a match. A customer with only its list entry answers
// null, since there is no address object to return.
CAddress* CCustomer::FindAddressByEMail(const char* email) {
  if (!email || !*email || !IsLoaded()) return nullptr;
  CObjectList* addresses = GetAddressList();
  for (long i = 1; i <= addresses->GetNumItems(); ++i) {
    auto* address = static_cast<CAddress*>(addresses->NthItem(i));
    if (!ContactIsLive(address)) continue;
    std::string line;
    // The end of the text is handled like a line end, so the last line is compared although no
    // return follows it; only then does the loop stop.
    for (const char* p = address->GetEMail();; ++p) {
      if (*p == kContactReturn || *p == 0) {
        if (strcasecmp(line.c_str(), email) == 0) return address;
        line.clear();
        if (*p == 0) break;
      } else {
        line += *p;
      }
    }
  }
  return nullptr;
}

// 0 when no default is set or nothing is loaded that could name one.
long CCustomer::GetDefaultAddrID() {
  if (IsLoaded() && itsHeader) return itsHeader->GetDefaultID();
  return itsListData && itsListData->HasData() ? itsListData->GetNumber(kEntryDefaultID) : 0;
}

void CCustomer::SetDefaultAddrID(long id) { HeaderToChange()->SetDefaultID(id); }

long CCustomer::GetDeliveryAddrID() {
  if (IsLoaded() && itsHeader) return itsHeader->GetDeliveryID();
  return itsListData && itsListData->HasData() ? itsListData->GetNumber(kEntryDeliveryID) : 0;
}

void CCustomer::SetDeliveryAddrID(long id) { HeaderToChange()->SetDeliveryID(id); }

// Turns the default id into a usable index: an id that is 0, unknown or deleted gives index 0 from
// the search, which becomes 1.
long CCustomer::GetBestDefaultIndex() {
  if (IsLoaded()) {
    const long index = GetAddrIndexByID(GetDefaultAddrID());
    return index < 1 ? 1 : index;
  }
  return itsListData && itsListData->HasData() ? itsListData->GetNumber(kEntryDefaultIndex) : 1;
}

// An unusable delivery id gives 1, the first live address, and not the index of the default
// address.
long CCustomer::GetBestDeliveryAddrIndex() {
  if (IsLoaded()) {
    const long index = GetAddrIndexByID(GetDeliveryAddrID());
    return index < 1 ? 1 : index;
  }
  return itsListData && itsListData->HasData() ? itsListData->GetNumber(kEntryDeliveryIndex) : 1;
}

// The id has to be unique in the list because the header's default and delivery ids and the
// person-level property values refer to addresses by it. At tick 5000 with 5001 and 5002 taken,
// the new address gets 5003. Any id it had before is lost.
void CCustomer::AppendAddress(CAddress* address) {
  CObjectList* addresses = GetAddressList();
  long id = long(plat::TickCount()) + 1;
  while (addresses->FindObjectByID(id)) ++id;
  address->SetResID(id);
  address->SetContainer(this);
  addresses->Append(address);
}

// The returned address is already in the list; the caller fills it in and does not delete it.
CAddress* CCustomer::GetNewAddress() {
  auto* address = new CAddress;
  AppendAddress(address);
  return address;
}

// The item count includes deleted addresses, so a live one can be removed while only a deleted one
// remains. An address that is not in this list is left alone and not deleted. After a removal the
// caller's pointer is no longer valid.
void CCustomer::RemoveAddress(CAddress* address) {
  CObjectList* addresses = GetAddressList();
  if (addresses->GetNumItems() <= 1 || !addresses->Contains(address)) return;
  // Kept now, because the header is compared with it after the address has left the list.
  const long id = address->GetResID();
  addresses->Remove(address);
  CCustHeader* header = HeaderToChange();
  if (header->GetDefaultID() == id) {
    // The first live address, so that lists and merges never keep using
    // a deleted one as the default.
    CDBResObject* first = addresses->NthLiveObject(1);
    // The removed address is already out of the list, so it cannot be chosen again. When no live
    // address is left, the default becomes 0.
    header->SetDefaultID(first ? first->GetResID() : 0);
  } else if (header->GetDeliveryID() == id) {
    header->SetDeliveryID(0);
  }
  delete address;
}

// The common path of the address text getters. `read` returns a pointer into the address; it is
// copied into a CString, so the answer stays valid when the address later changes.
template <typename Read>
CString CCustomer::AddressText(long field, long index, Read read) {
  if (!IsLoaded()) return EntryText(field, index);
  return CString(read(GetAddressByIndex(index)));
}

// Fails when the customer holds no lists or no addresses. An index past the last live address
// yields the first one, so a setter called with it changes that address.
CAddress* CCustomer::AddressToChange(long index) { return GetAddressByIndex(index); }

// Defines a getter and setter pair. Field must be the entry field with the same content as the
// CAddress method Read, or the answer would differ between a listed and a loaded contact. Setters
// turn a null text into an empty one and need loaded addresses.
#define VQ_ADDRESS_FIELD(Getter, Setter, Field, Read, Write)                                          \
  CString CCustomer::Getter(long index) {                                                            \
    return AddressText(Field, index, [](CAddress* a) -> const char* { return a->Read(); });          \
  }                                                                                                  \
  void CCustomer::Setter(const char* text, long index) { AddressToChange(index)->Write(text ? text : ""); }

VQ_ADDRESS_FIELD(GetContactFirst, SetContactFirst, kEntryFirstName, GetFirstName, SetFirstName)
VQ_ADDRESS_FIELD(GetContactLast, SetContactLast, kEntryLastName, GetLastName, SetLastName)
VQ_ADDRESS_FIELD(GetContactTitle, SetContactTitle, kEntryTitle, GetTitle, SetTitle)
VQ_ADDRESS_FIELD(GetContactJob, SetContactJob, kEntryJobTitle, GetJobTitle, SetJobTitle)
VQ_ADDRESS_FIELD(GetAddr1, SetAddr1, kEntryAddress1, GetAddress1, SetAddress1)
VQ_ADDRESS_FIELD(GetAddr2, SetAddr2, kEntryAddress2, GetAddress2, SetAddress2)
VQ_ADDRESS_FIELD(GetPostCode, SetPostCode, kEntryPostCode, GetPostCode, SetPostCode)
VQ_ADDRESS_FIELD(GetTown, SetTown, kEntryTown, GetTown, SetTown)
VQ_ADDRESS_FIELD(GetCountry, SetCountry, kEntryCountry, GetCountry, SetCountry)
VQ_ADDRESS_FIELD(GetPhone, SetPhone, kEntryPhone, GetPhone, SetPhone)
VQ_ADDRESS_FIELD(GetFax, SetFax, kEntryFax, GetFax, SetFax)
VQ_ADDRESS_FIELD(GetEMail, SetEMail, kEntryEMail, GetEMail, SetEMail)
VQ_ADDRESS_FIELD(GetNotes, SetNotes, kEntryNotes, GetNotes, SetNotes)
VQ_ADDRESS_FIELD(GetState, SetState, kEntryState, GetState, SetState)
#undef VQ_ADDRESS_FIELD

CString CCustomer::GetWebSite(long index) {
  return AddressText(kEntryWebSite, index, [](CAddress* a) -> const char* { return a->GetWebSite(); });
}

void CCustomer::SetWebSite(const CString& text, long index) { AddressToChange(index)->SetWebSite(text); }

CString CCustomer::GetWholeContact(long index) {
  return AddressText(kEntryWholeContact, index, [](CAddress* a) -> const char* { return a->GetWholeContact(); });
}

// Unlike the setters made by the macro, this hands the text on as it is, null included.
void CCustomer::SetWholeContact(const char* text, long index) { AddressToChange(index)->SetWholeContact(text); }

CString CCustomer::GetTitleWholeName(long index) {
  return AddressText(kEntryTitleWholeName, index, [](CAddress* a) -> const char* { return a->GetTitleWholeName(); });
}

CString CCustomer::GetTitleLastName(long index) {
  return AddressText(kEntryTitleLastName, index, [](CAddress* a) -> const char* { return a->GetTitleLastName(); });
}

// The entry holds a ready-composed address, so `skipEmpty` has an effect only on a loaded
// customer.
CString CCustomer::GetWholeAddress(long index, unsigned char skipEmpty) {
  if (!IsLoaded()) return EntryText(kEntryWholeAddress, index);
  const bool after = GetPostCodeAfter();
  return CString(GetAddressByIndex(index)->GetWholeAddress(skipEmpty, after));
}

// Items 1 and 2 are the address lines. Without states item 3 holds town and post code and item 4
// the country; with states item 3 is the town, item 4 state and post code, item 5 the country. All
// of these fields are overwritten, so an empty item clears its field.
void CCustomer::SetWholeAddress(const char* text, long index, char separator) {
  CAddress* address = AddressToChange(index);
  CString item;
  // `item` is reused by every call, so each result is returned as a copy of its own.
  const auto nth = [&](long n) {
    GetItemStrSafe(item, n, text ? text : "", separator);
    return CString(item);
  };
  address->SetAddress1(nth(1));
  address->SetAddress2(nth(2));
  const bool states = GetHasState();
  long next = 3;
  // Taking the town here moves the following items on by one: the post code line becomes item 4
  // instead of 3.
  if (states) address->SetTown(nth(next++));
  const CString postLine = nth(next++);
  const CString country = nth(next);
  const auto words = SplitWords(postLine);
  std::string postCode, rest;
  // The post code is taken as exactly one word at one end of the line. With the code first, "10115
  // Berlin Mitte" gives "10115" and "Berlin Mitte"; with the code after, "IL 62701" gives "62701"
  // and "IL". An empty line leaves both empty.
  if (!words.empty()) {
    if (GetPostCodeAfter()) {
      postCode = words.back();
      rest = JoinWords(words, 0, words.size() - 1);
    } else {
      postCode = words.front();
      rest = JoinWords(words, 1, words.size());
    }
  }
  // What is left beside the post code is the state when the contact has states, because the town
  // then had an item of its own; otherwise it is the town.
  if (states) address->SetState(rest.c_str());
  else address->SetTown(rest.c_str());
  address->SetPostCode(postCode.c_str());
  address->SetCountry(country);
}

// The first line of the e-mail text counts as the default. It goes through GetEMail and so works
// from the entry too.
CString CCustomer::GetDefaultEMail(long index) {
  CString line;
  GetItemStrSafe(line, 1, GetEMail(index), kContactReturn);
  return line;
}

unsigned long CCustomer::GetSalesmanNum(long index) {
  if (IsLoaded()) return GetAddressByIndex(index)->GetSalesmanNum();
  return itsListData ? itsListData->GetAddressStruct(index).salesmanNum : 0;
}

void CCustomer::SetSalesmanNum(unsigned long number, long index) { AddressToChange(index)->SetSalesmanNum(number); }

// An address stores only the user's number; the name is looked up in the office's user list, and
// is empty when there are no office properties.
CString CCustomer::GetSalesman(long index) {
  CPropsDoc* props = ContactsOfficeProps();
  return props ? props->Users()->GetUsersName(GetSalesmanNum(index)) : CString("");
}

// The raw bits: bit 0 stands for shortlist 1, bit 7 for shortlist 8.
unsigned char CCustomer::GetOnEMailShortlistAttrs(long index) {
  if (IsLoaded()) return GetAddressByIndex(index)->GetShortlistAttrs();
  return itsListData ? itsListData->GetAddressStruct(index).shortlistAttrs : 0;
}

bool CCustomer::GetOnEMailShortlist(long index, long list) {
  if (list < 1 || list > kHighestShortlist) return false;
  // Attributes of 5 (binary 101) mean shortlists 1 and 3: for list 3 the shift by 2 leaves 1, for
  // list 2 the shift by 1 leaves 2, whose lowest bit is 0.
  return (GetOnEMailShortlistAttrs(index) >> (list - 1)) & 1;
}

void CCustomer::SetOnEMailShortlist(bool on, long index, long list) {
  // A list number out of range is ignored before the address is looked up, so it raises no failure
  // even without loaded addresses.
  if (list < 1 || list > kHighestShortlist) return;
  CAddress* address = AddressToChange(index);
  // Only this bit changes: taking list 3 (bit value 4) off attributes of 5 leaves 1. The operators
  // work on int, hence the casts back to a byte.
  const auto bit = static_cast<unsigned char>(1u << (list - 1));
  address->SetShortlistAttrs(static_cast<unsigned char>(on ? address->GetShortlistAttrs() | bit
                                                           : address->GetShortlistAttrs() & ~bit));
}

// ---- domains

bool CCustomer::HasAnyDomains() { return !GetDomainListString().IsEmpty(); }

// Parsed on first use and then kept, so a domain text changed by other means than AddDomain or
// RemoveDomain shows here only after ResetDomainBuffer. The customer owns the list.
CObjectList* CCustomer::GetDomainList() {
  if (!itsDomains) {
    itsDomains = std::make_unique<CObjectList>(true, false, false, false);
    const CString text = GetDomainListString();
    std::string domain;
    for (const char* p = text;; ++p) {
      // Both return and line feed end a domain. A pair of them, or a blank line, gives an empty
      // piece that is skipped.
      if (*p == kContactReturn || *p == '\n' || *p == 0) {
        if (!domain.empty()) itsDomains->Append(new CDomainName(domain.c_str()));
        domain.clear();
        if (*p == 0) break;
      } else {
        domain += *p;
      }
    }
  }
  return itsDomains.get();
}

// Pointers obtained from GetDomainList are invalid after this; the next request parses the text
// again.
void CCustomer::ResetDomainBuffer() { itsDomains.reset(); }

// Compares exactly, including case, and expects a bare domain. Text from an e-mail or web address
// goes through HasRawDomain, which reduces it with MakeDomain first.
bool CCustomer::HasDomain(const char* domain) {
  if (!domain || !*domain || !HasAnyDomains()) return false;
  CObjectList* list = GetDomainList();
  for (long i = 1; i <= list->GetNumItems(); ++i)
    if (std::strcmp(static_cast<CDomainName*>(list->NthItem(i))->GetDomain(), domain) == 0) return true;
  return false;
}

bool CCustomer::HasRawDomain(const char* text) {
  if (!text || !*text || !HasAnyDomains()) return false;
  return HasDomain(CString(MakeDomain(text)));
}

void CCustomer::AddDomain(const char* text) {
  if (!text || !*text) return;
  const CString domain(MakeDomain(text));
  if (domain.IsEmpty() || HasDomain(domain)) return;
  // Called only for its failure: without a header the customer must not get a domain in its parsed
  // list that cannot be written to the text.
  HeaderToChange();
  GetDomainList()->Append(new CDomainName(domain));
  // The header stores the domains as one text, so the whole text is rebuilt from the list after
  // each change.
  BuildDomainListFromObjects(GetDomainList());
}

bool CCustomer::RemoveDomain(const char* text) {
  if (!text || !*text || !HasAnyDomains()) return false;
  const CString domain(MakeDomain(text));
  CObjectList* list = GetDomainList();
  for (long i = 1; i <= list->GetNumItems(); ++i) {
    if (std::strcmp(static_cast<CDomainName*>(list->NthItem(i))->GetDomain(), domain) != 0) continue;
    // The header is checked before the item is disposed of, so that a failure leaves list and text
    // in agreement.
    HeaderToChange();
    list->DisposeItem(i);
    BuildDomainListFromObjects(list);
    return true;
  }
  return false;
}

// The reverse of GetDomainList: "one" and "two" become "one", a return, "two", with no return at
// the end. An empty list stores the empty text.
void CCustomer::BuildDomainListFromObjects(CObjectList* list) {
  CString text;
  for (long i = 1; i <= list->GetNumItems(); ++i) {
    if (i > 1) text += "\r";
    text += static_cast<CDomainName*>(list->NthItem(i))->GetDomain();
  }
  HeaderToChange()->SetDomainText(text);
}

// ---- custom property values

CCustPropValueBase* CCustomer::FindPropValueByCode(const char* code, long addressID) {
  // Reads the slot directly, so a search does not create an empty list; without loaded values the
  // answer is null. The packed entry is not consulted here.
  if (!itsLists || !itsLists->GetList(kCustListPropValues)) return nullptr;
  // Person-level values store a real address id, so 0 has to be replaced before the comparison.
  if (addressID == 0) addressID = GetDefaultAddrID();
  CObjectList* values = itsLists->GetList(kCustListPropValues);
  for (long i = 1; i <= values->GetNumItems(); ++i) {
    auto* value = static_cast<CCustPropValue*>(values->NthItem(i));
    if (!ContactIsLive(value) || std::strcmp(value->GetPropCode(), code ? code : "") != 0) continue;
    // A company-level value matches whatever address was asked for; a person-level one must belong
    // to that address. The first live match in list order wins.
    if (!value->IsPersonLevel() || value->GetAddressID() == addressID) return value;
  }
  return nullptr;
}

CCustPropValue* CCustomer::FindPropValueByID(long id) {
  return static_cast<CCustPropValue*>(GetPropValueList()->FindLiveObjectByID(id));
}

namespace customer_contacts {

// The value found by code, from the full objects or the entry, read by
// `full` or `packed`; `none` when there is no value.
template <typename T, typename Full, typename Packed>
T FindValue(CCustomer* customer, CCustHandle* entry, bool loaded, const char* code, long addressID, bool* found,
            T none, Full full, Packed packed) {
  // Set in advance, so that the returns below need not touch it; only the path that finds nothing
  // resets it. `found` may be null.
  if (found) *found = true;
  // A loaded customer answers from its objects alone: a value missing there is not looked for in
  // the entry, which may still hold it.
  if (loaded) {
    if (auto* value = static_cast<CCustPropValue*>(customer->FindPropValueByCode(code, addressID)))
      return full(value);
  } else if (entry && entry->HasData()) {
    // Positions of values in the entry are above 0; anything else means that the entry has no such
    // value.
    const long pos = entry->GetPropStartPos(code, addressID);
    if (pos > 0) return packed(entry, pos);
  }
  if (found) *found = false;
  return none;
}

}  // namespace customer_contacts

// The four typed finders differ only in the pair of readers and in the answer for a missing value.
// `found` is what tells an empty text, false or zero that was stored from a value that is absent.
CString CCustomer::FindTextPropValueByCode(const char* code, long addressID, bool* found) {
  return FindValue<CString>(
      this, itsListData.get(), IsLoaded(), code, addressID, found, CString(""),
      [](CCustPropValue* v) { return v->GetTextValue(); },
      [](CCustHandle* e, long pos) { return CString(e->GetValueName(pos)); });
}

bool CCustomer::FindBooleanPropValueByCode(const char* code, long addressID, bool* found) {
  return FindValue<bool>(
      this, itsListData.get(), IsLoaded(), code, addressID, found, false,
      [](CCustPropValue* v) { return v->GetBoolValue() != 0; },
      [](CCustHandle* e, long pos) { return e->GetBoolValue(pos); });
}

plat::SInt64 CCustomer::FindDatePropValueByCode(const char* code, long addressID, bool* found) {
  return FindValue<plat::SInt64>(
      this, itsListData.get(), IsLoaded(), code, addressID, found, 0,
      [](CCustPropValue* v) { return plat::SInt64(v->GetDateValue()); },
      [](CCustHandle* e, long pos) { return e->GetDateValue(pos); });
}

double CCustomer::FindNumPropValueByCode(const char* code, long addressID, bool* found) {
  return FindValue<double>(
      this, itsListData.get(), IsLoaded(), code, addressID, found, 0.0,
      [](CCustPropValue* v) { return v->GetNumValue(); },
      [](CCustHandle* e, long pos) { return e->GetNumValue(pos); });
}

bool CCustomer::CompareProp(const char* criterion, CCustPropBase* prop, short mode, long addressID) {
  const CString code = prop->GetStringID();
  // A missing value is not compared at all, so that a criterion that is
  // no date or number raises nothing for a contact without the value.
  const auto missing = [&] { return mode == 2 && (!criterion || !*criterion); };
  bool found = false;
  // The type in the definition, not the stored value, decides how the value is read and compared.
  switch (prop->GetPropType()) {
    case kPropYesNo: {
      const bool value = FindBooleanPropValueByCode(code, addressID, &found);
      return found ? CompareBooleanMatch(criterion, value, mode) : missing();
    }
    case kPropNumber: {
      const double value = FindNumPropValueByCode(code, addressID, &found);
      return found ? CompareNumberMatch(criterion, value, mode) : missing();
    }
    case kPropDateTime: {
      const plat::SInt64 value = FindDatePropValueByCode(code, addressID, &found);
      return found ? CompareDateMatch(criterion, value, mode, 0) : missing();
    }
    case kPropText: {
      const CString value = FindTextPropValueByCode(code, addressID, &found);
      return found ? CompareStringMatch(criterion, value, mode) : missing();
    }
    // A property of another type has no comparison and is treated like a missing value.
    default:
      return missing();
  }
}

bool CCustomer::CompareProp(const char* criterion, CCustPropBase* prop, short mode) {
  // Company-level values do not depend on an address, so one comparison with address id 0 is
  // enough.
  if (!prop->IsPersonLevel()) return CompareProp(criterion, prop, mode, 0);
  const long count = GetNumAddresses();
  for (long i = 1; i <= count; ++i)
    if (CompareProp(criterion, prop, mode, GetAddrIDByIndex(i))) return true;
  // Also reached by a contact without addresses, so a person-level property does not match there
  // even when the criterion is empty.
  return false;
}

// The list holds the customer's own value objects, so its pointers go stale once RemovePropValue
// deletes one of them.
CObjectList* CCustomer::GetCompanyPropValueListCopy() {
  auto* copy = new CObjectList(false, false, false, false);
  GetPropValueList()->DoForEach([copy](CDBObject* object) {
    auto* value = static_cast<CCustPropValue*>(object);
    if (ContactIsLive(value) && !value->IsPersonLevel()) copy->Append(value);
  });
  return copy;
}

CObjectList* CCustomer::GetAddressPropValueListCopy(long addressID) {
  auto* copy = new CObjectList(false, false, false, false);
  // Here 0 does not stand for the default address, as it does in the finders; it gives an empty
  // list.
  if (addressID == 0) return copy;
  GetPropValueList()->DoForEach([copy, addressID](CDBObject* object) {
    auto* value = static_cast<CCustPropValue*>(object);
    if (ContactIsLive(value) && value->IsPersonLevel() && value->GetAddressID() == addressID) copy->Append(value);
  });
  return copy;
}

CCustPropValue* CCustomer::AddNewPropValue(CCustPropBase* prop) {
  CCustPropValue* value = nullptr;
  // A full definition is handed to the value's constructor; any other kind of property is attached
  // through SetDefinition.
  if (auto* definition = dynamic_cast<CCustProp*>(prop)) {
    value = new CCustPropValue(*definition);
  } else {
    value = new CCustPropValue;
    value->SetDefinition(prop);
  }
  value->SetContainer(this);
  // Appended without looking for an existing value of the same property; callers that want only
  // one search first, as AddDefaultProps does. The value carries no address id yet, which a
  // person-level property gets from the overload below.
  GetPropValueList()->Append(value);
  return value;
}

CCustPropValue* CCustomer::AddNewPropValue(CCustPropBase* prop, long addressID) {
  CCustPropValue* value = AddNewPropValue(prop);
  value->SetAddressID(addressID == 0 ? GetDefaultAddrID() : addressID);
  return value;
}

void CCustomer::RemovePropValue(CCustPropValue* value) {
  CObjectList* values = GetPropValueList();
  // A value that is not in this customer's list is left untouched, so it is not deleted under
  // another owner.
  if (!values->Contains(value)) return;
  values->Remove(value);
  delete value;
}

bool CCustomer::AddDefaultProps(bool forNewContact) {
  CPropsDoc* props = ContactsOfficeProps();
  if (!props) return false;
  bool added = false;
  CObjectList* definitions = props->GetPropList();
  for (long n = 1; definitions && n <= definitions->GetNumItems(); ++n) {
    auto* prop = static_cast<CCustPropBase*>(definitions->NthItem(n));
    if (!ContactIsLive(prop)) continue;
    // A new contact gets the properties with either attribute, an existing contact only those with
    // the second.
    if (!((forNewContact && prop->GetPropAttr(kPropAttr1)) || prop->GetPropAttr(kPropAttr2))) continue;
    const CString code = prop->GetStringID();
    bool addedHere = false;
    // A person-level property needs a value for each live address. With three addresses of which
    // one already has it, two values are added and the existing one is kept.
    if (prop->IsPersonLevel()) {
      const long count = GetNumAddresses();
      for (long i = 1; i <= count; ++i) {
        const long id = GetAddrIDByIndex(i);
        if (!FindPropValueByCode(code, id)) {
          AddNewPropValue(prop, id);
          addedHere = true;
        }
      }
    } else if (!FindPropValueByCode(code, 0)) {
      AddNewPropValue(prop);
      addedHere = true;
    }
    added = added || addedHere;
    // Only properties that got a value are named: telling of one that did
    // not would say something that did not happen.
    if (addedHere && !forNewContact)
      AlertListString(kFieldPromptsList, kPropsAddedAlert, std::string(prop->GetName()));
  }
  return added;
}

// ---- tax, price type, links

bool CCustomer::GetTaxExempt() {
  // Two ways lead to exemption: a yes/no value that is true, or any text in the quoted-tax
  // property. A contact with neither value is not exempt.
  if (FindBooleanPropValueByCode(AutoPropCode(kTaxExemptCode).c_str(), 0)) return true;
  return !FindTextPropValueByCode(AutoPropCode(kQuotedTaxCode).c_str(), 0).IsEmpty();
}

bool CCustomer::GetQuotedTax() {
  CLocale* locale = CLocale::Current();
  // Without a locale whose region has this flag the property is not looked at.
  if (!locale || !locale->GetRegionFlag(kRegionFlagExportTax)) return false;
  bool found = false;
  FindTextPropValueByCode(AutoPropCode(kQuotedTaxCode).c_str(), 0, &found);
  // Only the presence of the value counts, so an empty text is enough here, while GetTaxExempt
  // requires one that is not empty.
  return found;
}

// The contact stores the price type by name. A name the office's price list does not know gives id
// 0, which falls back to 1 like a missing value or missing price list.
long CCustomer::GetPriceTypeID() {
  bool found = false;
  const CString name = FindTextPropValueByCode(AutoPropCode(kPriceTypeCode).c_str(), 0, &found);
  CPropsDoc* props = ContactsOfficeProps();
  CPricePrefsBase* prices = props ? props->GetPricePrefs() : nullptr;
  if (!found || !prices) return 1;
  const long id = prices->FindPriceTypeByName(name);
  return id != 0 ? id : 1;
}

bool CCustomer::HasChildLink(const FileRef* file, long id, CString& name) {
  if (!IsLoaded()) {
    if (!itsListData) return false;
    // The entry expects null for this customer's own file, so a reference to that file is turned
    // into null. The loaded branch goes the other way and replaces null with the own file, so both
    // depths accept either form.
    const bool own = file && EqualFileRef(*file, itsFileRef);
    return itsListData->HasChildLink(own ? nullptr : file, id, name);
  }
  // Without the child link list the answer is no; the slot is read directly so that asking does
  // not create one.
  if (!itsLists->GetList(kCustListChildLinks)) return false;
  CObjectList* links = itsLists->GetList(kCustListChildLinks);
  for (long i = 1; i <= links->GetNumItems(); ++i) {
    auto* link = static_cast<CCustLink*>(links->NthItem(i));
    // A null file asks for a customer of this customer's own file.
    if (link->MatchesRef(file ? file : &itsFileRef, id)) {
      // In this branch `name` is written only on a match and otherwise keeps the caller's text.
      name = link->GetName();
      return true;
    }
  }
  return false;
}

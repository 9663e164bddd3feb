// Packing a fully loaded customer into its list entry, and the one text
// the entry composes from the address parts it holds.

#include <cstring>
#include <string>
#include <vector>

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustLink.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "util/files/FileRefs.h"
#include "util/text/NumberText.h"

namespace cust_handle_pack {

// A quote whose name is this text has no number of its own yet.
constexpr short kUntitledList = 128;
constexpr short kUntitledIndex = 9;

// A list can still hold objects marked deleted, and packing leaves them out. The cast is
// unchecked, so the object must be a CDBResObject.
bool Live(CDBObject* object) { return !static_cast<CDBResObject*>(object)->GetResState(kResStateDeleted); }

// The live objects of a list of the customer that exists; none otherwise.
std::vector<CDBObject*> LiveItems(CCustLists* lists, short slot) {
  // Items are numbered from 1, and a null list gives an empty result.
  std::vector<CDBObject*> items;
  CObjectList* list = lists->GetList(slot);
  for (long i = 1; list && i <= list->GetNumItems(); ++i)
    if (Live(list->NthItem(i))) items.push_back(list->NthItem(i));
  return items;
}

// The invoice numbers, a tab between them; a return; the quote numbers,
// a tab before each that is not the list's first.
CString DocumentNumbers(CCustLists* lists) {
  CString text;
  bool first = true;
  for (CDBObject* invoice : LiveItems(lists, kCustListInvoiceHeaders)) {
    if (!first) text += "\t";
    text += static_cast<CDBEventObj*>(invoice)->GetName();
    first = false;
  }
  text += "\r";
  const CString untitled = GetIndCString(kUntitledList, kUntitledIndex);
  const auto quotes = LiveItems(lists, kCustListQuoteHeaders);
  for (std::size_t i = 0; i < quotes.size(); ++i) {
    const CString& name = static_cast<CDBEventObj*>(quotes[i])->GetName();
    if (std::strcmp(name, untitled) == 0) continue;
    // The tab depends on the quote's place in the list, not on the text written so far: an
    // untitled first quote followed by "7" gives a return, a tab and 7.
    if (i > 0) text += "\t";
    text += name;
  }
  return text;
}

}  // namespace cust_handle_pack

using namespace cust_handle_pack;

CCustHandle::CCustHandle(CCustomer* customer) { Pack(customer); }

// Builds the block front to back: a zeroed head, then the sections in the order the readers
// expect, with a section's offset put into the head once its start is known. The header and lists
// are used without a null test, so the customer must hold both.
void CCustHandle::Pack(CCustomer* customer) {
  CCustHeader* header = customer->GetHeader();
  CCustLists* lists = customer->GetLists();
  block.assign(kHeadSize, 0);

  const long addressCount = customer->GetNumAddresses();
  const auto values = LiveItems(lists, kCustListPropValues);
  const auto links = LiveItems(lists, kCustListChildLinks);
  // Address indexes start at 1, so a lookup that gives less is stored as 1.
  const auto raised = [](long index) { return index < 1 ? 1L : index; };
  // The numbers in these Put calls are the head offsets that CCustHandle.cpp names with its kOff
  // constants; a layout change must be made in both places.
  PutLong(0, long(std::uint32_t(header->GetLastTime())));
  PutLong(4, long(std::uint32_t(header->GetPendingTime())));
  PutLong(8, header->GetDefaultID());
  PutLong(12, addressCount);
  PutShort(16, short(values.size()));
  PutShort(18, short(raised(customer->GetAddrIndexByID(header->GetDefaultID()))));
  PutLong(26, header->GetDeliveryID());
  PutLong(30, long(links.size()));
  PutShort(38, short(raised(customer->GetAddrIndexByID(header->GetDeliveryID()))));

  long flags = header->GetAttr(kCustAttrPostCodeAfter) ? kEntryPostCodeAfter : 0;
  const auto has = [&](short slot) { return !LiveItems(lists, slot).empty(); };
  // Invoices, quotes and memos also set the kEntryHasAutoTodos bit; documents, e-mails and links
  // do not. Invoices and memos together give 4 + 8 + 16 = 28.
  if (has(kCustListInvoiceHeaders)) flags |= kEntryHasInvoices | kEntryHasAutoTodos;
  if (has(kCustListQuoteHeaders)) flags |= kEntryHasQuotes | kEntryHasAutoTodos;
  if (has(kCustListMemos)) flags |= kEntryHasMemos | kEntryHasAutoTodos;
  if (has(kCustListDocLinks)) flags |= kEntryHasDocs;
  if (has(kCustListEMails)) flags |= kEntryHasEMails;
  if (!links.empty()) flags |= kEntryHasLinks;
  block[20] = static_cast<unsigned char>(flags);
  block[40] = static_cast<unsigned char>((header->GetHasState() ? kEntryHasState : 0) |
                                         (header->GetAttr(kCustAttrDontLinkEMails) ? kEntryDontLinkEMails : 0));

  // These six strings must stay in the order of fields 20 to 25, which FieldString turns into
  // string numbers 1 to 6.
  AppendCString(DocumentNumbers(lists));
  AppendCString(header->GetCode());
  AppendCString(header->GetName());
  AppendCString(header->GetLastText());
  AppendCString(header->GetPendingText());
  AppendCString(header->GetDomainText());
  for (long i = 1; i <= addressCount; ++i) {
    // Exactly 17 texts go in for an address, in field order. The two empty ones hold the places of
    // fields 50 and 55; without them FieldString's arithmetic would give a neighbouring field's
    // text.
    CAddress* a = customer->GetAddressByIndex(i);
    // Fields 50 to 66; the whole contact and the whole address are
    // composed when asked for.
    for (const char* text : {"", static_cast<const char*>(a->GetFirstName()), static_cast<const char*>(a->GetLastName()),
                             static_cast<const char*>(a->GetTitle()), static_cast<const char*>(a->GetJobTitle()), "",
                             static_cast<const char*>(a->GetAddress1()), static_cast<const char*>(a->GetAddress2()),
                             static_cast<const char*>(a->GetPostCode()), static_cast<const char*>(a->GetTown()),
                             static_cast<const char*>(a->GetCountry()), static_cast<const char*>(a->GetPhone()),
                             static_cast<const char*>(a->GetFax()), static_cast<const char*>(a->GetEMail()),
                             static_cast<const char*>(a->GetNotes()), static_cast<const char*>(a->GetState()),
                             static_cast<const char*>(a->GetWebSite())})
      AppendCString(text);
  }

  PutLong(22, long(block.size()));
  for (CDBObject* object : values) {
    auto* value = static_cast<CCustPropValue*>(object);
    AppendCString(value->GetPropCode());
    AppendCString(value->GetValueName());
    // A 0 marks a value not tied to one address; GetPropStartPos finds it when asked for address
    // 0.
    AppendLong(value->IsPersonLevel() ? value->GetAddressID() : 0);
    const short type = value->GetPropType();
    AppendShort(type);
    // SkipValueRecord works out the value's length from the type alone, so these widths must stay
    // at 1 byte for yes/no and 8 for a number or date.
    if (type == kPropYesNo) AppendBoolean(value->GetBoolValue() != 0);
    else if (type == kPropNumber) AppendDouble(value->GetNumValue());
    else if (type == kPropDateTime) AppendDateTime(value->GetDateValue());
  }

  PutLong(42, long(block.size()));
  for (long i = 1; i <= addressCount; ++i) {
    // The order is that of the texts above, so record n and the nth group of 17 strings describe
    // the same address.
    CAddress* a = customer->GetAddressByIndex(i);
    AppendLong(a->GetResID());
    AppendLong(long(std::uint32_t(a->GetSalesmanNum())));
    block.push_back(a->GetShortlistAttrs());
    // The closing zero brings 4 + 4 + 1 bytes up to kAddressRecordSize, 10.
    block.push_back(0);
  }

  PutLong(34, long(block.size()));
  FileRef own{};
  customer->GetFileSpec(&own, nullptr);
  for (CDBObject* object : links) {
    auto* link = static_cast<CCustLink*>(object);
    FileRef file{};
    long subFileID = 0;
    link->GetFileSpec(&file, &subFileID);
    // This decides the record's shape: readers learn from the first byte whether a file name
    // stands before the link's name.
    const bool sameFile = EqualFileRef(file, own);
    AppendBoolean(sameFile);
    AppendLong(subFileID);
    // The file name keeps its length in its first byte, so it is turned into zero-terminated text
    // first. The temporary string lives until AppendCString returns.
    if (!sameFile) AppendCString(std::string(reinterpret_cast<const char*>(file.name + 1), file.name[0]).c_str());
    AppendCString(link->GetName());
  }
}

CString CCustHandle::ComposeWholeAddress(long index) {
  // The parts come through GetData, so 0 and -1 choose the default and delivery address here too,
  // and the region rule for town and state applies.
  const auto part = [&](long field) { return CString(static_cast<const char*>(GetData(field, index))); };
  CString out;
  // The post code's place comes from the customer's flag byte, so it is the same for all addresses
  // of the customer.
  Parts2WholeAddress(out, part(kEntryAddress1), part(kEntryAddress2), part(kEntryTown), part(kEntryState),
                     part(kEntryPostCode), part(kEntryCountry), true, GetFlag(kEntryPostCodeAfter));
  return out;
}

#pragma once
// A fully loaded customer is its header and ten object lists. The header
// holds the customer's own data that no list holds: code, name (the
// record's name), default and delivery address, attribute bits, the last
// and pending contact, and the e-mail domains. It is a record of the
// customer's file of its own.

#include <array>
#include <memory>

#include "framework/core/CString.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"

constexpr unsigned short kTagCustHeader = 85;
constexpr OSType kClassCustHeader = FourCC("cstH");
constexpr OSType kRecCustHeader = FourCC("cHed");

// Attribute bits.
constexpr unsigned char kCustAttrPostCodeAfter = 1;
constexpr unsigned char kCustAttrDontLinkEMails = 2;

class CCustHeader : public CDBResObject {
 public:
  // Empty texts, zero times and ids; has-state from the locale's region
  // flag for new customer headers; post code after the town from the user's
  // switch for new contacts (word 1, 0x4).
  CCustHeader();
  CCustHeader(const CCustHeader& other);
  ~CCustHeader() override;
  CCustHeader& operator=(const CCustHeader&) = delete;

  [[nodiscard]] CCustHeader* Copy() override;

  // Whether any bit of the mask is set.
  bool GetAttr(unsigned char mask) const { return (itsAttributes & mask) != 0; }
  void SetAttr(unsigned char mask, unsigned char on);
  unsigned char GetAttributes() const { return itsAttributes; }

  const CString& GetCode() const { return itsCode; }
  void SetCode(const char* text) { itsCode = text ? text : ""; }
  const CString& GetLastText() const { return itsLastText; }
  void SetLastText(const char* text) { itsLastText = text ? text : ""; }
  const CString& GetPendingText() const { return itsPendingText; }
  void SetPendingText(const char* text) { itsPendingText = text ? text : ""; }
  // One domain a line.
  const CString& GetDomainText() const { return itsDomainText; }
  void SetDomainText(const char* text) { itsDomainText = text ? text : ""; }
  long long GetLastTime() const { return itsLastTime; }
  void SetLastTime(long long seconds) { itsLastTime = seconds; }
  long long GetPendingTime() const { return itsPendingTime; }
  void SetPendingTime(long long seconds) { itsPendingTime = seconds; }
  long GetDefaultID() const { return itsDefaultID; }
  void SetDefaultID(long id) { itsDefaultID = id; }
  long GetDeliveryID() const { return itsDeliveryID; }
  void SetDeliveryID(long id) { itsDeliveryID = id; }
  unsigned char GetHasState() const { return itsHasState; }
  void SetHasState(unsigned char on) { itsHasState = on; }

  void StoreDB(CDBStream* stream) override;
  // A field the stream's version does not hold keeps its new-header value.
  void LoadDB(CDBStream* stream) override;

 private:
  CString itsCode;
  CString itsLastText;
  CString itsPendingText;
  CString itsDomainText;
  long long itsLastTime = 0;
  long long itsPendingTime = 0;
  long itsDefaultID = 0;
  long itsDeliveryID = 0;
  unsigned char itsAttributes = 0;
  unsigned char itsHasState = 0;
};

// The slots of a customer's lists.
enum : short {
  kCustListPropValues = 1,
  kCustListChildLinks = 2,
  kCustListQuotes = 3,
  kCustListQuoteHeaders = 4,
  kCustListInvoices = 5,
  kCustListInvoiceHeaders = 6,
  kCustListMemos = 7,
  kCustListDocLinks = 8,
  kCustListAddresses = 9,
  kCustListEMails = 10,
};
constexpr short kCustListCount = 10;

// The holder of a customer's ten lists; each is null until the customer
// first asks for it. The lists own their objects.
class CCustLists {
 public:
  CCustLists();
  // Copies every list that exists, each object copied and given `container`
  // (the customer that takes the copy) as its container; missing lists stay
  // missing.
  CCustLists(CCustLists& other, CDBEventObj* container);
  virtual ~CCustLists();
  CCustLists(const CCustLists&) = delete;
  CCustLists& operator=(const CCustLists&) = delete;

  // Slot 1 to 10; null when the list does not exist or the slot is out of
  // range.
  CObjectList* GetList(short slot) const;
  // Takes `list` (which may be null) into the slot, deleting the one there.
  void SetList(short slot, CObjectList* list);

 private:
  std::array<std::unique_ptr<CObjectList>, kCustListCount> lists;
};

// Reads the default address id held in a stored customer header, the bytes
// beginning with their stream's version word; -1 when they cannot be read.
long DefaultAddressIDOfStoredHeader(const unsigned char* bytes, long size);

#pragma once
// The body of a quote or an invoice: the record read from the customer's
// file only when the quote is opened. Until the quote's content is known
// here, a body keeps every byte that follows its record part as it was read
// and writes those bytes back unchanged, so that nothing of a stored quote
// is lost; its full total and page count are its header's.

#include <vector>

#include "store/objects/CDBResObject.h"

class CCustomer;
class CQuoteHeader;

constexpr unsigned short kTagQuoteObject = 50;
constexpr OSType kClassQuoteObject = FourCC("qteO");
constexpr OSType kRecQuoteObject = FourCC("qTOb");

class CQuoteObject : public CDBResObject {
 public:
  CQuoteObject();
  // The same under another identity (the invoice body).
  CQuoteObject(unsigned short tag, OSType aeClass, OSType recordType);
  // The record part and the kept content; no customer.
  CQuoteObject(const CQuoteObject& other);
  CQuoteObject& operator=(const CQuoteObject&) = delete;
  ~CQuoteObject() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CQuoteObject* Copy() override;

  // Fails with 8 (list 2001) without a customer.
  virtual CCustomer* GetCustomer();
  CCustomer* GetCustomerOrNull() const { return itsCustomer; }
  // Also the body's scripting container.
  virtual void SetCustomer(CCustomer* customer);
  // The customer's header whose record id is the body's (a body is stored
  // under its header's record id); null without a customer or header.
  virtual CQuoteHeader* GetHeader();
  // The header's; not available (and 1 page) without a header.
  virtual double GetFullTotal();
  virtual long GetNumPages();

  // The bytes after the record part, as read.
  const std::vector<char>& GetKeptContent() const { return itsContent; }

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  std::vector<char> itsContent;
  CCustomer* itsCustomer = nullptr;  // not owned
};

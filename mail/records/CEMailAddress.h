#pragma once
// The addresses of e-mail. CPlugInAddress is the block the mail and output
// plug-ins exchange: a destination (an e-mail address, or a fax number for
// fax output), first and last name, company and a kind (1 To, 2 Cc, 3 Bcc,
// 4 sender). CEMailAddress is one address of a message and adds whether it
// was linked to a customer.
//
// The one-line forms answer a reference into a small ring of result texts
// of the calling thread (five for the plug-in form and the whole name, four
// for the message form): a result stays valid until the same form has been
// asked that many times more on that thread, so a caller copies it before
// asking again. The mail threads ask these forms too; each thread has its
// own ring.

#include "framework/core/CString.h"
#include "mail/records/MailIds.h"
#include "store/objects/CDBObject.h"

class CCustomer;
struct PrintPlugAddressInfo;
struct PrintPlugParams;

constexpr unsigned char kAddressTo = 1;
constexpr unsigned char kAddressCc = 2;
constexpr unsigned char kAddressBcc = 3;
constexpr unsigned char kAddressSender = 4;

class CPlugInAddress : public CDBObject {
 public:
  // Class tag 0: an address of the plug-in calls, never stored in a list.
  CPlugInAddress();
  explicit CPlugInAddress(unsigned short tag);
  CPlugInAddress(const CPlugInAddress& other) = default;
  ~CPlugInAddress() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CPlugInAddress* Copy() override;

  // After the class tag: destination, first name, last name and company as
  // plain C strings, then the kind (1 byte). Streams of version 77 and
  // older stored the kind one lower.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // The quoted whole name, then a comma and a blank, then the destination;
  // the quoted company in the name's place when there is no name; the
  // destination alone with neither.
  virtual const CString& GetCompleteString();
  // "First Last" in double quotes, or the one name there is, or empty.
  virtual const CString& GetWholeName();

  // Split at the first blank or return: the first word is the first name,
  // the rest the last name.
  virtual void SetWholeName(const char* text);
  virtual void SetFirstName(const char* text) { firstName = text ? text : ""; }
  virtual void SetLastName(const char* text) { lastName = text ? text : ""; }
  virtual void SetCompany(const char* text) { company = text ? text : ""; }
  virtual void SetDestAddress(const char* text) { destination = text ? text : ""; }
  virtual void SetAddressType(unsigned char k) { kind = k; }
  virtual CString& GetFirstName() { return firstName; }
  virtual CString& GetLastName() { return lastName; }
  virtual CString& GetCompany() { return company; }
  virtual CString& GetDestAddress() { return destination; }
  virtual unsigned char GetAddressType() { return kind; }
  // The names of the customer's address `addressId`, the customer's name as
  // the company, and the address's e-mail address, or its fax number when
  // `fax` (for an output plug-in). An address the customer does not have
  // leaves the names and the destination empty.
  void SetCustomerFields(CCustomer* customer, long addressId, bool fax);

 protected:
  CString destination;
  CString firstName;
  CString lastName;
  CString company;
  unsigned char kind = kAddressTo;
};

class CEMailAddress : public CPlugInAddress {
 public:
  CEMailAddress();
  CEMailAddress(const CEMailAddress& other) = default;
  ~CEMailAddress() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CEMailAddress* Copy() override;

  // The plug-in form, then whether it is linked (1 byte).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // The form lists, menus and address fields show: "First Last <address>",
  // "Company <address>" without names, the bare address without names and
  // company, and the names and a blank without an address.
  const CString& GetCompleteString() override;

  // Reads the first address of typed or received text (addresses separated
  // by commas or semicolons, each bare or in angle brackets with a name).
  // Answers how many characters it took, so that the caller reads the rest
  // from there; 0 for an empty text, -1 (the address unchanged) when the
  // text holds no address. A name found replaces the names; none keeps
  // them.
  long ReadAddressFromString(const char* text);

  // Fills the address from a plug-in's address record: the first and last
  // names when it has either, else its complete text read as typed, else
  // its display name as the whole name; then the company, the address and
  // the kind.
  void ReadFromPlugin(PrintPlugParams* record, PrintPlugAddressInfo* info);

  void SetEMail(const char* text) { SetDestAddress(text); }
  CString& GetEMail() { return GetDestAddress(); }
  // What follows the at sign (the whole address without one), lower case.
  CString GetDomain() const;
  // The form of the address headers: the quoted whole name, else the
  // quoted company, then the address in angle brackets.
  CString GetMIMEFormat();
  // The customer of the open contact list this address belongs to, and
  // in `index` the customer's address: first a customer one of whose
  // addresses holds this address (compared without case), else the first
  // with its domain (`index` its default address). Customers that keep
  // their e-mails unlinked are passed over. Null with index 0 for an
  // empty address or without a contact list, with -1 when none matched.
  CCustomer* FindCustomer(long* index);
  void SetLinkedToCustomer(unsigned char linked) { linkedToCustomer = linked ? 1 : 0; }
  unsigned char GetLinkedToCustomer() const { return linkedToCustomer; }

 private:
  unsigned char linkedToCustomer = 0;
};

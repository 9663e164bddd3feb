#pragma once
// One contact of the office, a company or a person, with its addresses,
// custom property values, history and links to other contacts. It is held
// at a load depth: full (-1: header and lists), list entry (1: only the
// packed entry that lists show), file reference (0) or partial (2: entry,
// header and the lists its document asked for). Every question about the
// contact is answered at every depth, from the full objects when they are
// there, otherwise from the packed entry; changes need the full objects.
// Record id, element id and sub-file id are always the same number.

#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustHeader.h"
#include "documents/base/CResMatchDocObj.h"
#include "documents/office/CustPropLayers.h"
#include "framework/core/CString.h"
#include "store/objects/CObjectList.h"
#include "util/files/FileRef.h"
#include "util/text/WebTexts.h"

class CAddress;
class CCustInfo;
class CCustProp;
class CFileLink;
class CMemo;
class CCustPropValue;
class CSearchForList;
class CSearchValue;
class CSearchWhereList;
class CWhereMatchList;

class CMergeObject;
class CInvoice;
class CInvoiceHeader;
class CQuoteHeader;
class CQuoteObject;
struct CustomerImportNotes;

constexpr unsigned short kTagCustomer = 49;
constexpr OSType kClassCustomer = FourCC("cstO");
constexpr OSType kRecCustomer = FourCC("cUst");

// Load depths.
constexpr long kCustDepthFull = -1;
constexpr long kCustDepthReference = 0;
constexpr long kCustDepthListEntry = 1;
constexpr long kCustDepthPartial = 2;

// Failures of list 2001.
constexpr short kErrCustomerStoreDepth = 11;  // a customer stored at a depth it cannot be stored at
constexpr short kErrNoAddressList = 26;
constexpr short kErrNoSuchAddress = 36;
// Failure 2 of list 2201: the customer has no document to save it.
constexpr short kErrNoCustomerDoc = 2;
// DeleteFile's answer for a file that is not a contact file of this
// program.
constexpr short kErrNotContactFile = -50;
// A customer's data changed (broadcast to its dependents).
constexpr long kChangeCustomerData = 2042;

// The property codes of string list 2075 that bind the tax and price
// questions.
constexpr short kAutoPropCodes = 2075;
constexpr short kTaxExemptCode = 7;
constexpr short kPriceTypeCode = 9;
constexpr short kQuotedTaxCode = 11;

// One e-mail domain of a customer, parsed from its domain text.
class CDomainName : public CDBObject {
 public:
  explicit CDomainName(const char* domain) : itsDomain(domain) {}
  const CString& GetDomain() const { return itsDomain; }

 private:
  CString itsDomain;
};

class CCustomer : public CResMatchDocObj, public CCustomerBase, public CustomerPhoneSource {
 public:
  // A new contact at full depth with one empty address, or an empty list
  // entry at depth 0. The application is its container.
  explicit CCustomer(unsigned char asListEntry);
  CCustomer(const FileRef* file, long subFileID, unsigned char asListEntry);
  // A deep copy: lists, header and entry of its own; no document, no parsed
  // domains, no base date.
  CCustomer(const CCustomer& other);
  CCustomer& operator=(const CCustomer&) = delete;
  ~CCustomer() override;

  [[nodiscard]] CCustomer* Copy() override;
  [[nodiscard]] CCustomerBase* CopyCustomer() override { return Copy(); }

  // --- depth, parts and stored form

  long GetDataDepth() const { return itsDataDepth; }
  virtual void SetDataDepth(long depth);
  // Each fails with 39 when the customer does not hold it.
  virtual CCustLists* GetLists();
  virtual CCustHeader* GetHeader();
  virtual CCustHandle* GetListData();
  virtual void SetHeader(CCustHeader* header);
  virtual void SetListData(CCustHandle* entry);
  // The lists and their address list exist.
  virtual bool IsLoaded();

  long GetSubFileIndexID() const { return itsSubFileIndexID; }
  virtual void SetSubFileIndexID(long id);
  unsigned long GetModDate() const { return itsModDate; }
  // A different date tells the dependents (2042).
  void SetModDate(unsigned long date);
  unsigned long GetBaseModDate() const { return itsBaseModDate; }
  void SetBaseModDate(unsigned long date) { itsBaseModDate = date; }
  short GetLabel() const { return itsLabel; }
  // A different label resets the folder name and tells the dependents.
  void SetLabel(short label);
  long GetFoundAddr() const { return itsFoundAddr; }
  void SetFoundAddr(long index) { itsFoundAddr = index; }
  bool GetItalicMark() const { return itsItalicMark; }
  void SetItalicMark(bool on) { itsItalicMark = on; }
  void GetFileSpec(FileRef* file, long* subFileID) const;
  // Nothing when both are the current ones. A stand-alone file that moved
  // is told to the application's registry; then 2042.
  void SetFileSpec(const FileRef* file, long subFileID);
  void GetFileSpec(plat::FSSpec* spec, long* subFileID) override;
  void SetFileSpec(plat::FSSpec* spec, long subFileID) override;

  // --- the file (CustomerFiles.cpp)

  // The customer names a file.
  bool HasFileName() const { return itsFileRef.name[0] != 0; }
  // The file's Finder information can be read.
  bool FileIsOnDisk();
  bool FileExists();
  // The file's modification date on disk; 0 without a file name; a
  // file-system failure is raised.
  unsigned long GetBaseFileModDate();
  unsigned long GetCurrentFileModDate();
  // Takes the modification date from the file, when there is one.
  void SetFileAttr();
  // The name of the folder that holds a stand-alone file; a group
  // customer's group file name; empty when unknown.
  CString GetFolderName();
  void ResetFolderName();
  // Tells the dependents that the customer's data changed (2042).
  void HasChanged();
  // Deletes the customer's file, or its sub-file in a group file; answers
  // noErr, or why nothing was deleted (fnfErr when the file is gone).
  short DeleteFile();

  // --- the document (CustomerFiles.cpp)

  CCustInfo* GetFileSaveDoc() const { return itsFileSaveDoc; }
  void SetFileSaveDoc(CCustInfo* doc) { itsFileSaveDoc = doc; }
  bool HasFileSaveDoc() const { return itsFileSaveDoc != nullptr; }
  // The document that saves this customer: fails with 2 (list 2201) when
  // the customer has no full data or no document; with `needFile` a
  // document without a file asks for one, and a refusal is the cancel.
  CCustInfo* GetFileSaveDoc(unsigned char needFile);
  // A new document over a copy of this customer with every list a window
  // shows; a customer without a file starts a new one.
  CBaseDoc* MakeInfoDoc(CBaseDoc* context, unsigned char buildWindow) override;
  // An open document that accepts reuse shows this customer, unless the
  // user's switch is off or Option is held; else this customer's own.
  CBaseDoc* DisplayInfoDoc();
  // Fills this customer's lists of the mask from its file, quietly.
  void LoadFromFile(long loadMask);

  // --- history (CustomerHistory.cpp). E-mail records are not known yet:
  // their list holds none, and its finds answer null.

  CDBResObject* FindQuoteHeaderByID(long id);
  CQuoteHeader* FindQuoteHeaderByRes(long resID);
  CDBResObject* FindInvoiceHeaderByID(long id);
  CInvoiceHeader* FindInvoiceHeaderByRes(long resID);
  CDBResObject* FindEMailByID(long id);
  CDBResObject* FindEMailByExternalID(unsigned char app, const char* id);
  CMemo* FindMemoByID(long id);
  // The message joins the e-mail list as it is, keeping its element id.
  void AppendEMail(CDBResObject* email);
  // The memo belongs to this customer and gets a new element id.
  void AppendMemo(CMemo* memo);
  // A new memo, done unless the user's switch says otherwise.
  CMemo* AddNewMemo();
  // Taken out of the list and deleted.
  void RemoveMemo(CMemo* memo);
  CFileLink* FindDocByID(long id);

  // ---- quotes and invoices (CustomerQuotes.cpp). A body belongs to the
  // header of its record id, or, before it is stored, of its element id.

  // The loaded body of the header; null when it is not loaded.
  CQuoteObject* FindQuote(CQuoteHeader* header);
  CInvoice* FindInvoice(CInvoiceHeader* header);
  // The header belongs to this customer, gets a new element id and is
  // appended.
  void AppendQuoteHeader(CQuoteHeader* header);
  void AppendInvoiceHeader(CInvoiceHeader* header);
  CQuoteHeader* AddNewQuoteHeader();
  // A body joins this customer under the header's element id; failure 23
  // (list 2001), the body not taken, when the header is not this
  // customer's.
  void AppendQuote(CQuoteObject* body, CQuoteHeader* header);
  void AppendInvoice(CInvoice* body, CInvoiceHeader* header);
  // An empty body of the header, appended to be read from the file: the
  // header's record and element ids.
  CQuoteObject* AddNewQuote(CQuoteHeader* header);
  CInvoice* AddNewInvoiceForLoad(CInvoiceHeader* header);
  // Each takes the record out of its list and deletes it.
  void RemoveQuote(CQuoteObject* body);
  void RemoveQuoteHeader(CQuoteHeader* header);
  void RemoveInvoice(CInvoice* body);
  void RemoveInvoiceHeader(CInvoiceHeader* header);

  // An id no live object of the list holds: the tick count + 1, raised.
  long NewElementID(CObjectList* list);

  // ---- turning quotes into invoices and back (CustomerQuotes.cpp). Both
  // need the customer's document (failure 2 of list 2201) and change only
  // this working customer; a failure at any step leaves its lists as they
  // were. A body kept as stored bytes fails with 9 (list 2001).

  // The quote's invoice, appended and selected; null when nothing was made
  // (no body, a total not available, the order number or a new invoice
  // number refused). `quiet` takes `orderNumber` without asking for it.
  CInvoiceHeader* QuoteToInvoice(CQuoteHeader* header, CString& orderNumber, unsigned char quiet);
  // The invoice's quote, appended and selected, the invoice's number
  // offered back to the numbering; null when the invoice has no body.
  CQuoteHeader* InvoiceToQuote(CInvoiceHeader* header);

  // --- last contact (CustomerHistory.cpp)

  // From the memos (and e-mails): the latest done one is the last contact,
  // the latest open one the pending contact.
  void CalcLastMemos();
  CString GetLastMemoText(bool last);
  plat::SInt64 GetLastMemoTime(bool last);
  // "√" for the last contact, the long date, a blank, the text; empty
  // when there is neither text nor time.
  CString GetLastMemo(bool last);

  // A header that hands in its resignation (2038) is replaced by its
  // successor.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // By the stream's depth: -1 only the record part (the header and lists
  // are records of their own), 1 the list form with the packed entry, 0
  // nothing more. A customer that cannot be written at the stream's depth
  // fails with 11 before anything of it is written.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // --- the lists

  CObjectList* GetPropValueList() override;
  virtual CObjectList* GetChildLinkList();
  virtual CObjectList* GetQuoteList();
  virtual CObjectList* GetQuoteHeaderList();
  virtual CObjectList* GetInvoiceList();
  virtual CObjectList* GetInvoiceHeaderList();
  virtual CObjectList* GetMemoList();
  virtual CObjectList* GetDocLinkList();
  virtual CObjectList* GetAddressList();
  // With `listDepth` the e-mails are made without their bodies.
  virtual CObjectList* GetEMailList(bool listDepth = false);
  virtual bool HasQuotes();
  virtual bool HasInvoices();
  virtual bool HasMemos();
  virtual bool HasDocs();
  virtual bool HasEMails();

  // --- name, code and attributes

  CString& GetName() override;
  void SetName(const char* text) override;
  virtual CString GetCode();
  virtual void SetCode(const CString& code);
  virtual bool GetPostCodeAfter();
  virtual void SetPostCodeAfter(bool on);
  virtual bool GetHasState();
  virtual void SetHasState(bool on);
  virtual bool GetDontLinkEMails();
  virtual void SetDontLinkEMails(bool on);

  // --- addresses (index 1-based over live addresses; 0 the default, -1
  // the delivery address)

  long GetNumAddresses() override;
  virtual CAddress* GetAddressByIndex(long index);
  virtual CAddress* GetAddressByID(long id);
  virtual long GetAddrIndexByID(long id);
  virtual long GetAddrIDByIndex(long index);
  virtual long GetAddressOffset(CAddress* address);
  virtual long GetAddrIndexByWholeContact(const char* text);
  virtual CAddress* FindAddressByEMail(const char* email);
  long GetDefaultAddrID() override;
  virtual void SetDefaultAddrID(long id);
  virtual long GetDeliveryAddrID();
  virtual void SetDeliveryAddrID(long id);
  long GetBestDefaultIndex() override;
  virtual long GetBestDeliveryAddrIndex();
  // Gives the address a new id no address of the list has, deleted ones
  // included, and appends it.
  virtual void AppendAddress(CAddress* address);
  virtual CAddress* GetNewAddress();
  // Takes the address out and deletes it, unless it is the only one; a
  // removed default address passes its place to the first live address.
  virtual void RemoveAddress(CAddress* address);

  virtual CString GetContactFirst(long index);
  virtual void SetContactFirst(const char* text, long index);
  virtual CString GetContactLast(long index);
  virtual void SetContactLast(const char* text, long index);
  virtual CString GetContactTitle(long index);
  virtual void SetContactTitle(const char* text, long index);
  virtual CString GetContactJob(long index);
  virtual void SetContactJob(const char* text, long index);
  virtual CString GetAddr1(long index);
  virtual void SetAddr1(const char* text, long index);
  virtual CString GetAddr2(long index);
  virtual void SetAddr2(const char* text, long index);
  virtual CString GetPostCode(long index);
  virtual void SetPostCode(const char* text, long index);
  virtual CString GetTown(long index);
  virtual void SetTown(const char* text, long index);
  virtual CString GetCountry(long index);
  virtual void SetCountry(const char* text, long index);
  CString GetPhone(long index) override;
  virtual void SetPhone(const char* text, long index);
  virtual CString GetFax(long index);
  virtual void SetFax(const char* text, long index);
  virtual CString GetEMail(long index);
  virtual void SetEMail(const char* text, long index);
  virtual CString GetNotes(long index);
  virtual void SetNotes(const char* text, long index);
  virtual CString GetState(long index);
  virtual void SetState(const char* text, long index);
  virtual CString GetWebSite(long index);
  virtual void SetWebSite(const CString& text, long index);
  CString GetWholeContact(long index) override;
  virtual void SetWholeContact(const char* text, long index);
  virtual CString GetTitleWholeName(long index);
  virtual CString GetTitleLastName(long index);
  virtual CString GetWholeAddress(long index, unsigned char skipEmpty);
  // Splits `text` at `separator` into lines, town or state, post code and
  // country, as the customer places post code and state.
  virtual void SetWholeAddress(const char* text, long index, char separator);
  virtual CString GetDefaultEMail(long index);
  virtual unsigned long GetSalesmanNum(long index);
  virtual void SetSalesmanNum(unsigned long number, long index);
  virtual CString GetSalesman(long index);
  // Shortlists 1 to 8.
  virtual bool GetOnEMailShortlist(long index, long list);
  virtual void SetOnEMailShortlist(bool on, long index, long list);
  virtual unsigned char GetOnEMailShortlistAttrs(long index);

  // --- e-mail domains

  virtual CString GetDomainListString();
  virtual bool HasAnyDomains();
  virtual bool HasDomain(const char* domain);
  virtual bool HasRawDomain(const char* text);
  // Adds the domain part of an e-mail or web address once.
  virtual void AddDomain(const char* text);
  virtual bool RemoveDomain(const char* text);
  virtual void ResetDomainBuffer();
  virtual CObjectList* GetDomainList();
  virtual void BuildDomainListFromObjects(CObjectList* list);

  // --- custom property values

  // Address id 0 stands for the default address.
  CCustPropValueBase* FindPropValueByCode(const char* code, long addressID) override;
  virtual CCustPropValue* FindPropValueByID(long id);
  virtual CString FindTextPropValueByCode(const char* code, long addressID, bool* found = nullptr);
  virtual bool FindBooleanPropValueByCode(const char* code, long addressID, bool* found = nullptr);
  virtual plat::SInt64 FindDatePropValueByCode(const char* code, long addressID, bool* found = nullptr);
  virtual double FindNumPropValueByCode(const char* code, long addressID, bool* found = nullptr);
  virtual bool CompareProp(const char* criterion, CCustPropBase* prop, short mode, long addressID);
  // A person-level property matches when any address matches.
  virtual bool CompareProp(const char* criterion, CCustPropBase* prop, short mode);
  // Lists that do not own their values; the caller deletes the list.
  [[nodiscard]] virtual CObjectList* GetCompanyPropValueListCopy();
  [[nodiscard]] virtual CObjectList* GetAddressPropValueListCopy(long addressID);
  virtual CCustPropValue* AddNewPropValue(CCustPropBase* prop);
  virtual CCustPropValue* AddNewPropValue(CCustPropBase* prop, long addressID);
  virtual void RemovePropValue(CCustPropValue* value);
  // The office's properties that a new (or every) contact gets; whether
  // any value was added.
  virtual bool AddDefaultProps(bool forNewContact);

  // --- tax, price type and links

  virtual bool GetTaxExempt();
  virtual bool GetQuotedTax();
  // The office's price type named by the customer's price-type value; 1
  // when there is none.
  virtual long GetPriceTypeID();
  virtual bool HasChildLink(const FileRef* file, long id, CString& name);

  // ---- Scripting (CustomerScripting.cpp). A customer whose document is
  // open answers counts, elements, properties and new elements through the
  // document's working copy, which holds the loaded lists. History
  // elements, the window and the page need the customer's document: without
  // one they fail with 2 of list 2201.
  long CountObjects(DescType desiredClass) override;
  void GetElementByIndex(DescType desiredClass, long index, AEDesc* token) override;
  void GetElementByName(DescType desiredClass, ConstStringPtr name, AEDesc* token) override;
  void GetElementName(Str255 name) override;
  void DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) override;
  void DoPropertySetDataEvent(DescType property, const AEDesc* data) override;
  // Brings the document forward, or opens it with its window.
  CAppleEventObject* DoQEventGetInfo() override;
  // A customer not at full depth first opens its document; a list entry
  // stays one, so the script has to address the document's customer.
  CAppleEventObject* DoQEventNew(OSType elementClass, CAppleEvent* event) override;
  // Selects the listed customer (the document's master when it has one)
  // in the contact list's table, adding to the selection.
  void AESelectObject(unsigned char select) override;
  // Core close and save go to the customer's document; save without one
  // does nothing.
  void DoAppleEvent(CAppleEvent* event, AEDesc* result) override;
  // The customer's open document: the one that saves it (a working
  // copy's), else its info document; null when none is open.
  CCustInfo* GetOpenDocument();

  // ---- reports (CustomerReport.cpp)

  // Evaluates this customer against the conditions and appends its rows;
  // a customer that fails them adds nothing. Loads only the history the
  // report needs, and leaves the customer at the depth it came in with.
  virtual void MakeReport(CSearchForList* forList, CSearchWhereList* whereList, CObjectList* rows);
  // Lets `object` fill the conditions of `kind` and answers whether they hold.
  virtual bool CheckObjectMatch(OSType kind, CWhereMatchList* match, CDBReportObject* object);
  // Marks every object of the list matched (2) or not (1); any matched.
  virtual bool CheckListMatch(OSType kind, CWhereMatchList* match, CObjectList* list);
  // A row for every object of the list not marked unmatched.
  virtual void MakeReturnList(OSType kind, CObjectList* list, CSearchForList* forList, CObjectList* rows);
  // A row for `object` (this customer, or one of its records) with its hot
  // link and its cells filled.
  virtual void AddReportRow(CDBReportObject* object, CSearchForList* forList, CObjectList* rows);
  // The cells of the contact and address kinds; totals and the like over
  // the history lists.
  void FillReportValue(CSearchValue* cell) override;
  // Every object of the list not marked unmatched adds itself to the cell.
  virtual void FillReportValueList(CSearchValue* cell, CObjectList* list);

  // ---- fields for import and export (CustomerFields.cpp; field numbers in
  // CustomerFields.h)

  // The field of the address at `index` as export text; every field the
  // export does not know is the empty text. Fields 22 to 39 are fields 4
  // to 21 of the second address, the first that is not the one at `index`
  // (0: the best default address), and empty with a single address.
  virtual CString ExportPart(short field, long index);
  // The field of the found address.
  CString ExportPart(short field) override;
  // Sets one field from imported text; whether something changed. With
  // `onlyIfDifferent` an equal field is left alone. Every field but the
  // name and code takes the address first: without lists it fails with
  // 39, without addresses with 26. A salesperson name that names no user
  // of the office changes nothing (the customer keeps its salesperson) and
  // is noted in `notes` (may be null).
  virtual bool ImportPartAddress(short field, CString& value, long index, unsigned char onlyIfDifferent,
                                 CustomerImportNotes* notes = nullptr);
  // `out` becomes the export text of the customer's value of the property
  // (empty without one): at list depth the address's value, else the
  // company's; otherwise the company's, else the address's.
  virtual void GetCustPropExportText(CString& out, const char* code, long addressID, short mode);
  // The code is entry `codeIndex` of string list 2075.
  virtual void GetCustPropExportText(CString& out, short codeIndex, long addressID, short mode);
  // Whether the list entry holds that invoice (or quote) number; false for
  // a customer without a list entry.
  virtual bool ContainsInvoiceQuoteNum(CString& number, unsigned char invoice);
  // The invoice (or quote) numbers the list entry holds; none without one.
  std::vector<std::string> GetEntryDocNumbers(bool invoice);
  // Records the document a merge made for this customer as a document link
  // added quietly to the customer's file; false (after an alert when there
  // was a file to record) when nothing was recorded.
  virtual bool SaveAddMergeFileLink(CMergeObject* merge, const char* note);

 private:
  void InitCustomer(unsigned char asListEntry);
  // Deletes the info and match documents, each told first that this
  // customer goes.
  void DeleteDocuments();
  // The list of a slot, made on first use with the slot's factory.
  CObjectList* SlotList(short slot);
  bool HasListEntryOnly();
  // Rule C: the list's emptiness when it exists, else the entry's flag.
  bool HistoryPresent(short slot, long flag);
  CString EntryText(long field, long index);
  // Field `field` of the entry when the addresses are not loaded, else
  // `read` of the address at `index`.
  template <typename Read>
  CString AddressText(long field, long index, Read read);
  CAddress* AddressToChange(long index);
  CCustHeader* HeaderToChange();

  std::unique_ptr<CCustLists> itsLists;
  CCustHeader* itsHeader = nullptr;  // owned; the customer depends on it
  CCustInfo* itsFileSaveDoc = nullptr;  // not owned
  std::unique_ptr<CObjectList> itsDomains;
  std::unique_ptr<CString> itsFolderName;
  long itsDataDepth = 0;
  unsigned long itsModDate = 0;
  unsigned long itsBaseModDate = 0;
  short itsLabel = 0;
  CString itsWorkText;
  std::unique_ptr<CCustHandle> itsListData;
  bool itsAllInvStages = false;
  FileRef itsFileRef{};
  long itsFoundAddr = 0;
  bool itsItalicMark = false;
  long itsSubFileIndexID = 0;
  CString itsNameText;  // the name answered from the entry
};

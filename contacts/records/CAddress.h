#pragma once
// One address or contact person of a customer: name, title and job, a
// postal address, phone, fax, e-mail and web site, notes, the salesperson
// responsible and the e-mail shortlists the person is on. The record id is
// the address id that the customer, its memos and its property values use.

#include "documents/office/LogChange.h"
#include "framework/core/CString.h"
#include "store/objects/CDBReportObject.h"

constexpr unsigned short kTagAddress = 82;
constexpr OSType kClassAddress = FourCC("cAdO");
constexpr OSType kRecAddress = FourCC("aDOb");

class CAddress : public CDBReportObject {
 public:
  CAddress();
  // Copies the stored part, every stored text, the post-code placing, the
  // salesperson, the shortlists and the change bits; not the old
  // salesperson-name text nor the work texts.
  CAddress(const CAddress& other);
  ~CAddress() override;
  CAddress& operator=(const CAddress&) = delete;

  [[nodiscard]] CAddress* Copy() override;

  // Every visible text empty.
  bool EmptyDisplay() const;

  // "First Last", without a blank when either is empty; kept in a work text
  // valid until the next composing call.
  CString& GetWholeContact();
  // The first word (up to a blank or a return) becomes the first name, the
  // rest the last name.
  void SetWholeContact(const char* text);
  // The title before the whole name or the last name, with no blank when
  // either side is empty.
  CString& GetTitleWholeName();
  CString& GetTitleLastName();
  CString& GetWholeAddress(unsigned char skipEmpty, unsigned char postCodeAfter);

  const CString& GetFirstName() const { return itsFirstName; }
  void SetFirstName(const char* text) { itsFirstName = text ? text : ""; }
  const CString& GetLastName() const { return itsLastName; }
  void SetLastName(const char* text) { itsLastName = text ? text : ""; }
  const CString& GetTitle() const { return itsTitle; }
  void SetTitle(const char* text) { itsTitle = text ? text : ""; }
  const CString& GetJobTitle() const { return itsJobTitle; }
  void SetJobTitle(const char* text) { itsJobTitle = text ? text : ""; }
  const CString& GetAddress1() const { return itsAddress1; }
  void SetAddress1(const char* text) { itsAddress1 = text ? text : ""; }
  const CString& GetAddress2() const { return itsAddress2; }
  void SetAddress2(const char* text) { itsAddress2 = text ? text : ""; }
  const CString& GetPostCode() const { return itsPostCode; }
  void SetPostCode(const char* text) { itsPostCode = text ? text : ""; }
  const CString& GetTown() const { return itsTown; }
  void SetTown(const char* text) { itsTown = text ? text : ""; }
  const CString& GetState() const { return itsState; }
  void SetState(const char* text) { itsState = text ? text : ""; }
  const CString& GetCountry() const { return itsCountry; }
  void SetCountry(const char* text) { itsCountry = text ? text : ""; }
  const CString& GetPhone() const { return itsPhone; }
  void SetPhone(const char* text) { itsPhone = text ? text : ""; }
  const CString& GetFax() const { return itsFax; }
  void SetFax(const char* text) { itsFax = text ? text : ""; }
  const CString& GetEMail() const { return itsEMail; }
  void SetEMail(const char* text) { itsEMail = text ? text : ""; }
  const CString& GetNotes() const { return itsNotes; }
  void SetNotes(const char* text) { itsNotes = text ? text : ""; }
  const CString& GetWebSite() const { return itsWebSite; }
  void SetWebSite(const char* text) { itsWebSite = text ? text : ""; }
  // Only streams older than version 42 use it.
  const CString& GetSalesmanName() const { return itsSalesmanName; }
  void SetSalesmanName(const char* text) { itsSalesmanName = text ? text : ""; }
  unsigned char GetPostCodeAfter() const { return itsPostCodeAfter; }
  void SetPostCodeAfter(unsigned char after) { itsPostCodeAfter = after; }
  unsigned long GetSalesmanNum() const { return itsSalesmanNum; }
  void SetSalesmanNum(unsigned long number) { itsSalesmanNum = number; }
  // Bit n-1 set: on shortlist n.
  unsigned char GetShortlistAttrs() const { return itsShortlistAttrs; }
  void SetShortlistAttrs(unsigned char attrs) { itsShortlistAttrs = attrs; }
  LogChange* GetLogChange() { return &itsLogChange; }

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // A cell of an address column ('1CAd') takes the field it names; cells
  // of other kinds are left alone.
  void FillReportValue(CSearchValue* cell) override;

 private:
  CString itsFirstName;
  CString itsLastName;
  CString itsTitle;
  CString itsJobTitle;
  CString itsAddress1;
  CString itsAddress2;
  CString itsPostCode;
  CString itsTown;
  CString itsState;
  CString itsCountry;
  CString itsPhone;
  CString itsFax;
  CString itsEMail;
  CString itsSalesmanName;
  CString itsNotes;
  CString itsWebSite;
  unsigned char itsPostCodeAfter = 0;
  unsigned long itsSalesmanNum = 0;
  LogChange itsLogChange;
  unsigned char itsShortlistAttrs = 0;
  CString itsWholeContact;
  CString itsWholeText;
};

// Appends `part` after `separator` when `out` already holds text and either
// the part is not empty or, with `skipEmpty` off, the separator is a return
// (so that empty lines keep their places).
void AppendAddress(CString& out, const char* part, const char* separator, unsigned char skipEmpty);
// Appends the whole address in the current region's layout: lines, town
// (with the state as its locality when there is one), post code before or
// after the locality, country.
void Parts2WholeAddress(CString& out, const char* line1, const char* line2, const char* town, const char* state,
                        const char* postCode, const char* country, unsigned char skipEmpty,
                        unsigned char postCodeAfter);

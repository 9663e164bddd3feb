#pragma once
// One e-mail message: a draft, a queued, sent or received message of the
// mail store, a copy kept in a customer's file or a message of its own
// e-mail file. The mail store lists its messages at summary depth (every
// field but the texts; the message text holds its abbreviation); a copy in
// a customer's file is read whole unless its list asks for summaries.
// Raising a summary reads its record again from its store.
//
// The message owns its recipients, From address, attachments, read-by list
// and draft styled text.

#include <memory>

#include "contacts/records/CustomerReport.h"
#include "documents/base/CResMatchDocObj.h"
#include "documents/links/CFileLink.h"
#include "framework/core/CString.h"
#include "mail/records/CEMailAddress.h"
#include "mail/records/MailIds.h"

class CArray;
class CDBStyledText;
class CEMailAccount;
class CMultiUserDoc;
class CObjectList;

constexpr OSType kClassEMail = FourCC("emlO");
constexpr OSType kRecEMail = FourCC("eMob");

// The last stream version of the older layout: the message text kept
// plain in the record, the location in one byte, a numeric external id,
// no received date and address kinds one lower.
constexpr long kEMailLastOldVersion = 77;

// Failures (message list 2001): full-depth data asked of a summary, and a
// summary whose record cannot be read again.
constexpr short kErrEMailSummary = 51;
constexpr short kErrEMailRecordMissing = 37;

// Load depths.
constexpr unsigned char kEMailSummaryDepth = 0;
constexpr unsigned char kEMailFullDepth = 1;

// Action bits.
constexpr unsigned char kEMailReplied = 1;
constexpr unsigned char kEMailForwarded = 2;
constexpr unsigned char kEMailSent = 4;
constexpr unsigned char kEMailReceived = 8;
constexpr unsigned char kEMailReadAtSource = 16;
constexpr unsigned char kEMailSendLater = 32;

// Broadcast reasons of a message.
constexpr long kEMailChanged = 2065;
constexpr long kEMailActionChanged = 2066;
constexpr long kEMailLocationChanged = 2067;
constexpr long kEMailLockChanged = 2068;
constexpr long kEMailReadChanged = 2069;
constexpr long kEMailAttachmentsChanged = 2070;
constexpr long kEMailSavedOrQueued = 2071;

// A message longer than this many characters lists as its first ones and
// "...".
constexpr long kEMailAbbrevChars = 25;

// One attachment of a message: a link to the attached file and the file
// name the message gave it. The note of the link holds the part's MIME
// header lines. A received part not yet written to disk holds its decoded
// bytes (its pending data) until its message is filed.
class CEMailAttachment : public CFileLink {
 public:
  CEMailAttachment() = default;
  // A link to the file; its name is the name in the message.
  explicit CEMailAttachment(plat::FSSpec* spec);
  // A link from the alias, or a copy of the link; the name in the message
  // is the name of the file it resolves to.
  explicit CEMailAttachment(plat::AliasRecord** alias);
  explicit CEMailAttachment(CFileLink& link);
  // Everything, the pending data duplicated (a memory failure is raised).
  CEMailAttachment(const CEMailAttachment& other);
  ~CEMailAttachment() override;
  CEMailAttachment& operator=(const CEMailAttachment&) = delete;

  [[nodiscard]] CEMailAttachment* Copy() override;
  // The link's stored form, then the name in the message as a plain C
  // string; streams of version 77 and older have no name and take the
  // file name of the link's FileRef. Neither the temporary flag nor the
  // pending data is stored.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // The stored name; an empty one first becomes the link's last file name,
  // else its FileRef's name.
  const CString& GetOriginalName();
  void SetOriginalName(const char* name) { originalName = name ? name : ""; }
  const CString& GetStoredName() const { return originalName; }
  CString& GetHeaders() { return GetNote(); }
  void SetHeaders(const char* text) { SetNote(text); }
  // The value of the header field as the note holds it, not decoded; ""
  // when the note or the field is empty.
  CString GetContentID();
  CString GetContentLocation();
  // The first field of the name (compared without case) takes the value,
  // else the field is appended; the note is written back.
  void SetContentID(const char* value);
  void SetContentLocation(const char* value);

  unsigned char GetTemporaryFile() const { return temporaryFile; }
  void SetTemporaryFile(unsigned char on) { temporaryFile = on ? 1 : 0; }

  // Disposes of any pending data, then keeps the four; a null `data`
  // leaves none. The attachment owns `data`.
  void SetTempFileData(const plat::FSSpec* target, plat::Handle data, OSType creator, OSType type);
  // The pending data (still the attachment's), or null; the target,
  // creator and type of the file to write it to.
  plat::Handle GetTempFileData(plat::FSSpec* target, OSType* creator, OSType* type) const;
  // Writes the pending data as a new file in the target's folder, created
  // exclusively: a name taken meanwhile, or held by a symbolic link, makes
  // it take the next free one. The link then names that file and the data
  // is let go. A failure leaves no file behind and is raised.
  void WriteTempFileData();

  // The file under its last name (else its FileRef's, else its last
  // specification's) in the shared attachments folder, else in the
  // private one. False without a mail store built: nothing is built to
  // look.
  bool FindAttachment(plat::FSSpec* spec);
  // Where the link last saw the file when it is there; else where
  // FindAttachment finds it, the link re-pointed there.
  bool GetLastFileSpec(plat::FSSpec* spec) override;
  // Whether the file is there; `moved` is set when it had to be found in
  // an attachments folder (and the link was re-pointed).
  bool ValidateLocation(unsigned char* moved);
  // Opens the file with its application, found as GetLastFileSpec finds
  // it, else through the alias; a missing file fails with -43. Programs
  // are never started.
  void OpenFile(short how) override;
  using CFileLink::OpenFile;

 private:
  CString HeaderField(const char* name);
  void SetHeaderField(const char* name, const char* value);
  void DisposeTempData();

  CString originalName;
  unsigned char temporaryFile = 0;
  OSType pendingCreator = 0;
  OSType pendingType = 0;
  plat::Handle pendingData = nullptr;  // owned
  plat::FSSpec pendingTarget{};
};

class CEMail : public CResMatchDocObj, public CReportOwnedRecord {
 public:
  // A draft (location 1) received now, at summary depth, with an empty
  // From address and no recipients.
  CEMail();
  // Every field, the depth and record id included.
  CEMail(const CEMail& other);
  ~CEMail() override;
  CEMail& operator=(const CEMail&) = delete;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CEMail* Copy() override;
  // Its listeners read an old and a new location with every 2067; one
  // broadcast without them tells of no move (the location twice).
  void BroadcastChange(long reason, void* info) override;

  // The whole record; only at full depth (51 otherwise). Stored at the
  // stream's version (80).
  void StoreDB(CDBStream* stream) override;
  // By the stream's version; 79 and older are read whole. A record cut
  // short fails with 7 and leaves the message as it was.
  void LoadDB(CDBStream* stream) override;

  // ---- Depth
  unsigned char GetLoadDepth() const { return loadDepth; }
  // Full: a stored summary is read again by its record id from `store`
  // (the mail store when none), failing with 37 when it cannot be; a
  // never-stored one just becomes full. Summary: nothing for a changed
  // message, else the texts are dropped and the message text holds the
  // abbreviation.
  void SetLoadDepth(unsigned char depth, CMultiUserDoc* store = nullptr);
  // Full without reading anything (a message of its own file).
  void SetAsFileBased() { loadDepth = kEMailFullDepth; }
  // Marks the record changed and tells the dependents (2065).
  void SetChanged();

  // ---- Texts; those marked full fail with 51 at summary depth.
  const CString& GetSubject() const { return subject; }
  void SetSubject(const char* text) { subject = text ? text : ""; }
  const CString& GetMessage();                     // full
  void SetMessage(const char* text);               // full
  // The stored abbreviation at summary depth, else made from the text.
  CString GetMessageAbbrev() const;
  static CString MakeMessageAbbrev(const char* text);
  const CString& GetHtmlMessage();                 // full
  void SetHtmlMessage(const char* text);           // full
  const CString& GetHeaders();                     // full
  void SetHeaders(const char* text);               // full
  CDBStyledText* GetDraftStyledText();             // full
  // Takes `draft`; the message text becomes its plain text.
  void SetDraftStyledText(CDBStyledText* draft);   // full

  // ---- Showing
  // The message's window, through the mail records' services. Without
  // one the call fails with 30 and the message stays the caller's.
  static bool CanDisplayInfoDoc();
  void DisplayInfoDoc();

  // ---- Sending: neither is stored.
  // Set while a sender thread holds the message for its plug-in.
  unsigned char GetLockForPlugin() const { return pluginLock; }
  // Locking a message whose window has unsaved changes answers false and
  // changes nothing; an unchanged window is closed first. Then the lock
  // is set and the dependents told (2068).
  bool SetLockForPlugin(unsigned char lock);
  // Set while the sender thread passes the message on.
  unsigned char GetInSending() const { return inSending; }
  void SetInSending(unsigned char on) { inSending = on ? 1 : 0; }

  // At summary depth: raised to full, and `address` (which pointed into
  // the summary) points to the same address of the message read again:
  // the From address, or the recipient at the same place. Nothing at full
  // depth. `store` as for SetLoadDepth.
  void SetFullDepthButKeepAddressRef(CEMailAddress** address, CMultiUserDoc* store = nullptr);

  // ---- Addresses
  CObjectList* GetAddressList() { return recipients.get(); }
  CEMailAddress* GetFromAddress() { return fromAddress.get(); }
  void SetFromAddress(CEMailAddress* address);
  bool HasAddresses();
  void ClearAddresses();
  void AddAddress(CEMailAddress* address);
  void AddAddress(CEMailAddress* address, unsigned char kind);
  // Null for an empty text; else the From address when its e-mail equals
  // the text ignoring case, else the first such recipient.
  CEMailAddress* FindExactAddress(const char* email);
  // Every address the text holds, one after the other, as recipients of
  // the kind; nothing for an empty text.
  void AddAddressString(const char* text, unsigned char kind);
  // True when a recipient's complete string is exactly the text, or when
  // the text holds an address; `*result` is then (when `wanted`) a new
  // address: a copy of that recipient as a To address, or the address
  // read. Null otherwise.
  bool MakeAddressFromString(const char* text, CEMailAddress** result, unsigned char wanted);
  // A list of the recipients of the kind that owns none of them; null when
  // there is none.
  [[nodiscard]] CObjectList* GetAddressListCopy(unsigned char kind);
  // The complete strings of the recipients of the kind joined by ",",
  // "" when there is none.
  CString GetAddressString(unsigned char kind);
  CString GetFromAddressString();
  // The sender of a received message, else the To addresses.
  CString GetWhoAddressString();
  bool GetLinkedToCustomerFrom() const { return fromAddress->GetLinkedToCustomer() != 0; }
  bool GetLinkedToCustomerTo();
  void ClearLinkedToCustomer();

  // ---- Dates: seconds since 1904.
  long long GetSentDate() const { return sentDate; }
  void SetSentDate(long long date) { sentDate = date; }
  // The sent date when no received date is set.
  long long GetReceivedDate() const { return receivedDate ? receivedDate : sentDate; }
  void SetReceivedDate(long long date) { receivedDate = date; }
  // "" for 0; else the time of day without seconds, a blank and the date:
  // the friendly date when `display`, else the system's short or long
  // date.
  static CString GetDateString(long long date, unsigned char shortForm, unsigned char display);
  CString GetSentDateString(unsigned char shortForm, unsigned char display) const;
  CString GetReceivedDateString(unsigned char shortForm, unsigned char display) const;

  // ---- Action bits, read state, label, owner, account, identity
  unsigned char GetAction() const { return action; }
  bool HasAction(unsigned char bits) const { return (action & bits) != 0; }
  void SetAction(unsigned char bits);
  void AddAction(unsigned char bits);
  void DeleteAction(unsigned char bits);
  // Whether the local user is in the read-by list.
  bool GetRead();
  void SetRead(unsigned char read);
  // The copy of the message in the file of the customer the sender (or
  // `address`) belongs to takes the action bits and the local user's
  // read state; nothing for an address not linked to a customer.
  void UpdateAllContactEMailsRead();
  void UpdateAllContactEMailsReadAddress(CEMailAddress* address);
  CArray* GetReadByList() { return readBy.get(); }
  short GetLabel() const { return label; }
  void SetLabel(short value);
  // The office's name of the label; "" without a properties file.
  CString GetLabelName() const;
  unsigned long GetSalesmanNum() const { return owner; }
  // Reports show another user's messages only to those allowed to.
  unsigned long GetReportOwner() override { return owner; }
  void SetSalesmanNum(unsigned long number) { owner = number; }
  // The owner's user name; "" without a properties file.
  CString GetSalesman() const;
  long GetAccountID() const { return accountID; }
  void SetAccountID(long id) { accountID = id; }
  // The user's account best matching the id; null without preferences.
  CEMailAccount* GetAccount() const;
  long GetCustomerAddressID() const { return customerAddressID; }
  void SetCustomerAddressID(long id) { customerAddressID = id; }
  const CString& GetExternalID() const { return externalID; }
  void SetExternalID(const char* id) { externalID = id ? id : ""; }
  unsigned char GetExternalApp() const { return externalApp; }
  void SetExternalApp(unsigned char app) { externalApp = app; }
  long GetLocation() const { return location; }
  // Raises the depth, marks the message changed and tells the dependents
  // (2065, then 2067 with the old and new location); nothing when equal.
  // The attached files follow: out of the user's private folder into the
  // shared attachments folder, into it into the private one; a message
  // entering the Sent folder leaves a copy of each in the shared folder
  // when the user's switch asks for that.
  void SetLocation(long where);

  // ---- Attachments
  long GetNumAttachments();
  // From 1; fails with 30 without a list.
  CEMailAttachment* GetAttachment(long n);
  // Fails with 51 without a list.
  CObjectList* GetAttachmentList();
  CObjectList* MakeAttachmentList();
  // Brings the attached files into the private or the shared attachments
  // folder: each file found elsewhere is copied there under its name as
  // sent (made unique), the attachment points at the copy and the old
  // file is deleted unless `keepFiles`. The message is marked changed
  // (2065) once when any file moved. Failures to find the folder or to
  // copy a file are raised; files moved before stay moved.
  void MoveAttachmentsTo(unsigned char toPrivate, unsigned char keepFiles);

 private:
  // Fails with 51 at summary depth.
  void RequireFull() const;
  // Raises a summary to full depth (from the mail store).
  void RaiseToFull();
  void LowerToSummary();
  void Swap(CEMail& other) noexcept;

  long location = kLocationDrafts;
  unsigned char action = 0;
  CString subject;
  CString message;
  CString abbreviation;
  long long sentDate = 0;
  long long receivedDate = 0;
  std::unique_ptr<CObjectList> recipients;
  std::unique_ptr<CObjectList> attachments;
  std::unique_ptr<CEMailAddress> fromAddress;
  std::unique_ptr<CArray> readBy;
  CString externalID;
  unsigned char externalApp = 0;
  unsigned long owner = 0;
  unsigned char loadDepth = kEMailSummaryDepth;
  CString htmlText;
  CString rawHeaders;
  long customerAddressID = 0;
  std::unique_ptr<CDBStyledText> draft;
  long accountID = 0;
  short label = 0;
  unsigned char pluginLock = 0;
  unsigned char inSending = 0;
};

// The list factories of messages and their parts: a CEMail for tag 16723
// (a summary when the list's master data is not 0 in a customer's list),
// a CEMailAddress for 16724, a CEMailAttachment for 71.
CDBObject* CCustomer_itsEMailList(unsigned short tag, long masterData);
CDBObject* CMailCentre_emailList(unsigned short tag, long masterData);
CDBObject* CEMail_emailAddresses(unsigned short tag, long masterData);
CDBObject* CEMail_attachments(unsigned short tag, long masterData);

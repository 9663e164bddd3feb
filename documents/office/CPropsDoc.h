#pragma once
// The office's shared properties file ("QPop"): its users, function
// privileges, defaults record with the label colours, and the price
// preferences with the quote and invoice numbering. Every change of a shared
// record goes through one read-modify-write under the file's exclusive lock
// (UpdateRecord, UpdateUsers), so that one user's save never writes back
// another user's older values and no number is given twice.

#include <memory>
#include <set>
#include <string>

#include "documents/office/CChangeLog.h"
#include "documents/office/CMailbox.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/office/CPricePrefsBase.h"
#include "documents/office/CPropsDocDefs.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/PropsLayerObjects.h"
#include "documents/privileges/SharedFilePrivs.h"

#include "documents/office/CustPropLayers.h"

class CLabelColour;
class CPropTable;
class CDragCats;

constexpr OSType kPropsFileType = FourCC("QPop");

class CPropsDoc : public CMultiUserDoc, public PropsUserStore, public PropsRecordStore {
 public:
  CPropsDoc();
  ~CPropsDoc() override;

  CPropsUserList* Users() { return users.get(); }
  CPropsPrivileges* Privileges() { return privileges.get(); }
  CPropsDocDefs* GetDefaults() { return defaults.get(); }
  // Null when the price-list layer has registered no maker.
  CPricePrefsBase* GetPricePrefs() { return pricePrefs.get(); }
  // Null when the preferences layer has registered no maker. The
  // application gives its own record before the file opens, so that other
  // users' changes and mail delivery meet the record the user edits.
  CUserPrefsBase* GetUserPrefs() { return sharedUserPrefs ? sharedUserPrefs : userPrefs.get(); }
  // Not owned; it replaces the record the maker made. Its acceptance
  // (2008) keeps the automatic properties in step.
  void UseUserPrefs(CUserPrefsBase* record) {
    if (sharedUserPrefs) CancelDependency(sharedUserPrefs);
    sharedUserPrefs = record;
    if (record) DependUpon(record);
  }
  // The custom property definitions ("cPrp"); the list makes only them.
  CObjectList* GetPropList() { return propList.get(); }

  // The one read-modify-write of a shared record, and its form for users.
  void UpdateRecord(CDBResObject* record, const std::function<bool()>& change) override;
  bool UpdateUsers(const std::function<void()>& change) override;

  // Asks once a run before an older file is converted.
  bool WarnUpdateFile(plat::FSSpec* spec) override;
  // Opens the shared file, then reads the defaults record, the privileges
  // and the price preferences; makes default price preferences when there
  // is no price type; saves what opening changed (a failure of that save is
  // ignored).
  void OpenFSFile(plat::FSSpec* spec) override;
  CDBResObject* FindSingleObject(unsigned short classTag, long id) override;
  void UpdateMenus() override;
  void DoCommand(long command) override;
  // Saves as the shared file does, then, when that succeeded, this user's
  // changes of the defaults record (SavePropPrefs, whose failure is
  // reported and kept for the next save). Answers the first save's result.
  bool DoSave() override;
  // Closes only the properties window; the document stays open until the
  // program quits. A refused save refuses the close.
  bool Close(bool quitting) override;
  // Also tells the dependents that the properties changed.
  void SetChanged(bool changed) override;
  // Called while the document is open: the property list's changes show.
  void AppendObject(CDBResObject* object, CObjectList* list) override;
  void RemoveObject(CDBResObject* object, CObjectList* list) override;
  void ChangedObject(CDBResObject* object) override;

  // The next quote or invoice number as text, taken under the file's
  // exclusive lock from the number in the file; "" when numbering is off.
  // A number some holder already has is skipped; the holders are asked
  // before the lock is taken. Only the numbers are read and written: the
  // rest of the price preferences stays as this program has it.
  CString GetNextInvoiceQuoteNum(InvoiceNumberHolders* holders, bool invoice);
  // Gives the last invoice number back; answers whether it was the last.
  bool TrySetBackInvNum(const char* number);

  // Null for an empty code; a code the price preferences do not know is
  // added as a new currency, which is saved with them.
  CDBObject* GetCurrencyByCode(const char* code);
  // True for an empty code.
  bool ContainsCurrencyCode(const char* code);
  // The default price types and tax group, to be saved.
  void NewPricePrefs();
  // Writes the price preferences when this user changed them; a failure
  // is reported and the change kept. Answers whether all is saved.
  bool SavePricePrefs();

  // Whether every bit is set.
  bool GetPropAttr(unsigned long bits);
  // Remembered as this user's change until SavePropPrefs writes it.
  void SetPropAttr(unsigned long bits, unsigned char on);
  // Writes this user's changes of the defaults record over the file's. A
  // failure is reported and the changes kept; answers whether written.
  bool SavePropPrefs();

  CObjectList* GetLabelColours();
  void SetLabelColours(CObjectList* list);
  long GetNumLabels();
  void GetLabelColourByIndex(long index, RGBColor* colour);
  CString GetLabelNameByIndex(long index);
  CLabelColour* GetLabelByIndex(long index);
  // When the list is empty: the platform's labels 1 to 7, else one black
  // label named by STR# 128/5.
  void MakeSystemLabels();

  // Reads a shared data file's rights (record "uPrv" 2) into `privs`,
  // named after the file. Never fails: a record that is there but cannot be
  // read is `damaged`, which refuses.
  FilePrivsState GetFilesUserPrivs(CMultiUserDoc* doc, CFilePrivUsers* privs);
  // Reads the file's rights and tests them for the local user.
  bool GetAndCheckFileHasUserPrivs(CMultiUserDoc* doc, unsigned char rights, unsigned char alert);

  // Appends a message (taken) to the user's mailbox, read afresh under the
  // file's exclusive lock: a missing mailbox is an empty one; any other
  // failure passes on and nothing is written.
  void SendMessage(CSentMessageBase* message, unsigned long user);
  // Delivers the oldest message of the local user's mailbox, then takes it
  // out of the mailbox as it is in the file now; a failed delivery leaves it
  // there. A message is delivered once: the notice back and the sticky note
  // come after it is taken out, and a notice back that cannot be sent goes
  // to the error log. Answers whether one was handled; nothing without a
  // local user. The first call refreshes the local user's record with the
  // name of the user's preferences and reads the mailbox; later calls learn
  // of new messages through the file's history, looked at every 1,200 ticks.
  bool DeliverMail(MailDelivery* delivery);
  // Also reads the local mailbox again.
  void LoadChangedObjects() override;

  bool IsAdministrator() { return privileges->IsAdministrator(); }
  bool IsMasterUser() { return privileges->IsMasterUser(); }

  // Whether the question before converting was asked in this run.
  static void ForgetVersionQuestion();

 protected:
  // A failure of a save; shown in the error alert.
  virtual void ReportFailure(short code, long message);

 private:
  long LabelIndex(long index);
  // Writes the price preferences in memory over the file's; fails.
  void WritePricePrefs();
  // One read-modify-write of the file's numbers: `change` gets the price
  // preferences as the file holds them, in a copy of their own; the live
  // ones take only the numbers.
  void UpdateNumbers(const std::function<bool(CPricePrefsBase&)>& change);

  std::unique_ptr<CPropsUserList> users;
  std::unique_ptr<CPropsPrivileges> privileges;
  std::unique_ptr<CPropsDocDefs> defaults;
  std::unique_ptr<CPricePrefsBase> pricePrefs;
  std::unique_ptr<CUserPrefsBase> userPrefs;
  CUserPrefsBase* sharedUserPrefs = nullptr;
  std::unique_ptr<CObjectList> propList;
  unsigned long attrSet = 0;
  unsigned long attrCleared = 0;
  bool labelsChanged = false;
  unsigned long refreshedUser = 0;  // whose record mail delivery refreshed
  // The local user's mailbox once read (registered under its class tag, not
  // loaded with the file), when it was last looked at, and the messages
  // delivered but not yet taken out of it.
  std::unique_ptr<CObjectList> mailboxes = std::make_unique<CObjectList>(true, false, false, false);
  plat::UInt32 lastMailLook = 0;
  std::set<std::string> deliveredMail;
  CMailbox* LocalMailbox();

  // ---- The change log with its archives, sending to-dos, idle work.
 public:
  // Made on first use.
  CChangeLog* GetChangeLog();
  // Logs one change of `changed`'s file while the office has the log on.
  void AddLogChange(const LogChange* change, CBaseDoc* changed, unsigned char kind, const char* text1,
                    const char* text2);
  void AddLogRecord(CLogRecord* record, CLogList** cache);
  void SetSuspendLogging(unsigned char on);
  // On the administrator's installation: the archives to their files.
  void DumpLogArchiveToFiles();
  // Writes the archives out, then lets the user pick a log to view.
  void ShowLogArchives();
  // The application's idle pass: on the administrator's installation the
  // archive list is read once, and written out to files once the user has
  // left the program alone for a minute; then mail is delivered.
  void DoIdle();
  // Sends a copy of `todo` to `user`; both copies' notes tell who sent it
  // to whom and when, and `todo` broadcasts that it was sent.
  void SendTodo2SNum(CTodoBase* todo, const CString& receiverName, long user, unsigned char notifyBack);
  // STR# 2057 entry `index`, "^0" the name, "^1" the time, "^2" the date.
  static CString SetSendMessage(const char* name, short index);

 private:
  // Appends the to-do or shows the text; answers the to-do's copy, which the
  // to-do file owns, or null.
  CTodoBase* DeliverMessage(CSentMessageBase* message, MailDelivery* delivery);
  // The notice back (its failure logged) and the sticky note.
  void FinishDelivery(bool notifyBack, unsigned long sender, CTodoBase* arrived, MailDelivery* delivery);

  std::unique_ptr<CChangeLog> changeLog;
  // The data files' rights records the privileges read and write.
  std::unique_ptr<CSharedFilePrivs> sharedFiles = std::make_unique<CSharedFilePrivs>(this);

  // ---- Custom property definitions and the properties window
  // (CPropsDocCustProps.cpp, PropsWindow.cpp). Only live definitions (not
  // marked deleted) are counted and found.
 public:
  long GetNumProperties();
  CCustPropBase* NthProperty(long n);
  CCustPropBase* FindProperty(const char* code);
  // The code's four bytes taken most significant first.
  CCustPropBase* FindPropertyByOSType(unsigned long code);
  // The first whose name equals `name` byte for byte.
  CCustPropBase* FindPropertyByName(const char* name);
  // Adds the definition (taken) as a new record, which appends it to the
  // list; when it cannot be added it is kept in the list and saved with
  // the document. A failure passes on after that.
  void AddSaveProperty(CCustPropBase* prop);
  // A new definition with a new code, added as AddSaveProperty does.
  CCustPropBase* SaveNewProp(short type, const char* name);
  // Gives the definition a code no live definition has, in this file as it
  // is now: the file is held and other users' changes taken in while the
  // code is chosen and, for a definition without a record, while it is
  // added, so two users never give out one code.
  void SetNewPropCode(CCustPropBase* prop);
  // A yes/no definition edited by the user; null when not added.
  CCustPropBase* UserAddProp();
  // Runs the definition dialog. `*prop` becomes the definition the list
  // holds under its code afterwards (for a stored one perhaps another
  // object than before), or null when it is gone. True, and dependents are
  // told of it, when the user chose OK and the definition is there.
  bool EditProp(CCustPropBase** prop);
  // The automatic definition of entries `codeIndex`, `nameIndex` of the
  // automatic codes' list, made when no live one has its code.
  void TestAddProp(short codeIndex, short nameIndex, short type, bool person);
  // Makes the automatic definitions and keeps their choices in step.
  void CheckAutoPropLimits();
  // Sets the value in the customer's own file: a copy of the customer is
  // opened quietly, the value set at the customer (or, person level, its
  // default address) and saved. The file's change right is asked first; a
  // refusal or a failed save (shown) is the cancel failure.
  void SetCustPropQuiet(CCustomerBase* customer, CCustPropValueBase* value);
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // The properties window: made once, then brought forward.
  void ShowWindow();
  // Null while the window is not shown.
  CPropTable* GetPropTable() { return propTable; }
  const Rect& GetWindowPlace() const { return windowPlace; }
  // Drops: definitions and values, and links to customers or addresses on
  // a selected property.
  bool DragIsValid(Point where, CDragCats* task) override;
  void DragNotValid(CDragCats* task) override;
  void InstallClones(CDBStream* cloneData, Point where, long context) override;
  CDBObject* Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) override;
  using CMultiUserDoc::InstallClones;

 private:
  // The value chosen in the value dialog; asks for it when there is none.
  CCustPropValueBase* PendingValue();
  void SetPropLinkValue(unsigned short tag, CDBStream* stream);

  CPropTable* propTable = nullptr;  // a pane of the window
  Rect windowPlace{};
  std::unique_ptr<CCustPropValueBase> pendingValue;
  bool installedInDrop = false;  // a definition was added by this drop
};

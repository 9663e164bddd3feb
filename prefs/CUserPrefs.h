#pragma once
// One user's preferences: the user's own details, switches, calendar and
// notification settings, default layouts and files, finance terms,
// customer numbering, telephone and mail settings, e-mail accounts and
// rules, window places, list columns and recent files. Each user's record
// is kept in the office's properties file (record "uPrf", id the user's
// number; prefs/FORMATS.md); the program loads the current user's record
// at start-up and keeps it for the whole run. It passes the locale's
// notices (2005 to 2007) on to its own dependents beside its own 2008
// (the preferences window accepted) and 2009 (the experience level
// changed).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "documents/office/PropsLayerObjects.h"
#include "framework/core/CString.h"
#include "platform/files/Aliases.h"
#include "store/stream/StreamRecords.h"
#include "util/dates/DateTime.h"
#include "util/files/FileRef.h"

class CApplPrefs;
class CEMailAccount;
class CObjectList;
class CPropsDoc;
struct PrinterPlugBlock;

constexpr long kUserPrefsAccepted = 2008;
constexpr long kUserLevelChanged = 2009;

constexpr long kUserPrefsVersion = 80;
// Records before this version were one record with the machine
// preferences; where the machine's fields lay in it is not known here, so
// they are read as damaged.
constexpr long kFirstSeparateUserPrefsVersion = 75;

// The colour of address panes, which the current user's record sets.
extern RGBColor gAddressColour;

class CUserPrefs;
// The current user's record while the application has it (not owned here:
// the application sets and clears it), for the layers above this one.
extern CUserPrefs* gUserPrefs;

// One entry of a finance-term table: 10 bytes stored (term, rate).
struct FinanceTerm {
  short term = 0;
  double rate = 0;
};

// One entry of the caller-identification log, as the communications layer
// keeps it; the record holds the bytes and the file reference inside them,
// which the entry keeps as the 68-byte reference record (FileRefFromOldRecord).
constexpr std::size_t kCallerEntrySize = 404;
constexpr std::size_t kCallerEntryFileRef = 328;
using CallerLogEntry = std::array<unsigned char, kCallerEntrySize>;

// A user's caller-identification monitor, made by the communications layer
// above and owned by the user's record; deleting it stops the monitoring.
class CCallerMonitor {
 public:
  virtual ~CCallerMonitor() = default;
};

// The calendar server's settings of a user; filled by the to-do layer.
class CiCalPrefs {
 public:
  virtual ~CiCalPrefs() = default;
};

constexpr short kFindColBlocks = 4;
constexpr short kColDefsPerBlock = 10;
constexpr short kDefaultLayoutKinds = 6;  // layout kinds 3 to 8
constexpr short kFirstLayoutKind = 3;
constexpr short kMyDetails = 8;
constexpr short kTodoColours = 7;

// Everything the record stores, each field with a new record's plain
// default; the defaults that depend on the region, the screen and the
// clock are set by CUserPrefs::CreateNewPrefs.
struct UserPrefsData {
  UserPrefsData();
  UserPrefsData(UserPrefsData&&) noexcept;
  UserPrefsData& operator=(UserPrefsData&&) noexcept;
  ~UserPrefsData();

  unsigned long lastStoreTicks = 0;
  short storedUserLevel = 2;
  short dueScrollMonths = 12;
  std::array<unsigned long, 3> prefAttr{};
  std::unique_ptr<plat::AliasRecord> todoFileAlias;
  std::array<RGBColor, kTodoColours> todoColours{{{65535, 65535, 24000},
                                                  {45000, 57000, 65535},
                                                  {15000, 30000, 65535},
                                                  {49000, 49000, 7000},
                                                  {34000, 42000, 50000},
                                                  {36000, 30000, 0},
                                                  {10000, 20000, 42000}}};
  unsigned long defTodoDuration = 3600;
  unsigned long defTodoWarning = 3600;
  unsigned char weekStart = 1;
  unsigned long defApptTime = 36000;
  std::array<unsigned long, 3> dayTodoHours{28800, 64800, 3600};
  short autoTodoType = 4;
  // 1 the user's name, 8 the user's e-mail address (index 0 and 7 here).
  std::array<CString, kMyDetails> myDetails;
  double commissionRate = 0.1;
  OSType defMergeApp = 0;
  std::array<FileRef, kDefaultLayoutKinds> defaultLayouts{};
  std::array<std::array<PopTableColDef, kColDefsPerBlock>, kFindColBlocks> findColDefs{};
  Rect mailWindowRect{};
  std::array<PopTableColDef, kColDefsPerBlock> mailColDefs{};
  short mailSortCol = -1;
  unsigned char mailSortAscending = 0;
  std::unique_ptr<plat::AliasRecord> defCatAlias;
  CString defCatName;
  unsigned char defCatFlag = 1;
  std::vector<FinanceTerm> financeTermsA, financeTermsB;
  std::vector<CallerLogEntry> callerLog;
  short listFont = 3, listFontSize = 12;
  short emailFont = 3, emailFontSize = 11;
  short quoteReminderDays = 14;
  short invoicePayDays = 0;
  short invoicePayDayOfMonth = 30;
  long lastCustNum = -1;
  unsigned char pulseDial = 0;
  CString modemPort = "Modem Port";
  CString modemInit = "ATZ";
  CString phoneText1, phoneText2, phoneText3;
  unsigned char speakerVolume = 0;
  CString alarmSound;
  Point catItemSize{90, 250};
  Rect custWindowRect{}, priceInfoRect{}, bundleInfoRect{}, emailWindowRect{};
  short custSplitWidth = 286;
  FileRef newContactFolderRef{};
  std::unique_ptr<plat::AliasRecord> contactGroupAlias;
  CString contactGroupName;
  std::unique_ptr<plat::AliasRecord> mergeDocFolderAlias;
  CString mergeDocFolderName;
  CString phoneText4, callerIdSource, phoneText6;
  CString contactText;
  CString phoneText7;
  CString replyPrefix = "> ";
  std::array<RGBColor, 3> emailColours{{{0, 32000, 0}, {32000, 0, 0}, {0, 0, 32000}}};
  CString emailText;
  short mailCheckMinutes = 60;
  std::unique_ptr<CObjectList> emailRules;
  Rect toolBarRect{};
  std::unique_ptr<CObjectList> emailAccounts;
  double roundingValue = 0;
  CString quoteText;
  FileRef labelLayoutRef{};
  RGBColor panelColour{61440, 60416, 59648};
  RGBColor addressColour{65535, 60672, 53248};
  std::unique_ptr<CObjectList> recentFiles;
  LongDateTime prefsCreated = 0;
  std::unique_ptr<CiCalPrefs> iCalPrefs;
};

class CUserPrefs : public CUserPrefsBase {
 public:
  // The empty lists and the settings a record always has; gPrefContext
  // goes to 20. Depends on the locale, whose notices it passes on.
  CUserPrefs();
  ~CUserPrefs() override;
  CUserPrefs(const CUserPrefs&) = delete;
  CUserPrefs& operator=(const CUserPrefs&) = delete;

  // ---- The stored form (prefs/FORMATS.md). The current user's own record
  // writes the tick count of the moment and the global colours; account
  // passwords are written empty (they live in the per-user password
  // store). A load reads the whole record before it replaces anything.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // Every field to a new record's default: the switch words from the
  // locale's region flags, the window places from the screen, no recent
  // files and one e-mail account.
  void CreateNewPrefs();
  // Whether this is the record of the user of this program.
  bool IsCurrentUsersRecord();

  UserPrefsData& Fields() { return data; }
  bool IsLoaded() const { return loaded; }

  // ---- Switches: words 1 to 3; any other word is off and changes nothing.
  CString GetUserName() override;
  bool GetPrefAttr(unsigned char word, unsigned long mask) override;
  void SetPrefAttr(unsigned char word, unsigned long mask, bool on);
  // 2 × (word 2, 0x2) + (word 3, 0x2000).
  short GetPrefToolMode();
  void SetPrefToolMode(short mode);

  // ---- Loading and storing through the properties file.
  // Reads the user's record: a record of damaged data gives the defaults;
  // any other failure passes on, the record as it was. With Shift held at
  // start the user may start again with new preferences (and a new
  // machine preferences file).
  void LoadPrefs(long userNumber);
  // Writes the record under the properties file's exclusive lock, then the
  // accounts' passwords into the per-user store.
  void StorePrefs();
  // The properties file the record lives in (the application's), or null.
  void SetPropsDoc(CPropsDoc* doc) { propsDoc = doc; }
  CPropsDoc* GetPropsDoc();
  // Only one at a time. Accepted: stored, then 2008 with the change bits;
  // the answer is whether the user accepted.
  bool ShowDialogue();

  short GetUserLevel() const { return userLevel; }
  // 2009 when the level changes.
  void SetUserLevel(short level);

  // ---- E-mail accounts (1-based positions).
  long GetEMailAccountIndexByID(long id);
  long GetEMailAccountIDByIndex(long index);
  CEMailAccount* GetMatchingEMailAccount(const char* address);
  CEMailAccount* GetBestEMailAccountByID(long id);
  // Not added to the list; its id the tick count, past every id of the list
  // and every id given out before in this run.
  [[nodiscard]] CEMailAccount* GetNewEMailAccount();
  long GetNextEMailAccountID();
  // The first account, made from the user's name and address when there
  // is none; an empty address takes the user's.
  CEMailAccount* GetDefaultEMailAccount();
  CObjectList* GetEMailAccountList() { return data.emailAccounts.get(); }
  CObjectList* GetEMailRuleList() { return data.emailRules.get(); }
  // Takes the list; the old one is deleted.
  void SetEMailRuleList(CObjectList* list);

  // ---- Finance terms: table A when `which`, else B.
  std::vector<FinanceTerm>& GetFinanceTerms(bool which) { return which ? data.financeTermsA : data.financeTermsB; }
  double GetTermRate(short term, bool which);
  // The largest term of the table not above `term`; 0 when none.
  short GetClosestTerm(short term, bool which);

  // ---- Default layouts of kinds 3 to 8; other kinds do nothing.
  bool GetDefaultLayout(FileRef* ref, short kind);
  void SetDefaultLayout(const FileRef* ref, short kind);
  // The layout becomes its kind's default when the kind has none.
  void UserChoseLayout(const FileRef* ref, short kind);

  // ---- Dates.
  LongDateTime GetQuoteReminderDate();
  LongDateTime GetInvoicePayementDate();
  LongDateTime GetDueTimeOffset(long days);
  short GetDueScrollMax();
  short QuoteDueScrollVal(LongDateTime date);
  // The date named from today (string list 3000): "Today", or the years,
  // months, weeks and days between, after the overdue text for a past date.
  std::string QuoteDueStr(LongDateTime date);

  // ---- Other settings.
  void GetListFontAttr(short* font, short* size) const;
  void SetListFontAttr(short font, short size);
  void GetEMailFontAttr(short* font, short* size) const;
  void SetEMailFontAttr(short font, short size);
  plat::AliasRecord* GetDefCatFile() { return data.defCatAlias.get(); }
  const CString& GetDefCatFileName() const { return data.defCatName; }
  // The name is the file the alias resolves to (a failure to resolve passes
  // on); a null alias empties it.
  void SetDefCatFile(const plat::AliasRecord* alias, bool flag);
  plat::AliasRecord* GetTodoFile() { return data.todoFileAlias.get(); }
  // A null alias is ignored.
  void SetTodoFile(const plat::AliasRecord* alias);
  short GetAutoTodoType() const { return data.autoTodoType; }
  void GetDayTodoHours(unsigned long* start, unsigned long* end, unsigned long* step) const;
  short GetWeekStart() const { return data.weekStart; }
  unsigned long GetDefApptTime() const { return data.defApptTime; }
  OSType GetDefMergeApp() const { return data.defMergeApp; }
  void SetDefMergeApp(OSType app) { data.defMergeApp = app; }
  // Block 1 to 4 of ten columns.
  const PopTableColDef* GetFindColDefs(short block);
  void SetFindColDefs(short block, const PopTableColDef* defs);
  // Automatic customer numbers are on.
  bool UsesCustomerNumbers() const { return data.lastCustNum != -1; }
  // A caller-ID monitor is to run for this user (the application starts it).
  bool WantsCallerIDMonitor() const { return !data.callerIdSource.IsEmpty(); }
  CObjectList* GetRecentList() { return data.recentFiles.get(); }

  // ---- Plug-ins (prefs/PrintPlugins.h): the output plug-in whose kind mask
  // shares a bit with `capability`: the remembered one, the only one, or the
  // user's choice when `mayAsk` (remembered when the user says so).
  bool GetDefaultPlugin(PrinterPlugBlock* block, CString* rememberedName, unsigned short capability,
                        bool mayAsk);
  bool GetDefaultFaxPlugin(PrinterPlugBlock* block, bool mayAsk);

  // ---- The program password of the machine preferences: kept as a salted
  // hash, never shown.
  const CString& GetPassword();
  void SetPassword(const char* typed);
  // `stored` is the stored form to check against, null for the program
  // password. No password: true (offered first when `mayOffer`). Otherwise
  // the password dialog; an older plain form of the program password that
  // is accepted is replaced by a hash of the text as typed.
  bool CheckPassword(bool mayOffer, const char* stored);
  void ChangePassword(bool showIntro);

  // ---- At start-up, after the properties file is open: the to-do file and
  // default catalogue aliases point at the home folder's files when they no
  // longer resolve.
  void CheckDefaultFiles();

  unsigned long prefsChanged = 0;  // change bits of the last accepted window
  // Runs while the user's caller identification is on; not stored.
  std::unique_ptr<CCallerMonitor> dialMonitor;
  Point waitDialogPos{0, 0};
  Rect callerLogRect{};

 private:
  // After every load: the system's name for an empty one, the level in
  // force, loaded.
  void AfterLoad();
  // Reads a whole record into `into`.
  void LoadFields(CDBStream* stream, UserPrefsData* into);
  CApplPrefs* MachinePrefs();
  // An id for a new account of the list: the tick count, raised past every
  // id of the list and every id given out before in this run.
  static long NextAccountID(CObjectList* accounts);
  // The same, given out.
  static long TakeAccountID(CObjectList* accounts);
  // The password store's name for the properties file; empty without one.
  std::string PropsFileKey();

  UserPrefsData data;
  CPropsDoc* propsDoc = nullptr;  // not owned; the application's when null
  short userLevel = 2;
  bool loaded = false;
  bool dialogueShown = false;
};

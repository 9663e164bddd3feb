#pragma once
// A to-do: a note with a due time, a priority, an optional advance warning,
// duration and recurrence, hot links to other objects and the state of its
// two notices. CTodoAuto is a to-do kept in step with one customer's data;
// CTodoClip is a to-do read from the clipboard or a drag, which knows the
// file the to-do was copied from. The stored forms are in
// todo/records/FORMATS.md.

#include <memory>

#include "documents/base/CResMatchDocObj.h"
#include "documents/office/CMailbox.h"
#include "framework/core/CString.h"
#include "todo/records/Recurrence.h"
#include "ui/tables/TableCell.h"
#include "util/files/FileRef.h"

class CDragTable;
class CHotLink;
class CObjectList;
class CView;
class CStickyQuote;
class CTodoDoc;

constexpr unsigned short kTagCTodo = 73;
constexpr unsigned short kTagCTodoAuto = 90;
constexpr OSType kClassTodo = FourCC("tdoO");
constexpr OSType kRecTodo = FourCC("toDo");
constexpr OSType kRecTodoAuto = FourCC("toDA");

// Run-time class ids of the to-do records.
enum : short {
  kClassCTodo = 7700,
  kClassCTodoAuto = 7701,
  kClassCTodoClip = 7702,
};

// Change a to-do broadcasts when its due time was set.
constexpr long kReasonTodoDueSet = 2043;

// String lists the to-dos speak from.
constexpr short kTodoTypeNames = 2058;      // 1 plain, 2 to 6 the memo kinds
constexpr short kTodoPriorityNames = 2059;  // 1 low, 2 normal, 3 high
constexpr short kTodoCellTexts = 2007;      // 13 none, 44 all day, 64 not allowed to see
constexpr short kTodoCellNone = 13;
constexpr short kTodoCellAllDay = 44;
constexpr short kTodoCellHidden = 64;
constexpr short kTodoPeriodNames = 3000;  // 3 day, 7 days, 11 hour, 12 hours, 13 minute, 14 minutes
constexpr short kTodoEmptyTextList = 128;
constexpr short kTodoEmptyText = 5;
constexpr short kTodoScriptErrors = 2201;
constexpr short kErrNotInTodoFile = 6;
constexpr short kNotInTodoFileMsg = 7;
constexpr short kTodoConfirmChangeAuto = 7;  // 2057: change an automatic to-do?
constexpr short kTodoCannotChangeAuto = 26;  // 2057: an automatic to-do cannot be changed

// The fields of the list's columns.
enum : short {
  kTodoFieldDone = 1,
  kTodoFieldType = 2,
  kTodoFieldPriority = 3,
  kTodoFieldText = 4,
  kTodoFieldDueTime = 5,
  kTodoFieldDueDate = 6,
  kTodoFieldDueLongDate = 7,
  kTodoFieldDuration = 8,
};

// Icons of the list's cells.
constexpr short kTodoDoneIcon = 2050;
constexpr short kTodoDueIcon = 1080;
constexpr short kTodoPlainIcon = 1150;
// A to-do's cells need at least this height to be drawn.
constexpr short kTodoCellMinHeight = 11;
// The user's to-do colours (1-based) a to-do's text is drawn in: an
// automatic to-do of the own file and of another user's file, and a plain
// to-do of another user's file.
constexpr short kTodoColourAutoOwn = 4;
constexpr short kTodoColourAutoOthers = 5;
constexpr short kTodoColourOthers = 6;

// A check-pass stamp no pass has: the automatic to-do is not yet confirmed.
constexpr unsigned long kTodoNotConfirmed = 1;

// The title's length in characters.
constexpr long kTodoTitleChars = 20;

class CTodo : public CResMatchDocObj, public CTodoBase {
 public:
  // A new to-do of `doc` (its container; null for none): due now, made now,
  // the user's default advance warning and duration, priority normal, a
  // plain to-do without date.
  explicit CTodo(CTodoDoc* doc);
  CTodo(unsigned short tag, OSType recordType, CTodoDoc* doc);
  // Every field, both notified times and the recurrence included, and a
  // copy of the hot links; no open documents.
  CTodo(const CTodo& other);
  CTodo& operator=(const CTodo&) = delete;
  // Records itself as the last disposed to-do.
  ~CTodo() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CTodo* Copy() override;
  void StoreDB(CDBStream* stream) override;
  // Reads the whole record before anything changes: a damaged record
  // (failure 7) leaves the to-do as it was.
  void LoadDB(CDBStream* stream) override;
  // The stored form, then the file's reference and the to-do's id when its
  // file has a disk file.
  void GetClipData(CDBStream* stream) override;
  void RemoveProvider(CCollaborator* provider) override;

  // ---- Its windows, made by the to-do windows (the to-do service).
  // Opens the to-do's sticky note in its to-do file, or brings it forward.
  virtual void DoOpenSticky();
  // A sticky note when `context` is a to-do file, else nothing.
  CBaseDoc* MakeInfoDoc(CBaseDoc* context, unsigned char bringForward) override;

  // ---- What sending and delivering ask of a to-do.
  CDBObject* TodoRecord() override { return this; }
  // A copy of the same class (an automatic to-do stays automatic).
  [[nodiscard]] CTodoBase* CopyTodo() override { return Copy(); }
  // To be saved with its file (state bit 4).
  void MarkChanged() override;

  // The container as a to-do file; failure 6 (2201/6) outside one.
  virtual CTodoDoc* GetToDoDoc();
  virtual bool CanChangeTodoTime() { return true; }
  virtual bool CanChange(bool /*ask*/) { return true; }
  virtual bool IsAuto() { return false; }

  // ---- Hot links.
  // Appends (making the list) and becomes the link's container.
  virtual void AddHotLink(CHotLink* link);
  // Takes the link out and deletes it.
  virtual void RemoveHotLink(CHotLink* link);
  // Made on the first call: an owning list of the hot-link classes.
  virtual CObjectList* GetHotLinks();
  // Null when none was made.
  CObjectList* HotLinksIfAny() const { return hotLinks.get(); }
  long CountHotLinks() const;
  // The first sticky quote after the 1-based `position` (0: from the
  // start); `position` becomes its place. Null when no more are.
  virtual CStickyQuote* GetStickyQuote(long* position);

  // ---- Plain fields.
  void SetNotes(const CString& text) override { notes = text; }
  CString GetNotes() override { return notes; }
  virtual void SetPriority(unsigned char value) { priority = value; }
  virtual unsigned char GetPriority() { return priority; }
  virtual void SetType(short value) { type = value; }
  virtual short GetType() { return type; }
  virtual void SetCreated(LongDateTime when) { created = when; }
  virtual LongDateTime GetCreated() { return created; }
  virtual void SetAdvanceWarn(unsigned long seconds) { advanceWarn = seconds; }
  virtual unsigned long GetAdvanceWarn() { return advanceWarn; }
  virtual void SetDuration(unsigned long seconds) { duration = seconds; }
  virtual unsigned long GetDuration() { return duration; }
  virtual LongDateTime GetDue() { return due; }
  // A change clears both notified times.
  virtual void SetDone(unsigned char value);
  virtual unsigned char GetDone() { return done; }
  virtual void SetDateDependant(unsigned char value);
  virtual unsigned char GetDateDependant() { return dateDependant; }
  virtual void SetRecurring(short interval, unsigned char unit, short value, unsigned char kind);
  virtual void GetRecurring(short* interval, unsigned char* unit, short* value, unsigned char* kind);
  virtual bool IsRecurring() { return rule.interval != 0; }
  const RecurrenceRule& GetRule() const { return rule; }
  virtual void SetNotifyEMailAddress(const CString& address) { notifyAddress = address; }
  virtual CString GetNotifyEMailAddress() { return notifyAddress; }
  Rect GetStickyRect() const { return stickyRect; }
  void SetStickyRect(const Rect& r) { stickyRect = r; }

  // ---- Due times and notices.
  // The due time itself for a to-do that does not recur; else the first
  // occurrence in the period, or kNoDueTime.
  virtual LongDateTime GetPeriodDue(LongDateTime start, LongDateTime end);
  // Whether the to-do shows in the period: it has a date and is due in it,
  // or it is an appointment begun before the period that lasts into it.
  virtual bool InPeriod(LongDateTime start, LongDateTime end);
  // Not done, dated, and its due time is at or before `now`.
  virtual bool IsDueNow(LongDateTime now);
  // False for an all-day to-do (due at 23:59:59).
  virtual bool HasTimePart();
  // Sets the due time (a change forgets both notices); an occurrence
  // already past counts as noticed, so no alarm fires for it. Broadcasts
  // 2043.
  virtual void SetDue(LongDateTime when);
  virtual bool GetNotified(LongDateTime when, bool advance);
  // Records a notice: a due notice implies the advance notice. A change
  // marks the record changed (state bit 4). A notice closes the to-do's
  // open warning palette, except a due palette at a due notice.
  virtual void SetNotified(LongDateTime when, bool advance);
  LongDateTime GetAdvanceNotified() const { return advanceNotified; }
  LongDateTime GetDueNotified() const { return dueNotified; }

  // ---- Texts. Each answer is the next of a ring of five texts of the
  // calling thread, so up to five may be held at once.
  // The notes, then a line with each hot link's name.
  virtual CString GetDrawText();
  // The first line of GetDrawText, cut to 20 characters.
  virtual CString GetTitle();
  virtual CString GetTypeString();
  virtual CString GetPriorityString();
  // The text of a column of the to-do list for the period (fields 1 to 8).
  virtual CString GetRowsColText(long row, long col, short field, LongDateTime periodStart, LongDateTime periodEnd);

  // ---- Drawing in a list.
  // One cell of the table for the period: the done mark, the type icons and
  // text, the text (after the due alarm's icon, `alarm` showing it, for a
  // to-do of the application's own file that is due now) or the field's
  // text, cut to the cell, in the to-do's colour and face. Nothing in a
  // cell lower than 11 pixels.
  virtual void DrawCell(CDragTable* table, TableCell cell, Rect* rect, short field, LongDateTime periodStart,
                        LongDateTime periodEnd, bool alarm);
  // The type's icons from the rect's left, the rect moved past each.
  virtual void DrawTypeIcons(Rect* rect);
  // The fore colour and face the to-do's text is drawn in on `pane`'s
  // screen: an automatic or another user's to-do in its colour (on a
  // screen without colour an automatic one underlined), a low priority
  // italic, a high one bold.
  virtual void SetDrawTextMode(CView* pane);

  // The to-do last deleted (compared, never used).
  static const CTodo* LastDisposed();

 protected:
  // Reads the fields after the record part into `into` (the hot links
  // into `links`).
  void LoadTodoFields(CDBStream* stream, CTodo& into);
  void StoreTodoFields(CDBStream* stream);
  void TakeFields(CTodo& from);
  // A ring text of the calling thread.
  static CString& NextText();

  unsigned char dateDependant = 0;
  LongDateTime created = 0;
  LongDateTime due = 0;
  unsigned long advanceWarn = 0;
  unsigned long duration = 0;
  unsigned char done = 0;
  CString notes;
  std::unique_ptr<CObjectList> hotLinks;
  unsigned char priority = 2;
  short type = 1;
  LongDateTime advanceNotified = 0;
  LongDateTime dueNotified = 0;
  RecurrenceRule rule;
  CString notifyAddress;
  Rect stickyRect{};
};

// A to-do derived from one customer's data.
class CTodoAuto : public CTodo {
 public:
  // Duration 0, not yet confirmed.
  explicit CTodoAuto(CTodoDoc* doc);
  // From a plain to-do: its fields, no customer, not yet confirmed.
  explicit CTodoAuto(CTodo* todo);
  // The customer, record id, stamp and salesperson; the phone numbers start
  // empty.
  CTodoAuto(const CTodoAuto& other);
  ~CTodoAuto() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CTodoAuto* Copy() override;
  // After the to-do's fields: stamp, customer file, phone numbers, record
  // id. A stamp of 1 is read as not yet confirmed.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  bool IsAuto() override { return true; }
  // Moving the time is allowed only for a to-do made from a memo.
  bool CanChangeTodoTime() override;
  // With `ask` the user confirms (2057/7); without, the user is told it
  // cannot be changed (2057/5) and the answer is no.
  bool CanChange(bool ask) override;

  void GetCustRef(FileRef* file, long* recordID) const;
  void SetCustRef(const FileRef* file, long recordID);
  // The to-do is of this customer: the record ids and the files equal.
  bool IsOfCustomer(const FileRef& file, long recordID) const;
  unsigned long GetSalesPersonNum() const { return salesPerson; }
  void SetSalesPersonNum(unsigned long number) { salesPerson = number; }
  CString GetPhoneNumbers() const { return phoneNumbers; }
  void SetPhoneNumbers(const CString& numbers) { phoneNumbers = numbers; }
  unsigned long GetCheckStamp() const { return checkStamp; }
  void SetCheckStamp(unsigned long stamp) { checkStamp = stamp; }
  // The first hot link: the link to the customer data it came from.
  CHotLink* GetMainHotLink();

 private:
  FileRef custFile{};
  unsigned long checkStamp = kTodoNotConfirmed;
  CString phoneNumbers;
  unsigned long salesPerson = 0;
  long custRecordID = 0;
};

// A to-do as the clipboard and drags carry it: a plain to-do with the
// file and id of the to-do it was copied from.
class CTodoClip : public CTodo {
 public:
  explicit CTodoClip(unsigned short tag = kTagCTodo);
  ~CTodoClip() override;

  void* GetBasedOn(short classId) override;
  // The clip form: the to-do (an automatic one's own fields dropped), then
  // the source file and id when they were written.
  void SetClipData(CDBStream* stream) override;

  const FileRef& GetSourceFile() const { return sourceFile; }
  long GetSourceID() const { return sourceID; }
  bool HasSource() const { return hasSource; }

 private:
  FileRef sourceFile{};
  long sourceID = 0;
  bool hasSource = false;
};

// The icon of each memo kind (to-do type bit), in drawing order.
struct MemoTypeIcon {
  short bit;
  short icon;
};
inline constexpr MemoTypeIcon kMemoTypeIcons[] = {{2, 1100}, {4, 1130}, {8, 1110}, {16, 1031}, {32, 1030}};
// How far the rect moves right after each icon, unscaled.
constexpr short kTypeIconStep = 17;
// Draws one icon in the rect and moves the rect right by 17 scaled pixels.
void DrawTypeIcon(Rect* rect, short icon);
// The icon of each kind of `type` from the rect's left, one beside the
// other.
void DrawMemoTypeIcons(short type, Rect* rect);

// Makes the hot links a to-do's list stores, or null for any other tag.
CDBObject* MakeTodoHotLink(unsigned short tag, long masterData);
// Makes the to-dos of a to-do file's list (73 and 90), or null.
CDBObject* MakeTodoRecord(unsigned short tag, long masterData);

// "1 day 1 hour 1 minute"; empty for 0.
CString GetDurationString(unsigned long seconds);
// Appends (after a blank when not empty) the number and the period's
// name from list 3000.
void AppendPeriod(CString& text, unsigned long n, short index);

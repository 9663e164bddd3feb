#pragma once
// One memo in a customer's history: a note about a call, a meeting or
// anything else, or a call sheet with objectives and results; dated,
// possibly still to be done, tied to one contact person and owned by one
// user. Its kind bits double as the to-do type of a to-do made from it.

#include "documents/office/LogChange.h"
#include "framework/core/CString.h"
#include "store/objects/CDBReportObject.h"

constexpr unsigned short kTagMemo = 77;
constexpr OSType kClassMemo = FourCC("memO");
constexpr OSType kRecMemo = FourCC("mMOb");

// The kind names (strings 2 to 6 for kind bits 2 to 32).
constexpr short kMemoKindNames = 2053;
// The subject of a memo without text (128, 10).
constexpr short kMemoSubjectList = 128;
constexpr short kMemoNoSubjectIndex = 10;
// A one-line subject is cut to this many characters.
constexpr long kMemoSubjectChars = 30;

class CMemo : public CDBReportObject {
 public:
  // Dated now (and made at the same moment), open, not a call sheet, no
  // address, type 1, no duration, owned by the local user.
  CMemo();
  // Every field, the change bits included.
  CMemo(const CMemo& other);
  ~CMemo() override;
  CMemo& operator=(const CMemo&) = delete;

  [[nodiscard]] CMemo* Copy() override;

  const CString& GetNotes() const { return itsNotes; }
  void SetNotes(const CString& text) { itsNotes = text; }
  const CString& GetObjectives() const { return itsObjectives; }
  void SetObjectives(const CString& text) { itsObjectives = text; }
  long long GetDate() const { return itsDate; }
  void SetDate(long long seconds) { itsDate = seconds; }
  long long GetCreated() const { return itsCreated; }
  void SetCreated(long long seconds) { itsCreated = seconds; }
  unsigned char GetDone() const { return itsDone; }
  void SetDone(unsigned char done) { itsDone = done; }
  unsigned char GetCallSheet() const { return itsCallSheet; }
  void SetCallSheet(unsigned char on) { itsCallSheet = on; }
  long GetAddressID() const { return itsAddressID; }
  void SetAddressID(long id) { itsAddressID = id; }
  // The whole type word.
  short GetType() const { return itsMemoType; }
  void SetType(short type) { itsMemoType = type; }
  // The low byte: the kind bits, or 1 for none.
  short GetTodoType() const { return short(itsMemoType & 0xFF); }
  // Replaces the low byte and keeps the flags of the high byte.
  void SetTodoType(short type);
  unsigned long GetDuration() const { return itsDuration; }
  void SetDuration(unsigned long seconds) { itsDuration = seconds; }
  unsigned long GetSalesmanNum() const { return itsSalesmanNum; }
  void SetSalesmanNum(unsigned long number) { itsSalesmanNum = number; }
  LogChange* GetLogChange() { return &itsLogChange; }

  // A call sheet's objectives, else the notes, else string 128/10; with
  // `firstLineOnly` the first line cut to 30 characters (on a character
  // boundary), else with `flatten` each return shown as "¬". Kept in a
  // work text valid until the next call.
  CString& GetSubject(unsigned char firstLineOnly, unsigned char flatten);

  // ---- Scripting: the element name is the one-line subject; the notes
  // travel as the name property ("pnam").
  void GetElementName(Str255 name) override;
  void StoreAE(AEDesc* record) override;
  void LoadAE(CAppleEvent* event) override;
  // Selects or deselects the memo in the history of its customer's open
  // document; fails with 2 (list 2201) when none is open.
  void AESelectObject(unsigned char select) override;

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // A cell of a memo column ('1Mem') takes the field it names, address
  // fields from the memo's contact person; cells of other kinds are left
  // alone.
  void FillReportValue(CSearchValue* cell) override;

 private:
  CString itsNotes;
  CString itsObjectives;
  long long itsDate = 0;
  long long itsCreated = 0;
  unsigned char itsDone = 0;
  unsigned char itsCallSheet = 0;
  long itsAddressID = 0;
  short itsMemoType = 1;
  unsigned long itsDuration = 0;
  unsigned long itsSalesmanNum = 0;
  LogChange itsLogChange;
  CString itsSubject;
};

// When `type` has a bit of `mask`, appends string `index` of the kind
// names, after ", " when `text` is not empty.
void AppendTypeStr(short type, short mask, CString& text, short index);

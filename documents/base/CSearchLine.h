#pragma once
// One line of a report definition: the kind of object it is about, the
// field of that kind, the type of the field's value and how the values of
// several objects are combined. Columns are plain lines; cells and
// conditions, which also hold a value, derive from it.

#include "framework/core/Toolbox.h"
#include "store/objects/CDBObject.h"

// Every report line carries this class tag; the list that reads a line
// decides which class it becomes.
constexpr unsigned short kTagSearchLine = 88;

// Object kinds (the line's first key).
constexpr OSType kReportContact = FourCC("1Con");
constexpr OSType kReportDefaultAddress = FourCC("1CDA");
constexpr OSType kReportAddress = FourCC("1CAd");
constexpr OSType kReportQuote = FourCC("1Qte");
constexpr OSType kReportInvoice = FourCC("1Inv");
constexpr OSType kReportMemo = FourCC("1Mem");
constexpr OSType kReportEMail = FourCC("1EMl");
constexpr OSType kReportLinkedDocs = FourCC("1DLk");
// The custom-property kind of older files, read as a contact or default
// address line.
constexpr OSType kReportOldProperty = FourCC("1CPr");

// Calculations.
constexpr OSType kCalcSingle = FourCC("sClc");
constexpr OSType kCalcTotal = FourCC("totL");
constexpr OSType kCalcAverage = FourCC("avrG");
constexpr OSType kCalcLowest = FourCC("lowS");
constexpr OSType kCalcHighest = FourCC("higH");

// Value types.
enum : short {
  kSearchTypeNone = 0,
  kSearchTypeBool = 1,
  kSearchTypeNumber = 2,
  kSearchTypeDate = 3,
  kSearchTypeText = 4,
  kSearchTypeTime = 5
};

// The texts of report lines.
constexpr short kReportMiscList = 2007;        // 13 unset value, 59/60 yes/no, 63 deleted property
constexpr short kReportKindNames = 2104;       // by Filter1ToStrIndex
constexpr short kReportFieldNames = 2105;      // by Filter2ToStrIndex
constexpr short kReportCalcNames = 2106;       // by CalcTypeFilterToIndex
constexpr short kReportConnectorNames = 2107;  // 1 and, 2 or
constexpr short kReportTestNames = 2038;       // by test
constexpr short kReportUnsetValue = 13;
constexpr short kReportYes = 59;
constexpr short kReportNo = 60;
constexpr short kReportDeletedProperty = 63;

// Stream versions that changed the stored lines.
constexpr long kReportSwappedPropertyVersion = 55;  // before it an old property line's code is byte-swapped
constexpr long kReportValueSetVersion = 58;         // before it no value-set flag is stored
constexpr long kReportLongTimeVersion = 72;         // before it times are the 4-byte old time

// A field key whose first character is not '2' is the four-character code
// of one of the office's custom properties.
constexpr bool IsPropFilt2(OSType field) { return field != 0 && (field >> 24) != '2'; }

class CPropsDoc;
// The office's properties document, whose custom properties report lines
// may name; null without one (nothing is then refused or named).
CPropsDoc* ReportPropsDoc();

// The index of a kind's name in its string list, 0 for an unknown kind.
short Filter1ToStrIndex(OSType kind);
// The index of a built-in field's name, 0 for any other code.
short Filter2ToStrIndex(OSType field);
// The value type of a built-in field, 0 for any other code.
short Filter2ToType(OSType field);
// 'sClc' 1 … 'higH' 5, 0 for anything else; the inverse answers 0 outside 1 to 5.
short CalcTypeFilterToIndex(OSType calc);
OSType CalcTypeIndexToFilter(short index);

class CSearchLine : public CDBObject {
 public:
  CSearchLine() : CDBObject(kTagSearchLine) {}
  CSearchLine(const CSearchLine& other) = default;
  ~CSearchLine() override = default;

  [[nodiscard]] CSearchLine* Copy() override { return new CSearchLine(*this); }

  // Kind, field and calculation agree; the value type does not matter, so
  // lines that differ only in it meet in the same report cell.
  virtual bool SameFiltersAs(const CSearchLine& other) const;
  virtual void SetDef(OSType kind, OSType field, short type, OSType calc);
  virtual short GetType() const { return itsType; }
  virtual void SetType(short type) { itsType = type; }
  // Key 0 the object kind, any other key the field.
  virtual OSType GetFilter(short which) const { return which == 0 ? itsKind : itsField; }
  virtual OSType GetCalcType() const { return itsCalc; }
  virtual void SetCalcType(OSType calc) { itsCalc = calc; }
  // "Total Quote-Goods total"; the empty entry line (no kind or no field)
  // is "<New Item>".
  virtual const CString& GetNameDraw();

  // Tag 88, type, kind, field, calculation. A line of the older property
  // kind is read as a contact or default address line by its property.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 protected:
  short itsType = kSearchTypeNone;
  OSType itsKind = 0;
  OSType itsField = 0;
  OSType itsCalc = kCalcSingle;
  CString itsName;
};

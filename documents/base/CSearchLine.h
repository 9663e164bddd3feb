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

// A field key whose first character is not '2' is the four-character code
// of one of the office's custom properties.
constexpr bool IsPropFilt2(OSType field) { return field != 0 && (field >> 24) != '2'; }

class CSearchLine : public CDBObject {
 public:
  CSearchLine() : CDBObject(kTagSearchLine) {}
  CSearchLine(const CSearchLine& other) = default;
  ~CSearchLine() override = default;

  [[nodiscard]] CSearchLine* Copy() override { return new CSearchLine(*this); }

  virtual void SetDef(OSType kind, OSType field, short type, OSType calc);
  // Kind, field and calculation agree; the value type does not matter, so
  // lines that differ only in it meet in the same report cell.
  virtual bool SameFiltersAs(const CSearchLine& other) const;
  // Key 0 the object kind, any other key the field.
  virtual OSType GetFilter(short which) const { return which == 0 ? itsKind : itsField; }
  virtual short GetType() const { return itsType; }
  virtual void SetType(short type) { itsType = type; }
  virtual OSType GetCalcType() const { return itsCalc; }
  virtual void SetCalcType(OSType calc) { itsCalc = calc; }

 protected:
  short itsType = kSearchTypeNone;
  OSType itsKind = 0;
  OSType itsField = 0;
  OSType itsCalc = kCalcSingle;
};

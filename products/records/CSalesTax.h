#pragma once
// A sales tax and a reference to one. The tax code is the key everywhere:
// taxes are found by it, byte for byte, case and all.

#include "framework/core/CString.h"
#include "store/objects/CDBObject.h"
#include "util/text/ExactMoney.h"

constexpr unsigned short kTagSalesTax = 114;
constexpr unsigned short kTagSalesTaxPtr = 115;

// Based modes; any other value is the id of the price type whose price the
// tax is charged on (price type ids are never -1, 0 or 1).
constexpr long kTaxOnNet = 0;
constexpr long kTaxCompound = 1;

// A reference by code into the office's tax list.
class CSalesTaxPtr : public CDBObject {
 public:
  CSalesTaxPtr() : CDBObject(kTagSalesTaxPtr) {}
  explicit CSalesTaxPtr(const char* code) : CDBObject(kTagSalesTaxPtr), taxCode(code) {}
  CSalesTaxPtr(const CSalesTaxPtr&) = default;
  [[nodiscard]] CSalesTaxPtr* Copy() override { return new CSalesTaxPtr(*this); }

  virtual CString& GetTaxCode() { return taxCode; }
  virtual void SetTaxCode(const CString& code) { taxCode = code; }

  // Tag, then the code as a C string.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 protected:
  explicit CSalesTaxPtr(unsigned short tag) : CDBObject(tag) {}
  CString taxCode;
};

class CSalesTax : public CSalesTaxPtr {
 public:
  CSalesTax() : CSalesTaxPtr(kTagSalesTax) {}
  CSalesTax(const CSalesTax&) = default;
  [[nodiscard]] CSalesTax* Copy() override { return new CSalesTax(*this); }

  CString& GetName() { return name; }
  void SetName(const char* text) { name = CString(text); }
  // A fraction: 0.175 is 17.5 %.
  double GetTaxRate() const { return rate; }
  void SetTaxRate(double r) { rate = r; }
  long GetBasedMode() const { return basedMode; }
  void SetBasedMode(long mode) { basedMode = mode; }

  // The tax on `net` for mode 0, on `other` (the net amount and what is
  // charged before this tax, or a price of another type) otherwise. Not
  // available when the net amount or the amount it is charged on is not.
  double GetTaxValue(double net, double other) const;
  // `type` for modes 0 and 1, else the mode (a negative one too).
  long GetBasedPriceType(long type) const;
  // The tax on an amount: the exact decimal product of the amount and the
  // rate as they print, to the nearest double. The plain double product
  // lands below the half cent (17.5 % of 0.20 is 0.0349999…) and the
  // money rounding then takes a cent off.
  double ChargeOn(double amount) const;

  // Tag, code, name, rate, mode (i32). Streams before version 48 held a
  // first text, the name, then the code, the rate and a one-byte mode;
  // they are read and written again in the newer layout.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  CString name;
  double rate = 0;
  long basedMode = kTaxOnNet;
};

// For CObjectList::FirstSuccess1: whether the entry's code equals the C
// string `code` points at.
bool CSalesTax_FindReal(CDBObject* entry, long code);

inline double mult(double a, double b) { return a * b; }

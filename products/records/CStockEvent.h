#pragma once
// One movement of a product's stock: a quantity in (positive) or out
// (negative), the reference it came with (an invoice or order number), when
// it happens and whether it has happened. Only movements that have happened
// count in the stock level; an expected one (a delivery not yet received)
// shows its date where the level is not above 0.
//
// Stored form: tag 118, quantity (double), reference (C string), date
// (u32 seconds up to version 73, i64 from 74), counted (u8), and from
// version 45 the kind (i16).

#include "framework/core/CString.h"
#include "store/objects/CDBObject.h"

constexpr unsigned short kTagStockEvent = 118;

// The labels of the stock events' kinds, by kind.
constexpr short kStockKindLabels = 2067;
// Kinds with a label of their own; 0 is a plain adjustment.
constexpr short kStockKindAdjustment = 0;
constexpr short kStockKindImport = 1;
constexpr short kStockKindInvoice = 2;
constexpr short kStockKindDialog = 3;

class CStockEvent : public CDBObject {
 public:
  CStockEvent() : CDBObject(kTagStockEvent) {}
  CStockEvent(const CStockEvent& other) = default;
  [[nodiscard]] CStockEvent* Copy() override { return new CStockEvent(*this); }

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  double GetQuantity() const { return quantity; }
  void SetQuantity(double q) { quantity = q; }
  const CString& GetReference() const { return reference; }
  void SetReference(const CString& text) { reference = text; }
  long long GetDate() const { return date; }
  void SetDate(long long seconds) { date = seconds; }
  bool IsCounted() const { return counted != 0; }
  void SetCounted(unsigned char on) { counted = on ? 1 : 0; }
  short GetKind() const { return kind; }
  void SetKind(short k) { kind = k; }

  // The reference as lists show it: a kind other than 0 puts its label and
  // a blank before it.
  const CString& GetDrawRef();

 private:
  double quantity = 0;
  CString reference;
  long long date = 0;
  unsigned char counted = 1;
  short kind = kStockKindAdjustment;
  CString drawRef;  // built by GetDrawRef, never stored
};

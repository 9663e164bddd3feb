#pragma once
// A line of an invoice: a quote line whose quantity is split over the
// delivery stages. The line's own quantity is the ordered quantity; each
// stage holds what it delivers, and the line shows its current stage's.

#include <memory>
#include <vector>

#include "quotes/records/CQuoteEntry.h"

class CExchangeRate;

class CInvoiceEntry : public CQuoteEntry {
 public:
  // An empty line of tag 55: no stage quantities, stage 0.
  CInvoiceEntry();
  explicit CInvoiceEntry(unsigned short tag);
  // A line made from a quote line: its cost and list value frozen as stored.
  explicit CInvoiceEntry(CQuoteEntry& source);
  CInvoiceEntry(const CInvoiceEntry& other);
  ~CInvoiceEntry() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CInvoiceEntry* Copy() override { return new CInvoiceEntry(*this); }

  // The current stage's quantity.
  double GetQty() override;
  double GetBaseQuantity() { return quantity; }
  double GetOrderedQuantity() { return quantity; }
  // Stage s (-1 the current, 0 the whole order); a line nobody split is
  // delivered whole in stage 1.
  double GetStageQuantity(short s);
  // The stages 1 to the current one.
  double GetSentQuantity();
  double GetLeftQuantity();
  // Sets stage s (-1 the current); 0 for the last stored stage drops it and
  // the zeros before it.
  void SetStageQuantity(double q, short s);
  short GetStage() const { return itsStage; }
  void SetStage(short s) { itsStage = s; }
  bool HasStageQuantities() const { return itsStageQtys != nullptr; }
  const std::vector<double>* GetStageQuantities() const { return itsStageQtys.get(); }

  CString GetDrawProdCode() override { return itsDrawProdCode; }
  void SetDrawProdCode(const CString& code) { itsDrawProdCode = code; }
  // The frozen list currency, or null.
  CExchangeRate* GetListCurrency() { return itsCurrency.get(); }
  CString GetCurrencyCode() override;

  // The line's form, bundle entries (none kept here), stage quantities,
  // draw code and list currency.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 protected:
  bool IsInvoiceLine() override { return true; }

 private:
  std::unique_ptr<std::vector<double>> itsStageQtys;
  short itsStage = 0;
  CString itsDrawProdCode;
  std::unique_ptr<CExchangeRate> itsCurrency;
};

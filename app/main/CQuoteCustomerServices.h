#pragma once
// What the lower layers ask of the customer records through the
// application: values and customers for the custom properties, the quiet
// customer document a property change opens, and the customer-summary
// updates synchronisation queues. Registered when the application is made,
// taken back when it goes.

#include <memory>

#include "documents/office/CustPropLayers.h"

class CCustomerSummaryUpdater;

class CQuoteCustomerServices final : public CustPropContacts, public CustPropWindows {
 public:
  CQuoteCustomerServices();
  ~CQuoteCustomerServices() override;
  CQuoteCustomerServices(const CQuoteCustomerServices&) = delete;
  CQuoteCustomerServices& operator=(const CQuoteCustomerServices&) = delete;

  // Takes back whatever is still registered as ours.
  void Remove();

  [[nodiscard]] CCustPropValueBase* MakeCustPropValue() override;
  [[nodiscard]] CCustomerBase* MakeCustomer() override;
  // The definition dialog; Cancel without a definition of ours.
  long RunEditPropDlog(CCustPropBase* prop, CObjectList* props, CPropsDoc* doc) override;
  // Answered by the contact list while it exists; refused without one.
  bool ContactListOpen() override;
  bool RemovePropertyFromAllCusts(CCustPropBase* prop) override;

  // A quiet customer document without a window over `customer` (taken),
  // with every list a property change needs.
  [[nodiscard]] CQuietCustomerDoc* MakeQuietCustomerDoc(CCustomerBase* customer) override;
  // The dialog form of the value editor, filling `enclosure`; none without one.
  CPropValueEditorBase* MakePropValueEditor(CView* enclosure, short editorID, unsigned char flags) override;

 private:
  std::unique_ptr<CCustomerSummaryUpdater> summaries;
};

#pragma once
// The base of every page of the customer window (address, history,
// profile, links). A page edits the document's working customer; leaving a
// page or saving validates it through the window, which knows every page.

#include "ui/text/CTogglePane.h"

class CCustInfo;
class CCustomer;
class CPane;

constexpr short kClassCCustPane = 9101;

class CCustPane : public CTogglePane {
 public:
  // A page of the customer window, hidden until the window shows it; sizes
  // unscaled.
  CCustPane(CToggleWind* window, short ditlID, long width, long height);
  // A page placed inside another page: the template pane's size, hidden.
  CCustPane(CPane* templatePane, short ditlID);
  ~CCustPane() override = default;

  void* GetBasedOn(short classId) override;

  // The window validates its pages; false when any refused.
  bool Validate();
  // The customer document: the window's supervisor; null outside a
  // customer window.
  CCustInfo* GetDocument();
  // The document's working customer.
  CCustomer* GetCustObject();
};

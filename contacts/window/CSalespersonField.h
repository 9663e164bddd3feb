#pragma once
// The salesperson of an address, memo or document: a popup of the office's
// users with a "none" item first. The field shows and answers a user
// number; a choice the user makes is broadcast as 2063 so that the owner
// records the change.

#include "framework/views/CPane.h"

class CBroadcastPop;
class CPropsDoc;

constexpr short kClassCSalespersonField = 9122;
constexpr short kSalespeopleMenu = 2043;
// Broadcast to the field's dependents when the user chose a salesperson.
constexpr long kSalespersonChanged = 2063;

class CSalespersonField : public CPane {
 public:
  // `width` wide at (left, top) of the enclosure; sizes unscaled.
  CSalespersonField(CView* enclosure, long width, long left, long top);
  ~CSalespersonField() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // Refills the popup from the properties file's users.
  void BuildSalesPersonPop();
  // A number no live user has shows "none" and is collected as 0.
  void DisplayData(unsigned long userNumber);
  unsigned long CollectDataNum() const { return chosen; }
  CBroadcastPop* GetPopup() const { return popup; }

 private:
  CBroadcastPop* popup = nullptr;  // a subview
  bool displaying = false;
  unsigned long chosen = 0;
};

// Fills a salespeople popup: "none", then every user of the properties file
// in its order, a login user's name marked as such.
void BuildThisSalesPersonPop(CBroadcastPop* popup, CPropsDoc* props);

#pragma once
// The history filter: which kinds of records the history page lists, a
// date range, one salesperson and one address of the customer. It reads
// the page's switches and filters when it is made and writes them back,
// and has the page rebuild its list, when the user accepts it.

#include "ui/dialogs/CDLOGExtraDir.h"

class CBroadcastPop;
class CCheckBox;
class CCustHistory;
class CDateMgr;
class CSalespersonField;

constexpr short kFilterDialog = 2032;
constexpr short kFilterDialogTitle = 78;

class CFilterDialog : public CDLOGExtraDir {
 public:
  enum : short {
    kMemosBox = 3,
    kEMailsBox = 4,
    kLinksBox = 5,
    kQuotesBox = 6,
    kInvoicesBox = 7,
    kDateBox = 8,
    kFromDateField = 9,
    kToDateField = 10,
    kSalespersonItem = 11,
    kAllAddressesBox = 12,
    kAddressPopup = 13,
  };
  // Without a date range the fields offer the last 365 days.
  static constexpr long long kDefaultSpan = 31'536'000;

  explicit CFilterDialog(CCustHistory* page);

  // Runs the dialog; on OK the page takes the choices and lists afresh.
  // Cancel changes nothing.
  void Go();
  // Stores the choices in the page and rebuilds its list.
  void StoreChoices();

  // The date box shows or hides the dates; the all-addresses box turns
  // the address popup off or on.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  CCheckBox* Box(short item) const;
  CDateMgr* DateField(short item) const;
  CSalespersonField* GetSalespersonField() const { return salesperson; }
  CBroadcastPop* GetAddressPopup() const { return addressPopup; }

 private:
  bool On(short item) const;
  void ShowDates(bool show);

  CCustHistory* page;
  CSalespersonField* salesperson = nullptr;  // views of the dialog's window
  CBroadcastPop* addressPopup = nullptr;
};

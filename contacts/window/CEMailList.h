#pragma once
// The e-mail addresses of the shown address: one editable line each and an
// empty last line for a new one, as the phone list has them.

#include "ui/tables/CPhoneList.h"

class CCustAddress;
class CCustomer;
class CScrollPane;

constexpr short kEMailPromptIndex = 100;

class CEMailList : public CPhoneList {
 public:
  CEMailList(CScrollPane* scrollPane, CCustAddress* page);
  ~CEMailList() override = default;

  // The lines become the e-mail text of the customer's address `index`.
  void DisplayData(CCustomer* customer, long index);
  // The address's e-mail text becomes the lines joined by returns.
  void CollectData(CCustomer* customer, long index);
  CCustAddress* GetPage() const { return page; }

 private:
  CCustAddress* page;
};

#include "contacts/window/CEMailList.h"

#include "contacts/records/CCustomer.h"

CEMailList::CEMailList(CScrollPane* scrollPane, CCustAddress* page)
    : CPhoneList(scrollPane, kEMailPromptIndex), page(page) {}

void CEMailList::DisplayData(CCustomer* customer, long index) {
  SetPhoneNumbers(customer && index > 0 ? static_cast<const char*>(customer->GetEMail(index)) : "");
}

void CEMailList::CollectData(CCustomer* customer, long index) {
  if (customer && index > 0) customer->SetEMail(GetPhoneNumbers(), index);
}

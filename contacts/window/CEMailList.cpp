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

CEMailList::~CEMailList() = default;

CPhoneLine* CEMailList::MakeNewField(long width, long height, long v) { return CPhoneList::MakeNewField(width, height, v); }
void CEMailList::Draw(Rect* area) { CPhoneList::Draw(area); }
void CEMailList::OwnDomainChanged(const char*, unsigned char) {}
bool CEMailList::IsDomainButton(C7IconButton*) { return false; }
bool CEMailList::IsShortListButton(C7IconButton*) { return false; }
CEMailLine* CEMailList::GetLineByDomainButton(C7IconButton*) { return nullptr; }
CEMailLine* CEMailList::GetEMailLine(long n) { return dynamic_cast<CEMailLine*>(GetNthField(n)); }

CEMailLine::CEMailLine(CEMailList* list, long width, long height, long top)
    : CPhoneLine(list, width, height, top), emailList(list) {}
CEMailLine::~CEMailLine() = default;
void CEMailLine::DoCommand(long command) { CPhoneLine::DoCommand(command); }
void CEMailLine::ChangeSize(Rect* delta, bool redraw) { CPhoneLine::ChangeSize(delta, redraw); }
void CEMailLine::SetLastField(bool last) { CPhoneLine::SetLastField(last); lastLine = last; }
void CEMailLine::MoveUp(long distance) { CPhoneLine::MoveUp(distance); }
void CEMailLine::SetLocked(bool locked) { CPhoneLine::SetLocked(locked); }
void CEMailLine::LayoutButtons() {}
bool CEMailLine::CanShowNewEMail() { return false; }

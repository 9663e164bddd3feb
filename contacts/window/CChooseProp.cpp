#include "contacts/window/CChooseProp.h"

#include "store/objects/CObjectList.h"

bool CChooseProp_DontInclude(void*, long) { return false; }

bool ChoosePropOffered(CCustPropBase*, CObjectList*, unsigned char, long, CCustomer*) { return false; }

long FindUnusedAddrID(CCustomer*, const char*) { return 0; }

CCustProp* AddNewProp(CObjectList*, unsigned char, long, CCustomer*) { return nullptr; }

CChooseProp::CChooseProp(CScrollPane* pane, CObjectList* existing, unsigned char personLevel, long addressID,
                         CCustomer* customer)
    : CChoosePane(pane, nullptr), existing(existing), personLevel(personLevel), addressID(addressID),
      customer(customer) {}

CChooseProp::~CChooseProp() = default;

void* CChooseProp::GetBasedOn(short classId) {
  return classId == kClassCChooseProp ? this : CChoosePane::GetBasedOn(classId);
}

void CChooseProp::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CChoosePane::ProviderChanged(provider, reason, info);
}

std::string CChooseProp::GetCellText(Point, short) { return {}; }

void CChooseProp::MakeDisplayList() {}

CNewPropPop::CNewPropPop(CView* table, long h, long v, long width, CCustProfile* profile)
    : CBroadcastPop(kNewPropMenu, table, nullptr, width, 16, h, v, false, false), profile(profile) {}

CNewPropPop::~CNewPropPop() = default;

void* CNewPropPop::GetBasedOn(short classId) {
  return classId == kClassCNewPropPop ? this : CBroadcastPop::GetBasedOn(classId);
}

void CNewPropPop::DoClick(EventRef, Point, short, long) {}

void CNewPropPop::NewMenuSelection(short) {}

std::string CNewPropPop::GetDrawString() { return {}; }

void CNewPropPop::CheckProps() {}

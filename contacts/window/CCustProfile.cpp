#include "contacts/window/CCustProfile.h"

#include "ui/controls/PanelColours.h"

namespace {
// The page's size before scaling, as every page of the customer window.
constexpr long kProfilePageWidth = 290;
constexpr long kProfilePageHeight = 405;
}  // namespace

CCustProfile::CCustProfile(CToggleWind* window)
    : CCustPane(window, kCustProfileItems, kProfilePageWidth, kProfilePageHeight), panelColour(gPanelGrey) {}

CCustProfile::CCustProfile(CTEMPLFarm* farm, Rect* rect, RGBColor* colour)
    : CCustPane(farm, kCustProfileItems), embedded(true), panelColour(colour ? *colour : gPanelGrey) {
  if (rect) {
    long w = 0, h = 0;
    GetLengths(&w, &h);
    Place(rect->left, rect->top, false);
    Rect grow{0, 0, short(rect->Height() - h), short(rect->Width() - w)};
    ChangeSize(&grow, false);
  }
}

CCustProfile::~CCustProfile() = default;

void* CCustProfile::GetBasedOn(short classId) {
  return classId == kClassCCustProfile ? this : CCustPane::GetBasedOn(classId);
}

void CCustProfile::DependUponCustomer(CCustomer* working) { customer = working; }

void CCustProfile::CancelCustomerDependency() { customer = nullptr; }

void CCustProfile::SetAddressID(long id) { addressFilter = id; }

void CCustProfile::SetBuildList(unsigned char on) { building = on != 0; }

void CCustProfile::CheckPropLinks() {}

void CCustProfile::CheckToRemoveDisplay(CDBObject*) {}

void CCustProfile::BuildAddressMenus() {}

bool CCustProfile::PaneValidate() { return true; }

void CCustProfile::CollectData() {}

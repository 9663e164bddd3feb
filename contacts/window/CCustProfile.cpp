#include "contacts/window/CCustProfile.h"

#include "store/objects/CObjectList.h"
#include "ui/controls/PanelColours.h"

namespace {
// The page's size before scaling, as every page of the customer window.
constexpr long kProfilePageWidth = 290;
constexpr long kProfilePageHeight = 405;
}  // namespace

CValueLine::CValueLine(CCustPropValue* value, CProfileTable* table) : value(value), table(table) {}
CValueLine::~CValueLine() = default;
void* CValueLine::GetBasedOn(short classId) {
  return classId == kClassCValueLine ? this : CDBObject::GetBasedOn(classId);
}
void CValueLine::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CDBObject::ProviderChanged(provider, reason, info);
}
void CValueLine::GetClipData(CDBStream*) {}
void CValueLine::ResetLine(short) {}
void CValueLine::NULLViews() {}

CProfileTable::CProfileTable(CView* enclosure, CCustProfile* profile, long width, long height)
    : CDragTable(enclosure, profile, width, height, 0, 0, sizELASTIC, sizFIXEDTOP), profile(profile) {}
CProfileTable::~CProfileTable() = default;
void* CProfileTable::GetBasedOn(short classId) {
  return classId == kClassCProfileTable ? this : CDragTable::GetBasedOn(classId);
}
void CProfileTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CDragTable::ProviderChanged(provider, reason, info);
}
void CProfileTable::DoClick(EventRef event, Point where, short modifiers, long when) {
  CDragTable::DoClick(event, where, modifiers, when);
}
void CProfileTable::ChangeSize(Rect* delta, bool redraw) { CDragTable::ChangeSize(delta, redraw); }
void CProfileTable::DrawCell(Point, Rect*) {}
void CProfileTable::Hilite(Rect* cells, bool on) { CDragTable::Hilite(cells, on); }
bool CProfileTable::Validate() { return true; }
void CProfileTable::DragObjects(Point where, long when) { CDragTable::DragObjects(where, when); }
bool CProfileTable::DoObjectClear(CDBObject*) { return false; }
void CProfileTable::SortObjects() {}

short CProfileTable_CompareObjects(CDBObject*, CDBObject*) { return 0; }
bool CProfileTable_ContainsProp(void*, long) { return false; }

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
void CCustProfile::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CCustPane::ProviderChanged(provider, reason, info);
}
void CCustProfile::SetChanged(bool changed) { CCustPane::SetChanged(changed); }
void CCustProfile::DoCommand(long command) { CCustPane::DoCommand(command); }
void CCustProfile::UpdateMenus() { CCustPane::UpdateMenus(); }
void CCustProfile::Show() { CCustPane::Show(); }
void CCustProfile::Activate() { CCustPane::Activate(); }
void CCustProfile::DependUponCustomer(CCustomer* working) { customer = working; }
void CCustProfile::CancelCustomerDependency() { customer = nullptr; }
void CCustProfile::SetAddressID(long id) { addressFilter = id; }
void CCustProfile::SetBuildList(unsigned char) {}
bool CCustProfile::IsBuildingList() const { return false; }
void CCustProfile::CheckPropLinks() {}
void CCustProfile::CheckToRemoveDisplay(CDBObject*) {}
void CCustProfile::BuildAddressMenus() {}
bool CCustProfile::DoTabToLine(unsigned char, unsigned char) { return false; }
bool CCustProfile::Validate() { return CCustPane::Validate(); }
bool CCustProfile::PaneValidate() { return true; }
long CCustProfile::Install1Clone(unsigned short, Point*, long*, CDBStream*) { return 0; }
void CCustProfile::AppendNewProp(CCustProp*) {}
void CCustProfile::DoBuildList() {}
void CCustProfile::CheckAddLine(CCustPropValue*) {}
bool CCustProfile::MayChange() { return true; }
void CCustProfile::CollectData() {}

bool CCustProfile_DragIsValid(CDragCats*) { return false; }

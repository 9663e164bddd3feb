#include "contacts/window/CLinkInfoPane.h"

#include "contacts/records/CCustLink.h"
#include "store/objects/CObjectList.h"

namespace {
// The page's size before scaling, as every page of the customer window.
constexpr long kLinksPageWidth = 290;
constexpr long kLinksPageHeight = 405;
}  // namespace

CLinkInfoPane::CLinkInfoPane(CToggleWind* window)
    : CCustPane(window, kLinkInfoItems, kLinksPageWidth, kLinksPageHeight) {}

CLinkInfoPane::~CLinkInfoPane() = default;

void* CLinkInfoPane::GetBasedOn(short classId) {
  return classId == kClassCLinkInfoPane ? this : CCustPane::GetBasedOn(classId);
}

void CLinkInfoPane::DependUponCustomer(CCustomer* working) { customer = working; }

void CLinkInfoPane::CancelCustomerDependency() { customer = nullptr; }

bool CLinkInfoPane::DragIsValid(Point, CDragCats*) { return false; }

long CLinkInfoPane::Install1Clone(unsigned short, Point*, long*, CDBStream*) { return 0; }

void CLinkInfoPane::DoCommand(long command) { CCustPane::DoCommand(command); }
void CLinkInfoPane::Dawdle(long* sleep) { CCustPane::Dawdle(sleep); }
bool CLinkInfoPane::MayChangeLinks() { return true; }

CDisplayCustLinkTable::CDisplayCustLinkTable(CView* scrollPane, CLinkInfoPane* owner, bool canEdit)
    : CEditCellsPane(scrollPane, owner, 0, 0, 0, 0, sizELASTIC, sizELASTIC), page(owner), editable(canEdit) {}
CDisplayCustLinkTable::~CDisplayCustLinkTable() = default;
void CDisplayCustLinkTable::ChangeSize(Rect* delta, bool redraw) { CEditCellsPane::ChangeSize(delta, redraw); }
void CDisplayCustLinkTable::Draw(Rect* area) { CEditCellsPane::Draw(area); }
void CDisplayCustLinkTable::DrawCell(Point, Rect*) {}
bool CDisplayCustLinkTable::DoObjectGetInfo(CDBObject*) { return false; }
void CDisplayCustLinkTable::Get1Clone(long, Point, CDBStream*) {}
void CDisplayCustLinkTable::MakeEditDude(Point, long, long, long, long) {}
bool CDisplayCustLinkTable::CanEditCell(Point) { return false; }
bool CDisplayCustLinkTable::CanSelectCell(Point) { return true; }
void CDisplayCustLinkTable::BuildParentList(CCustomer*) { pending = true; }
CCustLink* CDisplayCustLinkTable::GetLink(long) { return nullptr; }
void CDisplayCustLinkTable::FitColumns() {}

CEditCustLinkTable::CEditCustLinkTable(CView* scrollPane, CLinkInfoPane* owner)
    : CDisplayCustLinkTable(scrollPane, owner, true) {}
CEditCustLinkTable::~CEditCustLinkTable() = default;
bool CEditCustLinkTable::DoObjectClear(CDBObject*) { return false; }
void CEditCustLinkTable::MakeEditDude(Point, long, long, long, long) {}
bool CEditCustLinkTable::CanEditCell(Point) { return false; }
bool CEditCustLinkTable::CanDelete(long) { return true; }
void CEditCustLinkTable::DisplayCustomer(CCustomer* customer) { shown = customer; }
bool CEditCustLinkTable::DeleteLink() { return false; }
void CEditCustLinkTable::AddLink(CCustLink*) {}

CCustLinkEditField::CCustLinkEditField(CEditCustLinkTable* owner, CCustLink* edited, long width, long height, long h,
                                       long v)
    : CCellEditText(owner, width, height, h, v), table(owner), link(edited) {}
CCustLinkEditField::~CCustLinkEditField() = default;
bool CCustLinkEditField::CollectData() { return true; }

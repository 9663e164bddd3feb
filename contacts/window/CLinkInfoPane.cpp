#include "contacts/window/CLinkInfoPane.h"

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

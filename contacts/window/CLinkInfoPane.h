#pragma once
// The links page (page 3 of the customer window): the customer's links to
// other customers and the customers linking to it. Until its tables land it
// is an empty page.

#include "contacts/window/CCustPane.h"

class CDBStream;
class CDragCats;
class CToggleWind;

constexpr short kClassCLinkInfoPane = 9162;
// The page's dialog items.
constexpr short kLinkInfoItems = 1026;

class CLinkInfoPane : public CCustPane {
 public:
  explicit CLinkInfoPane(CToggleWind* window);
  ~CLinkInfoPane() override;

  void* GetBasedOn(short classId) override;

  // The document's working customer is set or dropped.
  void DependUponCustomer(CCustomer* customer);
  void CancelCustomerDependency();

  // A drag the page would take: file links and customer or address hot
  // links (none until the links table lands).
  bool DragIsValid(Point where, CDragCats* drag);
  // A dropped or pasted object; the answer is always 0.
  long Install1Clone(unsigned short classTag, Point* where, long* context, CDBStream* stream);

  bool PaneValidate() { return true; }

 private:
  CCustomer* customer = nullptr;  // not owned
};

#pragma once
// One of the office's custom contact properties that belongs with a
// product, named by the property's string id. Stored as the scriptable
// object's form alone: tag 16708 and the string id.

#include "framework/core/CString.h"
#include "store/objects/CDBEventObj.h"

constexpr unsigned short kTagProdProp = 16708;

class CProdProp : public CDBEventObj {
 public:
  CProdProp();
  explicit CProdProp(const CString& propertyID);
  CProdProp(const CProdProp& other) = default;
  [[nodiscard]] CProdProp* Copy() override { return new CProdProp(*this); }
};

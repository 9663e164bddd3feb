/*
 * Builds the reference to a custom property from its string id.
 */
#include "products/records/CProdProp.h"

CProdProp::CProdProp() : CDBEventObj(kTagProdProp, FourCC("nada"), true, false) {}

CProdProp::CProdProp(const CString& propertyID) : CProdProp() { SetStringID(propertyID); }

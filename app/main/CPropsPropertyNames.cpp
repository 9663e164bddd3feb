/*
 * Forwards each query to the properties document and keeps no names itself.
 */
#include "app/main/CPropsPropertyNames.h"

#include "documents/office/CPropsDoc.h"

long CPropsPropertyNames::GetNumProperties() { return doc->GetNumProperties(); }

CString CPropsPropertyNames::NthPropertyName(long n) {
  CCustPropBase* prop = doc->NthProperty(n);
  // A null property gives an empty name.
  return prop ? CString(prop->GetName()) : CString();
}

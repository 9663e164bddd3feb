#include "products/records/CPriceObjImport.h"

long gProdImportPriceTypeID = 0;
long gPriceListExportType = 0;

CPriceObjImport::CPriceObjImport(const CPriceObjImport& other)
    : CPriceObject(other), groupName(other.groupName), taxCodes(other.taxCodes) {}

CPriceObjImport::CPriceObjImport(const CPriceObject& product, const CString& group)
    : CPriceObject(product), groupName(group) {}

void* CPriceObjImport::GetBasedOn(short classId) {
  if (classId == kClassCPriceObjImport) return this;
  return CPriceObject::GetBasedOn(classId);
}

void CPriceObjImport::ImportPart(short part, CString& text) { CPriceObject::ImportPart(part, text); }

CString CPriceObjImport::ExportPart(short part) { return CPriceObject::ExportPart(part); }

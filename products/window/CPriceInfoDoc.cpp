#include "products/window/CPriceInfoDoc.h"

#include "products/records/CPriceObject.h"

CPriceInfoDoc::CPriceInfoDoc(CPriceObject* aMaster, CPriceList* aList)
    : CBaseDoc(true, 0, 0), master(aMaster), list(aList) {}
CPriceInfoDoc::~CPriceInfoDoc() = default;
void* CPriceInfoDoc::GetBasedOn(short classId) {
  return classId == kClassCPriceInfoDoc ? this : CBaseDoc::GetBasedOn(classId);
}
void CPriceInfoDoc::ShowWindow() {}
void CPriceInfoDoc::SetFieldsLock() {}
void CPriceInfoDoc::GetName(Str255 name) { CBaseDoc::GetName(name); }
bool CPriceInfoDoc::DoSave() { return false; }
void CPriceInfoDoc::DoCommand(long command) { CBaseDoc::DoCommand(command); }
void CPriceInfoDoc::UpdateMenus() { CBaseDoc::UpdateMenus(); }
void CPriceInfoDoc::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CBaseDoc::ProviderChanged(provider, reason, info);
}
void CPriceInfoDoc::RemoveProvider(CCollaborator* provider) { CBaseDoc::RemoveProvider(provider); }
CDBObject* CPriceInfoDoc::Install1Clone(unsigned short, Point*, long*, CDBStream*) { return nullptr; }
bool CPriceInfoDoc::DragIsValid(Point, CDragCats*) { return false; }
void CPriceInfoDoc::DragNotValid(CDragCats*) {}
void CPriceInfoDoc::Activate() { CBaseDoc::Activate(); }
CWindow* CPriceInfoDoc::GetWindow() { return CBaseDoc::GetWindow(); }
short CPriceInfoDoc::GetPage() { return 0; }
void CPriceInfoDoc::ShowPage(short) {}
void CPriceInfoDoc::BringForward() {}
void CPriceInfoDoc::DoCloseEvent(CAppleEvent* event, AEDesc* result) { CBaseDoc::DoCloseEvent(event, result); }
void CPriceInfoDoc::DoSaveEvent(CAppleEvent* event, AEDesc* result) { CBaseDoc::DoSaveEvent(event, result); }
void CPriceInfoDoc::ChooseIcon() {}
void CPriceInfoDoc::ShowRetail() {}
void CPriceInfoDoc::CloneIntoList() {}

CBaseDoc* MakePriceInfoDoc(CPriceObject*, CPriceList*) { return nullptr; }
ProductInfoWindows* PriceInfoWindows() { return nullptr; }
void InstallPriceInfoDocs() {}
void RemovePriceInfoDocs() {}
void SimulateChooseIcon(CPriceObject*) {}

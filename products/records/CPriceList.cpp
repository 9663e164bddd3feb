#include "products/records/CPriceList.h"

#include "catalogue/records/CProductIcon.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceListDefs.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/PriceDocs.h"

CPriceList::CPriceList() : CMultiUserDoc(1, 5, kPriceListFileType) {
  icons = std::make_unique<CPriceIcons>();
  products = std::make_unique<CObjectList>(true, true, true, true);
  groups = std::make_unique<CObjectList>(true, true, false, true);
  typeSettings = std::make_unique<CObjectList>(true, false, false, false);
  defProdSettings = std::make_unique<CObjectList>(true, false, false, false);
  listDefs = std::make_unique<CPriceListDefs>(this);
  MakeDefExportSeq(&exportSeq);
}

CPriceList::~CPriceList() {
  if (gPriceList == this) gPriceList = nullptr;
}

void* CPriceList::GetBasedOn(short classId) {
  if (classId == kClassCPriceList) return this;
  return CMultiUserDoc::GetBasedOn(classId);
}

void CPriceList::NewFile() {}
void CPriceList::OpenFSFile(plat::FSSpec* spec) { CMultiUserDoc::OpenFSFile(spec); }
void CPriceList::BuildWindow(CDBStream* /*stream*/) {}
bool CPriceList::DoSaveAs(plat::FSSpec* spec) { return CMultiUserDoc::DoSaveAs(spec); }
bool CPriceList::SaveExtras() { return true; }
bool CPriceList::Close(bool quitting) { return CMultiUserDoc::Close(quitting); }
bool CPriceList::CloseSubWindows(bool /*quitting*/) { return true; }
bool CPriceList::CloseWindows(bool quitting) { return CloseSubWindows(quitting); }
void CPriceList::SetContainers() {}
CDBResObject* CPriceList::FindSingleObject(unsigned short classTag, long id) {
  return CMultiUserDoc::FindSingleObject(classTag, id);
}
bool CPriceList::CanSeeFile(long /*privilege*/, unsigned char /*report*/) { return true; }
bool CPriceList::CanChangeFile(long /*privilege*/, unsigned char /*report*/) { return true; }
bool CPriceList::CanDeleteFile(long /*privilege*/, unsigned char /*report*/) { return true; }
CPriceObject* CPriceList::FindByCode(const CString& /*code*/) { return nullptr; }
void CPriceList::DeleteProduct(CPriceObject* /*product*/) {}
CProdGroup* CPriceList::GetProdGroup(long /*id*/) { return nullptr; }
CString CPriceList::GetProdGroupName(long /*id*/) { return CString(); }
long CPriceList::GetProdGroupPos(long /*id*/) { return 1; }
long CPriceList::GetProdGroupPosID(long /*position*/) { return 0; }
void CPriceList::SortGroups() {}
void CPriceList::MakeGroupMenu() {}
long CPriceList::UserAddGroup() { return 0; }
bool CPriceList::DeleteGroup(CProdGroup* /*group*/) { return false; }
long CPriceList::AddNewIconCopy(CProductIcon* /*icon*/) { return 0; }
long CPriceList::GetObjIconID(CPriceObject* /*product*/) { return 0; }
CProductIcon* CPriceList::GetObjIcon(CPriceObject* /*product*/) { return nullptr; }
void CPriceList::SetCurrentPriceIndex(long /*index*/) {}
long CPriceList::GetDefaultPriceID() { return defaultPriceID; }
long CPriceList::ResolvePriceID(long id) { return id; }
long CPriceList::GetAPriceIndex(long /*id*/) { return 1; }
CPrListTypeSetting* CPriceList::GetPrListTypeSetting(long /*id*/) { return nullptr; }
CProdTypeSetting* CPriceList::GetDefProdsTypeSetting(long /*id*/) { return nullptr; }
CString CPriceList::GetDefAccountCode(long /*id*/) { return CString(); }
double CPriceList::GetDefProdMargin(long /*id*/) { return 0; }
bool CPriceList::CheckTypeSettings() { return true; }
CExchangeRate* CPriceList::GetCostCurrency() { return nullptr; }
CSalesTaxGroupEnsam* CPriceList::GetAllSalesTaxes() { return nullptr; }
void CPriceList::SetPriceBreaks(CPriceBreaks* breaks) { priceBreaks.reset(breaks); }
void CPriceList::UpdateAllPriceData() {}
void CPriceList::SetDefaultColumns() {}
void CPriceList::LoadColumns() {}
void CPriceList::SaveColumns() {}
void CPriceList::AppendObject(CDBResObject* object, CObjectList* list) { CMultiUserDoc::AppendObject(object, list); }
void CPriceList::ChangedObject(CDBResObject* object) { CMultiUserDoc::ChangedObject(object); }
void CPriceList::RemoveObject(CDBResObject* object, CObjectList* list) { CMultiUserDoc::RemoveObject(object, list); }
void CPriceList::LoadChangedObjects() { CMultiUserDoc::LoadChangedObjects(); }
void CPriceList::UpdateDeleteAction(CDBResObject* object, CObjectList* list) {
  CMultiUserDoc::UpdateDeleteAction(object, list);
}
short CPriceList::DoSaveObjDeleted(CDBResObject* master, CDBResObject* object, const CString& message) {
  return CMultiUserDoc::DoSaveObjDeleted(master, object, message);
}
void CPriceList::AddOrphan(CPriceObject* /*product*/) {}
void CPriceList::DoCommand(long command) { CMultiUserDoc::DoCommand(command); }
void CPriceList::UpdateMenus() { CMultiUserDoc::UpdateMenus(); }
bool CPriceList::DragIsValid(Point where, CDragCats* task) { return CMultiUserDoc::DragIsValid(where, task); }
bool CPriceList::Install1Clone(CDBStream* stream, Point where, bool dropped) {
  return CMultiUserDoc::Install1Clone(stream, where, dropped);
}
long CPriceList::CountObjects(DescType desiredClass) { return CMultiUserDoc::CountObjects(desiredClass); }
void CPriceList::GetElementByIndex(DescType desiredClass, long index, AEDesc* token) {
  CMultiUserDoc::GetElementByIndex(desiredClass, index, token);
}
void CPriceList::BuildListWindow(CDBStream* /*stream*/) {}
void CPriceList::RemoveFromOrphans(CPriceObject* /*product*/) {}
void CPriceList::ConvertVersion34() {}
void CPriceList::CompactVersion47() {}
void CPriceList::AddNewFileGroups() {}

void SetGlobalCatPriceList(CMultiUserDoc* /*doc*/, bool /*isCatalogue*/) {}
bool CMultiUserDoc_FindNoneGroup(CDBObject* /*group*/) { return false; }

// ---- The window maker.

namespace {
PriceListWindowMaker& WindowMaker() {
  static PriceListWindowMaker maker = nullptr;
  return maker;
}
}  // namespace

void SetPriceListWindowMaker(PriceListWindowMaker maker) { WindowMaker() = maker; }
PriceListWindowMaker GetPriceListWindowMaker() { return WindowMaker(); }

#include "products/records/CPriceList.h"
#include "products/records/PriceList_p.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/CKeelixApp.h"
#include "catalogue/records/CProductIcon.h"
#include "catalogue/records/CatalogueDocs.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/shared/MultiUserDocFile.h"
#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/documents/CFile.h"
#include "platform/files/Aliases.h"
#include "prefs/CNumberFormat.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceColumns.h"
#include "products/records/CPriceListDefs.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/PriceDocs.h"
#include "store/objects/CIdleListDispose.h"
#include "store/recordfile/RecordStatus.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileRefs.h"
#include "util/files/OfficeScan.h"

namespace price_list_core {

constexpr int kPriceListColumns = 10;

// 2060/6: the columns could not be saved.
constexpr short kColumnsNotSavedItem = 6;

// Column records of version 29 carry two more rectangles at their end.
constexpr long kColumnsExtraRectsVersion = 29;
// The product table gained a field before field 9 after version 43, and
// three more after version 40.
constexpr long kLastUnmovedColumnField = 8;
constexpr long kLastColumnsBeforeOneField = 43;
constexpr long kLastColumnsBeforeThreeFields = 40;

bool SamePriceListSpec(const plat::FSSpec& a, const plat::FSSpec& b) {
  return a.vRefNum == b.vRefNum && a.parID == b.parID && std::memcmp(a.name, b.name, a.name[0] + 1u) == 0;
}

PriceListWindowMaker& PriceListMakerSlot() {
  static PriceListWindowMaker maker = nullptr;
  return maker;
}

void (*&MenuStaleHook())() {
  static void (*hook)() = nullptr;
  return hook;
}

}  // namespace price_list_core

using namespace price_list_core;
using namespace multidoc;
using namespace price_list;

CDBObject* CPriceList_prodList(unsigned short tag, long) {
  return tag == kTagPriceObject ? new CPriceObject : nullptr;
}

CDBObject* CPriceList_prodGroups(unsigned short tag, long) { return tag == kTagProdGroup ? new CProdGroup : nullptr; }

CPriceList::CPriceList() : CMultiUserDoc(1, 5, kPriceListFileType) {
  icons = std::make_unique<CPriceIcons>();
  products = std::make_unique<CObjectList>(true, true, true, true);
  products->SetMasterProc(CPriceList_prodList);
  groups = std::make_unique<CObjectList>(true, true, false, true);
  groups->SetMasterProc(CPriceList_prodGroups);
  typeSettings = std::make_unique<CObjectList>(true, false, false, false);
  typeSettings->SetMasterProc(CPriceList_priceTypeSettings);
  defProdSettings = std::make_unique<CObjectList>(true, false, false, false);
  listDefs = std::make_unique<CPriceListDefs>(this);
  SetMenuID(kPriceListMenu);
  SetPrefContext(kPriceListPrefContext);
  SetCopiesAllowed(true);
  // Registered in this order: groups are sorted before products need them.
  RegisterObjsList(groups.get(), kTagProdGroup, true);
  RegisterObjsList(icons.get(), kTagProductIcon, true);
  RegisterObjsList(products.get(), kTagPriceObject, true);
  SetDefaultColumns();
  sortColumn = -1;
  sortOrder = 1;
  if (void (*hook)() = MenuStaleHook()) hook();
}

CPriceList::~CPriceList() {
  if (gPriceList == this) gPriceList = nullptr;
  // A product window still open (the program torn down without quitting)
  // reaches back into its list as it goes: it goes while the list is whole.
  for (CObjectList* list : {products.get(), orphans.get()}) {
    if (!list) continue;
    for (long i = list->GetNumItems(); i >= 1; --i) {
      auto* product = static_cast<CPriceObject*>(list->NthItem(i));
      if (CBaseDoc* info = product ? product->GetInfoDoc() : nullptr) {
        product->SetInfoDoc(nullptr);
        delete info;
      }
    }
  }
  listWindow.reset();
  // The lists go with this object, before the base's destructor runs.
  for (MultiDocList& entry : registeredLists) entry.list = nullptr;
  if (orphans) orphans->DoForEach([](CDBObject* o) { static_cast<CDBEventObj*>(o)->EmptyContainers(); });
  products->DoForEach([](CDBObject* o) { static_cast<CDBEventObj*>(o)->EmptyContainers(); });
  // A large list is deleted at idle time, a chunk at a pass; at most one
  // waits, so that closing several lists never piles up memory.
  const long size = products->GetNumItems();
  CIdleListDispose* waiting = gDisposePriceListChore;
  const long waitingSize = waiting && waiting->GetList() ? waiting->GetList()->GetNumItems() : 0;
  if (size > 0 && size > waitingSize) {
    delete waiting;  // finishes the waiting list at once
    gDisposePriceListChore = new CIdleListDispose(products.release(), true);
  }
}

void* CPriceList::GetBasedOn(short classId) {
  if (classId == kClassCPriceList) return this;
  return CMultiUserDoc::GetBasedOn(classId);
}

// ---- Rights.

bool CPriceList::CanSeeFile(long privilege, unsigned char report) {
  CPropsDoc* props = PriceListOfficeProps();
  return !props || props->Privileges()->CanSee(privilege, report);
}

bool CPriceList::FileRightsGrant(unsigned char rights, unsigned char report) {
  CPropsDoc* props = PriceListOfficeProps();
  if (!props) return true;
  if (filePrivsRead) return props->Privileges()->FileHasUserPrivs(filePrivsState, filePrivs.get(), rights, report);
  if (!GetFile()) return true;
  return props->GetAndCheckFileHasUserPrivs(this, rights, report);
}

bool CPriceList::CanChangeFile(long privilege, unsigned char report) {
  CPropsDoc* props = PriceListOfficeProps();
  if (!props) return true;
  return FileRightsGrant(kRightChange, report) && props->Privileges()->CanChange(privilege, report);
}

bool CPriceList::CanDeleteFile(long privilege, unsigned char report) {
  CPropsDoc* props = PriceListOfficeProps();
  if (!props) return true;
  // The delete right itself: a user who may change the list but not delete
  // from it is refused.
  return FileRightsGrant(kRightDelete, report) && props->Privileges()->CanDelete(privilege, report);
}

// ---- Lists and list data.

void CPriceList::SetContainers() {
  products->DoForEach([this](CDBObject* o) { static_cast<CDBEventObj*>(o)->SetContainerDocument(this); });
  icons->DoForEach([this](CDBObject* o) { static_cast<CDBEventObj*>(o)->SetContainerDocument(this); });
}

CDBResObject* CPriceList::FindSingleObject(unsigned short classTag, long id) {
  if (classTag == kTagPriceListDefs) return listDefs.get();
  if (classTag == kTagPriceColumns) return columns.get();
  if (filePrivs && classTag == filePrivs->GetBlockStart()) return filePrivs.get();
  return CMultiUserDoc::FindSingleObject(classTag, id);
}

CPriceObject* CPriceList::FindByCode(const CString& code) {
  for (long i = 1; i <= products->GetNumItems(); ++i) {
    auto* product = static_cast<CPriceObject*>(products->NthItem(i));
    if (product->GetResState(kResStateDeleted)) continue;
    if (std::strcmp(product->GetProdCode(), code) == 0) return product;
  }
  return nullptr;
}

CExchangeRate* CPriceList::GetCostCurrency() {
  if (costCurrencyCode.IsEmpty()) return nullptr;
  CPropsDoc* props = PriceListOfficeProps();
  return props ? dynamic_cast<CExchangeRate*>(props->GetCurrencyByCode(costCurrencyCode)) : nullptr;
}

CSalesTaxGroupEnsam* CPriceList::GetAllSalesTaxes() {
  CPricePrefs* prefs = OfficePricePrefs();
  return prefs ? prefs->GetTaxes() : nullptr;
}

void CPriceList::SetPriceBreaks(CPriceBreaks* breaks) {
  if (breaks != priceBreaks.get()) priceBreaks.reset(breaks);
}

void CPriceList::UpdateAllPriceData() {
  BroadcastChange(kChangeAllPriceData, nullptr);
  if (listWindow) listWindow->RedrawProductTable();
}

void CPriceList::SetDefaultColumns() {
  // Field 20 first, then 1 to 7, then 8 and 9 hidden.
  static constexpr long kFields[kPriceListColumns] = {20, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int i = 0; i < kPriceListColumns; ++i) {
    colDefs[i].fieldIndex = kFields[i];
    colDefs[i].width = i < 8 ? 150 : 0;
  }
  SetDefaultImportSeq(&importSeq);
  MakeDefExportSeq(&exportSeq);
}

void CPriceList::LoadColumns() {
  if (!GetFile()) return;
  columns.reset();
  const long user = long(LocalUserNumber());
  auto record = std::make_unique<CPriceColumns>(this);
  record->SetResID(user);
  bool found = Read1Object(record.get()) && !record->IsDamaged();
  if (!found) {
    // The office's shared default: once read it is this user's own, so
    // that closing writes the user's record and leaves record 0 as it is.
    record->SetResID(0);
    found = Read1Object(record.get()) && !record->IsDamaged();
    record->SetResID(user);
  }
  if (found) {
    columns = std::move(record);
    return;
  }
  SetDefaultColumns();
  windRect = Rect{};
  sortColumn = 1;
  sortOrder = 1;
}

void CPriceList::SaveColumns() {
  if (!GetFile()) return;
  const long user = long(LocalUserNumber());
  bool took = false;
  bool made = false;
  try {
    took = TakeFile(this, plat::fsRdWrPerm);
    if (!columns) {
      columns = std::make_unique<CPriceColumns>(this);
      columns->SetResID(user);
      made = true;
    }
    // Another program of this user may have added or removed the record
    // since it was read: the other way is tried, once each, so that a
    // record both there and missing to the two calls cannot loop.
    bool adding = made;
    bool retriedAdd = false;
    bool retriedEdit = false;
    for (;;) {
      try {
        if (adding) Add1Object(columns.get(), user, false);
        else Edit1Object(columns.get(), false);
        break;
      } catch (const CException& e) {
        if (e.Code() == kErrRecordMissing && !adding && !retriedAdd) {
          adding = retriedAdd = true;
          continue;
        }
        if (e.Code() == kErrRecordExists && adding && !retriedEdit) {
          adding = false;
          retriedEdit = true;
          columns->SetResID(user);
          continue;
        }
        throw;
      }
    }
    LetGo(this, took);
  } catch (const CException& e) {
    if (made) columns.reset();
    LetGoAfterFailure(this, took, e.Code());
    // The list closes all the same: only this user's view of it is lost.
    ReportMessage(ListMessage(kPriceListMessages, kColumnsNotSavedItem, ErrorMessageText(e.Code(), e.message)));
  }
}

void CPriceList::StoreDBCols(CDBStream* stream) {
  if (listWindow) {
    GetWindSize(listWindow->GetWindow(), &windRect);
    PopTableColDef shown[kPriceListColumns]{};
    if (listWindow->GetTableColDefs(shown)) std::copy(std::begin(shown), std::end(shown), std::begin(colDefs));
    listWindow->GetTableSort(&sortColumn, &sortOrder);
  }
  stream->StoreRect(&windRect);
  stream->StoreColDefs(colDefs, kPriceListColumns);
  stream->StoreShort(sortColumn);
  stream->StoreChar(sortOrder);
  stream->StoreImportSequence(&importSeq);
  stream->StoreExportSequence(&exportSeq);
}

bool CPriceList::LoadDBCols(CDBStream* stream) {
  const long version = stream->GetVersionNum();
  // Read aside: a damaged record leaves the list's columns as they were.
  Rect rect{};
  stream->LoadRect(&rect);
  PopTableColDef defs[kPriceListColumns + 1]{};
  const short count = stream->LoadColDefs(defs, kPriceListColumns + 1);
  short column = -1;
  stream->LoadShort(&column);
  unsigned char order = 1;
  stream->LoadChar(&order);
  ImportSequence imported{};
  stream->LoadImportSequence(&imported);
  ExportSequence exported{};
  stream->LoadExportSequence(&exported);
  if (version == kColumnsExtraRectsVersion) {
    Rect dropped{};
    stream->LoadRect(&dropped);
    stream->LoadRect(&dropped);
  }
  // More columns than the table has: not a record this program wrote.
  if (count > kPriceListColumns) return false;

  SetDefaultColumns();
  for (short i = 0; i < count; ++i)
    colDefs[i] = {plat::SInt32(RenumberStoredColumnField(defs[i].fieldIndex, version)), defs[i].width};
  // A mapping that leaves the code unread is one no import can use.
  if (imported.fieldState[0] == 0) importSeq = imported;
  exportSeq = exported;
  windRect = rect;
  sortColumn = column;
  sortOrder = order;
  if (version != kStreamVersion) SetChanged(true);
  return true;
}

long RenumberStoredColumnField(long field, long version) {
  if (field <= kLastUnmovedColumnField || version > kLastColumnsBeforeOneField) return field;
  return version > kLastColumnsBeforeThreeFields ? field + 1 : field + 4;
}

void SetDefaultImportSeq(ImportSequence* seq) {
  *seq = ImportSequence{};
  seq->delimiter = 9;
  seq->lineBreakChar = kDefaultLineBreakChar;
  for (int i = 0; i < kSequenceFields; ++i) {
    seq->sourceColumn[i] = static_cast<unsigned char>(i + 1);
    seq->fieldState[i] = i == 0 ? 0 : (i < 3 ? 1 : 2);
  }
  seq->dropQuotes = 0;
}

// ---- The default price list.

void SetGlobalCatPriceList(CMultiUserDoc* doc, CCatDoc* catalogue) {
  if (!doc || !doc->GetFile()) return;
  plat::FSSpec mine{};
  doc->GetFile()->GetFSSpec(&mine);
  if (gUserPrefs && gUserPrefs->GetDefCatFile() && !gCatalogue && !gPriceList) {
    plat::FSSpec target{};
    bool changed = false;
    // Resolved without asking: a default that cannot be found is left to
    // the commands that open it.
    plat::AliasRecord copy = *gUserPrefs->GetDefCatFile();
    if (plat::ResolveAlias(&copy, &target, &changed) == plat::noErr && SamePriceListSpec(target, mine)) {
      if (catalogue) gCatalogue = catalogue;
      else gPriceList = static_cast<CPriceList*>(doc->GetBasedOn(kClassCPriceList));
    }
  }
  try {
    if (CDocumentServices* services = DocumentServices())
      if (CArray* useful = services->GetUsefulFiles())
        CheckAddUsefulFile(useful, mine, catalogue ? FourCC("CtLg") : kPriceListFileType, false);
  } catch (const CException&) {
    // The useful files only help the menus; the list opens without.
  }
}

CPriceList* OpenPriceListOf(const FileRef& ref) {
  CPtrArray<CDirector>* all = gApplication ? gApplication->GetDirectors() : nullptr;
  for (long i = 1; all && i <= all->GetNumItems(); ++i) {
    CDirector* director = all->NthItem(i);
    auto* list = director ? static_cast<CPriceList*>(director->GetBasedOn(kClassCPriceList)) : nullptr;
    CFile* file = list ? list->GetFile() : nullptr;
    if (!file) continue;
    plat::FSSpec spec{};
    file->GetFSSpec(&spec);
    FileRef listRef{};
    try {
      FSSpec2FileRef(spec, &listRef);
    } catch (const CException&) {
      continue;
    }
    if (EqualFileRef(ref, listRef)) return list;
  }
  return nullptr;
}

// ---- The window maker.

void SetPriceListWindowMaker(PriceListWindowMaker maker) { PriceListMakerSlot() = maker; }
PriceListWindowMaker GetPriceListWindowMaker() { return PriceListMakerSlot(); }
void SetPriceListMadeHook(void (*hook)()) { MenuStaleHook() = hook; }

// Opening, making, saving and closing a price list.

#include <algorithm>
#include <cstring>

#include "catalogue/records/CProductIcon.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/shared/MultiUserDocFile.h"
#include "framework/core/CException.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "app/CKeelixApp.h"
#include "products/records/CPriceList.h"
#include "products/records/PriceList_p.h"
#include "products/records/CPriceListDefs.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "store/objects/StoreIds.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/menus/CRecentMenu.h"
#include "util/demo/DemoState.h"
#include "util/text/NumberText.h"

namespace price_list_open {

// Files of these versions and older are converted when opened.
constexpr long kLastElementIDVersion = 34;
constexpr long kLastSingleSettingVersion = 47;

// Messages of list 2060.
constexpr short kDefsNotWrittenItem = 9;
constexpr short kCloseOnOtherPageItem = 10;
// The buttons of the question before closing on another page: hide the
// window, close it (button titles of list 2003), cancel.
constexpr short kCloseHideButton = 88;
constexpr short kCloseListButton = 60;
constexpr short kCloseCancelButton = 2;

// The groups a new list starts with: items 2 to 11 of list 3002.
constexpr short kFirstNewGroupItem = 2;
constexpr short kLastNewGroupItem = 11;

bool IsUnsavedProduct(CDBObject* object) {
  auto* product = static_cast<CPriceObject*>(object);
  return product->GetResID() == 0 || product->GetResState(kResStateDeleted) || product->GetResState(kResStateChanged);
}

}  // namespace price_list_open

using namespace price_list_open;
using namespace price_list;
using multidoc::LetGo;
using multidoc::LetGoAfterFailure;
using multidoc::ListMessage;
using multidoc::TakeFile;

// ---- The window.

long CPriceListWindow::AskBeforeClosing(ConstStringPtr message, short hideButton, short closeButton,
                                        short cancelButton) {
  return Choose2Dialog(message, hideButton, closeButton, cancelButton);
}

void CPriceList::BuildWindow(CDBStream* stream) { BuildListWindow(stream); }

void CPriceList::BuildListWindow(CDBStream* stream) {
  if (listWindow || !buildsWindow) return;
  PriceListWindowMaker maker = GetPriceListWindowMaker();
  if (!maker) return;
  listWindow = maker(this);
  if (!listWindow) return;
  try {
    listWindow->Build(stream);
  } catch (const CException&) {
    listWindow.reset();
    throw;
  }
  // Where this user last left the window.
  if (windRect.right > windRect.left && windRect.bottom > windRect.top)
    if (CWindow* window = listWindow->GetWindow()) SetWindSize(window, &windRect);
  SetGlobalCatPriceList(this, nullptr);
  if (!hidden && gRecentMenu && GetFile()) gRecentMenu->AddDoc(this);
}

// ---- Opening.

void CPriceList::OpenFSFile(plat::FSSpec* spec) {
  groups->DisposeItems();
  try {
    if (CPropsDoc* props = PriceListOfficeProps()) {
      // A list shown in a window is the price-list function's; one opened
      // only for its prices needs no more than the file's own see right.
      if (buildsWindow && !CanSeeFile(kPriceListFunction, true)) Failure(kFailCancelled, 0);
      if (!GetFile()) MakeQuietFile(spec, true);
      filePrivs = std::make_unique<CFilePrivUsers>();
      filePrivsState = props->GetFilesUserPrivs(this, filePrivs.get());
      filePrivsRead = true;
      if (!props->Privileges()->FileHasUserPrivs(filePrivsState, filePrivs.get(), kRightSee, false))
        Failure(kFailCancelled, 0);
    }
    CMultiUserDoc::OpenFSFile(spec);
    SortGroups();
    LoadColumns();
    if (buildsWindow) BuildListWindow(nullptr);
    if (!Read1Object(listDefs.get())) FailStore(kErrNoPriceListDefs);
    if (fileVersion <= kLastElementIDVersion) ConvertVersion34();
    CheckTypeSettings();
    if (!listWindow) return;
    currentPriceID = GetDefaultPriceID();
    listWindow->BuildTablePopups();
    if (fileVersion <= kLastSingleSettingVersion) CompactVersion47();
    SetWindName();
    listWindow->ShowAfterOpen(!hidden);
    listWindow->SetTableSort(sortColumn, sortOrder);
  } catch (const CException&) {
    // Nothing of a list that did not open stays: not its file, not its
    // objects, not its window.
    listWindow.reset();
    if (FileHeld()) LetGoAfterFailure(this, true);
    records.reset();
    delete file;
    file = nullptr;
    groups->DisposeItems();
    products->DisposeItems();
    icons->DisposeItems();
    typeSettings->DisposeItems();
    defProdSettings->DisposeItems();
    filePrivs.reset();
    filePrivsRead = false;
    throw;
  }
}

void CPriceList::ConvertVersion34() {
  // Products referred to icons and groups by the element ids of the old
  // headers; from here on element id and record id are one.
  for (long i = 1; i <= products->GetNumItems(); ++i) {
    auto* product = static_cast<CPriceObject*>(products->NthItem(i));
    CDBObject* icon = product->GetIconID() ? icons->FindObjectByID(product->GetIconID()) : nullptr;
    CDBObject* group = product->GetGroupID() ? GetProdGroup(product->GetGroupID()) : nullptr;
    product->SetIconID(icon ? static_cast<CDBResObject*>(icon)->GetResID() : 0);
    product->SetGroupID(group ? static_cast<CDBResObject*>(group)->GetResID() : 0);
    product->SetResState(kResStateChanged, true);
  }
  try {
    SaveChangedList(products.get());
  } catch (const CException&) {
    // Saved with the list's next save.
  }
  auto byRecordID = [](CDBObject* o) {
    auto* record = static_cast<CDBResObject*>(o);
    record->SetElementID(record->GetResID());
  };
  icons->DoForEach(byRecordID);
  groups->DoForEach(byRecordID);
}

void CPriceList::CompactVersion47() {
  products->DoForEach([](CDBObject* o) {
    auto* product = static_cast<CPriceObject*>(o);
    product->CompactSettings();
    product->SetResState(kResStateChanged, true);
  });
  groups->DoForEach([this](CDBObject* o) {
    auto* group = static_cast<CProdGroup*>(o);
    group->CompactSettings(this);
    group->SetResState(kResStateChanged, true);
  });
}

// ---- A new list.

void CPriceList::NewFile() {
  if (groups->GetNumItems() > 0) return;
  CPricePrefs* prefs = OfficePricePrefs();
  CObjectList* types = prefs ? prefs->GetPriceTypes() : nullptr;
  if (types && types->GetNumItems() > 0) {
    auto* setting = new CPrListTypeSetting(*static_cast<CPriceType*>(types->NthItem(1)));
    typeSettings->Append(setting);
    currentPriceID = defaultPriceID = setting->GetID();
    defProdSettings->Append(new CProdTypeSetting(*setting));
  }
  defsChanged = true;
  CMultiUserDoc::NewFile();
  if (!DoSaveFileAs()) Failure(kFailCancelled, 0);
  // Saving read the (missing) column record, which sorts an old list;
  // a new one starts unsorted.
  sortColumn = -1;
  sortOrder = 1;
  AddNewFileGroups();
  CheckTypeSettings();
}

void CPriceList::AddNewFileGroups() {
  const bool took = TakeFile(this, plat::fsRdWrPerm);
  CProdGroup* adding = nullptr;
  try {
    for (short item = kFirstNewGroupItem - 1; item <= kLastNewGroupItem; ++item) {
      // The unnamed group first, then the office's starting groups up to
      // the first empty name.
      CString name;
      if (item >= kFirstNewGroupItem) {
        name = GetIndCString(kProdGroupNamesList, item);
        if (name.IsEmpty()) break;
      }
      adding = new CProdGroup(name);
      ActionAdd(adding);
      adding = nullptr;
    }
  } catch (const CException&) {
    if (adding && !groups->Contains(adding)) delete adding;
    LetGoAfterFailure(this, took);
    throw;
  }
  LetGo(this, took);
}

// ---- Saving.

bool CPriceList::DoSaveAs(plat::FSSpec* spec) {
  defsChanged = true;
  if (GetFile() && !CloseSubWindows(false)) return false;
  // The new file is given the definitions anew, as a record of its own.
  std::unique_ptr<CPriceListDefs> old = std::move(listDefs);
  listDefs = std::make_unique<CPriceListDefs>(this);
  bool ok = false;
  try {
    ok = CMultiUserDoc::DoSaveAs(spec);
  } catch (const CException&) {
    listDefs = std::move(old);
    throw;
  }
  if (!ok) {
    listDefs = std::move(old);
    return false;
  }
  LoadColumns();
  BroadcastChange(kChangePriceListDefs, nullptr);
  return true;
}

bool CPriceList::SaveExtras() {
  if (!defsChanged) return true;
  bool took = false;
  try {
    took = TakeFile(this, plat::fsRdWrPerm);
    if (!AddOrEdit1Object(listDefs.get(), kPriceListDefsID, true)) Failure(kFailCancelled, 0);
    LetGo(this, took);
  } catch (const CException& e) {
    LetGoAfterFailure(this, took, e.Code());
    // The settings stay flagged and the save fails, so that the document
    // stays changed and the next save writes them.
    ReportMessage(ListMessage(kPriceListMessages, kDefsNotWrittenItem, ErrorMessageText(e.Code(), e.message)));
    return false;
  }
  defsChanged = false;
  return true;
}

// ---- Closing.

bool CPriceList::CloseSubWindows(bool quitting) {
  plat::SetCursorID(plat::kWatchCursor);
  for (CObjectList* list : {orphans.get(), products.get()}) {
    if (!list) continue;
    for (long i = list->GetNumItems(); i >= 1; --i)
      if (!static_cast<CPriceObject*>(list->NthItem(i))->CloseWindows(quitting)) return false;
  }
  return true;
}

bool CPriceList::CloseWindows(bool quitting) {
  if (!CloseSubWindows(quitting)) return false;
  if (listWindow) listWindow->Hide();
  return true;
}

bool CPriceList::Close(bool quitting) {
  if (listWindow && listWindow->IsVisible() && listWindow->GetShownPage() != kPriceListPageProducts && !quitting &&
      GetFile()) {
    const CString message =
        ListMessage(kPriceListMessages, kCloseOnOtherPageItem, static_cast<const char*>(GetFileName()));
    Str255 text = {};
    const std::size_t n = std::min<std::size_t>(std::strlen(message), 255);
    text[0] = static_cast<unsigned char>(n);
    std::memcpy(text + 1, static_cast<const char*>(message), n);
    const long answer = listWindow->AskBeforeClosing(text, kCloseHideButton, kCloseListButton, kCloseCancelButton);
    if (answer == cmdChoose2Other) {
      listWindow->Hide();
      return false;
    }
    if (answer != cmdChoose2First) return false;
  }
  if (!CloseSubWindows(quitting)) return false;
  // A list opened only for its prices has no view of its own to keep.
  if (listWindow) SaveColumns();
  bool unsaved = false;
  products->DoForEach([&unsaved](CDBObject* o) { unsaved = unsaved || IsUnsavedProduct(o); });
  if (unsaved) SetChanged(true);
  else if (GetChanged() && GetFile()) DoSave();
  if (GetChanged() && DemoRunning() && GetFile()) DoSave();
  return CMultiUserDoc::Close(quitting);
}

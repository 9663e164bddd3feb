#pragma once
// Price-list files made and opened as the program does, in a folder of the
// test's own, with the office's properties file around them: the save
// dialog answered with a chosen name, alerts recorded, and a reading of a
// file's records as another program would see them.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "documents/base/CBaseDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/SharedFilePrivs.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resources.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceListDefs.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/RecordFailure.h"
#include "tests/products/records/PriceRecordsFixture.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/files/FileRef.h"
#include "util/files/FileRefs.h"
#include "util/text/NumberText.h"

namespace recordstest {

// A price list of this test: no window, its own descriptor (as another
// program's would be when `own`).
class TestPriceList : public CPriceList {
 public:
  explicit TestPriceList(bool own = false) : own(own) {
    SetBuildsWindow(false);
    SetHidden(true);
  }
  bool BorrowFileRef() override { return own ? false : CPriceList::BorrowFileRef(); }
  bool own;
};

// The save dialog names the file `next`; without a name it is cancelled.
class PriceListDocs : public CDocumentServices {
 public:
  bool GetNewFileName(ConstStringPtr, OSType, plat::FSSpec* spec) override {
    if (next.empty()) return false;
    // A file not made yet still gets its place.
    (void)plat::PathToFSSpec(next, spec);
    return true;
  }
  bool ChooseTypeFile(OSType, plat::FSSpec*) override { return false; }
  CDocument* MatchDirectorDoc(const plat::FSSpec&, OSType) override { return nullptr; }
  bool GetToolBarRect(Rect*) override { return false; }
  std::filesystem::path next;
};

class PriceListTest : public PriceRecordsTest {
 protected:
  void SetUp() override {
    PriceRecordsTest::SetUp();
    SetDocumentServices(&docs);
    SetStandardDialogService(&alerts);
    plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
    plat::ClearAlertsShown();
    office->Users()->SetLocalUser(kLocalUser);
    CMultiUserDoc::SetLockWaitTicks(20'000'000);
    if (!plat::GetResource(FourCC("STR#"), kProdGroupNamesList)) {
      // The group names a new list starts with, ending at an empty one.
      const std::filesystem::path names = folder / "groupnames.json";
      std::ofstream(names) << R"([{"type": "STR#", "id": 3002, "name": "Group names",)"
                              R"( "data": ["No group", "Hardware", "paint", "Doors", "", "Never"]}])";
      ASSERT_EQ(plat::LoadResourceFile(names), plat::noErr);
    }
  }
  void TearDown() override {
    SetStandardDialogService(nullptr);
    SetDocumentServices(nullptr);
    PriceRecordsTest::TearDown();
  }

  plat::FSSpec ListSpec(const std::string& name) {
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / name, &spec);
    return spec;
  }
  FileRef ListRef(const std::string& name) {
    FileRef ref{};
    FSSpec2FileRef(ListSpec(name), &ref);
    return ref;
  }
  // A new list saved as `name`, as File › New makes it.
  template <class List = TestPriceList>
  std::unique_ptr<List> NewList(const std::string& name) {
    docs.next = folder / name;
    auto list = std::make_unique<List>();
    list->NewFile();
    docs.next.clear();
    return list;
  }
  template <class List = TestPriceList>
  std::unique_ptr<List> OpenList(const std::string& name, bool own = false) {
    auto list = std::make_unique<List>(own);
    plat::FSSpec spec = ListSpec(name);
    list->OpenFSFile(&spec);
    return list;
  }
  // The record ids of one type in the file, as the file's index holds them.
  std::vector<long> RecordIDs(const std::string& name, OSType type) {
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / name).string(), false));
    file.SetLockWait(20'000'000);
    FailRecordStatus(file.HoldFile(CRecordFile::LockKind::shared));
    FailRecordStatus(file.LoadIndex());
    std::vector<long> ids;
    for (const auto& entry : file.Index()->entries)
      if (entry.recordType == type) ids.push_back(long(entry.recordID));
    return ids;
  }
  // The local user's rights in the file's own rights record.
  void GrantLocalUser(const std::string& name, unsigned char rights) {
    auto* files = dynamic_cast<CSharedFilePrivs*>(office->Privileges()->GetFiles());
    ASSERT_NE(files, nullptr);
    CFilePrivUsers privs;
    privs.Entries() = {{.rights = kRightSee | kRightChange | kRightDelete, .user = kLocalUser + 1},
                       {.rights = rights, .user = kLocalUser}};
    files->WriteFilePrivs(ListRef(name), kPriceListFileType, &privs, false);
  }
  // The office's price types become these (name, id), in order.
  void SetOfficeTypes(const std::vector<std::pair<std::string, long>>& types) {
    CObjectList* list = Office()->GetPriceTypes();
    list->DisposeItems();
    for (const auto& [name, id] : types) list->Append(new CPriceType(name.c_str(), id));
  }
  static std::vector<std::string> GroupNames(CPriceList& list) {
    std::vector<std::string> names;
    for (long i = 1; i <= list.GetProdGroupList()->GetNumItems(); ++i)
      names.emplace_back(
          static_cast<const char*>(static_cast<CProdGroup*>(list.GetProdGroupList()->NthItem(i))->GetName()));
    return names;
  }
  static std::vector<long> SettingIDs(CObjectList* settings) {
    std::vector<long> ids;
    for (long i = 1; i <= settings->GetNumItems(); ++i)
      ids.push_back(static_cast<CDBEventObj*>(settings->NthItem(i))->GetDBElementID());
    return ids;
  }
  // The starting groups of a new list: items 2 on of list 3002 up to the
  // first empty one.
  static std::vector<std::string> StartingGroups() {
    std::vector<std::string> names;
    for (short i = 2; i <= 11; ++i) {
      const CString name = GetIndCString(kProdGroupNamesList, i);
      if (name.IsEmpty()) break;
      names.emplace_back(static_cast<const char*>(name));
    }
    return names;
  }
  static CPriceObject* NewProduct(const std::string& code, const std::string& name) {
    auto* product = new CPriceObject;
    product->SetProdCode(code.c_str());
    product->SetName(name.c_str());
    return product;
  }

  PriceListDocs docs;
  RecordAlerts alerts;
};

}  // namespace recordstest

#pragma once
// The mail store in a running application: the machine preferences, an
// application object whose properties file lies in the test's folder, the
// mail records registered and folder names of the test's own. Reads the
// store's folders back from its file as another program would.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "mail/records/CMailCentre.h"
#include "mail/records/MailRecords.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/FileLock.h"
#include "store/stream/CDBStream.h"
#include "tests/prefs/UserPrefsFixture.h"

namespace mailtest {

namespace fs = std::filesystem;

// Location: name, as the store's file holds its folders.
using FolderMap = std::map<long, std::string>;

// The folders of a store's file, read with a descriptor of their own.
inline FolderMap FoldersOnDisk(const fs::path& path, long* records = nullptr) {
  FolderMap out;
  CRecordFile file;
  FailRecordStatus(file.OpenFile(path.string(), false));
  plat::SInt32 count = 0;
  FailRecordStatus(file.CountRecords(kRecEMailFolder, &count));
  if (records) *records = count;
  for (plat::SInt32 n = 1; n <= count; ++n) {
    ObjRecord record;
    FailRecordStatus(file.GetIndRecordCopy(&record, kRecEMailFolder, n));
    CDBStream s(*record.data, long(plat::GetHandleSize(record.data)));
    CEMailFolder folder;
    folder.LoadDB(&s);
    out[folder.GetLocationID()] = StdString(folder.GetName());
    ForgetRecord(&record);
  }
  return out;
}

// A second program's side of a shared store: as user `user` it opens the
// store, adds a folder named `name` and saves. Answers the folder's new
// location, or "unsaved".
inline std::string AddFolderAsUser(unsigned long user, const char* name) {
  CMultiUserDoc::SetLocalUserNumber(user);
  CMailCentre* store = CMailCentre::GetMailCentre();
  auto* folder = new CEMailFolder(0, name);
  store->AddEMailFolder(folder);
  store->EMailFoldersChanged();
  if (!store->DoSave()) return "unsaved";
  return std::to_string(folder->GetLocationID());
}

class MailStoreTest : public prefstest::UserPrefsTest {
 protected:
  void SetUp() override {
    UserPrefsTest::SetUp();
    RegisterMailRecords();
    nlohmann::json names = nlohmann::json::array();
    for (int i = 1; i <= 39; ++i) names.push_back("");
    const std::pair<int, const char*> folderNames[] = {{28, "Received"}, {29, "Outbox"}, {30, "Drafts"}, {31, "Trash"},
                                                       {32, "Filed"},    {33, "Sent"},   {39, "Mine"}};
    for (const auto& [index, name] : folderNames) names[index - 1] = name;
    plat::AddResource({FourCC("STR#"), kFolderNameList, "", names});
    app = std::make_unique<CKeelixApp>();
    fs::create_directories(folder / "home");
    app->SetHomeFolder(folder / "home");
    app->SetPropsDoc(NewProps("Office Properties"));
  }
  void TearDown() override {
    CMailCentre::DisposeMailCentre();
    app->SetPropsDoc(nullptr);
    // The documents go before the application, which would delete the
    // directors it still lists.
    docs.clear();
    app.reset();
    plat::RemoveResource(FourCC("STR#"), kFolderNameList);
    UserPrefsTest::TearDown();
  }

  fs::path DefaultStore() const { return folder / "Mail Centre.mlc"; }

  // The store's folders in its list order, as "location name".
  static std::vector<std::string> ListOrder(CMailCentre* store) {
    std::vector<std::string> out;
    CObjectList* list = store->GetEMailFolderList();
    for (long i = 1; i <= list->GetNumItems(); ++i) {
      auto* f = static_cast<CEMailFolder*>(list->NthItem(i));
      out.push_back(std::to_string(f->GetLocationID()) + " " + StdString(f->GetName()));
    }
    return out;
  }

  // The copy the preferences' e-mail page makes of the folders the user
  // sees.
  static std::vector<EMailFolderEdit> PageCopy(CMailCentre* store) {
    std::vector<EMailFolderEdit> copy;
    for (long i = 1; i <= store->GetNumDisplayFolders(); ++i) {
      CEMailFolder* f = store->GetEMailFolderByDisplayIndex(i);
      copy.push_back({f->GetLocationID(), StdString(f->GetName())});
    }
    return copy;
  }

  std::unique_ptr<CKeelixApp> app;
};

// A store whose code reads the office user's preferences through the
// program's global, as the running program has them.
class MailStoreUserTest : public MailStoreTest {
 protected:
  void SetUp() override {
    MailStoreTest::SetUp();
    userPrefs = PrefsOf(app->GetPropsDoc());
    gUserPrefs = userPrefs;
  }
  void TearDown() override {
    gUserPrefs = nullptr;
    MailStoreTest::TearDown();
  }
  CUserPrefs* userPrefs = nullptr;
};

// Two programs at one store: each waits for the other's hold rather than
// call the file busy.
class MailStoreTwoProgramsFixture : public MailStoreTest {
 protected:
  void SetUp() override {
    MailStoreTest::SetUp();
    CMultiUserDoc::SetLockWaitTicks(20'000'000);
  }
  void TearDown() override {
    CMultiUserDoc::SetLockWaitTicks(recfile::kDefaultLockWaitTicks);
    MailStoreTest::TearDown();
  }
};

}  // namespace mailtest

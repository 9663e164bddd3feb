#pragma once
// Customer files on disk for the tests of a customer's file, its document
// and its history: a folder of the test's own, customer files of their
// own and contact-group files with customers in sub-files, written through
// the customer document as the program writes them.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CMemo.h"
#include "documents/shared/CSubFileRec.h"
#include "framework/app/AppGlobals.h"
#include "platform/files/Files.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/RecordFailure.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"

namespace recordstest {

namespace fs = std::filesystem;

struct MemoSpec {
  const char* subject;
  long long date;
  bool done;
};

class CustomerFilesTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    // Summaries are read back with the customer's real packed entry.
    SetPackedEntryMaker([] { return new CCustHandle; });
    std::string pattern = (fs::temp_directory_path() / "vq-custfiles-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // Files are made as this program makes them.
    signature = gSignature;
    gSignature = kCustCreator;
  }
  void TearDown() override {
    gSignature = signature;
    std::error_code ec;
    fs::remove_all(folder, ec);
    RecordsTest::TearDown();
  }

  plat::FSSpec Spec(const std::string& name) {
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / name, &spec);
    return spec;
  }
  FileRef Ref(const std::string& name) {
    FileRef ref{};
    FSSpec2FileRef(Spec(name), &ref);
    return ref;
  }

  // Fills a new full customer: its name, one address with a contact, and
  // the memos.
  static void Fill(CCustomer* customer, const std::string& name, const std::vector<MemoSpec>& memos) {
    customer->SetName(name.c_str());
    customer->SetContactLast(("Contact of " + name).c_str(), 1);
    for (const MemoSpec& m : memos) {
      auto* memo = new CMemo;
      memo->SetNotes(m.subject);
      memo->SetDate(m.date);
      memo->SetDone(m.done ? 1 : 0);
      customer->AppendMemo(memo);
    }
  }

  // A customer file of its own, saved as the program saves a new customer.
  void MakeOwnFile(const std::string& name, const std::vector<MemoSpec>& memos = {}) {
    auto* customer = new CCustomer(false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    Fill(customer, name, memos);
    plat::FSSpec spec = Spec(name);
    ASSERT_TRUE(doc.DoSaveAs(&spec));
  }

  // An empty contact-group file.
  void MakeGroupFile(const std::string& name) {
    CMultiUserDoc group(0, 0, kGroupFileType);
    group.SetBuildsWindow(false);
    plat::FSSpec spec = Spec(name);
    ASSERT_TRUE(group.DoSaveAs(&spec));
  }

  // A customer in sub-file `sub` of the group file.
  void AddGroupCustomer(const std::string& group, long sub, const std::string& name,
                        const std::vector<MemoSpec>& memos = {}) {
    auto* customer = new CCustomer(nullptr, sub, false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    Fill(customer, name, memos);
    plat::FSSpec spec = Spec(group);
    ASSERT_TRUE(doc.DoSaveAs(&spec));
  }

  // The customer as a list shows it: its file reference only.
  std::unique_ptr<CCustomer> Listed(const std::string& file, long sub = 0) {
    FileRef ref = Ref(file);
    return std::make_unique<CCustomer>(&ref, sub, true);
  }

  // The record file, or one of its sub-files, read as it is on disk.
  void OpenForReading(CRecordFile* file, const std::string& name, long sub) {
    FailRecordStatus(file->OpenFile((folder / name).string(), false));
    if (sub) {
      plat::SInt32 offset = -1, length = -1;
      FailRecordStatus(file->FindRecord(kSubFileRecordType, plat::SInt32(sub), &offset, &length));
      file->SetBaseOffset(plat::SInt32(offset + kSubFileHeaderBytes), plat::SInt32(length - kSubFileHeaderBytes));
    }
    // Under the file's shared lock, as the program reads it: other threads
    // may be committing meanwhile, and an index read between their writes
    // is torn. The lock goes with the file.
    file->SetLockWait(20'000'000);
    FailRecordStatus(file->HoldFile(CRecordFile::LockKind::shared));
    FailRecordStatus(file->LoadIndex());
  }

  // The ids of the records of a type, in the file or in one of its
  // sub-files.
  std::vector<long> RecordIDs(const std::string& name, OSType type, long sub = 0) {
    CRecordFile file;
    OpenForReading(&file, name, sub);
    std::vector<long> ids;
    for (const auto& entry : file.Index()->entries)
      if (entry.recordType == type) ids.push_back(long(entry.recordID));
    return ids;
  }

  // The summary record of a customer's file or sub-file.
  std::unique_ptr<CCustomerSummary> ReadSummary(const std::string& name, long sub = 0) {
    auto customer = Listed(name, sub);
    CCustInfo doc(customer.get(), 0, false, true, false);
    plat::FSSpec spec = Spec(name);
    doc.MakeQuietFile(&spec, false);
    auto summary = std::make_unique<CCustomerSummary>();
    if (!doc.Read1Object(summary.get())) return nullptr;
    return summary;
  }

  fs::path folder;
  OSType signature = 0;
};

// A customer of `ref` (sub-file `sub`, 0 for a file of its own) named
// `name`, listed at list depth in `doc` as an index lists it; a file of its
// own is registered with the application too.
inline CCustomer* ListCustomerEntry(CCustomerDoc* doc, CKeelixApp* app, const FileRef& ref, long sub,
                                    const std::string& name) {
  CCustomer full(false);
  full.GetHeader()->SetName(name.c_str());
  auto* customer = new CCustomer(&ref, sub, true);
  customer->SetListData(new CCustHandle(&full));
  customer->SetDataDepth(kCustDepthListEntry);
  doc->AddCustomer(customer);
  if (sub == 0) {
    CustFileEntry entry;
    SetFileRef(&entry.ref, ref);
    app->GetCustomerFiles()->Add(&entry);
  }
  return customer;
}

}  // namespace recordstest

#pragma once
// A small shared document for the tests of the shared record file: a list
// of records with string ids and names and a list of plain records, in a
// running application whose standard dialogs a scripted user answers. A
// document with its own path stands for another program on the same file:
// its own descriptor and its own lock.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/LogWindow.h"
#include "platform/clock/Ticks.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "documents/shared/CMultiUserDoc.h"
#include "store/objects/ObjectTypeNames.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/RecordFailure.h"
#include "tests/platform/resources/ForkBytes.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "util/dates/DateTime.h"

namespace mutest {

using namespace objtest;
namespace fs = std::filesystem;

constexpr OSType kCardFileType = FourCC("VQtc");

class CardDoc : public CMultiUserDoc {
 public:
  explicit CardDoc(bool ownPath = true) : CMultiUserDoc(false, 0, kCardFileType), ownPath(ownPath) {
    SetBuildsWindow(false);
    SetHidden(true);
    named.SetMasterProc(MakeObject);
    plain.SetMasterProc(MakeObject);
    RegisterObjsList(&named, kTagNamed, true);
    RegisterObjsList(&plain, kTagPlain, true);
  }
  // Another program does not borrow this program's path.
  bool BorrowFileRef() override { return ownPath ? false : CMultiUserDoc::BorrowFileRef(); }
  bool WarnUpdateFile(plat::FSSpec*) override {
    ++warnings;
    return allowUpdate;
  }
  // Called before each record read, with the record's type: a test moves
  // files about at the moment the document reads.
  bool GetRecordCopy(ObjRecord* record, OSType type, long id) override {
    if (beforeRead) beforeRead(type);
    return CMultiUserDoc::GetRecordCopy(record, type, id);
  }
  std::function<void(OSType)> beforeRead;
  void StorePrefs(CDBStream* s) override { s->StoreLong(prefsValue); }
  void LoadPrefs(CDBStream* s) override { s->LoadLong(&prefsValue); }

  NamedRecord* Named(const char* id) { return static_cast<NamedRecord*>(named.FindObjectByID(id)); }
  NamedRecord* AddNamed(const char* id, long number) {
    auto* r = new NamedRecord(id, id, number);
    named.Append(r);
    return r;
  }
  using CMultiUserDoc::records;

  CObjectList named{true, true, false, false};
  CObjectList plain{true, true, false, false};
  bool ownPath;
  bool allowUpdate = true;
  int warnings = 0;
  long prefsValue = 0;
};

// What reaches the error log window.
class LogCapture : public LogWindowSink {
 public:
  void Open() override {}
  void Append(std::string_view entry, std::string_view) override { entries.emplace_back(entry); }
  std::vector<std::string> entries;
};

// The record with string id `id` in the file, read as another program
// would: its stamp, its number, whether it is there.
struct OnDisk {
  bool found = false;
  long id = 0;
  unsigned long stamp = 0;
  long number = 0;
  std::vector<unsigned char> bytes;
};

class MultiDocTest : public uitest::StandardDialogsTest {
 protected:
  void SetUp() override {
    StandardDialogsTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/store.json"), plat::noErr);
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/application.json"), plat::noErr);
    std::string pattern = (fs::temp_directory_path() / "vq-multi-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    SetLogWindowSink(&log);
    SetObjectDescriber(kTagNamed, [](CDBResObject* r) {
      return std::string(static_cast<const char*>(static_cast<NamedRecord*>(r)->GetStringID()));
    });
    CMultiUserDoc::SetLocalUserNumber(0);
  }
  void TearDown() override {
    SetObjectDescriber(kTagNamed, {});
    SetDateTimeSource({});
    SetLogWindowSink(nullptr);
    CMultiUserDoc::SetLockWaitTicks(recfile::kDefaultLockWaitTicks);
    StandardDialogsTest::TearDown();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  plat::FSSpec Spec(const std::string& name) {
    plat::FSSpec spec;
    plat::PathToFSSpec(folder / name, &spec);
    return spec;
  }
  // A new shared file holding a named record for each id (numbered 1, 2, …).
  std::unique_ptr<CardDoc> NewFile(const std::string& name, std::initializer_list<const char*> ids) {
    auto doc = std::make_unique<CardDoc>();
    long n = 0;
    for (const char* id : ids) doc->AddNamed(id, ++n);
    plat::FSSpec spec = Spec(name);
    EXPECT_TRUE(doc->DoSaveAs(&spec));
    return doc;
  }
  std::unique_ptr<CardDoc> Open(const std::string& name, bool ownPath = true) {
    auto doc = std::make_unique<CardDoc>(ownPath);
    plat::FSSpec spec = Spec(name);
    doc->OpenFSFile(&spec);
    return doc;
  }
  // Edits the listed record's number and marks it changed.
  static NamedRecord* Edit(CardDoc& doc, const char* id, long number) {
    NamedRecord* r = doc.Named(id);
    EXPECT_NE(r, nullptr) << id;
    if (!r) return nullptr;
    r->number = number;
    r->SetResState(kResStateChanged, true);
    return r;
  }
  OnDisk Read(const std::string& name, const char* id) {
    OnDisk out;
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / name).string(), false));
    plat::SInt32 count = 0;
    FailRecordStatus(file.CountRecords(kTypeNamed, &count));
    for (plat::SInt32 n = 1; n <= count; ++n) {
      ObjRecord record;
      FailRecordStatus(file.GetIndRecordCopy(&record, kTypeNamed, n));
      CDBStream s(*record.data, long(plat::GetHandleSize(record.data)));
      NamedRecord r;
      try {
        r.LoadDB(&s);
      } catch (const CException&) {
        ForgetRecord(&record);
        continue;
      }
      if (std::string(static_cast<const char*>(r.GetStringID())) == id) {
        out.found = true;
        out.id = record.id;
        out.stamp = r.GetResTimeStamp();
        out.number = r.number;
        out.bytes.assign(*record.data, *record.data + plat::GetHandleSize(record.data));
      }
      ForgetRecord(&record);
    }
    return out;
  }
  // The ids of the records of a type, in index order.
  std::vector<long> RecordIDs(const std::string& name, OSType type) {
    std::vector<long> ids;
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / name).string(), false));
    plat::SInt32 count = 0;
    FailRecordStatus(file.CountRecords(type, &count));
    for (plat::SInt32 n = 1; n <= count; ++n) {
      plat::SInt32 offset = 0, length = 0, id = 0;
      FailRecordStatus(file.FindIndRecord(type, n, &offset, &length, &id));
      ids.push_back(id);
    }
    return ids;
  }
  bool LogHas(const std::string& part) const {
    for (const std::string& e : log.entries)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }
  // Fixes the clock the stamps come from.
  static void SetNow(unsigned long seconds) {
    SetDateTimeSource([seconds] { return LongDateTime(seconds); });
  }
  static std::string ListText(short list, short index) { return StandardDialogsTest::ListText(list, index); }

  fs::path folder;
  LogCapture log;
};

// A resource fork in the classic layout and the AppleDouble file that
// carries it beside a file ("._name").
struct ForkResource {
  OSType type;
  short id;
  std::string data;
};

using forkbytes::AppleDouble;
using forkbytes::U16;
using forkbytes::U32;

inline std::string ResourceFork(const std::vector<ForkResource>& list) {
  std::vector<forkbytes::Res> resources;
  for (const ForkResource& r : list) resources.push_back({r.type, r.id, "", r.data});
  return forkbytes::Fork(resources);
}

inline std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace mutest

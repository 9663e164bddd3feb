// Stored objects kept one to a record of a record file, loaded back into a
// list with one walk over the index, with the record layer's failures raised
// through the framework.

#include <gtest/gtest.h>

#include "ObjectTestSupport.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/RecordFailure.h"
#include "tests/store/recordfile/RecordFileTestSupport.h"

namespace record_file_list_test {

using namespace objtest;

class RecordFileList : public rftest::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    FailRecordStatus(file.CreateFile(PathOf("objects.dat")));
    list.SetMasterProc(MakeObject);
  }

  // Writes the record into a record of its type under a new id.
  void Save(CDBResObject* record) {
    plat::SInt32 id = 0;
    FailRecordStatus(file.GetUniqueRecordID(record->GetResType(), nullptr, &id));
    record->SetResID(id);
    CDBStream s(kStreamVersion);
    record->StoreDB(&s);
    rftest::Rec r(record->GetResType(), id, Payload(s).empty() ? Bytes{} : AllBytes(s));
    FailRecordStatus(file.AddRecord(&r));
  }

  // Every record of the type, made by the list's factory from its class tag.
  void LoadAll(OSType type) {
    FailRecordStatus(file.HoldFile(CRecordFile::LockKind::shared));
    CRecordFile::Cursor cursor;
    ObjRecord record;
    try {
      for (bool found = true;;) {
        FailRecordStatus(file.NextRecordCopy(&record, type, &cursor, &found));
        if (!found) break;
        const plat::UInt32 stamp = file.GetRecTimeStamp(&record);
        CDBStream s(record.data, true);
        record.data = nullptr;  // the stream has it now
        unsigned char tag[2] = {};
        s.LookNextPart(tag, sizeof tag);
        CDBObject* object = list.AppendNewObject(static_cast<unsigned short>(tag[0] << 8 | tag[1]));
        if (!object) FailStore(kErrUnknownTagLoading);
        auto* loaded = static_cast<CDBResObject*>(object->GetBasedOn(kClassCDBResObject));
        loaded->LoadDB(&s);
        loaded->SetResID(record.id);
        loaded->SetResType(type);
        EXPECT_EQ(loaded->GetResTimeStamp(), stamp);
      }
    } catch (...) {
      ForgetRecord(&record);
      (void)file.ReleaseFile();
      throw;
    }
    FailRecordStatus(file.ReleaseFile());
  }

  CRecordFile file;
  CObjectList list{true, true, false, false};
};

TEST_F(RecordFileList, ListLoadsFromRecordsWithOneWalk) {
  file.SetUserNumber(3);
  NamedRecord a("a", "Ann", 1), b("b", "Bo", 2), c("c", "Cy", 3);
  PlainRecord other;
  a.SetResTimeStamp(0x11111111);
  b.SetResTimeStamp(0x22222222);
  c.SetResTimeStamp(0x33333333);
  for (CDBResObject* r : std::initializer_list<CDBResObject*>{&a, &other, &b, &c}) Save(r);
  ASSERT_TRUE(file.RemoveRecord(kTypeNamed, b.GetResID()).Ok());

  LoadAll(kTypeNamed);
  EXPECT_EQ(Ids(list), (std::vector<std::string>{"a", "c"}));
  auto* loadedC = static_cast<NamedRecord*>(list.NthItem(2));
  EXPECT_EQ(loadedC->GetResID(), c.GetResID());
  EXPECT_EQ(loadedC->GetResID() >> 24, 3);  // the user's number
  EXPECT_EQ(loadedC->GetResType(), kTypeNamed);
  EXPECT_EQ(loadedC->number, 3);
  EXPECT_STREQ(loadedC->GetName(), "Cy");
  EXPECT_EQ(list.FindObjectByID("a"), list.NthItem(1));
}

TEST_F(RecordFileList, RecordLayerFailuresArrive) {
  NamedRecord a("a", "", 1);
  Save(&a);
  try {
    Save(&a);  // a fresh id each time: no clash
  } catch (const CException&) {
    ADD_FAILURE() << "a second save under a new id failed";
  }
  rftest::Rec duplicate(kTypeNamed, a.GetResID(), Bytes{0, 0, 0, 80});
  EXPECT_EQ(FailureOf([&] { FailRecordStatus(file.AddRecord(&duplicate)); }), kErrRecordExists);
  EXPECT_EQ(FailureOf([&] { FailRecordStatus(file.RemoveRecord(kTypePlain, 12345)); }), kErrRecordMissing);
}

}  // namespace record_file_list_test

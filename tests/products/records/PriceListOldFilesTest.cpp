// Price-list files of older versions, as those versions left them: records
// written in their old layouts into a list file whose header carries the old
// version. Opening one of version 34 turns the products' references to the
// old element ids into record ids; opening one of version 47 or older with
// a window compacts the products' and groups' type settings.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/records/CatalogueIds.h"
#include "catalogue/records/CProductIcon.h"
#include "store/objects/StoreIds.h"
#include "tests/products/records/PriceListFixture.h"
#include "tests/products/records/PriceListTestWindow.h"
#include "tests/store/recordfile/RecordFileTestSupport.h"

namespace recordstest {
namespace price_list_old_files_test {

using OldRecord = std::tuple<OSType, long, Bytes>;  // type, record id, bytes with the version word

// The per-type fields of a product up to version 47.
struct OldProductFields {
  const char* account;
  double fixedSell;
  short mode;
  double margin;
};

// A product's record of `version` (34 to 47): the header of its version,
// then icon and group ids and the old per-type fields; nothing in its lists.
Bytes OldProduct(long version, const std::string& code, long icon, long group, const OldProductFields& fields = {}) {
  const Bytes head = version >= kObjectFormVersion ? CodedPart(kTagPriceObject, code, code, 7)
                                                   : Cat({Tag(kTagPriceObject), Z(code), Z(code), Word(7)});
  Bytes b = Cat({Word((unsigned long)version), head, Word((unsigned long)icon), Word((unsigned long)group), Z(""),
                 Z(""), Z(""), Z(fields.account ? fields.account : ""), Word(0), DoubleBytes(0),
                 DoubleBytes(fields.fixedSell), Short((unsigned short)fields.mode), DoubleBytes(fields.margin),
                 Word(0), Hex("00 00")});
  if (version >= 41) b = Cat({b, Hex("00")});  // no taxes
  if (version >= 44) b = Cat({b, Hex("00")});  // no stock events
  if (version >= 45) b = Cat({b, Hex("00")});  // no variations
  return b;
}

// A group's record of `version` (34 to 47); before 35 the header carries
// the group's element id.
Bytes OldGroup(long version, long elementID, const std::string& name, double margin = 1.0,
               const std::string& account = "") {
  const Bytes head = version >= kObjectFormVersion ? NamedPart(kTagProdGroup, name, 7)
                                                   : Cat({Tag(kTagProdGroup), Word((unsigned long)elementID), Z(name), Word(7)});
  Bytes b = Cat({Word((unsigned long)version), head, Word(0), DoubleBytes(margin), Z(account)});
  if (version >= 41) b = Cat({b, Hex("00")});  // no taxes
  return b;
}

// An icon's record of version 34: its element id in the header, six empty
// parts.
Bytes OldIcon(long elementID) {
  Bytes b = Cat({Word(34), Tag(kTagProductIcon), Word((unsigned long)elementID), Word(7)});
  for (int part = 0; part < 6; ++part) b = Cat({b, Word(0)});
  return b;
}

template <class T>
Bytes Current(T& object) {
  return Cat({Word((unsigned long)kStreamVersion), Stored(object)});
}

class PriceListOldFilesTest : public PriceListTest {
 protected:
  void SetUp() override {
    PriceListTest::SetUp();
    SetPriceListWindowMaker(MakeTestWindow);
    SetOfficeTypes({{"Trade", 9}});
  }
  void TearDown() override {
    SetPriceListWindowMaker(nullptr);
    LastTestWindow() = nullptr;
    PriceListTest::TearDown();
  }

  // A list file holding `records` in place of a new list's groups, its
  // header saying `version`.
  void MakeOldFile(const std::string& name, long version, const std::vector<OldRecord>& records) {
    NewList(name).reset();
    const std::vector<long> groups = RecordIDs(name, kRecProdGroup);
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / name).string(), true));
    file.SetLockWait(20'000'000);
    for (long id : groups) FailRecordStatus(file.RemoveRecord(kRecProdGroup, plat::SInt32(id)));
    for (const auto& [type, id, data] : records) {
      ObjRecord r;
      file.MakeRecord(&r, type, plat::SInt32(id), rftest::HandleOf(data));
      FailRecordStatus(file.AddRecord(&r));
      ForgetRecord(&r);
    }
    FailRecordStatus(file.SetFileVersion(plat::SInt32(version)));
    file.CloseFile();
  }
  std::unique_ptr<TestPriceList> OpenWithWindow(const std::string& name) {
    auto list = std::make_unique<TestPriceList>();
    list->SetBuildsWindow(true);
    plat::FSSpec spec = ListSpec(name);
    list->OpenFSFile(&spec);
    return list;
  }
  // A record as the file holds it: its stream version, and the product it
  // reads as.
  std::pair<long, std::unique_ptr<CPriceObject>> StoredProduct(const std::string& name, long id) {
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / name).string(), false));
    file.SetLockWait(20'000'000);
    FailRecordStatus(file.HoldFile(CRecordFile::LockKind::shared));
    ObjRecord r;
    FailRecordStatus(file.GetRecordCopy(&r, kRecPriceObject, plat::SInt32(id)));
    if (!r.data) return {0, nullptr};
    CDBStream stream(r.data, true);
    r.data = nullptr;
    auto product = std::make_unique<CPriceObject>();
    product->LoadDB(&stream);
    return {stream.GetVersionNum(), std::move(product)};
  }
  static CProdGroup* Group(CPriceList& list, const std::string& name) {
    for (long i = 1; i <= list.GetProdGroupList()->GetNumItems(); ++i) {
      auto* group = static_cast<CProdGroup*>(list.GetProdGroupList()->NthItem(i));
      if (std::string(group->GetName()) == name) return group;
    }
    return nullptr;
  }
};

// ---- Version 34: element ids become record ids.

TEST_F(PriceListOldFilesTest, AVersion34FileTurnsTheProductsOldElementIdsIntoRecordIdsAndSavesThem) {
  // Icon and group element ids overlap each other and the record ids, so
  // that a look-up in the wrong list or by the wrong id shows.
  MakeOldFile("Old", 34,
              {{kResTypeProductIcon, 21, OldIcon(5)},
               {kResTypeProductIcon, 22, OldIcon(6)},
               {kRecProdGroup, 31, OldGroup(34, 0, "")},
               {kRecProdGroup, 32, OldGroup(34, 5, "Doors")},
               {kRecProdGroup, 33, OldGroup(34, 9, "Tiles")},
               {kRecPriceObject, 41, OldProduct(34, "P-1", 5, 9)},
               {kRecPriceObject, 42, OldProduct(34, "P-2", 6, 5)},
               {kRecPriceObject, 43, OldProduct(34, "P-3", 22, 33)},
               {kRecPriceObject, 44, OldProduct(34, "P-4", 0, 0)}});
  struct Case {
    long record;
    const char* code;
    long icon, group;  // record ids afterwards
  };
  const Case cases[] = {
      {41, "P-1", 21, 33},
      {42, "P-2", 22, 32},
      {43, "P-3", 0, 0},  // record ids that were no element ids name nothing
      {44, "P-4", 0, 0},
  };

  auto list = OpenList("Old");
  EXPECT_EQ(list->GetFileVersion(), 34);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto* product = static_cast<CPriceObject*>(list->FindByCode(c.code));
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->GetIconID(), c.icon);
    EXPECT_EQ(product->GetGroupID(), c.group);
  }
  std::map<long, long> elementIDs;  // record id -> element id
  for (CObjectList* objects : std::initializer_list<CObjectList*>{list->GetIconsList(), list->GetProdGroupList()})
    for (long i = 1; i <= objects->GetNumItems(); ++i) {
      auto* record = static_cast<CDBResObject*>(objects->NthItem(i));
      elementIDs[record->GetResID()] = record->GetDBElementID();
    }
  EXPECT_EQ(elementIDs, (std::map<long, long>{{21, 21}, {22, 22}, {31, 31}, {32, 32}, {33, 33}}));
  EXPECT_EQ(static_cast<CProductIcon*>(list->GetIconsList()->FindObjectByID(21))->GetResID(), 21)
      << "the icons are found by their record ids";

  // The products went to the file at once, in the current layout.
  list.reset();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto [version, stored] = StoredProduct("Old", c.record);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(version, kStreamVersion);
    EXPECT_EQ(stored->GetIconID(), c.icon);
    EXPECT_EQ(stored->GetGroupID(), c.group);
  }
}

// ---- Version 47 and older: the type settings are compacted.

TEST_F(PriceListOldFilesTest, AVersion47FileCompactsEverySettingAndMarksEveryProductAndGroupChanged) {
  // Besides records of the old layout, one group and one product already of
  // the current layout: only the conversion marks those changed.
  CProdGroup paint(CString("Paint"));
  auto* paintSetting = new CPrGroupTypeSetting;
  paintSetting->SetElementID(9);
  paint.GetPrGroupTypeSettings()->Append(paintSetting);  // margin 1.0, no account: the list's
  CPriceObject current;
  current.SetProdCode("P-3");
  auto* currentSetting = new CProdTypeSetting;
  currentSetting->SetElementID(9);
  current.GetProdTypeSettings()->Append(currentSetting);  // the list's margin

  const std::vector<OldRecord> records = {
      {kRecProdGroup, 31, OldGroup(47, 0, "")},
      {kRecProdGroup, 32, OldGroup(47, 0, "Tiles", 0.25, "4000")},
      {kRecProdGroup, 33, Current(paint)},
      {kRecPriceObject, 41, OldProduct(47, "P-1", 0, 32, {"4000", 0, kRetailOwnMargin, 0.3})},
      {kRecPriceObject, 42, OldProduct(47, "P-2", 0, 32, {"", 0, kRetailListMargin, 0})},
      {kRecPriceObject, 43, Current(current)},
  };
  struct Case {
    const char* name;
    long version;
    bool window;
    bool compacts;
  };
  const Case cases[] = {
      {"version 47 with a window", 47, true, true},
      {"version 41 with a window", 41, true, true},
      {"version 48 with a window", 48, true, false},
      {"version 47 without a window", 47, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeOldFile(c.name, c.version, records);
    auto list = c.window ? OpenWithWindow(c.name) : OpenList(c.name);
    ASSERT_EQ(list->GetFileVersion(), c.version);

    CProdGroup* tiles = Group(*list, "Tiles");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(SettingIDs(tiles->GetPrGroupTypeSettings()), std::vector<long>{0})
        << "the old fields are the setting of price type 0 and differ from the list's";
    EXPECT_EQ(tiles->GetMargin(0), 0.25);
    EXPECT_EQ(std::string(tiles->GetMyAccountCode(0)), "4000");
    auto* p1 = static_cast<CPriceObject*>(list->FindByCode("P-1"));
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(SettingIDs(p1->GetProdTypeSettings()), std::vector<long>{0});

    // Settings that say what the list says go.
    CProdGroup* unnamed = Group(*list, "");
    CProdGroup* paintRead = Group(*list, "Paint");
    auto* p2 = static_cast<CPriceObject*>(list->FindByCode("P-2"));
    auto* p3 = static_cast<CPriceObject*>(list->FindByCode("P-3"));
    ASSERT_TRUE(unnamed && paintRead && p2 && p3);
    EXPECT_EQ(unnamed->HasPrGroupTypeSettings(), !c.compacts);
    EXPECT_EQ(paintRead->HasPrGroupTypeSettings(), !c.compacts);
    EXPECT_EQ(p2->HasProdTypeSettings(), !c.compacts);
    EXPECT_EQ(p3->HasProdTypeSettings(), !c.compacts);

    // Records of the old layout are written anew either way; the current
    // ones only after the conversion.
    for (CDBResObject* old : std::initializer_list<CDBResObject*>{tiles, unnamed, p1, p2})
      EXPECT_TRUE(old->GetResState(kResStateChanged));
    EXPECT_EQ(paintRead->GetResState(kResStateChanged), c.compacts);
    EXPECT_EQ(p3->GetResState(kResStateChanged), c.compacts);
  }
}

}  // namespace price_list_old_files_test
}  // namespace recordstest

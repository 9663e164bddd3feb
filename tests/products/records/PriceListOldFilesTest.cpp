// Price-list files of older versions, as those versions left them: records
// written in their old layouts into a list file whose header carries the old
// version. Opening one of version 34 turns the products' references to the
// old element ids into record ids; opening one of version 47 or older with
// a window compacts the products' and groups' type settings.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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

    // The old fields are the setting of price type 0, renumbered to the
    // office's first type (also in a file whose header is newer than its
    // records, as a program stopped while converting leaves it).
    const long typeID = 9;
    CProdGroup* tiles = Group(*list, "Tiles");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(SettingIDs(tiles->GetPrGroupTypeSettings()), std::vector<long>{typeID})
        << "the old fields differ from the list's";
    EXPECT_EQ(tiles->GetMargin(typeID), 0.25);
    EXPECT_EQ(std::string(tiles->GetMyAccountCode(typeID)), "4000");
    auto* p1 = static_cast<CPriceObject*>(list->FindByCode("P-1"));
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(SettingIDs(p1->GetProdTypeSettings()), std::vector<long>{typeID});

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

    // Records of the old layout are written anew either way: renumbered
    // ones at once (and again after a compaction), the others at the next
    // save; the current ones only after the conversion.
    const bool writtenAtOpening = !c.compacts;
    for (CDBResObject* old : std::initializer_list<CDBResObject*>{tiles, unnamed, p1, p2})
      EXPECT_EQ(old->GetResState(kResStateChanged), !writtenAtOpening);
    if (writtenAtOpening) {
      auto [version, stored] = StoredProduct(c.name, 41);
      ASSERT_NE(stored, nullptr);
      EXPECT_EQ(version, kStreamVersion);
      EXPECT_EQ(SettingIDs(stored->GetProdTypeSettings()), std::vector<long>{9});
    }
    EXPECT_EQ(paintRead->GetResState(kResStateChanged), c.compacts);
    EXPECT_EQ(p3->GetResState(kResStateChanged), c.compacts);
  }
}

// ---- Version 47 and older: the settings of price type 0 are renumbered.

// A program killed at its n-th record write while it opens an old file:
// before the write, or after it and before the write is committed.
class KilledOpeningList : public TestPriceList {
 public:
  KilledOpeningList(int at, bool afterWrite) : at(at), afterWrite(afterWrite) {}
  // The products and groups.
  void ActionEdit(CDBResObject* object, ObjRecord* record) override {
    Before();
    TestPriceList::ActionEdit(object, record);
    After();
  }
  // The definitions.
  void Edit1Object(CDBResObject* object, bool recordHappening) override {
    Before();
    TestPriceList::Edit1Object(object, recordHappening);
    After();
  }
  void Before() {
    if (++edits == at && !afterWrite) ::raise(SIGKILL);
  }
  void After() {
    if (edits == at && afterWrite) ::raise(SIGKILL);
  }
  int at;
  bool afterWrite;
  int edits = 0;
};

TEST_F(PriceListOldFilesTest, AProgramKilledWhileItRenumbersAnOldFilesSettingsLeavesAFileThatOpensWhole) {
  const std::vector<OldRecord> records = {
      {kRecProdGroup, 31, OldGroup(47, 0, "")},
      {kRecProdGroup, 32, OldGroup(47, 0, "Tiles", 0.25, "4000")},
      {kRecPriceObject, 41, OldProduct(47, "P-1", 0, 32, {"4000", 0, kRetailOwnMargin, 0.3})},
      {kRecPriceObject, 42, OldProduct(47, "P-2", 0, 32, {"4100", 0, kRetailOwnMargin, 0.4})},
  };
  // Each record's setting, under whichever id it has.
  const auto expectWhole = [](CPriceObject& product, double margin) {
    ASSERT_EQ(product.GetProdTypeSettings()->GetNumItems(), 1);
    auto* setting = static_cast<CProdTypeSetting*>(product.GetProdTypeSettings()->NthItem(1));
    EXPECT_TRUE(setting->GetID() == 0 || setting->GetID() == 9) << setting->GetID();
    EXPECT_EQ(setting->GetMargin(), margin);
  };
  // The four records are written.
  for (int at = 1; at <= 4; ++at) {
    for (bool afterWrite : {false, true}) {
      SCOPED_TRACE(std::to_string(at) + (afterWrite ? " after its write" : " before its write"));
      const std::string name = "Killed " + std::to_string(at) + (afterWrite ? "b" : "a");
      MakeOldFile(name, 47, records);
      const pid_t pid = ::fork();
      if (pid == 0) {
        KilledOpeningList list(at, afterWrite);
        plat::FSSpec spec = ListSpec(name);
        try {
          list.OpenFSFile(&spec);
        } catch (...) {
        }
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the program died where it was meant to";

      // Every record reads, converted or not yet.
      for (auto [id, margin] : {std::pair{41L, 0.3}, std::pair{42L, 0.4}}) {
        auto [version, stored] = StoredProduct(name, id);
        ASSERT_NE(stored, nullptr);
        expectWhole(*stored, margin);
      }
      // Opened again, the list is whole and converted.
      auto list = OpenList(name);
      for (auto [code, margin] : {std::pair{"P-1", 0.3}, std::pair{"P-2", 0.4}}) {
        auto* product = static_cast<CPriceObject*>(list->FindByCode(code));
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(SettingIDs(product->GetProdTypeSettings()), std::vector<long>{9});
        expectWhole(*product, margin);
      }
      CProdGroup* tiles = Group(*list, "Tiles");
      ASSERT_NE(tiles, nullptr);
      EXPECT_EQ(tiles->GetMargin(9), 0.25);
      list.reset();
      auto [version, stored] = StoredProduct(name, 41);
      ASSERT_NE(stored, nullptr);
      EXPECT_EQ(SettingIDs(stored->GetProdTypeSettings()), std::vector<long>{9}) << "written by the second opening";
    }
  }
}

TEST_F(PriceListOldFilesTest, AUserWhoMayNotChangeTheFileRenumbersAnOldFilesSettingsWithoutWritingThem) {
  MakeOldFile("Old", 47, {{kRecProdGroup, 31, OldGroup(47, 0, "")},
                          {kRecPriceObject, 41, OldProduct(47, "P-1", 0, 31, {"4000", 0, kRetailOwnMargin, 0.3})}});
  GrantLocalUser("Old", kRightSee);
  auto list = OpenList("Old");
  auto* product = static_cast<CPriceObject*>(list->FindByCode("P-1"));
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(SettingIDs(product->GetProdTypeSettings()), std::vector<long>{9});
  list.reset();
  auto [version, stored] = StoredProduct("Old", 41);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(version, 47) << "the file as it was";
  EXPECT_EQ(SettingIDs(stored->GetProdTypeSettings()), std::vector<long>{0});
}

}  // namespace price_list_old_files_test
}  // namespace recordstest

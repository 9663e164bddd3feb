// The product group record: its stored form in the newest layout and every
// older one, damaged records, deep copies and the per-type values of its
// own settings.

#include <memory>
#include <string>

#include "platform/resources/Resources.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/records/CSalesTax.h"
#include "tests/products/records/PriceRecordsFixture.h"
#include "tests/products/records/ProductRecordsFixture.h"

namespace recordstest {
namespace c_prod_group_test {

using ProdGroupTest = PriceRecordsTest;

// The caller gets a new group and must hand it to a setting. TaxRefs({}) is a real group without
// items, which means "no tax" and is not the same as null, "no taxes of its own".
CSalesTaxGroupPtrs* TaxRefs(std::initializer_list<const char*> codes) {
  auto* group = new CSalesTaxGroupPtrs;
  for (const char* code : codes) group->Append(new CSalesTaxPtr(code));
  return group;
}

// The result belongs to the caller, who appends it to a group's list or holds it in a unique_ptr.
// With margin 1.0, an empty account and null taxes the setting has nothing of its own.
CPrGroupTypeSetting* Setting(long id, double margin, const char* account, CSalesTaxGroupPtrs* taxes = nullptr) {
  auto* setting = new CPrGroupTypeSetting;
  setting->SetElementID(id);
  setting->SetMargin(margin);
  setting->SetAccountCode(account);
  setting->SetTaxes(taxes);
  return setting;
}

// A list with one break of 10 and 0.1, which is also what AddPriceBreak puts into an empty table.
// The stored form test relies on the two being equal.
const Bytes kBreakList = ListForm(Cat({Tag(16728), DoubleBytes(10), DoubleBytes(0.1)}));

// A group's record in the layout of `version`: "Tiles", icon 3, margin
// 0.25, account 4000 and tax N (as old fields up to 47, as a setting of
// type 5000 from 48), one break from 71. Before 35 the old header carries
// element id `oldID`.
Bytes GroupAt(long version, unsigned long oldID = 9, unsigned long stamp = 7) {
  // From version 35 the header no longer carries an element id, so oldID has no effect there.
  Bytes b = version >= 35 ? NamedPart(72, "Tiles", stamp) : Cat({Tag(72), Word(oldID), Z("Tiles"), Word(stamp)});
  b = Cat({b, Word(3)});
  // Up to version 47 the values stand directly in the record, and the tax group joins them at 41:
  // version 40 ends after the account, version 41 goes on with 01 and the reference to N.
  if (version <= 47) {
    b = Cat({b, DoubleBytes(0.25), Z("4000")});
    if (version >= 41) b = Cat({b, Hex("01"), Tag(116), Tag(115), Z("N"), Hex("00 00")});
  } else {
    // The setting is stored in the layout of the same version, because the records inside a group
    // follow the version of the stream they are in. It is needed only for its bytes, so it is
    // freed here.
    std::unique_ptr<CPrGroupTypeSetting> setting(Setting(5000, 0.25, "4000", TaxRefs({"N"})));
    b = Cat({b, Hex("01"), ListForm(Stored(*setting, version))});
  }
  if (version >= 71) b = Cat({b, Hex("01"), kBreakList});
  return b;
}

TEST_F(ProdGroupTest, StoredInTheNewestLayoutAndReadBackTheSame) {
  CProdGroup group(CString("Tiles"));
  group.SetIconID(3);
  group.GetPrGroupTypeSettings()->Append(Setting(5000, 0.25, "4000", TaxRefs({"N"})));
  auto* breaks = new CPriceBreaks;
  breaks->AddPriceBreak();
  group.SetPriceBreaks(breaks);

  const Bytes stored = StoredForm(group);
  // A group made in memory has stamp 0, hence the zeros in place of the default stamp of 7.
  EXPECT_EQ(ToHex(stored), ToHex(GroupAt(80, 0, 0)));

  CProdGroup loaded;
  loaded.LoadDB(Reading(80, stored).get());
  EXPECT_EQ(std::string(loaded.GetName()), "Tiles");
  EXPECT_EQ(loaded.GetIconID(), 3);
  EXPECT_EQ(loaded.GetMargin(5000), 0.25);
  EXPECT_EQ(ToHex(StoredForm(loaded)), ToHex(stored));

  // The clipboard carries the same form.
  CDBStream clip(kStreamVersion);
  // The clipboard stream is compared by its payload, so a change to the stored layout changes the
  // clipboard form along with it.
  group.GetClipData(&clip);
  EXPECT_EQ(ToHex(Payload(clip)), ToHex(stored));
}

TEST_F(ProdGroupTest, TheFlagsTellWhetherTheListAndTheBreaksExistEvenEmpty) {
  CProdGroup bare;
  // The two zero bytes at the end are the flags for the settings list and the breaks; neither
  // exists in a new group.
  EXPECT_EQ(ToHex(StoredForm(bare)), ToHex(Cat({NamedPart(72, ""), Word(0), Hex("00 00")})));

  CProdGroup empty;
  // Called for its effect: asking for the list creates it. HasPrGroupTypeSettings still answers
  // false because there are no items, while the stored flag becomes 01 because the list exists.
  empty.GetPrGroupTypeSettings();
  empty.SetPriceBreaks(new CPriceBreaks);
  EXPECT_FALSE(empty.HasPrGroupTypeSettings());
  const Bytes stored = StoredForm(empty);
  EXPECT_EQ(ToHex(stored), ToHex(Cat({NamedPart(72, ""), Word(0), Hex("01"), ListForm({}), Hex("01"), ListForm({})})));
  CProdGroup loaded;
  loaded.LoadDB(Reading(80, stored).get());
  EXPECT_NE(loaded.GetPriceBreaks(), nullptr) << "an empty table stays a table";
  EXPECT_EQ(ToHex(StoredForm(loaded)), ToHex(stored));
}

TEST_F(ProdGroupTest, OlderLayoutsAreReadAndWrittenBackInTheNewest) {
  // The versions stand in pairs around each change of layout: 34 and 35 for the header, 40 and 41
  // for taxes, 47 and 48 for settings, 70 and 71 for breaks, with 80 as the newest.
  for (long version : {34L, 35L, 40L, 41L, 47L, 48L, 70L, 71L, 80L}) {
    SCOPED_TRACE(version);
    CProdGroup group;
    group.LoadDB(Reading(version, GroupAt(version)).get());
    EXPECT_EQ(std::string(group.GetName()), "Tiles");
    EXPECT_EQ(group.GetIconID(), 3);
    // One setting either way: the old fields become price type 0.
    ASSERT_TRUE(group.HasPrGroupTypeSettings());
    ASSERT_EQ(group.GetPrGroupTypeSettings()->GetNumItems(), 1);
    const long type = version <= 47 ? 0 : 5000;
    ASSERT_NE(group.GetMySettingByID(type), nullptr);
    EXPECT_EQ(group.GetMargin(type), 0.25);
    EXPECT_EQ(std::string(group.GetMyAccountCode(type)), "4000");
    EXPECT_EQ(std::string(group.GetTaxCodes(type)), version >= 41 ? "N" : "");
    // In version 40 and before there is no tax group in the record, so the setting made from the
    // old fields has null taxes and not an empty group.
    EXPECT_EQ(group.GetMySalesTaxGroup(type) != nullptr, version >= 41);
    EXPECT_EQ(group.GetPriceBreaks() != nullptr, version >= 71);
    if (version >= 35) {
      EXPECT_EQ(group.GetDBElementID(), 0);
    }

    // Once loaded, a group is stored in the newest layout whatever version it came from, and
    // reading that back must lose nothing.
    const Bytes newest = StoredForm(group);
    CProdGroup again;
    again.LoadDB(Reading(80, newest).get());
    EXPECT_EQ(ToHex(StoredForm(again)), ToHex(newest));
  }
}

TEST_F(ProdGroupTest, BeforeVersion35TheOldHeaderGivesTheIdAndAZeroIdEmptiesTheName) {
  CProdGroup numbered;
  numbered.LoadDB(Reading(34, GroupAt(34, 9)).get());
  EXPECT_EQ(numbered.GetDBElementID(), 9);
  EXPECT_EQ(std::string(numbered.GetName()), "Tiles");

  // The record does hold the name "Tiles", but with id 0 it is dropped on loading, and the group
  // then counts as having no name of its own.
  CProdGroup unnumbered;
  unnumbered.LoadDB(Reading(34, GroupAt(34, 0)).get());
  EXPECT_EQ(unnumbered.GetDBElementID(), 0);
  EXPECT_EQ(std::string(unnumbered.GetName()), "");
  EXPECT_FALSE(unnumbered.HasOwnName());
}

TEST_F(ProdGroupTest, ADamagedRecordFailsWhereverItIsCutAndLeavesTheGroupAsItWas) {
  for (long version : {34L, 35L, 40L, 41L, 47L, 48L, 70L, 71L, 80L}) {
    SCOPED_TRACE(version);
    const Bytes whole = GroupAt(version);
    for (std::size_t n = 0; n < whole.size(); ++n) {
      CProdGroup group;
      // Icon 44 and a setting for type 7 appear nowhere in the record, so a load that changes the
      // group before the whole record has been read gives itself away.
      group.SetIconID(44);
      group.GetPrGroupTypeSettings()->Append(Setting(7, 0.5, "9"));
      // Loading is all or nothing: after a failure at any byte the icon, the settings and the
      // missing break table are as they were.
      EXPECT_EQ(FailureOf([&] { group.LoadDB(Reading(version, CutTo(whole, n)).get()); }), 7) << n;
      EXPECT_EQ(group.GetIconID(), 44) << n;
      EXPECT_EQ(group.GetPrGroupTypeSettings()->GetNumItems(), 1) << n;
      EXPECT_EQ(group.GetMargin(7), 0.5) << n;
      EXPECT_EQ(group.GetPriceBreaks(), nullptr) << n;
    }
  }
  // A settings list holding a class its factory does not make.
  Bytes strange = Cat({NamedPart(72, "X"), Word(0), Hex("01"), ListForm(Cat({Tag(16706), Bytes(40, 0)})), Hex("00")});
  CProdGroup group;
  EXPECT_EQ(FailureOf([&] { group.LoadDB(Reading(80, strange).get()); }), 9);
  // A record of another class.
  Bytes other = GroupAt(80);
  // Changes the low byte of the tag, so that 72 becomes 48 and the record claims to be of another
  // class. That has a failure code of its own, 12.
  other[1] = 48;
  EXPECT_EQ(FailureOf([&] { group.LoadDB(Reading(80, other).get()); }), 12);
}

TEST_F(ProdGroupTest, ACopyOutlivesItsSource) {
  auto source = std::make_unique<CProdGroup>();
  source->LoadDB(Reading(80, GroupAt(80)).get());
  source->SetResID(12);
  const Bytes before = StoredForm(*source);
  std::unique_ptr<CProdGroup> copy(source->Copy());
  // Breaks, settings and the taxes within a setting must each be separate objects, as the source
  // is changed and then destroyed below.
  EXPECT_NE(copy->GetPriceBreaks(), source->GetPriceBreaks());
  EXPECT_NE(copy->GetMySettingByID(5000), source->GetMySettingByID(5000));
  EXPECT_NE(copy->GetMySalesTaxGroup(5000), source->GetMySalesTaxGroup(5000));
  EXPECT_EQ(copy->GetResID(), 12);
  // The source changes after the copy was made, so a shared setting would show 0.9 in the copy's
  // form.
  source->SetMargin(0.9, 5000);
  source.reset();
  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(before));
}

TEST_F(ProdGroupTest, PerTypeValuesComeFromTheGroupsOwnSettingOnly) {
  CProdGroup group(CString("Tiles"));
  group.GetPrGroupTypeSettings()->Append(Setting(5000, 0.25, "4000", TaxRefs({"N", "S"})));
  group.GetPrGroupTypeSettings()->Append(Setting(5001, 1.0, "", TaxRefs({})));

  // A type without a setting reads as margin 1.0 with no account and no codes, just like type
  // 5001, which has one. Only GetMySettingByID tells the two apart.
  struct Case {
    long type;
    bool has;
    double margin;
    const char* account;
    const char* codes;
  };
  const Case cases[] = {
      {5000, true, 0.25, "4000", "N,S"},
      {5001, true, 1.0, "", ""},  // an empty group of taxes shows no codes
      {0, false, 1.0, "", ""},    // 0 and 1 are not translated here
      {1, false, 1.0, "", ""},
      {77, false, 1.0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(group.GetMySettingByID(c.type) != nullptr, c.has);
    EXPECT_EQ(group.GetMargin(c.type), c.margin);
    EXPECT_EQ(std::string(group.GetMyAccountCode(c.type)), c.account);
    EXPECT_EQ(std::string(group.GetTaxCodes(c.type)), c.codes);
  }
  EXPECT_EQ(group.GetFirstSetting(), group.GetMySettingByID(5000));

  // Setters change the type's own setting and nothing else.
  group.SetMargin(0.4, 5001);
  group.SetAccountCode(CString("4100"), 5001);
  // The new group replaces the empty one that type 5001 had, and the setting owns it from then on.
  group.SetSalesTaxGroup(TaxRefs({"S"}), 5001);
  EXPECT_EQ(group.GetMargin(5001), 0.4);
  EXPECT_EQ(std::string(group.GetMyAccountCode(5001)), "4100");
  EXPECT_EQ(std::string(group.GetTaxCodes(5001)), "S");
  EXPECT_EQ(group.GetMargin(5000), 0.25);

  // Without a setting for the type they do nothing (and lose no memory).
  const Bytes before = StoredForm(group);
  group.SetMargin(0.9, 77);
  group.SetAccountCode(CString("9"), 77);
  // The setter takes over the group even when there is no setting to put it in, so it has to free
  // it itself; the caller keeps no pointer.
  group.SetSalesTaxGroup(TaxRefs({"N"}), 77);
  EXPECT_EQ(ToHex(StoredForm(group)), ToHex(before));
  EXPECT_EQ(group.GetPrGroupTypeSettings()->GetNumItems(), 2);

  // Null drops the own taxes.
  group.SetSalesTaxGroup(nullptr, 5000);
  EXPECT_EQ(group.GetMySalesTaxGroup(5000), nullptr);
}

TEST_F(ProdGroupTest, AnUnnamedGroupIsShownByTheDefaultName) {
  std::string unnamed;
  ASSERT_TRUE(plat::GetIndString(unnamed, kProdGroupNamesList, kUnnamedGroupItem));
  // An empty default name would make the comparison below succeed without showing anything.
  ASSERT_FALSE(unnamed.empty());
  CProdGroup group;
  // The default is chosen each time the name is asked for. GetName stays empty, so the default
  // text never gets into the stored record.
  EXPECT_EQ(std::string(group.GetGroupName()), unnamed);
  EXPECT_EQ(std::string(group.GetName()), "") << "the default name is shown, not stored";
  group.SetName("Tiles");
  EXPECT_EQ(std::string(group.GetGroupName()), "Tiles");
}

TEST_F(ProdGroupTest, ASettingEqualToTheListsIsDroppedWhenCompacting) {
  FillTaxes(*Office()->GetTaxes(), {{"N", 0.2, 0}, {"S", 0.1, 0}});
  CPriceList list;
  auto* listSetting = new CPrListTypeSetting;
  listSetting->SetElementID(5000);
  listSetting->SetMargin(0.25);
  listSetting->SetAccountCode("4000");
  // A default-made list setting already has a tax group, an empty one, so the code can be appended
  // without setting a group first.
  listSetting->GetTaxes()->Append(new CSalesTaxPtr("N"));
  list.GetPriceTypeSettings()->Append(listSetting);
  list.SetDefaultPriceID(5000);

  // ownTaxes keeps null apart from an empty group, which the list of codes alone cannot show: both
  // would be {}.
  struct Case {
    const char* what;
    double margin;
    const char* account;
    std::initializer_list<const char*> taxes;
    bool ownTaxes;
    bool same;
  };
  // Each value is the same if it is unset (margin 1.0, empty account, null taxes) or equal to the
  // list's. Margin 0.25 with no account passes, as one matches and the other is unset. An empty
  // tax group is a choice of its own and differs from the list's N.
  const Case cases[] = {
      {"nothing of its own", 1.0, "", {}, false, true},
      {"the list's own values", 0.25, "4000", {"N"}, true, true},
      {"the list's margin, no account", 0.25, "", {}, false, true},
      {"another margin", 0.3, "", {}, false, false},
      {"another account code", 1.0, "4100", {}, false, false},
      {"other taxes", 1.0, "", {"S"}, true, false},
      {"no tax at all", 1.0, "", {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CPrGroupTypeSetting> setting(Setting(5000, c.margin, c.account, c.ownTaxes ? TaxRefs(c.taxes) : nullptr));
    EXPECT_EQ(setting->SameAsPriceLists(&list), c.same);
  }
  // Without the list's settings nothing is the same.
  CPriceList bare;
  std::unique_ptr<CPrGroupTypeSetting> plain(Setting(5000, 1.0, ""));
  // Without a list setting for the type there is nothing to fall back on, so even a setting with
  // no values of its own is kept.
  EXPECT_FALSE(plain->SameAsPriceLists(&bare));
  EXPECT_FALSE(plain->SameAsPriceLists(nullptr));

  // Compacting walks from the last and keeps the others in their order.
  auto* second = new CPrListTypeSetting;
  second->SetElementID(5001);
  second->SetMargin(0.1);
  list.GetPriceTypeSettings()->Append(second);
  CProdGroup group(CString("Tiles"));
  // The list has 0.25 for type 5000 and 0.1 for 5001. The first setting differs with 0.3 and the
  // fourth with 0.4 and "7000"; the second equals the list's margin, and the third has only the
  // list's own tax N, so these two go.
  group.GetPrGroupTypeSettings()->Append(Setting(5000, 0.3, ""));
  group.GetPrGroupTypeSettings()->Append(Setting(5001, 0.1, ""));
  group.GetPrGroupTypeSettings()->Append(Setting(5000, 1.0, "", TaxRefs({"N"})));
  group.GetPrGroupTypeSettings()->Append(Setting(5001, 0.4, "7000"));
  group.CompactSettings(&list);
  ASSERT_EQ(group.GetPrGroupTypeSettings()->GetNumItems(), 2);
  // Removing from the end leaves the positions of items not yet visited unchanged. What was first
  // stays first, and the fourth setting moves up to second.
  auto* first = static_cast<CPrGroupTypeSetting*>(group.GetPrGroupTypeSettings()->NthItem(1));
  auto* last = static_cast<CPrGroupTypeSetting*>(group.GetPrGroupTypeSettings()->NthItem(2));
  EXPECT_EQ(first->GetMargin(), 0.3);
  EXPECT_EQ(std::string(last->GetAccountCode()), "7000");
}

}  // namespace c_prod_group_test
}  // namespace recordstest

// Custom property definitions and values: a new value's defaults, the
// definition's default taken over, a type change, and the display text.

#include "contacts/records/CCustProp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {
namespace c_cust_prop_test {

class CustPropTest : public RecordsTest {
 protected:
  // Makes a definition with a code, a name and a type but no default, limits or attributes, so
  // that a test adds just what it is about.
  static std::unique_ptr<CCustProp> Definition(unsigned char type, const char* code = "PROP") {
    auto prop = std::make_unique<CCustProp>();
    prop->SetStringID(code);
    prop->SetName("Property");
    prop->SetPropType(type);
    return prop;
  }
};

// The default is taken over when the value is constructed from its definition. Without one, the
// type decides: yes for yes/no, 0 for a number, the start of today for a date and empty for text.
TEST_F(CustPropTest, ANewValueTakesTheDefinitionsDefaultByItsType) {
  auto yesDefault = Definition(kPropYesNo);
  // A yes/no default is held as a number, 1.0 for yes and 0.0 for no. The noDefault case matters
  // most, since a yes/no value starts as yes when its definition has no default.
  yesDefault->SetDefaultNumber(true, 1.0);
  auto noDefault = Definition(kPropYesNo);
  noDefault->SetDefaultNumber(true, 0.0);
  auto withoutDefault = Definition(kPropYesNo);
  EXPECT_EQ(CCustPropValue(*yesDefault).GetBoolValue(), 1);
  EXPECT_EQ(CCustPropValue(*noDefault).GetBoolValue(), 0);
  EXPECT_EQ(CCustPropValue(*withoutDefault).GetBoolValue(), 1);

  auto number = Definition(kPropNumber);
  EXPECT_EQ(CCustPropValue(*number).GetNumValue(), 0);
  number->SetDefaultNumber(true, 12.5);
  EXPECT_EQ(CCustPropValue(*number).GetNumValue(), 12.5);

  auto date = Definition(kPropDateTime);
  EXPECT_EQ(CCustPropValue(*date).GetDateValue(), StartOfToday());
  // Dates and text need the flag and the value set in two calls, whereas SetDefaultNumber takes
  // both at once.
  date->SetHasDefault(1);
  date->SetDefaultDateTimeValue(3706000000LL);
  EXPECT_EQ(CCustPropValue(*date).GetDateValue(), 3706000000LL);

  auto text = Definition(kPropText);
  EXPECT_STREQ(CCustPropValue(*text).GetTextValue(), "");
  text->SetHasDefault(1);
  text->SetDefaultTextValue("Retail");
  CCustPropValue value(*text);
  EXPECT_STREQ(value.GetTextValue(), "Retail");
  EXPECT_STREQ(value.GetPropCode(), "PROP");
  EXPECT_STREQ(value.GetName(), "Property");
  // A value made from a definition belongs to no record and no address yet; both ids stay 0 until
  // they are set.
  EXPECT_EQ(value.GetResID(), 0);
  EXPECT_EQ(value.GetAddressID(), 0);
}

// The value and its definition are looked up differently: the definition by its string code, the
// value by its numeric record id, so 31 set as record id comes back as the element id.
TEST_F(CustPropTest, AValueIsAddressedByItsRecordIDAndCarriesItsOwnTypes) {
  auto prop = Definition(kPropNumber, "CRED");
  CCustPropValue value(*prop);
  EXPECT_FALSE(value.HasStringID());
  value.SetResID(31);
  EXPECT_EQ(value.GetDBElementID(), 31);
  EXPECT_EQ(value.GetClassID(), kClassCustPropValue);
  EXPECT_EQ(value.GetResType(), kRecCustPropValue);
  EXPECT_EQ(value.GetBlockStart(), kTagCustPropValue);
  // The definition keeps its code as its string id and its own types.
  EXPECT_TRUE(prop->HasStringID());
  EXPECT_EQ(prop->GetClassID(), kClassCustProp);
  EXPECT_EQ(prop->GetResType(), kRecCustProp);
}

TEST_F(CustPropTest, ChangingTheTypeResetsTheValueOnlyOnAChange) {
  auto prop = Definition(kPropNumber);
  CCustPropValue value(*prop);
  value.SetNumValue(9);
  value.SetAddressID(3);
  value.SetTextValue("kept");
  // Setting the type it already has must do nothing, otherwise reloading the same type would wipe
  // the number, the address and the text.
  value.SetType(kPropNumber);
  EXPECT_EQ(value.GetNumValue(), 9);
  EXPECT_EQ(value.GetAddressID(), 3);
  EXPECT_STREQ(value.GetTextValue(), "kept");

  // Yes/no and date are moved off their starting values first, so that the reset below shows: 0
  // has to go back to 1, and 1 to the start of today.
  value.SetBoolValue(0);
  value.SetDateValue(1);
  value.SetType(kPropText);
  EXPECT_EQ(value.GetType(), kPropText);
  EXPECT_EQ(value.GetNumValue(), 0);
  // The address id is reset along with the values, so a caller that changes the type has to set
  // the address again afterwards.
  EXPECT_EQ(value.GetAddressID(), 0);
  EXPECT_STREQ(value.GetTextValue(), "");
  EXPECT_EQ(value.GetBoolValue(), 1);
  EXPECT_EQ(value.GetDateValue(), StartOfToday());
}

TEST_F(CustPropTest, TheDisplayTextFollowsTheType) {
  // Declared outside the table because the last case's lambda captures it by reference and runs
  // later, in the loop.
  const std::string longText(300, 'x');
  struct Case {
    unsigned char type;
    std::function<void(CCustPropValue&)> set;
    std::string shown;
  };
  // A carriage return is shown as a two-byte character, which makes the cut at 255 bytes matter:
  // 254 letters plus those two bytes are 256, so the whole character goes and 254 remain. With 300
  // plain letters exactly 255 are kept. Type 0 shows nothing, and a date shows without its time.
  const Case cases[] = {
      {0, [](CCustPropValue&) {}, ""},
      {kPropYesNo, [](CCustPropValue& v) { v.SetBoolValue(1); }, "Yes"},
      {kPropYesNo, [](CCustPropValue& v) { v.SetBoolValue(0); }, "No"},
      {kPropNumber, [](CCustPropValue& v) { v.SetNumValue(1500.25); }, "1500.25"},
      {kPropDateTime, [](CCustPropValue& v) { v.SetDateValue(LongDateToSeconds(2026, 3, 9, 10, 0, 0)); },
       "3/9/2026"},
      {kPropText, [](CCustPropValue& v) { v.SetTextValue("Retail\rTrade"); }, "Retail\xC2\xACTrade"},
      // Cut to 255 bytes, never inside a character.
      {kPropText, [&](CCustPropValue& v) { v.SetTextValue(CString((std::string(254, 'x') + "\r").c_str())); },
       std::string(254, 'x')},
      {kPropText, [&](CCustPropValue& v) { v.SetTextValue(longText.c_str()); }, std::string(255, 'x')},
  };
  for (const Case& c : cases) {
    auto prop = Definition(c.type);
    CCustPropValue value(*prop);
    c.set(value);
    // The cast prints the type as a number; an unsigned char would be printed as a character.
    EXPECT_EQ(std::string(value.GetValueName()), c.shown) << int(c.type);
  }
}

TEST_F(CustPropTest, BorrowingTakesTheWholeDefinition) {
  auto from = Definition(kPropDateTime, "FIRS");
  from->SetName("First order");
  from->SetPropAttr(kPropAttr2 | kPropAttrAutoTodo, 1);
  from->SetPersonLevel(true);
  from->SetHasLimits(true);
  from->SetDateTimeLimits(100, 200);
  from->SetHasDefault(1);
  from->SetDefaultDateTimeValue(150);
  from->SetMultiselect(1);
  from->SetTextLimits("a\rb");

  CCustProp definition;
  definition.BorrowPropData(from.get());
  // Comparing the stored bytes covers all that a definition writes, so a stored field that
  // BorrowPropData forgets shows up here without a check of its own.
  EXPECT_EQ(ToHex(Stored(definition)), ToHex(Stored(*from)));

  CCustPropValue value;
  // The value takes the type and the default too: its date becomes 150, the definition's default,
  // and not the start of today.
  value.BorrowPropData(from.get());
  EXPECT_STREQ(value.GetPropCode(), "FIRS");
  EXPECT_STREQ(value.GetName(), "First order");
  EXPECT_TRUE(value.IsPersonLevel());
  EXPECT_TRUE(value.GetPropAttr(kPropAttrAutoTodo));
  EXPECT_EQ(value.GetDateValue(), 150);

  // The properties file's view: a definition takes a value's code, level
  // and type.
  CCustProp back;
  // The cast selects the overload that takes a value's base class; the call further up passes a
  // definition.
  back.BorrowPropData(static_cast<CCustPropValueBase*>(&value));
  EXPECT_STREQ(back.GetStringID(), "FIRS");
  EXPECT_EQ(back.GetPropType(), kPropDateTime);
  EXPECT_TRUE(back.IsPersonLevel());
}

TEST_F(CustPropTest, ThePropertiesFileMakesDefinitionsOfThisClass) {
  std::unique_ptr<CCustPropBase> made(MakeCustProp());
  // This has to be fatal, because the static_cast further down is only valid when the object
  // really is a CCustProp.
  ASSERT_NE(dynamic_cast<CCustProp*>(made.get()), nullptr);
  made->SetPropType(kPropNumber);
  EXPECT_STREQ(made->GetTypeName(), "Number");
  made->SetPropType(kPropText);
  EXPECT_STREQ(made->GetTypeName(), "Text");
  // Every bit asked must be set.
  auto* prop = static_cast<CCustProp*>(made.get());
  prop->SetProps(kPropAttr1);
  EXPECT_TRUE(made->GetPropAttr(kPropAttr1));
  EXPECT_FALSE(made->GetPropAttr(kPropAttr1 | kPropAttr2));

  // A value takes its definition through the properties file's interface.
  CCustPropValue value;
  // A number is set first to show that taking a definition also resets the value: the definition
  // is of type text by now, so the 5 becomes 0.
  value.SetNumValue(5);
  value.SetDefinition(made.get());
  EXPECT_EQ(value.GetPropType(), kPropText);
  EXPECT_EQ(value.GetNumValue(), 0);
}

}  // namespace c_cust_prop_test
}  // namespace recordstest

// The report cells an address and a memo fill: each key's text, number,
// flag or date, and cells of other kinds left alone.

#include <gtest/gtest.h>

#include <string>

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "documents/base/CSearchValue.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "tests/contacts/records/CustomerFilesAppFixture.h"

namespace recordstest {
namespace record_report_values_test {

// Builds records with known values, asks them for one report column at a time through
// FillReportValue and compares what the cell then holds. Cell makes an empty cell for a record
// kind and a four-character field, and GetValueSet tells whether the record answered it. SetUp
// adds two users to the user list, so that a salesperson number can come back as a name. The
// address test works on a bare CAddress, while the memo test needs a customer, since the memo's
// contact, town and fallback user come from the address it points to.
constexpr unsigned long kAnn = 3;
constexpr unsigned long kBob = 4;

class RecordReportValuesTest : public CustomerFilesAppTest {
 protected:
  void SetUp() override {
    CustomerFilesAppTest::SetUp();
    UseRegion(2);
    for (auto [number, name] : {std::pair{kAnn, "Ann"}, std::pair{kBob, "Bob"}}) {
      auto* user = new CUser(props->Users(), number);
      user->SetName(name);
      props->Users()->GetUserList()->Append(user);
    }
  }
};

// Each cell is asked for as text, yet the memo test reads numbers, flags and dates from cells made
// here: the record's field decides which value is set, not the type passed in.
CSearchValue Cell(OSType kind, OSType field) {
  CSearchValue cell;
  cell.SetDef(kind, field, kSearchTypeText, kCalcSingle);
  return cell;
}

std::string Text(CSearchValue& cell) { return static_cast<const char*>(cell.GetTextValue()); }

TEST_F(RecordReportValuesTest, AnAddressAnswersItsColumns) {
  CAddress a;
  a.SetFirstName("Ann");
  a.SetLastName("Lee");
  a.SetTitle("Dr");
  a.SetJobTitle("Buyer");
  a.SetAddress1("1 High Street");
  a.SetTown("Leeds");
  a.SetPostCode("LS1 4AB");
  a.SetCountry("UK");
  a.SetPhone("0113");
  a.SetFax("0114");
  a.SetEMail("ann@acme.com");
  a.SetWebSite("acme.com");
  a.SetNotes("prefers mornings");
  // Only the number is stored; the column 2Asr expects "Bob", which has to come from the user list
  // filled in SetUp.
  a.SetSalesmanNum(kBob);
  a.SetPostCodeAfter(1);
  struct Case {
    OSType field;
    const char* text;  // null: nothing set
  };
  const Case cases[] = {
      {FourCC("2Cpw"), "Ann Lee"},  {FourCC("2Ttl"), "Dr"},
      {FourCC("2Job"), "Buyer"},    {FourCC("2Ad1"), "1 High Street"},
      {FourCC("2Ad2"), ""},         {FourCC("2Twn"), "Leeds"},
      {FourCC("2Sta"), ""},         {FourCC("2PCd"), "LS1 4AB"},
      {FourCC("2Cty"), "UK"},       {FourCC("2Fon"), "0113"},
      {FourCC("2Fax"), "0114"},     {FourCC("2Eml"), "ann@acme.com"},
      {FourCC("2Web"), "acme.com"}, {FourCC("2Ant"), "prefers mornings"},
      {FourCC("2Asr"), "Bob"},      {FourCC("2Cad"), "1 High Street\r\rLeeds LS1 4AB\rUK"},
      {FourCC("2Xyz"), nullptr},    {FourCC("SIZE"), nullptr},
  };
  for (const Case& c : cases) {
    CSearchValue cell = Cell(kReportAddress, c.field);
    a.FillReportValue(&cell);
    // The key's four bytes have no terminating null, so the length is passed along.
    EXPECT_EQ(cell.GetValueSet(), c.text != nullptr) << std::string(reinterpret_cast<const char*>(&c.field), 4);
    EXPECT_EQ(Text(cell), c.text ? c.text : "") << std::string(reinterpret_cast<const char*>(&c.field), 4);
  }
  for (OSType kind : {kReportContact, kReportDefaultAddress, kReportMemo}) {
    CSearchValue other = Cell(kind, FourCC("2Twn"));
    a.FillReportValue(&other);
    EXPECT_FALSE(other.GetValueSet()) << "another kind's cell is left alone";
  }
}

TEST_F(RecordReportValuesTest, AMemoAnswersItsColumnsWithItsContactsAddress) {
  CCustomer customer(false);
  customer.GetNewAddress();
  // The contact goes on the second address, the one the memo is given below, so an answer taken
  // from the first address would not match.
  customer.SetContactFirst("Ann", 2);
  customer.SetContactLast("Lee", 2);
  customer.SetTown("Leeds", 2);
  customer.SetSalesmanNum(kAnn, 2);
  auto* memo = new CMemo;
  memo->SetNotes(CString("discussed prices"));
  memo->SetObjectives(CString("sell boilers"));
  memo->SetCallSheet(1);
  memo->SetDone(1);
  memo->SetDate(LongDateToSeconds(2026, 3, 10, 14, 30, 0));
  memo->SetCreated(LongDateToSeconds(2026, 3, 9, 8, 15, 0));
  // 150 does not divide evenly by 60: 2MDr expects 2, the whole part.
  memo->SetDuration(150);
  memo->SetType(short(0x0200 | 4 | 16));
  // Zero leaves the memo without a user of its own, so 2Qsr falls back to the address's
  // salesperson, Ann.
  memo->SetSalesmanNum(0);
  memo->SetAddressID(customer.GetAddrIDByIndex(2));
  customer.AppendMemo(memo);

  struct Case {
    OSType field;
    short type;
    const char* text;
    double number;
    long long date;
  };
  // Date columns expect midnight of the day, with the time removed; time columns expect seconds
  // since midnight, so 14:30 is 14 * 3600 + 30 * 60 = 52200.
  const long long day = LongDateToSeconds(2026, 3, 10, 0, 0, 0);
  const long long created = LongDateToSeconds(2026, 3, 9, 0, 0, 0);
  const Case cases[] = {
      {FourCC("2MTx"), kSearchTypeText, "discussed prices", 0, 0},
      {FourCC("2MRs"), kSearchTypeText, "discussed prices", 0, 0},
      {FourCC("2MOb"), kSearchTypeText, "sell boilers", 0, 0},
      {FourCC("2MTp"), kSearchTypeText, "Date, Quote", 0, 0},
      {FourCC("2Qsr"), kSearchTypeText, "Ann", 0, 0},
      {FourCC("2Cpw"), kSearchTypeText, "Ann Lee", 0, 0},
      {FourCC("2Twn"), kSearchTypeText, "Leeds", 0, 0},
      {FourCC("2MDr"), kSearchTypeNumber, nullptr, 2, 0},
      {FourCC("2MSh"), kSearchTypeBool, nullptr, 1, 0},
      {FourCC("2MDn"), kSearchTypeBool, nullptr, 1, 0},
      {FourCC("2MIn"), kSearchTypeBool, nullptr, 0, 0},
      {FourCC("2MOu"), kSearchTypeBool, nullptr, 1, 0},
      {FourCC("2MDu"), kSearchTypeDate, nullptr, 0, day},
      {FourCC("2MTm"), kSearchTypeTime, nullptr, 0, 14 * 3600 + 30 * 60},
      {FourCC("2MCd"), kSearchTypeDate, nullptr, 0, created},
      {FourCC("2MCt"), kSearchTypeTime, nullptr, 0, 8 * 3600 + 15 * 60},
  };
  for (const Case& c : cases) {
    CSearchValue cell = Cell(kReportMemo, c.field);
    memo->FillReportValue(&cell);
    const std::string key(reinterpret_cast<const char*>(&c.field), 4);
    ASSERT_TRUE(cell.GetValueSet()) << key;
    switch (c.type) {
      case kSearchTypeText:
        EXPECT_EQ(Text(cell), c.text) << key;
        break;
      case kSearchTypeNumber:
        EXPECT_DOUBLE_EQ(cell.GetNumValue(), c.number) << key;
        break;
      case kSearchTypeBool:
        EXPECT_EQ(cell.GetBoolValue(), (unsigned char)c.number) << key;
        break;
      // Dates and times share this branch, as both are read through GetDateValue.
      default:
        EXPECT_EQ(cell.GetDateValue(), c.date) << key;
        break;
    }
  }

  // A memo of its own user names that user; a plain memo has no call
  // sheet columns; another kind's cell and the address's own salesperson
  // column are left alone.
  memo->SetSalesmanNum(kBob);
  // The notes and objectives stay filled in, so only the cleared flag can keep 2MRs and 2MOb
  // unset.
  memo->SetCallSheet(0);
  struct Unset {
    OSType kind;
    OSType field;
  };
  for (Unset u : {Unset{kReportMemo, FourCC("2MRs")}, Unset{kReportMemo, FourCC("2MOb")},
                  Unset{kReportMemo, FourCC("2Asr")}, Unset{kReportAddress, FourCC("2MTx")}}) {
    CSearchValue cell = Cell(u.kind, u.field);
    memo->FillReportValue(&cell);
    EXPECT_FALSE(cell.GetValueSet()) << std::string(reinterpret_cast<const char*>(&u.field), 4);
  }
  // The address still has Ann as its salesperson, so "Bob" shows that the memo's own number comes
  // first.
  CSearchValue user = Cell(kReportMemo, FourCC("2Qsr"));
  memo->FillReportValue(&user);
  EXPECT_EQ(Text(user), "Bob");
}

}  // namespace record_report_values_test
}  // namespace recordstest

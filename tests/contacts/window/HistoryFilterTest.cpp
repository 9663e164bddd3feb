// The history filter as the user runs it from the history page: which
// kinds, which days, which salesperson and which contact the page lists
// afterwards, and what the dialog offers while it runs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "contacts/records/CAddress.h"
#include "contacts/window/CFilterDialog.h"
#include "contacts/window/CSalespersonField.h"
#include "framework/app/WindowLayer.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CTimeBasePane.h"
#include "tests/contacts/window/HistoryPageFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"

namespace contactswindowtest {
namespace history_filter_test {

using F = CFilterDialog;

// Now is noon of 10 March 2026 for every test.
long long Now() { return LongDateToSeconds(2026, 3, 10, 12); }

class HistoryFilterTest : public HistoryPageTest {
 protected:
  void SetUp() override {
    HistoryPageTest::SetUp();
    SetDateTimeSource([] { return Now(); });
    // The dialogs' loops turn the application's events, whose idle time
    // gives the scripted user its turns.
    if (!app->GetSwitchboard()) app->MakeSwitchboard();
    app->AssignIdleChore(&user);
  }
  void TearDown() override {
    app->CancelIdleChore(&user);
    SetDateTimeSource({});
    HistoryPageTest::TearDown();
  }

  static CFilterDialog* Dlg() {
    CWindow* front = TheWindowLayer().TopWindow();
    return front ? dynamic_cast<CFilterDialog*>(front->GetSupervisor()) : nullptr;
  }
  static void Click(CView* view) {
    auto* pane = dynamic_cast<CPane*>(view);
    ASSERT_NE(pane, nullptr);
    const Point p = uitest::PaneCentreOnScreen(pane);
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
  }
  static void Key(char c, plat::UInt32 code = 0) {
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                     .kind = plat::kEventRawKeyDown,
                     .character = plat::UInt32(static_cast<unsigned char>(c)),
                     .keyCode = code});
  }
  static void OK() { Key('\r'); }
  static void Cancel() { Key(0x1B, plat::kEscapeKeyCode); }
  static bool Ticked(short item) { return Dlg()->Box(item) && Dlg()->Box(item)->GetValue() != 0; }
  static bool DatesShown(short item) {
    CDateMgr* field = Dlg()->DateField(item);
    return field && field->Parts().front()->GetShowValues() && field->GetWantsClicks();
  }

  void Step(std::function<void()> step) {
    user.steps.push_back([step](CWindow*) {
      ASSERT_NE(Dlg(), nullptr) << "the filter is in front";
      step();
    });
  }
  // Runs the filter as its command does, with the steps queued.
  void Filter() {
    page->DoCommand(2875);
    EXPECT_TRUE(user.steps.empty()) << "the dialog closed before every step ran";
    EXPECT_EQ(Dlg(), nullptr) << "the page deleted the dialog";
  }

  uitest::DialogUser user;
};

TEST_F(HistoryFilterTest, WithoutARangeTheLastYearWaitsHiddenUntilTheDateBoxIsTicked) {
  AddMemo("a year and more ago", Now() - 400 * kDay);
  AddMemo("this week", Now() - 2 * kDay);
  MakePage();
  Step([] {
    EXPECT_FALSE(Ticked(F::kDateBox));
    EXPECT_EQ(Dlg()->DateField(F::kFromDateField)->GetLongValue(), LongDateToSeconds(2025, 3, 10));
    EXPECT_EQ(Dlg()->DateField(F::kToDateField)->GetLongValue(), LongDateToSeconds(2026, 3, 10));
    EXPECT_FALSE(DatesShown(F::kFromDateField));
    EXPECT_FALSE(DatesShown(F::kToDateField));
    EXPECT_TRUE(Ticked(F::kAllAddressesBox)) << "no address filter";
    EXPECT_FALSE(Dlg()->GetAddressPopup()->IsActive());
    Click(Dlg()->Box(F::kDateBox));
  });
  Step([] {
    EXPECT_TRUE(DatesShown(F::kFromDateField));
    EXPECT_TRUE(DatesShown(F::kToDateField));
    Click(Dlg()->Box(F::kDateBox));
  });
  Step([] {
    EXPECT_FALSE(DatesShown(F::kFromDateField));
    Click(Dlg()->Box(F::kDateBox));
  });
  Step([] { Cancel(); });
  Filter();
  EXPECT_EQ(page->GetDateTo(), 0) << "Cancel changes nothing";
  EXPECT_EQ(page->NumCustObjects(), 2);

  // Accepted, the year is the range: the older memo goes.
  Step([] { Click(Dlg()->Box(F::kDateBox)); });
  Step([] { OK(); });
  Filter();
  EXPECT_EQ(page->GetDateFrom(), LongDateToSeconds(2025, 3, 10));
  EXPECT_EQ(page->GetDateTo(), LongDateToSeconds(2026, 3, 10));
  EXPECT_EQ(Listed(), std::vector<std::string>{"this week"});

  // Opened again, the range is shown and its box ticked.
  Step([] {
    EXPECT_TRUE(Ticked(F::kDateBox));
    EXPECT_TRUE(DatesShown(F::kFromDateField));
    EXPECT_EQ(Dlg()->DateField(F::kFromDateField)->GetLongValue(), LongDateToSeconds(2025, 3, 10));
    Cancel();
  });
  Filter();
}

TEST_F(HistoryFilterTest, ADayRangeListsThatWholeDayAloneAndDatesGoTheRightWayRound) {
  const long long june3 = LongDateToSeconds(2025, 6, 3);
  AddMemo("2 June late", june3 - 1);
  AddMemo("3 June early", june3);
  AddMemo("3 June late", june3 + kDay - 1);
  AddMemo("4 June early", june3 + kDay + 1);
  MakePage();
  struct Case {
    long long from, to;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {june3, june3, {"3 June early", "3 June late"}},
      // A time of day in a field counts as its whole day.
      {june3 + 3600, june3 + 7200, {"3 June early", "3 June late"}},
      // Entered the wrong way round, the later date ends the range.
      {june3 + kDay, june3, {"3 June early", "3 June late", "4 June early"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed.size());
    Step([] {
      if (!Ticked(F::kDateBox)) Click(Dlg()->Box(F::kDateBox));
    });
    Step([c] {
      Dlg()->DateField(F::kFromDateField)->SetValue(c.from);
      Dlg()->DateField(F::kToDateField)->SetValue(c.to);
      OK();
    });
    Filter();
    EXPECT_LE(page->GetDateFrom(), page->GetDateTo());
    EXPECT_EQ(Listed(), c.listed);
  }
}

TEST_F(HistoryFilterTest, KindsFollowTheBoxesTheirRightsAndTheUserLevel) {
  UseOfficePrefs();
  AddMemo("memo", Now());
  AddQuote("Roof", Now(), true);
  AddEMail("Offer", Now(), kLocalUser, true);
  MakePage();

  // Quotes switched off by their box.
  Step([] {
    for (short item : {F::kMemosBox, F::kEMailsBox, F::kLinksBox, F::kQuotesBox, F::kInvoicesBox})
      EXPECT_TRUE(Ticked(item)) << item;
    Click(Dlg()->Box(F::kQuotesBox));
  });
  Step([] { OK(); });
  Filter();
  EXPECT_FALSE(page->GetKindShown(kHistKindQuote));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"memo", "Offer"}));

  // Below the full level, memos and e-mails go whatever their boxes say.
  prefs->SetUserLevel(1);
  Step([] {
    EXPECT_FALSE(Ticked(F::kQuotesBox));
    Click(Dlg()->Box(F::kQuotesBox));
  });
  Step([] { OK(); });
  Filter();
  EXPECT_FALSE(page->GetKindShown(kHistKindMemo));
  EXPECT_FALSE(page->GetKindShown(kHistKindEMail));
  EXPECT_EQ(Listed(), std::vector<std::string>{"Roof"});
  prefs->SetUserLevel(2);

  // A kind the user may not see has no box and stays off.
  Grant(2003, 0);
  page->SetKindShown(kHistKindQuote, true);
  Step([] {
    EXPECT_FALSE(Dlg()->Box(F::kQuotesBox)->IsVisible());
    Click(Dlg()->Box(F::kMemosBox));
  });
  Step([] { OK(); });
  Filter();
  EXPECT_FALSE(page->GetKindShown(kHistKindQuote));
  EXPECT_TRUE(page->GetKindShown(kHistKindMemo));
}

TEST_F(HistoryFilterTest, OneContactAndOneSalespersonNarrowTheList) {
  UseOfficePrefs();
  for (const char* last : {"Jones", "Smith"}) {
    auto* address = new CAddress;
    address->SetLastName(last);
    customer->AppendAddress(address);
  }
  const long annID = customer->GetAddrIDByIndex(customer->GetNumAddresses());
  const short annItem = short(customer->GetAddrIndexByID(annID));
  AddMemo("Ann's", Now(), false, annID);
  AddMemo("anyone's", Now() - kDay);
  AddMemo("the other's", Now() - 2 * kDay, false, annID + 1000, kOtherUser);
  MakePage();

  Step([] { Click(Dlg()->Box(F::kAllAddressesBox)); });
  Step([annItem] {
    EXPECT_TRUE(Dlg()->GetAddressPopup()->IsActive());
    Dlg()->GetAddressPopup()->GetMenu()->SelectItem(annItem, kPMCheck);
    OK();
  });
  Filter();
  EXPECT_EQ(page->GetAddressFilter(), annID);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"anyone's", "Ann's"})) << "a memo of no contact stays";

  // Opened again, the popup shows Ann. Every contact again, and the local
  // user as salesperson: the other user's memo stays out.
  Step([annItem] {
    EXPECT_FALSE(Ticked(F::kAllAddressesBox));
    EXPECT_EQ(Dlg()->GetAddressPopup()->GetMenu()->GetHighlightSelection(), annItem);
    Click(Dlg()->Box(F::kAllAddressesBox));
  });
  Step([] {
    EXPECT_FALSE(Dlg()->GetAddressPopup()->IsActive());
    Dlg()->GetSalespersonField()->DisplayData(kLocalUser);
    OK();
  });
  Filter();
  EXPECT_EQ(page->GetAddressFilter(), 0);
  EXPECT_EQ(page->GetSalespersonFilter(), kLocalUser);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"anyone's", "Ann's"})) << "memos without a salesperson stay";

  // Show All clears both.
  page->DoCommand(3076);
  EXPECT_EQ(page->GetSalespersonFilter(), 0u);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"the other's", "anyone's", "Ann's"}));
}

}  // namespace history_filter_test
}  // namespace contactswindowtest

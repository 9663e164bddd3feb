// The price page driven as a user drives it: new price types get their ids
// from their names, the rate title follows the typed code, a tax list
// without the region's default tax is refused, two taxes turn on the
// several-taxes flag, and Cancel leaves the office's lists as they were.

#include "prefs/window/PrefPricePage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "contacts/records/BusinessRecords.h"
#include "contacts/records/CCustomer.h"
#include "documents/office/CustPropLayers.h"
#include "framework/app/CApplication.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "products/window/CEditSalesTaxEnsam.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CSalesTax.h"
#include "products/records/ProductRecords.h"
#include "store/stream/CDBStream.h"
#include "tests/prefs/window/PrefWindowFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CTextPane.h"

namespace prefwindowtest {
namespace pref_price_page_test {

// The rate as a whole number of hundredths: 125 becomes 1.25, a value a double holds exactly.
constexpr long kEuroRateTimes100 = 125;
// Unlike any id made from the name "Retail", so a page that numbered an existing type anew would
// be noticed.
constexpr long kRetailID = 200;

// The id is one above the packed bytes. "Trade" has length 5 and begins 54 72 61, which packs to
// 0x61725405 and gives 0x61725406. "Trave" packs to the same number, finds that id taken and moves
// on by one.
TEST(PriceTypeIds, ComeFromTheNamesFirstBytesAndStepPastIdsInUse) {
  CObjectList used(true, false, false, false);
  used.Append(new CPriceType("Trade", 0x61725406));  // what "Trade" starts at
  struct Case {
    std::string name;
    // May be null, which means that no ids are in use yet.
    CObjectList* types;
    std::int32_t id;
  };
  const Case cases[] = {
      // Length byte lowest, then "T", "r", "a".
      {"Trade", nullptr, 0x61725406},
      // The same length and first three characters: the next free number.
      {"Trave", &used, 0x61725407},
      // One character, padded with 0xA5.
      {"A", nullptr, static_cast<std::int32_t>(0xA5A54102u)},
      // A start value of -1 never gives 0 or 1.
      {std::string(255, '\xFF'), nullptr, 2},
  };
  for (const Case& c : cases) {
    // Shortened because the last name is 255 bytes long. Its packed bytes are all ones, so adding
    // one wraps to 0; 0 and 1 are passed over and 2 is the result.
    SCOPED_TRACE(c.name.substr(0, 8));
    EXPECT_EQ(NewPriceTypeID(CString(c.name.c_str()), c.types), c.id);
  }
}

// Two ways of counting meet here: table rows count from 0 and the office's lists from 1, so the
// currency in row 1 is `NthItem(2)`.
class PricePageTest : public PrefWindowTest {
 protected:
  void SetUp() override {
    // The product records are registered before the base fixture sets up, so that the office's
    // price preferences can be made as `CPricePrefs`; `Office()` depends on that cast.
    RegisterProductRecords();
    PrefWindowTest::SetUp();
    // The office as the page finds it: one price type, the region's
    // default tax and one foreign currency.
    CObjectList types(true, false, false, false);
    types.Append(new CPriceType("Retail", kRetailID));
    CSalesTaxGroupEnsam taxes(false);
    auto* vat = new CSalesTax;
    // The code must be the region's first tax code, because the page refuses OK when its tax list
    // has no tax with that code.
    vat->SetTaxCode(CLocale::Current()->GetTaxCode(1));
    vat->SetName("VAT");
    vat->SetTaxRate(0.175);
    taxes.Append(vat);
    CObjectList currencies(true, false, false, false);
    auto* euro = new CExchangeRate(CLocale::Current());
    euro->SetCode("EUR");
    euro->SetRate(kEuroRateTimes100 / 100.0);
    currencies.Append(euro);
    // The edit only points at the three local lists, so they have to live until `SaveEdit`
    // returns.
    PricePrefsEdit edit;
    edit.priceTypes = &types;
    edit.taxes = &taxes;
    edit.currencies = &currencies;
    Office()->SaveEdit(props, edit);
    // The flag belongs to the current locale, not to the office's file. It is cleared so that
    // finding it on later shows that the page's OK turned it on.
    CLocale::Current()->SetRegionFlag(kRegionFlagSeveralTaxes, false);
  }
  void TearDown() override {
    PrefWindowTest::TearDown();
    SetPricePrefsMaker({});
  }

  CPricePrefs* Office() { return dynamic_cast<CPricePrefs*>(props->GetPricePrefs()); }
  // The office's price preferences as another program reads them now.
  CPricePrefs* Stored() { return dynamic_cast<CPricePrefs*>(ReopenProps()->GetPricePrefs()); }
  // Null once the window is closed. The helpers below use it without a check, so they are to be
  // called from inside an `OnPage` step.
  static CPrefPricePane* Page() {
    return Window() ? dynamic_cast<CPrefPricePane*>(MadePage(kPrefPricePage)) : nullptr;
  }
  // A step on the price page; when something else is in front the test
  // fails and the window is closed without the remaining steps.
  void OnPage(std::function<void()> step) {
    // `step` is copied into the queue, but what it refers to is not; locals it captures by
    // reference must last until `RunWindowAt` returns.
    user.steps.push_back([this, step](CWindow*) {
      if (Page()) {
        step();
        return;
      }
      ADD_FAILURE() << "the price page is not in front";
      user.steps.clear();
      CloseAll();
    });
  }
  static CAllSalesTaxListTable* TaxTable() { return Page()->GetTaxEditor()->GetTable(); }
  template <class Table>
  static void ClickRow(Table* table, short row) {
    ClickAt(uitest::Centre(uitest::CellOnScreen(table, Point{row, 0})));
  }
  static void Type(const std::string& text) {
    // One key press for each byte. The cast to unsigned char keeps bytes above 0x7F from turning
    // into huge character numbers where char is signed.
    for (char c : text)
      plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                       .kind = plat::kEventRawKeyDown,
                       .character = plat::UInt32(static_cast<unsigned char>(c))});
  }
  static void PostReturn() {
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .character = '\r'});
  }
  // Clicks into a field of the tax editor, selects what it holds and types over it.
  static void TypeIntoTaxField(short item, const std::string& text) {
    CView* view = Page()->GetTaxEditor()->FindMyViewByID(item);
    ASSERT_NE(view, nullptr) << "tax item " << item;
    ClickView(view);
    auto* field = static_cast<CAbstractText*>(view->GetBasedOn(kClassCAbstractText));
    ASSERT_NE(field, nullptr);
    field->BecomeGopher(true);
    field->SelectAll(true);
    Type(text);
  }
  // Chooses `menuItem` in the tax editor's price-type popup as a user would.
  static void ChooseTaxPopup(short menuItem) {
    // A popup is tracked while the mouse button is held, so the whole gesture must be known in
    // advance: this works out where the menu will open and where the wanted item will lie, then
    // scripts the mouse to go there.
    auto* pop = dynamic_cast<CBroadcastPop*>(Page()->GetTaxEditor()->FindMyViewByID(kTaxItemPriceTypePop));
    ASSERT_NE(pop, nullptr);
    const Point press = uitest::PaneCentreOnScreen(pop);
    pop->Prepare();
    const Point at = pop->CalcPopupPoint(pop->GetTextStart(), 1, 0);
    plat::MenuRef menu = pop->GetMenu()->GetMacMenu();
    // The highlighted item goes into the calculation because a popup menu opens with its current
    // item over the control, which shifts the frame up or down.
    const Rect frame = plat::PopUpMenuFrame(menu, at.v, at.h, pop->GetMenu()->GetHighlightSelection());
    const Point target = uitest::Centre(plat::MenuItemRect(menu, menuItem, frame));
    // Pressed on the control, dragged to the item, held there, then released to choose it. The
    // script is set before the mouse-down is posted, since that event starts the tracking that
    // reads it.
    plat::ScriptMouse({{press, true}, {target, true}, {target, true}, {target, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = press});
  }
  static std::string TypeName(CObjectList* types, long n) {
    return static_cast<const char*>(static_cast<CPriceType*>(types->NthItem(n))->GetName());
  }
  static long TypeID(CObjectList* types, long n) { return static_cast<CPriceType*>(types->NthItem(n))->GetID(); }
};

// The ids come out the same as in the plain test of `NewPriceTypeID`: "Trave" finds 0x61725406
// taken by "Trade", typed just before it, and becomes 0x61725407. "Retail" keeps its 200.
TEST_F(PricePageTest, NewPriceTypesTypedOnThePageReachTheOfficeWithTheirIds) {
  bool lastDeletable = true;
  OnPage([&] { ClickRow(Page()->GetPriceTypeTable(), 0); });
  OnPage([&] {
    // The office's only price type stays: its Delete button does nothing.
    lastDeletable = Page()->GetPriceTypeTable()->GetDeleteButton()->GetWantsClicks();
    // The command is sent directly as well, since a dead button alone would not show that Delete
    // by another route is refused. If it worked, three types could not be left at the end.
    Page()->GetPriceTypeTable()->DoCommand(cmdClear);
  });
  OnPage([&] { ClickView(Page()->GetPriceTypeTable()->GetNewButton()); });
  // Nothing is clicked between New and the typing: the new row's name takes the keyboard at once.
  OnPage([&] { Type("Trade"); });
  OnPage([&] { ClickView(Page()->GetPriceTypeTable()->GetNewButton()); });
  OnPage([&] { Type("Trave"); });
  OnPage([&] {
    EXPECT_TRUE(OKActive());
    PressOK();
  });
  EXPECT_TRUE(RunWindowAt(kPrefPricePage));
  EXPECT_FALSE(lastDeletable);
  CObjectList* types = Stored()->GetPriceTypes();
  ASSERT_EQ(types->GetNumItems(), 3);
  EXPECT_EQ(TypeName(types, 1), "Retail");
  EXPECT_EQ(TypeID(types, 1), kRetailID);
  EXPECT_EQ(TypeName(types, 2), "Trade");
  EXPECT_EQ(TypeID(types, 2), 0x61725406);
  EXPECT_EQ(TypeName(types, 3), "Trave");
  EXPECT_EQ(TypeID(types, 3), 0x61725407);
}

TEST_F(PricePageTest, ATaxChargedOnANewPriceTypeFollowsItsIdAsTheTypeIsNamed) {
  // The new type is collected (and numbered) as its row loses the focus,
  // named "Untitled"; the tax chosen to be charged on it then, and the
  // name typed afterwards, must still meet after OK.
  OnPage([&] { ClickView(Page()->GetPriceTypeTable()->GetNewButton()); });
  // Clicking in the tax table takes the focus from the new row, and that is when it gets its first
  // id, made from "Untitled".
  OnPage([&] { ClickRow(TaxTable(), 0); });
  OnPage([&] { ClickView(Page()->GetTaxEditor()->FindMyViewByID(kTaxItemOnPriceType)); });
  // Item 1 is "Retail", so item 2 is the type that was just added.
  OnPage([&] { ChooseTaxPopup(2); });
  OnPage([&] { ClickRow(Page()->GetPriceTypeTable(), 1); });
  OnPage([&] { TypeIntoPageItem(kPricePageTypeName, "Trade"); });
  OnPage([&] { PressOK(); });
  EXPECT_TRUE(RunWindowAt(kPrefPricePage));
  CPricePrefs* stored = Stored();
  ASSERT_EQ(stored->GetPriceTypes()->GetNumItems(), 2);
  EXPECT_EQ(TypeName(stored->GetPriceTypes(), 2), "Trade");
  EXPECT_EQ(TypeID(stored->GetPriceTypes(), 2), 0x61725406);
  // The tax refers to the price type by id. Naming the type "Trade" changes that id, so the tax
  // must have been changed with it or it would point at a type that no longer exists.
  EXPECT_EQ(static_cast<CSalesTax*>(stored->GetTaxes()->NthItem(1))->GetBasedMode(), 0x61725406);
}

// The title is read with just "EU" typed, so it must follow the code as typed and not wait for a
// complete or known one. Moving to row 0 and back then shows whether the row kept its code.
TEST_F(PricePageTest, TheRateTitleFollowsTheTypedCodeAndEachCurrencyKeepsItsEdits) {
  std::string title;
  bool fieldsHidden = false;
  OnPage([&] {
    fieldsHidden = !PageItem(kPricePageCode)->IsVisible() && !PageItem(kPricePageRate)->IsVisible();
    ClickView(Page()->GetCurrencyTable()->GetNewButton());
  });
  OnPage([&] { TypeIntoPageItem(kPricePageCode, "EU"); });
  OnPage([&] {
    title = static_cast<const char*>(static_cast<CTextPane*>(PageItem(kPricePageRateTitle))->GetString());
    ClickRow(Page()->GetCurrencyTable(), 0);
  });
  OnPage([&] { ClickRow(Page()->GetCurrencyTable(), 1); });
  OnPage([&] { ClickRow(TaxTable(), 0); });
  OnPage([&] { ClickView(Page()->GetTaxEditor()->FindMyViewByID(kTaxItemOnPriceType)); });
  // The rows as drawn: the code left, the rate bold and its local value right.
  WhenDrawn([&] { SaveWindowPNG("price-page.png"); });
  // Back to the new currency, because its rate is typed next and the fields belong to the selected
  // row.
  OnPage([&] { ClickRow(Page()->GetCurrencyTable(), 1); });
  OnPage([&] {
    EXPECT_EQ(std::string(static_cast<CDialogTextFix*>(PageItem(kPricePageCode))->GetTextCString()), "EU");
    TypeIntoPageItem(kPricePageRate, "2.5");
  });
  OnPage([&] { PressOK(); });
  EXPECT_TRUE(RunWindowAt(kPrefPricePage));

  EXPECT_TRUE(fieldsHidden) << "no currency chosen, no fields";
  std::string expected;
  plat::GetIndString(expected, kPriceMessages, kMsgRateTitle);
  // Parameter 0 of the message is the foreign code and parameter 1 the local currency symbol.
  expected = ReplaceParam(ReplaceParam(expected, "EU", 0),
                          CLocale::Current()->GetCurrencyFormat()->GetCurrencySymbol(), 1);
  EXPECT_EQ(title, expected);
  // Guards the comparison above: if the message had no place for the code, both texts could agree
  // and still not name the currency.
  EXPECT_NE(title.find("EU"), std::string::npos);

  CObjectList* currencies = Stored()->GetCurrencies();
  ASSERT_EQ(currencies->GetNumItems(), 2);
  auto* added = static_cast<CExchangeRate*>(currencies->NthItem(2));
  EXPECT_EQ(std::string(added->GetCode()), "EU");
  EXPECT_DOUBLE_EQ(added->GetRate(), 2.5);
  // The first currency must keep its 1.25 although it was selected in between.
  EXPECT_DOUBLE_EQ(static_cast<CExchangeRate*>(currencies->NthItem(1))->GetRate(), 1.25);
}

// A currency whose stored rate is no usable rate converts at 1.0, and its
// row says it needs a rate; a rate typed that is no rate is the field's
// error and reaches nothing, and a good one takes the mark away.
TEST_F(PricePageTest, ACurrencyWithoutAUsableRateAsksForOneAndATypedRateIsChecked) {
  {
    // The bad rate is put in by loading, from a stream written by hand: a boolean, the code, then
    // the rate, the order in which `LoadDB` takes them. The reading stream uses the handle of
    // `out`, so `out` has to stay alive until the load is done.
    CDBStream out(kLastCurrencyWithoutObjectPart);
    out.StoreBoolean(true);
    out.StoreCString("BAD");
    out.StoreDouble(-1);
    CDBStream in(*out.GetDBHandle(), out.GetStoredLength());
    auto* damaged = new CExchangeRate(CLocale::Current());
    damaged->LoadDB(&in);
    CObjectList currencies(true, false, false, false);
    // The edit replaces the whole currency list, so the existing euro must be in it; a copy goes
    // in because the original belongs to the office's own list.
    currencies.Append(Office()->GetCurrencies()->NthItem(1)->Copy());
    currencies.Append(damaged);
    PricePrefsEdit edit;
    edit.currencies = &currencies;
    Office()->SaveEdit(props, edit);
  }
  CExchangeRate* stored = Stored()->FindCurrencyByCode("BAD");
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->NeedsRate()) << "the mark outlives a save of the preferences";
  // The stored -1 never comes out as a rate: the getter gives 1.0 and `NeedsRate` tells this apart
  // from a real rate of 1.
  EXPECT_EQ(stored->GetRate(), 1.0);

  std::string euroRow, badRow, rateShown;
  std::vector<std::string> refusals;
  bool stayed = true;
  OnPage([&] {
    euroRow = Page()->GetCurrencyTable()->RowRateText(0);
    badRow = Page()->GetCurrencyTable()->RowRateText(1);
    ClickRow(Page()->GetCurrencyTable(), 1);
  });
  WhenDrawn([&] { SaveWindowPNG("price-page-needs-rate.png"); });
  OnPage([&] { rateShown = static_cast<CDialogTextFix*>(PageItem(kPricePageRate))->GetTextCString(); });
  // Four steps for each bad value: type it, press OK, answer the alert, then see that the page is
  // still there. A negative number, zero and plain text must all be stopped.
  for (const char* typed : {"-1", "0", "abc"}) {
    OnPage([typed] { TypeIntoPageItem(kPricePageRate, typed); });
    OnPage([&] { PressOK(); });
    // Queued directly and not through `OnPage`, since an alert is expected in front here. With no
    // alert at all an empty string is recorded, which then fails the comparison of the messages.
    user.steps.push_back([&](CWindow*) {
      refusals.push_back(plat::AlertsShown().empty() ? "" : plat::AlertsShown().back().params[0]);
      PostReturn();
    });
    OnPage([&] { stayed = stayed && CurrentPage() == kPrefPricePage; });
  }
  // Typed over the last refused text, which shows that a refusal leaves the field usable.
  OnPage([] { TypeIntoPageItem(kPricePageRate, "0.5"); });
  OnPage([&] { PressOK(); });
  EXPECT_TRUE(RunWindowAt(kPrefPricePage));

  std::string needsRate;
  plat::GetIndString(needsRate, kPriceMessages, kMsgNeedsRate);
  EXPECT_FALSE(needsRate.empty());
  EXPECT_EQ(badRow, needsRate);
  EXPECT_NE(euroRow, needsRate);
  EXPECT_EQ(rateShown, "") << "no rate offered as if it were one";
  // The rate field's own range, filled into its message.
  const std::string notInRange = "Please type a number between 0.00001 and 999,999,999.";
  EXPECT_EQ(refusals, (std::vector<std::string>{notInRange, notInRange, notInRange}));
  EXPECT_TRUE(stayed);
  stored = Stored()->FindCurrencyByCode("BAD");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetRate(), 0.5);
  EXPECT_FALSE(stored->NeedsRate());
}

// The alert must name the missing tax code, and a refused OK must leave the window open with
// nothing stored, so that Cancel can still give everything up.
TEST_F(PricePageTest, WithoutTheRegionsDefaultTaxOKIsRefusedUntilOneIsThere) {
  const std::string code = static_cast<const char*>(CLocale::Current()->GetTaxCode(1));
  ASSERT_NE(Office()->FindTaxByCode(CString(code.c_str())), nullptr) << "the new file has the default tax";
  std::string refusal;
  bool stayed = false;
  OnPage([&] { ClickRow(TaxTable(), 0); });
  OnPage([&] { ClickView(TaxTable()->GetDeleteButton()); });
  OnPage([&] { PressOK(); });
  // The front window is now the alert, and its item 2 holds the message. Return dismisses it and
  // brings the page back.
  user.steps.push_back([&](CWindow* front) {
    refusal = Text(front, 2);
    PostReturn();
  });
  OnPage([&] {
    stayed = Window() && CurrentPage() == kPrefPricePage;
    PressCancel();
  });
  EXPECT_FALSE(RunWindowAt(kPrefPricePage));
  std::string expected;
  plat::GetIndString(expected, kPriceMessages, kMsgNoDefaultTax);
  EXPECT_EQ(refusal, ReplaceParam(expected, code, 0));
  EXPECT_TRUE(stayed) << "the window stays open on the page";
  EXPECT_NE(Stored()->FindTaxByCode(CString(code.c_str())), nullptr) << "nothing stored";
}

// The fixture leaves one tax and the flag off. Adding "Luxury" makes two, and accepting the page
// must both store it and turn on the locale's flag.
TEST_F(PricePageTest, TwoTaxesAfterOKTurnOnTheSeveralTaxesFlag) {
  OnPage([&] { ClickView(TaxTable()->GetNewButton()); });
  OnPage([&] { Type("Luxury"); });
  OnPage([&] { TypeIntoTaxField(kTaxItemCode, "X"); });
  OnPage([&] { PressOK(); });
  EXPECT_TRUE(RunWindowAt(kPrefPricePage));
  CSalesTaxGroupEnsam* taxes = Stored()->GetTaxes();
  ASSERT_EQ(taxes->GetNumItems(), 2);
  EXPECT_EQ(std::string(static_cast<CSalesTax*>(taxes->NthItem(2))->GetName()), "Luxury");
  EXPECT_EQ(std::string(static_cast<CSalesTax*>(taxes->NthItem(2))->GetTaxCode()), "X");
  EXPECT_TRUE(CLocale::Current()->GetRegionFlag(kRegionFlagSeveralTaxes));
}

// An edit is made in each of the three lists, and Cancel must drop them all, both in the file and
// in the office's lists in memory.
TEST_F(PricePageTest, CancelLeavesTheOfficesListsByteForByte) {
  const std::string before = FileBytes(PropsPath());
  OnPage([&] { ClickView(Page()->GetPriceTypeTable()->GetNewButton()); });
  OnPage([&] { Type("Trade"); });
  OnPage([&] { ClickRow(Page()->GetCurrencyTable(), 0); });
  OnPage([&] { TypeIntoPageItem(kPricePageRate, "9"); });
  OnPage([&] { ClickView(TaxTable()->GetNewButton()); });
  OnPage([&] { TypeIntoTaxField(kTaxItemCode, "Z"); });
  OnPage([&] { PressCancel(); });
  EXPECT_FALSE(RunWindowAt(kPrefPricePage));
  // Compared as a truth value, so that a failure prints true or false and not the bytes of two
  // whole files.
  EXPECT_EQ(FileBytes(PropsPath()) == before, true) << "the properties file is untouched";
  CPricePrefs* office = Office();
  EXPECT_EQ(office->GetPriceTypes()->GetNumItems(), 1);
  EXPECT_EQ(office->GetTaxes()->GetNumItems(), 1);
  EXPECT_DOUBLE_EQ(static_cast<CExchangeRate*>(office->GetCurrencies()->NthItem(1))->GetRate(), 1.25);
}

// What the program answers the properties file about the office's price
// types: the names of the file's own price preferences.
class OfficePriceTypes : public AutoPropSources {
 public:
  explicit OfficePriceTypes(CPropsDoc* doc) : doc(doc) {}
  // This and the next two answers are left empty, since the test looks only at the price types.
  std::vector<std::string> HandheldPlugInNames() override { return {}; }
  bool UsesSecondSalesTax() override { return false; }
  void SalesTaxCodes(std::string*, std::string*) override {}
  std::vector<std::string> PriceTypeNames() override {
    std::vector<std::string> names;
    auto* office = dynamic_cast<CPricePrefs*>(doc->GetPricePrefs());
    // When the price preferences are not of the expected kind, `office` is null and the answer is
    // an empty list.
    for (long i = 1; office && i <= office->GetPriceTypes()->GetNumItems(); ++i)
      names.push_back(static_cast<const char*>(static_cast<CPriceType*>(office->GetPriceTypes()->NthItem(i))->GetName()));
    return names;
  }

 private:
  // Not owned; the document must outlive this object.
  CPropsDoc* doc;
};

TEST_F(PricePageTest, AfterOKANewPriceTypeIsAmongThePriceTypePropertysChoices) {
  RegisterBusinessRecords();
  OfficePriceTypes sources(props);
  // It stays in place through the whole run, because OK itself has to ask for the names again; the
  // test calls `CheckAutoPropLimits` only once, before the window opens.
  SetAutoPropSources(&sources);
  props->CheckAutoPropLimits();
  const std::string propName = plat::IndString(kAutoPropCodes, 10);
  CCustPropBase* prop = props->FindPropertyByName(propName.c_str());
  ASSERT_NE(prop, nullptr) << "the automatic price-type property";
  EXPECT_EQ(std::string(prop->GetTextLimits()), "Retail");

  OnPage([&] { ClickView(Page()->GetPriceTypeTable()->GetNewButton()); });
  OnPage([&] { Type("Trade"); });
  OnPage([&] { PressOK(); });
  EXPECT_TRUE(RunWindowAt(kPrefPricePage));
  SetAutoPropSources(nullptr);
  // Looked up afresh instead of using the pointer from before the run, which need not still be the
  // office's property after OK.
  prop = props->FindPropertyByName(propName.c_str());
  ASSERT_NE(prop, nullptr);
  // The choices are one text with a carriage return between the names, in the order of the
  // price-type list.
  EXPECT_EQ(std::string(prop->GetTextLimits()), "Retail\rTrade");
}

}  // namespace pref_price_page_test
}  // namespace prefwindowtest

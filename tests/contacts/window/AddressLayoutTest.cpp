// The address page's arrangements as a user meets them: the card following
// a wider window, the town field of the state arrangement coming and going,
// Tab and Shift-Tab through page and card, and the strip of people above
// the card.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "contacts/records/CCustProp.h"
#include "documents/office/CustPropLayers.h"
#include "contacts/window/CCustProfile.h"
#include "contacts/window/CPeopleChooser.h"
#include "contacts/window/CPropValueEditor.h"
#include "documents/presets/CEditChoiceField.h"
#include "documents/presets/CPresetChoiceField.h"
#include "framework/views/CScrollPane.h"
#include "tests/contacts/window/AddressPageFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/dialogs/CTitlePane.h"
#include "ui/dialogs/DialogFields.h"
#include "platform/text/Utf8.h"
#include "ui/tables/CPhoneList.h"

namespace contactswindowtest {
namespace address_layout_test {

using namespace cust_address;

// Opens customers on the address page in a test window and checks where its panes lie, which field
// has the focus and what the strip of people shows. Layout checks read places through PlaceOf, in
// unscaled units relative to the enclosing view, and compare a snapshot taken before a change with
// one taken after it. Focus checks turn the current gGopher into a short name with FocusName and
// compare it with a table of expected steps. Clicks and keys are posted inside RunWith, and their
// results are read after it returns. A test that opens several customers closes each window before
// opening the next.
constexpr plat::UInt32 kTabKeyCode = 0x30;
constexpr plat::UInt32 kShiftModifier = plat::shiftKey;

class AddressLayoutTest : public AddressPageTest {
 public:
  struct Place {
    long left, top, width;
  };

 protected:
  // The frame is converted to the enclosure's coordinates and then scaled down, so the expected
  // distances do not depend on the GUI scale. A missing view, or one that is no CPane, gives -1
  // for all three values.
  static Place PlaceOf(CView* view) {
    auto* pane = view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr;
    if (!pane) return {-1, -1, -1};
    LongRect r;
    pane->GetFrame(&r);
    pane->FrameToEnclR(&r);
    return {GUIScaleDownSize(r.left), GUIScaleDownSize(r.top), GUIScaleDownSize(r.right - r.left)};
  }
  Place CardPlace(short item) { return PlaceOf(Card()->FindMyViewByID(item)); }
  Place PagePlace(short item) { return PlaceOf(page->FindMyViewByID(item)); }
  long PageWidth() { return PlaceOf(page).width; }
  // The window's size box dragged `change` units to the right.
  void Widen(long change) {
    Rect bounds;
    window->GetBounds(&bounds);
    // The right and bottom of the size rectangle are the largest size allowed. They are raised
    // first so that the old limit cannot cut the growth short; the smallest size stays as it was.
    Rect limits = window->GetSizeRect();
    limits.right = limits.bottom = 4000;
    window->SetSizeRect(&limits);
    RunWith([&] {
      // ChangeSize takes a whole width and height rather than a difference, and in scaled pixels,
      // so the change is scaled up before it is added. The height is passed back unchanged.
      window->ChangeSize(short(bounds.right - bounds.left + GUIScaleSize(change)), short(bounds.bottom - bounds.top));
    });
  }
  // Wide enough for the whole page to take clicks.
  void FitWindowToPage() {
    LongRect frame;
    page->GetFrame(&frame);
    Rect global, bounds;
    page->FrameToGlobalR(&frame, &global);
    window->GetBounds(&bounds);
    // Only widens, and leaves 8 pixels beside the page. With the page ending at 900 and the window
    // at 880, 28 pixels are missing; they are scaled down here because Widen scales its argument
    // up again.
    if (global.right + 8 > bounds.right) Widen(GUIScaleDownSize(global.right + 8 - bounds.right));
  }
  void Tab(bool forward = true) {
    RunWith([&] { PostKey(9, kTabKeyCode, forward ? 0 : kShiftModifier); });
  }
  // The field holding the focus: a card or page item, or a line of a list.
  std::string FocusName() {
    auto* focus = dynamic_cast<CView*>(gGopher);
    if (!focus) return "<none>";
    if (focus == page->GetPeopleChooser()) return "chooser";
    for (short item : {kPageCompany, kPageCode})
      if (focus == page->FindMyViewByID(item)) return "page " + std::to_string(item);
    // The focus lies somewhere inside a line's editor, so the search climbs from the focused view
    // through its enclosures until it meets that editor. Lines count from 1, and a profile that is
    // absent or has no list is passed over.
    for (auto [profile, name] : {std::pair{page->GetCompanyProfile(), "company"}, {page->GetPersonProfile(), "person"}})
      for (long n = 1; profile && profile->GetLines() && n <= profile->GetLines()->GetNumItems(); ++n)
        if (CValueLine* line = ProfileLine(profile, n); line && line->GetEditor())
          for (CView* v = focus; v; v = v->GetEnclosure())
            if (v == line->GetEditor()) return std::string(name) + " line " + std::to_string(n);
    // Climbs to the direct child of the card and names that one, so a field nested in a scroll
    // pane or a preset control is reported under its card item.
    for (CView* v = focus; v; v = v->GetEnclosure())
      if (v->GetEnclosure() == Card()) {
        std::string name = "card " + std::to_string(v->GetID());
        for (short list : {kCardPhones, kCardFaxes, kCardEMails}) {
          if (v->GetID() != list) continue;
          auto* scroll = static_cast<CScrollPane*>(v->GetBasedOn(kClassCScrollPane));
          auto* phones = scroll ? dynamic_cast<CPhoneList*>(scroll->GetPanorama()) : nullptr;
          for (long n = 1; phones && n <= phones->NumFields(); ++n)
            if (phones->GetNthField(n) == focus) name += " line " + std::to_string(n);
        }
        return name;
      }
    return "<elsewhere>";
  }
  static CValueLine* ProfileLine(CCustProfile* profile, long n) {
    // A profile that is null or a line number past the end gives null. A profile passed in must
    // already have its list of lines, which is why FocusName tests GetLines first.
    CDBObject* object = profile && n <= profile->GetLines()->GetNumItems() ? profile->GetLines()->NthItem(n) : nullptr;
    return object ? static_cast<CValueLine*>(object->GetBasedOn(kClassCValueLine)) : nullptr;
  }
  // Adds a text property to the office's shared list, for persons or for companies as the flag
  // says. The property is returned so that a test can give a customer values of it.
  CCustProp* Define(const char* code, const char* name, bool person) {
    auto* prop = new CCustProp;
    prop->SetStringID(CString(code));
    prop->SetName(name);
    prop->SetPropType(kPropText);
    prop->SetPersonLevel(person);
    props->GetPropList()->Append(prop);
    return prop;
  }
  std::string LabelText(short item) {
    CView* view = Card()->FindMyViewByID(item);
    auto* title = view ? static_cast<CTitlePane*>(view->GetBasedOn(kClassCTitlePane)) : nullptr;
    if (!title) return "<none>";
    // The title comes back as a Pascal string, whose first byte is its length, and is converted
    // for comparison with ordinary strings.
    Str255 text = {};
    title->GetTextContent(text);
    return std::string(plat::PStringView(text));
  }
  // Every pair of shown card items but two labels: apart.
  void ExpectNothingCovered(const std::string& arrangement) {
    struct Shown {
      long id;
      bool label;
      LongRect r;
    };
    std::vector<Shown> shown;
    CList<CView>* subviews = Card()->GetSubviews();
    for (long i = 1; subviews && i <= subviews->GetNumItems(); ++i) {
      CView* view = subviews->NthItem(i);
      auto* pane = static_cast<CPane*>(view->GetBasedOn(kClassCPane));
      // Hidden views, views without a positive ID and, below, empty frames cannot cover anything a
      // user sees, so they are left out.
      if (!pane || !view->IsVisible() || view->GetID() <= 0) continue;
      LongRect r;
      pane->GetFrame(&r);
      pane->FrameToEnclR(&r);
      if (r.right <= r.left || r.bottom <= r.top) continue;
      shown.push_back({view->GetID(), view->GetBasedOn(kClassCTitlePane) != nullptr, r});
    }
    // Guards against passing for the wrong reason: with few or no items collected, the pair check
    // below would find no overlap whatever the layout.
    EXPECT_GE(shown.size(), 20U) << arrangement;
    auto text = [](const LongRect& r) {
      return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + ")";
    };
    // Starting b after a compares each pair once and no item with itself.
    for (std::size_t a = 0; a < shown.size(); ++a)
      for (std::size_t b = a + 1; b < shown.size(); ++b) {
        if (shown[a].label && shown[b].label) continue;
        const LongRect &ra = shown[a].r, &rb = shown[b].r;
        // The comparisons are strict, so items may touch: one ending at 100 and the next starting
        // at 100 do not overlap.
        const bool overlap = ra.left < rb.right && rb.left < ra.right && ra.top < rb.bottom && rb.top < ra.bottom;
        EXPECT_FALSE(overlap) << arrangement << ": card items " << shown[a].id << " " << text(ra) << " and "
                              << shown[b].id << " " << text(rb) << " overlap";
      }
  }
  CPeopleChooser* Chooser() { return page->GetPeopleChooser(); }
  // How far the strip is scrolled to the right, in the same scaled pixels as the column widths and
  // starts, unlike the unscaled values in a Place.
  long ChooserPosition() {
    LongPt at;
    Chooser()->GetPosition(&at);
    return at.h;
  }
};

// ---- Following the window's width.

// Moves and widenings of one width change: m = mH * H + mQ * Q, likewise w;
// wH of kWhole: the whole change.
constexpr int kWhole = -1;
// H is half of the width change and Q a quarter, as ExpectFollows works them out. For a change of
// 40, H is 20 and Q is 10, so a row with mH 1 and mQ 1 moves 30 units.
struct Follow {
  const char* what;
  bool onPage;
  short item;
  int mH, mQ, wH, wQ;
};

// Items in the left column stay put and widen by half the change; those in the right column move
// by half and widen by half, so their right edge moves by the whole change. Labels mostly just
// move, but the one for state or town widens as well.
const std::vector<Follow> kEveryArrangement = {
    {"company name", true, kPageCompany, 0, 0, 1, 0},
    {"code", true, kPageCode, 1, 0, 1, 0},
    {"code label", true, kPageCodeLabel, 1, 0, 0, 0},
    {"first name", false, kCardFirstName, 0, 0, 1, 0},
    {"last name", false, kCardLastName, 1, 0, 1, 0},
    {"job", false, kCardJob, 0, 0, 1, 0},
    {"phones", false, kCardPhones, 0, 0, 1, 0},
    {"faxes", false, kCardFaxes, 0, 0, 1, 0},
    {"address line 1", false, kCardAddress1, 1, 0, 1, 0},
    {"its label", false, kCardAddress1Label, 1, 0, 0, 0},
    {"country", false, kCardCountry, 1, 0, 1, 0},
    {"its label", false, kCardCountryLabel, 1, 0, 0, 0},
    {"salesperson", true, kPageSalesperson, 1, 0, 1, 0},
    {"state or town", false, kCardStateOrTown, 1, 0, 1, 0},
    {"its label", false, kCardStateOrTownLabel, 1, 0, 1, 0},
    // Left to the card's own edge.
    {"e-mails", false, kCardEMails, 0, 0, kWhole, 0},
    {"web site", false, kCardWebSite, 0, 0, kWhole, 0},
};

void ExpectFollows(const std::vector<Follow>& rows, long change,
                   const std::function<AddressLayoutTest::Place(const Follow&)>& before,
                   const std::function<AddressLayoutTest::Place(const Follow&)>& after, const std::string& label) {
  // Both are whole divisions of the full change, so a remainder is dropped from each separately.
  // The change passed in must be the one the page really made, not the one asked of the window.
  const long h = change / 2, q = change / 4;
  for (const Follow& row : rows) {
    const auto was = before(row), now = after(row);
    EXPECT_EQ(now.left - was.left, row.mH * h + row.mQ * q) << label << ": " << row.what << " moved";
    // kWhole is a marker and not a factor, so it is tested before the multiplication.
    EXPECT_EQ(now.width - was.width, row.wH == kWhole ? change : row.wH * h + row.wQ * q)
        << label << ": " << row.what << " widened";
  }
}

TEST_F(AddressLayoutTest, TheCardFollowsAWiderWindowInEveryArrangement) {
  struct Case {
    const char* name;
    bool stateLocale, hasState, postCodeAfter;
    long widenBy;
    std::vector<Follow> rows;
  };
  const std::vector<Case> cases = {
      {"plain",
       false,
       false,
       false,
       40,
       {{"address line 2", false, kCardAddress2, 1, 0, 1, 0},
        {"its label", false, kCardAddress2Label, 1, 0, 0, 0},
        {"post code", false, kCardPostCode, 1, 0, 0, 0},
        {"its label", false, kCardPostCodeLabel, 1, 0, 0, 0}}},
      {"state by customer",
       false,
       true,
       false,
       40,
       {{"address line 2", false, kCardAddress2, 1, 0, 0, 1},
        {"its label", false, kCardAddress2Label, 1, 0, 0, 0},
        {"town label", false, kCardTownLabel, 1, 1, 0, 0}}},
      {"post code after the town", false, false, true, 40,
       {{"post code", false, kCardPostCode, 2, 0, 0, 0}, {"its label", false, kCardPostCodeLabel, 2, 0, 0, 0}}},
      {"locale with a state line", true, false, false, 40,
       {{"address line 2", false, kCardAddress2, 1, 0, 1, 0}, {"town", false, kCardTown, 1, 0, 1, 0}}},
      // Odd: replaced by what the enclosure leaves at the right, plus 1.
      {"odd, state by customer", false, true, false, 41,
       {{"address line 2", false, kCardAddress2, 1, 0, 0, 1},
        {"town label", false, kCardTownLabel, 1, 1, 0, 0},
        {"post code", false, kCardPostCode, 1, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    StateLayout(c.stateLocale);
    CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}});
    customer->SetHasState(c.hasState);
    customer->SetPostCodeAfter(c.postCodeAfter);
    Open(customer);
    // The test window settles its own panes at its first resize.
    Widen(2);
    // The flag is part of the key because page and card items are looked up in different views,
    // where the same number may stand for different items.
    std::map<std::pair<bool, short>, Place> before;
    for (const auto* rows : {&kEveryArrangement, &c.rows})
      for (const Follow& row : *rows)
        before[{row.onPage, row.item}] = row.onPage ? PagePlace(row.item) : CardPlace(row.item);
    const long widthBefore = PageWidth();
    auto* enclosure = static_cast<CPane*>(page->GetEnclosure());
    LongRect outer;
    enclosure->GetFrame(&outer);
    // The room between the page's right edge and its enclosure's, measured before the widening
    // because an odd change is worked out from it.
    const long gap = GUIScaleDownSize(outer.right) - (PlaceOf(page).left + widthBefore);
    Widen(c.widenBy);
    enclosure->GetFrame(&outer);
    // An odd change becomes what the enclosure leaves at the right, plus 1.
    const long change = c.widenBy % 2 == 0 ? c.widenBy : gap + c.widenBy + 1;
    EXPECT_EQ(PageWidth() - widthBefore, change) << c.name << ": the page takes the change it used";
    auto was = [&](const Follow& row) { return before[{row.onPage, row.item}]; };
    auto now = [&](const Follow& row) { return row.onPage ? PagePlace(row.item) : CardPlace(row.item); };
    ExpectFollows(kEveryArrangement, change, was, now, c.name);
    ExpectFollows(c.rows, change, was, now, c.name);
    // Applies where the customer brings the state field; an office with a state line places its
    // town by other rules, covered by its own rows.
    if (c.hasState && !c.stateLocale) {
      // The town keeps to what address line 1 leaves beside line 2.
      const Place line1 = CardPlace(kCardAddress1), line2 = CardPlace(kCardAddress2), town = CardPlace(kCardTown);
      EXPECT_EQ(town.left, line2.left + line2.width + 5) << c.name;
      EXPECT_EQ(town.width, line1.width - line2.width - 5) << c.name;
    }
    CloseWindow();
  }
}

// ---- The town field of the state arrangement.

TEST_F(AddressLayoutTest, TheStateFieldTakesTheTownAndGivesItBackWithTheLabelsToMatch) {
  CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}});
  // Without a state field the town is shown in the field for state or town, and the separate town
  // field is hidden. The places taken next are the reference for the rest of the test.
  customer->SetTown("Austin", 1);
  Open(customer);
  const Place line1 = CardPlace(kCardAddress1), line2 = CardPlace(kCardAddress2);
  const Place postCode = CardPlace(kCardPostCode), stateOrTown = CardPlace(kCardStateOrTown);
  EXPECT_FALSE(CardField(kCardTown)->IsVisible());
  EXPECT_EQ(LabelText(kCardStateOrTownLabel), "Town");
  EXPECT_EQ(CardText(kCardStateOrTown), "Austin");

  page->DoCommand(cmdStateField);
  EXPECT_TRUE(CardField(kCardTown)->IsVisible());
  EXPECT_TRUE(Card()->FindMyViewByID(kCardTownLabel)->IsVisible());
  EXPECT_EQ(CardText(kCardTown), "Austin");
  EXPECT_EQ(CardText(kCardStateOrTown), "");
  EXPECT_EQ(LabelText(kCardStateOrTownLabel), "State");
  const Place shortLine2 = CardPlace(kCardAddress2), town = CardPlace(kCardTown);
  EXPECT_EQ(shortLine2.width, line1.width / 2 - 1);
  EXPECT_EQ(town.width, line1.width - shortLine2.width - 5);
  EXPECT_EQ(town.left + town.width, line1.left + line1.width) << "the town ends where line 1 ends";
  EXPECT_EQ(PlaceOf(Card()->FindMyViewByID(kCardTownLabel)).left, town.left);

  page->DoCommand(cmdStateField);
  EXPECT_FALSE(CardField(kCardTown)->IsVisible());
  EXPECT_FALSE(Card()->FindMyViewByID(kCardTownLabel)->IsVisible());
  EXPECT_EQ(CardPlace(kCardAddress2).width, line2.width);
  EXPECT_EQ(CardText(kCardStateOrTown), "Austin");
  EXPECT_EQ(LabelText(kCardStateOrTownLabel), "Town");
  CloseWindow();

  // An office whose addresses have a state line keeps its arrangement.
  StateLayout(true);
  customer = Customer("Harbour Tiles", {{"Ann", "Smith"}});
  // The customer itself asks for no state, so FixState below would have a reason to hide the town
  // if the office's arrangement did not come first.
  customer->SetHasState(false);
  Open(customer);
  const Place fixedTown = CardPlace(kCardTown);
  page->FixState();
  EXPECT_TRUE(CardField(kCardTown)->IsVisible());
  EXPECT_EQ(CardPlace(kCardTown).left, fixedTown.left);
  EXPECT_EQ(CardPlace(kCardTown).width, fixedTown.width);
  EXPECT_EQ(LabelText(kCardStateOrTownLabel), "State");
  EXPECT_FALSE(Card()->FindMyViewByID(kCardAddress2Label)->IsVisible());
  // Line 2 up a row and out to the country's right edge; post code and
  // state a unit lower.
  const Place country = CardPlace(kCardCountry), stateLine2 = CardPlace(kCardAddress2);
  // line2, postCode and stateOrTown still hold places from the first window, so these checks
  // measure the office's arrangement against the plain one.
  EXPECT_EQ(stateLine2.top, line2.top - 14);
  EXPECT_EQ(stateLine2.left + stateLine2.width, country.left + country.width);
  EXPECT_EQ(CardPlace(kCardPostCode).top, postCode.top + 1);
  EXPECT_EQ(CardPlace(kCardStateOrTown).top, stateOrTown.top + 1);
}

// No field of the card sits on another, nor a shown label on a field, in
// any arrangement of town and state.
TEST_F(AddressLayoutTest, NoFieldOfTheCardCoversAnotherInEitherArrangement) {
  struct Case {
    const char* name;
    bool stateLocale, hasState, postCodeAfter;
  };
  const Case cases[] = {
      {"plain", false, false, false},
      {"state by customer", false, true, false},
      {"state by customer, post code after the town", false, true, true},
      {"locale with a state line", true, false, false},
      {"locale with a state line, post code after the town", true, false, true},
  };
  for (const Case& c : cases) {
    StateLayout(c.stateLocale);
    CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}});
    customer->SetHasState(c.hasState);
    customer->SetPostCodeAfter(c.postCodeAfter);
    Open(customer);
    // As the card opens, and again with the whole page in the window.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) FitWindowToPage();
      ExpectNothingCovered(c.name);
    }
    // The picture is numbered by the case's position in the array, card-0.png to card-4.png. This
    // needs c to be a reference, since a copy would not lie inside the array.
    SavePNG((std::string("card-") + std::to_string(&c - cases) + ".png").c_str());
    CloseWindow();
  }
}

TEST_F(AddressLayoutTest, SwappingTwiceRestoresTheCardsOrderOfViews) {
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}}));
  // Reads positions in the card's list of subviews, not places on the screen, so the test notices
  // a swap that moves the fields but leaves the list as it was, or the reverse.
  auto order = [&] {
    CList<CView>* subviews = Card()->GetSubviews();
    return std::make_pair(subviews->FindIndex(CardField(kCardPostCode)), subviews->FindIndex(CardField(kCardStateOrTown)));
  };
  const auto before = order();
  page->DoCommand(cmdSwapPostCode);
  EXPECT_EQ(order(), std::make_pair(before.second, before.first)) << "the two change places";
  page->DoCommand(cmdSwapPostCode);
  EXPECT_EQ(order(), before);
}

// ---- Tab and Shift-Tab.

TEST_F(AddressLayoutTest, TabAndShiftTabFollowThePagesOrder) {
  prefs->SetUserLevel(2);
  // The profiles are on the page; this customer has no values in them.
  CCustProp* trade = Define("TRAD", "Trade", false);
  CCustProp* region = Define("REGN", "Region", false);
  CCustProp* hobby = Define("HOBY", "Hobby", true);
  CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}});
  // Both settings are needed to have town, state and post code as three separate stops. The order
  // is then town (9), state (11), post code (10), country (12), so it does not follow the item
  // numbers.
  customer->SetPostCodeAfter(true);
  customer->SetHasState(true);
  Open(customer, true);
  ASSERT_NE(page->GetCompanyProfile(), nullptr);
  struct Step {
    const char* from;
    std::function<CView*()> start;
    bool forward;
    const char* to;
  };
  // The table stores functions instead of views, so a field is looked up when its step runs. This
  // also lets the same helpers serve the second window, opened after the first is closed.
  auto card = [&](short item) { return [this, item] { return static_cast<CView*>(CardField(item)); }; };
  // The empty line a list ends with, before its prompt line.
  auto lastLine = [&](short item) {
    return [this, item]() -> CView* {
      auto* scroll = static_cast<CScrollPane*>(Card()->FindMyViewByID(item)->GetBasedOn(kClassCScrollPane));
      auto* list = dynamic_cast<CPhoneList*>(scroll->GetPanorama());
      return list->GetNthField(list->NumFields() - 1);
    };
  };
  // The title is a choice control, and the focus goes to the edit field inside it; FocusName
  // climbs back out and reports card 1.
  auto title = [this]() -> CView* {
    auto* preset = static_cast<CPresetChoiceField*>(Card()->FindMyViewByID(kCardTitle)->GetBasedOn(
        kClassCPresetChoiceField));
    return preset->GetEditField();
  };
  auto pageItem = [&](short item) { return [this, item] { return static_cast<CView*>(PageField(item)); }; };
  // The stops form a ring: the notes lead on to the company (page 2), the company to the code
  // (page 3) and the code to the title (card 1), with Shift-Tab going the other way round.
  const std::vector<Step> steps = {
      {"code", pageItem(kPageCode), true, "card 1"},
      {"title", title, false, "page 3"},
      {"company", pageItem(kPageCompany), false, "card 16"},
      {"company", pageItem(kPageCompany), true, "page 3"},
      {"town, post code after it", card(kCardTown), true, "card 11"},
      {"state, post code after it", card(kCardStateOrTown), true, "card 10"},
      {"post code after the town", card(kCardPostCode), true, "card 12"},
      {"post code after the town", card(kCardPostCode), false, "card 11"},
      {"state, post code after it", card(kCardStateOrTown), false, "card 9"},
      {"country", card(kCardCountry), false, "card 10"},
      {"last phone line", lastLine(kCardPhones), true, "card 6 line 1"},
      {"first fax line", lastLine(kCardFaxes), false, "card 5 line 1"},
      {"last fax line", lastLine(kCardFaxes), true, "card 7"},
      {"address line 1", card(kCardAddress1), false, "card 6 line 1"},
      {"last e-mail line", lastLine(kCardEMails), true, "card 15"},
      {"web site", card(kCardWebSite), false, "card 14 line 1"},
      {"notes", card(kCardNotes), true, "page 2"},
      {"notes", card(kCardNotes), false, "card 15"},
  };
  for (const Step& step : steps) {
    CView* start = step.start();
    ASSERT_NE(start, nullptr) << step.from;
    // Each step sets its own starting field, so a wrong stop in one step does not shift the steps
    // after it.
    ASSERT_TRUE(start->BecomeGopher(true)) << step.from;
    Tab(step.forward);
    EXPECT_EQ(FocusName(), step.to) << (step.forward ? "Tab from " : "Shift-Tab from ") << step.from;
  }
  // A field reached by Tab has its text selected.
  CardField(kCardAddress1)->SetTextCString("1 Quay Street");
  lastLine(kCardFaxes)()->BecomeGopher(true);
  Tab();
  EXPECT_EQ(Selection(CardField(kCardAddress1)), std::make_pair(0L, 13L));

  // The strip's cells lead to the title either way.
  Chooser()->BecomeGopher(true);
  Tab(false);
  EXPECT_EQ(FocusName(), "card 1");
  CloseWindow();

  // Two company values and one of the person's: the profiles have lines.
  customer = Customer("Harbour Tiles", {{"Ann", "Smith"}});
  // The address gets a known ID so that the hobby value can be tied to this person, and it is made
  // the default so that the page opens on it. The two company values are added without an address
  // ID.
  customer->GetAddressByIndex(1)->SetResID(7);
  customer->SetDefaultAddrID(7);
  customer->AddNewPropValue(trade)->SetText("Tiles");
  customer->AddNewPropValue(region)->SetText("North");
  customer->AddNewPropValue(hobby, 7)->SetText("Sailing");
  Open(customer, true);
  ASSERT_NE(page->GetPersonProfile(), nullptr);
  // Each profile ends with the line for a new value.
  ASSERT_EQ(page->GetCompanyProfile()->GetLines()->GetNumItems(), 3);
  // One value and the line for a new one make 2; the company's two values make 3 in the same way.
  ASSERT_EQ(page->GetPersonProfile()->GetLines()->GetNumItems(), 2);
  auto line = [this](bool company, long n) {
    return [this, company, n]() -> CView* {
      CValueLine* at = ProfileLine(company ? page->GetCompanyProfile() : page->GetPersonProfile(), n);
      // Finding the start already moves the focus: SelectEditingField activates the line's field,
      // which is then read back from gGopher. A line that is missing or cannot be edited gives
      // null and stops the test at its assertion.
      if (!at || !at->GetEditor() || !at->GetEditor()->SelectEditingField()) return nullptr;
      return dynamic_cast<CView*>(gGopher);
    };
  };
  // With values present, the person's lines come between the web site (card 15) and the notes
  // (card 16), and the company's between the notes and the company name. The lines for a new value
  // are no stops: the company's second line leads straight to page 2.
  const std::vector<Step> profileSteps = {
      {"notes", card(kCardNotes), true, "company line 1"},
      {"notes", card(kCardNotes), false, "person line 1"},
      {"company", pageItem(kPageCompany), false, "company line 2"},
      {"the company's first line", line(true, 1), true, "company line 2"},
      {"the company's last line", line(true, 2), true, "page 2"},
      {"the company's first line", line(true, 1), false, "card 16"},
      {"the person's line", line(false, 1), true, "card 16"},
      {"the person's line", line(false, 1), false, "card 15"},
  };
  for (const Step& step : profileSteps) {
    CView* start = step.start();
    ASSERT_NE(start, nullptr) << step.from;
    ASSERT_TRUE(start->BecomeGopher(true)) << step.from;
    Tab(step.forward);
    EXPECT_EQ(FocusName(), step.to) << (step.forward ? "Tab from " : "Shift-Tab from ") << step.from;
  }
  // A line reached by Tab has its text selected.
  card(kCardNotes)()->BecomeGopher(true);
  Tab();
  // The first company line holds "Tiles", so a full selection runs from 0 to 5.
  auto* text = dynamic_cast<CEditText*>(dynamic_cast<CView*>(gGopher));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Selection(text), std::make_pair(0L, 5L));
}

// ---- The strip of people.

TEST_F(AddressLayoutTest, TheStripNamesEachPersonShortOrWholeAndEndsWithANewPerson) {
  CCustomer* customer =
      Customer("Harbour Tiles", {{"Ed", "Stone"}, {"Bea", "Stone"}, {"A B", "Stone"}, {"", "Stone"}, {"", ""}});
  // The sorted order puts the nameless last; the default is "Bea".
  Open(customer);
  ASSERT_TRUE(Chooser()->IsBuilt());
  EXPECT_TRUE(Chooser()->IsVisible());
  std::vector<std::string> texts;
  std::vector<short> styles;
  for (short column = 0; column < Chooser()->GetColCount(); ++column) {
    // Starts at a value no cell is expected to have, so a column that leaves the style unset fails
    // the check below.
    short style = -1;
    texts.push_back(Chooser()->GetPersonText(column, &style));
    styles.push_back(style);
  }
  std::vector<std::string> wanted;
  // Goes through the addresses in the record's sorted order instead of the order typed above,
  // since the strip's columns follow it. "Bea" stands alone, "Ed" and "A B" take the last name
  // too, a person without a first name shows the last name, and one with neither shows "Untitled".
  for (long i = 1; i <= Working()->GetNumAddresses(); ++i) {
    const std::string first = S(Working()->GetContactFirst(i));
    wanted.push_back(first == "Ed"    ? "Ed Stone"
                     : first == "Bea" ? "Bea"
                     : first == "A B" ? "A B Stone"
                     : S(Working()->GetContactLast(i)) == "Stone" ? "Stone"
                                                                   : "Untitled");
  }
  wanted.push_back("New person");
  EXPECT_EQ(texts, wanted);
  const long defaultIndex = Working()->GetAddrIndexByID(Working()->GetDefaultAddrID());
  // Address indexes count from 1 and columns from 0, hence the + 1. The last column, for a new
  // person, matches no address and so expects the ordinary style.
  for (std::size_t column = 0; column < styles.size(); ++column)
    EXPECT_EQ(styles[column], long(column + 1) == defaultIndex ? 5 : 0) << texts[column];
}

TEST_F(AddressLayoutTest, OneAddressNeedsNoArrowsAndClicksShowOrMakePeople) {
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}}));
  const Place strip = PlaceOf(Chooser());
  // One column for the person and one for making a new person.
  EXPECT_EQ(Chooser()->GetColCount(), 2);
  EXPECT_FALSE(Chooser()->ArrowsShown());
  EXPECT_FALSE(Chooser()->GetLeftArrow()->IsVisible());
  EXPECT_FALSE(Chooser()->GetRightArrow()->IsVisible());
  EXPECT_TRUE(Chooser()->IsSelected(TableCell{0, 0}));

  // The new-person cell makes an address and shows it.
  LongRect cell;
  Chooser()->GetCellRect(TableCell{0, 1}, &cell);
  Rect global;
  Chooser()->FrameToGlobalR(&cell, &global);
  // The click lands 4 pixels inside the cell's left edge, so the cell need not be visible over its
  // whole width.
  RunWith([&] { PostClick(Point{short((global.top + global.bottom) / 2), short(global.left + 4)}); });
  ASSERT_EQ(Working()->GetNumAddresses(), 2);
  EXPECT_EQ(Chooser()->GetColCount(), 3);
  // The new person is address 2 but column 1. The cell for a new person has moved on to column 2.
  EXPECT_EQ(page->GetShownAddressIndex(), 2);
  EXPECT_TRUE(Chooser()->IsSelected(TableCell{0, 1}));
  TypeInto(CardField(kCardFirstName), "Bo");
  // Collects the typed name from the card before the click on another person replaces what the
  // card shows.
  page->CollectData();

  // Back to Ann by her cell.
  Chooser()->GetCellRect(TableCell{0, 0}, &cell);
  Chooser()->FrameToGlobalR(&cell, &global);
  RunWith([&] { PostClick(Point{short((global.top + global.bottom) / 2), short(global.left + 4)}); });
  EXPECT_EQ(CardText(kCardFirstName), "Ann");
  EXPECT_TRUE(Chooser()->IsSelected(TableCell{0, 0}));
  // A second person does not yet bring arrows, so the strip keeps its full width.
  EXPECT_EQ(PlaceOf(Chooser()).width, strip.width);
}

TEST_F(AddressLayoutTest, TwelveLongNamesBringArrowsThatScrollAColumnAtATime) {
  std::vector<std::pair<const char*, const char*>> people;
  const char* firsts[] = {"Bartholomew", "Christabella", "Demetrius", "Evangelina", "Florentino", "Gwendolyn",
                          "Hieronymus", "Isadora", "Jeremiah", "Kassandra", "Leopoldina", "Maximilian"};
  for (const char* first : firsts) people.push_back({first, "Featherstonehaugh"});
  // A customer with one person is opened first to measure the strip without arrows. The window is
  // fitted the same way both times, so the two places can be compared.
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}}));
  FitWindowToPage();
  const Place full = PlaceOf(Chooser());
  CloseWindow();

  Open(Customer("Harbour Tiles", people));
  FitWindowToPage();
  EXPECT_EQ(Chooser()->GetColCount(), 13);
  ASSERT_TRUE(Chooser()->ArrowsShown());
  C7IconButton* left = Chooser()->GetLeftArrow();
  C7IconButton* right = Chooser()->GetRightArrow();
  EXPECT_TRUE(left->IsVisible());
  EXPECT_TRUE(right->IsVisible());
  // An arrow takes its own width and one unit of space. If it is 16 wide, the strip starts 17
  // units further right and is 34 narrower, as there is an arrow at each end.
  const long arrow = PlaceOf(left).width + 1;
  EXPECT_EQ(PlaceOf(Chooser()).left, full.left + arrow);
  EXPECT_EQ(PlaceOf(Chooser()).width, full.width - 2 * arrow);
  EXPECT_FALSE(left->GetWantsClicks()) << "nothing before the first column";
  EXPECT_TRUE(right->GetWantsClicks());

  // One click scrolls by the width of the column leaving on the left, so two clicks reach first +
  // second, and two clicks back end at 0, where the left arrow stops taking clicks again.
  const long first = Chooser()->GetColWidth(0), second = Chooser()->GetColWidth(1);
  RunWith([&] { PostClick(Middle(right)); });
  EXPECT_EQ(ChooserPosition(), first);
  EXPECT_TRUE(left->GetWantsClicks());
  RunWith([&] { PostClick(Middle(right)); });
  EXPECT_EQ(ChooserPosition(), first + second);
  RunWith([&] { PostClick(Middle(left)); });
  EXPECT_EQ(ChooserPosition(), first);
  RunWith([&] { PostClick(Middle(left)); });
  EXPECT_EQ(ChooserPosition(), 0);
  EXPECT_FALSE(left->GetWantsClicks());

  // The last person shown scrolls the strip to its cell.
  page->SelectAddressIndex(12);
  // Address 12 is column 11. The cell is wholly in view when the scroll position is not past its
  // start and the strip's right edge is not before its end; the width from PlaceOf is scaled up to
  // match the other values.
  const long start = Chooser()->GetColStart(11);
  EXPECT_LE(ChooserPosition(), start);
  EXPECT_GE(ChooserPosition() + GUIScaleSize(PlaceOf(Chooser()).width), start + Chooser()->GetColWidth(11));
  EXPECT_TRUE(Chooser()->IsSelected(TableCell{0, 11}));
  SavePNG("people_strip.png");
}

TEST_F(AddressLayoutTest, TheStripsEditCommandsCopyAndDeleteTheShownPerson) {
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}, {"Bo", "Ek"}, {"Cy", "Orr"}}));
  ASSERT_EQ(CardText(kCardFirstName), "Ann");
  // Copying fills the clipboard with the shown person and leaves all three addresses in place.
  Chooser()->DoCommand(19);
  EXPECT_NE(Clip().find("Ann Smith"), std::string::npos) << "copy: " << Clip();
  EXPECT_EQ(Working()->GetNumAddresses(), 3);

  page->SelectAddressIndex(2);
  RunWith([&] {
    // Return is posted before the command, so it is already waiting if the command asks for a
    // confirmation.
    PostKey('\r');
    Chooser()->DoCommand(18);
  });
  EXPECT_NE(Clip().find("Bo Ek"), std::string::npos) << "cut: " << Clip();
  EXPECT_EQ(Contacts(), (std::vector<std::string>{"Ann Smith", "Cy Orr"}));
  EXPECT_EQ(Chooser()->GetColCount(), 3) << "the strip follows the list";

  RunWith([&] {
    PostKey('\r');
    // Deletes the person shown after the cut. One address is left, so the strip is back to that
    // person and the cell for a new one.
    Chooser()->DoCommand(21);
  });
  EXPECT_EQ(Working()->GetNumAddresses(), 1);
  EXPECT_EQ(Chooser()->GetColCount(), 2);
}

TEST_F(AddressLayoutTest, TheStripStaysHiddenFromAUserWhoMayNotSeeThePeople) {
  // The right is taken away before the page opens, since the strip is expected to be hidden from
  // the start. The arrows are checked as well because they are views of their own beside the
  // strip.
  Rights(kPrivAddressNames, 0);
  Open(Customer("Harbour Tiles", {{"Ann", "Smith"}}));
  EXPECT_FALSE(Chooser()->IsVisible());
  EXPECT_FALSE(Chooser()->GetLeftArrow()->IsVisible());
  EXPECT_FALSE(Chooser()->GetRightArrow()->IsVisible());
}

}  // namespace address_layout_test
}  // namespace contactswindowtest

// The mail rules page driven in the running preferences window: the rule
// list (a new rule before the selection, moves and their ends, a list
// longer than its pane scrolled to its last rule), the
// condition and action rows of the selected rule (kinds and the controls
// they show, the values each kind stores, deleting a row, coming back to
// an edited rule), the rules stored on OK and left alone by Cancel.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustProp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CustPropLayers.h"
#include "framework/views/CScrollBar.h"
#include "framework/views/CScrollPane.h"
#include "mail/records/CMailCentre.h"
#include "mail/records/MailIds.h"
#include "mail/records/MailRecords.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CEMailRule.h"
#include "prefs/window/EMailRuleRows.h"
#include "prefs/window/PrefEMailRulesPage.h"
#include "tests/prefs/window/KeepRunningApplication.h"
#include "tests/prefs/window/PrefWindowFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CButton.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "util/files/FileRegistries.h"

namespace prefwindowtest {
namespace pref_email_rules_page_test {

// The match mode is the number of an item in the match menu, counting from 1. The account ID is
// not a parameter and keeps its default, so an account condition has to set it on the filter
// afterwards, as SetUp does for Beta.
CEMailRuleFilter* Filter(unsigned long code, unsigned char mode, const char* value, const char* field = "") {
  auto* f = new CEMailRuleFilter;
  f->code = code;
  f->matchMode = mode;
  f->value = value;
  f->customField = field;
  return f;
}

// valueNumber and valueText are both set whatever the code is. A kind that uses only one still
// carries the other, and Describe prints both.
CEMailRuleAction* Action(unsigned long code, long number, const char* text = "") {
  auto* a = new CEMailRuleAction;
  a->code = code;
  a->valueNumber = number;
  a->valueText = text;
  return a;
}

// The high byte comes first, so the text reads as the literal in the code does. Padding spaces are
// kept: a forward is "Fwd " and a recipient test "To  ", and expected strings must include them.
std::string FourChars(unsigned long code) {
  return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// A rule as one line: name, bits, then each condition and each action.
std::string Describe(CEMailRule* rule) {
  std::ostringstream out;
  out << StdString(rule->GetName()) << " bits";
  // The lowest bit is printed first. "01100" means 0x2 and 0x4 are on; Alpha, with kRuleAllFilters
  // added, reads "11100".
  for (unsigned char bit : {0x1, 0x2, 0x4, 0x8, 0x10}) out << (rule->GetAttr(bit) ? "1" : "0");
  // Object lists count from 1, so the loop runs up to and including GetNumItems.
  for (long i = 1; i <= rule->GetFilters()->GetNumItems(); ++i) {
    auto* f = static_cast<CEMailRuleFilter*>(rule->GetFilters()->NthItem(i));
    // matchMode is an unsigned char and would be streamed as a character without the cast to int.
    out << " [" << FourChars(f->code) << " m" << int(f->matchMode) << " a" << f->accountID << " f'"
        << StdString(f->customField) << "' v'" << StdString(f->value) << "']";
  }
  for (long i = 1; i <= rule->GetActions()->GetNumItems(); ++i) {
    auto* a = static_cast<CEMailRuleAction*>(rule->GetActions()->NthItem(i));
    out << " {" << FourChars(a->code) << " n" << a->valueNumber << " t'" << StdString(a->valueText) << "'}";
  }
  return out.str();
}

// A null list gives no lines, the same as an empty one.
std::vector<std::string> Describe(CObjectList* rules) {
  std::vector<std::string> lines;
  for (long i = 1; rules && i <= rules->GetNumItems(); ++i)
    lines.push_back(Describe(static_cast<CEMailRule*>(rules->NthItem(i))));
  return lines;
}

// Puts three known rules into the user's record before each test: Alpha with three conditions to
// delete from and edit, Beta with an account test, Gamma with a property test. Tests queue steps
// in user.steps or through WhenDrawn, and RunWindowAt then plays them against the open window. The
// static helpers look the page and its tables up afresh at every call, since these exist only once
// the window has made the page.
class RulesPageTest : public PrefWindowTest {
 protected:
  // The base goes first because folder, props and prefs come from it. The property maker is set
  // before SaveNewProp is called, and the rules are stored last, when the accounts and properties
  // they refer to exist.
  void SetUp() override {
    PrefWindowTest::SetUp();
    RegisterMailRecords();
    SetCustPropMaker([] { return new CCustProp; });
    // An application object of the test's own holds the properties file
    // (the mail store goes beside it) and the merge files; the running
    // application stays the running one.
    Keep kept;
    keelix = std::make_unique<CKeelixApp>();
    kept.Restore();
    std::filesystem::create_directories(folder / "home");
    keelix->SetHomeFolder(folder / "home");
    keelix->SetPropsDoc(props);
    MergeFileEntry reply;
    plat::SetPString(reply.spec.name, "Thanks.vqe");
    // This is the one reply the reply popup can offer. An action that picks it is expected to
    // store "Thanks", the name without its ending.
    keelix->GetMergeFiles()->Add(&reply);

    // The order matters: Region is made second, and a test picks it as item 2 of the property
    // popup.
    member = StdString(props->SaveNewProp(kPropYesNo, "Member")->GetStringID());
    region = StdString(props->SaveNewProp(kPropText, "Region")->GetStringID());

    CObjectList* accounts = prefs->GetEMailAccountList();
    for (const char* name : {"Work", "Home"}) {
      CEMailAccount* account = prefs->GetNewEMailAccount();
      account->name = name;
      accounts->Append(account);
    }
    // The record may hold a default account of its own before these.
    homeItem = short(accounts->GetNumItems());
    // Home was appended last, so the list's length is its place. With a default account in front
    // the list is default, Work, Home and homeItem is 3; without one it is 2. The same number
    // picks Home in the account popup.
    homeAccount = static_cast<CEMailAccount*>(accounts->NthItem(homeItem))->GetID();

    CObjectList* rules = prefs->GetEMailRuleList();
    auto* alpha = new CEMailRule;
    alpha->SetName("Alpha");
    alpha->SetAttr(kRuleAllFilters, true);
    alpha->AddFilter(Filter(FourCC("To  "), 1, "a@example.com"));
    alpha->AddFilter(Filter(FourCC("From"), 3, "boss"));
    alpha->AddFilter(Filter(FourCC("Subj"), 6, "spam"));
    alpha->AddAction(Action(FourCC("Move"), 6));
    rules->Append(alpha);
    auto* beta = new CEMailRule;
    beta->SetName("Beta");
    beta->SetAttr(kRuleOnReceived, false);
    // Mode 7 is one of the two modes an account test allows, see kOnlyEqualModes.
    beta->AddFilter(Filter(FourCC("EAcc"), 7, "", ""));
    static_cast<CEMailRuleFilter*>(beta->GetFilters()->NthItem(1))->accountID = homeAccount;
    beta->AddAction(Action(FourCC("Dele"), 0));
    rules->Append(beta);
    auto* gamma = new CEMailRule;
    gamma->SetName("Gamma");
    gamma->SetAttr(kRuleByHand | kRuleContinue, true);
    // The condition holds the property's string ID, not its name. The page has to turn it back
    // into "Region" for display.
    gamma->AddFilter(Filter(FourCC("CVar"), 2, "North", region.c_str()));
    gamma->AddAction(Action(FourCC("Labl"), 0));
    rules->Append(gamma);
    // Writes the rules to the properties file, so that the file already holds them when a test
    // takes its bytes for comparison.
    prefs->StorePrefs();
  }
  // Undoes SetUp from the top down. The mail store goes while the application still has its
  // properties file, the application lets go of that file before it is destroyed, and the base,
  // which supplied the file and folder, comes last.
  void TearDown() override {
    CMailCentre::DisposeMailCentre();
    keelix->SetPropsDoc(nullptr);
    {
      Keep kept;
      keelix.reset();
      kept.Restore();
    }
    SetCustPropMaker({});
    PrefWindowTest::TearDown();
  }

  using Keep = prefwindowtest::KeepRunningApplication;

  // Null when the page has not been made or is of another class; Rules, Conditions and Actions
  // pass that null on.
  static CPrefEMailRulesPane* Page() { return dynamic_cast<CPrefEMailRulesPane*>(MadePage(kPrefEMailRulesPage)); }
  static CEMailRulesTable* Rules() { return Page() ? Page()->GetRulesTable() : nullptr; }
  static CEMailRuleFilterTable* Conditions() { return Rules() ? Rules()->GetFilterTable() : nullptr; }
  static CEMailRuleActionTable* Actions() { return Rules() ? Rules()->GetActionTable() : nullptr; }
  // Rows count from 1. The condition table must exist, so this is for steps that run while the
  // page is open; the result is null when the row is not a CFilterRow.
  static CFilterRow* ConditionRow(long n) { return dynamic_cast<CFilterRow*>(Conditions()->NthRow(n)); }
  static CActionRow* ActionRow(long n) { return dynamic_cast<CActionRow*>(Actions()->NthRow(n)); }

  // Cells count from 0 while the rule list counts from 1: ClickRule(1) clicks Beta, which is item
  // 2.
  static void ClickRule(short row) { ClickAt(uitest::Centre(uitest::CellOnScreen(Rules(), Point{row, 0}))); }
  // A click on the row pane clear of its controls, at its right end.
  static void ClickRowPane(CPane* row) {
    ASSERT_NE(row, nullptr);
    // The lambda is called on the spot to turn GetFrame's out parameter into a value that can be
    // passed on.
    const Rect r = uitest::OnScreen(row, [row] {
      LongRect f;
      row->GetFrame(&f);
      return f;
    }());
    // Point takes the vertical coordinate first. The spot is halfway down the row and 4 pixels in
    // from its right edge.
    ClickAt(Point{short((r.top + r.bottom) / 2), short(r.right - 4)});
  }
  // The choice is only posted, so its effect is read in a later step. The visibility check also
  // shows that the row's present kind displays this popup. A failed ASSERT leaves Choose alone;
  // the calling step goes on.
  static void Choose(CBroadcastPop* popup, short item) {
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->ReallyVisible());
    prefswindowtest::PostPopupChoice(popup, item);
  }
  // Selecting the whole text first makes the typed characters replace it instead of adding to it.
  // The keys are posted as events, so the new text is there only after the step has returned.
  static void TypeInto(CDialogTextFix* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    ClickView(field);
    field->BecomeGopher(true);
    field->SelectAll(true);
    // One key-down goes out for each byte. The cast through unsigned char keeps a byte above 127
    // from being sign-extended into a huge character code.
    for (char c : text)
      plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                       .kind = plat::kEventRawKeyDown,
                       .character = plat::UInt32(static_cast<unsigned char>(c))});
  }
  // An item that is missing or is not a button counts as not clickable.
  static bool Clickable(short item) {
    auto* button = dynamic_cast<CButton*>(PageItem(item));
    return button && button->IsVisible() && button->IsActive();
  }
  // The top is in window coordinates, so two readings can be compared only while the table has not
  // been scrolled between them.
  static long RowTop(CPane* row) {
    LongRect f;
    row->GetFrame(&f);
    Rect r;
    row->FrameToWindR(&f, &r);
    return r.top;
  }
  // Reads the one match menu found by its number, not the popup of a particular row. Index 0 of
  // the result is menu item 1.
  static std::vector<bool> MatchModesEnabled() {
    plat::MenuRef menu = gBartender->FindMacMenu(kRuleMatchMenu);
    std::vector<bool> on;
    for (short i = 1; i <= kMatchModes; ++i) on.push_back(plat::IsMenuItemEnabled(menu, i));
    return on;
  }
  static std::vector<std::string> ShownRules() { return Describe(Rules()->GetObjectList()); }

  std::unique_ptr<CKeelixApp> keelix;
  // The properties' string IDs, as a condition's customField holds them.
  std::string member, region;
  // The ID a stored account condition carries, as opposed to homeItem, which is the account's
  // place in the list counted from 1.
  long homeAccount = 0;
  short homeItem = 0;
};

// The entries at index 1 and 6 are true, which are menu items 2 and 7. The other eight modes are
// disabled for an account test.
const std::vector<bool> kOnlyEqualModes = {false, true, false, false, false, false, true, false, false, false};
const std::vector<bool> kEveryMode(10, true);

TEST_F(RulesPageTest, ANewRuleGoesBeforeTheSelectionAndMovesStopAtTheEnds) {
  const std::vector<std::string> before = Describe(prefs->GetEMailRuleList());
  std::vector<std::string> names;
  // Adds one snapshot of the page's own list to names, so that the whole history of moves can be
  // compared at once after the window has closed.
  auto order = [&] {
    std::string line;
    for (long i = 1; i <= Rules()->GetObjectList()->GetNumItems(); ++i)
      line += StdString(static_cast<CEMailRule*>(Rules()->GetObjectList()->NthItem(i))->GetName()) + ",";
    names.push_back(line);
  };
  struct Buttons {
    bool up, down;
    // Lets EXPECT_EQ compare whole vectors of button states.
    bool operator==(const Buttons&) const = default;
  };
  std::vector<Buttons> buttons;
  std::vector<bool> panels;
  WhenDrawn([&] {
    panels.push_back(PageItem(kRulesConditionPanelItem)->IsVisible());
    ClickView(Rules()->GetNewButton());  // nothing selected: at the end
  });
  user.steps.push_back([&](CWindow*) {
    order();
    // The new rule has been selected by being made, so the condition panel now shows; with nothing
    // selected it was hidden.
    panels.push_back(PageItem(kRulesConditionPanelItem)->IsVisible());
    ClickRule(1);  // Beta
  });
  user.steps.push_back([&](CWindow*) {
    // Beta is second of four rules here, so it can move both ways.
    buttons.push_back({Clickable(kRulesUpItem), Clickable(kRulesDownItem)});
    ClickView(Rules()->GetNewButton());
  });
  user.steps.push_back([&](CWindow*) {
    order();
    // SelectedRow counts from 1, unlike ClickRule: the new rule stands between Alpha and Beta, in
    // second place.
    EXPECT_EQ(Rules()->SelectedRow(), 2) << "the new rule is selected in its place";
    ClickPageItem(kRulesUpItem);
  });
  user.steps.push_back([&](CWindow*) {
    order();
    buttons.push_back({Clickable(kRulesUpItem), Clickable(kRulesDownItem)});
    // At the top: up does nothing, whatever sends it.
    Page()->DoCommand(cmdRuleUp);
    // The same line is recorded twice running, which is how the expected names show that the
    // command changed nothing.
    order();
    ClickRule(4);
  });
  user.steps.push_back([&](CWindow*) {
    // Row 4 is the last of five, so only up is offered. Down is then sent as a command, because
    // its button cannot be clicked.
    buttons.push_back({Clickable(kRulesUpItem), Clickable(kRulesDownItem)});
    Page()->DoCommand(cmdRuleDown);
    order();
    ClickPageItem(kRulesUpItem);
  });
  user.steps.push_back([&](CWindow*) {
    order();
    PressOK();
  });
  ASSERT_TRUE(RunWindowAt(kPrefEMailRulesPage));
  EXPECT_EQ(panels, (std::vector<bool>{false, true}));
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Alpha,Beta,Gamma,Untitled,",
                       "Alpha,Untitled,Beta,Gamma,Untitled,",
                       "Untitled,Alpha,Beta,Gamma,Untitled,",
                       "Untitled,Alpha,Beta,Gamma,Untitled,",
                       "Untitled,Alpha,Beta,Gamma,Untitled,",
                       "Untitled,Alpha,Beta,Untitled,Gamma,",
                   }));
  EXPECT_EQ(buttons, (std::vector<Buttons>{{true, true}, {false, true}, {true, false}}));
  std::unique_ptr<CUserPrefs> stored = StoredPrefs();
  // What the New button puts into a rule: a recipient condition with mode 1 and no value, and a
  // move to folder 6. Both new rules are expected to be stored in this form, among the three old
  // ones unchanged.
  const std::string fresh = "Untitled bits01100 [To   m1 a0 f'' v''] {Move n6 t''}";
  EXPECT_EQ(Describe(stored->GetEMailRuleList()), (std::vector<std::string>{fresh, before[0], before[1], fresh, before[2]}))
      << "the user's list is the page's copy, stored";
}

TEST_F(RulesPageTest, ConditionAndActionRowsStoreWhatTheirKindsSay) {
  const std::vector<std::string> before = Describe(prefs->GetEMailRuleList());
  std::vector<bool> matchAfterAccount, matchAfterSubject;
  short matchShown = 0;
  std::string propertyShown;
  long thirdTopBefore = 0, secondTopAfter = 0;
  std::vector<std::string> cameBack;
  std::string linkedAtOnce;
  user.steps.push_back([&](CWindow*) { ClickRule(0); });  // Alpha
  // The middle one of three conditions goes; the third moves up a row.
  user.steps.push_back([&](CWindow*) {
    // Taken before the deletion, while there still is a third row. Its top less one row step is
    // where the new second row must stand.
    thirdTopBefore = RowTop(ConditionRow(3));
    // Clicking the pane selects the row, and the delete button in the next step acts on that
    // selection.
    ClickRowPane(ConditionRow(2));
  });
  user.steps.push_back([&](CWindow*) { ClickView(Conditions()->GetDeleteButton()); });
  user.steps.push_back([&](CWindow*) {
    secondTopAfter = RowTop(ConditionRow(2));
    // The first condition becomes an account test: mode 1 becomes 2.
    Choose(ConditionRow(1)->GetKindPopup(), kFilterKindAccount);
  });
  user.steps.push_back([&](CWindow*) {
    matchAfterAccount = MatchModesEnabled();
    matchShown = ConditionRow(1)->GetMatchPopup()->GetMenu()->GetHighlightSelection();
    Choose(ConditionRow(1)->GetAccountPopup(), homeItem);
  });
  // The second condition (Subject) becomes "linked to a contact", then a
  // property test on the second property.
  user.steps.push_back([&](CWindow*) { Choose(ConditionRow(2)->GetKindPopup(), kFilterKindLinked); });
  user.steps.push_back([&](CWindow*) {
    // Read before anything is chosen in the yes/no popup, so the "Yes" comes from the change of
    // kind alone, replacing "spam".
    linkedAtOnce = StdString(ConditionRow(2)->GetFilter()->value);
    Choose(ConditionRow(2)->GetYesNoPopup(), 2);
  });
  user.steps.push_back([&](CWindow*) { ClickView(Conditions()->GetNewButton()); });
  user.steps.push_back([&](CWindow*) { Choose(ConditionRow(3)->GetKindPopup(), kFilterKindProperty); });
  // Item 2 is Region, the second property SetUp made.
  user.steps.push_back([&](CWindow*) { Choose(ConditionRow(3)->GetPropertyPopup(), 2); });
  user.steps.push_back([&](CWindow*) {
    propertyShown = ConditionRow(3)->GetPropertyPopup()->GetMenu()->GetCurrItemString();
    TypeInto(ConditionRow(3)->GetValueText(), "South");
  });
  // A subject test again: every mode is offered once more.
  user.steps.push_back([&](CWindow*) { Choose(ConditionRow(2)->GetKindPopup(), 4); });
  user.steps.push_back([&](CWindow*) {
    // The match menu is read by its number, so this row's own options are put into it just before
    // the reading, whichever row set them last.
    ConditionRow(2)->SetMatchOptions(ConditionRow(2)->MatchRestricted());
    matchAfterSubject = MatchModesEnabled();
    Choose(ConditionRow(2)->GetKindPopup(), kFilterKindLinked);
  });
  // Actions: Move goes to the first folder the user sees, then becomes a
  // sound (its folder number kept) of "none";
  // a new label action takes "no label"; a reply and a forward.
  user.steps.push_back([&](CWindow*) { Choose(ActionRow(1)->GetFolderPopup(), 1); });
  // Folder item 1 has set the number to kLocationReceived. The sound kind does not touch it, so
  // the stored sound action still carries that number.
  user.steps.push_back([&](CWindow*) { Choose(ActionRow(1)->GetKindPopup(), kActionKindSound); });
  user.steps.push_back([&](CWindow*) { Choose(ActionRow(1)->GetSoundPopup(), 1); });
  // A new action starts as a move to folder 6. Choosing "no label" writes 0 over that number,
  // while the reply and forward actions added later keep the 6.
  user.steps.push_back([&](CWindow*) { ClickView(Actions()->GetNewButton()); });
  user.steps.push_back([&](CWindow*) { Choose(ActionRow(2)->GetKindPopup(), kActionKindLabel); });
  user.steps.push_back([&](CWindow*) { Choose(ActionRow(2)->GetLabelPopup(), 1); });
  user.steps.push_back([&](CWindow*) { ClickView(Actions()->GetNewButton()); });
  user.steps.push_back([&](CWindow*) { Choose(ActionRow(3)->GetKindPopup(), kActionKindReply); });
  user.steps.push_back([&](CWindow*) { Choose(ActionRow(3)->GetReplyPopup(), 1); });
  user.steps.push_back([&](CWindow*) { ClickView(Actions()->GetNewButton()); });
  user.steps.push_back([&](CWindow*) { Choose(ActionRow(4)->GetKindPopup(), kActionKindForward); });
  user.steps.push_back([&](CWindow*) { TypeInto(ActionRow(4)->GetAddressText(), "desk@example.com"); });
  // Away to Gamma and back: the rows show what was edited.
  user.steps.push_back([&](CWindow*) { ClickRule(2); });
  user.steps.push_back([&](CWindow*) {
    EXPECT_EQ(ConditionRow(1)->GetPropertyPopup()->GetMenu()->GetCurrItemString(), "Region")
        << "a stored code shows its property's name";
    ClickRule(0);
  });
  user.steps.push_back([&](CWindow*) {
    EXPECT_EQ(ConditionRow(1)->GetAccountPopup()->GetMenu()->GetCurrItemString(), "Home");
    // Conditions are collected first and actions after them, in row order, into one list. The
    // seven codes expected below follow that order.
    for (long i = 1; i <= Conditions()->CountRows(); ++i)
      cameBack.push_back(FourChars(ConditionRow(i)->GetFilter()->code));
    for (long i = 1; i <= Actions()->CountRows(); ++i) cameBack.push_back(FourChars(ActionRow(i)->GetAction()->code));
  });
  WhenDrawn([&] { SaveWindowPNG("email-rules-page.png"); });
  user.steps.push_back([&](CWindow*) { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefEMailRulesPage));

  EXPECT_EQ(secondTopAfter, thirdTopBefore - kRuleRowStep) << "the third row moved up one row";
  EXPECT_EQ(matchAfterAccount, kOnlyEqualModes);
  EXPECT_EQ(matchShown, 2);
  EXPECT_EQ(matchAfterSubject, kEveryMode);
  EXPECT_EQ(propertyShown, "Region");
  EXPECT_EQ(linkedAtOnce, "Yes") << "kind 11 stores its value at once";
  EXPECT_EQ(cameBack, (std::vector<std::string>{"EAcc", "CLnk", "CVar", "Soun", "Labl", "RplW", "Fwd "}));

  std::unique_ptr<CUserPrefs> stored = StoredPrefs();
  const std::vector<std::string> rules = Describe(stored->GetEMailRuleList());
  // An ASSERT, because entries 0 and 2 are read below.
  ASSERT_EQ(rules.size(), 3u);
  std::ostringstream alpha;
  // Both restricted conditions end with mode 2: the first came from 1, the second from 6. The
  // second also keeps the chosen "No" through its passage to a subject test and back.
  alpha << "Alpha bits11100 [EAcc m2 a" << homeAccount << " f'' v''] [CLnk m2 a0 f'' v'No'] [CVar m1 a0 f'" << region
        << "' v'South'] {Soun n" << kLocationReceived
        << " t''} {Labl n0 t''} {RplW n6 t'Thanks'} {Fwd  n6 t'desk@example.com'}";
  EXPECT_EQ(rules[0], alpha.str());
  EXPECT_EQ(rules[2], before[2])
      << "a rule only looked at is stored as it was";
}

// Renames Beta, changes its condition, adds a rule and deletes Alpha, so that the list, a rule and
// a row have all been edited when Cancel comes. Both the record in memory and the file's bytes are
// then compared with copies taken before the window opened.
TEST_F(RulesPageTest, CancelLeavesTheRulesByteForByte) {
  const std::vector<std::string> before = Describe(prefs->GetEMailRuleList());
  const std::string bytes = FileBytes(PropsPath());
  user.steps.push_back([&](CWindow*) { ClickRule(1); });
  user.steps.push_back([&](CWindow*) { TypeIntoPageItem(kRulesNameItem, "Renamed"); });
  user.steps.push_back([&](CWindow*) { Choose(ConditionRow(1)->GetKindPopup(), 1); });
  user.steps.push_back([&](CWindow*) { ClickView(Rules()->GetNewButton()); });
  user.steps.push_back([&](CWindow*) { ClickRule(0); });
  user.steps.push_back([&](CWindow*) { ClickView(Rules()->GetDeleteButton()); });
  user.steps.push_back([&](CWindow*) { PressCancel(); });
  EXPECT_FALSE(RunWindowAt(kPrefEMailRulesPage));
  EXPECT_EQ(Describe(prefs->GetEMailRuleList()), before);
  EXPECT_EQ(FileBytes(PropsPath()), bytes);
}

TEST_F(RulesPageTest, AUserWithMoreRulesThanTheListShowsScrollsToTheLastOne) {
  CObjectList* stored = prefs->GetEMailRuleList();
  // Numbers go on from the three rules of SetUp, so the list holds twelve and the last is "Rule
  // 12".
  for (int i = 4; i <= 12; ++i) {
    auto* rule = new CEMailRule;
    rule->SetName(("Rule " + std::to_string(i)).c_str());
    stored->Append(rule);
  }
  prefs->StorePrefs();
  // The row as cells count it, from 0: twelve rules give 11.
  const short last = short(stored->GetNumItems() - 1);
  CScrollPane* pane = nullptr;
  bool barShown = false, lastInView = false;
  std::string shownName;
  WhenDrawn([&] {
    pane = dynamic_cast<CScrollPane*>(PageItem(kRulesListItem));
    CScrollBar* bar = pane ? pane->GetVertBar() : nullptr;
    barShown = bar && bar->ReallyVisible();
    if (!barShown) return;
    // The down arrow held until the list can go no further.
    LongRect frame;
    bar->GetFrame(&frame);
    const Rect r = uitest::OnScreen(bar, frame);
    // Half a bar's thickness up from the bottom and centred across it, which lies within the down
    // arrow.
    const Point arrow{short(r.bottom - kScrollBarThickness / 2), short((r.left + r.right) / 2)};
    // Three pressed samples for each row below the first, 33 for twelve rules, followed by one
    // release that ends the hold. Samples left over once the list is at its end move nothing
    // further.
    std::vector<plat::MouseSample> held(3 * std::size_t(last), {arrow, true});
    held.push_back({arrow, false});
    // The samples must be in place before the mouse-down is handled, since following the held
    // button uses them up.
    plat::ScriptMouse(held);
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = arrow});
  });
  WhenDrawn([&] {
    LongRect frame;
    pane->GetFrame(&frame);
    const Rect shown = uitest::OnScreen(pane, frame);
    const Rect cell = uitest::CellOnScreen(Rules(), Point{last, 0});
    // The whole cell has to lie within the pane; a last row cut off at the bottom does not count
    // as in view.
    lastInView = cell.top >= shown.top && cell.bottom <= shown.bottom;
    ClickRule(last);
  });
  user.steps.push_back([&](CWindow*) {
    // The name field shows the selected rule, so its text tells which row the click reached.
    // shownName stays empty if there is no such field.
    if (auto* name = dynamic_cast<CDialogTextFix*>(PageItem(kRulesNameItem))) shownName = StdString(name->GetTextCString());
    PressCancel();
  });
  EXPECT_FALSE(RunWindowAt(kPrefEMailRulesPage));
  EXPECT_TRUE(barShown) << "twelve rules need the list's bar";
  EXPECT_TRUE(lastInView);
  EXPECT_EQ(shownName, "Rule 12") << "the last rule is the one selected";
}

}  // namespace pref_email_rules_page_test
}  // namespace prefwindowtest

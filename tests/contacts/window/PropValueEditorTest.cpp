// The custom property value editors in a running program: the line form a
// profile line lays over its editor column (its controls, the choice popup
// showing the chosen choices, changes marking the customer), the dialog
// form given nothing, and the merge action's editor that chooses its
// property first.

#include "contacts/window/CPropValueEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustProp.h"
#include "documents/office/CustPropLayers.h"
#include "platform/menus/Menus.h"
#include "tests/contacts/window/AddressPageFixture.h"
#include "tests/layout/records/DisplayPaneReading.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/tables/CDragTable.h"

namespace contactswindowtest {
namespace prop_value_editor_test {

// An item list of the test's own, registered empty in SetUp, so the page starts with no controls
// but those the test puts there.
constexpr short kHostItems = 7670;
// The dialog form's item lists: a value alone, and the merge action's.
constexpr short kValueItems = 1048;
constexpr short kMergeItems = 1049;

// The editor column of a profile table: editors 200 wide, 18 high, one
// under the other.
constexpr short kEditorLeft = 80;
constexpr short kEditorWidth = 200;
constexpr short kEditorHeight = 18;

// Tests open a host page with OpenHost, make definitions and values the fixture owns, and stack
// line editors in the table with LineEditor. An editor is given its value by SetProp and then
// shown by DisplayData; clicks and choices go through the event loop as a user's would.
class EditorsTest : public AddressPageTest {
 protected:
  void SetUp() override {
    AddressPageTest::SetUp();
    plat::AddResource({FourCC("DITL"), kHostItems, "", {{"items", nlohmann::json::array()}}});
  }
  // The window is closed while the definitions and values still exist: they are members, which
  // live until the fixture itself is destroyed, after TearDown. Editors on the page hold pointers
  // to them.
  void TearDown() override {
    CloseWindow();
    AddressPageTest::TearDown();
  }

  // A customer's window whose page holds an empty table, as a profile page's.
  void OpenHost() {
    // Must run before LineEditor, which needs the table, and before any test looks at doc. The
    // dialog form tests use host directly as the enclosure.
    doc = new CCustInfo(Customer("Harbour Tiles", {{"Ann", "Lee"}}), kLoadMaskAll, false, false, true);
    window = new CToggleResizeWind(1, kAddressDialog, doc, 1);
    doc->SetWindow(window);
    host = new CTogglePane(window, kHostItems);
    // The title is a Pascal string: the leading byte 7 is the length of Profile and has to change
    // with the text.
    window->SetPaneInfo(0, host, 0, 0, 0, reinterpret_cast<const unsigned char*>("\x07" "Profile"));
    window->GoPage(0);
    table = new CDragTable(host, host, 300, 400, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    table->SetWantsClicks(true);
    window->Select();
    RunWith([] {});
  }
  // A line-form editor on the next line of the table.
  CPropValueEditor* LineEditor(short type) {
    // A Rect is given as top, left, bottom, right. The fourth editor, with lines at 3, gets top 54
    // and bottom 72, so the order in which a test makes its editors decides where they lie.
    Rect r{short(lines * kEditorHeight), kEditorLeft, short((lines + 1) * kEditorHeight), kEditorLeft + kEditorWidth};
    ++lines;
    return new CPropValueEditor(table, type, &r);
  }
  // A definition of the office and a value of it, owned by the test.
  CCustProp* Definition(const char* name, short type) {
    auto* prop = new CCustProp;
    prop->SetStringID(CString(name));
    prop->SetName(name);
    prop->SetPropType(type);
    // The vector owns the definition, and the returned pointer stays good when the vector grows,
    // as only the unique_ptr is moved.
    definitions.emplace_back(prop);
    return prop;
  }
  CCustPropValue* ValueOf(CCustProp* prop) {
    // Each call makes a separate value, so two editors on one definition don't share what is
    // typed. The values are declared after the definitions and are therefore destroyed before
    // them.
    values.push_back(std::make_unique<CCustPropValue>(*prop));
    return values.back().get();
  }
  CCustProp* Colours(bool multiple) {
    CCustProp* colour = Definition("Colour", kPropText);
    colour->SetHasLimits(true);
    // Choices are separated by carriage returns, and the doubled one makes an empty third choice.
    // The menu is thus Red 1, Blue 2, blank 3, Green 4, the numbers the tests below choose and
    // check by.
    colour->SetTextLimits("Red\rBlue\r\rGreen");
    colour->SetMultiselect(multiple);
    return colour;
  }

  // Menu items count from 1, so the loop runs up to and including the number of items.
  static std::vector<short> Checked(CPopupMenu* menu) {
    std::vector<short> out;
    for (short item = 1; item <= menu->GetNumItems(); ++item)
      if (menu->ItemIsChecked(item)) out.push_back(item);
    return out;
  }
  static bool Required(CDialogText* field) { return (field->GetFieldFlags() & CDialogText::kRequired) != 0; }
  void Click(CPane* pane) {
    const Point where = uitest::PaneCentreOnScreen(pane);
    RunWith([&] { PostClick(where); });
  }
  // The user opens the popup and releases over `item`.
  void Choose(CStdPopupPane* pop, short item) {
    // A line popup has its menu filled by PrepareMenu, which must come before the item's position
    // is worked out from that menu. Other popups skip this step.
    if (auto* line = dynamic_cast<CLineEditPop*>(pop)) line->PrepareMenu();
    const Point press = uitest::PaneCentreOnScreen(pop);
    pop->Prepare();
    // Works out where the menu will open, from the popup's text start and the highlighted item, so
    // that the release lands on the wanted item wherever the frame ends up.
    const Point at = pop->CalcPopupPoint(pop->GetTextStart(), 1, 0);
    plat::MenuRef menu = pop->GetMenu()->GetMacMenu();
    const Rect frame = plat::PopUpMenuFrame(menu, at.v, at.h, pop->GetMenu()->GetHighlightSelection());
    const Point target = uitest::Centre(plat::MenuItemRect(menu, item, frame));
    RunWith([&] {
      // The scripted mouse presses on the popup, drags to the item with the button still down, and
      // lets go there, which makes the choice. The posted mouse-down starts the tracking that
      // reads these positions.
      plat::ScriptMouse({{press, true}, {target, true}, {target, true}, {target, false}});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = press});
    });
  }

  CTogglePane* host = nullptr;  // the window's
  CDragTable* table = nullptr;  // the page's
  short lines = 0;
  // Declared before the values, so the values are destroyed first.
  std::vector<std::unique_ptr<CCustProp>> definitions;
  std::vector<std::unique_ptr<CCustPropValue>> values;
};

TEST_F(EditorsTest, TheLineFormMakesTheControlsOfItsTypeWhereTheLineWantsThem) {
  OpenHost();
  // gLastYesNoGroup is the number the next yes/no line will take: the first line gets groupBefore,
  // the second groupBefore + 1, and the counter ends two higher. Groups must differ, or a click on
  // one line would clear the other's buttons.
  const long groupBefore = gLastYesNoGroup;
  CPropValueEditor* yesNo = LineEditor(kPropYesNo);
  CPropValueEditor* number = LineEditor(kPropNumber);
  CPropValueEditor* date = LineEditor(kPropDateTime);
  CPropValueEditor* text = LineEditor(kPropText);
  CPropValueEditor* secondYesNo = LineEditor(kPropYesNo);
  EXPECT_EQ(gLastYesNoGroup, groupBefore + 2) << "one radio group per yes/no line";

  // The text editor is the fourth one made, so it starts at 3 times 18, which is 54, and ends at
  // 72.
  EXPECT_EQ(displaytest::PaneFrame(text), (Rect{54, kEditorLeft, 72, kEditorLeft + kEditorWidth}));
  for (CPropValueEditor* e : {yesNo, number, date, text}) EXPECT_TRUE(e->IsLineForm());

  // Yes and no: radio buttons of one group, side by side from the left.
  auto* yes = dynamic_cast<C7IconButton*>(yesNo->YesButton());
  auto* no = dynamic_cast<C7IconButton*>(yesNo->NoButton());
  ASSERT_TRUE(yes && no);
  EXPECT_TRUE(yes->IsRadioButton());
  EXPECT_EQ(yes->GetGroupID(), short(groupBefore));
  EXPECT_EQ(no->GetGroupID(), short(groupBefore));
  EXPECT_EQ(static_cast<C7IconButton*>(secondYesNo->YesButton())->GetGroupID(), short(groupBefore + 1));
  const Rect yesFrame = displaytest::PaneFrame(yes);
  const Rect noFrame = displaytest::PaneFrame(no);
  EXPECT_EQ(yesFrame.top, 0);
  EXPECT_EQ(yesFrame.left, 0);
  EXPECT_EQ(yesFrame.bottom - yesFrame.top, 18);
  // Worked through: a title 20 wide makes yes 45 wide, and no then starts at 50, leaving a gap of
  // 5 between the two frames.
  EXPECT_EQ(noFrame.left - yesFrame.left, yesFrame.right - yesFrame.left - 25 + 30)
      << "no starts 30 after yes's title, yes being its title plus 25";
  for (CPropValueEditor* e : {yesNo, secondYesNo}) {
    EXPECT_EQ(e->NumberField(), nullptr);
    EXPECT_EQ(e->TextField(), nullptr);
    EXPECT_FALSE(e->SelectEditingField()) << "tabbing passes over buttons";
  }

  // The number field: 80 by 14, two down and one in, view 4.
  ASSERT_NE(number->NumberField(), nullptr);
  EXPECT_EQ(displaytest::PaneFrame(number->NumberField()), (Rect{2, 1, 16, 81}));
  EXPECT_EQ(number->NumberField()->GetID(), 4);
  EXPECT_EQ(number->FindMyViewByID(4), number->NumberField());

  ASSERT_NE(date->DateField(), nullptr);
  const Rect dateFrame = displaytest::PaneFrame(date->DateField());
  EXPECT_EQ(dateFrame.top, 2);
  EXPECT_EQ(dateFrame.left, 1);

  // Text: the growing field two narrower than the line, view 5, and the
  // choice popup over the whole line, hidden until a choice list shows.
  ASSERT_NE(text->LineTextField(), nullptr);
  EXPECT_EQ(text->TextField(), text->LineTextField());
  EXPECT_EQ(displaytest::PaneFrame(text->LineTextField()), (Rect{2, 1, 16, kEditorWidth - 1}));
  EXPECT_EQ(text->LineTextField()->GetID(), 5);
  ASSERT_NE(text->LinePopup(), nullptr);
  EXPECT_EQ(displaytest::PaneFrame(text->LinePopup()), (Rect{1, 0, 17, kEditorWidth}));
  EXPECT_FALSE(text->LinePopup()->IsVisible());
}

TEST_F(EditorsTest, AChoiceValueShowsItsChoicesAsOneTextAndEmptyStaysEmpty) {
  OpenHost();
  struct Case {
    const char* what;
    const char* value;
    bool multiple;
    const char* shown;
    std::vector<short> checked;
    size_t alerts;
  };
  // The checked column holds menu item numbers. Red and Blue are items 1 and 2; the empty value
  // checks nothing, not even blank item 3. Only Purple, which matches no choice even with case
  // ignored, raises an alert, and it is still shown.
  const Case cases[] = {
      {"two choices of a multiple choice", "Red\rBlue", true, "Red,Blue", {1, 2}, 0},
      {"case differs: matched when filling, not checked", "red", false, "red", {}, 0},
      {"none of the choices", "Purple", false, "Purple", {}, 1},
      {"empty", "", false, "", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCustProp* colour = Colours(c.multiple);
    CCustPropValue* value = ValueOf(colour);
    value->SetTextValue(CString(c.value));
    // Storing the text may itself mark the value, so the mark and the document's changed flag are
    // cleared here. What the end of the loop finds can then only come from showing.
    value->SetResState(kResStateChanged, false);
    doc->SetChanged(false);
    CPropValueEditor* editor = LineEditor(kPropText);
    editor->SetProp(value);
    plat::ClearAlertsShown();
    editor->DisplayData(value, colour);
    EXPECT_TRUE(editor->LinePopup()->IsVisible());
    EXPECT_FALSE(editor->LineTextField()->IsVisible());
    EXPECT_EQ(editor->LinePopup()->GetDrawString(), c.shown);
    ASSERT_EQ(plat::AlertsShown().size(), c.alerts);
    if (c.alerts) {
      EXPECT_NE(plat::AlertsShown()[0].params[0].find("Colour"), std::string::npos) << "names the property";
    }
    editor->LinePopup()->PrepareMenu();
    EXPECT_EQ(Checked(editor->LinePopup()->GetMenu()), c.checked);
    EXPECT_EQ(editor->LinePopup()->GetMenu()->GetItemString(3), " ") << "the empty choice as a blank item";
    // Showing never changes the value.
    EXPECT_EQ(S(value->GetTextValue()), c.value);
    EXPECT_FALSE(value->GetResState(kResStateChanged));
    EXPECT_FALSE(doc->GetChanged());
  }
}

TEST_F(EditorsTest, ChoosingFromTheLinePopupStoresTheChoiceAndMarksTheCustomer) {
  OpenHost();
  CCustProp* colour = Colours(false);
  CCustPropValue* value = ValueOf(colour);
  value->SetTextValue(CString(""));
  CPropValueEditor* editor = LineEditor(kPropText);
  editor->SetProp(value);
  editor->DisplayData(value, colour);
  doc->SetChanged(false);

  // Item 4 is Green, because the empty third choice takes up a place in the menu.
  Choose(editor->LinePopup(), 4);
  EXPECT_EQ(S(value->GetTextValue()), "Green");
  EXPECT_TRUE(value->GetResState(kResStateChanged));
  EXPECT_TRUE(doc->GetChanged());
  EXPECT_EQ(editor->LinePopup()->GetDrawString(), "Green");

  // The blank item stores an empty value.
  Choose(editor->LinePopup(), 3);
  EXPECT_EQ(S(value->GetTextValue()), "");

  // Several choices: each checked one, in menu order, one per line.
  CCustProp* colours = Colours(true);
  CCustPropValue* several = ValueOf(colours);
  several->SetTextValue(CString("Green"));
  CPropValueEditor* multi = LineEditor(kPropText);
  multi->SetProp(several);
  multi->DisplayData(several, colours);
  // Choosing Red adds it to the Green already checked. The stored text follows the menu, not the
  // order of choosing, so Red comes first; the popup draws the same choices with commas.
  Choose(multi->LinePopup(), 1);
  EXPECT_EQ(S(several->GetTextValue()), "Red\rGreen");
  EXPECT_EQ(multi->LinePopup()->GetDrawString(), "Red,Green");
}

TEST_F(EditorsTest, ButtonsMarkTheCustomerAtOnceAndTypedNumbersWhenTheFieldIsLeft) {
  OpenHost();
  CCustProp* member = Definition("Member", kPropYesNo);
  CCustPropValue* yesNo = ValueOf(member);
  yesNo->SetBoolValue(1);
  CPropValueEditor* buttons = LineEditor(kPropYesNo);
  buttons->SetProp(yesNo);
  buttons->DisplayData(yesNo, member);
  EXPECT_TRUE(static_cast<C7IconButton*>(buttons->YesButton())->GetState());
  EXPECT_FALSE(static_cast<C7IconButton*>(buttons->NoButton())->GetState());
  EXPECT_FALSE(yesNo->GetResState(kResStateChanged)) << "showing marks nothing";
  // Cleared after the display, so the flag checked below comes from the click alone.
  doc->SetChanged(false);

  Click(static_cast<CPane*>(buttons->NoButton()));
  EXPECT_EQ(yesNo->GetBoolValue(), 0);
  EXPECT_TRUE(yesNo->GetResState(kResStateChanged));
  EXPECT_TRUE(doc->GetChanged());
  EXPECT_FALSE(static_cast<C7IconButton*>(buttons->YesButton())->GetState());

  // A number outside the limits shows the nearest limit; the value keeps
  // its own until the user types.
  CCustProp* size = Definition("Size", kPropNumber);
  size->SetHasLimits(true);
  size->SetNumLimits(10, 20);
  CCustPropValue* five = ValueOf(size);
  five->SetNumValue(5);
  CPropValueEditor* number = LineEditor(kPropNumber);
  number->SetProp(five);
  number->DisplayData(five, size);
  // The value 5 lies below the limits 10 to 20, so the field shows 10 while the value stays 5. If
  // displaying wrote the shown number back, merely opening a customer would alter its data.
  EXPECT_EQ(number->NumberField()->GetDecValue(), 10);
  EXPECT_TRUE(Required(number->NumberField()));
  EXPECT_EQ(five->GetNumValue(), 5);
  EXPECT_FALSE(five->GetResState(kResStateChanged));

  doc->SetChanged(false);
  ASSERT_TRUE(number->SelectEditingField());
  EXPECT_EQ(gGopher, number->NumberField());
  // The field showed 10 and the value ends as 15, so the typed digits replace the shown number and
  // aren't added to it.
  RunWith([] { PostText("15"); });
  EXPECT_TRUE(five->GetResState(kResStateChanged)) << "typing marks the value";
  EXPECT_TRUE(doc->GetChanged());
  EXPECT_EQ(five->GetNumValue(), 5) << "read only when the field is left";
  // The user moves on to a text line.
  CCustProp* note = Definition("Note", kPropText);
  CCustPropValue* noted = ValueOf(note);
  CPropValueEditor* text = LineEditor(kPropText);
  text->SetProp(noted);
  text->DisplayData(noted, note);
  Click(text->LineTextField());
  EXPECT_EQ(gGopher, text->LineTextField());
  // The click on the text line took the focus from the number field, and that is when its contents
  // were read into the value.
  EXPECT_EQ(five->GetNumValue(), 15);
}

TEST_F(EditorsTest, ATextLineGrowsOverTheLinesBelowWhileItHasTheFocus) {
  OpenHost();
  CCustProp* note = Definition("Note", kPropText);
  CCustPropValue* long3 = ValueOf(note);
  long3->SetTextValue(CString("Line one\rLine two\rLine three"));
  CPropValueEditor* first = LineEditor(kPropText);
  first->SetProp(long3);
  first->DisplayData(long3, note);
  CPropValueEditor* below = LineEditor(kPropText);
  below->SetProp(ValueOf(note));
  below->DisplayData(below->GetProp(), note);
  // The last subview is drawn on top. At first that is the editor made last, which would cover a
  // first line that grew without being moved to the end of the list.
  EXPECT_EQ(table->GetSubviews()->LastItem(), below);

  Click(first->LineTextField());
  ASSERT_EQ(gGopher, first->LineTextField());
  EXPECT_GT(displaytest::PaneFrame(first).bottom, kEditorHeight) << "grown over the next line";
  EXPECT_EQ(table->GetSubviews()->LastItem(), first) << "drawn last, over the line below";

  // Leaving it for a line clear of it.
  LineEditor(kPropYesNo);
  CPropValueEditor* further = LineEditor(kPropNumber);
  further->SetProp(ValueOf(Definition("Size", kPropNumber)));
  further->DisplayData(further->GetProp(), nullptr);
  Click(further->NumberField());
  ASSERT_EQ(gGopher, further->NumberField());
  EXPECT_EQ(displaytest::PaneFrame(first).bottom, kEditorHeight) << "back to its line";
  EXPECT_FALSE(long3->GetResState(kResStateChanged)) << "nothing typed";
}

TEST_F(EditorsTest, TheDialogFormGivenNothingShowsNothingAndAsksForNoNumber) {
  OpenHost();
  CCustProp* size = Definition("Size", kPropNumber);
  CCustPropValue* value = ValueOf(size);
  value->SetNumValue(3);
  auto* editor = new CPropValueEditor(host, kValueItems, 0);
  EXPECT_FALSE(editor->IsLineForm());
  editor->DisplayData(value, size);
  ASSERT_NE(editor->NumberField(), nullptr);
  EXPECT_TRUE(editor->NumberField()->IsVisible());
  EXPECT_TRUE(Required(editor->NumberField()));
  EXPECT_EQ(editor->ShownType(), kPropNumber);

  // Comes after a number has been shown, so it proves that the earlier state is undone. A hidden
  // field left required could hold up the user over a number they can't see.
  editor->DisplayData(static_cast<CCustPropValue*>(nullptr), nullptr);
  EXPECT_EQ(editor->ShownType(), 0);
  EXPECT_FALSE(Required(editor->NumberField()));
  // The five views must still exist and only be hidden, as the same editor may be given another
  // property later.
  for (long id = 1; id <= 5; ++id) {
    CView* view = editor->FindMyViewByID(id);
    ASSERT_NE(view, nullptr) << id;
    EXPECT_FALSE(view->IsVisible()) << id;
  }
}

TEST_F(EditorsTest, TheMergeEditorShowsTheFirstPropertysDefaultAndFollowsItsPopup) {
  OpenHost();
  // No property in the office: the whole editor is hidden.
  auto* none = new CChoosePropValueEditor(host, kMergeItems);
  EXPECT_FALSE(none->IsVisible());
  delete none;

  auto* size = new CCustProp;
  size->SetStringID(CString("Size"));
  size->SetName("Size");
  size->SetPropType(kPropNumber);
  size->SetDefaultNumber(true, 42);
  props->GetPropList()->Append(size);
  CCustProp* colour = Colours(false);
  // The list gets a copy because the fixture's definitions already own the original; appending
  // that one would leave it with two owners.
  props->GetPropList()->Append(colour->Copy());

  auto* editor = new CChoosePropValueEditor(host, kMergeItems);
  EXPECT_TRUE(editor->IsVisible());
  CPopupMenu* menu = editor->PropertyPopup()->GetMenu();
  ASSERT_GE(menu->GetNumItems(), 2);
  EXPECT_EQ(menu->GetItemString(1), "Size");
  EXPECT_EQ(menu->GetItemString(2), "Colour");
  EXPECT_EQ(editor->ShownType(), kPropNumber);
  EXPECT_TRUE(editor->NumberField()->IsVisible());
  EXPECT_EQ(editor->NumberField()->GetDecValue(), 42);
  // The default of 42 must reach both the field and the working value, the one the editor fills in
  // for the chosen property, without anything having been typed.
  EXPECT_EQ(editor->GetWorkingValue()->GetNumValue(), 42);

  // Changing the property swaps the working value as well as the controls: it now carries the name
  // Colour, and the number field of the previous property is hidden.
  Choose(editor->PropertyPopup(), 2);
  EXPECT_EQ(editor->ShownType(), kPropText);
  EXPECT_EQ(S(editor->GetWorkingValue()->GetName()), "Colour");
  EXPECT_FALSE(editor->NumberField()->IsVisible());
}

}  // namespace prop_value_editor_test
}  // namespace contactswindowtest

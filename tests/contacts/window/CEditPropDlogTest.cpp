// The custom property dialog driven by a user's clicks and keys over a
// properties file of the test's own: what each type shows, what is
// refused, and the definition OK stores, read back as another program
// reads the file.

#include "contacts/window/CEditPropDlog.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustProp.h"
#include "contacts/records/ContactRecords.h"
#include "contacts/window/CPropValueEditor.h"
#include "documents/office/CustPropLayers.h"
#include "documents/office/PropCodes.h"
#include "documents/office/PropsIds.h"
#include "framework/views/CControl.h"
#include "platform/draw/Region.h"
#include "platform/draw/Screen.h"
#include "platform/windows/Windows.h"
#include "tests/prefs/UserPrefsFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CDecimalText.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"
#include "util/dates/DateTime.h"

namespace contactswindowtest {
namespace edit_prop_dlog_test {

// Items of the dialog.
enum : long {
  kOK = 1,
  kCancel = 2,
  kName = 3,
  kNewContacts = 4,
  kAllContacts = 5,
  kCompany = 7,
  kPerson = 8,
  // The four type buttons must stay consecutive and in the order of the type numbers: a test finds
  // the button as kYesNo + type - 1, so type 1 is item 10 and type 4 is item 13.
  kYesNo = 10,
  kNumber = 11,
  kDate = 12,
  kText = 13,
  kAutoTodo = 14,
  kDefault = 15,
  kDefaultArea = 16,
  kLimits = 17,
  kSingleChoice = 18,
  kLowDate = 21,
  kHighDate = 22,
  kLowNumber = 23,
  kHighNumber = 24,
  kChoices = 25,
};
// Items of the value editor.
enum : long { kEditorDate = 1, kEditorYes = 2, kEditorNo = 3, kEditorNumber = 4, kEditorText = 5 };

// The properties window's New reaches the dialog through the contact layer.
class DialogLayer : public CustPropContacts {
 public:
  // Registers itself for as long as it lives, so a test must keep it in scope while it sends the
  // command. The destructor clears the pointer before it can dangle.
  DialogLayer() { SetCustPropContacts(this); }
  ~DialogLayer() override { SetCustPropContacts(nullptr); }
  CCustPropValueBase* MakeCustPropValue() override { return new CCustPropValue; }
  CCustomerBase* MakeCustomer() override { return nullptr; }
  long RunEditPropDlog(CCustPropBase* prop, CObjectList* props, CPropsDoc* doc) override {
    // The leading :: is needed: without it the name would find this member and call itself without
    // end.
    return ::RunEditPropDlog(prop, props, doc);
  }
  bool ContactListOpen() override { return false; }
  bool RemovePropertyFromAllCusts(CCustPropBase*) override { return false; }
};

// The dialog runs inside the call that opens it. A test therefore queues all its steps first, then
// calls Run, and checks the answer and the file once the dialog has closed.
class EditPropDlogTest : public prefstest::UserPrefsTest {
 protected:
  void SetUp() override {
    UserPrefsTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFolder(std::string(VQ_SOURCE_DIR) + "/resources"), plat::noErr);
    RegisterContactRecords();
    props = NewProps("props");
  }

  // A definition not yet in the file, of `type`.
  static std::unique_ptr<CCustProp> NewProp(short type) {
    // The caller owns the definition until the dialog is accepted; then the property list holds it
    // and the test releases its pointer.
    auto prop = std::make_unique<CCustProp>();
    prop->SetPropType(type);
    return prop;
  }
  // A definition stored in the file.
  CCustProp* StoredProp(const std::string& code, const char* name, short type) {
    // Code, name and type are set before the definition is added, because adding also saves it. A
    // resource ID other than 0 shows that it got its record.
    auto* prop = new CCustProp;
    prop->SetStringID(CString(code.c_str(), long(code.size())));
    prop->SetName(name);
    prop->SetPropType(type);
    props->AddSaveProperty(prop);
    EXPECT_NE(prop->GetResID(), 0);
    return prop;
  }
  long Run(CCustProp* prop) {
    const long answer = ::RunEditPropDlog(prop, props->GetPropList(), props);
    // A step left over would otherwise run in the next dialog and make that one fail instead.
    EXPECT_TRUE(user.steps.empty()) << "the dialog closed before every step ran";
    return answer;
  }
  // The definitions the file holds, read afresh.
  std::vector<std::unique_ptr<CCustProp>> StoredProps() {
    std::vector<std::unique_ptr<CCustProp>> out;
    // A second document on the same file, so the result shows what was written and not what props
    // holds in memory. Copies are returned, which the caller owns.
    CPropsDoc* again = OpenProps("props");
    // Less the program's own, which every file gets when it opens.
    for (long i = 1; i <= again->GetNumProperties(); ++i)
      if (!IsAutoPropCode(StdString(again->NthProperty(i)->GetStringID())))
        out.emplace_back(static_cast<CCustProp*>(again->NthProperty(i)->Copy()));
    return out;
  }

  // ---- The dialog as the user sees it.
  static CEditPropDlog* Dlg() {
    // Gives nullptr when an alert or another window is in front, and the helpers below then answer
    // null or false.
    CWindow* front = TheWindowLayer().TopWindow();
    return front ? dynamic_cast<CEditPropDlog*>(front->GetSupervisor()) : nullptr;
  }
  static CView* Item(long id) { return Dlg() ? Dlg()->Item(id) : nullptr; }
  static CView* EditorItem(long id) {
    // Editor items have to be looked up in the editor's own view, because their numbers repeat the
    // dialog's: 1 is the date here and OK there. They are looked up at each call, so no step keeps
    // a pointer from before a change of type.
    return Dlg() && Dlg()->GetValueEditor() ? Dlg()->GetValueEditor()->FindMyViewByID(id) : nullptr;
  }
  // A missing view counts as not shown, just as a missing item counts as not active and not on.
  static bool Shown(CView* v) { return v && v->ReallyVisible(); }
  static bool Shown(long id) { return Shown(Item(id)); }
  static bool Active(long id) { return Item(id) && Item(id)->IsActive(); }
  static bool On(long id) {
    auto* c = dynamic_cast<CControl*>(Item(id));
    return c && c->GetValue() != 0;
  }
  static bool OKActive() {
    CView* ok = Item(kOK);
    return ok && ok->IsActive();
  }
  static std::string FieldText(CView* v) {
    return v ? std::string(static_cast<const char*>(GetFieldCString(v, short(v->GetID())))) : "<none>";
  }
  static double Number(long id) {
    auto* f = dynamic_cast<CDecimalText*>(Item(id));
    // The -999 stands for a missing field and matches none of the limits the tests expect.
    return f ? f->GetDecValue() : -999;
  }

  // ---- Gestures.
  static void ClickView(CView* view) {
    auto* pane = dynamic_cast<CPane*>(view);
    ASSERT_NE(pane, nullptr);
    const Point p = uitest::PaneCentreOnScreen(pane);
    // The button states are scripted before the events are posted, so they are in place when the
    // press is handled. Press and release share one point, the centre of the pane.
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
  }
  static void Click(long id) {
    ClickView(Item(id));
  }
  // Clicks into the field, selects what it holds and types over it; "\r"
  // starts a new line.
  static void TypeInto(CView* view, const std::string& text) {
    ClickView(view);
    // Selecting everything makes the typing replace the old value: "4" typed over "0" gives "4"
    // and not "04". A view that is no text field gets only the click and the keys.
    if (auto* field = dynamic_cast<CAbstractText*>(view)) {
      field->BecomeGopher(true);
      field->SelectAll(true);
    }
    // Keys are posted and not handled here, so what they did can only be checked in a later step.
    for (char c : text) PostKey(c);
  }
  void Step(std::function<void()> step) {
    // The step is captured by value, because it runs long after this call has returned.
    user.steps.push_back([step](CWindow*) { step(); });
  }
  // The alert in front: its text remembered, then answered.
  void AnswerAlert(std::string* told) {
    // The string is written when the step runs, so it must outlive the dialog. The step has to be
    // queued directly after the one that brings the alert up.
    user.steps.push_back([told](CWindow* w) {
      *told = Text(w, 2);
      PostReturn();
    });
  }

  static LongDateTime Today() {
    // Cuts the time back to midnight. With 86,400 seconds to a day, 200,000 has a remainder of
    // 27,200 and becomes 172,800, the start of its day.
    const LongDateTime now = GetLongDateTime();
    return now - now % kSecondsPerDay;
  }

  // The document the dialog works on; one test points it at the file opened anew.
  propstest::PropsFile* props = nullptr;
};

// Goes from number to text, back to number, then to date and yes/no. Each click on a type ends its
// step, and the next step checks what the dialog made of it.
TEST_F(EditPropDlogTest, SwitchingTypesResetsTheDefaultAndTheLimitsAndShowsWhatFits) {
  auto prop = NewProp(kPropNumber);
  Step([] {
    EXPECT_FALSE(OKActive()) << "nothing changed yet";
    EXPECT_FALSE(Shown(kDefaultArea));
    EXPECT_FALSE(Shown(kAutoTodo)) << "to-dos are for dates";
    // A property needs its name before the focus moves on.
    TypeInto(Item(kName), "Grade");
  });
  Step([] { Click(kDefault); });
  Step([] {
    EXPECT_TRUE(OKActive());
    EXPECT_TRUE(Shown(kDefaultArea));
    EXPECT_TRUE(Shown(EditorItem(kEditorNumber)));
    EXPECT_EQ(FieldText(EditorItem(kEditorNumber)), "0");
    Click(kLimits);
  });
  Step([] {
    EXPECT_TRUE(Shown(kLowNumber));
    EXPECT_TRUE(Shown(kHighNumber));
    EXPECT_FALSE(Shown(kChoices));
    EXPECT_EQ(Number(kLowNumber), 0);
    EXPECT_EQ(Number(kHighNumber), 10);
    // The 4 here and the 7 in the next step differ from the starting 0, so the return to number
    // can show that both were reset.
    TypeInto(Item(kLowNumber), "4");
  });
  Step([] { TypeInto(EditorItem(kEditorNumber), "7"); });
  Step([] {
    EXPECT_EQ(FieldText(Item(kLowNumber)), "4");
    EXPECT_EQ(FieldText(EditorItem(kEditorNumber)), "7");
  });
  user.SavePNG("prop-number.png");
  Step([] { Click(kText); });
  Step([] {
    EXPECT_FALSE(Shown(kLowNumber)) << "the number limits give way to the choice list";
    EXPECT_FALSE(Shown(kHighNumber));
    EXPECT_TRUE(Shown(kChoices));
    EXPECT_TRUE(Shown(kSingleChoice));
    EXPECT_FALSE(Shown(EditorItem(kEditorNumber)));
    EXPECT_TRUE(Shown(EditorItem(kEditorText)));
    EXPECT_EQ(FieldText(EditorItem(kEditorText)), "") << "the default starts again";
  });
  user.SavePNG("prop-text.png");
  Step([] { Click(kNumber); });
  Step([] {
    EXPECT_EQ(Number(kLowNumber), 0) << "the typed limit was reset";
    EXPECT_EQ(Number(kHighNumber), 10);
    EXPECT_EQ(FieldText(EditorItem(kEditorNumber)), "0");
    Click(kDate);
  });
  Step([] {
    EXPECT_TRUE(Shown(kAutoTodo));
    EXPECT_TRUE(Shown(kLowDate));
    EXPECT_TRUE(Shown(kHighDate));
    EXPECT_FALSE(Shown(kLowNumber));
    EXPECT_TRUE(Shown(EditorItem(kEditorDate)));
    auto* low = dynamic_cast<CDateMgr*>(Item(kLowDate));
    auto* high = dynamic_cast<CDateMgr*>(Item(kHighDate));
    ASSERT_TRUE(low && high);
    EXPECT_EQ(low->GetLongValue(), Today());
    // Date limits start as today and the day after, which leaves the low one below the high one.
    EXPECT_EQ(high->GetLongValue(), Today() + kSecondsPerDay);
  });
  user.SavePNG("prop-date.png");
  Step([] { Click(kYesNo); });
  Step([] {
    EXPECT_FALSE(On(kLimits)) << "yes/no has no limits";
    EXPECT_FALSE(Active(kLimits));
    EXPECT_FALSE(Shown(kLowDate));
    EXPECT_FALSE(Shown(kAutoTodo));
    EXPECT_TRUE(Shown(EditorItem(kEditorYes)));
    EXPECT_TRUE(Shown(EditorItem(kEditorNo)));
    auto* yes = dynamic_cast<CControl*>(EditorItem(kEditorYes));
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->GetValue(), 1) << "the default is yes";
  });
  user.SavePNG("prop-yesno.png");
  Step([] { Click(kCancel); });
  // After Cancel the definition never reaches the list, so the local pointer keeps it and frees
  // it.
  EXPECT_EQ(Run(prop.get()), cmdCancel);
  EXPECT_TRUE(StoredProps().empty()) << "Cancel stores nothing";
}

// In both halves OK brings an alert and leaves the dialog open; the user then changes the limits
// and OK goes through.
TEST_F(EditPropDlogTest, LimitsThatCannotHoldAreRefused) {
  // A text property with a one-line choice list; then without limits.
  {
    auto prop = NewProp(kPropText);
    std::string told;
    Step([] { TypeInto(Item(kName), "Sector"); });
    Step([] { Click(kLimits); });
    // One line is too few for a choice list of the user's own. Switching the limits off again,
    // after the alert, makes the same definition acceptable.
    Step([] { TypeInto(Item(kChoices), "Retail"); });
    Step([] { Click(kOK); });
    AnswerAlert(&told);
    Step([] {
      EXPECT_NE(Dlg(), nullptr) << "the dialog stays open";
      Click(kLimits);
    });
    Step([] { Click(kOK); });
    EXPECT_EQ(Run(prop.get()), cmdOK);
    // Once accepted the list holds the definition, so the local pointer gives it up.
    ASSERT_TRUE(props->GetPropList()->Contains(prop.release()));
    EXPECT_EQ(told, plat::IndString(2073, 47));
    auto stored = StoredProps();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(StdString(stored[0]->GetName()), "Sector");
    EXPECT_FALSE(stored[0]->HasLimits());
  }
  // Number limits 5 and 5.
  {
    // The low limit must lie below the high one: 5 and 5 is refused, 5 and 6 is taken.
    auto prop = NewProp(kPropNumber);
    std::string told;
    Step([] { TypeInto(Item(kName), "Grade"); });
    Step([] { Click(kLimits); });
    Step([] { TypeInto(Item(kLowNumber), "5"); });
    Step([] { TypeInto(Item(kHighNumber), "5"); });
    Step([] { Click(kOK); });
    AnswerAlert(&told);
    Step([] { TypeInto(Item(kHighNumber), "6"); });
    Step([] { Click(kOK); });
    EXPECT_EQ(Run(prop.get()), cmdOK);
    ASSERT_TRUE(props->GetPropList()->Contains(prop.release()));
    EXPECT_EQ(told, plat::IndString(2073, 46));
    auto stored = StoredProps();
    // The text property of the first half is still in the file, so the number is the second one.
    ASSERT_EQ(stored.size(), 2u);
    double low = 0, high = 0;
    stored[1]->GetNumLimits(&low, &high);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 6);
  }
}

// Runs the same path for the four types: name, type, default, limits, the case's own steps, OK.
// Then it reads the definition back from the file and hands it to the case's check.
TEST_F(EditPropDlogTest, EachTypeStoresWhatTheUserChose) {
  struct Case {
    const char* name;
    short type;
    // After the type, default and limits switches; a click or a field's
    // typing to each step.
    std::vector<std::function<void()>> choose;
    std::function<void(CCustProp&)> check;
  };
  // Taken once and copied into the date check, which compares the default and both limits with it.
  const LongDateTime today = Today();
  const Case cases[] = {
      {"Yes/no", kPropYesNo,
       {[] { Click(kPerson); }, [] { Click(kNewContacts); }, [] { ClickView(EditorItem(kEditorNo)); }},
       [](CCustProp& p) {
         EXPECT_TRUE(p.IsPersonLevel());
         // New contacts is stored as 1, and all contacts, in the number case, as 2.
         EXPECT_EQ(p.GetProps(), 1);
         EXPECT_TRUE(p.HasDefaultValue());
         EXPECT_EQ(p.GetDefaultNumValue(), 0.0) << "no";
         EXPECT_FALSE(p.HasLimits());
       }},
      {"Number", kPropNumber,
       {[] { Click(kAllContacts); }, [] { TypeInto(EditorItem(kEditorNumber), "7.5"); },
        [] { TypeInto(Item(kLowNumber), "1"); }, [] { TypeInto(Item(kHighNumber), "20"); }},
       [](CCustProp& p) {
         EXPECT_FALSE(p.IsPersonLevel());
         EXPECT_EQ(p.GetProps(), 2);
         EXPECT_EQ(p.GetDefaultNumValue(), 7.5);
         double low = 0, high = 0;
         p.GetNumLimits(&low, &high);
         EXPECT_EQ(low, 1);
         EXPECT_EQ(high, 20);
         EXPECT_TRUE(p.HasLimits());
       }},
      {"Date", kPropDateTime, {[] { Click(kAutoTodo); }},
       [today](CCustProp& p) {
         EXPECT_EQ(p.GetProps(), kPropAttrAutoTodo);
         EXPECT_EQ(p.GetDefaultDateTimeValue(), today);
         long long low = 0, high = 0;
         p.GetDateTimeLimits(&low, &high);
         // The case types no dates, so these are the limits the dialog filled in itself: today and
         // one day later.
         EXPECT_EQ(low, today);
         EXPECT_EQ(high, today + kSecondsPerDay);
       }},
      {"Text", kPropText,
       {[] { TypeInto(EditorItem(kEditorText), "Red"); }, [] { TypeInto(Item(kChoices), "Red\rBlue"); },
        [] { Click(kSingleChoice); }},
       [](CCustProp& p) {
         EXPECT_EQ(StdString(p.GetDefaultTextValue()), "Red");
         EXPECT_EQ(StdString(p.GetTextLimits()), "Red\rBlue");
         EXPECT_EQ(p.GetMultiselect(), 0) << "one choice only";
         EXPECT_TRUE(p.HasLimits());
       }},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // Starts as yes/no whatever the case, so the other three types are reached by a real switch in
    // the dialog.
    auto prop = NewProp(kPropYesNo);
    const std::string name = c.name;
    const long typeItem = kYesNo + c.type - 1;
    Step([=] { TypeInto(Item(kName), name); });
    Step([=] { Click(typeItem); });
    Step([] { Click(kDefault); });
    Step([] {
      // Decided when the step runs, after the click on the type has been handled: yes/no leaves
      // the limits switch inactive.
      if (Active(kLimits)) Click(kLimits);
    });
    for (const auto& step : c.choose) Step(step);
    Step([] { Click(kOK); });
    ASSERT_EQ(Run(prop.get()), cmdOK);
    // Ownership is given up only after this holds; if it fails, the local pointer still frees the
    // definition.
    ASSERT_TRUE(props->GetPropList()->Contains(prop.get())) << "the caller's definition was added";
    EXPECT_NE(prop.release()->GetResID(), 0);
    auto stored = StoredProps();
    // The rounds share one file, so round i leaves i + 1 definitions. The new one is then found by
    // name and not by its place.
    ASSERT_EQ(stored.size(), i + 1);
    auto named = std::find_if(stored.begin(), stored.end(),
                              [&](const auto& p) { return StdString(p->GetName()) == name; });
    ASSERT_NE(named, stored.end());
    CCustProp& p = **named;
    EXPECT_EQ(p.GetType(), c.type);
    EXPECT_EQ(p.GetStringID().length(), 4) << "a code given on OK";
    c.check(p);
  }
}

// Three kinds of definition are edited: one stored by a user, one of the program's own, and the
// price types, whose list is kept as it is.
TEST_F(EditPropDlogTest, StoredAndBuiltInPropertiesKeepWhatCannotChange) {
  // A stored property: only its own type shows.
  CCustProp* colour = StoredProp("Colr", "Colour", kPropText);
  Step([] {
    EXPECT_TRUE(Shown(kText));
    EXPECT_FALSE(Active(kText));
    for (long id : {kYesNo, kNumber, kDate}) EXPECT_FALSE(Shown(id)) << id;
    EXPECT_EQ(FieldText(Item(kName)), "Colour");
    TypeInto(Item(kName), "Shade");
  });
  Step([] { Click(kOK); });
  EXPECT_EQ(Run(colour), cmdOK);
  auto stored = StoredProps();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(StdString(stored[0]->GetName()), "Shade");
  // A new name leaves the code alone; the code is what the definition is found by.
  EXPECT_EQ(StdString(stored[0]->GetStringID()), "Colr");

  // A built-in property: type, level and the choice rule are fixed.
  props = OpenProps("props");
  // The built-in ones are found by code, and the file is open anew in props at this point.
  auto* source = dynamic_cast<CCustProp*>(props->FindProperty(AutoPropCode(5).c_str()));
  ASSERT_NE(source, nullptr) << "every file has the program's own";
  Step([] {
    for (long id : {kText, kCompany, kPerson, kSingleChoice}) EXPECT_FALSE(Active(id)) << id;
    // Limits can still be switched, although the type, the level and the single choice cannot.
    EXPECT_TRUE(Active(kLimits));
    Click(kCancel);
  });
  EXPECT_EQ(Run(source), cmdCancel);

  // The price types: the list is the program's, one line is enough.
  auto* price = dynamic_cast<CCustProp*>(props->FindProperty(AutoPropCode(9).c_str()));
  ASSERT_NE(price, nullptr);
  // Set in memory only. A list of one line is what the dialog refuses for a user's own property,
  // so OK going through shows that the rule is not applied here.
  price->SetHasLimits(true);
  price->SetTextLimits("Retail");
  Step([] {
    EXPECT_FALSE(Active(kLimits));
    EXPECT_TRUE(Shown(kChoices));
    EXPECT_EQ(FieldText(Item(kChoices)), "Retail");
    // OK is inactive until something changes, so one harmless switch is flipped first.
    Click(kNewContacts);
  });
  Step([] { Click(kOK); });
  EXPECT_EQ(Run(price), cmdOK) << "no alert for the kept list";
}

TEST_F(EditPropDlogTest, NewPropertyOfThePropertiesFileIsOneRecordAndCancelLeavesNone) {
  DialogLayer layer;
  // Counted first, because the file already lists the program's own definitions; only the
  // difference matters. The list in memory and the records in the file are counted apart, so a
  // record left behind by Cancel would show.
  const long listed = props->GetNumProperties();
  const std::size_t records = RecordIDs("props", kRecCustProp).size();
  Step([] { Click(kCancel); });
  // The command opens the dialog through the layer and returns once it has closed, so the steps
  // are queued before it. This path does not go through Run, so the check for leftover steps is
  // made here.
  props->DoCommand(2000);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(props->GetNumProperties(), listed);
  EXPECT_EQ(RecordIDs("props", kRecCustProp).size(), records);

  Step([] { TypeInto(Item(kName), "Newsletter sent"); });
  Step([] { Click(kOK); });
  props->DoCommand(2000);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(props->GetNumProperties(), listed + 1);
  EXPECT_EQ(RecordIDs("props", kRecCustProp).size(), records + 1);
  auto stored = StoredProps();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(StdString(stored[0]->GetName()), "Newsletter sent");
  // The type was never clicked, so yes/no is what a new definition starts with.
  EXPECT_EQ(stored[0]->GetType(), kPropYesNo);
  // Found in the open document too, under the code that was read from the file.
  EXPECT_NE(props->FindProperty(static_cast<const char*>(stored[0]->GetStringID())), nullptr);
}

// A listener of the properties file that reads through the pointer each
// notice of its definitions carries, as any listener may.
class PropsNotices : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void* info) override {
    // A notice without a definition carries a pointer to 0.
    if (reason == kReasonPropsChanged && *static_cast<long*>(info) != 0) told.push_back(info);
  }
  // Kept for comparing only: an object told of early may have been replaced by the time the test
  // looks.
  std::vector<void*> told;
};

// Three rounds: nobody else touches the definition, another user changes it, or another user
// deletes it. In all three it must end up listed under its code with the new name, so after a
// deletion OK has to bring it back.
TEST_F(EditPropDlogTest, EditingAStoredPropertyTellsAndHandsBackTheDefinitionTheListHolds) {
  // OK stores the user's edit through the file, which puts a new object in
  // the listed one's place; so may another user's save taken in while the
  // dialog is open. Listeners and the caller get what the list holds then.
  DialogLayer layer;
  enum class Meanwhile { nothing, changed, deleted };
  struct Case {
    const char* what;
    Meanwhile meanwhile;
  };
  const Case cases[] = {
      {"no other user", Meanwhile::nothing},
      {"another user's change taken in", Meanwhile::changed},
      {"another user's deletion taken in", Meanwhile::deleted},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives Cl10, Cl11 and Cl12. The definitions of earlier rounds stay in the file, so each needs
    // a code of its own.
    const std::string code = "Cl" + std::to_string(10 + n++);
    CCustPropBase* prop = StoredProp(code, "Colour", kPropText);
    PropsNotices notices;
    // Listens only from here on, so the notice of storing the definition above is not counted.
    notices.DependUpon(props);
    std::string question;
    Step([] { TypeInto(Item(kName), "Shade"); });
    if (c.meanwhile != Meanwhile::nothing) {
      Step([this, &c, code] {
        // A second document on the same file plays the other user's program.
        CPropsDoc* other = OpenProps("props");
        CCustPropBase* theirs = other->FindProperty(code.c_str());
        ASSERT_NE(theirs, nullptr);
        if (c.meanwhile == Meanwhile::changed) {
          // The other user edits a copy and saves it against the listed object; the copy is freed
          // at the end of the block.
          std::unique_ptr<CCustPropBase> edit(static_cast<CCustPropBase*>(theirs->Copy()));
          edit->SetPersonLevel(true);
          ASSERT_EQ(other->EditSaveObject(theirs, edit.get(), false), kSaveOK);
        } else {
          ASSERT_TRUE(other->DeleteObject(theirs, false));
        }
        // This program's check of the file.
        props->CheckSharedObjects();
      });
      // The dialog tells of the deletion at once; of a change, when OK
      // meets it.
      if (c.meanwhile == Meanwhile::deleted) AnswerAlert(&question);
    }
    Step([] { Click(kOK); });
    // Queued after the click on OK, because in this round the question comes only then. Its text
    // is item 3 of the window, where the alerts have theirs in item 2.
    if (c.meanwhile == Meanwhile::changed) {
      user.steps.push_back([&question](CWindow* w) {
        question = Text(w, 3);
        PostReturn();
      });
    }

    // Takes the address of the pointer, since the object it points to may be replaced while the
    // dialog is open; on return it must point to the one now listed.
    ASSERT_TRUE(props->EditProp(&prop));
    EXPECT_TRUE(user.steps.empty()) << "the dialog closed before every step ran";
    EXPECT_EQ(question.empty(), c.meanwhile == Meanwhile::nothing) << "told of the other user";
    CCustPropBase* listed = props->FindProperty(code.c_str());
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(prop, listed) << "handed back";
    ASSERT_FALSE(notices.told.empty());
    // Only the last notice has to name the listed object, as earlier ones may tell of objects that
    // have since been replaced.
    EXPECT_EQ(notices.told.back(), listed) << "told";
    EXPECT_EQ(StdString(listed->GetName()), "Shade");
  }
}

}  // namespace edit_prop_dlog_test
}  // namespace contactswindowtest

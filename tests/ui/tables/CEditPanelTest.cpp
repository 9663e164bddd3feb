/*
 * Drives a manager of edit panels through changes of the displayed object and checks which panel
 * appears, what its field holds and when typed edits reach an object. The fixture registers two
 * panels with one manager, one for each class tag, and attaches that manager to a table. Tests
 * change the object through Show, which turns a cancelled change into false, and type through the
 * panel's own key helper. Numbers travel from object to field in SetPanelData and back in
 * GetPanelData.
 */
#include "ui/tables/CEditPanel.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/core/CArray.h"
#include "framework/core/CException.h"
#include "framework/core/CTask.h"
#include "framework/core/Failures.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resources.h"
#include "store/objects/CDBObject.h"
#include "tests/ui/UiFixture.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/tables/CSelectTable.h"

namespace uitest {
namespace c_edit_panel_test {

// The same tag goes to an object's constructor and to AddObjPanel; that match is how an object
// finds its panel.
constexpr unsigned short kCustomerTag = 101;
constexpr unsigned short kProductTag = 102;

// A stored object with one number the panels show.
class Numbered : public CDBObject {
 public:
  Numbered(unsigned short tag, long n) : CDBObject(tag), number(n) {}
  long number;
};

// A panel with one required number field.
class NumberPanel : public CEditPanel {
 public:
  explicit NumberPanel(CView* enclosure) : CEditPanel(enclosure, 0) {
    // The limits span the whole 32-bit range, so text is refused here for not being a number, as
    // with "12x". The lower limit is a subtraction because 2147483648 does not fit a 32-bit long.
    field = new CIntegerText(this, this, 100, 20, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, -1, false, true, 20,
                             -2147483647L - 1, 2147483647L, 0, false);
  }
  // Writes to the object now displayed and never refuses. The cast is unchecked, so these panels
  // may be shown only Numbered objects.
  bool GetPanelData() override {
    static_cast<Numbered*>(displayObject)->number = field->GetIntValue();
    return true;
  }
  void SetPanelData() override { field->SetIntValue(static_cast<Numbered*>(displayObject)->number); }
  // Selects the old text first, so the typed characters replace it: "42" after "12x" gives 42, not
  // "12x42".
  void Type(const std::string& text) {
    field->BecomeGopher(true);
    field->SelectAll(false);
    for (char c : text) {
      // The unsigned char step keeps a negative char from being sign-extended into a huge
      // character code.
      const plat::Event e{.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown,
                          .character = plat::UInt32(static_cast<unsigned char>(c)), .keyCode = 0};
      field->DoKeyDown(c, 0, &e);
    }
  }
  CIntegerText* field = nullptr;
};

// The top of the chain keeps the typing tasks, as the application would.
class TaskKeeper : public CBureaucrat {
 public:
  TaskKeeper() : CBureaucrat(nullptr) {}
  // Takes ownership of each task passed in and holds it until the keeper is destroyed; a null task
  // is ignored.
  void Notify(CTask* task) override {
    if (task) tasks.emplace_back(task);
  }
  std::vector<std::unique_ptr<CTask>> tasks;
};

class CEditPanelTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The field's complaint is an alert of the program's dialog resources.
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/dialogs.json"), plat::noErr);
    w = PlainWindow();
    // The keeper stands here where the table gets the window, so tasks from the panels' fields
    // climb to it.
    host = new CPane(w, &keeper, 300, 250, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    table = new CSelectTable(w, w, 200, 100, 10, 260, sizFIXEDLEFT, sizFIXEDTOP);
    manager = new CEditPanelManager;
    table->SetPanelManager(manager);
    customers = new NumberPanel(host);
    products = new NumberPanel(host);
    manager->AddObjPanel(customers, kCustomerTag);
    manager->AddObjPanel(products, kProductTag);
    // Cleared last, so a test sees only the alerts it raised itself.
    plat::ClearAlertsShown();
  }
  void TearDown() override { StopAll(); }

  // Shows obj as a selection change would; false when the change was refused.
  bool Show(CDBObject* obj) {
    // A refusal arrives as a CException carrying kFailCancelled. Another code still returns false
    // but fails the test, while a foreign exception is recorded and passed on.
    try {
      manager->DisplayNewObject(obj);
      return true;
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), kFailCancelled);
      return false;
    } catch (...) {
      ADD_FAILURE() << "other exception";
      throw;
    }
  }

  TaskKeeper keeper;  // outlives the windows StopAll closes
  CWindow* w = nullptr;
  CPane* host = nullptr;
  CSelectTable* table = nullptr;
  CEditPanelManager* manager = nullptr;
  NumberPanel* customers = nullptr;
  NumberPanel* products = nullptr;
};

TEST_F(CEditPanelTest, PanelsAreHiddenUntilAnObjectOfTheirClassIsShown) {
  EXPECT_FALSE(customers->IsVisible());
  EXPECT_FALSE(products->IsVisible());
  EXPECT_EQ(manager->GetObjPanel(kProductTag), products);
  EXPECT_EQ(manager->GetObjPanel(999), nullptr);
  EXPECT_TRUE(table->Validate()) << "nothing shown, nothing to validate";

  auto a = std::make_unique<Numbered>(kCustomerTag, 1);
  auto b = std::make_unique<Numbered>(kCustomerTag, 2);
  auto p = std::make_unique<Numbered>(kProductTag, 3);
  struct Case {
    const char* what;
    CDBObject* obj;
    CEditPanel* shown;
    long fieldValue;
  };
  // The rows run in order on one manager, each starting from the panel the row before left. The
  // last shows nothing, so no object is on display when the three are freed.
  const Case cases[] = {
      {"a customer", a.get(), customers, 1},
      {"the same class reuses the panel", b.get(), customers, 2},
      {"another class swaps panels", p.get(), products, 3},
      {"back again", a.get(), customers, 1},
      {"nothing", nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Show(c.obj));
    EXPECT_EQ(manager->GetCurrentPanel(), c.shown);
    EXPECT_EQ(manager->GetDisplayObject(), c.obj);
    EXPECT_EQ(customers->IsVisible(), c.shown == customers);
    EXPECT_EQ(products->IsVisible(), c.shown == products);
    if (c.shown) {
      EXPECT_EQ(static_cast<NumberPanel*>(c.shown)->field->GetIntValue(), c.fieldValue);
    }
    // The panel not on show holds no object and so no dependency.
    CEditPanel* other = c.shown == customers ? products : customers;
    // In the last row this picks customers, the panel that held an object one row earlier.
    EXPECT_EQ(other->GetDisplayObject(), nullptr);
  }
}

TEST_F(CEditPanelTest, InvalidTextRefusesTheChangeAndValidEditsAreCollected) {
  auto a = std::make_unique<Numbered>(kCustomerTag, 1);
  auto b = std::make_unique<Numbered>(kCustomerTag, 2);
  auto p = std::make_unique<Numbered>(kProductTag, 3);
  ASSERT_TRUE(Show(a.get()));
  customers->Type("12x");
  EXPECT_TRUE(manager->GetChanged()) << "typing marks the panel changed";

  EXPECT_FALSE(table->Validate());
  EXPECT_FALSE(Show(p.get())) << "invalid text stops the change";
  EXPECT_FALSE(plat::AlertsShown().empty()) << "the field says what is wrong";
  EXPECT_EQ(manager->GetCurrentPanel(), customers);
  EXPECT_EQ(manager->GetDisplayObject(), a.get());
  EXPECT_TRUE(customers->IsVisible());
  EXPECT_FALSE(products->IsVisible());
  EXPECT_TRUE(customers->GetChanged()) << "the edits stay";
  // GetPanelData would have overwritten the number, so a 1 here means the refusal came before it
  // ran.
  EXPECT_EQ(a->number, 1);

  customers->Type("42");
  EXPECT_TRUE(table->Validate());
  // Leaving a stores 42 in it, then the field loads 2 from b without counting as an edit. b is
  // still displayed when it is freed, which relies on the behaviour the next test checks.
  ASSERT_TRUE(Show(b.get()));
  EXPECT_EQ(a->number, 42) << "the edits went into the object left";
  EXPECT_FALSE(customers->GetChanged());
  EXPECT_EQ(customers->field->GetIntValue(), 2);
}

TEST_F(CEditPanelTest, DestroyingTheShownObjectEmptiesAndHidesItsPanel) {
  auto* a = new Numbered(kCustomerTag, 1);
  ASSERT_TRUE(Show(a));
  // Marks the panel changed, so the deletion has edits to drop.
  customers->Type("5");
  delete a;
  EXPECT_EQ(customers->GetDisplayObject(), nullptr);
  EXPECT_EQ(manager->GetDisplayObject(), nullptr);
  EXPECT_FALSE(customers->IsVisible());
  EXPECT_FALSE(customers->GetChanged()) << "edits of a destroyed object are dropped";
  EXPECT_TRUE(Show(nullptr)) << "nothing left to collect";
}

TEST_F(CEditPanelTest, AReplacedObjectIsFollowedKeepingAnyEdits) {
  struct Case {
    const char* what;
    const char* typed;   // nullptr: no edits
    long fieldAfter;     // what the field shows after the hand-over
    long successorAfter; // the successor's number once collected
  };
  // Old holds 10 and the successor 20. Without edits the field reloads to 20; with "77" typed it
  // keeps 77, and collecting overwrites the successor's 20.
  const Case cases[] = {
      {"no edits: the successor is shown afresh", nullptr, 20, 20},
      {"edits: kept and collected into the successor", "77", 77, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* old = new Numbered(kCustomerTag, 10);
    auto successor = std::make_unique<Numbered>(kCustomerTag, 20);
    ASSERT_TRUE(Show(old));
    if (c.typed) customers->Type(c.typed);
    old->HandInResignation(successor.get());  // deletes old
    EXPECT_EQ(manager->GetDisplayObject(), successor.get());
    EXPECT_TRUE(customers->IsVisible());
    EXPECT_EQ(customers->GetChanged(), c.typed != nullptr);
    EXPECT_EQ(customers->field->GetIntValue(), c.fieldAfter);
    ASSERT_TRUE(manager->CollectData());
    EXPECT_EQ(successor->number, c.successorAfter);
    // Takes the successor off display before it is freed and gives the next row an empty start.
    ASSERT_TRUE(Show(nullptr));
    EXPECT_FALSE(customers->IsVisible());
  }
}

}  // namespace c_edit_panel_test
}  // namespace uitest

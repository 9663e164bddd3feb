// Fields shown as the user's privileges allow: hidden, or locked with all
// they hold, so that clicks and keys change nothing.

#include "documents/privileges/FieldPrivs.h"

#include <string>

#include "framework/views/CScrollPane.h"
#include "platform/draw/DrawTypes.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/tables/CPhoneList.h"

namespace field_privs_test {

// The fixture holds three lock situations side by side: a lone field, a bordered pane with a field
// inside it, and a phone list inside a scroll pane. A further field is there to be hidden.
class FieldPrivsTest : public uitest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    MakeDialog();
    CView* panel = dialog->GetPanorama();
    name = Field(panel, 10, 10, "Smith");
    group = new CPane(panel, dialog, 200, 60, 10, 40, sizFIXEDLEFT, sizFIXEDTOP);
    group->SetBorder(new CPaneBorder(kBorderBox));
    inner = Field(group, 10, 10, "Leeds");
    scroll = new CScrollPane(panel, dialog, 200, 40, 10, 110, sizFIXEDLEFT, sizFIXEDTOP, false, true, false);
    phones = new CPhoneList(scroll, 1);
    phones->SetPhoneNumbers("555 1234");
    hidden = Field(panel, 220, 10, "secret");
    dialog->Select();
  }
  // The director goes first, while what the base fixture set up is still there for it.
  void TearDown() override {
    delete director;
    DialogTest::TearDown();
  }
  CDialogTextFix* Field(CView* in, long h, long v, const char* text) {
    auto* f = new CDialogTextFix(in, dialog, 60, 16, h, v, sizFIXEDLEFT, sizFIXEDTOP, false, false, true);
    f->SetTextCString(text);
    return f;
  }
  // The pane must have a border, since the result of GetBorder is used unchecked; the test asserts
  // one before it calls this.
  static bool GreyPattern(CPane* pane) {
    plat::Pattern p;
    pane->GetBorder()->GetPattern(&p);
    return p == plat::kGrayPattern;
  }

  CDialogTextFix* name = nullptr;
  CPane* group = nullptr;
  CDialogTextFix* inner = nullptr;
  CScrollPane* scroll = nullptr;
  CPhoneList* phones = nullptr;
  CDialogTextFix* hidden = nullptr;
};

TEST_F(FieldPrivsTest, LockedViewsAndAllTheyHoldTakeNoClicksNoTargetAndShowGrey) {
  // Taken before any privileges are applied, so that the later comparison shows whether locking
  // the list touched its click setting.
  const bool phonesClicks = phones->GetWantsClicks();
  SetFieldPrivs(name, 1, 0);
  SetFieldPrivs(group, 1, 0);
  SetFieldPrivs(phones, 1, 0);
  // The pair 1, 0 leaves a view visible but locked, while 0, 1 hides it and leaves its click
  // setting on.
  SetFieldPrivs(hidden, 0, 1);

  struct Case {
    const char* what;
    CPane* view;
    bool greyLock;  // a standard field's grey locked border
  };
  // The inner field is never passed to SetFieldPrivs itself; its lock has to come down from the
  // group that holds it. The group's false is not compared, because only a CDialogTextFix has the
  // grey lock setting.
  const Case locked[] = {{"a field", name, true}, {"a bordered pane", group, false}, {"a field inside it", inner, true}};
  for (const Case& c : locked) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.view->GetWantsClicks());
    EXPECT_FALSE(c.view->CanBeGopher());
    EXPECT_FALSE(c.view->IsActive());
    ASSERT_NE(c.view->GetBorder(), nullptr);
    EXPECT_TRUE(GreyPattern(c.view));
    if (auto* field = dynamic_cast<CDialogTextFix*>(c.view)) {
      EXPECT_EQ(field->GetGreyBordLock(), c.greyLock);
    }
  }
  EXPECT_TRUE(phones->IsLocked());
  EXPECT_EQ(phones->GetWantsClicks(), phonesClicks) << "a phone list locks itself and nothing more";
  EXPECT_FALSE(hidden->IsVisible());
  EXPECT_TRUE(hidden->GetWantsClicks()) << "hidden, not locked";

  // The user clicks into the locked field and types: nothing changes, and
  // reactivating the window brings no locked view back.
  director->phases.push_back([&] {
    // A real click is a press and a release in the event queue plus the same pair as mouse samples
    // for code that tracks the button. The text is posted after the click, so it would land in the
    // field if the click had made it the target.
    const Point p = uitest::PaneCentreOnScreen(name);
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
    PostText("xy");
  });
  // This runs as a separate phase after the typing. Activating a window normally activates its
  // views again, which is where a lock kept only as an inactive state would be lost. The Escape
  // key then ends the modal loop with cmdCancel; without it the dialog would stay up.
  director->phases.push_back([&] {
    dialog->Deactivate();
    dialog->Activate();
    PostKey(0x1B, plat::kEscapeKeyCode);
  });
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdCancel);
  EXPECT_EQ(std::string(static_cast<const char*>(name->GetTextCString())), "Smith");
  // gGopher is the view that receives keys, so this catches a field that took the target even if
  // its text stayed the same.
  EXPECT_NE(gGopher, name);
  EXPECT_FALSE(name->IsActive());
  EXPECT_FALSE(inner->IsActive());
}

}  // namespace field_privs_test

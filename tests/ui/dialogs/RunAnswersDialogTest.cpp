// A dialog built from a dialog resource, answered from the answers of a
// headless run: the answer's values typed and clicked into its items, the
// answer's button pressed, and a dialog without an answer ended with its
// default button, as a user at the keyboard would.

#include <string>

#include "platform/dialogs/ModalDialog.h"
#include "platform/dialogs/RunAnswers.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CPopupPane.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/text/CAbstractText.h"

namespace uitest {
namespace run_answers_dialog_test {

constexpr short kDialogID = 740;
constexpr short kItemsID = 741;
constexpr short kOtherDialogID = 742;
constexpr short kPopupMenuID = 745;

class RunAnswersDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (short id : {kDialogID, kOtherDialogID})
      plat::AddResource({FourCC("DLOG"), id, "",
                         {{"bounds", {150, 200, 330, 520}}, {"kind", 5}, {"items", kItemsID}, {"title", "Office"}}});
    // Items 1 and 2 the buttons, 3 and 5 text fields, 4 and 6 check boxes,
    // 7 a label, 8 a popup of three entries.
    plat::AddResource({FourCC("DITL"), kItemsID, "",
                       {{"items", nlohmann::json::parse(R"([
        {"kind":"button","rect":[150,220,170,300],"text":"OK#100"},
        {"kind":"button","rect":[150,120,170,200],"text":"Cancel#101"},
        {"kind":"edit","rect":[10,100,26,300],"text":"@£"},
        {"kind":"checkbox","rect":[40,10,60,200],"text":"Print a copy"},
        {"kind":"edit","rect":[70,100,86,300],"text":"@£"},
        {"kind":"checkbox","rect":[100,10,120,200],"text":"Keep it"},
        {"kind":"text","rect":[10,10,26,90],"text":"Name"},
        {"kind":"text","rect":[126,10,146,200],"text":"@%$745"}])")}}});
    plat::AddResource({FourCC("MENU"), kPopupMenuID, "",
                       {{"title", "Region"},
                        {"items", {{{"text", "North"}}, {{"text", "South"}}, {{"text", "East"}}}}}});
  }
  void TearDown() override {
    plat::RemoveRunAnswers();
    delete dir;
    dir = nullptr;
    DialogTest::TearDown();
  }
  CDLOGExtraDir* Make(short id) {
    delete dir;
    dir = new CDLOGExtraDir(id, app.get(), 0);
    for (long item : {3, 5})
      if (auto* field = dynamic_cast<CDialogTextFix*>(Item(item))) field->SetFieldRequired(false);
    return dir;
  }
  CView* Item(long id) { return dir->GetDLOGWindow()->GetTemplPanorama()->FindViewByID(id); }
  std::string Text(long id) {
    auto* text = static_cast<CAbstractText*>(Item(id)->GetBasedOn(kClassCAbstractText));
    Handle h = text ? text->GetTextHandle() : nullptr;
    return h && *h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string();
  }
  bool Checked(long id) { return dynamic_cast<CCheckBox*>(Item(id))->IsChecked(); }
  short Chosen(long id) { return dynamic_cast<CPopupPane*>(Item(id))->GetMenu()->GetCheckedItem(); }
  static void Answer(const char* text) {
    plat::RunAnswers answers;
    std::string error;
    ASSERT_TRUE(plat::ParseRunAnswers(text, &answers, &error)) << error;
    plat::InstallRunAnswers(std::move(answers));
  }

  CDLOGExtraDir* dir = nullptr;
};

TEST_F(RunAnswersDialog, TheAnswerFillsTheFieldsSetsTheBoxesAndPressesItsButton) {
  Answer(R"(dialog 740
              item 5 "second field"
              item 3 "Kontor AB"
              item 4 on
              item 6 off
              item 8 3
              button 1)");
  Make(kDialogID);
  dynamic_cast<CCheckBox*>(Item(6))->SetValue(1);  // already on: the answer turns it off
  EXPECT_EQ(dir->DoModalDialog(cmdCancel), cmdOK) << "button 1 ended it, although Cancel was the default";
  EXPECT_EQ(Text(3), "Kontor AB");
  EXPECT_EQ(Text(5), "second field");
  EXPECT_TRUE(Checked(4));
  EXPECT_FALSE(Checked(6));
  EXPECT_EQ(Chosen(8), 3) << "the popup's third entry";
  EXPECT_EQ(plat::RunDialogAnswersLeft(), 0u);
}

TEST_F(RunAnswersDialog, ABoxAlreadyAsAskedIsLeftAndTypedTextReplacesTheOld) {
  Answer("dialog 740\nitem 3 new\nitem 4 on\nbutton 2");
  Make(kDialogID);
  dynamic_cast<CCheckBox*>(Item(4))->SetValue(1);
  static_cast<CAbstractText*>(Item(3)->GetBasedOn(kClassCAbstractText))->SetTextPtr("old text", 8);
  EXPECT_EQ(dir->DoModalDialog(cmdOK), cmdCancel);
  EXPECT_EQ(Text(3), "new");
  EXPECT_TRUE(Checked(4)) << "not clicked off again";
}

TEST_F(RunAnswersDialog, WithoutAnAnswerOrForAnotherDialogTheDefaultButtonEndsIt) {
  // No answers at all, then an answer that is for another dialog: each
  // dialog takes its default, and the answer waits for its own dialog.
  Answer("");
  Make(kDialogID);
  EXPECT_EQ(dir->DoModalDialog(cmdCancel), cmdCancel);
  Answer("dialog 742\nbutton 1");
  Make(kDialogID);
  EXPECT_EQ(dir->DoModalDialog(cmdOK), cmdOK);
  EXPECT_EQ(plat::RunDialogAnswersLeft(), 1u);
  Make(kOtherDialogID);
  EXPECT_EQ(dir->DoModalDialog(cmdCancel), cmdOK) << "its own answer";
  EXPECT_EQ(plat::RunDialogAnswersLeft(), 0u);
}

TEST_F(RunAnswersDialog, AnAnswerTheDialogRefusesCancelsItInsteadOfWaitingForInput) {
  // The first field must be filled and the answer leaves it empty: no one
  // can mend that in a run by hand, so the dialog is cancelled.
  Answer("dialog 740\nbutton 1");
  Make(kDialogID);
  dynamic_cast<CDialogTextFix*>(Item(3))->SetFieldRequired(true);
  EXPECT_EQ(dir->DoModalDialog(cmdOK), cmdCancel);
  EXPECT_EQ(plat::RunDialogAnswersLeft(), 0u);
}

TEST_F(RunAnswersDialog, TheHookIsToldTheDialogsResourceIDAndNoneForADialogBuiltInCode) {
  std::vector<plat::SInt16> told;
  plat::SetModalDialogHook([&](plat::WindowRef) {
    told.push_back(plat::ShownDialogResourceID());
    PostKey(27, plat::kEscapeKeyCode);
  });
  Make(kDialogID);
  dir->DoModalDialog(cmdOK);
  MakeDialog();
  director->DoModalDialog(cmdOK);
  delete director;
  plat::SetModalDialogHook(nullptr);
  EXPECT_EQ(told, (std::vector<plat::SInt16>{kDialogID, 0}));
  EXPECT_EQ(plat::ShownDialogResourceID(), 0) << "only while the hook runs";
}

}  // namespace run_answers_dialog_test
}  // namespace uitest

// The password, multi-line and auto-edit fields of a laid-out modal dialog,
// driven by typed keys, Tab and the Edit menu's Command keys.

#include "ui/text/SpecialFields.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "framework/documents/CClipboard.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/draw/Screen.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/text/TextClassIds.h"
#include "ui/text/TextCommands.h"

namespace uitest {
namespace special_fields_test {

constexpr short kList = 970;
enum : long { kPassword = 1, kMultiLine = 2, kStandard = 3, kAutoEdit = 4, kBelow = 5 };

// Lays out five edit fields from one item list into a modal dialog. A test queues steps in
// director->phases before it calls DoModalDialog. Keys posted in one phase show their effect in
// the phase after it, so posting and checking are kept in separate phases.
class SpecialFieldsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The marks in an item's text choose the class of its field: "@X" makes a password field, "@&"
    // a multi-line one and "@>" an auto-edit one. Items are numbered from 1 in list order, so the
    // enum above must change whenever this list is reordered.
    plat::AddResource({FourCC("DITL"), kList, "", {{"items", nlohmann::json::parse(R"([
        {"kind":"edit","rect":[10,10,26,150],"text":"@X"},
        {"kind":"edit","rect":[35,10,75,150],"text":"@&$t"},
        {"kind":"edit","rect":[85,10,101,150],"text":"@£"},
        {"kind":"edit","rect":[107,10,123,90],"text":"@>"},
        {"kind":"edit","rect":[127,10,143,150],"text":"@£"}])")}}});
    // CommandEnabled also answers false for a command without a menu item, so finding Paste or Cut
    // disabled proves something about the field only if the item exists.
    for (long command : {cmdPaste, cmdCut, cmdClear}) gBartender->InsertMenuCmd(command, "Edit", 3, 1);
    MakeDialog();
    // The farm reads the list by its id and puts the fields into the dialog's panorama, so both
    // the resource and the dialog must exist by now.
    farm = new CTEMPLFarm(kList, dialog->GetPanorama(), dialog, 280, 150, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    // These tests move through empty fields.
    for (long id = kPassword; id <= kBelow; ++id) Field<CDialogTextFix>(id)->SetFieldRequired(false);
  }
  void TearDown() override {
    delete director;
    DialogTest::TearDown();
  }
  // Gives null when the id is missing or the item is of another class. The tests use the result
  // unchecked, so T must suit the marks in the item list.
  template <class T>
  T* Field(long id) {
    return dynamic_cast<T*>(farm->FindMyViewByID(id));
  }
  // Takes the length from the handle's size, so the text needs no terminator. A null or emptied
  // handle reads as an empty string, and the handle is left for its holder to dispose of.
  static std::string Bytes(Handle h) {
    return h && *h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string();
  }
  // What the field shows.
  static std::string Shown(CEditText* field) {
    // This reads the displayed characters, which in a password field are asterisks, whereas
    // GetTextHandle gives the real text. The copied range is disposed of here, while the handle
    // from GetTextHandle is not.
    Handle h = field->CopyTextRange(0, field->GetLength());
    std::string s = Bytes(h);
    plat::DisposeHandle(h);
    return s;
  }
  static std::string Clip() {
    Handle h = nullptr;
    if (!gClipboard || !gClipboard->GetData(FourCC("TEXT"), &h)) return "<none>";
    std::string s = Bytes(h);
    plat::DisposeHandle(h);
    return s;
  }
  static bool CommandEnabled(long command) {
    // The menus are brought up to date first, so that the answer reflects the present focus and
    // selection and not those of an earlier update.
    gBartender->UpdateAllMenus();
    short menu = 0, item = 0;
    if (!MenuItemOfCommand(command, &menu, &item)) return false;
    return plat::IsMenuItemEnabled(gBartender->FindMacMenu(menu), item);
  }
  // Converts the frame to window coordinates, so that a field's place can be compared before and
  // after it grows.
  static Rect InWindow(CPane* pane) {
    LongRect frame;
    pane->GetFrame(&frame);
    Rect r;
    pane->FrameToWindR(&frame, &r);
    return r;
  }
  static void PostTab() { PostKey(9, 0x30); }
  static void PostCommandKey(char c) { PostKey(c, 0, plat::cmdKey); }

  CTEMPLFarm* farm = nullptr;
};

TEST_F(SpecialFieldsTest, LaidOutItemsMakeTheirFields) {
  struct Case {
    long id;
    short classId;
  };
  const Case cases[] = {{kPassword, kClassCPasswordField},
                        {kMultiLine, kClassCMultiLineField},
                        {kAutoEdit, kClassCAutoEditField}};
  for (const Case& c : cases) EXPECT_NE(farm->FindMyViewByID(c.id)->GetBasedOn(c.classId), nullptr) << c.id;
  // The plain field is the counter-check: a GetBasedOn that answered for any class would pass the
  // loop above but fail here.
  EXPECT_EQ(farm->FindMyViewByID(kStandard)->GetBasedOn(kClassCMultiLineField), nullptr);
}

TEST_F(SpecialFieldsTest, APasswordIsTypedHiddenAndNeverReachesTheClipboard) {
  auto* password = Field<CPasswordField>(kPassword);
  director->phases.push_back([&] {
    ASSERT_TRUE(password->BecomeGopher(true));
    PostText("Secret_1");
  });
  director->phases.push_back([&] {
    EXPECT_EQ(Bytes(password->GetTextHandle()), "Secret_1");
    EXPECT_EQ(Shown(password), "********");
    // A known text goes onto the clipboard first, so that a copy which got through would show by
    // replacing it.
    Handle kept = plat::NewHandle(4);
    std::memcpy(*kept, "kept", 4);
    gClipboard->PutData(FourCC("TEXT"), kept);
    plat::DisposeHandle(kept);
    // With text selected and text on the clipboard, Copy, Cut and Paste would normally be
    // available, so finding them disabled is the password field's doing.
    password->SelectAll(true);
    EXPECT_FALSE(CommandEnabled(cmdCopy));
    EXPECT_FALSE(CommandEnabled(cmdPaste));
    EXPECT_FALSE(CommandEnabled(cmdCut));
    // The key is posted although the menu item is disabled, which tests the keyboard route as
    // well.
    PostCommandKey('c');
    PostTab();  // moving on keeps a selected password
  });
  director->phases.push_back([&] {
    EXPECT_EQ(Clip(), "kept");
    EXPECT_EQ(Bytes(password->GetTextHandle()), "Secret_1");
    ASSERT_TRUE(password->BecomeGopher(true));
    password->SelectAll(true);
    PostText("x");
  });
  director->phases.push_back([&] {
    EXPECT_EQ(Bytes(password->GetTextHandle()), "x") << "a key over a selection starts again";
    EXPECT_EQ(Shown(password), "*");
    PostText("+ é");  // no part of a password, and never shown
  });
  director->phases.push_back([&] {
    EXPECT_EQ(Bytes(password->GetTextHandle()), "x");
    EXPECT_EQ(Shown(password), "*");
    // The display stops at 255 asterisks while the field keeps the full 300 characters, so the
    // shown length can't be used as the password's length.
    password->SetTextPtr(std::string(300, 'p').c_str(), 300);
    EXPECT_EQ(Shown(password), std::string(255, '*'));
    EXPECT_EQ(Bytes(password->GetTextHandle()), std::string(300, 'p'));
    // This single backspace is expected to remove the whole text, not just the last of the 300
    // characters.
    PostKey(8, 0x33);
  });
  director->phases.push_back([&] {
    EXPECT_EQ(Bytes(password->GetTextHandle()), "");
    EXPECT_EQ(Shown(password), "");
    // Cancelling ends the modal loop. Without a closing command in the last phase, DoModalDialog
    // would have nothing to make it return.
    director->DoCommand(cmdCancel);
  });
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdCancel);
}

TEST_F(SpecialFieldsTest, AStoredPasswordShowsAFixedMaskThatTypingReplacesWhole) {
  auto* password = Field<CPasswordField>(kPassword);
  struct Case {
    const char* keys;  // typed after the mask; "\b" a backspace
    const char* hidden;
    bool masked;
  };
  const Case cases[] = {
      {"", "", true},           // untouched: nothing of any password in the field
      {"ab", "ab", false},      // typed at the end: the mask is no part of it
      {"\b", "", false},        // deleted: the stored password goes
  };
  // Queues two phases for each case, one to type and one to check. They run later, inside
  // DoModalDialog, and refer to elements of cases and to password, which live until the test
  // returns.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    director->phases.push_back([&] {
      // The stored password has 11 characters and the mask 8, so the mask gives away neither the
      // text nor its length. ShowStoredMask also empties the real text, as the next check shows.
      password->SetTextPtr("long secret", 11);
      password->ShowStoredMask();
      EXPECT_EQ(Bytes(password->GetTextHandle()), "");
      EXPECT_EQ(Shown(password), "********");
      ASSERT_TRUE(password->BecomeGopher(true));
      // The caret is put after the eighth asterisk, where ordinary text would be added to the
      // mask. Typing "ab" must still leave "ab" alone.
      password->SetSelection(8, 8, true);
      // The real text is empty here, so Validate can succeed only by counting the mask as content.
      // The requirement is lifted again so that it doesn't affect the later phases.
      password->SetFieldRequired(true);
      EXPECT_TRUE(password->Validate()) << "the mask fills a required field";
      password->SetFieldRequired(false);
      if (std::strcmp(c.keys, "\b") == 0)
        PostKey(8, 0x33);
      else
        PostText(c.keys);
    });
    director->phases.push_back([&] {
      EXPECT_EQ(Bytes(password->GetTextHandle()), c.hidden);
      EXPECT_EQ(password->ShowsStoredMask(), c.masked);
      // Once the mask has gone, the display follows the typed length: "ab" shows two asterisks,
      // and a backspace leaves nothing.
      EXPECT_EQ(Shown(password), c.masked ? "********" : std::string(std::strlen(c.hidden), '*'));
    });
  }
  director->phases.push_back([&] {
    password->ShowStoredMask();
    gClipboard->EmptyScrap();
    password->SelectAll(true);
    PostCommandKey('c');
  });
  director->phases.push_back([&] {
    EXPECT_EQ(Clip(), "<none>");
    director->DoCommand(cmdCancel);
  });
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdCancel);
}

TEST_F(SpecialFieldsTest, AStaticPasswordFieldTakesNoTyping) {
  // Built directly and not by the farm, with all three flags of Specify off. Code can still set
  // its text, but the keys passed straight to DoKeyDown, a letter and a backspace, must change
  // nothing.
  auto* password = new CPasswordField(dialog->GetPanorama(), dialog, 100, 16, 10, 160, sizELASTIC, sizELASTIC);
  password->Specify(false, false, false);
  password->SetTextPtr("kept", 4);
  plat::Event key{.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .character = 'a'};
  for (char c : {'a', char(8)}) password->DoKeyDown(c, 0, &key);
  EXPECT_EQ(Bytes(password->GetTextHandle()), "kept");
  EXPECT_EQ(Shown(password), "****");
}

TEST_F(SpecialFieldsTest, ReturnBreaksALineInAMultiLineFieldAndPressesTheDefaultButtonElsewhere) {
  auto* multi = Field<CMultiLineField>(kMultiLine);
  director->phases.push_back([&] {
    ASSERT_TRUE(multi->BecomeGopher(true));
    PostText("ab");
    PostKey(13, 0x24);
    PostText("cd");
  });
  director->phases.push_back([&] {
    EXPECT_EQ(multi->GetNumLines(), 2);
    // Five bytes are two letters, one line break and two letters.
    EXPECT_EQ(Shown(multi).size(), 5u);
    PostTab();
  });
  director->phases.push_back([&] {
    EXPECT_EQ(gGopher, static_cast<CBureaucrat*>(Field<CDialogTextFix>(kStandard)));
    // No command is sent in this test, so the cmdOK that DoModalDialog returns can come only from
    // this Return key.
    PostKey(13, 0x24);
  });
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdOK);
}

TEST_F(SpecialFieldsTest, AnAutoEditFieldGrowsOverThePaneBelowWhileFocusedAndShrinksWhenTabLeaves) {
  auto* autoEdit = Field<CAutoEditField>(kAutoEdit);
  // The field is 80 wide, too narrow for this text on one line. The wrap is asserted because a
  // field with one line doesn't grow, which would make the later checks meaningless.
  const std::string text = "alpha beta gamma delta";
  autoEdit->SetTextPtr(text.data(), long(text.size()));
  ASSERT_GE(autoEdit->GetNumLines(), 2);
  const long lineHeight = autoEdit->GetHeight(1, 1);
  const Rect before = InWindow(autoEdit);
  director->phases.push_back([&] {
    // Starts in the field before it, so that the auto-edit field gets the focus through Tab, as it
    // would from a user.
    ASSERT_TRUE(Field<CDialogTextFix>(kStandard)->BecomeGopher(true));
    PostTab();
  });
  director->phases.push_back([&] {
    EXPECT_EQ(gGopher, static_cast<CBureaucrat*>(autoEdit));
    EXPECT_TRUE(autoEdit->IsExtended());
    const Rect grown = InWindow(autoEdit);
    EXPECT_EQ(grown.top, before.top);
    // The top edge stays and the bottom moves down by two lines. The next field starts just 4
    // below, so the grown field covers part of it.
    EXPECT_EQ(grown.bottom - before.bottom, 2 * lineHeight);
    CList<CView>* subs = autoEdit->GetEnclosure()->GetSubviews();
    // Later subviews are drawn over earlier ones and NthItem counts from 1, so the last item is
    // the frontmost.
    EXPECT_EQ(subs->NthItem(subs->GetNumItems()), autoEdit) << "drawn over its neighbours";
    // Asks for a redraw now, so that the picture saved in the next phase shows the grown field.
    dialog->GetPanorama()->Refresh();
  });
  director->phases.push_back([&] {
    const auto file = std::filesystem::temp_directory_path() / "vq-auto-edit-grown.png";
    EXPECT_EQ(plat::SaveScreenPNG(file, Bounds(dialog)), plat::noErr);
    // Tab comes after the picture is saved, because losing the focus shrinks the field.
    PostTab();
  });
  director->phases.push_back([&] {
    // The field that was partly covered takes the focus, and the auto-edit field must be back at
    // exactly its old rectangle.
    EXPECT_EQ(gGopher, static_cast<CBureaucrat*>(Field<CDialogTextFix>(kBelow)));
    EXPECT_FALSE(autoEdit->IsExtended());
    EXPECT_EQ(InWindow(autoEdit), before);
    director->DoCommand(cmdCancel);
  });
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdCancel);
}

TEST_F(SpecialFieldsTest, AnAutoEditFieldOfOneLineDoesNotGrow) {
  auto* autoEdit = Field<CAutoEditField>(kAutoEdit);
  autoEdit->SetTextPtr("one", 3);
  const Rect before = InWindow(autoEdit);
  // Takes the focus directly, without a modal loop, since growing would already show when
  // BecomeGopher returns.
  ASSERT_TRUE(autoEdit->BecomeGopher(true));
  EXPECT_FALSE(autoEdit->IsExtended());
  EXPECT_EQ(InWindow(autoEdit), before);
}

}  // namespace special_fields_test
}  // namespace uitest

/*
 * Checks the text fields of dialogs: how text turns into a number or a character, how a field
 * refuses bad input, and how locking or disabling it affects the target and its border. The
 * fixture makes and selects one dialog, and the tests place fields in its panorama. A field that
 * fails validation shows an alert, which the platform layer records; LastMessage turns the last
 * one back into the number of its message. That record is shared, so it is cleared before a case
 * that counts on it. A field is also validated when another tries to take the target.
 */
#include "ui/dialogs/CDialogText.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/CSingleCharFld.h"

namespace uitest {
namespace c_dialog_text_test {

constexpr long kNoLimit = CDialogText::kNoLimit;
// A literal 2147483648 does not fit a 32-bit long, and the minus sign is applied after it is read,
// so the lowest value is built in two steps.
constexpr long kMin = -2147483647L - 1;
constexpr long kMax = 2147483647L;

std::string Message(short index) {
  std::string s;
  plat::GetIndString(s, kFieldMessagesID, index);
  return s;
}

class FieldTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    MakeDialog();
    dialog->Select();
    plat::ClearAlertsShown();
  }
  void TearDown() override {
    delete director;
    DialogTest::TearDown();
  }
  CIntegerText* IntegerField(bool required, long maxLength, long min, long max, long def, long top = 10) {
    // Limits that span the whole long range mean no range was asked for. With 1 to 10 the field is
    // ranged and a value outside is reported with the range; with the full span a bad value is
    // reported as no number.
    const bool ranged = !(min == kMin && max == kMax);
    return new CIntegerText(dialog->GetPanorama(), dialog, 100, 20, 10, top, sizFIXEDLEFT, sizFIXEDTOP, -1, false,
                            required, maxLength, min, max, def, ranged);
  }
  CDialogTextFix* FixField(long top) {
    return new CDialogTextFix(dialog->GetPanorama(), dialog, 100, 20, 10, top, sizFIXEDLEFT, sizFIXEDTOP, false,
                              false, true);
  }
  static void SetText(CDialogText* field, const std::string& text) {
    field->SetTextPtr(text.data(), long(text.size()));
  }
  // The message index of the last alert, 0 for none.
  // The message the last alert showed, its placeholders filled with the
  // values the alert was given; -1 for none of the list.
  static short LastMessage() {
    if (plat::AlertsShown().empty()) return 0;
    const plat::AlertShown& shown = plat::AlertsShown().back();
    for (short i = 1; i <= 8; ++i) {
      // The alert holds its text with the values already in it, so each message of the list gets
      // the same values before it is compared. The digit after ^ picks the parameter: '2' - '0' is
      // 2, so ^2 is replaced by params[2].
      std::string message = Message(i);
      for (char n : {'1', '2', '3'})
        if (const std::size_t at = message.find(std::string("^") + n); at != std::string::npos)
          message.replace(at, 2, shown.params[std::size_t(n - '0')]);
      if (shown.params[0] == message) return i;
    }
    return -1;
  }
};

TEST_F(FieldTest, WholeNumbersConvertOnlyWithinTheLongRange) {
  struct Case {
    const char* text;
    bool ok;
    long value;
  };
  const Case cases[] = {
      {"-2147483648", true, kMin}, {"2147483647", true, kMax}, {"2147483648", false, 0},
      {"2147483649", false, 0},    {"-2147483649", false, 0},  {"99999999999999999999", false, 0},
      {"+", false, 0},             {"-", false, 0},            {" 5", false, 0},
      {"5 ", false, 0},            {"1,000", false, 0},        {"+7", true, 7},
      {"007", true, 7},            {"-0", true, 0},
  };
  CIntegerText* field = IntegerField(true, kNoLimit, kMin, kMax, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetText(field, c.text);
    long value = 12345;
    // Both variables start with values the conversion should not leave by chance: ok is the
    // opposite of what is expected, and 12345 is in no case, so a write that is missing or
    // unwanted shows.
    bool ok = !c.ok;
    field->ConvertToInteger(&value, &ok);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(value, c.ok ? c.value : 12345) << "a failed conversion writes no value";
  }
  // Empty: the default value, refused when the field is required.
  SetText(field, "");
  field->SpecifyRange(kMin, kMax);
  long value = 12345;
  bool ok = true;
  // An empty field behaves unlike bad text: the default 0 is written over 12345 even though ok
  // comes back false, because the field was made as required.
  field->ConvertToInteger(&value, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(value, 0);
}

TEST_F(FieldTest, ValidationReportsTheRightMessageWithItsParameters) {
  struct Case {
    const char* what;
    bool integer;
    std::string text;
    bool required;
    long maxLength;
    long min, max, def;
    short message;  // 0: valid
    const char* p1;
    const char* p2;
  };
  // In UTF-8 each of these takes two bytes, 20 in all, so a limit of 10 passes just when
  // characters are counted and not bytes.
  const std::string tenAccents = "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9";
  const Case cases[] = {
      {"one space fills a required field", false, " ", true, kNoLimit, 0, 0, 0, 0, "", ""},
      {"a required field left empty", false, "", true, kNoLimit, 0, 0, 0, kMsgRequired, "", ""},
      {"ten characters where ten fit", false, "abcdefghij", false, 10, 0, 0, 0, 0, "", ""},
      {"eleven where ten fit", false, "abcdefghijk", false, 10, 0, 0, 0, kMsgTooLong, "10", ""},
      {"ten accented characters count as ten", false, tenAccents, false, 10, 0, 0, 0, 0, "", ""},
      {"not a number, no range", true, "abc", false, kNoLimit, kMin, kMax, 0, kMsgNotANumber, "", ""},
      {"too big for the long range", true, "2147483649", false, kNoLimit, kMin, kMax, 0, kMsgNotANumber, "", ""},
      {"out of the range", true, "12", false, kNoLimit, 1, 10, 0, kMsgNotInRange, "1", "10"},
      {"within the range", true, "7", false, kNoLimit, 1, 10, 0, 0, "", ""},
      {"empty takes the default, which must lie in the range", true, "", false, kNoLimit, 1, 10, 0, kMsgNotInRange,
       "1", "10"},
      {"empty with a default in the range", true, "", false, kNoLimit, 1, 10, 5, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this a valid case would still see the alert of the case before it and LastMessage
    // would not be 0.
    plat::ClearAlertsShown();
    CDialogText* field = c.integer ? IntegerField(c.required, c.maxLength, c.min, c.max, c.def)
                                   : new CDialogText(dialog->GetPanorama(), dialog, 100, 20, 10, 10, sizFIXEDLEFT,
                                                     sizFIXEDTOP, -1, false, false, c.required, c.maxLength, true,
                                                     true);
    SetText(field, c.text);
    EXPECT_EQ(field->Validate(), c.message == 0);
    EXPECT_EQ(LastMessage(), c.message);
    if (c.message != 0) {
      EXPECT_EQ(plat::AlertsShown().back().alertId, kFieldAlertID);
      // The parameters a message does not use keep what they had.
      if (*c.p1) {
        EXPECT_EQ(plat::AlertsShown().back().params[1], c.p1);
      }
      if (*c.p2) {
        EXPECT_EQ(plat::AlertsShown().back().params[2], c.p2);
      }
      long start = -1, end = -1;
      field->GetSelection(&start, &end);
      EXPECT_EQ(start, 0);
      EXPECT_EQ(end, field->GetLength()) << "the text is selected";
    }
    delete field;
  }
}

TEST_F(FieldTest, SetIntValuePutsTheOldTextBackWhenTheValueIsRefused) {
  CIntegerText* field = IntegerField(false, kNoLimit, 1, 10, 1);
  field->SetIntValue(4);
  EXPECT_EQ(field->GetIntValue(), 4);
  // 40 is outside 1 to 10: the alert is shown and the text goes back to the 4 set before.
  field->SetIntValue(40);
  EXPECT_EQ(LastMessage(), kMsgNotInRange);
  EXPECT_EQ(field->GetIntValue(), 4);
  field->SpecifyDefaultValue(3);
  EXPECT_FALSE(field->GetFieldFlags() & CDialogText::kRequired);
}

// Texts a caller keeps are its own: more calls on other fields never
// change them.
TEST_F(FieldTest, FieldTextsAreHandedOutByValue) {
  std::vector<CDialogTextFix*> fields;
  for (int i = 0; i < 6; ++i) {
    fields.push_back(FixField(10 + 25 * i));
    fields.back()->SetTextCString(("field " + std::to_string(i)).c_str());
  }
  const CString first = fields[0]->GetTextCString();
  const CString selected = fields[0]->GetSelectionText();
  for (int i = 1; i < 6; ++i) {
    (void)fields[i]->GetTextCString();
    (void)fields[i]->GetSelectionText();
  }
  EXPECT_STREQ(first, "field 0");
  EXPECT_STREQ(selected, "");

  // The end is not part of the selection: 2 to 5 takes the characters at 2, 3 and 4 of "field 1".
  fields[1]->SetSelection(2, 5, false);
  EXPECT_STREQ(fields[1]->GetSelectionText(), "eld");
  fields[1]->SetSelection(3, 3, false);
  EXPECT_STREQ(fields[1]->GetSelectionText(), "") << "an empty selection gives no text, not the whole text";
}

TEST_F(FieldTest, LeavingAnInvalidFieldKeepsTheTargetAndDestroyingItNeverValidates) {
  CIntegerText* first = IntegerField(true, kNoLimit, kMin, kMax, 0, 10);
  CIntegerText* second = IntegerField(false, kNoLimit, kMin, kMax, 0, 40);
  ASSERT_TRUE(first->BecomeGopher(true));
  // The first field is required and empty, so it fails validation and will not give up the target;
  // that refusal comes back as false from the second field's call.
  EXPECT_FALSE(second->BecomeGopher(true));
  EXPECT_EQ(gGopher, first);
  EXPECT_EQ(LastMessage(), kMsgRequired);

  plat::ClearAlertsShown();
  // The field still holds the target and is still invalid, so its destructor has to let go without
  // the check that leaving it runs.
  delete first;
  EXPECT_TRUE(plat::AlertsShown().empty());
  (void)second;
}

TEST_F(FieldTest, StaticAndDisabledFieldsGiveUpTheTarget) {
  CDialogTextFix* a = FixField(10);
  CDialogTextFix* b = FixField(40);
  ASSERT_TRUE(a->BecomeGopher(true));
  a->SetStatic(true);
  EXPECT_EQ(gGopher, b) << "the dialog tabs on";
  EXPECT_FALSE(a->CanBeGopher());
  a->SetStatic(false);
  EXPECT_TRUE(a->CanBeGopher());

  b->SetEnabled(false);
  EXPECT_FALSE(b->GetEnabled());
  EXPECT_NE(gGopher, b);
  b->SetEditable(false);
  EXPECT_TRUE(b->GetEnabled()) << "making it editable or not enables it first";
  EXPECT_EQ(b->GetBorder(), nullptr);
  b->SetEditable(true);
  EXPECT_NE(b->GetBorder(), nullptr);
  EXPECT_TRUE(b->CanBeGopher());
}

TEST_F(FieldTest, LockingAValidFieldTakesItsBorderOrGreysIt) {
  CDialogTextFix* plain = FixField(10);
  plain->SetLock(true);
  EXPECT_EQ(plain->GetBorder(), nullptr);
  EXPECT_FALSE(plain->GetWantsClicks());
  EXPECT_FALSE(plain->IsEditable());
  plain->SetLock(false);
  ASSERT_NE(plain->GetBorder(), nullptr);
  Rect m;
  plain->GetBorder()->GetMargin(&m);
  EXPECT_EQ(m, (Rect{-1, -1, 1, 1}));
  EXPECT_EQ(plain->GetBorder()->GetBorderFlags(), kBorderBox);
  EXPECT_TRUE(plain->GetWantsClicks());

  CDialogTextFix* grey = FixField(40);
  grey->SetLock(true, true);
  ASSERT_NE(grey->GetBorder(), nullptr);
  RGBColor c;
  grey->GetBorder()->GetBorderColour(&c);
  EXPECT_EQ(c, (RGBColor{0xA000, 0xA000, 0xA000}));
  grey->SetLock(false);
  grey->GetBorder()->GetBorderColour(&c);
  EXPECT_EQ(c, (RGBColor{0, 0, 0}));

  CDialogTextFix* invalid = FixField(70);
  // Being required while empty is what makes this field invalid; the two above, empty as well,
  // lock without trouble.
  invalid->SetFieldRequired(true);
  Rect before;
  invalid->GetBorder()->GetMargin(&before);
  invalid->SetLock(true);
  EXPECT_NE(invalid->GetBorder(), nullptr) << "an invalid field is not locked";
  EXPECT_TRUE(invalid->GetWantsClicks());
}

TEST_F(FieldTest, ASingleCharacterFieldTakesAnyKeyButThoseOfTheDialog) {
  auto* field = new CSingleCharFld(dialog->GetPanorama(), dialog, 40, 20, 10, 10, sizFIXEDLEFT, sizFIXEDTOP);
  ASSERT_TRUE(field->BecomeGopher(true));
  struct Case {
    plat::UInt32 key;  // the character the key types
    unsigned char keyCode;
    const char* text;
    plat::UInt32 ch;
  };
  // The field keeps its text from one row to the next, so the arrow and Return rows expect the
  // comma typed before them. Tab is taken as a character and shown by its name, while Return is
  // left to the dialog.
  const Case cases[] = {
      {9, 0x30, "Tab", 9},  {',', 0x2B, ",", ','},  {28, 0x7B, ",", ','},  // an arrow changes nothing
      {13, 0x24, ",", ','}, {'x', 0x07, "x", 'x'},
      {0xE9, 0, "\xC3\xA9", 0xE9},  // characters beyond ASCII are held whole
      {0x20AC, 0, "\xE2\x82\xAC", 0x20AC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const plat::Event e{.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown,
                        .character = c.key, .keyCode = c.keyCode};
    // char keeps one byte, so 0x20AC would arrive as 0xAC; the event carries the whole character,
    // and that is what the field has to read.
    field->DoKeyDown(char(c.key), c.keyCode, &e);
    EXPECT_STREQ(field->GetTextCString(), c.text);
    EXPECT_EQ(field->GetChar(), c.ch);
  }
  // Seven keys are typed, and the arrow and Return are not taken, which leaves five notices.
  EXPECT_EQ(std::count(director->log.begin(), director->log.end(), "ABS1"), 5) << "one notice a character taken";
  long start = -1, end = -1;
  field->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  // Positions count characters: the last text is three bytes long, yet the selection ends at 1.
  EXPECT_EQ(end, 1) << "the character is selected";

  field->SetSingleChar(13);
  EXPECT_STREQ(field->GetTextCString(), "Return");
  EXPECT_EQ(field->GetChar(), 13u);
  field->SetSingleChar(0xF6);
  EXPECT_STREQ(field->GetTextCString(), "\xC3\xB6");
  field->SetTextCString("Tabs");
  EXPECT_EQ(field->GetChar(), 0u) << "only the exact names count";

  // A click selects the whole text and places no caret.
  field->SetSelection(2, 2, false);
  LongRect frame;
  field->GetFrame(&frame);
  Rect r;
  field->FrameToWindR(&frame, &r);
  const Rect c = Bounds(dialog);
  Click(Point{short(c.top + (r.top + r.bottom) / 2), short(c.left + r.left + 3)});
  field->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 4);
}

}  // namespace c_dialog_text_test
}  // namespace uitest

namespace uitest {
namespace c_dialog_text_test {

TEST_F(FieldTest, AFieldHoldingTheTargetDrawsItsFrameInBlack) {
  CDialogTextFix* field = FixField(10);
  CDialogTextFix* other = FixField(40);
  field->GetBorder()->SetBorderColour(0xFFFF, 0, 0);
  auto frameColour = [&] {
    Clean(dialog);
    dialog->Prepare();
    Rect all{0, 0, 300, 400};
    CPane::DrawSubpane(field, &all);
    LongRect frame;
    field->GetFrame(&frame);
    Rect r;
    field->FrameToWindR(&frame, &r);
    return Px(dialog, r.left - 3, (r.top + r.bottom) / 2);  // the frame: margin 2, pen 1
  };
  // Border colours have 16 bits a channel and the pixel read back has 8, so 0xFFFF, 0, 0 is seen
  // as 0xFF0000.
  EXPECT_EQ(frameColour(), 0xFF0000u);
  ASSERT_TRUE(field->BecomeGopher(true));
  EXPECT_EQ(frameColour(), kBlack);
  ASSERT_TRUE(other->BecomeGopher(true));
  // Black is used while the field holds the target and is not stored in its border, so the red
  // returns once the other field takes over.
  EXPECT_EQ(frameColour(), 0xFF0000u);
}

}  // namespace c_dialog_text_test
}  // namespace uitest

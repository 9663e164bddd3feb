/*
 * Checks a list of phone numbers that is edited as one field per line and read back as a single
 * text with returns between the lines. After the lines there is one more empty field, which turns
 * into a line when it gets the keyboard, and a new empty field then follows it. The fixture's
 * Fields and Tops read what the list holds and where it stands, while the tests drive it with
 * posted clicks and keys or by setting the text outright.
 */
#include "ui/tables/CPhoneList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/views/CScrollPane.h"
#include "tests/ui/text/EditTextFixture.h"

namespace c_phone_list_test {

class PhoneLists : public edittest::EditTextTest {
 protected:
  CPhoneList* MakeList() {
    MakeWindow({100, 100, 400, 500}, kProcZoomDocument);
    scroll = new CScrollPane(window, director, 200, 100, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, false, true, false);
    list = new CPhoneList(scroll, 1);
    list->SetPhoneNumbers("");
    return list;
  }
  // NumFields counts the empty last field too, so the result is one longer than the list of lines.
  std::vector<std::string> Fields() {
    std::vector<std::string> out;
    for (long n = 1; n <= list->NumFields(); ++n)
      out.emplace_back(static_cast<const char*>(list->GetNthField(n)->GetTextCString()));
    return out;
  }
  // Takes a one-pixel rectangle 4 down and 10 across from the field's corner and converts it to
  // the screen, which gives a point inside the field to click.
  Point FieldPoint(long n) {
    LongRect r;
    list->GetNthField(n)->GetFrame(&r);
    r.top += 4;
    r.left += 10;
    r.bottom = r.top + 1;
    r.right = r.left + 1;
    Rect g;
    list->GetNthField(n)->FrameToGlobalR(&r, &g);
    return {g.top, g.left};
  }
  // The fields' tops on the screen.
  std::vector<long> Tops() {
    std::vector<long> out;
    for (long n = 1; n <= list->NumFields(); ++n) out.push_back(FieldPoint(n).v);
    return out;
  }
  CPhoneList* list = nullptr;
};

TEST(PhoneLines, SplitKeepsEveryNonEmptyLine) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // Empty lines are dropped, so "\r\n" needs no case of its own: the nothing between its two
  // characters disappears.
  const Case cases[] = {
      {"", {}},
      {"555 1234", {"555 1234"}},
      {"555 1234\r555 9876", {"555 1234", "555 9876"}},
      {"555 1234\n555 9876", {"555 1234", "555 9876"}},
      {"555 1234\r\n555 9876", {"555 1234", "555 9876"}},
      {"555 1234\r\r555 9876", {"555 1234", "555 9876"}},
      {"\r555 1234\n\n\r\n555 9876\r", {"555 1234", "555 9876"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitPhoneLines(c.text), c.lines) << c.text;
}

TEST_F(PhoneLists, TextBecomesFieldsAndComesBackJoinedByReturns) {
  MakeList();
  struct Case {
    const char* text;
    std::vector<std::string> fields;  // the empty last field included
    const char* joined;
  };
  // An empty text still gives two fields, one empty line and the last field, although both read
  // back as nothing.
  const Case cases[] = {
      {"", {"", ""}, ""},
      {"555 1234", {"555 1234", ""}, "555 1234"},
      {"555 1234\r555 9876", {"555 1234", "555 9876", ""}, "555 1234\r555 9876"},
      {"555 1234\n555 9876", {"555 1234", "555 9876", ""}, "555 1234\r555 9876"},
      {"555 1234\r\r555 9876", {"555 1234", "555 9876", ""}, "555 1234\r555 9876"},
      {"1\r2\r3\r4\r5\r6\r7\r8", {"1", "2", "3", "4", "5", "6", "7", "8", ""}, "1\r2\r3\r4\r5\r6\r7\r8"},
      {"one", {"one", ""}, "one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same list serves for all cases, so each text must fully replace the one before: after
    // the nine fields of the eight numbers, "one" has to leave just two.
    list->SetPhoneNumbers(c.text);
    EXPECT_EQ(Fields(), c.fields);
    EXPECT_STREQ(list->GetPhoneNumbers(), c.joined);
    EXPECT_EQ(list->GetLength(), long(std::string(c.joined).size()));
    EXPECT_EQ(list->GetFieldCount(), long(c.fields.size()) - 1);
  }
}

TEST_F(PhoneLists, ClickingTheLastFieldMakesALineAndAnEmptiedLineGoes) {
  MakeList();
  list->SetPhoneNumbers("111\r222\r333");
  // Empty the middle line and leave it: it goes, the third moves up.
  const std::vector<long> before = Tops();
  // Select all and the delete key (8) empty the field, but the line is expected to go when Tab (9)
  // leaves it.
  RunWith([&] {
    PostClick(FieldPoint(2));
    PostKey('a', 0, plat::cmdKey);
    PostKey(8);
    PostKey(9);
  });
  EXPECT_EQ(Fields(), (std::vector<std::string>{"111", "333", ""}));
  // The third line and the empty field moved up a row each.
  EXPECT_EQ(Tops(), (std::vector<long>{before[0], before[1], before[2]}));

  // The last field becomes a line when clicked; typing fills it; Return moves on.
  RunWith([&] { PostClick(FieldPoint(3)); });
  // The click made field 3 a line and added an empty field 4. Return moves into that one, so it
  // becomes a line as well and a fifth field appears.
  RunWith([&] {
    PostText("444");
    PostKey(13);
  });
  // Return went on into the empty field, which became a line in turn.
  EXPECT_EQ(Fields(), (std::vector<std::string>{"111", "333", "444", "", ""}));
  EXPECT_EQ(list->GetSelectedLine(dynamic_cast<CPhoneLine*>(gGopher)), 4);
  EXPECT_STREQ(list->GetPhoneNumbers(), "111\r333\r444");
  // Nine digits and two returns; the empty line being edited adds nothing to the text.
  EXPECT_EQ(list->GetLength(), 11);
}

TEST_F(PhoneLists, TheOnlyLineStaysWhenEmptiedAndALockedListAddsNone) {
  MakeList();
  list->SetPhoneNumbers("555");
  // The pointer is kept to show that the first field is still the same object afterwards, not a
  // new one in its place.
  CPhoneLine* only = list->GetNthField(1);
  RunWith([&] {
    PostClick(FieldPoint(1));
    PostKey('a', 0, plat::cmdKey);
    PostKey(8);
    PostKey(9);  // on into the empty field, which becomes a line of its own
  });
  EXPECT_EQ(list->GetNthField(1), only);
  EXPECT_FALSE(only->IsLastField());
  EXPECT_STREQ(list->GetPhoneNumbers(), "");

  list->SetPhoneNumbers("555");
  list->SetLocked(true);
  CPhoneLine* last = list->GetNthField(2);
  // In a locked list the empty field must refuse the keyboard, because taking it is what would
  // turn it into a line and add another.
  EXPECT_FALSE(last->BecomeGopher(true));
  EXPECT_EQ(list->NumFields(), 2);
}

}  // namespace c_phone_list_test

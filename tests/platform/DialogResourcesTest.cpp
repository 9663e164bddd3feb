/*
 * Checks how JSON records in the resource store become dialog templates and item lists. The tests
 * put records in through the fixture's Add, ask for them by id with GetDialogTemplate or
 * GetDialogItems, and look at both the error code and the output object. The store is global, so
 * the fixture empties it before and after a test. A refused record must leave the caller's output
 * as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/resources/DialogResources.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace dialog_resources_test {

using namespace plat;

class DialogResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearResources(); }
  void TearDown() override { ClearResources(); }
  // The text must be valid JSON, because parse throws on a syntax error. The malformed records
  // below therefore parse, and are wrong only in shape, type or range.
  static void Add(const char* type, SInt16 id, const char* json) {
    Resource r;
    r.type = FourCCFrom(type);
    r.id = id;
    r.data = nlohmann::json::parse(json);
    AddResource(r);
  }
};

TEST_F(DialogResourcesTest, ReadsTheWindowRecord) {
  Add("DLOG", 500, R"({"bounds":[40,60,240,460],"kind":4,"visible":true,"closeBox":true,"refCon":7,
                       "items":501,"title":"Find"})");
  // Only bounds is given here. The second read goes into the same t, so the defaults must
  // overwrite what record 500 left there: procID goes from 4 to 0 and the title from "Find" to
  // empty.
  Add("DLOG", 502, R"({"bounds":[0,0,100,200]})");
  DialogTemplate t;
  ASSERT_EQ(GetDialogTemplate(500, &t), noErr);
  EXPECT_EQ(t.bounds, (Rect{40, 60, 240, 460}));
  EXPECT_EQ(t.procID, 4);
  EXPECT_TRUE(t.visible);
  EXPECT_TRUE(t.goAwayFlag);
  EXPECT_EQ(t.refCon, 7);
  EXPECT_EQ(t.itemsID, 501);
  EXPECT_EQ(t.title, "Find");
  ASSERT_EQ(GetDialogTemplate(502, &t), noErr);
  EXPECT_EQ(t.procID, 0);
  EXPECT_FALSE(t.goAwayFlag);
  EXPECT_EQ(t.title, "");
  EXPECT_EQ(GetDialogTemplate(503, &t), resNotFound);
}

TEST_F(DialogResourcesTest, RefusesMalformedRecords) {
  // 40000 is a proper number but lies above 32767, the largest signed 16-bit value, so it must be
  // refused and not wrapped.
  const char* bad[] = {
      R"({"kind":4})",
      R"({"bounds":[0,0,100]})",
      R"({"bounds":[0,0,100,200],"kind":"four"})",
      R"({"bounds":[0,0,100,200],"kind":40000})",
      R"({"bounds":[0,0,100,200],"title":5})",
      R"([1,2,3])",
  };
  for (const char* json : bad) {
    ClearResources();
    Add("DLOG", 1, json);
    DialogTemplate t;
    t.title = "untouched";
    EXPECT_EQ(GetDialogTemplate(1, &t), paramErr) << json;
    EXPECT_EQ(t.title, "untouched") << json;
  }
}

TEST_F(DialogResourcesTest, ReadsItemsWithTypesFlagsAndCutTexts) {
  // 300 characters must come back as 255, the most that the length byte of a Pascal string can
  // count.
  const std::string longTitle(300, 'x');
  const std::string json = R"({"items":[
      {"kind":"button","rect":[10,10,30,80],"text":"Save"},
      {"kind":"checkbox","rect":[40,10,56,120],"text":"Keep","disabled":true},
      {"kind":"radio","rect":[60,10,76,120],"text":"One"},
      {"kind":"text","rect":[80,10,96,120],"text":"@"},
      {"kind":"edit","rect":[100,10,116,120],"text":")" + longTitle + R"("},
      {"type":64,"rect":[120,10,150,40]},
      {"kind":"user","rect":[0,0,0,0]}]})";
  Add("DITL", 600, json.c_str());
  std::vector<DialogItem> items;
  ASSERT_EQ(GetDialogItems(600, &items), noErr);
  ASSERT_EQ(items.size(), 7u);
  struct Case {
    std::size_t index;
    UInt8 type;
    bool disabled;
  };
  // Item 5 gives its type as the number 64 instead of a kind name and must come out as
  // kPictureItem.
  const Case cases[] = {{0, kPushButtonItem, false}, {1, kCheckBoxItem, true}, {2, kRadioButtonItem, false},
                        {3, kStaticTextItem, false}, {4, kEditTextItem, false}, {5, kPictureItem, false},
                        {6, kUserItem, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(items[c.index].type, c.type) << c.index;
    EXPECT_EQ(items[c.index].disabled, c.disabled) << c.index;
  }
  EXPECT_EQ(items[0].rect, (Rect{10, 10, 30, 80}));
  EXPECT_EQ(items[0].text, "Save");
  EXPECT_EQ(items[4].text.size(), 255u);
  EXPECT_EQ(GetDialogItems(601, &items), resNotFound);
}

TEST_F(DialogResourcesTest, RefusesMalformedItemLists) {
  const char* bad[] = {
      R"({"items":[{"kind":"button"}]})",
      R"({"items":[{"kind":"slider","rect":[0,0,10,10]}]})",
      R"({"items":[{"type":200,"rect":[0,0,10,10]}]})",
      R"({"items":[{"kind":"text","rect":[0,0,10,10],"text":3}]})",
      R"({"items":{}})",
  };
  for (const char* json : bad) {
    ClearResources();
    Add("DITL", 1, json);
    // Starting with two items shows up a partial result: the refused list may neither empty the
    // vector nor append to it.
    std::vector<DialogItem> items(2);
    EXPECT_EQ(GetDialogItems(1, &items), paramErr) << json;
    EXPECT_EQ(items.size(), 2u) << json;
  }
}

}  // namespace dialog_resources_test

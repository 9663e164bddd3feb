// The record plug-ins are called with: its construction values, the string
// pool, the address, content and attachment entries, the error position
// and the status line.

#include "app/PluginParams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "platform/files/FileTestFolder.h"

namespace plugin_params_test {

// A record with its construction values, freed at the end.
class PluginParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPrintPlugParams(&record, kPlugModeMail, words);
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
  }
  void TearDown() override {
    plat::ClearResources();
    // The buffers and the status text are freed by separate calls, and a record needs both.
    FreePrintParamBuffers(&record);
    FreePrintParamStatus(&record);
  }
  // Returns a copy, so a text read earlier stays good when the pool grows or changes.
  std::string Text(std::int32_t offset) const { return GetPrintParamBufferField(&record, offset); }

  // The record points to these words and does not copy them, so they are a member and live as long
  // as it does.
  std::uint16_t words[4] = {2, 10, 2, 0};
  PrintPlugParams record;
};

TEST_F(PluginParamsTest, ARecordStartsWithItsConstructionValues) {
  EXPECT_EQ(FieldValue(record.version), 2);
  EXPECT_EQ(FieldValue(record.mode), kPlugModeMail);
  EXPECT_EQ(FieldValue(record.command), 0);
  EXPECT_EQ(FieldValue(record.result), 0);
  EXPECT_EQ(FieldValue(record.sender.addressType), kPlugAddressSender);
  // Progress values start at -1, unlike the lengths and counts, which start at 0.
  EXPECT_EQ(FieldValue(record.progress), -1);
  EXPECT_EQ(FieldValue(record.progressTotal), -1);
  EXPECT_EQ(FieldValue(record.innerProgress), -1);
  EXPECT_EQ(FieldValue(record.innerTotal), -1);
  EXPECT_EQ(FieldValue(record.capabilities), words);
  EXPECT_EQ(FieldValue(record.poolLength), 0);
  EXPECT_EQ(FieldValue(record.pool), nullptr);
  EXPECT_EQ(FieldValue(record.addressCount), 0);
  EXPECT_EQ(FieldValue(record.statusText), nullptr);
  EXPECT_STREQ(record.errorPosition, "");
  // With no texts every field reads empty, and so does an offset the pool
  // does not hold.
  for (std::int32_t offset : {record.subject, record.body, record.headers, record.externalID, 7}) {
    EXPECT_STREQ(GetPrintParamBufferField(&record, offset), "");
    EXPECT_FALSE(HasPrintParamBufferField(&record, offset));
  }
}

TEST_F(PluginParamsTest, ThePoolStartsWithAZeroAndStoresEachTextWithItsEnd) {
  struct Step {
    const char* text;
    std::int32_t offset;
    std::int32_t poolLength;
  };
  // The zero byte at offset 0 is made with the first text, so "a" goes to 1 and its end to 2,
  // giving length 3. "bc" takes 3 to 5, giving 6. Empty and null texts add nothing and get offset
  // 0, which reads as an empty text.
  const Step steps[] = {{"a", 1, 3}, {"bc", 3, 6}, {"", 0, 6}, {nullptr, 0, 6}};
  for (const Step& s : steps) {
    // Starts at a value no step expects, so an offset of 0 must really have been written.
    std::int32_t field = 99;
    ASSERT_EQ(AddPrintParamBufferField(&record, &field, s.text), 0);
    EXPECT_EQ(field, s.offset) << (s.text ? s.text : "null");
    EXPECT_EQ(FieldValue(record.poolLength), s.poolLength) << (s.text ? s.text : "null");
  }
  EXPECT_EQ(FieldValue(record.pool[0]), '\0');
  EXPECT_EQ(Text(1), "a");
  EXPECT_EQ(Text(3), "bc");
  EXPECT_TRUE(HasPrintParamBufferField(&record, 3));

  // An empty subject is never stored.
  ASSERT_EQ(AddPrintParamBufferField(&record, &record.subject, ""), 0);
  EXPECT_EQ(FieldValue(record.subject), 0);
  EXPECT_EQ(FieldValue(record.poolLength), 6);
}

TEST_F(PluginParamsTest, ATextThePoolDoesNotEndIsNeverReadPast) {
  std::int32_t field = 0;
  ASSERT_EQ(AddPrintParamBufferField(&record, &field, "abc"), 0);
  // A plug-in overwrote the terminator at the pool's end.
  record.pool[record.poolLength - 1] = 'x';
  // The pool is a zero, "abc" and its end, five bytes with the last now overwritten. The pointer
  // form finds no end inside the pool and gives an empty text; the copying form below returns all
  // bytes up to the pool's end.
  EXPECT_STREQ(GetPrintParamBufferField(&record, field), "");
  EXPECT_EQ(PrintParamText(&record, field), "abcx");
  EXPECT_STREQ(GetPrintParamBufferField(&record, -4), "");
  // The length itself is the first offset outside the pool.
  EXPECT_STREQ(GetPrintParamBufferField(&record, record.poolLength), "");
}

TEST_F(PluginParamsTest, AnAddressStoresItsDisplayNameFirst) {
  ASSERT_EQ(AddPrintParamAddress(&record, "Ann Lee <ann@x.test>", "Ann", "Lee", "Acme", "ann@x.test", kPlugAddressTo),
            0);
  // Each text takes its length plus one: the display name starts at 1 and takes 8, the complete
  // address at 9 takes 21, the names at 30 and 34 take 4 each, the company at 38 takes 5 and the
  // destination at 43 takes 11, ending at 54.
  EXPECT_EQ(FieldValue(record.poolLength), 54);
  ASSERT_EQ(FieldValue(record.addressCount), 1);
  // Used only until the next address is added; later checks go through the record again, so they
  // do not rest on the array staying in place.
  const PrintPlugAddressInfo& address = record.addresses[0];
  EXPECT_EQ(FieldValue(address.addressType), kPlugAddressTo);
  EXPECT_EQ(FieldValue(address.displayName), 1);
  EXPECT_EQ(FieldValue(address.complete), 9);
  EXPECT_EQ(FieldValue(address.firstName), 30);
  EXPECT_EQ(FieldValue(address.lastName), 34);
  EXPECT_EQ(FieldValue(address.company), 38);
  EXPECT_EQ(FieldValue(address.destination), 43);
  EXPECT_EQ(Text(address.displayName), "Ann Lee");
  EXPECT_EQ(Text(address.destination), "ann@x.test");

  // A second one keeps the first where it was.
  ASSERT_EQ(AddPrintParamAddress(&record, "bob@x.test", nullptr, nullptr, nullptr, "bob@x.test", kPlugAddressCc), 0);
  ASSERT_EQ(FieldValue(record.addressCount), 2);
  EXPECT_EQ(Text(record.addresses[0].complete), "Ann Lee <ann@x.test>");
  // Without names or a company there is nothing to show, so the display name keeps offset 0.
  EXPECT_EQ(FieldValue(record.addresses[1].displayName), 0);
  EXPECT_EQ(Text(record.addresses[1].complete), "bob@x.test");

  // The sender is filled in place.
  ASSERT_EQ(AddPrintParamAddressFields(&record, &record.sender, "Me <me@x.test>", nullptr, nullptr, "Shop",
                                       "me@x.test", kPlugAddressSender),
            0);
  // With both names missing, the company becomes the display name.
  EXPECT_EQ(Text(record.sender.displayName), "Shop");
  EXPECT_EQ(FieldValue(record.sender.addressType), kPlugAddressSender);

  ASSERT_EQ(AddEmptyPrintParamAddress(&record), 0);
  ASSERT_EQ(FieldValue(record.addressCount), 3);
  EXPECT_EQ(FieldValue(record.addresses[2].addressType), 0);
  EXPECT_EQ(FieldValue(record.addresses[2].complete), 0);
}

TEST(PluginDisplayNameTest, NamesThenTheCompany) {
  struct Case {
    const char* first;
    const char* last;
    const char* company;
    const char* shown;
  };
  const Case cases[] = {{"Ann", "Lee", "Acme", "Ann Lee"},
                        {"Ann", "", "Acme", "Ann"},
                        {"", "", "Acme", "Acme"},
                        {"", "Lee", "Acme", "Lee"},
                        {"", "", "", ""}};
  // The space appears only between two names that are both there, and the company is used only
  // when both are empty.
  for (const Case& c : cases) EXPECT_EQ(DisplayName(c.first, c.last, c.company), c.shown) << c.shown;
}

TEST_F(PluginParamsTest, ContentsStoreTheTypeThenTheText) {
  ASSERT_EQ(AddPrintParamContent(&record, "<p>Hi</p>", "text/html", 1), 0);
  ASSERT_EQ(FieldValue(record.contentCount), 1);
  EXPECT_EQ(FieldValue(record.contents[0].type), 1);
  // The type "text/html" takes offsets 1 to 10 with its end, so the text starts at 11.
  EXPECT_EQ(FieldValue(record.contents[0].text), 11);
  EXPECT_EQ(FieldValue(record.contents[0].alternative), 1);
  EXPECT_EQ(Text(record.contents[0].text), "<p>Hi</p>");
  // An entry can also be added empty and filled afterwards through its index.
  ASSERT_EQ(AddEmptyPrintParamContentInfo(&record), 0);
  ASSERT_EQ(FieldValue(record.contentCount), 2);
  ASSERT_EQ(AddPrintParamContentFields(&record, &record.contents[1], "plain", "text/plain", 0), 0);
  EXPECT_EQ(Text(record.contents[1].type), "text/plain");
  EXPECT_EQ(FieldValue(record.contents[1].alternative), 0);
  EXPECT_EQ(Text(record.contents[0].type), "text/html");
}

TEST_F(PluginParamsTest, AnAttachmentHoldsACopyOfItsAlias) {
  Handle alias = nullptr;
  // The five bytes are stored without an end, which is why the comparisons below give a size.
  ASSERT_EQ(plat::PtrToHand("alias", &alias, 5), 0);
  ASSERT_EQ(AddPrintParamAttachment(&record, alias, "Content-Type: application/pdf"), 0);
  ASSERT_EQ(FieldValue(record.attachmentCount), 1);
  // A different handle shows that the record owns a copy, so the caller still has to dispose of
  // its own.
  EXPECT_NE(FieldValue(record.attachments[0].alias), alias);
  ASSERT_EQ(plat::GetHandleSize(record.attachments[0].alias), 5);
  EXPECT_EQ(std::memcmp(*record.attachments[0].alias, "alias", 5), 0);
  EXPECT_EQ(Text(record.attachments[0].headers), "Content-Type: application/pdf");
  plat::DisposeHandle(alias);  // the record's copy stays
  EXPECT_EQ(std::memcmp(*record.attachments[0].alias, "alias", 5), 0);
}

TEST_F(PluginParamsTest, TheErrorPositionKeepsSevenBytes) {
  SetErrorPos(&record, "ABCDEFGHIJK");
  EXPECT_STREQ(record.errorPosition, "ABCDEFG");
  // Six letters and a two-byte character make eight bytes. Cutting at seven would leave half a
  // character, so it is dropped whole and six remain.
  SetErrorPos(&record, "ABCDEF\xC3\xA9");  // the last character would not fit whole
  EXPECT_STREQ(record.errorPosition, "ABCDEF");

  struct Case {
    const char* two;
    short part;
    const char* position;
  };
  // A part starts at twice its number, with blanks before it. Part 3 starts at 6, where only one
  // of the seven bytes is left, so "zq" shows just its "z". Part 4 would start at 8, past the end,
  // and the text is placed whole at the start.
  const Case cases[] = {{"xy", 1, "  xy"}, {"ab", 0, "ab"}, {"zq", 3, "      z"}, {"cd", 2, "    cd"},
                        {"Lonely", 4, "Lonely"}};
  for (const Case& c : cases) {
    SetErrorPos(&record, "");
    SetErrorPosPart(&record, c.two, c.part);
    EXPECT_STREQ(record.errorPosition, c.position) << c.two;
  }
  // Parts build on what is there.
  SetErrorPos(&record, "");
  SetErrorPosPart(&record, "ab", 0);
  // The second part starts at 4, so the unused places 2 and 3 become blanks and "ab" stays.
  SetErrorPosPart(&record, "cd", 2);
  EXPECT_STREQ(record.errorPosition, "ab  cd");
}

TEST_F(PluginParamsTest, TheStatusLineIsACopyReplacedOnlyWhenItChanges) {
  SetWaiterMessage(&record, "Fetching");
  ASSERT_NE(FieldValue(record.statusText), nullptr);
  EXPECT_STREQ(record.statusText, "Fetching");
  // The address is kept, because equal text alone could not tell a kept line from a new copy.
  const char* before = record.statusText;
  SetWaiterMessage(&record, "Fetching");
  EXPECT_EQ(FieldValue(record.statusText), before) << "the same text keeps the line";
  // The last two numbers form the 3/12 in the line.
  SetWaiterCountMessage(&record, 2, 3, 12);
  EXPECT_STREQ(record.statusText, "Fetching message 3/12");
  SetWaiterMessage(&record, kPlugStatusLines, 1);
  EXPECT_STREQ(record.statusText, "Logging in");
}

class PluginParamsFolderTest : public FileTestFolder {};

TEST_F(PluginParamsFolderTest, TheAttachmentsFolderIsMadeOnce) {
  PrintPlugParams record;
  InitPrintPlugParams(&record, kPlugModeMail, nullptr);
  const std::filesystem::path folder = docs / "Attachments";
  record.attachmentsFolder = ToPlugFileSpec(SpecOf(folder));
  EXPECT_EQ(MakeAttachmentsFolder(&record), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(MakeAttachmentsFolder(&record), 0) << "a folder that is there is kept";
  // A plain file already has the folder's name here, so the call must report an error and not take
  // the name as proof of a folder.
  WriteText(docs / "Blocked", "a file");
  record.attachmentsFolder = ToPlugFileSpec(SpecOf(docs / "Blocked"));
  EXPECT_NE(MakeAttachmentsFolder(&record), 0);
}

TEST(PlugFileSpecTest, ANameLongerThanTheFieldIsCutOnACharacterBoundary) {
  plat::FSSpec spec;
  spec.vRefNum = 3;
  spec.parID = 4242;
  // The name has 68 bytes, and the two-byte character begins right after the first 62. The cut
  // must not keep half of it, so exactly the 62 letters come back.
  plat::SetPString(spec.name, std::string(62, 'x') + "\xC3\xA9" + "tail");
  const PlugFileSpec stored = ToPlugFileSpec(spec);
  const plat::FSSpec back = FromPlugFileSpec(stored);
  // Only the name is shortened; both numbers must survive the way there and back.
  EXPECT_EQ(FieldValue(back.vRefNum), 3);
  EXPECT_EQ(FieldValue(back.parID), 4242);
  EXPECT_EQ(plat::PStringView(back.name), std::string(62, 'x'));

  PrinterPlugBlock block;
  EXPECT_FALSE(block.NamesPlugin());
  EXPECT_EQ(block.KindMask(), 0) << "a block without words has no kind";
  block.SetName("Fax Out");
  EXPECT_EQ(block.Name(), "Fax Out");
}

}  // namespace plugin_params_test

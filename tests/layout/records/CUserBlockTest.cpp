// The text, preset and picture block: its stored form and what older files
// hold, the display form of its presets, its text attributes and what a
// change of type keeps.

#include "layout/records/CUserBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustProp.h"
#include "documents/office/CPropsDoc.h"
#include "platform/memory/Memory.h"
#include "tests/layout/records/LayoutTestSupport.h"
#include "ui/text/CEditTextPrint.h"

namespace layouttest {
namespace user_block_test {

// The block the layout's factory makes, with block id 7, at version 80.
const Bytes kFactoryBlockForm = Cat({Hex("00 45  00 00 00 14 00 00 00 1E 00 64 00 10  00 00 00 00 00 00 00 00"
                                         "00 02 00 00 00 00 00 00 00 00 00 0E 00 00 00 07"
                                         "01 00 00 00 00 01 00 00 00 0C 00"),
                                     Z("Helvetica"), Hex("00 00 00 00 01 00 00 00 00")});

// The block part of a block at (30, 20), type 2, id 7.
const Bytes kBlockPart = Hex("00 45  00 00 00 14 00 00 00 1E 00 64 00 10  00 00 00 00 00 00 00 00"
                             "00 02 00 00 00 00 00 00 00 00 00 0E 00 00 00 07");

// Copies the characters into a std::string so that EXPECT_EQ compares text; two char pointers
// would be compared by address.
std::string Str(const CString& s) { return static_cast<const char*>(s); }

class UserBlockTest : public LayoutTest {};

// The stored form is held against fixed bytes first, then those same bytes are loaded into an
// empty block and stored again. A field that load skips or misplaces shows up as a difference in
// the second comparison.
TEST_F(UserBlockTest, TheFactorysBlockStoresItsGoldenBytesAndComesBack) {
  CUserBlock block(30, 20);
  block.SetBlockID(7);
  EXPECT_EQ(ToHex(Stored(block)), ToHex(kFactoryBlockForm));

  CUserBlock loaded;
  auto s = Reading(kStreamVersion, kFactoryBlockForm);
  loaded.LoadDB(s.get());
  EXPECT_EQ(ToHex(Stored(loaded)), ToHex(kFactoryBlockForm));
}

// Non-default values go in, and the stored form of the loaded block must equal the first form. The
// getters are then asked as well, since a store and a load that were wrong in the same way would
// still agree on the bytes. The text fields are checked before a picture is set, because a picture
// drops them.
TEST_F(UserBlockTest, EveryFieldComesBackAndACopyHasItsOwnPicture) {
  CUserBlock block(10, 10);
  CString text("Harbour Tiles\rQuay 4");
  block.SetCustomText(text);
  block.SetPresetLine(2);
  BlockRef ref{kPresetQuote, 4};
  block.SetPresetRef(&ref);
  TextQuery q{22, 14, 1, kAlignRightCmd};
  // The second argument names the attributes to take from the query; here all four are taken.
  block.SetFontAttr(&q, kTextSetFont | kTextSetSize | kTextSetStyle | kTextSetAlign);
  const Bytes form = Stored(block);

  CUserBlock loaded;
  auto s = Reading(kStreamVersion, form);
  loaded.LoadDB(s.get());
  EXPECT_EQ(ToHex(Stored(loaded)), ToHex(form));
  EXPECT_EQ(Str(loaded.GetCustomText()), "Harbour Tiles\rQuay 4");
  TextQuery back;
  loaded.GetFontQuery(&back);
  EXPECT_EQ(back.font, 22);
  EXPECT_EQ(back.size, 14);
  EXPECT_EQ(back.style, 1);
  EXPECT_EQ(back.align, kAlignRightCmd);

  // Bytes that are no picture of ours are kept as they are.
  Handle pict = plat::NewHandle(3);
  std::memcpy(*pict, "\x01\x02\x03", 3);
  block.SetPicture(pict, 0);
  std::unique_ptr<CUserBlock> copy(block.Copy());
  ASSERT_NE(copy->GetPicture(), nullptr);
  // The copy needs a handle of its own, while the equal stored forms below show that the contents
  // are the same.
  EXPECT_NE(copy->GetPicture(), block.GetPicture());
  const Bytes pictForm = Stored(block);
  EXPECT_EQ(ToHex(Stored(*copy)), ToHex(pictForm));
  // The tail of the form is the picture flag 00, the length 00 00 00 03 as four bytes with the
  // high byte first, then the three picture bytes. The flag is the 0 given to SetPicture.
  EXPECT_EQ(ToHex(Bytes(pictForm.end() - 8, pictForm.end())), ToHex(Hex("00 00 00 00 03 01 02 03")));
  CUserBlock pictLoaded;
  auto ps = Reading(kStreamVersion, pictForm);
  pictLoaded.LoadDB(ps.get());
  EXPECT_EQ(ToHex(Stored(pictLoaded)), ToHex(pictForm));
  EXPECT_EQ(pictLoaded.GetPictureFlag(), 0);
}

// The stored form after the block part for a version: the reference as
// given, then line 0, size 12, the reserved text from 55, "Helvetica",
// left, plain, no custom text, the picture flag from 54 and no picture.
Bytes OldForm(long version, const Bytes& ref, const std::string& font = "Helvetica") {
  Bytes out = Cat({kBlockPart, ref, Hex("00 00 00 0C")});
  // Streams up to 34 hold the old element id after the tag.
  if (version <= 34) out.insert(out.begin() + 2, 4, 0);
  if (version >= 55) out.push_back(0);
  out = Cat({out, Z(font), Hex("00 00 00 00")});
  if (version >= 54) out.push_back(1);
  return Cat({out, Hex("00 00 00 00")});
}

// A reference takes two bytes before version 48 and six from 48 on, and its number is translated
// by the file's version. Hex 16 is 22: it loads as 25 from version 28 but stays 22 at version 80.
// 10 becomes 11 at version 60, while 3 stays 3 at version 50. Customer numbers 5 and 6 of version
// 47 even change kind and become custom properties named by a four-character code.
TEST_F(UserBlockTest, OlderFilesLoadTheirPresetsAsTodaysFields) {
  struct Case {
    long version;
    Bytes ref;
    unsigned short kind;
    unsigned long value;
  };
  const Case cases[] = {
      {47, Hex("01 05"), kPresetCustomProperty, 0xA4537263},  // "¤Src"
      {47, Hex("01 06"), kPresetCustomProperty, 0xA4566C31},  // "¤Vl1"
      {28, Hex("01 16"), kPresetCustomer, 25},
      {50, Hex("10 00 00 00 00 04"), kPresetOwnCompany, 5},
      {50, Hex("01 00 00 00 00 03"), kPresetCustomer, 3},
      {60, Hex("01 00 00 00 00 0A"), kPresetCustomer, 11},
      {80, Hex("01 00 00 00 00 16"), kPresetCustomer, 22},
      {47, Hex("02 04"), kPresetQuote, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << ToHex(c.ref));
    CUserBlock block;
    auto s = Reading(c.version, OldForm(c.version, c.ref));
    block.LoadDB(s.get());
    BlockRef ref;
    block.GetPresetRef(&ref);
    EXPECT_EQ(ref.kind, c.kind);
    EXPECT_EQ(ref.value, c.value);
    // Forms before 54 carry no flag, so for those the 1 is what load falls back to; for versions
    // 60 and 80 it is the stored byte.
    EXPECT_EQ(block.GetPictureFlag(), 1);
    // The right preset alone would not show a field read too short or too long near the end. The
    // position must land exactly on the stored length.
    EXPECT_EQ(s->GetLoadPosition(), s->GetStoredLength()) << "everything read";
  }
}

// The old two-byte reference turns into the code A4 53 72 63, the same four bytes as the string id
// given to the property here. The lookup therefore finds the property and shows the name this
// office gave it.
TEST_F(UserBlockTest, AConvertedPresetFindsTheOfficesOwnProperty) {
  auto app = std::make_unique<CKeelixApp>();
  auto props = std::make_unique<CPropsDoc>();
  auto* source = new CCustProp;
  source->SetStringID(CString("\xA4Src"));
  source->SetName("Where From");
  props->GetPropList()->Append(source);
  app->SetPropsDoc(props.get());

  CUserBlock block;
  auto s = Reading(47, OldForm(47, Hex("01 05")));
  block.LoadDB(s.get());
  BlockRef ref;
  block.GetPresetRef(&ref);
  CString value("Fair");
  // The literal is split after the closing guillemet because a hex escape takes every hex digit
  // that follows: the F and a of "Fair" would become part of \xBB.
  EXPECT_EQ(Str(block.GetPresetText(&ref, value, 0)), "\xC2\xABWhere From\xC2\xBB" "Fair");
  // Locals are destroyed in reverse order, so props goes before app. Clearing the pointer first
  // keeps app from holding a document that is gone.
  app->SetPropsDoc(nullptr);
}

// The value follows the closing guillemet with no space added. An addition such as " (delivery)"
// stands outside the guillemets, while a line number stands inside them. A code that matches no
// property of the office still shows a placeholder and the value.
TEST_F(UserBlockTest, APresetShowsItsNameBetweenGuillemetsThenTheValue) {
  auto app = std::make_unique<CKeelixApp>();
  auto props = std::make_unique<CPropsDoc>();
  auto* colour = new CCustProp;
  colour->SetStringID(CString("ABCD"));
  colour->SetName("Colour");
  props->GetPropList()->Append(colour);
  app->SetPropsDoc(props.get());
  struct Case {
    BlockRef ref;
    short line;
    const char* shown;
  };
  const Case cases[] = {
      {{kPresetCustomer, 1}, 0, "\xC2\xAB" "Company\xC2\xBB" "Ada"},
      {{kPresetQuote, 2}, 0, "\xC2\xAB" "Valid Until\xC2\xBB" "Ada"},
      {{kPresetOwnCompany, 7}, 0, "\xC2\xAB" "Phone\xC2\xBB (delivery)Ada"},
      {{kPresetCustomProperty, FourCC("ABCD")}, 0, "\xC2\xAB" "Colour\xC2\xBB" "Ada"},
      {{kPresetCustomProperty, FourCC("QQQQ")}, 0, "\xC2\xAB(not in this office)\xC2\xBB" "Ada"},
      {{kPresetCustomer, 13}, 2, "\xC2\xAB" "Address (line 2)\xC2\xBB" "Ada"},
      {{kPresetPrintout, 1}, 0, "\xC2\xAB" "Page Number\xC2\xBB" "Ada"},
  };
  CUserBlock block;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // A copy for each case, so nothing the call might write reaches the table.
    BlockRef ref = c.ref;
    CString value("Ada");
    EXPECT_EQ(Str(block.GetPresetText(&ref, value, c.line)), c.shown);
  }
  app->SetPropsDoc(nullptr);
}

TEST_F(UserBlockTest, AFontTheSystemLacksLoadsAsTheLayoutsDefault) {
  // Differs from the 21 the fixture sets, so the result can only match if load reads the global at
  // that time. The next test's SetUp puts 21 back.
  gDefLayoutFont = 22;
  CUserBlock block;
  auto s = Reading(80, OldForm(80, Hex("01 00 00 00 00 01"), "No Such Typeface"));
  block.LoadDB(s.get());
  TextQuery q;
  block.GetFontQuery(&q);
  EXPECT_EQ(q.font, 22);
}

// The steps build on each other, so their order matters. Styles toggle bit by bit: from 0, style 1
// gives 1, then 2 gives 3, then 1 again gives 2. Style 0 is no toggle but clears everything.
// Setting the alignment leaves the style alone.
TEST_F(UserBlockTest, StyleTogglesAndTheTextPaneFollowsAtOnce) {
  CWindow* window = PlainWindow();
  CUserBlock block(0, 0);
  block.CreatePane(window, window);
  FakeBlockPane* pane = PaneOf(block);
  auto* text = new CEditTextPrint(pane, pane, 100, 16, 0, 0, sizFIXEDLEFT, sizFIXEDTOP, -1, false);
  pane->textPane = text;

  EXPECT_FALSE(block.CanTextStyle()) << "not selected";
  pane->selected = true;
  EXPECT_TRUE(block.CanTextStyle());
  EXPECT_TRUE(block.CanTextAlign());

  struct Step {
    TextQuery query;
    short what;
    short style;
    long align;
  };
  const Step steps[] = {
      {{-1, -1, 1, -1}, kTextSetStyle, 1, kAlignLeftCmd},
      {{-1, -1, 2, -1}, kTextSetStyle, 3, kAlignLeftCmd},
      {{-1, -1, 1, -1}, kTextSetStyle, 2, kAlignLeftCmd},
      {{-1, -1, 0, -1}, kTextSetStyle, 0, kAlignLeftCmd},
      {{-1, -1, -1, kAlignCentreCmd}, kTextSetAlign, 0, kAlignCentreCmd},
  };
  for (const Step& step : steps) {
    TextQuery q = step.query;
    block.SetFontAttr(&q, step.what);
    TextQuery now;
    block.GetFontQuery(&now);
    EXPECT_EQ(now.style, step.style);
    EXPECT_EQ(now.align, step.align);
  }
  TextQuery big{-1, 24, -1, -1};
  block.SetFontAttr(&big, kTextSetSize);
  TextStyle style{};
  // Reads the size from the text pane itself, not from the block, to show that the change reached
  // the open pane.
  text->GetCharStyle(0, &style);
  EXPECT_EQ(style.tsSize, 24);

  // The pane is still selected here, so it is the type alone that rules out text styling.
  block.SetType(kBlockPicture);
  EXPECT_FALSE(block.CanTextStyle());
}

// Every attribute starts away from its default (font 22, size 18, style 1, right), so each reset
// to font 21, 12, plain and left can be seen.
TEST_F(UserBlockTest, APictureDropsTheTextAndATextDropsThePicture) {
  CWindow* window = PlainWindow();
  CUserBlock block(0, 0);
  block.CreatePane(window, window);
  FakeBlockPane* pane = PaneOf(block);
  CString text("Notes");
  block.SetCustomText(text);
  TextQuery q{22, 18, 1, kAlignRightCmd};
  block.SetFontAttr(&q, 15);

  block.SetPicture(plat::NewHandle(4), 1);
  EXPECT_EQ(block.GetType(), kBlockPicture);
  // Exactly one entry: the change of type must build the new content once, not once for each field
  // it resets.
  EXPECT_EQ(pane->created, std::vector<short>{kBlockPicture});
  EXPECT_TRUE(block.GetCustomText().IsEmpty());
  TextQuery now;
  block.GetFontQuery(&now);
  EXPECT_EQ(now.font, gDefLayoutFont);
  EXPECT_EQ(now.size, 12);
  EXPECT_EQ(now.style, 0);
  EXPECT_EQ(now.align, kAlignLeftCmd);
  BlockRef ref;
  block.GetPresetRef(&ref);
  EXPECT_EQ(ref.kind, 0);

  block.SetPicture(plat::NewHandle(2), 1);
  // A second picture replaces the first without a change of type, so no content is created again.
  EXPECT_EQ(pane->created.size(), 1u) << "already a picture block";

  // The dialog turns it into a free text: the picture goes.
  services.dialog = [](CLayoutBlock* b) {
    b->SetType(kBlockFreeText);
    return true;
  };
  EXPECT_TRUE(block.ShowInfo());
  EXPECT_EQ(block.GetPicture(), nullptr);
  EXPECT_EQ(pane->created.back(), kBlockFreeText);
}

// The versions cover the different layouts: 47 has the two-byte reference, 48 the six-byte one,
// and 55 and later add the picture flag and the reserved text. A cut form must raise the
// end-of-data failure, not load with fields missing.
TEST_F(UserBlockTest, AFormCutAtAnyFieldFailsAsDamagedData) {
  for (long version : {47L, 48L, 55L, 65L, 80L}) {
    const Bytes form = version >= 48 ? OldForm(version, Hex("01 00 00 00 00 01")) : OldForm(version, Hex("01 01"));
    // Starts at 2 so that the two tag bytes are whole, and stops one byte short of the full form,
    // which would load.
    for (std::size_t cut = 2; cut < form.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << version << " cut at " << cut);
      CUserBlock block;
      auto s = Reading(version, Bytes(form.begin(), form.begin() + long(cut)));
      EXPECT_EQ(FailureOf([&] { block.LoadDB(s.get()); }), kFailEndOfData);
    }
  }
}

}  // namespace user_block_test
}  // namespace layouttest

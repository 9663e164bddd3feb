// The product clip: its bytes with and without an icon, what the
// constructors and copies carry, and clips that arrive damaged.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/records/CProductIcon.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CPriceTypeSettings.h"
#include "tests/products/records/PriceRecordsFixture.h"
#include "tests/products/records/ProductRecordsFixture.h"
#include "util/files/FileRefs.h"

namespace recordstest {
namespace c_price_object_clip_test {

using PriceObjectClipTest = PriceRecordsTest;
using Part = std::vector<plat::UInt8>;

// A product with one own setting (type 7: mode 1, margin 0.5, account
// "4300") and two breaks.
std::unique_ptr<CPriceObject> Product() {
  auto product = std::make_unique<CPriceObject>();
  product->SetProdCode("P-100");
  product->SetName("Widget");
  product->SetCost(30);
  auto* setting = new CProdTypeSetting;
  setting->SetElementID(7);
  setting->SetFixedSell(0);
  setting->SetMargin(0.5);
  setting->SetRetailMode(1);
  setting->SetAccountCode("4300");
  product->GetProdTypeSettings()->Append(setting);
  auto* breaks = new CPriceBreaks;
  breaks->GetPriceBreaksList()->Append(new CQtyDiscount(10, 0.1));
  breaks->GetPriceBreaksList()->Append(new CQtyDiscount(50, 0.15));
  product->SetPriceBreaks(breaks);
  return product;
}

std::unique_ptr<CProductIcon> Icon() {
  auto icon = std::make_unique<CProductIcon>();
  plat::IconFamily family;
  family.large1 = {1, 2, 3};
  family.small8 = {9};
  icon->SetSuite(family);
  return icon;
}

// The product's stored form, field by field.
std::vector<Bytes> ProductFields() {
  return {CodedPart(48, "P-100", "Widget"), Word(0), Word(0), Z(""), Z(""), Z(""), Word(0), DoubleBytes(30),
          Long8(0), DoubleBytes(0), Z(""), Z(""), Z(""),
          // document links, suppliers, stock, variations
          Hex("00"), Hex("00"), Hex("00"), Hex("00"),
          Hex("01"),
          ListForm(Cat({Tag(16706), Word(7), Word(0), DoubleBytes(0), DoubleBytes(0.5), Hex("00 01"), Z("4300"),
                        Hex("00")})),
          // contact properties
          Hex("00"),
          Hex("01"),
          ListForm(Cat({Tag(16728), DoubleBytes(10), DoubleBytes(0.1), Tag(16728), DoubleBytes(50),
                        DoubleBytes(0.15)}))};
}
const Bytes kNoFile = Hex("00");
const Bytes kEmptyIcon = Cat({PlainPart(66), Word(0), Word(0), Word(0), Word(0), Word(0), Word(0)});
const Bytes kIcon =
    Cat({PlainPart(66), Word(3), Hex("01 02 03"), Word(0), Word(0), Word(0), Word(0), Word(1), Hex("09")});

std::vector<Bytes> ClipFields(const Bytes& icon) {
  std::vector<Bytes> fields = ProductFields();
  fields.push_back(kNoFile);
  fields.push_back(icon);
  fields.push_back(Z("Hardware"));
  return fields;
}

Bytes ClipForm(CDBObject& clip) {
  CDBStream stream(kStreamVersion);
  clip.GetClipData(&stream);
  return Payload(stream);
}

TEST_F(PriceObjectClipTest, AClipIsTheProductThenTheListsFileTheIconAndTheGroupName) {
  std::unique_ptr<CPriceObject> product = Product();
  std::unique_ptr<CProductIcon> icon = Icon();
  struct Case {
    const char* what;
    CProductIcon* icon;
    Bytes iconForm;
  };
  const Case cases[] = {{"with an icon", icon.get(), kIcon}, {"without an icon", nullptr, kEmptyIcon}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPriceObjectClip clip(*product, nullptr, c.icon, Point{12, 34});
    clip.SetGroupName("Hardware");
    const Bytes golden = Joined(ClipFields(c.iconForm));
    EXPECT_EQ(ToHex(ClipForm(clip)), ToHex(golden));

    CPriceObjectClip back;
    back.SetClipData(Reading(80, golden).get());
    EXPECT_EQ(ToHex(ClipForm(back)), ToHex(golden));
    EXPECT_EQ(std::string(back.GetGroupName()), "Hardware");
    EXPECT_EQ(std::string(back.GetProdCode()), "P-100");
    ASSERT_NE(back.GetPriceBreaks(), nullptr);
    EXPECT_EQ(back.GetPriceBreaks()->GetDiscountForQty(60), 0.15);
    ASSERT_NE(back.GetIcon(), nullptr);
    EXPECT_EQ(back.GetIcon()->GetSuite().large1, c.icon ? (Part{1, 2, 3}) : Part{});
    // Where the drag started is not carried.
    EXPECT_EQ(back.GetLocation(), (Point{0, 0}));
  }
  // The clip is the product's stored form followed by its own fields: the
  // product part is exactly what the record would store.
  CPriceObjectClip clip(*product, nullptr, nullptr, Point{});
  const Bytes form = ClipForm(clip);
  const Bytes stored = StoredForm(*product);
  ASSERT_GT(form.size(), stored.size());
  EXPECT_EQ(ToHex(CutTo(form, stored.size())), ToHex(stored));
}

TEST_F(PriceObjectClipTest, TheListsFileTravelsWithTheClipAndCopiesOwnTheirIcon) {
  const std::filesystem::path path = folder / "Prices";
  std::ofstream(path) << "list";
  plat::FSSpec spec{};
  ASSERT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);
  FileRef ref{};
  FSSpec2FileRef(spec, &ref);

  std::unique_ptr<CPriceObject> product = Product();
  auto icon = Icon();
  auto clip = std::make_unique<CPriceObjectClip>(*product, &ref, icon.get(), Point{5, 6});
  clip->SetGroupName("Doors");
  // The clip holds copies: neither the product nor the icon is needed after.
  product.reset();
  icon.reset();
  EXPECT_EQ(clip->GetLocation(), (Point{5, 6}));

  std::unique_ptr<CPriceObjectClip> copy(clip->Copy());
  EXPECT_NE(copy->GetIcon(), clip->GetIcon());
  const Bytes form = ClipForm(*clip);
  clip.reset();
  EXPECT_EQ(ToHex(ClipForm(*copy)), ToHex(form));
  EXPECT_EQ(copy->GetLocation(), (Point{5, 6}));

  CPriceObjectClip back;
  back.SetClipData(Reading(80, form).get());
  EXPECT_EQ(std::string(back.GetGroupName()), "Doors");
  EXPECT_EQ(back.GetIcon()->GetSuite().small8, (Part{9}));
  FileRef backRef{};
  back.GetFileSpec(&backRef);
  EXPECT_EQ(std::memcmp(&backRef, &ref, sizeof ref), 0);
  plat::FSSpec backSpec{};
  ASSERT_TRUE(back.GetFileSpec(&backSpec));
  EXPECT_TRUE(EqualFSSpec(backSpec, spec));

  // A clip without a file names none.
  CPriceObjectClip empty;
  plat::FSSpec none{};
  EXPECT_FALSE(empty.GetFileSpec(&none));
  ASSERT_NE(empty.GetIcon(), nullptr);
}

TEST_F(PriceObjectClipTest, ADamagedClipFailsAndLeavesTheClipEmpty) {
  const Bytes whole = Joined(ClipFields(kIcon));
  CPriceObjectClip fresh;
  const Bytes emptyForm = ClipForm(fresh);
  // Cut anywhere: at each field's start and inside each, the group name
  // without its terminator among them. Each cut stands alone in a buffer
  // of its own, so that a read beyond it shows under the sanitizers.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE("cut at " + std::to_string(n));
    const Bytes cut = CutTo(whole, n);
    CPriceObjectClip clip;
    EXPECT_EQ(FailureOf([&] { clip.SetClipData(Reading(80, cut).get()); }), kFailEndOfData);
    EXPECT_EQ(ToHex(ClipForm(clip)), ToHex(emptyForm));
  }
  // An icon part that claims more bytes than the stream holds.
  std::vector<Bytes> fields = ClipFields(Cat({PlainPart(66), Word(0x7FFFFFFF), Hex("01 02")}));
  fields.pop_back();
  CPriceObjectClip clip;
  EXPECT_EQ(FailureOf([&] { clip.SetClipData(Reading(80, Joined(fields)).get()); }), kFailEndOfData);
  EXPECT_EQ(ToHex(ClipForm(clip)), ToHex(emptyForm));
}

}  // namespace c_price_object_clip_test
}  // namespace recordstest

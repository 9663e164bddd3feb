// The suggestions field of a product: links written for dropped and pasted
// products in an active and an inactive window, the brace check that keeps
// the target while a link is open, and the command that starts a link.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/records/CCatObject.h"
#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resources.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/ProductRecords.h"
#include "products/window/CSuggestionEntry.h"
#include "store/stream/CDBStream.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/CDragCats.h"
#include "ui/drag/CDragDoc.h"

namespace suggestion_entry_test {

// The product window's part in a drop: it hands each object to the field
// and notes when the field marks it changed.
class HostDoc : public CDirector, public CDragDoc {
 public:
  explicit HostDoc(CDirectorOwner* owner) : CDirector(owner) {}
  // The tag is peeked, not taken, so the field still finds it in the stream when it loads the
  // object. It is stored high byte first: 00 30 gives 48, a product clip, and 54 is a catalogue
  // item. On another tag this returns false and the field is not called.
  bool Install1Clone(CDBStream* stream, Point where, bool /*dropped*/) override {
    unsigned char bytes[2] = {0, 0};
    stream->LookNextPart(bytes, 2);
    const auto tag = static_cast<unsigned short>((bytes[0] << 8) | bytes[1]);
    if (tag != 48 && tag != 54) return false;
    long context = 1;
    (void)field->Install1Clone(tag, &where, &context, stream);
    return true;
  }
  void SetChanged(bool changed) override {
    if (changed) ++changes;
  }
  CSuggestionEntry* field = nullptr;
  int changes = 0;
};

// A clip stream of products, each a code and a name.
std::unique_ptr<CDBStream> ProductClips(const std::vector<std::pair<const char*, const char*>>& products) {
  // The clips lie one after another in a single stream, so one drop installs several objects in
  // the order given. The caller owns the stream and must keep it until the drop is over.
  auto stream = std::make_unique<CDBStream>(kStreamVersion);
  for (const auto& [code, name] : products) {
    CPriceObjectClip clip;
    clip.SetProdCode(code);
    clip.SetName(name);
    clip.GetClipData(stream.get());
  }
  return stream;
}

class SuggestionEntryTest : public edittest::EditTextTest {
 protected:
  void SetUp() override {
    EditTextTest::SetUp();
    RegisterProductRecords();
    InstallStandardDialogService();
    // Alerts fall back on the platform's, which notes what they said.
    plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
    plat::ClearAlertsShown();
    doc = new HostDoc(app.get());
    window = new CWindow(&edittest::kContent, false, kProcZoomDocument, false, true, doc);
    doc->SetWindow(window);
    window->Select();
    scroll = new CScrollPane(window, doc, 300, 120, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, false, true, false);
    field = new CSuggestionEntry(scroll, window);
    doc->field = field;
  }
  void TearDown() override {
    delete doc;
    EditTextTest::TearDown();
  }
  // Installs the clips as the window's document does a drop.
  void Drop(CDBStream* stream) { doc->InstallClones(stream, Point{0, 0}, true); }
  std::string FieldText() { return Text(field); }
  void Deactivate() {
    // Another window in front.
    Window("other", Rect{300, 520, 400, 700});
    ASSERT_FALSE(field->IsActive());
  }

  HostDoc* doc = nullptr;
  CSuggestionEntry* field = nullptr;
};

// In an inactive window the links go to the end, each on a line of its own: "Hello" gains a return
// first, "Hello\r" and empty text do not. In an active one they go in where the selection starts,
// with no return before the first, and the selected text stays: "ab" with "b" selected becomes
// "a{1*X} Xylob".
TEST_F(SuggestionEntryTest, DroppedProductsBecomeLinks) {
  struct Case {
    const char* before;
    bool active;
    long caret;  // where the selection starts in an active field
    std::vector<std::pair<const char*, const char*>> products;
    const char* after;
  };
  const Case cases[] = {
      {"Hello", false, 0, {{"ABC", "Cable"}}, "Hello\r{1*ABC} Cable"},
      {"Hello\r", false, 0, {{"ABC", "Cable"}}, "Hello\r{1*ABC} Cable"},
      {"", false, 0, {{"ABC", "Cable"}}, "{1*ABC} Cable"},
      {"x", false, 0, {{"A", "Apple"}, {"B", "Bolt"}}, "x\r{1*A} Apple\r{1*B} Bolt"},
      {"", true, 0, {{"A", "Apple"}, {"B", "Bolt"}, {"C", "Cable"}}, "{1*A} Apple\r{1*B} Bolt\r{1*C} Cable"},
      {"Also: ", true, 6, {{"ABC", "Cable"}}, "Also: {1*ABC} Cable"},
      {"ab", true, 1, {{"X", "Xylo"}}, "a{1*X} Xylob"},
      {"caf\xC3\xA9 bar", true, 5, {{"\xC3\x9C", "\xC3\x9C" "ber"}}, "caf\xC3\xA9 {1*\xC3\x9C} \xC3\x9C" "berbar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    // An inactive case before this one left another window in front, so the product window must
    // come back before the next case is set up.
    window->Select();
    // The length is in bytes but the selection counts characters: the text with the accented
    // letter is nine bytes long, and its caret of 5 means after the space, where byte 5 would be
    // before it.
    field->SetTextPtr(c.before, long(std::string(c.before).size()));
    field->SetSelection(c.caret, c.caret + 1, false);
    if (!c.active) Deactivate();
    doc->changes = 0;
    auto stream = ProductClips(c.products);
    Drop(stream.get());
    EXPECT_EQ(FieldText(), c.after);
    // One notice for each product, not one for each drop.
    EXPECT_EQ(doc->changes, int(c.products.size()));
  }
}

TEST_F(SuggestionEntryTest, CatalogueItemsBecomeLinksAndOtherObjectsNothing) {
  auto stream = std::make_unique<CDBStream>(kStreamVersion);
  CCatObject item;
  item.SetProdCode("K9");
  item.SetName("Kennel");
  item.GetClipData(stream.get());
  Drop(stream.get());
  EXPECT_EQ(FieldText(), "{1*K9} Kennel");

  CDBStream other(kStreamVersion);
  other.StoreBlockStart(55);
  long context = 1;
  Point where{};
  // The field is called directly, because HostDoc would refuse tag 55 before the field saw it.
  // Position 4 is where reading of this stream starts, so finding it there still shows that the
  // field turned the tag away unread.
  EXPECT_EQ(field->Install1Clone(55, &where, &context, &other), nullptr);
  EXPECT_EQ(other.GetLoadPosition(), 4) << "another tag reads nothing";
  EXPECT_EQ(FieldText(), "{1*K9} Kennel");
}

TEST_F(SuggestionEntryTest, ADamagedClipFailsAndWritesNothing) {
  auto whole = ProductClips({{"ABC", "Cable"}});
  // Three bytes short, the clip starts well and fails only while it is being read. Nothing of the
  // link may be left in the field when the load throws.
  const long cut = whole->GetStoredLength() - 3;
  CDBStream damaged(*whole->GetDBHandle(), cut);
  field->SetTextPtr("keep", 4);
  long context = 1;
  Point where{};
  EXPECT_THROW(field->Install1Clone(48, &where, &context, &damaged), CException);
  EXPECT_EQ(FieldText(), "keep");
}

TEST_F(SuggestionEntryTest, CodeAndNameAreCutTo255Bytes) {
  // 254 one-byte letters and a two-byte character make 256 bytes. A cut at 255 would split that
  // character, so it goes entirely and 254 bytes remain, while the name of one-byte letters is cut
  // to exactly 255.
  const std::string code = std::string(254, 'C') + "\xC3\xA9";  // the last character does not fit
  const std::string name(400, 'n');
  auto stream = ProductClips({{code.c_str(), name.c_str()}});
  Drop(stream.get());
  EXPECT_EQ(FieldText(), "{1*" + std::string(254, 'C') + "} " + std::string(255, 'n'));
}

// A closing brace without an opening one, as in "}x", fails with nothing to select. In "x{a{b}"
// the brace at 1 is selected and not the one at 3, which the closing brace matches.
TEST_F(SuggestionEntryTest, UnbalancedBracesAlertAndSelectTheOpeningBrace) {
  struct Case {
    const char* text;
    bool valid;
    std::pair<long, long> selection;  // (0, 0) when nothing is selected
  };
  const Case cases[] = {
      {"{a}{b}", true, {0, 0}},
      {"}x", false, {0, 0}},
      {"ab{c", false, {2, 3}},
      {"x{a{b}", false, {1, 2}},
      {"{open", false, {0, 0}},  // the first character is never selected
  };
  // Built from the alert's own string, so new wording does not break the test. Both placeholders
  // have to be there: find would return npos for a missing one and replace would then throw.
  const std::string expected = [] {
    std::string text = plat::IndString(kSuggestionAlertList, kSuggestionBracesAlert);
    text.replace(text.find("^0"), 2, "{");
    text.replace(text.find("^1"), 2, "}");
    return text;
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    plat::ClearAlertsShown();
    field->SetTextPtr(c.text, long(std::string(c.text).size()));
    // With the caret at 0 beforehand, a selection of (0, 0) afterwards shows that Validate
    // selected nothing.
    field->SetSelection(0, 0, false);
    EXPECT_EQ(field->Validate(), c.valid);
    EXPECT_EQ(Selection(field), c.selection);
    if (c.valid) {
      EXPECT_TRUE(plat::AlertsShown().empty());
    } else {
      ASSERT_EQ(plat::AlertsShown().size(), 1u);
      EXPECT_EQ(plat::AlertsShown()[0].params[0], expected);
    }
  }
}

TEST_F(SuggestionEntryTest, TheFieldKeepsTheTargetWhileALinkIsOpen) {
  ASSERT_TRUE(field->BecomeGopher(true));
  field->SetTextPtr("see {1*ABC", 10);
  EXPECT_FALSE(field->BecomeGopher(false));
  EXPECT_EQ(gGopher, field);
  field->SetTextPtr("see {1*ABC}", 11);
  EXPECT_TRUE(field->BecomeGopher(false));
}

TEST_F(SuggestionEntryTest, NewLinkReplacesTheSelectionWithBracesAroundTheCaret) {
  field->SetTextPtr("abXYcd", 6);
  field->SetSelection(2, 4, false);
  field->DoCommand(cmdNewSuggestionLink);
  EXPECT_EQ(FieldText(), "ab{}cd");
  // Characters 2 and 3, "XY", gave way to the braces, and position 3 lies between them, ready for
  // the link to be typed.
  EXPECT_EQ(Selection(field), std::make_pair(3L, 3L));
}

TEST_F(SuggestionEntryTest, PasteInstallsTheClipboardsProductsThroughTheWindowsDocument) {
  auto stream = ProductClips({{"ABC", "Cable"}, {"XYZ", "Plug"}});
  Handle data = plat::HandToHand(stream->GetDBHandle());
  ASSERT_NE(data, nullptr);
  gClipboard->EmptyScrap();
  gClipboard->PutData(FourCC("PceO"), data);
  plat::DisposeHandle(data);
  field->SetTextPtr("", 0);
  field->DoCommand(cmdPaste);
  EXPECT_EQ(FieldText(), "{1*ABC} Cable\r{1*XYZ} Plug");

  // Plain text is pasted as text.
  gClipboard->EmptyScrap();
  Handle text = nullptr;
  ASSERT_EQ(plat::PtrToHand("tx", &text, 2), plat::noErr);
  gClipboard->PutData(plat::kScrapFlavorTypeText, text);
  plat::DisposeHandle(text);
  field->SetSelection(0, 0, false);
  field->DoCommand(cmdPaste);
  EXPECT_EQ(FieldText(), "tx{1*ABC} Cable\r{1*XYZ} Plug");
}

TEST_F(SuggestionEntryTest, PasteIsOfferedForProductsAndCatalogueItems) {
  auto pasteEnabled = [] {
    short menu = 0, item = 0;
    plat::MenuRef m = nullptr;
    gBartender->FindMenuItem(cmdPaste, &menu, &m, &item);
    return m && item > 0 && plat::IsMenuItemEnabled(m, item);
  };
  struct Case {
    OSType type;  // 0 for an empty clipboard
    bool offered;
  };
  const Case cases[] = {{FourCC("PceO"), true}, {FourCC("CatO"), true}, {FourCC("QEyO"), false}, {0, false}};
  for (const Case& c : cases) {
    gClipboard->EmptyScrap();
    if (c.type != 0) {
      Handle data = nullptr;
      // The same four bytes go in for every type, so the answer can depend only on the clipboard's
      // type, not on what the data holds.
      ASSERT_EQ(plat::PtrToHand("\0\0\0\x50", &data, 4), plat::noErr);
      gClipboard->PutData(c.type, data);
      plat::DisposeHandle(data);
    }
    RunWith([&] { field->BecomeGopher(true); });
    ASSERT_EQ(gGopher, field);
    gBartender->UpdateAllMenus();
    EXPECT_EQ(pasteEnabled(), c.offered);
  }
}

// The type alone decides, since no object data is added to the drag. TEXT is refused here although
// plain text can be pasted.
TEST_F(SuggestionEntryTest, OnlyProductAndCatalogueDragsAreTaken) {
  struct Case {
    OSType type;
    bool taken;
  };
  const Case cases[] = {{FourCC("PceO"), true}, {FourCC("CatO"), true}, {FourCC("QEyO"), false},
                        {FourCC("TEXT"), false}};
  for (const Case& c : cases) {
    CDragCats drag;
    drag.AddClipType(c.type);
    EXPECT_EQ(field->DragIsValid(Point{20, 20}, &drag), c.taken);
  }
  CDragCats product;
  product.AddClipType(FourCC("PceO"));
  // The pane around the field is hidden, not the field itself; being out of sight through its
  // enclosure is enough.
  scroll->Hide();
  EXPECT_FALSE(field->DragIsValid(Point{20, 20}, &product)) << "a hidden field takes nothing";
}

}  // namespace suggestion_entry_test

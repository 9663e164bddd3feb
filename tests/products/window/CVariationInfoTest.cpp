// The variations and properties page of the product window: products,
// variations and property definitions dropped on it, the New dialog, the
// matrix flag's rules and order, the 50-variation limit, clearing rows,
// Get Info, the property rows and their drag, and the change right the
// drops need.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustProp.h"
#include "framework/documents/CFile.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/text/Utf8.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CProdProp.h"
#include "products/records/CProdVariation.h"
#include "products/window/CNewVariation.h"
#include "products/window/CVariationInfo.h"
#include "products/window/CVariationTable.h"
#include "quotes/records/CQuoteEntry.h"
#include "store/stream/CDBStream.h"
#include "tests/products/window/PriceInfoDocFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/DialogFields.h"
#include "util/files/FileRefs.h"
#include "util/text/NumberText.h"

namespace priceinfotest {
namespace {

// Keeps the last state each command was given while menus are updated.
class MenuStates : public CBartender {
 public:
  MenuStates() : CBartender(0) {}
  // The last call for a command wins. A command that was neither enabled nor disabled has no entry
  // at all, so reading it with at() throws instead of passing for disabled.
  void EnableCmd(long command) override { states[command] = true; }
  void DisableCmd(long command) override { states[command] = false; }
  std::map<long, bool> states;
};

// Fixture for the variations page, opened on the product apple. Tests change the page by drops,
// commands and posted clicks, then compare two views that must agree: the records held by the
// product, counted from 1, and the table's rows, counted from 0.
class VariationPageTest : public PriceInfoDocTest {
 protected:
  void SetUp() override {
    PriceInfoDocTest::SetUp();
    doc = Open(apple);
    ASSERT_NE(doc, nullptr);
    doc->ShowPage(kPriceInfoVariationsPage);
    // An empty run lets pending events be handled before the page and its table are fetched.
    RunWith([] {});
    page = doc->GetVariationsPage();
    ASSERT_NE(page, nullptr);
    table = page->GetVariationTable();
    ASSERT_NE(table, nullptr);
    // This is the document's working copy, not apple itself. Changes made through it reach the
    // master object only when the document is saved.
    product = doc->GetCopyObject();
  }

  // The price list's file as stored references name it.
  FileRef ListRef() {
    // Goes from the open list's file to a FileRef, the form in which a line stores where its
    // product comes from. A line carrying this reference can be matched to the open list.
    plat::FSSpec spec{};
    list->GetFile()->GetFSSpec(&spec);
    FileRef ref{};
    FSSpec2FileRef(spec, &ref);
    return ref;
  }
  // Products as the product table drags them.
  std::unique_ptr<CDBStream> ProductClips(const std::vector<CPriceObject*>& products) {
    auto stream = std::make_unique<CDBStream>(kStreamVersion);
    const FileRef ref = ListRef();
    for (CPriceObject* dragged : products) {
      // The clip is needed only while it writes itself to the stream. Products follow one another
      // in the order given, and the drop test relies on that order.
      CPriceObjectClip clip(*dragged, &ref, nullptr, Point{});
      clip.GetClipData(stream.get());
    }
    return stream;
  }
  // The point is fixed, so it says nothing about the row; tests choose that with SetDropLine
  // beforehand. The caller keeps the stream, and a temporary one lives until the whole call
  // statement ends.
  void Drop(CDBStream* stream) { doc->InstallClones(stream, Point{0, 0}, true); }

  // The product's variations, named, each with lines of these codes.
  void Give(const std::vector<std::pair<std::string, std::vector<std::string>>>& variations) {
    // Adds to the variations already there instead of replacing them. Each line uses its code as
    // its name too and gets no source file, so it stands for a line typed by hand. The page is
    // redrawn from the records once, at the end.
    for (const auto& [name, codes] : variations) {
      auto* variation = new CProdVariation;
      variation->SetVariationName(CString(name.c_str()));
      for (const std::string& code : codes) {
        auto* line = new CQuoteEntry;
        line->SetVariationLine(true);
        line->SetProdCode(CString(code.c_str()));
        line->SetName(CString(code.c_str()));
        variation->Append(line);
      }
      product->GetVariations()->Append(variation);
    }
    page->DisplayData();
  }
  CProdVariation* Variation(long n) { return static_cast<CProdVariation*>(product->GetVariations()->NthItem(n)); }
  std::vector<std::string> VariationNames() {
    std::vector<std::string> names;
    for (long v = 1; v <= product->GetVariations()->GetNumItems(); ++v)
      names.emplace_back(static_cast<const char*>(Variation(v)->GetVariationName()));
    return names;
  }
  // Every row as "H name" for a header, "  code" for a line.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    // Table rows count from 0 while the record lists count from 1. A header takes up a row too, so
    // variations A with a1 and B with b1 give four rows, with B's header at row 2.
    for (short r = 0; r < table->GetRows()->GetNumItems(); ++r) {
      CVariationLine* row = table->GetRow(r);
      rows.push_back(row->IsHeader() ? "H " + std::string(static_cast<const char*>(row->GetVariation()->GetVariationName()))
                                     : "  " + std::string(static_cast<const char*>(row->GetLine()->GetProdCode())));
    }
    return rows;
  }
  C7IconButton* MatrixButton() { return dynamic_cast<C7IconButton*>(page->FindMyViewByID(kVariationMatrixItem)); }
  // The row counts from 0 with headers included. Column 0 is enough, since the tests use the
  // selection to pick a whole row.
  void Select(short row) { table->SelectCell(TableCell{row, 0}, false, true); }
  std::string LastAlert() {
    // Returns the first parameter of the latest alert, or a marker when none was shown, so a
    // failed comparison prints something readable.
    const auto& shown = plat::AlertsShown();
    return shown.empty() ? "<none>" : shown.back().params[0];
  }
  static void PostReturn() { PostKey('\r'); }
  static void PostEscape() { PostKey(0x1B, plat::kEscapeKeyCode); }
  static std::string String(short list, short index) { return plat::IndString(list, index); }
  static std::string Money(double value) {
    // Built with the same rounding and locale the expected text needs, so the tests hold whatever
    // currency format the machine uses.
    return CLocale::Current()->Money2CString(RoundMoney(value), true);
  }

  CPriceInfoDoc* doc = nullptr;
  CVariationInfo* page = nullptr;
  CVariationTable* table = nullptr;
  CPriceObject* product = nullptr;
};

TEST_F(VariationPageTest, AProductDroppedOnAnEmptyTableBecomesAnUnnamedVariationHoldingItsLine) {
  CPriceObject* cable = Add("CBL-1", "Cable", 4.0);
  Drop(ProductClips({cable}).get());

  ASSERT_EQ(product->GetVariations()->GetNumItems(), 1);
  CProdVariation* variation = Variation(1);
  EXPECT_TRUE(variation->GetVariationName().IsEmpty());
  ASSERT_EQ(variation->GetNumItems(), 1);
  auto* line = static_cast<CQuoteEntry*>(variation->NthItem(1));
  EXPECT_EQ(std::string(line->GetProdCode()), "CBL-1");
  EXPECT_TRUE(line->HasASourceDocument());
  // The line holds a code and a file reference; the lookup must lead back to the very object in
  // the open list, not to a copy.
  EXPECT_EQ(FindLineSource(line), cable) << "the open price list answers for the line";

  // Header: the untitled text in italics; the line: quantity and code,
  // then its name and the list's price for the type shown.
  ASSERT_EQ(table->GetRows()->GetNumItems(), 2);
  EXPECT_EQ(table->GetCellText(TableCell{0, 0}, 0), String(128, 5));
  EXPECT_EQ(table->GetCellFace(Point{0, 0}), plat::italic);
  EXPECT_EQ(table->GetCellText(TableCell{1, 1}, 0), "1 CBL-1");
  EXPECT_EQ(table->GetCellText(TableCell{1, 2}, 0), "Cable " + Money(cable->GetRetail(kRetail)));
  EXPECT_TRUE(table->IsSelected(TableCell{1, 0})) << "the new line is selected";

  EXPECT_TRUE(doc->GetLogChange().second & kProductLogVariation);
  EXPECT_TRUE(doc->GetChanged());
  ASSERT_TRUE(doc->DoSave());
  // Read back from storage, not from memory, so this proves that the variation and its line were
  // both written by the save.
  std::unique_ptr<CPriceObject> stored = Stored(doc->GetMasterObject());
  ASSERT_EQ(stored->GetVariations()->GetNumItems(), 1);
  auto* storedVariation = static_cast<CProdVariation*>(stored->GetVariations()->NthItem(1));
  ASSERT_EQ(storedVariation->GetNumItems(), 1);
  EXPECT_EQ(std::string(static_cast<CQuoteEntry*>(storedVariation->NthItem(1))->GetProdCode()), "CBL-1");
}

TEST_F(VariationPageTest, ProductsDroppedOnARowGoAfterItInTheirOrder) {
  Give({{"Sizes", {"S", "L"}}, {"Colours", {"RED"}}});
  CPriceObject* bolt = Add("B1", "Bolt", 1.0);
  CPriceObject* nut = Add("N1", "Nut", 1.0);
  // Dropped on row 2 ("S"): after it, one after the other.
  table->SetDropLine(2);
  // S is item 1 of its variation, so the bolt becomes item 2 and the nut item 3, and L moves from
  // 2 to 4. The second product must go after the first, not again straight after S, which would
  // reverse them.
  Drop(ProductClips({bolt, nut}).get());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"H Sizes", "  S", "  B1", "  N1", "  L", "H Colours", "  RED"}));
  std::vector<std::string> codes;
  for (long l = 1; l <= Variation(1)->GetNumItems(); ++l)
    codes.emplace_back(static_cast<const char*>(static_cast<CQuoteEntry*>(Variation(1)->NthItem(l))->GetProdCode()));
  // Checked on the record as well as on the rows, since a table could show the right order while
  // the product holds another.
  EXPECT_EQ(codes, (std::vector<std::string>{"S", "B1", "N1", "L"}));

  // Dropped on a header: first in its variation.
  table->SetDropLine(6);
  Drop(ProductClips({bolt}).get());
  EXPECT_EQ(Rows().at(6), "  B1");
  EXPECT_EQ(Rows().at(5), "H Colours");
}

TEST_F(VariationPageTest, NewMakesAVariationThatTheUserNamesAndFlagsAsAMatrixOne) {
  CPriceObject* cable = Add("CBL-1", "Cable", 4.0);
  Drop(ProductClips({cable}).get());

  // New, "a new variation" chosen, OK.
  user.steps.push_back([](CWindow* w) {
    // The first step runs with the dialog in front and picks the choice for a new variation; the
    // next one accepts with Return.
    ASSERT_NE(w, nullptr);
    PostClick(Middle(w->FindViewByID(kNewVariationGroup)));
  });
  user.steps.push_back([](CWindow*) { PostReturn(); });
  RunWith([this] { table->DoCommand(2000); });
  // No steps left means that the dialog did open and both were used. Without this check a command
  // that did nothing would fail further down with a less clear message.
  ASSERT_TRUE(user.steps.empty());
  ASSERT_EQ(product->GetVariations()->GetNumItems(), 2);
  ASSERT_EQ(table->GetRows()->GetNumItems(), 3);
  EXPECT_TRUE(table->IsSelected(TableCell{2, 0})) << "the new header is selected";
  // The dropped line was selected before. All three columns are checked, so that no cell of it
  // stays selected beside the new header.
  for (short col = 0; col < 3; ++col) EXPECT_FALSE(table->IsSelected(TableCell{1, col})) << col;
  EXPECT_TRUE(page->FindMyViewByID(kVariationNameItem)->IsVisible());

  // The name typed, the matrix button clicked.
  auto* name = dynamic_cast<CDialogTextFix*>(page->FindMyViewByID(kVariationNameItem));
  TypeInto(name, "Sizes");
  // The name is still only in its field when the button is clicked. Afterwards the variation must
  // have both the name and the flag, with no explicit collect in between.
  RunWith([this] { PostClick(Middle(MatrixButton())); });
  EXPECT_TRUE(MatrixButton()->GetState());
  EXPECT_EQ(VariationNames(), (std::vector<std::string>{"", "Sizes"}));
  EXPECT_TRUE(Variation(2)->GetFlag());
  // A matrix variation's header is its name followed by a marker text, drawn bold.
  EXPECT_EQ(table->GetCellText(TableCell{2, 0}, 0), "Sizes" + String(2060, 20));
  EXPECT_EQ(table->GetCellFace(Point{2, 0}), plat::bold);
  EXPECT_TRUE(doc->GetChanged());

  CToggleResizeWind* window = doc->GetToggleWindow();
  window->Update();
  const auto png = std::filesystem::path(::testing::TempDir()) / "vq-variations-page.png";
  EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(window, plat::kWindowStructureRgn)), plat::noErr);
}

TEST_F(VariationPageTest, ANewLineFromTheDialogKeepsItsCodeNameQuantityAndPrices) {
  Give({{"Sizes", {"S"}}});
  // Row 1 is the line S, so the dialog's new line goes into the same variation, right after it.
  Select(1);
  user.steps.push_back([this](CWindow* w) {
    ASSERT_NE(w, nullptr);
    auto* dialog = static_cast<CView*>(w);
    SetFieldContent(dialog, kNewVariationCode, "XL");
    SetFieldContent(dialog, kNewVariationName, "Extra large");
    auto* quantity = dynamic_cast<CDecimalText*>(w->FindViewByID(kNewVariationQty));
    auto* price = dynamic_cast<CDecimalText*>(w->FindViewByID(kNewVariationPrice));
    auto* types = dynamic_cast<CBroadcastPop*>(w->FindViewByID(kNewVariationTypes));
    ASSERT_TRUE(quantity && price && types);
    EXPECT_TRUE(types->IsVisible()) << "two office price types to choose from";
    quantity->SetDecValue(3);
    price->SetDecValue(7.5);
    // The second type chosen: the retail typed stays with the first.
    types->GetMenu()->SelectItem(2, kPMCheck);
    // One field serves all price types. Choosing the second type puts 7.5 away under the first and
    // shows the second's own price, still zero.
    EXPECT_DOUBLE_EQ(price->GetDecValue(), 0.0);
    price->SetDecValue(6.25);
    w->Update();
    const auto png = std::filesystem::path(::testing::TempDir()) / "vq-new-variation.png";
    EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(w, plat::kWindowStructureRgn)), plat::noErr);
  });
  user.steps.push_back([](CWindow*) { PostReturn(); });
  RunWith([this] { table->DoCommand(2000); });
  ASSERT_TRUE(user.steps.empty());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"H Sizes", "  S", "  XL"}));
  auto* line = static_cast<CQuoteEntry*>(Variation(1)->NthItem(2));
  EXPECT_EQ(std::string(line->GetName()), "Extra large");
  EXPECT_DOUBLE_EQ(line->GetQty(), 3);
  // Both prices come back under their own types, though the field showed only the trade price when
  // the dialog was accepted.
  EXPECT_DOUBLE_EQ(line->GetRetail(kRetail), 7.5);
  EXPECT_DOUBLE_EQ(line->GetRetail(kTrade), 6.25);
  EXPECT_TRUE(line->IsVariationLine());

  // Cancel adds nothing.
  user.steps.push_back([](CWindow*) { PostEscape(); });
  RunWith([this] { table->DoCommand(2000); });
  // Still the header, S and XL: the cancelled dialog left no empty line behind.
  EXPECT_EQ(table->GetRows()->GetNumItems(), 3);
}

TEST_F(VariationPageTest, AThirdMatrixVariationIsRefusedAndItsButtonGoesBackOff) {
  Give({{"A", {"a1"}}, {"B", {"b1"}}, {"C", {"c1"}}});
  // Two flags are set straight on the records, which is as many as are allowed; the page is then
  // told to show them. The click on C is thus the third.
  Variation(1)->SetFlag(1);
  Variation(2)->SetFlag(1);
  page->DisplayData();
  Select(4);  // the header of C
  plat::ClearAlertsShown();
  RunWith([this] { PostClick(Middle(MatrixButton())); });
  EXPECT_FALSE(MatrixButton()->GetState());
  EXPECT_EQ(LastAlert(), String(2060, 21));
  EXPECT_FALSE(Variation(3)->GetFlag());
  // Moving to another row leaves the header being edited, the moment its fields could be written
  // back. The flag must still be off after that.
  Select(0);
  EXPECT_FALSE(Variation(3)->GetFlag()) << "the refused flag is not collected later";
}

TEST_F(VariationPageTest, AVariationFlaggedInTheMiddleMovesWithItsLinesBelowTheOthers) {
  Give({{"A", {"a1"}}, {"B", {"b1", "b2"}}, {"C", {"c1"}}});
  Select(2);
  RunWith([this] { PostClick(Middle(MatrixButton())); });
  // B starts at rows 2 to 4 and ends at rows 4 to 6, while C moves up. The records change their
  // order as well, so B is variation 3 from here on.
  EXPECT_EQ(VariationNames(), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"H A", "  a1", "H C", "  c1", "H B", "  b1", "  b2"}));
  // Row 2 now belongs to C. Had the selection stayed at its old number, the name field and button
  // would act on the wrong variation.
  EXPECT_EQ(table->GetEditedVariation(), Variation(3)) << "the edited header follows its variation";
  EXPECT_TRUE(table->IsSelected(TableCell{4, 0}));
  EXPECT_EQ(std::string(GetFieldCString(page, kVariationNameItem)), "B");
}

TEST_F(VariationPageTest, TheFiftyFirstVariationIsRefusedAndTold) {
  // The variations have no lines, so each takes up exactly one row and the row count can be
  // compared with the same limit below.
  for (int i = 0; i < kMaxVariations; ++i) product->GetVariations()->Append(new CProdVariation);
  page->DisplayData();
  CProdVariation dragged;
  dragged.SetVariationName(CString("Extra"));
  CDBStream stream(kStreamVersion);
  dragged.GetClipData(&stream);
  plat::ClearAlertsShown();
  // The refusal comes as a cancelled failure, after which neither the records nor the rows may
  // have grown.
  EXPECT_EQ(Failed([&] { Drop(&stream); }), kFailCancelled);
  EXPECT_EQ(product->GetVariations()->GetNumItems(), kMaxVariations);
  EXPECT_EQ(table->GetRows()->GetNumItems(), kMaxVariations);
  EXPECT_NE(LastAlert().find("50"), std::string::npos) << LastAlert();

  // One cleared: the dropped variation is appended and selected.
  Select(0);
  // Clears an empty variation by its header, which brings the count one below the limit and makes
  // room for a single drop.
  table->DoCommand(cmdClear);
  ASSERT_EQ(product->GetVariations()->GetNumItems(), kMaxVariations - 1);
  // A second stream is filled, so this drop does not depend on how far the refused one was read.
  CDBStream again(kStreamVersion);
  dragged.GetClipData(&again);
  Drop(&again);
  EXPECT_EQ(VariationNames().back(), "Extra");
  // Rows count from 0, so the last of 50 is row 49.
  EXPECT_TRUE(table->IsSelected(TableCell{kMaxVariations - 1, 0}));
}

TEST_F(VariationPageTest, ClearingAHeaderTakesItsLinesAndAClearedLineOnlyItself) {
  Give({{"A", {"a1", "a2"}}, {"B", {"b1"}}});
  Select(2);  // a2
  // The rows are A, a1, a2, B, b1. Clearing row 2 takes only a2, while clearing row 0 further down
  // takes A together with the line it still has.
  table->DoCommand(cmdClear);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"H A", "  a1", "H B", "  b1"}));
  EXPECT_EQ(Variation(1)->GetNumItems(), 1);
  Select(0);
  table->DoCommand(cmdClear);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"H B", "  b1"}));
  EXPECT_EQ(VariationNames(), std::vector<std::string>{"B"});
  // The row below takes the selection: the remaining header is edited.
  EXPECT_EQ(table->GetEditedVariation(), Variation(1));
  EXPECT_EQ(std::string(GetFieldCString(page, kVariationNameItem)), "B");
  EXPECT_TRUE(doc->GetLogChange().second & kProductLogVariation);
}

TEST_F(VariationPageTest, GetInfoOpensALinesProductOrEditsALineWithoutOneButNeverAHeader) {
  CPriceObject* cable = Add("CBL-1", "Cable", 4.0);
  Drop(ProductClips({cable}).get());
  // Added after the dropped one, so the rows are: 0 the unnamed header, 1 the cable's line, 2 the
  // header Loose, 3 the line L1 that has no source.
  Give({{"Loose", {"L1"}}});
  EXPECT_FALSE(table->DoObjectGetInfo(table->GetRow(0))) << "nothing to open for a header";
  {
    // Get Info is offered on a line, never on a header; New always.
    MenuStates menus;
    CBartender* saved = gBartender;
    // The table reports to the global bartender, so the recorder takes its place for this block.
    // The saved one must be put back before the block ends, because the recorder is a local
    // object.
    gBartender = &menus;
    Select(0);
    table->UpdateMenus();
    // Copied, because the recorder is emptied before the second update; that way an answer left
    // over from the header cannot pass for one given for the line.
    const std::map<long, bool> onHeader = menus.states;
    Select(1);
    menus.states.clear();
    table->UpdateMenus();
    gBartender = saved;
    EXPECT_TRUE(onHeader.at(2000));
    EXPECT_FALSE(onHeader.at(2002));
    EXPECT_TRUE(menus.states.at(2000));
    EXPECT_TRUE(menus.states.at(2002));
  }
  Select(0);
  table->DoCommand(2002);
  // The product is reachable from the very next row, so this shows that the command on a header
  // does not fall through to a line below it.
  EXPECT_EQ(cable->GetInfoDoc(), nullptr);

  Select(1);
  RunWith([this] { table->DoCommand(2002); });
  EXPECT_NE(cable->GetInfoDoc(), nullptr) << "the line's product opens in its own window";

  // A line without a source is edited in the dialog; OK replaces it.
  CQuoteEntry* before = static_cast<CQuoteEntry*>(Variation(2)->NthItem(1));
  Select(3);
  user.steps.push_back([this](CWindow* w) {
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->FindViewByID(kNewVariationKind)->IsVisible()) << "an existing line stays a line";
    LongRect frame;
    w->GetFrame(&frame);
    // The dialog is shorter than its full scaled height of 222, since the hidden choice between
    // line and variation takes no room when a line is edited.
    EXPECT_LT(frame.bottom - frame.top, GUIScaleSize(222)) << "the window loses the choice's height";
    w->Update();
    const auto png = std::filesystem::path(::testing::TempDir()) / "vq-edit-variation-line.png";
    EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(w, plat::kWindowStructureRgn)), plat::noErr);
    SetFieldContent(static_cast<CView*>(w), kNewVariationName, "Loose part");
  });
  user.steps.push_back([](CWindow*) { PostReturn(); });
  // The cable's window was opened just before, so the product window is selected again for the
  // dialog to work from it.
  RunWith([this] { doc->GetToggleWindow()->Select(); table->DoCommand(2002); });
  ASSERT_TRUE(user.steps.empty());
  auto* after = static_cast<CQuoteEntry*>(Variation(2)->NthItem(1));
  // The edit puts a new object in the old one's place, so pointers to the old line must not be
  // kept. The row is checked too, as it has to refer to the new object.
  EXPECT_NE(after, before);
  EXPECT_EQ(std::string(after->GetName()), "Loose part");
  EXPECT_EQ(table->GetRow(3)->GetLine(), after);
}

TEST_F(VariationPageTest, PropertyRowsNameTheOfficeDefinitionAndDragItOut) {
  auto* size = new CCustProp;
  size->SetStringID(CString("SIZE"));
  size->SetName("Shoe size");
  props->GetPropList()->Append(size);

  CDBStream stream(kStreamVersion);
  size->GetClipData(&stream);
  Drop(&stream);
  CObjectList* properties = product->GetContactProps();
  ASSERT_EQ(properties->GetNumItems(), 1);
  // The product keeps a CProdProp with the definition's string ID. The name shown in the table is
  // looked up among the office's definitions by that ID.
  EXPECT_EQ(std::string(static_cast<CProdProp*>(properties->NthItem(1))->GetStringID()), "SIZE");
  EXPECT_TRUE(doc->GetLogChange().second & kProductLogProperty);
  // From here on this local hides the fixture's props, which holds the office's definitions.
  CProdPropTable* props = page->GetPropTable();
  EXPECT_EQ(props->GetCellText(TableCell{0, 0}, 0), "Shoe size");
  EXPECT_EQ(props->GetCellFace(Point{0, 0}), 0);

  // The same definition again is not listed twice.
  CDBStream again(kStreamVersion);
  size->GetClipData(&again);
  Drop(&again);
  EXPECT_EQ(properties->GetNumItems(), 1);

  // A row whose definition the office lacks: the stand-in text in italics,
  // and nothing leaves the table for it.
  properties->Append(new CProdProp(CString("GONE")));
  EXPECT_EQ(props->GetCellText(TableCell{1, 0}, 0), String(2073, 70));
  EXPECT_EQ(props->GetCellFace(Point{1, 0}), plat::italic);
  CDBStream none(kStreamVersion);
  // Clones count from 1 and cells from 0, so item 2 is the row checked just above at cell row 1.
  // Having no definition to send, it writes nothing, and the stream has not even one byte to read.
  props->Get1Clone(2, Point{}, &none);
  EXPECT_FALSE(none.CanReadMore(1));

  // What a drag carries is the definition itself.
  CDBStream out(kStreamVersion);
  props->Get1Clone(1, Point{}, &out);
  CCustProp read;
  // Reads the data back as a full definition. The name proves the point: the product's own row
  // stores an ID, so the name must have come from the office's record.
  read.SetClipData(&out);
  EXPECT_EQ(std::string(read.GetStringID()), "SIZE");
  EXPECT_EQ(std::string(read.GetName()), "Shoe size");
}

TEST_F(VariationPageTest, DropsNeedTheChangeRightOnThePriceList) {
  Rights(kVariationChangeRight, 1);
  CPriceObject* cable = Add("CBL-1", "Cable", 4.0);
  plat::ClearAlertsShown();
  // The right is checked before anything is added, so the records, the rows and the log are all
  // untouched after the refusal.
  EXPECT_EQ(Failed([&] { Drop(ProductClips({cable}).get()); }), kFailCancelled);
  EXPECT_EQ(product->GetVariations()->GetNumItems(), 0);
  EXPECT_EQ(table->GetRows()->GetNumItems(), 0);
  EXPECT_FALSE(plat::AlertsShown().empty()) << "the refusal is told";
  EXPECT_FALSE(doc->GetLogChange().second & kProductLogVariation);

  // Same product and same drop with only the right raised from 1 to 3, which shows that the right
  // alone was the reason for the refusal.
  Rights(kVariationChangeRight, 3);
  Drop(ProductClips({cable}).get());
  EXPECT_EQ(product->GetVariations()->GetNumItems(), 1);
}

TEST_F(VariationPageTest, ShowingThePageLinksLinesToTheirProductsUntilOneCannotBeFound) {
  CPriceObject* cable = Add("CBL-1", "Cable", 4.0);
  CPriceObject* plug = Add("PLG-2", "Plug", 1.0);
  const FileRef here = ListRef();
  FileRef elsewhere = here;
  // Only the file name differs from the open list's reference, which is enough for the line's
  // product not to be found.
  plat::SetPString(elsewhere.name, "Closed list", kFileRefNameBytes);
  auto line = [](const char* code, const FileRef& ref) {
    auto* made = new CQuoteEntry;
    made->SetVariationLine(true);
    made->SetProdCode(CString(code));
    made->SetFileSpec(&ref);
    return made;
  };
  auto* variation = new CProdVariation;
  variation->Append(line("CBL-1", here));
  // The line that cannot be found is put between two that can, so the test can tell stopping at it
  // from skipping over it.
  variation->Append(line("X-9", elsewhere));
  variation->Append(line("PLG-2", here));
  product->GetVariations()->Append(variation);
  page->DisplayData();
  // Cleared before the page is shown again, so that a change mark seen below could only come from
  // the linking.
  doc->SetChanged(false);

  // Linking takes place when the page is shown, so the test leaves the page and comes back.
  doc->ShowPage(kPriceInfoLinksPage);
  doc->ShowPage(kPriceInfoVariationsPage);
  auto lineAt = [&](long n) { return static_cast<CQuoteEntry*>(variation->NthItem(n)); };
  EXPECT_EQ(lineAt(1)->GetSourceProduct(), cable);
  EXPECT_EQ(lineAt(2)->GetSourceProduct(), nullptr);
  EXPECT_EQ(lineAt(3)->GetSourceProduct(), nullptr) << "the walk ends at the line that cannot be found";
  EXPECT_FALSE(doc->GetChanged()) << "linking changes nothing stored";
  // The line has no name, so the cell holds an empty name, the blank, and the text for a source
  // that is not available.
  EXPECT_EQ(table->GetCellText(TableCell{2, 2}, 0), " " + String(1095, 3)) << "its list is not open";
  // The third line was left unlinked only because the walk had ended. Asked for directly, its
  // product is found.
  EXPECT_EQ(FindLineSource(lineAt(3)), plug);
}

TEST_F(VariationPageTest, ClearingAPropertyRowRemovesItAndCountsAsAPropertyChange) {
  CProdPropTable* properties = page->GetPropTable();
  // Appended straight to the record, behind the table's back, so the table is refreshed before a
  // row is selected.
  for (const char* code : {"SIZE", "COLR"}) product->GetContactProps()->Append(new CProdProp(CString(code)));
  properties->Refresh();
  properties->SelectCell(TableCell{0, 0}, false, true);
  properties->DoCommand(cmdClear);
  // Row 0 is the first property, so SIZE goes and COLR moves up to item 1.
  ASSERT_EQ(product->GetContactProps()->GetNumItems(), 1);
  EXPECT_EQ(std::string(static_cast<CProdProp*>(product->GetContactProps()->NthItem(1))->GetStringID()), "COLR");
  EXPECT_TRUE(doc->GetLogChange().second & kProductLogProperty);
  EXPECT_TRUE(doc->GetChanged());
}

}  // namespace
}  // namespace priceinfotest

// The delimited-text export of products driven as the user works it: ticks
// in the field list by clicks, the sample of the title row, OK answered by
// the save dialog, and the file's bytes; the fields a user may not see; and
// the translator run that has no module yet.

#include "reports/CExport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/CApplication.h"
#include "framework/views/CScrollPane.h"
#include "platform/dialogs/Alerts.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Screen.h"
#include "platform/intl/IntlSettings.h"
#include "prefs/CLocale.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObjImport.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/ProductRecords.h"
#include "reports/CMultiObjTrans.h"
#include "reports/model/CImportError.h"
#include "reports/model/CImportText.h"
#include "store/objects/CObjectList.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/products/window/KeelixAppFixture.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CSingleCharFld.h"
#include "ui/dialogs/CTextPane.h"

namespace uitest {
namespace c_export_test {

// One id ties the price setup together: it is the export's price type, the single office price
// type, the list's setting and default, and the setting of each product AddProduct makes. If one
// of them differed, the Retail Price field would not be reading the price the tests set.
constexpr long kRetail = 5000;
constexpr unsigned long kUser = 7;
// The function whose rights SetRights sets to 0 to hide costs. Fields 3 and 5 then fail
// CanSeeField, while field 4, the retail price, still passes.
constexpr long kCostFunction = 4003;

// Reads in binary mode so that line ends and the bytes of non-ASCII characters are compared
// exactly as written. A file that cannot be opened reads as an empty string.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ExportTest : public StandardDialogsTest {
 protected:
  // The order matters: resources, locale and record classes come before the application starts,
  // the office price preferences are asked for once it runs, and the price list exists before
  // AddProduct hands it to each row.
  void SetUp() override {
    StandardDialogsTest::SetUp();
    for (const char* file : {"/resources/export.json", "/resources/officefiles.json", "/resources/alerts.json",
                             "/resources/privileges.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    locale = keelixtest::PlainLocale();
    RegisterProductRecords();
    CMultiUserDoc::SetLocalUserNumber(kUser);
    keelixtest::StartKeelix(keelix, props);
    gPriceListExportType = kRetail;
    CPricePrefs* prices = OfficePricePrefs();
    ASSERT_NE(prices, nullptr);
    // Clears whatever price types the office started with, so that the retail type is the one type
    // left.
    prices->GetPriceTypes()->DisposeItems();
    prices->GetPriceTypes()->Append(new CPriceType("Retail", kRetail));
    list = std::make_unique<CPriceList>();
    auto* setting = new CPrListTypeSetting;
    setting->SetElementID(kRetail);
    list->GetPriceTypeSettings()->Append(setting);
    // The default product settings get a second object built from the first, because two lists
    // must not hold the same one.
    list->GetDefProdSettings()->Append(new CProdTypeSetting(*setting));
    list->SetDefaultPriceID(kRetail);

    // mkdtemp writes the folder's final name over the six X's, so it needs a writable string. Each
    // test gets a folder of its own and file names cannot clash between runs.
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-export-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    AddProduct("C-1", "Cable", 12.5, "Wiring");
    // A name with a line break inside: CR LF in the record.
    AddProduct("B-2", "Box\r\nlarge", 3, "");
    AddProduct("S-3", "Screw \"M4\", steel", 0.1, "Fixings");
    // The defaults the tests rely on: tab (9) as delimiter, 0xAC (¬) for line breaks, a title row,
    // no quoting and no field chosen.
    MakeDefExportSeq(&sequence);
  }
  // Taken down in reverse: the rows go before the price list they were given, and the application
  // goes before the base fixture. remove_all gets an error code so that a folder that cannot be
  // deleted does not throw out of TearDown.
  void TearDown() override {
    products.DisposeItems();
    list.reset();
    gPriceListExportType = 0;
    keelixtest::DropKeelix(keelix, props, locale);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    StandardDialogsTest::TearDown();
  }

  // Appends one row. The selling price is fixed at `retail`, so it does not depend on the cost,
  // which is set to half of it: 12.5 gives a cost of 6.25.
  void AddProduct(const char* code, const char* name, double retail, const char* group) {
    CPriceObject product;
    product.SetProdCode(code);
    product.SetName(name);
    product.SetCost(retail / 2);
    auto* setting = new CProdTypeSetting;
    setting->SetElementID(kRetail);
    setting->SetRetailMode(kRetailFixedSell);
    setting->SetFixedSell(retail);
    product.GetProdTypeSettings()->Append(setting);
    auto* row = new CPriceObjImport(product, CString(group));
    row->SetPriceList(list.get());
    products.Append(row);
  }
  // Fills the slots from the first one on and writes no end mark, so the slots after them must
  // already be 0. Choosing {1, 2} over {7, 1, 15} would leave {1, 2, 15}.
  void Choose(std::initializer_list<unsigned char> fields) {
    unsigned char* slot = sequence.fields;
    for (unsigned char f : fields) *slot++ = f;
  }
  // Administrator rights are on for the change alone and off again after it, so the test goes on
  // as a user whose own rights count.
  void SetRights(long id, unsigned char rights) {
    props->Privileges()->SetAdministrator(true);
    ASSERT_TRUE(props->Privileges()->SetUserPrivs(id, rights, props->Privileges()->GetUsers()->GetLocalUser()));
    props->Privileges()->SetAdministrator(false);
  }
  // The dialog starts from the sequence as it stands at this call, so a test sets its fields and
  // flags first. Ticks made in the dialog stay in the pane's own sequence and are read back with
  // GetSequence or GetColDefs.
  std::unique_ptr<CExport> MakeDialog() {
    return std::make_unique<CExport>(&products, kProductFieldsList, kProductFieldCount, kProductExportTitle,
                                     kProductExportFileName, &sequence);
  }
  static void Press(CWindow* w, short item) {
    const Point at = PaneCentreOnScreen(static_cast<CPane*>(w->FindViewByID(item)));
    // The button is scripted down and then up at the same point, besides the two posted events, so
    // that a control following the mouse while it is pressed also finds the release.
    plat::ScriptMouse({{at, true}, {at, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
  }
  // A click on the name of a field's row.
  static void ClickField(CExportPane* pane, short field) {
    plat::AdvanceTicks(60);  // never the second click of a double click
    // Fields count from 1 and table rows from 0: field 7 is clicked in row 6.
    const Point at = Centre(CellOnScreen(pane, Point{short(field - 1), 1}));
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
  }
  // The fields as a plain list, in the order chosen. The first 0 ends it: slots 7, 1, 15, 0 give
  // {7, 1, 15}.
  static std::vector<int> Chosen(const ExportSequence& s) {
    std::vector<int> fields;
    for (unsigned char f : s.fields)
      if (f == 0) break;
      else fields.push_back(f);
    return fields;
  }
  // Every text an alert shows.
  static std::string Texts(CWindow* w) {
    std::string all;
    // Tries ids 1 to 12 and ends each text with a bar, so words of two items cannot run together
    // in a search. With no window the loop does not start and the result is empty.
    for (short id = 1; w && id <= 12; ++id) {
      CView* view = w->FindViewByID(id);
      if (auto* pane = view ? static_cast<CTextPane*>(view->GetBasedOn(kClassCTextPane)) : nullptr)
        all += std::string(static_cast<const char*>(pane->GetString())) + "|";
      else
        all += Text(w, id) + "|";
    }
    return all;
  }
  static std::string Sample(CExport* d) {
    CView* view = d->GetWindow()->FindViewByID(kExportSampleItem);
    auto* pane = view ? static_cast<CTextPane*>(view->GetBasedOn(kClassCTextPane)) : nullptr;
    // A missing sample pane gives a text of its own, so it cannot pass for a sample that is merely
    // empty.
    return pane ? std::string(static_cast<const char*>(pane->GetString())) : "<none>";
  }
  void Snap(CExport* d, const char* name) {
    // Draws what is still pending first, since the picture is taken from the screen.
    d->GetWindow()->Update();
    const auto png = std::filesystem::path(::testing::TempDir()) / name;
    EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(d->GetWindow(), plat::kWindowStructureRgn)), plat::noErr);
  }

  std::unique_ptr<CLocale> locale;
  std::unique_ptr<CKeelixApp> keelix;
  std::unique_ptr<CPropsDoc> props;
  std::filesystem::path folder;
  std::unique_ptr<CPriceList> list;
  CObjectList products{1, 0, 0, 0};
  ExportSequence sequence{};
};

TEST_F(ExportTest, OKWritesTheChosenFieldsAsTheGoldenFile) {
  Choose({1, 2, 4, 7});
  sequence.quoteAll = 1;
  auto d = MakeDialog();
  // The controls start from the caller's sequence.
  EXPECT_EQ(dynamic_cast<CSingleCharFld*>(d->GetWindow()->FindViewByID(kExportDelimiterItem))->GetChar(), 9u);
  EXPECT_EQ(dynamic_cast<CSingleCharFld*>(d->GetWindow()->FindViewByID(kExportReplacementItem))->GetChar(), 0xACu);
  EXPECT_EQ(dynamic_cast<CCheckBox*>(d->GetWindow()->FindViewByID(kExportQuoteItem))->GetValue(), 1);
  EXPECT_EQ(dynamic_cast<CCheckBox*>(d->GetWindow()->FindViewByID(kExportTitleItem))->GetValue(), 1);
  // A tab stands in the sample as a visible mark.
  EXPECT_EQ(Sample(d.get()), "\"Code\"ä\"Name\"ä\"Retail Price\"ä\"Group\"");

  const auto out = folder / "Golden.txt";
  // The answer to the save dialog is queued before OK is pressed, because the press leads straight
  // to that dialog.
  user.steps.push_back([&](CWindow* front) {
    EXPECT_EQ(front, d->GetWindow());
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(out));
    Press(d->GetWindow(), 1);
  });
  EXPECT_EQ(d->DoModalDialog(cmdOK), cmdOK);
  EXPECT_TRUE(user.steps.empty());
  const plat::FileDialogShown& shown = plat::FileDialogsShown().back();
  EXPECT_EQ(shown.defaultName, "Products.txt");
  EXPECT_EQ(shown.message, "Export to the file:");
  EXPECT_EQ(FileBytes(out), FileBytes(std::string(VQ_FIXTURES) + "/reports/export-three-products.txt"));

  ExportSequence result{};
  d->GetColDefs(&result);
  EXPECT_EQ(Chosen(result), (std::vector<int>{1, 2, 4, 7}));
  EXPECT_EQ(result.quoteAll, 1);
  EXPECT_EQ(result.titleRow, 1);
}

TEST_F(ExportTest, WithoutTitleTheFirstProductStartsTheFileAndACancelledSaveWritesNothing) {
  // Name before Code: the columns follow the order of choosing, not the field numbers.
  Choose({2, 1});
  sequence.titleRow = 0;
  auto d = MakeDialog();
  const auto out = folder / "Plain.txt";
  // The file exists beforehand with known text, so the next step can tell that a cancelled save
  // left it untouched.
  std::ofstream(out) << "earlier";
  user.steps.push_back([&](CWindow* front) {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
    Press(front, 1);
  });
  // The dialog stays after the cancelled save; the user tries again.
  user.steps.push_back([&](CWindow* front) {
    ASSERT_EQ(front, d->GetWindow());
    EXPECT_EQ(FileBytes(out), "earlier");
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(out, true));
    Press(front, 1);
  });
  EXPECT_EQ(d->DoModalDialog(cmdOK), cmdOK);
  EXPECT_TRUE(user.steps.empty());
  // A line break stands between records and none after the last one. The CR LF inside the second
  // name comes out as a single ¬, and without quoting the third name keeps its quotes and comma as
  // they are.
  EXPECT_EQ(FileBytes(out), "Cable\tC-1\nBox¬large\tB-2\nScrew \"M4\", steel\tS-3");
}

// The first OK brings an alert, which Escape refuses, returning to the dialog. The second OK
// brings it again, and Return accepts it and goes on to the save dialog.
TEST_F(ExportTest, ADecimalPointDelimiterIsConfirmedFirst) {
  Choose({1});
  sequence.delimiter = '.';
  auto d = MakeDialog();
  // Save dialogs are compared with this count rather than with zero, since the record of them may
  // already hold some.
  const std::size_t saveDialogs = plat::FileDialogsShown().size();
  const auto out = folder / "Dotted.txt";
  user.steps.push_back([&](CWindow* front) { Press(front, 1); });
  // Refused: the dialog stays and no file is asked for.
  user.steps.push_back([&](CWindow* front) {
    EXPECT_NE(front, d->GetWindow());
    user.seen.push_back(Texts(front));
    PostEscape();
  });
  user.steps.push_back([&](CWindow* front) {
    EXPECT_EQ(front, d->GetWindow());
    EXPECT_EQ(plat::FileDialogsShown().size(), saveDialogs);
    Press(front, 1);
  });
  // Confirmed: the file is written with the point between fields.
  user.steps.push_back([&](CWindow*) {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(out));
    PostReturn();
  });
  EXPECT_EQ(d->DoModalDialog(cmdOK), cmdOK);
  EXPECT_TRUE(user.steps.empty());
  // One text, because just the refused alert is recorded; the step that confirms does not read its
  // window.
  ASSERT_EQ(user.seen.size(), 1u);
  EXPECT_NE(user.seen[0].find(ListText(2002, 33)), std::string::npos) << user.seen[0];
  EXPECT_EQ(FileBytes(out), "Code\nC-1\nB-2\nS-3");
}

TEST_F(ExportTest, TextOfTheRecords) {
  // Each case: the chosen fields, delimiter, replacement, quote and title
  // flags, and the text the records give.
  struct Case {
    std::vector<unsigned char> fields;
    unsigned char delimiter, replacement, quote, title;
    std::string text;
  };
  // Three products make four lines with a title and three without, so with no field chosen the
  // text is three line breaks or two.
  const Case cases[] = {
      // No field: empty lines and an empty title row.
      {{}, 9, 0xAC, 0, 1, "\n\n\n"},
      {{}, 9, 0xAC, 0, 0, "\n\n"},
      // Quoted, a value keeps its delimiter and its quotes are doubled.
      {{2}, ',', 0xAC, 1, 0, "\"Cable\"\n\"Box¬large\"\n\"Screw \"\"M4\"\", steel\""},
      // Unquoted, a value is written as it is.
      {{2}, ',', 0xAC, 0, 0, "Cable\nBox¬large\nScrew \"M4\", steel"},
      // Quoted without a replacement, a line break stays inside the quotes.
      {{2}, '\t', 0, 1, 0, "\"Cable\"\n\"Box\nlarge\"\n\"Screw \"\"M4\"\", steel\""},
      // The replacement is a character, here a non-ASCII one written in UTF-8.
      {{2, 1}, ';', 0xB6, 0, 1, "Name;Code\nCable;C-1\nBox¶large;B-2\nScrew \"M4\", steel;S-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts each case from the defaults, so that nothing set by the case before carries over.
    MakeDefExportSeq(&sequence);
    for (std::size_t i = 0; i < c.fields.size(); ++i) sequence.fields[i] = c.fields[i];
    sequence.delimiter = c.delimiter;
    sequence.lineBreakReplacement = c.replacement;
    sequence.quoteAll = c.quote;
    sequence.titleRow = c.title;
    auto d = MakeDialog();
    EXPECT_EQ(d->GetPane()->MakeExportText(), c.text);
  }
}

// A record that keeps the texts an import gives each part.
class ReadBack : public CDBObject {
 public:
  // Files each text under its part number. The test reads them with at(), which throws for a part
  // that was not given, so an empty value still has to arrive as an empty text.
  void ImportPart(short part, CString& text) override { parts[part] = StdString(text); }
  std::map<short, std::string> parts;
};

// The rows of an exported text read back by the import with the export's
// delimiter, its replacement as the line-break marker and quote handling
// as the export quoted: parts 1 to `fields` from columns 1 to `fields`.
std::vector<std::map<short, std::string>> ImportBack(const std::string& text, const ExportSequence& exported,
                                                     short fields, long* refused) {
  ImportSequence seq{};
  seq.delimiter = exported.delimiter;
  seq.lineBreakChar = exported.lineBreakReplacement;
  seq.dropQuotes = exported.quoteAll;
  for (short f = 0; f < fields; ++f) {
    seq.sourceColumn[f] = static_cast<unsigned char>(f + 1);
    seq.fieldState[f] = 1;
  }
  CImportText reader;
  reader.SetSequence(seq);
  reader.SetData(text);
  CObjectList accepted(1, 0, 0, 0);
  CObjectList errors(1, 0, 0, 0);
  long blank = 0;
  // A new ReadBack is made for each row, and the check accepts every record, so whatever is
  // refused was refused by the reader itself.
  reader.PrepareLoad(&accepted, &errors, &blank, fields, [] { return new ReadBack; },
                     [](CDBObject*, long, const char*, CObjectList*, CObjectList*) { return true; });
  std::vector<std::map<short, std::string>> rows;
  for (long i = 1; i <= accepted.GetNumItems(); ++i) rows.push_back(static_cast<ReadBack*>(accepted.NthItem(i))->parts);
  *refused = errors.GetNumItems() + blank;
  return rows;
}

TEST_F(ExportTest, QuotedValuesComeBackFromTheFileValueForValue) {
  // Values that break a naive file: quotes anywhere, every delimiter, line
  // breaks, characters of several bytes, an empty value.
  const std::vector<std::string> values = {
      "say \"hi\", ok",
      "\"quoted\"",
      "\"",
      "\"\"",
      "a\"\"b",
      "ends with \"",
      "\",\";\"\t\"",
      "comma, semicolon; tab\there",
      "two\rlines",
      "\rstarts and ends with a line break\r",
      "Ünïcödé ✓ 日本 ¶",
      "",
      "plain",
  };
  products.DisposeItems();
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Each value passes through three columns: the name holds value i, the group i + 1 and the
    // spec i + 3, wrapping at 13. Row 12 has values 12, 0 and 2. The empty value thus lands once
    // in each column, including the last of a line, in row 8.
    AddProduct(("H-" + std::to_string(i)).c_str(), values[i].c_str(), 2, values[(i + 1) % values.size()].c_str());
    auto* row = static_cast<CPriceObjImport*>(products.NthItem(long(i) + 1));
    row->SetSpec(CString(values[(i + 3) % values.size()].c_str()));
  }
  struct Case {
    unsigned char delimiter, replacement, title;
  };
  // 0xB6 is ¶, a delimiter of two bytes in UTF-8 that also occurs inside one of the values. With
  // replacement 0 the line breaks have to survive inside the quotes.
  const Case cases[] = {{'\t', 0xAC, 1}, {',', 0xAC, 0}, {';', 0xA7, 1}, {',', 0, 1}, {0xB6, 0xAC, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("delimiter " + std::to_string(c.delimiter) + ", replacement " + std::to_string(c.replacement));
    MakeDefExportSeq(&sequence);
    Choose({1, 2, 7, 8});
    sequence.delimiter = c.delimiter;
    sequence.lineBreakReplacement = c.replacement;
    sequence.quoteAll = 1;
    sequence.titleRow = c.title;
    auto d = MakeDialog();
    const std::string text = d->GetPane()->MakeExportText();
    EXPECT_TRUE(d->GetPane()->GetLosses().empty());
    // Starts at -1 so that a count left unset cannot pass for 0.
    long refused = -1;
    std::vector<std::map<short, std::string>> rows = ImportBack(text, sequence, 4, &refused);
    EXPECT_EQ(refused, 0);
    // The import takes the title row for an ordinary record, so it is dropped before the rows are
    // matched with the values.
    if (c.title && !rows.empty()) rows.erase(rows.begin());
    ASSERT_EQ(rows.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(rows[i].at(1), "H-" + std::to_string(i));
      EXPECT_EQ(rows[i].at(2), values[i]);
      EXPECT_EQ(rows[i].at(3), values[(i + 1) % values.size()]);
      EXPECT_EQ(rows[i].at(4), values[(i + 3) % values.size()]);
    }
  }
}

TEST_F(ExportTest, TheValuesAFileCannotCarryAreCountedAndNamedWhenItIsWritten) {
  // Besides the three products: a name ending in a blank (the import trims
  // it) and one holding the character that stands for line breaks.
  AddProduct("N-4", "Nut ", 1, "Fixings");
  AddProduct("W-5", "Washer ¬ flat", 1, "Fixings");
  struct Case {
    const char* what;
    unsigned char delimiter, replacement, quote;
    std::vector<ExportLoss> losses;  // line, field
  };
  const Case cases[] = {
      {"tab, quoted", '\t', 0xAC, 1, {{5, 2}, {6, 2}}},
      {"comma, quoted", ',', 0xAC, 1, {{5, 2}, {6, 2}}},
      {"tab, unquoted", '\t', 0xAC, 0, {{5, 2}, {6, 2}}},
      {"comma, unquoted: the delimiter in a value", ',', 0xAC, 0, {{4, 2}, {5, 2}, {6, 2}}},
      {"a letter for delimiter", 'x', 0xAC, 0, {{3, 2}, {4, 7}, {5, 2}, {5, 7}, {6, 2}, {6, 7}}},
      {"no replacement, unquoted: the line break is lost", '\t', 0, 0, {{3, 2}, {5, 2}}},
      {"no replacement, quoted: the line break stays in the quotes", '\t', 0, 1, {{5, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeDefExportSeq(&sequence);
    Choose({2, 7});
    sequence.delimiter = c.delimiter;
    sequence.lineBreakReplacement = c.replacement;
    sequence.quoteAll = c.quote;
    auto d = MakeDialog();
    // Making the text is what fills the losses, so it comes before they are asked for.
    d->GetPane()->MakeExportText();
    EXPECT_EQ(d->GetPane()->GetLosses(), c.losses);
  }

  // Written: the user is told how many and which.
  MakeDefExportSeq(&sequence);
  Choose({2, 7});
  sequence.delimiter = ',';
  auto d = MakeDialog();
  const auto out = folder / "Lossy.txt";
  user.steps.push_back([&](CWindow* front) {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(out));
    Press(front, 1);
  });
  // The message about losses comes after the file is saved and before DoModalDialog returns, so it
  // needs a step of its own to close it.
  user.steps.push_back([&](CWindow* front) {
    EXPECT_NE(front, d->GetWindow());
    user.seen.push_back(Texts(front));
    PostReturn();
  });
  EXPECT_EQ(d->DoModalDialog(cmdOK), cmdOK);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(FileBytes(out).substr(0, 11), "Name,Group\n");
  ASSERT_EQ(user.seen.size(), 1u);
  const std::string& said = user.seen[0];
  EXPECT_NE(said.find(" 3 "), std::string::npos) << said;
  for (const char* named : {"Name on line 4", "Name on line 5", "Name on line 6"})
    EXPECT_NE(said.find(named), std::string::npos) << said;

  // Many: as many named as the message holds, the rest counted.
  for (int i = 0; i < 40; ++i) AddProduct(("M-" + std::to_string(i)).c_str(), "Bolt, hex", 1, "");
  auto many = MakeDialog();
  many->GetPane()->MakeExportText();
  ASSERT_EQ(many->GetPane()->GetLosses().size(), 43u);
  user.steps.push_back([&](CWindow* front) {
    user.seen.push_back(Texts(front));
    PostReturn();
  });
  many->GetPane()->TellLosses();
  EXPECT_TRUE(user.steps.empty());
  ASSERT_EQ(user.seen.size(), 2u);
  const std::string& manySaid = user.seen[1];
  EXPECT_NE(manySaid.find(" 43 "), std::string::npos) << manySaid;
  EXPECT_NE(manySaid.find("Name on line 4, Name on line 5"), std::string::npos) << manySaid;
  EXPECT_NE(manySaid.find(" more."), std::string::npos) << manySaid;

  // A file that carries every value says nothing more.
  MakeDefExportSeq(&sequence);
  // Leaving out the name leaves out every lossy value: the codes and groups hold no tab, line
  // break, ¬ or blank at the end.
  Choose({1, 7});
  auto plain = MakeDialog();
  const std::size_t before = user.seen.size();
  user.steps.push_back([&](CWindow* front) {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(folder / "Codes.txt"));
    Press(front, 1);
  });
  EXPECT_EQ(plain->DoModalDialog(cmdOK), cmdOK);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(user.seen.size(), before);
}

TEST_F(ExportTest, ClicksTickAndUntickFieldsKeepingTheirOrder) {
  const std::size_t saveDialogs = plat::FileDialogsShown().size();
  auto d = MakeDialog();
  CExportPane* pane = d->GetPane();
  // Rows are the 17 product fields.
  EXPECT_EQ(pane->GetRowCount(), kProductFieldCount);
  user.steps.push_back([&](CWindow*) {
    for (short field : {2, 7, 1, 15}) ClickField(pane, field);
  });
  // The result is checked in a step after the clicks, since posted clicks are handled once the
  // step that posted them has returned.
  user.steps.push_back([&](CWindow*) {
    EXPECT_EQ(Chosen(pane->GetSequence()), (std::vector<int>{2, 7, 1, 15}));
    EXPECT_EQ(Sample(d.get()), "NameäGroupäCodeäTax Codes");
    ClickField(pane, 2);  // the first of the chosen: the others move up in order
  });
  user.steps.push_back([&](CWindow* front) {
    EXPECT_EQ(Chosen(pane->GetSequence()), (std::vector<int>{7, 1, 15}));
    // The quote box renews the sample.
    Press(front, kExportQuoteItem);
  });
  user.steps.push_back([&](CWindow* front) {
    EXPECT_EQ(Sample(d.get()), "\"Group\"ä\"Code\"ä\"Tax Codes\"");
    Snap(d.get(), "vq-export-dialog.png");
    Press(front, 2);  // Cancel
  });
  EXPECT_EQ(d->DoModalDialog(cmdOK), cmdCancel);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(Chosen(sequence), std::vector<int>{}) << "the caller's sequence is its own";
  EXPECT_EQ(plat::FileDialogsShown().size(), saveDialogs);
}

TEST_F(ExportTest, FieldsTheUserMayNotSeeAreNeverChosenNorWritten) {
  SetRights(kCostFunction, 0);
  // A sequence stored by someone who may see costs.
  Choose({1, 3, 2});
  auto d = MakeDialog();
  CExportPane* pane = d->GetPane();
  EXPECT_FALSE(pane->CanSeeField(3, false));
  EXPECT_FALSE(pane->CanSeeField(5, false));
  EXPECT_TRUE(pane->CanSeeField(4, false));
  EXPECT_EQ(Sample(d.get()), "CodeäName");
  EXPECT_EQ(pane->MakeExportText(), "Code\tName\nC-1\tCable\nB-2\tBox¬large\nS-3\tScrew \"M4\", steel");

  user.steps.push_back([&](CWindow*) { ClickField(pane, 3); });  // cost: refused
  user.steps.push_back([&](CWindow* front) {
    // The refusal is explained.
    EXPECT_NE(front, d->GetWindow());
    user.seen.push_back(Texts(front));
    PostReturn();
  });
  // A field the user may see is still accepted after the refusal. It goes behind the stored ones,
  // counting the hidden cost: {1, 3, 2} becomes {1, 3, 2, 8}.
  user.steps.push_back([&](CWindow*) { ClickField(pane, 8); });
  user.steps.push_back([&](CWindow* front) {
    Snap(d.get(), "vq-export-dialog-no-costs.png");
    Press(front, 2);
  });
  EXPECT_EQ(d->DoModalDialog(cmdOK), cmdCancel);
  EXPECT_TRUE(user.steps.empty());
  // The stored cost stays in the sequence, for a user who may see it.
  EXPECT_EQ(Chosen(pane->GetSequence()), (std::vector<int>{1, 3, 2, 8}));
  ASSERT_EQ(user.seen.size(), 1u);
  EXPECT_NE(user.seen[0].find("right to see"), std::string::npos) << user.seen[0];
}

TEST_F(ExportTest, ATranslatorRunSaysNoModuleCanRunYet) {
  CMultiObjTrans run(2601, kProductsTransKind);
  run.AddObjectList(&products);
  // This product is already in the list just added and is counted again: 3 + 1 = 4.
  run.AddObject(static_cast<CDBObject*>(products.NthItem(1)));
  EXPECT_EQ(run.GetNumRecords(), 4);
  EXPECT_FALSE(CMultiObjTrans::CanRun());
  user.steps.push_back([&](CWindow* front) {
    user.seen.push_back(Texts(front));
    PostReturn();
  });
  // The run shows its message and returns false, so the queued step has to close that alert before
  // the call can come back.
  EXPECT_FALSE(run.DoExport());
  EXPECT_TRUE(user.steps.empty());
  ASSERT_EQ(user.seen.size(), 1u);
  EXPECT_NE(user.seen[0].find(ListText(2049, 1)), std::string::npos) << user.seen[0];
}

}  // namespace c_export_test
}  // namespace uitest

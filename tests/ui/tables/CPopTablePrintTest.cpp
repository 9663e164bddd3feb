// A sortable list printed to a PDF: pages of the table's rows with the
// header strip above them and the page number below on every page.

#include <cairo.h>

#include <filesystem>

#include "framework/documents/CPrintable.h"
#include "framework/documents/CPrinter.h"
#include "tests/framework/views/PanoramaDoc.h"
#include "tests/platform/print/PrintFixture.h"
#include "tests/ui/UiFixture.h"
#include "tests/ui/tables/ListTableFixture.h"

namespace uitest {
namespace c_pop_table_print_test {

class CPopTablePrintTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    folder = printtest::NewPrintFolder("vq-list");
    ASSERT_FALSE(folder.empty());
    printtest::UseNoPrinters();
  }
  void TearDown() override {
    if (table) table->SetObjectList(nullptr);
    list.DisposeItems();
    plat::ClearPrintScript();
    plat::SetPrintSpooler({});
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    UiTest::TearDown();
  }
  std::filesystem::path folder;
  ListTable* table = nullptr;
  CObjectList list{true, false, false, false};
};

TEST_F(CPopTablePrintTest, EveryPageHasTheHeadersAboveAndItsNumberBelow) {
  CWindow* w = PlainWindow();
  for (int i = 0; i < 100; ++i) list.Append(new Named("Row " + std::to_string(i), i));
  table = new ListTable(0, w, 10, w, w, 400, 250, 10, 28, sizFIXEDLEFT, sizFIXEDTOP, 0, 0);
  const PopTableColDef defs[] = {{1, 150}, {2, 150}};
  table->DefineColumns(2, defs);
  table->SetObjectList(&list);
  PanoramaDoc doc(table);
  CPrinter printer(&doc, nullptr);
  doc.printer = &printer;
  // Paper of 672 × 772 points with half-inch margins: pages of 600 × 700,
  // 664 of them for rows of 19: 100 rows take 3 pages.
  plat::ScriptPageSetupDialog({.accept = true, .paperWidth = 672, .paperHeight = 772});
  ASSERT_TRUE(printer.DoPageSetup());
  const std::filesystem::path pdf = folder / "List.pdf";
  plat::ScriptPrintDialog({.accept = true, .pdfPath = pdf.string()});
  printer.DoPrint();

  const auto info = printtest::ReadPdfInfo(pdf);
  ASSERT_EQ(info.pages, 3);
  EXPECT_FALSE(table->IsPrinting());

  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::filesystem::path stem = folder / ("page" + std::to_string(page));
    const std::string command = "pdftoppm -r 72 -png -singlefile -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " '" + pdf.string() + "' '" + stem.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    cairo_surface_t* png = cairo_image_surface_create_from_png((stem.string() + ".png").c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    auto inkedRows = [&](int top, int bottom, int left, int right) {
      int n = 0;
      for (int y = top; y < bottom; ++y) {
        const auto* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
        for (int x = left; x < right; ++x) {
          const plat::UInt32 px = reinterpret_cast<const plat::UInt32*>(row)[x] & 0xFFFFFF;
          if (((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF) < 3 * 0xC0) ++n;
        }
      }
      return n;
    };
    // The page's drawing starts 36 points in. The header strip lies 10 to
    // 28 down, its line along the bottom; the footer's baseline is the
    // printed height (700 - 36) + 18 - 3 down, centred on the page.
    EXPECT_GT(inkedRows(36 + 10, 36 + 28, 36 + 10, 36 + 410), 0) << "the header strip";
    const int baseline = 36 + 664 + 15;
    EXPECT_GT(inkedRows(baseline - 8, baseline + 1, 36 + 280, 36 + 320), 0) << "the footer";
    EXPECT_EQ(inkedRows(baseline - 8, baseline + 1, 36, 36 + 250), 0) << "centred";
    EXPECT_EQ(inkedRows(baseline + 3, baseline + 12, 36, 636), 0) << "nothing below the footer";
    cairo_surface_destroy(png);
  }
}

}  // namespace c_pop_table_print_test
}  // namespace uitest

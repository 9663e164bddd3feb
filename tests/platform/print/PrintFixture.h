#pragma once
// A print session with default settings and page format, a temporary
// folder for the PDFs, a stand-in printing system with no printers, and
// pdfinfo to read back what was printed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/print/Printing.h"

namespace printtest {

struct PdfInfo {
  int pages = -1;
  std::string pageSize;  // "500 x 400 pts", as pdfinfo says it
};

// Runs pdfinfo on a file of ours (the path is a temporary one we made).
inline PdfInfo ReadPdfInfo(const std::filesystem::path& pdf) {
  PdfInfo info;
  const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return info;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    std::string s(line);
    if (s.rfind("Pages:", 0) == 0) info.pages = std::atoi(s.c_str() + 6);
    if (s.rfind("Page size:", 0) == 0) {
      const auto start = s.find_first_not_of(' ', 10);
      const auto end = s.find(" pts");
      if (start != std::string::npos && end != std::string::npos) info.pageSize = s.substr(start, end + 4 - start);
    }
  }
  pclose(out);
  return info;
}

// A new empty folder under the temporary folder for printed files; empty
// when none could be made.
inline std::filesystem::path NewPrintFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// No printers, whatever the machine has: the spooler lists none and refuses
// every job.
inline void UseNoPrinters() {
  plat::SetPrintSpooler({[](std::string*) { return std::vector<std::string>{}; },
                         [](const std::string&, const std::filesystem::path&, const std::string&, plat::UInt32) {
                           return plat::OSStatus(plat::kPMGeneralError);
                         }});
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = NewPrintFolder("vq-print");
    ASSERT_FALSE(folder.empty());
    UseNoPrinters();
    ASSERT_EQ(plat::PMCreateSession(&session), plat::noErr);
    ASSERT_EQ(plat::PMCreatePageFormat(&format), plat::noErr);
    ASSERT_EQ(plat::PMCreatePrintSettings(&settings), plat::noErr);
    plat::PMSessionDefaultPageFormat(session, format);
    plat::PMSessionDefaultPrintSettings(session, settings);
  }
  void TearDown() override {
    plat::PMRelease(session);
    plat::PMRelease(format);
    plat::PMRelease(settings);
    plat::ClearPrintScript();
    plat::SetPrintSpooler({});
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  std::filesystem::path ToFile(const std::string& name) {
    const std::filesystem::path pdf = folder / name;
    EXPECT_EQ(plat::PMSessionSetDestination(session, settings, plat::kPMDestinationFile, pdf.string()), plat::noErr);
    return pdf;
  }

  // Begins and ends `pages` pages, each drawn by `draw(page)`.
  template <typename Draw>
  plat::OSStatus PrintPages(int pages, Draw draw) {
    if (plat::OSStatus err = plat::PMSessionBeginDocument(session, settings, format)) return err;
    for (int page = 1; page <= pages; ++page) {
      if (plat::PMSessionBeginPage(session, format, nullptr) != plat::noErr) break;
      plat::GrafPtr port = nullptr;
      plat::GrafPtr saved = plat::GetPort();
      EXPECT_EQ(plat::PMSessionGetGraphicsContext(session, &port), plat::noErr);
      plat::SetPort(port);
      draw(page);
      plat::SetPort(saved);
      plat::PMSessionEndPage(session);
    }
    return plat::PMSessionEndDocument(session);
  }
  plat::OSStatus PrintPages(int pages) {
    return PrintPages(pages, [](int) {});
  }

  std::size_t FilesInFolder() const {
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
  }

  std::filesystem::path folder;
  plat::PMPrintSession session = nullptr;
  plat::PMPageFormat format = nullptr;
  plat::PMPrintSettings settings = nullptr;
};

}  // namespace printtest

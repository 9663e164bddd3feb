#pragma once
// The real program run headless as a child process, from a copy of its own
// in a folder of the test's, with a home folder there and an answers file.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace headlessprogram {

namespace fs = std::filesystem;

class HeadlessProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vq-program-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // The program's home folder is the one that holds it: a copy of its
    // own keeps the files a run makes inside the test's folder.
    fs::create_directories(folder / "app");
    program = folder / "app" / "vendiquill";
    std::error_code ec;
    fs::create_hard_link(VQ_PROGRAM, program, ec);
    if (ec) fs::copy_file(VQ_PROGRAM, program, ec);
    ASSERT_FALSE(ec) << ec.message();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // The program run headless in the test's folder with the answers file;
  // its status, and standard output and error together.
  int Run(const std::string& answers, std::string* said) {
    std::ofstream(folder / "answers.txt") << answers;
    const std::string line = "cd '" + folder.string() + "' && env -u XDG_DATA_HOME -u XDG_STATE_HOME HOME='" +
                             (folder / "home").string() + "' VENDIQUILL_HEADLESS=1 VENDIQUILL_ANSWERS='" +
                             (folder / "answers.txt").string() + "' '" + program.string() + "' 2>&1";
    FILE* out = ::popen(line.c_str(), "r");
    if (!out) return -1;
    char buf[256];
    while (std::fgets(buf, sizeof buf, out)) *said += buf;
    const int status = ::pclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path folder;
  fs::path program;
};

}  // namespace headlessprogram

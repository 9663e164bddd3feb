// The real program, headless, with the answers file a run by hand names: a
// file it understands lets the run go on; one it does not stops the run
// before it starts, naming the line, with the usage status.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace run_answers_program_test {

namespace fs = std::filesystem;

class RunAnswersProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vq-answers-XXXXXX").string();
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

TEST_F(RunAnswersProgram, AFileUnderstoodLetsTheRunGoOnAndOneNotUnderstoodStopsIt) {
  std::string said;
  EXPECT_EQ(Run("hold shift\ndialog 2115\n  item 5 \"100\"\n  button 1\nalert 2\n", &said), 0) << said;
  EXPECT_TRUE(fs::exists(folder / "screen.png")) << said;
  fs::remove(folder / "screen.png");

  // A value the dialog cannot take: no one can mend it, so the dialog is
  // cancelled, and the start with it, rather than waiting for input.
  said.clear();
  EXPECT_EQ(Run("hold shift\ndialog 2115\n  item 5 \"x\"\n  button 1\n", &said), 0) << said;
  EXPECT_NE(said.find("dialog 2115 did not take its answer; it is cancelled"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(folder / "screen.png")) << said;

  said.clear();
  EXPECT_EQ(Run("dialog 2115\n  press 1\n", &said), 2) << said;
  EXPECT_NE(said.find("VENDIQUILL_ANSWERS: " + (folder / "answers.txt").string() +
                      ", line 2: \"press\" is not an answer (alert, dialog, item, button, hold)"),
            std::string::npos)
      << said;
  EXPECT_FALSE(fs::exists(folder / "screen.png")) << "the run did not start";
}

}  // namespace run_answers_program_test

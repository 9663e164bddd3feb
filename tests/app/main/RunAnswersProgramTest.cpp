// The real program, headless, with the answers file a run by hand names: a
// file it understands lets the run go on; one it does not stops the run
// before it starts, naming the line, with the usage status.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/main/HeadlessProgram.h"

namespace run_answers_program_test {

namespace fs = std::filesystem;

using RunAnswersProgram = headlessprogram::HeadlessProgramTest;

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

/*
 * Checks where error entries go when there is no log window: to a file below the user's state
 * folder, one after another, each followed by a separator line and the time. The fixture points
 * XDG_STATE_HOME at a folder of its own, and the test writes entries by text, by string list and
 * from a thread, then walks the file from start to end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "framework/core/LogWindow.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace log_window_test {

// Without a log window the entries go to the file in the user's state
// folder, here a folder of the test's own.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old value is copied before setenv, which may invalidate the pointer. The flag keeps a
    // variable that was unset apart from one that was empty.
    const char* old = std::getenv("XDG_STATE_HOME");
    if (old) saved = old;
    hadOld = old != nullptr;
    // The process id keeps test programs running at the same time out of each other's folder.
    state = std::filesystem::path(::testing::TempDir()) / ("vq-state-" + std::to_string(::getpid()));
    std::filesystem::remove_all(state);
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    plat::ClearResources();
  }
  void TearDown() override {
    if (hadOld) setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
    std::filesystem::remove_all(state);
    plat::ClearResources();
  }
  std::string LogText() {
    std::ifstream in(ErrorLogFile());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::filesystem::path state;
  std::string saved;
  bool hadOld = false;
};

TEST_F(LogFileTest, EntriesGoToTheStateFolderEachWithItsTrailer) {
  EXPECT_EQ(ErrorLogFile(), state / "vendiquill" / "errors.log");
  plat::AddResource({FourCC("STR#"), 2002, "", {"", "The mail server did not answer."}});
  LogWindowError(std::string_view("Saving failed."));
  // Strings of a list are counted from 1, so 2 picks the sentence after the empty string.
  LogWindowErrorString(2002, 2);
  // From a worker while no application runs: straight to the file.
  std::thread([] { LogWindowError(std::string_view("From a worker.")); }).join();
  // An entry is cut to 255 characters.
  LogWindowError(std::string_view(std::string(300, 'x')));

  const std::string text = LogText();
  const std::string line = "\n" + std::string(39, '_') + "\n";
  // Position in the text, moved past entry, separator and time in turn. The time varies, so it is
  // skipped up to its line end; having to finish exactly at the end of the text rules out extra
  // output.
  std::size_t at = 0;
  const std::vector<std::string> entries{"Saving failed.", "The mail server did not answer.", "From a worker.",
                                        std::string(255, 'x')};
  for (const std::string& entry : entries) {
    SCOPED_TRACE(entry.substr(0, 20));
    ASSERT_EQ(text.compare(at, entry.size(), entry), 0) << text.substr(at, 40);
    at += entry.size();
    ASSERT_EQ(text.compare(at, line.size(), line), 0);
    at += line.size();
    at = text.find('\n', at) + 1;  // the time of day
  }
  EXPECT_EQ(at, text.size());
  EXPECT_EQ(LogTrailer('\r').size(), 1 + 39 + 1 + 8 + 1u);
}

}  // namespace log_window_test

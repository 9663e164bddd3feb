/*
 * Checks trimming, prefix removal, splitting at a delimiter and finding file extensions. Most
 * tests run a table of cases, and functions that change their argument get a fresh copy of the
 * text each time. One test instead runs several threads at once, to show that results are not
 * shared between callers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "util/text/FileExtension.h"
#include "util/text/TrimText.h"

namespace trim_text_test {

TEST(TrimTextTest, TrimRemovesBlanksAtBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  // Space, tab, carriage return and line feed count as blanks, but only at the ends. The two bytes
  // of é are both above 0x7F and must survive, which a test on signed characters could get wrong.
  const Case cases[] = {
      {" \t\r\nabc \r\n", "abc"},
      {"a b\tc", "a b\tc"},
      {" \t\r\n", ""},
      {"", ""},
      {"\xC3\xA9 ", "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(static_cast<const char*>(TrimString(CString(c.text.c_str())))), c.trimmed) << c.text;
    std::string buffer = c.text;
    // The result is the start of the caller's own buffer even when blanks led the text, so what
    // remains has to be moved to the front.
    EXPECT_EQ(Trim(buffer.data()), buffer.data());
    EXPECT_EQ(std::string(buffer.c_str()), c.trimmed) << c.text;
  }
}

// Receiving threads trim header lines at the same time: each must get its
// own text back, never another thread's.
TEST(TrimTextTest, TrimStringAnswersEachCallerItsOwnText) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  // Each thread counts in its own element, and the counts are read only after the joins, so no
  // lock is needed.
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      const std::string mine = "thread " + std::to_string(t);
      const CString padded(("  " + mine + "\r\n").c_str());
      for (int i = 0; i < kRounds; ++i) {
        const CString trimmed = TrimString(padded);
        // Yielding between the call and the comparison gives the other threads a chance to
        // overwrite a result that was shared.
        std::this_thread::yield();
        if (std::string(static_cast<const char*>(trimmed)) != mine) ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(TrimTextTest, RemovePrefixOnlyWhenTheTextBeginsWithIt) {
  struct Case {
    std::string text;
    const char* prefix;
    std::string result;
  };
  const Case cases[] = {
      {"Re: Prices", "Re: ", "Prices"},
      {"re: Prices", "Re: ", "re: Prices"},  // bytes, not letters
      {"Re", "Re: ", "Re"},
      {"Prices", "", "Prices"},
      {"Re: ", "Re: ", ""},
  };
  for (const Case& c : cases) {
    std::string buffer = c.text;
    RemovePrefix(buffer.data(), c.prefix);
    EXPECT_EQ(std::string(buffer.c_str()), c.result) << c.text;
  }
}

TEST(TrimTextTest, FillToDelimOrLenSplitsAtTheDelimiter) {
  struct Case {
    const char* source;
    long size;
    std::string destination;
    long position;  // in the source, of what is answered
  };
  // The size includes the terminating zero: with size 2 only "a" fits, yet the answer is still
  // position 3, just after the comma.
  const Case cases[] = {
      {"ab,cd", 2, "a", 3},     // the rest before the delimiter is passed over
      {",cd", 9, "", 1},        // starts with the delimiter
      {"", 9, "", 0},           // the source itself
      {"abcd", 9, "abcd", 4},   // its terminating zero
      {"ab,cd,ef", 9, "ab", 3},  // the first delimiter only
  };
  for (const Case& c : cases) {
    char destination[16];
    // With no zero in the buffer beforehand, the comparison below relies on the function writing
    // its own terminator.
    std::fill(std::begin(destination), std::end(destination), 'z');
    const char* next = FillToDelimOrLen(destination, c.source, ',', c.size);
    EXPECT_EQ(std::string(destination), c.destination) << c.source;
    EXPECT_EQ(next - c.source, c.position) << c.source;
  }
}

TEST(TrimTextTest, FileExtensionsFollowTheLastFullStop) {
  struct Case {
    const char* name;
    bool has;
    const char* extension;
  };
  // A full stop at the very start makes no extension, while one at the very end gives "." alone.
  const Case cases[] = {{".profile", false, ""}, {"report.txt", true, ".txt"}, {"a.", true, "."},
                        {"archive.tar.gz", true, ".gz"}, {"plain", false, ""}};
  for (const Case& c : cases) {
    // The old content shows that the output is emptied when there is no extension.
    CString extension("old");
    EXPECT_EQ(GetFileExtension(c.name, extension), c.has) << c.name;
    EXPECT_STREQ(extension, c.extension) << c.name;
  }
}

}  // namespace trim_text_test

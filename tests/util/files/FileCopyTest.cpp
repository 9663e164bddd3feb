/*
 * Checks copying between files and between open forks, and reading a whole file into a handle, on
 * real files in a test folder. The copy by specification must carry over contents and Finder
 * information, refuse a destination that exists, and clear up after a write that fails halfway.
 * The copy by reference numbers works on forks the caller has opened and positioned, and the
 * caller closes them.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>

#include "framework/core/CException.h"
#include "platform/files/FileTestFolder.h"
#include "platform/memory/Memory.h"
#include "util/files/FileCopy.h"

namespace file_copy_test {

class FileCopyTest : public FileTestFolder {};

TEST_F(FileCopyTest, CopiesDataTypeCreatorAndFlags) {
  std::string data;
  for (int i = 0; i < 25000; ++i) data += char('a' + i % 26);  // several copy pieces
  WriteText(docs / "Source.cus", data);
  const plat::FSSpec source = SpecOf(docs / "Source.cus");
  plat::FInfo info;
  info.fdType = FourCC("Cust");
  info.fdCreator = FourCC("vCus");
  info.fdFlags = 0x0100;
  info.fdLocation = {10, 20};
  ASSERT_EQ(plat::FSpSetFInfo(source, info), plat::noErr);

  const plat::FSSpec copy = SpecOf(docs / "Copy.cus");
  CopyFile(source, copy);
  EXPECT_EQ(ReadText(docs / "Copy.cus"), data);
  plat::FInfo copied;
  ASSERT_EQ(plat::FSpGetFInfo(copy, &copied), plat::noErr);
  EXPECT_EQ(copied, info);
  EXPECT_FALSE(HasResFork(copy));

  // ReadFile makes the handle and the caller disposes of it. An empty file gives a handle of size
  // 0, while a missing one throws.
  Handle whole = ReadFile(copy);
  EXPECT_EQ(std::string(*whole, std::size_t(plat::GetHandleSize(whole))), data);
  plat::DisposeHandle(whole);

  WriteText(docs / "Empty", "");
  Handle none = ReadFile(SpecOf(docs / "Empty"));
  EXPECT_EQ(plat::GetHandleSize(none), 0);
  plat::DisposeHandle(none);
  EXPECT_THROW(ReadFile(SpecOf(docs / "Missing")), CException);
}

TEST_F(FileCopyTest, AnExistingDestinationIsLeftAlone) {
  WriteText(docs / "a", "new");
  WriteText(docs / "b", "precious");
  try {
    CopyFile(SpecOf(docs / "a"), SpecOf(docs / "b"));
    // ADD_FAILURE only records the failure, so the check of the destination's contents below still
    // runs.
    ADD_FAILURE() << "copying over an existing file should fail";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), plat::dupFNErr);
  }
  EXPECT_EQ(ReadText(docs / "b"), "precious");
}

// A write that fails halfway (here the file-size limit stands in for a
// full disk) leaves no half-copied destination behind.
TEST_F(FileCopyTest, AHalfCopiedDestinationIsDeleted) {
  WriteText(docs / "big", std::string(64 * 1024, 'z'));
  // A write past the limit raises SIGXFSZ, which by default ends the process. When it is ignored
  // the write returns an error instead, and CopyFile can throw.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered, so the process may raise it again. The 64 KB source cannot fit
  // into 16 KB, so the copy must fail.
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    CopyFile(SpecOf(docs / "big"), SpecOf(docs / "copy"));
  } catch (const CException& e) {
    failed = true;
    EXPECT_NE(e.Code(), 0);
  }
  // The limit holds for the whole process, so it is lifted before the checks; otherwise later
  // writes could fail too.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(std::filesystem::exists(docs / "copy"));
  // The source was closed again: it can be opened for writing.
  plat::SInt16 refNum = 0;
  EXPECT_EQ(plat::FSpOpenDF(SpecOf(docs / "big"), plat::fsRdWrPerm, &refNum), plat::noErr);
  plat::FSClose(refNum);
}

TEST_F(FileCopyTest, OpenForksCopyFromTheMark) {
  WriteText(docs / "src", "0123456789");
  WriteText(docs / "dst", "");
  plat::SInt16 in = 0, out = 0;
  ASSERT_EQ(plat::FSpOpenDF(SpecOf(docs / "src"), plat::fsRdPerm, &in), plat::noErr);
  ASSERT_EQ(plat::FSpOpenDF(SpecOf(docs / "dst"), plat::fsRdWrPerm, &out), plat::noErr);
  // From mark 4 six of the ten bytes remain to be copied. The destination still becomes ten bytes
  // long, so four zero bytes follow them.
  ASSERT_EQ(plat::SetFPos(in, plat::fsFromStart, 4), plat::noErr);
  CopyFile(in, out);
  plat::FSClose(in);
  plat::FSClose(out);
  // The destination gets the source's length; what lay before the mark was not copied.
  EXPECT_EQ(ReadText(docs / "dst"), std::string("456789") + std::string(4, '\0'));
}

}  // namespace file_copy_test

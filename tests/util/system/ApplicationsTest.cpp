// Finding processes and starting program files: directly, never through a
// shell, and only executable regular files.

#include "util/system/Applications.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/files/FileTestFolder.h"
#include "platform/files/Files.h"

namespace applications_test {

namespace fs = std::filesystem;

// Looks up processes by type and creator or by name, and launches real files from a temporary
// folder. This helper turns a thrown CException into its code, with 0 for no failure, so refusals
// can be compared as numbers. The launch test reads the started program's own output through a
// named pipe, which also makes it wait for that program.
short FailureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const CException& e) {
    return e.Code();
  }
  return 0;
}

TEST(Applications, ThisProgramIsFoundByCreatorAndOthersAreNot) {
  plat::ProcessSerialNumber self{0, plat::kCurrentProcess};
  plat::ProcessInfoRec before;
  // Type and signature belong to the whole process, so they are saved here and put back at the end
  // for the tests that follow.
  ASSERT_EQ(plat::GetProcessInformation(&self, &before), plat::noErr);
  plat::SetCurrentProcessSignature(kApplicationType, FourCC("vCus"));
  plat::SetCurrentProcessName("Vendiquill");
  plat::ProcessSerialNumber psn;
  std::string name;
  EXPECT_EQ(FindProcess(kApplicationType, FourCC("vCus"), &name, &psn), plat::noErr);
  EXPECT_TRUE(plat::IsCurrentProcess(psn));
  EXPECT_EQ(name, "Vendiquill");
  EXPECT_EQ(FindProcess(kApplicationType, FourCC("MSIE"), &name, &psn), plat::procNotFound);
  EXPECT_EQ(FindProcess(FourCC("FNDR"), FourCC("vCus"), &name, &psn), plat::procNotFound);

  // A bundle matches by its name, case and accents ignored.
  plat::SetCurrentProcessSignature(kBundleType, FourCC("????"));
  plat::SetCurrentProcessName("Caf\xC3\xA9 Tools");
  // Here the name is the input of the search, where before it was filled in as a result. No
  // process has the creator "xxxx", so only the name can lead to the match with "Café Tools".
  name = "CAFE TOOLS";
  EXPECT_EQ(FindProcess(kApplicationType, FourCC("xxxx"), &name, &psn), plat::noErr);
  plat::SetCurrentProcessSignature(before.processType, before.processSignature);
  plat::SetCurrentProcessName("");
}

TEST(Applications, AnApplicationKnownOnlyByCreatorCannotBeFound) {
  plat::ProcessSerialNumber psn;
  EXPECT_EQ(FailureOf([&] { FindOrOpenApplication(FourCC("MOSS"), &psn); }), kNoApplicationError);
  EXPECT_EQ(gLastMessage, SpecifyMsg(kDataErrorList, kNoApplicationError));
}

class Launching : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    fs::create_directories(root / "Tools");
  }
  plat::FSSpec Spec(const fs::path& p) {
    plat::FSSpec spec;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_EQ(plat::PathToFSSpec(p, &spec), plat::noErr);
    return spec;
  }
};

TEST_F(Launching, AProgramStartsInItsFolderWithItsArgumentsAsTheyStand) {
  const fs::path fifo = root / "said";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path program = root / "Tools" / "Report Tool";
  // The script prints its working folder and then each argument on a line of its own, so an
  // argument that had been split at "b;c" would show as extra lines.
  std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > '" << fifo.string() << "'\n";
  fs::permissions(program, fs::perms::owner_all);
  LaunchApplication(Spec(program), {"$(touch hacked)", "a b;c"});
  // Blocks until the program has written its line: no sleep involved.
  std::ifstream in(fifo);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{(root / "Tools").string(), "$(touch hacked)", "a b;c"}));
  // If a shell had read the first argument, touch would have created this file in the program's
  // working folder.
  EXPECT_FALSE(fs::exists(root / "Tools" / "hacked"));
}

TEST_F(Launching, OnlyExecutableRegularFilesStart) {
  const fs::path plain = root / "notes.txt";
  std::ofstream(plain) << "#!/bin/sh\n";
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(FailureOf([&] { LaunchApplication(Spec(plain)); }), plat::permErr);
  // A folder normally has execute permission too, so the permission bits alone are not enough to
  // decide.
  EXPECT_EQ(FailureOf([&] { LaunchApplication(Spec(root / "Tools")); }), plat::permErr);
  plat::FSSpec missing;
  // Made without the Spec helper, which expects the path to exist and would report a failure here.
  plat::FSMakeFSSpec(0, 0, (root / "Tools" / "gone").string(), &missing);
  EXPECT_NE(FailureOf([&] { LaunchApplication(missing); }), 0);
}

}  // namespace applications_test

// The checked opening of plug-in files, and reading a resource file through
// the descriptor it hands back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/PluginFiles.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "tests/platform/files/FileTestFolder.h"

namespace plugin_files_test {

namespace fs = std::filesystem;
using plat::FourCC;

class PluginFiles : public FileTestFolder {
 protected:
  // The modes are set with chmod because the umask affects those given at creation. Tests that
  // change one property rely on everything else being acceptable: folder 0755, file 0644.
  void SetUp() override {
    FileTestFolder::SetUp();
    folder = root / "Plug-ins";
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    // A resource file of our form holding one string list.
    const plat::SInt16 ref = plat::NewResourceFile(folder / "Good.vntx", FourCC("VNtx"), FourCC("VQpl"));
    plat::AddFileResource(ref, plat::Resource{FourCC("STR#"), 128, "", {"from the plug-in"}});
    ASSERT_EQ(plat::CloseResFile(ref), plat::noErr);
    ::chmod((folder / "Good.vntx").c_str(), 0644);
  }
  fs::path folder;
};

TEST_F(PluginFiles, ACheckedFileIsReadThroughItsDescriptor) {
  plat::PluginFile file;
  // The count belongs to the process, not to this test, so only its increase by one is checked.
  const long before = plat::PluginOpenCount();
  ASSERT_EQ(plat::OpenPluginFile(folder, "Good.vntx", &file), plat::noErr);
  EXPECT_EQ(plat::PluginOpenCount(), before + 1);
  ASSERT_TRUE(file.IsOpen());
  // The file's name now leads elsewhere: what was checked is still what is read.
  fs::rename(folder / "Good.vntx", folder / "Moved.vntx");
  // The old name now holds a different file. Opening by name again would find "replaced" and fail
  // as a resource file, so the string read below can only come from the descriptor.
  std::ofstream(folder / "Good.vntx") << "replaced";

  const plat::SInt16 ref = plat::OpenResourceFile(file.Descriptor());
  ASSERT_GT(ref, plat::kApplicationResFile);
  EXPECT_EQ(plat::IndString(128, 1), "from the plug-in");
  // Read-only: nothing can be written back through it.
  EXPECT_EQ(plat::AddFileResource(ref, plat::Resource{FourCC("STR#"), 129, "", {"x"}}), plat::wrPermErr);
  EXPECT_EQ(plat::CloseResFile(ref), plat::noErr);
  // The list was reachable only through that file, so once it is closed the lookup gives an empty
  // string.
  EXPECT_EQ(plat::IndString(128, 1), "");
  // The descriptor stays the caller's, open.
  EXPECT_NE(::fcntl(file.Descriptor(), F_GETFD), -1);
}

TEST_F(PluginFiles, FilesOthersCouldChangeAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* name;
    plat::PluginRefusal refusal;
  };
  // Each entry spoils one thing in an otherwise acceptable setup, so the reason reported can be
  // tied to it. Mode 0664 has the group's write bit (020), and 0646 has the others' bit (002)
  // without the group's. The lambdas look up the folder when they run, after the loop has rebuilt
  // it.
  const std::vector<Case> cases = {
      {"group-writable", [&] { ::chmod((folder / "Good.vntx").c_str(), 0664); }, "Good.vntx",
       plat::PluginRefusal::kPluginWritable},
      {"world-writable", [&] { ::chmod((folder / "Good.vntx").c_str(), 0646); }, "Good.vntx",
       plat::PluginRefusal::kPluginWritable},
      {"a link to a file outside",
       [&] {
         // The target is a regular file with mode 0644, which leaves the link itself as the only
         // ground for refusal.
         const fs::path outside = root / "docs" / "Outside.vntx";
         fs::copy_file(folder / "Good.vntx", outside, fs::copy_options::overwrite_existing);
         ::chmod(outside.c_str(), 0644);
         fs::create_symlink(outside, folder / "Link.vntx");
       },
       "Link.vntx", plat::PluginRefusal::kPluginLink},
      {"a folder", [&] { fs::create_directory(folder / "Sub.vntx"); }, "Sub.vntx",
       plat::PluginRefusal::kPluginNotRegular},
      // A pipe would hold a plain open up until someone wrote to it.
      {"a pipe", [&] { ASSERT_EQ(::mkfifo((folder / "Pipe.vntx").c_str(), 0644), 0); }, "Pipe.vntx",
       plat::PluginRefusal::kPluginNotRegular},
      {"a folder others may write", [&] { ::chmod(folder.c_str(), 0777); }, "Good.vntx",
       plat::PluginRefusal::kPluginFolderUnsafe},
      {"a link to a folder others may write",
       [&] {
         // The folder's path becomes a link and the loose mode sits on the target, so the check
         // has to judge the folder the link leads to.
         fs::rename(folder, root / "Real");
         ::chmod((root / "Real").c_str(), 0777);
         fs::create_directory_symlink(root / "Real", folder);
       },
       "Good.vntx", plat::PluginRefusal::kPluginFolderUnsafe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case may rename the folder or leave files in it, so each one starts from a rebuilt
    // fixture. The test framework's own closing TearDown then matches the last SetUp here.
    TearDown();
    SetUp();
    c.make();
    plat::PluginFile file;
    // Starting from the accepted value means a call that refuses without giving its reason fails
    // the comparison below.
    plat::PluginRefusal refusal = plat::PluginRefusal::kPluginAccepted;
    EXPECT_EQ(plat::OpenPluginFile(folder, c.name, &file, &refusal), plat::permErr);
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(plat::PluginRefusalText(refusal).empty());
  }
}

// The counterpart of the last refusal above: the link is made the same way but its target keeps
// mode 0755, so being a link does not rule out a folder, as it does a plug-in file.
TEST_F(PluginFiles, ALinkToASafeFolderLeadsToItsFiles) {
  fs::rename(folder, root / "Real");
  fs::create_directory_symlink(root / "Real", folder);
  plat::PluginFile file;
  EXPECT_EQ(plat::OpenPluginFile(folder, "Good.vntx", &file), plat::noErr);
  EXPECT_TRUE(plat::PluginFolderIsSafe(folder));
}

TEST_F(PluginFiles, AnotherUsersFileIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  // The mode stays 0644, so the owner is all that differs from the accepted file.
  ASSERT_EQ(::chown((folder / "Good.vntx").c_str(), 4242, 4242), 0);
  plat::PluginFile file;
  plat::PluginRefusal refusal = plat::PluginRefusal::kPluginAccepted;
  EXPECT_EQ(plat::OpenPluginFile(folder, "Good.vntx", &file, &refusal), plat::permErr);
  EXPECT_EQ(refusal, plat::PluginRefusal::kPluginOwner);
  // Root's own files are trusted as the user's are.
  ASSERT_EQ(::chown((folder / "Good.vntx").c_str(), 0, 0), 0);
  EXPECT_EQ(plat::OpenPluginFile(folder, "Good.vntx", &file, &refusal), plat::noErr);
  // Another user's folder could have its files swapped.
  ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
  // The file belongs to root again and was accepted just above, so this refusal comes from the
  // folder's owner alone.
  EXPECT_EQ(plat::OpenPluginFile(folder, "Good.vntx", &file, &refusal), plat::permErr);
  EXPECT_EQ(refusal, plat::PluginRefusal::kPluginFolderUnsafe);
}

TEST_F(PluginFiles, NamesAndMissingFilesAreErrorsNotRefusals) {
  struct Case {
    const char* name;
    plat::OSErr err;
  };
  const Case cases[] = {{"Missing.vntx", plat::fnfErr}, {"../Good.vntx", plat::bdNamErr}, {".hidden", plat::bdNamErr}};
  for (const Case& c : cases) {
    plat::PluginFile file;
    // Starts as a refusal to show that the call resets it. After an ordinary error the caller sees
    // the accepted value, so the error code, not the refusal, tells whether the file opened.
    plat::PluginRefusal refusal = plat::PluginRefusal::kPluginWritable;
    EXPECT_EQ(plat::OpenPluginFile(folder, c.name, &file, &refusal), c.err) << c.name;
    EXPECT_EQ(refusal, plat::PluginRefusal::kPluginAccepted) << c.name;
  }
  plat::PluginFile file;
  EXPECT_EQ(plat::OpenPluginFile(root / "none", "Good.vntx", &file), plat::fnfErr);
}

TEST_F(PluginFiles, DamagedOrOversizedResourceFilesAreRefusedWhole) {
  struct Case {
    const char* what;
    std::function<void(int fd)> fill;
  };
  const Case cases[] = {
      {"not our form", [](int fd) { ASSERT_EQ(::write(fd, "garbage", 7), 7); }},
      {"cut short",
       [&](int fd) {
         // Takes the valid file and drops its last three bytes, so the beginning is still well
         // formed and only the missing end can give it away.
         std::ifstream in(folder / "Good.vntx", std::ios::binary);
         const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         ASSERT_EQ(::write(fd, bytes.data(), bytes.size() - 3), ssize_t(bytes.size() - 3));
       }},
      // Never read into memory: a sparse file costs no disk.
      {"too large", [](int fd) { ASSERT_EQ(::ftruncate(fd, off_t(plat::kMaxDescriptorResFileBytes + 1)), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = folder / "Bad.vntx";
    // The open below has no O_TRUNC, so without this removal bytes from the previous case could
    // remain behind a shorter new content.
    fs::remove(path);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    c.fill(fd);
    EXPECT_EQ(plat::OpenResourceFile(fd), -1);
    EXPECT_EQ(plat::ResError(), plat::mapReadErr);
    ::close(fd);
  }
}

TEST_F(PluginFiles, ALongRunOfOpeningsNeverRunsOutOfReferenceNumbers) {
  plat::PluginFile file;
  ASSERT_EQ(plat::OpenPluginFile(folder, "Good.vntx", &file), plat::noErr);
  // A file kept open throughout keeps its number to itself.
  const plat::SInt16 kept = plat::OpenResourceFile(file.Descriptor());
  ASSERT_GT(kept, plat::kApplicationResFile);
  // A signed 16-bit number ends at 32767, so 33000 rounds cannot each have a fresh one: numbers
  // given up by CloseResFile have to be used again, skipping the one still held by the kept file.
  for (long round = 0; round < 33000; ++round) {
    const plat::SInt16 ref = plat::OpenResourceFile(file.Descriptor());
    ASSERT_GT(ref, plat::kApplicationResFile) << "round " << round;
    ASSERT_NE(ref, kept) << "round " << round;
    plat::CloseResFile(ref);
  }
  // Makes the kept file current, then reads from it to show that the reuse of numbers left its
  // resources alone.
  plat::UseResFile(kept);
  EXPECT_EQ(plat::IndString(128, 1), "from the plug-in");
  plat::CloseResFile(kept);
}

}  // namespace plugin_files_test

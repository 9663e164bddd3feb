// Loading a plug-in's code: only a file that passes the plug-in check is
// ever loaded, the named function is found in it, and nothing stays
// loaded once the holder lets go.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/plugins/PluginCode.h"
#include "tests/platform/files/FileTestFolder.h"

namespace plugin_code_test {

namespace fs = std::filesystem;

// Each test starts with a folder of mode 0755 holding Test.so at 0644, a state the plug-in check
// accepts, so a test can spoil one thing at a time.
class PluginCodeTest : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    folder = root / "Plug-ins";
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    Install("Test.so");
  }
  void Install(const std::string& name) {
    // copy_file carries over the mode of the built plug-in, so the chmod after it sets a known
    // one; 0664, for example, would be refused as kPluginWritable.
    fs::copy_file(VQ_TEST_POST_PLUGIN, folder / name, fs::copy_options::overwrite_existing);
    ::chmod((folder / name).c_str(), 0644);
  }
  fs::path folder;
};

TEST_F(PluginCodeTest, ACheckedFileIsLoadedItsFunctionCalledAndUnloadedAgain) {
  const long loadsBefore = plat::PluginCodeLoadCount();
  const long loadedBefore = plat::PluginCodeLoadedNow();
  unsigned char record[288] = {};
  // The plug-in takes a C string at offset 18 and answers in the same record: a 32-bit result at
  // offset 6 and a C string at 138.
  std::strcpy(reinterpret_cast<char*>(record + 18), "LS1 4AB");
  {
    // The holder lives only in this block, so its destructor has run by the time the counts after
    // the brace are compared.
    plat::PluginCode code;
    std::string why;
    ASSERT_EQ(code.Load(folder, "Test.so", "PostPlugInMain", &why), plat::noErr) << why;
    EXPECT_TRUE(why.empty());
    ASSERT_NE(code.Function(), nullptr);
    EXPECT_EQ(plat::PluginCodeLoadedNow(), loadedBefore + 1);
    reinterpret_cast<void (*)(void*)>(code.Function())(record);
  }
  EXPECT_EQ(plat::PluginCodeLoadCount(), loadsBefore + 1);
  EXPECT_EQ(plat::PluginCodeLoadedNow(), loadedBefore);
  std::int32_t result = -1;
  // Offset 6 is not a multiple of 4, so the bytes are copied out rather than read through an int32
  // pointer.
  std::memcpy(&result, record + 6, 4);
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(reinterpret_cast<char*>(record + 138), "Leeds");
}

TEST_F(PluginCodeTest, AFileOthersCouldHaveChangedIsNeverLoaded) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> spoil;
    plat::PluginRefusal refusal;
  };
  const Case cases[] = {
      {"group-writable", [](const fs::path& f) { ::chmod((f / "Test.so").c_str(), 0664); },
       plat::PluginRefusal::kPluginWritable},
      {"world-writable", [](const fs::path& f) { ::chmod((f / "Test.so").c_str(), 0646); },
       plat::PluginRefusal::kPluginWritable},
      {"symbolic link to good code",
       [](const fs::path& f) {
         // The target keeps its good bytes and its 0644 mode, which leaves the link itself as the
         // reason to refuse.
         fs::rename(f / "Test.so", f / "Real.so");
         fs::create_symlink(f / "Real.so", f / "Test.so");
       },
       plat::PluginRefusal::kPluginLink},
      {"folder others may write", [](const fs::path& f) { ::chmod(f.c_str(), 0775); },
       plat::PluginRefusal::kPluginFolderUnsafe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting again from an empty folder undoes the previous case, both its modes and the Real.so
    // and link it may have left.
    fs::remove_all(folder);
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    Install("Test.so");
    c.spoil(folder);
    // This count does not go down on unloading, so it would also show a file that was loaded and
    // then let go again.
    const long loadsBefore = plat::PluginCodeLoadCount();
    plat::PluginCode code;
    std::string why;
    plat::PluginRefusal refusal = plat::PluginRefusal::kPluginAccepted;
    EXPECT_EQ(code.Load(folder, "Test.so", "PostPlugInMain", &why, &refusal), plat::permErr);
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_FALSE(code.IsLoaded());
    EXPECT_EQ(code.Function(), nullptr);
    EXPECT_EQ(plat::PluginCodeLoadCount(), loadsBefore) << "the file was loaded";
    EXPECT_NE(why.find("“Test.so”"), std::string::npos) << why;
  }
}

TEST_F(PluginCodeTest, CodeWithoutTheFunctionOrNoCodeAtAllIsAnErrorNamingTheFile) {
  const long loadedBefore = plat::PluginCodeLoadedNow();
  plat::PluginCode code;
  std::string why;
  // Test.so does hold PostPlugInMain, so it is the lookup of this other name that fails; the count
  // below shows the file is not left loaded.
  EXPECT_EQ(code.Load(folder, "Test.so", "NoSuchEntry", &why), plat::PluginCode::kPluginCodeErr);
  EXPECT_FALSE(code.IsLoaded());
  EXPECT_EQ(plat::PluginCodeLoadedNow(), loadedBefore);
  EXPECT_NE(why.find("“Test.so”"), std::string::npos) << why;
  EXPECT_NE(why.find("NoSuchEntry"), std::string::npos) << why;

  // The temporary stream closes at the end of the statement, so the text is written before Load
  // runs. Mode 0644 gets the file past the check, and it fails as code rather than with permErr.
  std::ofstream(folder / "Text.so") << "not code";
  ::chmod((folder / "Text.so").c_str(), 0644);
  EXPECT_EQ(code.Load(folder, "Text.so", "PostPlugInMain", &why), plat::PluginCode::kPluginCodeErr);
  EXPECT_NE(why.find("“Text.so”"), std::string::npos) << why;
  EXPECT_EQ(code.Load(folder, "Missing.so", "PostPlugInMain", &why), plat::fnfErr);
  EXPECT_NE(why.find("“Missing.so”"), std::string::npos) << why;
  EXPECT_EQ(plat::PluginCodeLoadedNow(), loadedBefore);
}

TEST(PluginCodeName, TheCodeFileTakesTheDescriptionsMainName) {
  EXPECT_EQ(plat::PluginCodeName("Zip.pspg"), "Zip.so");
  // Only the last extension is replaced, so a dot inside the name stays; a name with no extension
  // gets one added.
  EXPECT_EQ(plat::PluginCodeName("Royal.Mail.pspg"), "Royal.Mail.so");
  EXPECT_EQ(plat::PluginCodeName("Zip"), "Zip.so");
}

}  // namespace plugin_code_test

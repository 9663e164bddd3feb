#pragma once
// A temporary folder for one test, with the folder-id registry kept inside
// it, removed again afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/DirRegistry.h"
#include "platform/files/Files.h"

class FileTestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = std::filesystem::canonical(pattern);
    registryFolder = root / "registry";
    docs = root / "docs";
    std::filesystem::create_directories(docs);
    plat::UseDirRegistryFolder(registryFolder);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // What the program sees after a restart: a new registry over the same file.
  void RestartRegistry() { plat::UseDirRegistryFolder(registryFolder); }

  plat::FSSpec SpecOf(const std::filesystem::path& path) {
    plat::FSSpec spec;
    plat::OSErr err = plat::PathToFSSpec(path, &spec);
    EXPECT_TRUE(err == plat::noErr || err == plat::fnfErr) << path << " " << err;
    return spec;
  }

  static void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path root;
  std::filesystem::path registryFolder;
  std::filesystem::path docs;
};

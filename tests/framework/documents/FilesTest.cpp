/*
 * Works CDataFile and CPictFile against real files in a test folder: creating, reading, renaming,
 * deleting and replacing contents. Each object is named through a file specification and must be
 * opened before its data is touched. Failures are compared by the code they carry, and the files
 * on disk are then read directly, so the checks do not rely on the objects under test.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/core/Failures.h"
#include "framework/documents/CDataFile.h"
#include "framework/documents/CPictFile.h"
#include "framework/documents/DocumentClassIds.h"
#include "platform/files/FinderInfo.h"
#include "platform/files/PictureFile.h"
#include "platform/memory/Memory.h"
#include "platform/text/Utf8.h"
#include "tests/framework/documents/DocTestSupport.h"
#include "tests/platform/files/FileSizeLimit.h"
#include "tests/platform/files/FileTestFolder.h"

namespace files_test {

namespace fs = std::filesystem;

class FileObjects : public FileTestFolder {
 protected:
  // A file object naming `path`, specified through a specification as
  // documents name their files.
  template <typename T>
  std::unique_ptr<T> Named(const fs::path& path) {
    // Neither opens the file nor requires it to exist, so a test can name one that it is about to
    // create or that is missing on purpose.
    auto file = std::make_unique<T>();
    plat::FSSpec spec = SpecOf(path);
    file->SpecifyFSSpec(&spec);
    return file;
  }
};

// The first object is gone before the registry restarts, so type and creator can be found again
// only if they were stored outside both.
TEST_F(FileObjects, TypeAndCreatorSurviveARestartedRegistry) {
  const fs::path path = docs / "Quote 1041";
  {
    auto file = Named<CDataFile>(path);
    EXPECT_FALSE(file->ExistsOnDisk());
    file->CreateNew(FourCC("VQil"), FourCC("QUOT"));
    file->Open(plat::fsRdWrPerm);
    file->WriteSome("total 12.50", 11);
    file->Close();
  }
  RestartRegistry();
  // A stored reference names the folder by id, found again through the new registry.
  plat::FSSpec spec = SpecOf(path);
  CDataFile again;
  again.SpecifyHFS(spec.name, spec.vRefNum, spec.parID);
  ASSERT_TRUE(again.ExistsOnDisk());
  plat::FInfo info;
  again.GetMacFileInfo(&info);
  EXPECT_EQ(info.fdType, FourCC("QUOT"));
  EXPECT_EQ(info.fdCreator, FourCC("VQil"));
  again.Open(plat::fsRdPerm);
  Handle h = again.ReadAll();
  EXPECT_EQ(HandleBytes(h), "total 12.50");
  plat::DisposeHandle(h);
  // Asking for a base class gives back the object itself; asking for a class it does not derive
  // from gives null.
  EXPECT_EQ(again.GetBasedOn(kClassCFile), &again);
  EXPECT_EQ(again.GetBasedOn(kClassCPictFile), nullptr);
}

// Cases run in order on shared objects. The read case opens the file and leaves it open, so it
// stands last; it asks for 8 bytes of a file that holds 1.
TEST_F(FileObjects, ErrorsCarryThePlatformsCode) {
  WriteText(docs / "Prices", "p");
  WriteText(docs / "Taken", "t");
  auto file = Named<CDataFile>(docs / "Prices");
  auto missing = Named<CDataFile>(docs / "Missing");
  struct Case {
    const char* what;
    std::function<void()> call;
    short code;
  };
  const Case cases[] = {
      {"create over an existing file", [&] { file->CreateNew(FourCC("VQil"), FourCC("TEXT")); }, plat::dupFNErr},
      {"open a missing file", [&] { missing->Open(plat::fsRdPerm); }, plat::fnfErr},
      {"info of a missing file", [&] { plat::FInfo i; missing->GetMacFileInfo(&i); }, plat::fnfErr},
      {"delete a missing file", [&] { missing->ThrowOut(); }, plat::fnfErr},
      {"rename onto a used name", [&] { file->ChangeName(reinterpret_cast<ConstStringPtr>("\x05Taken")); },
       plat::dupFNErr},
      {"read past the end", [&] {
         file->Open(plat::fsRdPerm);
         char buf[8];
         file->ReadSome(buf, 8);
       },
       plat::eofErr},
  };
  for (const Case& c : cases) EXPECT_EQ(CodeOf(c.call), c.code) << c.what;
  Str255 name;
  file->GetName(name);
  EXPECT_EQ(plat::PStringView(name), "Prices");  // the failed rename kept the name
  file->Close();
  EXPECT_EQ(CodeOf([&] { file->Close(); }), 0);  // closing a closed file does nothing
}

TEST_F(FileObjects, RenameAndThrowOut) {
  WriteText(docs / "Draft", "d");
  auto file = Named<CDataFile>(docs / "Draft");
  file->Open(plat::fsRdPerm);
  // The literal is split because F is a hex digit: written together, the length byte and the F
  // would be read as one escape. The leading 5 is the length of the name.
  file->ChangeName(reinterpret_cast<ConstStringPtr>("\x05" "Final"));
  EXPECT_TRUE(fs::exists(docs / "Final"));
  EXPECT_FALSE(fs::exists(docs / "Draft"));
  file->ThrowOut();  // closes first, so the delete is not refused as busy
  EXPECT_FALSE(file->IsOpen());
  EXPECT_FALSE(fs::exists(docs / "Final"));
}

// Symbolic links play the aliases. Naming one gives the name of the final target, also through a
// chain of two, while a link that ends at a folder is refused when it is specified, before any
// open.
TEST_F(FileObjects, AnAliasNamesItsTargetAndAnAliasToAFolderIsRefused) {
  WriteText(docs / "Catalogue", "c");
  fs::create_symlink(docs / "Catalogue", docs / "Catalogue alias");
  fs::create_symlink(docs / "Catalogue alias", docs / "Alias of alias");
  fs::create_directory(docs / "Archive");
  fs::create_symlink(docs / "Archive", docs / "Archive alias");

  for (const char* alias : {"Catalogue alias", "Alias of alias"}) {
    auto file = Named<CDataFile>(docs / alias);
    Str255 name;
    file->GetName(name);
    EXPECT_EQ(plat::PStringView(name), "Catalogue") << alias;
  }
  CDataFile folderAlias;
  plat::FSSpec spec = SpecOf(docs / "Archive alias");
  EXPECT_EQ(CodeOf([&] { folderAlias.SpecifyFSSpec(&spec); }), plat::paramErr);
}

// The new text is shorter than the old, so any leftover tail would show. After WriteAll the
// position is at the end, which is why the next two bytes extend the contents to "newer".
TEST_F(FileObjects, WriteAllReplacesTheContentsAndKeepsTheForkOpen) {
  WriteText(docs / "Notes", "a much longer old text than the new one");
  auto file = Named<CDataFile>(docs / "Notes");
  file->Open(plat::fsRdWrPerm);
  Handle h = HandleOf("new");
  file->WriteAll(h);
  plat::DisposeHandle(h);
  EXPECT_EQ(ReadText(docs / "Notes"), "new");
  EXPECT_EQ(file->GetLength(), 3);
  file->WriteSome("er", 2);  // the fork now writes into the new file
  file->Close();
  EXPECT_EQ(ReadText(docs / "Notes"), "newer");
}

// Both kinds of file must keep their old contents when the replacement cannot be completed. The
// failure is forced by a size limit of 64 KB against a block of 256 KB.
TEST_F(FileObjects, AWriteAllFailingPartWayLeavesTheOldFileIntact) {
  const std::string old = "invoice 2231: 3 items, total 99.00";
  WriteText(docs / "Invoice", old);
  WriteText(docs / "Picture", std::string(512, 'H') + "old picture");
  const std::string big(256 * 1024, 'x');

  auto data = Named<CDataFile>(docs / "Invoice");
  data->Open(plat::fsRdWrPerm);
  auto pict = Named<CPictFile>(docs / "Picture");
  pict->Open(plat::fsRdWrPerm);
  Handle h = HandleOf(big);
  short dataCode = 0, pictCode = 0;
  {
    // The inner block confines the limit to the two writes, and their codes are kept for checking
    // after it ends.
    FileSizeLimit limit(64 * 1024);
    dataCode = CodeOf([&] { data->WriteAll(h); });
    pictCode = CodeOf([&] { pict->WriteAll(h); });
  }
  plat::DisposeHandle(h);
  EXPECT_NE(dataCode, 0);
  EXPECT_NE(pictCode, 0);
  EXPECT_EQ(ReadText(docs / "Invoice"), old);
  EXPECT_EQ(ReadText(docs / "Picture"), std::string(512, 'H') + "old picture");
  EXPECT_EQ(std::distance(fs::directory_iterator(docs), fs::directory_iterator()), 2);  // no temporary left
  // The forks still work on the old files.
  EXPECT_EQ(data->GetLength(), long(old.size()));
  data->Close();
  pict->Close();
}

// ReadAll hands out what follows the header, and WriteAll puts the remembered header back in front
// of the new picture. A reader of the picture therefore does not see the header, yet must not lose
// it.
TEST_F(FileObjects, APictureFileWritesBackItsHeaderUnchanged) {
  std::string header(plat::kPictureHeaderSize, '\0');
  // Neighbouring bytes differ (3, 10, 17 and so on, wrapping past 255), so a shifted or zeroed
  // header would not compare equal.
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = char(i * 7 + 3);
  WriteText(docs / "Logo", header + "picture bytes");

  auto pict = Named<CPictFile>(docs / "Logo");
  pict->Open(plat::fsRdWrPerm);
  Handle picture = pict->ReadAll();
  EXPECT_EQ(HandleBytes(picture), "picture bytes");
  plat::DisposeHandle(picture);
  Handle replaced = HandleOf("new");
  pict->WriteAll(replaced);
  plat::DisposeHandle(replaced);
  pict->Close();
  EXPECT_EQ(ReadText(docs / "Logo"), header + "new");

  // A file never read gets a header of zeros.
  WriteText(docs / "Fresh", "");
  auto fresh = Named<CPictFile>(docs / "Fresh");
  fresh->Open(plat::fsRdWrPerm);
  Handle p = HandleOf("p");
  fresh->WriteAll(p);
  plat::DisposeHandle(p);
  fresh->Close();
  EXPECT_EQ(ReadText(docs / "Fresh"), std::string(plat::kPictureHeaderSize, '\0') + "p");

  // Shorter than a header: the platform's end-of-file error, nothing handed out.
  WriteText(docs / "Short", "tiny");
  auto shortFile = Named<CPictFile>(docs / "Short");
  shortFile->Open(plat::fsRdPerm);
  // If a block were returned after all, it would be disposed of here, and the missing failure
  // would make the check fail.
  EXPECT_EQ(CodeOf([&] { plat::DisposeHandle(shortFile->ReadAll()); }), plat::eofErr);
}

}  // namespace files_test

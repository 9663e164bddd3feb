// What a file remembers of its last synchronisation: its stored form, an
// older record cut short, and the partner file's reference, alias and
// folder name.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "documents/shared/CLastSynchList.h"
#include "platform/files/Files.h"
#include "store/stream/CDBStream.h"
#include "tests/framework/core/FailureCode.h"
#include "util/files/FileRefs.h"

namespace c_last_synch_list_test {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

Bytes Stored(CLastSynchList* list) {
  CDBStream out(80);
  list->StoreDB(&out);
  const auto* p = reinterpret_cast<const unsigned char*>(*out.GetDBHandle());
  return Bytes(p, p + out.GetStoredLength());
}

std::string Text(const CString& s) { return static_cast<const char*>(s); }

void Fill(CLastSynchList* list) {
  list->ownStamp = 0x01020304;
  list->peerStamp = 0x0A0B0C0D;
  list->connectionKind = kSynchConnectionModem;
  list->ipAddress = 0xC0A80001;
  list->host = "h";
  list->phoneNumber = "5";
  list->serialPort = "p";
  list->modemInit = "AT";
  list->modemSpeed = 19200;
  list->peerFolderName = "F";
}

// The fields after the record part, from the own stamp on, for Fill's
// record without a partner file or alias.
const Bytes kFilledTail = {1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D,  // own stamp, then peer stamp
                           0,                                   // no file reference
                           0, 0, 0, 0,                          // no alias
                           2,                                   // by modem
                           0xC0, 0xA8, 0, 1,                    // the address
                           'h', 0, '5', 0, 'p', 0, 'A', 'T', 0,  // host, phone, port, init
                           0x4B, 0x00,                          // 19200
                           'F', 0};                             // the folder's name

class LastSynchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vq-lastsynch-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  FileRef MakeFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    plat::FSSpec spec;
    EXPECT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);
    FileRef ref;
    FSSpec2FileRef(spec, &ref);
    return ref;
  }
  fs::path folder;
};

TEST_F(LastSynchTest, StoredWithTheOwnStampFirstAndReadBackWhole) {
  CLastSynchList empty;
  EXPECT_EQ(empty.GetResType(), FourCC("synk"));
  EXPECT_EQ(empty.GetResID(), 227);
  EXPECT_EQ(empty.modemSpeed, 9600);
  EXPECT_EQ(empty.connectionKind, 0);

  CLastSynchList list;
  Fill(&list);
  const Bytes bytes = Stored(&list);
  ASSERT_GT(bytes.size(), kFilledTail.size());
  EXPECT_EQ(Bytes(bytes.end() - long(kFilledTail.size()), bytes.end()), kFilledTail);

  CDBStream in(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  CLastSynchList back;
  back.LoadDB(&in);
  EXPECT_EQ(back.ownStamp, 0x01020304u);
  EXPECT_EQ(back.peerStamp, 0x0A0B0C0Du);
  EXPECT_EQ(back.connectionKind, kSynchConnectionModem);
  EXPECT_EQ(back.ipAddress, 0xC0A80001u);
  EXPECT_EQ(Text(back.host), "h");
  EXPECT_EQ(Text(back.modemInit), "AT");
  EXPECT_EQ(back.modemSpeed, 19200);
  EXPECT_EQ(Text(back.peerFolderName), "F");
}

TEST_F(LastSynchTest, ARecordCutAfterThePartnerFileReadsAsFarAsItGoes) {
  CLastSynchList written;
  written.ownStamp = 7;
  written.peerStamp = 8;
  FileRef partner = MakeFile(folder / "Office" / "Prices");
  plat::FSSpec spec;
  ASSERT_TRUE(FileRef2FSSpec(partner, &spec));
  plat::AliasRecord alias;
  ASSERT_EQ(plat::NewAlias(spec, &alias), plat::noErr);
  written.SetFileRefAlias(&partner, &alias);
  Bytes bytes = Stored(&written);
  // Cut where the alias begins: its size word and record, and the 11 fixed
  // bytes and 6 empty texts behind it.
  const std::size_t aliasBytes = 4 + plat::AliasToBytes(alias).size() + 1;
  const std::size_t after = aliasBytes + 1 + 4 + 1 + 1 + 1 + 1 + 2 + Text(written.peerFolderName).size() + 1;
  ASSERT_GT(bytes.size(), after);
  bytes.resize(bytes.size() - after);

  CLastSynchList read;
  Fill(&read);
  read.SetFileRefAlias(&partner, &alias);
  read.peerFolderName = "kept";
  CDBStream in(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  EXPECT_EQ(CodeOf([&] { read.LoadDB(&in); }), 0);
  EXPECT_EQ(read.ownStamp, 7u);
  EXPECT_EQ(read.peerStamp, 8u);
  EXPECT_TRUE(EqualFileRef(read.peerFile, partner));
  EXPECT_EQ(read.PeerAlias(), nullptr);
  EXPECT_EQ(read.connectionKind, kSynchConnectionModem);
  EXPECT_EQ(Text(read.host), "h");
  EXPECT_EQ(read.modemSpeed, 19200);
  EXPECT_EQ(Text(read.peerFolderName), "kept");
}

TEST_F(LastSynchTest, ThePartnerIsFoundThroughItsAliasAndItsFolderIsNamed) {
  FileRef partner = MakeFile(folder / "Office" / "Prices");
  plat::FSSpec spec;
  ASSERT_TRUE(FileRef2FSSpec(partner, &spec));
  plat::AliasRecord alias;
  ASSERT_EQ(plat::NewAlias(spec, &alias), plat::noErr);

  CLastSynchList list;
  list.SetFileRefAlias(&partner, &alias);
  EXPECT_EQ(Text(list.peerFolderName), "Office");
  ASSERT_NE(list.PeerAlias(), nullptr);
  EXPECT_NE(list.PeerAlias(), &alias) << "a copy is kept";

  // The reference stored is older than where the alias finds the file:
  // the record takes the alias's word for it.
  FileRef stale = MakeFile(folder / "Old" / "Prices");
  fs::remove(folder / "Old" / "Prices");
  list.SetFileRefAlias(&stale, &alias);
  EXPECT_EQ(Text(list.peerFolderName), "Old");
  FileRef found;
  list.GetFileRef(&found);
  EXPECT_TRUE(EqualFileRef(found, partner));
  EXPECT_TRUE(EqualFileRef(list.peerFile, partner));

  // Gone altogether: the stored reference stands.
  fs::remove(folder / "Office" / "Prices");
  FileRef gone;
  list.GetFileRef(&gone);
  EXPECT_TRUE(EqualFileRef(gone, partner));

  // Without an alias, and in a folder that cannot be found.
  FileRef nowhere = partner;
  nowhere.parID = 0x7FFFFFF0;
  list.SetFileRefAlias(&nowhere, nullptr);
  EXPECT_EQ(list.PeerAlias(), nullptr);
  EXPECT_EQ(Text(list.peerFolderName), "");
  FileRef same;
  list.GetFileRef(&same);
  EXPECT_TRUE(EqualFileRef(same, nowhere));
}

}  // namespace c_last_synch_list_test

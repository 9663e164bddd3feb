#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Failures.h"
#include "framework/documents/CDataFile.h"
#include "platform/clock/Ticks.h"
#include "platform/files/FinderInfo.h"
#include "platform/resources/Resources.h"
#include "documents/base/CDBStreamFile.h"
#include "tests/framework/core/FailureCode.h"
#include "tests/platform/files/FileTestFolder.h"
#include "ui/dialogs/CWaitStatus.h"

namespace stream_file_test {

namespace fs = std::filesystem;

// Counts the pieces a save writes into its temporary file.
class CountingTempFile : public CSafeTempFile {
 public:
  explicit CountingTempFile(std::vector<long>* writes) : writes(writes) {}
  void WriteSome(const char* buffer, long count) override {
    writes->push_back(count);
    CSafeTempFile::WriteSome(buffer, count);
  }

 private:
  std::vector<long>* writes;
};

// A temporary file whose rename over the document fails, as on a file
// system that refuses it: it goes away as a failed rename leaves it.
class FailingRenameTempFile : public CSafeTempFile {
 public:
  void Commit() override {
    Abandon();
    Fail(plat::ioErr);
  }
};

// Bytes that differ from place to place, with no zero among them.
std::string Pattern(std::size_t n, unsigned seed = 1) {
  std::string s(n, '\0');
  unsigned x = seed;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    c = char('A' + (x >> 16) % 50);
  }
  return s;
}

std::string VersionWord(unsigned long v) {
  return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

class StreamFiles : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/waiting.json"), plat::noErr);
    plat::UseManualClock(true);
  }
  void TearDown() override {
    delete gWaiter;
    plat::UseManualClock(false);
    FileTestFolder::TearDown();
  }
  // The document's file, made with `bytes` and opened for reading and writing.
  std::unique_ptr<CDataFile> OpenDoc(const std::string& bytes, const char* name = "Labels") {
    path = docs / name;
    WriteText(path, bytes);
    plat::FInfo info;
    info.fdType = plat::FourCC("LTmp");
    info.fdCreator = plat::FourCC("VQil");
    plat::FSpSetFInfo(SpecOf(path), info);
    auto file = std::make_unique<CDataFile>();
    plat::FSSpec spec = SpecOf(path);
    file->SpecifyFSSpec(&spec);
    file->Open(plat::fsRdWrPerm);
    return file;
  }
  // Everything in the documents folder, hidden files too.
  std::vector<std::string> Listing() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(docs)) names.push_back(e.path().filename().string());
    return names;
  }
  fs::path path;
};

TEST_F(StreamFiles, SavingWritesFullBuffersAndReplacesTheFileInOneStep) {
  struct Case {
    const char* what;
    std::vector<long> parts;  // bytes stored after the version word
    std::vector<long> writes;
    long capacity;
  };
  const Case cases[] = {
      {"a stream of exactly one buffer", {19996}, {20000}, 20000},
      {"one byte more", {19996, 1}, {20000, 1}, 20000},
      {"one part larger than the buffer", {50000}, {4, 50000}, 51000},
      {"small parts across the edge", {15000, 4000, 2000}, {19004, 2000}, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = OpenDoc("old contents");
    std::vector<long> writes;
    std::string expected = VersionWord(80);
    {
      CDBStreamFileSave stream(80, doc.get(), new CountingTempFile(&writes));
      unsigned seed = 7;
      for (long n : c.parts) {
        std::string part = Pattern(std::size_t(n), seed++);
        stream.StorePart(part.data(), n);
        expected += part;
      }
      EXPECT_EQ(ReadText(path), "old contents");  // untouched until the end
      stream.SaveToDisk(doc.get());
      EXPECT_EQ(stream.GetBufferCapacity(), c.capacity);
    }
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(ReadText(path), expected);
    EXPECT_EQ(Listing(), std::vector<std::string>{"Labels"});
    // The document's fork is open again on the new file, and the file keeps its type.
    ASSERT_TRUE(doc->IsOpen());
    EXPECT_EQ(doc->GetLength(), long(expected.size()));
    plat::FInfo info;
    ASSERT_EQ(plat::FSpGetFInfo(SpecOf(path), &info), plat::noErr);
    EXPECT_EQ(info.fdType, plat::FourCC("LTmp"));
    EXPECT_EQ(info.fdCreator, plat::FourCC("VQil"));
  }
}

TEST_F(StreamFiles, ASaveThatStopsShortLeavesTheOldFileAndNoTemporaryFile) {
  auto doc = OpenDoc("old contents");
  {
    CDBStreamFileSave stream(80, doc.get());
    std::string part = Pattern(70000);
    stream.StorePart(part.data(), long(part.size()));
    EXPECT_EQ(Listing().size(), 2u);  // the hidden temporary file beside it
    // Destroyed without SaveToDisk, as when StoreDB fails.
  }
  EXPECT_EQ(ReadText(path), "old contents");
  EXPECT_EQ(Listing(), std::vector<std::string>{"Labels"});
}

TEST_F(StreamFiles, AFailedRenameLeavesTheOldFileOpenAsTheDocument) {
  auto doc = OpenDoc("old contents");
  {
    CDBStreamFileSave stream(80, doc.get(), new FailingRenameTempFile);
    std::string part = Pattern(30000);
    stream.StorePart(part.data(), long(part.size()));
    EXPECT_EQ(CodeOf([&] { stream.SaveToDisk(doc.get()); }), plat::ioErr);
  }
  EXPECT_EQ(ReadText(path), "old contents");
  ASSERT_TRUE(doc->IsOpen());
  EXPECT_EQ(doc->GetLength(), 12);
  EXPECT_EQ(Listing(), std::vector<std::string>{"Labels"});
}

TEST_F(StreamFiles, SavingIntoAFolderThatCannotBeWrittenFailsBeforeAnythingChanges) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  auto doc = OpenDoc("old contents");
  fs::permissions(docs, fs::perms::owner_read | fs::perms::owner_exec);
  const short code = CodeOf([&] { CDBStreamFileSave stream(80, doc.get()); });
  fs::permissions(docs, fs::perms::owner_all);
  EXPECT_EQ(code, plat::permErr);
  EXPECT_EQ(ReadText(path), "old contents");
}

TEST_F(StreamFiles, ReadsThroughTheWindowGiveTheBytesOfAnUnbrokenRead) {
  // The version word, then 100,000 bytes: reads of many sizes, crossing the
  // window's edge and larger than the window, against a stream in memory.
  const std::string body = Pattern(100000, 3);
  const std::string bytes = VersionWord(80) + body;
  const std::vector<long> reads = {7, 19990, 5, 3, 45000, 1, 20000, 14990, 4};
  auto doc = OpenDoc(bytes);
  CDBStreamFileLoad stream(doc.get());
  CDBStream memory(bytes.data(), long(bytes.size()));
  EXPECT_EQ(stream.GetVersionNum(), 80);
  EXPECT_EQ(stream.GetWindowSize(), 20000);
  for (long n : reads) {
    SCOPED_TRACE(n);
    std::string a(std::size_t(n), '\0'), b(std::size_t(n), '\0');
    stream.LoadPart(a.data(), n);
    memory.LoadPart(b.data(), n);
    ASSERT_EQ(a, b);
    ASSERT_EQ(stream.GetLoadPosition(), memory.GetLoadPosition());
  }
  EXPECT_EQ(stream.GetWindowSize(), 45000);  // grown to exactly the large part
  EXPECT_EQ(CodeOf([&] { stream.LoadPart(nullptr, 1); }), kFailEndOfData);
}

TEST_F(StreamFiles, StringsAreMeasuredAcrossAndBeyondTheWindow) {
  // A 30,000-byte string beginning at the window's start, after a refill,
  // and a short one straddling the edge.
  const std::string filler = Pattern(19996, 5);
  const std::string big = Pattern(30000, 6);
  const std::string edge = Pattern(30, 8);
  std::string bytes = VersionWord(80) + filler + big + '\0' + Pattern(19980, 9) + edge + '\0';
  auto doc = OpenDoc(bytes);
  CDBStreamFileLoad stream(doc.get());
  stream.LoadPart(nullptr, long(filler.size()));
  EXPECT_EQ(stream.GetThisCStrLen(), 30000);
  CString read;
  stream.LoadCString(read);
  EXPECT_EQ(std::string(static_cast<const char*>(read)), big);
  stream.LoadPart(nullptr, 19980);
  EXPECT_EQ(stream.GetThisCStrLen(), 30);
  stream.LoadCString(read);
  EXPECT_EQ(std::string(static_cast<const char*>(read)), edge);
}

TEST_F(StreamFiles, CompressedTextsAreExpandedAcrossTheWindowsEdge) {
  // Texts written by a stream in memory, the second's chunks starting near
  // the window's edge and running past it, read back through a file.
  const std::string first = Pattern(15000, 10);
  std::string second;
  for (int i = 0; i < 4000; ++i) second += "line " + std::to_string(i % 97) + " of the note\r";
  CDBStream out(80);
  out.StoreCompressedString(first.data(), long(first.size()));
  out.StoreCompressedString(second.data(), long(second.size()));
  const std::string bytes(*out.GetDBHandle(), std::size_t(out.GetStoredLength()));
  auto doc = OpenDoc(bytes);
  CDBStreamFileLoad stream(doc.get());
  for (const std::string* text : {&first, static_cast<const std::string*>(&second)}) {
    std::unique_ptr<char[]> read;
    long length = 0;
    stream.LoadCompressedString(&read, &length);
    ASSERT_EQ(std::string(read.get(), std::size_t(length)), *text);
  }
}

TEST_F(StreamFiles, ShortAndDamagedFilesFailWithTheEndOfData) {
  struct Case {
    const char* what;
    std::string bytes;
    short openCode;
    short stringCode;  // reading a string after the version word
  };
  const Case cases[] = {
      {"only the version word", VersionWord(80), 0, kFailEndOfData},
      {"three bytes", std::string("\0\0\0", 3), kFailEndOfData, 0},
      {"empty", std::string(), kFailEndOfData, 0},
      {"a string without terminator", VersionWord(80) + Pattern(25000), 0, kFailEndOfData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = OpenDoc(c.bytes);
    std::unique_ptr<CDBStreamFileLoad> stream;
    EXPECT_EQ(CodeOf([&] { stream = std::make_unique<CDBStreamFileLoad>(doc.get()); }), c.openCode);
    if (!stream) continue;
    CString s;
    EXPECT_EQ(CodeOf([&] { stream->LoadCString(s); }), c.stringCode);
    EXPECT_EQ(stream->GetLoadPosition(), 4);
  }
}

TEST_F(StreamFiles, ProgressShowsOnlyAfterASecondAndNeverBesideAnotherWaiter) {
  const std::string bytes = VersionWord(80) + Pattern(100000);
  struct Case {
    const char* what;
    bool otherWaiter;
    unsigned long ticks;  // before the reading goes on
    bool progressShown;
  };
  const Case cases[] = {
      {"a quick read", false, 59, false},
      {"a slow read", false, 60, true},
      {"another operation's waiter", true, 600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWaitStatus* other = c.otherWaiter ? (gWaiter = new CWaitStatus(1, 0, false, 0)) : nullptr;
    auto doc = OpenDoc(bytes);
    {
      CDBStreamFileLoad stream(doc.get());
      plat::AdvanceTicks(plat::UInt32(c.ticks));
      stream.LoadPart(nullptr, 30000);
      if (c.otherWaiter) {
        EXPECT_EQ(gWaiter, other);
      } else {
        EXPECT_EQ(gWaiter != nullptr, c.progressShown);
        if (gWaiter) {
          EXPECT_EQ(gWaiter->GetMessageText(), "Opening…");
        }
      }
      stream.LoadPart(nullptr, 70000);  // to the end
      EXPECT_EQ(gWaiter, other);
    }
    EXPECT_EQ(gWaiter, other);
    delete other;
  }
}

}  // namespace stream_file_test

// Received attachments become files: numbered depth first, named from
// whatever the sender wrote, made safe, cut and unique, and created only
// inside the attachments folder, never through a link placed there.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mail/protocols/CMIMEMessage.h"
#include "util/threads/ThreadMemory.h"

namespace attachmentsavetest {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& p) {
  // Binary mode keeps each CRLF as it was written. A file that cannot be opened gives an empty
  // string.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file below `root`, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& root) {
  std::vector<std::string> found;
  // Links count as files here, even those that lead nowhere, since just directories are passed
  // over.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) found.push_back(fs::relative(entry.path(), root).string());
  // The iterator promises no order, so the paths are sorted to make the result comparable.
  std::sort(found.begin(), found.end());
  return found;
}

class AttachmentSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(::testing::TempDir()) / "mail";
    fs::create_directories(root);
    folder = root / "Attachments";
    // Only `root` exists at this point. The folder itself is not made, so a "not found" answer is
    // acceptable and just nsvErr, no such volume, ends the setup.
    ASSERT_NE(plat::PathToFSSpec(folder, &folderSpec), plat::nsvErr);
  }
  // The attachment `index` saved and written; its file's path.
  fs::path Save(CMIMEMessage& message, long index, std::string* originalName = nullptr) {
    // Indexes count from 1. An index past the last attachment gives null, which Save turns into an
    // empty path.
    std::unique_ptr<CEMailAttachment> attachment(message.SaveAttachmentFile(index, &folderSpec));
    if (!attachment) return fs::path();
    if (originalName) *originalName = StdString(attachment->GetStoredName());
    // Until this call the bytes are only pending in the attachment, so it has to come before
    // anyone reads the file.
    attachment->WriteTempFileData();
    plat::FSSpec written{};
    attachment->GetFileSpec(&written);
    fs::path path;
    plat::FSSpecToPath(written, &path);
    return path;
  }
  // A part of a mixed message; the line end before the next mark is the
  // body's own.
  static std::string Part(const std::string& header, const std::string& body) {
    // A body given as "data" is therefore read back from the file as "data\r\n".
    return "--b\r\n" + header + "\r\n\r\n" + body + "\r\n";
  }
  static std::string Message(const std::vector<std::string>& parts) {
    std::string source = "Content-Type: multipart/mixed; boundary=b\r\n\r\n";
    for (const std::string& part : parts) source += part;
    // The mark with two more dashes closes the multipart, as MIME requires after the last part.
    return source + "--b--\r\n";
  }

  fs::path root;
  fs::path folder;
  plat::FSSpec folderSpec{};
};

TEST_F(AttachmentSaveTest, AttachmentsAreNumberedDepthFirstAndWrittenWithTheirDecodedBytes) {
  // The unnamed text and HTML parts are no attachments. The inner multipart is walked where it
  // stands, so its logo.png is number 1, ahead of the PDF that follows in the outer one.
  const std::string source =
      "Content-Type: multipart/mixed; boundary=outer\r\n\r\n"
      "--outer\r\nContent-Type: text/plain\r\n\r\nthe text\r\n"
      "--outer\r\nContent-Type: multipart/related; boundary=inner\r\n\r\n"
      "--inner\r\nContent-Type: text/html\r\n\r\n<img src=cid:x>\r\n"
      "--inner\r\nContent-Type: image/png; name=\"logo.png\"\r\nContent-Transfer-Encoding: base64\r\n\r\niVBORw==\r\n"
      "--inner--\r\n"
      "--outer\r\nContent-Type: application/pdf; name=\"=?ISO-8859-1?Q?Caf=E9_au_lait.pdf?=\";\r\n"
      "    x-mac-creator=\"4341524f\"; x-mac-type=\"50444620\"\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERg==\r\n"
      "--outer\r\nContent-Type: image/jpeg\r\n\r\nJPEG\r\n"
      "--outer\r\nContent-Type: text/plain\r\nContent-Disposition: attachment\r\n\r\none\r\n"
      "--outer\r\nContent-Type: text/plain\r\nContent-Disposition: attachment\r\n\r\ntwo\r\n"
      "--outer--\r\n";
  CMIMEMessage message(source.c_str());
  // Base64 parts come out with exactly their four bytes, while the others keep their line end. The
  // name's ISO-8859-1 byte E9 becomes the UTF-8 pair C3 A9. A part without a name gets one from
  // its type, and a second "attachment.txt" has its number put before the extension.
  struct Expected {
    const char* name;
    std::string bytes;
  } expected[] = {
      {"logo.png", std::string("\x89PNG", 4)},
      {"Caf\xC3\xA9 au lait.pdf", "%PDF"},
      {"image.jpg", "JPEG\r\n"},
      {"attachment.txt", "one\r\n"},
      {"attachment 2.txt", "two\r\n"},
  };
  long index = 1;
  for (const Expected& e : expected) {
    const fs::path path = Save(message, index++);
    EXPECT_EQ(path, folder / e.name);
    EXPECT_EQ(Contents(path), e.bytes) << e.name;
  }
  // The loop has left index at 6, one past the five expected.
  EXPECT_TRUE(Save(message, index).empty()) << "no sixth attachment";
  plat::FSSpec pdf{};
  ASSERT_EQ(plat::PathToFSSpec(folder / expected[1].name, &pdf), plat::noErr);
  plat::FInfo info{};
  ASSERT_EQ(plat::FSpGetFInfo(pdf, &info), plat::noErr);
  // The header gives both codes as hexadecimal bytes: 43 41 52 4f spells "CARO", and 50 44 46 20
  // spells "PDF " with its blank.
  EXPECT_EQ(info.fdCreator, FourCC("CARO"));
  EXPECT_EQ(info.fdType, FourCC("PDF "));
}

TEST_F(AttachmentSaveTest, AnyNameASenderGivesIsMadeSafeCutAndKeptInsideTheFolder) {
  // 304 bytes are cut to 255. The loss falls on the stem, 251 letters of it staying, so the
  // extension survives.
  const std::string longName = std::string(300, 'n') + ".pdf";
  // A leading dot becomes an underscore, slashes, backslashes and control characters become
  // dashes, and a colon becomes a semicolon. The encoded name shows that this is done after
  // decoding: it contains no slash until then.
  struct Case {
    std::string given;
    std::string file;
  } cases[] = {
      {"../../etc/passwd", "_.-..-etc-passwd"},
      {"=?UTF-8?B?Li4vLi4veA==?=", "_.-..-x"},
      {"C:\\x.txt", "C;-x.txt"},
      {".bashrc", "_bashrc"},
      {"bell\x07.txt", "bell-.txt"},
      {"/", "-"},
      {longName, std::string(251, 'n') + ".pdf"},
  };
  for (const Case& c : cases) {
    CMIMEMessage message(Message({Part("Content-Type: application/octet-stream; name=\"" + c.given + "\"", "data")}).c_str());
    std::string original;
    const fs::path path = Save(message, 1, &original);
    EXPECT_EQ(path, folder / c.file) << c.given;
    EXPECT_EQ(Contents(path), "data\r\n") << c.given;
    EXPECT_EQ(original, c.file) << "the name in the message is the safe one";
    // Each file is removed once checked, so whatever the search below finds was written somewhere
    // unexpected.
    fs::remove(path);
  }
  // The search starts at `root`, not at the folder, to catch a file that landed beside it.
  EXPECT_EQ(FilesBelow(root), std::vector<std::string>{}) << "nothing was written anywhere else";
}

TEST_F(AttachmentSaveTest, ALinkAlreadyUnderTheNameIsNeverWrittenThrough) {
  fs::create_directories(folder);
  const fs::path target = root / "target.txt";
  std::ofstream(target) << "untouched";
  fs::create_symlink(target, folder / "report.txt");
  const fs::path dangling = root / "nowhere.txt";
  // An existence test that follows links finds nothing here and would call the name free; creating
  // the file would then make nowhere.txt outside the folder.
  fs::create_symlink(dangling, folder / "notes.txt");
  CMIMEMessage message(Message({Part("Content-Type: text/plain; name=\"report.txt\"", "new"),
                                Part("Content-Type: text/plain; name=\"notes.txt\"", "newer")})
                           .c_str());
  // The link keeps its name and the attachment takes the next free one, as it would beside an
  // ordinary file.
  EXPECT_EQ(Save(message, 1), folder / "report 2.txt");
  EXPECT_EQ(Save(message, 2), folder / "notes 2.txt");
  EXPECT_EQ(Contents(target), "untouched");
  EXPECT_FALSE(fs::exists(dangling)) << "a link to nowhere is not followed either";
  EXPECT_EQ(Contents(folder / "notes 2.txt"), "newer\r\n");
}

TEST_F(AttachmentSaveTest, ACopiedAttachmentHoldsItsOwnPendingData) {
  CMIMEMessage message(Message({Part("Content-Type: application/pdf; name=\"a.pdf\"", "bytes")}).c_str());
  std::unique_ptr<CEMailAttachment> attachment(message.SaveAttachmentFile(1, &folderSpec));
  ASSERT_NE(attachment, nullptr);
  std::unique_ptr<CEMailAttachment> copy(attachment->Copy());
  // The original goes before the copy is used, so a copy that merely shared its data would be left
  // with nothing.
  attachment.reset();
  plat::FSSpec target{};
  Handle data = copy->GetTempFileData(&target, nullptr, nullptr);
  ASSERT_NE(data, nullptr);
  // The length comes from the handle, as its bytes carry no closing zero.
  EXPECT_EQ(std::string(*data, std::size_t(GetHandleSizeSafe(data))), "bytes\r\n");
  // Found at position 0: these are the part's own headers, not the multipart header of the whole
  // message.
  EXPECT_EQ(StdString(copy->GetHeaders()).find("Content-Type: application/pdf"), 0u);
  copy->WriteTempFileData();
  EXPECT_EQ(copy->GetTempFileData(nullptr, nullptr, nullptr), nullptr) << "written, then let go";
  EXPECT_EQ(Contents(folder / "a.pdf"), "bytes\r\n");
}

}  // namespace
}  // namespace attachmentsavetest

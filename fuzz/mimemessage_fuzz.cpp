// Arbitrary bytes as a received mail source: parsed into its parts, then
// every content-selection call, the decoding of each part and the naming of
// every attachment (its data held, never written). No crash, no read past
// the source, decoded text always valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "mail/protocols/CMIMEMessage.h"
#include "platform/text/Utf8.h"
#include "util/threads/ThreadMemory.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Every part, depth first, decoded.
void Walk(CMIMEMessage& message) {
  DisposeHandleSafe(message.GetContentDecoded());
  const std::string text = StdString(message.GetContentDecodedString());
  Check(plat::MakeValidUtf8(text) == text);
  message.IsAttachmentType(false);
  message.IsAttachmentType(true);
  for (long i = 1; i <= message.GetPartCount(); ++i) Walk(*message.GetPart(i));
}

// The attachments folder the naming may create (nothing is written in
// it), removed when the run ends.
struct Folder {
  Folder() : path(std::filesystem::temp_directory_path() / ("vq-mimemessage-fuzz-" + std::to_string(getpid()))) {
    plat::PathToFSSpec(path, &spec);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
  plat::FSSpec spec{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  std::string source(reinterpret_cast<const char*>(data), size);
  source = source.substr(0, source.find('\0'));
  CMIMEMessage message(source.c_str());
  Walk(message);
  message.GetBestPlainTextContent();
  message.GetAlternativePartByType("text/html");
  message.GetContentByType("text/html", nullptr);
  message.GetWorstTextContent();
  plat::FSSpec where = folder.spec;
  for (long index = 1; index <= 64; ++index) {
    std::unique_ptr<CEMailAttachment> attachment(message.SaveAttachmentFile(index, &where));
    if (!attachment) break;
    const std::string name = StdString(attachment->GetStoredName());
    Check(!name.empty() && name.size() <= 255 && name.find('/') == std::string::npos && name[0] != '.');
  }
  return 0;
}
